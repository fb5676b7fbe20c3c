// Pointer, wheel, key, gesture and pen input of the page view window, in the
// system's terms (virtual keys, character codes, button flags). Each message
// goes, until one takes it, to the document-view hooks of the modules, the
// object the document is editing, the mouse-point handler of the object under
// the pointer and the current tool; while the tool holds the pointer only the
// tool hears it. What nobody takes is the window's own: paging and scrolling
// keys, the space-bar Hand, wheel scrolling and Ctrl+wheel zoom, the page
// context menu, the middle-button marker and auto scrolling.

#include <QApplication>
#include <QGuiApplication>
#include <QCursor>
#include <QGestureEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPanGesture>
#include <QScreen>
#include <QTabletEvent>
#include <QWheelEvent>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "api/CCmdUI.h"
#include "api/IPDE_PDViewer.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/CReader_AnnotHandlerMgr.h"
#include "api/IPDE_SelectionHandler.h"
#include "api/IPDE_ToRenderPage.h"
#include "api/IPDE_Tool.h"
#include "api/IReader_MousePtHandler.h"
#include "app/core/CPE_PageViewImpl.h"
#include "api/IReader_TablateMgr.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocViewImpl.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/app_host.h"
#include "app/core/app_routines.h"
#include "app/core/zoom_steps.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_PreViewToolPane.h"
#include "app/shell/CPE_ShowView.h"
#include "app/shell/CPE_Splitter.h"
#include "app/shell/CPE_ThumbViewer.h"
#include "app/shell/CPE_View.h"
#include "app/shell/CPE_ViewPage.h"
#include "app/ui/uimgr/CPE_DocMessageCtrl.h"
#include "engine/pdf/CPDF_Page.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/thread_timers.h"

namespace {

constexpr UINT kMiddleButtonFlag = 0x0010;

// The space bar's press: the tick of its first key-down (0 when none) and
// the tool that was current before the temporary Hand (null when none).
DWORD g_SpaceDownTick = 0;
IPDE_Tool* g_pToolBeforeHand = nullptr;
int g_nWheelLinesForTesting = 0;
std::function<int(CPE_Preview*, int, int)>& ContextMenuHook() {
  static std::function<int(CPE_Preview*, int, int)> hook;
  return hook;
}
// Serialises pen packets with the tablet code of other windows.
std::mutex& TabletPacketMutex() {
  static std::mutex psitest;
  return psitest;
}

UINT ButtonFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  UINT flags = 0;
  if (buttons & Qt::LeftButton)
    flags |= MK_LBUTTON;
  if (buttons & Qt::RightButton)
    flags |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton)
    flags |= kMiddleButtonFlag;
  if (modifiers & Qt::ShiftModifier)
    flags |= MK_SHIFT;
  if (modifiers & Qt::ControlModifier)
    flags |= MK_CONTROL;
  return flags;
}

bool KeyHeld(UINT vk) { return platform::GetKeyState(vk) < 0; }

enum Mouse { kLDown, kLUp, kLDbl, kMove, kRDown, kRUp, kRDbl };

int RaiseHook(CPE_AppImpl* pApp, int kind, IPDE_PageView* pView, UINT flags, const PDE_Point& pt) {
  switch (kind) {
    case kLDown: return pApp->RaiseDocViewLButtonDown(pView, flags, pt);
    case kLUp: return pApp->RaiseDocViewLButtonUp(pView, flags, pt);
    case kLDbl: return pApp->RaiseDocViewLButtonDblClk(pView, flags, pt);
    case kMove: return pApp->RaiseDocViewMouseMove(pView, flags, pt);
    case kRDown: return pApp->RaiseDocViewRButtonDown(pView, flags, pt);
    case kRUp: return pApp->RaiseDocViewRButtonUp(pView, flags, pt);
    case kRDbl: return pApp->RaiseDocViewRButtonDblClk(pView, flags, pt);
  }
  return 0;
}

int ToTool(IPDE_Tool* pTool, int kind, IPDE_PageView* pView, UINT flags, const PDE_Point& pt) {
  switch (kind) {
    case kLDown: return pTool->OnLButtonDown(pView, flags, pt);
    case kLUp: return pTool->OnLButtonUp(pView, flags, pt);
    case kLDbl: return pTool->OnLButtonDblClk(pView, flags, pt);
    case kMove: return pTool->OnMouseMove(pView, flags, pt);
    case kRDown: return pTool->OnRButtonDown(pView, flags, pt);
    case kRUp: return pTool->OnRButtonUp(pView, flags, pt);
    case kRDbl: return pTool->OnRButtonDblClk(pView, flags, pt);
  }
  return 0;
}

// The document's editing object through the capture handler recorded with it.
int ToEditing(CPE_DocumentImpl* pDoc, int kind, IPDE_PageView* pView, UINT flags, const PDE_Point& pt) {
  switch (kind) {
    case kLDown: return pDoc->DispatchToEditingObject(pView, flags, pt);
    case kLUp: return pDoc->EditingLButtonUp(pView, flags, pt);
    case kLDbl: return pDoc->EditingLButtonDblClk(pView, flags, pt);
    case kMove: return pDoc->EditingMouseMove(pView, flags, pt);
    case kRDown: return pDoc->EditingRButtonDown(pView, flags, pt);
    case kRUp: return pDoc->EditingRButtonUp(pView, flags, pt);
    case kRDbl: return pDoc->EditingRButtonDblClk(pView, flags, pt);
  }
  return 0;
}

// The object under the pointer offered to the current tool's mouse-point
// handler.
int ToPointHandler(CPE_AppImpl* pApp, int kind, IPDE_PageView* pView, void* pObject, UINT flags,
                   const PDE_Point& pt) {
  switch (kind) {
    case kLDown: return pApp->DispatchMousePoint(pView, pObject, flags, pt);
    case kLUp: return pApp->DispatchMousePointLButtonUp(pView, pObject, flags, pt);
    case kLDbl: return pApp->DispatchMousePointLButtonDblClk(pView, pObject, flags, pt);
    case kMove: return pApp->DispatchMousePointMouseMove(pView, pObject, flags, pt);
    case kRDown: return pApp->DispatchMousePointRButtonDown(pView, pObject, flags, pt);
    case kRUp: return pApp->DispatchMousePointRButtonUp(pView, pObject, flags, pt);
    case kRDbl: return pApp->DispatchMousePointRButtonDblClk(pView, pObject, flags, pt);
  }
  return 0;
}

CPE_DocumentImpl* DocumentOf(const CPE_Preview* pPreview) {
  CPE_View* pOwner = pPreview->GetOwnerView();
  CPE_DocViewImpl* pDocView = pOwner ? pOwner->GetDocViewImpl() : nullptr;
  return pDocView ? dynamic_cast<CPE_DocumentImpl*>(pDocView->GetDocument()) : nullptr;
}

