#pragma once

// The printer's graphics driver (libspoolix_drv.so) loaded the way the
// spooler loads one: from a folder, DllMain with process attach, the
// user-mode query, then DrvEnableDriver for the hook table. Unloading
// disables the driver, detaches and unloads.

#include <string>

#include "platform/ddi/driver_interface.h"

namespace platform {

class PrinterDriverLibrary {
 public:
  PrinterDriverLibrary() = default;
  ~PrinterDriverLibrary();
  PrinterDriverLibrary(const PrinterDriverLibrary&) = delete;
  PrinterDriverLibrary& operator=(const PrinterDriverLibrary&) = delete;

  // FALSE with *error set when the file cannot be loaded, lacks an entry
  // point, refuses to attach, is not a user-mode driver or gives no hooks.
  BOOL Load(const std::string& path, std::string* error);
  void Unload();
  BOOL IsLoaded() const { return handle_ != nullptr; }

  // The hook of an INDEX_Drv* number, null when the driver has none.
  PFN GetHook(ULONG index) const;
  template <typename T>
  T Hook(ULONG index) const {
    return reinterpret_cast<T>(reinterpret_cast<void (*)()>(GetHook(index)));
  }

 private:
  void* handle_ = nullptr;
  BOOL (*dll_main_)(HANDLE, DWORD, void*) = nullptr;
  DRVENABLEDATA enable_ = {};
};

// The printer's driver in the program's own folder.
std::string GetPrinterDriverLibraryPath();

}  // namespace platform
