#pragma once

// Small helpers for the page, content and rendering tests: a one-page file
// around a content stream, opening bytes, drawing a page into a bitmap.

#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_RenderContext.h"
#include "engine/pdf/CPDF_RenderOptions.h"
#include "engine/pdf/tests/PdfFixtures.h"

namespace pagetest {

inline std::string StreamObject(const std::string& dict, const std::string& data) {
  return "<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// Catalog 1, pages 2, page 3 (with pageExtra and resources), content 4,
// then the extra objects as 5, 6, ...
inline std::string OnePage(const std::string& content, const std::string& resources = "<< >>",
                           const std::string& pageExtra = "", const std::vector<std::string>& extra = {}) {
  std::vector<std::string> bodies = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Resources " + resources + " " +
          pageExtra + " >>",
      StreamObject("", content)};
  bodies.insert(bodies.end(), extra.begin(), extra.end());
  return pdftest::BuildPdf(bodies);
}

inline std::unique_ptr<CPDF_Parser> Open(const std::string& bytes) {
  auto parser = std::make_unique<CPDF_Parser>();
  if (parser->StartParse(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()) != 0) return nullptr;
  return parser;
}

// Loads and parses page 0.
inline std::unique_ptr<CPDF_Page> LoadPage(CPDF_Document* doc, int index = 0) {
  auto page = std::make_unique<CPDF_Page>();
  if (!page->Load(doc, doc->GetPage(index))) return nullptr;
  page->ParseContent();
  return page;
}

// The page drawn on white at its own size (one pixel per point).
inline std::unique_ptr<CFX_DIBitmap> Render(CPDF_Page* page, const CPDF_RenderOptions* options = nullptr,
                                            int rotate = 0, FXDIB_Format format = FXDIB_Rgb32) {
  int w = static_cast<int>(rotate % 2 ? page->GetPageHeight() : page->GetPageWidth());
  int h = static_cast<int>(rotate % 2 ? page->GetPageWidth() : page->GetPageHeight());
  CFX_FxgeDevice device;
  if (!device.Create(w, h, format)) return nullptr;
  device.GetBitmap()->Clear(0xFFFFFFFF);
  CFX_Matrix matrix;
  page->GetDisplayMatrix(matrix, 0, 0, w, h, rotate);
  CPDF_RenderContext context(page);
  context.AppendObjectList(page, &matrix);
  if (!context.Render(&device, options)) return nullptr;
  return device.TakeBitmap();
}

// Share of pixels whose channels differ by more than tolerance.
inline double DiffRatio(const CFX_DIBitmap& a, const CFX_DIBitmap& b, int tolerance = 32) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return 1.0;
  long differ = 0;
  for (int y = 0; y < a.GetHeight(); ++y) {
    for (int x = 0; x < a.GetWidth(); ++x) {
      FX_ARGB p = a.GetPixel(x, y), q = b.GetPixel(x, y);
      for (int s = 0; s < 24; s += 8) {
        int d = static_cast<int>((p >> s) & 0xFF) - static_cast<int>((q >> s) & 0xFF);
        if (d > tolerance || d < -tolerance) {
          ++differ;
          break;
        }
      }
    }
  }
  return static_cast<double>(differ) / (static_cast<double>(a.GetWidth()) * a.GetHeight());
}

}  // namespace pagetest
