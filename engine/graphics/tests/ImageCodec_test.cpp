#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/fx_codec.h"
#include "engine/graphics/fx_codec_bmp.h"
#include "engine/graphics/fx_codec_gif.h"
#include "engine/graphics/fx_codec_jpeg.h"
#include "engine/graphics/fx_codec_jpx.h"
#include "engine/graphics/fx_codec_png.h"
#include "engine/graphics/fx_codec_tiff.h"
#include "testing/ScopedTempDir.h"
#include "testing/outside_tools.h"
#include "testing/test_paths.h"
#include "testing/needs.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A picture with edges, gradients and (for ARGB) varied alpha, so that row
// order, channel order and alpha handling all show.
std::unique_ptr<CFX_DIBitmap> MakePicture(FXDIB_Format format, int width = 37,
                                          int height = 23) {
  auto bitmap = std::make_unique<CFX_DIBitmap>();
  EXPECT_TRUE(bitmap->Create(width, height, format));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int r = (x * 255) / (width - 1);
      int g = (y * 255) / (height - 1);
      int b = (x + y) % 2 ? 40 : 200;
      int a = format == FXDIB_Argb ? ((x * 7 + y * 3) % 256) : 255;
      if (x < 4 && y < 4) {  // a pure red corner marks the origin
        r = 255;
        g = b = 0;
      }
      if (format == FXDIB_8bppRgb)
        r = g = b = (x * 5 + y * 11) % 256;
      bitmap->SetPixel(x, y, ArgbEncode(a, r, g, b));
    }
  }
  return bitmap;
}

// Smooth gradients, which a lossy coder keeps close.
std::unique_ptr<CFX_DIBitmap> MakeSmoothPicture(FXDIB_Format format, int width,
                                                int height) {
  auto bitmap = std::make_unique<CFX_DIBitmap>();
  EXPECT_TRUE(bitmap->Create(width, height, format));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int r = x * 255 / (width - 1), g = y * 255 / (height - 1), b = 128;
      if (format == FXDIB_8bppRgb)
        r = g = b = (r + g) / 2;
      int a = format == FXDIB_Argb ? 64 + y * 191 / (height - 1) : 255;
      bitmap->SetPixel(x, y, ArgbEncode(a, r, g, b));
    }
  }
  return bitmap;
}

// Largest difference of any channel between two bitmaps of one size; -1 when
// the sizes differ.
int MaxDifference(const CFX_DIBitmap* a, const CFX_DIBitmap* b) {
  if (!a || !b || a->GetWidth() != b->GetWidth() || a->GetHeight() != b->GetHeight())
    return -1;
  int worst = 0;
  for (int y = 0; y < a->GetHeight(); ++y) {
    for (int x = 0; x < a->GetWidth(); ++x) {
      FX_ARGB p = a->GetPixel(x, y), q = b->GetPixel(x, y);
      worst = std::max({worst, std::abs(FXARGB_A(p) - FXARGB_A(q)),
                        std::abs(FXARGB_R(p) - FXARGB_R(q)),
                        std::abs(FXARGB_G(p) - FXARGB_G(q)),
                        std::abs(FXARGB_B(p) - FXARGB_B(q))});
    }
  }
  return worst;
}

// Mean absolute difference over all colour channels (for lossy formats).
double MeanDifference(const CFX_DIBitmap* a, const CFX_DIBitmap* b) {
  double sum = 0;
  for (int y = 0; y < a->GetHeight(); ++y) {
    for (int x = 0; x < a->GetWidth(); ++x) {
      FX_ARGB p = a->GetPixel(x, y), q = b->GetPixel(x, y);
      sum += std::abs(FXARGB_R(p) - FXARGB_R(q)) + std::abs(FXARGB_G(p) - FXARGB_G(q)) +
             std::abs(FXARGB_B(p) - FXARGB_B(q));
    }
  }
  return sum / (3.0 * a->GetWidth() * a->GetHeight());
}

