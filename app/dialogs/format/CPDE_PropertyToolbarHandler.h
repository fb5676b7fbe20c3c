#pragma once

// The handler of a toolbar that offers the property tools' controls: it
// unchecks its controls and, while the property tools are disabled, greys
// them. No toolbar of this program is made with it, so it stays unattached
// until one is.

#include "api/CReader_ToolbarHandler.h"
#include "api/pde_types.h"

class IPDE_PropertyTools;

class CPDE_PropertyToolbarHandler : public CReader_ToolbarHandler {
 public:
  explicit CPDE_PropertyToolbarHandler(IPDE_App* pApp) : m_pApp(pApp) {}

  int OnToolbarCreated(CReader_Toolbar* pToolbar) override {
    m_pToolbar = pToolbar;
    return 1;
  }
  int OnCommand(int nCmdId) override { (void)nCmdId; return 1; }
  int OnUpdateCommand(int nCmdId, CCmdUI* pCmdUI) override;
  int OnReserved5(PDE_Value value) { (void)value; return 1; }
  int OnReserved6(PDE_Value value) { (void)value; return 0; }
  IPDE_Tool* GetCurrentTool();

  void SetPropertyTools(IPDE_PropertyTools* pTools) { m_pTools = pTools; }
  IPDE_PropertyTools* GetPropertyTools() const { return m_pTools; }
  CReader_Toolbar* GetToolbar() const { return m_pToolbar; }

 private:
  IPDE_App* m_pApp;
  CReader_Toolbar* m_pToolbar = nullptr;
  IPDE_PropertyTools* m_pTools = nullptr;
};
