#include "engine/pdf/pdf_object_numbers.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <unordered_map>

#include "engine/pdf/fx_decode_limits.h"
#include "engine/pdf/pdf_listed_objects.h"

namespace engine::detail {
namespace {

bool IsWhite(BYTE c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == 0; }
bool IsDelimiter(BYTE c) {
  return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' ||
         c == '/' || c == '%';
}
bool IsRegular(BYTE c) { return !IsWhite(c) && !IsDelimiter(c); }
bool IsDigit(BYTE c) { return c >= '0' && c <= '9'; }

// A token of the file: an integer (its value), a keyword or name (its text),
// or any other mark.
struct Token {
  enum Kind { kInteger, kWord, kName, kOpenArray, kCloseArray, kOther } kind;
  size_t pos;
  size_t len;
  uint64_t value;
};

// Reads as the backend's repair does: between objects (outside "N G obj"
// ... "endobj" and outside a dictionary there) a parenthesis or a single
// '<' starts no string, so that a broken string does not hide the objects
// after it; inside them strings are strings, and stream data follows a
// dictionary's end.
class Lexer {
 public:
  // A raw lexer reads strings as tokens too (comments and the data of a
  // stream after its dictionary still not).
  explicit Lexer(std::span<const BYTE> bytes, size_t from = 0, bool raw = false) : b_(bytes), i_(from), raw_(raw) {}

  // The next token outside strings, comments and stream data.
  bool Next(Token* pToken) {
    // Stream data runs from the keyword to "endstream"; for a raw lexer only
    // when "endstream" follows where the stream's length says (a damaged
    // dictionary may not make a stream for the backend).
    if (streamNext_ && !raw_) SkipTo("endstream");
    if (streamNext_ && raw_) SkipStreamOfLength();
    const Token previous = tok_;
    if (!Next()) return false;
    const bool dictJustClosed = dictJustClosed_;
    dictJustClosed_ = false;
    streamNext_ = dictJustClosed && tok_.kind == Token::kWord && Is(tok_, "stream");
    // "/Length N" of the dictionary an object starts with.
    if (objectDepth_ == 1 && tok_.kind == Token::kInteger && previous.kind == Token::kName && Is(previous, "/Length"))
      length_ = tok_.value;
    if (firstOfObject_) {
      // An object is a stream when it starts with a dictionary that
      // "stream" follows right after its end.
      firstOfObject_ = false;
      objectDepth_ = tok_.kind == Token::kOther && Is(tok_, "<<") ? 1 : 0;
      length_ = UINT64_MAX;
    } else if (objectDepth_ > 0 && tok_.kind == Token::kOther && Is(tok_, "<<")) {
      ++objectDepth_;
    } else if (objectDepth_ > 0 && tok_.kind == Token::kOther && Is(tok_, ">>")) {
      dictJustClosed_ = --objectDepth_ == 0;
    }
    if (tok_.kind == Token::kWord && Is(tok_, "obj")) {
      inObject_ = true;
      firstOfObject_ = true;
      objectDepth_ = 0;
    } else if (tok_.kind == Token::kWord && Is(tok_, "endobj")) {
      objectDepth_ = 0;
      inObject_ = false;
      topDicts_ = 0;
    } else if (!inObject_ && tok_.kind == Token::kOther && Is(tok_, "<<")) {
      ++topDicts_;
    } else if (!inObject_ && tok_.kind == Token::kOther && Is(tok_, ">>") && topDicts_ > 0) {
      --topDicts_;
    }
    *pToken = tok_;
    return true;
  }

  std::string_view Text(const Token& t) const {
    return std::string_view(reinterpret_cast<const char*>(b_.data()) + t.pos, t.len);
  }
  bool Is(const Token& t, std::string_view word) const { return Text(t) == word; }

 private:
  bool Next() {
    const size_t n = b_.size();
    while (i_ < n) {
      const BYTE c = b_[i_];
      if (IsWhite(c)) {
        ++i_;
      } else if (c == '%') {
        while (i_ < n && b_[i_] != '\n' && b_[i_] != '\r') ++i_;
      } else if (c == '(' && Strings()) {
        SkipString();
      } else if (c == '<' && Strings() && i_ + 1 < n && b_[i_ + 1] != '<') {
        while (i_ < n && b_[i_] != '>') ++i_;  // a hex string
        ++i_;
      } else {
        break;
      }
    }
    if (i_ >= n) return false;
    const size_t start = i_;
    const BYTE c = b_[i_];
    if (c == '/') {
      ++i_;
      while (i_ < n && IsRegular(b_[i_])) ++i_;
      tok_ = {Token::kName, start, i_ - start, 0};
    } else if (c == '[' || c == ']') {
      ++i_;
      tok_ = {c == '[' ? Token::kOpenArray : Token::kCloseArray, start, 1, 0};
    } else if (IsDelimiter(c)) {
      // "<<" and ">>" are one token each, so that the second '<' is not
      // taken for the start of a hex string.
      i_ += (c == '<' || c == '>') && i_ + 1 < n && b_[i_ + 1] == c ? 2 : 1;
      tok_ = {Token::kOther, start, i_ - start, 0};
    } else {
      while (i_ < n && IsRegular(b_[i_])) ++i_;
      bool digits = true;
      uint64_t value = 0;
      for (size_t k = start; k < i_ && digits; ++k) {
        digits = IsDigit(b_[k]);
        // Past 19 digits the value only needs to stay huge.
        value = value > (UINT64_MAX - 9) / 10 ? UINT64_MAX : value * 10 + (b_[k] - '0');
      }
      tok_ = {digits ? Token::kInteger : Token::kWord, start, i_ - start, digits ? value : 0};
    }
    return true;
  }