struct LosslessCase {
  const char* name;
  FXDIB_Format format;
  std::function<BOOL(const CFX_DIBitmap*, Bytes*)> encode;
  std::function<std::unique_ptr<CFX_DIBitmap>(const Bytes&)> decode;
};

std::unique_ptr<CFX_DIBitmap> FirstTiffPage(const Bytes& data) {
  std::vector<std::unique_ptr<CFX_DIBitmap>> pages;
  if (!FXCodec_TiffDecode(data.data(), data.size(), &pages))
    return nullptr;
  return std::move(pages.front());
}

BOOL EncodeTiff(const CFX_DIBitmap* bitmap, int compression, Bytes* out) {
  return FXCodec_TiffEncode(&bitmap, 1, nullptr, compression, out);
}

std::vector<LosslessCase> LosslessCases() {
  std::vector<LosslessCase> cases;
  auto png = [](const Bytes& d) { return FXCodec_PngDecode(d.data(), d.size()); };
  auto bmp = [](const Bytes& d) { return FXCodec_BmpDecode(d.data(), d.size()); };
  auto gif = [](const Bytes& d) { return FXCodec_GifDecode(d.data(), d.size()); };
  auto jpx = [](const Bytes& d) { return FXCodec_JpxDecode(d.data(), d.size()); };
  for (FXDIB_Format format : {FXDIB_8bppRgb, FXDIB_Rgb, FXDIB_Rgb32, FXDIB_Argb}) {
    cases.push_back({"png", format,
                     [](const CFX_DIBitmap* b, Bytes* o) {
                       return FXCodec_PngEncode(b, FALSE, nullptr, o);
                     },
                     png});
    cases.push_back({"png-interlaced", format,
                     [](const CFX_DIBitmap* b, Bytes* o) {
                       return FXCodec_PngEncode(b, TRUE, nullptr, o);
                     },
                     png});
    cases.push_back({"bmp", format,
                     [](const CFX_DIBitmap* b, Bytes* o) {
                       return FXCodec_BmpEncode(b, nullptr, o);
                     },
                     bmp});
    for (int compression : {FXCODEC_TIFF_NONE, FXCODEC_TIFF_LZW, FXCODEC_TIFF_DEFLATE,
                            FXCODEC_TIFF_PACKBITS}) {
      cases.push_back({"tiff", format,
                       [compression](const CFX_DIBitmap* b, Bytes* o) {
                         return EncodeTiff(b, compression, o);
                       },
                       FirstTiffPage});
    }
    cases.push_back({"jpx-lossless", format,
                     [](const CFX_DIBitmap* b, Bytes* o) {
                       return FXCodec_JpxEncode(b, 16, 0, o);
                     },
                     jpx});
  }
  // GIF keeps at most 256 colours and one bit of alpha: lossless for gray.
  cases.push_back({"gif", FXDIB_8bppRgb,
                   [](const CFX_DIBitmap* b, Bytes* o) { return FXCodec_GifEncode(b, o); },
                   gif});
  return cases;
}

TEST(ImageCodec, LosslessFormats_RoundTripPixelsExactly) {
  for (const LosslessCase& c : LosslessCases()) {
    SCOPED_TRACE(std::string(c.name) + " format " + std::to_string(c.format));
    std::unique_ptr<CFX_DIBitmap> picture = MakePicture(c.format);
    Bytes data;
    ASSERT_TRUE(c.encode(picture.get(), &data));
    std::unique_ptr<CFX_DIBitmap> back = c.decode(data);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(MaxDifference(picture.get(), back.get()), 0);
    // Gray stays one channel, alpha stays.
    EXPECT_EQ(back->GetFormat() == FXDIB_8bppRgb, c.format == FXDIB_8bppRgb);
    EXPECT_EQ(back->HasAlpha() != 0, c.format == FXDIB_Argb);
  }
}

