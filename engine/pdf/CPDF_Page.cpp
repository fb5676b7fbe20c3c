#include "engine/pdf/CPDF_Page.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "engine/pdf/fx_mupdf_context.h"
#include "engine/pdf/fx_mupdf_render.h"
#include "engine/pdf/fx_render_workers.h"
#include "engine/pdf/pdf_content_squeezer.h"
#include "engine/pdf/pdf_filters.h"

namespace engine::detail {

// One recording of a page (viewing or printing): made by the first thread
// that asks (or by a render worker), waited for by the others. Shared with
// the worker making it, so the page may go while it runs.
struct PageRecordingSlot {
  enum State { kNone, kRecording, kDone, kFailed };

  std::mutex mutex;
  std::condition_variable changed;
  State state = kNone;
  // Bumped when the cache is cleared: a recording of an older generation
  // is thrown away when it ends.
  uint64_t generation = 0;
  std::shared_ptr<RecordedContent> result;
  // Stops the recording being made.
  std::shared_ptr<std::atomic<bool>> abort;
  // Recordings inside the document right now.
  int busy = 0;
  // Counted up by renderers waiting for a recording made in the
  // background: one that let the UI at the document goes on then.
  std::atomic<uint64_t> resume{0};
  // Whether there may be anything to clear: a recording kept or being
  // made, or a reference handed out since the last Clear. Written under
  // the lock, read without it, so that clearing a page that holds nothing
  // costs nothing.
  std::atomic<bool> used{false};

  // Marks a new recording begun (lock held) and gives its generation.
  uint64_t Begin() {
    used.store(true, std::memory_order_release);
    state = kRecording;
    abort = std::make_shared<std::atomic<bool>>(false);
    return generation;
  }

  // Forgets the recording and stops one being made (lock held).
  void Clear() {
    ++generation;
    if (abort) abort->store(true, std::memory_order_release);
    abort.reset();
    result.reset();
    state = kNone;
    used.store(false, std::memory_order_release);
    changed.notify_all();
  }

  // Records the page and keeps the result unless the cache was cleared
  // meanwhile. Called without the lock, after busy was counted.
  static void Record(const std::shared_ptr<PageRecordingSlot>& slot, CPDF_Document* pDoc,
                     CPDF_Dictionary* pPageDict, BOOL bPrinting, uint64_t generation,
                     std::shared_ptr<std::atomic<bool>> abort, const std::atomic<bool>* pCallerAbort,
                     size_t heapLimit, bool bDriven, int pageIndex = -1) {
    std::unique_ptr<RecordedContent> recorded;
    bool stopped = false;
    {
      ScopedHeapLimit limit(heapLimit);
      recorded = RecordedContent::FromPage(pDoc, pPageDict, bPrinting, abort.get(), pCallerAbort, &stopped,
                                           bDriven ? &slot->resume : nullptr, pageIndex);
    }
    std::lock_guard<std::mutex> lock(slot->mutex);
    --slot->busy;
    if (slot->generation == generation && slot->state == kRecording) {
      if (stopped) {
        // Asked to stop, or the document changed meanwhile: not a failure;
        // the next request records again.
        slot->state = kNone;
        slot->abort.reset();
      } else {
        slot->result = std::move(recorded);
        slot->state = slot->result ? kDone : kFailed;
      }
    }
    slot->changed.notify_all();
  }
};

}  // namespace engine::detail

using engine::detail::PageRecordingSlot;

CPDF_Page::CPDF_Page() {
  for (auto& slot : m_pRecording) slot = std::make_shared<PageRecordingSlot>();
}

CPDF_Page::~CPDF_Page() {
  StopContentRead();
  StopRecordings();
}

bool CPDF_Page::Unload() {
  if (m_bUnloaded) return true;
  if (!m_pFormDict || GetParseState() != CONTENT_NOT_PARSED || HasDeferredContent() || m_pDrawHold.use_count() != 1)
    return false;
  StopContentRead();
  StopRecordings();
  m_pFormDict = nullptr;
  m_pResources = nullptr;
  m_pPageResources = nullptr;
  m_bUnloaded = true;
  return true;
}

