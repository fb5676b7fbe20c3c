// The ink handler's mouse work: hit tests against the strokes and, on a
// selected comment, its eight grips; the selection frame; resizing by the
// grips (Shift keeps the proportions), body drags, placement at a
// rectangle, moves to another page and pasted copies, each one undo step.
// Pen pressures stay with their points through every move.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "annot/drawing/CPDE_DrawingAnnotHandlers.h"
#include "annot/drawing/CPDE_DrawingAnnotInk.h"
#include "annot/drawing/CPDE_DrawingAnnotUndo.h"
#include "annot/drawing/drawing_feedback.h"
#include "annot/framework/annot_utilities.h"
#include "annot/markup/CPDE_MarkupAnnotPopup.h"
#include "annot/markup/markup_utilities.h"
#include "api/IPDE_Annot.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PageView.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Page.h"
#include "platform/ui/key_codes.h"

namespace {

// A grip can be dragged past the opposite edge: a left edge moved to 250 while right stays at 200
// comes back as 200 to 250.
FX_RECT Normalized(FX_RECT r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

// Every point of every stroke moved by the page offset (mapped through the
// function when given).
template <typename F>
void MapStrokes(DrawingTool_InkList& list, F f) {
  // Points are replaced in place, so the number of strokes and of points per stroke stays the same
  // and a parallel pressure list keeps matching index by index.
  for (DrawingTool_PointArray& stroke : list)
    for (int i = 0; i < stroke.GetSize(); ++i) stroke.SetAt(i, f(stroke.GetAt(i)));
}

// The strokes shifted by d and written back; the pen pressures stay.
bool ShiftInk(CPDE_DrawingAnnotInk* pInk, const CFX_PointF& d) {
  // The list has to be given back with FreeInkList, so the return on null is the one exit without
  // it. An empty list is not written, since SetInkList answers 0 for it. The result tells whether
  // an "InkList" was there, not whether points changed.
  DrawingTool_InkList* pList = pInk->GetInkList();
  if (!pList) return false;
  MapStrokes(*pList, [d](const CFX_PointF& p) { return CFX_PointF(p.x + d.x, p.y + d.y); });
  if (!pList->empty()) pInk->SetInkList(*pList);
  pInk->FreeInkList(pList);
  return true;
}

}  // namespace

// Grips are numbered from 1 at the left top corner down the left edge, along the bottom, up the
// right edge and back along the top to 8; 0 means none. The numbers must agree with the cases in
// ResizedRect and the cursor table in SetGripCursor.
int CPDE_DrawingAnnotInkAnnotHandler::GripFromPoint(int l, int t, int r, int b, int x, int y) {
  const int mx = (l + r) / 2, my = (t + b) / 2;
  const int grips[8][2] = {{l, t}, {l, my}, {l, b}, {mx, b}, {r, b}, {r, my}, {r, t}, {mx, t}};
  // A grip reaches 8 pixels to both sides of its centre, 17 in all: one at x 100 takes 92 to 108.
  // On a small frame the squares overlap and the lowest number wins, so the left top corner comes
  // first.
  for (int g = 0; g < 8; ++g)
    if (x >= grips[g][0] - 8 && x < grips[g][0] + 9 && y >= grips[g][1] - 8 &&
        y < grips[g][1] + 9)
      return g + 1;
  return 0;
}

void CPDE_DrawingAnnotInkAnnotHandler::SetGripCursor(IPDE_PageView* pPageView, int l, int t, int r,
                                                     int b, const PDE_Point& point) {
  m_nGrip = GripFromPoint(l, t, r, b, point.x, point.y);
  // Opposite grips are four apart and share a cursor: 1 and 5 both give 7, 4 and 8 both give 6.
  // Entry 0 serves a point off the grips, hence nine entries.
  static const int kCursors[9] = {1, 7, 8, 5, 6, 7, 8, 5, 6};
  SetCursorKind(pPageView, kCursors[m_nGrip]);
}

int CPDE_DrawingAnnotInkAnnotHandler::HitTest(IPDE_PageView* pPageView, CReader_Annot* pAnnot,
                                              const PDE_Point& point) {
  auto* pInk = dynamic_cast<CPDE_DrawingAnnotInk*>(pAnnot);
  if (!pInk || !pPageView) return 0;
  float x = 0, y = 0;
  // The strokes are tested in page space, the grips below in device pixels, so the grips keep
  // their 17 pixel reach at any zoom.
  pPageView->DevicePointToPage(point.x, point.y, x, y);
  if (pInk->HitTest(x, y)) return 1;
  if (!pAnnot->IsSelected()) return 0;
  const FX_RECT d = DeviceRect(pPageView, pInk->GetAnnotRect());
  return GripFromPoint(d.left, d.top, d.right, d.bottom, point.x, point.y) ? 1 : 0;
}

int CPDE_DrawingAnnotInkAnnotHandler::OnDraw(IPDE_PageView* pPageView, HDC hDC,
                                             CReader_Annot* pAnnot, CFX_RenderDevice* pDevice,
                                             const CFX_Matrix* pMatrix, int nOption,
                                             int nOption2) {
  (void)hDC;
  (void)nOption;
  (void)nOption2;
  auto* pComment = dynamic_cast<CPDE_MarkupAnnot*>(pAnnot);
  CPDF_Annot* pPDFAnnot = pAnnot ? pAnnot->GetPDFAnnot() : nullptr;
  IPDE_PEPage* pPage = pAnnot ? pAnnot->GetPage() : nullptr;
  CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr;
  if (!pComment || !pPDFAnnot || !pPDFPage || !pDevice) return 0;
  pPDFAnnot->DrawAppearance(pPDFPage, pDevice, pMatrix, CPDF_Annot::Normal, nullptr);
  // The frame is drawn after the appearance so that it lies on top. Without a page view there is
  // no device rectangle for it, and just the appearance is drawn.
  if (pAnnot->IsSelected() && pPageView) {
    const FX_RECT d = DeviceRect(pPageView, pComment->GetAnnotRect());
    DrawingTool_DrawRectWithHandles(pDevice, ColorOf(pComment), d.left, d.top, d.right, d.bottom,
                                    IsFocus(pAnnot));
  }
  return 1;
}

int CPDE_DrawingAnnotInkAnnotHandler::OnLButtonDown(IPDE_PageView* pPageView,
                                                    CReader_Annot* pAnnot, UINT nFlags,
                                                    const PDE_Point& point) {
  (void)nFlags;
  if (CurrentToolName() == "Rubber") return 0;
  if (!pPageView || !pAnnot) return 1;
  // m_StartRect stays fixed during the drag and is the base of each OnResizing step, while
  // m_DragRect follows the pointer. Both start equal, so a release without a resize step finds the
  // unchanged rectangle.
  m_StartRect = m_DragRect = DeviceRect(pPageView, annot::PageRectOf(pAnnot));
  if (pAnnot->IsSelected())
    SetGripCursor(pPageView, m_StartRect.left, m_StartRect.top, m_StartRect.right,
                  m_StartRect.bottom, point);
  return 1;
}

int CPDE_DrawingAnnotInkAnnotHandler::OnMouseMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot,
                                                  UINT nFlags, const PDE_Point& point) {
  if (CurrentToolName() == "Rubber") return 0;
  if (pPageView && pAnnot && pAnnot->IsSelected()) {
    const FX_RECT d = DeviceRect(pPageView, annot::PageRectOf(pAnnot));
    SetGripCursor(pPageView, d.left, d.top, d.right, d.bottom, point);
  } else {
    m_nGrip = 0;
    SetCursorKind(pPageView, 1);
  }
  return CPDE_DrawingAnnotHandlerBase::OnMouseMove(pPageView, pAnnot, nFlags, point);
}

