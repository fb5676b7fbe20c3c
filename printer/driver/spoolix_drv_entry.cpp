/*
 * Connects the driver library to its host: process attach sets up the shared state, and the enable
 * call hands out the hook table. Attach records the module handle and system version, creates the
 * core module and registers the plug-ins with it; detach releases the core and then drops the
 * handle. The handle and the version number are process-wide globals without locking. Two helpers
 * decide from a raster operation's truth table whether the destination's old pixels matter.
 */
#include "printer/driver/spoolix_drv_entry.h"

#include "platform/ddi/driver_system.h"
#include "platform/ddi/last_error.h"
#include "printer/core/CFXC_HeadFootModule.h"
#include "printer/core/CFXC_SecurityModule.h"
#include "printer/core/CFXC_UIBaseModule.h"
#include "printer/core/CFXC_WaterMarkModule.h"
#include "printer/core/IFXC_CoreModule.h"
#include "printer/core/IFXC_Language.h"

namespace {

// The process-wide holder of the instance handle, made at attach.
struct DriverInstance {
  HANDLE hModule = nullptr;
};
DriverInstance* g_pInstance = nullptr;
int g_nWindowsVersion = 0;

// Through void (*)(), the generic function pointer type, as a table entry.
template <typename F>
PFN Hook(F f) {
  return reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(f));
}

// Each row carries its own index, so the rows may stand in any order. The row count must match
// FXC_HOOK_COUNT: a surplus row does not compile, but a missing one would leave a zeroed entry
// that is still handed out.
const DRVFN kHooks[FXC_HOOK_COUNT] = {
    {INDEX_DrvDisableDriver, Hook(&DrvDisableDriver)},
    {INDEX_DrvEnablePDEV, Hook(&DrvEnablePDEV)},
    {INDEX_DrvResetPDEV, Hook(&DrvResetPDEV)},
    {INDEX_DrvCompletePDEV, Hook(&DrvCompletePDEV)},
    {INDEX_DrvDisablePDEV, Hook(&DrvDisablePDEV)},
    {INDEX_DrvEnableSurface, Hook(&DrvEnableSurface)},
    {INDEX_DrvDisableSurface, Hook(&DrvDisableSurface)},
    {INDEX_DrvEscape, Hook(&DrvEscape)},
    {INDEX_DrvLineTo, Hook(&DrvLineTo)},
    {INDEX_DrvStrokePath, Hook(&DrvStrokePath)},
    {INDEX_DrvStrokeAndFillPath, Hook(&DrvStrokeAndFillPath)},
    {INDEX_DrvFillPath, Hook(&DrvFillPath)},
    {INDEX_DrvCopyBits, Hook(&DrvCopyBits)},
    {INDEX_DrvRealizeBrush, Hook(&DrvRealizeBrush)},
    {INDEX_DrvPlgBlt, Hook(&DrvPlgBlt)},
    {INDEX_DrvBitBlt, Hook(&DrvBitBlt)},
    {INDEX_DrvStretchBlt, Hook(&DrvStretchBlt)},
    {INDEX_DrvStretchBltROP, Hook(&DrvStretchBltROP)},
    {INDEX_DrvAlphaBlend, Hook(&DrvAlphaBlend)},
    {INDEX_DrvGradientFill, Hook(&DrvGradientFill)},
    {INDEX_DrvTransparentBlt, Hook(&DrvTransparentBlt)},
    {INDEX_DrvGetGlyphMode, Hook(&DrvGetGlyphMode)},
    {INDEX_DrvTextOut, Hook(&DrvTextOut)},
    {INDEX_DrvSendPage, Hook(&DrvSendPage)},
    {INDEX_DrvStartPage, Hook(&DrvStartPage)},
    {INDEX_DrvStartDoc, Hook(&DrvStartDoc)},
    {INDEX_DrvEndDoc, Hook(&DrvEndDoc)},
    {INDEX_DrvQueryDeviceSupport, Hook(&DrvQueryDeviceSupport)},
};

