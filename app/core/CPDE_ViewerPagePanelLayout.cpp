/*
 * Lays out equal cells in a centred grid and scales each page into its cell. Rebuild is the core:
 * from zoom, rotation, viewport and page count it fills m_Cells in content coordinates, then sets
 * the content size and vertical scroll. The rectangle getters only read those cells and subtract
 * the scroll, so a change to any input shows in the grid after the next Rebuild.
 * SetFirstVisiblePage picks the page that Rebuild brings to the top, so it must be called before
 * GoToPageEx. Scroll setters clamp to the content and report the distance moved to the viewer.
 */
#include "app/core/CPDE_ViewerPagePanelLayout.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "api/PDE_ViewerSettings.h"
#include "app/core/CPDE_ViewerImpl.h"

namespace {

// Cell of a Letter page (612 x 792 points): the page at the zoom plus the
// frame (20) and the caption strip (31 with the top margin).
constexpr float kCellPageWidth = 612;
constexpr float kCellPageHeight = 792;
// Keep this equal to twice kInsetSide, and kCellExtraHeight equal to kInsetTop + kCaptionHeight,
// so that an unrotated Letter page fills the inner area at scale 1.
constexpr int kCellExtraWidth = 20;
constexpr int kCellExtraHeight = 31;
constexpr int kGridEdge = 10;
constexpr int kGridTop = 20;
// Inside a cell: 10 pixels at the sides, 5 on top, 26 for the caption.
constexpr int kInsetSide = 10;
constexpr int kInsetTop = 5;
constexpr int kCaptionHeight = 26;

int Scaled(double dpi, double zoom, double v) { return static_cast<int>(dpi * zoom * v / 72 + 0.5); }

// A pixel size at the zoom; a value outside the 32-bit range is INT_MIN.
int PixelSize(double v, double zoom, double dpi) {
  // The range is tested while the value is still a double, because converting an out-of-range
  // double to int is undefined.
  const double px = std::floor(v * zoom * dpi / 72 + 0.5);
  return px > INT_MAX || px < INT_MIN ? INT_MIN : static_cast<int>(px);
}

}  // namespace

// Only the page count is taken here; the cells stay empty, and the getters return empty
// rectangles, until the first Rebuild.
CPDE_ViewerPagePanelLayout::CPDE_ViewerPagePanelLayout(CPDF_Document* pDoc, PDE_ViewerSettings* pSettings,
                                                       CPDE_ViewerImpl* pViewer)
    : m_pDoc(pDoc), m_pSettings(pSettings), m_pViewer(pViewer) {
  m_nPageCount = pViewer ? pViewer->GetPageCount() : 0;
}

CPDE_ViewerPagePanelLayout::~CPDE_ViewerPagePanelLayout() = default;

// At 96 dpi and zoom 0.25, an unrotated cell is 612 * 96 * 0.25 / 72 = 204, plus 20, so 224 pixels
// wide.
int CPDE_ViewerPagePanelLayout::GetCellWidth() const {
  const double z = m_pSettings->zoom;
  if (m_pSettings->rotation % 2)
    return Scaled(m_pViewer->GetDpiY(), z, kCellPageHeight) + kCellExtraHeight;
  return Scaled(m_pViewer->GetDpiX(), z, kCellPageWidth) + kCellExtraWidth;
}

int CPDE_ViewerPagePanelLayout::GetCellHeight() const {
  const double z = m_pSettings->zoom;
  if (m_pSettings->rotation % 2)
    return Scaled(m_pViewer->GetDpiX(), z, kCellPageWidth) + kCellExtraWidth;
  return Scaled(m_pViewer->GetDpiY(), z, kCellPageHeight) + kCellExtraHeight;
}

