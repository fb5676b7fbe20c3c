// The handlers of polygons and polylines: hit tests along the edges (and
// inside a filled polygon), a handle at every vertex, vertex drags, body
// drags, placement at a rectangle, moves to another page and pasted
// copies, each one undo step.

#include <algorithm>
#include <cmath>

#include "annot/drawing/CPDE_DrawingAnnotHandlers.h"
#include "annot/drawing/CPDE_DrawingAnnotVertexChain.h"
#include "annot/drawing/CPDE_DrawingAnnotUndo.h"
#include "annot/drawing/drawing_feedback.h"
#include "annot/drawing/drawing_measure.h"
#include "annot/framework/annot_utilities.h"
#include "annot/markup/CPDE_MarkupAnnotHandler.h"
#include "annot/markup/CPDE_MarkupAnnotPopup.h"
#include "annot/markup/markup_utilities.h"
#include "api/IPDE_Annot.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PageView.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Page.h"

namespace {

// Page point to device point. Without a view the result is (0, 0), so callers check the view first
// where the position matters.
PDE_Point Dev(IPDE_PageView* pPageView, const CFX_PointF& p) {
  PDE_Point d{0, 0};
  if (pPageView) pPageView->PagePointToDevice(p.x, p.y, d.x, d.y);
  return d;
}

// Bounding box of the points in device units, shifted by (dx, dy) at the end. One point gives a
// box without width or height; an empty list gives the default rectangle, shifted.
FX_RECT DeviceBox(IPDE_PageView* pPageView, const DrawingTool_PointArray& points, int dx, int dy) {
  FX_RECT box;
  for (int i = 0; i < points.GetSize(); ++i) {
    const PDE_Point p = Dev(pPageView, points.GetAt(i));
    if (i == 0) {
      // The first point seeds the box, so that the default corner cannot stretch it towards a
      // place where no vertex lies.
      box = FX_RECT(p.x, p.y, p.x, p.y);
      continue;
    }
    box.left = std::min(box.left, p.x);
    box.right = std::max(box.right, p.x);
    box.top = std::min(box.top, p.y);
    box.bottom = std::max(box.bottom, p.y);
  }
  return annot::Offset(box, dx, dy);
}

// Moves the points in place by d, which must be in the units of the list: for stored vertices that
// is page units, hence the PageOffset calls before it.
void Shift(DrawingTool_PointArray& points, const CFX_PointF& d) {
  for (int i = 0; i < points.GetSize(); ++i) {
    CFX_PointF p = points.GetAt(i);
    points.SetAt(i, CFX_PointF(p.x + d.x, p.y + d.y));
  }
}

// Gives a caller a list of its own. The pointer from Vertices leads to the object's member list,
// which any further Vertices call overwrites.
void CopyPoints(const DrawingTool_PointArray& from, DrawingTool_PointArray& to) {
  to.RemoveAll();
  for (int i = 0; i < from.GetSize(); ++i) to.Add(from.GetAt(i));
}

}  // namespace

// One class serves both subtypes, and m_bPolygon later decides about the closing edge, the fill
// test and the kind of measure. The conditional spells out std::initializer_list because a bare
// braced list cannot be an operand of ?:.
CPDE_DrawingAnnotVertexHandler::CPDE_DrawingAnnotVertexHandler(IPDE_App* pApp, bool bPolygon)
    : CPDE_DrawingAnnotHandlerBase(
          pApp, bPolygon ? "Polygon" : "PolyLine",
          bPolygon ? "PolygonAnnotHandler" : "PolyLineAnnotHandler",
          bPolygon ? u"Polygon Properties" : u"PolyLine Properties",
          bPolygon ? std::initializer_list<const char*>{"Polygon", "Cloudy", "Area"}
                   : std::initializer_list<const char*>{"PolyLine", "Perimeter"}),
      m_bPolygon(bPolygon) {}

