#pragma once

// The document view of a document window: it creates the document view
// given to modules (CPE_DocViewImpl) and the ruler host (CPE_ShowView) with
// the page view window (CPE_Preview) and the two rulers, holds the scroll
// bars the page view drives, goes to pages, keeps the page-number box, turns
// keys into commands, enters and leaves full screen, and routes scrolling,
// wheel, sizing, cursor and commands to a module's custom viewer when one
// is installed in the document.

#include <QRect>
#include <QWidget>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/core/CPE_PageLabel.h"
#include "engine/core/CFX_ByteString.h"
#include "app/core/IPE_ViewWindow.h"
#include "platform/ui/MessageWindow.h"

class CCmdUI;
class CPDF_Array;
class CPDF_Document;
class CPDF_OCContext;
class CPE_ChildFrame;
class CPE_DocViewImpl;
class CPE_Document;
class CPE_Preview;
class CPE_ShowView;
class IPDE_InputMethod;
class QScrollBar;

class IReader_PrintProvider;
class CReader_PrintProviderEx;

class CPE_View : public QWidget, public platform::MessageWindow, public IPE_ViewWindow {
  Q_OBJECT

 public:
  // The page view went to another page (wParam the page index).
  static constexpr UINT kPageChangedMessage = WM_USER + 1;  // 1025
  // Posted after the first view is set up: the document's scripts and open
  // action run then.
  static constexpr UINT kPageReadyMessage = 1065;
  // The document asks its view to close it.
  static constexpr UINT kCloseDocumentMessage = 2025;
  // Reload in place (lParam a heap CFX_WideString* with the path, freed by
  // the view; wParam handed to the reload events) and the pending mail
  // request carried to a reloaded view.
  static constexpr UINT kReloadMessage = 2024;
  static constexpr UINT kMailRequestMessage = 1071;
  // The page-label worker: 1060 starts it unless the list is complete or a
  // worker runs; the worker posts 1061 when it has finished.
  static constexpr UINT kStartPageLabelsMessage = 1060;
  static constexpr UINT kPageLabelsDoneMessage = 1061;
  static constexpr UINT ID_VIEW_RULERS = 3177;
  static constexpr UINT ID_VIEW_FULL_SCREEN = 3236;
  // The question before a document's own full-screen request, and its caption.
  static constexpr UINT IDS_FULL_SCREEN_QUESTION = 5507;
  static constexpr UINT ID_FILE_RELOAD = 6112;
  static constexpr UINT ID_GOTO_PAGE_BOX = 3364;
  static constexpr UINT ID_VIEW_AUTO_SCROLL = 3182;
  static constexpr UINT ID_GOTO_PAGE_DIALOG = 3256;
  static constexpr UINT ID_VIEW_ZOOM_TO = 3233;
  static constexpr UINT ID_FILE_EMAIL = 3272;
  static constexpr UINT ID_CLOSE_WINDOW = 2358;
  static constexpr UINT ID_FILE_CLOSE = 57602;
  static constexpr UINT ID_FILE_SAVE = 57603;
  static constexpr UINT ID_FILE_SAVE_AS = 3160;
  static constexpr UINT ID_FILE_PRINT = 57607;
  static constexpr UINT ID_FILE_UPDATE = 57610;
  static constexpr UINT IDS_PAGE_NOT_FOUND = 5132;
  static constexpr UINT IDS_RELOAD_MODIFIED_QUESTION = 5173;
  static constexpr UINT IDS_RELOAD_QUESTION = 5543;
  static constexpr UINT IDS_FULL_SCREEN_CAPTION = 6063;
  static constexpr UINT ID_TOOL_HAND = 3266;
  static constexpr UINT ID_TOOL_MARQUEE_ZOOM = 3362;

  CPE_View(CPE_Document* pDoc, QWidget* pParent);
  ~CPE_View() override;

  CPE_Document* GetDocument() const { return m_pDocument; }
  CPDF_Document* GetPDFDocument() const;
  CPE_ShowView* GetShowView() const { return m_pShowView; }
  // The document pane with page number and zoom.
  class CPE_PreViewToolPane* GetToolPane() const { return m_pToolPane; }
  // The document pane under the view and the page view's floating pane
  // show outside full screen, in a split window for the active pane only.
  int ShowsPaneTools() const;
  void UpdatePaneTools();
  CPE_Preview* GetPreview() const;
  CPE_DocViewImpl* GetDocViewImpl() const { return m_pDocView.get(); }
  QScrollBar* GetHorizontalBar() const { return m_pHBar; }
  QScrollBar* GetVerticalBar() const { return m_pVBar; }
  CPE_ChildFrame* FindChildFrame() const;
  // The input method of the page view window (null before the first view).
  IPDE_InputMethod* GetInputMethod() const;

