// The window base of the document windows (quarter turns, page shadow and
// edge lines, the view's scroll-bar controls) and the rulers' tick spacing.

#include <gtest/gtest.h>

#include <QScrollBar>

#include <cmath>

#include "app/shell/CPE_ViewWnd.h"
#include "app/shell/ruler_ticks.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "platform/ui/DeviceContext.h"

namespace {

// Every pixel starts opaque white, so a black one found later can only come from the drawing under
// test.
std::unique_ptr<CFX_DIBitmap> WhiteBitmap(int width, int height) {
  auto pBitmap = std::make_unique<CFX_DIBitmap>();
  EXPECT_TRUE(pBitmap->Create(width, height, FXDIB_Rgb32));
  pBitmap->Clear(0xFFFFFFFF);
  return pBitmap;
}

// Compares the whole 32-bit value including alpha, so a grey or partly blended pixel counts as not
// black.
bool Black(const CFX_DIBitmap& bitmap, int x, int y) { return bitmap.GetPixel(x, y) == 0xFF000000u; }

}  // namespace

TEST(ViewWindowBase, QuarterTurns) {
  // Turn 1 adds a quarter and wraps, so 3 becomes 0. Turn 2 takes one away, so 0 becomes 3. Other
  // turns (0 and 3 here) change nothing, and a rotation outside 0 to 3, such as 5 or -1, comes
  // back as it was.
  struct Case {
    int rotation, turn, expected;
  } cases[] = {{3, 1, 0}, {0, 1, 1}, {0, 2, 3}, {1, 2, 0}, {2, 0, 0}, {5, 1, 5}, {-1, 2, -1}, {2, 3, 2}};
  for (const Case& c : cases)
    EXPECT_EQ(CPE_ViewWnd::RotateQuarterTurns(c.rotation, c.turn), c.expected) << c.rotation << " " << c.turn;
}

TEST(ViewWindowBase, ShadowAndEdgeLinesOnTheContextAndTheDevice) {
  // The same pixels whether drawn through the drawing context or the device.
  for (int viaDevice = 0; viaDevice < 2; ++viaDevice) {
    auto pBitmap = WhiteBitmap(520, 720);
    platform::DeviceContext dc(pBitmap.get());
    CFX_FxgeDevice device;
    ASSERT_TRUE(device.Attach(pBitmap.get()));
    // Exactly one of the two targets is non-null in each pass, which forces the drawing down that
    // path.
    HDC hDC = viaDevice ? nullptr : dc.GetHandle();
    CFX_RenderDevice* pDevice = viaDevice ? &device : nullptr;
    CPE_ViewWnd::DrawPageShadow(hDC, pDevice, 100, 100, 500, 700);
    // Right strip (501, 103)-(504, 702), bottom strip (103, 701)-(504, 704).
    EXPECT_TRUE(Black(*pBitmap, 501, 103)) << viaDevice;
    // The last row of the right strip, which the bottom strip covers as well.
    EXPECT_TRUE(Black(*pBitmap, 503, 701)) << viaDevice;
    EXPECT_FALSE(Black(*pBitmap, 501, 102)) << viaDevice;
    // Column 500 is the page's own right edge; the shadow starts one pixel beyond it.
    EXPECT_FALSE(Black(*pBitmap, 500, 300)) << viaDevice;
    EXPECT_TRUE(Black(*pBitmap, 103, 701)) << viaDevice;
    EXPECT_FALSE(Black(*pBitmap, 102, 702)) << viaDevice;
    EXPECT_TRUE(Black(*pBitmap, 503, 703)) << viaDevice;
    // Right and bottom bounds are exclusive: 503 is the last black column, 504 is already outside.
    EXPECT_FALSE(Black(*pBitmap, 504, 703)) << viaDevice;
    // The left edge of (10, 10, 50, 80) cut to the span's rows 30 to 60.
    auto pEdge = WhiteBitmap(120, 100);
    platform::DeviceContext edgeDC(pEdge.get());
    CFX_FxgeDevice edgeDevice;
    ASSERT_TRUE(edgeDevice.Attach(pEdge.get()));
    CPE_ViewWnd::DrawEdgeLine(viaDevice ? nullptr : edgeDC.GetHandle(), viaDevice ? &edgeDevice : nullptr,
                              FX_RECT(10, 10, 50, 80), FX_RECT(0, 30, 100, 60), 2);
    // Row 29 belongs to the rectangle's edge (10 to 80) but lies above the span, so it must stay
    // white.
    EXPECT_FALSE(Black(*pEdge, 10, 29)) << viaDevice;
    EXPECT_TRUE(Black(*pEdge, 10, 30)) << viaDevice;
    EXPECT_TRUE(Black(*pEdge, 10, 59)) << viaDevice;
    // Row 60 itself is not checked, so the test does not settle whether the span's end is
    // included.
    EXPECT_FALSE(Black(*pEdge, 10, 61)) << viaDevice;
    // The line is one pixel wide: the column beside it stays white.
    EXPECT_FALSE(Black(*pEdge, 11, 45)) << viaDevice;
  }
}