  // A string or stream that never ends is no string or stream: the bytes
  // after it are read as tokens, as the backend's repair meets the objects
  // there.
  void SkipString() {
    const size_t start = i_;
    int depth = 0;
    for (; i_ < b_.size(); ++i_) {
      const BYTE c = b_[i_];
      if (c == '\\') {
        ++i_;
      } else if (c == '(') {
        ++depth;
      } else if (c == ')' && --depth == 0) {
        ++i_;
        return;
      }
    }
    i_ = start + 1;
  }

  void SkipStreamOfLength() {
    size_t p = i_;
    if (p < b_.size() && b_[p] == '\r') ++p;
    if (p < b_.size() && b_[p] == '\n') ++p;
    if (length_ > b_.size() - p) return;
    p += static_cast<size_t>(length_);
    while (p < b_.size() && IsWhite(b_[p])) ++p;
    const std::string_view rest(reinterpret_cast<const char*>(b_.data()) + p, b_.size() - p);
    if (rest.starts_with("endstream")) i_ = p;
  }

  void SkipTo(std::string_view word) {
    const char* base = reinterpret_cast<const char*>(b_.data());
    const std::string_view all(base, b_.size());
    const size_t at = all.find(word, i_);
    if (at != std::string_view::npos) i_ = at;
  }

  bool Strings() const { return !raw_ && (inObject_ || topDicts_ > 0); }

