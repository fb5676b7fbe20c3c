#include "app/core/CPE_DocViewImpl.h"

#include <algorithm>

#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "app/core/CPE_PageViewImpl.h"
#include "app/core/IPE_ViewPageSite.h"
#include "app/core/IPE_ViewWindow.h"
#include "platform/ui/window_functions.h"

CPE_DocViewImpl::CPE_DocViewImpl(HWND hViewWnd) : m_hViewWnd(hViewWnd) {}

CPE_DocViewImpl::~CPE_DocViewImpl() = default;

IPE_ViewWindow* CPE_DocViewImpl::Window() const { return m_hViewWnd ? FindViewWindow(m_hViewWnd) : nullptr; }

void CPE_DocViewImpl::AddPageView(IPDE_PageView* pPageView) {
  if (pPageView && std::find(m_PageViews.begin(), m_PageViews.end(), pPageView) == m_PageViews.end())
    m_PageViews.push_back(pPageView);
}

void CPE_DocViewImpl::RemovePageView(IPDE_PageView* pPageView) {
  auto it = std::find(m_PageViews.begin(), m_PageViews.end(), pPageView);
  if (it != m_PageViews.end())
    m_PageViews.erase(it);
}

HWND CPE_DocViewImpl::GetViewerWindow() {
  IPE_ViewWindow* pWindow = Window();
  return pWindow ? pWindow->GetViewerWindowHandle() : nullptr;
}

int CPE_DocViewImpl::IsPageViewOf(IPDE_PageView* pPageView) {
  return pPageView && std::find(m_PageViews.begin(), m_PageViews.end(), pPageView) != m_PageViews.end() ? 1 : 0;
}

IPDE_PageView* CPE_DocViewImpl::GetPageViewIfShown(int nPage) {
  for (IPDE_PageView* pPageView : m_PageViews) {
    IPDE_PEPage* pPage = pPageView->GetPage();
    if (pPage && pPage->GetPageIndex() == nPage && pPageView->IsVisible())
      return pPageView;
  }
  return nullptr;
}

IPDE_PageView* CPE_DocViewImpl::GetPageView(int nPage) {
  IPE_ViewWindow* pWindow = Window();
  return pWindow ? pWindow->GetPageViewOf(nPage) : nullptr;
}

IPDE_PageView* CPE_DocViewImpl::GetPageViewAtPoint(int x, int y) {
  IPE_ViewWindow* pWindow = Window();
  return pWindow ? pWindow->GetPageViewAtPoint(x, y) : nullptr;
}

int CPE_DocViewImpl::GetRotation() {
  IPE_ViewWindow* pWindow = Window();
  return pWindow ? pWindow->GetViewRotation() : 0;
}

IPDE_PageView* CPE_DocViewImpl::GetCurrentPageView() {
  IPE_ViewWindow* pWindow = Window();
  return pWindow ? pWindow->GetPageViewOf(pWindow->GetCurrentPageIndex()) : nullptr;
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
  std::sort(visible.begin(), visible.end(), [](IPDE_PageView* a, IPDE_PageView* b) {
    return a->GetPage()->GetPageIndex() < b->GetPage()->GetPageIndex();
  });
  if (n < 0 || n >= static_cast<int>(visible.size()))
    return nullptr;
  return visible[static_cast<size_t>(n)];
}

int CPE_DocViewImpl::GotoPagePoint(int nPage, float x, float y) {
  IPE_ViewWindow* pWindow = Window();
  if (!pWindow || nPage < 0 || nPage >= pWindow->GetViewPageCount())
    return 0;
  pWindow->ScrollToPagePoint(nPage, x, y);
  return 1;
}

int CPE_DocViewImpl::GotoPage(int nPage) {
  IPE_ViewWindow* pWindow = Window();
  if (!pWindow || nPage < 0 || nPage >= pWindow->GetViewPageCount())
    return 0;
  pWindow->GotoPage(nPage);
  return 1;
}

PDE_Point& CPE_DocViewImpl::ScrollBy(PDE_Point& scrolled, int dx, int dy) {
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
  if (IPE_ViewWindow* pWindow = Window())
    pWindow->SetPageLayoutMode(nMode);
}

int CPE_DocViewImpl::GetDisplayMode() {
  IPE_ViewWindow* pWindow = Window();
  return pWindow ? pWindow->GetViewLayoutMode() : 0;
}

void CPE_DocViewImpl::SetZoom(int nZoomMode, float zoom, int x, int y) {
  (void)x;
  (void)y;
  if (IPE_ViewWindow* pWindow = Window())
    pWindow->SetViewZoom(nZoomMode, zoom);
}

int CPE_DocViewImpl::GetZoomMode() {
  IPE_ViewWindow* pWindow = Window();
  return pWindow ? pWindow->GetViewZoomMode() : 0;
}

float CPE_DocViewImpl::GetZoomScale() {
  IPE_ViewWindow* pWindow = Window();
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

void CPE_DocViewImpl::SetZoomFactor(int nZoomMode, double zoom) {
  if (IPE_ViewWindow* pWindow = Window()) {
    pWindow->SetViewZoom(nZoomMode, zoom);
    LayOutNow(pWindow);
  }
}

int CPE_DocViewImpl::DeviceToPagePoint(int nPage, float& x, float& y, int deviceX, int deviceY) {
  IPE_ViewWindow* pWindow = Window();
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
  width = height = 0;
  HWND hViewer = GetViewerWindow();
  RECT rect;
  if (hViewer && platform::GetClientRect(hViewer, &rect)) {
    width = rect.right - rect.left;
    height = rect.bottom - rect.top;
  }
}
