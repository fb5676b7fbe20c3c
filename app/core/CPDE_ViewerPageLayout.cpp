/*
 * Lays out a document's pages as a grid of rows and columns, and turns zoom, scroll and navigation
 * requests into one view origin. EnsureGrid builds the grid on demand from page sizes at zoom 1;
 * the geometry methods scale it by the zoom in the settings and add gaps and margins, which do not
 * scale. The origin is minus the scroll offset, so a view scrolled 300 pixels down has m_nOriginY
 * at -300. Navigation fills m_Pos and calls Relayout, which runs PositionOrigin, then SetZoom,
 * which clamps the origin and notifies the viewer. Layout modes 0 and 2 work on the row of
 * m_nCurPage, while 1 and 3 treat all rows as one strip.
 */
#include "app/core/CPDE_ViewerPageLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "api/IPDE_ViewerContentProvider.h"
#include "api/IPDE_ViewerEventHandler.h"
#include "app/core/CPDE_ViewerImpl.h"
#include "engine/doc/CPDF_Dest.h"
#include "engine/graphics/CFX_Matrix.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Page.h"

namespace {

// Zoom limits of every relayout, whatever the settings say.
constexpr double kLayoutMinZoom = 0.08;
constexpr double kLayoutMaxZoom = 64.0;
constexpr double kTwoPow31 = 2147483648.0;

// The origin limited to the content: above `low` the low edge, a content
// that fits the view at 0, past the end the end, else as it is.
int Clamp(int view, int origin, int low, int content) {
  // With view 600 and content 1000, an origin of -700 fails the first two tests, and 400 < 700
  // then gives -400, the last full view. The fit test must come before the end test, which relies
  // on content - view being positive.
  if (-origin < low)
    return low > 0 ? -low : low;
  if (content <= view)
    return 0;
  if (std::abs(content - view) < std::abs(origin))
    return view - content;
  return origin;
}

}  // namespace

CPDE_ViewerPageLayout::CPDE_ViewerPageLayout(CPDF_Document* pDoc, PDE_ViewerSettings* pSettings,
                                             CPDE_ViewerImpl* pViewer)
    : m_pDoc(pDoc), m_pSettings(pSettings), m_pViewer(pViewer) {
  // Mode 2 is 100 %, see ZoomForMode.
  m_Pos.zoomMode = 2;
  m_Pos.zoom = 1.0f;
  m_nPageCount = pViewer ? pViewer->GetPageCount() : 0;
  m_PageRow.assign(static_cast<size_t>(std::max(0, m_nPageCount)), 0);
  m_PageCol.assign(static_cast<size_t>(std::max(0, m_nPageCount)), 0);
}

CPDE_ViewerPageLayout::~CPDE_ViewerPageLayout() = default;

// ---------------------------------------------------------------------------
// Grid

bool CPDE_ViewerPageLayout::IsSingle() const { return m_pSettings->layoutMode == 0; }
bool CPDE_ViewerPageLayout::IsFacingOnly() const { return m_pSettings->layoutMode == 2; }
bool CPDE_ViewerPageLayout::IsContinuous() const {
  return m_pSettings->layoutMode == 1 || m_pSettings->layoutMode == 3;
}

// Sizes are in pixels at zoom 1. A page without a slot counts as 0 wide and takes no room in the
// grid.
int CPDE_ViewerPageLayout::PageWidth(int nPage) const {
  CPDE_ToRenderPageImpl* pSlot = m_pViewer->GetPageSlot(nPage);
  return pSlot ? pSlot->m_nPixelWidth : 0;
}

int CPDE_ViewerPageLayout::PageHeight(int nPage) const {
  CPDE_ToRenderPageImpl* pSlot = m_pViewer->GetPageSlot(nPage);
  return pSlot ? pSlot->m_nPixelHeight : 0;
}

// Rebuilds when m_bDirty is set or the number of columns, rows or pages differs. Page sizes and
// page order are read here alone, so a change that leaves the grid's shape as it was has to set
// m_bDirty to be seen.
void CPDE_ViewerPageLayout::EnsureGrid() {
  const int n = m_nPageCount;
  const bool facing = m_pSettings->facing != 0;
  const bool cover = facing && m_pSettings->coverPage;
  const int cols = facing ? std::max(1, std::min(n, m_pSettings->facingCount)) : 1;
  // There is at least one row, even with no pages, so row 0 can be indexed. Five pages in two
  // columns give 2 + 1 rows. A cover shifts the pages by one cell and always adds a row: four
  // pages then fill cells 1 to 4 of 3 rows.
  const int rows = n / cols + ((n % cols) != 0 || n == 0 || cover ? 1 : 0);
  if (!m_bDirty && cols == m_nCols && rows == m_nRows && m_PageRow.size() == static_cast<size_t>(n))
    return;
  m_nCols = cols;
  m_nRows = rows;
  m_PageRow.assign(static_cast<size_t>(n), 0);
  m_PageCol.assign(static_cast<size_t>(n), 0);
  // Cells that get no page keep -1, such as the one before a cover.
  m_Cells.assign(static_cast<size_t>(rows) * static_cast<size_t>(cols), -1);
  // One entry more than there are rows: m_RowTop at index m_nRows is the height of all rows
  // together, and RowY may be asked for the row after the last.
  m_RowHeight.assign(static_cast<size_t>(rows) + 1, 0);
  m_RowTop.assign(static_cast<size_t>(rows) + 1, 0);
  m_ColWidth.assign(static_cast<size_t>(cols), 0);
  const bool reverse = m_pSettings->reverseView != 0;
  for (int i = 0; i < n; ++i) {
    int k = reverse ? n - 1 - i : i;
    // Cell 0 stays empty, so the first page stands alone in row 0 of a two-column grid. In reverse
    // view the last page takes cell 1 and page 0 takes cell n.
    if (cover)
      k = reverse ? n - i : i + 1;
    const int row = k / cols;
    const int col = k % cols;
    m_PageRow[static_cast<size_t>(i)] = row;
    m_PageCol[static_cast<size_t>(i)] = col;
    m_Cells[static_cast<size_t>(row) * cols + col] = i;
    m_RowHeight[static_cast<size_t>(row)] = std::max(m_RowHeight[static_cast<size_t>(row)], PageHeight(i));
    m_ColWidth[static_cast<size_t>(col)] = std::max(m_ColWidth[static_cast<size_t>(col)], PageWidth(i));
  }
  // Running sums without zoom or gaps: heights 800 and 600 give tops 0, 800 and 1400.
  for (int r = 0; r < rows; ++r)
    m_RowTop[static_cast<size_t>(r) + 1] = m_RowTop[static_cast<size_t>(r)] + m_RowHeight[static_cast<size_t>(r)];
  m_bDirty = false;
  // The new number marks every RectBasis made from the former grid as outdated.
  ++m_nGrid;
  // The collected content area was measured on the old sizes, so it starts empty again.
  m_FitVisibleRect = FX_RECT();
}

int CPDE_ViewerPageLayout::GetPageRow(int nPage) {
  EnsureGrid();
  return nPage >= 0 && nPage < m_nPageCount ? m_PageRow[static_cast<size_t>(nPage)] : 0;
}

int CPDE_ViewerPageLayout::GetPageColumn(int nPage) {
  EnsureGrid();
  return nPage >= 0 && nPage < m_nPageCount ? m_PageCol[static_cast<size_t>(nPage)] : 0;
}

// Gives -1 both outside the grid and for an empty cell. It does not call EnsureGrid, so callers
// have to do that first.
int CPDE_ViewerPageLayout::PageAt(int row, int col) const {
  if (row < 0 || row >= m_nRows || col < 0 || col >= m_nCols)
    return -1;
  return m_Cells[static_cast<size_t>(row) * m_nCols + col];
}

