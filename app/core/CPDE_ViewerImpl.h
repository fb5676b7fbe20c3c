#pragma once

// The embedded page viewer (IPDE_PDViewer): page slots and their sizes, the
// settings record shared with the page layout, and progressive rendering of
// the visible part into one view bitmap. Scrolling reuses the last complete
// frame: only newly exposed bands of each page are drawn. Made by
// CreatePDViewer; single-threaded (the owner's UI thread).

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "api/IPDE_PDViewer.h"
#include "app/core/CPDE_PageBitmapCache.h"
#include "app/core/CPDE_ToRenderPageImpl.h"
#include "app/core/CPDE_ViewerPageLayout.h"
#include "app/core/CPDE_ViewerPause.h"
#include "engine/graphics/CFX_FloatRect.h"

class CFX_DIBitmap;
class CFX_FxgeDevice;
class CPDF_Document;
class CPDF_RenderOptions;
class IPDE_ViewerContentProvider;
class IPDE_ViewerEventHandler;
class IPDE_ViewerPageLayout;

class CPDE_ViewerImpl : public IPDE_PDViewer {
 public:
  // Milliseconds one page may draw in one pass.
  static constexpr uint32_t kPageBudgetMs = 100;
  // Render options of a new viewer: ClearType text, forced halftone, limited
  // image cache of 300,000,000 bytes.
  static constexpr DWORD kRenderFlags = 0x80000041;
  static constexpr DWORD kImageCacheLimit = 300000000;
  // The share of the render options' cache limit the pages drawn whole may
  // hold (1 / kPageCacheShare), and the largest page drawn whole, in
  // viewport areas. The limit is one budget: the thumbnails take as much
  // (CPDE_ThumbRenderPool), MuPDF's store of decoded images a good part of
  // the rest, and what is left the pages' recordings and the documents.
  static constexpr DWORD kPageCacheShare = 8;
  static constexpr int64_t kWholePageViews = 4;
  // Pages drawn ahead of the view, the way it goes, after a frame (one
  // behind it as well).
  static constexpr int kPagesAhead = 3;
  // Pages whose content is recorded ahead of the view, the way it goes, in
  // the order they come (the first kPagesAhead of them are drawn as well):
  // a recording holds the document, so recordings are made one after the
  // other, and a long one (a plot of many strokes) is best under way while
  // the view still shows the pages before it.
  static constexpr int kPagesRecordedAhead = 8;

  // Makes a viewer; layoutKind 0 document layout, 1 thumbnail grid, other:
  // no layout. With bUniformPageSize and at least nUniformThreshold pages
  // every page takes page 0's size.
  CPDE_ViewerImpl(IPDE_ViewerContentProvider* pProvider, int nLayoutKind, int bUniformPageSize,
                  int nUniformThreshold);
  ~CPDE_ViewerImpl() override;
  CPDE_ViewerImpl(const CPDE_ViewerImpl&) = delete;
  CPDE_ViewerImpl& operator=(const CPDE_ViewerImpl&) = delete;

