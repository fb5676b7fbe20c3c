/*
 * Checks how a path stores its points and flags, when it counts as a rectangle, and how matrices
 * and stroke widths change its bounds. Each test builds its own small path in memory and reads it
 * back through the getters, so no drawing device is needed and the tests share no state.
 */
#include <gtest/gtest.h>

#include "engine/graphics/CFX_PathData.h"

namespace {

TEST(PathData, AppendRect_ClosedFivePointFigure) {
  CFX_PathData path;
  path.AppendRect(1, 2, 11, 12);
  ASSERT_EQ(path.GetPointCount(), 5);
  EXPECT_EQ(path.GetFlag(0), FXPT_MOVETO);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(path.GetFlag(i), FXPT_LINETO);
  EXPECT_EQ(path.GetFlag(4), FXPT_LINETO | FXPT_CLOSEFIGURE);
  EXPECT_TRUE(path.IsRect());
  EXPECT_EQ(path.GetBoundingBox(), CFX_FloatRect(1, 2, 11, 12));
}

TEST(PathData, IsRect_RejectsNonRectangles) {
  CFX_PathData tri;
  tri.MoveTo(0, 0);
  tri.LineTo(10, 0);
  tri.LineTo(0, 10);
  tri.LineTo(0, 0);
  EXPECT_FALSE(tri.IsRect());

  CFX_PathData curve;
  curve.MoveTo(0, 0);
  curve.BezierTo(0, 10, 10, 10, 10, 0);
  curve.LineTo(0, 0);
  EXPECT_FALSE(curve.IsRect());

  CFX_PathData rect;
  rect.AppendRect(0, 0, 10, 20);
  CFX_Matrix rot(0, 1, -1, 0, 0, 0);  // quarter turn keeps it axis-aligned
  CFX_FloatRect box;
  EXPECT_TRUE(rect.IsRect(&rot, &box));
  // The matrix maps (x, y) to (-y, x), so x 0..10 and y 0..20 become x -20..0 and y 0..10.
  EXPECT_EQ(box, CFX_FloatRect(-20, 0, 0, 10));
  CFX_Matrix skew(1, 0.5f, 0, 1, 0, 0);
  EXPECT_FALSE(rect.IsRect(&skew, &box));
}

TEST(PathData, SetPointAndCounts_OutOfRangeIgnored) {
  CFX_PathData path;
  EXPECT_TRUE(path.SetPointCount(2));
  path.SetPoint(0, 1, 2, FXPT_MOVETO);
  path.SetPoint(1, 3, 4, FXPT_LINETO);
  path.SetPoint(2, 9, 9, FXPT_LINETO);   // past the end
  path.SetPoint(-1, 9, 9, FXPT_LINETO);  // before the start
  EXPECT_EQ(path.GetPointCount(), 2);
  EXPECT_FLOAT_EQ(path.GetPointX(1), 3);
  EXPECT_EQ(path.GetFlag(5), 0);
  EXPECT_TRUE(path.AddPointCount(3));
  EXPECT_EQ(path.GetPointCount(), 5);
  // A refused count must leave the existing five points alone.
  EXPECT_FALSE(path.AddPointCount(-1));
  EXPECT_FALSE(path.SetPointCount(-4));
  EXPECT_EQ(path.GetPointCount(), 5);
}

TEST(PathData, AppendAndTransform) {
  CFX_PathData a;
  a.MoveTo(0, 0);
  a.LineTo(1, 1);
  CFX_PathData b;
  b.MoveTo(2, 2);
  CFX_Matrix m(2, 0, 0, 2, 10, 0);
  ASSERT_TRUE(b.Append(&a, &m));
  ASSERT_EQ(b.GetPointCount(), 3);
  // Only the appended points go through the matrix: (1, 1) becomes (2 * 1 + 10, 2 * 1) = (12, 2),
  // while b's own first point stays at (2, 2) until Transform moves it to x = 14.
  EXPECT_FLOAT_EQ(b.GetPointX(1), 10);
  EXPECT_FLOAT_EQ(b.GetPointX(2), 12);
  EXPECT_FLOAT_EQ(b.GetPointY(2), 2);
  EXPECT_FALSE(b.Append(nullptr, nullptr));
  b.Transform(&m);
  EXPECT_FLOAT_EQ(b.GetPointX(0), 14);
}

TEST(PathData, GetBoundingBox_StrokeWidthAndMiter) {
  // A right angle: the miter tip reaches (half width) in both directions.
  CFX_PathData corner;
  corner.MoveTo(0, 0);
  corner.LineTo(10, 0);
  corner.LineTo(10, 10);
  CFX_FloatRect box = corner.GetBoundingBox(2, 10);
  EXPECT_NEAR(box.left, -1, 1e-5);
  EXPECT_NEAR(box.right, 11, 1e-5);
  EXPECT_NEAR(box.bottom, -1, 1e-5);
  EXPECT_NEAR(box.top, 11, 1e-5);

  // A sharp spike: the miter tip sticks out far beyond half the width when
  // the limit allows it, and not when the limit cuts it off.
  CFX_PathData spike;
  spike.MoveTo(0, 0);
  spike.LineTo(100, 5);
  spike.LineTo(0, 10);
  // The edges meet at a half angle of about 0.05 radians, so the miter is some 20 times the half
  // width of 1 and the tip lands near x = 120. Limit 4 cuts it back to 100 + 1.
  CFX_FloatRect long_tip = spike.GetBoundingBox(2, 100);
  CFX_FloatRect cut = spike.GetBoundingBox(2, 4);
  EXPECT_GT(long_tip.right, 115);
  EXPECT_NEAR(cut.right, 101, 1e-4);
}

}  // namespace
