#include "engine/pdf/fx_font_subset.h"

#include <cstring>
#include <map>
#include <string>

namespace {

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t U32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}
void Put16(std::vector<uint8_t>& v, uint16_t x) {
  v.push_back(static_cast<uint8_t>(x >> 8));
  v.push_back(static_cast<uint8_t>(x));
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  Put16(v, static_cast<uint16_t>(x >> 16));
  Put16(v, static_cast<uint16_t>(x));
}
void Set32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  v[at] = static_cast<uint8_t>(x >> 24);
  v[at + 1] = static_cast<uint8_t>(x >> 16);
  v[at + 2] = static_cast<uint8_t>(x >> 8);
  v[at + 3] = static_cast<uint8_t>(x);
}

uint32_t Checksum(const uint8_t* p, size_t len) {
  uint32_t sum = 0;
  for (size_t i = 0; i < len; i += 4) {
    uint32_t word = 0;
    for (size_t k = 0; k < 4; ++k) word = (word << 8) | (i + k < len ? p[i + k] : 0);
    sum += word;
  }
  return sum;
}

struct Table {
  const uint8_t* data = nullptr;
  uint32_t length = 0;
};

// The table directory of one face; empty when damaged.
std::map<std::string, Table> ReadTables(const uint8_t* pData, size_t size, int faceIndex) {
  std::map<std::string, Table> tables;
  if (!pData || size < 12) return tables;
  size_t base = 0;
  if (memcmp(pData, "ttcf", 4) == 0) {
    uint32_t count = U32(pData + 8);
    if (faceIndex < 0 || static_cast<uint32_t>(faceIndex) >= count) return tables;
    size_t at = 12 + 4 * static_cast<size_t>(faceIndex);
    if (at + 4 > size) return tables;
    base = U32(pData + at);
  } else if (faceIndex != 0) {
    return tables;
  }
  if (base + 12 > size) return tables;
  uint16_t numTables = U16(pData + base + 4);
  if (base + 12 + 16 * static_cast<size_t>(numTables) > size) return tables;
  for (uint16_t i = 0; i < numTables; ++i) {
    const uint8_t* rec = pData + base + 12 + 16 * i;
    uint32_t offset = U32(rec + 8), length = U32(rec + 12);
    if (offset > size || length > size - offset) continue;
    tables[std::string(reinterpret_cast<const char*>(rec), 4)] = Table{pData + offset, length};
  }
  return tables;
}

}  // namespace

BOOL FX_IsTrueTypeOutlineFont(const uint8_t* pData, size_t size, int faceIndex) {
  auto tables = ReadTables(pData, size, faceIndex);
  return tables.count("glyf") && tables.count("loca") && tables.count("head") &&
         tables.count("maxp");
}

