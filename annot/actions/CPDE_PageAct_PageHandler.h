#pragma once

// The Actions page's back-end for the one selected page (its open, close, visible and invisible actions).

#include "annot/actions/CPDE_PageActHandler.h"

class CPDE_PageAct_PageHandler : public CPDE_PageActHandler {
 public:
  explicit CPDE_PageAct_PageHandler(IPDE_App* pApp) : CPDE_PageActHandler(pApp, 2) {}
  int IsTriggerAvailable(int nTrigger) override { return nTrigger >= 4 && nTrigger <= 7; }

 protected:
  std::vector<CPDF_Dictionary*> Owners() override;
  bool OwnerInDocument(IPDE_PEDocument* pDoc, CPDF_Dictionary* pOwner) override;
};
