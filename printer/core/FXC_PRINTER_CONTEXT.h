#pragma once

// The print core's record of the printer the property sheet works on. Created
// zeroed by the core on first use and owned by it.

#include "engine/core/fx_system.h"
#include "platform/win_types.h"

struct FXC_PRINTER_CONTEXT {
  // The handle the spooler passed with the latest property-sheet call.
  HANDLE hCallPrinter;
  // Handle opened by name at sheet start (0 on failure); closed by the core.
  HANDLE hOwnPrinter;
  // The General page's "Save As Default" box; plug-ins store their defaults
  // only while it is set.
  BOOL bSaveAsDefault;
  // The running document-properties call has no output device mode.
  BOOL bNoOutputDevMode;
  // Printer name of the latest sheet call, NUL-terminated.
  FX_WCHAR szPrinterName[256];
};
