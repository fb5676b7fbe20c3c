/*
 * Computes the path text and bounding box of line endings and cloudy borders. The arrow, butt and
 * slash builders make the direction a unit vector, scale and turn it, and write two or three
 * points; square, circle and diamond go to the shared markup builders.
 * DrawingTool_BuildPaintedEnding picks a builder by code and adds the paint operator. Cloudy
 * borders work in two steps: a centres function places the bumps, then Cloud has the outline built
 * around them. The results come back through the reference parameters, and the direction and size
 * given to a builder may be changed on the way.
 */
#include "annot/drawing/drawing_endings.h"

#include <algorithm>
#include <cmath>

#include "annot/markup/CMKA_Path.h"
#include "annot/markup/markup_paths.h"
#include "engine/core/fx_number_text.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kSixthPi = 0.5235988f;
constexpr float kTwoPi = 6.2831855f;

bool Finite(const CFX_PointF& p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

CFX_PointF Add(const CFX_PointF& a, const CFX_PointF& b) {
  return CFX_PointF(a.x + b.x, a.y + b.y);
}

CFX_PointF Scaled(const CFX_PointF& v, float k) {
  return CFX_PointF(v.x * k, v.y * k);
}

CFX_PointF Turned(const CFX_PointF& v, float angle) {
  CFX_PointF out;
  return DrawingTool_RotateVector(out, v, angle);
}

// The direction made a unit vector in place; too short counts as (1, 0).
void UnitDirection(CFX_PointF& d) {
  const float len = std::sqrt(d.x * d.x + d.y * d.y);
  // The negated comparison also catches NaN, which would pass a plain "len < 0.0001f" test.
  if (!(len >= 0.0001f) || !std::isfinite(len))
    d = CFX_PointF(1, 0);
  else
    d = CFX_PointF(d.x / len, d.y / len);
}

// The first point seeds the box; growing a default box instead would pull the origin into it.
CFX_FloatRect BoxOf(std::initializer_list<CFX_PointF> points) {
  CFX_FloatRect box;
  bool bFirst = true;
  for (const CFX_PointF& p : points) {
    if (bFirst) {
      box = CFX_FloatRect(p.x, p.y, p.x, p.y);
      bFirst = false;
    } else {
      box.UpdateRect(p.x, p.y);
    }
  }
  return box;
}

// Three points W1, P, W2 in the format given; nothing when one is not
// finite.
// A value that prints as zero is written without a sign.
float Z(float v) {
  // Three decimals round anything below 0.0005 to zero, so -0.0004 would otherwise print as
  // "-0.000".
  return std::fabs(v) < 0.0005f ? 0.0f : v;
}

CFX_FloatRect& WriteThree(CFX_FloatRect& box, CFX_ByteString& text, const char* format,
                          const CFX_PointF& w1, const CFX_PointF& p, const CFX_PointF& w2) {
  // Both results are emptied before the check, so a refused input cannot leave the text or box of
  // an earlier call behind.
  text = CFX_ByteString();
  box = CFX_FloatRect();
  if (!Finite(w1) || !Finite(p) || !Finite(w2)) return box;
  text = CFX_ByteString(
      FX_FormatCLocale(format, Z(w1.x), Z(w1.y), Z(p.x), Z(p.y), Z(w2.x), Z(w2.y)).c_str());
  box = BoxOf({w1, p, w2});
  return box;
}

CFX_FloatRect& WriteTwo(CFX_FloatRect& box, CFX_ByteString& text, const CFX_PointF& e1,
                        const CFX_PointF& e2) {
  text = CFX_ByteString();
  box = CFX_FloatRect();
  if (!Finite(e1) || !Finite(e2)) return box;
  text = CFX_ByteString(
      FX_FormatCLocale("%.3f %.3f m\n%.3f %.3f l\n", Z(e1.x), Z(e1.y), Z(e2.x), Z(e2.y)).c_str());
  box = BoxOf({e1, e2});
  return box;
}

// A copy, so the square, circle and diamond builders leave the caller's direction as it was,
// unlike the arrow builders.
MKA_Vector Vec(const CFX_PointF& d) {
  return MKA_Vector{d.x, d.y};
}

void CopyCentres(const CMKA_Path& path, DrawingTool_PointArray& out) {
  out.RemoveAll();
  for (int i = 0; i < path.GetSize(); ++i) out.Add(CFX_PointF(path.GetAt(i).x, path.GetAt(i).y));
}

// The start rectangle is handed on as the seed of the box. On failure both results are emptied, so
// callers never see half an outline.
CFX_FloatRect& Cloud(CFX_FloatRect& box, CFX_ByteString& path,
                     const DrawingTool_PointArray& centres, const CFX_FloatRect& start) {
  CMKA_Path points;
  for (int i = 0; i < centres.GetSize(); ++i) points.Add(centres.GetAt(i).x, centres.GetAt(i).y);
  if (!MKA_BuildCloudFromCentres(path, points, start, box)) {
    path = CFX_ByteString();
    box = CFX_FloatRect();
  }
  return box;
}

// Edges must be strictly in order: an unnormalised or flat rectangle is refused, not repaired.
bool UsableRect(const CFX_FloatRect& rect) {
  return DrawingTool_IsFiniteRect(rect) && rect.right > rect.left && rect.top > rect.bottom;
}

}  // namespace

