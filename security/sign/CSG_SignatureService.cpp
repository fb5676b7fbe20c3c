/*
 * Install saves the slot's earlier occupant before overwriting it, CreateField forwards to that
 * occupant, and Uninstall forgets it, so outside that span CreateField answers 0.
 */
#include "security/sign/CSG_SignatureService.h"

#include "api/IPDE_App.h"

void CSG_SignatureService::Install(IPDE_App* pApp) {
  if (!pApp || m_pApp) return;
  m_pApp = pApp;
  m_pPrevious = pApp->GetSignatureService();
  pApp->SetSignatureService(static_cast<IPDE_SignatureService*>(this));
}

void CSG_SignatureService::Uninstall(bool bRestorePrevious) {
  if (!m_pApp) return;
  // A service that took the slot later stays there.
  if (m_pApp->GetSignatureService() == static_cast<IPDE_SignatureService*>(this))
    m_pApp->SetSignatureService(bRestorePrevious ? m_pPrevious : nullptr);
  m_pApp = nullptr;
  m_pPrevious = nullptr;
}

int CSG_SignatureService::CreateField(IPDE_PEDocument* pDoc, int nPageIndex, float left, float right, float bottom,
                                      float top, int nFieldType, int nRotation, const CFX_WideString& name,
                                      int nFlag) {
  auto* pForms = dynamic_cast<IPDE_FieldCreationService*>(m_pPrevious);
  // The cast gives null for an empty slot or a service that creates no fields; forwarding to
  // itself would recurse without end.
  if (!pForms || pForms == static_cast<IPDE_FieldCreationService*>(this)) return 0;
  return pForms->CreateField(pDoc, nPageIndex, left, right, bottom, top, nFieldType, nRotation, name, nFlag);
}
