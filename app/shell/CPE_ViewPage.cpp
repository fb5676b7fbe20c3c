/*
 * Puts one page on screen: the constructor creates a page view and registers it with the page
 * object and the document view, and Release undoes both. Visibility takes two steps: SetVisible
 * records the state and takes or drops the page lock, then ApplyVisibility runs the page action
 * and raises the event. Page rectangles come from the viewer's item for the current index, while
 * conversions between window and page coordinates go through the page view. Highlight drawing
 * keeps the area already covered in m_Painted, so later calls can blend just the remainder.
 * Annotations go through the handler manager if there is one, otherwise through the page's
 * annotation list.
 */
#include "app/shell/CPE_ViewPage.h"

#include <algorithm>

#include "api/CReader_ActionHandler.h"
#include "api/CReader_AnnotHandlerMgr.h"
#include "api/IPDE_PDViewer.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_ToRenderPage.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocViewImpl.h"
#include "app/core/CPE_PageAnnotList.h"
#include "app/core/CPE_PageImpl.h"
#include "app/core/CPE_PageViewImpl.h"
#include "app/core/app_host.h"
#include "app/core/app_routines.h"
#include "app/shell/CPE_AutoScroll.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_View.h"
#include "engine/doc/CPDF_AAction.h"
#include "engine/doc/CPDF_Action.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/graphics/CFX_Matrix.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Page.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/window_functions.h"

namespace {

// Annotation flags.
constexpr DWORD kAnnotHidden = 2;
// Both values are masks for GetFlags in the fallback of DrawPageAnnots. Flags of 4 are drawn; 6
// has the hidden bit as well and 0 lacks the print bit, so both are skipped.
constexpr DWORD kAnnotPrint = 4;

// A missing preview or owner view gives null, so callers must test the result; GetDocView passes
// that null on.
CPE_DocViewImpl* DocViewOf(CPE_Preview* pPreview) {
  CPE_View* pView = pPreview ? pPreview->GetOwnerView() : nullptr;
  return pView ? pView->GetDocViewImpl() : nullptr;
}

}  // namespace

// Neither the preview nor the page is owned here, only the page view is. Without a page the index
// is -1 until SetPageIndex is called.
CPE_ViewPage::CPE_ViewPage(CPE_Preview* pPreview, IPDE_PEPage* pPage)
    : m_nIndex(pPage ? pPage->GetPageIndex() : -1), m_pPreview(pPreview), m_pPage(pPage) {
  m_pPageView = std::make_unique<CPE_PageViewImpl>(pPage, this);
  // The cast gives null for a null page or another implementation of the interface, and
  // registration is then skipped. Release makes the same test, so adding and removing stay paired.
  if (auto* pPageImpl = dynamic_cast<CPE_PageImpl*>(pPage))
    pPageImpl->AddPageView(m_pPageView.get());
  if (CPE_DocViewImpl* pDocView = DocViewOf(m_pPreview))
    pDocView->AddPageView(m_pPageView.get());
}

// Unless Release was called earlier, it runs here and still uses the page and the preview, so both
// must outlive this object or Release must come first.
CPE_ViewPage::~CPE_ViewPage() {
  if (m_pPageView)
    Release();
}

void CPE_ViewPage::Release() {
  if (!m_pPageView)
    return;
  // Hiding comes first because ApplyVisibility hands the page view to the invisible event, and
  // because the page lock is dropped on the way.
  SetVisible(0);
  ApplyVisibility();
  if (auto* pPageImpl = dynamic_cast<CPE_PageImpl*>(m_pPage))
    pPageImpl->RemovePageView(m_pPageView.get());
  if (CPE_DocViewImpl* pDocView = DocViewOf(m_pPreview))
    pDocView->RemovePageView(m_pPageView.get());
  // Both lists hold the bare pointer, so the page view is freed only after they have dropped it.
  // The null pointer then marks this object as released: a second Release returns at once and the
  // coordinate methods stop converting.
  m_pPageView.reset();
  m_Painted = QRegion();
}

void CPE_ViewPage::SetVisible(int bVisible) {
  // Reduced to 0 or 1 because ApplyVisibility and IsVisibilityApplied compare the flags as
  // integers; a stored 2 would never equal an applied 1.
  m_bVisible = bVisible ? 1 : 0;
  if (!m_pPage)
    return;
  // The page is held once while this view shows it, whether or not the
  // visibility pass ran between showing and hiding it.
  if (m_bVisible && !m_bLocked) {
    m_pPage->LockPage();
    // The flag pairs the calls: SetVisible with 1, 1, 0 locks once and unlocks once.
    m_bLocked = 1;
  } else if (!m_bVisible && m_bLocked) {
    m_pPage->UnlockPage();
    m_bLocked = 0;
  }
}

