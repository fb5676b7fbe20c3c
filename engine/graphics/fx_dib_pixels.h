/*
 * Each function works on one pixel, given a row pointer and a pixel index, and keeps no state.
 * ReadPixel widens the stored bytes to a 32-bit ARGB value and WritePixel narrows such a value
 * back to the format's own layout. BlendPixel mixes a colour into what the row already holds,
 * passing fully opaque paint on to WritePixel except for 8-bit masks. The index is not checked
 * here, so callers must clip to the row first.
 */
#pragma once

// Pixel access and source-over blending for every bitmap format, shared by
// the bitmap and the render device. Colours are non-premultiplied ARGB.

#include <cstdint>

#include "engine/core/fx_system.h"
#include "engine/graphics/fx_dib.h"

namespace engine::detail {

// v / 255 rounded, for 0 <= v <= 255 * 255.
inline int Div255(int v) {
  // Adding 127 before the division rounds to the nearest value: 127 gives 254 / 255 = 0, while 128
  // gives 255 / 255 = 1.
  return (v + 127) / 255;
}

inline FX_ARGB ReadPixel(FXDIB_Format format, const uint8_t* scan, int x) {
  switch (format) {
    case FXDIB_1bppMask:
      // Pixel 10 is in byte 1 under bit 0x80 >> 2 = 0x20. A mask has no colour, so the result is
      // black with only the alpha set.
      return (scan[x / 8] & (0x80 >> (x % 8))) ? 0xFF000000u : 0u;
    case FXDIB_8bppMask:
      return static_cast<FX_ARGB>(scan[x]) << 24;
    case FXDIB_8bppRgb:
      return ArgbEncode(255, scan[x], scan[x], scan[x]);
    case FXDIB_Rgb: {
      const uint8_t* p = scan + x * 3;
      return ArgbEncode(255, p[2], p[1], p[0]);
    }
    case FXDIB_Rgb32: {
      const uint8_t* p = scan + x * 4;
      // The fourth byte is ignored and the pixel is reported as opaque whatever that byte holds.
      return ArgbEncode(255, p[2], p[1], p[0]);
    }
    case FXDIB_Argb: {
      const uint8_t* p = scan + x * 4;
      return ArgbEncode(p[3], p[2], p[1], p[0]);
    }
    default:
      return 0;
  }
}

// Stores a colour as is: masks take its alpha, gray its gray level.
inline void WritePixel(FXDIB_Format format, uint8_t* scan, int x, FX_ARGB argb) {
  switch (format) {
    case FXDIB_1bppMask:
      // One bit can't hold partial coverage, so alpha is cut at 128. The bit is cleared below
      // that, unlike in BlendPixel, which leaves it alone.
      if (FXARGB_A(argb) >= 128)
        scan[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      else
        scan[x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
      break;
    case FXDIB_8bppMask:
      scan[x] = static_cast<uint8_t>(FXARGB_A(argb));
      break;
    case FXDIB_8bppRgb:
      scan[x] = static_cast<uint8_t>(FXRGB2GRAY(FXARGB_R(argb), FXARGB_G(argb), FXARGB_B(argb)));
      break;
    case FXDIB_Rgb: {
      uint8_t* p = scan + x * 3;
      p[0] = static_cast<uint8_t>(FXARGB_B(argb));
      p[1] = static_cast<uint8_t>(FXARGB_G(argb));
      p[2] = static_cast<uint8_t>(FXARGB_R(argb));
      break;
    }
    case FXDIB_Rgb32:
    case FXDIB_Argb: {
      uint8_t* p = scan + x * 4;
      p[0] = static_cast<uint8_t>(FXARGB_B(argb));
      p[1] = static_cast<uint8_t>(FXARGB_G(argb));
      p[2] = static_cast<uint8_t>(FXARGB_R(argb));
      p[3] = format == FXDIB_Argb ? static_cast<uint8_t>(FXARGB_A(argb)) : 0xFF;
      break;
    }
    default:
      break;
  }
}

inline uint8_t BlendChannel(int src, int dst, int alpha) {
  // The two weights add up to 255, so the sum stays within Div255's range. Source 200 over 100 at
  // alpha 64 gives (12800 + 19100) / 255, rounded to 125.
  return static_cast<uint8_t>(Div255(src * alpha + dst * (255 - alpha)));
}

// Paints colour (its own alpha ignored) with the given alpha 0..255 over the
// pixel. A mask gathers coverage: d = a + d * (1 - a).
inline void BlendPixel(FXDIB_Format format, uint8_t* scan, int x, FX_ARGB color, int alpha) {
  if (alpha <= 0) return;
  if (alpha > 255) alpha = 255;
  int r = FXARGB_R(color);
  int g = FXARGB_G(color);
  int b = FXARGB_B(color);
  // Opaque paint replaces the pixel, so no mixing is needed. The alpha is forced to 255 because
  // the colour's own alpha is to be ignored, and WritePixel would otherwise store it.
  if (alpha == 255 && format != FXDIB_8bppMask) {
    WritePixel(format, scan, x, color | 0xFF000000u);
    return;
  }
  switch (format) {
    case FXDIB_1bppMask:
      // Coverage only grows here: weak paint leaves a set bit set.
      if (alpha >= 128) scan[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      break;
    case FXDIB_8bppMask:
      scan[x] = static_cast<uint8_t>(alpha + Div255(scan[x] * (255 - alpha)));
      break;
    case FXDIB_8bppRgb:
      scan[x] = BlendChannel(FXRGB2GRAY(r, g, b), scan[x], alpha);
      break;
    case FXDIB_Rgb:
    case FXDIB_Rgb32: {
      uint8_t* p = scan + x * (format == FXDIB_Rgb ? 3 : 4);
      p[0] = BlendChannel(b, p[0], alpha);
      p[1] = BlendChannel(g, p[1], alpha);
      p[2] = BlendChannel(r, p[2], alpha);
      if (format == FXDIB_Rgb32) p[3] = 0xFF;
      break;
    }
    case FXDIB_Argb: {
      uint8_t* p = scan + x * 4;
      int da = p[3];
      if (da == 0 || alpha == 255) {
        p[0] = static_cast<uint8_t>(b);
        p[1] = static_cast<uint8_t>(g);
        p[2] = static_cast<uint8_t>(r);
        p[3] = static_cast<uint8_t>(alpha);
        break;
      }
      // Non-premultiplied source-over: weights alpha*255 for the source and
      // da*(255-alpha) for the destination.
      int ws = alpha * 255;
      int wd = da * (255 - alpha);
      // Since alpha is above 0 here, den can't be zero, and it is at most 255 * 255. With alpha
      // 128 over a destination alpha of 128, ws is 32640, wd is 16256 and den is 48896, which
      // gives a stored alpha of 192. A channel of 255 over 0 becomes 170.
      int den = ws + wd;
      p[0] = static_cast<uint8_t>((b * ws + p[0] * wd + den / 2) / den);
      p[1] = static_cast<uint8_t>((g * ws + p[1] * wd + den / 2) / den);
      p[2] = static_cast<uint8_t>((r * ws + p[2] * wd + den / 2) / den);
      p[3] = static_cast<uint8_t>(Div255(den));
      break;
    }
    default:
      break;
  }
}

}  // namespace engine::detail