IPDE_Tool* CurrentTool() {
  CPE_AppImpl* pApp = GetHostApp();
  return pApp ? pApp->GetCurrentTool() : nullptr;
}

bool ToolNamed(IPDE_Tool* pTool, const char* name) {
  if (!pTool)
    return false;
  CFX_ByteString toolName;
  pTool->GetName(toolName);
  return QString::fromUtf8(toolName.c_str()).compare(QString::fromUtf8(name), Qt::CaseInsensitive) == 0;
}

// The current selection's handler, found by the selection's type name.
PDE_Point Point(int x, int y) {
  PDE_Point point;
  point.x = x;
  point.y = y;
  return point;
}

}  // namespace

IPDE_PageView* CPE_Preview::PageViewForInput(int x, int y) {
  if (!m_pViewer || !m_bReadyToPaint)
    return nullptr;
  const int page = PageIndexAtPoint(x, y);
  if (page >= 0)
    return GetPageView(page);
  IPDE_Tool* pTool = CurrentTool();
  if (pTool && pTool->IsCapturing() && m_nInputPage >= 0 && m_nInputPage < GetPageCount())
    return GetPageView(m_nInputPage);
  return nullptr;
}

void CPE_Preview::CaptureForTool() {
  IPDE_Tool* pTool = CurrentTool();
  if (pTool && pTool->NeedCaptureMouse() && isVisible())
    grabMouse();
}

void CPE_Preview::ReleaseToolCapture() {
  if (QWidget::mouseGrabber() == this)
    releaseMouse();
}

// The object under a point for the mouse-point handler: an annotation, else
// a web address written on the page when the tool's mouse-point handler
// knows text links.
CDataType* CPE_Preview::ObjectAt(IPDE_PageView* pView, int x, int y) {
  if (!pView)
    return nullptr;
  if (CDataType* pObject = pView->GetAnnotAtPoint(x, y, nullptr))
    return pObject;
  auto* pImpl = dynamic_cast<CPE_PageViewImpl*>(pView);
  CDataType* pHit = pImpl ? pImpl->HitTestMousePoint(x, y) : nullptr;
  if (pHit && pHit->GetDataType() == "GuidesLine" && (m_bGuideDrag || m_nGuideKind || GuideHitTest(x, y)))
    return pHit;
  return pHit && pHit->GetDataType() == "TextLink" ? pHit : nullptr;
}

// Steps (a) to (d) for one mouse message; the tool step only with a page
// view and when bToolStep.
int CPE_Preview::RouteMouse(int kind, UINT flags, int x, int y, IPDE_PageView* pView, bool bToolStep) {
  CPE_AppImpl* pApp = GetHostApp();
  if (!pApp)
    return 0;
  const PDE_Point point = Point(x, y);
  // The hooks hear the pointer beside the pages too (no page view then).
  if (RaiseHook(pApp, kind, pView, flags, point))
    return 1;
  CPE_DocumentImpl* pDoc = DocumentOf(this);
  if (pDoc && pDoc->GetEditingObject() && ToEditing(pDoc, kind, pView, flags, point))
    return 1;
  if (pView) {
    // An annotation under the pointer, else a web address written on the page.
    if (CDataType* pObject = ObjectAt(pView, x, y)) {
      if (ToPointHandler(pApp, kind, pView, pObject, flags, point))
        return 1;
    }
  }
  IPDE_Tool* pTool = pApp->GetCurrentTool();
  if (pTool && pView && bToolStep)
    return ToTool(pTool, kind, pView, flags, point);
  return 0;
}

void CPE_Preview::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  const UINT flags = ButtonFlags(event->buttons(), event->modifiers());
  event->accept();
  if (event->button() == Qt::MiddleButton) {
    OnMiddleButtonDown(pos.x(), pos.y());
    return;
  }
  IPDE_Tool* pTool = CurrentTool();
  const bool capturing = pTool && pTool->IsCapturing();
  if (event->button() == Qt::LeftButton) {
    // A second press before the release of the first, or one from inside a
    // button-up, is not taken.
    if (m_bLButtonDown || m_bInLButtonUp)
      return;
    m_bLButtonDown = true;
    m_LDownPoint = pos;
    setFocus(Qt::MouseFocusReason);
    // A click while the marker shows only takes the marker away.
    if (m_pMarker && m_pMarker->IsShown()) {
      HideScrollMarker();
      return;
    }
    CPE_DocumentImpl* pDoc = DocumentOf(this);
    if (pDoc && m_pView && m_pView->GetDocViewImpl())
      pDoc->SetActiveDocView(m_pView->GetDocViewImpl());
    IPDE_PageView* pView = PageViewForInput(pos.x(), pos.y());
    // A press beside the pages leaves no pressed page for the button-up.
    m_nInputPage = pView && pView->GetPage() ? pView->GetPage()->GetPageIndex() : -1;
    if (capturing) {
      if (pView)
        pTool->OnLButtonDown(pView, flags, Point(pos.x(), pos.y()));
    } else {
      // Pages of a dynamic form document that do not own the page view give
      // the tool nothing.
      const bool toolStep = !(pDoc && pDoc->GetDocumentKind() == 1 && pView && !pDoc->HasPageView(pView));
      RouteMouse(kLDown, flags, pos.x(), pos.y(), pView, toolStep);
    }
    // A handler that ran a dialog of its own may have taken the release.
    m_bLButtonDown = (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0;
    // A running auto scroll waits while the button is held.
    if (m_pAutoScroll) {
      ResumeAutoScroll();
      PauseAutoScroll();
    }
    return;
  }
  if (event->button() == Qt::RightButton) {
    m_bRButtonDown = true;
    PauseAutoScroll();
    IPDE_PageView* pView = PageViewForInput(pos.x(), pos.y());
    m_nRightPage = pView && pView->GetPage() ? pView->GetPage()->GetPageIndex() : -1;
    if (capturing) {
      if (pView)
        pTool->OnRButtonDown(pView, flags, Point(pos.x(), pos.y()));
    } else {
      RouteMouse(kRDown, flags, pos.x(), pos.y(), pView, true);
    }
    return;
  }
  QWidget::mousePressEvent(event);
}

