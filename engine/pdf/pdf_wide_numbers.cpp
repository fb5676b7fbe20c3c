#include "engine/pdf/pdf_wide_numbers.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/pdf/pdf_packed_objects.h"

namespace engine::detail {
namespace {

constexpr int kMaxDepth = 64;
constexpr int64_t kMaxObjectStreamBytes = 16 * 1024 * 1024;

bool IsWhite(char c) { return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32; }
bool IsDelimiter(char c) {
  switch (c) {
    case '(': case ')': case '<': case '>': case '[': case ']': case '{': case '}': case '/': case '%':
      return true;
    default:
      return false;
  }
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Documents whose backend holds integers beyond 32 bits.
std::mutex g_wideLock;
std::set<pdf_document*>& WideDocuments() {
  static std::set<pdf_document*>* documents = new std::set<pdf_document*>;
  return *documents;
}

bool IsWide(int64_t v) { return v > INT32_MAX || v < INT32_MIN; }

// The integer token of `text` (an optional sign and digits), saturated to
// 64 bits.
int64_t ParseInteger(std::string_view text) {
  bool negative = false;
  size_t i = 0;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) negative = text[i++] == '-';
  uint64_t v = 0;
  for (; i < text.size(); ++i) {
    const unsigned d = static_cast<unsigned>(text[i] - '0');
    if (v > (static_cast<uint64_t>(INT64_MAX) - d) / 10) {
      v = static_cast<uint64_t>(INT64_MAX);
      break;
    }
    v = v * 10 + d;
  }
  return negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
}

// Walks the tokens of an object's dictionary part from `from` (its header)
// and calls `integer(pos, len)` for each integer token there, until its
// "stream" keyword, its "endobj" or `to`. Strings, hexadecimal strings,
// comments and names are passed over.
// An object of an object stream has no header: `header` false.
template <typename OnInteger>
void ForEachIntegerToken(std::string_view bytes, size_t from, size_t to, OnInteger integer, bool header = true) {
  size_t i = from;
  to = std::min(to, bytes.size());
  // Past the header ("N G obj").
  if (header) {
    if (i >= to) return;
    const size_t at = bytes.substr(0, to).find("obj", i);
    if (at == std::string_view::npos) return;
    i = at + 3;
  }
  while (i < to) {
    const char c = bytes[i];
    if (IsWhite(c)) {
      ++i;
    } else if (c == '%') {
      while (i < to && bytes[i] != '\n' && bytes[i] != '\r') ++i;
    } else if (c == '(') {
      int depth = 0;
      for (; i < to; ++i) {
        if (bytes[i] == '\\') {
          ++i;
          continue;
        }
        if (bytes[i] == '(') ++depth;
        if (bytes[i] == ')' && --depth == 0) {
          ++i;
          break;
        }
      }
    } else if (c == '<' && i + 1 < to && bytes[i + 1] == '<') {
      i += 2;
    } else if (c == '<') {
      while (i < to && bytes[i] != '>') ++i;
      ++i;
    } else if (IsDelimiter(c)) {
      ++i;
      if (c == '/') {  // a name
        while (i < to && !IsWhite(bytes[i]) && !IsDelimiter(bytes[i])) ++i;
      }
    } else {
      const size_t start = i;
      while (i < to && !IsWhite(bytes[i]) && !IsDelimiter(bytes[i])) ++i;
      const std::string_view token = bytes.substr(start, i - start);
      if (token == "stream" || token == "endobj") return;
      size_t digits = token[0] == '-' || token[0] == '+' ? 1 : 0;
      bool number = digits < token.size();
      for (size_t k = digits; k < token.size() && number; ++k) number = IsDigit(token[k]);
      if (number) integer(start, token.size());
    }
  }
}

// Where the keyword "stream" or "endobj" that ends an object's text starts
// in `text` (outside strings, comments and names), or npos while it has not
// come yet; the look starts at *pFrom, a place between tokens, and the
// place reached (between tokens) is left there for the next look.
size_t FindObjectEnd(std::string_view text, size_t* pFrom) {
  const size_t size = text.size();
  size_t i = *pFrom;
  while (i < size) {
    const size_t start = i;
    const char c = text[i];
    if (IsWhite(c)) {
      ++i;
    } else if (c == '%') {
      while (i < size && text[i] != '\n' && text[i] != '\r') ++i;
      if (i == size) return std::string_view::npos;
    } else if (c == '(') {
      int depth = 0;
      for (; i < size; ++i) {
        if (text[i] == '\\') {
          ++i;
          continue;
        }
        if (text[i] == '(') ++depth;
        if (text[i] == ')' && --depth == 0) break;
      }
      if (i >= size) return std::string_view::npos;
      ++i;
    } else if (c == '<') {
      if (i + 1 == size) return std::string_view::npos;
      if (text[i + 1] == '<') {
        i += 2;
      } else {
        while (i < size && text[i] != '>') ++i;
        if (i == size) return std::string_view::npos;
        ++i;
      }
    } else if (IsDelimiter(c)) {
      ++i;
      if (c == '/') {
        while (i < size && !IsWhite(text[i]) && !IsDelimiter(text[i])) ++i;
        if (i == size) return std::string_view::npos;
      }
    } else {
      while (i < size && !IsWhite(text[i]) && !IsDelimiter(text[i])) ++i;
      // The token may go on in the next piece.
      if (i == size) return std::string_view::npos;
      const std::string_view token = text.substr(start, i - start);
      if (token == "stream" || token == "endobj") return start;
    }
    *pFrom = i;
  }
  return std::string_view::npos;
}

// An object's text read into its values, with where each integer stands:
// what the writer printed of an object, to be matched with the object.
class ObjectText {
 public:
  struct Node {
    enum Kind { kOther, kInteger, kArray, kDict } kind = kOther;
    size_t begin = 0;  // an integer's token
    size_t end = 0;
    // A dictionary's keys (decoded) and values, an array's items (no key):
    // indices of nodes.
    std::vector<std::pair<std::string, size_t>> items;
  };

