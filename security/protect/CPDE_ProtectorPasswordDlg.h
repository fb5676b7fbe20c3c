#pragma once

// "Password" (template 1002): asks for the permission password of a
// guarded document before its security changes.

#include "app/dialogs/controls/CPDE_Dialog.h"
#include "engine/core/CFX_WideString.h"

class CPDE_ProtectorPasswordDlg : public CPDE_Dialog {
 public:
  static constexpr UINT kTemplate = 1002;
  static constexpr UINT kEdit = 1003;

  CPDE_ProtectorPasswordDlg(IPDE_App* pApp, QWidget* parent);
  ~CPDE_ProtectorPasswordDlg() override;

  // The entered password (at most 100 characters); the caller wipes its copy.
  const CFX_WideString& GetPassword() const { return m_Password; }
  void ClearPassword();

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  CFX_WideString m_Password;
};
