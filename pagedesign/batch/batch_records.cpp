/*
 * Releases what the run's records hold: a password, a converted copy and two folder descriptors.
 */
#include "pagedesign/batch/batch_records.h"

#include <fcntl.h>
#include <unistd.h>

#include "app/core/IReader_ContentProviderEx.h"

PDE_PD_FILE_ENTRY::~PDE_PD_FILE_ENTRY() {
  WipeSecret(password);
  if (!convertedPath.IsEmpty()) ::unlink(convertedPath.UTF8Encode().c_str());
}

PDE_PD_OUTPUT_OPTIONS::~PDE_PD_OUTPUT_OPTIONS() { CloseFolders(); }

void PDE_PD_OUTPUT_OPTIONS::LockFolders() {
  HoldFolder(targetFolder, &targetHandle);
  HoldFolder(logFolder, &logHandle);
}

void PDE_PD_OUTPUT_OPTIONS::CloseFolders() {
  for (int* pHandle : {&targetHandle, &logHandle}) {
    // Resetting to -1 after closing lets the destructor follow an explicit CloseFolders without
    // closing a descriptor twice.
    if (*pHandle >= 0) ::close(*pHandle);
    *pHandle = -1;
  }
}
