/*
 * Builds, combines, inverts and applies affine matrices. Multiply and Inverse hold the shared
 * arithmetic: Concat and the calls built on it use the first, while IsInvertible, SetReverse,
 * GetInverse and ConcatInverse share the second and so agree on what counts as singular. Translate
 * and Scale update the fields directly instead. TransformRect sends four corners through
 * TransformPoint and boxes the results.
 */
#include "engine/graphics/CFX_Matrix.h"

#include <algorithm>
#include <cmath>

namespace {

// this * m in the row-vector convention: first lhs, then rhs.
CFX_Matrix Multiply(const CFX_Matrix& l, const CFX_Matrix& r) {
  return CFX_Matrix(l.a * r.a + l.b * r.c, l.a * r.b + l.b * r.d, l.c * r.a + l.d * r.c,
                    l.c * r.b + l.d * r.d, l.e * r.a + l.f * r.c + r.e,
                    l.e * r.b + l.f * r.d + r.f);
}

bool Inverse(const CFX_Matrix& m, CFX_Matrix* out) {
  // Products of two floats are exact in double, so only the subtraction rounds. A scale of 1e-16
  // on both axes gives 1e-32 and counts as singular.
  double det = static_cast<double>(m.a) * m.d - static_cast<double>(m.b) * m.c;
  if (!std::isfinite(det) || std::fabs(det) < 1e-30) return false;
  double ia = m.d / det;
  double ib = -m.b / det;
  double ic = -m.c / det;
  double id = m.a / det;
  // The translation is undone after the inverse scaling: with a = d = 2 and e = 10 this gives -20
  // / 4 = -5.
  double ie = (static_cast<double>(m.c) * m.f - static_cast<double>(m.d) * m.e) / det;
  double iff = (static_cast<double>(m.b) * m.e - static_cast<double>(m.a) * m.f) / det;
  // Checked before narrowing, because casting a double beyond the float range is undefined; out is
  // written only when all six values fit.
  for (double v : {ia, ib, ic, id, ie, iff}) {
    if (!std::isfinite(v) || std::fabs(v) > 3.4e38) return false;
  }
  out->Set(static_cast<float>(ia), static_cast<float>(ib), static_cast<float>(ic),
           static_cast<float>(id), static_cast<float>(ie), static_cast<float>(iff));
  return true;
}

}  // namespace

// A null array leaves the identity set by the member initializers.
CFX_Matrix::CFX_Matrix(const float* pArray) {
  if (pArray) Set(pArray[0], pArray[1], pArray[2], pArray[3], pArray[4], pArray[5]);
}

void CFX_Matrix::Set(float a1, float b1, float c1, float d1, float e1, float f1) {
  a = a1;
  b = b1;
  c = c1;
  d = d1;
  e = e1;
  f = f1;
}

BOOL CFX_Matrix::IsInvertible() const {
  CFX_Matrix tmp;
  return Inverse(*this, &tmp);
}

// Mirroring passes, since negative a or d is accepted, but a zero scale does not.
BOOL CFX_Matrix::IsScaled() const {
  return b == 0 && c == 0 && a != 0 && d != 0;
}

// The result is built in a local first, so src may be this same matrix.
BOOL CFX_Matrix::SetReverse(const CFX_Matrix& src) {
  CFX_Matrix inv;
  if (!Inverse(src, &inv)) return FALSE;
  *this = inv;
  return TRUE;
}

CFX_Matrix CFX_Matrix::GetInverse() const {
  CFX_Matrix inv;
  if (!Inverse(*this, &inv)) return CFX_Matrix();
  return inv;
}

// Multiply applies its left operand first, so a prepended m goes on the left.
void CFX_Matrix::Concat(const CFX_Matrix& m, BOOL bPrepended) {
  *this = bPrepended ? Multiply(m, *this) : Multiply(*this, m);
}

void CFX_Matrix::ConcatInverse(const CFX_Matrix& src, BOOL bPrepended) {
  CFX_Matrix inv;
  if (!Inverse(src, &inv)) return;
  Concat(inv, bPrepended);
}

void CFX_Matrix::Translate(float x, float y, BOOL bPrepended) {
  // A prepended offset still passes through the matrix: with a = 2, moving x by 5 adds 10 to e,
  // while the appended form adds 5.
  if (bPrepended) {
    e += x * a + y * c;
    f += x * b + y * d;
  } else {
    e += x;
    f += y;
  }
}

void CFX_Matrix::Scale(float sx, float sy, BOOL bPrepended) {
  if (bPrepended) {
    a *= sx;
    b *= sx;
    c *= sy;
    d *= sy;
  } else {
    // Appended scaling acts on the output, so the translation is scaled as well; the prepended
    // form leaves e and f alone.
    a *= sx;
    c *= sx;
    e *= sx;
    b *= sy;
    d *= sy;
    f *= sy;
  }
}

void CFX_Matrix::Rotate(float fRadian, BOOL bPrepended) {
  float cosv = std::cos(fRadian);
  float sinv = std::sin(fRadian);
  Concat(CFX_Matrix(cosv, sinv, -sinv, cosv, 0, 0), bPrepended);
}

// Moves the pivot to the origin, rotates, then moves it back. A quarter turn about (1, 0) takes
// (2, 0) to (1, 1).
void CFX_Matrix::RotateAt(float fRadian, float x, float y, BOOL bPrepended) {
  CFX_Matrix m(1, 0, 0, 1, -x, -y);
  m.Rotate(fRadian);
  m.Translate(x, y);
  Concat(m, bPrepended);
}

