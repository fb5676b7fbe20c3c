#pragma once

// The Add Watermark dialog's Appearance Options: on print, on screen and
// fixed print. The caller sets the three members, runs it and reads them
// back after OK; Cancel leaves them as the caller gave them.

#include "platform/ui/CDialogEx.h"

class CPDE_PageDesignModule;

class CPDE_PDWatermarkAppOptDlg : public platform::CDialogEx {
 public:
  static constexpr UINT kTemplateId = 2442;
  enum : UINT { kOnPrint = 2445, kOnScreen = 2446, kFixedPrint = 2447 };

  CPDE_PDWatermarkAppOptDlg(CPDE_PageDesignModule* pModule, QWidget* pOwner);
  BOOL OnInitDialog() override;
  void OnOK() override;

  int m_OnScreen = 1;
  int m_OnPrint = 1;
  int m_FixedPrint = 0;

 private:
  CPDE_PageDesignModule* m_pModule;
};
