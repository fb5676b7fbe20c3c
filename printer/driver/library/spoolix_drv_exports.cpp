// The exports of libspoolix_drv.so, under the names and with the shapes the
// spooler looks up. Everything else in the library stays hidden (see
// spoolix_drv.map).

#include "printer/driver/spoolix_drv_entry.h"

#define FXC_EXPORT extern "C" __attribute__((visibility("default")))

FXC_EXPORT BOOL DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded) {
  return FXC_DrvEnableDriver(iEngineVersion, cj, pded);
}

FXC_EXPORT BOOL DrvQueryDriverInfo(DWORD dwMode, PVOID pBuffer, DWORD cbBuf, DWORD* pcbNeeded) {
  return FXC_DrvQueryDriverInfo(dwMode, pBuffer, cbBuf, pcbNeeded);
}

FXC_EXPORT BOOL DllMain(HANDLE hModule, DWORD reason, void* reserved) {
  return FXC_DllMain(hModule, reason, reserved);
}
