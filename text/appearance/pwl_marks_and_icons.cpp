/*
 * Turns control marks and annotation icons into vector paths, then into PDF content text or into a
 * path drawn on a render device. Icon shapes are held as fractions of a box: a builder scales them
 * to the rectangle and yields a flat list of tagged points, and two converters turn such a list
 * into path operators or engine path data. Check, cross, diamond, square and star marks end in the
 * same text converter, and one table of styles supplies the colour mode and painting operators
 * around each mark. Icons are filled even-odd in both forms, so an inner outline becomes a hole.
 * The code keeps no changing state between calls.
 */
#include "text/appearance/pwl_marks_and_icons.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "engine/core/CFX_ByteTextBuf.h"
#include "engine/graphics/CFX_GraphStateData.h"
#include "engine/graphics/CFX_Matrix.h"
#include "engine/graphics/CFX_PathData.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "text/appearance/pwl_appearance_stream.h"

namespace {

// Builds a shape from fractions of its box: a point (x, y) stands for
// (left + x * width, bottom + y * height). Offsets across the box's
// diagonals bring in terms of the other dimension (YW, XH) or of the slope
// (YQ: width * width / height).
// The shapes are designed in simple fractions of the box (fifteenths,
// sixtieths, sevenths ...); the tables hold them to six digits. A
// coefficient within the tables' rounding of such a fraction is computed
// from the fraction itself, so that a point on a whole unit is written as
// a whole number.
float Design(float v) {
  // Denominators are tried from the smallest, so 0.0666667 passes 1 to 14 and stops at 15, giving
  // 1/15. Two different fractions with denominators up to 60 lie at least 1/3540 apart, so at most
  // one value can be within the tolerance.
  for (int d = 1; d <= 60; ++d) {
    const float n = std::round(v * static_cast<float>(d));
    const float f = n / static_cast<float>(d);
    // The tolerance covers a last table digit that is off by one: -0.0599999 still becomes -3/50
    // and 0.0400001 becomes 1/25.
    if (std::fabs(v - f) <= 6e-7f) return f;
  }
  // A value such as 0.27 (27/100) has no denominator up to 60 and passes through unchanged.
  return v;
}

// Collects the points of one shape, scaled to one box. The lower-case methods take fractions and
// the upper-case ones take finished coordinates, so mixed offsets from YW, YQ or XH must go
// through MoveTo, LineTo or BezierTo. Points are kept in call order, and a shape has to begin with
// a move.
class ShapeBuilder {
 public:
  // Width and height keep their sign: a rectangle with left and right swapped gives a negative
  // width and a mirrored shape, not an error.
  explicit ShapeBuilder(const CFX_FloatRect& rect)
      : l_(rect.left), b_(rect.bottom), w_(rect.right - rect.left), h_(rect.top - rect.bottom) {}

  float X(float fx) const { return l_ + Design(fx) * w_; }
  float Y(float fy) const { return b_ + Design(fy) * h_; }
  // The second term is measured in widths, so it keeps its size when the height changes. In a 20
  // by 20 box YW(0.6, 0.3) is bottom + 12 + 6, the same as Y(0.9); the two differ once the box is
  // not square.
  float YW(float fh, float fw) const { return b_ + Design(fh) * h_ + Design(fw) * w_; }
  // Divides by the height, so a box of height 0 must be turned away before this is called;
  // PWL_GetIconPoints does that for the shapes that use it. With width 20 and height 10, YQ(0.1,
  // 0.1) is bottom + 1 + 4.
  float YQ(float fh, float fq) const { return b_ + Design(fh) * h_ + Design(fq) * w_ * w_ / h_; }
  float XH(float fw, float fh) const { return l_ + Design(fw) * w_ + Design(fh) * h_; }

  // Fractions of the box.
  void m(float x, float y) { MoveTo(X(x), Y(y)); }
  void l(float x, float y) { LineTo(X(x), Y(y)); }
  void c(float x1, float y1, float x2, float y2, float x3, float y3) {
    BezierTo(X(x1), Y(y1), X(x2), Y(y2), X(x3), Y(y3));
  }
  // Absolute coordinates.
  void MoveTo(float x, float y) { points_.emplace_back(x, y, PWL_PATHPOINT_MOVETO); }
  void LineTo(float x, float y) { points_.emplace_back(x, y, PWL_PATHPOINT_LINETO); }
  // One curve is stored as three points of the same kind: two control points, then the end. The
  // start is the point before them. PWL_PathPointsToStream counts on these groups of three staying
  // whole.
  void BezierTo(float x1, float y1, float x2, float y2, float x3, float y3) {
    points_.emplace_back(x1, y1, PWL_PATHPOINT_BEZIERTO);
    points_.emplace_back(x2, y2, PWL_PATHPOINT_BEZIERTO);
    points_.emplace_back(x3, y3, PWL_PATHPOINT_BEZIERTO);
  }

  // Moves the list out, so this is the last call on a builder.
  std::vector<PWL_PathPoint> Take() { return std::move(points_); }

