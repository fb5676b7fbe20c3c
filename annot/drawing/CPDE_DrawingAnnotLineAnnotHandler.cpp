// The handler of lines, arrows and distance lines: the hit test along the
// drawn line and its leader base, a grip at each end point (Shift snaps
// the moved end to 45 degrees; a line stays at least 24 pixels long), body
// drags, placement at a rectangle, moves to another page, pasted copies
// and Flip, each one undo step.

#include <algorithm>
#include <cmath>

#include "annot/drawing/CPDE_DrawingAnnotArrow.h"
#include "annot/drawing/CPDE_DrawingAnnotDistance.h"
#include "annot/drawing/CPDE_DrawingAnnotHandlers.h"
#include "annot/drawing/CPDE_DrawingAnnotLine.h"
#include "annot/drawing/CPDE_DrawingAnnotLineCaptionEdit.h"
#include "annot/drawing/CPDE_DrawingAnnotShapeTools.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "annot/drawing/CPDE_DrawingAnnotUndo.h"
#include "annot/drawing/drawing_feedback.h"
#include "annot/drawing/drawing_measure.h"
#include "annot/framework/annot_utilities.h"
#include "annot/markup/CPDE_MarkupAnnotHandler.h"
#include "annot/markup/CPDE_MarkupAnnotPopup.h"
#include "annot/markup/markup_utilities.h"
#include "api/IPDE_Annot.h"
#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_Undo.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Page.h"
#include "platform/ui/key_codes.h"
#include "text/controls/CPWL_Edit.h"

