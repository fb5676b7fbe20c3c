#pragma once

// A module's own string resources, asked for a text by number when the
// language file has none.

#include "api/pde_types.h"
#include "engine/core/CFX_WideString.h"

class IPDE_StringProvider {
 public:
  virtual ~IPDE_StringProvider() = default;
  // FALSE when the module has no string of that number.
  virtual BOOL LoadString(UINT nId, CFX_WideString& text) { (void)nId; text.Empty(); return FALSE; }
};
