// Control timers, driven through the timer callback rather than by
// waiting, and the caret that blinks with one.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/CFX_ByteTextBuf.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "text/controls/CPWL_Caret.h"
#include "text/controls/CPWL_Timer.h"
#include "text/controls/CPWL_TimerHandler.h"
#include "text/controls/tests/control_test_support.h"

namespace {

class CountingHandler : public CPWL_TimerHandler {
 public:
  void TimerProc() override { ++ticks; }
  IPDE_PlatformHandler* GetSystemHandler() const override { return nullptr; }
  int ticks = 0;
};

void Tick(uintptr_t id) {
  CPWL_Timer::TimerCallback(nullptr, 0x0113, id, 0);
}

TEST(ControlTimers, RestartDeleteAndSeparateHandlers) {
  const int32_t nBefore = CPWL_Timer::CountRunningTimers();
  CountingHandler first;
  auto second = std::make_unique<CountingHandler>();
  const uintptr_t id1 = first.BeginTimer(500);
  const uintptr_t id2 = second->BeginTimer(100);
  ASSERT_NE(id1, 0u);
  ASSERT_NE(id2, 0u);
  EXPECT_NE(id1, id2);
  EXPECT_EQ(CPWL_Timer::CountRunningTimers(), nBefore + 2);

  // Two handlers keep their own ticks.
  Tick(id1);
  Tick(id2);
  Tick(id2);
  EXPECT_EQ(first.ticks, 1);
  EXPECT_EQ(second->ticks, 2);

  // A restart replaces the id: the old one's ticks no longer arrive.
  const uintptr_t id3 = first.BeginTimer(500);
  EXPECT_NE(id3, id1);
  EXPECT_EQ(first.GetTimerID(), id3);
  Tick(id1);
  EXPECT_EQ(first.ticks, 1);
  Tick(id3);
  EXPECT_EQ(first.ticks, 2);

  // A deleted handler stops its timer; a late tick finds nothing.
  second.reset();
  Tick(id2);
  EXPECT_EQ(CPWL_Timer::CountRunningTimers(), nBefore + 1);

  // Stopped, and an unknown id, change nothing; the timer object stays for
  // the next start.
  first.EndTimer();
  EXPECT_EQ(first.GetTimerID(), 0u);
  Tick(id3);
  Tick(0xDEAD);
  EXPECT_EQ(first.ticks, 2);
  first.EndTimer();
  EXPECT_NE(first.BeginTimer(10), 0u);
  EXPECT_EQ(CPWL_Timer::CountRunningTimers(), nBefore + 1);
}

class CaretTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CPWL_CreateParam cp;
    cp.flags = PWL_STYLE_CHILDMATRIX | PWL_STYLE_NOCLIP;
    cp.borderWidth = 0;
    cp.systemHandler = &handler_;
    caret_.Create(cp);
    caret_.SetClipRect(CFX_FloatRect());
  }
  void TearDown() override { caret_.Destroy(); }

  std::string Stream() {
    CFX_ByteTextBuf buf;
    caret_.GetAppearanceStream(buf);
    return std::string(buf.AsStringView());
  }

  fvtest::FakePlatformHandler handler_;
  CPWL_Caret caret_;
};

TEST_F(CaretTest, AppearanceText_ByteForByte) {
  EXPECT_EQ(Stream(), "");
  caret_.SetCaret(true, CFX_PointF(10, 20), CFX_PointF(10, 8));
  EXPECT_EQ(Stream(), "q\n0.4 w\n0 G\n10.2 8 m\n10.2 20 l S\nQ\n");
  // With a clip rectangle: a clip path 2.5 above its bottom and 2 below its
  // top; the line itself is not cut.
  caret_.SetClipRect(CFX_FloatRect(0, 0, 100, 30));
  EXPECT_EQ(Stream(), "q\n0 2.5 100 25.5 re W n\n0.4 w\n0 G\n10.2 8 m\n10.2 20 l S\nQ\n");
  // The blink's dark half writes nothing.
  caret_.TimerProc();
  EXPECT_EQ(Stream(), "");
}

