/*
 * Keeps an embedded page viewer in step with the size, page, zoom and centre point a module asks
 * for. SetViewSize has to come before SetPosition, because the stored size decides where the
 * centre lies; GetBitmap and Render then hand on the inner viewer's results. The inner viewer's
 * callbacks go to the event handler, which paints the surroundings of the pages and tells the
 * module's handler about the start and end. The inner viewer may be null, so each use of it is
 * guarded.
 */
#include "app/core/CPE_RenderViewerImpl.h"

#include <cmath>

#include "api/IPDE_DocView.h"
#include "api/IPDE_PDViewer.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_ToRenderPage.h"
#include "api/IPDE_ViewerContentProvider.h"
#include "api/IReader_DispViewerHandler.h"
#include "app/core/CPDE_ViewerImpl.h"
#include "app/core/page_decoration.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/graphics/CFX_Matrix.h"
#include "engine/pdf/CPDF_Page.h"

namespace {
// The type tag: one constant for every off-screen viewer.
const char kTypeTag[] = "CPE_RenderViewerImpl";
}  // namespace

void CPE_RenderViewerEventHandlerImpl::OnEraseBackground(CFX_DIBitmap* pBitmap) {
  if (pBitmap)
    pBitmap->Clear(kWorkspaceColor);
}

void CPE_RenderViewerEventHandlerImpl::OnDrawPageDecoration(CFX_DIBitmap* pBitmap, IPDE_ToRenderPage* pPage) {
  if (!pBitmap || !pPage)
    return;
  CFX_FxgeDevice device;
  if (!device.Attach(pBitmap))
    return;
  FX_RECT rect;
  pPage->GetPageRect(rect, 0);
  // The viewport is the size last given to SetViewSize, not the size of the bitmap being drawn on.
  const FX_RECT viewport(0, 0, m_pViewer->GetViewWidth(), m_pViewer->GetViewHeight());
  for (int edge : {kPageEdgeTop, kPageEdgeLeft, kPageEdgeBottom, kPageEdgeRight})
    DrawPageFrameEdge(&device, rect, viewport, edge);
  DrawPageShadow(&device, rect);
}

void CPE_RenderViewerEventHandlerImpl::OnRenderStart() {
  if (m_pHandler)
    m_pHandler->OnRenderStart();
}

void CPE_RenderViewerEventHandlerImpl::OnRenderFinished() {
  if (m_pHandler)
    m_pHandler->OnRenderFinished();
}

IReader_DispViewer* NewRenderViewer(IPDE_DocView* pDocView, IReader_DispViewerHandler* pHandler) {
  return new CPE_RenderViewerImpl(pDocView, pHandler);
}

CPE_RenderViewerImpl::CPE_RenderViewerImpl(IPDE_DocView* pDocView, IReader_DispViewerHandler* pHandler)
    : m_pEventHandler(std::make_unique<CPE_RenderViewerEventHandlerImpl>(pHandler, this)), m_pDocView(pDocView) {
  // Without a view or document the viewer is still requested, with a null content provider.
  IPDE_PEDocument* pDoc = pDocView ? pDocView->GetDocument() : nullptr;
  m_pViewer = CreatePDViewer(pDoc ? pDoc->GetRenderContentProvider() : nullptr, 0, 0, 0);
  if (m_pViewer) {
    m_pViewer->SetMargins(400, 400);
    m_pViewer->SetDrawAnnotations(1);
    m_pViewer->SetEventHandler(m_pEventHandler.get());
  }
}

CPE_RenderViewerImpl::~CPE_RenderViewerImpl() {
  // The viewer goes first: it was given a raw pointer to the event handler, which must outlive it.
  if (m_pViewer)
    m_pViewer->Release();
  m_pViewer = nullptr;
  m_pEventHandler.reset();
}

void CPE_RenderViewerImpl::SetViewSize(int width, int height) {
  m_nViewWidth = width;
  m_nViewHeight = height;
  if (m_pViewer)
    m_pViewer->SetViewportSize(width, height);
}

CFX_DIBitmap* CPE_RenderViewerImpl::GetBitmap() { return m_pViewer ? m_pViewer->Render(1) : nullptr; }

// Continues a rendering in progress; the inner viewer's own Render is called by GetBitmap.
int CPE_RenderViewerImpl::Render() { return m_pViewer ? m_pViewer->ContinueRender() : 0; }

const void* CPE_RenderViewerImpl::GetTypeTag() { return kTypeTag; }

void CPE_RenderViewerImpl::SetPosition(int nPage, double zoom, float x, float y) {
  if (!m_pViewer)
    return;
  const int rotation = m_pDocView ? m_pDocView->GetRotation() : 0;
  if (rotation != m_pViewer->GetRotation()) {
    m_pViewer->SetRotation(rotation);
    m_pViewer->GoToPageEx(nPage, 1);
  }
  // m_bPositioned forces the first call to go to the page even when the new viewer already reports
  // that page as current.
  if (nPage != m_pViewer->GetCurrentPage() || !m_bPositioned) {
    m_pViewer->GoToPageEx(nPage, 1);
    m_bPositioned = 1;
  }
  // The last zoom starts at 0, so the first real zoom is applied; later calls with practically the
  // same zoom skip the work.
  if (std::fabs(m_dLastZoom - zoom) > 0.001)
    m_pViewer->SetZoom(1, zoom, -1, -1, 1);
  m_dLastZoom = zoom;
  int px = 0;
  int py = 0;
  // Converted only now, since the pixel position depends on the page, rotation and zoom set above.
  // The scroll then moves by the distance from the centre: in a view 800 wide, a point at pixel
  // 500 scrolls by 500 - 400 = 100 and ends at 400.
  PageToDevice(nPage, x, y, &px, &py);
  m_pViewer->SetScrollX(m_pViewer->GetScrollX() + px - m_nViewWidth / 2);
  m_pViewer->SetScrollY(m_pViewer->GetScrollY() + py - m_nViewHeight / 2, 1, 0);
}

void CPE_RenderViewerImpl::PageToDevice(int nPage, float x, float y, int* pX, int* pY) {
  CFX_Matrix matrix;
  IPDE_ToRenderPage* pSlot = m_pViewer ? m_pViewer->GetPage(nPage) : nullptr;
  FX_RECT rect;
  if (pSlot)
    pSlot->GetPageRect(rect, 1);
  IPDE_PEDocument* pDoc = m_pDocView ? m_pDocView->GetDocument() : nullptr;
  // For document kind 1, or without a page, the matrix stays as constructed and the page rectangle
  // plays no part.
  if (pSlot && pDoc && pDoc->GetDocumentKind() != 1) {
    IPDE_ViewerContentProvider* pProvider = pDoc->GetRenderContentProvider();
    if (CPDF_Page* pPage = pProvider ? pProvider->GetPDFPage(nPage) : nullptr)
      pPage->GetDisplayMatrix(matrix, rect.left, rect.top, rect.Width(), rect.Height(), m_pViewer->GetRotation());
  }
  // Changes x and y in place; adding a half before cutting the fraction rounds 12.4 to 12 and 12.5
  // to 13.
  matrix.TransformPoint(x, y);
  *pX = static_cast<int>(std::trunc(x + 0.5f));
  *pY = static_cast<int>(std::trunc(y + 0.5f));
}
