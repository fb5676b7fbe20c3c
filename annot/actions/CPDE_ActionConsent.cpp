/*
 * Forwards consent questions and tokens to the program's consent service, looked up anew at every
 * call; with no app or service, Ask answers 0 and Present does nothing.
 */
#include "annot/actions/CPDE_ActionConsent.h"

#include "api/IPDE_App.h"
#include "api/IPDE_ConsentService.h"

int CPDE_ActionConsent::Ask(IPDE_PEDocument* pDoc, int nKind, const CFX_WideString& target, CFX_ByteString* pToken) {
  IPDE_ConsentService* pService = m_pApp ? m_pApp->GetConsentService() : nullptr;
  return pService ? pService->Ask(pDoc, nKind, target, pToken) : 0;
}

void CPDE_ActionConsent::Present(const CFX_ByteString& token) {
  if (IPDE_ConsentService* pService = m_pApp ? m_pApp->GetConsentService() : nullptr)
    pService->PresentToken(token);
}
