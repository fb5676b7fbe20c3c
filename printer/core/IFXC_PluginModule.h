#pragma once

// A feature module of the virtual printer (general settings, watermark,
// header and footer, security). Each registers itself with the print core.

#include "engine/core/fx_system.h"

class CPDF_Document;

class IFXC_PluginModule {
 public:
  virtual ~IFXC_PluginModule() = default;
  // Deletes the module's pages and the module itself.
  virtual void Release() {}
  // Reads the user's saved values into the pages and, when the job settings
  // file exists, writes them into the module's section of it.
  virtual void LoadDefaults() {}
  // Writes the pages' values to the per-user key while the printer context's
  // save-as-default flag is set.
  virtual int StoreDefaults() { return 0; }
  // Nonzero when the module's step on the finished document is switched on.
  virtual BOOL IsEnabled() { return 0; }
  virtual int ProcessDocument(CPDF_Document* pDoc, BOOL flag1, BOOL flag2) { return 0; }
  virtual int CreatePage() { return 0; }
};
