/*
 * Stateless helpers that place free-text boxes and call-out lines in page space, where y grows
 * upward and top is the larger value. Clamping and joining are plain arithmetic, while line
 * endings and clouds get their size or arc count here and their path from the shared markup
 * builders. The finite readers turn NaN and infinity into 0 before such values reach the
 * arithmetic.
 */
#include "annot/freetext/freetext_geometry.h"

#include <algorithm>
#include <cmath>

#include "annot/markup/markup_paths.h"
#include "engine/pdf/CPDF_Array.h"

// Expects left <= right and bottom <= top; the rectangle is not normalised here.
CFX_PointF ClampPointToRect(const CFX_FloatRect& rect, const CFX_PointF& point) {
  CFX_PointF p = point;
  if (p.x < rect.left)
    p.x = rect.left;
  else if (p.x > rect.right)
    p.x = rect.right;
  if (p.y > rect.top)
    p.y = rect.top;
  else if (p.y < rect.bottom)
    p.y = rect.bottom;
  return p;
}

// An empty rectangle is not ignored: joining (0, 0, 0, 0) with a box from 100 to 200 stretches the
// result to the origin.
CFX_FloatRect UnionRect(const CFX_FloatRect& a, const CFX_FloatRect& b) {
  return CFX_FloatRect(std::min(a.left, b.left), std::min(a.bottom, b.bottom), std::max(a.right, b.right),
                       std::max(a.top, b.top));
}

CFX_FloatRect ClampRectToBox(const CFX_FloatRect& box, const CFX_FloatRect& rect, int bCut) {
  CFX_FloatRect r = rect;
  r.Normalize();
  // One side too long cuts both axes. In a box from 0 to 100, a rectangle with x -10 to 110 and y
  // 90 to 130 becomes x 0 to 100 and y 90 to 100, not moved down.
  if (bCut || r.Width() > box.Width() || r.Height() > box.Height()) {
    r.left = std::max(r.left, box.left);
    r.right = std::min(r.right, box.right);
    r.bottom = std::max(r.bottom, box.bottom);
    r.top = std::min(r.top, box.top);
    // A rectangle wholly outside keeps no negative size.
    if (r.right < r.left)
      r.right = r.left;
    if (r.top < r.bottom)
      r.top = r.bottom;
    return r;
  }
  // The rectangle fits here, so shifting it off one edge cannot push it past the opposite one: x
  // 80 to 120 in a box ending at 100 becomes 60 to 100.
  if (r.left < box.left) {
    r.right += box.left - r.left;
    r.left = box.left;
  } else if (r.right > box.right) {
    r.left -= r.right - box.right;
    r.right = box.right;
  }
  if (r.top > box.top) {
    r.bottom -= r.top - box.top;
    r.top = box.top;
  } else if (r.bottom < box.bottom) {
    r.top += box.bottom - r.bottom;
    r.bottom = box.bottom;
  }
  return r;
}

void ComputeCalloutJoin(const CFX_PointF& p, const CFX_FloatRect& r, CFX_PointF& knee, CFX_PointF& end, float m) {
  const float midX = (r.left + r.right) * 0.5f;
  const float midY = (r.bottom + r.top) * 0.5f;
  auto left = [&] {
    knee = CFX_PointF(r.left - m, midY);
    end = CFX_PointF(r.left, midY);
  };
  auto right = [&] {
    knee = CFX_PointF(r.right + m, midY);
    end = CFX_PointF(r.right, midY);
  };
  // Left and right win over below and above. For a box with x 100 to 200, y 100 to 150 and m = 10,
  // the point (50, 300) joins on the left, with knee (90, 125) and end (100, 125).
  if (p.x < r.left - m) {
    left();
  } else if (p.x > r.right + m) {
    right();
  } else if (p.y < r.bottom - m) {
    knee = CFX_PointF(midX, r.bottom - m);
    end = CFX_PointF(midX, r.bottom);
  } else if (p.y > r.top + m) {
    knee = CFX_PointF(midX, r.top + m);
    end = CFX_PointF(midX, r.top);
  } else if (p.x < midX) {
    // The point is inside the box or within the margin around it, so the nearer half decides; the
    // exact middle goes right.
    left();
  } else {
    right();
  }
}

CFX_FloatRect BuildLineEnding(CFX_ByteString& path, const CFX_PointF& point, const CFX_PointF& direction,
                              int nCode, float w) {
  path = CFX_ByteString();
  CFX_FloatRect bounds;
  if (nCode >= 1 && nCode <= 9) {
    const float size = nCode == 2 ? 3 * w : 6 * w;
    bounds = MKA_BuildLineEnding(nCode, path, point.x, point.y, MKA_Vector{direction.x, direction.y}, size);
  }
  // All-zero bounds count as no ending; kept, they would pull a later union to the page origin.
  if (path.IsEmpty() || (bounds.left == bounds.right && bounds.bottom == bounds.top && bounds.left == 0 &&
                         bounds.bottom == 0))
    bounds = CFX_FloatRect(point.x, point.y, point.x, point.y);
  return bounds;
}

int GetCloudCount(const CFX_FloatRect& rect, int nIntensity) {
  const double sum = static_cast<double>(rect.Width()) + rect.Height();
  double value = nIntensity == 1 ? sum * 0.25 : sum / 6;
  if (!std::isfinite(value) || value < 2)
    value = 2;
  // More arcs than a float step can tell apart are not drawn anyway.
  value = std::min(value, static_cast<double>(1 << 20));
  // The value now lies between 2 and 2^20, so the cast cannot overflow. A 200 by 100 rectangle
  // gives 75 at intensity 1, made even as 76, and 50 at other intensities.
  int n = static_cast<int>(value);
  if (n < 2)
    n = 2;
  if (n % 2)
    ++n;
  return n;
}

CFX_FloatRect BuildCloudPath(CFX_ByteString& path, const CFX_FloatRect& rect, int nIntensity) {
  int n = GetCloudCount(rect, nIntensity);
  return MKA_BuildCloudyPath(path, rect, n, 0);
}

float FT_Finite(float value) { return std::isfinite(value) ? value : 0.0f; }

float FT_FiniteNumber(const CPDF_Array* pArray, unsigned index) {
  if (!pArray || index >= pArray->GetCount())
    return 0;
  return FT_Finite(pArray->GetNumber(index));
}

// Sides are replaced one by one, so the result can be out of order: left 50 with an infinite right
// gives right 0.
CFX_FloatRect FT_FiniteRect(const CFX_FloatRect& rect) {
  return CFX_FloatRect(FT_Finite(rect.left), FT_Finite(rect.bottom), FT_Finite(rect.right), FT_Finite(rect.top));
}
