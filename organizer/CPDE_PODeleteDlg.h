#pragma once

// "Delete Pages": the user names pages of the active document and OK
// deletes them (never all of them).

#include "organizer/CPDE_PODlg.h"

class CPDE_PODeleteDlg : public CPDE_PODlg {
 public:
  // Without pages the dialog starts with the current page.
  CPDE_PODeleteDlg(IPDE_App* pApp, const CFX_ArrayTemplate<int>& pages);

  // Deletes the ascending list from the dialog's document, run by run.
  void DeletePages(const CFX_ArrayTemplate<int>& pages);

 protected:
  void OnOK() override;
};
