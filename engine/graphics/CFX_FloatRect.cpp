/*
 * Does the arithmetic for an integer rectangle with y running down and a float rectangle with y
 * running up. Both intersections, the float union and the float containment tests work on ordered
 * copies, so reversed sides do not matter and the operands are read before members are
 * overwritten. Float to integer conversions all pass through one clamping helper, and numbers move
 * between the two types without a y flip.
 */
#include "engine/graphics/CFX_FloatRect.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// NaN is tested first because it fails both range comparisons, and casting it or a value outside
// int is undefined behaviour. 3e9 becomes 2147483647.
int ClampToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(v);
}

template <class Rect>
Rect Normalized(Rect rect) {
  rect.Normalize();
  return rect;
}

}  // namespace

void FX_RECT::Normalize() {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
}

// Sides are half-open: 0..10 and 10..20 meet at 10 but share no pixel, so the result is reset to
// zero.
void FX_RECT::Intersect(const FX_RECT& src) {
  const FX_RECT a = Normalized(*this);
  const FX_RECT b = Normalized(src);
  left = std::max(a.left, b.left);
  right = std::min(a.right, b.right);
  top = std::max(a.top, b.top);
  bottom = std::min(a.bottom, b.bottom);
  if (left >= right || top >= bottom) *this = FX_RECT();
}

void FX_RECT::Union(const FX_RECT& src) {
  if (src.IsEmpty()) return;
  if (IsEmpty()) {
    *this = src;
    return;
  }
  left = std::min(left, src.left);
  right = std::max(right, src.right);
  top = std::min(top, src.top);
  bottom = std::max(bottom, src.bottom);
}

void FX_RECT::Offset(int dx, int dy) {
  left += dx;
  right += dx;
  top += dy;
  bottom += dy;
}

BOOL FX_RECT::Contains(const FX_RECT& other) const {
  return left <= other.left && right >= other.right && top <= other.top &&
         bottom >= other.bottom;
}

// With left 0 and right 10, x = 9 is inside and x = 10 is not. Sides are compared as stored, so a
// reversed rectangle contains no point.
BOOL FX_RECT::Contains(int x, int y) const {
  return x >= left && x < right && y >= top && y < bottom;
}

CFX_FloatRect::CFX_FloatRect(const float* pArray) {
  if (!pArray) return;
  left = pArray[0];
  bottom = pArray[1];
  right = pArray[2];
  top = pArray[3];
}

// The float bottom takes the integer top, the smaller number, so an ordered device rectangle gives
// an ordered float one.
CFX_FloatRect::CFX_FloatRect(const FX_RECT& rect)
    : left(static_cast<float>(rect.left)),
      right(static_cast<float>(rect.right)),
      bottom(static_cast<float>(rect.top)),
      top(static_cast<float>(rect.bottom)) {}

void CFX_FloatRect::Normalize() {
  if (left > right) std::swap(left, right);
  if (bottom > top) std::swap(bottom, top);
}

BOOL CFX_FloatRect::Contains(const CFX_FloatRect& other) const {
  const CFX_FloatRect a = Normalized(*this);
  const CFX_FloatRect b = Normalized(other);
  return b.left >= a.left && b.right <= a.right && b.bottom >= a.bottom && b.top <= a.top;
}

BOOL CFX_FloatRect::Contains(float x, float y) const {
  const CFX_FloatRect a = Normalized(*this);
  return x >= a.left && x <= a.right && y >= a.bottom && y <= a.top;
}

// Unlike the integer version, touching rectangles keep a result of zero width or height: 0..10 and
// 10..20 give left = right = 10.
void CFX_FloatRect::Intersect(const CFX_FloatRect& other) {
  const CFX_FloatRect a = Normalized(*this);
  const CFX_FloatRect b = Normalized(other);
  left = std::max(a.left, b.left);
  right = std::min(a.right, b.right);
  bottom = std::max(a.bottom, b.bottom);
  top = std::min(a.top, b.top);
  if (left > right || bottom > top) Reset();
}

