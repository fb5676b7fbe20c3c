// Objects copied from one document into another inside the backend: each
// object once, cycles ended, numbers already mapped reused, blocked and
// missing objects null, streams with their stored bytes and a Length that
// fits them; the copy reads back through the engine's objects and saves
// into a sound file. Pages copied with rules take the parent given, their
// destinations move (drawing data left as stored) and their annotations
// name them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Boolean.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Number.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Reference.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "engine/pdf/fx_mupdf_context.h"
#include "engine/pdf/fx_mupdf_document.h"
#include "engine/pdf/pdf_cached_objects.h"
#include "engine/pdf/pdf_lenient_read.h"
#include "engine/pdf/pdf_spilled_objects.h"
#include "engine/pdf/tests/PdfFixtures.h"
#include "testing/ScopedTempDir.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"

namespace {

std::string RawOf(CPDF_Object* obj) {
  std::vector<BYTE> raw;
  EXPECT_TRUE(obj && obj->IsStream() && obj->AsStream()->GetRawData(&raw));
  return std::string(raw.begin(), raw.end());
}

std::string DecodedOf(CPDF_Object* obj) {
  CPDF_StreamAcc acc;
  EXPECT_TRUE(obj && obj->IsStream() && acc.LoadAllData(obj->AsStream()));
  return std::string(acc.GetDataVector().begin(), acc.GetDataVector().end());
}

DWORD RefOf(CPDF_Dictionary* dict, const char* key) {
  CPDF_Object* obj = dict ? dict->GetElement(key) : nullptr;
  return obj && obj->IsReference() ? obj->AsReference()->GetRefObjNum() : 0;
}

// Page 3's resources (4) name one font twice (6), themselves (a cycle), the
// catalog and an object the file lacks; its contents (5) have an indirect
// Length (8); the form (7) names the page.
const char kHex[] = "48 65>";
std::string SourcePdf() {
  return pdftest::BuildPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 200 200] >>",
      "<< /Type /Page /Parent 2 0 R /Resources 4 0 R /Contents 5 0 R >>",
      "<< /Font << /F1 6 0 R /F2 6 0 R >> /XObject << /X 7 0 R >> /Self 4 0 R /Cat 1 0 R /Gone 99 0 R >>",
      std::string("<< /Length 8 0 R /Filter /ASCIIHexDecode >>\nstream\n") + kHex + "\nendstream",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Widths [0.5 true null (a\\)b)] >>",
      "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] /Page 3 0 R /Length 3 >>\nstream\n0 g\nendstream",
      "6",
  });
}

struct Copied {
  std::string pdf = SourcePdf();
  CPDF_Parser parser;
  CPDF_Document* source = nullptr;
  CPDF_Document target;
  DWORD targetPage = 0;
  CPDF_Document::ObjectMap map;
  std::vector<DWORD> roots;
  BOOL ok = FALSE;

  Copied() {
    EXPECT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size()), 0u);
    source = parser.GetDocument();
    EXPECT_TRUE(target.CreateNewDoc());
    targetPage = target.CreateNewPage(0)->GetObjNum();
    target.FlushToBackend();
    // The page is already placed in the target; the catalog never goes.
    map.Set(3, targetPage);
    ok = target.CopyObjectsFrom(source, {4, 5, 4}, &map, {1}, &roots);
  }
};

