#pragma once

// The "Size" panel of the Print dialog (template 1715): fit, actual size,
// shrink oversized pages or a custom percentage, and the paper chosen by
// each page's size. Choices go straight into the job's settings record and
// the owner applies them.

#include "print/CPDE_PrinterPanelBase.h"

class CPDE_PrinterPageRangeEdit;

class CPDE_PrinterScaleDlg : public CPDE_PrinterPanelBase {
 public:
  static constexpr UINT kTemplate = 1715;
  static constexpr UINT kFit = 1716;
  static constexpr UINT kActualSize = 1717;
  static constexpr UINT kShrink = 1718;
  static constexpr UINT kCustom = 1719;
  static constexpr UINT kCustomEdit = 1720;
  static constexpr UINT kPercent = 1721;
  static constexpr UINT kPaperByPage = 1722;

  explicit CPDE_PrinterScaleDlg(CPDE_PrinterDlg* pOwner);

  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The radio of the record's size choice checked, the others cleared.
  void SyncRadios();
  // The custom edit enabled, shown and showing the percentage.
  void SetCustomValue(double percent);
  void ShowPaperCheck(bool bShow);
  void ShowCustomEdit(bool bShow);
  CFX_WideString GetCustomText() const;
  void FocusCustomEdit();
  CPDE_PrinterPageRangeEdit* GetCustomEdit() const { return m_pCustom; }

 private:
  void OnSizeRadio(int choice);
  void OnCustomChanged();
  void OnPaperByPage();

  CPDE_PrinterPageRangeEdit* m_pCustom = nullptr;
  int m_bPaperByPage = 0;
};