 private:
  float l_, b_, w_, h_;
  std::vector<PWL_PathPoint> points_;
};

// Six significant digits, the precision the tables hold their numbers in.
float HeldToTable(double v) {
  // The logarithm of 0 is not finite, so 0 is answered before the scale is worked out.
  if (v == 0)
    return 0;
  // The scale shifts six significant digits in front of the point. For 1/15 the logarithm floors
  // to -2, the scale is 10^7, and 666667 / 10^7 gives 0.0666667, which Design then turns back into
  // exactly 1/15.
  const double scale = std::pow(10.0, 5 - std::floor(std::log10(std::fabs(v))));
  return static_cast<float>(std::round(v * scale) / scale);
}

// A circle about (cx, cy) of radius r (fractions of the box) from four
// Bezier quarters, starting at its left end and going up first (bUpFirst)
// or down; the control points lie 4 (sqrt 2 - 1) / 3 r along the tangents.
void Circle(ShapeBuilder& s, double cx, double cy, double r, bool bUpFirst) {
  // In fractions of the box, so a box that is not square gives an ellipse. For a radius of 13/30
  // the control points lie about 0.239323 from the axis points.
  const double k = 0.5522847498 * r;
  // The sign mirrors the vertical offsets only, so both directions start and end at the left end
  // of the circle.
  const double up = bUpFirst ? 1 : -1;
  auto x = [&](double dx) { return HeldToTable(cx + dx); };
  auto y = [&](double dy) { return HeldToTable(cy + up * dy); };
  s.m(x(-r), y(0));
  s.c(x(-r), y(k), x(-k), y(r), x(0), y(r));
  s.c(x(k), y(r), x(r), y(k), x(r), y(0));
  s.c(x(r), y(-k), x(k), y(-r), x(0), y(-r));
  s.c(x(-k), y(-r), x(-r), y(-k), x(-r), y(0));
}

// The two rings shared by the circle and the crossed circle.
void Rings(ShapeBuilder& s) {
  // Two outlines, one inside the other: the even-odd rule fills the band between radius 13/30 and
  // radius 0.3 and leaves the middle open. Both run the same way round, so a nonzero fill would
  // cover the middle too.
  Circle(s, 0.5, 0.5, 13.0 / 30, true);
  Circle(s, 0.5, 0.5, 0.3, true);
}

// Appends the outline of one icon type to the builder; a type without a case appends nothing.
// Outlines close by returning to their first point with a line or curve, since no close operator
// exists among the point kinds. Changing a first point therefore means changing the last one as
// well.
void BuildIcon(int32_t nType, ShapeBuilder& s) {
  switch (nType) {
    case PWL_ICONTYPE_CHECK:
      s.m(0.0666667f, 0.4f);
      s.c(0.108746f, 0.336882f, 0.209949f, 0.138439f, 0.222222f, 0.0625f);
      s.c(0.225012f, 0.0279822f, 0.28731f, 0, 0.333333f, 0);
      s.c(0.485869f, 0.441828f, 0.754498f, 0.861561f, 0.933333f, 0.9375f);
      s.c(0.6756f, 1.05092f, 0.286802f, 0.285714f, 0.277778f, 0.285714f);
      s.c(0.277778f, 0.26599f, 0.187643f, 0.565685f, 0.0666667f, 0.4f);
      break;
    case PWL_ICONTYPE_CIRCLE:
      Rings(s);
      break;
    case PWL_ICONTYPE_COMMENT:
      s.m(0.0666667f, 0.833333f);
      // Rounded corner of radius 1/15: the control point lies 0.5523 of the radius beyond the
      // straight edge, 0.833333 + 0.036819 = 0.870152.
      s.c(0.0666667f, 0.870152f, 0.0965144f, 0.9f, 0.133333f, 0.9f);
      s.l(0.866667f, 0.9f);
      s.c(0.903486f, 0.9f, 0.933333f, 0.870152f, 0.933333f, 0.833333f);
      s.l(0.933333f, 0.333333f);
      s.c(0.933333f, 0.303486f, 0.903486f, 0.266667f, 0.866667f, 0.266667f);
      s.l(0.333333f, 0.266667f);
      s.c(0.333333f, 0.206971f, 0.259695f, 0.133333f, 0.2f, 0.133333f);
      s.c(0.251743f, 0.133333f, 0.233333f, 0.206971f, 0.233333f, 0.266667f);
      s.l(0.133333f, 0.266667f);
      s.c(0.0965144f, 0.266667f, 0.0666667f, 0.296514f, 0.0666667f, 0.333333f);
      s.l(0.0666667f, 0.833333f);
      // The three text lines are open pairs of points. They enclose no area, so it is the stroke
      // colour that makes them show.
      s.m(0.133333f, 0.733333f);
      s.l(0.866667f, 0.733333f);
      s.m(0.133333f, 0.583333f);
      s.l(0.866667f, 0.583333f);
      s.m(0.133333f, 0.433333f);
      s.l(0.733333f, 0.433333f);
      break;
    case PWL_ICONTYPE_CROSS:
      s.m(0.5f, 0.6f);
      s.LineTo(s.X(0.8f), s.YW(0.6f, 0.3f));
      s.l(0.9f, 0.8f);
      s.l(0.6f, 0.5f);
      s.l(0.9f, 0.2f);
      s.l(0.8f, 0.1f);
      s.l(0.5f, 0.4f);
      s.l(0.2f, 0.1f);
      s.l(0.1f, 0.2f);
      s.l(0.4f, 0.5f);
      s.l(0.1f, 0.8f);
      s.l(0.2f, 0.9f);
      s.l(0.5f, 0.6f);
      break;
    case PWL_ICONTYPE_HELP:
      Circle(s, 0.5, 0.5, 29.0 / 60, false);
      s.m(0.27f, 0.64f);
      s.c(0.27f, 0.767025f, 0.372974f, 0.87f, 0.5f, 0.87f);
      s.c(0.627025f, 0.87f, 0.73f, 0.767025f, 0.73f, 0.64f);
      s.c(0.714f, 0.535f, 0.666f, 0.52f, 0.65f, 0.49f);
      s.c(0.6f, 0.445f, 0.5f, 0.395f, 0.55f, 0.32f);
      s.l(0.55f, 0.3f);
      // Both control points sit 0.07 widths below the ends. A curve built this way reaches three
      // quarters of that offset, so the end of the stem dips 0.0525 widths.
      s.BezierTo(s.X(0.55f), s.YW(0.3f, -0.07f), s.X(0.45f), s.YW(0.3f, -0.07f), s.X(0.45f),
                 s.Y(0.3f));
      s.l(0.45f, 0.34f);
      s.c(0.445f, 0.43f, 0.545f, 0.466f, 0.55f, 0.52f);
      s.c(0.566f, 0.556f, 0.614f, 0.514f, 0.63f, 0.64f);
      s.c(0.63f, 0.711797f, 0.571797f, 0.77f, 0.5f, 0.77f);
      s.c(0.428203f, 0.77f, 0.37f, 0.711797f, 0.37f, 0.64f);
      s.BezierTo(s.X(0.37f), s.YW(0.64f, -0.0599999f), s.X(0.27f), s.YW(0.64f, -0.0599999f),
                 s.X(0.27f), s.Y(0.64f));
      s.m(0.44f, 0.13f);
      s.c(0.44f, 0.160376f, 0.442533f, 0.185f, 0.495f, 0.185f);
      s.c(0.530899f, 0.185f, 0.56f, 0.160376f, 0.56f, 0.13f);
      s.c(0.56f, 0.0996243f, 0.530899f, 0.075f, 0.495f, 0.075f);
      s.c(0.459101f, 0.075f, 0.44f, 0.0996243f, 0.44f, 0.13f);
      break;
    case PWL_ICONTYPE_INSERTTEXT:
      s.m(0.1f, 0.1f);
      s.l(0.5f, 0.866667f);
      s.l(0.9f, 0.1f);
      s.l(0.1f, 0.1f);
      break;
    case PWL_ICONTYPE_KEY:
      // The vertical offsets use width * width / height. In a 60 by 60 box at the origin this
      // first point is (56, 6 + 2), and the shape returns to it at the end of the shaft.
      s.MoveTo(s.X(0.933333f), s.YQ(0.1f, 0.0333333f));
      s.LineTo(s.X(0.753333f), s.YQ(0.28f, 0.0333333f));
      s.LineTo(s.X(0.823333f), s.YQ(0.28f, 0.103333f));
      s.LineTo(s.X(0.773333f), s.YQ(0.33f, 0.103333f));
      s.LineTo(s.X(0.703333f), s.YQ(0.33f, 0.0333333f));
      s.LineTo(s.X(0.636667f), s.YQ(0.396667f, 0.0333333f));
      s.LineTo(s.X(0.706667f), s.YQ(0.396667f, 0.103333f));
      s.LineTo(s.X(0.656667f), s.YQ(0.446667f, 0.103333f));
      s.LineTo(s.X(0.586667f), s.YQ(0.446667f, 0.0333333f));
      s.LineTo(s.X(0.483333f), s.YQ(0.55f, 0.0333333f));
      s.BezierTo(s.X(0.683333f), s.YQ(0.55f, 0.433333f), s.X(0.35f), s.YQ(0.85f, 0.1f),
                 s.X(0.15f), s.Y(0.85f));
      // Starts and ends at the same point (0.15, 0.85) with both control points just outside it,
      // so it only adds a tiny spur to the outline.
      s.c(0.133333f, 0.866667f, 0.133333f, 0.866667f, 0.15f, 0.85f);
      s.BezierTo(s.X(-0.07f), s.YQ(0.8f, -0.35f), s.X(0.236667f), s.YQ(0.5f, -0.0833333f),
                 s.X(0.416667f), s.YQ(0.55f, -0.0333333f));
      s.LineTo(s.X(0.866667f), s.YQ(0.1f, -0.0333333f));
      s.LineTo(s.X(0.933333f), s.YQ(0.1f, 0.0333333f));
      // A second closed outline within the head of the key, left open by the even-odd rule.
      s.m(0.23f, 0.77f);
      s.BezierTo(s.X(0.33f), s.YQ(0.77f, 0.1f), s.X(0.47f), s.YQ(0.63f, 0.1f), s.X(0.37f),
                 s.Y(0.63f));
      s.BezierTo(s.X(0.27f), s.YQ(0.63f, -0.1f), s.X(0.13f), s.YQ(0.77f, -0.1f), s.X(0.23f),
                 s.Y(0.77f));
      break;
    case PWL_ICONTYPE_NEWPARAGRAPH:
      s.m(0.5f, 0.95f);
      s.l(0.1f, 0.5f);
      s.l(0.9f, 0.5f);
      s.l(0.5f, 0.95f);
      s.m(0.12f, 0.433333f);
      s.l(0.12f, 0.1f);
      s.l(0.22f, 0.1f);
      s.LineTo(s.X(0.22f), s.YW(0.433333f, -0.14f));
      s.l(0.38f, 0.1f);
      s.l(0.48f, 0.1f);
      s.l(0.48f, 0.433333f);
      s.l(0.38f, 0.433333f);
      s.LineTo(s.X(0.38f), s.YW(0, 0.24f));
      s.l(0.22f, 0.433333f);
      s.l(0.12f, 0.433333f);
      s.m(0.6f, 0.1f);
      s.l(0.7f, 0.1f);
      s.l(0.7f, 0.242857f);
      s.c(0.97f, 0.242857f, 0.97f, 0.433333f, 0.7f, 0.433333f);
      s.l(0.6f, 0.433333f);
      s.l(0.6f, 0.1f);
      // This small outline lies inside the one before it and so becomes a hole when filled
      // even-odd.
      s.m(0.7f, 0.322857f);
      s.c(0.85f, 0.322857f, 0.85f, 0.353333f, 0.7f, 0.353333f);
      s.l(0.7f, 0.322857f);
      break;
    case PWL_ICONTYPE_TEXTNOTE:
      s.m(0.7f, 0.0666667f);
      s.l(0.7f, 0.266667f);
      s.l(0.9f, 0.266667f);
      s.l(0.9f, 0.933333f);
      s.l(0.1f, 0.933333f);
      s.l(0.1f, 0.0666667f);
      // From here the path retraces its lower right corner: along the diagonal, back again, then
      // up and across, so that the stroke draws the folded corner.
      s.l(0.7f, 0.0666667f);
      s.l(0.9f, 0.266667f);
      s.l(0.7f, 0.0666667f);
      s.l(0.7f, 0.266667f);
      s.l(0.9f, 0.266667f);
      s.m(0.2f, 0.733333f);
      s.l(0.8f, 0.733333f);
      s.m(0.2f, 0.533333f);
      s.l(0.8f, 0.533333f);
      s.m(0.2f, 0.333333f);
      s.l(0.7f, 0.333333f);
      break;
    case PWL_ICONTYPE_PARAGRAPH:
      s.m(0.5f, 0.933333f);
      s.l(0.7f, 0.933333f);
      s.l(0.7f, 0.0666667f);
      s.l(0.634f, 0.0666667f);
      s.l(0.634f, 0.866667f);
      s.l(0.566f, 0.866667f);
      s.l(0.566f, 0.0666667f);
      s.l(0.5f, 0.0666667f);
      s.l(0.5f, 0.533333f);
      // The bowl to the left of the stem. With both control points at 0.2 the curve gets as far as
      // 0.5 / 4 + 0.2 * 3 / 4 = 0.275 at its middle.
      s.c(0.2f, 0.533333f, 0.2f, 0.933333f, 0.5f, 0.933333f);
      break;
    case PWL_ICONTYPE_RIGHTARROW:
      s.m(0.933333f, 0.5f);
      s.l(0.625f, 0.2f);
      s.l(0.5f, 0.2f);
      // The shaft lies 0.04 widths to either side of the middle height, so its thickness follows
      // the width alone: 8 units in a box 100 wide, whatever the height.
      s.LineTo(s.X(0.783333f), s.YW(0.5f, -0.04f));
      s.LineTo(s.X(0.1f), s.YW(0.5f, -0.04f));
      s.LineTo(s.X(0.1f), s.YW(0.5f, 0.0400001f));
      s.LineTo(s.X(0.783333f), s.YW(0.5f, 0.0400001f));
      s.l(0.5f, 0.8f);
      s.l(0.625f, 0.8f);
      s.l(0.933333f, 0.5f);
      break;
    case PWL_ICONTYPE_RIGHTPOINTER:
      s.m(0.966667f, 0.5f);
      s.l(0.0333333f, 0.166667f);
      s.l(0.266667f, 0.5f);
      s.l(0.0333333f, 0.833333f);
      s.l(0.966667f, 0.5f);
      break;
    case PWL_ICONTYPE_STAR:
      // Ten corners around the middle of the box, alternating between radius 0.38695 and radius
      // 0.212823. Both are measured in heights, also along x, so the star keeps its proportions in
      // a wide or narrow box.
      s.MoveTo(s.XH(0.5f, 0.368012f), s.Y(0.619574f));
      s.LineTo(s.XH(0.5f, 0.125094f), s.Y(0.672177f));
      s.l(0.5f, 0.88695f);
      s.LineTo(s.XH(0.5f, -0.125094f), s.Y(0.672177f));
      s.LineTo(s.XH(0.5f, -0.368012f), s.Y(0.619574f));
      s.LineTo(s.XH(0.5f, -0.202406f), s.Y(0.434234f));
      s.LineTo(s.XH(0.5f, -0.227444f), s.Y(0.18695f));
      s.l(0.5f, 0.287177f);
      s.LineTo(s.XH(0.5f, 0.227444f), s.Y(0.186951f));
      s.LineTo(s.XH(0.5f, 0.202407f), s.Y(0.434234f));
      s.LineTo(s.XH(0.5f, 0.368012f), s.Y(0.619574f));
      break;
    case PWL_ICONTYPE_UPARROW:
      s.m(0.5f, 0.933333f);
      // The base of the head lies 0.6 widths below the top edge: at 40 in a 100 by 100 box.
      s.LineTo(s.X(0.9f), s.YW(1, -0.6f));
      s.LineTo(s.X(0.6f), s.YW(1, -0.6f));
      s.l(0.6f, 0.0666667f);
      s.l(0.4f, 0.0666667f);
      s.LineTo(s.X(0.4f), s.YW(1, -0.6f));
      s.LineTo(s.X(0.1f), s.YW(1, -0.6f));
      s.l(0.5f, 0.933333f);
      break;
    case PWL_ICONTYPE_UPLEFTARROW:
      s.m(0.05f, 0.95f);
      s.LineTo(s.X(0.816667f), s.YQ(0.483333f, 0.3f));
      s.LineTo(s.X(0.616667f), s.YQ(0.483333f, 0.1f));
      s.LineTo(s.X(0.9f), s.YQ(0.2f, 0.1f));
      s.LineTo(s.X(0.7f), s.YQ(0.2f, -0.1f));
      s.LineTo(s.X(0.416667f), s.YQ(0.483333f, -0.1f));
      s.LineTo(s.X(0.216667f), s.YQ(0.483333f, -0.3f));
      s.l(0.05f, 0.95f);
      break;
    case PWL_ICONTYPE_GRAPH:
      s.MoveTo(s.X(0.05f), s.YW(1, -0.15f));
      s.l(0.25f, 0.85f);
      s.l(0.275f, 0.08f);
      s.l(0.05f, 0.08f);
      s.LineTo(s.X(0.05f), s.YW(1, -0.15f));
      // Measured down from the top edge in widths: in a 100 by 100 box this bar ends at 100 - 45 =
      // 55.
      s.MoveTo(s.X(0.275f), s.YW(1, -0.45f));
      s.LineTo(s.X(0.475f), s.YW(1, -0.45f));
      s.l(0.475f, 0.08f);
      s.l(0.275f, 0.08f);
      s.LineTo(s.X(0.275f), s.YW(1, -0.45f));
      s.m(0.5f, 0.95f);
      s.l(0.7f, 0.95f);
      s.l(0.7f, 0.08f);
      s.l(0.5f, 0.08f);
      s.l(0.5f, 0.95f);
      s.MoveTo(s.X(0.725f), s.YW(1, -0.35f));
      s.LineTo(s.X(0.925f), s.YW(1, -0.35f));
      s.l(0.925f, 0.08f);
      s.l(0.725f, 0.08f);
      s.LineTo(s.X(0.725f), s.YW(1, -0.35f));
      break;
    case PWL_ICONTYPE_PAPERCLIP: {
      // A Bezier bulge between two points at the same height y: both
      // control points lie at y plus (or minus) a fraction of the width.
      auto bulge = [&s](float x1, float x2, float y, float fw) {
        // The curve swells to three quarters of the offset: fw of -0.3325 in a box 100 wide lowers
        // the bend by about 24.9 units. The sign chooses a bend below (minus) or above (plus) the
        // ends.
        s.BezierTo(s.X(x1), s.YW(y, fw), s.X(x2), s.YW(y, fw), s.X(x2), s.Y(y));
      };
      // One unbroken line that winds inward and back out as a wire with thickness; the last bulge
      // lands on this first point again.
      s.m(0.0166667f, 0.75f);
      s.l(0.0166667f, 0.25f);
      bulge(0.0166667f, 0.966667f, 0.25f, -0.3325f);
      s.l(0.966667f, 0.67f);
      s.c(0.966667f, 0.703333f, 0.846667f, 0.703333f, 0.846667f, 0.67f);
      s.l(0.846667f, 0.2f);
      bulge(0.846667f, 0.136667f, 0.2f, -0.1775f);
      s.l(0.136667f, 0.8f);
      bulge(0.136667f, 0.693333f, 0.8f, 0.139167f);
      s.l(0.693333f, 0.25f);
      bulge(0.693333f, 0.29f, 0.25f, -0.100833f);
      s.l(0.29f, 0.67f);
      bulge(0.29f, 0.17f, 0.67f, 0.0420001f);
      s.l(0.17f, 0.3f);
      bulge(0.17f, 0.813333f, 0.3f, -0.225167f);
      s.l(0.813333f, 0.75f);
      bulge(0.813333f, 0.0166667f, 0.75f, 0.278833f);
      break;
    }
    case PWL_ICONTYPE_PUSHPIN: {
      auto head = [&s](float x1, float x2) {
        s.BezierTo(s.X(x1), s.YW(0.5f, 0.0400001f), s.X(x2), s.YW(0.5f, 0.0400001f), s.X(x2),
                   s.Y(0.5f));
      };
      s.m(0.25f, 0.9f);
      s.l(0.4f, 0.77f);
      s.l(0.4f, 0.5f);
      // The same shallow curve is drawn again from right to left when the lower part is closed, so
      // the two parts share one edge.
      head(0.4f, 0.6f);
      s.l(0.6f, 0.77f);
      s.l(0.75f, 0.9f);
      s.l(0.25f, 0.9f);
      s.l(0.4f, 0.77f);
      s.l(0.6f, 0.77f);
      s.m(0.4f, 0.5f);
      s.c(0.3f, 0.5f, 0.15f, 0.41f, 0.15f, 0.35f);
      s.l(0.85f, 0.35f);
      s.c(0.85f, 0.41f, 0.7f, 0.5f, 0.6f, 0.5f);
      head(0.6f, 0.4f);
      // The needle is a single line without area, so it depends on the stroke.
      s.m(0.5f, 0.35f);
      s.l(0.5f, 0.1f);
      break;
    }
    case PWL_ICONTYPE_TAG:
      s.m(0.4f, 0.9f);
      s.l(0.1f, 0.5f);
      s.l(0.3f, 0.1f);
      s.l(0.9f, 0.1f);
      s.l(0.9f, 0.9f);
      s.l(0.4f, 0.9f);
      s.m(0.4f, 0.7f);
      s.l(0.8f, 0.7f);
      s.m(0.4f, 0.5f);
      s.l(0.8f, 0.5f);
      s.m(0.4f, 0.3f);
      s.l(0.8f, 0.3f);
      break;
    case PWL_ICONTYPE_CROSSEDCIRCLE:
      Rings(s);
      s.m(0.166667f, 0.766667f);
      s.l(0.766667f, 0.166667f);
      s.l(0.833333f, 0.233333f);
      s.l(0.233333f, 0.833333f);
      s.l(0.166667f, 0.766667f);
      break;
    case PWL_ICONTYPE_CHECKMARK:
      // Same end points as PWL_GetCheckPathStream, but with the control points further out, which
      // gives rounder curves.
      s.m(0.28f, 0.52f);
      s.c(0.27f, 0.48f, 0.29f, 0.4f, 0.3f, 0.33f);
      s.c(0.31f, 0.29f, 0.31f, 0.28f, 0.39f, 0.28f);
      s.c(0.49f, 0.29f, 0.77f, 0.67f, 0.76f, 0.68f);
      s.c(0.78f, 0.69f, 0.76f, 0.75f, 0.76f, 0.75f);
      s.c(0.73f, 0.8f, 0.68f, 0.75f, 0.68f, 0.74f);
      s.c(0.68f, 0.74f, 0.44f, 0.47f, 0.43f, 0.47f);
      s.c(0.4f, 0.47f, 0.41f, 0.58f, 0.4f, 0.6f);
      s.c(0.28f, 0.66f, 0.3f, 0.56f, 0.28f, 0.52f);
      break;
    default:
      // The emblem only frames itself (PWL_GetEmblemRect); other types have
      // no shape.
      break;
  }
}

// Types whose shape is painted on a device.
bool PaintsPath(int32_t nType) {
  // A range test: it holds as long as CHECK has the lowest and CHECKMARK the highest number among
  // the icon types. A type added outside that range would not be painted or written.
  return nType >= PWL_ICONTYPE_CHECK && nType <= PWL_ICONTYPE_CHECKMARK &&
         nType != PWL_ICONTYPE_EMBLEM;
}

// Types whose shape is written as text: the crossed circle is painted only.
bool WritesPath(int32_t nType) {
  // Consulted by PWL_GetIconAppStream alone; PWL_GetIconPath still gives the crossed circle's text
  // when asked for it.
  return PaintsPath(nType) && nType != PWL_ICONTYPE_CROSSEDCIRCLE;
}

// The key and the up-left arrow scale their offsets across the diagonal by
// width / height.
bool DividesByHeight(int32_t nType) {
  return nType == PWL_ICONTYPE_KEY || nType == PWL_ICONTYPE_UPLEFTARROW;
}

}  // namespace

