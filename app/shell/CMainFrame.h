#pragma once

// The program's top-level window: the menu bar, the document tabs (an MDI
// area in tabbed mode) with one child frame per open document, and the one
// file-opening road that every open command, drop and second-instance
// request goes through. It receives the requests of second starts and of the
// outside services program, queues them and carries them out from timer 2
// once no modal dialog is open, and it saves its state when it closes.

#include <QMainWindow>

#include <memory>
#include <vector>

#include "api/IReader_FrameWnd.h"
#include "api/pde_types.h"
#include "app/core/IPE_MainFrameWindow.h"
#include "app/shell/CPE_CommandLine.h"
#include "engine/core/CFX_WideString.h"
#include "platform/ui/MessageWindow.h"

class QMdiArea;
class QMenu;
class QMimeData;
class QMdiSubWindow;
class CPE_App;
class CPE_ChildFrame;
class CPE_Document;
class CPE_View;
class CPE_FullScreenBar;
class CPE_ToolbarUpdatePass;
class CPE_StartupWnd;
class CPE_StartupWndAppEvent;
class CPE_EditModes;
class IPE_EditModePane;

// One open document kept for reopening the last files.
struct OpenDocumentState {
  int nTabNumber = 0;  // 1-based position of the document's tab
  int nPage = 0;
  float fViewX = 0;
  float fViewY = 0;
  int bFacing = 0;
  int nLayout = 0;
  float fZoom = 0;
  int nZoomMode = 0;
  PDE_Value ownerData = 0;
  CFX_WideString wsPath;
};