// The first angle makes y grow with x, the second makes x grow with y.
void CFX_Matrix::Shear(float fAlphaRadian, float fBetaRadian, BOOL bPrepended) {
  Concat(CFX_Matrix(1, std::tan(fAlphaRadian), std::tan(fBetaRadian), 1, 0, 0), bPrepended);
}

void CFX_Matrix::MatchRect(const CFX_FloatRect& dest, const CFX_FloatRect& src) {
  float dx = src.left - src.right;
  // A source side under 0.001 keeps scale 1, avoiding a division by nearly zero. Mapping 0..10
  // onto 100..120 gives a = -20 / -10 = 2 and e = 100.
  a = std::fabs(dx) < 0.001f ? 1 : (dest.left - dest.right) / dx;
  float dy = src.bottom - src.top;
  d = std::fabs(dy) < 0.001f ? 1 : (dest.bottom - dest.top) / dy;
  e = dest.left - src.left * a;
  f = dest.bottom - src.bottom * d;
  b = 0;
  c = 0;
}

float CFX_Matrix::GetXUnit() const {
  // With one component zero the length is exact without a square root.
  if (b == 0) return std::fabs(a);
  if (a == 0) return std::fabs(b);
  return std::sqrt(a * a + b * b);
}

float CFX_Matrix::GetYUnit() const {
  if (c == 0) return std::fabs(d);
  if (d == 0) return std::fabs(c);
  return std::sqrt(c * c + d * d);
}

CFX_FloatRect CFX_Matrix::GetUnitRect() const {
  CFX_FloatRect rect(0, 0, 1, 1);
  TransformRect(rect);
  return rect;
}

float CFX_Matrix::GetUnitArea() const {
  return std::fabs(a * d - b * c);
}

float CFX_Matrix::TransformXDistance(float dx) const {
  float fx = a * dx;
  float fy = b * dx;
  return std::sqrt(fx * fx + fy * fy);
}

int CFX_Matrix::TransformXDistance(int dx) const {
  return static_cast<int>(std::lround(TransformXDistance(static_cast<float>(dx))));
}

float CFX_Matrix::TransformYDistance(float dy) const {
  float fx = c * dy;
  float fy = d * dy;
  return std::sqrt(fx * fx + fy * fy);
}

int CFX_Matrix::TransformYDistance(int dy) const {
  return static_cast<int>(std::lround(TransformYDistance(static_cast<float>(dy))));
}

float CFX_Matrix::TransformDistance(float dx, float dy) const {
  float fx = a * dx + c * dy;
  float fy = b * dx + d * dy;
  return std::sqrt(fx * fx + fy * fy);
}

// Measures how the diagonal (1, 1) stretches, relative to its own length. Scales of 3 and 1 give
// sqrt(10) / sqrt(2), about 2.24 per unit.
float CFX_Matrix::TransformDistance(float distance) const {
  float fx = a + c;
  float fy = b + d;
  return distance * std::sqrt(fx * fx + fy * fy) / std::sqrt(2.0f);
}

void CFX_Matrix::TransformPoint(float& x, float& y) const {
  // Both results are computed before either is stored, because the new y still needs the old x.
  float fx = a * x + c * y + e;
  float fy = b * x + d * y + f;
  x = fx;
  y = fy;
}

void CFX_Matrix::Transform(float x, float y, float& x1, float& y1) const {
  x1 = a * x + c * y + e;
  y1 = b * x + d * y + f;
}

CFX_PointF CFX_Matrix::Transform(const CFX_PointF& pt) const {
  return CFX_PointF(a * pt.x + c * pt.y + e, b * pt.x + d * pt.y + f);
}

void CFX_Matrix::TransformPoints(CFX_PointF* points, int count) const {
  if (!points) return;
  for (int i = 0; i < count; ++i) points[i] = Transform(points[i]);
}

void CFX_Matrix::TransformPoints(CFX_Point* points, int count) const {
  if (!points) return;
  for (int i = 0; i < count; ++i) {
    float x = static_cast<float>(points[i].x);
    float y = static_cast<float>(points[i].y);
    TransformPoint(x, y);
    // Halves round away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
    points[i].x = static_cast<int>(std::lround(x));
    points[i].y = static_cast<int>(std::lround(y));
  }
}

void CFX_Matrix::TransformVector(float& x, float& y) const {
  float fx = a * x + c * y;
  float fy = b * x + d * y;
  x = fx;
  y = fy;
}

void CFX_Matrix::TransformRect(float& left, float& right, float& top, float& bottom) const {
  // Rotation or shear can make any corner the extreme one, so all four are transformed. Taking
  // minima and maxima also puts the sides in order after a mirroring matrix, with top as the
  // larger y.
  float xs[4] = {left, left, right, right};
  float ys[4] = {top, bottom, top, bottom};
  for (int i = 0; i < 4; ++i) TransformPoint(xs[i], ys[i]);
  left = *std::min_element(xs, xs + 4);
  right = *std::max_element(xs, xs + 4);
  bottom = *std::min_element(ys, ys + 4);
  top = *std::max_element(ys, ys + 4);
}

void CFX_Matrix::TransformRect(CFX_FloatRect& rect) const {
  TransformRect(rect.left, rect.right, rect.top, rect.bottom);
}
