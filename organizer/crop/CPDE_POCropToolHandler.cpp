/*
 * Lets the user draw, move and resize a crop rectangle on a page in the view and hands it to the
 * crop dialog. A press picks one of three drags (resize at a corner handle, move inside, draw
 * elsewhere), mouse moves update it and the release stores it. m_CropPage, in page space, is the
 * lasting form; m_Crop and m_Handles are device copies, worked out again through m_pPageView
 * because scrolling and zooming shift them. A double click or Return runs DoCrop, which opens the
 * dialog modally. OnDraw paints the current state and refreshes the device copies on the way.
 */
#include "organizer/crop/CPDE_POCropToolHandler.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "organizer/CPDE_POMgr.h"
#include "organizer/crop/CPDE_POCropDlg.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/tool_feedback.h"
#include "platform/ui/window_handles.h"
#include "platform/win_window_types.h"

namespace {

// "The scope of the page is not effective shear range." and the caption
// "Folivane".
constexpr UINT kOutsidePage = 6602;
constexpr UINT kCaption = 6600;
// Half the side of a corner handle.
constexpr int kHandle = 4;
// The automatic scroll step while dragging outside the window.
constexpr int kScrollStep = 20;

// Callers that repaint the rectangle with its handles pass kHandle + 1, since the handles reach 4
// pixels outside it: an edge pair of 100 and 200 becomes 95 and 205.
FX_RECT Inflated(const FX_RECT& rect, int d) {
  return FX_RECT(rect.left - d, rect.top - d, rect.right + d, rect.bottom + d);
}

// drawRect with a one-pixel pen covers one pixel more than the given width and height, hence the
// subtraction; the maximum keeps an empty rectangle from getting a negative size.
QRect OutlineOf(const FX_RECT& rect) {
  return QRect(rect.left, rect.top, std::max(0, rect.Width() - 1), std::max(0, rect.Height() - 1));
}

QPen Pen(bool bDotted) {
  QPen pen(platform::DeviceContext::ColorOf(CPDE_POCropToolHandler::kOutlineColor));
  pen.setWidth(1);
  if (bDotted)
    pen.setDashPattern({1, 1});
  pen.setCapStyle(Qt::FlatCap);
  return pen;
}

}  // namespace

CPDE_POCropToolHandler::CPDE_POCropToolHandler(IPDE_App* pApp) : m_pApp(pApp) { ResetRect(); }

CPDE_POCropToolHandler::~CPDE_POCropToolHandler() = default;

CFX_ByteString& CPDE_POCropToolHandler::GetName(CFX_ByteString& name) {
  name.Empty();
  return name;
}

// Leaves m_hWnd null when there is no application, document or view; Invalidate and ShowCursor can
// then still use the window of the page view.
void CPDE_POCropToolHandler::TakeWindow() {
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  IPDE_DocView* pView = pDoc ? pDoc->GetActiveDocView() : nullptr;
  m_hWnd = pView ? pView->GetViewerWindow() : nullptr;
}

void CPDE_POCropToolHandler::OnActivate(int nActivation) {
  (void)nActivation;
  TakeWindow();
  m_bActive = 1;
  m_bDialogActive = 0;
}

void CPDE_POCropToolHandler::OnDeactivate() {
  // Has to come before ResetTool, which clears both the rectangle and the window that this repaint
  // needs.
  Invalidate(Inflated(m_Crop, kHandle + 1));
  ResetTool();
}

void CPDE_POCropToolHandler::ResetRect() {
  m_CropPage = CFX_FloatRect();
  m_Crop = FX_RECT();
  m_pPageView = nullptr;
  // Placeholder squares at the window's origin. OnLButtonDown tests handles only when a rectangle
  // is stored, so a press near the top left corner does not hit them.
  for (FX_RECT& handle : m_Handles)
    handle = FX_RECT(0, 0, 6, 6);
}

void CPDE_POCropToolHandler::ResetTool() {
  ResetRect();
  // Must run while m_hWnd is still set; a shown cursor id of 0 means the tool has put up no cursor
  // to take back.
  if (m_hWnd && m_nShownCursor) {
    // The tool's cursor goes with it.
    platform::SetWindowResourceCursor(m_hWnd, 0);
    if (QWidget* pWidget = platform::GetHandleWidget(m_hWnd))
      pWidget->unsetCursor();
  }
  m_nShownCursor = 0;
  m_hWnd = nullptr;
  m_bActive = 0;
  m_bDialogActive = 0;
}

