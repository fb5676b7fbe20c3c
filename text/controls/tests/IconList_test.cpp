// The icon list: rows picked by mouse and keys and announced once, rows
// scrolled into view at the top or bottom edge, the wheel and a host's own
// scrolling, and rows that show the icon and label given them.

#include <gtest/gtest.h>

#include <vector>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_Matrix.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "platform/ui/key_codes.h"
#include "text/appearance/pwl_marks_and_icons.h"
#include "text/controls/CPWL_IconList.h"
#include "text/controls/CPWL_ScrollBar.h"
#include "text/controls/tests/field_test_support.h"

namespace {

using fvtest::FieldHost;

class RecordingIconNotify : public IPWL_IconList_Notify {
 public:
  void OnListSelChange(int32_t nItemIndex) override { picks.push_back(nItemIndex); }
  std::vector<int32_t> picks;
};

class IconListUnderTest {
 public:
  IconListUnderTest(FieldHost& host, int32_t nRows, const CFX_FloatRect& rect)
      : list(nRows) {
    CPWL_CreateParam cp = host.Param(
        rect, PWL_STYLE_VISIBLE | PWL_STYLE_VSCROLL | PWL_STYLE_BACKGROUND, 15);
    cp.backgroundColor = PWL_Color(COLORTYPE_GRAY, 1);
    list.Create(cp);
    list.SetNotify(&notify);
  }
  ~IconListUnderTest() { list.Destroy(); }

  CPWL_IconList_Content* content() { return list.GetContent(); }
  // A row's rectangle in the content's space.
  CFX_FloatRect Row(int32_t i) {
    CPWL_IconList_Item* pItem = content()->GetListItem(i);
    return pItem->ChildToParentRect(pItem->GetWindowRect());
  }

  RecordingIconNotify notify;
  CPWL_IconList list;
};

TEST(IconList, ClicksPickTheRowUnderThePointAndAnnounceOnce) {
  FieldHost host;
  IconListUnderTest t(host, 3, CFX_FloatRect(0, 0, 120, 100));
  // Three rows fit: no bar.
  ASSERT_NE(t.list.GetVScrollBar(), nullptr);
  EXPECT_FALSE(t.list.GetVScrollBar()->IsVisible());
  EXPECT_FLOAT_EQ(t.Row(0).top, 100);
  EXPECT_FLOAT_EQ(t.Row(2).bottom, 100 - 2 * 24 - 20);

  CPWL_IconList_Content* content = t.content();
  EXPECT_EQ(content->OnLButtonDown(CFX_PointF(50, 10)), 1);  // below the last row
  EXPECT_EQ(content->OnLButtonUp(CFX_PointF(50, 10)), 1);
  EXPECT_EQ(t.list.GetSelect(), 2);
  content->OnLButtonDown(CFX_PointF(50, 105));  // above the first row
  content->OnLButtonUp(CFX_PointF(50, 105));
  EXPECT_EQ(t.list.GetSelect(), 0);
  content->OnLButtonDown(CFX_PointF(50, 70));  // the gap under row 1's top
  content->OnLButtonUp(CFX_PointF(50, 70));
  EXPECT_EQ(t.list.GetSelect(), 1);
  // The same row again is no change; a drag picks as it goes.
  content->OnLButtonDown(CFX_PointF(50, 70));
  content->OnMouseMove(CFX_PointF(50, 40));
  content->OnLButtonUp(CFX_PointF(50, 40));
  content->OnMouseMove(CFX_PointF(50, 95));  // released: no pick
  EXPECT_EQ(t.notify.picks, (std::vector<int32_t>{2, 0, 1, 2}));
  EXPECT_TRUE(content->IsFocused());
  EXPECT_TRUE(content->GetListItem(2)->IsSelected());
  EXPECT_FALSE(content->GetListItem(1)->IsSelected());

  // A host that selects with notification off hears nothing.
  t.list.EnableNotify(false);
  t.list.SetSelect(0);
  t.list.EnableNotify(true);
  EXPECT_EQ(t.notify.picks.size(), 4u);
}

TEST(IconList, ArrowKeysStopAtTheEndsAndCountAsHandled) {
  FieldHost host;
  IconListUnderTest t(host, 3, CFX_FloatRect(0, 0, 120, 100));
  CPWL_IconList_Content* content = t.content();
  EXPECT_EQ(content->OnKeyDown(platform::VK_UP), 1);  // nothing selected: nothing moves
  EXPECT_EQ(t.list.GetSelect(), -1);
  EXPECT_EQ(content->OnKeyDown(platform::VK_DOWN), 1);
  EXPECT_EQ(t.list.GetSelect(), 0);
  EXPECT_EQ(content->OnKeyDown(platform::VK_UP), 1);  // at row 0
  EXPECT_EQ(t.list.GetSelect(), 0);
  content->OnKeyDown(platform::VK_DOWN);
  content->OnKeyDown(platform::VK_DOWN);
  EXPECT_EQ(content->OnKeyDown(platform::VK_DOWN), 1);  // at the last row
  EXPECT_EQ(t.list.GetSelect(), 2);
  EXPECT_EQ(content->OnKeyDown(platform::VK_LEFT), 0);
  EXPECT_EQ(t.notify.picks, (std::vector<int32_t>{0, 1, 2}));
}

TEST(IconList, RowsScrollIntoViewAndTheWheelMovesOnlyLongLists) {
  FieldHost host;
  {
    IconListUnderTest small(host, 3, CFX_FloatRect(0, 0, 120, 100));
    EXPECT_EQ(small.list.OnMouseWheel(-120, CFX_PointF(50, 50)), 0);
  }
  IconListUnderTest t(host, 15, CFX_FloatRect(0, 0, 120, 100));
  CPWL_ScrollBar* bar = t.list.GetVScrollBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->IsVisible());
  EXPECT_FLOAT_EQ(t.list.GetContentHeight(), 15 * 20 + 14 * 4);
  const CFX_FloatRect rcClient = t.content()->GetClientRect();