int CPDE_ViewerPageLayout::CurrentRow() {
  EnsureGrid();
  if (m_nCurPage < 0 || m_nCurPage >= m_nPageCount)
    return 0;
  return m_PageRow[static_cast<size_t>(m_nCurPage)];
}

// ---------------------------------------------------------------------------
// Horizontal geometry

double CPDE_ViewerPageLayout::ColSum(int k) {
  EnsureGrid();
  if (IsSingle())
    return k > 0 ? PageWidth(m_nCurPage) : 0;
  k = std::min(k, m_nCols);
  double sum = 0;
  if (IsFacingOnly()) {
    const int r = CurrentRow();
    // With a cover, the first and last rows may have empty cells. They use the grid's column
    // widths instead, so their pages keep their place beside the gap.
    if (!m_pSettings->coverPage || (r != 0 && r != m_nRows - 1)) {
      for (int c = 0; c < k; ++c) {
        const int page = PageAt(r, c);
        sum += page >= 0 ? PageWidth(page) : 0;
      }
      return sum;
    }
  }
  for (int c = 0; c < k; ++c)
    sum += m_ColWidth[static_cast<size_t>(c)];
  return sum;
}

// Between k columns lie k - 1 gaps, so a caller asking for the gaps before column col passes col +
// 1: for column 2 and a gap of 10 that is Gaps(3) = 20.
int CPDE_ViewerPageLayout::Gaps(int k) const { return k >= 2 ? (k - 1) * m_pSettings->hGap : 0; }

int CPDE_ViewerPageLayout::LeftOffset() {
  EnsureGrid();
  const double z = m_pSettings->zoom;
  const double a = ColSum(m_nCols) * z + Gaps(m_nCols);
  const int vw = m_pViewer->GetViewportWidth();
  // Columns that fit with their margins are centred: 600 pixels of columns in a view of 1000 start
  // at 200. Wider ones start after the fixed margin and gap, and the view scrolls over them.
  if (a + 2 * (m_pSettings->hMargin + m_pSettings->hGap) < vw)
    return static_cast<int>((vw - a) / 2 + 0.5);
  return m_pSettings->hMargin + m_pSettings->hGap;
}

// The room a page may be placed in. In the paged modes this is the page's own width, so
// InColumnOffset gives 0 there.
double CPDE_ViewerPageLayout::ColumnWidth(int nPage) {
  EnsureGrid();
  if (IsContinuous() && nPage >= 0 && nPage < m_nPageCount)
    return m_ColWidth[static_cast<size_t>(m_PageCol[static_cast<size_t>(nPage)])];
  return PageWidth(nPage);
}

int CPDE_ViewerPageLayout::InColumnOffset(int nPage, double z) {
  const double cw = ColumnWidth(nPage);
  const double w = PageWidth(nPage);
  int offset = 0;
  if (m_nCols > 1) {
    // Even columns are right-aligned, odd ones left-aligned: facing pages
    // meet at the spine.
    if (GetPageColumn(nPage) % 2 == 0)
      offset = static_cast<int>(cw * z - w * z + 0.5);
  } else {
    // A 400 wide page in a 600 wide column at zoom 1 starts 100 in. As the even column of a facing
    // pair it would start 200 in.
    offset = static_cast<int>((cw * z - w * z) / 2 + 0.5);
  }
  return std::max(0, offset);
}

// Left edge in content coordinates, before scrolling. The scroll offset is taken off later, in
// PlaceRect.
int CPDE_ViewerPageLayout::PageX(int nPage) {
  const double z = m_pSettings->zoom;
  const int col = GetPageColumn(nPage);
  return static_cast<int>(ColSum(col) * z + Gaps(col + 1) + LeftOffset() + InColumnOffset(nPage, z));
}

int CPDE_ViewerPageLayout::GetContentWidth() {
  EnsureGrid();
  return static_cast<int>(ColSum(m_nCols) * m_pSettings->zoom + Gaps(m_nCols) +
                          2 * (m_pSettings->hMargin + m_pSettings->hGap));
}

// ---------------------------------------------------------------------------
// Vertical geometry

int CPDE_ViewerPageLayout::Border() {
  EnsureGrid();
  const double z = m_pSettings->zoom;
  const int vh = m_pViewer->GetViewportHeight();
  const int margins = 2 * (m_pSettings->vMargin + m_pSettings->vGap);
  double H;
  if (IsContinuous())
    H = m_RowTop[static_cast<size_t>(m_nRows)] * z + (m_nRows - 1) * m_pSettings->vGap;
  else
    H = m_RowHeight[static_cast<size_t>(CurrentRow())] * z;
  if (H + margins < vh)
    return static_cast<int>(vh - H);
  return margins;
}

int CPDE_ViewerPageLayout::RowY(int row) {
  EnsureGrid();
  // Index m_nRows is allowed and means the end of the content, so RowY(r + 1) is valid for the
  // last row too.
  row = std::clamp(row, 0, m_nRows);
  const double z = m_pSettings->zoom;
  const double top = m_RowTop[static_cast<size_t>(row)] * z;
  // Paged rows each take their height plus one Border: with rows of 600 and a border of 200, row 2
  // starts at 2 * 200 + 1200 = 1600.
  if (!IsContinuous())
    return static_cast<int>(static_cast<double>(row) * Border() + top);
  // At the end index the bottom margin is added as well, which makes the result the full content
  // height that GetContentHeight returns.
  return static_cast<int>((row - 1) * m_pSettings->vGap + (row == m_nRows ? 2 : 1) * m_pSettings->vMargin +
                          2 * m_pSettings->vGap + top);
}

int CPDE_ViewerPageLayout::GetContentHeight() {
  EnsureGrid();
  return RowY(m_nRows);
}

// Centres a page that is lower than the tallest one in its row.
int CPDE_ViewerPageLayout::InRowOffset(int nPage) {
  const double z = m_pSettings->zoom;
  const double rh = m_RowHeight[static_cast<size_t>(GetPageRow(nPage))];
  return std::max(0, static_cast<int>((rh * z - PageHeight(nPage) * z) / 2 + 0.5));
}

int CPDE_ViewerPageLayout::PageY(int nPage) {
  const int row = GetPageRow(nPage);
  if (!IsContinuous())
    return InRowOffset(nPage) + RowY(row) + TopOffset();
  const double y = static_cast<double>(row) * m_pSettings->vGap +
                   m_RowTop[static_cast<size_t>(row)] * m_pSettings->zoom + TopOffset() + InRowOffset(nPage);
  // An int cannot hold a place beyond 2^31, and casting such a double is undefined, so the page
  // falls back to 0.
  return y > kTwoPow31 ? 0 : static_cast<int>(y);
}

// ---------------------------------------------------------------------------
// Rectangles

FX_RECT CPDE_ViewerPageLayout::GetVisiblePageRect(int nPage) {
  EnsureGrid();
  if (nPage < 0 || nPage >= m_nPageCount)
    return FX_RECT();
  return PlaceRect(PageX(nPage), PageY(nPage), PageWidth(nPage), PageHeight(nPage));
}

FX_RECT CPDE_ViewerPageLayout::PlaceRect(int x, int y, int pageWidth, int pageHeight) {
  return PlaceRect(x, y, pageWidth, pageHeight, m_nOriginX, m_nOriginY);
}

