#include "print/job/BatchFileEntry.h"

#include <algorithm>

namespace {

// A fresh buffer: a plain copy shares the caller's, and wiping it would
// wipe the caller's password too.
CFX_ByteString OwnCopy(const CFX_ByteString& text) {
  return text.IsEmpty() ? CFX_ByteString() : CFX_ByteString(text.GetPtr(), text.GetLength());
}

CFX_WideString FileNameOf(const CFX_WideString& path) {
  const int slash = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
  return slash >= 0 ? path.Mid(slash + 1) : path;
}

}  // namespace

BatchFileEntry::BatchFileEntry(const CFX_WideString& filePath, const CFX_ByteString& filePassword)
    : path(filePath),
      fileName(FileNameOf(filePath)),
      source(std::make_unique<CPDE_PrinterProcesser>()),
      processor(source.get()),
      password(OwnCopy(filePassword)) {}

BatchFileEntry::~BatchFileEntry() {
  // The source first (it may still read through the password's parser),
  // then the password, the name and the path.
  processor = nullptr;
  source.reset();
  WipePassword();
  fileName.Empty();
  path.Empty();
}

void BatchFileEntry::WipePassword() {
  const FX_STRSIZE len = password.GetLength();
  if (len > 0) {
    char* pBytes = password.GetBuffer(len);
    volatile char* p = pBytes;
    for (FX_STRSIZE i = 0; i < len; ++i)
      p[i] = 0;
    password.ReleaseBuffer(0);
  }
  password.Empty();
}

void BatchFileEntry::SetPassword(const CFX_ByteString& filePassword) {
  WipePassword();
  password = OwnCopy(filePassword);
}

int BatchFileEntry::Open() {
  if (!source) {
    source = std::make_unique<CPDE_PrinterProcesser>();
    processor = source.get();
  }
  if (source->GetDocument())
    return 1;
  return source->OpenFile(path, password);
}
