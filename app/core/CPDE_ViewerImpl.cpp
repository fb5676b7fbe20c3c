#include "app/core/CPDE_ViewerImpl.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "api/IPDE_ToRenderPageAttrsProvider.h"
#include "api/IPDE_ViewerContentProvider.h"
#include "api/IPDE_ViewerEventHandler.h"
#include "api/IPDE_ViewerOwnerDrawer.h"
#include "app/core/CPDE_ViewerPageLayout.h"
#include "app/core/CPDE_ViewerPagePanelLayout.h"
#include "engine/doc/CPDF_Dest.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/graphics/fx_dib_rows.h"
#include "engine/pdf/CPDF_AnnotDisplayList.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_ProgressiveRenderer.h"
#include "engine/pdf/CPDF_RenderContext.h"
#include "engine/pdf/CPDF_RenderOptions.h"
#include "engine/pdf/fx_page_prefetch.h"

namespace {

// Annotation flags of the drawn annotation lists: annotations and widgets.
constexpr DWORD kAnnotFlags = ANNOTLIST_DRAW_ANNOTS | ANNOTLIST_DRAW_WIDGETS;
// The two colours of the transparency grid's 5-pixel squares.
constexpr FX_ARGB kGridLight = 0xFFFCFCFC;
constexpr FX_ARGB kGridDark = 0xFFCCCCCC;
// Pages larger than this (pixels at zoom 1) get no content box.
constexpr int64_t kMaxContentBoxPixels = 64LL * 1024 * 1024;

bool Meets(const FX_RECT& a, const FX_RECT& b) {
  FX_RECT common = a;
  common.Intersect(b);
  return !common.IsEmpty();
}

}  // namespace

IPDE_PDViewer* CreatePDViewer(IPDE_ViewerContentProvider* pContentProvider, int nLayoutKind, int bUniformPageSize,
                              int nUniformThreshold) {
  return new (std::nothrow) CPDE_ViewerImpl(pContentProvider, nLayoutKind, bUniformPageSize, nUniformThreshold);
}

CPDE_ViewerImpl::CPDE_ViewerImpl(IPDE_ViewerContentProvider* pProvider, int nLayoutKind, int bUniformPageSize,
                                 int nUniformThreshold)
    : m_pProvider(pProvider),
      m_nLayoutKind(nLayoutKind),
      m_bUniformPageSize(bUniformPageSize),
      m_nUniformThreshold(nUniformThreshold),
      m_pViewDevice(std::make_unique<CFX_FxgeDevice>()),
      m_pOptions(std::make_unique<CPDF_RenderOptions>()),
      m_PageCache(kImageCacheLimit / kPageCacheShare) {
  m_nPageCount = ReadPageCount();
  m_pOptions->m_ColorMode = RENDER_COLOR_NORMAL;
  m_pOptions->m_BackColor = 0xFFFFFFFF;
  m_pOptions->m_ForeColor = 0xFF000000;
  m_pOptions->m_Flags |= kRenderFlags;
  m_pOptions->m_dwLimitCacheSize = kImageCacheLimit;
  SetViewSettings(PDE_ViewerSettings());
  CPDF_Document* pDoc = GetPDFDocument();
  if (nLayoutKind == 0)
    m_pLayout = std::make_unique<CPDE_ViewerPageLayout>(pDoc, &m_Settings, this);
  else if (nLayoutKind == 1)
    m_pLayout = std::make_unique<CPDE_ViewerPagePanelLayout>(pDoc, &m_Settings, this);
  m_Pages.resize(static_cast<size_t>(m_nPageCount));
  const bool uniform = m_bUniformPageSize && m_nPageCount >= m_nUniformThreshold && m_nPageCount > 0;
  for (int i = 0; i < m_nPageCount; ++i) {
    auto pSlot = std::make_unique<CPDE_ToRenderPageImpl>(this, i);
    if (m_Ticks)
      pSlot->m_Pause.SetTickSource(m_Ticks);
    if (uniform && i > 0) {
      pSlot->m_fWidth = m_Pages[0]->m_fWidth;
      pSlot->m_fHeight = m_Pages[0]->m_fHeight;
      pSlot->UpdatePixelSize(m_nDpiX, m_nDpiY, m_Settings.rotation);
    } else {
      MeasurePage(pSlot.get());
    }
    m_Pages[static_cast<size_t>(i)] = std::move(pSlot);
  }
}

CPDE_ViewerImpl::~CPDE_ViewerImpl() {
  // Tiles draw into the view bitmap: they go first, and the pages being
  // drawn whole use the render options.
  StopRecordingAhead();
  DropAllTiles();
  for (auto& pSlot : m_Pages) {
    if (pSlot)
      pSlot->m_pPageJob.reset();
  }
  m_PageCache.Clear();
  m_pFilledSpare.reset();
  m_pViewDevice.reset();
  m_pViewBitmap.reset();
  m_pSavedFrame.reset();
  m_pGridTile.reset();
  m_pOptions.reset();
  m_pLayout.reset();
  m_Pages.clear();
}

CPDF_Document* CPDE_ViewerImpl::GetPDFDocument() const {
  return m_pProvider ? m_pProvider->GetPDFDocument() : nullptr;
}

int CPDE_ViewerImpl::ReadPageCount() {
  // The program has no XFA document object to count dynamic XFA pages: its
  // engine document's pages are counted then as well.
  CPDF_Document* pDoc = GetPDFDocument();
  return pDoc ? std::max(0, pDoc->GetPageCount()) : 0;
}

void CPDE_ViewerImpl::SetTickSource(CPDE_ViewerPause::TickSource source) {
  m_Ticks = std::move(source);
  for (auto& pSlot : m_Pages) {
    if (pSlot)
      pSlot->m_Pause.SetTickSource(m_Ticks);
  }
}

// ---------------------------------------------------------------------------
// Page slots and sizes

CPDE_ToRenderPageImpl* CPDE_ViewerImpl::GetPageSlot(int nPage) {
  if (nPage < 0 || nPage >= m_nPageCount)
    return nullptr;
  if (m_Pages.size() < static_cast<size_t>(m_nPageCount))
    m_Pages.resize(static_cast<size_t>(m_nPageCount));
  std::unique_ptr<CPDE_ToRenderPageImpl>& pSlot = m_Pages[static_cast<size_t>(nPage)];
  if (!pSlot) {
    pSlot = std::make_unique<CPDE_ToRenderPageImpl>(this, nPage);
    if (m_Ticks)
      pSlot->m_Pause.SetTickSource(m_Ticks);
    MeasurePage(pSlot.get());
  }
  return pSlot.get();
}

void CPDE_ViewerImpl::MeasurePage(CPDE_ToRenderPageImpl* pSlot) {
  const int index = pSlot->m_nIndex;
  if (!m_pProvider || !m_pProvider->IsDynamicXFA()) {
    float width = 0;
    float height = 0;
    IPDE_ToRenderPageAttrsProvider* pAttrs = m_pProvider ? m_pProvider->GetPageAttrsProvider() : nullptr;
    if (pAttrs && pAttrs->GetPageAttrs(index, width, height)) {
      pSlot->m_fWidth = width;
      pSlot->m_fHeight = height;
    } else {
      CPDF_Document* pDoc = GetPDFDocument();
      CPDF_Dictionary* pDict = pDoc ? pDoc->GetPage(index) : nullptr;
      CPDF_Page page;
      if (pDict && page.Load(pDoc, pDict)) {
        const float unit = page.GetUserUnit();
        pSlot->m_fWidth = std::max(0.0f, std::max(0.0f, page.GetPageWidth()) * unit);
        pSlot->m_fHeight = std::max(0.0f, std::max(0.0f, page.GetPageHeight()) * unit);
      } else {
        pSlot->m_fWidth = pSlot->m_fHeight = 0;
      }
    }
  }
  pSlot->UpdatePixelSize(m_nDpiX, m_nDpiY, m_Settings.rotation);
  pSlot->m_bContentBoxKnown = 0;
}

void CPDE_ViewerImpl::RecalcPageSizes() {
  for (int i = 0; i < m_nPageCount; ++i) {
    if (m_bStop)
      break;
    if (CPDE_ToRenderPageImpl* pSlot = GetPageSlot(i))
      MeasurePage(pSlot);
  }
  if (m_pLayout)
    m_pLayout->SetDirty();
}

