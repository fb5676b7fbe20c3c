/*
 * Reads a CFF font program and writes a smaller one with only the requested glyphs, the strings it
 * names and the subroutines it calls, others being cut or emptied. Open must succeed first: it
 * checks the indexes and dicts and keeps positions into the caller's bytes, which are not copied
 * and must outlive each Build. Build maps handles to glyphs, has Walk run through their
 * charstrings to collect subroutines and accent parts, and then lays out the new program. TableOf
 * cuts the CFF table out of an sfnt file.
 */
#include "printer/driver/CffSubsetter.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "printer/driver/cff_writing.h"

namespace {

using cff::PutIndex;
using cff::PutOp;
using cff::Put16;

constexpr int kOpCharset = 15, kOpEncoding = 16, kOpCharStrings = 17, kOpPrivate = 18, kOpSubrs = 19;
constexpr int kOpCharstringType = 1206, kOpSyntheticBase = 1220, kOpROS = 1230, kOpCIDCount = 1234,
              kOpFDArray = 1236, kOpFDSelect = 1237;
// Nesting of subroutine calls a Type 2 charstring may use.
constexpr int kMaxCallDepth = 10;
// Bytes of charstrings walked at most for one subset (calls repeat them).
constexpr size_t kWalkBudget = 64u << 20;

// The Standard Encoding's SIDs of codes 161 to 255 (0: none); codes 32 to
// 126 are SIDs 1 to 95.
constexpr uint8_t kStandardHigh[95] = {
    96,  97,  98,  99,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 0,   111, 112, 113,
    114, 0,   115, 116, 117, 118, 119, 120, 121, 122, 0,   123, 0,   124, 125, 126, 127, 128, 129,
    130, 131, 0,   132, 133, 0,   134, 135, 136, 137, 0,   0,   0,   0,   0,   0,   0,   0,   0,
    0,   0,   0,   0,   0,   0,   0,   138, 0,   139, 0,   0,   0,   0,   140, 141, 142, 143, 0,
    0,   0,   0,   0,   144, 0,   0,   0,   145, 0,   0,   146, 147, 148, 149, 0,   0,   0,   0};

// Code 65 gives SID 34 and code 161 gives 96. A result of 0 makes Build fail, as no accent part
// can be found for it.
uint32_t StandardSid(int code) {
  if (code >= 32 && code <= 126) return static_cast<uint32_t>(code - 31);
  if (code >= 161 && code <= 255) return kStandardHigh[code - 161];
  return 0;
}

// Added to the operand of a subroutine call to get the index: with 100 subroutines the bias is
// 107, so operand -107 calls subroutine 0. It depends on the count, which is why KeptSubroutines
// limits how far an INDEX may shrink.
int Bias(size_t count) { return count < 1240 ? 107 : count < 33900 ? 1131 : 32768; }


// A DICT integer in its five-byte form, so that sizes are known before the
// offsets it holds.
void PutInt5(std::vector<uint8_t>& out, int32_t v) {
  out.push_back(29);
  for (int k = 3; k >= 0; --k) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k)));
}



// A DICT integer in its shortest form.
void PutInt(std::vector<uint8_t>& out, int32_t v) {
  if (v >= -107 && v <= 107) {
    out.push_back(static_cast<uint8_t>(v + 139));
  } else if (v >= 108 && v <= 1131) {
    // 1000 takes two bytes: 1000 - 108 = 892, whose high part 3 gives 250 and whose low part is
    // 124. ReadDict gets back 3 * 256 + 124 + 108.
    out.push_back(static_cast<uint8_t>(((v - 108) >> 8) + 247));
    out.push_back(static_cast<uint8_t>((v - 108) & 0xFF));
  } else if (v >= -1131 && v <= -108) {
    out.push_back(static_cast<uint8_t>(((-v - 108) >> 8) + 251));
    out.push_back(static_cast<uint8_t>((-v - 108) & 0xFF));
  } else if (v >= -32768 && v <= 32767) {
    out.push_back(28);
    out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
    out.push_back(static_cast<uint8_t>(v));
  } else {
    PutInt5(out, v);
  }
}

// How many of a DICT entry's operands, from the first, are strings (SIDs):
// the names and notices of the font, the registry and ordering of ROS.
size_t StringOperands(int op) {
  switch (op) {
    case 0: case 1: case 2: case 3: case 4:  // version Notice FullName FamilyName Weight
    case 1200: case 1221: case 1222: case 1238:  // Copyright PostScript BaseFontName FontName
      return 1;
    case kOpROS:
      return 2;
    default:
      return 0;
  }
}

