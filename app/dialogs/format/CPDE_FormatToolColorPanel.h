#pragma once

// The popup colour chooser of the "Format" toolbar's text-colour control: a
// 13 x 7 grid of colour swatches (HSL on the 0..240 scale), an optional
// "no color" row at the top and a "More color..." row at the bottom that
// opens the colour picker. It holds the mouse while open, so a click
// anywhere outside ends it. Runs modally: IDOK when a colour was chosen.
//
// Items: 0 the "no color" row (only when shown), 1..91 the swatches (column
// (n - 1) / 7, row (n - 1) % 7), 92 the "More color..." row.

#include <QFont>
#include <QRect>

#include "api/IPDE_App.h"
#include "platform/ui/CDialogEx.h"

class CPDE_FormatToolColorPanel : public platform::CDialogEx {
 public:
  // The panel's top-left corner is (left, bottom) of the anchor, in screen
  // pixels.
  CPDE_FormatToolColorPanel(IPDE_App* pApp, int left, int top, int right, int bottom,
                            QWidget* parent, BOOL bNoColorRow);
  ~CPDE_FormatToolColorPanel() override;

  // In: the preset colour; out after IDOK: the chosen one.
  COLORREF m_Color = 0;
  // Out: 1 when the "no color" row was chosen.
  BOOL m_bNoColor = FALSE;

  // Shows the panel owned by the application's main window, without a
  // modal loop.
  BOOL CreateModeless();
  BOOL IsModeless() const { return m_bModeless; }

  BOOL OnInitDialog() override;

  int GetHotItem() const { return m_nHotItem; }
  int GetRowHeight() const { return m_nRowHeight; }
  // The cell of an item in client pixels; the sample square of an item.
  QRect GetItemRect(int nItem) const;
  QRect GetSampleRect(int nItem) const;

  // The colour of an item: white for 0, the swatch colour for 1..91, the
  // current colour for 92.
  COLORREF GetItemColor(int nItem) const;
  // The colour of swatch 1..91; 0 for other items.
  static COLORREF GetSwatchColor(int nItem);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  int ItemAt(const QPoint& point) const;
  void ReleaseCapture();
  void ChooseItem(int nItem);

  IPDE_App* m_pApp;
  int m_Anchor[4];
  BOOL m_bNoColorRow;
  BOOL m_bModeless = FALSE;
  int m_nRowHeight = 9;
  int m_nHotItem = 0;
  QFont m_Font;
};
