#include "engine/pdf/CPDF_Document.h"

#include "engine/core/fx_pdf_string.h"

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Name.h"
#include "engine/pdf/CPDF_Null.h"
#include "engine/pdf/CPDF_Number.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Reference.h"
#include "engine/pdf/pdf_packed_objects.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/fx_decode_limits.h"
#include "engine/pdf/fx_file_snapshot.h"
#include "engine/pdf/fx_mupdf_checkpoint.h"
#include "engine/pdf/fx_mupdf_document.h"
#include "engine/pdf/fx_render_workers.h"
#include "engine/pdf/pdf_cached_objects.h"
#include "engine/pdf/pdf_object_text.h"
#include "engine/pdf/pdf_spilled_objects.h"
#include "engine/pdf/pdf_wide_numbers.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <type_traits>
#include <optional>
#include <string>
#include <string_view>

using engine::detail::GetMuPDFContext;

namespace {

// Whether reading more of the file may still make the backend repair it
// (which rebuilds its objects from the file, dropping changes made
// before). A file that needed no repair at open had a table pointing at the
// header of every object it lists, none in an object stream (any other
// file is read whole at open): every object is found where the table says
// and reading it repairs nothing, so such a file is not read whole before
// its first change.
bool ReadsMayRepair(CPDF_Parser* pParser) {
  return pParser && pParser->IsRebuilt();
}

// Page trees deeper than this are treated as damaged.
constexpr int kMaxTreeDepth = 64;

fz_buffer* NewBuffer(fz_context* ctx, const std::vector<BYTE>& data) {
  return fz_new_buffer_from_copied_data(ctx, data.empty() ? reinterpret_cast<const BYTE*>("") : data.data(),
                                        data.size());
}

// The temporary file of spilled stream data, read as the document's file.
struct SpillFile {
  int fd;
  unsigned char buffer[64 * 1024];
};

int NextSpill(fz_context* ctx, fz_stream* stm, size_t) {
  auto* state = static_cast<SpillFile*>(stm->state);
  ssize_t n = -1;
  do {
    n = ::pread(state->fd, state->buffer, sizeof state->buffer, static_cast<off_t>(stm->pos));
  } while (n < 0 && errno == EINTR);
  if (n < 0) fz_throw(ctx, FZ_ERROR_GENERIC, "cannot read the temporary stream data");
  stm->rp = state->buffer;
  stm->wp = state->buffer + n;
  stm->pos += n;
  return n == 0 ? EOF : *stm->rp++;
}

// An object of the temporary file is at most this long when it is read
// whole for a parse (longer ones go the backend's way).
constexpr size_t kMostPeekedObject = size_t{64} << 20;

void SeekSpill(fz_context* ctx, fz_stream* stm, int64_t offset, int whence) {
  auto* state = static_cast<SpillFile*>(stm->state);
  int64_t at = offset;
  if (whence == SEEK_CUR) {
    at = stm->pos - (stm->wp - stm->rp) + offset;
  } else if (whence == SEEK_END) {
    struct stat st;
    if (::fstat(state->fd, &st) != 0) fz_throw(ctx, FZ_ERROR_GENERIC, "cannot seek in the temporary stream data");
    at = st.st_size + offset;
  }
  if (at < 0) at = 0;
  // A place already read into the buffer is read from there: the streams
  // are mostly small and read in the order they were written, so most of
  // them lie in the piece read for the one before.
  const int64_t start = stm->pos - (stm->wp - state->buffer);
  if (at >= start && at <= stm->pos) {
    stm->rp = state->buffer + (at - start);
    return;
  }
  stm->pos = at;
  stm->rp = stm->wp = state->buffer;
}

void DropSpill(fz_context* ctx, void* p) {
  auto* state = static_cast<SpillFile*>(p);
  ::close(state->fd);
  fz_free(ctx, state);
}

bool WriteAll(int fd, const BYTE* data, size_t size, int64_t at) {
  return engine::detail::WriteFileAt(fd, data, size, static_cast<uint64_t>(at));
}



// Copies objects from one backend document into another (CopyObjectsFrom):
// each object once, numbered in the target before its contents are copied
// (so that cycles end), its contents from a work list, never by recursion
// through references.
class BackendCopier {
 public:
  // bForgetParses: the source may let go of the objects it parsed for the
  // copy once they are copied (see Fill).
  BackendCopier(fz_context* ctx, pdf_document* src, CPDF_DocumentBackend* dst, CPDF_Document::ObjectMap* map,
                const std::set<DWORD>& blocked, const CPDF_Document::CopyRules* pRules, bool bForgetParses)
      : m_ctx(ctx), m_src(src), m_dst(dst), m_map(map), m_blocked(blocked), m_pRules(pRules),
        m_srcLen(pdf_xref_len(ctx, src)), m_firstCopy(pdf_xref_len(ctx, dst->doc)), m_batch(ctx, dst),
        m_forgetParses(bForgetParses) {}
  BackendCopier(const BackendCopier&) = delete;
  BackendCopier& operator=(const BackendCopier&) = delete;

  // The target's number for source object num, copied on the next Drain
  // when it is new there (with the rules or as stored); 0 for null. May throw.
  int Map(int num, bool bRules) {
    if (num > 0)
      if (const DWORD mapped = m_map->Find(static_cast<DWORD>(num))) return static_cast<int>(mapped);
    if (num <= 0 || num >= m_srcLen || m_blocked.count(static_cast<DWORD>(num)) || !Readable(num)) return 0;
    const int copy = pdf_create_object(m_ctx, m_dst->doc);
    m_map->Set(static_cast<DWORD>(num), static_cast<DWORD>(copy));
    m_work.push_back({num, copy, bRules ? kRules : kAsStored, m_lastLaidOut});
    m_lastLaidOut = kNone;
    if (CopyNote* note = NoteOf(copy)) note->pending = true;
    return copy;
  }

  // Whether the source reads object num as something other than null (as
  // the engine's object model reads it); one it cannot read is copied as
  // null, never as a reference to nothing. The source keeps what it read
  // until the object is copied (see Fill).
  bool Readable(int num) {
    fz_context* ctx = m_ctx;
    m_lastLaidOut = kNone;
    pdf_obj* obj = nullptr;
    bool readable = false;
    fz_var(obj);
    fz_var(readable);
    fz_try(ctx) {
      if (m_forgetParses) {
        const pdf_xref_entry* entry = pdf_get_xref_entry(ctx, m_src, num);
        if (entry && !entry->obj) {
          if (m_parsedHere.size() < static_cast<size_t>(m_srcLen)) m_parsedHere.resize(static_cast<size_t>(m_srcLen));
          m_parsedHere[static_cast<size_t>(num)] = true;
        }
      }
      // An object whose text is of the plain form reads as what it holds:
      // it is printed from there (PrintFromText), not parsed.
      if (RenderFileText(num)) {
        readable = true;
      } else {
        obj = pdf_load_object(ctx, m_src, num);
        readable = !pdf_is_null(ctx, obj);
      }
    }
    fz_always(ctx) { pdf_drop_obj(ctx, obj); }
    fz_catch(ctx) { readable = false; }
    return readable;
  }

  // A root: Map without throwing; -1 when the backend failed. A page root
  // (parent given) is copied as a page under that parent.
  int TryMapRoot(int num, DWORD parent) {
    int copy = 0;
    fz_var(copy);
    const size_t before = m_work.size();
    fz_try(m_ctx) { copy = Map(num, m_pRules != nullptr); }
    fz_catch(m_ctx) { copy = -1; }
    if (parent && m_work.size() > before) {
      m_work.back().mode = kPage;
      m_parents[m_work.back().copy] = static_cast<int>(parent);
    }
    return copy;
  }

  // Fills every numbered copy. FALSE when one could not be copied (it is
  // left null).
  bool Drain() {
    bool ok = true;
    // In the order they were met, as the engine's own copies are numbered.
    for (size_t next = 0; next < m_work.size(); ++next) {
      const Work item = m_work[next];
      if (!Fill(item)) ok = false;
    }
    m_work.clear();
    ForgetAllLaidOut();
    ForgetCopied();
    // Written before anyone reads them (copies that cannot be stay in
    // memory: nothing is lost).
    m_batch.Flush();
    return ok;
  }

  // Every annotation of a copied page that names a page names that one.
  // Those copied in this call were named as they were copied (the pages
  // come first, a page met later winning); the others, copied before, are
  // named here.
  bool NameAnnotationPages() {
    fz_context* ctx = m_ctx;
    bool ok = true;
    fz_var(ok);
    for (const auto& [annot, page] : m_copiedAnnotPages) {
      pdf_obj* obj = nullptr;
      fz_var(obj);
      fz_try(ctx) {
        obj = pdf_load_object(ctx, m_dst->doc, annot);
        if (pdf_is_dict(ctx, obj) && pdf_dict_get(ctx, obj, PDF_NAME(P)))
          pdf_dict_put_drop(ctx, obj, PDF_NAME(P), pdf_new_indirect(ctx, m_dst->doc, page, 0));
      }
      fz_always(ctx) { pdf_drop_obj(ctx, obj); }
      fz_catch(ctx) { ok = false; }
    }
    m_copiedAnnotPages.clear();
    return ok;
  }

  bool WideIntegers() const { return m_wide; }

 private:
  // Nesting deeper than this inside one object copies as null (outside data).
  static constexpr int kMaxDepth = 128;
  enum Mode { kAsStored, kRules, kPage };
  static constexpr size_t kNone = SIZE_MAX;
  struct Work {
    int num;
    int copy;
    Mode mode;
    size_t laidOut;  // its text laid out from the file's (RenderFileText), or kNone
  };

  pdf_obj* Copy(pdf_obj* obj, int depth, bool bRules) {
    fz_context* ctx = m_ctx;
    if (!obj || depth > kMaxDepth) return PDF_NULL;
    if (pdf_is_indirect(ctx, obj)) {
      const int num = Map(pdf_to_num(ctx, obj), bRules);
      return num ? pdf_new_indirect(ctx, m_dst->doc, num, 0) : PDF_NULL;
    }
    if (pdf_is_bool(ctx, obj)) return pdf_to_bool(ctx, obj) ? PDF_TRUE : PDF_FALSE;
    // Numbers and names belong to no document and are never changed in
    // place: both documents hold the one object. Strings are copied.
    if (pdf_is_int(ctx, obj)) {
      const int64_t value = pdf_to_int64(ctx, obj);
      if (value > INT32_MAX || value < INT32_MIN) m_wide = true;
      return pdf_keep_obj(ctx, obj);
    }
    if (pdf_is_real(ctx, obj) || pdf_is_name(ctx, obj)) return pdf_keep_obj(ctx, obj);
    if (pdf_is_string(ctx, obj)) return pdf_new_string(ctx, pdf_to_str_buf(ctx, obj), pdf_to_str_len(ctx, obj));
    if (pdf_is_array(ctx, obj)) {
      const int n = pdf_array_len(ctx, obj);
      pdf_obj* out = pdf_new_array(ctx, m_dst->doc, n > 0 ? n : 1);
      fz_try(ctx) {
        for (int i = 0; i < n; ++i)
          pdf_array_push_drop(ctx, out, Copy(pdf_array_get(ctx, obj, i), depth + 1, bRules));
      }
      fz_catch(ctx) {
        pdf_drop_obj(ctx, out);
        fz_rethrow(ctx);
      }
      return out;
    }
    if (pdf_is_dict(ctx, obj)) return CopyDict(obj, depth, -1, bRules ? kRules : kAsStored);
    return PDF_NULL;
  }

  // A destination under the rules: a name gets the suffix, a page index
  // the offset; any other is copied.
  pdf_obj* CopyDestination(pdf_obj* dest, int depth) {
    fz_context* ctx = m_ctx;
    pdf_obj* direct = pdf_resolve_indirect(ctx, dest);
    if (!direct || depth > kMaxDepth) return PDF_NULL;
    if (pdf_is_string(ctx, direct) || pdf_is_name(ctx, direct)) {
      std::string name = pdf_is_name(ctx, direct)
                             ? std::string(pdf_to_name(ctx, direct))
                             : std::string(pdf_to_str_buf(ctx, direct), pdf_to_str_len(ctx, direct));
      name.append(m_pRules->destSuffix.c_str(), static_cast<size_t>(m_pRules->destSuffix.GetLength()));
      return pdf_new_string(ctx, name.data(), name.size());
    }
    pdf_obj* first = pdf_is_array(ctx, direct) ? pdf_resolve_indirect(ctx, pdf_array_get(ctx, direct, 0)) : nullptr;
    if (first && pdf_is_number(ctx, first)) {
      const int n = pdf_array_len(ctx, direct);
      pdf_obj* out = pdf_new_array(ctx, m_dst->doc, n);
      fz_try(ctx) {
        pdf_array_push_int(ctx, out, static_cast<int64_t>(pdf_to_int(ctx, first)) + m_pRules->pageOffset);
        for (int i = 1; i < n; ++i) pdf_array_push_drop(ctx, out, Copy(pdf_array_get(ctx, direct, i), depth + 1, true));
      }
      fz_catch(ctx) {
        pdf_drop_obj(ctx, out);
        fz_rethrow(ctx);
      }
      return out;
    }
    return Copy(dest, depth, true);
  }

  // Whether a dictionary is a GoTo, GoToR or GoToE action without a file.
  bool IsGoToWithoutFile(pdf_obj* dict) {
    fz_context* ctx = m_ctx;
    if (pdf_dict_get(ctx, dict, PDF_NAME(F))) return false;
    pdf_obj* kind = pdf_dict_get(ctx, dict, PDF_NAME(S));
    const char* name = pdf_is_name(ctx, kind) ? pdf_to_name(ctx, kind) : pdf_is_string(ctx, kind) ? pdf_to_str_buf(ctx, kind) : nullptr;
    return name && (!strcasecmp(name, "GoTo") || !strcasecmp(name, "GoToR") || !strcasecmp(name, "GoToE"));
  }

  // A dictionary; a stream's (streamLength >= 0) with the length of its
  // data as its Length. A page's (mode kPage) without its Parent and Type.
  pdf_obj* CopyDict(pdf_obj* obj, int depth, int64_t streamLength, Mode mode) {
    fz_context* ctx = m_ctx;
    const int n = pdf_dict_len(ctx, obj);
    const bool bGoTo = mode == kRules && IsGoToWithoutFile(obj);
    pdf_obj* out = pdf_new_dict(ctx, m_dst->doc, n > 0 ? n : 1);
    fz_try(ctx) {
      for (int i = 0; i < n; ++i) {
        pdf_obj* key = pdf_dict_get_key(ctx, obj, i);
        if (!pdf_is_name(ctx, key)) continue;
        pdf_obj* value = pdf_dict_get_val(ctx, obj, i);
        if (streamLength >= 0 && pdf_name_eq(ctx, key, PDF_NAME(Length))) {
          pdf_dict_put_int(ctx, out, key, streamLength);
        } else if (mode == kPage) {
          if (pdf_name_eq(ctx, key, PDF_NAME(Parent)) || pdf_name_eq(ctx, key, PDF_NAME(Type))) continue;
          const bool bDrawing = pdf_name_eq(ctx, key, PDF_NAME(Resources)) ||
                                pdf_name_eq(ctx, key, PDF_NAME(Contents)) || !strcmp(pdf_to_name(ctx, key), "Thumb");
          pdf_dict_put_drop(ctx, out, key, Copy(value, depth + 1, !bDrawing));
        } else if (mode == kRules && (pdf_name_eq(ctx, key, PDF_NAME(Dest)) || (bGoTo && pdf_name_eq(ctx, key, PDF_NAME(D))))) {
          pdf_dict_put_drop(ctx, out, key, CopyDestination(value, depth + 1));
        } else {
          pdf_dict_put_drop(ctx, out, key, Copy(value, depth + 1, mode == kRules && !pdf_name_eq(ctx, key, PDF_NAME(AP))));
        }
      }
    }
    fz_catch(ctx) {
      pdf_drop_obj(ctx, out);
      fz_rethrow(ctx);
    }
    return out;
  }

