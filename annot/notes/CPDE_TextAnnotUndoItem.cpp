/*
 * Replays four kinds of note change in either direction. Undo and Redo both go through Apply,
 * which looks up the live note by its dictionary, picks the old or new recorded values and passes
 * them to the helper for that kind. Apply also repaints the active view and notifies the others,
 * except that Remove and Restore do their own repainting. The maker has to fill the public fields
 * that its kind uses before the item is run.
 */
#include "annot/notes/CPDE_TextAnnotUndoItem.h"

#include "annot/framework/annot_utilities.h"
#include "annot/markup/CPDE_MarkupAnnotHandler.h"
#include "annot/markup/CPDE_MarkupAnnotPopup.h"
#include "annot/markup/markup_utilities.h"
#include "annot/notes/CPDE_TextAnnot.h"
#include "api/IPDE_App.h"
#include "api/IPDE_CommentsAnnot.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Dictionary.h"

namespace {

// The page's view in the active document view; null as soon as a link in that chain is missing,
// which the callers treat as nothing to repaint.
IPDE_PageView* ActiveViewOf(IPDE_PEPage* pPage) {
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  IPDE_DocView* pDocView = pDoc ? pDoc->GetActiveDocView() : nullptr;
  return pDocView ? pPage->GetPageView(pDocView) : nullptr;
}

// Invalidates a page rectangle in the active view with a margin of 5 pixels. The note is needed
// for the conversion to device coordinates, so it must still exist.
void RepaintRect(IPDE_PEPage* pPage, CPDE_TextAnnot* pNote, const CFX_FloatRect& rect) {
  IPDE_PageView* pView = ActiveViewOf(pPage);
  if (!pView || !pNote)
    return;
  FX_RECT device;
  pNote->PageToDeviceRect(pView, rect.left, rect.top, rect.right, rect.bottom, device);
  annot::InvalidateDeviceRect(pView, annot::Inflated(device, 5));
}

void NotifyRect(IPDE_PEPage* pPage, const CFX_FloatRect& rect) {
  if (!pPage)
    return;
  PDE_FloatRectArray rects;
  rects.Add(rect);
  pPage->NotifyOtherViews(nullptr, rects);
}

}  // namespace

// Keeps dictionaries instead of the annotation object, because undoing a creation deletes that
// object and a redo makes a different one. The popup's dictionary is recorded only if the note has
// a popup now.
CPDE_TextAnnotUndoItem::CPDE_TextAnnotUndoItem(IPDE_PEPage* pPage, CReader_Annot* pAnnot, int nKind)
    : m_pPage(pPage), m_nKind(nKind) {
  m_pAnnotDict = pAnnot && pAnnot->GetPDFAnnot() ? pAnnot->GetPDFAnnot()->GetAnnotDict() : nullptr;
  if (auto* pNote = dynamic_cast<CPDE_TextAnnot*>(pAnnot))
    if (pNote->GetPopup(false))
      m_pPopupDict = pNote->GetPopupAnnotDict();
}

// Null when the page holds no annotation for the dictionary or the one found is not a text note.
CPDE_TextAnnot* CPDE_TextAnnotUndoItem::FindNote(IPDE_PEPage* pPage) const {
  return pPage && m_pAnnotDict ? dynamic_cast<CPDE_TextAnnot*>(pPage->GetAnnotByDict(m_pAnnotDict)) : nullptr;
}

void CPDE_TextAnnotUndoItem::Undo() { Apply(1); }

void CPDE_TextAnnotUndoItem::Redo() { Apply(0); }