// Looks up the action for the trigger in the page dictionary's AA entry and gives it to the action
// handler. Any missing link ends it quietly, and callers are not told whether an action ran. XFA
// pages are passed over.
void CPE_ViewPage::RunPageAction(int nTrigger) {
  if (!m_pPage || m_pPage->IsXFAPage())
    return;
  CPDF_Page* pPDFPage = m_pPage->GetPDFPage();
  CPDF_Dictionary* pPageDict = pPDFPage ? pPDFPage->GetFormDict() : nullptr;
  CPDF_Dictionary* pAA = pPageDict ? pPageDict->GetDict("AA") : nullptr;
  if (!pAA)
    return;
  const CPDF_AAction aaction(pAA);
  const auto type = static_cast<CPDF_AAction::AActionType>(nTrigger);
  if (!aaction.ActionExist(type))
    return;
  const CPDF_Action action = aaction.GetAction(type);
  IPDE_App* pApp = GetHostApp();
  CReader_ActionHandler* pHandler = pApp ? pApp->GetActionHandler() : nullptr;
  if (!pHandler)
    return;
  // Page open and close actions wait while an editing tool is current.
  if ((nTrigger == CPDF_AAction::OpenPage || nTrigger == CPDF_AAction::ClosePage) && !IsNonEditingToolActive())
    return;
  // A web link of a close action is not followed while the document has a
  // title of its own (it is going away into another window's hands).
  if (nTrigger == CPDF_AAction::ClosePage && action.GetType() == CPDF_Action::URI) {
    CPE_View* pView = m_pPreview ? m_pPreview->GetOwnerView() : nullptr;
    CPE_Document* pDoc = pView ? pView->GetDocument() : nullptr;
    if (pDoc && !pDoc->GetDocTitle().IsEmpty())
      return;
  }
  pHandler->DoActionWithTrigger(static_cast<PDE_Value>(nTrigger), action, 0, m_pPage->GetDocument());
}

// Works on the difference between the wanted and the applied state. A page shown and hidden again
// between two passes ends with equal flags, so neither action nor event runs for it.
void CPE_ViewPage::ApplyVisibility() {
  if (m_bVisible == m_bApplied)
    return;
  IPDE_PDViewer* pViewer = m_pPreview ? m_pPreview->GetViewer() : nullptr;
  if (m_bVisible && pViewer)
    pViewer->AdjustFitVisible(m_nIndex);
  // Set before the action and the event run, so that a nested call made from one of them finds the
  // state applied and does not repeat it.
  m_bApplied = m_bVisible;
  // When the count is zero and there is no annotation list either, the page is loaded and the
  // annotations are counted again, all before the visible action and event run.
  if (m_bVisible && m_pPage && m_pPage->CountAnnots() == 0) {
    if (!m_pPage->GetAnnotDictList())
      m_pPage->LoadPDFPage();
    m_pPage->CountAnnots();
  }
  RunPageAction(m_bVisible ? CPDF_AAction::PageVisible : CPDF_AAction::PageInvisible);
  if (CPE_AppImpl* pApp = GetHostApp()) {
    if (m_bVisible)
      pApp->RaisePageVisible(m_pPageView.get());
    else
      pApp->RaisePageInvisible(m_pPageView.get());
  }
}

// The event follows the action and is raised only if the application still reports the document as
// open at that point.
void CPE_ViewPage::RunOpenAction() {
  RunPageAction(CPDF_AAction::OpenPage);
  CPE_AppImpl* pApp = GetHostApp();
  if (pApp && m_pPage && pApp->IsDocumentOpen(m_pPage->GetDocument()))
    pApp->RaisePageOpened(m_pPageView.get());
}

// The order is the reverse of RunOpenAction: the event goes out before the close action. It is
// raised even when RunPageAction then declines to run the action, for instance while an editing
// tool is current.
void CPE_ViewPage::RunCloseAction() {
  if (CPE_AppImpl* pApp = GetHostApp())
    pApp->RaisePageWillClose(m_pPageView.get());
  RunPageAction(CPDF_AAction::ClosePage);
}

// ---------------------------------------------------------------------------
// Geometry

