/*
 * Serves a module's requests about one document view by finding the view window from its handle on
 * each call and passing the request on, so zoom, scroll position and layout are read from the
 * window and not cached here. What the object keeps itself is the document pointer, the list of
 * registered page views and the caret record. Page views convert between page space and device
 * pixels, and the larger operations are built on them: zooming to a rectangle, scrolling to an
 * annotation, placing the caret. The snapshot draws the page into a bitmap of its own and takes
 * only the zoom and rotation from the view. If the lookup finds no window, navigation and zoom
 * calls have no effect.
 */
#include "app/core/CPE_DocViewImpl.h"

#include <algorithm>

#include "api/CReader_ActionHandler.h"
#include "api/CReader_Annot.h"
#include "api/CReader_AnnotHandlerMgr.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IReader_RegistryManager.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/CPE_PageViewImpl.h"
#include "app/core/CPE_RenderViewerImpl.h"
#include "app/core/app_host.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/graphics/CFX_Matrix.h"
#include "engine/doc/CPDF_Action.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_RenderContext.h"
#include "platform/ui/DpiProvider.h"
#include "platform/ui/tool_feedback.h"
#include "app/core/IPE_ViewPageSite.h"
#include "app/core/IPE_ViewWindow.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_handles.h"

CPE_DocViewImpl::CPE_DocViewImpl(HWND hViewWnd) : m_hViewWnd(hViewWnd) {}

CPE_DocViewImpl::~CPE_DocViewImpl() { m_Tag = 0; }

// The pointer is looked up again for each request, so callers in this class test it for null and
// use it only within the call.
IPE_ViewWindow* CPE_DocViewImpl::Window() const { return m_hViewWnd ? FindViewWindow(m_hViewWnd) : nullptr; }

void CPE_DocViewImpl::AddPageView(IPDE_PageView* pPageView) {
  // A page view registered twice is kept once, so a single RemovePageView takes it out completely
  // and the counts stay right. The list does not own its entries: a page view must unregister
  // before it is destroyed, or the loops over the list would follow a dead pointer.
  if (pPageView && std::find(m_PageViews.begin(), m_PageViews.end(), pPageView) == m_PageViews.end())
    m_PageViews.push_back(pPageView);
}

void CPE_DocViewImpl::RemovePageView(IPDE_PageView* pPageView) {
  auto it = std::find(m_PageViews.begin(), m_PageViews.end(), pPageView);
  if (it != m_PageViews.end())
    m_PageViews.erase(it);
}

void CPE_DocViewImpl::RepaintViewer() {
  // The null test matters: Win32 InvalidateRect takes a null window as a request to redraw all
  // windows. The null rectangle stands for the whole client area.
  if (HWND hViewer = GetViewerWindow())
    platform::InvalidateRect(hViewer, nullptr);
}

int CPE_DocViewImpl::IsDisplayStateSet() {
  IPE_ViewWindow* pWindow = Window();
  return pWindow && pWindow->GetViewerDisplayState() == 1 ? 1 : 0;
}

void CPE_DocViewImpl::SetStatusText(const CFX_ByteString& text) {
  if (IPE_ViewWindow* pWindow = Window())
    pWindow->SetViewerStatusText(text);
}

HWND CPE_DocViewImpl::GetViewerWindow() {
  IPE_ViewWindow* pWindow = Window();
  return pWindow ? pWindow->GetViewerWindowHandle() : nullptr;
}

CPDF_OCContext* CPE_DocViewImpl::GetOCContext() {
  IPE_ViewWindow* pWindow = Window();
  return pWindow ? pWindow->GetViewerOCContext() : nullptr;
}

void CPE_DocViewImpl::UpdateLayout() {
  if (IPE_ViewWindow* pWindow = Window())
    pWindow->InvalidateViewer();
}

void CPE_DocViewImpl::ApplyDisplayOptions(PDE_Value a, PDE_Value b, PDE_Value c) {
  if (IPE_ViewWindow* pWindow = Window())
    pWindow->ApplyDisplayOptions(a, b, c);
}

