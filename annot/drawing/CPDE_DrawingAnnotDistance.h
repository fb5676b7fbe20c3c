#pragma once

// A distance line (intent "LineDimension"), which shows its measured length
// in its "Contents": its defaults go to "Annot\Disatnce".

#include "annot/drawing/CPDE_DrawingAnnotLine.h"

class CPDE_DrawingAnnotDistance : public CPDE_DrawingAnnotLine {
 public:
  using CPDE_DrawingAnnotLine::CPDE_DrawingAnnotLine;
  ~CPDE_DrawingAnnotDistance() override = default;
  void SaveTypeDefaults(IReader_RegistryManager* pRegistry,
                        const CFX_WideString& section) override {
    (void)section;
    CPDE_DrawingAnnotLine::SaveTypeDefaults(pRegistry, kDistanceSection);
  }
};
