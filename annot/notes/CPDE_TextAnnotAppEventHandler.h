#pragma once

// The sticky-note module's application event handler: it only looks the
// module up when the main frame builds its interface.

#include "api/IPDE_App.h"
#include "api/IReader_AppEventHandler.h"

class CPDE_TextAnnotAppEventHandler : public IReader_AppEventHandler {
 public:
  explicit CPDE_TextAnnotAppEventHandler(IPDE_App* pApp) : m_pApp(pApp) {}
  void OnCreateUI() override {
    if (m_pApp)
      m_pApp->GetModuleByName("TextAnnot");
  }

 private:
  IPDE_App* m_pApp;
};
