#pragma once

// The built-in module "SystemHandle": owns the platform handler that
// GetPlatformHandler finds. Registers no event handlers.

#include <memory>

#include "api/IPDE_Module.h"
#include "api/IPDE_PlatformHandler.h"

class CPDE_SystemHandler;

class CPDE_SysHandleModule : public IPDE_Module, public IPDE_PlatformHandlerAccess {
 public:
  CPDE_SysHandleModule();
  ~CPDE_SysHandleModule() override;

  // The module-table factory: creates and initialises the module.
  static IPDE_Module* Create(HINSTANCE hInstance, IPDE_App* pApp);

  // IPDE_Module:
  int Initialize(HINSTANCE hInstance, IPDE_App* pApp) override;
  void Release() override;
  CFX_ByteString GetName() override { return "SystemHandle"; }
  void LoadUI() override {}
  void LoadToolPaneButtons() override {}

  // IPDE_PlatformHandlerAccess:
  IPDE_PlatformHandler* GetPlatformHandler() override;

 private:
  HINSTANCE m_hInstance = nullptr;
  IPDE_App* m_pApp = nullptr;
  std::unique_ptr<CPDE_SystemHandler> m_pHandler;
};