  bool Fill(const Work& item) {
    fz_context* ctx = m_ctx;
    pdf_document* dst = m_dst->doc;
    const int num = item.num;
    const int copyNum = item.copy;
    pdf_obj* obj = nullptr;
    pdf_obj* copy = nullptr;
    pdf_obj* ref = nullptr;
    fz_buffer* buf = nullptr;
    bool ok = true;
    bool fromText = false;
    fz_var(obj);
    fz_var(copy);
    fz_var(ref);
    fz_var(buf);
    fz_var(ok);
    fz_var(fromText);
    if (CopyNote* note = NoteOf(copyNum)) note->pending = false;
    // Integers beyond 32 bits are met per object: such an object stays in
    // memory, where they are kept whole.
    const bool wideBefore = m_wide;
    m_wide = false;
    fz_try(ctx) {
      // Most objects of a file are printed straight from its text.
      fromText = PrintFromText(item);
      if (fromText) engine::detail::NoteCopyFromFileText();
      if (!fromText) {
        obj = pdf_load_object(ctx, m_src, num);
        const bool bStream = pdf_is_dict(ctx, obj) && pdf_obj_num_is_stream(ctx, m_src, num);
        if (bStream) buf = pdf_load_raw_stream_number(ctx, m_src, num);
        // Most copies go into the temporary file as text printed straight
        // from the object read, without being made as objects first.
        if (m_batch.CanTake() && Print(item, obj, buf) && m_batch.AddText(copyNum, m_text, buf)) {
          // Nothing of it stays in memory.
        } else if (!bStream) {
          if (item.mode == kPage && pdf_is_dict(ctx, obj)) {
            copy = CopyDict(obj, 0, -1, kPage);
            pdf_dict_put(ctx, copy, PDF_NAME(Type), PDF_NAME(Page));
            pdf_dict_put_drop(ctx, copy, PDF_NAME(Parent), pdf_new_indirect(ctx, dst, m_parents[copyNum], 0));
          } else {
            copy = Copy(obj, 0, item.mode != kAsStored);
          }
          ApplyRules(item, copy);
          // Written whole into the document's temporary file, the copy leaves
          // memory at once; where that cannot be, it stays there.
          if (m_wide || !m_batch.Add(copyNum, copy, nullptr)) pdf_update_object(ctx, dst, copyNum, copy);
        } else {
          unsigned char* data = nullptr;
          const size_t len = fz_buffer_storage(ctx, buf, &data);
          copy = CopyDict(obj, 0, static_cast<int64_t>(len), item.mode == kAsStored ? kAsStored : kRules);
          pdf_dict_put_int(ctx, copy, PDF_NAME(Length), static_cast<int64_t>(len));
          ApplyRules(item, copy);
          if (m_wide || !m_batch.Add(copyNum, copy, buf)) {
            const int64_t spilled = engine::detail::SpillStreamData(ctx, m_dst, data, len);
            pdf_update_object(ctx, dst, copyNum, copy);
            if (spilled > 0) {
              // Read from the temporary file when used, as a file's stream is.
              pdf_xref_entry* x = pdf_get_xref_entry(ctx, dst, copyNum);
              if (!x) fz_throw(ctx, FZ_ERROR_GENERIC, "no entry for the stream");
              fz_drop_buffer(ctx, x->stm_buf);
              x->stm_buf = nullptr;
              x->stm_ofs = spilled;
            } else {
              ref = pdf_new_indirect(ctx, dst, copyNum, 0);
              pdf_update_stream(ctx, dst, ref, buf, 1);
            }
          }
        }
      }
    }
    fz_always(ctx) {
      pdf_drop_obj(ctx, obj);
      pdf_drop_obj(ctx, copy);
      pdf_drop_obj(ctx, ref);
      fz_drop_buffer(ctx, buf);
    }
    fz_catch(ctx) { ok = false; }
    // An object the source parsed for this copy alone goes once copied
    // (when nothing else holds it): a page's thousands of links would
    // otherwise stay parsed as long as the source document.
    if (m_forgetParses && !fromText && static_cast<size_t>(num) < m_parsedHere.size() &&
        m_parsedHere[static_cast<size_t>(num)]) {
      m_copiedHere.push_back(num);
      if (m_copiedHere.size() >= kForgetBatch) ForgetCopied();
    }
    m_wide = m_wide || wideBefore;
    if (!ok) {
      fz_try(ctx) { pdf_update_object(ctx, dst, copyNum, PDF_NULL); }
      fz_catch(ctx) {}
    }
    return ok;
  }

  // The copy's text (m_text): what Copy and CopyDict would make of obj,
  // with the same references mapped and the rules applied, printed
  // straight from it in the compact form (a space wherever two tokens
  // would run together). FALSE for what only a copy made in memory keeps
  // (an integer beyond 32 bits), for a cross-reference or object stream
  // (the writer leaves them out) and for a page that is a stream.
  bool Print(const Work& item, pdf_obj* obj, fz_buffer* data) {
    fz_context* ctx = m_ctx;
    m_text.clear();
    m_bare = false;
    m_unprintable = false;
    const CopyNote* pNote = NoteOf(item.copy);
    const CopyNote note = pNote ? *pNote : CopyNote();
    if (pdf_is_dict(ctx, obj)) {
      pdf_obj* type = pdf_dict_get(ctx, obj, PDF_NAME(Type));
      if (pdf_name_eq(ctx, type, PDF_NAME(ObjStm)) || pdf_name_eq(ctx, type, PDF_NAME(XRef))) return false;
      Top top;
      top.page = item.mode == kPage ? item.copy : 0;
      top.parent = item.mode == kPage ? m_parents[item.copy] : 0;
      top.annotOf = note.annotOf;
      if (m_pRules) {
        const auto renamed = m_pRules->fieldNames.find(static_cast<DWORD>(item.num));
        if (renamed != m_pRules->fieldNames.end()) top.rename = &renamed->second;
      }
      if (data) {
        if (item.mode == kPage) return false;
        PrintDict(obj, 0, static_cast<int64_t>(fz_buffer_storage(ctx, data, nullptr)),
                  item.mode == kAsStored ? kAsStored : kRules, &top, 0);
      } else {
        PrintDict(obj, 0, -1, item.mode, &top, 0);
      }
    } else if (note.annotsOf && pdf_is_array(ctx, obj)) {
      PrintAnnots(obj, 0, note.annotsOf);
    } else {
      PrintValue(obj, 0, item.mode != kAsStored);
    }
    return !m_unprintable;
  }

  // Objects of the source's file printed straight from its text, without
  // being parsed into objects first (a page's thousands of links each cost
  // a dozen of them otherwise): an object of the plain form the backend
  // reads with ParsePlainIndirectObject, printed as Print prints what that
  // makes of it. Readable reads the text once (RenderFileText): it notes
  // what of it the printing rules treat specially, and lays the copy's text
  // out with its references left open, which Fill fills in as it maps them.
  // An object that meets such a rule (a destination, an annotation's P, a
  // page, a renamed field...) is parsed and printed as before.
  enum : uint8_t {
    kTextDestKey = 1,   // a dictionary in it has a Dest or D entry
    kTextTopP = 2,      // it is a dictionary with a P entry
    kTextTopDict = 4,   // it is an array holding a dictionary
    kTextLeftOut = 8,   // it is a dictionary typed ObjStm or XRef
    kTextTopArray = 16,  // it is an array
  };
  // Dictionaries of more entries than this the backend keeps in key order,
  // not in the file's: parsed.
  static constexpr size_t kMostTextEntries = 100;

  // A reference left open in a laid out text: where its number goes (in the
  // object's text), the source's number, whether the rules reach it (no AP
  // on the way) and whether it is an entry of the object itself, an array
  // (an annotation when that is a page's Annots).
  struct OpenRef {
    uint32_t at;
    int num;
    bool bRules;
    bool bTop;
  };
  // A laid out text: its place in m_laidOut and its references' in
  // m_openRefs (counted from the start of each, see the bases), its object
  // and where the file has it, what of it the rules treat specially.
  struct LaidOut {
    size_t textAt;
    size_t textSize;
    size_t refsAt;
    size_t refsCount;
    int num;
    int64_t ofs;
    uint8_t flags;
  };

  // Where the text of source object num starts after "N G obj", when the
  // backend would read the object from there now and has not parsed it (an
  // unencrypted file held in memory, read as it stands, whose table names
  // the object there); null otherwise. *pEnd: the end of the file's bytes.
  const char* FileText(int num, const char** pEnd) {
    fz_context* ctx = m_ctx;
    pdf_document* doc = m_src;
    if (!m_fromText || doc->crypt || doc->repair_in_progress || doc->file_reading_linearly || doc->xref_base != 0 ||
        (doc->local_xref && doc->local_xref_nesting > 0))
      return nullptr;
    const unsigned char* data = nullptr;
    size_t size = 0;
    if (!engine::detail::CheckedBufferBytes(ctx, doc->file, &data, &size)) return nullptr;
    const pdf_xref_entry* entry = pdf_get_xref_entry(ctx, doc, num);
    if (!entry || entry->obj || entry->type != 'n' || entry->stm_buf || entry->ofs <= 0 ||
        static_cast<uint64_t>(entry->ofs) >= size)
      return nullptr;
    const char* text = reinterpret_cast<const char*>(data) + entry->ofs;
    m_lastOfs = entry->ofs;
    int onum = 0;
    int ogen = 0;
    const char* body = engine::detail::PlainObjectBody(text, size - static_cast<size_t>(entry->ofs), &onum, &ogen);
    if (!body || onum != num || ogen != entry->gen) return nullptr;
    *pEnd = reinterpret_cast<const char*>(data) + size;
    return body;
  }

  // A real of the plain form (a minus, digits and a point) as PutReal prints
  // what the backend reads from it. A real of at most six significant
  // digits from 10^-6 to 10^7 reads as the float nearest to it, whose
  // shortest digits that read back alike are its own, and which fz_grisu
  // gives (larger ones it gives with every digit of the float's integral
  // part): they are laid out straight from the text. Any other is read.
  void PutPlainReal(const char* text, size_t len) {
    char digits[engine::detail::kMaxPlainToken + 1];
    int n = 0;
    int point = 0;
    bool bPoint = false;
    const bool bNegative = len && text[0] == '-';
    for (size_t k = bNegative ? 1 : 0; k < len; ++k) {
      if (text[k] == '.') {
        bPoint = true;
      } else if (n || text[k] != '0') {
        digits[n++] = text[k];
        if (!bPoint) ++point;
      } else if (bPoint) {
        --point;  // a zero between the point and the first digit
      }
    }
    while (n && digits[n - 1] == '0') --n;
    if (n == 0 || n > 6 || point > 7 || point < -5) {
      PutReadReal(text, len);
      return;
    }
    PutRealDigits(bNegative, digits, n, point);
  }

  // A real read as the backend reads it, and printed by PutReal. The same
  // text prints alike: what was printed for the last texts met is kept (a
  // page's links repeat the same few coordinates).
  struct RealMemo {
    unsigned char textSize = 0;  // 0: none kept
    unsigned char printedSize = 0;
    char text[15];
    char printed[24];
  };
  static constexpr size_t kRealMemos = 1024;
  void PutReadReal(const char* text, size_t len) {
    RealMemo* memo = nullptr;
    if (len <= sizeof memo->text) {
      size_t h = len;
      for (size_t k = 0; k < len; ++k) h = h * 131 + static_cast<unsigned char>(text[k]);
      if (m_realMemos.empty()) m_realMemos.resize(kRealMemos);
      memo = &m_realMemos[h % kRealMemos];
      if (memo->textSize == len && !std::memcmp(memo->text, text, len)) {
        if (m_bare) m_text += ' ';
        m_text.append(memo->printed, memo->printedSize);
        m_bare = true;
        return;
      }
    }
    char copy[engine::detail::kMaxPlainToken + 1];
    const size_t size = std::min(len, sizeof copy - 1);
    std::memcpy(copy, text, size);
    copy[size] = 0;
    // (PutReal starts with a space after a bare token and ends bare.)
    if (m_bare) m_text += ' ';
    m_bare = false;
    const size_t at = m_text.size();
    PutReal(fz_atof(copy));
    m_bare = true;
    if (memo && m_text.size() - at <= sizeof memo->printed) {
      memo->textSize = static_cast<unsigned char>(len);
      std::memcpy(memo->text, text, len);
      memo->printedSize = static_cast<unsigned char>(m_text.size() - at);
      std::memcpy(memo->printed, m_text.data() + at, m_text.size() - at);
    }
  }

  // Lays out the text of object num when it is of that plain form in the
  // file (into m_laidOut, its number m_lastLaidOut). The copy's text being
  // printed (m_text) is left as it is.
  bool RenderFileText(int num) {
    m_lastLaidOut = kNone;
    const char* end = nullptr;
    const char* body = FileText(num, &end);
    if (!body) return false;
    engine::detail::PlainLexer lex{body, end};
    const engine::detail::PlainToken open = lex.Next();
    if (open != engine::detail::PlainToken::kOpenDict && open != engine::detail::PlainToken::kOpenArray) return false;
    std::swap(m_text, m_layout);
    const bool bare = m_bare;
    m_text.clear();
    m_bare = false;
    const size_t refsBefore = m_openRefs.size();
    uint8_t flags = open == engine::detail::PlainToken::kOpenArray ? kTextTopArray : 0;
    const bool ok = (open == engine::detail::PlainToken::kOpenDict ? TextDict(&lex, 0, true, &flags)
                                                                    : TextArray(&lex, 0, true, &flags, kTextTopDict)) &&
                    engine::detail::PlainObjectEnds(lex.p, end);
    if (ok) {
      m_laidOutRecords.push_back({m_laidOutBase + m_laidOut.size(), m_text.size(), m_openRefsBase + refsBefore,
                                  m_openRefs.size() - refsBefore, num, m_lastOfs, flags});
      m_laidOut += m_text;
      m_lastLaidOut = m_laidOutFirst + m_laidOutRecords.size() - 1;
    } else {
      m_openRefs.resize(refsBefore);
    }
    std::swap(m_text, m_layout);
    m_bare = bare;
    return ok;
  }

  // Lets go of the laid out texts up to number `id` (their objects are
  // filled in the order they were met); the space they took goes once it is
  // most of what is kept.
  void ForgetAllLaidOut() { ForgetLaidOut(SIZE_MAX - 1); }
  void ForgetLaidOut(size_t id) {
    while (!m_laidOutRecords.empty() && m_laidOutFirst <= id) {
      m_laidOutRecords.pop_front();
      ++m_laidOutFirst;
    }
    if (m_laidOutRecords.empty()) {
      m_laidOutBase += m_laidOut.size();
      m_laidOut.clear();
      m_openRefsBase += m_openRefs.size();
      m_openRefs.clear();
      return;
    }
    const size_t textUsed = m_laidOutRecords.front().textAt;
    const size_t refsUsed = m_laidOutRecords.front().refsAt;
    if (textUsed - m_laidOutBase >= (size_t{1} << 20) && (textUsed - m_laidOutBase) * 2 >= m_laidOut.size()) {
      m_laidOut.erase(0, textUsed - m_laidOutBase);
      m_laidOutBase = textUsed;
    }
    if (refsUsed - m_openRefsBase >= 4096 && (refsUsed - m_openRefsBase) * 2 >= m_openRefs.size()) {
      m_openRefs.erase(m_openRefs.begin(), m_openRefs.begin() + static_cast<ptrdiff_t>(refsUsed - m_openRefsBase));
      m_openRefsBase = refsUsed;
    }
  }

  // The copy of item printed from its laid out text into the batch, as Print
  // prints the object parsed, its references mapped in the order met; FALSE
  // (nothing printed, nothing mapped) when it is not to be printed so. May
  // throw.
  bool PrintFromText(const Work& item) {
    if (item.laidOut == kNone || item.laidOut < m_laidOutFirst) return false;
    const size_t id = item.laidOut;
    const LaidOut rec = m_laidOutRecords[id - m_laidOutFirst];
    const bool ok = rec.num == item.num && PrintLaidOut(item, rec);
    ForgetLaidOut(id);
    return ok;
  }