// Marks -----------------------------------------------------------------------------

CFX_ByteString PWL_GetCheckPathStream(const CFX_FloatRect& rect) {
  // Each control point lies 0.5523 of the way from its end point to the control point of the
  // CHECKMARK icon: 0.28 - 0.01 * 0.5523 = 0.274477. Moving an end point in one table calls for
  // the same move in the other.
  ShapeBuilder s(rect);
  s.m(0.28f, 0.52f);
  s.c(0.274477f, 0.497909f, 0.294477f, 0.36866f, 0.3f, 0.33f);
  s.c(0.305523f, 0.307909f, 0.345817f, 0.28f, 0.39f, 0.28f);
  s.c(0.445229f, 0.285523f, 0.765523f, 0.674477f, 0.76f, 0.68f);
  s.c(0.771046f, 0.685523f, 0.76f, 0.75f, 0.76f, 0.75f);
  s.c(0.743431f, 0.777614f, 0.68f, 0.745523f, 0.68f, 0.74f);
  s.c(0.68f, 0.74f, 0.435523f, 0.47f, 0.43f, 0.47f);
  s.c(0.413431f, 0.47f, 0.405523f, 0.588954f, 0.4f, 0.6f);
  s.c(0.333726f, 0.633137f, 0.291046f, 0.542091f, 0.28f, 0.52f);
  const std::vector<PWL_PathPoint> points = s.Take();
  return PWL_PathPointsToStream(points.data(), static_cast<int32_t>(points.size()));
}