TEST(ImageCodec, Gif_ReducesManyColoursAndKeepsTransparency) {
  std::unique_ptr<CFX_DIBitmap> picture = MakePicture(FXDIB_Rgb, 64, 64);
  Bytes data;
  ASSERT_TRUE(FXCodec_GifEncode(picture.get(), &data));
  std::unique_ptr<CFX_DIBitmap> back = FXCodec_GifDecode(data.data(), data.size());
  ASSERT_NE(back, nullptr);
  int diff = MaxDifference(picture.get(), back.get());
  EXPECT_GE(diff, 0);
  EXPECT_LE(diff, 48);  // 4096+ colours through a 256-colour palette
  EXPECT_EQ(back->GetPixel(0, 0), 0xFFFF0000u);

  auto argb = std::make_unique<CFX_DIBitmap>();
  ASSERT_TRUE(argb->Create(4, 2, FXDIB_Argb));
  argb->Clear(0xFF0000FF);
  argb->SetPixel(1, 1, 0x10FFFFFF);  // nearly transparent
  ASSERT_TRUE(FXCodec_GifEncode(argb.get(), &data));
  back = FXCodec_GifDecode(data.data(), data.size());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(FXARGB_A(back->GetPixel(1, 1)), 0);
  EXPECT_EQ(back->GetPixel(0, 0), 0xFF0000FFu);
}

TEST(ImageCodec, Jpeg_RoundTripIsCloseAndQualityMatters) {
  for (FXDIB_Format format : {FXDIB_Rgb, FXDIB_8bppRgb, FXDIB_Argb}) {
    SCOPED_TRACE(format);
    std::unique_ptr<CFX_DIBitmap> picture = MakeSmoothPicture(format, 64, 48);
    Bytes best, worst;
    ASSERT_TRUE(FXCodec_JpegEncode(picture.get(), 97, nullptr, &best));
    ASSERT_TRUE(FXCodec_JpegEncode(picture.get(), 18, nullptr, &worst));
    EXPECT_LT(worst.size(), best.size());
    std::unique_ptr<CFX_DIBitmap> back = FXCodec_JpegDecode(best.data(), best.size());
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->GetWidth(), 64);
    ASSERT_EQ(back->GetHeight(), 48);
    EXPECT_EQ(back->GetFormat(), format == FXDIB_8bppRgb ? FXDIB_8bppRgb : FXDIB_Rgb);
    std::unique_ptr<CFX_DIBitmap> expected = picture->CloneConvert(FXDIB_Rgb);
    if (format == FXDIB_Argb) {
      // Transparency is flattened onto white.
      expected->Clear(0xFFFFFFFF);
      expected->CompositeBitmap(0, 0, 64, 48, picture.get(), 0, 0);
    }
    EXPECT_LE(MeanDifference(expected.get(), back.get()), 3.0);
    EXPECT_LE(MaxDifference(expected.get(), back.get()), 24);
  }
}

TEST(ImageCodec, Jpx_TilesAndRateGiveSmallerCloseImage) {
  std::unique_ptr<CFX_DIBitmap> picture = MakePicture(FXDIB_Rgb, 96, 80);
  Bytes lossless, lossy;
  ASSERT_TRUE(FXCodec_JpxEncode(picture.get(), 32, 0, &lossless));
  ASSERT_TRUE(FXCodec_JpxEncode(picture.get(), 32, 2.0, &lossy));
  EXPECT_EQ(FXCodec_DetectImageType(lossy.data(), lossy.size()), FXCODEC_IMAGE_JPX);
  EXPECT_LT(lossy.size(), lossless.size());
  std::unique_ptr<CFX_DIBitmap> back = FXCodec_JpxDecode(lossy.data(), lossy.size());
  ASSERT_NE(back, nullptr);
  int diff = MaxDifference(picture.get(), back.get());
  EXPECT_GT(diff, 0);
  EXPECT_LE(diff, 160);
  // A tile larger than the image, and no tiling at all, both work.
  for (int tile : {0, 1024}) {
    Bytes data;
    ASSERT_TRUE(FXCodec_JpxEncode(picture.get(), tile, 0, &data));
    back = FXCodec_JpxDecode(data.data(), data.size());
    EXPECT_EQ(MaxDifference(picture.get(), back.get()), 0) << tile;
  }
}