int CPDE_ViewerImpl::MeasurePageSizes(std::vector<std::pair<float, float>>& sizes, const std::atomic<int>* pStop) {
  sizes.clear();
  CPDF_Document* pDoc = GetPDFDocument();
  if (!pDoc)
    return 0;
  const int count = m_nPageCount;
  sizes.reserve(static_cast<size_t>(count));
  // What measuring read goes in batches: the backend's parsed copies of the
  // page dictionaries that nothing else holds, and the pieces of the file
  // read for them (in a document of thousands of pages, most of it).
  constexpr size_t kReleaseBatch = 256;
  std::vector<DWORD> measured;
  auto release = [&] {
    pDoc->ReleaseBackendObjects(measured);
    measured.clear();
  };
  for (int i = 0; i < count; ++i) {
    if ((pStop && pStop->load()) || m_bStop.load()) {
      release();
      return 0;
    }
    float width = 0;
    float height = 0;
    {
      std::lock_guard<CPDF_DocumentMutex> lock(pDoc->GetMutex());
      // A page dictionary read only to be measured goes again: a document
      // of thousands of pages would otherwise keep one for every page it
      // never shows. One not loaded before cannot be held by anyone while
      // this thread has the document.
      const DWORD objnum = pDoc->GetPageObjNum(i);
      {
        CPDF_Document::TransientRead read(pDoc, objnum);
        CPDF_Dictionary* pDict = pDoc->GetPage(i);
        CPDF_Page page;
        if (pDict && page.Load(pDoc, pDict, FALSE)) {
          const float unit = page.GetUserUnit();
          width = std::max(0.0f, page.GetPageWidth()) * unit;
          height = std::max(0.0f, page.GetPageHeight()) * unit;
        }
      }
      // Whatever holds its objects keeps them; the backend lets go only of
      // those nothing else holds.
      if (objnum)
        measured.push_back(objnum);
    }
    sizes.emplace_back(width, height);
    if (measured.size() >= kReleaseBatch)
      release();
  }
  release();
  return 1;
}

void CPDE_ViewerImpl::InstallPageSizes(const std::vector<std::pair<float, float>>& sizes) {
  if (static_cast<int>(sizes.size()) != m_nPageCount)
    return;
  for (int i = 0; i < m_nPageCount; ++i) {
    CPDE_ToRenderPageImpl* pSlot = GetPageSlot(i);
    if (!pSlot)
      continue;
    pSlot->m_fWidth = sizes[static_cast<size_t>(i)].first;
    pSlot->m_fHeight = sizes[static_cast<size_t>(i)].second;
    pSlot->UpdatePixelSize(m_nDpiX, m_nDpiY, m_Settings.rotation);
    pSlot->m_bContentBoxKnown = 0;
  }
  if (m_pLayout)
    m_pLayout->SetDirty();
}

void CPDE_ViewerImpl::SetViewSettings(PDE_ViewerSettings settings) {
  settings.facing = settings.layoutMode == 2 || settings.layoutMode == 3 ? 1 : 0;
  m_Settings = settings;
  for (auto& pSlot : m_Pages) {
    if (pSlot)
      pSlot->UpdatePixelSize(m_nDpiX, m_nDpiY, m_Settings.rotation);
  }
  if (m_pLayout)
    m_pLayout->SetDirty();
}

void CPDE_ViewerImpl::SetViewportSize(int width, int height) {
  if (width <= 0 || height <= 0)
    return;
  if (width == m_Viewport.Width() && height == m_Viewport.Height())
    return;
  m_Viewport = FX_RECT(0, 0, width, height);
  // A saved frame of the old size cannot be reused.
  NotifyRelayout();
  if (m_pLayout)
    m_pLayout->OnViewportSizeChanged(width, height);
}

void CPDE_ViewerImpl::SetResolution(int dpiX, int dpiY) {
  m_nDpiX = dpiX;
  m_nDpiY = dpiY;
  Invalidate();
}

// ---------------------------------------------------------------------------
// Forwarders to the layout

int CPDE_ViewerImpl::GetContentWidth() { return m_pLayout ? m_pLayout->GetContentWidth() : 0; }
int CPDE_ViewerImpl::GetContentHeight() { return m_pLayout ? m_pLayout->GetContentHeight() : 0; }
int CPDE_ViewerImpl::GetScrollX() { return m_pLayout ? m_pLayout->GetScrollX() : 0; }
int CPDE_ViewerImpl::GetScrollY() { return m_pLayout ? m_pLayout->GetScrollY() : 0; }

void CPDE_ViewerImpl::SetScrollX(int x) {
  if (m_pLayout)
    m_pLayout->SetScrollX(x);
}

void CPDE_ViewerImpl::SetScrollY(int y, int bPageFlip, int bStayInRow) {
  if (m_pLayout)
    m_pLayout->SetScrollY(y, bPageFlip, bStayInRow);
}

void CPDE_ViewerImpl::ScrollBy(int dx, int dy, int bStayInRow) {
  if (m_pLayout)
    m_pLayout->ScrollBy(dx, dy, bStayInRow);
}

void CPDE_ViewerImpl::ScrollToPagePoint(int nPage, float x, float y) {
  if (m_pLayout)
    m_pLayout->ScrollToPagePoint(nPage, x, y);
}

void CPDE_ViewerImpl::GoToDestination(CPDF_Array* pDest) {
  if (!m_pLayout)
    return;
  if (!m_pProvider || !m_pProvider->IsDynamicXFA()) {
    m_pLayout->GoToDestination(pDest);
    return;
  }
  int page = pDest ? CPDF_Dest(pDest).GetPageIndex(GetPDFDocument()) : 0;
  if (page < 0 || page >= m_nPageCount)
    page = 0;
  m_pLayout->GoToPageEx(page, 1);
}

void CPDE_ViewerImpl::GoToPageEx(int nPage, int bAdjust) {
  if (m_pLayout)
    m_pLayout->GoToPageEx(nPage, bAdjust);
}

void CPDE_ViewerImpl::SetZoom(int nZoomMode, double zoom, int nFitHeight, int nFitWidth, int bComputeVisible) {
  if (m_pLayout)
    m_pLayout->SetZoom(nZoomMode, zoom, nFitHeight, nFitWidth, bComputeVisible);
}

void CPDE_ViewerImpl::SetZoomMode(int nZoomMode) {
  if (m_pLayout)
    m_pLayout->SetZoomMode(nZoomMode);
}

void CPDE_ViewerImpl::SetRotation(int nRotation) {
  if (m_pLayout)
    m_pLayout->SetRotation(nRotation);
  else
    m_Settings.rotation = nRotation;
  RecalcPageSizes();
}

void CPDE_ViewerImpl::SetPageLayoutMode(int nMode, int nFacingCount) {
  if (m_pLayout)
    m_pLayout->SetPageLayoutMode(nMode, nFacingCount);
}

void CPDE_ViewerImpl::AdjustFitVisible(int nPage) {
  if (m_pLayout)
    m_pLayout->AdjustFitVisible(nPage);
}

int CPDE_ViewerImpl::GetPageAtY(int y) { return m_pLayout ? m_pLayout->GetPageAtY(y) : 0; }
double CPDE_ViewerImpl::GetFitZoom(int nZoomMode) { return m_pLayout ? m_pLayout->GetFitZoom(nZoomMode) : 0.0; }

void CPDE_ViewerImpl::ClearViewHistory() {
  if (m_pLayout)
    m_pLayout->ClearViewHistory();
}

void CPDE_ViewerImpl::PushViewState() {
  if (m_pLayout)
    m_pLayout->PushViewState();
}

void CPDE_ViewerImpl::GoBack() {
  if (m_pLayout)
    m_pLayout->GoBack();
}

void CPDE_ViewerImpl::GoForward() {
  if (m_pLayout)
    m_pLayout->GoForward();
}

int CPDE_ViewerImpl::CanGoBack() { return m_pLayout ? m_pLayout->CanGoBack() : 0; }
int CPDE_ViewerImpl::CanGoForward() { return m_pLayout ? m_pLayout->CanGoForward() : 0; }

PDE_ViewState* CPDE_ViewerImpl::SaveViewState() {
  if (m_pLayout)
    return m_pLayout->SaveViewState();
  auto* pState = new PDE_ViewState;
  pState->settings = m_Settings;
  return pState;
}

