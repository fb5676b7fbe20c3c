#pragma once

// The installed-font list of the format tools.

#include "engine/core/CFX_WideString.h"

class IPDE_SysFont {
 public:
  virtual ~IPDE_SysFont() = default;
  // True when the name equals an entry of the list.
  virtual bool IsKnownFont(const CFX_WideString& faceName) { return false; }
  // The installed face that an alternative name (a PostScript or localised
  // name) stands for; empty when none.
  virtual CFX_WideString FindByAltName(const CFX_WideString& name) { return CFX_WideString(); }
};