void CPE_Preview::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  const UINT flags = ButtonFlags(event->buttons(), event->modifiers());
  event->accept();
  IPDE_Tool* pTool = CurrentTool();
  if (event->button() == Qt::LeftButton) {
    if (event->buttons() & Qt::LeftButton)
      return;
    QPointer<CPE_Preview> alive(this);
    m_bInLButtonUp = true;
    ReleaseToolCapture();
    m_bLButtonDown = false;
    if (m_pAutoScroll && m_pAutoScroll->IsPaused())
      ResumeAutoScroll();
    if (pTool && m_nInputPage >= 0 && m_nInputPage < GetPageCount()) {
      IPDE_PageView* pView = PageViewForInput(pos.x(), pos.y());
      if (!pView)
        pView = GetPageView(m_nInputPage);
      if (pTool->IsCapturing())
        pTool->OnLButtonUp(pView, flags, Point(pos.x(), pos.y()));
      else
        RouteMouse(kLUp, flags, pos.x(), pos.y(), pView, true);
      // The tool may have closed the document and this window with it.
      if (!alive)
        return;
      CaptureForTool();
    } else if (pTool) {
      if (pTool->IsCapturing()) {
        if (IPDE_PageView* pView = PageViewForInput(pos.x(), pos.y()))
          pTool->OnLButtonUp(pView, flags, Point(pos.x(), pos.y()));
        if (!alive)
          return;
      }
      // No page was pressed on: the tool may still keep the pointer.
      CaptureForTool();
    }
    m_bInLButtonUp = false;
    return;
  }
  if (event->button() == Qt::RightButton) {
    QPointer<CPE_Preview> alive(this);
    m_bRButtonDown = false;
    ReleaseToolCapture();
    if (m_nRightPage < 0 || m_nRightPage >= GetPageCount()) {
      CaptureForTool();
      return;
    }
    IPDE_PageView* pView = PageViewForInput(pos.x(), pos.y());
    if (!pView)
      pView = GetPageView(m_nRightPage);
    if (pTool && pTool->IsCapturing()) {
      if (!pTool->OnRButtonUp(pView, flags, Point(pos.x(), pos.y()))) {
        // The object editor keeps its own menu.
        if (ToolNamed(pTool, "TouchUp Objects"))
          return;
        ShowContextMenu(pos.x(), pos.y());
      }
    } else if (!RouteMouse(kRUp, flags, pos.x(), pos.y(), pView, true)) {
      ShowContextMenu(pos.x(), pos.y());
    }
    if (alive)
      CaptureForTool();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

void CPE_Preview::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  const UINT flags = ButtonFlags(event->buttons(), event->modifiers());
  event->accept();
  if (!rect().contains(pos))
    return;
  IPDE_PageView* pView = PageViewForInput(pos.x(), pos.y());
  const int page = pView && pView->GetPage() ? pView->GetPage()->GetPageIndex() : -1;
  IPDE_Tool* pTool = CurrentTool();
  const bool capturing = pTool && pTool->IsCapturing();
  if (event->button() == Qt::LeftButton) {
    m_nInputPage = page;
    if (capturing) {
      if (pView)
        pTool->OnLButtonDblClk(pView, flags, Point(pos.x(), pos.y()));
    } else {
      RouteMouse(kLDbl, flags, pos.x(), pos.y(), pView, true);
    }
  } else if (event->button() == Qt::RightButton) {
    m_nRightPage = page;
    if (capturing) {
      if (pView)
        pTool->OnRButtonDblClk(pView, flags, Point(pos.x(), pos.y()));
    } else {
      RouteMouse(kRDbl, flags, pos.x(), pos.y(), pView, true);
    }
  } else {
    QWidget::mouseDoubleClickEvent(event);
  }
}

void CPE_Preview::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  m_LastPointer = pos;
  m_bHoverTracking = true;
  const UINT flags = ButtonFlags(event->buttons(), event->modifiers());
  event->accept();
  // A move without the left button: its release went elsewhere.
  if (!(event->buttons() & Qt::LeftButton))
    m_bLButtonDown = false;
  // The hidden floating pane comes back when the pointer comes down into
  // the height of its band.
  if (m_pFloatingPane && m_pFloatingPane->isHidden()) {
    const QRect band = FloatingToolPaneBand();
    if (pos.y() >= band.top() && pos.y() <= band.top() + band.height())
      ShowToolPane(1);
  }
  // The rulers mark where the pointer is.
  if (auto* pShow = qobject_cast<CPE_ShowView*>(parentWidget()); pShow && pShow->GetRulersShown())
    pShow->TrackCrossHair(0, pos.x(), pos.y());
  CPE_AppImpl* pApp = GetHostApp();
  CPE_DocumentImpl* pDoc = DocumentOf(this);
  IPDE_PageView* pUnder = m_pViewer && m_bReadyToPaint && PageIndexAtPoint(pos.x(), pos.y()) >= 0
                              ? GetPageView(PageIndexAtPoint(pos.x(), pos.y()))
                              : nullptr;
  if (pDoc) {
    if (pUnder)
      pDoc->SetHoverPageView(pUnder);
    else
      pDoc->ReleaseHoverPageView();
  }
  IPDE_Tool* pTool = pApp ? pApp->GetCurrentTool() : nullptr;
  if (!pTool)
    return;
  const PDE_Point point = Point(pos.x(), pos.y());
  if (pTool->IsCapturing()) {
    // The pointer is held within the horizontal extent of the page it is
    // over or of the one pressed on.
    int x = pos.x();
    const int page = pUnder && pUnder->GetPage() ? pUnder->GetPage()->GetPageIndex() : m_nInputPage;
    if (page >= 0 && page < GetPageCount()) {
      const FX_RECT rect = GetPageDeviceRect(page);
      x = std::max(rect.left, std::min(x, rect.right));
    }
    IPDE_PageView* pView = PageViewForInput(x, pos.y());
    if (pView)
      pTool->OnMouseMove(pView, flags, Point(x, pos.y()));
  } else {
    // The page under the pointer, else the one last pressed on.
    IPDE_PageView* pView = pUnder;
    if (!pView && m_nInputPage >= 0 && m_nInputPage < GetPageCount())
      pView = GetPageView(m_nInputPage);
    bool taken = pApp->RaiseDocViewMouseMove(pView, flags, point) != 0;
    if (!taken && pDoc && pDoc->GetEditingObject())
      taken = pDoc->EditingMouseMove(pView, flags, point) != 0;
    if (!taken && pView) {
      if (CDataType* pObject = ObjectAt(pView, pos.x(), pos.y())) {
        taken = pApp->DispatchMousePointMouseMove(pView, pObject, flags, point) != 0;
        if (pDoc)
          pDoc->SetHoverObject(pView, pObject);
      } else if (pDoc) {
        pDoc->ClearHoverObject();
      }
    }
    // A tool hears the move over a page, or beside the pages once one was
    // pressed on.
    if (!taken && pView)
      pTool->OnMouseMove(pView, flags, point);
  }
  // The page-size readout in the lower-left quarter.
  const int w = width();
  const int h = height();
  if (m_pReadout) {
    const bool inCorner = pos.x() >= 0 && pos.x() <= w / 4 && pos.y() >= h - h / 4 && pos.y() <= h;
    if (inCorner && !m_bLButtonDown && !pApp->IsBusy() && GetPageCount() > 0) {
      ShowPageSizeReadout(GetCurrentPage());
      CFX_WideString text = m_pReadout->GetText();
      // The strip's own text uses " * " between the sides.
      QString shown = platform::ToQString(text).replace(QStringLiteral(" X "), QStringLiteral(" * "));
      m_pReadout->SetText(platform::FromQString(shown));
      m_pReadout->setGeometry(10, h - 25, 200, 24);
      m_pReadout->show();
      m_pReadout->update();
    } else if (m_pReadout->isVisible()) {
      m_pReadout->hide();
    }
  }
}

