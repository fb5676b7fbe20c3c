#pragma once

// Runs PDF actions and action chains for a document. The actions module
// derives its handler from it and installs it with IPDE_App::SetActionHandler;
// the host releases it at shutdown.

#include "api/pde_types.h"
#include "engine/core/CFX_WideString.h"

class CPDF_Action;
class CReader_PluginActionHandler;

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
  // A page or document additional action (triggers 6-20 of the engine's
  // numbering) of the document in the view.
  virtual int DoAnnotAAction(const CPDF_Action& action, int nTrigger, IPDE_PEDocument* pDoc, IPDE_DocView* pDocView) { (void)action; (void)nTrigger; (void)pDoc; (void)pDocView; return 0; }
  // A screen annotation's action (triggers 0-9).
  virtual int DoFieldAction(const CPDF_Action& action, int nTrigger, IPDE_PEDocument* pDoc, IPDE_DocView* pDocView, CReader_Annot* pScreen) { (void)action; (void)nTrigger; (void)pDoc; (void)pDocView; (void)pScreen; return 0; }
  // A link's action.
  virtual int DoDocAction(const CPDF_Action& action, IPDE_PEDocument* pDoc, IPDE_DocView* pDocView) { (void)action; (void)pDoc; (void)pDocView; return 0; }
  // An extension handler asked before built-in execution; owned from now on.
  virtual int AddActionHandler(CReader_PluginActionHandler* pHandler) { (void)pHandler; return 0; }
};
