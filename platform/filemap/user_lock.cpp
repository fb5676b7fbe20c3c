#include "platform/filemap/user_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/filemap/NamedFileMapping.h"

namespace platform {

namespace {

std::string LockFolder() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
    struct stat st;
    if (stat(runtime, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
        (st.st_mode & 077) == 0)
      return runtime;
  }
  const char* tmp = std::getenv("TMPDIR");
  return (tmp && tmp[0] == '/') ? tmp : "/tmp";
}

}  // namespace

UserLock::~UserLock() { Release(); }

std::string UserLock::PathFor(std::u16string_view name) {
  // The mapping's object name already carries the user and a safe spelling.
  const std::string object = NamedFileMapping::MakeObjectName(name, geteuid());
  if (object.empty()) return {};
  return LockFolder() + "/fvlock" + object.substr(std::string("/fvmap").size());
}

bool UserLock::Acquire(std::u16string_view name, bool wait) {
  Release();
  const std::string path = PathFor(name);
  if (path.empty()) return false;
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
    close(fd);
    return false;
  }
  int rc;
  do {
    rc = flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

void UserLock::Release() {
  if (fd_ < 0) return;
  flock(fd_, LOCK_UN);
  close(fd_);
  fd_ = -1;
}

}  // namespace platform
