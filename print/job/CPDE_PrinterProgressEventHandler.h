#pragma once

// Where a print job reports its progress: pages or sheets printed, bands
// of a page printed as an image, the end of the loop and each new file of
// a batch. Called on the job's thread.

class CPDE_PrinterProgressEventHandler {
 public:
  virtual ~CPDE_PrinterProgressEventHandler() = default;
  virtual void OnPageProgress(int done, int total) { (void)done; (void)total; }
  virtual void OnFlattenProgress(int band, int bands) { (void)band; (void)bands; }
  virtual void OnFinished() {}
  virtual void OnFileStarted(int file, int files) { (void)file; (void)files; }
};
