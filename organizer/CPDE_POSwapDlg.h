#pragma once

// "Swap Two Pages": exchanges two pages of the active document.

#include "organizer/CPDE_POPreviewDlg.h"

class CPDE_POSwapDlg : public CPDE_POPreviewDlg {
 public:
  // Zero-based pages the edits start with.
  CPDE_POSwapDlg(IPDE_App* pApp, int nPage, int nOther);
  ~CPDE_POSwapDlg() override;

  // Exchanges the two zero-based pages; 0 when the document refuses.
  int SwapPages(int nPage, int nOther);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  int m_nPage;
  int m_nOther;
  std::unique_ptr<CPDE_CMDlg_NumberSpinEdit> m_pSwapEdit;
  std::unique_ptr<CPDE_CMDlg_NumberSpinEdit> m_pForEdit;
};
