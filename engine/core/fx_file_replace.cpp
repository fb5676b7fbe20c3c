#include "engine/core/fx_file_replace.h"

#include <fcntl.h>
#include <sys/random.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace {

// Creates the file beside `target`, named as the target with a random
// suffix; -1 with errno set when none can be made.
int CreateBeside(const std::string& target, std::string* path) {
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (int attempt = 0; attempt < 64; ++attempt) {
    unsigned char random[6];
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
    std::string name = target + ".";
    for (unsigned char c : random) name += kChars[c % (sizeof kChars - 1)];
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      *path = std::move(name);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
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

}  // namespace

FX_ReplaceResult FX_ReplaceFile(const std::string& target, const void* data, size_t size) {
  std::string temp;
  const int fd = CreateBeside(target, &temp);
  if (fd < 0) return FX_ReplaceResult::kCannotCreate;
  bool ok = WriteAll(fd, data, size) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (ok && std::rename(temp.c_str(), target.c_str()) == 0) return FX_ReplaceResult::kDone;
  const int error = errno;
  std::remove(temp.c_str());
  errno = error;
  return FX_ReplaceResult::kCannotWrite;
}
