#pragma once

// A status-bar button (see CReader_StatusBarBtn). No status bar shows these;
// the frame's command updates read their enabled and checked callbacks.

#include "api/CReader_StatusBarBtn.h"

class CPE_StatusBarBtnImpl : public CReader_StatusBarBtn {
 public:
  explicit CPE_StatusBarBtnImpl(const PDE_StatusBarBtnInfo& info);
  // Calls the release callback. The button's command id comes from the
  // module's description, not from the command-id pool, so none is freed.
  ~CPE_StatusBarBtnImpl() override;

  PDE_Value GetUserData() override { return m_UserData; }
  void SetUserData(PDE_Value userData, PDE_ReleaseProc release) override;
  CFX_WideString GetTitle() override { return m_Title; }
  void SetTitle(CFX_WideString title) override { m_Title = title; }
  void SetName(CFX_ByteString name) override { m_Name = name; }
  CFX_ByteString GetName() override { return m_Name; }
  void SetExecuteProc(PDE_ExecuteProc proc) override { m_Execute = proc; }
  void SetEnableProc(PDE_ComputeEnabledProc proc) override { m_Enable = proc; }
  void SetCheckProc(PDE_ComputeMarkedProc proc) override { m_Check = proc; }

  int GetCommandId() const { return m_nCmdId; }
  PDE_ComputeEnabledProc GetEnableProc() const { return m_Enable; }
  PDE_ComputeMarkedProc GetCheckProc() const { return m_Check; }

 private:
  int m_nCmdId = -1;
  CFX_ByteString m_Name;
  CFX_WideString m_Title;
  PDE_ExecuteProc m_Execute = nullptr;
  PDE_ComputeEnabledProc m_Enable = nullptr;
  PDE_ComputeMarkedProc m_Check = nullptr;
  PDE_ReleaseProc m_Release = nullptr;
  int m_nValueA = 0;
  PDE_Value m_UserData = 0;
  int m_nValueB = 0;
};
