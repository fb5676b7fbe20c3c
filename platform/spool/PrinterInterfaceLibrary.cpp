#include "platform/spool/PrinterInterfaceLibrary.h"

#include <dlfcn.h>

#include "platform/paths/path_names.h"
#include "platform/paths/special_folders.h"

namespace platform {
namespace {

template <typename T>
bool Find(void* handle, const char* name, T* out, std::string* missing) {
  *out = reinterpret_cast<T>(dlsym(handle, name));
  if (!*out && missing->empty()) *missing = name;
  return *out != nullptr;
}

}  // namespace

PrinterInterfaceLibrary::~PrinterInterfaceLibrary() { Unload(); }

BOOL PrinterInterfaceLibrary::Load(const std::string& path, std::string* error) {
  Unload();
  // The library stays mapped once loaded, as the spooler keeps a printer's
  // libraries: their process detach runs on Unload, but what they and the
  // Qt libraries they link keep for the process is not torn out with them
  // (unmapping left those blocks unreachable, a leak at every job).
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!handle) {
    if (error) {
      const char* reason = dlerror();
      *error = reason ? reason : "cannot load " + path;
    }
    return FALSE;
  }
  std::string missing;
  Find(handle, "DllMain", &dll_main_, &missing);
  Find(handle, "DrvDeviceCapabilities", &DrvDeviceCapabilities, &missing);
  Find(handle, "DrvConvertDevMode", &DrvConvertDevMode, &missing);
  Find(handle, "DrvDocumentPropertySheets", &DrvDocumentPropertySheets, &missing);
  Find(handle, "DrvDevicePropertySheets", &DrvDevicePropertySheets, &missing);
  Find(handle, "DrvPrinterEvent", &DrvPrinterEvent, &missing);
  if (!missing.empty()) {
    if (error) *error = path + " has no entry point " + missing;
    dlclose(handle);
    return FALSE;
  }
  if (!dll_main_(handle, DLL_PROCESS_ATTACH, nullptr)) {
    if (error) *error = path + " refused to start";
    dlclose(handle);
    return FALSE;
  }
  handle_ = handle;
  return TRUE;
}

void PrinterInterfaceLibrary::Unload() {
  if (!handle_) return;
  dll_main_(handle_, DLL_PROCESS_DETACH, nullptr);
  dlclose(handle_);
  handle_ = nullptr;
  dll_main_ = nullptr;
  DrvDeviceCapabilities = nullptr;
  DrvConvertDevMode = nullptr;
  DrvDocumentPropertySheets = nullptr;
  DrvDevicePropertySheets = nullptr;
  DrvPrinterEvent = nullptr;
}

std::string GetPrinterInterfaceLibraryPath() {
  return JoinPath(GetProgramLibraryDir(), "libspoolix_ui.so");
}

}  // namespace platform
