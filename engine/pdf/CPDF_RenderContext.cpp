/*
 * Draws layers of page or form content, then annotations, onto a device. A layer is recorded once
 * and then replayed through its matrix, cut to the clip box. Render does it all in one call;
 * DoStep works in bands, and DoBackgroundStep hands the layers to a worker and brings the result
 * to the device. Both keep their place in a StepState, which the caller passes in again until the
 * step returns FALSE. The worker shares a BackgroundDraw with that state: the inputs are set
 * before the job is submitted, and the outcome is passed under its mutex.
 */
#include "engine/pdf/CPDF_RenderContext.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_AnnotDisplayList.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Form.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_RenderOptions.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "engine/pdf/fx_mupdf_context.h"
#include "engine/pdf/fx_mupdf_render.h"
#include "engine/pdf/fx_render_workers.h"

namespace {

// Bytes of MuPDF's heap the options allow (0: no limit).
size_t HeapLimitOf(const CPDF_RenderOptions* pOptions) {
  return pOptions && (pOptions->m_Flags & RENDER_LIMITEDIMAGECACHE) ? pOptions->m_dwLimitCacheSize : 0;
}

void LimitImageCache(const CPDF_RenderOptions* pOptions) {
  if (const size_t limit = HeapLimitOf(pOptions)) engine::detail::TrimImageCache(limit);
}

bool SameLayout(FXDIB_Format format) { return format == FXDIB_Rgb32 || format == FXDIB_Rgb || format == FXDIB_Argb; }

}  // namespace

namespace engine::detail {

// The layers of a context drawn by a render worker into a bitmap of their
// own: what the worker needs is held here, shared with the context, so the
// context may go (and stop the work) while it runs.
struct BackgroundDraw {
  struct Item {
    std::shared_ptr<RecordedContent> recorded;  // or made from `page`
    PageRecordingRef page;
    CFX_Matrix matrix;  // to the bitmap
    FX_RECT band;       // in the bitmap
  };
  std::vector<Item> items;
  // A copy, so the caller's options may go while the worker draws; hasOptions keeps a null pointer
  // apart from default options.
  CPDF_RenderOptions options;
  bool hasOptions = false;
  size_t heapLimit = 0;
  FX_RECT area;  // on the device
  // What the worker draws into: a copy of the area, or the device's own
  // bitmap (`direct`, nothing to copy back).
  std::shared_ptr<CFX_DIBitmap> bitmap;
  bool direct = false;
  // The bitmap is filled with fillColor first (a drawing started over
  // starts from the colour again).
  bool fill = false;
  FX_ARGB fillColor = 0;
  std::atomic<bool> abort{false};
  fz_cookie cookie = {};

  // Guards finished, failed, hadErrors and stale, which the worker writes in one go at its end.
  std::mutex mutex;
  std::condition_variable done;
  // A layer could not be recorded before the work was handed over.
  bool layerFailed = false;
  bool finished = false;
  bool failed = false;
  bool hadErrors = false;
  // A page's recordings were cleared meanwhile: drawn again from scratch.
  bool stale = false;

  // From any thread: the drawing ends soon (at once when not begun).
  void Stop() {
    abort.store(true, std::memory_order_release);
    // MuPDF reads this between drawing operations.
    cookie.abort = 1;
    for (const Item& item : items) StopRecording(item.page);
  }

  // The worker's whole job: fill, attach, then record and draw the items in order until one fails
  // or abort is seen. An abort before the start skips the drawing but still sets finished, so a
  // waiting thread wakes.
  void Run() {
    bool ok = true;
    bool isStale = false;
    BOOL errors = FALSE;
    if (!abort.load(std::memory_order_acquire)) {
      ScopedHeapLimit limit(heapLimit);
      CFX_FxgeDevice device;
      if (fill) bitmap->Fill(fillColor);
      ok = device.Attach(bitmap.get());
      for (Item& item : items) {
        if (!ok || abort.load(std::memory_order_acquire)) break;
        if (!item.recorded) {
          item.recorded = ObtainRecording(item.page, &abort, heapLimit, &isStale);
          if (isStale) break;
          if (!item.recorded) {
            // An abort is not a failure: ok is lowered only when the recording is missing for
            // another reason.
            ok = !abort.load(std::memory_order_acquire) ? false : ok;
            continue;
          }
        }
        if (item.recorded->HadErrors()) errors = TRUE;
        if (!item.recorded->Draw(&device, item.matrix, item.band, hasOptions ? &options : nullptr, &errors, &cookie))
          ok = false;
      }
      if (heapLimit) TrimImageCache(heapLimit);
    }
    // The drawing device is gone by now and the bitmap is not touched again, so whoever has seen
    // finished may read it without the lock.
    std::lock_guard<std::mutex> lock(mutex);
    finished = true;
    failed = !ok || layerFailed;
    stale = isStale;
    hadErrors = errors != FALSE;
    done.notify_all();
  }
};

}  // namespace engine::detail

