#pragma once

// Runs PDF actions and action chains for a document. The actions module
// derives its handler from it and installs it with IPDE_App::SetActionHandler;
// the host releases it at shutdown.

#include "api/pde_types.h"
#include "engine/core/CFX_WideString.h"

class CPDF_Action;

class CReader_ActionHandler {
 public:
  virtual ~CReader_ActionHandler() = default;
  // The host is done with the handler.
  virtual void Release() {}
  // Runs the action chain for the document and view.
  virtual int DoAction(const CPDF_Action& action, IPDE_PEDocument* pDoc, IPDE_DocView* pDocView) { (void)action; (void)pDoc; (void)pDocView; return 0; }
  virtual int DoActionWithTrigger(PDE_Value trigger, const CPDF_Action& action, int nKind, IPDE_PEDocument* pDoc) { (void)trigger; (void)action; (void)nKind; (void)pDoc; return 0; }
  // Runs the chain, handing the name (a document script's, or empty) to the
  // script engine; the result comes back to the caller.
  virtual int DoNamedScriptAction(const CPDF_Action& action, const CFX_WideString& name, IPDE_PEDocument* pDoc, IPDE_DocView* pDocView) { (void)action; (void)name; (void)pDoc; (void)pDocView; return 0; }
};
