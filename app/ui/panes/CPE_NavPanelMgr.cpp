#include "app/ui/panes/CPE_NavPanelMgr.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QLayout>
#include <algorithm>
#include <cstring>

#include "api/IPDE_PanelWnd.h"
#include "api/IReader_RegistryManager.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"
#include "platform/ui/window_handles.h"

namespace {

int g_nPanelWidth = 0;

IReader_RegistryManager* Store() {
  CPE_AppImpl* pApp = GetHostApp();
  return pApp ? pApp->GetRegistryManager() : nullptr;
}

}  // namespace

CPE_NavPanelMgr::~CPE_NavPanelMgr() = default;

int CPE_NavPanelMgr::GetPanelWidth() { return g_nPanelWidth; }
void CPE_NavPanelMgr::SetPanelWidth(int nWidth) { g_nPanelWidth = nWidth; }

CPE_DockControlBar* CPE_NavPanelMgr::AddPanel(const PanelBarInfo& info, QWidget* pContent) {
  CPE_DockControlBar* pBar = CreatePanelBar(info.m_Title);
  PanelBarInfo copy = info;
  copy.m_nIndex = static_cast<int>(m_Bars.size()) - 1;
  pBar->SetPanelInfo(copy);
  pBar->SetContentWindow(pContent);
  return pBar;
}

CPE_DockControlBar* CPE_NavPanelMgr::CreatePanelBar(const CFX_WideString& title) {
  auto* pBar = new CPE_DockControlBar(m_pDockArea);
  PanelBarInfo info;
  info.m_Title = title;
  pBar->SetPanelInfo(info);
  m_Bars.push_back(pBar);
  QObject::connect(pBar, &CPE_DockControlBar::closeRequested, pBar, [this](CPE_DockControlBar* p) {
    if (m_pTabbedBar)
      m_pTabbedBar->SetTabShown(p, 0);
    p->SetShownByUser(0);
    ShowPanels(m_bShown, 1);
  });
  return pBar;
}

void CPE_NavPanelMgr::SetupPanel(const PanelBarInfo& info, int index) {
  CPE_DockControlBar* pBar = GetPanelBar(index);
  if (!pBar)
    return;
  pBar->SetPanelInfo(info);
  if (!pBar->GetContentWindow() && info.m_pPanelWnd) {
    if (QWidget* pView = platform::GetHandleWidget(info.m_pPanelWnd->GetHwnd()))
      pBar->SetContentWindow(pView);
  }
}

void CPE_NavPanelMgr::RemovePanelBar(CPE_DockControlBar* pBar) {
  auto it = std::find(m_Bars.begin(), m_Bars.end(), pBar);
  if (it == m_Bars.end())
    return;
  if (m_pTabbedBar)
    m_pTabbedBar->RemoveTab(pBar);
  m_Bars.erase(it);
  delete pBar;
}

CPE_DockControlBar* CPE_NavPanelMgr::GetPanelBar(int index) {
  return index >= 0 && index < CountPanelBars() ? m_Bars[index] : nullptr;
}

CPE_DockControlBar* CPE_NavPanelMgr::FindPanel(const CFX_ByteString& name) {
  // The show/hide commands name the panels differently from their handlers.
  static const struct {
    const char* asked;
    const char* registered;
  } kAliases[] = {{"ShowHideBookmarks", "Bookmark"}, {"ShowHideThumbnails", "Pages"}};
  CFX_ByteString wanted = name;
  for (const auto& alias : kAliases) {
    if (name == alias.asked)
      wanted = alias.registered;
  }
  for (CPE_DockControlBar* pBar : m_Bars) {
    if (pBar->GetPanelInfo().m_Name == wanted)
      return pBar;
  }
  return nullptr;
}

void CPE_NavPanelMgr::ShowPanel(const CFX_ByteString& name, int bShow) {
  CPE_DockControlBar* pBar = FindPanel(name);
  if (!pBar || !m_pTabbedBar)
    return;
  m_pTabbedBar->SetTabShown(pBar, bShow);
  pBar->SetShownByUser(bShow ? 1 : 0);
  if (bShow) {
    m_pTabbedBar->SetActiveTab(m_pTabbedBar->FindTab(pBar));
    m_pTabbedBar->Expand(pBar, 0);
  }
  ShowPanels(m_bShown, 1);
}

void CPE_NavPanelMgr::TabPanels() {
  if (!m_pTabbedBar)
    return;
  for (CPE_DockControlBar* pBar : m_Bars) {
    m_pTabbedBar->SetTabShown(pBar, 1);
    pBar->SetShownByUser(1);
  }
  m_pTabbedBar->SetActiveTab(0);
  m_pTabbedBar->Collapse(nullptr, 0);
  ShowPanels(m_bShown, 1);
}

