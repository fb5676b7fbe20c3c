// The main frame's start window, read mode, leaving full screen, the
// visibility of toolbars and menu bar, and the task pane's edit modes.

#include <QAction>
#include <QCursor>
#include <QStatusBar>
#include <QIcon>
#include <QPixmap>
#include <QEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTimer>

#include "api/CCmdUI.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_AppState.h"
#include "app/core/CPE_Preferences.h"
#include "app/core/app_host.h"
#include "app/core/image_resources.h"
#include "app/core/localisation.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_ChildFrame.h"
#include "app/shell/CPE_EditModes.h"
#include "app/shell/CPE_StartupWnd.h"
#include "app/shell/CPE_ToolPane.h"
#include "app/shell/CPE_ToolReBar.h"
#include "app/shell/task_pane_pages.h"
#include "api/IReader_TaskPaneToolHandler.h"
#include "app/shell/CPE_View.h"
#include "app/ui/uimgr/CPE_MenuItemImpl.h"
#include "api/CReader_Menu.h"
#include "api/CReader_MenuBar.h"
#include "app/ui/toolbars/CPE_FullScreenBar.h"
#include "app/ui/toolbars/CPE_ReadModeBtn.h"
#include "app/ui/toolbars/CPE_ReadModeFloatBar.h"
#include "app/ui/toolbars/CPE_ToolBar.h"
#include "app/ui/toolbars/CPE_ToolBarImpl.h"
#include "app/ui/toolbars/CPE_ToolsUIMgr.h"
#include "app/ui/uimgr/CPE_UIMgrImpl.h"
#include "app/ui/uimgr/ui_windows.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/window_functions.h"

namespace {

// Keeps the start window centred in the document area.
class StartWindowCentrer : public QObject {
 public:
  // Parenting the filter to the start window ties their lifetimes: Qt deletes it with that window
  // and then stops sending it the watched widget's events.
  StartWindowCentrer(CMainFrame* pFrame, QObject* pParent) : QObject(pParent), m_pFrame(pFrame) {}

 protected:
  bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
    // Only a resize matters here. The event is still handed to the base class and not swallowed,
    // so the watched viewport goes on to handle its own resize.
    if (pEvent->type() == QEvent::Resize)
      m_pFrame->CenterStartWindow();
    return QObject::eventFilter(pWatched, pEvent);
  }

 private:
  CMainFrame* m_pFrame;
};

// Gives null both without an area and when the area holds no tab bar, so each caller tests the
// result before showing or hiding it.
QTabBar* TabBarOf(QMdiArea* pArea) { return pArea ? pArea->findChild<QTabBar*>() : nullptr; }

}  // namespace

// ---------------------------------------------------------------------------
// Start window

void CMainFrame::CreateStartWindow() {
  // A second call does nothing, and without the tab area there is no viewport to serve as parent.
  if (m_pStartupWnd || !m_pTabArea)
    return;
  QWidget* pArea = m_pTabArea->viewport();
  m_pStartupWnd = new CPE_StartupWnd(pArea, GetSafeHwnd());
  if (m_pToolbarUpdate) {
    for (CPE_ToolPane* pStrip : {m_pStartupWnd->GetRecentStrip(), m_pStartupWnd->GetActionStrip(),
                                 m_pStartupWnd->GetOpenStrip()})
      pStrip->AttachIdleSource(m_pToolbarUpdate);
  }
  pArea->installEventFilter(new StartWindowCentrer(this, m_pStartupWnd));
  if (CPE_AppImpl* pHost = GetHostApp()) {
    // The host is handed a raw pointer, while the frame owns the handler through m_pStartupEvent.
    // The object must therefore stay alive for as long as it is registered.
    m_pStartupEvent = std::make_unique<CPE_StartupWndAppEvent>(this);
    pHost->RegisterAppEventHandler(m_pStartupEvent.get());
  }
  // The start window is the context object, so the connection ends when that window is destroyed.
  // The zero timer defers the count to the next turn of the event loop; counting at once would
  // still include the tab being closed and leave the start window hidden.
  connect(m_pTabArea, &QMdiArea::subWindowActivated, m_pStartupWnd, [this] {
    // A closing tab leaves the list a moment later.
    QTimer::singleShot(0, this, [this] { UpdateStartWindowVisibility(); });
  });
  // No tab has been activated yet, so the first state has to be set by hand.
  UpdateStartWindowVisibility();
}

