#pragma once

// The page view window of a document view: it owns the embedded page viewer
// over the document's render content provider, configures it from the
// display preferences, paints its bitmap double-buffered with the overlays
// (highlights, annotations, the current tool, will/did-draw events), keeps
// the document view's scroll bars in step, runs progressive rendering from a
// zero timer, and keeps one page object (CPE_ViewPage) per shown page through
// which the modules' page views reach coordinates and drawing. Navigation,
// scrolling and zoom (the zoom ladder, history, rotation, layouts, cover
// page) are here too, as are the page-size job of large documents and the
// window's own timers and messages.

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "app/core/CPDF_LinkInfoExt.h"
#include "app/shell/CPE_AutoScroll.h"
#include "app/shell/CPE_ViewWnd.h"
#include "engine/core/fx_system.h"
#include "platform/ui/MessageWindow.h"

class CCmdUI;
class CPDE_InputMethod;
class IPDE_InputMethod;
class CFX_DIBitmap;
class CPDF_Array;
class CPDF_OCContext;
class CPE_Document;
class CPE_PageNumView;
class CPE_PreViewToolPane;
class CPE_RenderEventHandler;
class CPE_Splitter;
class CPE_View;
class CPE_ViewPage;
class CPE_ThumbViewerHolder;
class IPDE_PDViewer;
class IPDE_PEDocument;
class IPDE_PageView;
class IPDE_ViewerContentProvider;
class QPainter;
class QGestureEvent;
class CPE_DocMessageCtrl;
class IPDE_Tool;

class CPE_Preview : public CPE_ViewWnd, public platform::MessageWindow, public IPE_AutoScrollView {
  Q_OBJECT

 public:
  // The view commands the page view carries out.
  static constexpr UINT ID_VIEW_SINGLE_PAGE = 3169;
  static constexpr UINT ID_VIEW_CONTINUOUS = 3170;
  static constexpr UINT ID_VIEW_FACING = 3171;
  static constexpr UINT ID_VIEW_CONTINUOUS_FACING = 3172;
  static constexpr UINT ID_VIEW_COVER_PAGE = 3173;
  static constexpr UINT ID_VIEW_REVERSE = 3174;
  static constexpr UINT ID_VIEW_ACTUAL_SIZE = 3229;
  static constexpr UINT ID_VIEW_FIT_PAGE = 3230;
  static constexpr UINT ID_VIEW_FIT_WIDTH = 3231;
  static constexpr UINT ID_VIEW_FIT_VISIBLE = 3232;
  static constexpr UINT ID_VIEW_ZOOM_IN = 3237;
  static constexpr UINT ID_VIEW_ZOOM_OUT = 3238;
  static constexpr UINT ID_VIEW_ROTATE_RIGHT = 3239;
  static constexpr UINT ID_VIEW_ROTATE_LEFT = 3251;
  static constexpr UINT ID_VIEW_FIRST_PAGE = 3252;
  static constexpr UINT ID_VIEW_PREVIOUS_PAGE = 3253;
  static constexpr UINT ID_VIEW_NEXT_PAGE = 3254;
  static constexpr UINT ID_VIEW_LAST_PAGE = 3255;
  static constexpr UINT ID_VIEW_PREVIOUS = 3257;
  static constexpr UINT ID_VIEW_NEXT = 3258;
  // The system's application-workspace colour: around the pages when the
  // program's visual style is not installed or gives no colour.
  static constexpr FX_ARGB kWorkspaceColor = 0xFFABABAB;
  // The colour around the pages outside full screen: the visual style's
  // document background, else kWorkspaceColor.
  static FX_ARGB GetWorkspaceColor();
  // Page count from which every page takes page 0's size until the page-size
  // job has measured them all.
  static constexpr int kLargeDocumentPages = 400;

