// What an edit asks its display to repaint after a change.

#include <gtest/gtest.h>

#include <vector>

#include "text/engine/CFVT_Line.h"
#include "text/engine/CFVT_Word.h"
#include "text/engine/IFX_VariableText.h"
#include "text/engine/IFX_Edit_Iterator.h"
#include "text/engine/IFX_Edit_Notify.h"
#include "text/engine/tests/text_test_support.h"

namespace {

using fvtest::TestEdit;
using fvtest::TextTestHost;

// Stands in for the display and sorts repaint requests into two kinds: those with a rectangle are
// copied into rects, those with a null pointer ask for the whole area and are only counted. Tests
// clear it after their set-up, so it holds just what the change under test asked for.
class RecordingNotify : public IFX_Edit_Notify {
 public:
  void IOnInvalidateRect(CFX_FloatRect* pRect) override {
    if (pRect)
      rects.push_back(*pRect);
    else
      ++wholeArea;
  }
  void Clear() {
    rects.clear();
    wholeArea = 0;
  }
  std::vector<CFX_FloatRect> rects;
  int wholeArea = 0;
};

// The rectangle of a line (edit coordinates) as the planner records it.
CFX_FloatRect LineRect(IFX_Edit* edit, int32_t section, int32_t line) {
  IFX_Edit_Iterator* it = edit->GetIterator();
  // Word index -1 is the place before the first character of the line.
  it->SetAt(CFVT_WordPlace(section, line, -1));
  CFVT_Line l;
  EXPECT_TRUE(it->GetLine(l));
  // The y axis points up and the descent is negative, so both are added to the baseline: at y = 50
  // with ascent 10 and descent -3 the rectangle runs from 47 to 60.
  return CFX_FloatRect(l.ptLine.x, l.ptLine.y + l.fLineDescent, l.ptLine.x + l.fLineWidth,
                       l.ptLine.y + l.fLineAscent);
}

// One recorded rectangle must contain all of r. Several that cover it only together do not count.
bool Covers(const std::vector<CFX_FloatRect>& rects, const CFX_FloatRect& r) {
  // Taken by value, so that Normalize does not alter the recorded rectangles.
  for (CFX_FloatRect c : rects) {
    c.Normalize();
    if (c.left <= r.left + 0.001f && c.right >= r.right - 0.001f &&
        c.bottom <= r.bottom + 0.001f && c.top >= r.top - 0.001f) {
      return true;
    }
  }
  return false;
}

class EditRepaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestEdit::Options options;
    options.plate = CFX_FloatRect(0, 0, 300, 100);
    edit_ = std::make_unique<TestEdit>(host_, options);
    (*edit_)->SetNotify(&notify_);
  }
  TestEdit& e() { return *edit_; }

  TextTestHost host_;
  RecordingNotify notify_;
  // Declared last and so destroyed first, while the host and the notifier it was given still
  // exist.
  std::unique_ptr<TestEdit> edit_;
};

TEST_F(EditRepaintTest, TypingAtTheEndOfALeftAlignedLine_RepaintsTheEndStripOnly) {
  e()->SetText(u"abc");
  e()->SetCaret(3);
  // The line must be measured before the insertion, as its old right end is where the repainted
  // strip has to begin.
  const CFX_FloatRect before = LineRect(e().edit, 0, 0);
  notify_.Clear();
  e()->InsertWord(u'd');
  const CFX_FloatRect after = LineRect(e().edit, 0, 0);
  ASSERT_EQ(notify_.rects.size(), 1u);
  EXPECT_EQ(notify_.wholeArea, 0);
  const CFX_FloatRect& strip = notify_.rects[0];
  EXPECT_NEAR(strip.left, before.right, 0.001);
  EXPECT_NEAR(strip.right, after.right, 0.001);
  EXPECT_NEAR(strip.bottom, after.bottom, 0.001);
  EXPECT_NEAR(strip.top, after.top, 0.001);
}

TEST_F(EditRepaintTest, ALineBreak_RepaintsEveryFollowingLineOldAndNew) {
  e()->SetText(u"aa\r\nbb\r\ncc");
  // The break at the end of "aa" adds an empty section 1, so "bb" moves from section 1 to 2 and
  // "cc" from 2 to 3. Both the places they leave and the places they take need repainting.
  const CFX_FloatRect bbBefore = LineRect(e().edit, 1, 0);
  const CFX_FloatRect ccBefore = LineRect(e().edit, 2, 0);
  e()->SetCaret(2);
  notify_.Clear();
  ASSERT_TRUE(e()->InsertReturn());
  EXPECT_EQ(notify_.wholeArea, 0);
  for (const CFX_FloatRect& r : {bbBefore, ccBefore, LineRect(e().edit, 2, 0),
                                 LineRect(e().edit, 3, 0)}) {
    EXPECT_TRUE(Covers(notify_.rects, r));
  }
}

