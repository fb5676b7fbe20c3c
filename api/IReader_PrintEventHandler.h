#pragma once

// An object handed to the host with AddShutdownHandler; the host owns it and
// deletes it when the host is destroyed. The print provider enumerates them.

#include "api/pde_types.h"

class IReader_PrintEventHandler {
 public:
  virtual ~IReader_PrintEventHandler() = default;
};