void CPDE_ViewerPagePanelLayout::Rebuild() {
  m_Cells.assign(static_cast<size_t>(std::max(0, m_nPageCount)), FX_RECT());
  // The anchor starts at -1 and can point past the end after pages are removed; both cases fall
  // back to the first page.
  if (m_nAnchorPage < 0 || m_nAnchorPage >= m_nPageCount)
    m_nAnchorPage = 0;
  if (m_nPageCount <= 0) {
    m_nContentWidth = m_nContentHeight = 0;
    return;
  }
  const int cellW = GetCellWidth();
  const int cellH = GetCellHeight();
  const int vw = m_pViewer->GetViewportWidth();
  const int vh = m_pViewer->GetViewportHeight();
  int columns = 0;
  // With cells 224 wide and a viewport of 1000, the total runs 10, 234, 458, 682, 906; a fifth
  // cell would pass 990, so there are four columns.
  for (int total = kGridEdge; columns < m_nPageCount && total + cellW <= vw - kGridEdge; total += cellW)
    ++columns;
  // At least one column is kept even when a cell is wider than the viewport, since the column
  // count divides below. The early return for no pages keeps the clamp bounds in order.
  columns = std::clamp(columns, 1, m_nPageCount);
  const int spare = vw - columns * cellW - 2 * kGridEdge;
  m_nColumns = columns;
  // Four columns of 224 in 1000 pixels leave 84 spare, so the left edge is 42 + 10 = 52.
  m_nLeftEdge = spare > 0 ? spare / 2 + kGridEdge : kGridEdge;
  m_nContentWidth = 0;
  for (int i = 0; i < m_nPageCount; ++i) {
    const int left = m_nLeftEdge + (i % columns) * cellW;
    const int top = kGridTop + (i / columns) * cellH;
    m_Cells[static_cast<size_t>(i)] = FX_RECT(left, top, left + cellW, top + cellH);
    m_nContentWidth = std::max(m_nContentWidth, left + cellW);
  }
  m_nContentHeight = m_Cells.back().bottom;
  // The anchor page stays at the top.
  m_nScrollY = m_nAnchorPage > 0 ? m_Cells[static_cast<size_t>(m_nAnchorPage)].top : 0;
  if (m_nContentHeight < m_nScrollY + vh - 1)
    m_nScrollY = m_nContentHeight - vh + 1;
  // This comes last because content shorter than the viewport makes the pulled-back scroll
  // negative.
  m_nScrollY = std::max(0, m_nScrollY);
}

FX_RECT CPDE_ViewerPagePanelLayout::GetPageRect(int nPage) {
  if (nPage < 0 || nPage >= static_cast<int>(m_Cells.size()))
    return FX_RECT();
  FX_RECT cell = m_Cells[static_cast<size_t>(nPage)];
  cell.Offset(-m_nScrollX, -m_nScrollY);
  return cell;
}

// Gives the rectangle of the page image inside its cell, in viewport coordinates, whereas
// GetPageRect gives the whole cell.
FX_RECT CPDE_ViewerPagePanelLayout::GetVisiblePageRect(int nPage) {
  if (nPage < 0 || nPage >= static_cast<int>(m_Cells.size()))
    return FX_RECT();
  const FX_RECT& cell = m_Cells[static_cast<size_t>(nPage)];
  // A page without a slot is laid out as a square of 20 by 20 points.
  float width = 20;
  float height = 20;
  if (CPDE_ToRenderPageImpl* pSlot = m_pViewer->GetPageSlot(nPage)) {
    width = pSlot->m_fWidth;
    height = pSlot->m_fHeight;
  }
  if (m_pSettings->rotation % 2)
    std::swap(width, height);
  const int availLeft = cell.left + kInsetSide;
  const int availTop = cell.top + kInsetTop;
  const int availW = cell.right - kInsetSide - availLeft;
  const int availH = cell.bottom - kCaptionHeight - availTop;
  const double z = m_pSettings->zoom;
  const double dpiX = m_pViewer->GetDpiX();
  const double dpiY = m_pViewer->GetDpiY();
  const int pw = PixelSize(width, z, dpiX);
  const int ph = PixelSize(height, z, dpiY);
  // The smaller ratio keeps the whole page inside the inner area. It can exceed 1, so pages
  // smaller than Letter are enlarged to fit. An INT_MIN pixel size makes the ratio negative, and
  // the clamp below then raises the side to 1.
  const float s = std::min(static_cast<float>(availH) / static_cast<float>(ph),
                           static_cast<float>(availW) / static_cast<float>(pw));
  int tw = static_cast<int>(width * z * s * dpiX / 72 + 0.5);
  int th = static_cast<int>(height * z * s * dpiY / 72 + 0.5);
  // Rounding can push a side one pixel past the inner area, and a very thin page can round to 0;
  // both are corrected here.
  tw = std::clamp(tw, 1, std::max(1, availW));
  th = std::clamp(th, 1, std::max(1, availH));
  FX_RECT rect(availLeft, availTop, availLeft + tw, availTop + th);
  // Centres the page in the inner area. A height of 158 in 264 available gives -(int)(-52.5), so
  // the page moves down 52 pixels before the scroll is subtracted.
  const int dx = -static_cast<int>((tw - availW) * 0.5 + 0.5) - m_nScrollX;
  const int dy = -static_cast<int>((th - availH) * 0.5 + 0.5) - m_nScrollY;
  rect.Offset(dx, dy);
  return rect;
}

