// The list model: layout, scrolling, hit tests, selection rules and
// type-ahead.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "text/engine/IFX_Edit.h"
#include "text/engine/IFX_List.h"
#include "text/engine/IFX_List_Notify.h"
#include "text/engine/tests/text_test_support.h"

namespace {

using fvtest::TextTestHost;

class RecordingNotify : public IFX_List_Notify {
 public:
  void IOnSetScrollInfoY(float fPlateMin, float fPlateMax, float fContentMin, float fContentMax,
                         float fSmallStep, float fBigStep) override {
    // The order matters to the tests, which read by position: 0 and 1 are the plate, 2 and 3 the
    // content, 4 the small step and 5 the big one. Each call replaces the one before.
    info = {fPlateMin, fPlateMax, fContentMin, fContentMax, fSmallStep, fBigStep};
    ++infoCount;
  }
  void IOnSetScrollPosY(float fy) override {
    scrollY = fy;
    ++posCount;
  }
  void IOnInvalidateRect(CFX_FloatRect* pRect) override {
    // The rectangle is copied, so the record does not depend on the list's own storage. A null
    // pointer leaves no trace in repaints.
    if (pRect) repaints.push_back(*pRect);
  }

  std::vector<float> info;
  int infoCount = 0;
  float scrollY = 0;
  int posCount = 0;
  std::vector<CFX_FloatRect> repaints;
};

// Plate 100 wide from y 700 to 760, so three 10-point items fit.
const CFX_FloatRect kPlate(0, 700, 100, 760);

class ListModelTest : public ::testing::Test {
 protected:
  void SetUp() override { map_ = host_.MakeFontMap(); }
  void TearDown() override {
    // The list holds pointers to the font map and to notify_. It is deleted here because the
    // members are destroyed only after TearDown().
    IFX_List::DelList(list_);
    list_ = nullptr;
  }

  IFX_List* Make(const std::vector<std::u16string>& items, bool bMultiple,
                 CFX_FloatRect plate = kPlate) {
    // Each call replaces the list, so a pointer from an earlier Make() must not be used again. On
    // the first call list_ is still null.
    IFX_List::DelList(list_);
    // The font map lives on across calls, and adding the same face again must find entry 0 and not
    // make another, since SetFontMap() is given index 0 below.
    EXPECT_EQ(map_->AddFontByFXFont(fvtest::LiberationSans(), "Liberation Sans", 0, 0), 0);
    list_ = IFX_List::NewList();
    list_->SetFontMap(map_.get(), 0);
    list_->SetNotify(&notify_);
    list_->SetMultipleSel(bMultiple ? 1 : 0);
    list_->SetFontSize(10);
    list_->SetPlateRect(plate);
    for (const std::u16string& item : items) list_->AddString(CFX_WideString(item.c_str()));
    return list_;
  }

 public:
  // "1" for every selected item, "0" for the others.
  std::string Selection() const {
    std::string out;
    for (int32_t i = 0; i < list_->GetCount(); ++i) out += list_->IsItemSelected(i) ? '1' : '0';
    return out;
  }

