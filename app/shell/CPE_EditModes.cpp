#include "app/shell/CPE_EditModes.h"

#include "api/CCmdUI.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"
#include "app/core/localisation.h"
#include "app/shell/task_pane_pages.h"
#include "app/ui/uimgr/CPE_UIMgrImpl.h"
#include "platform/ui/window_functions.h"

namespace {

CPE_UIMgrImpl* UIMgr() {
  CPE_AppImpl* pHost = GetHostApp();
  return pHost ? dynamic_cast<CPE_UIMgrImpl*>(pHost->GetUIMgr()) : nullptr;
}

}  // namespace

CPE_EditModes::CPE_EditModes(HWND hFrame, std::function<void()> redraw)
    : m_hFrame(hFrame), m_Redraw(std::move(redraw)) {}

CPE_EditModes::~CPE_EditModes() {
  for (IReader_TaskPaneToolHandler* pHandler : m_Handlers)
    pHandler->Release();
}

const std::vector<TaskPanelPageGroupButtonInfo*>* CPE_EditModes::Records() const {
  CPE_UIMgrImpl* pUIMgr = UIMgr();
  return pUIMgr ? &pUIMgr->GetTaskPanelGroupButtons() : nullptr;
}

int CPE_EditModes::CreateTaskPane() {
  if (!m_pPane || !m_pPane->CreatePaneWindow())
    return 0;
  CreateTaskPanePages();
  return 1;
}

void CPE_EditModes::CreateTaskPanePages() {
  if (m_Handlers.empty()) {
    m_Handlers.push_back(new CPE_TaskPaneEditToolHandler());
    m_Handlers.push_back(new CTaskPaneSignHandler());
    m_Handlers.push_back(new CTaskPaneAnnotHandler());
    m_Handlers.push_back(new CPE_TaskPaneProtectHandler());
    m_Handlers.push_back(new CPE_TaskPanePagesHandler());
    m_Handlers.push_back(new CPE_TaskPaneOCRHandler());
  }
  if (m_pPane) {
    for (IReader_TaskPaneToolHandler* pHandler : m_Handlers)
      m_pPane->AddPage(pHandler);
  }
}

IPE_EditModePane* CPE_EditModes::GetTaskPane() {
  if (m_pPane && !m_pPane->HasWindow())
    CreateTaskPane();
  return m_pPane;
}

IPE_TaskPaneGroup* CPE_EditModes::FindTaskPaneGroup(const CFX_ByteString& pageName,
                                                    const CFX_ByteString& groupName) {
  return m_pPane ? m_pPane->FindGroup(pageName, groupName) : nullptr;
}

void CPE_EditModes::PlaceRecordButtons() {
  const std::vector<TaskPanelPageGroupButtonInfo*>* pRecords = Records();
  if (!pRecords)
    return;
  for (TaskPanelPageGroupButtonInfo* pRecord : *pRecords) {
    IPE_TaskPaneGroup* pGroup = FindTaskPaneGroup(pRecord->pageName, pRecord->groupName);
    if (!pGroup || !pRecord->pButton)
      continue;
    // The record keeps the button's user data and releases it once, with the
    // UI manager; the group's copy must not release it a second time.
    PDE_ToolPaneButtonInfo placed = *pRecord->pButton;
    placed.release = nullptr;
    pGroup->AddButton(placed);
    pRecord->bPlaced = 1;
  }
}

