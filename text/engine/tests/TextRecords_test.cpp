/*
 * Checks the value records of the text engine and the iterator that reads them out of a laid-out
 * text. The first two tests build records directly, without any layout. The iterator tests lay out
 * text through a host, set the iterator to a place, move it, and read the word, line or section
 * found there into a record of the caller. A place is a section, a line and a word index, and word
 * index -1 is the head of the line, before its first character. Moves and reads return 0 when
 * there is nothing to move to or to read.
 */
#include <gtest/gtest.h>

#include "text/engine/CFVT_Section.h"
#include "text/engine/CFVT_Word.h"
#include "text/engine/CFVT_WordRange.h"
#include "text/engine/tests/text_test_support.h"

namespace {

TEST(TextRecords, Defaults_AreThoseEveryCallerRelieson) {
  const CFVT_WordProps props;
  EXPECT_EQ(props.nFontIndex, -1);
  EXPECT_EQ(props.fFontSize, 0);
  EXPECT_EQ(props.fHorzScale, 100.0f);
  EXPECT_EQ(props.nLineKey, -1);
  // Here -1 means that no code was given; the edit provider then looks the code up from the
  // character.
  EXPECT_EQ(props.nCharCode, -1);
  EXPECT_EQ(props.nAlpha, 255);
  EXPECT_EQ(props.nWordStyle, 0u);

  // The value constructor leaves the line key to -1.
  const CFVT_WordProps given(3, 12.0f, 0xFF, PVTWORD_SCRIPT_SUPER, PVTWORD_STYLE_BOLD, 1, 90, 2,
                             4, 0xAA, 1, 0.5f, 3, 65, 128);
  EXPECT_EQ(given.nLineKey, -1);
  EXPECT_EQ(given.dwStrokeColor, 0xAAu);
  EXPECT_EQ(given.fWordSpace, 3);
  EXPECT_EQ(given.nCharCode, 65);
  EXPECT_EQ(given.nAlpha, 128);

  const CFVT_Word word;
  EXPECT_EQ(word.nCharset, 1);
  EXPECT_EQ(word.WordPlace, CFVT_WordPlace(-1, -1, -1));
  EXPECT_EQ(word.WordProps.nCharCode, -1);

  const CFVT_Section section;
  EXPECT_EQ(section.secplace, CFVT_WordPlace());
  EXPECT_EQ(section.SecProps.bKeepLineBreaks, 1);
  EXPECT_EQ(section.SecProps.nDirection, 0);
  EXPECT_EQ(section.WordProps.fHorzScale, 100.0f);

  // Copies take every field.
  CFVT_Word copy;
  CFVT_Word source;
  source.Word = 'x';
  source.nFontIndex = 4;
  source.WordProps = given;
  copy = source;
  EXPECT_EQ(copy.WordProps.dwStrokeColor, 0xAAu);
  EXPECT_EQ(copy.nFontIndex, 4);
}

TEST(TextRecords, PlacesOrderBySectionLineWord_RangesNormalise) {
  // WordCmp compares section, then line, then word, and LineCmp leaves the word out: words 4 and 5
  // of one line give -1 and 0.
  struct Case {
    CFVT_WordPlace a;
    CFVT_WordPlace b;
    int32_t word;
    int32_t line;
  } cases[] = {
      {{0, 1, 7}, {0, 2, 0}, -1, -1},  // an earlier line wins over a larger word index
      {{1, 0, 3}, {0, 2, 5}, 1, 1},
      {{0, 2, 5}, {0, 2, 5}, 0, 0},
      {{0, 2, 4}, {0, 2, 5}, -1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a.WordCmp(c.b), c.word);
    EXPECT_EQ(c.a.LineCmp(c.b), c.line);
  }
  // The later place is passed first, and the constructor swaps the two so that BeginPos never lies
  // after EndPos.
  const CFVT_WordRange range(CFVT_WordPlace(1, 0, 3), CFVT_WordPlace(0, 2, 5));
  EXPECT_EQ(range.BeginPos, CFVT_WordPlace(0, 2, 5));
  EXPECT_EQ(range.EndPos, CFVT_WordPlace(1, 0, 3));
}

class IteratorTest : public ::testing::Test {
 protected:
  fvtest::TextTestHost host_;
};

TEST_F(IteratorTest, MovesByWordLineAndSection) {
  // A plate 18 wide has room for one pair of letters to a line, which gives the first section
  // three lines.
  fvtest::TestText text(host_, CFX_FloatRect(0, 0, 18, 200));
  text.vt->SetMultiLine(1);
  text.vt->SetAutoReturn(1);
  text.Set(u"aa bb cc\r\nd");
  // One bar parts lines and two part sections.
  ASSERT_EQ(text.Lines(), "aa |bb |cc||d");
  IFX_VariableText_Iterator* it = text.vt->GetIterator();

  // A new place reads nothing but reports its place.
  it->SetAt(CFVT_WordPlace());
  CFVT_Word word;
  // Filled with a place that doesn't exist, to show that GetWord writes the place even when it
  // returns 0.
  word.WordPlace = CFVT_WordPlace(5, 5, 5);
  EXPECT_EQ(it->GetWord(word), 0);
  EXPECT_EQ(word.WordPlace, CFVT_WordPlace());
  // From nowhere the next section is section 0.
  EXPECT_EQ(it->NextSection(), 1);
  EXPECT_EQ(it->GetAt(), CFVT_WordPlace(0, 0, -1));
  // A line head is no word, but its line and section read.
  EXPECT_EQ(it->GetWord(word), 0);
  CFVT_Line line;
  EXPECT_EQ(it->GetLine(line), 1);
  CFVT_Section section;
  EXPECT_EQ(it->GetSection(section), 1);

  // Word by word through the first section into the second.
  std::string walked;
  it->SetAt(text.vt->GetBeginWordPlace());
  while (it->NextWord()) {
    if (it->GetWord(word))
      walked += static_cast<char>(word.Word);
    else
      walked += '^';  // a place that holds no word: a line head
  }
  // Each new line costs a step of its own, which lands on its head, so the walk takes more steps
  // than there are characters. The last mark is the head of the second section.
  EXPECT_EQ(walked, "aa ^bb ^cc^d");
  EXPECT_EQ(it->GetAt(), text.vt->GetEndWordPlace());
  EXPECT_EQ(it->NextWord(), 0);

  // Line moves stop at the ends without moving.
  it->SetAt(CFVT_WordPlace(1, 0, -1));
  EXPECT_EQ(it->NextLine(), 0);
  EXPECT_EQ(it->GetAt(), CFVT_WordPlace(1, 0, -1));
  EXPECT_EQ(it->PrevLine(), 1);
  EXPECT_EQ(it->GetAt(), CFVT_WordPlace(0, 2, -1));
  // Starting inside the first line shows that a failed PrevLine doesn't depend on standing at the
  // line head.
  it->SetAt(CFVT_WordPlace(0, 0, 1));
  EXPECT_EQ(it->PrevLine(), 0);
  EXPECT_EQ(it->NextSection(), 1);
  EXPECT_EQ(it->NextSection(), 0);
  EXPECT_EQ(it->PrevSection(), 1);
  EXPECT_EQ(it->PrevSection(), 0);

  // By index: 8 characters and a break before "d".
  it->SetAtIndex(9);
  EXPECT_EQ(it->GetAt(), CFVT_WordPlace(1, 0, -1));
  // Index n stands on the n-th character, counted from 1. "aa " takes 1 to 3, so 4 is the first
  // "b".
  it->SetAtIndex(4);
  ASSERT_TRUE(it->GetWord(word));
  EXPECT_EQ(word.Word, 'b');
  EXPECT_EQ(text.vt->WordPlaceToWordIndex(it->GetAt()), 4);
}

TEST_F(IteratorTest, SectionWithoutOwnProps_LeavesCallersValues) {
  fvtest::TestText text(host_);
  text.Set(u"abc");
  IFX_VariableText_Iterator* it = text.vt->GetIterator();
  it->SetAt(CFVT_WordPlace(0, 0, -1));
  CFVT_Section section;
  // Each value differs from what the section would be expected to hold, so a field that GetSection
  // overwrites can be told from one it leaves alone.
  section.SecProps = CFVT_SecProps(7, 8, 2, 0, 1);
  ASSERT_EQ(it->GetSection(section), 1);
  EXPECT_EQ(section.SecProps.fLineLeading, 7);
  EXPECT_EQ(section.SecProps.fLineIndent, 8);
  EXPECT_EQ(section.SecProps.nAlignment, 2);
  EXPECT_EQ(section.SecProps.bKeepLineBreaks, 0);
  EXPECT_EQ(section.SecProps.nDirection, 0);  // only this is the section's
}

TEST_F(IteratorTest, SuperscriptAscentIsClampedToItsLine) {
  fvtest::TestText text(host_, CFX_FloatRect(0, 0, 200, 100), true);
  text.vt->Initialize();
  CFVT_WordProps normal(0, 10);
  // The superscript is three times the size of its neighbour, and its style keeps it from raising
  // the ascent of the line.
  CFVT_WordProps super(0, 30, 0, PVTWORD_SCRIPT_SUPER, PVTWORD_STYLE_NOLINEMETRICS);
  CFVT_WordPlace place = text.vt->InsertWord(text.vt->GetBeginWordPlace(), 'a', 0, &normal);
  text.vt->InsertWord(place, 'b', 0, &super);
  text.vt->RearrangeAll();
  IFX_VariableText_Iterator* it = text.vt->GetIterator();
  it->SetAt(CFVT_WordPlace(0, 0, 1));
  CFVT_Word word;
  ASSERT_TRUE(it->GetWord(word));
  CFVT_Line line;
  ASSERT_TRUE(it->GetLine(line));
  // A script is set at 0.665 of its size, here 19.95.
  EXPECT_FLOAT_EQ(word.fFontSize, 30 * 0.665f);
  EXPECT_LE(word.fAscent, line.fLineAscent + 0.0001f);
  // The stored word still has its full ascent, above that of the line. The limit is applied when
  // the iterator hands the word out.
  EXPECT_GT(text.vt->GetWordAscent(*text.vt->GetSection(0)->m_WordArray.GetAt(1)),
            line.fLineAscent);
}

}  // namespace