void CPDF_Page::StopRecordings() {
  // A recording being made reads this page's document: it is stopped, and
  // the page (or its dictionary) goes only once it has let go of the
  // document. It needs the document's lock to unwind, so a thread holding
  // the lock lets go of it while it waits.
  bool busy = false;
  for (auto& slot : m_pRecording) {
    std::lock_guard<std::mutex> lock(slot->mutex);
    slot->Clear();
    busy = busy || slot->busy != 0;
  }
  if (!busy) return;
  auto wait = [this] {
    for (auto& slot : m_pRecording) {
      std::unique_lock<std::mutex> lock(slot->mutex);
      slot->changed.wait(lock, [&slot] { return slot->busy == 0; });
    }
  };
  if (m_pDocument)
    m_pDocument->GetMutex().ReleaseWhile(wait);
  else
    wait();
}

CPDF_Object* CPDF_Page::GetPageAttr(std::string_view name) const {
  return m_pFormDict ? CPDF_Document::GetPageAttr(m_pFormDict, name) : nullptr;
}

namespace {
bool ReadBox(CPDF_Object* pObj, CFX_FloatRect* pRect) {
  CPDF_Object* pDirect = pObj ? pObj->GetDirect() : nullptr;
  CPDF_Array* pArray = pDirect ? pDirect->AsArray() : nullptr;
  if (!pArray || pArray->GetCount() != 4) return false;
  for (DWORD i = 0; i < 4; ++i) {
    CPDF_Object* e = pArray->GetElementValue(i);
    if (!e || !e->IsNumber() || !std::isfinite(e->GetNumber())) return false;
  }
  *pRect = pArray->GetRect();
  return !pRect->IsEmpty();
}
}  // namespace

bool CPDF_Page::HasRenderCache() const {
  for (const auto& slot : m_pRecording) {
    if (slot->used.load(std::memory_order_acquire)) return true;
  }
  return false;
}

void CPDF_Page::ClearRenderCache() {
  ++m_ContentGeneration;
  // A read of the content in the background reads what changed.
  StopContentRead();
  DropRenderCache();
}

void CPDF_Page::DropRenderCache() {
  ++m_RenderCacheGeneration;
  for (auto& slot : m_pRecording) {
    if (!slot->used.load(std::memory_order_acquire)) continue;
    std::lock_guard<std::mutex> lock(slot->mutex);
    slot->Clear();
  }
}

namespace engine::detail {

std::shared_ptr<RecordedContent> ObtainRecording(const PageRecordingRef& ref, const std::atomic<bool>* pAbort,
                                                 size_t heapLimit, bool* pStale) {
  *pStale = false;
  if (!ref.slot) return nullptr;
  PageRecordingSlot& slot = *ref.slot;
  std::unique_lock<std::mutex> lock(slot.mutex);
  const uint64_t generation = ref.generation;
  for (;;) {
    // The page object went (or forgot its recordings) since the reference
    // was taken: its document may be gone too.
    if (slot.generation != generation) {
      *pStale = true;
      return nullptr;
    }
    if (slot.state == PageRecordingSlot::kDone) return slot.result;
    if (slot.state == PageRecordingSlot::kFailed || !ref.pDoc || !ref.pPageDict) return nullptr;
    if (pAbort && pAbort->load(std::memory_order_acquire)) return nullptr;
    if (slot.state == PageRecordingSlot::kRecording) {
      slot.changed.wait_for(lock, std::chrono::milliseconds(5));
      continue;
    }
    slot.Begin();
    std::shared_ptr<std::atomic<bool>> abort = slot.abort;
    ++slot.busy;
    lock.unlock();
    PageRecordingSlot::Record(ref.slot, ref.pDoc, ref.pPageDict, ref.bPrinting, generation, abort, nullptr, heapLimit,
                              true, ref.pageIndex);
    lock.lock();
  }
}

void ResumeRecording(const PageRecordingRef& ref) {
  if (ref.slot) ref.slot->resume.fetch_add(1, std::memory_order_acq_rel);
}

void StopRecording(const PageRecordingRef& ref) {
  if (!ref.slot) return;
  PageRecordingSlot& slot = *ref.slot;
  std::lock_guard<std::mutex> lock(slot.mutex);
  if (slot.generation == ref.generation && slot.state == PageRecordingSlot::kRecording && slot.abort)
    slot.abort->store(true, std::memory_order_release);
}

}  // namespace engine::detail