  std::span<const BYTE> b_;
  size_t i_;
  Token tok_{Token::kOther, 0, 0, 0};
  bool raw_;
  bool inObject_ = false;
  int topDicts_ = 0;  // dictionaries open between objects (a trailer)
  bool firstOfObject_ = false;
  int objectDepth_ = 0;  // in the dictionary an object starts with
  uint64_t length_ = UINT64_MAX;
  bool dictJustClosed_ = false;
  bool streamNext_ = false;
};

size_t Digits(uint64_t v) {
  size_t d = 1;
  while (v >= 10) {
    v /= 10;
    ++d;
  }
  return d;
}

// Writes `value` over the integer token, zero-padded to its length.
void WriteNumber(std::vector<BYTE>* out, const Token& t, uint64_t value) {
  for (size_t k = t.len; k-- > 0;) {
    (*out)[t.pos + k] = static_cast<BYTE>('0' + value % 10);
    value /= 10;
  }
}

// Whether the table at `pos` (the keyword "xref") claims numbers past
// `bound`, read by lines as the backend reads it: a section's first line
// (starting with a digit) gives "start count" (each field up to a space,
// its leading digits), then come `count` entries of 20 bytes each, whatever
// they hold; a line that starts otherwise ends the table.
bool FarTableSection(std::span<const BYTE> file, size_t pos, uint64_t bound) {
  const size_t size = file.size();
  if (pos + 4 > size || std::memcmp(file.data() + pos, "xref", 4) != 0) return false;
  size_t p = pos + 4;
  auto field = [&](size_t* q, size_t lineEnd) {
    while (*q < lineEnd && IsWhite(file[*q]) && file[*q] != ' ') ++*q;
    uint64_t value = 0;
    while (*q < lineEnd && IsDigit(file[*q])) {
      value = value > (UINT64_MAX - 9) / 10 ? UINT64_MAX : value * 10 + (file[*q] - '0');
      ++*q;
    }
    while (*q < lineEnd && file[*q] != ' ') ++*q;  // the rest of the field
    if (*q < lineEnd) ++*q;
    return value;
  };
  while (true) {
    while (p < size && IsWhite(file[p])) ++p;
    if (p >= size || !IsDigit(file[p])) return false;
    size_t lineEnd = p;
    while (lineEnd < size && file[lineEnd] != '\n' && file[lineEnd] != '\r') ++lineEnd;
    size_t q = p;
    const uint64_t start = field(&q, lineEnd);
    const uint64_t count = field(&q, lineEnd);
    if (start > bound || count > bound || start + count > bound) return true;
    // Entries begin on the next line, or on this one after the two fields.
    size_t entries = lineEnd;
    while (entries < size && (file[entries] == '\n' || file[entries] == '\r')) ++entries;
    if (q < lineEnd) entries = q;
    if (count > (size - std::min(size, entries)) / 20) return false;  // the table runs past the file
    p = entries + count * 20;
  }
}

// Whether "/Index [...]" at `pos` names numbers past `bound`.
bool FarIndex(std::span<const BYTE> file, size_t pos, uint64_t bound) {
  Lexer lexer(file, pos);
  Token t;
  if (!lexer.Next(&t) || t.kind != Token::kName || !lexer.Is(t, "/Index")) return false;
  if (!lexer.Next(&t) || t.kind != Token::kOpenArray) return false;
  uint64_t first = 0;
  bool half = false;
  while (lexer.Next(&t) && t.kind == Token::kInteger) {
    if (half && first + t.value > bound) return true;
    first = t.value;
    half = !half;
  }
  return false;
}

// Whether a comment may hold the byte at `pos`: a '%' before it on its
// line (or a line too long to tell).
bool MayBeInComment(std::span<const BYTE> file, size_t pos) {
  for (size_t k = 0; k <= pos && k < 4096; ++k) {
    const BYTE c = file[pos - k];
    if (c == '%') return true;
    if (c == '\n' || c == '\r') return false;
  }
  return pos >= 4096;
}

// At "obj" (at `at`): whether the lexer of RenumberFarObjects may read it as
// the header of an object numbered `bound` or more. The two numbers are read
// backwards; what a backward reading cannot tell from a string or comment
// the lexer passes over counts as a possible far header.
bool MayBeFarHeader(std::span<const BYTE> file, size_t at, uint64_t bound) {
  // "obj" alone: neither part of a longer word.
  if (at > 0 && IsRegular(file[at - 1])) return false;
  if (at + 3 < file.size() && IsRegular(file[at + 3])) return false;
  size_t p = at;
  uint64_t value = 0;
  // The number right before the keyword counts alone too ("N obj", as a
  // rebuild may take it).
  uint64_t last = 0;
  for (int number = 0; number < 2; ++number) {
    while (p > 0 && IsWhite(file[p - 1])) --p;
    if (p == 0) return last >= bound;
    const BYTE c = file[p - 1];
    if (!IsDigit(c)) {
      if (last >= bound) return true;
      // ">>" and other marks are tokens of their own; a string's end or a
      // comment hides what the lexer reads before.
      if (c == ')' || (c == '>' && !(p >= 2 && file[p - 2] == '>'))) return true;
      return MayBeInComment(file, p - 1);
    }
    if (MayBeInComment(file, p - 1)) return true;
    const size_t end = p;
    while (p > 0 && IsDigit(file[p - 1])) --p;
    // Digits after a letter are part of a word.
    if (p > 0 && IsRegular(file[p - 1])) return last >= bound;
    value = 0;
    for (size_t k = p; k < end; ++k) value = value > (UINT64_MAX - 9) / 10 ? UINT64_MAX : value * 10 + (file[k] - '0');
    if (number == 0) last = value;
  }
  return value >= bound || last >= bound;
}

// Whether the three bytes at `p` start "obj", "xref" ("xre") or "/Index"
// ("dex").
inline bool IsMark(const BYTE* p) {
  return (p[0] == 'o' && p[1] == 'b' && p[2] == 'j') || (p[0] == 'x' && p[1] == 'r' && p[2] == 'e') ||
         (p[0] == 'd' && p[1] == 'e' && p[2] == 'x');
}

// What the byte pass over one range of the file finds: where the marks of
// IsMark start, in order, and the blocks (their starts, in order; a block
// is 32 bytes or fewer) that hold four digits in a row at a position that
// is a multiple of 4. Every run of ten digits or more holds four such
// digits, so each one meets a block found.
struct RangeFinds {
  std::vector<size_t> marks;
  std::vector<size_t> digitBlocks;
};

// Blocks start at multiples of 4 as long as ranges do.
constexpr size_t kRangeAlignment = 4;

#if defined(__x86_64__)
__attribute__((target("avx2"))) size_t FindInRangeWide(const BYTE* data, size_t size, size_t from, size_t to,
                                                       RangeFinds* pOut) {
  // The masks of a few blocks first, then what they hold: no call among
  // the compares, which keeps their constants in registers, and few blocks
  // at a time, so that the loads go on while the masks are read.
  constexpr size_t kBatch = 4;
  uint32_t markBits[kBatch];
  uint32_t digitBits[kBatch];
  size_t i = from;
  const size_t end = std::min(to, size >= 2 ? size - 2 : 0);  // the last block's loads end before `size`
  const __m256i o = _mm256_set1_epi8('o'), b = _mm256_set1_epi8('b'), j = _mm256_set1_epi8('j');
  const __m256i x = _mm256_set1_epi8('x'), r = _mm256_set1_epi8('r'), e = _mm256_set1_epi8('e');
  const __m256i d = _mm256_set1_epi8('d');
  const __m256i belowZero = _mm256_set1_epi8('0' - 1), aboveNine = _mm256_set1_epi8('9' + 1);
  const __m256i ones = _mm256_set1_epi8(-1);
  while (i + 32 <= end) {
    const size_t blocks = std::min(kBatch, (end - i) / 32);
    for (size_t k = 0; k < blocks; ++k) {
      const BYTE* at = data + i + 32 * k;
      const __m256i c0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
      const __m256i c1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1));
      const __m256i c2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 2));
      const __m256i obj = _mm256_and_si256(_mm256_cmpeq_epi8(c0, o), _mm256_and_si256(_mm256_cmpeq_epi8(c1, b), _mm256_cmpeq_epi8(c2, j)));
      const __m256i xre = _mm256_and_si256(_mm256_cmpeq_epi8(c0, x), _mm256_and_si256(_mm256_cmpeq_epi8(c1, r), _mm256_cmpeq_epi8(c2, e)));
      const __m256i dex = _mm256_and_si256(_mm256_cmpeq_epi8(c0, d), _mm256_and_si256(_mm256_cmpeq_epi8(c1, e), _mm256_cmpeq_epi8(c2, x)));
      markBits[k] = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(obj, _mm256_or_si256(xre, dex))));
      // Signed compares: bytes from 0x80 up are below '0'. Four digits at a
      // multiple of 4 make a 32-bit lane of ones.
      const __m256i digit = _mm256_and_si256(_mm256_cmpgt_epi8(c0, belowZero), _mm256_cmpgt_epi8(aboveNine, c0));
      digitBits[k] = static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(digit, ones))));
    }
    for (size_t k = 0; k < blocks; ++k) {
      const size_t at = i + 32 * k;
      for (uint32_t bits = markBits[k]; bits; bits &= bits - 1) pOut->marks.push_back(at + static_cast<size_t>(__builtin_ctz(bits)));
      if (digitBits[k]) pOut->digitBlocks.push_back(at);
    }
    i += 32 * blocks;
  }
  return i;
}
#endif