// Runs on each resize of the document area and before each showing. The start window is not in a
// layout, so nothing else keeps it in place.
void CMainFrame::CenterStartWindow() {
  if (!m_pStartupWnd)
    return;
  // Centred in the document area, whatever its size: an area narrower (or
  // lower) than the start window puts its edge before the area's.
  QWidget* pArea = m_pStartupWnd->parentWidget();
  // An area 1000 wide and a window 600 wide give 500 - 300 = 200. With an area only 400 wide the
  // result is 200 - 300 = -100, and both sides are cut off equally.
  const int x = pArea->width() / 2 - m_pStartupWnd->width() / 2;
  const int y = pArea->height() / 2 - m_pStartupWnd->height() / 2;
  m_pStartupWnd->move(x, y);
  pArea->update();
}

void CMainFrame::UpdateStartWindowVisibility() {
  if (!m_pStartupWnd)
    return;
  // While the frame closes, its tabs go too and the count reaches 0; m_bClosing keeps the start
  // window from coming up at that moment.
  const bool show = CountDocumentTabs() == 0 && !m_bClosing;
  if (show) {
    CenterStartWindow();
    // Tested before show(), so the list is read again only on the change from hidden to shown and
    // not on each tab activation. A child widget that was never shown counts as hidden, so the
    // first showing loads the list as well.
    if (m_pStartupWnd->isHidden())
      m_pStartupWnd->RefreshRecentFiles();
    m_pStartupWnd->show();
    m_pStartupWnd->raise();
  } else {
    m_pStartupWnd->hide();
  }
}

// ---------------------------------------------------------------------------
// Edit-mode strip

void CMainFrame::CreateToolReBar() {
  if (m_pToolReBar)
    return;
  m_pToolReBar = new CPE_ToolReBar(this);
  // The break starts a new row, so the strip does not share a line with toolbars added before it.
  addToolBarBreak(Qt::TopToolBarArea);
  addToolBar(Qt::TopToolBarArea, m_pToolReBar);
  CPE_ToolPane* pPane = m_pToolReBar->GetToolPane();
  pPane->SetOwnerWindow(GetSafeHwnd());
  if (m_pToolbarUpdate)
    pPane->AttachIdleSource(m_pToolbarUpdate);
  CPE_AppImpl* pHost = GetHostApp();
  // Without a host each lookup yields null and the buttons are still added, just with no image
  // passed.
  auto image = [pHost](UINT id) { return pHost ? pHost->LoadCachedImage(nullptr, id) : nullptr; };
  auto text = [](UINT id) { return LoadLangString("Quillon", id); };
  // Create and Convert open their menus when pressed.
  struct DropDownButton {
    const char* name;
    UINT image;
    UINT text;
    const char16_t* description;
    PDE_DropDownProc dropDown;
  };
  const DropDownButton menus[] = {
      {"CreatPDFs", 6684, 19716, nullptr,
       [](PDE_Value frame, int, int, int, int) { reinterpret_cast<CMainFrame*>(frame)->OnCreateDropDown(); }},
      {"ConvertTo", 6683, 19717, u"Convert PDF to other format", &CMainFrame::ConvertDropDown},
  };
  for (const DropDownButton& b : menus) {
    CFX_DIBitmap* pImage = image(b.image);
    // These two buttons have no command of their own, hence -1; the drop-down procedure set below
    // does their work. The call returns an index, which GetButton turns into the object whose
    // remaining fields are filled in.
    const int index = pPane->AddCommandButton(pImage, pImage, pImage, -1, b.name, text(b.text), 0, 0);
    CPE_ToolPaneBtn* pButton = pPane->GetButton(index);
    pButton->m_Tooltip = b.description ? CFX_WideString(b.description) : text(b.text);
    pButton->m_DropDown = b.dropDown;
    // The procedure of the first table entry casts its first argument back to CMainFrame*, so the
    // value stored here has to be exactly that pointer type and not one to a base class.
    pButton->m_UserData = reinterpret_cast<PDE_Value>(this);
  }
  // The edit modes, each shown pressed while its task-pane page is up.
  struct ModeButton {
    const char* name;
    UINT image;
    UINT text;
    int nCommand;
    PDE_ComputeMarkedProc check;
  };
  image(6686);  // loaded with the others, kept in the cache
  const ModeButton buttons[] = {
      {"EidtContent", 6685, 19778, 3261, IsEditingToolsPageActive},
      {"Pages", 6688, 19718, 3262, IsPagesPageActive},
      {"Protect", 6689, 19719, 3263, IsProtectionPageActive},
      {"SignPDF", 6687, 20085, 6682, IsSignPageActive},
      {"Comments", 6682, 19720, 3264, IsCommentPageActive},
  };
  for (const ModeButton& b : buttons) {
    CFX_DIBitmap* pImage = image(b.image);
    const int index = pPane->AddCommandButton(pImage, pImage, pImage, b.nCommand, b.name, text(b.text), 0, 0);
    // The check procedure is what ties the pressed look to the task-pane page, so no pressed state
    // is stored here that could go stale.
    pPane->GetButton(index)->m_Check = b.check;
  }
  image(6747);
  // Has to follow the last AddCommandButton: the width is fixed to the content at this moment, and
  // a button added later would need the width set again.
  pPane->setFixedWidth(pPane->ContentWidth());
}

