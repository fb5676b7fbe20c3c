/*
 * Builds fonts in memory as byte vectors for tests and takes such files apart again. For TrueType,
 * glyph outlines and fixed values fill a map from tag to bytes, which one assembler turns into a
 * file with directory and checksums; finished fonts can be joined into a collection, and a face
 * cut out of one passes through the same assembler. For Type 1, charstrings are encrypted one by
 * one, placed in the private part, and that part is encrypted as a whole. The readers index
 * without range checks, so they need well-formed fonts.
 */
#include "printer/driver/tests/test_fonts.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

namespace font_test {
namespace {

// High byte first, as TrueType stores numbers. Bits above the low 16 are dropped, so a negative
// value goes in through a cast to uint16_t: -200 becomes FF 38.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v >> 16);
  Put16(b, v & 0xFFFF);
}
// Overwrites four bytes that must already exist, for offsets and checksums known only after their
// place was reserved.
void Set32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + k] = static_cast<uint8_t>(v >> (24 - 8 * k));
}

// Adds the data as big-endian 32-bit words, wrapping on overflow. Bytes missing from the last word
// count as zero, so padding a table does not change its sum: 01 02 03 04 05 gives 0x01020304 +
// 0x05000000 = 0x06020304.
uint32_t Checksum(const std::vector<uint8_t>& b) {
  uint32_t sum = 0;
  for (size_t i = 0; i < b.size(); i += 4) {
    uint32_t w = 0;
    for (size_t k = 0; k < 4; ++k) w = (w << 8) | (i + k < b.size() ? b[i + k] : 0);
    sum += w;
  }
  return sum;
}

// PUSHB[0] 5, POP: instructions that do nothing.
constexpr uint8_t kIdleInstructions[] = {0xB0, 0x05, 0x21};

// A square from the origin, drawn as one contour of four points. It takes 34 bytes, or 37 with
// instructions; the length of the instructions is written even when it is zero.
std::vector<uint8_t> SimpleGlyph(int side, bool hinted) {
  std::vector<uint8_t> g;
  Put16(g, 1);  // one contour
  for (int v : {0, 0, side, side}) Put16(g, static_cast<uint16_t>(v));
  Put16(g, 3);  // last point
  if (hinted) {
    Put16(g, sizeof(kIdleInstructions));
    g.insert(g.end(), std::begin(kIdleInstructions), std::end(kIdleInstructions));
  } else {
    Put16(g, 0);  // no instructions
  }
  for (int i = 0; i < 4; ++i) g.push_back(0x01);  // on curve, long x and y
  // Coordinates are steps from the previous point, all x before all y. With side 10 the points are
  // (0,0), (10,0), (10,10) and (0,10).
  for (int dx : {0, side, 0, -side}) Put16(g, static_cast<uint16_t>(dx));
  for (int dy : {0, 0, side, 0}) Put16(g, static_cast<uint16_t>(dy));
  return g;
}

// Two glyphs drawn together, the first at the origin and the second moved by (100,100). The
// bounding box is a fixed 500 by 500, whatever the components measure.
std::vector<uint8_t> CompositeGlyph(int first, int second, bool hinted) {
  std::vector<uint8_t> g;
  Put16(g, 0xFFFF);  // -1 contours
  for (int v : {0, 0, 500, 500}) Put16(g, static_cast<uint16_t>(v));
  Put16(g, 0x0001 | 0x0002 | 0x0020);  // words, x/y values, more components
  Put16(g, static_cast<uint16_t>(first));
  Put16(g, 0);
  Put16(g, 0);
  // Leaving out 0x0020 ends the component list. 0x0100 announces an instruction length after it,
  // so it has to be set exactly when the bytes below are appended.
  Put16(g, 0x0001 | 0x0002 | (hinted ? 0x0100 : 0));  // instructions after the last
  Put16(g, static_cast<uint16_t>(second));
  Put16(g, 100);
  Put16(g, 100);
  if (hinted) {
    Put16(g, sizeof(kIdleInstructions));
    g.insert(g.end(), std::begin(kIdleInstructions), std::end(kIdleInstructions));
  }
  return g;
}

