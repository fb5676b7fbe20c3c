/*
 * Covers where the logical DPI comes from and the arithmetic that turns dialog units and 96-DPI
 * lengths into pixels. FOLIVANE_DPI overrides the screen's value when it is a valid number, and a
 * provider installed for the process takes precedence over the default one.
 */
#include <gtest/gtest.h>

#include "platform/ui/DpiProvider.h"
#include "testing/ScopedEnv.h"

namespace platform {
namespace {

TEST(DpiProviderTest, EnvironmentPinsTheDpiWhenValid) {
  struct Case {
    const char* value;
    int expected;  // 0: not taken from the environment
  };
  // The limits 24 and 960 are themselves accepted; one step outside, trailing letters or an empty
  // value falls back to the screen.
  const Case cases[] = {{"96", 96}, {"144", 144}, {"24", 24}, {"960", 960},
                        {"23", 0},  {"961", 0},   {"abc", 0}, {"96x", 0}, {"", 0}};
  DpiProvider provider;
  for (const Case& c : cases) {
    fvtest::ScopedEnv env("FOLIVANE_DPI", std::string(c.value));
    const int dpi = provider.GetLogicalDpi();
    if (c.expected)
      EXPECT_EQ(dpi, c.expected) << c.value;
    else
      EXPECT_GT(dpi, 0) << c.value;  // the screen's own
  }
}

TEST(DpiProviderTest, MulDivRoundsHalfAwayFromZero) {
  EXPECT_EQ(MulDiv(7, 6, 4), 11);    // 10.5
  EXPECT_EQ(MulDiv(5, 6, 4), 8);     // 7.5
  EXPECT_EQ(MulDiv(3, 13, 8), 5);    // 4.875
  EXPECT_EQ(MulDiv(-7, 6, 4), -11);  // -10.5
  // A zero divisor gives -1 instead of a division fault.
  EXPECT_EQ(MulDiv(1, 1, 0), -1);
  // The product is kept in 64 bits.
  EXPECT_EQ(MulDiv(1 << 30, 8, 16), 1 << 29);
}

TEST(DpiProviderTest, DialogRectsMapEdgeByEdge) {
  // Horizontal units are quarters of cx and vertical ones eighths of cy. For x 7 and width 50, the
  // edges 7 and 57 become 10.5 and 85.5, rounded to 11 and 86, so the width is 75.
  const DialogBaseUnits units{6, 13};
  // Each edge is rounded on its own, so the width follows the edges.
  EXPECT_EQ(MapDialogRect(QRect(7, 7, 50, 14), units), QRect(11, 11, 75, 23));
  EXPECT_EQ(MapDialogRect(QRect(0, 0, 186, 62), units), QRect(0, 0, 279, 101));
  EXPECT_EQ(MapDialogRect(QRect(129, 24, 50, 14), units), QRect(194, 39, 75, 23));
}

TEST(DpiProviderTest, BaseUnitsFollowTheDpi) {
  DpiProvider provider;
  QFont font;
  font.setPointSize(8);
  fvtest::ScopedEnv at96("FOLIVANE_DPI", std::string("96"));
  const DialogBaseUnits small = provider.GetDialogBaseUnits(font);
  EXPECT_GT(small.cx, 0);
  EXPECT_GT(small.cy, small.cx);
  // Set while at96 is still in scope, so the newer value holds for the second measurement.
  fvtest::ScopedEnv at192("FOLIVANE_DPI", std::string("192"));
  const DialogBaseUnits large = provider.GetDialogBaseUnits(font);
  // Font metrics are rounded at each size, so double the DPI gives double the height within two
  // pixels.
  EXPECT_GE(large.cy, 2 * small.cy - 2);
  EXPECT_LE(large.cy, 2 * small.cy + 2);
}

TEST(DpiProviderTest, InstalledProviderIsUsedUntilRemoved) {
  struct FixedProvider : DpiProvider {
    int GetLogicalDpi() const override { return 144; }
  } fixed;
  fvtest::ScopedEnv env("FOLIVANE_DPI", std::string("96"));
  SetDpiProvider(&fixed);
  EXPECT_EQ(GetDpiProvider()->GetLogicalDpi(), 144);
  // 75 * 144 / 96 is 112.5, which comes out as 112 here, not as the 113 that MulDiv would give.
  EXPECT_EQ(ScaleFrom96(75), 112);
  // The provider is a local object, so it must be uninstalled before it goes out of scope.
  SetDpiProvider(nullptr);
  EXPECT_EQ(GetDpiProvider()->GetLogicalDpi(), 96);
  EXPECT_FALSE(GetDpiProvider()->GetWorkArea().isEmpty());
}

}  // namespace
}  // namespace platform