// Empty operands count too: an all-zero rectangle pulls the origin into the result.
void CFX_FloatRect::Union(const CFX_FloatRect& other) {
  const CFX_FloatRect a = Normalized(*this);
  const CFX_FloatRect b = Normalized(other);
  left = std::min(a.left, b.left);
  right = std::max(a.right, b.right);
  bottom = std::min(a.bottom, b.bottom);
  top = std::max(a.top, b.top);
}

// Only widens, so the rectangle must first be seeded with a real point, as GetBBox does through
// InitRect; a default one would keep the origin inside.
void CFX_FloatRect::UpdateRect(float x, float y) {
  left = std::min(left, x);
  right = std::max(right, x);
  bottom = std::min(bottom, y);
  top = std::max(top, y);
}

void CFX_FloatRect::Inflate(float x, float y) {
  Inflate(x, y, x, y);
}

void CFX_FloatRect::Inflate(float l, float b, float r, float t) {
  Normalize();
  left -= l;
  bottom -= b;
  right += r;
  top += t;
}

void CFX_FloatRect::Deflate(float x, float y) {
  Deflate(x, y, x, y);
}

// Each axis is handled by itself. For left 0, right 10, l 8 and r 4 the sides would cross at 8 and
// 6, so both land on 7, halfway between.
void CFX_FloatRect::Deflate(float l, float b, float r, float t) {
  Normalize();
  // A rectangle deflated past its middle collapses onto its centre line.
  if (Width() < l + r) {
    float mid = left + (Width() + l - r) / 2;
    left = right = mid;
  } else {
    left += l;
    right -= r;
  }
  if (Height() < b + t) {
    float mid = bottom + (Height() + b - t) / 2;
    bottom = top = mid;
  } else {
    bottom += b;
    top -= t;
  }
}

void CFX_FloatRect::Translate(float dx, float dy) {
  left += dx;
  right += dx;
  bottom += dy;
  top += dy;
}

void CFX_FloatRect::Scale(float fScale) {
  left *= fScale;
  right *= fScale;
  bottom *= fScale;
  top *= fScale;
}

FX_RECT CFX_FloatRect::GetOutterRect() const {
  FX_RECT rect(ClampToInt(std::floor(left)), ClampToInt(std::floor(bottom)),
               ClampToInt(std::ceil(right)), ClampToInt(std::ceil(top)));
  rect.Normalize();
  return rect;
}

// 1.2..1.8 rounds inwards to 2..1; the right side is then moved to 2, which gives zero width
// instead of a reversed rectangle.
FX_RECT CFX_FloatRect::GetInnerRect() const {
  const CFX_FloatRect n = Normalized(*this);
  FX_RECT rect(ClampToInt(std::ceil(n.left)), ClampToInt(std::ceil(n.bottom)),
               ClampToInt(std::floor(n.right)), ClampToInt(std::floor(n.top)));
  if (rect.right < rect.left) rect.right = rect.left;
  if (rect.bottom < rect.top) rect.bottom = rect.top;
  return rect;
}

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
FX_RECT CFX_FloatRect::GetClosestRect() const {
  const CFX_FloatRect n = Normalized(*this);
  FX_RECT rect(ClampToInt(std::floor(n.left + 0.5)), ClampToInt(std::floor(n.bottom + 0.5)),
               ClampToInt(std::floor(n.right + 0.5)), ClampToInt(std::floor(n.top + 0.5)));
  return rect;
}

CFX_FloatRect CFX_FloatRect::GetBBox(const CFX_PointF* pPoints, int nPoints) {
  if (!pPoints || nPoints <= 0) return CFX_FloatRect();
  CFX_FloatRect rect;
  rect.InitRect(pPoints[0].x, pPoints[0].y);
  for (int i = 1; i < nPoints; ++i) rect.UpdateRect(pPoints[i].x, pPoints[i].y);
  return rect;
}