TEST(BackendCopy, CopiesEachObjectOnceAndNamesWhatIsMappedBlockedOrMissing) {
  Copied copied;
  ASSERT_TRUE(copied.ok);
  ASSERT_EQ(copied.roots.size(), 3u);
  // A root asked for twice is one copy.
  EXPECT_EQ(copied.roots[0], copied.roots[2]);
  EXPECT_NE(copied.roots[0], 0u);
  CPDF_Document& target = copied.target;
  CPDF_Object* resources = target.GetIndirectObject(copied.roots[0]);
  ASSERT_TRUE(resources && resources->IsDictionary());
  CPDF_Dictionary* dict = resources->AsDictionary();
  EXPECT_EQ(RefOf(dict, "Self"), copied.roots[0]);
  EXPECT_FALSE(dict->GetElement("Cat")->IsReference());
  EXPECT_FALSE(dict->GetElement("Gone")->IsReference());
  CPDF_Dictionary* fonts = dict->GetDict("Font");
  ASSERT_NE(fonts, nullptr);
  EXPECT_EQ(RefOf(fonts, "F1"), RefOf(fonts, "F2"));
  EXPECT_EQ(copied.map.Find(6), RefOf(fonts, "F1"));
  CPDF_Dictionary* font = fonts->GetDict("F1");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->GetString("BaseFont"), "Helvetica");
  CPDF_Array* widths = font->GetArray("Widths");
  ASSERT_TRUE(widths && widths->GetCount() == 4);
  EXPECT_FLOAT_EQ(widths->GetNumber(0), 0.5f);
  EXPECT_EQ(widths->GetElement(1)->GetType(), PDFOBJ_BOOLEAN);
  EXPECT_EQ(widths->GetElement(2)->GetType(), PDFOBJ_NULL);
  EXPECT_EQ(widths->GetString(3), "a)b");
  // The form names the page already placed, not a copy of the source's.
  CPDF_Object* form = dict->GetDict("XObject")->GetElementValue("X");
  ASSERT_TRUE(form && form->IsStream());
  EXPECT_EQ(RefOf(form->GetDict(), "Page"), copied.targetPage);
  EXPECT_EQ(RawOf(form), "0 g");
  EXPECT_EQ(copied.map.Find(1), 0u);
  EXPECT_EQ(copied.map.Find(99), 0u);
}

TEST(BackendCopy, StreamsKeepTheirStoredBytesWithALengthThatFitsThem) {
  Copied copied;
  ASSERT_TRUE(copied.ok);
  CPDF_Object* contents = copied.target.GetIndirectObject(copied.roots[1]);
  ASSERT_TRUE(contents && contents->IsStream());
  EXPECT_EQ(RawOf(contents), kHex);
  EXPECT_EQ(contents->GetDict()->GetString("Filter"), "ASCIIHexDecode");
  // The indirect Length becomes the length of the bytes kept; its object
  // is not copied.
  CPDF_Object* length = contents->GetDict()->GetElement("Length");
  ASSERT_TRUE(length && length->IsNumber());
  EXPECT_EQ(length->GetInteger(), 6);
  EXPECT_EQ(copied.map.Find(8), 0u);
}

TEST(BackendCopy, TheCopySavesIntoASoundFileThatReadsBackAlike) {
  Copied copied;
  ASSERT_TRUE(copied.ok);
  CPDF_Document& target = copied.target;
  CPDF_Dictionary* page = target.GetPage(0);
  ASSERT_NE(page, nullptr);
  page->SetAtReference("Resources", &target, copied.roots[0]);
  page->SetAtReference("Contents", &target, copied.roots[1]);
  fvtest::ScopedTempDir dir;
  const std::string path = dir.Child("copied.pdf");
  CPDF_Creator creator(&target);
  ASSERT_TRUE(creator.Create(path.c_str())) << creator.GetLastError().c_str();
  if (fvtest::HasTool("qpdf")) {
    const fvtest::ToolResult check = fvtest::QpdfCheck(path);
    EXPECT_EQ(check.status, 0) << check.output;
  }
  CPDF_Parser reread;
  ASSERT_EQ(reread.StartParse(path.c_str()), 0u);
  CPDF_Dictionary* saved = reread.GetDocument()->GetPage(0);
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(DecodedOf(saved->GetElementValue("Contents")), "He");
  CPDF_Dictionary* resources = saved->GetDict("Resources");
  ASSERT_NE(resources, nullptr);
  EXPECT_EQ(resources->GetDict("Font")->GetDict("F2")->GetString("BaseFont"), "Helvetica");
}

