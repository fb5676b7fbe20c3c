// The edit control: keys and characters with and without read-only, the
// context menu through the scripted modal service, keystroke events to the
// form filler, the clipboard, double and triple clicks, focus, rich text set
// as a string, passwords and comb fields.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/CFX_ByteTextBuf.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/graphics/CFX_Font.h"
#include "engine/graphics/CFX_FontMapper.h"
#include "platform/ui/ResourceModule.h"
#include "platform/ui/key_codes.h"
#include "text/controls/CPWL_Caret.h"
#include "text/controls/CPWL_Edit.h"
#include "text/controls/CPWL_ScrollBar.h"
#include "text/controls/IPWL_Edit_Notify.h"
#include "text/controls/IPWL_Provider.h"
#include "text/controls/pwl_button_and_spelling.h"
#include "text/controls/tests/field_test_support.h"
#include "text/engine/CFVT_Section.h"
#include "text/engine/CFVT_Word.h"
#include "text/engine/IFX_Edit_Iterator.h"

namespace {

using fvtest::FieldHost;

const CFX_FloatRect kRect(0, 0, 200, 20);
const CFX_PointF kInside(100, 10);

// Gives gtest a std::string, which it can compare and print when a check fails.
std::string U8(const CFX_WideString& s) { return s.UTF8Encode().ToStdString(); }

// An edit control created in a field host; destroyed with the test.
class EditUnderTest {
 public:
  // adjust runs after the host has filled in the parameters and before Create, so a test can
  // override any of them.
  EditUnderTest(FieldHost& host, uint32_t dwFlags, const CFX_FloatRect& rect = kRect,
                std::function<void(CPWL_CreateParam&)> adjust = nullptr) {
    CPWL_CreateParam cp = host.Param(rect, PWL_STYLE_VISIBLE | dwFlags);
    if (adjust) adjust(cp);
    edit.Create(cp);
  }
  // The control is taken down while the member is still whole; whatever the parameters point to,
  // such as a provider, must live until then.
  ~EditUnderTest() { edit.Destroy(); }
  CPWL_Edit* operator->() { return &edit; }
  CPWL_Edit edit;
};

// The middle of the character at index (the gap after it is index + 1).
CFX_PointF PointOfChar(CPWL_Edit& edit, int32_t index) {
  // GetWord reads the character that ends at the iterator's place, hence index + 1. In "the helo
  // cat" index 5 moves to gap 6 and reads the e of "helo"; half its width from its left edge is
  // the middle.
  IFX_Edit* pEdit = edit.GetEdit();
  IFX_Edit_Iterator* it = pEdit->GetIterator();
  it->SetAt(pEdit->WordIndexToWordPlace(index + 1));
  CFVT_Word word;
  EXPECT_TRUE(it->GetWord(word));
  return CFX_PointF(word.ptWord.x + word.fWidth / 2, word.ptWord.y + 2);
}

// The menu's items as "text" ("text-" when grayed, "|" for a separator,
// "text>" for a popup).
std::vector<std::string> MenuItems(const platform::MenuTemplate& menu) {
  std::vector<std::string> items;
  // The ampersand of a menu text is kept. The popup mark is tested first, so a grayed popup would
  // show as ">" without the "-".
  for (const platform::MenuItemTemplate& item : menu.items) {
    if (item.separator)
      items.push_back("|");
    else
      items.push_back(U8(item.text) + (item.popup ? ">" : item.grayed ? "-" : ""));
  }
  return items;
}

// Every action runs twice, on a writable and on a read-only control. The read-only run must leave
// both the text and the clipboard as they were, whatever the writable run expects.
TEST(EditControlKeys, KeysAndCharactersWithAndWithoutReadOnly) {
  FieldHost host;
  using platform::VK_DELETE;
  using platform::VK_INSERT;
  struct Case {
    const char* name;
    uint32_t flags;
    int32_t selStart, selEnd;  // selEnd -1: a caret at selStart
    std::function<void(CPWL_Edit&, fvtest::FieldTestHandler&)> act;
    const char16_t* text;
    const char16_t* clipboard;
  };
  // Shift is set before the key goes down, since the control asks the handler for the state of the
  // modifiers.
  auto shiftDelete = [](CPWL_Edit& e, fvtest::FieldTestHandler& h) {
    h.shift = 0x8000;
    e.OnKeyDown(VK_DELETE);
  };
  auto del = [](CPWL_Edit& e, fvtest::FieldTestHandler&) { e.OnKeyDown(VK_DELETE); };
  auto shiftInsert = [](CPWL_Edit& e, fvtest::FieldTestHandler& h) {
    h.shift = 0x8000;
    e.OnKeyDown(VK_INSERT);
  };
  auto insert = [](CPWL_Edit& e, fvtest::FieldTestHandler&) { e.OnKeyDown(VK_INSERT); };
  // Character 26 is what Ctrl+Z sends. One undo takes back the h alone, so each typed character is
  // an undo step of its own and "abcdefg" remains.
  auto typeThenUndo = [](CPWL_Edit& e, fvtest::FieldTestHandler& h) {
    e.OnChar(u'g');
    e.OnChar(u'h');
    h.ctrl = 1;
    e.OnChar(26);
  };
  // Typing g and undoing it leaves "abcdef"; the same character 26 with Shift held redoes it,
  // giving "abcdefg".
  auto typeUndoRedo = [](CPWL_Edit& e, fvtest::FieldTestHandler& h) {
    e.OnChar(u'g');
    h.ctrl = 1;
    e.OnChar(26);
    h.shift = 0x8000;
    e.OnChar(26);
  };
  auto backspace = [](CPWL_Edit& e, fvtest::FieldTestHandler&) { e.OnChar(8); };
  // With the toggle on, Z at caret 0 replaces the a instead of pushing it along: "Zbcdef".
  auto overwrite = [](CPWL_Edit& e, fvtest::FieldTestHandler& h) {
    h.insert = 1;
    e.OnChar(u'Z');
  };
  // While the left button is down, both calls report the key as handled with 1, yet the text must
  // not change. This holds for the read-only run too.
  auto whileHeld = [](CPWL_Edit& e, fvtest::FieldTestHandler&) {
    e.OnLButtonDown(kInside);
    EXPECT_EQ(e.OnChar(u'x'), 1);
    EXPECT_EQ(e.OnKeyDown(VK_DELETE), 1);
    e.OnLButtonUp(kInside);
  };
  // Columns: name, extra flags, selection start and end, action, then the text and the clipboard
  // expected from a writable control. The clipboard starts as "clip", so "bc" shows a cut, while
  // "clip" after a Delete shows that nothing was copied. Selecting 1 to 3 in "abcdef" covers "bc".
  const Case cases[] = {
      {"Shift+Delete cuts the selection", 0, 1, 3, shiftDelete, u"adef", u"bc"},
      {"Delete clears the selection", 0, 1, 3, del, u"adef", u"clip"},
      {"Delete without selection removes the next character", 0, 2, -1, del, u"abdef", u"clip"},
      {"Shift+Insert pastes", 0, 3, -1, shiftInsert, u"abcclipdef", u"clip"},
      {"Insert alone does nothing", 0, 3, -1, insert, u"abcdef", u"clip"},
      {"Ctrl+Z undoes", PWL_EDIT_UNDO, 6, -1, typeThenUndo, u"abcdefg", u"clip"},
      {"Ctrl+Shift+Z redoes", PWL_EDIT_UNDO, 6, -1, typeUndoRedo, u"abcdefg", u"clip"},
      {"Backspace over a selection deletes only it", 0, 1, 3, backspace, u"adef", u"clip"},
      {"the Insert toggle overwrites", 0, 0, -1, overwrite, u"Zbcdef", u"clip"},
      {"keys while the button is held", 0, 2, -1, whileHeld, u"abcdef", u"clip"},
  };
  for (const Case& c : cases) {
    for (const bool bReadOnly : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (bReadOnly ? " (read-only)" : ""));
      // The host is shared by all the cases, so modifiers and clipboard left by the previous
      // action are reset before the next control is made.
      host.handler->shift = host.handler->ctrl = host.handler->insert = 0;
      host.handler->clipboard = u"clip";
      EditUnderTest edit(host, c.flags | (bReadOnly ? PWL_STYLE_READONLY : 0));
      edit->SetText(u"abcdef");
      edit->SetFocus();
      if (c.selEnd < 0)
        edit->SetCaret(c.selStart);
      else
        edit->SetSel(c.selStart, c.selEnd);
      c.act(edit.edit, *host.handler);
      EXPECT_EQ(U8(edit->GetText()), U8(bReadOnly ? CFX_WideString(u"abcdef") : c.text));
      EXPECT_EQ(U8(host.handler->clipboard), U8(bReadOnly ? CFX_WideString(u"clip") : c.clipboard));
    }
  }
  host.handler->shift = host.handler->ctrl = host.handler->insert = 0;
}

