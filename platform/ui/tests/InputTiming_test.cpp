/*
 * Checks that the double-click time and the tick count can be fixed by a test and later handed
 * back to the system. Both settings are process-wide, so each test restores the default before it
 * ends.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QStyleHints>

#include "platform/ui/input_timing.h"
#include "platform/ui/thread_timers.h"

namespace platform {
namespace {

DWORD g_fake_ticks = 0;
DWORD FakeTicks() { return g_fake_ticks; }

TEST(InputTimingTest, DoubleClickTimeFollowsTheDesktopUnlessFixed) {
  const int desktop = QGuiApplication::styleHints()->mouseDoubleClickInterval();
  EXPECT_EQ(GetDoubleClickTime(), static_cast<UINT>(desktop > 0 ? desktop : 500));
  SetDoubleClickTime(250);
  EXPECT_EQ(GetDoubleClickTime(), 250u);
  // Zero removes the fixed value.
  SetDoubleClickTime(0);
  EXPECT_EQ(GetDoubleClickTime(), static_cast<UINT>(desktop > 0 ? desktop : 500));
}

TEST(InputTimingTest, TickSourceCanBeReplacedAndRestored) {
  SetTickCountSource(&FakeTicks);
  // Close to the top of the 32-bit range, so a narrower or signed path would show.
  g_fake_ticks = 0xFFFFFFF0u;
  EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
  g_fake_ticks = 5;
  EXPECT_EQ(GetTickCount(), 5u);
  SetTickCountSource(nullptr);
  const DWORD a = GetTickCount();
  const DWORD b = GetTickCount();
  // The unsigned difference stays right even if the counter wraps between the two reads.
  EXPECT_LE(b - a, 1000u);
}

}  // namespace
}  // namespace platform