// The flag is set only if the strip was really visible. A strip that was already hidden therefore
// stays hidden when RestoreReBarAfterMode runs.
void CMainFrame::HideReBarForMode() {
  if (m_pToolReBar && m_pToolReBar->isVisible()) {
    m_pToolReBar->hide();
    m_bReBarHiddenByMode = 1;
  }
}

// Only full screen hides the edit-mode strip; read mode keeps it.
void CMainFrame::RestoreReBarAfterMode() {
  // Leaving read mode inside full screen ends here with the flag untouched, so ExitFullScreen can
  // still bring the strip back later.
  if (m_bFullScreen)
    return;
  if (m_bReBarHiddenByMode && m_pToolReBar)
    m_pToolReBar->show();
  m_bReBarHiddenByMode = 0;
}

void CMainFrame::SaveToolReBarState() {
  CPE_AppImpl* pHost = GetHostApp();
  if (m_pToolReBar && pHost)
    m_pToolReBar->SaveState(pHost->GetRegistryManager(), CFX_WideString());
}

// ---------------------------------------------------------------------------
// Read mode and full screen

void CMainFrame::EnterReadMode() {
  // Set before the event is raised, so handlers that ask the frame already find it in read mode.
  m_bReadMode = 1;
  CPE_AppImpl* pHost = GetHostApp();
  if (pHost)
    pHost->RaiseEnterReadMode();
  IPE_EditModePane* pPane = m_pEditModes ? m_pEditModes->GetPaneObject() : nullptr;
  // Only a pane that is up gets hidden and marked for return. One the user had closed stays closed
  // after read mode.
  if (pPane && pPane->HasWindow() && pPane->IsPaneVisible()) {
    pPane->ShowPane(0, 1, 0);
    m_bRestoreTaskPane = 1;
  }
  if (CPE_ChildFrame* pChild = GetActiveChildFrame()) {
    pChild->GetNavPanelMgrImpl()->ShowPanels(0, 0);
    // State 2 is the read-mode layout of the document frame; ExitReadMode and ExitFullScreen set 0
    // for the normal one.
    pChild->SetDisplayState(2);
  }
  // With no toolbar visible the remembered set is left alone. Otherwise entering read mode after
  // F8 would replace that set with an empty one.
  if (m_pToolsUIMgr && m_pToolsUIMgr->AnyToolbarVisible()) {
    // Must come before the hiding, since it records what is visible now; ShowHiddenToolbars later
    // works from that record.
    m_pToolsUIMgr->RememberVisibleToolbars();
    m_pToolsUIMgr->ShowAllToolbars(platform::SW_HIDE);
    m_pToolsUIMgr->ShowToolbarsByMask(this, 0);
  }
  if (CPE_View* pView = GetActiveView())
    pView->updateGeometry();
  if (QTabBar* pTabs = TabBarOf(m_pTabArea))
    pTabs->hide();
  CreateReadModeToolBar();
}

namespace {

// The read-mode bar's button: the image of "Exit Read Mode" and the band
// near the bottom edge in which the bar comes up.
constexpr UINT kReadModeBarImage = 447;
constexpr UINT kExitReadModeTip = 4062;
constexpr int kReadModeBandAbove = 65;
constexpr int kReadModeBandBelow = 5;
constexpr int kReadModePollMs = 100;

}  // namespace

// The bar, its button and the timer are made on the first entry into read mode and kept for later
// ones. Only the view is set again each time.
void CMainFrame::CreateReadModeToolBar() {
  if (!m_pReadModeToolBar) {
    m_pReadModeToolBar = std::make_unique<CPE_ReadModeToolBar>();
    m_pReadModeToolBar->Initialize(this);
    auto* pBar = new CPE_ReadModeFloatBar(this);
    auto* pButton = new CPE_ReadModeBtn(pBar);
    if (pButton->Create(pBar, ID_VIEW_READ_MODE, kReadModeBarImage, 0)) {
      pButton->SetOwnerWindow(GetSafeHwnd());
      pButton->setToolTip(platform::ToQString(LoadLangString("Quillon", kExitReadModeTip)));
      pBar->AddBarWidget(pButton);
    }
    // Starts hidden; TrackReadModeBar brings it up once the pointer is in the band.
    pBar->hide();
    m_pReadModeToolBar->SetBarWindow(pBar);
    m_pReadModePoll = new QTimer(this);
    m_pReadModePoll->setInterval(kReadModePollMs);
    connect(m_pReadModePoll, &QTimer::timeout, this, [this]() { PollReadModeBar(); });
  }
  // The bar stands over the document area of the frame.
  m_pReadModeToolBar->SetView(centralWidget() ? centralWidget() : this);
}