  // Timers of the window.
  static constexpr UINT_PTR kAutoScrollTimer = 0;
  static constexpr UINT_PTR kViewStateTimer = 2;
  static constexpr UINT_PTR kRenderTimer = 9;
  static constexpr UINT_PTR kAutoAdvanceTimer = 10;
  static constexpr UINT_PTR kFullScreenNextTimer = 11;
  static constexpr UINT_PTR kFullScreenPreviousTimer = 12;
  static constexpr UINT_PTR kRenderDoneTimer = 13;
  static constexpr UINT_PTR kPageSizeJobTimer = 14;
  static constexpr UINT_PTR kHoverTimer = 15;
  static constexpr UINT_PTR kToolPaneTimer = 16;
  static constexpr UINT_PTR kPageNumberBoxTimer = 17;
  // Own messages.
  static constexpr UINT kPageVisibilityMessage = WM_USER + 24;   // 1048
  static constexpr UINT kFirstRenderMessage = WM_USER + 30;      // 1054
  static constexpr UINT kPageSizesReadyMessage = WM_USER + 35;   // 1059
  static constexpr UINT kPageParsedMessage = WM_USER + 48;       // 1072
  static constexpr UINT kToolPaneMessage = WM_USER + 49;         // 1073

  explicit CPE_Preview(QWidget* pParent = nullptr);
  ~CPE_Preview() override;

  // Records the owning view and its document and makes the viewer over the
  // document's render content provider.
  void AttachView(CPE_View* pView);
  // The input method of this window (the ruler host calls it right after it
  // made the window); it sees every message of the window first.
  void CreateInputMethod();
  IPDE_InputMethod* GetInputMethod() const;
  // Makes the viewer over the provider (once; nothing when it exists). False
  // without provider or when the viewer cannot be made.
  bool CreateViewer(IPDE_ViewerContentProvider* pProvider);
  // Releases the page objects and the viewer (the document goes away or was
  // loaded again); nothing is shown after.
  void Detach();
  IPDE_PDViewer* GetViewer() const { return m_pViewer; }
  IPDE_ViewerContentProvider* GetProvider() const;
  CPE_View* GetOwnerView() const { return m_pView; }
  IPDE_PEDocument* GetDocument() const;
  int GetPageCount() const;
  // The reading state the accessible document proxy answers with: the
  // "Mode" preference, or with Mode 2 whether the document has more than
  // "PageCount" pages.
  void UpdateReadState();
  int GetReadState() const { return m_nReadState; }
  // Whether the viewer draws the annotations with the pages (no annotation
  // handlers installed) or the page objects paint them over the pages.
  bool ViewerDrawsAnnots() const { return m_bViewerDrawsAnnots; }

  void ConfigureViewer();
  // Runs before every go-to-page: one-page documents in single-page layout,
  // page colours, gap, cover mode and line weights from the preferences.
  void ApplyPreferences();
  void SetPageLayoutMode(int nMode);
  void SetColumns(int nColumns);
  void SetShowLineWeights(int bShow);
  int GetShowLineWeights() const { return m_bShowLineWeights; }
  // Next (1) or previous (-1) page, past pages the view already shows.
  void StepPage(int direction);
  void SetPageColors(int bReplace, int bCustomize, int bTwoColors, FX_ARGB foreground, FX_ARGB background);
  void ReloadPages();
  void InvalidateViewer();
  void UpdatePageDisplay();
  // The four values a page view hands the viewer for its own drawing
  // (IPDE_PageView::SetRenderContext), kept until the next ones.
  struct RenderContext {
    void* pOptions = nullptr;
    float scale = 0.0f;
    void* pRecord = nullptr;
    CPDF_OCContext* pOCContext = nullptr;
  };
  void SetRenderContext(const RenderContext& context) { m_RenderContext = context; }
  const RenderContext& GetRenderContext() const { return m_RenderContext; }

  // Navigation.
  void GoToPage(int nPage, int bScroll = 1);
  void GoToPagePoint(int nPage, float x, float y);
  // Keeps a page point in place while the window is laid out, until the
  // view is first painted or sent elsewhere: a place taken before the
  // window has its size would otherwise be lost when a short document fits
  // whole in an intermediate size.
  void HoldPagePointUntilShown(int nPage, float x, float y);
  void GoToDest(CPDF_Array* pDest);
  void CentreOnPagePoint(int nPage, float x, float y);
  // The page the viewer shows as current; page open and close actions run
  // when it changes (a change from inside those actions is ignored).
  void SetCurrentPage(int nPage);
  int GetCurrentPage() const;
  // The current page view's page, the page-space top-left point of its
  // visible part, zoom mode, zoom, facing flag, layout mode and cover flag.
  void GetPageInfo(int* pPage, float* pX, float* pY, int* pZoomMode, double* pZoom, int* pFacing, int* pLayout,
                   int* pCover);
  // Kept for the open-document records: the page under the top-left corner
  // and that point in page space.
  void GetTopLeftPagePoint(int* pPage, float* pX, float* pY);

