/*
 * Turns the properties of a drawn comment into the content text of its normal appearance, and
 * moves the same properties to and from XFDF and the registry. WriteShapeAppearance runs the main
 * path: state operators first, then the outline, then "RD" and "Rect", and last
 * WriteNormalAppearance with the finished text. "Rect" is the shape grown by "RD", so the shape
 * must be read before either is rewritten, and both must change together for the next read to find
 * the same shape.
 */
#include "annot/drawing/drawing_appearance.h"

#include <algorithm>
#include <string>

#include "annot/drawing/CPDE_DrawingAnnotCircle.h"
#include "annot/drawing/drawing_endings.h"
#include "annot/drawing/drawing_geometry.h"
#include "annot/drawing/drawing_xfdf.h"
#include "annot/markup/CPDE_MarkupAnnot.h"
#include "annot/markup/markup_colors.h"
#include "annot/markup/markup_paths.h"
#include "api/IReader_RegistryManager.h"
#include "engine/core/CXML_Element.h"
#include "engine/core/fx_number_text.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"

namespace drawing {

// Red with "RG" and a space gives "1.000 0.000 0.000 RG ". The C locale keeps a point as the
// decimal sign, which PDF content needs.
CFX_ByteString ColorOperator(COLORREF color, const char* op, const char* separator) {
  return CFX_ByteString(FX_FormatCLocale("%.3f %.3f %.3f %s%s", MKA_Red(color) / 255.0f,
                                         MKA_Green(color) / 255.0f, MKA_Blue(color) / 255.0f, op,
                                         separator)
                            .c_str());
}

// Pairs (3, 2) and (1, 2) with phase 0 give "[3 2 1 2]0 d\n". An empty pattern gives "[]0 d\n",
// which PDF draws as a solid line.
CFX_ByteString DashOperator(CPDE_MarkupAnnot* pAnnot) {
  CPDE_MarkupAnnotDashPattern pattern;
  pAnnot->GetDashPattern(pattern);
  std::string text = "[";
  for (uint32_t i = 0; i < pattern.GetCount(); ++i) {
    if (i) text += " ";
    text += FX_FormatCLocale("%d %d", pattern.At(i).dash, pattern.At(i).gap);
  }
  text += FX_FormatCLocale("]%d d\n", pattern.GetPhase());
  return CFX_ByteString(text.c_str());
}

int WidthOf(CPDE_MarkupAnnot* pAnnot) {
  int width = 1;
  // Set again on failure, so nothing a failed read left in width is used.
  if (!pAnnot->GetBorderWidth(width)) width = 1;
  return width;
}

int OpacityOf(CPDE_MarkupAnnot* pAnnot, int preset) {
  int opacity = preset;
  if (!pAnnot->GetOpacity(opacity)) opacity = preset;
  return opacity;
}

// Two things must hold: the read succeeds and its "none" flag is cleared. The flag starts at 1, so
// a read that leaves it alone counts as no fill.
bool FillOf(CPDE_MarkupAnnot* pAnnot, COLORREF& color) {
  int bNone = 1;
  color = 0;
  return pAnnot->GetInteriorColor(color, bNone) && !bNone;
}

void WriteNormalAppearance(CPDE_MarkupAnnot* pAnnot, const CFX_FloatRect& box,
                           const CFX_ByteString& content, int nOpacity) {
  // The matrix moves the lower-left corner of the box to the origin, so content can be written in
  // page coordinates: a box at (100, 200) is shifted by (-100, -200).
  pAnnot->WriteAppearanceStream("N", box, CFX_Matrix(1, 0, 0, 1, -box.left, -box.bottom), content,
                                CFX_ByteString(), 1);
  // WriteShapeAppearance emits its "gs" operator under the same test, so both must be given the
  // same opacity.
  if (nOpacity != 100) DrawingTool_SetOpacityGState(nOpacity / 100.0f, pAnnot->GetAnnotDict());
  pAnnot->ClearCachedAppearance();
}

CFX_FloatRect Grown(const CFX_FloatRect& rect, float dx, float dy) {
  CFX_FloatRect out;
  // The helper deflates, hence the signs: 10..20 grown by 2 becomes 8..22.
  return DrawingTool_DeflateRect(out, rect.left, rect.right, rect.bottom, rect.top, -dx, -dy);
}

CFX_FloatRect AtLeast(const CFX_FloatRect& rect, float minWidth, float minHeight) {
  CFX_FloatRect r = rect;
  if (r.right - r.left < minWidth) {
    // An edge pair 10..12 with a minimum of 6 has its middle at 11 and becomes 8..14.
    const float mid = (r.left + r.right) / 2;
    r.left = mid - minWidth / 2;
    r.right = mid + minWidth / 2;
  }
  if (r.top - r.bottom < minHeight) {
    const float mid = (r.bottom + r.top) / 2;
    r.bottom = mid - minHeight / 2;
    r.top = mid + minHeight / 2;
  }
  return r;
}

CFX_FloatRect GetRectDifferences(CPDE_MarkupAnnot* pAnnot) {
  CPDF_Dictionary* pDict = pAnnot->GetAnnotDict();
  CPDF_Array* pRD = pDict ? pDict->GetArray("RD") : nullptr;
  CFX_FloatRect rd;
  if (!pRD) return rd;
  rd.left = pRD->GetNumber(0);
  rd.bottom = pRD->GetNumber(1);
  rd.right = pRD->GetNumber(2);
  rd.top = pRD->GetNumber(3);
  // One bad number discards all four, so a damaged array counts as no differences.
  if (!DrawingTool_IsFiniteRect(rd)) rd = CFX_FloatRect();
  return rd;
}

void SetRectDifferences(CPDE_MarkupAnnot* pAnnot, const CFX_FloatRect& rd) {
  CPDF_Dictionary* pDict = pAnnot->GetAnnotDict();
  if (!pDict) return;
  auto* pRD = new CPDF_Array;
  pRD->AddNumber(rd.left);
  pRD->AddNumber(rd.bottom);
  pRD->AddNumber(rd.right);
  pRD->AddNumber(rd.top);
  pDict->SetAt("RD", pRD);
}

// A "Rect" of 0..100 with differences of 5 gives a shape of 5..95; SetShapeRect does the reverse.
CFX_FloatRect GetShapeRect(CPDE_MarkupAnnot* pAnnot) {
  const CFX_FloatRect r = pAnnot->GetAnnotRect();
  const CFX_FloatRect d = GetRectDifferences(pAnnot);
  CFX_FloatRect out;
  return DrawingTool_DeflateRectBy(out, r.left, r.right, r.bottom, r.top, d.left, d.bottom, d.right,
                                   d.top);
}

void SetShapeRect(CPDE_MarkupAnnot* pAnnot, const CFX_FloatRect& shape) {
  const CFX_FloatRect d = GetRectDifferences(pAnnot);
  CFX_FloatRect r(shape.left - d.left, shape.bottom - d.bottom, shape.right + d.right,
                  shape.top + d.top);
  // Sorts the edges when the shape came in with left and right or bottom and top exchanged.
  r.Normalize();
  pAnnot->SetRect(r);
}

void WriteShapeAppearance(CPDE_MarkupAnnot* pAnnot, bool bEllipse) {
  if (!pAnnot->GetAnnotDict()) return;
  COLORREF color = 0;
  // The colour stays 0, black, if the read does not set it.
  pAnnot->GetColor(color);
  CFX_ByteString content = ColorOperator(color, "RG", " ");
  COLORREF fill = 0;
  const bool bFill = FillOf(pAnnot, fill);
  if (bFill) content += ColorOperator(fill, "rg", " ");
  const int w = WidthOf(pAnnot);
  int cloudy = 0;
  pAnnot->GetBorderEffect(cloudy);
  int intensity = 1;
  // Both forms use butt caps; the join is 2 (bevel) for cloudy borders and 0 (miter) for the
  // others.
  const char* widthFormat = bEllipse ? "%d w\n0 J %d j\n" : "%d w 0 J %d j\n";
  // A cloudy border takes precedence: the border style is not looked at, so no dash is written.
  if (cloudy == 1) {
    if (!pAnnot->GetBorderIntensity(intensity)) intensity = 1;
    content += FX_FormatCLocale(widthFormat, w, 2).c_str();
  } else {
    int type = 1;
    pAnnot->GetBorderStyle(type);
    content += FX_FormatCLocale(widthFormat, w, 0).c_str();
    if (type == 2) content += DashOperator(pAnnot);
  }
  const int opacity = OpacityOf(pAnnot, bEllipse ? 96 : 100);
  // Must precede the outline, since PDF allows no graphics-state operator between path
  // construction and painting.
  if (opacity != 100) content += FX_FormatCLocale("/%s gs ", kDrawingTool_GStateName).c_str();

  const CFX_FloatRect shape = GetShapeRect(pAnnot);
  // A width of 0 still gets the margin of one pixel.
  const int f = std::max(w, 1);
  float px = 0, py = 0;
  DrawingTool_PixelsToPoints(f, f, px, py, kDrawingTool_PointUnit);
  CFX_FloatRect rect = shape;
  CFX_FloatRect rd;
  if (cloudy == 1) {
    int bumps = intensity == 2 ? 8 : 16;
    CFX_ByteString path;
    CFX_FloatRect bounds;
    if (bEllipse)
      DrawingTool_BuildCloudyEllipse(bounds, path, shape, bumps, 0);
    else
      DrawingTool_BuildCloudyRect(bounds, path, shape, bumps, 0);
    content += path;
    // A shape without size keeps its place.
    rect = Grown(path.IsEmpty() ? shape : bounds, px, py);
    // Measured outward from the shape: shape left 10 and box left 4 give 6. GetShapeRect takes
    // this off again, so repeated writes do not make the shape grow.
    rd = CFX_FloatRect(shape.left - rect.left, shape.bottom - rect.bottom, rect.right - shape.right,
                       rect.top - shape.top);
  } else {
    // Half of the stroke falls outside its path. With a width of 3 points the path moves in by 2
    // and the stroke reaches 1.5 back, so it stays inside the box.
    const CFX_FloatRect inner = Grown(shape, -2.0f / 3 * px, -2.0f / 3 * py);
    if (bEllipse) {
      // The circle's own path writer (a subclass may draw its own outline).
      CFX_ByteString path;
      if (auto* pCircle = dynamic_cast<CPDE_DrawingAnnotCircle*>(pAnnot))
        pCircle->BuildEllipsePath(path, inner.left, inner.right, inner.bottom, inner.top, 0);
      else
        MKA_BuildEllipse(path, inner, 0);
      content += path;
    } else {
      content += FX_FormatCLocale("%.3f %.3f %.3f %.3f re ", inner.left, inner.bottom,
                                  inner.right - inner.left, inner.top - inner.bottom)
                     .c_str();
    }
  }
  // For a plain or dashed border rd is still zero, which clears the differences of an earlier
  // cloudy one.
  SetRectDifferences(pAnnot, rd);
  pAnnot->SetRect(rect);
  if (bEllipse) content += "h\n";
  // "B" fills and strokes, "S" only strokes.
  content += bFill ? "B\n" : "S\n";
  WriteNormalAppearance(pAnnot, rect, content, opacity);
}

void ExportShapeXFDF(CPDE_MarkupAnnot* pAnnot, CXML_Element* pElement, bool bMarkupFirst) {
  if (!pElement || !pAnnot->GetAnnotDict()) return;
  if (bMarkupFirst) {
    // The qualified call bypasses virtual dispatch, so an override that calls this function is not
    // entered again.
    pAnnot->CPDE_MarkupAnnot::ExportXFDF(pElement);
    ExportWidth(pAnnot, pElement);
    ExportDashes(pAnnot, pElement);
    ExportBorderStyle(pAnnot, pElement);
  } else {
    ExportBorderStyle(pAnnot, pElement);
    ExportWidth(pAnnot, pElement);
    ExportDashes(pAnnot, pElement);
    pAnnot->CPDE_MarkupAnnot::ExportXFDF(pElement);
  }
  int cloudy = 0;
  // Comes after ExportBorderStyle in both orders, so "style" ends up as "cloudy".
  if (pAnnot->GetBorderEffect(cloudy) && cloudy == 1) {
    int intensity = 0;
    pAnnot->GetBorderIntensity(intensity);
    pElement->SetAttrValue("intensity",
                           CFX_WideString::FromUTF8(FX_FormatCLocale("%d", intensity)));
    pElement->SetAttrValue("style", CFX_WideString(u"cloudy"));
  }
  ExportInteriorColor(pAnnot, pElement);
  const CFX_FloatRect rd = GetRectDifferences(pAnnot);
  pElement->SetAttrValue("fringe", CFX_WideString::FromUTF8(FX_FormatCLocale(
                                       "%f,%f,%f,%f", rd.left, rd.bottom, rd.right, rd.top)));
}

void ImportShapeXFDF(CPDE_MarkupAnnot* pAnnot, CXML_Element* pElement) {
  if (!pElement || !pAnnot->GetAnnotDict()) return;
  ImportWidth(pAnnot, pElement);
  ImportDashes(pAnnot, pElement);
  ImportBorderStyle(pAnnot, pElement, true);
  ImportInteriorColor(pAnnot, pElement);
  int intensity = 0;
  if (pElement->GetAttrInteger("intensity", intensity)) pAnnot->SetBorderIntensity(intensity);
  CFX_WideString text;
  float fringe[4];
  // Without four readable numbers the present "RD" is kept and the array is not read.
  if (pElement->GetAttrValue("fringe", text) && ScanNumbers(text, 4, fringe))
    SetRectDifferences(pAnnot, CFX_FloatRect(fringe[0], fringe[1], fringe[2], fringe[3]));
  pAnnot->CPDE_MarkupAnnot::ImportXFDF(pElement);
}

void SaveShapeDefaults(CPDE_MarkupAnnot* pAnnot, IReader_RegistryManager* pRegistry,
                       const char16_t* section) {
  if (!pRegistry) return;
  const CFX_WideString s(section);
  pAnnot->SaveThickness(pRegistry, s);
  pAnnot->SaveBorderType(pRegistry, s);
  int cloudy = 0;
  int type = 1;
  // Cloudy wins over dashed, and a solid border saves neither pattern.
  if (pAnnot->GetBorderEffect(cloudy) && cloudy == 1)
    pAnnot->SaveCloudyPattern(pRegistry, s);
  else if (pAnnot->GetBorderStyle(type) && type == 2)
    pAnnot->SaveDashPattern(pRegistry, s);
  pAnnot->SaveColor(pRegistry, s);
  pAnnot->SaveFillColor(pRegistry, s);
  pAnnot->SaveOpacity(pRegistry, s);
  pAnnot->SaveAuthor(pRegistry, s);
}

}  // namespace drawing
