#include <gtest/gtest.h>

#include "engine/graphics/CFX_Font.h"
#include "text/engine/tests/text_test_support.h"

namespace {

using fvtest::TestText;
using fvtest::TextTestHost;

class VariableTextTest : public ::testing::Test {
 protected:
  TextTestHost host_;
};

TEST_F(VariableTextTest, NewAndInitialised) {
  TestText text(host_);
  EXPECT_EQ(text.vt->GetBeginWordPlace(), CFVT_WordPlace());
  EXPECT_EQ(text.vt->GetTotalWords(), -1);
  EXPECT_EQ(text.vt->RearrangeAll().Width(), 0);  // not valid: nothing to lay out
  text.vt->Initialize();
  EXPECT_EQ(text.vt->GetBeginWordPlace(), CFVT_WordPlace(0, 0, -1));
  EXPECT_EQ(text.vt->GetEndWordPlace(), CFVT_WordPlace(0, 0, -1));
  EXPECT_EQ(text.vt->GetTotalWords(), 0);
  const CFVT_LineInfo& line = text.vt->GetSection(0)->m_LineArray.GetAt(0)->m_LineInfo;
  EXPECT_FLOAT_EQ(line.fLineAscent, fvtest::LiberationSans()->GetAscent() * 10 * 0.001f);
  EXPECT_FLOAT_EQ(line.fLineDescent, fvtest::LiberationSans()->GetDescent() * 10 * 0.001f);
  // The text measures with Liberation Sans's Arial metrics.
  EXPECT_EQ(text.provider->GetCharWidth(0, 'a', 0), 556);
  EXPECT_EQ(text.provider->GetCharWidth(0, ' ', 0), 278);
}

TEST_F(VariableTextTest, SetTextAndInsertText_LineBreaksAndLimits) {
  struct Case {
    const char16_t* text;
    bool multiLine;
    int32_t limit;
    bool insert;  // InsertText into an empty text instead of SetText
    const char* lines;
    int32_t total;
  } cases[] = {
      {u"a\r\nb", true, 0, false, "a||b", 3},
      {u"a\r\nb", false, 0, false, "ab", 2},
      {u"a\r\nb", false, 3, false, "a", 1},  // CR and LF count as two steps
      {u"a\r\nb", true, 3, false, "a||b", 3},  // the pair is one step
      {u"a\n\rb\rc", true, 0, false, "a||b||c", 5},
      {u"a\tb", false, 0, false, "a b", 3},
      {u"a\nb", false, 0, true, "a", 1},  // insertion stops at the refused break
      {u"a\r\nb", true, 0, true, "a||b", 3},
      {u"abcdefg", false, 5, true, "abcde", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CFX_WideString(c.text).UTF8Encode().c_str());
    TestText text(host_);
    text.vt->SetMultiLine(c.multiLine);
    text.vt->SetLimitChar(c.limit);
    if (c.insert) {
      text.vt->Initialize();
      text.vt->InsertText(text.vt->GetBeginWordPlace(), c.text);
      text.vt->RearrangeAll();
    } else {
      text.Set(c.text);
    }
    EXPECT_EQ(text.Lines(), c.lines);
    EXPECT_EQ(text.vt->GetTotalWords(), c.total);
  }
}

TEST_F(VariableTextTest, LimitReached_InsertWordLeavesThePlace) {
  TestText text(host_);
  text.vt->SetLimitChar(5);
  text.Set(u"abcde");
  const CFVT_WordPlace end = text.vt->GetEndWordPlace();
  EXPECT_EQ(text.vt->InsertWord(end, 'f'), end);
  EXPECT_EQ(text.vt->GetTotalWords(), 5);
}

TEST_F(VariableTextTest, PlacesAndIndices_AcrossSections) {
  TestText text(host_);
  text.vt->SetMultiLine(1);
  text.Set(u"abc\ndef\n\ngh");
  ASSERT_EQ(text.Lines(), "abc||def||||gh");
  EXPECT_EQ(text.vt->WordPlaceToWordIndex(CFVT_WordPlace(0, 0, -1)), 0);
  EXPECT_EQ(text.vt->WordPlaceToWordIndex(CFVT_WordPlace(1, 0, -1)), 4);
  EXPECT_EQ(text.vt->WordPlaceToWordIndex(CFVT_WordPlace(2, 0, -1)), 8);
  for (int32_t index = 0; index <= text.vt->GetTotalWords(); ++index)
    EXPECT_EQ(text.vt->WordPlaceToWordIndex(text.vt->WordIndexToWordPlace(index)), index);
  EXPECT_EQ(text.vt->WordIndexToWordPlace(99), text.vt->GetEndWordPlace());

  // Backspace at a section's head joins it to the one before.
  CFVT_WordPlace place = text.vt->BackSpaceWord(CFVT_WordPlace(1, 0, -1));
  EXPECT_EQ(place, CFVT_WordPlace(0, 0, 2));
  text.vt->RearrangeAll();
  EXPECT_EQ(text.Lines(), "abcdef||||gh");
  // Forward delete at a section's end joins the next one; an empty section
  // goes.
  text.vt->DeleteWord(text.vt->GetSectionEndPlace(CFVT_WordPlace(0, 0, -1)));
  text.vt->RearrangeAll();
  EXPECT_EQ(text.Lines(), "abcdef||gh");
  // Deleting across sections keeps the text after the range.
  text.vt->DeleteWords(CFVT_WordRange(CFVT_WordPlace(0, 0, 3), CFVT_WordPlace(1, 0, 0)));
  text.vt->RearrangeAll();
  EXPECT_EQ(text.Lines(), "abcdh");
  EXPECT_EQ(fvtest::TextOf(text.vt), "abcdh");
  // The last word being typed.
  text.Set(u"one two  ");
  const CFVT_WordRange last = text.vt->GetLastWordRange();
  EXPECT_EQ(last.BeginPos.nWordIndex, 3);
  EXPECT_EQ(last.EndPos, text.vt->GetEndWordPlace());
}

TEST_F(VariableTextTest, HitTest_ThirdOfTheCharacterDecidesTheSide) {
  struct Case {
    const char16_t* text;
    int32_t word;         // the character hit
    float offset;         // from its first third
    int32_t expected;     // word index of the place
  } cases[] = {
      {u"abc", 1, -0.5f, 0},   // left of b's first third: before b
      {u"abc", 1, 0.5f, 1},    // right of it: after b
      {u"abc", 1, 0.0f, 0},    // exactly on it: before
      {u"\u05D0", 0, 0.5f, -1},  // Hebrew: right of the third is before it
      {u"\u05D0", 0, -0.5f, 0},
  };
  for (const Case& c : cases) {
    TestText text(host_, CFX_FloatRect(0, 0, 200, 100));
    text.Set(c.text);
    const CFX_Section* section = text.vt->GetSection(0);
    const CFVT_WordInfo& word = *section->m_WordArray.GetAt(c.word);
    const float third = section->m_SecInfo.rcSection.left + word.fWordX +
                        text.vt->GetWordWidth(word) / 3;
    const CFVT_WordPlace place = text.vt->SearchWordPlace(CFX_PointF(third + c.offset, 95));
    EXPECT_EQ(place, CFVT_WordPlace(0, 0, c.expected)) << c.word << " " << c.offset;
  }
  // Above the text is its beginning, below it its end.
  TestText text(host_, CFX_FloatRect(0, 0, 200, 100));
  text.Set(u"abc");
  EXPECT_EQ(text.vt->SearchWordPlace(CFX_PointF(100, 200)), text.vt->GetBeginWordPlace());
  EXPECT_EQ(text.vt->SearchWordPlace(CFX_PointF(100, -50)), text.vt->GetEndWordPlace());
}

TEST_F(VariableTextTest, Wrapping_BreaksWhereLinesMayBreak) {
  struct Case {
    const char16_t* text;
    float width;
    const char* lines;
  } cases[] = {
      {u"aa bb", 20, "aa |bb"},           // after the space
      {u"abcdef", 20, "abc|def"},         // before the letter that overflows
      {u"WW", 5, "W|W"},                  // a character wider than the plate stays alone
      {u"ab (cd", 20, "ab |(cd"},         // an opening bracket goes with what follows
      {u"ab cd.", 26, "ab |cd."},         // no break before a closing mark
      {u"x$12", 20, "x|$12"},             // a currency sign stays with its digits
      {u"\u4E2D\u6587\u4E2D\u6587", 25, "\u4E2D\u6587|\u4E2D\u6587"},  // CJK breaks anywhere
      {u"a   b", 8, "a   |b"},            // spaces never wrap
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CFX_WideString(c.text).UTF8Encode().c_str());
    TestText text(host_, CFX_FloatRect(0, 0, c.width, 500));
    text.vt->SetMultiLine(1);
    text.vt->SetAutoReturn(1);
    text.Set(c.text);
    EXPECT_EQ(text.Lines(), c.lines);
  }
}

