#pragma once

// Application events of content editing: full screen and read mode end an
// open edit of the edit-text tool.

#include "api/IReader_AppEventHandler.h"

class IPDE_App;

class CPDE_CE_AppEventHandler : public IReader_AppEventHandler {
 public:
  explicit CPDE_CE_AppEventHandler(IPDE_App* pApp) : m_pApp(pApp) {}
  void OnCreateUI() override {}
  void OnEnterFullScreen() override { EndEdit(); }
  void OnEnterReadMode() override { EndEdit(); }
  void OnReserved19(PDE_Value) override {}
  void Release() override {}

 private:
  void EndEdit();
  IPDE_App* m_pApp;
};