void CPE_ViewPage::GetPageRect(FX_RECT& rect, int bUpdate) {
  // Without a viewer, or without an item for this index, the caller is left with the default
  // rectangle and gets no other sign of failure.
  rect = FX_RECT();
  IPDE_PDViewer* pViewer = m_pPreview ? m_pPreview->GetViewer() : nullptr;
  if (IPDE_ToRenderPage* pItem = pViewer ? pViewer->GetPage(m_nIndex) : nullptr)
    pItem->GetPageRect(rect, bUpdate);
}

void CPE_ViewPage::GetPageBox(FX_RECT& rect) {
  rect = FX_RECT();
  IPDE_PDViewer* pViewer = m_pPreview ? m_pPreview->GetViewer() : nullptr;
  if (IPDE_ToRenderPage* pItem = pViewer ? pViewer->GetPage(m_nIndex) : nullptr)
    pItem->GetPageBox(rect);
}

// All four edges count as inside: a page from 10 to 110 accepts x = 110, so a point on an edge
// shared by two pages hits both. A hidden page is never hit.
int CPE_ViewPage::HitTest(int x, int y, int bUseBox) {
  if (!m_bVisible)
    return 0;
  FX_RECT rect;
  if (bUseBox)
    GetPageBox(rect);
  else
    GetPageRect(rect, 0);
  return x >= rect.left && x <= rect.right && y >= rect.top && y <= rect.bottom ? 1 : 0;
}

// Maps the page onto its current rectangle in the window at the viewer's rotation. On 0 the matrix
// is untouched, so callers must check the result before using it.
int CPE_ViewPage::GetDisplayMatrix(CFX_Matrix& matrix) {
  IPDE_PDViewer* pViewer = m_pPreview ? m_pPreview->GetViewer() : nullptr;
  CPDF_Page* pPDFPage = m_pPage ? m_pPage->GetPDFPage() : nullptr;
  if (!pViewer || !pPDFPage)
    return 0;
  FX_RECT rect;
  GetPageRect(rect, 0);
  pPDFPage->GetDisplayMatrix(matrix, rect.left, rect.top, rect.Width(), rect.Height(), pViewer->GetRotation());
  return 1;
}

// Either pointer may be null, and the caller's values are passed in as starting values. Without a
// page view the results are set to 0.
void CPE_ViewPage::DevicePointToPage(int x, int y, float* pX, float* pY) {
  float px = 0;
  float py = 0;
  if (m_pPageView) {
    px = pX ? *pX : 0;
    py = pY ? *pY : 0;
    m_pPageView->DevicePointToPage(x, y, px, py);
  }
  if (pX)
    *pX = px;
  if (pY)
    *pY = py;
}

// Unlike DevicePointToPage, this leaves the caller's values as they were when there is no page
// view.
void CPE_ViewPage::PagePointToDevice(float x, float y, int* pX, int* pY) {
  int dx = pX ? *pX : 0;
  int dy = pY ? *pY : 0;
  if (m_pPageView)
    m_pPageView->PagePointToDevice(x, y, dx, dy);
  if (pX)
    *pX = dx;
  if (pY)
    *pY = dy;
}

HWND CPE_ViewPage::GetViewerWindow() { return m_pPreview ? m_pPreview->GetSafeHwnd() : nullptr; }

// The overlay meant here is the preview's scroll marker window; no preview or no marker counts as
// not shown.
int CPE_ViewPage::IsOverlayShown() {
  CPE_TransparentWnd* pMarker = m_pPreview ? m_pPreview->GetScrollMarker() : nullptr;
  return pMarker && pMarker->IsShown() ? 1 : 0;
}

// The viewer is busy while the host is (IPDE_App::BeginBusy), as its other
// hover actions hold it.
int CPE_ViewPage::IsViewerBusy() {
  CPE_AppImpl* pApp = GetHostApp();
  return pApp && pApp->IsBusy() ? 1 : 0;
}

void* CPE_ViewPage::GetInputMethod() { return m_pPreview ? m_pPreview->GetInputMethod() : nullptr; }

IPDE_DocView* CPE_ViewPage::GetDocView() { return DocViewOf(m_pPreview); }

// A result of 0 means there is no viewer, so a caller that divides by the scale has to test for
// it.
float CPE_ViewPage::GetZoomScale() {
  IPDE_PDViewer* pViewer = m_pPreview ? m_pPreview->GetViewer() : nullptr;
  return pViewer ? static_cast<float>(pViewer->GetZoom()) : 0.0f;
}

