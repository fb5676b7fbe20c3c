#pragma once

// The Actions page's back-end for the first selected bookmark (its direct destination listed as a go-to).

#include "annot/actions/CPDE_PageActHandler.h"

class CPDE_PageAct_BmkHandler : public CPDE_PageActHandler {
 public:
  explicit CPDE_PageAct_BmkHandler(IPDE_App* pApp) : CPDE_PageActHandler(pApp, 1) {}
  int IsTriggerAvailable(int nTrigger) override { return nTrigger == 0; }

 protected:
  std::vector<CPDF_Dictionary*> Owners() override;
  void ListActions(CPDF_Dictionary* pOwner, std::vector<ActionListEntry*>& out) override;
};
