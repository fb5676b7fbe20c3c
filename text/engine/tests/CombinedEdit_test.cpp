// The combined edit: a chain of boxes through which one text flows. The
// random sessions hold the joined text of the boxes against a plain model of
// the accepted edits after every command, undo and redo.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "text/engine/CFX_EditCombiation.h"
#include "text/engine/IFX_Edit.h"
#include "text/engine/IFX_VariableText.h"
#include "text/engine/tests/text_test_support.h"

namespace {

using fvtest::TextTestHost;
using fvtest::U8;

// The 0 and 10 match the font index that Chain expects from AddFontByFXFont and the size it gives
// each box.
const CFVT_WordProps kProps(0, 10);

// Sets up one combination whose boxes share a font map and edit settings, differing in their
// plates. The unique_ptr member makes a Chain impossible to copy, so comb_ is deleted once.
class Chain {
 public:
  Chain(TextTestHost& host, const std::vector<CFX_FloatRect>& plates) {
    map_ = host.MakeFontMap();
    EXPECT_EQ(map_->AddFontByFXFont(fvtest::LiberationSans(), "Liberation Sans", 0, 0), 0);
    // The cast is unchecked: it relies on NewEditCombiation returning a CFX_EditCombiation.
    comb_ = static_cast<CFX_EditCombiation*>(IFX_EditCombiation::NewEditCombiation());
    for (const CFX_FloatRect& plate : plates) {
      IFX_Edit* edit = IFX_Edit::NewEdit();
      edit->SetFontMap(map_.get(), 0);
      edit->SetFontSize(10, 0);
      edit->SetRichText(1, 0);
      edit->SetMultiLine(1, 0);
      edit->SetAutoReturn(1, 0);
      edit->SetPlateRect(plate, 0);
      edit->Initialize();
      edit->Paint();
      // The paragraph runs on through every box.
      edit->GetVariableText()->ClearSectionBreak(0);
      // Chain keeps no pointer of its own to the edit; from here on the tests reach it by index
      // through GetEdit.
      comb_->AddEdit(edit);
    }
    comb_->SetCaret(0, 0);
  }
  // The body runs before map_ is destroyed, so the font map that the boxes were given as a raw
  // pointer outlives the combination.
  ~Chain() { IFX_EditCombiation::DelEditCombiation(comb_); }

  CFX_EditCombiation* operator->() { return comb_; }
  CFX_EditCombiation* get() { return comb_; }
  std::string Text() const { return U8(comb_->GetJoinedText()); }
  std::string Box(int32_t i) const { return U8(comb_->GetEdit(i)->GetText()); }

  // Sends each character as a command of its own and drops the results, so a refused character
  // goes unnoticed here. Tests that depend on the outcome check the boxes afterwards.
  void Type(const std::u16string& text) {
    for (char16_t ch : text) {
      if (ch == u'\n')
        comb_->InsertReturn(nullptr, &kProps, 1);
      else
        comb_->InsertWord(ch, 1, &kProps, 1, 0);
    }
  }

 private:
  std::unique_ptr<CPWL_FontMap> map_;
  CFX_EditCombiation* comb_ = nullptr;
};

std::string U8(const std::u16string& s) {
  return U8(CFX_WideString(s.c_str()));
}

// A plain model of the accepted edits, with one entry per undo step.
class Model {
 public:
  // Pushes a step even when the text is unchanged. A refused edit, a format or a plate change
  // therefore takes one undo step here, and the chain must count its steps alike or later undos
  // drift apart.
  void Command(const std::u16string& after) {
    undo_.push_back(text_);
    // A new command ends the redo line, since the undone texts no longer follow from the current
    // one.
    redo_.clear();
    text_ = after;
  }
  // Moves the current text to redo_ and takes the newest undo text. After the commands "a" and
  // "ab", one undo gives "a" and leaves "ab" to redo. With nothing to undo the text stays as it
  // is.
  void Undo() {
    if (undo_.empty()) return;
    redo_.push_back(text_);
    text_ = undo_.back();
    undo_.pop_back();
  }
  void Redo() {
    if (redo_.empty()) return;
    undo_.push_back(text_);
    text_ = redo_.back();
    redo_.pop_back();
  }
  const std::u16string& text() const { return text_; }

