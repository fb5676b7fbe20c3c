#pragma once

#include <atomic>
#include <functional>
#include <thread>

// The program's top-level window: the menu bar, the document tabs (an MDI
// area in tabbed mode) with one child frame per open document, and the one
// file-opening road that every open command, drop and second-instance
// request goes through. It receives the requests of second starts and of the
// outside services program, queues them and carries them out from timer 2
// once no modal dialog is open, and it saves its state when it closes.

#include <QMainWindow>
#include <QPointer>
#include <QToolBar>
#include <string>

#include <map>
#include <memory>
#include <vector>

#include "api/IReader_FrameWnd.h"
#include "api/pde_types.h"
#include "app/core/CPE_AccelMgr.h"
#include "app/core/IPE_MainFrameWindow.h"
#include "app/shell/CPE_CommandLine.h"
#include "app/ui/uimgr/CPE_MenuBarImpl.h"
#include "engine/core/CFX_WideString.h"
#include "platform/ui/MessageWindow.h"
#include "app/shell/CPE_InstallOCRDlg.h"
#include "app/ui/toolbars/CPE_ReadModeFloatBar.h"
#include "app/ui/toolbars/CPE_ReadModeToolBar.h"

class QTimer;
class QMdiArea;
struct OcrDownloadOptions;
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
class QKeyEvent;
class CAdvWnd;
class QEvent;
class QObject;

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

class CPE_AddMergeFilesDlg;
class QSocketNotifier;
class CPE_Docweaver;
class CPDF_Document;
class PDFCombiner;
class CCmdUI;

namespace platform {
class CFX_OleDropTargetEx;
struct CFX_OleDropInfo;
}

