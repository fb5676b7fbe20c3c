#pragma once

// A growable array of bits. Bit n lives in word n / 32 at mask
// 1 << (31 - n % 32): the first bit of a word is its most significant bit.
// The bit count is one more than the highest bit ever written.

#include <cstddef>
#include <cstdint>
#include <vector>

class CBitArray {
 public:
  int GetBitCount() const { return m_nBits; }
  int GetCapacity() const { return static_cast<int>(m_Words.size()); }
  uint32_t GetWord(int index) const { return m_Words[static_cast<size_t>(index)]; }
  // FALSE for a bit at or beyond the capacity.
  bool GetBit(int bit) const;
  // The bit must lie within the capacity; a bit at or beyond the bit count
  // raises the count to bit + 1.
  void SetBit(int bit, bool value);
  // Grows first when the bit lies beyond the capacity.
  void SetBitGrow(int bit, bool value);
  // Capacity for `bits` bits in steps of the growth granularity: 2 words for
  // growth -1, else (growth + 31) / 32 words (1 for growth 0). Shrinking
  // lowers the bit count to what still fits.
  void Grow(int bits, int growth);

 private:
  int m_nBits = 0;
  std::vector<uint32_t> m_Words;
};
