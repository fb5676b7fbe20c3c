#pragma once

// A saved file's first page drawn two ways for comparison: by our engine
// (page content and annotation appearances) and by poppler's pdftoppm, both
// at 72 dpi.

#include <fstream>
#include <memory>
#include <string>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/pdf/CPDF_AnnotDisplayList.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_RenderContext.h"
#include "testing/outside_tools.h"

namespace annottest {

// A binary PPM file as a bitmap; null when it is none.
inline std::unique_ptr<CFX_DIBitmap> ReadPpm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int w = 0, h = 0, maxval = 0;
  in >> magic >> w >> h >> maxval;
  in.get();
  if (magic != "P6" || w <= 0 || h <= 0)
    return nullptr;
  auto bitmap = std::make_unique<CFX_DIBitmap>();
  bitmap->Create(w, h, FXDIB_Rgb32);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      unsigned char rgb[3];
      in.read(reinterpret_cast<char*>(rgb), 3);
      bitmap->SetPixel(x, y, 0xFF000000u | (rgb[0] << 16) | (rgb[1] << 8) | rgb[2]);
    }
  }
  return bitmap;
}

// Poppler's rendering of page 1 at 72 dpi as a bitmap; null when it fails.
inline std::unique_ptr<CFX_DIBitmap> PopplerRender(const std::string& pdf, const std::string& base) {
  if (fvtest::RunTool({"pdftoppm", "-r", "72", "-singlefile", pdf, base}).status != 0)
    return nullptr;
  return ReadPpm(base + ".ppm");
}

// Our rendering of page 1 of the file at 72 dpi (width x height pixels).
inline std::unique_ptr<CFX_DIBitmap> OurRender(const std::string& pdf, int width, int height) {
  CPDF_Parser parser;
  if (parser.StartParse(pdf.c_str()) != 0u)
    return nullptr;
  CPDF_Page page;
  if (!page.Load(parser.GetDocument(), parser.GetDocument()->GetPage(0)))
    return nullptr;
  page.ParseContent();
  CFX_FxgeDevice device;
  if (!device.Create(width, height, FXDIB_Rgb32))
    return nullptr;
  device.GetBitmap()->Clear(0xFFFFFFFF);
  CFX_Matrix matrix;
  page.GetDisplayMatrix(matrix, 0, 0, width, height, 0);
  CPDF_RenderContext context(&page);
  context.AppendObjectList(&page, &matrix);
  CPDF_AnnotDisplayList list(&page);
  list.DisplayAnnots(&page, &context, FALSE, &matrix, ANNOTLIST_DRAW_ANNOTS, nullptr);
  if (!context.Render(&device))
    return nullptr;
  return device.TakeBitmap();
}

// mutool's rendering of page 1 at 72 dpi; null when it fails.
inline std::unique_ptr<CFX_DIBitmap> MutoolRender(const std::string& pdf, const std::string& base) {
  if (fvtest::RunTool({"mutool", "draw", "-q", "-r", "72", "-o", base + "-mu.ppm", pdf, "1"}).status != 0)
    return nullptr;
  return ReadPpm(base + "-mu.ppm");
}

}  // namespace annottest
