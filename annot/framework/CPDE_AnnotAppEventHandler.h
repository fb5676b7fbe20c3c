#pragma once

// Application events of the annotation framework: losing the activation
// ends a running annotation drag and marquee; switching to the Hand resets
// the ribbon's shape controls (ribbon mode only).

#include "api/IReader_AppEventHandler.h"

class CPDE_AnnotCaptureHandler;
class CPDE_AnnotModule;
class CPDE_AnnotSelectToolHandler;

class CPDE_AnnotAppEventHandler : public IReader_AppEventHandler {
 public:
  CPDE_AnnotAppEventHandler(IPDE_App* pApp, CPDE_AnnotModule* pModule, CPDE_AnnotCaptureHandler* pCapture,
                            CPDE_AnnotSelectToolHandler* pSelectTool)
      : m_pApp(pApp), m_pModule(pModule), m_pCapture(pCapture), m_pSelectTool(pSelectTool) {}

  void OnActivateApp(int bActive) override;
  void OnCreateUI() override {}
  void OnActiveToolChanged(IPDE_Tool* pOldTool, IPDE_Tool* pNewTool) override;

 private:
  IPDE_App* m_pApp;
  CPDE_AnnotModule* m_pModule;
  CPDE_AnnotCaptureHandler* m_pCapture;
  CPDE_AnnotSelectToolHandler* m_pSelectTool;
};
