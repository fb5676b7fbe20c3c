#include "app/core/CPDE_ThumbRenderPool.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "app/core/CPDE_ViewerImpl.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/graphics/CFX_Matrix.h"
#include "engine/graphics/fx_dib_rows.h"
#include "engine/doc/CPDF_OCContext.h"
#include "engine/pdf/CPDF_AnnotDisplayList.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Reference.h"
#include "engine/pdf/CPDF_RenderContext.h"

CPDE_ThumbRenderPool::CPDE_ThumbRenderPool(CPDF_Document* pDoc, size_t budget, int nThreads)
    : m_pDoc(pDoc), m_nBudget(budget), m_nThreads(nThreads > 0 ? nThreads : DefaultThreadCount()) {
  m_Options.m_Flags = CPDE_ViewerImpl::kRenderFlags;
  m_Options.m_dwLimitCacheSize = CPDE_ViewerImpl::kImageCacheLimit;
}

CPDE_ThumbRenderPool::~CPDE_ThumbRenderPool() { StopWorkers(); }

int CPDE_ThumbRenderPool::DefaultThreadCount() {
  // Pages are read and recorded one at a time under the document's lock;
  // drawing them at thumbnail size is quick. More workers than a few only
  // hold more pages and their images at once.
  const int hardware = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(hardware - 1, 1, kMaxDefaultThreads);
}

void CPDE_ThumbRenderPool::SetReadyCallback(std::function<void()> ready) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Ready = std::move(ready);
}

void CPDE_ThumbRenderPool::SetOCContext(const CPDF_OCContext* pContext) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Options.m_pOCContext = const_cast<CPDF_OCContext*>(pContext);
}

void CPDE_ThumbRenderPool::HoldPage(int nPage) {
  if (m_Held[nPage]++ == 0 && m_Hold)
    m_Hold(nPage, true);
}

void CPDE_ThumbRenderPool::ReleasePage(int nPage) {
  auto it = m_Held.find(nPage);
  if (it == m_Held.end() || --it->second > 0)
    return;
  m_Held.erase(it);
  if (m_Hold)
    m_Hold(nPage, false);
}

size_t CPDE_ThumbRenderPool::BytesOf(const CFX_DIBitmap& bitmap) {
  return static_cast<size_t>(bitmap.GetPitch()) * static_cast<size_t>(bitmap.GetHeight());
}

size_t CPDE_ThumbRenderPool::BytesOf(const Entry& entry) {
  return entry.packed.size + (entry.bitmap ? BytesOf(*entry.bitmap) : 0);
}

