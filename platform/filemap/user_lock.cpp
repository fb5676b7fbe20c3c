#include "platform/filemap/user_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/filemap/NamedFileMapping.h"

namespace platform {

namespace {

// Beside the shared-memory objects, so that every process of the user finds
// the same lock whatever its environment (a CUPS backend runs with a clean
// one); the temporary folder where there is no /dev/shm.
std::string LockFolder() {
  struct stat st;
  if (stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode)) return "/dev/shm";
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
  error_.clear();
  const std::string path = PathFor(name);
  if (path.empty()) {
    error_ = "the lock has no usable name";
    return false;
  }
  // The holder removes the file when it lets go, so a waiter may end up
  // holding a file that is no longer there: it then tries again.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      error_ = "the lock file \"" + path + "\" cannot be opened: " +
               (errno == ELOOP ? std::string("it is a link") : std::string(std::strerror(errno)));
      return false;
    }
    struct stat st = {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
      // Made by someone else to come between this user's processes: never
      // used, and said so.
      error_ = "the lock file \"" + path + "\" " +
               (S_ISREG(st.st_mode) ? "belongs to another user (uid " + std::to_string(st.st_uid) + ")"
                                    : std::string("is not a regular file")) +
               "; remove it";
      close(fd);
      return false;
    }
    int rc;
    do {
      rc = flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
      if (errno != EWOULDBLOCK)
        error_ = "the lock file \"" + path + "\" cannot be locked: " + std::strerror(errno);
      close(fd);
      return false;
    }
    struct stat now;
    if (lstat(path.c_str(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino) {
      fd_ = fd;
      path_ = path;
      return true;
    }
    close(fd);
  }
  return false;
}

void UserLock::Release() {
  if (fd_ < 0) return;
  unlink(path_.c_str());
  close(fd_);
  fd_ = -1;
  path_.clear();
}

}  // namespace platform
