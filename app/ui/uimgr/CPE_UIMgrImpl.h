#pragma once

// The UI manager: the one IReader_UIMgr of the process. It keeps the
// registries (pool menu items, tool-pane buttons, task-pane tools and group
// buttons, context-menu additions, command-message handlers, toolbar sets)
// and forwards everything visible to the frames (through IReader_FrameWnd)
// and to the menu, toolbar, progress, theme and message-box objects. The
// frames route module commands through OnFrameCommand and
// OnFrameUpdateCommand. User-interface thread only.

#include <memory>
#include <vector>

#include "api/IReader_FrameWnd.h"
#include "api/IReader_UIMgr.h"
#include "app/ui/uimgr/menu_action_names.h"

class IPDE_App;
class IReader_RecentFileList;
class CPE_CaptionBarImpl;
class CPE_MenuImpl;
class CPE_MenuItemImpl;
class CPE_ToolBar;
class CPE_ToolBarBtnImpl;
class CPE_ToolBarImpl;
class CPE_ToolsUIMgr;

// A task-pane group button: the two names and an owned copy of the button
// description. Destroying the record calls the copy's release callback
// (unless bDoNotRelease is set).
struct TaskPanelPageGroupButtonInfo {
  CFX_ByteString pageName;
  CFX_ByteString groupName;
  PDE_ToolPaneButtonInfo* pButton = nullptr;
  int bDoNotRelease = 0;
  int bPlaced = 0;  // set once the main frame put the button into its group
  ~TaskPanelPageGroupButtonInfo();
};

struct _contextmenuaddition_callback_ {
  CFX_ByteString menuName;
  PDE_ContextMenuProc callback = nullptr;
  PDE_Value userData = 0;
};

struct _TASKPANETOOLINFO {
  IReader_TaskPaneToolHandler* pHandler = nullptr;
  int nCmdId = 0;
};

class CPE_UIMgrImpl : public IReader_UIMgr {
 public:
  CPE_UIMgrImpl();
  ~CPE_UIMgrImpl() override;
  CPE_UIMgrImpl(const CPE_UIMgrImpl&) = delete;
  CPE_UIMgrImpl& operator=(const CPE_UIMgrImpl&) = delete;

  // The UI manager of the process (the one made last), null when none.
  static CPE_UIMgrImpl* GetInstance();

  // The host; without one set, the host of the process.
  void SetApp(IPDE_App* pApp) { m_pApp = pApp; }
  IPDE_App* GetApp() const;
  // The application's recent-file list, which the recent-file operations
  // forward to (not owned; null: those operations return 0).
  void SetRecentFileList(IReader_RecentFileList* pList) { m_pRecentFileList = pList; }
  IReader_RecentFileList* GetRecentFileList() const { return m_pRecentFileList; }