CFX_FloatRect& DrawingTool_BuildSquareEnding(CFX_FloatRect& box, CFX_ByteString& text,
                                             const CFX_PointF& p, CFX_PointF& d, float& s) {
  box = MKA_BuildSquareEnding(text, p.x, p.y, Vec(d), s);
  return box;
}

CFX_FloatRect& DrawingTool_BuildCircleEnding(CFX_FloatRect& box, CFX_ByteString& text,
                                             const CFX_PointF& p, CFX_PointF& d, float& radius) {
  box = MKA_BuildCircleEnding(text, p.x, p.y, Vec(d), radius);
  return box;
}

CFX_FloatRect& DrawingTool_BuildDiamondEnding(CFX_FloatRect& box, CFX_ByteString& text,
                                              const CFX_PointF& p, CFX_PointF& d, float& s) {
  box = MKA_BuildDiamondEnding(text, p.x, p.y, Vec(d), s);
  return box;
}

CFX_FloatRect& DrawingTool_BuildOpenArrowEnding(CFX_FloatRect& box, CFX_ByteString& text,
                                                const CFX_PointF& p, CFX_PointF& d, float& s) {
  UnitDirection(d);
  // The half turn points the wings back along the line. The caller's direction is overwritten with
  // this scaled, reversed vector.
  d = Scaled(Turned(d, kPi), s);
  // The 0.2 shifts follow the page axes and do not turn with the line; only the wing ends move,
  // the tip stays at P.
  const CFX_PointF w1 = Add(Add(p, Turned(d, kSixthPi)), CFX_PointF(0.2f, -0.2f));
  const CFX_PointF w2 = Add(Add(p, Turned(d, -kSixthPi)), CFX_PointF(0.2f, 0.2f));
  return WriteThree(box, text, "%.3f %.3f m\n%.3f %.3f l\n%.3f %.3f l\n", w1, p, w2);
}

CFX_FloatRect& DrawingTool_BuildClosedArrowEnding(CFX_FloatRect& box, CFX_ByteString& text,
                                                  const CFX_PointF& p, CFX_PointF& d, float& s) {
  UnitDirection(d);
  // For P (100, 50), direction (1, 0) and size 10 the vector becomes (-10, 0), and the wings end
  // at x 91.34 with y 45 and 55. The third side is not written here; the "h" added by
  // DrawingTool_BuildPaintedEnding closes it.
  d = Scaled(Turned(d, kPi), s);
  const CFX_PointF w1 = Add(p, Turned(d, kSixthPi));
  const CFX_PointF w2 = Add(p, Turned(d, -kSixthPi));
  return WriteThree(box, text, "%.3f %.3f m\n%.3f %.3f l\n%.3f %.3f l\n", w1, p, w2);
}