  // Creates the document view and the ruler host with the page view, and
  // shows the document's first view.
  void OnInitialUpdate();
  void InitialiseView(CPE_ChildFrame* pFrame);
  void OnDocumentLoaded();
  // The document is going away; the view shows nothing from now on.
  void OnDocumentClosed();
  // A further pane of a split window: it takes the state of the pane it was
  // split from instead of the document's first-view settings.
  void SetSplitPane(int bSplitPane) { m_bSplitPane = bSplitPane; }
  int IsSplitPane() const { return m_bSplitPane; }
  // Whether the frame's navigation panels are to be shown (open parameter
  // navpanes); 0 folds them away when the view is first shown.
  void SetPanelsShown(int bShown) { m_bPanelsShown = bShown; }
  int GetPanelsShown() const { return m_bPanelsShown; }

  // Goes to a page, or to the destination's page; returns the target page,
  // unchanged view for a target outside the document.
  int GotoPage(int nPage, CPDF_Array* pDest);
  void SetZoom(int nZoomMode, double zoom);
  void ZoomIn();
  void ZoomOut();
  int IsEmbeddedDocument() const;
  // The toolbar's page-number box of the active view: "3 / 10", with the
  // page label first when the document has labels: "iii (3 / 10)".
  void UpdatePageNumberBox(int nPage);
  // The page's label when the document has labels (and they are ready): 1.
  int GetPageLabelText(int nPage, CFX_WideString* pLabel);
  // The one-based page a typed text names (a page label when the document
  // has labels, else the digits), -1 for none.
  int ParsePageNumber(const CFX_WideString& text);
  // Keys the page view does not handle: 1 when a command was posted.
  int ProcessShortcutKey(UINT nVirtKey) override;
  // Brings the rulers up to date with the page view's current page and zoom.
  void UpdateRulers(CPE_Preview* pPreview);

  int EnterFullScreen();
  void ApplyFullScreenLayout();
  void LeaveFullScreenLayout();
  void LeaveFullScreen();
  int IsFullScreen() const { return m_bFullScreen; }
  // The page the view last went to (its own record, also with a custom
  // viewer).
  int GetRecordedPage() const { return m_nCurrentPage; }
  // Forgets that the full-screen layout is applied (read mode replaces it).
  void ClearFullScreenLayout() { m_bFullScreenLayout = 0; }
  void SetFullScreenRequest(int bRequest) override { m_bFullScreenRequest = bRequest; }
  // The Full Screen command: leaves or enters full screen; a document's own
  // request asks the user first (when the preference says so).
  void OnFullScreenCommand();
  // Reads the file again when it changed on disk since it was opened and the
  // user agrees; returns whether it was reloaded.
  int OnReloadCommand();
  // Goes to the page typed into the toolbar's page-number box, or puts the
  // current page back there and says the typed page does not exist.
  void OnGoToPageBox();
  // The Go To Page dialog at the current page; OK goes to the page entered.
  void OnGoToPageDialog();
  // The Zoom To dialog at the viewer's zoom; OK applies its zoom.
  void OnZoomToDialog();
  // OnCommand's body (OnCommand adds the panels' rotation).
  BOOL RunViewCommand(UINT nID);
  // Starts auto scrolling, or stops it while it runs.
  void OnAutoScrollCommand();
  // Save: one at a time (a save re-entered through a message loop does
  // nothing); a document marked for a new file, or whose file is missing or
  // read-only, asks for a path first.
  void OnSaveCommand();
  // The file to a new mail message: the mail program with the file attached,
  // else the mail program alone with a note to attach it by hand.
  void OnEmailCommand();
  // Developer command 33357: the document as Word through the conversion
  // engine object, into a new private temporary file.
  void OnTestConvertCommand();
  // 1 while the frame's panes follow each other (split view in step); the
  // commands that would break the step are disabled then.
  int IsSplitSynchronised() const;
  // Gives every navigation panel of the frame the viewer's rotation (after a
  // rotation, or a history step that changed it).
  void NotifyPanelsRotation();
  int ImportFDFData();
  int ImportXFDFData();
  // The document's container went away while the document is shown in it:
  // the document closes the normal way (and the program keeps running).
  void OnContainerGone();