// Null for an annotation that is not a vertex chain. Otherwise the object's own list, freshly
// read, so two calls return the same address and the second discards unsaved changes made through
// the first.
DrawingTool_PointArray* CPDE_DrawingAnnotVertexHandler::Vertices(CReader_Annot* pAnnot) {
  auto* pChain = dynamic_cast<CPDE_DrawingAnnotVertexChain*>(pAnnot);
  return pChain ? &pChain->GetVertices() : nullptr;
}

// Does nothing for other annotation types. Callers must still bring the rest of the comment up to
// date, by ResetAppearance or by one of the commit helpers.
void CPDE_DrawingAnnotVertexHandler::SetVertices(CReader_Annot* pAnnot,
                                                 const DrawingTool_PointArray& vertices) {
  if (auto* pChain = dynamic_cast<CPDE_DrawingAnnotVertexChain*>(pAnnot)) pChain->SetVertices(vertices);
}

// A polygon is measured by its area, a polyline by its length.
void CPDE_DrawingAnnotVertexHandler::UpdateMeasure(CReader_Annot* pAnnot) {
  auto* pComment = dynamic_cast<CPDE_Annot*>(pAnnot);
  if (!pComment) return;
  if (m_bPolygon)
    DrawingTool_UpdateAreaMeasure(GetApp(), pComment);
  else
    DrawingTool_UpdateLengthMeasure(GetApp(), pComment);
}

// Builds the description of an undo step. With the verb "Move" and the subject "Zone" a polygon
// gives "Move Zone" and a polyline "MoveZone"; without a subject only the verb part remains.
CFX_WideString CPDE_DrawingAnnotVertexHandler::Described(const char16_t* verb,
                                                         CReader_Annot* pAnnot) {
  CFX_WideString subject;
  if (auto* pComment = dynamic_cast<CPDE_MarkupAnnot*>(pAnnot)) pComment->GetSubject(subject);
  // Polygons put a space after the verb, polylines none.
  CFX_WideString text(verb);
  if (m_bPolygon) text += u" ";
  return text + subject;
}

// Lists the vertices joined by an edge to vertex k. Both k and the results count from 1, so
// callers subtract 1 before GetAt. With n = 5 and k = 1 a polygon gives 2 and 5, a polyline only
// 2; k = 3 gives 2 and 4 for both. An invalid k or fewer than two vertices gives an empty list.
void CPDE_DrawingAnnotVertexHandler::Neighbours(int k, int n, std::vector<int>& out) const {
  out.clear();
  if (n < 2 || k < 1 || k > n) return;
  if (k == 1) {
    out.push_back(2);
    // With two vertices the next and the previous one are the same; the n > 2 test keeps it from
    // being listed, and its line from being drawn, twice.
    if (m_bPolygon && n > 2) out.push_back(n);
  } else if (k == n) {
    out.push_back(n - 1);
    if (m_bPolygon && n > 2) out.push_back(1);
  } else {
    out.push_back(k - 1);
    out.push_back(k + 1);
  }
}

