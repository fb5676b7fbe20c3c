/*
 * Draws the feedback shown while comments are drawn, moved or selected: grips, outlines, previews
 * of lines with their endings, and cloudy borders. Drawing functions build a path in device pixels
 * and pass it to Stroke; where input is in page points, ToDevice converts it first. The line,
 * polygon and polyline functions with "Xor" in their names paint nothing: they only invalidate the
 * area, with a margin, so that the view repaints it. Line endings share one geometry record, and
 * cloud previews take their centres from the same functions as the final appearance. The last
 * function selects annotations by type and rectangle.
 */
#include "annot/drawing/drawing_feedback.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "annot/drawing/CPDE_DrawingAnnotPolyLine.h"
#include "annot/drawing/CPDE_DrawingAnnotPolygon.h"
#include "annot/drawing/drawing_endings.h"
#include "annot/framework/annot_utilities.h"
#include "annot/markup/CPDE_MarkupAnnot.h"
#include "annot/markup/CPDE_MarkupAnnotDashPattern.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/graphics/CFX_GraphStateData.h"
#include "engine/graphics/CFX_PathData.h"
#include "engine/graphics/CFX_RenderDevice.h"

namespace {

constexpr float kPi = 3.1415927f;
// The usual control-point distance for drawing a quarter circle of radius 1 as one cubic Bézier
// curve.
constexpr float kBezier = 0.5522848f;

void Stroke(CFX_RenderDevice* pDevice, const CFX_PathData& path, COLORREF color, float width) {
  CFX_GraphStateData state;
  state.m_LineWidth = width;
  // No matrix is passed because the path is already in device pixels, and a fill colour of 0
  // leaves the inside untouched.
  pDevice->DrawPath(&path, nullptr, &state, 0, DrawingTool_ArgbOf(color), 0);
}

void Stroke(CFX_RenderDevice* pDevice, const CFX_PathData& path, COLORREF color,
            const CFX_GraphStateData& state) {
  pDevice->DrawPath(&path, nullptr, &state, 0, DrawingTool_ArgbOf(color), 0);
}

PDE_Point ToDevice(IPDE_PageView* pPageView, const CFX_PointF& p) {
  PDE_Point d{0, 0};
  pPageView->PagePointToDevice(p.x, p.y, d.x, d.y);
  return d;
}

}  // namespace

// Changes its argument as well as returning it, so callers that still need the plain colour work
// on a copy. Black becomes 0xAAAAAA and white 0x555555; a second call restores the first value.
COLORREF DrawingTool_XorColor(COLORREF& color) {
  color ^= 0xAAAAAA;
  return color;
}