std::shared_ptr<engine::detail::RecordedContent> CPDF_Page::GetRecordedContent(BOOL bPrinting,
                                                                                const std::atomic<bool>* pAbort) {
  const std::shared_ptr<PageRecordingSlot>& slot = m_pRecording[bPrinting ? 1 : 0];
  std::unique_lock<std::mutex> lock(slot->mutex);
  for (;;) {
    if (slot->state == PageRecordingSlot::kDone) return slot->result;
    if (slot->state == PageRecordingSlot::kFailed || !m_pDocument || !m_pFormDict) return nullptr;
    if (pAbort && pAbort->load(std::memory_order_acquire)) return nullptr;
    if (slot->state == PageRecordingSlot::kRecording) {
      slot->changed.wait_for(lock, std::chrono::milliseconds(5));
      continue;
    }
    const uint64_t generation = slot->Begin();
    std::shared_ptr<std::atomic<bool>> abort = slot->abort;
    ++slot->busy;
    lock.unlock();
    PageRecordingSlot::Record(slot, m_pDocument, m_pFormDict, bPrinting, generation, abort, pAbort, 0, false);
    lock.lock();
  }
}

std::shared_ptr<engine::detail::RecordedContent> CPDF_Page::PeekRecordedContent(BOOL bPrinting) const {
  const std::shared_ptr<PageRecordingSlot>& slot = m_pRecording[bPrinting ? 1 : 0];
  std::lock_guard<std::mutex> lock(slot->mutex);
  return slot->state == PageRecordingSlot::kDone ? slot->result : nullptr;
}

engine::detail::PageRecordingRef CPDF_Page::GetRecordingRef(BOOL bPrinting) const {
  // Found before the slot's lock is taken: holders of the document's lock
  // take a slot's lock after it.
  const int index = m_pDocument && m_pFormDict ? m_pDocument->GetPageIndex(m_pFormDict) : -1;
  const std::shared_ptr<PageRecordingSlot>& slot = m_pRecording[bPrinting ? 1 : 0];
  std::lock_guard<std::mutex> lock(slot->mutex);
  slot->used.store(true, std::memory_order_release);
  return engine::detail::PageRecordingRef{slot, m_pDocument, m_pFormDict, bPrinting, slot->generation, index};
}

BOOL CPDF_Page::Load(CPDF_Document* pDocument, CPDF_Dictionary* pPageDict, BOOL) {
  if (!pDocument || !pPageDict) return FALSE;
  ClearRenderCache();
  m_bUnloaded = false;
  m_pDocument = pDocument;
  m_pFormDict = pPageDict;
  CPDF_Object* pRes = GetPageAttr("Resources");
  m_pResources = pRes ? pRes->GetDict() : nullptr;
  m_pPageResources = m_pResources;

  if (!ReadBox(GetPageAttr("MediaBox"), &m_MediaBox)) m_MediaBox = CFX_FloatRect(0, 0, 612, 792);
  CFX_FloatRect crop;
  m_BBox = m_MediaBox;
  if (ReadBox(GetPageAttr("CropBox"), &crop)) {
    crop.Intersect(m_MediaBox);
    if (!crop.IsEmpty()) m_BBox = crop;
  }
  CPDF_Object* pRotate = GetPageAttr("Rotate");
  int rotate = pRotate ? pRotate->GetInteger() : 0;
  rotate = ((rotate / 90) % 4 + 4) % 4;
  if (pRotate && pRotate->GetInteger() % 90 != 0) rotate = 0;
  m_Rotation = rotate;
  float unit = pPageDict->GetNumber("UserUnit", 1.0f);
  m_UserUnit = unit > 0 && std::isfinite(unit) ? unit : 1.0f;
  if (m_Rotation % 2) {
    m_PageWidth = m_BBox.Height();
    m_PageHeight = m_BBox.Width();
  } else {
    m_PageWidth = m_BBox.Width();
    m_PageHeight = m_BBox.Height();
  }
  // Page matrix: the page box turned by the rotation, its lower-left at 0, 0.
  switch (m_Rotation) {
    case 0: m_PageMatrix = CFX_Matrix(1, 0, 0, 1, -m_BBox.left, -m_BBox.bottom); break;
    case 1: m_PageMatrix = CFX_Matrix(0, -1, 1, 0, -m_BBox.bottom, m_BBox.right); break;
    case 2: m_PageMatrix = CFX_Matrix(-1, 0, 0, -1, m_BBox.right, m_BBox.top); break;
    case 3: m_PageMatrix = CFX_Matrix(0, 1, -1, 0, m_BBox.top, -m_BBox.left); break;
  }
  m_ParseState = CONTENT_NOT_PARSED;
  return TRUE;
}