namespace {

// A thread's deflate and inflate streams, made once and reset for each
// thumbnail: setting a stream up allocates its window and tables, which
// cost as much as packing a small thumbnail. Raw streams: the pixels need
// no checksum, and computing one took a third of the packing.
class ThreadStreams {
 public:
  ~ThreadStreams() {
    if (m_bDeflate)
      deflateEnd(&m_Deflate);
    if (m_bInflate)
      inflateEnd(&m_Inflate);
  }
  z_stream* Deflater() {
    if (m_bDeflate)
      return deflateReset(&m_Deflate) == Z_OK ? &m_Deflate : nullptr;
    m_bDeflate = deflateInit2(&m_Deflate, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    return m_bDeflate ? &m_Deflate : nullptr;
  }
  z_stream* Inflater() {
    if (m_bInflate)
      return inflateReset(&m_Inflate) == Z_OK ? &m_Inflate : nullptr;
    m_bInflate = inflateInit2(&m_Inflate, -MAX_WBITS) == Z_OK;
    return m_bInflate ? &m_Inflate : nullptr;
  }

 private:
  z_stream m_Deflate = {};
  z_stream m_Inflate = {};
  bool m_bDeflate = false;
  bool m_bInflate = false;
};

thread_local ThreadStreams t_streams;

}  // namespace

CPDE_ThumbRenderPool::Packed CPDE_ThumbRenderPool::Pack(const CFX_DIBitmap& bitmap) {
  Packed packed;
  const size_t raw = BytesOf(bitmap);
  if (!bitmap.GetBuffer() || raw == 0 || raw > std::numeric_limits<uInt>::max())
    return packed;
  z_stream* stream = t_streams.Deflater();
  if (!stream)
    return packed;
  // One scratch buffer per worker, as large as the largest thumbnail yet.
  thread_local std::vector<Bytef> scratch;
  const uLong bound = deflateBound(stream, static_cast<uLong>(raw));
  try {
    if (scratch.size() < bound)
      scratch.resize(bound);
  } catch (const std::bad_alloc&) {
    return packed;
  }
  stream->next_in = const_cast<Bytef*>(bitmap.GetBuffer());
  stream->avail_in = static_cast<uInt>(raw);
  stream->next_out = scratch.data();
  stream->avail_out = static_cast<uInt>(scratch.size());
  if (deflate(stream, Z_FINISH) != Z_STREAM_END)
    return packed;
  const size_t size = stream->total_out;
  // Unpacking costs each time the thumbnail is shown again: worth it only
  // when it saves an eighth at least.
  if (size > raw - raw / 8)
    return packed;
  packed.data.reset(new (std::nothrow) uint8_t[size]);
  if (!packed.data)
    return packed;
  std::memcpy(packed.data.get(), scratch.data(), size);
  packed.size = size;
  packed.width = bitmap.GetWidth();
  packed.height = bitmap.GetHeight();
  packed.format = bitmap.GetFormat();
  return packed;
}

std::unique_ptr<CFX_DIBitmap> CPDE_ThumbRenderPool::Unpack(const Packed& packed) {
  auto bitmap = std::make_unique<CFX_DIBitmap>();
  if (!packed || !bitmap->CreateUnfilled(packed.width, packed.height, static_cast<FXDIB_Format>(packed.format)))
    return nullptr;
  const size_t raw = BytesOf(*bitmap);
  z_stream* stream = t_streams.Inflater();
  if (!stream || raw > std::numeric_limits<uInt>::max() || packed.size > std::numeric_limits<uInt>::max())
    return nullptr;
  stream->next_in = packed.data.get();
  stream->avail_in = static_cast<uInt>(packed.size);
  stream->next_out = bitmap->GetBuffer();
  stream->avail_out = static_cast<uInt>(raw);
  if (inflate(stream, Z_FINISH) != Z_STREAM_END || stream->total_out != raw)
    return nullptr;
  return bitmap;
}

const CFX_DIBitmap* CPDE_ThumbRenderPool::Find(const ThumbKey& key, bool* pStale) {
  auto it = m_Cache.find(key);
  if (it == m_Cache.end())
    return nullptr;
  Entry& entry = it->second;
  if (entry.packed && !entry.bitmap) {
    // Into the hot tier; it is trimmed only on the next frame or delivery,
    // so what this frame found stays valid while it is drawn.
    entry.bitmap = Unpack(entry.packed);
    if (!entry.bitmap) {
      Erase(it);
      return nullptr;
    }
    const size_t bytes = BytesOf(*entry.bitmap);
    m_nHotBytes += bytes;
    m_nCacheBytes += bytes;
    m_Hot.push_front(key);
    entry.hot = m_Hot.begin();
  } else if (entry.IsHot()) {
    m_Hot.splice(m_Hot.begin(), m_Hot, entry.hot);
  }
  m_Lru.splice(m_Lru.begin(), m_Lru, entry.lru);
  entry.foundFrame = m_nFrame;
  if (pStale)
    *pStale = entry.generation != m_nGeneration;
  return entry.bitmap.get();
}

void CPDE_ThumbRenderPool::NextFrame() {
  // The frame that ends keeps its thumbnails unpacked for the next one.
  Trim();
  ++m_nFrame;
}

void CPDE_ThumbRenderPool::Erase(std::unordered_map<ThumbKey, Entry, ThumbKeyHash>::iterator it) {
  Entry& entry = it->second;
  if (entry.IsHot()) {
    m_nHotBytes -= BytesOf(*entry.bitmap);
    m_Hot.erase(entry.hot);
  }
  m_nCacheBytes -= BytesOf(entry);
  m_Lru.erase(entry.lru);
  m_Cache.erase(it);
}

void CPDE_ThumbRenderPool::Trim() {
  // What the current frame found stays: its pointers are in use, and the
  // next frame most likely shows the same pages.
  size_t kept = 0;
  for (const ThumbKey& key : m_Hot) {
    const Entry& entry = m_Cache.find(key)->second;
    if (entry.foundFrame == m_nFrame)
      kept += BytesOf(*entry.bitmap);
  }
  const size_t limit = kept + GetHotBudget();
  for (auto it = m_Hot.end(); it != m_Hot.begin() && m_nHotBytes > limit;) {
    --it;
    Entry& entry = m_Cache.find(*it)->second;
    if (entry.foundFrame == m_nFrame)
      continue;
    const size_t bytes = BytesOf(*entry.bitmap);
    entry.bitmap.reset();
    m_nHotBytes -= bytes;
    m_nCacheBytes -= bytes;
    it = m_Hot.erase(it);
  }
  // Nor does the budget take what is in view; the newest stays too.
  auto it = m_Lru.end();
  while (m_nCacheBytes > m_nBudget && it != m_Lru.begin()) {
    --it;
    if (it == m_Lru.begin())
      break;
    auto found = m_Cache.find(*it);
    if (found->second.foundFrame == m_nFrame)
      continue;
    ++it;
    Erase(found);
  }
}

void CPDE_ThumbRenderPool::Request(const ThumbKey& key) {
  if (!m_pDoc || key.width <= 0 || key.height <= 0)
    return;
  const uint64_t generation = m_nGeneration;
  auto cached = m_Cache.find(key);
  if (cached != m_Cache.end() && cached->second.generation == generation)
    return;
  // The workers draw what the document's backend holds: the edits made on
  // this thread go there first.
  m_pDoc->SyncToBackendForDrawing();
  // Held before a worker can take the job.
  bool added = false;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto same = [&key, generation](const ThumbKey& k, uint64_t g) { return k == key && g == generation; };
    for (const Result& result : m_Results) {
      if (same(result.key, result.generation))
        return;
    }
    for (const Job& job : m_InProgress) {
      if (same(job.key, job.generation))
        return;
    }
    auto it = std::find_if(m_Jobs.begin(), m_Jobs.end(), [&key](const Job& j) { return j.key == key; });
    if (it != m_Jobs.end()) {
      // Asked again: it belongs to the newer frame (and document state) now.
      it->frame = m_nFrame;
      it->order = m_nOrder++;
      it->generation = generation;
    } else {
      HoldPage(key.page);
      m_Jobs.push_back(Job{key, m_nFrame, m_nOrder++, generation});
      added = true;
    }
  }
  if (!added)
    return;
  StartWorkers();
  m_Wake.notify_all();
}