// The result is in page coordinates. It stays the default rectangle when the page is hidden,
// released or scrolled out of the window.
void CPE_ViewPage::GetVisiblePageRect(CFX_FloatRect& rect) {
  rect = CFX_FloatRect();
  if (!m_pPreview || !m_bVisible || !m_pPageView)
    return;
  FX_RECT page;
  GetPageRect(page, 0);
  const FX_RECT client(0, 0, m_pPreview->width(), m_pPreview->height());
  // Intersects the page with the window: a page from 100 to 900 downwards in a window 600 high is
  // cut to 100 to 600.
  FX_RECT shown(std::max(page.left, client.left), std::max(page.top, client.top), std::min(page.right, client.right),
                std::min(page.bottom, client.bottom));
  // A page wholly outside gives crossed edges: from 700 to 1500 in the same window the top is 700
  // and the bottom 600. Such a rectangle must not reach the conversion.
  if (shown.left >= shown.right || shown.top >= shown.bottom)
    return;
  m_pPageView->DeviceRectToPage(shown.left, shown.top, shown.right, shown.bottom, rect);
}

// Describes the current view as a destination: a fit type chosen from the zoom mode, and the
// parameters that type needs. The parameter list is emptied first, so an early return leaves no
// old values, though nFitType then keeps what the caller had.
void CPE_ViewPage::GetCurrentDest(PDE_DestInfo& dest) {
  IPDE_PDViewer* pViewer = m_pPreview ? m_pPreview->GetViewer() : nullptr;
  dest.params.RemoveAll();
  if (!pViewer || !m_pPageView)
    return;
  // Modes 3 to 6 map to the number below, but 7 stays 7, so type 6 is not produced. Other modes
  // become type 1, which stores a position and the zoom.
  switch (pViewer->GetZoomMode()) {
    case 3: dest.nFitType = 2; break;
    case 4: dest.nFitType = 3; break;
    case 5: dest.nFitType = 4; break;
    case 6: dest.nFitType = 5; break;
    case 7: dest.nFitType = 7; break;
    default: dest.nFitType = 1; break;
  }
  FX_RECT page;
  GetPageRect(page, 0);
  const FX_RECT client(0, 0, m_pPreview->width(), m_pPreview->height());
  const FX_RECT shown(std::max(page.left, client.left), std::max(page.top, client.top),
                      std::min(page.right, client.right), std::min(page.bottom, client.bottom));
  CFX_FloatRect visible;
  m_pPageView->DeviceRectToPage(shown.left, shown.top, shown.right, shown.bottom, visible);
  float x = 0;
  float y = 0;
  m_pPageView->DevicePointToPage(shown.left, shown.top, x, y);
  // A page turned a quarter (by itself and the view together) has its
  // horizontal and vertical page axes exchanged on screen.
  CPDF_Page* pPDFPage = m_pPage ? m_pPage->GetPDFPage() : nullptr;
  const int pageRotate = pPDFPage ? pPDFPage->GetPageRotation() : 0;
  // Page rotation 1 with view rotation 2 gives 3 and swaps; 1 with 1 gives 2 and does not. Only
  // types 3, 4 and 7 use x or y, so the others are unaffected.
  if ((pageRotate + pViewer->GetRotation()) % 2 == 1)
    std::swap(x, y);
  // Parameters are told apart by position alone, so their order matters. Type 2 reaches the
  // default case and carries none.
  switch (dest.nFitType) {
    case 1:
      dest.params.Add(visible.left);
      dest.params.Add(visible.top);
      dest.params.Add(static_cast<float>(pViewer->GetZoom()));
      break;
    case 3:
    case 7:
      dest.params.Add(y);
      break;
    case 4:
      dest.params.Add(x);
      break;
    case 5:
      dest.params.Add(visible.left);
      dest.params.Add(visible.bottom);
      dest.params.Add(visible.right);
      dest.params.Add(visible.top);
      break;
    default:
      break;
  }
}

// Without a preview the point comes back unchanged, and the same holds for ScreenToClient.
void CPE_ViewPage::ClientToScreen(int x, int y, int& outX, int& outY) {
  const QPoint global = m_pPreview ? m_pPreview->mapToGlobal(QPoint(x, y)) : QPoint(x, y);
  outX = global.x();
  outY = global.y();
}

void CPE_ViewPage::ScreenToClient(int x, int y, int& outX, int& outY) {
  const QPoint local = m_pPreview ? m_pPreview->mapFromGlobal(QPoint(x, y)) : QPoint(x, y);
  outX = local.x();
  outY = local.y();
}

