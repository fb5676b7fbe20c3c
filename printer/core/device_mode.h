#pragma once

// The printer's device mode: the defaults it is built with, the fields it
// takes over from a caller's device mode, and the job settings file path in
// its private part.

#include "engine/core/fx_system.h"
#include "platform/ddi/printer_interface.h"
#include "platform/win_types.h"
#include "printer/core/FXC_DEVMODE.h"

// Everything this printer fills in a default device mode.
constexpr DWORD FXC_DEFAULT_FIELDS = 0x0781FF5F;
// What the paper rules add to dmFields: paper size, length, width, form name.
constexpr DWORD FXC_PAPER_FIELDS = 0x1000E;

// Fills the public part with the printer's defaults: the per-user
// "Orientation", "DPI", "PaperSize", "FormName" (and for a custom size
// "PaperWidth" and "PaperLength") with the locale's paper defaults, the
// paper dimensions from the forms list, and the fixed fields. The private
// part is left alone. 0 without a printer handle, a core or its language.
BOOL BuildDefaultDevMode(FXC_DEVMODE* devMode, HANDLE printer);

// Takes over from `source` what this printer honours: orientation, scale,
// resolution (below 72 becomes 300, above 300 too while the per-user
// "GDIPunt" is on) and the paper (by number, by explicit size as a custom
// form, or by form name). Other fields and the private part of `target` stay.
// 0 without a core or its language.
BOOL MergeDevMode(FXC_DEVMODE* target, const DEVMODEW* source, HANDLE printer);

// Writes the job settings file path (at most 259 units and a NUL) into the
// private part.
void WriteSettingsFilePath(FXC_DEVMODE* devMode, const FX_WCHAR* path);