namespace {

CPDE_DrawingAnnotLine* AsLine(CReader_Annot* pAnnot) {
  return dynamic_cast<CPDE_DrawingAnnotLine*>(pAnnot);
}

PDE_Point Dev(IPDE_PageView* pPageView, const CFX_PointF& p) {
  PDE_Point d{0, 0};
  if (pPageView) pPageView->PagePointToDevice(p.x, p.y, d.x, d.y);
  return d;
}

FX_RECT BoxOf(const PDE_Point& a, const PDE_Point& b) {
  return FX_RECT(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

bool HitsSegment(float x, float y, const CFX_PointF& a, const CFX_PointF& b, float t) {
  if (x < std::min(a.x, b.x) - t || x > std::max(a.x, b.x) + t || y < std::min(a.y, b.y) - t ||
      y > std::max(a.y, b.y) + t)
    return false;
  if (a.x == b.x && a.y == b.y) return std::hypot(x - a.x, y - a.y) <= t;
  return DrawingTool_DistanceToLine(x, y, a, b) <= t;
}

bool InRect(const FX_RECT& r, const PDE_Point& p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

CFX_WideString CaptionOf(CPDE_DrawingAnnotLine* pLine) { return pLine->GetCaptionText(); }

}  // namespace

CPDE_DrawingAnnotLineAnnotHandler::CPDE_DrawingAnnotLineAnnotHandler(IPDE_App* pApp)
    : CPDE_DrawingAnnotHandlerBase(pApp, "Line", "LineAnnotHandler", u"Line Properties",
                                   {"Line", "Arrow", "Distance"}),
      m_pCaption(std::make_unique<CPDE_DrawingAnnotLineCaptionEdit>(pApp)) {}

CPDE_DrawingAnnotLineAnnotHandler::~CPDE_DrawingAnnotLineAnnotHandler() = default;

// ---------------------------------------------------------------------------
// The caption editor's share of the handler's slots

int CPDE_DrawingAnnotLineAnnotHandler::IsDesignMode(const CFX_ByteString& kindName) {
  if (m_pCaption->GetEditedAnnot()) return 0;
  return CPDE_DrawingAnnotHandlerBase::IsDesignMode(kindName);
}

int CPDE_DrawingAnnotLineAnnotHandler::CanMove(const CFX_ByteString& kindName) {
  (void)kindName;
  return m_pCaption->IsEditOpen() ? 0 : 1;
}

int CPDE_DrawingAnnotLineAnnotHandler::CanResize(const CFX_ByteString& kindName) {
  (void)kindName;
  return m_pCaption->IsEditOpen() ? 0 : 1;
}

FX_RECT& CPDE_DrawingAnnotLineAnnotHandler::GetViewBBox(FX_RECT& rect, IPDE_PageView* pPageView,
                                                        CReader_Annot* pAnnot) {
  if (!m_pCaption->IsEditing(pAnnot) || !pPageView)
    return CPDE_DrawingAnnotHandlerBase::GetViewBBox(rect, pPageView, pAnnot);
  rect = annot::Inflated(m_pCaption->EditArea(pPageView), 48 + 5);
  return rect;
}

int CPDE_DrawingAnnotLineAnnotHandler::OnLButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot,
                                                   UINT nFlags, const PDE_Point& point) {
  (void)nFlags;
  if (!m_pCaption->IsEditing(pAnnot)) return 1;
  if (IPDE_PEDocument* pDoc = annot::DocumentOf(pAnnot))
    pDoc->SetEditingObject(CPDE_DrawingAnnotLineCaptionEdit::kKind, pAnnot);
  m_pCaption->GetEdit()->OnLButtonUp(m_pCaption->ToPage(pPageView, point));
  return 1;
}

int CPDE_DrawingAnnotLineAnnotHandler::OnRButtonDown(IPDE_PageView* pPageView,
                                                     CReader_Annot* pAnnot, UINT nFlags,
                                                     const PDE_Point& point) {
  (void)nFlags;
  // Only the caption edit takes right presses; a line does nothing else
  // with them.
  if (!m_pCaption->IsEditing(pAnnot)) return 1;
  m_pCaption->GetEdit()->OnRButtonDown(m_pCaption->ToPage(pPageView, point));
  return 1;
}

int CPDE_DrawingAnnotLineAnnotHandler::OnRButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot,
                                                   UINT nFlags, const PDE_Point& point) {
  (void)nFlags;
  if (!m_pCaption->IsEditing(pAnnot)) return 1;
  if (InRect(m_pCaption->EditArea(pPageView), point))
    m_pCaption->GetEdit()->OnRButtonUp(m_pCaption->ToPage(pPageView, point));
  else
    m_pCaption->EndAndRepaint(pPageView);
  return 1;
}

int CPDE_DrawingAnnotLineAnnotHandler::OnLButtonDblClk(IPDE_PageView* pPageView,
                                                       CReader_Annot* pAnnot, UINT nFlags,
                                                       const PDE_Point& point) {
  if (m_pCaption->IsEditing(pAnnot)) {
    m_pCaption->GetEdit()->OnLButtonDblClk(m_pCaption->ToPage(pPageView, point));
    return 1;
  }
  CPDE_DrawingAnnotLine* pLine = AsLine(pAnnot);
  if (m_pCaption->GetEdit() || !pLine)
    return CPDE_DrawingAnnotHandlerBase::OnLButtonDblClk(pPageView, pAnnot, nFlags, point);
  // Only a line showing its caption and not locked edits it in place;
  // otherwise its note opens.
  int bCaption = 0;
  pLine->GetCaption(bCaption);
  if (!bCaption || (pLine->GetFlags() & 0x80))
    return CPDE_DrawingAnnotHandlerBase::OnLButtonDblClk(pPageView, pAnnot, nFlags, point);
  // The hover hint would cover the edit.
  EndHint();
  return m_pCaption->Begin(pPageView, pLine);
}

int CPDE_DrawingAnnotLineAnnotHandler::OnSetFocus(CReader_Annot* pAnnot) {
  if (m_pCaption->GetEdit())
    if (IPDE_PEDocument* pDoc = annot::DocumentOf(m_pCaption->GetEditedAnnot()))
      pDoc->SetSelection(CPDE_DrawingAnnotLineCaptionEdit::kKind, m_pCaption->GetEditedAnnot());
  return CPDE_DrawingAnnotHandlerBase::OnSetFocus(pAnnot);
}

int CPDE_DrawingAnnotLineAnnotHandler::OnKillFocus(CReader_Annot* pAnnot) {
  if (!m_pCaption->IsEditing(pAnnot)) return CPDE_DrawingAnnotHandlerBase::OnKillFocus(pAnnot);
  m_pCaption->EndAndRepaint(nullptr);
  return 1;
}

void CPDE_DrawingAnnotLineAnnotHandler::ReleaseAnnot(CReader_Annot* pAnnot) {
  if (pAnnot && pAnnot == m_pCaption->GetEditedAnnot()) m_pCaption->Abandon();
  CPDE_DrawingAnnotHandlerBase::ReleaseAnnot(pAnnot);
}

CReader_Annot* CPDE_DrawingAnnotLineAnnotHandler::NewAnnot(CPDF_Annot* pPDFAnnot,
                                                           IPDE_PEPage* pPage) {
  // The current tool decides the class; a line's intent still chooses the
  // section its defaults are saved in.
  const CFX_ByteString tool = CurrentToolName();
  if (tool == "Arrow") return new CPDE_DrawingAnnotArrow(pPDFAnnot, pPage);
  if (tool == "Distance") return new CPDE_DrawingAnnotDistance(pPDFAnnot, pPage);
  return new CPDE_DrawingAnnotLine(pPDFAnnot, pPage);
}

int CPDE_DrawingAnnotLineAnnotHandler::CanModify(IPDE_PEDocument* pDoc,
                                                 const CFX_ByteString& kindName) {
  (void)kindName;
  return pDoc && pDoc->IsAllowed(32) ? 1 : 0;
}

int CPDE_DrawingAnnotLineAnnotHandler::HitTest(IPDE_PageView* pPageView, CReader_Annot* pAnnot,
                                               const PDE_Point& point) {
  CPDE_DrawingAnnotLine* pLine = AsLine(pAnnot);
  if (!pLine || !pPageView) return 0;
  if (m_pCaption->IsEditing(pAnnot)) return 1;
  float x = 0, y = 0;
  pPageView->DevicePointToPage(point.x, point.y, x, y);
  // Half the stroke and a few pixels of the view each side, at least the
  // fixed tolerance in points.
  float t = 0;
  DrawingTool_PixelsToHalfPoints(WidthOf(pLine) + 10, t, kDrawingTool_PointUnit);
  t = std::max(t * 0.5f, std::max(WidthOf(pLine), 1) * 0.5f +
                             kDrawingTool_HitSlackPixels * DrawingTool_PageUnitsPerPixel(pPageView));
  const CFX_FloatRect r = pLine->GetAnnotRect();
  if (!DrawingTool_PointInRect(x, y, r.left - t, r.right + t, r.bottom - t, r.top + t)) return 0;
  CFX_PointF s, e, ls, le, xs, xe;
  pLine->GetStartPoint(s);
  pLine->GetEndPoint(e);
  pLine->GetLeaderStart(ls);
  pLine->GetLeaderEnd(le);
  pLine->GetLeaderExtensionStart(xs);
  pLine->GetLeaderExtensionEnd(xe);
  return HitsSegment(x, y, s, e, t) || HitsSegment(x, y, ls, le, t) || HitsSegment(x, y, xs, xe, t)
             ? 1
             : 0;
}

int CPDE_DrawingAnnotLineAnnotHandler::OnDraw(IPDE_PageView* pPageView, HDC hDC,
                                              CReader_Annot* pAnnot, CFX_RenderDevice* pDevice,
                                              const CFX_Matrix* pMatrix, int nOption,
                                              int nOption2) {
  (void)hDC;
  (void)nOption;
  (void)nOption2;
  CPDE_DrawingAnnotLine* pLine = AsLine(pAnnot);
  CPDF_Annot* pPDFAnnot = pAnnot ? pAnnot->GetPDFAnnot() : nullptr;
  IPDE_PEPage* pPage = pAnnot ? pAnnot->GetPage() : nullptr;
  CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr;
  if (!pLine || !pPDFAnnot || !pPDFPage || !pDevice) return 0;
  pPDFAnnot->DrawAppearance(pPDFPage, pDevice, pMatrix, CPDF_Annot::Normal, nullptr);
  if (m_pCaption->IsEditing(pAnnot)) m_pCaption->Draw(pDevice, pMatrix);
  if (pAnnot->IsSelected() && pPageView) {
    COLORREF c = ColorOf(pLine);
    DrawingTool_XorColor(c);
    CFX_PointF s, e, ls, le;
    pLine->GetStartPoint(s);
    pLine->GetEndPoint(e);
    pLine->GetLeaderStart(ls);
    pLine->GetLeaderEnd(le);
    const PDE_Point dls = Dev(pPageView, ls), dle = Dev(pPageView, le);
    DrawingTool_DrawDeviceLine(pDevice, dls.x, dls.y, dle.x, dle.y, c);
    const PDE_Point ds = Dev(pPageView, s), de = Dev(pPageView, e);
    DrawingTool_DrawGrip(pDevice, ds.x, ds.y, c, IsFocus(pAnnot));
    DrawingTool_DrawGrip(pDevice, de.x, de.y, c, IsFocus(pAnnot));
  }
  return 1;
}

void CPDE_DrawingAnnotLineAnnotHandler::CopyTrackedPoints(CPDE_DrawingAnnotLine* pLine) {
  if (!pLine) return;
  pLine->GetStartPoint(m_TrackedStart);
  pLine->GetEndPoint(m_TrackedEnd);
}

void CPDE_DrawingAnnotLineAnnotHandler::FindGrip(IPDE_PageView* pPageView, const PDE_Point& p) {
  const PDE_Point s = Dev(pPageView, m_TrackedStart), e = Dev(pPageView, m_TrackedEnd);
  auto In = [&](const PDE_Point& c) {
    return p.x >= c.x - 8 && p.x < c.x + 9 && p.y >= c.y - 8 && p.y < c.y + 9;
  };
  m_nGrip = In(s) ? 1 : In(e) ? 2 : 0;
  SetCursorKind(pPageView, m_nGrip ? 4 : 1);
}

int CPDE_DrawingAnnotLineAnnotHandler::OnMouseMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot,
                                                   UINT nFlags, const PDE_Point& point) {
  if (m_pCaption->IsEditing(pAnnot)) {
    m_pCaption->GetEdit()->OnMouseMove(m_pCaption->ToPage(pPageView, point));
    return 1;
  }
  CopyTrackedPoints(AsLine(pAnnot));
  if (pAnnot && pAnnot->IsSelected()) {
    FindGrip(pPageView, point);
  } else {
    m_nGrip = 0;
    SetCursorKind(pPageView, 1);
  }
  return CPDE_DrawingAnnotHandlerBase::OnMouseMove(pPageView, pAnnot, nFlags, point);
}

