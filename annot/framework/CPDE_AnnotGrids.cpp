/*
 * Draws a grid over the visible pages and snaps device points to its lines. The settings feed
 * BuildLineCache, which works out the lines of a page view once, each as a device position with
 * its upright page position at the same index. GetCache hands that record to the drawing, the line
 * lists and SnapPoint, and rebuilds it when the page rectangle or orientation changes. Drawing
 * depends on the document event registration, which follows the shown flag; snapping has its own
 * flag and works with the grid hidden.
 */
#include "annot/framework/CPDE_AnnotGrids.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "annot/framework/annot_utilities.h"
#include "annot/framework/raster_ops.h"
#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PageView.h"
#include "api/IReader_RegistryManager.h"
#include "engine/graphics/CFX_GraphStateData.h"
#include "engine/graphics/CFX_PathData.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/window_handles.h"

namespace {

constexpr size_t kMaxCacheEntries = 32;
constexpr int kMinMinorSpacing = 5;

// A page point in the view's upright orientation, and back.
void TurnUp(int turns, float& x, float& y) {
  // Both inputs are copied first because x is overwritten before y is computed from it. One turn
  // takes (3, 5) to (5, -3), and TurnBack with the same count returns (3, 5).
  const float px = x, py = y;
  switch (turns) {
    case 1: x = py; y = -px; break;
    case 2: x = -px; y = -py; break;
    case 3: x = -py; y = px; break;
    default: break;
  }
}

void TurnBack(int turns, float& x, float& y) {
  const float px = x, py = y;
  switch (turns) {
    case 1: x = -py; y = px; break;
    case 2: x = -px; y = -py; break;
    case 3: x = py; y = -px; break;
    default: break;
  }
}

// Lengths are stored as whole ten-thousandths, so 12.5 is kept as 125000. The default passes
// through the same scaling and is also the answer when there is no store.
float ReadScaled(IReader_RegistryManager* pStore, const FX_WCHAR* name, float def) {
  const int stored = pStore ? pStore->GetInt(u"Grid", name, static_cast<int>(def * 10000)) : static_cast<int>(def * 10000);
  return static_cast<float>(stored) / 10000.0f;
}

// Whether the document shows a grid: ordinary documents and static forms.
bool GridKind(IPDE_PEDocument* pDoc) {
  // A missing document counts as kind -1 and shows no grid.
  const int kind = pDoc ? pDoc->GetDocumentKind() : -1;
  return kind == 0 || kind == 2;
}

}  // namespace

CPDE_AnnotGrids::CPDE_AnnotGrids(IPDE_App* pApp) : m_pApp(pApp) {
  ReadSettings();
  // With the grid off no draw events are asked for; SetGridEnabled registers later if it is
  // switched on.
  if (m_bShown && m_pApp)
    m_pApp->RegisterDocEventHandler(this);
}

CPDE_AnnotGrids::~CPDE_AnnotGrids() = default;

void CPDE_AnnotGrids::ReadSettings() {
  // Cached lines depend on the cell size, edges and subdivisions read below, so they are dropped
  // with the old values.
  m_Cache.clear();
  IReader_RegistryManager* pStore = m_pApp ? m_pApp->GetRegistryManager() : nullptr;
  m_bShown = pStore ? pStore->GetInt(u"Grid", u"Enabled", 0) : 0;
  m_bSnap = pStore ? pStore->GetInt(u"Grid", u"SnapEnabled", 0) : 0;
  // The floor of 2 keeps both cell sizes usable as divisors in BuildLineCache.
  m_CellWidth = std::max(2.0f, ReadScaled(pStore, u"Width", 72.0f));
  m_CellHeight = std::max(2.0f, ReadScaled(pStore, u"Height", 72.0f));
  m_LeftEdge = ReadScaled(pStore, u"LeftEdge", 0.0f);
  m_TopEdge = ReadScaled(pStore, u"TopEdge", 0.0f);
  // At least 1, because the count divides the cell size and is the modulus that picks the major
  // lines.
  m_nSubdivisions = std::clamp(pStore ? pStore->GetInt(u"Grid", u"Subdiv", 3) : 3, 1, 10000);
  m_LineColor = static_cast<COLORREF>(pStore ? pStore->GetInt(u"Grid", u"LineColor", 16744319) : 16744319);
}

