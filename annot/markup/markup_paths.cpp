/*
 * Turns rectangles, angles and directions into PDF path operators and returns the box around the
 * points. The builders compute points and hand them to a PathWriter, which formats them, grows the
 * box and fills the caller's text in Finish. Only path construction is written, so painting is up
 * to the caller. The line endings share three helpers and are picked by number in
 * MKA_BuildLineEnding. A cloudy border goes from a rectangle to bump centres along its edge and
 * from there to arcs of MKA_BuildEllipseArc. Input that is not finite ends in empty text.
 */
#include "annot/markup/markup_paths.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "annot/markup/CMKA_Path.h"
#include "engine/core/fx_number_text.h"

namespace {

// Distance of the control points when one Bezier curve draws a quarter circle: 0.5522848 of the
// radius, or half that number applied to the full width. For a width of 100 both give 27.614.
constexpr float kHalfCircleConstant = 0.2761424f;
constexpr float kCircleConstant = 0.5522848f;
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;
// 20 degrees, the length of the small hook between two cloud bumps.
constexpr float kCurlAngle = 0.34906587f;

struct Pt {
  float x;
  float y;
};

// Writes operators and tracks the bounding box of every point written.
class PathWriter {
 public:
  // The caller's string is cleared at once and filled again only in Finish, so it must outlive the
  // writer.
  explicit PathWriter(CFX_ByteString& text) : m_Text(text) { m_Text = CFX_ByteString(); }

  void Move(Pt p) {
    Grow(p);
    m_Out += FX_FormatCLocale("%.3f %.3f m\n", p.x, p.y);
  }
  void Line(Pt p) {
    Grow(p);
    m_Out += FX_FormatCLocale("%.3f %.3f l\n", p.x, p.y);
  }
  // The control points count for the box as well. A Bezier curve stays within the hull of its four
  // points, so the box can be larger than the curve but never cuts it.
  void Curve(Pt a, Pt b, Pt c) {
    Grow(a);
    Grow(b);
    Grow(c);
    m_Out += FX_FormatCLocale("%.3f %.3f %.3f %.3f %.3f %.3f c\n", a.x, a.y, b.x, b.y, c.x, c.y);
  }
  // Leaves the box alone; whoever appends finished text has to grow the box separately.
  void Append(const CFX_ByteString& text) { m_Out += std::string(text.AsStringView()); }
  void Grow(Pt p) {
    // The flag stays set, so a single bad number makes Finish throw the whole path away.
    if (!std::isfinite(p.x) || !std::isfinite(p.y))
      m_bBad = true;
    if (!m_bAny) {
      m_Box = CFX_FloatRect(p.x, p.y, p.x, p.y);
      m_bAny = true;
      return;
    }
    m_Box.left = std::min(m_Box.left, p.x);
    m_Box.right = std::max(m_Box.right, p.x);
    m_Box.bottom = std::min(m_Box.bottom, p.y);
    m_Box.top = std::max(m_Box.top, p.y);
  }
  void GrowBox(const CFX_FloatRect& box) {
    Grow({box.left, box.bottom});
    Grow({box.right, box.top});
  }
  // The box, and the text into the caller's string; nothing at all when a
  // non-finite number came up.
  CFX_FloatRect Finish() {
    if (m_bBad) {
      m_Text = CFX_ByteString();
      return CFX_FloatRect();
    }
    m_Text = CFX_ByteString(m_Out);
    return m_bAny ? m_Box : CFX_FloatRect();
  }
  // Gives the box a starting size, which later points can extend but not shrink.
  void SetBox(const CFX_FloatRect& box) {
    m_Box = box;
    m_bAny = true;
  }

