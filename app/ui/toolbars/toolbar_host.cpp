/*
 * Finds the host through the UI manager, falling back on GetHostApp only when no manager exists;
 * without a host both mode tests answer false.
 */
#include "app/ui/toolbars/toolbar_host.h"

#include "api/IPDE_App.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"
#include "app/ui/uimgr/CPE_UIMgrImpl.h"

CPE_UIMgrImpl* ToolbarUIMgr() { return CPE_UIMgrImpl::GetInstance(); }

IPDE_App* ToolbarApp() {
  if (CPE_UIMgrImpl* pUIMgr = ToolbarUIMgr()) return pUIMgr->GetApp();
  return GetHostApp();
}

bool IsRibbonModeOn() {
  IPDE_App* pApp = ToolbarApp();
  return pApp && pApp->IsRibbonMode();
}

bool IsInPlaceActiveNow() {
  IPDE_App* pApp = ToolbarApp();
  return pApp && pApp->IsInPlaceActive();
}
