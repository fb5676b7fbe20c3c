// Feeds image files to the OCR engine's image input: the input is read as
// a page image file (PNG, JPEG, TIFF with all its pages, BMP, GIF), and each
// page goes through what recognition does before the recogniser: the
// bitmap copies both ways, square pixels, the black-and-white copy, skew,
// orientation and the resolution guess. PDF files have their own targets.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <leptonica/allheaders.h>

#include "engine/graphics/CFX_DIBitmap.h"
#include "platform/ocrengine/ocr_image.h"
#include "testing/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fvfuzz::UsePrivateEnvironment();
  setMsgSeverity(L_SEVERITY_NONE);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 17) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.find("%PDF") != std::string::npos) return 0;
  const std::string path = fvfuzz::WorkFolder() + "/page.img";
  if (!fvfuzz::WriteFile(path, bytes)) std::abort();
  std::vector<ocrengine::LoadedPage> pages;
  const std::u16string name(path.begin(), path.end());
  if (ocrengine::LoadImageFilePages(name, nullptr, nullptr, &pages) < 0) return 0;
  for (size_t i = 0; i < pages.size() && i < 4; ++i) {
    Pix* pix = pages[i].pix.get();
    if (!pix || static_cast<long long>(pixGetWidth(pix)) * pixGetHeight(pix) > (1 << 22)) continue;
    std::unique_ptr<CFX_DIBitmap> bitmap = ocrengine::BitmapFromPix(pix);
    if (bitmap) ocrengine::PixFromBitmap(*bitmap);
    int resolution = 0;
    ocrengine::PixPtr square = ocrengine::ScaleToSquarePixels(
        ocrengine::PixPtr(pixClone(pix)), pages[i].xResolution > 0 ? pages[i].xResolution : 300,
        pages[i].yResolution > 0 ? pages[i].yResolution : 300, &resolution);
    if (!square) continue;
    int measured = resolution;
    ocrengine::PixPtr binary = ocrengine::BinarizeForMeasures(square.get(), &measured);
    if (!binary) continue;
    ocrengine::MeasureSkewSlope(binary.get());
    ocrengine::DetectOrientationByTextShape(binary.get(), measured);
    ocrengine::EstimateResolutionFromText(square.get());
    ocrengine::RotateQuarterTurns(square.get(), 1);
  }
  return 0;
}

// Seeds: one page of dark strokes like lines of text, in each format the
// reader takes (TIFF bilevel and in colour with two pages), with resolutions.
std::vector<fvfuzz::Seed> fvfuzz::MakeSeeds() {
  Pix* page = pixCreate(64, 40, 8);
  pixSetAllArbitrary(page, 255);
  for (int line = 0; line < 3; ++line)
    for (int x = 4; x < 60; x += 3) pixRasterop(page, x, 6 + line * 12, 2, 6 + (x % 4), PIX_SET, nullptr, 0, 0);
  pixSetResolution(page, 150, 300);
  Pix* colour = pixConvertTo32(page);
  std::vector<fvfuzz::Seed> seeds;
  struct Format {
    const char* name;
    int format;
    Pix* pix;
  } formats[] = {{"page.png", IFF_PNG, colour},       {"page.jpg", IFF_JFIF_JPEG, page},
                 {"page.bmp", IFF_BMP, page},         {"page.gif", IFF_GIF, page},
                 {"page-g4.tif", IFF_TIFF_G4, page}, {"page-lzw.tif", IFF_TIFF_LZW, colour}};
  for (const Format& f : formats) {
    Pix* input = f.format == IFF_TIFF_G4 ? pixConvertTo1(f.pix, 128) : pixClone(f.pix);
    l_uint8* bytes = nullptr;
    size_t size = 0;
    if (pixWriteMem(&bytes, &size, input, f.format) == 0) seeds.push_back({f.name, std::string(reinterpret_cast<char*>(bytes), size)});
    lept_free(bytes);
    pixDestroy(&input);
  }
  Pixa* two = pixaCreate(2);
  pixaAddPix(two, page, L_COPY);
  pixaAddPix(two, colour, L_COPY);
  l_uint8* bytes = nullptr;
  size_t size = 0;
  if (pixaWriteMemMultipageTiff(&bytes, &size, two) == 0)
    seeds.push_back({"two-pages.tif", std::string(reinterpret_cast<char*>(bytes), size)});
  lept_free(bytes);
  pixaDestroy(&two);
  pixDestroy(&colour);
  pixDestroy(&page);
  return seeds;
}