void CPE_DocViewImpl::ShowPrintSetup() {
  // The document object sends the command to the main frame.
  if (auto* pDoc = dynamic_cast<CPE_DocumentImpl*>(m_pDocument))
    pDoc->ShowPrintSetup();
}

int CPE_DocViewImpl::GetDocumentKind(PDE_Value, PDE_Value, PDE_Value, PDE_Value) {
  return m_pDocument ? m_pDocument->GetDocumentKind() : 0;
}

int CPE_DocViewImpl::IsReadMode() {
  IPE_ViewWindow* pWindow = Window();
  return pWindow ? pWindow->IsViewerAutoScrolling() : 0;
}

int CPE_DocViewImpl::IsPageViewOf(IPDE_PageView* pPageView) {
  // The pointer is only compared, never followed, so a page view that has unregistered gets 0 even
  // after it was destroyed.
  return pPageView && std::find(m_PageViews.begin(), m_PageViews.end(), pPageView) != m_PageViews.end() ? 1 : 0;
}

// This view hands out no page view by this road: callers that want the
// page view of a page in sight take GetPageView and ask it IsVisible.
IPDE_PageView* CPE_DocViewImpl::GetPageViewIfShown(int nPage) {
  (void)nPage;
  return nullptr;
}

void CPE_DocViewImpl::InvalidatePageRect(int nPage, const CFX_FloatRect& rect, PDE_Value value) {
  (void)value;
  if (!m_pDocument || m_pDocument->GetDocumentKind() != 1)
    return;
  IPDE_PageView* pPageView = GetPageViewIfShown(nPage);
  if (!pPageView)
    return;
  FX_RECT device;
  pPageView->PageRectToDevice(rect.left, rect.right, rect.bottom, rect.top, device);
  const platform::WinRect area{device.left, device.top, device.right, device.bottom};
  platform::InvalidateRect(pPageView->GetWindowHandle(), &area);
}

CFX_ArrayTemplate<CReader_Annot*>& CPE_DocViewImpl::UpdateAnnots(CFX_ArrayTemplate<CReader_Annot*>& annots,
                                                                 int nFlag) {
  for (int i = 0; i < annots.GetSize(); ++i) {
    CReader_Annot* pAnnot = annots.GetAt(i);
    // Null entries, annotations without a page and pages without a page view in this view are
    // passed over. The caller's array is returned as it came.
    IPDE_PEPage* pPage = pAnnot ? pAnnot->GetPage() : nullptr;
    if (IPDE_PageView* pPageView = pPage ? pPage->GetPageView(this) : nullptr)
      pPageView->UpdateAnnot(pAnnot, nFlag);
  }
  return annots;
}

int CPE_DocViewImpl::CountPageViews() {
  // GetPageView takes this count as its upper bound. With three page views registered in a
  // ten-page document, kind 1 answers 3 and turns index 3 away, while another kind answers 10 and
  // lets indexes 0 to 9 through. Without a document the registered list decides.
  if (!m_pDocument || m_pDocument->GetDocumentKind() == 1)
    return static_cast<int>(m_PageViews.size());
  return m_pDocument->GetPageCount();
}

IPDE_PageView* CPE_DocViewImpl::GetPageView(int nPage) {
  IPE_ViewWindow* pWindow = Window();
  if (!pWindow || nPage < 0 || nPage >= CountPageViews())
    return nullptr;
  return pWindow->GetPageViewOf(nPage);
}

IPDE_PageView* CPE_DocViewImpl::GetPageViewAtPoint(int x, int y) { return HitTestPageView(x, y, 1); }

IPDE_PageView* CPE_DocViewImpl::HitTestPageView(int x, int y, int nFlag) {
  IPE_ViewWindow* pWindow = Window();
  return pWindow ? pWindow->HitTestPageView(x, y, nFlag) : nullptr;
}

int CPE_DocViewImpl::GetRotation() {
  IPE_ViewWindow* pWindow = Window();
  return pWindow ? pWindow->GetViewRotation() : 0;
}

IPDE_PageView* CPE_DocViewImpl::GetCurrentPageView() {
  IPE_ViewWindow* pWindow = Window();
  // The window's own index is used directly, without the range test GetPageView makes.
  return pWindow ? pWindow->GetPageViewOf(pWindow->GetCurrentPageIndex()) : nullptr;
}

