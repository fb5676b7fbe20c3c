/*
 * Keeps bits in 32-bit words: reads outside the capacity give false, and only SetBitGrow enlarges
 * the array before writing.
 */
#include "app/ui/uimgr/CBitArray.h"

namespace {

// Bits count from the top of a word: bit 33 is in word 1 with mask 1 << 30.
uint32_t MaskOf(int bit) { return 1u << (31 - bit % 32); }

}  // namespace

bool CBitArray::GetBit(int bit) const {
  if (bit < 0 || bit >= 32 * GetCapacity()) return false;
  return (m_Words[static_cast<size_t>(bit / 32)] & MaskOf(bit)) != 0;
}

void CBitArray::SetBit(int bit, bool value) {
  if (bit < 0 || bit >= 32 * GetCapacity()) return;
  uint32_t& word = m_Words[static_cast<size_t>(bit / 32)];
  if (value)
    word |= MaskOf(bit);
  else
    word &= ~MaskOf(bit);
  // Clearing a bit extends the length too.
  if (bit >= m_nBits) m_nBits = bit + 1;
}

void CBitArray::SetBitGrow(int bit, bool value) {
  if (bit < 0) return;
  if (bit >= 32 * GetCapacity()) Grow(bit + 1, -1);
  SetBit(bit, value);
}

void CBitArray::Grow(int bits, int growth) {
  if (bits < 0) return;
  int granularity = 2;
  if (growth != -1) granularity = growth == 0 ? 1 : (growth + 31) / 32;
  if (granularity < 1) granularity = 1;
  const int needed = static_cast<int>((static_cast<int64_t>(bits) + 31) / 32);
  if (needed == GetCapacity()) return;
  // Rounds up to whole steps: SetBitGrow(70) needs 3 words and gets 4.
  const int capacity = (needed + granularity - 1) / granularity * granularity;
  if (capacity == GetCapacity()) return;
  m_Words.resize(static_cast<size_t>(capacity), 0u);
  if (32 * capacity < m_nBits) m_nBits = 32 * capacity;
}
