#pragma once

#include "engine/core/fx_system.h"

// A sequential source of bytes. Every operation has a harmless default so an
// implementation overrides only what it supports.
class IFX_StreamRead {
 public:
  virtual ~IFX_StreamRead() = default;

  // Destroys the object (or drops one reference of a shared one).
  virtual void Release() {}
  virtual BOOL IsEOF() { return TRUE; }
  virtual FX_FILESIZE GetPosition() { return 0; }
  // Reads up to `size` bytes at the current position; returns the number read.
  virtual size_t ReadBlock(void* buffer, size_t size) { return 0; }
};
