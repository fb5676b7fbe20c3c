/*
 * Keeps a detached clone of the catalog's layer entry and trades it with the live one on each
 * pass. The step owns the clone only while it is not in the catalog.
 */
#include "pagedesign/undo/CPDE_PDUpdateOCPropertiesLisener.h"

#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"

namespace {

// A copy of the catalog's entry that keeps the groups it names as references.
CPDF_Object* CopyOf(CPDF_Document* pDoc) {
  CPDF_Dictionary* pRoot = pDoc ? pDoc->GetRoot() : nullptr;
  CPDF_Object* pValue = pRoot ? pRoot->GetElementValue("OCProperties") : nullptr;
  return pValue ? pValue->Clone(FALSE) : nullptr;
}

}  // namespace

CPDE_PDUpdateOCPropertiesLisener::CPDE_PDUpdateOCPropertiesLisener(CPDF_Document* pDoc)
    : m_pDoc(pDoc), m_pSaved(CopyOf(pDoc)) {}

CPDE_PDUpdateOCPropertiesLisener::~CPDE_PDUpdateOCPropertiesLisener() {
  if (m_pSaved) m_pSaved->Release();
}

void CPDE_PDUpdateOCPropertiesLisener::Exchange() {
  CPDF_Dictionary* pRoot = m_pDoc ? m_pDoc->GetRoot() : nullptr;
  if (!pRoot) return;
  // Cloned first, because the set or removal below drops the live entry.
  CPDF_Object* pCurrent = CopyOf(m_pDoc);
  if (m_pSaved)
    pRoot->SetAt("OCProperties", m_pSaved);
  else
    pRoot->RemoveAt("OCProperties");
  // The catalog has taken the old saved object, so it is not released here. A null copy makes the
  // next pass remove the entry.
  m_pSaved = pCurrent;
}