  explicit ObjectText(std::string_view text) : m_text(text) {
    Tokenize();
    size_t t = 0;
    if (!m_tokens.empty()) Parse(&t, 0);
  }
  bool Empty() const { return m_nodes.empty(); }
  const Node& Root() const { return m_nodes.front(); }
  const Node& At(size_t index) const { return m_nodes[index]; }
  std::string_view TokenOf(const Node& node) const { return m_text.substr(node.begin, node.end - node.begin); }

 private:
  enum class Token { kInteger, kName, kArrayOpen, kArrayClose, kDictOpen, kDictClose, kWord, kOther };
  struct Lexeme {
    Token kind;
    size_t begin;
    size_t end;
  };

  void Tokenize() {
    const std::string_view text = m_text;
    size_t i = 0;
    while (i < text.size()) {
      const size_t start = i;
      const char c = text[i];
      if (IsWhite(c)) {
        ++i;
        continue;
      }
      if (c == '%') {
        while (i < text.size() && text[i] != '\n' && text[i] != '\r') ++i;
        continue;
      }
      Token kind = Token::kOther;
      if (c == '(') {
        for (int depth = 0; i < text.size(); ++i) {
          if (text[i] == '\\') {
            ++i;
            continue;
          }
          if (text[i] == '(') ++depth;
          if (text[i] == ')' && --depth == 0) break;
        }
        i = std::min(i + 1, text.size());
      } else if (c == '<' && i + 1 < text.size() && text[i + 1] == '<') {
        kind = Token::kDictOpen;
        i += 2;
      } else if (c == '>' && i + 1 < text.size() && text[i + 1] == '>') {
        kind = Token::kDictClose;
        i += 2;
      } else if (c == '<') {
        while (i < text.size() && text[i] != '>') ++i;
        i = std::min(i + 1, text.size());
      } else if (c == '[' || c == ']') {
        kind = c == '[' ? Token::kArrayOpen : Token::kArrayClose;
        ++i;
      } else if (c == '/') {
        kind = Token::kName;
        ++i;
        while (i < text.size() && !IsWhite(text[i]) && !IsDelimiter(text[i])) ++i;
      } else if (IsDelimiter(c)) {
        ++i;
      } else {
        while (i < text.size() && !IsWhite(text[i]) && !IsDelimiter(text[i])) ++i;
        const std::string_view token = text.substr(start, i - start);
        size_t k = token[0] == '-' || token[0] == '+' ? 1 : 0;
        bool integer = k < token.size();
        for (; k < token.size() && integer; ++k) integer = IsDigit(token[k]);
        kind = integer ? Token::kInteger : Token::kWord;
      }
      m_tokens.push_back({kind, start, i});
    }
  }

  static int HexValue(char h) {
    if (h >= '0' && h <= '9') return h - '0';
    const char lower = static_cast<char>(h | 0x20);
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
  }

  // A name token's name, its #xx escapes decoded.
  std::string NameOf(const Lexeme& token) const {
    std::string name;
    for (size_t i = token.begin + 1; i < token.end; ++i) {
      auto hex = HexValue;
      if (m_text[i] == '#' && i + 2 < token.end && hex(m_text[i + 1]) >= 0 && hex(m_text[i + 2]) >= 0) {
        name.push_back(static_cast<char>(hex(m_text[i + 1]) * 16 + hex(m_text[i + 2])));
        i += 2;
      } else {
        name.push_back(m_text[i]);
      }
    }
    return name;
  }

  bool Is(size_t t, Token kind) const { return t < m_tokens.size() && m_tokens[t].kind == kind; }