int CPDE_DrawingAnnotLineAnnotHandler::OnLButtonDown(IPDE_PageView* pPageView,
                                                     CReader_Annot* pAnnot, UINT nFlags,
                                                     const PDE_Point& point) {
  (void)nFlags;
  CopyTrackedPoints(AsLine(pAnnot));
  if (m_pCaption->IsEditing(pAnnot)) {
    if (InRect(m_pCaption->EditArea(pPageView), point))
      m_pCaption->GetEdit()->OnLButtonDown(m_pCaption->ToPage(pPageView, point));
    else
      m_pCaption->EndAndRepaint(pPageView);
  }
  if (pAnnot && pAnnot->IsSelected()) FindGrip(pPageView, point);
  return 1;
}

void CPDE_DrawingAnnotLineAnnotHandler::OnResizing(IPDE_PageView* pPageView, CReader_Annot* pAnnot,
                                                   int nGrip, const PDE_Point& press,
                                                   const PDE_Point& previous,
                                                   const PDE_Point& current, int bFirst) {
  (void)press;
  (void)previous;
  if (!pPageView || !AsLine(pAnnot)) return;
  if (bFirst) CPDE_DrawingAnnotHandlerBase::OnMoving(pPageView, pAnnot, FX_RECT(), FX_RECT(), 1);
  FX_RECT page;
  pPageView->GetPageRect(page);
  PDE_Point p = current;
  p.x = std::clamp(p.x, std::min(page.left, page.right), std::max(page.left, page.right));
  p.y = std::clamp(p.y, std::min(page.top, page.bottom), std::max(page.top, page.bottom));
  m_bAngleSnap = platform::GetKeyState(platform::VK_SHIFT) < 0 ? 1 : 0;
  const int grow = m_bAngleSnap ? 5 : 0;
  const FX_RECT oldBox =
      annot::Inflated(BoxOf(Dev(pPageView, m_TrackedStart), Dev(pPageView, m_TrackedEnd)), grow);
  if (nGrip == 3 || nGrip == 4) {
    CFX_PointF& moved = nGrip == 3 ? m_TrackedStart : m_TrackedEnd;
    const PDE_Point a = Dev(pPageView, nGrip == 3 ? m_TrackedEnd : m_TrackedStart);
    if (m_bAngleSnap) DrawingTool_SnapTo45(a, p);
    const long long dx = p.x - a.x, dy = p.y - a.y;
    const bool bInside = p.x >= page.left && p.x < page.right && p.y >= page.top && p.y < page.bottom;
    if (dx * dx + dy * dy > 575 && bInside) {
      float x = 0, y = 0;
      pPageView->DevicePointToPage(p.x, p.y, x, y);
      moved = CFX_PointF(x, y);
    }
  }
  DrawingTool_DevicePointArray points;
  points.Add(Dev(pPageView, m_TrackedStart));
  points.Add(Dev(pPageView, m_TrackedEnd));
  AddPointsOutline(pPageView, points, false, 0);
  const FX_RECT newBox = annot::Inflated(BoxOf(points.GetAt(0), points.GetAt(1)), grow);
  DrawingTool_InvalidateDeviceRect(pPageView, annot::UnionOf(oldBox, newBox));
}

