#pragma once

// Bounds-checked reads of a font file held in memory, for the subsetters.

#include <cstddef>
#include <cstdint>
#include <cstring>

class FXC_FontFileReader {
 public:
  FXC_FontFileReader(const uint8_t* data, size_t size) : m_pData(data), m_nSize(data ? size : 0) {}
  // 0 when the bytes [offset, offset + length) lie inside the file and were
  // copied; -1 otherwise (nothing is copied).
  int Read(uint64_t offset, uint64_t length, void* destination) const {
    if (offset > m_nSize || length > m_nSize - offset) return -1;
    if (length) std::memcpy(destination, m_pData + offset, static_cast<size_t>(length));
    return 0;
  }
  size_t Size() const { return m_nSize; }
  const uint8_t* Data() const { return m_pData; }

 private:
  const uint8_t* m_pData;
  size_t m_nSize;
};
