// The edit engine: editing operations, read-out, fullness and undo records.

#include <gtest/gtest.h>

#include <vector>

#include "text/engine/CFVT_Section.h"
#include "text/engine/CFX_Edit.h"
#include "text/engine/CFX_Edit_GroupUndoItem.h"
#include "text/engine/CFX_Edit_Undo.h"
#include "text/engine/CFX_Edit_UndoItem.h"
#include "text/engine/CFXEU_ClearRich.h"
#include "text/engine/CFXEU_SplitSection.h"
#include "text/engine/IFX_Edit_Iterator.h"
#include "text/engine/IFX_Edit_OprNotify.h"
#include "text/engine/tests/text_test_support.h"

namespace {

using fvtest::TestEdit;
using fvtest::TextTestHost;
using fvtest::U8;

// The cast is unchecked, so it holds only while e.edit points at a CFX_Edit. The tests go through
// it to reach GetUndo() and look at the recorded steps themselves.
CFX_Edit* Impl(TestEdit& e) { return static_cast<CFX_Edit*>(e.edit); }

// Puts the edit's iterator before the first word of section s, which is what word index -1 stands
// for, and lets GetSection() fill a local. Nothing checks that section s exists. The result is
// handed back by value, so ask again after each edit or undo.
CFVT_Section SectionAt(IFX_Edit* edit, int32_t s) {
  IFX_Edit_Iterator* it = edit->GetIterator();
  it->SetAt(CFVT_WordPlace(s, 0, -1));
  CFVT_Section section;
  it->GetSection(section);
  return section;
}

// An undo item that logs what is done to it.
class LogItem : public CFX_Edit_UndoItem {
 public:
  LogItem(std::vector<std::string>* log, std::string name, bool boundary = true)
      : log_(log), name_(std::move(name)), boundary_(boundary) {}
  // The destructor writes to the log as well, so the vector must outlive the item. Both tests
  // declare log before the list or group that takes the items, and locals die in reverse order.
  ~LogItem() override { log_->push_back("~" + name_); }
  void Undo() override { log_->push_back("u" + name_); }
  void Redo() override { log_->push_back("r" + name_); }
  void RestoreSelection() override { log_->push_back("s" + name_); }
  int32_t CanBeBoundary() override { return boundary_; }

 private:
  std::vector<std::string>* log_;
  std::string name_;
  bool boundary_;
};

TEST(EditUndoList, StepsRedoTailAndModifiedState) {
  std::vector<std::string> log;
  CFX_Edit_Undo undo(3);
  for (const char* name : {"a", "b", "c"})
    undo.AddItem(new LogItem(&log, name));
  EXPECT_TRUE(undo.IsModified());
  // Undo two, add one: the two undone steps are gone.
  undo.Undo();
  undo.Undo();
  // Adding d while c and b are undone frees that tail, the newest first, and leaves a and d. That
  // is why the count is 2 and the log ends in ~c, ~b.
  undo.AddItem(new LogItem(&log, "d"));
  EXPECT_FALSE(undo.CanRedo());
  EXPECT_EQ(undo.GetItemCount(), 2);
  EXPECT_EQ(log, (std::vector<std::string>{"uc", "ub", "~c", "~b"}));
  // Down to nothing done: not modified; one redo: modified again.
  undo.Undo();
  undo.Undo();
  EXPECT_FALSE(undo.IsModified());
  undo.Redo();
  EXPECT_TRUE(undo.IsModified());
  // Nothing to undo or redo does nothing.
  undo.Reset();
  undo.Undo();
  undo.Redo();
  EXPECT_FALSE(undo.IsModified());
  // At the capacity the oldest goes and the list stays modified for good.
  log.clear();
  for (const char* name : {"e", "f", "g", "h"})
    undo.AddItem(new LogItem(&log, name));
  // Four items go into a list of three: h pushes out e, and nothing else is freed.
  EXPECT_EQ(log, std::vector<std::string>{"~e"});
  while (undo.CanUndo())
    undo.Undo();
  // With e freed, undoing h, g and f still leaves e's change in the text, so having nothing left
  // to undo no longer means unmodified. Even Reset() keeps it so.
  EXPECT_TRUE(undo.IsModified());
  undo.Reset();
  EXPECT_TRUE(undo.IsModified());
}

TEST(EditUndoList, GroupBoundariesSkipItemsThatCannotBeThem) {
  std::vector<std::string> log;
  CFX_Edit_GroupUndoItem group(u"");
  group.AddUndoItem(new CFXEU_SplitSection(nullptr, 0, 1, 0));
  auto* first = new LogItem(&log, "x");
  auto* middle = new LogItem(&log, "y");
  auto* last = new LogItem(&log, "z");
  group.AddUndoItem(first);
  group.AddUndoItem(middle);
  group.AddUndoItem(last);
  group.AddUndoItem(new CFXEU_SplitSection(nullptr, 0, 1, 0));
  // Of the five items split, x, y, z, split, the marks land on x and z. The splits at index 0 and
  // 4 refuse to be a boundary, so the outermost items that accept take their place.
  group.UpdateItems();
  EXPECT_FALSE(group.GetItem(0)->IsFirst());
  EXPECT_TRUE(first->IsFirst());
  EXPECT_FALSE(middle->IsFirst() || middle->IsLast());
  EXPECT_TRUE(last->IsLast());
  EXPECT_FALSE(group.GetItem(4)->IsLast());
  group.Undo();
  group.Redo();
  group.RestoreSelection();
  // Undo runs from the last item to the first and redo the other way round, while the selection is
  // restored by x alone, the item marked first.
  EXPECT_EQ(log, (std::vector<std::string>{"uz", "uy", "ux", "rx", "ry", "rz", "sx"}));
}

class EditTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so no host state carries over. The TestEdit
  // locals of a test body are gone before host_ is.
  TextTestHost host_;
};

