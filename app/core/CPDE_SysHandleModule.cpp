/*
 * Makes the module on the heap with one platform handler, which it owns and lends out, until
 * Release ends both.
 */
#include "app/core/CPDE_SysHandleModule.h"

#include "app/core/CPDE_SystemHandler.h"

CPDE_SysHandleModule::CPDE_SysHandleModule() = default;

CPDE_SysHandleModule::~CPDE_SysHandleModule() = default;

IPDE_Module* CPDE_SysHandleModule::Create(HINSTANCE hInstance, IPDE_App* pApp) {
  auto* pModule = new CPDE_SysHandleModule();
  pModule->Initialize(hInstance, pApp);
  return pModule;
}

int CPDE_SysHandleModule::Initialize(HINSTANCE hInstance, IPDE_App* pApp) {
  m_hInstance = hInstance;
  m_pApp = pApp;
  if (!m_pHandler)
    m_pHandler = std::make_unique<CPDE_SystemHandler>(pApp);
  return 1;
}

// Deletes the object itself, so it must come from new, as in Create. A pointer got from
// GetPlatformHandler dies with it.
void CPDE_SysHandleModule::Release() { delete this; }

IPDE_PlatformHandler* CPDE_SysHandleModule::GetPlatformHandler() { return m_pHandler.get(); }