// The header tells what the data holds without decoding it: in a JP2 file
// and in the raw codestream it carries; damaged headers give nothing.
TEST(ImageCodec, Jpx_HeaderTellsWhatTheDataHolds) {
  const struct {
    FXDIB_Format format;
    int components, colourSpace;
    bool channels;
  } cases[] = {{FXDIB_8bppRgb, 1, 17, false}, {FXDIB_Rgb, 3, 16, false}, {FXDIB_Argb, 4, 16, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.components);
    std::unique_ptr<CFX_DIBitmap> picture = MakePicture(c.format, 37, 21);
    Bytes jp2;
    ASSERT_TRUE(FXCodec_JpxEncode(picture.get(), 0, 0, &jp2));
    FXCodec_JpxInfo info;
    ASSERT_TRUE(FXCodec_JpxReadHeader(jp2.data(), jp2.size(), &info));
    EXPECT_EQ(info.width, 37);
    EXPECT_EQ(info.height, 21);
    EXPECT_EQ(info.components, c.components);
    EXPECT_EQ(info.bitsPerComponent, 8);
    EXPECT_EQ(info.colourSpace, c.colourSpace);
    EXPECT_EQ(info.channels, c.channels);
    EXPECT_FALSE(info.codestream || info.palette || info.sign);
    // The codestream alone: its size and components, no colour.
    const std::string text(jp2.begin(), jp2.end());
    const size_t at = text.find("jp2c");
    ASSERT_NE(at, std::string::npos);
    const Bytes codestream(jp2.begin() + at + 4, jp2.end());
    FXCodec_JpxInfo raw;
    ASSERT_TRUE(FXCodec_JpxReadHeader(codestream.data(), codestream.size(), &raw));
    EXPECT_TRUE(raw.codestream);
    EXPECT_EQ(raw.width, 37);
    EXPECT_EQ(raw.height, 21);
    EXPECT_EQ(raw.components, c.components);
    EXPECT_EQ(raw.colourSpace, 0);
    for (const Bytes* data : {static_cast<const Bytes*>(&jp2), &codestream}) {
      for (size_t cut : {size_t{4}, size_t{12}, size_t{40}}) {
        FXCodec_JpxInfo none;
        EXPECT_FALSE(FXCodec_JpxReadHeader(data->data(), cut, &none)) << cut;
      }
    }
  }
}

TEST(ImageCodec, Tiff_ThreePagesWithTheirResolutions) {
  std::unique_ptr<CFX_DIBitmap> pages[] = {MakePicture(FXDIB_Rgb, 10, 8),
                                           MakePicture(FXDIB_8bppRgb, 5, 12),
                                           MakePicture(FXDIB_Argb, 7, 7)};
  CFX_DIBAttribute attrs[3];
  attrs[0] = {300, 300, FXCODEC_RESUNIT_INCH};
  attrs[1] = {72, 144, FXCODEC_RESUNIT_INCH};
  attrs[2] = {3799, 3799, FXCODEC_RESUNIT_METER};
  const CFX_DIBitmap* pagePtrs[] = {pages[0].get(), pages[1].get(), pages[2].get()};
  const CFX_DIBAttribute* attrPtrs[] = {&attrs[0], &attrs[1], &attrs[2]};
  Bytes data;
  ASSERT_TRUE(FXCodec_TiffEncode(pagePtrs, 3, attrPtrs, FXCODEC_TIFF_LZW, &data));
  EXPECT_EQ(FXCodec_TiffPageCount(data.data(), data.size()), 3);

  std::vector<std::unique_ptr<CFX_DIBitmap>> back;
  std::vector<CFX_DIBAttribute> backAttrs;
  ASSERT_TRUE(FXCodec_TiffDecode(data.data(), data.size(), &back, &backAttrs));
  ASSERT_EQ(back.size(), 3u);
  ASSERT_EQ(backAttrs.size(), 3u);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(MaxDifference(pages[i].get(), back[i].get()), 0) << i;
  EXPECT_EQ(backAttrs[0].m_nXDPI, 300);
  EXPECT_EQ(backAttrs[0].m_wDPIUnit, FXCODEC_RESUNIT_INCH);
  EXPECT_EQ(backAttrs[1].m_nYDPI, 144);
  EXPECT_EQ(backAttrs[2].m_wDPIUnit, FXCODEC_RESUNIT_CENTIMETER);
  EXPECT_EQ(backAttrs[2].m_nXDPI, 38);  // 37.99 per centimetre

  // JPEG compression works for the opaque pages.
  Bytes jpeg;
  ASSERT_TRUE(FXCodec_TiffEncode(pagePtrs, 2, nullptr, FXCODEC_TIFF_JPEG, &jpeg));
  ASSERT_TRUE(FXCodec_TiffDecode(jpeg.data(), jpeg.size(), &back));
  EXPECT_EQ(back.size(), 2u);
  EXPECT_FALSE(FXCodec_TiffEncode(pagePtrs, 0, nullptr, FXCODEC_TIFF_LZW, &jpeg));
  EXPECT_FALSE(FXCodec_TiffEncode(pagePtrs, 1, nullptr, 12345, &jpeg));
}

