#pragma once

// The forms module's part in running actions: hide/show fields, submit,
// reset and import form data. The forms module installs it into the action
// handler (CPDE_ActionHandler::SetFormActionHandler) while it is built;
// until then those actions do nothing.

#include "api/pde_types.h"

class CPDF_Action;

class IPDE_FormActionHandler {
 public:
  virtual ~IPDE_FormActionHandler() = default;
  virtual int DoActionHide(const CPDF_Action& action, IPDE_PEDocument* pDoc) { (void)action; (void)pDoc; return 0; }
  virtual int DoActionSubmitForm(const CPDF_Action& action, IPDE_PEDocument* pDoc, IPDE_DocView* pDocView) {
    (void)action; (void)pDoc; (void)pDocView;
    return 0;
  }
  virtual int DoActionResetForm(const CPDF_Action& action, IPDE_PEDocument* pDoc) { (void)action; (void)pDoc; return 0; }
  virtual int DoActionImportData(const CPDF_Action& action, IPDE_PEDocument* pDoc, IPDE_DocView* pDocView) {
    (void)action; (void)pDoc; (void)pDocView;
    return 0;
  }
};
