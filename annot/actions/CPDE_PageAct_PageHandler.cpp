/*
 * Hands the Actions page the selected page as owner when exactly one is selected, none otherwise,
 * and takes an owner as still present while the document finds a page index for it.
 */
#include "annot/actions/CPDE_PageAct_PageHandler.h"

#include "api/IPDE_PEDocument.h"
#include "api/IPropertyBox.h"
#include "engine/pdf/CPDF_Document.h"

std::vector<CPDF_Dictionary*> CPDE_PageAct_PageHandler::Owners() {
  IRP_PropertySource* pSource = Source();
  auto* pPage = pSource && pSource->GetCount() == 1 ? static_cast<CPDF_Dictionary*>(pSource->GetAt(0)) : nullptr;
  return pPage ? std::vector<CPDF_Dictionary*>{pPage} : std::vector<CPDF_Dictionary*>{};
}

bool CPDE_PageAct_PageHandler::OwnerInDocument(IPDE_PEDocument* pDoc, CPDF_Dictionary* pOwner) {
  CPDF_Document* pPDFDoc = pDoc ? pDoc->GetPDFDocument() : nullptr;
  return pPDFDoc && pOwner && pPDFDoc->GetPageIndex(pOwner) >= 0;
}
