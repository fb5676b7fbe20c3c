/*
 * Builds the rich text of tooltips and shows the tips of tool buttons through one event filter on
 * the application object. Install creates the filter once and keeps it in g_pInstalled, which
 * IsInstalled reads.
 */
#include "app/ui/panes/CPE_RibnToolTipCtrl.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QToolButton>
#include <QToolTip>

#include "app/ui/uimgr/CBCGUIInfo.h"
#include "platform/ui/qt_string.h"

namespace {

CPE_RibnToolTipCtrl* g_pInstalled = nullptr;

}  // namespace

CPE_RibnToolTipCtrl::CPE_RibnToolTipCtrl(QObject* pParent) : QObject(pParent) {}

QString CPE_RibnToolTipCtrl::FormatToolTip(const QString& title, const QString& description, int nCmdId) {
  // Escaped because the result is rich text: a title such as "A < B" must not be read as a tag.
  QString head = title.trimmed().toHtmlEscaped();
  if (nCmdId > 0) {
    const QString keys = platform::ToQString(CBCGUIInfo::Get()->GetAcceleratorText(nCmdId));
    if (!keys.isEmpty() && !head.isEmpty()) head += QStringLiteral(" (%1)").arg(keys.toHtmlEscaped());
  }
  const QString body = description.trimmed().toHtmlEscaped();
  if (head.isEmpty() && body.isEmpty()) return QString();
  if (body.isEmpty()) return QStringLiteral("<b>%1</b>").arg(head);
  if (head.isEmpty()) return body;
  // Title "Save", key "Ctrl+S" and description "Saves the file" give "<b>Save
  // (Ctrl+S)</b><br/>Saves the file".
  return QStringLiteral("<b>%1</b><br/>%2").arg(head, body);
}

void CPE_RibnToolTipCtrl::Install() {
  if (g_pInstalled || !qApp) return;
  g_pInstalled = new CPE_RibnToolTipCtrl(qApp);
  qApp->installEventFilter(g_pInstalled);
}

bool CPE_RibnToolTipCtrl::IsInstalled() { return g_pInstalled != nullptr; }

bool CPE_RibnToolTipCtrl::eventFilter(QObject* pWatched, QEvent* pEvent) {
  if (pEvent->type() != QEvent::ToolTip) return false;
  // Tool buttons show their action's tip even when the action's text was
  // changed after the tip was made.
  auto* pButton = qobject_cast<QToolButton*>(pWatched);
  QAction* pAction = pButton ? pButton->defaultAction() : nullptr;
  // Returning false leaves the event to the widget's own handling.
  if (!pAction || pAction->toolTip().isEmpty()) return false;
  auto* pHelp = static_cast<QHelpEvent*>(pEvent);
  QToolTip::showText(pHelp->globalPos(), pAction->toolTip(), pButton);
  return true;
}