TEST_F(EditTest, ReadOut_SectionsJoinedByCRLFAndLineBreakMarksLeftOut) {
  TestEdit::Options options;
  options.rich = true;
  TestEdit e(host_, options);
  const CFVT_WordProps props(0, 10);
  e->InsertText(u"ab", 1, nullptr, &props);
  // The mark is stored as a word of its own, yet both read-outs below leave it out.
  e->InsertWord(0xFFFE, 1, &props);
  e->InsertReturn();
  e->InsertWord(u'c', 1, &props);
  EXPECT_EQ(e.Text(), "ab\r\nc");
  EXPECT_EQ(U8(e->GetRangeText(e->GetWholeWordRange())), "ab\r\nc");
  // A section break counts as one position although it reads out as two characters: a is 0, b 1,
  // the mark 2, the break 3 and c 4. The range 1 to 5 therefore takes everything after a.
  e->SetSelByIndex(1, 5);
  EXPECT_EQ(U8(e->GetSelText()), "b\r\nc");
}

TEST_F(EditTest, InsertText_BreaksTabsAndDroppedControls) {
  TestEdit e(host_);
  // Both orders of the pair, CR LF and LF CR, make one break and not two, so three sections come
  // out.
  e->InsertText(u"a\r\nb\n\rc");
  EXPECT_EQ(e.Text(), "a\r\nb\r\nc");
  // The tab becomes a space, while U+200E and U+0001 vanish without leaving a gap.
  e->SetText(u"x\ty\u200Ez\u0001");
  EXPECT_EQ(e.Text(), "x yz");
  // Single-line text drops the breaks and keeps the characters.
  TestEdit::Options options;
  options.multiLine = false;
  TestEdit single(host_, options);
  single->InsertText(u"a\r\nb");
  EXPECT_EQ(single.Text(), "ab");
}

