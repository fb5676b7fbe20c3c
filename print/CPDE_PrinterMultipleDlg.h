#pragma once

// The "Multiple" panel of the Print dialog (template 1736): pages per sheet
// ("2", "4", "6", "9", "16" or a custom grid of columns by rows), their
// order on the sheet and a border round each page. Choices go straight
// into the job's settings record.

#include "print/CPDE_PrinterPanelBase.h"

class CPDE_PrinterPageRangeEdit;

class CPDE_PrinterMultipleDlg : public CPDE_PrinterPanelBase {
 public:
  static constexpr UINT kTemplate = 1736;
  static constexpr UINT kPagesPerSheet = 1738;
  static constexpr UINT kColumns = 1739;
  static constexpr UINT kRows = 1741;
  static constexpr UINT kPageOrder = 1743;
  static constexpr UINT kBorder = 1744;
  static constexpr int kCustomChoice = 5;

  explicit CPDE_PrinterMultipleDlg(CPDE_PrinterDlg* pOwner);

  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The choice handler: the record's choice, the printer turned for it,
  // the grid into the edits and the record, the first sheet, the preview.
  void OnPagesPerSheet();
  // The grid that a choice gives (columns, rows).
  static void GridForChoice(int choice, int multiPage, int paperOrientation, int orientation, int currentColumns,
                            int currentRows, int* columns, int* rows);
  int GetChoice() const;
  int GetColumns() const;
  int GetRows() const;
  void SetCounts(int columns, int rows);
  void EnableCountEdits(BOOL bEnable);
  int GetBorderCheck() const;
  void SetBorderCheck(int bCheck);
  void SelectPageOrder(int order);
  double GetMargin() const { return m_Margin; }
  CPDE_PrinterPageRangeEdit* GetColumnsEdit() const { return m_pColumns; }
  CPDE_PrinterPageRangeEdit* GetRowsEdit() const { return m_pRows; }

 private:
  void OnPageOrder();
  void OnCountsTyped();

  CPDE_PrinterPageRangeEdit* m_pColumns = nullptr;
  CPDE_PrinterPageRangeEdit* m_pRows = nullptr;
  int m_bBorder = 0;
  double m_Margin = 0.2;
};