  bool PrintLaidOut(const Work& item, const LaidOut& rec) {
    if (item.mode == kPage || !m_batch.CanTake()) return false;
    const CopyNote* pNote = NoteOf(item.copy);
    const CopyNote note = pNote ? *pNote : CopyNote();
    const uint8_t flags = rec.flags;
    const int annotsOf = (flags & kTextTopArray) ? note.annotsOf : 0;
    if ((flags & kTextLeftOut) || (item.mode == kRules && (flags & kTextDestKey)) ||
        (!(flags & kTextTopArray) && note.annotOf && (flags & kTextTopP)) || (annotsOf && (flags & kTextTopDict)))
      return false;
    if (m_pRules && m_pRules->fieldNames.count(static_cast<DWORD>(item.num))) return false;
    // Read as it was laid out: the file's table still names the text, and
    // the object has not been parsed since.
    const pdf_xref_entry* entry = pdf_get_xref_entry(m_ctx, m_src, item.num);
    if (!entry || entry->obj || entry->type != 'n' || entry->ofs != rec.ofs || m_src->repair_in_progress) return false;
    // As PrintDict and PrintValue, or PrintAnnots for a page's Annots.
    const bool bRules = annotsOf || item.mode == kRules;
    m_text.clear();
    size_t done = 0;
    for (size_t k = 0; k < rec.refsCount; ++k) {
      // (Mapping may lay out other objects: nothing is held across it.)
      const OpenRef ref = m_openRefs[rec.refsAt - m_openRefsBase + k];
      m_text.append(m_laidOut, rec.textAt - m_laidOutBase + done, ref.at - done);
      done = ref.at;
      const int num = Map(ref.num, bRules && ref.bRules);
      if (num) {
        char digits[16];
        const auto stop = std::to_chars(digits, digits + sizeof digits, num).ptr;
        m_text.append(digits, static_cast<size_t>(stop - digits));
        m_text += " 0 R";
        if (annotsOf && ref.bTop) NoteAnnotation(num, annotsOf);
      } else {
        m_text += "null";
      }
    }
    m_text.append(m_laidOut, rec.textAt - m_laidOutBase + done, rec.textSize - done);
    return m_batch.AddText(item.copy, m_text, nullptr);
  }

  // A reference, left open (as PutRef: it starts and ends bare).
  void PutOpenRef(int64_t num, bool bRules, bool bTop) {
    if (m_bare) m_text += ' ';
    m_openRefs.push_back({static_cast<uint32_t>(m_text.size()), static_cast<int>(num), bRules, bTop});
    m_bare = true;
  }

  // A simple value or a container of the plain text, from its first token,
  // laid out as PrintValue prints what the backend reads from it (bRules:
  // no AP on the way; what the rules treat specially into *pFlags). FALSE
  // when it is not of the plain form.
  bool TextValue(engine::detail::PlainLexer* lex, engine::detail::PlainToken tok, int depth, bool bRules,
                 uint8_t* pFlags) {
    using engine::detail::PlainToken;
    switch (tok) {
      case PlainToken::kInt:
        PutInt(lex->i);
        return true;
      case PlainToken::kReal:
        PutPlainReal(lex->text, lex->len);
        return true;
      case PlainToken::kName:
        PutName(std::string_view(lex->text, lex->len));
        return true;
      case PlainToken::kString:
        PutString(lex->text, lex->len);
        return true;
      case PlainToken::kHexString: {
        char bytes[engine::detail::kMaxPlainHex / 2 + 1];
        PutString(bytes, engine::detail::DecodePlainHex(lex->text, lex->len, bytes));
        return true;
      }
      case PlainToken::kTrue:
      case PlainToken::kFalse:
        Put(tok == PlainToken::kTrue ? "true" : "false", true, true);
        return true;
      case PlainToken::kOpenArray:
        return depth + 1 <= engine::detail::kMaxPlainDepth && TextArray(lex, depth + 1, bRules, pFlags);
      case PlainToken::kOpenDict:
        return depth + 1 <= engine::detail::kMaxPlainDepth && TextDict(lex, depth + 1, bRules, pFlags);
      default:
        return false;
    }
  }

  // An array whose "[" was read, as the backend reads it (up to two integers
  // wait: followed by R, they are a reference). dictFlag: noted when it
  // holds a dictionary.
  bool TextArray(engine::detail::PlainLexer* lex, int depth, bool bRules, uint8_t* pFlags, uint8_t dictFlag = 0) {
    using engine::detail::PlainToken;
    Put("[", false, false);
    int64_t pending[2];
    int count = 0;
    for (;;) {
      const PlainToken tok = lex->Next();
      if (tok == PlainToken::kInt) {
        if (count == 2) {
          PutInt(pending[0]);
          pending[0] = pending[1];
          count = 1;
        }
        pending[count++] = lex->i;
        continue;
      }
      if (tok == PlainToken::kR) {
        if (count != 2 || pending[0] <= 0 || pending[1] < 0) return false;
        PutOpenRef(pending[0], bRules, depth == 0);
        count = 0;
        continue;
      }
      for (int k = 0; k < count; ++k) PutInt(pending[k]);
      count = 0;
      if (tok == PlainToken::kCloseArray) {
        Put("]", false, false);
        return true;
      }
      if (tok == PlainToken::kOpenDict) *pFlags |= dictFlag;
      if (!TextValue(lex, tok, depth, bRules, pFlags)) return false;
    }
  }

  // A dictionary whose "<<" was read, as the backend reads it (an integer
  // followed by another key or the end stands alone); one that names a key
  // twice or has too many entries is not taken.
  bool TextDict(engine::detail::PlainLexer* lex, int depth, bool bRules, uint8_t* pFlags) {
    using engine::detail::PlainToken;
    Put("<<", false, false);
    std::vector<std::string_view>& keys = m_textKeys[depth];
    keys.clear();
    for (;;) {
      PlainToken tok = lex->Next();
      if (tok == PlainToken::kCloseDict) {
        Put(">>", false, false);
        return true;
      }
      if (tok != PlainToken::kName || keys.size() >= kMostTextEntries) return false;
      const std::string_view key(lex->text, lex->len);
      if (std::find(keys.begin(), keys.end(), key) != keys.end()) return false;
      keys.push_back(key);
      if (key == "Dest" || key == "D") *pFlags |= kTextDestKey;
      if (depth == 0 && key == "P") *pFlags |= kTextTopP;
      PutName(key);
      const bool bValueRules = bRules && key != "AP";
      tok = lex->Next();
      if (tok == PlainToken::kInt) {
        const int64_t a = lex->i;
        const char* after = lex->p;
        const PlainToken second = lex->Next();
        if (second == PlainToken::kName || second == PlainToken::kCloseDict) {
          lex->p = after;
          PutInt(a);
        } else if (second == PlainToken::kInt && a > 0 && lex->i >= 0 && lex->Next() == PlainToken::kR) {
          PutOpenRef(a, bValueRules, false);
        } else {
          return false;
        }
        continue;
      }
      if (depth == 0 && key == "Type" && tok == PlainToken::kName) {
        const std::string_view type(lex->text, lex->len);
        if (type == "ObjStm" || type == "XRef") *pFlags |= kTextLeftOut;
      }
      if (!TextValue(lex, tok, depth, bValueRules, pFlags)) return false;
    }
  }

  // The rules for the object copied itself: a page (its number, its parent),
  // a renamed field's name, the page an annotation names.
  struct Top {
    int page = 0;
    int parent = 0;
    const CFX_ByteString* rename = nullptr;
    int annotOf = 0;
  };

  void Put(std::string_view token, bool startsBare, bool endsBare) {
    if (m_bare && startsBare) m_text += ' ';
    m_text.append(token);
    m_bare = endsBare;
  }
  // (As Put of its digits, bare at both ends: the space and the digits go
  // in one piece.)
  void PutInt(int64_t value) {
    char digits[24];
    char* at = digits;
    if (m_bare) *at++ = ' ';
    at = std::to_chars(at, digits + sizeof digits, value).ptr;
    m_text.append(digits, static_cast<size_t>(at - digits));
    m_bare = true;
  }
  // As the backend writes a real ("%g" of its printf): the shortest digits
  // that read back alike, without an exponent or a leading zero. Laid out
  // here from the same digits, which costs a fraction of the printf (a copy
  // of many annotations prints millions of them).
  void PutReal(float value) {
    if (!std::isfinite(value) || value == 0) {
      char digits[64];
      const size_t n = fz_snprintf(digits, sizeof digits, "%g", value);
      Put(std::string_view(digits, std::min(n, sizeof digits - 1)), true, true);
      return;
    }
    char digits[40];
    int exp = 0;
    const int n = fz_grisu(std::fabs(value), digits, &exp);
    PutRealDigits(value < 0, digits, n, exp + n);
  }
  // A real laid out as PutReal lays it out: its n significant digits, the
  // point `point` digits after their start.
  void PutRealDigits(bool bNegative, const char* digits, int n, int point) {
    // Laid out in one piece when it fits (it always does for a float's).
    const size_t zeros = point <= 0 ? static_cast<size_t>(-point) : point >= n ? static_cast<size_t>(point - n) : 0;
    char text[96];
    if (n >= 0 && zeros + static_cast<size_t>(n) + 3 <= sizeof text) {
      char* at = text;
      if (m_bare) *at++ = ' ';
      if (bNegative) *at++ = '-';
      if (point <= 0) {
        *at++ = '.';
        at = std::fill_n(at, zeros, '0');
        at = std::copy_n(digits, n, at);
      } else if (point >= n) {
        at = std::copy_n(digits, n, at);
        at = std::fill_n(at, zeros, '0');
      } else {
        at = std::copy_n(digits, point, at);
        *at++ = '.';
        at = std::copy_n(digits + point, n - point, at);
      }
      m_text.append(text, static_cast<size_t>(at - text));
      m_bare = true;
      return;
    }
    if (m_bare) m_text += ' ';
    if (bNegative) m_text += '-';
    if (point <= 0) {
      m_text += '.';
      m_text.append(static_cast<size_t>(-point), '0');
      m_text.append(digits, static_cast<size_t>(n));
    } else if (point >= n) {
      m_text.append(digits, static_cast<size_t>(n));
      m_text.append(static_cast<size_t>(point - n), '0');
    } else {
      m_text.append(digits, static_cast<size_t>(point));
      m_text += '.';
      m_text.append(digits + point, static_cast<size_t>(n - point));
    }
    m_bare = true;
  }
  void PutRef(int num) {
    if (!num) {
      Put("null", true, true);
      return;
    }
    PutInt(num);
    m_text += " 0 R";
  }
  struct NameEscapes {
    bool of[256] = {};
    constexpr NameEscapes() {
      for (int c = 0; c < 256; ++c) of[c] = c < 0x21 || c > 0x7E;
      for (unsigned char c : {'#', '(', ')', '<', '>', '[', ']', '{', '}', '/', '%'}) of[c] = true;
    }
  };
  static bool NeedsEscapeInName(unsigned char c) {
    static constexpr NameEscapes kEscapes;
    return kEscapes.of[c];
  }
  void PutName(std::string_view name) {
    m_text += '/';
    // Runs of characters that need no escape go in one piece.
    const char* const end = name.data() + name.size();
    for (const char* p = name.data(); p < end;) {
      const char* run = p;
      while (p < end && !NeedsEscapeInName(static_cast<unsigned char>(*p))) ++p;
      m_text.append(run, static_cast<size_t>(p - run));
      if (p == end) break;
      static const char kHex[] = "0123456789ABCDEF";
      const auto c = static_cast<unsigned char>(*p++);
      const char escaped[3] = {'#', kHex[c >> 4], kHex[c & 15]};
      m_text.append(escaped, 3);
    }
    // A name runs on into a number or keyword after it (the empty one too).
    m_bare = true;
  }
  void PutString(const char* bytes, size_t size) {
    size_t unprintable = 0;
    for (size_t i = 0; i < size; ++i) {
      const auto c = static_cast<unsigned char>(bytes[i]);
      if (c < 0x20 || c > 0x7E) ++unprintable;
    }
    if (unprintable * 4 > size) {
      static const char kHex[] = "0123456789abcdef";
      m_text += '<';
      for (size_t i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        m_text += kHex[c >> 4];
        m_text += kHex[c & 15];
      }
      m_text += '>';
    } else {
      m_text += '(';
      for (size_t i = 0; i < size;) {
        const size_t run = i;
        while (i < size && bytes[i] != '(' && bytes[i] != ')' && bytes[i] != '\\' && bytes[i] != '\r' &&
               bytes[i] != '\n')
          ++i;
        m_text.append(bytes + run, i - run);
        if (i == size) break;
        const char c = bytes[i++];
        const char escaped[2] = {'\\', c == '\r' ? 'r' : c == '\n' ? 'n' : c};
        m_text.append(escaped, 2);
      }
      m_text += ')';
    }
    m_bare = false;
  }

  // As Copy.
  void PrintValue(pdf_obj* obj, int depth, bool bRules) {
    fz_context* ctx = m_ctx;
    if (!obj || depth > kMaxDepth) {
      Put("null", true, true);
    } else if (pdf_is_indirect(ctx, obj)) {
      PutRef(Map(pdf_to_num(ctx, obj), bRules));
    } else if (pdf_is_bool(ctx, obj)) {
      Put(pdf_to_bool(ctx, obj) ? "true" : "false", true, true);
    } else if (pdf_is_int(ctx, obj)) {
      const int64_t value = pdf_to_int64(ctx, obj);
      if (value > INT32_MAX || value < INT32_MIN) m_unprintable = true;
      PutInt(value);
    } else if (pdf_is_real(ctx, obj)) {
      PutReal(pdf_to_real(ctx, obj));
    } else if (pdf_is_name(ctx, obj)) {
      PutName(pdf_to_name(ctx, obj));
    } else if (pdf_is_string(ctx, obj)) {
      PutString(pdf_to_str_buf(ctx, obj), pdf_to_str_len(ctx, obj));
    } else if (pdf_is_array(ctx, obj)) {
      Put("[", false, false);
      for (int i = 0, n = pdf_array_len(ctx, obj); i < n; ++i) PrintValue(pdf_array_get(ctx, obj, i), depth + 1, bRules);
      Put("]", false, false);
    } else if (pdf_is_dict(ctx, obj)) {
      PrintDict(obj, depth, -1, bRules ? kRules : kAsStored, nullptr, 0);
    } else {
      Put("null", true, true);
    }
  }

  // As CopyDict, with the rules of the object copied (top) or the page an
  // annotation given in a page's Annots names (pageOfP).
  void PrintDict(pdf_obj* obj, int depth, int64_t streamLength, Mode mode, const Top* top, int pageOfP) {
    fz_context* ctx = m_ctx;
    const bool bGoTo = mode == kRules && IsGoToWithoutFile(obj);
    const int pPage = top && top->annotOf ? top->annotOf : pageOfP;
    Put("<<", false, false);
    if (mode == kPage && top) {
      PutName("Type");
      PutName("Page");
      PutName("Parent");
      PutRef(top->parent);
    }
    bool length = false;
    bool named = false;
    for (int i = 0, n = pdf_dict_len(ctx, obj); i < n; ++i) {
      pdf_obj* key = pdf_dict_get_key(ctx, obj, i);
      if (!pdf_is_name(ctx, key)) continue;
      pdf_obj* value = pdf_dict_get_val(ctx, obj, i);
      if (streamLength >= 0 && pdf_name_eq(ctx, key, PDF_NAME(Length))) {
        PutName("Length");
        PutInt(streamLength);
        length = true;
        continue;
      }
      if (mode == kPage && (pdf_name_eq(ctx, key, PDF_NAME(Parent)) || pdf_name_eq(ctx, key, PDF_NAME(Type)))) continue;
      PutName(pdf_to_name(ctx, key));
      if (top && top->rename && pdf_name_eq(ctx, key, PDF_NAME(T))) {
        PutString(top->rename->c_str(), static_cast<size_t>(top->rename->GetLength()));
        named = true;
      } else if (pPage && pdf_name_eq(ctx, key, PDF_NAME(P))) {
        PutRef(pPage);
      } else if (mode == kPage) {
        if (top && pdf_name_eq(ctx, key, PDF_NAME(Annots))) {
          PrintPageAnnots(value, depth + 1, top->page);
        } else {
          const bool bDrawing = pdf_name_eq(ctx, key, PDF_NAME(Resources)) ||
                                pdf_name_eq(ctx, key, PDF_NAME(Contents)) || !strcmp(pdf_to_name(ctx, key), "Thumb");
          PrintValue(value, depth + 1, !bDrawing);
        }
      } else if (mode == kRules &&
                 (pdf_name_eq(ctx, key, PDF_NAME(Dest)) || (bGoTo && pdf_name_eq(ctx, key, PDF_NAME(D))))) {
        PrintDestination(value, depth + 1);
      } else {
        PrintValue(value, depth + 1, mode == kRules && !pdf_name_eq(ctx, key, PDF_NAME(AP)));
      }
    }
    if (streamLength >= 0 && !length) {
      PutName("Length");
      PutInt(streamLength);
    }
    if (top && top->rename && !named) {
      PutName("T");
      PutString(top->rename->c_str(), static_cast<size_t>(top->rename->GetLength()));
    }
    Put(">>", false, false);
  }