FX_RECT CPDE_ViewerPageLayout::PlaceRect(int x, int y, int pageWidth, int pageHeight, int originX, int originY) {
  const float z = static_cast<float>(m_pSettings->zoom);
  // The origin is zero or negative, so its absolute value is the scroll offset: x = 300 with an
  // origin of -120 lands at 180 in the view.
  const float left = static_cast<float>(x) - std::abs(originX);
  const float top = static_cast<float>(y) - std::abs(originY);
  const float width = pageWidth * z;
  const float height = pageHeight * z;
  const float limit = static_cast<float>(kTwoPow31);
  // Tested as floats before the casts below, which would be undefined past the int range. Such a
  // page gets an empty rectangle.
  if (left > limit || top > limit || left + width > limit || top + height > limit)
    return FX_RECT();
  // The size is cut, not the far edges: a page above or left of the view
  // (negative edges, which a cast cuts towards zero) keeps the size it has
  // in view.
  const int l = static_cast<int>(left), t = static_cast<int>(top);
  return FX_RECT(l, t, l + static_cast<int>(width), t + static_cast<int>(height));
}

void CPDE_ViewerPageLayout::GetVisiblePageRects(std::vector<FX_RECT>* pRects) {
  EnsureGrid();
  // The shared sums are worked out once for the whole list. Calling GetVisiblePageRect per page
  // would repeat the column sums and offsets for every page.
  RectBasis basis;
  MakeRectBasis(&basis);
  pRects->resize(static_cast<size_t>(m_nPageCount));
  for (int i = 0; i < m_nPageCount; ++i)
    (*pRects)[static_cast<size_t>(i)] = VisibleRect(i, basis);
}

// A snapshot of everything in a page's place that does not depend on the page. It holds the zoom
// and origin of this moment, so rectangles made from it later belong to the view as it was now.
void CPDE_ViewerPageLayout::MakeRectBasis(RectBasis* pBasis) {
  pBasis->zoom = m_pSettings->zoom;
  pBasis->left = LeftOffset();
  pBasis->top = TopOffset();
  pBasis->continuous = IsContinuous();
  pBasis->border = pBasis->continuous ? 0 : Border();
  // One entry more than there are columns, from the sum of none to the sum of all.
  pBasis->colSums.resize(static_cast<size_t>(m_nCols) + 1);
  for (int c = 0; c <= m_nCols; ++c)
    pBasis->colSums[static_cast<size_t>(c)] = ColSum(c);
  pBasis->originX = m_nOriginX;
  pBasis->originY = m_nOriginY;
  // Read last, because LeftOffset above may have rebuilt the grid and raised the number.
  pBasis->grid = m_nGrid;
}

FX_RECT CPDE_ViewerPageLayout::VisibleRectOf(int nPage, const RectBasis& basis) {
  EnsureGrid();
  if (nPage < 0 || nPage >= m_nPageCount)
    return FX_RECT();
  // The grid number is what decides here. A basis from an earlier grid would pair its column sums
  // with other cells, so a new one is made in its place. A mere scroll or zoom does not replace
  // it.
  if (basis.grid == m_nGrid)
    return VisibleRect(nPage, basis);
  RectBasis now;
  MakeRectBasis(&now);
  return VisibleRect(nPage, now);
}

// Where PageY puts the row, without the page's own in-row offset and without rounding, so that
// rows can be compared before any page is looked at.
double CPDE_ViewerPageLayout::RowTopUnder(int row, const RectBasis& basis) const {
  const double top = m_RowTop[static_cast<size_t>(row)] * basis.zoom;
  if (basis.continuous)
    return static_cast<double>(row) * m_pSettings->vGap + top + basis.top;
  return static_cast<double>(row) * basis.border + top + basis.top;
}

// The band is given in view coordinates. The result is empty when the basis belongs to another
// grid, so a caller cannot tell that from a band without pages by the list alone.
void CPDE_ViewerPageLayout::GetPagesInBand(const RectBasis& basis, int top, int bottom, std::vector<int>* pPages) {
  pPages->clear();
  EnsureGrid();
  if (basis.grid != m_nGrid || m_nRows <= 0)
    return;
  // Rows follow one another down the content (each starts below the one
  // before ends): the first that ends below the band's top is looked for,
  // then rows are taken until one starts below its bottom. The gaps
  // between rows, the rounding of places and the decorations around pages
  // keep a few pixels of margin.
  const double margin = 8 + std::max(m_pSettings->vGap, 0);
  // Adding the scroll offset turns view into content coordinates. With zoom 1, rows of 800, a gap
  // of 10, a top offset of 20, origin -1000 and a band of 0 to 600, the search runs from 982 to
  // 1618: row 0 ends at 820, row 1 spans 830 to 1630, row 2 starts at 1640, so row 1 alone is
  // taken.
  const double from = top - margin + std::abs(basis.originY);
  const double to = bottom + margin + std::abs(basis.originY);
  auto rowEnd = [&](int row) { return RowTopUnder(row, basis) + m_RowHeight[static_cast<size_t>(row)] * basis.zoom; };
  int lo = 0;
  int hi = m_nRows;
  // Halving works because row ends grow with the row index. When every row ends above the band, lo
  // becomes m_nRows and the loop below does not run.
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (rowEnd(mid) < from)
      lo = mid + 1;
    else
      hi = mid;
  }
  for (int row = lo; row < m_nRows && RowTopUnder(row, basis) <= to; ++row) {
    for (int col = 0; col < m_nCols; ++col) {
      const int page = PageAt(row, col);
      if (page >= 0)
        pPages->push_back(page);
    }
  }
  // In reverse view the grid yields falling page numbers; callers get them rising in either case.
  std::sort(pPages->begin(), pPages->end());
}

// The same sums as PageX, PageY, RowY and the in-column and in-row offsets,
// with the shared parts taken from the basis and the page's size read once,
// so the places are those GetVisiblePageRect gives page by page.
FX_RECT CPDE_ViewerPageLayout::VisibleRect(int nPage, const RectBasis& basis) {
  // The caller has checked the page number and that the basis matches the current grid, as both
  // are used as indexes without a test. A change to the sums in PageX, PageY or RowY has to be
  // made here too.
  const double zd = basis.zoom;
  const int col = m_PageCol[static_cast<size_t>(nPage)];
  const int row = m_PageRow[static_cast<size_t>(nPage)];
  const CPDE_ToRenderPageImpl* pSlot = m_pViewer->GetPageSlot(nPage);
  const int pageWidth = pSlot ? pSlot->m_nPixelWidth : 0;
  const int pageHeight = pSlot ? pSlot->m_nPixelHeight : 0;
  const double cw = basis.continuous ? m_ColWidth[static_cast<size_t>(col)] : pageWidth;
  const double w = pageWidth;
  int inColumn = 0;
  if (m_nCols > 1) {
    if (col % 2 == 0)
      inColumn = static_cast<int>(cw * zd - w * zd + 0.5);
  } else {
    inColumn = static_cast<int>((cw * zd - w * zd) / 2 + 0.5);
  }
  inColumn = std::max(0, inColumn);
  const double rh = m_RowHeight[static_cast<size_t>(row)];
  const int inRow = std::max(0, static_cast<int>((rh * zd - pageHeight * zd) / 2 + 0.5));
  const int x = static_cast<int>(basis.colSums[static_cast<size_t>(std::min(col, m_nCols))] * zd + Gaps(col + 1) +
                                 basis.left + inColumn);
  int y = 0;
  if (basis.continuous) {
    const double py =
        static_cast<double>(row) * m_pSettings->vGap + m_RowTop[static_cast<size_t>(row)] * zd + basis.top + inRow;
    y = py > kTwoPow31 ? 0 : static_cast<int>(py);
  } else {
    const int r = std::clamp(row, 0, m_nRows);
    const int rowY = static_cast<int>(static_cast<double>(r) * basis.border + m_RowTop[static_cast<size_t>(r)] * zd);
    y = inRow + rowY + basis.top;
  }
  return PlaceRect(x, y, pageWidth, pageHeight, basis.originX, basis.originY);
}

