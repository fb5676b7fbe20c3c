// Damaged files keep their pages and text through a save: a saved file never
// has fewer pages, or less text, than other readers (qpdf, pdfinfo,
// pdftotext) find in its source.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/graphics/CFX_Font.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/fx_font_subset.h"
#include "engine/pdf/tests/PdfFixtures.h"
#include "testing/ScopedTempDir.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/pdf_bytes.h"
#include "testing/test_paths.h"

namespace {

const char kContent[] = "BT /F1 24 Tf 72 700 Td (Hello damaged page) Tj ET";

std::string Stream(const std::string& data) {
  return "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// The page's content, with `padding` bytes of comment after its text.
std::string Content(size_t padding) {
  return Stream(std::string(kContent) + (padding ? "\n%" + std::string(padding, '.') : std::string()));
}

// Catalog 1, pages 2, page 3, content 4, font 5, with the node, the page
// and the Kids entry as given.
std::vector<std::string> Bodies(const std::string& node = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                const std::string& pageType = "/Page", size_t padding = 0) {
  return {"<< /Type /Catalog /Pages 2 0 R >>", node,
          "<< /Type " + pageType +
              " /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
          Content(padding), "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
}

// The file of `bodies` with its table cut to the first `listed` objects
// (and /Size saying so), the rest still in the body.
std::string WithShortTable(const std::vector<std::string>& bodies, size_t listed) {
  std::string out = "%PDF-1.7\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < bodies.size(); ++i) {
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + bodies[i] + "\nendobj\n";
  }
  const size_t xref = out.size();
  out += "xref\n0 " + std::to_string(listed + 1) + "\n0000000000 65535 f \n";
  for (size_t i = 0; i < listed; ++i) {
    char line[32];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offsets[i]);
    out += line;
  }
  out += "trailer\n<< /Size " + std::to_string(listed + 1) + " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) +
         "\n%%EOF\n";
  return out;
}

// A file as one producer writes it: objects 67-71 (catalog, pages, the
// page, a Type0 font over Identity-H with a ToUnicode map, the content) and
// 36, 37, 55, 56 (the descendant font, the map, its descriptor and a subset
// of Liberation Sans), each object in a one-entry subsection of its own
// (`0 1`, `36 1`, ... `71 1`), every offset right but the font's (70), whose
// entry gives it as free, and a trailer whose /Size (9) counts the entries,
// not the highest number. 14 characters of text, which other readers find
// once they rebuild the table from the body.
std::string UndersizedTablePdf(size_t padding) {
  const std::string text = "Damaged table!";
  CFX_Font font;
  if (!font.LoadFile("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf")) return std::string();
  std::set<DWORD> glyphs;
  std::string codes, widths, map;
  std::set<std::pair<DWORD, char>> pairs;
  for (char c : text) {
    const DWORD g = font.GetGlyphIndexFromUnicode(static_cast<unsigned char>(c));
    glyphs.insert(g);
    pairs.emplace(g, c);
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(g));
    codes += hex;
  }
  for (const auto& [g, c] : pairs) {
    char line[64];
    std::snprintf(line, sizeof line, "<%04X> <%04X>\n", static_cast<unsigned>(g), static_cast<unsigned>(c));
    map += line;
    widths += std::to_string(g) + " [" + std::to_string(font.GetGlyphWidth(g)) + "] ";
  }
  std::vector<uint8_t> program;
  if (!FX_SubsetTrueType(font.GetFontData(), font.GetFontDataSize(), 0, glyphs, &program)) return std::string();
  const std::string toUnicode =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n<0000> <FFFF>\n"
      "endcodespacerange\n" +
      std::to_string(pairs.size()) + " beginbfchar\n" + map +
      "endbfchar\nendcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  const std::string content =
      "BT /F1 24 Tf 72 700 Td <" + codes + "> Tj ET" + (padding ? "\n%" + std::string(padding, '.') : std::string());
  const std::vector<std::pair<int, std::string>> objects = {
      {67, "<< /Type /Catalog /Pages 68 0 R >>"},
      {68, "<< /Type /Pages /Kids [69 0 R] /Count 1 >>"},
      {69, "<< /Type /Page /Parent 68 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 70 0 R >> >> "
           "/Contents 71 0 R >>"},
      {70, "<< /Type /Font /Subtype /Type0 /BaseFont /AAAAAA+LiberationSans /Encoding /Identity-H "
           "/DescendantFonts [36 0 R] /ToUnicode 37 0 R >>"},
      {71, Stream(content)},
      {36, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /AAAAAA+LiberationSans /CIDSystemInfo << /Registry "
           "(Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor 55 0 R /DW 1000 /W [" +
               widths + "] /CIDToGIDMap /Identity >>"},
      {37, Stream(toUnicode)},
      {55, "<< /Type /FontDescriptor /FontName /AAAAAA+LiberationSans /Flags 32 /FontBBox [-543 -303 1301 979] "
           "/ItalicAngle 0 /Ascent 905 /Descent -212 /CapHeight 729 /StemV 80 /FontFile2 56 0 R >>"},
      {56, "<< /Length1 " + std::to_string(program.size()) + " /Length " + std::to_string(program.size()) +
               " >>\nstream\n" + std::string(program.begin(), program.end()) + "\nendstream"},
  };
  std::string out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::map<int, size_t> offsets;
  for (const auto& [num, body] : objects) {
    offsets[num] = out.size();
    out += std::to_string(num) + " 0 obj\n" + body + "\nendobj\n";
  }
  const size_t xref = out.size();
  out += "xref\n0 1\n0000000000 65535 f \n";
  for (const auto& [num, offset] : offsets) {
    char line[48];
    if (num == 70)
      std::snprintf(line, sizeof line, "%d 1\n0000000000 00001 f \n", num);
    else
      std::snprintf(line, sizeof line, "%d 1\n%010zu 00000 n \n", num, offset);
    out += line;
  }
  out += "trailer\n<< /Size 9 /Root 67 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return out;
}

