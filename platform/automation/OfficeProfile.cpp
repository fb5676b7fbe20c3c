#include "platform/automation/OfficeProfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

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

// The settings item that records the last LibreOffice version run on a
// profile, in the form LibreOffice writes it (one item a line).
constexpr char kVersionItemStart[] =
    "<item oor:path=\"/org.openoffice.Setup/Product\"><prop oor:name=\"ooSetupLastVersion\"";

std::string VersionItem(const std::string& version) {
  return std::string(kVersionItemStart) + " oor:op=\"fuse\"><value>" + version +
         "</value></prop></item>";
}

bool ReadSmallFile(const std::string& path, std::string* text, bool* missing) {
  *missing = false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    *missing = errno == ENOENT;
    return false;
  }
  char buffer[65536];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof(buffer))) > 0) text->append(buffer, static_cast<size_t>(n));
  ::close(fd);
  return n == 0;
}

// Replaces `path` by `text` at once (a file beside it, renamed over it).
bool ReplaceFile(const std::string& path, const std::string& text) {
  std::string temporary = path + ".XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  const bool written = ::close(fd) == 0 && done == text.size();
  if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

bool OfficeProfile::RecordVersion(const std::string& version) {
  if (path_.empty() || version.empty() ||
      version.find_first_not_of("0123456789.") != std::string::npos)
    return false;
  const std::string user = JoinPath(path_, "user");
  if (!MakePrivateFolder(user)) return false;
  const std::string settings = JoinPath(user, "registrymodifications.xcu");
  const std::string item = VersionItem(version);
  std::string text;
  bool missing = false;
  if (!ReadSmallFile(settings, &text, &missing)) {
    if (!missing) return false;
    text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
        "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
        "</oor:items>\n";
  }
  if (text.find(item) != std::string::npos) return true;
  // An older version's record goes; the new one stands before the end.
  for (size_t at; (at = text.find(kVersionItemStart)) != std::string::npos;) {
    const size_t end = text.find("</item>", at);
    if (end == std::string::npos) return false;
    size_t next = end + 7;
    if (next < text.size() && text[next] == '\n') ++next;
    text.erase(at, next - at);
  }
  const size_t close = text.rfind("</oor:items>");
  if (close == std::string::npos) return false;
  text.insert(close, item + "\n");
  return ReplaceFile(settings, text);
}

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
