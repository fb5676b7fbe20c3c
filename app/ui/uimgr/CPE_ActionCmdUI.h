#pragma once

// The command-update object over a menu or toolbar QAction: what a state
// update decides is shown on the action.

#include <QPointer>

#include "api/CCmdUI.h"

class QAction;

class CPE_ActionCmdUI : public CCmdUI {
 public:
  explicit CPE_ActionCmdUI(QAction* pAction);
  void Enable(BOOL bOn = TRUE) override;
  void SetCheck(int nCheck = 1) override;
  void SetText(const CFX_WideString& text) override;

 private:
  QPointer<QAction> m_pAction;
};
