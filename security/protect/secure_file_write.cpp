#include "security/protect/secure_file_write.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/paths/path_names.h"
#include "platform/paths/temp_files.h"

namespace protect {

FileLock::FileLock(const std::string& path) {
  m_fd = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (m_fd >= 0) {
    while (flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
}

FileLock::~FileLock() {
  if (m_fd >= 0) close(m_fd);
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes) {
  const std::string temp =
      platform::CreateTempFile(platform::GetFolderPart(path), platform::GetFileNamePart(path) + ".", ".new");
  if (temp.empty()) return false;
  const int fd = open(temp.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  bool ok = fd >= 0;
  size_t done = 0;
  while (ok && done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      ok = false;
    else
      done += static_cast<size_t>(n);
  }
  ok = ok && fsync(fd) == 0;
  if (fd >= 0) ok = close(fd) == 0 && ok;
  ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  return ok;
}

}  // namespace protect