void CPDE_ViewerImpl::FreeViewState(PDE_ViewState* pState) {
  if (m_pLayout)
    m_pLayout->FreeViewState(pState);
  else
    delete pState;
}

int CPDE_ViewerImpl::IsSameViewState(const PDE_ViewState* pA, const PDE_ViewState* pB) {
  return m_pLayout ? m_pLayout->IsSameViewState(pA, pB) : 0;
}

void CPDE_ViewerImpl::RestoreViewState(const PDE_ViewState* pState) {
  if (m_pLayout)
    m_pLayout->RestoreViewState(pState);
}

void CPDE_ViewerImpl::SetPageGap(int horizontal, int vertical) {
  m_Settings.hGap = horizontal;
  m_Settings.vGap = vertical;
}

void CPDE_ViewerImpl::SetMargins(int horizontal, int vertical) {
  m_Settings.hMargin = horizontal;
  m_Settings.vMargin = vertical;
}

void CPDE_ViewerImpl::SetCoverPage(int bCover) {
  m_Settings.coverPage = bCover;
  if (m_pLayout)
    m_pLayout->SetDirty();
}

void CPDE_ViewerImpl::SetReverseView(int bReverse) {
  if (m_pLayout)
    m_pLayout->SetReverseView(bReverse);
  else
    m_Settings.reverseView = bReverse;
}

void CPDE_ViewerImpl::Reload(int bFull) {
  StopRecordingAhead();
  DropAllTiles();
  for (auto& pSlot : m_Pages) {
    if (pSlot)
      pSlot->m_pPageJob.reset();
  }
  m_PageCache.Clear();
  if (bFull) {
    m_Pages.clear();
    m_ActivePages.clear();
    m_PendingDrops.clear();
  }
  m_bTellAllPageStates = true;
  m_nPageCount = ReadPageCount();
  m_Pages.resize(static_cast<size_t>(m_nPageCount));
  if (m_pLayout)
    m_pLayout->OnPageCountChanged();
  if (bFull)
    RecalcPageSizes();
  Invalidate();
}

void CPDE_ViewerImpl::InvalidatePage(int nPage) {
  if (nPage >= 0 && nPage < static_cast<int>(m_Pages.size()) && m_Pages[static_cast<size_t>(nPage)])
    m_Pages[static_cast<size_t>(nPage)]->m_bContentBoxKnown = 0;
}

// ---------------------------------------------------------------------------
// Notices and frames

void CPDE_ViewerImpl::NotifyScrolled(int dx, int dy) {
  if (!dx && !dy)
    return;
  m_nSavedX -= dx;
  m_nSavedY -= dy;
  m_bScrolled = true;
  m_bDirty = true;
}

void CPDE_ViewerImpl::NotifyRelayout() {
  m_bDirty = true;
  m_bDiscardSaved = true;
}

void CPDE_ViewerImpl::Invalidate() {
  m_bDirty = true;
  m_bSavedValid = false;
  m_bSavedIsView = false;
  m_nSavedX = m_nSavedY = 0;
}

void CPDE_ViewerImpl::DropAllTiles() {
  // Tiles are made for pages in view only, which are active.
  for (int i : m_ActivePages) {
    if (i < static_cast<int>(m_Pages.size()) && m_Pages[static_cast<size_t>(i)])
      m_Pages[static_cast<size_t>(i)]->DropTiles();
  }
}

void CPDE_ViewerImpl::DropPendingRecordings() {
  int recordFirst = 0;
  int recordLast = -1;
  RecordWindow(&recordFirst, &recordLast);
  for (int i : m_PendingDrops) {
    CPDE_ToRenderPageImpl* pSlot =
        i < static_cast<int>(m_Pages.size()) ? m_Pages[static_cast<size_t>(i)].get() : nullptr;
    // Back in view, drawn or recorded ahead again meanwhile: kept.
    if (!pSlot || pSlot->m_bActive)
      continue;
    if (i >= recordFirst && i <= recordLast) {
      MarkActive(pSlot);
      continue;
    }
    CPDF_Page* pPage = pSlot->PeekPDFPage();
    if (pPage && pPage->HasRenderCache() && (!m_pProvider || !m_pProvider->IsPageLocked(i)))
      pPage->DropRenderCache();
  }
  m_PendingDrops.clear();
}

void CPDE_ViewerImpl::MarkActive(CPDE_ToRenderPageImpl* pSlot) {
  if (!pSlot || pSlot->m_bActive)
    return;
  pSlot->m_bActive = true;
  m_ActivePages.push_back(pSlot->m_nIndex);
}

FX_ARGB CPDE_ViewerImpl::PageColor() const {
  return m_Settings.usePageColor ? (m_pOptions->m_BackColor | 0xFF000000) : 0xFFFFFFFF;
}

CFX_DIBitmap* CPDE_ViewerImpl::Render(int bProgressive) {
  if (!m_bDirty)
    return m_pViewBitmap.get();
  m_bDirty = false;
  m_bBackgroundFrame = bProgressive != 0;
  BeginFrame();
  if (!bProgressive) {
    while (ContinueRender()) {
    }
  }
  return m_Viewport.IsEmpty() ? nullptr : m_pViewBitmap.get();
}

void CPDE_ViewerImpl::RefreshPageStates() {
  const std::vector<int> wasInView = std::move(m_PagesInView);
  const std::vector<int> wasNear = std::move(m_PagesNearView);
  m_PagesInView.clear();
  m_PagesNearView.clear();
  ++m_nRectFrame;
  auto* pDocLayout = dynamic_cast<CPDE_ViewerPageLayout*>(m_pLayout.get());
  auto refresh = [&](int i, const FX_RECT& rect) {
    CPDE_ToRenderPageImpl* pSlot = GetPageSlot(i);
    if (!pSlot)
      return;
    ++m_nPagesVisited;
    pSlot->m_Rect = rect;
    pSlot->m_nRectFrame = m_nRectFrame;
    const int wasShown = pSlot->m_bInView;
    pSlot->m_bInView = Meets(pSlot->m_Rect, m_Viewport) ? 1 : 0;
    if (pSlot->m_bInView)
      m_PagesInView.push_back(i);
    // The decorations (edge lines and shadow) reach past the page.
    const FX_RECT& r = pSlot->m_Rect;
    if (!r.IsEmpty() && Meets(FX_RECT(r.left - 1, r.top - 1, r.right + 3, r.bottom + 3), m_Viewport))
      m_PagesNearView.push_back(i);
    // Pages that stay out of view have nothing to tell, unless the slots
    // were made anew.
    if (m_pHandler && (pSlot->m_bInView || wasShown || m_bTellAllPageStates))
      m_pHandler->OnPageStateChanged(pSlot, pSlot->m_bInView);
  };
  if (pDocLayout && !m_bTellAllPageStates) {
    // The pages of the rows the view reaches, those it showed last time
    // (to tell them they left) and the pages drawn ahead around them: the
    // places of the others are worked out when asked for (FramePageRect),
    // so a frame's work does not grow with the document.
    pDocLayout->MakeRectBasis(&m_FrameBasis);
    m_bFrameBasisValid = true;
    std::vector<int> pages;
    pDocLayout->GetPagesInBand(m_FrameBasis, m_Viewport.top, m_Viewport.bottom, &pages);
    std::vector<int> around;
    auto addAround = [&](int first, int last) {
      for (int i = std::max(0, first - kPagesAhead - 1); i <= std::min(m_nPageCount - 1, last + kPagesAhead + 1); ++i)
        around.push_back(i);
    };
    if (!pages.empty())
      addAround(pages.front(), pages.back());
    if (!wasInView.empty())
      addAround(wasInView.front(), wasInView.back());
    pages.insert(pages.end(), around.begin(), around.end());
    pages.insert(pages.end(), wasNear.begin(), wasNear.end());
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    for (int i : pages) {
      if (i >= 0 && i < m_nPageCount)
        refresh(i, pDocLayout->VisibleRectOf(i, m_FrameBasis));
    }
    return;
  }
  // Every page's place: the document layout gives them all in one pass
  // (page by page, each place would work out again what all pages share).
  m_bFrameBasisValid = false;
  if (pDocLayout) {
    pDocLayout->MakeRectBasis(&m_FrameBasis);
    m_bFrameBasisValid = true;
    pDocLayout->GetVisiblePageRects(&m_VisibleRects);
  }
  for (int i = 0; i < m_nPageCount; ++i) {
    if (pDocLayout)
      refresh(i, i < static_cast<int>(m_VisibleRects.size()) ? m_VisibleRects[static_cast<size_t>(i)] : FX_RECT());
    else
      refresh(i, m_pLayout ? m_pLayout->GetVisiblePageRect(i) : FX_RECT());
  }
  m_bTellAllPageStates = false;
}

