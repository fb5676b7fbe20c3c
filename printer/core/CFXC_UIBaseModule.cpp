#include "printer/core/CFXC_UIBaseModule.h"

#include "printer/core/IFXC_CoreModule.h"
#include "printer/core/IFXC_PropertySheet.h"
#include "printer/core/page_factory.h"

namespace {

CFXC_UIBaseModule* g_pUIBaseModule = nullptr;

}  // namespace

CFXC_UIBaseModule::CFXC_UIBaseModule() = default;

CFXC_UIBaseModule::~CFXC_UIBaseModule() {
  DestroyPages();
  if (g_pUIBaseModule == this) g_pUIBaseModule = nullptr;
}

void CFXC_UIBaseModule::DestroyPages() {
  const FXC_PAGE_FACTORY& factory = FXC_GetPageFactory();
  for (CFXC_PropertyPage** page :
       {&m_pAboutPage, &m_pFontPage, &m_pLayoutPage, &m_pGeneralPage, &m_pDocInfoPage}) {
    if (*page && factory.DestroyPage) factory.DestroyPage(*page);
    *page = nullptr;
  }
}

void CFXC_UIBaseModule::Release() { delete this; }

void CFXC_UIBaseModule::LoadDefaults() {
  m_Fonts.LoadDefaults();
  m_Layout.LoadDefaults();
  m_General.LoadDefaults();
  m_DocInfo.LoadDefaults();
}

int CFXC_UIBaseModule::StoreDefaults() {
  m_Fonts.StoreDefaults();
  m_Layout.StoreDefaults();
  m_General.StoreDefaults();
  m_DocInfo.StoreDefaults();
  return 1;
}

int CFXC_UIBaseModule::CreatePage() {
  IFXC_CoreModule* core = GetCoreModule();
  if (!core) return 0;
  const FXC_PAGE_FACTORY& factory = FXC_GetPageFactory();
  if (!factory.CreatePage) return 1;
  IFXC_PropertySheet* sheet = core->GetPropertySheet();
  auto make = [&](CFXC_PropertyPage** slot, int kind, CFXC_PageSettings* settings) {
    if (*slot) return;
    *slot = factory.CreatePage(kind, m_hInstance, settings);
    if (*slot && sheet) sheet->AddPage(*slot);
  };
  make(&m_pGeneralPage, FXC_PAGE_GENERAL, &m_General);
  make(&m_pLayoutPage, FXC_PAGE_LAYOUT, &m_Layout);
  make(&m_pFontPage, FXC_PAGE_FONTS, &m_Fonts);
  make(&m_pDocInfoPage, FXC_PAGE_DOCINFO, &m_DocInfo);
  make(&m_pAboutPage, FXC_PAGE_ABOUT, nullptr);
  return 1;
}

BOOL FXC_RegisterUIBaseModule(HANDLE hInstance) {
  IFXC_CoreModule* core = GetCoreModule();
  if (!core) return 0;
  CFXC_UIBaseModule* module = FXC_GetUIBaseModule();
  module->SetInstance(hInstance);
  core->AddPlugin(module);
  return 1;
}

CFXC_UIBaseModule* FXC_GetUIBaseModule() {
  if (!g_pUIBaseModule) g_pUIBaseModule = new CFXC_UIBaseModule();
  return g_pUIBaseModule;
}

CFXC_UIBaseModule* FXC_FindUIBaseModule() { return g_pUIBaseModule; }
