/*
 * Connects sticky notes to the page views: creates their editor objects, draws them, gives their
 * device box and finishes moves within a page or to another one. The moves share one pattern: keep
 * the old rectangle and date, set the new ones, rebuild the appearance, bring the popup note
 * along, repaint, add an undo item and mark the document modified. The old values must be read
 * before the note changes, because the undo item is built from them at the end.
 */
#include "annot/notes/CPDE_TextAnnotAnnotHandler.h"

#include "annot/framework/annot_utilities.h"
#include "annot/markup/CPDE_MarkupAnnotPopup.h"
#include "annot/markup/markup_utilities.h"
#include "annot/notes/CPDE_TextAnnot.h"
#include "annot/notes/CPDE_TextAnnotUndoItem.h"
#include "api/IPDE_Annot.h"
#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_Undo.h"
#include "api/IPopup_Note.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Page.h"

namespace {

// Null for a null pointer and for an annotation of another kind; the handler methods test the
// result before they use it.
CPDE_TextAnnot* AsNote(CReader_Annot* pAnnot) { return dynamic_cast<CPDE_TextAnnot*>(pAnnot); }

CPDF_Dictionary* PageDictOf(IPDE_PEPage* pPage) {
  CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr;
  return pPDFPage ? pPDFPage->GetFormDict() : nullptr;
}

// The page's own "Rotate" (0 when absent).
int RotateOf(IPDE_PEPage* pPage) {
  CPDF_Dictionary* pDict = PageDictOf(pPage);
  return pDict ? pDict->GetInteger("Rotate") : 0;
}

// Asks for the popup with creation allowed, whereas ShowPopup gives the icon just to a popup that
// exists already.
void GiveIcon(CPDE_TextAnnot* pNote) {
  if (CPDE_MarkupAnnotPopup* pPopup = pNote->GetPopup(true))
    pPopup->SetNoteIcon(pNote->GetIconIndex(), nullptr);
}

// The label of the undo step: a note with the subject "Note" gives "Move Note".
CFX_WideString MoveText(CPDE_TextAnnot* pNote) {
  CFX_WideString subject;
  pNote->GetSubject(subject);
  return CFX_WideString(u"Move ") + subject;
}

// The device box inflated by `grow`, mapped to page space both ways and
// united, to the other views of the page.
void RepaintOldBox(IPDE_PageView* pView, CPDE_TextAnnot* pNote, const FX_RECT& box, int grow) {
  IPDE_PEPage* pPage = pNote->GetPage();
  if (!pView || !pPage)
    return;
  // A note's own mapping ignores the zoom while the view's mapping follows it, so one device box
  // gives two page rectangles. Their union covers the old place in either sense. Both are
  // normalized first, because device y runs downwards and the union needs ordered edges.
  const FX_RECT r = annot::Inflated(box, grow);
  CFX_FloatRect fixed;
  pNote->DeviceToPageRect(pView, r.left, r.top, r.right, r.bottom, fixed);
  CFX_FloatRect zoomed;
  pView->DeviceRectToPage(r.left, r.top, r.right, r.bottom, zoomed);
  fixed.Normalize();
  zoomed.Normalize();
  fixed.Union(zoomed);
  PDE_FloatRectArray rects;
  rects.Add(fixed);
  pPage->NotifyOtherViews(nullptr, rects);
}

// Callers make the item only once they have an undo object to hand it to, as nothing here would
// free it otherwise. MoveToPage fills in the target page, rotations and popup rectangles
// afterwards.
CPDE_TextAnnotUndoItem* MoveItem(IPDE_PEPage* pPage, CPDE_TextAnnot* pNote, int nKind, const CFX_FloatRect& R,
                                  const CFX_FloatRect& N, const CPDE_DateTime& oldDate, const CPDE_DateTime& newDate) {
  auto* pItem = new CPDE_TextAnnotUndoItem(pPage, pNote, nKind);
  pItem->m_Description = MoveText(pNote);
  pItem->m_OldRect = R;
  pItem->m_NewRect = N;
  pItem->m_OldDate = oldDate;
  pItem->m_NewDate = newDate;
  return pItem;
}

}  // namespace

// The answer depends on the current tool alone, not on the annotation.
int CPDE_TextAnnotAnnotHandler::CanAnswer(CReader_Annot* pAnnot) {
  (void)pAnnot;
  IPDE_App* pApp = GetApp();
  return MKA_ToolNameIs(pApp, "Note") || MKA_ToolNameIs(pApp, "Hand") || MKA_ToolNameIs(pApp, "Annot") ? 1 : 0;
}

