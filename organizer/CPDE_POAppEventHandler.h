#pragma once

// Refreshes the page rotation toolbar buttons when the toolbar mode changes.

#include "api/IReader_AppEventHandler.h"

class CPDE_POAppEventHandler : public IReader_AppEventHandler {
 public:
  explicit CPDE_POAppEventHandler(IPDE_App* pApp) : m_pApp(pApp) {}
  void OnToolbarModeChanged() override;

 private:
  IPDE_App* m_pApp;
};
