#pragma once

// Where a print job reports its progress; called on the job's thread.

class CPDE_PrinterProgressEventHandler {
 public:
  virtual ~CPDE_PrinterProgressEventHandler() = default;
  virtual void OnProgress(int done, int total) { (void)done; (void)total; }
  virtual void OnBandProgress(int band, int bands) { (void)band; (void)bands; }
  virtual void OnFinished() {}
  virtual void OnFileStarted(int file, int files) { (void)file; (void)files; }
};