// Works in page units, from cheap to costly: the grown annotation rectangle, then the edges one by
// one, then the inside of a filled polygon. Returns 1 for a hit and 0 otherwise, also when the
// dictionary has no "Vertices".
int CPDE_DrawingAnnotVertexHandler::HitTest(IPDE_PageView* pPageView, CReader_Annot* pAnnot,
                                            const PDE_Point& point) {
  auto* pComment = dynamic_cast<CPDE_MarkupAnnot*>(pAnnot);
  DrawingTool_PointArray* pVertices = Vertices(pAnnot);
  if (!pComment || !pPageView || !pVertices || !pComment->GetAnnotDict()->KeyExist("Vertices"))
    return 0;
  float x = 0, y = 0;
  pPageView->DevicePointToPage(point.x, point.y, x, y);
  // Half the stroke and a few pixels of the view each side of an edge, at
  // least the fixed tolerance in points.
  float t = 0;
  DrawingTool_PixelsToHalfPoints(WidthOf(pComment) + 10, t, kDrawingTool_PointUnit);
  // The larger of two tolerances wins. The second depends on the zoom through the page units per
  // pixel, and a width of 0 counts as 1 there, so it is 0.5 plus the slack for a hairline.
  t = std::max(t * 0.5f, std::max(WidthOf(pComment), 1) * 0.5f +
                             kDrawingTool_HitSlackPixels * DrawingTool_PageUnitsPerPixel(pPageView));
  const CFX_FloatRect r = pComment->GetAnnotRect();
  // Rejects by the annotation's rectangle, not by the vertices, so a rectangle left stale after a
  // vertex change would make the edges outside it unclickable.
  if (!DrawingTool_PointInRect(x, y, r.left - t, r.right + t, r.bottom - t, r.top + t)) return 0;
  const int n = pVertices->GetSize();
  if (n == 0) return 0;
  // A single vertex has no edge to measure against, so the tolerance becomes a circle around it.
  if (n == 1) {
    const CFX_PointF v = pVertices->GetAt(0);
    return std::hypot(x - v.x, y - v.y) <= t ? 1 : 0;
  }
  // A polygon has one edge more than a polyline, the closing one. With n = 4, i = 4 joins GetAt(3)
  // to GetAt(4 % 4), the first vertex; a polyline stops at i = 3.
  const int edges = m_bPolygon ? n : n - 1;
  for (int i = 1; i <= edges; ++i) {
    const CFX_PointF a = pVertices->GetAt(i - 1), b = pVertices->GetAt(i % n);
    // Limits the hit to the stretch of this edge. For an edge from (0, 0) to (10, 0) and t = 3, a
    // click at (14, 0) is skipped although it lies in line with the edge.
    if (x < std::min(a.x, b.x) - t || x > std::max(a.x, b.x) + t || y < std::min(a.y, b.y) - t ||
        y > std::max(a.y, b.y) + t)
      continue;
    // Two equal vertices define no direction for a line, so the distance to the point itself is
    // taken.
    const float dist = (a.x == b.x && a.y == b.y) ? std::hypot(x - a.x, y - a.y)
                                                  : DrawingTool_DistanceToLine(x, y, a, b);
    if (dist <= t) return 1;
  }
  // Reached only when no edge was hit. Without a fill, a click inside the polygon is a miss and
  // can go to what lies beneath.
  if (m_bPolygon && HasFill(pComment)) return DrawingTool_PointInPolygon(x, y, pVertices) ? 1 : 0;
  return 0;
}

// Returns 1 when something was drawn. A lone vertex gets a grip for a polygon and nothing for a
// polyline.
int CPDE_DrawingAnnotVertexHandler::DrawVertexHandles(CFX_RenderDevice* pDevice,
                                                      CReader_Annot* pAnnot,
                                                      IPDE_PageView* pPageView, COLORREF color,
                                                      int bFocus) {
  DrawingTool_PointArray* pVertices = Vertices(pAnnot);
  if (!pDevice || !pVertices || !pPageView) return 0;
  const int n = pVertices->GetSize();
  if (n == 0) return 0;
  if (n == 1) {
    if (!m_bPolygon) return 0;
    COLORREF c = color;
    // Only the lone grip has its colour changed here; the segment helper below receives the plain
    // colour.
    DrawingTool_XorColor(c);
    const PDE_Point p = Dev(pPageView, pVertices->GetAt(0));
    DrawingTool_DrawGrip(pDevice, p.x, p.y, c, bFocus);
    return 1;
  }
  // Draws the open chain, n - 1 segments; the closing one of a polygon follows separately.
  for (int i = 1; i < n; ++i)
    DrawingTool_DrawSegmentWithHandles(pDevice, pPageView, color, pVertices->GetAt(i - 1),
                                       pVertices->GetAt(i), bFocus);
  if (m_bPolygon)
    DrawingTool_DrawSegmentWithHandles(pDevice, pPageView, color, pVertices->GetAt(n - 1),
                                       pVertices->GetAt(0), bFocus);
  return 1;
}

