/*
 * Themes a window in one pass on attaching and repeats the control rule for each child polished
 * later; m_bIsDialog chooses the background.
 */
#include "app/ui/skin/CReader_WndTheme.h"

#include <QChildEvent>
#include <QWidget>

#include "app/ui/skin/control_colors.h"

CReader_WndTheme::CReader_WndTheme(bool bIsDialog) : m_bIsDialog(bIsDialog) {}

void CReader_WndTheme::Attach(QWidget* pWidget) {
  SubclassWindow(pWidget);
  ApplyThemeBackground(pWidget, m_bIsDialog);
  ApplyControlColorRuleToChildren(pWidget, m_bIsDialog);
}

bool CReader_WndTheme::WindowProc(QEvent* event) {
  if (event->type() == QEvent::ChildPolished) {
    auto* pChild = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child());
    // The rule accepts null, so a child that is no widget needs no test here.
    ApplyControlColorRule(pChild, m_bIsDialog);
  }
  return false;
}
