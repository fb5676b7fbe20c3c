// Feeds arbitrary bytes to the picture-source path of page design. The first
// byte chooses what they are:
// - even: a whole source PDF file, whose first page is flattened into a
//   scratch document, copied into a form of a target document, and given
//   normalised resource names;
// - odd: the content of a form whose resources hold every kind the renaming
//   knows (fonts by subtype, forms and images, colour spaces, graphics
//   states, patterns, shadings, properties), renamed and pruned.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Form.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Stream.h"
#include "pagedesign/source/CPE_FlatBasic.h"
#include "pagedesign/source/source_files.h"
#include "pagedesign/source/source_page_import.h"
#include "pagedesign/source/source_pdf_page.h"
#include "testing/fuzz/fuzz_support.h"
#include "testing/pdf_bytes.h"

namespace {

std::string Stream(const std::string& dict, const std::string& data) {
  return "<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

const char kResources[] =
    "<< /Font << /T 6 0 R /C 7 0 R /Unused 6 0 R >> /XObject << /Fm 9 0 R /Im 10 0 R >>"
    " /ColorSpace << /Cs1 /DeviceRGB /Cs2 [/Indexed /DeviceRGB 1 <FF000000FF00>] >>"
    " /ExtGState << /A << /ca 0.5 >> /GS0 << /CA 0.5 >> >> /Pattern << /P1 << /PatternType 2 /Shading 11 0 R >> >>"
    " /Shading << /Sh 11 0 R >> /Properties << /MC1 << /Type /OCG /Name (L) >> >> >>";

// A one-page file: its page has the resources above, two content streams
// and an annotation with an appearance; object 5 is the form the odd mode
// fills.
std::string SourcePdf(const std::string& content) {
  return fvtest::MakePdfBytes(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 200 200] >>",
       std::string("<< /Type /Page /Parent 2 0 R /Contents [4 0 R 13 0 R] /Annots [12 0 R] /Resources ") +
           kResources + " >>",
       Stream("", content), Stream(std::string("/Type /XObject /Subtype /Form /BBox [0 0 9 9] /Resources ") + kResources,
                                   content),
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
       "<< /Type /Font /Subtype /Type0 /BaseFont /X /Encoding /Identity-H /DescendantFonts [8 0 R] >>",
       "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /X /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity)"
       " /Supplement 0 >> >>",
       Stream("/Type /XObject /Subtype /Form /BBox [0 0 9 9]", "0 g 0 0 9 9 re f"),
       Stream("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8", "x"),
       "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] /Function << /FunctionType 2 /Domain [0 1]"
       " /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>",
       "<< /Type /Annot /Subtype /Caret /C [1 0 0] /Rect [10 10 30 30] /AP << /N 9 0 R >> >>",
       Stream("", "Q")});
}

const char kContent[] =
    "q /A gs /GS0 gs BT /T 12 Tf /C\n9 Tf (/T ) Tj ET /Fm Do /Im Do /Cs1 cs 1 0 0 sc /Pattern cs /P1 scn /Sh sh"
    " /OC /MC1 BDC EMC BI /W 2 /H 1 /CS /Cs2 /BPC 8 ID ab EI";

}  // namespace

namespace fvfuzz {

std::vector<Seed> MakeSeeds() {
  return {{"page", std::string(1, '\0') + SourcePdf(kContent)},
          {"content", std::string("\1") + kContent},
          {"empty-pair", std::string("\1") + "q\n\nQ /A gs"}};
}

}  // namespace fvfuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1 << 20)) return 0;
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string file = (data[0] & 1) ? SourcePdf(rest) : rest;
  CPDF_Parser parser;
  if (parser.StartParse(reinterpret_cast<const BYTE*>(file.data()), file.size()) != PDFPARSE_ERROR_SUCCESS) return 0;
  if (data[0] & 1) {
    CPDF_Object* pObj = parser.GetDocument()->GetIndirectObject(5);
    if (!pObj || !pObj->IsStream()) return 0;
    CPDF_Form form(parser.GetDocument(), nullptr, pObj->AsStream());
    RenameFormResources(&form);
    return 0;
  }
  CPDF_Document scratch;
  if (!scratch.CreateNewDoc()) return 0;
  CPE_FlatBasic flat;
  if (!flat.FlattenPage(0, parser.GetDocument(), &scratch)) return 0;
  CPDF_Document target;
  if (!target.CreateNewDoc()) return 0;
  CPDF_Form form(&target, nullptr, NewElementFormStream(&target));
  if (ImportPageIntoForm(&scratch, &form, 0)) RenameFormResources(&form);
  return 0;
}
