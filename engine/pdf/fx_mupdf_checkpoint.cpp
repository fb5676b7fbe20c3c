#include "engine/pdf/fx_mupdf_checkpoint.h"

#include <mupdf/pdf.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/fx_decode_limits.h"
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
  bool content;
};

// Where this thread last sought a checked stream to: the backend seeks the
// file to an object's offset before it parses the object there, so a
// checkpoint reached in the middle of an object's read finds that object
// from here, without looking at the rest of the document.
thread_local const fz_stream* t_soughtStream = nullptr;
thread_local int64_t t_soughtOffset = -1;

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
  if (state->content) NoteContentBytesRead(n);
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
  t_soughtStream = stm;
  t_soughtOffset = offset;
  unsigned char* data = nullptr;
  fz_buffer_storage(ctx, state->buf, &data);
  stm->rp = stm->wp = data + offset;
}

struct CheckedView {
  fz_stream* source;
  bool headGiven;
  unsigned char piece[64 * 1024];
};

// A whole piece each time, whatever is asked for (a lexer asks for a byte).
int NextViewPiece(fz_context* ctx, fz_stream* stm, size_t) {
  auto* state = static_cast<CheckedView*>(stm->state);
  RecordingCheckpoint::Check(ctx);
  size_t n = 0;
  if (!state->headGiven) {
    state->piece[0] = ' ';
    state->headGiven = true;
    n = 1;
  } else {
    n = fz_read(ctx, state->source, state->piece, sizeof state->piece);
    NoteContentBytesRead(n);
  }
  if (n == 0) return EOF;
  stm->rp = state->piece;
  stm->wp = state->piece + n;
  stm->pos += static_cast<int64_t>(n);
  return *stm->rp++;
}

void SeekView(fz_context* ctx, fz_stream* stm, int64_t offset, int whence) {
  const int64_t current = stm->pos - (stm->wp - stm->rp);
  if (whence == SEEK_CUR) offset += current;
  else if (whence == SEEK_END) fz_throw(ctx, FZ_ERROR_GENERIC, "a checked view has no end to seek from");
  if (offset < current) fz_throw(ctx, FZ_ERROR_GENERIC, "a checked view cannot seek back");
  while (offset > stm->pos - (stm->wp - stm->rp)) {
    const int64_t left = offset - (stm->pos - (stm->wp - stm->rp));
    if (stm->rp == stm->wp && fz_available(ctx, stm, 1) == 0) return;
    const int64_t step = std::min<int64_t>(left, stm->wp - stm->rp);
    stm->rp += step;
  }
}

void DropView(fz_context* ctx, void* opaque) {
  auto* state = static_cast<CheckedView*>(opaque);
  fz_drop_stream(ctx, state->source);
  fz_free(ctx, state);
}

void DropChecked(fz_context* ctx, void* opaque) {
  auto* state = static_cast<CheckedBuffer*>(opaque);
  fz_drop_buffer(ctx, state->buf);
  fz_free(ctx, state);
}

bool IsPdfWhite(unsigned char c) { return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32; }

// The number of the object this thread is reading from doc's file, if it
// is in the middle of one (0 otherwise): the object whose parse starts where
// the thread last sought the file, as its header there says, and which the
// backend's cache does not hold yet. A read of stream data sought elsewhere
// finds none.
int ObjectBeingRead(fz_context* ctx, pdf_document* doc) {
  if (!doc || !doc->file || t_soughtStream != doc->file || t_soughtOffset < 0) return 0;
  const auto* state = static_cast<const CheckedBuffer*>(doc->file->state);
  unsigned char* data = nullptr;
  const size_t len = fz_buffer_storage(ctx, state->buf, &data);
  size_t at = static_cast<size_t>(t_soughtOffset);
  while (at < len && IsPdfWhite(data[at])) ++at;
  int64_t num = 0;
  const size_t digits = at;
  while (at < len && data[at] >= '0' && data[at] <= '9' && num <= INT32_MAX) num = num * 10 + (data[at++] - '0');
  if (at == digits || num <= 0 || num > INT32_MAX) return 0;
  int found = 0;
  fz_try(ctx) {
    if (num < pdf_xref_len(ctx, doc)) {
      const pdf_xref_entry* entry = pdf_get_xref_entry(ctx, doc, static_cast<int>(num));
      if (entry && entry->type == 'n' && entry->ofs == t_soughtOffset && !entry->obj) found = static_cast<int>(num);
    }
  }
  fz_catch(ctx) { found = 0; }
  return found;
}

}  // namespace