// Takes a position in screen coordinates, matching frameGeometry(). Only the height counts, so the
// band reaches across the full width.
void CMainFrame::TrackReadModeBar(const QPoint& globalPos) {
  if (!m_bReadMode || !m_pReadModeToolBar)
    return;
  // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the edge. For a
  // frame from y = 0 with height 800, bottom() is 799, nBottom is 800 and the band runs from 735
  // to 805, both included.
  const int nBottom = frameGeometry().bottom() + 1;
  if (globalPos.y() >= nBottom - kReadModeBandAbove && globalPos.y() <= nBottom + kReadModeBandBelow) {
    m_pReadModeToolBar->ShowBar(1);
    // Starting a running QTimer restarts its interval, so the poll first fires 100 ms after the
    // latest call made inside the band.
    m_pReadModePoll->start();
  } else {
    m_pReadModeToolBar->ShowBar(0);
    m_pReadModePoll->stop();
  }
}

// Catches the pointer leaving the frame, when TrackReadModeBar may no longer be called. The poll
// keeps running while the pointer is inside the frame; once it is outside, the bar is hidden and
// the timer stops itself.
void CMainFrame::PollReadModeBar() {
  if (frameGeometry().contains(QCursor::pos()))
    return;
  CPE_ReadModeFloatBar* pBar = m_pReadModeToolBar ? m_pReadModeToolBar->GetBarWindow() : nullptr;
  if (pBar && pBar->isVisible())
    m_pReadModeToolBar->ShowBar(0);
  m_pReadModePoll->stop();
}

void CMainFrame::PlaceReadModeBar() {
  CPE_ReadModeFloatBar* pBar = m_pReadModeToolBar ? m_pReadModeToolBar->GetBarWindow() : nullptr;
  if (!m_bReadMode || !pBar || !pBar->isVisible())
    return;
  const QRect client = rect();
  // A bar wider than the client area would stick out on both sides, and a minimised frame has no
  // place for it. The shown flag is cleared together with the hiding so that the two agree.
  if (isMinimized() || client.width() < pBar->width()) {
    pBar->hide();
    pBar->SetShownFlag(false);
    return;
  }
  // The bar is placed in screen coordinates, hence mapToGlobal. With a client width of 1000 and a
  // bar of 200, x is 400 before mapping; y lies kBottomOffset above the lower client edge.
  pBar->move(mapToGlobal(QPoint((client.width() - pBar->width()) / 2,
                                client.bottom() + 1 - CPE_ReadModeToolBar::kBottomOffset)));
}

void CMainFrame::ExitReadMode() {
  // Updates stay off until the last step, so the returning panes, toolbars and tabs appear in one
  // repaint. An early return added in between would leave the frame frozen.
  setUpdatesEnabled(false);
  m_bReadMode = 0;
  if (CPE_AppImpl* pHost = GetHostApp())
    pHost->RaiseExitReadMode();
  IPE_EditModePane* pPane = m_pEditModes ? m_pEditModes->GetPaneObject() : nullptr;
  // Set by EnterReadMode only if it hid the pane itself; cleared here so that a later exit does
  // not open the pane unasked.
  if (m_bRestoreTaskPane) {
    if (pPane)
      pPane->ShowPane(1, 1, 0);
    m_bRestoreTaskPane = 0;
  }
  // m_bToolbarsHidden means the user hid the toolbars with the toggle command. That choice
  // outlasts read mode, so they are not brought back here.
  if (!m_bToolbarsHidden && m_pToolsUIMgr)
    m_pToolsUIMgr->ShowHiddenToolbars();
  RestoreReBarAfterMode();
  if (CPE_ChildFrame* pChild = GetActiveChildFrame()) {
    pChild->GetNavPanelMgrImpl()->ShowPanels(1, 0);
    pChild->SetDisplayState(0);
  }
  if (QTabBar* pTabs = TabBarOf(m_pTabArea))
    pTabs->show();
  if (CPE_View* pView = GetActiveView())
    pView->updateGeometry();
  // The bar is only hidden, since the next read mode uses the same one.
  if (CPE_ReadModeFloatBar* pBar = m_pReadModeToolBar ? m_pReadModeToolBar->GetBarWindow() : nullptr) {
    pBar->hide();
    pBar->SetShownFlag(false);
  }
  // The timer exists only once CreateReadModeToolBar has run, so it is tested. Stopping it ends
  // the polling along with the mode.
  if (m_pReadModePoll)
    m_pReadModePoll->stop();
  setUpdatesEnabled(true);
}

