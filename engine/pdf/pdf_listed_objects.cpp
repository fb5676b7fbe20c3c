#include "engine/pdf/pdf_listed_objects.h"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>

#include "engine/pdf/fx_mupdf_context.h"
#include "engine/pdf/pdf_lenient_read.h"

namespace engine::detail {
namespace {

bool IsWhite(BYTE c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == 0; }
bool IsDigit(BYTE c) { return c >= '0' && c <= '9'; }

// Sections followed along /Prev at most; a longer chain is a loop the
// offsets did not show, or a file made to cost.
constexpr size_t kMaxSections = 4096;

// One entry of a section: free (type 0), plain (1: offset, generation) or
// packed (2: stream, index).
struct Entry {
  uint64_t num;
  int type;
  uint64_t field2;
  uint64_t field3;
};

// The file's objects as its sections are applied, oldest first: an entry in
// use replaces what an older section gave its number, a free one removes it.
// Only objects in use are kept.
struct Table {
  struct Item {
    ListedObject object;
    size_t section;  // the section that gave it
  };
  std::unordered_map<uint32_t, Item> items;
  size_t maxObjects = 0;
  bool full = false;
  size_t section = 0;
  // Whether the entries of a hybrid file's stream only fill what the
  // section's classic table did not give in use.
  bool filling = false;

  void Apply(const Entry& e) {
    if (e.num == 0 || e.num > 0x7FFFFFFF) return;
    const uint32_t num = static_cast<uint32_t>(e.num);
    auto it = items.find(num);
    // An entry in use at offset 0 is how some writers give a free one.
    if (e.type == 0 || (e.type == 1 && e.field2 == 0)) {
      if (!filling && it != items.end()) items.erase(it);
      return;
    }
    if (filling && it != items.end() && it->second.section == section) return;
    ListedObject object;
    object.num = num;
    if (e.type == 1) {
      object.offset = e.field2;
      object.gen = static_cast<uint16_t>(std::min<uint64_t>(e.field3, 65535));
    } else {
      object.packed = true;
      if (e.field2 > 0x7FFFFFFF || e.field3 > 0x7FFFFFFF) {
        full = true;  // names no stream a file can hold
        return;
      }
      object.stream = static_cast<uint32_t>(e.field2);
      object.index = static_cast<uint32_t>(e.field3);
    }
    if (it == items.end()) {
      if (items.size() >= maxObjects) {
        full = true;
        return;
      }
      items.emplace(num, Item{std::move(object), section});
    } else {
      it->second = Item{std::move(object), section};
    }
  }
};

// What one section says beside its entries.
struct SectionInfo {
  std::optional<uint64_t> prev;
  std::optional<uint64_t> xrefStm;
  pdf_obj* trailer = nullptr;  // kept for the caller
};

// The reads below keep the backend's objects only as long as needed; every
// call that may throw is made inside its own fz_try.
class Reader {
 public:
  Reader(fz_context* ctx, std::span<const BYTE> file, size_t maxDecoded)
      : ctx_(ctx), file_(file), decodedLeft_(maxDecoded) {}
  ~Reader() {
    fz_drop_stream(ctx_, stm_);
    if (doc_) {
      ForgetReadPastDamage(doc_);
      pdf_drop_document(ctx_, doc_);
    }
  }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  bool Start() {
    bool ok = true;
    fz_try(ctx_) {
      // A document of our own, for the parser's buffers and the objects it makes.
      doc_ = pdf_create_document(ctx_);
      stm_ = fz_open_memory(ctx_, file_.data(), file_.size());
    }
    fz_catch(ctx_) { ok = false; }
    return ok;
  }

  fz_context* ctx() const { return ctx_; }