 private:
  CFX_ByteString& m_Text;
  std::string m_Out;
  CFX_FloatRect m_Box;
  bool m_bAny = false;
  bool m_bBad = false;
};

bool IsEmptyRect(const CFX_FloatRect& r) {
  // Written as negated comparisons so that NaN counts as empty too, as does a rectangle with
  // swapped sides.
  return !(r.right > r.left) || !(r.top > r.bottom);
}

bool IsFiniteRect(const CFX_FloatRect& r) {
  return std::isfinite(r.left) && std::isfinite(r.right) && std::isfinite(r.bottom) && std::isfinite(r.top);
}

// A positive angle turns counter-clockwise with y pointing up: (1, 0) about the origin by kHalfPi
// becomes (0, 1).
Pt RotateAbout(Pt p, Pt c, float a) {
  const float cs = std::cos(a), sn = std::sin(a);
  return {c.x + (p.x - c.x) * cs - (p.y - c.y) * sn, c.y + (p.x - c.x) * sn + (p.y - c.y) * cs};
}

Pt RotateVector(Pt v, float a) {
  const float cs = std::cos(a), sn = std::sin(a);
  return {v.x * cs - v.y * sn, v.y * cs + v.x * sn};
}

// The direction normalised; too short (or not finite) counts as (1, 0).
Pt Normalize(MKA_Vector d) {
  const float len = std::sqrt(d.x * d.x + d.y * d.y);
  // The negated test also catches a NaN length.
  if (!(len >= 0.0001f) || !std::isfinite(len))
    return {1, 0};
  return {d.x / len, d.y / len};
}

bool FiniteInput(float px, float py, MKA_Vector d, float s) {
  return std::isfinite(px) && std::isfinite(py) && std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(s);
}

CFX_FloatRect Empty(CFX_ByteString& text) {
  text = CFX_ByteString();
  return CFX_FloatRect();
}

// Square and Diamond: the turned square of side s around P.
CFX_FloatRect BuildTurnedSquare(CFX_ByteString& text, float px, float py, MKA_Vector d, float s, float extra) {
  if (!FiniteInput(px, py, d, s))
    return Empty(text);
  float theta = 0;
  const float len = std::sqrt(d.x * d.x + d.y * d.y);
  if (len >= 0.0001f) {
    // acos covers just 0 to pi, so the sign comes from d.y: (0, -1) has cosine 0, which gives pi/2
    // and then -pi/2. The clamp keeps a cosine rounded slightly above 1 from becoming NaN. A
    // direction that is too short leaves the angle at 0.
    theta = std::acos(std::clamp(MKA_VectorCosine(d, {1, 0}), -1.0f, 1.0f));
    if (d.y < 0)
      theta = -theta;
  }
  return MKA_BuildRotatedRect(text, CFX_FloatRect(px - s / 2, py - s / 2, px + s / 2, py + s / 2), theta + extra);
}

// Two wings around P, from W turned by +-30 degrees; bClose draws back to
// the first wing.
CFX_FloatRect BuildArrow(CFX_ByteString& text, float px, float py, MKA_Vector d, float s, bool bReverse, bool bClose) {
  if (!FiniteInput(px, py, d, s))
    return Empty(text);
  Pt w = Normalize(d);
  // The wings trail behind the tip at P unless bReverse is set. With P at the origin, d = (1, 0)
  // and s = 10, w becomes (-10, 0) and the wings end near (-8.66, -5) and (-8.66, 5).
  if (!bReverse)
    w = RotateVector(w, kPi);
  w = {w.x * s, w.y * s};
  const Pt a = RotateVector(w, 0.5235988f);
  const Pt b = RotateVector(w, -0.5235988f);
  const Pt wing1{px + a.x, py + a.y};
  const Pt wing2{px + b.x, py + b.y};
  PathWriter out(text);
  out.Move(wing1);
  out.Line({px, py});
  out.Line(wing2);
  if (bClose)
    out.Line(wing1);
  return out.Finish();
}

// A segment through P from V = D * s/2 turned by a1 to V turned by a2.
CFX_FloatRect BuildBar(CFX_ByteString& text, float px, float py, MKA_Vector d, float s, float a1, float a2) {
  if (!FiniteInput(px, py, d, s))
    return Empty(text);
  const Pt n = Normalize(d);
  // Callers pass angles half a turn apart, which makes the segment s long with P in its middle.
  // For d = (1, 0), s = 10 and angles of +-kHalfPi around the origin it runs from (0, 5) to (0,
  // -5).
  const Pt v{n.x * s / 2, n.y * s / 2};
  const Pt e1 = RotateVector(v, a1);
  const Pt e2 = RotateVector(v, a2);
  PathWriter out(text);
  out.Move({px + e1.x, py + e1.y});
  out.Line({px + e2.x, py + e2.y});
  return out.Finish();
}

float VectorAngle(Pt v) {
  const float len = std::sqrt(v.x * v.x + v.y * v.y);
  float a = std::acos(std::clamp(v.x / len, -1.0f, 1.0f));
  return v.y < 0 ? -a : a;
}

// The angle, seen from one centre, between the line to the other centre and the point where two
// circles of radius r cross. For a distance of 8 and r = 5 it is acos(8 / 10), about 0.6435.
// Circles too far apart to meet are clamped to 0.
float HalfAngle(Pt v, float r) {
  const float len = std::sqrt(v.x * v.x + v.y * v.y);
  return std::acos(std::clamp(len / (2 * r), -1.0f, 1.0f));
}

}  // namespace

