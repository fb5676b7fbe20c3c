/*
 * Paints a dialog's background and colours its controls on attaching, then watches the dialog's
 * events to colour controls added later and to follow the maximized state.
 */
#include "app/ui/skin/CReader_DialogTheme.h"

#include <QChildEvent>
#include <QWidget>

#include "app/ui/skin/control_colors.h"

void CReader_DialogTheme::Attach(QWidget* pWidget) {
  SubclassWindow(pWidget);
  ApplyThemeBackground(pWidget, true);
  ApplyControlColorRuleToChildren(pWidget, true);
}

bool CReader_DialogTheme::WindowProc(QEvent* event) {
  switch (event->type()) {
    case QEvent::ChildPolished:
      // Covers children created after Attach made its single pass. A child that is no widget
      // becomes null, which the rule ignores.
      ApplyControlColorRule(qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()), true);
      break;
    case QEvent::WindowStateChange:
      // Qt sends this event after the state has changed, so isMaximized() already gives the new
      // state.
      if (QWidget* pWidget = GetWidget()) m_bMaximized = pWidget->isMaximized() ? 1 : 0;
      break;
    default:
      break;
  }
  return false;
}