TEST(ImageCodec, Resolution_WrittenAndReadBack) {
  std::unique_ptr<CFX_DIBitmap> picture = MakePicture(FXDIB_Rgb, 8, 8);
  // The export stores 96 pixels per inch as 3799 pixels per metre.
  CFX_DIBAttribute metre{3799, 3799, FXCODEC_RESUNIT_METER};
  CFX_DIBAttribute inch{300, 150, FXCODEC_RESUNIT_INCH};
  Bytes png, bmp, jpeg;
  ASSERT_TRUE(FXCodec_PngEncode(picture.get(), FALSE, &metre, &png));
  ASSERT_TRUE(FXCodec_BmpEncode(picture.get(), &metre, &bmp));
  ASSERT_TRUE(FXCodec_JpegEncode(picture.get(), 76, &inch, &jpeg));
  CFX_DIBAttribute a;
  ASSERT_NE(FXCodec_PngDecode(png.data(), png.size(), &a), nullptr);
  EXPECT_EQ(a.m_nXDPI, 3799);
  EXPECT_EQ(a.m_wDPIUnit, FXCODEC_RESUNIT_METER);
  a = CFX_DIBAttribute();
  ASSERT_NE(FXCodec_BmpDecode(bmp.data(), bmp.size(), &a), nullptr);
  EXPECT_EQ(a.m_nYDPI, 3799);
  EXPECT_EQ(a.m_wDPIUnit, FXCODEC_RESUNIT_METER);
  a = CFX_DIBAttribute();
  ASSERT_NE(FXCodec_JpegDecode(jpeg.data(), jpeg.size(), &a), nullptr);
  EXPECT_EQ(a.m_nXDPI, 300);
  EXPECT_EQ(a.m_nYDPI, 150);
  EXPECT_EQ(a.m_wDPIUnit, FXCODEC_RESUNIT_INCH);
  // Inches converted for PNG.
  ASSERT_TRUE(FXCodec_PngEncode(picture.get(), FALSE, &inch, &png));
  ASSERT_NE(FXCodec_PngDecode(png.data(), png.size(), &a), nullptr);
  EXPECT_EQ(a.m_nXDPI, 11811);
  EXPECT_EQ(a.m_nYDPI, 5906);
}