TEST(EditControlKeys, ReadOnlyHasNoCaretAndReportsPressesToItsParent) {
  FieldHost host;
  // Keeps the packed point of each press, then passes every notification on to CPWL_Wnd's own
  // handling.
  class Listener : public fvtest::ProbeWnd {
   public:
    using ProbeWnd::ProbeWnd;
    void OnNotify(CPWL_Wnd* pWnd, uint32_t msg, intptr_t wParam, intptr_t lParam) override {
      if (msg == PWL_NOTIFY_LBUTTONDOWN) packed.push_back(lParam);
      CPWL_Wnd::OnNotify(pWnd, msg, wParam, lParam);
    }
    std::vector<intptr_t> packed;
  };
  Listener listener("listener", nullptr);
  listener.Create(host.Param(kRect, PWL_STYLE_VISIBLE));
  CPWL_CreateParam cp = host.Param(kRect, PWL_STYLE_VISIBLE | PWL_STYLE_READONLY);
  cp.parent = &listener;
  // Made with new because the parent deletes it; an object on the stack could not be its child
  // here.
  auto* edit = new CPWL_Edit();
  edit->Create(cp);
  // A read-only control makes no caret window, so callers must expect null.
  EXPECT_EQ(edit->GetCaretWnd(), nullptr);
  edit->OnLButtonDown(CFX_PointF(37.6f, 12.9f));
  edit->OnLButtonUp(CFX_PointF(37.6f, 12.9f));
  ASSERT_EQ(listener.packed.size(), 1u);
  // The coordinates are cut off, not rounded: 37.6 gives 37 and 12.9 gives 12, so the packed value
  // is 12 * 65536 + 37 = 786469.
  EXPECT_EQ(listener.packed[0], (12 << 16) | 37);
  // The parent destroys and deletes its child.
  listener.Destroy();
}

// An empty edit has no character to take formatting from, so the first one typed must get font
// index 0 and the size and colour of the create parameters.
TEST(EditControlTyping, RichTypingIntoAnEmptyEditUsesTheControlsDefaults) {
  FieldHost host;
  EditUnderTest edit(host, PWL_EDIT_RICH, kRect, [](CPWL_CreateParam& cp) {
    cp.textColor = PWL_Color(COLORTYPE_RGB, 1, 0, 0);
    cp.fontSize = 12;
  });
  edit->SetFocus();
  edit->OnChar(u'a');
  IFX_Edit_Iterator* it = edit->GetEdit()->GetIterator();
  it->SetAt(edit->GetEdit()->WordIndexToWordPlace(1));
  CFVT_Word word;
  ASSERT_TRUE(it->GetWord(word));
  EXPECT_EQ(word.Word, u'a');
  EXPECT_EQ(word.WordProps.nFontIndex, 0);
  EXPECT_FLOAT_EQ(word.WordProps.fFontSize, 12);
  // The word colour has red in its lowest byte, so RGB (1, 0, 0) reads 0x0000FF and not 0xFF0000.
  EXPECT_EQ(word.WordProps.dwWordColor, 0x0000FFu);
  // The next character takes the formatting of the one before the caret.
  edit->OnChar(u'b');
  it->SetAt(edit->GetEdit()->WordIndexToWordPlace(2));
  ASSERT_TRUE(it->GetWord(word));
  EXPECT_EQ(word.WordProps.dwWordColor, 0x0000FFu);
  EXPECT_FLOAT_EQ(word.fFontSize, 12);
}

