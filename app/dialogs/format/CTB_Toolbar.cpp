/*
 * Fetches the installed-font list by looking the format-tool module up anew on each call, caching
 * nothing here.
 */
#include "app/dialogs/format/CTB_Toolbar.h"

#include "app/dialogs/format/CPDE_FormatToolModule.h"
#include "app/dialogs/format/CPDE_FormatToolSysFontImpl.h"

IPDE_SysFont* CTB_Toolbar::GetSysFont() {
  CPDE_FormatToolModule* pModule = CPDE_FormatToolModule::Of(m_pApp);
  return pModule ? pModule->GetSysFont() : nullptr;
}
