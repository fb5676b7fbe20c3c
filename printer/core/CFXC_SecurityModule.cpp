/*
 * Connects the Security page and the crypt library to the printer core as a plug-in. One module,
 * made on first request and remembered in a file-level pointer, owns both the page and the library
 * object. Whether it is enabled is read from the job settings file at each call and not kept in
 * the module.
 */
#include "printer/core/CFXC_SecurityModule.h"

#include "printer/core/IFXC_CoreModule.h"
#include "printer/core/IFXC_DataExchange.h"
#include "printer/core/IFXC_PropertySheet.h"
#include "printer/core/page_factory.h"
#include "printer/core/page_messages.h"
#include "printer/core/security_settings.h"

namespace {

CFXC_SecurityModule* g_pSecurityModule = nullptr;

}  // namespace

CFXC_SecurityModule::CFXC_SecurityModule() : m_pCryptLib(std::make_unique<CFXC_CryptLib>()) {}

// The page is destroyed before the crypt library is released, so the library still exists while
// the page shuts down.
CFXC_SecurityModule::~CFXC_SecurityModule() {
  const FXC_PAGE_FACTORY& factory = FXC_GetPageFactory();
  if (m_pPage && factory.DestroyPage) factory.DestroyPage(m_pPage);
  m_pPage = nullptr;
  m_pCryptLib.reset();
  if (g_pSecurityModule == this) g_pSecurityModule = nullptr;
}

void CFXC_SecurityModule::Release() { delete this; }

BOOL CFXC_SecurityModule::IsEnabled() {
  IFXC_CoreModule* core = GetCoreModule();
  IFXC_DataExchange* job = core ? core->GetDataExchange() : nullptr;
  if (!job) return 0;
  int type = 0;
  if (job->ReadInt(FXC_SECURITY_SECTION, FXC_KEY_ENCRYPT_TYPE, &type, 0) == FXC_DATA_FILE_MISSING)
    return 0;
  // The encryption type itself is the answer, with 0 meaning disabled.
  return type;
}

int CFXC_SecurityModule::CreatePage() {
  IFXC_CoreModule* core = GetCoreModule();
  const FXC_PAGE_FACTORY& factory = FXC_GetPageFactory();
  if (!core || !factory.CreatePage || m_pPage) return 1;
  // No settings object is passed, unlike the Headers/Footers page, which is built over its
  // module's settings.
  m_pPage = factory.CreatePage(FXC_PAGE_SECURITY, m_hInstance, nullptr);
  if (m_pPage) {
    if (IFXC_PropertySheet* sheet = core->GetPropertySheet()) sheet->AddPage(m_pPage);
  }
  return 1;
}

BOOL FXC_RegisterSecurityModule(HANDLE hInstance) {
  IFXC_CoreModule* core = GetCoreModule();
  if (!core) return 0;
  CFXC_SecurityModule* module = FXC_GetSecurityModule();
  module->SetInstance(hInstance);
  core->AddPlugin(module);
  return 1;
}

CFXC_SecurityModule* FXC_GetSecurityModule() {
  if (!g_pSecurityModule) g_pSecurityModule = new CFXC_SecurityModule();
  return g_pSecurityModule;
}

CFXC_SecurityModule* FXC_FindSecurityModule() { return g_pSecurityModule; }

// Creates the module if there is none yet. The library belongs to the module, so the pointer must
// not be used after the module's Release.
CFXC_CryptLib* FXC_GetCryptLib() { return FXC_GetSecurityModule()->GetCryptLib(); }
