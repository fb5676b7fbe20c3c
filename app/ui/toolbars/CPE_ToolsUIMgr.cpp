#include "app/ui/toolbars/CPE_ToolsUIMgr.h"

#include "api/CReader_StatusBarBtn.h"

CPE_ToolsUIMgr::CPE_ToolsUIMgr(IReader_FrameWnd* pFrame) : m_pFrame(pFrame) {}

CPE_ToolsUIMgr::~CPE_ToolsUIMgr() {
  while (!m_StatusBarButtons.empty()) {
    CReader_StatusBarBtn* pButton = m_StatusBarButtons.back();
    m_StatusBarButtons.pop_back();
    delete pButton;
  }
}

CReader_Toolbar* CPE_ToolsUIMgr::CreateToolbar(const char*, const CFX_WideString&, HWND,
                                               CReader_ToolbarHandler*, int) {
  return nullptr;
}

CReader_Toolbar* CPE_ToolsUIMgr::CreateDropDownToolbar(const char*, const CFX_WideString&, HWND) {
  return nullptr;
}

CReader_Toolbar* CPE_ToolsUIMgr::GetToolbarByName(const char*, HWND, int) { return nullptr; }

CReader_ToolbarHandler* CPE_ToolsUIMgr::GetToolbarHandler(const char*, HWND) { return nullptr; }

int CPE_ToolsUIMgr::GetToolbarCount() { return 0; }

CReader_Toolbar* CPE_ToolsUIMgr::GetToolbar(int) { return nullptr; }

void CPE_ToolsUIMgr::ShowToolbar(CReader_Toolbar*, int) {}

void CPE_ToolsUIMgr::DockToolbar(CReader_Toolbar*) {}

CReader_ToolbarButton* CPE_ToolsUIMgr::FindButtonByCommand(int) { return nullptr; }

CReader_Toolbar* CPE_ToolsUIMgr::FindToolbarOfButton(HWND, int) { return nullptr; }

void CPE_ToolsUIMgr::LockToolbars(int bLock, int) { m_bLocked = bLock ? 1 : 0; }

int CPE_ToolsUIMgr::ExecuteButtonCommand(int) { return 0; }

int CPE_ToolsUIMgr::UpdateButtonCommand(int, CCmdUI*) { return 0; }

void CPE_ToolsUIMgr::AddStatusBarButton(CReader_StatusBarBtn* pButton) {
  if (pButton) m_StatusBarButtons.push_back(pButton);
}

CReader_StatusBarBtn* CPE_ToolsUIMgr::GetStatusBarButton(int index) const {
  if (index < 0 || index >= CountStatusBarButtons()) return nullptr;
  return m_StatusBarButtons[static_cast<size_t>(index)];
}
