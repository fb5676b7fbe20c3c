#include "app/ui/panes/CPE_NavPanelMgr.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRubberBand>
#include <algorithm>
#include <cstring>

#include "api/CCmdUI.h"
#include "api/IPDE_PanelHandler.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PanelWnd.h"
#include "api/IReader_RegistryManager.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_HistoryEx.h"
#include "app/core/CPE_Preferences.h"
#include "app/core/app_host.h"
#include "app/core/localisation.h"
#include "app/core/ui_translation.h"
#include "app/ui/panes/CPE_MiniFrame.h"
#include "app/ui/panes/CPE_PanelTabWnd.h"
#include "platform/ui/MessageWindow.h"
#include "platform/ui/ResourceModule.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/window_handles.h"

namespace {

// Shared by every frame of the process: the last panel width and height.
int g_nPanelWidth = 0;
int g_nPanelHeight = 0;

constexpr int kDefaultWidth = CPE_TabControlBar::kDefaultWidth;
constexpr int kDefaultHeight = 180;
// A torn-off or floated bar's first window.
constexpr int kFloatSize = 265;
// The page view's message that tells the panels the current page.
constexpr UINT kPageViewPanelsMessage = WM_USER + 30;

IReader_RegistryManager* Store() {
  CPE_AppImpl* pApp = GetHostApp();
  return pApp ? pApp->GetRegistryManager() : nullptr;
}

CFX_WideString Text(UINT id, const char16_t* fallback) {
  CFX_WideString text = LoadLangString("Quillon", id);
  return text.IsEmpty() ? CFX_WideString(fallback) : text;
}

// Whether the history keeps view states (and so panel layouts).
int HistoryKeepsLayouts() {
  const CPE_Preferences& prefs = CPE_Preferences::Get();
  return prefs.m_bUseHistoryWhenOpen && prefs.m_nMaxItemSize > 0;
}

void ToInts(const PanelRect& r, int* p) {
  p[0] = r.left;
  p[1] = r.top;
  p[2] = r.right;
  p[3] = r.bottom;
}

PanelRect FromInts(const int* p) { return PanelRect{p[0], p[1], p[2], p[3]}; }

// The frame edge a released caption is near (inside the frame, within a
// docking zone of its edge).
DockEdge EdgeNear(const QWidget* pClient, const QPoint& globalPos) {
  constexpr int kZone = 32;
  const QPoint p = pClient->mapFromGlobal(globalPos);
  if (!pClient->rect().contains(p))
    return DockEdge::None;
  if (p.x() < kZone)
    return DockEdge::Left;
  if (p.x() >= pClient->width() - kZone)
    return DockEdge::Right;
  if (p.y() < kZone)
    return DockEdge::Top;
  if (p.y() >= pClient->height() - kZone)
    return DockEdge::Bottom;
  return DockEdge::None;
}


}  // namespace

CPE_NavPanelMgr::CPE_NavPanelMgr() : m_nPanelWidth(g_nPanelWidth), m_nPanelHeight(g_nPanelHeight) {}

CPE_NavPanelMgr::~CPE_NavPanelMgr() {
  // The bars go after the manager (with the frame's widgets): nothing they
  // signal while going may reach it.
  m_bAttached = 0;
  for (const QMetaObject::Connection& connection : m_Connections)
    QObject::disconnect(connection);
  std::vector<CPE_TabControlBar*> bars = GetFloatingBars();
  if (m_pTabbedBarAlive)
    bars.push_back(m_pTabbedBarAlive);
  for (CPE_TabControlBar* pBar : bars) {
    CPE_MultiMiniFrame* pCaption = pBar->FindFloatingCaption();
    if (!pCaption)
      continue;
    pCaption->m_RedockTabBar = nullptr;
    pCaption->m_OnClose = nullptr;
    pCaption->m_DragMoved = nullptr;
    pCaption->m_DragEnded = nullptr;
  }
}

int CPE_NavPanelMgr::GetPanelWidth() { return g_nPanelWidth; }
void CPE_NavPanelMgr::SetPanelWidth(int nWidth) { g_nPanelWidth = nWidth; }
int CPE_NavPanelMgr::GetPanelHeight() { return g_nPanelHeight < 50 ? kDefaultHeight : g_nPanelHeight; }
void CPE_NavPanelMgr::SetPanelHeight(int nHeight) { g_nPanelHeight = nHeight; }

// ---------------------------------------------------------------------------
// Bars

CPE_DockControlBar* CPE_NavPanelMgr::AddPanel(const PanelBarInfo& info, QWidget* pContent) {
  CPE_DockControlBar* pBar = CreatePanelBar(info.m_Title);
  PanelBarInfo copy = info;
  copy.m_nIndex = static_cast<int>(m_Bars.size()) - 1;
  pBar->SetPanelInfo(copy);
  pBar->SetContentWindow(pContent);
  return pBar;
}