// Assembles tables (tag -> bytes) into a font, tags sorted as fonts keep
// them, with checksums and checkSumAdjustment.
std::vector<uint8_t> Assemble(std::map<std::string, std::vector<uint8_t>> tables) {
  std::vector<uint8_t> out;
  const uint16_t n = static_cast<uint16_t>(tables.size());
  uint16_t p = 1, log = 0;
  // Leaves p as the largest power of two not above n, and log as its exponent, for the search
  // fields of the header. Nine tables give p = 8 and log = 3, hence 128, 3 and 16.
  while (p * 2 <= n) {
    p *= 2;
    ++log;
  }
  Put32(out, 0x00010000);
  Put16(out, n);
  Put16(out, 16 * p);
  Put16(out, log);
  Put16(out, 16 * n - 16 * p);
  const size_t records = out.size();
  // The directory is reserved before any table is placed, because its size fixes where the first
  // table starts.
  out.resize(records + 16 * n, 0);
  size_t i = 0;
  // Zero stands for no head table; the file header occupies that offset, so no table can start
  // there.
  size_t headAt = 0;
  for (auto& [tag, bytes] : tables) {
    while (out.size() % 4) out.push_back(0);
    const size_t at = out.size();
    if (tag == "head") headAt = at;
    out.insert(out.end(), bytes.begin(), bytes.end());
    const size_t r = records + 16 * i++;
    for (int k = 0; k < 4; ++k) out[r + k] = static_cast<uint8_t>(tag[k]);
    Set32(out, r + 4, Checksum(bytes));
    Set32(out, r + 8, static_cast<uint32_t>(at));
    Set32(out, r + 12, static_cast<uint32_t>(bytes.size()));
  }
  while (out.size() % 4) out.push_back(0);
  // Has to be the last write: the sum covers the whole file, directory included. With the field
  // still zero beforehand, the finished file sums to 0xB1B0AFBA.
  if (headAt) Set32(out, headAt + 8, 0xB1B0AFBA - Checksum(out));
  return out;
}

}  // namespace

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

uint32_t Read32(const std::vector<uint8_t>& b, size_t at) {
  return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}
uint16_t Read16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>((b[at] << 8) | b[at + 1]);
}

// Here face is the byte offset of a font header, not an index: 0 for a single font, or an entry of
// a collection's directory. Table offsets count from the start of the buffer in both cases. A
// missing table and an empty one both give an empty vector.
std::vector<uint8_t> FindTable(const std::vector<uint8_t>& font, const char* tag, int face) {
  const uint16_t n = Read16(font, face + 4);
  for (uint16_t i = 0; i < n; ++i) {
    const size_t r = face + 12 + 16 * i;
    if (std::memcmp(&font[r], tag, 4) == 0) {
      const uint32_t at = Read32(font, r + 8), length = Read32(font, r + 12);
      return std::vector<uint8_t>(font.begin() + at, font.begin() + at + length);
    }
  }
  return {};
}

// Patches the field in place at offset 8 of the table. The directory is read at the start of the
// buffer, so this takes a single font, not a collection. Without the table nothing changes.
bool SetFsType(std::vector<uint8_t>& font, uint16_t fsType) {
  const uint16_t n = Read16(font, 4);
  for (uint16_t i = 0; i < n; ++i) {
    const size_t r = 12 + 16 * i;
    if (std::memcmp(&font[r], "OS/2", 4) == 0) {
      const uint32_t at = Read32(font, r + 8);
      font[at + 8] = static_cast<uint8_t>(fsType >> 8);
      font[at + 9] = static_cast<uint8_t>(fsType);
      return true;
    }
  }
  return false;
}

