#pragma once

#include "engine/core/IFX_FileRead.h"
#include "engine/core/IFX_FileWrite.h"

// A file that can be read and written at any offset. Shared objects count
// references: Retain adds one, Release drops one and destroys the object with
// the last.
class IFX_FileStream : public IFX_FileRead, public IFX_FileWrite {
 public:
  virtual IFX_FileStream* Retain() { return this; }
  void Release() override {}
  FX_FILESIZE GetSize() override { return 0; }
  BOOL IsEOF() override { return TRUE; }
  FX_FILESIZE GetPosition() override { return 0; }
  BOOL ReadBlock(void* buffer, FX_FILESIZE offset, size_t size) override { return FALSE; }
  size_t ReadBlock(void* buffer, size_t size) override { return 0; }
  BOOL WriteBlock(const void* data, FX_FILESIZE offset, size_t size) override { return FALSE; }
  BOOL WriteBlock(const void* data, size_t size) override {
    return WriteBlock(data, GetSize(), size);
  }
  BOOL Flush() override { return FALSE; }
};