void CPDE_AnnotGrids::SetGridEnabled(int bEnabled) {
  // Any nonzero argument becomes 1 before the comparison. An unchanged state then returns without
  // a second registration, repaint or write.
  bEnabled = bEnabled ? 1 : 0;
  if (bEnabled == m_bShown)
    return;
  m_bShown = bEnabled;
  if (m_pApp) {
    if (bEnabled)
      m_pApp->RegisterDocEventHandler(this);
    else
      m_pApp->UnregisterDocEventHandler(this);
  }
  // Needed in both directions: switching off must also remove the lines already on screen.
  RepaintActiveDocument();
  if (IReader_RegistryManager* pStore = m_pApp ? m_pApp->GetRegistryManager() : nullptr)
    pStore->WriteInt(u"Grid", u"Enabled", m_bShown);
}

void CPDE_AnnotGrids::SetSnapEnabled(int bEnabled) {
  m_bSnap = bEnabled ? 1 : 0;
  if (IReader_RegistryManager* pStore = m_pApp ? m_pApp->GetRegistryManager() : nullptr)
    pStore->WriteInt(u"Grid", u"SnapEnabled", m_bSnap);
}

void CPDE_AnnotGrids::RepaintActiveDocument() {
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  for (int i = 0; pDoc && i < pDoc->CountDocViews(); ++i) {
    IPDE_DocView* pDocView = pDoc->GetDocView(i);
    for (int j = 0; pDocView && j < pDocView->CountVisiblePageViews(); ++j) {
      IPDE_PageView* pPageView = pDocView->GetVisiblePageView(j);
      if (HWND hWnd = pPageView ? pPageView->GetWindowHandle() : nullptr)
        platform::InvalidateRect(hWnd, nullptr);
    }
  }
}

void CPDE_AnnotGrids::GetCellSize(IPDE_PageView* pPageView, int& width, int& height) {
  width = height = 0;
  if (!pPageView)
    return;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // The cell is measured as the device distance between the page origin and the opposite cell
  // corner. The differences can be negative, since device y usually runs against page y, hence the
  // absolute values.
  pPageView->PagePointToDevice(0, 0, x0, y0);
  pPageView->PagePointToDevice(m_CellWidth, m_CellHeight, x1, y1);
  width = std::abs(x1 - x0);
  height = std::abs(y1 - y0);
}

// A view has at most one entry: a match on rectangle and orientation is returned, a stale entry is
// rebuilt in place, and only an unknown view adds one. The cache owns the returned record, which
// is valid until it is evicted or the settings are read again.
CPDE_AnnotGrids::GridLineCache* CPDE_AnnotGrids::GetCache(IPDE_PageView* pPageView) {
  if (!pPageView)
    return nullptr;
  FX_RECT pageRect;
  pPageView->GetPageRect(pageRect);
  const int turns = annot::ViewQuarterTurns(pPageView);
  for (auto it = m_Cache.rbegin(); it != m_Cache.rend(); ++it) {
    GridLineCache* pEntry = it->get();
    if (pEntry->pPageView != pPageView)
      continue;
    if (pEntry->pageRect == pageRect && pEntry->nTurns == turns)
      return pEntry;
    if (!BuildLineCache(pPageView, *pEntry))
      return nullptr;
    return pEntry;
  }
  auto pEntry = std::make_unique<GridLineCache>();
  if (!BuildLineCache(pPageView, *pEntry))
    return nullptr;
  // The front entry is the one added first, not the one used longest ago, since hits and rebuilds
  // do not move entries.
  if (m_Cache.size() >= kMaxCacheEntries)
    m_Cache.erase(m_Cache.begin());
  m_Cache.push_back(std::move(pEntry));
  return m_Cache.back().get();
}

