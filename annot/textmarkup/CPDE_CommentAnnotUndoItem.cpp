/*
 * Undoes and redoes the adding of a comment or a change of its colour or opacity. An item refers
 * to its comment by page and dictionary, because undoing an addition deletes the annotation object
 * and redoing it makes a new one from the same dictionary. One of the setters must choose the kind
 * before the item is used; SetDates adds modification dates to it. Undo and Redo both run through
 * Apply, which looks the comment up afresh.
 */
#include "annot/textmarkup/CPDE_CommentAnnotUndoItem.h"

#include "annot/markup/CPDE_MarkupAnnot.h"
#include "annot/markup/CPDE_MarkupAnnotPopup.h"
#include "annot/markup/markup_utilities.h"
#include "api/IPDE_App.h"
#include "api/IPDE_CommentsAnnot.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "engine/pdf/CPDF_Dictionary.h"

CPDE_CommentAnnotUndoItem::CPDE_CommentAnnotUndoItem(IPDE_PEPage* pPage, CPDF_Dictionary* pAnnotDict)
    : m_pPage(pPage), m_pAnnotDict(pAnnotDict) {
  CPDE_MarkupAnnot* pComment = MKA_FindComment(pPage, pAnnotDict);
  if (pComment && pComment->GetPopup(false))
    m_pPopupDict = pComment->GetPopupAnnotDict();
}

void CPDE_CommentAnnotUndoItem::SetColor(COLORREF oldColor, COLORREF newColor) {
  m_nKind = kColor;
  m_OldColor = oldColor;
  m_NewColor = newColor;
}

void CPDE_CommentAnnotUndoItem::SetOpacity(int nOld, int nNew) {
  m_nKind = kOpacity;
  m_nOldOpacity = nOld;
  m_nNewOpacity = nNew;
}

// bHadDate records whether there was a date before the change; if not, undo removes the date
// instead of writing oldDate.
void CPDE_CommentAnnotUndoItem::SetDates(const CPDE_DateTime& oldDate, const CPDE_DateTime& newDate, bool bHadDate) {
  m_bDates = true;
  m_OldDate = oldDate;
  m_NewDate = newDate;
  m_bHadDate = bHadDate;
}

// The subject is read from the dictionary at each call, so a changed subject shows up in the
// description, for example "Add Hilight".
CFX_WideString CPDE_CommentAnnotUndoItem::Describe(int nKind, CPDF_Dictionary* pAnnotDict) {
  const CFX_WideString subject = pAnnotDict ? pAnnotDict->GetUnicodeText("Subj") : CFX_WideString(u"Annotions");
  switch (nKind) {
    case kAdded:
      return CFX_WideString(u"Add ") + subject;
    case kColor:
      return CFX_WideString(u"Change '") + subject + u"' Color";
    case kOpacity:
      return CFX_WideString(u"Change '") + subject + u"' Opacity";
    default:
      return CFX_WideString();
  }
}

CFX_WideString CPDE_CommentAnnotUndoItem::GetDescription() { return Describe(m_nKind, m_pAnnotDict); }

void CPDE_CommentAnnotUndoItem::Undo() { Apply(true); }

void CPDE_CommentAnnotUndoItem::Redo() { Apply(false); }

void CPDE_CommentAnnotUndoItem::Apply(bool bUndo) {
  if (!m_pPage || !m_pAnnotDict)
    return;
  IPDE_PEDocument* pDoc = m_pPage->GetDocument();
  IPDE_App* pApp = pDoc ? pDoc->GetApp() : nullptr;
  CPDE_MarkupAnnot* pComment = MKA_FindComment(m_pPage, m_pAnnotDict);
  switch (m_nKind) {
    case kAdded:
      if (bUndo) {
        if (!pComment)
          return;
        CPDE_MarkupAnnotPopup* pPopup = pComment->GetPopup(false);
        // Noted before the popup is destroyed, since redo uses it to decide whether the note opens
        // again.
        m_bPopupOpen = pPopup && pPopup->IsOpen(nullptr) ? 1 : 0;
        if (IPDE_CommentsAnnot* pComments = pApp ? pApp->GetCommentsAnnot() : nullptr)
          pComments->NotifyCommentsChanged(pComment);
        // The rectangle is copied first because the comment no longer exists when the other views
        // are repainted.
        const CFX_FloatRect rect = pComment->GetAnnotRect();
        pComment->DestroyPopup();
        m_pPage->DeleteAnnot(pComment);
        MKA_RepaintInOtherViews(m_pPage, rect, 5);
        // Keeps the date step below from touching the deleted comment.
        pComment = nullptr;
      } else {
        // A comment already on the page means there is nothing to add; going on would create it
        // twice.
        if (pComment)
          return;
        pComment = dynamic_cast<CPDE_MarkupAnnot*>(m_pPage->AddAnnotFromDict(m_pAnnotDict, -1));
        if (!pComment)
          return;
        const int bOpen = MKA_IsPopupOpen(pApp, pComment);
        if (m_pPopupDict) {
          pComment->CreatePopupFromDict(m_pPopupDict);
          if (CPDE_MarkupAnnotPopup* pPopup = pComment->GetPopup(true)) {
            pPopup->GetPopupAnnot();  // back on the page
            // A note window is built only if some view shows the page.
            if (m_pPage->CountPageViews() > 0) {
              pPopup->CreateNote(nullptr, 0);
              pPopup->RefreshNoteFromAnnot(nullptr);
              // The note opens only if the dictionary says Open, the popup check above agreed and
              // it was open at the time of the undo.
              pPopup->ShowNote(m_pPopupDict->GetBoolean("Open") && bOpen && m_bPopupOpen ? 1 : 0, nullptr);
            }
          }
        }
        m_pPage->UpdateAnnotInOtherViews(nullptr, pComment);
      }
      break;
    case kColor: {
      if (!pComment)
        return;
      const COLORREF color = bUndo ? m_OldColor : m_NewColor;
      pComment->SetColor(color, 0);
      pComment->ClearCachedAppearance();
      pComment->ResetAppearance();
      m_pPage->UpdateAnnotInOtherViews(nullptr, pComment);
      // An existing note follows the comment's colour; none is created for this.
      if (CPDE_MarkupAnnotPopup* pPopup = pComment->GetPopup(false))
        pPopup->SetNoteColor(color, 0, nullptr);
      break;
    }
    case kOpacity:
      if (!pComment)
        return;
      pComment->SetOpacity(bUndo ? m_nOldOpacity : m_nNewOpacity);
      pComment->ClearCachedAppearance();
      pComment->ResetAppearance();
      m_pPage->UpdateAnnotInOtherViews(nullptr, pComment);
      break;
    default:
      return;
  }
  if (m_bDates && pComment) {
    if (!bUndo)
      pComment->SetModDate(m_NewDate);
    else if (m_bHadDate)
      pComment->SetModDate(m_OldDate);
    else
      pComment->RemoveModDate();
  }
  // Reached only after a change was applied; the early returns above leave the document's modified
  // state alone.
  MKA_RefreshPropertyBox(pApp);
  if (pDoc)
    pDoc->SetModified();
}