// Centring moves both ends of the line when it grows, so a strip at the end would leave old glyphs
// on the left.
TEST_F(EditRepaintTest, CentredText_RepaintsTheUnionOfOldAndNewLine) {
  e()->SetAlignmentH(1);
  e()->SetText(u"abc");
  e()->SetCaret(3);
  const CFX_FloatRect before = LineRect(e().edit, 0, 0);
  notify_.Clear();
  e()->InsertWord(u'd');
  const CFX_FloatRect after = LineRect(e().edit, 0, 0);
  ASSERT_FALSE(notify_.rects.empty());
  const CFX_FloatRect& r = notify_.rects[0];
  EXPECT_NEAR(r.left, std::min(before.left, after.left), 0.001);
  EXPECT_NEAR(r.right, std::max(before.right, after.right), 0.001);
}

TEST_F(EditRepaintTest, AReorderedSection_RepaintsTheWholeAreaOnce) {
  e()->SetText(u"abc \u0633\u0644\u0627\u0645");
  // The caret stands among the Latin letters, yet the Arabic word in the same section is enough to
  // make the request cover everything.
  e()->SetCaret(2);
  notify_.Clear();
  e()->InsertWord(u'x');
  EXPECT_EQ(notify_.wholeArea, 1);
  EXPECT_TRUE(notify_.rects.empty());
}

TEST_F(EditRepaintTest, RefreshOffAndScrolling) {
  e()->SetText(u"abc");
  e()->SetCaret(3);
  e()->EnableRefresh(0);
  notify_.Clear();
  e()->InsertWord(u'd');
  EXPECT_TRUE(notify_.rects.empty());
  e()->EnableRefresh(1);
  // Without auto scroll the scroll position stays where the plate puts it.
  const CFX_PointF pos = e()->GetScrollPos();
  // Asks for a move of 50 in both directions; the position read back must still be the old one.
  e()->SetScrollPos(CFX_PointF(pos.x + 50, pos.y - 50));
  EXPECT_EQ(e()->GetScrollPos(), pos);
}

}  // namespace

// Vertical text is laid out leftwards from the plate's left edge; the edit
// shows it inside the plate: the first column at the right edge, each
// column read from the top down, the next paragraph to the left.
TEST(EditVerticalTest, ColumnsAreShownInsideThePlateFromItsRightEdge) {
  TextTestHost host;
  TestEdit::Options options;
  options.plate = CFX_FloatRect(50, 20, 250, 120);
  TestEdit e(host, options);
  e->SetPlateRect(options.plate, 0, 1);
  e->SetText(u"ab\r\ncd");

  const CFX_FloatRect content = e->GetContentRect();
  EXPECT_NEAR(content.right, 250, 0.01);
  EXPECT_NEAR(content.top, 120, 0.01);
  // With the right edge at 250, the two columns together take less than 50.
  EXPECT_GT(content.left, 200);
  EXPECT_GT(content.bottom, 20);

  IFX_Edit_Iterator* it = e->GetIterator();
  std::vector<CFVT_Word> words;
  // The walk starts before the first character, so the first NextWord lands on 'a'. It goes on
  // into the second paragraph, and the break between them adds no word.
  it->SetAt(CFVT_WordPlace(0, 0, -1));
  while (it->NextWord()) {
    CFVT_Word w;
    if (it->GetWord(w))
      words.push_back(w);
  }
  // Has to stop the test on failure, because the checks below index words 0 to 3 directly.
  ASSERT_EQ(words.size(), 4u);
  for (const CFVT_Word& w : words) {
    EXPECT_GE(w.ptWord.x, 50) << static_cast<char>(w.Word);
    EXPECT_LE(w.ptWord.x, 250) << static_cast<char>(w.Word);
    EXPECT_GE(w.ptWord.y, 20) << static_cast<char>(w.Word);
    EXPECT_LE(w.ptWord.y, 120) << static_cast<char>(w.Word);
  }
  EXPECT_FLOAT_EQ(words[0].ptWord.x, words[1].ptWord.x);  // a, b: one column
  EXPECT_GT(words[0].ptWord.y, words[1].ptWord.y);        // b below a
  EXPECT_LT(words[2].ptWord.x, words[0].ptWord.x);        // c's column left of a's

  // Hits in edit coordinates find the paragraph of the column under them.
  for (size_t i : {size_t{1}, size_t{3}}) {
    // In a column a character's width runs downwards, so half of fWidth below its point is its
    // middle. The extra 1 in x moves the point off the column's edge.
    const CFVT_WordPlace hit = e->SearchWordPlace(
        CFX_PointF(words[i].ptWord.x + 1, words[i].ptWord.y - words[i].fWidth / 2));
    EXPECT_EQ(hit.nSecIndex, words[i].WordPlace.nSecIndex) << static_cast<char>(words[i].Word);
  }
}
