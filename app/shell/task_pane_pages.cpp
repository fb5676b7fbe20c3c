#include "app/shell/task_pane_pages.h"

#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_EditModes.h"

namespace {

int IsPageActive(const char* name) {
  CPE_AppImpl* pHost = GetHostApp();
  CMainFrame* pFrame = pHost ? pHost->GetMainFrame() : nullptr;
  CPE_EditModes* pModes = pFrame ? pFrame->GetEditModes() : nullptr;
  IPE_EditModePane* pPane = pModes ? pModes->GetPaneObject() : nullptr;
  // Only the exact name counts.
  return pPane && pPane->GetActivePageName() == CFX_ByteString(name) ? 1 : 0;
}

}  // namespace

int IsEditingToolsPageActive(PDE_Value) { return IsPageActive("EditingTools"); }
int IsSignPageActive(PDE_Value) { return IsPageActive("Sign"); }
int IsCommentPageActive(PDE_Value) { return IsPageActive("Comment"); }
int IsPagesPageActive(PDE_Value) { return IsPageActive("Pages"); }
int IsProtectionPageActive(PDE_Value) { return IsPageActive("Protection"); }