  // IReader_UIMgr:
  CFX_ByteString GetCurrentActionName() override { return CFX_ByteString(); }
  CReader_CaptionBar* CreateCaptionBar(HWND hParent, int nKind, int nFlag) override;
  void DestroyCaptionBar(CReader_CaptionBar* pBar) override;
  void GetCaptionBars(CFX_ArrayTemplate<CReader_CaptionBar*>& bars) override;
  CReader_MenuItem* CreateMenuItem(const PDE_MenuItemInfo* pInfo, CReader_Menu* pSubMenu, int nFlags) override;
  void DestroyMenuItem(CReader_MenuItem* pItem) override;
  CReader_Menu* CreateMenu() override;
  void AddToolPaneButton(const PDE_ToolPaneButtonInfo* pInfo) override;
  int GetToolPaneButtonCount() override { return static_cast<int>(m_ToolPaneButtons.size()); }
  PDE_ToolPaneButtonInfo* FindToolPaneButton(const CFX_ByteString* pName) override;
  void DestroyMenu(CReader_Menu* pMenu) override;
  IReader_UIProgress* CreateProgress(HWND hParent, int bShowCancel) override;
  void DestroyProgress(IReader_UIProgress* pProgress) override;
  IReader_Theme* GetTheme() override;
  IReader_DialogScrollBar* GetDialogScrollBar() override;
  CReader_Toolbar* CreateToolbar(const char* name, CFX_WideString title, HWND hFrame, CReader_ToolbarHandler* pHandler, int nFlag) override;
  int GetToolbarCount() override;
  CReader_Toolbar* GetToolbar(int index, HWND hFrame) override;
  int IsToolbarsLocked() override;
  void LockToolbars(int bLock, int bRelayout) override;
  CReader_Toolbar* CreateFloatingToolbar(const char* name, CFX_WideString title, HWND hFrame) override;
  CReader_Toolbar* GetToolbarByName(const char* name, HWND hFrame, int bCreate) override;
  void DockToolbar(CReader_Toolbar* pToolbar) override;
  CReader_ToolbarHandler* GetToolbarHandler(const char* name, HWND hFrame) override;
  int AreToolbarsHidden() override;
  void ToggleToolbars() override;
  int AddDocPropertiesPage(HWND hTabSheet, CFX_WideString title, void* pPage, int nOrder) override;
  int ShowDocProperties(CFX_ByteString pageName) override;
  void* GetDocPropertiesSheetOwner(HWND hTabSheet) override;
  int RegisterTaskPaneTool(IReader_TaskPaneToolHandler* pHandler) override;
  int ShowTaskPanePage(const char* pageName, int bShow) override;
  HWND GetTaskPaneWnd(IPDE_PEDocument* pDoc) override;
  int GetTaskPaneValue(HWND hWnd) override;
  int RemoveTaskPanePage(const char* pageName) override;
  int AddTaskPanelPageGroupButton(CFX_ByteString pageName, CFX_ByteString groupName, const PDE_ToolPaneButtonInfo* pInfo) override;
  // The page (a window handle) goes to the Preferences dialog that is
  // hParent.
  int AddPreferencePage(HWND hParent, CFX_WideString title, void* pPage) override;
  int ShowSearchingNotice() override;
  CReader_MenuBar* GetMenuBar() override;
  int AddContextMenuAddition(CFX_ByteString menuName, PDE_ContextMenuProc proc, PDE_Value userData) override;
  int RemoveContextMenuAddition(CFX_ByteString menuName, PDE_ContextMenuProc proc) override;
  void InvokeContextMenuAdditions(CReader_Menu* pMenu, CFX_ByteString menuName) override;
  void UpdateDocumentTabs() override;
  HWND GetAdvWnd(int bOnlyIfUnflagged) override;
  void SetAdvWndFlag(int nValue) override;
  int GetStoredPoint(PDE_Point* pPoint) override;
  // The screen point of the page context menu being shown, which a paste
  // chosen from it lands at; cleared (invalid) once the menu is gone.
  void SetStoredPoint(const PDE_Point& point) {
    m_StoredPoint = point;
    m_bStoredPointValid = 1;
  }
  void ClearStoredPoint() {
    m_StoredPoint = PDE_Point();
    m_bStoredPointValid = 0;
  }
  // Set while a command chosen from the page context menu runs.
  void SetInCommand(int bInCommand) { m_bInCommand = bInCommand; }
  int IsInCommand() const { return m_bInCommand; }
  int ShowAdvWnd(int nMode) override;
  void ShowNavPanel(const char* panelName, int bShow) override;
  void ShowNavPanelTab(const char* panelName, int bShow) override;
  int ShowMessageBox(const FX_WCHAR* text, UINT nStyle, CFX_WideString caption, void* pCheckBox, PDE_Value reserved, HWND hOwner) override;
  void ShowToolbar(CReader_Toolbar* pToolbar, int bShow) override;
  HWND GetActiveFrameWnd() override;
  void AddToolPane(HWND hChildFrame, HWND hPane, int nBandStyle) override;
  void SuppressNavPanels(int bSuppress, HWND hChildFrame) override;
  void ShowViewScrollBars(int bShow, HWND hChildFrame) override;
  CReader_StatusBarBtn* AddStatusBarButton(HWND hFrame, const PDE_StatusBarBtnInfo* pInfo) override;
  void SetToolbarButtonText(CFX_ByteString buttonName, CFX_WideString text) override;
  void UpdateToolbarButton(CFX_ByteString buttonName, HWND hFrame) override;
  COLORREF GetUIColor() override;
  COLORREF GetUIStateColor(int bFlag1, int bFlag2) override;
  int AddCustomRecentFileList(CFX_ByteString listName, CFX_WideString title, CFX_DIBitmap* pIcon, CFX_WideString text, int nMaxCount) override;
  int RemoveCustomRecentFile(CFX_ByteString listName, CFX_WideString path) override;
  void ClearCustomRecentFileList(CFX_ByteString listName) override;
  int SetCustomRecentFileListTitle(CFX_ByteString listName, CFX_WideString title) override;
  int SetCustomRecentFileListIcon(CFX_ByteString listName, CFX_DIBitmap* pIcon) override;
  int SetCustomRecentFileListMaxCount(CFX_ByteString listName, int nMaxCount) override;
  int GetCustomRecentFileCount(CFX_ByteString listName) override;
  int SetCustomRecentFileText(CFX_ByteString listName, int index, CFX_WideString text) override;
  int SetCustomRecentFileExtra(CFX_ByteString listName, int index, CFX_WideString text) override;
  int RegisterCmdMsgEventHandler(IReader_CmdMsgEventHandler* pHandler) override;
  int UnregisterCmdMsgEventHandler(IReader_CmdMsgEventHandler* pHandler) override;
  int RouteCmdMsg(CFX_ByteString cmdName, int nCode, void* pExtra, void* pHandlerInfo) override;
  void ApplyLayoutDirection(HWND hWnd, int bNested) override;
  int IsNavPanelHidden(const char* panelName) override;
  int AreNavPanelsSuppressed(HWND hChildFrame) override;
  int AddCustomRecentFile(CFX_ByteString listName, CFX_WideString path, int nValue1, int nValue2, CFX_WideString displayText, CFX_WideString extraText) override;
  int SetCustomRecentFileListTooltip(CFX_ByteString listName, CFX_WideString tooltip) override;
  void ReleaseTaskPaneTools() override;
  int PostFrameCommand(CFX_ByteString cmdName) override;
  int IsFrameCommandName(CFX_ByteString cmdName) override;