  // The value at token *t (a node), *t moved past it. Deeper than the
  // walk goes, an array or dictionary is passed over whole.
  size_t Parse(size_t* t, int depth) {
    const size_t index = m_nodes.size();
    m_nodes.emplace_back();
    const Lexeme token = m_tokens[*t];
    ++*t;
    if (token.kind == Token::kInteger) {
      // "N G R" is a reference, no integer.
      if (Is(*t, Token::kInteger) && Is(*t + 1, Token::kWord) &&
          m_text.substr(m_tokens[*t + 1].begin, m_tokens[*t + 1].end - m_tokens[*t + 1].begin) == "R") {
        *t += 2;
      } else {
        m_nodes[index].kind = Node::kInteger;
        m_nodes[index].begin = token.begin;
        m_nodes[index].end = token.end;
      }
      return index;
    }
    const bool array = token.kind == Token::kArrayOpen;
    if (!array && token.kind != Token::kDictOpen) return index;
    const Token close = array ? Token::kArrayClose : Token::kDictClose;
    if (depth >= kMaxDepth) {
      for (int open = 1; *t < m_tokens.size() && open > 0; ++*t) {
        if (m_tokens[*t].kind == token.kind) ++open;
        if (m_tokens[*t].kind == close) --open;
      }
      return index;
    }
    m_nodes[index].kind = array ? Node::kArray : Node::kDict;
    while (*t < m_tokens.size() && !Is(*t, close)) {
      if (Is(*t, Token::kArrayClose) || Is(*t, Token::kDictClose)) break;  // a stray close ends it too
      std::string key;
      if (!array) {
        if (!Is(*t, Token::kName)) {
          ++*t;
          continue;
        }
        key = NameOf(m_tokens[*t]);
        ++*t;
        if (*t >= m_tokens.size() || Is(*t, close)) break;
      }
      const size_t value = Parse(t, depth + 1);
      m_nodes[index].items.emplace_back(std::move(key), value);
    }
    if (Is(*t, close)) ++*t;
    return index;
  }