CPDF_RenderContext::StepState::StepState() = default;
CPDF_RenderContext::StepState::~StepState() { CPDF_RenderContext::CancelBackground(this); }
CPDF_RenderContext::StepState& CPDF_RenderContext::StepState::operator=(StepState&& other) noexcept {
  // Cancelled before the pointer is replaced; otherwise this state could no longer stop the worker
  // it started.
  CPDF_RenderContext::CancelBackground(this);
  layer = other.layer;
  nextRow = other.nextRow;
  annotsDone = other.annotsDone;
  hadErrors = other.hadErrors;
  wholeLayers = other.wholeLayers;
  background = std::move(other.background);
  composited = other.composited;
  sharedTarget = std::move(other.sharedTarget);
  fillTarget = other.fillTarget;
  fillColor = other.fillColor;
  return *this;
}

// Height of one band: the rows divided by kBandsPerLayer, rounded up, so a clip takes at most that
// many bands. kBandHeight is the least, so a small clip takes fewer.
int CPDF_RenderContext::BandHeightFor(const FX_RECT& clip) {
  const int rows = (std::max(0, clip.Height()) + kBandsPerLayer - 1) / kBandsPerLayer;
  return std::max(kBandHeight, rows);
}

CPDF_RenderContext::CPDF_RenderContext(CPDF_Page* pPage)
    : m_pPage(pPage),
      m_pPageHold(pPage ? pPage->HoldForDrawing() : nullptr),
      m_pDocument(pPage ? pPage->GetDocument() : nullptr) {}

CPDF_RenderContext::CPDF_RenderContext(CPDF_Document* pDoc) : m_pPage(nullptr), m_pDocument(pDoc) {}

CPDF_RenderContext::~CPDF_RenderContext() = default;

// The holder is kept as a plain pointer and has to outlive its use by the context. A context
// without a document takes the holder's.
void CPDF_RenderContext::AppendObjectList(CPDF_PageObjectHolder* pHolder, const CFX_Matrix* pObject2Device) {
  if (!pHolder) return;
  auto layer = std::make_unique<Layer>();
  layer->pHolder = pHolder;
  if (pObject2Device) layer->matrix = *pObject2Device;
  if (!m_pDocument) m_pDocument = pHolder->GetDocument();
  m_Layers.push_back(std::move(layer));
}

// Annotation entries go into a list of their own and are drawn after the content layers, whatever
// the order of the Append calls.
void CPDF_RenderContext::AppendAnnotList(CPDF_AnnotDisplayList* pList, CPDF_Page* pPage, const CFX_Matrix* pUser2Device,
                                         BOOL bPrinting, DWORD dwAnnotFlags) {
  if (!pList) return;
  AnnotLayer layer;
  layer.pList = pList;
  layer.pPage = pPage;
  if (pUser2Device) layer.matrix = *pUser2Device;
  layer.bPrinting = bPrinting;
  layer.flags = dwAnnotFlags;
  m_AnnotLayers.push_back(layer);
}

void CPDF_RenderContext::AppendAnnot(CPDF_Annot* pAnnot, const CFX_Matrix* pUser2Device, int mode) {
  if (!pAnnot) return;
  AnnotLayer layer;
  layer.pAnnot = pAnnot;
  layer.mode = mode;
  if (pUser2Device) layer.matrix = *pUser2Device;
  m_AnnotLayers.push_back(layer);
}

void CPDF_RenderContext::DrawAnnotLayer(CFX_RenderDevice* pDevice, const AnnotLayer& a, const CFX_Matrix& matrix,
                                        const CPDF_RenderOptions* pOptions) {
  if (a.pList) {
    a.pList->DisplayAnnots(a.pPage, pDevice, &matrix, a.bPrinting, a.flags, pOptions);
    return;
  }
  // The border stands in only where DrawAppearance reports that it drew nothing.
  if (!a.pAnnot->DrawAppearance(m_pPage, pDevice, &matrix, static_cast<CPDF_Annot::AppearanceMode>(a.mode), pOptions))
    a.pAnnot->DrawBorder(pDevice, &matrix, pOptions);
}