void CPE_Preview::focusInEvent(QFocusEvent* event) {
  CPE_ViewWnd::focusInEvent(event);
  CPE_DocumentImpl* pDoc = DocumentOf(this);
  IPDE_DocView* pDocView = m_pView ? m_pView->GetDocViewImpl() : nullptr;
  if (pDoc && pDocView && pDoc->GetActiveDocView() != pDocView)
    pDoc->SetActiveDocView(pDocView);
}

void CPE_Preview::leaveEvent(QEvent* event) {
  OnMouseLeave();
  QWidget::leaveEvent(event);
}

void CPE_Preview::OnMouseLeave() {
  m_bHoverTracking = false;
  CPE_AppImpl* pApp = GetHostApp();
  if (!(pApp && pApp->IsBusy())) {
    if (CPE_DocumentImpl* pDoc = DocumentOf(this)) {
      pDoc->ReleaseHoverPageView();
      pDoc->ClearHoverObject();
    }
  }
  if (m_pReadout)
    m_pReadout->hide();
  IPDE_Tool* pTool = pApp ? pApp->GetCurrentTool() : nullptr;
  if (m_pTabletContext && !(pTool && pTool->IsPenDrawing())) {
    IReader_TablateMgr* pMgr = pApp ? pApp->GetTabletMgr() : nullptr;
    if (pMgr && pMgr->Initialize())
      pMgr->CloseContext(m_pTabletContext);
    if (pTool)
      pTool->OnTabletContextClosed();
    m_pTabletContext = nullptr;
    m_pTabletTool = nullptr;
    m_nLastPacketResult = 0;
  }
}

void CPE_Preview::ShowPageSizeReadout(int nPage) {
  IPDE_PEDocument* pDoc = GetDocument();
  IPDE_PEPage* pPage = pDoc && nPage >= 0 && nPage < GetPageCount() ? pDoc->GetPage(nPage) : nullptr;
  CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr;
  if (!pPDFPage || !m_pReadout)
    return;
  const int unit = GetUnitType();
  const float width = ConvertUnit(pPDFPage->GetPageWidth(), 0, unit);
  const float height = ConvertUnit(pPDFPage->GetPageHeight(), 0, unit);
  char buffer[64];
  std::snprintf(buffer, sizeof(buffer), "%.2f X %.2f ", width, height);
  CFX_WideString text = CFX_WideString::FromUTF8(buffer) + GetUnitName(unit);
  LocalizeNumberText(text, 0);
  m_pReadout->SetText(text);
}

// ---------------------------------------------------------------------------
// Wheel

void CPE_Preview::SetWheelScrollLinesForTesting(int nLines) { g_nWheelLinesForTesting = nLines; }

void CPE_Preview::wheelEvent(QWheelEvent* event) {
  if (!m_pViewer || !m_bReadyToPaint) {
    event->ignore();
    return;
  }
  event->accept();
  const QPoint pos = event->position().toPoint();
  const QPoint angle = event->angleDelta();
  // Sideways wheels and Shift+wheel scroll across.
  if (angle.y() == 0 || (event->modifiers() & Qt::ShiftModifier)) {
    const int across = angle.x() != 0 ? angle.x() : angle.y();
    if (across)
      ScrollBy(-across, 0, 0);
    return;
  }
  const UINT flags = ButtonFlags(event->buttons(), event->modifiers());
  const short delta = static_cast<short>(std::max(-32768, std::min(32767, angle.y())));
  OnMouseWheel(flags, delta, pos.x(), pos.y());
}

int CPE_Preview::OnMouseWheel(UINT nFlags, short zDelta, int x, int y) {
  // A focused child under the pointer scrolls itself.
  if (QWidget* pFocus = QApplication::focusWidget(); pFocus && pFocus != this && isAncestorOf(pFocus) &&
                                                       pFocus->geometry().contains(x, y))
    return 1;
  if (auto* pShow = qobject_cast<CPE_ShowView*>(parentWidget()); pShow && pShow->IsDraggingGuide())
    return 1;
  CPE_AppImpl* pApp = GetHostApp();
  IPDE_Tool* pTool = pApp ? pApp->GetCurrentTool() : nullptr;
  IPDE_PageView* pView = PageViewForInput(x, y);
  const PDE_Point point = Point(x, y);
  if (pApp && !(pTool && pTool->IsCapturing())) {
    if (pApp->RaiseDocViewMouseWheel(pView, nFlags, zDelta, point))
      return 1;
    // The object being edited may hold the wheel (one being dragged or
    // resized does not scroll away).
    if (CPE_DocumentImpl* pDoc = DocumentOf(this);
        pDoc && pDoc->GetEditingObject() && pDoc->EditingMouseWheel(pView, nFlags, zDelta, point))
      return 1;
    if (!pView) {
      HandleWheelScrollZoom(nFlags, zDelta, x, y);
      return 1;
    }
    if (CDataType* pObject = ObjectAt(pView, x, y)) {
      if (pApp->DispatchMousePointMouseWheel(pView, pObject, nFlags, zDelta, point))
        return 1;
    }
  }
  if (pTool && pTool->OnMouseWheel(pView, nFlags, zDelta, point))
    return 1;
  HandleWheelScrollZoom(nFlags, zDelta, x, y);
  return 1;
}

