// Push buttons, check boxes and radio buttons, and the direction submenu a
// host adds to an edit's context menu.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/ui/ResourceModule.h"
#include "platform/ui/menu_handles.h"
#include "text/controls/CPWL_CheckBox.h"
#include "text/controls/CPWL_PushButton.h"
#include "text/controls/CPWL_RadioButton.h"
#include "text/controls/tests/control_test_support.h"
#include "text/engine/IFX_Edit.h"
#include "text/engine/tests/text_test_support.h"

namespace {

// Creates a visible 20 by 20 button with a border of width 2 and destroys it before its member
// goes away. The handler belongs to the caller, and each test declares it first so that it
// outlives the button.
template <typename Button>
class ButtonUnderTest {
 public:
  ButtonUnderTest(fvtest::FakePlatformHandler* handler, uint32_t extraFlags) {
    CPWL_CreateParam cp;
    cp.rect = CFX_FloatRect(0, 0, 20, 20);
    cp.flags = PWL_STYLE_VISIBLE | PWL_STYLE_BORDER | extraFlags;
    cp.borderWidth = 2;
    cp.systemHandler = handler;
    button.Create(cp);
  }
  ~ButtonUnderTest() { button.Destroy(); }
  Button button;
};

const CFX_PointF kInside(10, 10);
const CFX_PointF kOutside(300, 300);

// Each case runs on a fresh button, so no checked state carries over. The result compared is the
// return value of the last call the action makes; IsChecked then shows the state it left.
TEST(Buttons, ClicksAndCharactersWithAndWithoutReadOnly) {
  fvtest::FakePlatformHandler handler;
  struct Case {
    const char* name;
    bool radio;
    bool readOnly;
    std::function<int32_t(CPWL_Button&)> act;
    int32_t result;
    bool checked;
  };
  // Returns what the release gives; the press's own result is dropped.
  auto click = [](CPWL_Button& b) {
    b.OnLButtonDown(kInside);
    return b.OnLButtonUp(kInside);
  };
  // The second click acts on the state left by the first: a check box goes back to unchecked, a
  // radio button stays checked.
  auto twoClicks = [&](CPWL_Button& b) {
    click(b);
    return click(b);
  };
  // The release alone toggles the check box, with no press before it.
  auto upAlone = [](CPWL_Button& b) { return b.OnLButtonUp(kInside); };
  auto key = [](CPWL_Button& b) { return b.OnChar(u' '); };
  // The space checks the box and the x unchecks it again, so the toggle is not tied to the space.
  auto twoKeys = [](CPWL_Button& b) {
    b.OnChar(u' ');
    return b.OnChar(u'x');
  };
  // Columns: name, radio, readOnly, action, expected result, expected checked state. The read-only
  // rows expect 0 and an unchecked button for clicks and characters alike.
  const Case cases[] = {
      {"check box click", false, false, click, 1, true},
      {"check box two clicks", false, false, twoClicks, 1, false},
      {"check box up without down", false, false, upAlone, 1, true},
      {"check box character", false, false, key, 1, true},
      {"check box two characters", false, false, twoKeys, 1, false},
      {"read-only check box click", false, true, click, 0, false},
      {"read-only check box character", false, true, key, 0, false},
      {"radio click", true, false, click, 1, true},
      {"radio two clicks stays checked", true, false, twoClicks, 1, true},
      {"radio character", true, false, key, 1, true},
      {"read-only radio click", true, true, click, 0, false},
      {"read-only radio character", true, true, key, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t flags = c.readOnly ? PWL_STYLE_READONLY : 0;
    // The button class is a template argument, so each kind needs its own branch; the actions take
    // a CPWL_Button& and serve both.
    if (c.radio) {
      ButtonUnderTest<CPWL_RadioButton> t(&handler, flags);
      EXPECT_EQ(c.act(t.button), c.result);
      EXPECT_EQ(t.button.IsChecked(), c.checked);
      // The click ends the press: no capture, not pressed.
      EXPECT_FALSE(t.button.IsCapturing());
      EXPECT_FALSE(t.button.IsPressed());
    } else {
      ButtonUnderTest<CPWL_CheckBox> t(&handler, flags);
      EXPECT_EQ(c.act(t.button), c.result);
      EXPECT_EQ(t.button.IsChecked(), c.checked);
      EXPECT_FALSE(t.button.IsCapturing());
      EXPECT_FALSE(t.button.IsPressed());
    }
  }
}

// The release comes at (300, 300), far outside the button, and must still return 1 and end both
// press and capture.
TEST(Buttons, PressCapturesUntilReleaseAnywhere) {
  fvtest::FakePlatformHandler handler;
  ButtonUnderTest<CPWL_PushButton> t(&handler, 0);
  CPWL_PushButton& push = t.button;
  EXPECT_EQ(push.OnLButtonDown(kInside), 1);
  EXPECT_TRUE(push.IsPressed());
  EXPECT_TRUE(push.IsCapturing());
  EXPECT_EQ(push.OnLButtonUp(kOutside), 1);
  EXPECT_FALSE(push.IsPressed());
  EXPECT_FALSE(push.IsCapturing());
  // The pointing hand over a button.
  handler.cursors.clear();
  // The list was cleared just before, so the single 5 can only come from this move.
  push.OnMouseMove(kInside);
  EXPECT_EQ(handler.cursors, std::vector<int32_t>{5});
  EXPECT_EQ(push.GetClassName(), "CPWL_PushButton");

  // Focus rectangles: 2 units inside a push button with border 2, 1 unit
  // outside the base class.
  EXPECT_EQ(push.GetFocusRect(), CFX_FloatRect(2, 2, 18, 18));
  ButtonUnderTest<CPWL_CheckBox> box(&handler, 0);
  EXPECT_EQ(box.button.GetFocusRect(), CFX_FloatRect(-1, -1, 21, 21));
  EXPECT_EQ(box.button.GetClassName(), "CPWL_CheckBox");
}

// The host's direction submenu: left to right (32759) and right to left
// (32758), checked for the paragraph where the selection starts.
TEST(DirectionMenu, CheckedItemFollowsTheParagraphOfTheSelectionStart) {
  // The word indices count the paragraph break as one: "left" ends at 4 and "right" starts at 5.
  fvtest::TextTestHost host;
  fvtest::TestEdit edit(host, [] {
    fvtest::TestEdit::Options options;
    options.rich = true;
    return options;
  }());
  const CFVT_WordProps props(0, 10);
  for (const char16_t ch : std::u16string(u"left")) edit->InsertWord(ch, 1, &props);
  edit->InsertReturn(nullptr, &props);
  for (const char16_t ch : std::u16string(u"right")) edit->InsertWord(ch, 1, &props);
  // The second paragraph runs right to left.
  edit->SetSelByIndex(6, 7);
  edit->SetDirectionRTL(1, 0, 1);

  // Both the caption and the switch can be changed between calls, as the submenu depends on each
  // of them.
  class MenuHost : public fvtest::FixedProvider {
   public:
    MenuHost() : FixedProvider(CFX_Matrix()) {}
    CFX_WideString LoadPopupMenuString(CPWL_Wnd*, int32_t nIndex) override {
      if (nIndex == 7) return caption;
      return nIndex == 8 ? CFX_WideString(u"LTR") : CFX_WideString(u"RTL");
    }
    bool IsDirectionMenuEnabled() override { return enabled; }
    CFX_WideString caption = u"Direction";
    bool enabled = true;
  };
  MenuHost provider;
  // 1: LTR checked, 2: RTL checked, 0: no submenu.
  auto checkedItem = [&]() {
    HMENU menu = platform::CreatePopupMenuHandle();
    // The window argument is null, which the string override above ignores.
    provider.AppendDirectionMenu(menu, nullptr, edit.edit);
    platform::MenuTemplate tmpl;
    // The items are read from tmpl after the handle has been destroyed.
    EXPECT_TRUE(platform::GetMenuHandleTemplate(menu, &tmpl));
    platform::DestroyMenuHandle(menu);
    // No item means that the provider added no submenu.
    if (tmpl.items.empty()) return 0;
    EXPECT_EQ(tmpl.items[0].text, u"Direction");
    const auto& sub = tmpl.items[0].children;
    EXPECT_EQ(sub.size(), 2u);
    EXPECT_EQ(sub[0].id, 32759u);
    EXPECT_EQ(sub[1].id, 32758u);
    // Exactly one of the two directions carries the check mark.
    EXPECT_NE(sub[0].checked, sub[1].checked);
    return sub[0].checked ? 1 : 2;
  };
  // 2 to 8 spans both paragraphs but starts in the first one.
  edit->SetSelByIndex(2, 8);
  EXPECT_EQ(checkedItem(), 1);
  // Selected backwards: the smaller index decides, not the end where the selection was begun.
  edit->SetSelByIndex(7, 2);
  EXPECT_EQ(checkedItem(), 1);
  edit->SetSelByIndex(6, 9);
  EXPECT_EQ(checkedItem(), 2);
  // Without a selection the caret's paragraph decides: 8 lies in the second one, 1 in the first.
  edit->SelectNone();
  edit->SetCaret(8);
  EXPECT_EQ(checkedItem(), 2);
  edit->SetCaret(1);
  EXPECT_EQ(checkedItem(), 1);
  provider.enabled = false;
  EXPECT_EQ(checkedItem(), 0);
  // Switched on again, so that the empty caption alone accounts for the missing submenu.
  provider.enabled = true;
  provider.caption = CFX_WideString();
  EXPECT_EQ(checkedItem(), 0);
}

}  // namespace