  std::string_view m_text;
  std::vector<Lexeme> m_tokens;
  std::vector<Node> m_nodes;
};

// Whether a dictionary is a cross-reference or object stream's: a full
// write leaves those out.
bool IsLeftOutOfFullWrite(fz_context* ctx, pdf_obj* obj) {
  if (!pdf_is_dict(ctx, obj)) return false;
  pdf_obj* type = pdf_dict_get(ctx, obj, PDF_NAME(Type));
  return pdf_name_eq(ctx, type, PDF_NAME(ObjStm)) || pdf_name_eq(ctx, type, PDF_NAME(XRef));
}

// The wide integers an object holds, in the order met.
void CollectWide(fz_context* ctx, pdf_obj* obj, std::vector<int64_t>* out, int depth) {
  if (!obj || depth > kMaxDepth || pdf_is_indirect(ctx, obj)) return;
  if (pdf_is_int(ctx, obj)) {
    if (IsWide(pdf_to_int64(ctx, obj))) out->push_back(pdf_to_int64(ctx, obj));
  } else if (pdf_is_array(ctx, obj)) {
    const int n = pdf_array_len(ctx, obj);
    for (int i = 0; i < n; ++i) CollectWide(ctx, pdf_array_get(ctx, obj, i), out, depth + 1);
  } else if (pdf_is_dict(ctx, obj)) {
    const int n = pdf_dict_len(ctx, obj);
    for (int i = 0; i < n; ++i) CollectWide(ctx, pdf_dict_get_val(ctx, obj, i), out, depth + 1);
  }
}

// Whether the integer token at `start` (`len` bytes, an optional sign and
// digits) is one of ten digits or more beyond 32 bits that stands alone.
bool IsWideToken(std::string_view bytes, size_t start, size_t len) {
  const size_t digits = len - (bytes[start] == '-' || bytes[start] == '+' ? 1 : 0);
  if (digits < 10) return false;
  if (start > 0 && !IsWhite(bytes[start - 1]) && !std::strchr("[<>]()", bytes[start - 1])) return false;
  return IsWide(ParseInteger(bytes.substr(start, len)));
}

// Where integer tokens of ten digits or more that are beyond 32 bits
// start in `bytes` (standing alone: not part of a name or a longer token).
// Most files have none (table offsets are never wide).
std::vector<size_t> FindWideCandidates(std::string_view bytes) {
  std::vector<size_t> candidates;
  // A run of ten digits or more holds a byte whose place is a multiple of
  // ten: only those bytes are looked at first (the decoded data of a large
  // object stream is mostly short numbers), and a run is measured from
  // there. The next run starts after this one's end.
  constexpr size_t kRun = 10;
  for (size_t probe = 0; probe < bytes.size(); probe += kRun) {
    if (!IsDigit(bytes[probe])) continue;
    size_t start = probe;
    while (start > 0 && IsDigit(bytes[start - 1])) --start;
    size_t i = probe + 1;
    while (i < bytes.size() && IsDigit(bytes[i])) ++i;
    probe = (i + kRun - 1) / kRun * kRun - kRun;
    if (i - start < kRun) continue;
    if (start > 0 && (bytes[start - 1] == '-' || bytes[start - 1] == '+')) --start;
    const bool alone = (start == 0 || IsWhite(bytes[start - 1]) || std::strchr("[<>]()", bytes[start - 1])) &&
                       (i == bytes.size() || IsWhite(bytes[i]) || IsDelimiter(bytes[i]));
    if (alone && IsWide(ParseInteger(bytes.substr(start, i - start)))) candidates.push_back(start);
  }
  return candidates;
}

// Walks `obj` and its text `text` together, key by key and item by item,
// and hands each integer of the object with the integer token in its place
// to `onInteger` (references are not followed).
template <typename OnInteger>
void WalkIntegersWithText(fz_context* ctx, pdf_obj* obj, const ObjectText& text, const ObjectText::Node& node,
                          int depth, const OnInteger& onInteger) {
  if (!obj || depth > kMaxDepth || pdf_is_indirect(ctx, obj)) return;
  if (pdf_is_int(ctx, obj)) {
    if (node.kind == ObjectText::Node::kInteger) onInteger(obj, node);
  } else if (pdf_is_array(ctx, obj) && node.kind == ObjectText::Node::kArray) {
    const size_t n = std::min(static_cast<size_t>(std::max(0, pdf_array_len(ctx, obj))), node.items.size());
    for (size_t i = 0; i < n; ++i)
      WalkIntegersWithText(ctx, pdf_array_get(ctx, obj, static_cast<int>(i)), text, text.At(node.items[i].second),
                           depth + 1, onInteger);
  } else if (pdf_is_dict(ctx, obj) && node.kind == ObjectText::Node::kDict) {
    const int n = pdf_dict_len(ctx, obj);
    for (int i = 0; i < n; ++i) {
      pdf_obj* key = pdf_dict_get_key(ctx, obj, i);
      if (!pdf_is_name(ctx, key)) continue;
      const std::string_view name = pdf_to_name(ctx, key);
      for (const auto& [itemKey, item] : node.items) {
        if (itemKey != name) continue;
        WalkIntegersWithText(ctx, pdf_dict_get_val(ctx, obj, i), text, text.At(item), depth + 1, onInteger);
        break;
      }
    }
  }
}

// Gives the integers of `obj` that the lexer cut the wide values the
// object's text `text` has in their places (matched key by key and item by
// item).
void PutBack(fz_context* ctx, pdf_obj* obj, const ObjectText& text, const ObjectText::Node& node, int depth,
             int* count) {
  WalkIntegersWithText(ctx, obj, text, node, depth, [&](pdf_obj* integer, const ObjectText::Node& token) {
    if (token.end - token.begin < 10) return;
    const int64_t value = ParseInteger(text.TokenOf(token));
    if (!IsWide(value) || pdf_to_int64(ctx, integer) != WrapTo32Bits(value)) return;
    pdf_set_int(ctx, integer, value);
    ++*count;
  });
}

// Gives object `num` the wide values of its text `text` (what follows its
// header, if it has one). Throws nothing: an error of the backend would
// jump past the destructors of its callers' lists; an object it cannot load
// stays as it was read.
void PutBackInto(fz_context* ctx, pdf_document* doc, int num, std::string_view text, int* count) {
  size_t from = 0;
  const size_t end = FindObjectEnd(text, &from);
  const ObjectText parsed(text.substr(0, end == std::string_view::npos ? text.size() : end));
  if (parsed.Empty()) return;
  pdf_obj* obj = nullptr;
  fz_var(obj);
  fz_try(ctx) {
    obj = pdf_load_object(ctx, doc, num);
    PutBack(ctx, obj, parsed, parsed.Root(), 0, count);
  }
  fz_always(ctx) { pdf_drop_obj(ctx, obj); }
  fz_catch(ctx) {}
}

// Whether the decoded data of stream `stream` holds a token that
// FindWideCandidates finds, read in pieces: the data of a stream without
// one (most object streams) are never held whole.
bool HasWideCandidate(fz_context* ctx, pdf_document* doc, int stream) {
  fz_stream* stm = nullptr;
  bool found = false;
  fz_var(stm);
  fz_var(found);
  fz_try(ctx) {
    stm = pdf_open_stream_number(ctx, doc, stream);
    unsigned char piece[16384];
    // The two bytes before the one read (none yet at the start), and the
    // run of digits being read: its length, value, sign and whether what
    // stands before it (before its sign) lets it stand alone.
    int before1 = -1;
    int before2 = -1;
    size_t run = 0;
    uint64_t value = 0;
    bool negative = false;
    bool alone = false;
    auto standsApart = [](int c) { return c < 0 || IsWhite(static_cast<char>(c)) || std::strchr("[<>]()", c); };
    auto ends = [&](int after) {
      if (run >= 10 && alone && (after < 0 || IsWhite(static_cast<char>(after)) || IsDelimiter(static_cast<char>(after)))) {
        const int64_t v = negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
        found = IsWide(v);
      }
      run = 0;
    };
    for (size_t n = 0; !found && (n = fz_read(ctx, stm, piece, sizeof piece)) > 0;) {
      for (size_t i = 0; i < n && !found; ++i) {
        const char c = static_cast<char>(piece[i]);
        if (IsDigit(c)) {
          if (run == 0) {
            const bool sign = before1 == '-' || before1 == '+';
            negative = before1 == '-';
            alone = standsApart(sign ? before2 : before1);
            value = 0;
          }
          ++run;
          const unsigned d = static_cast<unsigned>(c - '0');
          value = value > (static_cast<uint64_t>(INT64_MAX) - d) / 10 ? static_cast<uint64_t>(INT64_MAX) : value * 10 + d;
        } else if (run) {
          ends(static_cast<unsigned char>(c));
        }
        before2 = before1;
        before1 = static_cast<unsigned char>(c);
      }
    }
    if (!found && run) ends(-1);
  }
  fz_always(ctx) { fz_drop_stream(ctx, stm); }
  fz_catch(ctx) { fz_rethrow(ctx); }
  return found;
}

// The same for the objects of object stream `stream`: its decoded data,
// after the header of object numbers and offsets.
void RestoreInObjectStream(fz_context* ctx, pdf_document* doc, int stream, int* count) {
  // A large stream whose objects are parsed one at a time keeps its data
  // decoded: looked at there, rather than decoded again.
  fz_buffer* buf = KeepPackedStreamData(ctx, doc, stream);
  if (!buf) {
    if (!HasWideCandidate(ctx, doc, stream)) return;
    buf = pdf_load_stream_number(ctx, doc, stream);
  }
  fz_try(ctx) {
    unsigned char* data = nullptr;
    const size_t size = fz_buffer_storage(ctx, buf, &data);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<size_t> candidates = FindWideCandidates(bytes);
    pdf_obj* dict = nullptr;
    fz_var(dict);
    // Caught here: the lists below have destructors an error must not skip.
    if (!candidates.empty()) {
      fz_try(ctx) { dict = pdf_load_object(ctx, doc, stream); }
      fz_catch(ctx) { dict = nullptr; }
    }
    if (dict) {
      const int n = pdf_dict_get_int(ctx, dict, PDF_NAME(N));
      const size_t first = static_cast<size_t>(std::max(0, pdf_dict_get_int(ctx, dict, PDF_NAME(First))));
      pdf_drop_obj(ctx, dict);
      // The header: pairs of object number and offset after `first`.
      std::vector<std::pair<size_t, int>> starts;
      size_t p = 0;
      for (int k = 0; k < n && p < first; ++k) {
        int64_t pair[2] = {0, 0};
        for (int64_t& value : pair) {
          while (p < first && IsWhite(bytes[p])) ++p;
          const size_t q = p;
          while (p < first && IsDigit(bytes[p])) ++p;
          value = ParseInteger(bytes.substr(q, p - q));
        }
        starts.emplace_back(first + static_cast<size_t>(pair[1]), static_cast<int>(pair[0]));
      }
      std::sort(starts.begin(), starts.end());
      // The text of each object that holds one.
      std::map<int, std::string_view> byObject;
      for (size_t at : candidates) {
        auto it = std::upper_bound(starts.begin(), starts.end(), std::make_pair(at, INT32_MAX));
        if (it == starts.begin()) continue;
        --it;
        const size_t next = it + 1 == starts.end() ? bytes.size() : (it + 1)->first;
        bool found = false;
        ForEachIntegerToken(bytes, it->first, std::min(next, at + 32),
                            [&](size_t pos, size_t) { found = found || pos == at; }, false);
        if (found) byObject.emplace(it->second, bytes.substr(it->first, next - it->first));
      }
      for (const auto& [num, text] : byObject) PutBackInto(ctx, doc, num, text, count);
    }
  }
  fz_always(ctx) { fz_drop_buffer(ctx, buf); }
  fz_catch(ctx) { fz_rethrow(ctx); }
}

// The places of `text` where `obj` has a wide integer and the writer cut it
// (the integer token matched with it key by key and item by item), with
// the value to write there.
struct WideEdit {
  size_t begin;
  size_t end;
  int64_t value;
};
void MatchWide(fz_context* ctx, pdf_obj* obj, const ObjectText& text, const ObjectText::Node& node, int depth,
               std::vector<WideEdit>* edits) {
  WalkIntegersWithText(ctx, obj, text, node, depth, [&](pdf_obj* integer, const ObjectText::Node& token) {
    const int64_t value = pdf_to_int64(ctx, integer);
    if (!IsWide(value)) return;
    const int64_t written = ParseInteger(text.TokenOf(token));
    if (written == WrapTo32Bits(value) || written == value) edits->push_back({token.begin, token.end, value});
  });
}

// The header "N G obj" the writers put before an object, as far as
// `text` goes: 1 complete (its number to *pNum), 0 not yet, -1 none.
int ReadObjectHeader(std::string_view text, int* pNum) {
  size_t i = 0;
  int64_t num = 0;
  for (int part = 0; part < 2; ++part) {
    const size_t start = i;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
      if (i - start >= 10) return -1;
      if (part == 0) num = num * 10 + (text[i] - '0');
    }
    if (i == text.size()) return 0;
    if (i == start || text[i] != ' ') return -1;
    ++i;
  }
  static constexpr std::string_view kObj = "obj";
  for (size_t k = 0; k < kObj.size(); ++k, ++i) {
    if (i == text.size()) return 0;
    if (text[i] != kObj[k]) return -1;
  }
  if (num > INT32_MAX) return -1;
  *pNum = static_cast<int>(num);
  return 1;
}

}  // namespace

