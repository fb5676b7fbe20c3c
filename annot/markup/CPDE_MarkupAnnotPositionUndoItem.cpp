/*
 * Moves a comment between its old and new rectangle, with undo and redo sharing Apply. The comment
 * is found again from its dictionary, and nothing happens if it is gone.
 */
#include "annot/markup/CPDE_MarkupAnnotPositionUndoItem.h"

#include "annot/markup/CPDE_MarkupAnnot.h"
#include "annot/markup/CPDE_MarkupAnnotPopup.h"
#include "annot/markup/markup_utilities.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "engine/pdf/CPDF_Annot.h"

CPDE_MarkupAnnotPositionUndoItem::CPDE_MarkupAnnotPositionUndoItem(CReader_Annot* pAnnot) {
  m_pPage = pAnnot ? pAnnot->GetPage() : nullptr;
  m_pAnnotDict = pAnnot && pAnnot->GetPDFAnnot() ? pAnnot->GetPDFAnnot()->GetAnnotDict() : nullptr;
  if (auto* pComment = dynamic_cast<CPDE_MarkupAnnot*>(pAnnot))
    pComment->GetSubject(m_Subject);
}

void CPDE_MarkupAnnotPositionUndoItem::Apply(int bUndo) {
  CPDE_MarkupAnnot* pComment = MKA_FindComment(m_pPage, m_pAnnotDict);
  if (!pComment)
    return;
  // Taken before SetRect, because the other views must also repaint the place the comment is
  // leaving.
  const CFX_FloatRect current = pComment->GetAnnotRect();
  pComment->SetRect(bUndo ? m_OldRect : m_NewRect);
  pComment->SetModDate(bUndo ? m_OldDate : m_NewDate);
  pComment->ResetAppearance();
  pComment->ClearCachedAppearance();
  if (CPDE_MarkupAnnotPopup* pPopup = pComment->GetPopup(false)) {
    float x = 0;
    float y = 0;
    // The centre is read after SetRect, so the note follows the comment to its new place.
    pComment->GetCenter(x, y);
    pPopup->SetNotePosition(x, y, nullptr);
  }
  MKA_RefreshPropertyBox(pComment->GetApp());
  MKA_RepaintInOtherViews(m_pPage, current, 5);
  m_pPage->UpdateAnnotInOtherViews(nullptr, pComment);
  if (IPDE_PEDocument* pDoc = m_pPage->GetDocument())
    pDoc->SetModified();
}
