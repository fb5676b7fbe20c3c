// Feeds files to Combine: the input is appended after a sound document with
// a bookmark, a field and a named destination, and before a copy of it; the
// combined document (bookmarks, names, fields and attachments merged) is
// written and must parse again with every page that went in.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "organizer/combine/PDFCombinerImpl.h"
#include "testing/fuzz/fuzz_support.h"
#include "testing/pdf_bytes.h"

namespace {

std::string Sound() {
  return fvtest::MakePdfBytes({
      "<< /Type /Catalog /Pages 2 0 R /Outlines 5 0 R /AcroForm << /Fields [6 0 R] >> "
      "/Names << /Dests << /Names [(top) [3 0 R /Fit]] >> >> >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [6 0 R] >>",
      "<< >>",
      "<< /Type /Outlines /First 7 0 R /Last 7 0 R /Count 1 >>",
      "<< /FT /Tx /T (name) /V (Ann) /Rect [10 10 100 30] /Type /Annot /Subtype /Widget /P 3 0 R >>",
      "<< /Title (Start) /Parent 5 0 R /Dest (top) >>",
  });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fvfuzz::UsePrivateEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 17) return 0;
  const std::string folder = fvfuzz::WorkFolder();
  static const bool written = fvfuzz::WriteFile(folder + "/sound.pdf", Sound());
  if (!written || !fvfuzz::WriteFile(folder + "/input.pdf", std::string(reinterpret_cast<const char*>(data), size)))
    std::abort();
  PDFCombinerImpl combiner;
  const CFX_WideString sound = CFX_WideString::FromUTF8(folder + "/sound.pdf");
  if (combiner.AppendFile(sound, CFX_ByteString()) != 1) std::abort();
  combiner.AppendFile(CFX_WideString::FromUTF8(folder + "/input.pdf"), CFX_ByteString());
  combiner.AppendFile(sound, CFX_ByteString());
  if (combiner.Finish(CFX_WideString(), {}, CombineDocInfo(), 0, 0) != 1) return 0;
  std::unique_ptr<CPDF_Document> doc(combiner.TakeDocument());
  if (!doc) return 0;
  const int pages = doc->GetPageCount();
  CPDF_Creator creator(doc.get());
  std::string bytes;
  struct Writer : IFX_StreamWrite {
    std::string* to;
    BOOL WriteBlock(const void* p, size_t n) override {
      to->append(static_cast<const char*>(p), n);
      return TRUE;
    }
  } writer;
  writer.to = &bytes;
  if (!creator.Create(&writer, 0)) std::abort();
  CPDF_Parser again;
  if (again.StartParse(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()) != PDFPARSE_ERROR_SUCCESS ||
      again.GetDocument()->GetPageCount() != pages)
    std::abort();
  return 0;
}

// Seeds: a file with two page-tree levels, inherited resources, an
// attachment, a colliding field name and outlines; the same with its
// cross-reference offsets wrong, so that it opens only through repair.
std::vector<fvfuzz::Seed> fvfuzz::MakeSeeds() {
  const std::string rich = fvtest::MakePdfBytes({
      "<< /Type /Catalog /Pages 2 0 R /Outlines 8 0 R /AcroForm << /Fields [7 0 R] /DR << >> >> "
      "/Names << /EmbeddedFiles << /Names [(a.txt) 10 0 R] >> /Dests << /Names [(top) [4 0 R /XYZ 0 0 0]] >> >> >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 2 /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 "
      "/BaseFont /Helvetica >> >> >> /MediaBox [0 0 300 300] /Rotate 90 >>",
      "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R 5 0 R] /Count 2 >>",
      "<< /Type /Page /Parent 3 0 R /Annots [7 0 R] >>",
      "<< /Type /Page /Parent 3 0 R /CropBox [10 10 100 100] >>",
      "<< >>",
      "<< /FT /Tx /T (name) /V (Other) /Rect [10 10 100 30] /Type /Annot /Subtype /Widget /P 4 0 R >>",
      "<< /Type /Outlines /First 9 0 R /Last 9 0 R /Count 1 >>",
      "<< /Title (Two) /Parent 8 0 R /Dest [5 0 R /Fit] /Next 9 0 R >>",
      "<< /Type /Filespec /F (a.txt) /EF << /F 11 0 R >> >>",
      "<< /Type /EmbeddedFile /Length 5 >>\nstream\nhello\nendstream",
  });
  std::string broken = rich;
  for (size_t at = broken.find(" 00000 n"); at != std::string::npos; at = broken.find(" 00000 n", at + 1))
    broken[at - 1] = '3';
  return {{"rich.pdf", rich}, {"wrong-offsets.pdf", broken}};
}
