#pragma once

// Bitmap format codes and 32-bit colour packing.
//
// A format code holds the bits per pixel in its low byte, 0x100 for an alpha
// mask (one coverage value per pixel, no colour) and 0x200 for a colour
// format with an alpha channel.

#include "engine/core/fx_system.h"

enum FXDIB_Format {
  FXDIB_Invalid = 0,
  FXDIB_1bppMask = 0x101,  // 1 bit per pixel coverage, most significant bit first
  FXDIB_8bppRgb = 0x008,   // 8-bit gray (0 black .. 255 white)
  FXDIB_8bppMask = 0x108,  // 8-bit coverage
  FXDIB_Rgb = 0x018,       // 24-bit, bytes B, G, R
  FXDIB_Rgb32 = 0x020,     // 32-bit, bytes B, G, R, unused (kept 0xFF)
  FXDIB_Argb = 0x220,      // 32-bit, bytes B, G, R, A (not premultiplied)
};

inline int FXDIB_GetBPP(int format) { return format & 0xff; }
inline bool FXDIB_IsMask(int format) { return (format & 0x100) != 0; }
inline bool FXDIB_HasAlpha(int format) { return (format & 0x200) != 0; }

// FX_ARGB is 0xAARRGGBB.
inline constexpr int FXARGB_A(FX_ARGB argb) { return static_cast<int>((argb >> 24) & 0xff); }
inline constexpr int FXARGB_R(FX_ARGB argb) { return static_cast<int>((argb >> 16) & 0xff); }
inline constexpr int FXARGB_G(FX_ARGB argb) { return static_cast<int>((argb >> 8) & 0xff); }
inline constexpr int FXARGB_B(FX_ARGB argb) { return static_cast<int>(argb & 0xff); }
inline constexpr FX_ARGB ArgbEncode(int a, int r, int g, int b) {
  return (static_cast<FX_ARGB>(a & 0xff) << 24) | (static_cast<FX_ARGB>(r & 0xff) << 16) |
         (static_cast<FX_ARGB>(g & 0xff) << 8) | static_cast<FX_ARGB>(b & 0xff);
}
#define FXARGB_MAKE(a, r, g, b) ArgbEncode((a), (r), (g), (b))
// A Windows COLORREF (0x00BBGGRR) with an alpha, as ARGB.
inline constexpr FX_ARGB ArgbFromColorRef(int alpha, DWORD colorref) {
  return ArgbEncode(alpha, colorref & 0xff, (colorref >> 8) & 0xff, (colorref >> 16) & 0xff);
}
// Gray value of an RGB colour (integer weights 299/587/114).
inline constexpr int FXRGB2GRAY(int r, int g, int b) { return (r * 299 + g * 587 + b * 114) / 1000; }