TEST_F(CaretTest, ShownMovedAndHidden) {
  caret_.SetCaret(true, CFX_PointF(10, 20), CFX_PointF(10, 8));
  EXPECT_TRUE(caret_.IsVisible());
  const uintptr_t id = caret_.GetTimerID();
  ASSERT_NE(id, 0u);
  EXPECT_EQ(caret_.GetWindowRect(), CFX_FloatRect(10, 8, 10.4f, 20));

  // The same points again change nothing and do not restart the blink.
  caret_.TimerProc();
  EXPECT_FALSE(caret_.IsFlashing());
  caret_.SetCaret(true, CFX_PointF(10, 20), CFX_PointF(10, 8));
  EXPECT_FALSE(caret_.IsFlashing());
  EXPECT_EQ(caret_.GetTimerID(), id);
  // A move shows it at once, still on the same timer.
  caret_.SetCaret(true, CFX_PointF(30, 20), CFX_PointF(30, 8));
  EXPECT_TRUE(caret_.IsFlashing());
  EXPECT_EQ(caret_.GetTimerID(), id);
  EXPECT_EQ(caret_.GetWindowRect().left, 30);

  // A parent hiding its children does not hide the caret.
  caret_.SetVisible(false);
  EXPECT_TRUE(caret_.IsVisible());
  caret_.SetCaret(false, CFX_PointF(), CFX_PointF());
  EXPECT_FALSE(caret_.IsVisible());
  EXPECT_EQ(caret_.GetTimerID(), 0u);
}

TEST(Caret, BeforeCreationItOnlyKeepsItsPlace) {
  CPWL_Caret caret;
  caret.SetCaret(true, CFX_PointF(10, 20), CFX_PointF(10, 8));
  EXPECT_EQ(caret.GetTimerID(), 0u);
  EXPECT_FALSE(caret.IsFlashing());
  EXPECT_FALSE(caret.IsVisible());
  EXPECT_EQ(caret.GetWindowRect(), CFX_FloatRect(10, 8, 10.4f, 20));
}

TEST_F(CaretTest, RightEdgeShiftAndClippedDrawing) {
  caret_.SetClipRect(CFX_FloatRect(0, 0, 50, 30));
  // Within 0.4 of the clip's right edge, or beyond it: 1 further left.
  struct Case {
    float x;
    float left;
  };
  for (const Case& c : {Case{10, 10}, Case{49.2f, 48.2f}, Case{49.7f, 48.7f}, Case{60, 59}}) {
    SCOPED_TRACE(c.x);
    caret_.SetCaret(true, CFX_PointF(c.x, 20), CFX_PointF(c.x, 8));
    EXPECT_FLOAT_EQ(caret_.GetCaretRect().left, c.left);
  }

  // Entirely outside the clip: nothing on a device, but the stream still
  // writes the line under its clip path.
  CFX_FxgeDevice device;
  ASSERT_TRUE(device.Create(100, 40, FXDIB_Rgb32));
  device.GetBitmap()->Clear(0xFFFFFFFF);
  const CFX_Matrix matrix(1, 0, 0, -1, 0, 40);
  caret_.DrawAppearance(&device, &matrix);
  fvtest::ImageInk ink(*device.GetBitmap());
  EXPECT_EQ(ink.count, 0);
  EXPECT_NE(Stream().find(" re W n\n"), std::string::npos);

  caret_.SetCaret(true, CFX_PointF(20, 25), CFX_PointF(20, 5));
  caret_.DrawAppearance(&device, &matrix);
  fvtest::ImageInk drawn(*device.GetBitmap());
  EXPECT_GT(drawn.count, 0);
  EXPECT_GE(drawn.minX, 19);
  EXPECT_LE(drawn.maxX, 21);
}

}  // namespace
