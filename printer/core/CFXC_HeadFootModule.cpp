/*
 * Connects header and footer stamping to the printer core as a plug-in. One heap object, made on
 * first request and remembered in a file-level pointer, holds the settings and the property page
 * built over them. At job time those settings are not consulted: ProcessDocument reads a fresh
 * record from the job settings file through the core's data exchange and hands it to a
 * HeadFootStamper.
 */
#include "printer/core/CFXC_HeadFootModule.h"

#include "printer/core/HeadFootStampSettings.h"
#include "printer/core/HeadFootStamper.h"
#include "printer/core/IFXC_CoreModule.h"
#include "printer/core/IFXC_DataExchange.h"
#include "printer/core/IFXC_PropertySheet.h"
#include "printer/core/page_factory.h"
#include "printer/core/settings_names.h"

namespace {

CFXC_HeadFootModule* g_pHeadFootModule = nullptr;

}  // namespace

CFXC_HeadFootModule::CFXC_HeadFootModule() = default;

// The page was created with the address of m_Settings, so it is destroyed here in the body, while
// that member still exists.
CFXC_HeadFootModule::~CFXC_HeadFootModule() {
  const FXC_PAGE_FACTORY& factory = FXC_GetPageFactory();
  if (m_pPage && factory.DestroyPage) factory.DestroyPage(m_pPage);
  m_pPage = nullptr;
  if (g_pHeadFootModule == this) g_pHeadFootModule = nullptr;
}

void CFXC_HeadFootModule::Release() { delete this; }

int CFXC_HeadFootModule::StoreDefaults() {
  m_Settings.StoreDefaults();
  return 1;
}

BOOL CFXC_HeadFootModule::IsEnabled() {
  IFXC_CoreModule* core = GetCoreModule();
  IFXC_DataExchange* job = core ? core->GetDataExchange() : nullptr;
  if (!job) return 0;
  int add = 0;
  if (job->ReadInt(FXC_JOB_HEAD_AND_FOOT, FXC_USER_ADD_HEADFOOT, &add, 10) ==
      FXC_DATA_FILE_MISSING)
    return 0;
  // The number is returned as read, not reduced to 0 or 1.
  return add;
}

BOOL CFXC_HeadFootModule::StampDocument(CPDF_Document* pDoc, HeadFootStampSettings* pSettings) {
  if (!pDoc || !pSettings) return FALSE;
  HeadFootStamper stamper(pDoc, pSettings);
  return stamper.StampDocument();
}

int CFXC_HeadFootModule::ProcessDocument(CPDF_Document* pDoc, BOOL flag1, BOOL flag2) {
  if (flag2 || !pDoc) return 0;
  IFXC_CoreModule* core = GetCoreModule();
  if (!core || !core->GetPrinterContext()) return 0;
  HeadFootStampSettings settings;
  int add = 0;
  if (!FXC_ReadHeadFootJob(core->GetDataExchange(), &settings, &add) || !add) return 0;
  StampDocument(pDoc, &settings);
  return 0;
}

int CFXC_HeadFootModule::CreatePage() {
  IFXC_CoreModule* core = GetCoreModule();
  if (!core) return 0;
  const FXC_PAGE_FACTORY& factory = FXC_GetPageFactory();
  // Without a page factory, or with a page already made, this counts as done; a second call
  // therefore adds no second page to the sheet.
  if (!factory.CreatePage || m_pPage) return 1;
  m_pPage = factory.CreatePage(FXC_PAGE_HEADFOOT, m_hInstance, &m_Settings);
  if (m_pPage) {
    if (IFXC_PropertySheet* sheet = core->GetPropertySheet()) sheet->AddPage(m_pPage);
  }
  return 1;
}

BOOL FXC_RegisterHeadFootModule(HANDLE hInstance) {
  IFXC_CoreModule* core = GetCoreModule();
  if (!core) return 0;
  CFXC_HeadFootModule* module = FXC_GetHeadFootModule();
  if (core->GetPrinterContext()) {
    module->SetInstance(hInstance);
    core->AddPlugin(module);
  }
  return 1;
}

// After Release the destructor has cleared the pointer, so the next call makes a new module with
// default settings and no instance.
CFXC_HeadFootModule* FXC_GetHeadFootModule() {
  if (!g_pHeadFootModule) g_pHeadFootModule = new CFXC_HeadFootModule();
  return g_pHeadFootModule;
}

CFXC_HeadFootModule* FXC_FindHeadFootModule() { return g_pHeadFootModule; }
