/*
 * Asks the UI manager to update both rotation buttons, and does nothing without a host or UI
 * manager.
 */
#include "organizer/CPDE_POAppEventHandler.h"

#include "api/IPDE_App.h"
#include "api/IReader_UIMgr.h"

void CPDE_POAppEventHandler::OnToolbarModeChanged() {
  IReader_UIMgr* pUI = m_pApp ? m_pApp->GetUIMgr() : nullptr;
  if (!pUI)
    return;
  pUI->UpdateToolbarButton("reverRotate", nullptr);
  pUI->UpdateToolbarButton("ClockRotate", nullptr);
}
