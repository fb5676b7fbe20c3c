#include "app/shell/task_pane_pages.h"

#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_EditModes.h"
#include "app/core/localisation.h"
#include "app/dialogs/controls/CPDE_ToolPaneGroup.h"
#include "app/ui/toolbars/CPE_ToolbarUpdatePass.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/window_functions.h"

namespace {

int IsPageActive(const char* name) {
  CPE_AppImpl* pHost = GetHostApp();
  CMainFrame* pFrame = pHost ? pHost->GetMainFrame() : nullptr;
  CPE_EditModes* pModes = pFrame ? pFrame->GetEditModes() : nullptr;
  IPE_EditModePane* pPane = pModes ? pModes->GetPaneObject() : nullptr;
  // Only the exact name counts, and only while the pane shows: a closed
  // pane keeps its active page, but its button is no longer lit.
  return pPane && pPane->IsPaneVisible() && pPane->GetActivePageName() == CFX_ByteString(name) ? 1 : 0;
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
    m_pPage->setWindowTitle(platform::ToQString(GetPageWindowText()));
    // The control id GetDlgCtrlID reports (the pages and OCR pages share 200).
    m_pPage->setProperty("fvCtrlId", static_cast<uint>(GetPageCtrlId()));
    m_pPage->resize(500, 500);
    for (const TaskPaneGroupSpec& spec : GetGroupSpecs()) {
      CFX_WideString title = LoadLangString("Quillon", spec.titleId);
      if (title.IsEmpty())
        title = spec.title;
      m_pPage->AddGroup(spec.name, title, spec.bList);
    }
    m_pPage->SetName(GetName());
    // The frame's idle pulse updates the buttons' states.
    CPE_AppImpl* pHost = GetHostApp();
    CMainFrame* pFrame = pHost ? pHost->GetMainFrame() : nullptr;
    if (CPE_ToolbarUpdatePass* pPass = pFrame ? pFrame->GetToolbarUpdatePass() : nullptr) {
      CPDE_ToolPanePage* pPage = m_pPage;
      QObject::connect(pPass, &CPE_ToolbarUpdatePass::passRan, pPage, [pPage] { pPage->UpdateButtonStates(); });
    }
  }
  return m_pPage->GetSafeHwnd();
}

void CPE_TaskPaneEditToolHandler::AddGroupButton(CFX_ByteString groupName, const PDE_ToolPaneButtonInfo* pInfo) {
  // Only into a group the page has; a description for any other is dropped.
  if (m_pPage && pInfo && m_pPage->FindGroup(groupName))
    m_pPage->AddGroupButton(groupName, pInfo);
}

void CPE_TaskPaneEditToolHandler::OnActivate(HWND) {
  if (!m_pPage)
    return;
  m_pPage->show();
  m_pPage->repaint();
}

void CPE_TaskPaneEditToolHandler::OnPaneShow(HWND, int) {
  if (m_pPage && m_pPage->isVisible())
    m_pPage->repaint();
}

void CPE_TaskPaneEditToolHandler::DestroyPage() {
  if (m_pPage)
    platform::DestroyWindow(m_pPage->GetSafeHwnd());
}

int IsEditingToolsPageActive(PDE_Value) { return IsPageActive("EditingTools"); }
int IsSignPageActive(PDE_Value) { return IsPageActive("Sign"); }
int IsCommentPageActive(PDE_Value) { return IsPageActive("Comment"); }
int IsPagesPageActive(PDE_Value) { return IsPageActive("Pages"); }
int IsProtectionPageActive(PDE_Value) { return IsPageActive("Protection"); }
