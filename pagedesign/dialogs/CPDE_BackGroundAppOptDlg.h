#pragma once

// The Add Background dialog's Appearance Options: whether the background
// is shown on screen and whether it is printed. The caller sets both, runs
// the dialog and takes them back after OK only.

#include "platform/ui/CDialogEx.h"

class CPDE_PageDesignModule;

class CPDE_BackGroundAppOptDlg : public platform::CDialogEx {
 public:
  static constexpr UINT kTemplateId = 2508;
  enum : UINT { kOnPrint = 2511, kOnScreen = 2512 };

  CPDE_BackGroundAppOptDlg(CPDE_PageDesignModule* pModule, QWidget* pOwner);
  BOOL OnInitDialog() override;
  void OnOK() override;

  int m_OnScreen = 1;
  int m_OnPrint = 1;

 private:
  CPDE_PageDesignModule* m_pModule;
};
