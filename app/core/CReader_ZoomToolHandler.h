#pragma once

// The built-in zoom tool ("Marquee Zoom"). Its zooming comes with the page
// views; the host registers it at start-up.

#include "api/IPDE_Tool.h"

class CReader_ZoomToolHandler : public IPDE_Tool {
 public:
  void OnRegister(IPDE_App* pApp) override { m_pApp = pApp; }
  CFX_ByteString& GetName(CFX_ByteString& name) override;
  int IsNavigationTool(PDE_Value a, PDE_Value b, PDE_Value c) override;
  int IsEnabled() override { return 1; }

 private:
  IPDE_App* m_pApp = nullptr;
};
