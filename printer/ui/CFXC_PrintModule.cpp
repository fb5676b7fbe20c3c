/*
 * Starts and stops the printer interface library around one process-wide object. Attaching creates
 * that object, registers its resources and the UI framework, then runs the start-up that creates
 * the core and the job file and lets the plug-ins make their pages. A start-up that fails is
 * undone through the same path as a normal detach.
 */
#include "printer/ui/CFXC_PrintModule.h"

#include "platform/ini/private_profile.h"
#include "platform/ui/DlgProcDialog.h"
#include "printer/core/CFXC_HeadFootModule.h"
#include "printer/core/CFXC_SecurityModule.h"
#include "printer/core/CFXC_UIBaseModule.h"
#include "printer/core/CFXC_WaterMarkModule.h"
#include "printer/core/IFXC_CoreModule.h"
#include "printer/core/IFXC_DataExchange.h"
#include "printer/core/IFXC_Language.h"
#include "printer/core/IFXC_PluginModule.h"
#include "printer/ui/ui_framework_hooks.h"

namespace {

CFXC_PrintModule* g_pPrintModule = nullptr;

}  // namespace

CFXC_PrintModule::CFXC_PrintModule(HANDLE hInstance) : m_hInstance(hInstance) {}

CFXC_PrintModule::~CFXC_PrintModule() {
  // Cleared only when it names this object, so destroying another instance leaves the process-wide
  // pointer alone.
  if (g_pPrintModule == this) g_pPrintModule = nullptr;
}

BOOL CFXC_PrintModule::Start() {
  if (m_bStarted) return 1;
  IFXC_CoreModule* core = CreateCoreModule(m_hInstance);
  if (!core) return 0;
  IFXC_DataExchange* job = core->GetDataExchange();
  // The file must be created before the batch below asks for its path; without one the batch gets
  // null.
  if (job) job->CreateFile();
  // The settings fill the new job file key by key: written once, at the end.
  platform::PrivateProfileBatch batch(job && job->FileExists() ? job->GetFilePath() : nullptr);
  if (IFXC_Language* language = core->GetLanguage()) language->SetInstance(m_hInstance);
  // General, watermark, header and footer, security.
  FXC_RegisterUIBaseModule(m_hInstance);
  FXC_RegisterWaterMarkModule(m_hInstance);
  FXC_RegisterHeadFootModule(m_hInstance);
  FXC_RegisterSecurityModule(m_hInstance);
  // GetNextPlugin moves the position on through its reference, and 0 ends the walk. A plug-in
  // makes its page before it loads its defaults.
  for (int position = core->GetFirstPluginPosition(); position;) {
    IFXC_PluginModule* plugin = core->GetNextPlugin(position);
    plugin->CreatePage();
    plugin->LoadDefaults();
  }
  m_bStarted = 1;
  return 1;
}

CFXC_PrintModule* FXC_GetPrintModule() { return g_pPrintModule; }

BOOL FXC_AttachPrintModule(HANDLE hModule) {
  if (g_pPrintModule) return 1;
  g_pPrintModule = new CFXC_PrintModule(hModule);
  platform::RegisterInstanceResources(hModule, FXC_RESOURCE_SECTION);
  FXC_InstallUIFramework();
  if (!g_pPrintModule->Start()) {
    // Detach tests the core, the job and the module before undoing them, so it also copes with a
    // start that stopped half-way.
    FXC_DetachPrintModule();
    return 0;
  }
  return 1;
}

void FXC_DetachPrintModule() {
  if (IFXC_CoreModule* core = GetCoreModule()) {
    // The job file goes first, because the object that deletes it is reached through the core
    // released next.
    if (IFXC_DataExchange* job = core->GetDataExchange()) job->DeleteFile();
    core->Release();
  }
  if (g_pPrintModule) {
    platform::UnregisterInstanceResources(g_pPrintModule->GetInstance());
    delete g_pPrintModule;
  }
  g_pPrintModule = nullptr;
  FXC_RemoveUIFramework();
}

FXC_DLGPROC GetDialogProc(int kind) {
  IFXC_CoreModule* core = GetCoreModule();
  IFXC_PropertyProcMap* map = core ? core->GetPropertyProcMap() : nullptr;
  return map ? map->GetProc(kind) : nullptr;
}
