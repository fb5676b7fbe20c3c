#pragma once

// The Add Header and Footer dialog's Appearance Options: shrink the page
// content so the margins stay free, and keep headers and footers at their
// size on every paper size. The shrink box is disabled when the caller says
// shrinking may not change (updating headers and footers that shrank the
// pages already: a page is shrunk once).

#include "platform/ui/CDialogEx.h"

class CPDE_PageDesignModule;

class CPDE_HF_AppOptDlg : public platform::CDialogEx {
 public:
  static constexpr UINT kTemplateId = 2513;
  enum : UINT { kShrink = 2516, kFixedPrint = 2517 };

  CPDE_HF_AppOptDlg(CPDE_PageDesignModule* pModule, QWidget* pOwner);

  void SetFlags(int shrink, int fixedPrint);
  void SetShrinkAllowed(int allowed) { m_ShrinkAllowed = allowed; }
  BOOL OnInitDialog() override;
  void OnOK() override;

  int m_Shrink = 0;
  int m_FixedPrint = 0;
  int m_ShrinkAllowed = 0;

 private:
  CPDE_PageDesignModule* m_pModule;
};
