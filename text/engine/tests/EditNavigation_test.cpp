// Caret moves and selections by keys, mouse and indices.

#include <gtest/gtest.h>

#include "text/engine/CFVT_Word.h"
#include "text/engine/IFX_Edit_Iterator.h"
#include "text/engine/tests/text_test_support.h"

namespace {

using fvtest::TestEdit;
using fvtest::TextTestHost;

std::pair<int32_t, int32_t> Sel(TestEdit& e) {
  int32_t start = -2;
  int32_t end = -2;
  e->GetSel(start, end);
  return {start, end};
}

class EditNavigationTest : public ::testing::Test {
 protected:
  TestEdit::Options Wide() {
    TestEdit::Options options;
    options.plate = CFX_FloatRect(0, 0, 400, 100);
    return options;
  }
  TextTestHost host_;
};

TEST_F(EditNavigationTest, SelectionByIndices) {
  TestEdit e(host_, Wide());
  e->SetText(u"abcdef");
  struct Case {
    int32_t start, end;
    std::pair<int32_t, int32_t> sel;
    int32_t caret;
  } cases[] = {
      {0, -1, {0, 6}, 6},   // everything
      {3, 1, {1, 3}, 1},    // in the caller's order: the caret at the end given
      {2, 5, {2, 5}, 5},
      {-1, 4, {5, 5}, 5},   // a negative start empties the selection
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << "," << c.end);
    e->SetSelByIndex(c.start, c.end);
    EXPECT_EQ(Sel(e), c.sel);
    EXPECT_EQ(e->GetCaret(), c.caret);
  }
  // With no selection GetSel gives the caret twice; an edit that was never
  // initialised gives -1 twice.
  e->SetCaret(2);
  EXPECT_EQ(Sel(e), std::make_pair(2, 2));
  IFX_Edit* raw = IFX_Edit::NewEdit();
  int32_t start = 0;
  int32_t end = 0;
  raw->GetSel(start, end);
  EXPECT_EQ(start, -1);
  EXPECT_EQ(end, -1);
  IFX_Edit::DelEdit(raw);
}

TEST_F(EditNavigationTest, CtrlArrowsJumpByWords) {
  TestEdit e(host_, Wide());
  e->SetText(u"abc, def");
  e->SetCaret(1);
  e->OnVK_RIGHT(0, 1);
  EXPECT_EQ(e->GetCaret(), 3);  // before the comma
  e->OnVK_RIGHT(0, 1);
  EXPECT_EQ(e->GetCaret(), 5);  // before d
  e->SetCaret(8);
  e->OnVK_LEFT(0, 1);
  EXPECT_EQ(e->GetCaret(), 5);
  e->OnVK_LEFT(0, 1);
  EXPECT_EQ(e->GetCaret(), 3);
  // With shift the jump extends the selection from where it started.
  e->OnVK_RIGHT(1, 1);
  EXPECT_EQ(Sel(e), std::make_pair(3, 5));
}

TEST_F(EditNavigationTest, CtrlRightStopsAtAParagraphEndThenLeavesIt) {
  TestEdit e(host_, Wide());
  e->SetText(u"ab\r\n  cd");
  e->SetCaret(1);
  e->OnVK_RIGHT(0, 1);
  EXPECT_EQ(e->GetCaret(), 2);  // the end of the first paragraph
  e->OnVK_RIGHT(0, 1);
  EXPECT_EQ(e->GetCaret(), 3);  // the head of the next one, not stuck
  e->OnVK_RIGHT(0, 1);
  EXPECT_EQ(e->GetCaret(), 5);  // over the spaces, before c
  e->SetCaret(3);
  e->OnVK_LEFT(0, 1);
  EXPECT_EQ(e->GetCaret(), 0);
}

TEST_F(EditNavigationTest, ShiftLeftAtAWrappedLineHead_LeavesTheHeadFirst) {
  TestEdit::Options options;
  options.plate = CFX_FloatRect(0, 0, 40, 100);
  TestEdit e(host_, options);
  e->SetText(u"aaaa bbbb cccc");
  // The caret at the head of the second (wrapped) line.
  e->SetCaret(8);
  e->OnVK_HOME(0, 0);
  const CFVT_WordPlace head = e->GetCaretWordPlace();
  ASSERT_EQ(head.nLineIndex, 1);
  ASSERT_EQ(head.nWordIndex, -1);
  const int32_t index = e->GetCaret();
  e->OnVK_LEFT(1, 0);
  EXPECT_EQ(Sel(e), std::make_pair(index - 1, index));
  EXPECT_EQ(e->GetCaret(), index - 1);
}