// The number of subroutines an INDEX of `count` keeps when the last one
// called is `last` (-1: none): the array ends there, but not below the
// count its bias comes from, as the calls' numbers depend on it.
size_t KeptSubroutines(size_t count, int last) {
  // With 2000 subroutines and the last call to 5, 1240 stay and the bias is still 1131; with 500
  // and the last call to 41, 42 stay.
  const size_t least = count < 1240 ? 1 : count < 33900 ? 1240 : 33900;
  return std::min(count, std::max(least, static_cast<size_t>(last + 1)));
}

}  // namespace

// What Walk gathers. Build resets stack, stems, ended and parts for each glyph, while budget,
// computed, globals and locals run on over the whole subset.
struct WalkState {
  std::vector<double> stack;
  size_t stems = 0;
  bool ended = false;
  bool computed = false;  // arithmetic ran: subroutine numbers are not known
  size_t budget = kWalkBudget;
  std::set<int> globals;
  std::map<int, std::set<int>> locals;  // by font dict
  std::vector<int> parts;               // standard codes of accent parts
};

// Turns the offsets of an INDEX into positions from the start of the data, so item i spans
// offsets[i] to offsets[i + 1]. `end` is the first byte after the INDEX, from which Open finds the
// next one.
bool CffSubsetter::ReadIndex(size_t at, Index* index) const {
  index->start = at;
  if (at + 2 > size_) return false;
  const uint32_t count = (uint32_t{data_[at]} << 8) | data_[at + 1];
  index->offsets.clear();
  if (count == 0) {
    index->end = at + 2;
    return true;
  }
  if (at + 3 > size_) return false;
  const uint8_t offSize = data_[at + 2];
  if (offSize < 1 || offSize > 4) return false;
  const size_t table = at + 3;
  if (table + (size_t{count} + 1) * offSize > size_) return false;
  // Stored offsets count from 1, so the base is one byte before the items: at 100 with two items
  // and one-byte offsets, the table starts at 103, the base is 105 and offset 1 means position
  // 106.
  const size_t base = table + (size_t{count} + 1) * offSize - 1;
  index->offsets.resize(size_t{count} + 1);
  for (size_t i = 0; i <= count; ++i) {
    uint32_t v = 0;
    for (int k = 0; k < offSize; ++k) v = (v << 8) | data_[table + i * offSize + k];
    // Offsets that fall back are refused, so later code can subtract neighbours without wrapping.
    if (v < 1 || base + v > size_ || (i > 0 && base + v < index->offsets[i - 1])) return false;
    index->offsets[i] = static_cast<uint32_t>(base + v);
  }
  index->end = index->offsets[count];
  return true;
}

// Splits a DICT into entries, each an operator with the operands before it. Operands are kept both
// as numbers and as their original bytes, so that Build can copy an entry without encoding it
// again. An operator of two bytes, 12 and another, becomes 1200 plus the second: 12 30 is 1230.
bool CffSubsetter::ReadDict(size_t start, size_t end, std::vector<DictEntry>* entries) const {
  if (start > end || end > size_) return false;
  DictEntry entry;
  size_t at = start;
  while (at < end) {
    const uint8_t b = data_[at];
    const size_t from = at;
    if (b <= 21) {
      entry.op = b;
      ++at;
      if (b == 12) {
        if (at >= end) return false;
        entry.op = 1200 + data_[at++];
      }
      entries->push_back(std::move(entry));
      entry = DictEntry();
      continue;
    }
    double v = 0;
    if (b == 28) {
      if (at + 3 > end) return false;
      v = static_cast<int16_t>((data_[at + 1] << 8) | data_[at + 2]);
      at += 3;
    } else if (b == 29) {
      if (at + 5 > end) return false;
      v = static_cast<int32_t>((uint32_t{data_[at + 1]} << 24) | (uint32_t{data_[at + 2]} << 16) |
                               (uint32_t{data_[at + 3]} << 8) | data_[at + 4]);
      at += 5;
    } else if (b == 30) {
      // A real: nibbles up to 0xF; its value is not needed for offsets.
      ++at;
      bool done = false;
      while (at < end && !done) {
        const uint8_t n = data_[at++];
        done = (n & 0x0F) == 0x0F || (n >> 4) == 0x0F;
      }
      if (!done) return false;
    } else if (b >= 32 && b <= 246) {
      v = b - 139;
      ++at;
    } else if (b >= 247 && b <= 254) {
      if (at + 2 > end) return false;
      v = b <= 250 ? (b - 247) * 256 + data_[at + 1] + 108 : -(b - 251) * 256 - data_[at + 1] - 108;
      at += 2;
    } else {
      return false;
    }
    entry.operands.insert(entry.operands.end(), data_ + from, data_ + at);
    entry.numbers.push_back(v);
  }
  return entry.operands.empty();
}

