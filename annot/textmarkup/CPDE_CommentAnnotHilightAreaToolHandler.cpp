/*
 * Turns a rectangle dragged with the mouse into area highlights. Button down records the anchor
 * point, view and page; moves and wheel turns update the far corner and the last page; button up
 * cuts the rectangle into one quad per page, hands each to CreateMarkup, and clears the state
 * through Reset. OnDraw paints from the same fields, so the preview exists just while m_bDragging
 * is set. Points and m_DragRect are in device coordinates, and are converted to page coordinates
 * when a comment is made.
 */
#include "annot/textmarkup/CPDE_CommentAnnotHilightAreaToolHandler.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

#include "annot/framework/annot_utilities.h"
#include "annot/markup/markup_utilities.h"
#include "annot/textmarkup/CPDE_CommentAnnot.h"
#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "platform/ui/window_handles.h"

namespace {

// COLORREF 0x7D0000 at alpha 127.
constexpr FX_ARGB kAreaColor = 0x7F00007Du;

int PageIndexOf(IPDE_PageView* pPageView) {
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  return pPage ? pPage->GetPageIndex() : -1;
}

}  // namespace

// Ends the drag. The page coordinates of the start and current points keep their old values, which
// does no harm because OnDraw reads them during a drag alone and OnLButtonDown sets them anew.
void CPDE_CommentAnnotHilightAreaToolHandler::Reset() {
  m_bDragging = 0;
  m_Start = m_Current = PDE_Point();
  m_nFirstPage = m_nLastPage = -1;
  m_DragRect = FX_RECT();
  m_pPageView = nullptr;
  m_pFirstView = nullptr;
}

int CPDE_CommentAnnotHilightAreaToolHandler::OnLButtonDown(IPDE_PageView* pPageView, UINT nFlags,
                                                           const PDE_Point& point) {
  (void)nFlags;
  if (!pPageView)
    return 0;
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  // Focus and selection of existing comments are dropped before the drag begins. Focus is cleared
  // through the page that holds the focused comment, so a comment without a page is passed over.
  if (CReader_Annot* pFocus = pDoc ? pDoc->GetFocusAnnot() : nullptr)
    if (IPDE_PEPage* pPage = pFocus->GetPage())
      pPage->SetFocusAnnot(nullptr);
  if (pDoc)
    pDoc->ClearSelectedAnnots();
  m_bDragging = 1;
  m_Start = m_Current = point;
  m_DragRect = FX_RECT();
  // m_pFirstView stays on the page where the button went down until Reset, while m_pPageView
  // follows the pointer from page to page.
  m_pPageView = m_pFirstView = pPageView;
  m_nFirstPage = m_nLastPage = PageIndexOf(pPageView);
  pPageView->DevicePointToPage(point.x, point.y, m_StartX, m_StartY);
  m_CurrentX = m_StartX;
  m_CurrentY = m_StartY;
  return 1;
}

void CPDE_CommentAnnotHilightAreaToolHandler::SetToolCursor(IPDE_PageView* pPageView) {
  MKA_SetAnnotCursor(m_pApp, pPageView, 2);
}

int CPDE_CommentAnnotHilightAreaToolHandler::OnMouseMove(IPDE_PageView* pPageView, UINT nFlags,
                                                         const PDE_Point& point) {
  SetToolCursor(pPageView);
  if (!m_bDragging || !pPageView)
    return 1;
  // Past the window's edge the view scrolls 20 pixels per move.
  if (QWidget* pWindow = platform::GetHandleWidget(pPageView->GetWindowHandle())) {
    // For a window 800 wide, x = 799 gives no scroll, x = 800 gives 20 and x = -1 gives -20.
    const int dx = point.x < 0 ? -20 : point.x >= pWindow->width() ? 20 : 0;
    const int dy = point.y < 0 ? -20 : point.y >= pWindow->height() ? 20 : 0;
    if (dx || dy)
      if (IPDE_DocView* pDocView = pPageView->GetDocView()) {
        PDE_Point scrolled;
        pDocView->ScrollBy(scrolled, dx, dy);
      }
  }
  m_pPageView = pPageView;
  m_nLastPage = PageIndexOf(pPageView);
  if (point.x == m_Current.x && point.y == m_Current.y)
    return 0;
  PDE_Point end = point;
  if (nFlags & MK_SHIFT) {
    // Shift makes the area square by using the shorter side, while each axis keeps its direction.
    // From (100, 100) to (40, 130) the distances are 60 and 30, so side is 30 and the end becomes
    // (70, 130).
    const int side = std::min(std::abs(end.x - m_Start.x), std::abs(end.y - m_Start.y));
    end.x = m_Start.x + (end.x >= m_Start.x ? side : -side);
    end.y = m_Start.y + (end.y >= m_Start.y ? side : -side);
  }
  const FX_RECT previous = m_DragRect;
  m_Current = end;
  m_DragRect = FX_RECT(m_Start.x, m_Start.y, end.x, end.y);
  if (m_pFirstView)
    m_pFirstView->DevicePointToPage(m_Start.x, m_Start.y, m_StartX, m_StartY);
  pPageView->DevicePointToPage(end.x, end.y, m_CurrentX, m_CurrentY);
  // The copies are normalized, not m_DragRect itself, which keeps its direction from start to end.
  // Redrawing the union of the old and new rectangles also erases the strip left behind when the
  // area shrinks.
  FX_RECT dirty = m_DragRect;
  dirty.Normalize();
  FX_RECT old = previous;
  old.Normalize();
  annot::InvalidateDeviceRect(pPageView, annot::Inflated(annot::UnionOf(old, dirty), 2));
  return 1;
}