// A closed polygon through the corners, or (bClosed false) separate lines
// from each even corner to the next.
CFX_ByteString PolygonPathStream(std::initializer_list<CFX_PointF> corners, bool bClosed) {
  std::vector<PWL_PathPoint> points;
  for (const CFX_PointF& pt : corners) {
    // With separate lines the count so far decides: an even count starts a new line, so four
    // corners give move, line, move, line.
    const bool bMove = points.empty() || (!bClosed && points.size() % 2 == 0);
    points.emplace_back(pt.x, pt.y, bMove ? PWL_PATHPOINT_MOVETO : PWL_PATHPOINT_LINETO);
  }
  // Closing repeats the first corner as a line, so a closed polygon needs at least one corner in
  // the list.
  if (bClosed)
    points.emplace_back(points.front().x, points.front().y, PWL_PATHPOINT_LINETO);
  return PWL_PathPointsToStream(points.data(), static_cast<int32_t>(points.size()));
}

CFX_ByteString PWL_GetCrossPathStream(const CFX_FloatRect& rect) {
  const float l = rect.left, b = rect.bottom, r = rect.right, t = rect.top;
  // The two diagonals are separate open lines, which is why the cross is stroked and not filled in
  // the style table.
  return PolygonPathStream({{l, t}, {r, b}, {l, b}, {r, t}}, false);
}

