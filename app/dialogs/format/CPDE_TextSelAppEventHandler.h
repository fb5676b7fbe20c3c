#pragma once

// Names the "Select Text" button of the "Basic" toolbar and the "Select
// Text" item of the "Tools" menu when the user interface is made. Deletes
// itself when the host releases it.

#include "api/IReader_AppEventHandler.h"

class CPDE_TextSelAppEventHandler : public IReader_AppEventHandler {
 public:
  explicit CPDE_TextSelAppEventHandler(IPDE_App* pApp) : m_pApp(pApp) {}
  void OnCreateUI() override;
  void Release() override { delete this; }

 private:
  IPDE_App* m_pApp;
};