// The page's cell rather than the page: it takes in half of the gap to each neighbour and, at the
// outer edges, the whole margin, so that neighbouring cells meet.
FX_RECT CPDE_ViewerPageLayout::GetPageRect(int nPage) {
  EnsureGrid();
  if (nPage < 0 || nPage >= m_nPageCount)
    return FX_RECT();
  const double z = m_pSettings->zoom;
  const int hGap = m_pSettings->hGap;
  const int vGap = m_pSettings->vGap;
  const int L = LeftOffset();
  const int T = TopOffset();
  const int row = GetPageRow(nPage);
  const int col = GetPageColumn(nPage);
  const double rh = m_RowHeight[static_cast<size_t>(row)] * z;
  double top = 0;
  double height = 0;
  if (IsContinuous()) {
    // Row 0 keeps top 0 and therefore covers the space above it. A later row starts half a gap
    // above its pages.
    if (row > 0)
      top = row * vGap + m_RowTop[static_cast<size_t>(row)] * z + T - vGap / 2;
    height = rh + vGap;
    // The first row adds the space above it and the last row the space below it, each less the
    // half gap already counted in rh + vGap.
    if (row == 0)
      height += T - vGap / 2;
    if (row == m_nRows - 1)
      height += T - vGap / 2;
  } else {
    top = RowY(row);
    height = static_cast<int>(rh + 2 * T);
  }
  double left = ColSum(col) * z + Gaps(col + 1) + L;
  // Column 0 reaches back over the left offset to the content's edge, other columns over half a
  // gap.
  left -= col > 0 ? hGap / 2 : L;
  const double cw = ColumnWidth(nPage) * z;
  double width;
  if (m_nCols == 1)
    width = cw + 2 * L;
  else if (col == 0 || col == m_nCols - 1)
    width = cw + hGap / 2 + L;
  else
    width = cw + hGap;
  const int x = static_cast<int>(left) + m_nOriginX;
  const int y = static_cast<int>(top) + m_nOriginY;
  return FX_RECT(x, y, x + static_cast<int>(width), y + static_cast<int>(height));
}

// ---------------------------------------------------------------------------
// Current page

int CPDE_ViewerPageLayout::IsPageVisible(int nPage) {
  EnsureGrid();
  if (nPage < 0 || nPage >= m_nPageCount)
    return 0;
  const double z = m_pSettings->zoom;
  const int vw = m_pViewer->GetViewportWidth();
  const int vh = m_pViewer->GetViewportHeight();
  const int v = std::abs(m_nOriginY);
  const int cx = static_cast<int>(std::abs(m_nOriginX) + vw / 2.0);
  const int cy = static_cast<int>(std::abs(m_nOriginY) + vh / 2.0);
  const double rh = m_RowHeight[static_cast<size_t>(GetPageRow(nPage))] * z;
  const int t = std::clamp(m_Pos.page, 0, m_nPageCount - 1);
  const int ty = PageY(t);
  // The target page wholly in view is the current page.
  if (v <= ty && ty + rh <= v + vh)
    return nPage == t ? 1 : 0;
  const int x = PageX(nPage);
  const int y = PageY(nPage);
  const double right = x + ColumnWidth(nPage) * z;
  if (x < cx && cx <= right && ((y < cy && cy <= y + rh) || v < y))
    return 1;
  if (!m_pSettings->facing)
    return 0;
  if (nPage != m_nPageCount - 1)
    return 1;
  if (right < std::abs(m_nOriginX) + vw)
    return 1;
  return m_pSettings->coverPage && nPage == 0 ? 1 : 0;
}

// Maps a content y to a page in the paged modes; the continuous modes give 0. A row found by y is
// represented by its first page, but within the current row m_nCurPage is kept, so it does not
// jump to the row's first column.
int CPDE_ViewerPageLayout::GetPageAtY(int y) {
  EnsureGrid();
  if (IsContinuous())
    return 0;
  const int vh = m_pViewer->GetViewportHeight();
  int found = -1;
  for (int r = 0; r < m_nRows; ++r) {
    // The end is exclusive, so a y exactly on a boundary belongs to the lower row.
    if (RowY(r) <= y && y < RowY(r + 1)) {
      found = r;
      break;
    }
  }
  const int current = CurrentRow();
  if (found < 0 || (y < std::abs(m_nOriginY) && RowY(current) < std::abs(y) + vh))
    return m_nCurPage;
  if (found == current)
    return m_nCurPage;
  // The first cell can be empty, as in a cover row, so the first one holding a page is looked for.
  for (int c = 0; c < m_nCols; ++c) {
    if (PageAt(found, c) >= 0)
      return PageAt(found, c);
  }
  return m_nCurPage;
}

// ---------------------------------------------------------------------------
// Zoom

double CPDE_ViewerPageLayout::MaxRowHeight() {
  EnsureGrid();
  if (!IsContinuous())
    return m_RowHeight[static_cast<size_t>(CurrentRow())];
  return m_nRows > 0 ? *std::max_element(m_RowHeight.begin(), m_RowHeight.end()) : 0;
}

// Zoom that fits the content boxes, not the whole pages, to the view's width. It handles layout
// modes 0 and 1; for the facing modes the given zoom or 0 comes back.
double CPDE_ViewerPageLayout::FitVisibleZoom(bool bFallback, double zoom) {
  const int vw = m_pViewer->GetViewportWidth();
  if (m_pSettings->layoutMode == 1) {
    // Done before the loop, which depends on m_bInView.
    m_pViewer->RefreshPageStates();
    for (int i = 0; i < m_nPageCount; ++i) {
      CPDE_ToRenderPageImpl* pSlot = m_pViewer->GetPageSlot(i);
      if (!pSlot || !pSlot->m_bInView)
        continue;
      FX_RECT box;
      if (!m_pViewer->GetContentBox(i, &box))
        box = FX_RECT(0, 0, pSlot->m_nPixelWidth, pSlot->m_nPixelHeight);
      // Moves the box from page to column coordinates, so boxes of narrow and wide pages can be
      // united: a left edge of 50 on a page centred 100 in becomes 150.
      box.Offset(InColumnOffset(i, 1.0), 0);
      // The area is kept between calls and can only grow until EnsureGrid empties it. Scrolling to
      // wider content therefore lowers the zoom, and scrolling on does not raise it again.
      if (m_FitVisibleRect.IsEmpty())
        m_FitVisibleRect = box;
      else
        m_FitVisibleRect.Union(box);
    }
    // The added 1 keeps the divisor above zero when no page contributed. A width of 499 in a view
    // of 1000 gives 2.0.
    return static_cast<double>(vw) / (m_FitVisibleRect.Width() + 1);
  }
  if (m_pSettings->layoutMode == 0) {
    FX_RECT box;
    if (m_pViewer->GetContentBox(m_nCurPage, &box))
      return static_cast<double>(vw) / (box.Width() + 1);
    return 1.0;
  }
  return bFallback ? zoom : 0.0;
}

