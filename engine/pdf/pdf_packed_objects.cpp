#include "engine/pdf/pdf_packed_objects.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/pdf/CPDF_Name.h"
#include "engine/pdf/CPDF_Reference.h"
#include "engine/pdf/CPDF_String.h"
#include "engine/pdf/fx_mupdf_context.h"
#include "engine/pdf/pdf_fresh_objects.h"
#include "engine/pdf/pdf_shared_names.h"

// The functions below run inside the backend's error handling (setjmp and
// longjmp): what has a destructor is made outside the frames an error may
// jump out of. No backend call is made under g_lock: the backend takes its
// allocation lock in them, which a thread reading a file holds for long
// stretches (ScopedAllocationLockHold) while it may come here for g_lock.

namespace {

// Streams of fewer objects are parsed whole by the backend, as before: a
// few milliseconds at most, and their objects are usually asked for
// together.
constexpr int kMinServedObjects = 4096;
// Decoded data kept for one document; the stream used longest ago goes
// first beyond this (it is decoded again when next needed).
constexpr size_t kMaxKeptBytes = size_t(96) << 20;

// A stream's decoded data, shared by its record and the reads using it;
// whoever lets go of it last drops it, never under g_lock.
using Data = std::shared_ptr<fz_buffer>;

Data TakeData(fz_buffer* buf) {
  return Data(buf, [](fz_buffer* b) { fz_drop_buffer(engine::detail::GetMuPDFContext(), b); });
}

struct PackedStream {
  // The decoded data, null for a stream the backend serves itself.
  Data data;
  size_t size = 0;
  size_t first = 0;
  // (object number, offset after `first`) by number; the first listed of
  // a number that is listed twice, as the backend keeps the first.
  std::vector<std::pair<int, uint32_t>> objects;
  uint64_t lastUse = 0;
  // Objects parsed from the data since it was decoded.
  size_t parsed = 0;
};

using PackedStreams = std::unordered_map<int, PackedStream>;
// Streams let go of under g_lock, whose data go after it.
using Dropped = std::vector<PackedStream>;

struct PackedDocument {
  PackedStreams streams;
  size_t bytes = 0;
  uint64_t clock = 0;
  // Whether the document was repaired when the streams were listed: a
  // repair rebuilds the table, and the lists are made again after it.
  int repaired = 0;
};

std::mutex g_lock;

std::unordered_map<pdf_document*, PackedDocument>& Documents() {
  static auto* documents = new std::unordered_map<pdf_document*, PackedDocument>;
  return *documents;
}

// Under g_lock: lets go of every stream kept for pDoc, into *pDropped
// (which the caller lets go of after g_lock).
void DropStreams(PackedDocument* pDoc, Dropped* pDropped) {
  for (auto& entry : pDoc->streams) pDropped->push_back(std::move(entry.second));
  pDoc->streams.clear();
  pDoc->bytes = 0;
}

// Under g_lock: the document's record when it is served here and its
// streams' lists still hold (repaired as it was when they were made); the
// lists that no longer hold go into *pDropped.
PackedDocument* FindDocument(pdf_document* doc, Dropped* pDropped) {
  auto it = Documents().find(doc);
  if (it == Documents().end()) return nullptr;
  const int repaired = doc->repair_attempted;
  if (it->second.repaired != repaired) {
    DropStreams(&it->second, pDropped);
    it->second.repaired = repaired;
  }
  return &it->second;
}

// The documents served here, looked up without the lock at every object
// read of every document (most have no large object stream, and a look at
// the backend's table costs more than the read of an object parsed
// already): open addressing, a slot let go marked as such. Written under
// g_lock; beyond what the slots hold, every document is looked up.
constexpr size_t kHintSlots = 64;
std::atomic<pdf_document*> g_hints[kHintSlots];
std::atomic<bool> g_hintsFull{false};
pdf_document* const kLetGo = reinterpret_cast<pdf_document*>(uintptr_t{1});

size_t HintSlotOf(const pdf_document* doc) {
  return static_cast<size_t>((reinterpret_cast<uintptr_t>(doc) >> 4) * 0x9E3779B97F4A7C15ull >> 58) % kHintSlots;
}

bool MayServe(const pdf_document* doc) {
  if (!doc) return false;
  if (g_hintsFull.load(std::memory_order_relaxed)) return true;
  for (size_t k = 0, at = HintSlotOf(doc); k < kHintSlots; ++k, at = (at + 1) % kHintSlots) {
    const pdf_document* slot = g_hints[at].load(std::memory_order_relaxed);
    if (slot == doc) return true;
    if (!slot) return false;
  }
  return false;
}

// Under g_lock.
void Hint(pdf_document* doc) {
  for (size_t k = 0, at = HintSlotOf(doc); k < kHintSlots; ++k, at = (at + 1) % kHintSlots) {
    pdf_document* slot = g_hints[at].load(std::memory_order_relaxed);
    if (!slot || slot == kLetGo) {
      g_hints[at].store(doc, std::memory_order_relaxed);
      return;
    }
  }
  g_hintsFull.store(true, std::memory_order_relaxed);
}

// Under g_lock.
void Unhint(pdf_document* doc) {
  for (size_t k = 0, at = HintSlotOf(doc); k < kHintSlots; ++k, at = (at + 1) % kHintSlots) {
    pdf_document* slot = g_hints[at].load(std::memory_order_relaxed);
    if (!slot) return;
    if (slot == doc) {
      g_hints[at].store(kLetGo, std::memory_order_relaxed);
      // At the end of a run the slots let go are free again (no look-up
      // passes them to reach a document), so that runs stay short.
      while (!g_hints[(at + 1) % kHintSlots].load(std::memory_order_relaxed) &&
             g_hints[at].load(std::memory_order_relaxed) == kLetGo) {
        g_hints[at].store(nullptr, std::memory_order_relaxed);
        at = (at + kHintSlots - 1) % kHintSlots;
      }
      return;
    }
  }
}

// Whether the table lists kMinServedObjects objects or more in one object
// stream: only such a document is served here. Never throws.
bool HasLargeObjectStream(fz_context* ctx, pdf_document* doc) {
  std::unordered_map<int, int> counts;
  const int len = pdf_xref_len(ctx, doc);
  for (int num = 1; num < len; ++num) {
    pdf_xref_entry* entry = nullptr;
    fz_var(entry);
    fz_try(ctx) { entry = pdf_get_xref_entry(ctx, doc, num); }
    fz_catch(ctx) { entry = nullptr; }
    if (entry && entry->type == 'o' && entry->ofs > 0 && entry->ofs <= INT32_MAX &&
        ++counts[static_cast<int>(entry->ofs)] >= kMinServedObjects)
      return true;
  }
  return false;
}

// Whether the entry is one to serve here: packed in a stream, not parsed,
// the document read as it stands now (no older version, no repair going).
pdf_xref_entry* PackedEntry(fz_context* ctx, pdf_document* doc, int num) {
  if (!MayServe(doc) || num <= 0 || doc->xref_base != 0 || doc->repair_in_progress) return nullptr;
  pdf_xref_entry* entry = nullptr;
  fz_var(entry);
  fz_try(ctx) {
    if (num < pdf_xref_len(ctx, doc)) entry = pdf_get_xref_entry(ctx, doc, num);
  }
  fz_catch(ctx) { entry = nullptr; }
  if (!entry || entry->obj || entry->type != 'o' || entry->ofs <= 0 || entry->ofs > INT32_MAX) return nullptr;
  return entry;
}

bool IsWhite(unsigned char c) { return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32; }

// The header's pairs of object number and offset (after `first`) read
// straight from its bytes when it is the plain digits and white space that
// writers make, each pair as the backend's lexer reads it; false for
// anything else (a sign, a comment, a number of many digits, a pair out
// of range), which the lexer then reads. Adds to *pOut within what it
// holds (it allocates nothing).
bool ReadPlainHeader(const unsigned char* bytes, size_t first, size_t size, int count,
                     std::vector<std::pair<int, uint32_t>>* pOut) {
  size_t i = 0;
  auto next = [&](int64_t* pValue) {
    while (i < first && IsWhite(bytes[i])) ++i;
    const size_t start = i;
    int64_t value = 0;
    while (i < first && i - start < 18 && bytes[i] >= '0' && bytes[i] <= '9') value = value * 10 + (bytes[i++] - '0');
    if (i == start || (i < first && !IsWhite(bytes[i]))) return false;
    *pValue = value;
    return true;
  };
  for (int k = 0; k < count; ++k) {
    int64_t objnum = 0;
    int64_t offset = 0;
    if (!next(&objnum) || !next(&offset)) return false;
    if (objnum <= 0 || objnum > INT32_MAX || static_cast<uint64_t>(offset) >= size - first ||
        pOut->size() >= pOut->capacity())
      return false;
    pOut->emplace_back(static_cast<int>(objnum), static_cast<uint32_t>(offset));
  }
  return true;
}

// The plain objects most writers pack: dictionaries and arrays of names,
// numbers, simple strings, references and booleans, read straight from the
// decoded data. Anything else (a comment, an escape, a hexadecimal string,
// a null, a long number or name, an odd run of integers) makes the read
// give up, and the object is read by the backend's parser; what is read
// here is what that parser makes of the same bytes.
namespace plain {

using engine::detail::PlainLexer;
namespace plain_classes = engine::detail::plain_classes;

constexpr int kMaxDepth = engine::detail::kMaxPlainDepth;
constexpr size_t kMaxToken = engine::detail::kMaxPlainToken;

using Tok = engine::detail::PlainToken;

struct NameCache;

// The lexer, with what the parse needs besides.
struct Reader : PlainLexer {
  Reader(fz_context* c, pdf_document* d, const char* from, const char* to, NameCache* n)
      : PlainLexer{from, to}, ctx(c), doc(d), names(n) {}
  fz_context* ctx;
  pdf_document* doc;
  NameCache* names;
};

constexpr unsigned char kWhite = plain_classes::kWhite;
constexpr unsigned char kDelimiter = plain_classes::kDelimiter;
constexpr unsigned char kDigit = plain_classes::kDigit;
inline unsigned char ClassOf(char c) { return plain_classes::ClassOf(c); }

// The end of the regular characters from p.
const char* RegularEnd(const Reader* r, const char* p) { return r->RegularEnd(p); }

Tok Next(Reader* r) { return r->Next(); }

// The backend's names of its own (Type, Annot, Rect...) stand for
// themselves and are never freed: each is looked up in its table once per
// thread, not at every key and value.
struct NameCache {
  static constexpr size_t kSlots = 256;
  static constexpr size_t kLongest = 31;
  struct Slot {
    unsigned char len = 0;
    char text[kLongest];
    pdf_obj* name = nullptr;
  };
  Slot slots[kSlots];
};

size_t SlotOf(const char* text, size_t len) {
  size_t h = len;
  for (size_t i = 0; i < len; ++i) h = h * 31 + static_cast<unsigned char>(text[i]);
  return h % NameCache::kSlots;
}

// The token's text, ended by a zero.
void CopyText(const Reader* r, char (&out)[kMaxToken + 1]) {
  std::memcpy(out, r->text, r->len);
  out[r->len] = 0;
}

pdf_obj* Container(Reader* r, Tok open, int depth);

// The name the last token gives (kept for the caller).
pdf_obj* NameOf(Reader* r) {
  NameCache::Slot* slot = nullptr;
  if (r->len <= NameCache::kLongest) {
    slot = &r->names->slots[SlotOf(r->text, r->len)];
    if (slot->name && slot->len == r->len && !std::memcmp(slot->text, r->text, r->len)) return slot->name;
  }
  char text[kMaxToken + 1];
  CopyText(r, text);
  pdf_obj* name = pdf_new_name(r->ctx, text);
  if (slot && reinterpret_cast<intptr_t>(name) < reinterpret_cast<intptr_t>(PDF_LIMIT)) {
    slot->len = static_cast<unsigned char>(r->len);
    std::memcpy(slot->text, r->text, r->len);
    slot->name = name;
  }
  return name;
}

// The value of a simple token, or a container's (null: not plain).
pdf_obj* Value(Reader* r, Tok tok, int depth) {
  char text[kMaxToken + 1];
  switch (tok) {
    case Tok::kInt:
      return pdf_new_int(r->ctx, r->i);
    case Tok::kReal:
      CopyText(r, text);
      return pdf_new_real(r->ctx, fz_atof(text));
    case Tok::kName:
      return NameOf(r);
    case Tok::kString:
      return pdf_new_string(r->ctx, r->text, r->len);
    case Tok::kHexString: {
      char bytes[engine::detail::kMaxPlainHex / 2 + 1];
      return pdf_new_string(r->ctx, bytes, engine::detail::DecodePlainHex(r->text, r->len, bytes));
    }
    case Tok::kTrue:
      return PDF_TRUE;
    case Tok::kFalse:
      return PDF_FALSE;
    case Tok::kOpenArray:
    case Tok::kOpenDict:
      return Container(r, tok, depth + 1);
    default:
      return nullptr;
  }
}

// Up to two integers met in an array wait there: followed by R, they are a
// reference, the backend's way.
bool ParseArray(Reader* r, pdf_obj* array, int depth) {
  int64_t pending[2];
  int count = 0;
  for (;;) {
    const Tok tok = Next(r);
    if (tok == Tok::kInt) {
      if (count == 2) {
        pdf_array_push_int(r->ctx, array, pending[0]);
        pending[0] = pending[1];
        count = 1;
      }
      pending[count++] = r->i;
      continue;
    }
    if (tok == Tok::kR) {
      if (count != 2 || pending[0] <= 0 || pending[1] < 0) return false;
      pdf_array_push_drop(r->ctx, array,
                          pdf_new_indirect(r->ctx, r->doc, static_cast<int>(pending[0]), static_cast<int>(pending[1])));
      count = 0;
      continue;
    }
    for (int k = 0; k < count; ++k) pdf_array_push_int(r->ctx, array, pending[k]);
    count = 0;
    if (tok == Tok::kCloseArray) return true;
    pdf_obj* value = Value(r, tok, depth);
    if (!value) return false;
    pdf_array_push_drop(r->ctx, array, value);
  }
}

// A key's value: an integer followed by another key or the end stands
// alone, one followed by an integer and R is a reference.
bool ParseDict(Reader* r, pdf_obj* dict, int depth) {
  for (;;) {
    Tok tok = Next(r);
    if (tok == Tok::kCloseDict) return true;
    if (tok != Tok::kName) return false;
    pdf_obj* key = NameOf(r);
    pdf_obj* value = nullptr;
    bool ok = true;
    fz_var(key);
    fz_var(value);
    fz_var(ok);
    fz_try(r->ctx) {
      tok = Next(r);
      if (tok == Tok::kInt) {
        const int64_t a = r->i;
        const char* after = r->p;
        const Tok second = Next(r);
        if (second == Tok::kName || second == Tok::kCloseDict) {
          r->p = after;
          value = pdf_new_int(r->ctx, a);
        } else if (second == Tok::kInt && a > 0 && r->i >= 0) {
          const int64_t b = r->i;
          if (Next(r) == Tok::kR)
            value = pdf_new_indirect(r->ctx, r->doc, static_cast<int>(a), static_cast<int>(b));
        }
      } else {
        value = Value(r, tok, depth);
      }
      ok = value != nullptr;
      if (ok) pdf_dict_put(r->ctx, dict, key, value);
    }
    fz_always(r->ctx) {
      pdf_drop_obj(r->ctx, value);
      pdf_drop_obj(r->ctx, key);
    }
    fz_catch(r->ctx) { fz_rethrow(r->ctx); }
    if (!ok) return false;
  }
}

// A dictionary or array whose opening was read; null when it is not plain.
// What it made is dropped when the backend fails (it ran out of memory).
pdf_obj* Container(Reader* r, Tok open, int depth) {
  if (depth > kMaxDepth) return nullptr;
  pdf_obj* obj = nullptr;
  bool ok = false;
  fz_var(obj);
  fz_var(ok);
  fz_try(r->ctx) {
    if (open == Tok::kOpenDict) {
      obj = pdf_new_dict(r->ctx, r->doc, 8);
      ok = ParseDict(r, obj, depth);
    } else {
      obj = pdf_new_array(r->ctx, r->doc, 4);
      ok = ParseArray(r, obj, depth);
    }
  }
  fz_catch(r->ctx) {
    pdf_drop_obj(r->ctx, obj);
    fz_rethrow(r->ctx);
  }
  if (!ok) {
    pdf_drop_obj(r->ctx, obj);
    return nullptr;
  }
  return obj;
}

}  // namespace plain

// The same plain form read straight into engine objects, as the copy of
// the backend's parse would make them (FreshObjects::FromMuPDF). No backend
// call is made here.
namespace direct {

using namespace plain;

// Dictionaries of more entries than this the backend keeps in key order,
// not in the file's: read by the backend.
constexpr size_t kMostEntries = 100;

using Entries = std::vector<std::pair<CFX_ByteString, CPDF_ValueSlot>>;

// The shared table's names met, by their text: each is looked up in the
// table once per thread, not at every key and value.
struct NameNumbers {
  static constexpr size_t kSlots = 256;
  static constexpr size_t kLongest = 31;
  struct Slot {
    unsigned char len = 0;
    char text[kLongest];
    int number = -1;
  };
  Slot slots[kSlots];

