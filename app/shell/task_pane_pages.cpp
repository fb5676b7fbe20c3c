#include "app/shell/task_pane_pages.h"

#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_EditModes.h"
#include "app/core/localisation.h"
#include "app/dialogs/controls/CPDE_ToolPaneGroup.h"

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

CPE_TaskPaneEditToolHandler::~CPE_TaskPaneEditToolHandler() {
  // A page the task pane never took is deleted here; one it took goes with it.
  delete m_pPage.data();
}

std::vector<TaskPaneGroupSpec> CPE_TaskPaneEditToolHandler::GetGroupSpecs() {
  return {{"ContentEditing", 19884, u"Content Editing", true}, {"Link", 19885, u"Links", true}};
}

HWND CPE_TaskPaneEditToolHandler::CreatePage(HWND hParent) {
  (void)hParent;  // the task pane takes the page into its body
  if (!m_pPage) {
    m_pPage = new CPDE_ToolPanePage(nullptr);
    m_pPage->setObjectName(QString::fromUtf8(GetName().c_str()));
    for (const TaskPaneGroupSpec& spec : GetGroupSpecs()) {
      CFX_WideString title = LoadLangString("Quillon", spec.titleId);
      if (title.IsEmpty())
        title = spec.title;
      m_pPage->AddGroup(spec.name, title, spec.bList);
    }
  }
  return m_pPage->GetSafeHwnd();
}

void CPE_TaskPaneEditToolHandler::AddGroupButton(CFX_ByteString groupName, const PDE_ToolPaneButtonInfo* pInfo) {
  if (m_pPage && pInfo)
    m_pPage->AddGroupButton(groupName, pInfo);
}

int IsEditingToolsPageActive(PDE_Value) { return IsPageActive("EditingTools"); }
int IsSignPageActive(PDE_Value) { return IsPageActive("Sign"); }
int IsCommentPageActive(PDE_Value) { return IsPageActive("Comment"); }
int IsPagesPageActive(PDE_Value) { return IsPageActive("Pages"); }
int IsProtectionPageActive(PDE_Value) { return IsPageActive("Protection"); }
