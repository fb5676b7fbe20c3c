#pragma once

#include "engine/core/fx_system.h"

// A sequential sink of bytes.
class IFX_StreamWrite {
 public:
  virtual ~IFX_StreamWrite() = default;

  virtual void Release() {}
  // Appends `size` bytes; FALSE when not all of them could be written.
  virtual BOOL WriteBlock(const void* data, size_t size) { return FALSE; }
};