  // Toolbar sets of the frames (owned).
  CPE_ToolsUIMgr* CreateToolsUIMgr(IReader_FrameWnd* pFrame);
  void DestroyToolsUIMgr(CPE_ToolsUIMgr* pSet);
  int CountToolsUIMgrs() const { return static_cast<int>(m_ToolSets.size()); }

  // Menus of the model: every CPE_MenuImpl made while this manager is the
  // instance. Those no item deletes as its own submenu (a module's menu
  // inserted with flags 0, a menu never inserted) are deleted with the
  // manager.
  void RegisterMenu(CPE_MenuImpl* pMenu);
  void UnregisterMenu(CPE_MenuImpl* pMenu);
  int CountMenus() const { return static_cast<int>(m_Menus.size()); }

  // Pool menu items: the items whose command ids the frames route.
  void RegisterPoolMenuItem(CPE_MenuItemImpl* pItem);
  void UnregisterPoolMenuItem(CPE_MenuItemImpl* pItem);
  int FindPoolMenuItemIndex(CPE_MenuItemImpl* pItem) const;
  // The text of the first menu item with the command, "" when none.
  CFX_WideString GetMenuItemTextByCommand(int nCmdId) const;
  // Items built from a menu resource only: a callback adds the item to the
  // update-hooked list, none takes it off.
  void SetMenuItemUpdateHook(CPE_MenuItemImpl* pItem, bool bHasCallback);
  void RemoveMenuItemUpdateHook(CPE_MenuItemImpl* pItem);

  // Built-in toolbar buttons with an enable callback: their state updates
  // come first (a callback adds the button, none takes it off).
  void SetToolbarButtonUpdateHook(CPE_ToolBarBtnImpl* pButton, bool bHasCallback);
  // A button that goes leaves the list.
  void RemoveToolbarButtonUpdateHook(CPE_ToolBarBtnImpl* pButton);
  // The module button with the command, and the toolbar showing a window
  // with such a button, in the toolbar set of the window's frame.
  CPE_ToolBarBtnImpl* FindToolbarButtonByCommand(int nCmdId, CPE_ToolBar* pWindow) const;
  CPE_ToolBarImpl* FindToolbarOfButton(CPE_ToolBar* pWindow, int nCmdId) const;
  CPE_ToolsUIMgr* ToolsUIMgrOfWindow(CPE_ToolBar* pWindow) const;

  // Caption bars: the listed bar at that address (null when it is gone),
  // the button command of a bar (1 when a bar ran it), and a frame's
  // delayed hide (message 1066: WPARAM the bar, LPARAM milliseconds).
  CPE_CaptionBarImpl* FindCaptionBar(const void* pBar) const;
  int OnCaptionBarCommand(int nCmdId);
  int OnHideCaptionBarMessage(WPARAM wParam, LPARAM lParam);
  int CountCaptionBars() const { return static_cast<int>(m_CaptionBars.size()); }