  // Down to row 5, which lies below: it comes to the bottom edge.
  t.content()->SetFocus();
  for (int i = 0; i < 6; ++i) t.content()->OnKeyDown(platform::VK_DOWN);
  EXPECT_EQ(t.list.GetSelect(), 5);
  EXPECT_FLOAT_EQ(t.Row(5).bottom, rcClient.bottom);
  EXPECT_FLOAT_EQ(t.list.GetScrollOffset(), 40);
  EXPECT_FLOAT_EQ(bar->GetScrollState().fScrollPos, 40);
  // Back to row 1, which lies above: it comes to the top edge.
  t.list.SetSelect(1);
  t.list.ScrollToItem(1);
  EXPECT_FLOAT_EQ(t.Row(1).top, rcClient.top);
  EXPECT_FLOAT_EQ(t.list.GetScrollOffset(), 24);
  // A row inside the view does not scroll.
  t.list.ScrollToItem(2);
  EXPECT_FLOAT_EQ(t.list.GetScrollOffset(), 24);

  // The wheel: 30 per notch, down and back up to the top, then no further.
  EXPECT_EQ(t.list.OnMouseWheel(-120, CFX_PointF(50, 50)), 1);
  EXPECT_FLOAT_EQ(t.list.GetScrollOffset(), 54);
  EXPECT_FLOAT_EQ(bar->GetScrollState().fScrollPos, 54);
  EXPECT_EQ(t.list.OnMouseWheel(120, CFX_PointF(50, 50)), 1);
  EXPECT_EQ(t.list.OnMouseWheel(120, CFX_PointF(50, 50)), 1);
  EXPECT_FLOAT_EQ(t.list.GetScrollOffset(), 0);
  EXPECT_EQ(t.list.OnMouseWheel(120, CFX_PointF(50, 50)), 0);
  // At the bottom the last row ends at the bottom edge.
  for (int i = 0; i < 20; ++i) t.list.OnMouseWheel(-120, CFX_PointF(50, 50));
  EXPECT_FLOAT_EQ(t.Row(14).bottom, rcClient.bottom);

