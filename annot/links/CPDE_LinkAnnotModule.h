#pragma once

// The module "LinkAnnot": the link annotation handler, the rectangle and
// quadrilateral link tools, the link page of the Properties box and the
// module's document and application event handlers; the "RectLink" button
// of the task pane's "EditingTools" page (group "Link"). It owns all of
// them.

#include <memory>

#include "api/IPDE_Module.h"
#include "api/IReader_AppEventHandler.h"
#include "api/IReader_DocEventHandler.h"
#include "api/pde_ui_types.h"

class CPDE_LinkAnnotDlgAppearance;
class IPDE_Tool;
class CPDE_LinkAnnotHandler;
class CPDE_LinkAnnotQuadToolHandler;
class CPDE_LinkAnnotRectToolHandler;

// Switching documents drops an unfinished quadrilateral.
class CPDE_LinkAnnotAppDocEventHandler : public IReader_DocEventHandler {
 public:
  explicit CPDE_LinkAnnotAppDocEventHandler(IPDE_App* pApp) : m_pApp(pApp) {}
  void OnDocDeactivate(IPDE_PEDocument* pDoc) override;

 private:
  IPDE_App* m_pApp;
};

class CPDE_LinkAnnotAppEventHandler : public IReader_AppEventHandler {
 public:
  explicit CPDE_LinkAnnotAppEventHandler(IPDE_App* pApp) : m_pApp(pApp) {}
  void OnCreateUI() override;

 private:
  IPDE_App* m_pApp;
};

class CPDE_LinkAnnotModule : public IPDE_Module {
 public:
  static IPDE_Module* Create(HINSTANCE hInstance, IPDE_App* pApp);

  CPDE_LinkAnnotModule(HINSTANCE hInstance, IPDE_App* pApp);
  ~CPDE_LinkAnnotModule() override;

  int Initialize(HINSTANCE hInstance, IPDE_App* pApp) override;
  void Release() override { delete this; }
  CFX_ByteString GetName() override { return "LinkAnnot"; }
  void LoadUI() override;
  void LoadToolPaneButtons() override {}
  void OnReserved6() override {}
  // Called by the application event handler when the interface is made.
  virtual void OnCreateUI() {}

  CPDE_LinkAnnotHandler* GetHandler() const { return m_pHandler.get(); }
  CPDE_LinkAnnotRectToolHandler* GetRectTool() const { return m_pRectTool.get(); }
  CPDE_LinkAnnotQuadToolHandler* GetQuadTool() const { return m_pQuadTool.get(); }
  CPDE_LinkAnnotDlgAppearance* GetAppearancePage() const { return m_pAppearancePage.get(); }

  // The "RectLink" button's callbacks and their user data.
  struct ButtonData {
    IPDE_App* pApp;
    IPDE_Tool* pTool;
  };
  static void OnButton(PDE_Value userData);
  static int IsButtonEnabled(PDE_Value userData);
  static int IsButtonChecked(PDE_Value userData);
  static void FreeButtonData(PDE_Value userData);

 private:
  std::unique_ptr<CPDE_LinkAnnotQuadToolHandler> m_pQuadTool;
  HINSTANCE m_hInstance;
  IPDE_App* m_pApp;
  std::unique_ptr<CPDE_LinkAnnotHandler> m_pHandler;
  std::unique_ptr<CPDE_LinkAnnotRectToolHandler> m_pRectTool;
  std::unique_ptr<CPDE_LinkAnnotDlgAppearance> m_pAppearancePage;
  std::unique_ptr<CPDE_LinkAnnotAppDocEventHandler> m_pDocHandler;
  std::unique_ptr<CPDE_LinkAnnotAppEventHandler> m_pAppHandler;
};

// The module, found by name; null without it.
CPDE_LinkAnnotModule* GetLinkAnnotModule(IPDE_App* pApp);
// The factory-table entry: the module constructed and initialised with the
// instance handle and the host.
IPDE_Module* CreateLinkAnnotModule(HINSTANCE hInstance, IPDE_App* pApp);
