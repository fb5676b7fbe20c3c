#pragma once

// Replacing a file's contents so that it is, at every moment, the old file
// or the new one whole: the bytes go to a file beside the target (a rename
// within one folder), created with the permissions of any new file (0666
// less the umask), flushed to the disk and renamed over the target.

#include <cstddef>
#include <string>

enum class FX_ReplaceResult {
  kDone,
  kCannotCreate,  // no file could be made beside the target
  kCannotWrite,   // writing, flushing or renaming failed
};

// On failure the target is as it was, nothing is left beside it, and errno
// tells why.
FX_ReplaceResult FX_ReplaceFile(const std::string& target, const void* data, size_t size);
