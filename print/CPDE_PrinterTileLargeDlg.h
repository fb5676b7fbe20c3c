#pragma once

// The "Poster" panel of the Print dialog (template 1724): the tile scale,
// the overlap of neighbouring tiles in the user's unit, cut marks and
// labels. "Tile only large pages" is shown and does nothing.

#include "print/CPDE_PrinterPanelBase.h"

class CPDE_PrinterPageRangeEdit;

class CPDE_PrinterTileLargeDlg : public CPDE_PrinterPanelBase {
 public:
  static constexpr UINT kTemplate = 1724;
  static constexpr UINT kTileScale = 1726;
  static constexpr UINT kOverlap = 1729;
  static constexpr UINT kOverlapUnit = 1730;
  static constexpr UINT kCutMarks = 1731;
  static constexpr UINT kLabels = 1732;
  static constexpr UINT kTileOnlyLarge = 1733;

  explicit CPDE_PrinterTileLargeDlg(CPDE_PrinterDlg* pOwner);

  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  void SetTileScaleValue(double percent);
  CFX_WideString GetTileScaleText() const;
  void FocusTileScale();
  CPDE_PrinterPageRangeEdit* GetTileScaleEdit() const { return m_pTileScale; }
  CPDE_PrinterPageRangeEdit* GetOverlapEdit() const { return m_pOverlap; }
  // The overlap edit's range in the user's unit.
  double GetOverlapMaximum() const { return m_OverlapMax; }

 private:
  void OnTileScaleChanged();
  void OnOverlapChanged();

  CPDE_PrinterPageRangeEdit* m_pTileScale = nullptr;
  CPDE_PrinterPageRangeEdit* m_pOverlap = nullptr;
  double m_OverlapMax = 2.0;
  int m_bCutMarks = 0;
  int m_bLabels = 0;
};
