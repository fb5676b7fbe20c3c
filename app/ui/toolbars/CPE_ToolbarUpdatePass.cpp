/*
 * Refreshes a frame's toolbar buttons shortly after something that may have changed their state.
 * An event filter on the application notices input and title changes in the window, Schedule
 * starts the timer, and OnTimer runs the pass unless the window cannot use it yet. RunNow can also
 * be called directly; both ways end in the same loop over the frame's toolbar set.
 */
#include "app/ui/toolbars/CPE_ToolbarUpdatePass.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>

#include "api/IReader_FrameWnd.h"
#include "app/ui/toolbars/CPE_ToolBar.h"
#include "app/ui/toolbars/CPE_ToolBarImpl.h"
#include "app/ui/toolbars/CPE_ToolsUIMgr.h"
#include "app/ui/uimgr/CPE_ActionCmdUI.h"

namespace {

// Input, and a title that changed: what the buttons show follows the
// document state a title shows.
bool IsUpdateEvent(QEvent::Type type) {
  switch (type) {
    case QEvent::WindowTitleChange:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::WindowActivate:
      return true;
    default:
      return false;
  }
}

}  // namespace

CPE_ToolbarUpdatePass::CPE_ToolbarUpdatePass(IReader_FrameWnd* pFrame, QMainWindow* pWindow)
    : QObject(pWindow), m_pFrame(pFrame), m_pWindow(pWindow), m_pTimer(new QTimer(this)) {
  m_pTimer->setSingleShot(true);
  connect(m_pTimer, &QTimer::timeout, this, [this]() { OnTimer(); });
  if (qApp) qApp->installEventFilter(this);
}

CPE_ToolbarUpdatePass::~CPE_ToolbarUpdatePass() {
  if (qApp) qApp->removeEventFilter(this);
}

bool CPE_ToolbarUpdatePass::IsScheduled() const { return m_pTimer->isActive(); }

void CPE_ToolbarUpdatePass::Schedule() {
  // A running timer already covers this request, so a burst of events costs one pass. With the
  // last pass 30 ms ago the timer waits 70 ms; with none yet, or one 100 ms or more ago, it fires
  // on the next event loop turn.
  if (m_pTimer->isActive()) return;
  const qint64 elapsed = m_SinceLastPass.isValid() ? m_SinceLastPass.elapsed() : kMinIntervalMs;
  m_pTimer->start(static_cast<int>(elapsed >= kMinIntervalMs ? 0 : kMinIntervalMs - elapsed));
}

bool CPE_ToolbarUpdatePass::eventFilter(QObject* pWatched, QEvent* pEvent) {
  if (m_pWindow && IsUpdateEvent(pEvent->type())) {
    auto* pWidget = qobject_cast<QWidget*>(pWatched);
    if (pWidget && pWidget->window() == m_pWindow) Schedule();
  }
  // False lets the event go on to its widget; the filter watches and consumes nothing.
  return false;
}

void CPE_ToolbarUpdatePass::OnTimer() {
  // A window brought forward by another process need not be active; while a
  // modal dialog is up the window's buttons wait for it to close (the
  // window's activation then asks again).
  if (!m_pWindow || !m_pWindow->isVisible() || m_pWindow->isMinimized() || QApplication::activeModalWidget())
    return;
  RunNow();
}

int CPE_ToolbarUpdatePass::RunNow() {
  // Restarted before the work, so a Schedule call made during the pass counts its interval from
  // this pass.
  m_SinceLastPass.start();
  ++m_nPasses;
  emit passRan();
  CPE_ToolsUIMgr* pSet = m_pFrame ? m_pFrame->GetToolsUIMgr() : nullptr;
  if (!pSet) return 0;
  int nUpdated = 0;
  for (int i = 0; i < pSet->GetToolbarCount(); ++i) {
    CPE_ToolBar* pBar = pSet->GetToolbarImpl(i)->GetToolBarWnd();
    if (!pBar) continue;
    for (QAction* pAction : pBar->ButtonActions()) {
      if (pAction->isSeparator() || !pAction->data().isValid() || pAction->data().toInt() <= 0) continue;
      CPE_ActionCmdUI cmdUI(pAction);
      if (!m_pFrame->OnUpdateCommandUI(&cmdUI)) cmdUI.Enable(FALSE);
      ++nUpdated;
    }
  }
  return nUpdated;
}