// Works out the frame for grip q from the start rectangle s and the pointer in device pixels, with
// y growing downwards. It reads no members, so the result depends on the current pointer alone and
// rounding does not add up over a drag.
FX_RECT CPDE_DrawingAnnotInkAnnotHandler::ResizedRect(int q, const FX_RECT& s, int x, int y,
                                                      bool bProportional, const FX_RECT& page) {
  x = std::clamp(x, std::min(page.left, page.right), std::max(page.left, page.right));
  y = std::clamp(y, std::min(page.top, page.bottom), std::max(page.top, page.bottom));
  FX_RECT t = s;
  if (!bProportional) {
    switch (q) {
      case 1: t.left = x; t.top = y; break;
      case 2: t.left = x; break;
      case 3: t.left = x; t.bottom = y; break;
      case 4: t.bottom = y; break;
      case 5: t.right = x; t.bottom = y; break;
      case 6: t.right = x; break;
      case 7: t.right = x; t.top = y; break;
      case 8: t.top = y; break;
      default: break;
    }
    return Normalized(t);
  }
  const float W = static_cast<float>(s.right - s.left), H = static_cast<float>(s.bottom - s.top);
  // A rectangle with no width or no height has no proportions to keep and would divide by zero
  // below, so it is returned as it was at the press.
  if (W == 0 || H == 0) return Normalized(t);
  auto scaled = [](float extent, float k) { return static_cast<int>(extent * k); };
  if (q == 1 || q == 3 || q == 5 || q == 7) {
    const int ax = q == 1 || q == 3 ? s.right : s.left;
    const int ay = q == 1 || q == 7 ? s.bottom : s.top;
    // The smaller factor wins, so the new size exceeds the pointer's distance from the fixed
    // corner on neither axis. From 0,0,100,50 with grip 5 and the pointer at 150,100 the factors
    // are 1.5 and 2, giving 0,0,150,75. With fabs a pointer beyond the fixed corner still scales
    // on the original side instead of mirroring.
    const float k = std::min(std::fabs((x - ax) / W), std::fabs((y - ay) / H));
    switch (q) {
      case 1: t.left = s.right - scaled(W, k); t.top = s.bottom - scaled(H, k); break;
      case 3: t.left = s.right - scaled(W, k); t.bottom = s.top + scaled(H, k); break;
      case 5: t.right = s.left + scaled(W, k); t.bottom = s.top + scaled(H, k); break;
      case 7: t.right = s.left + scaled(W, k); t.top = s.bottom - scaled(H, k); break;
      default: break;
    }
  } else if (q == 2 || q == 6) {
    // A side grip scales the height by the width's factor and centres it on the old middle. From
    // 0,0,100,50 with grip 6 and x 200 the factor is 2: right becomes 200, the height 100, top -25
    // and bottom 75.
    const float k = std::fabs(static_cast<float>(x - (q == 2 ? s.right : s.left)) / W);
    if (q == 2)
      t.left = s.right - scaled(W, k);
    else
      t.right = s.left + scaled(W, k);
    const int e = scaled(H, k), m = (s.top + s.bottom) / 2;
    // Bottom is taken from top, not from the middle, so an odd extent keeps its size: 51 gives 25
    // above the middle and 26 below.
    t.top = m - e / 2;
    t.bottom = t.top + e;
  } else if (q == 4 || q == 8) {
    const float k = std::fabs(static_cast<float>(y - (q == 4 ? s.top : s.bottom)) / H);
    if (q == 4)
      t.bottom = s.top + scaled(H, k);
    else
      t.top = s.bottom - scaled(H, k);
    const int e = scaled(W, k), m = (s.left + s.right) / 2;
    t.left = m - e / 2;
    t.right = t.left + e;
  }
  return Normalized(t);
}

