#pragma once

// Map from a property page's kind to its dialog procedure.

#include <cstdint>

#include "engine/core/fx_system.h"
#include "platform/win_window_types.h"

using FXC_DLGPROC = intptr_t (*)(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

class IFXC_PropertyProcMap {
 public:
  virtual ~IFXC_PropertyProcMap() = default;
  // Null for an unknown kind.
  virtual FXC_DLGPROC GetProc(int kind) { return nullptr; }
  // Adds the entry; an existing entry for the kind is kept.
  virtual void SetProc(int kind, FXC_DLGPROC proc) {}
};