// Finds in data[from, to) what RangeFinds holds, reading no byte at or past
// `size`; `from` is a multiple of kRangeAlignment. Compared many bytes at a
// time, as the scan reads every byte of the file.
void FindInRange(const BYTE* data, size_t size, size_t from, size_t to, RangeFinds* pOut) {
  size_t i = from;
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx2")) i = FindInRangeWide(data, size, from, to, pOut);
#endif
#if defined(__SSE2__)
  const __m128i o = _mm_set1_epi8('o'), b = _mm_set1_epi8('b'), j = _mm_set1_epi8('j');
  const __m128i x = _mm_set1_epi8('x'), r = _mm_set1_epi8('r'), e = _mm_set1_epi8('e');
  const __m128i d = _mm_set1_epi8('d');
  const __m128i belowZero = _mm_set1_epi8('0' - 1), aboveNine = _mm_set1_epi8('9' + 1);
  const __m128i ones = _mm_set1_epi8(-1);
  for (; i + 16 <= to && i + 18 <= size; i += 16) {
    const __m128i c0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const __m128i c1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 1));
    const __m128i c2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 2));
    const __m128i obj = _mm_and_si128(_mm_cmpeq_epi8(c0, o), _mm_and_si128(_mm_cmpeq_epi8(c1, b), _mm_cmpeq_epi8(c2, j)));
    const __m128i xre = _mm_and_si128(_mm_cmpeq_epi8(c0, x), _mm_and_si128(_mm_cmpeq_epi8(c1, r), _mm_cmpeq_epi8(c2, e)));
    const __m128i dex = _mm_and_si128(_mm_cmpeq_epi8(c0, d), _mm_and_si128(_mm_cmpeq_epi8(c1, e), _mm_cmpeq_epi8(c2, x)));
    for (unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(obj, _mm_or_si128(xre, dex)))); bits;
         bits &= bits - 1)
      pOut->marks.push_back(i + static_cast<size_t>(__builtin_ctz(bits)));
    const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(c0, belowZero), _mm_cmpgt_epi8(aboveNine, c0));
    if (_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(digit, ones)))) pOut->digitBlocks.push_back(i);
  }
#endif
  // The rest, fewer than 32 bytes but at the file's end: any four digits in
  // a row count.
  const size_t rest = i;
  size_t digits = 0;
  bool four = false;
  for (; i < to; ++i) {
    if (i + 3 <= size && IsMark(data + i)) pOut->marks.push_back(i);
    digits = IsDigit(data[i]) ? digits + 1 : 0;
    four = four || digits >= 4;
  }
  if (four) pOut->digitBlocks.push_back(rest);
}

// Whether the digits data[from, to) (ten or more) make a number beyond
// 2147483647.
bool BeyondInt32(const BYTE* data, size_t from, size_t to) {
  while (from < to && data[from] == '0') ++from;
  if (to - from != 10) return to - from > 10;
  return std::memcmp(data + from, "2147483647", 10) > 0;
}

// Whether an integer token may start at the digits at `at` (or at a sign
// right before them): after white space or one of "[<>]()", as the wide
// integers are looked for.
bool StartsToken(const BYTE* data, size_t at) {
  auto before = [&](size_t k) { return k == 0 || IsWhite(data[k - 1]) || std::strchr("[<>]()", data[k - 1]); };
  return before(at) || ((data[at - 1] == '-' || data[at - 1] == '+') && before(at - 1));
}

// What the scan finds from the marks and digit blocks of one range of the
// file (reading the bytes around them as far as needed).
struct RangeScan {
  std::vector<std::pair<uint32_t, uint32_t>> headers;
  bool mayClaimFarNumbers = false;  // from the object headers
  std::vector<size_t> forwards;     // "xre" and "dex" marks: read forwards once every header is seen
  // The runs of ten digits or more beyond 2147483647 that may start a
  // token, each whole, in order: every run of ten digits meets a digit block.
  std::vector<std::pair<size_t, size_t>> wideRuns;
  size_t lastStartxref = SIZE_MAX;
};

// "N G" read backwards from `end` as BodyHasObjectsTheTableLeftOut of the
// parser reads them: up to 10 digits each after white space.
bool NumbersBefore(const BYTE* data, size_t end, int64_t* num, int64_t* gen) {
  size_t p = end;
  auto number = [&](int64_t* value) {
    size_t digits = 0;
    while (p > 0 && IsWhite(data[p - 1])) --p;
    int64_t v = 0, scale = 1;
    while (p > 0 && IsDigit(data[p - 1]) && digits < 10) {
      v += (data[p - 1] - '0') * scale;
      scale *= 10;
      --p;
      ++digits;
    }
    *value = v;
    return digits > 0 && (p == 0 || !IsDigit(data[p - 1]));
  };
  return number(gen) && number(num) && (p == 0 || IsWhite(data[p - 1]) || data[p - 1] == '>' || data[p - 1] == ']');
}