void CPE_DocViewImpl::InvalidateAnnotsOfType(const char* subtype) {
  for (IPDE_PageView* pPageView : m_PageViews) {
    if (!pPageView->IsVisible())
      continue;
    if (auto* pImpl = dynamic_cast<CPE_PageViewImpl*>(pPageView))
      pImpl->InvalidateAnnotsOfType(subtype);
  }
}

int CPE_DocViewImpl::CountVisiblePageViews() {
  return static_cast<int>(std::count_if(m_PageViews.begin(), m_PageViews.end(),
                                        [](IPDE_PageView* p) { return p->IsVisible() != 0; }));
}

IPDE_PageView* CPE_DocViewImpl::GetVisiblePageView(int n) {
  // In page order, as the window shows them.
  std::vector<IPDE_PageView*> visible;
  for (IPDE_PageView* pPageView : m_PageViews) {
    if (pPageView->IsVisible())
      visible.push_back(pPageView);
  }
  // From the last page when the viewer shows the pages in reverse order.
  IPE_ViewWindow* pWindow = Window();
  const bool bReverse = pWindow && pWindow->GetViewReverseView();
  // The list is in order of registration, so it has to be sorted before n can mean a position on
  // screen. With pages 4, 5 and 6 visible, n = 0 gives page 4, or page 6 in reverse view. The
  // comparison follows GetPage, so a visible page view must have a page.
  std::sort(visible.begin(), visible.end(), [bReverse](IPDE_PageView* a, IPDE_PageView* b) {
    const int ia = a->GetPage()->GetPageIndex();
    const int ib = b->GetPage()->GetPageIndex();
    return bReverse ? ia > ib : ia < ib;
  });
  if (n < 0 || n >= static_cast<int>(visible.size()))
    return nullptr;
  return visible[static_cast<size_t>(n)];
}

int CPE_DocViewImpl::GotoPagePoint(int nPage, float x, float y) {
  IPE_ViewWindow* pWindow = Window();
  if (!pWindow)
    return 0;
  // An index outside the document shows the first page.
  if (nPage < 0 || nPage >= pWindow->GetViewPageCount())
    nPage = 0;
  // The point is passed on unchanged even when page 0 has replaced an index out of range. GotoPage
  // differs here: it refuses such an index and stays where it is.
  pWindow->GoToPagePoint(nPage, x, y);
  return 1;
}

CPDF_Array* CPE_DocViewImpl::BuildDest(CPDF_Document* pDoc, int nPage, int nFitType,
                                       const CFX_ArrayTemplate<float>* pParams) {
  auto* pDest = new CPDF_Array;
  CPDF_Dictionary* pPageDict = pDoc && nPage >= 0 && nPage < pDoc->GetPageCount() ? pDoc->GetPage(nPage) : nullptr;
  pDest->AddReference(pDoc, pPageDict ? pPageDict->GetObjNum() : 0);
  // Indexed by the fit type. Type 2 without parameters builds a page reference followed by Fit;
  // type 1 with three numbers builds the reference, XYZ and the numbers in the order given. The
  // null entries leave the name out.
  static const char* const kFitNames[] = {nullptr, "XYZ", "Fit", "FitH", "FitV", "FitR", nullptr, "FitBH"};
  if (nFitType >= 1 && nFitType <= 7 && kFitNames[nFitType])
    pDest->AddName(kFitNames[nFitType]);
  // The pointer is tested in the loop condition, so null parameters add nothing.
  for (int i = 0; pParams && i < pParams->GetSize(); ++i)
    pDest->AddNumber(pParams->GetAt(i));
  return pDest;
}

int CPE_DocViewImpl::GotoDest(int nPage, int nFitType, const CFX_ArrayTemplate<float>* pParams) {
  CPDF_Document* pDoc = m_pDocument ? m_pDocument->GetPDFDocument() : nullptr;
  CPDF_Array* pDest = BuildDest(pDoc, nPage, nFitType, pParams);
  if (IPE_ViewWindow* pWindow = Window())
    pWindow->GotoDestination(pDest);
  // The array belongs to this function and is released whether or not a window was there to use
  // it.
  pDest->Release();
  return 1;
}

