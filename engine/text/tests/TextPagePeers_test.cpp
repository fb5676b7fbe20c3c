// Pages whose text other PDF readers agree on and that once came out wrong
// here. Each fixture is written to a file and read by the text page; where
// the installed pdftotext reads it right too, both must give the same lines.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_Font.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/text/IPDF_TextPage.h"
#include "engine/text/tests/TextPdfBuilder.h"
#include "testing/ScopedTempDir.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"

namespace {

using texttest::BuildPdfFile;
using texttest::StreamObject;

const char kDejaVuSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string Utf8(const std::u16string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Non-empty lines with runs of blanks made one and ends trimmed.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) {
    std::string tidy;
    for (char c : line) {
      if (c == '\r' || c == '\f' || c == '\t') c = ' ';
      if (c == ' ' && (tidy.empty() || tidy.back() == ' ')) continue;
      tidy += c;
    }
    while (!tidy.empty() && tidy.back() == ' ') tidy.pop_back();
    if (!tidy.empty()) lines.push_back(tidy);
  }
  return lines;
}

// One-page document whose page has the given content, fonts F1.. as given.
std::string OnePage(const std::string& content, const std::vector<std::string>& fontBodies,
                    const std::vector<std::string>& moreBodies = {}) {
  std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R >>",
                                     "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", "", ""};
  std::string fonts;
  for (size_t i = 0; i < fontBodies.size(); ++i) {
    fonts += "/F" + std::to_string(i + 1) + " " + std::to_string(5 + i) + " 0 R ";
    bodies.push_back(fontBodies[i]);
  }
  bodies[2] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << " +
              fonts + ">> >> >>";
  bodies[3] = StreamObject("", content);
  bodies.insert(bodies.end(), moreBodies.begin(), moreBodies.end());
  return BuildPdfFile(bodies);
}

const char kHelvetica[] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";

class PeerText : public testing::Test {
 protected:
  // Writes the file and reads the page's text; the lines of the text page.
  std::vector<std::string> OurLines(const std::string& name, const std::string& bytes) {
    path_ = dir_.Child(name);
    std::ofstream(path_, std::ios::binary) << bytes;
    CPDF_Parser parser;
    EXPECT_EQ(parser.StartParse(path_.c_str()), 0u);
    CPDF_Document* doc = parser.GetDocument();
    if (!doc) return {};
    std::u16string text;
    {
      CPDF_Page page;
      EXPECT_TRUE(page.Load(doc, doc->GetPage(0)));
      page.ParseContent();
      std::unique_ptr<IPDF_TextPage> textPage(IPDF_TextPage::CreateTextPage(&page));
      EXPECT_TRUE(textPage->ParseTextPage());
      CFX_WideString all = textPage->GetPageText();
      text.assign(all.c_str(), all.GetLength());
    }
    CPDF_Font::ReleaseDocumentFonts(doc);
    return Lines(Utf8(text));
  }
  // The lines pdftotext reads from the file written last.
  std::vector<std::string> PeerLines() {
    fvtest::ToolResult r = fvtest::RunTool({"pdftotext", "-q", "-enc", "UTF-8", path_, "-"});
    EXPECT_EQ(r.status, 0) << r.output;
    return Lines(r.output);
  }

  fvtest::ScopedTempDir dir_;
  std::string path_;
};

// Strings of a TJ array stay when the array holds an operator or a stray
// token; what is not a string or a number is skipped.
TEST_F(PeerText, OperatorInsideTJArray_KeepsEveryString) {
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  const std::string content =
      "BT /F1 12 Tf 72 700 Td [(Gran) -20 (des) Tf (Clients)] TJ ET\n"
      "BT /F1 12 Tf 72 670 Td [(Stray) -250 bogus (token) -250 (skipped)] TJ ET\n"
      "BT /F1 12 Tf 72 640 Td [(After) -250 (the) -250 (array)] TJ ET\n";
  std::vector<std::string> ours = OurLines("tj.pdf", OnePage(content, {kHelvetica}));
  EXPECT_EQ(ours, (std::vector<std::string>{"GrandesClients", "Stray token skipped", "After the array"}));
  EXPECT_EQ(ours, PeerLines());
}

