#include "platform/spool/blank_font.h"

#include <algorithm>
#include <map>
#include <string>

namespace platform {
namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v >> 16);
  Put16(out, v & 0xFFFF);
}

// The tables after the offset table and directory (tags in order, each
// table 4-byte aligned).
std::vector<uint8_t> Assemble(const std::map<std::string, std::vector<uint8_t>>& tables) {
  const uint16_t count = static_cast<uint16_t>(tables.size());
  uint16_t power = 1, log = 0;
  while (power * 2 <= count) {
    power *= 2;
    ++log;
  }
  std::vector<uint8_t> out;
  Put32(out, 0x00010000);
  Put16(out, count);
  Put16(out, power * 16);
  Put16(out, log);
  Put16(out, count * 16 - power * 16);
  uint32_t offset = 12 + 16 * count;
  for (const auto& [tag, data] : tables) {
    out.insert(out.end(), tag.begin(), tag.end());
    uint32_t sum = 0;
    for (size_t i = 0; i < data.size(); i += 4) {
      uint32_t word = 0;
      for (size_t k = 0; k < 4; ++k) word = (word << 8) | (i + k < data.size() ? data[i + k] : 0);
      sum += word;
    }
    Put32(out, sum);
    Put32(out, offset);
    Put32(out, static_cast<uint32_t>(data.size()));
    offset += static_cast<uint32_t>((data.size() + 3) / 4 * 4);
  }
  for (const auto& entry : tables) {
    out.insert(out.end(), entry.second.begin(), entry.second.end());
    while (out.size() % 4) out.push_back(0);
  }
  return out;
}

}  // namespace

std::vector<uint8_t> MakeBlankTrueType(const std::vector<uint16_t>& advances) {
  if (advances.size() > 65534) return {};
  const uint32_t glyphs = static_cast<uint32_t>(advances.size()) + 1;
  const uint16_t widest = advances.empty() ? 0 : *std::max_element(advances.begin(), advances.end());
  std::map<std::string, std::vector<uint8_t>> tables;
  std::vector<uint8_t>& head = tables["head"];
  Put32(head, 0x00010000);
  Put32(head, 0x00010000);
  Put32(head, 0);  // checksum adjustment
  Put32(head, 0x5F0F3CF5);
  Put16(head, 0x000B);
  Put16(head, 1000);  // units per em
  for (int i = 0; i < 4; ++i) Put32(head, 0);  // created, modified
  for (uint32_t v : {0u, 0xFF38u, static_cast<uint32_t>(widest), 800u}) Put16(head, v);  // box
  Put16(head, 0);  // style
  Put16(head, 8);  // smallest readable size
  Put16(head, 2);  // direction hint
  Put16(head, 1);  // long offsets
  Put16(head, 0);
  std::vector<uint8_t>& hhea = tables["hhea"];
  Put32(hhea, 0x00010000);
  for (uint32_t v : {800u, 0xFF38u, 0u, static_cast<uint32_t>(widest), 0u, 0u,
                     static_cast<uint32_t>(widest), 1u, 0u, 0u, 0u, 0u, 0u, 0u, 0u})
    Put16(hhea, v);
  Put16(hhea, glyphs);  // long metrics
  std::vector<uint8_t>& hmtx = tables["hmtx"];
  Put32(hmtx, 0);
  for (uint16_t advance : advances) Put32(hmtx, static_cast<uint32_t>(advance) << 16);
  std::vector<uint8_t>& maxp = tables["maxp"];
  Put32(maxp, 0x00010000);
  Put16(maxp, glyphs);
  for (uint32_t v : {0u, 0u, 0u, 0u, 1u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u}) Put16(maxp, v);
  // Every glyph empty: all offsets 0 into a glyf table of padding.
  std::vector<uint8_t>& loca = tables["loca"];
  for (uint32_t g = 0; g <= glyphs; ++g) Put32(loca, 0);
  tables["glyf"] = std::vector<uint8_t>(4, 0);
  // A Unicode map that maps nothing (the job's font line gives the glyph
  // set).
  std::vector<uint8_t>& cmap = tables["cmap"];
  Put16(cmap, 0);
  Put16(cmap, 1);
  Put16(cmap, 3);
  Put16(cmap, 1);
  Put32(cmap, 12);
  for (uint32_t v : {4u, 24u, 0u, 2u, 2u, 0u, 0u, 0xFFFFu, 0u, 0xFFFFu, 1u, 0u}) Put16(cmap, v);
  std::vector<uint8_t>& post = tables["post"];
  Put32(post, 0x00030000);
  for (int i = 0; i < 7; ++i) Put32(post, 0);
  std::vector<uint8_t>& os2 = tables["OS/2"];
  Put16(os2, 0);  // version
  for (uint32_t v : {500u, 400u, 5u, 0u}) Put16(os2, v);  // width, weight, class, fsType 0
  os2.resize(68, 0);
  Put16(os2, 800);  // typo ascender
  Put16(os2, 0xFF38);  // typo descender
  Put16(os2, 0);
  Put16(os2, 800);  // win ascent
  Put16(os2, 200);  // win descent
  return Assemble(tables);
}

}  // namespace platform