void CPE_Preview::HandleWheelScrollZoom(UINT nFlags, short zDelta, int x, int y) {
  if (!m_pViewer)
    return;
  if (!(nFlags & MK_CONTROL)) {
    const int lines = g_nWheelLinesForTesting ? g_nWheelLinesForTesting : QApplication::wheelScrollLines();
    int distance;
    if (lines == -1)
      distance = zDelta > 0 ? height() : -height();
    else
      distance = (zDelta / 6) * lines;
    ScrollByWheel(distance);
    return;
  }
  const int page = PageIndexAtPoint(x, y);
  IPDE_PageView* pView = page >= 0 ? GetPageView(page) : nullptr;
  if (!pView) {
    if (zDelta > 0)
      ZoomIn(1, 0);
    else
      ZoomOut(1, 0);
    return;
  }
  // The page point under the pointer stays under it.
  float px = 0, py = 0;
  pView->DevicePointToPage(x, y, px, py);
  const double before = m_pViewer->GetZoom();
  if (zDelta > 0) {
    ZoomIn(1, 0);
    if (before >= 64.0)
      return;
  } else {
    ZoomOut(1, 0);
    if (before <= 0.0833)
      return;
  }
  // Asking for the page's rectangle lays the pages out at the new zoom.
  if (IPDE_ToRenderPage* pPage = m_pViewer->GetPage(page)) {
    FX_RECT rect;
    pPage->GetPageRect(rect, 1);
  }
  IPDE_PageView* pAfter = GetPageView(page);
  if (!pAfter)
    return;
  int nx = x, ny = y;
  pAfter->PagePointToDevice(px, py, nx, ny);
  ScrollPointToPoint(x, y, nx, ny);
}

// ---------------------------------------------------------------------------
// Keys

void CPE_Preview::keyPressEvent(QKeyEvent* event) {
  const UINT vk = platform::VirtualKeyOfEvent(*event);
  const UINT flags = platform::KeyMessageFlags(*event);
  const bool alt = event->modifiers() & Qt::AltModifier;
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  // Alt combinations arrive as system keys: the view's shortcut keys only.
  if (alt && !ctrl) {
    if (m_pView && vk && m_pView->ProcessShortcutKey(vk)) {
      event->accept();
      return;
    }
    QWidget::keyPressEvent(event);
    return;
  }
  int handled = vk ? OnKeyDown(vk, 1, flags) : 0;
  if (const FX_WCHAR ch = platform::CharCodeOfEvent(*event))
    handled |= OnChar(ch, 1, flags);
  if (handled) {
    event->accept();
    return;
  }
  // Until the accelerator table names them: Home and End, Ctrl+plus and
  // Ctrl+minus.
  if (m_pViewer && m_bReadyToPaint) {
    switch (event->key()) {
      case Qt::Key_Home:
        if (!ctrl)
          GoToPage(0, 1);
        event->accept();
        return;
      case Qt::Key_End:
        if (!ctrl)
          GoToPage(m_pViewer->GetPageCount() - 1, 1);
        event->accept();
        return;
      case Qt::Key_Plus:
      case Qt::Key_Equal:
        if (ctrl) {
          ZoomIn();
          event->accept();
          return;
        }
        break;
      case Qt::Key_Minus:
        if (ctrl) {
          ZoomOut();
          event->accept();
          return;
        }
        break;
      default:
        break;
    }
  }
  QWidget::keyPressEvent(event);
}

void CPE_Preview::keyReleaseEvent(QKeyEvent* event) {
  // The repeats of a held key come as release and press pairs.
  if (event->isAutoRepeat()) {
    event->accept();
    return;
  }
  const UINT vk = platform::VirtualKeyOfEvent(*event);
  if (vk && OnKeyUp(vk, platform::KeyMessageFlags(*event) | 0xC000)) {
    event->accept();
    return;
  }
  QWidget::keyReleaseEvent(event);
}

namespace {

bool IsAnnotationWalkKey(UINT nKey) {
  return nKey == platform::VK_LEFT || nKey == platform::VK_UP || nKey == platform::VK_RIGHT ||
         nKey == platform::VK_DOWN || nKey == platform::VK_HOME || nKey == platform::VK_END;
}

}  // namespace

int CPE_Preview::OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags) {
  (void)nRepeat;
  CPE_AppImpl* pApp = GetHostApp();
  IPDE_Tool* pTool = pApp ? pApp->GetCurrentTool() : nullptr;
  int handled = 0;
  if (pTool && pTool->IsCapturing()) {
    handled = pTool->OnKeyDown(nKey, nFlags);
  } else {
    IPDE_DocView* pDocView = m_pView ? m_pView->GetDocViewImpl() : nullptr;
    if (pApp && pApp->RaiseDocViewKeyDown(pDocView, nKey, nFlags))
      return 1;
    CPE_DocumentImpl* pDoc = DocumentOf(this);
    if (pDoc && pDoc->SelectionKeyDown(nKey, nFlags))
      return 1;
    handled = pTool ? pTool->OnKeyDown(nKey, nFlags) : 0;
  }
  if (handled)
    return 1;
  // The arrows walk the focus annotation's comment group in tab order,
  // Ctrl+Home goes to the first annotation of the first page.
  if (!(pTool && pTool->IsCapturing()) && IsAnnotationWalkKey(nKey)) {
    CReader_AnnotHandlerMgr* pMgr = pApp ? pApp->GetAnnotHandlerMgr() : nullptr;
    if (pMgr && pMgr->OnChar(m_pView ? m_pView->GetDocViewImpl() : nullptr, nKey, nFlags))
      return 1;
  }
  if (m_pAutoScroll && m_pAutoScroll->IsRunning()) {
    if (m_pAutoScroll->OnKey(nKey))
      return 1;
    // "-" turns the scrolling round, as the command's prompt says.
    if (nKey == platform::VK_OEM_MINUS || nKey == platform::VK_SUBTRACT) {
      ReverseAutoScroll();
      return 1;
    }
  }
  if (HandleNavigationKey(nKey))
    return 1;
  if (nKey == platform::VK_SPACE && HandleSpaceKey(nKey, true))
    return 1;
  if (m_pView && m_pView->ProcessShortcutKey(nKey))
    return 1;
  if (nKey == platform::VK_DELETE && m_nGuideKind) {
    DeleteSelectedGuide();
    return 1;
  }
  return 0;
}

int CPE_Preview::OnKeyUp(UINT nKey, UINT nFlags) {
  CPE_AppImpl* pApp = GetHostApp();
  IPDE_Tool* pTool = pApp ? pApp->GetCurrentTool() : nullptr;
  int handled = 0;
  if (pTool && pTool->IsCapturing()) {
    handled = pTool->OnKeyUp(nKey, nFlags);
  } else {
    IPDE_DocView* pDocView = m_pView ? m_pView->GetDocViewImpl() : nullptr;
    CPE_DocumentImpl* pDoc = DocumentOf(this);
    if ((pApp && pApp->RaiseDocViewKeyUp(pDocView, nKey, nFlags)) ||
        (pDoc && pDoc->SelectionKeyUp(nKey, nFlags)))
      handled = 1;
    else
      handled = pTool ? pTool->OnKeyUp(nKey, nFlags) : 0;
  }
  if (!handled && nKey == platform::VK_SPACE)
    handled = HandleSpaceKey(nKey, false);
  // The space bar pauses and resumes auto scrolling.
  if (nKey == platform::VK_SPACE && m_pAutoScroll) {
    if (m_pAutoScroll->IsRunning()) {
      m_pAutoScroll->Pause();
      handled = 1;
    } else if (m_pAutoScroll->IsPaused()) {
      m_pAutoScroll->Start(true);
      handled = 1;
    }
  }
  return handled;
}