  // Scrolling; ScrollBy returns the distance actually scrolled.
  std::pair<int, int> ScrollBy(int dx, int dy, int bStayInRow);
  void ScrollPointToPoint(int x0, int y0, int x1, int y1);
  void SetScrollX(int x);
  void SetScrollY(int y, int bStayInRow);
  void ScrollByWheel(int delta);
  virtual void PageDown();
  virtual void PageUp();
  void OnHScroll(int nCode, int nPos);
  void OnVScroll(int nCode, int nPos);

  // History, rotation, layout and zoom.
  void GoBack();
  void GoForward();
  int GetNextRotation(int nTurn);
  void RotateClockwise();
  void RotateCounterClockwise();
  void ChangeLayoutMode(int nMode);
  void ToggleCoverPage();
  void ToggleReverseView();
  void ApplyZoom(int nZoomMode, double zoom, int anchorX = -1, int anchorY = -1);
  int SetZoom(int nZoomMode, double zoom, int bCentreSelection);
  void SetZoomModeOnly(int nZoomMode);
  void ZoomIn(int bForceCustom = 0, int bCentreSelection = 0);
  void ZoomOut(int bForceCustom = 0, int bCentreSelection = 0);
  int IsFitWidth() const;
  int IsFitPage() const;
  int GetBarZoomMode() const override;
  int IsFacingLayout() const;

  // Scroll bars from the viewer's content size and position.
  // The bars from the viewer's content and position, then the viewer
  // renders anew. SyncScrollBars only sets the bars: scrolling keeps the
  // viewer's saved frame.
  void UpdateScrollBars();
  void SyncScrollBars();
  void SetScrollBarsEnabled(int bEnabled) { m_bScrollBarsEnabled = bEnabled; }
  // Renders the pending frame to its end at once (off-screen pictures, tests).
  void FinishRendering();
  bool IsRendering() const { return m_RenderTimer.isActive(); }
  bool IsReadyToPaint() const { return m_bReadyToPaint; }

  // Page objects.
  CPE_ViewPage* GetViewPage(int nPage);
  CPE_ViewPage* FindViewPage(int nPage) const;
  IPDE_PageView* GetPageView(int nPage);
  // How many page objects the window's passes (visibility, overlays, hit
  // tests) looked at so far: they look at the pages shown and those just
  // hidden, not at every page of the document.
  uint64_t GetViewPagesVisited() const { return m_nViewPagesVisited; }
  // The page under a client point: bUseBox 1 tests the page's cell in the
  // layout, 0 the page rectangle alone; -1 for none.
  int PageIndexAtPoint(int x, int y, int bUseBox = 1);
  CPE_ViewPage* ViewPageAtPoint(int x, int y);
  FX_RECT GetPageDeviceRect(int nPage);
  // Page objects made by the caller for pages inserted at nAt.
  void OnViewPagesInserted(int nAt, std::vector<std::unique_ptr<CPE_ViewPage>> pages);
  void OnViewPagesDeleted(int nFirst, int nCount, int bReload);
  // Moves the page objects of the listed pages to nAt (in the order listed,
  // last entry taken out first); every object is renumbered after.
  void RemoveViewPages(int nAt, const std::vector<int>& indices);
  void SwapViewPages(int i, int j);
  // After pages i and j were exchanged: the page objects change places and
  // the view keeps showing the part of the current page it showed (that
  // page itself when it was one of the two).
  void MovePageKeepView(int i, int j);
  // Repaints the device rectangles of the annotations of that subtype (all
  // when null) on the visible pages, nothing else.
  void RepaintAnnots(const char* subtype);
  // The centre, in the current page's space, of the document's selection on
  // the current page: 1 when there is a non-empty one.
  int GetSelectionCentre(float* pX, float* pY);

