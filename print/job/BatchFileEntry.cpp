#include "print/job/BatchFileEntry.h"

#include <cstring>

BatchFileEntry::BatchFileEntry(const CFX_WideString& filePath, const CFX_ByteString& filePassword)
    : path(filePath),
      // A fresh buffer: a plain copy shares the caller's, and wiping it
      // would wipe the caller's password too.
      password(filePassword.GetPtr(), filePassword.GetLength()) {}

BatchFileEntry::~BatchFileEntry() {
  // The source first (it may still read through the password's parser),
  // then the password.
  source.reset();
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

int BatchFileEntry::Open() {
  source = std::make_unique<CPDE_PrinterProcesser>();
  if (source->OpenFile(path, password))
    return 1;
  source.reset();
  return 0;
}
