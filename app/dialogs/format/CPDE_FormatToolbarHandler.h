#pragma once

// The handler of the "Format" toolbar: routes the controls' commands to the
// format tools and their notify, and refreshes the controls from the format
// tools on every update pass. Commands may be given as the toolbar's
// run-time ids or as the controls' own commands (3338-3357), which other
// interfaces offering the same values use.

#include "api/CReader_ToolbarHandler.h"
#include "api/pde_types.h"

class CPDE_FormatToolsImpl;
class CPDE_FormatToolModule;

class CPDE_FormatToolbarHandler : public CReader_ToolbarHandler {
 public:
  explicit CPDE_FormatToolbarHandler(IPDE_App* pApp) : m_pApp(pApp) {}

  // CReader_ToolbarHandler:
  int OnToolbarCreated(CReader_Toolbar* pToolbar) override {
    m_pToolbar = pToolbar;
    return 1;
  }
  int OnCommand(int nCmdId) override;
  int OnUpdateCommand(int nCmdId, CCmdUI* pCmdUI) override;
  // The values menu of the horizontal-scale control (3349), or a repeat of
  // the line spacing (3350); 1 always.
  int ShowValueMenu(int nCmdId);

  void SetFormatTools(CPDE_FormatToolsImpl* pTools) { m_pTools = pTools; }
  CReader_Toolbar* GetToolbar() const { return m_pToolbar; }
  int IsFirstUpdateDone() const { return m_bFirstUpdate; }

 private:
  void ChooseTextColor();

  IPDE_App* m_pApp;
  CReader_Toolbar* m_pToolbar = nullptr;
  CPDE_FormatToolsImpl* m_pTools = nullptr;
  int m_bFirstUpdate = 0;
};
