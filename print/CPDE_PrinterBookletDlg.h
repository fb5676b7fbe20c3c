#pragma once

// The "Booklet" panel of the Print dialog (template 2763): which sides of
// the booklet print (both, the fronts or the backs) and its binding edge.

#include "print/CPDE_PrinterPanelBase.h"

class CPDE_PrinterBookletDlg : public CPDE_PrinterPanelBase {
 public:
  static constexpr UINT kTemplate = 2763;
  static constexpr UINT kSubset = 2765;
  static constexpr UINT kBinding = 2767;

  explicit CPDE_PrinterBookletDlg(CPDE_PrinterDlg* pOwner);

  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  double GetMargin() const { return m_Margin; }

 private:
  double m_Margin = 0.2;
};