CFX_FloatRect MKA_BuildEllipse(CFX_ByteString& text, const CFX_FloatRect& rect, float angle) {
  if (!IsFiniteRect(rect) || IsEmptyRect(rect) || !std::isfinite(angle))
    return Empty(text);
  const float cx = (rect.left + rect.right) / 2, cy = (rect.bottom + rect.top) / 2;
  const float kx = (rect.right - rect.left) * kHalfCircleConstant;
  const float ky = (rect.top - rect.bottom) * kHalfCircleConstant;
  // One start point and three points for each of four quarter curves, clockwise from the middle of
  // the left side. The last point repeats the first, which closes the outline without a closing
  // operator.
  const Pt pts[13] = {
      {rect.left, cy},       {rect.left, cy + ky},  {cx - kx, rect.top},     {cx, rect.top},
      {cx + kx, rect.top},   {rect.right, cy + ky}, {rect.right, cy},        {rect.right, cy - ky},
      {cx + kx, rect.bottom}, {cx, rect.bottom},    {cx - kx, rect.bottom}, {rect.left, cy - ky},
      {rect.left, cy},
  };
  Pt p[13];
  for (int i = 0; i < 13; ++i)
    p[i] = RotateAbout(pts[i], {cx, cy}, angle);
  PathWriter out(text);
  out.Move(p[0]);
  for (int i = 1; i < 13; i += 3)
    out.Curve(p[i], p[i + 1], p[i + 2]);
  return out.Finish();
}

CFX_FloatRect MKA_BuildRotatedRect(CFX_ByteString& text, const CFX_FloatRect& rect, float angle) {
  if (!IsFiniteRect(rect) || IsEmptyRect(rect) || !std::isfinite(angle))
    return Empty(text);
  const Pt c{(rect.left + rect.right) / 2, (rect.bottom + rect.top) / 2};
  // The first corner comes again at the end, so the fourth line closes the outline.
  const Pt pts[5] = {{rect.left, rect.top}, {rect.left, rect.bottom}, {rect.right, rect.bottom},
                     {rect.right, rect.top}, {rect.left, rect.top}};
  PathWriter out(text);
  out.Move(RotateAbout(pts[0], c, angle));
  for (int i = 1; i < 5; ++i)
    out.Line(RotateAbout(pts[i], c, angle));
  return out.Finish();
}

