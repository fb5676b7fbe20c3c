// Pointer and key input of the page view window: the document-view hooks
// are asked first, then the current tool with the page view under the
// pointer. While the tool holds the pointer (a pan, a marquee) only the tool
// hears it.

#include <QKeyEvent>
#include <QMouseEvent>

#include "api/IPDE_PDViewer.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_Tool.h"
#include "api/IReader_MousePtHandler.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocViewImpl.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/app_host.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_ThumbViewer.h"
#include "app/shell/CPE_View.h"
#include "app/shell/CPE_ViewPage.h"
#include "platform/ui/key_codes.h"

namespace {

UINT MouseFlags(const QMouseEvent* event) {
  UINT flags = 0;
  const Qt::MouseButtons buttons = event->buttons();
  if (buttons & Qt::LeftButton)
    flags |= MK_LBUTTON;
  if (buttons & Qt::RightButton)
    flags |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton)
    flags |= 0x0010;  // middle button
  if (event->modifiers() & Qt::ShiftModifier)
    flags |= MK_SHIFT;
  if (event->modifiers() & Qt::ControlModifier)
    flags |= MK_CONTROL;
  return flags;
}

enum class Mouse { kLDown, kLUp, kLDbl, kMove, kRDown, kRUp, kRDbl };

int RaiseHook(CPE_AppImpl* pApp, Mouse kind, IPDE_PageView* pView, UINT flags, const PDE_Point& pt) {
  switch (kind) {
    case Mouse::kLDown: return pApp->RaiseDocViewLButtonDown(pView, flags, pt);
    case Mouse::kLUp: return pApp->RaiseDocViewLButtonUp(pView, flags, pt);
    case Mouse::kLDbl: return pApp->RaiseDocViewLButtonDblClk(pView, flags, pt);
    case Mouse::kMove: return pApp->RaiseDocViewMouseMove(pView, flags, pt);
    case Mouse::kRDown: return pApp->RaiseDocViewRButtonDown(pView, flags, pt);
    case Mouse::kRUp: return pApp->RaiseDocViewRButtonUp(pView, flags, pt);
    case Mouse::kRDbl: return pApp->RaiseDocViewRButtonDblClk(pView, flags, pt);
  }
  return 0;
}

int ToTool(IPDE_Tool* pTool, Mouse kind, IPDE_PageView* pView, UINT flags, const PDE_Point& pt) {
  switch (kind) {
    case Mouse::kLDown: return pTool->OnLButtonDown(pView, flags, pt);
    case Mouse::kLUp: return pTool->OnLButtonUp(pView, flags, pt);
    case Mouse::kLDbl: return pTool->OnLButtonDblClk(pView, flags, pt);
    case Mouse::kMove: return pTool->OnMouseMove(pView, flags, pt);
    case Mouse::kRDown: return pTool->OnRButtonDown(pView, flags, pt);
    case Mouse::kRUp: return pTool->OnRButtonUp(pView, flags, pt);
    case Mouse::kRDbl: return pTool->OnRButtonDblClk(pView, flags, pt);
  }
  return 0;
}

// The document's captured (editing) object through the capture handler
// recorded with it.
int ToCaptured(CPE_DocumentImpl* pDoc, Mouse kind, IPDE_PageView* pView, UINT flags, const PDE_Point& pt) {
  switch (kind) {
    case Mouse::kLDown: return pDoc->DispatchToEditingObject(pView, flags, pt);
    case Mouse::kLUp: return pDoc->EditingLButtonUp(pView, flags, pt);
    case Mouse::kLDbl: return pDoc->EditingLButtonDblClk(pView, flags, pt);
    case Mouse::kMove: return pDoc->EditingMouseMove(pView, flags, pt);
    case Mouse::kRDown: return pDoc->EditingRButtonDown(pView, flags, pt);
    case Mouse::kRUp: return pDoc->EditingRButtonUp(pView, flags, pt);
    case Mouse::kRDbl: return pDoc->EditingRButtonDblClk(pView, flags, pt);
  }
  return 0;
}

