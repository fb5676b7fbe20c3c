#pragma once

// A start-page handler with the two notifications the host raises.

#include "api/pde_types.h"

class IReader_StartPageEventHandler {
 public:
  virtual ~IReader_StartPageEventHandler() = default;
  virtual void OnNotifyFirst() {}
  virtual void OnNotifySecond() {}
};
