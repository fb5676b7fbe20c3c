#pragma once

// The mouse-pointer handler "Annotation&GuidesLine" of the annotation select
// tool: annotations go to the handler "Annotation", everything else to the
// host's guide-line handler "GuidesLine".

#include "api/CReader_CombinedMousePtHandler.h"

class CPDE_AnnotMousePointHandlerMgr : public CReader_CombinedMousePtHandler {
 public:
  explicit CPDE_AnnotMousePointHandlerMgr(IPDE_App* pApp)
      : CReader_CombinedMousePtHandler("Annotation&GuidesLine", {"Annotation", "GuidesLine"}), m_pApp(pApp) {}

 protected:
  IPDE_App* App() override { return m_pApp; }

 private:
  IPDE_App* m_pApp;
};
