#include "annot/actions/CPDE_PageAct_PageHandler.h"

#include "api/IPropertyBox.h"

std::vector<CPDF_Dictionary*> CPDE_PageAct_PageHandler::Owners() {
  IRP_PropertySource* pSource = Source();
  auto* pPage = pSource && pSource->GetCount() == 1 ? static_cast<CPDF_Dictionary*>(pSource->GetAt(0)) : nullptr;
  return pPage ? std::vector<CPDF_Dictionary*>{pPage} : std::vector<CPDF_Dictionary*>{};
}
