#include "annot/links/CPDE_LinkAnnotModule.h"

#include "annot/links/CPDE_LinkAnnotHandler.h"
#include "api/IPDE_Annot.h"

IPDE_Module* CPDE_LinkAnnotModule::Create(HINSTANCE hInstance, IPDE_App* pApp) {
  auto* pModule = new CPDE_LinkAnnotModule(hInstance, pApp);
  pModule->Initialize(hInstance, pApp);
  return pModule;
}

CPDE_LinkAnnotModule::CPDE_LinkAnnotModule(HINSTANCE hInstance, IPDE_App* pApp)
    : m_hInstance(hInstance), m_pApp(pApp) {}

CPDE_LinkAnnotModule::~CPDE_LinkAnnotModule() = default;

int CPDE_LinkAnnotModule::Initialize(HINSTANCE hInstance, IPDE_App* pApp) {
  m_hInstance = hInstance;
  m_pApp = pApp;
  if (!pApp || m_pHandler)
    return 1;
  m_pHandler = std::make_unique<CPDE_LinkAnnotHandler>(pApp);
  if (IPDE_Annot* pBase = GetBaseAnnot(pApp))
    pBase->RegisterAnnotHandler(m_pHandler.get());
  return 1;
}
