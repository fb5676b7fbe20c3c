/*
 * Reads and writes a disk file through a descriptor the stream owns, closing it when the last
 * reference is released. The transfers use pread and pwrite with explicit offsets, so the kernel's
 * file position plays no part and m_nPos is the stream's own. Range checks come first, then loops
 * that finish partial transfers, and m_nPos moves after success.
 */
#include "engine/core/CFX_CRTFileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "engine/core/fx_stream.h"

namespace {

constexpr FX_FILESIZE kMaxOffset = std::numeric_limits<FX_FILESIZE>::max();

bool ValidRange(FX_FILESIZE offset, size_t size) {
  // Subtracts rather than adds, so the check itself cannot overflow; offset >= 0 has to be tested
  // first. At kMaxOffset - 10, a size of 10 passes and 11 fails.
  return offset >= 0 && static_cast<uint64_t>(size) <= static_cast<uint64_t>(kMaxOffset - offset);
}

// Reads until `size` bytes are in or the file ends; returns the count read, or
// -1 on an error.
ssize_t ReadFully(int fd, void* buffer, size_t size, FX_FILESIZE offset) {
  size_t done = 0;
  BYTE* out = static_cast<BYTE*>(buffer);
  while (done < size) {
    // One call may return fewer bytes than asked, so each pass continues after those already in.
    ssize_t n = pread(fd, out + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      // A signal interrupted the call before it moved any data, so it is simply repeated.
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

// Writes all size bytes or returns false; after a failure, part of the data may already be in the
// file.
bool WriteFully(int fd, const void* data, size_t size, FX_FILESIZE offset) {
  size_t done = 0;
  const BYTE* in = static_cast<const BYTE*>(data);
  while (done < size) {
    ssize_t n = pwrite(fd, in + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // Without this, a call that writes nothing would loop forever.
    if (n == 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

CFX_CRTFileStream::CFX_CRTFileStream(int fd) : m_fd(fd) {}

CFX_CRTFileStream::~CFX_CRTFileStream() {
  if (m_fd >= 0) close(m_fd);
}

CFX_CRTFileStream* CFX_CRTFileStream::OpenWithFlags(const char* path, int flags) {
  if (!path || !*path) return nullptr;
  int fd;
  do {
    // O_CLOEXEC keeps the descriptor out of programs started with exec. The mode 0666 is narrowed
    // by the umask and matters just when a file is created.
    fd = open(path, flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return nullptr;
  struct stat st;
  // Opening a folder read-only succeeds, so folders have to be turned away here.
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    return nullptr;
  }
  return new CFX_CRTFileStream(fd);
}

CFX_CRTFileStream* CFX_CRTFileStream::Open(const char* path, DWORD modes) {
  int flags;
  // Tested before Truncate: with both bits set, the file is opened read-only and not emptied.
  if (modes & FX_FILEMODE_ReadOnly)
    flags = O_RDONLY;
  else if (modes & FX_FILEMODE_Truncate)
    flags = O_RDWR | O_CREAT | O_TRUNC;
  else
    flags = O_RDWR | O_CREAT;
  return OpenWithFlags(path, flags);
}

CFX_CRTFileStream* CFX_CRTFileStream::OpenForWriting(const char* path) {
  return OpenWithFlags(path, O_WRONLY | O_CREAT | O_TRUNC);
}

IFX_FileStream* CFX_CRTFileStream::Retain() {
  m_nRefs.fetch_add(1, std::memory_order_relaxed);
  return this;
}

void CFX_CRTFileStream::Release() {
  // The count starts at 1 for the creator. Acquire-release ordering makes other threads' earlier
  // work on the stream visible before the delete.
  if (m_nRefs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

FX_FILESIZE CFX_CRTFileStream::GetSize() {
  struct stat st;
  // A failed fstat counts as size 0, which also makes IsEOF true.
  if (fstat(m_fd, &st) != 0) return 0;
  return static_cast<FX_FILESIZE>(st.st_size);
}

BOOL CFX_CRTFileStream::IsEOF() {
  return m_nPos >= GetSize();
}

FX_FILESIZE CFX_CRTFileStream::GetPosition() {
  return m_nPos;
}

BOOL CFX_CRTFileStream::ReadBlock(void* buffer, FX_FILESIZE offset, size_t size) {
  if (!ValidRange(offset, size)) return FALSE;
  if (size == 0) return TRUE;
  if (!buffer) return FALSE;
  ssize_t n = ReadFully(m_fd, buffer, size, offset);
  // A short read fails and leaves m_nPos alone, though buffer may already hold some bytes.
  if (n < 0 || static_cast<size_t>(n) != size) return FALSE;
  m_nPos = offset + static_cast<FX_FILESIZE>(size);
  return TRUE;
}

size_t CFX_CRTFileStream::ReadBlock(void* buffer, size_t size) {
  if (!buffer || !ValidRange(m_nPos, size)) return 0;
  ssize_t n = ReadFully(m_fd, buffer, size, m_nPos);
  // A short read is a success here: at position 90 of a 100-byte file, asking for 20 returns 10
  // and moves to 100.
  if (n <= 0) return 0;
  m_nPos += n;
  return static_cast<size_t>(n);
}

BOOL CFX_CRTFileStream::WriteBlock(const void* data, FX_FILESIZE offset, size_t size) {
  if (!ValidRange(offset, size)) return FALSE;
  if (size == 0) return TRUE;
  if (!data || !WriteFully(m_fd, data, size, offset)) return FALSE;
  m_nPos = offset + static_cast<FX_FILESIZE>(size);
  return TRUE;
}

BOOL CFX_CRTFileStream::WriteBlock(const void* data, size_t size) {
  // Appends at the end of the file, not at m_nPos; afterwards m_nPos is the new end.
  return WriteBlock(data, GetSize(), size);
}

BOOL CFX_CRTFileStream::Flush() {
  // fsync gives EINVAL for files that do not support syncing, which counts as success.
  return fsync(m_fd) == 0 || errno == EINVAL;
}
