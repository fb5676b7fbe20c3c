#pragma once

// A named command object attached to a frame's status bar through
// IReader_UIMgr::AddStatusBarButton. The frame's toolbar set owns it.

#include "api/pde_ui_types.h"

class CReader_StatusBarBtn {
 public:
  virtual ~CReader_StatusBarBtn() = default;
  virtual PDE_Value GetUserData() { return 0; }
  virtual void SetUserData(PDE_Value userData, PDE_ReleaseProc release) { (void)userData; (void)release; }
  virtual CFX_WideString GetTitle() { return CFX_WideString(); }
  virtual void SetTitle(CFX_WideString title) { (void)title; }
  virtual void SetName(CFX_ByteString name) { (void)name; }
  virtual CFX_ByteString GetName() { return CFX_ByteString(); }
  virtual void SetExecuteProc(PDE_ExecuteProc proc) { (void)proc; }
  virtual void SetEnableProc(PDE_ComputeEnabledProc proc) { (void)proc; }
  virtual void SetCheckProc(PDE_ComputeMarkedProc proc) { (void)proc; }
};
