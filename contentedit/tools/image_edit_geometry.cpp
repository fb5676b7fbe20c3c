/*
 * Pure calculations on a device rectangle, with no state between calls. The hit tests rebuild the
 * same points or bars that the geometry functions give out, so drawing and hitting agree as long
 * as both use the same rectangle. A hit index leads to a cursor and a drag type; crop bars pass
 * through CropGripType first, after which DragPoints serves crop and resize drags alike. A
 * rotation takes its size from DeviceAngle in device space and its sign from RotationSense in page
 * space, and RotationAbout turns the signed angle into a matrix.
 */
#include "contentedit/tools/image_edit_geometry.h"

#include <algorithm>
#include <cmath>

namespace ce_image {

namespace {

constexpr float kPi = 3.1415925f;

}  // namespace

void ResizeGripPoints(const FX_RECT& r, CFX_Point points[8]) {
  const int mx = Middle(r.left, r.right);
  const int my = Middle(r.top, r.bottom);
  points[0] = {r.left, r.top};
  points[1] = {r.left, my};
  points[2] = {r.left, r.bottom};
  points[3] = {mx, r.bottom};
  points[4] = {r.right, r.bottom};
  points[5] = {r.right, my};
  points[6] = {r.right, r.top};
  points[7] = {mx, r.top};
}

FX_RECT GripSquare(const CFX_Point& p) { return FX_RECT(p.x - 3, p.y - 3, p.x + 4, p.y + 4); }

// Squares overlap on a small rectangle and the lowest index wins: on (0, 0, 4, 4) the point (2, 2)
// lies in several squares and gives grip 0.
int HitResizeGrip(const FX_RECT& rect, const CFX_Point& point) {
  CFX_Point points[8];
  ResizeGripPoints(rect, points);
  for (int i = 0; i < 8; ++i)
    if (GripSquare(points[i]).Contains(point.x, point.y)) return i;
  return -1;
}

// Each grip is tested completely, square and then zones, before the next one. On a low rectangle
// an earlier zone can thus win over a later square: for (0, 0, 20, 8) the point (-2, 5) gives zone
// 0 although it is on the square of grip 1. A caller that wants grips to come first asks
// HitResizeGrip beforehand.
int HitRotationZone(const FX_RECT& rect, const CFX_Point& point) {
  CFX_Point points[8];
  ResizeGripPoints(rect, points);
  for (int i = 0; i < 8; ++i) {
    const FX_RECT s = GripSquare(points[i]);
    if (s.Contains(point.x, point.y)) return -1;
    const int l = s.left, t = s.top, r = s.right, b = s.bottom;
    // The zones reach 3 pixels beyond the square. A grip at (100, 100) has the square (97, 97,
    // 104, 104), so leftHalf covers columns 94 to 99 and rightHalf 101 to 106; column 100 is in
    // neither.
    const FX_RECT leftHalf(l - 3, t - 3, Middle(l, r), b + 3);
    const FX_RECT rightHalf(r - (r - l) / 2, t - 3, r + 3, b + 3);
    const FX_RECT topHalf(l - 3, t - 3, r + 3, t + (b - t) / 2);
    const FX_RECT bottomHalf(l - 3, b - (b - t) / 2, r + 3, b + 3);
    // A corner takes the two halves facing away from the rectangle, an edge middle just one; an
    // unused entry stays null and is skipped below.
    const FX_RECT* zones[2] = {nullptr, nullptr};
    switch (i) {
      case 0: zones[0] = &leftHalf; zones[1] = &topHalf; break;
      case 1: zones[0] = &leftHalf; break;
      case 2: zones[0] = &leftHalf; zones[1] = &bottomHalf; break;
      case 3: zones[0] = &bottomHalf; break;
      case 4: zones[0] = &rightHalf; zones[1] = &bottomHalf; break;
      case 5: zones[0] = &rightHalf; break;
      case 6: zones[0] = &topHalf; zones[1] = &rightHalf; break;
      default: zones[0] = &topHalf; break;
    }
    for (const FX_RECT* z : zones)
      if (z && z->Contains(point.x, point.y)) return i;
  }
  return -1;
}

// Runs from the top-left down the left side, along the bottom, up the right side and back along
// the top. Each corner has two bars: 0 and 11, 2 and 3, 5 and 6, 8 and 9. CropGripCursor and
// CropGripType depend on this order.
void CropGripRects(const FX_RECT& r, FX_RECT bars[12]) {
  const int L = r.left, T = r.top, R = r.right, B = r.bottom;
  const int m = Middle(T, B);
  const int c = Middle(L, R);
  bars[0] = FX_RECT(L - 5, T, L - 1, T + 8);
  bars[1] = FX_RECT(L - 5, m - 4, L - 1, m + 4);
  bars[2] = FX_RECT(L - 5, B - 8, L - 1, B);
  bars[3] = FX_RECT(L, B - 1, L + 8, B + 5);
  bars[4] = FX_RECT(c - 4, B - 1, c + 4, B + 5);
  bars[5] = FX_RECT(R - 8, B - 1, R, B + 5);
  bars[6] = FX_RECT(R + 1, B - 8, R + 5, B);
  bars[7] = FX_RECT(R + 1, m - 4, R + 5, m + 4);
  bars[8] = FX_RECT(R + 1, T, R + 5, T + 8);
  bars[9] = FX_RECT(R - 8, T - 5, R, T - 1);
  bars[10] = FX_RECT(c - 4, T - 5, c + 4, T - 1);
  bars[11] = FX_RECT(L, T - 5, L + 8, T - 1);
}

int HitCropGrip(const FX_RECT& rect, const CFX_Point& point) {
  FX_RECT bars[12];
  CropGripRects(rect, bars);
  for (int i = 0; i < 12; ++i)
    if (bars[i].Contains(point.x, point.y)) return i;
  return -1;
}

int ResizeGripCursor(int nGrip) {
  switch (nGrip) {
    case 0:
    case 4: return kCursorSizeNWSE;
    case 1:
    case 5: return kCursorSizeWE;
    case 2:
    case 6: return kCursorSizeNESW;
    // Grips 3 and 7, but also -1, so a miss has to be sorted out before asking for the cursor.
    default: return kCursorSizeNS;
  }
}

int CropGripCursor(int nBar) {
  switch (nBar) {
    case 1:
    case 7: return kCursorSizeWE;
    case 2:
    case 3:
    case 8:
    case 9: return kCursorSizeNESW;
    case 4:
    case 10: return kCursorSizeNS;
    // The bars of the top-left and bottom-right corners, 0, 5, 6 and 11, as well as any index out
    // of range.
    default: return kCursorSizeNWSE;
  }
}

int CropGripType(int nBar) {
  // Both bars of a corner map to one type, for example 8 and 9 to type 6, the top-right corner.
  static const int kTypes[12] = {0, 1, 2, 2, 3, 4, 4, 5, 6, 6, 7, 0};
  return nBar >= 0 && nBar < 12 ? kTypes[nBar] : -1;
}

void DragPoints(const FX_RECT& s, int nType, CFX_Point& dragged, CFX_Point& fixed) {
  const int mx = Middle(s.left, s.right);
  const int my = Middle(s.top, s.bottom);
  switch (nType) {
    case 0: dragged = {s.left, s.top}; fixed = {s.right, s.bottom}; break;
    case 1: dragged = {s.left, my}; fixed = {s.right, my}; break;
    case 2: dragged = {s.left, s.bottom}; fixed = {s.right, s.top}; break;
    case 3: dragged = {mx, s.bottom}; fixed = {mx, s.top}; break;
    case 4: dragged = {s.right, s.bottom}; fixed = {s.left, s.top}; break;
    case 5: dragged = {s.right, my}; fixed = {s.left, my}; break;
    case 6: dragged = {s.right, s.top}; fixed = {s.left, s.bottom}; break;
    case 7: dragged = {mx, s.top}; fixed = {mx, s.bottom}; break;
    // An unknown type, such as the -1 of CropGripType, gives (-1, -1) for both points.
    default: dragged = fixed = {-1, -1}; break;
  }
}

// The sign of the cross product of C to S and C to P. With C at the origin, S (1, 0) and P (0, 1)
// give 1. The meaning relies on y pointing up; device points would reverse it.
int RotationSense(const CFX_PointF& S, const CFX_PointF& C, const CFX_PointF& P) {
  const double cross = (static_cast<double>(S.x) - C.x) * (static_cast<double>(P.y) - C.y) -
                       (static_cast<double>(S.y) - C.y) * (static_cast<double>(P.x) - C.x);
  return cross > 0 ? 1 : (cross < 0 ? -1 : 0);
}

// Carries no direction: a quarter turn either way gives about 90.
float DeviceAngle(const CFX_Point& start, const CFX_Point& centre, const CFX_Point& pointer) {
  const double ax = start.x - centre.x, ay = start.y - centre.y;
  const double bx = pointer.x - centre.x, by = pointer.y - centre.y;
  const double la = std::sqrt(ax * ax + ay * ay), lb = std::sqrt(bx * bx + by * by);
  if (la == 0 || lb == 0) return 0;
  // Rounding can push the quotient just past 1 for parallel vectors, where acos would return NaN.
  const double cosine = std::clamp((ax * bx + ay * by) / (la * lb), -1.0, 1.0);
  const double degrees = std::acos(cosine) * 180.0 / kPi;
  return std::isfinite(degrees) ? static_cast<float>(degrees) : 0.0f;
}

CFX_Matrix RotationAbout(float cx, float cy, float degrees) {
  const float t = degrees * kPi / 180.0f;
  // Concat appends, so the order is centre to origin, turn, and back. About (10, 10) by 90
  // degrees, (20, 10) goes to (10, 0), then (0, 10), then (10, 20).
  CFX_Matrix m(1, 0, 0, 1, -cx, -cy);
  m.Concat(CFX_Matrix(std::cos(t), std::sin(t), -std::sin(t), std::cos(t), 0, 0));
  m.Concat(CFX_Matrix(1, 0, 0, 1, cx, cy));
  return m;
}

}  // namespace ce_image
