#pragma once

#include "api/pde_ui_types.h"

// Gives a dialog that is taller than the screen's work area a vertical scroll
// bar. Reached with IReader_UIMgr::GetDialogScrollBar.
class IReader_DialogScrollBar {
 public:
  virtual ~IReader_DialogScrollBar() = default;
  // 1 when the window is a dialog and got the scroll-bar object, else 0.
  virtual int Attach(HWND hWnd) { (void)hWnd; return 0; }
};
