/*
 * Mouse messages fill three lists, and the document stays untouched until the button goes up. A
 * move over an erasable ink adds its dictionary to m_Hits, then a device point to m_Samples and a
 * disc radius to m_Radii; OnDraw pairs the last two by index, so they must stay equally long.
 * OnLButtonUp opens an undo group and has the samples turned into page points, which EraseInk
 * applies to one hit after another. EraseInk writes the ink after both passes, and the second pass
 * reads back what the first one stored. Forget ends a gesture by dropping the lists and the view
 * pointer.
 */
#include "annot/drawing/CPDE_DrawingAnnotRubberToolHandler.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "annot/drawing/CPDE_DrawingAnnotModule.h"
#include "annot/drawing/CPDE_DrawingAnnotUndo.h"
#include "annot/drawing/drawing_feedback.h"
#include "annot/drawing/drawing_ink_list.h"
#include "annot/framework/annot_utilities.h"
#include "annot/markup/markup_utilities.h"
#include "api/CReader_Annot.h"
#include "api/IPDE_App.h"
#include "api/IPDE_CommentsAnnot.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_Undo.h"
#include "app/dialogs/controls/CPDE_DateTime.h"
#include "engine/graphics/CFX_PathData.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "engine/pdf/CPDF_Array.h"

namespace {

// The Locked bit of a PDF annotation's flags; an ink that has it set is neither marked nor
// sampled.
constexpr int kLockedFlag = 0x80;
// Three pixels in four of the disc turn white.
constexpr FX_ARGB kTrailColor = 0xBFFFFFFF;

// The test is a square, not a circle: a point 9 off in both x and y is near although it lies about
// 12.7 away, while one exactly 10 off in x is not. The units are page units, so the reach does not
// follow the pixel radii in m_Radii, which serve the painted trail.
bool IsNearSample(const DrawingTool_PointArray& samples, const CFX_PointF& p) {
  for (int i = 0; i < samples.GetSize(); ++i)
    if (std::fabs(samples.GetAt(i).x - p.x) < 10 && std::fabs(samples.GetAt(i).y - p.y) < 10)
      return true;
  return false;
}

// The discriminant of the segment's line against the circle of radius 3
// around S, truncated toward zero.
double LineMeetsCircle(const CFX_PointF& p, const CFX_PointF& q, const CFX_PointF& s) {
  // Two equal points match none of the cases below and keep 0, which the caller counts as a miss.
  // CutCrossedSegments relies on this for a stroke's last point, which it pairs with itself.
  double d = 0;
  // Only a slanted line has a usable slope here; a vertical one would divide by zero, so the
  // axis-parallel cases have formulas of their own.
  if (p.x != q.x && p.y != q.y) {
    const double m = (static_cast<double>(p.y) - q.y) / (static_cast<double>(p.x) - q.x);
    // The line as y = m * x + b. For p (0, 1) and q (1, 3), m is 2 and b is (0 * 3 - 1 * 1) / (0 -
    // 1) = 1.
    const double b = (static_cast<double>(p.x) * q.y - static_cast<double>(p.y) * q.x) /
                     (static_cast<double>(p.x) - q.x);
    // Putting the line into the circle's equation gives a quadratic in x: t is its linear
    // coefficient, m * m + 1 its leading one, and the 9 in the constant term is the squared
    // radius.
    const double t = 2 * (m * b - s.x - s.y * m);
    d = t * t - 4 * (m * m + 1) * (static_cast<double>(s.x) * s.x + b * b - 2 * b * s.y +
                                   static_cast<double>(s.y) * s.y - 9);
  } else if (p.x == q.x && p.y != q.y) {
    // For a vertical line only the distance in x counts: 2 units off gives 4 * (9 - 4) = 20, 3
    // units gives 0 and 4 units gives -28.
    d = 4 * (9 - (static_cast<double>(p.x) - s.x) * (p.x - s.x));
  } else if (p.y == q.y && p.x != q.x) {
    d = 4 * (9 - (static_cast<double>(p.y) - s.y) * (p.y - s.y));
  }
  // A near tangent with a value such as 0.7 becomes 0 and so fails the caller's test for 1 or
  // more.
  return std::trunc(d);
}

// The ends are excluded and may come in either order, so a sample level in x with an end point
// does not count as between.
bool StrictlyBetween(float v, float a, float b) { return (a < v && v < b) || (b < v && v < a); }

// Collects pieces of strokes with their pressures.
struct Pieces {
  DrawingTool_InkList& out;
  // Null when pressures are not wanted; Add and End then leave the pressures alone.
  DrawingTool_PressureList* pOut;
  DrawingTool_PointArray points;
  DrawingTool_FloatArray pressures;
  void Add(const CFX_PointF& p, const DrawingTool_FloatArray* pPres, int i) {
    points.Add(p);
    // A missing pressure is filled with 0.5, so that the pressures keep one entry per point even
    // when the source list is absent or too short.
    if (pOut) pressures.Add(pPres && i < pPres->GetSize() ? pPres->GetAt(i) : 0.5f);
  }
  void End() {
    // An empty run makes no stroke, so End may be called several times in a row, as happens when
    // neighbouring points are rubbed out.
    if (points.GetSize() == 0) return;
    out.push_back(std::move(points));
    // A moved-from container is not promised to be empty, so a fresh one is assigned before the
    // next piece is collected.
    points = DrawingTool_PointArray();
    if (pOut) {
      // Pushed together with the points, which keeps stroke n and pressure list n in step.
      pOut->push_back(std::move(pressures));
      pressures = DrawingTool_FloatArray();
    }
  }
};

// Builds one inner array per stroke with the coordinates flat, as a PDF "InkList" holds them: a
// stroke through (1, 2) and (3, 4) becomes [[1 2 3 4]]. The caller receives a newly allocated
// array.
CPDF_Array* InkArrayOf(const DrawingTool_InkList& list) {
  auto* pArray = new CPDF_Array;
  for (const DrawingTool_PointArray& stroke : list) {
    auto* pStroke = new CPDF_Array;
    for (int i = 0; i < stroke.GetSize(); ++i) {
      pStroke->AddNumber(stroke.GetAt(i).x);
      pStroke->AddNumber(stroke.GetAt(i).y);
    }
    pArray->Add(pStroke);
  }
  return pArray;
}

void TellComments(IPDE_App* pApp, CReader_Annot* pAnnot) {
  if (IPDE_CommentsAnnot* pComments = pApp ? pApp->GetCommentsAnnot() : nullptr)
    pComments->NotifyCommentsChanged(pAnnot);
}

}  // namespace

