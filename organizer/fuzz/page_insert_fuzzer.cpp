// Feeds files to the page organizer's "Insert Pages from File" in the
// running program: the input is inserted after the first page of a sound
// two-page document; the document, saved, must parse again with its pages
// and those that went in.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "api/IPDE_PEDocument.h"
#include "app/core/CPE_AppImpl.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "organizer/CPDE_POMgr.h"
#include "testing/fuzz/editor_host.h"
#include "testing/fuzz/fuzz_support.h"
#include "testing/pdf_bytes.h"

namespace {

std::string TwoPages() {
  return fvtest::MakePdfBytes({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Rotate 90 >>",
  });
}

struct StringWriter : IFX_StreamWrite {
  BOOL WriteBlock(const void* data, size_t size) override {
    bytes.append(static_cast<const char*>(data), size);
    return TRUE;
  }
  std::string bytes;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fvfuzz::UsePlainSchedule(argc, argv);
  fvfuzz::EditorHost::Get();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 17) return 0;
  fvfuzz::EditorHost& host = fvfuzz::EditorHost::Get();
  IPDE_PEDocument* doc = host.OpenBytes(TwoPages());
  if (doc) {
    const std::string path = host.Write("insert.pdf", std::string(reinterpret_cast<const char*>(data), size));
    CPDE_POMgr organizer(host.Host());
    const int before = doc->GetPageCount();
    CPDF_Dictionary* const first = doc->GetPDFDocument()->GetPage(0);
    CPDF_Dictionary* const last = doc->GetPDFDocument()->GetPage(before - 1);
    const int inserted = organizer.InsertFileAt(1, CFX_WideString::FromUTF8(path));
    const int pages = doc->GetPageCount();
    if ((!inserted && pages != before) || pages < before) std::abort();
    StringWriter out;
    CPDF_Creator creator(doc->GetPDFDocument());
    if (!creator.Create(&out, 0)) std::abort();
    CPDF_Parser again;
    if (again.StartParse(reinterpret_cast<const BYTE*>(out.bytes.data()), out.bytes.size()) != PDFPARSE_ERROR_SUCCESS ||
        again.GetDocument()->GetPageCount() != pages)
      std::abort();
    // The inserted pages go again: the next input meets the two pages.
    if (pages > before) doc->DeletePageRange(1, pages - before);
    if (doc->GetPageCount() == before && doc->GetPDFDocument()->GetPage(0) == first &&
        doc->GetPDFDocument()->GetPage(before - 1) == last)
      host.Unchanged(doc);
  }
  host.Finish();
  return 0;
}

// Seeds: a file with an inherited page tree, annotations, a field and a
// bookmark; the same with its cross-reference offsets wrong.
std::vector<fvfuzz::Seed> fvfuzz::MakeSeeds() {
  const std::string rich = fvtest::MakePdfBytes({
      "<< /Type /Catalog /Pages 2 0 R /Outlines 7 0 R /AcroForm << /Fields [6 0 R] >> >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 2 /MediaBox [0 0 250 250] /Resources << >> >>",
      "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R 5 0 R] /Count 2 /Rotate 180 >>",
      "<< /Type /Page /Parent 3 0 R /Annots [6 0 R << /Type /Annot /Subtype /Text /Rect [0 0 10 10] >>] >>",
      "<< /Type /Page /Parent 3 0 R /Contents 9 0 R >>",
      "<< /FT /Tx /T (name) /V (x) /Rect [10 10 100 30] /Type /Annot /Subtype /Widget /P 4 0 R >>",
      "<< /Type /Outlines /First 8 0 R /Last 8 0 R /Count 1 >>",
      "<< /Title (Page) /Parent 7 0 R /Dest [5 0 R /Fit] >>",
      "<< /Length 13 >>\nstream\n0 0 10 10 re f\nendstream",
  });
  std::string broken = rich;
  for (size_t at = broken.find(" 00000 n"); at != std::string::npos; at = broken.find(" 00000 n", at + 1))
    broken[at - 1] = '5';
  return {{"rich.pdf", rich}, {"wrong-offsets.pdf", broken}};
}