// The angles are parameters of the ellipse, x = rx * cos and y = ry * sin, and match real
// directions only on a circle. An end below the start draws clockwise. Without bMove the text
// continues a path whose current point must already be the arc's start.
CFX_FloatRect MKA_BuildEllipseArc(CFX_ByteString& text, const CFX_FloatRect& rect, float start, float end,
                                  bool bMove) {
  if (!IsFiniteRect(rect) || IsEmptyRect(rect) || !std::isfinite(start) || !std::isfinite(end) ||
      std::fabs(end - start) <= 0.0001f)
    return Empty(text);
  const float cx = (rect.left + rect.right) / 2, cy = (rect.bottom + rect.top) / 2;
  const float rx = std::fabs(rect.right - rect.left) / 2, ry = std::fabs(rect.top - rect.bottom) / 2;
  PathWriter out(text);
  const Pt p0{cx + rx * std::cos(start), cy + ry * std::sin(start)};
  out.Grow(p0);
  if (bMove)
    out.Move(p0);
  const float dir = start <= end ? 1.0f : -1.0f;
  // Pieces are cut at multiples of a quarter turn. From 0.5 to 2, k is 0 and the first piece ends
  // at 1.5708; the next would end at 3.1416, is cut back to 2 and is the last. Backwards from 2 to
  // 1, k is 1, so the first piece again ends at 1.5708.
  const float k = std::floor(start / kHalfPi);
  float c = start;
  float t = dir > 0 ? (k + 1) * kHalfPi : k * kHalfPi;
  // A quarter turn per piece bounds the loop; the guard only protects
  // against angles too large for float steps to make progress.
  for (int guard = 0; guard < 100000; ++guard) {
    bool bLast = false;
    if ((dir > 0 && t >= end) || (dir < 0 && t <= end)) {
      t = end;
      bLast = true;
    }
    const Pt p1{rx * std::cos(c), ry * std::sin(c)};
    const Pt p2{rx * std::cos(t), ry * std::sin(t)};
    const float det = p1.x * p2.y - p2.x * p1.y;
    // A piece of zero length (a backward arc starting on a quarter) has no
    // tangent intersection and is skipped.
    if (std::fabs(t - c) > 1e-6f && det != 0) {
      // q is where the tangents at p1 and p2 meet, and the control points lie on the way to it.
      // For a circle of radius 10 from 0 to a quarter turn, p1 = (10, 0), p2 = (0, 10) and det =
      // 100, so q = (10, 10) and c1 = (10, 5.523).
      const float qx = rx * rx * (p2.y - p1.y) / det;
      const float qy = ry * ry * (p1.x - p2.x) / det;
      const Pt c1{p1.x + (qx - p1.x) * kCircleConstant, p1.y + (qy - p1.y) * kCircleConstant};
      const Pt c2{p2.x + (qx - p2.x) * kCircleConstant, p2.y + (qy - p2.y) * kCircleConstant};
      out.Curve({cx + c1.x, cy + c1.y}, {cx + c2.x, cy + c2.y}, {cx + p2.x, cy + p2.y});
    }
    if (bLast)
      break;
    const float next = t + dir * kHalfPi;
    if (next == t)
      break;
    c = t;
    t = next;
  }
  return out.Finish();
}

float MKA_VectorCosine(const MKA_Vector& a, const MKA_Vector& b) {
  const float la = std::sqrt(a.x * a.x + a.y * a.y);
  const float lb = std::sqrt(b.x * b.x + b.y * b.y);
  // A vector without length counts as parallel, which means an angle of 0 and avoids dividing by
  // zero.
  if (la == 0 || lb == 0)
    return 1.0f;
  return (a.x * b.x + a.y * b.y) / (la * lb);
}

CFX_FloatRect MKA_BuildSquareEnding(CFX_ByteString& text, float px, float py, MKA_Vector d, float s) {
  return BuildTurnedSquare(text, px, py, d, s, 0);
}

CFX_FloatRect MKA_BuildCircleEnding(CFX_ByteString& text, float px, float py, MKA_Vector d, float s) {
  // The direction does not change a circle; it is merely checked for being finite.
  if (!FiniteInput(px, py, d, s))
    return Empty(text);
  return MKA_BuildEllipse(text, CFX_FloatRect(px - s, py - s, px + s, py + s), 0);
}

CFX_FloatRect MKA_BuildDiamondEnding(CFX_ByteString& text, float px, float py, MKA_Vector d, float s) {
  return BuildTurnedSquare(text, px, py, d, s, 0.7853982f);
}