void CPE_ViewPage::SetRenderContext(void* pOptions, float scale, void* pRecord,
                                    CPDF_OCContext* pOCContext) {
  if (m_pPreview)
    m_pPreview->SetRenderContext({pOptions, scale, pRecord, pOCContext});
}

// ---------------------------------------------------------------------------
// Highlights and annotations

void CPE_ViewPage::AddRectsToRegion(const PDE_FloatRectArray& rects, void* pRegion) {
  // The region arrives untyped through the interface and the cast is unchecked, so callers must
  // pass a QRegion. Rectangles are added to what it already holds.
  auto* pTarget = static_cast<QRegion*>(pRegion);
  if (!pTarget || !m_pPageView)
    return;
  for (int i = 0; i < rects.GetSize(); ++i) {
    const CFX_FloatRect& r = rects.GetAt(i);
    FX_RECT device;
    m_pPageView->PageRectToDevice(r.left, r.right, r.bottom, r.top, device);
    // A rectangle can shrink to no width or height in whole pixels at a small zoom; it then adds
    // nothing.
    if (device.Width() > 0 && device.Height() > 0)
      *pTarget += QRect(device.left, device.top, device.Width(), device.Height());
  }
}

// Paints or erases a region given in device pixels and keeps m_Painted in step. A device handle is
// needed even for erasing, although only drawing uses it; DrawHighlightRects deals with a null
// handle itself.
void CPE_ViewPage::DrawRegion(HDC hDC, void* pRegion, int bDraw, int bReplace) {
  auto* pNew = static_cast<QRegion*>(pRegion);
  if (!hDC || !pNew || pNew->boundingRect().isEmpty())
    return;
  platform::DeviceContext* pDC = platform::DeviceContext::FromHandle(hDC);
  if (bDraw) {
    QRegion paint = *pNew;
    if (!m_Painted.isEmpty() && !bReplace) {
      // Only the part not painted yet, so translucent areas do not darken.
      paint = pNew->subtracted(m_Painted);
      // With 0 to 100 painted and 50 to 150 asked for, only 100 to 150 is blended, and 0 to 150 is
      // remembered.
      m_Painted = m_Painted.united(*pNew);
    } else {
      // On a first or replacing draw the whole region is blended and the earlier record is
      // dropped.
      m_Painted = *pNew;
    }
    if (pDC)
      pDC->BlendRegion(paint, kHighlightColor, kHighlightAlpha);
  } else {
    // Erasing only schedules a repaint of the widget. Taking the area out of m_Painted lets a
    // later draw blend it again.
    if (m_pPreview)
      m_pPreview->update(*pNew);
    m_Painted = m_Painted.subtracted(*pNew);
  }
}

void CPE_ViewPage::DrawHighlightRects(HDC hDC, const PDE_FloatRectArray& rects, int bDraw, int bReplace) {
  if (!hDC && rects.GetSize() == 0)
    return;
  QRegion region;
  AddRectsToRegion(rects, &region);
  if (!hDC) {
    // Drawing on the window itself is its next paint: the area is repainted,
    // with the page's highlights when they are still listed.
    if (region.isEmpty())
      return;
    if (m_pPreview)
      m_pPreview->update(region);
    // When drawing, the record is left alone, because the coming paint goes through
    // DrawPageHighlights, which replaces it.
    if (!bDraw)
      m_Painted = m_Painted.subtracted(region);
    return;
  }
  DrawRegion(hDC, &region, bDraw, bReplace);
}

void CPE_ViewPage::DrawPageHighlights(HDC hDC) {
  PDE_FloatRectArray rects;
  if (!m_pPage || !m_pPage->GetHighlightRects(rects) || rects.GetSize() == 0)
    return;
  // Every frame draws the page afresh, so its highlights are blended whole.
  DrawHighlightRects(hDC, rects, 1, 1);
}

void CPE_ViewPage::DrawAnnotLayer(HDC hDC) {
  if (!m_pPageView)
    return;
  CFX_Matrix matrix;
  // Success also proves that a preview and a viewer exist, which DrawPageAnnots relies on when it
  // uses m_pPreview untested.
  if (!GetDisplayMatrix(matrix))
    return;
  FX_RECT rect;
  GetPageRect(rect, 0);
  IPDE_PDViewer* pViewer = m_pPreview ? m_pPreview->GetViewer() : nullptr;
  DrawPageAnnots(hDC, matrix, rect, pViewer ? pViewer->GetRenderOptions() : nullptr);
}

