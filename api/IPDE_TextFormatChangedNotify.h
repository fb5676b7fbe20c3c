#pragma once

// Told when the text format changes (IPDE_App::NotifyTextFormatChanged).

#include "api/pde_types.h"

class IPDE_TextFormatChangedNotify {
 public:
  virtual ~IPDE_TextFormatChangedNotify() = default;
  virtual void OnTextFormatChanged() {}
};
