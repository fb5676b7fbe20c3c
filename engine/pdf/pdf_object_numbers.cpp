#include "engine/pdf/pdf_object_numbers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>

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

class Lexer {
 public:
  explicit Lexer(const std::vector<BYTE>& bytes) : b_(bytes) {}

  // The next token outside strings, comments and stream data.
  bool Next(Token* pToken) {
    // Stream data runs from the keyword to "endstream".
    if (tok_.kind == Token::kWord && Is(tok_, "stream")) SkipTo("endstream");
    if (!Next()) return false;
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
      } else if (c == '(') {
        SkipString();
      } else if (c == '<' && i_ + 1 < n && b_[i_ + 1] != '<') {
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

  void SkipTo(std::string_view word) {
    const char* base = reinterpret_cast<const char*>(b_.data());
    const std::string_view all(base, b_.size());
    const size_t at = all.find(word, i_);
    if (at != std::string_view::npos) i_ = at;
  }

  const std::vector<BYTE>& b_;
  size_t i_ = 0;
  Token tok_{Token::kOther, 0, 0, 0};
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

}  // namespace

size_t ObjectNumberBound(size_t fileLength) { return std::max<size_t>(65536, fileLength); }

bool RenumberFarObjects(const std::vector<BYTE>& file, std::vector<BYTE>* pOut) {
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
  // references past the bound.
  Lexer lexer(file);
  std::vector<Token> farHeaders, farReferences;
  uint64_t largestNear = 0;
  bool far = false;
  enum { kBody, kXref, kIndex } state = kBody;
  Token t, prev1{Token::kOther, 0, 0, 0}, prev2 = prev1;
  std::vector<uint64_t> pending;  // integers of a table section or /Index
  auto closeXrefSections = [&](size_t entries) {
    // All pairs but the entries' are section headers "start count".
    for (size_t k = 0; k + 1 + entries < pending.size(); k += 2) far |= pending[k] + pending[k + 1] > bound;
    pending.clear();
  };
  while (lexer.Next(&t)) {
    if (state == kXref) {
      if (t.kind == Token::kInteger && pending.size() < 64) {
        pending.push_back(t.value);
      } else if (t.kind == Token::kWord && (lexer.Is(t, "n") || lexer.Is(t, "f"))) {
        closeXrefSections(2);
      } else {
        closeXrefSections(0);
        state = kBody;
      }
    } else if (state == kIndex) {
      if (t.kind == Token::kInteger) {
        pending.push_back(t.value);
        if (pending.size() == 2) {
          far |= pending[0] + pending[1] > bound;
          pending.clear();
        }
      } else {
        pending.clear();
        state = kBody;
      }
    }
    if (state == kBody && t.kind == Token::kWord) {
      const bool header = lexer.Is(t, "obj");
      if ((header || lexer.Is(t, "R")) && prev2.kind == Token::kInteger && prev1.kind == Token::kInteger) {
        if (prev2.value >= bound) {
          (header ? farHeaders : farReferences).push_back(prev2);
          far |= header;
        } else {
          largestNear = std::max(largestNear, prev2.value);
        }
      } else if (lexer.Is(t, "xref")) {
        state = kXref;
      }
    } else if (state == kBody && t.kind == Token::kOpenArray && prev1.kind == Token::kName &&
               lexer.Is(prev1, "/Index")) {
      state = kIndex;
    }
    prev2 = prev1;
    prev1 = t;
  }
  if (state == kXref) closeXrefSections(0);
  if (!far) return false;

  std::vector<BYTE> out = file;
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
