#pragma once

// What the document object and the document source ask of a document
// window's view window (the window behind IPDE_DocView::GetViewHWnd): its
// frames, its page viewer, its show view (the page viewer's host), custom
// viewers, and the first-view settings of the document. The shell's view
// window implements it; every operation has a harmless default.

#include <vector>

#include "api/pde_types.h"
#include "engine/core/CFX_ByteString.h"

class CPDF_Array;
class CPDF_OCContext;
class IReader_PrintMgr;

class IPE_ViewWindow {
 public:
  virtual ~IPE_ViewWindow() = default;

  // Frames.
  // The display state of the MDI child frame holding the view (0 normal, 1
  // full screen, 2 read mode); 0 without one.
  virtual int GetChildFrameState() { return 0; }
  virtual HWND GetChildFrameHandle() { return nullptr; }
  // The in-place frame while the view is in-place active; null otherwise.
  virtual HWND GetInPlaceFrame() { return nullptr; }
  // The document's display name changed: a view inside an MDI child frame
  // lets that frame (and, when it is visible, the main window) update its
  // caption; other views do nothing.
  virtual void OnDisplayNameChanged() {}

  // Page viewer.
  virtual int GetViewerDisplayState() { return 0; }
  virtual int IsViewerSetUp() { return 0; }
  virtual int IsFacingLayout() { return 0; }
  virtual void SetViewerStatusText(const CFX_ByteString& text) { (void)text; }
  // Makes the viewer hold a display object for every page index.
  virtual void RefreshAllPages() {}
  // 1 when the page viewer shows its page display.
  virtual int HasPageDisplay() { return 0; }
  // The value kept in the page display's entry for the page; 0 without one.
  virtual PDE_Value GetPageDisplayValue(int nPage) { (void)nPage; return 0; }
  virtual int GetCurrentPageIndex() { return 0; }
  virtual void GotoPage(int nPage) { (void)nPage; }
  virtual void GotoDestination(CPDF_Array* pDest) { (void)pDest; }
  // 0 single page, 1 continuous, 2 facing, 3 continuous facing (the cover
  // setting is kept).
  virtual void SetPageLayoutMode(int nMode) { (void)nMode; }
  virtual void SetCoverPage(int bCover) { (void)bCover; }
  virtual void SetZoomMode(int nZoomMode) { (void)nZoomMode; }

  // The show view (host of the page viewer and its rulers).
  virtual int HasShowView() { return 0; }
  virtual int GetShowViewValue() { return 0; }
  // Stores the value and lets the view window's parent lay its children out.
  virtual void SetShowViewValue(int nValue) { (void)nValue; }
  virtual void GetClientSize(int& width, int& height) { width = height = 0; }
  // Hides the show view for a custom viewer, or shows it again sized to the
  // client area with the page viewer's page information and scroll bars
  // brought up to date.
  virtual void ShowShowView(int bShow) { (void)bShow; }
  virtual HWND GetScrollBar(int bVertical) { (void)bVertical; return nullptr; }

  // Navigation panels of the view's frame.
  virtual void ShowNavPanel(const CFX_ByteString& name) { (void)name; }
  virtual void RestoreNavPanels() {}

