// Random editing sessions: whatever is done after the last SetText, undoing
// every step gives back that text, and redoing every step the end state.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "text/engine/CFX_Edit.h"
#include "text/engine/tests/text_test_support.h"

namespace {

using fvtest::TestEdit;
using fvtest::TextTestHost;
using fvtest::U8;

// The first 20 units are the letters a to p, three spaces and Q, and single typed characters come
// from these. RandomText draws from all 47, digits and Cyrillic letters included.
const char16_t kAlphabet[] = u"abcdefghij klmnop  QRSTUVWXYZ.,;0123456789абвгд";

// Plain text and rich XML are kept side by side, so an undo that restores the characters but not
// their formatting still shows as a difference.
struct Snapshot {
  std::string text;
  std::string rich;
};

Snapshot Take(IFX_Edit* edit) { return {U8(edit->GetText()), U8(edit->GetRichTextXML())}; }

// Drives one edit with operations drawn from a single seeded generator. Each draw moves the
// generator on, so adding, removing or reordering a Pick changes everything a seed does
// afterwards. The caller starts with SetText, calls Step repeatedly and takes a new baseline
// whenever Step returns true.
class Session {
 public:
  Session(IFX_Edit* edit, uint32_t seed, bool rich) : edit_(edit), rng_(seed), rich_(rich) {}

  // Gives 0 to n - 1, both ends included, so n must be at least 1. Callers that may also land
  // behind the last character pass the count plus one.
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  CFX_WideString RandomText(int min, int max, bool breaks) {
    // The length counts draws, not code units: RandomText(3, 40, true) makes 3 to 40 draws, but a
    // draw that yields a CR LF pair adds two units. With a min of 0 the text can be empty.
    const int n = min + Pick(max - min + 1);
    CFX_WideString s;
    for (int i = 0; i < n; ++i) {
      // About one draw in twelve becomes a break, in either of two spellings. The test on breaks
      // comes first, so without breaks no random number is used up here.
      if (breaks && Pick(12) == 0)
        s += Pick(2) ? u"\r\n" : u"\n";
      else
        s += kAlphabet[Pick(static_cast<int>(std::char_traits<char16_t>::length(kAlphabet)))];
    }
    return s;
  }

  // Rich text takes the caller's formatting, as an edit control gives it.
  const CFVT_WordProps* Props() {
    // The size is drawn for plain edits too, before rich_ is looked at, so both modes use up a
    // number here. Three draws in four give 10, the fourth gives 12.
    props_ = CFVT_WordProps(0, Pick(4) ? 10.0f : 12.0f);
    return rich_ ? &props_ : nullptr;
  }

  // An index equal to the word count puts the caret behind the last character; in an empty edit
  // the only choice is 0.
  void RandomCaret() { edit_->SetCaret(Pick(edit_->GetTotalWords() + 1)); }

  // The two ends are drawn independently and then sorted. They can be equal, so the operations
  // that follow also meet an empty selection.
  void RandomSelection() {
    const int total = edit_->GetTotalWords();
    const int a = Pick(total + 1);
    const int b = Pick(total + 1);
    edit_->SetSelByIndex(std::min(a, b), std::max(a, b));
  }

  // One random operation; SetText returns true.
  bool Step(std::string* log) {
    // Plain edits draw 0 to 8 and so never reach the formatting calls below the switch. Rich edits
    // draw 0 to 13, where 9 to 13 fall to the default, which makes formatting 5 draws in 14.
    const int kind = Pick(rich_ ? 14 : 9);
    switch (kind) {
      // Two values share this case, so typing a character is twice as likely as any other single
      // case.
      case 0:
      case 1:
        RandomCaret();
        edit_->InsertWord(kAlphabet[Pick(20)], 1, Props());
        *log += "w";
        return false;
      case 2:
        RandomCaret();
        edit_->InsertReturn();
        *log += "r";
        return false;
      case 3:
        RandomCaret();
        edit_->Backspace();
        *log += "b";
        return false;
      case 4:
        RandomCaret();
        edit_->Delete();
        *log += "d";
        return false;
      case 5:
        RandomSelection();
        edit_->Clear();
        *log += "c";
        return false;
      case 6:
        RandomCaret();
        edit_->InsertText(RandomText(3, 40, true), 1, nullptr, Props());
        *log += "t";
        return false;
      case 7:
        // Replacing the whole text is kept rare, one in 25 of these draws, because it starts a new
        // baseline and would leave little history to undo. The other 24 change the direction
        // instead.
        if (Pick(25) == 0) {
          edit_->SetText(RandomText(0, 60, true), 1, nullptr, Props());
          *log += "S";
          return true;
        }
        RandomSelection();
        edit_->SetDirectionRTL(Pick(2), rich_ ? Pick(2) : 1, 1);
        *log += "D";
        return false;
      case 8:
        RandomCaret();
        // Undo and redo run as a pair, so the session carries on from the end of its history. The
        // caret has just been moved at random, so neither may depend on where it stands.
        edit_->Undo();
        edit_->Redo();
        *log += "u";
        return false;
      default:
        break;
    }
    // Only the default case gets here, as every other case has returned. The selection is drawn
    // first because all the calls below act on it.
    RandomSelection();
    switch (Pick(10)) {
      case 0:
        edit_->SetRichTextBold(Pick(2), Pick(2));
        break;
      case 1:
        edit_->SetRichTextItalic(Pick(2));
        break;
      case 2:
        edit_->SetRichTextColor(Pick(2) ? 0x0000FF : 0xFF3300);
        break;
      case 3:
        edit_->SetRichTextUnderline(Pick(2));
        break;
      case 4:
        edit_->SetRichTextCrossout(Pick(2));
        break;
      case 5:
        // Sizes run from 8 to 15 in whole steps.
        edit_->SetRichFontSize(8.0f + static_cast<float>(Pick(8)));
        break;
      case 6:
        edit_->SetRichTextAlignment(Pick(3));
        break;
      case 7:
        edit_->SetRichTextLineLeading(static_cast<float>(Pick(4)));
        break;
      case 8:
        edit_->SetRichTextCharSpace(static_cast<float>(Pick(3)) * 0.5f);
        break;
      default:
        edit_->SetRichTextHorzScale(Pick(2) ? 100.0f : 80.0f);
        break;
    }
    *log += "p";
    return false;
  }

