/*
 * Replays one recorded property change on a comment, backwards or forwards. The item keeps the
 * page and the annotation dictionary, not the comment object, and looks the comment up anew each
 * time it is used. Undo and Redo share Apply, which picks the old or the new values, sets the
 * property, then the date, and finally rebuilds the appearance and refreshes the views and the
 * property box.
 */
#include "annot/markup/CPDE_MarkupAnnotProPageUndoItem.h"

#include "annot/markup/CPDE_MarkupAnnot.h"
#include "annot/markup/CPDE_MarkupAnnotDashPattern.h"
#include "annot/markup/CPDE_MarkupAnnotPopup.h"
#include "annot/markup/markup_utilities.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "engine/pdf/CPDF_Annot.h"

CPDE_MarkupAnnotProPageUndoItem::CPDE_MarkupAnnotProPageUndoItem(CReader_Annot* pAnnot) {
  m_pPage = pAnnot ? pAnnot->GetPage() : nullptr;
  m_pAnnotDict = pAnnot && pAnnot->GetPDFAnnot() ? pAnnot->GetPDFAnnot()->GetAnnotDict() : nullptr;
}

CFX_WideString CPDE_MarkupAnnotProPageUndoItem::GetDescription() {
  CFX_WideString subject;
  // The subject is read at the time of the call, so the text follows later edits; if no comment is
  // found it reads "Change '' Property".
  if (CPDE_MarkupAnnot* pComment = MKA_FindComment(m_pPage, m_pAnnotDict))
    pComment->GetSubject(subject);
  return CFX_WideString(u"Change '") + subject + u"' Property";
}

void CPDE_MarkupAnnotProPageUndoItem::Apply(int bUndo) {
  const int* value = bUndo ? m_Old : m_New;
  CPDE_MarkupAnnot* pComment = MKA_FindComment(m_pPage, m_pAnnotDict);
  if (!pComment || !m_pPage->HasAnnot(pComment))
    return;
  // Called on both sides of the change: here the comment still has its old look, at the end it has
  // the new one.
  m_pPage->UpdateAnnotInOtherViews(nullptr, pComment);
  switch (m_nKind) {
    case 0:
      pComment->SetOpacity(value[0]);
      break;
    case 1: {
      CPDE_MarkupAnnotPopup* pPopup = pComment->GetPopup(false);
      // value[1] says that there is a colour, while the second argument of SetColor is 1 when
      // there is none, so the flag is turned round. Kind 2 records a none flag and passes it on
      // unchanged.
      if (value[1]) {
        pComment->SetColor(static_cast<COLORREF>(value[0]), 0);
        if (pPopup)
          pPopup->SetNoteColor(static_cast<COLORREF>(value[0]), 0, nullptr);
      } else {
        pComment->SetColor(0, 1);
        if (pPopup)
          pPopup->SetNoteColor(0, 0, nullptr);
      }
      if (pPopup)
        pPopup->RefreshNote(nullptr);
      break;
    }
    case 2:
      pComment->SetInteriorColor(static_cast<COLORREF>(value[0]), value[1]);
      break;
    case 3:
      pComment->SetBorderWidth(value[0]);
      break;
    case 5:
      pComment->SetBorderEffect(value[0]);
      break;
    case 6:
      pComment->SetBorderStyle(value[0]);
      break;
    case 7:
      pComment->SetDashPattern(MKA_DashPatternFromIndex(value[0]));
      break;
    case 8:
      pComment->SetBorderIntensity(value[0]);
      break;
    case 9:
      pComment->SetLineStartStyle(value[0]);
      break;
    case 10:
      pComment->SetLineEndStyle(value[0]);
      break;
    case 13:
      pComment->SetCaption(value[0]);
      break;
    case 11:
      // Texts do not fit the number arrays, which hold zeros for this kind and for kind 12.
      pComment->SetTitle(bUndo ? m_OldText : m_NewText);
      if (CPDE_MarkupAnnotPopup* pPopup = pComment->GetPopup(false))
        pPopup->SetNoteAuthor(bUndo ? m_OldText : m_NewText, nullptr);
      break;
    case 12:
      pComment->SetSubject(bUndo ? m_OldText : m_NewText);
      if (CPDE_MarkupAnnotPopup* pPopup = pComment->GetPopup(false))
        pPopup->SetNoteSubject(bUndo ? m_OldText : m_NewText, nullptr);
      break;
    // A kind without a case, such as the initial -1, sets no property, but the date and the
    // refresh below still run.
    default:
      break;
  }
  if (m_bDates) {
    // Written after the property, so the recorded date is the one that stays.
    pComment->SetModDate(bUndo ? m_OldDate : m_NewDate);
    if (CPDE_MarkupAnnotPopup* pPopup = pComment->GetPopup(true))
      pPopup->UpdateNoteDate(nullptr);
  }
  pComment->ResetAppearance();
  pComment->ClearCachedAppearance();
  pComment->MarkReported();
  m_pPage->UpdateAnnotInOtherViews(nullptr, pComment);
  if (IPDE_PEDocument* pDoc = m_pPage->GetDocument())
    pDoc->SetModified();
  MKA_RefreshPropertyBox(pComment->GetApp());
}
