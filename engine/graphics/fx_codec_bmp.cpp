/*
 * Turns BMP bytes into a bitmap and back, working on the byte vectors directly. Decoding checks
 * the headers, then settles masks or palette, then expands run-length data to indices, and last
 * writes rows of one, three or four channels in R, G, B, A order. Encoding picks the pixel depth
 * from the channel count, writes headers and palette, and then the rows from the bottom up. Stored
 * rows are padded to four bytes and hold blue first, so both directions swap the channels.
 */
#include "engine/graphics/fx_codec_bmp.h"

#include <cstring>
#include <new>

#include "engine/graphics/fx_codec_rows.h"

using engine::detail::CodecChannelsOf;
using engine::detail::CodecSizeOk;
using engine::detail::CreateCodecBitmap;
using engine::detail::ReadBitmapRow;
using engine::detail::WriteBitmapRow;

namespace {

// Values of the header's compression field that the decoder accepts; others are turned away.
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;
constexpr uint32_t kBiBitfields = 3;
constexpr uint32_t kBiAlphaBitfields = 6;

// Little-endian reads built byte by byte, so neither the alignment of p nor the byte order of the
// machine matters.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  // The casts come before the shifts because a byte of 0x80 or more shifted by 24 would not fit a
  // signed int.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void Put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}

// One channel taken out of a pixel word by its mask, scaled to 0..255.
struct MaskChannel {
  // shift is the number of zero bits below the mask and bits the length of its run of ones: 0x7C00
  // gives shift 10 and bits 5.
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;

  explicit MaskChannel(uint32_t m = 0) : mask(m) {
    // A zero mask has to leave here, since the loop below looks for a set bit and would never end.
    if (!m)
      return;
    while (!(m & 1)) {
      m >>= 1;
      ++shift;
    }
    while (m & 1) {
      m >>= 1;
      ++bits;
    }
  }
  int Get(uint32_t v) const {
    if (!mask)
      return 0;
    uint32_t x = (v & mask) >> shift;
    // Shifting a 32-bit one by 32 is undefined, so a full-width mask gets its maximum as a
    // constant.
    uint32_t max = bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1);
    // Adding max / 2 rounds to the nearest value, and the product needs 64 bits for wide masks. In
    // a 5-bit channel 16 becomes (16 * 255 + 15) / 31 = 132, and 31 becomes 255.
    return static_cast<int>((static_cast<uint64_t>(x) * 255 + max / 2) / max);
  }
};

// RLE4/RLE8 data into one palette index per pixel, rows bottom-up as stored.
// FALSE when the data ends before its end-of-bitmap mark or runs outside.
bool DecodeRle(const uint8_t* p, size_t n, int bpp, int width, int height,
               std::vector<uint8_t>* pIndices) {
  std::vector<uint8_t>& idx = *pIndices;
  size_t pos = 0;
  int x = 0, y = 0;
  // Pixels outside the image are dropped but still move x on, so a run that is too long neither
  // wraps into the next row nor writes past the indices.
  auto put = [&](int value) {
    if (x < width && y < height)
      idx[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(value);
    ++x;
  };
  while (true) {
    if (pos + 2 > n)
      return false;
    uint8_t count = p[pos], code = p[pos + 1];
    pos += 2;
    // A non-zero count repeats one byte. In RLE4 its two halves alternate, high first: count 5
    // with code 0x4A gives 4, 10, 4, 10, 4.
    if (count > 0) {
      for (int i = 0; i < count; ++i)
        put(bpp == 8 ? code : (i % 2 == 0 ? code >> 4 : code & 0x0F));
      continue;
    }
    if (code == 0) {  // end of line
      x = 0;
      ++y;
    } else if (code == 1) {  // end of bitmap
      return true;
    } else if (code == 2) {  // delta
      if (pos + 2 > n)
        return false;
      // A delta moves right and up in the stored order; pixels it skips keep the index 0 they were
      // filled with.
      x += p[pos];
      y += p[pos + 1];
      pos += 2;
    } else {  // absolute run of `code` pixels, padded to a 16-bit boundary
      size_t bytes = bpp == 8 ? code : (code + 1) / 2;
      if (pos + bytes > n)
        return false;
      for (int i = 0; i < code; ++i) {
        uint8_t b = p[pos + (bpp == 8 ? i : i / 2)];
        put(bpp == 8 ? b : (i % 2 == 0 ? b >> 4 : b & 0x0F));
      }
      // The padding is skipped as well: 5 pixels of RLE4 take 3 bytes and pos moves on by 4.
      // Should that pass the end of the data, the test at the top of the loop catches it.
      pos += (bytes + 1) & ~static_cast<size_t>(1);
    }
    // y may equal height, because an end-of-line mark after the last row can come before the
    // end-of-bitmap mark.
    if (y > height)
      return false;
  }
}

}  // namespace