CFX_FloatRect& DrawingTool_BuildButtEnding(CFX_FloatRect& box, CFX_ByteString& text,
                                           const CFX_PointF& p, CFX_PointF& d, float& s) {
  UnitDirection(d);
  // Half the size goes to each side of P, a quarter turn either way, so the bar is as long as the
  // size.
  d = Scaled(d, s * 0.5f);
  return WriteTwo(box, text, Add(p, Turned(d, 1.5707964f)), Add(p, Turned(d, -1.5707964f)));
}

CFX_FloatRect& DrawingTool_BuildROpenArrowEnding(CFX_FloatRect& box, CFX_ByteString& text,
                                                 const CFX_PointF& p, CFX_PointF& d, float& s) {
  UnitDirection(d);
  // No half turn here, so the wings open outward past the end of the line while the tip stays at
  // P.
  d = Scaled(d, s);
  const CFX_PointF w1 = Add(p, Turned(d, kSixthPi));
  const CFX_PointF w2 = Add(p, Turned(d, -kSixthPi));
  return WriteThree(box, text, "%.3f %.3f m %.3f %.3f l %.3f %.3f l\n", w1, p, w2);
}

CFX_FloatRect& DrawingTool_BuildRClosedArrowEnding(CFX_FloatRect& box, CFX_ByteString& text,
                                                   const CFX_PointF& p, CFX_PointF& d, float& s) {
  UnitDirection(d);
  d = Scaled(d, s);
  // The same wings as the open reversed arrow; what makes the figure closed is the "h" that
  // follows for this code.
  const CFX_PointF w1 = Add(p, Turned(d, kSixthPi));
  const CFX_PointF w2 = Add(p, Turned(d, -kSixthPi));
  return WriteThree(box, text, "%.3f %.3f m\n%.3f %.3f l\n%.3f %.3f l\n", w1, p, w2);
}

CFX_FloatRect& DrawingTool_BuildSlashEnding(CFX_FloatRect& box, CFX_ByteString& text,
                                            const CFX_PointF& p, CFX_PointF& d, float& s) {
  UnitDirection(d);
  d = Scaled(d, s * 0.5f);
  // The two angles, 60 and -120 degrees, are half a turn apart, so the points form one straight
  // stroke through P, as long as the size.
  return WriteTwo(box, text, Add(p, Turned(d, 1.0471976f)), Add(p, Turned(d, -2.0943952f)));
}

// Decides between "h" plus fill and a bare stroke, so a new closed code must be added here as well
// as to the builder table.
bool DrawingTool_IsClosedEnding(int nCode) {
  return nCode == kEndingSquare || nCode == kEndingCircle || nCode == kEndingDiamond ||
         nCode == kEndingClosedArrow || nCode == kEndingRClosedArrow;
}