  // What the document view given to modules asks of its window.
  // The page view window (the viewer's window); null before it exists.
  virtual HWND GetViewerWindowHandle() { return nullptr; }
  // The page view of a page in this window (made on first request); null for
  // a page outside the document.
  virtual IPDE_PageView* GetPageViewOf(int nPage) { (void)nPage; return nullptr; }
  // The page view under a client point of the viewer window; null when none.
  virtual IPDE_PageView* GetPageViewAtPoint(int x, int y) { (void)x; (void)y; return nullptr; }
  // The same with the page display's flag: 1 the page's cell in the layout,
  // 0 the page rectangle alone.
  virtual IPDE_PageView* HitTestPageView(int x, int y, int nFlag) {
    (void)nFlag;
    return GetPageViewAtPoint(x, y);
  }
  virtual int GetViewPageCount() { return 0; }
  virtual void SetViewZoom(int nZoomMode, double zoom) { (void)nZoomMode; (void)zoom; }
  // The zoom with an anchor point of the viewer window that stays in place
  // (-1, -1: the window's centre); split panes follow.
  virtual void SetViewZoomAt(int nZoomMode, double zoom, int x, int y) {
    (void)x;
    (void)y;
    SetViewZoom(nZoomMode, zoom);
  }
  virtual int GetViewZoomMode() { return 0; }
  virtual double GetViewZoom() { return 0.0; }
  virtual int GetViewRotation() { return 0; }
  virtual int GetViewLayoutMode() { return 0; }
  // 1 while the viewer shows the pages from the last to the first.
  virtual int GetViewReverseView() { return 0; }
  virtual void GoPreviousView() {}
  virtual void GoNextView() {}
  // Scrolls the viewer; the offsets actually scrolled come back.
  virtual void ScrollViewBy(int dx, int dy, int& scrolledX, int& scrolledY) { (void)dx; (void)dy; scrolledX = scrolledY = 0; }
  virtual void ScrollToPagePoint(int nPage, float x, float y) { (void)nPage; (void)x; (void)y; }
  // Drag scrolling: the content moves so that device point (x1, y1) goes
  // where (x0, y0) is; 1 when the view could scroll.
  virtual int ScrollViewByDrag(int x0, int y0, int x1, int y1) { (void)x0; (void)y0; (void)x1; (void)y1; return 0; }
  // One step along the zoom presets, in (1) or out (0).
  virtual void ZoomViewStep(int bIn) { (void)bIn; }
  virtual int ProcessShortcutKey(UINT nVirtKey) { (void)nVirtKey; return 0; }
  // The document asks for full screen: the view's Full Screen command asks
  // the user first.
  virtual void SetFullScreenRequest(int bRequest) { (void)bRequest; }

  // What the document's page operations ask of the page viewer: display
  // objects follow inserted, removed, moved and exchanged pages; a changed
  // page is drawn again; the current page and the point shown in it.
  virtual void ReloadViewPages() {}
  virtual void InsertViewPages(int nFirst, int nCount) { (void)nFirst; (void)nCount; }
  virtual void RemoveViewPages(int nFirst, int nCount) { (void)nFirst; (void)nCount; }
  virtual void MoveViewPages(int nInsertBefore, const std::vector<int>& pages) { (void)nInsertBefore; (void)pages; }
  virtual void SwapViewPages(int nPage, int nOther) { (void)nPage; (void)nOther; }
  virtual void UpdateViewPages(int nPage) { (void)nPage; }
  virtual void UpdatePageDisplay() {}
  virtual void GoToPagePoint(int nPage, float x, float y) { (void)nPage; (void)x; (void)y; }
  // The page shown as current and the page-space point at the top left of
  // its visible part.
  virtual void GetPagePosition(int& nPage, float& x, float& y) { nPage = GetCurrentPageIndex(); x = y = 0; }
  // 1 when the viewer is one of the two panes of a split window.
  virtual int IsSplit() { return 0; }
  // Set while a long walk over the pages should stop.
  virtual int IsStopRequested() { return 0; }
  // Background work that reads the pages stops (and is waited for) before a
  // page operation changes them, and starts again afterwards.
  virtual void StopBackgroundWork() {}
  virtual void RestartBackgroundWork() {}

  // A new print job for the view's print provider; null without one.
  virtual IReader_PrintMgr* CreatePrinterMgr() { return nullptr; }
  // The view's print routine with its three values (first page, last page,
  // ask flag); the document view's ApplyDisplayOptions.
  virtual void ApplyDisplayOptions(PDE_Value a, PDE_Value b, PDE_Value c) { (void)a; (void)b; (void)c; }

  // The page viewer's drawing: the layer context it draws with (null
  // without page viewer), a new render on the next paint, and whether its
  // auto scrolling runs.
  virtual CPDF_OCContext* GetViewerOCContext() { return nullptr; }
  virtual void InvalidateViewer() {}
  virtual int IsViewerAutoScrolling() { return 0; }
};

// The view window behind a handle; null when the handle is not one.
IPE_ViewWindow* FindViewWindow(HWND hWnd);