// Only a failed allocation of the holder makes the attach fail. A repeated attach reuses the
// holder and replaces its handle.
BOOL Attach(HANDLE hModule) {
  if (!g_pInstance) {
    g_pInstance = new (std::nothrow) DriverInstance();
    if (!g_pInstance) return FALSE;
  }
  g_pInstance->hModule = hModule;
  platform::ddi::OSVERSIONINFOW version = {};
  // The call needs the structure's size filled in beforehand. If it fails, the version number
  // keeps its earlier value, 0 at first; 6.1 is stored as 601.
  version.dwOSVersionInfoSize = sizeof(version);
  if (platform::ddi::GetVersionExW(&version))
    g_nWindowsVersion = static_cast<int>(version.dwMajorVersion * 100 + version.dwMinorVersion);
  IFXC_CoreModule* core = CreateCoreModule(hModule);
  // Without a core the library still loads, but no plug-in is registered.
  if (core) {
    if (IFXC_Language* language = core->GetLanguage()) language->SetInstance(hModule);
    core->GetFontNames();
    // The plug-ins in the order of the post-processing pass: header and
    // footer, watermark, general, security.
    FXC_RegisterHeadFootModule(hModule);
    FXC_RegisterWaterMarkModule(hModule);
    FXC_RegisterUIBaseModule(hModule);
    FXC_RegisterSecurityModule(hModule);
  }
  return TRUE;
}

void Detach() {
  // The core goes first, while FXC_GetDriverInstance can still answer the handle.
  if (IFXC_CoreModule* core = GetCoreModule()) core->Release();
  delete g_pInstance;
  g_pInstance = nullptr;
}

}  // namespace

// Runs inside the catch block of FXC_GuardHook, so an exception from here would leave the hook.
// Without a core it does nothing.
void FXC_NoteHookFailure() {
  if (IFXC_CoreModule* core = GetCoreModule()) core->GetLanguage();
}

BOOL FXC_DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded) {
  // The size is checked before anything is written through the pointer.
  if (cj < sizeof(DRVENABLEDATA) || !pded) {
    platform::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  pded->iDriverVersion = DDI_DRIVER_VERSION_NT5;
  pded->c = FXC_HOOK_COUNT;
  // The cast only fits the field's type: the table is constant and shared, so the receiver must
  // not write to it.
  pded->pdrvfn = const_cast<DRVFN*>(kHooks);
  return TRUE;
}

BOOL FXC_DrvQueryDriverInfo(DWORD dwMode, PVOID pBuffer, DWORD cbBuf, DWORD* pcbNeeded) {
  if (dwMode == DRVQUERY_USERMODE && pBuffer && cbBuf >= sizeof(DWORD)) {
    *static_cast<DWORD*>(pBuffer) = 1;
    return TRUE;
  }
  // The needed size is reported for every refusal, including an unknown mode; a successful call
  // leaves it untouched.
  if (pcbNeeded) *pcbNeeded = sizeof(DWORD);
  platform::SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

BOOL FXC_DllMain(HANDLE hModule, DWORD reason, void* reserved) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      return Attach(hModule);
    case DLL_PROCESS_DETACH:
      Detach();
      return TRUE;
    // Thread attach and detach need no work.
    default:
      return TRUE;
  }
}

HANDLE FXC_GetDriverInstance() { return g_pInstance ? g_pInstance->hModule : nullptr; }

int FXC_GetWindowsVersionNumber() { return g_nWindowsVersion; }

void FXC_SetWindowsVersionNumber(int version) { g_nWindowsVersion = version; }

const DRVFN* FXC_GetHookTable() { return kHooks; }

bool FXC_IsDestinationDependentRop(ULONG rop) {
  const ULONG code = rop & 0xFF;
  // In a ternary code the destination is the lowest bit of the table index, so neighbouring bits
  // differ only in the destination. Comparing the odd bits with the even ones shows whether it
  // matters: 0xCC (source copy) gives 0x44 and 0x44, independent; 0x66 (source invert) gives 0x11
  // and 0x44, dependent. Callers pass the operation's index byte, as only the low byte is read.
  return ((code >> 1) & 0x55) != (code & 0x55);
}

bool FXC_IsDestinationDependentMix(ULONG mix) {
  // Only the low byte, the foreground mix, counts. Values outside 1..16 are taken as ternary codes
  // already.
  const ULONG r2 = mix & 0xFF;
  if (r2 < 1 || r2 > 16) return FXC_IsDestinationDependentRop(r2);
  // Truth table of the mix over (pen, destination) spread over the ternary
  // form's (pattern, source, destination) with the source ignored.
  const ULONG table = r2 - 1;
  // R2_COPYPEN is 13, so its table is 12 (binary 1100) and spreads to 0xF0, which ignores the
  // destination. R2_XORPEN is 7, table 6, and spreads to 0x5A, which depends on it.
  ULONG rop3 = 0;
  for (int i = 0; i < 8; ++i) {
    const int p = (i >> 2) & 1, d = i & 1;
    if ((table >> ((p << 1) | d)) & 1) rop3 |= 1u << i;
  }
  return FXC_IsDestinationDependentRop(rop3);
}