  // The object whose header is at `offset` ("N G obj"), with where its
  // stream data start (0 for none); null when none reads there.
  pdf_obj* ParseObjectAt(uint64_t offset, int* pNum, int* pGen, int64_t* pStreamOffset) {
    if (offset >= file_.size()) return nullptr;
    pdf_obj* obj = nullptr;
    int repair = 0;
    fz_var(obj);
    fz_try(ctx_) {
      fz_seek(ctx_, stm_, static_cast<int64_t>(offset), SEEK_SET);
      obj = pdf_parse_ind_obj(ctx_, doc_, stm_, pNum, pGen, pStreamOffset, &repair);
    }
    fz_catch(ctx_) { obj = nullptr; }
    return obj;
  }

  // The dictionary after the keyword "trailer" at `offset`; null when none.
  pdf_obj* ParseTrailerAt(uint64_t offset) {
    pdf_obj* obj = nullptr;
    pdf_lexbuf buf;
    pdf_lexbuf_init(ctx_, &buf, PDF_LEXBUF_SMALL);
    fz_var(obj);
    fz_try(ctx_) {
      fz_seek(ctx_, stm_, static_cast<int64_t>(offset), SEEK_SET);
      if (pdf_lex(ctx_, stm_, &buf) == PDF_TOK_TRAILER && pdf_lex(ctx_, stm_, &buf) == PDF_TOK_OPEN_DICT)
        obj = pdf_parse_dict(ctx_, doc_, stm_, &buf);
    }
    fz_always(ctx_) { pdf_lexbuf_fin(ctx_, &buf); }
    fz_catch(ctx_) { obj = nullptr; }
    return obj;
  }

  // The decoded data of the stream whose dictionary is `dict`, its `length`
  // bytes starting at `streamOffset`: no filter, or Flate with or without a
  // predictor (what writers use for sections and object streams); null for
  // any other. Read with ReadDecoded, dropped with fz_drop_stream.
  fz_stream* OpenDecoded(pdf_obj* dict, int64_t streamOffset, uint64_t length) {
    if (streamOffset <= 0 || static_cast<uint64_t>(streamOffset) > file_.size() ||
        length > file_.size() - static_cast<uint64_t>(streamOffset))
      return nullptr;
    pdf_obj* filter = pdf_dict_get(ctx_, dict, PDF_NAME(Filter));
    pdf_obj* parms = pdf_dict_get(ctx_, dict, PDF_NAME(DecodeParms));
    if (pdf_is_indirect(ctx_, filter) || pdf_is_indirect(ctx_, parms)) return nullptr;
    const int filters = pdf_is_array(ctx_, filter) ? pdf_array_len(ctx_, filter) : filter ? 1 : 0;
    for (int k = 0; k < filters; ++k) {
      pdf_obj* name = pdf_is_array(ctx_, filter) ? pdf_array_get(ctx_, filter, k) : filter;
      if (!pdf_name_eq(ctx_, name, PDF_NAME(FlateDecode)) && !pdf_name_eq(ctx_, name, PDF_NAME(Fl))) return nullptr;
    }
    fz_stream* chain = nullptr;
    fz_var(chain);
    fz_try(ctx_) {
      chain = fz_open_memory(ctx_, file_.data() + streamOffset, static_cast<size_t>(length));
      // Each filter keeps its own reference to the stream it reads: the one
      // held here goes once it is wrapped.
      auto wrap = [&](fz_stream* filtered) {
        fz_drop_stream(ctx_, chain);
        chain = filtered;
      };
      for (int k = 0; k < filters; ++k) {
        pdf_obj* p = pdf_is_array(ctx_, parms) ? pdf_array_get(ctx_, parms, k) : parms;
        wrap(fz_open_flated(ctx_, chain, 15));
        const int predictor = pdf_dict_get_int(ctx_, p, PDF_NAME(Predictor));
        if (predictor > 1) {
          auto get = [&](pdf_obj* key, int fallback) {
            return pdf_dict_get(ctx_, p, key) ? pdf_dict_get_int(ctx_, p, key) : fallback;
          };
          wrap(fz_open_predict(ctx_, chain, predictor, get(PDF_NAME(Columns), 1), get(PDF_NAME(Colors), 1),
                               get(PDF_NAME(BitsPerComponent), 8)));
        }
      }
    }
    fz_catch(ctx_) {
      fz_drop_stream(ctx_, chain);
      chain = nullptr;
    }
    return chain;
  }