bool CffSubsetter::ReadPrivate(FontDict* font) const {
  for (const DictEntry& e : font->entries) {
    if (e.op != kOpPrivate) continue;
    if (e.numbers.size() != 2 || e.numbers[0] < 0 || e.numbers[1] < 0) return false;
    font->privateSize = static_cast<size_t>(e.numbers[0]);
    font->privateOffset = static_cast<size_t>(e.numbers[1]);
  }
  if (font->privateSize == 0) return true;
  if (font->privateOffset + font->privateSize > size_) return false;
  if (!ReadDict(font->privateOffset, font->privateOffset + font->privateSize, &font->privateEntries)) return false;
  for (const DictEntry& e : font->privateEntries) {
    if (e.op != kOpSubrs) continue;
    if (e.numbers.size() != 1 || e.numbers[0] < 0) return false;
    // The Subrs offset counts from the start of the Private dict, not of the data: Private at 5000
    // with Subrs 40 puts the INDEX at 5040.
    font->hasSubrs = ReadIndex(font->privateOffset + static_cast<size_t>(e.numbers[0]), &font->subrs);
    if (!font->hasSubrs) return false;
  }
  return true;
}

// Fills m_Charset with the SID of each glyph, or its CID in a CID-keyed program. Needs at least
// one glyph, which Open checks first; glyph 0 keeps 0 because stored charsets leave it out.
bool CffSubsetter::ReadCharset(size_t offset, size_t glyphs) {
  m_Charset.assign(glyphs, 0);
  if (offset <= 2) {
    // The predefined ISOAdobe charset (SID = glyph index); the expert
    // charsets are not read.
    if (offset != 0 || m_bCID) return false;
    for (size_t g = 0; g < glyphs; ++g) m_Charset[g] = static_cast<uint32_t>(g);
    return glyphs <= 229;
  }
  if (offset >= size_) return false;
  const uint8_t format = data_[offset];
  size_t at = offset + 1, g = 1;
  if (format == 0) {
    if (at + 2 * (glyphs - 1) > size_) return false;
    for (; g < glyphs; ++g, at += 2) m_Charset[g] = (uint32_t{data_[at]} << 8) | data_[at + 1];
    return true;
  }
  if (format != 1 && format != 2) return false;
  while (g < glyphs) {
    const size_t record = format == 1 ? 3 : 4;
    if (at + record > size_) return false;
    const uint32_t first = (uint32_t{data_[at]} << 8) | data_[at + 1];
    const uint32_t left = format == 1 ? data_[at + 2] : (uint32_t{data_[at + 2]} << 8) | data_[at + 3];
    at += record;
    // A record covers `first` and the `left` values after it: 34 with left 2 gives three glyphs
    // 34, 35 and 36. A range running past the last glyph is cut.
    for (uint32_t k = 0; k <= left && g < glyphs; ++k) m_Charset[g++] = first + k;
  }
  return true;
}