namespace {

// The line's points, box and caption before a change into its undo item.
CPDE_DrawingAnnotUndoResize* WithLine(CPDE_DrawingAnnotUndoResize* pItem,
                                      CPDE_DrawingAnnotLine* pLine) {
  pLine->GetStartPoint(pItem->m_Start);
  pLine->GetEndPoint(pItem->m_End);
  pItem->m_Rect = pLine->GetAnnotRect();
  pItem->m_Text = CaptionOf(pLine);
  return pItem;
}

void SetPoints(CPDE_DrawingAnnotLine* pLine, const CFX_PointF& s, const CFX_PointF& e) {
  pLine->SetStartPoint(s);
  pLine->SetEndPoint(e);
}

CFX_PointF Plus(const CFX_PointF& p, const CFX_PointF& d) { return CFX_PointF(p.x + d.x, p.y + d.y); }

}  // namespace

void CPDE_DrawingAnnotLineAnnotHandler::OnEndResize(IPDE_PageView* pPageView,
                                                    CReader_Annot* pAnnot, int nGrip,
                                                    const PDE_Point& press,
                                                    const PDE_Point& release) {
  (void)nGrip;
  (void)press;
  (void)release;
  CPDE_DrawingAnnotLine* pLine = AsLine(pAnnot);
  if (!pLine || !pPageView || !pLine->GetPage()) return;
  const Change change = BeginChange(pPageView, pLine);
  DrawingTool_DrawXorLine(pPageView, m_TrackedStart, m_TrackedEnd, ColorOf(pLine));
  CPDE_DrawingAnnotUndoResize* pItem = WithLine(ResizeItem(pLine, change, u"Change Line"), pLine);
  SetPoints(pLine, m_TrackedStart, m_TrackedEnd);
  DrawingTool_UpdateLengthMeasure(GetApp(), pLine);
  FinishChange(pPageView, pLine, change, kResize, pItem, 5);
  if (CPDE_MarkupAnnotPopup* pPopup = pLine->GetPopup(false))
    pPopup->SetNoteText(CaptionOf(pLine), nullptr);
}