  // As CopyDestination.
  void PrintDestination(pdf_obj* dest, int depth) {
    fz_context* ctx = m_ctx;
    pdf_obj* direct = pdf_resolve_indirect(ctx, dest);
    if (!direct || depth > kMaxDepth) {
      Put("null", true, true);
      return;
    }
    if (pdf_is_string(ctx, direct) || pdf_is_name(ctx, direct)) {
      std::string name = pdf_is_name(ctx, direct)
                             ? std::string(pdf_to_name(ctx, direct))
                             : std::string(pdf_to_str_buf(ctx, direct), pdf_to_str_len(ctx, direct));
      name.append(m_pRules->destSuffix.c_str(), static_cast<size_t>(m_pRules->destSuffix.GetLength()));
      PutString(name.data(), name.size());
      return;
    }
    pdf_obj* first = pdf_is_array(ctx, direct) ? pdf_resolve_indirect(ctx, pdf_array_get(ctx, direct, 0)) : nullptr;
    if (first && pdf_is_number(ctx, first)) {
      Put("[", false, false);
      PutInt(static_cast<int64_t>(pdf_to_int(ctx, first)) + m_pRules->pageOffset);
      for (int i = 1, n = pdf_array_len(ctx, direct); i < n; ++i) PrintValue(pdf_array_get(ctx, direct, i), depth + 1, true);
      Put("]", false, false);
      return;
    }
    PrintValue(dest, depth, true);
  }

  // A page's Annots: the annotations it lists name the page (see
  // NoteAnnotations), those given in the array itself as they are printed.
  void PrintPageAnnots(pdf_obj* annots, int depth, int page) {
    fz_context* ctx = m_ctx;
    if (pdf_is_indirect(ctx, annots)) {
      const int num = Map(pdf_to_num(ctx, annots), true);
      PutRef(num);
      if (!num) return;
      if (CopyNote* note = NoteOf(num); note && note->pending) {
        note->annotsOf = page;
        return;
      }
      // Copied before: its annotations are named after the copy.
      pdf_obj* copied = pdf_load_object(ctx, m_dst->doc, num);
      for (int i = 0, n = pdf_array_len(ctx, copied); i < n; ++i) {
        pdf_obj* annot = pdf_array_get(ctx, copied, i);
        if (pdf_is_indirect(ctx, annot)) NoteAnnotation(pdf_to_num(ctx, annot), page);
      }
      pdf_drop_obj(ctx, copied);
      return;
    }
    if (depth > kMaxDepth || !pdf_is_array(ctx, annots)) {
      PrintValue(annots, depth, true);
      return;
    }
    PrintAnnots(annots, depth, page);
  }

  // An array of a page's annotations.
  void PrintAnnots(pdf_obj* annots, int depth, int page) {
    fz_context* ctx = m_ctx;
    Put("[", false, false);
    for (int i = 0, n = pdf_array_len(ctx, annots); i < n; ++i) {
      pdf_obj* annot = pdf_array_get(ctx, annots, i);
      if (pdf_is_indirect(ctx, annot)) {
        const int num = Map(pdf_to_num(ctx, annot), true);
        PutRef(num);
        if (num) NoteAnnotation(num, page);
      } else if (pdf_is_dict(ctx, annot) && depth + 1 <= kMaxDepth) {
        PrintDict(annot, depth + 1, -1, kRules, nullptr, page);
      } else {
        PrintValue(annot, depth + 1, true);
      }
    }
    Put("]", false, false);
  }

  // The annotations of page `page` (its Annots, copied): each names the
  // page once copied, or here when it was copied before.
  void NoteAnnotations(pdf_obj* annots, int page) {
    fz_context* ctx = m_ctx;
    const int n = pdf_array_len(ctx, annots);
    for (int i = 0; i < n; ++i) {
      pdf_obj* annot = pdf_array_get(ctx, annots, i);
      if (pdf_is_indirect(ctx, annot)) {
        NoteAnnotation(pdf_to_num(ctx, annot), page);
      } else if (pdf_is_dict(ctx, annot) && pdf_dict_get(ctx, annot, PDF_NAME(P))) {
        pdf_dict_put_drop(ctx, annot, PDF_NAME(P), pdf_new_indirect(ctx, m_dst->doc, page, 0));
      }
    }
  }

  // A page's Annots given by reference: the array, once copied, names the
  // page's annotations.
  void NotePageAnnots(pdf_obj* pageCopy, int page) {
    fz_context* ctx = m_ctx;
    pdf_obj* annots = pdf_dict_get(ctx, pageCopy, PDF_NAME(Annots));
    if (!pdf_is_indirect(ctx, annots)) {
      NoteAnnotations(annots, page);
      return;
    }
    if (CopyNote* note = NoteOf(pdf_to_num(ctx, annots)); note && note->pending) {
      note->annotsOf = page;
      return;
    }
    // Copied before: its annotations are named after the copy.
    pdf_obj* resolved = pdf_resolve_indirect(ctx, annots);
    const int n = pdf_array_len(ctx, resolved);
    for (int i = 0; i < n; ++i) {
      pdf_obj* annot = pdf_array_get(ctx, resolved, i);
      if (pdf_is_indirect(ctx, annot)) NoteAnnotation(pdf_to_num(ctx, annot), page);
    }
  }

  // Annotation copy `num` of page `page` names it: once copied, or after
  // the copy when it was copied before.
  void NoteAnnotation(int num, int page) {
    if (CopyNote* note = NoteOf(num); note && note->pending)
      note->annotOf = page;
    else
      m_copiedAnnotPages[num] = page;
  }

  // What is noted of copy `num` made in this call (numbered one after the
  // other from m_firstCopy); null for another.
  struct CopyNote {
    bool pending = false;  // numbered, not yet filled
    int annotOf = 0;       // the page it is an annotation of
    int annotsOf = 0;      // the page whose annotations it lists
  };
  CopyNote* NoteOf(int num) {
    if (num < m_firstCopy) return nullptr;
    const size_t at = static_cast<size_t>(num - m_firstCopy);
    if (at >= m_notes.size()) m_notes.resize(at + 1);
    return &m_notes[at];
  }

  // What the rules change in a copy once made: a page's annotations, a
  // renamed field's name, the page an annotation names.
  void ApplyRules(const Work& item, pdf_obj* copy) {
    fz_context* ctx = m_ctx;
    const CopyNote* pNote = NoteOf(item.copy);
    const CopyNote note = pNote ? *pNote : CopyNote();
    if (item.mode == kPage) NotePageAnnots(copy, item.copy);
    if (note.annotsOf && pdf_is_array(ctx, copy)) NoteAnnotations(copy, note.annotsOf);
    if (!m_pRules || !pdf_is_dict(ctx, copy)) return;
    const auto renamed = m_pRules->fieldNames.find(static_cast<DWORD>(item.num));
    if (renamed != m_pRules->fieldNames.end())
      pdf_dict_put_drop(ctx, copy, PDF_NAME(T), pdf_new_string(ctx, renamed->second.c_str(), renamed->second.GetLength()));
    if (note.annotOf && pdf_dict_get(ctx, copy, PDF_NAME(P)))
      pdf_dict_put_drop(ctx, copy, PDF_NAME(P), pdf_new_indirect(ctx, m_dst->doc, note.annotOf, 0));
  }

  fz_context* m_ctx;
  pdf_document* m_src;
  CPDF_DocumentBackend* m_dst;
  CPDF_Document::ObjectMap* m_map;
  const std::set<DWORD>& m_blocked;
  const CPDF_Document::CopyRules* m_pRules;
  const int m_srcLen;
  std::vector<Work> m_work;
  // Page roots: their copies' parents.
  std::map<int, int> m_parents;
  bool m_wide = false;
  // The notes of this call's copies, and the annotations copied before
  // that are named after the copy (by number, their page's).
  const int m_firstCopy;
  std::vector<CopyNote> m_notes;
  std::map<int, int> m_copiedAnnotPages;
  // The copies on their way into the temporary file, and the text of the
  // one being printed (whether its last token ends without a delimiter,
  // whether it met what only a copy in memory keeps).
  engine::detail::SpillBatch m_batch;
  // Whether the source may let go of what it parsed for the copy, the
  // objects first parsed for it, and those of them copied since the source
  // last let go (a few at a time: each time costs a look at the catalog).
  static constexpr size_t kForgetBatch = 512;
  void ForgetCopied() {
    if (m_copiedHere.empty()) return;
    engine::detail::DropFreshlyParsedObjects(m_ctx, m_src, m_copiedHere);
    m_copiedHere.clear();
  }
  const bool m_forgetParses;
  std::vector<bool> m_parsedHere;
  std::vector<int> m_copiedHere;
  // Objects printed from the file's text: whether that may be done, the
  // texts laid out and not yet printed (m_laidOutRecords, numbered from
  // m_laidOutFirst; their texts and open references, the first at the base
  // given), the last one laid out, the text being laid out and the keys of
  // the dictionaries it is in.
  const bool m_fromText = engine::detail::CopiesFromFileText();
  std::deque<LaidOut> m_laidOutRecords;
  size_t m_laidOutFirst = 0;
  std::string m_laidOut;
  size_t m_laidOutBase = 0;
  std::vector<OpenRef> m_openRefs;
  size_t m_openRefsBase = 0;
  size_t m_lastLaidOut = kNone;
  int64_t m_lastOfs = 0;  // where the last FileText found its object
  std::vector<RealMemo> m_realMemos;
  std::string m_layout;
  std::vector<std::string_view> m_textKeys[engine::detail::kMaxPlainDepth + 1];
  std::string m_text;
  bool m_bare = false;
  bool m_unprintable = false;
};
}  // namespace

namespace engine::detail {
namespace {
std::atomic<bool> g_copiesFromFileText{true};
std::atomic<size_t> g_copiedFromFileText{0};
}  // namespace

bool CopiesFromFileText() { return g_copiesFromFileText.load(std::memory_order_relaxed); }

void NoteCopyFromFileText() { g_copiedFromFileText.fetch_add(1, std::memory_order_relaxed); }

size_t CountCopiesFromFileText() { return g_copiedFromFileText.load(std::memory_order_relaxed); }

bool SetCopiesFromFileText(bool bOn) { return g_copiesFromFileText.exchange(bOn, std::memory_order_relaxed); }

pdf_document* BackendOf(CPDF_Document* pDoc) {
  return pDoc && pDoc->GetBackend() ? pDoc->GetBackend()->doc : nullptr;
}

bool PeekSpilledObjectBytes(fz_context*, fz_stream* stm, std::vector<unsigned char>* pBytes) {
  if (!stm || stm->next != NextSpill || !pBytes) return false;
  const int fd = static_cast<SpillFile*>(stm->state)->fd;
  const int64_t at = stm->pos - (stm->wp - stm->rp);
  pBytes->clear();
  constexpr size_t kPiece = size_t{256} << 10;
  constexpr std::string_view kEnd = "endobj";
  try {
    while (pBytes->size() < kMostPeekedObject) {
      const size_t have = pBytes->size();
      pBytes->resize(have + kPiece);
      ssize_t n = -1;
      do {
        n = ::pread(fd, pBytes->data() + have, kPiece, static_cast<off_t>(at + static_cast<int64_t>(have)));
      } while (n < 0 && errno == EINTR);
      pBytes->resize(have + static_cast<size_t>(std::max<ssize_t>(n, 0)));
      if (n <= 0) break;
      // (The end may straddle two pieces.)
      const size_t from = have >= kEnd.size() ? have - kEnd.size() : 0;
      const std::string_view text(reinterpret_cast<const char*>(pBytes->data()) + from, pBytes->size() - from);
      if (text.find(kEnd) != std::string_view::npos) break;
    }
  } catch (const std::exception&) {
    pBytes->clear();
  }
  return !pBytes->empty();
}

int64_t SpillBytes(fz_context* ctx, CPDF_DocumentBackend* pBackend, const std::string_view* parts, size_t count) {
  if (!pBackend || !pBackend->doc) return 0;
  if (pBackend->spillFd < 0) {
    // A document read from a file keeps its streams' data there.
    if (pBackend->doc->file) return 0;
    const int fd = OpenUnnamedTempFile();
    if (fd < 0) return 0;
    // Nothing starts at 0: the backend takes a stream offset of 0 for none.
    static const char kHead[] = "%stream data\n";
    if (!WriteAll(fd, reinterpret_cast<const BYTE*>(kHead), sizeof kHead - 1, 0)) {
      ::close(fd);
      return 0;
    }
    SpillFile* state = nullptr;
    fz_stream* stm = nullptr;
    fz_var(state);
    fz_try(ctx) {
      state = static_cast<SpillFile*>(fz_malloc(ctx, sizeof(SpillFile)));
      state->fd = fd;
      stm = fz_new_stream(ctx, state, NextSpill, DropSpill);
      stm->seek = SeekSpill;
    }
    fz_catch(ctx) {
      if (!stm) {
        fz_free(ctx, state);
        ::close(fd);
      }
      return 0;
    }
    pBackend->doc->file = stm;
    pBackend->spillFd = fd;
    pBackend->spillEnd = static_cast<int64_t>(sizeof kHead - 1);
  }
  const int64_t at = pBackend->spillEnd;
  // All pieces in one call where the system takes them whole (most are
  // small: a call each would cost more than the writing); what it left is
  // written piece by piece.
  constexpr size_t kMaxParts = 64;
  size_t total = 0;
  for (size_t i = 0; i < count; ++i) total += parts[i].size();
  ssize_t n = -1;
  if (count <= kMaxParts) {
    iovec vec[kMaxParts];
    for (size_t i = 0; i < count; ++i) vec[i] = {const_cast<char*>(parts[i].data()), parts[i].size()};
    do {
      n = ::pwritev(pBackend->spillFd, vec, static_cast<int>(count), static_cast<off_t>(at));
    } while (n < 0 && errno == EINTR);
  }
  const size_t done = n > 0 ? static_cast<size_t>(n) : 0;
  if (done < total) {
    size_t offset = 0;
    for (size_t i = 0; i < count; ++i) {
      const size_t end = offset + parts[i].size();
      if (end > done) {
        const size_t skip = done > offset ? done - offset : 0;
        if (!WriteAll(pBackend->spillFd, reinterpret_cast<const BYTE*>(parts[i].data()) + skip,
                      parts[i].size() - skip, at + static_cast<int64_t>(offset + skip)))
          return 0;
      }
      offset = end;
    }
  }
  pBackend->spillEnd = at + static_cast<int64_t>(total);
  return at;
}

int64_t SpillStreamData(fz_context* ctx, CPDF_DocumentBackend* pBackend, const BYTE* data, size_t size) {
  // The data, then the keyword the backend's reader looks for after them.
  const std::string_view parts[] = {std::string_view(reinterpret_cast<const char*>(data), size), "\nendstream\n"};
  return SpillBytes(ctx, pBackend, parts, 2);
}
}  // namespace engine::detail

CPDF_Document::CPDF_Document() = default;

namespace {

std::atomic<int> g_exitScopes{0};

// The object maps of documents closed while the program exits, kept
// reachable so that a leak checker does not report them.
std::mutex g_leftObjectsMutex;

template <typename Map>
void LeaveToProcessEnd(Map&& objects) {
  static auto* left = new std::vector<std::unique_ptr<std::decay_t<Map>>>;
  std::lock_guard<std::mutex> lock(g_leftObjectsMutex);
  left->push_back(std::make_unique<std::decay_t<Map>>(std::move(objects)));
}

}  // namespace

CPDF_Document::ExitScope::ExitScope() { g_exitScopes.fetch_add(1, std::memory_order_relaxed); }
CPDF_Document::ExitScope::~ExitScope() { g_exitScopes.fetch_sub(1, std::memory_order_relaxed); }
bool CPDF_Document::ExitScope::IsActive() { return g_exitScopes.load(std::memory_order_relaxed) > 0; }