CReader_Annot* CPDE_TextAnnotAnnotHandler::NewAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) {
  return new CPDE_TextAnnot(pPDFAnnot, pPage);
}

FX_RECT& CPDE_TextAnnotAnnotHandler::GetViewBBox(FX_RECT& rect, IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  // Cleared first, so a caller gets an empty box, not its old contents, when there is no note or
  // view. The returned reference is the caller's own rect.
  rect = FX_RECT();
  CPDE_TextAnnot* pNote = AsNote(pAnnot);
  if (!pNote || !pPageView || !pNote->GetPDFAnnot())
    return rect;
  const CFX_FloatRect r = pNote->GetPDFAnnot()->GetRect();
  pNote->PageToDeviceRect(pPageView, r.left, r.top, r.right, r.bottom, rect);
  rect = annot::Inflated(rect, 5);
  return rect;
}

int CPDE_TextAnnotAnnotHandler::OnDraw(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot,
                                       CFX_RenderDevice* pDevice, const CFX_Matrix* pMatrix, int nOption,
                                       int nOption2) {
  (void)hDC;
  (void)nOption;
  (void)nOption2;
  CPDE_TextAnnot* pNote = AsNote(pAnnot);
  IPDE_PEPage* pPage = pNote ? pNote->GetPage() : nullptr;
  CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr;
  if (!pNote || !pPDFPage || !pDevice || !pNote->GetPDFAnnot())
    return 0;
  // A note with neither width nor height would have an empty appearance box, so it gets a small
  // extent and new streams before it is drawn. The grown r also serves the selection frame below.
  CFX_FloatRect r = pNote->GetAnnotRect();
  if (r.left == r.right && r.bottom == r.top) {
    r.Inflate(0.02f, 0.02f);
    pNote->SetRect(r);
    pNote->ResetAppearance();
  }
  pNote->GetPDFAnnot()->DrawAppearance(pPDFPage, pDevice, pMatrix, CPDF_Annot::Normal, nullptr);
  // Drawing a note gives it its popup annotation.
  if (!pNote->GetAnnotDict()->KeyExist("Popup"))
    pNote->GetPopup(true);
  // The frame is drawn over the icon, and only with a page view, which the mapping to device units
  // needs. Its colour tells the annotation that has the focus (0x0000FF) from others that are
  // merely selected (0).
  if (pNote->IsSelected() && pPageView) {
    FX_RECT device;
    pNote->PageToDeviceRect(pPageView, r.left, r.top, r.right, r.bottom, device);
    IPDE_PEDocument* pDoc = pPage->GetDocument();
    DrawRectangle(pDevice, device, pDoc && pDoc->GetFocusAnnot() == pAnnot ? 0x0000FF : 0, 0, 1);
  }
  return 1;
}

int CPDE_TextAnnotAnnotHandler::OnMouseMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                            const PDE_Point& point) {
  MKA_SetAnnotCursor(GetApp(), pPageView, 1);
  return CPDE_MarkupAnnotHandler::OnMouseMove(pPageView, pAnnot, nFlags, point);
}

int CPDE_TextAnnotAnnotHandler::OnLButtonDblClk(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                                const PDE_Point& point) {
  (void)nFlags;
  (void)point;
  // The note keeps its place: it is not moved to the icon.
  CPDE_MarkupAnnot* pHead = HeadOf(pAnnot);
  return pHead ? TogglePopupNote(pPageView, pHead, false) : 1;
}

// The base class runs first, since it may bring the popup into being; the icon is then set on
// whatever popup there is.
void CPDE_TextAnnotAnnotHandler::ShowPopup(IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  CPDE_MarkupAnnotHandler::ShowPopup(pPageView, pAnnot);
  CPDE_TextAnnot* pNote = AsNote(pAnnot);
  if (CPDE_MarkupAnnotPopup* pPopup = pNote ? pNote->GetPopup(false) : nullptr)
    pPopup->SetNoteIcon(pNote->GetIconIndex(), nullptr);
}

void CPDE_TextAnnotAnnotHandler::AdjustPasted(CReader_Annot* pAnnot, const CFX_FloatRect& rect) {
  (void)rect;
  if (CPDE_TextAnnot* pNote = AsNote(pAnnot))
    GiveIcon(pNote);
}

