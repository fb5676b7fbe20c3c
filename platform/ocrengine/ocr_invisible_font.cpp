#include "platform/ocrengine/ocr_invisible_font.h"

#include <algorithm>
#include <string>
#include <utility>

namespace ocrengine {
namespace {

class Writer {
 public:
  void U16(int value) {
    bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
  }
  void U32(uint32_t value) {
    U16(static_cast<int>(value >> 16));
    U16(static_cast<int>(value & 0xFFFF));
  }
  void Tag(const char* tag) { bytes.insert(bytes.end(), tag, tag + 4); }
  void Zeros(size_t count) { bytes.insert(bytes.end(), count, 0); }
  std::vector<uint8_t> bytes;
};

uint32_t CheckSum(const std::vector<uint8_t>& data) {
  uint32_t sum = 0;
  for (size_t i = 0; i < data.size(); i += 4) {
    uint32_t word = 0;
    for (size_t j = 0; j < 4; ++j) word = (word << 8) | (i + j < data.size() ? data[i + j] : 0);
    sum += word;
  }
  return sum;
}

constexpr int kUnitsPerEm = 1000;
constexpr int kGlyphs = 2;
const char kFamily[] = "OCRTextLayer";

std::vector<uint8_t> Head() {
  Writer w;
  w.U32(0x00010000);  // version
  w.U32(0x00010000);  // font revision
  w.U32(0);           // checkSumAdjustment, set once the file is complete
  w.U32(0x5F0F3CF5);  // magic number
  w.U16(0x000B);      // baseline at y 0, left side bearing at x 0, integer scaling
  w.U16(kUnitsPerEm);
  w.Zeros(16);  // created, modified
  w.U16(0);     // xMin
  w.U16(kInvisibleFontDescent & 0xFFFF);
  w.U16(kInvisibleFontAdvance);
  w.U16(kInvisibleFontAscent);
  w.U16(0);  // macStyle
  w.U16(8);  // lowestRecPPEM
  w.U16(2);  // fontDirectionHint
  w.U16(0);  // indexToLocFormat: short offsets
  w.U16(0);  // glyphDataFormat
  return w.bytes;
}

std::vector<uint8_t> Hhea() {
  Writer w;
  w.U32(0x00010000);
  w.U16(kInvisibleFontAscent);
  w.U16(kInvisibleFontDescent & 0xFFFF);
  w.U16(0);  // line gap
  w.U16(kInvisibleFontAdvance);
  w.U16(0);  // min left side bearing
  w.U16(0);  // min right side bearing
  w.U16(0);  // x max extent
  w.U16(1);  // caret slope rise
  w.U16(0);  // caret slope run
  w.U16(0);  // caret offset
  w.Zeros(8);
  w.U16(0);  // metric data format
  w.U16(kGlyphs);
  return w.bytes;
}

std::vector<uint8_t> Maxp() {
  Writer w;
  w.U32(0x00010000);
  w.U16(kGlyphs);
  for (int i = 0; i < 4; ++i) w.U16(0);  // points, contours, composite points and contours
  w.U16(2);                              // zones
  for (int i = 0; i < 8; ++i) w.U16(0);
  return w.bytes;
}

std::vector<uint8_t> Hmtx() {
  Writer w;
  for (int i = 0; i < kGlyphs; ++i) {
    w.U16(kInvisibleFontAdvance);
    w.U16(0);
  }
  return w.bytes;
}

std::vector<uint8_t> Loca() {
  Writer w;
  for (int i = 0; i <= kGlyphs; ++i) w.U16(0);  // every glyph empty
  return w.bytes;
}

std::vector<uint8_t> Cmap() {
  // Windows Unicode, format 4: the space maps to glyph 1; the final segment
  // the format requires.
  Writer w;
  w.U16(0);
  w.U16(1);
  w.U16(3);
  w.U16(1);
  w.U32(12);
  w.U16(4);   // format
  w.U16(32);  // length
  w.U16(0);   // language
  w.U16(4);   // segCountX2
  w.U16(4);   // searchRange
  w.U16(1);   // entrySelector
  w.U16(0);   // rangeShift
  w.U16(0x0020);
  w.U16(0xFFFF);  // end codes
  w.U16(0);
  w.U16(0x0020);
  w.U16(0xFFFF);                // start codes
  w.U16((1 - 0x0020) & 0xFFFF);  // delta: space to glyph 1
  w.U16(1);
  w.U16(0);
  w.U16(0);  // range offsets
  return w.bytes;
}

std::vector<uint8_t> Name() {
  // Family and PostScript name, both the same ASCII text in UTF-16BE.
  const std::string family = kFamily;
  Writer w;
  w.U16(0);
  w.U16(2);
  w.U16(6 + 2 * 12);
  for (int id : {1, 6}) {
    w.U16(3);
    w.U16(1);
    w.U16(0x0409);
    w.U16(id);
    w.U16(static_cast<int>(family.size() * 2));
    w.U16(0);
  }
  for (char c : family) w.U16(static_cast<unsigned char>(c));
  return w.bytes;
}

std::vector<uint8_t> Post() {
  Writer w;
  w.U32(0x00030000);  // no glyph names
  w.U32(0);           // italic angle
  w.U16(-100 & 0xFFFF);
  w.U16(50);
  w.U32(1);  // fixed pitch
  w.Zeros(16);
  return w.bytes;
}

}  // namespace

std::vector<uint8_t> MakeInvisibleTrueTypeFont() {
  // Tables in the order of their tags, as the table directory wants them.
  std::vector<std::pair<const char*, std::vector<uint8_t>>> tables = {
      {"cmap", Cmap()}, {"glyf", {}},     {"head", Head()}, {"hhea", Hhea()}, {"hmtx", Hmtx()},
      {"loca", Loca()}, {"maxp", Maxp()}, {"name", Name()}, {"post", Post()},
  };
  const int count = static_cast<int>(tables.size());
  int power = 1, log2 = 0;
  while (power * 2 <= count) {
    power *= 2;
    ++log2;
  }
  Writer w;
  w.U32(0x00010000);
  w.U16(count);
  w.U16(power * 16);
  w.U16(log2);
  w.U16(count * 16 - power * 16);
  size_t offset = 12 + 16 * tables.size();
  size_t headOffset = 0;
  for (const auto& [tag, data] : tables) {
    w.Tag(tag);
    w.U32(CheckSum(data));
    w.U32(static_cast<uint32_t>(offset));
    w.U32(static_cast<uint32_t>(data.size()));
    if (std::string(tag) == "head") headOffset = offset;
    offset += (data.size() + 3) & ~size_t{3};
  }
  for (const auto& table : tables) {
    const std::vector<uint8_t>& data = table.second;
    w.bytes.insert(w.bytes.end(), data.begin(), data.end());
    w.Zeros(((data.size() + 3) & ~size_t{3}) - data.size());
  }
  const uint32_t adjustment = 0xB1B0AFBAu - CheckSum(w.bytes);
  for (int i = 0; i < 4; ++i) w.bytes[headOffset + 8 + i] = static_cast<uint8_t>(adjustment >> (24 - 8 * i));
  return w.bytes;
}

}  // namespace ocrengine
