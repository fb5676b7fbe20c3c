#pragma once

// The application's window theme.

#include "api/pde_types.h"

class IReader_Theme {
 public:
  virtual ~IReader_Theme() = default;
  virtual void ApplyTheme(HWND hWnd) { (void)hWnd; }
  virtual PDE_Value GetBackground(HWND hWnd) { (void)hWnd; return 0; }
};
