#pragma once

// The base a module derives to follow one of its toolbars. The module passes
// it to IReader_UIMgr::CreateToolbar and keeps ownership. Every operation
// does nothing and returns 1 unless overridden.

class CCmdUI;
class CReader_Toolbar;

class CReader_ToolbarHandler {
 public:
  virtual ~CReader_ToolbarHandler() = default;
  // Once, right after the toolbar object is made.
  virtual int OnToolbarCreated(CReader_Toolbar* pToolbar) { (void)pToolbar; return 1; }
  // After the button's execute callback ran for the command.
  virtual int OnCommand(int nCmdId) { (void)nCmdId; return 1; }
  // After the button's enable and check callbacks decided its state.
  virtual int OnUpdateCommand(int nCmdId, CCmdUI* pCmdUI) { (void)nCmdId; (void)pCmdUI; return 1; }
  // The drop-down part of a menu button was pressed; the button's rectangle
  // in screen pixels.
  virtual int OnDropDown(int nCmdId, int left, int top, int right, int bottom) {
    (void)nCmdId; (void)left; (void)top; (void)right; (void)bottom; return 1;
  }
};