// The object under the pointer offered to the current tool's combined
// mouse-point handler.
int ToPointHandler(CPE_AppImpl* pApp, Mouse kind, IPDE_PageView* pView, void* pObject, UINT flags,
                   const PDE_Point& pt) {
  switch (kind) {
    case Mouse::kLDown: return pApp->DispatchMousePoint(pView, pObject, flags, pt);
    case Mouse::kLUp: return pApp->DispatchMousePointLButtonUp(pView, pObject, flags, pt);
    case Mouse::kLDbl: return pApp->DispatchMousePointLButtonDblClk(pView, pObject, flags, pt);
    case Mouse::kMove: return pApp->DispatchMousePointMouseMove(pView, pObject, flags, pt);
    case Mouse::kRDown: return pApp->DispatchMousePointRButtonDown(pView, pObject, flags, pt);
    case Mouse::kRUp: return pApp->DispatchMousePointRButtonUp(pView, pObject, flags, pt);
    case Mouse::kRDbl: return pApp->DispatchMousePointRButtonDblClk(pView, pObject, flags, pt);
  }
  return 0;
}

CPE_DocumentImpl* DocumentOf(CPE_Preview* pPreview) {
  CPE_View* pOwner = pPreview->GetOwnerView();
  CPE_DocViewImpl* pDocView = pOwner ? pOwner->GetDocViewImpl() : nullptr;
  return pDocView ? dynamic_cast<CPE_DocumentImpl*>(pDocView->GetDocument()) : nullptr;
}

}  // namespace

IPDE_PageView* CPE_Preview::PageViewForInput(int x, int y) {
  if (!m_pViewer || !m_bReadyToPaint)
    return nullptr;
  const int page = PageIndexAtPoint(x, y);
  if (page >= 0)
    return GetPageView(page);
  CPE_AppImpl* pApp = GetHostApp();
  IPDE_Tool* pTool = pApp ? pApp->GetCurrentTool() : nullptr;
  if (pTool && pTool->IsCapturing() && m_nInputPage >= 0 && m_nInputPage < GetPageCount())
    return GetPageView(m_nInputPage);
  return nullptr;
}

static void DispatchMouse(CPE_Preview* pPreview, QMouseEvent* event, Mouse kind, int* pInputPage) {
  CPE_AppImpl* pApp = GetHostApp();
  IPDE_Tool* pTool = pApp ? pApp->GetCurrentTool() : nullptr;
  const QPoint pos = event->position().toPoint();
  PDE_Point point;
  point.x = pos.x();
  point.y = pos.y();
  const UINT flags = MouseFlags(event);
  IPDE_PageView* pView = pPreview->PageViewForInput(point.x, point.y);
  if ((kind == Mouse::kLDown || kind == Mouse::kRDown) && pView && pView->GetPage())
    *pInputPage = pView->GetPage()->GetPageIndex();
  event->accept();
  if (!pApp)
    return;
  if (pTool && pTool->IsCapturing()) {
    if (pView)
      ToTool(pTool, kind, pView, flags, point);
    return;
  }
  if (pView && RaiseHook(pApp, kind, pView, flags, point))
    return;
  CPE_DocumentImpl* pDoc = DocumentOf(pPreview);
  if (pDoc && pDoc->GetEditingObject() && ToCaptured(pDoc, kind, pView, flags, point))
    return;
  if (pView) {
    // An annotation under the pointer, else a web address written on the
    // page when the tool's mouse-point handler knows text links.
    CDataType* pObject = pView->GetAnnotAtPoint(point.x, point.y, nullptr);
    if (!pObject) {
      IReader_MousePtHandler* pHandler = pApp->GetToolMousePtHandler();
      CDataType* pHit = pHandler ? pHandler->HitTest(pView, point.x, point.y) : nullptr;
      if (pHit && pHit->GetDataType() == "TextLink")
        pObject = pHit;
    }
    if (pObject && ToPointHandler(pApp, kind, pView, pObject, flags, point))
      return;
  }
  if (pTool)
    ToTool(pTool, kind, pView, flags, point);
}