// Runs one step: 1 takes the old values, 0 the new ones. The early returns leave the document
// unmodified; cases that break out of the switch refresh the property box and mark the document as
// modified.
void CPDE_TextAnnotUndoItem::Apply(int bUndo) {
  if (!m_pPage || !m_pAnnotDict)
    return;
  IPDE_PEDocument* pDoc = m_pPage->GetDocument();
  IPDE_App* pApp = pDoc ? pDoc->GetApp() : nullptr;
  switch (m_nKind) {
    // Undo needs the note on the page and redo needs it absent, so a step run twice in the same
    // direction neither deletes nor adds a second time.
    case kCreate: {
      CPDE_TextAnnot* pNote = FindNote(m_pPage);
      if (bUndo) {
        if (!pNote)
          return;
        // Copied by value, since the note is gone when the other views are told about the area.
        const CFX_FloatRect rect = pNote->GetAnnotRect();
        Remove(pNote);
        NotifyRect(m_pPage, rect);
      } else {
        if (pNote)
          return;
        Restore();
      }
      break;
    }
    case kMove: {
      CPDE_TextAnnot* pNote = FindNote(m_pPage);
      if (!pNote)
        return;
      const CFX_FloatRect current = pNote->GetAnnotRect();
      const CFX_FloatRect& to = bUndo ? m_OldRect : m_NewRect;
      Place(pNote, to, bUndo ? m_OldDate : m_NewDate);
      RepaintRect(m_pPage, pNote, current);
      RepaintRect(m_pPage, pNote, to);
      // One rectangle covers both places for the other views: moving from x 10 to 30 over to x 50
      // to 70 reports 10 to 70.
      CFX_FloatRect both = current;
      both.Union(to);
      NotifyRect(m_pPage, both);
      m_pPage->UpdateAnnotInOtherViews(nullptr, pNote);
      break;
    }
    case kMoveToPage: {
      if (!m_pTargetPage)
        return;
      // The recorded page is the origin and m_pTargetPage the destination; undo swaps them, so the
      // note is searched on the page where it is now.
      IPDE_PEPage* pFrom = bUndo ? m_pTargetPage : m_pPage;
      IPDE_PEPage* pTo = bUndo ? m_pPage : m_pTargetPage;
      CPDE_TextAnnot* pNote = FindNote(pFrom);
      if (!pNote)
        return;
      const CFX_FloatRect current = pNote->GetAnnotRect();
      // Invalidated before the move, while the note still belongs to the page it is leaving.
      RepaintRect(pFrom, pNote, current);
      MoveBetweenPages(pNote, pFrom, pTo, bUndo ? m_OldRect : m_NewRect, bUndo ? m_OldDate : m_NewDate,
                       bUndo ? m_nOldRotation : m_nNewRotation, bUndo ? m_OldPopupRect : m_NewPopupRect);
      RepaintRect(pTo, pNote, pNote->GetAnnotRect());
      NotifyRect(pFrom, current);
      pTo->UpdateAnnotInOtherViews(nullptr, pNote);
      break;
    }
    case kChangeIcon: {
      CPDE_TextAnnot* pNote = FindNote(m_pPage);
      if (!pNote)
        return;
      SetIcon(pNote, bUndo ? m_nOldIcon : m_nNewIcon, bUndo ? m_OldDate : m_NewDate);
      RepaintRect(m_pPage, pNote, pNote->GetAnnotRect());
      NotifyRect(m_pPage, pNote->GetAnnotRect());
      m_pPage->UpdateAnnotInOtherViews(nullptr, pNote);
      break;
    }
    default:
      return;
  }
  MKA_RefreshPropertyBox(pApp);
  if (pDoc)
    pDoc->SetModified();
}

// Sets the rectangle first, since the appearance and the centre point for the popup window follow
// from it. The cached appearance is dropped before the new one is built.
void CPDE_TextAnnotUndoItem::Place(CPDE_TextAnnot* pNote, const CFX_FloatRect& rect, const CPDE_DateTime& date) {
  pNote->SetRect(rect);
  pNote->SetModDate(date);
  pNote->ClearCachedAppearance();
  pNote->ResetAppearance();
  if (CPDE_MarkupAnnotPopup* pPopup = pNote->GetPopup(true)) {
    float x = 0;
    float y = 0;
    pNote->GetCenter(x, y);
    pPopup->SetNotePosition(x, y, nullptr);
  }
  pNote->MarkReported();
}

