#pragma once

// The bar of the progress window: a white track whose done part is filled
// with a gradient in the visual style's progress colours (read once, when
// the bar is made), optionally with the percentage in the middle. The range
// and position are kept as the bar was told them (a position may lie outside
// the range).

#include <QProgressBar>

#include "platform/ui/win_ui_types.h"

class CFXGradientProgressCtrl : public QProgressBar {
 public:
  explicit CFXGradientProgressCtrl(QWidget* pParent = nullptr);

  void SetRange32(int nLower, int nUpper);
  void GetRange(int& nLower, int& nUpper) const;
  // Returns the previous position.
  int SetPos(int nPos);
  int GetPos() const { return m_nPos; }
  void SetShowPercent(BOOL bShow);

  COLORREF GetStartColor() const { return m_crStart; }
  COLORREF GetEndColor() const { return m_crEnd; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  COLORREF m_crStart;
  COLORREF m_crEnd;
  COLORREF m_crBackground;
  COLORREF m_crText;
  BOOL m_bShowPercent = FALSE;
  int m_nLower = 0;
  int m_nUpper = 100;
  int m_nPos = 0;
};
