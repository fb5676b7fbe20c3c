#include "app/core/CPDE_ThumbRenderPool.h"

#include <algorithm>
#include <cstring>

#include "app/core/CPDE_ViewerImpl.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/graphics/CFX_Matrix.h"
#include "engine/graphics/fx_dib_rows.h"
#include "engine/pdf/CPDF_AnnotDisplayList.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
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

size_t CPDE_ThumbRenderPool::BytesOf(const CFX_DIBitmap& bitmap) {
  return static_cast<size_t>(bitmap.GetPitch()) * static_cast<size_t>(bitmap.GetHeight());
}

const CFX_DIBitmap* CPDE_ThumbRenderPool::Find(const ThumbKey& key, bool* pStale) {
  auto it = m_Cache.find(key);
  if (it == m_Cache.end())
    return nullptr;
  m_Lru.splice(m_Lru.begin(), m_Lru, it->second.lru);
  if (pStale)
    *pStale = it->second.generation != m_nGeneration;
  return it->second.bitmap.get();
}

void CPDE_ThumbRenderPool::Request(const ThumbKey& key) {
  if (!m_pDoc || key.width <= 0 || key.height <= 0)
    return;
  const uint64_t generation = m_nGeneration;
  auto cached = m_Cache.find(key);
  if (cached != m_Cache.end() && cached->second.generation == generation)
    return;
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
      m_Jobs.push_back(Job{key, m_nFrame, m_nOrder++, generation});
    }
  }
  StartWorkers();
  m_Wake.notify_one();
}

void CPDE_ThumbRenderPool::StartWorkers() {
  if (!m_Workers.empty())
    return;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_bStop = false;
  }
  for (int i = 0; i < m_nThreads; ++i)
    m_Workers.emplace_back([this] { WorkerLoop(); });
}

void CPDE_ThumbRenderPool::StopWorkers() {
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_bStop = true;
    m_Jobs.clear();
  }
  m_Wake.notify_all();
  for (std::thread& worker : m_Workers)
    worker.join();
  m_Workers.clear();
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Results.clear();
  m_InProgress.clear();
  m_Idle.notify_all();
}

void CPDE_ThumbRenderPool::WorkerLoop() {
  CPDF_DocumentMutex::SetBackgroundThread(true);
  for (;;) {
    Job job;
    CPDF_RenderOptions options;
    bool annots = false;
    {
      std::unique_lock<std::mutex> lock(m_Mutex);
      m_Wake.wait(lock, [this] { return m_bStop || !m_Jobs.empty(); });
      if (m_bStop)
        return;
      // The newest frame first, and in the order its pages were asked.
      auto best = std::min_element(m_Jobs.begin(), m_Jobs.end(), [](const Job& a, const Job& b) {
        return a.frame != b.frame ? a.frame > b.frame : a.order < b.order;
      });
      job = *best;
      m_Jobs.erase(best);
      m_InProgress.push_back(job);
      options = m_Options;
      annots = m_bDrawAnnots;
    }
    std::shared_ptr<CFX_DIBitmap> bitmap = RenderThumbnail(m_pDoc, job.key, options, annots);
    std::function<void()> ready;
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      m_InProgress.erase(std::find_if(m_InProgress.begin(), m_InProgress.end(), [&job](const Job& j) {
        return j.order == job.order;
      }));
      if (m_bStop)
        return;
      if (bitmap) {
        m_Results.push_back(Result{job.key, job.generation, std::move(bitmap)});
        ready = m_Ready;
      }
      if (m_Jobs.empty() && m_InProgress.empty())
        m_Idle.notify_all();
    }
    if (ready)
      ready();
  }
}

std::unique_ptr<CFX_DIBitmap> CPDE_ThumbRenderPool::RenderThumbnail(CPDF_Document* pDoc, const ThumbKey& key,
                                                                   const CPDF_RenderOptions& options,
                                                                   bool bDrawAnnots) {
  if (!pDoc || key.width <= 0 || key.height <= 0)
    return nullptr;
  auto page = std::make_unique<CPDF_Page>();
  CFX_Matrix matrix;
  bool hasAnnots = false;
  {
    // Loading and recording read the document: only under its lock.
    std::lock_guard<CPDF_DocumentMutex> lock(pDoc->GetMutex());
    if (key.page < 0 || key.page >= pDoc->GetPageCount())
      return nullptr;
    CPDF_Dictionary* pDict = pDoc->GetPage(key.page);
    if (!pDict || !page->Load(pDoc, pDict, FALSE))
      return nullptr;
    page->GetDisplayMatrix(matrix, 0, 0, key.width, key.height, key.rotation);
    page->GetRecordedContent(FALSE);
    hasAnnots = bDrawAnnots && pDict->GetArray("Annots") != nullptr;
  }
  // Opaque 24-bit: a quarter smaller in the cache than 32-bit, and drawn
  // without an alpha channel.
  auto bitmap = std::make_unique<CFX_DIBitmap>();
  if (!bitmap->CreateFilled(key.width, key.height, FXDIB_Rgb, 0xFFFFFFFF))
    return nullptr;
  CFX_FxgeDevice device;
  device.Attach(bitmap.get());
  {
    // The recording is drawn without the document.
    CPDF_RenderContext context(page.get());
    context.AppendObjectList(page.get(), &matrix);
    context.Render(&device, &options, nullptr);
  }
  std::lock_guard<CPDF_DocumentMutex> lock(pDoc->GetMutex());
  if (hasAnnots) {
    CPDF_AnnotDisplayList list(page.get());
    list.DisplayAnnots(page.get(), &device, &matrix, FALSE, ANNOTLIST_DRAW_ANNOTS | ANNOTLIST_DRAW_WIDGETS, &options);
  }
  page.reset();
  return bitmap;
}

int CPDE_ThumbRenderPool::DeliverResults() {
  std::vector<Result> results;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    results.swap(m_Results);
  }
  for (Result& result : results) {
    auto it = m_Cache.find(result.key);
    if (it != m_Cache.end()) {
      // A newer drawing replaces an older one.
      if (it->second.generation >= result.generation)
        continue;
      m_nCacheBytes -= BytesOf(*it->second.bitmap);
      m_Lru.erase(it->second.lru);
      m_Cache.erase(it);
    }
    m_nCacheBytes += BytesOf(*result.bitmap);
    m_Lru.push_front(result.key);
    m_Cache.emplace(result.key, Entry{std::move(result.bitmap), m_Lru.begin(), result.generation});
  }
  // Least recently used out first; the newest stays even over the budget.
  while (m_nCacheBytes > m_nBudget && m_Lru.size() > 1) {
    auto it = m_Cache.find(m_Lru.back());
    m_nCacheBytes -= BytesOf(*it->second.bitmap);
    m_Cache.erase(it);
    m_Lru.pop_back();
  }
  return static_cast<int>(results.size());
}

void CPDE_ThumbRenderPool::Clear() {
  StopWorkers();
  m_Cache.clear();
  m_Lru.clear();
  m_nCacheBytes = 0;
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
