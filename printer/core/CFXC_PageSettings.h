#pragma once

// The settings one property page edits, without its window: the page's
// fields, how they load from the user's defaults, go into the job settings
// file and are stored back as defaults. Both printer libraries carry them;
// only the interface library has the pages that show them.

#include "engine/core/fx_system.h"

class CFXC_PageSettings {
 public:
  virtual ~CFXC_PageSettings() = default;
  virtual int GetPageKind() const = 0;
  virtual UINT GetTemplateId() const = 0;
  // Reads the user's saved values (defaults when missing) into the fields
  // and writes the page's job-file keys.
  virtual void LoadDefaults() {}
  // Writes the fields into the page's section of the job settings file.
  virtual void WriteJobFile() {}
  // Writes the fields as the user's defaults, only while the printer
  // context's save-as-default flag is set.
  virtual void StoreDefaults() {}
};