  // Task-pane tools.
  IReader_TaskPaneToolHandler* FindTaskPaneTool(int nCmdId) const;
  int GetTaskPaneToolId(int index) const;
  IReader_TaskPaneToolHandler* GetTaskPaneTool(int index) const;
  int CountTaskPaneTools() const { return static_cast<int>(m_TaskPaneTools.size()); }
  int CountListedTaskPaneTools() const;
  int AreTaskPaneToolsReleased() const { return m_bTaskPaneToolsReleased; }
  const std::vector<TaskPanelPageGroupButtonInfo*>& GetTaskPanelGroupButtons() const { return m_GroupButtons; }

  // The favourite-name list: 1 when the name was added, 0 when present.
  int AddFavoriteName(const CFX_ByteString& name);
  void ClearFavoriteNames() { m_FavoriteNames.clear(); }

  // Frames: the main frame, and the frame that is active for module
  // operations (the in-place frame while a document is edited in place).
  IReader_FrameWnd* GetMainFrame() const;
  IReader_FrameWnd* GetCurrentFrame() const;
  // The toolbar set of a frame by the rule of the module operations: the
  // in-place frame's or main frame's own; for a null frame the in-place
  // frame's while the active document is embedded, else the main frame's.
  CPE_ToolsUIMgr* GetToolsUIMgrOf(HWND hFrame) const;

  // Command routing of the main and in-place frames. OnFrameCommand runs a
  // WM_COMMAND (1 when handled); OnFrameUpdateCommand decides a command's
  // state (1 when decided).
  int OnFrameCommand(IReader_FrameWnd* pFrame, int nCmdId);
  int OnFrameUpdateCommand(IReader_FrameWnd* pFrame, CCmdUI* pCmdUI);

  // The Document Properties page asked for by ShowDocProperties while the
  // command runs; empty otherwise.
  static CFX_ByteString GetRequestedPropertiesPage();

 private:
  // The command of a name that document actions may run: the main menu bar's
  // item of that name (or of its alias), or a task-pane button; neither when
  // this program has no such command.
  struct FrameCommand {
    int nCmdId = 0;
    PDE_ToolPaneButtonInfo* pButton = nullptr;
  };
  FrameCommand FindFrameCommand(const CFX_ByteString& cmdName) const;
  CFX_ByteString CommandNameOf(IReader_FrameWnd* pFrame, int nCmdId) const;
  CPE_MenuItemImpl* FindPoolMenuItem(int nCmdId, bool bVisibleOnly) const;
  IReader_FrameWnd* GetInPlaceFrame() const;
  IReader_TaskPane* TaskPaneForModules() const;
  void DeleteUnownedMenus();
  IReader_NavPanelMgr* NavPanelMgrOf(HWND hChildFrame) const;
  IReader_NavPanelMgr* ActiveNavPanelMgr() const;

  IPDE_App* m_pApp = nullptr;
  IReader_RecentFileList* m_pRecentFileList = nullptr;

  std::unique_ptr<IReader_Theme> m_pTheme;
  std::unique_ptr<IReader_DialogScrollBar> m_pDialogScrollBar;
  PDE_Point m_StoredPoint;
  int m_bStoredPointValid = 0;
  int m_bInCommand = 0;
  std::vector<PDE_ToolPaneButtonInfo*> m_ToolPaneButtons;                  // owned
  std::vector<CPE_MenuItemImpl*> m_PoolMenuItems;                          // not owned
  std::vector<CPE_MenuImpl*> m_Menus;                                      // see RegisterMenu
  std::vector<TaskPanelPageGroupButtonInfo*> m_GroupButtons;               // owned
  std::vector<_contextmenuaddition_callback_*> m_ContextMenuAdditions;     // owned
  std::vector<CPE_MenuItemImpl*> m_HookedMenuItems;                        // not owned
  std::vector<_TASKPANETOOLINFO*> m_TaskPaneTools;                         // owned with handlers
  std::vector<CFX_ByteString> m_FavoriteNames;
  std::vector<IReader_CmdMsgEventHandler*> m_CmdMsgHandlers;               // not owned
  std::vector<CPE_ToolBarBtnImpl*> m_HookedToolbarButtons;                 // not owned
  std::vector<CPE_ToolsUIMgr*> m_ToolSets;                                 // owned
  std::vector<CPE_CaptionBarImpl*> m_CaptionBars;                          // owned
  int m_bTaskPaneToolsReleased = 0;
};