int CPDE_DrawingAnnotLineAnnotHandler::OnMoving(IPDE_PageView* pPageView, CReader_Annot* pAnnot,
                                                const FX_RECT& oldRect, const FX_RECT& newRect,
                                                int bFirst) {
  CPDE_DrawingAnnotHandlerBase::OnMoving(pPageView, pAnnot, oldRect, newRect, bFirst);
  CPDE_DrawingAnnotLine* pLine = AsLine(pAnnot);
  if (!pLine || !pPageView) return 1;
  DragRecord* pRecord = BeginDrag(pAnnot, oldRect, bFirst);
  if (!pRecord) return 1;
  CFX_PointF s, e;
  pLine->GetStartPoint(s);
  pLine->GetEndPoint(e);
  PDE_Point ds = Dev(pPageView, s), de = Dev(pPageView, e);
  if (!bFirst) {
    const PDE_Point d = CentreOffset(pRecord->start, newRect);
    ds = PDE_Point{ds.x + d.x, ds.y + d.y};
    de = PDE_Point{de.x + d.x, de.y + d.y};
    DrawingTool_DevicePointArray points;
    points.Add(ds);
    points.Add(de);
    AddPointsOutline(pPageView, points, false, 0);
  }
  const FX_RECT box = annot::Inflated(BoxOf(ds, de), 5);
  if (bFirst) pRecord->outline = box;
  StepDrag(pPageView, pRecord, newRect, box, 0);
  return 1;
}

