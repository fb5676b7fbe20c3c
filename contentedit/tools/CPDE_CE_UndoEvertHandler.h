#pragma once

// Undo events of content editing: none needs action (the undo service ends
// an open edit itself).

#include "api/IPDE_UndoEventHandler.h"

class IPDE_App;

class CPDE_CE_UndoEvertHandler : public IPDE_UndoEventHandler {
 public:
  explicit CPDE_CE_UndoEvertHandler(IPDE_App* pApp) : m_pApp(pApp) {}
  IPDE_App* GetApp() const { return m_pApp; }

 private:
  IPDE_App* m_pApp;
};
