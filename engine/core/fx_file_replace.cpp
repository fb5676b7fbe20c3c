#include "engine/core/fx_file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace {

constexpr char kMarker[] = ".folivane-save-";
constexpr size_t kMarkerLength = sizeof kMarker - 1;
constexpr size_t kRandomLength = 6;
constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The process's file creation mask, read without changing it.
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
  }
  return 022;
}

void RandomName(char out[kRandomLength], int attempt) {
  unsigned char random[kRandomLength];
  if (::getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
    // Only unique, not secret: the clock and the process will do.
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    uint64_t state = static_cast<uint64_t>(now.tv_sec) * 1000000007u + static_cast<uint64_t>(now.tv_nsec) +
                     (static_cast<uint64_t>(::getpid()) << 40) + static_cast<uint64_t>(attempt);
    for (unsigned char& c : random) {
      state = state * 6364136223846793005u + 1442695040888963407u;
      c = static_cast<unsigned char>(state >> 56);
    }
  }
  for (size_t i = 0; i < kRandomLength; ++i) out[i] = kChars[random[i] % (sizeof kChars - 1)];
}

// Marks the open file as written by a live save: an open-file-description
// lock over the whole file, held until the descriptor is closed (a killed
// process lets go of it). Such locks are apart from flock()'s, which the
// suite uses to hold documents against writing, and from the per-process
// record locks, so a second save in the same process sees the first.
bool LockOpenFile(int fd, bool wait) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  int r;
  do {
    r = ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock);
  } while (r != 0 && errno == EINTR);
  return r == 0;
}

// Whether a folder entry is named as our temporary files are.
bool IsReplacementName(const char* name) {
  const size_t length = std::strlen(name);
  if (length < 2 + kMarkerLength + kRandomLength || name[0] != '.') return false;
  const char* marker = name + length - kRandomLength - kMarkerLength;
  if (std::memcmp(marker, kMarker, kMarkerLength) != 0) return false;
  for (size_t i = length - kRandomLength; i < length; ++i)
    if (!std::strchr(kChars, name[i]) || !name[i]) return false;
  return true;
}

// ".NAME.folivane-save-": the name cut (at a character boundary) so that the
// whole stays within a file name's 255 bytes.
std::string TempPrefix(const std::string& target) {
  std::string name = NameOf(target);
  const size_t room = 255 - 1 - kMarkerLength - kRandomLength;
  if (name.size() > room) {
    name.resize(room);
    while (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xC0) == 0x80) name.pop_back();
    if (!name.empty() && (static_cast<unsigned char>(name.back()) & 0x80)) name.pop_back();
  }
  const std::string folder = FolderOf(target);
  return (folder == "/" ? "/" : folder + "/") + "." + name + kMarker;
}

// Creates a temporary file for `target`, locked for as long as it is open;
// -1 with errno set when none can be made.
int CreateLocked(const std::string& target, std::string* path) {
  const std::string prefix = TempPrefix(target);
  for (int attempt = 0; attempt < 64; ++attempt) {
    char random[kRandomLength];
    RandomName(random, attempt);
    std::string name = prefix + std::string(random, kRandomLength);
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    // A cleaner may have taken it for stale between its creation and the
    // lock and removed it: then another one is made.
    struct stat info;
    if (LockOpenFile(fd, true) && ::fstat(fd, &info) == 0 && info.st_nlink > 0) {
      *path = std::move(name);
      return fd;
    }
    ::close(fd);
  }
  errno = EEXIST;
  return -1;
}