void CPE_ViewPage::DrawPageAnnots(HDC hDC, const CFX_Matrix& matrix, const FX_RECT& clip,
                                  const CPDF_RenderOptions* pOptions) {
  CPDF_Page* pPDFPage = m_pPage ? m_pPage->GetPDFPage() : nullptr;
  platform::DeviceContext* pDC = platform::DeviceContext::FromHandle(hDC);
  if (!pPDFPage || !pDC)
    return;
  CFX_RenderDevice* pDevice = pDC->GetRenderDevice();
  if (!pDevice)
    return;
  const FX_RECT box = pDC->GetClipBox();
  // Drawing is limited to the part of the page inside the device's clip: a clip of 0 to 800 and a
  // page of 100 to 1000 leave 100 to 800.
  const FX_RECT area(std::max(box.left, clip.left), std::max(box.top, clip.top), std::min(box.right, clip.right),
                     std::min(box.bottom, clip.bottom));
  if (area.left >= area.right || area.top >= area.bottom)
    return;
  pDevice->SetClip_Rect(area);
  IPDE_App* pApp = GetHostApp();
  // Without a manager, the fallback further down runs only if the preview's viewer does not draw
  // annotations itself; otherwise they would appear twice.
  CReader_AnnotHandlerMgr* pMgr = pApp ? pApp->GetAnnotHandlerMgr() : nullptr;
  if (pMgr) {
    // The form field that has the focus is drawn last: the control the user
    // works in (a combo box's open list above all) lies over every other
    // comment and field of the page.
    IPDE_PEDocument* pDoc = m_pPage->GetDocument();
    CReader_Annot* pFocus = pDoc ? pDoc->GetFocusAnnot() : nullptr;
    CPDF_Annot* pFocusPDF = pFocus ? pFocus->GetPDFAnnot() : nullptr;
    // Only a form field is moved to the end; any other focused annotation keeps its place in the
    // page's order.
    if (!pFocusPDF || pFocusPDF->GetSubType() != "Widget")
      pFocus = nullptr;
    CReader_Annot* pLast = nullptr;
    auto draw = [&](CReader_Annot* pAnnot) {
      FX_RECT rect;
      pMgr->GetViewBBox(rect, m_pPageView.get(), pAnnot);
      // Annotations whose view box misses the area are not handed to their handler at all.
      const FX_RECT hit(std::max(rect.left, area.left), std::max(rect.top, area.top), std::min(rect.right, area.right),
                        std::min(rect.bottom, area.bottom));
      if (hit.left < hit.right && hit.top < hit.bottom)
        pMgr->DrawAnnot(m_pPageView.get(), hDC, pAnnot, pDevice, &matrix, 0, 0);
    };
    for (int i = 0; i < m_pPage->CountAnnots(); ++i) {
      CReader_Annot* pAnnot = m_pPage->GetAnnot(i);
      if (pAnnot && pAnnot == pFocus) {
        // Set only when the focused field is found among this page's annotations, so a focus on
        // another page draws nothing extra here.
        pLast = pAnnot;
        continue;
      }
      draw(pAnnot);
    }
    if (pLast)
      draw(pLast);
  } else if (CPE_PageAnnotList* pList = m_pPreview->ViewerDrawsAnnots() ? nullptr : m_pPage->GetAnnotDictList()) {
    // Without annotation handlers the annotations' own appearances are
    // drawn: printable, not hidden; the border when there is no appearance.
    for (int i = 0; i < pList->Count(); ++i) {
      CPDF_Annot* pAnnot = pList->GetAt(i);
      if (!pAnnot)
        continue;
      const DWORD flags = pAnnot->GetFlags();
      if (!(flags & kAnnotPrint) || (flags & kAnnotHidden))
        continue;
      if (pAnnot->DrawAppearance(pPDFPage, pDevice, &matrix, CPDF_Annot::Normal, pOptions))
        continue;
      const CFX_ByteString subtype = pAnnot->GetSubType();
      // Popups and form fields without an appearance stay undrawn instead of getting a bare
      // border.
      if (subtype != "Popup" && subtype != "Widget")
        pAnnot->DrawBorder(pDevice, &matrix, pOptions);
    }
  }
  // The early returns all lie before the clip is narrowed. A return added between there and here
  // would skip this call.
  pDevice->SetClip_Rect(box);
}