int32_t WrapTo32Bits(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value))); }

bool HoldsWideIntegers(fz_context* ctx, pdf_obj* obj) {
  std::vector<int64_t> values;
  CollectWide(ctx, obj, &values, 0);
  return !values.empty();
}

void NoteWideIntegers(pdf_document* doc) {
  std::lock_guard<std::mutex> lock(g_wideLock);
  WideDocuments().insert(doc);
}

bool HasWideIntegers(pdf_document* doc) {
  std::lock_guard<std::mutex> lock(g_wideLock);
  return WideDocuments().count(doc) != 0;
}

void ForgetWideIntegers(pdf_document* doc) {
  std::lock_guard<std::mutex> lock(g_wideLock);
  WideDocuments().erase(doc);
}

int RestoreWideIntegers(fz_context* ctx, pdf_document* doc, std::span<const BYTE> file,
                        const std::vector<std::pair<size_t, size_t>>* pWideRuns,
                        const std::function<void(size_t begin, size_t end)>& read) {
  const std::string_view bytes(reinterpret_cast<const char*>(file.data()), file.size());
  int count = 0;
  fz_var(count);
  // Made before the backend is called: an error it throws jumps out of the
  // block below past any destructor there.
  struct Lists {
    // The objects of the table by where they start, and its object streams.
    std::vector<std::pair<int64_t, int>> starts;
    std::set<int> streams;
    // The text after the header of each object that holds a wide token,
    // by object number.
    std::map<int, std::string_view> byObject;
    // Which of `starts` hold a run of wide digits.
    std::vector<char> walk;
  };
  const auto lists = std::make_unique<Lists>();
  std::vector<std::pair<int64_t, int>>& starts = lists->starts;
  std::set<int>& streams = lists->streams;
  std::map<int, std::string_view>& byObject = lists->byObject;
  fz_try(ctx) {
    const int length = pdf_xref_len(ctx, doc);
    for (int num = 1; num < length; ++num) {
      pdf_xref_entry* entry = pdf_get_xref_entry(ctx, doc, num);
      if (entry && entry->type == 'n' && entry->ofs > 0) starts.emplace_back(entry->ofs, num);
      if (entry && entry->type == 'o' && entry->ofs > 0 && entry->ofs < length) streams.insert(static_cast<int>(entry->ofs));
    }
    std::sort(starts.begin(), starts.end());
    // With the file's runs of wide digits known, only the objects that hold
    // one are read; most files have none.
    if (pWideRuns) {
      std::vector<char>& walk = lists->walk;
      walk.assign(starts.size(), 0);
      for (const auto& [runStart, runEnd] : *pWideRuns) {
        auto it = std::upper_bound(starts.begin(), starts.end(), std::make_pair(static_cast<int64_t>(runStart), INT_MAX));
        size_t k = it == starts.begin() ? 0 : static_cast<size_t>(it - starts.begin()) - 1;
        for (; k < starts.size() && static_cast<size_t>(starts[k].first) < runEnd; ++k) walk[k] = 1;
      }
    }
    // Only the objects' dictionary parts are read: the stream data, most of
    // a large file's bytes, is passed over.
    // The stretch walked since the caller was last told, told every 8 MiB.
    constexpr size_t kToldEvery = size_t(8) << 20;
    size_t told = 0;
    for (size_t k = 0; k < starts.size(); ++k) {
      if (pWideRuns && !lists->walk[k]) continue;
      const size_t from = static_cast<size_t>(starts[k].first);
      if (from >= bytes.size()) continue;
      if (read && from - std::min(from, told) >= kToldEvery) {
        read(told, from);
        told = from;
      }
      const size_t next = k + 1 < starts.size() ? static_cast<size_t>(starts[k + 1].first) : bytes.size();
      // Two entries at one offset: the object there is walked once.
      if (next <= from) continue;
      bool wide = false;
      ForEachIntegerToken(bytes, from, next,
                          [&](size_t pos, size_t len) { wide = wide || IsWideToken(bytes, pos, len); });
      // Its text after the header is read with its object.
      const size_t header = wide ? bytes.substr(0, next).find("obj", from) : std::string_view::npos;
      if (header != std::string_view::npos)
        byObject.emplace(starts[k].second, bytes.substr(header + 3, next - header - 3));
    }
    if (read && told < bytes.size()) read(told, bytes.size());
    for (const auto& [num, text] : byObject) PutBackInto(ctx, doc, num, text, &count);
    // Objects packed in object streams are read from their decoded data,
    // as long as that costs the open little (up to 16 MiB of them coded).
    int64_t coded = 0;
    for (int stream : streams) {
      fz_try(ctx) {
        pdf_obj* dict = pdf_load_object(ctx, doc, stream);
        coded += std::max<int64_t>(0, pdf_to_int64(ctx, pdf_dict_get(ctx, dict, PDF_NAME(Length))));
        pdf_drop_obj(ctx, dict);
      }
      fz_catch(ctx) {}
    }
    for (int stream : streams) {
      if (coded > kMaxObjectStreamBytes) break;
      fz_try(ctx) { RestoreInObjectStream(ctx, doc, stream, &count); }
      fz_catch(ctx) {}
    }
  }
  fz_catch(ctx) {}
  if (count) NoteWideIntegers(doc);
  return count;
}

