// List boxes and combo boxes: selection by keys, mouse, wheel and
// type-ahead announced to the host, which may refuse or stop; the scroll
// bar at its limit; tooltips and appearance; the combo box's list opening
// below and above as far as the host allows, picks and typing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/CFX_ByteTextBuf.h"
#include "platform/ui/key_codes.h"
#include "text/controls/CPWL_CBButton.h"
#include "text/controls/CPWL_CBEdit.h"
#include "text/controls/CPWL_CBListBox.h"
#include "text/controls/CPWL_ComboBox.h"
#include "text/controls/CPWL_ListBox.h"
#include "text/controls/CPWL_List_Notify.h"
#include "text/controls/CPWL_ScrollBar.h"
#include "text/controls/tests/field_test_support.h"
#include "text/engine/IFX_Edit.h"

namespace {

using fvtest::FieldHost;
using fvtest::RecordingFiller;
using platform::VK_DOWN;
using platform::VK_UP;

std::string U8(const CFX_WideString& s) { return s.UTF8Encode().ToStdString(); }

const char16_t* const kFruit[] = {u"apple", u"banana", u"cherry", u"damson", u"elder"};

class ListUnderTest {
 public:
  ListUnderTest(FieldHost& host, uint32_t dwFlags,
                const CFX_FloatRect& rect = CFX_FloatRect(0, 0, 100, 60)) {
    list.Create(host.Param(rect, PWL_STYLE_VISIBLE | dwFlags));
  }
  ~ListUnderTest() { list.Destroy(); }
  CPWL_ListBox* operator->() { return &list; }
  CFX_PointF ItemPoint(int32_t i) { return list.GetList()->GetItemRect(i).Center(); }
  std::vector<int32_t> Selected() { return list.GetList()->GetSelection().items; }
  CPWL_ListBox list;
};

TEST(ListBoxHost, ChangesAreAnnouncedAndARefusalRestores) {
  FieldHost host;
  RecordingFiller filler;
  ListUnderTest list(host, 0);
  list->SetFillerNotify(&filler);
  for (const char16_t* s : kFruit) list->AddString(s);
  EXPECT_EQ(list->GetLastSelected(), -1);
  list->Select(1);
  list->SetFocus();

  // Accepted: the host hears before and after, with the item's text.
  EXPECT_EQ(list->OnKeyDown(VK_DOWN), 1);
  EXPECT_EQ(list->GetCurSel(), 2);
  EXPECT_EQ(list->GetLastSelected(), 2);
  EXPECT_EQ(filler.calls, (std::vector<std::string>{"before", "after"}));
  ASSERT_EQ(filler.strokes.size(), 1u);
  EXPECT_EQ(filler.strokes[0].bEditOrList, 0);
  EXPECT_EQ(filler.strokes[0].nKeyCode, 0);
  EXPECT_EQ(U8(filler.strokes[0].change), "cherry");
  EXPECT_EQ(filler.strokes[0].nSelStart, 0);
  EXPECT_EQ(filler.strokes[0].nSelEnd, 6);
  EXPECT_EQ(filler.strokes[0].bKeyDown, 1);

  // Refused by key, mouse, wheel and type-ahead: back to "cherry".
  filler.accept = 0;
  struct Refusal {
    const char* name;
    std::function<void()> act;
    int32_t keyDown;
  };
  const Refusal refusals[] = {
      {"key", [&] { list->OnKeyDown(VK_DOWN); }, 1},
      {"click", [&] {
         list->OnLButtonDown(list.ItemPoint(4));
         list->OnLButtonUp(list.ItemPoint(4));
       }, 0},
      {"wheel", [&] { list->OnMouseWheel(-120, list.ItemPoint(0)); }, 0},
      {"type-ahead", [&] { list->OnChar(u'a'); }, 1},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    filler.calls.clear();
    filler.strokes.clear();
    r.act();
    EXPECT_EQ(filler.calls, std::vector<std::string>{"before"});
    ASSERT_EQ(filler.strokes.size(), 1u);
    EXPECT_EQ(filler.strokes[0].bKeyDown, r.keyDown);
    EXPECT_NE(U8(filler.strokes[0].change), "cherry");
    EXPECT_EQ(list->GetCurSel(), 2);
    EXPECT_EQ(list->GetLastSelected(), 2);
    EXPECT_EQ(U8(list->GetText()), "cherry");
  }

  // A wheel turned away from the user moves up.
  filler.accept = 1;
  list->OnMouseWheel(120, list.ItemPoint(0));
  EXPECT_EQ(list->GetCurSel(), 1);

  // Exit: the handling stops at once, nothing after, nothing restored.
  filler.accept = 0;
  filler.exitBefore = 1;
  filler.calls.clear();
  list->OnKeyDown(VK_DOWN);
  EXPECT_EQ(filler.calls, std::vector<std::string>{"before"});
  EXPECT_EQ(list->GetLastSelected(), 1);

  // A character no item begins with changes nothing and tells nobody.
  filler.exitBefore = 0;
  filler.calls.clear();
  EXPECT_EQ(list->OnChar(u'z'), 0);
  EXPECT_TRUE(filler.calls.empty());
}

TEST(ListBoxHost, RefusedMultipleSelectionComesBackWhole) {
  FieldHost host;
  RecordingFiller filler;
  ListUnderTest list(host, PLBS_MULTIPLESEL);
  list->SetFillerNotify(&filler);
  for (const char16_t* s : kFruit) list->AddString(s);
  list->Select(0);
  list->Select(3);
  list->SetCaret(3);
  EXPECT_EQ(list.Selected(), (std::vector<int32_t>{0, 3}));
  filler.accept = 0;
  list->OnLButtonDown(list.ItemPoint(1));
  EXPECT_EQ(list.Selected(), std::vector<int32_t>{1});
  list->OnLButtonUp(list.ItemPoint(1));
  EXPECT_EQ(list.Selected(), (std::vector<int32_t>{0, 3}));
  EXPECT_EQ(list->GetList()->GetCaret(), 3);
  // Accepted, the new selection stays and becomes the one to come back to.
  filler.accept = 1;
  host.handler->ctrl = 1;
  list->OnLButtonDown(list.ItemPoint(4));
  list->OnLButtonUp(list.ItemPoint(4));
  host.handler->ctrl = 0;
  EXPECT_EQ(list.Selected(), (std::vector<int32_t>{0, 3, 4}));
  filler.accept = 0;
  list->OnKeyDown(VK_UP);
  EXPECT_EQ(list.Selected(), (std::vector<int32_t>{0, 3, 4}));
}

TEST(ListBoxHost, ScrollBarAtTheLimitAndThePlateUnderIt) {
  FieldHost host;
  ListUnderTest list(host, PWL_STYLE_VSCROLL);
  CPWL_ScrollBar* bar = list->GetVScrollBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->IsVisible());
  // Only these figures count, not the relayout that follows.
  list->GetList()->SetNotify(nullptr);
  CPWL_List_Notify notify(&list.list);
  notify.IOnSetScrollInfoY(0, 60, 0, 60.00005f, 1, 60);
  EXPECT_FALSE(bar->IsVisible());
  notify.IOnSetScrollInfoY(0, 60, 0, 60.0002f, 1, 60);
  EXPECT_TRUE(bar->IsVisible());
  EXPECT_EQ(list->GetList()->GetPlateRect(), list->GetListRect());
  EXPECT_LT(list->GetClientRect().right, list->GetListRect().right);
  notify.IOnSetScrollInfoY(0, 60, 0, 59, 1, 60);
  EXPECT_FALSE(bar->IsVisible());