CPDE_DrawingAnnotRubberToolHandler::CPDE_DrawingAnnotRubberToolHandler(
    IPDE_App* pApp, CPDE_DrawingAnnotModule* pModule)
    : CPDE_DrawingToolBase(pApp, pModule, "Rubber") {}

// Clears the raw page, dictionary and view pointers, so that nothing kept from a gesture is used
// after its page or document has gone. It does not repaint, so a caller that wants the trail off
// the screen must invalidate first.
void CPDE_DrawingAnnotRubberToolHandler::Forget() {
  m_Samples.RemoveAll();
  m_Radii.clear();
  m_Hits.clear();
  m_bCapturing = 0;
  m_pPageView = nullptr;
}

void CPDE_DrawingAnnotRubberToolHandler::OnActivate(int nActivation) {
  (void)nActivation;
  ResetDocuments("Ink");
}

void CPDE_DrawingAnnotRubberToolHandler::OnDeactivate() {
  ResetDocuments("Ink");
  Forget();
}

void CPDE_DrawingAnnotRubberToolHandler::OnDocClosed(IPDE_PEDocument* pDoc) {
  (void)pDoc;
  // The closed document is not compared with the rubbed one: a gesture in progress ends whichever
  // document closes.
  Forget();
}

void CPDE_DrawingAnnotRubberToolHandler::OnPagesWillChange() { Forget(); }

int CPDE_DrawingAnnotRubberToolHandler::OnKeyDown(UINT nKey, UINT nFlags) {
  (void)nKey;
  (void)nFlags;
  // Nonzero during a gesture, so keys count as handled while the button is held.
  return m_bCapturing;
}

int CPDE_DrawingAnnotRubberToolHandler::OnChar(UINT nChar, UINT nFlags) {
  (void)nFlags;
  return MKA_UndoShortcut(m_pApp, nChar);
}

int CPDE_DrawingAnnotRubberToolHandler::IsEnabled() { return CanDrawOnActiveDocument(); }

