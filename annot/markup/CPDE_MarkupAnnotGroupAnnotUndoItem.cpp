/*
 * Undoes and redoes the grouping of comments on one page. Undo and Redo both enter Apply, which
 * picks Dissolve or Form from the kind and the direction and then rebuilds the head's relations.
 * Comments are looked up by dictionary on each run, and a member that is no longer found is passed
 * over.
 */
#include "annot/markup/CPDE_MarkupAnnotGroupAnnotUndoItem.h"

#include "annot/markup/CPDE_MarkupAnnot.h"
#include "annot/markup/CPDE_MarkupAnnotPopup.h"
#include "annot/markup/markup_utilities.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "app/dialogs/controls/CPDE_DateTime.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Dictionary.h"

namespace {

CPDF_Dictionary* DictOf(CReader_Annot* pAnnot) {
  return pAnnot && pAnnot->GetPDFAnnot() ? pAnnot->GetPDFAnnot()->GetAnnotDict() : nullptr;
}

}  // namespace

// Members without an annotation dictionary are dropped here, so the list may be shorter than the
// one passed in.
CPDE_MarkupAnnotGroupAnnotUndoItem::CPDE_MarkupAnnotGroupAnnotUndoItem(CReader_Annot* pHead,
                                                                       const std::vector<CReader_Annot*>& members,
                                                                       int nKind)
    : m_nKind(nKind) {
  m_pPage = pHead ? pHead->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = m_pPage ? m_pPage->GetDocument() : nullptr;
  m_pApp = pDoc ? pDoc->GetApp() : nullptr;
  m_pHeadDict = DictOf(pHead);
  for (CReader_Annot* pMember : members) {
    if (CPDF_Dictionary* pDict = DictOf(pMember))
      m_Members.push_back(pDict);
  }
}

CFX_WideString CPDE_MarkupAnnotGroupAnnotUndoItem::GetDescription() {
  return m_nKind == 0 ? CFX_WideString(u"Group") : CFX_WideString(u"Ungroup");
}

// Deletes the item itself, so it must live on the heap and not be used afterwards. The
// dictionaries are not owned and stay.
void CPDE_MarkupAnnotGroupAnnotUndoItem::Release() {
  m_Members.clear();
  delete this;
}

void CPDE_MarkupAnnotGroupAnnotUndoItem::Apply(int bUndo) {
  CPDE_MarkupAnnot* pHead = MKA_FindComment(m_pPage, m_pHeadDict);
  // Dissolve and Form use the head without testing it, so this check must come before them.
  if (!pHead)
    return;
  // A grouping undone and an ungrouping redone dissolve the group.
  if ((m_nKind == 0) == (bUndo != 0))
    Dissolve();
  else
    Form();
  pHead->RebuildRelations();
  if (IPDE_PEDocument* pDoc = m_pPage->GetDocument())
    pDoc->SetModified();
}

void CPDE_MarkupAnnotGroupAnnotUndoItem::Dissolve() {
  CPDE_MarkupAnnot* pHead = MKA_FindComment(m_pPage, m_pHeadDict);
  const CPDE_DateTime now;
  for (CPDF_Dictionary* pDict : m_Members) {
    CPDE_MarkupAnnot* pMember = MKA_FindComment(m_pPage, pDict);
    if (!pMember || pMember == pHead)
      continue;
    pMember->LeaveGroup();
    pMember->SetModDate(now);
    pMember->MarkReported();
  }
  pHead->SetModDate(now);
  pHead->MarkReported();
}

void CPDE_MarkupAnnotGroupAnnotUndoItem::Form() {
  CPDE_MarkupAnnot* pHead = MKA_FindComment(m_pPage, m_pHeadDict);
  // Members refer to the head by object number, so a head without one cannot lead a group.
  if (!pHead->GetAnnotDict()->GetObjNum())
    return;
  IPDE_PEDocument* pDoc = m_pPage->GetDocument();
  const CPDE_DateTime now;
  for (CPDF_Dictionary* pDict : m_Members) {
    CPDE_MarkupAnnot* pMember = MKA_FindComment(m_pPage, pDict);
    if (!pMember || pMember == pHead)
      continue;
    // Focus moves to the head, and below each member takes on the head's selection state, so the
    // group acts as one.
    if (m_pPage->GetFocusAnnot() == pMember)
      m_pPage->SetFocusAnnot(pHead);
    if (pDoc) {
      if (pHead->IsSelected())
        pDoc->AddSelectedAnnot(pMember);
      else
        pDoc->RemoveSelectedAnnot(pMember);
    }
    pMember->JoinGroup(pHead);
    pMember->SetModDate(now);
    pMember->MarkReported();
    // Closes the note of a member that already has a popup; false asks for none to be made.
    if (CPDE_MarkupAnnotPopup* pPopup = pMember->GetPopup(false))
      pPopup->ShowNote(0, nullptr);
  }
  pHead->SetModDate(now);
  pHead->MarkReported();
}
