#pragma once

// Page thumbnails drawn on worker threads, kept in a cache within a memory
// budget. A page of text and paths is drawn at once under the document's
// lock (at a thumbnail's size that is cheaper than recording it, and a long
// page's recording would take far more memory); any other page is loaded
// and its content recorded under the lock, then drawn outside it, so its
// images decode while the document is read for the next page.
//
// One worker, the reader, does all that needs the document's lock; the
// others only finish what it hands them (drawing a recording, packing a
// thumbnail), and the reader finishes a page itself when they are all
// busy. A page of text and paths is recorded in the thumbnail's pixels
// (for the reader cheaper than drawing it; drawn to the same pixels) while
// the others have room for it. Two workers taking pages by turns ran the document's reading on
// two cores, each finding the backend's fonts, glyphs and objects in the
// other one's cache: on pages of text that cost a quarter to a third
// more than one worker alone. Finished thumbnails wait in a queue
// until the owner's thread takes them into the cache (DeliverResults); the
// ready callback (called on a worker) tells the owner to do so, typically by
// posting to its UI thread. The cache and Find are the owner's thread only.
//
// The cache keeps its thumbnails packed (the worker deflates the pixels at
// the fastest level; pages are mostly paper, so they shrink many times) and
// a hot tier as bitmaps: those the last frame found (at most a screenful)
// and the most recently used beyond them up to a sixty-fourth of the
// budget, about a screen more: unpacking a thumbnail takes a fifth of a
// millisecond, and a few screens more held some 2 MB of bitmaps to spare
// that. Find unpacks a thumbnail into the hot tier. Packed and hot bytes
// count against the one budget. A thumbnail that does not pack well is kept
// as a bitmap only.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "api/IPDE_ViewerContentProvider.h"
#include "api/IPDE_ViewerOwnerDrawer.h"
#include "engine/graphics/CFX_Matrix.h"
#include "engine/pdf/CPDF_RenderContext.h"
#include "engine/pdf/CPDF_RenderOptions.h"

class CFX_DIBitmap;
class CPDF_Document;
class CPDF_OCContext;
class CPDF_Page;

// What a cached thumbnail was drawn for: page, pixel size, quarter turns of
// the view and the layer state (an owner-chosen value).
struct ThumbKey {
  int page = 0;
  int width = 0;
  int height = 0;
  int rotation = 0;
  uint64_t layers = 0;
  bool operator==(const ThumbKey& o) const {
    return page == o.page && width == o.width && height == o.height && rotation == o.rotation && layers == o.layers;
  }
};

struct ThumbKeyHash {
  size_t operator()(const ThumbKey& k) const {
    size_t h = static_cast<size_t>(k.page) * 1000003u;
    h ^= (static_cast<size_t>(k.width) << 16) ^ static_cast<size_t>(k.height) ^ (static_cast<size_t>(k.rotation) << 30);
    return h ^ static_cast<size_t>(k.layers * 0x9E3779B97F4A7C15ull);
  }
};

class CPDE_ThumbRenderPool {
 public:
  // The thumbnails' share of the render options' cache limit, the one
  // budget of the view's pages, the thumbnails and the decoded images (see
  // CPDE_ViewerImpl): some five hundred thumbnails at the panel's sizes.
  static constexpr size_t kDefaultBudget = 300000000u / 8;

  // nThreads 0: one per hardware thread less one (the UI's), at least one
  // and at most kMaxDefaultThreads. Two: pages are read one at a time under
  // the document's lock, so the reader and one more worker to draw
  // recordings and pack thumbnails beside it are what helps; photographs
  // and scans, decoded while drawing, lose 7% with two against four.
  static constexpr int kMaxDefaultThreads = 2;
  // Per worker besides the reader: plain pages' recordings that may wait
  // to be drawn (a plain page is recorded for them while fewer wait, and
  // drawn by the reader otherwise), and drawn thumbnails that may wait to
  // be packed.
  static constexpr size_t kRecordingsPerWorker = 4;
  static constexpr size_t kDrawnStagesPerWorker = 8;
  explicit CPDE_ThumbRenderPool(CPDF_Document* pDoc, size_t budget = kDefaultBudget, int nThreads = 0);
  ~CPDE_ThumbRenderPool();
  CPDE_ThumbRenderPool(const CPDE_ThumbRenderPool&) = delete;
  CPDE_ThumbRenderPool& operator=(const CPDE_ThumbRenderPool&) = delete;

