#pragma once

#include "engine/core/fx_system.h"

// Asked by long-running work (progressive rendering, parsing, saving) between
// steps; TRUE makes the work return so the caller can resume it later.
class IFX_Pause {
 public:
  virtual ~IFX_Pause() = default;
  virtual BOOL NeedToPauseNow() { return FALSE; }
};