  // The table's number of the name, or -1.
  int Of(std::string_view name) {
    if (name.size() > kLongest) return PDF_SharedNameNumber(name);
    Slot& slot = slots[SlotOf(name.data(), name.size())];
    if (slot.number >= 0 && slot.len == name.size() && !std::memcmp(slot.text, name.data(), name.size()))
      return slot.number;
    const int number = PDF_SharedNameNumber(name);
    if (number >= 0) {
      slot.len = static_cast<unsigned char>(name.size());
      std::memcpy(slot.text, name.data(), name.size());
      slot.number = number;
    }
    return number;
  }
};

// What one parse collects at each depth, kept for the thread's next parse.
struct Scratch {
  std::vector<CPDF_ValueSlot> values[kMaxDepth + 2];
  Entries entries[kMaxDepth + 2];
  NameNumbers names;
};

struct Parse {
  Reader r;
  CPDF_Document* pDoc;
  Scratch* scratch;
};

CPDF_Object* Container(Parse* e, Tok open, int depth);

CPDF_ValueSlot Name(Parse* e) {
  const std::string_view name(e->r.text, e->r.len);
  const int number = e->scratch->names.Of(name);
  return number >= 0 ? CPDF_ValueSlot::SharedName(number) : CPDF_ValueSlot(new CPDF_Name(CFX_ByteString(name)));
}

// The value of a simple token, or a container's; false when not plain.
bool Value(Parse* e, Tok tok, int depth, CPDF_ValueSlot* pOut) {
  Reader* r = &e->r;
  switch (tok) {
    case Tok::kInt:
      *pOut = CPDF_ValueSlot::Integer(r->i);
      return true;
    case Tok::kReal: {
      char text[kMaxToken + 1];
      CopyText(r, text);
      *pOut = CPDF_ValueSlot::Real(fz_atof(text));
      return true;
    }
    case Tok::kName:
      *pOut = Name(e);
      return true;
    case Tok::kString:
      *pOut = CPDF_ValueSlot(new CPDF_String(CFX_ByteString(r->text, static_cast<FX_STRSIZE>(r->len))));
      return true;
    case Tok::kTrue:
    case Tok::kFalse:
      *pOut = CPDF_ValueSlot::Boolean(tok == Tok::kTrue);
      return true;
    case Tok::kOpenArray:
    case Tok::kOpenDict: {
      CPDF_Object* obj = Container(e, tok, depth + 1);
      if (!obj) return false;
      *pOut = CPDF_ValueSlot(obj);
      return true;
    }
    default:
      return false;
  }
}

CPDF_ValueSlot Reference(Parse* e, int64_t num) {
  return CPDF_ValueSlot(new CPDF_Reference(e->pDoc, static_cast<DWORD>(num)));
}

// As plain::ParseArray.
bool ParseArray(Parse* e, std::vector<CPDF_ValueSlot>* pValues, int depth) {
  Reader* r = &e->r;
  int64_t pending[2];
  int count = 0;
  for (;;) {
    const Tok tok = Next(r);
    if (tok == Tok::kInt) {
      if (count == 2) {
        pValues->push_back(CPDF_ValueSlot::Integer(pending[0]));
        pending[0] = pending[1];
        count = 1;
      }
      pending[count++] = r->i;
      continue;
    }
    if (tok == Tok::kR) {
      if (count != 2 || pending[0] <= 0 || pending[1] < 0) return false;
      pValues->push_back(Reference(e, pending[0]));
      count = 0;
      continue;
    }
    for (int k = 0; k < count; ++k) pValues->push_back(CPDF_ValueSlot::Integer(pending[k]));
    count = 0;
    if (tok == Tok::kCloseArray) return true;
    CPDF_ValueSlot value;
    if (!Value(e, tok, depth, &value)) return false;
    pValues->push_back(std::move(value));
  }
}

// As plain::ParseDict; a key met again puts its value in the first one's
// place, as the backend does.
bool ParseDict(Parse* e, Entries* pEntries, int depth) {
  Reader* r = &e->r;
  for (;;) {
    Tok tok = Next(r);
    if (tok == Tok::kCloseDict) return true;
    if (tok != Tok::kName || pEntries->size() >= kMostEntries) return false;
    const std::string_view key(r->text, r->len);
    CPDF_ValueSlot value;
    bool ok = false;
    tok = Next(r);
    if (tok == Tok::kInt) {
      const int64_t a = r->i;
      const char* after = r->p;
      const Tok second = Next(r);
      if (second == Tok::kName || second == Tok::kCloseDict) {
        r->p = after;
        value = CPDF_ValueSlot::Integer(a);
        ok = true;
      } else if (second == Tok::kInt && a > 0 && r->i >= 0 && Next(r) == Tok::kR) {
        value = Reference(e, a);
        ok = true;
      }
    } else {
      ok = Value(e, tok, depth, &value);
    }
    if (!ok) return false;
    auto same = std::find_if(pEntries->begin(), pEntries->end(),
                             [&](const auto& entry) { return entry.first.AsStringView() == key; });
    if (same != pEntries->end())
      same->second = std::move(value);
    else if (const int number = e->scratch->names.Of(key); number >= 0)
      pEntries->emplace_back(PDF_SharedNameOfNumber(number), std::move(value));
    else
      pEntries->emplace_back(CFX_ByteString(key), std::move(value));
  }
}

CPDF_Object* Container(Parse* e, Tok open, int depth) {
  if (depth > kMaxDepth) return nullptr;
  if (open == Tok::kOpenDict) {
    Entries& entries = e->scratch->entries[depth];
    entries.clear();
    CPDF_Object* obj = ParseDict(e, &entries, depth) ? engine::detail::FreshObjects::NewDictionary(&entries) : nullptr;
    entries.clear();
    return obj;
  }
  std::vector<CPDF_ValueSlot>& values = e->scratch->values[depth];
  values.clear();
  CPDF_Object* obj = ParseArray(e, &values, depth) ? engine::detail::FreshObjects::NewArray(&values) : nullptr;
  values.clear();
  return obj;
}

}  // namespace direct

// Reads object stream `num` for serving: its decoded data and the list of
// its objects, or a stream left to the backend (small, not an object
// stream of the file, unreadable, its list damaged: the backend reads and
// reports it as it always did). Under no lock.
void ReadStream(fz_context* ctx, pdf_document* doc, int num, PackedStream* pOut) {
  pdf_obj* dict = nullptr;
  fz_buffer* data = nullptr;
  fz_stream* header = nullptr;
  pdf_lexbuf lexbuf;
  pdf_lexbuf_init(ctx, &lexbuf, PDF_LEXBUF_SMALL);
  std::vector<std::pair<int, uint32_t>>& objects = pOut->objects;
  bool ok = false;
  size_t first = 0;
  fz_var(dict);
  fz_var(data);
  fz_var(header);
  fz_var(ok);
  fz_var(first);
  fz_try(ctx) {
    pdf_xref_entry* entry = num < pdf_xref_len(ctx, doc) ? pdf_get_xref_entry(ctx, doc, num) : nullptr;
    // The stream itself stands in the file (a stream packed in another
    // is the backend's to refuse).
    if (entry && entry->type == 'n') {
      dict = pdf_load_object(ctx, doc, num);
      const int count = pdf_dict_get_int(ctx, dict, PDF_NAME(N));
      const int start = pdf_dict_get_int(ctx, dict, PDF_NAME(First));
      if (pdf_name_eq(ctx, pdf_dict_get(ctx, dict, PDF_NAME(Type)), PDF_NAME(ObjStm)) && count >= kMinServedObjects &&
          start >= 0 && pdf_obj_num_is_stream(ctx, doc, num)) {
        data = pdf_load_stream_number(ctx, doc, num);
        unsigned char* bytes = nullptr;
        const size_t size = fz_buffer_storage(ctx, data, &bytes);
        first = static_cast<size_t>(start);
        if (first <= size) {
          // A pair takes four bytes at least ("1 0 "): a count beyond what
          // the header holds reserves no more than that.
          objects.reserve(std::min(static_cast<size_t>(count), first / 4 + 1));
          ok = ReadPlainHeader(bytes, first, size, count, &objects);
          if (!ok) {
            objects.clear();
            header = fz_open_memory(ctx, bytes, first);
            // The pairs of object number and offset, as the backend reads them.
            ok = true;
            for (int i = 0; i < count && ok; ++i) {
              ok = pdf_lex(ctx, header, &lexbuf) == PDF_TOK_INT;
              const int64_t objnum = lexbuf.i;
              ok = ok && pdf_lex(ctx, header, &lexbuf) == PDF_TOK_INT;
              const int64_t offset = lexbuf.i;
              ok = ok && objnum > 0 && objnum <= INT32_MAX && offset >= 0 &&
                   static_cast<uint64_t>(offset) < size - first && objects.size() < objects.capacity();
              if (ok) objects.emplace_back(static_cast<int>(objnum), static_cast<uint32_t>(offset));
            }
          }
        }
      }
    }
  }
  fz_always(ctx) {
    fz_drop_stream(ctx, header);
    pdf_drop_obj(ctx, dict);
    pdf_lexbuf_fin(ctx, &lexbuf);
  }
  fz_catch(ctx) { ok = false; }
  if (!ok) {
    fz_drop_buffer(ctx, data);
    objects.clear();
    objects.shrink_to_fit();
    return;
  }
  const size_t size = fz_buffer_storage(ctx, data, nullptr);
  std::stable_sort(objects.begin(), objects.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  objects.erase(std::unique(objects.begin(), objects.end(),
                            [](const auto& a, const auto& b) { return a.first == b.first; }),
                objects.end());
  objects.shrink_to_fit();
  pOut->data = TakeData(data);
  pOut->size = size;
  pOut->first = first;
}

// Where object num starts in the stream (an offset into its data), or
// SIZE_MAX when it is not listed there.
size_t FindObject(const PackedStream& stream, int num) {
  auto it = std::lower_bound(stream.objects.begin(), stream.objects.end(), std::make_pair(num, uint32_t{0}));
  if (it == stream.objects.end() || it->first != num) return SIZE_MAX;
  return stream.first + it->second;
}

// Under g_lock: lets go of the streams used longest ago while the document
// keeps more than it may (never the one just used), into *pDropped.
void Trim(PackedDocument* pDoc, int keep, Dropped* pDropped) {
  while (pDoc->bytes > kMaxKeptBytes) {
    auto oldest = pDoc->streams.end();
    for (auto it = pDoc->streams.begin(); it != pDoc->streams.end(); ++it) {
      if (it->first != keep && it->second.data && (oldest == pDoc->streams.end() || it->second.lastUse < oldest->second.lastUse))
        oldest = it;
    }
    if (oldest == pDoc->streams.end()) return;
    pDoc->bytes -= oldest->second.size;
    pDropped->push_back(std::move(oldest->second));
    pDoc->streams.erase(oldest);
  }
}

// The data of stream `stream` (shared with the caller) and where object
// num starts in it, read first when needed; null when the stream is not
// served here or does not list num. While the stream is being read it is
// listed as served by the backend: a read that comes back to it (its
// Length packed in itself, say) goes to the backend, which refuses the loop.
Data Locate(fz_context* ctx, pdf_document* doc, int stream, int num, size_t* pAt, bool parse = false) {
  // Let go of after g_lock.
  Dropped dropped;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    PackedDocument* pDoc = FindDocument(doc, &dropped);
    if (!pDoc) return nullptr;
    auto [it, added] = pDoc->streams.try_emplace(stream);
    if (!added) {
      if (!it->second.data) return nullptr;
      it->second.lastUse = ++pDoc->clock;
      *pAt = num ? FindObject(it->second, num) : 0;
      if (*pAt == SIZE_MAX) return nullptr;
      if (parse) ++it->second.parsed;
      return it->second.data;
    }
  }
  PackedStream read;
  ReadStream(ctx, doc, stream, &read);
  Data data;
  std::lock_guard<std::mutex> lock(g_lock);
  PackedDocument* pDoc = FindDocument(doc, &dropped);
  auto it = pDoc ? pDoc->streams.find(stream) : PackedStreams::iterator();
  // Gone meanwhile (the document was repaired while the stream was read,
  // or is being forgotten): what was read is not kept.
  if (!pDoc || it == pDoc->streams.end() || it->second.data || !read.data) return nullptr;
  it->second = std::move(read);
  pDoc->bytes += it->second.size;
  it->second.lastUse = ++pDoc->clock;
  *pAt = num ? FindObject(it->second, num) : 0;
  if (*pAt != SIZE_MAX) {
    data = it->second.data;
    if (parse) ++it->second.parsed;
  }
  Trim(pDoc, stream, &dropped);
  return data;
}

}  // namespace

