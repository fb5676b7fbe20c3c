#include "annot/drawing/drawing_geometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "api/IPDE_PageView.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Stream.h"
#include "platform/ui/DpiProvider.h"

namespace {

int ScreenDpi() {
  const int dpi = platform::GetDpiProvider()->GetLogicalDpi();
  return dpi > 0 ? dpi : 96;
}

void Widen(CFX_FloatRect& r, float x, float y) {
  r.left = std::min(r.left, x);
  r.right = std::max(r.right, x);
  r.bottom = std::min(r.bottom, y);
  r.top = std::max(r.top, y);
}

}  // namespace

bool DrawingTool_IsFinite(float v) {
  return std::isfinite(v);
}

bool DrawingTool_IsFiniteRect(const CFX_FloatRect& rect) {
  return std::isfinite(rect.left) && std::isfinite(rect.right) && std::isfinite(rect.bottom) &&
         std::isfinite(rect.top);
}

float DrawingTool_CrossProduct(int x1, int y1, int x2, int y2, int x0, int y0) {
  // Wrapping 32-bit arithmetic, as the device values are window pixels.
  const auto a = static_cast<uint32_t>(x1 - x0) * static_cast<uint32_t>(y2 - y0);
  const auto b = static_cast<uint32_t>(y1 - y0) * static_cast<uint32_t>(x2 - x0);
  return static_cast<float>(static_cast<int32_t>(a - b));
}

int DrawingTool_SegmentsIntersect(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  if (!(std::max(x1, x2) >= std::min(x3, x4) && std::max(x3, x4) >= std::min(x1, x2) &&
        std::max(y1, y2) >= std::min(y3, y4) && std::max(y3, y4) >= std::min(y1, y2)))
    return 0;
  const float d1 = DrawingTool_CrossProduct(x3, y3, x2, y2, x1, y1) *
                   DrawingTool_CrossProduct(x2, y2, x4, y4, x1, y1);
  if (d1 < 0) return 0;
  const float d2 = DrawingTool_CrossProduct(x4, y4, x2, y2, x3, y3) *
                   DrawingTool_CrossProduct(x1, y1, x4, y4, x3, y3);
  return d2 < 0 ? 0 : 1;
}

CFX_PointF& DrawingTool_RotateVector(CFX_PointF& out, const CFX_PointF& v, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  const CFX_PointF in = v;
  out.x = static_cast<float>(in.x * c - in.y * s);
  out.y = static_cast<float>(in.x * s + in.y * c);
  return out;
}

void DrawingTool_Normalize(CFX_PointF& v) {
  const float len = std::sqrt(v.x * v.x + v.y * v.y);
  v.x /= len;
  v.y /= len;
}

float DrawingTool_CosAngle(const CFX_PointF& a, const CFX_PointF& b) {
  const float la = std::sqrt(a.x * a.x + a.y * a.y);
  const float lb = std::sqrt(b.x * b.x + b.y * b.y);
  return (a.x * b.x + a.y * b.y) / (la * lb);
}

float DrawingTool_DistanceToLine(float x, float y, const CFX_PointF& a, const CFX_PointF& b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  const float len = std::sqrt(dx * dx + dy * dy);
  if (len <= 0.0001) return std::sqrt((x - a.x) * (x - a.x) + (y - a.y) * (y - a.y));
  if (std::fabs(dx) <= 0.0001) return std::fabs(x - a.x);
  const float m = dy / dx;
  const float c = (b.y * a.x - a.y * b.x) / dx;
  return std::fabs(m * x - y + c) / std::sqrt(m * m + 1);
}

bool DrawingTool_PointInRect(float x, float y, float left, float right, float bottom, float top) {
  return left <= x && x <= right && bottom <= y && y <= top;
}

bool DrawingTool_PointInEllipse(float x, float y, float left, float right, float bottom,
                                float top) {
  if (x < left || x > right || y < bottom || y > top) return false;
  const float cx = (right + left) / 2;
  const float a = (right - left) / 2;
  const float h = std::sqrt(1 - (x - cx) * (x - cx) / (a * a)) * (top - bottom) / 2;
  const float cy = (top + bottom) / 2;
  return cy - h <= y && y <= cy + h;
}

bool DrawingTool_PointInPolygon(float x, float y, const DrawingTool_PointArray* pVertices) {
  if (!pVertices || pVertices->GetSize() < 3) return false;
  const int n = pVertices->GetSize();
  int count = 0;
  for (int i = 0; i < n; ++i) {
    const CFX_PointF& p = pVertices->GetAt(i);
    const CFX_PointF& q = pVertices->GetAt((i + 1) % n);
    const CFX_PointF upper = q.y > p.y ? q : p;
    const CFX_PointF lower = q.y > p.y ? p : q;
    float v = 0;
    if (std::fabs(lower.x - upper.x) < 0.0001) {
      if (std::fabs(lower.y - upper.y) < 0.0001) continue;
      v = FLT_MAX;
    } else {
      v = upper.y + (x - upper.x) * (lower.y - upper.y) / (lower.x - upper.x);
    }
    if (y > upper.y || y < lower.y) continue;
    if (x > upper.x && x > lower.x) continue;
    if (y > v && lower.x > upper.x) continue;
    if (y < v && lower.x < upper.x) continue;
    if (y != upper.y) ++count;
  }
  return count % 2 == 1;
}

CFX_FloatRect& DrawingTool_DeflateRect(CFX_FloatRect& out, float left, float right, float bottom,
                                       float top, float dx, float dy) {
  out = CFX_FloatRect(left + dx, bottom + dy, right - dx, top - dy);
  out.Normalize();
  return out;
}

