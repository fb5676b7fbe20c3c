/*
 * Draws small shapes, lines and images into in-memory bitmaps and compares single pixels with
 * values worked out by hand. Most tests use a Canvas, which ties a bitmap to a device: drawing
 * goes through the device, and the result is read straight from the bitmap. Clips stay on a device
 * until its state is restored, so within a test the order of clip and paint calls matters, and a
 * new Canvas is used where a fresh start is needed. Coordinates run down the page, with right and
 * bottom edges exclusive.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/graphics/CFX_RenderDevice.h"

namespace {

// Colours are written as alpha, red, green, blue from the top byte down. Pixels of formats without
// alpha read back with alpha FF, so these constants also serve for them.
constexpr FX_ARGB kWhite = 0xFFFFFFFF;
constexpr FX_ARGB kBlack = 0xFF000000;

// A white device of the given size over a bitmap it owns.
struct Canvas {
  // The checks here are EXPECT because gtest's ASSERT macros return from the function, which a
  // constructor does not allow. A failed setup is therefore reported, but the test goes on.
  explicit Canvas(int w = 40, int h = 40, FXDIB_Format format = FXDIB_Rgb32,
                  FX_ARGB background = kWhite) {
    EXPECT_TRUE(bitmap.Create(w, h, format));
    bitmap.Clear(background);
    EXPECT_TRUE(device.Attach(&bitmap));
  }
  FX_ARGB At(int x, int y) const { return bitmap.GetPixel(x, y); }

  // Declared before the device so that it is destroyed after it; the device is attached to this
  // bitmap by pointer.
  CFX_DIBitmap bitmap;
  CFX_RenderDevice device;
};

// Takes the edges in device order, top being the smaller y, and swaps top and bottom for
// AppendRect, whose second argument is the bottom. Every rectangle built here from ordered edges
// runs in the same direction, which the winding test relies on.
CFX_PathData Rect(float l, float t, float r, float b) {
  CFX_PathData path;
  path.AppendRect(l, b, r, t);
  return path;
}

TEST(RenderDevice, Attach_RejectsEmptyBitmap) {
  CFX_RenderDevice device;
  CFX_DIBitmap empty;
  EXPECT_FALSE(device.Attach(&empty));
  EXPECT_FALSE(device.Attach(nullptr));
  CFX_PathData path = Rect(0, 0, 1, 1);
  // With both attachments refused the device has no target, so drawing has to report failure.
  EXPECT_FALSE(device.DrawPath(&path, nullptr, nullptr, kBlack, 0, FXFILL_WINDING));
}

TEST(RenderDevice, DrawPath_AntiAliasedSquareCoverage) {
  Canvas c;
  CFX_PathData square = Rect(10.5f, 10.5f, 20.5f, 20.5f);
  ASSERT_TRUE(c.device.DrawPath(&square, nullptr, nullptr, kBlack, 0, FXFILL_WINDING));
  EXPECT_EQ(c.At(15, 15), kBlack);
  EXPECT_EQ(c.At(11, 11), kBlack);
  EXPECT_EQ(c.At(19, 19), kBlack);
  EXPECT_EQ(c.At(9, 15), kWhite);
  EXPECT_EQ(c.At(21, 15), kWhite);
  EXPECT_EQ(c.At(15, 21), kWhite);
  // Edges half covered, corners a quarter.
  EXPECT_EQ(c.At(10, 15), 0xFF7F7F7Fu);
  EXPECT_EQ(c.At(20, 15), 0xFF7F7F7Fu);
  EXPECT_EQ(c.At(15, 20), 0xFF7F7F7Fu);
  EXPECT_EQ(c.At(10, 10), 0xFFBFBFBFu);

  // Without smoothing the same square has hard edges.
  Canvas hard;
  // The flag is combined with the fill mode, which must still be given for anything to be filled.
  hard.device.DrawPath(&square, nullptr, nullptr, kBlack, 0, FXFILL_WINDING | FXFILL_NOPATHSMOOTH);
  for (int x = 9; x <= 21; ++x) {
    FX_ARGB px = hard.At(x, 15);
    EXPECT_TRUE(px == kBlack || px == kWhite) << x;
  }
}

TEST(RenderDevice, DrawPath_ColoursZeroPaintNothing) {
  Canvas c;
  CFX_PathData square = Rect(0, 0, 40, 40);
  CFX_GraphStateData gs;
  gs.m_LineWidth = 4;
  // The graph state is passed so that a stroke is possible too; only its zero colour keeps it from
  // painting. Painting nothing still counts as success.
  ASSERT_TRUE(c.device.DrawPath(&square, nullptr, &gs, 0, 0, FXFILL_WINDING));
  // Alpha decides, not the whole value: this colour has full red but an alpha of zero.
  ASSERT_TRUE(c.device.DrawPath(&square, nullptr, &gs, 0x00FF0000, 0, FXFILL_ALTERNATE));
  // Fill mode 0 with a fill colour fills nothing either.
  ASSERT_TRUE(c.device.DrawPath(&square, nullptr, nullptr, kBlack, 0, 0));
  for (int y = 0; y < 40; y += 3)
    for (int x = 0; x < 40; x += 3) ASSERT_EQ(c.At(x, y), kWhite);
}

TEST(RenderDevice, DrawPath_WindingVersusEvenOdd) {
  // Two nested squares drawn in the same direction.
  CFX_PathData nested = Rect(5, 5, 35, 35);
  CFX_PathData inner = Rect(15, 15, 25, 25);
  // Inside the inner square the winding number is 2, which is not zero and so fills, while two
  // crossings are even and leave a hole under the even-odd rule.
  nested.Append(&inner, nullptr);

  Canvas winding;
  winding.device.DrawPath(&nested, nullptr, nullptr, kBlack, 0, FXFILL_WINDING);
  EXPECT_EQ(winding.At(20, 20), kBlack);
  EXPECT_EQ(winding.At(10, 10), kBlack);

  Canvas even_odd;
  even_odd.device.DrawPath(&nested, nullptr, nullptr, kBlack, 0, FXFILL_ALTERNATE);
  EXPECT_EQ(even_odd.At(20, 20), kWhite);
  EXPECT_EQ(even_odd.At(10, 10), kBlack);
  EXPECT_EQ(even_odd.At(2, 2), kWhite);
}

TEST(RenderDevice, DrawPath_StrokeWidthInObjectUnits) {
  Canvas c;
  CFX_PathData line;
  line.MoveTo(1, 5);
  line.LineTo(9, 5);
  CFX_GraphStateData gs;
  gs.m_LineWidth = 1;
  CFX_Matrix scale(4, 0, 0, 4, 0, 0);  // line from (4,20) to (36,20), 4 px thick
  ASSERT_TRUE(c.device.DrawPath(&line, &scale, &gs, 0, kBlack, 0));
  // Width 1 times scale 4 gives 4 pixels centred on y = 20, so rows 18 to 21 are fully covered and
  // stay free of grey edges.
  for (int y = 18; y < 22; ++y) EXPECT_EQ(c.At(20, y), kBlack) << y;
  EXPECT_EQ(c.At(20, 17), kWhite);
  EXPECT_EQ(c.At(20, 22), kWhite);
  EXPECT_EQ(c.At(3, 20), kWhite);  // butt caps end at the points
  EXPECT_EQ(c.At(36, 20), kWhite);
}

TEST(RenderDevice, DrawPath_DashesLeaveGaps) {
  CFX_PathData line;
  // At y = 10.5 a line of width 1 covers exactly row 10, so each pixel along it is either full
  // black or untouched.
  line.MoveTo(0, 10.5f);
  line.LineTo(40, 10.5f);
  CFX_GraphStateData gs;
  gs.m_LineWidth = 1;
  gs.SetDashCount(2);
  gs.m_DashArray[0] = 5;
  gs.m_DashArray[1] = 5;

  Canvas c;
  ASSERT_TRUE(c.device.DrawPath(&line, nullptr, &gs, 0, kBlack, 0));
  for (int x = 0; x < 40; ++x) {
    // Five on, five off: x 0..4 is black, 5..9 white, 10..14 black again.
    bool on = (x / 5) % 2 == 0;
    EXPECT_EQ(c.At(x, 10), on ? kBlack : kWhite) << x;
  }

  // The phase shifts the pattern; an odd count repeats its entries.
  Canvas shifted;
  // Starting 5 units into the pattern puts the gap first, so x 0..4 is white and 5..9 black.
  gs.m_DashPhase = 5;
  shifted.device.DrawPath(&line, nullptr, &gs, 0, kBlack, 0);
  EXPECT_EQ(shifted.At(2, 10), kWhite);
  EXPECT_EQ(shifted.At(7, 10), kBlack);

  Canvas odd;
  // A single entry of 3 acts as 3 on, 3 off: x 0..2 is black, 3..5 white and 6..8 black.
  gs.SetDashCount(1);
  gs.m_DashArray[0] = 3;
  gs.m_DashPhase = 0;
  odd.device.DrawPath(&line, nullptr, &gs, 0, kBlack, 0);
  EXPECT_EQ(odd.At(1, 10), kBlack);
  EXPECT_EQ(odd.At(4, 10), kWhite);
  EXPECT_EQ(odd.At(7, 10), kBlack);

  // A hairline (width 0) still measures its dashes in object units.
  Canvas hairline;
  CFX_GraphStateData thin;
  thin.m_LineWidth = 0;
  thin.SetDashCount(2);
  thin.m_DashArray[0] = 2;
  thin.m_DashArray[1] = 2;
  CFX_PathData short_line;
  short_line.MoveTo(0, 2.625f);
  short_line.LineTo(10, 2.625f);
  CFX_Matrix by4(4, 0, 0, 4, 0, 0);  // row 10, dashes of 8 pixels
  // The three pixels checked lie in the first dash (0..7), the gap (8..15) and the second dash
  // (16..23).
  hairline.device.DrawPath(&short_line, &by4, &thin, 0, kBlack, 0);
  EXPECT_EQ(hairline.At(4, 10), kBlack);
  EXPECT_EQ(hairline.At(12, 10), kWhite);
  EXPECT_EQ(hairline.At(20, 10), kBlack);

  // A pattern without length is drawn solid instead of looping.
  Canvas zero;
  // No lengths are set after this call, so the case depends on it leaving both entries zero. A
  // first dash of 3 kept from above would put pixel 4 in a gap.
  gs.SetDashCount(2);
  zero.device.DrawPath(&line, nullptr, &gs, 0, kBlack, 0);
  EXPECT_EQ(zero.At(4, 10), kBlack);
  EXPECT_EQ(zero.At(30, 10), kBlack);
}

TEST(RenderDevice, SetClipRect_LimitsPaintingUntilRestored) {
  Canvas c;
  // Saved before the clip is set, so that RestoreState below brings back the full 40 by 40 area.
  c.device.SaveState();
  ASSERT_TRUE(c.device.SetClip_Rect(FX_RECT(5, 5, 15, 15)));
  EXPECT_EQ(c.device.GetClipBox(), FX_RECT(5, 5, 15, 15));
  CFX_PathData all = Rect(0, 0, 40, 40);
  c.device.DrawPath(&all, nullptr, nullptr, kBlack, 0, FXFILL_WINDING);
  EXPECT_EQ(c.At(5, 5), kBlack);
  EXPECT_EQ(c.At(14, 14), kBlack);
  EXPECT_EQ(c.At(15, 14), kWhite);
  EXPECT_EQ(c.At(4, 10), kWhite);
  // FillRect has to obey the clip as DrawPath does, although it is given the whole device.
  c.device.FillRect(FX_RECT(0, 0, 40, 40), 0xFFFF0000);
  EXPECT_EQ(c.At(10, 10), 0xFFFF0000u);
  EXPECT_EQ(c.At(20, 20), kWhite);

  c.device.RestoreState();
  EXPECT_EQ(c.device.GetClipBox(), FX_RECT(0, 0, 40, 40));
  c.device.FillRect(FX_RECT(30, 30, 32, 32), kBlack);
  EXPECT_EQ(c.At(31, 31), kBlack);

  // A clip outside the device leaves nothing to paint.
  c.device.SetClip_Rect(FX_RECT(100, 100, 200, 200));
  EXPECT_TRUE(c.device.GetClipBox().IsEmpty());
  // An empty clip is not an error: the call succeeds and leaves the pixels as they were.
  EXPECT_TRUE(c.device.DrawPath(&all, nullptr, nullptr, 0xFF00FF00, 0, FXFILL_WINDING));
  EXPECT_EQ(c.At(0, 0), kWhite);
}

TEST(RenderDevice, SetClipPathFill_PaintsOnlyInsideShape) {
  Canvas c;
  CFX_PathData triangle;
  triangle.MoveTo(0, 0);
  triangle.LineTo(40, 0);
  triangle.LineTo(0, 40);
  triangle.ClosePath();
  ASSERT_TRUE(c.device.SetClip_PathFill(&triangle, nullptr, FXFILL_WINDING));
  // The clip box is only the bounding box of the shape. It spans the whole canvas here, so the
  // pixels below, not the box, show that the triangle is honoured.
  EXPECT_EQ(c.device.GetClipBox(), FX_RECT(0, 0, 40, 40));
  CFX_PathData all = Rect(0, 0, 40, 40);
  c.device.DrawPath(&all, nullptr, nullptr, kBlack, 0, FXFILL_WINDING);
  EXPECT_EQ(c.At(5, 5), kBlack);
  EXPECT_EQ(c.At(30, 30), kWhite);
  // The hypotenuse is x + y = 40, and this pixel spans sums from 39 to 41, so the edge runs
  // through it.
  FX_ARGB diagonal = c.At(20, 19);  // on the hypotenuse: partly covered
  EXPECT_NE(diagonal, kBlack);
  EXPECT_NE(diagonal, kWhite);

  // A second clip intersects with the first; a rectangle through a matrix
  // works the same way.
  CFX_PathData unit = Rect(0, 0, 1, 1);
  // Maps the unit square to x 0..20 and y 20..40. Of the pixels checked, (5, 25) also lies in the
  // triangle since 5 + 25 < 40, while (18, 38) does not.
  CFX_Matrix to_box(20, 0, 0, 20, 0, 20);
  ASSERT_TRUE(c.device.SetClip_PathFill(&unit, &to_box, FXFILL_WINDING));
  EXPECT_EQ(c.device.GetClipBox(), FX_RECT(0, 20, 20, 40));
  c.device.FillRect(FX_RECT(0, 0, 40, 40), 0xFFFF0000);
  EXPECT_EQ(c.At(5, 25), 0xFFFF0000u);
  EXPECT_EQ(c.At(5, 5), kBlack);       // above the second clip
  EXPECT_EQ(c.At(18, 38), kWhite);     // outside the triangle
}

TEST(RenderDevice, SetClipPathStroke_PaintsOnlyUnderTheStroke) {
  Canvas c;
  CFX_PathData line;
  line.MoveTo(5, 20);
  line.LineTo(35, 20);
  CFX_GraphStateData gs;
  gs.m_LineWidth = 4;
  ASSERT_TRUE(c.device.SetClip_PathStroke(&line, nullptr, &gs));
  // Half the width of 4 on either side of y = 20 gives rows 18 to 21; butt caps add nothing to x
  // 5..35.
  EXPECT_EQ(c.device.GetClipBox(), FX_RECT(5, 18, 35, 22));
  c.device.FillRect(FX_RECT(0, 0, 40, 40), kBlack);
  EXPECT_EQ(c.At(20, 18), kBlack);
  EXPECT_EQ(c.At(20, 21), kBlack);
  EXPECT_EQ(c.At(20, 17), kWhite);
  EXPECT_EQ(c.At(20, 22), kWhite);
  EXPECT_EQ(c.At(2, 20), kWhite);  // beyond the butt cap
}

TEST(RenderDevice, DrawPath_EveryTargetFormat) {
  // One target format with its starting colour and the values expected at a fully covered pixel
  // and at a half covered one. Over a transparent start the coverage shows up as alpha 80 with
  // black colour; over white it shows up as grey 7F with full alpha. The mask reads back its
  // coverage as alpha.
  struct Case {
    FXDIB_Format format;
    FX_ARGB background;
    FX_ARGB inside;
    FX_ARGB edge;
  } cases[] = {
      {FXDIB_Argb, 0, 0xFF000000, 0x80000000},
      {FXDIB_Argb, kWhite, 0xFF000000, 0xFF7F7F7F},
      {FXDIB_Rgb32, kWhite, 0xFF000000, 0xFF7F7F7F},
      {FXDIB_Rgb, kWhite, 0xFF000000, 0xFF7F7F7F},
      {FXDIB_8bppRgb, kWhite, 0xFF000000, 0xFF7F7F7F},
      {FXDIB_8bppMask, 0, 0xFF000000, 0x80000000},
  };
  // The left edge at 2.5 covers half of column 2, which is the edge pixel read below.
  CFX_PathData square = Rect(2.5f, 2.5f, 8.5f, 8.5f);
  for (const Case& k : cases) {
    Canvas c(12, 12, k.format, k.background);
    ASSERT_TRUE(c.device.DrawPath(&square, nullptr, nullptr, kBlack, 0, FXFILL_WINDING));
    EXPECT_EQ(c.At(5, 5), k.inside) << std::hex << k.format;
    EXPECT_EQ(c.At(2, 5), k.edge) << std::hex << k.format;
    EXPECT_EQ(c.At(0, 0), k.background == 0 ? 0u : (k.format == FXDIB_8bppMask ? 0u : kWhite));
  }
}

TEST(RenderDevice, DrawCosmeticLine_CrispPixelsWithoutLastPoint) {
  Canvas c;
  ASSERT_TRUE(c.device.DrawCosmeticLine(2, 3, 12, 3, kBlack));
  EXPECT_EQ(c.At(1, 3), kWhite);
  for (int x = 2; x < 12; ++x) EXPECT_EQ(c.At(x, 3), kBlack) << x;
  EXPECT_EQ(c.At(12, 3), kWhite);  // the end pixel stays unpainted
  EXPECT_EQ(c.At(5, 2), kWhite);
  EXPECT_EQ(c.At(5, 4), kWhite);

  // Diagonal, backwards, and through the clip.
  c.device.DrawCosmeticLine(30, 30, 20, 20, kBlack);
  EXPECT_EQ(c.At(30, 30), kBlack);
  EXPECT_EQ(c.At(25, 25), kBlack);
  EXPECT_EQ(c.At(21, 21), kBlack);
  EXPECT_EQ(c.At(20, 20), kWhite);
  EXPECT_EQ(c.At(25, 24), kWhite);
  c.device.SetClip_Rect(FX_RECT(0, 10, 40, 12));
  // The ends lie far outside the device, yet the two rows within the clip must still be painted
  // exactly.
  c.device.DrawCosmeticLine(5, -1000000, 5, 1000000, kBlack);
  EXPECT_EQ(c.At(5, 10), kBlack);
  EXPECT_EQ(c.At(5, 11), kBlack);
  EXPECT_EQ(c.At(5, 9), kWhite);
  EXPECT_EQ(c.At(5, 12), kWhite);
}

TEST(RenderDevice, DrawPath_ZeroWidthIsOneDevicePixel) {
  Canvas c;
  // A zero line width strokes one device pixel whatever the matrix.
  CFX_PathData line;
  // 2.375 * 4 = 9.5, the centre of row 9, so a stroke one pixel wide fills that row alone. Scaling
  // a width of 0 would give no line at all.
  line.MoveTo(0, 2.375f);
  line.LineTo(10, 2.375f);
  CFX_GraphStateData gs;
  gs.m_LineWidth = 0;
  CFX_Matrix scale(4, 0, 0, 4, 0, 0);
  c.device.DrawPath(&line, &scale, &gs, 0, kBlack, 0);
  EXPECT_EQ(c.At(20, 9), kBlack);
  EXPECT_EQ(c.At(20, 8), kWhite);
  EXPECT_EQ(c.At(20, 10), kWhite);
}

TEST(RenderDevice, DrawBitmap_MatrixClipAndMask) {
  CFX_DIBitmap image;
  ASSERT_TRUE(image.Create(2, 2, FXDIB_Rgb));
  image.SetPixel(0, 0, 0xFFFF0000);
  image.SetPixel(1, 0, 0xFF00FF00);
  image.SetPixel(0, 1, 0xFF0000FF);
  image.SetPixel(1, 1, kBlack);

  Canvas c(20, 20);
  // Images fill the unit square with y pointing up, so the negative height puts the image's top
  // row at the smaller device y: (0, 1) maps to (2, 2) and (1, 0) to (10, 10).
  CFX_Matrix place(8, 0, 0, -8, 2, 10);  // device rectangle (2,2)-(10,10)
  ASSERT_TRUE(c.device.DrawBitmap(&image, &place));
  EXPECT_EQ(c.At(2, 2), 0xFFFF0000u);
  EXPECT_EQ(c.At(9, 2), 0xFF00FF00u);
  EXPECT_EQ(c.At(2, 9), 0xFF0000FFu);
  EXPECT_EQ(c.At(9, 9), kBlack);
  EXPECT_EQ(c.At(1, 1), kWhite);
  EXPECT_EQ(c.At(10, 10), kWhite);

  // One-to-one placement copies exactly; the clip and an extra alpha apply.
  Canvas d(6, 6);
  d.device.SetClip_Rect(FX_RECT(0, 0, 2, 6));
  // Covers (1, 1) to (3, 3), one device pixel for each image pixel. Red at alpha 128 over white
  // keeps 255 - 128 = 127 = 7F in green and blue.
  CFX_Matrix one(2, 0, 0, -2, 1, 3);
  d.device.DrawBitmap(&image, &one, 128);
  EXPECT_EQ(d.At(1, 1), 0xFFFF7F7Fu);
  EXPECT_EQ(d.At(2, 1), kWhite);  // clipped

  // Stretching with a negative width mirrors.
  Canvas e(4, 2);
  // A width of -4 from x = 4 covers x 0..3 from right to left, so the image's green right column
  // ends up on the left.
  ASSERT_TRUE(e.device.StretchDIBits(&image, 4, 0, -4, 2));
  EXPECT_EQ(e.At(0, 0), 0xFF00FF00u);
  EXPECT_EQ(e.At(3, 0), 0xFFFF0000u);

  // A mask paints its colour through its coverage.
  CFX_DIBitmap mask;
  ASSERT_TRUE(mask.Create(2, 1, FXDIB_8bppMask));
  // Only the first pixel gets coverage. The second keeps the zero that Create leaves, so the white
  // below it must show through.
  mask.SetPixel(0, 0, 0xFF000000);
  Canvas f(4, 4);
  ASSERT_TRUE(f.device.SetBitMask(&mask, 1, 1, 0xFF0000FF));
  EXPECT_EQ(f.At(1, 1), 0xFF0000FFu);
  EXPECT_EQ(f.At(2, 1), kWhite);
  ASSERT_TRUE(f.device.SetDIBits(&image, 2, 2));
  // The image sits at (2, 2), so its black pixel (1, 1) lands on (3, 3).
  EXPECT_EQ(f.At(3, 3), kBlack);
}

TEST(FxgeDevice, CreateOwnsBitmapUntilTaken) {
  CFX_FxgeDevice device;
  ASSERT_TRUE(device.Create(8, 8, FXDIB_Argb));
  EXPECT_EQ(device.GetWidth(), 8);
  ASSERT_TRUE(device.FillRect(FX_RECT(0, 0, 4, 4), 0xFF00FF00));
  // Ownership passes to the caller, and the pixels painted so far go with it.
  std::unique_ptr<CFX_DIBitmap> bmp = device.TakeBitmap();
  ASSERT_TRUE(bmp);
  EXPECT_EQ(bmp->GetPixel(3, 3), 0xFF00FF00u);
  // Still zero from Create: the fill stops before x = 4 and y = 4.
  EXPECT_EQ(bmp->GetPixel(4, 4), 0u);
  // Detached: drawing fails instead of touching the handed-over bitmap.
  EXPECT_FALSE(device.FillRect(FX_RECT(0, 0, 8, 8), 0xFFFF0000));
  EXPECT_EQ(bmp->GetPixel(0, 0), 0xFF00FF00u);
  EXPECT_FALSE(device.Create(0, 8, FXDIB_Argb));
}

TEST(RenderDevice, HostileCoordinates_NoCrashNoStrayPaint) {
  Canvas c;
  CFX_PathData huge;
  huge.MoveTo(-1e30f, -1e30f);
  huge.LineTo(1e30f, -1e30f);
  huge.LineTo(1e30f, 1e30f);
  huge.LineTo(-1e30f, 1e30f);
  huge.ClosePath();
  // These corners do not fit in an integer, so they must be cut down to the device area without
  // losing the fill that covers it.
  ASSERT_TRUE(c.device.DrawPath(&huge, nullptr, nullptr, kBlack, 0, FXFILL_WINDING));
  EXPECT_EQ(c.At(0, 0), kBlack);
  EXPECT_EQ(c.At(39, 39), kBlack);

  Canvas nan;
  CFX_PathData bad = Rect(1, 1, 10, 10);
  // One coordinate that is not a number makes DrawPath refuse the whole path, whereas huge but
  // finite values are accepted.
  bad.SetPoint(2, std::nanf(""), 5, FXPT_LINETO);
  EXPECT_FALSE(nan.device.DrawPath(&bad, nullptr, nullptr, kBlack, 0, FXFILL_WINDING));
  CFX_GraphStateData gs;
  gs.m_LineWidth = 1e30f;
  CFX_PathData line;
  line.MoveTo(0, 0);
  line.LineTo(1, 1);
  // Only success is checked here, not which pixels such a wide stroke covers.
  EXPECT_TRUE(nan.device.DrawPath(&line, nullptr, &gs, 0, kBlack, 0));

  // A huge image matrix only produces the part inside the device.
  CFX_DIBitmap image;
  ASSERT_TRUE(image.Create(2, 2, FXDIB_Rgb));
  image.Clear(0xFF00FF00);
  Canvas d(16, 16);
  // Places the image from -5e7 to 5e7 on both axes. The image has a single colour, so the pixel
  // read does not depend on which part of it falls on the device.
  CFX_Matrix giant(1e8f, 0, 0, -1e8f, -5e7f, 5e7f);
  ASSERT_TRUE(d.device.DrawBitmap(&image, &giant));
  EXPECT_EQ(d.At(8, 8), 0xFF00FF00u);
}

}  // namespace
