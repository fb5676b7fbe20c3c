#pragma once

// An object a module registers with the host's module-listener list. The host
// only keeps the list; it calls nothing on the entries.

#include "api/pde_types.h"

class IReader_FocusHandler {
 public:
  virtual ~IReader_FocusHandler() = default;
};
