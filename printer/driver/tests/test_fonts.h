#pragma once

// Small font programs made for the font tests: TrueType fonts of square
// glyphs (with composites, either loca format, a chosen set of tables, a
// chosen fsType), collections of them, and Type 1 fonts with named
// charstrings (seac accents, `.notdef` anywhere, more entries than declared).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace font_test {

std::vector<uint8_t> ReadBytes(const std::string& path);

struct TrueTypeSpec {
  int glyphs = 10;  // simple glyphs: glyph g is a square of side 10 * (g + 1)
  // Composite glyphs: index and the two glyphs they are built from.
  struct Composite {
    int glyph;
    int first;
    int second;
  };
  std::vector<Composite> composites;
  bool shortLoca = false;
  bool metrics = true;   // hhea and hmtx
  int longMetrics = -1;  // glyphs with a long metric; -1: half of them
  bool name = true;
  int fsType = -1;       // an OS/2 table with this fsType; -1: none
  bool cmap = false;     // a Unicode cmap sending U+0041 + g to glyph g
  // cvt, fpgm and prep tables, and instructions in every glyph (three
  // bytes: glyphs of odd length)
  bool hinting = false;
  // The short maxp table (version 0.5: the glyph count alone)
  bool shortMaxp = false;
};
std::vector<uint8_t> MakeTrueType(const TrueTypeSpec& spec);
// A "ttcf" collection of the fonts.
std::vector<uint8_t> MakeCollection(const std::vector<std::vector<uint8_t>>& fonts);
// One face of a collection as a font of its own.
std::vector<uint8_t> ExtractFace(const std::vector<uint8_t>& collection, int face);
// The bytes of a table; empty when the font has none.
std::vector<uint8_t> FindTable(const std::vector<uint8_t>& font, const char* tag, int faceOffset = 0);
uint32_t Read32(const std::vector<uint8_t>& b, size_t at);
uint16_t Read16(const std::vector<uint8_t>& b, size_t at);
// Sets a font's OS/2 fsType in place; false without an OS/2 table.
bool SetFsType(std::vector<uint8_t>& font, uint16_t fsType);

struct Type1Glyph {
  std::string name;
  std::vector<int> program;  // numbers, and operators as -1000 - code (12 x: -1000 - 32 - x)
};
constexpr int kHsbw = -1000 - 13;
constexpr int kRMoveTo = -1000 - 21;
constexpr int kRLineTo = -1000 - 5;
constexpr int kClosePath = -1000 - 9;
constexpr int kEndChar = -1000 - 14;
constexpr int kSeac = -1000 - 32 - 6;
constexpr int kCallSubr = -1000 - 10;
constexpr int kReturn = -1000 - 11;
constexpr int kCallOtherSubr = -1000 - 32 - 16;
constexpr int kPop = -1000 - 32 - 17;

struct Type1Spec {
  std::vector<Type1Glyph> glyphs;  // in CharStrings order
  int declaredCount = -1;          // -1: the number of glyphs
  bool hexEexec = true;            // text form with a hexadecimal private part
  bool binarySegments = false;     // PFB segments instead of the text form
  bool trailer = true;             // 512 zeros and cleartomark
  std::vector<std::vector<int>> subrs;  // the Subrs array (programs as for glyphs)
  std::string privateEntries;           // more of the Private dictionary ("/StdVW [53] def\n")
};
// The glyphs .notdef, A, e, acute and eacute (eacute a seac of e and
// acute), with .notdef at `notdefPosition`.
std::vector<Type1Glyph> StandardTestGlyphs(int notdefPosition);
std::vector<uint8_t> MakeType1(const Type1Spec& spec);

}  // namespace font_test
