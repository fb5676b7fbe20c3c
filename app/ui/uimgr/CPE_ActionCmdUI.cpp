/*
 * Shows a command's state on a QAction, reading the command id from the action's data; once the
 * action is deleted the calls do nothing.
 */
#include "app/ui/uimgr/CPE_ActionCmdUI.h"

#include <QAction>

#include "platform/ui/qt_string.h"

CPE_ActionCmdUI::CPE_ActionCmdUI(QAction* pAction) : m_pAction(pAction) {
  if (pAction) m_nID = pAction->data().toUInt();
}

void CPE_ActionCmdUI::Enable(BOOL bOn) {
  if (m_pAction) m_pAction->setEnabled(bOn != FALSE);
}

void CPE_ActionCmdUI::SetCheck(int nCheck) {
  if (!m_pAction) return;
  // Qt ignores a check on an action that is not checkable.
  if (nCheck) m_pAction->setCheckable(true);
  m_pAction->setChecked(nCheck != 0);
}

void CPE_ActionCmdUI::SetText(const CFX_WideString& text) {
  if (m_pAction) m_pAction->setText(platform::ToQString(text));
}
