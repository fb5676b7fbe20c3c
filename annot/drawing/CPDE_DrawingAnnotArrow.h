#pragma once

// A line made by the arrow tool (intent "LineArrow"): its defaults go to
// "Annot\Arrow".

#include "annot/drawing/CPDE_DrawingAnnotLine.h"

class CPDE_DrawingAnnotArrow : public CPDE_DrawingAnnotLine {
 public:
  using CPDE_DrawingAnnotLine::CPDE_DrawingAnnotLine;
  ~CPDE_DrawingAnnotArrow() override = default;
  void SaveTypeDefaults(IReader_RegistryManager* pRegistry,
                        const CFX_WideString& section) override {
    (void)section;
    CPDE_DrawingAnnotLine::SaveTypeDefaults(pRegistry, kArrowSection);
  }
};
