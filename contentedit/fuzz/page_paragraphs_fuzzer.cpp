// Feeds content editing's readers of a page: the input is the page's
// paragraph layout XML ("xmlParaInfo"), a NUL, the linked-paragraph XML
// ("xmlParaLinks"), a NUL, and the page's content stream. The page's text
// lines and paragraphs are built, the stored rectangles read (written back,
// they must read the same), and the content writer writes the page's
// objects again, which must parse as a content stream.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "contentedit/paragraphs/CE_EnginePageView.h"
#include "contentedit/paragraphs/CPDE_CE_ParaBuilder.h"
#include "contentedit/paragraphs/PageTextLineBuilder.h"
#include "contentedit/paragraphs/para_layout_xml.h"
#include "contentedit/writer/CPDE_ContentGenerator.h"
#include "engine/core/CFX_ByteTextBuf.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Parser.h"
#include "testing/fuzz/fuzz_support.h"
#include "testing/pdf_bytes.h"

namespace {

std::string Stream(const std::string& dict, const std::string& data) {
  return "<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// A page 200 x 200 with two fonts, a form and an image among its resources.
std::string PageFile(const std::string& info, const std::string& links, const std::string& content) {
  return fvtest::MakePdfBytes({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /xmlParaInfo 5 0 R "
      "/xmlParaLinks 6 0 R /Resources << /Font << /F1 7 0 R /F2 8 0 R >> /XObject << /Fm1 9 0 R /Im1 10 0 R >> "
      "/ExtGState << /G1 << /ca 0.5 /BM /Multiply >> >> >> >>",
      Stream("", content),
      Stream("/Type /xmlParaInfo /SubType /XML", info),
      Stream("/Type /xmlParaLinks /SubType /XML", links),
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Bold >>",
      Stream("/Type /XObject /Subtype /Form /BBox [0 0 50 50] /Resources << /Font << /F1 7 0 R >> >>",
             "BT /F1 8 Tf 2 2 Td (form text) Tj ET"),
      Stream("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8", "\x80"),
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const size_t first = bytes.find('\0');
  const size_t second = first == std::string::npos ? std::string::npos : bytes.find('\0', first + 1);
  if (second == std::string::npos) return 0;
  const std::string file =
      PageFile(bytes.substr(0, first), bytes.substr(first + 1, second - first - 1), bytes.substr(second + 1));
  CPDF_Parser parser;
  if (parser.StartParse(reinterpret_cast<const BYTE*>(file.data()), file.size()) != PDFPARSE_ERROR_SUCCESS) return 0;
  CPDF_Document* pdf = parser.GetDocument();
  CE_EngineDocument doc(pdf);
  IPDE_PEPage* page = doc.GetPage(0);
  CPDF_Page* pdfPage = page ? page->GetPDFPage() : nullptr;
  if (!pdfPage) return 0;

  CPDF_Dictionary* dict = pdf->GetPage(0);
  std::vector<CFX_FloatRect> rects;
  ReadParaInfo(dict, rects);
  ParaLinkList links;
  ReadParaLinks(dict, links);
  if (!rects.empty()) {
    WriteParaInfoOfPage(pdf, dict, rects);
    std::vector<CFX_FloatRect> again;
    ReadParaInfo(dict, again);
    if (again.size() != rects.size()) std::abort();
    for (size_t i = 0; i < rects.size(); ++i)
      if (!ParaRectsEqual(rects[i], again[i], 0.01f + 1e-6f * std::abs(rects[i].Width() + rects[i].Height())))
        std::abort();
  }
  MergeParaLinks(pdf, dict, links);

  PageTextLineBuilder lines(pdfPage);
  lines.Run();
  for (int i = 0; i < lines.CountBlocks(); ++i) lines.GetBlock(i);
  CPDE_CE_ParaBuilder builder;
  builder.GetPageParas(&doc, page);

  CFX_ByteTextBuf written;
  CPDE_ContentGenerator(pdfPage).WritePageObjects(written);
  CPDE_ContentGenerator(pdfPage).GenerateContent();
  page->ParsePage();
  return 0;
}

// Seeds: stored rectangles and links as the editor writes them, over text
// in two fonts with spacing, a form, an image and graphics states; and a
// page whose stored layout holds numbers that are not finite.
std::vector<fvfuzz::Seed> fvfuzz::MakeSeeds() {
  const std::string info =
      "<?xml version=\"1.0\"?><xmlParaInfo><RectsInfo Rect=\"10.000000,150.000000,190.000000,190.000000;"
      "10.000000,20.000000,100.000000,60.000000;\"/></xmlParaInfo>";
  const std::string links =
      "<?xml version=\"1.0\"?><xmlParaLinks><AllRectInfo Rect=\"10.000000,150.000000,190.000000,190.000000;"
      "10.000000,20.000000,100.000000,60.000000;\"/><AllRectInfo Rect=\"\"/></xmlParaLinks>";
  const std::string content =
      "q BT /F1 12 Tf 14 TL 1 0 0 1 12 176 Tm (First line of the) Tj T* (paragraph goes on) Tj "
      "0 -14 Td 2 Tc 1 Tw 90 Tz [(spaced) -250 (out)] TJ ET Q "
      "BT /F2 10 Tf 12 40 Td 1 0 0 rg 0.5 w 1 Tr (Bold red) Tj ET "
      "q /G1 gs 0 0 1 rg 100 20 50 30 re f Q q 1 0 0 1 120 100 cm /Fm1 Do Q q 20 0 0 20 150 150 cm /Im1 Do Q";
  return {
      {"paragraphs", info + std::string(1, '\0') + links + std::string(1, '\0') + content},
      {"odd-layout", "<a><b Rect=\"nan,1,2,3;1e39,0,0,0;\"/></a>" + std::string(1, '\0') +
                         "<a><b Rect=\"1,2,3\"/><b Rect=\"-0,0,0,0;\"/></a>" + std::string(1, '\0') +
                         "BT /F1 1e20 Tf 3 Tr 0 0 Td (x) Tj ET BT /F9 5 Tf (missing font) Tj ET"},
  };
}
