#include "app/ui/panes/CPE_NavPanelMgr.h"

#include <QLayout>

QWidget* CPE_NavPanelMgr::CreatePanelBar(const CFX_WideString& title) {
  (void)title;
  return nullptr;
}

QWidget* CPE_NavPanelMgr::GetPanelBar(int index) {
  (void)index;
  return nullptr;
}

QWidget* CPE_NavPanelMgr::FindPanel(const CFX_ByteString& name) {
  (void)name;
  return nullptr;
}

void CPE_NavPanelMgr::SaveState(int bCollect) { (void)bCollect; }

int CPE_NavPanelMgr::RestoreFileLayout(const CFX_WideString& shortPath) {
  (void)shortPath;
  return 0;
}

void CPE_NavPanelMgr::Attach(int bRestored) {
  (void)bRestored;
  m_bAttached = 1;
}

void CPE_NavPanelMgr::CollapsePanels() {}

int CPE_NavPanelMgr::AreAllPanelsHidden() { return 1; }

void CPE_NavPanelMgr::ShowPanels(int bShow, int bRelayout) {
  (void)bRelayout;
  m_bShown = bShow ? 1 : 0;
  if (m_pDockArea)
    m_pDockArea->setVisible(m_bShown && m_pDockArea->layout() && m_pDockArea->layout()->count() > 0);
}