int CPE_DocViewImpl::ScrollToAnnot(CReader_Annot* pAnnot) {
  IPDE_PEPage* pPage = pAnnot ? pAnnot->GetPage() : nullptr;
  if (!pPage)
    return 0;
  const int nPage = pPage->GetPageIndex();
  CPE_AppImpl* pApp = GetHostApp();
  CReader_AnnotHandlerMgr* pMgr = pApp ? pApp->GetAnnotHandlerMgr() : nullptr;
  IPDE_PageView* pPageView = GetPageView(nPage);
  CFX_FloatRect box;
  if (pMgr && pPageView) {
    // The handler manager gives the annotation's box in device pixels for this page view, so it is
    // converted back to page space, which is what the scroll call expects.
    FX_RECT device;
    pMgr->GetViewBBox(device, pPageView, pAnnot);
    pPageView->DeviceRectToPage(device.left, device.top, device.right, device.bottom, box);
  }
  // Without a handler manager or page view the box keeps its default value, and the window is
  // still asked to scroll to the page.
  ScrollToPagePoint(nPage, box.left, box.top);
  return 1;
}

void CPE_DocViewImpl::GotoPageDict(CPDF_Dictionary* pPageDict) {
  CPDF_Document* pDoc = m_pDocument ? m_pDocument->GetPDFDocument() : nullptr;
  if (!pDoc || !pPageDict || !Window())
    return;
  const int nPage = pDoc->GetPageIndex(pPageDict);
  // A negative index means the dictionary is not a page of this document; the view then stays
  // where it is.
  if (nPage >= 0)
    GotoPage(nPage);
}

IReader_DispViewer* CPE_DocViewImpl::CreateDispViewer(IReader_DispViewerHandler* pHandler) {
  return NewRenderViewer(this, pHandler);
}

int CPE_DocViewImpl::ExecuteAction(const CPDF_Action& action) {
  CPE_AppImpl* pApp = GetHostApp();
  CReader_ActionHandler* pHandler = pApp ? pApp->GetActionHandler() : nullptr;
  return pHandler ? pHandler->DoActionWithTrigger(0, action, 3, m_pDocument) : 0;
}

int CPE_DocViewImpl::OnPagesChanged(void* pObject, int nChangeType) {
  auto* pDoc = dynamic_cast<CPE_DocumentImpl*>(m_pDocument);
  if (!pDoc)
    return 0;
  const int nKind = pDoc->GetDocumentKind();
  if (nKind != 1)
    return nKind;
  // The untyped object is read as a PDE_PageRange, so for kind 1 the caller must pass a range or
  // null; null answers 0.
  const auto* pRange = static_cast<const PDE_PageRange*>(pObject);
  if (!GetViewerWindow() || !pRange)
    return 0;
  // The document's own page operations update its page objects and every
  // view's page viewer; a change made elsewhere goes the same way.
  if (nChangeType == 3)
    return pDoc->OnPagesDeleted(pRange->nFirst, pRange->nCount);
  if (nChangeType == 1)
    return pDoc->OnPagesInserted(pRange->nFirst, 1, 0, 0);
  return nChangeType;
}

int CPE_DocViewImpl::GotoPage(int nPage) {
  IPE_ViewWindow* pWindow = Window();
  // A page outside the document is not shown, and the answer says so (the
  // navigation actions tell a move from none by it).
  if (!pWindow || nPage < 0 || nPage >= pWindow->GetViewPageCount())
    return 0;
  pWindow->GotoPage(nPage);
  return 1;
}

PDE_Point& CPE_DocViewImpl::ScrollBy(PDE_Point& scrolled, int dx, int dy) {
  // Cleared first, so that without a window the caller reads no movement instead of what the point
  // held before.
  scrolled = PDE_Point();
  if (IPE_ViewWindow* pWindow = Window()) {
    int sx = 0;
    int sy = 0;
    pWindow->ScrollViewBy(dx, dy, sx, sy);
    scrolled.x = sx;
    scrolled.y = sy;
  }
  return scrolled;
}