bool WriteWideIntegers(fz_context* ctx, pdf_document* doc, std::vector<BYTE>* pBytes, size_t from) {
  if (!pBytes || !HasWideIntegers(doc)) return true;
  // The wide integers of each object the backend holds.
  std::map<int, std::vector<int64_t>> wide;
  fz_try(ctx) {
    const int length = pdf_xref_len(ctx, doc);
    for (int num = 1; num < length; ++num) {
      pdf_xref_entry* entry = pdf_get_xref_entry(ctx, doc, num);
      if (!entry || !entry->obj) continue;
      std::vector<int64_t> values;
      CollectWide(ctx, entry->obj, &values, 0);
      if (!values.empty()) wide[num] = std::move(values);
    }
  }
  fz_catch(ctx) { return false; }
  if (wide.empty()) return true;

  const std::string_view bytes(reinterpret_cast<const char*>(pBytes->data()), pBytes->size());
  const size_t startxref = bytes.rfind("startxref");
  if (startxref == std::string_view::npos) return false;
  size_t p = startxref + 9;
  while (p < bytes.size() && IsWhite(bytes[p])) ++p;
  const size_t numberAt = p;
  while (p < bytes.size() && IsDigit(bytes[p])) ++p;
  const size_t xref = static_cast<size_t>(ParseInteger(bytes.substr(numberAt, p - numberAt)));
  const size_t numberEnd = p;
  if (xref < from || xref >= startxref || bytes.substr(xref, 4) != "xref") return false;
  // The table's entries: where each object's ten-digit offset stands.
  struct Entry {
    int num;
    size_t field;
    size_t offset;
  };
  std::vector<Entry> entries;
  p = xref + 4;
  for (;;) {
    while (p < bytes.size() && IsWhite(bytes[p])) ++p;
    if (bytes.substr(p, 7) == "trailer") break;
    size_t q = p;
    while (q < bytes.size() && IsDigit(bytes[q])) ++q;
    const int64_t first = ParseInteger(bytes.substr(p, q - p));
    p = q;
    while (p < bytes.size() && bytes[p] == ' ') ++p;
    q = p;
    while (q < bytes.size() && IsDigit(bytes[q])) ++q;
    const int64_t n = ParseInteger(bytes.substr(p, q - p));
    if (q == p || n < 0) return false;
    p = q;
    while (p < bytes.size() && IsWhite(bytes[p])) ++p;
    for (int64_t k = 0; k < n; ++k, p += 20) {
      if (p + 20 > bytes.size() || bytes[p + 10] != ' ' || bytes[p + 16] != ' ') return false;
      if (bytes[p + 17] == 'n')
        entries.push_back({static_cast<int>(first + k), p, static_cast<size_t>(ParseInteger(bytes.substr(p, 10)))});
    }
  }
  // The replacements, by position.
  std::map<size_t, std::pair<size_t, std::string>> edits;
  for (const Entry& e : entries) {
    auto it = wide.find(e.num);
    if (it == wide.end() || e.offset < from || e.offset >= xref) continue;
    std::map<int32_t, std::vector<int64_t>> left;
    for (int64_t v : it->second) left[WrapTo32Bits(v)].push_back(v);
    ForEachIntegerToken(bytes, e.offset, xref, [&](size_t pos, size_t len) {
      auto match = left.find(static_cast<int32_t>(ParseInteger(bytes.substr(pos, len))));
      if (match == left.end() || match->second.empty()) return;
      edits[pos] = {len, std::to_string(match->second.front())};
      match->second.erase(match->second.begin());
    });
  }
  if (edits.empty()) return true;
  // How far a position of the old bytes moves.
  auto shift = [&](size_t pos) {
    int64_t delta = 0;
    for (const auto& [at, edit] : edits) {
      if (at >= pos) break;
      delta += static_cast<int64_t>(edit.second.size()) - static_cast<int64_t>(edit.first);
    }
    return delta;
  };
  std::string out;
  out.reserve(bytes.size() + 64);
  size_t copied = 0;
  for (const auto& [at, edit] : edits) {
    out.append(bytes.substr(copied, at - copied));
    out.append(edit.second);
    copied = at + edit.first;
  }
  out.append(bytes.substr(copied, numberAt - copied));
  const int64_t tableShift = shift(xref);
  out.append(std::to_string(static_cast<int64_t>(xref) + tableShift));
  out.append(bytes.substr(numberEnd));
  for (const Entry& e : entries) {
    char field[16];
    std::snprintf(field, sizeof field, "%010lld", static_cast<long long>(static_cast<int64_t>(e.offset) + shift(e.offset)));
    out.replace(static_cast<size_t>(static_cast<int64_t>(e.field) + tableShift), 10, field, 10);
  }
  pBytes->assign(out.begin(), out.end());
  return true;
}