void RecordingCheckpoint::NoteObjectCachedMeanwhile(fz_context* ctx, pdf_document* doc, int num) {
  CPDF_DocumentBackend* backend = m_pDoc->GetBackend();
  if (!backend || backend->doc != doc) return;
  auto& cached = backend->cachedWhileParked;
  fz_try(ctx) {
    pdf_xref_entry* entry = num < pdf_xref_len(ctx, doc) ? pdf_get_xref_entry(ctx, doc, num) : nullptr;
    if (entry && entry->obj && entry->obj != PDF_NULL) {
      const std::pair<int, pdf_obj*> noted(num, entry->obj);
      if (std::find(cached.begin(), cached.end(), noted) == cached.end()) {
        if (cached.empty()) {
          backend->cachedWhileParkedRevision = m_pDoc->GetBackendRevision();
          backend->cachedWhileParkedRepaired = pdf_was_repaired(ctx, doc);
        }
        cached.push_back(noted);
      }
    }
  }
  fz_catch(ctx) {}
}

namespace {
thread_local ScopedBackendPageList* t_pageList = nullptr;

// Set while this thread loads a backend page for its content.
thread_local int t_contentOnlyLoads = 0;

struct ContentOnlyPageLoad {
  ContentOnlyPageLoad() { ++t_contentOnlyLoads; }
  ~ContentOnlyPageLoad() { --t_contentOnlyLoads; }
  ContentOnlyPageLoad(const ContentOnlyPageLoad&) = delete;
  ContentOnlyPageLoad& operator=(const ContentOnlyPageLoad&) = delete;
};
}  // namespace

ScopedBackendPageList::ScopedBackendPageList(CPDF_Document* pDoc, int index, uint32_t pageObjNum)
    : m_pOuter(t_pageList) {
  t_pageList = this;
  pdf_document* doc = BackendOf(pDoc);
  // A list of the backend's own (made for a walk of its own), or one lent
  // already: left as it is.
  if (!doc || doc->fwd_page_map || doc->rev_page_map || doc->page_map_nesting) return;
  const std::vector<DWORD> pages = pDoc->GetPageObjNums();
  if (index < 0 || static_cast<size_t>(index) >= pages.size() || pages.size() > static_cast<size_t>(INT32_MAX)) return;
  m_Pages.reserve(pages.size());
  for (const DWORD num : pages) {
    if (num > static_cast<DWORD>(INT32_MAX)) return;
    m_Pages.push_back(static_cast<int>(num));
  }
  if (pageObjNum > 0 && pageObjNum <= static_cast<uint32_t>(INT32_MAX)) m_Pages[static_cast<size_t>(index)] = static_cast<int>(pageObjNum);
  m_pBackend = doc;
  Attach();
}

ScopedBackendPageList::~ScopedBackendPageList() {
  Detach();
  t_pageList = m_pOuter;
}

void ScopedBackendPageList::Attach() {
  if (!m_pBackend || m_bAttached || m_pBackend->fwd_page_map || m_pBackend->rev_page_map ||
      m_pBackend->page_map_nesting)
    return;
  m_pBackend->fwd_page_map = m_Pages.data();
  m_pBackend->map_page_count = static_cast<int>(m_Pages.size());
  m_bAttached = true;
}

void ScopedBackendPageList::Detach() {
  if (!m_bAttached) return;
  m_bAttached = false;
  if (m_pBackend->fwd_page_map != m_Pages.data()) return;
  m_pBackend->fwd_page_map = nullptr;
  m_pBackend->map_page_count = 0;
}

pdf_page* ScopedBackendPageList::LoadPage(fz_context* ctx, pdf_document* doc, int index) {
  // The engine draws the page's annotations from its own objects: the
  // backend's page is wanted for its content alone, so its load makes no
  // links or annotations of its own (on a page of tens of thousands of
  // links, that is most of the load, and all the objects it parses).
  const ContentOnlyPageLoad contentOnly;
  const ScopedBackendPageList* list = t_pageList;
  while (list && list->m_pBackend != doc) list = list->m_pOuter;
  if (!list || !list->m_bAttached || index < 0 || static_cast<size_t>(index) >= list->m_Pages.size())
    return pdf_load_page(ctx, doc, index);
  // Read first, so that nothing is read between the look at the list below
  // and the backend's lookup (a read may let others in).
  pdf_obj* held = pdf_load_object(ctx, doc, list->m_Pages[static_cast<size_t>(index)]);
  // The backend looks the page up only when nobody has it open yet (an open
  // page is handed out again as it is) and it is not reading the file as it
  // comes.
  bool open = false;
  fz_lock(ctx, FZ_LOCK_ALLOC);
  for (const fz_page* page = doc->super.open; page; page = page->next)
    if (page->chapter == 0 && page->number == index) open = true;
  fz_unlock(ctx, FZ_LOCK_ALLOC);
  const bool lookedUp = !open && !doc->file_reading_linearly && doc->fwd_page_map == list->m_Pages.data();
  pdf_page* page = nullptr;
  fz_var(page);
  // The page the list gives, also past the count the page tree's root
  // claims (which pdf_load_page would refuse): the document lists it.
  fz_try(ctx) { page = reinterpret_cast<pdf_page*>(fz_load_chapter_page(ctx, &doc->super, 0, index)); }
  fz_always(ctx) {
    if (lookedUp) pdf_drop_obj(ctx, held);
    pdf_drop_obj(ctx, held);
  }
  fz_catch(ctx) { fz_rethrow(ctx); }
  return page;
}