void CPDE_ThumbRenderPool::StartWorkers() {
  if (!m_Workers.empty())
    return;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_bStop = false;
    m_bAbortReading = false;
    m_bReading = false;
    m_bReaderFinishing = false;
  }
  for (int i = 0; i < m_nThreads; ++i)
    m_Workers.emplace_back([this, i] { WorkerLoop(i == 0); });
}

void CPDE_ThumbRenderPool::StopWorkers() {
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_bStop = true;
    m_bAbortReading = true;
    m_Jobs.clear();
  }
  m_Wake.notify_all();
  for (std::thread& worker : m_Workers)
    worker.join();
  m_Workers.clear();
  std::vector<Stage> stages;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    stages.swap(m_Stages);
    m_Results.clear();
    m_nResultBitmapBytes = 0;
    m_InProgress.clear();
    m_Idle.notify_all();
  }
  DropStages(&stages);
  // No worker has a page any more: every job is over.
  const std::unordered_map<int, int> held = std::move(m_Held);
  m_Held.clear();
  if (m_Hold) {
    for (const auto& [page, jobs] : held)
      m_Hold(page, false);
  }
}

void CPDE_ThumbRenderPool::DropStages(std::vector<Stage>* pStages) {
  if (pStages->empty())
    return;
  std::lock_guard<CPDF_DocumentMutex> lock(m_pDoc->GetMutex());
  pStages->clear();
}

