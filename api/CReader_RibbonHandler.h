#pragma once

// A listener of ribbon changes (IPDE_App::AddUniqueListener). The host walks
// these only in ribbon mode, which this program never runs in.

#include "api/pde_types.h"

class CReader_RibbonHandler {
 public:
  virtual ~CReader_RibbonHandler() = default;
  virtual void OnRibbonChange() {}
};