std::vector<uint8_t> MakeTrueType(const TrueTypeSpec& spec) {
  std::map<int, std::pair<int, int>> composites;
  // A glyph listed twice keeps its last entry, and an entry outside the glyph range is never
  // looked up.
  for (const auto& c : spec.composites) composites[c.glyph] = {c.first, c.second};
  std::vector<uint8_t> glyf, loca;
  std::vector<uint32_t> offsets;
  // Each offset is noted before its glyph is added, and each glyph is padded to four bytes. That
  // keeps offsets even, which the short loca form needs because it stores half of them: a 34-byte
  // square fills 36 bytes, so glyph 1 is stored as 18.
  for (int g = 0; g < spec.glyphs; ++g) {
    offsets.push_back(static_cast<uint32_t>(glyf.size()));
    auto it = composites.find(g);
    const std::vector<uint8_t> bytes =
        it != composites.end() ? CompositeGlyph(it->second.first, it->second.second, spec.hinting)
                               : SimpleGlyph(10 * (g + 1), spec.hinting);
    glyf.insert(glyf.end(), bytes.begin(), bytes.end());
    while (glyf.size() % 4) glyf.push_back(0);
  }
  // One offset more than there are glyphs, since a glyph's length is the difference to the next
  // offset.
  offsets.push_back(static_cast<uint32_t>(glyf.size()));
  for (uint32_t o : offsets) {
    if (spec.shortLoca)
      Put16(loca, o / 2);
    else
      Put32(loca, o);
  }
  std::map<std::string, std::vector<uint8_t>> tables;
  tables["glyf"] = glyf;
  tables["loca"] = loca;
  std::vector<uint8_t> head;
  Put32(head, 0x00010000);
  Put32(head, 0x00010000);
  // The checksum adjustment stays zero until the whole file is summed in Assemble.
  Put32(head, 0);
  Put32(head, 0x5F0F3CF5);
  Put16(head, 0x000B);
  Put16(head, 1000);
  for (int i = 0; i < 4; ++i) Put32(head, 0);
  for (int v : {0, 0, 1000, 1000}) Put16(head, static_cast<uint16_t>(v));
  Put16(head, 0);
  Put16(head, 8);
  Put16(head, 2);
  // Has to agree with the width of the loca entries written above.
  Put16(head, spec.shortLoca ? 0 : 1);
  Put16(head, 0);
  tables["head"] = head;
  std::vector<uint8_t> maxp;
  // Version 0.5 ends after the glyph count, at 6 bytes; version 1.0 goes on with 13 limits, to 32
  // bytes.
  Put32(maxp, spec.shortMaxp ? 0x00005000 : 0x00010000);
  Put16(maxp, static_cast<uint16_t>(spec.glyphs));
  if (!spec.shortMaxp)
    for (int v : {4, 1, 8, 2, 2, 0, 0, 0, 0, 0, 0, 2, 1}) Put16(maxp, static_cast<uint16_t>(v));
  tables["maxp"] = maxp;
  if (spec.metrics) {
    // Long metrics for the first half of the glyphs, side bearings after.
    const int longMetrics = spec.longMetrics >= 0 ? spec.longMetrics : spec.glyphs / 2 + 1;
    std::vector<uint8_t> hhea;
    Put32(hhea, 0x00010000);
    for (int v : {800, -200, 0, 1000, 0, 0, 1000, 1, 0, 0, 0, 0, 0, 0, 0}) Put16(hhea, static_cast<uint16_t>(v));
    // Readers use this count to find where the pairs in hmtx end, so both tables work from the
    // same value.
    Put16(hhea, static_cast<uint16_t>(longMetrics));
    tables["hhea"] = hhea;
    std::vector<uint8_t> hmtx;
    // Glyphs past the long metrics store a side bearing alone and share the last advance. Six
    // glyphs with the default count get 6 / 2 + 1 = 4 pairs, advances 100 to 130, and glyphs 4 and
    // 5 also advance by 130.
    for (int g = 0; g < spec.glyphs; ++g) {
      if (g < longMetrics) Put16(hmtx, static_cast<uint16_t>(100 + 10 * g));
      Put16(hmtx, static_cast<uint16_t>(g));
    }
    tables["hmtx"] = hmtx;
  }
  if (spec.name) {
    std::vector<uint8_t> name;
    const std::string text = "Test Squares";
    Put16(name, 0);
    Put16(name, 1);
    // The text starts after the 6-byte header and one 12-byte record. The record is a Macintosh
    // full name, whose single-byte text can be copied as it stands.
    Put16(name, 18);
    for (int v : {1, 0, 0, 4}) Put16(name, static_cast<uint16_t>(v));
    Put16(name, static_cast<uint16_t>(text.size()));
    Put16(name, 0);
    name.insert(name.end(), text.begin(), text.end());
    tables["name"] = name;
  }
  if (spec.hinting) {
    tables["cvt "] = {0, 10, 0, 20};
    tables["fpgm"] = {0xB0, 0x00, 0x2C, 0x2D};  // function 0: empty
    tables["prep"] = {kIdleInstructions[0], kIdleInstructions[1], kIdleInstructions[2]};
  }
  // A negative value leaves the table out, so that 0 can still be written as a real setting.
  if (spec.fsType >= 0) {
    std::vector<uint8_t> os2(78, 0);
    os2[8] = static_cast<uint8_t>(spec.fsType >> 8);
    os2[9] = static_cast<uint8_t>(spec.fsType);
    tables["OS/2"] = os2;
  }
  if (spec.cmap) {
    // Format 4: U+0041.. to glyphs 0.. (one segment and the end segment).
    std::vector<uint8_t> cmap;
    Put16(cmap, 0);
    Put16(cmap, 1);
    Put16(cmap, 3);
    Put16(cmap, 1);
    Put32(cmap, 12);
    const uint16_t last = static_cast<uint16_t>(0x41 + spec.glyphs - 1);
    Put16(cmap, 4);
    // 14 bytes of header, 2 of padding and 8 for each of the two segments.
    Put16(cmap, 32);
    Put16(cmap, 0);
    for (int v : {4, 4, 1, 0}) Put16(cmap, static_cast<uint16_t>(v));
    Put16(cmap, last);
    Put16(cmap, 0xFFFF);
    Put16(cmap, 0);
    Put16(cmap, 0x41);
    Put16(cmap, 0xFFFF);
    // The delta is added modulo 65536, so 0x41 + 0xFFBF gives glyph 0 and 0x42 gives glyph 1.
    Put16(cmap, static_cast<uint16_t>(-0x41));
    Put16(cmap, 1);
    Put16(cmap, 0);
    Put16(cmap, 0);
    tables["cmap"] = cmap;
  }
  return Assemble(tables);
}