// Modes: 1 a given zoom, 2 full size, 3 whole row, 4 width, 5 height, 6 a rectangle, 7 visible
// content. When a mode has nothing to fit, bFallback returns the given zoom, as SetZoom needs;
// without it the answer is 0, which GetFitZoom passes on as no zoom.
double CPDE_ViewerPageLayout::ZoomForMode(int nMode, double zoom, int nFitHeight, int nFitWidth,
                                          bool bComputeVisible, bool bFallback) {
  EnsureGrid();
  const int vw = m_pViewer->GetViewportWidth();
  const int vh = m_pViewer->GetViewportHeight();
  // A view of 1000 with hGap 10, two columns and fitGap 20 leaves 960; columns of 1200 together
  // then give 0.8 in mode 4. A view smaller than its gaps leaves 0.
  const double availW =
      std::max(0, vw - 2 * m_pSettings->hGap - m_pSettings->fitGap * (m_nCols - 1));
  const double availH = std::max(0, vh - 2 * m_pSettings->vGap);
  const double fallback = bFallback ? zoom : 0.0;
  switch (nMode) {
    case 1:
      return bFallback ? std::clamp(zoom, m_pSettings->minZoom, m_pSettings->maxZoom) : 0.0;
    case 2:
      return 1.0;
    case 3: {
      const double W = ColSum(m_nCols);
      const double H = MaxRowHeight();
      if (W <= 0 || H <= 0)
        return fallback;
      return std::min(availW / W, availH / H);
    }
    case 4: {
      const double W = ColSum(m_nCols);
      return W > 0 ? availW / W : fallback;
    }
    case 5: {
      const double H = MaxRowHeight();
      return H > 0 ? availH / H : fallback;
    }
    case 6: {
      // Callers without a rectangle pass -1 or 0 for both sizes, and the present zoom then stays.
      if (!bFallback || (nFitWidth <= 0 && nFitHeight <= 0))
        return fallback;
      double result = 0;
      bool any = false;
      if (nFitWidth > 0) {
        result = availW / nFitWidth;
        any = true;
      }
      // The smaller ratio wins, so the whole rectangle shows: 3.2 by width and 1.95 by height give
      // 1.95.
      if (nFitHeight > 0) {
        const double h = availH / nFitHeight;
        result = any ? std::min(result, h) : h;
      }
      return result;
    }
    case 7:
      if (!bComputeVisible)
        return fallback;
      return FitVisibleZoom(bFallback, zoom);
    default:
      return fallback;
  }
}

// Leaves the zoom settings alone, but in mode 7 with a continuous column it still adds to
// m_FitVisibleRect.
double CPDE_ViewerPageLayout::GetFitZoom(int nZoomMode) {
  return ZoomForMode(nZoomMode, m_pSettings->zoom, -1, -1, true, false);
}

// Just stores the mode. The zoom itself follows at the next SetZoom or Relayout.
void CPDE_ViewerPageLayout::SetZoomMode(int nZoomMode) { m_pSettings->zoomMode = nZoomMode; }

// Every zoom change ends here: the mode is resolved to a factor, the origin is carried over to it,
// clamped, and the viewer told, even if the factor stays the same. m_nFirstVisible must be set
// beforehand, as it is the anchor.
void CPDE_ViewerPageLayout::SetZoom(int nZoomMode, double zoom, int nFitHeight, int nFitWidth, int bComputeVisible) {
  EnsureGrid();
  if (nZoomMode == 1)
    zoom = std::clamp(zoom, m_pSettings->minZoom, m_pSettings->maxZoom);
  m_pSettings->zoomMode = nZoomMode;
  const double z2 = ZoomForMode(nZoomMode, zoom, nFitHeight, nFitWidth, bComputeVisible != 0, true);
  const double old = m_pSettings->zoom;
  m_pSettings->zoom = z2;
  // Both branches divide by the old zoom, and a fit in a very small view can have left it at 0.
  if (old != z2 && old > 0 && m_nPageCount > 0) {
    // The view keeps its place relative to the first visible page.
    const int f = std::clamp(m_nFirstVisible, 0, m_nPageCount - 1);
    const int vGap = m_pSettings->vGap;
    const int hGap = m_pSettings->hGap;
    // A view within the first gap is at the top and stays there at the new zoom.
    if (std::abs(m_nOriginY) > vGap) {
      const int g = GetPageRow(f);
      const int u = (g + 1) * vGap;
      const double rowTop = m_RowTop[static_cast<size_t>(g)];
      // Gaps do not scale, so they are taken out before scaling and put back after. With vGap 10,
      // row 1 at 800, zoom 1 and a scroll of 920, u is 20 and B is 100; at zoom 2 the scroll
      // becomes 20 + 2 * (100 + 800) = 1820. A view inside the gap above the row gives B = 0, the
      // row's top.
      const int B = std::max(0, static_cast<int>(std::abs(m_nOriginY) - rowTop * old - u));
      m_nOriginY = -static_cast<int>(u + z2 * (B / old + rowTop));
    }
    if (std::abs(m_nOriginX) > hGap) {
      const int l = GetPageColumn(f);
      const int U = (l + 1) * hGap;
      // The columns' widths at the old zoom: the page sizes did not change.
      const double colsum = ColSum(l);
      const int B = std::max(0, static_cast<int>(std::abs(m_nOriginX) - colsum * old - U));
      m_nOriginX = -static_cast<int>(U + z2 * (colsum + B / old));
    }
  }
  ClampOrigin();
  m_pViewer->NotifyRelayout();
}

void CPDE_ViewerPageLayout::ClampOrigin() {
  EnsureGrid();
  const int vw = m_pViewer->GetViewportWidth();
  const int vh = m_pViewer->GetViewportHeight();
  if (IsContinuous()) {
    m_nOriginY = Clamp(vh, m_nOriginY, 0, GetContentHeight());
  } else {
    // In the paged modes the origin is made relative to the current row, clamped there and moved
    // back. With the row at 1600, origin -1650, and a row of 600 plus border 200 in a view of 800,
    // the relative -50 becomes 0 and the origin -1600.
    const int r = CurrentRow();
    const int rowY = RowY(r);
    const int content = static_cast<int>(Border() + m_RowHeight[static_cast<size_t>(r)] * m_pSettings->zoom);
    m_nOriginY = Clamp(vh, rowY + m_nOriginY, 0, content) - rowY;
  }
  m_nOriginX = Clamp(vw, m_nOriginX, 0, GetContentWidth());
  // m_Pos carries a copy, because SaveViewState stores m_Pos and PositionOrigin reads the origin
  // back from it.
  m_Pos.originX = static_cast<float>(m_nOriginX);
  m_Pos.originY = static_cast<float>(m_nOriginY);
}

// ---------------------------------------------------------------------------
// Modes

void CPDE_ViewerPageLayout::SetPageLayoutMode(int nMode, int nFacingCount) {
  // Facing pages in one column are the same as the plain modes, so the column and zoom code sees
  // those.
  if (nMode == 2 && nFacingCount == 1)
    nMode = 0;
  else if (nMode == 3 && nFacingCount == 1)
    nMode = 1;
  if (nMode >= 0 && nMode <= 3) {
    const int facing = nMode >= 2 ? 1 : 0;
    if (m_nPageCount > 1) {
      m_pSettings->layoutMode = nMode;
      m_pSettings->facing = facing;
      // Fitting to visible content is worked out for modes 0 and 1 only, so facing layouts go to
      // 100 %.
      if (facing && m_pSettings->zoomMode == 7)
        m_pSettings->zoomMode = 2;
    } else {
      // With at most one page there is nothing to place side by side or to scroll through.
      m_pSettings->layoutMode = 0;
      m_pSettings->facing = 0;
    }
  }
  m_pSettings->facingCount = nFacingCount;
}

void CPDE_ViewerPageLayout::SetRotation(int nRotation) {
  m_pSettings->rotation = nRotation;
  // Row heights and column widths were measured on the unturned pages, and a turn need not change
  // the grid's shape.
  m_bDirty = true;
}

void CPDE_ViewerPageLayout::SetReverseView(int bReverse) {
  m_pSettings->reverseView = bReverse;
  m_bDirty = true;
}

