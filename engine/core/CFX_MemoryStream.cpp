/*
 * Keeps a byte stream in one contiguous block with a single position, m_nPos, that reads and
 * writes at an offset move as well. Both forms of writing meet in the offset one, which asks
 * EnsureCapacity for room before it touches the data, so m_nSize stays within m_nCapacity. The
 * last Release deletes the object, and its block is freed only while m_bOwned is set. The
 * reference count is atomic, but the data, size and position have no lock.
 */
#include "engine/core/CFX_MemoryStream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr size_t kMaxStreamSize = static_cast<size_t>(std::numeric_limits<FX_FILESIZE>::max());

// True when [offset, offset + size) is a valid range of a stream and its end
// fits in size_t; `end` receives the end.
bool RangeEnd(FX_FILESIZE offset, size_t size, size_t* end) {
  if (offset < 0 || static_cast<uint64_t>(offset) > kMaxStreamSize) return false;
  size_t start = static_cast<size_t>(offset);
  // Compared by subtraction because start + size could wrap; start is at most kMaxStreamSize here,
  // so the difference cannot drop below zero.
  if (size > kMaxStreamSize - start) return false;
  *end = start + size;
  return true;
}

}  // namespace

CFX_MemoryStream::CFX_MemoryStream() = default;

CFX_MemoryStream::CFX_MemoryStream(BYTE* buffer, size_t size, BOOL takeOver) {
  AttachBuffer(buffer, size, takeOver);
}

CFX_MemoryStream::~CFX_MemoryStream() {
  FreeBuffer();
}

IFX_FileStream* CFX_MemoryStream::Retain() {
  m_nRefs.fetch_add(1, std::memory_order_relaxed);
  return this;
}

void CFX_MemoryStream::Release() {
  // Acquire-release order lets the deleting thread see what other threads wrote before they
  // dropped their references.
  if (m_nRefs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

FX_FILESIZE CFX_MemoryStream::GetSize() {
  return static_cast<FX_FILESIZE>(m_nSize);
}

BOOL CFX_MemoryStream::IsEOF() {
  return m_nPos >= m_nSize;
}

FX_FILESIZE CFX_MemoryStream::GetPosition() {
  return static_cast<FX_FILESIZE>(m_nPos);
}

BOOL CFX_MemoryStream::ReadBlock(void* buffer, FX_FILESIZE offset, size_t size) {
  size_t end = 0;
  if (!RangeEnd(offset, size, &end) || end > m_nSize) return FALSE;
  if (size == 0) return TRUE;
  if (!buffer) return FALSE;
  std::memcpy(buffer, m_pData + offset, size);
  m_nPos = end;
  return TRUE;
}

size_t CFX_MemoryStream::ReadBlock(void* buffer, size_t size) {
  if (m_nPos >= m_nSize || !buffer) return 0;
  // A short read is normal: at position 95 of 100 bytes, a request for 10 returns 5 and the next
  // one 0.
  size_t n = std::min(size, m_nSize - m_nPos);
  std::memcpy(buffer, m_pData + m_nPos, n);
  m_nPos += n;
  return n;
}

BOOL CFX_MemoryStream::WriteBlock(const void* data, FX_FILESIZE offset, size_t size) {
  size_t end = 0;
  if (!RangeEnd(offset, size, &end)) return FALSE;
  if (size == 0) return TRUE;
  if (!data || !EnsureCapacity(end)) return FALSE;
  size_t start = static_cast<size_t>(offset);
  if (start > m_nSize) std::memset(m_pData + m_nSize, 0, start - m_nSize);
  std::memmove(m_pData + start, data, size);
  if (end > m_nSize) m_nSize = end;
  m_nPos = end;
  return TRUE;
}

BOOL CFX_MemoryStream::WriteBlock(const void* data, size_t size) {
  // Appends at the end of the data wherever m_nPos stands, and leaves m_nPos at the new end.
  return WriteBlock(data, static_cast<FX_FILESIZE>(m_nSize), size);
}

BOOL CFX_MemoryStream::Flush() {
  return TRUE;
}

BOOL CFX_MemoryStream::IsConsecutive() const {
  return TRUE;
}

void CFX_MemoryStream::EstimateSize(size_t initSize, size_t growSize) {
  if (growSize > 0) m_nGrowSize = growSize;
  if (m_bOwned && initSize > m_nCapacity) EnsureCapacity(initSize);
}

BYTE* CFX_MemoryStream::GetBuffer() const {
  return m_pData;
}

void CFX_MemoryStream::AttachBuffer(BYTE* buffer, size_t size, BOOL takeOver) {
  FreeBuffer();
  m_pData = buffer;
  m_nSize = buffer ? size : 0;
  m_nCapacity = m_nSize;
  m_nPos = 0;
  // An empty attachment behaves as a fresh growable stream.
  m_bOwned = takeOver || !buffer;
}

void CFX_MemoryStream::DetachBuffer() {
  m_pData = nullptr;
  m_nSize = m_nCapacity = m_nPos = 0;
  m_bOwned = true;
}

BOOL CFX_MemoryStream::EnsureCapacity(size_t needed) {
  if (needed <= m_nCapacity) return TRUE;
  if (!m_bOwned) return FALSE;
  // Grow geometrically so that appending n bytes costs O(n) overall, and by
  // at least the growth step.
  size_t capacity = m_nCapacity < kMaxStreamSize / 2 ? m_nCapacity * 2 : kMaxStreamSize;
  if (capacity < needed) capacity = needed;
  if (m_nGrowSize > 0 && capacity % m_nGrowSize != 0) {
    // With a step of 4096, a need of 5000 becomes 8192. A product that wrapped comes out smaller
    // and is dropped.
    size_t rounded = (capacity / m_nGrowSize + 1) * m_nGrowSize;
    if (rounded > capacity) capacity = rounded;
  }
  BYTE* grown = static_cast<BYTE*>(std::realloc(m_pData, capacity));
  // A failed realloc leaves the old block valid, so m_pData must not be overwritten before this
  // test.
  if (!grown) return FALSE;
  m_pData = grown;
  m_nCapacity = capacity;
  return TRUE;
}

void CFX_MemoryStream::FreeBuffer() {
  if (m_bOwned) std::free(m_pData);
  m_pData = nullptr;
  m_nSize = m_nCapacity = m_nPos = 0;
}
