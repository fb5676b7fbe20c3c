#include "engine/pdf/fx_file_snapshot.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>

namespace engine::detail {

int OpenUnnamedTempFile() {
  const char* tmpdir = std::getenv("TMPDIR");
  const std::string folder = tmpdir && *tmpdir ? tmpdir : "/tmp";
#ifdef O_TMPFILE
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
#endif
  std::string path = folder + "/fvspill-XXXXXX";
  const int named = ::mkostemp(path.data(), O_CLOEXEC);
  if (named >= 0) ::unlink(path.c_str());
  return named;
}

bool WriteFileAt(int fd, const unsigned char* data, size_t size, uint64_t at) {
  while (size) {
    const ssize_t n = ::pwrite(fd, data, size, static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
    at += static_cast<uint64_t>(n);
  }
  return true;
}

bool FileSnapshot::Take(uint64_t size,
                        const std::function<bool(unsigned char*, uint64_t, size_t)>& read) {
  Reset();
  if (size == 0 || size > SIZE_MAX / 2) return false;
  const int fd = OpenUnnamedTempFile();
  if (fd < 0) return false;
  // Copied through a small buffer, so the copy never passes through the
  // process's own memory whole.
  constexpr size_t kPiece = size_t(1) << 20;
  std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[kPiece]);
  bool ok = buffer != nullptr;
  for (uint64_t offset = 0; ok && offset < size;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(kPiece, size - offset));
    ok = read(buffer.get(), offset, n) && WriteFileAt(fd, buffer.get(), n, offset);
    offset += n;
  }
  void* mapped = MAP_FAILED;
  if (ok) mapped = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_SHARED, fd, 0);
  ::close(fd);  // the mapping keeps the file
  if (mapped == MAP_FAILED) return false;
  m_pData = static_cast<unsigned char*>(mapped);
  m_Size = static_cast<size_t>(size);
  return true;
}

void FileSnapshot::Reset() {
  if (m_pData) ::munmap(m_pData, m_Size);
  m_pData = nullptr;
  m_Size = 0;
}

void FileSnapshot::Forget() const {
  // The mapping is shared with a file nobody else writes: its pages leave
  // the process and come back from the file cache on the next read.
  if (m_pData) ::madvise(m_pData, m_Size, MADV_DONTNEED);
}

void FileSnapshot::Forget(size_t begin, size_t end) const {
  if (!m_pData) return;
  static const size_t page = [] {
    const long size = ::sysconf(_SC_PAGESIZE);
    return size > 0 ? static_cast<size_t>(size) : size_t(4096);
  }();
  end = std::min(end, m_Size);
  // The mapping starts on a page: offsets round inward to whole pages.
  const size_t first = (begin + page - 1) / page * page;
  const size_t last = end == m_Size ? end : end / page * page;
  if (first < last) ::madvise(m_pData + first, last - first, MADV_DONTNEED);
}

}  // namespace engine::detail
