// The handlers of squares and circles: hit tests against the outline (or
// the whole box when filled), the selection frame with its grips, resizing
// by the grips (Shift keeps the box square), body drags, placement at a
// rectangle and moves to another page, each one undo step.

#include <algorithm>
#include <cstdlib>

#include "annot/drawing/CPDE_DrawingAnnotCircle.h"
#include "annot/drawing/CPDE_DrawingAnnotHandlers.h"
#include "annot/drawing/CPDE_DrawingAnnotSquare.h"
#include "annot/drawing/CPDE_DrawingAnnotUndo.h"
#include "annot/drawing/drawing_feedback.h"
#include "annot/framework/annot_utilities.h"
#include "annot/markup/CPDE_MarkupAnnotHandler.h"
#include "annot/markup/CPDE_MarkupAnnotPopup.h"
#include "annot/markup/markup_utilities.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PageView.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Page.h"
#include "platform/ui/key_codes.h"

namespace {

// Flag bits 6 and 9 of a PDF annotation. OnDraw leaves out a square with the first one set, unless
// the second is set too and the mouse is over the square.
constexpr int kNoView = 0x20;
constexpr int kToggleNoView = 0x100;

bool ShiftDown() { return platform::GetKeyState(platform::VK_SHIFT) < 0; }

// Puts the edges back in order after a grip has been dragged past the opposite side.
FX_RECT Normalized(FX_RECT r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

}  // namespace

// One class serves both shapes: m_bEllipse selects the names here and, later, the outline, the
// grip set, the hit test and the undo descriptions.
CPDE_DrawingAnnotBoxHandler::CPDE_DrawingAnnotBoxHandler(IPDE_App* pApp, bool bEllipse)
    : CPDE_DrawingAnnotHandlerBase(
          pApp, bEllipse ? "Circle" : "Square",
          bEllipse ? "EllipseAnnotHandler" : "RectangleAnnotHandler",
          bEllipse ? u"Oval Properties" : u"Rectange Properties",
          {bEllipse ? "Ellipse" : "Rectangle"}),
      m_bEllipse(bEllipse) {}

// The rectangle of the drawn shape, which is handled apart from the annotation's own "Rect":
// resizing works on this one, moving on the other. An annotation that is neither square nor circle
// falls back to its page rectangle.
CFX_FloatRect CPDE_DrawingAnnotBoxHandler::ShapeRect(CReader_Annot* pAnnot) {
  if (auto* pSquare = dynamic_cast<CPDE_DrawingAnnotSquare*>(pAnnot)) return pSquare->GetShapeRect();
  if (auto* pCircle = dynamic_cast<CPDE_DrawingAnnotCircle*>(pAnnot)) return pCircle->GetShapeRect();
  return annot::PageRectOf(pAnnot);
}

// Unlike ShapeRect there is no fallback here: an annotation of another type is left unchanged.
void CPDE_DrawingAnnotBoxHandler::SetShapeRect(CReader_Annot* pAnnot, const CFX_FloatRect& rect) {
  if (auto* pSquare = dynamic_cast<CPDE_DrawingAnnotSquare*>(pAnnot))
    pSquare->SetShapeRect(rect);
  else if (auto* pCircle = dynamic_cast<CPDE_DrawingAnnotCircle*>(pAnnot))
    pCircle->SetShapeRect(rect);
}

void CPDE_DrawingAnnotBoxHandler::AddOutline(IPDE_PageView* pPageView, const FX_RECT& rect) {
  if (m_bEllipse)
    AddEllipseOutline(pPageView, rect, 2);
  else
    AddRectOutline(pPageView, rect, 2);
}

int CPDE_DrawingAnnotBoxHandler::HitTest(IPDE_PageView* pPageView, CReader_Annot* pAnnot,
                                         const PDE_Point& point) {
  auto* pComment = dynamic_cast<CPDE_MarkupAnnot*>(pAnnot);
  if (!pComment || !pPageView) return 0;
  const CFX_FloatRect shape = ShapeRect(pAnnot);
  float x = 0, y = 0;
  pPageView->DevicePointToPage(point.x, point.y, x, y);
  const int w = WidthOf(pComment);
  // The outline is stroked inside the shape: it is touched from a few
  // pixels outside the shape to a few pixels inside its width, whatever the
  // zoom. The fixed tolerances in points below are the least band.
  const float slack = kDrawingTool_HitSlackPixels * DrawingTool_PageUnitsPerPixel(pPageView);
  // A width of 0 still counts as 1, so a shape without a visible border keeps a band that can be
  // hit.
  const float inward = static_cast<float>(std::max(w, 1)) + slack;
  if (!m_bEllipse) {
    // The margin of 5 is added in device pixels and the result converted back to page units, so
    // the outer reach looks the same at each zoom level.
    const CFX_FloatRect R = PageRect(pPageView, annot::Inflated(DeviceRect(pPageView, shape), 5));
    if (!DrawingTool_PointInRect(x, y, R.left, R.right, R.bottom, R.top)) return 0;
    int n = w + 10;
    if (n < 1) n = 3;
    float tau = 0;
    DrawingTool_PixelsToHalfPoints(n, tau, kDrawingTool_PointUnit);
    // The point is already known to lie within the outer rectangle, which is enough for a filled
    // shape.
    if (HasFill(pComment)) return 1;
    CFX_FloatRect inner;
    DrawingTool_DeflateRect(inner, R.left, R.right, R.bottom, R.top, tau, tau);
    // The inside that does not touch: the smaller of the two, none when the
    // outline's band covers the whole shape.
    const float left = std::max(inner.left, shape.left + inward);
    const float right = std::min(inner.right, shape.right - inward);
    const float bottom = std::max(inner.bottom, shape.bottom + inward);
    const float top = std::min(inner.top, shape.top - inward);
    // With a band of 5 units, a shape from 0 to 8 has its inner left edge at 5 or more and its
    // right edge at 3 or less. No inside remains, so the whole shape is a hit.
    if (left >= right || bottom >= top) return 1;
    return DrawingTool_PointInRect(x, y, left, right, bottom, top) ? 0 : 1;
  }
  float out = 0, in = 0;
  DrawingTool_PixelsToHalfPoints(5, out, kDrawingTool_PointUnit);
  DrawingTool_PixelsToHalfPoints(std::max(1, w) + 5, in, kDrawingTool_PointUnit);
  out = std::max(out, slack);
  in = std::max(in, inward);
  const CFX_FloatRect outer(shape.left - out, shape.bottom - out, shape.right + out, shape.top + out);
  if (!DrawingTool_PointInEllipse(x, y, outer.left, outer.right, outer.bottom, outer.top)) return 0;
  // Deflating by half the width or height, or more, would leave an empty or inverted ellipse, so
  // such small shapes count as hit throughout: with a band of 6, this holds up to a width of 12.
  if (HasFill(pComment) || 2 * in >= shape.Width() || 2 * in >= shape.Height()) return 1;
  CFX_FloatRect inner;
  DrawingTool_DeflateRect(inner, shape.left, shape.right, shape.bottom, shape.top, in, in);
  return DrawingTool_PointInEllipse(x, y, inner.left, inner.right, inner.bottom, inner.top) ? 0 : 1;
}

int CPDE_DrawingAnnotBoxHandler::OnDraw(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot,
                                        CFX_RenderDevice* pDevice, const CFX_Matrix* pMatrix,
                                        int nOption, int nOption2) {
  (void)hDC;
  (void)nOption;
  (void)nOption2;
  auto* pComment = dynamic_cast<CPDE_MarkupAnnot*>(pAnnot);
  CPDF_Annot* pPDFAnnot = pAnnot ? pAnnot->GetPDFAnnot() : nullptr;
  IPDE_PEPage* pPage = pAnnot ? pAnnot->GetPage() : nullptr;
  CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr;
  if (!pComment || !pPDFAnnot || !pPDFPage || !pDevice) return 0;
  // IsShown is switched by OnMouseEnter and OnMouseExit, so a square with both flags appears while
  // the mouse is over it. Circles do not go through this test.
  if (!m_bEllipse && (pAnnot->GetFlags() & kNoView)) {
    auto* pSquare = dynamic_cast<CPDE_DrawingAnnotSquare*>(pAnnot);
    if (!(pAnnot->GetFlags() & kToggleNoView) || !pSquare || !pSquare->IsShown()) return 0;
  }
  pPDFAnnot->DrawAppearance(pPDFPage, pDevice, pMatrix, CPDF_Annot::Normal, nullptr);
  // The frame is drawn after the appearance so that it lies on top. It needs a page view to turn
  // the shape into device pixels; without one, just the appearance is drawn.
  if (pAnnot->IsSelected() && pPageView) {
    const FX_RECT d = DeviceRect(pPageView, ShapeRect(pAnnot));
    const COLORREF color = ColorOf(pComment);
    if (auto* pEllipse = dynamic_cast<CPDE_DrawingAnnotEllipseAnnotHandler*>(this))
      pEllipse->DrawSelection(pDevice, color, d.left, d.top, d.right, d.bottom, IsFocus(pAnnot));
    else
      DrawingTool_DrawRectWithHandles(pDevice, color, d.left, d.top, d.right, d.bottom,
                                      IsFocus(pAnnot));
  }
  return 1;
}

void CPDE_DrawingAnnotEllipseAnnotHandler::DrawSelection(CFX_RenderDevice* pDevice,
                                                         COLORREF color, int left, int top,
                                                         int right, int bottom, int bFocus) {
  DrawingTool_DrawEllipseWithHandles(pDevice, color, left, top, right, bottom, bFocus);
}

void CPDE_DrawingAnnotBoxHandler::OnMouseEnter(IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  CPDE_DrawingAnnotHandlerBase::OnMouseEnter(pPageView, pAnnot);
  if (auto* pSquare = dynamic_cast<CPDE_DrawingAnnotSquare*>(pAnnot)) {
    // The state is changed before the area is invalidated, so the repaint that follows already
    // sees it in OnDraw.
    pSquare->SetShown(1);
    annot::InvalidateDeviceRect(pPageView,
                                annot::Inflated(DeviceRect(pPageView, ShapeRect(pAnnot)), 5));
  }
}

void CPDE_DrawingAnnotBoxHandler::OnMouseExit(IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  CPDE_DrawingAnnotHandlerBase::OnMouseExit(pPageView, pAnnot);
  if (auto* pSquare = dynamic_cast<CPDE_DrawingAnnotSquare*>(pAnnot)) {
    // Hides a square that has both flags again; the same area as on entry is repainted to remove
    // it.
    pSquare->SetShown(0);
    annot::InvalidateDeviceRect(pPageView,
                                annot::Inflated(DeviceRect(pPageView, ShapeRect(pAnnot)), 5));
  }
}

// Finds the grip under the point and sets the cursor for it. Rectangle grips run from 1 at the top
// left down the left side and on around to 8 at the top middle; the ellipse has 1 left, 2 bottom,
// 3 right and 4 top. 0 means no grip.
void CPDE_DrawingAnnotBoxHandler::UpdateGrip(IPDE_PageView* pPageView, int l, int t, int r, int b,
                                             const PDE_Point& point) {
  m_nGrip = 0;
  const int mx = (l + r) / 2, my = (t + b) / 2;
  const int rect[8][2] = {{l, t}, {l, my}, {l, b}, {mx, b}, {r, b}, {r, my}, {r, t}, {mx, t}};
  const int ellipse[4][2] = {{l, my}, {mx, b}, {r, my}, {mx, t}};
  const int count = m_bEllipse ? 4 : 8;
  // The zone runs from lo pixels before the grip to hi - 1 after it. For a rectangle grip at x =
  // 100 that is 92 to 108, 17 pixels; for an ellipse grip 91 to 109, 19 pixels.
  const int lo = m_bEllipse ? 9 : 8, hi = m_bEllipse ? 10 : 9;
  // The loop does not stop at the first match: where the zones of a small shape overlap, the
  // highest grip number wins.
  for (int g = 0; g < count; ++g) {
    const int x = m_bEllipse ? ellipse[g][0] : rect[g][0];
    const int y = m_bEllipse ? ellipse[g][1] : rect[g][1];
    if (point.x >= x - lo && point.x < x + hi && point.y >= y - lo && point.y < y + hi)
      m_nGrip = g + 1;
  }
  // Indexed by grip number, with entry 0 for no grip. Opposite grips share a cursor, as they
  // resize along the same line, so the order must follow the grip tables above.
  static const int kRectCursors[9] = {1, 7, 8, 5, 6, 7, 8, 5, 6};
  static const int kEllipseCursors[5] = {1, 8, 6, 8, 6};
  SetCursorKind(pPageView, m_bEllipse ? kEllipseCursors[m_nGrip] : kRectCursors[m_nGrip]);
}

int CPDE_DrawingAnnotBoxHandler::OnLButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot,
                                               UINT nFlags, const PDE_Point& point) {
  (void)nFlags;
  if (!pPageView || !pAnnot) return 1;
  // m_Start stays fixed for the whole drag, and OnResizing works out each step from it, so
  // rounding does not add up. m_Tracker starts equal to it and then follows the pointer.
  m_Start = m_Tracker = DeviceRect(pPageView, ShapeRect(pAnnot));
  if (pAnnot->IsSelected())
    UpdateGrip(pPageView, m_Start.left, m_Start.top, m_Start.right, m_Start.bottom, point);
  return 1;
}

