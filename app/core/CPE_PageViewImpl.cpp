/*
 * Answers for one page as one document view shows it, passing window, layout and drawing requests
 * on to the site; without a site they give 0, null or an empty result, or leave the outputs alone.
 * Client and page coordinates are converted through the site's display matrix, inverted for the
 * way back to the page. Annotation hits and repaints walk the page's annotations and take their
 * boxes from the application's handler manager. Ruler guides are kept in sorted lists and
 * addressed by index. The destructor detaches the view from the document and from its
 * accessibility proxy.
 */
#include "app/core/CPE_PageViewImpl.h"

#include <algorithm>
#include <cmath>

#include "app/core/CAccProxyObjects.h"

#include "api/CReader_AnnotHandlerMgr.h"
#include "api/IPDE_DocView.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/CPE_DocViewImpl.h"
#include "api/IReader_TextPage.h"
#include "api/PDE_TextCharInfo.h"
#include "engine/pdf/CPDF_Document.h"
#include "api/IReader_MousePtHandler.h"
#include "app/core/CReader_AnnotIteratorEx.h"
#include "app/core/IPE_ViewPageSite.h"
#include "app/core/app_host.h"
#include "engine/doc/CPDF_OCContext.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/graphics/CFX_Matrix.h"
#include "platform/ui/window_handles.h"

CPE_PageViewImpl::CPE_PageViewImpl(IPDE_PEPage* pPage, IPE_ViewPageSite* pSite) : m_pPage(pPage), m_pSite(pSite) {}

CPE_PageViewImpl::~CPE_PageViewImpl() {
  // The document lets go of this view as the one under the mouse (the tool
  // hears that the mouse left it) and of the object met in it.
  if (auto* pDoc = m_pPage ? dynamic_cast<CPE_DocumentImpl*>(m_pPage->GetDocument()) : nullptr)
    pDoc->ForgetPageView(this);
  // Clients still holding the proxy are answered "not connected".
  if (m_pAccProxy)
    m_pAccProxy->Disconnect();
}

CDataType* CPE_PageViewImpl::HitTestMousePoint(int x, int y) {
  IPDE_DocView* pDocView = GetDocView();
  if (pDocView && pDocView->IsReadMode())
    return nullptr;
  CPE_AppImpl* pApp = GetHostApp();
  IReader_MousePtHandler* pHandler = pApp ? pApp->GetToolMousePtHandler() : nullptr;
  return pHandler ? pHandler->HitTest(this, x, y) : nullptr;
}

int CPE_PageViewImpl::IsOverlayShown() { return m_pSite ? m_pSite->IsOverlayShown() : 0; }

int CPE_PageViewImpl::IsViewerBusy() { return m_pSite ? m_pSite->IsViewerBusy() : 0; }

void* CPE_PageViewImpl::GetAccessibleProxy() {
  // A reader of the proxy walks the page's content: it is loaded first.
  if (m_pPage)
    m_pPage->GetPDFPage();
  // Made on the first request and reused after that; the destructor only disconnects it, so a
  // client may hold it longer than this view lives.
  if (!m_pAccProxy)
    m_pAccProxy = CAccPageProxyObject::Create(this);
  // The pointer leaves as void*, so a receiver has to cast it back to CBaseProxyObject*, not to
  // the derived class: the two addresses need not be equal.
  return static_cast<CBaseProxyObject*>(m_pAccProxy);
}

// A 0 means that no matrix was supplied. The conversions below test it before they use the matrix.
int CPE_PageViewImpl::GetDisplayMatrix(CFX_Matrix& matrix) { return m_pSite ? m_pSite->GetDisplayMatrix(matrix) : 0; }

// Without a site the outputs are not written, here and in ScreenToClient, so a caller presets
// them.
void CPE_PageViewImpl::ClientToScreen(int x, int y, int& outX, int& outY) {
  if (m_pSite)
    m_pSite->ClientToScreen(x, y, outX, outY);
}

void CPE_PageViewImpl::ScreenToClient(int x, int y, int& outX, int& outY) {
  if (m_pSite)
    m_pSite->ScreenToClient(x, y, outX, outY);
}

// Nothing reports a failure: with no matrix, or one that cannot be inverted, outX and outY keep
// what the caller put there.
void CPE_PageViewImpl::DevicePointToPage(int x, int y, float& outX, float& outY) {
  CFX_Matrix matrix;
  if (!GetDisplayMatrix(matrix) || !matrix.IsInvertible())
    return;
  float px = static_cast<float>(x);
  float py = static_cast<float>(y);
  matrix.GetInverse().TransformPoint(px, py);
  outX = px;
  outY = py;
}

