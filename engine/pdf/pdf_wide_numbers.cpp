#include "engine/pdf/pdf_wide_numbers.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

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

// Replaces, in the object `obj` and what it holds (not what it refers to),
// each integer the lexer cut (its value as cut a key of `wide`) by the
// value read, the first of those left for that key.
void PutBack(fz_context* ctx, pdf_obj* obj, std::map<int32_t, std::vector<int64_t>>* wide, int depth, int* count) {
  if (!obj || depth > kMaxDepth || pdf_is_indirect(ctx, obj)) return;
  if (pdf_is_int(ctx, obj)) {
    auto it = wide->find(static_cast<int32_t>(pdf_to_int64(ctx, obj)));
    if (it == wide->end() || it->second.empty()) return;
    pdf_set_int(ctx, obj, it->second.front());
    it->second.erase(it->second.begin());
    ++*count;
    return;
  }
  if (pdf_is_array(ctx, obj)) {
    const int n = pdf_array_len(ctx, obj);
    for (int i = 0; i < n; ++i) PutBack(ctx, pdf_array_get(ctx, obj, i), wide, depth + 1, count);
  } else if (pdf_is_dict(ctx, obj)) {
    const int n = pdf_dict_len(ctx, obj);
    for (int i = 0; i < n; ++i) PutBack(ctx, pdf_dict_get_val(ctx, obj, i), wide, depth + 1, count);
  }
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

// The wide values of the tokens at `positions`, by the value the lexer
// made of each.
std::map<int32_t, std::vector<int64_t>> WideValuesAt(std::string_view bytes, const std::vector<size_t>& positions) {
  std::map<int32_t, std::vector<int64_t>> wide;
  for (size_t at : positions) {
    size_t end = at + 1;
    while (end < bytes.size() && IsDigit(bytes[end])) ++end;
    const int64_t value = ParseInteger(bytes.substr(at, end - at));
    wide[WrapTo32Bits(value)].push_back(value);
  }
  return wide;
}

// Gives object `num` the wide values of the tokens at `positions`. Throws
// nothing: an error of the backend would jump past the destructors of its
// callers' lists; an object it cannot load stays as it was read.
void PutBackInto(fz_context* ctx, pdf_document* doc, int num, std::string_view bytes,
                 const std::vector<size_t>& positions, int* count) {
  std::map<int32_t, std::vector<int64_t>> wide = WideValuesAt(bytes, positions);
  pdf_obj* obj = nullptr;
  fz_var(obj);
  fz_try(ctx) {
    obj = pdf_load_object(ctx, doc, num);
    PutBack(ctx, obj, &wide, 0, count);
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
      std::map<int, std::vector<size_t>> byObject;
      for (size_t at : candidates) {
        auto it = std::upper_bound(starts.begin(), starts.end(), std::make_pair(at, INT32_MAX));
        if (it == starts.begin()) continue;
        --it;
        const size_t next = it + 1 == starts.end() ? bytes.size() : (it + 1)->first;
        bool found = false;
        ForEachIntegerToken(bytes, it->first, std::min(next, at + 32),
                            [&](size_t pos, size_t) { found = found || pos == at; }, false);
        if (found) byObject[it->second].push_back(at);
      }
      for (const auto& [num, positions] : byObject) PutBackInto(ctx, doc, num, bytes, positions, count);
    }
  }
  fz_always(ctx) { fz_drop_buffer(ctx, buf); }
  fz_catch(ctx) { fz_rethrow(ctx); }
}

}  // namespace

int32_t WrapTo32Bits(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value))); }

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
    // The wide tokens of each object's dictionary part, by object number.
    std::map<int, std::vector<size_t>> byObject;
    // Which of `starts` hold a run of wide digits.
    std::vector<char> walk;
  };
  const auto lists = std::make_unique<Lists>();
  std::vector<std::pair<int64_t, int>>& starts = lists->starts;
  std::set<int>& streams = lists->streams;
  std::map<int, std::vector<size_t>>& byObject = lists->byObject;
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
      ForEachIntegerToken(bytes, from, next, [&](size_t pos, size_t len) {
        if (IsWideToken(bytes, pos, len)) byObject[starts[k].second].push_back(pos);
      });
    }
    if (read && told < bytes.size()) read(told, bytes.size());
    for (const auto& [num, positions] : byObject) PutBackInto(ctx, doc, num, bytes, positions, &count);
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

}  // namespace engine::detail
