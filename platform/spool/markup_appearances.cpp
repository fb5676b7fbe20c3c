#include "platform/spool/markup_appearances.h"

#include <string>
#include <vector>

#include "engine/core/fx_number_text.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Stream.h"

namespace platform {
namespace {

std::string Num(float v) { return FX_FloatToText(v); }

// The colour operator of a colour array (1 gray, 3 RGB, 4 CMYK
// components); empty for none.
std::string ColorOperator(const CPDF_Array* color, bool stroke) {
  if (!color) return std::string();
  std::string values;
  for (DWORD i = 0; i < color->GetCount(); ++i) values += Num(color->GetNumber(i)) + " ";
  switch (color->GetCount()) {
    case 1: return values + (stroke ? "G\n" : "g\n");
    case 3: return values + (stroke ? "RG\n" : "rg\n");
    case 4: return values + (stroke ? "K\n" : "k\n");
    default: return std::string();
  }
}

// The points of a number array as "x y" pairs.
std::vector<std::pair<float, float>> Points(const CPDF_Array* numbers) {
  std::vector<std::pair<float, float>> points;
  for (DWORD i = 0; numbers && i + 1 < numbers->GetCount(); i += 2)
    points.emplace_back(numbers->GetNumber(i), numbers->GetNumber(i + 1));
  return points;
}

std::string Polyline(const std::vector<std::pair<float, float>>& points) {
  std::string path;
  for (size_t i = 0; i < points.size(); ++i)
    path += Num(points[i].first) + " " + Num(points[i].second) + (i ? " l\n" : " m\n");
  return path;
}

}  // namespace

std::unique_ptr<CPDF_Stream> MakeMarkupAppearance(const CPDF_Dictionary* annot) {
  if (!annot) return nullptr;
  const CFX_ByteString kind = annot->GetString("Subtype");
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
      dash = "[";
      for (DWORD i = 0; d && i < d->GetCount(); ++i) dash += Num(d->GetNumber(i)) + " ";
      dash += d && d->GetCount() ? "] 0 d\n" : "3] 0 d\n";
    }
  } else if (const CPDF_Array* border = annot->GetArray("Border"); border && border->GetCount() >= 3) {
    width = border->GetNumber(2);
  }
  const CPDF_Array* c = annot->GetArray("C");
  std::string stroke = c ? ColorOperator(c, true) : std::string("0 G\n");
  if (width <= 0) stroke.clear();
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
    const float inset = stroke.empty() ? 0 : width / 2;
    l += inset;
    b += inset;
    r -= inset;
    t -= inset;
    if (r <= l || t <= b) return nullptr;
    if (square) {
      path = Num(l) + " " + Num(b) + " " + Num(r - l) + " " + Num(t - b) + " re\n";
    } else {
      // Four Bezier quarters, their control points at 0.5523 of the radii.
      const float cx = (l + r) / 2, cy = (b + t) / 2, rx = (r - l) / 2, ry = (t - b) / 2;
      const float kx = rx * 0.5523f, ky = ry * 0.5523f;
      auto p = [](float x, float y) { return Num(x) + " " + Num(y) + " "; };
      path = p(cx + rx, cy) + "m\n" + p(cx + rx, cy + ky) + p(cx + kx, cy + ry) + p(cx, cy + ry) + "c\n" +
             p(cx - kx, cy + ry) + p(cx - rx, cy + ky) + p(cx - rx, cy) + "c\n" + p(cx - rx, cy - ky) +
             p(cx - kx, cy - ry) + p(cx, cy - ry) + "c\n" + p(cx + kx, cy - ry) + p(cx + rx, cy - ky) +
             p(cx + rx, cy) + "c\nh\n";
    }
  } else if (kind == "Line") {
    const auto points = Points(annot->GetArray("L"));
    if (points.size() < 2) return nullptr;
    path = Polyline({points[0], points[1]});
  } else if (kind == "Ink") {
    const CPDF_Array* strokes = annot->GetArray("InkList");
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
  content += stroke + fill;
  if (!stroke.empty()) content += Num(width) + " w\n" + dash;
  if (kind == "Ink") content += "1 J 1 j\n";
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
