/*
 * Moves the vertex list of polygons and polylines between the annotation dictionary, XFDF and the
 * appearance stream. The readers fill a DrawingTool_PointArray, which the writers and
 * WriteChainAppearance take as input. Drawing builds the content text and the annotation rectangle
 * side by side, because each part that is painted can enlarge the rectangle. Only then are the two
 * stored together.
 */
#include "annot/drawing/drawing_vertices.h"

#include <algorithm>
#include <string>

#include "annot/drawing/drawing_appearance.h"
#include "annot/drawing/drawing_endings.h"
#include "annot/drawing/drawing_xfdf.h"
#include "annot/markup/CPDE_MarkupAnnot.h"
#include "engine/core/CXML_Element.h"
#include "engine/core/fx_number_text.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Object.h"

namespace drawing {

// The output is emptied first, so a missing array reads as no vertices. [10 20 30] gives (10, 20)
// and (30, 20).
void ReadVertices(CPDF_Dictionary* pDict, DrawingTool_PointArray& out) {
  out.RemoveAll();
  CPDF_Array* pArray = pDict ? pDict->GetArray("Vertices") : nullptr;
  if (!pArray) return;
  const DWORD n = pArray->GetCount();
  for (DWORD i = 0; i < n; i += 2) {
    CPDF_Object* pX = pArray->GetElementValue(i);
    if (!pX || pX->GetType() != PDFOBJ_NUMBER) break;
    const float x = pArray->GetNumber(i);
    if (i + 1 >= n) {
      out.Add(CFX_PointF(x, out.GetSize() ? out.GetAt(out.GetSize() - 1).y : 0.0f));
      break;
    }
    CPDF_Object* pY = pArray->GetElementValue(i + 1);
    // An x whose y is not a number is dropped along with everything after it.
    if (!pY || pY->GetType() != PDFOBJ_NUMBER) break;
    out.Add(CFX_PointF(x, pArray->GetNumber(i + 1)));
  }
}

// The whole entry is replaced; an empty list writes an empty array.
void WriteVertices(CPDF_Dictionary* pDict, const DrawingTool_PointArray& vertices) {
  if (!pDict) return;
  auto* pArray = new CPDF_Array;
  for (int i = 0; i < vertices.GetSize(); ++i) {
    pArray->AddNumber(vertices.GetAt(i).x);
    pArray->AddNumber(vertices.GetAt(i).y);
  }
  pDict->SetAt("Vertices", pArray);
}

CFX_PointF VertexAnchor(const DrawingTool_PointArray& vertices) {
  if (vertices.GetSize() == 0) return CFX_PointF();
  CFX_PointF anchor = vertices.GetAt(0);
  for (int i = 1; i < vertices.GetSize(); ++i)
    if (vertices.GetAt(i).x >= anchor.x) anchor = vertices.GetAt(i);
  return anchor;
}

// Two vertices come out as "1.000000,2.000000;3.000000,4.000000", the form that ImportVertices
// hands to ScanPointList.
void ExportVertices(CXML_Element* pElement, const DrawingTool_PointArray& vertices) {
  if (!pElement || vertices.GetSize() == 0) return;
  std::string text;
  for (int i = 0; i < vertices.GetSize(); ++i) {
    if (i) text += ";";
    text += FX_FormatCLocale("%f,%f", vertices.GetAt(i).x, vertices.GetAt(i).y);
  }
  auto* pChild = new CXML_Element("vertices");
  pChild->AddChildContent(CFX_WideString::FromUTF8(text));
  pElement->AddChildElement(pChild);
}

bool ImportVertices(CXML_Element* pElement, DrawingTool_PointArray& out) {
  out.RemoveAll();
  CXML_Element* pChild = pElement ? pElement->GetElement("", "vertices") : nullptr;
  if (!pChild) return false;
  std::vector<std::pair<float, float>> points;
  // Points are collected aside first, so a refused list leaves the output empty and not half
  // filled.
  if (!ScanPointList(pChild->GetTextContent(), points)) return false;
  for (const auto& p : points) out.Add(CFX_PointF(p.first, p.second));
  return true;
}

namespace {

// Needs at least one vertex, since the first one seeds the box.
CFX_FloatRect BoxOf(const DrawingTool_PointArray& vertices) {
  CFX_FloatRect box(vertices.GetAt(0).x, vertices.GetAt(0).y, vertices.GetAt(0).x,
                    vertices.GetAt(0).y);
  for (int i = 1; i < vertices.GetSize(); ++i) {
    const CFX_PointF& p = vertices.GetAt(i);
    box.left = std::min(box.left, p.x);
    box.right = std::max(box.right, p.x);
    box.bottom = std::min(box.bottom, p.y);
    box.top = std::max(box.top, p.y);
  }
  return box;
}

CFX_FloatRect Union(const CFX_FloatRect& a, const CFX_FloatRect& b) {
  return CFX_FloatRect(std::min(a.left, b.left), std::min(a.bottom, b.bottom),
                       std::max(a.right, b.right), std::max(a.top, b.top));
}

}  // namespace

// The operators follow the order PDF demands: colours, width, dashes and graphics state come
// before the path, as they may not stand between its construction and its painting.
void WriteChainAppearance(CPDE_MarkupAnnot* pAnnot, const DrawingTool_PointArray& vertices,
                          bool bClosed) {
  const int n = vertices.GetSize();
  if (!pAnnot->GetAnnotDict() || n == 0) return;
  // One coordinate that is not finite would spoil both the stream and the rectangle, so the old
  // appearance stays as it is.
  for (int i = 0; i < n; ++i)
    if (!DrawingTool_IsFinite(vertices.GetAt(i).x) || !DrawingTool_IsFinite(vertices.GetAt(i).y))
      return;
  COLORREF color = 0;
  pAnnot->GetColor(color);
  CFX_ByteString content = ColorOperator(color, "RG", " ");
  COLORREF fill = 0;
  const bool bFill = FillOf(pAnnot, fill);
  if (bFill) content += ColorOperator(fill, "rg", " ");
  const int w = WidthOf(pAnnot);
  int cloudy = 0;
  // Open chains never ask for the effect, so a polyline cannot turn cloudy.
  if (bClosed) pAnnot->GetBorderEffect(cloudy);
  int intensity = 0;
  if (cloudy == 1) {
    if (!pAnnot->GetBorderIntensity(intensity)) intensity = 0;
    // Butt caps and bevel joins for the cloud; the plain outline below uses mitre joins. A cloudy
    // border also ignores the dash pattern.
    content += FX_FormatCLocale("%d w 0 J 2 j\n", w).c_str();
  } else {
    int type = 1;
    pAnnot->GetBorderStyle(type);
    content += FX_FormatCLocale("%d w 0 J 0 j\n", w).c_str();
    if (type == 2) content += DashOperator(pAnnot);
  }
  const int opacity = OpacityOf(pAnnot, 96);
  if (opacity != 100) content += FX_FormatCLocale("/%s gs ", kDrawingTool_GStateName).c_str();

  // The margin around the geometry in pixels, 3 more for an open chain. A polyline of width 1 gets
  // 4 pixels, which are 3 points at 96 dpi.
  const int f = std::max(w, 1) + (bClosed ? 0 : 3);
  float mx = 0, my = 0;
  DrawingTool_PixelsToPoints(f, f, mx, my, kDrawingTool_PointUnit);
  float minX = 0, minY = 0;
  DrawingTool_PixelsToPoints(16, 16, minX, minY, kDrawingTool_PointUnit);
  CFX_FloatRect rect;
  if (cloudy == 1) {
    // The count grows with the vertices: a square gets 32 at intensity 2 and 64 otherwise.
    int bumps = (intensity == 2 ? 8 : 16) * n;
    CFX_ByteString path;
    CFX_FloatRect bounds;
    DrawingTool_BuildCloudyPolygon(bounds, path, vertices, bumps);
    content += path;
    // Without a cloud path the box of the plain vertices stands in for its bounds.
    rect = Grown(path.IsEmpty() ? BoxOf(vertices) : bounds, mx, my);
  } else {
    for (int i = 0; i < n; ++i)
      content += FX_FormatCLocale("%.3f %.3f %s\n", vertices.GetAt(i).x, vertices.GetAt(i).y,
                                  i ? "l" : "m")
                     .c_str();
    if (bClosed) content += "h\n";
    // The box of a level or upright line has no extent of its own in one direction; the minimum of
    // 16 pixels keeps the rectangle from becoming a sliver.
    rect = AtLeast(Grown(BoxOf(vertices), mx, my), minX, minY);
  }
  if (bClosed) {
    content += bFill ? "B\n" : "S\n";
  } else {
    content += "S\n";
    int nStart = 0, nEnd = 0;
    pAnnot->GetLineEndings(nStart, nEnd);
    float half = 0;
    // The size of the endings follows the width: width 1 gives 4 pixels, 1.5 half points at 96
    // dpi, so s is 7.5.
    const float s =
        5 * DrawingTool_PixelsToHalfPoints(std::max(w, 1) + 3, half, kDrawingTool_PointUnit);
    const CFX_PointF first = vertices.GetAt(0), last = vertices.GetAt(n - 1);
    // With a single vertex the neighbours are the vertex itself, and both directions become (0,
    // 0).
    const CFX_PointF second = n > 1 ? vertices.GetAt(1) : first;
    const CFX_PointF before = n > 1 ? vertices.GetAt(n - 2) : last;
    const struct {
      int code;
      // Both directions point out of the chain: for (0,0) to (10,0) the start gets (-10, 0) and
      // the end (10, 0).
      CFX_PointF p, d;
    } ends[2] = {{nStart, first, CFX_PointF(first.x - second.x, first.y - second.y)},
                 {nEnd, last, CFX_PointF(last.x - before.x, last.y - before.y)}};
    for (const auto& end : ends) {
      if (end.code == kEndingNone) continue;
      CFX_ByteString text;
      const CFX_FloatRect box =
          DrawingTool_BuildPaintedEnding(end.code, text, end.p, end.d, s, bFill);
      if (text.IsEmpty()) continue;
      content += text;
      // The endings can reach beyond the line's own box, so the rectangle has to take them in
      // before it is stored below.
      rect = Union(rect, Grown(box, mx, my));
    }
  }
  pAnnot->SetRect(rect);
  WriteNormalAppearance(pAnnot, rect, content, opacity);
}

// Only the pattern that is drawn gets saved: a cloudy polygon stores its cloud even if the border
// type is dashed, matching WriteChainAppearance.
void SaveChainDefaults(CPDE_MarkupAnnot* pAnnot, IReader_RegistryManager* pRegistry,
                       const CFX_WideString& section, bool bPolyLine) {
  if (!pRegistry) return;
  pAnnot->SaveThickness(pRegistry, section);
  pAnnot->SaveBorderType(pRegistry, section);
  int cloudy = 0;
  int type = 1;
  pAnnot->GetBorderStyle(type);
  if (!bPolyLine && pAnnot->GetBorderEffect(cloudy) && cloudy == 1)
    pAnnot->SaveCloudyPattern(pRegistry, section);
  else if (type == 2)
    pAnnot->SaveDashPattern(pRegistry, section);
  pAnnot->SaveColor(pRegistry, section);
  pAnnot->SaveFillColor(pRegistry, section);
  if (bPolyLine) {
    pAnnot->SaveLineStarting(pRegistry, section);
    pAnnot->SaveLineEnding(pRegistry, section);
  }
  pAnnot->SaveOpacity(pRegistry, section);
  pAnnot->SaveAuthor(pRegistry, section);
}

}  // namespace drawing
