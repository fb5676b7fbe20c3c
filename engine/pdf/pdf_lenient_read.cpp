#include "engine/pdf/pdf_lenient_read.h"

#include "engine/pdf/fx_mupdf_checkpoint.h"
#include "engine/pdf/pdf_packed_objects.h"
#include "engine/pdf/pdf_spilled_objects.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <string_view>
#include <unordered_set>
#include <vector>

// The parser below runs inside the backend's error handling (setjmp and
// longjmp): its frames hold no objects with destructors, and every object
// it makes is dropped in its own catch.

namespace {

std::mutex g_damagedLock;

std::unordered_set<pdf_document*>& DamagedDocuments() {
  static auto* documents = new std::unordered_set<pdf_document*>;
  return *documents;
}

// Whether this thread is inside the backend's open of a document, and
// whether that open read past damage.
thread_local bool t_opening = false;
thread_local bool t_openReadPastDamage = false;

void NoteReadPastDamage(pdf_document* doc) noexcept {
  if (!doc) return;
  if (t_opening) {
    t_openReadPastDamage = true;
    return;
  }
  try {
    std::lock_guard<std::mutex> lock(g_damagedLock);
    DamagedDocuments().insert(doc);
  } catch (...) {
  }
}

// Arrays and dictionaries nested deeper than this give the object up.
constexpr int kMaxNesting = 100;

// Reads the tokens of one object, one token ahead at most: a token read
// back keeps its text in the lexer's buffer until the next one is read.
struct Reader {
  fz_context* ctx;
  pdf_document* doc;
  fz_stream* f;
  pdf_lexbuf* buf;
  pdf_token pending;
  bool hasPending;
  int nesting;
  int dictionaries;  // dictionaries open around the token read
  bool ended;        // the object ended inside an array or dictionary
  pdf_token end;     // the token that ended it there
};

pdf_token Next(Reader* r) {
  if (r->hasPending) {
    r->hasPending = false;
    return r->pending;
  }
  return pdf_lex(r->ctx, r->f, r->buf);
}

void ReadBack(Reader* r, pdf_token t) {
  r->pending = t;
  r->hasPending = true;
}

// Tokens after which nothing more belongs to the object being read.
bool EndsObject(pdf_token t) {
  switch (t) {
    case PDF_TOK_EOF:
    case PDF_TOK_ENDOBJ:
    case PDF_TOK_STREAM:
    case PDF_TOK_ENDSTREAM:
    case PDF_TOK_OBJ:
    case PDF_TOK_XREF:
    case PDF_TOK_TRAILER:
    case PDF_TOK_STARTXREF:
    case PDF_TOK_NEWOBJ:
      return true;
    default:
      return false;
  }
}

void EndObject(Reader* r, pdf_token t) {
  r->ended = true;
  r->end = t;
}

// The object a token makes by itself (a new reference; the constants need
// none), or null for a token that makes none. A keyword where a value
// should be is null, as the backend reads it.
pdf_obj* SimpleValue(Reader* r, pdf_token t) {
  switch (t) {
    case PDF_TOK_NAME:
      return pdf_new_name(r->ctx, r->buf->scratch);
    case PDF_TOK_REAL:
      return pdf_new_real(r->ctx, r->buf->f);
    case PDF_TOK_STRING:
      return pdf_new_string(r->ctx, r->buf->scratch, r->buf->len);
    case PDF_TOK_INT:
      return pdf_new_int(r->ctx, r->buf->i);
    case PDF_TOK_TRUE:
      return PDF_TRUE;
    case PDF_TOK_FALSE:
      return PDF_FALSE;
    case PDF_TOK_NULL:
    case PDF_TOK_KEYWORD:
      return PDF_NULL;
    default:
      return nullptr;
  }
}

// The object a token makes as a value; a string the data ended inside
// ends the object instead, and makes none.
pdf_obj* TokenValue(Reader* r, pdf_token t) {
  if (t == PDF_TOK_STRING && r->f->eof && r->f->rp == r->f->wp) {
    EndObject(r, PDF_TOK_EOF);
    return nullptr;
  }
  return SimpleValue(r, t);
}

pdf_obj* ParseDict(Reader* r);
pdf_obj* ParseArray(Reader* r);

void Enter(Reader* r) {
  if (r->nesting >= kMaxNesting) fz_throw(r->ctx, FZ_ERROR_SYNTAX, "objects nested too deep");
  ++r->nesting;
}

// The value after a key, or null when it has none: ">>" right after the key
// (read back for the dictionary), the end of the object, or a token that
// is no value (passed over).
pdf_obj* ParseEntryValue(Reader* r) {
  const pdf_token t = Next(r);
  switch (t) {
    case PDF_TOK_OPEN_DICT:
      return ParseDict(r);
    case PDF_TOK_OPEN_ARRAY:
      return ParseArray(r);
    case PDF_TOK_CLOSE_DICT:
      ReadBack(r, t);
      return nullptr;
    case PDF_TOK_INT: {
      const int64_t a = r->buf->i;
      const pdf_token t2 = Next(r);
      if (t2 == PDF_TOK_INT) {
        const int64_t b = r->buf->i;
        const pdf_token t3 = Next(r);
        if (t3 == PDF_TOK_R) return pdf_new_indirect(r->ctx, r->doc, static_cast<int>(a), static_cast<int>(b));
        // The second integer stands where a key should be: passed over.
        ReadBack(r, t3);
      } else {
        ReadBack(r, t2);
      }
      return pdf_new_int(r->ctx, a);
    }
    default:
      if (EndsObject(t)) {
        EndObject(r, t);
        return nullptr;
      }
      return TokenValue(r, t);
  }
}

pdf_obj* ParseDict(Reader* r) {
  fz_context* ctx = r->ctx;
  Enter(r);
  pdf_obj* dict = pdf_new_dict(ctx, r->doc, 8);
  pdf_obj* key = nullptr;
  pdf_obj* val = nullptr;
  fz_var(key);
  fz_var(val);
  ++r->dictionaries;
  fz_try(ctx) {
    while (!r->ended) {
      const pdf_token t = Next(r);
      if (t == PDF_TOK_CLOSE_DICT) break;
      if (EndsObject(t)) {
        EndObject(r, t);
        break;
      }
      if (t != PDF_TOK_NAME) {
        // A token where a key should be is passed over; an array or a
        // dictionary there, whole.
        if (t == PDF_TOK_OPEN_DICT || t == PDF_TOK_OPEN_ARRAY) {
          val = t == PDF_TOK_OPEN_DICT ? ParseDict(r) : ParseArray(r);
          pdf_drop_obj(ctx, val);
          val = nullptr;
        }
        continue;
      }
      key = pdf_new_name(ctx, r->buf->scratch);
      val = ParseEntryValue(r);
      if (val) pdf_dict_put(ctx, dict, key, val);
      pdf_drop_obj(ctx, val);
      val = nullptr;
      pdf_drop_obj(ctx, key);
      key = nullptr;
    }
  }
  fz_catch(ctx) {
    pdf_drop_obj(ctx, val);
    pdf_drop_obj(ctx, key);
    pdf_drop_obj(ctx, dict);
    fz_rethrow(ctx);
  }
  --r->dictionaries;
  --r->nesting;
  return dict;
}

pdf_obj* ParseArray(Reader* r) {
  fz_context* ctx = r->ctx;
  Enter(r);
  pdf_obj* ary = pdf_new_array(ctx, r->doc, 4);
  pdf_obj* val = nullptr;
  fz_var(val);
  fz_try(ctx) {
    // Up to two integers held back, as they may start a reference.
    int held = 0;
    int64_t a = 0, b = 0;
    while (!r->ended) {
      const pdf_token t = Next(r);
      if (t != PDF_TOK_INT && t != PDF_TOK_R) {
        if (held > 0) pdf_array_push_int(ctx, ary, a);
        if (held > 1) pdf_array_push_int(ctx, ary, b);
        held = 0;
      }
      if (t == PDF_TOK_INT && held == 2) {
        pdf_array_push_int(ctx, ary, a);
        a = b;
        held = 1;
      }
      if (t == PDF_TOK_CLOSE_ARRAY) break;
      if (t == PDF_TOK_INT) {
        (held == 0 ? a : b) = r->buf->i;
        ++held;
        continue;
      }
      if (t == PDF_TOK_R) {
        // "R" after fewer than two integers is passed over.
        if (held == 2) {
          val = pdf_new_indirect(ctx, r->doc, static_cast<int>(a), static_cast<int>(b));
          pdf_array_push(ctx, ary, val);
          pdf_drop_obj(ctx, val);
          val = nullptr;
        } else if (held == 1) {
          pdf_array_push_int(ctx, ary, a);
        }
        held = 0;
        continue;
      }
      if (t == PDF_TOK_CLOSE_DICT) {
        // The end of the dictionary that holds the array ends it too.
        if (r->dictionaries > 0) {
          ReadBack(r, t);
          break;
        }
        continue;
      }
      if (EndsObject(t)) {
        EndObject(r, t);
        break;
      }
      if (t == PDF_TOK_OPEN_DICT)
        val = ParseDict(r);
      else if (t == PDF_TOK_OPEN_ARRAY)
        val = ParseArray(r);
      else
        val = TokenValue(r, t);
      if (val) pdf_array_push(ctx, ary, val);
      pdf_drop_obj(ctx, val);
      val = nullptr;
    }
  }
  fz_catch(ctx) {
    pdf_drop_obj(ctx, val);
    pdf_drop_obj(ctx, ary);
    fz_rethrow(ctx);
  }
  --r->nesting;
  return ary;
}

// The object's value, whatever token starts it.
pdf_obj* ParseValue(Reader* r) {
  const pdf_token t = Next(r);
  switch (t) {
    case PDF_TOK_OPEN_DICT:
      return ParseDict(r);
    case PDF_TOK_OPEN_ARRAY:
      return ParseArray(r);
    case PDF_TOK_INT: {
      const int64_t a = r->buf->i;
      const pdf_token t2 = Next(r);
      if (t2 == PDF_TOK_INT) {
        const int64_t b = r->buf->i;
        const pdf_token t3 = Next(r);
        if (t3 == PDF_TOK_R) return pdf_new_indirect(r->ctx, r->doc, static_cast<int>(a), static_cast<int>(b));
        ReadBack(r, t3);
      } else {
        ReadBack(r, t2);
      }
      return pdf_new_int(r->ctx, a);
    }
    default: {
      if (EndsObject(t)) {
        EndObject(r, t);
        return PDF_NULL;
      }
      pdf_obj* val = TokenValue(r, t);
      return val ? val : PDF_NULL;
    }
  }
}

Reader MakeReader(fz_context* ctx, pdf_document* doc, fz_stream* f, pdf_lexbuf* buf) {
  return Reader{ctx, doc, f, buf, PDF_TOK_ERROR, false, 0, 0, false, PDF_TOK_ERROR};
}

// Where a stream's data starts after "stream": past spaces and the end of
// the line.
int64_t StreamDataStart(fz_context* ctx, fz_stream* f) {
  int c = fz_read_byte(ctx, f);
  while (c == ' ') c = fz_read_byte(ctx, f);
  if (c == '\r') {
    if (fz_peek_byte(ctx, f) == '\n') fz_read_byte(ctx, f);
  } else if (c != '\n' && c != EOF) {
    fz_unread_byte(ctx, f);
  }
  return fz_tell(ctx, f);
}

// "N G obj" and its value at `start` of `f`, read past damage.
pdf_obj* ReadIndirectPastDamage(fz_context* ctx, pdf_document* doc, fz_stream* f, int64_t start, int* onum,
                                int* ogen, int64_t* ostmofs) {
  pdf_lexbuf buf;
  pdf_lexbuf_init(ctx, &buf, PDF_LEXBUF_SMALL);
  pdf_obj* obj = nullptr;
  int num = 0, gen = 0;
  int64_t stmofs = 0;
  fz_var(obj);
  fz_var(num);
  fz_var(gen);
  fz_var(stmofs);
  fz_try(ctx) {
    fz_seek(ctx, f, start, SEEK_SET);
    if (pdf_lex(ctx, f, &buf) != PDF_TOK_INT) fz_throw(ctx, FZ_ERROR_SYNTAX, "expected object number");
    num = static_cast<int>(buf.i);
    if (pdf_lex(ctx, f, &buf) != PDF_TOK_INT) fz_throw(ctx, FZ_ERROR_SYNTAX, "expected generation number");
    gen = static_cast<int>(buf.i);
    if (pdf_lex(ctx, f, &buf) != PDF_TOK_OBJ) fz_throw(ctx, FZ_ERROR_SYNTAX, "expected 'obj' keyword");
    Reader r = MakeReader(ctx, doc, f, &buf);
    obj = ParseValue(&r);
    const pdf_token after = r.ended ? r.end : Next(&r);
    if (after == PDF_TOK_STREAM) stmofs = StreamDataStart(ctx, f);
  }
  fz_always(ctx) { pdf_lexbuf_fin(ctx, &buf); }
  fz_catch(ctx) {
    pdf_drop_obj(ctx, obj);
    fz_rethrow(ctx);
  }
  if (onum) *onum = num;
  if (ogen) *ogen = gen;
  if (ostmofs) *ostmofs = stmofs;
  return obj;
}

// The bytes an object of an object stream is read from, kept as they are
// read: its stream hands them out once. A stream over the record pulls them
// from the object's stream in pieces, and can go back to any byte read.
struct Record {
  fz_stream* chain;
  unsigned char* data;
  size_t len;
  size_t cap;
  size_t lastPull;  // the bytes the last piece took from the chain
  unsigned char inlineData[1024];
};

// Pieces small enough that an object seldom outgrows the record's own room.
constexpr size_t kRecordPiece = 256;

int NextRecorded(fz_context* ctx, fz_stream* stm, size_t max) {
  Record* rec = static_cast<Record*>(stm->state);
  size_t n = fz_available(ctx, rec->chain, max);
  if (n == 0) return EOF;
  if (n > kRecordPiece) n = kRecordPiece;
  if (rec->len + n > rec->cap) {
    const size_t cap = rec->cap * 2 > rec->len + n ? rec->cap * 2 : rec->len + n;
    unsigned char* grown = static_cast<unsigned char*>(fz_malloc(ctx, cap));
    std::memcpy(grown, rec->data, rec->len);
    if (rec->data != rec->inlineData) fz_free(ctx, rec->data);
    rec->data = grown;
    rec->cap = cap;
  }
  std::memcpy(rec->data + rec->len, rec->chain->rp, n);
  rec->chain->rp += n;
  rec->lastPull = n;
  stm->rp = rec->data + rec->len;
  rec->len += n;
  stm->wp = rec->data + rec->len;
  stm->pos += static_cast<int64_t>(n);
  return *stm->rp++;
}

// Goes back (or on) to a byte already read; other places are refused.
void SeekRecorded(fz_context* ctx, fz_stream* stm, int64_t offset, int whence) {
  Record* rec = static_cast<Record*>(stm->state);
  if (whence == SEEK_CUR) offset += fz_tell(ctx, stm);
  if (whence == SEEK_END || offset < 0 || static_cast<uint64_t>(offset) > rec->len)
    fz_throw(ctx, FZ_ERROR_GENERIC, "cannot seek in the object's bytes");
  stm->rp = rec->data + offset;
  stm->wp = rec->data + rec->len;
  stm->pos = static_cast<int64_t>(rec->len);
}

void StartRecord(fz_stream* chain, Record* rec, fz_stream* stm) {
  rec->chain = chain;
  rec->data = rec->inlineData;
  rec->len = 0;
  rec->cap = sizeof rec->inlineData;
  rec->lastPull = 0;
  std::memset(stm, 0, sizeof *stm);
  stm->refs = 1;
  stm->state = rec;
  stm->next = NextRecorded;
  stm->seek = SeekRecorded;
}

// Gives the chain back the bytes of its last piece that were not read
// (the object's stream stands where the object ended), and frees the record.
void EndRecord(fz_context* ctx, Record* rec, fz_stream* stm) {
  size_t unread = static_cast<size_t>(stm->wp - stm->rp);
  if (unread > rec->lastPull) unread = rec->lastPull;
  rec->chain->rp -= unread;
  if (rec->data != rec->inlineData) fz_free(ctx, rec->data);
  rec->data = nullptr;
}

// The backend reads on past a token where a key should be that follows a
// number ("/Flags 32 MS /ItalicAngle 0"), but makes the number null and
// warns: such an object is read again too.
const char kLostValueWarning[] = "invalid indirect reference in dict";

// Whether this warning was given since `count` warnings (the count of the
// backend's last message, `same` whether that was this warning).
struct WarningWatch {
  int count;
  bool same;
};

WarningWatch WatchLostValues(fz_context* ctx) {
  return {ctx->warn.count, std::strcmp(ctx->warn.message, kLostValueWarning) == 0};
}

bool LostValueSince(fz_context* ctx, const WarningWatch& watch) {
  return std::strcmp(ctx->warn.message, kLostValueWarning) == 0 && (!watch.same || ctx->warn.count != watch.count);
}

// Whether the backend's failure to parse an object is one to read past:
// not a lack of memory, a stop asked for, or damage it repairs itself.
bool ReadAgainAfter(fz_context* ctx) {
  const int code = fz_caught(ctx);
  return code == FZ_ERROR_SYNTAX || code == FZ_ERROR_GENERIC || code == FZ_ERROR_MINOR;
}

}  // namespace

