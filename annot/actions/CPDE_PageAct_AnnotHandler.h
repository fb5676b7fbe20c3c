#pragma once

// The Actions page's back-end for annotations: links, screen annotations and form fields, several edited together.

#include "annot/actions/CPDE_PageActHandler.h"

class CPDE_PageAct_AnnotHandler : public CPDE_PageActHandler {
 public:
  explicit CPDE_PageAct_AnnotHandler(IPDE_App* pApp) : CPDE_PageActHandler(pApp, 0) {}
  int IsTriggerAvailable(int nTrigger) override;
  void LoadActions(std::vector<ActionListEntry*>& entries) override;

 protected:
  std::vector<CPDF_Dictionary*> Owners() override;
  IPDE_PageView* StartPageView() override;
  bool OwnerInDocument(IPDE_PEDocument* pDoc, CPDF_Dictionary* pOwner) override;
};