void ScanRange(std::span<const BYTE> file, size_t from, size_t to, RangeScan* pOut) {
  const BYTE* data = file.data();
  const size_t size = file.size();
  const uint64_t bound = ObjectNumberBound(size);
  RangeFinds found;
  FindInRange(data, size, from, to, &found);
  for (const size_t at : found.marks) {
    if (data[at] != 'o') {
      if (data[at] == 'x' && at >= 5 && at + 4 <= size && std::memcmp(data + at - 5, "startxref", 9) == 0)
        pOut->lastStartxref = at - 5;
      if (!pOut->mayClaimFarNumbers) pOut->forwards.push_back(at);
      continue;
    }
    if (!pOut->mayClaimFarNumbers && MayBeFarHeader(file, at, bound)) pOut->mayClaimFarNumbers = true;
    if (at == 0 || !IsWhite(data[at - 1])) continue;
    if (at + 3 < size && !IsWhite(data[at + 3]) && !std::strchr("<[(/%", data[at + 3])) continue;
    int64_t num = 0, gen = 0;
    if (!NumbersBefore(data, at, &num, &gen) || num <= 0 || num > 8388607 || gen > 65535) continue;
    pOut->headers.emplace_back(static_cast<uint32_t>(num), static_cast<uint32_t>(gen));
  }
  size_t done = 0;  // the runs before this are found
  for (const size_t at : found.digitBlocks) {
    size_t p = std::max(at, done);
    while (p > done && IsDigit(data[p - 1])) --p;
    const size_t end = std::min(size, at + 32);
    while (p < end) {
      if (!IsDigit(data[p])) {
        ++p;
        continue;
      }
      size_t q = p;
      while (q < size && IsDigit(data[q])) ++q;
      if (q - p >= 10 && StartsToken(data, p) && BeyondInt32(data, p, q)) pOut->wideRuns.emplace_back(p, q);
      p = q;
    }
    done = std::max(done, p);
  }
}

// Below this many bytes a range is read by the calling thread alone.
constexpr size_t kBytesPerScanThread = size_t(8) << 20;
constexpr unsigned kMaxScanThreads = 6;
// A large file is read in pieces of about this size, taken in turn by the
// threads, so that the bytes read can be let go piece by piece.
constexpr size_t kBytesPerPiece = size_t(8) << 20;

}  // namespace

// In large files the ranges are read by a few threads side by side, as
// reading every byte of a file of hundreds of MB is most of what its open
// costs.
FileObjectScan ScanFileObjects(std::span<const BYTE> file, const ScanReadNotice& read) {
  const unsigned parts = static_cast<unsigned>(std::min<size_t>(kMaxScanThreads, file.size() / kBytesPerScanThread));
  return ScanFileObjectsInRanges(file, std::min(parts, std::thread::hardware_concurrency()), read);
}

FileObjectScan ScanFileObjectsInRanges(std::span<const BYTE> file, unsigned threads, const ScanReadNotice& read) {
  const size_t size = file.size();
  threads = std::max(1u, threads);
  // As many pieces as threads, or more in a large file: the pieces split
  // the file as ranges for that many threads would, so the result is the
  // same whatever their number.
  const size_t parts = std::max<size_t>(threads, size / kBytesPerPiece);
  std::vector<RangeScan> found(parts);
  std::vector<size_t> bounds(parts + 1, size);
  for (size_t k = 0; k < parts; ++k) bounds[k] = size / parts * k / kRangeAlignment * kRangeAlignment;
  std::vector<char> done(parts, 0);
  std::atomic<size_t> next{0};
  auto scan = [&](size_t k) {
    found[k] = RangeScan();
    ScanRange(file, bounds[k], bounds[k + 1], &found[k]);
    done[k] = 1;
    if (read) read(bounds[k], bounds[k + 1]);
  };
  auto work = [&] {
    for (size_t k = next.fetch_add(1); k < parts; k = next.fetch_add(1)) scan(k);
  };
  std::vector<std::thread> helpers;
  for (unsigned t = 1; t < threads; ++t) {
    try {
      helpers.emplace_back([&] {
        try {
          work();
        } catch (const std::exception&) {
          // Read again below.
        }
      });
    } catch (const std::exception&) {
      break;  // no more threads: the rest is read here
    }
  }
  work();
  for (std::thread& helper : helpers) helper.join();
  for (size_t k = 0; k < parts; ++k)
    if (!done[k]) scan(k);

  // What the ranges found, in the order of the file.
  FileObjectScan result;
  std::vector<size_t> forwards;
  for (RangeScan& range : found) {
    result.headers.insert(result.headers.end(), range.headers.begin(), range.headers.end());
    result.mayClaimFarNumbers = result.mayClaimFarNumbers || range.mayClaimFarNumbers;
    if (range.lastStartxref != SIZE_MAX) result.lastStartxref = range.lastStartxref;
    forwards.insert(forwards.end(), range.forwards.begin(), range.forwards.end());
    // A run across two ranges is found from both.
    for (const auto& run : range.wideRuns)
      if (result.wideDigitRuns.empty() || run.first >= result.wideDigitRuns.back().second)
        result.wideDigitRuns.push_back(run);
  }
  const BYTE* data = file.data();
  const uint64_t bound = ObjectNumberBound(size);
  for (const size_t at : forwards) {
    if (result.mayClaimFarNumbers) break;
    if (data[at] == 'x') {
      if (at + 4 <= size && data[at + 3] == 'f') result.mayClaimFarNumbers = FarTableSection(file, at, bound);
    } else if (at >= 3 && std::memcmp(data + at - 3, "/Index", 6) == 0) {
      result.mayClaimFarNumbers = FarIndex(file, at - 3, bound);
    }
  }
  return result;
}