// Ends a drag within the page. Both rectangles are in device units of pPageView; the new one goes
// through the note's own zoom-independent mapping, the counterpart of the one that GetViewBBox and
// OnDraw use.
void CPDE_TextAnnotAnnotHandler::OnEndMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT& oldRect,
                                           const FX_RECT& newRect) {
  CPDE_TextAnnot* pNote = AsNote(pAnnot);
  IPDE_PEPage* pPage = pNote ? pNote->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  if (!pNote || !pPageView || !pDoc)
    return;
  if (IPDE_Annot* pBase = GetBaseAnnot(GetApp()))
    pBase->ClearDragMark();
  CFX_FloatRect N;
  pNote->DeviceToPageRect(pPageView, newRect.left, newRect.top, newRect.right, newRect.bottom, N);
  N.Normalize();
  const CFX_FloatRect R = pNote->GetAnnotRect();
  CPDE_DateTime oldDate;
  pNote->GetModDate(oldDate);
  pNote->SetRect(N);
  const CPDE_DateTime now;
  pNote->SetModDate(now);
  // Needs the new rectangle in place, since the appearance box takes its size from it.
  pNote->ResetAppearance();
  if (CPDE_MarkupAnnotPopup* pPopup = pNote->GetPopup(true)) {
    pPopup->UpdateNoteDate(pPageView);
    // The popup note is anchored at the icon's centre: a note at 100..120 by 200..220 puts it at
    // (110, 210).
    pPopup->SetNotePosition((N.left + N.right) / 2, (N.bottom + N.top) / 2, nullptr);
    // In a group the lead is the note that holds the members, outside one the note with the focus.
    // Others lose their hover state, so that a group dragged together does not show it on each
    // member. A lead whose popup is closed is left as it is.
    const bool bLead = pNote->IsInGroup() ? pNote->HasGroupMembers() : pDoc->GetFocusAnnot() == pNote;
    if (!bLead)
      pPopup->SetNoteHover(0, nullptr);
    else if (pPopup->IsOpen(nullptr))
      pPopup->SetNoteHover(1, pPageView);
  }
  MKA_RefreshPropertyBox(GetApp());
  pPage->UpdateAnnotInOtherViews(nullptr, pNote);
  RepaintOldBox(pPageView, pNote, oldRect, 5);
  // One rectangle covers the old and the new place in this view, with a margin for what is drawn
  // around the icon.
  annot::InvalidateDeviceRect(pPageView, annot::Inflated(annot::UnionOf(oldRect, newRect), 6));
  if (IPDE_Undo* pUndo = RecordingUndo(pDoc))
    pUndo->AddItem(pDoc, MoveItem(pPage, pNote, CPDE_TextAnnotUndoItem::kMove, R, N, oldDate, now), 0);
  pDoc->SetModified();
}

