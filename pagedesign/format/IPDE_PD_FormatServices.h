#pragma once

// What the settings records ask of the application when they are reset,
// written or read: the default face, the unit the user measures in, and the
// system-font service's face names. The page-design module answers; without
// it (null) the records use their plain defaults and names stay as they are.

#include "engine/core/CFX_WideString.h"

class IPDE_PD_FormatServices {
 public:
  virtual ~IPDE_PD_FormatServices() = default;
  virtual CFX_WideString GetDefaultFontName() { return CFX_WideString(); }
  // The measurement-unit preference: 0 points, 1 inches, 2 centimetres, 3 picas.
  virtual int GetUnitType() { return 1; }
  // The face whose face or localised name matches; empty when none.
  virtual CFX_WideString FindFaceName(const CFX_WideString& name) { return CFX_WideString(); }
  // The localised name of a face; empty when it has none.
  virtual CFX_WideString GetLocalizedName(const CFX_WideString& face) { return CFX_WideString(); }
};
