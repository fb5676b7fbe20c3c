/*
 * Cuts a Type 1 font down to chosen charstrings. Open splits the source into its clear and
 * encrypted parts, decrypts the latter into m_Plain and lists the charstrings as ranges of it in
 * m_Records. AddGlyph collects record numbers in m_Kept, with the parts of accented glyphs, and
 * the position there is the new glyph index. Build copies the source text around a new encoding
 * and a new CharStrings dictionary, encrypts the private part again as the output form asks, and
 * notes the lengths of the three portions. Since the records and marks are positions, m_Source and
 * m_Plain must stay unchanged from Open to Build.
 */
#include "printer/driver/Type1Subsetter.h"

#include <cstring>
#include <utility>

namespace {

// The first key starts the eexec layer around the private part, the second the layer around each
// charstring inside it. Both layers step their key with kC1 and kC2.
constexpr uint16_t kEexecKey = 55665;
constexpr uint16_t kCharStringKey = 4330;
constexpr uint16_t kC1 = 52845;
constexpr uint16_t kC2 = 22719;

// Adobe StandardEncoding: the names of its 149 defined codes.
const char* StandardEncodingName(int code) {
  static const char* const kLow[] = {
      "space", "exclam", "quotedbl", "numbersign", "dollar", "percent", "ampersand",
      "quoteright", "parenleft", "parenright", "asterisk", "plus", "comma", "hyphen", "period",
      "slash", "zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine",
      "colon", "semicolon", "less", "equal", "greater", "question", "at", "A", "B", "C", "D",
      "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V",
      "W", "X", "Y", "Z", "bracketleft", "backslash", "bracketright", "asciicircum",
      "underscore", "quoteleft", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l",
      "m", "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "braceleft", "bar",
      "braceright", "asciitilde"};
  static const struct {
    int code;
    const char* name;
  } kHigh[] = {
      {161, "exclamdown"}, {162, "cent"}, {163, "sterling"}, {164, "fraction"}, {165, "yen"},
      {166, "florin"}, {167, "section"}, {168, "currency"}, {169, "quotesingle"},
      {170, "quotedblleft"}, {171, "guillemotleft"}, {172, "guilsinglleft"},
      {173, "guilsinglright"}, {174, "fi"}, {175, "fl"}, {177, "endash"}, {178, "dagger"},
      {179, "daggerdbl"}, {180, "periodcentered"}, {182, "paragraph"}, {183, "bullet"},
      {184, "quotesinglbase"}, {185, "quotedblbase"}, {186, "quotedblright"},
      {187, "guillemotright"}, {188, "ellipsis"}, {189, "perthousand"}, {191, "questiondown"},
      {193, "grave"}, {194, "acute"}, {195, "circumflex"}, {196, "tilde"}, {197, "macron"},
      {198, "breve"}, {199, "dotaccent"}, {200, "dieresis"}, {202, "ring"}, {203, "cedilla"},
      {205, "hungarumlaut"}, {206, "ogonek"}, {207, "caron"}, {208, "emdash"}, {225, "AE"},
      {227, "ordfeminine"}, {232, "Lslash"}, {233, "Oslash"}, {234, "OE"},
      {235, "ordmasculine"}, {241, "ae"}, {245, "dotlessi"}, {248, "lslash"}, {249, "oslash"},
      {250, "oe"}, {251, "germandbls"}};
  // The low table has no gaps, so the code less 32 is its index: 65 gives entry 33, "A". The codes
  // above are sparse and are searched; an undefined one such as 176 gives null.
  if (code >= 32 && code <= 126) return kLow[code - 32];
  for (const auto& item : kHigh) {
    if (item.code == code) return item.name;
  }
  return nullptr;
}

// strchr also finds the NUL that ends its string, so a zero byte has to be ruled out separately.
bool IsDelimiter(uint8_t c) { return std::strchr("()[]{}<>/% \t\r\n", c) != nullptr && c != 0; }
bool IsWhite(uint8_t c) { return c == ' ' || (c >= 9 && c <= 13); }
int HexValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The eexec key runs modulo 2^16: unsigned arithmetic, as the format
// defines it (in int, (cipher + r) * kC1 overflows).
uint16_t NextKey(uint8_t cipher, uint16_t r) {
  return static_cast<uint16_t>((uint32_t{cipher} + r) * kC1 + kC2);
}

// The key moves on by the cipher byte, here as in Encrypt, which keeps the two inverse to each
// other. Each byte depends on all those before it, so a run must be processed from its start and
// without gaps. With the eexec key 55665 (0xD971), a first cipher byte of 0xD9 gives 0.
uint8_t Decrypt(uint8_t cipher, uint16_t& r) {
  const uint8_t plain = static_cast<uint8_t>(cipher ^ (r >> 8));
  r = NextKey(cipher, r);
  return plain;
}

uint8_t Encrypt(uint8_t plain, uint16_t& r) {
  const uint8_t cipher = static_cast<uint8_t>(plain ^ (r >> 8));
  r = NextKey(cipher, r);
  return cipher;
}

// A decimal number at `at` (after blanks); false when there is none.
bool ReadNumber(const std::vector<uint8_t>& text, size_t& at, size_t to, long* value) {
  while (at < to && IsWhite(text[at])) ++at;
  size_t digits = 0;
  long v = 0;
  // At most nine digits are taken, so the value fits a 32-bit long. Further digits are left at
  // `at`.
  while (at < to && text[at] >= '0' && text[at] <= '9' && digits < 9) {
    v = v * 10 + (text[at] - '0');
    ++at;
    ++digits;
  }
  *value = v;
  return digits > 0;
}

void SkipToken(const std::vector<uint8_t>& text, size_t& at, size_t to) {
  while (at < to && IsWhite(text[at])) ++at;
  while (at < to && !IsWhite(text[at])) ++at;
}

}  // namespace