int CPDE_DrawingAnnotBoxHandler::OnMouseMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot,
                                             UINT nFlags, const PDE_Point& point) {
  if (pPageView && pAnnot && pAnnot->IsSelected()) {
    const FX_RECT d = DeviceRect(pPageView, ShapeRect(pAnnot));
    UpdateGrip(pPageView, d.left, d.top, d.right, d.bottom, point);
  } else {
    // An unselected annotation shows no grips, so a number left over from an earlier move must not
    // survive.
    m_nGrip = 0;
    SetCursorKind(pPageView, 1);
  }
  return CPDE_DrawingAnnotHandlerBase::OnMouseMove(pPageView, pAnnot, nFlags, point);
}

// Gives the device rectangle for grip g of start rectangle s dragged to (x, y). It reads no
// members, so the result depends on the arguments alone. A grip number outside the known range
// gives s back with its edges in order.
FX_RECT CPDE_DrawingAnnotBoxHandler::ResizedRect(bool bEllipse, int g, const FX_RECT& s, int x,
                                                 int y, bool bShift, const FX_RECT& page) {
  FX_RECT t = s;
  const int pl = page.left, pt = page.top, pr = page.right, pb = page.bottom;
  // The pointer is held within the page. The min and max are needed because std::clamp requires
  // ordered bounds.
  x = std::clamp(x, std::min(pl, pr), std::max(pl, pr));
  y = std::clamp(y, std::min(pt, pb), std::max(pt, pb));
  // The grip as the rectangle's numbering: the ellipse's 1-4 are the
  // rectangle's edge grips 2, 4, 6, 8.
  const int rg = bEllipse ? (g >= 1 && g <= 4 ? g * 2 : 0) : g;
  if (!bShift) {
    switch (rg) {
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
    // Dragging past the far edge flips the rectangle: with left 100 and right 200, grip 6 taken to
    // x = 80 sets right to 80, and the result runs from 80 to 100.
    return Normalized(t);
  }
  // Corner grips: the opposite corner (ax, ay) stays in place and the shorter distance gives the
  // side, so the square never reaches past the pointer. Grip 5 of a rectangle starting at (100,
  // 100), dragged to (180, 130), gives side 30 and the square (100, 100) to (130, 130).
  if (rg == 1 || rg == 3 || rg == 5 || rg == 7) {
    const int ax = rg == 1 || rg == 3 ? s.right : s.left;
    const int ay = rg == 1 || rg == 7 ? s.bottom : s.top;
    const int side = std::min(std::abs(x - ax), std::abs(y - ay));
    t.left = x < ax ? ax - side : ax;
    t.right = x < ax ? ax : ax + side;
    t.top = y < ay ? ay - side : ay;
    t.bottom = y < ay ? ay : ay + side;
  } else if (rg == 2 || rg == 6) {
    // Left and right grips: the opposite edge X stays in place, the horizontal distance gives the
    // side, and the height grows evenly around the old middle cy.
    const int X = rg == 2 ? s.right : s.left;
    int side = std::abs(x - X);
    const int cy = (s.top + s.bottom) / 2;
    t.top = cy - side / 2;
    t.bottom = cy + side / 2;
    // When the square would cross the page's top or bottom, that page edge sets the side instead.
    // With cy = 130, side 200 and page top 50, the top would be 30; the side becomes 160 and the
    // square runs from 50 to 210. This must come before left and right are set, as they use the
    // reduced side.
    if (cy - side / 2 < pt) {
      side = 2 * (cy - pt);
      t.top = pt;
      t.bottom = 2 * cy - pt;
    } else if (cy + side / 2 > pb) {
      side = 2 * (pb - cy);
      t.bottom = pb;
      t.top = 2 * cy - pb;
    }
    t.left = x < X ? X - side : X;
    t.right = x < X ? X : X + side;
  } else if (rg == 4 || rg == 8) {
    // Top and bottom grips work the same way with the axes swapped: Y stays in place, and the
    // width is centred on cx and limited by the page's left and right edges.
    const int Y = rg == 4 ? s.top : s.bottom;
    int side = std::abs(y - Y);
    const int cx = (s.left + s.right) / 2;
    t.left = cx - side / 2;
    t.right = cx + side / 2;
    if (cx - side / 2 < pl) {
      side = 2 * (cx - pl);
      t.left = pl;
      t.right = 2 * cx - pl;
    } else if (cx + side / 2 > pr) {
      side = 2 * (pr - cx);
      t.right = pr;
      t.left = 2 * cx - pr;
    }
    t.top = y < Y ? Y - side : Y;
    t.bottom = y < Y ? Y : Y + side;
  }
  return Normalized(t);
}

void CPDE_DrawingAnnotBoxHandler::OnResizing(IPDE_PageView* pPageView, CReader_Annot* pAnnot,
                                             int nGrip, const PDE_Point& press,
                                             const PDE_Point& previous, const PDE_Point& current,
                                             int bFirst) {
  (void)press;
  (void)previous;
  if (!pPageView || !pAnnot) return;
  // The qualified call reaches the base class and bypasses this class's OnMoving, which would
  // begin a move drag with its own record.
  if (bFirst) CPDE_DrawingAnnotHandlerBase::OnMoving(pPageView, pAnnot, FX_RECT(), FX_RECT(), 1);
  FX_RECT page;
  pPageView->GetPageRect(page);
  const FX_RECT before = m_Tracker;
  // Shift is read at each step, so pressing or releasing it during the drag changes the shape at
  // once.
  m_bKeepAspect = ShiftDown() ? 1 : 0;
  // The grip code passed in is 2 higher than the numbering of UpdateGrip: code 3 is grip 1.
  m_Tracker = ResizedRect(m_bEllipse, nGrip - 2, m_Start, current.x, current.y, m_bKeepAspect != 0,
                          page);
  AddOutline(pPageView, m_Tracker);
  DrawingTool_InvalidateDeviceRect(pPageView, annot::UnionOf(before, m_Tracker));
}

int CPDE_DrawingAnnotBoxHandler::DrawDragFrame(IPDE_PageView* pPageView, CReader_Annot* pAnnot,
                                               const FX_RECT& oldRect, const FX_RECT& newRect,
                                               int bFirst) {
  (void)pAnnot;
  // On the first step no outline is added yet; the area is just invalidated. Later steps
  // invalidate the old and the new place together, so the previous outline is painted over.
  if (!bFirst) AddOutline(pPageView, newRect);
  DrawingTool_InvalidateDeviceRect(pPageView, annot::UnionOf(oldRect, newRect));
  return 1;
}

int CPDE_DrawingAnnotBoxHandler::OnMoving(IPDE_PageView* pPageView, CReader_Annot* pAnnot,
                                          const FX_RECT& oldRect, const FX_RECT& newRect,
                                          int bFirst) {
  CPDE_DrawingAnnotHandlerBase::OnMoving(pPageView, pAnnot, oldRect, newRect, bFirst);
  if (!pPageView) return 1;
  FX_RECT d = DeviceRect(pPageView, ShapeRect(pAnnot));
  DragRecord* pRecord = BeginDrag(pAnnot, oldRect, bFirst);
  if (!pRecord) return 1;
  if (!bFirst) {
    // The outline is the shape's own rectangle shifted by the distance between the centres of the
    // start and the new drag rectangle. It is not newRect itself, because the dragged rectangle
    // can differ from the shape's.
    const PDE_Point off = CentreOffset(pRecord->start, newRect);
    d = annot::Offset(d, off.x, off.y);
    AddOutline(pPageView, d);
  }
  StepDrag(pPageView, pRecord, newRect, d, 0);
  return 1;
}

void CPDE_DrawingAnnotBoxHandler::OnEndResize(IPDE_PageView* pPageView, CReader_Annot* pAnnot,
                                              int nGrip, const PDE_Point& press,
                                              const PDE_Point& release) {
  (void)nGrip;
  (void)press;
  (void)release;
  auto* pComment = dynamic_cast<CPDE_MarkupAnnot*>(pAnnot);
  if (!pComment || !pPageView || !pComment->GetPage()) return;
  // The old shape must be read before SetShapeRect changes it, since undo restores this value.
  const CFX_FloatRect before = ShapeRect(pAnnot);
  const Change change = BeginChange(pPageView, pComment);
  const CFX_FloatRect N = PageRect(pPageView, m_Tracker);
  // The final size is the last tracker rectangle, not the release point, so it matches the outline
  // last shown. A tracker without width or height leaves the shape as it was.
  if (N.left < N.right && N.bottom < N.top) SetShapeRect(pAnnot, N);
  CPDE_DrawingAnnotUndoResize* pItem =
      ResizeItem(pComment, change, m_bEllipse ? u"Change Circle" : u"Rectangle");
  pItem->m_Rect = before;
  // 0 marks m_Rect as the shape's rectangle; the moves below store the annotation's "Rect" and set
  // 1. The flag and the kind of rectangle must go together.
  pItem->m_bWholeRect = 0;
  FinishChange(pPageView, pComment, change, kResize, pItem, 5);
}

void CPDE_DrawingAnnotBoxHandler::OnEndMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot,
                                            const FX_RECT& oldRect, const FX_RECT& newRect) {
  auto* pComment = dynamic_cast<CPDE_MarkupAnnot*>(pAnnot);
  if (!pComment || !pPageView || !pComment->GetPage()) return;
  const Change change = BeginChange(pPageView, pComment);
  const CFX_FloatRect N = PageRect(pPageView, newRect);
  // The undo step keeps the exact "Rect", not the start rectangle read back
  // from whole pixels, so that undo puts the shape back where it was.
  const CFX_FloatRect O = pComment->GetAnnotRect();
  // A move sets the annotation's whole "Rect" and not the shape rectangle as a resize does. An
  // empty target leaves the position unchanged.
  if (N.left < N.right && N.bottom < N.top) pComment->SetRect(N);
  CFX_WideString subject;
  pComment->GetSubject(subject);
  CPDE_DrawingAnnotUndoResize* pItem =
      ResizeItem(pComment, change, m_bEllipse ? CFX_WideString(u"Move Circle") : u"Move" + subject);
  pItem->m_Rect = O;
  pItem->m_bWholeRect = 1;
  // Covers both ends of the drag, so FinishChange is given the place left behind as well as the
  // new one.
  const FX_RECT dragged = annot::UnionOf(oldRect, newRect);
  FinishChange(pPageView, pComment, change, kMove, pItem, 5, &dragged);
}