// Two pages under a node with a Rotate; page 3's annotations: a link by
// page index that names page 4 as its page, a GoTo action by name with an
// appearance whose form holds a D of its own, a remote GoToR, a link whose
// destination names a page, and a reference to a null object.
std::string PagesPdf() {
  return pdftest::BuildPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /Rotate 90 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 9 9] /Annots [5 0 R 6 0 R 7 0 R 10 0 R 9 0 R] >>",
      "<< /Parent 2 0 R /MediaBox [0 0 9 9] /Annots 12 0 R >>",
      "<< /Type /Annot /Subtype /Link /Rect [0 0 1 1] /Dest [1 /Fit] /P 4 0 R >>",
      "<< /Type /Annot /Subtype /Link /Rect [0 0 1 1] /A << /S /GoTo /D /intro >> /AP << /N 8 0 R >> >>",
      "<< /Type /Annot /Subtype /Link /Rect [0 0 1 1] /A << /S /GoToR /F (other.pdf) /D (intro) >> >>",
      "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] /Info << /S /GoTo /D (kept) >> /Length 3 >>\nstream\n0 g\nendstream",
      "null",
      "<< /Type /Annot /Subtype /Link /Rect [0 0 1 1] /Dest [4 0 R /Fit] /P 3 0 R >>",
      "<< /Unused true >>",
      "[<< /Type /Annot /Subtype /Text /Rect [0 0 1 1] /P 3 0 R >>]",
  });
}

TEST(BackendCopy, PagesMoveWithTheirDestinationsUnderTheParentsGiven) {
  const std::string pdf = PagesPdf();
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size()), 0u);
  CPDF_Document target;
  ASSERT_TRUE(target.CreateNewDoc());
  const DWORD node = target.GetRoot()->GetDict("Pages")->GetObjNum();
  CPDF_Document::ObjectMap map;
  std::vector<DWORD> pages;
  CPDF_Document::CopyRules rules;
  rules.destSuffix = ".F2";
  rules.pageOffset = 10;
  rules.pageParents = {node, node};
  ASSERT_TRUE(target.CopyObjectsFrom(parser.GetDocument(), {3, 4}, &map, {1}, &pages, &rules));
  ASSERT_EQ(pages.size(), 2u);
  // The source's page tree is not followed: its node is never copied.
  EXPECT_EQ(map.Find(2), 0u);
  for (DWORD num : pages) {
    CPDF_Dictionary* page = target.GetIndirectObject(num)->AsDictionary();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetString("Type"), "Page");
    EXPECT_EQ(RefOf(page, "Parent"), node);
    EXPECT_FALSE(page->KeyExist("Rotate"));
  }
  CPDF_Dictionary* first = target.GetIndirectObject(pages[0])->AsDictionary();
  CPDF_Array* annots = first->GetArray("Annots");
  ASSERT_TRUE(annots && annots->GetCount() == 5);
  // A page index moves by the offset; an annotation names the page it is on.
  EXPECT_EQ(annots->GetDict(0)->GetArray("Dest")->GetInteger(0), 11);
  EXPECT_EQ(RefOf(annots->GetDict(0), "P"), pages[0]);
  // A name gets the suffix and becomes a string; a remote one keeps its own,
  // and so does a D in drawing data.
  CPDF_Object* named = annots->GetDict(1)->GetDict("A")->GetElement("D");
  ASSERT_TRUE(named && named->IsString());
  EXPECT_EQ(named->GetString(), "intro.F2");
  EXPECT_EQ(annots->GetDict(2)->GetDict("A")->GetString("D"), "intro");
  CPDF_Object* form = annots->GetDict(1)->GetDict("AP")->GetElementValue("N");
  ASSERT_TRUE(form && form->IsStream());
  EXPECT_EQ(form->GetDict()->GetDict("Info")->GetString("D"), "kept");
  // A destination naming a page names the page's copy.
  EXPECT_EQ(annots->GetDict(3)->GetArray("Dest")->GetElement(0)->AsReference()->GetRefObjNum(), pages[1]);
  // What the source reads as null is copied as null, not as a reference.
  EXPECT_FALSE(annots->GetElement(4)->IsReference());
  // Annotations in an indirect array name their page too.
  CPDF_Dictionary* second = target.GetIndirectObject(pages[1])->AsDictionary();
  EXPECT_EQ(RefOf(second->GetArray("Annots")->GetDict(0), "P"), pages[1]);
}