void CPDE_TextAnnotUndoItem::MoveBetweenPages(CPDE_TextAnnot* pNote, IPDE_PEPage* pFrom, IPDE_PEPage* pTo,
                                              const CFX_FloatRect& rect, const CPDE_DateTime& date, int nRotation,
                                              const CFX_FloatRect& popupRect) {
  // The note goes with its replies and its popup; then it gets back exactly
  // the values recorded, not ones worked out again.
  MKA_MoveCommentToPage(pNote, pFrom, pTo, rect, ActiveViewOf(pTo));
  pNote->SetRect(rect);
  pNote->SetModDate(date);
  pNote->SetRotate(nRotation);
  pNote->ClearCachedAppearance();
  pNote->ResetAppearance();
  if (CPDE_MarkupAnnotPopup* pPopup = pNote->GetPopup(true)) {
    pPopup->SetNoteIcon(pNote->GetIconIndex(), nullptr);
    // Without recorded popup rectangles the popup is left where the move put it.
    if (m_bPopupRects) {
      pPopup->SetRect(popupRect);
      pPopup->MoveNote(popupRect, nullptr);
    }
    // The window is shown again only if there is an active one and the popup counts as open, so a
    // closed note does not pop up through an undo.
    if (pPopup->GetActiveNote() && MKA_IsPopupOpen(pNote->GetApp(), pNote))
      pPopup->ShowNote(1, nullptr);
  }
  pNote->MarkReported();
}

// Repaints and informs the comments list while the note still exists, then removes popup and note.
// The pointer must not be used after this call.
void CPDE_TextAnnotUndoItem::Remove(CPDE_TextAnnot* pNote) {
  IPDE_App* pApp = pNote->GetApp();
  RepaintRect(m_pPage, pNote, pNote->GetAnnotRect());
  if (IPDE_CommentsAnnot* pComments = pApp ? pApp->GetCommentsAnnot() : nullptr)
    pComments->NotifyCommentsChanged(pNote);
  // The popup annotation leaves the page with its note.
  pNote->DestroyPopup();
  m_pPage->DeleteAnnot(pNote);
}

// Puts the note back from its dictionary, which therefore has to outlive the deletion in Remove.
// The new object then gets its date and, if one was recorded, its popup.
void CPDE_TextAnnotUndoItem::Restore() {
  auto* pNote = dynamic_cast<CPDE_TextAnnot*>(m_pPage->AddAnnotFromDict(m_pAnnotDict, -1));
  if (!pNote)
    return;
  IPDE_App* pApp = pNote->GetApp();
  // Read before the popup is rebuilt; the window is shown only if this and the popup's own open
  // state agree.
  const int bOpen = MKA_IsPopupOpen(pApp, pNote);
  pNote->SetModDate(m_OldDate);
  if (m_pPopupDict) {
    pNote->CreatePopupFromDict(m_pPopupDict);
    if (CPDE_MarkupAnnotPopup* pPopup = pNote->GetPopup(true)) {
      pPopup->GetPopupAnnot();  // back on the page
      pPopup->SetNoteIcon(pNote->GetIconIndex(), nullptr);
      // Note windows are made only when some view shows the page; otherwise the popup annotation
      // alone is restored.
      if (m_pPage->CountPageViews() > 0) {
        pPopup->CreateNote(nullptr, 0);
        pPopup->ShowNote(pPopup->GetOpen() && bOpen ? 1 : 0, nullptr);
      }
    }
  }
  m_pPage->UpdateAnnotInOtherViews(nullptr, pNote);
  RepaintRect(m_pPage, pNote, pNote->GetAnnotRect());
}

// Changes the icon in the annotation and in the popup, which keeps its own; the appearance is
// rebuilt in between from the new index.
void CPDE_TextAnnotUndoItem::SetIcon(CPDE_TextAnnot* pNote, int nIcon, const CPDE_DateTime& date) {
  pNote->SetIconByIndex(nIcon);
  pNote->SetModDate(date);
  pNote->ClearCachedAppearance();
  pNote->ResetAppearance();
  pNote->MarkReported();
  if (CPDE_MarkupAnnotPopup* pPopup = pNote->GetPopup(true))
    pPopup->SetNoteIcon(nIcon, nullptr);
}