BOOL FX_SubsetTrueType(const uint8_t* pData, size_t size, int faceIndex,
                       const std::set<DWORD>& glyphs, std::vector<uint8_t>* pOut) {
  if (!pOut) return FALSE;
  auto tables = ReadTables(pData, size, faceIndex);
  if (!FX_IsTrueTypeOutlineFont(pData, size, faceIndex)) return FALSE;
  const Table& head = tables["head"];
  const Table& maxp = tables["maxp"];
  const Table& loca = tables["loca"];
  const Table& glyf = tables["glyf"];
  if (head.length < 54 || maxp.length < 6) return FALSE;
  bool longLoca = U16(head.data + 50) != 0;
  uint32_t numGlyphs = U16(maxp.data + 4);
  if (loca.length < (numGlyphs + 1) * (longLoca ? 4u : 2u)) return FALSE;
  auto glyphRange = [&](uint32_t gid, uint32_t* start, uint32_t* end) {
    if (longLoca) {
      *start = U32(loca.data + 4 * gid);
      *end = U32(loca.data + 4 * gid + 4);
    } else {
      *start = 2u * U16(loca.data + 2 * gid);
      *end = 2u * U16(loca.data + 2 * gid + 2);
    }
    return *start <= *end && *end <= glyf.length;
  };

  // Glyphs to keep: the ones asked for, glyph 0, and composite components.
  std::vector<bool> keep(numGlyphs, false);
  std::vector<uint32_t> todo;
  todo.push_back(0);
  for (DWORD g : glyphs) {
    if (g < numGlyphs) todo.push_back(g);
  }
  while (!todo.empty()) {
    uint32_t gid = todo.back();
    todo.pop_back();
    if (gid >= numGlyphs || keep[gid]) continue;
    keep[gid] = true;
    uint32_t start, end;
    if (!glyphRange(gid, &start, &end) || end - start < 10) continue;
    const uint8_t* g = glyf.data + start;
    if (static_cast<int16_t>(U16(g)) >= 0) continue;
    // Composite glyph: walk its components.
    size_t at = 10;
    for (int guard = 0; guard < 64 && at + 4 <= end - start; ++guard) {
      uint16_t flags = U16(g + at);
      todo.push_back(U16(g + at + 2));
      at += 4;
      at += (flags & 0x0001) ? 4 : 2;  // ARG_1_AND_2_ARE_WORDS
      if (flags & 0x0008) at += 2;          // WE_HAVE_A_SCALE
      else if (flags & 0x0040) at += 4;     // X_AND_Y_SCALE
      else if (flags & 0x0080) at += 8;     // TWO_BY_TWO
      if (!(flags & 0x0020)) break;         // MORE_COMPONENTS
    }
  }

  std::vector<uint8_t> newGlyf, newLoca;
  for (uint32_t gid = 0; gid < numGlyphs; ++gid) {
    Put32(newLoca, static_cast<uint32_t>(newGlyf.size()));
    uint32_t start, end;
    if (!keep[gid] || !glyphRange(gid, &start, &end)) continue;
    newGlyf.insert(newGlyf.end(), glyf.data + start, glyf.data + end);
    while (newGlyf.size() % 4) newGlyf.push_back(0);
  }
  Put32(newLoca, static_cast<uint32_t>(newGlyf.size()));
  std::vector<uint8_t> newHead(head.data, head.data + head.length);
  Set32(newHead, 8, 0);  // checkSumAdjustment, set below
  newHead[50] = 0;
  newHead[51] = 1;  // long loca offsets

  std::map<std::string, std::vector<uint8_t>> out;
  out["head"] = newHead;
  out["loca"] = newLoca;
  out["glyf"] = newGlyf;
  for (const char* tag : {"hhea", "hmtx", "maxp", "cvt ", "fpgm", "prep", "OS/2", "vhea", "vmtx"}) {
    auto it = tables.find(tag);
    if (it != tables.end()) out[tag].assign(it->second.data, it->second.data + it->second.length);
  }

  std::vector<uint8_t>& font = *pOut;
  font.clear();
  uint16_t numTables = static_cast<uint16_t>(out.size());
  uint16_t entrySelector = 0;
  while ((2u << entrySelector) <= numTables) ++entrySelector;
  uint16_t searchRange = static_cast<uint16_t>(16u << entrySelector);
  Put32(font, 0x00010000);
  Put16(font, numTables);
  Put16(font, searchRange);
  Put16(font, entrySelector);
  Put16(font, static_cast<uint16_t>(numTables * 16 - searchRange));
  size_t offset = 12 + 16 * out.size();
  size_t headOffset = 0;
  for (const auto& [tag, data] : out) {  // std::map keeps tags sorted
    font.insert(font.end(), tag.begin(), tag.end());
    Put32(font, Checksum(data.data(), data.size()));
    Put32(font, static_cast<uint32_t>(offset));
    Put32(font, static_cast<uint32_t>(data.size()));
    if (tag == "head") headOffset = offset;
    offset += (data.size() + 3) & ~size_t(3);
  }
  for (const auto& [tag, data] : out) {
    font.insert(font.end(), data.begin(), data.end());
    while (font.size() % 4) font.push_back(0);
  }
  Set32(font, headOffset + 8, 0xB1B0AFBAu - Checksum(font.data(), font.size()));
  return TRUE;
}
