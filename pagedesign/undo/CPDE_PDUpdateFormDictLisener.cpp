/*
 * Holds one undo step for the settings of a form. The constructor notes the object number of the
 * settings stream; Exchange swaps the noted number with the one in use, so the same routine serves
 * undo and redo in alternation. The form dictionary is borrowed and must outlive the step.
 */
#include "pagedesign/undo/CPDE_PDUpdateFormDictLisener.h"

#include "api/IPDE_PEDocument.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Reference.h"
#include "pagedesign/format/page_element_storage.h"

namespace {

CPDF_Dictionary* Compound(CPDF_Dictionary* pFormDict) {
  CPDF_Dictionary* pPiece = pFormDict ? pFormDict->GetDict("PieceInfo") : nullptr;
  return pPiece ? pPiece->GetDict("ADBE_CompoundType") : nullptr;
}

// Looks at the entry itself, not the stream behind it, since only its object number is kept. 0
// means no reference; PDF uses no object 0.
DWORD SettingsNumber(CPDF_Dictionary* pCompound) {
  CPDF_Object* pRef = pCompound ? pCompound->GetElement("DocSettings") : nullptr;
  return pRef && pRef->IsReference() ? pRef->AsReference()->GetRefObjNum() : 0;
}

}  // namespace

CPDE_PDUpdateFormDictLisener::CPDE_PDUpdateFormDictLisener(CPDF_Dictionary* pFormDict) : m_pFormDict(pFormDict) {
  CPDF_Dictionary* pCompound = Compound(pFormDict);
  m_SettingsObjNum = SettingsNumber(pCompound);
  if (pCompound) m_LastModified = pCompound->GetString("LastModified");
}

void CPDE_PDUpdateFormDictLisener::Exchange(PDE_PDUndoContext* pContext) {
  CPDF_Dictionary* pCompound = Compound(m_pFormDict);
  if (!pCompound) return;
  CPDF_Document* pDoc = pContext && pContext->pDocument ? pContext->pDocument->GetPDFDocument() : nullptr;
  // Read before the write below replaces it. With 12 saved and 15 in use, this pass refers to 12
  // and keeps 15 for the next.
  const DWORD current = SettingsNumber(pCompound);
  if (pDoc && m_SettingsObjNum) pCompound->SetAtReference("DocSettings", pDoc, m_SettingsObjNum);
  m_SettingsObjNum = current;
  const CFX_ByteString date = m_pFormDict->GetString("LastModified");
  m_pFormDict->SetAtString("LastModified", m_LastModified);
  pCompound->SetAtString("LastModified", m_LastModified);
  m_LastModified = date;
}