IPDE_SelectionHandler* CPDE_DrawingAnnotRubberToolHandler::GetToolSelectionHandler() {
  return m_pApp ? m_pApp->GetSelectionHandler("Annotation") : nullptr;
}

int CPDE_DrawingAnnotRubberToolHandler::OnLButtonDown(IPDE_PageView* pPageView, UINT nFlags,
                                                      const PDE_Point& point) {
  (void)nFlags;
  m_Samples.RemoveAll();
  m_Radii.clear();
  m_Hits.clear();
  FX_RECT page;
  if (pPageView) pPageView->GetPageRect(page);
  // A press outside the page still starts the gesture, with both points at 0, 0; the cursor can
  // then be dragged onto the page and rub there.
  if (pPageView && page.Contains(point.x, point.y))
    m_FirstPoint = m_LastPoint = point;
  else
    m_FirstPoint = m_LastPoint = PDE_Point{0, 0};
  m_pPageView = pPageView;
  m_bCapturing = pPageView ? 1 : 0;
  return 1;
}

int CPDE_DrawingAnnotRubberToolHandler::OnMouseMove(IPDE_PageView* pPageView, UINT nFlags,
                                                    const PDE_Point& point) {
  (void)nFlags;
  MKA_SetWindowCursor(pPageView, kCursorId);
  if (!m_bCapturing || !m_pPageView) return 1;
  // Samples are taken only where the cursor is over an ink that may be erased. Moving over blank
  // paper or another kind of comment adds neither a sample nor a hit.
  CReader_Annot* pAnnot = m_pPageView->GetAnnotAtPoint(point.x, point.y, nullptr);
  if (!pAnnot) return 0;
  auto* pInk = dynamic_cast<CPDE_DrawingAnnotInk*>(pAnnot);
  if (!pInk || pAnnot->GetType() != "Ink" || (pAnnot->GetFlags() & kLockedFlag) ||
      !pInk->IsModifiable())
    return 1;
  // An ink that belongs to a group is left whole, with the same result value as an empty spot.
  if (pInk->IsInGroup()) return 0;
  int width = 1;
  if (!pInk->GetBorderWidth(width)) width = 1;
  // Bounds the disc: the radius below runs from 7 to 19 pixels, so a border width of 20 counts as
  // 12 and gives 19.
  width = std::clamp(width, 0, 12);
  CPDF_Dictionary* pDict = pInk->GetAnnotDict();
  IPDE_PEPage* pPage = pInk->GetPage();
  // One entry per dictionary, however many moves cross the ink; a second entry would erase the
  // same ink twice and add a second undo item for it.
  if (std::none_of(m_Hits.begin(), m_Hits.end(),
                   [pDict](const Hit& h) { return h.pDict == pDict; }))
    m_Hits.push_back(Hit{pPage, pDict});
  FX_RECT page;
  m_pPageView->GetPageRect(page);
  if (!page.Contains(point.x, point.y)) return 1;
  // Pushed with its sample and after the page test, so a point off the page adds neither and the
  // two lists stay parallel.
  const int r = width + 7;
  m_Samples.Add(point);
  m_Radii.push_back(r);
  m_LastPoint = point;
  // The trail is painted in the view's paint.
  DrawingTool_InvalidateDeviceRect(m_pPageView,
                                   FX_RECT(point.x - r - 1, point.y - r - 1, point.x + r + 1,
                                           point.y + r + 1));
  return 1;
}

int CPDE_DrawingAnnotRubberToolHandler::OnDraw(IPDE_PageView* pPageView,
                                                CFX_RenderDevice* pDevice,
                                                const CFX_Matrix* pMatrix) {
  (void)pMatrix;
  // The trail belongs to the view where the button went down; another view paints nothing, while a
  // null view is let through.
  if (!pDevice || !m_bCapturing || !m_pPageView || (pPageView && pPageView != m_pPageView))
    return 1;
  // The discs go into one path filled once. The colour is translucent, so filling them one by one
  // would make overlapping discs build up, and the winding rule keeps the overlaps filled.
  CFX_PathData path;
  for (int i = 0; i < m_Samples.GetSize(); ++i) {
    const PDE_Point p = m_Samples.GetAt(i);
    const float r = static_cast<float>(m_Radii[static_cast<size_t>(i)]);
    // A polygon of 16 corners stands in for the circle, 22.5 degrees apart: k = 0 lies at (x + r,
    // y), k = 4 at (x, y + r).
    for (int k = 0; k < 16; ++k) {
      const double a = k * 3.14159265358979 / 8;
      const float x = p.x + r * static_cast<float>(std::cos(a));
      const float y = p.y + r * static_cast<float>(std::sin(a));
      if (k == 0)
        path.MoveTo(x, y);
      else
        path.LineTo(x, y);
    }
    path.ClosePath();
  }
  if (m_Samples.GetSize() > 0) pDevice->DrawPath(&path, nullptr, nullptr, kTrailColor, 0, FXFILL_WINDING);
  return 1;
}

