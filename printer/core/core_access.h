#pragma once

// Short ways to the process-wide print core's objects; each answers null
// (or an empty text) when the core or the object is missing.

#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"

class IFXC_DataExchange;
class IFXC_Language;
class IFXC_PropertySheet;
struct FXC_PRINTER_CONTEXT;

FXC_PRINTER_CONTEXT* FXC_GetPrinterContext();
IFXC_DataExchange* FXC_GetDataExchange();
IFXC_Language* FXC_GetLanguage();
IFXC_PropertySheet* FXC_GetPropertySheet();
// A text of the language (string table fallback), at most `capacity` - 1
// units.
CFX_WideString FXC_LoadText(UINT id, int capacity = 256);
// TRUE while the printer context's save-as-default flag is set.
BOOL FXC_IsSavingDefaults();