namespace engine::detail {

void ServePackedObjectsOnDemand(pdf_document* doc) {
  if (!doc) return;
  const bool large = HasLargeObjectStream(GetMuPDFContext(), doc);
  Dropped dropped;
  std::lock_guard<std::mutex> lock(g_lock);
  // A record left by a document dropped at this address is not this one's.
  auto it = Documents().find(doc);
  if (it != Documents().end()) {
    DropStreams(&it->second, &dropped);
    Documents().erase(it);
  }
  Unhint(doc);
  if (!large) return;
  Documents()[doc].repaired = doc->repair_attempted;
  Hint(doc);
}

void ForgetPackedObjects(pdf_document* doc) {
  Dropped dropped;
  std::lock_guard<std::mutex> lock(g_lock);
  Unhint(doc);
  auto it = Documents().find(doc);
  if (it == Documents().end()) return;
  DropStreams(&it->second, &dropped);
  Documents().erase(it);
}

size_t DropReadPackedStreams(pdf_document* doc) {
  Dropped dropped;
  std::lock_guard<std::mutex> lock(g_lock);
  PackedDocument* pDoc = FindDocument(doc, &dropped);
  if (!pDoc) return 0;
  size_t bytes = 0;
  for (auto it = pDoc->streams.begin(); it != pDoc->streams.end();) {
    if (it->second.data && it->second.parsed >= static_cast<size_t>(kMinServedObjects)) {
      bytes += it->second.size;
      pDoc->bytes -= it->second.size;
      dropped.push_back(std::move(it->second));
      it = pDoc->streams.erase(it);
    } else {
      ++it;
    }
  }
  return bytes;
}

size_t KeptPackedBytes(pdf_document* doc) {
  Dropped dropped;
  std::lock_guard<std::mutex> lock(g_lock);
  PackedDocument* pDoc = FindDocument(doc, &dropped);
  return pDoc ? pDoc->bytes : 0;
}

namespace {
// Made on the threads that read such objects only: every thread of the
// process would otherwise carry it. Null when there is no memory for it.
plain::NameCache* ThreadNames() {
  thread_local std::unique_ptr<plain::NameCache> names;
  if (!names) names.reset(new (std::nothrow) plain::NameCache);
  return names.get();
}
}  // namespace

pdf_obj* ParsePlainObject(fz_context* ctx, pdf_document* doc, const char* text, size_t size) {
  plain::NameCache* names = ThreadNames();
  if (!names) return nullptr;
  plain::Reader r(ctx, doc, text, text + size, names);
  const plain::Tok tok = plain::Next(&r);
  if (tok != plain::Tok::kOpenDict && tok != plain::Tok::kOpenArray) return nullptr;
  return plain::Container(&r, tok, 0);
}

const char* PlainObjectBody(const char* text, size_t size, int* pNum, int* pGen) {
  plain::Reader r(nullptr, nullptr, text, text + size, nullptr);
  if (plain::Next(&r) != plain::Tok::kInt || r.i <= 0 || r.i > PDF_MAX_OBJECT_NUMBER) return nullptr;
  const int num = static_cast<int>(r.i);
  if (plain::Next(&r) != plain::Tok::kInt || r.i < 0 || r.i > PDF_MAX_GEN_NUMBER) return nullptr;
  const int gen = static_cast<int>(r.i);
  // The keyword: "obj" standing alone.
  while (r.p < r.end && (plain::ClassOf(*r.p) & plain::kWhite)) ++r.p;
  const char* keyword = r.p;
  r.p = plain::RegularEnd(&r, keyword);
  if (r.p - keyword != 3 || std::memcmp(keyword, "obj", 3)) return nullptr;
  *pNum = num;
  *pGen = gen;
  return r.p;
}

bool PlainObjectEnds(const char* p, const char* end) {
  while (p < end && (plain::ClassOf(*p) & plain::kWhite)) ++p;
  return end - p >= 7 && !std::memcmp(p, "endobj", 6) && (plain::ClassOf(p[6]) & (plain::kWhite | plain::kDelimiter));
}

pdf_obj* ParsePlainIndirectObject(fz_context* ctx, pdf_document* doc, const char* text, size_t size, int* pNum,
                                  int* pGen, size_t* pUsed, bool* pStream) {
  plain::NameCache* names = ThreadNames();
  if (!names) return nullptr;
  int num = 0;
  int gen = 0;
  const char* body = PlainObjectBody(text, size, &num, &gen);
  if (!body) return nullptr;
  plain::Reader r(ctx, doc, body, text + size, names);
  const plain::Tok open = plain::Next(&r);
  if (open != plain::Tok::kOpenDict && open != plain::Tok::kOpenArray) return nullptr;
  pdf_obj* obj = plain::Container(&r, open, 0);
  if (!obj) return nullptr;
  // Then "endobj", ended by a white space or delimiter read here too, or
  // the dictionary of a stream whose data starts after "stream" and a line
  // end (anything else, or a text cut short, is the backend's to read).
  while (r.p < r.end && (plain::ClassOf(*r.p) & plain::kWhite)) ++r.p;
  const size_t left = static_cast<size_t>(r.end - r.p);
  size_t used = 0;
  bool bStream = false;
  if (PlainObjectEnds(r.p, r.end)) {
    used = 6;
  } else if (open == plain::Tok::kOpenDict && left >= 7 && !std::memcmp(r.p, "stream\n", 7)) {
    used = 7;
    bStream = true;
  } else if (open == plain::Tok::kOpenDict && left >= 8 && !std::memcmp(r.p, "stream\r\n", 8)) {
    used = 8;
    bStream = true;
  } else {
    pdf_drop_obj(ctx, obj);
    return nullptr;
  }
  *pNum = num;
  *pGen = gen;
  *pUsed = static_cast<size_t>(r.p + used - text);
  if (pStream) *pStream = bStream;
  return obj;
}

void ParsePackedObject(fz_context* ctx, pdf_document* doc, int num) {
  pdf_xref_entry* entry = PackedEntry(ctx, doc, num);
  if (!entry) return;
  const int stream = static_cast<int>(entry->ofs);
  size_t at = 0;
  const Data data = Locate(ctx, doc, stream, num, &at, true);
  if (!data) return;
  fz_stream* stm = nullptr;
  pdf_obj* obj = nullptr;
  pdf_lexbuf lexbuf;
  pdf_lexbuf_init(ctx, &lexbuf, PDF_LEXBUF_SMALL);
  fz_var(stm);
  fz_var(obj);
  fz_try(ctx) {
    unsigned char* bytes = nullptr;
    const size_t size = fz_buffer_storage(ctx, data.get(), &bytes);
    // The object reads on to the end of the stream's data, as the backend
    // reads it from the stream it decodes.
    obj = ParsePlainObject(ctx, doc, reinterpret_cast<const char*>(bytes) + at, size - at);
    if (!obj) {
      stm = fz_open_memory(ctx, bytes + at, size - at);
      obj = pdf_parse_stm_obj(ctx, doc, stm, &lexbuf);
    }
    // Still as it was (the parse reads no other object), it takes the
    // object as the backend's parse of the whole stream would.
    pdf_xref_entry* now = pdf_get_xref_entry(ctx, doc, num);
    if (now && !now->obj && now->type == 'o' && now->ofs == stream) {
      pdf_set_obj_parent(ctx, obj, num);
      now->obj = obj;
      obj = nullptr;
      fz_drop_buffer(ctx, now->stm_buf);
      now->stm_buf = nullptr;
    }
  }
  fz_always(ctx) {
    pdf_drop_obj(ctx, obj);
    fz_drop_stream(ctx, stm);
    pdf_lexbuf_fin(ctx, &lexbuf);
  }
  // What failed is the backend's to read and report.
  fz_catch(ctx) {}
}

CPDF_Object* ParsePackedObjectForEngine(fz_context* ctx, pdf_document* doc, int num, CPDF_Document* pDoc) {
  pdf_xref_entry* entry = PackedEntry(ctx, doc, num);
  if (!entry) return nullptr;
  size_t at = 0;
  const Data data = Locate(ctx, doc, static_cast<int>(entry->ofs), num, &at, true);
  if (!data) return nullptr;
  unsigned char* bytes = nullptr;
  const size_t size = fz_buffer_storage(ctx, data.get(), &bytes);
  if (at >= size) return nullptr;
  // Made on the threads that read such objects only.
  thread_local std::unique_ptr<direct::Scratch> scratch;
  if (!scratch) scratch = std::make_unique<direct::Scratch>();
  const char* text = reinterpret_cast<const char*>(bytes) + at;
  direct::Parse e{{ctx, doc, text, text + (size - at), nullptr}, pDoc, scratch.get()};
  const plain::Tok tok = plain::Next(&e.r);
  if (tok != plain::Tok::kOpenDict && tok != plain::Tok::kOpenArray) return nullptr;
  return direct::Container(&e, tok, 0);
}

bool IsPackedObjectServed(fz_context* ctx, pdf_document* doc, int num) {
  pdf_xref_entry* entry = PackedEntry(ctx, doc, num);
  if (!entry) return false;
  const int stream = static_cast<int>(entry->ofs);
  {
    // Asked for every object of the file as it opens: a stream read
    // already answers without its data being shared with the caller.
    Dropped dropped;
    std::lock_guard<std::mutex> lock(g_lock);
    PackedDocument* pDoc = FindDocument(doc, &dropped);
    if (!pDoc) return false;
    auto it = pDoc->streams.find(stream);
    if (it != pDoc->streams.end()) return it->second.data && FindObject(it->second, num) != SIZE_MAX;
  }
  size_t at = 0;
  return Locate(ctx, doc, stream, num, &at) != nullptr;
}

fz_buffer* KeepPackedStreamData(fz_context* ctx, pdf_document* doc, int stream) {
  if (!MayServe(doc) || stream <= 0) return nullptr;
  size_t at = 0;
  const Data data = Locate(ctx, doc, stream, 0, &at);
  return data ? fz_keep_buffer(ctx, data.get()) : nullptr;
}

}  // namespace engine::detail