 private:
  IFX_Edit* edit_;
  std::mt19937 rng_;
  bool rich_;
  // A member, because Props hands out its address: the pointer stays usable after the call, until
  // the next Props overwrites the values.
  CFVT_WordProps props_;
};

// Shapes of edit the sessions run in.
enum class Shape {
  Scrolling,   // a large plate that scrolls: nothing is ever refused
  Full,        // a small plate that does not scroll: insertions are refused or cut
  SingleLine,  // one line, no breaks
  Limited,     // at most 40 characters
  Password,
};

struct RandomCase {
  bool rich;
  Shape shape;
};

class EditRandomTest : public ::testing::TestWithParam<RandomCase> {
 protected:
  TextTestHost host_;
};

TEST_P(EditRandomTest, UndoAllGivesTheLastSetTextAndRedoAllTheEnd) {
  const bool rich = GetParam().rich;
  const Shape shape = GetParam().shape;
  // The shape decides the options: only Scrolling gets the large plate and auto scroll, and only
  // SingleLine turns off multiple lines and automatic wrapping.
  TestEdit::Options options;
  options.rich = rich;
  options.plate = shape == Shape::Scrolling ? CFX_FloatRect(0, 0, 240, 120)
                                            : CFX_FloatRect(0, 0, 120, 40);
  options.autoScroll = shape == Shape::Scrolling;
  options.multiLine = shape != Shape::SingleLine;
  options.autoReturn = shape != Shape::SingleLine;
  // The last seeds once found faults here; they stay.
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 32u, 50u, 91u, 101u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    // Each seed gets a new edit, so no history or text carries over from the one before.
    TestEdit e(host_, options);
    if (shape == Shape::Limited)
      e->SetLimitChar(40);
    if (shape == Shape::Password)
      e->SetPasswordChar(u'*');
    Session session(e.edit, seed, rich);
    e->SetText(session.RandomText(10, 80, true), 1, nullptr, session.Props());
    // The baseline is read back from the edit, not kept from the input, since the shape may cut or
    // change what SetText was given.
    Snapshot start = Take(e.edit);
    std::string log;
    for (int i = 0; i < 160; ++i) {
      if (session.Step(&log))
        start = Take(e.edit);
    }
    // The trace copies the log as it is now, so it has to come after the loop to show every step.
    // Each step adds one letter: "wwb" is two typed characters and a backspace.
    SCOPED_TRACE(log);
    const Snapshot end = Take(e.edit);
    // A failing Undo ends the test here; otherwise CanUndo could stay true and the loop would not
    // end.
    while (e->CanUndo())
      ASSERT_TRUE(e->Undo());
    EXPECT_EQ(Take(e.edit).text, start.text);
    EXPECT_EQ(Take(e.edit).rich, start.rich);
    // This holds only while the whole session fits in the undo history. Once steps are dropped the
    // edit stays modified, as EditUndoCapacity shows.
    EXPECT_FALSE(e->IsModified());
    while (e->CanRedo())
      ASSERT_TRUE(e->Redo());
    EXPECT_EQ(Take(e.edit).text, end.text);
    EXPECT_EQ(Take(e.edit).rich, end.rich);
  }
}