int CPDE_DrawingAnnotRubberToolHandler::OnLButtonUp(IPDE_PageView* pPageView, UINT nFlags,
                                                    const PDE_Point& point) {
  (void)pPageView;
  (void)nFlags;
  (void)point;
  // A release without a matching press, or after Forget ran in mid-gesture, changes nothing.
  if (!m_bCapturing || !m_pPageView) {
    Forget();
    return 1;
  }
  IPDE_PageView* pView = m_pPageView;
  IPDE_DocView* pDocView = pView->GetDocView();
  IPDE_PEDocument* pDoc = pDocView ? pDocView->GetDocument() : nullptr;
  if (!pDoc && pView->GetPage()) pDoc = pView->GetPage()->GetDocument();
  IPDE_Undo* pUndo = GetUndo(m_pApp);
  // Opened before the erasing because EraseInk adds one item per ink; the group joins them.
  // EndGroup below has the same condition, so the two calls stay paired.
  if (pUndo && pDoc) pUndo->BeginGroup(pDoc, u"Rubber", 1);
  // Without samples there is nothing to cut with, and the document is not marked as modified.
  if (m_Samples.GetSize() > 0) {
    EraseHitInks(pView);
    if (pDoc) pDoc->SetModified();
  }
  if (pUndo && pDoc) pUndo->EndGroup(pDoc, 0);
  FX_RECT page;
  pView->GetPageRect(page);
  // Covers the whole page and 24 pixels around it, which takes the trail off the screen along with
  // the cut strokes.
  DrawingTool_InvalidateDeviceRect(pView, annot::Inflated(page, 24));
  Forget();
  FinishGesture();
  return 1;
}

void CPDE_DrawingAnnotRubberToolHandler::EraseHitInks(IPDE_PageView* pPageView) {
  DrawingTool_PointArray samples;
  DrawingTool_DevicePointsToPage(pPageView, m_Samples, samples);
  // The loop runs over a copy, so a Forget that is reached while inks are rewritten or deleted may
  // clear m_Hits without breaking the iteration.
  const std::vector<Hit> hits = m_Hits;
  for (const Hit& hit : hits) {
    // The page may have rebuilt its comment objects meanwhile: find the
    // comment by its dictionary.
    auto* pInk = dynamic_cast<CPDE_DrawingAnnotInk*>(MKA_FindComment(hit.pPage, hit.pDict));
    // An ink that can no longer be found is skipped; the other hits are still erased.
    if (pInk) EraseInk(pPageView, pInk, samples);
  }
}

