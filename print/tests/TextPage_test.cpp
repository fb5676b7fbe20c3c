// The text page of the editor's modules over code-built pages: word and
// line bounds, caret moves, carets of an empty page, the regular-expression
// walk and excerpts around hits.

#include <gtest/gtest.h>

#include "print/tests/text_fixtures.h"

namespace fvtest {
namespace {

// Both ends are inclusive while GetPageText takes a start and a count, hence the + 1: the range 6
// to 13 asks for 8 characters, "1,000.50".
std::string Range(IReader_TextPage* page, int first, int last) {
  return Utf8(page->GetPageText(first, last - first + 1));
}

TEST(ReaderTextPage, WordRanges) {
  struct Case {
    const char* what;
    std::string content;
    std::u16string probe;
    // Added to the index of the probe to pick the character asked about: "000" lies at 8 in "Total
    // 1,000.50 due", so an offset of 1 asks from index 9, inside the word and not at its start.
    int probeOffset;
    std::string word;
  } cases[] = {
      {"a number with separators is one word", TextLine("Total 1,000.50 due", 72, 700), u"000", 1, "1,000.50"},
      {"a leading comma is a word of its own", TextLine(",lead on", 72, 700), u",", 0, ","},
      {"the word after it starts after it", TextLine(",lead on", 72, 700), u"lead", 2, "lead"},
      {"a full stop after a word is not part of it", TextLine("the end.", 72, 700), u".", 0, "."},
      {"each ideograph is a word", "BT /F3 12 Tf 72 700 Td <93FA967B8CEA> Tj ET", u"\u672C", 0, "\u672C"},
      {"a word hyphenated across lines is one word",
       TextLine("an ann-", 72, 700) + TextLine("ual report", 72, 686), u"ual", 1, "annual"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextDocument doc(MakeTextPdf({c.content}));
    IReader_TextPage* page = doc.Text(0);
    ASSERT_NE(page, nullptr);
    const int at = IndexOf(page, c.probe);
    // Stops before a probe that was not found could be turned into a plausible index by the offset
    // below.
    ASSERT_GE(at, 0);
    // After the dropped hyphen the page text is one character short.
    const int index = at + c.probeOffset + (c.word == "annual" ? 1 : 0);
    // -1 is no character index, so a range left unwritten cannot pass for a found one.
    int first = -1;
    int last = -1;
    ASSERT_EQ(page->GetWordRange(index, first, last), 1);
    EXPECT_EQ(Range(page, first, last), c.word);
  }
  TextDocument doc(MakeTextPdf({TextLine("Total 1,000.50 due", 72, 700)}));
  IReader_TextPage* page = doc.Text(0);
  int first = 0;
  int last = 0;
  // Valid indexes run from 0 to CountChars() - 1; the nearest one outside at either end is refused
  // with 0.
  EXPECT_EQ(page->GetWordRange(-1, first, last), 0);
  EXPECT_EQ(page->GetWordRange(page->CountChars(), first, last), 0);
  // The word under a point, with the offset of the hit character.
  PDE_TextRectArray rects;
  const int zeros = IndexOf(page, u"000");
  ASSERT_GT(page->GetRectArray(0, zeros + 2, rects), 0);
  int offset = -1;
  PDE_TextCharInfo caret;
  // An edge of 0 puts the caret after character 9, the second zero of "000". One unit to its left,
  // at half height, the point is inside that character. The word starts at 6, so the offset
  // reported is 9 - 6 = 3.
  ASSERT_TRUE(page->GetCaretPos(zeros + 1, caret, 0, -1, -1));
  EXPECT_EQ(Utf8(page->GetWordAtPos(caret.left - 1, (caret.bottom + caret.top) / 2, offset)), "1,000.50");
  EXPECT_EQ(offset, 3);
}

TEST(ReaderTextPage, LineRangesEndWithTheirLineBreak) {
  TextDocument doc(MakeTextPdf({TextLine("first line", 72, 700) + TextLine("second one", 72, 680) +
                                TextLine("third", 72, 660)}));
  IReader_TextPage* page = doc.Text(0);
  // A count of -1 reads to the end of the page. The cases below rest on this exact text: the first
  // break takes indexes 10 and 11, and the second line starts at 12.
  ASSERT_EQ(Utf8(page->GetPageText(0, -1)), "first line\r\nsecond one\r\nthird");
  struct Case {
    std::u16string probe;
    int offset;
    std::string line;
  } cases[] = {
      {u"first", 0, "first line\r\n"},
      {u"line", 3, "first line\r\n"},
      {u"\n", 0, "first line\r\n"},
      {u"one", 1, "second one\r\n"},
      {u"third", 4, "third"},
  };
  for (const Case& c : cases) {
    int first = -1;
    int last = -1;
    ASSERT_EQ(page->GetLineRange(IndexOf(page, c.probe) + c.offset, first, last), 1);
    EXPECT_EQ(Range(page, first, last), c.line);
  }
  int first = 7;
  int last = 7;
  EXPECT_EQ(page->GetLineRange(-1, first, last), 0);
}

// Page 0 reads a0 b1 space2 c3 d4, a two-character break, then e7 f8 g9 h10; page 1 has no text. A
// caret is a character index together with a side, so the place between two letters can be named
// in two ways, and the tests check both charIndex and isBefore.
class TextPageCarets : public ::testing::Test {
 protected:
  TextPageCarets() : doc_(MakeTextPdf({TextLine("ab cd", 72, 700) + TextLine("efgh", 72, 680), ""})) {}
  IReader_TextPage* Page() { return doc_.Text(0); }
  // An edge of 1 gives the caret before the character, 0 the one after it. The check is an EXPECT
  // because the fatal ASSERT macros need a function that returns void.
  PDE_TextCharInfo At(int index, int edge) {
    PDE_TextCharInfo caret;
    EXPECT_EQ(Page()->GetCaretPos(index, caret, edge, -1, -1), 1);
    return caret;
  }
  TextDocument doc_;
};

TEST_F(TextPageCarets, MovesStopAtBothEndsOfThePage) {
  IReader_TextPage* page = Page();
  PDE_TextCharInfo start;
  ASSERT_EQ(page->GetTextStartCaret(start, 1), 1);
  EXPECT_EQ(start.charIndex, 0);
  EXPECT_EQ(start.isBefore, 1);
  EXPECT_FLOAT_EQ(start.left, start.right);
  PDE_TextCharInfo out;
  // At the end of the page a move answers 0 but still fills the output with the caret where it
  // stands, so the output can be used either way.
  EXPECT_EQ(page->MoveCaretLeft(start, out), 0);
  EXPECT_EQ(out.charIndex, 0);
  // From before "a" the first step right only changes the side: the index stays 0 and isBefore
  // drops to 0.
  ASSERT_EQ(page->MoveCaretRight(start, out), 1);
  EXPECT_EQ(out.charIndex, 0);
  EXPECT_EQ(out.isBefore, 0);

  PDE_TextCharInfo end;
  ASSERT_EQ(page->GetTextEndCaret(end, 0), 1);
  const int h = IndexOf(page, u"h");
  EXPECT_EQ(end.charIndex, h);
  EXPECT_EQ(end.isBefore, 0);
  EXPECT_EQ(page->MoveCaretRight(end, out), 0);
  EXPECT_EQ(out.charIndex, h);
  EXPECT_FLOAT_EQ(out.left, end.right);

  // Word steps: over "ab" from its start, back over "cd" from its end.
  PDE_TextCharInfo word = start;
  // The step ends right after "b" at index 1; it does not run on over the space to the next word.
  ASSERT_EQ(page->MoveCaretWordRight(word, out), 1);
  EXPECT_EQ(out.charIndex, 1);
  EXPECT_EQ(out.isBefore, 0);
  PDE_TextCharInfo afterD = At(IndexOf(page, u"d"), 0);
  ASSERT_EQ(page->MoveCaretWordLeft(afterD, out), 1);
  EXPECT_EQ(out.charIndex, IndexOf(page, u"c"));
  EXPECT_EQ(out.isBefore, 1);
  // Line start and end of the second line.
  ASSERT_EQ(page->GetLineStartCaret(At(IndexOf(page, u"g"), 1), out), 1);
  EXPECT_EQ(out.charIndex, IndexOf(page, u"e"));
  ASSERT_EQ(page->GetLineEndCaret(At(IndexOf(page, u"e"), 1), out), 1);
  EXPECT_EQ(out.charIndex, h);
  EXPECT_EQ(out.isBefore, 0);
}

TEST_F(TextPageCarets, LineMovesGoToTheNearestCaret) {
  IReader_TextPage* page = Page();
  // After "c" (x 94.7) the nearest caret below is after "h" (x 95.4).
  const PDE_TextCharInfo afterC = At(IndexOf(page, u"c"), 0);
  PDE_TextCharInfo down;
  ASSERT_EQ(page->MoveCaretLineDown(afterC, down), 1);
  EXPECT_EQ(down.charIndex, IndexOf(page, u"h"));
  EXPECT_EQ(down.isBefore, 0);
  PDE_TextCharInfo up;
  // Going back up from x 95.4 returns to the caret after "c" at 94.7, so this pair of moves ends
  // where it began.
  ASSERT_EQ(page->MoveCaretLineUp(down, up), 1);
  EXPECT_EQ(up.charIndex, IndexOf(page, u"c"));
  EXPECT_EQ(up.isBefore, 0);
  // On the last line a caret before its character goes after it once.
  const PDE_TextCharInfo beforeH = At(IndexOf(page, u"h"), 1);
  PDE_TextCharInfo last;
  // With no line below, the move still answers 1 because the caret changes sides; only the next
  // one, with nowhere left to go, answers 0.
  ASSERT_EQ(page->MoveCaretLineDown(beforeH, last), 1);
  EXPECT_EQ(last.isBefore, 0);
  PDE_TextCharInfo again;
  EXPECT_EQ(page->MoveCaretLineDown(last, again), 0);
  // On the first line the mirror: after its character, then before it.
  PDE_TextCharInfo first;
  ASSERT_EQ(page->MoveCaretLineUp(At(0, 0), first), 1);
  EXPECT_EQ(first.isBefore, 1);
  EXPECT_EQ(page->MoveCaretLineUp(first, again), 0);
}

TEST_F(TextPageCarets, APageWithoutTextHasItsCaretAtTheTopLeft) {
  IReader_TextPage* page = doc_.Text(1);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->CountChars(), 0);
  for (int end = 0; end < 2; ++end) {
    PDE_TextCharInfo caret;
    // A value other than 0, so that the check below proves the call resets the index even though
    // it answers 0.
    caret.charIndex = 5;
    EXPECT_EQ(end ? page->GetTextEndCaret(caret, 1) : page->GetTextStartCaret(caret, 1), 0);
    EXPECT_EQ(caret.charIndex, 0);
    EXPECT_FLOAT_EQ(caret.left, 0);
    EXPECT_FLOAT_EQ(caret.right, 0);
    // Top and bottom are equal, so this caret has no height; y grows upwards in page space, which
    // makes 792 the upper edge.
    EXPECT_FLOAT_EQ(caret.top, 792);
    EXPECT_FLOAT_EQ(caret.bottom, 792);
  }
  PDE_TextCharInfo none;
  EXPECT_EQ(page->GetCharInfoAtPos(100, 700, none), 0);
}

// Hit starts and lengths of FindNext until it answers 0 (at most 20).
std::vector<std::pair<int, int>> RegExpWalk(IReader_TextPage* page) {
  // The position of the search is kept in the page, so FindFirst must have set the pattern before
  // this runs. The limit is tested first, so no further step is taken once 20 hits are held, and a
  // search that never answers 0 cannot hang the test.
  std::vector<std::pair<int, int>> hits;
  while (hits.size() < 20 && page->FindNext()) hits.emplace_back(page->GetFindStart(), page->GetFindLength());
  return hits;
}

TEST(ReaderTextPage, RegularExpressionsWalkFromTheTopAndStartOver) {
  TextDocument doc(MakeTextPdf({TextLine("cat bat rat baab", 72, 700)}));
  IReader_TextPage* page = doc.Text(0);
  // In this mode FindFirst only sets up the search and answers 1 even for a pattern that finds
  // nothing; the first hit comes from FindNext.
  ASSERT_EQ(page->FindFirst(1, u"[bc]at", 0, 0), 1);
  using Hits = std::vector<std::pair<int, int>>;
  EXPECT_EQ(RegExpWalk(page), (Hits{{0, 3}, {4, 3}}));
  // After the 0 the walk starts at the top again.
  ASSERT_EQ(page->FindNext(), 1);
  EXPECT_EQ(page->GetFindStart(), 0);
  PDE_TextRectArray rects;
  page->GetFindRects(rects);
  EXPECT_EQ(rects.GetSize(), 1);
  // No previous step in this mode.
  EXPECT_EQ(page->FindPrev(), 0);
  // A pattern matching the empty string gives each place once and ends.
  ASSERT_EQ(page->FindFirst(1, u"a*b", 0, 0), 1);
  // In "cat bat rat baab" the "b" of "bat" stands alone at 4, the one at 12 is followed by "aab"
  // at 13, and each search resumes where the last hit ended.
  EXPECT_EQ(RegExpWalk(page), (Hits{{4, 1}, {12, 1}, {13, 3}}));
  ASSERT_EQ(page->FindFirst(1, u"z*", 0, 0), 1);
  const Hits empty = RegExpWalk(page);
  // One empty hit for each of the 16 characters and none after the last. As 16 is below the limit
  // of 20, the walk ended by itself.
  ASSERT_EQ(empty.size(), 16u);
  EXPECT_EQ(empty.back(), (std::pair<int, int>{15, 0}));
  // A pattern that does not compile finds nothing.
  ASSERT_EQ(page->FindFirst(1, u"(", 0, 0), 1);
  EXPECT_EQ(page->FindNext(), 0);
  // Plain search goes through the engine's finder.
  ASSERT_EQ(page->FindFirst(0, u"RAT", 0, 0), 1);
  // Unlike the expression mode, a plain FindFirst is already on its hit, with no FindNext; with
  // flags of 0 "RAT" matches "rat".
  EXPECT_EQ(page->GetFindStart(), 8);
  EXPECT_EQ(page->GetFindLength(), 3);
  page->FindClose();
  EXPECT_EQ(page->GetFindStart(), -1);
}

TEST(ReaderTextPage, TextAroundAHit) {
  TextDocument doc(MakeTextPdf({TextLine("alpha beta", 72, 700) + TextLine("gamma delta", 72, 680)}));
  IReader_TextPage* page = doc.Text(0);
  EXPECT_EQ(Utf8(page->GetTextAround(IndexOf(page, u"delta"), 5)), "delta");
  // The excerpt runs on past the 4 characters of the hit into the next line, and the two-character
  // break becomes a single space.
  EXPECT_EQ(Utf8(page->GetTextAround(IndexOf(page, u"beta"), 4)), "beta gamma delta");
  // A negative start, a negative length and a start just past the last character each give an
  // empty text.
  EXPECT_EQ(Utf8(page->GetTextAround(-1, 4)), "");
  EXPECT_EQ(Utf8(page->GetTextAround(3, -1)), "");
  EXPECT_EQ(Utf8(page->GetTextAround(page->CountChars(), 1)), "");
}

TEST(ReaderTextPage, ParsingAgainGivesALaterParseTime) {
  TextDocument doc(MakeTextPdf({TextLine("x", 72, 700)}));
  IReader_TextPage* page = doc.Text(0);
  const DWORD before = page->GetParseTime();
  ASSERT_EQ(page->ParseTextPage(), 1);
  EXPECT_NE(page->GetParseTime(), before);
  // Parsing again replaces the characters instead of adding to them: the count is still 1, not 2.
  EXPECT_EQ(page->CountChars(), 1);
}

}  // namespace
}  // namespace fvtest