  // The next piece of decoded data into *pPiece (empty at the end); false
  // when the data do not decode or pass the decoded budget.
  bool ReadDecoded(fz_stream* chain, std::vector<BYTE>* pPiece) {
    pPiece->resize(16384);
    size_t n = 0;
    bool ok = true;
    fz_try(ctx_) { n = fz_read(ctx_, chain, pPiece->data(), pPiece->size()); }
    fz_catch(ctx_) { ok = false; }
    pPiece->resize(ok ? n : 0);
    return Spend(n) && ok;
  }

  // Takes `n` bytes from the budget of what is decoded and kept; false
  // when it would pass it.
  bool Spend(size_t n) {
    if (n > decodedLeft_) return false;
    decodedLeft_ -= n;
    return true;
  }

  // The whole decoded data of a stream (see OpenDecoded).
  bool Decode(pdf_obj* dict, int64_t streamOffset, uint64_t length, std::vector<BYTE>* pOut) {
    fz_stream* chain = OpenDecoded(dict, streamOffset, length);
    if (!chain) return false;
    std::vector<BYTE> piece;
    bool ok = true;
    pOut->clear();
    while ((ok = ReadDecoded(chain, &piece)) && !piece.empty()) pOut->insert(pOut->end(), piece.begin(), piece.end());
    fz_drop_stream(ctx_, chain);
    return ok;
  }

  // A direct non-negative integer of `dict`, or an integer object `key`
  // refers to among the plain objects of `table`.
  std::optional<uint64_t> Integer(pdf_obj* dict, pdf_obj* key, const Table* table = nullptr) {
    pdf_obj* value = pdf_dict_get(ctx_, dict, key);
    if (pdf_is_indirect(ctx_, value)) {
      if (!table) return std::nullopt;
      const auto it = table->items.find(static_cast<uint32_t>(pdf_to_num(ctx_, value)));
      if (it == table->items.end() || it->second.object.packed) return std::nullopt;
      int num = 0, gen = 0;
      int64_t stream = 0;
      pdf_obj* obj = ParseObjectAt(it->second.object.offset, &num, &gen, &stream);
      std::optional<uint64_t> result;
      if (num == pdf_to_num(ctx_, value) && pdf_is_int(ctx_, obj) && pdf_to_int64(ctx_, obj) >= 0)
        result = static_cast<uint64_t>(pdf_to_int64(ctx_, obj));
      pdf_drop_obj(ctx_, obj);
      return result;
    }
    if (!pdf_is_int(ctx_, value) || pdf_to_int64(ctx_, value) < 0) return std::nullopt;
    return static_cast<uint64_t>(pdf_to_int64(ctx_, value));
  }

  // Reads the section at `offset`: its entries to `table` (when given) and
  // what it says beside them. False when it does not read.
  bool ReadSection(uint64_t offset, Table* table, SectionInfo* pInfo) {
    size_t p = static_cast<size_t>(std::min<uint64_t>(offset, file_.size()));
    while (p < file_.size() && IsWhite(file_[p])) ++p;
    if (p + 4 <= file_.size() && std::memcmp(file_.data() + p, "xref", 4) == 0)
      return ReadClassicSection(p + 4, table, pInfo);
    return ReadStreamSection(p, table, pInfo);
  }

 private:
  bool Number(size_t* p, size_t end, uint64_t* value) {
    while (*p < end && IsWhite(file_[*p])) ++*p;
    const size_t first = *p;
    *value = 0;
    while (*p < end && IsDigit(file_[*p])) {
      if (*value > (uint64_t{1} << 40)) return false;
      *value = *value * 10 + (file_[(*p)++] - '0');
    }
    return *p > first;
  }