FileObjectScanInBackground::FileObjectScanInBackground(std::span<const BYTE> file, ScanReadNotice read)
    : file_(file), read_(std::move(read)) {
  try {
    thread_ = std::thread([this] {
      try {
        result_ = ScanFileObjects(file_, read_);
        done_ = true;
      } catch (const std::exception&) {
        // Made again by Wait.
      }
    });
  } catch (const std::exception&) {
    // No thread: Wait scans.
  }
}

FileObjectScanInBackground::~FileObjectScanInBackground() {
  if (thread_.joinable()) thread_.join();
}

FileObjectScan FileObjectScanInBackground::Wait() {
  if (thread_.joinable()) thread_.join();
  if (!done_) return ScanFileObjects(file_, read_);
  done_ = false;
  return std::move(result_);
}

bool StartxrefLeadsToSoundTable(std::span<const BYTE> file) {
  const size_t size = file.size();
  const std::string_view bytes(reinterpret_cast<const char*>(file.data()), size);
  const size_t at = bytes.rfind("startxref");
  if (at == std::string_view::npos) return false;
  size_t p = at + 9;
  while (p < size && IsWhite(file[p])) ++p;
  uint64_t offset = 0;
  const size_t digits = p;
  while (p < size && IsDigit(file[p]) && offset < size) offset = offset * 10 + (file[p++] - '0');
  if (p == digits || offset >= size) return false;
  p = static_cast<size_t>(offset);
  while (p < size && IsWhite(file[p])) ++p;
  auto number = [&](size_t* q, size_t end, uint64_t* value) {
    while (*q < end && IsWhite(file[*q])) ++*q;
    const size_t first = *q;
    *value = 0;
    while (*q < end && IsDigit(file[*q]) && *value < (uint64_t{1} << 40)) *value = *value * 10 + (file[(*q)++] - '0');
    return *q > first;
  };
  if (p < size && IsDigit(file[p])) {
    // A table stream (not read here): an object header there, typed as
    // one before its data.
    uint64_t num = 0, gen = 0;
    if (!number(&p, size, &num) || !number(&p, size, &gen)) return false;
    while (p < size && IsWhite(file[p])) ++p;
    if (bytes.compare(p, 3, "obj") != 0) return false;
    const size_t type = bytes.find("/XRef", p), data = bytes.find("stream", p);
    return type != std::string_view::npos && data != std::string_view::npos && type < data;
  }
  if (bytes.compare(p, 4, "xref") != 0) return false;
  p += 4;
  // Sections "start count" of entries "offset generation n|f", as the
  // backend reads them; every entry in use must lead to "num gen obj".
  while (true) {
    while (p < size && IsWhite(file[p])) ++p;
    if (p >= size || !IsDigit(file[p])) break;
    size_t lineEnd = p;
    while (lineEnd < size && file[lineEnd] != '\n' && file[lineEnd] != '\r') ++lineEnd;
    uint64_t start = 0, count = 0;
    if (!number(&p, lineEnd, &start) || !number(&p, lineEnd, &count)) return false;
    p = lineEnd;
    while (p < size && IsWhite(file[p])) ++p;
    if (count > (size - p) / 20) return false;
    for (uint64_t k = 0; k < count; ++k, p += 20) {
      size_t q = p;
      uint64_t objectOffset = 0, gen = 0;
      if (!number(&q, p + 20, &objectOffset) || !number(&q, p + 20, &gen)) return false;
      while (q < p + 20 && IsWhite(file[q])) ++q;
      if (q >= p + 20 || (file[q] != 'n' && file[q] != 'f')) return false;
      if (file[q] == 'f' || start + k == 0) continue;
      size_t h = static_cast<size_t>(std::min<uint64_t>(objectOffset, size));
      uint64_t num = 0, headerGen = 0;
      if (!number(&h, size, &num) || num != start + k || !number(&h, size, &headerGen)) return false;
      while (h < size && IsWhite(file[h])) ++h;
      if (bytes.compare(h, 3, "obj") != 0) return false;
    }
  }
  return bytes.compare(p, 7, "trailer") == 0;
}