// The source lets go of the objects it parsed for the copy alone (a page's
// many links), and keeps those it had parsed before; the copy holds them all.
TEST(BackendCopy, TheSourceLetsGoOfWhatItParsedForTheCopy) {
  constexpr int kLinks = 600;
  std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R >>",
                                     "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"};
  std::string annots;
  for (int k = 0; k < kLinks; ++k) annots += std::to_string(4 + k) + " 0 R ";
  bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 9 9] /Annots [" + annots + "] >>");
  for (int k = 0; k < kLinks; ++k)
    bodies.push_back("<< /Type /Annot /Subtype /Link /Rect [" + std::to_string(k) +
                     " 0 1.5 1] /Border [0 0 0] /A << /S /URI /URI (https://example.com/) >> >>");
  const std::string pdf = pdftest::BuildPdf(bodies);
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size()), 0u);
  CPDF_Document* source = parser.GetDocument();
  fz_context* ctx = engine::detail::GetMuPDFContext();
  pdf_document* backend = engine::detail::BackendOf(source);
  // One link read before the copy: the source keeps it.
  pdf_obj* read = pdf_load_object(ctx, backend, 10);
  pdf_drop_obj(ctx, read);
  const size_t before = engine::detail::CountCachedObjects(ctx, backend);
  CPDF_Document target;
  ASSERT_TRUE(target.CreateNewDoc());
  const DWORD node = target.GetRoot()->GetDict("Pages")->GetObjNum();
  CPDF_Document::ObjectMap map;
  std::vector<DWORD> pages;
  CPDF_Document::CopyRules rules;
  rules.pageParents = {node};
  ASSERT_TRUE(target.CopyObjectsFrom(source, {3}, &map, {}, &pages, &rules));
  EXPECT_LE(engine::detail::CountCachedObjects(ctx, backend), before + 2);
  const pdf_xref_entry* kept = pdf_get_xref_entry(ctx, backend, 10);
  EXPECT_TRUE(kept && kept->obj);
  CPDF_Array* copied = target.GetIndirectObject(pages[0])->AsDictionary()->GetArray("Annots");
  ASSERT_TRUE(copied && copied->GetCount() == kLinks);
  for (int k : {0, 6, kLinks - 1}) {
    CPDF_Dictionary* link = copied->GetDict(k);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->GetArray("Rect")->GetInteger(0), k);
    EXPECT_EQ(link->GetDict("A")->GetString("URI"), "https://example.com/");
  }
  // Read again, a link the source let go reads as the file has it.
  CPDF_Dictionary* again = source->GetIndirectObject(4 + kLinks - 1)->AsDictionary();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->GetArray("Rect")->GetInteger(0), kLinks - 1);
}

// The text copy `num` was written with into its document's temporary file.
std::string SpilledText(CPDF_Document* doc, DWORD num) {
  CPDF_DocumentBackend* backend = doc->GetBackend();
  pdf_xref_entry* entry =
      engine::detail::SpilledEntry(engine::detail::GetMuPDFContext(), backend, static_cast<int>(num));
  if (!entry) return "(not in the temporary file)";
  std::string text(backend->spilled[num], '\0');
  if (::pread(backend->spillFd, text.data(), text.size(), static_cast<off_t>(entry->ofs)) !=
      static_cast<ssize_t>(text.size()))
    return "(unread)";
  return text;
}

// Copies roots of the file into a new document (pages under its page tree
// when bPages), printed from the file's text or from the parsed objects:
// the text of every copy, and how many were printed from the file's text.
struct CopyText {
  std::string text;
  size_t fromText = 0;
};
CopyText CopyOf(const std::string& pdf, const std::vector<DWORD>& roots, bool bRules, bool bPages, bool bFromText) {
  CopyText out;
  CPDF_Parser parser;
  EXPECT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size()), 0u);
  CPDF_Document target;
  EXPECT_TRUE(target.CreateNewDoc());
  CPDF_Document::CopyRules rules;
  rules.destSuffix = ".F2";
  rules.pageOffset = 10;
  if (bPages) rules.pageParents.assign(roots.size(), target.GetRoot()->GetDict("Pages")->GetObjNum());
  CPDF_Document::ObjectMap map;
  std::vector<DWORD> copies;
  const bool was = engine::detail::SetCopiesFromFileText(bFromText);
  const size_t before = engine::detail::CountCopiesFromFileText();
  EXPECT_TRUE(target.CopyObjectsFrom(parser.GetDocument(), roots, &map, {1}, &copies, bRules ? &rules : nullptr));
  out.fromText = engine::detail::CountCopiesFromFileText() - before;
  engine::detail::SetCopiesFromFileText(was);
  map.ForEach([&](DWORD from, DWORD to) {
    out.text += std::to_string(from) + " -> " + std::to_string(to) + ": " + SpilledText(&target, to) + "\n";
  });
  return out;
}