TEST_F(EditNavigationTest, ArrowsInARightToLeftSection_MoveVisually) {
  TestEdit e(host_, Wide());
  e->SetText(u"abcd");
  e->SetDirectionRTL(1, 1, 1);
  e->SetCaret(1);
  e->OnVK_LEFT(0, 0);
  EXPECT_EQ(e->GetCaret(), 2);
  e->OnVK_RIGHT(0, 0);
  e->OnVK_RIGHT(0, 0);
  EXPECT_EQ(e->GetCaret(), 0);
}

TEST_F(EditNavigationTest, HomeEndAndArrowsWithASelection) {
  TestEdit e(host_, Wide());
  e->SetText(u"abcdefgh");
  e->SetSelByIndex(2, 5);
  e->OnVK_HOME(0, 0);
  EXPECT_EQ(e->GetCaret(), 2);  // the earlier end, not the line begin
  EXPECT_FALSE(e->IsSelected());
  e->SetSelByIndex(2, 5);
  e->OnVK_END(0, 0);
  EXPECT_EQ(e->GetCaret(), 5);
  e->SetSelByIndex(2, 5);
  e->OnVK_LEFT(0, 0);
  EXPECT_EQ(e->GetCaret(), 2);
  e->OnVK_END(1, 0);
  EXPECT_EQ(Sel(e), std::make_pair(2, 8));
  // Even Ctrl+Home first only leaves the selection at its earlier end.
  e->OnVK_HOME(0, 1);
  EXPECT_EQ(e->GetCaret(), 2);
  e->OnVK_HOME(0, 1);
  EXPECT_EQ(e->GetCaret(), 0);
}

TEST_F(EditNavigationTest, UpAtTheFirstLine) {
  TestEdit e(host_, Wide());
  e->SetText(u"one\r\none");
  e->SetCaret(2);
  e->OnVK_UP(0, 0);
  EXPECT_EQ(e->GetCaret(), 2);
  EXPECT_FALSE(e->IsSelected());
  e->OnVK_UP(1, 0);
  EXPECT_EQ(Sel(e), std::make_pair(0, 2));
  e->SetCaret(1);
  e->OnVK_DOWN(0, 0);
  EXPECT_EQ(e->GetCaret(), 5);  // same column on the next line
  e->OnVK_DOWN(1, 0);
  EXPECT_EQ(Sel(e), std::make_pair(5, 7));
}

TEST_F(EditNavigationTest, MouseClickAndDrag) {
  TestEdit e(host_, Wide());
  e->SetText(u"abcdefgh");
  IFX_Edit_Iterator* it = e->GetIterator();
  auto pointAfter = [&](int32_t index) {
    it->SetAt(e->WordIndexToWordPlace(index));
    CFVT_Word word;
    EXPECT_TRUE(it->GetWord(word));
    return CFX_PointF(word.ptWord.x + word.fWidth, word.ptWord.y);
  };
  e->SetSelByIndex(0, 3);
  e->OnMouseDown(pointAfter(2), 0, 0);
  EXPECT_FALSE(e->IsSelected());
  EXPECT_EQ(e->GetCaret(), 2);
  e->OnMouseMove(pointAfter(6), 0, 0);
  EXPECT_EQ(Sel(e), std::make_pair(2, 6));
  e->OnMouseDown(pointAfter(7), 1, 0);
  EXPECT_EQ(Sel(e), std::make_pair(2, 7));
}

TEST_F(EditNavigationTest, ShiftCtrlJumpAtTheTextEndTakesTheCaretsColumn) {
  TestEdit e(host_, Wide());
  e->SetText(u"abcdefgh\r\nab");
  // Down from column 7 lands at the end of the short line, keeping column 7.
  e->SetCaret(7);
  e->OnVK_DOWN(0, 0);
  ASSERT_EQ(e->GetCaret(), 11);
  e->OnVK_UP(0, 0);
  EXPECT_EQ(e->GetCaret(), 7);
  e->OnVK_DOWN(0, 0);
  ASSERT_EQ(e->GetCaret(), 11);
  // Ctrl+Shift+Right cannot move at the text end, yet the column becomes
  // the caret's own: Up now goes to column 2.
  e->OnVK_RIGHT(1, 1);
  EXPECT_EQ(e->GetCaret(), 11);
  EXPECT_FALSE(e->IsSelected());
  e->OnVK_UP(0, 0);
  EXPECT_EQ(e->GetCaret(), 2);
}

}  // namespace