// Finds a whole token outside comments, or gives SIZE_MAX. "def" is not found inside "undef", and
// "/RD" does not match "/RDx". A token that begins with a slash may follow its neighbour directly,
// since the slash itself separates them.
size_t Type1Subsetter::FindToken(const std::vector<uint8_t>& text, size_t from, size_t to,
                                 const std::string& token) const {
  if (to > text.size()) to = text.size();
  if (token.empty() || to < token.size()) return SIZE_MAX;
  for (size_t at = from; at + token.size() <= to; ++at) {
    if (std::memcmp(&text[at], token.data(), token.size()) != 0) continue;
    if (token[0] != '/' && at > 0 && !IsDelimiter(text[at - 1])) continue;
    const size_t after = at + token.size();
    if (after < to && !IsDelimiter(text[after])) continue;
    // Inside a comment: a '%' earlier on the same line.
    bool comment = false;
    for (size_t k = at; k > 0; --k) {
      const uint8_t c = text[k - 1];
      if (c == '\n' || c == '\r') break;
      if (c == '%') {
        comment = true;
        break;
      }
    }
    if (!comment) return at;
  }
  return SIZE_MAX;
}

int Type1Subsetter::Open(const FXC_FontFileReader& reader) {
  // Stays -1 on each early return, which keeps AddGlyph and Build from using positions that were
  // only partly set.
  m_nOpenResult = -1;
  m_Records.clear();
  m_ByName.clear();
  m_Kept.clear();
  uint8_t kind[2];
  if (reader.Read(0, 2, kind) != 0) return m_nOpenResult;
  // A segmented file begins with a marker byte and type 1; its text, and so the magic checked
  // below, starts after the six-byte segment header.
  const bool segments = kind[0] == 0x80 && kind[1] == 0x01;
  const size_t header = segments ? 6 : 0;
  char magic[14];
  const bool adobeFont = reader.Read(header, 14, magic) == 0 &&
                         std::memcmp(magic, "%!PS-AdobeFont", 14) == 0;
  const bool fontType = reader.Read(header, 10, magic) == 0 &&
                        std::memcmp(magic, "%!FontType", 10) == 0;
  if (!adobeFont && !fontType) return m_nOpenResult;
  m_Source.resize(reader.Size());
  if (reader.Read(0, m_Source.size(), m_Source.data()) != 0) return m_nOpenResult;

  if (segments) {
    // Each segment: 0x80, its type, a 32-bit little-endian length, data.
    size_t at = 0;
    int index = 0;
    // Stands when the file has no end marker (type 3); otherwise the marker's position replaces
    // it.
    m_nFontEnd = m_Source.size();
    while (at + 6 <= m_Source.size() && m_Source[at] == 0x80) {
      const uint8_t type = m_Source[at + 1];
      if (type == 3) {
        m_nFontEnd = at;
        break;
      }
      // Put together in 64 bits, so the top byte can be shifted without overflow. The bytes 34 12
      // 00 00 mean 0x1234, or 4660.
      const uint64_t length = uint64_t{m_Source[at + 2]} | (uint64_t{m_Source[at + 3]} << 8) |
                              (uint64_t{m_Source[at + 4]} << 16) |
                              (uint64_t{m_Source[at + 5]} << 24);
      const size_t data = at + 6;
      // The loop condition keeps data within the file, so the subtraction cannot wrap, as adding
      // the length to data might where size_t has 32 bits.
      if (length > m_Source.size() - data) return m_nOpenResult;
      // The first segment is the clear part and the second the private part. Later ones are
      // stepped over to find the end marker; the trailer is searched for in them afterwards.
      if (index == 0) {
        m_nClearStart = data;
        m_nClearEnd = data + length;
      } else if (index == 1) {
        m_nEncryptedStart = data;
        m_nEncryptedEnd = data + length;
        m_bHex = type == 1;
      }
      ++index;
      at = data + length;
    }
    if (index < 2) return m_nOpenResult;
  } else {
    const size_t eexec = FindToken(m_Source, 0, m_Source.size(), "eexec");
    // The clear part takes in the five letters of "eexec" and the one character after them.
    if (eexec == SIZE_MAX || eexec + 6 > m_Source.size()) return m_nOpenResult;
    m_nClearStart = 0;
    m_nClearEnd = eexec + 6;
    m_nEncryptedStart = eexec + 6;
    m_nEncryptedEnd = m_Source.size();
    m_nFontEnd = m_Source.size();
    // The part is hexadecimal unless its first four bytes (after blanks) are
    // not all hexadecimal digits; a binary part starts after the blanks.
    size_t first = m_nEncryptedStart;
    while (first < m_nEncryptedEnd && IsWhite(m_Source[first])) ++first;
    m_bHex = true;
    for (size_t k = 0; k < 4; ++k) {
      if (first + k >= m_nEncryptedEnd || HexValue(m_Source[first + k]) < 0) m_bHex = false;
    }
    if (!m_bHex) m_nEncryptedStart = first;
  }

  // The private part, decrypted.
  m_Plain.clear();
  m_Plain.reserve(m_bHex ? (m_nEncryptedEnd - m_nEncryptedStart) / 2
                         : m_nEncryptedEnd - m_nEncryptedStart);
  uint16_t r = kEexecKey;
  int high = -1;
  for (size_t at = m_nEncryptedStart; at < m_nEncryptedEnd; ++at) {
    uint8_t c = m_Source[at];
    if (m_bHex) {
      // Blanks between hexadecimal digits do not count, and the first other character ends the
      // part. In a file without segments, bytes of the trailer may be decrypted too. They land
      // after "closefile", where Build stops copying.
      if (IsWhite(c)) continue;
      const int v = HexValue(c);
      if (v < 0) break;
      if (high < 0) {
        high = v;
        continue;
      }
      c = static_cast<uint8_t>(high * 16 + v);
      high = -1;
    }
    m_Plain.push_back(Decrypt(c, r));
  }

  // Charstring tokens.
  if (FindToken(m_Plain, 0, m_Plain.size(), "/-|") != SIZE_MAX) {
    // Build copies the definitions in the private part as they are, so the entries it writes must
    // use the names this font defines for them.
    m_RD = "-|";
    m_ND = "|-";
  } else if (FindToken(m_Plain, 0, m_Plain.size(), "/RD") != SIZE_MAX) {
    m_RD = "RD";
    m_ND = "ND";
  } else {
    return m_nOpenResult;
  }

  // The charstrings, at most as many as the font declares.
  m_nCharStrings = FindToken(m_Plain, 0, m_Plain.size(), "/CharStrings");
  if (m_nCharStrings == SIZE_MAX) return m_nOpenResult;
  // 12 is the length of "/CharStrings". The end of the number is kept as m_nAfterCount, so that
  // Build can put its own count there and copy the text from it to the first entry.
  size_t at = m_nCharStrings + 12;
  long declared = 0;
  if (!ReadNumber(m_Plain, at, m_Plain.size(), &declared) || declared <= 0) return m_nOpenResult;
  m_nAfterCount = at;
  while (at < m_Plain.size() && m_Plain[at] != '/') ++at;
  m_nFirstEntry = at;
  int notdef = -1;
  // Entries past the declared count are read over but not stored.
  while (at < m_Plain.size() && m_Plain[at] == '/') {
    size_t nameEnd = at + 1;
    while (nameEnd < m_Plain.size() && !IsWhite(m_Plain[nameEnd])) ++nameEnd;
    Record record;
    record.name.assign(reinterpret_cast<const char*>(&m_Plain[at + 1]), nameEnd - at - 1);
    size_t p = nameEnd;
    long length = 0;
    if (!ReadNumber(m_Plain, p, m_Plain.size(), &length)) return m_nOpenResult;
    SkipToken(m_Plain, p, m_Plain.size());
    // Exactly one blank separates the token from the binary data. Skipping more could eat
    // charstring bytes that happen to look like blanks. In "/A 120 RD " the data starts right
    // after the last blank and ends 120 bytes on.
    record.start = p + 1;
    // The first test keeps the subtraction in the second from wrapping.
    if (record.start > m_Plain.size() || static_cast<size_t>(length) > m_Plain.size() - record.start)
      return m_nOpenResult;
    record.end = record.start + static_cast<size_t>(length);
    p = record.end;
    SkipToken(m_Plain, p, m_Plain.size());
    while (p < m_Plain.size() && IsWhite(m_Plain[p])) ++p;
    at = p;
    // `at` has already moved on, so the surplus entries lie before m_nAfterEntries and do not
    // reach the output.
    if (m_Records.size() >= static_cast<size_t>(declared)) continue;
    if (record.name == ".notdef" && notdef < 0) notdef = static_cast<int>(m_Records.size());
    m_Records.push_back(std::move(record));
  }
  m_nAfterEntries = at;
  if (m_Records.empty()) return m_nOpenResult;

  // `.notdef` becomes record 0; a font without one gets a blank one (side
  // bearing 0, width 333), charstring-encrypted like the others.
  if (notdef < 0) {
    Record added;
    added.name = ".notdef";
    const uint8_t plain[] = {0, 0, 0, 0, 0x8B, 0xF7, 0xE1, 0x0D, 0x0E};
    uint16_t key = kCharStringKey;
    // The made charstring has no range in m_Plain and is carried in the record itself. A non-empty
    // `own` is what tells AddClosure and Build to take the bytes from there.
    for (uint8_t b : plain) added.own.push_back(static_cast<char>(Encrypt(b, key)));
    m_Records.push_back(std::move(added));
    notdef = static_cast<int>(m_Records.size()) - 1;
  }
  // Done before the names are mapped, so m_ByName holds the final positions. The record that stood
  // first moves to the place .notdef had. When a name occurs twice, emplace keeps the first.
  if (notdef != 0) std::swap(m_Records[0], m_Records[static_cast<size_t>(notdef)]);
  for (uint32_t i = 0; i < m_Records.size(); ++i) m_ByName.emplace(m_Records[i].name, i);
  m_Records[0].newIndex = 0;
  m_Kept.push_back(0);

  // Searched for only after the charstrings, whose binary data is thus never taken for text; 9 is
  // the length of the word.
  const size_t closefile = FindToken(m_Plain, m_nAfterEntries, m_Plain.size(), "closefile");
  if (closefile == SIZE_MAX) return m_nOpenResult;
  m_nCloseFileEnd = closefile + 9;
  // "cleartomark" follows the private part; the last one counts. Fonts
  // embedded in PDF files often end with the private part: the trailer is
  // then made here.
  m_nClearToMark = SIZE_MAX;
  for (size_t from = segments ? m_nEncryptedEnd : m_nEncryptedStart;;) {
    const size_t found = FindToken(m_Source, from, m_nFontEnd, "cleartomark");
    if (found == SIZE_MAX) break;
    m_nClearToMark = found;
    from = found + 1;
  }
  m_nOpenResult = 0;
  return m_nOpenResult;
}

