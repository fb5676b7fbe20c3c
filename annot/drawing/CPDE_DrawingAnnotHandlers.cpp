/*
 * Gives the drawn comment kinds a shared base that decides whether the current tool may act on
 * them, remembers body drags and carries a finished change through to the undo list. A grip or
 * body change runs from BeginChange through the caller's edit to FinishChange, while a drop on a
 * page ends in CommitPlaced; both end in Commit, which repaints, records the undo item and marks
 * the document modified. Drag outlines go to the framework's base annotation object and stay there
 * until ClearDragMarks. The small handlers at the end mainly choose which annotation class to
 * create, and the ink handler adds its own tool rules and list upkeep.
 */
#include "annot/drawing/CPDE_DrawingAnnotHandlers.h"

#include "annot/drawing/CPDE_DrawingAnnotArrow.h"
#include "annot/drawing/CPDE_DrawingAnnotCircle.h"
#include "annot/drawing/CPDE_DrawingAnnotDistance.h"
#include "annot/drawing/CPDE_DrawingAnnotInk.h"
#include "annot/drawing/CPDE_DrawingAnnotLine.h"
#include "annot/drawing/CPDE_DrawingAnnotPolyLine.h"
#include "annot/drawing/CPDE_DrawingAnnotPolygon.h"
#include "annot/drawing/CPDE_DrawingAnnotSquare.h"
#include "annot/drawing/CPDE_DrawingAnnotUndo.h"
#include "annot/drawing/drawing_feedback.h"
#include "annot/drawing/drawing_ink_list.h"
#include "annot/framework/annot_utilities.h"
#include "annot/markup/CPDE_MarkupAnnotPopup.h"
#include "annot/markup/markup_utilities.h"
#include "api/IPDE_Annot.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_Undo.h"
#include "engine/pdf/CPDF_Array.h"
#include "api/IPDE_App.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_Tool.h"
#include "api/IReader_RegistryManager.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Dictionary.h"

CPDE_DrawingAnnotHandlerBase::CPDE_DrawingAnnotHandlerBase(IPDE_App* pApp, const char* type,
                                                           const char* name, const char16_t* title,
                                                           std::initializer_list<const char*> tools)
    : CPDE_MarkupAnnotHandler(pApp), m_Type(type), m_Name(name), m_Title(title) {
  // The "Annot" and "Hand" tools need no entry here, because IsOwnTool accepts them for every
  // handler.
  for (const char* tool : tools) m_Tools.emplace_back(tool);
}

// Without an application or a current tool the name stays empty, so callers can compare the result
// without a null check.
CFX_ByteString CPDE_DrawingAnnotHandlerBase::CurrentToolName() {
  IPDE_Tool* pTool = GetApp() ? GetApp()->GetCurrentTool() : nullptr;
  CFX_ByteString name;
  if (pTool) pTool->GetName(name);
  return name;
}

// With no current tool the answer is false. For a handler listing just "Rubber", the tools
// "Annot", "Hand" and "Rubber" pass and "Pencil" does not.
bool CPDE_DrawingAnnotHandlerBase::IsOwnTool() {
  if (!GetApp() || !GetApp()->GetCurrentTool()) return false;
  const CFX_ByteString name = CurrentToolName();
  if (name == "Annot" || name == "Hand") return true;
  for (const CFX_ByteString& tool : m_Tools)
    if (name == tool) return true;
  return false;
}

int CPDE_DrawingAnnotHandlerBase::CanAnswer(CReader_Annot* pAnnot) {
  (void)pAnnot;
  return IsOwnTool() ? 1 : 0;
}

int CPDE_DrawingAnnotHandlerBase::IsDesignMode(const CFX_ByteString& kindName) {
  (void)kindName;
  return IsOwnTool() ? 1 : 0;
}

FX_RECT& CPDE_DrawingAnnotHandlerBase::GetViewBBox(FX_RECT& rect, IPDE_PageView* pPageView,
                                                   CReader_Annot* pAnnot) {
  // The caller's rectangle is cleared first, so a missing annotation or view yields an empty box
  // and not a stale one.
  rect = FX_RECT();
  CPDF_Annot* pPDFAnnot = pAnnot ? pAnnot->GetPDFAnnot() : nullptr;
  if (!pPDFAnnot || !pPageView) return rect;
  const CFX_FloatRect r = pPDFAnnot->GetRect();
  pPageView->PageRectToDevice(r.left, r.right, r.bottom, r.top, rect);
  // The margin is in device pixels and so does not change with zoom: a box from 100 to 200 becomes
  // 95 to 205.
  rect = annot::Inflated(rect, 5);
  return rect;
}

