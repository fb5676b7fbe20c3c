#include "app/core/file_kind_probes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

// The first bytes of the file up to the first zero byte (at most 20). Only
// regular files are read, so a pipe or a device never blocks the caller.
bool ReadHead(const CFX_WideString& path, std::string* head) {
  if (path.IsEmpty())
    return false;
  const CFX_ByteString name = path.UTF8Encode();
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return false;
  struct stat info;
  char buffer[20];
  ssize_t count = -1;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
    count = ::read(fd, buffer, sizeof(buffer));
  ::close(fd);
  if (count < 0)
    return false;
  head->assign(buffer, strnlen(buffer, static_cast<size_t>(count)));
  return true;
}

int HeadContains(const CFX_WideString& path, const char* marker) {
  std::string head;
  if (!ReadHead(path, &head))
    return 0;
  return head.find(marker) != std::string::npos ? 1 : 0;
}

}  // namespace

int IsPdfFile(const CFX_WideString& path) { return HeadContains(path, "%PDF"); }

int IsFdfFile(const CFX_WideString& path) { return HeadContains(path, "%FDF"); }

int IsOleDocumentFile(const CFX_WideString& path) {
  std::string head;
  if (!ReadHead(path, &head))
    return 0;
  return CFX_WideString::FromLocal(head).Find(u"%DocumentOle:") >= 0 ? 1 : 0;
}
