/*
 * Converts between PNG streams in memory and CFX_DIBitmap through libpng. Decoding has libpng
 * normalise the pixel layouts to 8-bit rows, collects the whole image in one buffer and copies it
 * row by row into a new bitmap. Encoding pulls one packed row at a time from the bitmap and
 * appends the compressed bytes to a local vector. Both directions reach memory through callbacks,
 * and errors come back by longjmp to the setjmp in the running function, so each one sets that
 * jump target before its first reading or writing call.
 */
#include "engine/graphics/fx_codec_png.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>
#include <new>

#include "engine/graphics/fx_codec_rows.h"

using engine::detail::CodecChannelsOf;
using engine::detail::CodecSizeOk;
using engine::detail::CreateCodecBitmap;
using engine::detail::ReadBitmapRow;
using engine::detail::WriteBitmapRow;

namespace {

// The caller's bytes with a read position; pos never passes size, which ReadData relies on for its
// subtraction.
struct ReadSource {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

void ReadData(png_structp png, png_bytep out, png_size_t length) {
  auto* src = static_cast<ReadSource*>(png_get_io_ptr(png));
  // Comparing with what is left, not with pos + length, cannot overflow: with size 100 and pos 90,
  // a request for 11 bytes fails.
  if (length > src->size - src->pos)
    png_error(png, "truncated");
  std::memcpy(out, src->data + src->pos, length);
  src->pos += length;
}

void WriteData(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  bool ok = true;
  // An exception must not travel through libpng's C frames, so it becomes a flag here and a libpng
  // error after the catch block.
  try {
    out->insert(out->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  // Never longjmp out of a catch block.
  if (!ok)
    png_error(png, "out of memory");
}

// The output is memory, so there is nothing to flush. The function still has to be passed, as
// libpng's default flush would treat the vector pointer as a FILE.
void FlushData(png_structp) {}

// libpng reports errors by longjmp to the setjmp of the calling function;
// nothing is printed.
void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

}  // namespace

std::unique_ptr<CFX_DIBitmap> FXCodec_PngDecode(const uint8_t* pData, size_t size,
                                                CFX_DIBAttribute* pAttr) {
  // The size test comes first because the comparison reads 8 bytes. They are not consumed: the
  // source starts at 0 and libpng reads the signature again.
  if (!pData || size < 8 || png_sig_cmp(pData, 0, 8) != 0)
    return nullptr;
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (!png)
    return nullptr;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return nullptr;
  }
  ReadSource source{pData, size, 0};
  // Everything that must survive a longjmp is created before setjmp and
  // only filled afterwards.
  std::unique_ptr<CFX_DIBitmap> bitmap;
  std::vector<uint8_t> pixels;
  std::vector<png_bytep> rows;
  // Returns 0 at first; each later png_error, including the ones raised below for size, layout and
  // memory, resumes here with 1.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return nullptr;
  }
  png_set_read_fn(png, &source, ReadData);
  // This limits the sides only. 65535 x 65535 would pass it with about 4.29e9 pixels, so
  // CodecSizeOk also caps the total at 2^28.
  png_set_user_limits(png, 65535, 65535);
  png_read_info(png, info);

  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colorType = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace,
               nullptr, nullptr);
  if (!CodecSizeOk(width, height))
    png_error(png, "size");

  // Transparency is noted before the transforms are chosen: a palette image becomes 3 channels, or
  // 4 when it has a tRNS chunk.
  bool hasTrns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (bitDepth == 16)
    png_set_strip_16(png);
  if (colorType == PNG_COLOR_TYPE_PALETTE)
    png_set_palette_to_rgb(png);
  if ((colorType == PNG_COLOR_TYPE_GRAY) && bitDepth < 8)
    png_set_expand_gray_1_2_4_to_8(png);
  if (hasTrns)
    png_set_tRNS_to_alpha(png);
  png_set_interlace_handling(png);
  // From here on the info describes the transformed output, not the file, so channels, depth and
  // row size must be queried after this call.
  png_read_update_info(png, info);

  int channels = png_get_channels(png, info);
  if (channels < 1 || channels > 4 || png_get_bit_depth(png, info) != 8)
    png_error(png, "layout");
  size_t rowBytes = png_get_rowbytes(png, info);
  if (rowBytes < static_cast<size_t>(width) * channels)
    png_error(png, "layout");
  bool allocated = true;
  try {
    // At most 2^28 pixels of 4 bytes, 1 GiB. Interlaced passes return to earlier rows, so the
    // image is kept whole.
    pixels.resize(rowBytes * height);
    rows.resize(height);
  } catch (const std::bad_alloc&) {
    allocated = false;
  }
  if (!allocated)
    png_error(png, "out of memory");
  for (png_uint_32 y = 0; y < height; ++y)
    rows[y] = pixels.data() + y * rowBytes;
  png_read_image(png, rows.data());
  // Reads on to the end chunk, so a file cut off after its pixels is also refused.
  png_read_end(png, nullptr);