TEST_F(VariableTextTest, LineBreakMarker_BreaksOnlyWhereSectionsKeepThem) {
  const CFVT_SecProps keep(0, 0, 0, 1);
  const CFVT_SecProps drop(0, 0, 0, 0);
  struct Case {
    bool rich;
    const CFVT_SecProps* props;
    const char* lines;
  } cases[] = {
      {true, &keep, "ab~|cd"},
      {true, &drop, "ab~cd"},
      {false, nullptr, "ab~cd"},  // plain text never keeps them
  };
  for (const Case& c : cases) {
    TestText text(host_, CFX_FloatRect(0, 0, 200, 100), c.rich);
    text.vt->SetMultiLine(1);
    const CFVT_WordProps props(0, 10);
    text.Set(u"ab\uFFFEcd", c.props, c.rich ? &props : nullptr);
    EXPECT_EQ(text.Lines(), c.lines);
  }
}

TEST_F(VariableTextTest, Alignment_PlacesLinesInThePlate) {
  for (int32_t align : {0, 1, 2}) {
    TestText text(host_, CFX_FloatRect(10, 0, 110, 50));
    text.vt->SetAlignment(align);
    text.Set(u"ab");
    IFX_VariableText_Iterator* it = text.vt->GetIterator();
    it->SetAt(CFVT_WordPlace(0, 0, 0));
    CFVT_Word a;
    ASSERT_TRUE(it->GetWord(a));
    const float width = 2 * text.Advance('a');
    const float expected = align == 0 ? 10 : align == 1 ? 10 + (100 - width) / 2 : 110 - width;
    EXPECT_NEAR(a.ptWord.x, expected, 0.001) << align;
    // The first baseline lies one ascent below the plate's top.
    EXPECT_NEAR(a.ptWord.y, 50 - fvtest::LiberationSans()->GetAscent() * 0.01f, 0.001);
  }
}

