#include "platform/spool/PrinterDriverLibrary.h"

#include <dlfcn.h>

#include "platform/paths/path_names.h"
#include "platform/paths/special_folders.h"

namespace platform {

PrinterDriverLibrary::~PrinterDriverLibrary() { Unload(); }

BOOL PrinterDriverLibrary::Load(const std::string& path, std::string* error) {
  Unload();
  // The library stays mapped once loaded, as the spooler keeps a printer's
  // libraries: their process detach runs on Unload, but what they and the
  // Qt libraries they link keep for the process is not torn out with them
  // (unmapping left those blocks unreachable, a leak at every job).
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!handle) {
    const char* reason = dlerror();
    if (error) *error = reason ? reason : "cannot load " + path;
    return FALSE;
  }
  auto fail = [&](const std::string& why) {
    if (error) *error = path + ": " + why;
    dlclose(handle);
    return FALSE;
  };
  dll_main_ = reinterpret_cast<BOOL (*)(HANDLE, DWORD, void*)>(dlsym(handle, "DllMain"));
  auto enableDriver = reinterpret_cast<PFN_DrvEnableDriver>(dlsym(handle, "DrvEnableDriver"));
  auto queryInfo = reinterpret_cast<PFN_DrvQueryDriverInfo>(dlsym(handle, "DrvQueryDriverInfo"));
  if (!dll_main_ || !enableDriver || !queryInfo)
    return fail("it is not a printer driver (an entry point is missing)");
  if (!dll_main_(handle, DLL_PROCESS_ATTACH, nullptr)) return fail("it refused to start");
  DWORD userMode = 0, needed = 0;
  if (!queryInfo(DRVQUERY_USERMODE, &userMode, sizeof(userMode), &needed) || userMode != 1) {
    dll_main_(handle, DLL_PROCESS_DETACH, nullptr);
    return fail("it is not a user-mode driver");
  }
  enable_ = DRVENABLEDATA{};
  if (!enableDriver(DDI_DRIVER_VERSION_NT5, sizeof(enable_), &enable_) || !enable_.pdrvfn) {
    dll_main_(handle, DLL_PROCESS_DETACH, nullptr);
    return fail("it gave no hooks");
  }
  handle_ = handle;
  return TRUE;
}

void PrinterDriverLibrary::Unload() {
  if (!handle_) return;
  if (auto disable = Hook<PFN_DrvDisableDriver>(INDEX_DrvDisableDriver)) disable();
  dll_main_(handle_, DLL_PROCESS_DETACH, nullptr);
  dlclose(handle_);
  handle_ = nullptr;
  dll_main_ = nullptr;
  enable_ = DRVENABLEDATA{};
}

PFN PrinterDriverLibrary::GetHook(ULONG index) const {
  for (ULONG i = 0; i < enable_.c; ++i) {
    if (enable_.pdrvfn[i].iFunc == index) return enable_.pdrvfn[i].pfn;
  }
  return nullptr;
}

std::string GetPrinterDriverLibraryPath() {
  return JoinPath(GetProgramLibraryDir(), "libspoolix_drv.so");
}

}  // namespace platform