// The appearance comes first so that the handles lie on top of it. The result speaks of the
// handles only: an unselected comment returns 0 even though its appearance was drawn.
int CPDE_DrawingAnnotVertexHandler::OnDraw(IPDE_PageView* pPageView, HDC hDC,
                                           CReader_Annot* pAnnot, CFX_RenderDevice* pDevice,
                                           const CFX_Matrix* pMatrix, int nOption, int nOption2) {
  (void)hDC;
  (void)nOption;
  (void)nOption2;
  auto* pComment = dynamic_cast<CPDE_MarkupAnnot*>(pAnnot);
  CPDF_Annot* pPDFAnnot = pAnnot ? pAnnot->GetPDFAnnot() : nullptr;
  IPDE_PEPage* pPage = pAnnot ? pAnnot->GetPage() : nullptr;
  CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr;
  if (!pComment || !pPDFAnnot || !pPDFPage || !pDevice) return 0;
  pPDFAnnot->DrawAppearance(pPDFPage, pDevice, pMatrix, CPDF_Annot::Normal, nullptr);
  if (!pAnnot->IsSelected()) return 0;
  return DrawVertexHandles(pDevice, pAnnot, pPageView, ColorOf(pComment), IsFocus(pAnnot));
}

// Sets m_nGrip to the vertex under the pointer, counted from 1, or to 0 for none, and the cursor
// to match. The loop runs on after a match, so of overlapping handles the last vertex wins.
void CPDE_DrawingAnnotVertexHandler::HitTestVertices(CReader_Annot* pAnnot,
                                                     IPDE_PageView* pPageView,
                                                     const PDE_Point& point, int bCapture) {
  m_nGrip = 0;
  DrawingTool_PointArray* pVertices = Vertices(pAnnot);
  for (int i = 0; pVertices && pPageView && i < pVertices->GetSize(); ++i) {
    const PDE_Point v = Dev(pPageView, pVertices->GetAt(i));
    // A half-open box of 16 by 16 pixels: a vertex at x = 100 accepts 92 to 107.
    if (point.x >= v.x - 8 && point.x < v.x + 8 && point.y >= v.y - 8 && point.y < v.y + 8) {
      m_nGrip = i + 1;
      // Only a press records the drag point. OnResizing needs it as the position before its first
      // step, and a mere hover must not move it.
      if (bCapture) m_DragPoint = point;
    }
  }
  SetCursorKind(pPageView, m_nGrip ? 4 : 1);
}

// The vertices are tested only on a selected comment, since only then are its handles drawn. An
// unselected one keeps the former m_nGrip until the next mouse move.
int CPDE_DrawingAnnotVertexHandler::OnLButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot,
                                                  UINT nFlags, const PDE_Point& point) {
  (void)nFlags;
  if (pAnnot && pAnnot->IsSelected()) HitTestVertices(pAnnot, pPageView, point, 1);
  return 1;
}

int CPDE_DrawingAnnotVertexHandler::OnMouseMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot,
                                                UINT nFlags, const PDE_Point& point) {
  if (pAnnot && pAnnot->IsSelected()) {
    HitTestVertices(pAnnot, pPageView, point, 0);
  } else {
    // Clears a grip left from the time the comment was selected, before the base class sees the
    // move.
    m_nGrip = 0;
    SetCursorKind(pPageView, 1);
  }
  return CPDE_DrawingAnnotHandlerBase::OnMouseMove(pPageView, pAnnot, nFlags, point);
}