void CPDE_DrawingAnnotRubberToolHandler::EraseInk(IPDE_PageView* pPageView,
                                                  CPDE_DrawingAnnotInk* pInk,
                                                  const DrawingTool_PointArray& samples) {
  DrawingTool_InkList* pStrokes = pInk->GetInkList();
  if (!pStrokes) return;
  // Pressures are cut with their points whenever they match the strokes:
  // the pencil's own pen ink carries no ink-type mark, and cutting only its
  // points would leave a pressure list that no longer fits.
  const bool bPressure = pInk->HasValidPressureList();
  DrawingTool_PressureList* pPressures = bPressure ? pInk->GetPressureList() : nullptr;
  // The old strokes and pressures are copied for undo before the lists are freed and the entries
  // removed; after that there would be nothing left to restore.
  CPDF_Array* pOldInk = InkArrayOf(*pStrokes);
  CPDF_Array* pOldPressure = bPressure ? DrawingTool_CopyArray(pInk->GetPressureListArray()) : nullptr;

  // First pass: the points under the eraser go and the strokes split
  // there. Its result is written to the ink and drawn, and the other views
  // are told, before the second pass cuts it again.
  DrawingTool_InkList touched;
  DrawingTool_PressureList touchedPressures;
  RemoveTouchedPoints(*pStrokes, pPressures, samples, touched, bPressure ? &touchedPressures : nullptr);
  // The lists got from the ink are freed by this method, here and again after the second pass,
  // once the cutting has copied what it keeps.
  pInk->FreeInkList(pStrokes);
  if (pPressures) CPDE_DrawingAnnotInk::FreePressureList(pPressures);
  // Kept from before the cut because the strokes may shrink: the repaint must also reach the
  // places where erased pieces were.
  const CFX_FloatRect before = pInk->GetAnnotRect();
  // Both entries go before the new ones are written, so an ink rubbed away completely keeps no old
  // strokes or pressures.
  pInk->RemoveInkList();
  if (bPressure) pInk->RemovePressureList();
  if (!touched.empty()) {
    pInk->AddStrokes(touched);
    if (bPressure) pInk->SetPressureList(touchedPressures);
  }
  pInk->ResetAppearance();
  IPDE_PEPage* pPage = pInk->GetPage();
  if (pPage) {
    pPage->UpdateAnnotInOtherViews(nullptr, pInk);
    // The area the ink covered before, where pieces went, and its new "Rect".
    CFX_FloatRect area = before;
    area.Union(pInk->GetAnnotRect());
    PDE_FloatRectArray rects;
    rects.Add(area);
    pPage->NotifyOtherViews(nullptr, rects);
  }

  // Second pass: segments the eraser crossed between kept points go, read
  // back from the ink the first pass wrote.
  CPDE_DateTime created;
  pInk->GetCreationDate(created);
  CPDE_DateTime oldDate;
  // Read before SetModDate below, so that the undo item can hold the old time beside the new one.
  pInk->GetModDate(oldDate);
  const CPDE_DateTime now;
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  DrawingTool_InkList after;
  DrawingTool_PressureList afterPressures;
  // If there is no list to read back, the result stays empty and the ink takes the delete path
  // below.
  if (DrawingTool_InkList* pFirst = pInk->GetInkList()) {
    DrawingTool_PressureList* pFirstPressures = bPressure ? pInk->GetPressureList() : nullptr;
    CutCrossedSegments(*pFirst, pFirstPressures, samples, after, pFirstPressures ? &afterPressures : nullptr);
    pInk->FreeInkList(pFirst);
    if (pFirstPressures) CPDE_DrawingAnnotInk::FreePressureList(pFirstPressures);
  }
  pInk->RemoveInkList();
  if (bPressure) pInk->RemovePressureList();
  const bool bDeleted = after.empty();
  CPDF_Array* pNewInk = nullptr;
  CPDF_Array* pNewPressure = nullptr;
  if (!bDeleted) {
    pInk->SetInkList(after);
    if (bPressure) pInk->SetPressureList(afterPressures);
    pInk->ClearCachedAppearance();
    pInk->ResetAppearance();
    // Undo gets its own copies of what was stored, taken after the write. For a deleted ink both
    // pointers stay null and the flag tells the item so.
    pNewInk = DrawingTool_CopyArray(pInk->GetInkListArray());
    if (bPressure) pNewPressure = DrawingTool_CopyArray(pInk->GetPressureListArray());
  } else {
    pInk->ClearCachedAppearance();
  }
  pInk->SetModDate(now);
  auto* pItem = new CPDE_DrawingAnnotUndoRubber(pPage, pInk->GetAnnotDict(), pOldInk, pNewInk,
                                                bDeleted ? 1 : 0, pOldPressure, pNewPressure,
                                                bPressure ? 1 : 0);
  pItem->m_Description = u"Rubber";
  pItem->m_CreationDate = created;
  pItem->m_OldModDate = oldDate;
  pItem->m_NewModDate = now;
  // Without an undo manager or a document nobody takes the item over, so it is released here.
  if (IPDE_Undo* pUndo = GetUndo(m_pApp); pUndo && pDoc)
    pUndo->AddItem(pDoc, pItem, 0);
  else
    pItem->Release();
  if (bDeleted) {
    // Plain and pressure ink alike leave the comments list.
    TellComments(m_pApp, pInk);
    DrawingTool_RemoveCurrentInk(pInk);
    if (pPage) pPage->DeleteAnnot(pInk);
  } else {
    if (pPage) pPage->UpdateAnnotInOtherViews(nullptr, pInk);
    MKA_RefreshPropertyBox(m_pApp);
  }
  if (pPageView) {
    FX_RECT device;
    pPageView->PageRectToDevice(before.left, before.right, before.bottom, before.top, device);
    // The page's y axis normally points up and the device's down, so the converted edges may come
    // out swapped and are put in order before growing.
    device.Normalize();
    DrawingTool_InvalidateDeviceRect(pPageView, annot::Inflated(device, 24));
  }
}

