#pragma once

// Paper defaults and lookups in the printer's forms list. Lengths and widths
// are in tenths of a millimetre.

#include "engine/core/fx_system.h"
#include "platform/win_types.h"

struct FXC_DEVMODE;

// 1 when the paper defaults are metric (A4), 0 for Letter. The REG_SZ value
// "iCountry" of HKEY_CURRENT_USER "Control Panel\International" decides when
// it is set (1, 2, 50-59 and 500-599 are Letter countries; any other number,
// or a value that cannot be read, metric); without it the user's paper
// locale decides (LC_ALL, LC_PAPER, LANG).
BOOL IsMetricLocale();

// The form at the 1-based position of the printer's forms list: width and
// length (truncated to tenths of a millimetre) and, when `name` is given, its
// name (at most 31 units and a NUL; `name` holds 32 units). Position 0, a
// shorter list or an unreadable one change nothing.
void GetFormByIndex(HANDLE printer, int position, short* length, short* width,
                    FX_WCHAR* name);

// The first form whose name equals `name` ignoring case: width, length and
// its 1-based position capped at 256. Nothing changes when none matches.
void FindFormByName(HANDLE printer, const FX_WCHAR* name, short* length, short* width,
                    short* position);

// Paper size of a device mode, the first rule that applies: paper number
// 1-255 from the forms list, the form name (when a form has it), the explicit
// size, then the
// locale's default (2970 by 2100 metric, 2794 by 2159 letter).
void ResolvePaperDimensions(HANDLE printer, const FXC_DEVMODE* devMode, short* length,
                            short* width);
