#pragma once

// A print job made for a document (IPDE_PEDocument::GetPrinterMgr) and
// released through IPDE_PEDocument::ReleaseObject.

class IReader_PrintMgr {
 public:
  virtual ~IReader_PrintMgr() = default;
  // Frees the job.
  virtual void Release() {}
};