void CMainFrame::ApplyOpenMode() {
  CPE_AppImpl* pHost = GetHostApp();
  if (!pHost || pHost->IsBrowserMode())
    return;
  // Value 2 opens in full screen and 1 in read mode; other values leave the window as it is. Full
  // screen is entered through the active view, so nothing happens without one, while read mode
  // belongs to the frame.
  const int nMode = CPE_Preferences::Get().m_nOpenMode;
  if (nMode == 2) {
    if (!m_bFullScreen) {
      if (CPE_View* pView = GetActiveView())
        pView->EnterFullScreen();
    }
  } else if (nMode == 1) {
    if (!m_bReadMode && !m_bFullScreen)
      EnterReadMode();
  }
}

int CMainFrame::ExitFullScreen() {
  setUpdatesEnabled(false);
  // The application-wide flag and the frame's own are cleared before anything else.
  // RestoreReBarAfterMode below returns at once while m_bFullScreen is set, and the strip would
  // stay hidden.
  CPE_AppState::Get().m_bFullScreen = 0;
  m_bFullScreen = 0;
  // The document frames leave their full-screen layout (panels come back
  // unless they stayed).
  for (CPE_ChildFrame* pChild : GetChildFrames())
    pChild->ApplyDisplayState();
  if (!m_bToolbarsHidden && m_pToolsUIMgr)
    m_pToolsUIMgr->ShowHiddenToolbars();
  RestoreReBarAfterMode();
  // Only a status bar that full screen itself hid comes back; one that was already off stays off.
  if (m_bStatusBarHiddenByFullScreen) {
    statusBar()->show();
    m_bStatusBarHiddenByFullScreen = 0;
  }
  // m_bMenuBarShown keeps the state for outside full screen. ShowMenuBar leaves it alone during
  // full screen, so showing the bar there does not carry over.
  menuBar()->setVisible(m_bMenuBarShown != 0);
  // The bar of this full screen goes; the next one makes its own.
  if (m_pFullScreenBar) {
    m_pFullScreenBar->Destroy();
    m_pFullScreenBar = nullptr;
  }
  if (CPE_AppImpl* pHost = GetHostApp())
    pHost->RaiseExitFullScreen();
  IPE_EditModePane* pPane = m_pEditModes ? m_pEditModes->GetPaneObject() : nullptr;
  // If the pane has no window now, the flag is kept and a later exit can still restore it. If read
  // mode goes on, EnterReadMode below hides a visible pane again and sets the flag anew.
  if (m_bRestoreTaskPane && pPane && pPane->HasWindow()) {
    pPane->ShowPane(1, 1, 0);
    m_bRestoreTaskPane = 0;
  }
  if (CPE_ChildFrame* pChild = GetActiveChildFrame())
    pChild->SetDisplayState(m_bReadMode ? 2 : 0);
  if (QTabBar* pTabs = TabBarOf(m_pTabArea))
    pTabs->setVisible(true);
  // Returns to the window state saved before full screen: maximised if it was so, else normal.
  if (m_PreFullScreenState & Qt::WindowMaximized)
    showMaximized();
  else
    showNormal();
  // Read mode outlives full screen.
  if (m_bReadMode)
    EnterReadMode();
  setUpdatesEnabled(true);
  return 1;
}

// ---------------------------------------------------------------------------
// Toolbars and menu bar

void CMainFrame::ToggleAllToolbars() {
  // In read mode the toolbars are already hidden by the mode, so the command leaves the mode
  // instead of toggling them.
  if (m_bReadMode && !m_bFullScreen) {
    ExitReadMode();
    return;
  }
  if (!m_pToolsUIMgr)
    return;
  // One visible toolbar is enough to make this a hide; showing starts only when none is visible.
  if (m_pToolsUIMgr->AnyToolbarVisible()) {
    m_pToolsUIMgr->RememberVisibleToolbars();
    m_pToolsUIMgr->ShowAllToolbars(platform::SW_HIDE);
    // The toolbars of the frame's mode set stay.
    m_pToolsUIMgr->ShowToolbarsByMask(this, 0);
    // Tells ExitReadMode and ExitFullScreen that the toolbars are off by choice and must not be
    // shown again.
    m_bToolbarsHidden = 1;
  } else {
    // A zero result means no remembered toolbar was shown. The reset command then lays them out
    // afresh, so the toggle does not end without effect.
    if (!m_pToolsUIMgr->ShowHiddenToolbars())
      OnModeCommand(ID_VIEW_RESET_TOOLBARS);
    m_bToolbarsHidden = 0;
  }
}

// Returns 1 also for a menu bar without any actions. The menu bar command uses this to avoid
// showing an empty bar.
int CMainFrame::HasNoVisibleMenuItem() {
  QMenuBar* pBar = menuBar();
  if (!pBar)
    return 1;
  for (QAction* pAction : pBar->actions()) {
    if (pAction->isVisible())
      return 0;
  }
  return 1;
}

