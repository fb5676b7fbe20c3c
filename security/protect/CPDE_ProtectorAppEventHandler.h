#pragma once

// The security module's application events: it changes nothing on them.

#include "api/IReader_AppEventHandler.h"

class CPDE_ProtectorAppEventHandler : public IReader_AppEventHandler {
 public:
  explicit CPDE_ProtectorAppEventHandler(IPDE_App* pApp) : m_pApp(pApp) {}
  IPDE_App* GetApp() const { return m_pApp; }

 private:
  IPDE_App* m_pApp;
};