  // IPDE_PDViewer
  void Release() override { delete this; }
  void SetViewportSize(int width, int height) override;
  void SetResolution(int dpiX, int dpiY) override;
  void SetViewSettings(PDE_ViewerSettings settings) override;
  CFX_DIBitmap* Render(int bProgressive) override;
  int ContinueRender() override;
  int GetPageCount() override { return m_nPageCount; }
  IPDE_ToRenderPage* GetPage(int nPage) override { return GetPageSlot(nPage); }
  int GetContentWidth() override;
  int GetContentHeight() override;
  int GetScrollX() override;
  int GetScrollY() override;
  void SetScrollX(int x) override;
  void SetScrollY(int y, int bPageFlip, int bStayInRow) override;
  void ScrollBy(int dx, int dy, int bStayInRow) override;
  void ScrollToPagePoint(int nPage, float x, float y) override;
  void GoToDestination(CPDF_Array* pDest) override;
  void GoToPageEx(int nPage, int bAdjust) override;
  void SetZoom(int nZoomMode, double zoom, int nFitHeight, int nFitWidth, int bComputeVisible) override;
  int GetZoomMode() override { return m_Settings.zoomMode; }
  void SetZoomMode(int nZoomMode) override;
  double GetZoom() override { return m_Settings.zoom; }
  void SetRotation(int nRotation) override;
  int GetRotation() override { return m_Settings.rotation; }
  void SetPageLayoutMode(int nMode, int nFacingCount) override;
  int GetPageLayoutMode() override { return m_Settings.layoutMode; }
  int GetFacingCount() override { return m_Settings.facingCount; }
  void SetShowTransparencyGrid(int bShow) override { m_Settings.showTransparencyGrid = bShow; }
  int GetShowTransparencyGrid() override { return m_Settings.showTransparencyGrid; }
  void SetDrawAnnotations(int bDraw) override { m_Settings.drawAnnotations = bDraw; }
  int GetCurrentPage() override { return m_nCurrentPage; }
  void AdjustFitVisible(int nPage) override;
  int GetPageAtY(int y) override;
  double GetFitZoom(int nZoomMode) override;
  CPDF_RenderOptions* GetRenderOptions() override { return m_pOptions.get(); }
  void SetUsePageColor(int bUse) override { m_Settings.usePageColor = bUse; }
  void ClearViewHistory() override;
  void PushViewState() override;
  void GoBack() override;
  void GoForward() override;
  int CanGoBack() override;
  int CanGoForward() override;
  PDE_ViewState* SaveViewState() override;
  void FreeViewState(PDE_ViewState* pState) override;
  int IsSameViewState(const PDE_ViewState* pA, const PDE_ViewState* pB) override;
  void RestoreViewState(const PDE_ViewState* pState) override;
  void SetPageGap(int horizontal, int vertical) override;
  void SetMargins(int horizontal, int vertical) override;
  void SetFitMargin(int value) override { m_Settings.fitGap = value; }
  void SetCoverPage(int bCover) override;
  int GetCoverPage() override { return m_Settings.coverPage; }
  void SetReverseView(int bReverse) override;
  int GetReverseView() override { return m_Settings.reverseView; }
  void SetEventHandler(IPDE_ViewerEventHandler* pHandler) override { m_pHandler = pHandler; }
  void Invalidate() override;
  void Reload(int bFull) override;
  void InvalidatePage(int nPage) override;
  void RecalcPageSizes() override;
  void SetStopFlag(int bStop) override { m_bStop = bStop; }
  int MeasurePageSizes(std::vector<std::pair<float, float>>& sizes, const std::atomic<int>* pStop) override;
  void InstallPageSizes(const std::vector<std::pair<float, float>>& sizes) override;

  // What the page layouts use of their viewer.
  PDE_ViewerSettings* GetSettings() { return &m_Settings; }
  IPDE_ViewerContentProvider* GetProvider() const { return m_pProvider; }
  IPDE_ViewerEventHandler* GetEventHandler() const { return m_pHandler; }
  IPDE_ViewerPageLayout* GetLayout() const { return m_pLayout.get(); }
  CPDF_Document* GetPDFDocument() const;
  int GetViewportWidth() const { return m_Viewport.Width(); }
  int GetViewportHeight() const { return m_Viewport.Height(); }
  int GetDpiX() const { return m_nDpiX; }
  int GetDpiY() const { return m_nDpiY; }
  // The slot of the index, made on first request; null out of range.
  CPDE_ToRenderPageImpl* GetPageSlot(int nPage);
  // The view moved by (dx, dy), the old minus the new layout origin.
  void NotifyScrolled(int dx, int dy);
  // The layout changed: the next frame draws everything.
  void NotifyRelayout();
  // Page rectangles and in-view flags from the layout (the planning's first
  // step), with the page-state notices.
  void RefreshPageStates();
  // The page's place in the view as of the last frame (worked out now for a
  // page that frame did not look at).
  FX_RECT FramePageRect(CPDE_ToRenderPageImpl* pSlot);
  // How many pages the frames looked at so far (their places and states):
  // a frame looks at the pages it can show and those around them only.
  uint64_t GetPagesVisited() const { return m_nPagesVisited; }
  // The page's content box (page pixels at zoom 1), measured once until
  // InvalidatePage; false when the page has none.
  bool GetContentBox(int nPage, FX_RECT* pBox, float* pLeft = nullptr, float* pTop = nullptr);
  // Whether a frame is being rendered (between its start and its end).
  bool IsRendering() const { return m_bFrameActive; }
  // Pages drawn whole and kept for later frames.
  const CPDE_PageBitmapCache& GetPageCache() const { return m_PageCache; }
  // The parts of the view bitmap that the frame being drawn fills whole
  // (the pages in view the engine draws): a background drawn before the
  // frame is needed only around them.
  const std::vector<FX_RECT>& GetDrawnPageAreas() const { return m_DrawnPageAreas; }