  // A point in the middle of an item, in visible coordinates.
  CFX_PointF At(int32_t index) const {
    // The rectangle moves with scrolling, so a point has to be taken right before it is used.
    const CFX_FloatRect rect = list_->GetItemRect(index);
    return CFX_PointF((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  }

 protected:
  TextTestHost host_;
  std::unique_ptr<CPWL_FontMap> map_;
  RecordingNotify notify_;
  IFX_List* list_ = nullptr;
};

TEST_F(ListModelTest, SelectionRules) {
  struct Case {
    const char* name;
    bool multiple;
    // The lambdas see the fixture as a ListModelTest&, through which the derived test class may
    // not reach protected members. That is why Selection() and At() are public.
    std::function<void(ListModelTest&, IFX_List*)> act;
    const char* selection;
    int32_t caret;  // -2: not checked
  };
  const Case cases[] = {
      {"click selects one", false,
       [](ListModelTest& t, IFX_List* l) {
         // The two numbers after the point are shift and ctrl, in that order, in the mouse and key
         // calls alike.
         l->OnMouseDown(t.At(2), 0, 0);
         l->OnMouseDown(t.At(4), 0, 0);
       },
       "00001", -2},
      {"drag in single selection follows the pointer", false,
       [](ListModelTest& t, IFX_List* l) {
         l->OnMouseDown(t.At(1), 0, 0);
         l->OnMouseMove(t.At(3), 0, 0);
       },
       "00010", -2},
      {"shift-click selects the range from the anchor and drops the rest", true,
       [](ListModelTest& t, IFX_List* l) {
         // The ctrl-click selects item 4, the plain click on 1 sets the anchor, and shift on 3
         // selects 1 to 3. Item 4 is not selected at the end.
         l->OnMouseDown(t.At(4), 0, 1);
         l->OnMouseDown(t.At(1), 0, 0);
         l->OnMouseDown(t.At(3), 1, 0);
       },
       "01110", 3},
      {"the anchor stays at a shift-click", true,
       [](ListModelTest& t, IFX_List* l) {
         // With the anchor at 2, the first shift-click selects 2 to 4. The second reaches back
         // from 2 to 0 and gives up 3 and 4; had the anchor moved to 4, all five would be
         // selected.
         l->OnMouseDown(t.At(2), 0, 0);
         l->OnMouseDown(t.At(4), 1, 0);
         l->OnMouseDown(t.At(0), 1, 0);
       },
       "11100", 0},
      {"ctrl-click on a selected item deselects, ctrl-drag deselects the range", true,
       [](ListModelTest& t, IFX_List* l) {
         // After the shift-click all five are selected. The ctrl-click on 1 finds it selected and
         // clears it, and the drag to 3 goes on clearing, which leaves the two ends.
         l->OnMouseDown(t.At(0), 0, 0);
         l->OnMouseDown(t.At(4), 1, 0);
         l->OnMouseDown(t.At(1), 0, 1);
         l->OnMouseMove(t.At(3), 0, 1);
       },
       "10001", 3},
      {"ctrl-click on an unselected item selects, ctrl-drag selects the range", true,
       [](ListModelTest& t, IFX_List* l) {
         // Item 2 was not selected when ctrl-clicked, so this drag adds 2 to 4, and item 0 stays
         // selected from the first click.
         l->OnMouseDown(t.At(0), 0, 0);
         l->OnMouseDown(t.At(2), 0, 1);
         l->OnMouseMove(t.At(4), 0, 1);
       },
       "10111", 4},
      {"up on the first item changes nothing", false,
       [](ListModelTest& t, IFX_List* l) {
         l->OnMouseDown(t.At(0), 0, 0);
         l->OnVK_UP(0, 0);
       },
       "10000", -2},
      {"up with nothing selected changes nothing", false,
       [](ListModelTest&, IFX_List* l) { l->OnVK_UP(0, 0); }, "00000", -2},
      {"keys move the single selection", false,
       [](ListModelTest&, IFX_List* l) {
         l->OnVK_END(0, 0);
         l->OnVK_UP(0, 0);
       },
       "00010", -2},
      {"ctrl-arrow moves only the caret in multiple selection", true,
       [](ListModelTest& t, IFX_List* l) {
         // The caret walks from 1 to 3 while the selection stays at 1, so the two must be kept
         // apart.
         l->OnMouseDown(t.At(1), 0, 0);
         l->OnVK_DOWN(0, 1);
         l->OnVK_DOWN(0, 1);
       },
       "01000", 3},
      {"shift-arrows extend from the anchor", true,
       [](ListModelTest& t, IFX_List* l) {
         l->OnMouseDown(t.At(1), 0, 0);
         l->OnVK_DOWN(1, 0);
         l->OnVK_DOWN(1, 0);
       },
       "01110", 3},
      {"cancel waits for the next selection change", true,
       [](ListModelTest& t, IFX_List* l) {
         l->OnMouseDown(t.At(0), 0, 0);
         l->OnMouseDown(t.At(2), 0, 1);
         // The two selected items stay as they are after this call, which the check in between
         // pins down. The Select(4) that follows is what clears them.
         l->CancelSelect();
         EXPECT_EQ(t.Selection(), "10100");
         l->Select(4);
       },
       "00001", -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new list for every case, so no anchor, caret or selection is carried over.
    IFX_List* list = Make({u"one", u"two", u"three", u"four", u"five"}, c.multiple);
    c.act(*this, list);
    EXPECT_EQ(Selection(), c.selection);
    if (c.caret != -2) { EXPECT_EQ(list->GetCaret(), c.caret); }
  }
}

TEST_F(ListModelTest, TypeAhead_FoldsLatinLettersAndWraps) {
  IFX_List* list = Make({u"Apple", u"banana", u"Berry"}, false);
  list->Select(0);
  struct Step {
    char16_t ch;
    int32_t result;
    int32_t selected;
  };
  // From Apple, b goes to banana, b again to Berry, and B wraps round to banana, whatever the
  // case. No item begins with z, so the result is 0 and banana stays selected, and a then wraps to
  // Apple.
  const Step steps[] = {{u'b', 1, 1}, {u'b', 1, 2}, {u'B', 1, 1}, {u'z', 0, 1}, {u'a', 1, 0}};
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(1, static_cast<char>(step.ch)));
    EXPECT_EQ(list->OnChar(step.ch, 0, 0), step.result);
    EXPECT_EQ(list->GetSelect(), step.selected);
  }
  EXPECT_EQ(fvtest::U8(list->GetText()), "Apple");

  // With nothing selected, a character no item begins with selects the last.
  Make({u"Apple", u"banana", u"Berry"}, false);
  // The results fit a search that makes one full round and returns where it stops. From -1 that is
  // 2, which differs from the selection and so gets selected; in the z step above, the round ended
  // on the item already selected.
  EXPECT_EQ(list_->FindNext(-1, u'q'), 2);
  EXPECT_EQ(list_->OnChar(u'q', 0, 0), 1);
  EXPECT_EQ(list_->GetSelect(), 2);
}

TEST_F(ListModelTest, LayoutHitTestsAndScrolling) {
  // An empty list.
  IFX_List* list = Make({}, false);
  // An empty list still reports a height of 1 and item index 0, so a caller has to check the count
  // before using that index.
  EXPECT_FLOAT_EQ(list->GetFirstHeight(), 1.0f);
  EXPECT_EQ(list->GetItemIndex(CFX_PointF(50, 10)), 0);
  EXPECT_EQ(list->GetTopItem(), 0);
  ASSERT_EQ(notify_.info.size(), 6u);
  // Content minimum and maximum are both the top of the plate, which makes the content zero high.
  EXPECT_FLOAT_EQ(notify_.info[2], kPlate.top);
  EXPECT_FLOAT_EQ(notify_.info[3], kPlate.top);
  EXPECT_EQ(list->GetText(), CFX_WideString());

  // Short content: any scroll request puts the top of the plate at the top.
  list = Make({u"one", u"two"}, false);
  const float fHeight = list->GetFirstHeight();
  ASSERT_GT(fHeight, 5.0f);
  list->SetScrollPos(CFX_PointF(0, 500));
  EXPECT_FLOAT_EQ(notify_.scrollY, kPlate.top);
  EXPECT_FLOAT_EQ(list->GetItemRect(0).top, kPlate.top);
  // Points above the first item and below the last one.
  EXPECT_EQ(list->GetItemIndex(CFX_PointF(5, kPlate.top + 30)), 0);
  // Points outside the items snap to the nearest one. The y axis points up, so below the list
  // means a smaller y.
  EXPECT_EQ(list->GetItemIndex(CFX_PointF(5, kPlate.bottom - 30)), 1);
  EXPECT_EQ(list->GetItemIndex(At(1)), 1);

  // Long content: scrolling above the content top is clamped; a request that
  // shows space below the last item is honoured.
  std::vector<std::u16string> items;
  for (int i = 0; i < 12; ++i)
    items.push_back(u"item " + std::u16string(1, static_cast<char16_t>(u'a' + i)));
  list = Make(items, false);
  const CFX_FloatRect content = list->GetContentRect();
  EXPECT_NEAR(content.top - content.bottom, 12 * fHeight, 0.01);
  // The small step is one item and the big step one plate height, here 60.
  EXPECT_FLOAT_EQ(notify_.info[4], fHeight);
  EXPECT_FLOAT_EQ(notify_.info[5], kPlate.top - kPlate.bottom);
  list->SetScrollPos(CFX_PointF(0, kPlate.top + 50));
  EXPECT_FLOAT_EQ(notify_.scrollY, kPlate.top);
  // The content is 12 items high, so this position lies 8 item heights past its end. It is
  // reported back unchanged, unlike the request above the top.
  const float fDeep = kPlate.top - 20 * fHeight;
  list->SetScrollPos(CFX_PointF(0, fDeep));
  EXPECT_FLOAT_EQ(notify_.scrollY, fDeep);

  // Selecting a hidden item scrolls it to the bottom edge, then the top item
  // is the first one fully shown.
  list->SetScrollPos(CFX_PointF(0, kPlate.top));
  list->Select(8);
  list->ScrollToListItem(8);
  // An item hidden below the plate is brought in just far enough to sit on the bottom edge. Item
  // 0, hidden above, lines up with the top edge further down.
  EXPECT_NEAR(list->GetItemRect(8).bottom, kPlate.bottom, 0.01);
  const int32_t nTop = list->GetTopItem();
  // Together the two checks say that the top item lies wholly inside the plate; the 0.01 allows
  // for float rounding.
  EXPECT_GE(list->GetItemRect(nTop).bottom, kPlate.bottom - 0.01);
  EXPECT_LE(list->GetItemRect(nTop).top, kPlate.top + 0.01);
  list->ScrollToListItem(0);
  EXPECT_NEAR(list->GetItemRect(0).top, kPlate.top, 0.01);
  list->SetTopItem(5);
  EXPECT_EQ(list->GetTopItem(), 5);

  // Repaints of an item are its visible rectangle grown by 1.
  notify_.repaints.clear();
  list->OnVK_DOWN(0, 0);
  ASSERT_FALSE(notify_.repaints.empty());
  // The key has already moved the selection when this is read, so the last repaint is compared
  // with the newly selected item.
  const CFX_FloatRect expected = list->GetItemRect(list->GetSelect());
  EXPECT_NEAR(notify_.repaints.back().top, expected.top + 1, 0.01);
  EXPECT_NEAR(notify_.repaints.back().left, expected.left - 1, 0.01);

  // Emptying forgets the selection.
  list->Empty();
  EXPECT_EQ(list->GetCount(), 0);
  EXPECT_EQ(list->GetSelect(), -1);
  // An item added after emptying does not become selected by itself, so there is still no text to
  // report.
  list->AddString(u"again");
  EXPECT_EQ(list->GetText(), CFX_WideString());
}

TEST_F(ListModelTest, DirectionAndAlignmentReachExistingAndLaterItems) {
  IFX_List* list = Make({u"one"}, false);
  list->SetAlignment(2);
  list->SetDirectionRTL(1, 1, 1);
  // The first item exists before alignment and direction are set and the second comes after, so
  // the loop covers both ways the settings can reach an item.
  list->AddString(u"two");
  EXPECT_EQ(list->GetAlignment(), 2);
  for (int32_t i = 0; i < 2; ++i) {
    IFX_Edit* edit = list->GetItemEdit(i);
    ASSERT_NE(edit, nullptr);
    // Right-aligned text ends at the plate's right edge.
    EXPECT_NEAR(edit->GetContentRect().right, kPlate.right - kPlate.left, 0.5) << i;
  }
  // Index 2 equals the count and is the first one out of range; it gives null, as -1 does.
  EXPECT_EQ(list->GetItemEdit(2), nullptr);
  EXPECT_EQ(list->GetItemEdit(-1), nullptr);
}

}  // namespace
