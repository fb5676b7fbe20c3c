/*
 * Reports and switches toolbar visibility for the property tools; the query uses the toolbar
 * attached to the handler, the switch finds "Property" by name.
 */
#include "app/dialogs/format/CPDE_PropertyToolImpl.h"

#include "api/CReader_Toolbar.h"
#include "api/IReader_UIMgr.h"
#include "app/dialogs/format/CPDE_PropertyToolbarHandler.h"

int CPDE_PropertyToolImpl::IsToolbarShown() {
  CReader_Toolbar* pToolbar = m_pHandler ? m_pHandler->GetToolbar() : nullptr;
  return pToolbar ? pToolbar->IsVisible() : 0;
}

void CPDE_PropertyToolImpl::ShowPropertyPanel(int bShow, int bComment) {
  (void)bComment;
  IReader_UIMgr* pUIMgr = m_pApp ? m_pApp->GetUIMgr() : nullptr;
  CReader_Toolbar* pToolbar = pUIMgr ? pUIMgr->GetToolbarByName("Property", nullptr, 0) : nullptr;
  // Leaves early when the state already matches, so a shown toolbar is not refreshed again.
  if (!pToolbar || (pToolbar->IsVisible() != 0) == (bShow != 0)) return;
  pUIMgr->ShowToolbar(pToolbar, bShow);
  if (bShow) pUIMgr->RefreshToolbar(reinterpret_cast<PDE_Value>(pToolbar));
}
