// Feeds bytes to the readers of a recorded job's image side files as the
// replay uses them: a bitmap file (.bmp) is read into its rows and colour
// table, written again and read back unchanged, made into a surface and
// blitted, stretched and used as a pattern and mask onto a small page; a
// JPEG or PNG file (chosen by the first byte) is blitted as a compressed
// surface, decoded where it is drawn.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/fx_codec.h"
#include "engine/graphics/fx_codec_jpeg.h"
#include "engine/graphics/fx_codec_png.h"
#include "platform/ddi/engine_objects.h"
#include "platform/ddi/engine_services.h"
#include "platform/spool/bmp_files.h"
#include "testing/fuzz/fuzz_support.h"

namespace {

using platform::ddi::BrushObject;
using platform::ddi::XlateObject;

class Surface {
 public:
  explicit Surface(HSURF hsurf) : hsurf_(hsurf), so_(hsurf ? EngLockSurface(hsurf) : nullptr) {}
  ~Surface() {
    if (so_) EngUnlockSurface(so_);
    if (hsurf_) EngDeleteSurface(hsurf_);
  }
  SURFOBJ* get() const { return so_; }

 private:
  HSURF hsurf_;
  SURFOBJ* so_;
};

Surface Page() {
  return Surface(reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{64, 48}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr)));
}

void Draw(SURFOBJ* source, XLATEOBJ* xlate, SURFOBJ* mask) {
  Surface page = Page();
  RECTL dest{-3, 2, 40, 30};
  POINTL origin{1, 1};
  EngBitBlt(page.get(), source, mask, nullptr, xlate, &dest, &origin, mask ? &origin : nullptr,
            nullptr, nullptr, mask ? 0xAACC : 0xCCCC);
  RECTL src{0, 0, source->sizlBitmap.cx, source->sizlBitmap.cy};
  RECTL mirrored{60, 40, 2, 5};
  EngStretchBlt(page.get(), source, mask, nullptr, xlate, nullptr, nullptr, &mirrored, &src,
                mask ? &origin : nullptr, COLORONCOLOR);
  BLENDOBJ blend = {};
  blend.BlendFunction.SourceConstantAlpha = 128;
  blend.BlendFunction.AlphaFormat = AC_SRC_ALPHA;
  EngAlphaBlend(page.get(), source, nullptr, xlate, &dest, &src, &blend);
  POINTFIX corners[3] = {{160, 16}, {800, 160}, {16, 640}};
  EngPlgBlt(page.get(), source, mask, nullptr, xlate, nullptr, nullptr, corners, &src, nullptr,
            COLORONCOLOR);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1 << 20)) return 0;
  const std::vector<uint8_t> bytes(data + 1, data + size);
  if (data[0] & 1) {
    // A picture kept compressed, as JPEG and PNG side files are. (The
    // decoders take pictures of up to 2^28 pixels, which a few bytes of a
    // run-length bitmap can declare; such are left to the image decoders'
    // own target, where they do not time every input out.)
    if (bytes.size() >= 26 && bytes[0] == 'B' && bytes[1] == 'M') {
      auto at = [&](size_t i) {
        return static_cast<int64_t>(static_cast<int32_t>(bytes[i] | (bytes[i + 1] << 8) | (bytes[i + 2] << 16) |
                                                         (uint32_t{bytes[i + 3]} << 24)));
      };
      if (std::abs(at(18)) * std::abs(at(22)) > (1 << 22)) return 0;
    }
    std::unique_ptr<CFX_DIBitmap> probe = FXCodec_DecodeImage(bytes.data(), bytes.size());
    if (!probe || static_cast<int64_t>(probe->GetWidth()) * probe->GetHeight() > (1 << 22)) return 0;
    Surface picture(platform::ddi::CreateCompressedSurface(
        (data[0] & 2) ? BMF_PNG : BMF_JPEG, bytes.data(), static_cast<ULONG>(bytes.size()),
        probe->GetWidth(), probe->GetHeight()));
    XlateObject swap(XlateObject::Kind::SwapRB);
    if (picture.get()) Draw(picture.get(), &swap, nullptr);
    return 0;
  }
  platform::BmpImage image;
  std::string why;
  if (!platform::ParseBmp(bytes, &image, &why)) return 0;
  // Written again, the bitmap reads back as it was (the rows' padding is
  // written as zeros).
  platform::BmpImage again;
  if (!platform::ParseBmp(platform::EncodeBmp(image.width, image.height, image.bitsPerPixel,
                                              image.rows, image.stride, image.palette),
                          &again, &why) ||
      again.width != image.width || again.height != image.height || again.stride != image.stride)
    __builtin_trap();
  const size_t rowBytes = (static_cast<size_t>(image.width) * image.bitsPerPixel + 7) / 8;
  for (int y = 0; y < image.height; ++y) {
    const size_t at = static_cast<size_t>(y) * image.stride;
    if (!std::equal(image.rows.begin() + at, image.rows.begin() + at + rowBytes, again.rows.begin() + at))
      __builtin_trap();
  }
  static const std::map<int, ULONG> kFormats = {{1, BMF_1BPP},   {4, BMF_4BPP},   {8, BMF_8BPP},
                                                {16, BMF_16BPP}, {24, BMF_24BPP}, {32, BMF_32BPP}};
  Surface bitmap(platform::ddi::CreateSurfaceFromRows(image.width, image.height,
                                                      kFormats.at(image.bitsPerPixel),
                                                      image.rows.data(), image.stride));
  if (!bitmap.get()) return 0;
  std::unique_ptr<XlateObject> xlate;
  if (image.bitsPerPixel <= 8)
    xlate = XlateObject::MakeTable(std::vector<ULONG>(image.palette.begin(), image.palette.end()));
  else if (image.bitsPerPixel == 16)
    xlate = std::make_unique<XlateObject>(image.rgb565 ? XlateObject::Kind::Rgb565 : XlateObject::Kind::Rgb555);
  else
    xlate = std::make_unique<XlateObject>(XlateObject::Kind::SwapRB);
  Draw(bitmap.get(), xlate.get(), image.bitsPerPixel == 1 ? bitmap.get() : nullptr);
  if (image.bitsPerPixel == 24) {
    // As a pattern brush, tiled from an origin far away.
    auto brush = BrushObject::MakePattern(
        platform::ddi::CreateSurfaceFromRows(image.width, image.height, BMF_24BPP,
                                             image.rows.data(), image.stride),
        xlate.get());
    Surface page = Page();
    RECTL dest{0, 0, 64, 48};
    POINTL origin{-2147483647, 2147483647};
    EngBitBlt(page.get(), nullptr, nullptr, nullptr, nullptr, &dest, nullptr, nullptr, brush.get(),
              &origin, 0xF0F0);
  }
  return 0;
}

