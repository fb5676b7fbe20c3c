/*
 * Presents password encryption as a security method and leaves the work to the module's security
 * tool. The queries read the state of the application or the document's policy, while Apply and
 * Remove look the module up on each call and run on the active document, whatever document they
 * are given.
 */
#include "security/protect/CPDE_ProtectorPasswordEncryptMethodImpl.h"

#include "api/IPDE_App.h"
#include "security/protect/CPDE_ProtectorModule.h"
#include "security/protect/CPDE_ProtectorPolicy.h"
#include "security/protect/CPDE_ProtectorSecrityToolHandler.h"
#include "security/protect/protect_texts.h"

namespace {

constexpr UINT kTitle = 6419;

}  // namespace

CFX_WideString CPDE_ProtectorPasswordEncryptMethodImpl::GetTitle() {
  m_Title = protect::LoadText(m_pApp, kTitle);
  return m_Title;
}

// A certificate limited to attachments rules password protection out; the document itself plays no
// part in the answer.
int CPDE_ProtectorPasswordEncryptMethodImpl::CanApply(IPDE_PEDocument*) {
  return CPDE_ProtectorModule::IsAttachmentOnlyCertificate(m_pApp) ? 0 : 1;
}

// A document without a policy counts as not applied, and so does one with a certificate policy
// (type 1).
int CPDE_ProtectorPasswordEncryptMethodImpl::IsAppliedTo(IPDE_PEDocument* pDoc) {
  CPDE_ProtectorPolicy* pPolicy = CPDE_ProtectorModule::FindPolicy(m_pApp, pDoc);
  return pPolicy && pPolicy->GetType() == 0 ? 1 : 0;
}

// 0 also stands for a missing module or security tool; otherwise the result is that of the tool's
// own run.
int CPDE_ProtectorPasswordEncryptMethodImpl::Apply(IPDE_PEDocument*, HWND, int*) {
  CPDE_ProtectorModule* pModule = CPDE_ProtectorModule::Get(m_pApp);
  if (!pModule || !pModule->GetSecurityTool()) return 0;
  return pModule->GetSecurityTool()->RunPasswordProtection(protect::ForegroundWidget(m_pApp),
                                                           m_pApp->GetActiveDocument());
}

// The result is 1 on every path, even without a module or tool, so it does not tell whether
// security was removed.
int CPDE_ProtectorPasswordEncryptMethodImpl::Remove(IPDE_PEDocument*) {
  CPDE_ProtectorModule* pModule = CPDE_ProtectorModule::Get(m_pApp);
  if (pModule && pModule->GetSecurityTool())
    pModule->GetSecurityTool()->RemovePasswordSecurity(protect::MainWidget(m_pApp), m_pApp->GetActiveDocument());
  return 1;
}