// Drops the note on another page, possibly in another view. Everything that describes the old
// state is collected before MKA_MoveCommentToPage, because page, rectangle and popup differ
// afterwards.
void CPDE_TextAnnotAnnotHandler::MoveToPage(IPDE_PageView* pSource, IPDE_PageView* pTarget, CReader_Annot* pAnnot,
                                            const FX_RECT& oldRect, const FX_RECT& newRect) {
  CPDE_TextAnnot* pNote = AsNote(pAnnot);
  IPDE_PEPage* pSourcePage = pSource ? pSource->GetPage() : nullptr;
  IPDE_PEPage* pTargetPage = pTarget ? pTarget->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = pSourcePage ? pSourcePage->GetDocument() : nullptr;
  if (!pNote || !pSourcePage || !pTargetPage || !pDoc)
    return;
  CFX_FloatRect oldPopupRect;
  const bool bHadPopup = pNote->GetPopup(false) != nullptr;
  if (bHadPopup)
    oldPopupRect = pNote->GetPopup(false)->GetRect();
  const CFX_FloatRect R = pNote->GetAnnotRect();
  CPDE_DateTime oldDate;
  pNote->GetModDate(oldDate);
  int noteRotate = 0;
  pNote->GetRotate(noteRotate);
  // Keeps the note's turn relative to its page. A note at 0 on a page turned by 90, dropped on an
  // unturned page, gives -90, which the next step brings to 270. The result is not written to the
  // note here; it goes into the undo item.
  int newRotate = (noteRotate - RotateOf(pSourcePage) + RotateOf(pTargetPage)) % 360;
  if (newRotate < 0)
    newRotate += 360;
  // The move itself; the undo step is the note's own.
  CFX_FloatRect N = MKA_DropRectOnPage(pNote, pTarget, newRect);
  MKA_MoveCommentToPage(pNote, pSourcePage, pTargetPage, N, pTarget);
  CFX_FloatRect oldPage;
  // The old box is in device units of the source view, so that view maps it, with a margin of 5 on
  // every side.
  pSource->DeviceRectToPage(oldRect.left - 5, oldRect.top - 5, oldRect.right + 5, oldRect.bottom + 5, oldPage);
  MKA_RepaintInOtherViews(pSourcePage, oldPage, 0);
  annot::InvalidateDeviceRect(pSource, annot::Inflated(oldRect, 5));
  // Read back from the note, so that the undo item holds the rectangle it really has after the
  // move, not the one asked for.
  N = pNote->GetAnnotRect();
  const CPDE_DateTime now;
  pNote->SetModDate(now);
  pNote->ResetAppearance();
  GiveIcon(pNote);
  MKA_RefreshPropertyBox(GetApp());
  if (IPDE_Undo* pUndo = RecordingUndo(pDoc)) {
    // The item belongs to the source page and names the target separately, so that it knows both
    // ends of the move.
    CPDE_TextAnnotUndoItem* pItem =
        MoveItem(pSourcePage, pNote, CPDE_TextAnnotUndoItem::kMoveToPage, R, N, oldDate, now);
    pItem->m_pTargetPage = pTargetPage;
    pItem->m_nOldRotation = noteRotate;
    pItem->m_nNewRotation = newRotate;
    // GiveIcon may just have created a popup, so one that exists now need not have existed before.
    // Its rectangles are recorded only when there is an old one to go back to.
    if (bHadPopup && pNote->GetPopup(false)) {
      pItem->m_bPopupRects = 1;
      pItem->m_OldPopupRect = oldPopupRect;
      pItem->m_NewPopupRect = pNote->GetPopup(false)->GetRect();
    }
    pUndo->AddItem(pDoc, pItem, 0);
  }
  pDoc->SetModified();
}

// Takes a rectangle already in page units and leaves the note on its present page. The view may be
// null: the note, its popup and the undo item are still updated, but the repaint of the old box is
// left out.
void CPDE_TextAnnotAnnotHandler::OnEndMoveToPage(IPDE_PageView* pPageView, CReader_Annot* pAnnot,
                                                 const CFX_FloatRect& rect, int nCode) {
  (void)nCode;
  CPDE_TextAnnot* pNote = AsNote(pAnnot);
  IPDE_PEPage* pPage = pNote ? pNote->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  if (!pNote || !pDoc)
    return;
  if (IPDE_Annot* pBase = GetBaseAnnot(GetApp()))
    pBase->ClearDragMark();
  FX_RECT oldBox;
  // Must come before SetRect, as the box is worked out from the note's current rectangle.
  GetViewBBox(oldBox, pPageView, pNote);
  const CFX_FloatRect R = pNote->GetAnnotRect();
  CPDE_DateTime oldDate;
  pNote->GetModDate(oldDate);
  const CPDE_DateTime now;
  pNote->SetModDate(now);
  CFX_FloatRect N = rect;
  N.Normalize();
  pNote->SetRect(N);
  pNote->ResetAppearance();
  if (CPDE_MarkupAnnotPopup* pPopup = pNote->GetPopup(true)) {
    if (pPageView)
      pPopup->UpdateNoteDate(pPageView);
    // The note window is created before it is positioned at the icon's centre.
    pPopup->CreateNote(nullptr, 0);
    float x = 0;
    float y = 0;
    pNote->GetCenter(x, y);
    pPopup->SetNotePosition(x, y, nullptr);
  }
  pPage->UpdateAnnotInOtherViews(nullptr, pNote);
  if (pPageView) {
    // No extra margin, because GetViewBBox has already added 5.
    RepaintOldBox(pPageView, pNote, oldBox, 0);
    annot::InvalidateDeviceRect(pPageView, oldBox);
  }
  // Recorded as the same kind of step as a drag, with page rectangles and dates of before and
  // after. When no undo is being recorded, the move still marks the document modified.
  if (IPDE_Undo* pUndo = RecordingUndo(pDoc))
    pUndo->AddItem(pDoc, MoveItem(pPage, pNote, CPDE_TextAnnotUndoItem::kMove, R, N, oldDate, now), 0);
  pDoc->SetModified();
}