FX_RECT CPDE_ViewerImpl::FramePageRect(CPDE_ToRenderPageImpl* pSlot) {
  if (pSlot->m_nRectFrame != m_nRectFrame && m_bFrameBasisValid) {
    if (auto* pDocLayout = dynamic_cast<CPDE_ViewerPageLayout*>(m_pLayout.get())) {
      pSlot->m_Rect = pDocLayout->VisibleRectOf(pSlot->m_nIndex, m_FrameBasis);
      pSlot->m_nRectFrame = m_nRectFrame;
    }
  }
  return pSlot->m_Rect;
}

void CPDE_ViewerImpl::BeginFrame() {
  m_bFrameActive = false;
  if (m_Viewport.IsEmpty())
    return;
  // Tiles draw into the view bitmap: none may outlive it.
  DropAllTiles();
  CollectPageJobs();
  const bool reuse = m_bScrolled && m_bSavedValid && !m_bDiscardSaved;
  if (reuse && m_bSavedIsView) {
    // The last complete frame is still in the view bitmap: it becomes the
    // saved frame, and the spare buffer the new view.
    std::swap(m_pViewBitmap, m_pSavedFrame);
    m_bSavedIsView = false;
  }
  const int width = m_Viewport.Width();
  const int height = m_Viewport.Height();
  if (!m_pViewBitmap || m_pViewBitmap->GetWidth() != width || m_pViewBitmap->GetHeight() != height) {
    m_pViewBitmap = std::make_unique<CFX_DIBitmap>();
    if (!m_pViewBitmap->Create(width, height, FXDIB_Rgb32)) {
      m_pViewBitmap.reset();
      return;
    }
  }
  // The pages' places first: the view is cleared around the ones in view.
  RefreshPageStates();
  ClearAroundPages();
  m_pViewDevice->Attach(m_pViewBitmap.get());
  if (m_pHandler)
    m_pHandler->OnEraseBackground(m_pViewBitmap.get());
  if (!reuse) {
    m_bSavedValid = false;
    m_bSavedIsView = false;
    m_nSavedX = m_nSavedY = 0;
  }
  m_bScrolled = false;
  m_bDiscardSaved = false;

  m_nPagesInProgress = 0;
  PlanPages();
  if (m_pHandler)
    m_pHandler->OnRenderStart();

  // Page decorations.
  for (int i : m_PagesNearView) {
    CPDE_ToRenderPageImpl* pSlot = GetPageSlot(i);
    if (m_pHandler)
      m_pHandler->OnDrawPageDecoration(m_pViewBitmap.get(), pSlot);
    // The page area is filled part by part: each part not taken from the
    // last frame gets its background when its tile starts (or is copied
    // whole from the page cache).
  }
  // What the last frame showed, moved by the scroll since.
  if (m_bSavedValid) {
    FX_RECT part(m_nSavedX, m_nSavedY, m_nSavedX + m_pSavedFrame->GetWidth(),
                 m_nSavedY + m_pSavedFrame->GetHeight());
    part.Intersect(m_Viewport);
    for (int y = part.top; y < part.bottom; ++y) {
      std::memcpy(m_pViewBitmap->GetScanline(y) + part.left * 4,
                  m_pSavedFrame->GetScanline(y - m_nSavedY) + (part.left - m_nSavedX) * 4,
                  static_cast<size_t>(part.Width()) * 4);
    }
  }
  m_bFrameActive = true;
  ContinueRender();
}

void CPDE_ViewerImpl::ClearAroundPages() {
  // Pages of the engine only: the thumbnail grid and pages without one are
  // drawn by an owner drawer, which may leave parts of them as they are.
  m_DrawnPageAreas.clear();
  if (m_pLayout && m_nLayoutKind != 1) {
    for (int i : m_PagesInView) {
      CPDE_ToRenderPageImpl* pSlot = GetPageSlot(i);
      FX_RECT rect = pSlot->m_Rect;
      rect.Intersect(m_Viewport);
      if (!rect.IsEmpty() && pSlot->GetPDFPage())
        m_DrawnPageAreas.push_back(rect);
    }
  }
  FXDIB_FillAround(m_pViewBitmap.get(), m_DrawnPageAreas, 0xFFFFFFFF);
}

void CPDE_ViewerImpl::PlanPages() {
  m_nFirstInView = m_PagesInView.empty() ? -1 : m_PagesInView.front();
  m_nLastInView = m_PagesInView.empty() ? -1 : m_PagesInView.back();
  bool firstInView = false;
  bool currentChosen = false;
  // Which way the view went: the pages ahead are drawn before they show.
  if (m_nFirstInView >= 0 && m_nPreviousFirstInView >= 0 && m_nFirstInView != m_nPreviousFirstInView)
    m_nDirection = m_nFirstInView > m_nPreviousFirstInView ? 1 : -1;
  if (m_nFirstInView >= 0)
    m_nPreviousFirstInView = m_nFirstInView;
  int aheadFirst = 0;
  int aheadLast = -1;
  PrefetchWindow(&aheadFirst, &aheadLast);
  int recordFirst = 0;
  int recordLast = -1;
  RecordWindow(&recordFirst, &recordLast);
  // Only the pages this viewer gave something (tiles, a drawing, a
  // recording) have anything to give back: a long document's other pages
  // are not walked every frame.
  for (int i : m_PagesInView)
    MarkActive(GetPageSlot(i));
  DropPendingRecordings();
  size_t kept = 0;
  for (int i : m_ActivePages) {
    CPDE_ToRenderPageImpl* pSlot =
        i < static_cast<int>(m_Pages.size()) ? m_Pages[static_cast<size_t>(i)].get() : nullptr;
    if (!pSlot)
      continue;
    if (pSlot->m_bInView) {
      m_ActivePages[kept++] = i;
      continue;
    }
    // A page drawn whole goes on only next to the view (where the next
    // frames are likely to need it).
    if (pSlot->m_pPageJob && (i < aheadFirst || i > aheadLast))
      pSlot->m_pPageJob.reset();
    pSlot->DropTiles();
    pSlot->m_pAnnots.reset();
    pSlot->m_nStatus = CPDE_ToRenderPageImpl::kNotFinished;
    // Pages that left the view give back their recorded content, unless
    // their page object keeps them or they are being drawn or recorded
    // ahead (those are looked at again later).
    bool holds = pSlot->m_pPageJob != nullptr;
    if (CPDF_Page* pPage = pSlot->PeekPDFPage(); pPage && !holds && pPage->HasRenderCache()) {
      if ((i >= recordFirst && i <= recordLast) || (m_pProvider && m_pProvider->IsPageLocked(i)))
        holds = true;
      else
        m_PendingDrops.push_back(i);
    }
    if (holds)
      m_ActivePages[kept++] = i;
    else
      pSlot->m_bActive = false;
  }
  m_ActivePages.resize(kept);
  for (int i : m_PagesInView) {
    CPDE_ToRenderPageImpl* pSlot = GetPageSlot(i);
    if (!firstInView) {
      firstInView = true;
      if (m_pLayout)
        m_pLayout->SetFirstVisiblePage(i);
    }
    if (!currentChosen && m_pLayout && m_pLayout->IsPageVisible(i)) {
      currentChosen = true;
      m_pLayout->SetCurrentPage(i);
      m_nCurrentPage = i;
      if (m_pHandler)
        m_pHandler->OnCurrentPageChanged(pSlot);
    }
    ++m_nPagesInProgress;
    PlanTiles(pSlot);
  }
}

