#include "engine/pdf/fx_mupdf_checkpoint.h"

#include <mupdf/pdf.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/fx_mupdf_document.h"

namespace engine::detail {
namespace {

thread_local RecordingCheckpoint* t_checkpoint = nullptr;

// A stop unwinds with MuPDF's try-later error: its readers pass that one
// through untouched (it is their signal for bytes not there yet). Any other
// error thrown from the middle of an object read is taken for a damaged
// file: the read ends early and the file's table is rebuilt, a rebuild the
// stop would cut short, leaving the document without objects.
[[noreturn]] void ThrowStop(fz_context* ctx, const char* why) { fz_throw(ctx, FZ_ERROR_TRYLATER, "%s", why); }

struct CheckedBuffer {
  fz_buffer* buf;
  size_t pos;
};

int NextPiece(fz_context* ctx, fz_stream* stm, size_t) {
  auto* state = static_cast<CheckedBuffer*>(stm->state);
  // The checkpoint may let another thread read the same file meanwhile
  // (moving this stream): the piece asked for is the one at the position
  // from before.
  const size_t pos = state->pos;
  RecordingCheckpoint::Check(ctx);
  state->pos = pos;
  unsigned char* data = nullptr;
  const size_t len = fz_buffer_storage(ctx, state->buf, &data);
  if (state->pos >= len) {
    // At the end the window stays inside the buffer, as MuPDF's own buffer
    // streams leave it: a lexer that steps back a byte after EOF must land
    // on the last byte, not before a null pointer.
    stm->rp = stm->wp = data + len;
    return EOF;
  }
  const size_t n = std::min(RecordingCheckpoint::kPiece, len - state->pos);
  stm->rp = data + state->pos;
  stm->wp = stm->rp + n;
  state->pos += n;
  stm->pos = static_cast<int64_t>(state->pos);
  return *stm->rp++;
}

void SeekChecked(fz_context* ctx, fz_stream* stm, int64_t offset, int whence) {
  auto* state = static_cast<CheckedBuffer*>(stm->state);
  const int64_t len = static_cast<int64_t>(fz_buffer_storage(ctx, state->buf, nullptr));
  if (whence == SEEK_CUR) offset += stm->pos - (stm->wp - stm->rp);
  else if (whence == SEEK_END) offset += len;
  offset = std::clamp<int64_t>(offset, 0, len);
  state->pos = static_cast<size_t>(offset);
  stm->pos = offset;
  unsigned char* data = nullptr;
  fz_buffer_storage(ctx, state->buf, &data);
  stm->rp = stm->wp = data + offset;
}

void DropChecked(fz_context* ctx, void* opaque) {
  auto* state = static_cast<CheckedBuffer*>(opaque);
  fz_drop_buffer(ctx, state->buf);
  fz_free(ctx, state);
}

// The entries of the objects below `count` as the backend finds them (in
// the first section that gives the number a type), read from the table's
// sections directly into `out` (null where no section does): looking each
// number up on its own (pdf_get_xref_entry) made the walks over every
// object at each yield most of the time a page's recording took in a
// document of many objects. False for a table whose lookups take another
// way (an earlier revision shown, a local table in use): its entries are
// looked up one by one.
bool ResolveTable(pdf_document* doc, int count, std::vector<pdf_xref_entry*>* out) {
  if (!doc || doc->xref_base != 0 || !doc->xref_sections || (doc->local_xref && doc->local_xref_nesting >= 0))
    return false;
  out->assign(static_cast<size_t>(std::max(count, 0)), nullptr);
  for (int j = 0; j < doc->num_xref_sections; ++j) {
    const pdf_xref& xref = doc->xref_sections[j];
    const int limit = std::min(count, xref.num_objects);
    for (const pdf_xref_subsec* sub = xref.subsec; sub; sub = sub->next) {
      const int first = std::max(sub->start, 0);
      const int end = std::min(limit, sub->start + sub->len);
      for (int num = first; num < end; ++num) {
        pdf_xref_entry* entry = &sub->table[num - sub->start];
        pdf_xref_entry*& slot = (*out)[static_cast<size_t>(num)];
        if (entry->type && !slot) slot = entry;
      }
    }
  }
  return true;
}

// Room for ResolveTable, kept by each recording thread.
thread_local std::vector<pdf_xref_entry*> t_resolved;

}  // namespace

void RecordingCheckpoint::NoteObjectsCachedMeanwhile(fz_context* ctx, pdf_document* doc,
                                                     const std::vector<int>& unread) {
  CPDF_DocumentBackend* backend = m_pDoc->GetBackend();
  if (!backend || backend->doc != doc) return;
  auto& cached = backend->cachedWhileParked;
  fz_try(ctx) {
    const int count = pdf_xref_len(ctx, doc);
    std::vector<pdf_xref_entry*>& entries = t_resolved;
    const bool resolved = ResolveTable(doc, count, &entries);
    for (const int num : unread) {
      if (num >= count) break;
      pdf_xref_entry* entry = resolved ? entries[static_cast<size_t>(num)] : pdf_get_xref_entry(ctx, doc, num);
      if (!entry || !entry->obj || entry->obj == PDF_NULL) continue;
      const std::pair<int, pdf_obj*> noted(num, entry->obj);
      if (std::find(cached.begin(), cached.end(), noted) != cached.end()) continue;
      if (cached.empty()) {
        backend->cachedWhileParkedRevision = m_pDoc->GetBackendRevision();
        backend->cachedWhileParkedRepaired = pdf_was_repaired(ctx, doc);
      }
      cached.push_back(noted);
    }
  }
  fz_catch(ctx) {}
}

fz_stream* OpenCheckedBuffer(fz_context* ctx, fz_buffer* buf) {
  auto* state = fz_malloc_struct(ctx, CheckedBuffer);
  state->buf = fz_keep_buffer(ctx, buf);
  state->pos = 0;
  fz_stream* stm = nullptr;
  fz_try(ctx) {
    stm = fz_new_stream(ctx, state, NextPiece, DropChecked);
    stm->seek = SeekChecked;
  }
  fz_catch(ctx) {
    fz_drop_buffer(ctx, state->buf);
    fz_free(ctx, state);
    fz_rethrow(ctx);
  }
  return stm;
}

RecordingCheckpoint::RecordingCheckpoint(CPDF_Document* pDoc, const std::atomic<bool>* pAbort,
                                         const std::atomic<bool>* pAbort2, const std::atomic<uint64_t>* pResume)
    : m_pDoc(pDoc), m_pAbort(pAbort), m_pAbort2(pAbort2), m_pResume(pResume), m_pOuter(t_checkpoint),
      m_Revision(pDoc ? pDoc->GetBackendRevision() : 0) {
  pdf_document* doc = BackendOf(pDoc);
  m_Repaired = doc ? pdf_was_repaired(GetMuPDFContext(), doc) : 0;
  t_checkpoint = this;
}

RecordingCheckpoint::~RecordingCheckpoint() {
  t_checkpoint = m_pOuter;
  // Still under the document's lock (the recording's caller releases it
  // after this).
  if (!m_pOuter) DropObjectsStoredOver(GetMuPDFContext());
}

void RecordingCheckpoint::DropObjectsStoredOver(fz_context* ctx) {
  CPDF_DocumentBackend* backend = m_pDoc ? m_pDoc->GetBackend() : nullptr;
  if (!ctx || !backend || !backend->doc || backend->cachedWhileParked.empty()) return;
  if (m_pDoc->GetMutex().HasParkedHolders()) return;
  pdf_document* doc = backend->doc;
  const std::vector<std::pair<int, pdf_obj*>> cached = std::move(backend->cachedWhileParked);
  backend->cachedWhileParked.clear();
  // A change or a repair since may have dropped them itself: they are left.
  if (m_pDoc->GetBackendRevision() != backend->cachedWhileParkedRevision ||
      pdf_was_repaired(ctx, doc) != backend->cachedWhileParkedRepaired)
    return;
  for (const auto& [num, obj] : cached) {
    pdf_xref_entry* entry = nullptr;
    fz_try(ctx) { entry = num < pdf_xref_len(ctx, doc) ? pdf_get_xref_entry(ctx, doc, num) : nullptr; }
    fz_catch(ctx) { entry = nullptr; }
    // Stored over: the cache's hold on it was lost (holders of their own
    // keep theirs).
    if (entry && entry->obj != obj) pdf_drop_obj(ctx, obj);
  }
}

bool RecordingCheckpoint::AbortRequested() const {
  return (m_pAbort && m_pAbort->load(std::memory_order_acquire)) ||
         (m_pAbort2 && m_pAbort2->load(std::memory_order_acquire));
}

bool RecordingCheckpoint::IsActiveOnThisThread() { return t_checkpoint != nullptr; }

void RecordingCheckpoint::Check(fz_context* ctx) {
  if (t_checkpoint) t_checkpoint->CheckHere(ctx);
}

void RecordingCheckpoint::Poll() {
  if (t_checkpoint && t_checkpoint->AbortRequested()) {
    t_checkpoint->m_bStopped = true;
    t_checkpoint->m_Cookie.abort = 1;
  }
}

void RecordingCheckpoint::CheckHere(fz_context* ctx) {
  if (m_bStopped || AbortRequested()) {
    m_bStopped = true;
    m_Cookie.abort = 1;
    ThrowStop(ctx, "recording stopped");
  }
  if (!m_pDoc || !m_pDoc->GetMutex().HasWaiters() || !m_pDoc->GetMutex().IsHeldByThisThread()) return;
  CPDF_DocumentMutex::StopFn resume;
  if (m_pResume) {
    const uint64_t parked = m_pResume->load(std::memory_order_acquire);
    resume = [this, parked] { return m_pResume->load(std::memory_order_acquire) != parked; };
  }
  pdf_document* doc = BackendOf(m_pDoc);
  // MuPDF may be inside an object it parses: its token buffer and the
  // file's read state are the document's, and the threads let in parse
  // objects with them. They get a fresh token buffer; this thread's is put
  // back afterwards (a token it is reading may point into it).
  // (Held by a plain pointer: MuPDF's errors unwind past destructors.)
  pdf_lexbuf_large* parsing = doc ? new pdf_lexbuf_large : nullptr;
  fz_stream* file = doc ? doc->file : nullptr;
  int fileEof = 0;
  int fileError = 0;
  if (doc) {
    std::memcpy(parsing, &doc->lexbuf, sizeof(pdf_lexbuf_large));
    pdf_lexbuf_init(ctx, &doc->lexbuf.base, PDF_LEXBUF_LARGE);
    if (file) {
      fileEof = file->eof;
      fileError = file->error;
    }
  }
  // The objects not read yet: one of them may be the object this thread is
  // reading. If a thread let in reads it too, MuPDF here stores its own
  // over that one once done (it checks the cache before it reads, not
  // after), which loses the other (DropObjectsStoredOver).
  // (In a scope of its own: the stops below unwind past destructors.)
  bool resumed = false;
  {
    std::vector<int> unread;
    if (doc) {
      fz_try(ctx) {
        const int count = pdf_xref_len(ctx, doc);
        std::vector<pdf_xref_entry*>& entries = t_resolved;
        const bool resolved = ResolveTable(doc, count, &entries);
        for (int num = 1; num < count; ++num) {
          pdf_xref_entry* entry = resolved ? entries[static_cast<size_t>(num)] : pdf_get_xref_entry(ctx, doc, num);
          if (entry && entry->type == 'n' && !entry->obj) unread.push_back(num);
        }
      }
      fz_catch(ctx) {}
    }
    resumed = m_pDoc->GetMutex().YieldToWaiters([this] { return AbortRequested(); }, resume);
    // The lock is held again either way.
    if (doc && !unread.empty()) NoteObjectsCachedMeanwhile(ctx, doc, unread);
  }
  if (doc) {
    pdf_lexbuf_fin(ctx, &doc->lexbuf.base);
    std::memcpy(&doc->lexbuf, parsing, sizeof(pdf_lexbuf_large));
    delete parsing;
    if (file) {
      file->eof = fileEof;
      file->error = fileError;
    }
  }
  if (!resumed) {
    m_bStopped = true;
    m_Cookie.abort = 1;
    ThrowStop(ctx, "recording stopped");
  }
  // What others did meanwhile may have changed objects the interpreter
  // still points at: the recording is made again.
  if (m_pDoc->GetBackendRevision() != m_Revision || (doc && pdf_was_repaired(ctx, doc) != m_Repaired)) {
    m_bStopped = true;
    m_Cookie.abort = 1;
    ThrowStop(ctx, "document changed");
  }
}

}  // namespace engine::detail