  if (pAttr) {
    png_uint_32 resX = 0, resY = 0;
    int unit = 0;
    // Without a pHYs chunk *pAttr keeps what the caller put there.
    if (png_get_pHYs(png, info, &resX, &resY, &unit)) {
      pAttr->m_nXDPI = static_cast<int>(resX);
      pAttr->m_nYDPI = static_cast<int>(resY);
      pAttr->m_wDPIUnit = unit == PNG_RESOLUTION_METER ? FXCODEC_RESUNIT_METER
                                                       : FXCODEC_RESUNIT_NONE;
    }
  }
  // The resolution is already copied out and no libpng call follows, so the jump target is no
  // longer needed.
  png_destroy_read_struct(&png, &info, nullptr);

  bitmap = CreateCodecBitmap(static_cast<int>(width), static_cast<int>(height),
                             channels);
  if (!bitmap)
    return nullptr;
  for (png_uint_32 y = 0; y < height; ++y)
    WriteBitmapRow(bitmap.get(), static_cast<int>(y), channels, rows[y]);
  return bitmap;
}

BOOL FXCodec_PngEncode(const CFX_DIBitmap* pBitmap, BOOL bInterlace,
                       const CFX_DIBAttribute* pAttr, std::vector<uint8_t>* pOut) {
  if (!pBitmap || !pOut || pBitmap->GetWidth() <= 0 || pBitmap->GetHeight() <= 0 ||
      !pBitmap->GetBuffer())
    return FALSE;
  const int width = pBitmap->GetWidth();
  const int height = pBitmap->GetHeight();
  const int channels = CodecChannelsOf(pBitmap);
  // One row at a time: no copy of the whole image.
  std::vector<uint8_t> row;
  try {
    row.resize(static_cast<size_t>(width) * channels);
  } catch (const std::bad_alloc&) {
    return FALSE;
  }

  // Filled by WriteData and moved to *pOut at the very end, so a failure leaves the caller's
  // vector as it was.
  std::vector<uint8_t> out;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (!png)
    return FALSE;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return FALSE;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return FALSE;
  }
  png_set_write_fn(png, &out, WriteData, FlushData);
  // CodecChannelsOf gives 1, 3 or 4, so the last case stands for 4.
  int colorType = channels == 1   ? PNG_COLOR_TYPE_GRAY
                  : channels == 3 ? PNG_COLOR_TYPE_RGB
                                  : PNG_COLOR_TYPE_RGB_ALPHA;
  png_set_IHDR(png, info, width, height, 8, colorType,
               bInterlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (pAttr && pAttr->m_nXDPI > 0 && pAttr->m_nYDPI > 0) {
    if (pAttr->m_wDPIUnit == FXCODEC_RESUNIT_NONE) {
      png_set_pHYs(png, info, pAttr->m_nXDPI, pAttr->m_nYDPI,
                   PNG_RESOLUTION_UNKNOWN);
    } else {
      // PNG knows pixels per metre or no unit at all: 300 per inch is about 11811 per metre. If
      // either side converts to 0 or less, the chunk is left out.
      int x = FXCodec_ConvertResolution(pAttr->m_nXDPI, pAttr->m_wDPIUnit,
                                        FXCODEC_RESUNIT_METER);
      int y = FXCodec_ConvertResolution(pAttr->m_nYDPI, pAttr->m_wDPIUnit,
                                        FXCODEC_RESUNIT_METER);
      if (x > 0 && y > 0)
        png_set_pHYs(png, info, x, y, PNG_RESOLUTION_METER);
    }
  }
  // Every row filtered as its left neighbour's difference ("Sub") and
  // deflated with zlib's default strategy at level 3, the last of its quick
  // levels: most of the size of trying every filter on every row at the
  // default level, in a third of the time or less (pages of photographs
  // deflate no smaller at the default level, and take the most time).
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  // Has to be set explicitly, since libpng otherwise picks zlib's filtered strategy once row
  // filters are on.
  png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
  png_set_compression_level(png, 3);
  png_write_info(png, info);
  // Adam7 takes 7 passes. Each one is given every full row again and libpng picks out the pixels
  // it needs, so the bitmap is read seven times.
  const int passes = bInterlace ? png_set_interlace_handling(png) : 1;
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < height; ++y) {
      ReadBitmapRow(pBitmap, y, channels, row.data());
      png_write_row(png, row.data());
    }
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  *pOut = std::move(out);
  return TRUE;
}
