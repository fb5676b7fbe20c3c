#pragma once

#include "engine/core/IFX_StreamWrite.h"

// Random-access writing. WriteBlock without an offset appends at the end.
class IFX_FileWrite : public IFX_StreamWrite {
 public:
  void Release() override {}
  virtual FX_FILESIZE GetSize() { return 0; }
  virtual BOOL Flush() { return FALSE; }
  virtual BOOL WriteBlock(const void* data, FX_FILESIZE offset, size_t size) { return FALSE; }
  BOOL WriteBlock(const void* data, size_t size) override {
    return WriteBlock(data, GetSize(), size);
  }
};