void CPDE_ViewerImpl::PlanTiles(CPDE_ToRenderPageImpl* pSlot) {
  pSlot->m_nStatus = CPDE_ToRenderPageImpl::kNotFinished;
  pSlot->DropTiles();
  pSlot->m_pAnnots.reset();
  FX_RECT visible = pSlot->m_Rect;
  visible.Intersect(m_Viewport);
  std::vector<FX_RECT> parts;
  if (!m_bSavedValid) {
    if (!visible.IsEmpty())
      parts.push_back(visible);
  } else {
    const FX_RECT saved(m_nSavedX, m_nSavedY, m_nSavedX + m_pSavedFrame->GetWidth(),
                        m_nSavedY + m_pSavedFrame->GetHeight());
    // The parts of the page the saved frame does not cover: above, left,
    // right and below it.
    const FX_RECT bands[] = {
        FX_RECT(visible.left, visible.top, visible.right, saved.top),
        FX_RECT(visible.left, saved.top, saved.left, saved.bottom),
        FX_RECT(saved.right, saved.top, visible.right, saved.bottom),
        FX_RECT(visible.left, saved.bottom, visible.right, visible.bottom),
    };
    for (FX_RECT band : bands) {
      band.Intersect(visible);
      if (!band.IsEmpty())
        parts.push_back(band);
    }
    if (parts.empty()) {
      // The page is whole in the saved frame.
      pSlot->m_nStatus = CPDE_ToRenderPageImpl::kFinished;
      --m_nPagesInProgress;
      return;
    }
  }
  for (const FX_RECT& rect : parts) {
    auto pTile = std::make_unique<CPDE_ToRenderPageImpl::Tile>();
    pTile->rect = rect;
    pSlot->m_Tiles.push_back(std::move(pTile));
  }
}

int CPDE_ViewerImpl::ContinueRender() {
  if (!m_bFrameActive)
    return 0;
  if (m_pHandler)
    m_pHandler->OnBeforeDraw(m_pViewBitmap.get());
  for (size_t k = 0; k < m_PagesInView.size() && m_bFrameActive; ++k) {
    const int i = m_PagesInView[k];
    CPDE_ToRenderPageImpl* pSlot = GetPageSlot(i);
    if (m_pProvider)
      m_pProvider->ParsePage(i);
    RenderPagePass(pSlot);
  }
  if (m_pHandler)
    m_pHandler->OnAfterDraw(m_pViewBitmap.get());
  if (m_nPagesInProgress > 0)
    return 1;
  FinishFrame();
  return 0;
}

void CPDE_ViewerImpl::FinishFrame() {
  m_bFrameActive = false;
  // The complete frame is the saved frame: it stays in the view bitmap
  // until the next frame starts (no copy unless that frame reuses it).
  m_bSavedValid = m_pViewBitmap != nullptr;
  m_bSavedIsView = m_bSavedValid;
  m_nSavedX = m_nSavedY = 0;
  const bool first = !m_bFrameFinished;
  m_bFrameFinished = true;
  // A frame asked for at once has the pages ahead drawn too: the next
  // frames of a scroll then find them drawn, or under way on the workers,
  // instead of drawing each one here while the caller waits. A window's
  // first progressive frame may leave that work to RunDeferredPrefetch.
  const bool inViewToo = (first || m_bPrefetchPending) && m_bBackgroundFrame;
  m_bPrefetchPending = first && m_bBackgroundFrame && m_bDeferFirstPrefetch;
  if (!m_bPrefetchPending)
    PrefetchNeighbours(inViewToo);
  if (m_pHandler)
    m_pHandler->OnRenderFinished();
}

void CPDE_ViewerImpl::RenderPagePass(CPDE_ToRenderPageImpl* pSlot) {
  if (pSlot->m_nStatus == CPDE_ToRenderPageImpl::kFinished || pSlot->m_nStatus == CPDE_ToRenderPageImpl::kFailed)
    return;
  pSlot->m_Pause.Start(kPageBudgetMs);
  const FX_RECT& rect = pSlot->m_Rect;
  IPDE_ViewerOwnerDrawer* pDrawer = m_pProvider ? m_pProvider->GetOwnerDrawer() : nullptr;
  // The thumbnail grid asks the drawer first (it draws from its own cache);
  // other layouts only for pages the engine cannot give.
  if (pDrawer && (m_nLayoutKind == 1 || (!pSlot->GetPDFPage() && !m_pProvider->GetXFAPage(pSlot->m_nIndex))) &&
      pDrawer->OnOwnerDraw(pSlot->m_nIndex, m_pViewBitmap.get(), rect.left, rect.top, rect.Width(),
                           rect.Height())) {
    pSlot->DropTiles();
    pSlot->m_nStatus = CPDE_ToRenderPageImpl::kFinished;
    --m_nPagesInProgress;
    return;
  }
  bool waitsForPage = false;
  for (size_t t = 0; t < pSlot->m_Tiles.size(); ++t) {
    CPDE_ToRenderPageImpl::Tile* pTile = pSlot->m_Tiles[t].get();
    if (!pTile->started) {
      pTile->started = true;
      if (!StartTile(pSlot, pTile)) {
        // No engine page: the page stays blank and counts as finished.
        pSlot->m_nStatus = CPDE_ToRenderPageImpl::kFinished;
        --m_nPagesInProgress;
        return;
      }
      waitsForPage = waitsForPage || (pTile->fromPage && !pTile->done);
      continue;
    }
    if (pTile->done)
      continue;
    if (pTile->fromPage) {
      waitsForPage = true;
      continue;
    }
    const auto status = pTile->renderer->GetStatus();
    if (status != CPDF_ProgressiveRenderer::ToBeContinued)
      continue;
    // Later tiles wait until the one before them is through.
    if (t > 0) {
      const CPDE_ToRenderPageImpl::Tile* pPrev = pSlot->m_Tiles[t - 1].get();
      const CPDF_ProgressiveRenderer* pRenderer = pPrev->renderer.get();
      const bool prevDone = pPrev->done || (pRenderer && (pRenderer->GetStatus() == CPDF_ProgressiveRenderer::Done ||
                                                          pRenderer->GetStatus() == CPDF_ProgressiveRenderer::Failed));
      if (!prevDone)
        continue;
    }
    pTile->renderer->Continue(&pSlot->m_Pause);
  }
  // Tiles copied from the page drawn whole: once it is cached, each copies
  // its part.
  // The wait for the page drawn whole goes first to what the frame has
  // put off.
  if (waitsForPage && !m_PendingDrops.empty() && pSlot->m_pPageJob &&
      pSlot->m_pPageJob->renderer->GetStatus() == CPDF_ProgressiveRenderer::ToBeContinued)
    DropPendingRecordings();
  if (waitsForPage && ContinuePageJob(pSlot, &pSlot->m_Pause)) {
    CPDF_Page* pPage = pSlot->GetPDFPage();
    bool pageFailed = false;
    const std::shared_ptr<CFX_DIBitmap> pPageBitmap =
        pPage ? m_PageCache.Find(PageKeyFor(pSlot, pPage), &pageFailed) : nullptr;
    for (auto& pTile : pSlot->m_Tiles) {
      if (!pTile->fromPage || pTile->done)
        continue;
      if (pPageBitmap) {
        CopyTileFromPage(pSlot, pTile.get(), *pPageBitmap, pageFailed);
      } else {
        // The page is not there (the cache had no room for it): the tile
        // shows its background.
        FillTileBackground(pSlot, pTile.get());
        pTile->done = true;
        pTile->failed = true;
      }
    }
  }
  // The page is through when no tile is waiting or drawing; a tile whose
  // drawing failed ends too (what it drew stays), so the frame completes.
  bool pending = false;
  bool failed = false;
  for (const auto& pTile : pSlot->m_Tiles) {
    if (pTile->done) {
      failed = failed || pTile->failed;
      continue;
    }
    const auto status = pTile->renderer ? pTile->renderer->GetStatus() : CPDF_ProgressiveRenderer::Ready;
    pending = pending || pTile->fromPage || status == CPDF_ProgressiveRenderer::Ready ||
              status == CPDF_ProgressiveRenderer::ToBeContinued;
    failed = failed || status == CPDF_ProgressiveRenderer::Failed;
  }
  if (pending)
    return;
  pSlot->m_nStatus = failed ? CPDE_ToRenderPageImpl::kFailed : CPDE_ToRenderPageImpl::kFinished;
  --m_nPagesInProgress;
}