void CPDE_DrawingAnnotInkAnnotHandler::OnResizing(IPDE_PageView* pPageView, CReader_Annot* pAnnot,
                                                  int nGrip, const PDE_Point& press,
                                                  const PDE_Point& previous,
                                                  const PDE_Point& current, int bFirst) {
  (void)press;
  (void)previous;
  if (!pPageView || !pAnnot) return;
  if (bFirst) CPDE_DrawingAnnotHandlerBase::OnMoving(pPageView, pAnnot, FX_RECT(), FX_RECT(), 1);
  FX_RECT page;
  pPageView->GetPageRect(page);
  const FX_RECT before = m_DragRect;
  // A negative key state means the key is down. Shift is read at each step, so pressing or
  // releasing it during the drag switches between the two kinds of resizing.
  m_bProportional = platform::GetKeyState(platform::VK_SHIFT) < 0 ? 1 : 0;
  // The caller's grip numbers are two higher than those of GripFromPoint: 3 is the left top
  // corner, grip 1, and 10 the top middle, grip 8. OnEndResize uses the converted number kept
  // here.
  m_nResizeGrip = nGrip - 2;
  m_DragRect = ResizedRect(m_nResizeGrip, m_StartRect, current.x, current.y, m_bProportional != 0,
                           page);
  ClearDragMarks();
  AddRectOutline(pPageView, m_DragRect, 2);
  DrawingTool_InvalidateDeviceRect(pPageView, annot::Inflated(annot::UnionOf(before, m_DragRect), 5));
}