void CPDE_DrawingAnnotLineAnnotHandler::OnEndMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot,
                                                  const FX_RECT& oldRect, const FX_RECT& newRect) {
  CPDE_DrawingAnnotLine* pLine = AsLine(pAnnot);
  if (!pLine || !pPageView || !pLine->GetPage()) return;
  const Change change = BeginChange(pPageView, pLine);
  CPDE_DrawingAnnotUndoResize* pItem = WithLine(ResizeItem(pLine, change, u"Move Line"), pLine);
  const PDE_Point d = CentreOffset(oldRect, newRect);
  const CFX_PointF offset = PageOffset(pPageView, d.x, d.y);
  SetPoints(pLine, Plus(pItem->m_Start, offset), Plus(pItem->m_End, offset));
  FinishChange(pPageView, pLine, change, kMove, pItem, 5);
}

void CPDE_DrawingAnnotLineAnnotHandler::OnEndMoveToPage(IPDE_PageView* pPageView,
                                                        CReader_Annot* pAnnot,
                                                        const CFX_FloatRect& rect, int nCode) {
  (void)nCode;
  CPDE_DrawingAnnotLine* pLine = AsLine(pAnnot);
  if (!pLine || !pLine->GetPage()) return;
  const Change change = BeginChange(pPageView, pLine);
  const CFX_FloatRect R = pLine->GetAnnotRect();
  const CFX_PointF offset(rect.left - R.left, rect.top - R.top);
  CPDE_DrawingAnnotUndoResize* pItem = WithLine(ResizeItem(pLine, change, u"Move Line"), pLine);
  SetPoints(pLine, Plus(pItem->m_Start, offset), Plus(pItem->m_End, offset));
  CommitPlaced(pPageView, pLine, R, change.now, pItem);
}

void CPDE_DrawingAnnotLineAnnotHandler::MoveToPage(IPDE_PageView* pSource, IPDE_PageView* pTarget,
                                                   CReader_Annot* pAnnot, const FX_RECT& oldRect,
                                                   const FX_RECT& newRect) {
  CPDE_DrawingAnnotLine* pLine = AsLine(pAnnot);
  IPDE_PEPage* pSourcePage = pSource ? pSource->GetPage() : nullptr;
  IPDE_PEPage* pTargetPage = pTarget ? pTarget->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = pSourcePage ? pSourcePage->GetDocument() : nullptr;
  if (!pLine || !pSourcePage || !pTargetPage || !pDoc) return;
  ClearDragMarks();
  CPDE_MarkupAnnotPopup* pPopup = pLine->GetPopup(true);
  const CFX_FloatRect P0 = pPopup ? pPopup->GetRect() : CFX_FloatRect();
  CPDE_DateTime oldDate;
  pLine->GetModDate(oldDate);
  const CPDE_DateTime now;
  auto* pItem = new CPDE_DrawingAnnotUndoMoveToPage(pSourcePage, pTargetPage, pLine->GetAnnotDict());
  pItem->m_Description = u"Move Line";
  pLine->GetStartPoint(pItem->m_Start);
  pLine->GetEndPoint(pItem->m_End);
  pItem->m_Rect = pLine->GetAnnotRect();
  pItem->m_OldModDate = oldDate;
  pItem->m_NewModDate = now;
  pItem->m_OldPopupRect = P0;
  // The points moved on the source page, then carried through the screen
  // onto the target page.
  const PDE_Point d = CentreOffset(oldRect, newRect);
  const CFX_PointF offset = PageOffset(pSource, d.x, d.y);
  CFX_PointF points[2] = {Plus(pItem->m_Start, offset), Plus(pItem->m_End, offset)};
  for (CFX_PointF& p : points) {
    const PDE_Point dev = Dev(pSource, p);
    pTarget->DevicePointToPage(dev.x, dev.y, p.x, p.y);
  }
  // The comment goes over with its replies and popup; its "Rect" follows
  // the points.
  MKA_MoveCommentToPage(pLine, pSourcePage, pTargetPage, PageRect(pTarget, newRect), pTarget);
  SetPoints(pLine, points[0], points[1]);
  pLine->ResetAppearance();
  pLine->SetModDate(now);
  pPopup = pLine->GetPopup(true);
  pItem->m_NewPopupRect = pPopup ? pPopup->GetRect() : CFX_FloatRect();
  pItem->m_pPopupDict = pLine->GetPopup(false) ? pLine->GetPopupAnnotDict() : nullptr;
  if (pPopup) RefreshPopup(pTarget, pLine, kPlace);
  pTargetPage->UpdateAnnotInOtherViews(nullptr, pLine);
  MKA_RepaintInOtherViews(pSourcePage, PageRect(pSource, annot::Inflated(oldRect, 5)), 0);
  Record(pDoc, pItem);
  pDoc->SetModified();
  MKA_RefreshPropertyBox(GetApp());
}

