/*
 * Sets the state of the property controls on an update pass and looks up the application's current
 * tool.
 */
#include "app/dialogs/format/CPDE_PropertyToolbarHandler.h"

#include "api/CCmdUI.h"
#include "api/IPDE_App.h"
#include "api/IPDE_PropertyTools.h"

int CPDE_PropertyToolbarHandler::OnUpdateCommand(int nCmdId, CCmdUI* pCmdUI) {
  (void)nCmdId;
  if (!pCmdUI) return 0;
  pCmdUI->SetCheck(0);
  if (!m_pTools || !m_pTools->IsEnabled()) {
    pCmdUI->Enable(FALSE);
    return 0;
  }
  // The enabled state stays as the caller set it.
  return 1;
}

IPDE_Tool* CPDE_PropertyToolbarHandler::GetCurrentTool() {
  return m_pApp ? m_pApp->GetCurrentTool() : nullptr;
}