// Commits the rectangle and the grip left by the last OnResizing step; the release point is not
// used, so the result matches the last frame marked.
void CPDE_DrawingAnnotInkAnnotHandler::OnEndResize(IPDE_PageView* pPageView, CReader_Annot* pAnnot,
                                                   int nGrip, const PDE_Point& press,
                                                   const PDE_Point& release) {
  (void)nGrip;
  (void)press;
  (void)release;
  auto* pInk = dynamic_cast<CPDE_DrawingAnnotInk*>(pAnnot);
  if (!pInk || !pPageView || !pInk->GetPage()) return;
  const CFX_FloatRect before = pInk->GetAnnotRect();
  const Change change = BeginChange(pPageView, pInk);
  CPDE_DrawingAnnotUndoResize* pItem = ResizeItem(pInk, change, u"Change Ink");
  pItem->m_Rect = before;
  pItem->m_nGrip = m_nResizeGrip;
  // The strokes themselves are kept: scaling back from the new "Rect"
  // (the points' box widened by the line) would not give the old points.
  pItem->m_pOldList = DrawingTool_CopyArray(pInk->GetInkListArray());
  const CFX_FloatRect N = PageRect(pPageView, m_DragRect);
  // ScaleToRect rewrites the points, so the copy of the old strokes has to be taken before it and
  // the copy of the new ones after it.
  pInk->ScaleToRect(m_nResizeGrip, N.left, N.right, N.bottom, N.top);
  pItem->m_pNewList = DrawingTool_CopyArray(pInk->GetInkListArray());
  FinishChange(pPageView, pInk, change, kResize, pItem, 5, &m_DragRect);
}

int CPDE_DrawingAnnotInkAnnotHandler::OnMoving(IPDE_PageView* pPageView, CReader_Annot* pAnnot,
                                               const FX_RECT& oldRect, const FX_RECT& newRect,
                                               int bFirst) {
  CPDE_DrawingAnnotHandlerBase::OnMoving(pPageView, pAnnot, oldRect, newRect, bFirst);
  auto* pInk = dynamic_cast<CPDE_DrawingAnnotInk*>(pAnnot);
  if (!pPageView || !pInk) return 1;
  DragRecord* pRecord = BeginDrag(pAnnot, oldRect, bFirst);
  if (!pRecord) return 1;
  // The offset is taken from the frame at the start of the drag, so each step moves the stored
  // page points by the whole distance and not by a sum of small steps.
  const PDE_Point d = CentreOffset(pRecord->start, newRect);
  DrawingTool_InkList* pList = pInk->GetInkList();
  FX_RECT box;
  bool bFirstPoint = true;
  auto grow = [&box, &bFirstPoint](const FX_RECT& r) {
    box = bFirstPoint ? r : annot::UnionOf(box, r);
    bFirstPoint = false;
  };
  // The first step just measures the box: marks are neither cleared nor added until the second.
  if (!bFirst) ClearDragMarks();
  const int w = std::max(1, WidthOf(pInk));
  for (const DrawingTool_PointArray& stroke : pList ? *pList : DrawingTool_InkList()) {
    DrawingTool_DevicePointArray points;
    for (int i = 0; i < stroke.GetSize(); ++i) {
      PDE_Point p{0, 0};
      pPageView->PagePointToDevice(stroke.GetAt(i).x, stroke.GetAt(i).y, p.x, p.y);
      points.Add(PDE_Point{p.x + d.x, p.y + d.y});
    }
    if (points.GetSize() == 1) {
      // A dot is dragged as a circle of the line width's radius.
      const PDE_Point c = points.GetAt(0);
      const FX_RECT circle(c.x - w, c.y - w, c.x + w, c.y + w);
      if (!bFirst) AddEllipseOutline(pPageView, circle, 0);
      grow(annot::Inflated(circle, w));
    } else if (points.GetSize() > 1) {
      if (!bFirst) AddPointsOutline(pPageView, points, false, 2);
      for (int i = 0; i < points.GetSize(); ++i)
        grow(FX_RECT(points.GetAt(i).x, points.GetAt(i).y, points.GetAt(i).x, points.GetAt(i).y));
    }
  }
  if (pList) pInk->FreeInkList(pList);
  StepDrag(pPageView, pRecord, newRect, box, 5);
  return 1;
}