// Makes the layer's recording on first use and keeps it, so the printing flag of that call holds
// for later ones. A page supplies its own recording; a form is read from its stream here. After
// FALSE, recorded is empty and DrawLayerBand must not follow.
BOOL CPDF_RenderContext::RecordLayer(Layer* pLayer, const CPDF_RenderOptions* pOptions) {
  if (pLayer->recorded) return TRUE;
  const BOOL bPrinting = pOptions && pOptions->IsPrinting();
  CPDF_PageObjectHolder* pHolder = pLayer->pHolder;
  if (!pHolder->IsForm()) {
    pLayer->recorded = static_cast<CPDF_Page*>(pHolder)->GetRecordedContent(bPrinting);
  } else {
    auto* pForm = static_cast<CPDF_Form*>(pHolder);
    CPDF_StreamAcc acc;
    if (!pForm->GetFormStream() || !acc.LoadAllData(pForm->GetFormStream())) return FALSE;
    CFX_FloatRect bbox = pForm->GetBBox();
    pLayer->recorded = engine::detail::RecordedContent::FromContent(
        pHolder->GetDocument(), acc.GetData(), acc.GetSize(), pForm->GetResources(), pForm->GetFormMatrix(),
        bbox.IsEmpty() ? nullptr : &bbox, bPrinting);
  }
  return pLayer->recorded != nullptr;
}

// Device rows top to bottom, cut to the clip box and, for a page, to its page box. The result can
// be empty, which callers test. A form gets no cut here, as its box went into its recording.
FX_RECT CPDF_RenderContext::LayerBand(CFX_RenderDevice* pDevice, const Layer* pLayer, int top, int bottom) const {
  FX_RECT band = pDevice->GetClipBox();
  band.top = std::max(band.top, top);
  band.bottom = std::min(band.bottom, bottom);
  if (!pLayer->pHolder->IsForm()) {
    // A page is cut to its page box.
    CFX_FloatRect box = static_cast<CPDF_Page*>(pLayer->pHolder)->GetPageBBox();
    pLayer->matrix.TransformRect(box);
    band.Intersect(box.GetOutterRect());
  }
  return band;
}

// Needs a successful RecordLayer first. A band with nothing in it counts as drawn, so a layer
// outside the clip is not an error.
BOOL CPDF_RenderContext::DrawLayerBand(CFX_RenderDevice* pDevice, Layer* pLayer, int top, int bottom,
                                       const CPDF_RenderOptions* pOptions, BOOL* pHadErrors) {
  const FX_RECT band = LayerBand(pDevice, pLayer, top, bottom);
  if (band.IsEmpty()) return TRUE;
  return pLayer->recorded->Draw(pDevice, pLayer->matrix, band, pOptions, pHadErrors);
}

// The finished area may be copied back as plain rows, which could not honour a clip mask, so a
// device with one is refused.
BOOL CPDF_RenderContext::CanDrawInBackground(CFX_RenderDevice* pDevice) {
  return pDevice && pDevice->GetBitmap() && !pDevice->HasClipMask() && SameLayout(pDevice->GetBitmap()->GetFormat());
}

