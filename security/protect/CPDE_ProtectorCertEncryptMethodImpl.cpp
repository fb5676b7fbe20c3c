/*
 * Offers certificate encryption as a security method by passing each request on to the security
 * module that Get finds through the application. Whether it is applied is read from the document's
 * policy, while the permission check and the work itself go to the module's security tool.
 */
#include "security/protect/CPDE_ProtectorCertEncryptMethodImpl.h"

#include "api/IPDE_App.h"
#include "security/protect/CPDE_ProtectorModule.h"
#include "security/protect/CPDE_ProtectorPolicy.h"
#include "security/protect/CPDE_ProtectorSecrityToolHandler.h"
#include "security/protect/protect_texts.h"

namespace {

constexpr UINT kTitle = 6415;

}  // namespace

CFX_WideString CPDE_ProtectorCertEncryptMethodImpl::GetTitle() {
  if (m_Title.IsEmpty() && m_pApp) m_pApp->LoadLangString(m_Title, "Security_DLL", kTitle);
  return m_Title;
}

// The argument is not used: both checks look at the active document. An attachment-only
// certificate policy answers 0 even when the permission check passes.
int CPDE_ProtectorCertEncryptMethodImpl::CanApply(IPDE_PEDocument*) {
  CPDE_ProtectorModule* pModule = CPDE_ProtectorModule::Get(m_pApp);
  IPDE_PEDocument* pActive = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  if (!pModule || !pModule->GetSecurityTool() ||
      !pModule->GetSecurityTool()->CheckPermissionPassword(pActive, protect::MainWidget(m_pApp), 0))
    return 0;
  return CPDE_ProtectorModule::IsAttachmentOnlyCertificate(m_pApp) ? 0 : 1;
}

int CPDE_ProtectorCertEncryptMethodImpl::IsAppliedTo(IPDE_PEDocument* pDoc) {
  CPDE_ProtectorPolicy* pPolicy = CPDE_ProtectorModule::FindPolicy(m_pApp, pDoc);
  return pPolicy && pPolicy->GetType() == 1 ? 1 : 0;
}

int CPDE_ProtectorCertEncryptMethodImpl::Apply(IPDE_PEDocument*, HWND, int*) {
  CPDE_ProtectorModule* pModule = CPDE_ProtectorModule::Get(m_pApp);
  if (!pModule || !pModule->GetSecurityTool()) return 0;
  return pModule->GetSecurityTool()->RunCertificateProtection(protect::ForegroundWidget(m_pApp),
                                                              m_pApp->GetActiveDocument());
}

int CPDE_ProtectorCertEncryptMethodImpl::Remove(IPDE_PEDocument* pDoc) {
  // CanApply answers 1 only when the module and its tool exist, so the pointers used below need no
  // test of their own.
  if (!CanApply(pDoc)) return 0;
  CPDE_ProtectorModule* pModule = CPDE_ProtectorModule::Get(m_pApp);
  pModule->GetSecurityTool()->RemovePasswordSecurity(protect::MainWidget(m_pApp), m_pApp->GetActiveDocument());
  return 1;
}