// An object printed straight from the file's text is written exactly as the
// parsed object is, references mapped alike; what the printing rules treat
// specially, and what is not of the plain form, is parsed as before.
TEST(BackendCopy, ObjectsPrintedFromTheFileTextAreWrittenAsTheParsedOnes) {
  std::string keys100;
  for (int k = 0; k < 100; ++k) keys100 += "/K" + std::to_string(k) + " " + std::to_string(k) + " ";
  // Reals of one to eight significant digits, the point anywhere among and
  // around them, leading and trailing zeros, either sign.
  std::string reals = "[";
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % range;
  };
  for (int k = 0; k < 20000; ++k) {
    std::string digits = std::string(next(7), '0');
    for (uint32_t d = 0, n = 1 + next(8); d < n; ++d) digits += static_cast<char>('0' + next(10));
    digits += std::string(next(3), '0');
    const size_t point = next(static_cast<uint32_t>(digits.size() + 1));
    reals += (next(2) ? "-" : "") + digits.substr(0, point) + "." + digits.substr(point) + " ";
  }
  // (Each twice: a real met again prints alike.)
  reals = reals + reals.substr(1) + "]";
  const struct {
    std::string body;
    size_t fromTextRules;  // copies printed from the text, with the rules
    size_t fromTextStored;  // and without
  } kCases[] = {
      // References (3 is a plain leaf, 4 one with a destination, 1 blocked,
      // 99 missing), integers before a reference, nesting.
      {"<< /Ref 3 0 R /Arr [1 2 3 0 R 4 5] /Cat 1 0 R /Gone 99 0 R /Num 7 /Last 8 >>", 2, 2},
      {"[1 2 3 0 R 4 5 true false]", 2, 2},
      {"<< /A << /B << /C [[[1 [2.5]]] << >>] >> >> /E [] /F << >> >>", 1, 1},
      {"[" + std::string(32, '[') + std::string(32, ']') + "]", 1, 1},
      {"[" + std::string(33, '[') + std::string(33, ']') + "]", 0, 0},
      // Strings: plain ones (mostly unprintable: written in hex), in hex
      // (printable or not, an odd digit, white space), and with parentheses
      // or escapes, which are parsed.
      {"<< /S (plain text) /Bin (\x01\x02\x03" "ab) /Hi (caf\xe9) /E () >>", 1, 1},
      {"<< /H <48656C6C6F> /U <feff00440041> /O <4 8 6> /E <> /P <28295c0a> >>", 1, 1},
      {"<< /S (a(b)c) >>", 0, 0},
      {"<< /S (a\\)b\\n) >>", 0, 0},
      {"<< /H <4865x> >>", 0, 0},
      // Names: raw bytes that need escapes and the empty name are printed;
      // #xx is parsed.
      {"<< /Caf\xe9 /x\x80y / 5 /E / >>", 1, 1},
      {"<< /N /A#20B >>", 0, 0},
      // Numbers as the backend reads them: reals normalised, integers of up
      // to nine digits (more are parsed).
      {"[1.5 -0.25 .5 3. 0.333333343 100000000.0 -.0 1234567.891 43.337502 0.0000001 -7.]", 1, 1},
      {"[000123 -5 999999999 0 -0]", 1, 1},
      {reals, 1, 1},
      {"[1234567890]", 0, 0},
      // Not of the plain form.
      {"[null]", 0, 0},
      {"<< /A 1 % note\n/B 2 >>", 0, 0},
      {"<< /K 1 /K 2 >>", 0, 0},
      {"<< /A 1 /B 2 3 /C 4 >>", 0, 0},
      {"[0 0 R]", 0, 0},
      {"<< " + keys100 + ">>", 1, 1},
      {"<< " + keys100 + "/K100 1 >>", 0, 0},
      {"<< /Type /XRef /W [1 2 1] >>", 0, 0},
      // Destinations move under the rules only (a D anywhere is parsed
      // then); drawing data keep theirs; a P names a page only on a page.
      {"<< /Type /Annot /Subtype /Link /Dest [0 /Fit] >>", 0, 1},
      {"<< /A << /S /GoTo /D (name) >> >>", 0, 1},
      {"<< /BS << /W 1 /D [3] >> >>", 0, 1},
      // What a reference reaches is copied under the rules but for drawing
      // data (AP).
      {"<< /AP << /N 3 0 R >> /X 3 0 R >>", 2, 2},
      {"<< /AP << /N 4 0 R >> /X 3 0 R >>", 3, 3},
      {"<< /X 4 0 R >>", 1, 2},
      {"[1 2 4 0 R]", 1, 2},
      {"<< /Type /Annot /P 3 0 R /Rect [0 0 1 1] >>", 2, 2},
  };
  std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>",
                                     "<< /Leaf true >>", "<< /Dest [0 /Fit] >>"};
  for (const auto& c : kCases) bodies.push_back(c.body);
  const std::string pdf = pdftest::BuildPdf(bodies);
  for (size_t i = 0; i < std::size(kCases); ++i) {
    for (bool bRules : {true, false}) {
      SCOPED_TRACE(kCases[i].body.substr(0, 120) + (bRules ? " (rules)" : " (as stored)"));
      const std::vector<DWORD> roots = {static_cast<DWORD>(5 + i)};
      const CopyText fast = CopyOf(pdf, roots, bRules, false, true);
      const CopyText parsed = CopyOf(pdf, roots, bRules, false, false);
      EXPECT_EQ(fast.text, parsed.text);
      EXPECT_EQ(fast.fromText, bRules ? kCases[i].fromTextRules : kCases[i].fromTextStored);
      EXPECT_EQ(parsed.fromText, 0u);
    }
  }
  // Pages: an indirect Annots of references is printed from its text and
  // its annotations name the page; an annotation with a P, or one given in
  // the array itself, is parsed.
  const std::string pages = pdftest::BuildPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 9 9] /Annots 5 0 R >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 9 9] /Annots 11 0 R >>",
      "[6 0 R 8 0 R 9 0 R 7 0 R]",
      "<< /Type /Annot /Subtype /Link /Rect [0 0 1 1] /A << /S /URI /URI (u) >> >>",
      "<< /Type /Annot /Subtype /Link /Rect [0 0 1 1] /P 4 0 R >>",
      "<< /Type /Annot /Subtype /Link /Rect [0 0 1 1] /Dest [1 /XYZ 1 2 3] >>",
      "<< /Type /Annot /Subtype /Text /Rect [0 0 1 1] /P 3 0 R /Popup 10 0 R >>",
      "<< /Type /Annot /Subtype /Popup /Parent 9 0 R /Rect [0 0 1 1] >>",
      "[6 0 R << /Subtype /Text /Rect [0 0 1 1] /P 3 0 R >> 7 0 R]",
  });
  const CopyText fast = CopyOf(pages, {3, 4}, true, true, true);
  const CopyText parsed = CopyOf(pages, {3, 4}, true, true, false);
  EXPECT_EQ(fast.text, parsed.text);
  EXPECT_EQ(fast.fromText, 3u);  // 5, 6 and 10
}