CFX_FloatRect& DrawingTool_DeflateRectBy(CFX_FloatRect& out, float left, float right, float bottom,
                                         float top, float insetLeft, float insetBottom,
                                         float insetRight, float insetTop) {
  out = CFX_FloatRect(left + insetLeft, bottom + insetBottom, right - insetRight, top - insetTop);
  out.Normalize();
  return out;
}

CFX_FloatRect& DrawingTool_RotatedRectBounds(CFX_FloatRect& out, float left, float right,
                                             float bottom, float top, float angle) {
  const CFX_PointF c((left + right) / 2, (bottom + top) / 2);
  CFX_FloatRect r(c.x, c.y, c.x, c.y);
  const CFX_PointF corners[4] = {{left, top}, {left, bottom}, {right, bottom}, {right, top}};
  for (const CFX_PointF& corner : corners) {
    CFX_PointF v;
    DrawingTool_RotateVector(v, CFX_PointF(corner.x - c.x, corner.y - c.y), angle);
    Widen(r, v.x + c.x, v.y + c.y);
  }
  out = r;
  return out;
}

void DrawingTool_ClipPointToRect(const PDE_Point& a, const PDE_Point& b, const FX_RECT& rect,
                                 PDE_Point& p, float scale) {
  if (rect.IsEmpty()) return;
  const float m = scale * 5;
  const PDE_Point c[4] = {{rect.left, rect.top},
                          {rect.right, rect.top},
                          {rect.right, rect.bottom},
                          {rect.left, rect.bottom}};
  for (int k = 0; k < 4; ++k) {
    const PDE_Point& c0 = c[k];
    const PDE_Point& c1 = c[(k + 1) % 4];
    if (!DrawingTool_SegmentsIntersect(a.x, a.y, b.x, b.y, c0.x, c0.y, c1.x, c1.y)) continue;
    switch (k) {
      case 0:
        if (p.x <= rect.left) p.x = static_cast<int>(rect.left + m);
        if (p.y <= rect.top) p.y = static_cast<int>(rect.top + m + 0.5f);
        return;
      case 1:
        if (p.x >= rect.right) p.x = static_cast<int>(rect.right - m);
        if (p.y <= rect.top) p.y = static_cast<int>(rect.top + m);
        break;
      case 2:
        if (p.x >= rect.right) p.x = static_cast<int>(rect.right - m);
        if (p.y >= rect.bottom) p.y = static_cast<int>(rect.bottom - m);
        break;
      default:
        if (p.x <= rect.left) p.x = static_cast<int>(rect.left + m + 0.5f);
        if (p.y >= rect.bottom) p.y = static_cast<int>(rect.bottom - m);
        break;
    }
  }
}

void DrawingTool_PixelsToPoints(int x, int y, float& outX, float& outY, float unit) {
  const float dpi = static_cast<float>(ScreenDpi());
  outX = static_cast<float>(x) / dpi / unit;
  outY = static_cast<float>(y) / dpi / unit;
}

float DrawingTool_PixelsToHalfPoints(int n, float& out, float unit) {
  out = static_cast<float>(n) / static_cast<float>(ScreenDpi()) / unit * 0.5f;
  return out;
}

float DrawingTool_PageUnitsPerPixel(IPDE_PageView* pPageView) {
  if (!pPageView) return 1.0f;
  constexpr int kSpan = 100;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  pPageView->DevicePointToPage(0, 0, x0, y0);
  pPageView->DevicePointToPage(kSpan, 0, x1, y1);
  pPageView->DevicePointToPage(0, kSpan, x2, y2);
  const float units = std::max(std::hypot(x1 - x0, y1 - y0), std::hypot(x2 - x0, y2 - y0)) / kSpan;
  return units > 0 && std::isfinite(units) ? units : 1.0f;
}

void DrawingTool_DevicePointsToPage(IPDE_PageView* pPageView,
                                    const DrawingTool_DevicePointArray& points,
                                    DrawingTool_PointArray& out) {
  out.RemoveAll();
  if (!pPageView) return;
  for (int i = 0; i < points.GetSize(); ++i) {
    CFX_PointF p;
    pPageView->DevicePointToPage(points.GetAt(i).x, points.GetAt(i).y, p.x, p.y);
    out.Add(p);
  }
}

void DrawingTool_CopyFloatArray(const DrawingTool_FloatArray& source,
                                DrawingTool_FloatArray& dest) {
  if (&source == &dest) return;
  dest.RemoveAll();
  for (int i = 0; i < source.GetSize(); ++i) dest.Add(source.GetAt(i));
}

void DrawingTool_SetOpacityGState(float opacity, CPDF_Dictionary* pAnnotDict) {
  CPDF_Dictionary* pAP = pAnnotDict ? pAnnotDict->GetDict("AP") : nullptr;
  CPDF_Stream* pStream = pAP ? pAP->GetStream("N") : nullptr;
  CPDF_Dictionary* pStreamDict = pStream ? pStream->GetDict() : nullptr;
  if (!pStreamDict) return;
  CPDF_Dictionary* pResources = pStreamDict->GetDict("Resources");
  if (!pResources) {
    pResources = new CPDF_Dictionary;
    pStreamDict->SetAt("Resources", pResources);
  }
  auto* pState = new CPDF_Dictionary;
  pState->SetAtName("Type", "ExtGState");
  pState->SetAtNumber("CA", opacity);
  pState->SetAtNumber("ca", opacity);
  pState->SetAtBoolean("AIS", FALSE);
  auto* pStates = new CPDF_Dictionary;
  pStates->SetAt(kDrawingTool_GStateName, pState);
  pResources->SetAt("ExtGState", pStates);
}

CFX_WideString& DrawingTool_GetSubjectString(CFX_WideString& out) {
  out = u"DrawingTool_GetSubjectString";
  return out;
}