CFX_ByteString PWL_GetDiamondPathStream(const CFX_FloatRect& rect) {
  const float cx = (rect.left + rect.right) / 2;
  const float cy = (rect.top + rect.bottom) / 2;
  return PolygonPathStream({{rect.left, cy}, {cx, rect.top}, {rect.right, cy}, {cx, rect.bottom}},
                           true);
}

CFX_ByteString PWL_GetSquarePathStream(const CFX_FloatRect& rect) {
  // Takes the rectangle as it is; the sides are equal only if the caller passes a square, as
  // MarkInSquare does.
  const float l = rect.left, b = rect.bottom, r = rect.right, t = rect.top;
  return PolygonPathStream({{l, t}, {r, t}, {r, b}, {l, b}}, true);
}

CFX_ByteString PWL_GetStarPathStream(const CFX_FloatRect& rect) {
  const float cx = (rect.left + rect.right) / 2;
  const float cy = (rect.top + rect.bottom) / 2;
  // From its top point to its two lowest points a five-pointed star measures radius * (1 + cos 36
  // degrees), so the division makes that span equal to the height. A height of 18.09 gives a
  // radius of 10.
  const float fRadius = (rect.top - rect.bottom) / (1 + std::cos(0.6283185f));
  CFX_PointF pt[5];
  // The angles run 18, 90, 162, 234 and 306 degrees, so pt[1] is the upper tip. The outline
  // crosses itself; the mark is painted with f, the nonzero rule, which fills the middle as well.
  float fAngle = 0.31415927f;
  for (int i = 0; i < 5; ++i) {
    pt[i] = CFX_PointF(cx + fRadius * std::cos(fAngle), cy + fRadius * std::sin(fAngle));
    fAngle += 1.2566371f;
  }
  // Every second point: the outline of the five-pointed star.
  return PolygonPathStream({pt[0], pt[2], pt[4], pt[1], pt[3]}, true);
}