TEST(ImageCodec, Resolution_ReadableByOutsideTools) {
  std::unique_ptr<CFX_DIBitmap> picture = MakePicture(FXDIB_Rgb, 8, 8);
  fvtest::ScopedTempDir dir;
  CFX_DIBAttribute inch{300, 300, FXCODEC_RESUNIT_INCH};
  Bytes jpeg, png;
  ASSERT_TRUE(FXCodec_JpegEncode(picture.get(), 76, &inch, &jpeg));
  CFX_DIBAttribute metre{3799, 3799, FXCODEC_RESUNIT_METER};
  ASSERT_TRUE(FXCodec_PngEncode(picture.get(), TRUE, &metre, &png));
  std::string jpegPath = dir.Child("a.jpg"), pngPath = dir.Child("a.png");
  ASSERT_TRUE(FXCodec_WriteFile(CFX_ByteString(jpegPath), jpeg));
  ASSERT_TRUE(FXCodec_WriteFile(CFX_ByteString(pngPath), png));
  if (fvtest::HasTool("file")) {
    fvtest::ToolResult r = fvtest::RunTool({"file", jpegPath});
    EXPECT_NE(r.output.find("density 300x300"), std::string::npos) << r.output;
  }
  if (fvtest::HasTool("identify")) {
    fvtest::ToolResult r =
        fvtest::RunTool({"identify", "-format", "%[interlace] %x %U", pngPath});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("PNG 37.99"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("PixelsPerCentimeter"), std::string::npos) << r.output;
  }
}