CFX_FloatRect MKA_BuildOpenArrowEnding(CFX_ByteString& text, float px, float py, MKA_Vector d, float s) {
  return BuildArrow(text, px, py, d, s, false, false);
}

CFX_FloatRect MKA_BuildClosedArrowEnding(CFX_ByteString& text, float px, float py, MKA_Vector d, float s) {
  return BuildArrow(text, px, py, d, s, false, true);
}

CFX_FloatRect MKA_BuildButtEnding(CFX_ByteString& text, float px, float py, MKA_Vector d, float s) {
  return BuildBar(text, px, py, d, s, kHalfPi, -kHalfPi);
}

CFX_FloatRect MKA_BuildROpenArrowEnding(CFX_ByteString& text, float px, float py, MKA_Vector d, float s) {
  return BuildArrow(text, px, py, d, s, true, false);
}

CFX_FloatRect MKA_BuildRClosedArrowEnding(CFX_ByteString& text, float px, float py, MKA_Vector d, float s) {
  return BuildArrow(text, px, py, d, s, true, true);
}

CFX_FloatRect MKA_BuildSlashEnding(CFX_ByteString& text, float px, float py, MKA_Vector d, float s) {
  return BuildBar(text, px, py, d, s, 1.0471976f, -2.0943952f);
}

CFX_FloatRect MKA_BuildLineEnding(int nCode, CFX_ByteString& text, float px, float py, MKA_Vector d, float s) {
  using Builder = CFX_FloatRect (*)(CFX_ByteString&, float, float, MKA_Vector, float);
  // The order is the meaning of nCode: code 1 is the first entry and code 9 the last. Other codes,
  // 0 included, draw nothing.
  static constexpr Builder kBuilders[9] = {
      MKA_BuildSquareEnding,    MKA_BuildCircleEnding, MKA_BuildDiamondEnding,
      MKA_BuildOpenArrowEnding, MKA_BuildClosedArrowEnding, MKA_BuildButtEnding,
      MKA_BuildROpenArrowEnding, MKA_BuildRClosedArrowEnding, MKA_BuildSlashEnding,
  };
  if (nCode < 1 || nCode > 9)
    return Empty(text);
  return kBuilders[nCode - 1](text, px, py, d, s);
}

void MKA_GetCloudyRectCentres(const CFX_FloatRect& rect, int n, float angle, CMKA_Path& path) {
  path.RemoveAll();
  if (!IsFiniteRect(rect) || !std::isfinite(angle) || IsEmptyRect(rect) || n < 2)
    return;
  // The perimeter is cut into n steps; a count beyond what a float step
  // can tell apart is not a border anyone draws.
  const float w = rect.right - rect.left, h = rect.top - rect.bottom;
  // The centres come in two runs of equal length, bottom and right side first, then top and left
  // side, so they go round counter-clockwise. MKA_BuildCloudFromCentres needs that order for its
  // bumps to point outwards. A 10 by 10 square at the origin with n = 8 has step 5 and gives (0,
  // 0), (5, 0), (10, 0), (10, 5), then (10, 10), (5, 10), (0, 10), (0, 5).
  const int half = std::min(n, 1 << 20) / 2;
  const float step = 2 * (w + h) / static_cast<float>(std::min(n, 1 << 20));
  const Pt center{(rect.left + rect.right) / 2, (rect.bottom + rect.top) / 2};
  for (int i = 0; i < half; ++i) {
    const float s = i * step;
    const Pt p = s <= w ? Pt{rect.left + s, rect.bottom} : Pt{rect.right, rect.bottom + s - w};
    const Pt r = RotateAbout(p, center, angle);
    path.Add(r.x, r.y);
  }
  for (int i = 0; i < half; ++i) {
    const float s = i * step;
    const Pt p = s <= w ? Pt{rect.right - s, rect.top} : Pt{rect.left, rect.top - (s - w)};
    const Pt r = RotateAbout(p, center, angle);
    path.Add(r.x, r.y);
  }
}