// Gathers on the caller's thread what the worker will need, and submits the job last, once the
// draw is complete.
void CPDF_RenderContext::StartBackgroundDraw(CFX_RenderDevice* pDevice, const CPDF_RenderOptions* pOptions,
                                             StepState* pState) {
  auto draw = std::make_shared<engine::detail::BackgroundDraw>();
  FX_RECT area = pDevice->GetClipBox();
  area.Intersect(FX_RECT(0, 0, pDevice->GetWidth(), pDevice->GetHeight()));
  draw->area = area;
  if (pOptions) {
    draw->options = *pOptions;
    draw->hasOptions = true;
  }
  draw->heapLimit = HeapLimitOf(pOptions);
  // The drawing starts from what the device shows there (the page's
  // background), in the device's own pixel layout: the device's bitmap
  // itself when its owner lends it, else a copy of the area.
  FX_RECT origin = area;
  // A lent bitmap counts only when it is the very one the device draws on. Its coordinates are the
  // device's, hence the origin 0, 0; a copy starts at the area's corner.
  if (pState->sharedTarget && pState->sharedTarget.get() == pDevice->GetBitmap()) {
    draw->bitmap = pState->sharedTarget;
    draw->direct = true;
    draw->fill = pState->fillTarget;
    draw->fillColor = pState->fillColor;
    origin = FX_RECT(0, 0, 0, 0);
  } else if (!area.IsEmpty()) {
    draw->bitmap = pDevice->GetBitmap()->Clone(&area);
  }
  // Nothing to draw or no bitmap to draw into: marked finished without a job. An empty area is a
  // success, a copy that could not be made a failure.
  if (!draw->bitmap || area.IsEmpty()) {
    draw->finished = true;
    draw->failed = !area.IsEmpty();
    pState->background = std::move(draw);
    return;
  }
  // The worker reads only the backend: what was edited goes there first,
  // on this thread, which owns the objects.
  if (m_pDocument && !m_pDocument->SyncToBackendForDrawing()) draw->layerFailed = true;
  const BOOL bPrinting = pOptions && pOptions->IsPrinting();
  const CFX_Matrix toBitmap(1, 0, 0, 1, static_cast<float>(-origin.left), static_cast<float>(-origin.top));
  for (auto& pLayer : m_Layers) {
    engine::detail::BackgroundDraw::Item item;
    if (pLayer->pHolder->IsForm()) {
      // A form's content is recorded here (a page's is shared by all who
      // draw the page and made by the worker).
      if (!RecordLayer(pLayer.get(), pOptions)) {
        draw->layerFailed = true;
        continue;
      }
      item.recorded = pLayer->recorded;
    } else {
      auto* pPage = static_cast<CPDF_Page*>(pLayer->pHolder);
      item.recorded = pPage->PeekRecordedContent(bPrinting);
      if (!item.recorded) item.page = pPage->GetRecordingRef(bPrinting);
    }
    FX_RECT band = LayerBand(pDevice, pLayer.get(), area.top, area.bottom);
    band.Intersect(area);
    if (band.IsEmpty()) continue;
    item.matrix = pLayer->matrix;
    item.matrix.Concat(toBitmap);
    // With the area's corner at 100, 50, a band from 120, 60 lands at 20, 10 in a copy, matching
    // the shift in toBitmap; in a lent bitmap it stays at 120, 60.
    item.band =
        FX_RECT(band.left - origin.left, band.top - origin.top, band.right - origin.left, band.bottom - origin.top);
    draw->items.push_back(std::move(item));
  }
  pState->background = draw;
  // The job holds its own share of the draw, so the state or the context can go before the worker
  // ends.
  engine::detail::SubmitRenderJob([draw] { draw->Run(); }, m_pDocument, [draw] { draw->Stop(); });
}

// One step of a sequence: submit the job, wait for it, bring its result to the device, draw the
// annotations, then FALSE. With *pWaiting set the worker is still busy, and the caller can sleep
// in WaitBackground before the next call. A failed drawing still goes through the later steps, so
// what was drawn appears.
BOOL CPDF_RenderContext::DoBackgroundStep(CFX_RenderDevice* pDevice, const CPDF_RenderOptions* pOptions,
                                          StepState* pState, BOOL* pFailed, bool* pWaiting) {
  *pWaiting = false;
  if (!pDevice || !pState) return FALSE;
  if (!pState->background && !pState->composited) {
    StartBackgroundDraw(pDevice, pOptions, pState);
    *pWaiting = true;
    return TRUE;
  }
  if (!pState->composited) {
    engine::detail::BackgroundDraw& draw = *pState->background;
    {
      std::lock_guard<std::mutex> lock(draw.mutex);
      if (!draw.finished) {
        // The caller waits for the page: a recording of it that let the
        // caller's thread at the document goes on now.
        for (const auto& item : draw.items) engine::detail::ResumeRecording(item.page);
        *pWaiting = true;
        return TRUE;
      }
      if (draw.stale) {
        // A page's recording was dropped meanwhile: start over with what
        // the page has now.
        pState->background.reset();
        return TRUE;
      }
    }
    // From here no new job is started, even once background is empty; layer jumps to the end so
    // that the progress estimate counts the layers as done.
    pState->composited = true;
    pState->layer = static_cast<int>(m_Layers.size());
    if (draw.failed && pFailed) *pFailed = TRUE;
    if (draw.hadErrors) pState->hadErrors = true;
    if (draw.bitmap && !draw.direct) {
      CFX_DIBitmap* pTarget = pDevice->GetBitmap();
      const int bytesPerPixel = pTarget->GetBPP() / 8;
      // The area's width only, since the target's rows can go on beyond it. At 4 bytes a pixel, a
      // left edge of 100 and a width of 200, 800 bytes go to offset 400.
      const size_t bytes = static_cast<size_t>(draw.area.Width()) * bytesPerPixel;
      for (int y = 0; y < draw.area.Height(); ++y)
        std::memcpy(pTarget->GetScanline(draw.area.top + y) + draw.area.left * bytesPerPixel,
                    draw.bitmap->GetScanline(y), bytes);
    }
    pState->background.reset();
    return TRUE;
  }
  // Drawn on this thread and after the copy, which would otherwise paint over them.
  if (!pState->annotsDone) {
    pState->annotsDone = true;
    for (const AnnotLayer& a : m_AnnotLayers) DrawAnnotLayer(pDevice, a, a.matrix, pOptions);
    return TRUE;
  }
  return FALSE;
}

