#pragma once

// The toolbar set of one frame (the main frame, or an in-place frame): the
// frame's toolbars and drop-down toolbars, the routing list of module
// toolbar buttons, the status-bar buttons, and the lock flag. The UI manager
// makes one per frame (CPE_UIMgrImpl::CreateToolsUIMgr) and forwards its
// toolbar operations here.
//
// This first form holds the frame, the lock flag and the status-bar buttons;
// toolbars and their buttons arrive with the toolbar objects, and until then
// the toolbar operations find and make nothing.

#include <vector>

#include "api/pde_ui_types.h"

class CCmdUI;
class CReader_StatusBarBtn;
class CReader_Toolbar;
class CReader_ToolbarButton;
class CReader_ToolbarHandler;
class IReader_FrameWnd;

class CPE_ToolsUIMgr {
 public:
  explicit CPE_ToolsUIMgr(IReader_FrameWnd* pFrame);
  virtual ~CPE_ToolsUIMgr();
  CPE_ToolsUIMgr(const CPE_ToolsUIMgr&) = delete;
  CPE_ToolsUIMgr& operator=(const CPE_ToolsUIMgr&) = delete;

  IReader_FrameWnd* GetFrame() const { return m_pFrame; }

  // Toolbars.
  virtual CReader_Toolbar* CreateToolbar(const char* name, const CFX_WideString& title,
                                         HWND hFrame, CReader_ToolbarHandler* pHandler, int bOwned);
  virtual CReader_Toolbar* CreateDropDownToolbar(const char* name, const CFX_WideString& title,
                                                 HWND hFrame);
  virtual CReader_Toolbar* GetToolbarByName(const char* name, HWND hFrame, int bCreate);
  virtual CReader_ToolbarHandler* GetToolbarHandler(const char* name, HWND hFrame);
  virtual int GetToolbarCount();
  virtual CReader_Toolbar* GetToolbar(int index);
  virtual void ShowToolbar(CReader_Toolbar* pToolbar, int bShow);
  virtual void DockToolbar(CReader_Toolbar* pToolbar);
  virtual CReader_ToolbarButton* FindButtonByCommand(int nCmdId);
  virtual CReader_Toolbar* FindToolbarOfButton(HWND hToolbar, int nCmdId);
  virtual void SetToolbarButtonText(const CFX_ByteString& buttonName, const CFX_WideString& text) {}
  virtual void UpdateToolbarButton(const CFX_ByteString& buttonName) {}

  // Locking: stores the flag (the toolbars lose or regain their grippers).
  int IsLocked() const { return m_bLocked; }
  virtual void LockToolbars(int bLock, int bRecalculate);

  // The frame's routing of module toolbar buttons: runs or updates the first
  // button with the command; 0 when none has it.
  virtual int ExecuteButtonCommand(int nCmdId);
  virtual int UpdateButtonCommand(int nCmdId, CCmdUI* pCmdUI);

  // Status-bar buttons (owned; deleted from the last to the first).
  void AddStatusBarButton(CReader_StatusBarBtn* pButton);
  int CountStatusBarButtons() const { return static_cast<int>(m_StatusBarButtons.size()); }
  CReader_StatusBarBtn* GetStatusBarButton(int index) const;

 private:
  IReader_FrameWnd* m_pFrame;
  int m_bLocked = 0;
  std::vector<CReader_StatusBarBtn*> m_StatusBarButtons;
};