TEST(ImageCodec, BadOrTruncatedData_FailsCleanly) {
  std::unique_ptr<CFX_DIBitmap> picture = MakePicture(FXDIB_Rgb, 40, 30);
  Bytes png, jpeg, bmp, gif, tiff, jpx;
  ASSERT_TRUE(FXCodec_PngEncode(picture.get(), FALSE, nullptr, &png));
  ASSERT_TRUE(FXCodec_JpegEncode(picture.get(), 80, nullptr, &jpeg));
  ASSERT_TRUE(FXCodec_BmpEncode(picture.get(), nullptr, &bmp));
  ASSERT_TRUE(FXCodec_GifEncode(picture.get(), &gif));
  ASSERT_TRUE(EncodeTiff(picture.get(), FXCODEC_TIFF_NONE, &tiff));
  ASSERT_TRUE(FXCodec_JpxEncode(picture.get(), 0, 0, &jpx));
  struct Case {
    const char* name;
    const Bytes* data;
    std::function<bool(const uint8_t*, size_t)> decodes;
  } cases[] = {
      {"png", &png, [](const uint8_t* d, size_t n) { return !!FXCodec_PngDecode(d, n); }},
      {"jpeg", &jpeg, [](const uint8_t* d, size_t n) { return !!FXCodec_JpegDecode(d, n); }},
      {"bmp", &bmp, [](const uint8_t* d, size_t n) { return !!FXCodec_BmpDecode(d, n); }},
      {"gif", &gif, [](const uint8_t* d, size_t n) { return !!FXCodec_GifDecode(d, n); }},
      {"tiff", &tiff,
       [](const uint8_t* d, size_t n) {
         std::vector<std::unique_ptr<CFX_DIBitmap>> pages;
         return !!FXCodec_TiffDecode(d, n, &pages);
       }},
      {"jpx", &jpx, [](const uint8_t* d, size_t n) { return !!FXCodec_JpxDecode(d, n); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes& data = *c.data;
    EXPECT_TRUE(c.decodes(data.data(), data.size()));
    for (size_t cut : {size_t{0}, size_t{5}, size_t{20}, data.size() / 2, data.size() - 16}) {
      Bytes part(data.begin(), data.begin() + cut);
      EXPECT_FALSE(c.decodes(part.empty() ? nullptr : part.data(), part.size())) << cut;
    }
    // A corrupted body must not crash (the result may go either way).
    Bytes noisy = data;
    for (size_t i = noisy.size() / 3; i < noisy.size(); i += 7)
      noisy[i] ^= 0x5A;
    c.decodes(noisy.data(), noisy.size());
  }
  // A huge declared size is refused before any allocation.
  Bytes hugeBmp = bmp;
  hugeBmp[18] = hugeBmp[19] = hugeBmp[20] = 0xFF;
  hugeBmp[21] = 0x7F;
  EXPECT_EQ(FXCodec_BmpDecode(hugeBmp.data(), hugeBmp.size()), nullptr);
}

TEST(ImageCodec, Bmp_PaletteRleAndTopDownFiles) {
  // 4 x 2, 8-bit RLE, colours 0 = blue, 1 = red; rows stored bottom-up:
  // bottom row "0 0 1 1" as runs, top row "1 0 1 0" as an absolute run.
  const uint8_t palette[] = {0xFF, 0, 0, 0, 0, 0, 0xFF, 0};
  const uint8_t rle[] = {2, 0, 2, 1, 0, 0, 0, 4, 1, 0, 1, 0, 0, 1};
  Bytes file = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 14 + 40 + 8, 0, 0, 0,
                40, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0, 1, 0, 8, 0,
                1, 0, 0, 0,  // BI_RLE8
                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0};
  file.insert(file.end(), palette, palette + sizeof(palette));
  file.insert(file.end(), rle, rle + sizeof(rle));
  std::unique_ptr<CFX_DIBitmap> back = FXCodec_BmpDecode(file.data(), file.size());
  ASSERT_NE(back, nullptr);
  const FX_ARGB kBlue = 0xFF0000FF, kRed = 0xFFFF0000;
  EXPECT_EQ(back->GetPixel(0, 1), kBlue);
  EXPECT_EQ(back->GetPixel(2, 1), kRed);
  EXPECT_EQ(back->GetPixel(0, 0), kRed);
  EXPECT_EQ(back->GetPixel(1, 0), kBlue);
  // Without the end-of-bitmap mark the data counts as truncated.
  file.resize(file.size() - 2);
  EXPECT_EQ(FXCodec_BmpDecode(file.data(), file.size()), nullptr);

  // A 24-bit top-down file (negative height) keeps its first row on top.
  Bytes bmp;
  std::unique_ptr<CFX_DIBitmap> picture = MakePicture(FXDIB_Rgb, 5, 3);
  ASSERT_TRUE(FXCodec_BmpEncode(picture.get(), nullptr, &bmp));
  Bytes topDown(bmp.begin(), bmp.begin() + 54);
  topDown[22] = 0xFD;  // height -3
  topDown[23] = topDown[24] = topDown[25] = 0xFF;
  const size_t stride = 16;
  for (int row = 2; row >= 0; --row)
    topDown.insert(topDown.end(), bmp.begin() + 54 + row * stride,
                   bmp.begin() + 54 + (row + 1) * stride);
  back = FXCodec_BmpDecode(topDown.data(), topDown.size());
  EXPECT_EQ(MaxDifference(picture.get(), back.get()), 0);
}

// Files written by other programs (CMYK and progressive JPEG, interlaced
// GIF, RLE8 BMP, 16-bit and palette PNG with transparency, raw J2K, tiled and
// Group 4 TIFF) decode to the same pixels as those programs' own PNG copies
// (name.ref.png) of them.
TEST(ImageCodec, OutsideFiles_DecodeLikeTheirReferenceCopies) {
  struct Case {
    const char* file;
    int tolerance;
    bool alpha;
  } cases[] = {
      {"cmyk.jpg", 2, false},         {"progressive.jpg", 2, false},
      {"interlaced.gif", 0, false},   {"rle8.bmp", 0, false},
      {"gray16.png", 0, false},       {"palette-trns.png", 0, true},
      {"raw.j2k", 0, false},          {"tiled-lzw.tif", 0, false},
      {"g4.tif", 0, false},
  };
  const std::string dir = fvtest::SourceDir() + "/engine/graphics/tests/data/";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string name = c.file;
    Bytes data, ref;
    ASSERT_TRUE(FXCodec_ReadFile(CFX_ByteString(dir + name), &data));
    ASSERT_TRUE(FXCodec_ReadFile(
        CFX_ByteString(dir + name.substr(0, name.rfind('.')) + ".ref.png"), &ref));
    std::unique_ptr<CFX_DIBitmap> decoded = FXCodec_DecodeImage(data.data(), data.size());
    std::unique_ptr<CFX_DIBitmap> expected = FXCodec_PngDecode(ref.data(), ref.size());
    ASSERT_NE(decoded, nullptr);
    ASSERT_NE(expected, nullptr);
    int diff = MaxDifference(expected.get(), decoded.get());
    EXPECT_GE(diff, 0);
    EXPECT_LE(diff, c.tolerance);
    EXPECT_EQ(decoded->HasAlpha() != 0, c.alpha);
  }
}

