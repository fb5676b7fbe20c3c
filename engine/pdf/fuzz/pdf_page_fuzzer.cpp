// Feeds bytes to the PDF parser and draws the first page: its content is
// parsed into page objects (fonts, images, shadings, forms and their
// states) and the page is drawn with its annotations into a small bitmap,
// upright on screen and turned a quarter as when printing.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/pdf/CPDF_AnnotDisplayList.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_RenderContext.h"
#include "testing/fuzz/fuzz_support.h"
#include "testing/pdf_bytes.h"

namespace {

// Pages are drawn into at most this many pixels a side.
constexpr int kSide = 48;

void Draw(CPDF_Page* page, CPDF_AnnotDisplayList* annots, int rotate) {
  CFX_FxgeDevice device;
  if (!device.Create(kSide, kSide, FXDIB_Rgb32)) return;
  device.GetBitmap()->Clear(0xFFFFFFFF);
  CFX_Matrix matrix;
  page->GetDisplayMatrix(matrix, 0, 0, kSide, kSide, rotate);
  CPDF_RenderContext context(page);
  context.AppendObjectList(page, &matrix);
  annots->DisplayAnnots(page, &context, rotate != 0, &matrix, ANNOTLIST_DRAW_ANNOTS | ANNOTLIST_DRAW_WIDGETS, nullptr);
  context.Render(&device);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 17)) return 0;
  CPDF_Parser parser;
  if (parser.StartParse(data, size) != PDFPARSE_ERROR_SUCCESS) return 0;
  CPDF_Document* doc = parser.GetDocument();
  CPDF_Dictionary* dict = doc && doc->GetPageCount() > 0 ? doc->GetPage(0) : nullptr;
  if (!dict) return 0;
  CPDF_Page page;
  if (!page.Load(doc, dict)) return 0;
  page.ParseContent();
  for (FX_POSITION pos = page.GetFirstObjectPosition(); pos;) page.GetNextObject(pos);
  CPDF_AnnotDisplayList annots(&page);
  Draw(&page, &annots, 0);
  Draw(&page, &annots, 1);
  return 0;
}

// Seeds: a page of text in a standard font and an embedded-looking font,
// paths with dashes and clips, an inline image, a shading, a form XObject,
// marked content, and an annotation with its appearance; one turned page
// with a transparency group.
std::vector<fvfuzz::Seed> fvfuzz::MakeSeeds() {
  auto stream = [](const std::string& dict, const std::string& data) {
    return "<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
  };
  const std::string content =
      "q 1 0 0 rg 10 10 80 40 re f Q q [3 2] 0 d 2 w 0 0 1 RG 10 60 m 90 90 l 50 5 c S Q "
      "q 20 20 60 60 re W n /Sh1 sh Q /OC /L1 BDC BT /F1 12 Tf 1 0 0 1 10 100 Tm (Hello) Tj "
      "[(W) 120 (orld)] TJ T* 2 Tr (!) ' ET EMC q 30 0 0 30 100 10 cm BI /W 2 /H 2 /CS /RGB /BPC 8 ID "
      "\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF EI Q /Fm1 Do /GS1 gs 0.5 g 100 100 50 50 re f";
  const std::string one = fvtest::MakePdfBytes({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Annots [7 0 R] /Resources << "
      "/Font << /F1 5 0 R >> /XObject << /Fm1 6 0 R >> /ExtGState << /GS1 << /CA 0.5 /ca 0.5 /BM /Multiply >> >> "
      "/Shading << /Sh1 << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Function << /FunctionType 2 "
      "/Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> /Extend [true true] >> >> "
      "/Properties << /L1 << /Type /OCG /Name (Layer) >> >> >> >>",
      stream("", content),
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
      stream("/Type /XObject /Subtype /Form /BBox [0 0 50 50] /Matrix [1 0 0 1 120 120]", "0 1 0 rg 0 0 30 30 re f"),
      "<< /Type /Annot /Subtype /Square /Rect [140 10 190 60] /C [1 0 0] /AP << /N 8 0 R >> >>",
      stream("/Type /XObject /Subtype /Form /BBox [0 0 50 50]", "1 0 0 RG 2 w 1 1 48 48 re S"),
  });
  const std::string turned = fvtest::MakePdfBytes({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 100] /CropBox [10 10 290 90] /Rotate 90 /Contents 4 0 R "
      "/Group << /S /Transparency /CS /DeviceRGB >> /Resources << /Font << /F1 << /Type /Font /Subtype /TrueType "
      "/BaseFont /Arial,Bold /FirstChar 32 /LastChar 126 /Widths [] >> >> >> >>",
      stream("", "BT /F1 30 Tf 20 40 Td 3 Tz 2 Tc (Turned) Tj ET 0.2 0.4 0.6 0.1 k 0 0 50 50 re f"),
  });
  return {{"one-page.pdf", one}, {"turned.pdf", turned}};
}
