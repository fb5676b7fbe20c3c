#pragma once

// The user-interface manager through which modules and the host reach menus,
// toolbars, panes and message boxes. Declared here as far as the application
// core calls it; the UI manager adds the rest of its operations.

#include "api/pde_types.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

class IReader_Theme;
class IReader_UIProgress;
class CReader_MenuBar;
class CReader_Menu;
class CReader_MenuItem;

// Description handed to IReader_UIMgr::CreateMenuItem.
struct PDE_MenuItemInfo {
  CFX_ByteString name;
  CFX_WideString title;
  CFX_WideString tooltip;
  int bSeparator = 0;
  CFX_DIBitmap* pBitmap = nullptr;
  PDE_Value reserved = 0;
};

class IReader_UIMgr {
 public:
  virtual ~IReader_UIMgr() = default;
  virtual CFX_ByteString GetCurrentActionName() { return CFX_ByteString(); }
  virtual CReader_MenuItem* CreateMenuItem(const PDE_MenuItemInfo* pInfo, CReader_Menu* pSubMenu, int nFlags) { (void)pInfo; (void)pSubMenu; (void)nFlags; return nullptr; }
  virtual void DestroyMenuItem(CReader_MenuItem* pItem) { (void)pItem; }
  virtual CReader_Menu* CreateMenu() { return nullptr; }
  virtual void DestroyMenu(CReader_Menu* pMenu) { (void)pMenu; }
  virtual IReader_UIProgress* CreateProgress(HWND hParent, int bShowCancel) { (void)hParent; (void)bShowCancel; return nullptr; }
  virtual void DestroyProgress(IReader_UIProgress* pProgress) { (void)pProgress; }
  virtual IReader_Theme* GetTheme() { return nullptr; }
  virtual CReader_MenuBar* GetMenuBar() { return nullptr; }
  virtual void InvokeContextMenuAdditions(CReader_Menu* pMenu, CFX_ByteString menuName) { (void)pMenu; (void)menuName; }
  virtual void ShowNavPanel(const char* panelName, int bShow) { (void)panelName; (void)bShow; }
  virtual int IsNavPanelHidden(const char* panelName) { (void)panelName; return 0; }
  // Shows a modal message box and returns the button pressed; an empty
  // caption means the application title.
  virtual int ShowMessageBox(const FX_WCHAR* text, UINT nStyle, CFX_WideString caption, void* pCheckBox, PDE_Value reserved, HWND hOwner) { (void)text; (void)nStyle; (void)caption; (void)pCheckBox; (void)reserved; (void)hOwner; return 0; }
  virtual int RouteCmdMsg(CFX_ByteString cmdName, int nCode, void* pExtra, void* pHandlerInfo) { (void)cmdName; (void)nCode; (void)pExtra; (void)pHandlerInfo; return 0; }
  // The UI manager's lookup behind IPDE_App::GetUIMgrObject.
  virtual PDE_Value GetObject(PDE_Value key) { (void)key; return 0; }
  // Releases the registered task-pane tools and marks the manager closing;
  // the host calls it while it shuts down.
  virtual void ReleaseTaskPaneTools() {}
};