namespace {

// How a mark style is painted: its path, the text before its colour,
// whether the colour fills or strokes, the painting operator, and whether
// it fills two thirds of the centre square of a check box or radio button
// (the circle takes the caller's share, the others the whole square).
struct MarkStyle {
  CFX_ByteString (*pPath)(const CFX_FloatRect& rect);
  // Begins with q, and szPaint ends with Q, so the colour and line width set for a mark do not
  // reach the content after it. The two strings must stay balanced.
  const char* szBegin;
  // Passed on as the second argument of PWL_GetColorAppStream, and has to agree with szPaint: 1
  // goes with f, 0 with S.
  int32_t bFill;
  const char* szPaint;
  // False for the circle too, because MarkInSquare scales that one before it looks here.
  bool bTwoThirds;
};

// By PWL_CheckStyle.
const MarkStyle kMarkStyles[] = {
    {PWL_GetCheckPathStream, "q\n", 1, "f\nQ\n", false},
    {PWL_GetCirclePathStream, "q\n", 1, "f\nQ\n", false},
    {PWL_GetCrossPathStream, "q\n", 0, "S\nQ\n", false},
    {PWL_GetDiamondPathStream, "q\n1 w\n", 1, "f\nQ\n", true},
    {PWL_GetSquarePathStream, "q\n", 1, "f\nQ\n", true},
    {PWL_GetStarPathStream, "q\n", 1, "f\nQ\n", true},
};

// Any style outside the table is a check.
const MarkStyle& MarkStyleOf(int32_t nStyle) {
  // The table is indexed by the style number, so its rows must stay in the order of the PCS
  // values. Negative and too large styles both fall back to the first row.
  return kMarkStyles[nStyle > PCS_CHECK && nStyle <= PCS_STAR ? nStyle : PCS_CHECK];
}

CFX_ByteString PaintedMark(int32_t nStyle, const CFX_FloatRect& rect, const PWL_Color& color) {
  const MarkStyle& mark = MarkStyleOf(nStyle);
  CFX_ByteTextBuf buf;
  // The colour has to be written before the path: PDF allows no colour operator between building a
  // path and painting it.
  buf << mark.szBegin << PWL_GetColorAppStream(color, mark.bFill) << mark.pPath(rect)
      << mark.szPaint;
  return buf.GetByteString();
}

}  // namespace

