#pragma once

// The built-in module "Undo": owns the application's undo service, puts
// "Undo" and "Redo" at the top of the Edit menu and refreshes their titles
// when a document becomes active. GetUndo finds the service through it.

#include <memory>

#include "api/IPDE_Module.h"
#include "api/IPDE_Undo.h"

class CPDE_UndoImpl;

class CPDE_UndoModule : public IPDE_Module, public IPDE_UndoAccess {
 public:
  CPDE_UndoModule();
  ~CPDE_UndoModule() override;

  // The module-table factory: creates and initialises the module.
  static IPDE_Module* Create(HINSTANCE hInstance, IPDE_App* pApp);

  // IPDE_Module:
  int Initialize(HINSTANCE hInstance, IPDE_App* pApp) override;
  void Release() override;
  CFX_ByteString GetName() override { return "Undo"; }
  // Adds Undo, Redo and a separator at the top of the Edit menu.
  void LoadUI() override;
  void LoadToolPaneButtons() override {}
  void OnReserved6() override {}

  // IPDE_UndoAccess:
  IPDE_Undo* GetUndoService() override;

 private:
  class AppEvents;
  class DocEvents;

  HINSTANCE m_hInstance = nullptr;
  IPDE_App* m_pApp = nullptr;
  std::unique_ptr<CPDE_UndoImpl> m_pUndo;
  // The module's two event faces, registered with the host.
  std::unique_ptr<AppEvents> m_pAppEvents;
  std::unique_ptr<DocEvents> m_pDocEvents;
};