CPDF_Document::~CPDF_Document() {
  // Render jobs reading the document stop (those waiting end at once) and
  // are waited for before anything of it goes.
  engine::detail::CancelRenderJobs(this);
  // Fonts first: they point into the document's objects. A document made
  // later at the same address must not find them in the font cache.
  CPDF_Font::ReleaseDocumentFonts(this);
  // Objects next: they may refer back to the document while being freed.
  // At the program's exit nobody reads them again and the process gives
  // their memory back at once.
  if (ExitScope::IsActive())
    LeaveToProcessEnd(std::move(m_Objects));
  m_Objects.clear();
  m_pTrailer.reset();
  m_pBackend.reset();
}

void CPDF_Document::AttachBackend(std::unique_ptr<CPDF_DocumentBackend> backend, CPDF_Parser* pParser) {
  std::lock_guard<CPDF_DocumentMutex> lock(m_Mutex);
  m_pBackend = std::move(backend);
  m_pParser = pParser;
  fz_context* ctx = GetMuPDFContext();
  pdf_obj* trailer = nullptr;
  fz_var(trailer);
  fz_try(ctx) { trailer = pdf_trailer(ctx, m_pBackend->doc); }
  fz_catch(ctx) { trailer = nullptr; }
  CPDF_Object* t = trailer ? engine::detail::ObjectFromMuPDF(ctx, trailer, this) : nullptr;
  if (t && t->IsDictionary()) {
    m_pTrailer.reset(t->AsDictionary());
  } else {
    if (t) t->Release();
    m_pTrailer = std::make_unique<CPDF_Dictionary>();
  }
  CPDF_Object* root = m_pTrailer->GetElement("Root");
  m_RootObjNum = root && root->IsReference() ? root->AsReference()->GetRefObjNum() : 0;
  CPDF_Object* info = m_pTrailer->GetElement("Info");
  m_InfoObjNum = info && info->IsReference() ? info->AsReference()->GetRefObjNum() : 0;
  m_SyncedRootObjNum = m_RootObjNum;
  m_SyncedInfoObjNum = m_InfoObjNum;
}

BOOL CPDF_Document::CreateNewDoc() {
  std::lock_guard<CPDF_DocumentMutex> lock(m_Mutex);
  if (m_pBackend) return FALSE;
  fz_context* ctx = GetMuPDFContext();
  if (!ctx) return FALSE;
  auto backend = std::make_unique<CPDF_DocumentBackend>();
  fz_try(ctx) { backend->doc = pdf_create_document(ctx); }
  fz_catch(ctx) { return FALSE; }
  AttachBackend(std::move(backend), nullptr);
  CPDF_Dictionary* root = GetRoot();
  if (!root) {
    auto* pages = new CPDF_Dictionary;
    pages->SetAtName("Type", "Pages");
    pages->SetAt("Kids", new CPDF_Array);
    pages->SetAtInteger("Count", 0);
    DWORD pagesNum = AddIndirectObject(pages);
    auto* catalog = new CPDF_Dictionary;
    catalog->SetAtName("Type", "Catalog");
    catalog->SetAtReference("Pages", this, pagesNum);
    m_RootObjNum = AddIndirectObject(catalog);
  }
  if (!GetInfo()) m_InfoObjNum = AddIndirectObject(new CPDF_Dictionary);
  ResetPageList();
  return TRUE;
}

CPDF_Dictionary* CPDF_Document::GetRoot() {
  CPDF_Object* p = m_RootObjNum ? GetIndirectObject(m_RootObjNum) : nullptr;
  return p ? p->AsDictionary() : nullptr;
}

CPDF_Dictionary* CPDF_Document::GetInfo() {
  CPDF_Object* p = m_InfoObjNum ? GetIndirectObject(m_InfoObjNum) : nullptr;
  if (!p && m_pTrailer) p = m_pTrailer->GetElementValue("Info");
  return p ? p->AsDictionary() : nullptr;
}

void CPDF_Document::AdoptObject(DWORD objnum, CPDF_Object* pObj) {
  pObj->m_ObjNum = objnum;
  pObj->m_GenNum = 0;
  pObj->m_pDocument = this;
}

CPDF_Object* CPDF_Document::LoadObject(DWORD objnum) {
  if (!m_pBackend || !m_pBackend->doc) return nullptr;
  m_ObjectsRead.fetch_add(1, std::memory_order_relaxed);
  fz_context* ctx = GetMuPDFContext();
  pdf_document* doc = m_pBackend->doc;
  pdf_obj* obj = nullptr;
  bool isStream = false;
  const bool wasParsed = IsParsedInBackend(objnum);
  int gen = 0;
  // The parse, the copy and the drop wait for no other thread, but on a
  // thread recording content, whose reads may hand the document to
  // another thread at a checkpoint: the allocation lock is taken once for
  // the object rather than at each of the backend's allocations, frees and
  // reference counts (tens of thousands for a page of many annotations).
  std::optional<engine::detail::ScopedAllocationLockHold> hold;
  if (!engine::detail::RecordingCheckpoint::IsActiveOnThisThread()) hold.emplace();
  // An object of a large object stream is read straight into the
  // document's objects when it can be, with no parse of the backend's to
  // copy and drop.
  CPDF_Object* result = engine::detail::ParsePackedObjectForEngine(ctx, doc, static_cast<int>(objnum), this);
  if (result) {
    hold.reset();
    AdoptObject(objnum, result);
    NoteObjectLoaded();
    return result;
  }
  fz_var(obj);
  fz_try(ctx) {
    if (objnum < static_cast<DWORD>(pdf_xref_len(ctx, doc))) {
      obj = pdf_load_object(ctx, doc, static_cast<int>(objnum));
      isStream = pdf_obj_num_is_stream(ctx, doc, static_cast<int>(objnum));
      pdf_xref_entry* entry = pdf_get_xref_entry(ctx, doc, static_cast<int>(objnum));
      if (entry && entry->type == 'n') gen = entry->gen;
    }
  }
  fz_catch(ctx) {
    pdf_drop_obj(ctx, obj);
    obj = nullptr;
  }
  if (!obj) return nullptr;
  if (pdf_is_null(ctx, obj)) {
    result = nullptr;
  } else if (isStream && pdf_is_dict(ctx, obj)) {
    CPDF_Object* dict = engine::detail::ObjectFromMuPDF(ctx, obj, this);
    auto* stream = new CPDF_Stream(dict->AsDictionary());
    if (!dict->IsDictionary()) dict->Release();
    stream->m_bMemoryData = false;
    stream->m_pBackendDoc = this;
    stream->m_BackendObjNum = objnum;
    result = stream;
  } else {
    result = engine::detail::ObjectFromMuPDF(ctx, obj, this);
  }
  pdf_drop_obj(ctx, obj);
  ForgetFreshParse(objnum, wasParsed);
  hold.reset();
  if (result) {
    AdoptObject(objnum, result);
    result->m_GenNum = static_cast<uint16_t>(gen);
  }
  NoteObjectLoaded();
  return result;
}

void CPDF_Document::NoteObjectLoaded() {
  // A walk over many objects (every field of a long form, every signature)
  // reads a piece of the file for each: those pieces go every so many
  // objects, or a large file comes into the process whole.
  constexpr unsigned kLoadsPerForget = 1024;
  if (m_pParser && m_LoadsSinceForget.fetch_add(1, std::memory_order_relaxed) + 1 >= kLoadsPerForget) {
    m_LoadsSinceForget.store(0, std::memory_order_relaxed);
    m_pParser->ForgetReadFileBytes();
  }
}

bool CPDF_Document::IsParsedInBackend(DWORD objnum) {
  if (!m_pBackend || !m_pBackend->doc) return true;
  fz_context* ctx = GetMuPDFContext();
  bool parsed = true;
  fz_var(parsed);
  fz_try(ctx) {
    if (objnum < static_cast<DWORD>(pdf_xref_len(ctx, m_pBackend->doc))) {
      const pdf_xref_entry* entry = pdf_get_xref_entry(ctx, m_pBackend->doc, static_cast<int>(objnum));
      parsed = entry && entry->obj;
    }
  }
  fz_catch(ctx) { parsed = true; }
  return parsed;
}

void CPDF_Document::ForgetFreshParse(DWORD objnum, bool wasParsed) {
  if (wasParsed || !m_pBackend || !m_pBackend->doc || m_Mutex.HasParkedHolders() ||
      !m_pBackend->cachedWhileParked.empty())
    return;
  engine::detail::DropFreshlyParsedObject(GetMuPDFContext(), m_pBackend->doc, static_cast<int>(objnum));
}

CPDF_Object* CPDF_Document::GetIndirectObject(DWORD objnum) {
  std::lock_guard<CPDF_DocumentMutex> lock(m_Mutex);
  if (objnum == 0) return nullptr;
  auto it = m_Objects.find(objnum);
  if (it != m_Objects.end()) {
    // Asked for again before it went: it stays.
    if (m_bReleasesPending.load(std::memory_order_acquire)) {
      std::lock_guard<std::mutex> listLock(m_EditedLock);
      m_PendingReleases.erase(objnum);
    }
    return it->second.object.get();
  }
  if (m_Deleted.count(objnum)) return nullptr;
  // About to read the file anyway: what waited for the document goes now.
  ReleasePendingObjects();
  CPDF_Object* obj = LoadObject(objnum);
  if (!obj) return nullptr;
  Entry& entry = m_Objects[objnum];
  entry.object.reset(obj);
  entry.hash = PDF_ObjectHash(obj);
  return obj;
}

DWORD CPDF_Document::AddIndirectObject(CPDF_Object* pObj) { return AddIndirectObjectImpl(pObj, true); }

CPDF_Object* CPDF_Document::MakeIndirect(CPDF_Dictionary* pHolder, std::string_view key) {
  if (!pHolder) return nullptr;
  std::lock_guard<CPDF_DocumentMutex> lock(m_Mutex);
  const int i = pHolder->Find(key);
  if (i < 0) return nullptr;
  CPDF_ValueSlot& slot = pHolder->m_Entries[static_cast<size_t>(i)].second;
  CPDF_Object* pObj = slot.GetObject(pHolder);
  if (!pObj) return nullptr;
  if (pObj->IsReference() || pObj->GetObjNum() != 0) return pObj->GetDirect();
  const DWORD objnum = AddIndirectObjectImpl(pObj, false);
  if (!objnum) return nullptr;
  // The document owns the object now: the entry lets go of it and names it.
  // The exchange never leaves the entry empty for a reader.
  auto* ref = new CPDF_Reference(this, objnum);
  ref->m_pParent = pHolder;
  slot.Exchange(ref, pHolder);
  pObj->m_pParent = nullptr;
  pHolder->NoteEdit();
  return pObj;
}

DWORD CPDF_Document::AddIndirectObjectImpl(CPDF_Object* pObj, bool bDeleteOnFailure) {
  std::lock_guard<CPDF_DocumentMutex> lock(m_Mutex);
  if (!pObj) return 0;
  if (pObj->GetObjNum() != 0) return pObj->GetObjNum();
  fz_context* ctx = GetMuPDFContext();
  if (!m_pBackend) {
    auto backend = std::make_unique<CPDF_DocumentBackend>();
    fz_try(ctx) { backend->doc = pdf_create_document(ctx); }
    fz_catch(ctx) {}
    if (!backend->doc) {
      if (bDeleteOnFailure) delete pObj;
      return 0;
    }
    AttachBackend(std::move(backend), nullptr);
  }
  // No other holder is left half-way through reading the backend.
  m_Mutex.FinishParkedHolders();
  // A file that needed repair is read whole before its backend first
  // changes (a later repair would drop the change).
  if (ReadsMayRepair(m_pParser)) m_pParser->ReadEveryObject();
  int num = 0;
  fz_var(num);
  fz_try(ctx) { num = pdf_create_object(ctx, m_pBackend->doc); }
  fz_catch(ctx) { num = 0; }
  if (num <= 0) {
    if (bDeleteOnFailure) delete pObj;
    return 0;
  }
  NoteObjectEdit(static_cast<DWORD>(num));
  AdoptObject(static_cast<DWORD>(num), pObj);
  Entry& entry = m_Objects[static_cast<DWORD>(num)];
  entry.object.reset(pObj);
  entry.isNew = true;
  m_Deleted.erase(static_cast<DWORD>(num));
  return static_cast<DWORD>(num);
}

BOOL CPDF_Document::ReplaceIndirectObject(DWORD objnum, CPDF_Object* pObj) {
  std::lock_guard<CPDF_DocumentMutex> lock(m_Mutex);
  if (!pObj || objnum == 0 || pObj->GetObjNum() != 0) return FALSE;
  if (objnum >= GetLastObjNum()) {
    delete pObj;
    return FALSE;
  }
  CPDF_Object* pOld = GetIndirectObject(objnum);  // keep the hash of what the file had
  // The replacement keeps the old object's generation: the references that
  // name it ("N G R") must still find it once the file is written.
  const DWORD gen = pOld ? pOld->GetGenNum() : 0;
  NoteObjectEdit(objnum);
  AdoptObject(objnum, pObj);
  pObj->m_GenNum = static_cast<uint16_t>(gen);
  Entry& entry = m_Objects[objnum];
  entry.object.reset(pObj);
  if (m_Deleted.erase(objnum)) entry.isNew = true;
  ResetPageList();
  return TRUE;
}

void CPDF_Document::DeleteIndirectObject(DWORD objnum) {
  std::lock_guard<CPDF_DocumentMutex> lock(m_Mutex);
  if (objnum == 0 || objnum >= GetLastObjNum()) return;
  NoteObjectEdit(objnum);
  m_Objects.erase(objnum);
  m_Deleted.insert(objnum);
  ResetPageList();
}

bool CPDF_Document::IsReleasable(std::map<DWORD, Entry>::iterator it) {
  if (it == m_Objects.end() || it->second.isNew)
    return false;
  {
    std::lock_guard<std::mutex> listLock(m_EditedLock);
    if (m_TouchedObjects.count(it->first))
      return false;
  }
  return PDF_ObjectHash(it->second.object.get()) == it->second.hash;
}

BOOL CPDF_Document::ReleaseIndirectObject(DWORD objnum) {
  std::lock_guard<CPDF_DocumentMutex> lock(m_Mutex);
  auto it = m_Objects.find(objnum);
  if (!IsReleasable(it))
    return FALSE;
  m_Objects.erase(it);
  return TRUE;
}

size_t CPDF_Document::FlushToBackend() {
  std::lock_guard<CPDF_DocumentMutex> lock(m_Mutex);
  if (!m_pBackend || !m_pBackend->doc) return 0;
  {
    std::lock_guard<std::mutex> listLock(m_EditedLock);
    m_EditedObjects.clear();
    m_LastListedEdit = 0;
    m_bEditedUnknown = false;
  }
  const uint64_t edits = m_Edits.load(std::memory_order_acquire);
  // As SyncToBackend, but a new object (most of them, with their stream
  // data) is written without being hashed: it goes right after.
  ChangedObjects changed;
  for (auto& item : m_Objects) {
    if (item.second.isNew) {
      changed.emplace_back(&item, 0);
      continue;
    }
    const uint64_t hash = PDF_ObjectHash(item.second.object.get());
    if (hash != item.second.hash) changed.emplace_back(&item, hash);
  }
  // Their data go to the backend's temporary file: a document built from
  // many files never holds all of them in memory.
  if (!WriteChanges(changed, edits, true)) return 0;
  size_t released = 0;
  std::lock_guard<std::mutex> listLock(m_EditedLock);
  for (auto it = m_Objects.begin(); it != m_Objects.end();) {
    if (it->first == m_RootObjNum || it->first == m_InfoObjNum) {
      it->second.hash = PDF_ObjectHash(it->second.object.get());
      ++it;
      continue;
    }
    m_TouchedObjects.erase(it->first);
    m_GeneratedObjects.erase(it->first);
    m_LastListedEdit = 0;
    m_PendingReleases.erase(it->first);
    it = m_Objects.erase(it);
    ++released;
  }
  m_bReleasesPending.store(!m_PendingReleases.empty(), std::memory_order_release);
  return released;
}