// Follows the fixed order of the file, where each INDEX starts at the end of the one before, then
// the offsets in the top dict. After false the members may be half filled, so Build must not be
// used.
bool CffSubsetter::Open(const uint8_t* data, size_t size) {
  data_ = data;
  size_ = size;
  if (!data || size < 4 || data[0] != 1) return false;
  m_HeaderSize = data[2];
  if (m_HeaderSize < 4 || m_HeaderSize > size) return false;
  if (!ReadIndex(m_HeaderSize, &m_Names) || m_Names.Count() != 1) return false;
  if (!ReadIndex(m_Names.end, &m_TopDicts) || m_TopDicts.Count() != 1) return false;
  if (!ReadIndex(m_TopDicts.end, &m_Strings) || !ReadIndex(m_Strings.end, &m_GlobalSubrs)) return false;
  if (!ReadDict(m_TopDicts.offsets[0], m_TopDicts.offsets[1], &m_Top)) return false;
  size_t charStrings = 0, charset = 0, fdArray = 0, fdSelect = 0;
  bool hasFDArray = false, hasFDSelect = false;
  for (const DictEntry& e : m_Top) {
    const double v = e.numbers.empty() ? -1 : e.numbers.back();
    if (e.op == kOpROS) m_bCID = true;
    if (e.op == kOpCharstringType && v != 2) return false;
    if (e.op == kOpSyntheticBase) return false;
    if (e.op == kOpCharStrings || e.op == kOpCharset || e.op == kOpFDArray || e.op == kOpFDSelect) {
      // The range is checked while the value is still a double, before it is cast to size_t.
      if (e.numbers.size() != 1 || v < 0 || v >= static_cast<double>(size_)) return false;
    }
    if (e.op == kOpCharStrings) charStrings = static_cast<size_t>(v);
    if (e.op == kOpCharset) charset = static_cast<size_t>(v);
    if (e.op == kOpFDArray) fdArray = static_cast<size_t>(v), hasFDArray = true;
    if (e.op == kOpFDSelect) fdSelect = static_cast<size_t>(v), hasFDSelect = true;
  }
  // 0 stands for a missing CharStrings entry, as the header lies there. A missing charset also
  // leaves 0, which ReadCharset takes as the predefined one.
  if (charStrings == 0 || !ReadIndex(charStrings, &m_CharStrings) || m_CharStrings.Count() == 0) return false;
  const size_t glyphs = m_CharStrings.Count();
  if (!ReadCharset(charset, glyphs)) return false;
  m_Fonts.clear();
  if (!m_bCID) {
    FontDict font;
    // A name-keyed program has its Private entry in the top dict, so the top dict serves as its
    // only font dict and Walk can use font 0.
    font.entries = m_Top;
    if (!ReadPrivate(&font)) return false;
    m_Fonts.push_back(std::move(font));
    return true;
  }
  Index fds;
  if (!hasFDArray || !hasFDSelect || !ReadIndex(fdArray, &fds) || fds.Count() == 0 || fds.Count() > 255)
    return false;
  for (size_t i = 0; i < fds.Count(); ++i) {
    FontDict font;
    if (!ReadDict(fds.offsets[i], fds.offsets[i + 1], &font.entries) || !ReadPrivate(&font)) return false;
    m_Fonts.push_back(std::move(font));
  }
  m_FDSelect.assign(glyphs, 0);
  if (fdSelect >= size_) return false;
  const uint8_t format = data_[fdSelect];
  if (format == 0) {
    if (fdSelect + 1 + glyphs > size_) return false;
    std::memcpy(m_FDSelect.data(), data_ + fdSelect + 1, glyphs);
  } else if (format == 3) {
    if (fdSelect + 3 > size_) return false;
    const size_t ranges = (size_t{data_[fdSelect + 1]} << 8) | data_[fdSelect + 2];
    if (ranges == 0 || fdSelect + 3 + ranges * 3 + 2 > size_) return false;
    for (size_t r = 0; r < ranges; ++r) {
      const size_t at = fdSelect + 3 + r * 3;
      const size_t first = (size_t{data_[at]} << 8) | data_[at + 1];
      // A range ends where the next begins: firsts of 0 and 120 give glyphs 0 to 119 to the first
      // range. For the last range these are the two closing bytes of the table.
      const size_t next = (size_t{data_[at + 3]} << 8) | data_[at + 4];
      for (size_t g = first; g < next && g < glyphs; ++g) m_FDSelect[g] = data_[at + 2];
    }
  } else {
    return false;
  }
  // Checked once here, so that later uses can index m_Fonts without a check.
  for (uint8_t fd : m_FDSelect)
    if (fd >= m_Fonts.size()) return false;
  // If two glyphs share a CID, emplace keeps the lower glyph. Glyph 0 is left out, as
  // GlyphOfHandle answers CID 0 itself.
  for (size_t g = 1; g < m_Charset.size(); ++g) m_GlyphOfCid.emplace(m_Charset[g], static_cast<int>(g));
  return true;
}

// A handle is a glyph index in a name-keyed program and a CID in a CID-keyed one; -1 means that
// there is no such glyph.
int CffSubsetter::GlyphOfHandle(uint32_t handle) const {
  if (!m_bCID) return handle < m_CharStrings.Count() ? static_cast<int>(handle) : -1;
  if (handle == 0) return 0;
  const auto found = m_GlyphOfCid.find(handle);
  return found == m_GlyphOfCid.end() ? -1 : found->second;
}

const CffSubsetter::FontDict& CffSubsetter::FontOf(int glyph) const {
  return m_bCID ? m_Fonts[m_FDSelect[static_cast<size_t>(glyph)]] : m_Fonts[0];
}