void ScopedBackendPageList::DetachFromThisThread(pdf_document* doc) {
  for (ScopedBackendPageList* list = t_pageList; list; list = list->m_pOuter)
    if (list->m_pBackend == doc) list->Detach();
}

void ScopedBackendPageList::AttachToThisThread(pdf_document* doc) {
  // The list that was lent (one made while another was lent lends none).
  for (ScopedBackendPageList* list = t_pageList; list; list = list->m_pOuter) {
    if (list->m_pBackend == doc) {
      list->Attach();
      return;
    }
  }
}

fz_stream* OpenCheckedBuffer(fz_context* ctx, fz_buffer* buf, bool bContent) {
  auto* state = fz_malloc_struct(ctx, CheckedBuffer);
  state->buf = fz_keep_buffer(ctx, buf);
  state->pos = 0;
  state->content = bContent;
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

bool CheckedBufferBytes(fz_context* ctx, fz_stream* stm, const unsigned char** pData, size_t* pSize) {
  if (!stm || stm->next != NextPiece) return false;
  unsigned char* data = nullptr;
  *pSize = fz_buffer_storage(ctx, static_cast<CheckedBuffer*>(stm->state)->buf, &data);
  *pData = data;
  return data != nullptr;
}

bool PeekCheckedBuffer(fz_context* ctx, fz_stream* stm, const unsigned char** pData, size_t* pSize) {
  const unsigned char* data = nullptr;
  size_t len = 0;
  if (!CheckedBufferBytes(ctx, stm, &data, &len)) return false;
  const int64_t at = stm->pos - (stm->wp - stm->rp);
  if (at < 0 || static_cast<uint64_t>(at) > len || data + at != stm->rp) return false;
  *pData = data + at;
  *pSize = len - static_cast<size_t>(at);
  return true;
}

fz_stream* OpenCheckedView(fz_context* ctx, fz_stream* source) {
  CheckedView* state = nullptr;
  fz_var(state);
  fz_try(ctx) { state = static_cast<CheckedView*>(fz_malloc(ctx, sizeof(CheckedView))); }
  fz_catch(ctx) {
    fz_drop_stream(ctx, source);
    fz_rethrow(ctx);
  }
  state->source = source;
  state->headGiven = false;
  // On failure the stream drops its state (and with it the source) itself.
  fz_stream* stm = fz_new_stream(ctx, state, NextViewPiece, DropView);
  stm->seek = SeekView;
  return stm;
}

RecordingCheckpoint::RecordingCheckpoint(CPDF_Document* pDoc, const std::atomic<bool>* pAbort,
                                         const std::atomic<bool>* pAbort2, const std::atomic<uint64_t>* pResume,
                                         bool bMadeAgain)
    : m_pDoc(pDoc), m_pAbort(pAbort), m_pAbort2(pAbort2), m_pResume(pResume), m_bMadeAgain(bMadeAgain),
      m_pOuter(t_checkpoint),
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
  // The object this thread is in the middle of reading, if any. If a thread
  // let in reads it too, MuPDF here stores its own over that one once done
  // (it checks the cache before it reads, not after), which loses the
  // other (DropObjectsStoredOver). Found from where the read started, not
  // by a look at every object: the checkpoint comes by every few kilobytes.
  const int reading = doc ? ObjectBeingRead(ctx, doc) : 0;
  if (doc) ScopedBackendPageList::DetachFromThisThread(doc);
  const bool resumed =
      m_pDoc->GetMutex().YieldToWaiters([this] { return AbortRequested(); }, resume, m_bMadeAgain);
  // The lock is held again either way.
  if (doc) ScopedBackendPageList::AttachToThisThread(doc);
  if (reading) NoteObjectCachedMeanwhile(ctx, doc, reading);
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

// The backend's page load reaches these in place of its loaders of a page's
// links and annotations (cmake/Dependencies.cmake): a page loaded for its
// content gets none (see ScopedBackendPageList::LoadPage).
extern "C" {
fz_link* __real_pdf_load_link_annots(fz_context* ctx, pdf_document* doc, pdf_page* page, pdf_obj* annots,
                                     int pagenum, fz_matrix page_ctm);
void __real_pdf_load_annots(fz_context* ctx, pdf_page* page, pdf_obj* annots);

fz_link* __wrap_pdf_load_link_annots(fz_context* ctx, pdf_document* doc, pdf_page* page, pdf_obj* annots,
                                     int pagenum, fz_matrix page_ctm) {
  if (engine::detail::t_contentOnlyLoads > 0) return nullptr;
  return __real_pdf_load_link_annots(ctx, doc, page, annots, pagenum, page_ctm);
}

void __wrap_pdf_load_annots(fz_context* ctx, pdf_page* page, pdf_obj* annots) {
  if (engine::detail::t_contentOnlyLoads > 0) return;
  __real_pdf_load_annots(ctx, page, annots);
}
}