int CMainFrame::IsMenuBarVisible() const {
  // In full screen the widget itself is asked, since m_bMenuBarShown describes the state outside
  // it. isHidden() is used because isVisible() would also be false while the frame itself is not
  // on screen.
  return m_bFullScreen ? (menuBar()->isHidden() ? 0 : 1) : m_bMenuBarShown;
}

// Returns 1 only if this call made the bar visible, and 0 if it already was.
int CMainFrame::ShowMenuBar() {
  if (IsMenuBarVisible())
    return 0;
  menuBar()->show();
  if (!m_bFullScreen)
    m_bMenuBarShown = 1;
  m_nMenuBarHiddenReason = 0;
  return 1;
}

// TRUE means the command belongs here, even when the current mode makes it do nothing. FALSE is
// returned only for an id that neither the edit modes nor this switch knows.
BOOL CMainFrame::OnModeCommand(UINT nID) {
  if (m_pEditModes && m_pEditModes->OnCommand(nID))
    return TRUE;
  switch (nID) {
    case ID_VIEW_READ_MODE:
      // The view's own read-mode command comes first; this is the frame's.
      if (m_bReadMode)
        ExitReadMode();
      else
        EnterReadMode();
      return TRUE;
    case ID_VIEW_HIDE_TOOLBARS:
      if (!m_bFullScreen)
        ToggleAllToolbars();
      return TRUE;
    case ID_VIEW_LOCK_TOOLBARS:
      if (m_pToolsUIMgr) {
        // Flips the present state, and the new value is also written to the registry settings,
        // where it can outlast the session.
        const int bLock = m_pToolsUIMgr->IsLocked() ? 0 : 1;
        m_pToolsUIMgr->LockToolbars(bLock, 1);
        if (CPE_AppImpl* pHost = GetHostApp())
          pHost->GetRegistryManager()->WriteInt(u"Windows", u"TBL", bLock);
      }
      return TRUE;
    case ID_VIEW_RESET_TOOLBARS:
      // Accepted but ignored in read mode and full screen, where the toolbars are hidden by the
      // mode and a new layout would bring them up.
      if (m_bReadMode || m_bFullScreen || !m_pToolsUIMgr)
        return TRUE;
      {
        // Remembers the lock so that it can be lifted for the reset and put back at the end. Bars
        // that were unlocked stay unlocked.
        const int bLocked = m_pToolsUIMgr->IsLocked();
        if (bLocked)
          m_pToolsUIMgr->LockToolbars(0, 0);
        m_bToolbarsHidden = 0;
        setUpdatesEnabled(false);
        // The modules reset their own bars before the frame lays them out.
        if (CPE_AppImpl* pHost = GetHostApp())
          pHost->RaiseResetToolbars();
        // The remembered set describes the layout from before the reset, so it is dropped; a later
        // ShowHiddenToolbars must not work from it.
        m_pToolsUIMgr->ForgetHiddenToolbars();
        // Every button of "Basic" (and "Zoom") comes back, and each bar
        // redoes its separators before the layout is set again.
        m_pToolsUIMgr->ShowAllBasicButtons();
        m_pToolsUIMgr->UpdateAllSeparators();
        m_pToolsUIMgr->ResetToolbarLayout(this, 1);
        setUpdatesEnabled(true);
        if (bLocked)
          m_pToolsUIMgr->LockToolbars(1, 1);
      }
      return TRUE;
    case ID_VIEW_MENU_BAR:
      // A bar with no visible item always takes the hide path, so this command cannot bring up an
      // empty strip.
      if (IsMenuBarVisible() || HasNoVisibleMenuItem()) {
        HideMenuBar(0);
      } else {
        ShowMenuBar();
      }
      return TRUE;
    case ID_VIEW_BASIC_TOOLBAR:
    case ID_VIEW_EDIT_TOOLBAR:
    case ID_VIEW_VIEW_TOOLBAR:
      break;
    default:
      // Ids 45051 to 45400, both ends included, are reserved for module toolbars. They leave the
      // switch and share the code below with the three built-in ones.
      if (nID < 45051 || nID > 45400)
        return FALSE;
      break;
  }
  // One toolbar: by name for the built-in ones, by its command for modules'.
  if (!m_pToolsUIMgr)
    return TRUE;
  CPE_ToolBarImpl* pToolbar = nullptr;
  if (nID == ID_VIEW_BASIC_TOOLBAR)
    pToolbar = m_pToolsUIMgr->FindToolbarByName("Basic");
  else if (nID == ID_VIEW_EDIT_TOOLBAR)
    pToolbar = m_pToolsUIMgr->FindToolbarByName("Edit");
  else if (nID == ID_VIEW_VIEW_TOOLBAR)
    pToolbar = m_pToolsUIMgr->FindToolbarByName("View");
  else
    pToolbar = m_pToolsUIMgr->FindToolbarByCommand(static_cast<int>(nID));
  CPE_ToolBar* pBar = pToolbar ? pToolbar->GetToolBarWnd() : nullptr;
  if (!pBar)
    return TRUE;
  if (m_bReadMode && !m_bFullScreen) {
    ExitReadMode();
    // Leaving read mode may already have brought this toolbar back. Going on would hide it in the
    // next step, the opposite of what was asked.
    if (pBar->isVisible())
      return TRUE;
  }
  if (pBar->isVisible()) {
    pBar->hide();
    return TRUE;
  }
  if (nID >= 45051 && nID <= 45400 && m_bToolbarsHidden) {
    // Showing one toolbar ends the F8 state: a later F8 hides again.
    m_pToolsUIMgr->ForgetHiddenToolbars();
    m_bToolbarsHidden = 0;
  }
  // Placed before it is shown, so that it does not appear first in one spot and then jump to
  // another.
  if (nID != ID_VIEW_BASIC_TOOLBAR && pBar->NeedsPlacement())
    PlaceFloatingToolbar(pToolbar);
  pBar->show();
  return TRUE;
}