namespace {

// The tokens of a pass over a file that a renumbering rewrites.
struct Found {
  std::vector<Token> farHeaders, farReferences;
  uint64_t largestNear = 0;
  bool far = false;  // a far header or /Index section
};

// Object headers and references past `bound` in bytes[from, end), the
// largest number below it that they use, and whether an /Index names far
// numbers. A `raw` pass reads strings as tokens too, and takes "N obj" and
// "N R" as a rebuild does.
void CollectFarTokens(std::span<const BYTE> bytes, size_t from, bool raw, uint64_t bound, Found* found) {
  Lexer lexer(bytes, from, raw);
  enum { kBody, kIndex } state = kBody;
  Token t, prev1{Token::kOther, 0, 0, 0}, prev2 = prev1;
  std::vector<uint64_t> pending;  // integers of /Index
  while (lexer.Next(&t)) {
    if (state == kIndex) {
      if (t.kind == Token::kInteger) {
        pending.push_back(t.value);
        if (pending.size() == 2) {
          found->far |= pending[0] + pending[1] > bound;
          pending.clear();
        }
      } else {
        pending.clear();
        state = kBody;
      }
    }
    if (state == kBody && t.kind == Token::kWord) {
      const bool header = lexer.Is(t, "obj");
      const bool keyword = header || lexer.Is(t, "R");
      if (raw && keyword && prev1.kind == Token::kInteger && prev1.value >= bound) {
        // "N obj" and "N R" too: a rebuild takes the numbers before the
        // keyword as it finds them.
        (header ? found->farHeaders : found->farReferences).push_back(prev1);
        found->far |= header;
      }
      if (keyword && prev2.kind == Token::kInteger && prev1.kind == Token::kInteger) {
        if (prev2.value >= bound) {
          (header ? found->farHeaders : found->farReferences).push_back(prev2);
          found->far |= header;
        } else {
          found->largestNear = std::max(found->largestNear, prev2.value);
        }
      }
    } else if (state == kBody && t.kind == Token::kOpenArray && prev1.kind == Token::kName &&
               lexer.Is(prev1, "/Index")) {
      state = kIndex;
    }
    prev2 = prev1;
    prev1 = t;
  }
}

void Append(std::vector<BYTE>* out, std::string_view text) { out->insert(out->end(), text.begin(), text.end()); }

// Writes the far numbers of `tokens` in *out as `renumbered` gives them
// (0, which reads as null, for a number it does not hold).
void WriteRenumbered(std::vector<BYTE>* out, const std::vector<Token>& tokens,
                     const std::unordered_map<uint64_t, uint64_t>& renumbered) {
  for (const Token& t : tokens) {
    const auto it = renumbered.find(t.value);
    WriteNumber(out, t, it == renumbered.end() ? 0 : it->second);
  }
}

// The copy of a file whose sections read soundly (ReadListedTables): far
// objects take the free numbers after the largest near one, in the order
// of their numbers, where the file has their headers and references (with
// leading zeros, so every offset stays); packed objects are written after
// the file's bytes as plain objects under their new numbers, and a table
// of every object in use ends the copy. The backend reads that table, not
// a rebuild: the file is read as its sections give it, and its table is
// as long as its objects in use are many. False when a far header of the
// body is no object in use (a table that leaves objects out, which the
// rebuild finds) or the sections do not read.
bool RenumberKeepingTables(std::span<const BYTE> file, const Found& found, uint64_t bound, std::vector<BYTE>* pOut) {
  ListedTables tables;
  if (!ReadListedTables(file, bound, ContentByteCap(static_cast<int64_t>(file.size())), &tables)) return false;
  std::unordered_map<uint64_t, const ListedObject*> listed;
  std::set<uint32_t> packedStreams;
  uint64_t largest = found.largestNear;
  for (const ListedObject& o : tables.objects) {
    listed.emplace(o.num, &o);
    if (o.packed) packedStreams.insert(o.stream);
    if (o.num < bound) largest = std::max<uint64_t>(largest, o.num);
  }
  // Far objects of the body that no section lists in use (an object an
  // update let go, say) are dropped, unless something refers to them.
  std::set<uint64_t> unlisted;
  for (const Token& h : found.farHeaders)
    if (!listed.count(h.value)) unlisted.insert(h.value);
  std::vector<BYTE> out(file.begin(), file.end());
  // The object streams whose objects are written out plain are streams of
  // no type now: a repair of the copy does not read their far numbers.
  for (uint32_t stream : packedStreams) {
    const ListedObject* o = listed.at(stream);
    const std::string_view bytes(reinterpret_cast<const char*>(out.data()), out.size());
    const size_t data = bytes.find("stream", static_cast<size_t>(o->offset));
    for (size_t at = bytes.find("/ObjStm", static_cast<size_t>(o->offset)); at < data;
         at = bytes.find("/ObjStm", at + 1)) {
      if (at + 7 < out.size() && IsRegular(out[at + 7])) continue;
      std::memcpy(out.data() + at, "/Packed", 7);
    }
  }
  const size_t fileEnd = out.size();
  Append(&out, "\n");
  std::unordered_map<uint64_t, uint64_t> packedOffsets;
  for (const ListedObject& o : tables.objects) {
    if (!o.packed) continue;
    packedOffsets[o.num] = out.size();
    Append(&out, std::to_string(o.num) + " 0 obj\n");
    Append(&out, o.text);
    Append(&out, "\nendobj\n");
  }
  Found written;
  CollectFarTokens(out, fileEnd, false, bound, &written);
  largest = std::max(largest, written.largestNear);
  for (const Token& r : found.farReferences)
    if (unlisted.count(r.value)) return false;
  for (const Token& r : written.farReferences)
    if (unlisted.count(r.value)) return false;
  std::unordered_map<uint64_t, uint64_t> renumbered;
  uint64_t next = largest + 1;
  for (const ListedObject& o : tables.objects) {
    if (o.num < bound) continue;
    if (next >= bound) return false;
    renumbered.emplace(o.num, next++);
  }
  WriteRenumbered(&out, found.farHeaders, renumbered);
  WriteRenumbered(&out, found.farReferences, renumbered);
  WriteRenumbered(&out, written.farHeaders, renumbered);
  WriteRenumbered(&out, written.farReferences, renumbered);
  // The table: runs of consecutive numbers, the streams written out left out.
  std::vector<std::tuple<uint64_t, uint64_t, unsigned>> entries;  // number, offset, generation
  for (const ListedObject& o : tables.objects) {
    if (!o.packed && packedStreams.count(o.num)) continue;
    const auto it = renumbered.find(o.num);
    entries.emplace_back(it == renumbered.end() ? o.num : it->second,
                         o.packed ? packedOffsets.at(o.num) : o.offset, o.gen);
  }
  std::sort(entries.begin(), entries.end());
  const size_t table = out.size();
  Append(&out, "xref\n0 1\n0000000000 65535 f \n");
  for (size_t k = 0; k < entries.size();) {
    size_t end = k + 1;
    while (end < entries.size() && std::get<0>(entries[end]) == std::get<0>(entries[end - 1]) + 1) ++end;
    Append(&out, std::to_string(std::get<0>(entries[k])) + " " + std::to_string(end - k) + "\n");
    for (; k < end; ++k) {
      char line[32];
      std::snprintf(line, sizeof line, "%010llu %05u n \n", static_cast<unsigned long long>(std::get<1>(entries[k])),
                    std::get<2>(entries[k]));
      Append(&out, line);
    }
  }
  const uint64_t size = entries.empty() ? 1 : std::get<0>(entries.back()) + 1;
  const size_t trailer = out.size();
  std::string dict = tables.trailer;
  if (dict.size() < 4 || !dict.starts_with("<<")) return false;
  dict.insert(2, "/Size " + std::to_string(size) + " ");
  Append(&out, "trailer\n" + dict + "\n");
  Found inTrailer;
  CollectFarTokens(out, trailer, false, bound, &inTrailer);
  WriteRenumbered(&out, inTrailer.farReferences, renumbered);
  Append(&out, "startxref\n" + std::to_string(table) + "\n%%EOF\n");
  pOut->swap(out);
  return true;
}

}  // namespace