// Every font is copied in whole with its own header and tables; nothing is shared between faces.
std::vector<uint8_t> MakeCollection(const std::vector<std::vector<uint8_t>>& fonts) {
  std::vector<uint8_t> out;
  out.insert(out.end(), {'t', 't', 'c', 'f'});
  Put32(out, 0x00010000);
  Put32(out, static_cast<uint32_t>(fonts.size()));
  const size_t directory = out.size();
  out.resize(directory + 4 * fonts.size(), 0);
  for (size_t f = 0; f < fonts.size(); ++f) {
    while (out.size() % 4) out.push_back(0);
    const size_t base = out.size();
    Set32(out, directory + 4 * f, static_cast<uint32_t>(base));
    const std::vector<uint8_t>& font = fonts[f];
    out.insert(out.end(), font.begin(), font.end());
    // Table offsets are from the start of the collection.
    const uint16_t n = Read16(font, 4);
    for (uint16_t i = 0; i < n; ++i) {
      const size_t r = base + 12 + 16 * i;
      // With two fonts the first starts at 12 + 8 = 20, so a table recorded at 156 moves to 176.
      // Table checksums stay valid because the table bytes do not change.
      Set32(out, r + 8, Read32(out, r + 8) + static_cast<uint32_t>(base));
    }
  }
  return out;
}

// Unlike in FindTable, face is an index here, and it must be below the number of fonts.
std::vector<uint8_t> ExtractFace(const std::vector<uint8_t>& collection, int face) {
  const uint32_t at = Read32(collection, 12 + 4 * face);
  const uint16_t n = Read16(collection, at + 4);
  std::map<std::string, std::vector<uint8_t>> tables;
  for (uint16_t i = 0; i < n; ++i) {
    const size_t r = at + 12 + 16 * i;
    const std::string tag(reinterpret_cast<const char*>(&collection[r]), 4);
    const uint32_t offset = Read32(collection, r + 8), length = Read32(collection, r + 12);
    tables[tag].assign(collection.begin() + offset, collection.begin() + offset + length);
  }
  return Assemble(tables);
}