void CPDE_DrawingAnnotHandlerBase::ReleaseAnnot(CReader_Annot* pAnnot) {
  if (!pAnnot) return;
  // The drag record is keyed by the dictionary's address, so it has to go before the annotation is
  // deleted: afterwards the key could not be read, and a later dictionary at the same address
  // would find the old record.
  if (CPDF_Annot* pPDFAnnot = pAnnot->GetPDFAnnot()) m_Drags.erase(pPDFAnnot->GetAnnotDict());
  delete pAnnot;
}

// The pointer refers into the map and stays valid until this annotation's record is erased; null
// means that no drag has been recorded.
CPDE_DrawingAnnotHandlerBase::DragRecord* CPDE_DrawingAnnotHandlerBase::FindDrag(
    CReader_Annot* pAnnot) {
  CPDF_Annot* pPDFAnnot = pAnnot ? pAnnot->GetPDFAnnot() : nullptr;
  if (!pPDFAnnot) return nullptr;
  auto it = m_Drags.find(pPDFAnnot->GetAnnotDict());
  return it == m_Drags.end() ? nullptr : &it->second;
}

// On the first step the start rectangle fills all three fields, so the first StepDrag already has
// an old outline to repaint. On later steps the start argument is ignored and the existing record
// is returned, or null if there is none.
CPDE_DrawingAnnotHandlerBase::DragRecord* CPDE_DrawingAnnotHandlerBase::BeginDrag(
    CReader_Annot* pAnnot, const FX_RECT& start, int bFirst) {
  CPDF_Annot* pPDFAnnot = pAnnot ? pAnnot->GetPDFAnnot() : nullptr;
  if (!pPDFAnnot) return nullptr;
  if (bFirst) m_Drags[pPDFAnnot->GetAnnotDict()] = DragRecord{start, start, start};
  return FindDrag(pAnnot);
}

void CPDE_DrawingAnnotHandlerBase::StepDrag(IPDE_PageView* pPageView, DragRecord* pRecord,
                                            const FX_RECT& newRect, const FX_RECT& outline,
                                            int grow) {
  // The old outline must be read before the record is overwritten below, or its pixels would not
  // be repainted and the previous frame would stay on the screen. The record must not be null.
  DrawingTool_InvalidateDeviceRect(pPageView,
                                   annot::Inflated(annot::UnionOf(pRecord->outline, outline), grow));
  pRecord->last = newRect;
  pRecord->outline = outline;
}

// Call this before the comment is edited: the box and date read here are the old state for repaint
// and undo. The "now" field keeps its default-constructed value, and that one value later dates
// both the comment and the undo item.
CPDE_DrawingAnnotHandlerBase::Change CPDE_DrawingAnnotHandlerBase::BeginChange(
    IPDE_PageView* pPageView, CPDE_MarkupAnnot* pComment) {
  ClearDragMarks();
  Change change;
  change.oldBox = DeviceRect(pPageView, pComment->GetAnnotRect());
  pComment->GetModDate(change.oldDate);
  return change;
}

// The caller owns the new item until it is passed to FinishChange, which hands it on through
// Commit.
CPDE_DrawingAnnotUndoResize* CPDE_DrawingAnnotHandlerBase::ResizeItem(
    CPDE_MarkupAnnot* pComment, const Change& change, const CFX_WideString& description) {
  auto* pItem = new CPDE_DrawingAnnotUndoResize(pComment->GetPage(), pComment->GetAnnotDict());
  pItem->m_Description = description;
  pItem->m_OldModDate = change.oldDate;
  pItem->m_NewModDate = change.now;
  return pItem;
}