// Exponents, footnote marks and subscripts: a run raised or lowered by Ts
// or drawn as a text object of its own a little off the baseline stays on
// its line, in reading order; the line below stays a line of its own.
TEST_F(PeerText, RaisedAndLoweredRuns_StayOnTheirLine) {
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  const std::string content =
      // "Distance 10" is 63.36 wide at 12 points; "-7" 7.11 at 8 points.
      "BT /F1 12 Tf 72 700 Td (Distance 10) Tj ET\n"
      "BT /F1 8 Tf 135.36 705 Td (-7) Tj ET\n"
      "BT /F1 12 Tf 142.47 700 Td ( m away) Tj ET\n"
      "BT /F1 12 Tf 72 686 Td (next line) Tj ET\n"
      "BT /F1 12 Tf 72 640 Td (E = mc) Tj 5 Ts /F1 8 Tf (2) Tj 0 Ts /F1 12 Tf ( exactly) Tj ET\n"
      "BT /F1 12 Tf 72 600 Td (Water is H) Tj -3 Ts /F1 8 Tf (2) Tj 0 Ts /F1 12 Tf (O) Tj ET\n"
      "BT /F1 12 Tf 72 560 Td (See note) Tj ET BT /F1 7 Tf 118.7 566 Td (12) Tj ET\n";
  std::vector<std::string> ours = OurLines("raised.pdf", OnePage(content, {kHelvetica}));
  EXPECT_EQ(ours, (std::vector<std::string>{"Distance 10-7 m away", "next line", "E = mc2 exactly",
                                            "Water is H2O", "See note12"}));
  EXPECT_EQ(ours, PeerLines());
}

// Text drawn by annotation appearances (fields, free text, signatures) is
// not the page's text, although pdftotext prints it.
TEST_F(PeerText, AnnotationAppearances_StayOutOfThePageText) {
  std::string bytes = BuildPdfFile({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 R "
      ">> >> /Annots [6 0 R] >>",
      StreamObject("", "BT /F1 12 Tf 72 700 Td (Page text) Tj ET"),
      kHelvetica,
      "<< /Type /Annot /Subtype /FreeText /Rect [72 600 300 630] /DA (/F1 12 Tf) /Contents (Note) "
      "/AP << /N 7 0 R >> >>",
      StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 228 30] /Resources << /Font << /F1 5 0 R >> >>",
                   "BT /F1 12 Tf 4 10 Td (Annotation text) Tj ET"),
  });
  EXPECT_EQ(OurLines("annot.pdf", bytes), (std::vector<std::string>{"Page text"}));
}