bool CPDE_AnnotGrids::BuildLineCache(IPDE_PageView* pPageView, GridLineCache& cache) {
  FX_RECT pageRect;
  pPageView->GetPageRect(pageRect);
  // Fails before the entry is touched, so its former contents survive an empty page rectangle.
  if (pageRect.IsEmpty())
    return false;
  const int turns = annot::ViewQuarterTurns(pPageView);
  cache = GridLineCache();
  cache.pageRect = pageRect;
  cache.nTurns = turns;
  cache.pPageView = pPageView;
  // The page rectangle in upright page space.
  const int corners[4][2] = {{pageRect.left, pageRect.top},
                             {pageRect.right, pageRect.top},
                             {pageRect.right, pageRect.bottom},
                             {pageRect.left, pageRect.bottom}};
  // A rotated view swaps or mirrors the corners, so the rectangle is grown from all four instead
  // of being taken from two.
  CFX_FloatRect rect;
  for (int i = 0; i < 4; ++i) {
    float x = 0, y = 0;
    pPageView->DevicePointToPage(corners[i][0], corners[i][1], x, y);
    TurnUp(turns, x, y);
    if (i == 0)
      rect.InitRect(x, y);
    else
      rect.UpdateRect(x, y);
  }
  const float stepX = m_CellWidth / static_cast<float>(m_nSubdivisions);
  const float stepY = m_CellHeight / static_cast<float>(m_nSubdivisions);
  // Every cell row or column holds at most the subdivisions; a bound on the
  // walk keeps absurd settings from running away.
  const int limitX = static_cast<int>((rect.Width() + 2 * m_CellWidth) / stepX) + 2;
  // The two extra cells allow for a start outside the page: a height of 792 with cells of 72 and 3
  // subdivisions gives (792 + 144) / 24 + 2 = 41.
  const int limitY = static_cast<int>((rect.Height() + 2 * m_CellHeight) / stepY) + 2;

  int c = static_cast<int>(m_LeftEdge / m_CellWidth);
  // The walk starts on a major line left of the page. With cells of 72, a left edge of 90 and 3
  // subdivisions, c is 1, the remainder 18 and the start left - 54; steps of 24 then pass left -
  // 30 and left - 6 and reach the next major line at left + 18.
  float x = rect.left - (m_CellWidth - (m_LeftEdge - m_CellWidth * static_cast<float>(c)));
  for (int k = 0; x <= rect.right && k <= limitX; ++k, x += stepX) {
    float px = x, py = 0;
    TurnBack(turns, px, py);
    int dx = 0, dy = 0;
    pPageView->PagePointToDevice(px, py, dx, dy);
    // Skipped lines still advance k, which keeps every m_nSubdivisions-th line major.
    if (dx < pageRect.left || dx > pageRect.right)
      continue;
    if (k % m_nSubdivisions) {
      cache.minorX.push_back(dx);
      cache.minorPageX.push_back(x);
    } else {
      cache.majorX.push_back(dx);
      cache.majorPageX.push_back(x);
    }
  }
  c = static_cast<int>(m_TopEdge / m_CellHeight);
  // Rows run downward from above the page because upright page y grows upward. With cells of 72
  // and a top edge of 18 the walk starts at top + 54, and the next major line is at top - 18.
  float y = rect.top + (m_CellHeight - (m_TopEdge - m_CellHeight * static_cast<float>(c)));
  for (int k = 0; y >= rect.bottom && k <= limitY; ++k, y -= stepY) {
    float px = 0, py = y;
    TurnBack(turns, px, py);
    int dx = 0, dy = 0;
    pPageView->PagePointToDevice(px, py, dx, dy);
    if (dy < pageRect.top || dy > pageRect.bottom)
      continue;
    if (k % m_nSubdivisions) {
      cache.minorY.push_back(dy);
      cache.minorPageY.push_back(y);
    } else {
      cache.majorY.push_back(dy);
      cache.majorPageY.push_back(y);
    }
  }
  return true;
}

int CPDE_AnnotGrids::GetGridLines(IPDE_PageView* pPageView, CFX_ArrayTemplate<int>& xs, CFX_ArrayTemplate<int>& ys) {
  if (!m_bSnap)
    return 0;
  GridLineCache* pCache = GetCache(pPageView);
  if (!pCache)
    return 0;
  // Lines are appended, so whatever the caller's arrays already hold stays.
  for (int v : pCache->majorX) xs.Add(v);
  for (int v : pCache->minorX) xs.Add(v);
  for (int v : pCache->majorY) ys.Add(v);
  for (int v : pCache->minorY) ys.Add(v);
  return 1;
}

int CPDE_AnnotGrids::GetMajorGridLines(IPDE_PageView* pPageView, CFX_ArrayTemplate<int>& xs,
                                       CFX_ArrayTemplate<int>& ys) {
  if (!m_bSnap)
    return 0;
  GridLineCache* pCache = GetCache(pPageView);
  if (!pCache)
    return 0;
  for (int v : pCache->majorX) xs.Add(v);
  for (int v : pCache->majorY) ys.Add(v);
  return 1;
}

void CPDE_AnnotGrids::SnapPoint(IPDE_PageView* pPageView, int x, int y, float& px, float& py) {
  if (!pPageView)
    return;
  // This plain conversion is the result when snapping is off or no lines can be built. Without a
  // page view the outputs are not written.
  pPageView->DevicePointToPage(x, y, px, py);
  if (!m_bSnap)
    return;
  GridLineCache* pCache = GetCache(pPageView);
  if (!pCache)
    return;
  const int turns = pCache->nTurns;
  // The cached page positions are upright, so the point is turned up, replaced there and turned
  // back at the end.
  TurnUp(turns, px, py);
  auto snap = [](int device, const std::vector<int>& lines, const std::vector<float>& pages, float& value) {
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i] == device) {
        value = pages[i];
        return true;
      }
    }
    return false;
  };
  // Minor lines are searched first and a hit skips the major ones, so where both share a pixel the
  // minor position wins. Each axis snaps on its own.
  if (!snap(y, pCache->minorY, pCache->minorPageY, py))
    snap(y, pCache->majorY, pCache->majorPageY, py);
  if (!snap(x, pCache->minorX, pCache->minorPageX, px))
    snap(x, pCache->majorX, pCache->majorPageX, px);
  TurnBack(turns, px, py);
}

