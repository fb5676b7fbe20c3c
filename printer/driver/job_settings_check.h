#pragma once

// Which job settings file a device mode may name. The path comes with the
// device mode, which any printing application supplies, and the driver writes
// into that file at the end of the job: only a file the interface library
// could have made is accepted.

#include <string>

#include "engine/core/fx_system.h"

// TRUE when `path` is a regular file of this user, not a link, directly in
// the job-file folder, named "FXCPrivate_<hex>.ini". Otherwise FALSE with
// the reason in `reason` (when given).
BOOL FXC_IsAcceptableJobSettingsFile(const FX_WCHAR* path, std::string* reason);