// Pages other readers count: the most of qpdf's and pdfinfo's.
int PagesOthersFind(const std::string& pdf) {
  int most = 0;
  const fvtest::ToolResult q = fvtest::RunTool({"qpdf", "--show-npages", pdf});
  if (q.status == 0 || q.status == 3) most = std::max(most, std::atoi(q.output.c_str()));
  const fvtest::ToolResult info = fvtest::PdfInfo(pdf);
  const size_t at = info.output.find("\nPages:");
  if (at != std::string::npos) most = std::max(most, std::atoi(info.output.c_str() + at + 7));
  return most;
}

// The words pdftotext finds (its complaints about the file left out).
std::multiset<std::string> Words(const std::string& pdf) {
  std::multiset<std::string> words;
  std::istringstream in(fvtest::RunTool({"pdftotext", "-q", pdf, "-"}).output);
  for (std::string w; in >> w;) words.insert(w);
  return words;
}

struct DamagedFile {
  std::string name;
  std::string pdf;
};

// Files damaged in ways other readers read past, their page's content with
// `padding` bytes of comment.
std::vector<DamagedFile> DamagedFiles(size_t padding) {
  const std::string node = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
  std::vector<std::string> hole = Bodies(node, "/Page", padding);
  hole.push_back("<< /Producer (hand) >>");
  std::string holed = WithShortTable(hole, 4);
  // The table lists objects 0-4 and 6: the font (5) is in none of its sections.
  {
    const size_t trailer = holed.find("trailer");
    char line[40];
    std::snprintf(line, sizeof line, "6 1\n%010zu 00000 n \n", holed.find("6 0 obj"));
    holed.insert(trailer, line);
    holed.replace(holed.find("/Size 5"), 7, "/Size 7");
  }
  const std::string plain = fvtest::MakePdfBytes(Bodies(node, "/Page", padding));
  const std::string tree = fvtest::MakeTreeLastPdfBytes(5, padding ? padding / 2 : 400);
  std::vector<std::string> stray = Bodies(node, "/Page", padding);
  stray[4] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica Bold >>";
  return {
      {"font left out of a short table", WithShortTable(Bodies(node, "/Page", padding), 4)},
      {"font in no section of the table", holed},
      {"every offset of the table wrong", std::string(plain).insert(9, "%junk!\n")},
      {"no table", plain.substr(0, plain.find("xref\n"))},
      {"the page typed as a node", fvtest::MakePdfBytes(Bodies(node, "/Pages", padding))},
      {"kids as one reference", fvtest::MakePdfBytes(Bodies("<< /Type /Pages /Kids 3 0 R /Count 1 >>", "/Page", padding))},
      {"the page given in the kids", fvtest::MakePdfBytes(
           {"<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [<< /Type /Page /MediaBox [0 0 612 792] /Contents 4 0 R "
            "/Resources << /Font << /F1 5 0 R >> >> >>] /Count 1 >>",
            "null", Content(padding), "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"})},
      {"cut short, its page tree lost", tree.substr(0, tree.size() * 45 / 100)},
      {"a table with more objects than its /Size", UndersizedTablePdf(padding)},
      {"a word where a key of the font should be", fvtest::MakePdfBytes(stray)},
  };
}

}  // namespace