void CPDE_AnnotGrids::SnapRect(IPDE_PageView* pPageView, int left, int top, int right, int bottom,
                               CFX_FloatRect& rect) {
  float l = 0, t = 0, r = 0, b = 0;
  SnapPoint(pPageView, left, top, l, t);
  SnapPoint(pPageView, right, bottom, r, b);
  // Page y grows upward, so the device bottom supplies the lower edge. Normalize then orders the
  // sides for rotated views, where the corners can change places.
  rect = CFX_FloatRect(l, b, r, t);
  rect.Normalize();
}

void CPDE_AnnotGrids::OnDocViewDidDraw(IPDE_DocView* pDocView, HDC hDC) {
  if (!pDocView || !GridKind(pDocView->GetDocument()))
    return;
  for (int i = 0; i < pDocView->CountVisiblePageViews(); ++i)
    DrawGrid(pDocView->GetVisiblePageView(i), hDC);
}

void CPDE_AnnotGrids::DrawGrid(IPDE_PageView* pPageView, HDC hDC) {
  platform::DeviceContext* pDC = platform::DeviceContext::FromHandle(hDC);
  CFX_RenderDevice* pDevice = pDC ? pDC->GetRenderDevice() : nullptr;
  GridLineCache* pCache = pDevice ? GetCache(pPageView) : nullptr;
  if (!pCache)
    return;
  int cellWidth = 0, cellHeight = 0;
  GetCellSize(pPageView, cellWidth, cellHeight);
  // From here on these are the minor spacings. A cell of 14 pixels with 3 subdivisions gives 4,
  // below the minimum, and its minor lines are left out; 15 gives 5 and keeps them.
  cellWidth /= m_nSubdivisions;
  cellHeight /= m_nSubdivisions;
  const FX_RECT& page = pCache->pageRect;
  // Lines run along pixel centres so that a line of width 1 covers exactly
  // one row or column.
  auto horizontal = [&](CFX_PathData& path, int y) {
    // The cache also accepts a line exactly on the bottom or right edge. It stays a snap target
    // but is not drawn, because its pixel lies outside the page.
    if (y < page.top || y >= page.bottom)
      return;
    path.MoveTo(static_cast<float>(page.left), y + 0.5f);
    path.LineTo(static_cast<float>(page.right), y + 0.5f);
  };
  auto vertical = [&](CFX_PathData& path, int x) {
    if (x < page.left || x >= page.right)
      return;
    path.MoveTo(x + 0.5f, static_cast<float>(page.top));
    path.LineTo(x + 0.5f, static_cast<float>(page.bottom));
  };
  CFX_GraphStateData pen;
  pen.m_LineWidth = 1.0f;
  CFX_PathData minor;
  if (cellHeight >= kMinMinorSpacing) {
    for (int y : pCache->minorY) horizontal(minor, y);
  }
  if (cellWidth >= kMinMinorSpacing) {
    for (int x : pCache->minorX) vertical(minor, x);
  }
  // Moves a channel 67 percent of the way to white: 127 becomes 212, and 255 stays 255.
  auto light = [](int c) { return static_cast<int>(c + (255 - c) * 0.67); };
  const COLORREF minorColor = static_cast<COLORREF>(light(m_LineColor & 0xFF)) |
                              (static_cast<COLORREF>(light((m_LineColor >> 8) & 0xFF)) << 8) |
                              (static_cast<COLORREF>(light((m_LineColor >> 16) & 0xFF)) << 16);
  // The mask mode combines pen and page with a bitwise AND, so black content stays black under the
  // lines and white paper takes the pen colour.
  annot::DrawPathRop(pDevice, minor, nullptr, &pen, minorColor, annot::R2_MASKPEN);
  CFX_PathData major;
  for (int y : pCache->majorY) horizontal(major, y);
  for (int x : pCache->majorX) vertical(major, x);
  annot::DrawPathRop(pDevice, major, nullptr, &pen, m_LineColor, annot::R2_MASKPEN);
}