void CPDE_POCropToolHandler::Invalidate(const FX_RECT& rect) const {
  HWND hWnd = m_hWnd ? m_hWnd : (m_pPageView ? m_pPageView->GetWindowHandle() : nullptr);
  if (!hWnd)
    return;
  platform::WinRect area;
  area.left = rect.left;
  area.top = rect.top;
  area.right = rect.right;
  area.bottom = rect.bottom;
  platform::InvalidateRect(hWnd, &area);
}

void CPDE_POCropToolHandler::InvalidateAll() const {
  HWND hWnd = m_hWnd ? m_hWnd : (m_pPageView ? m_pPageView->GetWindowHandle() : nullptr);
  if (hWnd)
    platform::InvalidateRect(hWnd, nullptr);
}

void CPDE_POCropToolHandler::ShowCursor(UINT id) {
  // Prefers the window of the page view, while Invalidate and InvalidateAll prefer m_hWnd.
  HWND hWnd = m_pPageView ? m_pPageView->GetWindowHandle() : m_hWnd;
  if (!hWnd)
    return;
  m_nShownCursor = id;
  if (id == kSizeNWSE || id == kSizeNESW) {
    // The system's diagonal size cursors; the resource id is cleared so the
    // next resource cursor is set again.
    platform::SetWindowResourceCursor(hWnd, 0);
    if (QWidget* pWidget = platform::GetHandleWidget(hWnd))
      pWidget->setCursor(id == kSizeNWSE ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
    return;
  }
  platform::SetWindowResourceCursor(hWnd, id);
}

// Accepts two opposite corners in either order, so a drag up and to the left gives a normal
// rectangle: (80, 90) and (20, 30) become 20, 30, 80, 90.
FX_RECT CPDE_POCropToolHandler::RectOf(int x0, int y0, int x1, int y1) {
  return FX_RECT(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
}

// Gives an empty rectangle without a page view or for an empty input, which callers then notice by
// its width. The conversion may swap edges, so the result is normalized.
FX_RECT CPDE_POCropToolHandler::ToDevice(const CFX_FloatRect& rect) const {
  FX_RECT device;
  if (m_pPageView && !rect.IsEmpty())
    m_pPageView->PageRectToDevice(rect.left, rect.right, rect.bottom, rect.top, device);
  device.Normalize();
  return device;
}

FX_RECT CPDE_POCropToolHandler::GetDeviceRect() const { return ToDevice(m_CropPage); }

// Without a page view the outputs keep their old values; PointToDevice behaves the same way. Set
// m_pPageView before relying on either.
void CPDE_POCropToolHandler::PointToPage(int x, int y, float* px, float* py) const {
  if (m_pPageView)
    m_pPageView->DevicePointToPage(x, y, *px, *py);
}

void CPDE_POCropToolHandler::PointToDevice(float px, float py, int* x, int* y) const {
  if (m_pPageView)
    m_pPageView->PagePointToDevice(px, py, *x, *y);
}

// The anchor is the corner that stays fixed in a draw or resize. Its page position is the one that
// counts, and the device position is derived again here because the page may have scrolled during
// the drag.
void CPDE_POCropToolHandler::AnchorFromPage() { PointToDevice(m_fAnchorX, m_fAnchorY, &m_nAnchorX, &m_nAnchorY); }

// The order is clockwise from the top left, and m_nHit is the index plus 1; the anchor choice in
// OnLButtonDown and the cursor choice in OnMouseMove depend on it. A corner at (100, 50) gets the
// square 96, 46, 104, 54.
void CPDE_POCropToolHandler::BuildHandles(const FX_RECT& r) {
  m_Handles[0] = FX_RECT(r.left - kHandle, r.top - kHandle, r.left + kHandle, r.top + kHandle);
  m_Handles[1] = FX_RECT(r.right - kHandle, r.top - kHandle, r.right + kHandle, r.top + kHandle);
  m_Handles[2] = FX_RECT(r.right - kHandle, r.bottom - kHandle, r.right + kHandle, r.bottom + kHandle);
  m_Handles[3] = FX_RECT(r.left - kHandle, r.bottom - kHandle, r.left + kHandle, r.bottom + kHandle);
}

FX_RECT CPDE_POCropToolHandler::ClientRect() const {
  HWND hWnd = m_pPageView ? m_pPageView->GetWindowHandle() : m_hWnd;
  QWidget* pWidget = hWnd ? platform::GetHandleWidget(hWnd) : nullptr;
  return pWidget ? FX_RECT(0, 0, pWidget->width(), pWidget->height()) : FX_RECT();
}

// Without a page view this stores an empty rectangle, which the rest of the class reads as
// "nothing selected".
void CPDE_POCropToolHandler::StoreRect(const FX_RECT& rect) {
  CFX_FloatRect page;
  if (m_pPageView)
    m_pPageView->DeviceRectToPage(rect.left, rect.top, rect.right, rect.bottom, page);
  m_CropPage = page;
}

// Pulls the moving corner (*px, *py) back when the rectangle it spans with the fixed corner (ax,
// ay) reaches a neighbouring page. Returns true only if the corner was changed; without a view or
// page it stays as it is.
bool CPDE_POCropToolHandler::ClampToPage(int ax, int ay, int* px, int* py) const {
  IPDE_DocView* pView = m_pPageView ? m_pPageView->GetDocView() : nullptr;
  IPDE_PEPage* pPage = m_pPageView ? m_pPageView->GetPage() : nullptr;
  if (!pView || !pPage)
    return false;
  FX_RECT current;
  m_pPageView->GetPageRect(current);
  const int index = pPage->GetPageIndex();
  // Taken once from the original corner, so a correction made for one neighbour does not alter the
  // test for the next.
  const FX_RECT rect = RectOf(ax, ay, *px, *py);
  bool changed = false;
  // Looks at up to three pages on either side of the current one; step 0 is the page itself and is
  // skipped.
  for (int step = -3; step <= 3; ++step) {
    IPDE_PageView* pOther = step ? pView->GetPageView(index + step) : nullptr;
    if (!pOther || pOther == m_pPageView)
      continue;
    FX_RECT other;
    pOther->GetPageRect(other);
    FX_RECT overlap = rect;
    overlap.Intersect(other);
    if (overlap.IsEmpty())
      continue;
    const int x = *px, y = *py;
    // Earlier pages are expected above or to the left. If the current page starts at y 500, the
    // previous one covers 100 to 480 and the drag runs from 600 up to 450, the overlap is 450 to
    // 480; it ends above 500, so *py becomes 500.
    if (step < 0) {
      if (overlap.bottom <= current.top)
        *py = current.top;
      if (overlap.left < current.left)
        *px = current.left;
    } else {
      if (overlap.top >= current.bottom)
        *py = current.bottom;
      if (overlap.right > current.right)
        *px = current.right;
    }
    changed = changed || x != *px || y != *py;
  }
  return changed;
}

int CPDE_POCropToolHandler::OnLButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  (void)nFlags;
  // The rectangle where the page shows it now (the view may have zoomed or
  // scrolled since it was drawn).
  const bool bStored = m_pPageView && !m_CropPage.IsEmpty();
  if (bStored) {
    m_Crop = GetDeviceRect();
    BuildHandles(m_Crop);
  }
  if (!m_hWnd)
    TakeWindow();
  m_nHit = 0;
  // Handles are tested before the interior, because each one covers a piece of it; otherwise a
  // press there would start a move.
  for (int i = 0; i < 4; ++i) {
    if (bStored && m_Handles[i].Contains(point.x, point.y)) {
      m_nHit = i + 1;
      break;
    }
  }
  const FX_RECT& r = m_Crop;
  if (m_nHit) {
    m_bResizing = 1;
    // The corner opposite the grabbed handle becomes the anchor: grabbing the top right (hit 2)
    // fixes left and bottom and lets right and top follow the mouse.
    switch (m_nHit) {
      case 1:
        m_nAnchorX = r.right, m_nAnchorY = r.bottom, m_nMovingX = r.left, m_nMovingY = r.top;
        break;
      case 2:
        m_nAnchorX = r.left, m_nAnchorY = r.bottom, m_nMovingX = r.right, m_nMovingY = r.top;
        break;
      case 3:
        m_nAnchorX = r.left, m_nAnchorY = r.top, m_nMovingX = r.right, m_nMovingY = r.bottom;
        break;
      default:
        m_nAnchorX = r.right, m_nAnchorY = r.top, m_nMovingX = r.left, m_nMovingY = r.bottom;
        break;
    }
    // Keeps the anchor in page space, so that AnchorFromPage can find it again after scrolling.
    PointToPage(m_nAnchorX, m_nAnchorY, &m_fAnchorX, &m_fAnchorY);
    return 0;
  }
  if (m_pPageView && r.Width() > 0 && r.Contains(point.x, point.y)) {
    m_nMoveStartX = point.x;
    m_nMoveStartY = point.y;
    m_bMoving = 1;
    m_bCapturing = 1;
    Invalidate(Inflated(r, kHandle + 1));
    PointToPage(r.right, r.bottom, &m_fFarX, &m_fFarY);
    return 0;
  }
  // r refers to m_Crop itself, so the old rectangle must be invalidated before m_Crop is
  // overwritten below.
  Invalidate(Inflated(r, kHandle + 1));
  // Needed before PointToPage, which converts through this view.
  m_pPageView = pPageView;
  m_bDrawing = 1;
  m_bCapturing = 1;
  m_nAnchorX = m_nMovingX = point.x;
  m_nAnchorY = m_nMovingY = point.y;
  m_Crop = FX_RECT(point.x, point.y, point.x, point.y);
  // Drops the stored rectangle at once; a click without a drag therefore leaves nothing selected.
  m_CropPage = CFX_FloatRect();
  PointToPage(point.x, point.y, &m_fAnchorX, &m_fAnchorY);
  return 0;
}

int CPDE_POCropToolHandler::OnMouseMove(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  (void)pPageView;
  (void)nFlags;
  if (!m_pPageView) {
    ShowCursor(kDrawCursor);
    return 0;
  }
  const bool dragging = m_bDrawing || m_bMoving || m_bResizing;
  // Dragging outside the client area scrolls by 20 pixels per mouse event. With a client width of
  // 800, x 805 gives dx 20, but the view scrolls only if the point 20 pixels further on still
  // belongs to the same page.
  if (dragging) {
    const FX_RECT client = ClientRect();
    int dx = 0, dy = 0;
    if (point.x < client.left)
      dx = -kScrollStep;
    else if (point.x >= client.right)
      dx = kScrollStep;
    if (point.y < client.top)
      dy = -kScrollStep;
    else if (point.y >= client.bottom)
      dy = kScrollStep;
    IPDE_DocView* pView = m_pPageView->GetDocView();
    if ((dx || dy) && pView && pView->GetPageViewAtPoint(point.x + dx, point.y + dy) == m_pPageView) {
      PDE_Point scrolled;
      pView->ScrollBy(scrolled, dx, dy);
    }
  }
  if (m_bMoving) {
    const FX_RECT before = m_Crop;
    FX_RECT moved = m_Crop;
    // The offset is the distance since the previous event, not since the press, because the start
    // point is renewed at the end of each move.
    moved.Offset(point.x - m_nMoveStartX, point.y - m_nMoveStartY);
    const FX_RECT client = ClientRect();
    // Shifts the whole rectangle back into the window without changing its size: a left edge at -5
    // moves it right by 5. If it is wider than the window, the right edge is corrected last and
    // wins.
    if (moved.left < client.left)
      moved.Offset(client.left - moved.left, 0);
    if (moved.right > client.right)
      moved.Offset(client.right - moved.right, 0);
    if (moved.top < client.top)
      moved.Offset(0, client.top - moved.top);
    if (moved.bottom > client.bottom)
      moved.Offset(0, client.bottom - moved.bottom);
    // Only the return value matters here: if the moved rectangle would touch a neighbouring page,
    // the step is dropped, since clamping one corner would change the size.
    int x = moved.right, y = moved.bottom;
    if (ClampToPage(moved.left, moved.top, &x, &y))
      moved = before;
    IPDE_DocView* pView = m_pPageView->GetDocView();
    if (pView && pView->GetPageViewAtPoint(moved.right, moved.bottom) == m_pPageView) {
      m_Crop = moved;
      // A move is stored at each step, unlike a draw or resize, which is stored on release. OnDraw
      // and OnLButtonUp rely on this when they take the moving rectangle from page space.
      StoreRect(moved);
      PointToPage(moved.right, moved.bottom, &m_fFarX, &m_fFarY);
    } else {
      m_Crop = GetDeviceRect();
    }
    // Renewed even when the step was refused, so that the next offset starts from the current
    // mouse position.
    m_nMoveStartX = point.x;
    m_nMoveStartY = point.y;
    Invalidate(Inflated(before, kHandle + 1));
    Invalidate(Inflated(m_Crop, kHandle + 1));
    return 0;
  }
  if (!dragging) {
    if (!m_CropPage.IsEmpty()) {
      m_Crop = GetDeviceRect();
      BuildHandles(m_Crop);
    }
    // A rectangle under 3 pixels wide is too small to grab, so the cursor keeps offering to draw.
    if (m_Crop.Width() < 3) {
      ShowCursor(kDrawCursor);
      return 0;
    }
    m_nHit = 0;
    for (int i = 0; i < 4; ++i) {
      if (m_Handles[i].Contains(point.x, point.y)) {
        m_nHit = i + 1;
        break;
      }
    }
    // Hits 1 and 3 are the top left and bottom right corners, which share one diagonal; 2 and 4
    // share the other.
    if (m_nHit == 1 || m_nHit == 3)
      ShowCursor(kSizeNWSE);
    else if (m_nHit == 2 || m_nHit == 4)
      ShowCursor(kSizeNESW);
    else if (m_Crop.Contains(point.x, point.y))
      ShowCursor(kMoveCursor);
    else
      ShowCursor(kDrawCursor);
    return 0;
  }
  if (m_bDrawing)
    ShowCursor(kDrawCursor);
  m_bCapturing = 1;
  // Must be taken before the anchor is recomputed: the area to repaint is where the rectangle was
  // last drawn.
  const FX_RECT previous = RectOf(m_nAnchorX, m_nAnchorY, m_nMovingX, m_nMovingY);
  AnchorFromPage();
  m_nMovingX = point.x;
  m_nMovingY = point.y;
  ClampToPage(m_nAnchorX, m_nAnchorY, &m_nMovingX, &m_nMovingY);
  m_Crop = RectOf(m_nAnchorX, m_nAnchorY, m_nMovingX, m_nMovingY);
  Invalidate(Inflated(previous, 3));
  Invalidate(Inflated(m_Crop, kHandle + 1));
  return 0;
}

int CPDE_POCropToolHandler::OnLButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  (void)pPageView;
  (void)nFlags;
  (void)point;
  // Remembered because the flag is cleared now, while the choice below still depends on it.
  const bool wasDrawing = m_bDrawing;
  m_bDrawing = 0;
  if (m_bMoving) {
    // The last accepted step of the move is already in page space.
    m_Crop = GetDeviceRect();
  } else if (m_bResizing || wasDrawing) {
    // The rectangle as dragged: from the anchor (where the page shows it
    // now) to the moving corner.
    AnchorFromPage();
    m_Crop = RectOf(m_nAnchorX, m_nAnchorY, m_nMovingX, m_nMovingY);
  }
  if (m_bMoving || m_bResizing)
    Invalidate(Inflated(m_Crop, kHandle + 1));
  if (m_pPageView) {
    // Within the window's client area or the page.
    FX_RECT bounds = ClientRect();
    FX_RECT page;
    m_pPageView->GetPageRect(page);
    // The union is the smallest rectangle around both areas, so a corner outside the window is
    // kept as long as it lies within that span.
    bounds.Union(page);
    m_Crop.Intersect(bounds);
  }
  BuildHandles(m_Crop);
  // After a click without a drag the width is 0 and m_CropPage stays empty.
  if (m_Crop.Width() > 0 && m_Crop.Height() > 0)
    StoreRect(m_Crop);
  // Puts anchor and moving corner back to top left and bottom right, whichever way the drag went,
  // since OnDraw uses both between drags too.
  m_nAnchorX = m_Crop.left;
  m_nAnchorY = m_Crop.top;
  m_nMovingX = m_Crop.right;
  m_nMovingY = m_Crop.bottom;
  PointToPage(m_nAnchorX, m_nAnchorY, &m_fAnchorX, &m_fAnchorY);
  PointToPage(m_nMovingX, m_nMovingY, &m_fFarX, &m_fFarY);
  m_bMoving = 0;
  m_bResizing = 0;
  Invalidate(Inflated(m_Crop, kHandle + 1));
  m_bCapturing = 0;
  return 0;
}