// A COLORREF keeps red in the lowest byte while the device colour has it above green and blue:
// 0x0000FF becomes 0xFFFF0000, with full alpha.
FX_ARGB DrawingTool_ArgbOf(COLORREF color) {
  const unsigned r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

void DrawingTool_DrawGrip(CFX_RenderDevice* pDevice, int x, int y, COLORREF color, int bFilled) {
  if (!pDevice) return;
  // Seven pixels square with the point in the middle: the right and bottom edges are exclusive, so
  // x 10 covers pixels 7 to 13.
  const FX_RECT box(x - 3, y - 3, x + 4, y + 4);
  pDevice->FillRect(box, DrawingTool_ArgbOf(color));
  // A hollow grip is the full square with a white one of five pixels laid over it, which leaves a
  // frame one pixel wide.
  if (!bFilled)
    pDevice->FillRect(FX_RECT(box.left + 1, box.top + 1, box.right - 1, box.bottom - 1),
                      0xFFFFFFFFu);
}

void DrawingTool_DrawDeviceLine(CFX_RenderDevice* pDevice, int x1, int y1, int x2, int y2,
                                COLORREF color) {
  if (!pDevice) return;
  CFX_PathData path;
  path.MoveTo(static_cast<float>(x1), static_cast<float>(y1));
  path.LineTo(static_cast<float>(x2), static_cast<float>(y2));
  Stroke(pDevice, path, color, 1);
}

// Outline and grips use the changed colour, but the colour given is returned as it came in.
COLORREF DrawingTool_DrawRectWithHandles(CFX_RenderDevice* pDevice, COLORREF color, int x1, int y1,
                                         int x2, int y2, int bFilled) {
  if (!pDevice) return color;
  COLORREF c = color;
  DrawingTool_XorColor(c);
  CFX_PathData path;
  path.MoveTo(static_cast<float>(x1), static_cast<float>(y1));
  path.LineTo(static_cast<float>(x1), static_cast<float>(y2));
  path.LineTo(static_cast<float>(x2), static_cast<float>(y2));
  path.LineTo(static_cast<float>(x2), static_cast<float>(y1));
  path.LineTo(static_cast<float>(x1), static_cast<float>(y1));
  Stroke(pDevice, path, c, 1);
  const int mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
  // Corners and side middles in the order of the outline, starting at the first point. With
  // exchanged corners the same eight places are reached in another order.
  const int grips[8][2] = {{x1, y1}, {x1, my}, {x1, y2}, {mx, y2},
                           {x2, y2}, {x2, my}, {x2, y1}, {mx, y1}};
  for (const auto& g : grips) DrawingTool_DrawGrip(pDevice, g[0], g[1], c, bFilled);
  return color;
}

void DrawingTool_DrawEllipseWithHandles(CFX_RenderDevice* pDevice, COLORREF color, int x1, int y1,
                                        int x2, int y2, int bFilled) {
  if (!pDevice) return;
  COLORREF c = color;
  DrawingTool_XorColor(c);
  // Sorted, because a drag may run up or to the left; the radii below must not be negative.
  const float l = static_cast<float>(std::min(x1, x2)), r = static_cast<float>(std::max(x1, x2));
  const float t = static_cast<float>(std::min(y1, y2)), b = static_cast<float>(std::max(y1, y2));
  const float cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
  CFX_PathData path;
  // Four quarter arcs starting from the left side. For a box 0 to 100 wide the radius is 50, so
  // the control points on the top edge lie 27.6 either side of the middle.
  path.MoveTo(l, cy);
  path.BezierTo(l, cy - ry * kBezier, cx - rx * kBezier, t, cx, t);
  path.BezierTo(cx + rx * kBezier, t, r, cy - ry * kBezier, r, cy);
  path.BezierTo(r, cy + ry * kBezier, cx + rx * kBezier, b, cx, b);
  path.BezierTo(cx - rx * kBezier, b, l, cy + ry * kBezier, l, cy);
  Stroke(pDevice, path, c, 1);
  const int mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
  // Grips only at the four side middles, since the corners of the box do not lie on the ellipse.
  const int grips[4][2] = {{x1, my}, {mx, y2}, {x2, my}, {mx, y1}};
  for (const auto& g : grips) DrawingTool_DrawGrip(pDevice, g[0], g[1], c, bFilled);
}

void DrawingTool_DrawSegmentWithHandles(CFX_RenderDevice* pDevice, IPDE_PageView* pPageView,
                                        COLORREF color, const CFX_PointF& a, const CFX_PointF& b,
                                        int bFilled) {
  if (!pDevice || !pPageView) return;
  COLORREF c = color;
  DrawingTool_XorColor(c);
  const PDE_Point da = ToDevice(pPageView, a), db = ToDevice(pPageView, b);
  // Gets the colour already changed; DrawingTool_DrawDeviceLine does not change it again.
  DrawingTool_DrawDeviceLine(pDevice, da.x, da.y, db.x, db.y, c);
  DrawingTool_DrawGrip(pDevice, da.x, da.y, c, bFilled);
  DrawingTool_DrawGrip(pDevice, db.x, db.y, c, bFilled);
}

void DrawingTool_InvalidateDeviceRect(IPDE_PageView* pPageView, const FX_RECT& rect) {
  if (!pPageView) return;
  // The margin of 5 covers the grips, which reach 3 pixels from their point, and keeps a level or
  // upright line from giving an empty area.
  annot::InvalidateDeviceRect(pPageView, annot::Inflated(rect, 5));
}

void DrawingTool_InvalidatePoints(IPDE_PageView* pPageView, const DrawingTool_PointArray& points) {
  if (!pPageView || points.GetSize() == 0) return;
  const PDE_Point first = ToDevice(pPageView, points.GetAt(0));
  // Device y grows downward, so top takes the smallest y and bottom the largest.
  FX_RECT box(first.x, first.y, first.x, first.y);
  for (int i = 1; i < points.GetSize(); ++i) {
    const PDE_Point p = ToDevice(pPageView, points.GetAt(i));
    box.left = std::min(box.left, p.x);
    box.right = std::max(box.right, p.x);
    box.top = std::min(box.top, p.y);
    box.bottom = std::max(box.bottom, p.y);
  }
  DrawingTool_InvalidateDeviceRect(pPageView, box);
}

void DrawingTool_DrawXorLine(IPDE_PageView* pPageView, const CFX_PointF& a, const CFX_PointF& b,
                             COLORREF color) {
  (void)color;
  if (!pPageView) return;
  DrawingTool_PointArray points;
  points.Add(a);
  points.Add(b);
  // Asks for a repaint of the box around both ends; the colour has no effect.
  DrawingTool_InvalidatePoints(pPageView, points);
}

namespace {

// Like DrawingTool_InvalidatePoints, but for vertices being dragged: the offset is in device
// pixels, so it is applied after the conversion and before the margin is added.
void InvalidateShifted(IPDE_PageView* pPageView, const DrawingTool_PointArray& vertices, int dx,
                       int dy) {
  if (!pPageView || vertices.GetSize() == 0) return;
  const PDE_Point first = ToDevice(pPageView, vertices.GetAt(0));
  FX_RECT box(first.x, first.y, first.x, first.y);
  for (int i = 1; i < vertices.GetSize(); ++i) {
    const PDE_Point p = ToDevice(pPageView, vertices.GetAt(i));
    box.left = std::min(box.left, p.x);
    box.right = std::max(box.right, p.x);
    box.top = std::min(box.top, p.y);
    box.bottom = std::max(box.bottom, p.y);
  }
  DrawingTool_InvalidateDeviceRect(pPageView, annot::Offset(box, dx, dy));
}

}  // namespace

void DrawingTool_DrawXorPolygon(CPDE_MarkupAnnot* pAnnot, IPDE_PageView* pPageView, int dx, int dy) {
  // A null or an annotation of another type fails the cast, and nothing is invalidated.
  if (auto* pPolygon = dynamic_cast<CPDE_DrawingAnnotPolygon*>(pAnnot))
    InvalidateShifted(pPageView, pPolygon->GetVertices(), dx, dy);
}

void DrawingTool_DrawXorPolyline(CPDE_MarkupAnnot* pAnnot, IPDE_PageView* pPageView, int dx,
                                 int dy) {
  if (auto* pPolyLine = dynamic_cast<CPDE_DrawingAnnotPolyLine*>(pAnnot))
    InvalidateShifted(pPageView, pPolyLine->GetVertices(), dx, dy);
}

// ---------------------------------------------------------------------------

namespace {

CFX_PointF Dir(float a) { return CFX_PointF(std::cos(a), std::sin(a)); }
CFX_PointF Add(const CFX_PointF& p, const CFX_PointF& d, float s) {
  return CFX_PointF(p.x + d.x * s, p.y + d.y * s);
}

// One ending at E; bStart chooses the wing pair as the start ending does.
void BuildEnding(CFX_PathData& path, int nStyle, int nLineStyle, const CFX_PointF& e, float theta,
                 float beta, float size, float r, bool bStart, bool bStartFirst, float zoom,
                 int y1, int y2) {
  (void)zoom;
  // Wings lie 60 degrees from the line's normal, thus 30 from the line, and are twice the size
  // long. The plus pair lies toward larger y, the minus pair opposite it; on a level line the sign
  // of beta decides the side instead.
  const CFX_PointF wPlus1 = Add(e, Dir(beta + kPi / 3), 2 * size);
  const CFX_PointF wPlus2 = Add(e, Dir(beta - kPi / 3), -2 * size);
  const CFX_PointF wMinus1 = Add(e, Dir(beta + kPi / 3), -2 * size);
  const CFX_PointF wMinus2 = Add(e, Dir(beta - kPi / 3), 2 * size);
  // Picks the pair that points into the line. For a level line drawn left to right with size 12,
  // the start takes the minus pair, ending 20.8 pixels to the right and 12 above and below; the
  // end takes the plus pair, to its left.
  const bool plus = bStart ? y1 < y2 : y1 >= y2;
  switch (nStyle) {
    case kEndingSquare: {
      // Corners at 45 degrees from the normal, each r from the end point, so the sides run along
      // and across the line.
      const CFX_PointF c1 = Add(e, Dir(beta + kPi / 4), -r), c2 = Add(e, Dir(beta - kPi / 4), r);
      const CFX_PointF c3 = Add(e, Dir(beta + kPi / 4), r), c4 = Add(e, Dir(beta - kPi / 4), -r);
      path.MoveTo(c1.x, c1.y);
      path.LineTo(c2.x, c2.y);
      path.LineTo(c3.x, c3.y);
      path.LineTo(c4.x, c4.y);
      path.LineTo(c1.x, c1.y);
      // Going over the first side again gives the starting corner a join instead of two loose
      // caps. Only style 1 does so; on a dashed outline the second pass could fill the gaps of the
      // first.
      if (nLineStyle == 1) path.LineTo(c2.x, c2.y);
      break;
    }
    case kEndingCircle: {
      const float k = size * kBezier;
      // The four extreme points are cut to whole pixels, while the control points keep their
      // fractions.
      const float L = std::trunc(e.x - size), R = std::trunc(e.x + size);
      const float T = std::trunc(e.y - size), B = std::trunc(e.y + size);
      path.MoveTo(L, e.y);
      path.BezierTo(L, e.y - k, e.x - k, T, e.x, T);
      path.BezierTo(e.x + k, T, R, e.y - k, R, e.y);
      path.BezierTo(R, e.y + k, e.x + k, B, e.x, B);
      path.BezierTo(e.x - k, B, L, e.y + k, L, e.y);
      break;
    }
    case kEndingDiamond: {
      CFX_PointF a1 = Add(e, Dir(theta), r), a2 = Add(e, Dir(theta), -r);
      // The angle theta covers only half a turn and cannot tell which way the line runs, so the
      // caller passes the order of the ends. Unless the line is upright, the path then starts at
      // the corner facing away from the line.
      if (!bStartFirst) std::swap(a1, a2);
      const CFX_PointF b1 = Add(e, Dir(beta), r), b2 = Add(e, Dir(beta), -r);
      // The corners along the line are whole pixels, those across it not.
      path.MoveTo(std::trunc(a1.x), std::trunc(a1.y));
      path.LineTo(b1.x, b1.y);
      path.LineTo(std::trunc(a2.x), std::trunc(a2.y));
      path.LineTo(b2.x, b2.y);
      path.LineTo(std::trunc(a1.x), std::trunc(a1.y));
      break;
    }
    case kEndingOpenArrow:
    case kEndingROpenArrow: {
      // The reversed arrow takes the opposite pair, so its wings point away from the line.
      const bool usePlus = nStyle == kEndingOpenArrow ? plus : !plus;
      const CFX_PointF w1 = usePlus ? wPlus1 : wMinus1, w2 = usePlus ? wPlus2 : wMinus2;
      // The plain arrow is one stroke through the tip and gets a join there; the reversed one is
      // two separate strokes that both start at the tip.
      if (nStyle == kEndingOpenArrow) {
        path.MoveTo(w1.x, w1.y);
        path.LineTo(e.x, e.y);
        path.LineTo(w2.x, w2.y);
      } else {
        path.MoveTo(e.x, e.y);
        path.LineTo(w1.x, w1.y);
        path.MoveTo(e.x, e.y);
        path.LineTo(w2.x, w2.y);
      }
      break;
    }
    case kEndingClosedArrow:
    case kEndingRClosedArrow: {
      const bool usePlus = nStyle == kEndingClosedArrow ? plus : !plus;
      const CFX_PointF w1 = usePlus ? wPlus1 : wMinus1, w2 = usePlus ? wPlus2 : wMinus2;
      path.MoveTo(e.x, e.y);
      path.LineTo(w1.x, w1.y);
      path.LineTo(w2.x, w2.y);
      path.LineTo(e.x, e.y);
      if (nLineStyle == 1) path.LineTo(w1.x, w1.y);
      break;
    }
    case kEndingButt: {
      // The bar reaches the full size to each side, twice the size in all. The path starts in the
      // middle, so one half is passed over twice.
      const CFX_PointF a = Add(e, Dir(beta), size), b = Add(e, Dir(beta), -size);
      path.MoveTo(e.x, e.y);
      path.LineTo(a.x, a.y);
      path.LineTo(b.x, b.y);
      break;
    }
    case kEndingSlash: {
      // Built like the butt, but turned 45 degrees from the normal.
      const CFX_PointF a = Add(e, Dir(beta + kPi / 4), size), b = Add(e, Dir(beta + kPi / 4), -size);
      path.MoveTo(e.x, e.y);
      path.LineTo(a.x, a.y);
      path.LineTo(b.x, b.y);
      break;
    }
    default:
      break;
  }
}

// The preview endings' zoom, the line's angle and its normal's, the
// ending size and the square and diamond half-diagonal.
struct EndingGeometry {
  // Both angles are radians from minus to plus a quarter turn, so they give a slope but no
  // direction. BuildEnding gets the direction from the order of the x and y values passed beside
  // them.
  float zoom, theta, beta, size, r;
};

EndingGeometry EndingGeometryOf(IPDE_PageView* pPageView, int nWidth, int x1, int y1, int x2,
                                int y2) {
  EndingGeometry g;
  // A zoom of zero or less counts as 1, so endings never shrink to nothing.
  g.zoom = pPageView->GetZoomScale() > 0 ? pPageView->GetZoomScale() : 1;
  const float dx = static_cast<float>(x1 - x2), dy = static_cast<float>(y1 - y2);
  // An upright line is handled apart, as the division would have a zero divisor.
  g.theta = dx == 0 ? (dy > 0 ? kPi / 2 : -kPi / 2) : std::atan(dy / dx);
  // On a level line the sign records the direction: left to right gives plus a quarter turn. The
  // choice of the wing pair relies on this.
  g.beta = dy == 0 ? (-dx > 0 ? kPi / 2 : -kPi / 2) : std::atan(-dx / dy);
  // Width 1 at zoom 1 gives a size of 12 and, below, a half-diagonal of 12 * 1.414 - 2 = 14.97.
  g.size = (2.0f * nWidth + 10) * g.zoom;
  g.r = g.size * std::sqrt(2.0f) - 2 * g.zoom;
  return g;
}

}  // namespace

void DrawingTool_DrawLineEndings(CFX_RenderDevice* pDevice, const CFX_GraphStateData& state,
                                 int nLineStyle, int nStartStyle, int nEndStyle, int nWidth,
                                 COLORREF color, int x1, int y1, int x2, int y2,
                                 IPDE_PageView* pPageView) {
  // When both ends fall on the same pixel the line has no direction, so no ending can be oriented.
  if (!pDevice || !pPageView || (x1 == x2 && y1 == y2)) return;
  const EndingGeometry g = EndingGeometryOf(pPageView, nWidth, x1, y1, x2, y2);
  const CFX_PointF start(static_cast<float>(x1), static_cast<float>(y1));
  const CFX_PointF end(static_cast<float>(x2), static_cast<float>(y2));
  if (nStartStyle != kEndingNone) {
    CFX_PathData path;
    BuildEnding(path, nStartStyle, nLineStyle, start, g.theta, g.beta, g.size, g.r, true, x1 > x2,
                g.zoom, y1, y2);
    if (path.GetPointCount() > 0) {
      Stroke(pDevice, path, color, state);
      // A start ending without an end ending is stroked twice; with one, only the end ending is.
      // The colour is opaque, so a second pass alters only pixels that the first covered in part.
      if (nEndStyle == kEndingNone) Stroke(pDevice, path, color, state);
    }
  }
  if (nEndStyle != kEndingNone) {
    CFX_PathData path;
    BuildEnding(path, nEndStyle, nLineStyle, end, g.theta, g.beta, g.size, g.r, false, x1 <= x2,
                g.zoom, y1, y2);
    if (path.GetPointCount() > 0) {
      Stroke(pDevice, path, color, state);
      Stroke(pDevice, path, color, state);
    }
  }
}

void DrawingTool_DrawStartEnding(CFX_RenderDevice* pDevice, const CFX_GraphStateData& state,
                                 int nLineStyle, int nStyle, int nWidth, COLORREF color, int x1,
                                 int y1, int x2, int y2, IPDE_PageView* pPageView) {
  // The same start ending as in DrawingTool_DrawLineEndings, but stroked once.
  if (!pDevice || !pPageView || nStyle == kEndingNone || (x1 == x2 && y1 == y2)) return;
  const EndingGeometry g = EndingGeometryOf(pPageView, nWidth, x1, y1, x2, y2);
  CFX_PathData path;
  BuildEnding(path, nStyle, nLineStyle, CFX_PointF(static_cast<float>(x1), static_cast<float>(y1)),
              g.theta, g.beta, g.size, g.r, true, x1 > x2, g.zoom, y1, y2);
  if (path.GetPointCount() > 0) Stroke(pDevice, path, color, state);
}

void DrawingTool_DrawLinePreview(IReader_RegistryManager* pRegistry, IPDE_App* pApp,
                                 CFX_RenderDevice* pDevice, int nLineStyle, int nStartStyle,
                                 int nEndStyle, int nWidth, COLORREF color, int x1, int y1, int x2,
                                 int y2, IPDE_PageView* pPageView, const CFX_WideString& section) {
  (void)pApp;
  if (!pDevice || !pPageView) return;
  const float zoom = pPageView->GetZoomScale() > 0 ? pPageView->GetZoomScale() : 1;
  CFX_PathData path;
  path.MoveTo(static_cast<float>(x1), static_cast<float>(y1));
  path.LineTo(static_cast<float>(x2), static_cast<float>(y2));
  CFX_GraphStateData state;
  state.m_DashPhase = 0;
  // Scaled by the zoom so that the preview follows the page: width 2 at zoom 1.5 gives about 3.33
  // pixels.
  state.m_LineWidth = zoom * 1.1111f * static_cast<float>(nWidth);
  if (nLineStyle == 2) {
    // Two dash/gap pairs at most; a pattern without one strokes solid.
    CPDE_MarkupAnnotDashPattern pattern;
    MKA_ReadDashPattern(pRegistry, section, CPDE_MarkupAnnotDashPattern(), pattern);
    std::vector<float> dashes;
    for (uint32_t i = 0; i < pattern.GetCount() && i < 2; ++i) {
      // Dash 3 and gap 2 at zoom 2 become 8 and 5 pixels.
      dashes.push_back(pattern.At(i).dash * zoom + 2);
      dashes.push_back(pattern.At(i).gap * zoom + 1);
    }
    if (!dashes.empty()) {
      // Sizes the dash array, so it must run before the values are stored.
      state.SetDashCount(static_cast<int>(dashes.size()));
      for (size_t i = 0; i < dashes.size(); ++i) state.m_DashArray[i] = dashes[i];
    }
  }
  // Any other style leaves the line itself unstroked, though its endings are still drawn.
  if (nLineStyle == 1 || nLineStyle == 2) Stroke(pDevice, path, color, state);
  // The endings share the line's state, so a dashed line gets dashed endings.
  if (nStartStyle != kEndingNone || nEndStyle != kEndingNone)
    DrawingTool_DrawLineEndings(pDevice, state, nLineStyle, nStartStyle, nEndStyle, nWidth, color,
                                x1, y1, x2, y2, pPageView);
}

namespace {

// The big arc of every bump around the centres (page points), each
// stroked as a path of its own.
void DrawCloudArcs(CFX_RenderDevice* pDevice, const DrawingTool_PointArray& centres,
                   IPDE_PageView* pPageView, COLORREF color, float width);

}  // namespace

void DrawingTool_DrawCloudPreview(CFX_RenderDevice* pDevice, const CFX_FloatRect& rect,
                                  bool bEllipse, IPDE_PageView* pPageView, COLORREF color,
                                  float width, int nIntensity) {
  if (!pDevice || !pPageView || rect.Width() == 0 || rect.Height() == 0) return;
  // The same counts as WriteShapeAppearance uses for intensities 1 and 2, so the preview shows the
  // bumps of the final border. A rectangle with exchanged edges yields no centres, and nothing is
  // drawn.
  const int nBumps = nIntensity >= 2 ? 8 : 16;
  DrawingTool_PointArray centres;
  if (bEllipse)
    DrawingTool_CloudyEllipseCentres(rect, nBumps, 0, centres);
  else
    DrawingTool_CloudyRectCentres(rect, nBumps, 0, centres);
  DrawCloudArcs(pDevice, centres, pPageView, color, width);
}

void DrawingTool_DrawCloudyPolygonPreview(CFX_RenderDevice* pDevice,
                                          const DrawingTool_PointArray& points,
                                          IPDE_PageView* pPageView, COLORREF color, int nWidth,
                                          int nIntensity) {
  if (!pDevice || !pPageView || points.GetSize() < 2) return;
  // The count grows with the number of points: 4 points give 64 bumps, or 32 at intensity 2.
  const int nBumps = points.GetSize() * (nIntensity == 2 ? 8 : 16);
  DrawingTool_PointArray centres;
  // The last argument selects the preview placement, which stops at the closing edge instead of
  // going past it.
  DrawingTool_CloudyPolygonCentres(points, nBumps, centres, true);
  DrawCloudArcs(pDevice, centres, pPageView, color, static_cast<float>(nWidth));
}

namespace {

void DrawCloudArcs(CFX_RenderDevice* pDevice, const DrawingTool_PointArray& centres,
                   IPDE_PageView* pPageView, COLORREF color, float width) {
  const int n = centres.GetSize();
  if (n < 2) return;
  // A coordinate of the second point equal to the first's is raised by
  // 0.01 before the difference is taken; the raised centre starts the next
  // chord.
  auto Raised = [](const CFX_PointF& from, CFX_PointF to) {
    if (to.x == from.x) to.x += 0.01f;
    if (to.y == from.y) to.y += 0.01f;
    return to;
  };
  // Finds the longest distance between neighbouring centres, the closing one included; all bumps
  // share the radius taken from it.
  float chord = 0;
  CFX_PointF a = centres.GetAt(0);
  for (int i = 1; i <= n; ++i) {
    const CFX_PointF b = Raised(a, centres.GetAt(i % n));
    chord = std::max(chord, std::hypot(b.x - a.x, b.y - a.y));
    a = b;
  }
  // The diameter is 1.25 times the longest distance, so neighbouring circles always cross. A
  // distance of 8 gives a radius of 5.
  const float rho = 0.625f * chord;
  // Written as a negation so that NaN is refused too.
  if (!(rho > 0) || !std::isfinite(rho)) return;
  for (int i = 0; i < n; ++i) {
    const CFX_PointF p = centres.GetAt(i);
    const CFX_PointF a = Raised(p, centres.GetAt((i + n - 1) % n));
    const CFX_PointF b = Raised(p, centres.GetAt((i + 1) % n));
    const float la = std::hypot(a.x - p.x, a.y - p.y), lb = std::hypot(b.x - p.x, b.y - p.y);
    // Equal circles cross at the angle acos(distance / diameter) from the line joining their
    // centres: distance 8 and radius 5 give acos(0.8), about 36.9 degrees. The arc starts 20
    // degrees before the crossing with the previous circle, so it runs a little way into that
    // bump. The limit of 1 keeps rounding from taking acos out of its range.
    float s = std::atan2(a.y - p.y, a.x - p.x) + std::acos(std::min(1.0f, la / (2 * rho))) -
              0.34906587f;
    float e = std::atan2(b.y - p.y, b.x - p.x) - std::acos(std::min(1.0f, lb / (2 * rho)));
    // Angles must rise from start to end for the loop below, so an end that wrapped round is moved
    // on by a full turn.
    if (s > e) e += 6.2831855f;
    if (!std::isfinite(s) || !std::isfinite(e)) continue;
    CFX_PathData path;
    // The arc is worked out in page points and each point is converted by itself, so the page
    // view's own mapping applies. The results are whole pixels.
    auto Dev = [&](float x, float y) {
      const PDE_Point d = ToDevice(pPageView, CFX_PointF(x, y));
      return CFX_PointF(static_cast<float>(d.x), static_cast<float>(d.y));
    };
    const CFX_PointF first = Dev(p.x + rho * std::cos(s), p.y + rho * std::sin(s));
    path.MoveTo(first.x, first.y);
    // Cut at every multiple of a quarter turn; each piece's control points
    // lie at 0.5522848 of the way from its ends to where their tangents
    // meet.
    float from = s;
    while (from < e) {
      float to = std::min(e, (std::floor(from / (kPi / 2)) + 1) * (kPi / 2));
      // When rounding leaves the next quarter boundary no further than the present angle, the step
      // jumps to the end; otherwise the loop would never finish.
      if (to <= from) to = e;
      const CFX_PointF p1(rho * std::cos(from), rho * std::sin(from));
      const CFX_PointF p2(rho * std::cos(to), rho * std::sin(to));
      const float det = p1.x * p2.y - p2.x * p1.y;
      // Zero means that the two radii are parallel and their tangents never meet, so this piece
      // adds no curve.
      if (det != 0) {
        // The meeting point of the two tangents, relative to the centre. Radius 5 with ends (5, 0)
        // and (0, 5) gives a determinant of 25 and the point (5, 5).
        const float qx = rho * rho * (p2.y - p1.y) / det, qy = rho * rho * (p1.x - p2.x) / det;
        const CFX_PointF c1 = Dev(p.x + p1.x + (qx - p1.x) * kBezier, p.y + p1.y + (qy - p1.y) * kBezier);
        const CFX_PointF c2 = Dev(p.x + p2.x + (qx - p2.x) * kBezier, p.y + p2.y + (qy - p2.y) * kBezier);
        const CFX_PointF end = Dev(p.x + p2.x, p.y + p2.y);
        path.BezierTo(c1.x, c1.y, c2.x, c2.y, end.x, end.y);
      }
      from = to;
    }
    // Never thinner than one pixel. The width is used as given, without the zoom.
    Stroke(pDevice, path, color, std::max(1.0f, width));
  }
}

}  // namespace

// Adds each annotation of the type that overlaps the device rectangle to the document's selection.
// What is already selected is not cleared here.
void DrawingTool_SelectAnnotsOfTypeInRect(IPDE_PageView* pPageView, const CFX_ByteString& type,
                                          const FX_RECT& rect) {
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  if (!pDoc) return;
  bool bFirst = true;
  for (int i = 0; i < pPage->CountAnnots(); ++i) {
    CReader_Annot* pAnnot = pPage->GetAnnot(i);
    CPDF_Annot* pPDF = pAnnot ? pAnnot->GetPDFAnnot() : nullptr;
    if (!pPDF || pPDF->GetSubType() != type) continue;
    const CFX_FloatRect r = pPDF->GetRect();
    FX_RECT device;
    pPageView->PageRectToDevice(r.left, r.right, r.bottom, r.top, device);
    // Page y grows upward and device y downward, and a page may be turned, so the converted edges
    // can come out exchanged. The intersection needs them in order.
    device.Normalize();
    FX_RECT meet = device;
    meet.Intersect(rect);
    // Overlapping in part is enough; the annotation need not lie wholly inside.
    if (meet.IsEmpty()) continue;
    pDoc->AddSelectedAnnot(pAnnot);
    // Only the first match in page order gets the focus; later ones are just added to the
    // selection.
    if (bFirst) pDoc->SetFocusAnnot(pAnnot, 0);
    bFirst = false;
  }
}
