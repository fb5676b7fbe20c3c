/*
 * Converts screen pixels to points, keeps device rectangles and points within a page view's page
 * area, and answers the plane questions of hit testing. The two pixel conversions share one screen
 * resolution; the other functions work from their arguments, with the page rectangle fetched
 * afresh on each clamp.
 */
#include "annot/links/link_geometry.h"

#include <algorithm>
#include <cmath>

#include "api/IPDE_PageView.h"
#include "platform/ui/DpiProvider.h"

namespace {

constexpr float kEpsilon = 0.0001f;

// Falls back to 96 without a provider or when it reports zero or less, since both conversions
// divide by the result.
float ScreenDpi() {
  const platform::DpiProvider* pDpi = platform::GetDpiProvider();
  const int dpi = pDpi ? pDpi->GetLogicalDpi() : 96;
  return dpi > 0 ? static_cast<float>(dpi) : 96.0f;
}

}  // namespace

// A rectangle wholly beside the page comes back with crossed sides: 0 to 50 against a page
// starting at 100 gives left 100, right 50.
FX_RECT ClampRectToPageView(IPDE_PageView* pPageView, int left, int top, int right, int bottom) {
  FX_RECT r(left, top, right, bottom);
  if (!pPageView)
    return r;
  FX_RECT page;
  pPageView->GetPageRect(page);
  r.left = std::max(r.left, page.left);
  r.top = std::max(r.top, page.top);
  r.right = std::min(r.right, page.right);
  r.bottom = std::min(r.bottom, page.bottom);
  return r;
}

PDE_Point ClampPointToPageView(IPDE_PageView* pPageView, const PDE_Point& point) {
  PDE_Point p = point;
  if (!pPageView)
    return p;
  FX_RECT page;
  pPageView->GetPageRect(page);
  // std::clamp needs an upper bound not below the lower one, hence the max for a page rectangle
  // with crossed sides.
  p.x = std::clamp(p.x, page.left, std::max(page.left, page.right));
  p.y = std::clamp(p.y, page.top, std::max(page.top, page.bottom));
  return p;
}

int PointInFloatRect(float x, float y, float left, float right, float bottom, float top) {
  return left <= x && x <= right && bottom <= y && y <= top ? 1 : 0;
}

void PixelsToPoints(float px, float py, float& outX, float& outY, float scale) {
  // One logical resolution serves both directions on Linux screens.
  const float dpi = ScreenDpi();
  // At 96 dots per inch and scale 1/72, 96 pixels become 96 / 96 / (1/72) = 72 points.
  outX = px / dpi / scale;
  outY = py / dpi / scale;
}

float PixelsToPointsMaxDpi(float pixels, float scale) { return pixels / ScreenDpi() / scale; }

double VectorCosine(const CFX_PointF& a, const CFX_PointF& b) {
  const double la = std::sqrt(static_cast<double>(a.x) * a.x + static_cast<double>(a.y) * a.y);
  const double lb = std::sqrt(static_cast<double>(b.x) * b.x + static_cast<double>(b.y) * b.y);
  // A zero vector has no direction; 0 avoids the division by zero.
  if (la == 0 || lb == 0)
    return 0;
  return (static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y) / (la * lb);
}

int PointInPolygon(const std::vector<CFX_PointF>& points, float x, float y) {
  const size_t n = points.size();
  if (n < 3)
    return 0;
  int crossings = 0;
  for (size_t i = 0; i < n; ++i) {
    CFX_PointF a = points[i];
    CFX_PointF b = points[(i + 1) % n];
    if (b.y > a.y)
      std::swap(a, b);
    const float w = std::fabs(b.x - a.x);
    const float h = std::fabs(b.y - a.y);
    if (w < kEpsilon && h < kEpsilon)
      continue;
    const bool vertical = w < kEpsilon;
    const float v = vertical ? 0 : a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
    // An edge's upper end is left out, so horizontal edges do not count and a vertex between a
    // lower and a higher edge counts once. In the square 0 to 10, the point (5, 5) meets just the
    // edge at x = 10: one crossing, inside.
    if (!(b.y <= y && y <= a.y) || x > std::max(a.x, b.x) || y == a.y)
      continue;
    if (b.x > a.x && !vertical && !(y <= v))
      continue;
    if (b.x < a.x && (vertical || !(y >= v)))
      continue;
    ++crossings;
  }
  return crossings % 2;
}

CFX_FloatRect DeflateFloatRect(float left, float right, float bottom, float top, float dx, float dy) {
  // Amounts beyond half the size cross the sides and Normalize swaps them: width 10 with dx 6 ends
  // 2 wide, not empty.
  CFX_FloatRect r(left + dx, bottom + dy, right - dx, top - dy);
  r.Normalize();
  return r;
}

float DistancePointToLine(float x, float y, float x0, float y0, float x1, float y1) {
  const float dx = x0 - x1;
  const float dy = y0 - y1;
  if (std::sqrt(dx * dx + dy * dy) <= kEpsilon)
    return std::sqrt((x - x0) * (x - x0) + (y - y0) * (y - y0));
  // The slope form below divides by dx, so a near-vertical line is measured by its x offset.
  if (std::fabs(dx) <= kEpsilon)
    return std::fabs(x - x0);
  const float k = dy / dx;
  const float q = (x0 * y1 - x1 * y0) / dx;
  return std::fabs(k * x - y + q) / std::sqrt(k * k + 1);
}