 private:
  std::u16string text_;
  // Whole texts from before each step, newest at the back; redo_ holds the undone ones in the same
  // order.
  std::vector<std::u16string> undo_;
  std::vector<std::u16string> redo_;
};

// An index outside the text returns it unchanged, so a backspace at joined position 0, which asks
// for -1, is harmless. A count running past the end is cut short by std::u16string::erase.
std::u16string Erase(std::u16string s, int32_t at, int32_t count = 1) {
  if (at >= 0 && at < static_cast<int32_t>(s.size()))
    s.erase(static_cast<size_t>(at), static_cast<size_t>(count));
  return s;
}

// Each box's text, "|" after a box whose paragraph ends there, "~" where it
// runs on, and "^" at the caret of the focus box.
std::string Describe(Chain& chain) {
  std::string out;
  for (int32_t i = 0; i < chain->GetEditCount(); ++i) {
    std::string box = chain.Box(i);
    if (i == chain->GetFocusIndex()) {
      const int32_t caret = chain->GetEdit(i)->GetCaret();
      // The caret is a word index within its own box and is written after the text, not inside it:
      // a box "bb" with the caret at its end reads [bb ^2].
      box += " ^" + std::to_string(caret);
    }
    out += "[" + box + "]" + (chain->HasEndBreak(i) ? "|" : "~");
  }
  return out;
}

std::u16string Joined(Chain& chain) {
  const CFX_WideString text = chain->GetJoinedText();
  return std::u16string(text.c_str(), static_cast<size_t>(text.GetLength()));
}

// Box sizes and length of one kind of session.
struct SessionShape {
  const char* name;
  // Both ends of a range can be drawn. The steps are the commands of one session, and the seeds
  // run from 1 up to the count given.
  int minWidth, maxWidth, minHeight, maxHeight, steps;
  uint32_t seeds;
};

// Runs one seeded session. Each step notes the chain's state, draws a command, applies it to the
// chain and the model, then compares the two texts. A mismatch returns from here at once, so the
// caller has to look for the fatal failure.
void RunSession(TextTestHost& host, const SessionShape& shape, uint32_t seed) {
  std::mt19937 rng(seed);
  // Every draw comes from the one generator, so the order of calls is part of a session: adding or
  // moving a pick changes everything the same seed does afterwards.
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const int32_t nBoxes = pick(1, 8);
  std::vector<CFX_FloatRect> plates;
  for (int32_t i = 0; i < nBoxes; ++i) {
    const float width = static_cast<float>(pick(shape.minWidth, shape.maxWidth));
    const float height = static_cast<float>(pick(shape.minHeight, shape.maxHeight));
    // Tops lie 60 apart and the sessions use heights of at most 50, here and in the plate command,
    // so boxes do not overlap.
    const float y = 800.0f - static_cast<float>(i) * 60.0f;
    plates.emplace_back(10, y - height, 10 + width, y);
  }
  Chain chain(host, plates);
  Model model;
  // Three of the sixteen characters are spaces, so about one typed character in five ends a word
  // and gives the text a place to wrap.
  const std::u16string alphabet = u"abcdefghij   klm";
  std::string log;
  for (int step = 0; step < shape.steps; ++step) {
    // Read before the command, which moves the caret. It indexes the joined text, where a
    // paragraph end between boxes counts as one character.
    const int32_t nJoined = chain->GetJoinedCaret();
    const std::u16string before = model.text();
    const std::string state = Describe(chain);
    // The thresholds are cumulative percentages: below 45 types a character, 45 to 51 inserts a
    // return, and so on up to 98 and 99 for a batch.
    const int op = pick(0, 99);
    std::string what;
    if (op < 45) {
      const char16_t ch =
          alphabet[static_cast<size_t>(pick(0, static_cast<int>(alphabet.size()) - 1))];
      what = "type " + U8(std::u16string(1, ch));
      std::u16string after = before;
      // The chain decides whether the character is accepted. The model follows its answer, so a
      // refusal that still changed the text, or a success that did not, fails the comparison
      // below.
      if (chain->InsertWord(ch, 1, &kProps, 1, 0))
        after.insert(static_cast<size_t>(nJoined), 1, ch);
      model.Command(after);
    } else if (op < 52) {
      what = "return";
      std::u16string after = before;
      if (chain->InsertReturn(nullptr, &kProps, 1))
        after.insert(static_cast<size_t>(nJoined), 1, u'\n');
      model.Command(after);
    } else if (op < 60) {
      what = "backspace";
      chain->Backspace();
      const std::u16string now = Joined(chain);
      // An unchanged text passes as a refusal, but any change must be exactly the loss of the
      // character before the caret.
      model.Command(now == before ? before : Erase(before, nJoined - 1));
    } else if (op < 65) {
      what = "delete";
      chain->Delete();
      const std::u16string now = Joined(chain);
      // Same rule as for backspace, with the character after the caret; at the end of the text
      // Erase has nothing to remove.
      model.Command(now == before ? before : Erase(before, nJoined));
    } else if (op < 72) {
      const int32_t box = pick(0, nBoxes - 1);
      const int32_t total = chain->GetEdit(box)->GetTotalWords();
      what = "caret";
      // Moving the caret is no undo step, so the model is not told.
      chain->SetCaret(box, pick(0, std::max(0, total)));
    } else if (op < 77) {
      // A selection from one box to another, cleared in one step.
      const int32_t first = pick(0, nBoxes - 1);
      const int32_t last = pick(first, nBoxes - 1);
      std::u16string after = before;
      std::vector<std::pair<int32_t, int32_t>> cut;
      int32_t offset = 0;
      for (int32_t i = 0; i < nBoxes; ++i) {
        IFX_Edit* edit = chain->GetEdit(i);
        const int32_t total = std::max(0, edit->GetTotalWords());
        // Drops what an earlier step left selected; otherwise boxes outside the drawn range would
        // be cleared too, and the model would not know.
        edit->SelectNone();
        if (i >= first && i <= last && total > 0) {
          // The first box is cut from a random start, the last up to a random end and those
          // between them whole; when both are the same box, the cut lies within it.
          const int32_t a = i == first ? pick(0, total) : 0;
          const int32_t b = i == last ? pick(a, total) : total;
          if (b > a) {
            edit->SetSelByIndex(a, b);
            cut.emplace_back(offset + a, b - a);
          }
        }
        // A box with an end break takes one more place for the newline. After "aaaa" with a break,
        // the next box starts at joined index 5.
        offset += total + chain->HasEndBreak(i);
      }
      // Cuts are erased from the back so that the offsets of the earlier ones stay valid. For
      // "aaaa\nbb" with cuts (2,2) and (5,1), the text becomes "aaaa\nb" and then "aa\nb"; the
      // break itself is kept.
      for (auto it = cut.rbegin(); it != cut.rend(); ++it)
        after = Erase(after, it->first, it->second);
      what = "clear";
      chain->Clear(0);
      model.Command(after);
    } else if (op < 84) {
      const int kind = pick(0, 4);
      for (int32_t i = 0; i < nBoxes; ++i) chain->GetEdit(i)->SelectNone();
      const int32_t box = pick(0, nBoxes - 1);
      chain->GetEdit(box)->SelectAll();
      what = "format " + std::to_string(kind);
      switch (kind) {
        case 0:
          chain->SetRichFontSize(static_cast<float>(pick(6, 18)));
          break;
        case 1:
          chain->SetRichTextBold(pick(0, 1), 0);
          break;
        case 2:
          chain->SetRichTextCharSpace(static_cast<float>(pick(0, 3)));
          break;
        case 3:
          chain->SetRichTextAlignment(pick(0, 2));
          break;
        default:
          chain->SetRichTextColor(0x0000FF);
          break;
      }
      // Formatting may move text between boxes but must leave the joined text alone, yet it still
      // counts as an undo step.
      model.Command(before);
    } else if (op < 88) {
      const int32_t box = pick(0, nBoxes - 1);
      const CFX_FloatRect old = chain->GetEdit(box)->GetPlateRect();
      const float width = static_cast<float>(pick(8, 120));
      const float height = static_cast<float>(pick(6, 50));
      what = "plate";
      // The top left corner stays put while width and height change, so text has to flow on or
      // back.
      chain->SetEditPlateRectAt(
          CFX_FloatRect(old.left, old.top - height, old.left + width, old.top), box);
      model.Command(before);
    } else if (op < 95) {
      what = "undo";
      chain->Undo();
      model.Undo();
    } else if (op < 98) {
      what = "redo";
      chain->Redo();
      model.Redo();
    } else {
      what = "batch";
      chain->BeginBatch(3);
      chain->SetRichFontSize(static_cast<float>(pick(6, 18)));
      std::u16string after = before;
      for (int k = 0; k < 3; ++k) {
        // Read anew for each character, since every accepted one moves the caret.
        const int32_t at = chain->GetJoinedCaret();
        if (chain->InsertWord(u'x', 1, &kProps, 1, 0))
          after.insert(static_cast<size_t>(at), 1, u'x');
      }
      chain->EndBatch();
      // The size change and the three characters make a single command, so one undo must take all
      // of them back.
      model.Command(after);
    }
    // Logged before the check, so the failing command is the last one in the message.
    log += what + "; ";
    ASSERT_EQ(Joined(chain), model.text())
        << shape.name << " seed " << seed << ", boxes " << nBoxes << ", step " << step << ": "
        << log << "\nbefore: " << state << "\nafter:  " << Describe(chain);
  }
}

class CombinedEditTest : public ::testing::Test {
 protected:
  // Made afresh for each test, but shared by all chains and sessions within one.
  TextTestHost host_;
};

// Typing, returns, backspace, delete, clears across boxes, formatting,
// plate changes, undo, redo and batches: after every one the joined text is
// the model's (nothing lost, nothing doubled), and one undo steps every box
// back to the text before the command.
TEST_F(CombinedEditTest, RandomSessions_JoinedTextFollowsTheModel) {
  const SessionShape shapes[] = {
      {"roomy boxes", 30, 120, 14, 50, 160, 80},
      {"cramped boxes", 4, 70, 5, 40, 300, 25},
  };
  for (const SessionShape& shape : shapes) {
    for (uint32_t seed = 1; seed <= shape.seeds; ++seed) {
      RunSession(host_, shape, seed);
      // A failed ASSERT leaves RunSession alone, not this test; without this check the remaining
      // seeds would run on after the first mismatch.
      if (HasFatalFailure()) return;
    }
  }
}

// One-line boxes stacked 20 units apart, each 60 wide.
std::vector<CFX_FloatRect> Lines(int32_t count, float width = 60, float height = 14) {
  std::vector<CFX_FloatRect> plates;
  for (int32_t i = 0; i < count; ++i) {
    // Heights above 20 make neighbours overlap: at 26 the first box spans 774 to 800 and the
    // second 754 to 780. Tests that find a box by a point need lower boxes.
    const float top = 800.0f - 20.0f * static_cast<float>(i);
    plates.emplace_back(10, top - height, 10 + width, top);
  }
  return plates;
}

class CountingSink : public IFX_EditCombiation_OprNotify {
 public:
  void OnCombinationChanged() override { ++count; }
  int count = 0;
};

TEST_F(CombinedEditTest, TypingIntoAFullBox_CarriesTheWordTheCharacterAndTheCaretOn) {
  Chain chain(host_, Lines(2));
  chain.Type(u"aaaa bbbb");
  ASSERT_EQ(chain.Box(1), "");
  chain->SetCaret(0, 7);  // "aaaa bb|bb"
  std::u16string model = u"aaaa bbbb";
  int typed = 0;
  // Types until the first character reaches the second box; the limit of 20 keeps a chain that
  // never overflows from looping forever.
  while (chain.Box(1).empty() && typed < 20) {
    ASSERT_TRUE(chain->InsertWord(u'x', 1, &kProps, 1, 0));
    model.insert(static_cast<size_t>(7 + typed), 1, u'x');
    ++typed;
  }
  EXPECT_EQ(chain.Box(0), "aaaa ");
  EXPECT_EQ(chain.Box(1), U8(model.substr(5)));
  EXPECT_EQ(chain->GetFocusIndex(), 1);
  // The word begins at joined index 5 and the caret stands at 7 + typed, which leaves 2 + typed
  // inside the second box.
  EXPECT_EQ(chain->GetEdit(1)->GetCaret(), 2 + typed);
  EXPECT_EQ(chain.Text(), U8(model));
  // Undo takes the last character back and the caret into the first box.
  chain->Undo();
  model.erase(static_cast<size_t>(7 + typed - 1), 1);
  EXPECT_EQ(chain.Text(), U8(model));
  EXPECT_EQ(chain.Box(1), "");
  EXPECT_EQ(chain->GetFocusIndex(), 0);
}

TEST_F(CombinedEditTest, ASpaceNearTheHeadOfABox_PullsWholeWordsBack) {
  Chain chain(host_, Lines(2));
  chain.Type(u"aaaa cccccccc");
  ASSERT_EQ(chain.Box(0), "aaaa ");
  ASSERT_EQ(chain.Box(1), "cccccccc");
  chain->SetCaret(1, 2);
  ASSERT_TRUE(chain->InsertWord(u' ', 1, &kProps, 1, 0));
  // The space splits the long word, and its first part "cc" now fits behind "aaaa ". The caret, at
  // joined index 8, lands at 1 in the second box because the first now holds seven characters.
  EXPECT_EQ(chain.Box(0), "aaaa cc");
  EXPECT_EQ(chain.Box(1), " cccccc");
  EXPECT_EQ(chain.Text(), "aaaa cc cccccc");
  EXPECT_EQ(chain->GetFocusIndex(), 1);
  EXPECT_EQ(chain->GetEdit(1)->GetCaret(), 1);
}

TEST_F(CombinedEditTest, BackspaceAndDeleteAtABoxEdge_JoinTheParagraphAcrossBoxes) {
  // Both keys remove the same newline at joined index 4, one from the head of the second box and
  // one from the end of the first.
  for (const bool bBackspace : {true, false}) {
    SCOPED_TRACE(bBackspace ? "backspace" : "delete");
    Chain chain(host_, Lines(2));
    chain.Type(u"aaaa\nbb");
    ASSERT_EQ(chain.Text(), "aaaa\nbb");
    ASSERT_EQ(chain->HasEndBreak(0), 1);
    ASSERT_EQ(chain.Box(1), "bb");
    if (bBackspace) {
      chain->SetCaret(1, 0);
      chain->Backspace();
    } else {
      chain->SetCaret(0, 4);
      chain->Delete();
    }
    EXPECT_EQ(chain.Text(), "aaaabb");
    EXPECT_EQ(chain.Box(0), "aaaabb");
    EXPECT_EQ(chain->HasEndBreak(0), 0);
    EXPECT_EQ(chain->GetFocusIndex(), 0);
    EXPECT_EQ(chain->GetEdit(0)->GetCaret(), 4);
    chain->Undo();
    EXPECT_EQ(chain.Box(0), "aaaa");
    EXPECT_EQ(chain.Box(1), "bb");
    EXPECT_EQ(chain->HasEndBreak(0), 1);
    // Undo puts the caret back where the key was pressed, in the second box for backspace (4
    // characters and a break, so 5) and in the first for delete.
    EXPECT_EQ(chain->GetFocusIndex(), bBackspace ? 1 : 0);
    EXPECT_EQ(chain->GetJoinedCaret(), bBackspace ? 5 : 4);
  }
}

TEST_F(CombinedEditTest, Formatting_ReflowsOnlyWhereTheTextChangesSize) {
  Chain chain(host_, Lines(4, 80, 26));
  chain.Type(u"one two three four five six seven eight");
  const std::string text = chain.Text();
  auto boxes = [&] {
    std::string out;
    for (int32_t i = 0; i < chain->GetEditCount(); ++i) out += "[" + chain.Box(i) + "]";
    return out;
  };
  auto selectAll = [&] {
    for (int32_t i = 0; i < chain->GetEditCount(); ++i) chain->GetEdit(i)->SelectAll();
  };
  const std::string before = boxes();
  // Selected anew before each command, so that every format covers the text of all boxes.
  selectAll();
  chain->SetRichTextAlignment(1);
  selectAll();
  chain->SetRichTextColor(0xFF0000);
  selectAll();
  chain->SetRichTextUnderline(1);
  EXPECT_EQ(boxes(), before);

  selectAll();
  chain->SetRichFontSize(16);
  EXPECT_EQ(chain.Text(), text);
  EXPECT_NE(boxes(), before);
  // The 13 characters of "one two three" serve as the mark: at size 16 the first box must hold
  // fewer, at size 6 more.
  EXPECT_LT(chain.Box(0).size(), std::string("one two three").size()) << boxes();
  selectAll();
  chain->SetRichFontSize(6);
  EXPECT_EQ(chain.Text(), text);
  EXPECT_GT(chain.Box(0).size(), std::string("one two three").size());
}

TEST_F(CombinedEditTest, BatchThree_DefersReflowButScriptReflowsAtOnce) {
  Chain chain(host_, Lines(4, 80, 26));
  CountingSink sink;
  chain->SetOprNotify(&sink);
  chain.Type(u"one two three four five six");
  // One notification for each of the 27 typed characters.
  ASSERT_EQ(sink.count, 27);
  const std::string box0 = chain.Box(0);
  chain->BeginBatch(3);
  for (int32_t i = 0; i < chain->GetEditCount(); ++i) chain->GetEdit(i)->SelectAll();
  EXPECT_EQ(chain->SetRichFontSize(20), 1);
  // Inside the batch the new size leaves the text where it was; the script change below then moves
  // it without waiting for EndBatch.
  EXPECT_EQ(chain.Box(0), box0);
  chain->SetRichTextScript(1);
  EXPECT_NE(chain.Box(0), box0);
  EXPECT_EQ(sink.count, 27);
  chain->EndBatch();
  // The whole batch adds a single notification, sent when it ends.
  EXPECT_EQ(sink.count, 28);
  EXPECT_EQ(chain.Text(), "one two three four five six");
  // The batch is one step.
  chain->Undo();
  EXPECT_EQ(chain.Box(0), box0);
  EXPECT_EQ(chain.Text(), "one two three four five six");
}

TEST_F(CombinedEditTest, ChainBasics_AddTwiceUndoAnyAndArrowsAcrossBoxes) {
  Chain chain(host_, Lines(3));
  IFX_Edit* first = chain->GetEdit(0);
  // Adding an edit that is already in the chain must not give it a second place.
  chain->AddEdit(first);
  EXPECT_EQ(chain->GetEditCount(), 3);
  EXPECT_EQ(chain->GetEdit(3), nullptr);
  EXPECT_EQ(chain->CanUndo(), 0);
  chain.Type(u"aaaa\nbbbb\ncccc");
  ASSERT_EQ(chain.Text(), "aaaa\nbbbb\ncccc");
  // One edit that can undo is enough; one undo steps every box once.
  EXPECT_EQ(chain->CanUndo(), 1);
  EXPECT_EQ(chain->GetEdit(0)->CanUndo(), 1);

  chain->SetCaret(1, 2);
  // Moving up keeps the column, 2 here, and a second move up in the first box leaves the focus
  // where it is.
  chain->OnVK_UP(0, 0);
  EXPECT_EQ(chain->GetFocusIndex(), 0);
  EXPECT_EQ(chain->GetEdit(0)->GetCaret(), 2);
  chain->OnVK_UP(0, 0);
  EXPECT_EQ(chain->GetFocusIndex(), 0);
  chain->OnVK_DOWN(0, 0);
  EXPECT_EQ(chain->GetFocusIndex(), 1);
  chain->SetCaret(1, 4);
  chain->OnVK_RIGHT(0, 0);
  EXPECT_EQ(chain->GetFocusIndex(), 2);
  EXPECT_EQ(chain->GetEdit(2)->GetCaret(), 0);
  chain->OnVK_LEFT(0, 0);
  EXPECT_EQ(chain->GetFocusIndex(), 1);
  EXPECT_EQ(chain->GetEdit(1)->GetCaret(), 4);
  chain->SetCaret(2, 4);
  // At the end of the last box neither key has anywhere to go, so the focus stays.
  chain->OnVK_DOWN(0, 0);
  chain->OnVK_RIGHT(0, 0);
  EXPECT_EQ(chain->GetFocusIndex(), 2);
}

TEST_F(CombinedEditTest, ADragAcrossThreeBoxes_ClearsInOneStepAndKeepsTheFocusInTheFirst) {
  Chain chain(host_, Lines(4));
  CountingSink sink;
  chain.Type(u"aaaa\nbbbb\ncccc\ndddd");
  chain->SetOprNotify(&sink);
  const std::string text = chain.Text();
  // Gives a point dx right of the left edge of a box's content and halfway up it, so that the
  // mouse meets the text and not the empty plate.
  auto inside = [&](int32_t box, float dx) {
    const CFX_FloatRect content = chain->GetEdit(box)->GetContentRect();
    return CFX_PointF(content.left + dx, (content.top + content.bottom) / 2);
  };
  chain->OnMouseDown(inside(1, 8), 0, 0);
  EXPECT_EQ(chain->GetFocusIndex(), 1);
  chain->OnMouseMove(inside(3, 8), 0, 0);
  EXPECT_EQ(chain->GetEdit(1)->IsSelected(), 1);
  EXPECT_EQ(chain->GetEdit(2)->IsSelected(), 1);
  EXPECT_EQ(chain->GetEdit(3)->IsSelected(), 1);
  EXPECT_EQ(chain->GetEdit(0)->IsSelected(), 0);
  EXPECT_EQ(chain->Clear(1), 1);
  EXPECT_EQ(sink.count, 1);
  // The focus stays in the box where the drag began, not in box 0, which was never selected.
  EXPECT_EQ(chain->GetFocusIndex(), 1);
  EXPECT_NE(chain.Text(), text);
  chain->Undo();
  EXPECT_EQ(chain.Text(), text);
}

// Boxes no command can fill, words no box can hold and long chains end the
// command with a refusal; nothing is lost or doubled on the way.
TEST_F(CombinedEditTest, HostileChains_EndWithoutLosingText) {
  struct Case {
    const char* name;
    int32_t boxes;
    float width;
    float height;
    std::u16string text;
  };
  // At font size 10, a width of 2 or a height of 3 leaves no room for a character, and the
  // 26-letter word has no space at which to break.
  const Case cases[] = {
      {"narrower than a character", 4, 2, 30, u"hello world"},
      {"lower than a line", 4, 60, 3, u"hello world again"},
      {"a word longer than a box", 3, 30, 14, u"abcdefghijklmnopqrstuvwxyz tail"},
      {"fifty boxes", 50, 20, 14, std::u16string(300, u'w')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Chain chain(host_, Lines(c.boxes, c.width, c.height));
    std::u16string model;
    for (char16_t ch : c.text) {
      const int32_t at = chain->GetJoinedCaret();
      if (chain->InsertWord(ch, 1, &kProps, 1, 0)) model.insert(static_cast<size_t>(at), 1, ch);
      ASSERT_EQ(Joined(chain), model);
    }
    chain->SetCaret(0, 0);
    for (int k = 0; k < 3; ++k) {
      const int32_t at = chain->GetJoinedCaret();
      if (chain->InsertReturn(nullptr, &kProps, 1)) model.insert(static_cast<size_t>(at), 1, u'\n');
      ASSERT_EQ(Joined(chain), model);
    }
    chain->SetCaret(c.boxes - 1, 0);
    for (int k = 0; k < 5; ++k) {
      chain->Backspace();
      // One backspace may take at most one character. The model is then reset to the real text,
      // since the test does not predict which backspaces are refused.
      ASSERT_EQ(Joined(chain).size() + 1 >= model.size(), true);
      model = Joined(chain);
    }
    for (int32_t i = 0; i < chain->GetEditCount(); ++i) chain->GetEdit(i)->SelectAll();
    chain->SetRichFontSize(24);
    EXPECT_EQ(Joined(chain), model);
    // Shrinks the first box to one unit square; whatever cannot flow on must still remain in the
    // joined text.
    chain->SetEditPlateRectAt(CFX_FloatRect(10, 700, 11, 701), 0);
    EXPECT_EQ(Joined(chain), model);
  }
}

}  // namespace