int CPDE_CommentAnnotHilightAreaToolHandler::OnMouseWheel(IPDE_PageView* pPageView, UINT nFlags, short zDelta,
                                                          const PDE_Point& point) {
  (void)nFlags;
  (void)zDelta;
  (void)point;
  // Turning the wheel can bring another page under a still pointer. The last page then has to
  // change here, since no mouse move reports it.
  if (pPageView && pPageView != m_pPageView && m_bDragging) {
    m_pPageView = pPageView;
    m_nLastPage = PageIndexOf(pPageView);
    FX_RECT page;
    pPageView->GetPageRect(page);
    annot::InvalidateDeviceRect(pPageView, page);
  }
  return 0;
}

int CPDE_CommentAnnotHilightAreaToolHandler::OnLButtonUp(IPDE_PageView* pPageView, UINT nFlags,
                                                         const PDE_Point& point) {
  (void)nFlags;
  (void)point;
  if (!m_bDragging) {
    Reset();
    return 1;
  }
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  IPDE_DocView* pDocView = pDoc ? pDoc->GetActiveDocView() : nullptr;
  if (!pDocView && pPageView)
    pDocView = pPageView->GetDocView();
  // A drag may run upwards: from page 4 to page 2 the loop still visits 2, 3, 4. If either page is
  // unknown (-1), first is -1 and the loop makes nothing.
  const int first = std::min(m_nFirstPage, m_nLastPage);
  const int last = std::max(m_nFirstPage, m_nLastPage);
  FX_RECT drag = m_DragRect;
  drag.Normalize();
  bool bMade = false;
  bool bStopped = false;
  for (int page = first; pDocView && page >= 0 && page <= last; ++page) {
    IPDE_PageView* pView = pDocView->GetPageView(page);
    if (!pView)
      continue;
    FX_RECT pageRect;
    pView->GetPageRect(pageRect);
    // Each page gets just the part of the rectangle that lies on it, so a drag over two pages
    // gives two separate comments.
    FX_RECT area = pageRect;
    area.Intersect(drag);
    CFX_FloatRect r;
    pView->DeviceRectToPage(area.left, area.top, area.right, area.bottom, r);
    r.Normalize();
    // A rectangle too small to mark ends the whole operation: nothing more
    // is made and the tool stays.
    if (area.IsEmpty() || (r.Width() < 2 && r.Height() <= 2)) {
      bStopped = true;
      break;
    }
    PDE_TextQuadArray runs;
    PDE_TextQuad quad;
    // The corners run along the bottom edge from left to right, then back along the top edge.
    quad.points[0] = CFX_PointF(r.left, r.bottom);
    quad.points[1] = CFX_PointF(r.right, r.bottom);
    quad.points[2] = CFX_PointF(r.right, r.top);
    quad.points[3] = CFX_PointF(r.left, r.top);
    runs.Add(quad);
    CPDE_CommentAnnot* pComment = nullptr;
    if (CreateMarkup(pView, pComment, runs) && pComment) {
      // The comment is an ordinary "Highlight"; this entry in its dictionary is what marks it as
      // an area.
      pComment->GetAnnotDict()->SetAtString("AreaHi", CFX_ByteString("AreaHi"));
      bMade = true;
    }
    annot::InvalidateDeviceRect(pView, annot::Inflated(pageRect, 3));
  }
  if (bMade && pDoc)
    pDoc->SetModified();
  if (m_pFirstView)
    annot::InvalidateDeviceRect(m_pFirstView, annot::Inflated(drag, 3));
  // The drag state is cleared before ApplyKeepTool runs, so a redraw it causes finds no rectangle
  // to paint.
  Reset();
  if (!bStopped)
    ApplyKeepTool();
  return 1;
}

int CPDE_CommentAnnotHilightAreaToolHandler::OnDraw(IPDE_PageView* pPageView, CFX_RenderDevice* pDevice,
                                                     const CFX_Matrix* pMatrix) {
  (void)pPageView;
  (void)pMatrix;
  if (!m_bDragging || !pDevice)
    return 1;
  // The start follows the first page when the view scrolled meanwhile.
  PDE_Point start = m_Start;
  if (m_pFirstView)
    m_pFirstView->PagePointToDevice(m_StartX, m_StartY, start.x, start.y);
  FX_RECT rect(start.x, start.y, m_Current.x, m_Current.y);
  // A drag to the left or upwards gives swapped edges: (200, 150) to (120, 90) becomes (120, 90,
  // 200, 150) before the empty test and the fill.
  rect.Normalize();
  if (!rect.IsEmpty())
    pDevice->FillRect(rect, kAreaColor);
  return 1;
}
