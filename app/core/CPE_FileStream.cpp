#include "app/core/CPE_FileStream.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <thread>
#include <vector>

namespace {

bool IsWriter(UINT flags) {
  const UINT access = flags & 0x3;
  return access == CPE_FileStream::modeWrite || access == CPE_FileStream::modeReadWrite;
}

// The advisory lock an open with these flags holds: 0 none, LOCK_SH or LOCK_EX.
int LockFor(UINT flags) {
  if (IsWriter(flags))
    return LOCK_EX;
  switch (flags & 0x70) {
    case CPE_FileStream::shareDenyWrite: return LOCK_SH;
    case CPE_FileStream::shareExclusive:
    case CPE_FileStream::shareDenyRead: return LOCK_EX;
    default: return 0;
  }
}

// 1 when the lock is held (or the file system has no locks to take), 0 when
// another open holds a conflicting one.
int LockNow(int fd, int lock) {
  for (;;) {
    if (::flock(fd, lock | LOCK_NB) == 0)
      return 1;
    if (errno == EINTR)
      continue;
    return errno == EWOULDBLOCK ? 0 : 1;
  }
}

}  // namespace

CPE_FileStream::CPE_FileStream(int nCreatorValue, const CFX_WideString& path, UINT nOpenFlags)
    : m_nOpenFlags(nOpenFlags), m_nCreatorValue(nCreatorValue) {
  OpenPath(path);
}

CPE_FileStream::~CPE_FileStream() { CloseFile(); }

int CPE_FileStream::OpenPath(const CFX_WideString& path) {
  CloseFile();
  m_wsPath = path;
  if (path.IsEmpty())
    return 0;
  const UINT access = m_nOpenFlags & 0x3;
  int oflags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  oflags |= access == modeWrite ? O_WRONLY : (access == modeReadWrite ? O_RDWR : O_RDONLY);
  if (m_nOpenFlags & modeCreate)
    oflags |= O_CREAT;
  const int fd = ::open(path.UTF8Encode().c_str(), oflags, 0666);
  if (fd < 0)
    return 0;
  // Only regular files: a pipe or device would block or never end.
  struct stat info;
  const int lock = LockFor(m_nOpenFlags);
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  ok = ok && (!lock || LockNow(fd, lock));
  // Truncation waits until the lock is held, so a file in use stays whole.
  if (ok && (m_nOpenFlags & modeCreate) && !(m_nOpenFlags & modeNoTruncate) && IsWriter(m_nOpenFlags))
    ok = ::ftruncate(fd, 0) == 0;
  if (ok)
    ok = ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0;
  if (!ok) {
    ::close(fd);
    return 0;
  }
  m_fd = fd;
  return 1;
}

void CPE_FileStream::CloseFile() {
  if (m_fd >= 0)
    ::close(m_fd);
  m_fd = -1;
}

int CPE_FileStream::ReopenFile(const CFX_WideString& path) { return OpenPath(path); }

FX_FILESIZE CPE_FileStream::GetSize() {
  struct stat info;
  if (m_fd < 0 || ::fstat(m_fd, &info) != 0)
    return 0;
  return static_cast<FX_FILESIZE>(info.st_size);
}

namespace {

// Reads [offset, offset + size) of the file whole; false at an error or the
// end of the file before every byte came.
bool ReadRange(int fd, char* out, off_t offset, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, out + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Reads of at least this size are split among a few threads: copying the
// bytes out of the system's cache (and the first touch of the pages they go
// to) is what a large read costs, and threads do it side by side.
constexpr size_t kSplitReadBytes = size_t(4) << 20;
constexpr size_t kReadThreads = 4;

}  // namespace

BOOL CPE_FileStream::ReadBlock(void* buffer, FX_FILESIZE offset, size_t size) {
  if (m_fd < 0 || offset < 0 || (size && !buffer))
    return FALSE;
  auto* out = static_cast<char*>(buffer);
  const off_t at = static_cast<off_t>(offset);
  if (size < kSplitReadBytes)
    return ReadRange(m_fd, out, at, size) ? TRUE : FALSE;
  const size_t part = (size + kReadThreads - 1) / kReadThreads;
  bool ok[kReadThreads] = {};
  std::vector<std::thread> helpers;
  for (size_t i = 1; i < kReadThreads; ++i) {
    const size_t from = std::min(size, i * part);
    const size_t length = std::min(size - from, part);
    try {
      helpers.emplace_back([fd = m_fd, out, at, from, length, pOk = &ok[i]] {
        *pOk = ReadRange(fd, out + from, at + static_cast<off_t>(from), length);
      });
    } catch (const std::system_error&) {
      // No thread to be had: this part is read here.
      ok[i] = ReadRange(m_fd, out + from, at + static_cast<off_t>(from), length);
    }
  }
  ok[0] = ReadRange(m_fd, out, at, std::min(size, part));
  for (std::thread& helper : helpers)
    helper.join();
  for (bool partOk : ok) {
    if (!partOk)
      return FALSE;
  }
  return TRUE;
}

BOOL CPE_FileStream::WriteBlock(const void* data, FX_FILESIZE offset, size_t size) {
  if (m_fd < 0 || offset < 0 || !IsWriter(m_nOpenFlags) || (size && !data))
    return FALSE;
  const auto* in = static_cast<const char*>(data);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(m_fd, in + done, size - done, static_cast<off_t>(offset) + done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return FALSE;
    done += static_cast<size_t>(n);
  }
  return TRUE;
}

BOOL CPE_FileStream::Flush() {
  if (m_fd < 0)
    return FALSE;
  if (!IsWriter(m_nOpenFlags))
    return TRUE;
  return ::fsync(m_fd) == 0 ? TRUE : FALSE;
}

int IsFileWriteDenied(const CFX_WideString& path) {
  const int fd = ::open(path.UTF8Encode().c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0)
    return 0;
  const int denied = LockNow(fd, LOCK_EX) ? 0 : 1;
  ::close(fd);
  return denied;
}
