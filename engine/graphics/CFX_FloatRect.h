#pragma once

// Points and rectangles of the engine: float rectangles in PDF orientation
// (y upwards, members left, right, bottom, top) and integer device rectangles
// (y downwards, members left, top, right, bottom, right and bottom exclusive).

#include "engine/core/fx_system.h"

class CFX_PointF {
 public:
  CFX_PointF() = default;
  CFX_PointF(float xIn, float yIn) : x(xIn), y(yIn) {}

  bool operator==(const CFX_PointF& o) const { return x == o.x && y == o.y; }
  bool operator!=(const CFX_PointF& o) const { return !(*this == o); }
  CFX_PointF operator+(const CFX_PointF& o) const { return {x + o.x, y + o.y}; }
  CFX_PointF operator-(const CFX_PointF& o) const { return {x - o.x, y - o.y}; }

  float x = 0;
  float y = 0;
};

// Integer point (device pixels).
class CFX_Point {
 public:
  CFX_Point() = default;
  CFX_Point(int xIn, int yIn) : x(xIn), y(yIn) {}
  bool operator==(const CFX_Point& o) const { return x == o.x && y == o.y; }
  bool operator!=(const CFX_Point& o) const { return !(*this == o); }

  int x = 0;
  int y = 0;
};

// Windows-style integer rectangle: left, top, right, bottom; the right and
// bottom edges are not part of the rectangle.
struct FX_RECT {
  FX_RECT() = default;
  FX_RECT(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  BOOL IsEmpty() const { return right <= left || bottom <= top; }
  void Normalize();
  // Keeps the common part; an empty rectangle (all zero) when disjoint.
  void Intersect(const FX_RECT& src);
  void Intersect(int l, int t, int r, int b) { Intersect(FX_RECT(l, t, r, b)); }
  // Smallest rectangle holding both; an empty side is ignored.
  void Union(const FX_RECT& src);
  void Offset(int dx, int dy);
  BOOL Contains(const FX_RECT& other) const;
  BOOL Contains(int x, int y) const;  // right and bottom exclusive
  bool operator==(const FX_RECT& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
  bool operator!=(const FX_RECT& o) const { return !(*this == o); }

  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

class CFX_FloatRect {
 public:
  CFX_FloatRect() = default;
  // Argument order as in a PDF rectangle array: left, bottom, right, top.
  CFX_FloatRect(float l, float b, float r, float t) : left(l), right(r), bottom(b), top(t) {}
  // From four floats in PDF array order [left bottom right top].
  explicit CFX_FloatRect(const float* pArray);
  // From a device rectangle (the numbers are copied, no flip).
  explicit CFX_FloatRect(const FX_RECT& rect);

  void Reset() { left = right = bottom = top = 0; }
  // Swaps left/right and bottom/top where they are reversed.
  void Normalize();
  // Zero width or height, or reversed sides.
  BOOL IsEmpty() const { return left >= right || bottom >= top; }
  // Edges are inclusive.
  BOOL Contains(const CFX_FloatRect& other) const;
  BOOL Contains(float x, float y) const;
  BOOL Contains(const CFX_PointF& pt) const { return Contains(pt.x, pt.y); }
  // Keeps the common part; all zero when the rectangles do not overlap.
  void Intersect(const CFX_FloatRect& other);
  // Smallest rectangle holding both.
  void Union(const CFX_FloatRect& other);
  // Rectangle holding all points; an empty rectangle for no points.
  void InitRect(float x, float y) { left = right = x; bottom = top = y; }
  void UpdateRect(float x, float y);

  float Width() const { return right - left; }
  float Height() const { return top - bottom; }
  CFX_PointF Center() const { return {(left + right) / 2, (bottom + top) / 2}; }

  void Inflate(float x, float y);
  void Inflate(float l, float b, float r, float t);
  void Inflate(const CFX_FloatRect& r) { Inflate(r.left, r.bottom, r.right, r.top); }
  void Deflate(float x, float y);
  void Deflate(float l, float b, float r, float t);
  void Deflate(const CFX_FloatRect& r) { Deflate(r.left, r.bottom, r.right, r.top); }
  void Translate(float dx, float dy);
  void Scale(float fScale);

  // Integer rectangles with the same numbers (no flip): the outer one holds
  // the float rectangle (floor/ceil), the inner one lies inside it, the
  // closest one rounds each side.
  FX_RECT GetOutterRect() const;
  FX_RECT GetInnerRect() const;
  FX_RECT GetClosestRect() const;

  static CFX_FloatRect GetBBox(const CFX_PointF* pPoints, int nPoints);

  bool operator==(const CFX_FloatRect& o) const {
    return left == o.left && right == o.right && bottom == o.bottom && top == o.top;
  }
  bool operator!=(const CFX_FloatRect& o) const { return !(*this == o); }

  float left = 0;
  float right = 0;
  float bottom = 0;
  float top = 0;
};
