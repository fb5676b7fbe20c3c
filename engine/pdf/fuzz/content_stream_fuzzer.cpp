// Feeds arbitrary bytes to the content-stream parser as the content of a page
// in a fixture document whose resources reach every kind of page object:
// simple, composite and Type 3 fonts, forms (one drawing itself), an image,
// graphics states, colour spaces, patterns, a shading and marked-content
// properties. What the parser understood is written back by the content
// generator and parsed once more.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/CFX_ByteTextBuf.h"
#include "engine/pdf/CPDF_ContentGenerator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Stream.h"
#include "testing/fuzz/fuzz_support.h"

namespace {

// /Length counts the data alone, not the newline added before endstream: "0 0 m 10 10 l S" gives
// 15.
std::string Stream(const std::string& dict, const std::string& data) {
  return "<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// Objects 1..n with a correct cross-reference table.
std::string BuildPdf(const std::vector<std::string>& bodies) {
  std::string out = "%PDF-1.7\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < bodies.size(); ++i) {
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + bodies[i] + "\nendobj\n";
  }
  const size_t xref = out.size();
  // Entry 0 heads the free list, hence one entry more than there are bodies: 14 bodies give "0
  // 15".
  out += "xref\n0 " + std::to_string(bodies.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t off : offsets) {
    char line[32];
    // A table entry must be exactly 20 bytes, the space before the newline included. The header
    // takes 9 bytes, so object 1 gets 0000000009.
    snprintf(line, sizeof line, "%010zu 00000 n \n", off);
    out += line;
  }
  out += "trailer\n<< /Size " + std::to_string(bodies.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return out;
}

// References such as 8 0 R are fixed numbers that depend on the order of the list below: a body
// inserted in the middle shifts those after it, and the references to them must change as well.
std::string FixturePdf() {
  // Input reaches a resource by writing its name, as in /F2 10 Tf, /GS1 gs or /Fm1 Do, so a new
  // kind of resource needs an entry here.
  const std::string resources =
      "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"
      " /F2 5 0 R /F3 7 0 R >>"
      " /XObject << /Fm1 8 0 R /Fm2 9 0 R /Im1 10 0 R >>"
      " /ExtGState << /GS1 << /Type /ExtGState /CA 0.5 /ca 0.5 /LW 2 /BM /Multiply /SMask /None"
      " /D [[3 1] 0] /Font [5 0 R 10] >> >>"
      " /ColorSpace << /CS1 [/Indexed /DeviceRGB 1 <FF000000FF00>]"
      " /CS2 [/Separation /Spot /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0]"
      " /C1 [0 1 0 0] /N 1 >>] /CS3 [/Pattern /DeviceRGB] >>"
      " /Pattern << /P1 11 0 R /P2 << /PatternType 2 /Shading 12 0 R >> >>"
      " /Shading << /Sh1 12 0 R >>"
      " /Properties << /MC1 << /Type /OCG /Name (Layer) >> >> >>";
  // The first body becomes object 1, which the trailer names as /Root, so the catalog must stay
  // first.
  return BuildPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Resources " + resources + " >>",
      Stream("", "0 0 m 10 10 l S"),
      // 5, 6: a composite font over a CID font that is not embedded
      "<< /Type /Font /Subtype /Type0 /BaseFont /CIDSans /Encoding /Identity-H /DescendantFonts [6 0 R] >>",
      "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /CIDSans /CIDSystemInfo << /Registry (Adobe)"
      " /Ordering (Identity) /Supplement 0 >> /DW 500 /W [1 [600 700] 10 20 400] >>",
      // 7: a Type 3 font whose glyphs are content streams themselves
      "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 10 10] /FontMatrix [0.1 0 0 0.1 0 0]"
      " /CharProcs << /a 13 0 R /b 14 0 R >> /Encoding << /Type /Encoding /Differences [97 /a /b] >>"
      " /FirstChar 97 /LastChar 98 /Widths [10 10] /Resources << /XObject << /Fm1 8 0 R >> >> >>",
      Stream("/Type /XObject /Subtype /Form /BBox [0 0 50 50] /Resources << /Font << /F1 << /Type /Font"
             " /Subtype /Type1 /BaseFont /Courier >> >> >>",
             "0 0 10 10 re f BT /F1 9 Tf (form) Tj ET"),
      // 9: a form that draws itself
      Stream("/Type /XObject /Subtype /Form /BBox [0 0 50 50] /Resources << /XObject << /Fm2 9 0 R >> >>",
             "q 0.5 0 0 0.5 0 0 cm /Fm2 Do Q"),
      Stream("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8",
             fvfuzz::Bytes("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF")),
      Stream("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10"
             " /Resources << >>",
             "0 0 5 5 re f"),
      "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Function << /FunctionType 2"
      " /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> /Extend [true true] >>",
      Stream("", "10 0 0 0 10 10 d1 0 0 10 10 re f"),
      Stream("", "10 0 d0 /Fm1 Do"),
  });
}

// The raw pointers are reached through the document the parser hands out, so the parser is kept
// beside them.
struct Fixture {
  std::unique_ptr<CPDF_Parser> parser;
  CPDF_Document* doc = nullptr;
  CPDF_Dictionary* page = nullptr;
  CPDF_Stream* content = nullptr;
};

// Built on the first call and reused by later ones, which spares each input the parse. It is never
// freed, and its content stream keeps whatever the last run stored.
Fixture* GetFixture() {
  static Fixture* fixture = [] {
    auto* f = new Fixture;
    static const std::string bytes = FixturePdf();
    f->parser = std::make_unique<CPDF_Parser>();
    // A fixture that does not parse is a mistake in the strings above; trapping at once keeps the
    // target from running without testing anything.
    if (f->parser->StartParse(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()) != 0) __builtin_trap();
    f->doc = f->parser->GetDocument();
    f->page = f->doc ? f->doc->GetPage(0) : nullptr;
    f->content = f->page ? f->page->GetStream("Contents") : nullptr;
    // Also catches a null doc or page, since the lines above pass null on.
    if (!f->content) __builtin_trap();
    return f;
  }();
  return fixture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Inputs above 1 MiB (1048576 bytes) are skipped, which also keeps the size within a DWORD.
  if (size > (1 << 20)) return 0;
  Fixture* f = GetFixture();
  // Must come before Load and ParseContent: it replaces the regenerated content that an earlier
  // run left in the shared fixture.
  f->content->SetData(data, static_cast<DWORD>(size));
  CPDF_Page page;
  if (!page.Load(f->doc, f->page)) return 0;
  page.ParseContent();
  // An index below CountObjects must yield an object; a null one is reported as a crash.
  for (int i = 0; i < page.CountObjects(); ++i) {
    if (!page.GetObjectByIndex(i)) __builtin_trap();
  }
  // What was understood is written back and must parse again.
  CFX_ByteTextBuf regenerated;
  {
    CPDF_ContentGenerator generator(&page);
    generator.WritePageObjects(regenerated);
  }
  // The same stream object now holds the generator's output, so the page loaded next reads that
  // instead of the input.
  f->content->SetData(regenerated.GetBuffer(), static_cast<DWORD>(regenerated.GetSize()));
  // A fresh page keeps the second parse apart from the first one's objects. The two results are
  // not compared, and a failed Load is accepted: this pass only looks for crashes.
  CPDF_Page again;
  if (again.Load(f->doc, f->page)) again.ParseContent();
  return 0;
}