std::string CaseName(const ::testing::TestParamInfo<RandomCase>& info) {
  // Indexed by the numeric value of Shape, so the order must match the enum and a new shape needs
  // an entry here. A rich, full case is named "RichFull".
  static const char* const kShapes[] = {"Scrolling", "Full", "SingleLine", "Limited",
                                        "Password"};
  return std::string(info.param.rich ? "Rich" : "Plain") +
         kShapes[static_cast<int>(info.param.shape)];
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, EditRandomTest,
    ::testing::Values(RandomCase{false, Shape::Scrolling}, RandomCase{true, Shape::Scrolling},
                      RandomCase{false, Shape::Full}, RandomCase{true, Shape::Full},
                      RandomCase{false, Shape::SingleLine}, RandomCase{true, Shape::SingleLine},
                      RandomCase{false, Shape::Limited}, RandomCase{true, Shape::Limited},
                      RandomCase{false, Shape::Password}, RandomCase{true, Shape::Password}),
    CaseName);

// Past the capacity the oldest steps go: undoing all that remain leaves the
// first one done, and the edit counts as modified for good.
TEST(EditUndoCapacity, OldestStepsDropAndTheEditStaysModified) {
  TextTestHost host;
  TestEdit::Options options;
  options.autoScroll = true;
  TestEdit e(host, options);
  // Two steps more than the history holds, each a single insertion. Auto scroll lets the text grow
  // without an insertion being refused, so the count of steps is exact.
  for (int i = 0; i < kFXEditUndoSteps + 2; ++i) {
    if (i % 20 == 19)
      e->InsertReturn();
    else
      e->InsertWord(static_cast<uint16_t>('a' + i % 26));
  }
  int undone = 0;
  while (e->CanUndo()) {
    e->Undo();
    ++undone;
  }
  EXPECT_EQ(undone, kFXEditUndoSteps);
  // The two dropped steps are i = 0 and i = 1, which typed 'a' and 'b'. They can no longer be
  // undone, so these letters remain.
  EXPECT_EQ(e.Text(), "ab");
  EXPECT_TRUE(e->IsModified());
  // Emptying the history does not make the edit count as unmodified.
  e->ResetUndo();
  EXPECT_TRUE(e->IsModified());
}

}  // namespace

namespace {

// Insertions at every place of wrapped text, cut to what fits a full plate:
// one undo takes back exactly the insertion, one redo puts it back.
TEST(EditUndoReplay, InsertionsAnywhereInWrappedTextUndoAndRedoExactly) {
  TextTestHost host;
  TestEdit::Options options;
  options.plate = CFX_FloatRect(0, 0, 90, 36);
  for (const char16_t* inserted :
       {u"xy\r\nz", u"one two\r\nthree\r\nfour five six", u"\r\n\r\nab cd\r\nef"}) {
    TestEdit e(host, options);
    e->SetText(u"alpha beta gamma delta epsilon");
    const int32_t total = e->GetTotalWords();
    // Includes total itself, the place behind the last character. The count taken once is good for
    // all passes, because each pass sets the same text again.
    for (int32_t caret = 0; caret <= total; ++caret) {
      SCOPED_TRACE(testing::Message() << fvtest::U8(inserted) << " at " << caret);
      e->SetText(u"alpha beta gamma delta epsilon");
      e->SetCaret(caret);
      const std::string before = e.Text();
      // A refused insertion leaves no step of its own, so an undo here would have nothing to take
      // back.
      if (!e->InsertText(inserted))
        continue;
      // The plate may have cut the insertion, so the expected state is what the edit holds now,
      // not the text that was passed in.
      const std::string after = e.Text();
      ASSERT_TRUE(e->Undo());
      EXPECT_EQ(e.Text(), before);
      ASSERT_TRUE(e->Redo());
      EXPECT_EQ(e.Text(), after);
    }
  }
}

}  // namespace

namespace {

// Text set beyond what the plate shows stays whole through delete and undo.
TEST(EditUndoReplay, UndoingADeletionInAnOverfullEditPutsEverythingBack) {
  TextTestHost host;
  TestEdit::Options options;
  options.plate = CFX_FloatRect(0, 0, 60, 24);
  TestEdit e(host, options);
  const CFX_WideString text(u"a long text that overflows the small plate by far\r\nand more");
  e->SetText(text);
  // What the edit reports after SetText is the reference for both undos, first of a deleted range
  // and then of a single backspace.
  const std::string full = e.Text();
  e->SetSelByIndex(2, 30);
  ASSERT_TRUE(e->Clear());
  ASSERT_TRUE(e->Undo());
  EXPECT_EQ(e.Text(), full);
  e->SetCaret(10);
  ASSERT_TRUE(e->Backspace());
  ASSERT_TRUE(e->Undo());
  EXPECT_EQ(e.Text(), full);
}

}  // namespace