TEST_F(EditTest, FullSingleLinePlate_RefusesAndKeepsTheLongestPrefixThatFits) {
  TestEdit::Options options;
  options.multiLine = false;
  options.autoReturn = false;
  options.plate = CFX_FloatRect(0, 0, 60, 20);
  TestEdit e(host_, options);
  // A long string: the prefix that fits stays, and one undo removes it all.
  EXPECT_TRUE(e->InsertText(u"abcdefghijklmnopqrstuvwxyz"));
  const std::string kept = e.Text();
  // The two bounds show that the text was really cut: something went in, but not all 26 letters.
  EXPECT_GT(kept.size(), 3u);
  EXPECT_LT(kept.size(), 26u);
  EXPECT_EQ(kept, std::string("abcdefghijklmnopqrstuvwxyz").substr(0, kept.size()));
  EXPECT_LE(e->GetContentRect().Width(), 60.0001f);
  // Now full: a typed character is refused and nothing is recorded.
  while (e->InsertWord(u'w')) {
  }
  // The loop has typed w until one was refused, so the count taken here must survive one more
  // refusal unchanged.
  const int32_t steps = Impl(e)->GetUndo()->GetItemCount();
  EXPECT_FALSE(e->InsertWord(u'w'));
  EXPECT_EQ(Impl(e)->GetUndo()->GetItemCount(), steps);
  while (e->CanUndo())
    e->Undo();
  EXPECT_EQ(e.Text(), "");
  // The first step on the list is the whole InsertText() call, so one redo brings back the kept
  // prefix and none of the single w's.
  e->Redo();
  EXPECT_EQ(e.Text(), kept);
}

TEST_F(EditTest, SetText_EndsWithAnEmptyUndoListAndTheCaretAtTheBegin) {
  TestEdit e(host_);
  e.Type(u"old text");
  ASSERT_TRUE(e->CanUndo());
  e->SetText(u"new");
  EXPECT_FALSE(e->CanUndo());
  EXPECT_FALSE(e->IsModified());
  EXPECT_EQ(e->GetCaret(), 0);
  // An undo after it has nothing of the old text to replay.
  EXPECT_FALSE(e->Undo());
  EXPECT_EQ(e.Text(), "new");
}

TEST_F(EditTest, BackspaceAndDeleteOfASectionBreak_UndoneWithTheSectionsProps) {
  TestEdit::Options options;
  options.rich = true;
  TestEdit e(host_, options);
  const CFVT_WordProps props(0, 10);
  e->SetText(u"ab\r\ncd", 1, nullptr, &props);
  // The second paragraph is centred and its own props say 20 points.
  e->SetCaret(3);
  e->SetRichTextAlignment(1);
  e->SetRichFontSize(20);
  ASSERT_EQ(SectionAt(e.edit, 1).SecProps.nAlignment, 1);
  ASSERT_EQ(SectionAt(e.edit, 1).WordProps.fFontSize, 20);
  for (bool forward : {false, true}) {
    SCOPED_TRACE(forward ? "delete" : "backspace");
    // Position 2 is the end of ab and 3 the start of cd, so Delete and Backspace take out the same
    // break from either side.
    e->SetCaret(forward ? 2 : 3);
    ASSERT_TRUE(forward ? e->Delete() : e->Backspace());
    EXPECT_EQ(e.Text(), "abcd");
    ASSERT_TRUE(e->Undo());
    EXPECT_EQ(e.Text(), "ab\r\ncd");
    // Joining the paragraphs does away with section 1, so the undo has to restore its alignment
    // and font size as well as the break.
    EXPECT_EQ(SectionAt(e.edit, 1).SecProps.nAlignment, 1);
    EXPECT_EQ(SectionAt(e.edit, 1).WordProps.fFontSize, 20);
  }
}

TEST_F(EditTest, RichClear_OneStepOfOneItemPerCharacterAndBreak) {
  TestEdit::Options options;
  options.rich = true;
  TestEdit e(host_, options);
  const CFVT_WordProps props(0, 10);
  e->SetText(u"ab\r\ncd", 1, nullptr, &props);
  e->SetSelByIndex(1, 4);  // b, the break, c
  ASSERT_TRUE(e->Clear());
  EXPECT_EQ(e.Text(), "ad");
  CFX_Edit_Undo* undo = Impl(e)->GetUndo();
  ASSERT_EQ(undo->GetItemCount(), 1);
  auto* group = dynamic_cast<CFX_Edit_GroupUndoItem*>(undo->GetItem(0));
  ASSERT_TRUE(group);
  ASSERT_EQ(group->GetItemCount(), 3);
  for (int32_t i = 0; i < 3; ++i)
    EXPECT_TRUE(dynamic_cast<CFXEU_ClearRich*>(group->GetItem(i)));
  e->Undo();
  EXPECT_EQ(e.Text(), "ab\r\ncd");
  // The selection over the cleared range comes back.
  int32_t start = -1;
  int32_t end = -1;
  e->GetSel(start, end);
  EXPECT_EQ(start, 1);
  EXPECT_EQ(end, 4);
  e->Redo();
  EXPECT_EQ(e.Text(), "ad");
}