// A page of many links copied from the file's text builds no backend object
// for each link: the copy's allocations stay far below one a link, where
// parsing the links makes a dozen for each.
TEST(BackendCopy, ALinkPageCopiedFromTheFileTextBuildsNoObjectPerLink) {
  // (Enough links that the texts laid out for them run past a megabyte.)
  constexpr int kLinks = 6000;
  std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R >>",
                                     "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                     "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 9 9] /Annots 4 0 R >>"};
  std::string annots;
  for (int k = 0; k < kLinks; ++k) annots += std::to_string(5 + k) + " 0 R ";
  bodies.push_back("[" + annots + "]");
  for (int k = 0; k < kLinks; ++k)
    bodies.push_back("<< /A << /S /URI /Type /Action /URI (https://example.com/) >> /BS << /W 0 >> /QuadPoints [ " +
                     std::to_string(k) + " 749.75 43.3375 749.75 43.3375 746.75 42 746.75 ] /Rect [ 42 746 44 750 ] "
                     "/StructParent " + std::to_string(k) + " /Subtype /Link /Type /Annot >>");
  const std::string pdf = pdftest::BuildPdf(bodies);
  size_t allocations[2] = {};
  for (bool bFromText : {true, false}) {
    CPDF_Parser parser;
    ASSERT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size()), 0u);
    CPDF_Document target;
    ASSERT_TRUE(target.CreateNewDoc());
    CPDF_Document::CopyRules rules;
    rules.pageParents = {target.GetRoot()->GetDict("Pages")->GetObjNum()};
    CPDF_Document::ObjectMap map;
    std::vector<DWORD> pages;
    const bool was = engine::detail::SetCopiesFromFileText(bFromText);
    const size_t before = engine::detail::CountMuPDFAllocations();
    ASSERT_TRUE(target.CopyObjectsFrom(parser.GetDocument(), {3}, &map, {}, &pages, &rules));
    allocations[bFromText ? 0 : 1] = engine::detail::CountMuPDFAllocations() - before;
    engine::detail::SetCopiesFromFileText(was);
    // Every link is copied, and reads back as the file has it.
    CPDF_Array* copied = target.GetIndirectObject(pages[0])->AsDictionary()->GetArray("Annots");
    ASSERT_TRUE(copied && copied->GetCount() == kLinks);
    for (int k : {0, kLinks / 2, kLinks - 1}) {
      CPDF_Dictionary* link = copied->GetDict(k);
      ASSERT_TRUE(link);
      EXPECT_EQ(link->GetInteger("StructParent"), k);
      EXPECT_EQ(link->GetArray("QuadPoints")->GetInteger(0), k);
      EXPECT_EQ(link->GetDict("A")->GetString("URI"), "https://example.com/");
    }
  }
  EXPECT_LT(allocations[0], static_cast<size_t>(kLinks / 10)) << "parsed: " << allocations[1];
  EXPECT_GT(allocations[1], static_cast<size_t>(kLinks * 10));
}