// The geometry asks the viewer for the viewport size, so the arguments are not needed. Fit modes
// get a new factor for the new size; mode 6 keeps its zoom, as no rectangle is passed. Before the
// first Relayout there is no view to adjust.
void CPDE_ViewerPageLayout::OnViewportSizeChanged(int width, int height) {
  (void)width;
  (void)height;
  if (m_bLaidOut)
    SetZoom(m_pSettings->zoomMode, m_pSettings->zoom, -1, -1, 1);
}

void CPDE_ViewerPageLayout::OnPageCountChanged() {
  const int n = m_pViewer->GetPageCount();
  if (n != m_nPageCount) {
    m_nPageCount = n;
    m_PageRow.assign(static_cast<size_t>(std::max(0, n)), 0);
    m_PageCol.assign(static_cast<size_t>(std::max(0, n)), 0);
  }
  // Keeps the current page inside the shorter document, or at 0 when it is empty.
  if (m_nCurPage >= n)
    m_nCurPage = std::max(0, n - 1);
  // Set even for an equal count, since the pages themselves may have other sizes.
  m_bDirty = true;
}

// ---------------------------------------------------------------------------
// Relayout and navigation

void CPDE_ViewerPageLayout::PositionOrigin() {
  const int cur = std::clamp(m_nCurPage, 0, std::max(0, m_nPageCount - 1));
  const double z = m_pSettings->zoom;
  if (!m_Pos.keepScroll) {
    // Leaves one gap visible above the page. A single row simply starts at 0.
    m_nOriginY = m_nRows > 1 ? m_pSettings->vGap - PageY(cur) : 0;
    const int px = PageX(cur);
    m_nOriginX = (px - m_pSettings->hGap > m_pSettings->hGap || m_nCols > 1) ? m_pSettings->hGap - px : 0;
  } else if (m_Pos.gotoPoint) {
    // The point is in page pixels at zoom 1: 300 at zoom 1.5 on a page at 820 gives -1270. A
    // negative pointY counts as the page's top.
    m_nOriginY = -static_cast<int>(PageY(cur) + (m_Pos.pointY > 0 ? m_Pos.pointY * z : 0));
    m_nOriginX = -static_cast<int>(PageX(cur) + m_Pos.pointX * z);
  } else {
    m_nOriginX = static_cast<int>(m_Pos.originX);
    m_nOriginY = static_cast<int>(m_Pos.originY);
  }
  // A request is used up once. A later Relayout without a new one then keeps the scroll position.
  m_Pos.keepScroll = 1;
  m_Pos.gotoPoint = 0;
}

// The common end of all navigation. m_Pos says where to go, and m_nCurPage is set from it first,
// because row and column sums in the paged modes depend on the current page.
void CPDE_ViewerPageLayout::Relayout() {
  if (m_nPageCount > 0)
    m_Pos.page = std::clamp(m_Pos.page, 0, m_nPageCount - 1);
  m_nCurPage = m_Pos.page;
  EnsureGrid();
  m_pSettings->zoom = std::clamp(m_pSettings->zoom, kLayoutMinZoom, kLayoutMaxZoom);
  // Placed at the zoom still in the settings; SetZoom below carries the origin over if the mode
  // yields another factor. It does so relative to m_nFirstVisible, which therefore has to be the
  // target page by then.
  PositionOrigin();
  m_nFirstVisible = m_nCurPage;
  SetZoom(m_pSettings->zoomMode, m_pSettings->zoom, static_cast<int>(m_Pos.fitHeight),
          static_cast<int>(m_Pos.fitWidth), 1);
  m_bLaidOut = true;
}

void CPDE_ViewerPageLayout::GoToPageEx(int nPage, int bAdjust) {
  m_Pos.zoom = 1.0f;
  m_Pos.page = nPage;
  m_Pos.pointX = m_Pos.pointY = 0;
  // Both flags off make PositionOrigin go to the start of the page.
  m_Pos.gotoPoint = m_Pos.keepScroll = 0;
  m_Pos.fitWidth = m_Pos.fitHeight = -1.0f;
  Relayout();
  // Follows the layout, as it scrolls to the content area that Relayout has just collected.
  if (bAdjust)
    FitVisibleAdjust(nPage, false);
}

bool CPDE_ViewerPageLayout::PagePointToPixels(int nPage, float x, float y, float* px, float* py) {
  CPDE_ToRenderPageImpl* pSlot = m_pViewer->GetPageSlot(nPage);
  if (!pSlot)
    return false;
  IPDE_ViewerContentProvider* pProvider = m_pViewer->GetProvider();
  // Points of dynamic XFA documents are taken as pixels already and pass through unchanged.
  if (pProvider && pProvider->IsDynamicXFA()) {
    *px = x;
    *py = y;
    return true;
  }
  CPDF_Page* pPage = pSlot->GetPDFPage();
  if (!pPage)
    return false;
  CFX_Matrix matrix;
  // The pixel size at zoom 1 is used, so the result does not depend on the current zoom;
  // PositionOrigin multiplies by it.
  pPage->GetDisplayMatrix(matrix, 0, 0, pSlot->m_nPixelWidth, pSlot->m_nPixelHeight, m_pSettings->rotation);
  matrix.TransformPoint(x, y);
  *px = x;
  *py = y;
  return true;
}

void CPDE_ViewerPageLayout::ScrollToPagePoint(int nPage, float x, float y) {
  m_Pos.zoom = 1.0f;
  m_Pos.gotoPoint = m_Pos.keepScroll = 0;
  float px = 0;
  float py = 0;
  if (PagePointToPixels(nPage, x, y, &px, &py)) {
    m_Pos.pointX = px;
    m_Pos.pointY = py;
    m_Pos.page = nPage;
    // keepScroll has to be set along with gotoPoint, because PositionOrigin tests it first. If the
    // point cannot be converted, both stay 0 and the view goes to the start of the page already in
    // m_Pos.
    m_Pos.gotoPoint = m_Pos.keepScroll = 1;
  }
  Relayout();
  FitVisibleAdjust(nPage, false);
}

