#pragma once

// Unique temporary files and folders (never predictable names) and folder
// trees.

#include <string>
#include <sys/types.h>

namespace platform {

// Creates a new, empty file "<folder>/<prefix>XXXXXX<suffix>" with mode 0600
// and returns its path, as GetTempFileName with unique number 0 does. The
// random part is chosen by mkstemps, so two calls never give the same name.
// An empty folder means the temporary folder. Returns an empty string when
// the prefix or suffix holds a separator or the file cannot be created.
std::string CreateTempFile(const std::string& folder, const std::string& prefix,
                           const std::string& suffix = ".tmp");

// Wide form for Win32-shaped callers; UTF-16 in and out.
std::u16string CreateTempFileW(const std::u16string& folder, const std::u16string& prefix);

// Creates a new folder "<folder>/<prefix>XXXXXX" with mode 0700 and returns
// its path; empty on failure. An empty folder means the temporary folder.
std::string CreateTempDir(const std::string& folder, const std::string& prefix);

// Creates `path` and every missing folder above it. True when the folder
// exists afterwards (an existing folder is success; an existing file is not).
// Backslashes count as separators.
bool CreateDirectoryTree(const std::string& path, mode_t mode = 0777);

// The process's file mode creation mask, read without changing it (setting
// it to 0 and back to learn it leaves other threads' new files unmasked
// meanwhile); read from /proc, or that way only when /proc cannot tell.
mode_t CurrentUmask();

}  // namespace platform