void CPDE_DrawingAnnotBoxHandler::OnEndMoveToPage(IPDE_PageView* pPageView, CReader_Annot* pAnnot,
                                                  const CFX_FloatRect& rect, int nCode) {
  (void)nCode;
  auto* pComment = dynamic_cast<CPDE_MarkupAnnot*>(pAnnot);
  if (!pComment || !pComment->GetPage()) return;
  ClearDragMarks();
  FX_RECT box;
  // The old extent is taken before SetRect, as it can no longer be had from the annotation
  // afterwards.
  GetViewBBox(box, pPageView, pAnnot);
  const CFX_FloatRect O = pComment->GetAnnotRect();
  CPDE_DateTime oldDate;
  pComment->GetModDate(oldDate);
  // One time value serves both the annotation and the undo step's m_NewModDate, so the two agree
  // exactly.
  const CPDE_DateTime now;
  pComment->SetRect(rect);
  // The appearance is rebuilt after the new rectangle is in place, as it is drawn from it.
  pComment->ResetAppearance();
  pComment->SetModDate(now);
  RefreshPopup(pPageView, pComment, kPlace);
  CFX_WideString subject;
  pComment->GetSubject(subject);
  auto* pItem = new CPDE_DrawingAnnotUndoResize(pComment->GetPage(), pComment->GetAnnotDict());
  pItem->m_Description = m_bEllipse ? CFX_WideString(u"Move Circle") : u"Change" + subject;
  pItem->m_Rect = O;
  pItem->m_bWholeRect = 1;
  pItem->m_OldModDate = oldDate;
  pItem->m_NewModDate = now;
  FX_RECT area = box;
  if (!m_bEllipse) area = annot::UnionOf(box, DeviceRect(pPageView, rect));
  annot::InvalidateDeviceRect(pPageView, area);
  CFX_FloatRect repaint = PageRect(pPageView, area);
  // Without a page view, device pixels cannot be turned into page units, so the old "Rect" is the
  // area to repaint.
  if (!pPageView) repaint = O;
  Commit(pComment, repaint, pItem);
}