void CPE_PageViewImpl::DeviceRectToPage(int left, int top, int right, int bottom, CFX_FloatRect& rect) {
  CFX_Matrix matrix;
  if (!GetDisplayMatrix(matrix) || !matrix.IsInvertible())
    return;
  // The smaller device y goes into the bottom slot, as CFX_FloatRect takes its edges in the order
  // left, bottom, right, top.
  CFX_FloatRect device(static_cast<float>(left), static_cast<float>(top), static_cast<float>(right),
                       static_cast<float>(bottom));
  device.Normalize();
  matrix.GetInverse().TransformRect(device);
  // The inverse may turn an axis round, so the edges are put in order again and callers get left
  // <= right and bottom <= top in page space.
  device.Normalize();
  rect = device;
}

void CPE_PageViewImpl::PagePointToDevice(float x, float y, int& outX, int& outY) {
  CFX_Matrix matrix;
  if (!GetDisplayMatrix(matrix))
    return;
  matrix.TransformPoint(x, y);
  // Adding a half before the cast, which cuts the fraction off, rounds coordinates from zero up to
  // the nearest pixel: 10.4 gives 10 and 10.6 gives 11.
  outX = static_cast<int>(x + 0.5f);
  outY = static_cast<int>(y + 0.5f);
}

void CPE_PageViewImpl::PageRectToDevice(float left, float right, float bottom, float top, FX_RECT& rect) {
  CFX_Matrix matrix;
  if (!GetDisplayMatrix(matrix))
    return;
  // The parameters come as left, right, bottom, top but the constructor wants left, bottom, right,
  // top; swapping the middle two would still compile.
  CFX_FloatRect page(left, bottom, right, top);
  matrix.TransformRect(page);
  // Device space runs downwards: the rectangle's top is its smaller y.
  rect.left = static_cast<int>(page.left + 0.5f);
  // Each edge is rounded by itself, not the width or height, so two rectangles that share a page
  // edge also meet at the same pixel.
  rect.right = static_cast<int>(page.right + 0.5f);
  rect.top = static_cast<int>(page.bottom + 0.5f);
  rect.bottom = static_cast<int>(page.top + 0.5f);
}

int CPE_PageViewImpl::IsVisible() { return m_pSite ? m_pSite->IsVisible() : 0; }

FX_RECT& CPE_PageViewImpl::GetPageRect(FX_RECT& rect) {
  // Cleared first, so without a site the caller gets a default rectangle and not its old contents.
  // GetVisiblePageRect does the same.
  rect = FX_RECT();
  if (m_pSite)
    m_pSite->GetPageRect(rect, 0);
  return rect;
}

// The page's rectangle at the present layout (not the last frame's), so a
// page scrolled out of view has its place too.
static FX_RECT LaidOutPageRect(IPE_ViewPageSite* pSite) {
  FX_RECT rect;
  if (pSite)
    pSite->GetPageRect(rect, 1);
  return rect;
}

int CPE_PageViewImpl::GetPageHeight() { return LaidOutPageRect(m_pSite).Height(); }

int CPE_PageViewImpl::GetPageWidth() { return LaidOutPageRect(m_pSite).Width(); }

CFX_FloatRect& CPE_PageViewImpl::GetVisiblePageRect(CFX_FloatRect& rect) {
  rect = CFX_FloatRect();
  if (m_pSite)
    m_pSite->GetVisiblePageRect(rect);
  return rect;
}

float CPE_PageViewImpl::GetZoomScale() { return m_pSite ? m_pSite->GetZoomScale() : 0.0f; }

int CPE_PageViewImpl::GetCharRectAtPoint(int x, int y, CFX_FloatRect& rect) {
  CFX_Matrix matrix;
  // The matrix is tested here although DevicePointToPage tests it again: that method fails
  // silently, and px and py would stay 0, so a character at the page's origin could be answered
  // for an unrelated point.
  if (!m_pPage || !GetDisplayMatrix(matrix) || !matrix.IsInvertible())
    return 0;
  float px = 0;
  float py = 0;
  DevicePointToPage(x, y, px, py);
  IReader_TextPage* pTextPage = m_pPage->GetTextPage();
  PDE_TextCharInfo info;
  info.charIndex = -1;
  info.isBefore = 1;
  if (!pTextPage || !pTextPage->GetCharInfoAtPos(px, py, info))
    return 0;
  // The box is in page space, as the text page gave it. It is written only on success; after a 0
  // the caller's rectangle is unchanged.
  rect.left = info.left;
  rect.right = info.right;
  rect.bottom = info.bottom;
  rect.top = info.top;
  return 1;
}

