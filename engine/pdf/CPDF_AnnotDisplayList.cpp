/*
 * Turns a page's "Annots" array into a list of annotations and draws those that pass the
 * visibility test. The list is filled once, in the constructor, and later additions to the array
 * do not appear in it. Drawing goes either straight to a device or through a render context, which
 * is handed this list.
 */
#include "engine/pdf/CPDF_AnnotDisplayList.h"

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_RenderContext.h"

CPDF_AnnotDisplayList::CPDF_AnnotDisplayList(CPDF_Page* pPage) {
  if (!pPage || !pPage->GetFormDict()) return;
  m_pPageHold = pPage->HoldForDrawing();
  CPDF_Array* pAnnots = pPage->GetFormDict()->GetArray("Annots");
  if (!pAnnots) return;
  for (DWORD i = 0; i < pAnnots->GetCount(); ++i) {
    CPDF_Dictionary* pDict = pAnnots->GetDict(i);
    if (!pDict || !pDict->KeyExist("Subtype")) continue;
    // "Type" is optional, so only a different value excludes the entry.
    if (pDict->KeyExist("Type") && pDict->GetString("Type") != "Annot") continue;
    m_Annots.push_back(std::make_unique<CPDF_Annot>(pDict, pPage->GetDocument()));
  }
}

CPDF_AnnotDisplayList::~CPDF_AnnotDisplayList() = default;

// Indexes count kept entries, not array positions: if the second of three is skipped, index 1 is
// the third.
CPDF_Annot* CPDF_AnnotDisplayList::GetAt(int index) const {
  return index >= 0 && index < Count() ? m_Annots[index].get() : nullptr;
}

int CPDF_AnnotDisplayList::GetIndex(const CPDF_Annot* pAnnot) const {
  for (int i = 0; i < Count(); ++i)
    if (m_Annots[i].get() == pAnnot) return i;
  return -1;
}

BOOL CPDF_AnnotDisplayList::IsVisible(const CPDF_Annot* pAnnot, BOOL bPrinting, DWORD dwAnnotFlags) {
  DWORD flags = pAnnot->GetFlags();
  if (flags & ANNOTFLAG_HIDDEN) return FALSE;
  // Printing needs the PRINT flag, while the screen needs NOVIEW to be clear. Flags 0 show on
  // screen only, and 0x24 (PRINT and NOVIEW) on paper only.
  if (bPrinting && !(flags & ANNOTFLAG_PRINT)) return FALSE;
  if (!bPrinting && (flags & ANNOTFLAG_NOVIEW)) return FALSE;
  if (pAnnot->GetSubType() == "Popup") return FALSE;
  const bool widget = pAnnot->GetSubType() == "Widget";
  return (widget ? (dwAnnotFlags & ANNOTLIST_DRAW_WIDGETS) : (dwAnnotFlags & ANNOTLIST_DRAW_ANNOTS)) != 0;
}

void CPDF_AnnotDisplayList::DisplayAnnots(const CPDF_Page* pPage, CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device,
                                   BOOL bPrinting, DWORD dwAnnotFlags, const CPDF_RenderOptions* pOptions) {
  // Array order is paint order, so later annotations cover earlier ones. The border is drawn only
  // when DrawAppearance returns FALSE.
  for (auto& pAnnot : m_Annots) {
    if (!IsVisible(pAnnot.get(), bPrinting, dwAnnotFlags)) continue;
    if (!pAnnot->DrawAppearance(pPage, pDevice, pUser2Device, CPDF_Annot::Normal, pOptions))
      pAnnot->DrawBorder(pDevice, pUser2Device, pOptions);
  }
}

void CPDF_AnnotDisplayList::DisplayAnnots(CPDF_Page* pPage, CPDF_RenderContext* pContext, BOOL bPrinting,
                                   const CFX_Matrix* pMatrix, DWORD dwAnnotFlags, const CPDF_RenderOptions*) {
  if (pContext) pContext->AppendAnnotList(this, pPage, pMatrix, bPrinting, dwAnnotFlags);
}