void CPDE_ViewerImpl::FillGrid(CFX_DIBitmap* pBitmap, int dx, int dy) {
  if (!m_pGridTile) {
    m_pGridTile = std::make_unique<CFX_DIBitmap>();
    m_pGridTile->Create(10, 10, FXDIB_Rgb32);
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 10; ++x)
        m_pGridTile->SetPixel(x, y, (x < 5) == (y < 5) ? kGridLight : kGridDark);
    }
  }
  // (dx, dy): the bitmap's top-left corner relative to the page's.
  const int bytes = pBitmap->GetBPP() / 8;
  for (int y = 0; y < pBitmap->GetHeight(); ++y) {
    uint8_t* row = pBitmap->GetScanline(y);
    const uint8_t* grid = m_pGridTile->GetScanline((y + dy) % 10);
    for (int x = 0; x < pBitmap->GetWidth(); ++x)
      std::memcpy(row + x * bytes, grid + (x + dx) % 10 * 4, static_cast<size_t>(bytes));
  }
}

void CPDE_ViewerImpl::FillTileBackground(CPDE_ToRenderPageImpl* pSlot, CPDE_ToRenderPageImpl::Tile* pTile) {
  if (!m_Settings.showTransparencyGrid) {
    pTile->device->FillRect(FX_RECT(0, 0, pTile->rect.Width(), pTile->rect.Height()), PageColor());
    return;
  }
  // The squares start at the page's top-left corner.
  FillGrid(pTile->bitmap.get(), pTile->rect.left - pSlot->m_Rect.left, pTile->rect.top - pSlot->m_Rect.top);
}

bool CPDE_ViewerImpl::CachesWholePage(const CPDE_ToRenderPageImpl* pSlot) const {
  const int64_t pixels = static_cast<int64_t>(pSlot->m_Rect.Width()) * pSlot->m_Rect.Height();
  const int64_t view = static_cast<int64_t>(m_Viewport.Width()) * m_Viewport.Height();
  // Pages far larger than the view (high zooms) are drawn part by part.
  return pixels > 0 && pixels <= kWholePageViews * std::max<int64_t>(view, 1) &&
         pixels * 4 <= static_cast<int64_t>(m_PageCache.GetBudget() / 2);
}

PageBitmapKey CPDE_ViewerImpl::PageKeyFor(const CPDE_ToRenderPageImpl* pSlot, CPDF_Page* pPage) const {
  PageBitmapKey key;
  key.page = pSlot->m_nIndex;
  key.pPage = pPage;
  // The page's own content generation, not the document's edit count: a
  // page drawn from its recording shows the same until its content changes
  // (which clears the recording), whatever else of the document is edited
  // meanwhile (comments' and fields' appearances made as pages load).
  key.edits = pPage ? pPage->GetContentGeneration() : 0;
  key.width = pSlot->m_Rect.Width();
  key.height = pSlot->m_Rect.Height();
  key.rotation = m_Settings.rotation;
  key.grid = m_Settings.showTransparencyGrid != 0;
  key.background = key.grid ? 0 : PageColor();
  return key;
}

bool CPDE_ViewerImpl::StartPageJob(CPDE_ToRenderPageImpl* pSlot, CPDF_Page* pPage, const PageBitmapKey& key,
                                   IFX_Pause* pPause, bool bBackground) {
  MarkActive(pSlot);
  pSlot->m_pPageJob.reset();
  auto pJob = std::make_unique<CPDE_ToRenderPageImpl::PageJob>();
  pJob->key = key;
  // A bitmap filled for the next page ahead while the last one was drawn
  // (PrefetchNeighbours) spares the worker the fill.
  const bool filled = !key.grid && m_pFilledSpare && m_pFilledSpare->GetWidth() == key.width &&
                      m_pFilledSpare->GetHeight() == key.height && m_FilledSpareColor == key.background;
  pJob->bitmap = filled ? std::move(m_pFilledSpare) : std::make_shared<CFX_DIBitmap>();
  m_pFilledSpare.reset();
  // Opaque 24-bit: drawn without an alpha channel (a good part faster than
  // with one) and a quarter smaller in the cache.
  if (!filled && key.grid) {
    if (!pJob->bitmap->Create(key.width, key.height, FXDIB_Rgb))
      return false;
    FillGrid(pJob->bitmap.get(), 0, 0);
  } else if (!filled && !pJob->bitmap->CreateUnfilled(key.width, key.height, FXDIB_Rgb)) {
    return false;
  }
  pJob->device = std::make_unique<CFX_FxgeDevice>();
  pJob->device->Attach(pJob->bitmap.get());
  CFX_Matrix matrix;
  pPage->GetDisplayMatrix(matrix, 0, 0, key.width, key.height, key.rotation);
  pJob->context = std::make_unique<CPDF_RenderContext>(pPage);
  pJob->context->AppendObjectList(pPage, &matrix);
  pJob->renderer =
      std::make_unique<CPDF_ProgressiveRenderer>(pJob->context.get(), pJob->device.get(), m_pOptions.get());
  // A progressive frame, and the pages ahead, have the page recorded and
  // drawn by the engine's workers: a page that takes long to read or draw
  // holds up neither the owner's window nor the other pages. A page a frame
  // asked for at once needs is drawn here, whole.
  pJob->renderer->SetBackground(bBackground ? TRUE : FALSE);
  // The page's bitmap is the job's alone: drawn into directly, and filled
  // with the page's colour by the worker that draws it.
  pJob->renderer->SetSharedTarget(pJob->bitmap);
  if (!key.grid && !filled)
    pJob->renderer->SetSharedTargetFill(key.background);
  pJob->renderer->Start(bBackground ? pPause : nullptr);
  pSlot->m_pPageJob = std::move(pJob);
  return true;
}

bool CPDE_ViewerImpl::ContinuePageJob(CPDE_ToRenderPageImpl* pSlot, IFX_Pause* pPause) {
  CPDE_ToRenderPageImpl::PageJob* pJob = pSlot->m_pPageJob.get();
  if (!pJob)
    return true;
  if (pJob->renderer->GetStatus() == CPDF_ProgressiveRenderer::ToBeContinued)
    pJob->renderer->Continue(pPause);
  const auto status = pJob->renderer->GetStatus();
  if (status == CPDF_ProgressiveRenderer::ToBeContinued)
    return false;
  m_PageCache.SetBudget(m_pOptions->m_dwLimitCacheSize / kPageCacheShare);
  m_PageCache.Put(pJob->key, std::move(pJob->bitmap), status == CPDF_ProgressiveRenderer::Failed, m_nCurrentPage,
                  m_nFirstInView, m_nLastInView);
  pSlot->m_pPageJob.reset();
  return true;
}

void CPDE_ViewerImpl::CopyTileFromPage(CPDE_ToRenderPageImpl* pSlot, CPDE_ToRenderPageImpl::Tile* pTile,
                                       const CFX_DIBitmap& page, bool failed) {
  const FX_RECT& tile = pTile->rect;
  const int dx = tile.left - pSlot->m_Rect.left;
  const int dy = tile.top - pSlot->m_Rect.top;
  const bool rgb24 = page.GetFormat() == FXDIB_Rgb;
  const int width = tile.Width();
  const int height = tile.Height();
  for (int y = 0; y < height; ++y) {
    const int row = dy + y;
    if (row < 0 || row >= page.GetHeight() || dx < 0 || dx + width > page.GetWidth())
      continue;
    uint8_t* d = pTile->bitmap->GetScanline(y);
    if (!rgb24) {
      std::memcpy(d, page.GetScanline(row) + dx * 4, static_cast<size_t>(width) * 4);
      continue;
    }
    FXDIB_CopyRgbRowToRgb32(page.GetScanline(row) + dx * 3, d, width);
  }
  CPDF_Page* pPage = pSlot->GetPDFPage();
  if (m_Settings.drawAnnotations && pPage) {
    if (!pSlot->m_pAnnots)
      pSlot->m_pAnnots = std::make_unique<CPDF_AnnotDisplayList>(pPage);
    CFX_Matrix matrix;
    const FX_RECT& rect = pSlot->m_Rect;
    pPage->GetDisplayMatrix(matrix, rect.left - tile.left, rect.top - tile.top, rect.Width(), rect.Height(),
                            m_Settings.rotation);
    // Drawn here: the page drawn ahead goes first (see PrefetchNeighbours).
    if (!m_bBackgroundFrame)
      FinishPageJobsBesides(nullptr);
    CPDF_RenderContext annots(pPage);
    annots.AppendAnnotList(pSlot->m_pAnnots.get(), pPage, &matrix, FALSE, kAnnotFlags);
    annots.Render(pTile->device.get(), m_pOptions.get());
  }
  pTile->done = true;
  pTile->failed = failed;
}

