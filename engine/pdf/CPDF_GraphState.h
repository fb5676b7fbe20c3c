#pragma once

#include "engine/core/fx_system.h"
#include "engine/graphics/CFX_GraphStateData.h"
#include "engine/pdf/CPDF_SharedState.h"

// Line state of a page object (width, cap, join, miter limit, dash), shared.
class CPDF_GraphState : public CPDF_SharedState<CFX_GraphStateData> {
 public:
  // Same values field by field (identity is checked first).
  BOOL IsSameValue(const CPDF_GraphState& other) const;
};