// Urdu in a CID-keyed TrueType font (glyph ids as CIDs, shaped forms drawn
// in visual order) without a usable ToUnicode map.
class UrduPage : public PeerText {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fvtest::NeedPackage("fonts-dejavu-core"));
    std::ifstream in(kDejaVuSans, std::ios::binary);
    program_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ASSERT_TRUE(face_.LoadFile(kDejaVuSans));
  }

  // Glyphs of shaped letters, in reading order.
  std::vector<DWORD> Glyphs(const std::u16string& shaped) const {
    std::vector<DWORD> glyphs;
    for (char16_t c : shaped) glyphs.push_back(face_.GetGlyphIndexFromUnicode(c));
    return glyphs;
  }
  // The glyph of a name; 0 when the program has none of that name.
  DWORD GlyphNamed(const char* name) const {
    for (int g = 0; g < face_.GetGlyphCount(); ++g)
      if (face_.GetGlyphName(g) == name) return static_cast<DWORD>(g);
    return 0;
  }
  // Glyphs drawn left to right (the reverse of reading order) as an
  // Identity-H string; their widths go to the CID fonts.
  std::string Shown(const std::vector<DWORD>& readingOrder) {
    std::string hex;
    for (auto it = readingOrder.rbegin(); it != readingOrder.rend(); ++it) {
      EXPECT_NE(*it, 0u);
      char buf[8];
      snprintf(buf, sizeof buf, "%04X", *it);
      hex += buf;
      widths_ += std::to_string(*it) + " [" + std::to_string(face_.GetGlyphWidth(*it)) + "] ";
    }
    return "<" + hex + ">";
  }

  std::string Type0(int descendant, const std::string& extra = "") const {
    return "<< /Type /Font /Subtype /Type0 /BaseFont /DejaVuSans /Encoding /Identity-H /DescendantFonts [" +
           std::to_string(descendant) + " 0 R] " + extra + ">>";
  }
  std::string CIDFont(int descriptor) const {
    return "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /DejaVuSans /CIDSystemInfo << /Registry (Adobe) "
           "/Ordering (Identity) /Supplement 0 >> /FontDescriptor " +
           std::to_string(descriptor) + " 0 R /CIDToGIDMap /Identity /DW 1000 /W [" + widths_ + "] >>";
  }
  static std::string Descriptor(int file) {
    return "<< /Type /FontDescriptor /FontName /DejaVuSans /Flags 32 /FontBBox [-1021 -463 1793 1232] "
           "/ItalicAngle 0 /Ascent 928 /Descent -236 /CapHeight 729 /StemV 80 /FontFile2 " +
           std::to_string(file) + " 0 R >>";
  }
  static std::string FontFile(const std::string& program) {
    return StreamObject("/Length1 " + std::to_string(program.size()), program);
  }

  std::string program_;
  CFX_Font face_;
  std::string widths_;
};

// Isolated, initial, medial and final forms of "اردو پاکستان" (Urdu
// Pakistan), in reading order.
const std::u16string kUrduPakistan =
    u"\uFE8D\uFEAD\uFEA9\uFEED \uFB58\uFE8E\uFB90\uFEB4\uFE98\uFE8E\uFEE5";

// Codes without text in the ToUnicode map, or with no map at all, take the
// Unicode of their glyph from the program's charmap, or from the glyph's
// name when the charmap does not reach it (the initial form of noon ghunna
// has no code point); never U+FFFD. The peers installed here (pdftotext
// 22.12, mutool 1.21) still give glyph ids as characters or U+FFFD for such
// fonts, so the expected text is written out.
// The partial map gives the alef forms their base letter and reh U+FFFD,
// which counts as no answer.
TEST_F(UrduPage, MissingOrPartialToUnicode_FallsBackToCmapThenGlyphNames) {
  std::vector<DWORD> glyphs = Glyphs(kUrduPakistan + u" ");
  glyphs.push_back(GlyphNamed("uni06BA.init"));
  glyphs.push_back(face_.GetGlyphIndexFromUnicode(0xFE8E));
  const std::string line = Shown(glyphs);
  char partialMap[600];
  snprintf(partialMap, sizeof partialMap,
           "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Partial def "
           "1 begincodespacerange <0000> <FFFF> endcodespacerange 3 beginbfchar <%04X> <0627> "
           "<%04X> <0627> <%04X> <FFFD> endbfchar endcmap CMapName currentdict /CMap defineresource pop "
           "end end",
           face_.GetGlyphIndexFromUnicode(0xFE8D), face_.GetGlyphIndexFromUnicode(0xFE8E),
           face_.GetGlyphIndexFromUnicode(0xFEAD));
  const std::string content =
      "BT /F1 14 Tf 72 700 Td " + line + " Tj ET\n" + "BT /F2 14 Tf 72 660 Td " + line + " Tj ET\n";
  std::vector<std::string> ours =
      OurLines("urdu.pdf", OnePage(content, {Type0(7), Type0(7, "/ToUnicode 9 0 R ")},
                                   {CIDFont(8), Descriptor(10), StreamObject("", partialMap), FontFile(program_)}));
  const std::u16string noMap = kUrduPakistan + u" \u06BA\uFE8E";
  std::u16string partial = noMap;
  for (char16_t& c : partial)
    if (c == 0xFE8D || c == 0xFE8E) c = 0x0627;
  EXPECT_EQ(ours, (std::vector<std::string>{Utf8(noMap), Utf8(partial)}));
}

}  // namespace
