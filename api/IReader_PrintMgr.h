#pragma once

// A print job made for a document (IPDE_PEDocument::GetPrinterMgr) and
// released through IPDE_PEDocument::ReleaseObject.

#include "engine/core/CFX_ArrayTemplate.h"

class IReader_PrintMgr {
 public:
  virtual ~IReader_PrintMgr() = default;
  // Frees the job.
  virtual void Release() {}
  // Prints exactly these pages (zero-based indexes).
  virtual void SetPageList(const CFX_ArrayTemplate<int>& pages) { (void)pages; }
  // Shows the print dialog (or prints quietly when set so) and prints.
  virtual int Print() { return 0; }
  // A value of the print settings; nonzero asks for another print.
  virtual int GetPrintOption1() { return 0; }
};
