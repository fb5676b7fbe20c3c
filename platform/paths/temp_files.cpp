/*
 * Creates uniquely named temporary files and folders through mkstemps and mkdtemp, makes whole
 * folder trees, and reads the umask. Both creators refuse separators first, then let MakeTemplate
 * build the pattern whose X characters the C library fills in. Failure shows as an empty string or
 * false.
 */
#include "platform/paths/temp_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/paths/path_names.h"
#include "platform/paths/special_folders.h"
#include "platform/paths/utf16_conversion.h"

namespace platform {

namespace {

// Backslashes count too, since JoinPath would turn one in a prefix into '/' and so move the file
// to another folder.
bool HasSeparator(const std::string& text) {
  return text.find('/') != std::string::npos || text.find('\\') != std::string::npos;
}

std::vector<char> MakeTemplate(const std::string& folder, const std::string& prefix,
                               const std::string& suffix) {
  const std::string base = folder.empty() ? GetTempDir() : folder;
  const std::string pattern = JoinPath(base, prefix + "XXXXXX") + suffix;
  std::vector<char> buffer(pattern.begin(), pattern.end());
  // The C library needs a terminated, writable buffer because it overwrites the XXXXXX in place.
  buffer.push_back('\0');
  return buffer;
}

bool IsDirectory(const std::string& path) {
  struct stat info{};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string CreateTempFile(const std::string& folder, const std::string& prefix,
                           const std::string& suffix) {
  if (HasSeparator(prefix) || HasSeparator(suffix)) return {};
  std::vector<char> buffer = MakeTemplate(folder, prefix, suffix);
  // mkstemps creates the file with O_EXCL and mode 0600 whatever the umask.
  const int fd = mkstemps(buffer.data(), static_cast<int>(suffix.size()));
  if (fd < 0) return {};
  // Only the descriptor is closed; the file stays on disk, and removing it is up to the caller.
  close(fd);
  return std::string(buffer.data());
}

std::u16string CreateTempFileW(const std::u16string& folder, const std::u16string& prefix) {
  return Utf8ToUtf16(CreateTempFile(Utf16ToUtf8(folder), Utf16ToUtf8(prefix)));
}

std::string CreateTempDir(const std::string& folder, const std::string& prefix) {
  if (HasSeparator(prefix)) return {};
  std::vector<char> buffer = MakeTemplate(folder, prefix, std::string());
  if (!mkdtemp(buffer.data())) return {};
  return std::string(buffer.data());
}

bool CreateDirectoryTree(const std::string& path, mode_t mode) {
  const std::string posix = ToPosixPath(path);
  if (posix.empty()) return false;
  size_t pos = 0;
  while (pos != std::string::npos) {
    // Starting at pos + 1 steps over a leading '/'. "/a/b" yields "/a", then "/a/b" once find
    // returns npos, which also ends the loop.
    pos = posix.find('/', pos + 1);
    const std::string part = posix.substr(0, pos);
    if (part.empty() || part == "/") continue;
    // EEXIST is also reported for a plain file, so the IsDirectory check at the end decides
    // whether the path really is a folder.
    if (mkdir(part.c_str(), mode) != 0 && errno != EEXIST) return false;
  }
  return IsDirectory(posix);
}

mode_t CurrentUmask() {
  // The "e" flag closes the descriptor on exec, so a program started meanwhile by another thread
  // does not inherit it.
  if (FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status)) found = std::sscanf(line, "Umask: %o", &mask) == 1;
    std::fclose(status);
    if (found) return static_cast<mode_t>(mask);
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace platform