void CPDF_Page::GetDisplayMatrix(CFX_Matrix& matrix, int xPos, int yPos, int xSize, int ySize,
                                 int iRotate) const {
  const float W = m_BBox.Width(), H = m_BBox.Height();
  if (W <= 0 || H <= 0) {
    matrix.SetIdentity();
    return;
  }
  // Page point to the unit square (u right, v down).
  CFX_Matrix toUnit(1 / W, 0, 0, -1 / H, -m_BBox.left / W, m_BBox.top / H);
  // Quarter turns clockwise of the unit square.
  CFX_Matrix turn;
  switch (((m_Rotation + iRotate) % 4 + 4) % 4) {
    case 0: turn = CFX_Matrix(1, 0, 0, 1, 0, 0); break;
    case 1: turn = CFX_Matrix(0, 1, -1, 0, 1, 0); break;   // (u, v) -> (1 - v, u)
    case 2: turn = CFX_Matrix(-1, 0, 0, -1, 1, 1); break;  // (1 - u, 1 - v)
    case 3: turn = CFX_Matrix(0, -1, 1, 0, 0, 1); break;   // (v, 1 - u)
  }
  CFX_Matrix toDevice(static_cast<float>(xSize), 0, 0, static_cast<float>(ySize),
                      static_cast<float>(xPos), static_cast<float>(yPos));
  matrix = toUnit;
  matrix.Concat(turn);
  matrix.Concat(toDevice);
}

using engine::detail::WhiteSpaceSqueezer;

CPDF_Page::ContentPlan CPDF_Page::PlanContent() const {
  ContentPlan plan;
  if (!m_pFormDict) return plan;
  auto add = [&plan](CPDF_Stream* pStream) {
    if (!pStream) return;
    if (PDF_HasImageFilter(pStream->GetDict())) {
      plan.leftOut = true;
      return;
    }
    ContentPlan::Piece piece;
    // Streams still held by the file's document decode there (as
    // CPDF_StreamAcc does), the others here and now.
    if (CPDF_Document* pBackendDoc = pStream->GetBackendDocument()) {
      piece.pDoc = pBackendDoc;
      piece.objnum = pStream->GetBackendObjNum();
    } else {
      CPDF_StreamAcc acc;
      if (!acc.LoadAllData(pStream)) return;
      piece.bytes = acc.DetachData();
    }
    plan.pieces.push_back(std::move(piece));
  };
  CPDF_Object* pContents = m_pFormDict->GetElementValue("Contents");
  if (pContents && pContents->IsStream()) {
    add(pContents->AsStream());
  } else if (pContents && pContents->IsArray()) {
    CPDF_Array* pArray = pContents->AsArray();
    for (DWORD i = 0; i < pArray->GetCount(); ++i) add(pArray->GetStream(i));
  }
  return plan;
}