// Only asks the renderer of a page drawn in the background how far it got.
class CPDE_NoWaitPause : public IFX_Pause {
 public:
  BOOL NeedToPauseNow() override { return TRUE; }
};

void CPDE_ViewerImpl::PrefetchNeighbours(bool bInViewToo) {
  // The thumbnail grid's pages come from its owner-drawer, which asks for
  // the pages next to the shown ones itself.
  if (m_nFirstInView < 0 || m_nLayoutKind == 1)
    return;
  CPDE_NoWaitPause noWait;
  int first = 0;
  int last = -1;
  PrefetchWindow(&first, &last);
  // Pages outside the window go now rather than when the budget runs out:
  // paging through a long document, the pages behind the view would
  // otherwise fill the budget with bitmaps no frame copies from again
  // (about 15 MB in a window of 1000 by 800 pixels).
  m_PageCache.DropOutside(first, last);
  // After a frame asked for at once the pages ahead are drawn one after the
  // other, in the order the view comes to them, as the frames would draw
  // them, and nothing else is drawn meanwhile: the backend's drawing of
  // some text (bitmap glyphs of Type 3 fonts) comes out a little different,
  // from run to run, when two drawings go on at the same time, and the
  // caller gets the frames it would get drawing each page itself. The next
  // page starts once the one before is through.
  const bool oneAtATime = !m_bBackgroundFrame;
  if (oneAtATime) {
    CollectPageJobs();
    if (HasPageJobUnderWay()) {
      RecordAhead();
      return;
    }
  }
  // The nearest first: the next pages the way the view goes, then the one
  // behind.
  std::vector<int> order;
  if (bInViewToo)
    order = m_PagesInView;
  for (int k = 1; k <= kPagesAhead; ++k)
    order.push_back(m_nDirection >= 0 ? m_nLastInView + k : m_nFirstInView - k);
  order.push_back(m_nDirection >= 0 ? m_nFirstInView - 1 : m_nLastInView + 1);
  for (int nPage : order) {
    CPDE_ToRenderPageImpl* pSlot = GetPageSlot(nPage);
    if (!pSlot || pSlot->m_pPageJob || !CachesWholePage(pSlot))
      continue;
    CPDF_Page* pPage = pSlot->GetPDFPage();
    if (!pPage)
      continue;
    const PageBitmapKey key = PageKeyFor(pSlot, pPage);
    if (m_PageCache.Find(key))
      continue;
    // Kept only while the cache has room for it besides the pages in view
    // and ahead (farther ones make room).
    if (m_PageCache.GetBytesWithin(first, last) + static_cast<size_t>(key.width) * key.height * 4 >
        m_PageCache.GetBudget())
      continue;
    if (StartPageJob(pSlot, pPage, key, &noWait, true) && oneAtATime) {
      // The caller's thread waits for the pages drawn one at a time: it
      // fills the next one's bitmap meanwhile (most pages have one size).
      if (!key.grid) {
        auto pSpare = std::make_shared<CFX_DIBitmap>();
        if (pSpare->CreateUnfilled(key.width, key.height, FXDIB_Rgb)) {
          pSpare->Fill(key.background);
          m_pFilledSpare = std::move(pSpare);
          m_FilledSpareColor = key.background;
        }
      }
      break;
    }
  }
  RecordAhead();
}

bool CPDE_ViewerImpl::HasPageJobUnderWay() const {
  for (int i : m_ActivePages) {
    const CPDE_ToRenderPageImpl* pSlot =
        i < static_cast<int>(m_Pages.size()) ? m_Pages[static_cast<size_t>(i)].get() : nullptr;
    if (pSlot && pSlot->m_pPageJob)
      return true;
  }
  return false;
}

void CPDE_ViewerImpl::FinishPageJobsBesides(CPDE_ToRenderPageImpl* pOther) {
  for (size_t k = 0; k < m_ActivePages.size(); ++k) {
    const int i = m_ActivePages[k];
    CPDE_ToRenderPageImpl* pSlot =
        i < static_cast<int>(m_Pages.size()) ? m_Pages[static_cast<size_t>(i)].get() : nullptr;
    if (pSlot && pSlot != pOther && pSlot->m_pPageJob)
      ContinuePageJob(pSlot, nullptr);
  }
}

void CPDE_ViewerImpl::RunDeferredPrefetch() {
  // A frame asked for or under way does it at its end, for its own view.
  if (!m_bPrefetchPending || m_bDirty || m_bFrameActive)
    return;
  m_bPrefetchPending = false;
  PrefetchNeighbours(true);
}

void CPDE_ViewerImpl::RecordWindow(int* pFirst, int* pLast) const {
  if (m_nFirstInView < 0) {
    *pFirst = 0;
    *pLast = -1;
    return;
  }
  if (m_nDirection >= 0) {
    *pFirst = m_nLastInView + 1;
    *pLast = m_nLastInView + kPagesRecordedAhead;
  } else {
    *pFirst = m_nFirstInView - kPagesRecordedAhead;
    *pLast = m_nFirstInView - 1;
  }
}

void CPDE_ViewerImpl::RecordAhead() {
  int first = 0;
  int last = -1;
  RecordWindow(&first, &last);
  const int from = m_nDirection >= 0 ? first : last;
  // Asked for these pages already: the job goes on with them.
  if (from == m_nRecordAheadFrom && m_nDirection == m_nRecordAheadDirection)
    return;
  StopRecordingAhead();
  m_nRecordAheadFrom = from;
  m_nRecordAheadDirection = m_nDirection;
  std::vector<const CPDF_Page*> pages;
  for (int k = 0; k < kPagesRecordedAhead; ++k) {
    CPDE_ToRenderPageImpl* pSlot = GetPageSlot(m_nDirection >= 0 ? first + k : last - k);
    if (!pSlot)
      break;
    // Pages drawn part by part at high zooms are recorded too: their tiles
    // draw from the same recording.
    CPDF_Page* pPage = pSlot->GetPDFPage();
    if (pPage && !pPage->PeekRecordedContent(FALSE)) {
      MarkActive(pSlot);
      pages.push_back(pPage);
    }
  }
  if (pages.empty())
    return;
  m_pRecordAheadStop = std::make_shared<std::atomic<bool>>(false);
  const size_t heapLimit = (m_pOptions->m_Flags & RENDER_LIMITEDIMAGECACHE) ? m_pOptions->m_dwLimitCacheSize : 0;
  FX_RecordPagesInBackground(pages, heapLimit, m_pRecordAheadStop);
}

void CPDE_ViewerImpl::StopRecordingAhead() {
  if (m_pRecordAheadStop)
    m_pRecordAheadStop->store(true, std::memory_order_release);
  m_pRecordAheadStop.reset();
  m_nRecordAheadFrom = -1;
  m_nRecordAheadDirection = 0;
}

void CPDE_ViewerImpl::PrefetchWindow(int* pFirst, int* pLast) const {
  if (m_nFirstInView < 0) {
    *pFirst = 0;
    *pLast = -1;
    return;
  }
  *pFirst = m_nFirstInView - (m_nDirection >= 0 ? 1 : kPagesAhead);
  *pLast = m_nLastInView + (m_nDirection >= 0 ? kPagesAhead : 1);
}

void CPDE_ViewerImpl::CollectPageJobs() {
  CPDE_NoWaitPause noWait;
  for (int i : m_ActivePages) {
    CPDE_ToRenderPageImpl* pSlot =
        i < static_cast<int>(m_Pages.size()) ? m_Pages[static_cast<size_t>(i)].get() : nullptr;
    if (pSlot && pSlot->m_pPageJob && !pSlot->m_bInView)
      ContinuePageJob(pSlot, &noWait);
  }
}