void CPDE_ViewerPagePanelLayout::SetZoom(int nZoomMode, double zoom, int nFitHeight, int nFitWidth,
                                         int bComputeVisible) {
  (void)nFitHeight;
  (void)nFitWidth;
  (void)bComputeVisible;
  // Fit modes and their sizes have no meaning for this grid, so other modes leave the zoom
  // untouched.
  if (nZoomMode != 1)
    return;
  m_pSettings->zoom = zoom;
  Rebuild();
}

void CPDE_ViewerPagePanelLayout::GoToPageEx(int nPage, int bAdjust) {
  (void)nPage;
  (void)bAdjust;
  // The page argument is not used: the target is the anchor page, which Rebuild scrolls to.
  Rebuild();
  m_pViewer->NotifyRelayout();
}

// Stores the rotation only; the cells keep their old size until the next Rebuild.
void CPDE_ViewerPagePanelLayout::SetRotation(int nRotation) { m_pSettings->rotation = nRotation; }

void CPDE_ViewerPagePanelLayout::SetScrollX(int x) {
  const int old = m_nScrollX;
  m_nScrollX = std::clamp(x, 0, std::max(0, m_nContentWidth - m_pViewer->GetViewportWidth()));
  // Reports the distance after clamping, which is 0 when the scroll was already at its limit.
  m_pViewer->NotifyScrolled(m_nScrollX - old, 0);
}

void CPDE_ViewerPagePanelLayout::SetScrollY(int y, int bPageFlip, int bStayInRow) {
  (void)bPageFlip;
  (void)bStayInRow;
  const int old = m_nScrollY;
  m_nScrollY = std::clamp(y, 0, std::max(0, m_nContentHeight - m_pViewer->GetViewportHeight()));
  m_pViewer->NotifyScrolled(0, m_nScrollY - old);
}

void CPDE_ViewerPagePanelLayout::ScrollBy(int dx, int dy, int bStayInRow) {
  (void)bStayInRow;
  const int oldX = m_nScrollX;
  const int oldY = m_nScrollY;
  // The outer max wins when the content is narrower than the viewport and the limit is negative,
  // so the scroll becomes 0.
  m_nScrollX = std::max(0, std::min(m_nScrollX + dx, m_nContentWidth - m_pViewer->GetViewportWidth()));
  m_nScrollY = std::max(0, std::min(m_nScrollY + dy, m_nContentHeight - m_pViewer->GetViewportHeight()));
  m_pViewer->NotifyScrolled(m_nScrollX - oldX, m_nScrollY - oldY);
}

void CPDE_ViewerPagePanelLayout::OnViewportSizeChanged(int width, int height) {
  (void)width;
  (void)height;
  Rebuild();
  m_pViewer->NotifyRelayout();
}

void CPDE_ViewerPagePanelLayout::OnPageCountChanged() {
  // The count must be refreshed before Rebuild, which sizes m_Cells from it.
  m_nPageCount = m_pViewer->GetPageCount();
  Rebuild();
}