void CPDE_DrawingAnnotHandlerBase::FinishChange(IPDE_PageView* pPageView,
                                                CPDE_MarkupAnnot* pComment, const Change& change,
                                                PopupStep step, IPDE_UndoItem* pItem, int grow,
                                                const FX_RECT* pExtra) {
  pComment->ResetAppearance();
  pComment->SetModDate(change.now);
  RefreshPopup(pPageView, pComment, step);
  // The box is read again after ResetAppearance, so a rectangle changed by the edit or by the
  // redraw is covered. With an old box from 10 to 50, a new one from 30 to 90 and a grow of 5, the
  // area runs from 5 to 95.
  FX_RECT area = annot::UnionOf(change.oldBox, DeviceRect(pPageView, pComment->GetAnnotRect()));
  if (pExtra) area = annot::UnionOf(area, *pExtra);
  area = annot::Inflated(area, grow);
  annot::InvalidateDeviceRect(pPageView, area);
  // This view was invalidated in device pixels above; Commit needs the same area in page units,
  // because other views may have another zoom or scroll position.
  Commit(pComment, PageRect(pPageView, area), pItem);
}

COLORREF CPDE_DrawingAnnotHandlerBase::ColorOf(CPDE_MarkupAnnot* pComment) {
  COLORREF color = 0;
  // The value is set again on failure, so the result is black whatever the getter left in the
  // variable.
  if (!pComment || !pComment->GetColor(color)) color = 0;
  return color;
}

int CPDE_DrawingAnnotHandlerBase::WidthOf(CPDE_MarkupAnnot* pComment) {
  int width = 1;
  if (!pComment || !pComment->GetBorderWidth(width)) width = 1;
  return width;
}

bool CPDE_DrawingAnnotHandlerBase::HasFill(CPDE_MarkupAnnot* pComment) {
  CPDF_Dictionary* pDict = pComment ? pComment->GetAnnotDict() : nullptr;
  CPDF_Array* pIC = pDict ? pDict->GetArray("IC") : nullptr;
  // An empty "IC" array counts as no fill, since in PDF an interior colour without components is
  // transparent.
  return pIC && pIC->GetCount() > 0;
}

bool CPDE_DrawingAnnotHandlerBase::IsFocus(CReader_Annot* pAnnot) {
  IPDE_PEDocument* pDoc = annot::DocumentOf(pAnnot);
  return pDoc && pDoc->GetFocusAnnot() == pAnnot;
}

FX_RECT CPDE_DrawingAnnotHandlerBase::DeviceRect(IPDE_PageView* pPageView,
                                                 const CFX_FloatRect& rect) {
  FX_RECT out;
  if (pPageView) pPageView->PageRectToDevice(rect.left, rect.right, rect.bottom, rect.top, out);
  // Page y grows upwards and device y downwards, and a rotated view can swap edges too, so the
  // corners are put in order before boxes are joined or grown.
  out.Normalize();
  return out;
}

CFX_FloatRect CPDE_DrawingAnnotHandlerBase::PageRect(IPDE_PageView* pPageView, const FX_RECT& rect) {
  CFX_FloatRect out;
  if (pPageView) pPageView->DeviceRectToPage(rect.left, rect.top, rect.right, rect.bottom, out);
  out.Normalize();
  return out;
}

CFX_PointF CPDE_DrawingAnnotHandlerBase::PageOffset(IPDE_PageView* pPageView, int dx, int dy) {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (!pPageView) return CFX_PointF();
  // Both the origin and the offset are converted and then subtracted, which cancels the scroll
  // position and leaves scale and rotation. In an unrotated view at 2 pixels per unit, (20, 10)
  // becomes (10, -5).
  pPageView->DevicePointToPage(0, 0, x0, y0);
  pPageView->DevicePointToPage(dx, dy, x1, y1);
  return CFX_PointF(x1 - x0, y1 - y0);
}

PDE_Point CPDE_DrawingAnnotHandlerBase::CentreOffset(const FX_RECT& from, const FX_RECT& to) {
  // Each centre is halved in integers before the subtraction, so an odd change in size loses half
  // a pixel: going from 0..10 to 0..15 gives 7 - 5 = 2.
  return PDE_Point{(to.left + to.right) / 2 - (from.left + from.right) / 2,
                   (to.top + to.bottom) / 2 - (from.top + from.bottom) / 2};
}

void CPDE_DrawingAnnotHandlerBase::SetCursorKind(IPDE_PageView* pPageView, int nKind) {
  MKA_SetAnnotCursor(GetApp(), pPageView, nKind);
}