void CPDE_DrawingAnnotInkAnnotHandler::OnEndMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot,
                                                 const FX_RECT& oldRect, const FX_RECT& newRect) {
  auto* pInk = dynamic_cast<CPDE_DrawingAnnotInk*>(pAnnot);
  if (!pInk || !pPageView || !pInk->GetPage()) return;
  const Change change = BeginChange(pPageView, pInk);
  // The drag is reduced to one offset, from pixels to page units, so the strokes are moved but not
  // scaled even if the two rectangles differ in size.
  const PDE_Point d = CentreOffset(oldRect, newRect);
  const CFX_PointF offset = PageOffset(pPageView, d.x, d.y);
  CPDE_DrawingAnnotUndoResize* pItem = ResizeItem(pInk, change, u"Move Ink");
  pItem->m_pOldList = DrawingTool_CopyArray(pInk->GetInkListArray());
  ShiftInk(pInk, offset);
  pItem->m_pNewList = DrawingTool_CopyArray(pInk->GetInkListArray());
  FinishChange(pPageView, pInk, change, kMove, pItem, 5);
}

void CPDE_DrawingAnnotInkAnnotHandler::OnEndMoveToPage(IPDE_PageView* pPageView,
                                                       CReader_Annot* pAnnot,
                                                       const CFX_FloatRect& rect, int nCode) {
  (void)pPageView;
  (void)nCode;
  auto* pInk = dynamic_cast<CPDE_DrawingAnnotInk*>(pAnnot);
  if (!pInk || !pInk->GetPage()) return;
  ClearDragMarks();
  const CFX_FloatRect R = pInk->GetAnnotRect();
  const CPDE_DateTime now;
  CPDE_DateTime oldDate;
  pInk->GetModDate(oldDate);
  CPDF_Array* pOld = DrawingTool_CopyArray(pInk->GetInkListArray());
  // The left and top edges set the offset; a target of another size does not scale the strokes.
  ShiftInk(pInk, CFX_PointF(rect.left - R.left, rect.top - R.top));
  pInk->SetRect(rect);
  auto* pItem = new CPDE_DrawingAnnotUndoResize(pInk->GetPage(), pInk->GetAnnotDict());
  pItem->m_Description = u"Move Ink";
  pItem->m_pOldList = pOld;
  pItem->m_pNewList = DrawingTool_CopyArray(pInk->GetInkListArray());
  pItem->m_OldModDate = oldDate;
  pItem->m_NewModDate = now;
  CommitPlaced(pPageView, pInk, R, now, pItem);
}