int CPDE_POCropToolHandler::OnLButtonDblClk(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  (void)nFlags;
  (void)point;
  // Works without a drawn rectangle as well: DoCrop then takes the whole page. The dialog is
  // modal, so the line after it runs once the dialog has closed.
  DoCrop(pPageView);
  m_bMoving = 0;
  return 1;
}

int CPDE_POCropToolHandler::OnKeyDown(UINT nKey, UINT nFlags) {
  (void)nFlags;
  // Unlike a double click, Return needs a stored rectangle.
  if (nKey == platform::VK_RETURN && m_pPageView && !m_CropPage.IsEmpty())
    DoCrop(m_pPageView);
  return 0;
}

int CPDE_POCropToolHandler::OnMouseWheel(IPDE_PageView* pPageView, UINT nFlags, short zDelta,
                                         const PDE_Point& point) {
  (void)nFlags;
  if (!m_pPageView)
    return 0;
  if (m_bDrawing || m_bMoving || m_bResizing) {
    const int lines = QApplication::wheelScrollLines();
    // Page-wise scrolling (no line count) is not followed while dragging.
    if (lines < 0)
      return 1;
    // One wheel notch of 120 at 3 lines gives 3 * (120 / 6) = 60 pixels; a setting of 0 lines
    // counts as 1. The division drops remainders, so a delta below 6 gives 0.
    const int distance = (lines ? lines : 1) * (zDelta / 6);
    IPDE_DocView* pView = m_pPageView->GetDocView();
    // While dragging, a wheel step that would bring another page under the pointer is answered
    // with 1 and leaves the moving corner alone.
    if (!pView || pView->GetPageViewAtPoint(point.x, point.y - distance) != m_pPageView)
      return 1;
    IPDE_PageView* pWheel = pPageView ? pPageView : m_pPageView;
    CFX_FloatRect visible;
    pWheel->GetVisiblePageRect(visible);
    FX_RECT shown;
    pWheel->PageRectToDevice(visible.left, visible.right, visible.bottom, visible.top, shown);
    shown.Normalize();
    FX_RECT page;
    m_pPageView->GetPageRect(page);
    // The lower edge of the visible part, shifted by the same distance, must also still lie on the
    // page being dragged on.
    if (!page.Contains(point.x, shown.bottom - distance - 11))
      return 1;
  }
  // The page may shift under a resting pointer, so the moving corner is set to the pointer again
  // and the anchor is derived anew.
  m_nMovingX = point.x;
  m_nMovingY = point.y;
  AnchorFromPage();
  Invalidate(Inflated(RectOf(m_nAnchorX, m_nAnchorY, m_nMovingX, m_nMovingY), 3));
  return 0;
}