  // "start count" lines, each with its entries "offset generation n|f",
  // then the trailer.
  bool ReadClassicSection(size_t p, Table* table, SectionInfo* pInfo) {
    const size_t size = file_.size();
    while (true) {
      while (p < size && IsWhite(file_[p])) ++p;
      if (p >= size || !IsDigit(file_[p])) break;
      uint64_t start = 0, count = 0;
      if (!Number(&p, size, &start) || !Number(&p, size, &count)) return false;
      // A section holds the entries that follow it: one that promises more
      // ends where they do.
      for (uint64_t k = 0; k < count; ++k) {
        size_t q = p;
        while (q < size && IsWhite(file_[q])) ++q;
        if (q >= size || !IsDigit(file_[q])) break;
        uint64_t ofs = 0, gen = 0;
        if (!Number(&p, size, &ofs) || !Number(&p, size, &gen)) return false;
        while (p < size && IsWhite(file_[p])) ++p;
        if (p >= size || (file_[p] != 'n' && file_[p] != 'f')) return false;
        const bool used = file_[p++] == 'n';
        if (table) table->Apply(Entry{start + k, used ? 1 : 0, ofs, gen});
      }
    }
    pdf_obj* trailer = ParseTrailerAt(p);
    if (!pdf_is_dict(ctx_, trailer)) {
      pdf_drop_obj(ctx_, trailer);
      return false;
    }
    pInfo->trailer = trailer;
    if (pdf_dict_get(ctx_, trailer, PDF_NAME(Prev))) {
      pInfo->prev = Integer(trailer, PDF_NAME(Prev));
      if (!pInfo->prev) return false;
    }
    if (pdf_dict_get(ctx_, trailer, PDF_NAME(XRefStm))) {
      pInfo->xrefStm = Integer(trailer, PDF_NAME(XRefStm));
      if (!pInfo->xrefStm) return false;
    }
    return true;
  }