  // View state for the open-document records: the current page, the
  // page-space point at the window's top left, the zoom (1.0 is 100 %),
  // the zoom mode and the page layout.
  int GetCurrentPage() const;
  void GetVisiblePagePoint(float* x, float* y) const;
  float GetZoom() const;
  int GetZoomMode() const;
  int GetPageLayoutMode() const;
  int HasPageView() const;
  int GetPageCount() const;
  QRect GetPageRect(int index) const;

  // Commands (custom viewer first, then the ruler host and the page view)
  // and their states.
  BOOL OnCommand(UINT nID);
  int OnUpdateCommandUI(CCmdUI* pCmdUI);

  // Messages and commands sent to the view (WM_COMMAND 3185: Document Properties).
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Posts kReloadMessage for the path. The path waits in the view, so a
  // message the view never gets (it closed first) leaves nothing behind.
  void PostReload(const CFX_WideString& path);

  // The page-number list: one display text per page ("7 / 10", or
  // "vii (7 / 10)" when the document has labels). Complete when it holds one
  // text per page of the document; GetPageLabelList waits for a running
  // worker first.
  int IsPageListComplete();
  std::vector<CFX_WideString> GetPageLabelList();
  // Called by the worker before each page (tests slow it down with it).
  static void SetPageLabelStepHookForTesting(std::function<void()> hook);
  // While the page-label worker runs: waits for it, takes what it built and
  // gives 0; 1 when no worker runs.
  int WaitForBackgroundWorker();

  // IPE_ViewWindow
  int IsStopRequested() override { return m_bDestroying.load() ? 1 : 0; }
  // Page operations stop and join the page-label worker before they change
  // the label caches, and send 1060 again once the pages have changed.
  void StopBackgroundWork() override;
  void RestartBackgroundWork() override;
  HWND GetChildFrameHandle() override;
  int GetChildFrameState() override;
  // The context a page view set (IPDE_PageView::SetRenderContext), else the document's view context (the one
  // the page viewer's layers follow).
  CPDF_OCContext* GetViewerOCContext() override;
  // The viewer renders again on the next paint, which is asked for.
  void InvalidateViewer() override;
  int IsViewerAutoScrolling() override;
  int IsViewerSetUp() override { return GetPreview() ? 1 : 0; }
  int IsFacingLayout() override;
  // The page view window's page objects: the value of a page is its page
  // view (null while the page was never shown).
  int HasPageDisplay() override { return GetPreview() ? 1 : 0; }
  PDE_Value GetPageDisplayValue(int nPage) override;
  int GetCurrentPageIndex() override { return GetCurrentPage(); }
  void GotoPage(int nPage) override { GotoPage(nPage, nullptr); }
  void GotoDestination(CPDF_Array* pDest) override { GotoPage(0, pDest); }
  void SetPageLayoutMode(int nMode) override;
  void SetCoverPage(int bCover) override;
  void SetZoomMode(int nZoomMode) override;
  int HasShowView() override { return m_pShowView ? 1 : 0; }
  void GetClientSize(int& width, int& height) override;
  void ShowShowView(int bShow) override;
  // The document's display name changed: the MDI child frame holding this
  // view retitles itself, and the main window too while that frame shows.
  void OnDisplayNameChanged() override;
  HWND GetScrollBar(int bVertical) override;
  void ShowNavPanel(const CFX_ByteString& name) override;
  void RestoreNavPanels() override;
  HWND GetViewerWindowHandle() override;
  IPDE_PageView* GetPageViewOf(int nPage) override;
  IPDE_PageView* GetPageViewAtPoint(int x, int y) override;
  IPDE_PageView* HitTestPageView(int x, int y, int nFlag) override;
  int GetViewPageCount() override { return GetPageCount(); }
  void SetViewZoom(int nZoomMode, double zoom) override { SetZoom(nZoomMode, zoom); }
  void SetViewZoomAt(int nZoomMode, double zoom, int x, int y) override;
  int GetViewZoomMode() override { return GetZoomMode(); }
  double GetViewZoom() override { return GetZoom(); }
  int GetViewRotation() override;
  int GetViewLayoutMode() override { return GetPageLayoutMode(); }
  int GetViewReverseView() override;
  void GoPreviousView() override;
  void GoNextView() override;
  void ScrollViewBy(int dx, int dy, int& scrolledX, int& scrolledY) override;
  void ScrollToPagePoint(int nPage, float x, float y) override;
  void ReloadViewPages() override;
  void InsertViewPages(int nFirst, int nCount) override;
  void RemoveViewPages(int nFirst, int nCount) override;
  void MoveViewPages(int nInsertBefore, const std::vector<int>& pages) override;
  void SwapViewPages(int nPage, int nOther) override;
  void UpdateViewPages(int nPage) override;
  void UpdatePageDisplay() override;
  void GoToPagePoint(int nPage, float x, float y) override;
  void GetPagePosition(int& nPage, float& x, float& y) override;
  // The view's print provider, made on first request.
  IReader_PrintProvider* GetPrintProvider();