  // Drawn over the pages at every paint, after the page overlays.
  void SetOverlayPainter(std::function<void(QPainter&)> painter) { m_OverlayPainter = std::move(painter); }

  // The background page-size job of large documents.
  bool IsPageSizeJobStarted() const { return m_bJobStarted; }
  bool IsPageSizeJobRunning() const { return m_Job.joinable() && !m_bJobDone.load(); }
  // Started, through, and what it measured taken into the layout.
  bool IsPageSizeJobFinished() const { return m_bJobStarted && !m_Job.joinable(); }
  // Tests slow the job down to close a window while it runs.
  static void SetPageSizeJobDelayForTesting(int nMilliseconds);

  // The page transition of full-screen presentation for a page: 1 when the
  // transition state was settled, 0 when nothing was done.
  int RunPageTransition(int nPage);
  // 1 before the first transition, 2 while one draws, 3 after.
  int GetTransitionState() const { return m_nTransitionState; }
  void SetTransitionState(int nState) { m_nTransitionState = nState; }
  // Drops the view state the page transitions compare with, so the next
  // page shown counts as a change.
  void ForgetViewState();
  bool IsAutoAdvancePending() const;
  // Tells every navigation panel of the document's frame that exists and is
  // shown which page is current (-1: the view's current page).
  void NotifyPanelsOfPage(int nPage);

  // The view commands: TRUE when handled; their enable and check states.
  BOOL OnCommand(UINT nID);
  int OnUpdateCommand(CCmdUI* pCmdUI);

  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnTimer(UINT_PTR id) override;

  // The render events (CPE_RenderEventHandler passes them on).
  void OnEraseBackground(CFX_DIBitmap* pBitmap);
  void OnDrawPageDecoration(CFX_DIBitmap* pBitmap, int nPage);
  void OnPageStateChanged(int nPage, int bInView);
  void OnRenderStart();
  void OnRenderFinished();
  void OnLayoutChanged(int nPage);
  void OnPageShown(int nPage);

 signals:
  void currentPageChanged(int nPage);
  void viewChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // Pointer input goes to the document-view hooks and then the current tool
  // (CPE_PreviewInput.cpp).
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void leaveEvent(QEvent* event) override;
  // The document's active document view becomes this window's.
  void focusInEvent(QFocusEvent* event) override;
  void tabletEvent(QTabletEvent* event) override;
  bool event(QEvent* event) override;