// The parts are added before the glyph itself gets its index. In a new subset, an accented glyph
// built from two parts not yet kept gets index 3, its base 1 and its accent 2. The result 0 stands
// for .notdef, an index past the records or a font that did not open, and is also what a glyph
// still being walked gives.
uint32_t Type1Subsetter::AddGlyph(uint32_t i) {
  if (m_nOpenResult != 0 || i == 0 || i >= m_Records.size()) return 0;
  // A glyph whose parts are being added is not walked again: glyphs built
  // from each other would otherwise recurse without end.
  if (m_Records[i].newIndex == 0 && !m_Records[i].walking) {
    m_Records[i].walking = true;
    AddClosure(m_Records[i]);
    m_Records[i].walking = false;
    if (m_Records[i].newIndex == 0) {
      m_Records[i].newIndex = static_cast<uint32_t>(m_Kept.size());
      m_Kept.push_back(i);
    }
  }
  return m_Records[i].newIndex;
}

// Decrypts one charstring and reads it just far enough to find the seac operator, which names two
// other glyphs by their standard codes. Those go back through AddGlyph, so parts of parts are
// followed too.
void Type1Subsetter::AddClosure(const Record& record) {
  std::vector<uint8_t> cipher;
  if (!record.own.empty())
    cipher.assign(record.own.begin(), record.own.end());
  else
    cipher.assign(m_Plain.begin() + static_cast<ptrdiff_t>(record.start),
                  m_Plain.begin() + static_cast<ptrdiff_t>(record.end));
  std::vector<uint8_t> code;
  uint16_t r = kCharStringKey;
  for (uint8_t c : cipher) code.push_back(Decrypt(c, r));
  long operands[5];
  int count = 0;
  // Keeps the last five operands, as many as seac takes; a sixth pushes out the oldest.
  auto push = [&](long v) {
    if (count == 5) {
      std::memmove(operands, operands + 1, 4 * sizeof(long));
      --count;
    }
    operands[count++] = v;
  };
  // The first four bytes are the random lead of the encryption and not code.
  for (size_t at = 4; at < code.size();) {
    const uint8_t v = code[at++];
    if (v >= 32 && v <= 246) {
      push(static_cast<long>(v) - 139);
    } else if (v >= 247 && v <= 250) {
      if (at >= code.size()) break;
      // Two-byte numbers continue the one-byte range of -107 to 107: 247 followed by 225 gives
      // 333, and 251 followed by 0 gives -108.
      push((static_cast<long>(v) - 247) * 256 + code[at++] + 108);
    } else if (v >= 251 && v <= 254) {
      if (at >= code.size()) break;
      push(-(static_cast<long>(v) - 251) * 256 - code[at++] - 108);
    } else if (v == 255) {
      if (at + 4 > code.size()) break;
      const uint32_t n = (uint32_t{code[at]} << 24) | (uint32_t{code[at + 1]} << 16) |
                         (uint32_t{code[at + 2]} << 8) | code[at + 3];
      at += 4;
      // Through int32_t, so that FF FF FF FF becomes -1 where long has 64 bits.
      push(static_cast<int32_t>(n));
    } else {
      int op = v;
      if (v == 12) {
        if (at >= code.size()) break;
        // Escaped operators are moved up by 32, clear of the one-byte operators, which are all
        // below 32.
        op = 32 + code[at++];
      }
      // seac: asb adx ady bchar achar.
      if (op == 32 + 6 && count == 5) {
        // The last two operands are the codes of the base and the accent. A code without a name,
        // or a name the font lacks, is passed over, and the accented glyph is still kept.
        for (long c : {operands[3], operands[4]}) {
          const char* name = c >= 0 && c <= 255 ? StandardEncodingName(static_cast<int>(c)) : nullptr;
          if (!name) continue;
          auto it = m_ByName.find(name);
          if (it != m_ByName.end() && it->second > 0) AddGlyph(it->second);
        }
      }
      // An operator uses up its operands, so those of an earlier one are never taken for part of a
      // seac.
      count = 0;
    }
  }
}

