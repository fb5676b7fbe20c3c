#pragma once

// A named lock of the current user across processes (flock on a 0600 file
// of the user in /dev/shm, named like the user's shared-memory objects,
// removed by the holder when it lets go). Two holders
// of one name never run at the same time; the lock goes when the object is
// destroyed or the process ends. A lock file of another user, or a link in
// its place, is never used.

#include <string>
#include <string_view>

namespace platform {

// The lock that keeps one user's document-to-PDF conversions apart: the
// output path is handed to the printer in the user's one "FileName" value,
// so whoever writes it holds this lock while writing, and a creator holds it
// from writing it to the end of its job.
inline constexpr char16_t kCreatorHandOffLock[] = u"Docweaver FileName";

class UserLock {
 public:
  UserLock() = default;
  ~UserLock();
  UserLock(const UserLock&) = delete;
  UserLock& operator=(const UserLock&) = delete;

  // Waits until the lock is had (or only tries, when `wait` is false).
  // False when the lock file cannot be used or, without waiting, another
  // holder has it.
  bool Acquire(std::u16string_view name, bool wait = true);
  void Release();
  bool IsHeld() const { return fd_ >= 0; }
  // Why the last Acquire failed, naming the lock file (a file of another
  // user, a link, an open error); empty when another holder had it.
  const std::string& GetError() const { return error_; }

  // The lock file's path for a name (for tests).
  static std::string PathFor(std::u16string_view name);

 private:
  int fd_ = -1;
  std::string path_;
  std::string error_;
};

}  // namespace platform
