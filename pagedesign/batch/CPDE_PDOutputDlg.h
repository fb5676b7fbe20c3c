#pragma once

// Output Options of a Bates run (the batch output dialog, full mode while
// adding numbers, short while removing them); its messages go through the
// page-design module's user interface.

#include "app/dialogs/controls/CPDE_MergeOutputDlg.h"

class CPDE_PageDesignModule;

class CPDE_PDOutputDlg : public CPDE_MergeOutputDlg {
 public:
  CPDE_PDOutputDlg(CPDE_PageDesignModule* pModule, QWidget* pOwner);

 protected:
  int ShowMessage(UINT textId, UINT style) override;

 private:
  CPDE_PageDesignModule* m_pModule;
};
