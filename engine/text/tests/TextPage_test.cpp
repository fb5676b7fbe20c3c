/*
 * Checks how placed characters become page text, and how that text is then looked up by index,
 * point and rectangle. Most tests lay out short runs at known coordinates through MakePage, so
 * spaces, line breaks and boxes can be worked out by hand; two build the source characters
 * themselves and call ParseTextPage. Indices refer to the parsed character list, which includes
 * inserted spaces and line breaks and also a hyphen that the text leaves out.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/text/CPDF_TextPageImpl.h"
#include "engine/text/tests/TextFixtures.h"

using texttest::LineDesc;
using texttest::MakePage;
using texttest::Str;

namespace {

TEST(TextPage, GapsBecomeSpacesAndBaselineMovesBecomeLineBreaks) {
  // "Hello" and "world" on one baseline 10 points apart, then a second line.
  auto page = MakePage({{u"Hello", 10, 700, 1}, {u"world", 45, 700, 2}, {u"Next", 10, 686, 3}});
  EXPECT_EQ(Str(page->GetPageText()), u"Hello world\r\nNext");
  // Hello takes 0 to 4, the inserted space 5, world 6 to 10, the CR and LF 11 and 12, and Next 13
  // to 16.
  ASSERT_EQ(page->CountChars(), 17);
  // Inserted characters have no text object and are flagged.
  for (int i : {5, 11, 12}) {
    FPDF_CHAR_INFO info;
    page->GetCharInfo(i, info);
    EXPECT_EQ(info.m_Flag, FPDFTEXT_CHAR_GENERATED) << i;
    EXPECT_EQ(info.m_pTextObj, nullptr) << i;
  }
  FPDF_CHAR_INFO w;
  page->GetCharInfo(6, w);
  EXPECT_EQ(w.m_Unicode, u'w');
  EXPECT_EQ(w.m_pTextObj, texttest::FakeObject(2));
  EXPECT_FLOAT_EQ(w.m_OriginX, 45);
  EXPECT_FLOAT_EQ(w.m_FontSize, 10);
  EXPECT_EQ(w.m_Flag, FPDFTEXT_CHAR_NORMAL);
}

TEST(TextPage, SpacingDecisions) {
  struct Case {
    const char* name;
    std::vector<LineDesc> lines;
    std::u16string text;
  } cases[] = {
      {"touching glyphs of two objects", {{u"ab", 0, 0, 1}, {u"cd", 10, 0, 2}}, u"abcd"},
      {"small kerning gap", {{u"ab", 0, 0, 1}, {u"cd", 11, 0, 2}}, u"abcd"},
      {"shown space gets no second space", {{u"ab ", 0, 0, 1}, {u"cd", 25, 0, 2}}, u"ab cd"},
      {"superscript stays on the line", {{u"x", 0, 0, 1}, {u"2", 5, 3, 2, 3, 6}}, u"x2"},
      // Size 10 covers -2..8, size 6 raised by r covers r-1.2..r+4.8: they
      // overlap by half the smaller height (3) up to r = 6.2.
      {"exponent overlapping by half joins", {{u"10", 0, 0, 1}, {u"-7", 10, 6, 2, 3, 6}}, u"10-7"},
      {"raised further starts a line", {{u"10", 0, 0, 1}, {u"-7", 10, 6.6f, 2, 3, 6}}, u"10\r\n-7"},
      {"subscript and the run after it join", {{u"H", 0, 0, 1}, {u"2", 5, -3, 2, 3, 6}, {u"O", 8, 0, 3}},
       u"H2O"},
      {"the line after a raised run", {{u"x", 0, 0, 1}, {u"2", 5, 5.5f, 2, 3, 6}, {u"y", 0, -11, 3}},
       u"x2\r\ny"},
      {"jump back far on the baseline", {{u"abcdef", 100, 0, 1}, {u"gh", 0, 0, 2}}, u"abcdef\r\ngh"},
      {"line above", {{u"ab", 0, 0, 1}, {u"cd", 0, 20, 2}}, u"ab\r\ncd"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Str(MakePage(c.lines)->GetPageText()), c.text) << c.name;
  }
}

// The second copy lies just 0.2 to the right of the first, as when bold is imitated by drawing
// twice. Its glyphs are dropped from the character list too, hence 4 characters and not 8.
TEST(TextPage, OverprintedGlyphsCountOnce) {
  auto page = MakePage({{u"Bold", 0, 0, 1}, {u"Bold", 0.2f, 0, 2}});
  EXPECT_EQ(Str(page->GetPageText()), u"Bold");
  EXPECT_EQ(page->CountChars(), 4);
}

TEST(TextPage, HyphenAtLineEnd_DroppedFromTextButKept) {
  auto page = MakePage({{u"exam-", 0, 100, 1}, {u"ple and", 0, 86, 2}});
  EXPECT_EQ(Str(page->GetPageText()), u"example and");
  // The list holds 12 characters but the text 11: the hyphen keeps index 4, and no line break is
  // inserted after it. From there on offsets trail indices by one, so "p" has index 5 and offset
  // 4, and the range of three from index 3 yields two letters.
  ASSERT_EQ(page->CountChars(), 12);
  FPDF_CHAR_INFO hyphen;
  page->GetCharInfo(4, hyphen);
  EXPECT_EQ(hyphen.m_Flag, FPDFTEXT_CHAR_HYPHEN);
  EXPECT_EQ(hyphen.m_Unicode, u'-');
  EXPECT_EQ(hyphen.m_pTextObj, texttest::FakeObject(1));
  EXPECT_TRUE(page->GetPageText(4, 1).IsEmpty());
  EXPECT_EQ(Str(page->GetPageText(3, 3)), u"mp");
  EXPECT_EQ(page->TextOffsetOf(5), 4);

  // Kept: a dash before a non-letter, a dash after a blank, a dash mid-line.
  EXPECT_EQ(Str(MakePage({{u"pages 10-", 0, 100}, {u"(20)", 0, 86}})->GetPageText()),
            u"pages 10-\r\n(20)");
  EXPECT_EQ(Str(MakePage({{u"a -", 0, 100}, {u"b", 0, 86}})->GetPageText()), u"a -\r\nb");
  EXPECT_EQ(Str(MakePage({{u"well-known", 0, 100}})->GetPageText()), u"well-known");
}

TEST(TextPage, MultiUnitTextSplitsIntoCharacters) {
  std::vector<PDFTEXT_SourceChar> chars;
  texttest::AddLine(&chars, {u"x", 0, 0});
  // One source character stands for two letters, as a ligature does. Its box of width 10 is
  // divided evenly, so "f" ends and "i" begins at 5.
  chars[0].m_Text = CFX_WideString(u"fi");
  chars[0].m_CharBox = CFX_FloatRect(0, -2, 10, 8);
  chars[0].m_Width = 10;
  texttest::AddLine(&chars, {u"y", 10, 0});
  chars[1].m_Text = CFX_WideString(u"\U0001D400");
  PDFTEXT_SourceChar unknown = chars[1];
  // A character with empty text still takes a place in the list, as U+FFFD with its own flag. Its
  // origin moves to 15, the end of the previous glyph, so that it does not lie on top of it.
  unknown.m_Text = CFX_WideString();
  unknown.m_Origin = CFX_PointF(15, 0);
  chars.push_back(unknown);
  CPDF_TextPageImpl page(chars);
  page.ParseTextPage();
  EXPECT_EQ(Str(page.GetPageText()), u"fi\U0001D400\uFFFD");
  ASSERT_EQ(page.CountChars(), 5);
  FPDF_CHAR_INFO f, i, hi, lo, none;
  page.GetCharInfo(0, f);
  page.GetCharInfo(1, i);
  page.GetCharInfo(2, hi);
  page.GetCharInfo(3, lo);
  page.GetCharInfo(4, none);
  EXPECT_FLOAT_EQ(f.m_CharBox.right, 5);
  EXPECT_FLOAT_EQ(i.m_CharBox.left, 5);
  EXPECT_EQ(i.m_Flag, FPDFTEXT_CHAR_CONTINUED);
  EXPECT_EQ(hi.m_CharBox.left, lo.m_CharBox.left) << "a surrogate pair shares its box";
  EXPECT_EQ(none.m_Flag, FPDFTEXT_CHAR_UNUNICODE);
}

TEST(TextPage, PageTextRanges) {
  auto page = MakePage({{u"abc", 0, 0}, {u"de", 0, -20}});  // "abc\r\nde"
  struct Case {
    int start, count;
    std::u16string text;
  } cases[] = {
      {0, -1, u"abc\r\nde"}, {1, 2, u"bc"}, {3, 2, u"\r\n"}, {5, 100, u"de"},
      {6, 1, u"e"},          {7, 1, u""},   {-1, 2, u""},    {2, 0, u""},
  };
  // A count of -1 reads to the end and one that is too large is cut there. A start at the end (7)
  // or below zero gives empty text.
  for (const Case& c : cases)
    EXPECT_EQ(Str(page->GetPageText(c.start, c.count)), c.text) << c.start << "," << c.count;
}

TEST(TextPage, IndexAtPosition) {
  auto page = MakePage({{u"ab", 0, 0, 1}, {u"cd", 20, 0, 2}});  // "ab cd"
  EXPECT_EQ(page->GetIndexAtPos(2, 3, 0, 0), 0);
  EXPECT_EQ(page->GetIndexAtPos(7, 3, 0, 0), 1);
  EXPECT_EQ(page->GetIndexAtPos(22, 3, 0, 0), 3);
  // Between the words: nothing, unless the tolerance reaches a character.
  EXPECT_EQ(page->GetIndexAtPos(15, 3, 0, 0), FPDFTEXT_NO_CHAR);
  // From x = 18, "c" begins 2 away and "b" ended 8 away, so the tolerance of 6 reaches only "c".
  EXPECT_EQ(page->GetIndexAtPos(18, 3, 6, 0), 3);
  EXPECT_EQ(page->GetIndexAtPos(CFX_PointF(7, 20), 0, 0), FPDFTEXT_NO_CHAR);
  // The point is 12 above the boxes, whose top is 8. With no tolerance in x, only "b", spanning 5
  // to 10, can match.
  EXPECT_EQ(page->GetIndexAtPos(CFX_PointF(7, 20), 0, 30), 1);
}

TEST(TextPage, RectanglesOfRanges) {
  auto page = MakePage({{u"ab", 0, 100, 1}, {u"cd", 10, 100, 2}, {u"ef", 0, 80, 2}});
  // "abcd\r\nef"
  CFX_RectArray rects;
  // Object 2 draws both "cd" and "ef", so a change of line must split rectangles even where the
  // object stays the same.
  page->GetRectArray(0, -1, rects);
  ASSERT_EQ(rects.GetSize(), 3) << "one per text object and line";
  EXPECT_FLOAT_EQ(rects[0].left, 0);
  EXPECT_FLOAT_EQ(rects[0].right, 10);
  EXPECT_FLOAT_EQ(rects[0].bottom, 98);
  EXPECT_FLOAT_EQ(rects[0].top, 108);
  EXPECT_FLOAT_EQ(rects[2].bottom, 78);
  CFX_RectArray one;
  page->GetRectArray(1, 1, one);
  ASSERT_EQ(one.GetSize(), 1);
  EXPECT_FLOAT_EQ(one[0].left, 5);
  CFX_RectArray none;
  page->GetRectArray(50, 1, none);
  EXPECT_EQ(none.GetSize(), 0);
}

TEST(TextPage, TextAndRectanglesInsideARectangle) {
  // The space in each line covers 15 to 20, so the left edge at 18 falls inside it and the second
  // words start at 20.
  auto page = MakePage({{u"one two", 0, 100, 1}, {u"six four", 0, 80, 2}});
  // The second word of each line.
  CFX_FloatRect rect(18, 70, 80, 110);
  EXPECT_EQ(Str(page->GetTextByRect(rect)), u"two\r\nfour");
  EXPECT_EQ(Str(page->GetTextByRect(CFX_FloatRect(0, 95, 100, 110))), u"one two");
  EXPECT_TRUE(page->GetTextByRect(CFX_FloatRect(500, 500, 600, 600)).IsEmpty());
  CFX_RectArray rects;
  page->GetRectsArrayByRect(rect, rects);
  EXPECT_EQ(rects.GetSize(), 2);

  // The arguments run left, top, right, bottom, unlike CFX_FloatRect, which takes bottom before
  // top. GetBoundedSegment takes no rectangle and reads the segments of the latest count, so the
  // count must come first.
  EXPECT_EQ(page->CountBoundedSegments(18, 110, 80, 70), 2);
  int start = -1, count = -1;
  page->GetBoundedSegment(1, start, count);
  EXPECT_EQ(Str(page->GetPageText(start, count)), u"four");
  page->GetBoundedSegment(5, start, count);  // out of range: untouched
  EXPECT_EQ(Str(page->GetPageText(start, count)), u"four");
  // Whole boxes inside only: a rectangle cutting through "t" of "two".
  EXPECT_EQ(page->CountBoundedSegments(22, 110, 80, 95, TRUE), 1);
  // These are the segments of the second count. Its bottom edge of 95 shuts out the line at 80,
  // and its left edge of 22 cuts "t", which spans 20 to 25.
  page->GetBoundedSegment(0, start, count);
  EXPECT_EQ(Str(page->GetPageText(start, count)), u"wo");
}

// The letters advance in y and the two lines lie 15 apart in x, so word gaps must be measured
// along the writing direction and line changes across it.
TEST(TextPage, RotatedAndVerticalLinesKeepTheirWords) {
  std::vector<PDFTEXT_SourceChar> chars;
  texttest::AddLine(&chars, {u"up text", 100, 100}, 0, 1);  // turned a quarter to the left
  texttest::AddLine(&chars, {u"next", 85, 100}, 0, 1);
  CPDF_TextPageImpl page(chars);
  page.ParseTextPage();
  EXPECT_EQ(Str(page.GetPageText()), u"up text\r\nnext");
}

TEST(TextPage, VersionChangesWithEveryParse) {
  auto a = MakePage({{u"a", 0, 0}});
  auto b = MakePage({{u"b", 0, 0}});
  EXPECT_NE(a->GetVersion(), 0u);
  EXPECT_NE(a->GetVersion(), b->GetVersion());
  // Parsing the same page again must also give a new version, so a value kept from before no
  // longer matches.
  DWORD before = a->GetVersion();
  a->ParseTextPage();
  EXPECT_NE(a->GetVersion(), before);
  // A page without characters is valid: parsing succeeds, and lookups answer with empty text or no
  // character.
  CPDF_TextPageImpl empty(std::vector<PDFTEXT_SourceChar>{});
  EXPECT_FALSE(empty.IsParsed());
  EXPECT_TRUE(empty.ParseTextPage());
  EXPECT_EQ(empty.CountChars(), 0);
  EXPECT_TRUE(empty.GetPageText().IsEmpty());
  EXPECT_EQ(empty.GetIndexAtPos(0, 0, 10, 10), FPDFTEXT_NO_CHAR);
}

}  // namespace