// Translates a destination array into m_Pos. Even when it returns false the page has been set, so
// GoToDestination still reaches the page, at its start and with the zoom settings unchanged. A
// null array means page 0.
bool CPDE_ViewerPageLayout::ResolveDestination(CPDF_Array* pDest) {
  CPDF_Dest dest(pDest);
  int page = pDest ? dest.GetPageIndex(m_pDoc) : 0;
  if (page < 0)
    page = 0;
  if (m_nPageCount > 0)
    page = std::min(page, m_nPageCount - 1);
  m_Pos.page = page;
  m_Pos.pointX = m_Pos.pointY = 0;
  m_Pos.fitWidth = m_Pos.fitHeight = -1.0f;
  CPDE_ToRenderPageImpl* pSlot = m_pViewer->GetPageSlot(page);
  CPDF_Page* pPage = pSlot ? pSlot->GetPDFPage() : nullptr;
  if (!pDest || !pPage)
    return false;
  const CFX_FloatRect box = pPage->GetPageBBox();
  // A coordinate beyond the page is taken at the page's far edge.
  const float wExtent = box.right;
  const float hExtent = box.top;
  auto limitX = [&](float v) { return std::fabs(v) > wExtent ? wExtent : v; };
  auto limitY = [&](float v) { return std::fabs(v) > hExtent ? hExtent : v; };
  // A parameter that is missing or null takes the default of its call, such as the page's top for
  // an XYZ destination without a vertical position.
  auto param = [&](int i, float absent, bool* present = nullptr) {
    const bool has = i < dest.GetParamCount() && !dest.IsParamNull(i);
    if (present)
      *present = has;
    return has ? dest.GetParam(i) : absent;
  };
  // After an odd number of quarter turns the page's vertical axis runs across the screen, so a
  // page height ends up in pointX instead of pointY.
  const bool odd = (pPage->GetPageRotation() + m_pSettings->rotation) % 2 != 0;
  CFX_Matrix matrix;
  pPage->GetDisplayMatrix(matrix, 0, 0, pSlot->m_nPixelWidth, pSlot->m_nPixelHeight, m_pSettings->rotation);
  auto toPixels = [&](float x, float y) {
    matrix.TransformPoint(x, y);
    return CFX_PointF(x, y);
  };
  switch (dest.GetZoomMode()) {
    case PDFZOOM_XYZ: {
      const CFX_PointF p = toPixels(limitX(param(0, 0)), limitY(param(1, box.top)));
      m_Pos.pointX = p.x;
      m_Pos.pointY = p.y;
      const float zoom = param(2, 0);
      // Zoom 0 or none keeps the zoom in use. Exactly 1 maps to the full size mode, and other
      // values become a fixed zoom, which SetZoom clamps to the limits in the settings.
      if (zoom == 0) {
        m_Pos.zoomMode = m_pSettings->zoomMode;
        m_Pos.zoom = static_cast<float>(m_pSettings->zoom);
      } else if (zoom == 1) {
        m_Pos.zoomMode = 2;
        m_Pos.zoom = 1.0f;
      } else {
        m_Pos.zoomMode = 1;
        m_Pos.zoom = zoom;
      }
      return true;
    }
    case PDFZOOM_FITPAGE:
      m_Pos.pointY = 0;
      m_Pos.zoomMode = 3;
      return true;
    case PDFZOOM_FITHORZ:
    case PDFZOOM_FITBHORZ: {
      const CFX_PointF p = toPixels(box.left, limitY(param(0, box.top)));
      if (odd)
        m_Pos.pointX = p.x;
      else
        m_Pos.pointY = p.y;
      m_Pos.zoomMode = dest.GetZoomMode() == PDFZOOM_FITHORZ ? 4 : 7;
      return true;
    }
    case PDFZOOM_FITVERT: {
      const CFX_PointF p = toPixels(limitX(param(0, 0)), box.top);
      if (odd)
        m_Pos.pointY = p.y;
      else
        m_Pos.pointX = p.x;
      m_Pos.zoomMode = 5;
      return true;
    }
    case PDFZOOM_FITRECT: {
      float left = limitX(param(0, 0));
      float bottom = limitY(param(1, 0));
      float right = limitX(param(2, 0));
      float top = limitY(param(3, 0));
      if (top < bottom)
        std::swap(top, bottom);
      const CFX_PointF a = toPixels(left, top);
      const CFX_PointF b = toPixels(right, bottom);
      // The matrix can turn or flip the corners, so the smaller coordinates give the upper left
      // one. On an unrotated 612 by 792 page at that pixel size, a rectangle from (100, 500) to
      // (300, 700) gives point (100, 92) and a fit size of 200 by 200.
      m_Pos.pointX = std::min(a.x, b.x);
      m_Pos.pointY = std::min(a.y, b.y);
      m_Pos.fitWidth = std::fabs(b.x - a.x);
      m_Pos.fitHeight = std::fabs(b.y - a.y);
      m_Pos.zoomMode = 6;
      return true;
    }
    default:
      // FitB and FitBV are not resolved: the page is shown at the current zoom.
      return false;
  }
}

void CPDE_ViewerPageLayout::GoToDestination(CPDF_Array* pDest) {
  m_Pos.zoom = 1.0f;
  m_Pos.gotoPoint = m_Pos.keepScroll = 0;
  if (ResolveDestination(pDest)) {
    m_Pos.gotoPoint = m_Pos.keepScroll = 1;
    // SetZoom works from the settings, so the resolved mode and zoom are copied there before
    // Relayout.
    m_pSettings->zoomMode = m_Pos.zoomMode;
    m_pSettings->zoom = m_Pos.zoom;
  }
  Relayout();
}

void CPDE_ViewerPageLayout::NotifyLayoutChanged(int nPage) {
  if (IPDE_ViewerEventHandler* pHandler = m_pViewer->GetEventHandler())
    pHandler->OnLayoutChanged(nPage);
}

// Brings the content's left edge, not the page's, to the view's edge in zoom mode 7. It does
// nothing in other zoom modes or in facing layouts.
void CPDE_ViewerPageLayout::FitVisibleAdjust(int nPage, bool bZoomCheck) {
  if (m_pSettings->zoomMode != 7)
    return;
  if (m_pSettings->layoutMode == 1) {
    if (bZoomCheck) {
      CPDE_ToRenderPageImpl* pSlot = m_pViewer->GetPageSlot(nPage);
      FX_RECT box;
      if (!m_pViewer->GetContentBox(nPage, &box) && pSlot)
        box = FX_RECT(0, 0, pSlot->m_nPixelWidth, pSlot->m_nPixelHeight);
      const double z2 = static_cast<double>(m_pViewer->GetViewportWidth()) / (box.Width() + 1);
      // The zoom is only ever lowered here, when this page's content is wider than the present
      // zoom can show.
      if (z2 < m_pSettings->zoom) {
        // With bComputeVisible 0, mode 7 takes z2 as it is instead of fitting again.
        SetZoom(7, z2, -1, -1, 0);
        NotifyLayoutChanged(nPage);
      }
    }
    if (!m_FitVisibleRect.IsEmpty()) {
      const int old = m_nOriginX;
      // With a left offset of 10, content starting at 150 and zoom 2, the view scrolls to 310.
      SetScrollX(static_cast<int>(LeftOffset() + m_FitVisibleRect.left * m_pSettings->zoom));
      if (m_nOriginX != old)
        NotifyLayoutChanged(nPage);
    }
    return;
  }
  if (m_pSettings->layoutMode == 0) {
    FX_RECT box;
    if (!m_pViewer->GetContentBox(nPage, &box))
      return;
    m_Pos.pointX = static_cast<float>(box.left);
    m_Pos.pointY = static_cast<float>(box.top);
    m_Pos.page = nPage;
    m_Pos.gotoPoint = m_Pos.keepScroll = 1;
    // The zoom is already right, so the origin is set and clamped directly, without another pass
    // through SetZoom.
    PositionOrigin();
    ClampOrigin();
    m_pViewer->NotifyRelayout();
    NotifyLayoutChanged(nPage);
  }
}

// ---------------------------------------------------------------------------
// Scrolling

void CPDE_ViewerPageLayout::SetScrollX(int x) {
  if (x < 0)
    return;
  const int old = m_nOriginX;
  m_nOriginX = -x;
  // The clamp may undo the move, and the viewer then hears of a shift of 0. The shift is positive
  // when the view moves right: from -100 to -150 it is 50.
  if (m_nOriginX != old) {
    m_nOriginX = Clamp(m_pViewer->GetViewportWidth(), m_nOriginX, 0, GetContentWidth());
    m_Pos.originX = static_cast<float>(m_nOriginX);
    m_pViewer->NotifyScrolled(old - m_nOriginX, 0);
  }
}

void CPDE_ViewerPageLayout::SetScrollY(int y, int bPageFlip, int bStayInRow) {
  if (y < 0)
    return;
  const int old = m_nOriginY;
  // Stored unclamped on purpose of the call below, which needs the requested place to tell a
  // scroll within the row from a page flip.
  m_nOriginY = -y;
  VerticalMove(old, bPageFlip, bStayInRow);
}

void CPDE_ViewerPageLayout::ScrollBy(int dx, int dy, int bStayInRow) {
  const int oldX = m_nOriginX;
  const int oldY = m_nOriginY;
  m_nOriginX -= dx;
  m_nOriginY -= dy;
  if (m_nOriginX != oldX) {
    m_nOriginX = Clamp(m_pViewer->GetViewportWidth(), m_nOriginX, 0, GetContentWidth());
    m_Pos.originX = static_cast<float>(m_nOriginX);
    m_pViewer->NotifyScrolled(oldX - m_nOriginX, 0);
  }
  VerticalMove(oldY, 1, bStayInRow);
}

