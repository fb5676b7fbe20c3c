#pragma once

// The built-in hand tool ("Hand"), the application's default tool. Only its
// identity and its companions are here so far; panning and the rest of its
// input handling come with the page views.

#include "api/IPDE_Tool.h"
#include "api/IReader_DocEventHandler.h"

class CReader_HandToolHandler : public IPDE_Tool {
 public:
  // The tool's document-event face, registered with the host beside the tool.
  class DocEventHandler : public IReader_DocEventHandler {};

  CReader_HandToolHandler() = default;

  IReader_DocEventHandler* GetDocEventHandler() { return &m_DocEventHandler; }

  // IPDE_Tool:
  void OnRegister(IPDE_App* pApp) override { m_pApp = pApp; }
  CFX_ByteString& GetName(CFX_ByteString& name) override;
  int IsNavigationTool(PDE_Value a, PDE_Value b, PDE_Value c) override;
  int IsEnabled() override { return 1; }
  IPDE_SelectionHandler* GetToolSelectionHandler() override;
  IReader_MousePtHandler* GetMousePtHandlerMgr() override;

 private:
  IPDE_App* m_pApp = nullptr;
  DocEventHandler m_DocEventHandler;
};