  static int DefaultThreadCount();
  int GetThreadCount() const { return m_nThreads; }

  // Called on a worker thread each time a thumbnail is ready to deliver
  // (or a page could not be drawn: its job is over all the same).
  void SetReadyCallback(std::function<void()> ready);
  void SetDrawAnnotations(bool bDraw) { m_bDrawAnnots = bDraw; }
  // The owner's hold on the pages the workers read: called on the owner's
  // thread with true when a page gets its first job, before any worker can
  // read it, and with false once its last job is over (its result
  // delivered, or dropped by Clear), after every worker let go of it. The
  // owner keeps the page's objects from being let go meanwhile: a worker
  // reads a page in parts, and its lock yields to the UI thread between
  // them.
  void SetPageHold(std::function<void(int nPage, bool bHold)> hold) { m_Hold = std::move(hold); }
  // Pages held for jobs now.
  size_t GetHeldPageCount() const { return m_Held.size(); }
  // The optional-content context the annotations are drawn with (the page
  // content follows the document's view configuration in the engine); null
  // for the document's default configuration. The workers read it under
  // the document's lock; the owner keeps it until Clear.
  void SetOCContext(const CPDF_OCContext* pContext);

  // The cached thumbnail of the key (marked as used), or null. Valid until
  // the next DeliverResults, NextFrame or Clear. *pStale tells whether it
  // was drawn before the last MarkAllStale (it is still the best there is).
  const CFX_DIBitmap* Find(const ThumbKey& key, bool* pStale = nullptr);
  // Queues the key unless it is cached (and not stale) or already waiting.
  // Requests of a later frame (NextFrame) are drawn before older ones.
  void Request(const ThumbKey& key);
  // The document changed: cached thumbnails are drawn again when asked for,
  // and shown as they are until then.
  void MarkAllStale() { ++m_nGeneration; }
  // A new frame of the view begins: what the last one found may leave the
  // hot tier now.
  void NextFrame();
  // Moves finished thumbnails into the cache, dropping the least recently
  // used ones beyond the budget. Returns how many came in.
  int DeliverResults();
  // Stops the workers (a page being read stops at its next check, inside a
  // long decode too) and joins them, forgets every waiting job, undelivered
  // result and cached thumbnail. Workers start again on the next request.
  void Clear();

  // Packed and hot bytes together; the hot tier's own share.
  size_t GetCacheBytes() const { return m_nCacheBytes; }
  size_t GetHotBytes() const { return m_nHotBytes; }
  size_t GetBudget() const { return m_nBudget; }
  // The hot tier's share beyond the last frame's thumbnails.
  size_t GetHotBudget() const { return m_nBudget / 64; }
  size_t GetCachedCount() const { return m_Cache.size(); }
  // Waiting jobs plus those being drawn.
  size_t GetPendingCount();
  // Blocks until no job waits or is being drawn (tests and benches).
  void WaitIdle();

  // Draws one thumbnail the way the workers do (any thread). Null when the
  // page does not exist.
  static std::unique_ptr<CFX_DIBitmap> RenderThumbnail(CPDF_Document* pDoc, const ThumbKey& key,
                                                       const CPDF_RenderOptions& options, bool bDrawAnnots);

