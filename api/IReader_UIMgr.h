#pragma once

// The user-interface manager: the one service through which modules reach
// menus and menu items, toolbars, caption bars, progress windows, task-pane
// tools, context-menu additions, message boxes and custom recent-file lists.
// Reached with IPDE_App::GetUIMgr; objects made through it are released
// through it. Operations on frames, panes or windows that do not exist do
// nothing; lookups that find nothing return null, 0 or -1. Operations that
// only act in ribbon mode (never on here) and reserved slots keep their place
// and do nothing.

#include "api/CReader_Menu.h"
#include "api/CReader_MenuBar.h"
#include "api/CReader_MenuItem.h"
#include "api/PDE_ToolPaneButtonInfo.h"
#include "api/pde_ui_types.h"
#include "engine/core/CFX_ArrayTemplate.h"

class IReader_Theme;
class IReader_DialogScrollBar;
class IReader_UIProgress;
class IReader_TaskPaneToolHandler;
class IReader_CmdMsgEventHandler;
class CReader_CaptionBar;
class CReader_Toolbar;
class CReader_ToolbarHandler;
class CReader_StatusBarBtn;

// Description handed to IReader_UIMgr::CreateMenuItem.
struct PDE_MenuItemInfo {
  CFX_ByteString name;
  CFX_WideString title;
  CFX_WideString tooltip;
  int bSeparator = 0;
  CFX_DIBitmap* pBitmap = nullptr;  // kept, not copied; may be null
  PDE_Value reserved = 0;
};

class IReader_UIMgr {
 public:
  virtual ~IReader_UIMgr() = default;
  virtual CFX_ByteString GetCurrentActionName() { return CFX_ByteString(); }
  virtual void* GetRibbonBar(PDE_Value unused) { (void)unused; return nullptr; }
  virtual int Reserved3() { return 0; }

  // Caption bars (message strips) of a frame window; kind 1-3.
  virtual CReader_CaptionBar* CreateCaptionBar(HWND hParent, int nKind, int nFlag) { (void)hParent; (void)nKind; (void)nFlag; return nullptr; }
  virtual void DestroyCaptionBar(CReader_CaptionBar* pBar) { (void)pBar; }
  // Appends every visible caption bar.
  virtual void GetCaptionBars(CFX_ArrayTemplate<CReader_CaptionBar*>& bars) { (void)bars; }

  // Menus. An item made without a submenu takes a pool command id when it
  // is inserted into a menu; with a submenu it becomes a popup item.
  virtual CReader_MenuItem* CreateMenuItem(const PDE_MenuItemInfo* pInfo, CReader_Menu* pSubMenu, int nFlags) { (void)pInfo; (void)pSubMenu; (void)nFlags; return nullptr; }
  virtual void DestroyMenuItem(CReader_MenuItem* pItem) { (void)pItem; }
  virtual CReader_Menu* CreateMenu() { return nullptr; }

  // Tool-pane buttons (copies kept by the UI manager).
  virtual void AddToolPaneButton(const PDE_ToolPaneButtonInfo* pInfo) { (void)pInfo; }
  virtual int GetToolPaneButtonCount() { return 0; }
  // The first registered copy with exactly that name; the caller may change it.
  virtual PDE_ToolPaneButtonInfo* FindToolPaneButton(const CFX_ByteString* pName) { (void)pName; return nullptr; }
  virtual void DestroyMenu(CReader_Menu* pMenu) { (void)pMenu; }

  // Progress windows, themes.
  virtual IReader_UIProgress* CreateProgress(HWND hParent, int bShowCancel) { (void)hParent; (void)bShowCancel; return nullptr; }
  virtual void DestroyProgress(IReader_UIProgress* pProgress) { (void)pProgress; }
  virtual IReader_Theme* GetTheme() { return nullptr; }
  virtual IReader_DialogScrollBar* GetDialogScrollBar() { return nullptr; }

  // Toolbars of a frame (null frame: the current one).
  virtual CReader_Toolbar* CreateToolbar(const char* name, CFX_WideString title, HWND hFrame, CReader_ToolbarHandler* pHandler, int nFlag) { (void)name; (void)title; (void)hFrame; (void)pHandler; (void)nFlag; return nullptr; }
  virtual int GetToolbarCount() { return 0; }
  virtual CReader_Toolbar* GetToolbar(int index, HWND hFrame) { (void)index; (void)hFrame; return nullptr; }
  virtual int IsToolbarsLocked() { return 0; }
  virtual void LockToolbars(int bLock, int bRelayout) { (void)bLock; (void)bRelayout; }
  virtual CReader_Toolbar* CreateFloatingToolbar(const char* name, CFX_WideString title, HWND hFrame) { (void)name; (void)title; (void)hFrame; return nullptr; }
  virtual CReader_Toolbar* GetToolbarByName(const char* name, HWND hFrame, int bCreate) { (void)name; (void)hFrame; (void)bCreate; return nullptr; }
  virtual void DockToolbar(CReader_Toolbar* pToolbar) { (void)pToolbar; }
  virtual CReader_ToolbarHandler* GetToolbarHandler(const char* name, HWND hFrame) { (void)name; (void)hFrame; return nullptr; }
  virtual int AreToolbarsHidden() { return 0; }
  virtual void ToggleToolbars() {}

