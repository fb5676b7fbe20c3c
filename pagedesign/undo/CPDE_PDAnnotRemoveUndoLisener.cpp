/*
 * Records pair an annotation's dictionary with its index at the moment of recording; undo walks
 * them backwards and redo forwards.
 */
#include "pagedesign/undo/CPDE_PDAnnotRemoveUndoLisener.h"

#include "api/CReader_Annot.h"
#include "api/IPDE_PEPage.h"
#include "engine/pdf/CPDF_Annot.h"
#include "pagedesign/undo/page_design_undo.h"

CPDE_PDAnnotRemoveUndoLisener::CPDE_PDAnnotRemoveUndoLisener(IPDE_PEPage* pPage)
    : m_pDoc(pPage ? pPage->GetDocument() : nullptr), m_PageIndex(pPage ? pPage->GetPageIndex() : -1) {}

void CPDE_PDAnnotRemoveUndoLisener::RecordRemovedAnnot(int index) {
  IPDE_PEPage* pPage = GetUndoPageWrapper(m_pDoc, m_PageIndex);
  CReader_Annot* pAnnot = pPage ? pPage->GetAnnot(index) : nullptr;
  CPDF_Annot* pPDFAnnot = pAnnot ? pAnnot->GetPDFAnnot() : nullptr;
  if (pPDFAnnot) m_Records.emplace_back(pPDFAnnot->GetAnnotDict(), index);
}

void CPDE_PDAnnotRemoveUndoLisener::Undo(PDE_PDUndoContext*) {
  IPDE_PEPage* pPage = GetUndoPageWrapper(m_pDoc, m_PageIndex);
  if (!pPage) return;
  // An index was taken with the earlier removals already made. A and B at 1 and 2, removed in that
  // order, are recorded as (A, 1) and (B, 1): B returns at 1, then A at 1 pushes it to 2.
  for (auto it = m_Records.rbegin(); it != m_Records.rend(); ++it) pPage->AddAnnotFromDict(it->first, it->second);
}

void CPDE_PDAnnotRemoveUndoLisener::Redo(PDE_PDUndoContext*) {
  IPDE_PEPage* pPage = GetUndoPageWrapper(m_pDoc, m_PageIndex);
  for (const auto& record : m_Records) DeleteAnnotByDict(pPage, record.first);
}
