#pragma once

// The application's printer setup: the printer that printing starts on and
// its device mode (File > Print Setup, and the printer a Print dialog
// printed on last). The application installs its keeper at start; without
// one the two calls do nothing. Both run on the UI thread.
//
// The blocks are the Windows ones: a DEVNAMES block (four WORD offsets in
// characters, then the driver, device and port names, each ending in a
// zero; the default flag in the fourth WORD) and a device mode of dmSize +
// dmDriverExtra bytes.

#include <cstring>
#include <vector>

#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"

struct DEVNAMES {
  WORD wDriverOffset;
  WORD wDeviceOffset;
  WORD wOutputOffset;
  WORD wDefault;
};

class IPDE_AppPrinterSetup {
 public:
  virtual ~IPDE_AppPrinterSetup() = default;
  // A copy of the application's device mode; empty when it keeps none.
  virtual std::vector<BYTE> LockAppDevMode() { return {}; }
  // Makes the two blocks the application's printer setup (either may be
  // empty: the setup keeps none of it).
  virtual void SelectAppPrinter(std::vector<BYTE> devNames, std::vector<BYTE> devMode) {
    (void)devNames;
    (void)devMode;
  }
};

inline IPDE_AppPrinterSetup*& AppPrinterSetupSlot() {
  static IPDE_AppPrinterSetup* pSetup = nullptr;
  return pSetup;
}
inline void SetAppPrinterSetup(IPDE_AppPrinterSetup* pSetup) { AppPrinterSetupSlot() = pSetup; }

inline std::vector<BYTE> LockAppDevMode() {
  IPDE_AppPrinterSetup* pSetup = AppPrinterSetupSlot();
  return pSetup ? pSetup->LockAppDevMode() : std::vector<BYTE>();
}
inline void SelectAppPrinter(std::vector<BYTE> devNames, std::vector<BYTE> devMode) {
  if (IPDE_AppPrinterSetup* pSetup = AppPrinterSetupSlot())
    pSetup->SelectAppPrinter(std::move(devNames), std::move(devMode));
}

// A DEVNAMES block: the driver name at character offset 4 (after the four
// offsets), then the device and the port, default flag 0.
inline std::vector<BYTE> MakeDevNames(const CFX_WideString& driver, const CFX_WideString& device,
                                      const CFX_WideString& port) {
  const size_t header = sizeof(DEVNAMES) / sizeof(FX_WCHAR);
  const size_t chars = header + driver.GetLength() + 1 + device.GetLength() + 1 + port.GetLength() + 1;
  std::vector<BYTE> block(chars * sizeof(FX_WCHAR), 0);
  auto* pChars = reinterpret_cast<FX_WCHAR*>(block.data());
  DEVNAMES names{};
  size_t at = header;
  auto put = [&](const CFX_WideString& text, WORD* pOffset) {
    *pOffset = static_cast<WORD>(at);
    if (text.GetLength() > 0)
      std::memcpy(pChars + at, text.c_str(), text.GetLength() * sizeof(FX_WCHAR));
    at += text.GetLength() + 1;
  };
  put(driver, &names.wDriverOffset);
  put(device, &names.wDeviceOffset);
  put(port, &names.wOutputOffset);
  names.wDefault = 0;
  std::memcpy(block.data(), &names, sizeof(names));
  return block;
}

// One of the three names of a DEVNAMES block (0 driver, 1 device, 2 port);
// empty for a block too short to hold it.
inline CFX_WideString DevNamesText(const std::vector<BYTE>& block, int which) {
  if (block.size() < sizeof(DEVNAMES) || which < 0 || which > 2)
    return CFX_WideString();
  DEVNAMES names{};
  std::memcpy(&names, block.data(), sizeof(names));
  const WORD offset = which == 0 ? names.wDriverOffset : (which == 1 ? names.wDeviceOffset : names.wOutputOffset);
  const auto* pChars = reinterpret_cast<const FX_WCHAR*>(block.data());
  const size_t count = block.size() / sizeof(FX_WCHAR);
  size_t end = offset;
  while (end < count && pChars[end])
    ++end;
  if (offset >= count || end >= count)
    return CFX_WideString();
  return CFX_WideString(pChars + offset, static_cast<FX_STRSIZE>(end - offset));
}