namespace {

// The engine dictionary of an annotation object, null without one.
CPDF_Dictionary* AnnotDictOf(CReader_Annot* pAnnot) {
  CPDF_Annot* pPDFAnnot = pAnnot->GetPDFAnnot();
  return pPDFAnnot ? pPDFAnnot->GetAnnotDict() : nullptr;
}

}  // namespace

void CPE_PageViewImpl::SetRenderContext(void* pOptions, float scale, void* pRecord,
                                        CPDF_OCContext* pOCContext) {
  if (m_pSite)
    m_pSite->SetRenderContext(pOptions, scale, pRecord, pOCContext);
}

void CPE_PageViewImpl::InvalidateAnnotsOfType(const char* subtype) {
  CPE_AppImpl* pApp = GetHostApp();
  CReader_AnnotHandlerMgr* pMgr = pApp ? pApp->GetAnnotHandlerMgr() : nullptr;
  const HWND hWnd = GetWindowHandle();
  if (!pMgr || !m_pPage || !hWnd)
    return;
  CReader_AnnotIteratorEx it(m_pPage, 0, 0, 0);
  int pos = -1;
  while (CReader_Annot* pAnnot = it.Next(pos)) {
    // With a subtype asked for, an annotation without a dictionary is passed over; with null no
    // dictionary is needed and it is repainted too.
    if (subtype) {
      CPDF_Dictionary* pDict = AnnotDictOf(pAnnot);
      if (!pDict || pDict->GetString("Subtype") != subtype)
        continue;
    }
    FX_RECT box;
    pMgr->GetViewBBox(box, this, pAnnot);
    // An empty or reversed box has nothing to repaint.
    if (box.right <= box.left || box.bottom <= box.top)
      continue;
    const platform::WinRect rect{box.left, box.top, box.right, box.bottom};
    platform::InvalidateRect(hWnd, &rect);
  }
}

// Tests run from cheap to costly: optional content, bounding box, subtype, and last the handler's
// own hit test, which has the final word on shapes that do not fill their box. The first
// annotation to pass ends the walk.
CReader_Annot* CPE_PageViewImpl::GetAnnotAtPoint(int x, int y, const char* subtype) {
  CPE_AppImpl* pApp = GetHostApp();
  CReader_AnnotHandlerMgr* pMgr = pApp ? pApp->GetAnnotHandlerMgr() : nullptr;
  if (!pMgr || !m_pPage)
    return nullptr;
  IPDE_DocView* pDocView = GetDocView();
  // Without a document view or a context, no annotation is left out for its optional-content
  // group.
  CPDF_OCContext* pOC = pDocView ? pDocView->GetOCContext() : nullptr;
  const PDE_Point point{x, y};
  // Topmost first, with the document's current annotation ahead of the rest.
  CReader_AnnotIteratorEx it(m_pPage, 0, 0, 0);
  int pos = -1;
  while (CReader_Annot* pAnnot = it.Next(pos)) {
    FX_RECT box;
    pMgr->GetViewBBox(box, this, pAnnot);
    // Stays empty for an annotation without a dictionary, which can therefore be hit only when no
    // subtype is asked for.
    CFX_ByteString type;
    if (CPDF_Dictionary* pDict = AnnotDictOf(pAnnot)) {
      type = pDict->GetString("Subtype");
      // An annotation of a hidden optional-content group cannot be hit.
      if (pOC && pDict->KeyExist("OC") && !pOC->CheckOCGVisible(pDict->GetDict("OC")))
        continue;
    }
    // Left and top belong to the box, right and bottom do not: a box from 10 to 20 takes x = 10
    // and x = 19 but not 20.
    if (x < box.left || x >= box.right || y < box.top || y >= box.bottom)
      continue;
    if (subtype && type != subtype)
      continue;
    if (pMgr->HitTest(this, pAnnot, point))
      return pAnnot;
  }
  return nullptr;
}

HWND CPE_PageViewImpl::GetWindowHandle() { return m_pSite ? m_pSite->GetViewerWindow() : nullptr; }

void* CPE_PageViewImpl::GetInputMethod() { return m_pSite ? m_pSite->GetInputMethod() : nullptr; }

int CPE_PageViewImpl::GotoDest(int nFitType, const CFX_ArrayTemplate<float>* pParams) {
  return GotoDestImpl(nFitType, pParams);
}

