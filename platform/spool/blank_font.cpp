#include "platform/spool/blank_font.h"

#include <algorithm>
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

// A CFF INDEX of the items.
void PutIndex(std::vector<uint8_t>& out, const std::vector<std::vector<uint8_t>>& items) {
  Put16(out, static_cast<uint32_t>(items.size()));
  if (items.empty()) return;
  out.push_back(4);  // offset size
  uint32_t offset = 1;
  Put32(out, offset);
  for (const auto& item : items) Put32(out, offset += static_cast<uint32_t>(item.size()));
  for (const auto& item : items) out.insert(out.end(), item.begin(), item.end());
}

// An integer as a DICT or Type 2 charstring operand (-32768 .. 32767).
void PutNumber(std::vector<uint8_t>& out, int v) {
  if (v >= -107 && v <= 107) {
    out.push_back(static_cast<uint8_t>(v + 139));
  } else if (v >= 108 && v <= 1131) {
    out.push_back(static_cast<uint8_t>((v - 108) / 256 + 247));
    out.push_back(static_cast<uint8_t>((v - 108) % 256));
  } else if (v >= -1131 && v <= -108) {
    out.push_back(static_cast<uint8_t>((-v - 108) / 256 + 251));
    out.push_back(static_cast<uint8_t>((-v - 108) % 256));
  } else {
    out.push_back(28);
    Put16(out, static_cast<uint16_t>(static_cast<int16_t>(v)));
  }
}

// A DICT offset in the five-byte form, so that the DICT's size is known
// before the offsets are.
void PutOffset(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(29);
  Put32(out, v);
}

}  // namespace

std::vector<uint8_t> MakeBlankCff(const std::vector<uint16_t>& advances, const std::vector<std::string>& names) {
  if (advances.size() > 65534) return {};
  const int widest = advances.empty() ? 0 : *std::max_element(advances.begin(), advances.end());
  // Custom strings from SID 391 on, one per glyph after .notdef.
  std::vector<std::vector<uint8_t>> strings, charStrings;
  std::vector<uint8_t> charset{0};
  charStrings.push_back({14});  // .notdef: endchar, the default width 0
  for (size_t g = 1; g <= advances.size(); ++g) {
    const std::string& given = g - 1 < names.size() ? names[g - 1] : std::string();
    const std::string name = given.empty() ? "g" + std::to_string(g) : given;
    strings.emplace_back(name.begin(), name.end());
    Put16(charset, static_cast<uint32_t>(390 + g));
    // A contour out along the glyph's diagonal and back: it covers no area,
    // so nothing is drawn, but the glyph has a box (text extraction drops
    // glyphs without one).
    std::vector<uint8_t> glyph;
    const int advance = std::min<int>(advances[g - 1], 32767);
    PutNumber(glyph, advance);  // width - nominalWidthX
    PutNumber(glyph, 0);
    PutNumber(glyph, -200);
    glyph.push_back(21);  // rmoveto
    PutNumber(glyph, std::max(advance, 1));
    PutNumber(glyph, 1000);
    glyph.push_back(5);  // rlineto
    glyph.push_back(14);  // endchar
    charStrings.push_back(std::move(glyph));
  }
  std::vector<uint8_t> privateDict;
  PutNumber(privateDict, 0);
  privateDict.push_back(20);  // defaultWidthX
  PutNumber(privateDict, 0);
  privateDict.push_back(21);  // nominalWidthX
  std::vector<uint8_t> header{1, 0, 4, 4}, nameIndex, stringIndex, globals, charStringIndex;
  PutIndex(nameIndex, {{'B', 'l', 'a', 'n', 'k'}});
  PutIndex(stringIndex, strings);
  PutIndex(globals, {});
  PutIndex(charStringIndex, charStrings);
  auto topDict = [&](uint32_t charsetAt, uint32_t charStringsAt, uint32_t privateAt) {
    std::vector<uint8_t> dict;
    for (int v : {0, -350, widest, 950}) PutNumber(dict, v);
    dict.push_back(5);  // FontBBox
    PutOffset(dict, charsetAt);
    dict.push_back(15);
    PutOffset(dict, charStringsAt);
    dict.push_back(17);
    PutNumber(dict, static_cast<int>(privateDict.size()));
    PutOffset(dict, privateAt);
    dict.push_back(18);
    std::vector<uint8_t> index;
    PutIndex(index, {dict});
    return index;
  };
  const uint32_t charsetAt = static_cast<uint32_t>(header.size() + nameIndex.size() + topDict(0, 0, 0).size() +
                                                   stringIndex.size() + globals.size());
  const uint32_t charStringsAt = charsetAt + static_cast<uint32_t>(charset.size());
  const uint32_t privateAt = charStringsAt + static_cast<uint32_t>(charStringIndex.size());
  std::vector<uint8_t> out = header;
  for (const std::vector<uint8_t>& part :
       {nameIndex, topDict(charsetAt, charStringsAt, privateAt), stringIndex, globals, charset, charStringIndex,
        privateDict})
    out.insert(out.end(), part.begin(), part.end());
  return out;
}

}  // namespace platform
