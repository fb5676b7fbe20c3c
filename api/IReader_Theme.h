#pragma once

// The program's window themes: ApplyTheme brings a window that the style does
// not draw by itself (a dialog, a tab control, a plain child window) into the
// program's look; GetBackground tells the background colour of a themed
// window (0 for a window without a theme). Reached with IReader_UIMgr::GetTheme.

#include "api/pde_ui_types.h"

class IReader_Theme {
 public:
  virtual ~IReader_Theme() = default;
  virtual COLORREF GetBackground(HWND hWnd) { (void)hWnd; return 0; }
  // 1 when a theme was attached, 0 for a null window.
  virtual int ApplyTheme(HWND hWnd) { (void)hWnd; return 0; }
};