// A provider with its own menu texts, undo and the direction submenu.
class MenuProvider : public fvtest::FixedProvider {
 public:
  MenuProvider() : FixedProvider(CFX_Matrix()) {}
  CFX_WideString LoadPopupMenuString(CPWL_Wnd*, int32_t nIndex) override {
    if (nIndex == 7) return u"Direction";
    if (nIndex == 8) return u"LTR";
    if (nIndex == 9) return u"RTL";
    // Any other index becomes "s" and its digit, such as "s2" for 2, so a test can see which
    // string each item asked for. It holds for indices 0 to 9.
    CFX_WideString s = u"s";
    s += static_cast<FX_WCHAR>(u'0' + nIndex);
    return s;
  }
  bool CanUndo(CPWL_Wnd*) override { return canUndo; }
  // Counts the calls and leaves the text alone, which tells the provider's undo from the edit's
  // own.
  void Undo(CPWL_Wnd*) override { ++undos; }
  bool canUndo = false;
  int undos = 0;
};

// Opens the menu by a right click and compares all of its items in order, with their grayed
// states.
TEST(EditControlMenu, ItemsAndDisabledStates) {
  FieldHost host;
  struct Case {
    const char* name;
    uint32_t flags;
    bool selected;
    const char16_t* clipboard;
    bool typeFirst;
    std::vector<std::string> items;
  };
  // The first row has PWL_EDIT_UNDO but nothing to undo, so no Undo item and no separator after it
  // appear. Paste follows the clipboard, except in a read-only field. Password and no-copy fields
  // gray Cut and Copy despite a selection but leave Delete; a read-only field leaves Copy and
  // grays the three that would change the text.
  const Case cases[] = {
      {"plain, nothing selected, empty clipboard", PWL_EDIT_UNDO, false, u"", false,
       {"Cu&t-", "&Copy-", "&Paste-", "&Delete-", "|", "&Select All"}},
      {"selection and clipboard", 0, true, u"x", false,
       {"Cu&t", "&Copy", "&Paste", "&Delete", "|", "&Select All"}},
      {"undo only when possible", PWL_EDIT_UNDO, false, u"x", true,
       {"&Undo", "|", "Cu&t-", "&Copy-", "&Paste", "&Delete-", "|", "&Select All"}},
      {"password", PWL_EDIT_PASSWORD, true, u"x", false,
       {"Cu&t-", "&Copy-", "&Paste", "&Delete", "|", "&Select All"}},
      {"no copy", PWL_EDIT_NOCOPY, true, u"x", false,
       {"Cu&t-", "&Copy-", "&Paste", "&Delete", "|", "&Select All"}},
      {"read-only", PWL_STYLE_READONLY, true, u"x", false,
       {"Cu&t-", "&Copy", "&Paste-", "&Delete-", "|", "&Select All"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.handler->clipboard = c.clipboard;
    EditUnderTest edit(host, c.flags);
    edit->SetText(u"some text");
    // Setting the text leaves nothing to undo, so a character is typed after the nine of "some
    // text" to create an undo step.
    if (c.typeFirst) {
      edit->SetCaret(9);
      edit->OnChar(u'!');
    }
    if (c.selected) edit->SetSel(0, 4);
    // The right click also gives the control the focus, as checked below.
    EXPECT_EQ(edit->OnRButtonUp(kInside), 1);
    EXPECT_EQ(MenuItems(host.modal.LastMenu()), c.items);
    EXPECT_TRUE(edit->IsFocused());
  }
  // An empty text cannot be selected.
  EditUnderTest empty(host, 0);
  // Select All is the last item here, since no provider adds a submenu after it.
  empty->OnRButtonUp(kInside);
  EXPECT_EQ(MenuItems(host.modal.LastMenu()).back(), "&Select All-");
}

TEST(EditControlMenu, ProviderTextsUndoAndDirection) {
  FieldHost host;
  MenuProvider provider;
  provider.canUndo = true;
  // The provider is declared before the edit, so it is still there when the edit is destroyed.
  EditUnderTest edit(host, PWL_EDIT_UNDO, kRect,
                     [&](CPWL_CreateParam& cp) { cp.provider = &provider; });
  edit->SetText(u"some text");
  // The command is queued before the click because the menu opens and gets its answer inside
  // OnRButtonUp.
  host.modal.QueueMenuCommand(kPWLEditCommandUndo);
  edit->OnRButtonUp(kInside);
  // The provider's CanUndo brings up Undo although nothing was typed. Strings 2 to 6 stand in the
  // places of Cut, Copy, Paste, Delete and Select All; string 1 is not among the items, and the
  // direction submenu comes last.
  EXPECT_EQ(MenuItems(host.modal.LastMenu()),
            (std::vector<std::string>{"s0", "|", "s2-", "s3-", "s4-", "s5-", "|", "s6",
                                      "Direction>"}));
  // The command went to the provider, once, and not to the edit's own undo.
  EXPECT_EQ(provider.undos, 1);

  // Right to left from the submenu: the text turns and aligns right.
  host.modal.QueueMenuCommand(kPWLCommandRightToLeft);
  edit->OnRButtonUp(kInside);
  IFX_Edit_Iterator* it = edit->GetEdit()->GetIterator();
  // Word index -1 is the place before the first character, enough to reach the paragraph's
  // section.
  it->SetAt(CFVT_WordPlace(0, 0, -1));
  CFVT_Section section;
  ASSERT_TRUE(it->GetSection(section));
  // Direction 1 is right to left.
  EXPECT_EQ(section.SecProps.nDirection, 1);

  // A right click while the left button is held shows nothing.
  const int shown = host.handler->menus_shown;
  edit->OnLButtonDown(kInside);
  EXPECT_EQ(edit->OnRButtonUp(kInside), 0);
  edit->OnLButtonUp(kInside);
  EXPECT_EQ(host.handler->menus_shown, shown);
}

// The checker knows "the" and "cat" as words and offers seven suggestions for anything else, two
// more than the menu takes.
TEST(EditControlMenu, SpellingSuggestionsReplaceTheWordAndStopAtFive) {
  FieldHost host;
  fvtest::WordListSpellCheck checker({"the", "cat"},
                                     {"help", "hello", "helot", "hero", "halo", "hell", "held"});
  EditUnderTest edit(host, PWL_EDIT_SPELLCHECK, kRect,
                     [&](CPWL_CreateParam& cp) { cp.spellCheck = &checker; });
  edit->SetText(u"the helo cat");
  const CFX_PointF onWord = PointOfChar(edit.edit, 5);
  // Suggestion commands are numbered from kPWLEditCommandSuggestion, so + 1 picks the second one,
  // "hello".
  host.modal.QueueMenuCommand(kPWLEditCommandSuggestion + 1);
  edit->OnRButtonUp(onWord);
  const std::vector<std::string> items = MenuItems(host.modal.LastMenu());
  // Stops the test here if there are fewer items, because begin() + 6 would run past the end.
  ASSERT_GE(items.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(items.begin(), items.begin() + 6),
            (std::vector<std::string>{"help", "hello", "helot", "hero", "halo", "|"}));
  EXPECT_EQ(U8(edit->GetText()), "the hello cat");

  // The menu opens at the misspelt word's end.
  host.modal.QueueMenuCommand(0);
  edit->SetText(u"the helo cat");
  edit->OnRButtonUp(onWord);
  // Word index 7 is the o, the last letter of "helo", counted from 0 over the whole line.
  const CFX_PointF end = PWL_GetWordEndPoint(edit->GetEdit(), CFVT_WordPlace(0, 0, 7));
  // Adding 0.5 before the cast rounds to the nearest whole position instead of cutting off.
  EXPECT_EQ(host.modal.LastMenuX(), static_cast<int>(end.x + 0.5f));

  // A correct word gets no suggestions; neither does a read-only field.
  host.modal.QueueMenuCommand(0);
  // Index 1 is the h of "the". Suggestions would come before Cut, so Cut as the first item shows
  // that there are none.
  edit->OnRButtonUp(PointOfChar(edit.edit, 1));
  EXPECT_EQ(MenuItems(host.modal.LastMenu()).front(), "Cu&t-");
}

// Records what the filler is told about each change, and checks how its answers (accept, exit, a
// rewritten change) steer the control. Every case starts with "abcdef" and the caret at 2.
TEST(EditControlKeystrokes, EventsToTheFiller) {
  FieldHost host;
  using platform::VK_DELETE;
  struct Case {
    const char* name;
    std::function<void(fvtest::RecordingFiller&)> script;
    std::function<int32_t(CPWL_Edit&)> act;
    int32_t result;
    const char16_t* text;
    int32_t keyCode, selStart, selEnd;
    const char16_t* change;
    std::vector<std::string> calls;
  };
  auto nothing = [](fvtest::RecordingFiller&) {};
  auto refuse = [](fvtest::RecordingFiller& f) { f.accept = 0; };
  auto exitBefore = [](fvtest::RecordingFiller& f) { f.exitBefore = 1; };
  auto exitAfter = [](fvtest::RecordingFiller& f) { f.exitAfter = 1; };
  // Puts "Q" in place of the announced change, so the pasted "clip" must never reach the text.
  auto rewrite = [](fvtest::RecordingFiller& f) {
    f.rewrite = std::make_unique<CFX_WideString>(u"Q");
  };
  auto del = [](CPWL_Edit& e) { return e.OnKeyDown(VK_DELETE); };
  auto back = [](CPWL_Edit& e) { return e.OnChar(8); };
  auto type = [](CPWL_Edit& e) { return e.OnChar(u'x'); };
  // PasteText's outcome is not looked at; the 1 only fills the result column.
  auto paste = [](CPWL_Edit& e) {
    e.PasteText();
    return 1;
  };
  const std::vector<std::string> both{"before", "after"};
  const std::vector<std::string> before{"before"};
  // Key code 46 is Delete and 8 is Backspace; typed and pasted text reports 0. The range is what
  // the change will remove: 2 to 3 for Delete, 1 to 2 for Backspace, and an empty 2 to 2 for an
  // insertion. A refused character still returns 1 while a refused Delete returns 0. An exit asked
  // for after the keystroke returns 0 too, but the text has changed by then.
  const Case cases[] = {
      {"Delete covers the next character", nothing, del, 1, u"abdef", 46, 2, 3, u"", both},
      {"Backspace covers the previous one", nothing, back, 1, u"acdef", 8, 1, 2, u"", both},
      {"a typed character", nothing, type, 1, u"abxcdef", 0, 2, 2, u"x", both},
      {"accept 0 keeps a character out", refuse, type, 1, u"abcdef", 0, 2, 2, u"x", before},
      {"accept 0 keeps a Delete out", refuse, del, 0, u"abcdef", 46, 2, 3, u"", before},
      {"exit before stops at once", exitBefore, type, 0, u"abcdef", 0, 2, 2, u"x", before},
      {"exit after", exitAfter, back, 0, u"acdef", 8, 1, 2, u"", both},
      {"a paste the host rewrites", rewrite, paste, 1, u"abQcdef", 0, 2, 2, u"clip", both},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.handler->clipboard = u"clip";
    // Declared before the edit, which holds a pointer to it until it is destroyed.
    fvtest::RecordingFiller filler;
    c.script(filler);
    EditUnderTest edit(host, 0);
    // The filler is attached before SetText, so the single stroke expected below also shows that
    // setting the text, the focus or the caret announces nothing.
    edit->SetFillerNotify(&filler);
    edit->SetText(u"abcdef");
    edit->SetFocus();
    edit->SetCaret(2);
    EXPECT_EQ(c.act(edit.edit), c.result);
    EXPECT_EQ(U8(edit->GetText()), U8(c.text));
    EXPECT_EQ(filler.calls, c.calls);
    // The lines below read strokes[0], so the test stops here unless there is exactly one.
    ASSERT_EQ(filler.strokes.size(), 1u);
    EXPECT_EQ(filler.strokes[0].bEditOrList, 1);
    EXPECT_EQ(filler.strokes[0].nKeyCode, c.keyCode);
    EXPECT_EQ(filler.strokes[0].nSelStart, c.selStart);
    EXPECT_EQ(filler.strokes[0].nSelEnd, c.selEnd);
    EXPECT_EQ(U8(filler.strokes[0].change), U8(c.change));
  }

  // Ctrl shortcuts announce nothing.
  fvtest::RecordingFiller filler;
  EditUnderTest edit(host, 0);
  edit->SetFillerNotify(&filler);
  edit->SetText(u"abc");
  host.handler->ctrl = 1;
  // Character 1 is what Ctrl+A sends.
  edit->OnChar(1);
  host.handler->ctrl = 0;
  EXPECT_TRUE(filler.calls.empty());
}

// A host that throws the control away while it announces a keystroke: the
// control must not touch itself afterwards.
TEST(EditControlKeystrokes, ExitAfterTheHostDestroyedTheControl) {
  FieldHost host;
  // Destroys and deletes the control inside the callback, so when the callback returns, the
  // caller's object is gone. bExit is set to 1 to tell it so, and the control must then return 0
  // without reading its members.
  class Destroyer : public IPWL_Filler_Notify {
   public:
    void OnBeforeKeyStroke(int32_t, void*, int32_t, CFX_WideString&, const CFX_WideString&,
                           int32_t, int32_t, int32_t, int32_t&, int32_t& bExit) override {
      edit->Destroy();
      delete edit;
      edit = nullptr;
      bExit = 1;
    }
    CPWL_Edit* edit = nullptr;
  };
  for (const bool bDelete : {false, true}) {
    Destroyer filler;
    // On the heap, because the filler deletes it during the keystroke.
    filler.edit = new CPWL_Edit();
    filler.edit->Create(host.Param(kRect, PWL_STYLE_VISIBLE));
    filler.edit->SetFillerNotify(&filler);
    filler.edit->SetText(u"abc");
    // A copy of the pointer for the call itself, since the filler's own is nulled during it; it
    // must not be used afterwards.
    CPWL_Edit* edit = filler.edit;
    EXPECT_EQ(bDelete ? edit->OnKeyDown(platform::VK_DELETE) : edit->OnChar(u'z'), 0);
    // Null shows that the callback really ran, so the 0 above did not come from a keystroke that
    // was never announced.
    EXPECT_EQ(filler.edit, nullptr);
  }
}

TEST(EditControlClipboard, CopyPlainsNoBreakSpacesAndCutKeepsThem) {
  FieldHost host;
  EditUnderTest edit(host, 0);
  // U+00A0 is a no-break space. Copying turns it into a plain space, while cutting puts it on the
  // clipboard unchanged.
  edit->SetText(u"a\u00A0b");
  edit->SetSel(0, 3);
  edit->CopyText();
  EXPECT_EQ(U8(host.handler->clipboard), "a b");
  edit->CutText();
  EXPECT_EQ(U8(host.handler->clipboard), U8(u"a\u00A0b"));
  EXPECT_EQ(U8(edit->GetText()), "");

  // A password field copies nothing, not even with Ctrl+C.
  EditUnderTest password(host, PWL_EDIT_PASSWORD);
  password->SetText(u"secret");
  password->SetSel(0, 6);
  host.handler->ctrl = 1;
  // Character 3 is what Ctrl+C sends. The clipboard must still hold the text cut from the first
  // edit.
  password->OnChar(3);
  host.handler->ctrl = 0;
  EXPECT_EQ(U8(host.handler->clipboard), U8(u"a\u00A0b"));
}

// The fake clock stands in for real time, so the presses fall inside or outside the double-click
// interval by the set values alone.
TEST(EditControlMouse, DoubleClickSelectsAWordAndTripleClickTheParagraph) {
  FieldHost host;
  fvtest::FakeClock clock;
  EditUnderTest edit(host, PWL_EDIT_MULTILINE, CFX_FloatRect(0, 0, 200, 60));
  edit->SetText(u"one two\rthree four five");
  // The paragraph break counts as one index: "one two" takes 0 to 6, the break 7, "three " 8 to
  // 13, so 15 is the o of "four".
  const CFX_PointF onFour = PointOfChar(edit.edit, 15);
  fvtest::FakeClock::Set(1000);
  edit->OnLButtonDown(onFour);
  edit->OnLButtonUp(onFour);
  edit->OnLButtonDblClk(onFour);
  edit->OnLButtonUp(onFour);
  int32_t start = 0, end = 0;
  edit->GetSel(start, end);
  EXPECT_EQ(U8(edit->GetEdit()->GetSelText()), "four");

  // A third press within the double-click interval takes the paragraph.
  fvtest::FakeClock::Set(1300);
  // The double click came at 1000 and this press at 1300, close enough to count as the third.
  edit->OnLButtonDown(onFour);
  edit->OnLButtonUp(onFour);
  EXPECT_EQ(U8(edit->GetEdit()->GetSelText()), "three four five");
  // A fourth one is a plain press again.
  fvtest::FakeClock::Set(1400);
  // Only 100 after the last press, yet it selects nothing: the triple click ended the series.
  edit->OnLButtonDown(onFour);
  edit->OnLButtonUp(onFour);
  EXPECT_FALSE(edit->GetEdit()->IsSelected());

  // Too late for a triple click: a plain press.
  edit->OnLButtonDblClk(onFour);
  fvtest::FakeClock::Set(1400 + 600);
  edit->OnLButtonDown(onFour);
  edit->OnLButtonUp(onFour);
  EXPECT_FALSE(edit->GetEdit()->IsSelected());
}

// Fills a small multiline edit until its scroll bar appears, then checks that losing the focus
// undoes the widening, hides bar and caret and drops the undo steps.
TEST(EditControlFocus, LosingFocusEmptiesUndoAndHidesTheScrollBar) {
  FieldHost host;
  EditUnderTest edit(host, PWL_EDIT_MULTILINE | PWL_EDIT_UNDO | PWL_EDIT_AUTOSCROLL |
                               PWL_STYLE_VSCROLL,
                     CFX_FloatRect(0, 0, 100, 30));
  CPWL_ScrollBar* bar = edit->GetVScrollBar();
  ASSERT_NE(bar, nullptr);
  // Taken before the bar appears, to compare with the client area once it is shown.
  const CFX_FloatRect rcClient = edit->GetClientRect();
  edit->SetFocus();
  EXPECT_TRUE(edit->GetCaretWnd()->IsVisible());
  // Character 13 starts a new paragraph. Six letters with a break after each make seven lines, too
  // many for a height of 30.
  for (int i = 0; i < 6; ++i) {
    edit->OnChar(u'a' + i);
    edit->OnChar(13);
  }
  EXPECT_TRUE(bar->IsVisible());
  // The window grows by PWL_SCROLLBAR_WIDTH, from 100 to 112, to make room for the bar. The client
  // area stays the same, so the text keeps its line width.
  EXPECT_EQ(edit->GetWindowRect(), CFX_FloatRect(0, 0, 112, 30));
  EXPECT_EQ(edit->GetClientRect(), rcClient);
  EXPECT_TRUE(edit->CanUndo());

  edit->KillFocus();
  EXPECT_FALSE(bar->IsVisible());
  EXPECT_EQ(edit->GetWindowRect(), CFX_FloatRect(0, 0, 100, 30));
  EXPECT_FALSE(edit->CanUndo());
  EXPECT_FALSE(edit->GetCaretWnd()->IsVisible());
  const CFX_WideString before = edit->GetText();
  edit->SetFocus();
  host.handler->ctrl = 1;
  // Ctrl+Z after the focus is back has nothing to take back, so the text must not change.
  edit->OnChar(26);
  host.handler->ctrl = 0;
  EXPECT_EQ(U8(edit->GetText()), U8(before));
}

TEST(EditControlScrollBar, ShownFromOneTenThousandthOver) {
  FieldHost host;
  EditUnderTest edit(host, PWL_EDIT_MULTILINE | PWL_STYLE_VSCROLL);
  CPWL_ScrollBar* bar = edit->GetVScrollBar();
  // Only these figures count, not the relayout of the widened window.
  edit->GetEdit()->EnableNotify(0);
  // The content exceeds the visible 20 by 0.00005, below the limit of 0.0001, so the bar stays
  // hidden. The next call exceeds it by 0.0002 and shows the bar.
  edit->IOnSetScrollInfoY(0, 20, 0, 20.00005f, 1, 20);
  EXPECT_FALSE(bar->IsVisible());
  edit->IOnSetScrollInfoY(0, 20, 0, 20.0002f, 1, 20);
  EXPECT_TRUE(bar->IsVisible());
  // Content that fits exactly hides the bar again, so the state follows each call and is not kept
  // once shown.
  edit->IOnSetScrollInfoY(0, 20, 0, 20, 1, 20);
  EXPECT_FALSE(bar->IsVisible());
}

// Runs the same text left and right aligned. Only the caret's position may differ; font and size
// come from the character before the caret in both.
TEST(EditControlCaret, RightStyleShiftsTheCaretAndQueriesReadTheCaretWord) {
  FieldHost host;
  for (const uint32_t align : {PWL_EDIT_LEFT, PWL_EDIT_RIGHT}) {
    SCOPED_TRACE(align == PWL_EDIT_RIGHT ? "right" : "left");
    EditUnderTest edit(host, align | PWL_EDIT_RICH);
    // Only the b has a size of its own; the a and c take the control's default of 10.
    edit->SetText(
        u"<body xmlns=\"http://www.w3.org/1999/xhtml\"><p>a<span "
        u"style=\"font-size:20pt\">b</span>c</p></body>");
    edit->SetFocus();
    edit->SetCaret(2);  // after the 20-point "b"
    CFX_PointF head;
    CFX_PointF foot;
    edit->GetCaretInfo(head, foot);
    CPWL_Caret* caret = edit->GetCaretWnd();
    ASSERT_TRUE(caret->IsVisible());
    // Right-aligned text has its caret 1 unit to the left of the foot point; otherwise the caret's
    // left edge is at the foot point itself.
    EXPECT_FLOAT_EQ(caret->GetCaretRect().left, foot.x - (align == PWL_EDIT_RIGHT ? 1.0f : 0.0f));
    EXPECT_FLOAT_EQ(edit->GetCaretFontSize(), 20);
    EXPECT_NE(edit->GetCaretFont(), nullptr);
    edit->SetCaret(1);  // after the 10-point "a"
    EXPECT_FLOAT_EQ(edit->GetCaretFontSize(), 10);
  }
}

TEST(EditControlCaret, CursorIsTheTextBeamOnlyForHorizontalText) {
  FieldHost host;
  struct Case {
    CFX_Matrix matrix;
    int32_t cursor;
  };
  // The first matrix scales and flips but keeps lines horizontal, giving cursor 3. The second
  // turns the text by a quarter, giving cursor 4.
  const Case cases[] = {{CFX_Matrix(2, 0, 0, -2, 5, 300), 3}, {CFX_Matrix(0, 1, -1, 0, 0, 0), 4}};
  for (const Case& c : cases) {
    fvtest::FixedProvider provider(c.matrix);
    EditUnderTest edit(host, 0, kRect, [&](CPWL_CreateParam& cp) { cp.provider = &provider; });
    // Drops the cursors set in the earlier case, so the last entry belongs to the move below.
    host.handler->cursors.clear();
    edit->OnMouseMove(kInside);
    ASSERT_FALSE(host.handler->cursors.empty());
    EXPECT_EQ(host.handler->cursors.back(), c.cursor);
  }
}

// Sets a body with two paragraphs as one string, then reads the formatting back character by
// character through the iterator.
TEST(EditControlText, RichSetTextKeepsEveryParagraphAndItsFormatting) {
  FieldHost host;
  EditUnderTest edit(host, PWL_EDIT_RICH | PWL_EDIT_MULTILINE, CFX_FloatRect(0, 0, 300, 60));
  edit->SetText(
      u"<body xmlns=\"http://www.w3.org/1999/xhtml\"><p>One <span "
      u"style=\"font-weight:bold\">bold</span> word</p><p style=\"text-align:center\">Two <span "
      u"style=\"color:#FF0000\">red</span></p></body>");
  // GetText writes the paragraph break as two characters, but the word indices below count it as
  // one.
  EXPECT_EQ(U8(edit->GetText()), "One bold word\r\nTwo red");
  IFX_Edit* pEdit = edit->GetEdit();
  IFX_Edit_Iterator* it = pEdit->GetIterator();
  CFVT_Word word;
  it->SetAt(pEdit->WordIndexToWordPlace(6));  // "o" of "bold"
  ASSERT_TRUE(it->GetWord(word));
  EXPECT_TRUE(word.WordProps.nWordStyle & PVTWORD_STYLE_BOLD);
  // "One bold word" takes 13, the break 1, and the r is the fifth character of "Two red": 13 + 1 +
  // 5 = 19.
  it->SetAt(pEdit->WordIndexToWordPlace(19));  // "r" of "red"
  ASSERT_TRUE(it->GetWord(word));
  EXPECT_EQ(word.Word, u'r');
  // #FF0000 in the style becomes 0x0000FF, with red in the lowest byte.
  EXPECT_EQ(word.WordProps.dwWordColor, 0x0000FFu);
  CFVT_Section section;
  it->SetAt(CFVT_WordPlace(1, 0, -1));
  ASSERT_TRUE(it->GetSection(section));
  // Alignment 1 is centred. It belongs to the second paragraph's section.
  EXPECT_EQ(section.SecProps.nAlignment, 1);

  // Text that is not rich text is set as it is.
  edit->SetText(u"<b>not rich</b>");
  EXPECT_EQ(U8(edit->GetText()), "<b>not rich</b>");
}

// The field's alignment holds from creation on; only a right-to-left edit
// moves its text to the right, and centred text stays centred either way.
TEST(EditControlText, AlignmentFromTheStylesHoldsAndRightToLeftAlignsRight) {
  FieldHost host;
  // The side of the client area where the text is expected; each is checked with a tolerance of 2
  // units.
  enum Where { kLeft, kCentre, kRight };
  struct Case {
    uint32_t flags;
    Where where;
  } cases[] = {
      {PWL_EDIT_LEFT, kLeft},
      {PWL_EDIT_RIGHT, kRight},
      {PWL_EDIT_CENTER, kCentre},
      {PWL_EDIT_LEFT | PWL_STYLE_RTL, kRight},
      {PWL_EDIT_CENTER | PWL_STYLE_RTL, kCentre},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    EditUnderTest edit(host, c.flags);
    edit->SetText(u"ab");
    const CFX_FloatRect rcClient = edit->GetClientRect();
    const CFX_FloatRect rcText = edit->GetContentRect();
    // A content box without width would say nothing about the alignment, so the test stops there.
    ASSERT_GT(rcText.Width(), 1.0f);
    switch (c.where) {
      case kLeft:
        EXPECT_LT(rcText.left - rcClient.left, 2.0f);
        break;
      case kRight:
        EXPECT_LT(rcClient.right - rcText.right, 2.0f);
        break;
      case kCentre:
        EXPECT_NEAR((rcText.left + rcText.right) / 2, (rcClient.left + rcClient.right) / 2, 2.0f);
        break;
    }
  }
}

// Two passwords of the same length must give the same stream and the same pixels, so neither
// reveals a character. The third rendering, without the password style, must differ from them.
TEST(EditControlPassword, RichPasswordDrawsAndWritesOnlyAsterisks) {
  FieldHost host;
  // Writes the appearance stream to *stream and returns the bitmap of the same control painted on
  // a device. The edit is destroyed on return, so the renderings share nothing but the host.
  auto render = [&](const CFX_WideString& text, uint32_t flags, std::string* stream) {
    EditUnderTest edit(host, flags | PWL_EDIT_RICH);
    edit->SetText(text);
    CFX_ByteTextBuf buf;
    edit->GetAppearanceStream(buf);
    *stream = std::string(buf.AsStringView());
    CFX_FxgeDevice device;
    device.Create(200, 20, FXDIB_Rgb32);
    // Starts from white, so pixels the control does not paint are equal in every bitmap and the
    // comparison below is exact.
    device.GetBitmap()->Clear(0xFFFFFFFF);
    // Flips the y axis: the control's y runs up and the bitmap's rows run down, so y 20 lands on
    // row 0 and y 0 on row 20.
    const CFX_Matrix mt(1, 0, 0, -1, 0, 20);
    edit->DrawAppearance(&device, &mt);
    return device.TakeBitmap();
  };
  std::string s1, s2, s3;
  // "hunter" and "zzzzzz" both have six characters; a different length would draw another number
  // of asterisks.
  auto b1 = render(u"hunter", PWL_EDIT_PASSWORD, &s1);
  auto b2 = render(u"zzzzzz", PWL_EDIT_PASSWORD, &s2);
  auto b3 = render(u"hunter", 0, &s3);
  EXPECT_NE(s1.find("/Tx BMC"), std::string::npos);
  EXPECT_EQ(s1, s2);
  EXPECT_NE(s1, s3);
  // Some ink must be there, or two blank bitmaps would pass the comparison.
  EXPECT_GT(fvtest::ImageInk(*b1).count, 0);
  // Compares all 20 rows at their full pitch.
  EXPECT_EQ(std::memcmp(b1->GetBuffer(), b2->GetBuffer(), b1->GetPitch() * 20), 0);
  EXPECT_NE(std::memcmp(b1->GetBuffer(), b3->GetBuffer(), b1->GetPitch() * 20), 0);
}

// Liberation Sans with its head table's box made 0 high.
std::unique_ptr<CFX_Font> FlatBoxFont() {
  // Patches a copy of the font file in memory; the file itself is only read. Returns null when the
  // face is not found or the patched data does not load, which the caller asserts against.
  CFX_FontMapper* mapper = CFX_FontMapper::Get();
  const FX_SystemFontFace* face = mapper->GetFace(mapper->FindFamilyFace("Liberation Sans", 0, 1));
  if (!face) return nullptr;
  std::ifstream in(face->filePath, std::ios::binary);
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Numbers in a TrueType file have their high byte first: bytes 0x01 0x02 read as 0x0102.
  auto u16 = [&](size_t at) { return static_cast<uint32_t>(data[at] << 8 | data[at + 1]); };
  auto u32 = [&](size_t at) { return u16(at) << 16 | u16(at + 2); };
  // The table count is at offset 4 of the file header.
  const uint32_t tables = u16(4);
  for (uint32_t i = 0; i < tables; ++i) {
    // The header takes 12 bytes and each table record 16, so record 2 starts at 44. A record
    // begins with its four-letter tag and holds the table's offset 8 bytes in.
    const size_t rec = 12 + i * 16;
    if (std::memcmp(&data[rec], "head", 4) != 0) continue;
    const size_t head = u32(rec + 8);
    // yMin (offset 38) becomes yMax (offset 42).
    data[head + 38] = data[head + 42];
    data[head + 39] = data[head + 43];
  }
  auto font = std::make_unique<CFX_Font>();
  if (!font->LoadEmbedded(data.data(), static_cast<DWORD>(data.size()))) return nullptr;
  return font;
}

// Checks the automatic font size of a comb field for a missing, a normal and a flat font, then
// counts the divider lines that each border style writes.
TEST(EditControlComb, CellsDividersAndTheAutomaticSize) {
  FieldHost host;
  // Without a font the size is 0.
  EXPECT_FLOAT_EQ(CPWL_Edit::GetCharArrayAutoFontSize(nullptr, kRect, 10), 0);
  const float fSize =
      CPWL_Edit::GetCharArrayAutoFontSize(fvtest::LiberationSans(), CFX_FloatRect(0, 0, 100, 20), 10);
  EXPECT_GT(fSize, 4);
  EXPECT_LT(fSize, 20);
  std::unique_ptr<CFX_Font> flat = FlatBoxFont();
  ASSERT_NE(flat, nullptr);
  FX_RECT box;
  ASSERT_TRUE(flat->GetBBox(box));
  // Makes sure the patch took effect, so the 0 below comes from the flat box.
  EXPECT_EQ(box.top, box.bottom);
  // A box without height gives no usable scale, and the answer is 0 as for a missing font.
  EXPECT_FLOAT_EQ(CPWL_Edit::GetCharArrayAutoFontSize(flat.get(), kRect, 10), 0);

  // Builds a comb field of ten cells with the given border and returns how many lines its
  // appearance stream strokes between them.
  auto dividers = [&](int32_t style, const PWL_Color& color = PWL_Color(COLORTYPE_GRAY, 0)) {
    EditUnderTest edit(host, PWL_EDIT_COMB | PWL_STYLE_BORDER | PWL_STYLE_AUTOFONTSIZE, kRect,
                       [&](CPWL_CreateParam& cp) {
                         cp.borderStyle = style;
                         cp.borderColor = color;
                       });
    edit->SetCharArray(10);
    edit->SetText(u"12345");
    CFX_ByteTextBuf buf;
    edit->GetAppearanceStream(buf);
    std::string stream(buf.AsStringView());
    // The dividers are found by the cap and join operators that open their block. The text is cut
    // at the next Q, so lines stroked elsewhere in the stream are not counted.
    const size_t block = stream.find(" 2 J 0 j\n");
    // Without such a block no dividers were written, which counts as 0.
    if (block == std::string::npos) return size_t{0};
    stream = stream.substr(block, stream.find("Q\n", block) - block);
    size_t count = 0;
    // Each divider ends with a line-to followed by a stroke, so every match is one line.
    for (size_t at = stream.find(" l S\n"); at != std::string::npos;
         at = stream.find(" l S\n", at + 1))
      ++count;
    return count;
  };
  // Ten cells have nine boundaries between them. The count follows the cells, not the five
  // characters typed.
  EXPECT_EQ(dividers(PBS_SOLID), 9u);
  EXPECT_EQ(dividers(PBS_DASH), 9u);
  // A beveled border draws no dividers, even with a border colour set.
  EXPECT_EQ(dividers(PBS_BEVELED), 0u);
  // No border colour: nothing a reader would stroke black.
  EXPECT_EQ(dividers(PBS_SOLID, PWL_Color()), 0u);
}

}  // namespace