void CPDE_DrawingAnnotHandlerBase::AddRectOutline(IPDE_PageView* pPageView, const FX_RECT& r,
                                                  int nStyle) {
  IPDE_Annot* pBase = GetBaseAnnot(GetApp());
  if (!pBase || !pPageView) return;
  // The first corner is repeated at the end to close the outline. The first point carries code 6
  // and the following ones code 2.
  const PDE_Point points[5] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom},
                               {r.left, r.bottom}, {r.left, r.top}};
  for (int i = 0; i < 5; ++i) pBase->AddDragMarkPoint(pPageView, points[i], i ? 2 : 6, nStyle);
}

void CPDE_DrawingAnnotHandlerBase::AddEllipseOutline(IPDE_PageView* pPageView, const FX_RECT& r,
                                                     int nStyle) {
  IPDE_Annot* pBase = GetBaseAnnot(GetApp());
  if (!pBase || !pPageView) return;
  // This is the usual factor, 4/3 * (sqrt(2) - 1), for drawing a quarter ellipse as one cubic
  // Bezier curve.
  const float k = 0.5522848f;
  const int l = r.left, t = r.top, rt = r.right, b = r.bottom;
  // The vertical centre is counted from the bottom, so an odd height rounds towards the bottom
  // edge while an odd width rounds towards the left: 0..5 gives cy = 3 but cx = 2.
  const int cx = l + (rt - l) / 2, cy = b + (t - b) / 2;
  auto P = [](float x, float y) { return PDE_Point{static_cast<int>(x), static_cast<int>(y)}; };
  // One start point is followed by four curves of two control points and an end point each,
  // beginning and ending at the left middle. For the box (0, 0, 100, 50) the centre is (50, 25),
  // and the first curve runs from (0, 25) through (0, 11) and (22, 0) to (50, 0).
  const PDE_Point points[13] = {
      P(l, cy),
      P(l, cy - k * (cy - t)), P(cx - k * (cx - l), t), P(cx, t),
      P(cx + k * (rt - cx), t), P(rt, cy - k * (cy - t)), P(rt, cy),
      P(rt, cy + k * (b - cy)), P(cx + k * (rt - cx), b), P(cx, b),
      P(cx - k * (cx - l), b), P(l, cy + k * (b - cy)), P(l, cy)};
  for (int i = 0; i < 13; ++i) pBase->AddDragMarkPoint(pPageView, points[i], i ? 4 : 6, nStyle);
}

void CPDE_DrawingAnnotHandlerBase::AddPointsOutline(IPDE_PageView* pPageView,
                                                    const DrawingTool_DevicePointArray& points,
                                                    bool bClosed, int nStyle) {
  IPDE_Annot* pBase = GetBaseAnnot(GetApp());
  // An empty array must leave here, because the closing step below reads point 0.
  if (!pBase || !pPageView || points.GetSize() == 0) return;
  for (int i = 0; i < points.GetSize(); ++i)
    pBase->AddDragMarkPoint(pPageView, points.GetAt(i), i ? 2 : 6, nStyle);
  if (bClosed) pBase->AddDragMarkPoint(pPageView, points.GetAt(0), 2, nStyle);
}

void CPDE_DrawingAnnotHandlerBase::ClearDragMarks() {
  if (IPDE_Annot* pBase = GetBaseAnnot(GetApp())) pBase->ClearDragMark();
}

