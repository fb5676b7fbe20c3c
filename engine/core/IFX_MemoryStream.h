#pragma once

#include "engine/core/IFX_FileStream.h"

// A file stream held in memory. A consecutive stream keeps its bytes in one
// block that GetBuffer exposes; a stream over a caller's buffer never grows
// past it.
class IFX_MemoryStream : public IFX_FileStream {
 public:
  virtual BOOL IsConsecutive() const { return FALSE; }
  // Reserves room for `initSize` bytes and sets the growth step.
  virtual void EstimateSize(size_t initSize, size_t growSize) {}
  // The bytes of a consecutive stream (null when empty or not consecutive).
  virtual BYTE* GetBuffer() const { return nullptr; }
  // Makes the stream read and write the caller's buffer; with `takeOver` the
  // stream frees it (with free()) when done.
  virtual void AttachBuffer(BYTE* buffer, size_t size, BOOL takeOver = FALSE) {}
  // Lets go of an attached buffer without freeing it; the stream becomes empty.
  virtual void DetachBuffer() {}
};