CPE_DockControlBar* CPE_NavPanelMgr::CreatePanelBar(const CFX_WideString& title) {
  // Until Attach tabs them, the bars are made where the tabbed bar keeps
  // them: a bar moved there with its panel would have all its widgets
  // styled again.
  if (!m_bTabsPlaced)
    MakeTabbedBar();
  QWidget* pParent = m_pTabbedBar && !m_bTabsPlaced ? m_pTabbedBar->GetTabPageParent() : m_pDockArea;
  auto* pBar = new CPE_DockControlBar(pParent);
  pBar->SetSavesHeld(m_bSavesHeld);
  PanelBarInfo info;
  info.m_Title = title;
  pBar->SetPanelInfo(info);
  m_Bars.push_back(pBar);
  m_Connections.push_back(QObject::connect(pBar, &CPE_DockControlBar::closeRequested, pBar, [this](CPE_DockControlBar* p) {
    if (CPE_TabControlBar* pTabbed = p->GetTabbedBar())
      pTabbed->SetTabShown(p, 0);
    p->SetShownByUser(0);
    UpdateArea();
  }));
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

// ---------------------------------------------------------------------------
// Showing and hiding

void CPE_NavPanelMgr::UpdateArea() {
  if (!m_pTabbedBar) {
    if (m_pDockArea)
      m_pDockArea->setVisible(false);
    return;
  }
  bool anyTab = false;
  for (CPE_DockControlBar* pBar : m_Bars)
    anyTab = anyTab || m_pTabbedBar->IsTabShown(pBar);
  const bool shown = m_bShown && m_bBarShown && !m_bOwnBarAway && anyTab;
  const bool floating = m_pTabbedBar->isFloating();
  // A floating bar is a window of its own: it shows only with its document.
  m_pTabbedBar->setVisible(shown && (!floating || IsFrameCurrent()));
  if (m_pSlider)
    m_pSlider->setVisible(shown && !floating);
  if (m_pDockArea)
    m_pDockArea->setVisible(shown && !floating);
  for (CPE_TabControlBar* pBar : GetFloatingBars())
    pBar->setVisible(m_bShown && m_bBarShown && pBar->CountShownTabs() > 0 && IsFrameCurrent());
}

int CPE_NavPanelMgr::IsTabbedBarShown(const CPE_TabControlBar* pBar) const {
  if (pBar && pBar == m_pTabbedBar && m_bOwnBarAway)
    return 0;
  return pBar && m_bShown && m_bBarShown && pBar->CountShownTabs() > 0 ? 1 : 0;
}

int CPE_NavPanelMgr::IsFrameCurrent() const {
  auto* pSub = qobject_cast<QMdiSubWindow*>(m_pOwnerFrame);
  QMdiArea* pArea = pSub ? pSub->mdiArea() : nullptr;
  return !pArea || pArea->currentSubWindow() == pSub ? 1 : 0;
}

void CPE_NavPanelMgr::ShowPanel(const char* name, int bShow) {
  CPE_DockControlBar* pBar = name ? FindPanel(name) : nullptr;
  CPE_TabControlBar* pTabbed = pBar ? pBar->GetTabbedBar() : nullptr;
  if (!pTabbed)
    return;
  if (!bShow) {
    // Only a panel whose bar shows is hidden; in a bar that is put away the
    // panel comes back with the bar. The manager's own state counts: the
    // widgets are not visible before the frame first shows.
    if (IsTabbedBarShown(pTabbed)) {
      pTabbed->SetTabShown(pBar, 0);
      UpdateArea();
    }
    return;
  }
  pTabbed->SetTabShown(pBar, 1);
  pBar->SetShownByUser(1);
  m_bBarShown = 1;
  if (pTabbed == m_pTabbedBar)
    m_bOwnBarAway = 0;
  pTabbed->SetActiveTab(pTabbed->FindTab(pBar));
  pTabbed->Expand(pBar, 0);
  UpdateArea();
}

int CPE_NavPanelMgr::ShowPanelTab(const char* name, int bShow) {
  CPE_DockControlBar* pBar = name ? FindPanel(name) : nullptr;
  CPE_TabControlBar* pTabbed = pBar ? pBar->GetTabbedBar() : nullptr;
  if (!pTabbed)
    return 0;
  pTabbed->SetTabShown(pBar, bShow);
  UpdateArea();
  return 1;
}

int CPE_NavPanelMgr::IsPanelHidden(const char* name) {
  CPE_DockControlBar* pBar = name ? FindPanel(name) : nullptr;
  CPE_TabControlBar* pTabbed = pBar ? pBar->GetTabbedBar() : nullptr;
  // A panel whose bar is put away is hidden, whatever other bars show.
  if (!pTabbed || !IsTabbedBarShown(pTabbed) || !pTabbed->IsTabShown(pBar))
    return 1;
  // Inside the bar only the open tab of an expanded bar is seen.
  if (pTabbed->IsCollapsed() || pTabbed->GetActiveTab() != pTabbed->FindTab(pBar))
    return 1;
  return 0;
}

void CPE_NavPanelMgr::ShowPanels(int bShow, int bRelayout) {
  (void)bRelayout;
  // A frame without panels yet keeps nothing: panels made later show as
  // they would have.
  if ((bShow && m_bSuppressed) || m_Bars.empty())
    return;
  // Hiding leaves the user's show/hide of each bar alone, so showing brings
  // back exactly the bars that were up.
  m_bShown = bShow ? 1 : 0;
  UpdateArea();
}

void CPE_NavPanelMgr::ShowAllPanels(int bShow) {
  if (!m_pTabbedBar)
    return;
  m_bBarShown = bShow ? 1 : 0;
  if (bShow) {
    m_bOwnBarAway = 0;
    m_bShown = 1;
    // Every tab the bars have comes back with them.
    for (CPE_DockControlBar* pBar : m_Bars) {
      CPE_TabControlBar* pTabbed = pBar->GetTabbedBar();
      if (pTabbed && !pTabbed->IsTabShown(pBar) && pBar->IsShownByUser())
        pTabbed->SetTabShown(pBar, 1);
    }
  }
  UpdateArea();
}

int CPE_NavPanelMgr::AreAllPanelsHidden() {
  if (!m_pTabbedBar || !m_bShown || !m_bBarShown)
    return 1;
  for (CPE_DockControlBar* pBar : m_Bars) {
    CPE_TabControlBar* pTabbed = pBar->GetTabbedBar();
    if (pTabbed && pTabbed->IsTabShown(pBar) && !(pTabbed == m_pTabbedBar && m_bOwnBarAway))
      return 0;
  }
  return 1;
}

void CPE_NavPanelMgr::CollapsePanels() {
  // In panel order: a floating group a panel shows in is put away; the
  // first docked group shrinks to its strip, and the walk ends there.
  int bHidden = 0;
  for (CPE_DockControlBar* pBar : m_Bars) {
    CPE_TabControlBar* pTabbed = pBar->GetTabbedBar();
    if (!pTabbed)
      continue;
    if (!pTabbed->isFloating()) {
      pTabbed->Collapse(nullptr, 0);
      break;
    }
    if (!IsTabbedBarShown(pTabbed) || !pTabbed->IsTabShown(pBar))
      continue;
    if (pTabbed == m_pTabbedBar) {
      // Only this bar goes: the shared flag would hide every group.
      m_bOwnBarAway = 1;
    } else {
      // A group of its own goes out of sight with its tabs; the panels
      // stay open for the user and come back when the panels are shown.
      for (int i = 0; i < pTabbed->GetTabCount(); ++i)
        pTabbed->SetTabShown(pTabbed->GetTabBar(i), 0);
    }
    bHidden = 1;
  }
  if (bHidden)
    UpdateArea();
}

void CPE_NavPanelMgr::TabPanels() {
  if (!m_pTabbedBar || m_Bars.empty())
    return;
  // The bar docked at the left takes the panels; without one the frame's
  // bar docks there first.
  CPE_TabControlBar* pTarget = FindDockedTabbedBar();
  if (!pTarget) {
    DockOwnBar();
    pTarget = m_pTabbedBar;
  }
  // The panels of every other bar join it.
  for (CPE_TabControlBar* pBar : GetFloatingBars())
    MoveTabs(pBar, pTarget);
  if (pTarget != m_pTabbedBar)
    MoveTabs(m_pTabbedBar, pTarget);
  // Tabs in panel order. A panel the user closed stays closed, and so does
  // one whose tab is not to be shown.
  std::vector<int> shown;
  for (CPE_DockControlBar* pBar : m_Bars) {
    shown.push_back(pTarget->IsTabShown(pBar) && pBar->GetPanelInfo().m_bTabVisible ? 1 : 0);
    pTarget->RemoveTab(pBar);
  }
  for (size_t i = 0; i < m_Bars.size(); ++i) {
    pTarget->AddTab(m_Bars[i]);
    pTarget->SetTabShown(m_Bars[i], shown[i]);
  }
  m_bBarShown = 1;
  m_bOwnBarAway = 0;
  pTarget->SetActiveTab(0);
  if (!pTarget->IsCollapsed())
    pTarget->Collapse(nullptr, 0);
  UpdateArea();
}

void CPE_NavPanelMgr::SetSuppressed(int bSuppressed) {
  m_bSuppressed = bSuppressed ? 1 : 0;
  // A frame that never had its panels gets them now.
  if (!m_bSuppressed && m_Bars.empty() && m_CreatePanels) {
    m_CreatePanels();
    CollapsePanels();
  }
}

// ---------------------------------------------------------------------------
// Floating

int CPE_NavPanelMgr::ArePanelsFloating() const { return m_pTabbedBar && m_pTabbedBar->isFloating() ? 1 : 0; }

void CPE_NavPanelMgr::FloatPanels(const QRect& rect) {
  if (!m_pTabbedBar || m_pTabbedBar->isFloating())
    return;
  // The floating window keeps the bar's own width rules.
  QRect r = rect;
  // Floated again, the bar goes back where it last floated (while that
  // place is still on a screen).
  if ((r.width() <= 1 || r.height() <= 1) && !m_Bars.empty()) {
    const PanelRect& last = m_Bars.front()->GetRestoredState().m_RectFloat;
    const QRect remembered(last.left, last.top, last.right - last.left, last.bottom - last.top);
    if (remembered.width() > 1 && remembered.height() > 1 && QGuiApplication::screenAt(remembered.center()))
      r = remembered;
  }
  if (r.width() <= 1 || r.height() <= 1) {
    const QPoint origin = m_pDockArea ? m_pDockArea->mapToGlobal(QPoint(0, 0)) : QPoint();
    r = QRect(origin, QSize(kFloatSize, kFloatSize));
  }
  FloatBar(m_pTabbedBar, r);
  UpdateArea();
  SaveState(0);
}

void CPE_NavPanelMgr::FloatBar(CPE_TabControlBar* pBar, const QRect& rect) {
  // A floating bar follows its document's window in and out of sight.
  auto* pSub = qobject_cast<QMdiSubWindow*>(m_pOwnerFrame);
  if (pSub && pSub->mdiArea() && !m_bFollowsMdi && m_pTabbedBar) {
    m_bFollowsMdi = 1;
    m_Connections.push_back(QObject::connect(pSub->mdiArea(), &QMdiArea::subWindowActivated, m_pTabbedBar,
                                             [this](QMdiSubWindow*) { UpdateArea(); }));
  }
  // The floating frame's caption: title, close button (puts the bar away
  // until the panels are shown again), dragging (with the docking place
  // shown near the left edge), double-click docks back.
  QPointer<CPE_TabControlBar> bar(pBar);
  CPE_MultiMiniFrame* pCaption = pBar->GetFloatingCaption();
  pCaption->m_RedockTabBar = [this, bar] { return bar && DockFloatingPanels(bar) != 0; };
  pCaption->m_OnClose = [this, bar] {
    if (!bar)
      return;
    if (bar == m_pTabbedBar) {
      CollapsePanels();
    } else {
      for (int i = bar->GetTabCount() - 1; i >= 0; --i) {
        bar->GetTabBar(i)->SetShownByUser(0);
        bar->SetTabShown(bar->GetTabBar(i), 0);
      }
      UpdateArea();
    }
    SaveState(0);
  };
  pCaption->m_DragMoved = [this, bar](const QPoint& pos, Qt::KeyboardModifiers keys) {
    return bar && OnFloatingDragMoved(bar, pos, keys);
  };
  pCaption->m_DragEnded = [this, bar](const QPoint& pos) {
    if (bar)
      OnFloatingDragEnded(pos, bar);
  };
  pBar->UseFloatingCaption(1);
  pBar->setFloating(true);
  pBar->setGeometry(rect);
  if (pBar->IsCollapsed())
    pBar->Expand(nullptr, 0);
}

std::vector<CPE_TabControlBar*> CPE_NavPanelMgr::GetFloatingBars() const {
  std::vector<CPE_TabControlBar*> bars;
  for (const QPointer<CPE_TabControlBar>& pBar : m_FloatingBars) {
    if (pBar)
      bars.push_back(pBar);
  }
  return bars;
}

CPE_TabControlBar* CPE_NavPanelMgr::FindTabbedBarDockedAt(int nAlignments) const {
  for (CPE_DockControlBar* pBar : m_Bars) {
    CPE_TabControlBar* pTabbed = pBar->GetTabbedBar();
    if (pTabbed && (pTabbed->GetDockAlignment() & nAlignments)) return pTabbed;
  }
  return nullptr;
}

CPE_TabControlBar* CPE_NavPanelMgr::FindDockedTabbedBar() const {
  return FindTabbedBarDockedAt(CPE_TabControlBar::kAlignLeft | CPE_TabControlBar::kAlignRight);
}

CPE_TabControlBar* CPE_NavPanelMgr::FindHorzDockedTabbedBar() const {
  return FindTabbedBarDockedAt(CPE_TabControlBar::kAlignTop | CPE_TabControlBar::kAlignBottom);
}

CPE_TabControlBar* CPE_NavPanelMgr::FindDockedTabBar() const {
  CPE_TabControlBar* pDocked = FindDockedTabbedBar();
  if (!pDocked || !m_bShown || !m_bBarShown)
    return nullptr;
  return pDocked->CountShownTabs() > 0 ? pDocked : nullptr;
}

void CPE_NavPanelMgr::NoteFloating(CPE_DockControlBar* pBar, const QRect& rect) {
  PanelState kept = pBar->GetRestoredState();
  kept.m_bFloating = 1;
  kept.m_RectFloat = PanelRect{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
  pBar->RestoreState(&kept);
}

int CPE_NavPanelMgr::DockInNewTabbedBar(CPE_DockControlBar* pBar) {
  if (!pBar)
    return 0;
  if (pBar->GetTabbedBar())
    return 1;
  const PanelState& state = pBar->GetRestoredState();
  if (state.m_bFloating) {
    const PanelRect& r = state.m_RectFloat;
    QRect place(r.left, r.top, r.right - r.left, r.bottom - r.top);
    if (place.width() <= 1 || place.height() <= 1) {
      const QPoint origin = m_pDockArea ? m_pDockArea->mapToGlobal(QPoint(0, 0)) : QPoint();
      place = QRect(origin, QSize(kFloatSize, kFloatSize));
    }
    MakeFloatingBar({pBar}, place);
    return 1;
  }
  // Docked, the bar takes the frame's panel area: its bar holds one group,
  // so another panel there keeps the place.
  if (!m_pTabbedBar || m_pTabbedBar->isFloating() || m_pTabbedBar->GetTabCount() > 0)
    return 0;
  m_pTabbedBar->AddTab(pBar);
  pBar->SetAttached(1);
  UpdateArea();
  return 1;
}

void CPE_NavPanelMgr::WireBar(CPE_TabControlBar* pBar) {
  m_Connections.push_back(
      QObject::connect(pBar, &CPE_TabControlBar::stateChanged, pBar, [this] {
        if (m_bSavesHeld)
          m_bSavePending = 1;
        else
          SaveState(0);
      }));
  m_Connections.push_back(QObject::connect(pBar, &CPE_TabControlBar::menuRequested, pBar,
                                           [this](const QPoint& pos) { ShowPanelMenu(pos); }));
  m_Connections.push_back(QObject::connect(pBar, &CPE_TabControlBar::tabTornOut, pBar,
                                           [this](CPE_DockControlBar* pPanel, const QPoint& pos) {
                                             TearOutTab(pPanel, pos);
                                           }));
}

CPE_TabControlBar* CPE_NavPanelMgr::MakeFloatingBar(const std::vector<CPE_DockControlBar*>& panels,
                                                     const QRect& rect) {
  auto* pBar = new CPE_TabControlBar(m_pContainer ? m_pContainer : m_pDockArea);
  pBar->SetFrameWidthSource(m_pDockArea ? m_pDockArea->parentWidget() : nullptr);
  pBar->SetLastWidth(rect.width());
  WireBar(pBar);
  for (CPE_DockControlBar* pPanel : panels)
    pBar->AddTab(pPanel);
  pBar->SetActiveTab(0);
  m_FloatingBars.emplace_back(pBar);
  FloatBar(pBar, rect);
  return pBar;
}

void CPE_NavPanelMgr::MoveTabs(CPE_TabControlBar* from, CPE_TabControlBar* to) {
  if (!from || !to || from == to)
    return;
  // The panels keep whether their tab shows; the receiving bar keeps its
  // open tab.
  std::vector<int> shown;
  for (int i = 0; i < from->GetTabCount(); ++i)
    shown.push_back(from->IsTabShown(from->GetTabBar(i)));
  std::vector<CPE_DockControlBar*> order;
  for (int i = 0; i < from->GetTabCount(); ++i)
    order.push_back(from->GetTabBar(i));
  CPE_DockControlBar* pOpen = to->GetTabBar(to->GetActiveTab());
  std::vector<CPE_DockControlBar*> panels;
  from->TakeTabsWithFlag(panels, 0);
  for (CPE_DockControlBar* pPanel : panels) {
    to->AddTab(pPanel);
    const auto it = std::find(order.begin(), order.end(), pPanel);
    to->SetTabShown(pPanel, shown[static_cast<size_t>(it - order.begin())]);
  }
  if (pOpen)
    to->SetActiveTab(to->FindTab(pOpen));
  if (from != m_pTabbedBar && from->GetTabCount() == 0)
    DropFloatingBar(from);
}

void CPE_NavPanelMgr::DropFloatingBar(CPE_TabControlBar* pBar) {
  m_FloatingBars.erase(std::remove(m_FloatingBars.begin(), m_FloatingBars.end(), pBar), m_FloatingBars.end());
  if (CPE_MultiMiniFrame* pCaption = pBar->FindFloatingCaption()) {
    pCaption->m_RedockTabBar = nullptr;
    pCaption->m_OnClose = nullptr;
    pCaption->m_DragMoved = nullptr;
    pCaption->m_DragEnded = nullptr;
  }
  pBar->hide();
  pBar->deleteLater();
}

int CPE_NavPanelMgr::TearOutTab(CPE_DockControlBar* pPanel, const QPoint& globalPos) {
  CPE_TabControlBar* pFrom = pPanel ? pPanel->GetTabbedBar() : nullptr;
  // Only one of several tabs leaves its bar.
  if (!pFrom || !pFrom->IsTabShown(pPanel) || pFrom->CountShownTabs() < 2)
    return 0;
  CPE_AppImpl* pApp = GetHostApp();
  if (pApp && pApp->IsInPlaceActive())
    return 0;
  pFrom->RemoveTab(pPanel);
  NoteFloating(pPanel, QRect(globalPos, QSize(kFloatSize, kFloatSize)));
  if (!DockInNewTabbedBar(pPanel)) {
    pFrom->AddTab(pPanel);
    return 0;
  }
  // The page view of the active view tells the panels its page again
  // (message 1054), so the panel in its new bar marks it.
  IPDE_PEDocument* pActive = pApp ? pApp->GetActiveDocument() : nullptr;
  IPDE_DocView* pDocView = pActive ? pActive->GetActiveDocView() : nullptr;
  if (HWND hPageView = pDocView ? pDocView->GetViewerWindow() : nullptr)
    platform::PostMessage(hPageView, kPageViewPanelsMessage, 0, 0);
  // The docked bar it left folds to its strip.
  if (pFrom == m_pTabbedBar && !pFrom->isFloating())
    pFrom->Collapse(nullptr, 0);
  UpdateArea();
  SaveState(0);
  return 1;
}

int CPE_NavPanelMgr::DockFloatingPanels(CPE_TabControlBar* pBar) {
  if (!pBar || !m_pTabbedBar || !pBar->isFloating())
    return 0;
  CPE_TabControlBar* pDocked = FindDockedTabbedBar();
  if (pDocked && pDocked != pBar) {
    MoveTabs(pBar, pDocked);
    m_bBarShown = 1;
    m_bOwnBarAway = 0;
    UpdateArea();
    SaveState(0);
    return 1;
  }
  bool docksHorizontally = false;
  for (int i = 0; i < pBar->GetTabCount(); ++i)
    docksHorizontally = docksHorizontally || pBar->GetTabBar(i)->GetPanelInfo().m_nBarFlag != 0;
  CPE_TabControlBar* pHorz = docksHorizontally ? FindHorzDockedTabbedBar() : nullptr;
  if (pHorz && pHorz != pBar) {
    MoveTabs(pBar, pHorz);
    if (pDocked)
      pDocked->Collapse(nullptr, 0);
    UpdateArea();
    SaveState(0);
    return 1;
  }
  if (pBar == m_pTabbedBar)
    return DockOwnBar();
  // The panel area holds the frame's own bar: the panels it floated with
  // keep floating where they were, and this bar's panels dock in it.
  if (m_pTabbedBar->isFloating() && m_pTabbedBar->GetTabCount() > 0) {
    CPE_DockControlBar* pOpen = m_pTabbedBar->GetTabBar(m_pTabbedBar->GetActiveTab());
    CPE_TabControlBar* pApart = MakeFloatingBar({}, m_pTabbedBar->geometry());
    MoveTabs(m_pTabbedBar, pApart);
    if (pOpen)
      pApart->SetActiveTab(pApart->FindTab(pOpen));
  }
  CPE_DockControlBar* pOpen = pBar->GetTabBar(pBar->GetActiveTab());
  MoveTabs(pBar, m_pTabbedBar);
  if (pOpen)
    m_pTabbedBar->SetActiveTab(m_pTabbedBar->FindTab(pOpen));
  if (m_pTabbedBar->isFloating())
    return DockOwnBar();
  m_pTabbedBar->Collapse(nullptr, 0);
  m_bBarShown = 1;
  m_bOwnBarAway = 0;
  UpdateArea();
  SaveState(0);
  return 1;
}

void CPE_NavPanelMgr::HideDockHighlight() {
  m_nHighlightSide = -1;
  if (m_pDockHighlight)
    m_pDockHighlight->hide();
}

bool CPE_NavPanelMgr::OnFloatingDragMoved(CPE_TabControlBar* pBar, const QPoint& globalPos,
                                          Qt::KeyboardModifiers keys) {
  QWidget* pClient = m_pDockArea ? m_pDockArea->parentWidget() : nullptr;
  DragMoveInput in;
  in.hasDockManager = pClient != nullptr;
  in.nearEdge = pClient ? EdgeNear(pClient, globalPos) : DockEdge::None;
  // The panels dock at the frame's left edge only.
  in.mayDockLeft = true;
  in.mayDockRight = false;
  in.ownerHasNavPanelMgr = true;
  in.navTabBarDocked = FindDockedTabBar() != nullptr && FindDockedTabBar() != pBar;
  in.ctrlHeld = (keys & Qt::ControlModifier) != 0;
  in.previousSide = m_nHighlightSide;
  const DragMoveResult result = DecideDragMove(in);
  m_nHighlightSide = result.side;
  if (!result.moveOutline || result.side != static_cast<int>(DockEdge::Left)) {
    if (m_pDockHighlight)
      m_pDockHighlight->hide();
    return false;
  }
  // Where the bar would go: the panel strip along the left edge.
  if (!m_pDockHighlight) {
    auto* pBand = new QRubberBand(QRubberBand::Rectangle, pClient);
    pBand->setObjectName(QStringLiteral("PanelDockHighlight"));
    m_pDockHighlight = pBand;
  }
  const int width = m_nPanelWidth > 0 ? m_nPanelWidth : kDefaultWidth;
  m_pDockHighlight->setGeometry(0, 0, std::min(width, pClient->width()), pClient->height());
  m_pDockHighlight->show();
  m_pDockHighlight->raise();
  return true;
}

int CPE_NavPanelMgr::MergeFloatingBar(CPE_TabControlBar* pDropped, const QPoint& globalPos) {
  if (!pDropped || !pDropped->isFloating())
    return 0;
  std::vector<CPE_TabControlBar*> targets = GetFloatingBars();
  if (m_pTabbedBar && m_pTabbedBar->isFloating())
    targets.push_back(m_pTabbedBar);
  for (CPE_TabControlBar* pTarget : targets) {
    if (pTarget == pDropped || !pTarget->isVisible())
      continue;
    const QPoint local = pTarget->mapFromGlobal(globalPos);
    if (!pTarget->rect().contains(local))
      continue;
    DropArea area = DropArea::Elsewhere;
    QWidget* pCaption = pTarget->titleBarWidget();
    CPE_PanelTabBar* pStrip = pTarget->GetTabWnd()->GetPanelTabBar();
    if (pCaption && pCaption->isVisible() && pCaption->rect().contains(pCaption->mapFromGlobal(globalPos)))
      area = DropArea::Caption;
    else if (pStrip && pStrip->isVisible() && pStrip->rect().contains(pStrip->mapFromGlobal(globalPos)))
      area = DropArea::TabArea;
    // Dropped beside the target's panels: both stay as they were.
    if (!AcceptsFloatingFrameDrop(area))
      return 0;
    if (pDropped == m_pTabbedBar) {
      // The frame's own bar stays: it takes the target's panels and place.
      CPE_DockControlBar* pOpen = pTarget->GetTabBar(pTarget->GetActiveTab());
      const QRect place = pTarget->geometry();
      MoveTabs(pTarget, m_pTabbedBar);
      if (pOpen)
        m_pTabbedBar->SetActiveTab(m_pTabbedBar->FindTab(pOpen));
      m_pTabbedBar->setGeometry(place);
    } else {
      MoveTabs(pDropped, pTarget);
    }
    UpdateArea();
    SaveState(0);
    return 1;
  }
  return 0;
}

int CPE_NavPanelMgr::DockOwnBar() {
  if (!m_pTabbedBar || !m_pTabbedBar->isFloating())
    return 0;
  // The place it floated at is kept for the next time it floats.
  for (CPE_DockControlBar* pBar : m_Bars) {
    PanelState now;
    if (!pBar->GetState(&now))
      continue;
    PanelState kept = pBar->GetRestoredState();
    kept.m_RectFloat = now.m_RectFloat;
    kept.m_nID = now.m_nID;
    pBar->RestoreState(&kept);
  }
  m_pTabbedBar->UseFloatingCaption(0);
  m_pTabbedBar->setFloating(false);
  // The toolkit refuses to dock back a dock widget that has a main window
  // above it which does not hold it (the program's frame): the bar becomes
  // a child of its container again directly.
  if (m_pTabbedBar->isWindow())
    m_pTabbedBar->setWindowFlags(Qt::Widget);
  m_pTabbedBar->Collapse(nullptr, 0);
  m_bBarShown = 1;
  m_bOwnBarAway = 0;
  UpdateArea();
  SaveState(0);
  return 1;
}


int CPE_NavPanelMgr::OnFloatingDragEnded(const QPoint& globalPos, CPE_TabControlBar* pBar) {
  HideDockHighlight();
  if (!pBar)
    pBar = m_pTabbedBar;
  if (!pBar || !pBar->isFloating())
    return 0;
  // Over another floating bar's caption or tabs it joins that bar.
  if (MergeFloatingBar(pBar, globalPos))
    return 0;
  QWidget* pClient = m_pDockArea ? m_pDockArea->parentWidget() : nullptr;
  DockRequest request;
  request.edgeUnderCursor = pClient ? EdgeNear(pClient, globalPos) : DockEdge::None;
  request.frameHoldsNavTabBar = true;
  request.ownerIsDocFrame = true;
  // A docked tabbed bar takes no second one beside it.
  request.tabBarDockedAt[static_cast<int>(DockEdge::Left)] =
      FindDockedTabBar() != nullptr && FindDockedTabBar() != pBar;
  const DockDecision decision = DecideDocking(request);
  // The frame keeps its panels along its left edge only: the other edges
  // the rules allow have no panel area here, so the bar stays floating.
  if (decision.action == DockAction::None || decision.edge != DockEdge::Left) {
    SaveState(0);
    return 0;
  }
  if (pBar != m_pTabbedBar)
    MoveTabs(pBar, m_pTabbedBar);
  DockOwnBar();
  // Carried to the edge, the bar docks open at its active tab.
  m_pTabbedBar->Expand(nullptr, 0);
  UpdateArea();
  SaveState(0);
  return 1;
}

// ---------------------------------------------------------------------------
// Hidden tabs

int CPE_NavPanelMgr::IsTabHidden(const CFX_ByteString& name) const {
  return std::find(m_HiddenTabs.begin(), m_HiddenTabs.end(), name) != m_HiddenTabs.end() ? 1 : 0;
}

void CPE_NavPanelMgr::AddHiddenTab(const CFX_ByteString& name) {
  if (!IsTabHidden(name))
    m_HiddenTabs.push_back(name);
}

void CPE_NavPanelMgr::RemoveHiddenTab(const CFX_ByteString& name) {
  auto it = std::find(m_HiddenTabs.begin(), m_HiddenTabs.end(), name);
  if (it != m_HiddenTabs.end())
    m_HiddenTabs.erase(it);
}

// ---------------------------------------------------------------------------
// Layout state

void CPE_NavPanelMgr::HoldSaves(int bHold) {
  if (bHold) {
    m_bSavesHeld = 1;
    for (CPE_DockControlBar* pBar : m_Bars)
      pBar->SetSavesHeld(1);
    return;
  }
  if (!m_bSavesHeld)
    return;
  int pending = m_bSavePending;
  for (CPE_DockControlBar* pBar : m_Bars) {
    pending = pending || pBar->IsSavePending();
    pBar->SetSavesHeld(0);
  }
  m_bSavesHeld = 0;
  m_bSavePending = 0;
  if (pending)
    SaveState(0);
}

void CPE_NavPanelMgr::SaveState(int bCollect) {
  if (!m_bAttached)
    return;
  // Every bar's state is written now: nothing held is left to write.
  m_bSavePending = 0;
  m_SavedStates.clear();
  IReader_RegistryManager* pStore = Store();
  for (CPE_DockControlBar* pBar : m_Bars) {
    pBar->SavePanelState(pStore);
    pBar->SetSavesHeld(m_bSavesHeld);
    if (bCollect && HistoryKeepsLayouts()) {
      PanelState state;
      pBar->GetState(&state);
      m_SavedStates.push_back(state);
    }
  }
}

std::vector<std::unique_ptr<CPE_HistoryPane>> CPE_NavPanelMgr::GetHistoryPanes() const {
  std::vector<std::unique_ptr<CPE_HistoryPane>> panes;
  for (const PanelState& s : m_SavedStates) {
    auto pPane = std::make_unique<CPE_HistoryPane>();
    pPane->Count = s.m_nCount;
    pPane->ID = s.m_nID;
    pPane->Index = s.m_nIndex;
    pPane->IsFloating = s.m_bFloating;
    pPane->IsTabbed = s.m_bTabbed;
    pPane->IsVisible = s.m_bVisible;
    pPane->MRUWidth = s.m_nMRUWidth;
    pPane->ParentWnd = s.m_nParentWnd;
    pPane->PinState = s.m_nPinState;
    pPane->RecentFrameAlignment = s.m_nAlignment;
    pPane->RecentRowIndex = 0;
    pPane->Active = s.m_bActive;
    pPane->RectRecentDocked = std::make_unique<int[]>(4);
    pPane->RectRecentFloat = std::make_unique<int[]>(4);
    ToInts(s.m_RectDocked, pPane->RectRecentDocked.get());
    ToInts(s.m_RectFloat, pPane->RectRecentFloat.get());
    pPane->Name = s.m_Name;
    panes.push_back(std::move(pPane));
  }
  return panes;
}

int CPE_NavPanelMgr::RestoreFileLayout(const CFX_WideString& fileKey) {
  CPE_AppImpl* pApp = GetHostApp();
  CPE_FileHistory* pHistory = pApp && HistoryKeepsLayouts() ? pApp->GetFileHistory() : nullptr;
  CPE_HistoryEx* pEntry = pHistory && !fileKey.IsEmpty() ? pHistory->Find(fileKey) : nullptr;
  if (!pEntry)
    return 0;
  for (const auto& pPane : pEntry->panes) {
    // States of panels that no longer exist are ignored.
    CPE_DockControlBar* pBar = FindPanel(pPane->Name.UTF8Encode());
    if (!pBar)
      continue;
    PanelState s;
    s.m_nCount = pPane->Count;
    s.m_nID = pPane->ID;
    s.m_nIndex = pPane->Index;
    s.m_bFloating = pPane->IsFloating;
    s.m_bTabbed = pPane->IsTabbed;
    s.m_bVisible = pPane->IsVisible;
    s.m_nMRUWidth = pPane->MRUWidth;
    s.m_nParentWnd = pPane->ParentWnd;
    s.m_nPinState = pPane->PinState;
    s.m_nAlignment = pPane->RecentFrameAlignment;
    s.m_nRowIndex = pPane->RecentRowIndex;
    s.m_bActive = pPane->Active;
    if (pPane->RectRecentDocked)
      s.m_RectDocked = FromInts(pPane->RectRecentDocked.get());
    if (pPane->RectRecentFloat)
      s.m_RectFloat = FromInts(pPane->RectRecentFloat.get());
    s.m_Name = pPane->Name;
    if (!pBar->RestoreState(&s))
      return 0;
  }
  // A width that leaves the frame less than 30 pixels becomes 250.
  int width = pEntry->LeftWidth;
  const int frameWidth = m_pOwnerFrame ? m_pOwnerFrame->width() : 0;
  if (width > 0 && frameWidth > 0 && width > frameWidth - 30)
    width = 250;
  // The entry's sizes are taken as they are: a width of 0 gives the
  // default width, a height below 50 the default height.
  m_nPanelWidth = width;
  g_nPanelWidth = width;
  m_nPanelHeight = pEntry->BottomHeight;
  g_nPanelHeight = pEntry->BottomHeight;
  m_bLayoutRestored = 1;
  return 1;
}

// ---------------------------------------------------------------------------
// Placing the bars

void CPE_NavPanelMgr::MakeTabbedBar() {
  if (m_pTabbedBar || !m_pDockArea)
    return;
  m_pContainer = new QWidget(m_pDockArea);
  m_pContainer->setObjectName("NavPanelContainer");
  auto* pRow = new QHBoxLayout(m_pContainer);
  pRow->setContentsMargins(0, 0, 0, 0);
  pRow->setSpacing(0);
  m_pTabbedBar = new CPE_TabControlBar(m_pContainer);
  m_pTabbedBarAlive = m_pTabbedBar;
  m_pSlider = new CSlider(m_pTabbedBar, m_pContainer);
  m_pTabbedBar->SetSlider(m_pSlider);
  m_pTabbedBar->SetFrameWidthSource(m_pDockArea->parentWidget());
  pRow->addWidget(m_pTabbedBar);
  pRow->addWidget(m_pSlider);
  if (m_pDockArea->layout())
    m_pDockArea->layout()->addWidget(m_pContainer);
}

void CPE_NavPanelMgr::Attach(int bRestored) {
  if (m_Bars.empty() || !m_pDockArea || m_bTabsPlaced) {
    m_bAttached = 1;
    return;
  }
  m_bTabsPlaced = 1;
  MakeTabbedBar();
  // A restored layout brings its own width; else the one chosen last.
  if (bRestored) {
    g_nPanelWidth = m_nPanelWidth;
    g_nPanelHeight = m_nPanelHeight;
  }
  // Pages first: the bars are tabbed in registration order.
  IReader_RegistryManager* pStore = Store();
  int active = 0;
  int anyExpanded = 0;
  int floating = 0;
  PanelRect floatRect;
  // The bars that floated, by the tabbed bar they floated in.
  std::vector<std::pair<int, std::vector<CPE_DockControlBar*>>> floatingGroups;
  int anyDocked = 0;
  // The first tab added becomes current: no view is made until the bar
  // knows whether it opens, and at which tab.
  m_pTabbedBar->SetPlacingTabs(1);
  for (CPE_DockControlBar* pBar : m_Bars) {
    // The file's layout was given to the bars; else each reads its key.
    const int loaded = bRestored ? 1 : pBar->LoadState(pStore);
    const PanelState& state = pBar->GetRestoredState();
    m_pTabbedBar->AddTab(pBar);
    // A panel saved as closed starts closed; the panel's own tab-visible
    // flag stays as its handler gave it, so the panel shows as any other
    // once it is asked for (also after a reset or in a bar of its own).
    if (loaded && !state.m_bVisible) {
      m_pTabbedBar->SetTabShown(pBar, 0);
      pBar->SetShownByUser(0);
    }
    if (loaded && state.m_bTabbed && state.m_bActive && state.m_bVisible) {
      active = m_pTabbedBar->FindTab(pBar);
      anyExpanded = 1;
    }
    if (loaded && state.m_bFloating) {
      auto group = std::find_if(floatingGroups.begin(), floatingGroups.end(),
                                [&state](const auto& g) { return g.first == state.m_nParentWnd; });
      if (group == floatingGroups.end())
        floatingGroups.push_back({state.m_nParentWnd, {pBar}});
      else
        group->second.push_back(pBar);
    } else {
      anyDocked = 1;
    }
    pBar->SetAttached(1);
  }
  // Without a docked panel the frame's bar floats with the first group;
  // every other group floats in a bar of its own where it floated.
  size_t firstApart = 0;
  if (!anyDocked && !floatingGroups.empty()) {
    floating = 1;
    floatRect = floatingGroups.front().second.front()->GetRestoredState().m_RectFloat;
    firstApart = 1;
  }
  std::vector<std::vector<CPE_DockControlBar*>> apart;
  for (size_t g = firstApart; g < floatingGroups.size(); ++g) {
    std::vector<CPE_DockControlBar*>& panels = floatingGroups[g].second;
    for (CPE_DockControlBar* pBar : panels) {
      if (m_pTabbedBar->FindTab(pBar) == active)
        active = 0;
      m_pTabbedBar->RemoveTab(pBar);
    }
    // A group's tabs come back in the order they had.
    std::stable_sort(panels.begin(), panels.end(), [](const CPE_DockControlBar* a, const CPE_DockControlBar* b) {
      return a->GetRestoredState().m_nIndex < b->GetRestoredState().m_nIndex;
    });
    apart.push_back(panels);
  }
  // The frame's bar opens at the width chosen last in any frame.
  m_pTabbedBar->ShareLastWidth(&g_nPanelWidth);
  m_Connections.push_back(QObject::connect(m_pTabbedBar, &CPE_TabControlBar::widthChosen, m_pTabbedBar, [this](int w) {
    CPE_NavPanelMgr::SetPanelWidth(w);
    m_nPanelWidth = w;
  }));
  WireBar(m_pTabbedBar);
  // A double click on the caption floats the bar, and docks it again.
  m_Connections.push_back(QObject::connect(m_pTabbedBar, &CPE_TabControlBar::captionDoubleClicked, m_pTabbedBar, [this] {
    // An in-place active document keeps its panels where they are.
    CPE_AppImpl* pApp = GetHostApp();
    if (pApp && pApp->IsInPlaceActive())
      return;
    if (m_pTabbedBar->isFloating())
      DockFloatingPanels(m_pTabbedBar);
    else
      FloatPanels(QRect());
  }));
  m_pTabbedBar->SetActiveTab(active);
  m_pTabbedBar->SetPlacingTabs(0);
  // A first open shows the collapsed strip; a bar left open stays open.
  if (anyExpanded)
    m_pTabbedBar->Expand(m_pTabbedBar->GetTabBar(active), 0);
  else
    m_pTabbedBar->Collapse(nullptr, 0);
  // Saving starts once every bar has read its own state.
  m_bAttached = 1;
  if (floating)
    FloatPanels(QRect(floatRect.left, floatRect.top, floatRect.right - floatRect.left,
                      floatRect.bottom - floatRect.top));
  for (const std::vector<CPE_DockControlBar*>& panels : apart) {
    // The group's first tab gets a tabbed bar of its own where it floated;
    // the others join it as tabs. A bar no place takes ends the placing.
    CPE_DockControlBar* pFirst = panels.front();
    if (!DockInNewTabbedBar(pFirst)) {
      m_bAttached = 0;
      UpdateArea();
      return;
    }
    CPE_TabControlBar* pGroup = pFirst->GetTabbedBar();
    CPE_DockControlBar* pOpen = nullptr;
    for (CPE_DockControlBar* pBar : panels) {
      pGroup->AddTab(pBar);
      if (!pBar->IsShownByUser())
        pGroup->SetTabShown(pBar, 0);
      const PanelState& saved = pBar->GetRestoredState();
      if (saved.m_bTabbed && saved.m_bActive && saved.m_bVisible)
        pOpen = pBar;
    }
    pGroup->SetActiveTab(pOpen ? pGroup->FindTab(pOpen) : 0);
  }
  UpdateArea();
}

// ---------------------------------------------------------------------------
// Commands

int CPE_NavPanelMgr::OnCommand(UINT nID) {
  CPE_AppImpl* pApp = GetHostApp();
  if (nID == kCmdTogglePanels) {
    if (m_bSuppressed)
      return 1;
    ShowAllPanels(AreAllPanelsHidden());
    return 1;
  }
  if (nID == kCmdResetPanels) {
    if (!m_bSuppressed)
      TabPanels();
    return 1;
  }
  if (nID < kFirstPanelCmd || nID > kLastPanelCmd)
    return 0;
  IPDE_PanelHandler* pHandler = pApp ? pApp->GetPanelHandlerById(static_cast<int>(nID)) : nullptr;
  if (!pHandler || m_bSuppressed)
    return 1;
  const CFX_ByteString name = pHandler->GetName();
  if (IsPanelHidden(name.c_str())) {
    ShowPanel(name.c_str(), 1);
  } else if (m_pTabbedBar && !m_pTabbedBar->isFloating()) {
    m_pTabbedBar->Collapse(nullptr, 0);
  }
  return 1;
}

int CPE_NavPanelMgr::OnUpdateCommandUI(CCmdUI* pCmdUI) {
  if (!pCmdUI)
    return 0;
  const UINT nID = pCmdUI->m_nID;
  if (nID == kCmdTogglePanels) {
    pCmdUI->Enable(!m_bSuppressed);
    if (!m_bSuppressed)
      pCmdUI->SetText(AreAllPanelsHidden() ? Text(5536, u"S&how Navigation Panels")
                                           : Text(5537, u"H&ide Navigation Panels"));
    return 1;
  }
  if (nID == kCmdResetPanels) {
    pCmdUI->Enable(!m_bSuppressed && m_pTabbedBar != nullptr);
    return 1;
  }
  if (nID < kFirstPanelCmd || nID > kLastPanelCmd)
    return 0;
  CPE_AppImpl* pApp = GetHostApp();
  IPDE_PanelHandler* pHandler = pApp ? pApp->GetPanelHandlerById(static_cast<int>(nID)) : nullptr;
  if (!pHandler || !FindPanel(pHandler->GetName())) {
    pCmdUI->Enable(FALSE);
    pCmdUI->SetCheck(0);
    return 1;
  }
  const CFX_ByteString name = pHandler->GetName();
  pCmdUI->Enable(!m_bSuppressed && !IsTabHidden(name));
  pCmdUI->SetCheck(IsPanelHidden(name.c_str()) ? 0 : 1);
  return 1;
}

void CPE_NavPanelMgr::FillPanelMenu(QMenu* pMenu) const {
  // The "Navigation Panel" menu of the program's resources.
  const platform::ResourceModule* pModule = platform::ResourceModule::Find("Quillon");
  const platform::MenuTemplate* pSource = pModule ? pModule->GetMenu(kPanelMenu) : nullptr;
  if (pSource && !pSource->items.empty() && pSource->items.front().popup) {
    for (const platform::MenuItemTemplate& item : pSource->items.front().children) {
      if (item.separator) {
        pMenu->addSeparator();
        continue;
      }
      QAction* pAction = pMenu->addAction(platform::ToQString(item.text));
      pAction->setData(item.id);
    }
  } else {
    pMenu->addAction(QStringLiteral("S&how Navigation Panel Buttons"))->setData(kCmdTogglePanels);
    pMenu->addAction(QStringLiteral("&Reset All Panels"))->setData(kCmdResetPanels);
  }
  // The commands take the language file's texts of this menu.
  TranslateMenuTexts(pMenu, "Quillon", kPanelMenu, 1);
  for (QAction* pAction : pMenu->actions())
    pAction->setEnabled(!m_bSuppressed);
}

void CPE_NavPanelMgr::ShowPanelMenu(const QPoint& globalPos) {
  if (!m_pTabbedBar)
    return;
  QMenu menu(m_pTabbedBar);
  FillPanelMenu(&menu);
  QAction* pChosen = menu.exec(globalPos);
  if (pChosen && pChosen->data().isValid())
    OnCommand(pChosen->data().toUInt());
}
