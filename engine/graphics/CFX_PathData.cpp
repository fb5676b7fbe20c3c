/*
 * Stores a path as a flat list of flagged points, and edits, transforms and measures it. A move-to
 * starts each subpath, a curve takes three consecutive bezier points, and closing is a flag on the
 * last point rather than an extra entry. Growth is capped at kMaxPoints. The stroke bounding box
 * and the rectangle test both read this layout back from the flags.
 */
#include "engine/graphics/CFX_PathData.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// Paths come from documents: refuse sizes that cannot be meant.
constexpr size_t kMaxPoints = 64u * 1024u * 1024u;

}  // namespace

int CFX_PathData::GetFlag(int index) const {
  // An index out of range reads as 0, which a caller cannot tell from a stored 0.
  if (index < 0 || index >= GetPointCount()) return 0;
  return m_Points[index].m_Flag;
}

float CFX_PathData::GetPointX(int index) const {
  if (index < 0 || index >= GetPointCount()) return 0;
  return m_Points[index].m_PointX;
}

float CFX_PathData::GetPointY(int index) const {
  if (index < 0 || index >= GetPointCount()) return 0;
  return m_Points[index].m_PointY;
}

// Growing adds move-to points at the origin for SetPoint to fill in; shrinking drops the tail. On
// FALSE the existing points stay as they were.
BOOL CFX_PathData::SetPointCount(int nPoints) {
  if (nPoints < 0 || static_cast<size_t>(nPoints) > kMaxPoints) return FALSE;
  try {
    m_Points.resize(static_cast<size_t>(nPoints), FX_PATHPOINT{0, 0, FXPT_MOVETO});
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  return TRUE;
}

BOOL CFX_PathData::AddPointCount(int addPoints) {
  if (addPoints < 0) return FALSE;
  // Added up as size_t and checked against the cap first, so the cast to int below cannot
  // overflow.
  size_t total = m_Points.size() + static_cast<size_t>(addPoints);
  if (total > kMaxPoints) return FALSE;
  return SetPointCount(static_cast<int>(total));
}

void CFX_PathData::SetPoint(int index, float x, float y, int flag) {
  if (index < 0 || index >= GetPointCount()) return;
  m_Points[index] = FX_PATHPOINT{x, y, flag};
}

// At the cap the point is dropped without any report to the caller.
void CFX_PathData::AppendPoint(float x, float y, int flag) {
  if (m_Points.size() >= kMaxPoints) return;
  m_Points.push_back(FX_PATHPOINT{x, y, flag});
}

// Adds two control points and the end point; the curve starts at the point before them, so the
// path must already have one.
void CFX_PathData::BezierTo(float x1, float y1, float x2, float y2, float x3, float y3) {
  AppendPoint(x1, y1, FXPT_BEZIERTO);
  AppendPoint(x2, y2, FXPT_BEZIERTO);
  AppendPoint(x3, y3, FXPT_BEZIERTO);
}

void CFX_PathData::ClosePath() {
  if (!m_Points.empty()) m_Points.back().m_Flag |= FXPT_CLOSEFIGURE;
}

void CFX_PathData::AppendRect(float left, float bottom, float right, float top) {
  AppendPoint(left, bottom, FXPT_MOVETO);
  AppendPoint(left, top, FXPT_LINETO);
  AppendPoint(right, top, FXPT_LINETO);
  AppendPoint(right, bottom, FXPT_LINETO);
  // Returns to the start and closes as well, giving the five-point form that IsRect accepts.
  AppendPoint(left, bottom, FXPT_LINETO | FXPT_CLOSEFIGURE);
}

BOOL CFX_PathData::Append(const CFX_PathData* pSrc, const CFX_Matrix* pMatrix) {
  if (!pSrc) return FALSE;
  if (m_Points.size() + pSrc->m_Points.size() > kMaxPoints) return FALSE;
  // Remembers where the new points begin, so that the matrix leaves the earlier ones untouched.
  size_t start = m_Points.size();
  try {
    m_Points.insert(m_Points.end(), pSrc->m_Points.begin(), pSrc->m_Points.end());
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  if (pMatrix) {
    for (size_t i = start; i < m_Points.size(); ++i)
      pMatrix->TransformPoint(m_Points[i].m_PointX, m_Points[i].m_PointY);
  }
  return TRUE;
}

BOOL CFX_PathData::Copy(const CFX_PathData& src) {
  if (&src == this) return TRUE;
  try {
    m_Points = src.m_Points;
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  return TRUE;
}

// Can only shorten the path; a negative or larger count is ignored.
void CFX_PathData::TrimPoints(int nPoints) {
  if (nPoints >= 0 && static_cast<size_t>(nPoints) < m_Points.size())
    m_Points.resize(static_cast<size_t>(nPoints));
}

CFX_FloatRect CFX_PathData::GetBoundingBox() const {
  if (m_Points.empty()) return CFX_FloatRect();
  CFX_FloatRect rect;
  rect.InitRect(m_Points[0].m_PointX, m_Points[0].m_PointY);
  // Bezier control points are included, so the box can be larger than the curve but still contains
  // it.
  for (const FX_PATHPOINT& pt : m_Points) rect.UpdateRect(pt.m_PointX, pt.m_PointY);
  return rect;
}

// Widens the plain box by half the line width, then extends it to the miter tips of the corners.
// The sign of the width is ignored, and a zero width returns the plain box.
CFX_FloatRect CFX_PathData::GetBoundingBox(float line_width, float miter_limit) const {
  CFX_FloatRect rect = GetBoundingBox();
  if (m_Points.empty()) return rect;
  float half = std::fabs(line_width) / 2;
  rect.Inflate(half, half);
  if (half == 0) return rect;
  // Miter joins reach past half the width: take the tip of every join whose
  // miter stays within the limit.
  int count = GetPointCount();
  int start = 0;
  while (start < count) {
    // The subpath covers start up to, but not including, end, which is the next move-to or the end
    // of the list.
    int end = start + 1;
    while (end < count && (m_Points[end].m_Flag & FXPT_TYPE) != FXPT_MOVETO) ++end;
    bool closed = (m_Points[end - 1].m_Flag & FXPT_CLOSEFIGURE) != 0;
    int n = end - start;
    for (int i = start; i < end; ++i) {
      int prev = i - 1;
      int next = i + 1;
      if (prev < start) {
        // The ends of an open subpath have no join, so only a closed one wraps round to find the
        // missing neighbour.
        if (!closed) continue;
        prev = end - 1;
        // A closing point that repeats the start point is not a corner.
        if (n > 1 && m_Points[prev].m_PointX == m_Points[i].m_PointX &&
            m_Points[prev].m_PointY == m_Points[i].m_PointY)
          prev = end - 2;
      }
      if (next >= end) {
        if (!closed) continue;
        next = start;
        if (m_Points[next].m_PointX == m_Points[i].m_PointX &&
            m_Points[next].m_PointY == m_Points[i].m_PointY)
          next = start + 1;
      }
      if (prev < start || next >= end || prev == i || next == i) continue;
      double px = m_Points[i].m_PointX;
      double py = m_Points[i].m_PointY;
      double v1x = m_Points[prev].m_PointX - px;
      double v1y = m_Points[prev].m_PointY - py;
      double v2x = m_Points[next].m_PointX - px;
      double v2y = m_Points[next].m_PointY - py;
      double l1 = std::hypot(v1x, v1y);
      double l2 = std::hypot(v2x, v2y);
      // A neighbour at the same position gives no direction, and normalizing would divide by zero.
      if (l1 == 0 || l2 == 0) continue;
      v1x /= l1;
      v1y /= l1;
      v2x /= l2;
      v2y /= l2;
      // Rounding can push the dot product slightly past 1, which would put a negative number under
      // the square root.
      double cosv = std::clamp(v1x * v2x + v1y * v2y, -1.0, 1.0);
      double sin_half = std::sqrt((1 - cosv) / 2);
      if (sin_half <= 0) continue;
      // Ratio of miter length to line width: a right angle has cosv = 0 and sin_half = 0.707, so
      // it gives 1.414. Sharper corners give more and are skipped once past the limit.
      double ratio = 1 / sin_half;
      if (ratio > miter_limit) continue;
      double bx = v1x + v2x;
      double by = v1y + v2y;
      double bl = std::hypot(bx, by);
      // On a straight run the two unit vectors cancel, leaving no bisector and no tip.
      if (bl == 0) continue;
      double len = half * ratio;
      // The bisector points into the corner, so the tip lies the opposite way. For a corner at (0,
      // 0) with neighbours (10, 0) and (0, 10) and width 10, len is 7.07 and the tip is (-5, -5).
      rect.UpdateRect(static_cast<float>(px - bx / bl * len), static_cast<float>(py - by / bl * len));
    }
    start = end;
  }
  return rect;
}

void CFX_PathData::Transform(const CFX_Matrix* pMatrix) {
  if (!pMatrix) return;
  for (FX_PATHPOINT& pt : m_Points) pMatrix->TransformPoint(pt.m_PointX, pt.m_PointY);
}

BOOL CFX_PathData::IsRect() const {
  return IsRect(nullptr, nullptr);
}

// The test applies to the points after pMatrix, with exact float comparison, so a slight tilt
// fails. pRect is written only on TRUE.
BOOL CFX_PathData::IsRect(const CFX_Matrix* pMatrix, CFX_FloatRect* pRect) const {
  int n = GetPointCount();
  if (n != 4 && n != 5) return FALSE;
  if ((m_Points[0].m_Flag & FXPT_TYPE) != FXPT_MOVETO) return FALSE;
  for (int i = 1; i < n; ++i) {
    if ((m_Points[i].m_Flag & FXPT_TYPE) != FXPT_LINETO) return FALSE;
  }
  float xs[5];
  float ys[5];
  for (int i = 0; i < n; ++i) {
    xs[i] = m_Points[i].m_PointX;
    ys[i] = m_Points[i].m_PointY;
    if (pMatrix) pMatrix->TransformPoint(xs[i], ys[i]);
  }
  // Five points must end exactly where they began; four need the close flag to supply the last
  // side.
  if (n == 5) {
    if (xs[4] != xs[0] || ys[4] != ys[0]) return FALSE;
  } else if (!(m_Points[3].m_Flag & FXPT_CLOSEFIGURE)) {
    return FALSE;
  }
  // The first side may run along either axis, so both orders of sides are tried.
  bool vertical_first =
      xs[0] == xs[1] && ys[1] == ys[2] && xs[2] == xs[3] && ys[3] == ys[0];
  bool horizontal_first =
      ys[0] == ys[1] && xs[1] == xs[2] && ys[2] == ys[3] && xs[3] == xs[0];
  if (!vertical_first && !horizontal_first) return FALSE;
  // Opposite corners sharing an x or y mean zero width or height, which does not count as a
  // rectangle.
  if (xs[0] == xs[2] || ys[0] == ys[2]) return FALSE;
  if (pRect) {
    *pRect = CFX_FloatRect(std::min(xs[0], xs[2]), std::min(ys[0], ys[2]),
                           std::max(xs[0], xs[2]), std::max(ys[0], ys[2]));
  }
  return TRUE;
}