bool CPDE_ThumbRenderPool::TakeJob(Job* pJob) {
  if (m_bReading || m_Jobs.empty())
    return false;
  // The newest frame first, and in the order its pages were asked.
  auto best = std::min_element(m_Jobs.begin(), m_Jobs.end(), [](const Job& a, const Job& b) {
    return a.frame != b.frame ? a.frame > b.frame : a.order < b.order;
  });
  *pJob = *best;
  m_Jobs.erase(best);
  m_InProgress.push_back(*pJob);
  m_bReading = true;
  return true;
}

void CPDE_ThumbRenderPool::WorkerLoop(bool bReader) {
  CPDF_DocumentMutex::SetBackgroundThread(true);
  // Per other worker: a page recorded with its images waiting beyond one
  // (they are busy, and the reader finishes its page itself rather than
  // read further ahead: such a recording may be large), a plain page's
  // recording beyond kRecordingsPerWorker, a drawn thumbnail (to be
  // packed) beyond kDrawnStagesPerWorker.
  const size_t maxStages = static_cast<size_t>(m_nThreads - 1);
  auto waiting = [this](bool bPlain, bool bPaged) {
    size_t n = 0;
    for (const Stage& stage : m_Stages)
      n += bool(stage.drawing.plain) == bPlain && bool(stage.drawing.page) == bPaged;
    return n;
  };
  auto plainWaiting = [&waiting] { return waiting(true, false) + waiting(true, true); };
  auto mayHandOn = [maxStages, &waiting, &plainWaiting](const Stage& stage) {
    if (stage.drawing.plain)
      return plainWaiting() < maxStages * kRecordingsPerWorker;
    if (stage.drawing.page)
      return waiting(false, true) < maxStages;
    return waiting(false, false) < maxStages * kDrawnStagesPerWorker;
  };
  // The reader reads while there are pages to read, and finishes stages
  // otherwise; the others finish stages, and read only while the reader
  // finishes a page itself.
  auto mayRead = [this, bReader] { return (bReader || m_bReaderFinishing) && !m_bReading && !m_Jobs.empty(); };
  std::unique_lock<std::mutex> lock(m_Mutex);
  for (;;) {
    m_Wake.wait(lock, [this, &mayRead] { return m_bStop || !m_Stages.empty() || mayRead(); });
    if (m_bStop)
      return;
    Job job;
    if ((bReader || m_Stages.empty()) && mayRead() && TakeJob(&job)) {
      for (;;) {
        const CPDF_RenderOptions options = m_Options;
        const bool annots = m_bDrawAnnots;
        // A plain page is recorded for the others to draw while they have
        // room for it (else drawing it here costs less than waiting).
        const bool handOn = plainWaiting() < maxStages * kRecordingsPerWorker;
        lock.unlock();
        Stage stage{job, Drawing()};
        bool stopped = false;
        const bool read =
            ReadThumbnail(m_pDoc, job.key, options, annots, handOn, &stage.drawing, &m_bAbortReading, &stopped);
        lock.lock();
        m_bReading = false;
        if (m_bStop) {
          // Its page goes under the document's lock, which StopWorkers
          // takes: a long page's recording may hold it until then.
          if (stage.drawing.page)
            m_Stages.push_back(std::move(stage));
          return;
        }
        if (stopped) {
          // The document was about to change (or changed) while the page
          // was read: it waits to be read again, as it is now.
          m_InProgress.erase(std::find_if(m_InProgress.begin(), m_InProgress.end(),
                                          [&job](const Job& j) { return j.order == job.order; }));
          m_Jobs.push_back(job);
          m_Wake.notify_all();
          break;
        }
        if (read && mayHandOn(stage)) {
          // Handed on, and on to the next page without letting the
          // reading go.
          m_Stages.push_back(std::move(stage));
          m_Wake.notify_all();
          if (mayRead() && TakeJob(&job))
            continue;
          break;
        }
        // Finished here; another worker may read meanwhile.
        if (bReader)
          m_bReaderFinishing = true;
        m_Wake.notify_all();
        lock.unlock();
        Complete(job, read ? FinishOnWorker(job, std::move(stage.drawing), options) : nullptr);
        lock.lock();
        if (bReader)
          m_bReaderFinishing = false;
        break;
      }
      continue;
    }
    if (m_Stages.empty())
      continue;
    Stage stage = std::move(m_Stages.front());
    m_Stages.erase(m_Stages.begin());
    const CPDF_RenderOptions options = m_Options;
    lock.unlock();
    Complete(stage.job, FinishOnWorker(stage.job, std::move(stage.drawing), options));
    lock.lock();
  }
}