 private:
  struct Job {
    ThumbKey key;
    uint64_t frame = 0;
    uint64_t order = 0;
    uint64_t generation = 0;
  };
  // A thumbnail read: drawn already (with its annotations; no page), or
  // its page loaded and recorded. What is left of the latter (the
  // recording drawn, the annotations, the page let go) needs the document
  // only for the annotations and the page.
  struct Drawing {
    std::unique_ptr<CFX_DIBitmap> bitmap;
    // A plain page recorded in the bitmap's pixels; its page stays only
    // for the annotations.
    engine::detail::PlainPageRecordingPtr plain;
    std::unique_ptr<CPDF_Page> page;
    CFX_Matrix matrix;
    bool annots = false;
  };
  // A job the reader handed on, with its drawing.
  struct Stage {
    Job job;
    Drawing drawing;
  };
  // The part under the document's lock; false when the page does not
  // exist or could not be read, and when the reading stopped, with
  // *pStopped set then: pAbort was set (from any thread) or the document
  // changed meanwhile (the page is read again). bHandOn: another worker
  // finishes it, so a plain page is recorded in the bitmap's pixels rather
  // than drawn.
  static bool ReadThumbnail(CPDF_Document* pDoc, const ThumbKey& key, const CPDF_RenderOptions& options,
                            bool bDrawAnnots, bool bHandOn, Drawing* pDrawing,
                            const std::atomic<bool>* pAbort = nullptr, bool* pStopped = nullptr);
  // The rest, outside the document's lock but for the annotations. Set
  // pAbort while it waits for the lock (a long page's recording holds it),
  // and it gives up: null, with the page (let go under the lock) left in
  // *pLeft.
  static std::unique_ptr<CFX_DIBitmap> FinishThumbnail(CPDF_Document* pDoc, Drawing drawing,
                                                       const CPDF_RenderOptions& options,
                                                       const std::atomic<bool>* pAbort = nullptr,
                                                       Drawing* pLeft = nullptr);
  // FinishThumbnail on a worker: a page left when the pool stops is let go
  // by StopWorkers (on the owner's thread, which the recording yields to).
  std::unique_ptr<CFX_DIBitmap> FinishOnWorker(const Job& job, Drawing drawing, const CPDF_RenderOptions& options);
  // Under the document's lock.
  static void DrawAnnotations(CPDF_Page* pPage, CFX_DIBitmap* pBitmap, const CFX_Matrix& matrix,
                              const CPDF_RenderOptions& options);
  // Lets go of the stages' pages under the document's lock.
  void DropStages(std::vector<Stage>* pStages);
  // A thumbnail's pixels deflated (the bitmap's whole buffer, rows with
  // their padding).
  struct Packed {
    std::unique_ptr<uint8_t[]> data;
    size_t size = 0;
    int width = 0;
    int height = 0;
    int format = 0;
    explicit operator bool() const { return data != nullptr; }
  };
  // Without bitmap and packed pixels: the page could not be drawn.
  struct Result {
    ThumbKey key;
    uint64_t generation = 0;
    // The bitmap goes along while the queue's bitmaps fit the hot tier (it
    // saves unpacking what is about to be shown); otherwise only the packed
    // pixels do. A thumbnail that does not pack well has only the bitmap.
    std::unique_ptr<CFX_DIBitmap> bitmap;
    Packed packed;
  };
  struct Entry {
    Packed packed;
    // Unpacked (in the hot tier, at hot) or, without packed pixels, the
    // thumbnail itself.
    std::unique_ptr<CFX_DIBitmap> bitmap;
    std::list<ThumbKey>::iterator lru;
    std::list<ThumbKey>::iterator hot;
    uint64_t generation = 0;
    // The frame of the last Find (0: not found yet).
    uint64_t foundFrame = 0;
    bool IsHot() const { return packed && bitmap; }
  };

  void StartWorkers();
  void StopWorkers();
  // Owner's thread: a job for the page begins, or one is over.
  void HoldPage(int nPage);
  void ReleasePage(int nPage);
  // The reader (worker 0) reads pages and hands them on; the others finish
  // them, and read while the reader finishes a page itself.
  void WorkerLoop(bool bReader);
  // Under m_Mutex: takes the next job to read unless a worker reads.
  bool TakeJob(Job* pJob);
  // Packs a finished thumbnail and queues it for the owner.
  void Complete(const Job& job, std::unique_ptr<CFX_DIBitmap> bitmap);
  static size_t BytesOf(const CFX_DIBitmap& bitmap);
  static size_t BytesOf(const Entry& entry);
  // Deflates the bitmap's pixels; empty when that fails or saves too little.
  static Packed Pack(const CFX_DIBitmap& bitmap);
  static std::unique_ptr<CFX_DIBitmap> Unpack(const Packed& packed);
  void Erase(std::unordered_map<ThumbKey, Entry, ThumbKeyHash>::iterator it);
  // Least recently used hot bitmaps out beyond the current frame's and the
  // hot tier's share, then least recently used thumbnails beyond the budget
  // (the newest stays).
  void Trim();

  CPDF_Document* m_pDoc;
  size_t m_nBudget;
  int m_nThreads;
  CPDF_RenderOptions m_Options;
  bool m_bDrawAnnots = true;
  std::function<void()> m_Ready;

