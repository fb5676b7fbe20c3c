#pragma once

#include <atomic>

#include "engine/core/IFX_MemoryStream.h"

// A memory stream kept in one block. It either owns a growable block
// (allocated with malloc, so a taken-over caller block can grow too) or works
// on a caller's block of fixed size. Reads at an offset fail unless every
// requested byte lies inside the data; writes past the end extend the data,
// zero-filling any gap.
class CFX_MemoryStream : public IFX_MemoryStream {
 public:
  CFX_MemoryStream();
  CFX_MemoryStream(BYTE* buffer, size_t size, BOOL takeOver);
  ~CFX_MemoryStream() override;
  CFX_MemoryStream(const CFX_MemoryStream&) = delete;
  CFX_MemoryStream& operator=(const CFX_MemoryStream&) = delete;

  // Reference counting: created with one reference.
  IFX_FileStream* Retain() override;
  void Release() override;

  FX_FILESIZE GetSize() override;
  BOOL IsEOF() override;
  FX_FILESIZE GetPosition() override;
  BOOL ReadBlock(void* buffer, FX_FILESIZE offset, size_t size) override;
  size_t ReadBlock(void* buffer, size_t size) override;
  BOOL WriteBlock(const void* data, FX_FILESIZE offset, size_t size) override;
  BOOL WriteBlock(const void* data, size_t size) override;
  BOOL Flush() override;

  BOOL IsConsecutive() const override;
  void EstimateSize(size_t initSize, size_t growSize) override;
  BYTE* GetBuffer() const override;
  void AttachBuffer(BYTE* buffer, size_t size, BOOL takeOver = FALSE) override;
  void DetachBuffer() override;

  // Room currently reserved (for tests of growth).
  size_t GetCapacity() const { return m_nCapacity; }

 private:
  BOOL EnsureCapacity(size_t needed);
  void FreeBuffer();

  std::atomic<int> m_nRefs{1};
  BYTE* m_pData = nullptr;
  size_t m_nSize = 0;
  size_t m_nCapacity = 0;
  size_t m_nGrowSize = 4096;
  size_t m_nPos = 0;
  bool m_bOwned = true;  // false: a caller's block of fixed size
};
