#pragma once

// The placement strategy of a page viewer: where every page lies in the
// layout plane, what the viewport shows, what each zoom mode means, which
// page is current, how destinations and page points are reached, and the
// back/forward view history. The document layout and the thumbnail grid
// implement it; the viewer forwards most of its navigation here.

#include "api/PDE_ViewState.h"
#include "engine/graphics/CFX_FloatRect.h"

class CPDF_Array;

class IPDE_ViewerPageLayout {
 public:
  virtual ~IPDE_ViewerPageLayout() = default;
  // The page rectangle in viewport pixels.
  virtual FX_RECT GetVisiblePageRect(int nPage) { (void)nPage; return FX_RECT(); }
  // The page's cell in viewport pixels.
  virtual FX_RECT GetPageRect(int nPage) { (void)nPage; return FX_RECT(); }
  virtual int GetContentWidth() { return 0; }
  virtual int GetContentHeight() { return 0; }
  virtual int GetScrollX() { return 0; }
  virtual int GetScrollY() { return 0; }
  // Whether the page may be the current page.
  virtual int IsPageVisible(int nPage) { (void)nPage; return 0; }
  virtual void SetZoom(int nZoomMode, double zoom, int nFitHeight, int nFitWidth, int bComputeVisible) {
    (void)nZoomMode; (void)zoom; (void)nFitHeight; (void)nFitWidth; (void)bComputeVisible;
  }
  virtual void SetZoomMode(int nZoomMode) { (void)nZoomMode; }
  virtual void SetPageLayoutMode(int nMode, int nFacingCount) { (void)nMode; (void)nFacingCount; }
  // The point in PDF page space at the view's top-left corner.
  virtual void ScrollToPagePoint(int nPage, float x, float y) { (void)nPage; (void)x; (void)y; }
  virtual void GoToDestination(CPDF_Array* pDest) { (void)pDest; }
  virtual void GoToPageEx(int nPage, int bAdjust) { (void)nPage; (void)bAdjust; }
  virtual void SetRotation(int nRotation) { (void)nRotation; }
  virtual void SetScrollX(int x) { (void)x; }
  virtual void SetScrollY(int y, int bPageFlip, int bStayInRow) { (void)y; (void)bPageFlip; (void)bStayInRow; }
  virtual void ScrollBy(int dx, int dy, int bStayInRow) { (void)dx; (void)dy; (void)bStayInRow; }
  virtual void SetReverseView(int bReverse) { (void)bReverse; }
  virtual void OnViewportSizeChanged(int width, int height) { (void)width; (void)height; }
  virtual void SetFirstVisiblePage(int nPage) { (void)nPage; }
  virtual void SetCurrentPage(int nPage) { (void)nPage; }
  virtual void AdjustFitVisible(int nPage) { (void)nPage; }
  // The page at a vertical layout position (single page and facing modes).
  virtual int GetPageAtY(int y) { (void)y; return 0; }
  virtual double GetFitZoom(int nZoomMode) { (void)nZoomMode; return 0.0; }
  virtual void ClearViewHistory() {}
  virtual void PushViewState() {}
  virtual void GoBack() {}
  virtual void GoForward() {}
  virtual int CanGoBack() { return 0; }
  virtual int CanGoForward() { return 0; }
  virtual int IsSameViewState(const PDE_ViewState* pA, const PDE_ViewState* pB) { (void)pA; (void)pB; return 0; }
  virtual PDE_ViewState* SaveViewState() { return nullptr; }
  virtual void FreeViewState(PDE_ViewState* pState) { delete pState; }
  // Null only lays out again.
  virtual void RestoreViewState(const PDE_ViewState* pState) { (void)pState; }
  virtual void OnPageCountChanged() {}
  virtual void SetDirty() {}
};