  // Real content: five items do not fit 20 units, two do.
  ListUnderTest small(host, PWL_STYLE_VSCROLL, CFX_FloatRect(0, 0, 100, 20));
  small->AddString(u"one");
  EXPECT_FALSE(small->GetVScrollBar()->IsVisible());
  for (const char16_t* s : kFruit) small->AddString(s);
  EXPECT_TRUE(small->GetVScrollBar()->IsVisible());
}

TEST(ListBoxHost, TooltipsOnlyForWideItemsAndNoTextBlockWhenEmpty) {
  FieldHost host;
  ListUnderTest list(host, 0, CFX_FloatRect(0, 0, 60, 40));
  CFX_ByteTextBuf empty;
  list->GetAppearanceStream(empty);
  EXPECT_EQ(std::string(empty.AsStringView()).find("/Tx BMC"), std::string::npos);

  list->AddString(u"a rather long item text");
  list->AddString(u"ab");
  EXPECT_EQ(U8(list->GetTipText(list.ItemPoint(0))), "a rather long item text");
  EXPECT_EQ(U8(list->GetTipText(list.ItemPoint(1))), "");
  list->Select(1);
  CFX_ByteTextBuf buf;
  list->GetAppearanceStream(buf);
  const std::string stream(buf.AsStringView());
  EXPECT_EQ(stream.find("/Tx BMC\nq\n"), 0u);
  EXPECT_NE(stream.find("0 0.2 0.443137 rg"), std::string::npos);
  EXPECT_NE(stream.find("1 1 1 rg"), std::string::npos);
  EXPECT_EQ(stream.substr(stream.size() - 6), "Q\nEMC\n");
}

