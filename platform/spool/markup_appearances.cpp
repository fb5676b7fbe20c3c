/*
 * Turns a markup annotation's own entries into a small form stream: a content string of PDF path
 * and paint operators plus a resource dictionary. MakeMarkupAppearance sends the four text markup
 * kinds to a separate builder that works from QuadPoints, and draws the shapes itself from the
 * annotation's geometry arrays. Both routes settle colour and path first and return null when
 * either leaves nothing to paint. Only then do they allocate dictionaries and put the content
 * together in the order graphics state, colour, path. Coordinates stay in page space, with Rect as
 * the form's BBox.
 */
#include "platform/spool/markup_appearances.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/fx_number_text.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Stream.h"
#include "platform/spool/appearance_text.h"

namespace platform {
namespace {

std::string Num(float v) { return FX_FloatToText(v); }

// The points of a number array as "x y" pairs.
std::vector<std::pair<float, float>> Points(const CPDF_Array* numbers) {
  std::vector<std::pair<float, float>> points;
  // A trailing number without a partner is dropped, so five numbers give two points; a null array
  // gives none.
  for (DWORD i = 0; numbers && i + 1 < numbers->GetCount(); i += 2)
    points.emplace_back(numbers->GetNumber(i), numbers->GetNumber(i + 1));
  return points;
}

std::string Polyline(const std::vector<std::pair<float, float>>& points) {
  std::string path;
  // The first point opens a subpath with m and the rest extend it with l, so several results can
  // be joined into one path. No points give an empty string, which callers test for.
  for (size_t i = 0; i < points.size(); ++i)
    path += Num(points[i].first) + " " + Num(points[i].second) + (i ? " l\n" : " m\n");
  return path;
}

// Text markup drawn over each quadrilateral of QuadPoints (points 0 and 1
// its top edge, 2 and 3 its bottom edge, as writers give them): a
// highlight fills it, an underline runs an eighth of its height above its
// bottom, a strike-out through its middle, a squiggle waves along its
// bottom; lines an eighth of its height wide, at least a point.
std::string TextMarkupPath(const CFX_ByteString& kind, const CPDF_Array* quads, bool* filled) {
  *filled = kind == "Highlight";
  std::string path;
  // Eight numbers make one quadrilateral; an incomplete last group is ignored, and at most 10000
  // are drawn so that a huge array cannot grow the content without limit.
  for (DWORD q = 0; quads && q + 7 < quads->GetCount() && q < 8 * 10000; q += 8) {
    float x[4], y[4];
    bool finite = true;
    for (int i = 0; i < 4; ++i) {
      x[i] = quads->GetNumber(q + 2 * i);
      y[i] = quads->GetNumber(q + 2 * i + 1);
      finite = finite && std::isfinite(x[i]) && std::isfinite(y[i]) && std::fabs(x[i]) < 1e6f && std::fabs(y[i]) < 1e6f;
    }
    // One bad quadrilateral is skipped and the others are still drawn. The bound on the
    // coordinates also keeps the squiggle's step count within an int.
    if (!finite) continue;
    const float w = std::max(std::fabs(y[3] - y[1]) / 8, 1.0f);
    auto line = [&](float x0, float y0, float x1, float y1) {
      path += Num(w) + " w " + Num(x0) + " " + Num(y0) + " m " + Num(x1) + " " + Num(y1) + " l S\n";
    };
    if (kind == "Highlight") {
      // The points come in rows, not around the outline, so 3 is visited before 2; in numeric
      // order the sides would cross.
      path += Num(x[0]) + " " + Num(y[0]) + " m " + Num(x[1]) + " " + Num(y[1]) + " l " + Num(x[3]) + " " +
              Num(y[3]) + " l " + Num(x[2]) + " " + Num(y[2]) + " l h f\n";
    } else if (kind == "Underline") {
      // Each end moves an eighth of the way from its bottom corner to the top corner above it, so
      // slanted quadrilaterals keep a parallel line. With the bottom at 100 and the top at 116 the
      // line lies at 102.
      line(x[2] + (x[0] - x[2]) / 8, y[2] + (y[0] - y[2]) / 8, x[3] + (x[1] - x[3]) / 8, y[3] + (y[1] - y[3]) / 8);
    } else if (kind == "StrikeOut") {
      line((x[0] + x[2]) / 2, (y[0] + y[2]) / 2, (x[1] + x[3]) / 2, (y[1] + y[3]) / 2);
    } else if (kind == "Squiggly") {
      // Half waves of twice the line width up and down along the base line.
      const float b0x = x[2] + (x[0] - x[2]) / 8, b0y = y[2] + (y[0] - y[2]) / 8;
      const float b1x = x[3] + (x[1] - x[3]) / 8, b1y = y[3] + (y[1] - y[3]) / 8;
      const float length = std::hypot(b1x - b0x, b1y - b0y);
      // The unit vector below divides by this length, so a collapsed base line is left out.
      if (length <= 0.001f) continue;
      const float ux = (b1x - b0x) / length, uy = (b1y - b0y) / length;
      // Whole steps only: a base line of 100 with w = 2 gives 25 steps of 4 units, and a remainder
      // shorter than a step stays undrawn.
      const int steps = std::min(100000, static_cast<int>(length / (2 * w)));
      // (-uy, ux) is the normal of the base line. The wave starts at +w along it, and odd steps go
      // to -w, so the first segment already crosses the line.
      path += Num(w) + " w " + Num(b0x - uy * w) + " " + Num(b0y + ux * w) + " m ";
      for (int k = 1; k <= steps; ++k) {
        const float side = k % 2 ? -w : w;
        const float cx = b0x + ux * 2 * w * k, cy = b0y + uy * 2 * w * k;
        path += Num(cx - uy * side) + " " + Num(cy + ux * side) + " l ";
      }
      path += "S\n";
    }
  }
  return path;
}

// A text markup comment's appearance in page space: its colour (C, yellow
// without one for a highlight, black for the lines), its opacity (CA); a
// highlight multiplies with what lies below, so the text stays readable.
std::unique_ptr<CPDF_Stream> MakeTextMarkupAppearance(const CPDF_Dictionary* annot, const CFX_ByteString& kind) {
  CFX_FloatRect rect = annot->GetRect("Rect");
  rect.Normalize();
  bool filled = false;
  const std::string path = TextMarkupPath(kind, annot->GetArray("QuadPoints"), &filled);
  // The negated comparison also turns away a rectangle whose size is NaN.
  if (path.empty() || !(rect.Width() > 0 && rect.Height() > 0)) return nullptr;
  const CPDF_Array* c = annot->GetArray("C");
  std::string color = c ? ColorOperator(c, !filled) : std::string();
  // A C entry that yields no operator means no colour, which differs from a missing C: nothing is
  // drawn, and the default is not used.
  if (c && color.empty()) return nullptr;
  if (!c) color = filled ? "1 1 0 rg\n" : "0 G\n";
  // The raw dictionaries are created after the last early return; a new return placed below this
  // point would have to free them.
  auto* resources = new CPDF_Dictionary;
  std::string content;
  const float opacity = annot->KeyExist("CA") ? annot->GetNumber("CA") : 1.0f;
  // A highlight needs the graphics state even at full opacity, because its blend mode is set
  // there.
  if (filled || opacity < 1) {
    auto* state = new CPDF_Dictionary;
    if (opacity < 1) {
      state->SetAtNumber("CA", std::max(0.0f, opacity));
      state->SetAtNumber("ca", std::max(0.0f, opacity));
    }
    if (filled) state->SetAtName("BM", "Multiply");
    auto* states = new CPDF_Dictionary;
    states->SetAt("GS0", state);
    resources->SetAt("ExtGState", states);
    content += "/GS0 gs\n";
  }
  content += color + path;
  auto* dict = new CPDF_Dictionary;
  dict->SetAtName("Type", "XObject");
  dict->SetAtName("Subtype", "Form");
  dict->SetAtRect("BBox", rect);
  dict->SetAt("Resources", resources);
  return std::make_unique<CPDF_Stream>(reinterpret_cast<const BYTE*>(content.data()),
                                       static_cast<DWORD>(content.size()), dict);
}

}  // namespace

// Builds the appearance in stages: kind, rectangle, border and colours, path, then content. Each
// stage may return null, so the later ones can rely on a rectangle with area, at least one of
// stroke and fill, and a path that is not empty.
std::unique_ptr<CPDF_Stream> MakeMarkupAppearance(const CPDF_Dictionary* annot) {
  if (!annot) return nullptr;
  const CFX_ByteString kind = annot->GetString("Subtype");
  if (kind == "Highlight" || kind == "Underline" || kind == "StrikeOut" || kind == "Squiggly")
    return MakeTextMarkupAppearance(annot, kind);
  const bool square = kind == "Square", circle = kind == "Circle";
  const bool closed = square || circle || kind == "Polygon";
  if (!closed && kind != "Line" && kind != "PolyLine" && kind != "Ink") return nullptr;
  CFX_FloatRect rect = annot->GetRect("Rect");
  rect.Normalize();
  if (rect.Width() <= 0 || rect.Height() <= 0) return nullptr;

  // Border: BS over Border; no colour (an empty C) draws none.
  float width = 1;
  std::string dash;
  if (const CPDF_Dictionary* bs = annot->GetDict("BS")) {
    width = bs->GetNumber("W", 1);
    if (bs->GetString("S") == "D") {
      const CPDF_Array* d = bs->GetArray("D");
      // A D array of 4 and 2 becomes "[4 2 ] 0 d"; a missing or empty one falls back to "[3] 0 d".
      dash = "[";
      for (DWORD i = 0; d && i < d->GetCount(); ++i) dash += Num(d->GetNumber(i)) + " ";
      dash += d && d->GetCount() ? "] 0 d\n" : "3] 0 d\n";
    }
  } else if (const CPDF_Array* border = annot->GetArray("Border"); border && border->GetCount() >= 3) {
    width = border->GetNumber(2);
  }
  const CPDF_Array* c = annot->GetArray("C");
  std::string stroke = c ? ColorOperator(c, true) : std::string("0 G\n");
  // An empty stroke string stands for "no border" from here on; it decides the inset, the width
  // operator and the paint operator.
  if (width <= 0) stroke.clear();
  // Open kinds get no interior even when IC is present, so they can only be stroked.
  const std::string fill = closed ? ColorOperator(annot->GetArray("IC"), false) : std::string();
  if (stroke.empty() && fill.empty()) return nullptr;

  std::string path;
  if (square || circle) {
    // Inside the rectangle less its differences (RD) and half the border.
    float l = rect.left, b = rect.bottom, r = rect.right, t = rect.top;
    if (const CPDF_Array* rd = annot->GetArray("RD"); rd && rd->GetCount() >= 4) {
      l += rd->GetNumber(0);
      t -= rd->GetNumber(1);
      r -= rd->GetNumber(2);
      b += rd->GetNumber(3);
    }
    // A stroke is centred on its path, so half the width would fall outside. A rectangle from 0 0
    // to 100 50 with a border of 4 gives "2 2 96 46 re", whose outer edge meets the rectangle
    // again.
    const float inset = stroke.empty() ? 0 : width / 2;
    l += inset;
    b += inset;
    r -= inset;
    t -= inset;
    // Large differences or a thick border can use up the whole rectangle; without this test the
    // sides would change places.
    if (r <= l || t <= b) return nullptr;
    if (square) {
      path = Num(l) + " " + Num(b) + " " + Num(r - l) + " " + Num(t - b) + " re\n";
    } else {
      // Four Bezier quarters, their control points at 0.5523 of the radii.
      const float cx = (l + r) / 2, cy = (b + t) / 2, rx = (r - l) / 2, ry = (t - b) / 2;
      const float kx = rx * 0.5523f, ky = ry * 0.5523f;
      auto p = [](float x, float y) { return Num(x) + " " + Num(y) + " "; };
      // Starts at the rightmost point and runs counterclockwise through top, left and bottom back
      // to it; h then joins the ends.
      path = p(cx + rx, cy) + "m\n" + p(cx + rx, cy + ky) + p(cx + kx, cy + ry) + p(cx, cy + ry) + "c\n" +
             p(cx - kx, cy + ry) + p(cx - rx, cy + ky) + p(cx - rx, cy) + "c\n" + p(cx - rx, cy - ky) +
             p(cx - kx, cy - ry) + p(cx, cy - ry) + "c\n" + p(cx + kx, cy - ry) + p(cx + rx, cy - ky) +
             p(cx + rx, cy) + "c\nh\n";
    }
  } else if (kind == "Line") {
    const auto points = Points(annot->GetArray("L"));
    if (points.size() < 2) return nullptr;
    // Further numbers in L are ignored.
    path = Polyline({points[0], points[1]});
  } else if (kind == "Ink") {
    const CPDF_Array* strokes = annot->GetArray("InkList");
    // Each stroke begins with its own m, so separate strokes are not connected.
    for (DWORD i = 0; strokes && i < strokes->GetCount(); ++i) path += Polyline(Points(strokes->GetArray(i)));
  } else {
    path = Polyline(Points(annot->GetArray("Vertices")));
    if (!path.empty() && kind == "Polygon") path += "h\n";
  }
  if (path.empty()) return nullptr;

  std::string content;
  auto* resources = new CPDF_Dictionary;
  const float opacity = annot->KeyExist("CA") ? annot->GetNumber("CA") : 1.0f;
  if (opacity < 1) {
    auto* state = new CPDF_Dictionary;
    state->SetAtNumber("CA", opacity);
    state->SetAtNumber("ca", opacity);
    auto* states = new CPDF_Dictionary;
    states->SetAt("GS0", state);
    resources->SetAt("ExtGState", states);
    content += "/GS0 gs\n";
  }
  // Colour, width and dash must precede the path, since PDF allows no such operators between
  // building a path and painting it.
  content += stroke + fill;
  if (!stroke.empty()) content += Num(width) + " w\n" + dash;
  if (kind == "Ink") content += "1 J 1 j\n";
  // f fills only, S strokes only, B does both; the case with neither has already returned null.
  content += path + (stroke.empty() ? "f\n" : fill.empty() ? "S\n" : "B\n");

  auto* dict = new CPDF_Dictionary;
  dict->SetAtName("Type", "XObject");
  dict->SetAtName("Subtype", "Form");
  dict->SetAtRect("BBox", rect);
  dict->SetAt("Resources", resources);
  return std::make_unique<CPDF_Stream>(reinterpret_cast<const BYTE*>(content.data()),
                                       static_cast<DWORD>(content.size()), dict);
}

}  // namespace platform