 public:
  // ---- Input (CPE_PreviewInput.cpp) ----
  // The page view under a client point; while the tool holds the pointer,
  // the page view it was pressed on when none is under it.
  IPDE_PageView* PageViewForInput(int x, int y);
  // Key messages in the system's terms (virtual keys, character codes): the
  // capturing tool alone, else the hooks, the selection and then the tool;
  // what none takes goes through the window's own keys. 1 when handled.
  int OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags);
  int OnKeyUp(UINT nKey, UINT nFlags);
  int OnChar(UINT nChar, UINT nRepeat, UINT nFlags);
  // Paging and scrolling keys; Ctrl+Home and Ctrl+End post First and Last
  // Page and still answer 0.
  int HandleNavigationKey(UINT nKey);
  // The space bar: the Hand tool while held, a page down (Shift: up) when
  // tapped for less than kSpaceTapMs.
  int HandleSpaceKey(UINT nKey, bool bDown);
  static constexpr DWORD kSpaceTapMs = 600;
  // The wheel: hooks, editing object, object under the pointer, tool, then
  // the window's own scroll or Ctrl+zoom around the pointer. 1 when used.
  int OnMouseWheel(UINT nFlags, short zDelta, int x, int y);
  void HandleWheelScrollZoom(UINT nFlags, short zDelta, int x, int y);
  // Lines per wheel notch, -1 for a page (tests set it; 0 asks the system).
  static void SetWheelScrollLinesForTesting(int nLines);
  void OnMouseLeave();
  // The current page's size in the user's unit on the readout strip.
  void ShowPageSizeReadout(int nPage);
  CPE_DocMessageCtrl* GetReadout() const { return m_pReadout; }
  // The page context menu at a client point (main frame's menu; an embedded
  // document's in-place frame shows its own). 1 when one was shown.
  int ShowContextMenu(int x, int y);
  // Tests see the menu requests instead of a menu.
  static void SetContextMenuHookForTesting(std::function<int(CPE_Preview*, int, int)> hook);
  // The middle-button marker and auto scrolling.
  void OnMiddleButtonDown(int x, int y);
  void HideScrollMarker();
  CPE_TransparentWnd* GetScrollMarker() const { return m_pMarker.get(); }
  CPE_AutoScroll* GetAutoScroll() const { return m_pAutoScroll.get(); }
  int StartAutoScroll();
  int StopAutoScroll();
  // 1 while the auto-scroll controller runs (not when paused or stopped).
  int IsAutoScrolling() const;
  int PauseAutoScroll();
  int ResumeAutoScroll();
  void ReverseAutoScroll();
  int IsHandToolCurrent();
  // The floating pane at the bottom of the page view (hand, fit width, fit
  // page, page number and zoom): made once on the first paint (message
  // 1073); shown for three seconds and again when the pointer enters its band.
  int CreateFloatingToolPane();
  void ShowToolPane(int bShow);
  // Centres the pane's 480 x 40 band 50 pixels above the bottom edge.
  void PlaceFloatingToolPane();
  CPE_PreViewToolPane* GetFloatingToolPane() const;
  QRect FloatingToolPaneBand() const;
  // A pen packet: 15 32-bit fields (buttons 5th, x 6th, y 7th, pressure 8th)
  // and the context block whose 25th and 26th fields are the input extents.
  int OnTabletPacket(const DWORD* pPacket, const DWORD* pContext);
  // Whether a pan gesture at a client point may scroll the view.
  int IsPanGestureAllowed(int x, int y);
  int GetLastPacketResult() const { return m_nLastPacketResult; }
  // The pen came near the tablet or left it: the last packet result is
  // cleared and the current tool told.
  void OnTabletProximity();
  // The tablet context of this window (null when none is open).
  void* GetTabletContext() const { return m_pTabletContext; }
  // A packet announced by the tablet context: read through the tablet
  // manager and given to the current tool; the tool's result.
  int OnTabletPacketMessage(UINT nSerial, void* pContext);

  // IPE_AutoScrollView
  int GetAutoScrollPos(int bHorizontal) override;
  int GetAutoScrollExtent(int bHorizontal) override;
  int GetAutoScrollClientSize(int bHorizontal) override;
  void AutoScrollBy(int dx, int dy) override;
  int GetAutoScrollPageCount() override { return GetPageCount(); }
  int IsAutoScrollLayoutLocked() override;
  int GetAutoScrollLayout() override;
  void SetAutoScrollLayout(int nLayout) override;
  void StartAutoScrollTimer(UINT nElapse) override { SetTimer(kAutoScrollTimer, nElapse); }
  void StopAutoScrollTimer() override { KillTimer(kAutoScrollTimer); }
  void OnAutoScrollStarted() override;
  void OnAutoScrollStopped() override;

  // The hover timer's rest: the current tool hears of it.
  void OnHoverTimer();
  // The page preview popup while the vertical scroll box is dragged in the
  // single-page and facing layouts (CPE_PreviewInput.cpp).
  void ShowThumbPopup(int nTrackPos);
  // Hides the popup; 1 when there is one.
  int HideThumbPopup();
  // A pane of the left column of a four-pane split: it shows no popup.
  int IsSyncedLeftPane() const;
  void DestroyThumbPopup();
  CPE_ThumbViewerHolder* GetThumbHolder() const { return m_pThumbHolder.get(); }

  // Split panes (CPE_Splitter.cpp): the split-sync flag is set on every pane
  // of a split window and cleared while the splitter drives the pane.
  int IsSplitSync() const { return m_bSplitSync; }
  void SetSplitSync(int bSync) { m_bSplitSync = bSync; }
  // The splitter that keeps this pane in step with the others: set only
  // while this pane may drive them (four-pane mode, flag set).
  CPE_Splitter* GetSyncSplitter() const;
  int IsRenderingInProgress() const { return m_bRendering; }
  void SetFirstLayoutDone(int bDone) { m_bFirstLayoutDone = bDone; }
  // The page-number box (CPE_PageNumView.cpp): shown for a second after
  // vertical scrolling, placed in the top-right corner.
  CPE_PageNumView* GetPageNumView();
  void MeasurePageNumberBox(int* pWidth, int* pHeight);
  void PlacePageNumberBox();
  void ShowPageNumberBox(int bShow);
  // Web and mail addresses written on the pages (CPE_PreviewTextLinks.cpp).
  void BuildTextLinks(int nPage);
  CPDF_LinkInfoExt* FindTextLinkAt(int x, int y);
  int OpenTextLink(CPDF_LinkInfoExt* pLink);
  // Ruler guides (CPE_PreviewGuides.cpp), on the current page only and
  // while the ruler host shows guides. Kinds: 30 horizontal, 31 vertical.
  static constexpr int kHorzGuide = 30;
  static constexpr int kVertGuide = 31;
  int GuideHitTest(int x, int y);
  // Picks up the guide under the point: the kind, 0 when none was hit.
  int BeginGuideDrag(int x, int y);
  // The first move takes the guide out of its page; later ones move the
  // feedback line.
  void MoveGuideDrag(int x, int y);
  // Drops a lifted guide at the point (gone when outside the page).
  void EndGuideDrag(int x, int y);
  // The button-up of a drag: drop, clear the drag and repaint.
  void FinishGuideDrag(int x, int y);
  // A guide through a client x (vertical screen line) or y (horizontal) of
  // the current page: its index, or -1 when nothing was added.
  int AddGuideAtX(int x);
  int AddGuideAtY(int y);
  // Both through the device line (ax, ay)-(bx, by); which direction is tried
  // first when the page coordinates leave both possible.
  int AddGuideAcross(int ax, int ay, int bx, int by, bool bVerticalFirst);
  void DrawGuides(HDC hDC, CPE_ViewPage* pPage);
  void DrawSelectedGuide(HDC hDC);
  void DeleteSelectedGuide();
  void CancelGuideSelection();
  void ResetGuideSelection();
  int GetGuideSelectionPage() const { return m_nGuidePage; }
  int GetGuideSelectionKind() const { return m_nGuideKind; }
  int GetGuideSelectionIndex() const { return m_nGuideIndex; }
  int IsGuideDragFlagSet() const { return m_bGuideDrag; }
  // Guides shown, one selected and the drag flag set.
  int IsDraggingGuide() const;

 protected:

 private:
  void AfterHistoryStep();
  void DrawOverlays(HDC hDC);
  void ContinueRendering();
  // After a scroll: the bars, the view-state flag and a repaint. Unless
  // quiet, a resting Hand tool hears the pointer again over the moved
  // content, so its cursor follows what is now under it.
  void AfterHorizontalScroll(int oldX, int bQuiet = 1);
  void AfterVerticalScroll(int oldY, int bQuiet = 1);
  void LetHandFollowScroll();
  // The host's preview target hears that the pages are drawn anew.
  void NotifyPreviewTarget();
  // The scroll a navigation key asks for; 1 when the key was taken.
  int HandleNavigationKeyScroll(UINT nKey);
  void ViewChanged();
  void PageVisibilityPass();
  void StartPageSizeJob();
  void StopPageSizeJob();
  void OnPageSizesReady();
  void ReleaseViewPages();
  void RebuildShownViewPages();

  CPE_View* m_pView = nullptr;
  CPE_Document* m_pDocument = nullptr;
  IPDE_PDViewer* m_pViewer = nullptr;
  std::unique_ptr<CPE_RenderEventHandler> m_pHandler;
  std::vector<std::unique_ptr<CPE_ViewPage>> m_ViewPages;
  // The indices of the page objects shown, or whose showing or hiding the
  // next visibility pass applies; made again from m_ViewPages whenever
  // that changes shape (RebuildShownViewPages).
  std::set<int> m_ShownViewPages;
  uint64_t m_nViewPagesVisited = 0;
  std::function<void(QPainter&)> m_OverlayPainter;
  QTimer m_RenderTimer;
  int m_nCurrentPage = 0;
  int m_nPrevCurrentPage = -1;
  int m_bInPageSwitch = 0;
  int m_bScrollBarsEnabled = 1;
  bool m_bReadyToPaint = false;
  struct HeldPlace {
    bool held = false;
    int page = 0;
    float x = 0;
    float y = 0;
  } m_HeldPlace;
  bool m_bPainted = false;
  int m_bViewStateDirty = 0;
  int m_bFirstLayoutDone = 0;
  int m_bRendering = 0;
  bool m_bDamageShown = false;  // the titles tell of a damaged page or repaired file
  int m_bShowLineWeights = 1;
  int m_nReadState = 0;
  int m_nLineStepX = 1;
  int m_nLineStepY = 1;
  bool m_bToolPaneMade = false;
  QPointer<CPE_PreViewToolPane> m_pFloatingPane;
  bool m_bViewerDrawsAnnots = true;
  std::unique_ptr<CFX_DIBitmap> m_pBackBuffer;
  std::unique_ptr<CPDE_InputMethod> m_pInputMethod;
  int m_nTransitionState = 1;
  struct PDE_ViewState* m_pSavedViewState = nullptr;
  int m_bAutoAdvance = 0;
  // The page-size job: the worker measures into its own list, message 1059
  // installs it on the UI thread.
  std::thread m_Job;
  std::atomic<int> m_bJobStop{0};
  std::atomic<bool> m_bJobDone{false};
  bool m_bJobStarted = false;
  std::vector<std::pair<float, float>> m_JobSizes;
  // The page pressed on and the last pointer position (client pixels).
  int m_nInputPage = -1;
  std::unique_ptr<CPE_ThumbViewerHolder> m_pThumbHolder;
  QPoint m_LastPointer;
  int m_bSplitSync = 0;
  CPE_PageNumView* m_pPageNumView = nullptr;
  std::vector<std::unique_ptr<CPDF_LinkInfoExt>> m_TextLinks;
  // Input state: the pages pressed with the left and right buttons, the
  // button flags, the up-handler guard and the hover-tracking flag.
  int m_nRightPage = -1;
  bool m_bLButtonDown = false;
  bool m_bRButtonDown = false;
  bool m_bInLButtonUp = false;
  bool m_bHoverTracking = false;
  QPoint m_LDownPoint;
  std::unique_ptr<CPE_TransparentWnd> m_pMarker;
  std::unique_ptr<CPE_AutoScroll> m_pAutoScroll;
  RenderContext m_RenderContext;
  CPE_DocMessageCtrl* m_pReadout = nullptr;
  int m_nLastPacketResult = 0;
  void* m_pTabletContext = nullptr;
  DWORD m_TabletContext[43] = {};  // kTabletContextWords
  // The tool the context was last handed to.
  IPDE_Tool* m_pTabletTool = nullptr;
  bool m_bRedeliveringTablet = false;
  // Opens the window's tablet context and hands it to the current tool.
  int OpenTabletContext();
  void CloseTabletContext();
  int HandleGesture(QGestureEvent* event);
  // Guide selection and drag state.
  int GuidesShown() const;
  int IsGuideOnHorzScreenLine() const;
  int m_nGuideKind = 0;
  int m_nGuidePage = -1;
  int m_nGuideIndex = -1;
  double m_GuidePicked = 0.0;
  int m_bGuideDrag = 0;
  int m_bGuideLifted = 0;
  QPoint m_GuideLast;
  int m_bGuideAxesSwapped = 0;
  int RouteMouse(int kind, UINT flags, int x, int y, IPDE_PageView* pView, bool bToolStep);
  // After a button-up the pointer stays with the window while the current
  // tool asks for it (a drawing that goes on between clicks).
  void CaptureForTool();
  void ReleaseToolCapture();
  CDataType* ObjectAt(IPDE_PageView* pView, int x, int y);
};