  // A cross-reference stream "N G obj << /Type /XRef ... >> stream".
  bool ReadStreamSection(size_t p, Table* table, SectionInfo* pInfo) {
    int num = 0, gen = 0;
    int64_t streamOffset = 0;
    pdf_obj* dict = ParseObjectAt(p, &num, &gen, &streamOffset);
    if (!pdf_is_dict(ctx_, dict) || streamOffset <= 0 ||
        !pdf_name_eq(ctx_, pdf_dict_get(ctx_, dict, PDF_NAME(Type)), PDF_NAME(XRef))) {
      pdf_drop_obj(ctx_, dict);
      return false;
    }
    pInfo->trailer = dict;
    if (pdf_dict_get(ctx_, dict, PDF_NAME(Prev))) {
      pInfo->prev = Integer(dict, PDF_NAME(Prev));
      if (!pInfo->prev) return false;
    }
    if (!table) return true;
    const std::optional<uint64_t> length = Integer(dict, PDF_NAME(Length));
    const std::optional<uint64_t> declared = Integer(dict, PDF_NAME(Size));
    pdf_obj* w = pdf_dict_get(ctx_, dict, PDF_NAME(W));
    if (!length || !declared || !pdf_is_array(ctx_, w) || pdf_array_len(ctx_, w) != 3) return false;
    int widths[3];
    for (int k = 0; k < 3; ++k) {
      pdf_obj* v = pdf_array_get(ctx_, w, k);
      if (!pdf_is_int(ctx_, v) || pdf_to_int(ctx_, v) < 0 || pdf_to_int(ctx_, v) > 8) return false;
      widths[k] = pdf_to_int(ctx_, v);
    }
    const size_t entryBytes = static_cast<size_t>(widths[0] + widths[1] + widths[2]);
    if (entryBytes == 0) return false;
    std::vector<uint64_t> index;
    pdf_obj* ix = pdf_dict_get(ctx_, dict, PDF_NAME(Index));
    if (ix) {
      if (!pdf_is_array(ctx_, ix) || pdf_array_len(ctx_, ix) % 2 != 0) return false;
      for (int k = 0; k < pdf_array_len(ctx_, ix); ++k) {
        pdf_obj* v = pdf_array_get(ctx_, ix, k);
        if (!pdf_is_int(ctx_, v) || pdf_to_int64(ctx_, v) < 0) return false;
        index.push_back(static_cast<uint64_t>(pdf_to_int64(ctx_, v)));
      }
    } else {
      index = {0, *declared};
    }
    // The entries are read as they are decoded: a table's data are never
    // all held, however many entries its index promises.
    fz_stream* chain = OpenDecoded(dict, streamOffset, *length);
    if (!chain) return false;
    std::vector<BYTE> piece;
    std::vector<BYTE> row;
    size_t at = 0;
    bool ok = true;
    // The next entry's bytes into `row`; false at the end of the data.
    auto next = [&] {
      row.clear();
      while (row.size() < entryBytes) {
        if (at == piece.size()) {
          at = 0;
          if (!(ok = ReadDecoded(chain, &piece)) || piece.empty()) return false;
        }
        const size_t n = std::min(entryBytes - row.size(), piece.size() - at);
        row.insert(row.end(), piece.begin() + static_cast<ptrdiff_t>(at), piece.begin() + static_cast<ptrdiff_t>(at + n));
        at += n;
      }
      return true;
    };
    auto field = [&](size_t* p, int width, uint64_t fallback) {
      if (width == 0) return fallback;
      uint64_t v = 0;
      for (int k = 0; k < width; ++k) v = (v << 8) | row[(*p)++];
      return v;
    };
    // The section holds what its data hold: an index that promises more
    // (millions of entries, say) ends with the last row.
    bool more = true;
    for (size_t k = 0; ok && more && k + 1 < index.size(); k += 2) {
      for (uint64_t n = 0; n < index[k + 1]; ++n) {
        if (!next()) {
          more = false;
          break;
        }
        size_t p = 0;
        const uint64_t type = field(&p, widths[0], 1);
        const uint64_t f2 = field(&p, widths[1], 0);
        const uint64_t f3 = field(&p, widths[2], 0);
        // Other types are to be read as references to null.
        table->Apply(Entry{index[k] + n, type == 1 ? 1 : type == 2 ? 2 : 0, f2, f3});
        if (table->full) {
          ok = false;
          break;
        }
      }
    }
    fz_drop_stream(ctx_, chain);
    if (!ok) return false;
    return true;
  }

