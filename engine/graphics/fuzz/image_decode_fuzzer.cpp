// Feeds arbitrary bytes to the image decoders (the format is told by the
// signature, so every decoder is reached). Whatever decodes must survive a
// lossless PNG round trip unchanged.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/fx_codec.h"
#include "engine/graphics/fx_codec_png.h"
#include "engine/graphics/fx_codec_tiff.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CFX_DIBAttribute attr;
  std::unique_ptr<CFX_DIBitmap> bitmap = FXCodec_DecodeImage(data, size, &attr);
  if (FXCodec_DetectImageType(data, size) == FXCODEC_IMAGE_TIF) {
    std::vector<std::unique_ptr<CFX_DIBitmap>> pages;
    FXCodec_TiffDecode(data, size, &pages);
    FXCodec_TiffPageCount(data, size);
  }
  if (!bitmap || bitmap->GetWidth() * bitmap->GetHeight() > (1 << 20))
    return 0;
  std::vector<uint8_t> png;
  if (!FXCodec_PngEncode(bitmap.get(), FALSE, &attr, &png))
    __builtin_trap();
  std::unique_ptr<CFX_DIBitmap> back = FXCodec_PngDecode(png.data(), png.size());
  if (!back || back->GetWidth() != bitmap->GetWidth() ||
      back->GetHeight() != bitmap->GetHeight())
    __builtin_trap();
  for (int y = 0; y < bitmap->GetHeight(); ++y) {
    for (int x = 0; x < bitmap->GetWidth(); ++x) {
      if (bitmap->GetPixel(x, y) != back->GetPixel(x, y))
        __builtin_trap();
    }
  }
  return 0;
}