void CPDE_ThumbRenderPool::Complete(const Job& job, std::unique_ptr<CFX_DIBitmap> bitmap) {
  Packed packed;
  if (bitmap)
    packed = Pack(*bitmap);
  std::function<void()> ready;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_InProgress.erase(std::find_if(m_InProgress.begin(), m_InProgress.end(), [&job](const Job& j) {
      return j.order == job.order;
    }));
    if (m_bStop)
      return;
    if (bitmap && packed) {
      const size_t bytes = BytesOf(*bitmap);
      if (m_nResultBitmapBytes + bytes <= GetHotBudget())
        m_nResultBitmapBytes += bytes;
      else
        bitmap.reset();
    }
    // A page that could not be drawn comes back empty: its job is over.
    m_Results.push_back(Result{job.key, job.generation, std::move(bitmap), std::move(packed)});
    ready = m_Ready;
    if (m_Jobs.empty() && m_InProgress.empty())
      m_Idle.notify_all();
  }
  if (ready)
    ready();
}

bool CPDE_ThumbRenderPool::ReadThumbnail(CPDF_Document* pDoc, const ThumbKey& key, const CPDF_RenderOptions& options,
                                         bool bDrawAnnots, bool bHandOn, Drawing* pDrawing,
                                         const std::atomic<bool>* pAbort, bool* pStopped) {
  bool stoppedHere = false;
  bool& stopped = pStopped ? *pStopped : stoppedHere;
  stopped = false;
  if (!pDoc || key.width <= 0 || key.height <= 0)
    return false;
  // Opaque 24-bit: a quarter smaller in the cache than 32-bit, and drawn
  // without an alpha channel.
  auto bitmap = std::make_unique<CFX_DIBitmap>();
  if (!bitmap->CreateFilled(key.width, key.height, FXDIB_Rgb, 0xFFFFFFFF))
    return false;
  // Loading and recording read the document: only under its lock. A page
  // that is not handed on goes under it too. A worker stopped while it
  // waits for the lock (a long page's recording holds it) ends at once.
  auto aborted = [pAbort] { return pAbort->load(std::memory_order_acquire); };
  if (!pDoc->GetMutex().LockUnlessAborted(pAbort ? CPDF_DocumentMutex::StopFn(aborted) : nullptr)) {
    stopped = true;
    return false;
  }
  std::lock_guard<CPDF_DocumentMutex> lock(pDoc->GetMutex(), std::adopt_lock);
  auto page = std::make_unique<CPDF_Page>();
  if (key.page < 0 || key.page >= pDoc->GetPageCount())
    return false;
  CPDF_Dictionary* pDict = pDoc->GetPage(key.page);
  if (!pDict || !page->Load(pDoc, pDict, FALSE))
    return false;
  CFX_Matrix matrix;
  page->GetDisplayMatrix(matrix, 0, 0, key.width, key.height, key.rotation);
  const bool annots = bDrawAnnots && pDict->GetArray("Annots") != nullptr;
  // A page of text and paths is not recorded as other pages are (in user
  // space, for drawing at any size: at this size that costs more than
  // drawing it, and a long page's recording, a plot of a million strokes,
  // takes far more memory than its drawing). It is drawn at once or, to be
  // handed on, recorded in the thumbnail's pixels: that spares the reader
  // the drawing of its glyphs and paths, which another worker does to the
  // same pixels. A page whose contents are too long for that is drawn.
  int direct = 0;
  if (bHandOn)
    direct = CPDF_RenderContext::RecordPlainPage(page.get(), key.page, key.width, key.height, matrix, &options,
                                                 &pDrawing->plain, pAbort);
  if (direct == 0)
    direct = CPDF_RenderContext::RenderPlainPage(bitmap.get(), page.get(), key.page, matrix, &options, pAbort);
  // Stopped, or the document changed while the UI had it: the page may be
  // gone, and is drawn again when asked for.
  if (direct == -2) {
    stopped = true;
    return false;
  }
  const bool drawn = direct == 1;
  if (direct < 0)
    bitmap->Clear(0xFFFFFFFF);
  if (drawn && pDrawing->plain) {
    // Drawn, with its annotations, by the worker it goes to.
    if (!annots)
      page.reset();
  } else if (drawn) {
    // Nothing else goes under the annotations: they are drawn while the
    // document is at hand, and the page let go.
    if (annots)
      DrawAnnotations(page.get(), bitmap.get(), matrix, options);
    page.reset();
  } else if (!page->GetRecordedContent(FALSE, pAbort) && pAbort && aborted()) {
    stopped = true;
    return false;
  }
  pDrawing->bitmap = std::move(bitmap);
  pDrawing->page = std::move(page);
  pDrawing->matrix = matrix;
  pDrawing->annots = annots && (!drawn || pDrawing->plain);
  return true;
}

