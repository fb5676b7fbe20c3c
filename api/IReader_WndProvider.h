#pragma once

// A window provider owned by the host once registered; found by name.

#include "api/pde_types.h"
#include "engine/core/CFX_ByteString.h"

class IReader_WndProvider {
 public:
  virtual ~IReader_WndProvider() = default;
  virtual CFX_ByteString GetName() { return CFX_ByteString(); }
};