class CMainFrame : public QMainWindow,
                   public platform::MessageWindow,
                   public IReader_FrameWnd,
                   public IPE_MainFrameWindow {
  Q_OBJECT

 public:
  // A document's viewer preferences (IPE_MainFrameWindow).
  void HideToolbarsForViewer() override;
  int HideMenuBar(int nReason) override;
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
  // Edit > Preferences...: the pages the modules register.
  static constexpr UINT ID_EDIT_PREFERENCES = 3189;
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
  void ReopenLastSession();
  // Turns the saved open-document states into the preferences' last-session
  // list (written by the preference save).
  void StoreLastSession();
  // The open document with that path (case ignored): activates its window
  // (redrawn with bRedraw) or closes it. 1 when one is open.
  int ActivateOrCloseDocumentByPath(const CFX_WideString& path, int bActivate, int bRedraw);
  // Message 1070: lParam is a heap CFX_WideString the frame frees.
  static constexpr UINT kActivateByPathMessage = 1070;
  // The folder of the last file opened through the Open dialog.
  const CFX_WideString& GetLastFolder() const { return m_wsLastFolder; }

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
  int WaitForViewWorker() override;
  QMainWindow* GetMainWindow() override { return this; }
  CPE_ToolsUIMgr* GetToolsUIMgr() override { return m_pToolsUIMgr; }
  QMenuBar* GetMenuBarWnd() override;
  void PlaceFloatingToolbar(CReader_Toolbar* pToolbar) override;
  int IsFullScreen() override { return m_bFullScreen; }
  int OnUpdateCommandUI(CCmdUI* pCmdUI) override;
  CPE_ToolbarUpdatePass* GetToolbarUpdatePass() const { return m_pToolbarUpdate; }

  // Second-instance and outside-program requests.
  LRESULT OnCopyData(const COPYDATASTRUCT* pData);
  // The argument vector a second start handed over.
  LRESULT OnSecondStartArguments(const std::vector<CFX_WideString>& args);
  void LaunchServicesProgram();
  void QueueOpenPath(const CFX_WideString& path);
  void QueueCommandLine(const CPE_CommandLine& commandLine);
  PDE_Value GetServicesWindow() const { return m_ServicesWnd; }
  // Not while a modal dialog is open or the frame is disabled.
  bool IsFrameEnabled() const;

  // Status prompts and tooltips of commands.
  BOOL GetMessageString(UINT nID, CFX_WideString& text);
  BOOL GetToolTipText(UINT nID, CFX_WideString& tip);
  // A command's text from the toolbars (a button's tooltip) or the menus
  // (the first item's text); "" when neither has one.
  CFX_WideString CommandTextFromUI(UINT nID) const;
  void OnUpdateFrameTitle(BOOL bAddToTitle);

  // Drops: file addresses are a file drop, plain text a text drop. TRUE
  // when handled. A dragged drop offers each path to the application-event
  // handlers' drop data first; a whole file drop (OnDropFiles) is offered to
  // them as one before its paths.
  BOOL OnDropData(const QMimeData* pData);
  // The drop messages of the frame's drop target: copy for files or text,
  // the drop opens them, the drop with a choice of effect is left to it.
  LRESULT OnDropMessage(UINT message, const platform::CFX_OleDropInfo* pInfo);
  void OnDropFiles(const std::vector<CFX_WideString>& paths);
  void OpenDroppedPaths(const std::vector<CFX_WideString>& paths, BOOL bOfferData);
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
  // Brings an open document's window forward: activated, its active view
  // takes the open parameters a later start handed over ("-A page=3"),
  // and with bRedraw the whole window is drawn again at once.
  void ActivateDocumentWindow(CPE_ChildFrame* pFrame, int bRedraw);
  // The same for a document's first window; 0 when it has none.
  int BringDocumentForward(CPE_Document* pDoc);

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
  CPE_ReadModeToolBar* GetReadModeToolBar() const { return m_pReadModeToolBar.get(); }
  // Pointer moves in read mode: the bar shows within 65 pixels above (5
  // below) the frame's bottom edge and starts hiding outside that band.
  void TrackReadModeBar(const QPoint& globalPos);
  // What the host reads and changes of the frame for its modules.
  int GetFullScreenState() override { return m_bFullScreen ? 1 : 0; }
  void ExitFullScreenIfNoDocuments() override;
  PDE_Value GetRestoreTaskPane() override { return m_bRestoreTaskPane; }
  void SetRestoreTaskPane(PDE_Value value) override { m_bRestoreTaskPane = value ? 1 : 0; }
  HWND GetActiveViewWindow() override { return GetActiveViewHWnd(); }
  HWND GetActiveChildFrameWindow() override;
  int IsFrameClosing() override { return m_bClosing; }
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
  // In full screen the menu bar's own visibility, else the shown flag.
  int IsMenuBarVisible() const;
  // 0 when the bar is shown already; 1 after showing it.
  int ShowMenuBar();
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
  // The frame's place and size on the screen and whether it was maximised,
  // kept between runs.
  void SaveWindowPlacement();
  void RestoreWindowPlacement();
  // The View menu's Read Mode item gets its 16 x 16 image.
  void SetReadModeMenuImage();
  // -------------------------------------------------------------------------
  // Keyboard, command routing and frame messages (CMainFrameInput.cpp,
  // CMainFrameCommands.cpp).

  // Accelerator resource 6669 into the default table.
  void LoadAcceleratorTable();
  CPE_AccelMgr* GetAccelMgr() const { return m_pAccelMgr.get(); }
  // Looks a key press up in the active table and posts its command to the
  // frame; 1 when a command was posted (the key is then consumed).
  int TranslateShortcutKey(const QKeyEvent& event, QObject* pTarget);
  // The frame's pre-translation of every event of the program (installed
  // on the application); true when the event is consumed.
  bool PreTranslateEvent(QObject* pTarget, QEvent* pEvent);
  // Gives a dock bar a tooltip relay for its disabled buttons, which get no
  // mouse events of their own (run each time the mouse enters the bar).
  void RelayBarTips(QToolBar* pBar);
  // The window of the active view's page view, null when none.
  QWidget* GetPageWindow() const;
  // Key name of the menu item, else of the toolbar button, with the id.
  void GetCommandName(UINT nCmdId, CFX_ByteString& name);
  CReader_MenuBar* GetMenuBar() override;
  int FindAccelerator(int nCmdId, PDE_Accel* pAccel) override;
  int RemoveAccelerator(int nCmdId) override;
  int AddAccelerator(const PDE_Accel& accel) override;
  // Closes every document window from the last tab to the first; 0 when a
  // save prompt was cancelled (the remaining windows and the settings stay).
  int CloseAllDocumentFrames();
  // The document-tab commands 3287-3293 and their states.
  BOOL OnFrameCommand(UINT nID);
  int OnFrameUpdateCommand(CCmdUI* pCmdUI);
  // Menu 3286 over the document tabs at a screen point.
  void ShowTabBarMenu(const QPoint& globalPos);
  // Files changed on disk by other programs: asks to reload each.
  void CheckFilesChangedOnDisk();
  // LockWindowUpdate: while locked the frame does not repaint.
  void LockWindowUpdate(BOOL bLock);
  bool HasModifiedDocuments() const;
  // The page view's right-click menu (3234) at a screen point, with the
  // modules' additions, filtered by the allowed commands when there are any;
  // 1 when a menu was shown. The page view calls it on an unhandled right
  // click.
  int ShowPageContextMenu(int x, int y);
  // Where a file of another format goes for conversion to PDF: the "From
  // File" command, and dropped or command-line files that nothing opened.
  // This build converts nothing here; returns 1.
  int ConvertToPdf(const CFX_WideString& path);
  void SetAllowedContextCommands(std::vector<int> commands) { m_AllowedContextCommands = std::move(commands); }
  int IsContextMenuActive() const { return m_bContextMenuActive; }
  // Auto scrolling of the active view: it stops when the frame is closed or
  // minimised, and module commands are off while it runs.
  void StopAutoScrolling();
  int IsActiveViewAutoScrolling();
  int UpdateModuleCommandWhileAutoScrolling(CCmdUI* pCmdUI);
  // The end of the user's session: true when it may end. With interaction
  // the frame closes with its save prompts; without, modified documents
  // hold the session, and otherwise the documents are closed with the
  // session list and the preferences saved.
  bool OnEndSession(bool bInteraction);
  // The frame's own messages (tool switch 1056, string 1069, removable
  // drive 1057, layout 1046, 1154).
  static constexpr UINT kLayoutMessage = 1046;
  static constexpr UINT kToolSwitchMessage = 1056;
  static constexpr UINT kRemovableDriveMessage = 1057;
  static constexpr UINT kFreeStringMessage = 1069;
  LRESULT OnFrameMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // Whether the file lies on a removable disk or one attached through USB.
  static bool IsRemovableDrive(const std::string& path);
  int IsRunFromRemovableDrive() const { return m_bRemovableDrive; }
  // The "HandToolSelection" preference as it was when the frame was made:
  // whether a resting Hand tool hears of the pointer over text.
  int IsHandToolSelectionOn() const { return m_bHandToolSelection; }
  // A device was removed: while the program runs from a removable drive the
  // frame closes (the normal closing, with save prompts).
  void OnDeviceRemovalComplete();
  // Sets the removable-drive flag; a set flag watches the system's mount
  // table for devices that go away.
  void SetRunFromRemovableDrive(int bRemovable);
  CAdvWnd* GetAdvWnd() const { return m_pAdvWnd; }
  // The menu bar's texts: creation texts back, then the language file's
  // (menu 3249 of "Quillon").
  void RetranslateMainMenu();

 protected:
  // The toolbar area's menu: the bars to show or hide, then what the
  // modules add to the "Toolbar" context menu.
  QMenu* createPopupMenu() override;
  void closeEvent(QCloseEvent* event) override;
  // Activates the document window added while the frame was disabled.
  void ActivatePendingChild();
  void changeEvent(QEvent* event) override;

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
  // Every document tab fills the document area: the toolkit shows a tab
  // activated after the active one was hidden in its normal (small) size.
  void KeepTabsMaximized();
  bool m_bMaximizingTabs = false;
  // The window's state before full screen (maximised or normal).
  Qt::WindowStates m_PreFullScreenState = Qt::WindowNoState;
  // The form-data road for XFDF (bXfdf) and FDF files.
  int OpenFormDataFile(const CFX_WideString& dataPath, BOOL bXfdf, CPE_Document** ppDoc,
                       int bActivate, int nOption, int bAddToRecent);
  CPE_Document* OpenWithFormData(const CFX_WideString& dataPath, const CFX_WideString& pdfPath,
                                 BOOL bXfdf, int bActivate, int nOption, int bAddToRecent);

  CPE_App* m_pApp;
  QMdiArea* m_pTabArea = nullptr;
  CPE_ChildFrame* m_pActiveChild = nullptr;
  // A document window added while the frame was disabled, to activate.
  QPointer<CPE_ChildFrame> m_pPendingActiveChild;
  std::vector<CFX_WideString> m_PendingFiles;
  std::vector<std::unique_ptr<CPE_CommandLine>> m_PendingCommandLines;
  int m_bTimer2Armed = 0;
  int m_bClosing = 0;
  int m_bDropEnabled = 1;
  // Drags over the frame outside the document views come in as the drop
  // messages 3000 to 3004 (OnMessage).
  platform::CFX_OleDropTargetEx* m_pDropTarget = nullptr;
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
  // Full screen hid the status bar; leaving it shows the bar again.
  int m_bStatusBarHiddenByFullScreen = 0;
  // Read mode and full screen hide the edit-mode bar and show it again.
  void HideReBarForMode();
  void RestoreReBarAfterMode();
  CPE_StartupWnd* m_pStartupWnd = nullptr;
  std::unique_ptr<CPE_StartupWndAppEvent> m_pStartupEvent;
  int m_bReadMode = 0;
  // Read mode's floating bar: made on the first switch to read mode, shown
  // while the pointer is near the frame's bottom edge (timer 3 polls).
  std::unique_ptr<CPE_ReadModeToolBar> m_pReadModeToolBar;
  QTimer* m_pReadModePoll = nullptr;
  void CreateReadModeToolBar();
  void PollReadModeBar();
  void PlaceReadModeBar();
  int m_bToolbarsHidden = 0;
  int m_bRestoreTaskPane = 0;
  // Chooses the wording of the Hide/Show Toolbars item (0: the numbered one).
  int m_nToolbarInterfaceMode = 0;
  int m_bMenuBarShown = 1;
  std::unique_ptr<CPE_EditModes> m_pEditModes;
  // The docked task pane behind the edit modes.
  std::unique_ptr<class CPE_DockedTaskPane> m_pDockedTaskPane;

  // Keyboard and routing.
  void InstallPreTranslator();
  void CreateMenuBarModel();
  // Adds the shortcuts written in menu texts ("\tCtrl+Alt+Right") that the tables
  // lack to the default table.
  void AddMenuTextShortcuts(QMenu* pMenu);
  std::unique_ptr<CPE_AccelMgr> m_pAccelMgr;
  std::unique_ptr<IPE_AccelCommandNames> m_pCommandNames;
  std::unique_ptr<CPE_MenuBarImpl> m_pMenuBarModel;
  QObject* m_pPreTranslator = nullptr;  // the application event filter
  int m_bRemovableDrive = 0;
  int m_bHandToolSelection = 1;
  // The mount table's watch (while the flag is set) and its last count.
  QSocketNotifier* m_pMountWatch = nullptr;
  int m_nMountFd = -1;
  int m_nMountCount = 0;
  int m_bContextMenuActive = 0;
  std::vector<int> m_AllowedContextCommands;
  CAdvWnd* m_pAdvWnd = nullptr;  // child of the tab area
  // ---- The outside world (CMainFrameOutside.cpp): combine, default reader,
  // languages, service requests, user guide.
 public:
  static constexpr UINT ID_SET_DEFAULT_READER = 3241;
  static constexpr UINT ID_COMBINE_FILES = 6715;
  static constexpr UINT ID_USER_GUIDE = 33375;
  static constexpr UINT kOpenJobOutputMessage = 2131;
  static constexpr UINT kClearJobsMessage = 2132;
  // One file chosen for Combine PDF.
  struct MergeEntry {
    CFX_WideString source;
    CFX_WideString converted;  // temporary PDF of a non-PDF source; deleted with the entry
    CFX_WideString name;
    CFX_ByteString password;  // what opened the PDF; wiped with the entry
  };
  // Commands and their states the frame's own handlers did not take.
  BOOL OnOutsideCommand(UINT nID);
  // Help > User Guide without an address: the guide installed with the
  // program (<prefix>/share/doc/folivane/docs; empty when there is none),
  // opened on the desktop, or a message that says where it is.
  static std::string FindInstalledUserGuide();
  void OpenInstalledUserGuide();
  int OnUpdateOutsideCommand(CCmdUI* pCmdUI);
  // Messages 2131 and 2132 (-1 for others).
  LRESULT OnOutsideMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // Combine PDF: the chosen files (asked for with an open dialog when null)
  // are converted where needed and combined into a new "Combine1.pdf".
  void OnCombineFiles(const std::vector<CFX_WideString>* pFiles = nullptr);
  void CombineMergeList();
  const std::vector<MergeEntry>& GetMergeEntries() const { return m_MergeEntries; }
  CPE_Docweaver* GetDocweaver() const { return m_pDocweaver.get(); }
  // The "Add Files" dialog of Combine PDF: made by the first command, kept
  // with its list when the user cancels, gone once a combine has run.
  CPE_AddMergeFilesDlg* GetAddMergeFilesDlg() const { return m_pAddMergeFilesDlg.get(); }
  // Sends the action text to the outside service program, when it has
  // announced itself (nothing otherwise).
  void SendServiceAction(const CFX_ByteString& action);
  // How the bytes reach the service peer (tests replace it).
  using ServiceSender = std::function<BOOL(PDE_Value peer, const COPYDATASTRUCT& record)>;
  static ServiceSender& GetServiceSender();
  // The OCR add-on: the install dialog while the add-on is missing (one at
  // a time), its download worker, and message 2130 (unpack, per user).
  static constexpr UINT kUnpackOcrMessage = 2130;
  // Shows the OCR add-on's install dialog (made on first use); FALSE when
  // its window could not be made.
  BOOL ShowOCRInstall();
  void StartOCRDownload(CPE_InstallOCRDlg* pDialog);
  void StopOCRDownload();
  CPE_InstallOCRDlg* GetOCRInstallDialog() const { return m_pOCRDialog; }
  // The download worker (runs on its own thread; reaches the dialog only
  // through the link). Tests replace it.
  using OCRWorker = std::function<void(CPE_InstallOCRDlg::WorkerLink link, CFX_WideString address,
                                       std::shared_ptr<std::atomic<bool>> stop)>;
  static OCRWorker& GetOCRWorker();
  // Whether the adapter's files are installed (IsOcrAdapterInstalled); the
  // install dialog is reached only when they are missing. Tests replace it.
  using OCRAdapterCheck = std::function<int()>;
  static OCRAdapterCheck& GetOCRAdapterCheck();
  // Installed by the package, or unpacked from the add-on package.
  static int HasOCRAddon();
  // The default worker: downloads the package over https (resuming an
  // interrupted transfer), checks it against its pinned SHA-256, unpacks it
  // into the user's add-on folder and ends the dialog.
  static void DownloadOCRAddon(CPE_InstallOCRDlg::WorkerLink link, const CFX_WideString& address,
                               std::shared_ptr<std::atomic<bool>> stop, const OcrDownloadOptions& options);
  // Command 21424: the OCR pane with the Hand tool when the add-on is
  // installed, otherwise the install dialog.
  static constexpr UINT ID_OCR_ADDON = 21424;
  void OnOcrAddonCommand();
  // 1 when the program is the desktop's PDF reader already (the user is
  // told so), 0 otherwise.
  int CheckDefaultPdfReader();
  // Command 3241: makes the program the default PDF reader unless it is.
  void OnSetDefaultPdfReader();
  // Create PDF from files (command 6712, the create menu's 33364): the
  // chosen files (asked for with the open dialog when null) become new PDFs,
  // each opened as a changed document. Outputs are numbered 1.pdf, 2.pdf...
  // in a new private folder.
  static constexpr UINT ID_CREATE_FROM_FILE = 6712;
  static constexpr UINT ID_CREATE_FROM_FILE_ITEM = 33364;
  void OnCreateFromFile(const std::vector<CFX_WideString>* pFiles = nullptr);
  void MakePdfsFromFiles(const std::vector<CFX_WideString>* pFiles = nullptr);
  // The create drop-down (command 21421, the "CreatPDFs" button's arrow):
  // menu 6680 under the button, then a blank document or PDFs from files.
  static constexpr UINT ID_CREATE_DROPDOWN = 21421;
  static constexpr UINT ID_BLANK_DOCUMENT = 33363;
  void OnCreateDropDown();
  // Asks for a page size and opens a new one-page blank document.
  void OnBlankDocument();
  // The "ConvertTo" button's drop-down: menu 6681 for the active document.
  static void ConvertDropDown(PDE_Value userData, int left, int top, int right, int bottom);
  static constexpr UINT ID_CONVERT_TO_GIF = 33389;
  void OnConvertCommand(UINT nCmd);
  // Writes pages nFrom..nTo (1-based) as base + "_Page<n>.gif"; the number
  // of files written.
  static int ExportPagesAsGif(CPDF_Document* pDoc, int nFrom, int nTo, const CFX_WideString& base);

 private:
  void ClearMergeEntries();
  std::unique_ptr<CPE_Docweaver> m_pDocweaver;
  std::unique_ptr<CPE_AddMergeFilesDlg> m_pAddMergeFilesDlg;
  std::unique_ptr<PDFCombiner> m_pCombiner;
  std::vector<MergeEntry> m_MergeEntries;
  CFX_ByteString m_ServiceAction;
  CPE_InstallOCRDlg* m_pOCRDialog = nullptr;
  std::unique_ptr<std::thread> m_pOCRThread;
  std::shared_ptr<std::atomic<bool>> m_pOCRStop;
  std::shared_ptr<std::atomic<bool>> m_pOCRDone;
};
