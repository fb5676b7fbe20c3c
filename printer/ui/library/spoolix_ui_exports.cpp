// The exports of libspoolix_ui.so, under the names and with the shapes the
// spooler looks up. Everything else in the library stays hidden (see
// spoolix_ui.map).

#include "platform/registry/registry.h"
#include "printer/ui/spoolix_ui_entry.h"

#define FXC_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The library keeps its own registry connections (the print core reads its
// settings at attach): a host that unloads it would otherwise lose them with
// the library's memory and their files would stay open, so they are closed
// when it unloads.
struct CloseRegistryOnUnload {
  ~CloseRegistryOnUnload() { platform::RegCloseHives(); }
} g_closeRegistryOnUnload;

}  // namespace

FXC_EXPORT BOOL DllMain(HANDLE hModule, DWORD reason, void* reserved) {
  return FXC_DllMain(hModule, reason, reserved);
}

FXC_EXPORT DWORD DrvDeviceCapabilities(HANDLE hPrinter, LPWSTR pDeviceName, WORD capability,
                                       void* pOutput, DEVMODEW* pDevMode) {
  return FXC_DrvDeviceCapabilities(hPrinter, pDeviceName, capability, pOutput, pDevMode);
}

FXC_EXPORT BOOL DrvConvertDevMode(LPWSTR pPrinterName, DEVMODEW* pdmIn, DEVMODEW* pdmOut,
                                  LONG* pcbNeeded, DWORD fMode) {
  return FXC_DrvConvertDevMode(pPrinterName, pdmIn, pdmOut, pcbNeeded, fMode);
}

FXC_EXPORT LONG DrvDocumentPropertySheets(PROPSHEETUI_INFO* pPSUIInfo, LPARAM lParam) {
  return FXC_DrvDocumentPropertySheets(pPSUIInfo, lParam);
}

FXC_EXPORT LONG DrvDevicePropertySheets(PROPSHEETUI_INFO* pPSUIInfo, LPARAM lParam) {
  return FXC_DrvDevicePropertySheets(pPSUIInfo, lParam);
}

FXC_EXPORT BOOL DrvPrinterEvent(LPWSTR pPrinterName, int event, DWORD flags, LPARAM lParam) {
  return FXC_DrvPrinterEvent(pPrinterName, event, flags, lParam);
}

// The process-wide print core, null before attach.
FXC_EXPORT IFXC_CoreModule* GetCoreModule() { return FXC_ExportedCoreModule(); }