// Previews a vertex drag. The dictionary stays untouched: the list is read afresh at each step,
// the dragged vertex is replaced in it for the repaint, and the next read drops that change.
// OnEndResize does the storing.
void CPDE_DrawingAnnotVertexHandler::OnResizing(IPDE_PageView* pPageView, CReader_Annot* pAnnot,
                                                int nGrip, const PDE_Point& press,
                                                const PDE_Point& previous,
                                                const PDE_Point& current, int bFirst) {
  (void)press;
  (void)previous;
  DrawingTool_PointArray* pVertices = Vertices(pAnnot);
  if (!pPageView || !pVertices) return;
  // The qualified call bypasses this class's own OnMoving, which would treat the gesture as a drag
  // of the whole body.
  if (bFirst) CPDE_DrawingAnnotHandlerBase::OnMoving(pPageView, pAnnot, FX_RECT(), FX_RECT(), 1);
  FX_RECT page;
  pPageView->GetPageRect(page);
  PDE_Point p = current;
  // Keeps the vertex on the page: with a page from 0 to 600, a pointer at 640 gives 600. The min
  // and max are needed because std::clamp requires its lower bound not to exceed the upper one.
  p.x = std::clamp(p.x, std::min(page.left, page.right), std::max(page.left, page.right));
  p.y = std::clamp(p.y, std::min(page.top, page.bottom), std::max(page.top, page.bottom));
  const int n = pVertices->GetSize();
  // The grip number is the vertex number plus 2: grip 3 is the first vertex, and 1 and 2 fail the
  // range test below.
  const int k = nGrip - 2;
  if (k < 1 || k > n) return;
  // The outline of the last step ran from the last drag point to the
  // neighbours: the box with the vertex there is what erases it (the list
  // holds the stored vertices again, not the dragged one).
  float px = 0, py = 0;
  pPageView->DevicePointToPage(m_DragPoint.x, m_DragPoint.y, px, py);
  pVertices->SetAt(k - 1, CFX_PointF(px, py));
  DrawingTool_InvalidatePoints(pPageView, *pVertices);
  std::vector<int> neighbours;
  Neighbours(k, n, neighbours);
  if (IPDE_Annot* pBase = GetBaseAnnot(GetApp())) {
    // Each neighbour adds a pair of marks, first the dragged position and then the neighbour, so
    // the order of the two calls matters.
    for (int j : neighbours) {
      pBase->AddDragMarkPoint(pPageView, p, 6, 0);
      pBase->AddDragMarkPoint(pPageView, Dev(pPageView, pVertices->GetAt(j - 1)), 2, 0);
    }
  }
  SetCursorKind(pPageView, 4);
  // Replaced only after the old outline was invalidated above. The clamped point is kept, because
  // OnEndResize takes the final position from here.
  m_DragPoint = p;
  float x = 0, y = 0;
  pPageView->DevicePointToPage(p.x, p.y, x, y);
  pVertices->SetAt(k - 1, CFX_PointF(x, y));
  DrawingTool_InvalidatePoints(pPageView, *pVertices);
}

