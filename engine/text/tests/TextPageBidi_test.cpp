#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/text/IPDF_TextPage.h"
#include "engine/text/tests/TextFixtures.h"
#include "engine/text/tests/TextPdfBuilder.h"
#include "testing/ScopedTempDir.h"
#include "testing/outside_tools.h"
#include "testing/needs.h"

namespace {

using texttest::Str;

// One shown character: its text (a ligature may have several units) and
// the x of its origin on the line y = 700; 10-point font, 5 points wide.
struct Placed {
  std::u16string text;
  float x;
};

std::vector<PDFTEXT_SourceChar> PlaceChars(const std::vector<Placed>& placed) {
  std::vector<PDFTEXT_SourceChar> out;
  for (const Placed& p : placed) {
    size_t before = out.size();
    texttest::LineDesc line;
    line.text = u"?";
    line.x = p.x;
    line.y = 700;
    texttest::AddLine(&out, line);
    out[before].m_Text = CFX_WideString(p.text);
    out[before].m_Charcode = p.text[0];
  }
  return out;
}

// Characters of a string drawn one after another from x = 0.
std::vector<Placed> LeftToRight(const std::u16string& s, float x = 0) {
  std::vector<Placed> out;
  for (char16_t ch : s) {
    out.push_back({std::u16string(1, ch), x});
    x += 5;
  }
  return out;
}

std::vector<Placed> Join(std::vector<Placed> a, const std::vector<Placed>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Hebrew: alef, bet, gimel, dalet; shin, lamed, vav, final mem ("shalom").
constexpr char16_t kAlef = 0x05D0, kBet = 0x05D1, kGimel = 0x05D2, kDalet = 0x05D3;
const std::u16string kShalom = u"\u05E9\u05DC\u05D5\u05DD";
const std::u16string kShalomVisual = u"\u05DD\u05D5\u05DC\u05E9";

TEST(TextPageBidi, RightToLeftRunsComeOutInReadingOrder) {
  struct Case {
    const char* name;
    std::vector<Placed> chars;
    std::u16string text;
  };
  const Case cases[] = {
      {"word drawn in visual order", LeftToRight(kShalomVisual), kShalom},
      {"word drawn right to left is already in reading order",
       {{kShalom.substr(0, 1), 15}, {kShalom.substr(1, 1), 10}, {kShalom.substr(2, 1), 5},
        {kShalom.substr(3, 1), 0}},
       kShalom},
      // The line's direction follows the script with more letters.
      {"mostly Latin line with a visual Hebrew word", LeftToRight(u"abcde " + kShalomVisual),
       u"abcde " + kShalom},
      {"mostly Hebrew line with a Latin word", LeftToRight(u"ab " + kShalomVisual),
       kShalom + u" ab"},
      {"number in a visual right-to-left line stays left to right",
       LeftToRight(u"123 " + kShalomVisual), kShalom + u" 123"},
      {"two visual words separated by a gap",
       Join(LeftToRight({kDalet, kGimel}), LeftToRight({kBet, kAlef}, 20)),
       std::u16string{kAlef, kBet, u' ', kGimel, kDalet}},
      // Arabic "salam" with a lam-alef ligature glyph: the ligature's units
      // keep their order.
      {"Arabic ligature units stay together",
       {{u"\u0645", 0}, {u"\u0644\u0627", 5}, {u"\u0633", 10}},
       u"\u0633\u0644\u0627\u0645"},
      {"Latin only is untouched", LeftToRight(u"abc"), u"abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPDF_TextPageImpl page(PlaceChars(c.chars));
    ASSERT_TRUE(page.ParseTextPage());
    EXPECT_EQ(Str(page.GetPageText()), c.text);
  }
}

TEST(TextPageBidi, ReorderedCharactersKeepTheirBoxesAndLinesStaySeparate) {
  std::vector<PDFTEXT_SourceChar> chars = PlaceChars(LeftToRight(kShalomVisual));
  texttest::LineDesc second;
  second.text = u"xy";
  second.y = 680;
  texttest::AddLine(&chars, second);
  CPDF_TextPageImpl page(std::move(chars));
  ASSERT_TRUE(page.ParseTextPage());
  EXPECT_EQ(Str(page.GetPageText()), kShalom + u"\r\nxy");
  ASSERT_EQ(page.CountChars(), 8);
  // Shin, first in reading order, was drawn rightmost.
  FPDF_CHAR_INFO shin;
  page.GetCharInfo(0, shin);
  EXPECT_EQ(shin.m_Unicode, kShalom[0]);
  EXPECT_FLOAT_EQ(shin.m_OriginX, 15);
  EXPECT_FLOAT_EQ(shin.m_CharBox.left, 15);
  EXPECT_FLOAT_EQ(shin.m_CharBox.right, 20);
  FPDF_CHAR_INFO mem;
  page.GetCharInfo(3, mem);
  EXPECT_EQ(mem.m_Unicode, kShalom[3]);
  EXPECT_FLOAT_EQ(mem.m_CharBox.left, 0);
  // Text offsets follow the new order: the point over the shin finds it.
  EXPECT_EQ(page.GetIndexAtPos(17, 702, 0, 0), 0);
  EXPECT_EQ(Str(page.GetTextByRect(CFX_FloatRect(-1, 690, 21, 712))), kShalom);
}

// A page whose simple font maps the codes A-D to final mem, vav, lamed and
// shin, drawing "shalom" in visual order, after Latin text, and once more in
// reading order (right to left).
class HebrewPage : public testing::Test {
 protected:
  void SetUp() override {
    const std::string cmap =
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Hebrew def "
        "1 begincodespacerange <00> <FF> endcodespacerange 4 beginbfchar <41> <05DD> <42> <05D5> "
        "<43> <05DC> <44> <05E9> endbfchar endcmap CMapName currentdict /CMap defineresource pop "
        "end end";
    const std::string content =
        "BT /F1 20 Tf 100 700 Td (ABCD) Tj ET\n"
        "BT /F2 20 Tf 100 650 Td (Shalom ) Tj /F1 20 Tf (ABCD) Tj ET\n"
        "BT /F1 20 Tf 300 600 Td (D) Tj -12 0 Td (C) Tj -12 0 Td (B) Tj -12 0 Td (A) Tj ET";
    bytes_ = texttest::BuildPdfFile({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << "
        "/Font << /F1 5 0 R /F2 7 0 R >> >> >>",
        texttest::StreamObject("", content),
        "<< /Type /Font /Subtype /TrueType /BaseFont /DejaVuSans /FirstChar 65 /LastChar 68 "
        "/Widths [600 600 600 600] /ToUnicode 6 0 R >>",
        texttest::StreamObject("", cmap),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
    });
    ASSERT_EQ(parser_.StartParse(reinterpret_cast<const BYTE*>(bytes_.data()), bytes_.size()), 0u);
    doc_ = parser_.GetDocument();
    ASSERT_TRUE(page_.Load(doc_, doc_->GetPage(0)));
    page_.ParseContent();
  }
  void TearDown() override {
    if (doc_) CPDF_Font::ReleaseDocumentFonts(doc_);
  }

  std::string bytes_;
  CPDF_Parser parser_;
  CPDF_Document* doc_ = nullptr;
  CPDF_Page page_;
};

TEST_F(HebrewPage, VisualOrderIsReadBackInReadingOrder) {
  std::unique_ptr<IPDF_TextPage> textPage(IPDF_TextPage::CreateTextPage(&page_));
  ASSERT_TRUE(textPage->ParseTextPage());
  EXPECT_EQ(Str(textPage->GetPageText()),
            kShalom + u"\r\nShalom " + kShalom + u"\r\n" + kShalom);
  // The shin of the first line was drawn last, at 100 + 3 * 12.
  FPDF_CHAR_INFO shin;
  textPage->GetCharInfo(0, shin);
  EXPECT_EQ(shin.m_Unicode, kShalom[0]);
  EXPECT_NEAR(shin.m_OriginX, 136, 0.01);
}

TEST_F(HebrewPage, AgreesWithPdftotext) {
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  fvtest::ScopedTempDir dir;
  std::string path = dir.Child("hebrew.pdf");
  std::ofstream(path, std::ios::binary) << bytes_;
  fvtest::ToolResult result = fvtest::PdfToText(path);
  ASSERT_EQ(result.status, 0) << result.output;
  // Its lines without the direction marks it adds (U+202A-U+202E), layout blanks and page ends.
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i <= result.output.size(); ++i) {
    if (i == result.output.size() || result.output[i] == '\n') {
      size_t first = line.find_first_not_of(' '), last = line.find_last_not_of(' ');
      if (first != std::string::npos) lines.push_back(line.substr(first, last - first + 1));
      line.clear();
    } else if (result.output.compare(i, 2, "\xE2\x80") == 0 && i + 2 < result.output.size() &&
               static_cast<unsigned char>(result.output[i + 2]) >= 0xAA &&
               static_cast<unsigned char>(result.output[i + 2]) <= 0xAE) {
      i += 2;
    } else if (result.output[i] != '\f') {  // page end
      line += result.output[i];
    }
  }
  // The visual-order word and the one drawn in reading order both read "shalom".
  const std::string shalom = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";
  ASSERT_EQ(lines.size(), 3u) << result.output;
  EXPECT_EQ(lines[0], shalom);
  EXPECT_EQ(lines[2], shalom);
}

}  // namespace