void CPE_NavPanelMgr::SaveState(int bCollect) {
  (void)bCollect;
  if (!m_bAttached)
    return;
  IReader_RegistryManager* pStore = Store();
  for (CPE_DockControlBar* pBar : m_Bars)
    pBar->SavePanelState(pStore);
}

int CPE_NavPanelMgr::RestoreFileLayout(const CFX_WideString& shortPath) {
  (void)shortPath;
  return 0;
}

void CPE_NavPanelMgr::Attach(int bRestored) {
  (void)bRestored;
  if (m_Bars.empty() || !m_pDockArea || m_pTabbedBar) {
    m_bAttached = 1;
    return;
  }
  m_pContainer = new QWidget(m_pDockArea);
  m_pContainer->setObjectName("NavPanelContainer");
  auto* pRow = new QHBoxLayout(m_pContainer);
  pRow->setContentsMargins(0, 0, 0, 0);
  pRow->setSpacing(0);
  m_pTabbedBar = new CPE_TabControlBar(m_pContainer);
  m_pSlider = new CSlider(m_pTabbedBar, m_pContainer);
  m_pTabbedBar->SetSlider(m_pSlider);
  m_pTabbedBar->SetFrameWidthSource(m_pDockArea->parentWidget());
  pRow->addWidget(m_pTabbedBar);
  pRow->addWidget(m_pSlider);
  if (m_pDockArea->layout())
    m_pDockArea->layout()->addWidget(m_pContainer);
  // Pages first: the bars are tabbed in registration order.
  IReader_RegistryManager* pStore = Store();
  int active = 0;
  int anyExpanded = 0;
  for (CPE_DockControlBar* pBar : m_Bars) {
    const int loaded = pBar->LoadState(pStore);
    PanelBarInfo info = pBar->GetPanelInfo();
    if (loaded && !pBar->GetRestoredState().m_bVisible) {
      info.m_bTabVisible = 0;
      pBar->SetPanelInfo(info);
      pBar->SetShownByUser(0);
    }
    m_pTabbedBar->AddTab(pBar);
    if (loaded && pBar->GetRestoredState().m_bTabbed && pBar->GetRestoredState().m_bActive) {
      active = m_pTabbedBar->FindTab(pBar);
      anyExpanded = 1;
    }
    pBar->SetAttached(1);
  }
  m_pTabbedBar->SetLastWidth(g_nPanelWidth);
  QObject::connect(m_pTabbedBar, &CPE_TabControlBar::widthChosen, m_pTabbedBar,
                   [](int w) { CPE_NavPanelMgr::SetPanelWidth(w); });
  QObject::connect(m_pTabbedBar, &CPE_TabControlBar::stateChanged, m_pTabbedBar,
                   [this] { SaveState(1); });
  // The bar's context menu: Reset All Panels puts every panel back.
  QObject::connect(m_pTabbedBar, &CPE_TabControlBar::menuRequested, m_pTabbedBar, [this](const QPoint& pos) {
    QMenu menu(m_pTabbedBar);
    QAction* pButtons = menu.addAction(QStringLiteral("S&how Navigation Panel Buttons"));
    pButtons->setEnabled(false);
    QAction* pReset = menu.addAction(QStringLiteral("&Reset All Panels"));
    if (menu.exec(pos) == pReset)
      TabPanels();
  });
  m_pTabbedBar->SetActiveTab(active);
  // A first open shows the collapsed strip; a bar left open stays open.
  if (anyExpanded)
    m_pTabbedBar->Expand(m_pTabbedBar->GetTabBar(active), 0);
  else
    m_pTabbedBar->Collapse(nullptr, 0);
  // Saving starts once every bar has read its own state.
  m_bAttached = 1;
  ShowPanels(m_bShown, 1);
}

void CPE_NavPanelMgr::CollapsePanels() {
  if (m_pTabbedBar)
    m_pTabbedBar->Collapse(nullptr, 0);
}

int CPE_NavPanelMgr::AreAllPanelsHidden() {
  if (!m_pTabbedBar)
    return 1;
  for (CPE_DockControlBar* pBar : m_Bars) {
    if (m_pTabbedBar->IsTabShown(pBar))
      return 0;
  }
  return 1;
}

void CPE_NavPanelMgr::ShowPanels(int bShow, int bRelayout) {
  (void)bRelayout;
  m_bShown = bShow ? 1 : 0;
  if (m_pDockArea)
    m_pDockArea->setVisible(m_bShown && m_pTabbedBar && !AreAllPanelsHidden());
}