  // Scroll positions stay inside the content.
  t.content()->SetScrollPos(CFX_PointF(5, 50));
  EXPECT_FLOAT_EQ(t.content()->GetScrollPos().y, 0);
  EXPECT_FLOAT_EQ(t.content()->GetScrollPos().x, 5);
  t.content()->SetScrollPos(CFX_PointF(-5, -1000));
  EXPECT_FLOAT_EQ(t.content()->GetScrollPos().x, 0);
  EXPECT_FLOAT_EQ(t.content()->GetScrollPos().y, -(15 * 20 + 14 * 4));
  CPWL_ListCtrl empty;
  empty.SetScrollPos(CFX_PointF(7, -9));
  EXPECT_FLOAT_EQ(empty.GetScrollPos().x, 0);
  EXPECT_FLOAT_EQ(empty.GetScrollPos().y, 0);

  // A host with its own bar sets the offset; the content keeps it inside.
  t.list.SetScrollOffset(100);
  EXPECT_FLOAT_EQ(t.list.GetScrollOffset(), 100);
  t.list.SetScrollOffset(-50);
  EXPECT_FLOAT_EQ(t.list.GetScrollOffset(), 0);
  EXPECT_FLOAT_EQ(t.list.GetScrollStep(), 20);
  // The bar moving scrolls the content.
  float fPos = -72;
  t.list.OnNotify(bar, PWL_NOTIFY_SCROLLPOSCHANGED, SBT_VSCROLL, reinterpret_cast<intptr_t>(&fPos));
  EXPECT_FLOAT_EQ(t.list.GetScrollOffset(), 72);
}

long InkIn(const CFX_DIBitmap& bitmap, int left, int top, int right, int bottom) {
  long ink = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      if ((bitmap.GetPixel(x, y) & 0xFFFFFF) != 0xFFFFFF) ++ink;
  return ink;
}

TEST(IconList, RowsShowTheIconAndLabelGivenThem) {
  FieldHost host;
  IconListUnderTest t(host, 3, CFX_FloatRect(0, 0, 120, 100));
  t.list.SetListItemIcon(0, PWL_ICONTYPE_STAR);
  t.list.SetListItemText(0, u"Star");
  t.list.SetIconFillColor(PWL_Color(COLORTYPE_RGB, 1, 1, 0));
  EXPECT_EQ(t.content()->GetListItem(0)->GetText(), u"Star");
  EXPECT_EQ(t.content()->GetListItem(0)->GetIconType(), PWL_ICONTYPE_STAR);

  CFX_DIBitmap bitmap;
  ASSERT_TRUE(bitmap.Create(120, 100, FXDIB_Rgb32));
  bitmap.Clear(0xFFFFFFFF);
  CFX_RenderDevice device;
  ASSERT_TRUE(device.Attach(&bitmap));
  const CFX_Matrix mt(1, 0, 0, -1, 0, 100);
  t.list.DrawAppearance(&device, &mt);
  // Row 0 covers device rows 0..20: the icon strip 10..30, the label from 40.
  EXPECT_GT(InkIn(bitmap, 10, 0, 30, 20), 30);
  EXPECT_GT(InkIn(bitmap, 40, 0, 120, 20), 30);
  // Row 1 has neither; unselected it shows nothing.
  EXPECT_EQ(InkIn(bitmap, 0, 24, 120, 44), 0);
  // Selected without the focus it is filled gray.
  t.list.SetSelect(1);
  bitmap.Clear(0xFFFFFFFF);
  t.list.DrawAppearance(&device, &mt);
  EXPECT_EQ(bitmap.GetPixel(60, 34) & 0xFFFFFF, 0xBFBFBFu);
}

}  // namespace