  // Document properties and preferences.
  virtual int AddDocPropertiesPage(HWND hTabSheet, CFX_WideString title, void* pPage, int nOrder) { (void)hTabSheet; (void)title; (void)pPage; (void)nOrder; return 0; }
  virtual int ShowDocProperties(CFX_ByteString pageName) { (void)pageName; return 0; }
  virtual void* GetDocPropertiesSheetOwner(HWND hTabSheet) { (void)hTabSheet; return nullptr; }
  virtual int AddPreferencePage(HWND hParent, CFX_WideString title, void* pPage) { (void)hParent; (void)title; (void)pPage; return 0; }
  virtual int Reserved33(CFX_WideString text) { (void)text; return 0; }

  // Task pane. The UI manager owns registered tools (ids 45701 upward).
  virtual int RegisterTaskPaneTool(IReader_TaskPaneToolHandler* pHandler) { (void)pHandler; return 0; }
  virtual int ShowTaskPanePage(const char* pageName, int bShow) { (void)pageName; (void)bShow; return 0; }
  virtual HWND GetTaskPaneWnd(IPDE_PEDocument* pDoc) { (void)pDoc; return nullptr; }
  virtual int GetTaskPaneValue(HWND hWnd) { (void)hWnd; return 0; }
  virtual int RemoveTaskPanePage(const char* pageName) { (void)pageName; return 0; }
  virtual int AddTaskPanelPageGroupButton(CFX_ByteString pageName, CFX_ByteString groupName, const PDE_ToolPaneButtonInfo* pInfo) { (void)pageName; (void)groupName; (void)pInfo; return 0; }
  virtual int ShowSearchingNotice() { return 0; }
  // Content editing's name for the same notice.
  int ShowProductNotice() { return ShowSearchingNotice(); }

  // The main menu bar and context menus.
  virtual CReader_MenuBar* GetMenuBar() { return nullptr; }
  virtual int Reserved42() { return 0; }
  virtual int AddContextMenuAddition(CFX_ByteString menuName, PDE_ContextMenuProc proc, PDE_Value userData) { (void)menuName; (void)proc; (void)userData; return 0; }
  virtual int RemoveContextMenuAddition(CFX_ByteString menuName, PDE_ContextMenuProc proc) { (void)menuName; (void)proc; return 0; }
  virtual void InvokeContextMenuAdditions(CReader_Menu* pMenu, CFX_ByteString menuName) { (void)pMenu; (void)menuName; }

  // Document tabs and the notice strip.
  virtual void UpdateDocumentTabs() {}
  virtual HWND GetAdvWnd(int bOnlyIfUnflagged) { (void)bOnlyIfUnflagged; return nullptr; }
  virtual void SetAdvWndFlag(int nValue) { (void)nValue; }
  virtual int GetStoredPoint(PDE_Point* pPoint) { if (pPoint) *pPoint = PDE_Point(); return 0; }
  virtual int ShowAdvWnd(int nMode) { (void)nMode; return 0; }
  virtual void OpenExternalFile(CFX_WideString path) { (void)path; }

  // Navigation panels.
  virtual void ShowNavPanel(const char* panelName, int bShow) { (void)panelName; (void)bShow; }
  virtual void ShowNavPanelTab(const char* panelName, int bShow) { (void)panelName; (void)bShow; }

  // Shows a modal message box and returns the button pressed; an empty
  // caption means the application title. pCheckBox is a
  // PDE_MsgBoxCheckInfo or null; hOwner null picks the owner.
  virtual int ShowMessageBox(const FX_WCHAR* text, UINT nStyle, CFX_WideString caption, void* pCheckBox, PDE_Value reserved, HWND hOwner) { (void)text; (void)nStyle; (void)caption; (void)pCheckBox; (void)reserved; (void)hOwner; return 0; }
  virtual void ShowToolbar(CReader_Toolbar* pToolbar, int bShow) { (void)pToolbar; (void)bShow; }
  virtual void RefreshToolbar(PDE_Value value) { (void)value; }
  virtual HWND GetActiveFrameWnd() { return nullptr; }
  virtual void AddToolPane(HWND hChildFrame, HWND hPane, int nBandStyle) { (void)hChildFrame; (void)hPane; (void)nBandStyle; }
  virtual void SuppressNavPanels(int bSuppress, HWND hChildFrame) { (void)bSuppress; (void)hChildFrame; }
  virtual void ShowViewScrollBars(int bShow, HWND hChildFrame) { (void)bShow; (void)hChildFrame; }
  virtual CReader_StatusBarBtn* AddStatusBarButton(HWND hFrame, const PDE_StatusBarBtnInfo* pInfo) { (void)hFrame; (void)pInfo; return nullptr; }
  virtual void Reserved62(PDE_Value a, PDE_Value b) { (void)a; (void)b; }
  virtual void SetToolbarButtonText(CFX_ByteString buttonName, CFX_WideString text) { (void)buttonName; (void)text; }
  virtual void UpdateToolbarButton(CFX_ByteString buttonName, HWND hFrame) { (void)buttonName; (void)hFrame; }
  virtual void SetViewZoom(double zoom, PDE_Value value) { (void)zoom; (void)value; }
  virtual COLORREF GetUIColor() { return 0; }
  virtual COLORREF GetUIStateColor(int bFlag1, int bFlag2) { (void)bFlag1; (void)bFlag2; return 0; }
  virtual CFX_WideString Reserved68() { return CFX_WideString(); }
  virtual void Reserved69(PDE_Value a, PDE_Value b) { (void)a; (void)b; }