// Sleeps until the worker finishes or ms milliseconds have passed. The predicate is tested first,
// so a worker that finished just before costs no wait.
void CPDF_RenderContext::WaitBackground(StepState* pState, int ms) {
  if (!pState || !pState->background) return;
  engine::detail::BackgroundDraw& draw = *pState->background;
  std::unique_lock<std::mutex> lock(draw.mutex);
  draw.done.wait_for(lock, std::chrono::milliseconds(ms), [&draw] { return draw.finished; });
}

// Asks the worker to end and lets go of it without waiting, so it may still be drawing for a
// moment; the job's own share keeps the bitmap alive. Unlike Stop, this makes no StopRecording
// call.
void CPDF_RenderContext::CancelBackground(StepState* pState) {
  if (!pState || !pState->background) return;
  pState->background->abort.store(true, std::memory_order_release);
  // MuPDF reads this between drawing operations.
  pState->background->cookie.abort = 1;
  pState->background.reset();
}

// Does one piece of work per call: a layer's recording, one band, or the annotations. nextRow
// below zero marks a layer whose recording this state has not yet asked for; TRUE means call
// again.
BOOL CPDF_RenderContext::DoStep(CFX_RenderDevice* pDevice, const CPDF_RenderOptions* pOptions, StepState* pState,
                                BOOL* pFailed) {
  if (!pDevice || !pState) return FALSE;
  const FX_RECT clip = pDevice->GetClipBox();
  while (pState->layer < static_cast<int>(m_Layers.size())) {
    Layer* pLayer = m_Layers[pState->layer].get();
    if (pState->nextRow < 0) {
      // A layer that cannot be recorded is passed over within the same step; the failure is noted
      // and the others are still drawn.
      if (!RecordLayer(pLayer, pOptions)) {
        if (pFailed) *pFailed = TRUE;
        ++pState->layer;
        continue;
      }
      if (pLayer->recorded->HadErrors()) pState->hadErrors = true;
      pState->nextRow = clip.top;
      return TRUE;
    }
    if (pState->nextRow >= clip.bottom) {
      ++pState->layer;
      pState->nextRow = -1;
      continue;
    }
    int top = pState->nextRow;
    // With clip rows 10 to 250 and bands of, say, 100 rows, steps begin at 10, 110 and 210. The
    // last sets nextRow to 310; LayerBand cuts the drawing at 250, and the next call moves on to
    // the next layer.
    pState->nextRow = pState->wholeLayers ? clip.bottom : top + BandHeightFor(clip);
    BOOL hadErrors = FALSE;
    if (!DrawLayerBand(pDevice, pLayer, top, pState->nextRow, pOptions, &hadErrors) && pFailed) *pFailed = TRUE;
    if (hadErrors) pState->hadErrors = true;
    LimitImageCache(pOptions);
    return TRUE;
  }
  if (!pState->annotsDone) {
    pState->annotsDone = true;
    for (const AnnotLayer& a : m_AnnotLayers) DrawAnnotLayer(pDevice, a, a.matrix, pOptions);
    return TRUE;
  }
  return FALSE;
}