CFX_ByteString PWL_GetCheckMarkAppStream(const CFX_FloatRect& rect, const PWL_Color& color) {
  return PaintedMark(PCS_CHECK, rect, color);
}

CFX_ByteString PWL_GetCircleMarkAppStream(const CFX_FloatRect& rect, const PWL_Color& color) {
  return PaintedMark(PCS_CIRCLE, rect, color);
}

CFX_ByteString PWL_GetCrossMarkAppStream(const CFX_FloatRect& rect, const PWL_Color& color) {
  return PaintedMark(PCS_CROSS, rect, color);
}

CFX_ByteString PWL_GetDiamondMarkAppStream(const CFX_FloatRect& rect, const PWL_Color& color) {
  return PaintedMark(PCS_DIAMOND, rect, color);
}

CFX_ByteString PWL_GetSquareMarkAppStream(const CFX_FloatRect& rect, const PWL_Color& color) {
  return PaintedMark(PCS_SQUARE, rect, color);
}

CFX_ByteString PWL_GetStarMarkAppStream(const CFX_FloatRect& rect, const PWL_Color& color) {
  return PaintedMark(PCS_STAR, rect, color);
}

namespace {

// The painted mark of a style, by PWL_CheckStyle.
CFX_ByteString (*const kMarkWriters[])(const CFX_FloatRect& rect, const PWL_Color& color) = {
    PWL_GetCheckMarkAppStream,   PWL_GetCircleMarkAppStream, PWL_GetCrossMarkAppStream,
    PWL_GetDiamondMarkAppStream, PWL_GetSquareMarkAppStream, PWL_GetStarMarkAppStream,
};

CFX_ByteString MarkInSquare(const CFX_FloatRect& rect, int32_t nStyle, const PWL_Color& crText,
                            float fCircleScale) {
  const CFX_FloatRect rcSquare = GetCenterSquareRect(rect);
  // The same fallback as in MarkStyleOf, repeated because the number also indexes kMarkWriters;
  // both tables need the same order and length.
  const int32_t nMark = nStyle > PCS_CHECK && nStyle <= PCS_STAR ? nStyle : PCS_CHECK;
  CFX_FloatRect rcMark = rcSquare;
  // Tested first, since the circle's share differs between check boxes and radio buttons while the
  // other marks have one size for both.
  if (nMark == PCS_CIRCLE)
    rcMark = PWL_ScaleRect(rcSquare, fCircleScale);
  else if (MarkStyleOf(nMark).bTwoThirds)
    rcMark = PWL_ScaleRect(rcSquare, 0.6666667f);
  return kMarkWriters[nMark](rcMark, crText);
}

}  // namespace

CFX_ByteString PWL_GetCheckBoxAppStream(const CFX_FloatRect& rect, int32_t nStyle,
                                        const PWL_Color& crText) {
  return MarkInSquare(rect, nStyle, crText, 0.6666667f);
}

CFX_ByteString PWL_GetRadioButtonAppStream(const CFX_FloatRect& rect, int32_t nStyle,
                                           const PWL_Color& crText) {
  return MarkInSquare(rect, nStyle, crText, 0.5f);
}

// Icons -----------------------------------------------------------------------------

std::vector<PWL_PathPoint> PWL_GetIconPoints(int32_t nType, const CFX_FloatRect& rect) {
  // Without height the key and the up-left arrow would write numbers that
  // are not finite.
  if (DividesByHeight(nType) && !(rect.top - rect.bottom != 0)) return {};
  ShapeBuilder s(rect);
  // A type without a shape leaves the list empty, which callers get as an empty result and not as
  // an error.
  BuildIcon(nType, s);
  return s.Take();
}

// Fills one of its two outputs: mode 1 writes sPathData and leaves path alone, any other mode
// fills path and leaves sPathData alone.
void PWL_GetIconPath(int32_t nType, CFX_ByteString& sPathData, CFX_PathData& path,
                     const CFX_FloatRect& rect, int32_t nMode) {
  const std::vector<PWL_PathPoint> points = PWL_GetIconPoints(nType, rect);
  const int32_t nCount = static_cast<int32_t>(points.size());
  if (nMode == 1)
    sPathData = PWL_PathPointsToStream(points.data(), nCount);
  else
    PWL_PathPointsToPath(path, points.data(), nCount);
}

