#pragma once

// A built-in module. The host creates it through the module's factory, keeps
// it by name and releases it at shutdown.

#include "api/pde_types.h"
#include "engine/core/CFX_ByteString.h"

class IPDE_Module {
 public:
  virtual ~IPDE_Module() = default;
  // Stores the instance and the host and registers the module's handlers.
  virtual int Initialize(HINSTANCE hInstance, IPDE_App* pApp) { (void)hInstance; (void)pApp; return 0; }
  // Deletes the module.
  virtual void Release() {}
  // The module's name, the key of the host's module map.
  virtual CFX_ByteString GetName() { return CFX_ByteString(); }
  // Adds the module's menus once the main frame has its menu bar.
  virtual void LoadUI() {}
  // Adds the module's toolbar and tool-pane buttons (again at every rebuild).
  virtual void LoadToolPaneButtons() {}
  virtual void OnReserved6() {}
  virtual void OnStateChange(void* pContext, int nState) { (void)pContext; (void)nState; }
  virtual void ExecuteCommand(int nCmdId) { (void)nCmdId; }
};

// A module factory: returns a constructed, initialised module or null when
// the module must not be loaded.
using PDE_ModuleFactory = IPDE_Module* (*)(HINSTANCE hInstance, IPDE_App* pApp);
