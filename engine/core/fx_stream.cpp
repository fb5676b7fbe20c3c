/*
 * Creates file and memory streams and reads whole files. The UTF-16 overloads convert the name and
 * call their UTF-8 twins, which leave the opening to CFX_CRTFileStream. Memory streams come from
 * CFX_MemoryStream, except the read-only view, which is implemented here. FX_ReadWholeFile
 * bypasses the streams and works on a file descriptor, so that it can tell the caller why a read
 * failed.
 */
#include "engine/core/fx_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unicode/ustring.h>

#include <cerrno>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "engine/core/CFX_CRTFileStream.h"
#include "engine/core/CFX_MemoryStream.h"

namespace {

// UTF-16 file name to UTF-8; false for unpaired surrogates.
bool WideNameToUTF8(const FX_WCHAR* name, std::string* out) {
  if (!name) return false;
  int32_t needed = 0;
  UErrorCode status = U_ZERO_ERROR;
  // Measures only: with no buffer, an overflow status is the expected result and `needed` receives
  // the length.
  u_strToUTF8(nullptr, 0, &needed, name, -1, &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return false;
  out->assign(static_cast<size_t>(needed), '\0');
  // ICU functions return at once when they are handed a failure status, so the overflow from the
  // measuring call must be cleared.
  status = U_ZERO_ERROR;
  u_strToUTF8(out->data(), needed, &needed, name, -1, &status);
  // The buffer has exactly `needed` bytes, with no room for ICU's terminator; that warning is
  // harmless because std::string keeps its own.
  return U_SUCCESS(status) || status == U_STRING_NOT_TERMINATED_WARNING;
}

// Read-only view of a caller's bytes.
class CMemoryFileRead final : public IFX_FileRead {
 public:
  // Null data counts as empty, so no read gets as far as copying from it.
  CMemoryFileRead(const BYTE* data, size_t size) : m_pData(data), m_nSize(data ? size : 0) {}

  // Deletes the object itself, so instances must come from new.
  void Release() override { delete this; }
  FX_FILESIZE GetSize() override { return static_cast<FX_FILESIZE>(m_nSize); }
  BOOL IsEOF() override { return m_nPos >= m_nSize; }
  FX_FILESIZE GetPosition() override { return static_cast<FX_FILESIZE>(m_nPos); }

  BOOL ReadBlock(void* buffer, FX_FILESIZE offset, size_t size) override {
    if (offset < 0 || static_cast<uint64_t>(offset) > m_nSize) return FALSE;
    size_t start = static_cast<size_t>(offset);
    // Subtracting avoids the overflow that start + size could have, and the check above keeps the
    // difference from wrapping. With 10 bytes, offset 8 and size 3, 3 > 2 fails and nothing is
    // copied.
    if (size > m_nSize - start) return FALSE;
    if (size == 0) return TRUE;
    if (!buffer) return FALSE;
    std::memcpy(buffer, m_pData + start, size);
    // Reads at an offset also move the position, so a sequential read continues behind this block.
    m_nPos = start + size;
    return TRUE;
  }

  size_t ReadBlock(void* buffer, size_t size) override {
    if (!buffer || m_nPos >= m_nSize) return 0;
    // Unlike the read at an offset, this one may return fewer bytes than asked for.
    size_t n = std::min(size, m_nSize - m_nPos);
    std::memcpy(buffer, m_pData + m_nPos, n);
    m_nPos += n;
    return n;
  }

 private:
  const BYTE* m_pData;
  size_t m_nSize;
  size_t m_nPos = 0;
};

}  // namespace

IFX_FileRead* FX_CreateFileRead(const char* filename) {
  return CFX_CRTFileStream::Open(filename, FX_FILEMODE_ReadOnly);
}

IFX_FileRead* FX_CreateFileRead(const FX_WCHAR* filename) {
  std::string path;
  return WideNameToUTF8(filename, &path) ? FX_CreateFileRead(path.c_str()) : nullptr;
}

IFX_FileWrite* FX_CreateFileWrite(const char* filename) {
  return CFX_CRTFileStream::OpenForWriting(filename);
}

IFX_FileWrite* FX_CreateFileWrite(const FX_WCHAR* filename) {
  std::string path;
  return WideNameToUTF8(filename, &path) ? FX_CreateFileWrite(path.c_str()) : nullptr;
}

IFX_FileStream* FX_CreateFileStream(const char* filename, DWORD modes) {
  return CFX_CRTFileStream::Open(filename, modes);
}

IFX_FileStream* FX_CreateFileStream(const FX_WCHAR* filename, DWORD modes) {
  std::string path;
  return WideNameToUTF8(filename, &path) ? FX_CreateFileStream(path.c_str(), modes) : nullptr;
}

IFX_MemoryStream* FX_CreateMemoryStream(BOOL consecutive) {
  return new (std::nothrow) CFX_MemoryStream();
}

IFX_MemoryStream* FX_CreateMemoryStream(BYTE* buffer, size_t size, BOOL takeOver) {
  return new (std::nothrow) CFX_MemoryStream(buffer, size, takeOver);
}

IFX_FileRead* FX_CreateMemoryFileRead(const BYTE* buffer, size_t size) {
  return new (std::nothrow) CMemoryFileRead(buffer, size);
}

BOOL FX_ReadWholeFile(const char* path, std::vector<BYTE>* bytes, std::string* reason,
                      size_t maxSize) {
  auto fail = [reason](const std::string& why) {
    if (reason) *reason = why;
    return FALSE;
  };
  bytes->clear();
  if (!path || !*path) return fail("no file is named");
  // Without O_NONBLOCK a pipe would wait here for a writer.
  const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return fail(std::strerror(errno));
  struct stat info;
  // Checks the open descriptor instead of the path, so the answer holds for the very file that is
  // read.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const bool folder = S_ISDIR(info.st_mode);
    close(fd);
    return fail(folder ? "it is a folder" : "it is not a regular file");
  }
  if (static_cast<unsigned long long>(info.st_size) > maxSize) {
    close(fd);
    return fail("it is too large");
  }
  BYTE chunk[65536];
  while (true) {
    const ssize_t got = read(fd, chunk, sizeof(chunk));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      // The text is taken before close, which may change errno.
      const std::string why = std::strerror(errno);
      close(fd);
      bytes->clear();
      return fail(why);
    }
    if (got == 0) break;
    // The size checked earlier may be out of date if the file grows. The subtraction cannot wrap,
    // as the bytes held never exceed maxSize: with a limit of 10 and 8 held, 2 more pass and 3
    // fail.
    if (static_cast<size_t>(got) > maxSize - bytes->size()) {
      close(fd);
      bytes->clear();
      return fail("it is too large");
    }
    bytes->insert(bytes->end(), chunk, chunk + got);
  }
  close(fd);
  return TRUE;
}