void CPDE_DrawingAnnotInkAnnotHandler::MoveToPage(IPDE_PageView* pSource, IPDE_PageView* pTarget,
                                                  CReader_Annot* pAnnot, const FX_RECT& oldRect,
                                                  const FX_RECT& newRect) {
  auto* pInk = dynamic_cast<CPDE_DrawingAnnotInk*>(pAnnot);
  IPDE_PEPage* pSourcePage = pSource ? pSource->GetPage() : nullptr;
  IPDE_PEPage* pTargetPage = pTarget ? pTarget->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = pSourcePage ? pSourcePage->GetDocument() : nullptr;
  if (!pInk || !pSourcePage || !pTargetPage || !pDoc) return;
  DrawingTool_InkList* pList = pInk->GetInkList();
  if (!pList) return;
  ClearDragMarks();
  CPDE_MarkupAnnotPopup* pPopup = pInk->GetPopup(true);
  const CFX_FloatRect P0 = pPopup ? pPopup->GetRect() : CFX_FloatRect();
  const PDE_Point d = CentreOffset(oldRect, newRect);
  const CFX_PointF offset = PageOffset(pSource, d.x, d.y);
  const CPDE_DateTime now;
  CPDE_DateTime oldDate;
  pInk->GetModDate(oldDate);
  CPDF_Array* pOld = DrawingTool_CopyArray(pInk->GetInkListArray());
  const CFX_FloatRect R = pInk->GetAnnotRect();
  // Each point goes through pixels: shifted in the source page's units, mapped to the device by
  // the source view and back to page units by the target view. This relies on both views sharing
  // one device space, and it takes up a difference in scale or origin between the pages.
  MapStrokes(*pList, [&](const CFX_PointF& p) {
    PDE_Point dev{0, 0};
    pSource->PagePointToDevice(p.x + offset.x, p.y + offset.y, dev.x, dev.y);
    CFX_PointF q;
    pTarget->DevicePointToPage(dev.x, dev.y, q.x, q.y);
    return q;
  });
  // The comment changes its page before the mapped points are stored, since these are in the
  // target page's space. The appearance is rebuilt from them afterwards.
  MKA_MoveCommentToPage(pInk, pSourcePage, pTargetPage, PageRect(pTarget, newRect), pTarget);
  if (!pList->empty()) pInk->SetInkList(*pList);
  pInk->FreeInkList(pList);
  pInk->ResetAppearance();
  pInk->SetModDate(now);
  pPopup = pInk->GetPopup(true);
  if (pPopup) RefreshPopup(pTarget, pInk, kPlace);
  auto* pItem =
      new CPDE_DrawingAnnotUndoMoveToPage(pSourcePage, pTargetPage, pInk->GetAnnotDict());
  pItem->m_Description = u"Move Ink";
  pItem->m_Rect = R;
  pItem->m_pOldList = pOld;
  pItem->m_pNewList = DrawingTool_CopyArray(pInk->GetInkListArray());
  pItem->m_pPopupDict = pInk->GetPopup(false) ? pInk->GetPopupAnnotDict() : nullptr;
  pItem->m_OldModDate = oldDate;
  pItem->m_NewModDate = now;
  pItem->m_OldPopupRect = P0;
  pItem->m_NewPopupRect = pPopup ? pPopup->GetRect() : CFX_FloatRect();
  pTargetPage->UpdateAnnotInOtherViews(nullptr, pInk);
  // The source page is repainted where the comment was, widened by the line width and 5 pixels;
  // the update above concerns the target page.
  MKA_RepaintInOtherViews(pSourcePage,
                          PageRect(pSource, annot::Inflated(oldRect, WidthOf(pInk) + 5)), 0);
  Record(pDoc, pItem);
  pDoc->SetModified();
  MKA_RefreshPropertyBox(GetApp());
}

void CPDE_DrawingAnnotInkAnnotHandler::AdjustPasted(CReader_Annot* pAnnot,
                                                    const CFX_FloatRect& rect) {
  auto* pInk = dynamic_cast<CPDE_DrawingAnnotInk*>(pAnnot);
  IPDE_PEDocument* pDoc = annot::DocumentOf(pAnnot);
  IPDE_DocView* pDocView = pDoc ? pDoc->GetActiveDocView() : nullptr;
  IPDE_PEPage* pPage = pInk ? pInk->GetPage() : nullptr;
  IPDE_PageView* pPageView =
      pDocView && pPage ? pDocView->GetPageView(pPage->GetPageIndex()) : nullptr;
  // A page that has no view in the active document view leaves the copy where it was pasted, since
  // the offset is worked out in pixels.
  if (!pInk || !pPageView) return;
  const PDE_Point d =
      CentreOffset(DeviceRect(pPageView, pInk->GetAnnotRect()), DeviceRect(pPageView, rect));
  ShiftInk(pInk, PageOffset(pPageView, d.x, d.y));
  pInk->ResetAppearance();
}
