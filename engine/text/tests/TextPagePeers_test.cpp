// Pages whose text other PDF readers agree on and that once came out wrong
// here: each fixture is written to a file, read by the text page and by
// pdftotext, and the two must give the same lines.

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

}  // namespace
