#pragma once

// A margin edit of Crop Pages: a number spin edit that also keeps the
// largest margin it allows, in points, and the step it spins by.

#include "app/dialogs/common/CPDE_CMDlg_NumberSpinEdit.h"

class CPDE_POUnitEdit : public CPDE_CMDlg_NumberSpinEdit {
 public:
  using CPDE_CMDlg_NumberSpinEdit::CPDE_CMDlg_NumberSpinEdit;
  ~CPDE_POUnitEdit() override = default;

  void SetStepShown(int nDecimals, double dStep) {
    SetStep(nDecimals, dStep);
    m_dStep = dStep;
  }
  double GetStepShown() const { return m_dStep; }

  float m_fMaxPoints = 0;

 private:
  double m_dStep = 1.0;
};