CPDF_Page::ContentRead CPDF_Page::ReadContent(const ContentPlan& plan, uint64_t rawLimit,
                                              const std::atomic<bool>* pAbort, std::vector<BYTE>* pOut,
                                              ContentBudget* pBudget) {
  ContentBudget fresh;
  ContentBudget& budget = pBudget ? *pBudget : fresh;
  WhiteSpaceSqueezer squeezer;
  uint64_t raw = 0;
  bool tooLong = false;
  // Feeds decoded bytes within the budget; false once it is spent.
  auto feed = [&](const BYTE* p, size_t n) {
    const size_t within = static_cast<size_t>(std::min<uint64_t>(n, budget.decodedLeft));
    const size_t before = pOut->size();
    squeezer.Feed(p, within, pOut);
    budget.decodedLeft -= within;
    const uint64_t kept = pOut->size() - before;
    if (kept > budget.keptLeft) pOut->resize(before + static_cast<size_t>(budget.keptLeft));
    budget.keptLeft -= std::min(kept, budget.keptLeft);
    if (within < n || budget.keptLeft == 0) budget.cut = true;
    return !budget.cut;
  };
  if (plan.leftOut) budget.leftOut = true;
  for (const ContentPlan::Piece& piece : plan.pieces) {
    if (budget.cut) break;
    // The document's own cap, taken once by the budget of a parse.
    if (piece.pDoc && !budget.capped) {
      const uint64_t cap = piece.pDoc->GetContentByteCap();
      const uint64_t used = kMaxContentBytes - std::min<uint64_t>(budget.decodedLeft, kMaxContentBytes);
      budget.decodedLeft = cap > used ? std::min(budget.decodedLeft, cap - used) : 0;
      budget.capped = true;
    }
    if (!piece.pDoc) {
      feed(piece.bytes.data(), piece.bytes.size());
      pOut->push_back('\n');
      continue;
    }
    // A stream that fails is left out whole: what it gave goes.
    const WhiteSpaceSqueezer before = squeezer;
    const ContentBudget budgetBefore = budget;
    const size_t start = pOut->size();
    const int result = piece.pDoc->ReadStreamPieces(
        piece.objnum,
        [&](const BYTE* p, size_t n) {
          raw += n;
          if (rawLimit && raw > rawLimit) {
            tooLong = true;
            return false;
          }
          // Past the budget the rest is not decoded at all.
          return feed(p, n);
        },
        pAbort);
    if (tooLong) return kContentTooLong;
    if (budget.cut) {
      pOut->push_back('\n');
      break;
    }
    if (result < 0) return kContentStopped;
    if (result == 0) {
      pOut->resize(start);
      squeezer = before;
      budget = budgetBefore;
      continue;
    }
    pOut->push_back('\n');
  }
  return kContentRead;
}

void CPDF_Page::ParseContentData(std::vector<BYTE> data, const ContentBudget& budget) {
  m_ParseChain.clear();
  // The forms the parse meets take what is left of the page's budget.
  ResetContentBudget(budget);
  StartParseData(std::move(data), CFX_Matrix(), nullptr, 0, &m_ParseChain);
  ContinueParse(nullptr);
}

void CPDF_Page::StartParse(CPDF_ParseOptions*, BOOL bReParse) {
  if (!m_pFormDict) return;
  if (m_ParseState == CONTENT_PARSED && !bReParse) return;
  if (m_ParseState == CONTENT_PARSING && !bReParse) return;
  std::vector<BYTE> data;
  ContentBudget budget;
  ReadContent(PlanContent(), 0, nullptr, &data, &budget);
  m_ParseChain.clear();
  ResetContentBudget(budget);
  StartParseData(std::move(data), CFX_Matrix(), nullptr, 0, &m_ParseChain);
}

void CPDF_Page::ReadDeferredContent(std::vector<BYTE>* pData, ContentBudget* pBudget) {
  if (m_pFormDict) ReadContent(PlanContent(), 0, nullptr, pData, pBudget);
}