// The eacute glyph is composed by seac from codes 101 and 194 of the standard encoding, e and
// acute, so those two must stay in the list. The position of .notdef runs from 0 (first) to 6
// (last).
std::vector<Type1Glyph> StandardTestGlyphs(int notdefPosition) {
  std::vector<Type1Glyph> glyphs = {
      {"A", {0, 600, kHsbw, 100, 0, kRMoveTo, 400, 0, kRLineTo, -200, 600, kRLineTo, kClosePath, kEndChar}},
      {"e", {0, 500, kHsbw, 50, 0, kRMoveTo, 400, 0, kRLineTo, 0, 450, kRLineTo, kClosePath, kEndChar}},
      {"acute", {0, 300, kHsbw, 100, 500, kRMoveTo, 100, 0, kRLineTo, 50, 150, kRLineTo, kClosePath, kEndChar}},
      {"eacute", {0, 500, kHsbw, 0, 100, 200, 101, 194, kSeac}},
      {"B", {0, 600, kHsbw, 100, 0, kRMoveTo, 400, 0, kRLineTo, 0, 600, kRLineTo, kClosePath, kEndChar}},
      {"C", {0, 600, kHsbw, 100, 0, kRMoveTo, 300, 0, kRLineTo, 0, 500, kRLineTo, kClosePath, kEndChar}},
  };
  glyphs.insert(glyphs.begin() + notdefPosition, Type1Glyph{".notdef", {0, 500, kHsbw, kEndChar}});
  return glyphs;
}