// Draws everything in one call, going on past failures. Stricter than DoStep: content with errors
// also makes the result FALSE, whereas DoStep keeps that apart in hadErrors.
BOOL CPDF_RenderContext::Render(CFX_RenderDevice* pDevice, const CPDF_RenderOptions* pOptions,
                                const CFX_Matrix* pLastMatrix) {
  if (!pDevice) return FALSE;
  BOOL ok = TRUE;
  for (auto& pLayer : m_Layers) {
    // pLastMatrix applies to this call alone, so the layer's matrix is put back below; without
    // that a second Render would apply it twice.
    CFX_Matrix saved = pLayer->matrix;
    if (pLastMatrix) pLayer->matrix.Concat(*pLastMatrix);
    if (!RecordLayer(pLayer.get(), pOptions)) {
      ok = FALSE;
    } else {
      if (pLayer->recorded->HadErrors()) ok = FALSE;
      // One pass over the clip box; the drawing splits very large areas itself.
      const FX_RECT clip = pDevice->GetClipBox();
      BOOL hadErrors = FALSE;
      if (!DrawLayerBand(pDevice, pLayer.get(), clip.top, clip.bottom, pOptions, &hadErrors) || hadErrors) ok = FALSE;
    }
    pLayer->matrix = saved;
  }
  for (const AnnotLayer& a : m_AnnotLayers) {
    CFX_Matrix m = a.matrix;
    if (pLastMatrix) m.Concat(*pLastMatrix);
    DrawAnnotLayer(pDevice, a, m, pOptions);
  }
  LimitImageCache(pOptions);
  return ok;
}

// Draws a page directly, without building layers. 1 means drawn, 0 a page that is not plain and
// has to be drawn another way, -2 stopped, -1 failed or no page.
int CPDF_RenderContext::RenderPlainPage(CFX_DIBitmap* pBitmap, CPDF_Page* pPage, int pageIndex,
                                        const CFX_Matrix& user2Device, const CPDF_RenderOptions* pOptions,
                                        const std::atomic<bool>* pAbort) {
  if (!pPage) return -1;
  switch (engine::detail::DrawPlainPage(pPage->GetDocument(), pPage->GetFormDict(), pageIndex, pBitmap, user2Device,
                                        pOptions, pAbort)) {
    case engine::detail::DirectDraw::kDrawn: return 1;
    case engine::detail::DirectDraw::kNotPlain: return 0;
    case engine::detail::DirectDraw::kStopped: return -2;
    case engine::detail::DirectDraw::kFailed: break;
  }
  return -1;
}

// The delete stands here, where the type is complete; code that sees just a declaration of it can
// still hold the pointer.
void engine::detail::PlainPageRecordingDeleter::operator()(PlainPageRecording* pRecording) const {
  delete pRecording;
}

// Returns the same codes as RenderPlainPage. The caller's old recording is dropped before the work
// starts, so it is gone even when nothing new is made.
int CPDF_RenderContext::RecordPlainPage(CPDF_Page* pPage, int pageIndex, int width, int height,
                                        const CFX_Matrix& user2Device, const CPDF_RenderOptions* pOptions,
                                        engine::detail::PlainPageRecordingPtr* pRecording,
                                        const std::atomic<bool>* pAbort) {
  if (!pPage || !pRecording) return -1;
  pRecording->reset();
  std::unique_ptr<engine::detail::PlainPageRecording> recording;
  const engine::detail::DirectDraw result =
      engine::detail::RecordPlainPage(pPage->GetDocument(), pPage->GetFormDict(), pageIndex, width, height,
                                      user2Device, pOptions, &recording, pAbort);
  pRecording->reset(recording.release());
  switch (result) {
    case engine::detail::DirectDraw::kDrawn: return 1;
    case engine::detail::DirectDraw::kNotPlain: return 0;
    case engine::detail::DirectDraw::kStopped: return -2;
    case engine::detail::DirectDraw::kFailed: break;
  }
  return -1;
}

BOOL CPDF_RenderContext::DrawPlainRecording(const engine::detail::PlainPageRecording& recording,
                                            CFX_DIBitmap* pBitmap) {
  return recording.Draw(pBitmap) ? TRUE : FALSE;
}

// Records the bytes afresh on each call and keeps nothing for the next. No content box is applied,
// just the device's clip box, and a null matrix stands for the default one. Errors within the
// content are not reported separately.
BOOL CPDF_RenderContext::RenderContentFragment(CFX_RenderDevice* pDevice, CPDF_Document* pDoc, const BYTE* pData,
                                               DWORD size, CPDF_Dictionary* pResources, const CFX_Matrix* pUser2Device,
                                               const CPDF_RenderOptions* pOptions) {
  if (!pDevice || !pDoc) return FALSE;
  auto recorded = engine::detail::RecordedContent::FromContent(pDoc, pData, size, pResources, CFX_Matrix(), nullptr,
                                                                pOptions && pOptions->IsPrinting());
  if (!recorded) return FALSE;
  return recorded->Draw(pDevice, pUser2Device ? *pUser2Device : CFX_Matrix(), pDevice->GetClipBox(), pOptions);
}
