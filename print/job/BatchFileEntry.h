#pragma once

// One file of a batch print job: its path and file name, the password it
// opens with, its own document source (a parser of its own once opened)
// and the page items the Print dialog kept for it. The password is the
// entry's own copy (never a shared buffer) and is wiped when the entry is
// freed; it is never logged.

#include <memory>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "print/job/CPDE_PrinterProcesser.h"
#include "print/job/PrintPageItem.h"

class BatchFileEntry {
 public:
  explicit BatchFileEntry(const CFX_WideString& filePath, const CFX_ByteString& filePassword = CFX_ByteString());
  ~BatchFileEntry();
  BatchFileEntry(const BatchFileEntry&) = delete;
  BatchFileEntry& operator=(const BatchFileEntry&) = delete;

  // Opens the file in the entry's source with its password, unless it is
  // open; 0 on failure (the source has told the user why).
  int Open();
  // Gives the entry a new password (its own copy; the old one is wiped).
  void SetPassword(const CFX_ByteString& filePassword);
  const CFX_ByteString& GetPassword() const { return password; }

  CFX_WideString path;
  // The text after the last separator; the whole path when it has none.
  CFX_WideString fileName;
  std::unique_ptr<CPDE_PrinterProcesser> source;
  std::vector<PrintPageItem> pages;
  // Kept for the print core's batch loop (same object as `source`).
  CPDE_PrinterProcesser* processor = nullptr;

 private:
  void WipePassword();
  CFX_ByteString password;
};