int CPE_EditModes::SwitchEditMode(const CFX_ByteString& groupName) {
  const std::vector<TaskPanelPageGroupButtonInfo*> none;
  const std::vector<TaskPanelPageGroupButtonInfo*>& records = Records() ? *Records() : none;
  // The same mode again switches it off and hides the pane; another group
  // of the same page is a switch to that mode.
  if (HasEditMode() && groupName == m_EditModeGroup && FindTaskPaneGroup(m_EditModePage, groupName)) {
    if (m_pPane)
      m_pPane->ShowBar(0, 0, 1);
    m_pEditModePane = nullptr;
    m_EditModePage = CFX_ByteString();
    m_EditModeGroup = CFX_ByteString();
    return 0;
  }
  const bool hadWindow = m_pPane && m_pPane->HasWindow();
  IPE_EditModePane* pPane = GetTaskPane();
  if (!hadWindow)
    PlaceRecordButtons();
  CFX_ByteString target;
  IPE_TaskPaneGroup* pTarget = nullptr;
  for (TaskPanelPageGroupButtonInfo* pRecord : records) {
    IPE_TaskPaneGroup* pGroup = FindTaskPaneGroup(pRecord->pageName, pRecord->groupName);
    if (pGroup && pGroup->GetName() == groupName) {
      if (pPane)
        pPane->ActivatePageByName(pRecord->pageName);
      target = pRecord->pageName;
      pTarget = pGroup;
      break;
    }
  }
  if (!pTarget) {
    // No module put a button into that group yet: the pages' own groups.
    for (IReader_TaskPaneToolHandler* pHandler : m_Handlers) {
      if (IPE_TaskPaneGroup* pGroup = FindTaskPaneGroup(pHandler->GetName(), groupName)) {
        if (pPane)
          pPane->ActivatePageByName(pHandler->GetName());
        target = pHandler->GetName();
        pTarget = pGroup;
        break;
      }
    }
  }
  IPE_TaskPaneGroup* pExpanded = nullptr;
  for (TaskPanelPageGroupButtonInfo* pRecord : records) {
    if (pRecord->pageName != target)
      continue;
    IPE_TaskPaneGroup* pGroup = FindTaskPaneGroup(pRecord->pageName, pRecord->groupName);
    if (pGroup && pGroup->IsExpanded()) {
      pExpanded = pGroup;
      break;
    }
  }
  if (pExpanded != pTarget) {
    if (pExpanded)
      pExpanded->ToggleExpanded();
    if (pTarget) {
      pTarget->ToggleExpanded();
      pTarget->RelayoutPage();
    }
  }
  if (pPane)
    pPane->ShowBar(1, 0, 1);
  m_pEditModePane = pPane;
  m_EditModePage = target;
  m_EditModeGroup = groupName;
  return 1;
}

void CPE_EditModes::ShowCommentPage() {
  const bool hadWindow = m_pPane && m_pPane->HasWindow();
  IPE_EditModePane* pPane = GetTaskPane();
  if (!pPane)
    return;
  if (!hadWindow)
    PlaceRecordButtons();
  pPane->ActivatePageByName("Comment");
  pPane->ShowBar(1, 0, 1);
}

int CPE_EditModes::ShowTaskPane(int bShow) {
  IPE_EditModePane* pPane = GetTaskPane();
  if (!pPane)
    return 0;
  if (!bShow) {
    pPane->ShowBar(0, 0, 0);
    // The keys go to the frame, not to a control of the hidden pane; the
    // frame's layout closes the pane's place by itself.
    platform::SetFocus(m_hFrame);
    return 1;
  }
  if (pPane->CountPages() == 0)
    pPane->AddRegisteredPages();
  if (pPane->CountPages() == 0)
    return 0;
  if (pPane->GetActivePageName().IsEmpty() && !pPane->ActivatePage(0))
    return 0;
  pPane->ShowBar(1, 0, 0);
  pPane->ShowMiniFrame();
  return 1;
}

void CPE_EditModes::OnPageCommand(UINT nID) {
  CPE_UIMgrImpl* pUIMgr = UIMgr();
  IReader_TaskPaneToolHandler* pTool = pUIMgr ? pUIMgr->FindTaskPaneTool(static_cast<int>(nID)) : nullptr;
  if (!pTool)
    return;
  IPE_EditModePane* pPane = GetTaskPane();
  if (!pPane)
    return;
  if (pPane->IsPaneVisible() && pPane->GetActivePageName() == pTool->GetName()) {
    pPane->ShowPane(0, 0, 0);
    return;
  }
  pPane->ActivatePageByName(pTool->GetName());
}

