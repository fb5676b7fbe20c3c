#pragma once

// The calling thread's last error, as the Win32 entry points of the printer
// libraries and the spooler report it. One copy per process (this library is
// shared), so a code set inside a printer library is what its caller reads.

#include "engine/core/fx_system.h"

namespace platform {

void SetLastError(DWORD error);
DWORD GetLastError();

}  // namespace platform