void CPE_DocViewImpl::ScrollToPagePoint(int nPage, float x, float y) {
  if (IPE_ViewWindow* pWindow = Window())
    pWindow->ScrollToPagePoint(nPage, x, y);
}

void CPE_DocViewImpl::SetDisplayMode(int nMode) {
  // Single page, continuous, facing, continuous facing; nothing else.
  if (nMode < 0 || nMode > 3)
    return;
  if (IPE_ViewWindow* pWindow = Window())
    pWindow->SetPageLayoutMode(nMode);
}

int CPE_DocViewImpl::GetDisplayMode() {
  IPE_ViewWindow* pWindow = Window();
  return pWindow ? pWindow->GetViewLayoutMode() : 0;
}

void CPE_DocViewImpl::SetZoom(int nZoomMode, float zoom, int x, int y) {
  if (IPE_ViewWindow* pWindow = Window())
    pWindow->SetViewZoomAt(nZoomMode, zoom, x, y);
}

int CPE_DocViewImpl::GetZoomMode() {
  IPE_ViewWindow* pWindow = Window();
  return pWindow ? pWindow->GetViewZoomMode() : 0;
}

float CPE_DocViewImpl::GetZoomScale() {
  IPE_ViewWindow* pWindow = Window();
  // 0 here means there is no window; a caller that divides by the scale has to test for it.
  return pWindow ? static_cast<float>(pWindow->GetViewZoom()) : 0.0f;
}

void CPE_DocViewImpl::GoPreviousView() {
  if (IPE_ViewWindow* pWindow = Window())
    pWindow->GoPreviousView();
}

void CPE_DocViewImpl::GoNextView() {
  if (IPE_ViewWindow* pWindow = Window())
    pWindow->GoNextView();
}

int CPE_DocViewImpl::ProcessShortcutKey(UINT nVirtKey) {
  IPE_ViewWindow* pWindow = Window();
  return pWindow ? pWindow->ProcessShortcutKey(nVirtKey) : 0;
}

int CPE_DocViewImpl::ScrollByDrag(int x0, int y0, int x1, int y1) {
  IPE_ViewWindow* pWindow = Window();
  return pWindow ? pWindow->ScrollViewByDrag(x0, y0, x1, y1) : 0;
}

// After a zoom the viewer is laid out at once, so that point conversions
// that follow see the new zoom.
static void LayOutNow(IPE_ViewWindow* pWindow) {
  auto* pPageView = dynamic_cast<CPE_PageViewImpl*>(pWindow->GetPageViewOf(pWindow->GetCurrentPageIndex()));
  if (IPE_ViewPageSite* pSite = pPageView ? pPageView->GetSite() : nullptr) {
    FX_RECT rect;
    // The rectangle is not used. Asking for it is what brings the layout up to date; without this
    // call a DeviceToPagePoint or PageToDevicePoint right after a zoom could still work with the
    // old positions.
    pSite->GetPageRect(rect, 1);
  }
}

void CPE_DocViewImpl::ZoomInStep() {
  if (IPE_ViewWindow* pWindow = Window()) {
    pWindow->ZoomViewStep(1);
    LayOutNow(pWindow);
  }
}

void CPE_DocViewImpl::ZoomOutStep() {
  if (IPE_ViewWindow* pWindow = Window()) {
    pWindow->ZoomViewStep(0);
    LayOutNow(pWindow);
  }
}

// Unlike SetZoom, which takes a point and leaves the layout for later, this forces the layout
// before it returns. ZoomToRect relies on that when it scrolls straight afterwards.
void CPE_DocViewImpl::SetZoomFactor(int nZoomMode, double zoom) {
  if (IPE_ViewWindow* pWindow = Window()) {
    pWindow->SetViewZoom(nZoomMode, zoom);
    LayOutNow(pWindow);
  }
}

