#pragma once

#include "engine/core/IFX_StreamRead.h"

// Random-access reading. ReadBlock with an offset succeeds only when every
// requested byte was read: a short read is a failure, never a partial success.
class IFX_FileRead : public IFX_StreamRead {
 public:
  void Release() override {}
  virtual FX_FILESIZE GetSize() { return 0; }
  virtual BOOL ReadBlock(void* buffer, FX_FILESIZE offset, size_t size) { return FALSE; }
  size_t ReadBlock(void* buffer, size_t size) override { return 0; }
  BOOL IsEOF() override { return TRUE; }
  FX_FILESIZE GetPosition() override { return 0; }
};