// m_nOutputKey runs on from call to call, so the private part must go through here in its final
// order, each byte once. In the plain form the bytes go out as they are and the key is not used.
void Type1Subsetter::PutEncrypted(const uint8_t* data, size_t length) {
  static const char kHex[] = "0123456789abcdef";
  for (size_t i = 0; i < length; ++i) {
    if (m_nOutputForm == kPlain) {
      m_Output.push_back(data[i]);
      continue;
    }
    const uint8_t c = Encrypt(data[i], m_nOutputKey);
    if (m_nOutputForm == kTextForm) {
      m_Output.push_back(static_cast<uint8_t>(kHex[c >> 4]));
      m_Output.push_back(static_cast<uint8_t>(kHex[c & 15]));
    } else {
      m_Output.push_back(c);
    }
  }
}

// The length is left zero until the segment is complete; the caller keeps the position of the
// header for FillSegmentLength.
void Type1Subsetter::PutSegmentHeader(uint8_t type) {
  m_Output.insert(m_Output.end(), {0x80, type, 0, 0, 0, 0});
}

// To be called right after the last byte of the segment, as it counts from the header to the end
// of m_Output, less the header's six bytes. The low byte goes first: 4660 is stored as 34 12 00
// 00.
void Type1Subsetter::FillSegmentLength(size_t header) {
  const size_t length = m_Output.size() - header - 6;
  for (int k = 0; k < 4; ++k) m_Output[header + 2 + k] = static_cast<uint8_t>(length >> (8 * k));
}

