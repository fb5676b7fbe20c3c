/*
 * Keeps the strokes of an ink annotation in its PDF dictionary and draws them. Strokes live in the
 * InkList array and optional pen pressures in a parallel array. Readers copy these into heap lists
 * that the caller frees, while writers build new arrays and update m_BBox, the bounds of the bare
 * points, from which the annotation's Rect is derived. ResetAppearance turns the stored data into
 * an appearance: a filled outline when the pressures match the strokes, smoothed stroked curves
 * otherwise. Changing strokes does not redraw them, so ResetAppearance has to follow an edit.
 */
#include "annot/drawing/CPDE_DrawingAnnotInk.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "annot/drawing/CPDE_DrawingAnnotPaintModuleMgr.h"
#include "annot/drawing/drawing_appearance.h"
#include "annot/drawing/drawing_xfdf.h"
#include "engine/core/CFX_ByteTextBuf.h"
#include "engine/core/CXML_Element.h"
#include "engine/core/fx_number_text.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_ColorState.h"
#include "engine/pdf/CPDF_ContentGenerator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Form.h"
#include "engine/pdf/CPDF_PathObject.h"
#include "engine/pdf/CPDF_Stream.h"

namespace {

bool IsNumberAt(CPDF_Array* pArray, DWORD i) {
  CPDF_Object* pObj = pArray->GetElementValue(i);
  return pObj && pObj->GetType() == PDFOBJ_NUMBER;
}

// The points of one stroke array: pairs from the start, a lone last x
// taking the y before it; reading stops at the first non-number.
void ReadStroke(CPDF_Array* pArray, DrawingTool_PointArray& out) {
  const DWORD n = pArray->GetCount();
  for (DWORD i = 0; i < n; i += 2) {
    if (!IsNumberAt(pArray, i)) break;
    const float x = pArray->GetNumber(i);
    // An odd count leaves an x without a y: 10 20 30 gives (10,20) and (30,20), and a lone 10
    // gives (10,0).
    if (i + 1 >= n) {
      out.Add(CFX_PointF(x, out.GetSize() ? out.GetAt(out.GetSize() - 1).y : 0.0f));
      break;
    }
    if (!IsNumberAt(pArray, i + 1)) break;
    out.Add(CFX_PointF(x, pArray->GetNumber(i + 1)));
  }
}

CFX_ByteString Format(const char* format, float a, float b) {
  return CFX_ByteString(FX_FormatCLocale(format, a, b).c_str());
}

// Writes the straight segment from c to q as a cubic by putting the control points at one third
// and two thirds of the way: (0,0) to (3,6) gets controls (1,2) and (2,4). The content's current
// point must already be c, since c itself is not written.
void StraightCubic(CFX_ByteString& content, const CFX_PointF& c, const CFX_PointF& q) {
  content +=
      FX_FormatCLocale("%.3f %.3f %.3f %.3f %.3f %.3f c\n", (2 * c.x + q.x) / 3,
                       (2 * c.y + q.y) / 3, (c.x + 2 * q.x) / 3, (c.y + 2 * q.y) / 3, q.x, q.y)
          .c_str();
}

// Zero is a class of its own, so a level step matches another level step but not a slightly rising
// one.
int Sign(float v) {
  return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// Angle to the positive x axis in radians, from 0 to pi. A vector shorter than 0.001 has no usable
// direction and counts as 0.
float DirectionAngle(const CFX_PointF& v) {
  if (std::sqrt(v.x * v.x + v.y * v.y) < 0.001f) return 0;
  // Rounding can push a cosine just past 1, where acos would return NaN.
  const float c = std::clamp(DrawingTool_CosAngle(v, CFX_PointF(1, 0)), -1.0f, 1.0f);
  return std::acos(c);
}

CFX_PointF Minus(const CFX_PointF& a, const CFX_PointF& b) {
  return CFX_PointF(a.x - b.x, a.y - b.y);
}

// True for a box of no width and no height, which is how AppendStrokeArray recognises a box that
// has not been started.
bool IsDegenerate(const CFX_FloatRect& r) {
  return r.left == r.right && r.bottom == r.top;
}

void Grow(CFX_FloatRect& box, const CFX_PointF& p) {
  box.left = std::min(box.left, p.x);
  box.right = std::max(box.right, p.x);
  box.bottom = std::min(box.bottom, p.y);
  box.top = std::max(box.top, p.y);
}

}  // namespace

CPDE_DrawingAnnotInk::CPDE_DrawingAnnotInk(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage)
    : CPDE_MarkupAnnot(pPDFAnnot, pPage), m_pDict(GetAnnotDict()) {}

// Yields the middle of the right edge of the point bounds, not the middle of the box: bounds 0 to
// 100 across and 20 to 60 up give (100,40).
void CPDE_DrawingAnnotInk::GetCenter(float& x, float& y) {
  CFX_FloatRect box;
  GetPointsBBox(box);
  x = box.right;
  y = (box.bottom + box.top) / 2;
}

// The defaults go under kSection whatever section the caller passes.
void CPDE_DrawingAnnotInk::SaveTypeDefaults(IReader_RegistryManager* pRegistry,
                                            const CFX_WideString& section) {
  (void)section;
  if (!pRegistry) return;
  const CFX_WideString s(kSection);
  SaveThickness(pRegistry, s);
  SaveColor(pRegistry, s);
  SaveOpacity(pRegistry, s);
  SaveAuthor(pRegistry, s);
}

CPDF_Array* CPDE_DrawingAnnotInk::GetInkListArray() {
  return m_pDict ? m_pDict->GetArray("InkList") : nullptr;
}

CPDF_Array* CPDE_DrawingAnnotInk::GetPressureListArray() {
  return m_pDict ? m_pDict->GetArray(kPressureKey) : nullptr;
}

// The caller owns the returned list and releases it with FreeInkList. Null means there is no
// InkList, while an empty list means it holds no readable stroke. Strokes without a readable point
// are skipped, so an index here can differ from the index in the PDF array.
DrawingTool_InkList* CPDE_DrawingAnnotInk::GetInkList() {
  CPDF_Array* pInk = GetInkListArray();
  if (!pInk) return nullptr;
  auto* pList = new DrawingTool_InkList;
  for (DWORD i = 0; i < pInk->GetCount(); ++i) {
    CPDF_Array* pStroke = pInk->GetArray(i);
    if (!pStroke || pStroke->GetCount() == 0) continue;
    DrawingTool_PointArray stroke;
    ReadStroke(pStroke, stroke);
    if (stroke.GetSize()) pList->push_back(std::move(stroke));
  }
  return pList;
}

// Accepts null and clears the caller's pointer, so callers can free without testing first.
void CPDE_DrawingAnnotInk::FreeInkList(DrawingTool_InkList*& pList) {
  delete pList;
  pList = nullptr;
}

// Follows the ownership rules of GetInkList. Each stroke is read up to its first non-number, and
// strokes left without values are dropped, so every returned stroke has at least one pressure.
DrawingTool_PressureList* CPDE_DrawingAnnotInk::GetPressureList() {
  CPDF_Array* pPres = GetPressureListArray();
  if (!pPres) return nullptr;
  auto* pList = new DrawingTool_PressureList;
  for (DWORD i = 0; i < pPres->GetCount(); ++i) {
    CPDF_Array* pStroke = pPres->GetArray(i);
    if (!pStroke) continue;
    DrawingTool_FloatArray values;
    for (DWORD k = 0; k < pStroke->GetCount() && IsNumberAt(pStroke, k); ++k)
      values.Add(pStroke->GetNumber(k));
    if (values.GetSize()) pList->push_back(std::move(values));
  }
  return pList;
}

void CPDE_DrawingAnnotInk::FreePressureList(DrawingTool_PressureList*& pList) {
  delete pList;
  pList = nullptr;
}

// Adds one stroke to InkList, creating the array if needed, and extends m_BBox point by point.
// Callers check m_pDict beforehand and call WriteRectFromBox afterwards, because Rect is not
// touched here.
void CPDE_DrawingAnnotInk::AppendStrokeArray(const DrawingTool_PointArray& stroke,
                                             bool bFirstOfCall) {
  CPDF_Array* pInk = GetInkListArray();
  const bool bNew = !pInk;
  if (bNew) pInk = new CPDF_Array;
  auto* pStroke = new CPDF_Array;
  for (int i = 0; i < stroke.GetSize(); ++i) {
    const CFX_PointF& p = stroke.GetAt(i);
    pStroke->AddNumber(p.x);
    pStroke->AddNumber(p.y);
    // An unstarted box is replaced rather than grown: from 0,0,0,0 a first point (50,60) gives
    // 50,60,50,60, where growing would stretch the box back to the origin.
    if (bFirstOfCall && i == 0 && IsDegenerate(m_BBox))
      m_BBox = CFX_FloatRect(p.x, p.y, p.x, p.y);
    else
      Grow(m_BBox, p);
  }
  pInk->Add(pStroke);
  if (bNew) m_pDict->SetAt("InkList", pInk);
}

// Derives Rect from m_BBox with a margin of the border width, at least one pixel, and a minimum
// size of 16 pixels, both converted to points. m_BBox itself stays without margin, so repeated
// calls do not add the margin again.
void CPDE_DrawingAnnotInk::WriteRectFromBox() {
  int w = 1;
  if (!GetBorderWidth(w)) w = 1;
  w = std::max(w, 1);
  float mx = 0, my = 0, nx = 0, ny = 0;
  DrawingTool_PixelsToPoints(w, w, mx, my, kDrawingTool_PointUnit);
  DrawingTool_PixelsToPoints(16, 16, nx, ny, kDrawingTool_PointUnit);
  SetRect(drawing::AtLeast(drawing::Grown(m_BBox, mx, my), nx, ny));
}

// The pressure array is left alone. If one exists that matched before, its stroke count now falls
// one short, and ResetAppearance draws curves until the two agree again.
int CPDE_DrawingAnnotInk::AddStroke(const DrawingTool_PointArray& stroke) {
  if (!m_pDict) return 0;
  AppendStrokeArray(stroke);
  WriteRectFromBox();
  return 1;
}

int CPDE_DrawingAnnotInk::AddStrokes(const DrawingTool_InkList& list) {
  if (!m_pDict) return 0;
  // Only the call's first point may restart an empty box: a first stroke
  // of one point leaves it degenerate, and the next must grow it.
  bool bFirst = true;
  for (const DrawingTool_PointArray& stroke : list) {
    AppendStrokeArray(stroke, bFirst);
    if (stroke.GetSize()) bFirst = false;
  }
  WriteRectFromBox();
  return 1;
}

// HasValidPressureList later expects one pressure per point and a pressure entry for every stroke.
// Neither is checked here; on a mismatch the appearance falls back to curves.
int CPDE_DrawingAnnotInk::AddStrokeWithPressure(const DrawingTool_PointArray& stroke,
                                                const DrawingTool_FloatArray& pressures) {
  if (!m_pDict) return 0;
  AppendStrokeArray(stroke);
  CPDF_Array* pPres = GetPressureListArray();
  const bool bNew = !pPres;
  if (bNew) pPres = new CPDF_Array;
  auto* pValues = new CPDF_Array;
  for (int i = 0; i < pressures.GetSize(); ++i) pValues->AddNumber(pressures.GetAt(i));
  pPres->Add(pValues);
  if (bNew) m_pDict->SetAt(kPressureKey, pPres);
  WriteRectFromBox();
  return 1;
}

void CPDE_DrawingAnnotInk::RecomputeBox() {
  m_BBox = CFX_FloatRect();
  GetPointsBBox(m_BBox);
}

// Replaces all strokes with copies of the list, so the caller still owns and frees what it passed.
// An empty list is refused and leaves the stored strokes as they were; RemoveInkList is the way to
// delete them.
int CPDE_DrawingAnnotInk::SetInkList(const DrawingTool_InkList& list) {
  if (!m_pDict || list.empty()) return 0;
  auto* pInk = new CPDF_Array;
  bool bFirst = true;
  for (const DrawingTool_PointArray& stroke : list) {
    auto* pStroke = new CPDF_Array;
    for (int i = 0; i < stroke.GetSize(); ++i) {
      const CFX_PointF& p = stroke.GetAt(i);
      pStroke->AddNumber(p.x);
      pStroke->AddNumber(p.y);
      // The flag is cleared per point, not per stroke, so leading strokes without points do not
      // use it up and the first real point starts the box afresh.
      if (bFirst)
        m_BBox = CFX_FloatRect(p.x, p.y, p.x, p.y);
      else
        Grow(m_BBox, p);
      bFirst = false;
    }
    pInk->Add(pStroke);
  }
  m_pDict->SetAt("InkList", pInk);
  WriteRectFromBox();
  MarkReported();
  return 1;
}

// Pressures do not move any point, so neither m_BBox nor Rect changes. Agreement with InkList is
// tested only when the appearance is built.
int CPDE_DrawingAnnotInk::SetPressureList(const DrawingTool_PressureList& list) {
  if (!m_pDict || list.empty()) return 0;
  auto* pPres = new CPDF_Array;
  for (const DrawingTool_FloatArray& values : list) {
    auto* pValues = new CPDF_Array;
    for (int i = 0; i < values.GetSize(); ++i) pValues->AddNumber(values.GetAt(i));
    pPres->Add(pValues);
  }
  m_pDict->SetAt(kPressureKey, pPres);
  return 1;
}

// Refreshes m_BBox but, unlike SetInkList, does not write Rect.
void CPDE_DrawingAnnotInk::SetInkListArray(CPDF_Array* pArray) {
  if (!m_pDict) return;
  m_pDict->SetAt("InkList", pArray);
  RecomputeBox();
}

void CPDE_DrawingAnnotInk::SetPressureListArray(CPDF_Array* pArray) {
  if (!m_pDict) return;
  m_pDict->SetAt(kPressureKey, pArray);
  RecomputeBox();
}

// Returns 0 if there was nothing to remove. The pressure array and Rect stay; RemovePressureList
// handles the former.
int CPDE_DrawingAnnotInk::RemoveInkList() {
  if (!GetInkListArray()) return 0;
  m_pDict->RemoveAt("InkList");
  m_BBox = CFX_FloatRect();
  return 1;
}

void CPDE_DrawingAnnotInk::RemovePressureList() {
  if (GetPressureListArray()) m_pDict->RemoveAt(kPressureKey);
}

// Bounds of the stored points, without line width, read afresh from the dictionary. The first
// point seeds the box so that the origin is not drawn in; with no points the default rectangle is
// returned. The result refers to the caller's own argument.
CFX_FloatRect& CPDE_DrawingAnnotInk::GetPointsBBox(CFX_FloatRect& rect) {
  rect = CFX_FloatRect();
  DrawingTool_InkList* pList = GetInkList();
  bool bFirst = true;
  if (pList) {
    for (const DrawingTool_PointArray& stroke : *pList)
      for (int i = 0; i < stroke.GetSize(); ++i) {
        if (bFirst)
          rect = CFX_FloatRect(stroke.GetAt(i).x, stroke.GetAt(i).y, stroke.GetAt(i).x,
                               stroke.GetAt(i).y);
        else
          Grow(rect, stroke.GetAt(i));
        bFirst = false;
      }
  }
  FreeInkList(pList);
  return rect;
}

CFX_ByteString& CPDE_DrawingAnnotInk::GetInkType(CFX_ByteString& type) {
  type = m_pDict && m_pDict->KeyExist("FXInkType") ? m_pDict->GetString("FXInkType")
                                                   : CFX_ByteString();
  return type;
}

// The extra 16 pixels on the annotation's Rect make this a coarse first filter; HitTest decides on
// the strokes themselves.
CFX_FloatRect CPDE_DrawingAnnotInk::GetHitRect() {
  float nx = 0, ny = 0;
  DrawingTool_PixelsToPoints(16, 16, nx, ny, kDrawingTool_PointUnit);
  return drawing::Grown(GetAnnotRect(), nx, ny);
}

int CPDE_DrawingAnnotInk::HitTest(float x, float y) {
  if (!GetInkListArray()) return 0;
  const CFX_FloatRect hit = GetHitRect();
  if (!DrawingTool_PointInRect(x, y, hit.left, hit.right, hit.bottom, hit.top)) return 0;
  int w = 1;
  if (!GetBorderWidth(w)) w = 1;
  float t = 0;
  // The tolerance grows with the line: five pixels are added to the border width and the sum is
  // halved, so a width of 3 gives 4 pixels to either side, in points.
  DrawingTool_PixelsToHalfPoints(w + 5, t, kDrawingTool_PointUnit);
  DrawingTool_InkList* pList = GetInkList();
  int bHit = 0;
  for (size_t s = 0; pList && !bHit && s < pList->size(); ++s) {
    const DrawingTool_PointArray& stroke = (*pList)[s];
    // A lone point has no segment to measure against, so it is hit within a square of side 2t
    // around it.
    if (stroke.GetSize() == 1) {
      const CFX_PointF& p = stroke.GetAt(0);
      bHit = std::fabs(x - p.x) <= t && std::fabs(y - p.y) <= t;
      continue;
    }
    for (int j = 1; !bHit && j < stroke.GetSize(); ++j) {
      const CFX_PointF& a = stroke.GetAt(j - 1);
      const CFX_PointF& b = stroke.GetAt(j);
      // The box limits the hit to the segment's own extent. For (0,0) to (10,0) with t = 2, the
      // point (15,0) lies on the extended line, but the box ends at 12 and rejects it.
      const bool bInBox = x >= std::min(a.x, b.x) - t && x <= std::max(a.x, b.x) + t &&
                          y >= std::min(a.y, b.y) - t && y <= std::max(a.y, b.y) + t;
      bHit = bInBox && DrawingTool_DistanceToLine(x, y, a, b) <= t;
    }
  }
  FreeInkList(pList);
  return bHit;
}

// Maps the points from the current Rect to the new edges, keeping the edges chosen by nGrip as
// anchor. For ordered rectangles every grip from 1 to 8 gives the same result: shrinking 0..100 to
// 0..50 moves x = 80 to 40 from either side. The grip matters when the new edges are crossed or a
// scale is 0. SetInkList then derives Rect from the moved points, so it need not equal the
// rectangle passed in.
int CPDE_DrawingAnnotInk::ScaleToRect(int nGrip, float nl, float nr, float nb, float nt) {
  DrawingTool_InkList* pList = GetInkList();
  if (!pList) return 0;
  const CFX_FloatRect r = GetAnnotRect();
  const float w = std::fabs(r.right - r.left), h = std::fabs(r.top - r.bottom);
  // Scales are never negative, so crossed edges do not mirror the drawing. A Rect without width
  // would divide by zero; scale 0 puts all points on the anchored edge instead.
  const float sx = w < 0.0001f ? 0 : std::fabs(nr - nl) / w;
  const float sy = h < 0.0001f ? 0 : std::fabs(nt - nb) / h;
  for (DrawingTool_PointArray& stroke : *pList) {
    for (int i = 0; i < stroke.GetSize(); ++i) {
      const CFX_PointF p = stroke.GetAt(i);
      CFX_PointF q = p;
      switch (nGrip) {
        case 3:
        case 4:
          q = CFX_PointF(nr + sx * (p.x - r.right), nt + sy * (p.y - r.top));
          break;
        case 5:
        case 6:
          q = CFX_PointF(nl + sx * (p.x - r.left), nt + sy * (p.y - r.top));
          break;
        case 7:
        case 8:
          q = CFX_PointF(nl + sx * (p.x - r.left), nb + sy * (p.y - r.bottom));
          break;
        case 1:
        case 2:
          q = CFX_PointF(nr + sx * (p.x - r.right), nb + sy * (p.y - r.bottom));
          break;
        default:
          break;
      }
      stroke.SetAt(i, q);
    }
  }
  if (!pList->empty()) SetInkList(*pList);
  FreeInkList(pList);
  return 1;
}

// Requires the same non-zero number of strokes in both arrays and, in each, one pressure per
// coordinate pair: 6 numbers need 3 pressures. A stroke with an odd count of numbers can never
// match.
bool CPDE_DrawingAnnotInk::HasValidPressureList() {
  CPDF_Array* pInk = GetInkListArray();
  CPDF_Array* pPres = GetPressureListArray();
  if (!pInk || !pPres || pInk->GetCount() != pPres->GetCount() || pInk->GetCount() == 0)
    return false;
  for (DWORD i = 0; i < pInk->GetCount(); ++i) {
    CPDF_Array* pStroke = pInk->GetArray(i);
    CPDF_Array* pValues = pPres->GetArray(i);
    if (!pStroke || !pValues || pValues->GetCount() * 2 != pStroke->GetCount()) return false;
  }
  return true;
}

void CPDE_DrawingAnnotInk::ResetAppearance() {
  if (!m_pDict) return;
  if (GetPressureListArray() && HasValidPressureList())
    WritePressureAppearance();
  else
    WriteCurveAppearance();
}

// Emits one path without painting it. Here c is always where the written path ends and k the next
// unused point. Three points go into one cubic where the direction holds steady, and straight
// pieces are used where it turns. For (0,0), (1,1), (2,3), (4,4) all steps go up and right, so a
// single curve runs to (4,4) with the two middle points as controls.
void CPDE_DrawingAnnotInk::AppendSmoothedStroke(CFX_ByteString& content,
                                                const DrawingTool_PointArray& P) {
  const int n = P.GetSize();
  if (n < 1) return;
  content += Format("%.3f %.3f m\n", P.GetAt(0).x, P.GetAt(0).y);
  if (n == 1) {
    // A line of zero length still paints a dot, because WriteCurveAppearance sets round caps.
    content += Format("%.3f %.3f l\n", P.GetAt(0).x, P.GetAt(0).y);
    return;
  }
  CFX_PointF c = P.GetAt(0);
  int k = 1;
  while (k < n) {
    if (k == n - 1) {
      StraightCubic(content, c, P.GetAt(k));
      c = P.GetAt(k);
      k += 1;
    } else if (k == n - 2) {
      const CFX_PointF d1 = Minus(P.GetAt(k), c), d2 = Minus(P.GetAt(k + 1), P.GetAt(k));
      // With two points left, a change of direction above 60 degrees (pi/3) keeps the corner. From
      // (0,0) through (10,0) to (10,10) the angles are 0 and 90 degrees, so a straight piece goes
      // to (10,0) and the next pass draws the last one.
      if (std::fabs(DirectionAngle(d1) - DirectionAngle(d2)) > 1.0471976f) {
        StraightCubic(content, c, P.GetAt(k));
        c = P.GetAt(k);
        k += 1;
      } else {
        // The v operator takes the current point as its first control point, so the curve leaves
        // c, bends towards point k and ends at k + 1.
        content += FX_FormatCLocale("%.3f %.3f %.3f %.3f v\n", P.GetAt(k).x, P.GetAt(k).y,
                                    P.GetAt(k + 1).x, P.GetAt(k + 1).y)
                       .c_str();
        c = P.GetAt(k + 1);
        k += 2;
      }
    } else {
      const CFX_PointF d1 = Minus(P.GetAt(k), c), d2 = Minus(P.GetAt(k + 1), P.GetAt(k)),
                       d3 = Minus(P.GetAt(k + 2), P.GetAt(k + 1));
      // Steps count as alike when both components have the same sign: (3,1) and (5,2) do, (3,1)
      // and (5,-2) do not.
      const bool bSame23 = Sign(d2.x) == Sign(d3.x) && Sign(d2.y) == Sign(d3.y);
      const bool bSame12 = Sign(d1.x) == Sign(d2.x) && Sign(d1.y) == Sign(d2.y);
      // Unless all three steps agree, the path first goes straight to point k. Both branches below
      // rely on this: the cubic then starts at k instead of rounding off the corner, and the
      // straight branch needs k as its current point.
      if (!bSame12 || !bSame23) StraightCubic(content, c, P.GetAt(k));
      if (bSame23) {
        content +=
            FX_FormatCLocale("%.3f %.3f %.3f %.3f %.3f %.3f c\n", P.GetAt(k).x, P.GetAt(k).y,
                             P.GetAt(k + 1).x, P.GetAt(k + 1).y, P.GetAt(k + 2).x, P.GetAt(k + 2).y)
                .c_str();
        c = P.GetAt(k + 2);
        k += 3;
      } else {
        StraightCubic(content, P.GetAt(k), P.GetAt(k + 1));
        c = P.GetAt(k + 1);
        k += 2;
      }
    }
  }
}

// Without a readable stroke it returns early, leaving the existing appearance and Rect in place.
void CPDE_DrawingAnnotInk::WriteCurveAppearance() {
  DrawingTool_InkList* pList = GetInkList();
  if (!pList) return;
  if (pList->empty()) {
    FreeInkList(pList);
    return;
  }
  COLORREF color = 0;
  GetColor(color);
  CFX_ByteString content = drawing::ColorOperator(color, "RG", "\n");
  const int w = drawing::WidthOf(this);
  content += FX_FormatCLocale("%d w\n1 J\n1 j\n", w).c_str();
  // The sine of 30 degrees is 0.5, so the miter limit is twice the width: a width of 3 writes
  // 6.000.
  const float angle = 3.14159265f / 6;
  content += FX_FormatCLocale("%.3f M\n", static_cast<float>(w) / std::sin(angle)).c_str();
  const int opacity = drawing::OpacityOf(this, 96);
  if (opacity != 100) content += FX_FormatCLocale("/%s gs\n", kDrawingTool_GStateName).c_str();
  for (const DrawingTool_PointArray& stroke : *pList) {
    AppendSmoothedStroke(content, stroke);
    content += "S\n";
  }
  FreeInkList(pList);
  // The margin is the width plus three pixels, so a width of 2 gives 5, and at least 4.
  const int g = w < 1 ? 4 : w + 3;
  float mx = 0, my = 0, nx = 0, ny = 0;
  DrawingTool_PixelsToPoints(g, g, mx, my, kDrawingTool_PointUnit);
  DrawingTool_PixelsToPoints(16, 16, nx, ny, kDrawingTool_PointUnit);
  // Bounds are taken again from the dictionary, since the strokes may have changed without m_BBox
  // following. The same rectangle then serves as Rect and for the appearance.
  GetPointsBBox(m_BBox);
  const CFX_FloatRect rect = drawing::AtLeast(drawing::Grown(m_BBox, mx, my), nx, ny);
  SetRect(rect);
  drawing::WriteNormalAppearance(this, rect, content, opacity);
}

// Feeds each stroke with its pressures to the paint manager and collects the resulting outlines
// into one path to be filled. If no outline results, Rect and the old appearance remain.
void CPDE_DrawingAnnotInk::WritePressureAppearance() {
  COLORREF color = 0xFF;
  if (!GetColor(color)) color = 0xFF;
  CPDE_DrawingAnnotPaintModuleMgr canvas;
  canvas.SetColor(color);
  canvas.SetWidth(drawing::WidthOf(this));
  canvas.BeginPath();
  DrawingTool_InkList* pInk = GetInkList();
  DrawingTool_PressureList* pPres = GetPressureList();
  CFX_PathData outline;
  for (size_t s = 0; pInk && pPres && s < pInk->size() && s < pPres->size(); ++s) {
    const DrawingTool_PointArray& stroke = (*pInk)[s];
    const DrawingTool_FloatArray& pressures = (*pPres)[s];
    const int n = stroke.GetSize();
    if (n < 1) continue;
    auto feed = [&](int i, int flags) {
      // A stroke with fewer pressures than points repeats its last one: with 3 points and 2
      // pressures, the third point uses index 1. GetPressureList drops empty strokes, so that
      // index is never below 0.
      canvas.AddPoint(stroke.GetAt(i).x, stroke.GetAt(i).y,
                      pressures.GetAt(std::min(i, pressures.GetSize() - 1)), flags);
    };
    feed(0, CPDE_DrawingAnnotPaintModuleMgr::kFirstPoint);
    for (int i = 1; i < n - 1; ++i) feed(i, CPDE_DrawingAnnotPaintModuleMgr::kNextPoint);
    // A stroke of one point is fed twice, as first and as last point, so it is still closed
    // properly.
    feed(n - 1, CPDE_DrawingAnnotPaintModuleMgr::kLastPoint);
    canvas.Paint();
    if (CFX_PathData* pPath = canvas.GetOutlinePath()) outline.Append(pPath);
  }
  FreeInkList(pInk);
  FreePressureList(pPres);
  if (outline.GetPointCount() == 0) return;
  CFX_FloatRect box;
  GetPointsBBox(box);
  box.Normalize();
  // The same box becomes the form's BBox and the annotation's Rect. Viewers map one onto the
  // other, so differing boxes would shift or scale the drawing.
  box = CFX_FloatRect(box.left - 1, box.bottom - 1, box.right + 1, box.top + 1);
  WritePressureFormXObject(outline, box);
  SetRect(box);
  const int opacity = drawing::OpacityOf(this, 96);
  // Comes after WritePressureFormXObject, which replaces the whole AP entry; anything attached to
  // the earlier one would be lost.
  if (opacity != 100) DrawingTool_SetOpacityGState(opacity / 100.0f, m_pDict);
  ClearCachedAppearance();
}

void CPDE_DrawingAnnotInk::WritePressureFormXObject(const CFX_PathData& path,
                                                    const CFX_FloatRect& box) {
  CPDF_Document* pDoc = GetPDFDocument();
  if (!pDoc || !m_pDict) return;
  COLORREF color = 0xFF;
  if (!GetColor(color)) color = 0xFF;
  auto* pStreamDict = new CPDF_Dictionary;
  pStreamDict->SetAtName("Type", "XObject");
  pStreamDict->SetAtName("Subtype", "Form");
  pStreamDict->SetAtRect("BBox", box);
  auto* pStream = new CPDF_Stream(pStreamDict);
  // The stream has to be an indirect object before AP can refer to it by number below.
  pDoc->AddIndirectObject(pStream);
  CFX_ByteTextBuf buf;
  {
    // One filled path object, written by the engine's content writer.
    CPDF_Form form(pDoc, nullptr, pStream);
    auto* pPath = new CPDF_PathObject;
    pPath->DefaultStates();
    // The colour keeps red in its lowest byte, so the fallback 0xFF becomes 1, 0, 0.
    const float rgb[3] = {(color & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f,
                          ((color >> 16) & 0xFF) / 255.0f};
    pPath->m_ColorState.GetModify()->m_FillColor.SetDeviceColorSpace(PDFCS_DEVICERGB);
    pPath->m_ColorState.GetModify()->m_FillColor.SetValue(rgb, 3);
    pPath->m_Path = path;
    // Outlines of strokes can overlap. Even-odd filling would leave areas covered twice unpainted.
    pPath->m_FillType = PDFFILL_WINDING;
    pPath->m_bStroke = FALSE;
    pPath->CalcBoundingBox();
    form.AppendObject(pPath);
    CPDF_ContentGenerator(&form).WritePageObjects(buf);
  }
  CFX_ByteString content;
  // A graphics state affects only what is painted after it, so its operator has to precede the
  // path.
  if (drawing::OpacityOf(this, 96) != 100)
    content = FX_FormatCLocale("/%s gs\n", kDrawingTool_GStateName).c_str();
  content += CFX_ByteString(reinterpret_cast<const char*>(buf.GetBuffer()),
                            static_cast<int>(buf.GetSize()));
  // The form built on this stream ended with the block above, so the data is not replaced under
  // it.
  pStream->SetData(reinterpret_cast<const BYTE*>(content.c_str()), content.GetLength());
  auto* pAP = new CPDF_Dictionary;
  pAP->SetAtReference("N", pDoc, pStream->GetObjNum());
  m_pDict->SetAt("AP", pAP);
}

// Writes one gesture element per stroke, so (1,2) and (3,4) become
// "1.000000,2.000000;3.000000,4.000000". The comma separates x from y, hence numbers in the C
// locale with a decimal point. Without an InkList no inklist element is written.
void CPDE_DrawingAnnotInk::ExportXFDF(CXML_Element* pElement) {
  if (!pElement || !m_pDict) return;
  drawing::ExportBorderStyle(this, pElement);
  drawing::ExportWidth(this, pElement);
  drawing::ExportDashes(this, pElement);
  CPDE_MarkupAnnot::ExportXFDF(pElement);
  DrawingTool_InkList* pList = GetInkList();
  if (!pList) return;
  auto* pInk = new CXML_Element("inklist");
  for (const DrawingTool_PointArray& stroke : *pList) {
    std::string text;
    for (int i = 0; i < stroke.GetSize(); ++i) {
      if (i) text += ";";
      text += FX_FormatCLocale("%f,%f", stroke.GetAt(i).x, stroke.GetAt(i).y);
    }
    auto* pGesture = new CXML_Element("gesture");
    pGesture->AddChildContent(CFX_WideString::FromUTF8(text));
    pInk->AddChildElement(pGesture);
  }
  pElement->AddChildElement(pInk);
  FreeInkList(pList);
}

// The width is imported before the strokes because SetInkList sizes Rect from the border width. An
// inklist without gestures yields an empty list, which SetInkList refuses, so existing strokes
// stay.
void CPDE_DrawingAnnotInk::ImportXFDF(CXML_Element* pElement) {
  if (!pElement || !m_pDict) return;
  drawing::ImportWidth(this, pElement);
  drawing::ImportDashes(this, pElement);
  drawing::ImportBorderStyle(this, pElement, false);
  if (CXML_Element* pInk = pElement->GetElement("", "inklist")) {
    DrawingTool_InkList list;
    bool bValid = true;
    for (DWORD i = 0; bValid && i < pInk->CountChildren(); ++i) {
      CXML_Element* pGesture = pInk->GetElement(i);
      if (!pGesture) continue;
      std::vector<std::pair<float, float>> points;
      bValid = drawing::ScanPointList(pGesture->GetTextContent(), points);
      DrawingTool_PointArray stroke;
      for (const auto& p : points) stroke.Add(CFX_PointF(p.first, p.second));
      list.push_back(std::move(stroke));
    }
    // A gesture with a number that is not finite refuses the whole list.
    if (bValid) SetInkList(list);
  }
  CPDE_MarkupAnnot::ImportXFDF(pElement);
}
