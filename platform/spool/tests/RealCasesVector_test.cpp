// Real files whose printed form once went wrong: vectors that came out as
// pictures or bands, and printed files Ghostscript refused. Each is printed
// byte for byte as kept beside the repository.

#include <cctype>
#include <functional>
#include <set>
#include <memory>

#include "engine/text/IPDF_TextPage.h"
#include "platform/spool/tests/print_document_support.h"

namespace platform {
namespace {

using namespace print_test;

// The text the engine's text page finds on every page of a file, page
// after page, ligatures as their letters.
std::string EngineText(const std::string& pdf) {
  std::string all;
  CPDF_Parser parser;
  if (parser.StartParse(pdf.c_str()) != static_cast<DWORD>(PDFPARSE_ERROR_SUCCESS)) {
    ADD_FAILURE() << "unreadable " << pdf;
    return all;
  }
  CPDF_Document* doc = parser.GetDocument();
  for (int i = 0; i < doc->GetPageCount(); ++i) {
    CPDF_Page page;
    if (!page.Load(doc, doc->GetPage(i))) continue;
    page.ParseContent();
    std::unique_ptr<IPDF_TextPage> text(IPDF_TextPage::CreateTextPage(&page));
    if (!text->ParseTextPage()) continue;
    all += std::string(text->GetPageText().UTF8Encode().AsStringView()) + "\n";
  }
  static const std::pair<const char*, const char*> kLigatures[] = {
      {"\xEF\xAC\x80", "ff"}, {"\xEF\xAC\x81", "fi"}, {"\xEF\xAC\x82", "fl"},
      {"\xEF\xAC\x83", "ffi"}, {"\xEF\xAC\x84", "ffl"}};
  for (const auto& [ligature, letters] : kLigatures)
    for (size_t at = all.find(ligature); at != std::string::npos; at = all.find(ligature, at))
      all.replace(at, 3, letters);
  return all;
}

// The errors Ghostscript lists after reading a file (empty: none).
std::string GhostscriptErrors(const std::string& pdf) {
  const fvtest::ToolResult r =
      fvtest::RunTool({"gs", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage", pdf});
  const size_t at = r.output.find("The following errors");
  return at == std::string::npos ? std::string() : r.output.substr(at);
}

// The longest number of the content a file's pages draw (each page's
// content and the forms and tiling patterns it paints), and how many
// digits it has.
std::pair<std::string, size_t> LongestContentNumber(const std::string& pdf) {
  std::pair<std::string, size_t> longest{"", 0};
  CPDF_Parser parser;
  if (parser.StartParse(pdf.c_str()) != static_cast<DWORD>(PDFPARSE_ERROR_SUCCESS)) {
    ADD_FAILURE() << "unreadable " << pdf;
    return longest;
  }
  CPDF_Document* doc = parser.GetDocument();
  std::set<DWORD> seen;
  std::function<void(CPDF_Dictionary*)> resources;
  auto scan = [&](CPDF_Stream* stream) {
    CPDF_StreamAcc acc;
    if (!stream || !seen.insert(stream->GetObjNum()).second || !acc.LoadAllData(stream)) return;
    std::istringstream words(std::string(reinterpret_cast<const char*>(acc.GetData()), acc.GetSize()));
    for (std::string word; words >> word;) {
      if (word.find_first_not_of("+-.0123456789") != std::string::npos) continue;
      const size_t digits = std::count_if(word.begin(), word.end(), [](char c) { return std::isdigit(c); });
      if (digits > longest.second) longest = {word, digits};
    }
    resources(stream->GetDict()->GetDict("Resources"));
  };
  resources = [&](CPDF_Dictionary* res) {
    if (!res) return;
    for (const char* kind : {"XObject", "Pattern"}) {
      CPDF_Dictionary* named = res->GetDict(kind);
      if (!named) continue;
      FX_POSITION pos = named->GetStartPos();
      while (pos) {
        CFX_ByteString name;
        CPDF_Object* value = named->GetNextElement(pos, name);
        CPDF_Object* direct = value ? value->GetDirect() : nullptr;
        CPDF_Stream* stream = direct ? direct->AsStream() : nullptr;
        if (stream && stream->GetDict()->GetString("Subtype") != "Image") scan(stream);
      }
    }
  };
  for (int i = 0; i < doc->GetPageCount(); ++i) {
    CPDF_Dictionary* page = doc->GetPage(i);
    CPDF_Object* contents = page->GetElementValue("Contents");
    if (CPDF_Array* parts = contents ? contents->AsArray() : nullptr) {
      for (DWORD at = 0; at < parts->GetCount(); ++at) scan(parts->GetStream(at));
    } else {
      scan(page->GetStream("Contents"));
    }
    resources(page->GetDict("Resources"));
  }
  return longest;
}

TEST_F(PrintDocumentTest, RealFilesPrintAsVectorsOtherReadersTake) {
  struct Case {
    const char* file;
    bool vector;      // drawn alike, within `bound` times Ghostscript's file (a picture or bands
                      // in place of the vectors make it many times larger)
    bool noPictures;  // and without a picture
    bool gsClean;     // Ghostscript reads and draws the printed file
    double bound = 2.5;
  };
  const Case cases[] = {
      // Text stroked with an axial shading pattern: the stroke's outlines
      // are most of the file.
      {"issue20513.pdf", true, true, false, 2.0},
      // A picture in a clip of a rotated square (twice) and rectangles.
      {"image-rotated-black-white-ratio.pdf", true, false, false},
      // Function-based shadings (RGB, gray; CMYK on two pages).
      {"function_based_shading.pdf", false, false, true},
      {"function_based_shading_cmyk.pdf", false, false, true},
      // Patterns and groups of a page's annotations.
      {"bug1885505.pdf", false, false, true},
      {"quadpoints.pdf", false, false, true},
  };
  const bool gs = fvtest::RunTool({"gs", "--version"}).status == 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string input = fvtest::CaseFile(c.file);
    if (input.empty()) {
      std::cerr << "skipped " << c.file << ": not among the real cases\n";
      continue;
    }
    const std::string output = dir_.Child("printed.pdf");
    ASSERT_EQ(Print(input, output), 0) << err_.str();
    ExpectValid(output);

    // Every word the editor finds on the source is on the printed page
    // (where the printed glyphs' spacing joins or parts words otherwise,
    // in the text without its spaces).
    std::string printed = EngineText(output);
    printed.erase(std::remove_if(printed.begin(), printed.end(), [](unsigned char ch) { return std::isspace(ch); }),
                  printed.end());
    std::istringstream words(EngineText(input));
    for (std::string word; words >> word;) EXPECT_NE(printed.find(word), std::string::npos) << word;

    if (c.noPictures)
      EXPECT_EQ(fvtest::RunTool({"pdfimages", "-list", output}).output.find(" image "), std::string::npos);
    if (c.vector) {
      if (gs) {
        const std::string theirs = dir_.Child("gs.pdf");
        ASSERT_EQ(fvtest::RunTool({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite",
                                   "-sOutputFile=" + theirs, input})
                      .status,
                  0);
        EXPECT_LE(static_cast<double>(fs::file_size(output)), c.bound * fs::file_size(theirs));
      }
      for (const char* tool : {"mutool", "pdftoppm"}) EXPECT_LT(Compare(input, output, tool).off, 0.01) << tool;
    }
    if (c.gsClean && gs) {
      EXPECT_EQ(GhostscriptErrors(output), "");
      // Not blank: Ghostscript draws at least half the ink it draws of the
      // source (it reads the source without an error).
      const Difference drawn = Compare(input, output, "gs");
      const Difference source = Compare(output, input, "gs");
      EXPECT_GT(drawn.ink, source.ink / 2) << source.ink;
    }
  }
}

// A TrueType font whose composite glyphs refer to themselves, drawing
// every letter with one such glyph: the printed text reads as pdftotext
// reads the source, and Ghostscript reads the printed font without a word
// (the glyph is written empty, as no reader can draw it).
TEST_F(PrintDocumentTest, SelfReferringGlyphsKeepTheirText) {
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  const std::string input = fvtest::CaseFile("recursiveCompositGlyf.pdf");
  if (input.empty()) GTEST_SKIP() << "no recursiveCompositGlyf.pdf among the real cases";
  const std::string output = dir_.Child("printed.pdf");
  ASSERT_EQ(Print(input, output), 0) << err_.str();
  ExpectValid(output);
  EXPECT_EQ(fvtest::PdfToText(output).output, fvtest::PdfToText(input).output);
  if (fvtest::RunTool({"gs", "--version"}).status != 0) return;
  // Not -q, which keeps the warnings back too: only its banner and the
  // page it reads.
  const fvtest::ToolResult gs =
      fvtest::RunTool({"gs", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage", output});
  EXPECT_EQ(gs.status, 0);
  std::istringstream lines(gs.output);
  for (std::string line; std::getline(lines, line);) {
    static const char* const kRoutine[] = {"GPL Ghostscript", "Copyright (C)", "This software is supplied",
                                           "see the file COPYING", "Processing pages", "Page "};
    if (line.empty() || std::any_of(std::begin(kRoutine), std::end(kRoutine),
                                    [&](const char* start) { return line.rfind(start, 0) == 0; }))
      continue;
    ADD_FAILURE() << "Ghostscript: " << line;
  }
}

// A datasheet whose clips and paths reach the limits of the numbers its
// program wrote: the printed page holds no number of more digits than a
// reader keeps (values next to 0 are 0, values past the range of page
// space are cut to it), and draws like the source.
TEST_F(PrintDocumentTest, NumbersNearTheirLimitsPrintWithFewDigits) {
  const std::string input = fvtest::CaseFile("bug1721218_reduced.pdf");
  if (input.empty()) GTEST_SKIP() << "no bug1721218_reduced.pdf among the real cases";
  const std::string output = dir_.Child("printed.pdf");
  ASSERT_EQ(Print(input, output), 0) << err_.str();
  ExpectValid(output);
  const auto [number, digits] = LongestContentNumber(output);
  // Six significant digits after at most eleven zeros: what the printer
  // writes of the smallest value it keeps.
  EXPECT_LE(digits, 18u) << number;
  for (const char* tool : {"mutool", "pdftoppm"}) EXPECT_LT(Compare(input, output, tool).off, 0.01) << tool;
}

}  // namespace
}  // namespace platform