CFX_FloatRect DrawingTool_BuildPaintedEnding(int nCode, CFX_ByteString& text, const CFX_PointF& p,
                                             const CFX_PointF& d, float s, bool bFill) {
  using Builder =
      CFX_FloatRect& (*)(CFX_FloatRect&, CFX_ByteString&, const CFX_PointF&, CFX_PointF&, float&);
  // Indexed by code minus 1, so the entries must stay in the order of the DrawingTool_Ending
  // values.
  static constexpr Builder kBuilders[9] = {
      DrawingTool_BuildSquareEnding,      DrawingTool_BuildCircleEnding,
      DrawingTool_BuildDiamondEnding,     DrawingTool_BuildOpenArrowEnding,
      DrawingTool_BuildClosedArrowEnding, DrawingTool_BuildButtEnding,
      DrawingTool_BuildROpenArrowEnding,  DrawingTool_BuildRClosedArrowEnding,
      DrawingTool_BuildSlashEnding,
  };
  text = CFX_ByteString();
  if (nCode < 1 || nCode > 9) return CFX_FloatRect();
  // Working copies, because the builders take both by reference and may overwrite the direction.
  CFX_PointF direction = d;
  // The circle builder wants a radius: size 10 becomes 5.
  float size = nCode == kEndingCircle ? s * 0.5f : s;
  CFX_FloatRect box;
  kBuilders[nCode - 1](box, text, p, direction, size);
  // Without a path there is nothing to paint, so no operator is added.
  if (text.IsEmpty()) return CFX_FloatRect();
  if (DrawingTool_IsClosedEnding(nCode))
    text += bFill ? "h\nB\n" : "h\nS\n";
  else
    text += "S\n";
  return box;
}

void DrawingTool_CloudyEllipseCentres(const CFX_FloatRect& rect, int nBumps, float angle,
                                      DrawingTool_PointArray& out) {
  out.RemoveAll();
  if (!UsableRect(rect) || nBumps < 2 || !std::isfinite(angle)) return;
  const float rx = std::fabs(rect.right - rect.left) / 2;
  const float ry = std::fabs(rect.top - rect.bottom) / 2;
  const CFX_PointF c((rect.left + rect.right) / 2, (rect.bottom + rect.top) / 2);
  for (int i = 0; i < nBumps; ++i) {
    // Equal steps of the angle parameter, not of arc length. Four bumps on half-axes 50 and 20 sit
    // at (50, 0), (0, 20), (-50, 0) and (0, -20) from the middle, before the turn by the given
    // angle.
    const float theta = static_cast<float>(i) * kTwoPi / static_cast<float>(nBumps);
    const CFX_PointF q(std::cos(theta) * rx, std::sin(theta) * ry);
    out.Add(Add(c, Turned(q, angle)));
  }
}

// Spreads the bumps at equal distances along the closed outline, starting at the first vertex. The
// perimeter is measured first to get the spacing, then a walk over the edges places each centre.
// Fewer than two vertices or bumps give no centres.
void DrawingTool_CloudyPolygonCentres(const DrawingTool_PointArray& vertices, int nBumps,
                                      DrawingTool_PointArray& out, bool bPreview) {
  out.RemoveAll();
  const int m = vertices.GetSize();
  if (m <= 1 || nBumps <= 1) return;
  // The preview raises by 0.01 each coordinate of an edge's end that
  // equals its start's before the difference is taken (for the perimeter,
  // the raised point starts the next edge; for the walk, from its second
  // edge on).
  auto raised = [bPreview](const CFX_PointF& from, CFX_PointF to) {
    if (bPreview) {
      if (to.x == from.x) to.x += 0.01f;
      if (to.y == from.y) to.y += 0.01f;
    }
    return to;
  };
  float perimeter = 0;
  CFX_PointF previous = vertices.GetAt(0);
  for (int e = 1; e <= m; ++e) {
    // The modulo makes the last step the closing edge back to the first vertex.
    const CFX_PointF next = raised(previous, vertices.GetAt(e % m));
    perimeter += std::hypot(next.x - previous.x, next.y - previous.y);
    previous = bPreview ? next : vertices.GetAt(e % m);
  }
  if (!std::isfinite(perimeter)) return;
  auto edgeEnd = [&](int e) {
    const CFX_PointF& to = vertices.GetAt((e + 1) % m);
    return e == 0 ? to : raised(vertices.GetAt(e), to);
  };
  auto edgeLength = [&](int e) {
    const CFX_PointF& a = vertices.GetAt(e);
    const CFX_PointF b = edgeEnd(e);
    return std::hypot(b.x - a.x, b.y - a.y);
  };
  // A 10 by 10 square with 8 bumps has a spacing of 5. Bumps 0 to 2 lie on the first edge at 0, 5
  // and 10; bump 3, at 15, moves on to the second edge and lies 5 along it.
  const float g = perimeter / static_cast<float>(nBumps);
  int e = 0;
  // The current edge e runs from distance a to distance z, both measured along the outline from
  // the first vertex.
  float a = 0;
  float z = edgeLength(0);
  for (int j = 0; j < nBumps; ++j) {
    const float dist = static_cast<float>(j) * g;
    // At most one edge is passed per point; the preview places no point
    // past the closing edge.
    if (dist > z) {
      if (e < m - 1) {
        a = z;
        ++e;
        z = a + edgeLength(e);
      } else if (bPreview) {
        break;
      }
    }
    const CFX_PointF& from = vertices.GetAt(e);
    const CFX_PointF to = edgeEnd(e);
    CFX_PointF u(to.x - from.x, to.y - from.y);
    const float len = std::hypot(u.x, u.y);
    // An edge without length keeps the zero vector, so the centre falls on its start instead of
    // dividing by zero.
    if (len > 0) u = CFX_PointF(u.x / len, u.y / len);
    out.Add(Add(from, Scaled(u, dist - a)));
  }
}

