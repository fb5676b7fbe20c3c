#pragma once

// Told by the create-PDF job runner about each finished file and the end of
// all jobs.

#include "engine/core/CFX_WideString.h"

class IPDE_OnCreateFilesNotify {
 public:
  virtual ~IPDE_OnCreateFilesNotify() = default;
  // bDone: 1 when the output is a readable PDF, 0 when the job failed.
  virtual void OnFileCreated(int bDone, int nJob, const CFX_WideString& outputPath) {
    (void)bDone;
    (void)nJob;
    (void)outputPath;
  }
  virtual void OnAllFilesCreated() {}
};
