#pragma once

// The printer interface library's entry points with their Win32 semantics.
// The library exports them under their plain names (library/); the
// framework's tests call them here.

#include "platform/ddi/printer_interface.h"
#include "platform/ddi/property_sheet_ui.h"

class IFXC_CoreModule;

// Process attach creates the print module and runs the start-up (FALSE when
// it fails); detach deletes the job settings file, releases the core and
// the print module. Thread reasons do nothing. TRUE otherwise.
BOOL FXC_DllMain(HANDLE hModule, DWORD reason, void* reserved);
DWORD FXC_DrvDeviceCapabilities(HANDLE hPrinter, LPWSTR pDeviceName, WORD capability,
                                void* pOutput, DEVMODEW* pDevMode);
// Device modes written hold what they claim: with 740 bytes or more the
// job settings file path as well (740 reported), with 220 to 739 the
// public part alone with dmDriverExtra 0 (220 reported).
BOOL FXC_DrvConvertDevMode(LPWSTR pPrinterName, DEVMODEW* pdmIn, DEVMODEW* pdmOut,
                           LONG* pcbNeeded, DWORD fMode);
// Without sheet information: sizes (740), defaults and merges device modes;
// an output buffer smaller than 740 bytes gets nothing (-1 with
// ERROR_INSUFFICIENT_BUFFER). With it: adds the document pages (About last).
LONG FXC_DrvDocumentPropertySheets(PROPSHEETUI_INFO* pPSUIInfo, LPARAM lParam);
// Adds the About page alone.
LONG FXC_DrvDevicePropertySheets(PROPSHEETUI_INFO* pPSUIInfo, LPARAM lParam);
BOOL FXC_DrvPrinterEvent(LPWSTR pPrinterName, int event, DWORD flags, LPARAM lParam);
IFXC_CoreModule* FXC_ExportedCoreModule();
