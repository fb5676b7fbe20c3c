#pragma once

// The embedded multi-page viewer: reads a document's pages through an
// IPDE_ViewerContentProvider, places them with its page layout, renders the
// visible part progressively into one bitmap of the owner's client size and
// reports to an IPDE_ViewerEventHandler. The owner draws the bitmap, drives
// scrolling, zooming and navigation, and calls ContinueRender until it
// answers 0. Operations that change what is shown only mark the frame
// dirty; the owner then calls Render. Made by CreatePDViewer (app/core).

#include <atomic>
#include <utility>
#include <vector>

#include "api/PDE_ViewState.h"
#include "api/PDE_ViewerSettings.h"

class CFX_DIBitmap;
class CPDF_Array;
class CPDF_RenderOptions;
class IPDE_ToRenderPage;
class IPDE_ViewerEventHandler;

class IPDE_PDViewer {
 public:
  virtual ~IPDE_PDViewer() = default;
  virtual void Release() { delete this; }
  virtual void SetViewportSize(int width, int height) { (void)width; (void)height; }
  virtual void SetResolution(int dpiX, int dpiY) { (void)dpiX; (void)dpiY; }
  virtual void SetViewSettings(PDE_ViewerSettings settings) { (void)settings; }
  // Begins a frame when the view is dirty; without bProgressive renders it
  // whole. The view bitmap (owned by the viewer; null for an empty viewport).
  virtual CFX_DIBitmap* Render(int bProgressive) { (void)bProgressive; return nullptr; }
  // One rendering pass: 1 while pages remain, 0 when the frame is complete.
  virtual int ContinueRender() { return 0; }
  virtual int GetPageCount() { return 0; }
  virtual IPDE_ToRenderPage* GetPage(int nPage) { (void)nPage; return nullptr; }
  virtual int GetContentWidth() { return 0; }
  virtual int GetContentHeight() { return 0; }
  virtual int GetScrollX() { return 0; }
  virtual int GetScrollY() { return 0; }
  virtual void SetScrollX(int x) { (void)x; }
  virtual void SetScrollY(int y, int bPageFlip, int bStayInRow) { (void)y; (void)bPageFlip; (void)bStayInRow; }
  virtual void ScrollBy(int dx, int dy, int bStayInRow) { (void)dx; (void)dy; (void)bStayInRow; }
  virtual void ScrollToPagePoint(int nPage, float x, float y) { (void)nPage; (void)x; (void)y; }
  virtual void GoToDestination(CPDF_Array* pDest) { (void)pDest; }
  virtual void GoToPageEx(int nPage, int bAdjust) { (void)nPage; (void)bAdjust; }
  virtual void SetZoom(int nZoomMode, double zoom, int nFitHeight, int nFitWidth, int bComputeVisible) {
    (void)nZoomMode; (void)zoom; (void)nFitHeight; (void)nFitWidth; (void)bComputeVisible;
  }
  virtual int GetZoomMode() { return 0; }
  virtual void SetZoomMode(int nZoomMode) { (void)nZoomMode; }
  virtual double GetZoom() { return 0.0; }
  virtual void SetRotation(int nRotation) { (void)nRotation; }
  virtual int GetRotation() { return 0; }
  virtual void SetPageLayoutMode(int nMode, int nFacingCount) { (void)nMode; (void)nFacingCount; }
  virtual int GetPageLayoutMode() { return 0; }
  virtual int GetFacingCount() { return 0; }
  virtual void SetShowTransparencyGrid(int bShow) { (void)bShow; }
  virtual int GetShowTransparencyGrid() { return 0; }
  virtual void SetDrawAnnotations(int bDraw) { (void)bDraw; }
  // The current page chosen by the last frame.
  virtual int GetCurrentPage() { return 0; }
  virtual void AdjustFitVisible(int nPage) { (void)nPage; }
  virtual int GetPageAtY(int y) { (void)y; return 0; }
  virtual double GetFitZoom(int nZoomMode) { (void)nZoomMode; return 0.0; }
  // The owner may change colours and flags.
  virtual CPDF_RenderOptions* GetRenderOptions() { return nullptr; }
  virtual void SetUsePageColor(int bUse) { (void)bUse; }
  virtual void ClearViewHistory() {}
  virtual void PushViewState() {}
  virtual void GoBack() {}
  virtual void GoForward() {}
  virtual int CanGoBack() { return 0; }
  virtual int CanGoForward() { return 0; }
  // A new record; free it with FreeViewState.
  virtual PDE_ViewState* SaveViewState() { return nullptr; }
  virtual void FreeViewState(PDE_ViewState* pState) { delete pState; }
  virtual int IsSameViewState(const PDE_ViewState* pA, const PDE_ViewState* pB) { (void)pA; (void)pB; return 0; }
  virtual void RestoreViewState(const PDE_ViewState* pState) { (void)pState; }
  virtual void SetPageGap(int horizontal, int vertical) { (void)horizontal; (void)vertical; }
  virtual void SetMargins(int horizontal, int vertical) { (void)horizontal; (void)vertical; }
  virtual void SetFitMargin(int value) { (void)value; }
  virtual void SetCoverPage(int bCover) { (void)bCover; }
  virtual int GetCoverPage() { return 0; }
  virtual void SetReverseView(int bReverse) { (void)bReverse; }
  virtual int GetReverseView() { return 0; }
  // Not owned.
  virtual void SetEventHandler(IPDE_ViewerEventHandler* pHandler) { (void)pHandler; }
  virtual void Reserved55() {}
  // Marks the view for a new frame and forgets the saved frame.
  virtual void Invalidate() {}
  virtual void Reload(int bFull) { (void)bFull; }
  // The page's content box is measured again.
  virtual void InvalidatePage(int nPage) { (void)nPage; }
  virtual void RecalcPageSizes() {}
  // Nonzero ends a running RecalcPageSizes early.
  virtual void SetStopFlag(int bStop) { (void)bStop; }
  // Measures every page (width and height in points, user unit applied)
  // into sizes without touching what the viewer shows, reading the engine
  // document under its lock, so another thread may run it. Stops early when
  // *pStop becomes nonzero. 1 when every page was measured.
  virtual int MeasurePageSizes(std::vector<std::pair<float, float>>& sizes, const std::atomic<int>* pStop) {
    (void)sizes; (void)pStop; return 0;
  }
  // Gives the pages the measured sizes (one per page; a list of another
  // length is ignored) and lays them out again. UI thread only.
  virtual void InstallPageSizes(const std::vector<std::pair<float, float>>& sizes) { (void)sizes; }
};