  // Printing (CPE_ViewPrint.cpp). The Print command runs the document's
  // print actions and events around Print.
  void OnFilePrint();
  void Print(int nFirst, int nLast, int bAsk);
  IReader_PrintMgr* PrintActiveDocument(CFX_WideString* pFileName);
  IReader_PrintMgr* CreatePrinterMgr() override;
  void ApplyDisplayOptions(PDE_Value a, PDE_Value b, PDE_Value c) override {
    Print(static_cast<int>(a), static_cast<int>(b), static_cast<int>(c));
  }
  // A file to check for printing: its password goes to `passwords`; the
  // other list's files and passwords offer a password already typed.
  struct PrintOpenRecord {
    CFX_WideString path;
    std::vector<CFX_ByteString>* passwords = nullptr;
    std::vector<CFX_WideString> otherFiles;
    std::vector<CFX_ByteString> otherPasswords;
    int bUseKnownPasswords = 0;
  };
  void FilterPrintableFiles(std::vector<CFX_WideString>& filesA, std::vector<CFX_WideString>& filesB,
                            std::vector<CFX_ByteString>& passwordsA, std::vector<CFX_ByteString>& passwordsB);
  int OpenFileForPrint(PrintOpenRecord& record);
  int ScrollViewByDrag(int x0, int y0, int x1, int y1) override;
  void ZoomViewStep(int bIn) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  std::deque<CFX_WideString> m_PendingReloads;
  // Attaches the page view to the document's content; bReload makes a new
  // viewer (the file was loaded again).
  void ShowDocument(bool bReload);
  void DestroyViews();
  void OnBarMoved(int nBar, int value);
  // What one run of the worker built, for the page count and generation it
  // started with.
  struct PageLabelResult {
    int nPages = 0;
    int nVersion = 0;
    int nGeneration = 0;
    CPE_PageLabelTables tables;
    std::vector<CFX_WideString> list;
  };
  // The worker's job: private label and number tables read from the engine
  // document under its lock, then the display list; false when stopped.
  bool BuildPageLabelList(CPDF_Document* pPDFDoc, int nPages, int bLabels, PageLabelResult* pResult);
  void StartPageLabelWorker();
  void JoinPageLabelWorker();
  // Stops and joins the worker and drops what it built and the list.
  void StopPageLabelWorker();
  // On this thread after a join: the list and, when the service has not
  // changed since the start, its caches take the worker's result.
  void PublishPageLabelResult();

  CPE_Document* m_pDocument;
  CPE_ShowView* m_pShowView = nullptr;
  class CPE_PreViewToolPane* m_pToolPane = nullptr;
  QScrollBar* m_pHBar = nullptr;
  QScrollBar* m_pVBar = nullptr;
  std::unique_ptr<CPE_DocViewImpl> m_pDocView;
  std::unique_ptr<CReader_PrintProviderEx> m_pPrintProvider;
  int m_nCurrentPage = 0;
  int m_bInitialUpdateDone = 0;
  int m_bFullScreen = 0;
  int m_bFullScreenLayout = 0;
  int m_bFullScreenRequest = 0;
  int m_nSaveNesting = 0;
  int m_bSplitPane = 0;
  int m_bPanelsShown = 1;
  double m_SavedZoom = 1.0;
  int m_nSavedZoomMode = 3;
  int m_nSavedLayout = 0;
  int m_bSavedFacing = 0;
  std::thread m_PageLabelWorker;
  int m_bWorkerIdle = 1;
  std::atomic<bool> m_bDestroying{false};
  std::atomic<bool> m_bStopWorker{false};
  int m_nLabelGeneration = 0;
  std::mutex m_PageLabelMutex;
  std::unique_ptr<std::vector<CFX_WideString>> m_pPageLabelList;
  std::unique_ptr<PageLabelResult> m_pPendingLabels;
};