// A copy longer than the temporary file's piece of 64 KiB (a page with an
// array of 12,000 annotations) is walked as a page from its text there, and
// read back whole by the plain form's parser.
TEST(BackendCopy, ACopyLongerThanAPieceOfTheTemporaryFileReadsBackWhole) {
  constexpr int kLinks = 12000;
  std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"};
  std::string annots;
  for (int k = 0; k < kLinks; ++k) annots += std::to_string(4 + k) + " 0 R ";
  bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 9 9] /Annots [" + annots + "] >>");
  for (int k = 0; k < kLinks; ++k)
    bodies.push_back("<< /Subtype /Link /Rect [0 0 1 1] /StructParent " + std::to_string(k) + " >>");
  const std::string pdf = pdftest::BuildPdf(bodies);
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size()), 0u);
  CPDF_Document target;
  ASSERT_TRUE(target.CreateNewDoc());
  CPDF_Document::CopyRules rules;
  rules.pageParents = {target.GetRoot()->GetDict("Pages")->GetObjNum()};
  CPDF_Document::ObjectMap map;
  std::vector<DWORD> pages;
  ASSERT_TRUE(target.CopyObjectsFrom(parser.GetDocument(), {3}, &map, {}, &pages, &rules));
  ASSERT_GT(SpilledText(&target, pages[0]).size(), size_t{64} << 10);
  // The page tree's walk takes the page from its text there: no object is
  // made for its annotations.
  CPDF_Dictionary* pagesRoot = target.GetRoot()->GetDict("Pages");
  pagesRoot->GetArray("Kids")->AddReference(&target, pages[0]);
  pagesRoot->SetAtInteger("Count", 1);
  target.ResetPageList();
  const size_t allocations = engine::detail::CountMuPDFAllocations();
  EXPECT_EQ(target.GetPageCount(), 1);
  EXPECT_LT(engine::detail::CountMuPDFAllocations() - allocations, static_cast<size_t>(kLinks / 10));
  EXPECT_EQ(target.GetPageObjNum(0), pages[0]);
  const size_t before = engine::detail::CountPlainReadsPastThePiece();
  CPDF_Array* copied = target.GetIndirectObject(pages[0])->AsDictionary()->GetArray("Annots");
  EXPECT_EQ(engine::detail::CountPlainReadsPastThePiece() - before, 1u);
  ASSERT_TRUE(copied && copied->GetCount() == kLinks);
  for (int k : {0, kLinks / 2, kLinks - 1}) {
    CPDF_Dictionary* link = copied->GetDict(k);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->GetInteger("StructParent"), k);
    EXPECT_EQ(link->GetArray("Rect")->GetInteger(2), 1);
  }
}

