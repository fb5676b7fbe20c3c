/*
 * Serves the Actions page for a selection of one or more annotations. The type key of the
 * selection decides which triggers are on offer, and the selected annotation dictionaries become
 * the owners whose actions are listed. LoadActions takes the first owner's list as the base and
 * folds the others into it by trigger, so that one list stands for the whole selection. The
 * remaining methods serve the go-to view: where it starts, and whether an owner is still on a page
 * when its answer arrives.
 */
#include "annot/actions/CPDE_PageAct_AnnotHandler.h"

#include "api/CReader_Annot.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPropertyBox.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"

int CPDE_PageAct_AnnotHandler::IsTriggerAvailable(int nTrigger) {
  IRP_PropertySource* pSource = Source();
  std::vector<CFX_ByteString> keys;
  if (!pSource || pSource->GetAll(keys) == 0)
    return 0;
  // A key is the type, a blank and the kind name: a type without a kind
  // ("Link ") stands as the type alone.
  CFX_ByteString key = keys.front();
  key.TrimRight(' ');
  if (key == "Link")
    return nTrigger == 0;
  if (key == "Screen" || key == "Screen Movie" || key == "Screen Image")
    return nTrigger >= 0 && nTrigger <= 9;
  // Form fields get the mouse triggers and the focus pair 8 and 9; the page triggers 4 to 7 are
  // left out.
  if (key.GetLength() >= 6 && key.Left(6) == "Widget")
    return nTrigger <= 3 || nTrigger == 8 || nTrigger == 9;
  return 0;
}

std::vector<CPDF_Dictionary*> CPDE_PageAct_AnnotHandler::Owners() {
  std::vector<CPDF_Dictionary*> owners;
  IRP_PropertySource* pSource = Source();
  for (int i = 0; pSource && i < pSource->GetCount(); ++i) {
    auto* pAnnot = static_cast<CReader_Annot*>(pSource->GetAt(i));
    CPDF_Annot* pPDFAnnot = pAnnot ? pAnnot->GetPDFAnnot() : nullptr;
    if (pPDFAnnot && pPDFAnnot->GetAnnotDict())
      owners.push_back(pPDFAnnot->GetAnnotDict());
  }
  return owners;
}

void CPDE_PageAct_AnnotHandler::LoadActions(std::vector<ActionListEntry*>& entries) {
  if (!Document())
    return;
  const std::vector<CPDF_Dictionary*> owners = Owners();
  if (owners.empty())
    return;
  // Entries the caller already had stand before this index and take no part in the merge.
  const size_t first = entries.size();
  ListActions(owners.front(), entries);
  // Every further annotation merges: one entry per trigger where they differ.
  for (size_t o = 1; o < owners.size(); ++o) {
    std::vector<ActionListEntry*> own;
    ListActions(owners[o], own);
    for (ActionListEntry* pOwn : own) {
      std::vector<size_t> same;
      for (size_t i = first; i < entries.size(); ++i) {
        if (entries[i]->trigger == pOwn->trigger)
          same.push_back(i);
      }
      if (same.empty()) {
        // A trigger the first annotation lacks stands as "different actions".
        auto* pMerged = new ActionListEntry;
        pMerged->trigger = pOwn->trigger;
        pMerged->kind = 0;
        entries.push_back(pMerged);
      } else if (same.size() == 1) {
        ActionListEntry* pEntry = entries[same[0]];
        // Two JavaScript actions in different dictionaries keep kind 9 but lose pAction and the
        // lines; a JavaScript against a web link drops to kind 0 as well. One shared dictionary
        // leaves the entry as it is.
        if (pEntry->kind != 0 && !(pEntry->actionType == pOwn->actionType && pEntry->pAction == pOwn->pAction)) {
          if (pEntry->actionType != pOwn->actionType)
            pEntry->kind = 0;
          pEntry->description.clear();
          pEntry->pAction = nullptr;
        }
      } else {
        ActionListEntry* pFirst = entries[same[0]];
        pFirst->kind = 0;
        pFirst->description.clear();
        pFirst->pAction = nullptr;
        // Goes backwards so that the positions still to be erased stay right: with same = 2, 3, 4
        // it removes 4, then 3, and keeps 2.
        for (size_t k = same.size(); k-- > 1;) {
          delete entries[same[k]];
          entries.erase(entries.begin() + static_cast<long>(same[k]));
        }
      }
    }
    for (ActionListEntry* p : own)
      delete p;
  }
}

IPDE_PageView* CPDE_PageAct_AnnotHandler::StartPageView() {
  IRP_PropertySource* pSource = Source();
  IPDE_PEDocument* pDoc = Document();
  auto* pAnnot = pSource ? static_cast<CReader_Annot*>(pSource->GetAt(0)) : nullptr;
  IPDE_DocView* pView = pDoc ? pDoc->GetActiveDocView() : nullptr;
  IPDE_PEPage* pPage = pAnnot ? pAnnot->GetPage() : nullptr;
  if (pView && pPage)
    if (IPDE_PageView* pPageView = pView->GetPageView(pPage->GetPageIndex()))
      return pPageView;
  return CPDE_PageActHandler::StartPageView();
}

bool CPDE_PageAct_AnnotHandler::OwnerInDocument(IPDE_PEDocument* pDoc, CPDF_Dictionary* pOwner) {
  CPDF_Document* pPDFDoc = pDoc ? pDoc->GetPDFDocument() : nullptr;
  for (int p = 0; pPDFDoc && pOwner && p < pPDFDoc->GetPageCount(); ++p) {
    CPDF_Dictionary* pPage = pPDFDoc->GetPage(p);
    CPDF_Array* pAnnots = pPage ? pPage->GetArray("Annots") : nullptr;
    for (DWORD a = 0; pAnnots && a < pAnnots->GetCount(); ++a) {
      // The owner is compared by address and not read, so the test also works for a dictionary
      // that is gone.
      if (pAnnots->GetDict(a) == pOwner)
        return true;
    }
  }
  return false;
}