// The counterpart of OnModeCommand for the state of the entries: 1 means the state has been set, 0
// that the id is not handled here. The edit modes get the first say in both, which keeps one id
// with one owner.
int CMainFrame::OnUpdateModeCommand(CCmdUI* pCmdUI) {
  if (m_pEditModes && m_pEditModes->OnUpdateCommand(pCmdUI))
    return 1;
  const UINT nID = pCmdUI->m_nID;
  // Gives false when the manager, the toolbar or its window is missing, so such an entry is simply
  // unchecked.
  auto toolbarVisible = [this](const char* name) {
    CPE_ToolBarImpl* pToolbar = m_pToolsUIMgr ? m_pToolsUIMgr->FindToolbarByName(name) : nullptr;
    CPE_ToolBar* pBar = pToolbar ? pToolbar->GetToolBarWnd() : nullptr;
    return pBar && pBar->isVisible();
  };
  switch (nID) {
    case ID_VIEW_READ_MODE:
      pCmdUI->Enable(TRUE);
      pCmdUI->SetCheck(m_bReadMode ? 1 : 0);
      return 1;
    case ID_VIEW_HIDE_TOOLBARS: {
      // Matches OnModeCommand, which ignores this command in full screen.
      if (m_bFullScreen) {
        pCmdUI->Enable(FALSE);
        return 1;
      }
      pCmdUI->Enable(TRUE);
      const bool anyVisible = m_pToolsUIMgr && m_pToolsUIMgr->AnyToolbarVisible();
      const bool modeOne = m_nToolbarInterfaceMode == 1;
      // The text names what the next press does, in two wordings depending on the interface mode.
      // With a toolbar visible, mode 1 gives 5389 and other modes 5369; with none visible they
      // give 5346 and 5373.
      const UINT text = anyVisible ? (modeOne ? 5389 : 5369) : (modeOne ? 5346 : 5373);
      // The tab separates the title from the shortcut, which menus show in a column of its own.
      pCmdUI->SetText(LoadLangString("Quillon", text) + u"\tF8");
      return 1;
    }
    case ID_VIEW_LOCK_TOOLBARS:
      pCmdUI->Enable(m_pToolsUIMgr != nullptr);
      pCmdUI->SetCheck(m_pToolsUIMgr && m_pToolsUIMgr->IsLocked() ? 1 : 0);
      return 1;
    case ID_VIEW_RESET_TOOLBARS:
      pCmdUI->Enable(TRUE);
      pCmdUI->SetCheck(0);
      return 1;
    case ID_VIEW_MENU_BAR:
      pCmdUI->Enable(TRUE);
      pCmdUI->SetCheck(IsMenuBarVisible() ? 1 : 0);
      return 1;
    case ID_VIEW_BASIC_TOOLBAR:
    case ID_VIEW_EDIT_TOOLBAR:
    case ID_VIEW_VIEW_TOOLBAR: {
      if (m_bFullScreen) {
        pCmdUI->Enable(FALSE);
        return 1;
      }
      const char* name = nID == ID_VIEW_BASIC_TOOLBAR ? "Basic" : nID == ID_VIEW_EDIT_TOOLBAR ? "Edit" : "View";
      pCmdUI->Enable(TRUE);
      pCmdUI->SetCheck(toolbarVisible(name) ? 1 : 0);
      return 1;
    }
    default: {
      if (nID < 45051 || nID > 45400)
        return 0;
      if (m_bFullScreen) {
        pCmdUI->Enable(FALSE);
        return 1;
      }
      // A module toolbar's entry: checked while it shows, off without it.
      CPE_ToolBarImpl* pToolbar = m_pToolsUIMgr ? m_pToolsUIMgr->FindToolbarByCommand(static_cast<int>(nID)) : nullptr;
      CPE_ToolBar* pBar = pToolbar ? pToolbar->GetToolBarWnd() : nullptr;
      pCmdUI->Enable(pBar != nullptr);
      pCmdUI->SetCheck(pBar && pBar->isVisible() ? 1 : 0);
      return 1;
    }
  }
}