bool CPDE_ViewerImpl::StartTile(CPDE_ToRenderPageImpl* pSlot, CPDE_ToRenderPageImpl::Tile* pTile) {
  const FX_RECT& tile = pTile->rect;
  // The tile is the part of the view bitmap it covers: the page draws
  // straight into the view, and the composite onto it is a no-op.
  pTile->bitmap = std::make_unique<CFX_DIBitmap>();
  uint8_t* pBuffer = m_pViewBitmap->GetScanline(tile.top) + tile.left * 4;
  if (!pTile->bitmap->Create(tile.Width(), tile.Height(), FXDIB_Rgb32, pBuffer, m_pViewBitmap->GetPitch()))
    return false;
  pTile->device = std::make_unique<CFX_FxgeDevice>();
  pTile->device->Attach(pTile->bitmap.get());
  CPDF_Page* pPage = pSlot->GetPDFPage();
  if (pPage && m_TileObserver)
    m_TileObserver(pSlot->m_nIndex, tile);
  // The view's first frame draws only what it shows of its pages (a page
  // drawn whole for the cache is drawn right after it, in the background).
  const bool whole = pPage && CachesWholePage(pSlot) && (m_bFrameFinished || !m_bBackgroundFrame);
  const PageBitmapKey key = whole ? PageKeyFor(pSlot, pPage) : PageBitmapKey();
  if (whole) {
    bool failed = false;
    if (const std::shared_ptr<CFX_DIBitmap> pCached = m_PageCache.Find(key, &failed)) {
      CopyTileFromPage(pSlot, pTile, *pCached, failed);
      return true;
    }
  }
  if (whole) {
    pTile->fromPage = true;
    const bool start = !pSlot->m_pPageJob || !(pSlot->m_pPageJob->key == key);
    // A page drawn here for a frame asked for at once waits for the page
    // drawn ahead (see PrefetchNeighbours): one page is drawn at a time.
    if (start && !m_bBackgroundFrame)
      FinishPageJobsBesides(pSlot);
    if (start && !StartPageJob(pSlot, pPage, key, &pSlot->m_Pause, m_bBackgroundFrame)) {
      pTile->done = true;
      pTile->failed = true;
    }
    // The page's background until its content arrives. A frame asked for
    // at once shows no tile before the page is copied over it (or, should
    // the page not be kept, the background is filled then), so filling it
    // first would only be overwritten.
    const CPDE_ToRenderPageImpl::PageJob* pJob = pSlot->m_pPageJob.get();
    if (pTile->done || !pJob ||
        (m_bBackgroundFrame && pJob->renderer->GetStatus() == CPDF_ProgressiveRenderer::ToBeContinued))
      FillTileBackground(pSlot, pTile);
    return true;
  }
  // The page's background until its content arrives.
  FillTileBackground(pSlot, pTile);
  if (!pPage)
    return false;
  // A tile of a frame asked for at once is drawn here: the page drawn ahead
  // goes first (see PrefetchNeighbours).
  if (!m_bBackgroundFrame)
    FinishPageJobsBesides(nullptr);
  const FX_RECT& page = pSlot->m_Rect;
  CFX_Matrix matrix;
  pPage->GetDisplayMatrix(matrix, page.left - tile.left, page.top - tile.top, page.Width(), page.Height(),
                          m_Settings.rotation);
  pTile->context = std::make_unique<CPDF_RenderContext>(pPage);
  pTile->context->AppendObjectList(pPage, &matrix);
  if (m_Settings.drawAnnotations) {
    if (!pSlot->m_pAnnots)
      pSlot->m_pAnnots = std::make_unique<CPDF_AnnotDisplayList>(pPage);
    pTile->context->AppendAnnotList(pSlot->m_pAnnots.get(), pPage, &matrix, FALSE, kAnnotFlags);
  }
  pTile->renderer = std::make_unique<CPDF_ProgressiveRenderer>(pTile->context.get(), pTile->device.get(),
                                                               m_pOptions.get());
  // In the background in a progressive frame, as pages drawn whole.
  pTile->renderer->SetBackground(m_bBackgroundFrame ? TRUE : FALSE);
  pTile->renderer->Start(&pSlot->m_Pause);
  return true;
}

// ---------------------------------------------------------------------------
// Content boxes

bool CPDE_ViewerImpl::GetContentBox(int nPage, FX_RECT* pBox, float* pLeft, float* pTop) {
  CPDE_ToRenderPageImpl* pSlot = GetPageSlot(nPage);
  if (!pSlot)
    return false;
  if (!pSlot->m_bContentBoxKnown)
    MeasureContentBox(pSlot);
  if (!pSlot->m_bHasContent)
    return false;
  if (pBox)
    *pBox = pSlot->m_ContentBox;
  if (pLeft)
    *pLeft = pSlot->m_fContentLeft;
  if (pTop)
    *pTop = pSlot->m_fContentTop;
  return true;
}

void CPDE_ViewerImpl::MeasureContentBox(CPDE_ToRenderPageImpl* pSlot) {
  pSlot->m_bContentBoxKnown = 1;
  pSlot->m_bHasContent = 0;
  const int pw = pSlot->m_nPixelWidth;
  const int ph = pSlot->m_nPixelHeight;
  if (pw <= 0 || ph <= 0 || static_cast<int64_t>(pw) * ph > kMaxContentBoxPixels)
    return;
  if (m_pProvider && m_pProvider->IsDynamicXFA())
    return;
  CPDF_Page* pPage = pSlot->GetPDFPage();
  if (!pPage)
    return;
  // Its recording stays with the page until the page is out of view.
  MarkActive(pSlot);
  if (m_pProvider)
    m_pProvider->ParsePage(pSlot->m_nIndex);
  CFX_FxgeDevice device;
  if (!device.Create(pw, ph, FXDIB_Rgb32))
    return;
  CFX_DIBitmap* pBitmap = device.GetBitmap();
  pBitmap->Clear(0xFFFFFFFF);
  CFX_Matrix matrix;
  pPage->GetDisplayMatrix(matrix, 0, 0, pw, ph, m_Settings.rotation);
  CPDF_RenderContext context(pPage);
  context.AppendObjectList(pPage, &matrix);
  CPDF_AnnotDisplayList annots(pPage);
  context.AppendAnnotList(&annots, pPage, &matrix, FALSE, kAnnotFlags);
  CPDF_ProgressiveRenderer renderer(&context, &device, nullptr);
  renderer.Start(nullptr);

  auto ink = [pBitmap](int x, int y) {
    const uint8_t* p = pBitmap->GetScanline(y) + x * 4;
    return p[0] != 0xFF || p[1] != 0xFF || p[2] != 0xFF;
  };
  // The first content row from the top and its first content pixel.
  int top = -1;
  int firstX = -1;
  for (int y = 0; y < ph && top < 0; ++y) {
    for (int x = 0; x < pw; ++x) {
      if (ink(x, y)) {
        top = y;
        firstX = x;
        break;
      }
    }
  }
  if (top < 0)
    return;
  // The leftmost content column at or left of that pixel.
  int left = firstX;
  for (int x = 0; x < firstX && left == firstX; ++x) {
    for (int y = top; y < ph; ++y) {
      if (ink(x, y)) {
        left = x;
        break;
      }
    }
  }
  // The last content row from the bottom, at or right of that column.
  int bottom = top;
  for (int y = ph - 1; y > top && bottom == top; --y) {
    for (int x = left; x < pw; ++x) {
      if (ink(x, y)) {
        bottom = y;
        break;
      }
    }
  }
  // The rightmost content column right of the first pixel, below the first
  // row: a page whose only ink is in its first content row has no box.
  int right = -1;
  for (int x = pw - 1; x > firstX && right < 0; --x) {
    for (int y = top + 1; y <= bottom; ++y) {
      if (ink(x, y)) {
        right = x;
        break;
      }
    }
  }
  if (right < 0)
    return;
  pSlot->m_ContentBox = FX_RECT(left - 2, top - 2, right + 2, bottom + 3);
  pSlot->m_bHasContent = 1;
  float cx = static_cast<float>(pSlot->m_ContentBox.left);
  float cy = static_cast<float>(pSlot->m_ContentBox.top);
  if (matrix.IsInvertible())
    matrix.GetInverse().TransformPoint(cx, cy);
  pSlot->m_fContentLeft = cx;
  pSlot->m_fContentTop = cy;
}