void CPDE_DrawingAnnotLineAnnotHandler::AdjustPasted(CReader_Annot* pAnnot,
                                                     const CFX_FloatRect& rect) {
  CPDE_DrawingAnnotLine* pLine = AsLine(pAnnot);
  IPDE_PEDocument* pDoc = annot::DocumentOf(pAnnot);
  IPDE_DocView* pDocView = pDoc ? pDoc->GetActiveDocView() : nullptr;
  IPDE_PageView* pPageView = pDocView ? pDocView->GetCurrentPageView() : nullptr;
  if (!pLine || !pPageView) return;
  const PDE_Point d =
      CentreOffset(DeviceRect(pPageView, pLine->GetAnnotRect()), DeviceRect(pPageView, rect));
  const CFX_PointF offset = PageOffset(pPageView, d.x, d.y);
  CFX_PointF s, e;
  pLine->GetStartPoint(s);
  pLine->GetEndPoint(e);
  SetPoints(pLine, Plus(s, offset), Plus(e, offset));
  pLine->ResetAppearance();
}

int CPDE_DrawingAnnotLineAnnotHandler::HasSelectedLine(IPDE_PEDocument* pDoc) {
  for (int i = 0; pDoc && i < pDoc->CountSelectedAnnots(); ++i)
    if (AsLine(pDoc->GetSelectedAnnot(i))) return 1;
  return 0;
}

int CPDE_DrawingAnnotLineAnnotHandler::Flip(IPDE_PEDocument* pDoc) {
  if (!HasSelectedLine(pDoc)) return 0;
  // Only lines have end points to swap: other selected comments (a
  // polygon, a note) are left as they are rather than written an "L".
  std::vector<CPDE_DrawingAnnotLine*> lines;
  for (int i = 0; i < pDoc->CountSelectedAnnots(); ++i)
    if (CPDE_DrawingAnnotLine* pLine = AsLine(pDoc->GetSelectedAnnot(i))) lines.push_back(pLine);
  IPDE_Undo* pUndo = GetUndo(GetApp());
  CFX_WideString group;
  if (pUndo) pUndo->BeginGroup(pDoc, DrawingTool_GetSubjectString(group), 1);
  for (CPDE_DrawingAnnotLine* pLine : lines) {
    if (!pLine->GetPage()) continue;
    const CFX_FloatRect before = pLine->GetAnnotRect();
    Change change;
    pLine->GetModDate(change.oldDate);
    CPDE_DrawingAnnotUndoResize* pItem = WithLine(ResizeItem(pLine, change, u"Flip"), pLine);
    pLine->SetModDate(change.now);
    SetPoints(pLine, pItem->m_End, pItem->m_Start);
    pLine->ResetAppearance();
    pLine->MarkReported();
    CFX_FloatRect repaint = before;
    repaint.Union(pLine->GetAnnotRect());
    Commit(pLine, repaint, pItem);
  }
  if (pUndo) pUndo->EndGroup(pDoc, 0);
  return 1;
}

void CPDE_DrawingAnnotLineAnnotHandler::OnContextMenuCommand(PDE_Value value,
                                                             const CFX_ByteString& kindName,
                                                             int nCommand) {
  (void)value;
  (void)kindName;
  if (nCommand != kFlipCommand) return;
  IPDE_PEDocument* pDoc = GetApp() ? GetApp()->GetActiveDocument() : nullptr;
  if (pDoc && pDoc->CountSelectedAnnots() > 0) Flip(pDoc);
}