size_t ObjectNumberBound(size_t fileLength) { return std::max<size_t>(65536, fileLength); }

bool RenumberFarObjects(std::span<const BYTE> file, std::vector<BYTE>* pOut, bool everyHeader) {
  const uint64_t bound = ObjectNumberBound(file.size());
  // Cheap test first: a number that long appears somewhere at all.
  const size_t boundDigits = Digits(bound);
  size_t run = 0;
  bool longNumber = false;
  for (BYTE c : file) {
    run = IsDigit(c) ? run + 1 : 0;
    if (run >= boundDigits) {
      longNumber = true;
      break;
    }
  }
  if (!longNumber) return false;

  // One pass keeps the few tokens that matter: object headers and
  // references past the bound. Whether the file claims far numbers is read
  // with strings skipped (unless `everyHeader`); what is renumbered then
  // is read without: the backend rebuilds the renumbered copy, and its
  // rebuild reads damaged strings otherwise than any lexer here.
  auto collect = [&](bool raw, Found* found) { CollectFarTokens(file, 0, raw, bound, found); };
  Found decided;
  collect(everyHeader, &decided);
  bool far = decided.far;
  // Tables are read where an offset points, whatever comes before: every
  // "xref" counts, as in ScanFileObjects.
  const std::string_view bytes(reinterpret_cast<const char*>(file.data()), file.size());
  for (size_t at = bytes.find("xref"); !far && at != std::string_view::npos; at = bytes.find("xref", at + 4))
    far = FarTableSection(file, at, bound);
  if (!far) return false;
  // A file whose sections read soundly is read through them.
  if (!everyHeader && RenumberKeepingTables(file, decided, bound, pOut)) return true;
  Found raw;
  if (!everyHeader) collect(true, &raw);
  const Found& found = everyHeader ? decided : raw;
  const std::vector<Token>& farHeaders = found.farHeaders;
  const std::vector<Token>& farReferences = found.farReferences;
  const uint64_t largestNear = found.largestNear;

  std::vector<BYTE> out(file.begin(), file.end());
  // Far objects take the free numbers after the largest near one, in the
  // order they appear; one whose new number would not fit its digits is
  // dropped (number 0, which the backend's repair leaves out).
  std::unordered_map<uint64_t, uint64_t> renumbered;
  uint64_t next = largestNear + 1;
  for (const Token& h : farHeaders) {
    auto [it, added] = renumbered.emplace(h.value, 0);
    if (added && Digits(next) <= h.len && next < bound) it->second = next++;
    WriteNumber(&out, h, it->second);
  }
  for (const Token& r : farReferences) {
    const auto it = renumbered.find(r.value);
    WriteNumber(&out, r, it == renumbered.end() ? 0 : it->second);
  }
  // The tables name the far numbers: the backend rebuilds them from the
  // objects instead. Every "startxref" goes, also one a damaged string
  // before it hid from the tokens (the backend finds it by its bytes).
  const std::string_view all(reinterpret_cast<const char*>(out.data()), out.size());
  for (size_t at = all.find("startxref"); at != std::string_view::npos; at = all.find("startxref", at + 9))
    out[at + 8] = 'X';
  pOut->swap(out);
  return true;
}

}  // namespace engine::detail
