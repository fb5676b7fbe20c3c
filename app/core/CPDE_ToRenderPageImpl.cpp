/*
 * Supplies one page slot with its rectangles, its engine page and its pixel size at zoom 1.
 * Rectangles come from the viewer or its layout, and the engine page from the content provider.
 */
#include "app/core/CPDE_ToRenderPageImpl.h"

#include "api/IPDE_ViewerContentProvider.h"
#include "api/IPDE_ViewerPageLayout.h"
#include "api/PDE_ViewerSettings.h"
#include "app/core/CPDE_ViewerImpl.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/pdf/CPDF_AnnotDisplayList.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_ProgressiveRenderer.h"
#include "engine/pdf/CPDF_RenderContext.h"

CPDE_ToRenderPageImpl::Tile::Tile() = default;

CPDE_ToRenderPageImpl::Tile::~Tile() {
  // The renderer uses the context and the device, the device the bitmap.
  renderer.reset();
  context.reset();
  device.reset();
  bitmap.reset();
}

CPDE_ToRenderPageImpl::PageJob::PageJob() = default;

// The same order as for a tile, but the bitmap is shared: its reset only gives up this job's hold
// on it.
CPDE_ToRenderPageImpl::PageJob::~PageJob() {
  renderer.reset();
  context.reset();
  device.reset();
  bitmap.reset();
}

CPDE_ToRenderPageImpl::CPDE_ToRenderPageImpl(CPDE_ViewerImpl* pViewer, int nIndex)
    : m_nIndex(nIndex), m_pViewer(pViewer) {}

CPDE_ToRenderPageImpl::~CPDE_ToRenderPageImpl() {
  DropTiles();
  m_pPageJob.reset();
  m_pAnnots.reset();
}

// With bUpdate and a layout, the rectangle is read afresh and stored in m_Rect, while m_nRectFrame
// stays as it was. Otherwise the viewer answers through FramePageRect.
void CPDE_ToRenderPageImpl::GetPageRect(FX_RECT& rect, int bUpdate) {
  if (bUpdate && m_pViewer->GetLayout()) {
    m_Rect = m_pViewer->GetLayout()->GetVisiblePageRect(m_nIndex);
    rect = m_Rect;
    return;
  }
  rect = m_pViewer->FramePageRect(this);
}

void CPDE_ToRenderPageImpl::GetPageBox(FX_RECT& rect) {
  rect = m_pViewer->GetLayout() ? m_pViewer->GetLayout()->GetPageRect(m_nIndex) : FX_RECT();
}

CPDF_Page* CPDE_ToRenderPageImpl::GetPDFPage() {
  // A page that let go of its dictionaries since is loaded again by its
  // provider (the same object).
  if (!m_bPDFPageFetched || (m_pPDFPage && m_pPDFPage->IsUnloaded())) {
    // Set before the provider is asked, so a null page is remembered too and later calls return it
    // without asking again.
    m_bPDFPageFetched = true;
    if (IPDE_ViewerContentProvider* pProvider = m_pViewer->GetProvider())
      m_pPDFPage = pProvider->GetPDFPage(m_nIndex);
  }
  return m_pPDFPage;
}

void CPDE_ToRenderPageImpl::UpdatePixelSize(int dpiX, int dpiY, int nRotation) {
  // p(v, dpi): the integer part of the single-precision v x dpi / 72.
  auto pixels = [](float v, int dpi) {
    // 595.3 points at 96 dpi give 793.73, so 793 pixels. Zero, negative, NaN and too large results
    // become 0, because converting an out-of-range float to int is undefined.
    const float p = v * static_cast<float>(dpi) / 72.0f;
    return p > 0 && p < 2147483647.0f ? static_cast<int>(p) : 0;
  };
  // An odd rotation swaps the sides, and each side takes its resolution along: 612 x 792 points at
  // 96 dpi give 816 x 1056 for rotation 0 and 1056 x 816 for rotation 1.
  if (nRotation % 2 == 0) {
    m_nPixelWidth = pixels(m_fWidth, dpiX);
    m_nPixelHeight = pixels(m_fHeight, dpiY);
  } else {
    m_nPixelWidth = pixels(m_fHeight, dpiY);
    m_nPixelHeight = pixels(m_fWidth, dpiX);
  }
}

void CPDE_ToRenderPageImpl::DropTiles() { m_Tiles.clear(); }
