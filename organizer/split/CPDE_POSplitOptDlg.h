#pragma once

// "Output Options" of the split (template 1561): where the parts go (the
// folder of each source file or a chosen folder), how they are named
// (bookmark titles, or a label and a number before or after the original
// name, with a separator) and whether existing files may be replaced. OK
// writes the choices into the split's options.

#include "organizer/CPDE_PODlg.h"
#include "organizer/split/SplitOptionInfo.h"

class CPDE_POSplitOptDlg : public CPDE_PODlg {
 public:
  CPDE_POSplitOptDlg(IPDE_App* pApp, SplitOptionInfo* pOptions);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(UINT id, UINT code) override;

 private:
  void OnSameFolder(BOOL bSame);
  void OnBrowse();
  // Enables the label and separator controls for the naming mode.
  void UpdateLabelling();

  SplitOptionInfo* m_pOptions;
  int m_nNamingMode = -1;
};