int CPE_Preview::OnChar(UINT nChar, UINT nRepeat, UINT nFlags) {
  CPE_AppImpl* pApp = GetHostApp();
  IPDE_Tool* pTool = pApp ? pApp->GetCurrentTool() : nullptr;
  const UINT times = std::max(1u, nRepeat);
  if (!(pTool && pTool->IsCapturing())) {
    IPDE_DocView* pDocView = m_pView ? m_pView->GetDocViewImpl() : nullptr;
    if (pApp && pApp->RaiseDocViewChar(pDocView, nChar, nFlags))
      return 1;
    CPE_DocumentImpl* pDoc = DocumentOf(this);
    if (pDoc && pDoc->SelectionChar(nChar, nFlags))
      return 1;
  }
  if (!pTool)
    return 0;
  int handled = 0;
  for (UINT i = 0; i < times; ++i)
    handled |= pTool->OnChar(nChar, nFlags);
  return handled;
}

int CPE_Preview::HandleNavigationKey(UINT nKey) {
  if (!m_pViewer)
    return 0;
  const int oldX = m_pViewer->GetScrollX();
  const int oldY = m_pViewer->GetScrollY();
  const int handled = HandleNavigationKeyScroll(nKey);
  if (handled && m_pViewer) {
    AfterHorizontalScroll(oldX, 0);
    AfterVerticalScroll(oldY, 0);
  }
  return handled;
}

int CPE_Preview::HandleNavigationKeyScroll(UINT nKey) {
  const bool ctrl = KeyHeld(platform::VK_CONTROL);
  const bool shift = KeyHeld(platform::VK_SHIFT);
  const bool alt = KeyHeld(platform::VK_MENU);
  const bool ctrlOnly = ctrl && !shift && !alt;
  const bool shiftOnly = shift && !ctrl && !alt;
  switch (nKey) {
    case platform::VK_PRIOR:
    case platform::VK_NEXT:
      if (ctrl || alt)
        return 0;
      if (nKey == platform::VK_PRIOR)
        PageUp();
      else
        PageDown();
      return 1;
    case platform::VK_HOME:
    case platform::VK_END:
      // Posted to the view, and left for the others as well.
      if (ctrlOnly && m_pView)
        m_pView->PostMessage(WM_COMMAND, nKey == platform::VK_HOME ? ID_VIEW_FIRST_PAGE : ID_VIEW_LAST_PAGE);
      return 0;
    case platform::VK_LEFT:
    case platform::VK_RIGHT:
      if (!shiftOnly)
        return 0;
      OnHScroll(nKey == platform::VK_LEFT ? SB_LINEUP : SB_LINEDOWN, 0);
      return 1;
    case platform::VK_UP:
    case platform::VK_DOWN:
      OnVScroll(nKey == platform::VK_UP ? SB_LINEUP : SB_LINEDOWN, 0);
      return 1;
    default:
      return 0;
  }
}

int CPE_Preview::IsHandToolCurrent() { return ToolNamed(CurrentTool(), "Hand") ? 1 : 0; }

