#pragma once

// A page-transition effect of full-screen presentation.

#include "api/pde_types.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

class IReader_TransHandler {
 public:
  virtual ~IReader_TransHandler() = default;
  // Called once at shutdown before the handler leaves the host's list.
  virtual void Release() {}
  // The page's transition style name, such as "Blinds".
  virtual CFX_ByteString GetStyleName() { return CFX_ByteString(); }
  // The display title.
  virtual CFX_WideString GetTitle() { return CFX_WideString(); }
};