TEST_F(EditTest, UndoDisabled_GroupsRecordNothingAndStepsWait) {
  TestEdit e(host_);
  e.Type(u"ab");
  // Switching undo off keeps the two steps already recorded but makes them unreachable until it is
  // switched on again.
  e->EnableUndo(0);
  EXPECT_FALSE(e->CanUndo());
  e->BeginGroupUndo(u"group");
  e->InsertWord(u'c');
  e->EndGroupUndo();
  EXPECT_EQ(Impl(e)->GetUndo()->GetItemCount(), 2);
  EXPECT_FALSE(e->Undo());
  e->EnableUndo(1);
  EXPECT_TRUE(e->CanUndo());
  // The step for b runs against abc, because c was never recorded. It removes b at its own place
  // and not the last character, which gives ac.
  e->Undo();
  EXPECT_EQ(e.Text(), "ac");
}

class CountingOprNotify : public IFX_Edit_OprNotify {
 public:
  void OnInsertWord(const CFVT_WordPlace&, const CFVT_WordPlace&) override { ++words; }
  void OnAddUndo(IFX_Edit_UndoItem*) override { ++undos; }
  int words = 0;
  int undos = 0;
};

TEST_F(EditTest, OprNotify_NoAddUndoAfterDisableFontFallback) {
  TestEdit e(host_);
  CountingOprNotify notify;
  e->SetOprNotify(&notify);
  e->EnableOprNotify(1);
  e.Type(u"ab");
  EXPECT_EQ(notify.words, 2);
  EXPECT_EQ(notify.undos, 2);
  e->BeginGroupUndo(u"");
  e.Type(u"cd");
  e->EndGroupUndo();
  // The group adds one step for c and d together, so undos goes from 2 to 3 while words goes up by
  // two.
  EXPECT_EQ(notify.undos, 3);
  // Whatever the name suggests, this call also ends the OnAddUndo() notices; OnInsertWord() still
  // comes for e.
  e->DisableFontFallback();
  e.Type(u"e");
  EXPECT_EQ(notify.words, 5);
  EXPECT_EQ(notify.undos, 3);
}

TEST_F(EditTest, DestroyedWithAGroupOpen_FreesTheGroupAndSubGroups) {
  TestEdit e(host_);
  // No EndGroupUndo() follows, so the group and both sub-groups are still open when e goes out of
  // scope.
  e->BeginGroupUndo(u"outer");
  e->BeginSubGroupUndo(u"sub");
  e.Type(u"ab");
  e->BeginSubGroupUndo(u"sub2");
  // Destroyed here: leak checks of sanitizer builds see the group go.
}

TEST_F(EditTest, SubGroups_FollowTheGroupsOwnItemsAndEmptyOnesGo) {
  TestEdit e(host_);
  e->BeginGroupUndo(u"");
  e->BeginSubGroupUndo(u"");
  e->InsertWord(u'a');
  e->BeginSubGroupUndo(u"");  // stays empty
  // Closes the sub-groups too, as no call ends them one by one. The one holding a becomes the
  // group's single item, and the empty one is dropped.
  e->EndGroupUndo();
  auto* group = dynamic_cast<CFX_Edit_GroupUndoItem*>(Impl(e)->GetUndo()->GetItem(0));
  ASSERT_TRUE(group);
  EXPECT_EQ(group->GetItemCount(), 1);
  EXPECT_TRUE(dynamic_cast<CFX_Edit_GroupUndoItem*>(group->GetItem(0)));
}

}  // namespace