TEST(ViewWindowBase, ScrollInfoGoesToTheControlsAndOnlyThere) {
  CPE_ViewWnd window;
  QScrollBar vertical(Qt::Vertical);
  EXPECT_EQ(window.GetScrollBarCtrl(SB_VERT), nullptr);
  SCROLLINFO info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMax = 1000;
  info.nPage = 301;
  // Beyond the last reachable position, 1000 - 301 + 1 = 700, so that reading it back as 700 shows
  // the clamping.
  info.nPos = 900;
  // With no control attached there is nothing to set, and the call answers 0.
  EXPECT_EQ(window.SetScrollInfo(SB_VERT, info), 0);
  window.SetScrollBarCtrls(nullptr, &vertical);
  window.SetScrollInfo(SB_VERT, info);
  // Positions end where the last page of the range begins.
  EXPECT_EQ(vertical.maximum(), 700);
  EXPECT_EQ(vertical.pageStep(), 301);
  EXPECT_EQ(window.GetScrollPos(SB_VERT), 700);
  SCROLLINFO back;
  ASSERT_EQ(window.GetScrollInfo(SB_VERT, back), 1);
  // The range's own end comes back, not the control's shortened maximum: 700 + 301 - 1 = 1000.
  EXPECT_EQ(back.nMax, 1000);
  EXPECT_EQ(back.nPage, 301u);
  // The horizontal control was given as null and SB_CTL names neither bar, so both read as 0.
  EXPECT_EQ(window.GetScrollPos(SB_HORZ), 0);
  EXPECT_EQ(window.GetScrollPos(SB_CTL), 0);
  window.EnableScrollBar(SB_VERT, ESB_DISABLE_BOTH);
  EXPECT_FALSE(vertical.isEnabled());
  window.EnableScrollBar(SB_VERT, ESB_ENABLE_BOTH);
  EXPECT_TRUE(vertical.isEnabled());
}

TEST(RulerTicks, SpacingFollowsTheZoom) {
  struct Case {
    int unit;
    double scale;
    double unitsPerTick;
    // Half the number of ticks from one label to the next: 4 for eighths of an inch labelled at
    // each inch.
    int halfTicks;
    // The distance between ticks after zooming: 0.125 inch is 9 points at scale 1, and 1/6 point
    // at scale 64 is about 10.67.
    double tickPoints;
  } cases[] = {
      // Inches at 100 %: 1/8 inch ticks (9 points), a label every inch.
      {kRulerInches, 1.0, 0.125, 4, 9.0},
      // Millimetres at 100 %: 1 mm ticks, a label every 10 mm.
      {kRulerMillimeters, 1.0, 1.0, 5, 2.834645669291339},
      // Points at 6400 %: 1/6 point ticks, 10.67 points apart.
      {kRulerPoints, 64.0, 1.0 / 6, 6, 64.0 / 6},
      // Points at 8.33 %: 96-point ticks, a label every 1152 points.
      {kRulerPoints, 0.0833, 96.0, 6, 0.0833 * 96},
      {kRulerPoints, 1.0, 6.0, 6, 6.0},
      {kRulerPicas, 1.0, 0.5, 6, 6.0},
      {kRulerCentimeters, 1.0, 0.1, 5, 2.8346456692913384},
      {kRulerInches, 0.0833, 1.0, 4, 9 * 0.0833 * 8},
  };
  for (const Case& c : cases) {
    RulerTicks ticks;
    ASSERT_EQ(ComputeRulerTicks(c.unit, c.scale, ticks), 0) << c.unit;
    EXPECT_NEAR(ticks.unitsPerTick, c.unitsPerTick, 1e-9) << c.unit << " at " << c.scale;
    EXPECT_EQ(ticks.halfTicks, c.halfTicks) << c.unit << " at " << c.scale;
    EXPECT_NEAR(ticks.tickPoints, c.tickPoints, 1e-9) << c.unit << " at " << c.scale;
  }
  RulerTicks ticks;
  // An unknown unit is reported by -1 instead of falling back to some default spacing.
  EXPECT_EQ(ComputeRulerTicks(9999, 1.0, ticks), -1);
}

TEST(RulerTicks, FirstTickCountsFromTheZeroPoint) {
  // The first tick is the first one at or after position 0, numbered from the origin. Origin 100
  // with spacing 12 goes back eight ticks to 100 - 96 = 4; origin -30 goes forward three to -30 +
  // 36 = 6.
  struct Case {
    int origin;
    double d;
    double position;
    int number;
  } cases[] = {{100, 12, 4, -8}, {0, 12, 0, 0}, {-30, 12, 6, 3}, {5, 12, 5, 0}};
  for (const Case& c : cases) {
    // Start values that no case expects, so an output left unwritten fails the test.
    double position = -1;
    int number = 99;
    FindFirstTick(c.origin, c.d, &position, &number);
    EXPECT_NEAR(position, c.position, 1e-9) << c.origin;
    EXPECT_EQ(number, c.number) << c.origin;
  }
}
