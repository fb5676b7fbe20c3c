// The scroll bar: range and thumb from the owner's scroll information,
// arrows with their repeat, track clicks, thumb drags and the bar's layout.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/CFX_ByteTextBuf.h"
#include "text/controls/CPWL_ScrollBar.h"
#include "text/controls/CPWL_Timer.h"
#include "text/controls/tests/control_test_support.h"

namespace {

// The owner of a vertical bar; hears the positions the bar reports.
class OwnerWnd : public CPWL_Wnd {
 public:
  void OnNotify(CPWL_Wnd* pWnd, uint32_t msg, intptr_t wParam, intptr_t lParam) override {
    CPWL_Wnd::OnNotify(pWnd, msg, wParam, lParam);
    if (msg == PWL_NOTIFY_SCROLLPOSCHANGED) {
      EXPECT_EQ(wParam, SBT_VSCROLL);
      reported.push_back(*reinterpret_cast<float*>(lParam));
    }
  }
  std::vector<float> reported;
};

class ScrollBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // 100 high, no border: the bar is (88, 0)..(100, 100), its arrows 9 high,
    // its track from y 10 to y 90.
    CPWL_CreateParam cp;
    cp.rect = CFX_FloatRect(0, 0, 100, 100);
    cp.flags = PWL_STYLE_VISIBLE | PWL_STYLE_VSCROLL;
    cp.systemHandler = &handler_;
    cp.attachedHWnd = reinterpret_cast<HWND>(0x51);
    owner_.Create(cp);
    bar_ = owner_.GetVScrollBar();
    ASSERT_NE(bar_, nullptr);
    bar_->SetVisible(true);
  }
  void TearDown() override { owner_.Destroy(); }

  void SendInfo(float min, float max, float extent, float big = 10, float small = 1) {
    PWL_ScrollInfo info;
    info.fContentMin = min;
    info.fContentMax = max;
    info.fPlateWidth = extent;
    info.fBigStep = big;
    info.fSmallStep = small;
    bar_->OnNotify(&owner_, PWL_NOTIFY_SETSCROLLINFO, 0, reinterpret_cast<intptr_t>(&info));
  }
  void SendPos(float contentPos) {
    bar_->OnNotify(&owner_, PWL_NOTIFY_SETSCROLLPOS, 0, reinterpret_cast<intptr_t>(&contentPos));
  }
  CFX_FloatRect Thumb() const { return bar_->GetPosButton()->GetWindowRect(); }
  float Pos() const { return bar_->GetScrollState().fScrollPos; }
  static CFX_PointF Centre(CPWL_Wnd* wnd) { return wnd->GetWindowRect().Center(); }

  fvtest::FakePlatformHandler handler_;
  OwnerWnd owner_;
  CPWL_ScrollBar* bar_ = nullptr;
};