TEST_F(VariableTextTest, Comb_CentresOneCharacterPerCell) {
  TestText text(host_, CFX_FloatRect(0, 0, 100, 20));
  text.vt->SetCharArray(5);
  text.vt->SetAlignment(1);
  text.Set(u"abcdefg");
  ASSERT_EQ(fvtest::TextOf(text.vt), "abcde");  // insertion stops at five cells
  text.Set(u"ab");
  // (5 - 2) / 2 = 1.5 gives a cell offset of 1: cells 1 and 2.
  const CFX_Section* section = text.vt->GetSection(0);
  for (int32_t i = 0; i < 2; ++i) {
    const CFVT_WordInfo& word = *section->m_WordArray.GetAt(i);
    EXPECT_NEAR(section->m_SecInfo.rcSection.left + word.fWordX + text.Advance(word.Word) / 2,
                20 * (1 + i + 0.5f), 0.001);
  }
  // The first character's extra width carries the advance to the next cell.
  const CFVT_WordInfo& a = *section->m_WordArray.GetAt(0);
  const CFVT_WordInfo& b = *section->m_WordArray.GetAt(1);
  EXPECT_NEAR(a.fWordX + text.vt->GetWordWidth(a), b.fWordX, 0.001);
  EXPECT_EQ(b.fExtraWidth, 0);
}

TEST_F(VariableTextTest, AutoFontSize_LargestStepThatFits) {
  struct Case {
    CFX_FloatRect plate;
    bool multiLine;
    bool allSteps;
    float expected;
  } cases[] = {
      {CFX_FloatRect(0, 0, 500, 500), true, false, 12},   // multi-line stops at the sixth step
      {CFX_FloatRect(0, 0, 500, 500), true, true, 144},
      {CFX_FloatRect(0, 0, 500, 500), false, false, 144},
      {CFX_FloatRect(0, 0, 60, 20), false, false, 14},
      {CFX_FloatRect(0, 0, 5, 3), false, false, 4},       // nothing fits
      {CFX_FloatRect(0, 0, 0, 50), false, false, 0},      // no width at all
  };
  for (const Case& c : cases) {
    TestText text(host_, c.plate);
    text.vt->SetMultiLine(c.multiLine);
    text.vt->SetAutoReturn(c.multiLine);
    text.vt->SetAutoFontSize(1);
    text.vt->SetAutoFontSizeAllSteps(c.allSteps);
    text.Set(u"Hi");
    EXPECT_EQ(text.vt->GetFontSize(), c.expected) << c.plate.right << " " << c.multiLine;
  }
}

TEST_F(VariableTextTest, Vertical_ColumnsRunDownAndProceedLeft) {
  TestText text(host_, CFX_FloatRect(0, 0, 100, 16));
  text.vt->SetPlateRect(CFX_FloatRect(0, 0, 100, 16), 1);
  text.vt->SetMultiLine(1);
  text.vt->SetAutoReturn(1);
  text.Set(u"abcd");
  ASSERT_EQ(text.Lines(), "ab|cd");  // two letters a column (16 high)
  IFX_VariableText_Iterator* it = text.vt->GetIterator();
  CFVT_Word word[4];
  for (int32_t i = 0; i < 4; ++i) {
    it->SetAtIndex(i + 1);
    ASSERT_TRUE(it->GetWord(word[i]));
  }
  EXPECT_EQ(word[0].ptWord.x, word[1].ptWord.x);
  EXPECT_GT(word[0].ptWord.y, word[1].ptWord.y);   // down the column
  EXPECT_GT(word[0].ptWord.x, word[2].ptWord.x);   // the next column to the left
  EXPECT_NEAR(word[0].ptWord.y - word[1].ptWord.y, text.Advance('a'), 0.001);
}

}  // namespace