int Type1Subsetter::Build() {
  if (m_nOpenResult != 0) return -1;
  m_Output.clear();
  // Set again on each call, so that a second Build starts its private part with the right key.
  m_nOutputKey = kEexecKey;
  const bool segments = m_nOutputForm == kBinarySegments;

  // Clear-text part with the new encoding.
  size_t segment = 0;
  if (segments) {
    segment = m_Output.size();
    PutSegmentHeader(1);
  }
  // Everything from "/Encoding" to the next "def" is replaced, whether the source names a standard
  // encoding or fills an array; 9 is the length of "/Encoding". A clear part without both words
  // fails the build.
  const size_t encoding = FindToken(m_Source, m_nClearStart, m_nClearEnd, "/Encoding");
  if (encoding == SIZE_MAX) return -1;
  const size_t def = FindToken(m_Source, encoding + 9, m_nClearEnd, "def");
  if (def == SIZE_MAX) return -1;
  m_Output.insert(m_Output.end(), m_Source.begin() + static_cast<ptrdiff_t>(m_nClearStart),
                  m_Source.begin() + static_cast<ptrdiff_t>(encoding));
  // The loop in this text sets all 256 codes to .notdef, so a code without a kept glyph is defined
  // as well.
  PutPlain("/Encoding 256 array\n0 1 255 {1 index exch /.notdef put} for\n");
  // The code of a glyph is its new index, so a caller can write what AddGlyph returned as the
  // character code. Glyphs from index 256 on are still written as charstrings but have no code
  // here.
  for (size_t k = 0; k < m_Kept.size() && k < 256; ++k)
    PutPlain("dup " + std::to_string(k) + " /" + m_Records[m_Kept[k]].name + " put\n");
  PutPlain("readonly def");
  m_Output.insert(m_Output.end(), m_Source.begin() + static_cast<ptrdiff_t>(def + 3),
                  m_Source.begin() + static_cast<ptrdiff_t>(m_nClearEnd));
  m_nLength1 = static_cast<uint32_t>(m_Output.size());

  // Private part with the kept charstrings.
  if (segments) {
    FillSegmentLength(segment);
    segment = m_Output.size();
    PutSegmentHeader(2);
  } else if (m_nOutputForm == kTextForm) {
    PutPlain("\n");
  }
  // From the start of the decrypted text (its four random bytes first).
  PutEncrypted(m_Plain.data(), m_nCharStrings);
  PutEncrypted("/CharStrings " + std::to_string(m_Kept.size()));
  // Copies the text between the old count and the first entry, which opens the dictionary.
  PutEncrypted(m_Plain.data() + m_nAfterCount, m_nFirstEntry - m_nAfterCount);
  for (uint32_t index : m_Kept) {
    const Record& record = m_Records[index];
    // The charstring bytes go in still under their own encryption; only the outer layer is made
    // anew. The length written before them must match their number exactly, since readers count
    // the bytes.
    const size_t length = record.own.empty() ? record.end - record.start : record.own.size();
    PutEncrypted("/" + record.name + " " + std::to_string(length) + " " + m_RD + " ");
    if (record.own.empty())
      PutEncrypted(m_Plain.data() + record.start, length);
    else
      PutEncrypted(record.own);
    PutEncrypted(m_ND + "\n");
  }
  // Takes up the source after its last entry and stops behind "closefile", leaving out whatever
  // was decrypted beyond it.
  PutEncrypted(m_Plain.data() + m_nAfterEntries, m_nCloseFileEnd - m_nAfterEntries);
  PutEncrypted("\n");
  m_nLength2 = static_cast<uint32_t>(m_Output.size() - m_nLength1);

  // Trailer.
  if (segments) {
    FillSegmentLength(segment);
    segment = m_Output.size();
    PutSegmentHeader(1);
  } else if (m_nOutputForm == kTextForm) {
    PutPlain("\n");
  }
  // The 512 zeros that close a Type 1 font are always written new; from the source only the text
  // from the last "cleartomark" to the end of the font is copied.
  for (int line = 0; line < 8; ++line)
    PutPlain("0000000000000000000000000000000000000000000000000000000000000000\n");
  if (m_nClearToMark == SIZE_MAX)
    PutPlain("cleartomark\n");
  else
    m_Output.insert(m_Output.end(), m_Source.begin() + static_cast<ptrdiff_t>(m_nClearToMark),
                    m_Source.begin() + static_cast<ptrdiff_t>(m_nFontEnd));
  m_nLength3 = static_cast<uint32_t>(m_Output.size() - m_nLength1 - m_nLength2);
  if (segments) {
    FillSegmentLength(segment);
    // The end marker is two bytes and has no length field, so it is appended directly and not
    // through PutSegmentHeader. It comes after m_nLength3 is taken and is not counted in it.
    m_Output.insert(m_Output.end(), {0x80, 0x03});
  }
  return 0;
}