TEST_F(ScrollBarTest, RangeAndThumbFromTheScrollInformation) {
  EXPECT_EQ(bar_->GetWindowRect(), CFX_FloatRect(88, 0, 100, 100));
  EXPECT_EQ(bar_->GetMinButton()->GetWindowRect(), CFX_FloatRect(88, 91, 100, 100));
  EXPECT_EQ(bar_->GetMaxButton()->GetWindowRect(), CFX_FloatRect(88, 0, 100, 9));
  EXPECT_EQ(bar_->GetScrollArea(), CFX_FloatRect(88, 10, 100, 90));

  struct Case {
    const char* name;
    float min, max, extent;
    float rangeMax;
    CFX_FloatRect thumb;
  };
  const Case cases[] = {
      // 30/100 of the 80-unit track, from the top for position 0.
      {"content 100, extent 30", 0, 100, 30, 70, CFX_FloatRect(88, 66, 100, 90)},
      {"content that fits fills the track", 0, 20, 30, 0, CFX_FloatRect(88, 10, 100, 90)},
      {"a tiny thumb is 2 long", 0, 10000, 1, 9999, CFX_FloatRect(88, 88, 100, 90)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SendInfo(c.min, c.max, c.extent);
    EXPECT_FLOAT_EQ(bar_->GetScrollState().ScrollRange.fMin, 0);
    EXPECT_FLOAT_EQ(bar_->GetScrollState().ScrollRange.fMax, c.rangeMax);
    EXPECT_NEAR(Thumb().bottom, c.thumb.bottom, 0.001);
    EXPECT_NEAR(Thumb().top, c.thumb.top, 0.001);
    EXPECT_FLOAT_EQ(Thumb().left, 88);
  }
  // At the end of the track the 2-unit thumb starts 2 units before the end.
  SendPos(0);  // content position 0 is scroll position max
  EXPECT_FLOAT_EQ(Pos(), 9999);
  EXPECT_NEAR(Thumb().bottom, 10, 0.001);
  EXPECT_NEAR(Thumb().top, 12, 0.001);
}

TEST_F(ScrollBarTest, EqualScrollInformationChangesNothing) {
  SendInfo(0, 100, 30);
  SendPos(80);  // scroll position 20
  EXPECT_FLOAT_EQ(Pos(), 20);
  bar_->GetPosButton()->SetVisible(false);
  handler_.invalidated.clear();
  SendInfo(0, 100, 30);
  EXPECT_FALSE(bar_->GetPosButton()->IsVisible());
  EXPECT_TRUE(handler_.invalidated.empty());
  EXPECT_FLOAT_EQ(Pos(), 20);
  // Another step size is new information.
  SendInfo(0, 100, 30, 20);
  EXPECT_TRUE(bar_->GetPosButton()->IsVisible());
  EXPECT_FLOAT_EQ(bar_->GetScrollState().fBigStep, 20);
}

TEST_F(ScrollBarTest, ArrowsStepRepeatOnTicksAndStopOnRelease) {
  SendInfo(0, 100, 30, 30, 1);
  SendPos(99.5f);  // scroll position 0.5
  EXPECT_FLOAT_EQ(Pos(), 0.5f);
  // The step to -0.5 is refused; the range's end is taken and reported.
  owner_.OnLButtonDown(Centre(bar_->GetMinButton()));
  EXPECT_FLOAT_EQ(Pos(), 0);
  EXPECT_EQ(owner_.reported, std::vector<float>{100});
  EXPECT_EQ(bar_->GetTransparency(), 255);
  const uintptr_t id = bar_->GetTimerID();
  ASSERT_NE(id, 0u);
  CPWL_Timer::TimerCallback(nullptr, 0x0113, id, 0);  // nothing left to step
  EXPECT_EQ(owner_.reported.size(), 1u);
  owner_.OnLButtonUp(CFX_PointF(500, 500));
  EXPECT_EQ(bar_->GetTimerID(), 0u);
  EXPECT_FALSE(bar_->GetMinButton()->IsPressed());
  EXPECT_FALSE(bar_->IsCapturing());
  EXPECT_EQ(bar_->GetTransparency(), 150);

  // Held max button: a step at once, another on every tick, none after the
  // release, which may happen anywhere.
  owner_.reported.clear();
  owner_.OnLButtonDown(Centre(bar_->GetMaxButton()));
  const uintptr_t repeat = bar_->GetTimerID();
  CPWL_Timer::TimerCallback(nullptr, 0x0113, repeat, 0);
  CPWL_Timer::TimerCallback(nullptr, 0x0113, repeat, 0);
  EXPECT_EQ(owner_.reported, (std::vector<float>{99, 98, 97}));
  owner_.OnLButtonUp(CFX_PointF(-40, 300));
  CPWL_Timer::TimerCallback(nullptr, 0x0113, repeat, 0);
  EXPECT_EQ(owner_.reported.size(), 3u);

  // Track clicks page by the big step and do not repeat.
  owner_.reported.clear();
  owner_.OnLButtonDown(CFX_PointF(94, 20));  // below the thumb
  EXPECT_FLOAT_EQ(Pos(), 33);
  owner_.OnLButtonUp(CFX_PointF(94, 20));
  owner_.OnLButtonDown(CFX_PointF(94, 88));  // above it
  EXPECT_FLOAT_EQ(Pos(), 3);
  EXPECT_EQ(owner_.reported, (std::vector<float>{67, 97}));
  EXPECT_EQ(bar_->GetTimerID(), 0u);
  owner_.OnLButtonUp(CFX_PointF(94, 88));
}

TEST_F(ScrollBarTest, ThumbDrags) {
  for (const bool bForever : {true, false}) {
    SCOPED_TRACE(bForever ? "told while dragging" : "told at the end");
    SendInfo(0, 100, 20);
    SendPos(100);
    owner_.reported.clear();
    bar_->SetNotifyForever(bForever);
    const CFX_PointF start = Centre(bar_->GetPosButton());
    owner_.OnLButtonDown(start);
    // Less than one unit: nothing moves.
    owner_.OnMouseMove(CFX_PointF(start.x, start.y - 0.6f));
    EXPECT_FLOAT_EQ(Pos(), 0);
    // Ten units down the 80-unit track of 100 units of content: 12.5.
    owner_.OnMouseMove(CFX_PointF(start.x + 30, start.y - 10));
    EXPECT_NEAR(Pos(), 12.5f, 0.001);
    EXPECT_EQ(owner_.reported.size(), bForever ? 1u : 0u);
    // Far beyond the end: the range's max.
    owner_.OnMouseMove(CFX_PointF(start.x, start.y - 500));
    EXPECT_FLOAT_EQ(Pos(), 80);
    owner_.OnLButtonUp(CFX_PointF(start.x, start.y - 500));
    EXPECT_EQ(owner_.reported.size(), bForever ? 2u : 1u);
    EXPECT_FLOAT_EQ(owner_.reported.back(), 20);
    // Moves after the release do not drag.
    owner_.OnMouseMove(CFX_PointF(start.x, start.y));
    EXPECT_FLOAT_EQ(Pos(), 80);
  }
}

TEST_F(ScrollBarTest, LayoutOfSmallBars) {
  struct Case {
    float height;
    bool visible;
    float button;
  };
  for (const Case& c : {Case{30, true, 9}, Case{20, true, 8}, Case{10, true, 3}, Case{4, false, 0},
                        Case{2, false, 0}}) {
    SCOPED_TRACE(c.height);
    bar_->SetVisible(true);
    bar_->Move(CFX_FloatRect(0, 0, 12, c.height), true, false);
    EXPECT_EQ(bar_->IsVisible(), c.visible);
    EXPECT_FLOAT_EQ(bar_->GetMinButton()->GetWindowRect().Height(), c.button);
    EXPECT_FLOAT_EQ(bar_->GetMaxButton()->GetWindowRect().Height(), c.button);
    EXPECT_FLOAT_EQ(bar_->GetScrollBarWidth(), c.visible ? 12 : 0);
  }
  // A track without length maps every coordinate to the first position.
  SendInfo(0, 100, 30);
  EXPECT_FLOAT_EQ(bar_->GetScrollArea().Height(), 0);
  EXPECT_FLOAT_EQ(bar_->FaceToTrue(1.0f), 0);
  EXPECT_FLOAT_EQ(bar_->FaceToTrue(-7.0f), 0);
}

TEST_F(ScrollBarTest, AppearanceOfTheBarAndItsArrows) {
  SendInfo(0, 100, 30);
  CFX_ByteTextBuf bar;
  bar_->GetAppearanceStream(bar);
  const std::string text(bar.AsStringView());
  EXPECT_EQ(text.rfind("q\n0 w\n1 g\n88 0 12 100 re b Q\n", 0), 0u) << text;
  // The min button's arrow points up around the centre of its client area,
  // (94, 95.5) inside its 2-unit border.
  EXPECT_NE(text.find("q\n0 g\n92 94.5 m\n96 94.5 l\n94 96.5 l\n92 94.5 l f\nQ\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("q\n0 g\n92 5.5 m\n96 5.5 l\n94 3.5 l\n92 5.5 l f\nQ\n"), std::string::npos)
      << text;
}

}  // namespace