// The backend's object loads, and the hooks its calls to them reach instead
// (the link renames the calls, see cmake/Dependencies.cmake). The backend's
// own calls inside its table code are not renamed: those read a packed
// object the backend's way, which leaves the objects parsed here as they
// are.
pdf_xref_entry* BackendCacheObject(fz_context* ctx, pdf_document* doc, int num) __asm__("__real_pdf_cache_object");
pdf_obj* BackendLoadObject(fz_context* ctx, pdf_document* doc, int num) __asm__("__real_pdf_load_object");
pdf_xref_entry* CacheObjectServingPacked(fz_context* ctx, pdf_document* doc, int num)
    __asm__("__wrap_pdf_cache_object");
pdf_obj* LoadObjectServingPacked(fz_context* ctx, pdf_document* doc, int num) __asm__("__wrap_pdf_load_object");
pdf_obj* BackendResolve(fz_context* ctx, pdf_obj* ref) __asm__("__real_pdf_resolve_indirect");
pdf_obj* BackendResolveChain(fz_context* ctx, pdf_obj* ref) __asm__("__real_pdf_resolve_indirect_chain");
pdf_obj* ResolveServingPacked(fz_context* ctx, pdf_obj* ref) __asm__("__wrap_pdf_resolve_indirect");
pdf_obj* ResolveChainServingPacked(fz_context* ctx, pdf_obj* ref) __asm__("__wrap_pdf_resolve_indirect_chain");

namespace {
// The object a reference names, parsed here first when it is served here.
// (A reference to a reference, which the chain follows, reads the second
// the backend's way.)
void ParseReferenced(fz_context* ctx, pdf_obj* ref) {
  if (pdf_is_indirect(ctx, ref))
    engine::detail::ParsePackedObject(ctx, pdf_get_indirect_document(ctx, ref), pdf_to_num(ctx, ref));
}
}  // namespace

pdf_xref_entry* CacheObjectServingPacked(fz_context* ctx, pdf_document* doc, int num) {
  engine::detail::ParsePackedObject(ctx, doc, num);
  return BackendCacheObject(ctx, doc, num);
}

pdf_obj* LoadObjectServingPacked(fz_context* ctx, pdf_document* doc, int num) {
  engine::detail::ParsePackedObject(ctx, doc, num);
  return BackendLoadObject(ctx, doc, num);
}

pdf_obj* ResolveServingPacked(fz_context* ctx, pdf_obj* ref) {
  ParseReferenced(ctx, ref);
  return BackendResolve(ctx, ref);
}

pdf_obj* ResolveChainServingPacked(fz_context* ctx, pdf_obj* ref) {
  ParseReferenced(ctx, ref);
  return BackendResolveChain(ctx, ref);
}