class ComboUnderTest {
 public:
  ComboUnderTest(FieldHost& host, uint32_t dwFlags, int32_t nItems, RecordingFiller* filler) {
    CPWL_CreateParam cp =
        host.Param(CFX_FloatRect(0, 100, 100, 120), PWL_STYLE_VISIBLE | PWL_STYLE_BORDER | dwFlags);
    cp.borderWidth = 1;
    combo.Create(cp);
    combo.SetFillerNotify(filler);
    for (int32_t i = 0; i < nItems; ++i) combo.AddString(kFruit[i]);
  }
  ~ComboUnderTest() { combo.Destroy(); }
  CPWL_ComboBox* operator->() { return &combo; }
  CFX_PointF ItemPoint(int32_t i) { return combo.GetList()->GetList()->GetItemRect(i).Center(); }
  CPWL_ComboBox combo;
};

TEST(ComboBoxHost, HeightsAskedAndOpeningBelowAndAbove) {
  FieldHost host;
  for (const int32_t nItems : {1, 3, 4, 5}) {
    SCOPED_TRACE(nItems);
    RecordingFiller filler;
    ComboUnderTest combo(host, 0, nItems, &filler);
    combo->SetPopup(true);
    EXPECT_EQ(filler.calls, (std::vector<std::string>{"preopen", "where", "postopen"}));
    CPWL_CBListBox* list = combo->GetList();
    EXPECT_FLOAT_EQ(filler.maxHeight, list->GetContentRect().Height() + 2);
    EXPECT_FLOAT_EQ(filler.minHeight, nItems > 3 ? list->GetFirstHeight() * 3 + 2 : 0);
  }

  struct Case {
    int32_t position;
    CFX_FloatRect window;
  };
  const Case cases[] = {{0, CFX_FloatRect(0, 70, 100, 120)}, {1, CFX_FloatRect(0, 100, 100, 150)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    RecordingFiller filler;
    filler.position = c.position;
    filler.height = 30;
    ComboUnderTest combo(host, 0, 5, &filler);
    const CFX_FloatRect rcEdit = combo->GetEdit()->GetWindowRect();
    const CFX_FloatRect rcButton = combo->GetButton()->GetWindowRect();
    combo->SetPopup(true);
    EXPECT_TRUE(combo->IsPopup());
    EXPECT_EQ(combo->GetPopupPosition(), c.position);
    EXPECT_EQ(combo->GetWindowRect(), c.window);
    // The edit and the button stay where they were, the list takes the rest.
    EXPECT_EQ(combo->GetEdit()->GetWindowRect(), rcEdit);
    EXPECT_EQ(combo->GetButton()->GetWindowRect(), rcButton);
    EXPECT_TRUE(combo->GetList()->IsVisible());
    const CFX_FloatRect rcList = combo->GetList()->GetWindowRect();
    // The granted height less the combo box's border on both sides.
    EXPECT_FLOAT_EQ(rcList.Height(), 30 - 2);
    combo->SetPopup(false);
    EXPECT_EQ(combo->GetWindowRect(), CFX_FloatRect(0, 100, 100, 120));
    EXPECT_FALSE(combo->GetList()->IsVisible());
  }

  // No height, no list; no notify or no items, no list.
  RecordingFiller refuse;
  refuse.height = 0;
  ComboUnderTest closed(host, 0, 5, &refuse);
  closed->SetPopup(true);
  EXPECT_FALSE(closed->IsPopup());
  ComboUnderTest empty(host, 0, 0, &refuse);
  refuse.calls.clear();
  empty->SetPopup(true);
  EXPECT_TRUE(refuse.calls.empty());
  ComboUnderTest alone(host, 0, 5, nullptr);
  alone->SetPopup(true);
  EXPECT_FALSE(alone->IsPopup());
}

TEST(ComboBoxHost, KeysAtTheEndsTypingAndTheButton) {
  FieldHost host;
  RecordingFiller filler;
  ComboUnderTest combo(host, 0, 5, &filler);
  combo->SetSelect(0);
  EXPECT_EQ(U8(combo->GetText()), "apple");
  EXPECT_EQ(combo->GetSelect(), 0);
  combo->SetFocus();
  EXPECT_TRUE(combo->GetEdit()->IsFocused());

  // Up on the first item calls nothing.
  EXPECT_EQ(combo->OnKeyDown(VK_UP), 1);
  EXPECT_TRUE(filler.calls.empty());
  // Down steps through the items without opening the list.
  EXPECT_EQ(combo->OnKeyDown(VK_DOWN), 1);
  EXPECT_EQ(filler.calls,
            (std::vector<std::string>{"preopen", "postopen", "before", "after"}));
  EXPECT_EQ(U8(combo->GetText()), "banana");
  EXPECT_FALSE(combo->IsPopup());
  EXPECT_EQ(combo->GetSelect(), 1);
  combo->GetList()->Select(4);
  filler.calls.clear();
  EXPECT_EQ(combo->OnKeyDown(VK_DOWN), 1);
  EXPECT_TRUE(filler.calls.empty());
  EXPECT_EQ(combo->GetSelect(), -1);

  // Typing in a combo box without its own text picks by first letter.
  filler.calls.clear();
  EXPECT_EQ(combo->OnChar(u'c'), 1);
  EXPECT_EQ(U8(combo->GetText()), "cherry");
  EXPECT_EQ(filler.calls,
            (std::vector<std::string>{"preopen", "postopen", "before", "after"}));
  filler.calls.clear();
  EXPECT_EQ(combo->OnChar(u'z'), 0);
  EXPECT_EQ(filler.calls, (std::vector<std::string>{"preopen", "postopen"}));
  EXPECT_EQ(U8(combo->GetText()), "cherry");
  // Its edit takes no typing.
  EXPECT_TRUE(combo->GetEdit()->IsReadOnly());

  // The button opens and closes the list.
  const CFX_PointF onButton = combo->GetButton()->GetWindowRect().Center();
  combo->OnLButtonDown(onButton);
  combo->OnLButtonUp(onButton);
  EXPECT_TRUE(combo->IsPopup());
  combo->OnLButtonDown(onButton);
  combo->OnLButtonUp(onButton);
  EXPECT_FALSE(combo->IsPopup());
  // So does a press on the edit of such a combo box.
  const CFX_PointF onEdit = combo->GetEdit()->GetWindowRect().Center();
  combo->OnLButtonDown(onEdit);
  combo->OnLButtonUp(onEdit);
  EXPECT_TRUE(combo->IsPopup());
}

TEST(ComboBoxHost, APickCopiesTheTextFocusesTheEditAndCloses) {
  FieldHost host;
  RecordingFiller filler;
  ComboUnderTest combo(host, PCBS_ALLOWCUSTOMTEXT, 5, &filler);
  combo->SetText(u"typed");
  combo->SetPopup(true);
  ASSERT_TRUE(combo->IsPopup());
  filler.calls.clear();
  const CFX_PointF onDamson = combo.ItemPoint(3);
  combo->OnMouseMove(onDamson);
  combo->OnLButtonDown(onDamson);
  combo->OnLButtonUp(onDamson);
  EXPECT_EQ(U8(combo->GetText()), "damson");
  EXPECT_EQ(U8(combo->GetEdit()->GetEdit()->GetSelText()), "damson");
  EXPECT_TRUE(combo->GetEdit()->IsFocused());
  EXPECT_FALSE(combo->IsPopup());
  EXPECT_EQ(combo->GetSelect(), 3);
  EXPECT_EQ(combo->GetListSelection(), 3);
  EXPECT_EQ(filler.calls, (std::vector<std::string>{"before", "after"}));

  // Typing goes to the edit and forgets the pick.
  combo->OnChar(u'!');
  EXPECT_EQ(U8(combo->GetText()), "!");
  EXPECT_EQ(combo->GetSelect(), -1);

  // A refused pick puts the edit's text and the list's selection back.
  filler.accept = 0;
  combo->SetText(u"mine");
  combo->SetPopup(true);
  const CFX_PointF onApple = combo.ItemPoint(0);
  combo->OnMouseMove(onApple);
  combo->OnLButtonDown(onApple);
  combo->OnLButtonUp(onApple);
  EXPECT_EQ(U8(combo->GetText()), "mine");
  EXPECT_EQ(combo->GetList()->GetCurSel(), 3);
  EXPECT_EQ(combo->GetListSelection(), 3);
  combo->OnKeyDown(VK_DOWN);
  EXPECT_EQ(U8(combo->GetText()), "mine");
  EXPECT_EQ(combo->GetList()->GetCurSel(), 3);
}

TEST(ComboBoxHost, DropButtonTriangleOnlyWhenThereIsRoom) {
  FieldHost host;
  for (const float fWidth : {6.0f, 6.5f}) {
    CPWL_CBButton button;
    CPWL_CreateParam cp = host.Param(CFX_FloatRect(0, 0, fWidth, 10), PWL_STYLE_VISIBLE);
    button.Create(cp);
    CFX_ByteTextBuf buf;
    button.GetAppearanceStream(buf);
    EXPECT_EQ(std::string(buf.AsStringView()).find(" l f\n") != std::string::npos, fWidth > 6)
        << fWidth;
    button.Destroy();
  }
  CPWL_CBButton button;
  button.Create(host.Param(CFX_FloatRect(0, 0, 13, 20), PWL_STYLE_VISIBLE));
  CFX_ByteTextBuf buf;
  button.GetAppearanceStream(buf);
  EXPECT_EQ(std::string(buf.AsStringView()),
            "q\n0 g\n3.5 11.5 m\n9.5 11.5 l\n6.5 8.5 l\n3.5 11.5 l f\nQ\n");
  button.Destroy();
}

}  // namespace