// Moves the comment with its popup from the source view's page to the target's as a single undo
// step. Nothing is changed if either page or the source page's document is missing.
void CPDE_DrawingAnnotBoxHandler::MoveToPage(IPDE_PageView* pSource, IPDE_PageView* pTarget,
                                             CReader_Annot* pAnnot, const FX_RECT& oldRect,
                                             const FX_RECT& newRect) {
  auto* pComment = dynamic_cast<CPDE_MarkupAnnot*>(pAnnot);
  IPDE_PEPage* pSourcePage = pSource ? pSource->GetPage() : nullptr;
  IPDE_PEPage* pTargetPage = pTarget ? pTarget->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = pSourcePage ? pSourcePage->GetDocument() : nullptr;
  if (!pComment || !pSourcePage || !pTargetPage || !pDoc) return;
  ClearDragMarks();
  CPDE_MarkupAnnotPopup* pPopup = pComment->GetPopup(true);
  // The popup's place and open state are read before the move, because undo needs the old values.
  const CFX_FloatRect P0 = pPopup ? pPopup->GetRect() : CFX_FloatRect();
  const int bOpen = pPopup ? pPopup->IsOpen(nullptr) : 0;
  const CFX_FloatRect O = pComment->GetAnnotRect();
  CPDE_DateTime oldDate;
  pComment->GetModDate(oldDate);
  const CPDE_DateTime now;
  pComment->SetModDate(now);
  // newRect is in the target view's pixels, so it is converted with that view and not with the
  // source.
  const CFX_FloatRect N = PageRect(pTarget, newRect);
  pComment->SetRect(N);
  pComment->ResetAppearance();
  MKA_MoveCommentToPage(pComment, pSourcePage, pTargetPage, N, pTarget);
  pComment->ResetAppearance();
  // Set again after the move, so that the annotation's date equals the undo step's m_NewModDate
  // whatever the move did to it.
  pComment->SetModDate(now);
  // Fetched anew after the move: the pointer from before it is not relied on, and the rectangle
  // stored below is that of the popup in its new place.
  pPopup = pComment->GetPopup(true);
  auto* pItem = new CPDE_DrawingAnnotUndoMoveToPage(pSourcePage, pTargetPage,
                                                    pComment->GetAnnotDict());
  pItem->m_Description = m_bEllipse ? CFX_WideString(u"Move Circle") : u"Move" + [&] {
    CFX_WideString subject;
    pComment->GetSubject(subject);
    return subject;
  }();
  pItem->m_Rect = O;
  pItem->m_OldModDate = oldDate;
  pItem->m_NewModDate = now;
  pItem->m_OldPopupRect = P0;
  pItem->m_NewPopupRect = pPopup ? pPopup->GetRect() : CFX_FloatRect();
  pItem->m_pPopupDict = pComment->GetPopup(false) ? pComment->GetPopupAnnotDict() : nullptr;
  // The note's open state is recorded for squares; for circles the undo item keeps its own initial
  // value.
  if (!m_bEllipse) pItem->m_bNoteOpen = bOpen;
  pTargetPage->UpdateAnnotInOtherViews(nullptr, pComment);
  // oldRect belongs to the source view, so its pixels are converted there; the margin of 5 takes
  // in what was drawn just outside the rectangle.
  MKA_RepaintInOtherViews(pSourcePage, PageRect(pSource, annot::Inflated(oldRect, 5)), 0);
  Record(pDoc, pItem);
  MKA_RefreshPropertyBox(GetApp());
}
