#include "security/protect/CPDE_ProtectorModule.h"

#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "security/protect/CPDE_ProtectorCryptLib.h"
#include "security/protect/CPDE_ProtectorDocEventHandler.h"
#include "security/protect/CPDE_ProtectorDocPolicy.h"
#include "security/protect/CPDE_ProtectorPasswordPolicy.h"
#include "security/protect/CPSL_Crypt.h"

IPDE_Module* CPDE_ProtectorModule::Create(HINSTANCE hInstance, IPDE_App* pApp) {
  auto* pModule = new CPDE_ProtectorModule();
  pModule->Initialize(hInstance, pApp);
  return pModule;
}

CPDE_ProtectorModule* CPDE_ProtectorModule::Get(IPDE_App* pApp) {
  return pApp ? dynamic_cast<CPDE_ProtectorModule*>(pApp->GetModuleByName("Security")) : nullptr;
}

int CPDE_ProtectorModule::GetDocumentOpenPassword(IPDE_App* pApp, IPDE_PEDocument* pDoc,
                                                  CFX_WideString* pPassword) {
  CPDE_ProtectorModule* pModule = Get(pApp);
  CPDE_ProtectorPolicy* pPolicy = pModule ? pModule->GetDocPolicy()->Find(pDoc) : nullptr;
  if (!pPolicy || pPolicy->GetType() != 0 || !pPassword) return 0;
  *pPassword = static_cast<CPDE_ProtectorPasswordPolicy*>(pPolicy)->GetOpenPassword();
  return pPassword->IsEmpty() ? 0 : 1;
}

CPDE_ProtectorModule::CPDE_ProtectorModule() = default;

CPDE_ProtectorModule::~CPDE_ProtectorModule() {
  if (m_pApp && m_pApp->GetSecurityHandler() == this) m_pApp->SetSecurityHandler(nullptr);
  m_pCryptLib.reset();
  m_pCrypt.reset();
  m_pDocPolicy.reset();
}

int CPDE_ProtectorModule::Initialize(HINSTANCE hInstance, IPDE_App* pApp) {
  m_hInstance = hInstance;
  m_pApp = pApp;
  if (!pApp) return 1;
  m_pDocEventHandler = std::make_unique<CPDE_ProtectorDocEventHandler>(pApp);
  pApp->RegisterDocEventHandler(m_pDocEventHandler.get());
  pApp->SetSecurityHandler(this);
  m_pCryptLib = std::make_unique<CPDE_ProtectorCryptLib>();
  m_pCrypt = std::make_unique<CPSL_Crypt>(pApp);
  m_pDocPolicy = std::make_unique<CPDE_ProtectorDocPolicy>();
  return 1;
}

CFX_WideString CPDE_ProtectorModule::BrowsePolicyFolder(HWND hOwner) {
  (void)hOwner;
  CFX_WideString folder;
  if (m_pApp) m_pApp->GetAppDataFolder(folder);
  return folder;
}

void CPDE_ProtectorModule::OnDocDidOpen(IPDE_PEDocument* pDoc) {
  if (!pDoc || !m_pCrypt) return;
  if (CPDE_ProtectorPolicy* pPolicy = m_pCrypt->ReadDocumentPolicy(pDoc)) {
    m_pDocPolicy->Set(pDoc, pPolicy);
    pDoc->SetUserValue(1);
  }
}

void CPDE_ProtectorModule::OnDocClosed(IPDE_PEDocument* pDoc) {
  if (m_pDocPolicy) m_pDocPolicy->Set(pDoc, nullptr);
}
