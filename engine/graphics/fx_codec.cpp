/*
 * Routes encoded image bytes to the decoder their leading signature calls for, and holds the
 * resolution arithmetic and whole-file reading and writing that go with it. Detection looks at the
 * bytes alone, not at a file name, and decoding runs it first, so both agree on the format. Bytes
 * with no known signature end in null before a decoder is called.
 */
#include "engine/graphics/fx_codec.h"

#include "engine/core/fx_file_replace.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/fx_codec_bmp.h"
#include "engine/graphics/fx_codec_gif.h"
#include "engine/graphics/fx_codec_jpeg.h"
#include "engine/graphics/fx_codec_jpx.h"
#include "engine/graphics/fx_codec_png.h"
#include "engine/graphics/fx_codec_tiff.h"

FXCODEC_IMAGE_TYPE FXCodec_DetectImageType(const uint8_t* pData, size_t size) {
  if (!pData)
    return FXCODEC_IMAGE_UNKNOWN;
  // The length test comes before the compare so that short input is not read past its end. Lengths
  // are given explicitly because several signatures contain zero bytes.
  auto starts = [&](const char* sig, size_t n) {
    return size >= n && std::memcmp(pData, sig, n) == 0;
  };
  if (starts("\x89PNG\r\n\x1a\n", 8))
    return FXCODEC_IMAGE_PNG;
  if (starts("\xFF\xD8\xFF", 3))
    return FXCODEC_IMAGE_JPG;
  if (starts("GIF87a", 6) || starts("GIF89a", 6))
    return FXCODEC_IMAGE_GIF;
  if (starts("II*\0", 4) || starts("MM\0*", 4) || starts("II+\0", 4) ||
      starts("MM\0+", 4))
    return FXCODEC_IMAGE_TIF;
  if (starts("BM", 2))
    return FXCODEC_IMAGE_BMP;
  if (starts("\0\0\0\x0CjP  \r\n\x87\n", 12) || starts("\xFF\x4F\xFF\x51", 4))
    return FXCODEC_IMAGE_JPX;
  return FXCODEC_IMAGE_UNKNOWN;
}

std::unique_ptr<CFX_DIBitmap> FXCodec_DecodeImage(const uint8_t* pData, size_t size,
                                                  CFX_DIBAttribute* pAttr) {
  switch (FXCodec_DetectImageType(pData, size)) {
    case FXCODEC_IMAGE_PNG:
      return FXCodec_PngDecode(pData, size, pAttr);
    case FXCODEC_IMAGE_JPG:
      return FXCodec_JpegDecode(pData, size, pAttr);
    case FXCODEC_IMAGE_BMP:
      return FXCodec_BmpDecode(pData, size, pAttr);
    // The GIF and JPX decoders take no resolution record, so *pAttr keeps what the caller put
    // there.
    case FXCODEC_IMAGE_GIF:
      return FXCodec_GifDecode(pData, size);
    case FXCODEC_IMAGE_JPX:
      return FXCodec_JpxDecode(pData, size);
    case FXCODEC_IMAGE_TIF: {
      std::vector<std::unique_ptr<CFX_DIBitmap>> pages;
      std::vector<CFX_DIBAttribute> attrs;
      if (!FXCodec_TiffDecode(pData, size, &pages, &attrs))
        return nullptr;
      if (pAttr)
        *pAttr = attrs.front();
      return std::move(pages.front());
    }
    default:
      return nullptr;
  }
}

int FXCodec_ConvertResolution(int value, int fromUnit, int toUnit) {
  // How many of the unit make one inch.
  auto unitsPerInch = [](int unit) {
    switch (unit) {
      case FXCODEC_RESUNIT_INCH:
        return 1.0;
      case FXCODEC_RESUNIT_CENTIMETER:
        return 2.54;
      case FXCODEC_RESUNIT_METER:
        return 0.0254;
      default:
        // Zero marks a unit without a length; the check below returns before it can become a
        // divisor.
        return 0.0;
    }
  };
  // 300 per inch in metres is 300 * 1 / 0.0254 = 11811.02, rounded to 11811; back again, 11811 *
  // 0.0254 = 299.9994 gives 300.
  double from = unitsPerInch(fromUnit);
  double to = unitsPerInch(toUnit);
  if (value <= 0 || from == 0 || to == 0)
    return 0;
  // Pixels per inch are value * from; per "to" unit that is divided by to.
  return static_cast<int>(std::floor(value * from / to + 0.5));
}

BOOL FXCodec_ReadFile(const CFX_ByteString& path, std::vector<uint8_t>* pData) {
  if (!pData || path.IsEmpty())
    return FALSE;
  pData->clear();
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file)
    return FALSE;
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
    pData->insert(pData->end(), buffer, buffer + n);
  // fread returns 0 both at the end of the file and on an error, and ferror tells them apart. An
  // empty file gives TRUE with no bytes; a failed read leaves the bytes got so far in pData.
  bool ok = !std::ferror(file);
  std::fclose(file);
  return ok ? TRUE : FALSE;
}

BOOL FXCodec_WriteFile(const CFX_ByteString& path, const std::vector<uint8_t>& data) {
  if (path.IsEmpty())
    return FALSE;
  return FX_ReplaceFile(path.c_str(), data.data(), data.size()) == FX_ReplaceResult::kDone ? TRUE : FALSE;
}