// m_Guide is kept in device coordinates and fits the zoom and scroll position at the time of the
// call. The whole window is repainted because the guide lines span the page.
void CPDE_POCropToolHandler::ShowRect(const CFX_FloatRect& rect) {
  if (!m_pPageView)
    return;
  m_Guide = ToDevice(rect);
  InvalidateAll();
}

void CPDE_POCropToolHandler::DoCrop(IPDE_PageView* pPageView) {
  m_bCapturing = 0;
  // OnDraw paints the crop rectangle only while this is set, so it is hidden while the dialog is
  // open. Each way out of this method has to set it again.
  m_bActive = 0;
  if (!pPageView)
    pPageView = m_pPageView;
  if (!pPageView) {
    m_bActive = 1;
    return;
  }
  FX_RECT area;
  pPageView->GetPageRect(area);
  // Works on a copy, so cancelling the dialog leaves the drawn rectangle as it was.
  FX_RECT rect = m_Crop;
  if (!m_pPageView || rect.Width() < 1 || rect.Height() < 1)
    rect = area;
  // Cuts off what lies outside the page: 50 to 900 on a page from 100 to 700 becomes 100 to 700.
  // If nothing is left, a message appears instead of the dialog.
  rect.Intersect(area);
  if (rect.IsEmpty()) {
    CFX_WideString text, caption;
    if (m_pApp) {
      m_pApp->LoadLangString(text, "PageOrganizer_DLL", kOutsidePage);
      m_pApp->LoadLangString(caption, "PageOrganizer_DLL", kCaption);
    }
    platform::GetModalService()->MessageBox(platform::GetHandleWidget(m_hWnd), text, caption, MB_ICONEXCLAMATION);
    m_bActive = 1;
    return;
  }
  m_Guide = rect;
  if (!m_pPageView)
    m_pPageView = pPageView;
  CFX_FloatRect page;
  m_pPageView->DeviceRectToPage(rect.left, rect.top, rect.right, rect.bottom, page);
  InvalidateAll();
  IPDE_PEPage* pPage = m_pPageView->GetPage();
  const int index = pPage ? pPage->GetPageIndex() : 0;
  // The dialog gets the address of the local rectangle, which lives until this method returns and
  // so outlasts the dialog.
  CPDE_POCropDlg dialog(m_pApp, nullptr, &page, index);
  // Only OK drops the rectangle and clears the undo list.
  if (dialog.DoModal() == IDOK) {
    ResetRect();
    CPDE_POMgr::ClearUndo(m_pApp);
  }
  m_bDialogActive = 0;
  m_bActive = 1;
  InvalidateAll();
}

