#pragma once

// The track bar under the print preview. It paints only its channel and
// thumb over the dialog's background (the shared slider's painting, so no
// saved background or mask is needed) and tells its parent when the user
// moved it: message 1026 after the left mouse button is released over it,
// 1028 after an arrow key is released, both with parameters 0.

#include "app/dialogs/controls/CPDE_SliderCtrl.h"

class CPDE_PrinterSilderCtrl : public CPDE_SliderCtrl {
 public:
  static constexpr UINT kMouseReleased = 1026;  // WM_USER + 2
  static constexpr UINT kKeyReleased = 1028;    // WM_USER + 4

  explicit CPDE_PrinterSilderCtrl(QWidget* parent = nullptr);
  // Puts the slider in place of the template's track bar.
  static platform::CDialog::ControlFactory Factory(CPDE_PrinterSilderCtrl** created);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void Tell(UINT message);
};