class CMainFrame : public QMainWindow,
                   public platform::MessageWindow,
                   public IReader_FrameWnd,
                   public IPE_MainFrameWindow {
  Q_OBJECT

 public:
  // A document's viewer preferences (IPE_MainFrameWindow).
  void HideToolbarsForViewer() override;
  void HideMenuBar(int nReason) override;
  void CenterWindow() override;
  int GetMenuBarHiddenReason() const { return m_nMenuBarHiddenReason; }

  // Messages and timers.
  static constexpr UINT kStartupChecksMessage = WM_USER + 21;  // 1045
  static constexpr UINT kRestartMessage = 1062;
  static constexpr UINT_PTR kPointerWatchTimer = 1;
  static constexpr UINT_PTR kPendingRequestTimer = 2;
  static constexpr UINT_PTR kPointerWatchTimer2 = 3;
  static constexpr UINT kPendingRequestDelayMs = 200;
  // Commands.
  static constexpr UINT ID_FILE_OPEN = 57601;
  static constexpr UINT ID_FILE_CLOSE = 57602;
  static constexpr UINT ID_APP_EXIT = 57665;
  static constexpr UINT ID_APP_ABOUT = 57664;
  static constexpr UINT ID_OPEN_FROM_START = 6713;
  static constexpr UINT ID_OPEN_AND_EDIT = 6714;
  static constexpr UINT ID_LANGUAGE_ENGLISH = 21583;
  // Handled by the active document view.
  static constexpr UINT ID_VIEW_DOC_PROPERTIES = 3185;
  // The frame's resource: menu, title and icon.
  static constexpr UINT IDR_MAINFRAME = 3249;

  explicit CMainFrame(CPE_App* pApp);
  ~CMainFrame() override;

  // Creates the window (class, menu bar, document tabs, modules); FALSE when
  // the window cannot be made.
  BOOL LoadFrame(UINT nIDResource);
  // The delayed start-up step: the current tool from the settings.
  void InitAfterLoad();
  // Reopens the documents of the last session (nothing until the session
  // list is kept).
  void ReopenLastSession() {}

  // The file-opening road: 0 not opened, 1 opened or taken by a handler, 2
  // the file was already open and its tab was brought forward. bQuiet
  // suppresses the message for unsupported types.
  int OpenFileByExtension(const CFX_WideString& path, CPE_Document** ppDoc, int bQuiet,
                          int bActivate, int nOption, int bAddToRecent);
  // Tells the application-event handlers about a change of the recent files.
  void UpdateRecentFileList(int nMode, const CFX_WideString& path);
  void AddToRecentFileList(const CFX_WideString& path);
  int IsTabbedToolbarDisabled();
  void SaveOpenDocumentStates();
  void RenameOpenDocumentState(const CFX_WideString& oldPath, const CFX_WideString& newPath);
  // The records of the last SaveOpenDocumentStates, and the path of the
  // document that was active then.
  static const std::vector<OpenDocumentState>& GetOpenDocumentStates();
  static const CFX_WideString& GetActiveStatePath();
  int EnterFullScreen();
  // Leaves full screen: the window, its bars and toolbars come back.
  void LeaveFullScreen();
  // The full-screen bar, made on first use.
  CPE_FullScreenBar* ShowFullScreenBar();

  // What the user-interface objects ask of the frame.
  int GetFrameKind() override { return PDE_FRAME_MAIN; }
  HWND GetFrameHWnd() override { return GetSafeHwnd(); }
  HWND GetActiveViewHWnd() override;
  QMainWindow* GetMainWindow() override { return this; }
  CPE_ToolsUIMgr* GetToolsUIMgr() override { return m_pToolsUIMgr; }
  QMenuBar* GetMenuBarWnd() override;
  void PlaceFloatingToolbar(CReader_Toolbar* pToolbar) override;
  int IsFullScreen() override { return m_bFullScreen; }
  int OnUpdateCommandUI(CCmdUI* pCmdUI) override;
  CPE_ToolbarUpdatePass* GetToolbarUpdatePass() const { return m_pToolbarUpdate; }

  // Second-instance and outside-program requests.
  LRESULT OnCopyData(const COPYDATASTRUCT* pData);
  void LaunchServicesProgram();
  void QueuePendingFile(const CFX_WideString& path);
  void QueuePendingCommandLine(const CPE_CommandLine& commandLine);
  PDE_Value GetServicesWindow() const { return m_ServicesWnd; }
  // Not while a modal dialog is open or the frame is disabled.
  bool IsFrameEnabled() const;

  // Status prompts and tooltips of commands.
  BOOL GetMessageString(UINT nID, CFX_WideString& text);
  BOOL GetToolTipText(UINT nID, CFX_WideString& tip);
  void OnUpdateFrameTitle(BOOL bAddToTitle);

  // Drops: file addresses are a file drop, plain text a text drop. TRUE
  // when handled.
  BOOL OnDropData(const QMimeData* pData);
  void OnDropFiles(const std::vector<CFX_WideString>& paths);
  BOOL OnDropText(const CFX_WideString& text);

  // Commands and messages.
  BOOL OnCommand(UINT nID);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnTimer(UINT_PTR nIDEvent) override;
  // The close path; FALSE when the close was refused and the window stays.
  BOOL OnClose();
  // Asks whether the frame may close (each document's close question).
  int CloseCheck();

  // Document tabs.
  QMdiArea* GetTabArea() const { return m_pTabArea; }
  void AddChildFrame(CPE_ChildFrame* pFrame);
  void OnChildFrameDestroyed(CPE_ChildFrame* pFrame);
  CPE_ChildFrame* GetActiveChildFrame() const;
  CPE_View* GetActiveView() const;
  // The child frames in tab order.
  std::vector<CPE_ChildFrame*> GetChildFrames() const;
  // Prints every open document (CMainFramePrint.cpp).
  static constexpr UINT ID_PRINT_ALL_TABS = 3293;
  void OnPrintAllTabs();
  int CountDocumentTabs() const;
  void ActivateFrame(CPE_ChildFrame* pFrame);

  // --- Start window, read mode, bar visibility, task pane and edit modes.
  static constexpr UINT ID_VIEW_READ_MODE = 3235;
  static constexpr UINT ID_VIEW_HIDE_TOOLBARS = 3204;
  static constexpr UINT ID_VIEW_LOCK_TOOLBARS = 3205;
  static constexpr UINT ID_VIEW_RESET_TOOLBARS = 3203;
  static constexpr UINT ID_VIEW_BASIC_TOOLBAR = 5007;
  static constexpr UINT ID_VIEW_EDIT_TOOLBAR = 6110;
  static constexpr UINT ID_VIEW_VIEW_TOOLBAR = 5009;
  static constexpr UINT ID_VIEW_MENU_BAR = 3211;
  // The start window (null before the frame's window exists); shown while
  // no document tab is open and kept centred in the document area.
  CPE_StartupWnd* GetStartWindow() const { return m_pStartupWnd; }
  void CenterStartWindow();
  void UpdateStartWindowVisibility();
  // Read mode: task pane, navigation panels, toolbars and document tabs
  // hidden while the caption and menu bar stay.
  void EnterReadMode();
  void ExitReadMode() override;
  int IsReadMode() override { return m_bReadMode ? 1 : 0; }
  // The "OpenMode" preference, run after a document window opened.
  void ApplyOpenMode();
  // The frame's side of leaving full screen; read mode comes back when it
  // was on. Returns 1.
  int ExitFullScreen();
  // F8: hides every toolbar, or shows them again (resetting them when none
  // had been hidden).
  void ToggleAllToolbars();
  void ToggleToolbars() override { ToggleAllToolbars(); }
  int AreToolbarsHidden() override { return m_bToolbarsHidden; }
  int HasNoVisibleMenuItem();
  int IsMenuBarVisible() const { return m_bMenuBarShown; }
  void ShowMenuBar();
  // The commands of this share (read mode, bars, task pane, edit modes):
  // TRUE when handled; their update, 1 when decided.
  BOOL OnModeCommand(UINT nID);
  int OnUpdateModeCommand(CCmdUI* pCmdUI);
  // The task pane and the edit-mode switch over it.
  CPE_EditModes* GetEditModes() const { return m_pEditModes.get(); }
  IReader_TaskPane* GetTaskPane() override;
  // Puts another task pane behind the edit modes (tests; the docking pane).
  void SetEditModePane(IPE_EditModePane* pPane);
  // Adds the tools registered for the task pane to the View menu.
  void InitTaskPanesMenu();
  // The bar with the edit-mode strip (its state in "PEToolBar").
  class CPE_ToolReBar* GetToolReBar() const { return m_pToolReBar; }
  void SaveToolReBarState();
  // The View menu's Read Mode item gets its 16 x 16 image.
  void SetReadModeMenuImage();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateMenuBar();
  // Shortcuts, prompts and state updates of a menu's items (and submenus).
  void SetUpMenuItems(QMenu* pMenu);
  void UpdateMenuItems(QMenu* pMenu);
  // The toolbar set: the built-in "Basic" and "View" toolbars (until
  // modules bring the frame's own), hidden buttons, the saved layout and the
  // lock; and the state updates of the toolbar buttons.
  void CreateToolbars();
  void SetUpToolbars();
  void DestroyToolbars();
  void OnFileOpen();
  void OnStartupChecks(WPARAM wParam, LPARAM lParam);
  void OnRestart(WPARAM bReopenLastFiles);
  void OnPendingRequestTimer();
  void OnSubWindowActivated(QMdiSubWindow* pWindow);
  // The form-data road for XFDF (bXfdf) and FDF files.
  int OpenFormDataFile(const CFX_WideString& dataPath, BOOL bXfdf, CPE_Document** ppDoc,
                       int bActivate, int nOption, int bAddToRecent);
  CPE_Document* OpenWithFormData(const CFX_WideString& dataPath, const CFX_WideString& pdfPath,
                                 BOOL bXfdf, int bActivate, int nOption, int bAddToRecent);
  int BringDocumentForward(CPE_Document* pDoc);

  CPE_App* m_pApp;
  QMdiArea* m_pTabArea = nullptr;
  CPE_ChildFrame* m_pActiveChild = nullptr;
  std::vector<CFX_WideString> m_PendingFiles;
  std::vector<std::unique_ptr<CPE_CommandLine>> m_PendingCommandLines;
  int m_bTimer2Armed = 0;
  int m_bClosing = 0;
  int m_bDropEnabled = 1;
  int m_bFullScreen = 0;
  CPE_ToolsUIMgr* m_pToolsUIMgr = nullptr;
  CPE_ToolbarUpdatePass* m_pToolbarUpdate = nullptr;
  CPE_FullScreenBar* m_pFullScreenBar = nullptr;
  int m_bStatesSaved = 0;
  PDE_Value m_ServicesWnd = 0;
  CFX_WideString m_wsLastFolder;
 private:
  int m_nMenuBarHiddenReason = 0;
  // Start window, read mode and bars.
  void CreateStartWindow();
  void CreateToolReBar();
  class CPE_ToolReBar* m_pToolReBar = nullptr;
  int m_bReBarHiddenByMode = 0;
  // Read mode and full screen hide the edit-mode bar and show it again.
  void HideReBarForMode();
  void RestoreReBarAfterMode();
  CPE_StartupWnd* m_pStartupWnd = nullptr;
  std::unique_ptr<CPE_StartupWndAppEvent> m_pStartupEvent;
  int m_bReadMode = 0;
  int m_bToolbarsHidden = 0;
  int m_bRestoreTaskPane = 0;
  int m_bMenuBarShown = 1;
  std::unique_ptr<CPE_EditModes> m_pEditModes;
  // The docked task pane behind the edit modes.
  std::unique_ptr<class CPE_DockedTaskPane> m_pDockedTaskPane;
};
