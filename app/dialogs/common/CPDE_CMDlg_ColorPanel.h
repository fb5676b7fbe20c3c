#pragma once

// The drop-down colour palette that opens under a colour button: 91 fixed
// colours in 13 columns (filled top to bottom), an optional "no color" row
// at the top and an "other colors" row at the bottom leading to the colour
// picker. Runs modally; IDOK when a colour (or "no color") was chosen.
//
// Cells: 0 the "no color" row (only when shown), 1 to 91 the palette, 92 the
// "other colors" row.

#include <QFont>
#include <QRect>

#include "api/IPDE_App.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "platform/ui/CDialogEx.h"

class CPDE_CMDlg_ColorPanel : public platform::CDialogEx {
 public:
  // The anchor is the pressed button in screen pixels.
  CPDE_CMDlg_ColorPanel(IPDE_App* pApp, QWidget* parent, const FX_RECT& anchor, BOOL bShowNone);
  ~CPDE_CMDlg_ColorPanel() override;

  // In: the current colour and state; out after IDOK: the chosen ones.
  COLORREF m_Color = 0;
  BOOL m_bNoColor = FALSE;

  BOOL OnInitDialog() override;
  void OnOK() override;

  int GetHighlightedCell() const { return m_nHighlight; }
  int GetRowHeight() const { return m_nRowHeight; }
  // The rectangle of a cell (the whole row for 0 and 92), client pixels.
  QRect GetCellRect(int cell) const;

  // The colour of palette cell 1..91 (HSL on the 0-240 scale), white for 0;
  // 0 for other cells.
  static COLORREF GetCellColor(int cell);
  // HSL on the 0-240 scale of the system colour dialog to a COLORREF.
  static COLORREF HslToColor(int hue, int saturation, int lightness);
  // Where an arrow key moves the highlight (Qt key codes).
  static int NextCell(int key, int cell, BOOL bShowNone);
  // The window rectangle for a panel of `size` under the anchor, kept on the
  // screen area `desk`.
  static QRect PlacePanel(const FX_RECT& anchor, const QSize& size, const QRect& desk);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  int HitTest(const QPoint& point) const;
  void SetHighlight(int cell);
  void TakeCell(int cell);
  void Release();

  IPDE_App* m_pApp;
  BOOL m_bShowNone;
  QFont m_Font;
  int m_nRowHeight = 9;
  int m_nHighlight = 0;
  FX_RECT m_Anchor;
};