  // With this set, the work for the pages around the view that follows the
  // first complete frame (loading and recording them, drawing the neighbours
  // whole) waits for RunDeferredPrefetch, so that a window shows its first
  // frame before it: the window calls it once that frame is on screen.
  void SetFirstPrefetchDeferred(bool bDeferred) { m_bDeferFirstPrefetch = bDeferred; }
  // Whether the last complete frame may serve the next one (after a scroll).
  bool HasReusableFrame() const { return m_bSavedValid; }
  // The deferred work, if any, for the last frame when it is still the
  // current one; else the next frame's end does it.
  void RunDeferredPrefetch();

  // Seams for tests: the clock of the pauses, and a look at every tile a
  // page starts to draw (page index, viewport rectangle).
  void SetTickSource(CPDE_ViewerPause::TickSource source);
  void SetTileObserver(std::function<void(int, const FX_RECT&)> observer) { m_TileObserver = std::move(observer); }

 private:
  int ReadPageCount();
  void MeasurePage(CPDE_ToRenderPageImpl* pSlot);
  void BeginFrame();
  // Fills the view bitmap white but for the parts of the pages in view that
  // the frame draws in any case (each of their tiles is filled or copied whole).
  void ClearAroundPages();
  void PlanPages();
  void PlanTiles(CPDE_ToRenderPageImpl* pSlot);
  // One page's share of a rendering pass.
  void RenderPagePass(CPDE_ToRenderPageImpl* pSlot);
  bool StartTile(CPDE_ToRenderPageImpl* pSlot, CPDE_ToRenderPageImpl::Tile* pTile);
  // Page cache: whether the page is drawn whole for it (not when it is far
  // larger than the view), its key, the job drawing it, and a tile copied
  // from it.
  bool CachesWholePage(const CPDE_ToRenderPageImpl* pSlot) const;
  PageBitmapKey PageKeyFor(const CPDE_ToRenderPageImpl* pSlot, CPDF_Page* pPage) const;
  // bBackground: drawn on the engine's workers (the pages ahead, and those
  // of a progressive frame); otherwise here, whole, in Start.
  bool StartPageJob(CPDE_ToRenderPageImpl* pSlot, CPDF_Page* pPage, const PageBitmapKey& key, IFX_Pause* pPause,
                    bool bBackground);
  // Goes on with the page's job; TRUE once it is over and its page cached.
  bool ContinuePageJob(CPDE_ToRenderPageImpl* pSlot, IFX_Pause* pPause);
  void CopyTileFromPage(CPDE_ToRenderPageImpl* pSlot, CPDE_ToRenderPageImpl::Tile* pTile, const CFX_DIBitmap& page,
                        bool failed);
  // Draws the pages next to the view into the page cache after a frame
  // (also those in view, after a first frame that drew only what it showed
  // of them), and collects those drawn since.
  void PrefetchNeighbours(bool bInViewToo = false);
  // The pages from the one behind the view to the last one ahead of it.
  void PrefetchWindow(int* pFirst, int* pLast) const;
  // The pages recorded ahead of the view (RecordAhead), first to last in
  // page order; none (last < first) before a frame placed the view.
  void RecordWindow(int* pFirst, int* pLast) const;
  // Has the pages ahead recorded in the order they come, on one worker
  // (the job asked for before is stopped when the pages wanted changed).
  void RecordAhead();
  void StopRecordingAhead();
  void CollectPageJobs();
  // Whether a page is being drawn whole (after CollectPageJobs: still
  // drawing), and the wait for the pages being drawn but pOther's (all with
  // null).
  bool HasPageJobUnderWay() const;
  void FinishPageJobsBesides(CPDE_ToRenderPageImpl* pOther);
  void FillGrid(CFX_DIBitmap* pBitmap, int dx, int dy);
  void FillTileBackground(CPDE_ToRenderPageImpl* pSlot, CPDE_ToRenderPageImpl::Tile* pTile);
  void FinishFrame();
  void DropAllTiles();
  // Notes that the page got something from this viewer to give back once
  // it is out of view (tiles, a drawing, a recording).
  void MarkActive(CPDE_ToRenderPageImpl* pSlot);
  // Gives back the recordings of the pages that left the view (freeing a
  // recording takes a while: done while the frame waits for a page, else
  // when the next frame is planned).
  void DropPendingRecordings();
  void MeasureContentBox(CPDE_ToRenderPageImpl* pSlot);
  FX_ARGB PageColor() const;