CFX_FloatRect& DrawingTool_BuildCloudyEllipse(CFX_FloatRect& box, CFX_ByteString& path,
                                              const CFX_FloatRect& rect, int nBumps, float angle) {
  path = CFX_ByteString();
  box = CFX_FloatRect();
  DrawingTool_PointArray centres;
  DrawingTool_CloudyEllipseCentres(rect, nBumps, angle, centres);
  // A cloud needs two centres at least; the results are already empty at this point.
  if (centres.GetSize() < 2) return box;
  return Cloud(box, path, centres, rect);
}

void DrawingTool_CloudyRectCentres(const CFX_FloatRect& rect, int nBumps, float angle,
                                   DrawingTool_PointArray& out) {
  out.RemoveAll();
  if (!UsableRect(rect) || nBumps < 2 || !std::isfinite(angle)) return;
  CMKA_Path points;
  MKA_GetCloudyRectCentres(rect, nBumps, angle, points);
  CopyCentres(points, out);
}

CFX_FloatRect& DrawingTool_BuildCloudyRect(CFX_FloatRect& box, CFX_ByteString& path,
                                           const CFX_FloatRect& rect, int& nBumps, float angle) {
  path = CFX_ByteString();
  box = CFX_FloatRect();
  DrawingTool_PointArray centres;
  DrawingTool_CloudyRectCentres(rect, nBumps, angle, centres);
  if (centres.GetSize() == 0) return box;
  // Reports the count really placed, which the layout may make different from the request. It
  // stays as given when nothing is placed.
  nBumps = centres.GetSize();
  return Cloud(box, path, centres, rect);
}

CFX_FloatRect& DrawingTool_BuildCloudyPolygon(CFX_FloatRect& box, CFX_ByteString& path,
                                              const DrawingTool_PointArray& vertices, int& nBumps) {
  path = CFX_ByteString();
  box = CFX_FloatRect();
  DrawingTool_PointArray centres;
  DrawingTool_CloudyPolygonCentres(vertices, nBumps, centres);
  if (centres.GetSize() == 0) return box;
  nBumps = centres.GetSize();
  // The box starts from all the vertices, so it covers the polygon itself even where no bump
  // reaches a corner.
  CFX_FloatRect start(vertices.GetAt(0).x, vertices.GetAt(0).y, vertices.GetAt(0).x,
                      vertices.GetAt(0).y);
  for (int i = 1; i < vertices.GetSize(); ++i)
    start.UpdateRect(vertices.GetAt(i).x, vertices.GetAt(i).y);
  if (!DrawingTool_IsFiniteRect(start)) return box;
  return Cloud(box, path, centres, start);
}