// Seeds: bitmaps of every depth (bottom-up and top-down, 5-6-5 bit fields),
// a PNG and a JPEG.
std::vector<fvfuzz::Seed> fvfuzz::MakeSeeds() {
  std::vector<fvfuzz::Seed> seeds;
  for (int bits : {1, 4, 8, 16, 24, 32}) {
    const int width = 5, height = 3, stride = ((width * bits + 31) / 32) * 4;
    std::vector<uint8_t> rows(static_cast<size_t>(stride) * height);
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(i * 29 + 7);
    std::vector<uint32_t> palette;
    if (bits <= 8) palette = {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00};
    const std::vector<uint8_t> file = platform::EncodeBmp(width, height, bits, rows, stride, palette);
    seeds.push_back({"depth" + std::to_string(bits) + ".bmp", std::string(1, '\0') + std::string(file.begin(), file.end())});
  }
  CFX_DIBitmap picture;
  if (picture.Create(6, 4, FXDIB_Argb)) {
    picture.Clear(0x80336699);
    std::vector<uint8_t> png, jpeg;
    if (FXCodec_PngEncode(&picture, FALSE, nullptr, &png))
      seeds.push_back({"picture.png", std::string(1, '\3') + std::string(png.begin(), png.end())});
    if (picture.ConvertFormat(FXDIB_Rgb) && FXCodec_JpegEncode(&picture, 75, nullptr, &jpeg))
      seeds.push_back({"photo.jpg", std::string(1, '\1') + std::string(jpeg.begin(), jpeg.end())});
  }
  // A 16-bit bit-field bitmap (5-6-5) and a top-down one, by hand.
  std::string bitfields =
      fvfuzz::Bytes("BM\x4E\0\0\0\0\0\0\0\x42\0\0\0" "\x28\0\0\0\x02\0\0\0\xFE\xFF\xFF\xFF\x01\0\x10\0\x03\0\0\0") +
      std::string(20, '\0') + fvfuzz::Bytes("\0\xF8\0\0\xE0\x07\0\0\x1F\0\0\0") +
      fvfuzz::Bytes("\xFF\xFF\x00\xF8\x1F\x00\xE0\x07");
  bitfields[2] = static_cast<char>(bitfields.size());
  seeds.push_back({"bitfields.bmp", std::string(1, '\0') + bitfields});
  return seeds;
}