TEST(ImageCodec, DetectImageType_BySignature) {
  struct Case {
    Bytes data;
    FXCODEC_IMAGE_TYPE type;
  } cases[] = {
      {{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, FXCODEC_IMAGE_PNG},
      {{0xFF, 0xD8, 0xFF, 0xE0}, FXCODEC_IMAGE_JPG},
      {{'G', 'I', 'F', '8', '9', 'a'}, FXCODEC_IMAGE_GIF},
      {{'I', 'I', 42, 0}, FXCODEC_IMAGE_TIF},
      {{'M', 'M', 0, 42}, FXCODEC_IMAGE_TIF},
      {{'B', 'M', 0, 0}, FXCODEC_IMAGE_BMP},
      {{0, 0, 0, 12, 'j', 'P', ' ', ' ', '\r', '\n', 0x87, '\n'}, FXCODEC_IMAGE_JPX},
      {{0xFF, 0x4F, 0xFF, 0x51}, FXCODEC_IMAGE_JPX},
      {{'%', 'P', 'D', 'F'}, FXCODEC_IMAGE_UNKNOWN},
      {{}, FXCODEC_IMAGE_UNKNOWN},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FXCodec_DetectImageType(c.data.data(), c.data.size()), c.type);
}

TEST(ImageCodec, DecodeImage_DispatchesOnSignature) {
  std::unique_ptr<CFX_DIBitmap> picture = MakePicture(FXDIB_Rgb, 9, 6);
  CFX_DIBAttribute inch{200, 200, FXCODEC_RESUNIT_INCH};
  const CFX_DIBAttribute* attrs[] = {&inch, &inch};
  const CFX_DIBitmap* pages[] = {picture.get(), picture.get()};
  Bytes png, tiff, gif;
  ASSERT_TRUE(FXCodec_PngEncode(picture.get(), FALSE, nullptr, &png));
  ASSERT_TRUE(FXCodec_TiffEncode(pages, 2, attrs, FXCODEC_TIFF_DEFLATE, &tiff));
  ASSERT_TRUE(FXCodec_GifEncode(picture.get(), &gif));
  for (const Bytes* data : {&png, &tiff, &gif}) {
    CFX_DIBAttribute attr;
    std::unique_ptr<CFX_DIBitmap> back = FXCodec_DecodeImage(data->data(), data->size(), &attr);
    EXPECT_EQ(MaxDifference(picture.get(), back.get()), 0);
    if (data == &tiff) {
      EXPECT_EQ(attr.m_nXDPI, 200);
    }
  }
  const uint8_t text[] = "not an image";
  EXPECT_EQ(FXCodec_DecodeImage(text, sizeof(text)), nullptr);
}

TEST(ImageCodec, WriteFile_ReplacesTargetAndLeavesNoTemporary) {
  fvtest::ScopedTempDir dir;
  std::string path = dir.Child("out.bin");
  ASSERT_TRUE(FXCodec_WriteFile(CFX_ByteString(path), Bytes{1, 2, 3}));
  ASSERT_TRUE(FXCodec_WriteFile(CFX_ByteString(path), Bytes{4, 5}));
  Bytes read;
  ASSERT_TRUE(FXCodec_ReadFile(CFX_ByteString(path), &read));
  EXPECT_EQ(read, (Bytes{4, 5}));
  fvtest::ToolResult ls = fvtest::RunTool({"ls", "-A", dir.path()});
  EXPECT_EQ(ls.output, "out.bin\n");
  EXPECT_FALSE(FXCodec_WriteFile(CFX_ByteString(dir.Child("missing/out.bin")), read));
  EXPECT_FALSE(FXCodec_ReadFile(CFX_ByteString(dir.Child("missing.bin")), &read));
}

}  // namespace