  // Custom recent-file lists of the application.
  virtual int AddCustomRecentFileList(CFX_ByteString listName, CFX_WideString title, CFX_DIBitmap* pIcon, CFX_WideString text, int nMaxCount) { (void)listName; (void)title; (void)pIcon; (void)text; (void)nMaxCount; return 0; }
  virtual int RemoveCustomRecentFile(CFX_ByteString listName, CFX_WideString path) { (void)listName; (void)path; return 0; }
  virtual int Reserved72(CFX_WideString a, CFX_WideString b, CFX_WideString c, CFX_WideString d) { (void)a; (void)b; (void)c; (void)d; return 1; }
  virtual void ClearCustomRecentFileList(CFX_ByteString listName) { (void)listName; }
  virtual int SetCustomRecentFileListTitle(CFX_ByteString listName, CFX_WideString title) { (void)listName; (void)title; return 0; }
  virtual int SetCustomRecentFileListIcon(CFX_ByteString listName, CFX_DIBitmap* pIcon) { (void)listName; (void)pIcon; return 0; }
  virtual int SetCustomRecentFileListMaxCount(CFX_ByteString listName, int nMaxCount) { (void)listName; (void)nMaxCount; return 0; }
  virtual int GetCustomRecentFileCount(CFX_ByteString listName) { (void)listName; return 0; }
  virtual int SetCustomRecentFileText(CFX_ByteString listName, int index, CFX_WideString text) { (void)listName; (void)index; (void)text; return 0; }
  virtual int SetCustomRecentFileExtra(CFX_ByteString listName, int index, CFX_WideString text) { (void)listName; (void)index; (void)text; return 0; }
  virtual int Reserved80() { return 0; }

  // Command-message handlers (not owned), offered the frame's commands by name.
  virtual int RegisterCmdMsgEventHandler(IReader_CmdMsgEventHandler* pHandler) { (void)pHandler; return 0; }
  virtual int UnregisterCmdMsgEventHandler(IReader_CmdMsgEventHandler* pHandler) { (void)pHandler; return 0; }
  virtual int RouteCmdMsg(CFX_ByteString cmdName, int nCode, void* pExtra, void* pHandlerInfo) { (void)cmdName; (void)nCode; (void)pExtra; (void)pHandlerInfo; return 0; }
  // Mirrors the window (and its children) for a right-to-left language.
  virtual void ApplyLayoutDirection(HWND hWnd, int bNested) { (void)hWnd; (void)bNested; }
  virtual int IsNavPanelHidden(const char* panelName) { (void)panelName; return 0; }
  virtual int AreNavPanelsSuppressed(HWND hChildFrame) { (void)hChildFrame; return 0; }
  virtual int AddCustomRecentFile(CFX_ByteString listName, CFX_WideString path, int nValue1, int nValue2, CFX_WideString displayText, CFX_WideString extraText) { (void)listName; (void)path; (void)nValue1; (void)nValue2; (void)displayText; (void)extraText; return 0; }
  virtual int SetCustomRecentFileListTooltip(CFX_ByteString listName, CFX_WideString tooltip) { (void)listName; (void)tooltip; return 0; }

  // What the host calls on the UI manager.
  // Releases the registered task-pane tools; the host calls it while it
  // shuts down, before it destroys the UI manager.
  virtual void ReleaseTaskPaneTools() {}
  // Runs the menu-bar command of that name in the main window (the host's
  // execute-menu-item operation); 1 when the command was sent or posted.
  virtual int PostFrameCommand(CFX_ByteString cmdName) { (void)cmdName; return 0; }
  // 1 when PostFrameCommand would run a command for the name: one of the
  // commands document actions may run, and one this program has.
  virtual int IsFrameCommandName(CFX_ByteString cmdName) { (void)cmdName; return 0; }
};