std::unique_ptr<CFX_DIBitmap> FXCodec_BmpDecode(const uint8_t* pData, size_t size,
                                                CFX_DIBAttribute* pAttr) {
  // 26 bytes are the 14-byte file header plus the smallest info header of 12, which also keeps
  // size - 14 below from wrapping.
  if (!pData || size < 26 || pData[0] != 'B' || pData[1] != 'M')
    return nullptr;
  const uint32_t offBits = U32(pData + 10);
  const uint32_t headerSize = U32(pData + 14);
  if (headerSize < 12 || headerSize > size - 14)
    return nullptr;
  const uint8_t* h = pData + 14;
  int64_t width, height;
  int bpp;
  uint32_t compression = kBiRgb, clrUsed = 0;
  int32_t xppm = 0, yppm = 0;
  size_t paletteEntrySize = 4;
  // The 12-byte core header has 16-bit sizes, no compression or resolution fields, and palette
  // entries of three bytes instead of four.
  if (headerSize == 12) {
    width = static_cast<int16_t>(U16(h + 4));
    height = static_cast<int16_t>(U16(h + 6));
    bpp = U16(h + 10);
    paletteEntrySize = 3;
  } else if (headerSize >= 40) {
    width = static_cast<int32_t>(U32(h + 4));
    height = static_cast<int32_t>(U32(h + 8));
    bpp = U16(h + 14);
    compression = U32(h + 16);
    xppm = static_cast<int32_t>(U32(h + 24));
    yppm = static_cast<int32_t>(U32(h + 28));
    clrUsed = U32(h + 32);
  } else {
    return nullptr;
  }
  // A negative height means the top row is stored first. The 64-bit type lets even -2147483648 be
  // negated without overflow.
  const bool topDown = height < 0;
  if (topDown)
    height = -height;
  if (!CodecSizeOk(width, height))
    return nullptr;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
    return nullptr;
  if ((compression == kBiRle8 && bpp != 8) || (compression == kBiRle4 && bpp != 4))
    return nullptr;
  if (compression != kBiRgb && compression != kBiRle8 && compression != kBiRle4 &&
      compression != kBiBitfields && compression != kBiAlphaBitfields)
    return nullptr;

  // Bit fields: inside a V2+ header, or right after a 40-byte header.
  size_t afterHeader = 14 + headerSize;
  uint32_t masks[4] = {0, 0, 0, 0};
  if (compression == kBiBitfields || compression == kBiAlphaBitfields) {
    if (bpp != 16 && bpp != 32)
      return nullptr;
    int maskCount = compression == kBiAlphaBitfields ? 4 : 3;
    const uint8_t* m = h + 40;
    // A header too short to contain the masks has them right behind it: with 40 bytes, three masks
    // sit at 54 to 65 of the file. From 56 bytes on, the header itself also has room for the alpha
    // mask.
    if (headerSize < 40u + 4u * maskCount) {
      if (afterHeader + 4u * maskCount > size)
        return nullptr;
      m = pData + afterHeader;
      afterHeader += 4u * maskCount;
    } else if (headerSize >= 56) {
      maskCount = 4;
    }
    for (int i = 0; i < maskCount; ++i)
      masks[i] = U32(m + 4 * i);
  } else if (bpp == 16) {
    // Without bit fields 16-bit pixels are 5-5-5, with the top bit ignored.
    masks[0] = 0x7C00;
    masks[1] = 0x03E0;
    masks[2] = 0x001F;
  } else if (bpp == 32) {
    // The top byte gets no mask, so plain 32-bit images decode as opaque colour.
    masks[0] = 0x00FF0000;
    masks[1] = 0x0000FF00;
    masks[2] = 0x000000FF;
  }

  // Palette.
  std::vector<uint8_t> palette;  // R, G, B per entry
  if (bpp <= 8) {
    uint32_t entries = clrUsed ? clrUsed : (1u << bpp);
    if (entries > 256)
      entries = 256;
    size_t bytes = static_cast<size_t>(entries) * paletteEntrySize;
    if (afterHeader + bytes > size)
      return nullptr;
    // The table always has 256 entries, whatever the file supplies, so an index beyond the stored
    // ones gives black instead of reading outside.
    palette.resize(256 * 3, 0);
    for (uint32_t i = 0; i < entries; ++i) {
      const uint8_t* e = pData + afterHeader + i * paletteEntrySize;
      palette[i * 3] = e[2];
      palette[i * 3 + 1] = e[1];
      palette[i * 3 + 2] = e[0];
    }
  }
  if (offBits >= size)
    return nullptr;

  const int w = static_cast<int>(width);
  const int hgt = static_cast<int>(height);
  std::vector<uint8_t> indices;
  // Row size in bits rounded up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, stored in
  // 16 bytes.
  const size_t stride = ((static_cast<size_t>(w) * bpp + 31) / 32) * 4;
  if (compression == kBiRle8 || compression == kBiRle4) {
    try {
      indices.assign(static_cast<size_t>(w) * hgt, 0);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    if (!DecodeRle(pData + offBits, size - offBits, bpp, w, hgt, &indices))
      return nullptr;
  } else if (stride * hgt > size - offBits) {
    return nullptr;  // truncated pixel data
  }

  // One channel is enough when each palette entry has equal red, green and blue. Entries left at
  // zero pass the test too.
  bool gray = false;
  if (bpp <= 8) {
    gray = true;
    for (size_t i = 0; i < 256 && gray; ++i)
      gray = palette[i * 3] == palette[i * 3 + 1] && palette[i * 3] == palette[i * 3 + 2];
  }
  // The alpha mask alone decides on an alpha channel; the pixel values are not looked at.
  const bool alpha = masks[3] != 0;
  const int channels = gray ? 1 : (alpha ? 4 : 3);
  auto bitmap = CreateCodecBitmap(w, hgt, channels);
  if (!bitmap)
    return nullptr;
  const MaskChannel mr(masks[0]), mg(masks[1]), mb(masks[2]), ma(masks[3]);
  std::vector<uint8_t> row(static_cast<size_t>(w) * channels);
  for (int sy = 0; sy < hgt; ++sy) {
    // sy counts rows as stored and dy as shown: in a bottom-up image of 10 rows, stored row 0
    // lands in row 9.
    const int dy = topDown ? sy : hgt - 1 - sy;
    const uint8_t* src = pData + offBits + stride * sy;
    for (int x = 0; x < w; ++x) {
      uint8_t* out = row.data() + static_cast<size_t>(x) * channels;
      if (bpp <= 8) {
        int index;
        // Indices are filled for run-length data only, so a non-empty vector tells that case
        // apart.
        if (!indices.empty())
          index = indices[static_cast<size_t>(sy) * w + x];
        else if (bpp == 8)
          index = src[x];
        else if (bpp == 4)
          index = (x % 2 == 0) ? src[x / 2] >> 4 : src[x / 2] & 0x0F;
        else
          index = (src[x / 8] >> (7 - x % 8)) & 1;
        const uint8_t* c = palette.data() + index * 3;
        if (gray) {
          out[0] = c[0];
        } else {
          out[0] = c[0];
          out[1] = c[1];
          out[2] = c[2];
        }
      } else if (bpp == 24) {
        out[0] = src[x * 3 + 2];
        out[1] = src[x * 3 + 1];
        out[2] = src[x * 3];
      } else {
        uint32_t v = bpp == 16 ? U16(src + x * 2) : U32(src + x * 4);
        out[0] = static_cast<uint8_t>(mr.Get(v));
        out[1] = static_cast<uint8_t>(mg.Get(v));
        out[2] = static_cast<uint8_t>(mb.Get(v));
        if (alpha)
          out[3] = static_cast<uint8_t>(ma.Get(v));
      }
    }
    WriteBitmapRow(bitmap.get(), dy, channels, row.data());
  }
  // The unit is metres only when both values are positive; otherwise it stays NONE, even if one of
  // them is kept.
  if (pAttr) {
    pAttr->m_nXDPI = xppm > 0 ? xppm : 0;
    pAttr->m_nYDPI = yppm > 0 ? yppm : 0;
    pAttr->m_wDPIUnit = (xppm > 0 && yppm > 0) ? FXCODEC_RESUNIT_METER
                                               : FXCODEC_RESUNIT_NONE;
  }
  return bitmap;
}

BOOL FXCodec_BmpEncode(const CFX_DIBitmap* pBitmap, const CFX_DIBAttribute* pAttr,
                       std::vector<uint8_t>* pOut) {
  if (!pBitmap || !pOut || !pBitmap->GetBuffer() ||
      !CodecSizeOk(pBitmap->GetWidth(), pBitmap->GetHeight()))
    return FALSE;
  const int width = pBitmap->GetWidth();
  const int height = pBitmap->GetHeight();
  const int channels = CodecChannelsOf(pBitmap);
  const int bpp = channels == 1 ? 8 : channels == 3 ? 24 : 32;
  // Alpha needs the 108-byte header, which has room for an alpha mask. Pixels then start at 14 +
  // 108 = 122; for gray they start at 14 + 40 + 1024 = 1078.
  const uint32_t headerSize = channels == 4 ? 108 : 40;
  const uint32_t paletteBytes = channels == 1 ? 256 * 4 : 0;
  const size_t stride = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
  const uint64_t imageBytes = static_cast<uint64_t>(stride) * height;
  const uint64_t offBits = 14 + headerSize + paletteBytes;
  // File size and pixel offset are 32-bit fields, so larger results are refused before anything is
  // allocated.
  if (offBits + imageBytes > 0xFFFFFFFFull)
    return FALSE;

  int xppm = 0, yppm = 0;
  if (pAttr && pAttr->m_nXDPI > 0 && pAttr->m_nYDPI > 0) {
    if (pAttr->m_wDPIUnit == FXCODEC_RESUNIT_METER) {
      xppm = pAttr->m_nXDPI;
      yppm = pAttr->m_nYDPI;
    } else {
      // Other units are converted, 96 per inch becoming 3780. A unit of NONE converts to 0, which
      // records no resolution.
      xppm = FXCodec_ConvertResolution(pAttr->m_nXDPI, pAttr->m_wDPIUnit,
                                       FXCODEC_RESUNIT_METER);
      yppm = FXCodec_ConvertResolution(pAttr->m_nYDPI, pAttr->m_wDPIUnit,
                                       FXCODEC_RESUNIT_METER);
    }
  }

  // The file is built in a local vector, so a failure leaves the caller's *pOut as it was.
  std::vector<uint8_t> out;
  try {
    out.reserve(static_cast<size_t>(offBits + imageBytes));
    out.push_back('B');
    out.push_back('M');
    Put32(out, static_cast<uint32_t>(offBits + imageBytes));
    Put32(out, 0);
    Put32(out, static_cast<uint32_t>(offBits));
    Put32(out, headerSize);
    Put32(out, static_cast<uint32_t>(width));
    Put32(out, static_cast<uint32_t>(height));  // bottom-up
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(bpp));
    Put32(out, channels == 4 ? kBiBitfields : kBiRgb);
    Put32(out, static_cast<uint32_t>(imageBytes));
    Put32(out, static_cast<uint32_t>(xppm));
    Put32(out, static_cast<uint32_t>(yppm));
    Put32(out, channels == 1 ? 256 : 0);
    Put32(out, 0);
    if (channels == 4) {
      // The masks apply to a little-endian word, so the bytes of a pixel lie in the order B, G, R,
      // A that the row loop writes.
      Put32(out, 0x00FF0000);  // red mask
      Put32(out, 0x0000FF00);
      Put32(out, 0x000000FF);
      Put32(out, 0xFF000000);  // alpha mask
      Put32(out, 0x73524742);  // 'sRGB'
      // 40 header bytes, 16 for the masks, 4 for the colour space and these 48 add up to the 108
      // announced.
      for (int i = 0; i < 12; ++i)  // endpoints and gamma, unused for sRGB
        Put32(out, 0);
    }
    if (channels == 1) {
      for (uint32_t i = 0; i < 256; ++i) {
        out.push_back(static_cast<uint8_t>(i));
        out.push_back(static_cast<uint8_t>(i));
        out.push_back(static_cast<uint8_t>(i));
        out.push_back(0);
      }
    }
    std::vector<uint8_t> row(static_cast<size_t>(width) * channels);
    // One buffer serves all rows. Its padding bytes are zeroed here and not touched by the pixel
    // loop, so they stay zero in the output.
    std::vector<uint8_t> line(stride, 0);
    for (int y = height - 1; y >= 0; --y) {
      ReadBitmapRow(pBitmap, y, channels, row.data());
      for (int x = 0; x < width; ++x) {
        const uint8_t* p = row.data() + static_cast<size_t>(x) * channels;
        if (channels == 1) {
          line[x] = p[0];
        } else {
          uint8_t* d = line.data() + static_cast<size_t>(x) * (bpp / 8);
          d[0] = p[2];
          d[1] = p[1];
          d[2] = p[0];
          if (channels == 4)
            d[3] = p[3];
        }
      }
      out.insert(out.end(), line.begin(), line.end());
    }
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  *pOut = std::move(out);
  return TRUE;
}