// The backend's own parsers, and the hooks its calls to them reach instead
// (the link renames the calls, see cmake/Dependencies.cmake).
pdf_obj* BackendParseIndirectObject(fz_context* ctx, pdf_document* doc, fz_stream* f, int* onum, int* ogen,
                                    int64_t* ostmofs, int* try_repair) __asm__("__real_pdf_parse_ind_obj");
pdf_obj* BackendParseStreamObject(fz_context* ctx, pdf_document* doc, fz_stream* f, pdf_lexbuf* buf)
    __asm__("__real_pdf_parse_stm_obj");
pdf_obj* ParseIndirectObjectPastDamage(fz_context* ctx, pdf_document* doc, fz_stream* f, int* onum, int* ogen,
                                       int64_t* ostmofs, int* try_repair) __asm__("__wrap_pdf_parse_ind_obj");
pdf_obj* ParseStreamObjectPastDamage(fz_context* ctx, pdf_document* doc, fz_stream* f, pdf_lexbuf* buf)
    __asm__("__wrap_pdf_parse_stm_obj");

thread_local size_t t_plainReadsPastThePiece = 0;

pdf_obj* ParseIndirectObjectPastDamage(fz_context* ctx, pdf_document* doc, fz_stream* f, int* onum, int* ogen,
                                       int64_t* ostmofs, int* try_repair) {
  // An object of the plain form (a page's thousands of links each are) is
  // read from the piece of the file at hand, or from the file's bytes when
  // it runs on past the piece, as the backend would read it, at a fraction
  // of the cost of its lexer. The piece is the one the backend's first read
  // would take; the stream then reads on over the object's bytes.
  const int64_t start = fz_tell(ctx, f);
  if (size_t available = fz_available(ctx, f, 1)) {
    const unsigned char* bytes = f->rp;
    const unsigned char* whole = nullptr;
    size_t wholeSize = 0;
    bool bPastPiece = false;
    if (engine::detail::PeekCheckedBuffer(ctx, f, &whole, &wholeSize) && wholeSize > available) {
      bytes = whole;
      available = wholeSize;
      bPastPiece = true;
    }
    int num = 0;
    int gen = 0;
    size_t used = 0;
    bool bStream = false;
    pdf_obj* obj = engine::detail::ParsePlainIndirectObject(ctx, doc, reinterpret_cast<const char*>(bytes), available,
                                                            &num, &gen, &used, &bStream);
    // An object of a document's temporary file that runs on past the piece
    // (a page of many links): read with what follows, up to its end.
    thread_local std::vector<unsigned char> spilled;
    bool bFromSpill = false;
    // (Only when the piece holds no end of an object: one that ends in it
    // is no object of the plain form.)
    if (!obj && whole == nullptr &&
        std::string_view(reinterpret_cast<const char*>(bytes), available).find("endobj") == std::string_view::npos &&
        engine::detail::PeekSpilledObjectBytes(ctx, f, &spilled) && spilled.size() > available) {
      obj = engine::detail::ParsePlainIndirectObject(ctx, doc, reinterpret_cast<const char*>(spilled.data()),
                                                     spilled.size(), &num, &gen, &used, &bStream);
      bFromSpill = obj != nullptr;
      bPastPiece = bFromSpill;
      if (spilled.capacity() > (size_t{1} << 20)) std::vector<unsigned char>().swap(spilled);
    }
    if (obj && bFromSpill) {
      // Read on there straight past the object.
      fz_try(ctx) { fz_seek(ctx, f, start + static_cast<int64_t>(used), SEEK_SET); }
      fz_catch(ctx) {
        pdf_drop_obj(ctx, obj);
        obj = nullptr;
        if (fz_caught(ctx) == FZ_ERROR_TRYLATER) fz_rethrow(ctx);
        fz_seek(ctx, f, start, SEEK_SET);
      }
    } else if (obj) {
      if (used <= static_cast<size_t>(f->wp - f->rp)) {
        f->rp += used;
      } else {
        fz_try(ctx) {
          if (fz_skip(ctx, f, used) != used) fz_throw(ctx, FZ_ERROR_SYNTAX, "cannot read past the object");
        }
        fz_catch(ctx) {
          pdf_drop_obj(ctx, obj);
          obj = nullptr;
          // A stop asked for goes on; a file that ends short is read again
          // the backend's way, from the start.
          if (fz_caught(ctx) == FZ_ERROR_TRYLATER) fz_rethrow(ctx);
        }
        if (!obj) fz_seek(ctx, f, start, SEEK_SET);
      }
    }
    if (obj) {
      if (bPastPiece) ++t_plainReadsPastThePiece;
      if (onum) *onum = num;
      if (ogen) *ogen = gen;
      if (ostmofs) *ostmofs = bStream ? fz_tell(ctx, f) : 0;
      return obj;
    }
  }
  const WarningWatch watch = WatchLostValues(ctx);
  pdf_obj* obj = nullptr;
  fz_var(obj);
  fz_try(ctx) { obj = BackendParseIndirectObject(ctx, doc, f, onum, ogen, ostmofs, try_repair); }
  fz_catch(ctx) {
    // A header the backend cannot read makes it rebuild the table.
    if (!ReadAgainAfter(ctx) || (try_repair && *try_repair)) fz_rethrow(ctx);
    obj = ReadIndirectPastDamage(ctx, doc, f, start, onum, ogen, ostmofs);
    NoteReadPastDamage(doc);
    return obj;
  }
  if (LostValueSince(ctx, watch)) {
    // Read again; the backend's object stands if that fails.
    pdf_obj* reread = nullptr;
    fz_var(reread);
    fz_try(ctx) { reread = ReadIndirectPastDamage(ctx, doc, f, start, onum, ogen, ostmofs); }
    fz_catch(ctx) {
      if (!ReadAgainAfter(ctx)) {
        pdf_drop_obj(ctx, obj);
        fz_rethrow(ctx);
      }
    }
    if (reread) {
      pdf_drop_obj(ctx, obj);
      obj = reread;
      NoteReadPastDamage(doc);
    }
  }
  return obj;
}

