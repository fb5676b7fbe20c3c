// The drawing library's geometry, line endings and clouds: tables of the
// cases that decide hit tests, clipping and path text.

#include <gtest/gtest.h>

#include <string>

#include "annot/drawing/drawing_endings.h"
#include "annot/drawing/drawing_geometry.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Stream.h"

namespace {

// Checks the drawing library with fixed inputs and results worked out beforehand: hit-test
// geometry, rectangle and point clipping, the opacity state of an annotation's appearance, and the
// path text of line endings and cloudy outlines. No document or window is opened, so each test
// builds its own points, dictionaries or strings and calls the library directly. Path text is
// compared as PDF operators, either character for character or by its closing operators and move
// count. Degenerate shapes run through most tests, since a zero length or size must not leak into
// the output.
std::string S(const CFX_ByteString& s) {
  return std::string(s.c_str(), s.GetLength());
}

// Keeps the order given, which for a polygon is the order of its outline.
DrawingTool_PointArray Points(std::initializer_list<CFX_PointF> points) {
  DrawingTool_PointArray out;
  for (const CFX_PointF& p : points) out.Add(p);
  return out;
}

TEST(DrawingGeometry, SegmentsPolygonsDistancesAndRectangles) {
  struct Segments {
    int x1, y1, x2, y2, x3, y3, x4, y4, meet;
  };
  const Segments segments[] = {
      {0, 0, 10, 0, 10, 0, 20, 5, 1},   // a shared end point
      {0, 0, 10, 0, 0, 1, 10, 1, 0},    // parallel
      {0, 0, 10, 10, 0, 10, 10, 0, 1},  // crossing
      {0, 0, 10, 0, 5, 0, 15, 0, 1},    // collinear, overlapping
      {0, 0, 10, 0, 11, 0, 15, 0, 0},   // collinear, apart
  };
  // The message prints only the second segment's start, which differs in every row and so
  // identifies the failing one.
  for (const Segments& c : segments)
    EXPECT_EQ(DrawingTool_SegmentsIntersect(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4), c.meet)
        << c.x3 << "," << c.y3;

  // A ray through a vertex where the outline goes from below to above
  // counts once.
  const DrawingTool_PointArray diamond =
      Points({CFX_PointF(50, 0), CFX_PointF(100, 50), CFX_PointF(50, 100), CFX_PointF(0, 50)});
  struct Inside {
    float x, y;
    bool in;
  };
  // At y = 50 the ray runs level with two corners, so (10, 50) and (-10, 50) exercise the vertex
  // rule from inside and outside. (99, 99) lies within the bounding box but beyond the slanted
  // edge: its offsets from the centre add up to 98, and the diamond ends at 50.
  const Inside points[] = {
      {50, 50, true}, {10, 50, true}, {-10, 50, false}, {50, 99, true}, {99, 99, false}};
  for (const Inside& c : points)
    EXPECT_EQ(DrawingTool_PointInPolygon(c.x, c.y, &diamond), c.in) << c.x << "," << c.y;
  EXPECT_FALSE(DrawingTool_PointInPolygon(1, 1, nullptr));

  // Coinciding line points leave no direction, so the distance to that point is expected: 3 and 4
  // give 5.
  EXPECT_FLOAT_EQ(DrawingTool_DistanceToLine(3, 4, CFX_PointF(0, 0), CFX_PointF(0, 0)), 5);
  // The line is endless: y = 100 is far past the end at y = 10, yet only the sideways gap 7 - 2 =
  // 5 counts.
  EXPECT_FLOAT_EQ(DrawingTool_DistanceToLine(7, 100, CFX_PointF(2, 0), CFX_PointF(2, 10)), 5);

  // Insets beyond half the size give a normalised rectangle.
  CFX_FloatRect r;
  // Taking 8 from both sides of 0 to 10 gives 8 and 2, which must come back swapped as 2 and 8.
  DrawingTool_DeflateRect(r, 0, 10, 0, 10, 8, 8);
  EXPECT_LE(r.left, r.right);
  EXPECT_LE(r.bottom, r.top);
  EXPECT_FLOAT_EQ(r.left, 2);
  EXPECT_FLOAT_EQ(r.right, 8);
}

TEST(DrawingGeometry, ADraggedPointStaysInsideTheEdgeItCrosses) {
  const FX_RECT page(100, 100, 500, 700);
  // From inside across the top edge: y only, top + margin + 0.5 truncated.
  PDE_Point p{300, 50};
  // The 1.5 is not itself the margin. For 100 + margin + 0.5 to truncate to 108, the margin must
  // be at least 7.5 and below 8.5.
  DrawingTool_ClipPointToRect(PDE_Point{300, 300}, PDE_Point{300, 50}, page, p, 1.5f);
  EXPECT_EQ(p.x, 300);
  EXPECT_EQ(p.y, 108);
  // A point inside is left alone.
  PDE_Point q{200, 200};
  DrawingTool_ClipPointToRect(PDE_Point{300, 300}, PDE_Point{200, 200}, page, q, 1);
  EXPECT_EQ(q.x, 200);
  EXPECT_EQ(q.y, 200);
}

TEST(DrawingGeometry, TheOpacityStateReplacesTheOthers) {
  auto* pAnnot = new CPDF_Dictionary;
  auto* pAP = new CPDF_Dictionary;
  auto* pStream = new CPDF_Stream(new CPDF_Dictionary);
  auto* pResources = new CPDF_Dictionary;
  auto* pStates = new CPDF_Dictionary;
  // An unrelated state is planted first, so that the count of 1 below proves replacement and not
  // just addition.
  pStates->SetAt("Other", new CPDF_Dictionary);
  pResources->SetAt("ExtGState", pStates);
  pStream->GetDict()->SetAt("Resources", pResources);
  pAP->SetAt("N", pStream);
  pAnnot->SetAt("AP", pAP);
  DrawingTool_SetOpacityGState(0.5f, pAnnot);
  // Looked up again from the stream, because pStates may no longer be the dictionary in use after
  // the call.
  CPDF_Dictionary* pNew = pStream->GetDict()->GetDict("Resources")->GetDict("ExtGState");
  ASSERT_NE(pNew, nullptr);
  EXPECT_EQ(pNew->GetCount(), 1u);
  ASSERT_NE(pNew->GetDict("TESSAL"), nullptr);
  EXPECT_FLOAT_EQ(pNew->GetDict("TESSAL")->GetNumber("ca"), 0.5f);
  EXPECT_FALSE(pNew->GetDict("TESSAL")->GetBoolean("AIS"));
  pAnnot->Release();
}

TEST(DrawingEndings, EveryEndingWritesItsPoints) {
  struct Case {
    int code;
    CFX_PointF p, d;
    float s;
    const char* text;
  };
  // With size 10 the closed arrow's barbs lie 10 cos 30° = 8.660 behind the tip and 10 sin 30° = 5
  // to each side, hence 91.340 and 95 or 105. The reversed arrow mirrors this in x and starts from
  // the other barb. The butt spans 5 each way across the direction, and the slash is that same
  // line turned by 30°, giving 4.330 and 2.500.
  const Case cases[] = {
      {kEndingClosedArrow,
       {100, 100},
       {1, 0},
       10,
       "91.340 95.000 m\n100.000 100.000 l\n91.340 105.000 l\nh\nS\n"},
      {kEndingOpenArrow,
       {100, 100},
       {1, 0},
       10,
       "91.540 94.800 m\n100.000 100.000 l\n91.540 105.200 l\nS\n"},
      {kEndingRClosedArrow,
       {100, 100},
       {1, 0},
       10,
       "108.660 105.000 m\n100.000 100.000 l\n108.660 95.000 l\nh\nS\n"},
      {kEndingButt, {0, 0}, {0, 1}, 10, "-5.000 0.000 m\n5.000 0.000 l\nS\n"},
      {kEndingSlash, {0, 0}, {0, 1}, 10, "-4.330 2.500 m\n4.330 -2.500 l\nS\n"},
  };
  for (const Case& c : cases) {
    CFX_ByteString text;
    const CFX_FloatRect box = DrawingTool_BuildPaintedEnding(c.code, text, c.p, c.d, c.s, false);
    EXPECT_EQ(S(text), c.text) << c.code;
    // The butt here is a horizontal line, so its box has no height and counts as empty; the others
    // must have an area.
    EXPECT_FALSE(box.IsEmpty() && c.code != kEndingButt) << c.code;
  }
  // Every code draws something with a box that holds its point; closed
  // ones are filled with a fill.
  for (int code = 1; code <= 9; ++code) {
    CFX_ByteString text;
    const CFX_FloatRect box =
        DrawingTool_BuildPaintedEnding(code, text, CFX_PointF(50, 50), CFX_PointF(1, 1), 8, true);
    ASSERT_FALSE(text.IsEmpty()) << code;
    EXPECT_EQ(S(text).find("nan"), std::string::npos);
    EXPECT_TRUE(box.left <= 50 && box.right >= 50 && box.bottom <= 50 && box.top >= 50) << code;
    const std::string end = S(text).substr(text.GetLength() - 4);
    // Compares both ways: a closed ending must finish with close, then fill and stroke, and an
    // open one must not, even though a fill was asked for.
    EXPECT_EQ(end == "h\nB\n", DrawingTool_IsClosedEnding(code)) << code << " " << S(text);
  }
  CFX_ByteString none;
  EXPECT_TRUE(DrawingTool_BuildPaintedEnding(0, none, CFX_PointF(1, 1), CFX_PointF(1, 0), 5, false)
                  .IsEmpty());
  EXPECT_TRUE(none.IsEmpty());
  // No direction, no size: nothing that is not a number.
  CFX_ByteString still;
  // Scaling a zero direction to unit length would divide by zero, and the result would be printed
  // into the path as text.
  DrawingTool_BuildPaintedEnding(kEndingOpenArrow, still, CFX_PointF(1, 1), CFX_PointF(0, 0), 5,
                                 false);
  EXPECT_EQ(S(still).find("nan"), std::string::npos) << S(still);
}

TEST(DrawingClouds, BumpCountsOneMoveAndNothingForShapesWithoutSize) {
  CFX_FloatRect box;
  CFX_ByteString path;
  // A variable because the builder writes back the number of bumps it really used, here 10 for the
  // 11 requested.
  int bumps = 11;
  DrawingTool_BuildCloudyRect(box, path, CFX_FloatRect(0, 0, 100, 50), bumps, 0);
  EXPECT_EQ(bumps, 10);
  const std::string text = S(path);
  // First and last match being equal means at most one move; the next check rules out none, where
  // both searches return npos.
  EXPECT_EQ(text.find(" m\n"), text.rfind(" m\n"));
  EXPECT_NE(text.find(" m\n"), std::string::npos);
  // The bumps bulge outwards, so the box must reach past the rectangle it was built from.
  EXPECT_LT(box.left, 0);
  EXPECT_GT(box.top, 50);
  // The rectangle tool's preview places its bumps where the builder does.
  DrawingTool_PointArray centres;
  DrawingTool_CloudyRectCentres(CFX_FloatRect(0, 0, 100, 50), 11, 0, centres);
  EXPECT_EQ(centres.GetSize(), 10);

  CFX_ByteString ellipse;
  CFX_FloatRect ellipseBox;
  DrawingTool_BuildCloudyEllipse(ellipseBox, ellipse, CFX_FloatRect(0, 0, 100, 50), 16, 0);
  EXPECT_FALSE(ellipse.IsEmpty());

  // Coinciding vertices: no bump has a size, nothing is written.
  CFX_ByteString same;
  CFX_FloatRect sameBox;
  int n = 16;
  DrawingTool_BuildCloudyPolygon(sameBox, same,
                                 Points({CFX_PointF(5, 5), CFX_PointF(5, 5), CFX_PointF(5, 5)}), n);
  EXPECT_TRUE(same.IsEmpty()) << S(same);
  CFX_ByteString flat;
  CFX_FloatRect flatBox;
  int m = 16;
  // A rectangle with neither width nor height, the counterpart of the polygon whose corners
  // coincide.
  DrawingTool_BuildCloudyRect(flatBox, flat, CFX_FloatRect(10, 10, 10, 10), m, 0);
  EXPECT_TRUE(flat.IsEmpty());
}

}  // namespace