void CPDE_DrawingAnnotHandlerBase::RefreshPopup(IPDE_PageView* pPageView,
                                                CPDE_MarkupAnnot* pComment, PopupStep step) {
  CPDE_MarkupAnnotPopup* pPopup = pComment ? pComment->GetPopup(true) : nullptr;
  if (!pPopup) return;
  // Every change sets "M": the note shows the new date after a move or a
  // placement too, and the comment's colour after them.
  pPopup->UpdateNoteDate(pPageView);
  if (step != kResize) pPopup->SetNoteColor(ColorOf(pComment), 0, pPageView);
  if (step == kPlace) {
    if (pPopup->IsOpen(nullptr)) pPopup->SetNoteHover(1, nullptr);
    // The notes are re-created before the position is set below, so that the position applies to
    // the new ones.
    pPopup->CreateNote(nullptr, 0);
  }
  float x = 0, y = 0;
  // GetCenter is virtual and need not give the geometric centre; a circle answers with the middle
  // of its right edge.
  pComment->GetCenter(x, y);
  pPopup->SetNotePosition(x, y, nullptr);
  if (step == kResize) {
    if (pPopup->IsOpen(nullptr)) pPopup->SetNoteHover(1, nullptr);
  } else if (step == kMove) {
    // In a group the head leads, whichever member has the focus; outside a group the focused
    // comment does. The others have their hover mark turned off, so moving a whole group does not
    // mark every member's note.
    const bool bLead = pComment->IsInGroup() ? pComment->GetGroupHead() == pComment
                                             : IsFocus(pComment);
    if (!bLead)
      pPopup->SetNoteHover(0, nullptr);
    else if (pPopup->IsOpen(nullptr))
      pPopup->SetNoteHover(1, pPageView);
  }
}

// Takes over the item in every case: it goes to the undo list, or is released when there is no
// document or no undo service. A null item is ignored.
void CPDE_DrawingAnnotHandlerBase::Record(IPDE_PEDocument* pDoc, IPDE_UndoItem* pItem) {
  if (!pItem) return;
  if (IPDE_Undo* pUndo = pDoc ? GetUndo(GetApp()) : nullptr)
    pUndo->AddItem(pDoc, pItem, 0);
  else
    pItem->Release();
}

void CPDE_DrawingAnnotHandlerBase::Commit(CPDE_MarkupAnnot* pComment, const CFX_FloatRect& repaint,
                                          IPDE_UndoItem* pItem) {
  IPDE_PEPage* pPage = pComment ? pComment->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  // A comment without a page or document cannot be recorded, but the item was already handed over
  // and has to be released here. Callers must not use it after Commit.
  if (!pDoc) {
    if (pItem) pItem->Release();
    return;
  }
  // The cached appearance is dropped before the other views are updated, so that they do not
  // repaint from the old one.
  pComment->ClearCachedAppearance();
  pPage->UpdateAnnotInOtherViews(nullptr, pComment);
  MKA_RepaintInOtherViews(pPage, repaint, 0);
  Record(pDoc, pItem);
  // The document is marked modified even when no undo item was passed.
  pDoc->SetModified();
  MKA_RefreshPropertyBox(GetApp());
}

// ---------------------------------------------------------------------------

CPDE_DrawingAnnotRectangleAnnotHandler::CPDE_DrawingAnnotRectangleAnnotHandler(IPDE_App* pApp)
    : CPDE_DrawingAnnotBoxHandler(pApp, false) {}

// The new object belongs to the caller and is deleted by ReleaseAnnot of the base.
CReader_Annot* CPDE_DrawingAnnotRectangleAnnotHandler::NewAnnot(CPDF_Annot* pPDFAnnot,
                                                                IPDE_PEPage* pPage) {
  return new CPDE_DrawingAnnotSquare(pPDFAnnot, pPage);
}

CPDE_DrawingAnnotEllipseAnnotHandler::CPDE_DrawingAnnotEllipseAnnotHandler(IPDE_App* pApp)
    : CPDE_DrawingAnnotBoxHandler(pApp, true) {}

CReader_Annot* CPDE_DrawingAnnotEllipseAnnotHandler::NewAnnot(CPDF_Annot* pPDFAnnot,
                                                              IPDE_PEPage* pPage) {
  return new CPDE_DrawingAnnotCircle(pPDFAnnot, pPage);
}

CPDE_DrawingAnnotHandler::CPDE_DrawingAnnotHandler(IPDE_App* pApp)
    : CPDE_DrawingAnnotVertexHandler(pApp, true) {}

// The class follows the tool that is current at creation, not the annotation's dictionary: with
// "Hand" current, the result is a plain polygon whatever the dictionary holds.
CReader_Annot* CPDE_DrawingAnnotHandler::NewAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) {
  const CFX_ByteString tool = CurrentToolName();
  if (tool == "Cloudy") return new CPDE_DrawingAnnotCloudy(pPDFAnnot, pPage);
  if (tool == "Area") return new CPDE_DrawingAnnotArea(pPDFAnnot, pPage);
  return new CPDE_DrawingAnnotPolygon(pPDFAnnot, pPage);
}

