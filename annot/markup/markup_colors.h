#pragma once

// COLORREF (0x00BBGGRR, red in the low byte) packing for the comment code.

#include <cstdint>

#include "platform/win_window_types.h"

inline COLORREF MKA_RGB(int r, int g, int b) {
  return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
inline int MKA_Red(COLORREF c) { return static_cast<int>(c & 0xFF); }
inline int MKA_Green(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
inline int MKA_Blue(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }
