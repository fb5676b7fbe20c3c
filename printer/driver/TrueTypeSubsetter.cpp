/*
 * Open reads the table directory and the few header fields it needs, AddGlyph hands out new glyph
 * indices, and Build writes a complete font program into m_Output. m_Glyphs leads from a new index
 * to its source glyph and m_IndexMap leads back. The set of glyphs can still grow during Build,
 * because writing a composite adds its components. The glyf table is therefore written first: the
 * metrics, loca, maxp and the header counts all use the m_nCount, offsets and m_Limits that it
 * leaves behind.
 */
#include "printer/driver/TrueTypeSubsetter.h"

#include <algorithm>
#include <cstdint>
#include <functional>

namespace {

// Packs the characters big-endian, so that a tag compares equal to Get32 of the bytes in the file:
// "glyf" becomes 0x676C7966. The array length of 5 counts the closing NUL, so a literal of another
// length does not compile.
constexpr uint32_t Tag(const char (&t)[5]) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(t[0])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(t[1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(t[2])) << 8) |
         static_cast<uint32_t>(static_cast<uint8_t>(t[3]));
}

constexpr uint32_t kGlyf = Tag("glyf");
constexpr uint32_t kHead = Tag("head");
constexpr uint32_t kHhea = Tag("hhea");
constexpr uint32_t kHmtx = Tag("hmtx");
constexpr uint32_t kVhea = Tag("vhea");
constexpr uint32_t kVmtx = Tag("vmtx");
constexpr uint32_t kLoca = Tag("loca");
constexpr uint32_t kMaxp = Tag("maxp");
constexpr uint32_t kCvt = Tag("cvt ");
constexpr uint32_t kFpgm = Tag("fpgm");
constexpr uint32_t kPrep = Tag("prep");
constexpr uint32_t kOS2 = Tag("OS/2");
constexpr uint32_t kName = Tag("name");

// kGlyf has to stay ahead of the metrics, their headers, loca and maxp: until WriteGlyf has run,
// m_nCount lacks the components and the glyph offsets are not set.
constexpr uint32_t kWriteOrder[] = {kGlyf, kHead, kHhea, kHmtx, kVhea, kVmtx,
                                    kLoca, kMaxp, kName, kCvt,  kFpgm, kPrep};

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t Get32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

// Composite glyph flags.
constexpr uint16_t kArgsAreWords = 0x0001;
constexpr uint16_t kHaveScale = 0x0008;
constexpr uint16_t kMoreComponents = 0x0020;
constexpr uint16_t kHaveXYScale = 0x0040;
constexpr uint16_t kHaveTwoByTwo = 0x0080;

// Components within components deeper than this make a glyph that cannot
// be drawn (fonts nest them two or three deep).
constexpr int kMaxComponentDepth = 16;

}  // namespace

int TrueTypeSubsetter::Open(int faceIndex, const FXC_FontFileReader& reader) {
  m_Reader = reader;
  // Each early return below leaves this at -1, and AddGlyph and Build refuse to work until an Open
  // has run to its end.
  m_nOpenResult = -1;
  m_Tables.clear();
  uint8_t head[12];
  if (faceIndex < 0 || m_Reader.Read(0, 4, head) != 0) return m_nOpenResult;
  uint64_t face = 0;
  // In a collection the face offsets follow a 12-byte header, four bytes each, so face 2 has its
  // offset at byte 20. Without the "ttcf" tag the directory is read from offset 0, whatever
  // faceIndex is.
  if (Get32(head) == Tag("ttcf")) {
    uint8_t count[4], at[4];
    if (m_Reader.Read(8, 4, count) != 0 || static_cast<uint32_t>(faceIndex) >= Get32(count) ||
        m_Reader.Read(12 + 4 * static_cast<uint64_t>(faceIndex), 4, at) != 0)
      return m_nOpenResult;
    face = Get32(at);
  }
  uint8_t numTables[2];
  if (m_Reader.Read(face + 4, 2, numTables) != 0) return m_nOpenResult;
  const uint16_t n = Get16(numTables);
  // Checked before the buffer is sized, and in 64 bits, so that a face offset close to 2^32 cannot
  // wrap round and pass.
  if (face + 12 + 16 * uint64_t{n} > m_Reader.Size()) return m_nOpenResult;
  std::vector<uint8_t> records(16 * static_cast<size_t>(n));
  if (m_Reader.Read(face + 12, records.size(), records.data()) != 0) return m_nOpenResult;
  bool haveHead = false, haveGlyf = false, haveMaxp = false, haveLoca = false;
  for (uint16_t i = 0; i < n; ++i) {
    const uint8_t* r = records.data() + 16 * i;
    TableRecord t{Get32(r), Get32(r + 4), Get32(r + 8), Get32(r + 12)};
    // A table that lies outside the file is no table: nothing is ever sized
    // or read from its record.
    if (uint64_t{t.offset} + t.length > m_Reader.Size()) continue;
    m_Tables.push_back(t);
    if (t.tag == kHead) {
      uint8_t magic[4], format[2];
      // A head table takes 54 bytes, with its magic number at offset 12 and the loca format at
      // offset 50. A head that fails here ends Open, since the format decides how every loca entry
      // is read.
      if (t.length < 54 || m_Reader.Read(uint64_t{t.offset} + 12, 4, magic) != 0 ||
          Get32(magic) != 0x5F0F3CF5 || m_Reader.Read(uint64_t{t.offset} + 50, 2, format) != 0)
        return m_nOpenResult;
      m_nIndexToLocFormat = static_cast<int16_t>(Get16(format));
      haveHead = true;
    } else if (t.tag == kMaxp) {
      uint8_t glyphs[2];
      // Six bytes are enough: the version, then the glyph count at offset 4. The short version 0.5
      // table is no longer than that.
      if (t.length < 6 || m_Reader.Read(uint64_t{t.offset} + 4, 2, glyphs) != 0)
        return m_nOpenResult;
      m_nNumGlyphs = Get16(glyphs);
      haveMaxp = true;
    } else if (t.tag == kGlyf) {
      haveGlyf = true;
    } else if (t.tag == kLoca) {
      haveLoca = true;
    }
  }
  // Glyphs are found through loca: without it there are none to keep.
  if (!haveHead || !haveGlyf || !haveMaxp || !haveLoca) return m_nOpenResult;
  // Glyph 0 is always kept: a font of no glyphs has nothing to subset.
  if (m_nNumGlyphs == 0) return m_nOpenResult;
  // One record more than there are glyphs, because WriteGlyf stores the end of the last glyph in
  // m_Glyphs[m_nCount], even when every glyph is kept. Record 0 already names source glyph 0,
  // which is why m_nCount starts at 1.
  m_Glyphs.assign(static_cast<size_t>(m_nNumGlyphs) + 1, GlyphRecord{});
  m_IndexMap.assign(m_nNumGlyphs, 0);
  m_nCount = 1;
  m_nOpenResult = 0;
  return m_nOpenResult;
}

// A 0 in m_IndexMap means "not added yet"; that is unambiguous because glyph 0 is handled before
// the lookup. A source glyph is added at most once, so m_nCount stays within m_nNumGlyphs and fits
// 16 bits. In a new subset of a large enough font, adding 40, 7 and 40 again returns 1, 2 and 1.
uint16_t TrueTypeSubsetter::AddGlyph(uint32_t g) {
  if (m_nOpenResult != 0 || g == 0 || g >= m_nNumGlyphs) return 0;
  if (m_IndexMap[g] == 0) {
    m_IndexMap[g] = static_cast<uint16_t>(m_nCount);
    m_Glyphs[m_nCount].source = g;
    ++m_nCount;
  }
  return m_IndexMap[g];
}

uint16_t TrueTypeSubsetter::GetEmbeddingFlags() const {
  const TableRecord* os2 = FindTable(kOS2);
  uint8_t flags[2];
  // fsType is the two bytes at offset 8, hence the minimum length of 10.
  if (!os2 || os2->length < 10 || m_Reader.Read(uint64_t{os2->offset} + 8, 2, flags) != 0) return 0;
  return Get16(flags);
}

// The pointer leads into m_Tables and is good until the next Open clears that vector.
const TrueTypeSubsetter::TableRecord* TrueTypeSubsetter::FindTable(uint32_t tag) const {
  for (const TableRecord& t : m_Tables) {
    if (t.tag == tag) return &t;
  }
  return nullptr;
}

// The length is held against the size of the file before the buffer is sized, so a record cannot
// ask for more memory than the file has bytes.
bool TrueTypeSubsetter::ReadTable(uint32_t tag, std::vector<uint8_t>* bytes) const {
  const TableRecord* t = FindTable(tag);
  if (!t || uint64_t{t->offset} + t->length > m_Reader.Size()) return false;
  bytes->resize(t->length);
  return m_Reader.Read(t->offset, t->length, bytes->data()) == 0;
}

// Build asks this twice for each tag, once to count the directory records and once to write the
// tables, so the answer must not change in between: it rests on m_Tables and m_nTableFlags alone.
// The metrics also need their header table, whose count tells WriteMetrics how to read them.
bool TrueTypeSubsetter::IsWritable(uint32_t tag) const {
  const bool horizontal = (m_nTableFlags & kHorizontalMetrics) != 0;
  const bool vertical = (m_nTableFlags & kVerticalMetrics) != 0;
  auto has = [&](uint32_t t) { return FindTable(t) != nullptr; };
  if (tag == kGlyf) return has(kGlyf) && has(kLoca);
  if (tag == kHhea) return horizontal && has(kHhea);
  if (tag == kHmtx) return horizontal && has(kHhea) && has(kHmtx);
  if (tag == kVhea) return vertical && has(kVhea);
  if (tag == kVmtx) return vertical && has(kVhea) && has(kVmtx);
  return has(tag);
}

void TrueTypeSubsetter::Put16(uint16_t v) {
  m_Output.push_back(static_cast<uint8_t>(v >> 8));
  m_Output.push_back(static_cast<uint8_t>(v));
}

void TrueTypeSubsetter::Put32(uint32_t v) {
  Put16(static_cast<uint16_t>(v >> 16));
  Put16(static_cast<uint16_t>(v));
}

// Overwrites two bytes that must already be in m_Output; nothing is appended.
void TrueTypeSubsetter::Set16(size_t at, uint16_t v) {
  m_Output[at] = static_cast<uint8_t>(v >> 8);
  m_Output[at + 1] = static_cast<uint8_t>(v);
}

void TrueTypeSubsetter::Set32(size_t at, uint32_t v) {
  Set16(at, static_cast<uint16_t>(v >> 16));
  Set16(at + 2, static_cast<uint16_t>(v));
}

// Adds up big-endian 32-bit words modulo 2^32. Bytes past `to` count as zero, so the sum is the
// same before and after a table is padded: the three bytes 01 02 03 count as 0x01020300.
uint32_t TrueTypeSubsetter::Checksum(size_t from, size_t to) const {
  uint32_t sum = 0;
  for (size_t i = from; i < to; i += 4) {
    uint32_t word = 0;
    for (size_t k = 0; k < 4; ++k)
      word = (word << 8) | (i + k < to ? m_Output[i + k] : 0);
    sum += word;
  }
  return sum;
}

// Space for the directory is set aside first and its records are filled in as the tables are
// written. The table count must be known by then, since it fixes where the first table starts: at
// byte 172 for ten tables (12 + 16 * 10).
int TrueTypeSubsetter::Build() {
  if (m_nOpenResult != 0) return -1;
  m_Output.clear();
  uint16_t n = 0;
  for (uint32_t tag : kWriteOrder) n += IsWritable(tag) ? 1 : 0;
  // Finds the largest power of two not above n, for the search fields of the header. With n = 10,
  // p is 8 and log is 3, and the fields written are 128, 3 and 32.
  uint16_t p = 1, log = 0;
  while (static_cast<uint32_t>(p) * 2 <= n) {
    p *= 2;
    ++log;
  }
  Put32(0x00010000);
  Put16(n);
  Put16(static_cast<uint16_t>(16 * p));
  Put16(log);
  Put16(static_cast<uint16_t>(16 * n - 16 * p));
  const size_t recordsAt = m_Output.size();
  m_Output.resize(recordsAt + 16 * static_cast<size_t>(n), 0);
  size_t record = 0;
  m_nCheckSumAdjustment = 0;
  for (uint32_t tag : kWriteOrder) {
    if (!IsWritable(tag)) continue;
    const size_t start = m_Output.size();
    const Outcome outcome = WriteTable(tag);
    if (outcome == Outcome::kFailed) return -1;
    if (outcome == Outcome::kAbsent) continue;
    const size_t end = m_Output.size();
    if (record >= n) return -1;
    const size_t at = recordsAt + 16 * record++;
    Set32(at, tag);
    // The sum and the length cover the table without its padding. For head, the sum is taken while
    // the adjustment field is still zero, as WriteCopy leaves it.
    Set32(at + 4, Checksum(start, end));
    Set32(at + 8, static_cast<uint32_t>(start));
    Set32(at + 12, static_cast<uint32_t>(end - start));
    while (m_Output.size() % 4) m_Output.push_back(0);
  }
  // m_nCheckSumAdjustment is a position in m_Output, and 0 means that no head was written; a real
  // position cannot be 0, as the directory comes first.
  if (record != n || m_nCheckSumAdjustment == 0) return -1;
  // Must be the last change to the output. The field holds zero while the whole program is summed,
  // and the value stored then brings the sum of all words to 0xB1B0AFBA.
  Set32(m_nCheckSumAdjustment, 0xB1B0AFBA - Checksum(0, m_Output.size()));
  return 0;
}

TrueTypeSubsetter::Outcome TrueTypeSubsetter::WriteTable(uint32_t tag) {
  if (tag == kGlyf) return WriteGlyf();
  if (tag == kHmtx) return WriteMetrics(kHhea, kHmtx);
  if (tag == kVmtx) return WriteMetrics(kVhea, kVmtx);
  if (tag == kLoca) return WriteLoca();
  return WriteCopy(tag);
}

// Copies the kept glyphs in the order of their new indices. Components met on the way are appended
// to m_Glyphs and reached later by the same loop, so parts of parts are collected without
// recursion. It also sets each record's offset, which WriteLoca needs, and m_Limits, which
// WriteCopy may need for maxp.
TrueTypeSubsetter::Outcome TrueTypeSubsetter::WriteGlyf() {
  std::vector<uint8_t> loca, glyf;
  if (!ReadTable(kLoca, &loca) || !ReadTable(kGlyf, &glyf)) return Outcome::kFailed;
  // WriteLoca makes the same choice, and head is copied with its format field unchanged; the three
  // have to agree.
  const bool longFormat = m_nIndexToLocFormat == 1;
  // A location table shorter than the glyph count (cut-down subsets carry
  // such) leaves the glyphs it does not reach empty.
  const size_t entries = loca.size() / (longFormat ? 4 : 2);
  auto offsetOf = [&](uint32_t g) -> uint64_t {
    // An index past the table gets an offset that no table reaches, so bytesOf turns it away.
    // Short entries hold half the offset: an entry of 0x0123 means byte 0x0246.
    if (g >= entries) return UINT64_MAX;
    return longFormat ? Get32(&loca[4 * g]) : uint64_t{Get16(&loca[2 * g])} * 2;
  };
  // A glyph ends where the next glyph in the table starts, whatever its
  // index: cut-down subsets leave the entries of dropped glyphs out of order.
  std::vector<uint64_t> starts;
  starts.reserve(entries);
  for (uint32_t g = 0; g < entries; ++g) starts.push_back(offsetOf(g));
  std::sort(starts.begin(), starts.end());
  // A glyph's bytes; empty for a glyph without length, or whose place lies
  // outside the table.
  auto bytesOf = [&](uint32_t g, uint64_t* from, uint64_t* to) {
    *from = offsetOf(g);
    const uint64_t next = offsetOf(g + 1);
    if (next == *from || *from >= glyf.size()) return false;
    // With the entries 0, 300, 100, 400, glyph 0 ends at 100 and not at 300, glyph 1 runs from 300
    // to 400, and glyph 2 from 100 to 300. A glyph with no later start runs to the end of the
    // table.
    const auto end = std::upper_bound(starts.begin(), starts.end(), *from);
    *to = std::min<uint64_t>(end == starts.end() ? glyf.size() : *end, glyf.size());
    return true;
  };
  // Whether a glyph can be drawn: a composite whose components reach back
  // to it, lie past the font's glyphs or nest deeper than kMaxComponentDepth
  // cannot, and is written empty rather than followed without end.
  enum : uint8_t { kUnknown, kVisiting, kResolvable, kUnresolvable };
  std::vector<uint8_t> state(m_nNumGlyphs, kUnknown);
  std::function<bool(uint32_t, int)> resolvable = [&](uint32_t g, int depth) -> bool {
    if (g >= m_nNumGlyphs) return false;
    if (state[g] == kResolvable || state[g] == kUnresolvable) return state[g] == kResolvable;
    // Meeting a glyph that is still being visited means that its components lead back to it. The
    // false returned here passes up the chain, and each glyph on the way is marked unresolvable.
    if (state[g] == kVisiting || depth > kMaxComponentDepth) return false;
    uint64_t from = 0, to = 0;
    // A glyph without bytes, one too short for the ten-byte header, or one with a contour count of
    // 0 or more has no components to follow.
    if (!bytesOf(g, &from, &to) || to - from < 10 || static_cast<int16_t>(Get16(&glyf[from])) >= 0) {
      state[g] = kResolvable;
      return true;
    }
    state[g] = kVisiting;
    bool ok = true;
    for (uint64_t c = from + 10; ok && c + 4 <= to;) {
      const uint16_t flags = Get16(&glyf[c]);
      ok = resolvable(Get16(&glyf[c + 2]), depth + 1);
      // A component takes four bytes for flags and glyph index, then its arguments and an optional
      // scale. With flags 0x0021 (word arguments, more to come) the next one starts 8 bytes on;
      // with kHaveTwoByTwo as well, 16 bytes on.
      c += 4 + ((flags & kArgsAreWords) ? 4 : 2) +
           ((flags & kHaveScale) ? 2 : (flags & kHaveXYScale) ? 4 : (flags & kHaveTwoByTwo) ? 8 : 0);
      if (!(flags & kMoreComponents)) break;
    }
    state[g] = ok ? kResolvable : kUnresolvable;
    return ok;
  };
  // Points and contours of a resolvable glyph with all its parts, and how
  // deep its components nest (0 for a simple glyph).
  struct Extent {
    uint32_t points = 0, contours = 0, depth = 0;
  };
  std::vector<Extent> extents(m_nNumGlyphs);
  std::vector<bool> measured(m_nNumGlyphs, false);
  m_Limits = GlyphLimits();
  // Keeps the larger value, held to 0xFFFF because the maxp fields have 16 bits while the sums
  // over components have 32.
  auto limit = [](uint16_t& field, uint32_t value) {
    field = static_cast<uint16_t>(std::max<uint32_t>(field, std::min<uint32_t>(value, 0xFFFF)));
  };
  // Called only after resolvable has accepted the glyph, so the recursion ends. Results are kept
  // in extents, and a component used twice adds its points and contours twice, as both copies are
  // drawn.
  std::function<Extent(uint32_t)> measure = [&](uint32_t g) -> Extent {
    if (g >= m_nNumGlyphs || measured[g]) return g < m_nNumGlyphs ? extents[g] : Extent();
    measured[g] = true;
    Extent e;
    uint64_t from = 0, to = 0;
    if (!bytesOf(g, &from, &to) || to - from < 10) return extents[g] = e;
    const int16_t contours = static_cast<int16_t>(Get16(&glyf[from]));
    if (contours >= 0) {
      const uint64_t ends = from + 10, code = ends + 2 * uint64_t(contours);
      // The last end-point index plus one is the number of points: with two contours ending at
      // points 3 and 7 the glyph has 8.
      if (contours > 0 && code <= to) e.points = Get16(&glyf[code - 2]) + 1u;
      e.contours = static_cast<uint32_t>(contours);
      if (code + 2 <= to) limit(m_Limits.instructions, Get16(&glyf[code]));
      return extents[g] = e;
    }
    uint32_t components = 0;
    for (uint64_t c = from + 10; c + 4 <= to;) {
      const uint16_t flags = Get16(&glyf[c]);
      const Extent part = measure(Get16(&glyf[c + 2]));
      e.points += part.points;
      e.contours += part.contours;
      e.depth = std::max(e.depth, part.depth + 1);
      ++components;
      c += 4 + ((flags & kArgsAreWords) ? 4 : 2) +
           ((flags & kHaveScale) ? 2 : (flags & kHaveXYScale) ? 4 : (flags & kHaveTwoByTwo) ? 8 : 0);
      if (!(flags & kMoreComponents)) break;
    }
    limit(m_Limits.components, components);
    return extents[g] = e;
  };
  const size_t base = m_Output.size();
  // m_nCount must be read afresh on each pass, because AddGlyph raises it inside the loop.
  for (uint32_t i = 0; i < m_nCount; ++i) {
    const uint32_t g = m_Glyphs[i].source;
    m_Glyphs[i].offset = static_cast<uint32_t>(m_Output.size() - base);
    uint64_t from = 0, to = 0;
    // A glyph skipped here has its offset set but no bytes, so the next offset equals it and loca
    // shows it as empty. Its components are not pulled in on its account.
    if (!bytesOf(g, &from, &to) || !resolvable(g, 0)) continue;
    const Extent e = measure(g);
    if (e.depth == 0) {
      limit(m_Limits.points, e.points);
      limit(m_Limits.contours, e.contours);
    } else {
      limit(m_Limits.compositePoints, e.points);
      limit(m_Limits.compositeContours, e.contours);
      limit(m_Limits.depth, e.depth);
    }
    const size_t at = m_Output.size();
    m_Output.insert(m_Output.end(), glyf.begin() + static_cast<ptrdiff_t>(from),
                    glyf.begin() + static_cast<ptrdiff_t>(to));
    // Glyphs stay at even offsets, as the short loca format counts them.
    if (m_Output.size() % 2) m_Output.push_back(0);
    const size_t length = m_Output.size() - at;
    if (length < 10 || static_cast<int16_t>(Get16(&m_Output[at])) >= 0) continue;
    // A composite: renumber its components, which join the subset.
    size_t c = 10;
    while (c + 4 <= length) {
      const uint16_t flags = Get16(&m_Output[at + c]);
      const uint16_t component = Get16(&m_Output[at + c + 2]);
      // The new index takes the place of the old one in the copied bytes, at the same width, so no
      // length or offset changes. If source glyph 40 has become glyph 5, the component now says 5.
      Set16(at + c + 2, AddGlyph(component));
      c += 4 + ((flags & kArgsAreWords) ? 4 : 2);
      if (flags & kHaveScale)
        c += 2;
      else if (flags & kHaveXYScale)
        c += 4;
      else if (flags & kHaveTwoByTwo)
        c += 8;
      if (!(flags & kMoreComponents)) break;
    }
  }
  // Only now is m_nCount final. This is the end of the last glyph, which loca needs as its extra
  // entry.
  m_Glyphs[m_nCount].offset = static_cast<uint32_t>(m_Output.size() - base);
  return Outcome::kWritten;
}

// Writes an advance and a bearing, four bytes, for each kept glyph, even where the source shares
// one advance among many. That is why WriteCopy sets the metrics count of the header to m_nCount.
TrueTypeSubsetter::Outcome TrueTypeSubsetter::WriteMetrics(uint32_t headerTag, uint32_t metricsTag) {
  std::vector<uint8_t> header, metrics;
  if (!ReadTable(headerTag, &header) || !ReadTable(metricsTag, &metrics) || header.size() < 36)
    return Outcome::kFailed;
  const uint32_t m = Get16(&header[34]);
  // Without any full record there is no last advance to repeat, and 4 * m - 4 below would wrap.
  if (m == 0) return Outcome::kFailed;
  for (uint32_t i = 0; i < m_nCount; ++i) {
    const uint32_t g = m_Glyphs[i].source;
    if (g < m) {
      if (4 * size_t{g} + 4 > metrics.size()) return Outcome::kFailed;
      m_Output.insert(m_Output.end(), metrics.begin() + 4 * g, metrics.begin() + 4 * g + 4);
    } else {
      // The last advance; the bearing of its own, or 0 where a cut-down
      // table has none.
      const size_t advance = 4 * size_t{m} - 4, bearing = 4 * size_t{m} + 2 * size_t{g - m};
      // With m = 3 and g = 5, the advance is that of record 2, at byte 8, and the bearing is at
      // byte 16: twelve bytes of full records, then two bearings of two bytes each.
      if (advance + 2 > metrics.size()) return Outcome::kFailed;
      m_Output.insert(m_Output.end(), metrics.begin() + advance, metrics.begin() + advance + 2);
      if (bearing + 2 <= metrics.size())
        m_Output.insert(m_Output.end(), metrics.begin() + bearing, metrics.begin() + bearing + 2);
      else
        m_Output.insert(m_Output.end(), {0, 0});
    }
  }
  return Outcome::kWritten;
}

