/*
 * Each added annotation is recorded as its dictionary plus the index it had; undo finds it by
 * dictionary alone, while redo needs the index to place it.
 */
#include "pagedesign/undo/CPDE_PDAnnotInsertUndoLisener.h"

#include "api/CReader_Annot.h"
#include "api/IPDE_PEPage.h"
#include "engine/pdf/CPDF_Annot.h"
#include "pagedesign/undo/page_design_undo.h"

CPDE_PDAnnotInsertUndoLisener::CPDE_PDAnnotInsertUndoLisener(IPDE_PEPage* pPage)
    : m_pDoc(pPage ? pPage->GetDocument() : nullptr), m_PageIndex(pPage ? pPage->GetPageIndex() : -1) {}

void CPDE_PDAnnotInsertUndoLisener::RecordInsertedAnnot(int index) {
  IPDE_PEPage* pPage = GetUndoPageWrapper(m_pDoc, m_PageIndex);
  CReader_Annot* pAnnot = pPage ? pPage->GetAnnot(index) : nullptr;
  CPDF_Annot* pPDFAnnot = pAnnot ? pAnnot->GetPDFAnnot() : nullptr;
  if (pPDFAnnot) m_Records.emplace_back(pPDFAnnot->GetAnnotDict(), index);
}

void CPDE_PDAnnotInsertUndoLisener::Undo(PDE_PDUndoContext*) {
  IPDE_PEPage* pPage = GetUndoPageWrapper(m_pDoc, m_PageIndex);
  for (const auto& [pDict, index] : m_Records) DeleteAnnotByDict(pPage, pDict);
}

void CPDE_PDAnnotInsertUndoLisener::Redo(PDE_PDUndoContext*) {
  IPDE_PEPage* pPage = GetUndoPageWrapper(m_pDoc, m_PageIndex);
  if (!pPage) return;
  // Goes in recorded order because an index counts annotations added before it: with A recorded at
  // 4 and B at 5, A must be back before B can follow it.
  for (const auto& [pDict, index] : m_Records) pPage->AddAnnotFromDict(pDict, index);
}
