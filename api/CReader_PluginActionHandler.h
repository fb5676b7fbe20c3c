#pragma once

// An extension handler of the action handler: asked before the built-in
// execution of an action; nonzero claims the action and nothing else runs.
// Owned by the action handler once added (CReader_ActionHandler::AddActionHandler).

#include "api/pde_types.h"
#include "engine/core/CFX_WideString.h"

class CPDF_Action;

class CReader_PluginActionHandler {
 public:
  virtual ~CReader_PluginActionHandler() = default;
  virtual int DoAction(const CPDF_Action& action, IPDE_PEDocument* pDoc, IPDE_DocView* pDocView, int bFlag) {
    (void)action; (void)pDoc; (void)pDocView; (void)bFlag;
    return 0;
  }
  virtual int DoNamedScriptAction(const CPDF_Action& action, const CFX_WideString& name, IPDE_PEDocument* pDoc,
                                  PDE_Value value) {
    (void)action; (void)name; (void)pDoc; (void)value;
    return 0;
  }
  virtual int DoAnnotAAction(const CPDF_Action& action, int nTrigger, IPDE_PEDocument* pDoc, IPDE_DocView* pDocView) {
    (void)action; (void)nTrigger; (void)pDoc; (void)pDocView;
    return 0;
  }
  virtual int DoDocAction(const CPDF_Action& action, IPDE_PEDocument* pDoc, IPDE_DocView* pDocView) {
    (void)action; (void)pDoc; (void)pDocView;
    return 0;
  }
};
