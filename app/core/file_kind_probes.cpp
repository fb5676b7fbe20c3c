#include "app/core/file_kind_probes.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The first bytes of the file up to the first zero byte (at most 20).
bool ReadHead(const CFX_WideString& path, std::string* head) {
  if (path.IsEmpty())
    return false;
  const CFX_ByteString name = path.UTF8Encode();
  FILE* file = std::fopen(name.c_str(), "rb");
  if (!file)
    return false;
  char buffer[20];
  const size_t count = std::fread(buffer, 1, sizeof(buffer), file);
  std::fclose(file);
  head->assign(buffer, strnlen(buffer, count));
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