TEST(DamagedSave, ASavedFileHasEveryPageAndWordOtherReadersFindInItsSource) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  ASSERT_TRUE(fvtest::NeedTool("pdfinfo"));
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  const std::vector<DamagedFile> cases = DamagedFiles(0);
  fvtest::ScopedTempDir dir;
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string source = dir.Child("source" + std::to_string(n) + ".pdf");
    const std::string saved = dir.Child("saved" + std::to_string(n++) + ".pdf");
    ASSERT_TRUE(pdftest::WriteFile(source, c.pdf));
    // (The file cut short has pages only this engine finds.)
    const int pages = PagesOthersFind(source);

    CPDF_Parser parser;
    ASSERT_EQ(parser.StartParse(source.c_str()), 0u);
    EXPECT_GE(parser.GetDocument()->GetPageCount(), pages);
    CPDF_Creator creator(parser.GetDocument());
    ASSERT_TRUE(creator.Create(saved.c_str())) << creator.GetLastError().c_str();

    EXPECT_EQ(fvtest::QpdfCheck(saved).status, 0) << fvtest::QpdfCheck(saved).output;
    EXPECT_GE(PagesOthersFind(saved), pages);
    const std::multiset<std::string> before = Words(source);
    const std::multiset<std::string> after = Words(saved);
    EXPECT_TRUE(std::includes(after.begin(), after.end(), before.begin(), before.end()))
        << before.size() << " words in the source, " << after.size() << " saved";
  }
}

// A file of 8 MB or more is scanned while the backend opens it and makes
// the checks that need no scan; what the open makes of such a file is what
// it makes of a small one damaged alike: the same repair, objects and pages.
TEST(DamagedSave, ALargeFileOpensAsASmallOneDamagedAlike) {
  const std::vector<DamagedFile> small = DamagedFiles(0);
  const std::vector<DamagedFile> large = DamagedFiles(size_t(9) << 20);
  ASSERT_EQ(small.size(), large.size());
  // What the open made: repaired or not, the objects, and each page's
  // number and content.
  auto opened = [](const std::string& pdf) {
    CPDF_Parser parser;
    std::ostringstream out;
    out << "result " << parser.StartParse(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size());
    CPDF_Document* doc = parser.GetDocument();
    if (!doc) return out.str();
    out << ", repaired " << parser.IsRepaired() << ", objects " << doc->GetLastObjNum() << ", pages";
    for (int i = 0; i < doc->GetPageCount(); ++i) {
      CPDF_Dictionary* page = doc->GetPage(i);
      out << " " << (page ? page->GetObjNum() : 0) << (page && page->GetStream("Contents") ? "+content" : "");
    }
    return out.str();
  };
  for (size_t k = 0; k < small.size(); ++k) {
    SCOPED_TRACE(small[k].name);
    ASSERT_GE(large[k].pdf.size(), size_t(8) << 20);
    EXPECT_EQ(opened(large[k].pdf), opened(small[k].pdf));
  }
}

// A real file whose Type0 font and its descendant hold "/BaseFont
// /AASGAA+Arial,Unicode MS" (a name, then a bare word): the fonts are read
// past the word, so the save has the page's text as pdftotext reads it in
// the source (14 characters; none before), and the document says it was
// repaired.
TEST(DamagedSave, AFontWithAWordWhereAKeyShouldBeKeepsItsTextThroughASave) {
  const std::string source = fvtest::CaseFile("issue11549_reduced.pdf");
  if (source.empty()) GTEST_SKIP() << "no ../shared/cases/issue11549_reduced.pdf";
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  fvtest::ScopedTempDir dir;
  const std::string saved = dir.Child("saved.pdf");
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(source.c_str()), 0u);
  CPDF_Creator creator(parser.GetDocument());
  ASSERT_TRUE(creator.Create(saved.c_str())) << creator.GetLastError().c_str();
  EXPECT_TRUE(parser.IsRepaired());
  EXPECT_FALSE(parser.IsRebuilt());

  EXPECT_EQ(fvtest::QpdfCheck(saved).status, 0) << fvtest::QpdfCheck(saved).output;
  const std::string text = fvtest::RunTool({"pdftotext", "-q", source, "-"}).output;
  ASSERT_NE(text.find("Flags and paving"), std::string::npos) << text;
  EXPECT_EQ(fvtest::RunTool({"pdftotext", "-q", saved, "-"}).output, text);
}