struct CPDF_Page::ContentReadState {
  ContentPlan plan;
  std::atomic<bool> abort{false};
  // Set by the worker once the read ended (the rest is its until then).
  std::atomic<bool> done{false};
  ContentRead result = kContentRead;
  std::vector<BYTE> data;
  ContentBudget budget;
};

namespace {

// Most that a content stream can decode to, from its stored size and its
// filters (Flate and LZW at most 1032 times what they hold, run-length 128
// times, the ASCII ones less); UINT64_MAX with another filter.
uint64_t DecodedBound(const CPDF_Stream* pStream) {
  const CPDF_Dictionary* pDict = pStream->GetDict();
  const CPDF_Object* pFilter = pDict ? pDict->GetElementValue("Filter") : nullptr;
  const CPDF_Array* pFilters = pFilter ? pFilter->AsArray() : nullptr;
  const DWORD count = pFilters ? pFilters->GetCount() : pFilter ? 1 : 0;
  double bound = static_cast<double>(pStream->GetRawSize());
  for (DWORD i = 0; i < count; ++i) {
    const CPDF_Object* pName = pFilters ? pFilters->GetElementValue(i) : pFilter;
    if (!pName || !pName->IsName()) return UINT64_MAX;
    const CFX_ByteString name = pName->GetString();
    if (name == "FlateDecode" || name == "Fl" || name == "LZWDecode" || name == "LZW")
      bound *= 1032;
    else if (name == "RunLengthDecode" || name == "RL")
      bound *= 128;
    else if (name != "ASCII85Decode" && name != "A85" && name != "ASCIIHexDecode" && name != "AHx")
      return UINT64_MAX;
  }
  return bound >= 1.8e19 ? UINT64_MAX : static_cast<uint64_t>(bound);
}

}  // namespace

bool CPDF_Page::PrepareContentWithoutWaiting() {
  if (!HasUnreadContent() || !m_pDocument || !m_pFormDict) {
    StopContentRead();
    return true;
  }
  if (m_pContentRead) {
    if (!m_pContentRead->done.load(std::memory_order_acquire)) return false;
    std::shared_ptr<ContentReadState> read = std::move(m_pContentRead);
    if (read->result == kContentRead) {
      DeferParseData(std::move(read->data), read->budget);
      return true;
    }
    // Stopped because the document changed (or was about to): read again.
  }
  uint64_t bound = 0;
  auto add = [&bound](const CPDF_Stream* pStream) {
    if (!pStream || PDF_HasImageFilter(pStream->GetDict())) return;
    const uint64_t more = DecodedBound(pStream);
    bound = more > UINT64_MAX - bound ? UINT64_MAX : bound + more;
  };
  CPDF_Object* pContents = m_pFormDict->GetElementValue("Contents");
  if (pContents && pContents->IsStream()) {
    add(pContents->AsStream());
  } else if (pContents && pContents->IsArray()) {
    CPDF_Array* pArray = pContents->AsArray();
    for (DWORD i = 0; i < pArray->GetCount(); ++i) add(pArray->GetStream(i));
  }
  if (bound <= kReadAtOnceBytes) return true;
  auto read = std::make_shared<ContentReadState>();
  read->plan = PlanContent();
  // The worker's read is stopped and waited for when its document goes:
  // content held by another document's file is read at once instead.
  for (const ContentPlan::Piece& piece : read->plan.pieces) {
    if (piece.pDoc && piece.pDoc != m_pDocument) return true;
  }
  m_pContentRead = read;
  engine::detail::SubmitRenderJob(
      [read] {
        read->result = ReadContent(read->plan, 0, &read->abort, &read->data, &read->budget);
        read->done.store(true, std::memory_order_release);
      },
      m_pDocument, [read] { read->abort.store(true, std::memory_order_release); });
  return false;
}

void CPDF_Page::StopContentRead() {
  if (!m_pContentRead) return;
  m_pContentRead->abort.store(true, std::memory_order_release);
  m_pContentRead.reset();
}

void CPDF_Page::ParseContent(CPDF_ParseOptions* pOptions, BOOL bReParse) {
  StartParse(pOptions, bReParse);
  ContinueParse(nullptr);
}
