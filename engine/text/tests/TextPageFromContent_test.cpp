/*
 * Builds small PDF files in memory, runs them through the parser, the page and the text page, and
 * checks the text and the data of single characters. One shared page covers kerned gaps, a form,
 * multi-byte codes, hidden text and text off the page; a second one covers vertical writing.
 * Content must be parsed before the text page is built, and text page and fonts are let go before
 * the document. The same shared page also serves the line export, which filters and wraps the
 * text.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/text/IPDF_TextPage.h"
#include "engine/text/text_lines.h"
#include "engine/text/tests/TextFixtures.h"
#include "engine/text/tests/TextPdfBuilder.h"

namespace {

using texttest::BuildPdfFile;
using texttest::StreamObject;

// Each line sets up one case. The -600 moves 600/1000 of 12 points, 7.2 points to the right, which
// has to read as a space. The string <82A041> mixes a two-byte and a one-byte code. Render mode 3
// draws nothing and ends with the Q, and y = 900 lies above the page height of 792.
const char kContent[] =
    "BT /F1 12 Tf 72 700 Td [(Hello) -600 (World)] TJ ET\n"
    "BT /F1 12 Tf 72 684 Td (second line) Tj ET\n"
    "q 1 0 0 1 100 100 cm /X1 Do Q\n"
    "BT /F2 10 Tf 72 600 Td <82A041> Tj ET\n"
    "q BT 3 Tr /F1 12 Tf 72 500 Td (hidden) Tj ET Q\n"
    "BT /F1 12 Tf 72 900 Td (outside) Tj ET\n"
    "BT /F1 12 Tf 72 400 Td (one two three four five six seven eight) Tj ET";

class ContentPage : public testing::Test {
 protected:
  void SetUp() override {
    bytes_ = BuildPdfFile({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << "
        "/Font << /F1 5 0 R /F2 6 0 R >> /XObject << /X1 8 0 R >> >> >>",
        StreamObject("", kContent),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Type /Font /Subtype /Type0 /BaseFont /Ryumin-Light /Encoding /90ms-RKSJ-H "
        "/DescendantFonts [7 0 R] >>",
        "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /Ryumin-Light /CIDSystemInfo << "
        "/Registry (Adobe) /Ordering (Japan1) /Supplement 2 >> /DW 1000 >>",
        StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 200 50] /Resources << /Font << /F1 5 0 "
               "R >> >>",
               "BT /F1 10 Tf 5 20 Td (in form) Tj ET"),
    });
    ASSERT_EQ(parser_.StartParse(reinterpret_cast<const BYTE*>(bytes_.data()), bytes_.size()), 0u);
    doc_ = parser_.GetDocument();
    ASSERT_TRUE(page_.Load(doc_, doc_->GetPage(0)));
    page_.ParseContent();
    textPage_.reset(IPDF_TextPage::CreateTextPage(&page_));
    ASSERT_TRUE(textPage_->ParseTextPage());
  }
  void TearDown() override {
    // The text page points into page_ and its text objects, so it goes before the fonts are
    // released.
    textPage_.reset();
    if (doc_) CPDF_Font::ReleaseDocumentFonts(doc_);
  }

  // Index of the first place the text occurs, 6 for "World". A missing text fails the test and
  // gives -1, for which GetCharInfo leaves the info at its defaults.
  int Find(const std::u16string& text) {
    CFX_WideString all = textPage_->GetPageText();
    size_t at = std::u16string(all.c_str(), all.GetLength()).find(text);
    EXPECT_NE(at, std::u16string::npos) << "missing text";
    // Page-text offsets equal character indices up to the first dropped hyphen.
    return static_cast<int>(at);
  }

  // Members are destroyed in reverse order: page_ goes before parser_, and the bytes handed to the
  // parser go last.
  std::string bytes_;
  CPDF_Parser parser_;
  CPDF_Document* doc_ = nullptr;
  CPDF_Page page_;
  std::unique_ptr<IPDF_TextPage> textPage_;
};

TEST_F(ContentPage, TextInContentOrderWithFormsAndMultiByteCodes) {
  // The order is that of the content, not of the height on the page: the form text at y = 120
  // comes before the kana at y = 600. Hidden and outside text is included here, unlike in the
  // export below.
  EXPECT_EQ(texttest::Str(textPage_->GetPageText()),
            u"Hello World\r\nsecond line\r\nin form\r\n\u3042A\r\nhidden\r\noutside\r\n"
            u"one two three four five six seven eight");
}

TEST_F(ContentPage, UnparsedPageGivesNoText) {
  CPDF_Page unparsed;
  // Loaded but without ParseContent, so there is nothing to build from.
  ASSERT_TRUE(unparsed.Load(doc_, doc_->GetPage(0)));
  std::unique_ptr<IPDF_TextPage> textPage(IPDF_TextPage::CreateTextPage(&unparsed));
  EXPECT_FALSE(textPage->ParseTextPage());
  EXPECT_FALSE(textPage->IsParsed());
  EXPECT_EQ(textPage->CountChars(), 0);
}

TEST_F(ContentPage, CharactersKnowTheirObjectsAndPlaces) {
  FPDF_CHAR_INFO h;
  textPage_->GetCharInfo(Find(u"Hello"), h);
  EXPECT_EQ(h.m_Unicode, u'H');
  EXPECT_EQ(h.m_Charcode, static_cast<DWORD>('H'));
  EXPECT_FLOAT_EQ(h.m_FontSize, 12);
  EXPECT_NEAR(h.m_OriginX, 72, 0.01);
  EXPECT_NEAR(h.m_OriginY, 700, 0.01);
  EXPECT_NE(h.m_pTextObj, nullptr);
  // Helvetica "H" is 722/1000 em wide.
  EXPECT_NEAR(h.m_CharBox.right - h.m_CharBox.left, 8.664, 0.01);
  EXPECT_LT(h.m_CharBox.bottom, 700);
  EXPECT_GT(h.m_CharBox.top, 708);

  FPDF_CHAR_INFO w;
  textPage_->GetCharInfo(Find(u"World"), w);
  EXPECT_EQ(w.m_pTextObj, h.m_pTextObj) << "one TJ, one text object";

  FPDF_CHAR_INFO f;
  textPage_->GetCharInfo(Find(u"in form"), f);
  // The form is placed at (100, 100) and its text starts at (5, 20) inside it, which gives (105,
  // 120).
  EXPECT_NEAR(f.m_OriginX, 105, 0.01) << "form text is placed by the form's matrix";
  EXPECT_NEAR(f.m_OriginY, 120, 0.01);

  FPDF_CHAR_INFO kana;
  textPage_->GetCharInfo(Find(u"\u3042"), kana);
  // The code as it stands in the string, both bytes together, not the Unicode value.
  EXPECT_EQ(kana.m_Charcode, 0x82A0u);
  FPDF_CHAR_INFO a;
  textPage_->GetCharInfo(Find(u"\u3042") + 1, a);
  // 72 plus one em of the 10-point font, from the default width of 1000.
  EXPECT_NEAR(a.m_OriginX, 82, 0.01) << "a full-width code advances 1 em";

  EXPECT_EQ(textPage_->GetIndexAtPos(75, 703, 0, 0), Find(u"Hello"));
}

TEST_F(ContentPage, LinesForExport_SkipHiddenAndOutsideTextAndWrap) {
  std::vector<CFX_WideString> lines;
  // At a width of 20 the last line breaks between words: "one two three four" has 18 characters
  // and " five" would make it 23, while "five six seven eight" fits with exactly 20.
  ASSERT_TRUE(PDF_GetPageText_Unicode(lines, doc_, doc_->GetPage(0), 20, 0));
  std::vector<std::u16string> got;
  for (const auto& l : lines) got.push_back(texttest::Str(l));
  EXPECT_EQ(got, (std::vector<std::u16string>{u"Hello World", u"second line", u"in form", u"\u3042A",
                                              u"one two three four", u"five six seven eight"}));
  lines.clear();
  // With the automatic width the 39-character line stays whole in spite of the 10. The other flag
  // brings back the hidden line, but the one outside the page stays out.
  ASSERT_TRUE(PDF_GetPageText_Unicode(lines, doc_, doc_->GetPage(0), 10,
                                      PDF2TXT_AUTO_WIDTH | PDF2TXT_INCLUDE_INVISIBLE));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(texttest::Str(lines[4]), u"hidden");
  EXPECT_EQ(texttest::Str(lines[5]), u"one two three four five six seven eight");
  EXPECT_FALSE(PDF_GetPageText_Unicode(lines, doc_, nullptr, 10, 0));
}

}  // namespace

namespace {

// The vertical encoding makes the characters of one string run down the page. The second string
// starts 20 points further left, and this new column has to read as a new line.
TEST(TextPageVertical, ColumnsRunDownwards) {
  std::string bytes = BuildPdfFile({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << "
      "/Font << /F1 5 0 R >> >> >>",
      StreamObject("", "BT /F1 12 Tf 100 700 Td <30423044> Tj ET BT /F1 12 Tf 80 700 Td <3046> Tj ET"),
      "<< /Type /Font /Subtype /Type0 /BaseFont /Ryumin-Light /Encoding /UniJIS-UCS2-V "
      "/DescendantFonts [6 0 R] >>",
      "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /Ryumin-Light /CIDSystemInfo << "
      "/Registry (Adobe) /Ordering (Japan1) /Supplement 2 >> /FontDescriptor 7 0 R >>",
      "<< /Type /FontDescriptor /FontName /Ryumin-Light /Flags 4 /FontBBox [0 -200 1000 900] "
      "/ItalicAngle 0 /Ascent 880 /Descent -120 /CapHeight 700 /StemV 80 >>",
  });
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()), 0u);
  CPDF_Document* doc = parser.GetDocument();
  {
    CPDF_Page page;
    ASSERT_TRUE(page.Load(doc, doc->GetPage(0)));
    page.ParseContent();
    std::unique_ptr<IPDF_TextPage> textPage(IPDF_TextPage::CreateTextPage(&page));
    textPage->ParseTextPage();
    EXPECT_EQ(texttest::Str(textPage->GetPageText()), u"\u3042\u3044\r\n\u3046");
    FPDF_CHAR_INFO second;
    textPage->GetCharInfo(1, second);
    EXPECT_NEAR(second.m_OriginX, 100, 0.01);
    EXPECT_NEAR(second.m_OriginY, 688, 0.01) << "one em down";
    FPDF_CHAR_INFO first;
    textPage->GetCharInfo(0, first);
    // The box hangs down from the origin at y = 700 and ends before 685, where the second
    // character's place has begun.
    EXPECT_TRUE(first.m_CharBox.Contains(100, 695));
    EXPECT_FALSE(first.m_CharBox.Contains(100, 685));
    EXPECT_EQ(textPage->GetIndexAtPos(100, 684, 0, 0), 1);
  }
  // The inner block has already destroyed the text page and the page, which use these fonts.
  CPDF_Font::ReleaseDocumentFonts(doc);
}

}  // namespace
