/*
 * Passes document events on to the security module. The module is looked up at each event, so an
 * event that arrives while none is registered is dropped.
 */
#include "security/protect/CPDE_ProtectorDocEventHandler.h"

#include "api/IPDE_DocView.h"
#include "security/protect/CPDE_ProtectorModule.h"

void CPDE_ProtectorDocEventHandler::OnDocDidOpen(IPDE_PEDocument* pDoc) {
  if (CPDE_ProtectorModule* pModule = CPDE_ProtectorModule::Get(m_pApp)) pModule->OnDocDidOpen(pDoc);
}

void CPDE_ProtectorDocEventHandler::OnDocClosed(IPDE_PEDocument* pDoc) {
  if (CPDE_ProtectorModule* pModule = CPDE_ProtectorModule::Get(m_pApp)) pModule->OnDocClosed(pDoc);
}

void CPDE_ProtectorDocEventHandler::OnDocDidSave(IPDE_PEDocument* pDoc) {
  if (CPDE_ProtectorModule* pModule = CPDE_ProtectorModule::Get(m_pApp)) pModule->OnDocDidSave(pDoc);
}

void CPDE_ProtectorDocEventHandler::OnDocFrameCreated(IPDE_DocView* pDocView, HWND) {
  CPDE_ProtectorModule* pModule = CPDE_ProtectorModule::Get(m_pApp);
  // The module works on documents, not views, so the view's document is handed over.
  if (pModule && pDocView) pModule->OnDocFrameCreated(pDocView->GetDocument());
}
