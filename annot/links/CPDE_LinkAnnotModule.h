#pragma once

// The module "LinkAnnot": owns the link annotation handler and registers it
// with the base annotation service, so that links of loaded pages become
// CPDE_LinkAnnot objects that follow their action or destination on a
// click.

#include <memory>

#include "api/IPDE_Module.h"
#include "platform/win_window_types.h"

class CPDE_LinkAnnotHandler;

class CPDE_LinkAnnotModule : public IPDE_Module {
 public:
  static IPDE_Module* Create(HINSTANCE hInstance, IPDE_App* pApp);

  CPDE_LinkAnnotModule(HINSTANCE hInstance, IPDE_App* pApp);
  ~CPDE_LinkAnnotModule() override;

  int Initialize(HINSTANCE hInstance, IPDE_App* pApp) override;
  void Release() override { delete this; }
  CFX_ByteString GetName() override { return "LinkAnnot"; }
  void LoadUI() override {}
  void LoadToolPaneButtons() override {}
  void OnReserved6() override {}

  CPDE_LinkAnnotHandler* GetHandler() const { return m_pHandler.get(); }

 private:
  HINSTANCE m_hInstance;
  IPDE_App* m_pApp;
  std::unique_ptr<CPDE_LinkAnnotHandler> m_pHandler;
};