TrueTypeSubsetter::Outcome TrueTypeSubsetter::WriteLoca() {
  const bool longFormat = m_nIndexToLocFormat == 1;
  // Runs up to and including m_nCount, since a loca table has one entry more than there are
  // glyphs. Halving the offsets loses nothing, as WriteGlyf pads each glyph to an even length.
  for (uint32_t i = 0; i <= m_nCount; ++i) {
    if (longFormat)
      Put32(m_Glyphs[i].offset);
    else
      Put16(static_cast<uint16_t>(m_Glyphs[i].offset / 2));
  }
  return Outcome::kWritten;
}

// Copies a table whole, then corrects the fields that depend on the subset. For maxp, hhea and
// vhea that is the glyph count, which is right only once WriteGlyf has run.
TrueTypeSubsetter::Outcome TrueTypeSubsetter::WriteCopy(uint32_t tag) {
  std::vector<uint8_t> bytes;
  if (!ReadTable(tag, &bytes)) return Outcome::kFailed;
  const size_t at = m_Output.size();
  m_Output.insert(m_Output.end(), bytes.begin(), bytes.end());
  if (tag == kHead) {
    if (bytes.size() < 12) return Outcome::kFailed;
    // The field is cleared before Build sums the table, and its position is noted so that Build
    // can fill it in at the very end.
    Set32(at + 8, 0);
    m_nCheckSumAdjustment = at + 8;
  } else if (tag == kMaxp) {
    if (bytes.size() < 6) return Outcome::kFailed;
    Set16(at + 4, static_cast<uint16_t>(m_nCount));
    if (Get32(bytes.data()) == 0x00005000 && bytes.size() < 32) {
      // The version of fonts without TrueType outlines: the whole table,
      // its limits those of the glyphs written, no hinting storage (the
      // source declared none), two zones.
      m_Output.resize(at + 6);
      Set32(at, 0x00010000);
      const GlyphLimits& l = m_Limits;
      // Thirteen 16-bit values after the six bytes of version and glyph count make up the 32 bytes
      // of a version 1.0 table. Their order is fixed by the format.
      for (uint16_t v : {l.points, l.contours, l.compositePoints, l.compositeContours, uint16_t{2},
                         uint16_t{0}, uint16_t{0}, uint16_t{0}, uint16_t{0}, uint16_t{0}, l.instructions,
                         l.components, l.depth})
        Put16(v);
    }
  } else if (tag == kHhea || tag == kVhea) {
    if (bytes.size() < 36) return Outcome::kFailed;
    Set16(at + 34, static_cast<uint16_t>(m_nCount));
  }
  return Outcome::kWritten;
}