  // Shared with the workers, under m_Mutex.
  std::mutex m_Mutex;
  // Jobs, stages, the reading let go, stopping.
  std::condition_variable m_Wake;
  std::condition_variable m_Idle;
  std::vector<Job> m_Jobs;
  // Being read, waiting as a stage or being finished.
  std::vector<Job> m_InProgress;
  std::vector<Stage> m_Stages;  // oldest first
  bool m_bReading = false;           // a worker reads a page
  bool m_bReaderFinishing = false;   // the reader finishes a page itself
  std::vector<Result> m_Results;
  size_t m_nResultBitmapBytes = 0;
  bool m_bStop = false;
  // Set with m_bStop: the page being read stops at its next check.
  std::atomic<bool> m_bAbortReading{false};
  uint64_t m_nFrame = 1;
  uint64_t m_nOrder = 0;
  std::atomic<uint64_t> m_nGeneration{0};
  std::vector<std::thread> m_Workers;

  // Owner's thread only.
  std::function<void(int, bool)> m_Hold;
  std::unordered_map<int, int> m_Held;  // page: jobs not over yet
  std::unordered_map<ThumbKey, Entry, ThumbKeyHash> m_Cache;
  std::list<ThumbKey> m_Lru;  // most recently used first
  std::list<ThumbKey> m_Hot;  // unpacked ones, most recently used first
  size_t m_nCacheBytes = 0;
  size_t m_nHotBytes = 0;
};

// The owner-drawer a thumbnail viewer asks for every page: a cached
// thumbnail is copied in; otherwise the page is requested from the pool and
// left white until it arrives.
class CPDE_ThumbOwnerDrawer : public IPDE_ViewerOwnerDrawer {
 public:
  explicit CPDE_ThumbOwnerDrawer(CPDE_ThumbRenderPool* pPool) : m_pPool(pPool) {}
  int OnOwnerDraw(int nPage, CFX_DIBitmap* pBitmap, int x, int y, int width, int height) override;
  void SetRotation(int nRotation) { m_nRotation = nRotation; }
  // Asks for a page that is not drawn yet (the pages next to the shown
  // ones), after what the frame asked for.
  void Prefetch(int nPage, int width, int height) {
    m_pPool->Request(ThumbKey{nPage, width, height, m_nRotation, m_nLayers});
  }
  void SetLayerKey(uint64_t layers) { m_nLayers = layers; }
  // Thumbnails drawn from the cache and requested since the counters were
  // read last.
  int m_nHits = 0;
  int m_nMisses = 0;

 private:
  CPDE_ThumbRenderPool* m_pPool;
  int m_nRotation = 0;
  uint64_t m_nLayers = 0;
};

// A document's content provider seen through the thumbnail pool: every
// question goes to the document's provider except the owner-drawer.
class CPDE_ThumbContentProvider : public IPDE_ViewerContentProvider {
 public:
  CPDE_ThumbContentProvider(IPDE_ViewerContentProvider* pInner, IPDE_ViewerOwnerDrawer* pDrawer)
      : m_pInner(pInner), m_pDrawer(pDrawer) {}
  CPDF_Document* GetPDFDocument() override { return m_pInner->GetPDFDocument(); }
  CPDF_Page* GetPDFPage(int nPage) override { return m_pInner->GetPDFPage(nPage); }
  void ParsePage(int nPage) override {}
  int IsPageLocked(int nPage) override { return m_pInner->IsPageLocked(nPage); }
  int IsDynamicXFA() override { return m_pInner->IsDynamicXFA(); }
  void* GetXFAPage(int nPage) override { return m_pInner->GetXFAPage(nPage); }
  void* Reserved6() override { return m_pInner->Reserved6(); }
  IPDE_ToRenderPageAttrsProvider* GetPageAttrsProvider() override { return m_pInner->GetPageAttrsProvider(); }
  IPDE_ViewerOwnerDrawer* GetOwnerDrawer() override { return m_pDrawer; }
  int Reserved9() override { return m_pInner->Reserved9(); }
  int GetRenderLimit() override { return m_pInner->GetRenderLimit(); }

 private:
  IPDE_ViewerContentProvider* m_pInner;
  IPDE_ViewerOwnerDrawer* m_pDrawer;
};
