#pragma once

// The service of the format-tool module (see IPDE_Toolbar): hands out the
// module's installed-font list, found through the module named "Toolbar".

#include "api/IPDE_Toolbar.h"

class CTB_Toolbar : public IPDE_Toolbar {
 public:
  explicit CTB_Toolbar(IPDE_App* pApp) : m_pApp(pApp) {}
  // The list, built on first use; null without the module.
  IPDE_SysFont* GetSysFont() override;

 private:
  IPDE_App* m_pApp;
};