void CPE_Preview::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  if (event->button() == Qt::LeftButton)
    DispatchMouse(this, event, Mouse::kLDown, &m_nInputPage);
  else if (event->button() == Qt::RightButton)
    DispatchMouse(this, event, Mouse::kRDown, &m_nInputPage);
  else
    QWidget::mousePressEvent(event);
}

void CPE_Preview::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton)
    DispatchMouse(this, event, Mouse::kLUp, &m_nInputPage);
  else if (event->button() == Qt::RightButton)
    DispatchMouse(this, event, Mouse::kRUp, &m_nInputPage);
  else
    QWidget::mouseReleaseEvent(event);
}

void CPE_Preview::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton)
    DispatchMouse(this, event, Mouse::kLDbl, &m_nInputPage);
  else if (event->button() == Qt::RightButton)
    DispatchMouse(this, event, Mouse::kRDbl, &m_nInputPage);
  else
    QWidget::mouseDoubleClickEvent(event);
}

void CPE_Preview::OnToolMouseMove(QMouseEvent* event) {
  m_LastPointer = event->position().toPoint();
  DispatchMouse(this, event, Mouse::kMove, &m_nInputPage);
}

int CPE_Preview::SendKeyToTool(QKeyEvent* event, bool bDown) {
  CPE_AppImpl* pApp = GetHostApp();
  IPDE_Tool* pTool = pApp ? pApp->GetCurrentTool() : nullptr;
  if (!pTool)
    return 0;
  const UINT key = platform::VirtualKeyOfEvent(*event);
  const UINT flags = static_cast<UINT>(event->isAutoRepeat() ? 0x4000 : 0);
  if (!pTool->IsCapturing()) {
    IPDE_DocView* pDocView = m_pView ? m_pView->GetDocViewImpl() : nullptr;
    if (bDown ? pApp->RaiseDocViewKeyDown(pDocView, key, flags) : pApp->RaiseDocViewKeyUp(pDocView, key, flags))
      return 1;
  }
  return bDown ? pTool->OnKeyDown(key, flags) : pTool->OnKeyUp(key, flags);
}

void CPE_Preview::keyReleaseEvent(QKeyEvent* event) {
  if (!SendKeyToTool(event, false))
    QWidget::keyReleaseEvent(event);
}

void CPE_Preview::OnHoverTimer() {
  CPE_AppImpl* pApp = GetHostApp();
  IPDE_Tool* pTool = pApp ? pApp->GetCurrentTool() : nullptr;
  IPDE_PageView* pView = PageViewForInput(m_LastPointer.x(), m_LastPointer.y());
  if (!pTool || !pView)
    return;
  PDE_Point point;
  point.x = m_LastPointer.x();
  point.y = m_LastPointer.y();
  pTool->OnMouseHover(pView, point);
}

void CPE_Preview::ShowThumbPopup(int nTrackPos) {
  IPDE_PEDocument* pDoc = GetDocument();
  if (!m_pViewer || !pDoc)
    return;
  if (!m_pThumbHolder) {
    m_pThumbHolder = std::make_unique<CPE_ThumbViewerHolder>(pDoc);
    m_pThumbHolder->SetParentWindow(this);
  }
  m_pThumbHolder->Prepare();
  const int page = m_pViewer->GetPageAtY(nTrackPos);
  if (page < 0 || page >= GetPageCount())
    return;
  pDoc->GetPage(page);
  const int right = width();
  const int middle = height() / 2;
  m_pThumbHolder->Show(1);
  m_pThumbHolder->Place(FX_RECT(right - 153, middle - 107, right - 10, middle + 108));
  m_pThumbHolder->ShowPage(page);
}

int CPE_Preview::HideThumbPopup() {
  if (!m_pThumbHolder)
    return 0;
  m_pThumbHolder->Show(0);
  return 1;
}

void CPE_Preview::DestroyThumbPopup() { m_pThumbHolder.reset(); }