CPDE_DrawingAnnotPolyLineAnnotHandler::CPDE_DrawingAnnotPolyLineAnnotHandler(IPDE_App* pApp)
    : CPDE_DrawingAnnotVertexHandler(pApp, false) {}

CReader_Annot* CPDE_DrawingAnnotPolyLineAnnotHandler::NewAnnot(CPDF_Annot* pPDFAnnot,
                                                               IPDE_PEPage* pPage) {
  // As with polygons, the tool current at this moment decides the class, and any tool other than
  // "Perimeter" gives a plain polyline.
  if (CurrentToolName() == "Perimeter") return new CPDE_DrawingAnnotPerimeter(pPDFAnnot, pPage);
  return new CPDE_DrawingAnnotPolyLine(pPDFAnnot, pPage);
}

// ---------------------------------------------------------------------------

CPDE_DrawingAnnotInkAnnotHandler::CPDE_DrawingAnnotInkAnnotHandler(IPDE_App* pApp,
                                                                   CPDE_DrawingAnnotModule* pModule)
    : CPDE_DrawingAnnotHandlerBase(pApp, "Ink", "InkAnnotHandler", u"Ink Properties",
                                   {"Rubber"}),
      m_pModule(pModule) {}

// The registry is read on every call, so a changed setting takes effect at once. A missing
// registry or value counts as 0, and callers accept exactly 1 as enabled.
int CPDE_DrawingAnnotInkAnnotHandler::PencilEnabled() {
  IReader_RegistryManager* pRegistry = GetApp() ? GetApp()->GetRegistryManager() : nullptr;
  return pRegistry ? pRegistry->GetInt(u"Annotation\\Ink", u"bEnable", 0) : 0;
}

int CPDE_DrawingAnnotInkAnnotHandler::CanAnswer(CReader_Annot* pAnnot) {
  (void)pAnnot;
  if (IsOwnTool()) return 1;
  return CurrentToolName() == "Pencil" && PencilEnabled() == 1 ? 1 : 0;
}

// Narrower than CanAnswer: with "Rubber" current the handler answers for ink but reports no design
// mode.
int CPDE_DrawingAnnotInkAnnotHandler::IsDesignMode(const CFX_ByteString& kindName) {
  (void)kindName;
  if (!GetApp() || !GetApp()->GetCurrentTool()) return 0;
  const CFX_ByteString name = CurrentToolName();
  return name == "Annot" || name == "Hand" || (name == "Pencil" && PencilEnabled() == 1) ? 1 : 0;
}

CReader_Annot* CPDE_DrawingAnnotInkAnnotHandler::NewAnnot(CPDF_Annot* pPDFAnnot,
                                                          IPDE_PEPage* pPage) {
  return new CPDE_DrawingAnnotInk(pPDFAnnot, pPage);
}

void CPDE_DrawingAnnotInkAnnotHandler::OnDelete(CReader_Annot* pAnnot) {
  DrawingTool_RemoveCurrentInk(pAnnot);
  CPDE_DrawingAnnotHandlerBase::OnDelete(pAnnot);
}

void CPDE_DrawingAnnotInkAnnotHandler::ReleaseAnnot(CReader_Annot* pAnnot) {
  // This has to come first, because the base deletes the annotation and the current-ink list would
  // keep a dangling pointer.
  DrawingTool_RemoveCurrentInk(pAnnot);
  CPDE_DrawingAnnotHandlerBase::ReleaseAnnot(pAnnot);
}

void CPDE_DrawingAnnotHandlerBase::CommitPlaced(IPDE_PageView* pPageView, CPDE_MarkupAnnot* pComment,
                                                const CFX_FloatRect& before, const CPDE_DateTime& now,
                                                IPDE_UndoItem* pItem) {
  pComment->ResetAppearance();
  pComment->SetModDate(now);
  RefreshPopup(pPageView, pComment, kPlace);
  CFX_FloatRect repaint = before;
  // All of this is in page units. The union also covers the gap between the two places: 10..50
  // moved to 200..240 repaints 5..245 after growing. The old rectangle must have been taken before
  // the move.
  repaint.Union(pComment->GetAnnotRect());
  repaint.Inflate(5, 5);
  Commit(pComment, repaint, pItem);
}
