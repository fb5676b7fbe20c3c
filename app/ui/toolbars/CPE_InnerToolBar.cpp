/*
 * Makes a toolbar window for its owner, locks it for the drop-down kind, and deletes it at the end
 * unless it has already gone.
 */
#include "app/ui/toolbars/CPE_InnerToolBar.h"

#include "app/ui/toolbars/toolbar_images.h"

CPE_InnerToolBar::CPE_InnerToolBar(CPE_ToolBarImpl* pOwner, int nKind)
    : m_pWindow(new CPE_ToolBar(pOwner)), m_nKind(nKind) {
  if (nKind == kDropDown) m_pWindow->SetLocked(true);
  SetRunningImageCounter(SharedToolbarImages().GetCount());
}

CPE_InnerToolBar::~CPE_InnerToolBar() { delete m_pWindow.data(); }

void CPE_InnerToolBar::SetControlId(int nId) {
  // Kept here too, so the id can be read after the window is gone.
  m_nControlId = nId;
  if (m_pWindow) m_pWindow->SetControlId(nId);
}