// Gives the open file what the target is (mode, owner and group as far as
// the process may set them), or a new file's mode when there is none yet
// (or the target is a link that is itself replaced).
bool TakeTargetAttributes(int fd, const std::string& target) {
  struct stat info;
  const bool exists = ::lstat(target.c_str(), &info) == 0;
  if (!exists && errno != ENOENT) return false;
  if (!exists || S_ISLNK(info.st_mode)) return ::fchmod(fd, 0666 & ~CurrentUmask()) == 0;
  struct stat mine;
  if (::fstat(fd, &mine) != 0) return false;
  bool ownerKept = mine.st_uid == info.st_uid;
  bool groupKept = mine.st_gid == info.st_gid;
  if (!ownerKept || !groupKept) {
    if (::fchown(fd, info.st_uid, info.st_gid) == 0) {
      ownerKept = groupKept = true;
    } else if (!groupKept && ::fchown(fd, static_cast<uid_t>(-1), info.st_gid) == 0) {
      groupKept = true;
    }
  }
  mode_t mode = info.st_mode & 07777;
  // Set-id bits only go with the owner and group they were set for; a
  // group that could not be kept gets no more than everybody else has.
  if (!ownerKept || !groupKept) mode &= 01777;
  if (!groupKept) mode = (mode & ~static_cast<mode_t>(070)) | (((mode >> 3) & mode & 07) << 3);
  return ::fchmod(fd, mode) == 0;
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// FX_CheckReplaceable, or for a link that is itself replaced: the link
// may always go.
FX_ReplaceResult CheckTarget(const std::string& target, const FX_ReplaceOptions& options) {
  struct stat info;
  if (!options.bWriteThroughLinks && ::lstat(target.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
    return FX_ReplaceResult::kDone;
  return FX_CheckReplaceable(target);
}

}  // namespace

const char* FX_ReplaceResultText(FX_ReplaceResult result) {
  switch (result) {
    case FX_ReplaceResult::kDone:
      return "done";
    case FX_ReplaceResult::kCannotCreate:
      return "no temporary file could be made beside the file";
    case FX_ReplaceResult::kCannotWrite:
      return "the file could not be written";
    case FX_ReplaceResult::kReadOnly:
      return "the file is read-only; it was left as it was";
    case FX_ReplaceResult::kNotAFile:
      return "the name is a folder or another kind of file, not a file that can be replaced";
  }
  return "unknown";
}

std::string FX_ResolveReplaceTarget(const std::string& target) {
  std::string path = target;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::string link(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n <= 0) return path;
    link.resize(static_cast<size_t>(n));
    path = link[0] == '/' ? link : FolderOf(path) + "/" + link;
  }
  errno = ELOOP;
  return std::string();
}

FX_ReplaceResult FX_CheckReplaceable(const std::string& target) {
  struct stat info;
  if (::stat(target.c_str(), &info) != 0) return FX_ReplaceResult::kDone;
  if (!S_ISREG(info.st_mode)) {
    errno = EISDIR;
    return FX_ReplaceResult::kNotAFile;
  }
  // No write bit counts as read-only even for a process that could write
  // anyway (root).
  if (!(info.st_mode & 0222) || ::access(target.c_str(), W_OK) != 0) {
    errno = EACCES;
    return FX_ReplaceResult::kReadOnly;
  }
  return FX_ReplaceResult::kDone;
}

std::unique_ptr<FX_FileReplacement> FX_FileReplacement::Begin(const std::string& target, FX_ReplaceResult* pResult,
                                                              const FX_ReplaceOptions& options) {
  FX_ReplaceResult ignored;
  FX_ReplaceResult& result = pResult ? *pResult : ignored;
  const std::string resolved =
      target.empty() ? std::string() : options.bWriteThroughLinks ? FX_ResolveReplaceTarget(target) : target;
  if (resolved.empty()) {
    if (!errno) errno = ENOENT;
    result = FX_ReplaceResult::kCannotCreate;
    return nullptr;
  }
  result = options.bRefuseEarly ? CheckTarget(resolved, options) : FX_ReplaceResult::kDone;
  if (result != FX_ReplaceResult::kDone) return nullptr;
  FX_RemoveStaleReplacements(FolderOf(resolved));
  std::unique_ptr<FX_FileReplacement> replacement(new FX_FileReplacement());
  replacement->m_Target = resolved;
  replacement->m_Options = options;
  replacement->m_Fd = CreateLocked(resolved, &replacement->m_Temp);
  if (replacement->m_Fd < 0) {
    result = FX_ReplaceResult::kCannotCreate;
    return nullptr;
  }
  return replacement;
}

FX_FileReplacement::~FX_FileReplacement() { Discard(); }

void FX_FileReplacement::Discard() {
  if (m_Fd < 0) return;
  const int error = errno;
  ::unlink(m_Temp.c_str());
  ::close(m_Fd);  // lets go of the lock last
  m_Fd = -1;
  errno = error;
}

bool FX_FileReplacement::Write(const void* data, size_t size) {
  if (m_Fd < 0 || m_bFailed) return false;
  if (!WriteAll(m_Fd, data, size)) m_bFailed = true;
  return !m_bFailed;
}

FX_ReplaceResult FX_FileReplacement::Commit() { return CommitTo(m_Target); }

FX_ReplaceResult FX_FileReplacement::CommitTo(const std::string& target) {
  if (m_Fd < 0) return FX_ReplaceResult::kCannotWrite;
  const std::string resolved = target.empty()                     ? std::string()
                               : m_Options.bWriteThroughLinks ? FX_ResolveReplaceTarget(target)
                                                              : target;
  if (resolved.empty()) return FX_ReplaceResult::kCannotCreate;
  // A refused target leaves this file for a commit elsewhere.
  const FX_ReplaceResult check = CheckTarget(resolved, m_Options);
  if (check != FX_ReplaceResult::kDone) return check;
  if (m_bFailed || ::fsync(m_Fd) != 0 || !TakeTargetAttributes(m_Fd, resolved)) {
    Discard();
    return FX_ReplaceResult::kCannotWrite;
  }
  if (::rename(m_Temp.c_str(), resolved.c_str()) != 0) {
    if (errno != EXDEV) {
      Discard();
      return FX_ReplaceResult::kCannotWrite;
    }
    // Another file system: a copy beside that target takes its place.
    const FX_ReplaceResult copied = FX_ReplaceFileWith(m_Temp, resolved);
    if (copied != FX_ReplaceResult::kDone) return copied;
    ::close(m_Fd);
    m_Fd = -1;
    return FX_ReplaceResult::kDone;
  }
  SyncFolder(FolderOf(resolved));
  ::close(m_Fd);
  m_Fd = -1;
  return FX_ReplaceResult::kDone;
}

FX_ReplaceResult FX_ReplaceFile(const std::string& target, const void* data, size_t size) {
  FX_ReplaceResult result = FX_ReplaceResult::kCannotCreate;
  std::unique_ptr<FX_FileReplacement> replacement = FX_FileReplacement::Begin(target, &result);
  if (!replacement) return result;
  if (!replacement->Write(data, size)) return FX_ReplaceResult::kCannotWrite;
  return replacement->Commit();
}

FX_ReplaceResult FX_ReplaceFileWith(const std::string& from, const std::string& target) {
  const std::string resolved = target.empty() ? std::string() : FX_ResolveReplaceTarget(target);
  if (resolved.empty()) return FX_ReplaceResult::kCannotCreate;
  const FX_ReplaceResult check = FX_CheckReplaceable(resolved);
  if (check != FX_ReplaceResult::kDone) return check;
  const int fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return FX_ReplaceResult::kCannotWrite;
  bool ok = ::fsync(fd) == 0 && TakeTargetAttributes(fd, resolved);
  if (ok && ::rename(from.c_str(), resolved.c_str()) == 0) {
    ::close(fd);
    SyncFolder(FolderOf(resolved));
    return FX_ReplaceResult::kDone;
  }
  if (!ok || errno != EXDEV) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return FX_ReplaceResult::kCannotWrite;
  }
  // Another file system: copied into a replacement beside the target.
  FX_ReplaceResult result = FX_ReplaceResult::kCannotCreate;
  std::unique_ptr<FX_FileReplacement> replacement = FX_FileReplacement::Begin(resolved, &result);
  if (!replacement) {
    ::close(fd);
    return result;
  }
  ::lseek(fd, 0, SEEK_SET);
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    if (!replacement->Write(buffer, static_cast<size_t>(n))) {
      ok = false;
      break;
    }
  }
  ::close(fd);
  if (!ok) return FX_ReplaceResult::kCannotWrite;
  result = replacement->Commit();
  if (result == FX_ReplaceResult::kDone) ::unlink(from.c_str());
  return result;
}

void FX_RemoveStaleReplacements(const std::string& folder) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return;
  const int dirFd = ::dirfd(dir);
  const uid_t me = ::geteuid();
  while (dirent* entry = ::readdir(dir)) {
    if (!IsReplacementName(entry->d_name)) continue;
    const int fd = ::openat(dirFd, entry->d_name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat held;
    struct stat named;
    // Only a file of this user that no live save holds, still under its name.
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == me && FX_TakeStaleSaveLock(fd) &&
        ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev &&
        named.st_ino == held.st_ino)
      ::unlinkat(dirFd, entry->d_name, 0);
    ::close(fd);
  }
  ::closedir(dir);
}

bool FX_LockForSave(int fd) { return LockOpenFile(fd, false); }

bool FX_TakeStaleSaveLock(int fd) {
  // A read-only descriptor cannot take a write lock: the question is asked
  // with F_OFD_GETLK then, which tells whether another holds one.
  if (LockOpenFile(fd, false)) return true;
  if (errno != EBADF) return false;
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type == F_UNLCK;
}

bool FX_IsHeldBySave(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool held = !FX_TakeStaleSaveLock(fd);
  ::close(fd);
  return held;
}
