/*
 * Reads the big-endian table directory of a TrueType or OpenType font held in memory, tells which
 * kind of outlines it has, and builds a smaller TrueType file from chosen glyphs. Both the kind
 * checks and the subsetter start from the same directory lookup, whose entries point into the
 * caller's bytes, so those bytes must outlive the call. The subsetter keeps glyph numbers
 * unchanged: it collects glyphs, rewrites the outlines and their offsets, then assembles a new
 * file and fixes its checksums last.
 */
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
// Overwrites four bytes already in v; at + 3 must be inside it, as nothing is grown here.
void Set32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  v[at] = static_cast<uint8_t>(x >> 24);
  v[at + 1] = static_cast<uint8_t>(x >> 16);
  v[at + 2] = static_cast<uint8_t>(x >> 8);
  v[at + 3] = static_cast<uint8_t>(x);
}

// Sums big-endian 32-bit words, wrapping on overflow. A short tail counts as if padded with zeros:
// the two bytes 01 02 add 0x01020000, so a table's sum is the same before and after its padding.
uint32_t Checksum(const uint8_t* p, size_t len) {
  uint32_t sum = 0;
  for (size_t i = 0; i < len; i += 4) {
    uint32_t word = 0;
    for (size_t k = 0; k < 4; ++k) word = (word << 8) | (i + k < len ? p[i + k] : 0);
    sum += word;
  }
  return sum;
}

// A view into the font's bytes; it owns nothing.
struct Table {
  const uint8_t* data = nullptr;
  uint32_t length = 0;
};

