#pragma once

// "Rotate Pages": a direction, a page range and two filters (even or odd
// page numbers, landscape or portrait pages); OK turns the pages left.

#include "organizer/CPDE_PODlg.h"

class QComboBox;

class CPDE_PORotateDlg : public CPDE_PODlg {
 public:
  // Without pages the dialog starts with the current page.
  CPDE_PORotateDlg(IPDE_App* pApp, const CFX_ArrayTemplate<int>& pages);

  // Turns the pages by the chosen direction (0 clockwise, 1 counter-
  // clockwise, 2 half turn).
  void RotatePages(const CFX_ArrayTemplate<int>& pages);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  void OnPageRangeChanged();
  QComboBox* Combo(UINT id) const;

  int m_nDirection = 0;
};
