#pragma once

// ShellExecute "open" on a document: hands a local file to the desktop's
// default application through xdg-open, started from an argument vector.
// Only for files the user chose or the program itself produced; requests that
// come from a document go through the host's prompts first.

#include <string>

#include "engine/core/fx_system.h"

namespace platform {

// FALSE when the path is empty, names no existing file, or xdg-open cannot be
// started. The path is made absolute first, so it can never be read as an
// option or a URL. Does not wait for the application.
BOOL OpenWithDefaultApplication(const std::string& path);

}  // namespace platform