// The table directory of one face; empty when damaged.
std::map<std::string, Table> ReadTables(const uint8_t* pData, size_t size, int faceIndex) {
  std::map<std::string, Table> tables;
  if (!pData || size < 12) return tables;
  size_t base = 0;
  // A collection starts with a list of face offsets, four bytes each from byte 12; a plain font
  // has only face 0, with its directory at the start.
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
    // Testing offset first keeps size - offset from wrapping. A table that runs past the end is
    // skipped alone, so callers see it as absent. Offsets count from the start of the data, not
    // from base, in a collection too.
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

namespace {

// One entry of a CFF INDEX starting at *pos; moves *pos past the INDEX.
// FALSE when damaged. An empty INDEX gives an empty entry.
bool ReadCFFIndex(const uint8_t* p, size_t size, size_t* pos, size_t* entryStart,
                  size_t* entryEnd) {
  if (*pos + 2 > size) return false;
  uint32_t count = U16(p + *pos);
  if (count == 0) {
    *entryStart = *entryEnd = *pos + 2;
    *pos += 2;
    return true;
  }
  if (*pos + 3 > size) return false;
  uint8_t offSize = p[*pos + 2];
  if (offSize < 1 || offSize > 4) return false;
  size_t offsets = *pos + 3;
  // Stored offsets count from 1, so dataBase is one byte before the data. With *pos 4, two entries
  // and offSize 1, the three offsets lie at 7 to 9, dataBase is 9, and offset 1 means byte 10.
  size_t dataBase = offsets + (static_cast<size_t>(count) + 1) * offSize - 1;
  if (dataBase >= size) return false;
  auto offsetAt = [&](uint32_t i) {
    uint32_t v = 0;
    for (uint8_t k = 0; k < offSize; ++k) v = (v << 8) | p[offsets + i * offSize + k];
    return v;
  };
  // With count at least 1 there are at least two offsets: the second ends the first entry, the
  // last ends the whole INDEX.
  uint32_t first = offsetAt(0), second = offsetAt(1), last = offsetAt(count);
  if (first < 1 || second < first || last < second || dataBase + last > size) return false;
  *entryStart = dataBase + first;
  *entryEnd = dataBase + second;
  *pos = dataBase + last;
  return true;
}

// Whether a CFF DICT holds operator op (escaped operators as 0x0C00 | b1).
bool CFFDictHasOperator(const uint8_t* p, size_t start, size_t end, uint32_t op) {
  // Operands come before their operator and vary in length, so each must be stepped over whole;
  // otherwise a byte inside a number could pass for an operator.
  size_t i = start;
  while (i < end) {
    uint8_t b0 = p[i];
    if (b0 <= 21) {
      uint32_t found = b0;
      if (b0 == 12) {
        if (i + 1 >= end) return false;
        found = 0x0C00 | p[i + 1];
        ++i;
      }
      if (found == op) return true;
      ++i;
    } else if (b0 == 28) {
      i += 3;
    } else if (b0 == 29) {
      i += 5;
    } else if (b0 == 30) {
      // Real number: nibbles up to the one that is 0xF.
      ++i;
      while (i < end && (p[i] & 0x0F) != 0x0F && (p[i] >> 4) != 0x0F) ++i;
      ++i;
    } else if (b0 >= 32 && b0 <= 246) {
      i += 1;
    } else if (b0 >= 247 && b0 <= 254) {
      i += 2;
    } else {
      return false;  // reserved byte: damaged
    }
  }
  return false;
}

}  // namespace

FX_CFFKind FX_GetOpenTypeCFFKind(const uint8_t* pData, size_t size) {
  if (!pData || size < 12 || memcmp(pData, "OTTO", 4) != 0) return FX_CFF_NONE;
  auto tables = ReadTables(pData, size, 0);
  auto it = tables.find("CFF ");
  if (it == tables.end() || it->second.length < 4) return FX_CFF_NONE;
  const uint8_t* cff = it->second.data;
  size_t cffSize = it->second.length;
  if (cff[0] != 1) return FX_CFF_NONE;  // only CFF version 1 (CFF2 differs)
  // Byte 2 of the header gives its size, where the name INDEX begins. Reading that INDEX moves pos
  // on to the top dictionaries, so the two reads must keep this order.
  size_t pos = cff[2], start = 0, end = 0;
  if (!ReadCFFIndex(cff, cffSize, &pos, &start, &end)) return FX_CFF_NONE;  // names
  if (!ReadCFFIndex(cff, cffSize, &pos, &start, &end) || start == end)
    return FX_CFF_NONE;  // top dictionaries
  // Operator 12 30 (ROS) marks a CID-keyed font.
  return CFFDictHasOperator(cff, start, end, 0x0C1E) ? FX_CFF_CID_KEYED : FX_CFF_NAME_KEYED;
}

BOOL FX_SubsetTrueType(const uint8_t* pData, size_t size, int faceIndex,
                       const std::set<DWORD>& glyphs, std::vector<uint8_t>* pOut) {
  if (!pOut) return FALSE;
  auto tables = ReadTables(pData, size, faceIndex);
  // Ensures the four lookups below find real entries instead of inserting empty ones. Each failure
  // returns before *pOut is cleared, leaving it as it was.
  if (!FX_IsTrueTypeOutlineFont(pData, size, faceIndex)) return FALSE;
  const Table& head = tables["head"];
  const Table& maxp = tables["maxp"];
  const Table& loca = tables["loca"];
  const Table& glyf = tables["glyf"];
  if (head.length < 54 || maxp.length < 6) return FALSE;
  bool longLoca = U16(head.data + 50) != 0;
  uint32_t numGlyphs = U16(maxp.data + 4);
  // One more offset than glyphs is needed, since each glyph ends where the next begins.
  if (loca.length < (numGlyphs + 1) * (longLoca ? 4u : 2u)) return FALSE;
  // Short offsets are stored halved: a stored 0x0100 means byte 512.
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
    // Skipping glyphs already kept also ends the walk when composites refer to each other in a
    // circle.
    if (gid >= numGlyphs || keep[gid]) continue;
    keep[gid] = true;
    uint32_t start, end;
    if (!glyphRange(gid, &start, &end) || end - start < 10) continue;
    const uint8_t* g = glyf.data + start;
    // A negative contour count marks a composite; its component records follow the 10-byte glyph
    // header.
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
    // Written for dropped glyphs too, which become empty without renumbering the rest. If glyph 0
    // takes 20 bytes and glyph 1 is dropped, the offsets run 0, 20, 20.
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
  // These are copied whole and still fit because glyph numbers and their count did not change.
  // Tables not named here, cmap among them, are left out.
  for (const char* tag : {"hhea", "hmtx", "maxp", "cvt ", "fpgm", "prep", "OS/2", "vhea", "vmtx"}) {
    auto it = tables.find(tag);
    if (it != tables.end()) out[tag].assign(it->second.data, it->second.data + it->second.length);
  }

  std::vector<uint8_t>& font = *pOut;
  font.clear();
  uint16_t numTables = static_cast<uint16_t>(out.size());
  // Finds the largest power of two not above numTables. For 12 tables entrySelector is 3,
  // searchRange 128 and the last field 192 - 128 = 64.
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
  // Offsets are worked out before any data is written, so the loop after this one must use the
  // same order and padding. The directory records the unpadded length: 30 bytes are listed as 30
  // but take 32.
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
  // Must come last, over the finished file with this field still zero. The field sits on a
  // four-byte boundary, so adding it brings the whole file's sum to 0xB1B0AFBA.
  Set32(font, headOffset + 8, 0xB1B0AFBAu - Checksum(font.data(), font.size()));
  return TRUE;
}