BOOL CPDF_Document::IsObjectLoaded(DWORD objnum) {
  std::lock_guard<CPDF_DocumentMutex> lock(m_Mutex);
  return m_Objects.count(objnum) ? TRUE : FALSE;
}

void CPDF_Document::ReleaseIndirectObjects(const std::vector<DWORD>& objnums) {
  {
    std::lock_guard<std::mutex> listLock(m_EditedLock);
    m_PendingReleases.insert(objnums.begin(), objnums.end());
    m_bReleasesPending.store(!m_PendingReleases.empty(), std::memory_order_release);
  }
  // A worker holding the document (drawing a page) would have to hand it
  // over and wait: the objects go later instead.
  if (!m_Mutex.try_lock())
    return;
  ReleasePendingObjects();
  m_Mutex.unlock();
}

void CPDF_Document::ReleasePendingObjects() {
  // Hashing reads the objects, which belong to the UI thread.
  if (CPDF_DocumentMutex::IsBackgroundThread() || !m_bReleasesPending.load(std::memory_order_acquire))
    return;
  std::set<DWORD> pending;
  {
    std::lock_guard<std::mutex> listLock(m_EditedLock);
    pending.swap(m_PendingReleases);
    m_bReleasesPending.store(false, std::memory_order_release);
  }
  for (DWORD objnum : pending) {
    auto it = m_Objects.find(objnum);
    if (IsReleasable(it))
      m_Objects.erase(it);
  }
}

size_t CPDF_Document::ReleaseBackendObjects(const std::vector<DWORD>& pageObjNums, BOOL bAll) {
  // The file's pages read for the pages that went are let go as well.
  if (m_pParser) m_pParser->ForgetReadFileBytes();
  std::vector<int> pages;
  bool all = false;
  {
    std::lock_guard<std::mutex> listLock(m_EditedLock);
    m_PendingBackendPages.insert(pageObjNums.begin(), pageObjNums.end());
    m_bBackendAllPending = m_bBackendAllPending || bAll;
  }
  // A holder of the document on this thread may be in the middle of
  // backend calls with objects in hand; a worker's would mean waiting.
  if (m_Mutex.IsHeldByThisThread() || engine::detail::RecordingCheckpoint::IsActiveOnThisThread() ||
      !m_Mutex.try_lock())
    return 0;
  std::lock_guard<CPDF_DocumentMutex> lock(m_Mutex, std::adopt_lock);
  // A holder parked in a backend call holds objects it has not kept; the
  // objects noted while it was parked are compared by address later.
  if (!m_pBackend || !m_pBackend->doc || m_Mutex.HasParkedHolders() || !m_pBackend->cachedWhileParked.empty())
    return 0;
  {
    std::lock_guard<std::mutex> listLock(m_EditedLock);
    all = m_bBackendAllPending;
    if (!all) {
      pages.reserve(m_PendingBackendPages.size());
      for (DWORD num : m_PendingBackendPages) pages.push_back(static_cast<int>(num));
    }
    m_PendingBackendPages.clear();
    m_bBackendAllPending = false;
  }
  fz_context* ctx = GetMuPDFContext();
  // Type 3 fonts the store let go of go too (the document keeps them all,
  // with their glyphs' drawings, for its life otherwise).
  engine::detail::DropUnusedType3Fonts(ctx, m_pBackend->doc);
  DropPendingGeneratedEdits();
  if (!all && pages.empty()) return 0;
  // The backend's frees alone, which wait for no other thread: the
  // allocation lock is taken once for them.
  engine::detail::ScopedAllocationLockHold hold;
  return engine::detail::DropCachedObjects(ctx, m_pBackend->doc, pages, all);
}

size_t CPDF_Document::ReleaseReadObjectStreams() {
  if (!m_pBackend || !m_pBackend->doc) return 0;
  return engine::detail::DropReadPackedStreams(m_pBackend->doc);
}

void CPDF_Document::DropGeneratedEdits(const std::vector<DWORD>& widgetObjNums) {
  std::lock_guard<std::mutex> listLock(m_EditedLock);
  if (m_bKeepGenerated) return;
  for (DWORD num : widgetObjNums)
    if (m_GeneratedObjects.count(num)) m_PendingGeneratedDrops.insert(num);
}

BOOL CPDF_Document::TakeDroppedGeneratedEdit(DWORD objnum) {
  std::lock_guard<std::mutex> listLock(m_EditedLock);
  return m_DroppedGenerated.erase(objnum) ? TRUE : FALSE;
}

void CPDF_Document::KeepGeneratedEdits() {
  std::lock_guard<std::mutex> listLock(m_EditedLock);
  m_bKeepGenerated = true;
  m_PendingGeneratedDrops.clear();
}

void CPDF_Document::DropPendingGeneratedEdits() {
  // The document's objects belong to the UI thread.
  if (CPDF_DocumentMutex::IsBackgroundThread()) return;
  std::set<DWORD> widgets;
  {
    std::lock_guard<std::mutex> listLock(m_EditedLock);
    if (m_PendingGeneratedDrops.empty() || m_bKeepGenerated) return;
    widgets.swap(m_PendingGeneratedDrops);
  }
  // Only while the form asks the viewer to make its appearances: a saved
  // form that no longer does must keep what was made for it.
  CPDF_Dictionary* pRoot = GetRoot();
  CPDF_Dictionary* pForm = pRoot ? pRoot->GetDict("AcroForm") : nullptr;
  if (!pForm || !pForm->GetBoolean("NeedAppearances")) return;
  fz_context* ctx = GetMuPDFContext();
  pdf_document* doc = m_pBackend->doc;
  if (!engine::detail::MayDropCachedObjects(ctx, doc)) return;
  bool dropped = false;
  std::vector<DWORD> retry;
  for (DWORD widget : widgets) {
    std::vector<int> objects;
    bool ok = false;
    {
      std::lock_guard<std::mutex> listLock(m_EditedLock);
      auto unheld = [&](DWORD num) {
        return m_GeneratedObjects.count(num) && !m_TouchedObjects.count(num) && !m_EditedObjects.count(num) &&
               !m_Objects.count(num) && !m_Deleted.count(num);
      };
      if (!m_GeneratedObjects.count(widget) || m_TouchedObjects.count(widget)) continue;
      // Still loaded (a release that waited for the document): next time.
      if (m_Objects.count(widget) || m_EditedObjects.count(widget)) {
        retry.push_back(widget);
        continue;
      }
      ok = engine::detail::GeneratedAppearanceObjects(ctx, doc, static_cast<int>(widget), &objects);
      for (int num : objects) ok = ok && unheld(static_cast<DWORD>(num));
    }
    if (!ok) continue;
    if (!engine::detail::RevertToFile(ctx, doc, objects)) continue;
    std::lock_guard<std::mutex> listLock(m_EditedLock);
    for (int num : objects) m_GeneratedObjects.erase(static_cast<DWORD>(num));
    m_DroppedGenerated.insert(widget);
    dropped = true;
  }
  {
    std::lock_guard<std::mutex> listLock(m_EditedLock);
    if (!m_bKeepGenerated) m_PendingGeneratedDrops.insert(retry.begin(), retry.end());
  }
  if (dropped) m_BackendRevision.fetch_add(1, std::memory_order_acq_rel);
}

BOOL CPDF_Document::CopyObjectsFrom(CPDF_Document* pSource, const std::vector<DWORD>& roots, ObjectMap* map,
                                    const std::set<DWORD>& blocked,
                                    std::vector<DWORD>* out, const CopyRules* pRules) {
  if (!pSource || pSource == this || !map || !out) return FALSE;
  const bool bPages = pRules && !pRules->pageParents.empty();
  if (bPages && pRules->pageParents.size() != roots.size()) return FALSE;
  out->assign(roots.size(), 0);
  std::lock_guard<CPDF_DocumentMutex> lock(m_Mutex);
  std::lock_guard<CPDF_DocumentMutex> sourceLock(pSource->m_Mutex);
  if (!m_pBackend || !m_pBackend->doc || !pSource->m_pBackend || !pSource->m_pBackend->doc) return FALSE;
  // No other holder is left half-way through reading the backend.
  m_Mutex.FinishParkedHolders();
  if (ReadsMayRepair(m_pParser)) m_pParser->ReadEveryObject();
  fz_context* ctx = GetMuPDFContext();
  // Nothing below waits for another thread: the allocation lock is taken
  // once for the whole copy.
  engine::detail::ScopedAllocationLockHold hold;
  std::optional<BackendCopier> copier;
  // As ForgetFreshParse lets the source go of what it parsed.
  const bool bForget = !pSource->m_Mutex.HasParkedHolders() && pSource->m_pBackend->cachedWhileParked.empty();
  fz_try(ctx) { copier.emplace(ctx, pSource->m_pBackend->doc, m_pBackend.get(), map, blocked, pRules, bForget); }
  fz_catch(ctx) { return FALSE; }
  BOOL ok = TRUE;
  // The roots are numbered first, then everything is copied in the order met.
  for (size_t i = 0; i < roots.size(); ++i) {
    const int num = copier->TryMapRoot(static_cast<int>(roots[i]), bPages ? pRules->pageParents[i] : 0);
    if (num < 0) ok = FALSE;
    (*out)[i] = num > 0 ? static_cast<DWORD>(num) : 0;
  }
  if (!copier->Drain()) ok = FALSE;
  if (bPages && !copier->NameAnnotationPages()) ok = FALSE;
  if (copier->WideIntegers()) engine::detail::NoteWideIntegers(m_pBackend->doc);
  m_BackendRevision.fetch_add(1, std::memory_order_acq_rel);
  m_Edits.fetch_add(1, std::memory_order_release);
  return ok;
}

BOOL CPDF_Document::ListFormFields(std::vector<std::vector<FormFieldStep>>* pFields, int maxDepth) {
  if (!pFields) return FALSE;
  pFields->clear();
  std::lock_guard<CPDF_DocumentMutex> lock(m_Mutex);
  if (!m_pBackend || !m_pBackend->doc) return FALSE;
  m_Mutex.FinishParkedHolders();
  if (ReadsMayRepair(m_pParser)) m_pParser->ReadEveryObject();
  fz_context* ctx = GetMuPDFContext();
  pdf_document* doc = m_pBackend->doc;
  // The walk's lists are made before the backend may throw.
  struct Level {
    pdf_obj* kids;
    int next;
  };
  std::vector<Level> stack;
  std::vector<FormFieldStep> path;
  FormFieldStep step;
  std::set<pdf_obj*> seen;
  auto text = [&](pdf_obj* value) {
    if (pdf_is_string(ctx, value))
      return PDF_DecodeText(std::string_view(pdf_to_str_buf(ctx, value), pdf_to_str_len(ctx, value)));
    if (pdf_is_name(ctx, value)) return PDF_DecodeText(std::string_view(pdf_to_name(ctx, value)));
    return CFX_WideString();
  };
  BOOL ok = TRUE;
  fz_var(ok);
  fz_try(ctx) {
    pdf_obj* form = pdf_dict_get(ctx, pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root)), PDF_NAME(AcroForm));
    pdf_obj* top = pdf_dict_get(ctx, form, PDF_NAME(Fields));
    if (pdf_is_array(ctx, top)) stack.push_back({top, 0});
    while (!stack.empty()) {
      Level& level = stack.back();
      if (level.next >= pdf_array_len(ctx, level.kids)) {
        stack.pop_back();
        if (!path.empty()) path.pop_back();
        continue;
      }
      pdf_obj* ref = pdf_array_get(ctx, level.kids, level.next++);
      pdf_obj* field = pdf_resolve_indirect(ctx, ref);
      if (!pdf_is_dict(ctx, field) || !seen.insert(field).second) continue;
      step = FormFieldStep();
      step.objnum = pdf_is_indirect(ctx, ref) ? static_cast<DWORD>(pdf_to_num(ctx, ref)) : 0;
      if (pdf_obj* name = pdf_dict_get(ctx, field, PDF_NAME(T))) {
        step.hasName = TRUE;
        step.name = text(pdf_resolve_indirect(ctx, name));
      }
      pdf_obj* kids = pdf_dict_get(ctx, field, PDF_NAME(Kids));
      bool parent = false;
      for (int i = 0, n = pdf_array_len(ctx, kids); i < n && !parent; ++i) {
        pdf_obj* kid = pdf_array_get(ctx, kids, i);
        parent = pdf_is_dict(ctx, kid) && pdf_dict_get(ctx, kid, PDF_NAME(T)) != nullptr;
      }
      path.push_back(step);
      if (parent && static_cast<int>(stack.size()) < maxDepth) {
        stack.push_back({pdf_resolve_indirect(ctx, kids), 0});
        continue;
      }
      if (!parent) pFields->push_back(path);
      path.pop_back();
    }
  }
  fz_catch(ctx) { ok = FALSE; }
  return ok;
}

size_t CPDF_Document::CountBackendObjects() {
  std::lock_guard<CPDF_DocumentMutex> lock(m_Mutex);
  if (!m_pBackend || !m_pBackend->doc) return 0;
  return engine::detail::CountCachedObjects(GetMuPDFContext(), m_pBackend->doc);
}

BOOL CPDF_Document::WasObjectEdited(DWORD objnum) {
  std::lock_guard<std::mutex> listLock(m_EditedLock);
  return m_TouchedObjects.count(objnum) ? TRUE : FALSE;
}

DWORD CPDF_Document::GetLastObjNum() {
  std::lock_guard<CPDF_DocumentMutex> lock(m_Mutex);
  if (!m_pBackend || !m_pBackend->doc) return 1;
  fz_context* ctx = GetMuPDFContext();
  int len = 0;
  fz_var(len);
  fz_try(ctx) { len = pdf_xref_len(ctx, m_pBackend->doc); }
  fz_catch(ctx) { len = 0; }
  return len > 0 ? static_cast<DWORD>(len) : 1;
}

void CPDF_Document::ResetPageList() {
  std::lock_guard<CPDF_DocumentMutex> lock(m_Mutex);
  m_bPageListValid = false;
  m_PageList.clear();
  m_PageIndexByNum.clear();
}

// A page tree node, or a page: a node has kids; a dictionary typed as a
// node but without kids that has content of its own is a page (a damaged
// type, as other readers read it); one without either is an empty node.
bool CPDF_Document::IsPageTreeNode(const CFX_ByteString& type, bool hasKids, bool hasContents) {
  if (type == "Pages") return hasKids || !hasContents;
  return type != "Page" && hasKids;
}

void CPDF_Document::WalkPages(CPDF_Dictionary* pNode, int depth, std::set<DWORD>* visited) {
  if (!pNode || depth > kMaxTreeDepth) return;
  // Kids that are one reference to a page or node, not an array of them,
  // are that one kid (as other readers take them).
  CPDF_Object* single = pNode->GetElement("Kids");
  if (single && single->IsReference() && !pNode->GetArray("Kids")) {
    const DWORD num = single->AsReference()->GetRefObjNum();
    if (visited->insert(num).second) WalkKid(num, depth, visited);
    return;
  }
  CPDF_Array* kids = pNode->GetArray("Kids");
  if (!kids) return;
  for (DWORD i = 0; i < kids->GetCount(); ++i) {
    CPDF_Object* kid = kids->GetElement(i);
    if (!kid || !kid->IsReference()) continue;
    DWORD num = kid->AsReference()->GetRefObjNum();
    if (!visited->insert(num).second) continue;  // a page or node met twice
    WalkKid(num, depth, visited);
  }
}

void CPDF_Document::WalkKid(DWORD num, int depth, std::set<DWORD>* visited) {
  // A node or page the document has not read is read in the backend: the
  // walk then reads no page of a large file into the document's objects
  // (a page is read when it is asked for).
  if (num != 0 && !m_Objects.count(num) && !m_Deleted.count(num) && WalkUnreadNode(num, depth, visited)) return;
  CPDF_Object* obj = GetIndirectObject(num);
  CPDF_Dictionary* dict = obj ? obj->GetDict() : nullptr;
  if (!dict) return;
  CFX_ByteString type = dict->GetString("Type");
  if (IsPageTreeNode(type, dict->KeyExist("Kids"), dict->KeyExist("Contents")))
    WalkPages(dict, depth + 1, visited);
  else
    m_PageList.push_back(num);
}

