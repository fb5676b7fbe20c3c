/*
 * Cuts one face out of a font collection: looks up the face's directory through the header's
 * offset list, copies that directory, then appends its tables, pointing each record at the table's
 * new place.
 */
#include "engine/core/fx_font_collection.h"

#include <cstddef>
#include <cstring>

std::vector<uint8_t> FX_FaceOfFontCollection(const std::vector<uint8_t>& file, long index) {
  auto u32 = [&](uint64_t at) {
    return (uint32_t{file[at]} << 24) | (uint32_t{file[at + 1]} << 16) | (uint32_t{file[at + 2]} << 8) | file[at + 3];
  };
  if (file.size() < 16 || std::memcmp(file.data(), "ttcf", 4) != 0) return file;
  // Face offsets start at byte 12, four bytes each: index 2 is read at 20 and needs a file of 24
  // bytes.
  const uint64_t entry = 12 + 4 * static_cast<uint64_t>(index);
  if (index < 0 || static_cast<uint64_t>(index) >= u32(8) || entry + 4 > file.size()) return {};
  const uint64_t face = u32(entry);
  if (face + 12 > file.size()) return {};
  const uint32_t tables = (uint32_t{file[face + 4]} << 8) | file[face + 5];
  const uint64_t directory = 12 + 16 * uint64_t{tables};
  if (face + directory > file.size()) return {};
  std::vector<uint8_t> out(file.begin() + static_cast<ptrdiff_t>(face),
                           file.begin() + static_cast<ptrdiff_t>(face + directory));
  for (uint32_t i = 0; i < tables; ++i) {
    const size_t record = 12 + 16 * size_t{i};
    // Table offsets count from the start of the collection, not of the face; 64-bit sums keep the
    // bounds check from wrapping.
    const uint64_t offset = u32(face + record + 8), length = u32(face + record + 12);
    if (offset + length > file.size()) return {};
    while (out.size() % 4) out.push_back(0);
    const uint32_t moved = static_cast<uint32_t>(out.size());
    for (int k = 0; k < 4; ++k) out[record + 8 + k] = static_cast<uint8_t>(moved >> (24 - 8 * k));
    out.insert(out.end(), file.begin() + static_cast<ptrdiff_t>(offset),
               file.begin() + static_cast<ptrdiff_t>(offset + length));
  }
  return out;
}
