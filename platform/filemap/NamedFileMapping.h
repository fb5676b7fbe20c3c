#pragma once

// Named file mappings (CreateFileMapping / OpenFileMapping) over POSIX shared
// memory. Names live in a per-user namespace: the object behind a name is
// "/fvmap-<uid>-<name>", where every byte of the UTF-8 name outside
// [A-Za-z0-9.-] is written as "_" and two hex digits, so no two names meet and
// no name escapes into another user's space. $FOLIVANE_FILEMAP_NAMESPACE,
// when set, opens a separate space of names inside the user's (for tests).
// Objects are created 0600, and Open refuses an object owned by another user
// or writable by others, so a
// name squatted by someone else is never read.
//
// Lifetime: the creator's object removes the name when it is closed or
// destroyed (on Windows the name goes with the last handle); views already
// made, here or in other processes, stay valid until they are unmapped.

#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/fx_system.h"
#include "platform/filemap/MappedView.h"

namespace platform {

class NamedFileMapping {
 public:
  enum class Access { ReadOnly, ReadWrite };

  NamedFileMapping() = default;
  ~NamedFileMapping();
  NamedFileMapping(const NamedFileMapping&) = delete;
  NamedFileMapping& operator=(const NamedFileMapping&) = delete;

  // The shared-memory object name for a mapping name and a user id; empty
  // when the name is empty or too long.
  static std::string MakeObjectName(std::u16string_view name, uid_t uid);

  // Creates a new mapping of `size` bytes, filled with zeros, read-write.
  // FALSE when one of that name exists already (GetLastError():
  // ERROR_ALREADY_EXISTS) unless `replaceExisting` removes it first.
  BOOL Create(std::u16string_view name, size_t size, bool replaceExisting = false);

  // Opens an existing mapping. FALSE with ERROR_FILE_NOT_FOUND when there is
  // none, ERROR_ACCESS_DENIED when it belongs to someone else or the access
  // is not granted.
  BOOL Open(std::u16string_view name, Access access);

  bool IsOpen() const { return fd_ >= 0; }
  // The mapping's size in bytes as it is now; 0 when closed.
  size_t GetSize() const;

  // Maps `size` bytes from `offset` (size 0: up to the end). Null when the
  // range lies outside the mapping, or read-write is asked of a mapping
  // opened read-only.
  std::unique_ptr<MappedView> MapView(Access access, size_t offset = 0, size_t size = 0) const;

  // Closes the handle; the creator also removes the name.
  void Close();

  // Removes a name of the current user (for clean-up after a crash).
  static BOOL Remove(std::u16string_view name);

  // Win32 error code of the last failed call.
  LONG GetLastError() const { return lastError_; }

 private:
  int fd_ = -1;
  bool creator_ = false;
  bool writable_ = false;
  std::string objectName_;
  LONG lastError_ = 0;
};

}  // namespace platform