int CPE_DocViewImpl::DeviceToPagePoint(int nPage, float& x, float& y, int deviceX, int deviceY) {
  IPE_ViewWindow* pWindow = Window();
  // Taken from the window directly, so the bound of CountPageViews does not apply. When 0 is
  // returned, x and y are left untouched; PageToDevicePoint treats its point the same way.
  IPDE_PageView* pPageView = pWindow ? pWindow->GetPageViewOf(nPage) : nullptr;
  if (!pPageView)
    return 0;
  pPageView->DevicePointToPage(deviceX, deviceY, x, y);
  return 1;
}

int CPE_DocViewImpl::PageToDevicePoint(int nPage, float x, float y, PDE_Point& point) {
  IPE_ViewWindow* pWindow = Window();
  IPDE_PageView* pPageView = pWindow ? pWindow->GetPageViewOf(nPage) : nullptr;
  if (!pPageView)
    return 0;
  int dx = 0;
  int dy = 0;
  pPageView->PagePointToDevice(x, y, dx, dy);
  point.x = dx;
  point.y = dy;
  return 1;
}

void CPE_DocViewImpl::GetClientSize(int& width, int& height) {
  // Zeroed first, so a missing window or a failed query reads as 0 by 0, which ZoomToRect tests
  // for.
  width = height = 0;
  HWND hViewer = GetViewerWindow();
  RECT rect;
  if (hViewer && platform::GetClientRect(hViewer, &rect)) {
    width = rect.right - rect.left;
    height = rect.bottom - rect.top;
  }
}

