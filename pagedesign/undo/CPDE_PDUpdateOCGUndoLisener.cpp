/*
 * Swaps a layer group's usage values with those read at construction. Each pass leaves the
 * replaced values in the members, so undo and redo run the same code. The group dictionary is
 * borrowed, not owned.
 */
#include "pagedesign/undo/CPDE_PDUpdateOCGUndoLisener.h"

#include "engine/pdf/CPDF_Dictionary.h"
#include "pagedesign/format/page_element_storage.h"

namespace {

CPDF_Dictionary* UsagePart(CPDF_Dictionary* pGroup, const char* key) {
  CPDF_Dictionary* pUsage = pGroup ? pGroup->GetDict("Usage") : nullptr;
  return pUsage ? pUsage->GetDict(key) : nullptr;
}

// The value read is kept, the saved one written.
void Swap(CPDF_Dictionary* pDict, const char* key, CFX_ByteString* pSaved) {
  if (!pDict) return;
  // Copied before the write replaces it: with ON saved and OFF present, ON is written and OFF kept
  // for the next pass.
  const CFX_ByteString current = pDict->GetString(key);
  pDict->SetAtName(key, *pSaved);
  *pSaved = current;
}

}  // namespace

CPDE_PDUpdateOCGUndoLisener::CPDE_PDUpdateOCGUndoLisener(CPDF_Dictionary* pGroup) : m_pGroup(pGroup) {
  if (CPDF_Dictionary* pElement = UsagePart(pGroup, "PageElement")) m_Subtype = pElement->GetString("Subtype");
  if (CPDF_Dictionary* pPrint = UsagePart(pGroup, "Print")) m_PrintState = pPrint->GetString("PrintState");
  if (CPDF_Dictionary* pView = UsagePart(pGroup, "View")) m_ViewState = pView->GetString("ViewState");
}

void CPDE_PDUpdateOCGUndoLisener::Exchange() {
  CPDF_Dictionary* pUsage = m_pGroup ? m_pGroup->GetDict("Usage") : nullptr;
  if (!pUsage) return;
  // The page-element part is created when missing, so the subtype always has a dictionary to go
  // to.
  Swap(GetOrCreateDict(pUsage, "PageElement"), "Subtype", &m_Subtype);
  // The states take part only where the group has them now.
  Swap(pUsage->GetDict("Print"), "PrintState", &m_PrintState);
  Swap(pUsage->GetDict("View"), "ViewState", &m_ViewState);
}
