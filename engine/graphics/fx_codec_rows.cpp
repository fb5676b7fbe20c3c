/*
 * Moves pixel rows between CFX_DIBitmap, which stores colour blue first, and the packed red-first
 * rows of the codecs. An encoder asks CodecChannelsOf for the layout and then calls ReadBitmapRow
 * for each row; a decoder calls CreateCodecBitmap and then WriteBitmapRow with the same channel
 * count. No state is kept between calls.
 */
#include "engine/graphics/fx_codec_rows.h"

#include "engine/graphics/fx_dib.h"

namespace engine::detail {

// The 64-bit parameters keep the product from overflowing: 65535 * 65535 does not fit 32 bits.
// 16384 x 16384 is exactly 2^28 and passes; one more column fails.
bool CodecSizeOk(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= 65535 && height <= 65535 &&
         width * height <= (int64_t{1} << 28);
}

int CodecChannelsOf(const CFX_DIBitmap* pBitmap) {
  switch (pBitmap->GetFormat()) {
    case FXDIB_Rgb:
    case FXDIB_Rgb32:
      return 3;
    case FXDIB_Argb:
      return 4;
    default:
      return 1;
  }
}

void ReadBitmapRow(const CFX_DIBitmap* pBitmap, int y, int channels, uint8_t* pOut) {
  const int width = pBitmap->GetWidth();
  const uint8_t* src = pBitmap->GetScanline(y);
  const FXDIB_Format format = pBitmap->GetFormat();
  // The formats pages are drawn in, to their natural channel count: a plain
  // byte swizzle per pixel, without the per-pixel format switch below.
  if (channels == 3 && (format == FXDIB_Rgb32 || format == FXDIB_Rgb)) {
    // Rgb32 has a fourth byte per pixel, which is stepped over and never output.
    const int step = format == FXDIB_Rgb32 ? 4 : 3;
    for (int x = 0; x < width; ++x, src += step, pOut += 3) {
      pOut[0] = src[2];
      pOut[1] = src[1];
      pOut[2] = src[0];
    }
    return;
  }
  if (channels == 4 && format == FXDIB_Argb) {
    for (int x = 0; x < width; ++x, src += 4, pOut += 4) {
      pOut[0] = src[2];
      pOut[1] = src[1];
      pOut[2] = src[0];
      pOut[3] = src[3];
    }
    return;
  }
  // Gray bitmaps, masks and requests for another channel count end up here. ARGB read as 3
  // channels drops its alpha without blending.
  for (int x = 0; x < width; ++x) {
    int r, g, b, a = 255;
    switch (format) {
      case FXDIB_8bppRgb:
        r = g = b = src[x];
        break;
      case FXDIB_Rgb:
        b = src[x * 3];
        g = src[x * 3 + 1];
        r = src[x * 3 + 2];
        break;
      case FXDIB_Rgb32:
        b = src[x * 4];
        g = src[x * 4 + 1];
        r = src[x * 4 + 2];
        break;
      case FXDIB_Argb:
        b = src[x * 4];
        g = src[x * 4 + 1];
        r = src[x * 4 + 2];
        a = src[x * 4 + 3];
        break;
      default: {
        // Masks: the coverage as a gray level.
        int coverage = FXARGB_A(pBitmap->GetPixel(x, y));
        r = g = b = coverage;
        break;
      }
    }
    uint8_t* out = pOut + x * channels;
    if (channels == 1) {
      // Equal components skip the luminance formula, so gray levels come through unchanged.
      out[0] = static_cast<uint8_t>(r == g && g == b ? r : FXRGB2GRAY(r, g, b));
    } else {
      out[0] = static_cast<uint8_t>(r);
      out[1] = static_cast<uint8_t>(g);
      out[2] = static_cast<uint8_t>(b);
      if (channels == 4)
        out[3] = static_cast<uint8_t>(a);
    }
  }
}

std::unique_ptr<CFX_DIBitmap> CreateCodecBitmap(int width, int height, int channels) {
  if (!CodecSizeOk(width, height))
    return nullptr;
  // Gray with alpha has no format of its own here, so 2 channels share ARGB with 4.
  FXDIB_Format format = channels == 1   ? FXDIB_8bppRgb
                        : channels == 3 ? FXDIB_Rgb
                                        : FXDIB_Argb;
  auto bitmap = std::make_unique<CFX_DIBitmap>();
  if (!bitmap->Create(width, height, format))
    return nullptr;
  return bitmap;
}

void WriteBitmapRow(CFX_DIBitmap* pBitmap, int y, int channels, const uint8_t* pIn) {
  const int width = pBitmap->GetWidth();
  uint8_t* dst = pBitmap->GetScanline(y);
  if (!dst)
    return;
  // The bitmap's format decides what is stored, while channels sets the step through pIn; other
  // formats are left untouched.
  switch (pBitmap->GetFormat()) {
    case FXDIB_8bppRgb:
      for (int x = 0; x < width; ++x)
        dst[x] = pIn[x * channels];
      break;
    case FXDIB_Rgb:
      for (int x = 0; x < width; ++x) {
        const uint8_t* p = pIn + x * channels;
        dst[x * 3] = channels >= 3 ? p[2] : p[0];
        dst[x * 3 + 1] = channels >= 3 ? p[1] : p[0];
        dst[x * 3 + 2] = p[0];
      }
      break;
    case FXDIB_Argb:
      for (int x = 0; x < width; ++x) {
        const uint8_t* p = pIn + x * channels;
        uint8_t* d = dst + x * 4;
        // Gray 128 with alpha 64 is stored as 128, 128, 128, 64; without an alpha channel the
        // pixel becomes opaque.
        if (channels <= 2) {
          d[0] = d[1] = d[2] = p[0];
          d[3] = channels == 2 ? p[1] : 255;
        } else {
          d[0] = p[2];
          d[1] = p[1];
          d[2] = p[0];
          d[3] = channels == 4 ? p[3] : 255;
        }
      }
      break;
    default:
      break;
  }
}

}  // namespace engine::detail
