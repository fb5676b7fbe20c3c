/*
 * Keeps the dictionaries and indexes of an annotation before and after a change, and swaps one for
 * the other. SetOldAnnot must run before the change, since in mode 0 it copies geometry that the
 * change overwrites; SetNewAnnot runs once the new state is on the page. Undo and Redo both go
 * through Apply, with the two sides exchanged.
 */
#include "pagedesign/undo/CPDE_PDAnnotUpdateUndoLisener.h"

#include "api/CReader_Annot.h"
#include "api/IPDE_PEPage.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Stream.h"
#include "pagedesign/undo/page_design_undo.h"

namespace {

CPDF_Dictionary* AnnotDictAt(IPDE_PEPage* pPage, int index) {
  CReader_Annot* pAnnot = pPage && index >= 0 ? pPage->GetAnnot(index) : nullptr;
  CPDF_Annot* pPDFAnnot = pAnnot ? pAnnot->GetPDFAnnot() : nullptr;
  return pPDFAnnot ? pPDFAnnot->GetAnnotDict() : nullptr;
}

CPDF_Dictionary* NormalAppearanceDict(CPDF_Dictionary* pAnnot) {
  CPDF_Dictionary* pAP = pAnnot ? pAnnot->GetDict("AP") : nullptr;
  CPDF_Stream* pNormal = pAP ? pAP->GetStream("N") : nullptr;
  return pNormal ? pNormal->GetDict() : nullptr;
}

}  // namespace

CPDE_PDAnnotUpdateUndoLisener::CPDE_PDAnnotUpdateUndoLisener(IPDE_PEPage* pPage)
    : m_pDoc(pPage ? pPage->GetDocument() : nullptr), m_PageIndex(pPage ? pPage->GetPageIndex() : -1) {}

void CPDE_PDAnnotUpdateUndoLisener::SetOldAnnot(int index, int mode) {
  m_OldIndex = index;
  // With no old annotation m_Mode stays at 1, so Apply leaves geometry alone and undo merely
  // deletes the new one.
  if (index < 0) return;
  m_Mode = mode;
  m_pOldDict = AnnotDictAt(GetUndoPageWrapper(m_pDoc, m_PageIndex), index);
  if (m_Mode != 0 || !m_pOldDict) return;
  m_Rect = m_pOldDict->GetRect("Rect");
  if (CPDF_Dictionary* pAp = NormalAppearanceDict(m_pOldDict)) {
    m_BBox = pAp->GetRect("BBox");
    m_Matrix = pAp->GetMatrix("Matrix");
  }
}

void CPDE_PDAnnotUpdateUndoLisener::SetNewAnnot(int index) {
  m_NewIndex = index;
  m_pNewDict = index >= 0 ? AnnotDictAt(GetUndoPageWrapper(m_pDoc, m_PageIndex), index) : nullptr;
}

// Swaps saved and current values, so the same call serves undo and redo: a width changed from 10
// to 20 is written back as 10 with 20 saved, and the next call reverses that.
void CPDE_PDAnnotUpdateUndoLisener::ExchangeGeometry() {
  if (!m_pOldDict) return;
  const CFX_FloatRect rect = m_pOldDict->GetRect("Rect");
  m_pOldDict->SetAtRect("Rect", m_Rect);
  m_Rect = rect;
  if (CPDF_Dictionary* pAp = NormalAppearanceDict(m_pOldDict)) {
    const CFX_FloatRect box = pAp->GetRect("BBox");
    const CFX_Matrix matrix = pAp->GetMatrix("Matrix");
    pAp->SetAtRect("BBox", m_BBox);
    pAp->SetAtMatrix("Matrix", m_Matrix);
    m_BBox = box;
    m_Matrix = matrix;
  }
}

void CPDE_PDAnnotUpdateUndoLisener::Apply(CPDF_Dictionary* pFind, CPDF_Dictionary* pAdd, int index) {
  IPDE_PEPage* pPage = GetUndoPageWrapper(m_pDoc, m_PageIndex);
  if (!pPage) return;
  // Must precede the re-adding below, which rebuilds the annotation from the dictionary's current
  // geometry.
  if (m_Mode == 0) ExchangeGeometry();
  DeleteAnnotByDict(pPage, pFind);
  if (pAdd && index >= 0) pPage->AddAnnotFromDict(pAdd, index);
}

void CPDE_PDAnnotUpdateUndoLisener::Undo(PDE_PDUndoContext*) {
  Apply(m_pNewDict ? m_pNewDict : nullptr, m_pOldDict, m_OldIndex);
}

void CPDE_PDAnnotUpdateUndoLisener::Redo(PDE_PDUndoContext*) { Apply(m_pOldDict, m_pNewDict, m_NewIndex); }