void CPDE_ThumbRenderPool::DrawAnnotations(CPDF_Page* pPage, CFX_DIBitmap* pBitmap, const CFX_Matrix& matrix,
                                           const CPDF_RenderOptions& options) {
  // The annotation dictionaries read only for this drawing go again once
  // it is done: a document of many pages of links would otherwise keep a
  // copy of every one for its life. One loaded before (the window's page,
  // an annotation the user has open, the form, an edit or undo step) is
  // held by someone and stays; one not loaded yet cannot be held by anyone
  // while this thread has the document (drawing annotations never lets
  // another thread at it part-way), and the drawing lets go of it before
  // it goes. The release itself still keeps an edited object.
  CPDF_Document* pDoc = pPage->GetDocument();
  std::vector<DWORD> fresh;
  const CPDF_Dictionary* pPageDict = pPage->GetFormDict();
  if (const CPDF_Array* pAnnots = pDoc && pPageDict ? pPageDict->GetArray("Annots") : nullptr) {
    for (DWORD i = 0; i < pAnnots->GetCount(); ++i) {
      const CPDF_Reference* pRef = pAnnots->GetElement(i) ? pAnnots->GetElement(i)->AsReference() : nullptr;
      if (pRef && !pDoc->IsObjectLoaded(pRef->GetRefObjNum()))
        fresh.push_back(pRef->GetRefObjNum());
    }
  }
  {
    CFX_FxgeDevice device;
    device.Attach(pBitmap);
    CPDF_AnnotDisplayList list(pPage);
    // An annotation of a layer the owner's context hides is left out, as
    // the document view leaves it out.
    const auto* pOC = static_cast<const CPDF_OCContext*>(options.m_pOCContext);
    for (int i = 0; i < list.Count(); ++i) {
      CPDF_Annot* pAnnot = list.GetAt(i);
      if (!CPDF_AnnotDisplayList::IsVisible(pAnnot, FALSE, ANNOTLIST_DRAW_ANNOTS | ANNOTLIST_DRAW_WIDGETS))
        continue;
      const CPDF_Dictionary* pAnnotDict = pAnnot->GetAnnotDict();
      const CPDF_Dictionary* pOCDict = pOC && pAnnotDict ? pAnnotDict->GetDict("OC") : nullptr;
      if (pOCDict && !pOC->CheckOCGVisible(pOCDict))
        continue;
      if (!pAnnot->DrawAppearance(pPage, &device, &matrix, CPDF_Annot::Normal, &options))
        pAnnot->DrawBorder(&device, &matrix, &options);
    }
  }
  std::sort(fresh.begin(), fresh.end());
  fresh.erase(std::unique(fresh.begin(), fresh.end()), fresh.end());
  for (DWORD objnum : fresh)
    pDoc->ReleaseIndirectObject(objnum);
}

