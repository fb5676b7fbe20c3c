#pragma once

// The toolbar set of one frame (the main frame, or an in-place frame): the
// frame's toolbars and drop-down toolbars, the routing list of the buttons
// made for them (through which the frame runs and updates button commands),
// the frame's status-bar buttons, and the operations the frame runs on all
// toolbars at once: locking, hiding and showing, resetting the layout,
// filling the toolbar menus, saving and loading button and layout state.
// The UI manager makes one per frame (CPE_UIMgrImpl::CreateToolsUIMgr).
// Unless said otherwise the walks go from the last toolbar made to the
// first.

#include <QPoint>

#include <vector>

#include "api/pde_ui_types.h"

class QMainWindow;
class QMenu;
class CCmdUI;
class CReader_Menu;
class CReader_StatusBarBtn;
class CReader_Toolbar;
class CReader_ToolbarButton;
class CReader_ToolbarHandler;
class CPE_ToolBar;
class CPE_ToolBarBtnImpl;
class CPE_ToolBarImpl;
class IReader_FrameWnd;

class CPE_ToolsUIMgr {
 public:
  // Show-command value of ShowAllToolbars that shows.
  static constexpr int SW_SHOW = 5;
  // Bits of ShowToolbarsByMask.
  static constexpr int kMaskOwnView = 0x2;
  static constexpr int kMaskFavorite = 0x20000;
  static constexpr int kMaskOwnBasic = 0x10;
  // Resource ids of the two built-in toolbars.
  static constexpr UINT kBasicToolbarId = 599;
  static constexpr UINT kViewToolbarId = 601;

  explicit CPE_ToolsUIMgr(IReader_FrameWnd* pFrame);
  virtual ~CPE_ToolsUIMgr();
  CPE_ToolsUIMgr(const CPE_ToolsUIMgr&) = delete;
  CPE_ToolsUIMgr& operator=(const CPE_ToolsUIMgr&) = delete;

  IReader_FrameWnd* GetFrame() const { return m_pFrame; }
  // The settings section of the hidden buttons: "Windows\Toolbars\ToolBarButtons",
  // "EmbeddingWindows\..." while the program runs embedded.
  static CFX_WideString ButtonSection();
  // The section of a toolbar's saved layout ("Windows\Toolbars\Toolbar\<name>").
  static CFX_WideString ToolbarStateSection(const CFX_ByteString& name);

  // Toolbars.
  virtual CReader_Toolbar* CreateToolbar(const char* name, const CFX_WideString& title,
                                         HWND hFrame, CReader_ToolbarHandler* pHandler, int bOwned);
  virtual CReader_Toolbar* CreateDropDownToolbar(const char* name, const CFX_WideString& title,
                                                 HWND hFrame);
  virtual CReader_Toolbar* GetToolbarByName(const char* name, HWND hFrame, int bCreate);
  virtual CReader_ToolbarHandler* GetToolbarHandler(const char* name, HWND hFrame);
  virtual int GetToolbarCount();
  // The toolbar in creation order; null out of range.
  virtual CReader_Toolbar* GetToolbar(int index);
  CPE_ToolBarImpl* GetToolbarImpl(int index) const;
  CPE_ToolBarImpl* FindToolbarByName(const CFX_ByteString& name) const;
  // The normal toolbar whose toolbar-menu command is the id.
  CPE_ToolBarImpl* FindToolbarByCommand(int nMenuCmdId) const;
  int CountDropDownToolbars() const { return static_cast<int>(m_DropDownToolbars.size()); }
  CPE_ToolBarImpl* GetViewToolbar() const { return m_pViewToolbar; }
  CPE_ToolBarImpl* GetBasicToolbar() const { return m_pBasicToolbar; }
  CPE_ToolBarImpl* GetFavoriteToolbar() const { return m_pFavoriteToolbar; }
  virtual void ShowToolbar(CReader_Toolbar* pToolbar, int bShow);
  virtual void DockToolbar(CReader_Toolbar* pToolbar);

  // Buttons: the first with the command in the toolbars (without the one
  // named "Favorite"), in all of them, or in the one shown in a window.
  virtual CReader_ToolbarButton* FindButtonByCommand(int nCmdId);
  CPE_ToolBarBtnImpl* FindButtonInAll(int nCmdId) const;
  CPE_ToolBarBtnImpl* FindButtonForWindow(int nCmdId, CPE_ToolBar* pWindow) const;
  virtual CReader_Toolbar* FindToolbarOfButton(CPE_ToolBar* pWindow, int nCmdId);
  // 1 when a toolbar of the set has a button of that name.
  int HasButtonNamed(const CFX_ByteString& name) const;
  virtual void SetToolbarButtonText(const CFX_ByteString& buttonName, const CFX_WideString& text) {}
  virtual void UpdateToolbarButton(const CFX_ByteString& buttonName) {}

  // The routing list.
  void AddRoutedButton(CPE_ToolBarBtnImpl* pButton, int bListed);
  void DropRoutedButton(CPE_ToolBarBtnImpl* pButton);
  int CountRoutedButtons() const { return static_cast<int>(m_RoutedButtons.size()); }
  CPE_ToolBarBtnImpl* GetRoutedButton(int index) const;
  // The command id of a new run-time button: 48001 + routing list count +
  // status-bar button count, or the next id of 48001-49000 that no button
  // of the frame uses; 0 when every id is in use.
  int TakeRuntimeButtonId() const;

