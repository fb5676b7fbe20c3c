#pragma once

// The module named "Select Text": the text-selection tool of that name, a
// "Tools" menu item right after "Hand" (Alt+6) and a tool-pane button that
// make it the current tool. The selection itself belongs to each
// document's IReader_TextSelectTool, which the tool only drives.

#include <memory>

#include "api/IPDE_Module.h"
#include "api/pde_ui_types.h"

class CPDE_TextSelToolHandler;

class CPDE_TextSelModule : public IPDE_Module {
 public:
  // Menu and tool-pane images.
  static constexpr UINT kMenuImage = 496;
  static constexpr UINT kToolPaneImage = 497;

  // The module table's factory: the module, its tool (registered with the
  // host) and its application-event handler.
  static IPDE_Module* Create(HINSTANCE hInstance, IPDE_App* pApp);

  CPDE_TextSelModule() = default;
  ~CPDE_TextSelModule() override;
  CPDE_TextSelModule(const CPDE_TextSelModule&) = delete;
  CPDE_TextSelModule& operator=(const CPDE_TextSelModule&) = delete;

  int Initialize(HINSTANCE hInstance, IPDE_App* pApp) override;
  void Release() override { delete this; }
  CFX_ByteString GetName() override { return "Select Text"; }
  // The "Tools" menu item, when the menu has "Hand".
  void LoadUI() override;
  void LoadToolPaneButtons() override;
  void OnReserved6() override {}

  CPDE_TextSelToolHandler* GetTool() const { return m_pTool.get(); }

  // The callbacks of the menu item and the button; the user data is the
  // tool.
  static int IsToolEnabled(PDE_Value userData);
  static void ActivateTool(PDE_Value userData);
  static int IsToolCurrent(PDE_Value userData);

 private:
  std::unique_ptr<CPDE_TextSelToolHandler> m_pTool;
  IPDE_App* m_pApp = nullptr;
};