void CPE_EditModes::UpdatePageCommand(CCmdUI* pCmdUI) {
  CPE_UIMgrImpl* pUIMgr = UIMgr();
  IReader_TaskPaneToolHandler* pTool =
      pUIMgr ? pUIMgr->FindTaskPaneTool(static_cast<int>(pCmdUI->m_nID)) : nullptr;
  const bool checked = m_pPane && m_pPane->HasWindow() && m_pPane->IsPaneVisible() && m_pPane->CountPages() > 0 &&
                       !m_pPane->GetActivePageName().IsEmpty() && pTool &&
                       pTool->GetName() == m_pPane->GetActivePageName();
  pCmdUI->Enable(TRUE);
  pCmdUI->SetCheck(checked ? 1 : 0);
}

void CPE_EditModes::UpdateTogglePaneCommand(CCmdUI* pCmdUI) {
  const bool shown = m_pPane && m_pPane->HasWindow() && m_pPane->IsPaneVisible();
  pCmdUI->Enable(TRUE);
  pCmdUI->SetText(LoadLangString("Quillon", shown ? 5473 : 5469));
}

void CPE_EditModes::SelectTool(const char* name, int nArg) {
  if (CPE_AppImpl* pHost = GetHostApp())
    pHost->SetCurrentToolByName(name, nArg);
}

BOOL CPE_EditModes::OnCommand(UINT nID) {
  auto redraw = [this] {
    if (m_Redraw)
      m_Redraw();
  };
  switch (nID) {
    case ID_MODE_CONTENT:
      if (SwitchEditMode("ContentEditing"))
        SelectTool("EditTextAndImages", 0);
      else
        SelectTool("Hand", 1);
      return TRUE;
    case ID_MODE_PAGES:
      SwitchEditMode("Pages");
      SelectTool("Hand", 0);
      redraw();
      return TRUE;
    case ID_MODE_PROTECTION:
      SwitchEditMode("Protection");
      redraw();
      SelectTool("Hand", 0);
      return TRUE;
    case ID_MODE_ANNOTATIONS:
      SwitchEditMode("Annotations");
      SelectTool("Hand", 0);
      redraw();
      return TRUE;
    case ID_MODE_MARKUPS:
      SwitchEditMode("MarkupAnnots");
      SelectTool("Hand", 0);
      redraw();
      return TRUE;
    case ID_MODE_SIGN_BUTTON:
      SwitchEditMode("Sign");
      SelectTool("Hand", 0);
      return TRUE;
    case ID_MODE_SIGN:
      SwitchEditMode("Sign");
      return TRUE;
    case ID_SHOW_COMMENTS:
      ShowCommentPage();
      return TRUE;
    case ID_TOGGLE_TASK_PANE: {
      const bool shown = m_pPane && m_pPane->HasWindow() && m_pPane->IsPaneVisible();
      ShowTaskPane(shown ? 0 : 1);
      return TRUE;
    }
    default:
      if (nID >= ID_FIRST_PAGE_COMMAND && nID <= ID_LAST_PAGE_COMMAND) {
        OnPageCommand(nID);
        return TRUE;
      }
      return FALSE;
  }
}

int CPE_EditModes::OnUpdateCommand(CCmdUI* pCmdUI) {
  const UINT nID = pCmdUI->m_nID;
  if (nID == ID_TOGGLE_TASK_PANE) {
    UpdateTogglePaneCommand(pCmdUI);
    return 1;
  }
  if (nID >= ID_FIRST_PAGE_COMMAND && nID <= ID_LAST_PAGE_COMMAND) {
    UpdatePageCommand(pCmdUI);
    return 1;
  }
  switch (nID) {
    case ID_MODE_CONTENT:
    case ID_MODE_PAGES:
    case ID_MODE_PROTECTION:
    case ID_MODE_ANNOTATIONS:
    case ID_MODE_MARKUPS:
    case ID_MODE_SIGN_BUTTON:
    case ID_MODE_SIGN:
    case ID_SHOW_COMMENTS:
      pCmdUI->Enable(m_pPane != nullptr);
      return 1;
    default:
      return 0;
  }
}
