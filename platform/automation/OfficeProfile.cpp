#include "platform/automation/OfficeProfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/paths/path_names.h"
#include "platform/paths/special_folders.h"
#include "platform/paths/temp_files.h"

namespace platform::automation {
namespace {

// A folder of this user's alone: a real folder (not a link) owned by the
// user, made 0700 when it was wider. Made (0700) when missing.
bool MakePrivateFolder(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno != ENOENT || ::mkdir(path.c_str(), 0700) != 0) return false;
    if (::lstat(path.c_str(), &st) != 0) return false;
  }
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
  if ((st.st_mode & 07777) != 0700 && ::chmod(path.c_str(), 0700) != 0) return false;
  return true;
}

}  // namespace

std::string OfficeProfile::KeptPath() {
  const std::string cache = GetCacheDir(false);
  return cache.empty() ? std::string() : JoinPath(cache, "folivane/office-profile");
}

OfficeProfile::~OfficeProfile() { Release(); }

bool OfficeProfile::Acquire(std::string* error) {
  Release();
  const std::string kept = KeptPath();
  const std::string cache = GetCacheDir(true);
  if (!kept.empty() && !cache.empty()) {
    const std::string parent = GetFolderPart(kept);
    if (MakePrivateFolder(parent)) {
      const std::string lockPath = kept + ".lock";
      const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
      if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && MakePrivateFolder(kept)) {
        lock_ = fd;
        path_ = kept;
        // Holding the lock, no LibreOffice of ours runs on the profile: a
        // lock file in it is one a killed LibreOffice left.
        ::unlink(JoinPath(kept, ".lock").c_str());
        return true;
      }
      if (fd >= 0) ::close(fd);
    }
  }
  path_ = CreateTempDir("", "fvoffice-");
  if (path_.empty()) {
    *error = "no temporary folder for LibreOffice";
    return false;
  }
  return true;
}

void OfficeProfile::Discard() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  path_.clear();
  Release();
}

void OfficeProfile::Release() {
  if (lock_ >= 0) {
    ::close(lock_);  // also releases the lock
    lock_ = -1;
  } else if (!path_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  path_.clear();
}

}  // namespace platform::automation
