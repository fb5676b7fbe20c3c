/*
 * Finds the comment by its dictionary at each replay, does nothing if there is none, and marks the
 * resulting state note as reported.
 */
#include "annot/markup/CPDE_MarkupAnnotMarkUndoItem.h"

#include "annot/markup/CPDE_MarkupAnnot.h"
#include "annot/markup/markup_utilities.h"

void CPDE_MarkupAnnotMarkUndoItem::Apply(int bMarked) {
  CPDE_MarkupAnnot* pComment = MKA_FindComment(m_pPage, m_pAnnotDict);
  if (!pComment)
    return;
  if (auto* pState = dynamic_cast<CPDE_Annot*>(pComment->ApplyState("Marked", bMarked ? "Marked" : "Unmarked")))
    pState->MarkReported();
}