  // Locking: the toolbars lose or regain their grippers.
  int IsLocked() const { return m_bLocked; }
  virtual void LockToolbars(int bLock, int bRecalculate);

  // The frame's routing of toolbar buttons: runs or updates the first
  // routed button with the command; 0 when none has it.
  virtual int ExecuteButtonCommand(int nCmdId);
  virtual int UpdateButtonCommand(int nCmdId, CCmdUI* pCmdUI);

  // Status-bar buttons (owned; deleted from the last to the first).
  void AddStatusBarButton(CReader_StatusBarBtn* pButton);
  int CountStatusBarButtons() const { return static_cast<int>(m_StatusBarButtons.size()); }
  CReader_StatusBarBtn* GetStatusBarButton(int index) const;

  // All toolbars at once.
  void ShowAllToolbars(int nShowCommand);
  void RememberVisibleToolbars();
  int ShowHiddenToolbars();
  // Drops the list of toolbars hidden by RememberVisibleToolbars.
  void ForgetHiddenToolbars() { m_RememberedBars.clear(); }
  int AnyToolbarVisible();
  int HasFloatingToolbar();
  CPE_ToolBarImpl* FindFloatingToolbarAt(int x, int y);
  void DockFloatingToolbars(IReader_FrameWnd* pFrame);
  void EnableDockingAll();
  void AddDefaultStylesAll();
  void UpdateAllSeparators();
  void SetCommandTargetAll(IReader_FrameWnd* pFrame);
  void SetDockSiteAll(IReader_FrameWnd* pFrame);
  void ShowAllBasicButtons();
  int IsToolbarEmpty(CPE_ToolBarImpl* pToolbar);
  int RestrictToReaderButtons(CPE_ToolBarImpl* pToolbar);
  void ShowToolbarsByMask(IReader_FrameWnd* pFrame, int nMask);
  int GetShowMask() const { return m_nShowMask; }
  void DockToolbarRightOf(IReader_FrameWnd* pFrame, CPE_ToolBarImpl* pToolbar,
                          CPE_ToolBarImpl* pNeighbour);
  // Floats a toolbar at the left of the frame's client area, 35 pixels down
  // and 5 in, below any floating toolbar already there.
  void PlaceFloatingToolbar(IReader_FrameWnd* pFrame, CPE_ToolBarImpl* pToolbar);

  // The built-in "Basic" and "View" toolbars, their button names and texts.
  int CreateDefaultToolbars(IReader_FrameWnd* pFrame);
  void SetDefaultButtonNames();
  void SetDefaultButtonTexts();
  // The set-up of a frame's built-in toolbars after CreateDefaultToolbars:
  // names, texts, the page-number box, embedded-drop flags, styles,
  // docking, command targets, visibility, saved buttons and separators.
  void SetUpDefaultToolbars(IReader_FrameWnd* pFrame);
  void ResetToolbarLayout(IReader_FrameWnd* pFrame, int bArrange);
  // Adds or refreshes the show/hide entries of the toolbars in a popup menu
  // (after the given command) or in a menu object.
  void UpdateToolbarMenus(IReader_FrameWnd* pFrame, QMenu* pPopup, CReader_Menu* pMenu,
                          int nAfterCmdId, int bRefresh);

  // Persistence of hidden buttons and of the toolbar layout.
  void SaveToolbarButtons();
  void LoadToolbarButtons(IReader_FrameWnd* pFrame);
  // The main window's toolbar state ("Windows\Toolbars", "State") and, per
  // toolbar, its visibility under "Windows\Toolbars\Toolbar\<name>".
  void SaveToolbarLayout(IReader_FrameWnd* pFrame);
  // 1 when a saved state was restored.
  int LoadToolbarLayout(IReader_FrameWnd* pFrame);

  // The favourite-tools toolbar: no part of the program fills its slot, so
  // these end at once; AddRecentTool acts only in ribbon mode.
  void BuildFavoriteToolbar(IReader_FrameWnd* pFrame);
  void BuildDefaultFavorites();
  void AddRecentTool(CPE_ToolBarBtnImpl* pButton);

 private:
  bool IsEmbedded() const;
  CPE_ToolBarImpl* ToolbarOfFrameByName(IReader_FrameWnd* pFrame, const char* name) const;

  std::vector<CPE_ToolBarBtnImpl*> m_RecentTools;
  std::vector<CPE_ToolBarBtnImpl*> m_RoutedButtons;
  std::vector<CPE_ToolBar*> m_RememberedBars;
  int m_nShowMask = 0;
  IReader_FrameWnd* m_pFrame;
  CPE_ToolBarImpl* m_pViewToolbar = nullptr;
  CPE_ToolBarImpl* m_pBasicToolbar = nullptr;
  CPE_ToolBarImpl* m_pFavoriteToolbar = nullptr;
  int m_bLocked = 0;
  std::vector<CPE_ToolBarImpl*> m_Toolbars;
  std::vector<CPE_ToolBarImpl*> m_DropDownToolbars;
  std::vector<CReader_StatusBarBtn*> m_StatusBarButtons;
};