  IPDE_ViewerContentProvider* m_pProvider;
  IPDE_ViewerEventHandler* m_pHandler = nullptr;
  PDE_ViewerSettings m_Settings;
  // The pages' places of the last frame (RefreshPageStates), kept to be
  // filled again without allocating.
  std::vector<FX_RECT> m_VisibleRects;
  std::unique_ptr<IPDE_ViewerPageLayout> m_pLayout;
  std::vector<std::unique_ptr<CPDE_ToRenderPageImpl>> m_Pages;
  int m_nPageCount = 0;
  FX_RECT m_Viewport;
  int m_nDpiX = 96;
  int m_nDpiY = 96;
  int m_nCurrentPage = 0;
  // 0 = page layouts, 1 = thumbnail grid (its pages come from the owner-drawer first).
  int m_nLayoutKind = 0;
  int m_bUniformPageSize = 0;
  int m_nUniformThreshold = 0;
  std::atomic<int> m_bStop{0};

  // Render state.
  std::unique_ptr<CFX_DIBitmap> m_pViewBitmap;
  std::unique_ptr<CFX_FxgeDevice> m_pViewDevice;
  // The last complete frame: while m_bSavedIsView it is the view bitmap
  // itself; a frame that reuses it swaps the two buffers. m_bSavedValid
  // says whether it may be reused; its offset follows the scrolls.
  std::unique_ptr<CFX_DIBitmap> m_pSavedFrame;
  bool m_bSavedValid = false;
  bool m_bSavedIsView = false;
  int m_nSavedX = 0;
  int m_nSavedY = 0;
  std::unique_ptr<CPDF_RenderOptions> m_pOptions;
  std::unique_ptr<CFX_DIBitmap> m_pGridTile;
  // A page bitmap filled with m_FilledSpareColor for the next page drawn
  // ahead after a frame asked for at once.
  std::shared_ptr<CFX_DIBitmap> m_pFilledSpare;
  FX_ARGB m_FilledSpareColor = 0;
  CPDE_PageBitmapCache m_PageCache;
  // Pages in view in the running frame (-1: none).
  int m_nFirstInView = -1;
  int m_nLastInView = -1;
  // Pages meeting the viewport, and those whose decorations do, in page
  // order (RefreshPageStates).
  std::vector<int> m_PagesInView;
  std::vector<int> m_PagesNearView;
  // The pages marked active (MarkActive), each once, in no order.
  std::vector<int> m_ActivePages;
  // Pages whose recordings are to be given back (DropPendingRecordings).
  std::vector<int> m_PendingDrops;
  // The next refresh tells the state of every page (the slots changed).
  bool m_bTellAllPageStates = true;
  // The frames' count (each slot notes the frame its place is of) and the
  // basis of the last one's places.
  uint64_t m_nRectFrame = 0;
  CPDE_ViewerPageLayout::RectBasis m_FrameBasis;
  bool m_bFrameBasisValid = false;
  uint64_t m_nPagesVisited = 0;
  std::vector<FX_RECT> m_DrawnPageAreas;
  // The first page in view of the frame before, and which way the view
  // went since (1 on, -1 back).
  int m_nPreviousFirstInView = -1;
  int m_nDirection = 1;
  bool m_bDirty = true;
  bool m_bScrolled = false;
  bool m_bDiscardSaved = false;
  bool m_bFrameActive = false;
  // The running frame is drawn by the engine's workers (a progressive one).
  bool m_bBackgroundFrame = false;
  bool m_bDeferFirstPrefetch = false;
  bool m_bPrefetchPending = false;  // the first frame's prefetch waits
  // A frame was completed: from then on the pages are drawn whole for the
  // cache (the first frame draws only what it shows).
  bool m_bFrameFinished = false;
  int m_nPagesInProgress = 0;
  // The job recording the pages ahead (its stop flag) and the first page it
  // was asked for, with the way the view went then.
  std::shared_ptr<std::atomic<bool>> m_pRecordAheadStop;
  int m_nRecordAheadFrom = -1;
  int m_nRecordAheadDirection = 0;
  CPDE_ViewerPause::TickSource m_Ticks;
  std::function<void(int, const FX_RECT&)> m_TileObserver;
};

// A new page viewer over the provider, or null when memory runs out.
// layoutKind 0: document layout; 1: thumbnail grid.
IPDE_PDViewer* CreatePDViewer(IPDE_ViewerContentProvider* pContentProvider, int nLayoutKind, int bUniformPageSize,
                              int nUniformThreshold);