  fz_context* ctx_;
  std::span<const BYTE> file_;
  size_t decodedLeft_;
  pdf_document* doc_ = nullptr;
  fz_stream* stm_ = nullptr;
};

// Where the last "startxref" leads; none when it leads nowhere in the file.
std::optional<uint64_t> LastStartxref(std::span<const BYTE> file) {
  const std::string_view bytes(reinterpret_cast<const char*>(file.data()), file.size());
  const size_t at = bytes.rfind("startxref");
  if (at == std::string_view::npos) return std::nullopt;
  size_t p = at + 9;
  while (p < file.size() && IsWhite(file[p])) ++p;
  uint64_t offset = 0;
  const size_t first = p;
  while (p < file.size() && IsDigit(file[p]) && offset < file.size()) offset = offset * 10 + (file[p++] - '0');
  if (p == first || offset == 0 || offset >= file.size()) return std::nullopt;
  return offset;
}

// Whether "num G obj" starts at `offset` (after white space and comments).
bool HeaderAt(std::span<const BYTE> file, uint64_t offset, uint32_t num) {
  const size_t size = file.size();
  if (offset >= size) return false;
  size_t p = static_cast<size_t>(offset);
  while (p < size && (IsWhite(file[p]) || file[p] == '%')) {
    if (file[p] == '%') {
      while (p < size && file[p] != '\n' && file[p] != '\r') ++p;
    } else {
      ++p;
    }
  }
  uint64_t values[2];
  for (uint64_t& value : values) {
    const size_t first = p;
    value = 0;
    while (p < size && IsDigit(file[p]) && value < (uint64_t{1} << 40)) value = value * 10 + (file[p++] - '0');
    if (p == first || p >= size || !IsWhite(file[p])) return false;
    while (p < size && IsWhite(file[p])) ++p;
  }
  return values[0] == num && p + 3 <= size && std::memcmp(file.data() + p, "obj", 3) == 0;
}

// The "num offset" pairs that start an object stream's data.
bool ReadStreamHeader(const std::vector<BYTE>& data, uint64_t count, uint64_t first,
                      std::vector<std::pair<uint64_t, uint64_t>>* pPairs) {
  if (first > data.size() || count > first / 4 + 1) return false;
  size_t p = 0;
  auto number = [&](uint64_t* value) {
    while (p < first && IsWhite(data[p])) ++p;
    const size_t start = p;
    *value = 0;
    while (p < first && IsDigit(data[p]) && *value < (uint64_t{1} << 40)) *value = *value * 10 + (data[p++] - '0');
    return p > start;
  };
  for (uint64_t k = 0; k < count; ++k) {
    uint64_t num = 0, offset = 0;
    if (!number(&num) || !number(&offset) || offset > data.size() - first) return false;
    pPairs->emplace_back(num, offset);
  }
  return true;
}

// Each packed object's text, from the stream that holds it: the stream is
// decoded once, its objects found by their place in its list (or, when
// that place holds another number, where the list names them).
bool ReadPackedTexts(Reader* reader, Table* table) {
  fz_context* ctx = reader->ctx();
  std::unordered_map<uint32_t, std::vector<ListedObject*>> byStream;
  for (auto& [num, item] : table->items)
    if (item.object.packed) byStream[item.object.stream].push_back(&item.object);
  for (auto& [stream, objects] : byStream) {
    const auto it = table->items.find(stream);
    if (it == table->items.end() || it->second.object.packed) return false;
    int num = 0, gen = 0;
    int64_t streamOffset = 0;
    pdf_obj* dict = reader->ParseObjectAt(it->second.object.offset, &num, &gen, &streamOffset);
    const std::optional<uint64_t> length = reader->Integer(dict, PDF_NAME(Length), table);
    const std::optional<uint64_t> count = reader->Integer(dict, PDF_NAME(N));
    const std::optional<uint64_t> first = reader->Integer(dict, PDF_NAME(First));
    std::vector<BYTE> data;
    const bool decoded = static_cast<uint32_t>(num) == stream && pdf_is_dict(ctx, dict) && streamOffset > 0 &&
                         length && count && first && reader->Decode(dict, streamOffset, *length, &data);
    pdf_drop_obj(ctx, dict);
    std::vector<std::pair<uint64_t, uint64_t>> pairs;
    if (!decoded || !ReadStreamHeader(data, *count, *first, &pairs)) return false;
    std::vector<uint64_t> starts;
    for (const auto& pair : pairs) starts.push_back(pair.second);
    std::sort(starts.begin(), starts.end());
    // Where the list names each number (its last place), made once the
    // first object is not at the place its entry gives.
    std::unordered_map<uint64_t, size_t> named;
    for (ListedObject* object : objects) {
      size_t at = object->index;
      if (at >= pairs.size() || pairs[at].first != object->num) {
        if (named.empty())
          for (size_t k = 0; k < pairs.size(); ++k) named[pairs[k].first] = k;
        const auto place = named.find(object->num);
        if (place == named.end()) return false;
        at = place->second;
      }
      const uint64_t begin = pairs[at].second;
      const auto next = std::upper_bound(starts.begin(), starts.end(), begin);
      const uint64_t end = next == starts.end() ? data.size() - *first : *next;
      // Texts count against the budget too: a list that gives many
      // objects one place would have each of them copy the rest of the
      // stream.
      if (!reader->Spend(static_cast<size_t>(end - begin))) return false;
      const BYTE* text = data.data() + *first;
      object->text.assign(reinterpret_cast<const char*>(text + begin), static_cast<size_t>(end - begin));
    }
  }
  return true;
}

// The trailer's text without the keys that describe sections.
bool TrailerText(fz_context* ctx, pdf_obj* trailer, std::string* pOut) {
  pdf_obj* copy = nullptr;
  char* text = nullptr;
  size_t length = 0;
  fz_var(copy);
  fz_var(text);
  bool ok = true;
  fz_try(ctx) {
    copy = pdf_copy_dict(ctx, trailer);
    for (const char* key : {"Size", "Prev", "XRefStm", "Type", "W", "Index", "Length", "Filter", "DecodeParms", "DL",
                            "F", "FFilter", "FDecodeParms"})
      pdf_dict_dels(ctx, copy, key);
    text = pdf_sprint_obj(ctx, nullptr, 0, &length, copy, 1, 0);
  }
  fz_always(ctx) { pdf_drop_obj(ctx, copy); }
  fz_catch(ctx) { ok = false; }
  if (ok) pOut->assign(text, length);
  fz_free(ctx, text);
  return ok;
}

}  // namespace

bool ReadListedTables(std::span<const BYTE> file, size_t maxObjects, size_t maxDecodedBytes, ListedTables* pOut) {
  fz_context* ctx = GetMuPDFContext();
  const std::optional<uint64_t> start = LastStartxref(file);
  if (!ctx || !start) return false;
  Reader reader(ctx, file, maxDecodedBytes);
  if (!reader.Start()) return false;
  // The chain from the newest section: each section's offset, and for a
  // classic one the stream its /XRefStm names.
  struct Link {
    uint64_t offset;
    std::optional<uint64_t> xrefStm;
  };
  std::vector<Link> chain;
  std::set<uint64_t> seen;
  pdf_obj* newest = nullptr;
  bool ok = true;
  for (std::optional<uint64_t> at = start; at && ok; ) {
    if (!seen.insert(*at).second) break;  // a loop ends the chain, as for the backend
    if (chain.size() >= kMaxSections) {
      ok = false;
      break;
    }
    SectionInfo info;
    ok = reader.ReadSection(*at, nullptr, &info);
    if (ok && !newest) {
      newest = info.trailer;
    } else {
      pdf_drop_obj(ctx, info.trailer);
    }
    if (!ok) break;
    chain.push_back(Link{*at, info.xrefStm});
    at = info.prev && *info.prev > 0 ? info.prev : std::nullopt;
  }
  // No encrypted file: its objects' keys come from their numbers.
  ok = ok && newest && pdf_dict_get(ctx, newest, PDF_NAME(Root)) && !pdf_dict_get(ctx, newest, PDF_NAME(Encrypt));
  Table table;
  table.maxObjects = maxObjects;
  for (size_t k = chain.size(); ok && k-- > 0;) {
    table.section = k;
    SectionInfo info;
    table.filling = false;
    ok = reader.ReadSection(chain[k].offset, &table, &info);
    pdf_drop_obj(ctx, info.trailer);
    if (ok && chain[k].xrefStm) {
      SectionInfo hidden;
      table.filling = true;
      ok = reader.ReadSection(*chain[k].xrefStm, &table, &hidden);
      pdf_drop_obj(ctx, hidden.trailer);
    }
    ok = ok && !table.full;
  }
  if (ok) {
    for (const auto& [num, item] : table.items)
      if (!item.object.packed && !HeaderAt(file, item.object.offset, num)) ok = false;
  }
  ok = ok && ReadPackedTexts(&reader, &table) && TrailerText(ctx, newest, &pOut->trailer);
  pdf_drop_obj(ctx, newest);
  if (!ok) return false;
  pOut->objects.clear();
  pOut->objects.reserve(table.items.size());
  for (auto& [num, item] : table.items) pOut->objects.push_back(std::move(item.object));
  std::sort(pOut->objects.begin(), pOut->objects.end(),
            [](const ListedObject& a, const ListedObject& b) { return a.num < b.num; });
  return true;
}

}  // namespace engine::detail
