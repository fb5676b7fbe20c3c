#pragma once

// The built-in mouse-pointer handler "Annotation&TextLink&GuidesLine": the
// combined handler of the navigation tools. Its hit test asks the handlers
// "Annotation", "TextLink" and "GuidesLine" in that order; every event goes
// to the handler named by the hit object's kind ("GuidesLine" for anything
// else and for no object).

#include "api/CReader_CombinedMousePtHandler.h"

class CLinkAndAnnotMousePtHandler : public CReader_CombinedMousePtHandler {
 public:
  CLinkAndAnnotMousePtHandler()
      : CReader_CombinedMousePtHandler("Annotation&TextLink&GuidesLine", {"Annotation", "TextLink", "GuidesLine"}) {}

 protected:
  IPDE_App* App() override;
};