CFX_ByteString PWL_PathPointsToStream(const PWL_PathPoint* pPoints, int32_t nCount) {
  CFX_ByteTextBuf buf;
  if (!pPoints) return CFX_ByteString();
  // A count of 0 or below skips the loop and gives an empty string, as a null pointer does.
  for (int32_t i = 0; i < nCount; ++i) {
    const PWL_PathPoint& pt = pPoints[i];
    switch (pt.nKind) {
      case PWL_PATHPOINT_MOVETO:
        buf << pt.x << " " << pt.y << " m\n";
        break;
      case PWL_PATHPOINT_LINETO:
        buf << pt.x << " " << pt.y << " l\n";
        break;
      case PWL_PATHPOINT_BEZIERTO:
        // A Bezier segment needs its two following points.
        if (i + 2 >= nCount) return buf.GetByteString();
        // The kind is read from the first point of the group only; the two after it are taken as
        // the second control point and the end.
        buf << pt.x << " " << pt.y << " " << pPoints[i + 1].x << " " << pPoints[i + 1].y << " "
            << pPoints[i + 2].x << " " << pPoints[i + 2].y << " c\n";
        // Together with the loop's own step this passes the whole group: a curve at index 1 uses
        // points 1 to 3 and the loop goes on at 4.
        i += 2;
        break;
      default:
        break;
    }
  }
  return buf.GetByteString();
}

void PWL_PathPointsToPath(CFX_PathData& path, const PWL_PathPoint* pPoints, int32_t nCount) {
  // The points are set by index, so the path must get its size first; if that fails, no point is
  // set.
  if (!pPoints || nCount < 0 || !path.SetPointCount(nCount)) return;
  for (int32_t i = 0; i < nCount; ++i) {
    const PWL_PathPoint& pt = pPoints[i];
    switch (pt.nKind) {
      case PWL_PATHPOINT_MOVETO:
        path.SetPoint(i, pt.x, pt.y, FXPT_MOVETO);
        break;
      case PWL_PATHPOINT_LINETO:
        path.SetPoint(i, pt.x, pt.y, FXPT_LINETO);
        break;
      // Unlike the text form, curve points are copied one by one, so indexes in the path match
      // those in the list and no group has to be skipped.
      case PWL_PATHPOINT_BEZIERTO:
        path.SetPoint(i, pt.x, pt.y, FXPT_BEZIERTO);
        break;
      default:
        break;
    }
  }
}

CFX_ByteString PWL_GetIconAppStream(int32_t nType, const CFX_FloatRect& rect,
                                    const PWL_Color& crFill, const PWL_Color& crStroke) {
  // Closes the current graphics state and opens a new one. The text therefore belongs where a q is
  // already open, and it leaves one open behind it.
  if (nType == PWL_ICONTYPE_EMBLEM) return "Q\nq\n";
  CFX_ByteTextBuf buf;
  // Colours come before the path, as PDF requires. No q and Q surround them, so they stay in force
  // for whatever follows in the same stream.
  buf << PWL_GetColorAppStream(crStroke, 0) << PWL_GetColorAppStream(crFill, 1);
  if (WritesPath(nType)) {
    CFX_ByteString sPath;
    // Only there to fill the parameter; mode 1 does not touch it.
    CFX_PathData unused;
    PWL_GetIconPath(nType, sPath, unused, rect, 1);
    buf << sPath;
  }
  // Both operators use the even-odd rule, matching FXFILL_ALTERNATE in PWL_DrawIconAppearance. A
  // transparent stroke leaves f*, which fills without an outline.
  buf << (crStroke.nColorType == COLORTYPE_TRANSPARENT ? "f*\n" : "B*\n");
  return buf.GetByteString();
}

void PWL_DrawIconAppearance(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device,
                            int32_t nType, const CFX_FloatRect& rect, const PWL_Color& crFill,
                            const PWL_Color& crStroke, int32_t nTransparency) {
  // The emblem paints only an empty path, which leaves no mark.
  if (!pDevice || !PaintsPath(nType)) return;
  CFX_GraphStateData state;
  // Equals PDF's default line width, which the text form relies on by writing no width of its own.
  state.m_LineWidth = 1.0f;
  CFX_PathData path;
  CFX_ByteString unused;
  PWL_GetIconPath(nType, unused, path, rect, 0);
  pDevice->DrawPath(&path, pUser2Device, &state, PWL_ColorToARGB(crFill, nTransparency),
                    PWL_ColorToARGB(crStroke, nTransparency), FXFILL_ALTERNATE);
}

CFX_FloatRect PWL_GetEmblemRect(const CFX_FloatRect& rect) {
  CFX_FloatRect rc = rect;
  // Puts the edges in order first; with swapped edges the sizes below would be negative and the
  // margin would point outward.
  rc.Normalize();
  const float fWidth = rc.right - rc.left;
  const float fHeight = rc.top - rc.bottom;
  // The margin is 8 percent of the shorter side, cut to a whole number, so below a side of 12.5 it
  // is 0.
  const float d = std::trunc(std::min(fWidth, fHeight) * 0.08f);
  rc = CFX_FloatRect(rc.left + d, rc.bottom + d, rc.right - d, rc.top - d);
  const float w = rc.right - rc.left;
  const float h = rc.top - rc.bottom;
  // The longer side loses the excess equally at both ends, which keeps the square centred. A box
  // of (0, 0, 100, 50) gets a margin of 4 and becomes (4, 4, 96, 46); the cut is (92 - 42) / 2 =
  // 25 and the result (29, 4, 71, 46).
  if (w > h) {
    const float cut = (w - h) / 2;
    rc.left += cut;
    rc.right -= cut;
  } else if (h > w) {
    const float cut = (h - w) / 2;
    rc.bottom += cut;
    rc.top -= cut;
  }
  return rc;
}