WideIntegerOutput::WideIntegerOutput(fz_context* ctx, pdf_document* doc) : m_ctx(ctx) {
  if (!doc || !engine::detail::HasWideIntegers(doc)) return;
  int length = 0;
  fz_var(length);
  fz_try(ctx) { length = pdf_xref_len(ctx, doc); }
  fz_catch(ctx) { length = 0; }
  // Made before the backend is called: an error it throws would jump past
  // the list's growth.
  std::vector<pdf_obj*> objects(static_cast<size_t>(std::max(length, 0)), nullptr);
  fz_try(ctx) {
    for (int num = 1; num < length; ++num) {
      pdf_xref_entry* entry = pdf_get_xref_entry(ctx, doc, num);
      if (entry && entry->obj && !IsLeftOutOfFullWrite(ctx, entry->obj)) objects[static_cast<size_t>(num)] = entry->obj;
    }
  }
  fz_catch(ctx) {}
  std::vector<int64_t> values;
  for (size_t num = 1; num < objects.size(); ++num) {
    if (!objects[num]) continue;
    values.clear();
    CollectWide(ctx, objects[num], &values, 0);
    if (!values.empty()) m_Objects.emplace(static_cast<int>(num), pdf_keep_obj(ctx, objects[num]));
  }
}

WideIntegerOutput::~WideIntegerOutput() {
  fz_drop_output(m_ctx, m_pOut);
  for (const auto& [num, obj] : m_Objects) pdf_drop_obj(m_ctx, obj);
}