// Copies are written into the target's temporary file as text: every kind
// of value reads back as it was (names with characters that need escapes,
// the empty name before a number, literal strings with parentheses,
// backslashes and line ends, binary strings, reals, the 32-bit limits).
TEST(BackendCopy, EveryKindOfValueReadsBackAlike) {
  const std::string pdf = pdftest::BuildPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [] /Count 0 >>",
      "<< /Sp#20ace#28 (x) / 5 /Str (a\\(b\\)c\\\\\\r\\n\\t) /Bin <00ff10fe2829> /Neg -0.25 /Third 0.33333334"
      " /Big 2147483647 /Small -2147483648 /Arr [true false null /N#23x 1.5 [] << >>] /Sub << /K (v) >> >>",
  });
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size()), 0u);
  CPDF_Document target;
  ASSERT_TRUE(target.CreateNewDoc());
  CPDF_Document::ObjectMap map;
  std::vector<DWORD> roots;
  ASSERT_TRUE(target.CopyObjectsFrom(parser.GetDocument(), {3}, &map, {1}, &roots));
  ASSERT_EQ(roots.size(), 1u);
  CPDF_Object* obj = target.GetIndirectObject(roots[0]);
  ASSERT_TRUE(obj && obj->IsDictionary());
  CPDF_Dictionary* dict = obj->AsDictionary();
  EXPECT_EQ(dict->GetString("Sp ace("), "x");
  EXPECT_EQ(dict->GetInteger(""), 5);
  EXPECT_FALSE(dict->KeyExist("5"));
  EXPECT_EQ(dict->GetString("Str"), "a(b)c\\\r\n\t");
  EXPECT_EQ(dict->GetString("Bin"), std::string("\x00\xff\x10\xfe()", 6));
  EXPECT_FLOAT_EQ(dict->GetNumber("Neg"), -0.25f);
  EXPECT_FLOAT_EQ(dict->GetNumber("Third"), 0.33333334f);
  EXPECT_EQ(dict->GetInteger("Big"), 2147483647);
  EXPECT_EQ(dict->GetInteger("Small"), -2147483647 - 1);
  CPDF_Array* array = dict->GetArray("Arr");
  ASSERT_TRUE(array && array->GetCount() == 7);
  for (DWORD i : {0u, 1u}) {
    ASSERT_EQ(array->GetElement(i)->GetType(), PDFOBJ_BOOLEAN) << i;
    EXPECT_EQ(static_cast<CPDF_Boolean*>(array->GetElement(i))->GetValue(), i == 0 ? TRUE : FALSE) << i;
  }
  EXPECT_EQ(array->GetElement(2)->GetType(), PDFOBJ_NULL);
  EXPECT_EQ(array->GetElement(3)->GetString(), "N#x");
  EXPECT_FLOAT_EQ(array->GetNumber(4), 1.5f);
  EXPECT_EQ(array->GetArray(5)->GetCount(), 0u);
  EXPECT_TRUE(array->GetDict(6) != nullptr);
  EXPECT_EQ(dict->GetDict("Sub")->GetString("K"), "v");
}

TEST(BackendCopy, RefusesItselfAndAMissingSource) {
  CPDF_Document doc;
  ASSERT_TRUE(doc.CreateNewDoc());
  CPDF_Document::ObjectMap map;
  std::vector<DWORD> out;
  EXPECT_FALSE(doc.CopyObjectsFrom(&doc, {1}, &map, {}, &out));
  EXPECT_FALSE(doc.CopyObjectsFrom(nullptr, {1}, &map, {}, &out));
  EXPECT_TRUE(map.IsEmpty());
}

}  // namespace