namespace {

// Left and top edges belong to the rectangle, right and bottom edges do not: with left 0 and right
// 100, x = 0 is inside and x = 100 is outside. Two pages sharing an edge therefore never both
// claim a point.
bool Contains(const FX_RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Rectangles that only share an edge do not intersect.
bool Intersects(const FX_RECT& a, const FX_RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

IPDE_PageView* CPE_DocViewImpl::GetPageViewAtRect(const FX_RECT& rectIn, IPDE_PageView* pStart) {
  if (!pStart)
    return nullptr;
  // A copy is put in order, because a rectangle dragged leftwards or upwards arrives with its
  // sides exchanged and would fail the tests below.
  FX_RECT rect = rectIn;
  if (rect.left > rect.right)
    std::swap(rect.left, rect.right);
  if (rect.top > rect.bottom)
    std::swap(rect.top, rect.bottom);
  // An empty rectangle is tested as a point: one lying exactly on a page's top-left corner is
  // contained in the page, but the strict comparisons of Intersects would miss it.
  const bool bPoint = rect.left == rect.right && rect.top == rect.bottom;
  auto hits = [&](IPDE_PageView* pView) {
    FX_RECT area;
    pView->GetPageDeviceRect(area);
    return bPoint ? Contains(area, rect.left, rect.top) : Intersects(area, rect);
  };
  // The start page wins whenever it is touched, even if a page with a lower index is touched too.
  // After it, the lowest index wins.
  if (hits(pStart))
    return pStart;
  IPE_ViewWindow* pWindow = Window();
  // Without a window both loops are empty, and the answer is null unless the start page was hit.
  const int count = pWindow ? pWindow->GetViewPageCount() : 0;
  for (int i = 0; i < count; ++i) {
    IPDE_PageView* pView = GetPageView(i);
    if (pView && hits(pView))
      return pView;
  }
  // Nothing touches it: the page whose centre is nearest; the later one on a tie.
  const int64_t cx = (rect.left + rect.right) / 2;
  const int64_t cy = (rect.top + rect.bottom) / 2;
  IPDE_PageView* pBest = nullptr;
  int64_t best = 0;
  for (int i = 0; i < count; ++i) {
    IPDE_PageView* pView = GetPageView(i);
    if (!pView)
      continue;
    FX_RECT area;
    pView->GetPageDeviceRect(area);
    const int64_t dx = cx - (area.left + area.right) / 2;
    const int64_t dy = cy - (area.top + area.bottom) / 2;
    // Squared distances are enough for comparing and need no root. They are 64-bit because a gap
    // of 50,000 pixels squares to 2,500,000,000, more than a 32-bit int holds.
    const int64_t distance = dx * dx + dy * dy;
    // The null test lets the first page view in while best is still 0. For a point at (100, 400)
    // and page centres at (100, 200) and (100, 600), both distances are 40,000 and the second page
    // is taken.
    if (!pBest || distance <= best) {
      pBest = pView;
      best = distance;
    }
  }
  return pBest;
}

int CPE_DocViewImpl::ZoomToRect(int nPage, float left, float right, float bottom, float top) {
  IPE_ViewWindow* pWindow = Window();
  IPDE_PageView* pView = GetPageView(nPage);
  if (!pWindow || !pView)
    return 0;
  FX_RECT device;
  pView->PageRectToDevice(left, right, bottom, top, device);
  int cw = 0;
  int ch = 0;
  GetClientSize(cw, ch);
  // Besides turning away empty rectangles, this keeps the divisions below from dividing by zero.
  if (device.Width() <= 0 || device.Height() <= 0 || cw <= 0 || ch <= 0)
    return 0;
  // The smaller ratio is taken so that the whole rectangle fits. A 200 by 300 pixel rectangle in
  // an 800 by 600 client area gives 4 across and 2 down, so 2 is used, and a zoom of 1.5 becomes
  // 3.0.
  const double ratio = std::min(static_cast<double>(ch) / device.Height(), static_cast<double>(cw) / device.Width());
  const double zoom = pWindow->GetViewZoom() * ratio;
  // A zoom beyond the limit is refused, not cut down to it, and the view has not been changed at
  // this point.
  if (zoom > 64.0)
    return 0;
  SetZoomFactor(1, zoom);
  // The centre is given in page space, so it still holds after the zoom has changed. Page y grows
  // upwards: with top 700 and bottom 500 the middle is 700 - 100 = 600.
  pWindow->ScrollToPagePoint(nPage, left + (right - left) * 0.5f, top - (top - bottom) * 0.5f);
  return 1;
}

void* CPE_DocViewImpl::RenderSnapshot() {
  auto* pDoc = dynamic_cast<CPE_DocumentImpl*>(m_pDocument);
  if (!pDoc)
    return nullptr;
  CFX_FloatRect region;
  int nPage = 0;
  // In page space top lies above bottom, so an empty or reversed region is turned away here.
  if (!pDoc->GetSnapshotRegion(region, nPage) || region.right <= region.left || region.top <= region.bottom)
    return nullptr;
  IPDE_PageView* pView = GetPageView(nPage);
  IPDE_PEPage* pPage = pView ? pView->GetPage() : nullptr;
  CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr;
  if (!pPDFPage)
    return nullptr;

  int dpi = platform::GetDpiProvider()->GetLogicalDpi();
  bool bFixed = false;
  CPE_AppImpl* pApp = GetHostApp();
  if (IReader_RegistryManager* pStore = pApp ? pApp->GetRegistryManager() : nullptr) {
    CFX_WideString use;
    CFX_WideString fixed;
    pStore->GetString(use, u"SnapShot", u"UseFixedSnapShotDpi", u"");
    pStore->GetString(fixed, u"SnapShot", u"FixedSnapShotDpi", u"");
    // Empty or non-numeric text converts to 0, which the range test below rejects.
    const int nFixed = std::atoi(fixed.UTF8Encode().c_str());
    // A stored resolution no screen or printer has falls back to the screen's.
    if (std::atoi(use.UTF8Encode().c_str()) != 0 && nFixed >= 1 && nFixed <= 2400) {
      dpi = nFixed;
      bFixed = true;
    }
  }
  const int r = GetRotation();
  float pw = pPDFPage->GetPageWidth();
  float ph = pPDFPage->GetPageHeight();
  // Rotation counts quarter turns; after one or three of them the page's width and height change
  // places.
  if (r == 1 || r == 3)
    std::swap(pw, ph);
  // Page sizes are in points, 72 to the inch: 612 by 792 points at 96 dpi become 816 by 1056
  // pixels.
  const int width = static_cast<int>(pw * dpi / 72.0f);
  const int height = static_cast<int>(ph * dpi / 72.0f);
  // With a fixed resolution the snapshot does not depend on the zoom; otherwise it is scaled as
  // the view shows the page.
  const double s = bFixed ? 1.0 : pView->GetZoomScale();
  if (width <= 0 || height <= 0 || s <= 0)
    return nullptr;
  CFX_Matrix matrix;
  pPDFPage->GetDisplayMatrix(matrix, 0, 0, width, height, r);
  CFX_FloatRect box = region;
  matrix.TransformRect(box);
  // Edges are rounded to whole pixels after scaling: at scale 2 a left edge of 10.3 gives 20.6 and
  // then 21.
  const int L = static_cast<int>(s * box.left + 0.5);
  const int R = static_cast<int>(s * box.right + 0.5);
  // The display matrix turns y downwards, so after the transform the smaller y, which is the upper
  // edge of the image, is in box.bottom.
  const int T = static_cast<int>(s * box.bottom + 0.5);
  const int B = static_cast<int>(s * box.top + 0.5);
  auto pBitmap = std::make_unique<CFX_DIBitmap>();
  // Beyond the engine's size limits there is no snapshot, not a failed allocation.
  if (R - L <= 0 || B - T <= 0 || !pBitmap->Create(R - L, B - T, FXDIB_Rgb32))
    return nullptr;
  // Page content paints no paper of its own, so the bitmap starts out opaque white.
  pBitmap->Clear(0xFFFFFFFF);
  CFX_Matrix render;
  // The whole page is mapped at its scaled size but shifted by the region's corner. With L = 120
  // and T = 80, page pixel (120, 80) lands on bitmap pixel (0, 0), and what lies outside the
  // region falls outside the bitmap.
  pPDFPage->GetDisplayMatrix(render, -L, -T, static_cast<int>(width * s), static_cast<int>(height * s), r);
  CFX_FxgeDevice device;
  if (!device.Attach(pBitmap.get()))
    return nullptr;
  // Page content is drawn first and the annotations afterwards with the same matrix, so they lie
  // on top and in register with it.
  CPDF_RenderContext context(pPDFPage);
  context.AppendObjectList(pPDFPage, &render);
  context.Render(&device);
  // The annotations' plain appearances, without any view's decorations.
  if (CReader_AnnotHandlerMgr* pMgr = pApp ? pApp->GetAnnotHandlerMgr() : nullptr) {
    for (int i = 0; i < pPage->CountAnnots(); ++i)
      pMgr->DrawAnnot(nullptr, nullptr, pPage->GetAnnot(i), &device, &render, 0, 0);
  }
  // Ownership passes to the caller, who must cast the pointer back to CFX_DIBitmap before deleting
  // it. On the early returns above the unique_ptr frees the bitmap.
  return pBitmap.release();
}

void CPE_DocViewImpl::ShowCaret(int nPage, float left, float right, float bottom, float top) {
  m_Caret.nPage = nPage;
  m_Caret.left = left;
  m_Caret.right = right;
  m_Caret.bottom = bottom;
  m_Caret.top = top;
  // The record is filled in before the page view is looked up, so GetCaret reports the caret as
  // shown even when the page has no window yet.
  m_Caret.bShown = 1;
  IPDE_PageView* pView = GetPageView(nPage);
  HWND hWnd = pView ? pView->GetWindowHandle() : nullptr;
  if (!hWnd)
    return;
  FX_RECT device;
  // The record keeps page coordinates; this device rectangle holds only for the present zoom and
  // scroll position.
  pView->PageRectToDevice(left, right, bottom, top, device);
  RECT caret;
  caret.left = device.left;
  caret.top = device.top;
  caret.right = device.right;
  caret.bottom = device.bottom;
  platform::SetWindowCaret(hWnd, &caret);
}

void CPE_DocViewImpl::HideCaret() {
  // All page views of a view share the viewer window.
  IPDE_PageView* pView = GetPageView(0);
  if (HWND hWnd = pView ? pView->GetWindowHandle() : nullptr)
    platform::SetWindowCaret(hWnd, nullptr);
  // Cleared even when no window was found. The page and rectangle stay in the record; ResetCaret
  // is what wipes them.
  m_Caret.bShown = 0;
}