std::vector<uint8_t> MakeType1(const Type1Spec& spec) {
  // Each cipher byte feeds the key of the next. The key is passed by value, so every call starts
  // afresh from the number given.
  auto encryptWith = [](const std::vector<uint8_t>& plain, uint16_t r) {
    std::vector<uint8_t> out;
    for (uint8_t p : plain) {
      const uint8_t c = static_cast<uint8_t>(p ^ (r >> 8));
      r = static_cast<uint16_t>((uint32_t{c} + r) * 52845u + 22719u);
      out.push_back(c);
    }
    return out;
  };
  auto charstring = [&](const std::vector<int>& program) {
    // Four lead bytes that an interpreter drops after decryption.
    std::vector<uint8_t> code = {0, 0, 0, 0};
    for (int v : program) {
      // Values of -1000 and below are operators, tested before the numbers: -1013 becomes byte 13,
      // and -1038 becomes 12 6. A program therefore cannot push a number that low.
      if (v <= -1000 - 32) {
        code.push_back(12);
        code.push_back(static_cast<uint8_t>(-1000 - 32 - v));
      } else if (v <= -1000) {
        code.push_back(static_cast<uint8_t>(-1000 - v));
      } else if (v >= -107 && v <= 107) {
        code.push_back(static_cast<uint8_t>(v + 139));
      } else if (v >= 108 && v <= 1131) {
        // 600 - 108 = 492 becomes 248 236; below, -200 becomes 251 92.
        code.push_back(static_cast<uint8_t>(247 + ((v - 108) >> 8)));
        code.push_back(static_cast<uint8_t>((v - 108) & 0xFF));
      } else if (v <= -108 && v >= -1131) {
        code.push_back(static_cast<uint8_t>(251 + ((-v - 108) >> 8)));
        code.push_back(static_cast<uint8_t>((-v - 108) & 0xFF));
      } else {
        code.push_back(255);
        for (int k = 3; k >= 0; --k) code.push_back(static_cast<uint8_t>(v >> (8 * k)));
      }
    }
    return encryptWith(code, 4330);
  };
  std::string clear =
      "%!PS-AdobeFont-1.0: TestType1 001\n11 dict begin\n"
      "/FontInfo 2 dict dup begin /FullName (Test Type1) readonly def /Weight (Medium) readonly def end readonly def\n"
      "/FontName /TestType1 def\n"
      "/Encoding StandardEncoding def\n"
      "/PaintType 0 def\n/FontType 1 def\n/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n"
      "/FontBBox {0 0 1000 1000} readonly def\ncurrentdict end\ncurrentfile eexec\n";
  // These four bytes are dropped after decryption too. The first encrypts to 0xA1, which is no hex
  // digit, so binary data is not taken for the hex form.
  std::vector<uint8_t> priv = {'x', 'y', 'z', 'w'};
  auto text = [&](const std::string& s) { priv.insert(priv.end(), s.begin(), s.end()); };
  text("dup /Private 8 dict dup begin\n/RD {string currentfile exch readstring pop} executeonly def\n"
       "/ND {noaccess def} executeonly def\n/NP {noaccess put} executeonly def\n"
       "/BlueValues [] def\n/MinFeature {16 16} def\n/password 5839 def\n");
  text(spec.privateEntries);
  text("/Subrs " + std::to_string(spec.subrs.size()) + " array\n");
  for (size_t i = 0; i < spec.subrs.size(); ++i) {
    // The length written counts the encrypted bytes with their four lead bytes. One space follows
    // RD, as the string is read from the very next byte.
    const std::vector<uint8_t> cs = charstring(spec.subrs[i]);
    text("dup " + std::to_string(i) + " " + std::to_string(cs.size()) + " RD ");
    priv.insert(priv.end(), cs.begin(), cs.end());
    text(" NP\n");
  }
  text("ND\n");
  // A count given in the spec can differ from the number of glyphs actually written.
  const int declared = spec.declaredCount >= 0 ? spec.declaredCount : static_cast<int>(spec.glyphs.size());
  text("2 index /CharStrings " + std::to_string(declared) + " dict dup begin\n");
  for (const Type1Glyph& g : spec.glyphs) {
    const std::vector<uint8_t> cs = charstring(g.program);
    text("/" + g.name + " " + std::to_string(cs.size()) + " RD ");
    priv.insert(priv.end(), cs.begin(), cs.end());
    text(" ND\n");
  }
  text("end\nend\nreadonly put\nnoaccess put\ndup /FontName get exch definefont pop\n"
       "mark currentfile closefile\n");
  const std::vector<uint8_t> cipher = encryptWith(priv, 55665);
  std::string trailer;
  if (spec.trailer) {
    for (int i = 0; i < 8; ++i) trailer += std::string(64, '0') + "\n";
    trailer += "cleartomark\n";
  }
  std::vector<uint8_t> out;
  // This form returns early, so hexEexec has no effect on it.
  if (spec.binarySegments) {
    auto segment = [&](uint8_t type, const std::vector<uint8_t>& data) {
      out.push_back(0x80);
      out.push_back(type);
      // Segment lengths are low byte first, unlike the TrueType numbers: 300 is 2C 01 00 00.
      for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(data.size() >> (8 * k)));
      out.insert(out.end(), data.begin(), data.end());
    };
    segment(1, std::vector<uint8_t>(clear.begin(), clear.end()));
    segment(2, cipher);
    segment(1, std::vector<uint8_t>(trailer.begin(), trailer.end()));
    out.push_back(0x80);
    out.push_back(0x03);
    return out;
  }
  out.assign(clear.begin(), clear.end());
  if (spec.hexEexec) {
    static const char kHex[] = "0123456789abcdef";
    for (size_t i = 0; i < cipher.size(); ++i) {
      out.push_back(static_cast<uint8_t>(kHex[cipher[i] >> 4]));
      out.push_back(static_cast<uint8_t>(kHex[cipher[i] & 15]));
      // Breaks the line after 64 digits.
      if (i % 32 == 31) out.push_back('\n');
    }
    out.push_back('\n');
  } else {
    out.insert(out.end(), cipher.begin(), cipher.end());
  }
  out.insert(out.end(), trailer.begin(), trailer.end());
  return out;
}

}  // namespace font_test
