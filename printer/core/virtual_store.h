#pragma once

// Where Windows keeps the copy of a file that a low-integrity process wrote:
// the local application-data folder, then
// "Microsoft\Windows\Temporary Internet Files\Virtualized\", the drive letter
// and the rest of the path.

#include <string>

#include "engine/core/fx_system.h"

// Only paths of the form "X:\..." map (at most 256 units are looked at); 1
// and the virtual-store path, or 0 with `out` unchanged.
BOOL FXC_GetVirtualizedPath(const std::u16string& path, std::u16string* out);