// Stores the dragged vertex as one undo step. The release point is ignored in favour of
// m_DragPoint, which OnResizing clamped to the page, so a release outside it cannot put the vertex
// there.
void CPDE_DrawingAnnotVertexHandler::OnEndResize(IPDE_PageView* pPageView, CReader_Annot* pAnnot,
                                                 int nGrip, const PDE_Point& press,
                                                 const PDE_Point& release) {
  (void)press;
  (void)release;
  auto* pComment = dynamic_cast<CPDE_MarkupAnnot*>(pAnnot);
  DrawingTool_PointArray* pVertices = Vertices(pAnnot);
  if (!pComment || !pVertices || !pPageView || !pComment->GetPage()) return;
  // Must come before SetVertices, as the repaint and the undo item need the state from before the
  // change.
  const Change change = BeginChange(pPageView, pComment);
  // The list was moved along during the drag: read the stored vertices.
  pVertices = Vertices(pAnnot);
  const int n = pVertices->GetSize();
  const int k = nGrip - 2;
  const int grow = WidthOf(pComment) + 5;
  // The grip names no vertex, so "Vertices" is left alone and Commit receives no undo item; the
  // old area is still invalidated.
  if (k < 1 || k > n) {
    const FX_RECT area = annot::Inflated(change.oldBox, grow);
    annot::InvalidateDeviceRect(pPageView, area);
    Commit(pComment, PageRect(pPageView, area), nullptr);
    return;
  }
  CPDE_DrawingAnnotUndoResize* pItem = ResizeItem(pComment, change, Described(u"Change", pAnnot));
  // Taken before SetVertices. The array is a separate copy that passes to the item, as does the
  // new list below.
  pItem->m_pOldList = DrawingTool_PointsToArray(*pVertices);
  float x = 0, y = 0;
  pPageView->DevicePointToPage(m_DragPoint.x, m_DragPoint.y, x, y);
  std::vector<int> neighbours;
  Neighbours(k, n, neighbours);
  for (int j : neighbours)
    DrawingTool_DrawXorLine(pPageView, CFX_PointF(x, y), pVertices->GetAt(j - 1),
                            ColorOf(pComment));
  DrawingTool_PointArray moved;
  CopyPoints(*pVertices, moved);
  moved.SetAt(k - 1, CFX_PointF(x, y));
  SetVertices(pAnnot, moved);
  // Follows SetVertices because a moved vertex alters the length or area. OnEndMove has no such
  // step, since shifting the whole chain alters neither.
  UpdateMeasure(pAnnot);
  pItem->m_pNewList = DrawingTool_PointsToArray(moved);
  FinishChange(pPageView, pComment, change, kResize, pItem, grow);
  // The contents are read after the measure update, so that a text changed by it also reaches the
  // note.
  if (CPDE_MarkupAnnotPopup* pPopup = pComment->GetPopup(false))
    pPopup->SetNoteText(pComment->GetContents(), nullptr);
}

// Previews a drag of the whole chain. The stored vertices stay as they are and are drawn shifted
// by the distance from the start of the drag, not from the previous step, so rounding does not add
// up.
int CPDE_DrawingAnnotVertexHandler::OnMoving(IPDE_PageView* pPageView, CReader_Annot* pAnnot,
                                             const FX_RECT& oldRect, const FX_RECT& newRect,
                                             int bFirst) {
  CPDE_DrawingAnnotHandlerBase::OnMoving(pPageView, pAnnot, oldRect, newRect, bFirst);
  DrawingTool_PointArray* pVertices = Vertices(pAnnot);
  if (!pPageView || !pVertices) return 1;
  DragRecord* pRecord = BeginDrag(pAnnot, oldRect, bFirst);
  if (!pRecord) return 1;
  const PDE_Point d = CentreOffset(pRecord->start, newRect);
  DrawingTool_DevicePointArray points;
  for (int i = 0; i < pVertices->GetSize(); ++i) {
    const PDE_Point p = Dev(pPageView, pVertices->GetAt(i));
    points.Add(PDE_Point{p.x + d.x, p.y + d.y});
  }
  const FX_RECT box = DeviceBox(pPageView, *pVertices, d.x, d.y);
  // On the first step no outline has been drawn yet, so the record only takes the box; later steps
  // add the shifted chain.
  if (bFirst)
    pRecord->outline = box;
  else
    AddPointsOutline(pPageView, points, m_bPolygon, 2);
  StepDrag(pPageView, pRecord, newRect, box, 0);
  return 1;
}