// Expects the wanted origin in m_nOriginY and the former one in nOld. Continuous layouts clamp to
// the content, bStay clamps to the current row, and otherwise the move may change the current
// page.
void CPDE_ViewerPageLayout::VerticalMove(int nOld, int bFlip, int bStay) {
  if (m_nOriginY == nOld)
    return;
  EnsureGrid();
  const int vh = m_pViewer->GetViewportHeight();
  auto store = [&](int origin) {
    m_nOriginY = origin;
    m_Pos.originY = static_cast<float>(m_nOriginY);
    m_pViewer->NotifyScrolled(0, nOld - m_nOriginY);
  };
  if (IsContinuous()) {
    store(Clamp(vh, m_nOriginY, 0, GetContentHeight()));
    return;
  }
  const int c = CurrentRow();
  if (bStay) {
    // The row's start is the lower limit and the next row's start the end, so the view cannot
    // leave the row.
    store(Clamp(vh, m_nOriginY, RowY(c), RowY(c + 1)));
    return;
  }
  // Page flip.
  const int v = std::abs(m_nOriginY);
  int newRow = -1;
  int q = -1;
  // Finds the row that the view's top edge now lies in.
  for (int r = 0; r < m_nRows; ++r) {
    if (RowY(r) <= v && v < RowY(r + 1)) {
      q = r;
      break;
    }
  }
  if (q >= 0 && q != c) {
    if (nOld < m_nOriginY) {
      // Scrolling up: row c stays while it still shows.
      if (!(RowY(c) < v + vh)) {
        // A row entered from below shows its lower end at the view's bottom, so reading upwards
        // goes on without a jump. Entered from above, it starts at its top.
        m_nOriginY = vh - RowY(q + 1);
        newRow = q;
      }
    } else {
      m_nOriginY = -RowY(q);
      newRow = q;
    }
  } else {
    const int e = RowY(c + 1);
    const int d = RowY(c);
    const int border = Border();
    // The view would pass the row's end, so it stops there first. With the row from 1000 to 2000,
    // a view of 600 and a border of 20, moving from 1300 to 1450 stops at 1400, since 1980 <= 1900
    // is false. The next move starts at 1400, where 1980 <= 2000 holds, and flips to the next row
    // at 2000.
    if (e < v + vh && GetContentHeight() > v + vh) {
      m_nOriginY = vh - e;
      if (bFlip && e - border <= vh + std::abs(nOld)) {
        newRow = c + 1;
        m_nOriginY = -e;
      }
    }
    if (d > v) {
      if (bFlip && std::abs(nOld) <= d + border) {
        newRow = c - 1;
        m_nOriginY = vh - d;
      } else {
        m_nOriginY = -d;
      }
    }
  }
  if (newRow >= 0 && newRow <= m_nRows) {
    const int row = std::min(newRow, m_nRows - 1);
    int first = -1;
    for (int col = 0; col < m_nCols && first < 0; ++col)
      first = PageAt(row, col);
    if (first >= 0) {
      // Both are set before SetZoom, since fit factors, Border and the clamping depend on the
      // current row. SetZoom also notifies the viewer of the new layout, so no scroll notice is
      // sent on this path.
      m_nCurPage = first;
      m_nFirstVisible = first;
      // Fit sizes of 0 leave the zoom of mode 6 as it is.
      SetZoom(m_pSettings->zoomMode, m_pSettings->zoom, 0, 0, 1);
      if (IPDE_ViewerEventHandler* pHandler = m_pViewer->GetEventHandler())
        pHandler->OnPageShown(m_nCurPage);
      return;
    }
  }
  store(Clamp(vh, m_nOriginY, 0, GetContentHeight()));
}

// ---------------------------------------------------------------------------
// History

void CPDE_ViewerPageLayout::ClearViewHistory() {
  m_History.clear();
  m_nHistoryIndex = 0;
}

// The state is a copy, and the caller owns it and has to delete it.
PDE_ViewState* CPDE_ViewerPageLayout::SaveViewState() {
  auto* pState = new PDE_ViewState;
  pState->settings = *m_pSettings;
  pState->position = m_Pos;
  return pState;
}

// Two states match when the compared settings and the origin are exactly equal; the page number is
// not looked at. A null on either side, or on both, counts as different.
int CPDE_ViewerPageLayout::IsSameViewState(const PDE_ViewState* pA, const PDE_ViewState* pB) {
  if (!pA || !pB)
    return 0;
  const PDE_ViewerSettings& a = pA->settings;
  const PDE_ViewerSettings& b = pB->settings;
  return a.rotation == b.rotation && a.zoomMode == b.zoomMode && a.layoutMode == b.layoutMode &&
                 a.facingCount == b.facingCount && a.hGap == b.hGap && a.vGap == b.vGap && a.facing == b.facing &&
                 a.reverseView == b.reverseView && a.zoom == b.zoom &&
                 pA->position.originX == pB->position.originX && pA->position.originY == pB->position.originY
             ? 1
             : 0;
}

void CPDE_ViewerPageLayout::PushViewState() {
  std::unique_ptr<PDE_ViewState> pState(SaveViewState());
  // A state equal to the present entry is not stored twice, so going back always changes
  // something.
  if (!m_History.empty() && IsSameViewState(pState.get(), m_History[static_cast<size_t>(m_nHistoryIndex)].get()))
    return;
  if (!m_History.empty())
    m_History.resize(static_cast<size_t>(m_nHistoryIndex) + 1);
  m_History.push_back(std::move(pState));
  m_nHistoryIndex = static_cast<int>(m_History.size()) - 1;
}

int CPDE_ViewerPageLayout::CanGoBack() { return m_nHistoryIndex > 0 ? 1 : 0; }

int CPDE_ViewerPageLayout::CanGoForward() {
  // The size is cast before the subtraction, so an empty history gives -1 and not a huge unsigned
  // value.
  return m_nHistoryIndex < static_cast<int>(m_History.size()) - 1 ? 1 : 0;
}

// Moves the index and leaves the entries in place, so GoForward can return to them until the next
// PushViewState.
void CPDE_ViewerPageLayout::GoBack() {
  if (m_nHistoryIndex <= 0 || m_History.empty())
    return;
  --m_nHistoryIndex;
  Restore(*m_History[static_cast<size_t>(m_nHistoryIndex)]);
}

void CPDE_ViewerPageLayout::GoForward() {
  if (m_nHistoryIndex >= static_cast<int>(m_History.size()) - 1)
    return;
  ++m_nHistoryIndex;
  Restore(*m_History[static_cast<size_t>(m_nHistoryIndex)]);
}

void CPDE_ViewerPageLayout::Restore(const PDE_ViewState& state) {
  // Read before the settings are overwritten, to tell below whether the rotation differs.
  const int oldRotation = m_pSettings->rotation;
  *m_pSettings = state.settings;
  m_Pos = state.position;
  // The saved rotation, reverse view or cover setting can change the grid without changing its
  // shape.
  m_bDirty = true;
  // The viewer learns of the rotation before Relayout reads the page sizes again.
  if (m_pSettings->rotation != oldRotation)
    m_pViewer->SetRotation(m_pSettings->rotation);
  Relayout();
}

// Copies from the state and does not take ownership. Null just lays out again with the present
// settings.
void CPDE_ViewerPageLayout::RestoreViewState(const PDE_ViewState* pState) {
  if (pState)
    Restore(*pState);
  else
    Relayout();
}
