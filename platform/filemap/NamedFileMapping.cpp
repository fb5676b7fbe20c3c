#include "platform/filemap/NamedFileMapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/paths/utf16_conversion.h"
#include "platform/win_types.h"

namespace platform {

namespace {

bool IsSafeByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         c == '.' || c == '-';
}

LONG ErrorFromErrno(int error) {
  switch (error) {
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case EEXIST:
      return ERROR_ALREADY_EXISTS;
    case EACCES:
    case EPERM:
      return ERROR_ACCESS_DENIED;
    case ENOMEM:
    case ENOSPC:
      return ERROR_NOT_ENOUGH_MEMORY;
    default:
      return ERROR_INVALID_PARAMETER;
  }
}

}  // namespace

NamedFileMapping::~NamedFileMapping() {
  Close();
}

std::string NamedFileMapping::MakeObjectName(std::u16string_view name, uid_t uid) {
  if (name.empty()) return {};
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = "/fvmap-" + std::to_string(uid) + "-";
  // A separate space of names inside the user's (tests running side by side).
  std::string text = Utf16ToUtf8(name);
  if (const char* space = std::getenv("FOLIVANE_FILEMAP_NAMESPACE"); space && *space)
    text = std::string(space) + "/" + text;
  for (unsigned char c : text) {
    if (IsSafeByte(c)) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('_');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  // /dev/shm holds one file per object: its name must fit NAME_MAX.
  if (out.size() - 1 > NAME_MAX) return {};
  return out;
}

BOOL NamedFileMapping::Create(std::u16string_view name, size_t size, bool replaceExisting) {
  Close();
  const std::string object = MakeObjectName(name, geteuid());
  if (object.empty() || size == 0) {
    lastError_ = ERROR_INVALID_PARAMETER;
    return FALSE;
  }
  if (replaceExisting) shm_unlink(object.c_str());
  const int fd = shm_open(object.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    lastError_ = ErrorFromErrno(errno);
    return FALSE;
  }
  // Exactly 0600, whatever the umask made of it.
  fchmod(fd, 0600);
  if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
    lastError_ = ERROR_NOT_ENOUGH_MEMORY;
    close(fd);
    shm_unlink(object.c_str());
    return FALSE;
  }
  fd_ = fd;
  creator_ = true;
  writable_ = true;
  objectName_ = object;
  lastError_ = ERROR_SUCCESS;
  return TRUE;
}

BOOL NamedFileMapping::Open(std::u16string_view name, Access access) {
  Close();
  const std::string object = MakeObjectName(name, geteuid());
  if (object.empty()) {
    lastError_ = ERROR_INVALID_PARAMETER;
    return FALSE;
  }
  const bool write = access == Access::ReadWrite;
  const int fd = shm_open(object.c_str(), (write ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOFOLLOW, 0);
  if (fd < 0) {
    lastError_ = ErrorFromErrno(errno);
    return FALSE;
  }
  struct stat info{};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid() ||
      (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    close(fd);
    lastError_ = ERROR_ACCESS_DENIED;
    return FALSE;
  }
  fd_ = fd;
  creator_ = false;
  writable_ = write;
  objectName_ = object;
  lastError_ = ERROR_SUCCESS;
  return TRUE;
}

size_t NamedFileMapping::GetSize() const {
  struct stat info{};
  if (fd_ < 0 || fstat(fd_, &info) != 0 || info.st_size < 0) return 0;
  return static_cast<size_t>(info.st_size);
}

std::unique_ptr<MappedView> NamedFileMapping::MapView(Access access, size_t offset,
                                                      size_t size) const {
  const bool write = access == Access::ReadWrite;
  if (fd_ < 0 || (write && !writable_)) return nullptr;
  const size_t total = GetSize();
  if (offset > total) return nullptr;
  if (size == 0) size = total - offset;
  if (size == 0 || size > total - offset) return nullptr;
  // mmap wants a page-aligned offset: map from the page start and skip ahead.
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t skip = offset % page;
  const size_t length = size + skip;
  void* base = mmap(nullptr, length, write ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED, fd_,
                    static_cast<off_t>(offset - skip));
  if (base == MAP_FAILED) return nullptr;
  return std::make_unique<MappedView>(base, length, skip, size, write);
}

void NamedFileMapping::Close() {
  if (fd_ >= 0) {
    close(fd_);
    if (creator_) shm_unlink(objectName_.c_str());
  }
  fd_ = -1;
  creator_ = false;
  writable_ = false;
  objectName_.clear();
}

BOOL NamedFileMapping::Remove(std::u16string_view name) {
  const std::string object = MakeObjectName(name, geteuid());
  return !object.empty() && shm_unlink(object.c_str()) == 0;
}

}  // namespace platform
