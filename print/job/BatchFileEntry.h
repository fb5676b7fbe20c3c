#pragma once

// One file of a batch print job: its path, the password it opens with and
// the source that opened it. The password is the entry's own copy (never a
// shared buffer) and is wiped when the entry is freed.

#include <memory>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "print/job/CPDE_PrinterProcesser.h"

class BatchFileEntry {
 public:
  BatchFileEntry(const CFX_WideString& filePath, const CFX_ByteString& filePassword);
  ~BatchFileEntry();
  BatchFileEntry(const BatchFileEntry&) = delete;
  BatchFileEntry& operator=(const BatchFileEntry&) = delete;

  // Opens the file with the entry's password; 0 on failure.
  int Open();
  const CFX_ByteString& GetPassword() const { return password; }

  CFX_WideString path;
  std::unique_ptr<CPDE_PrinterProcesser> source;

 private:
  CFX_ByteString password;
};
