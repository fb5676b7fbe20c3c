#include "printer/driver/job_settings_check.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/paths/path_names.h"
#include "platform/paths/utf16_conversion.h"
#include "printer/core/CFXC_DataExchange.h"

namespace {

bool Fail(std::string* reason, const std::string& text) {
  if (reason) *reason = text;
  return false;
}

bool IsJobFileName(const std::string& name) {
  const std::string prefix = "FXCPrivate_";
  const std::string suffix = ".ini";
  if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix))
    return false;
  const std::string hex = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  if (hex.size() > 8) return false;
  for (char c : hex) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::string RealFolder(const std::string& folder) {
  char resolved[PATH_MAX];
  if (!realpath(folder.c_str(), resolved)) return {};
  return resolved;
}

}  // namespace

BOOL FXC_IsAcceptableJobSettingsFile(const FX_WCHAR* path, std::string* reason) {
  if (!path || !path[0]) return Fail(reason, "the device mode names no job settings file");
  const std::string file = platform::ToPosixPath(platform::Utf16ToUtf8(path));
  if (!IsJobFileName(platform::GetFileNamePart(file)))
    return Fail(reason, "\"" + file + "\" is not named like a job settings file");
  std::u16string expected = CFXC_DataExchange::GetSettingsFolder();
  if (expected.empty()) return Fail(reason, "the job settings folder cannot be had");
  const std::string expectedFolder = RealFolder(platform::Utf16ToUtf8(expected));
  const std::string givenFolder = RealFolder(platform::GetFolderPart(file));
  if (expectedFolder.empty() || givenFolder != expectedFolder)
    return Fail(reason, "\"" + file + "\" is not in the job settings folder");
  const int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ELOOP) return Fail(reason, "\"" + file + "\" is a link");
    return Fail(reason, "\"" + file + "\" cannot be opened: " + std::strerror(errno));
  }
  struct stat info = {};
  const bool statted = fstat(fd, &info) == 0;
  close(fd);
  if (!statted || !S_ISREG(info.st_mode)) return Fail(reason, "\"" + file + "\" is not a file");
  if (info.st_uid != geteuid()) return Fail(reason, "\"" + file + "\" belongs to another user");
  if (info.st_nlink != 1) return Fail(reason, "\"" + file + "\" has other names");
  return TRUE;
}