int CPDE_POCropToolHandler::OnDraw(IPDE_PageView* pPageView, CFX_RenderDevice* pDevice, const CFX_Matrix* pMatrix) {
  (void)pPageView;
  (void)pMatrix;
  if (!m_pPageView || !pDevice || !pDevice->GetBitmap())
    return 0;
  platform::DeviceContext dc(pDevice->GetBitmap());
  QPainter* p = dc.GetPainter();
  if (!p)
    return 0;
  dc.SetClipRect(pDevice->GetClipBox());
  IPDE_DocView* pView = m_pPageView->GetDocView();
  // Painting the handles also rebuilds m_Handles, the same squares the mouse methods test.
  auto drawHandles = [&](const FX_RECT& rect) {
    BuildHandles(rect);
    p->setPen(Pen(true));
    p->setBrush(Qt::NoBrush);
    for (const FX_RECT& handle : m_Handles)
      p->drawRect(OutlineOf(handle));
  };
  if (m_bActive) {
    // The moving corner may have ended up over another page, so it is clamped before the rectangle
    // is built from it.
    if (pView && pView->GetPageViewAtPoint(m_nMovingX, m_nMovingY) != m_pPageView) {
      AnchorFromPage();
      ClampToPage(m_nAnchorX, m_nAnchorY, &m_nMovingX, &m_nMovingY);
    }
    // Until the release, a draw or resize exists only as anchor and moving corner, so the
    // rectangle is built from them at each paint.
    if (m_bDrawing || m_bResizing) {
      AnchorFromPage();
      m_Crop = RectOf(m_nAnchorX, m_nAnchorY, m_nMovingX, m_nMovingY);
    }
    if (m_Crop.Width() < 1 || m_Crop.Height() < 1) {
      m_Crop = FX_RECT();
    } else if (!m_bDrawing && !m_bMoving) {
      p->setBrush(Qt::NoBrush);
      // During a resize two outlines appear: solid for the new rectangle, and dotted with handles
      // for the one still stored from before the drag. Otherwise only the dotted one is drawn.
      if (m_bResizing) {
        p->setPen(Pen(false));
        p->drawRect(OutlineOf(m_Crop));
      } else {
        m_Crop = GetDeviceRect();
      }
      const FX_RECT stored = GetDeviceRect();
      p->setPen(Pen(true));
      p->drawRect(OutlineOf(stored));
      drawHandles(stored);
    } else {
      if (m_bMoving)
        m_Crop = GetDeviceRect();
      // Drawing and moving show a translucent fill. The opacity must return to 1.0 before the
      // outline and handles are painted.
      p->setOpacity(kFillAlpha / 255.0);
      p->fillRect(QRect(m_Crop.left, m_Crop.top, m_Crop.Width(), m_Crop.Height()),
                  platform::DeviceContext::ColorOf(kFillColor));
      p->setOpacity(1.0);
      BuildHandles(m_Crop);
      if (m_bMoving) {
        const FX_RECT stored = GetDeviceRect();
        p->setPen(Pen(true));
        p->setBrush(Qt::NoBrush);
        p->drawRect(OutlineOf(stored));
        drawHandles(stored);
      }
    }
  }
  // Four dotted lines along the edges of m_Guide, each running across the full height or width of
  // the page.
  if (m_bDialogActive) {
    FX_RECT page;
    m_pPageView->GetPageRect(page);
    p->setPen(Pen(true));
    p->drawLine(m_Guide.left, page.top, m_Guide.left, page.bottom);
    p->drawLine(m_Guide.right, page.top, m_Guide.right, page.bottom);
    p->drawLine(page.left, m_Guide.top, page.right, m_Guide.top);
    p->drawLine(page.left, m_Guide.bottom, page.right, m_Guide.bottom);
  }
  return 0;
}