void CPDE_DrawingAnnotRubberToolHandler::RemoveTouchedPoints(
    const DrawingTool_InkList& in, const DrawingTool_PressureList* pIn,
    const DrawingTool_PointArray& samples, DrawingTool_InkList& out,
    DrawingTool_PressureList* pOut) {
  Pieces pieces{out, pOut, {}, {}};
  for (size_t s = 0; s < in.size(); ++s) {
    const DrawingTool_FloatArray* pPres = pIn && s < pIn->size() ? &(*pIn)[s] : nullptr;
    for (int i = 0; i < in[s].GetSize(); ++i) {
      const CFX_PointF& p = in[s].GetAt(i);
      // Touched points end the piece and are left out. With points at x = 0, 20, 40, 60, 80 on one
      // level and a sample on 40, the pieces are 0-20 and 60-80. Pieces of a single point are kept
      // here; the second pass removes them.
      if (!IsNearSample(samples, p))
        pieces.Add(p, pPres, i);
      else
        pieces.End();
    }
    // Closes the piece at the stroke's end, otherwise the next stroke would be joined to it.
    pieces.End();
  }
}

void CPDE_DrawingAnnotRubberToolHandler::CutCrossedSegments(
    const DrawingTool_InkList& in, const DrawingTool_PressureList* pIn,
    const DrawingTool_PointArray& samples, DrawingTool_InkList& out,
    DrawingTool_PressureList* pOut) {
  // The pieces are gathered here first because the too-short ones can be told apart only once they
  // are complete.
  DrawingTool_InkList cut;
  DrawingTool_PressureList cutPressures;
  Pieces pieces{cut, pOut ? &cutPressures : nullptr, {}, {}};
  for (size_t s = 0; s < in.size(); ++s) {
    const DrawingTool_FloatArray* pPres = pIn && s < pIn->size() ? &(*pIn)[s] : nullptr;
    const DrawingTool_PointArray& stroke = in[s];
    for (int i = 0; i < stroke.GetSize(); ++i) {
      const CFX_PointF& p = stroke.GetAt(i);
      const CFX_PointF& q = i + 1 < stroke.GetSize() ? stroke.GetAt(i + 1) : p;
      bool bEmitted = false;
      for (int k = 0; k < samples.GetSize(); ++k) {
        const CFX_PointF& e = samples.GetAt(k);
        if (!bEmitted) {
          // The point is copied on the first sample, so this pass needs at least one: with none,
          // no point would reach the output. OnLButtonUp starts the erasing only when samples
          // exist.
          pieces.Add(p, pPres, i);
          bEmitted = true;
        }
        // Only the connection goes, both points stay: p ends this piece and q begins the next. For
        // p (0, 0), q (30, 0) and a sample at (15, 2) the discriminant is 4 * (9 - 4) = 20 and 15
        // lies between 0 and 30, so the stroke is cut. One crossing is enough, hence the break.
        if (LineMeetsCircle(p, q, e) >= 1 && StrictlyBetween(e.x, p.x, q.x)) {
          pieces.End();
          break;
        }
      }
    }
    pieces.End();
  }
  // Strokes of one point, or of two equal points, go.
  for (size_t s = 0; s < cut.size(); ++s) {
    const DrawingTool_PointArray& stroke = cut[s];
    const int n = stroke.GetSize();
    if (n == 1 || (n == 2 && stroke.GetAt(0).x == stroke.GetAt(1).x &&
                   stroke.GetAt(0).y == stroke.GetAt(1).y))
      continue;
    out.push_back(std::move(cut[s]));
    // Uses the same index as the stroke, so a dropped stroke loses its pressures too and the two
    // outputs stay parallel.
    if (pOut && s < cutPressures.size()) pOut->push_back(std::move(cutPressures[s]));
  }
}