fz_output* WideIntegerOutput::Open(fz_output* next) {
  m_pNext = next;
  m_Position = fz_tell_output(m_ctx, next);
  // Unbuffered: every piece comes here as it is written, and a position
  // asked for is that of the bytes passed on.
  m_pOut = fz_new_output(m_ctx, 0, this, WriteFn, CloseFn, nullptr);
  m_pOut->tell = TellFn;
  return m_pOut;
}

void WideIntegerOutput::Close() { fz_close_output(m_ctx, m_pOut); }

void WideIntegerOutput::WriteFn(fz_context*, void* state, const void* data, size_t n) {
  auto* self = static_cast<WideIntegerOutput*>(state);
  bool ok = false;
  try {
    ok = self->Take(static_cast<const char*>(data), n);
  } catch (const std::exception&) {
    self->m_Error = "out of memory";
  }
  // Thrown outside the handler: the backend's errors unwind by longjmp.
  if (!ok) self->Throw();
}

int64_t WideIntegerOutput::TellFn(fz_context*, void* state) {
  auto* self = static_cast<WideIntegerOutput*>(state);
  // The writers ask before each object; a header not finished yet is none.
  if (self->m_State == State::kHeader && !self->EndHeader(false)) self->Throw();
  if (self->m_State == State::kPass) self->m_bArmed = true;
  return self->m_Position + static_cast<int64_t>(self->m_Held.size());
}

void WideIntegerOutput::CloseFn(fz_context*, void* state) {
  auto* self = static_cast<WideIntegerOutput*>(state);
  bool ok = false;
  try {
    ok = self->m_State == State::kObject ? self->EndObject(self->m_Held.size())
                                         : self->m_State == State::kHeader ? self->EndHeader(false) : true;
    if (ok && self->m_Seen == 0 && !self->m_Objects.empty()) {
      self->m_Error = "the integers beyond 32 bits could not be written";
      ok = false;
    }
  } catch (const std::exception&) {
    self->m_Error = "out of memory";
    ok = false;
  }
  if (!ok) self->Throw();
}

void WideIntegerOutput::Throw() { fz_throw(m_ctx, FZ_ERROR_GENERIC, "%s", m_Error.c_str()); }

bool WideIntegerOutput::Emit(const char* data, size_t n) {
  if (m_bFailed) return false;
  fz_try(m_ctx) { fz_write_data(m_ctx, m_pNext, data, n); }
  fz_catch(m_ctx) {
    m_bFailed = true;
    m_Error = fz_caught_message(m_ctx);
    return false;
  }
  m_Position += static_cast<int64_t>(n);
  return true;
}

bool WideIntegerOutput::EmitHeld() {
  const bool ok = Emit(m_Held.data(), m_Held.size());
  m_Held.clear();
  m_State = State::kPass;
  return ok;
}

bool WideIntegerOutput::EndHeader(bool complete) {
  int num = 0;
  if (complete && ReadObjectHeader(m_Held, &num) == 1 && m_Objects.count(num)) {
    m_Current = num;
    ++m_Seen;
    if (!Emit(m_Held.data(), m_Held.size())) return false;
    m_Held.clear();
    m_ScanFrom = 0;
    m_State = State::kObject;
    return true;
  }
  return EmitHeld();
}

bool WideIntegerOutput::EndObject(size_t keyword) {
  const std::string_view held(m_Held);
  const std::string_view body = held.substr(0, keyword);
  std::vector<WideEdit> edits;
  const ObjectText text(body);
  const auto object = m_Objects.find(m_Current);
  if (!text.Empty() && object != m_Objects.end()) MatchWide(m_ctx, object->second, text, text.Root(), 0, &edits);
  std::sort(edits.begin(), edits.end(), [](const WideEdit& a, const WideEdit& b) { return a.begin < b.begin; });
  size_t copied = 0;
  for (const WideEdit& edit : edits) {
    if (edit.begin < copied) continue;
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, edit.value).ptr;
    if (!Emit(body.data() + copied, edit.begin - copied) || !Emit(digits, static_cast<size_t>(end - digits)))
      return false;
    copied = edit.end;
    ++m_Written;
  }
  if (!Emit(held.data() + copied, held.size() - copied)) return false;
  m_Held.clear();
  m_State = State::kPass;
  return true;
}

bool WideIntegerOutput::Take(const char* data, size_t n) {
  // An object's text beyond this is not held for its wide integers.
  constexpr size_t kMaxHeld = size_t{64} << 20;
  while (n > 0) {
    if (m_State == State::kPass) {
      if (!m_bArmed) return Emit(data, n);
      m_bArmed = false;
      m_State = State::kHeader;
      m_Held.clear();
    }
    if (m_State == State::kHeader) {
      int num = 0;
      int verdict = 0;
      while (n > 0 && verdict == 0) {
        m_Held.push_back(*data++);
        --n;
        verdict = ReadObjectHeader(m_Held, &num);
      }
      if (verdict != 0 && !EndHeader(verdict > 0)) return false;
      continue;
    }
    m_Held.append(data, n);
    n = 0;
    const size_t keyword = FindObjectEnd(m_Held, &m_ScanFrom);
    if (keyword != std::string_view::npos) return EndObject(keyword);
    if (m_Held.size() > kMaxHeld) return EmitHeld();
  }
  return true;
}

}  // namespace engine::detail
