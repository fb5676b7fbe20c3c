/*
 * Resolves the user, program, module and temporary folders, reading the environment first and
 * falling back to the password database, /proc/self/exe, dladdr or a fixed default. Nothing is
 * cached, so a changed variable takes effect on the next call. An unknown folder travels through
 * the helpers as an empty string. The library and data folders start from the program folder and
 * are mapped to the installed layout only when its prefix can be recognised.
 */
#include "platform/paths/special_folders.h"

#include <dlfcn.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/paths/path_names.h"
#include "platform/paths/temp_files.h"
#include "platform/paths/utf16_conversion.h"

namespace platform {

namespace {

std::string GetEnv(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// An environment value that names an absolute folder, trailing separators
// dropped; empty otherwise.
std::string AbsoluteEnvDir(const char* name) {
  std::string value = GetEnv(name);
  // Unset, empty and relative values all end here. Below, the size check keeps the root folder as
  // "/", while "/var/x/" becomes "/var/x".
  if (value.empty() || value[0] != '/') return {};
  while (value.size() > 1 && value.back() == '/') value.pop_back();
  return value;
}

std::string XdgDir(const char* variable, const char* fallback) {
  std::string dir = AbsoluteEnvDir(variable);
  if (!dir.empty()) return dir;
  // Without a home folder the result must be empty: JoinPath would otherwise return the bare
  // fallback, a path relative to the current folder.
  const std::string home = GetHomeDir();
  if (home.empty()) return {};
  return JoinPath(home, fallback);
}

std::string MaybeCreate(std::string dir, bool create) {
  // A failed creation also gives an empty result, so callers cannot tell it from an unknown
  // folder. The 0700 applies to levels made here; existing folders keep their mode.
  if (create && !dir.empty() && !CreateDirectoryTree(dir, 0700)) return {};
  return dir;
}

std::string ReadLink(const char* link) {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t n = readlink(link, buffer.data(), buffer.size());
    if (n < 0) return {};
    // readlink adds no terminator and cuts long targets without an error. A completely filled
    // buffer may therefore hold a cut path, so the size doubles (256, 512, ...) until there is
    // room to spare.
    if (static_cast<size_t>(n) < buffer.size()) return std::string(buffer.data(), n);
    buffer.resize(buffer.size() * 2);
  }
}

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The prefix of an installed suite that `folder` belongs to: <prefix> for
// <prefix>/bin beside an existing <prefix>/lib/folivane, and for
// <prefix>/lib/folivane or a folder below it; empty for any other folder.
std::string InstalledPrefixOf(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (folder.empty() || folder[0] != '/') return {};
  constexpr char kLibrary[] = "/lib/folivane";
  const size_t at = folder.rfind(kLibrary);
  if (at != std::string::npos) {
    // sizeof counts the terminating null, hence the minus one. For "/usr/lib/folivane/Component",
    // at is 4 and end is 17, where a '/' follows, so the prefix is "/usr". In
    // "/usr/lib/folivane-old" a '-' follows and the match is refused.
    const size_t end = at + sizeof(kLibrary) - 1;
    if (end == folder.size() || folder[end] == '/') return folder.substr(0, at);
  }
  const std::string parent = GetFolderPart(folder);
  if (folder.substr(parent.size()) == "/bin" && IsDirectory(parent + kLibrary)) return parent;
  return {};
}

}  // namespace

std::string GetHomeDir() {
  std::string home = AbsoluteEnvDir("HOME");
  if (!home.empty()) return home;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when there is no fixed limit, so a default size is used then.
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* result = nullptr;
  // getpwuid_r returns 0 with a null result when the user has no entry, so both are checked. The
  // strings of the entry lie in buffer; returning std::string copies the path before buffer goes
  // away.
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result &&
      result->pw_dir) {
    return result->pw_dir;
  }
  return {};
}

std::string GetAppDataDir(bool create) {
  std::string dir = AbsoluteEnvDir("FOLIVANE_APPDATA_DIR");
  if (dir.empty()) dir = XdgDir("XDG_DATA_HOME", ".local/share");
  return MaybeCreate(std::move(dir), create);
}

std::string GetLocalAppDataDir(bool create) {
  std::string dir = AbsoluteEnvDir("FOLIVANE_LOCALAPPDATA_DIR");
  if (dir.empty()) dir = XdgDir("XDG_STATE_HOME", ".local/state");
  return MaybeCreate(std::move(dir), create);
}

std::string GetCacheDir(bool create) {
  return MaybeCreate(XdgDir("XDG_CACHE_HOME", ".cache"), create);
}

std::string GetProgramPath() {
  return ReadLink("/proc/self/exe");
}

std::string GetProgramDir() {
  std::string dir = AbsoluteEnvDir("FOLIVANE_PROGRAM_DIR");
  if (!dir.empty()) return dir;
  return GetFolderPart(GetProgramPath());
}

std::string GetProgramLibraryDir() {
  const std::string folder = GetProgramDir();
  const std::string prefix = InstalledPrefixOf(folder);
  return prefix.empty() ? folder : prefix + "/lib/folivane";
}

std::string GetProgramDataDir() { return GetDataDirFor(GetProgramDir()); }

std::string GetDataDirFor(const std::string& folder) {
  const std::string prefix = InstalledPrefixOf(folder);
  if (prefix.empty()) return folder;
  // The data folder must exist before it is chosen, because the prefix only proves that the folder
  // fits the library layout.
  const std::string data = prefix + "/share/folivane";
  return IsDirectory(data) ? data : folder;
}

std::string GetModulePath(const void* address) {
  if (!address) return GetProgramPath();
  Dl_info info{};
  // dladdr signals failure with 0, unlike the calls above where 0 means success.
  if (dladdr(address, &info) == 0 || !info.dli_fname || !*info.dli_fname) return {};
  std::string path = info.dli_fname;
  // The main program is reported by the name it was started with; resolve it.
  if (path.find('/') == std::string::npos || path[0] != '/') {
    // With a null second argument realpath allocates the result, which has to be freed here.
    char* real = realpath(path.c_str(), nullptr);
    if (!real) return GetProgramPath();
    path = real;
    free(real);
  }
  return path;
}

std::string GetComponentDir(const void* address) {
  std::string dir = AbsoluteEnvDir("FOLIVANE_COMPONENT_DIR");
  if (!dir.empty()) return dir;
  // The override has already been tried, so it wins even for a null address.
  if (!address) return GetProgramDir();
  return GetFolderPart(GetModulePath(address));
}

std::string GetTempDir() {
  std::string dir = AbsoluteEnvDir("TMPDIR");
  return dir.empty() ? std::string("/tmp") : dir;
}

std::u16string GetTempPathW() {
  std::u16string path = Utf8ToUtf16(GetTempDir());
  // The check keeps a root folder as "/" instead of "//".
  if (path.empty() || path.back() != u'/') path.push_back(u'/');
  return path;
}

}  // namespace platform