// Steps through a charstring without drawing, to find which subroutines it reaches and which
// accent parts it names. Operands and stems must be tracked, since a call takes its number from
// the stack and the length of a hint mask depends on the stems. It calls itself for subroutines
// with the same state, and false makes Build give up.
bool CffSubsetter::Walk(size_t start, size_t end, int fd, int depth, WalkState& state) const {
  if (depth > kMaxCallDepth || end - start > state.budget) return false;
  state.budget -= end - start;
  const FontDict& font = m_Fonts[static_cast<size_t>(fd)];
  size_t at = start;
  while (at < end && !state.ended) {
    const uint8_t b = data_[at];
    if (b >= 32 || b == 28) {
      double v = 0;
      if (b == 28) {
        if (at + 3 > end) return false;
        v = static_cast<int16_t>((data_[at + 1] << 8) | data_[at + 2]);
        at += 3;
      } else if (b <= 246) {
        v = b - 139;
        at += 1;
      } else if (b <= 254) {
        if (at + 2 > end) return false;
        v = b <= 250 ? (b - 247) * 256 + data_[at + 1] + 108 : -(b - 251) * 256 - data_[at + 1] - 108;
        at += 2;
      } else {
        if (at + 5 > end) return false;
        v = static_cast<int32_t>((uint32_t{data_[at + 1]} << 24) | (uint32_t{data_[at + 2]} << 16) |
                                 (uint32_t{data_[at + 3]} << 8) | data_[at + 4]) / 65536.0;
        at += 5;
      }
      if (state.stack.size() >= 513) return false;
      state.stack.push_back(v);
      continue;
    }
    ++at;
    switch (b) {
      case 1: case 3: case 18: case 23:  // hstem vstem hstemhm vstemhm
        // Stems are pairs of operands. A width may come before them, and the division drops it:
        // five operands are two stems.
        state.stems += state.stack.size() / 2;
        state.stack.clear();
        break;
      case 19: case 20: {  // hintmask cntrmask: the vstems before them are implied
        state.stems += state.stack.size() / 2;
        state.stack.clear();
        // One mask bit per stem, rounded up to bytes: 9 stems take 2. Skipping the wrong number
        // would read mask bytes as operators.
        at += (state.stems + 7) / 8;
        if (at > end) return false;
        break;
      }
      case 10: case 29: {  // callsubr callgsubr
        if (state.stack.empty()) return false;
        const int number = static_cast<int>(state.stack.back());
        state.stack.pop_back();
        const Index& subrs = b == 10 ? font.subrs : m_GlobalSubrs;
        if (b == 10 && !font.hasSubrs) return false;
        // The stack holds the number without its bias: -100 with 200 subroutines is index 7.
        const long long index = number + static_cast<long long>(Bias(subrs.Count()));
        if (index < 0 || static_cast<size_t>(index) >= subrs.Count()) return false;
        // Local subroutines are recorded per font dict, as the same index means different code in
        // each. A global one can call local ones in turn, so fd is passed on.
        if (b == 10)
          state.locals[fd].insert(static_cast<int>(index));
        else
          state.globals.insert(static_cast<int>(index));
        if (!Walk(subrs.offsets[static_cast<size_t>(index)], subrs.offsets[static_cast<size_t>(index) + 1], fd,
                  depth + 1, state))
          return false;
        break;
      }
      case 11:  // return
        return true;
      case 14:  // endchar; with four arguments (five with a width) an accented glyph
        if (state.stack.size() >= 4) {
          // Counted from the top, so an optional width at the bottom does not matter: 500, 10, 20,
          // 65, 200 gives codes 65 and 200.
          state.parts.push_back(static_cast<int>(state.stack[state.stack.size() - 2]));
          state.parts.push_back(static_cast<int>(state.stack[state.stack.size() - 1]));
        }
        state.ended = true;
        state.stack.clear();
        return true;
      case 12: {
        if (at >= end) return false;
        const uint8_t op = data_[at++];
        // Flex operators draw; the others compute on the stack.
        if (op < 34 || op > 37) state.computed = true;
        state.stack.clear();
        break;
      }
      default:
        state.stack.clear();
        break;
    }
  }
  return true;
}