namespace {

// A value of the plain form read past (a reference as one value); false
// when it is not of that form. In an array, kids: the references of the
// array itself go there.
bool SkipPlainValue(engine::detail::PlainLexer* lex, engine::detail::PlainToken tok, int depth,
                    std::vector<DWORD>* kids = nullptr) {
  using engine::detail::PlainToken;
  if (tok == PlainToken::kOpenArray) {
    if (depth + 1 > engine::detail::kMaxPlainDepth) return false;
    // As the backend reads an array: up to two integers wait, followed by R
    // they are a reference.
    int64_t pending[2];
    int count = 0;
    for (;;) {
      const PlainToken item = lex->Next();
      if (item == PlainToken::kInt) {
        if (count == 2) {
          pending[0] = pending[1];
          count = 1;
        }
        pending[count++] = lex->i;
        continue;
      }
      if (item == PlainToken::kR) {
        if (count != 2 || pending[0] <= 0 || pending[1] < 0) return false;
        if (kids) kids->push_back(static_cast<DWORD>(pending[0]));
        count = 0;
        continue;
      }
      count = 0;
      if (item == PlainToken::kCloseArray) return true;
      if (!SkipPlainValue(lex, item, depth + 1)) return false;
    }
  }
  if (tok == PlainToken::kOpenDict) {
    if (depth + 1 > engine::detail::kMaxPlainDepth) return false;
    for (;;) {
      PlainToken key = lex->Next();
      if (key == PlainToken::kCloseDict) return true;
      if (key != PlainToken::kName) return false;
      PlainToken value = lex->Next();
      if (value == PlainToken::kInt) {
        const char* after = lex->p;
        const PlainToken second = lex->Next();
        if (second == PlainToken::kName || second == PlainToken::kCloseDict) {
          lex->p = after;
        } else if (!(second == PlainToken::kInt && lex->Next() == PlainToken::kR)) {
          return false;
        }
        continue;
      }
      if (!SkipPlainValue(lex, value, depth + 1)) return false;
    }
  }
  return tok == PlainToken::kInt || tok == PlainToken::kReal || tok == PlainToken::kName ||
         tok == PlainToken::kString || tok == PlainToken::kHexString || tok == PlainToken::kTrue ||
         tok == PlainToken::kFalse;
}

// What the page tree walk takes from page or node num when it waits unread
// in the document's temporary file (a combine's copies) in the plain form:
// read from its text there, no object made. Its type (a name's or a
// string's text, empty for none), whether it has kids and contents, and
// the references of a kids array; false when it is not so (the object is
// read then).
struct SpilledNode {
  std::string type;
  bool hasKids = false;
  bool hasContents = false;
  std::vector<DWORD> kids;
};
bool ReadSpilledNode(fz_context* ctx, CPDF_DocumentBackend* pBackend, int num, SpilledNode* pNode) {
  using engine::detail::PlainToken;
  pdf_xref_entry* entry = engine::detail::SpilledEntry(ctx, pBackend, num);
  if (!entry || pBackend->spillFd < 0) return false;
  std::string text;
  try {
    text.resize(pBackend->spilled[static_cast<size_t>(num)]);
  } catch (const std::exception&) {
    return false;
  }
  ssize_t n = -1;
  do {
    n = ::pread(pBackend->spillFd, text.data(), text.size(), static_cast<off_t>(entry->ofs));
  } while (n < 0 && errno == EINTR);
  if (n != static_cast<ssize_t>(text.size())) return false;
  int objNum = 0;
  int gen = 0;
  const char* body = engine::detail::PlainObjectBody(text.data(), text.size(), &objNum, &gen);
  if (!body || objNum != num) return false;
  engine::detail::PlainLexer lex{body, text.data() + text.size()};
  if (lex.Next() != PlainToken::kOpenDict) return false;
  std::vector<std::string_view> keys;
  std::string& type = pNode->type;
  bool& hasKids = pNode->hasKids;
  bool& hasContents = pNode->hasContents;
  std::vector<DWORD>& kids = pNode->kids;
  for (;;) {
    const PlainToken key = lex.Next();
    if (key == PlainToken::kCloseDict) break;
    if (key != PlainToken::kName) return false;
    const std::string_view name(lex.text, lex.len);
    // (A key met twice: the backend keeps its later value.)
    if (std::find(keys.begin(), keys.end(), name) != keys.end()) return false;
    keys.push_back(name);
    const PlainToken value = lex.Next();
    if (value == PlainToken::kInt) {
      // An integer, or a reference: a reference for the type or the kids
      // is read the document's way.
      const char* after = lex.p;
      const PlainToken second = lex.Next();
      if (second == PlainToken::kName || second == PlainToken::kCloseDict) {
        lex.p = after;
      } else if (!(second == PlainToken::kInt && lex.Next() == PlainToken::kR) || name == "Type" || name == "Kids") {
        return false;
      }
      if (name == "Type") return false;  // another kind of value
      hasKids |= name == "Kids";
      hasContents |= name == "Contents";
      continue;
    }
    if (name == "Type") {
      if (value == PlainToken::kName || value == PlainToken::kString) {
        type.assign(lex.text, lex.len);
      } else if (value == PlainToken::kHexString) {
        std::string bytes(lex.len / 2 + 1, '\0');
        bytes.resize(engine::detail::DecodePlainHex(lex.text, lex.len, bytes.data()));
        type = bytes;
      } else {
        return false;  // another kind of value: read the document's way
      }
      continue;
    }
    hasContents |= name == "Contents";
    if (name == "Kids") {
      hasKids = true;
      if (value == PlainToken::kOpenArray) {
        if (!SkipPlainValue(&lex, value, 0, &kids)) return false;
        continue;
      }
    }
    if (!SkipPlainValue(&lex, value, 0)) return false;
  }
  if (!engine::detail::PlainObjectEnds(lex.p, text.data() + text.size())) return false;
  return true;
}

}  // namespace

bool CPDF_Document::WalkUnreadNode(DWORD num, int depth, std::set<DWORD>* visited) {
  if (!m_pBackend || !m_pBackend->doc) return false;
  fz_context* ctx = GetMuPDFContext();
  if (!ctx) return false;
  pdf_document* doc = m_pBackend->doc;
  pdf_obj* obj = nullptr;
  // 0: not a dictionary (skipped, as the document skips it), 1: a page,
  // 2: a node whose kids follow, -1: walked the document's way.
  int kind = -1;
  std::vector<DWORD> kids;
  bool kidsAreArray = false;
  // A copy waiting in the temporary file is read from its text there (a
  // combined page of many links is not made into objects to be walked).
  if (SpilledNode node; ReadSpilledNode(ctx, m_pBackend.get(), static_cast<int>(num), &node)) {
    if (!IsPageTreeNode(node.type.c_str(), node.hasKids, node.hasContents)) {
      m_PageList.push_back(num);
    } else if (depth + 1 <= kMaxTreeDepth) {
      for (DWORD kid : node.kids) {
        if (!visited->insert(kid).second) continue;  // a page or node met twice
        WalkKid(kid, depth + 1, visited);
      }
    }
    return true;
  }
  fz_var(obj);
  fz_var(kind);
  fz_try(ctx) {
    if (num < static_cast<DWORD>(pdf_xref_len(ctx, doc))) {
      obj = pdf_load_object(ctx, doc, static_cast<int>(num));
      pdf_obj* type = pdf_is_dict(ctx, obj) ? pdf_dict_get(ctx, obj, PDF_NAME(Type)) : nullptr;
      pdf_obj* kidsValue = pdf_is_dict(ctx, obj) ? pdf_dict_get(ctx, obj, PDF_NAME(Kids)) : nullptr;
      if (!pdf_is_dict(ctx, obj)) {
        kind = 0;
      } else if (!pdf_is_indirect(ctx, type) && !pdf_is_indirect(ctx, kidsValue)) {
        // The type as the document reads it: a name's or a string's text.
        std::string text;
        if (pdf_is_name(ctx, type)) {
          text = pdf_to_name(ctx, type);
        } else if (pdf_is_string(ctx, type)) {
          size_t len = 0;
          const char* s = pdf_to_string(ctx, type, &len);
          text.assign(s, len);
        } else if (type) {
          text = "\x01";  // another kind of value: read by the document
        }
        if (text == "\x01") {
          kind = -1;
        } else if (IsPageTreeNode(text.c_str(), kidsValue != nullptr,
                                  pdf_dict_get(ctx, obj, PDF_NAME(Contents)) != nullptr)) {
          kind = 2;
          kidsAreArray = pdf_is_array(ctx, kidsValue);
          const int count = kidsAreArray ? pdf_array_len(ctx, kidsValue) : 0;
          for (int i = 0; i < count; ++i) {
            pdf_obj* kid = pdf_array_get(ctx, kidsValue, i);
            // Direct kids are skipped, as the document skips them.
            if (pdf_is_indirect(ctx, kid)) kids.push_back(static_cast<DWORD>(pdf_to_num(ctx, kid)));
          }
        } else {
          kind = 1;
        }
      }
    } else {
      kind = 0;
    }
  }
  fz_always(ctx) { pdf_drop_obj(ctx, obj); }
  fz_catch(ctx) { kind = 0; }  // unreadable: the document cannot read it either
  if (kind < 0) return false;
  if (kind == 1) m_PageList.push_back(num);
  if (kind == 2 && depth + 1 <= kMaxTreeDepth) {
    for (DWORD kid : kids) {
      if (!visited->insert(kid).second) continue;  // a page or node met twice
      WalkKid(kid, depth + 1, visited);
    }
  }
  return true;
}

void CPDF_Document::BuildPageList() {
  if (m_bPageListValid) return;
  m_PageList.clear();
  m_PageIndexByNum.clear();
  m_bPageListValid = true;
  CPDF_Dictionary* root = GetRoot();
  CPDF_Dictionary* pages = root ? root->GetDict("Pages") : nullptr;
  if (!pages) return;
  std::set<DWORD> visited;
  CPDF_Object* pagesRef = root->GetElement("Pages");
  if (pagesRef && pagesRef->IsReference()) visited.insert(pagesRef->AsReference()->GetRefObjNum());
  WalkPages(pages, 0, &visited);
  // The walk read a piece of the file for every page: those bytes stay in
  // the file cache, not in the process.
  if (m_pParser) m_pParser->ForgetReadFileBytes();
}

int CPDF_Document::GetPageCount() {
  std::lock_guard<CPDF_DocumentMutex> lock(m_Mutex);
  BuildPageList();
  return static_cast<int>(m_PageList.size());
}

CPDF_Dictionary* CPDF_Document::GetPage(int index) {
  std::lock_guard<CPDF_DocumentMutex> lock(m_Mutex);
  BuildPageList();
  if (index < 0 || index >= static_cast<int>(m_PageList.size())) return nullptr;
  CPDF_Object* obj = GetIndirectObject(m_PageList[index]);
  return obj ? obj->GetDict() : nullptr;
}

DWORD CPDF_Document::GetPageObjNum(int index) {
  std::lock_guard<CPDF_DocumentMutex> lock(m_Mutex);
  BuildPageList();
  if (index < 0 || index >= static_cast<int>(m_PageList.size())) return 0;
  return m_PageList[index];
}

std::vector<DWORD> CPDF_Document::GetPageObjNums() {
  std::lock_guard<CPDF_DocumentMutex> lock(m_Mutex);
  BuildPageList();
  return m_PageList;
}

int CPDF_Document::GetPageIndex(DWORD objnum) {
  std::lock_guard<CPDF_DocumentMutex> lock(m_Mutex);
  BuildPageList();
  if (m_PageIndexByNum.size() != m_PageList.size()) {
    m_PageIndexByNum.clear();
    m_PageIndexByNum.reserve(m_PageList.size());
    for (size_t i = 0; i < m_PageList.size(); ++i) m_PageIndexByNum.emplace_back(m_PageList[i], static_cast<int>(i));
    std::sort(m_PageIndexByNum.begin(), m_PageIndexByNum.end());
  }
  // The first page with that number, should the list hold it twice.
  const auto it = std::lower_bound(m_PageIndexByNum.begin(), m_PageIndexByNum.end(), std::make_pair(objnum, INT_MIN));
  return it != m_PageIndexByNum.end() && it->first == objnum ? it->second : -1;
}

int CPDF_Document::GetPageIndex(const CPDF_Dictionary* pPage) {
  if (!pPage) return -1;
  if (pPage->GetObjNum()) return GetPageIndex(pPage->GetObjNum());
  return -1;
}

CPDF_Object* CPDF_Document::GetPageAttr(const CPDF_Dictionary* pPage, std::string_view key) {
  const CPDF_Dictionary* node = pPage;
  std::set<const CPDF_Dictionary*> seen;
  for (int depth = 0; node && depth <= kMaxTreeDepth; ++depth) {
    if (!seen.insert(node).second) return nullptr;
    if (CPDF_Object* value = node->GetElementValue(key)) return value;
    node = node->GetDict("Parent");
  }
  return nullptr;
}

void CPDF_Document::AdjustCounts(CPDF_Dictionary* pNode, int delta) {
  std::set<CPDF_Dictionary*> seen;
  for (int depth = 0; pNode && depth <= kMaxTreeDepth; ++depth) {
    if (!seen.insert(pNode).second) return;
    // A count that cannot be a count of this tree (damaged, or beyond what
    // a file can hold) is counted again from the tree instead.
    CPDF_Object* count = pNode->GetElementValue("Count");
    const int64_t before = count && count->AsNumber() && count->AsNumber()->IsInteger()
                               ? count->AsNumber()->GetInteger64() : -1;
    const int64_t after = before + delta;
    if (before >= 0 && after >= 0 && after <= INT32_MAX) {
      pNode->SetAtInteger("Count", static_cast<int>(after));
    } else {
      std::set<DWORD> visited;
      const size_t listed = m_PageList.size();
      WalkPages(pNode, 0, &visited);
      const size_t found = m_PageList.size() - listed;
      m_PageList.resize(listed);
      pNode->SetAtInteger("Count", static_cast<int>(std::min<size_t>(found, INT32_MAX)));
    }
    pNode = pNode->GetDict("Parent");
  }
}

CPDF_Dictionary* CPDF_Document::CreateNewPage(int index) {
  std::lock_guard<CPDF_DocumentMutex> lock(m_Mutex);
  CPDF_Dictionary* root = GetRoot();
  if (!root) return nullptr;
  CPDF_Dictionary* pagesRoot = root->GetDict("Pages");
  if (!pagesRoot) {
    auto* pages = new CPDF_Dictionary;
    pages->SetAtName("Type", "Pages");
    pages->SetAt("Kids", new CPDF_Array);
    pages->SetAtInteger("Count", 0);
    root->SetAtReference("Pages", this, AddIndirectObject(pages));
    pagesRoot = pages;
  }
  int count = GetPageCount();
  if (index < 0) index = 0;
  CPDF_Dictionary* parent = pagesRoot;
  DWORD position = 0;
  if (index < count) {
    CPDF_Dictionary* before = GetPage(index);
    CPDF_Dictionary* p = before ? before->GetDict("Parent") : nullptr;
    CPDF_Array* kids = p ? p->GetArray("Kids") : nullptr;
    bool found = false;
    if (kids) {
      for (DWORD i = 0; i < kids->GetCount(); ++i) {
        CPDF_Object* kid = kids->GetElement(i);
        if (kid && kid->IsReference() && kid->AsReference()->GetRefObjNum() == m_PageList[index]) {
          parent = p;
          position = i;
          found = true;
          break;
        }
      }
    }
    if (!found) {
      parent = pagesRoot;
      position = 0;
    }
  } else {
    CPDF_Array* kids = pagesRoot->GetArray("Kids");
    position = kids ? kids->GetCount() : 0;
  }
  CPDF_Array* kids = parent->GetArray("Kids");
  if (!kids) {
    kids = new CPDF_Array;
    parent->SetAt("Kids", kids);
  }
  auto* page = new CPDF_Dictionary;
  page->SetAtName("Type", "Page");
  page->SetAtReference("Parent", this, parent->GetObjNum());
  DWORD num = AddIndirectObject(page);
  if (!num) return nullptr;
  kids->InsertAt(position, new CPDF_Reference(this, num));
  AdjustCounts(parent, 1);
  ResetPageList();
  return page;
}

