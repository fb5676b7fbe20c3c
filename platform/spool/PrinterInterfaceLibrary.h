#pragma once

// A printer interface library (libspoolix_ui.so) loaded the way the spooler
// loads one: from a folder, then DllMain with process attach; DllMain with
// process detach before it is unloaded. Nothing of the library runs before
// that call.

#include <string>

#include "platform/ddi/printer_interface.h"

namespace platform {

class PrinterInterfaceLibrary {
 public:
  PrinterInterfaceLibrary() = default;
  ~PrinterInterfaceLibrary();
  PrinterInterfaceLibrary(const PrinterInterfaceLibrary&) = delete;
  PrinterInterfaceLibrary& operator=(const PrinterInterfaceLibrary&) = delete;

  // Loads `path`, finds the entry points and attaches. FALSE with *error set
  // when the file cannot be loaded, an entry point is missing or the
  // library refuses to attach.
  BOOL Load(const std::string& path, std::string* error);
  // Detaches and unloads; nothing when not loaded.
  void Unload();
  BOOL IsLoaded() const { return handle_ != nullptr; }
  // The module handle the library was attached with.
  HANDLE GetModule() const { return handle_; }

  PFN_DrvDeviceCapabilities DrvDeviceCapabilities = nullptr;
  PFN_DrvConvertDevMode DrvConvertDevMode = nullptr;
  PFN_DrvDocumentPropertySheets DrvDocumentPropertySheets = nullptr;
  PFN_DrvDevicePropertySheets DrvDevicePropertySheets = nullptr;
  PFN_DrvPrinterEvent DrvPrinterEvent = nullptr;

 private:
  HANDLE handle_ = nullptr;
  PFN_DllMain dll_main_ = nullptr;
};

// The printer's interface library in the program's own folder.
std::string GetPrinterInterfaceLibraryPath();

}  // namespace platform