std::unique_ptr<CFX_DIBitmap> CPDE_ThumbRenderPool::FinishOnWorker(const Job& job, Drawing drawing,
                                                                  const CPDF_RenderOptions& options) {
  Drawing left;
  std::unique_ptr<CFX_DIBitmap> bitmap =
      FinishThumbnail(m_pDoc, std::move(drawing), options, &m_bAbortReading, &left);
  if (left.page) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Stages.push_back(Stage{job, std::move(left)});
  }
  return bitmap;
}

std::unique_ptr<CFX_DIBitmap> CPDE_ThumbRenderPool::FinishThumbnail(CPDF_Document* pDoc, Drawing drawing,
                                                                   const CPDF_RenderOptions& options,
                                                                   const std::atomic<bool>* pAbort, Drawing* pLeft) {
  auto aborted = [pAbort] { return pAbort->load(std::memory_order_acquire); };
  // The document's lock, unless stopped first: the page is left to the
  // caller then.
  auto lockDocument = [&] {
    if (pDoc->GetMutex().LockUnlessAborted(pAbort ? CPDF_DocumentMutex::StopFn(aborted) : nullptr))
      return true;
    if (pLeft)
      pLeft->page = std::move(drawing.page);
    return false;
  };
  if (drawing.plain) {
    // As the direct drawing, a page that fails part-way stays white.
    if (!CPDF_RenderContext::DrawPlainRecording(*drawing.plain, drawing.bitmap.get()))
      drawing.bitmap->Clear(0xFFFFFFFF);
    drawing.plain.reset();
    if (!drawing.page)
      return std::move(drawing.bitmap);
    if (!lockDocument())
      return nullptr;
    std::lock_guard<CPDF_DocumentMutex> lock(pDoc->GetMutex(), std::adopt_lock);
    if (drawing.annots)
      DrawAnnotations(drawing.page.get(), drawing.bitmap.get(), drawing.matrix, options);
    drawing.page.reset();
    return std::move(drawing.bitmap);
  }
  if (!drawing.page)
    return std::move(drawing.bitmap);
  {
    // The recording is drawn without the document.
    CFX_FxgeDevice device;
    device.Attach(drawing.bitmap.get());
    CPDF_RenderContext context(drawing.page.get());
    context.AppendObjectList(drawing.page.get(), &drawing.matrix);
    context.Render(&device, &options, nullptr);
  }
  if (!lockDocument())
    return nullptr;
  std::lock_guard<CPDF_DocumentMutex> lock(pDoc->GetMutex(), std::adopt_lock);
  if (drawing.annots)
    DrawAnnotations(drawing.page.get(), drawing.bitmap.get(), drawing.matrix, options);
  drawing.page.reset();
  return std::move(drawing.bitmap);
}

