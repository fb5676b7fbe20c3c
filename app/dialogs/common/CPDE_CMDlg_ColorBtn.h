#pragma once

// A push button that shows a colour; its owner opens the colour panel when
// it is clicked. Enter on the focused button clicks it.

#include <QPushButton>

#include "platform/ui/win_ui_types.h"

class CPDE_CMDlg_ColorBtn : public QPushButton {
 public:
  explicit CPDE_CMDlg_ColorBtn(QWidget* parent = nullptr);

  COLORREF m_Color = 0;
  void SetColor(COLORREF color) {
    m_Color = color;
    update();
  }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};
