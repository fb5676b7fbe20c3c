#pragma once

// "Duplicate Pages": copies of a page range, inserted together at the
// destination, 1 to 50 times.

#include "organizer/CPDE_POMovePageDlg.h"

class CPDE_PODuplicateDlg : public CPDE_POMovePageDlg {
 public:
  CPDE_PODuplicateDlg(IPDE_App* pApp, int nTarget, const CFX_ArrayTemplate<int>& pages);
  ~CPDE_PODuplicateDlg() override;

  // Inserts the copies of the pages in list order before the position; the
  // count edit gives the copies, 1 when the dialog was not shown.
  int DuplicatePages(int nTarget, const CFX_ArrayTemplate<int>& pages);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnDestinationClicked(int nChoice) override;

 private:
  std::unique_ptr<CPDE_CMDlg_NumberSpinEdit> m_pCopies;
};
