#pragma once

// A subset of a bare CFF program (one font, Type 2 charstrings): the glyphs
// drawn, .notdef, and what their charstrings need (accented glyphs' parts);
// global and local subroutines keep their numbers, those no kept glyph calls
// reduced to a bare return and those after the last one called left out
// (down to the count the calls' bias needs). Only the strings the subset
// names stay, renumbered. Two forms are made:
//   - name-keyed, for simple fonts that name their glyphs: the glyphs keep
//     their names (the strings and charset names of the program);
//   - CID-keyed, for a CIDFontType0: each glyph's CID is the handle it was
//     drawn with (a CID for a CID-keyed program, as FreeType indexes those,
//     else its glyph index), so the codes written for it stay valid.
// The program is outside input: every offset and count is checked, and a
// program this class does not understand is refused (Open or Build false),
// so that the caller embeds it whole.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class CffSubsetter {
 public:
  // Reads the program; false when it is no CFF font this class can subset.
  bool Open(const uint8_t* data, size_t size);
  bool IsCIDKeyed() const { return m_bCID; }
  // The glyph index of a handle: the glyph of that CID in a CID-keyed
  // program, else the handle itself; -1 when there is none.
  int GlyphOfHandle(uint32_t handle) const;
  // The subset of the glyphs of `handles` (with .notdef), in the form asked;
  // false when a kept charstring cannot be read.
  bool Build(const std::set<uint32_t>& handles, bool cidKeyed, std::vector<uint8_t>* out) const;

  // The CFF program of an OpenType file (its "CFF " table); empty when it
  // has none.
  static std::vector<uint8_t> TableOf(const std::vector<uint8_t>& sfnt);

 private:
  struct Index {
    size_t start = 0;  // where the INDEX begins
    size_t end = 0;    // the first byte after it
    std::vector<uint32_t> offsets;  // count + 1 offsets into data_, absolute
    size_t Count() const { return offsets.empty() ? 0 : offsets.size() - 1; }
  };
  // A DICT as operator and the bytes of its operands.
  struct DictEntry {
    int op = 0;  // 0..21, or 1200 + the second byte of an escaped operator
    std::vector<uint8_t> operands;
    std::vector<double> numbers;
  };
  struct FontDict {
    std::vector<DictEntry> entries;
    size_t privateOffset = 0, privateSize = 0;
    std::vector<DictEntry> privateEntries;
    Index subrs;  // empty when none
    bool hasSubrs = false;
  };

  bool ReadIndex(size_t at, Index* index) const;
  bool ReadDict(size_t start, size_t end, std::vector<DictEntry>* entries) const;
  bool ReadPrivate(FontDict* font) const;
  bool ReadCharset(size_t offset, size_t glyphs);
  // Marks the subroutines a charstring calls (and, with `parts`, the
  // standard-encoding codes of an accented glyph's parts); false when the
  // charstring is malformed.
  bool Walk(size_t start, size_t end, int fd, int depth, struct WalkState& state) const;
  const FontDict& FontOf(int glyph) const;

  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  bool m_bCID = false;
  uint8_t m_HeaderSize = 4;
  Index m_Names, m_TopDicts, m_Strings, m_GlobalSubrs, m_CharStrings;
  std::vector<DictEntry> m_Top;
  // Per glyph: its SID (name-keyed) or CID (CID-keyed).
  std::vector<uint32_t> m_Charset;
  std::vector<uint8_t> m_FDSelect;  // per glyph (CID-keyed)
  std::unordered_map<uint32_t, int> m_GlyphOfCid;
  std::vector<FontDict> m_Fonts;    // the private font, or the FDArray's
};