int CPE_Preview::HandleSpaceKey(UINT nKey, bool bDown) {
  if (nKey != platform::VK_SPACE)
    return 0;
  if (m_pAutoScroll && (m_pAutoScroll->IsRunning() || m_pAutoScroll->IsPaused()))
    return 0;
  CPE_AppImpl* pApp = GetHostApp();
  if (!pApp)
    return 0;
  if (bDown) {
    if (!g_SpaceDownTick)
      g_SpaceDownTick = platform::GetTickCount();
    if (IsHandToolCurrent())
      return 1;
    IPDE_Tool* pHand = pApp->GetToolByName("Hand");
    if (!pHand)
      return 0;
    g_pToolBeforeHand = pApp->GetCurrentTool();
    pApp->SetCurrentTool(pHand, 1, 0);
    return 1;
  }
  const DWORD held = platform::GetTickCount() - g_SpaceDownTick;
  const bool tap = g_SpaceDownTick != 0 && held < kSpaceTapMs;
  g_SpaceDownTick = 0;
  if (tap)
    HandleNavigationKey(KeyHeld(platform::VK_SHIFT) ? platform::VK_PRIOR : platform::VK_NEXT);
  if (IPDE_Tool* pBefore = g_pToolBeforeHand) {
    g_pToolBeforeHand = nullptr;
    pApp->SetCurrentTool(pBefore, 1, 0);
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Context menu

void CPE_Preview::SetContextMenuHookForTesting(std::function<int(CPE_Preview*, int, int)> hook) {
  ContextMenuHook() = std::move(hook);
}

int CPE_Preview::ShowContextMenu(int x, int y) {
  if (const auto& hook = ContextMenuHook())
    return hook(this, x, y);
  CPE_AppImpl* pApp = GetHostApp();
  CMainFrame* pMain = pApp ? pApp->GetMainFrame() : nullptr;
  if (!pMain)
    return 0;
  // The frame's page menu (with the modules' additions) runs the choice, in
  // full screen as well. An embedded document is shown in the main window
  // here (there is no in-place frame), so it takes the same menu.
  const QPoint screen = mapToGlobal(QPoint(x, y));
  return pMain->ShowPageContextMenu(screen.x(), screen.y());
}

// ---------------------------------------------------------------------------
// Middle-button marker and auto scrolling

void CPE_Preview::OnMiddleButtonDown(int x, int y) {
  // Nothing while a window holds the pointer (a tool drawing between clicks).
  if (QWidget::mouseGrabber())
    return;
  // One marker at a time in a split window.
  if (CPE_Splitter* pSplitter = CPE_Splitter::Of(this)) {
    for (int row = 0; row < pSplitter->GetRowCount(); ++row) {
      for (int column = 0; column < pSplitter->GetColumnCount(); ++column) {
        CPE_View* pPane = pSplitter->GetPane(row, column);
        CPE_Preview* pOther = pPane ? pPane->GetPreview() : nullptr;
        if (pOther && pOther != this && pOther->GetScrollMarker() && pOther->GetScrollMarker()->IsShown())
          pOther->HideScrollMarker();
      }
    }
  }
  if (!m_pMarker)
    m_pMarker = std::make_unique<CPE_TransparentWnd>();
  if (m_pMarker->IsShown()) {
    // A second middle click takes the markers of every pane away.
    CPE_Splitter* pSplitter = CPE_Splitter::Of(this);
    for (int row = 0; pSplitter && row < pSplitter->GetRowCount(); ++row) {
      for (int column = 0; column < pSplitter->GetColumnCount(); ++column) {
        CPE_View* pPane = pSplitter->GetPane(row, column);
        CPE_Preview* pOther = pPane ? pPane->GetPreview() : nullptr;
        if (pOther && pOther != this && pOther->GetScrollMarker())
          pOther->HideScrollMarker();
      }
    }
    HideScrollMarker();
    return;
  }
  m_pMarker->Init(FX_RECT(x, y, x + 30, y + 30), m_pViewer ? m_pViewer->GetScrollX() : 0,
                  m_pViewer ? m_pViewer->GetScrollY() : 0);
  update(x, y, 30, 30);
}

void CPE_Preview::HideScrollMarker() {
  if (m_pMarker) {
    const FX_RECT rect = m_pMarker->GetRect();
    m_pMarker->Clear();
    update(rect.left, rect.top, rect.Width(), rect.Height());
  }
  StopAutoScroll();
}

int CPE_Preview::StartAutoScroll() {
  CPE_AppImpl* pApp = GetHostApp();
  if (!m_pAutoScroll) {
    m_pAutoScroll = std::make_unique<CPE_AutoScroll>();
    m_pAutoScroll->SetView(this);
  }
  if (pApp && !IsHandToolCurrent()) {
    if (IPDE_Tool* pHand = pApp->GetToolByName("Hand"))
      pApp->SetCurrentTool(pHand, 1, 0);
  }
  return m_pAutoScroll->Start(false) ? 1 : 0;
}

int CPE_Preview::IsAutoScrolling() const { return m_pAutoScroll && m_pAutoScroll->IsRunning() ? 1 : 0; }

int CPE_Preview::StopAutoScroll() { return m_pAutoScroll && m_pAutoScroll->Stop() ? 1 : 0; }

int CPE_Preview::PauseAutoScroll() { return m_pAutoScroll && m_pAutoScroll->Pause() ? 1 : 0; }

int CPE_Preview::ResumeAutoScroll() {
  return m_pAutoScroll && m_pAutoScroll->IsPaused() && m_pAutoScroll->Start(true) ? 1 : 0;
}

void CPE_Preview::ReverseAutoScroll() {
  if (m_pAutoScroll)
    m_pAutoScroll->Reverse();
}

int CPE_Preview::GetAutoScrollPos(int bHorizontal) {
  if (!m_pViewer)
    return 0;
  return bHorizontal ? m_pViewer->GetScrollX() : m_pViewer->GetScrollY();
}

int CPE_Preview::GetAutoScrollExtent(int bHorizontal) {
  if (!m_pViewer)
    return 0;
  return bHorizontal ? m_pViewer->GetContentWidth() : m_pViewer->GetContentHeight();
}

int CPE_Preview::GetAutoScrollClientSize(int bHorizontal) { return bHorizontal ? width() : height(); }

void CPE_Preview::AutoScrollBy(int dx, int dy) { ScrollBy(dx, dy, 0); }

int CPE_Preview::IsAutoScrollLayoutLocked() {
  CPE_AppImpl* pApp = GetHostApp();
  CMainFrame* pMain = pApp ? pApp->GetMainFrame() : nullptr;
  return (pMain && pMain->IsFullScreen()) || (m_pView && m_pView->IsFullScreen()) ? 1 : 0;
}

int CPE_Preview::GetAutoScrollLayout() { return m_pViewer ? m_pViewer->GetPageLayoutMode() : 0; }

void CPE_Preview::SetAutoScrollLayout(int nLayout) {
  const int page = GetCurrentPage();
  ChangeLayoutMode(nLayout);
  GoToPage(page, 1);
}

void CPE_Preview::OnAutoScrollStarted() {
  CPE_AppImpl* pApp = GetHostApp();
  CPE_DocumentImpl* pDoc = DocumentOf(this);
  if (pDoc)
    pDoc->ClearSelectedAnnots();
  if (pApp && m_pView)
    pApp->RaiseDocViewTimerStarted(m_pView->GetDocViewImpl());
}

void CPE_Preview::OnAutoScrollStopped() {
  CPE_AppImpl* pApp = GetHostApp();
  if (pApp && m_pView)
    pApp->RaiseDocViewTimerStopped(m_pView->GetDocViewImpl());
}

// ---------------------------------------------------------------------------
// Gestures and pen

int CPE_Preview::IsPanGestureAllowed(int x, int y) {
  if (m_nLastPacketResult)
    return 0;
  IPDE_Tool* pTool = CurrentTool();
  if (!pTool || pTool->IsCapturing())
    return 0;
  if (!ToolNamed(pTool, "Hand") && !ToolNamed(pTool, "Annot"))
    return 0;
  // Whatever takes a press at the finger keeps the gesture from panning:
  // the hooks, the object being edited, or the handler of the object under
  // the finger (a page of a dynamic form document that does not own the
  // page view offers no object).
  CPE_AppImpl* pApp = GetHostApp();
  IPDE_PageView* pView = PageViewForInput(x, y);
  const PDE_Point point = Point(x, y);
  if (pApp->RaiseDocViewLButtonDown(pView, MK_LBUTTON, point))
    return 0;
  CPE_DocumentImpl* pDoc = DocumentOf(this);
  if (pDoc && pDoc->GetEditingObject() && pDoc->DispatchToEditingObject(pView, MK_LBUTTON, point))
    return 0;
  const bool owned = !(pDoc && pDoc->GetDocumentKind() == 1 && pView && !pDoc->HasPageView(pView));
  if (pView && owned) {
    if (CDataType* pObject = ObjectAt(pView, x, y)) {
      if (pApp->DispatchMousePoint(pView, pObject, MK_LBUTTON, point))
        return 0;
    }
  }
  return 1;
}

int CPE_Preview::HandleGesture(QGestureEvent* event) {
  auto* pPan = static_cast<QPanGesture*>(event->gesture(Qt::PanGesture));
  if (!pPan)
    return 0;
  const QPoint at = mapFromGlobal(pPan->hotSpot().toPoint());
  if (pPan->state() == Qt::GestureStarted && !IsPanGestureAllowed(at.x(), at.y())) {
    event->ignore(pPan);
    return 0;
  }
  // Vertical single-finger panning only.
  const int dy = -static_cast<int>(std::lround(pPan->delta().y()));
  if (dy)
    ScrollBy(0, dy, 0);
  event->accept(pPan);
  return 1;
}

bool CPE_Preview::event(QEvent* event) {
  // Tab (Shift+Tab backwards) walks the annotations in the page's tab order
  // before it moves the keyboard focus to the next widget.
  if (event->type() == QEvent::KeyPress) {
    auto* pKey = static_cast<QKeyEvent*>(event);
    CPE_AppImpl* pApp = GetHostApp();
    CReader_AnnotHandlerMgr* pMgr = pApp ? pApp->GetAnnotHandlerMgr() : nullptr;
    if (pMgr && (pKey->key() == Qt::Key_Tab || pKey->key() == Qt::Key_Backtab) &&
        !(pKey->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
        pMgr->OnChar(m_pView ? m_pView->GetDocViewImpl() : nullptr, platform::VK_TAB,
                     platform::KeyMessageFlags(*pKey))) {
      event->accept();
      return true;
    }
  }
  if (event->type() == QEvent::Gesture)
    return HandleGesture(static_cast<QGestureEvent*>(event)) != 0 || CPE_ViewWnd::event(event);
  return CPE_ViewWnd::event(event);
}

void CPE_Preview::OnTabletProximity() {
  m_nLastPacketResult = 0;
  if (IPDE_Tool* pTool = CurrentTool())
    pTool->OnTabletProximity();
}

int CPE_Preview::OpenTabletContext() {
  CPE_AppImpl* pApp = GetHostApp();
  IReader_TablateMgr* pMgr = pApp ? pApp->GetTabletMgr() : nullptr;
  if (!pMgr || !pMgr->Initialize())
    return 0;
  DWORD description[kTabletContextWords] = {};
  if (!pMgr->GetInfo(kTabletInfoDefaultContext, 0, description))
    return 0;
  // Packets are announced to this window.
  description[kTabletContextOptions] |= kTabletOptionMessages;
  void* pContext = pMgr->OpenContext(GetSafeHwnd(), description, 1);
  if (!pContext)
    return 0;
  m_pTabletContext = pContext;
  std::memcpy(m_TabletContext, description, sizeof(m_TabletContext));
  m_nLastPacketResult = 0;
  m_pTabletTool = CurrentTool();
  if (m_pTabletTool)
    m_pTabletTool->SetTabletContext(pContext);
  return 1;
}

void CPE_Preview::CloseTabletContext() {
  if (!m_pTabletContext)
    return;
  CPE_AppImpl* pApp = GetHostApp();
  IReader_TablateMgr* pMgr = pApp ? pApp->GetTabletMgr() : nullptr;
  if (pMgr && pMgr->Initialize())
    pMgr->CloseContext(m_pTabletContext);
  m_pTabletContext = nullptr;
  m_pTabletTool = nullptr;
  m_nLastPacketResult = 0;
}

// A pen event reaches the window itself only while no open context of the
// window takes it: the context is opened (again, when the one held was
// closed under it, as the pencil does when it is left), and the event goes
// through it as its first packet.
void CPE_Preview::tabletEvent(QTabletEvent* event) {
  event->ignore();
  if (m_bRedeliveringTablet)
    return;
  CloseTabletContext();
  // Without a tablet manager (or a tablet) the pen works as a mouse.
  if (!OpenTabletContext())
    return;
  m_bRedeliveringTablet = true;
  QCoreApplication::sendEvent(this, event);
  m_bRedeliveringTablet = false;
}

int CPE_Preview::OnTabletPacketMessage(UINT nSerial, void* pContext) {
  CPE_AppImpl* pApp = GetHostApp();
  IReader_TablateMgr* pMgr = pApp ? pApp->GetTabletMgr() : nullptr;
  if (!pMgr || !pMgr->Initialize())
    return 0;
  DWORD packet[kTabletPacketWords] = {};
  m_nLastPacketResult = pMgr->GetPacket(pContext, nSerial, packet);
  // A packet that is no longer queued is not made up.
  if (!m_nLastPacketResult)
    return 0;
  // A tool made current while the context was open gets it before its
  // first packet.
  IPDE_Tool* pTool = CurrentTool();
  if (pTool && pTool != m_pTabletTool && m_pTabletContext) {
    m_pTabletTool = pTool;
    pTool->SetTabletContext(m_pTabletContext);
  }
  return OnTabletPacket(packet, m_TabletContext);
}

int CPE_Preview::OnTabletPacket(const DWORD* pPacket, const DWORD* pContext) {
  CPE_AppImpl* pApp = GetHostApp();
  IReader_TablateMgr* pMgr = pApp ? pApp->GetTabletMgr() : nullptr;
  if (!pMgr || !pMgr->Initialize())
    return 0;
  std::lock_guard<std::mutex> lock(TabletPacketMutex());
  // The tablet maps to the primary screen, as the tools read the packet.
  QScreen* pScreen = QGuiApplication::primaryScreen();
  const QSize size = pScreen ? pScreen->size() : QSize(1, 1);
  const double extX = pContext[24] ? pContext[24] : 1;
  const double extY = pContext[25] ? pContext[25] : 1;
  const int sx = static_cast<int>(std::lround(size.width() * pPacket[5] / extX));
  const int sy = static_cast<int>(std::lround(size.height() - size.height() * pPacket[6] / extY));
  const QPoint client = mapFromGlobal(QPoint(sx, sy));
  IPDE_PageView* pView = PageViewForInput(client.x(), client.y());
  if (!pView && m_nInputPage >= 0 && m_nInputPage < GetPageCount())
    pView = GetPageView(m_nInputPage);
  IPDE_Tool* pTool = CurrentTool();
  const int result =
      pTool ? pTool->OnTabletPacket(pView, const_cast<DWORD*>(pPacket), const_cast<DWORD*>(pContext)) : 0;
  if (!result)
    QCursor::setPos(sx, sy);
  return result;
}

// ---------------------------------------------------------------------------

void CPE_Preview::OnHoverTimer() {
  CPE_AppImpl* pApp = GetHostApp();
  CMainFrame* pMain = pApp ? pApp->GetMainFrame() : nullptr;
  if (!pMain || !pMain->IsHandToolSelectionOn())
    return;
  IPDE_Tool* pTool = CurrentTool();
  IPDE_PageView* pView = PageViewForInput(m_LastPointer.x(), m_LastPointer.y());
  if (!pTool || !pView)
    return;
  pTool->OnMouseHover(pView, Point(m_LastPointer.x(), m_LastPointer.y()));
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
  if (IsSyncedLeftPane())
    return;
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

int CPE_Preview::IsSyncedLeftPane() const {
  CPE_Splitter* pSplitter = CPE_Splitter::Of(this);
  int column = -1;
  return pSplitter && pSplitter->IsFourPaneMode() && pSplitter->GetPanePosition(m_pView, nullptr, &column) &&
                 column == 0
             ? 1
             : 0;
}

int CPE_Preview::HideThumbPopup() {
  if (!m_pThumbHolder)
    return 0;
  m_pThumbHolder->Show(0);
  return 1;
}

void CPE_Preview::DestroyThumbPopup() { m_pThumbHolder.reset(); }
