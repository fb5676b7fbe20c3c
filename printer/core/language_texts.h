#pragma once

// The printer's built-in English texts, by string number: what the library's
// string table holds when no language file replaces it.

#include "engine/core/fx_system.h"

// Null for a number the table does not hold.
const FX_WCHAR* FXC_GetBuiltinString(UINT id);
