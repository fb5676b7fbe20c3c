#pragma once

// Pieces of a compact font program (CFF) as the writers of one put them.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace cff {

inline void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

// A DICT operator (two-byte operators as 1200 + their second byte).
inline void PutOp(std::vector<uint8_t>& out, int op) {
  if (op >= 1200) {
    out.push_back(12);
    out.push_back(static_cast<uint8_t>(op - 1200));
  } else {
    out.push_back(static_cast<uint8_t>(op));
  }
}

// An INDEX of the given items.
inline void PutIndex(std::vector<uint8_t>& out, const std::vector<std::vector<uint8_t>>& items) {
  Put16(out, static_cast<uint32_t>(items.size()));
  if (items.empty()) return;
  size_t total = 1;
  for (const auto& item : items) total += item.size();
  const uint8_t offSize = total < 0x100 ? 1 : total < 0x10000 ? 2 : total < 0x1000000 ? 3 : 4;
  out.push_back(offSize);
  size_t offset = 1;
  auto putOffset = [&](size_t v) {
    for (int k = offSize - 1; k >= 0; --k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
  };
  putOffset(offset);
  for (const auto& item : items) putOffset(offset += item.size());
  for (const auto& item : items) out.insert(out.end(), item.begin(), item.end());
}

}  // namespace cff