pdf_obj* ParseStreamObjectPastDamage(fz_context* ctx, pdf_document* doc, fz_stream* f, pdf_lexbuf* buf) {
  // The object's bytes pass through a record, as its stream cannot go back.
  Record rec;
  fz_stream recorded;
  StartRecord(f, &rec, &recorded);
  const WarningWatch watch = WatchLostValues(ctx);
  pdf_obj* obj = nullptr;
  bool failed = false;
  bool again = false;
  fz_var(obj);
  fz_var(failed);
  fz_var(again);
  fz_try(ctx) {
    obj = BackendParseStreamObject(ctx, doc, &recorded, buf);
    again = LostValueSince(ctx, watch);
  }
  fz_catch(ctx) {
    if (!ReadAgainAfter(ctx)) {
      EndRecord(ctx, &rec, &recorded);
      fz_rethrow(ctx);
    }
    failed = again = true;
  }
  if (again) {
    // Read again from the start, to where the data ends; an object the
    // backend made stands if that fails.
    pdf_obj* reread = nullptr;
    fz_var(reread);
    fz_try(ctx) {
      fz_seek(ctx, &recorded, 0, SEEK_SET);
      Reader r = MakeReader(ctx, doc, &recorded, buf);
      reread = ParseValue(&r);
    }
    fz_catch(ctx) {
      if (failed || !ReadAgainAfter(ctx)) {
        pdf_drop_obj(ctx, obj);
        EndRecord(ctx, &rec, &recorded);
        fz_rethrow(ctx);
      }
    }
    if (reread) {
      pdf_drop_obj(ctx, obj);
      obj = reread;
      NoteReadPastDamage(doc);
    }
  }
  EndRecord(ctx, &rec, &recorded);
  return obj;
}

namespace engine::detail {

size_t CountPlainReadsPastThePiece() { return t_plainReadsPastThePiece; }

bool WasReadPastDamage(pdf_document* doc) {
  if (!doc) return false;
  std::lock_guard<std::mutex> lock(g_damagedLock);
  return DamagedDocuments().count(doc) != 0;
}

void ForgetReadPastDamage(pdf_document* doc) {
  std::lock_guard<std::mutex> lock(g_damagedLock);
  DamagedDocuments().erase(doc);
}

BackendOpenScope::BackendOpenScope() : m_bOuterOpen(t_opening), m_bOuterDamage(t_openReadPastDamage) {
  t_opening = true;
  t_openReadPastDamage = false;
}

BackendOpenScope::~BackendOpenScope() {
  t_opening = m_bOuterOpen;
  t_openReadPastDamage = m_bOuterDamage;
}

void BackendOpenScope::Opened(pdf_document* doc) {
  if (!doc) return;
  ForgetReadPastDamage(doc);
  if (!t_openReadPastDamage) return;
  t_opening = false;
  NoteReadPastDamage(doc);
  t_opening = true;
}

}  // namespace engine::detail
