/*
 * Regroups or ungroups two comments of one page, keeping their dictionaries rather than the
 * comment objects and looking the objects up again at each undo or redo.
 */
#include "annot/textmarkup/CPDE_CommentUndoItemGroup.h"

#include "annot/markup/CPDE_MarkupAnnot.h"
#include "annot/markup/markup_utilities.h"
#include "api/IPDE_PEPage.h"

CPDE_CommentUndoItemGroup::CPDE_CommentUndoItemGroup(CPDE_MarkupAnnot* pFirst) {
  if (!pFirst)
    return;
  m_pPage = pFirst->GetPage();
  m_pFirstDict = pFirst->GetAnnotDict();
}

void CPDE_CommentUndoItemGroup::SetSecond(CPDE_MarkupAnnot* pSecond) {
  m_pSecondDict = pSecond ? pSecond->GetAnnotDict() : nullptr;
}

void CPDE_CommentUndoItemGroup::Undo() {
  if (!m_pFirstDict || !m_pSecondDict)
    return;
  // The two lookups are independent: with the second comment gone, the first still rebuilds its
  // relations.
  if (CPDE_MarkupAnnot* pSecond = MKA_FindComment(m_pPage, m_pSecondDict))
    pSecond->LeaveGroup();
  if (CPDE_MarkupAnnot* pFirst = MKA_FindComment(m_pPage, m_pFirstDict))
    pFirst->RebuildRelations();
}

void CPDE_CommentUndoItemGroup::Redo() {
  CPDE_MarkupAnnot* pFirst = MKA_FindComment(m_pPage, m_pFirstDict);
  CPDE_MarkupAnnot* pSecond = MKA_FindComment(m_pPage, m_pSecondDict);
  // Joining needs both comments, so unlike in Undo, one missing leaves the other untouched.
  if (!pFirst || !pSecond)
    return;
  pSecond->JoinGroup(pFirst);
  pFirst->RebuildRelations();
}