// ---------------------------------------------------------------------------
// Task pane

IReader_TaskPane* CMainFrame::GetTaskPane() {
  return m_pEditModes ? m_pEditModes->GetTaskPane() : nullptr;
}

void CMainFrame::SetEditModePane(IPE_EditModePane* pPane) {
  // Made when the first pane is set, which is why the other methods test m_pEditModes for null.
  // The callback captures the frame, which owns the object. A later call swaps the pane and keeps
  // the object.
  if (!m_pEditModes)
    m_pEditModes = std::make_unique<CPE_EditModes>(GetSafeHwnd(), [this] { repaint(); });
  m_pEditModes->SetPane(pPane);
}

namespace {

// An item of the View menu by its key name: the names stay when a language
// translates the titles.
CPE_MenuItemImpl* ViewMenuItem(CReader_MenuBar* pBar, const char* name) {
  // Each step passes a missing bar, menu or item on as null, and dynamic_cast gives null for an
  // item of another class, so callers need just one test.
  CReader_MenuItem* pView = pBar ? pBar->FindItemByName("View", 0) : nullptr;
  CReader_Menu* pMenu = pView ? pView->GetSubMenu() : nullptr;
  return pMenu ? dynamic_cast<CPE_MenuItemImpl*>(pMenu->FindItemByName(name, 0)) : nullptr;
}

}  // namespace

void CMainFrame::SetReadModeMenuImage() {
  std::unique_ptr<CFX_DIBitmap> pImage = LoadProgramImage(446);
  // Only a 16 by 16 image is accepted; with any other size the menu entry keeps the icon it has.
  if (!pImage || pImage->GetWidth() != 16 || pImage->GetHeight() != 16)
    return;
  CPE_MenuItemImpl* pItem = ViewMenuItem(GetMenuBar(), "ReadMode");
  if (QAction* pAction = pItem ? pItem->GetBarButton() : nullptr)
    pAction->setIcon(QIcon(QPixmap::fromImage(ImageFromBitmap(pImage.get()))));
}

void CMainFrame::InitTaskPanesMenu() {
  CPE_AppImpl* pHost = GetHostApp();
  auto* pUIMgr = pHost ? dynamic_cast<CPE_UIMgrImpl*>(pHost->GetUIMgr()) : nullptr;
  CPE_MenuItemImpl* pTaskPanes = ViewMenuItem(GetMenuBar(), "TaskPanes");
  const int nTools = pUIMgr ? pUIMgr->CountTaskPaneTools() : 0;
  // With fewer than two tools there is nothing to choose between, so the submenu is hidden. Past
  // this test pUIMgr cannot be null, because a missing manager counts as 0 tools; the loop relies
  // on that.
  if (nTools < 2) {
    if (pTaskPanes)
      pTaskPanes->SetVisible(0, 1);
    return;
  }
  CReader_Menu* pMenu = pTaskPanes ? pTaskPanes->GetSubMenu() : nullptr;
  if (!pMenu)
    return;
  for (int i = 0; i < nTools; ++i) {
    IReader_TaskPaneToolHandler* pTool = pUIMgr->GetTaskPaneTool(i);
    const int nCmd = pUIMgr->GetTaskPaneToolId(i);
    // An entry whose command is already in the menu is skipped, so running this again adds only
    // tools that are new.
    if (!pTool || pMenu->FindItemByCommand(nCmd))
      continue;
    CFX_WideString title = pTool->GetTitle();
    // The short title stands in for an empty full one, so the entry is not left blank if either
    // exists.
    if (title.IsEmpty())
      title = pTool->GetShortTitle();
    auto* pItem = new CPE_MenuItemImpl(pTool->GetName(), CFX_WideString(), CFX_WideString(), nCmd, nullptr);
    pItem->SetTitle(title);
    pItem->SetTooltip(pTool->GetTooltip());
    // Each new entry goes above the earlier ones.
    pMenu->InsertItem(pItem, 0, 1);
    // A QAction shows a check mark only if it is checkable. The button may be missing, and the
    // entry then stays without this setting.
    if (QAction* pAction = pItem->GetBarButton())
      pAction->setCheckable(true);
  }
}