// Collects the glyphs, walks them, and then builds the sections, whose sizes give the offsets.
// With cidKeyed a name-keyed program comes out CID-keyed; the reverse is refused. False leaves
// `out` untouched.
bool CffSubsetter::Build(const std::set<uint32_t>& handles, bool cidKeyed, std::vector<uint8_t>* out) const {
  if (!data_ || (m_bCID && !cidKeyed)) return false;
  // Glyphs kept (by glyph index, .notdef first) with the CIDs they get.
  std::map<int, uint32_t> kept = {{0, 0}};
  for (uint32_t handle : handles) {
    const int g = GlyphOfHandle(handle);
    // Handles without a glyph are skipped without an error. Map order is the new glyph order:
    // glyphs 9 and 5 alone become 2 and 1 after .notdef.
    if (g > 0 && handle <= 0xFFFF) kept.emplace(g, handle);
  }
  WalkState state;
  std::vector<int> pending;
  for (const auto& item : kept) pending.push_back(item.first);
  // Accent parts join the same list, so they are walked too. The list runs dry because emplace
  // lets each glyph in only once.
  while (!pending.empty()) {
    const int g = pending.back();
    pending.pop_back();
    state.stack.clear();
    state.stems = 0;
    state.ended = false;
    state.parts.clear();
    const size_t at = static_cast<size_t>(g);
    if (!Walk(m_CharStrings.offsets[at], m_CharStrings.offsets[at + 1], m_bCID ? m_FDSelect[at] : 0, 0, state))
      return false;
    // An accented glyph's parts are glyphs of the Standard Encoding's names.
    for (int code : state.parts) {
      const uint32_t sid = StandardSid(code);
      if (m_bCID || sid == 0) return false;
      const auto part = std::find(m_Charset.begin(), m_Charset.end(), sid);
      if (part == m_Charset.end()) return false;
      const int pg = static_cast<int>(part - m_Charset.begin());
      if (kept.emplace(pg, static_cast<uint32_t>(pg)).second) pending.push_back(pg);
    }
  }
  if (cidKeyed && !m_bCID) {
    // A program made CID-keyed keeps its glyph indices as CIDs; an accent
    // part found above is one of them too.
    for (auto& item : kept) item.second = static_cast<uint32_t>(item.first);
  }

  auto bytes = [&](size_t from, size_t to) { return std::vector<uint8_t>(data_ + from, data_ + to); };
  // The subroutines of an INDEX, those not called reduced to "return".
  auto subset = [&](const Index& index, const std::set<int>& used) {
    std::vector<std::vector<uint8_t>> items;
    // Those after the last one called go (all stay when numbers were
    // computed).
    const size_t count =
        state.computed ? index.Count() : KeptSubroutines(index.Count(), used.empty() ? -1 : *used.rbegin());
    // The charstrings are copied unchanged, so each subroutine must keep its index; a one-byte
    // stub holds the place of one not called.
    for (size_t i = 0; i < count; ++i) {
      if (state.computed || used.count(static_cast<int>(i)))
        items.push_back(bytes(index.offsets[i], index.offsets[i + 1]));
      else
        items.push_back({11});
    }
    return items;
  };

  std::vector<uint8_t> names, strings, globals, charStrings, charset;
  PutIndex(names, {bytes(m_Names.offsets[0], m_Names.offsets[1])});
  // Only the strings the subset names: those of its dicts and, name-keyed,
  // its glyphs' names, renumbered in the order first met (the standard
  // strings below 391 keep their numbers).
  std::vector<std::vector<uint8_t>> stringItems;
  std::map<uint32_t, uint32_t> newSids;
  bool badSid = false;
  // The first own string met gets 391, the next 392, whatever numbers they had. It has to run for
  // all dicts and names before the strings INDEX is written.
  auto sidOf = [&](uint32_t sid) -> uint32_t {
    if (sid < 391) return sid;
    const auto [it, added] = newSids.emplace(sid, 391 + static_cast<uint32_t>(stringItems.size()));
    if (added) {
      if (sid - 391 >= m_Strings.Count()) {
        // A lambda cannot leave Build, so the failure is noted here and checked once below.
        badSid = true;
        return 0;
      }
      stringItems.push_back(bytes(m_Strings.offsets[sid - 391], m_Strings.offsets[sid - 391 + 1]));
    }
    return it->second;
  };
  // A dict's entries with their string operands renumbered.
  auto renumbered = [&](const std::vector<DictEntry>& entries) {
    std::vector<DictEntry> out = entries;
    for (DictEntry& e : out) {
      const size_t strings = StringOperands(e.op);
      if (strings == 0) continue;
      if (e.numbers.size() < strings) {
        badSid = true;
        continue;
      }
      // Written afresh, because a new number can need more or fewer bytes than the old. Operands
      // after the strings, such as the last of ROS, keep their value.
      e.operands.clear();
      for (size_t k = 0; k < e.numbers.size(); ++k) {
        const double v = e.numbers[k];
        if (v < 0 || v > 65535 || v != static_cast<int32_t>(v)) badSid = true;
        const int32_t n = static_cast<int32_t>(std::clamp(v, 0.0, 65535.0));
        PutInt(e.operands, k < strings ? static_cast<int32_t>(sidOf(static_cast<uint32_t>(n))) : n);
      }
    }
    return out;
  };
  const std::vector<DictEntry> top0 = renumbered(m_Top);
  std::vector<std::vector<DictEntry>> fontEntries;
  for (const FontDict& font : m_Fonts) fontEntries.push_back(m_bCID ? renumbered(font.entries) : std::vector<DictEntry>());
  std::vector<uint32_t> glyphSids;
  if (!cidKeyed)
    for (const auto& item : kept)
      if (item.first != 0) glyphSids.push_back(sidOf(m_Charset[static_cast<size_t>(item.first)]));
  // Taken after all other strings are registered, so it is the SID of the first of the two strings
  // added next.
  const uint32_t adobe = 391 + static_cast<uint32_t>(stringItems.size());
  if (cidKeyed && !m_bCID) {
    stringItems.push_back({'A', 'd', 'o', 'b', 'e'});
    stringItems.push_back({'I', 'd', 'e', 'n', 't', 'i', 't', 'y'});
  }
  if (badSid) return false;
  PutIndex(strings, stringItems);
  PutIndex(globals, subset(m_GlobalSubrs, state.globals));
  std::vector<std::vector<uint8_t>> glyphItems;
  // Format 0: this byte, then two bytes for each glyph but .notdef. The FDSelect below also uses
  // format 0, with one byte per glyph and .notdef included.
  charset.push_back(0);
  uint32_t lastCid = 0;
  std::vector<uint8_t> fdSelect = {0};
  size_t named = 0;
  for (const auto& [g, cid] : kept) {
    const size_t at = static_cast<size_t>(g);
    glyphItems.push_back(bytes(m_CharStrings.offsets[at], m_CharStrings.offsets[at + 1]));
    // glyphSids was filled in the same order of `kept`, also without glyph 0, so `named` moves in
    // step.
    if (g != 0) Put16(charset, cidKeyed ? cid : glyphSids[named++]);
    lastCid = std::max(lastCid, cid);
    fdSelect.push_back(m_bCID ? m_FDSelect[at] : 0);
  }
  PutIndex(charStrings, glyphItems);

  // The font dicts that carry a private dict: the top dict's own, or the
  // FDArray's (one made for a program that becomes CID-keyed).
  auto privateOf = [&](size_t f, size_t* subrsAt) {
    const FontDict& font = m_Fonts[f];
    std::vector<uint8_t> dict;
    for (const DictEntry& e : font.privateEntries) {
      if (e.op == kOpSubrs) continue;
      dict.insert(dict.end(), e.operands.begin(), e.operands.end());
      PutOp(dict, e.op);
    }
    *subrsAt = dict.size();
    // Subrs goes last: five bytes of offset and one of operator. A dict of 20 bytes thus gets
    // offset 26, its own final size, so the local subroutines must follow it directly.
    if (font.hasSubrs) {
      *subrsAt = dict.size() + 6;
      PutInt5(dict, static_cast<int32_t>(*subrsAt));
      PutOp(dict, kOpSubrs);
    }
    return dict;
  };
  auto topDict = [&](size_t charsetAt, size_t fdSelectAt, size_t charStringsAt, size_t fontAt,
                     size_t privateSize) {
    std::vector<uint8_t> dict;
    // ROS has to be the first operator in the top dict of a CID-keyed font.
    if (cidKeyed && !m_bCID) {
      PutInt5(dict, static_cast<int32_t>(adobe));
      PutInt5(dict, static_cast<int32_t>(adobe + 1));
      PutInt5(dict, 0);
      PutOp(dict, kOpROS);
    }
    for (const DictEntry& e : top0) {
      // These are dropped because their offsets and counts belong to the old layout; all but
      // Encoding are written anew below where they apply.
      if (e.op == kOpCharset || e.op == kOpEncoding || e.op == kOpCharStrings || e.op == kOpPrivate ||
          e.op == kOpFDArray || e.op == kOpFDSelect || e.op == kOpCIDCount)
        continue;
      dict.insert(dict.end(), e.operands.begin(), e.operands.end());
      PutOp(dict, e.op);
    }
    PutInt5(dict, static_cast<int32_t>(charsetAt));
    PutOp(dict, kOpCharset);
    PutInt5(dict, static_cast<int32_t>(charStringsAt));
    PutOp(dict, kOpCharStrings);
    if (cidKeyed) {
      PutInt5(dict, static_cast<int32_t>(lastCid + 1));
      PutOp(dict, kOpCIDCount);
      PutInt5(dict, static_cast<int32_t>(fdSelectAt));
      PutOp(dict, kOpFDSelect);
      PutInt5(dict, static_cast<int32_t>(fontAt));
      PutOp(dict, kOpFDArray);
    } else {
      PutInt5(dict, static_cast<int32_t>(privateSize));
      PutInt5(dict, static_cast<int32_t>(fontAt));
      PutOp(dict, kOpPrivate);
    }
    return dict;
  };
  // Sizes first (every offset is five bytes), then the offsets.
  std::vector<uint8_t> top;
  // A trial with zeros, which has the same size as the final dict because PutInt5 fixes the
  // length.
  PutIndex(top, {topDict(0, 0, 0, 0, 0)});
  // The 4 is the header. The order of the sizes added here must match the order of the inserts at
  // the end.
  const size_t charsetAt = 4 + names.size() + top.size() + strings.size() + globals.size();
  const size_t fdSelectAt = charsetAt + charset.size();
  const size_t charStringsAt = fdSelectAt + (cidKeyed ? fdSelect.size() : 0);
  size_t next = charStringsAt + charStrings.size();
  // Private dicts with their local subroutines, and the FDArray before
  // them when CID-keyed.
  std::vector<std::vector<uint8_t>> privates(m_Fonts.size()), locals(m_Fonts.size());
  std::vector<size_t> privateAt(m_Fonts.size());
  for (size_t f = 0; f < m_Fonts.size(); ++f) {
    size_t subrsAt = 0;
    privates[f] = privateOf(f, &subrsAt);
    if (m_Fonts[f].hasSubrs) PutIndex(locals[f], subset(m_Fonts[f].subrs, state.locals[static_cast<int>(f)]));
  }
  std::vector<uint8_t> fdArray;
  auto makeFdArray = [&] {
    std::vector<std::vector<uint8_t>> fds;
    for (size_t f = 0; f < m_Fonts.size(); ++f) {
      std::vector<uint8_t> dict;
      for (const DictEntry& e : fontEntries[f]) {
        if (e.op == kOpPrivate) continue;
        dict.insert(dict.end(), e.operands.begin(), e.operands.end());
        PutOp(dict, e.op);
      }
      PutInt5(dict, static_cast<int32_t>(privates[f].size()));
      PutInt5(dict, static_cast<int32_t>(privateAt[f]));
      PutOp(dict, kOpPrivate);
      fds.push_back(std::move(dict));
    }
    fdArray.clear();
    PutIndex(fdArray, fds);
  };
  const size_t fdArrayAt = next;
  if (cidKeyed) {
    // This pass is for the size alone, with privateAt still 0; the second one below fills in the
    // real offsets.
    makeFdArray();
    next += fdArray.size();
  }
  for (size_t f = 0; f < m_Fonts.size(); ++f) {
    privateAt[f] = next;
    next += privates[f].size() + locals[f].size();
  }
  if (cidKeyed) makeFdArray();
  top.clear();
  PutIndex(top, {topDict(charsetAt, fdSelectAt, charStringsAt, cidKeyed ? fdArrayAt : privateAt[0],
                         privates[0].size())});

  out->clear();
  out->insert(out->end(), {1, 0, 4, 4});
  for (const std::vector<uint8_t>* part : {&names, &top, &strings, &globals, &charset})
    out->insert(out->end(), part->begin(), part->end());
  if (cidKeyed) out->insert(out->end(), fdSelect.begin(), fdSelect.end());
  out->insert(out->end(), charStrings.begin(), charStrings.end());
  if (cidKeyed) out->insert(out->end(), fdArray.begin(), fdArray.end());
  for (size_t f = 0; f < m_Fonts.size(); ++f) {
    out->insert(out->end(), privates[f].begin(), privates[f].end());
    out->insert(out->end(), locals[f].begin(), locals[f].end());
  }
  return true;
}

// Looks through the table directory for the "CFF " record and returns a copy of that table. The
// result is empty when there is no such table, or when the header is too short or the table runs
// past the end.
std::vector<uint8_t> CffSubsetter::TableOf(const std::vector<uint8_t>& sfnt) {
  auto u16 = [&](size_t at) { return (uint32_t{sfnt[at]} << 8) | sfnt[at + 1]; };
  auto u32 = [&](size_t at) { return (u16(at) << 16) | u16(at + 2); };
  if (sfnt.size() < 12) return {};
  const size_t tables = u16(4);
  for (size_t i = 0; i < tables && 12 + 16 * (i + 1) <= sfnt.size(); ++i) {
    const size_t record = 12 + 16 * i;
    if (std::memcmp(&sfnt[record], "CFF ", 4) != 0) continue;
    // A record is tag, checksum, offset and length of four bytes each. The sum is taken in 64 bits
    // so that it cannot wrap.
    const uint64_t offset = u32(record + 8), length = u32(record + 12);
    if (offset + length > sfnt.size()) return {};
    return std::vector<uint8_t>(sfnt.begin() + static_cast<ptrdiff_t>(offset),
                                sfnt.begin() + static_cast<ptrdiff_t>(offset + length));
  }
  return {};
}
