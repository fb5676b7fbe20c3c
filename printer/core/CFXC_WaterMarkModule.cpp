#include "printer/core/CFXC_WaterMarkModule.h"

#include "printer/core/CPF_Watermark.h"
#include "printer/core/IFXC_CoreModule.h"
#include "printer/core/IFXC_DataExchange.h"
#include "printer/core/IFXC_PropertySheet.h"
#include "printer/core/page_factory.h"
#include "printer/core/settings_names.h"

namespace {

CFXC_WaterMarkModule* g_pWaterMarkModule = nullptr;

}  // namespace

CFXC_WaterMarkModule::CFXC_WaterMarkModule() = default;

CFXC_WaterMarkModule::~CFXC_WaterMarkModule() {
  const FXC_PAGE_FACTORY& factory = FXC_GetPageFactory();
  if (m_pPage && factory.DestroyPage) factory.DestroyPage(m_pPage);
  m_pPage = nullptr;
  if (g_pWaterMarkModule == this) g_pWaterMarkModule = nullptr;
}

void CFXC_WaterMarkModule::Release() { delete this; }

int CFXC_WaterMarkModule::StoreDefaults() {
  m_Settings.StoreDefaults();
  return 1;
}

BOOL CFXC_WaterMarkModule::IsEnabled() {
  IFXC_CoreModule* core = GetCoreModule();
  IFXC_DataExchange* job = core ? core->GetDataExchange() : nullptr;
  if (!job) return 0;
  int add = 0;
  if (job->ReadInt(FXC_JOB_WATERMARK, FXC_USER_ADD_WATERMARK, &add, 0) == FXC_DATA_FILE_MISSING)
    return 0;
  return add;
}

int CFXC_WaterMarkModule::ProcessDocument(CPDF_Document* pDoc, BOOL flag1, BOOL flag2) {
  if (flag2 || !pDoc) return 0;
  IFXC_CoreModule* core = GetCoreModule();
  if (!core || !core->GetPrinterContext()) return 0;
  CPF_Watermark watermark(pDoc);
  WatermarkJob what;
  if (!FXC_ReadWatermarkJob(core->GetDataExchange(), &watermark.GetSettings(), &what)) return 0;
  m_nAddWatermark = what.add;
  m_nWatermarkType = what.type;
  if (what.add && (what.type != 1 || !watermark.GetSettings().imagePath.IsEmpty()))
    watermark.StampDocument();
  return 0;
}

int CFXC_WaterMarkModule::CreatePage() {
  IFXC_CoreModule* core = GetCoreModule();
  if (!core) return 0;
  const FXC_PAGE_FACTORY& factory = FXC_GetPageFactory();
  if (!factory.CreatePage || m_pPage) return 1;
  m_pPage = factory.CreatePage(FXC_PAGE_WATERMARK, m_hInstance, &m_Settings);
  if (m_pPage) {
    if (IFXC_PropertySheet* sheet = core->GetPropertySheet()) sheet->AddPage(m_pPage);
  }
  return 1;
}

BOOL FXC_RegisterWaterMarkModule(HANDLE hInstance) {
  IFXC_CoreModule* core = GetCoreModule();
  if (!core) return 0;
  CFXC_WaterMarkModule* module = FXC_GetWaterMarkModule();
  module->SetInstance(hInstance);
  core->AddPlugin(module);
  return 1;
}

CFXC_WaterMarkModule* FXC_GetWaterMarkModule() {
  if (!g_pWaterMarkModule) g_pWaterMarkModule = new CFXC_WaterMarkModule();
  return g_pWaterMarkModule;
}

CFXC_WaterMarkModule* FXC_FindWaterMarkModule() { return g_pWaterMarkModule; }