CFX_FloatRect MKA_BuildCloudyPath(CFX_ByteString& text, const CFX_FloatRect& rect, int& n, float angle) {
  text = CFX_ByteString();
  if (!IsFiniteRect(rect) || !std::isfinite(angle))
    return CFX_FloatRect();
  // No cloud is possible here: the text stays empty, n keeps its value and the caller gets its own
  // rectangle back.
  if (IsEmptyRect(rect) || n < 2)
    return rect;
  CMKA_Path path;
  MKA_GetCloudyRectCentres(rect, n, angle, path);
  // Reports the number of centres really placed; because of the two equal runs, 7 comes back as 6.
  n = path.GetSize();
  CFX_FloatRect box;
  if (!MKA_BuildCloudFromCentres(text, path, rect, box))
    return rect;
  return box;
}

bool MKA_BuildCloudFromCentres(CFX_ByteString& text, const CMKA_Path& centres, const CFX_FloatRect& start,
                               CFX_FloatRect& box) {
  text = CFX_ByteString();
  box = CFX_FloatRect();
  const int n = centres.GetSize();
  if (n < 1)
    return false;
  auto at = [&](int i) {
    // Wraps round at both ends. In C++ -1 % 8 is -1, and adding n before the second % makes it 7.
    const CMKA_2DPoint& p = centres.GetAt((i % n + n) % n);
    return Pt{p.x, p.y};
  };
  // The widest gap between neighbours sets one radius for all bumps, so that circles overlap even
  // there: a gap of 8 gives r = 5, and 2 * 5 is more than 8.
  float maxDist = 0;
  for (int i = 0; i < n; ++i) {
    const Pt a = at(i), b = at(i + 1);
    maxDist = std::max(maxDist, std::hypot(b.x - a.x, b.y - a.y));
  }
  // Centres that all coincide give bumps without size: no border.
  const float r = 0.625f * maxDist;
  if (!(r > 0) || !std::isfinite(r))
    return false;

  PathWriter out(text);
  // The result therefore covers the starting rectangle even where no bump reaches its edge.
  out.SetBox(start);
  for (int i = 0; i < n; ++i) {
    const Pt a = at(i - 1), c = at(i), b = at(i + 1);
    const Pt ac{a.x - c.x, a.y - c.y}, bc{b.x - c.x, b.y - c.y};
    // A bump runs counter-clockwise from the crossing with the previous circle, less the hook, to
    // the crossing with the next. On a bottom edge with gaps of 8 and r = 5, the start is 3.1416 +
    // 0.6435 - 0.3491 = 3.436. The end, -0.6435, lies below it and gets a full turn, 5.640, so the
    // arc passes through the lowest point of the circle.
    const float startAngle = VectorAngle(ac) + HalfAngle(ac, r) - kCurlAngle;
    float end = VectorAngle(bc) - HalfAngle(bc, r);
    if (end < startAngle)
      end += kTwoPi;
    CFX_ByteString arc;
    const CFX_FloatRect bumpBox =
        MKA_BuildEllipseArc(arc, CFX_FloatRect(c.x - r, c.y - r, c.x + r, c.y + r), startAngle, end, i == 0);
    out.Append(arc);
    // An arc without text comes with a default box, which must not stretch the result.
    if (!arc.IsEmpty())
      out.GrowBox(bumpBox);
    const Pt cb{c.x - b.x, c.y - b.y};
    // The hook follows the next circle backwards from the crossing, into the bump just drawn. It
    // stops exactly where the next bump starts, so only the first bump needs a move, and the last
    // hook leads back to the beginning. The next bump retraces this stretch, so its box is not
    // added here.
    const float curl = VectorAngle(cb) + HalfAngle(cb, r);
    CFX_ByteString curlText;
    MKA_BuildEllipseArc(curlText, CFX_FloatRect(b.x - r, b.y - r, b.x + r, b.y + r), curl, curl - kCurlAngle, false);
    out.Append(curlText);
  }
  const CFX_FloatRect written = out.Finish();
  if (!text.IsEmpty())
    box = written;
  return true;
}