// Ends a body drag on the same page: the device offset becomes a page offset, the vertices are
// shifted by it, and both lists go into one undo item.
void CPDE_DrawingAnnotVertexHandler::OnEndMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot,
                                               const FX_RECT& oldRect, const FX_RECT& newRect) {
  auto* pComment = dynamic_cast<CPDE_MarkupAnnot*>(pAnnot);
  DrawingTool_PointArray* pVertices = Vertices(pAnnot);
  if (!pComment || !pVertices || !pPageView || !pComment->GetPage()) return;
  const Change change = BeginChange(pPageView, pComment);
  const PDE_Point d = CentreOffset(oldRect, newRect);
  // These helpers receive the comment itself and the offset, so they must run before SetVertices;
  // afterwards the offset would be applied to vertices already moved.
  if (m_bPolygon)
    DrawingTool_DrawXorPolygon(pComment, pPageView, d.x, d.y);
  else
    DrawingTool_DrawXorPolyline(pComment, pPageView, d.x, d.y);
  const CFX_PointF offset = PageOffset(pPageView, d.x, d.y);
  CPDE_DrawingAnnotUndoResize* pItem = ResizeItem(pComment, change, Described(u"Move", pAnnot));
  pItem->m_pOldList = DrawingTool_PointsToArray(*pVertices);
  DrawingTool_PointArray moved;
  CopyPoints(*pVertices, moved);
  Shift(moved, offset);
  SetVertices(pAnnot, moved);
  pItem->m_pNewList = DrawingTool_PointsToArray(moved);
  // The margin for the repaint: with a width of 3 a polygon gets 2 * (3 + 5) = 16, a polyline 5 at
  // any width.
  FinishChange(pPageView, pComment, change, kMove, pItem,
               m_bPolygon ? 2 * (WidthOf(pComment) + 5) : 5);
}

// Places the comment at a rectangle given in page units; it stays on its page. Only the left and
// top of the rectangle count, so the chain is shifted and never scaled.
void CPDE_DrawingAnnotVertexHandler::OnEndMoveToPage(IPDE_PageView* pPageView,
                                                     CReader_Annot* pAnnot,
                                                     const CFX_FloatRect& rect, int nCode) {
  (void)nCode;
  auto* pComment = dynamic_cast<CPDE_MarkupAnnot*>(pAnnot);
  DrawingTool_PointArray* pVertices = Vertices(pAnnot);
  if (!pComment || !pVertices || !pComment->GetPage()) return;
  const Change change = BeginChange(pPageView, pComment);
  const CFX_FloatRect R = pComment->GetAnnotRect();
  // From left 100 and top 700 to left 130 and top 650 the offset is (30, -50).
  const CFX_PointF offset(rect.left - R.left, rect.top - R.top);
  CPDE_DrawingAnnotUndoResize* pItem = ResizeItem(pComment, change, Described(u"Move", pAnnot));
  pItem->m_pOldList = DrawingTool_PointsToArray(*pVertices);
  DrawingTool_PointArray moved;
  CopyPoints(*pVertices, moved);
  Shift(moved, offset);
  SetVertices(pAnnot, moved);
  pItem->m_pNewList = DrawingTool_PointsToArray(moved);
  CommitPlaced(pPageView, pComment, R, change.now, pItem);
}