std::unique_ptr<CFX_DIBitmap> CPDE_ThumbRenderPool::RenderThumbnail(CPDF_Document* pDoc, const ThumbKey& key,
                                                                   const CPDF_RenderOptions& options,
                                                                   bool bDrawAnnots) {
  Drawing drawing;
  if (!ReadThumbnail(pDoc, key, options, bDrawAnnots, false, &drawing))
    return nullptr;
  return FinishThumbnail(pDoc, std::move(drawing), options);
}

int CPDE_ThumbRenderPool::DeliverResults() {
  std::vector<Result> results;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    results.swap(m_Results);
    m_nResultBitmapBytes = 0;
  }
  int delivered = 0;
  for (Result& result : results) {
    ReleasePage(result.key.page);
    if (!result.bitmap && !result.packed)
      continue;
    ++delivered;
    auto it = m_Cache.find(result.key);
    if (it != m_Cache.end()) {
      // A newer drawing replaces an older one.
      if (it->second.generation >= result.generation)
        continue;
      Erase(it);
    }
    Entry entry;
    entry.packed = std::move(result.packed);
    entry.bitmap = std::move(result.bitmap);
    entry.generation = result.generation;
    m_Lru.push_front(result.key);
    entry.lru = m_Lru.begin();
    if (entry.IsHot()) {
      // Just drawn, so about to be shown: kept unpacked for now.
      m_Hot.push_front(result.key);
      entry.hot = m_Hot.begin();
      m_nHotBytes += BytesOf(*entry.bitmap);
    }
    m_nCacheBytes += BytesOf(entry);
    m_Cache.emplace(result.key, std::move(entry));
  }
  Trim();
  return delivered;
}

void CPDE_ThumbRenderPool::Clear() {
  StopWorkers();
  m_Cache.clear();
  m_Lru.clear();
  m_Hot.clear();
  m_nCacheBytes = 0;
  m_nHotBytes = 0;
}

size_t CPDE_ThumbRenderPool::GetPendingCount() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Jobs.size() + m_InProgress.size();
}

void CPDE_ThumbRenderPool::WaitIdle() {
  std::unique_lock<std::mutex> lock(m_Mutex);
  m_Idle.wait(lock, [this] { return m_Workers.empty() || (m_Jobs.empty() && m_InProgress.empty()); });
}

int CPDE_ThumbOwnerDrawer::OnOwnerDraw(int nPage, CFX_DIBitmap* pBitmap, int x, int y, int width, int height) {
  if (!pBitmap || width <= 0 || height <= 0)
    return 0;
  const ThumbKey key{nPage, width, height, m_nRotation, m_nLayers};
  bool stale = false;
  const CFX_DIBitmap* pThumb = m_pPool->Find(key, &stale);
  if (!pThumb || stale) {
    ++m_nMisses;
    m_pPool->Request(key);
  } else {
    ++m_nHits;
  }
  // Copy (or clear to white) the part of the page that falls in the bitmap.
  const int left = std::max(0, x);
  const int top = std::max(0, y);
  const int right = std::min(pBitmap->GetWidth(), x + width);
  const int bottom = std::min(pBitmap->GetHeight(), y + height);
  if (left >= right || top >= bottom)
    return 1;
  const int bytes = pThumb ? pThumb->GetBPP() / 8 : 0;
  for (int row = top; row < bottom; ++row) {
    uint32_t* dst = reinterpret_cast<uint32_t*>(pBitmap->GetScanline(row)) + left;
    if (pThumb) {
      const uint8_t* src = pThumb->GetScanline(row - y) + (left - x) * bytes;
      if (bytes == 3)
        FXDIB_CopyRgbRowToRgb32(src, reinterpret_cast<uint8_t*>(dst), right - left);
      else
        std::memcpy(dst, src, static_cast<size_t>(right - left) * 4);
    } else {
      std::fill(dst, dst + (right - left), 0xFFFFFFFFu);
    }
  }
  return 1;
}