BOOL CPDF_Document::DeletePage(int index) {
  std::lock_guard<CPDF_DocumentMutex> lock(m_Mutex);
  CPDF_Dictionary* page = GetPage(index);
  if (!page) return FALSE;
  DWORD num = m_PageList[index];
  CPDF_Dictionary* parent = page->GetDict("Parent");
  CPDF_Array* kids = parent ? parent->GetArray("Kids") : nullptr;
  if (!kids) return FALSE;
  for (DWORD i = 0; i < kids->GetCount(); ++i) {
    CPDF_Object* kid = kids->GetElement(i);
    if (kid && kid->IsReference() && kid->AsReference()->GetRefObjNum() == num) {
      kids->RemoveAt(i);
      AdjustCounts(parent, -1);
      ResetPageList();
      return TRUE;
    }
  }
  return FALSE;
}

DWORD CPDF_Document::GetUserPermissions(BOOL) const {
  return m_pParser ? m_pParser->GetPermissions() : 0xFFFFFFFF;
}

BOOL CPDF_Document::ReadStreamData(DWORD objnum, BOOL bDecode, std::vector<BYTE>* pOut) {
  std::lock_guard<CPDF_DocumentMutex> lock(m_Mutex);
  if (!pOut || !m_pBackend || !m_pBackend->doc) return FALSE;
  fz_context* ctx = GetMuPDFContext();
  fz_buffer* buf = nullptr;
  BOOL ok = FALSE;
  fz_var(buf);
  fz_var(ok);
  // Image data decoded whole stays within what its image can use.
  const size_t budget = bDecode ? engine::detail::StreamDecodeBudget(ctx, m_pBackend->doc, static_cast<int>(objnum))
                                : SIZE_MAX;
  if (!budget) return FALSE;
  {
    std::optional<engine::detail::ScopedDecodeBudget> bounded;
    if (budget != SIZE_MAX) bounded.emplace(budget);
    const bool wasParsed = IsParsedInBackend(objnum);
    fz_try(ctx) {
      buf = bDecode ? pdf_load_stream_number(ctx, m_pBackend->doc, static_cast<int>(objnum))
                    : pdf_load_raw_stream_number(ctx, m_pBackend->doc, static_cast<int>(objnum));
      unsigned char* data = nullptr;
      size_t len = fz_buffer_storage(ctx, buf, &data);
      pOut->assign(data, data + len);
      ok = TRUE;
    }
    fz_always(ctx) { fz_drop_buffer(ctx, buf); }
    fz_catch(ctx) { ok = FALSE; }
    // The stream's dictionary, parsed for this read alone, goes again.
    ForgetFreshParse(objnum, wasParsed);
  }
  return ok;
}

uint64_t CPDF_Document::GetContentByteCap() const {
  const pdf_document* doc = m_pBackend ? m_pBackend->doc : nullptr;
  return engine::detail::ContentByteCap(doc ? doc->file_size : 0);
}

int CPDF_Document::ReadStreamPieces(DWORD objnum, const std::function<bool(const BYTE*, size_t)>& sink,
                                    const std::atomic<bool>* pAbort) {
  auto stop = [pAbort] { return pAbort && pAbort->load(std::memory_order_acquire); };
  if (!m_Mutex.LockUnlessAborted(pAbort ? CPDF_DocumentMutex::StopFn(stop) : nullptr)) return -1;
  // Released at the end unless the checkpoint gave the lock up for good.
  std::unique_lock<CPDF_DocumentMutex> lock(m_Mutex, std::adopt_lock);
  if (!m_pBackend || !m_pBackend->doc) return 0;
  fz_context* ctx = GetMuPDFContext();
  if (!ctx) return 0;
  engine::detail::RecordingCheckpoint checkpoint(this, pAbort, nullptr, nullptr, pAbort != nullptr);
  // Pieces of 64 KiB, left uninitialised: most content streams are far
  // smaller, and a larger or zero-filled buffer costs more than reading them
  // (fresh pages of memory mapped, filled and returned on every read).
  constexpr size_t kPiece = 64 * 1024;
  std::unique_ptr<BYTE[]> buffer(new BYTE[kPiece]);
  BYTE* const pieceData = buffer.get();
  fz_stream* stm = nullptr;
  int result = 0;
  fz_var(stm);
  fz_var(result);
  fz_try(ctx) {
    stm = pdf_open_stream_number(ctx, m_pBackend->doc, static_cast<int>(objnum));
    result = 1;
    size_t unchecked = 0;
    for (;;) {
      const size_t n = fz_read(ctx, stm, pieceData, kPiece);
      if (n == 0) break;
      engine::detail::NoteContentBytesRead(n);
      if (!sink(pieceData, n)) {
        result = -1;
        break;
      }
      // A piece of the file, checked as it is read, may inflate to far
      // more than a piece here: the stop is asked for between these too.
      unchecked += n;
      if (unchecked >= engine::detail::kCheckedPiece) {
        unchecked = 0;
        engine::detail::RecordingCheckpoint::Check(ctx);
      }
    }
  }
  fz_always(ctx) { fz_drop_stream(ctx, stm); }
  fz_catch(ctx) { result = checkpoint.Stopped() ? -1 : 0; }
  return result;
}

BOOL CPDF_Document::IsModified() {
  std::lock_guard<CPDF_DocumentMutex> lock(m_Mutex);
  if (!m_Deleted.empty() || m_RootObjNum != m_SyncedRootObjNum || m_InfoObjNum != m_SyncedInfoObjNum) return TRUE;
  for (auto& [num, entry] : m_Objects)
    if (entry.isNew || PDF_ObjectHash(entry.object.get()) != entry.hash) return TRUE;
  return FALSE;
}

void CPDF_Document::NoteObjectEdit(DWORD objnum) {
  {
    std::lock_guard<std::mutex> lock(m_EditedLock);
    // An object is set entry by entry: once listed, it needs no lookup
    // until the lists change.
    const bool generated = m_GeneratedEditDepth > 0 && m_GeneratedEditThread == std::this_thread::get_id();
    if (!objnum) {
      m_bEditedUnknown = true;
      // Whichever object the user changed may be one of them: none of the
      // program's own edits can be told apart from the user's now.
      if (!generated) m_GeneratedObjects.clear();
    } else if (objnum != m_LastListedEdit) {
      m_EditedObjects.insert(objnum);
      if (!generated) {
        m_TouchedObjects.insert(objnum);
        m_GeneratedObjects.erase(objnum);
      } else if (!m_TouchedObjects.count(objnum)) {
        m_GeneratedObjects.insert(objnum);
      }
      m_LastListedEdit = objnum;
    }
  }
  // Counted after it is listed: a sync that sees the count sees the object.
  m_Edits.fetch_add(1, std::memory_order_release);
}

CPDF_Document::GeneratedEdits::GeneratedEdits(CPDF_Document* pDoc) : m_pDoc(pDoc) {
  if (!m_pDoc) return;
  std::lock_guard<std::mutex> lock(m_pDoc->m_EditedLock);
  // Another thread's scope: this one's edits stay the user's.
  if (m_pDoc->m_GeneratedEditDepth > 0 && m_pDoc->m_GeneratedEditThread != std::this_thread::get_id()) {
    m_pDoc = nullptr;
    return;
  }
  m_pDoc->m_GeneratedEditThread = std::this_thread::get_id();
  ++m_pDoc->m_GeneratedEditDepth;
  // The next edit is listed again, whichever object it is.
  m_pDoc->m_LastListedEdit = 0;
}

CPDF_Document::GeneratedEdits::~GeneratedEdits() {
  if (!m_pDoc) return;
  std::lock_guard<std::mutex> lock(m_pDoc->m_EditedLock);
  --m_pDoc->m_GeneratedEditDepth;
  m_pDoc->m_LastListedEdit = 0;
}

BOOL CPDF_Document::SyncToBackendForDrawing() {
  // Hashing and converting objects the UI thread may be changing that very
  // moment would read freed parts of them.
  if (CPDF_DocumentMutex::IsBackgroundThread()) return TRUE;
  std::lock_guard<CPDF_DocumentMutex> lock(m_Mutex);
  if (m_Edits.load(std::memory_order_acquire) == m_DrawSyncEdits && m_Deleted.empty()) return TRUE;
  const uint64_t edits = m_Edits.load(std::memory_order_acquire);
  std::set<DWORD> edited;
  bool unknown = false;
  {
    std::lock_guard<std::mutex> listLock(m_EditedLock);
    edited.swap(m_EditedObjects);
    m_LastListedEdit = 0;
    unknown = m_bEditedUnknown;
    m_bEditedUnknown = false;
  }
  if (unknown) return SyncToBackend();
  // Drawing after every edit compares only what was edited: comparing every
  // loaded object (thousands on a page of annotations) after each of many
  // small edits is most of the time of drawing such pages.
  ChangedObjects changed;
  for (DWORD num : edited) {
    auto it = m_Objects.find(num);
    if (it == m_Objects.end()) continue;
    const uint64_t hash = PDF_ObjectHash(it->second.object.get());
    if (it->second.isNew || hash != it->second.hash) changed.emplace_back(&*it, hash);
  }
  const BOOL ok = WriteChanges(changed, edits);
  if (!ok) {
    std::lock_guard<std::mutex> listLock(m_EditedLock);
    m_bEditedUnknown = true;
  }
  return ok;
}

BOOL CPDF_Document::SyncToBackend() {
  std::lock_guard<CPDF_DocumentMutex> lock(m_Mutex);
  {
    // Every object is compared now; edits from here on are listed again.
    std::lock_guard<std::mutex> listLock(m_EditedLock);
    m_EditedObjects.clear();
    m_LastListedEdit = 0;
    m_bEditedUnknown = false;
  }
  const uint64_t edits = m_Edits.load(std::memory_order_acquire);
  // What changed, first: the file is read whole before its backend first
  // changes (a repair would drop the change).
  ChangedObjects changed;
  for (auto& item : m_Objects) {
    const uint64_t hash = PDF_ObjectHash(item.second.object.get());
    if (item.second.isNew || hash != item.second.hash) changed.emplace_back(&item, hash);
  }
  return WriteChanges(changed, edits);
}

BOOL CPDF_Document::WriteChanges(ChangedObjects& changed, uint64_t edits, bool bSpill) {
  const bool writes = !changed.empty() || !m_Deleted.empty() || m_RootObjNum != m_SyncedRootObjNum ||
                      m_InfoObjNum != m_SyncedInfoObjNum;
  // No other holder is left half-way through reading the backend it is
  // about to change. A sync with nothing to write (a drawing worker's)
  // leaves parked holders alone: waiting would hold it for their whole page.
  if (writes) m_Mutex.FinishParkedHolders();
  // Callers write to the backend after this too (the writer, which finished
  // parked holders itself): counted as a change whatever is found here,
  // unless a parked holder would meet it half-way through an object.
  if (writes || !m_Mutex.HasParkedHolders()) m_BackendRevision.fetch_add(1, std::memory_order_acq_rel);
  if (!m_pBackend || !m_pBackend->doc) return m_Objects.empty();
  if (writes && ReadsMayRepair(m_pParser)) m_pParser->ReadEveryObject();
  fz_context* ctx = GetMuPDFContext();
  pdf_document* doc = m_pBackend->doc;
  BOOL ok = TRUE;
  fz_var(ok);
  // Objects on their way into the temporary file.
  std::optional<engine::detail::SpillBatch> batch;
  if (bSpill) batch.emplace(ctx, m_pBackend.get());
  for (auto& [item, hash] : changed) {
    const DWORD num = item->first;
    Entry& entry = item->second;
    CPDF_Object* obj = entry.object.get();
    pdf_obj* converted = nullptr;
    pdf_obj* ref = nullptr;
    fz_buffer* buf = nullptr;
    fz_var(converted);
    fz_var(ref);
    fz_var(buf);
    // Read the current bytes before the dictionary (and its Length) changes,
    // and before the allocation lock is held (reading may wait).
    std::vector<BYTE> raw;
    const bool rawRead = !obj->IsStream() || obj->AsStream()->HasMemoryData() || obj->AsStream()->GetRawData(&raw);
    // A document built from many files writes millions of small objects:
    // the lock is taken once for each rather than for each allocation.
    std::optional<engine::detail::ScopedAllocationLockHold> hold;
    if (bSpill) hold.emplace();
    // Written whole into the temporary file, an object leaves memory (but
    // the catalog and the information dictionary, which stay at hand).
    const bool spillWhole = batch && num != m_RootObjNum && num != m_InfoObjNum && obj->GetGenNum() == 0;
    fz_try(ctx) {
      if (obj->IsStream()) {
        CPDF_Stream* stream = obj->AsStream();
        if (!rawRead) fz_throw(ctx, FZ_ERROR_GENERIC, "stream data unreadable");
        const std::vector<BYTE>& data = stream->HasMemoryData() ? stream->GetMemoryData() : raw;
        converted = engine::detail::ObjectToMuPDF(ctx, doc, obj);
        pdf_dict_put_int(ctx, converted, PDF_NAME(Length), static_cast<int64_t>(data.size()));
        if (spillWhole) buf = NewBuffer(ctx, data);
        const bool whole = spillWhole && batch->Add(static_cast<int>(num), converted, buf);
        const int64_t spilled =
            bSpill && !whole ? engine::detail::SpillStreamData(ctx, m_pBackend.get(), data.data(), data.size()) : 0;
        if (whole) {
          // Read from the temporary file when next needed.
        } else if (spilled > 0) {
          // The entry reads its data from the temporary file, as an object
          // of a file does from there.
          pdf_update_object(ctx, doc, static_cast<int>(num), converted);
          pdf_xref_entry* x = pdf_get_xref_entry(ctx, doc, static_cast<int>(num));
          if (!x) fz_throw(ctx, FZ_ERROR_GENERIC, "no entry for the stream");
          fz_drop_buffer(ctx, x->stm_buf);
          x->stm_buf = nullptr;
          x->stm_ofs = spilled;
        } else {
          if (!buf) buf = NewBuffer(ctx, data);
          pdf_update_object(ctx, doc, static_cast<int>(num), converted);
          ref = pdf_new_indirect(ctx, doc, static_cast<int>(num), static_cast<int>(obj->GetGenNum()));
          pdf_update_stream(ctx, doc, ref, buf, 1);
        }
      } else {
        converted = engine::detail::ObjectToMuPDF(ctx, doc, obj);
        if (!spillWhole || !batch->Add(static_cast<int>(num), converted, nullptr))
          pdf_update_object(ctx, doc, static_cast<int>(num), converted);
      }
      // The backend files an updated object under generation 0; it keeps
      // its own, which every reference to it names.
      if (obj->GetGenNum())
        if (pdf_xref_entry* x = pdf_get_xref_entry(ctx, doc, static_cast<int>(num)))
          x->gen = static_cast<int>(obj->GetGenNum());
      entry.hash = hash;
      entry.isNew = false;
    }
    fz_always(ctx) {
      pdf_drop_obj(ctx, converted);
      pdf_drop_obj(ctx, ref);
      fz_drop_buffer(ctx, buf);
    }
    fz_catch(ctx) { ok = FALSE; }
  }
  // Written before anyone reads them.
  if (batch) batch->Flush();
  for (DWORD num : m_Deleted) {
    fz_try(ctx) { pdf_delete_object(ctx, doc, static_cast<int>(num)); }
    fz_catch(ctx) { ok = FALSE; }
  }
  m_Deleted.clear();
  if (m_RootObjNum != m_SyncedRootObjNum || m_InfoObjNum != m_SyncedInfoObjNum) {
    fz_try(ctx) {
      pdf_obj* trailer = pdf_trailer(ctx, doc);
      if (m_RootObjNum)
        pdf_dict_put_drop(ctx, trailer, PDF_NAME(Root), pdf_new_indirect(ctx, doc, static_cast<int>(m_RootObjNum), 0));
      if (m_InfoObjNum)
        pdf_dict_put_drop(ctx, trailer, PDF_NAME(Info), pdf_new_indirect(ctx, doc, static_cast<int>(m_InfoObjNum), 0));
      else
        pdf_dict_del(ctx, trailer, PDF_NAME(Info));
      m_SyncedRootObjNum = m_RootObjNum;
      m_SyncedInfoObjNum = m_InfoObjNum;
    }
    fz_catch(ctx) { ok = FALSE; }
  }
  if (ok) m_DrawSyncEdits = edits;
  return ok;
}
