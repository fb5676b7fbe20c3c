#pragma once

// The bytes of a plain file mapped read-only into memory, instead of read
// into a buffer: opening a large file then costs neither a copy nor memory
// of its size, and only the pages that are read come from the disk.
//
// A mapping shows the file as it is on the disk. A save of ours never writes
// into an open file (it renames a new file over it, so the old one stays
// mapped), but another program may cut the file short while it is mapped: a
// read past the new end would then raise SIGBUS and end the process. A guard
// of this class catches that signal for its mappings, puts zero bytes in
// place of the pages that are gone and notes it (WasCutShort); every other
// SIGBUS goes on to the handler that was there before.

#include <cstddef>
#include <memory>
#include <span>

#include <sys/stat.h>

#include "engine/core/fx_system.h"

class CFX_MappedFile {
 public:
  // Maps the regular file open as `fd` (which stays the caller's: the
  // mapping is made from an open of its own, so that it holds no lock of
  // the caller's). Null when `fd` is no regular file, the file is empty, or
  // it cannot be mapped; the caller reads it then.
  static std::unique_ptr<CFX_MappedFile> Map(int fd);
  // The same for the file at `path` (UTF-8).
  static std::unique_ptr<CFX_MappedFile> MapPath(const char* path);

  ~CFX_MappedFile();
  CFX_MappedFile(const CFX_MappedFile&) = delete;
  CFX_MappedFile& operator=(const CFX_MappedFile&) = delete;

  const BYTE* data() const { return m_pData; }
  size_t size() const { return m_Size; }
  std::span<const BYTE> bytes() const { return {m_pData, m_Size}; }

  // Whether a read met pages that the file no longer has (another program
  // cut it short after it was mapped); those read as zero bytes.
  bool WasCutShort() const;

 private:
  CFX_MappedFile() = default;
  // Maps `fd`, an open of our own, when it is still the file `expected`.
  static std::unique_ptr<CFX_MappedFile> MapOwn(int fd, const struct stat& expected);

  const BYTE* m_pData = nullptr;
  size_t m_Size = 0;
  size_t m_MappedLength = 0;  // m_Size rounded up to whole pages
  int m_Slot = -1;            // in the guard's table
};