int CPE_PageViewImpl::GotoDestImpl(int nFitType, const CFX_ArrayTemplate<float>* pParams) {
  IPDE_PEDocument* pDoc = m_pPage ? m_pPage->GetDocument() : nullptr;
  CPDF_Document* pPDFDoc = pDoc ? pDoc->GetPDFDocument() : nullptr;
  const int nPage = GetPageIndex();
  // GetPageIndex answers -1 without a page, so the range is checked before the document is asked
  // for the page.
  if (!pPDFDoc || nPage < 0 || nPage >= pPDFDoc->GetPageCount() || !pPDFDoc->GetPage(nPage))
    return 0;
  // The document view builds the destination [page /Fit params...] and has
  // its window go there.
  if (auto* pDocView = dynamic_cast<CPE_DocViewImpl*>(GetDocView()))
    pDocView->GotoDest(nPage, nFitType, pParams);
  // Says that the page exists in the document; it is returned too when the document view is of
  // another class and was not told to go anywhere.
  return 1;
}

int CPE_PageViewImpl::ShowPage() {
  if (IPDE_DocView* pDocView = GetDocView())
    pDocView->GotoPage(GetPageIndex());
  return 1;
}

int CPE_PageViewImpl::GetPageIndex() { return m_pPage ? m_pPage->GetPageIndex() : -1; }

CPDF_Page* CPE_PageViewImpl::GetPDFPage() { return m_pPage ? m_pPage->GetPDFPage() : nullptr; }

void CPE_PageViewImpl::GetCurrentDest(PDE_DestInfo& dest) {
  if (m_pSite)
    m_pSite->GetCurrentDest(dest);
}

void CPE_PageViewImpl::DrawRegion(HDC hDC, void* pRegion, int bDraw, int bReplace) {
  if (m_pSite)
    m_pSite->DrawRegion(hDC, pRegion, bDraw, bReplace);
}

void CPE_PageViewImpl::DrawHighlightRects(HDC hDC, const PDE_FloatRectArray& rects, int bDraw, int bReplace) {
  if (m_pSite)
    m_pSite->DrawHighlightRects(hDC, rects, bDraw, bReplace);
}

void CPE_PageViewImpl::AddRectsToRegion(const PDE_FloatRectArray& rects, void* pRegion) {
  if (m_pSite)
    m_pSite->AddRectsToRegion(rects, pRegion);
}

FX_RECT& CPE_PageViewImpl::GetPageDeviceRect(FX_RECT& rect) {
  // The page's own rectangle, not its cell with its share of the gaps: note
  // popups keep to it and page lookups by rectangle need the gaps. It is
  // taken from the layout, so a page scrolled out of view has its place too.
  rect = LaidOutPageRect(m_pSite);
  return rect;
}

IPDE_DocView* CPE_PageViewImpl::GetDocView() { return m_pSite ? m_pSite->GetDocView() : nullptr; }

// The list has to be ascending already. Adding 20 to {10, 20, 20, 30} answers 3, behind its
// equals. Indices held for guides at or past the new place are then one too low.
int CPE_PageViewImpl::AddGuide(std::vector<float>& guides, float value) {
  const auto it = std::upper_bound(guides.begin(), guides.end(), value);
  const int index = static_cast<int>(it - guides.begin());
  guides.insert(it, value);
  return index;
}

// An index out of range is ignored, so the -1 of a failed search can be passed in directly. Guides
// behind the removed one move down by one.
void CPE_PageViewImpl::RemoveGuide(std::vector<float>& guides, int index) {
  if (index >= 0 && index < static_cast<int>(guides.size()))
    guides.erase(guides.begin() + index);
}

// Binary search that weighs every guide it probes. That finds the nearest one, since the range
// closes between the two neighbours of v and both have been probed by then. With {100, 200, 300},
// v = 205 and bounds 0 and 20, the tolerance is 10: 200 is probed first and kept at distance 5,
// 300 is too far, and index 1 is answered.
int CPE_PageViewImpl::FindGuide(const std::vector<float>& guides, float v, float a, float b) {
  const float tolerance = std::fabs(b - a) / 2;
  // Also a ceiling: however wide the bounds, a guide 5000 or more away is not chosen.
  float bestDistance = 5000.0f;
  int best = -1;
  int low = 0;
  int high = static_cast<int>(guides.size()) - 1;
  while (low <= high) {
    const int mid = (low + high) / 2;
    const float g = guides[static_cast<size_t>(mid)];
    if (g == v)
      return mid;
    const float distance = std::fabs(g - v);
    // Both limits are strict, so a guide exactly at the tolerance is missed, and equal bounds
    // leave only the exact match above.
    if (g > v - tolerance && g < v + tolerance && distance < bestDistance) {
      bestDistance = distance;
      best = mid;
    }
    if (g < v)
      low = mid + 1;
    else
      high = mid - 1;
  }
  return best;
}