// Moves the comment to another page in a fixed order: collect the old state, work out the vertices
// in the target's coordinates, move the annotation, then write vertices, appearance and date, and
// record the undo item last.
void CPDE_DrawingAnnotVertexHandler::MoveToPage(IPDE_PageView* pSource, IPDE_PageView* pTarget,
                                                CReader_Annot* pAnnot, const FX_RECT& oldRect,
                                                const FX_RECT& newRect) {
  auto* pComment = dynamic_cast<CPDE_MarkupAnnot*>(pAnnot);
  DrawingTool_PointArray* pVertices = Vertices(pAnnot);
  IPDE_PEPage* pSourcePage = pSource ? pSource->GetPage() : nullptr;
  IPDE_PEPage* pTargetPage = pTarget ? pTarget->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = pSourcePage ? pSourcePage->GetDocument() : nullptr;
  if (!pComment || !pVertices || !pSourcePage || !pTargetPage || !pDoc) return;
  ClearDragMarks();
  CPDE_MarkupAnnotPopup* pPopup = pComment->GetPopup(true);
  // The popup's rectangle has to be read before the move, as undo needs the old place.
  const CFX_FloatRect P0 = pPopup ? pPopup->GetRect() : CFX_FloatRect();
  const PDE_Point d = CentreOffset(oldRect, newRect);
  const CFX_PointF offset = PageOffset(pSource, d.x, d.y);
  const CPDE_DateTime now;
  CPDE_DateTime oldDate;
  pComment->GetModDate(oldDate);
  // Still in the coordinates of the source page, whereas the new list will be in those of the
  // target. No return lies between here and the item that takes the array over.
  CPDF_Array* pOld = DrawingTool_PointsToArray(*pVertices);
  const CFX_FloatRect R = pComment->GetAnnotRect();
  DrawingTool_PointArray moved;
  CopyPoints(*pVertices, moved);
  Shift(moved, offset);
  // The pages have separate coordinate systems, so each shifted vertex goes through device
  // coordinates, which the two views share.
  for (int i = 0; i < moved.GetSize(); ++i) {
    const PDE_Point dev = Dev(pSource, moved.GetAt(i));
    CFX_PointF p;
    pTarget->DevicePointToPage(dev.x, dev.y, p.x, p.y);
    moved.SetAt(i, p);
  }
  MKA_MoveCommentToPage(pComment, pSourcePage, pTargetPage, PageRect(pTarget, newRect), pTarget);
  // Comes after the move, so that the target's coordinates are what remains in "Vertices", and
  // before ResetAppearance, which has to draw from them.
  SetVertices(pAnnot, moved);
  pComment->ResetAppearance();
  pComment->SetModDate(now);
  // Fetched anew rather than reusing the pointer from before the move.
  pPopup = pComment->GetPopup(true);
  if (pPopup) RefreshPopup(pTarget, pComment, kPlace);
  auto* pItem = new CPDE_DrawingAnnotUndoMoveToPage(pSourcePage, pTargetPage,
                                                    pComment->GetAnnotDict());
  pItem->m_Description = Described(u"Move", pAnnot);
  pItem->m_Rect = R;
  pItem->m_pOldList = pOld;
  pItem->m_pNewList = DrawingTool_PointsToArray(moved);
  pItem->m_pPopupDict = pComment->GetPopup(false) ? pComment->GetPopupAnnotDict() : nullptr;
  pItem->m_OldModDate = oldDate;
  pItem->m_NewModDate = now;
  pItem->m_OldPopupRect = P0;
  pItem->m_NewPopupRect = pPopup ? pPopup->GetRect() : CFX_FloatRect();
  pTargetPage->UpdateAnnotInOtherViews(nullptr, pComment);
  // The source page no longer holds the comment, so its old area, widened by the stroke and 5
  // pixels, is repainted by rectangle.
  MKA_RepaintInOtherViews(
      pSourcePage, PageRect(pSource, annot::Inflated(oldRect, WidthOf(pComment) + 5)), 0);
  Record(pDoc, pItem);
  pDoc->SetModified();
  MKA_RefreshPropertyBox(GetApp());
}

// Shifts a pasted copy so that its centre follows the given rectangle, without recording an undo
// item here. The offset is worked out in device units and converted back, so without a view of the
// page in the active document view the copy stays where it is.
void CPDE_DrawingAnnotVertexHandler::AdjustPasted(CReader_Annot* pAnnot, const CFX_FloatRect& rect) {
  auto* pComment = dynamic_cast<CPDE_MarkupAnnot*>(pAnnot);
  DrawingTool_PointArray* pVertices = Vertices(pAnnot);
  IPDE_PEDocument* pDoc = annot::DocumentOf(pAnnot);
  IPDE_DocView* pDocView = pDoc ? pDoc->GetActiveDocView() : nullptr;
  IPDE_PEPage* pPage = pComment ? pComment->GetPage() : nullptr;
  IPDE_PageView* pPageView =
      pDocView && pPage ? pDocView->GetPageView(pPage->GetPageIndex()) : nullptr;
  if (!pComment || !pVertices || !pPageView) return;
  const PDE_Point d =
      CentreOffset(DeviceRect(pPageView, pComment->GetAnnotRect()), DeviceRect(pPageView, rect));
  DrawingTool_PointArray moved;
  CopyPoints(*pVertices, moved);
  Shift(moved, PageOffset(pPageView, d.x, d.y));
  SetVertices(pAnnot, moved);
  pComment->ResetAppearance();
}
