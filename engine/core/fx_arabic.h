#pragma once

#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"

// Arabic shaping of logical-order text: letters become their isolated,
// initial, medial or final presentation forms (U+FB50-U+FEFC) by their
// neighbours, and lam followed by alef becomes one ligature. With
// `keepLength` every ligature is followed by a space so that indices into the
// text keep their meaning; otherwise the result is shorter by one unit per
// ligature. Text that cannot be shaped is returned unchanged.
CFX_WideString FX_ShapeArabic(const CFX_WideString& text, BOOL keepLength = FALSE);

// The reverse: presentation forms back to the nominal letters (a ligature
// becomes lam and alef again).
CFX_WideString FX_UnshapeArabic(const CFX_WideString& text);
