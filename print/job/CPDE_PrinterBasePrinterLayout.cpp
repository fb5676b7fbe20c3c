// Placement of a job's pages on sheets.

#include <algorithm>
#include <cmath>
#include <mutex>

#include "api/IReader_PrintProvider.h"
#include "app/core/app_routines.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "print/job/CPDE_PrinterBasePrinter.h"
#include "print/job/CPDE_PrinterProcesser.h"
#include "print/job/CPDE_PrinterSettings.h"

// Turns the job's page list into sheet geometry. LayOut puts the entries in print order, gives
// them size, rotation and sheet number, and then sets their tile grid and scale, leaving the
// results in the entries of `settings`. The placement methods read those fields to compute
// rectangles in device pixels, so they are meaningful after a layout pass. The tile rectangles
// also need firstTileSheet, which GetSheetCount writes as it counts. Page sizes are held in points
// and truncated to whole pixels on conversion, so sums of converted values can differ by a pixel
// from a converted sum.
int CPDE_PrinterBasePrinter::PointsToPixels(float points, int dpi) {
  return static_cast<int>(static_cast<double>(dpi) * points / 72.0);
}

// Each axis uses its own resolution, since a printer may have a different one across and down. The
// result is the unscaled size; callers multiply by the entry's scale.
int CPDE_PrinterBasePrinter::GetEntryDeviceWidth(const PrintPageItem* pEntry) const {
  return PointsToPixels(pEntry->width, settings->dpiX);
}
int CPDE_PrinterBasePrinter::GetEntryDeviceHeight(const PrintPageItem* pEntry) const {
  return PointsToPixels(pEntry->height, settings->dpiY);
}
int CPDE_PrinterBasePrinter::GetEntryPreviewWidth(const PrintPageItem* pEntry) const {
  return PointsToPixels(pEntry->width, settings->screenDpiX);
}
int CPDE_PrinterBasePrinter::GetEntryPreviewHeight(const PrintPageItem* pEntry) const {
  return PointsToPixels(pEntry->height, settings->screenDpiY);
}

float CPDE_PrinterBasePrinter::GetEntryWidthPoints(int i) const {
  const PrintPageItem* pEntry = settings->GetEntry(i);
  return pEntry ? pEntry->width : 0;
}
float CPDE_PrinterBasePrinter::GetEntryHeightPoints(int i) const {
  const PrintPageItem* pEntry = settings->GetEntry(i);
  return pEntry ? pEntry->height : 0;
}

// A blank entry (page index -1) reports the scale of the entry after it, because ComputeScales
// sets no scale for blanks. With no following entry the result is 0.
double CPDE_PrinterBasePrinter::GetEntryScale(int i) const {
  if (settings->pages.empty())
    return 0;
  const PrintPageItem* pEntry = settings->GetEntry(i);
  if (!pEntry)
    return 0;
  if (pEntry->pageIndex == -1) {
    const PrintPageItem* pNext = settings->GetEntry(i + 1);
    return pNext ? pNext->scale : 0;
  }
  return pEntry->scale;
}

int CPDE_PrinterBasePrinter::ApplySubsetAndReverse() {
  CPDE_PrinterSettings& s = *settings;
  const int type = s.pageRangeType;
  // Booklets (mode 6) are left out because OrderBooklet drops the subset itself before it pads and
  // pairs the pages; removing entries here would break up the finished pairs.
  if ((type == 0 || type == 3 || type == 4) && s.scaleMode != 6)
    RemoveSubset();
  // Reversing must come after the subset is dropped, as it groups the remaining entries into
  // sheets. Clearing reversePending makes it a one-time step; without that, a second layout pass
  // would turn the order back again.
  if (s.reversePages && reversePending) {
    ReverseSheets();
    reversePending = 0;
  }
  const int perSheet = s.GetGridCount(2);
  for (int i = 0; i < s.CountEntries(); ++i) {
    PrintPageItem* pEntry = s.pages[static_cast<size_t>(i)];
    // Marks one sheet's worth of entries for the preview: with 4 per sheet and firstShownEntry 4,
    // entries 4 to 7 are marked.
    pEntry->onPreviewSheet = i >= s.firstShownEntry && i <= s.firstShownEntry + perSheet - 1 ? 1 : 0;
    pEntry->printIt = 1;
  }
  return 1;
}

void CPDE_PrinterBasePrinter::RemoveSubset() {
  // Subset 1 keeps odd page numbers (even indexes), 2 even page numbers.
  CPDE_PrinterSettings& s = *settings;
  if (s.subset != 1 && s.subset != 2)
    return;
  // Walks backwards so that erasing an entry does not shift those still to be visited. Blank
  // entries stay, and a second run removes nothing more because the test depends on the page
  // index, not on the position in the list.
  for (int i = s.CountEntries() - 1; i >= 0; --i) {
    PrintPageItem* pEntry = s.pages[static_cast<size_t>(i)];
    if (pEntry->pageIndex == -1)
      continue;
    const bool oddIndex = pEntry->pageIndex % 2 == 1;
    if ((s.subset == 1 && oddIndex) || (s.subset == 2 && !oddIndex)) {
      // The list holds raw pointers that are freed here, so an erased entry must not be used
      // afterwards.
      delete pEntry;
      s.pages.erase(s.pages.begin() + i);
    }
  }
}

// Reverses whole sheets and keeps the order of pages within a sheet. With 5 entries and 2 per
// sheet, a blank is added and 0 1 | 2 3 | 4 blank becomes 4 blank | 2 3 | 0 1.
void CPDE_PrinterBasePrinter::ReverseSheets() {
  CPDE_PrinterSettings& s = *settings;
  const int perSheet = s.GetGridCount(2);
  if (perSheet <= 0)
    return;
  const int remainder = s.CountEntries() % perSheet;
  // The last sheet is filled up with blanks first; otherwise the swap by fixed groups would mix
  // pages of neighbouring sheets.
  if (remainder != 0) {
    for (int i = 0; i < perSheet - remainder; ++i)
      s.InsertBlankEntry(s.CountEntries());
  }
  const int sheets = s.CountEntries() / perSheet;
  for (int a = 0, b = sheets - 1; a < b; ++a, --b) {
    for (int k = 0; k < perSheet; ++k)
      std::swap(s.pages[static_cast<size_t>(a * perSheet + k)], s.pages[static_cast<size_t>(b * perSheet + k)]);
  }
}

// Sets size and rotation afresh from the document on each pass, which discards the turn
// AutoRotatePages made in an earlier pass. It therefore has to run before that method, or the
// automatic turn would be lost.
void CPDE_PrinterBasePrinter::AssignPageSizes() {
  CPDE_PrinterSettings& s = *settings;
  auto assign = [&](PrintPageItem* pEntry, int rotation, int index) {
    pEntry->rotation = rotation;
    const float w = processor ? processor->GetPageWidth(pEntry->pageIndex) : 0;
    const float h = processor ? processor->GetPageHeight(pEntry->pageIndex) : 0;
    // Rotation counts quarter turns, so an odd value exchanges width and height: a 612 by 792 page
    // with rotation 1 is stored as 792 by 612.
    if (rotation % 2) {
      pEntry->height = w;
      pEntry->width = h;
    } else {
      pEntry->height = h;
      pEntry->width = w;
    }
    pEntry->sheet = GetSheetOfEntry(index);
  };
  // Printing the current view uses just the first entry, and the rotation of the view on screen is
  // added to that of the sheet, wrapped to 0..3.
  if (s.pageRangeType == 1) {
    PrintPageItem* pEntry = s.GetEntry(0);
    if (pEntry) {
      const int viewRotation = provider ? provider->GetViewOption2() : 0;
      assign(pEntry, (viewRotation + s.sheetRotation) % 4, 0);
    }
    return;
  }
  for (int i = 0; i < s.CountEntries(); ++i) {
    PrintPageItem* pEntry = s.pages[static_cast<size_t>(i)];
    // A blank has no page to take a size from, but it still occupies a cell and so needs its sheet
    // number.
    if (pEntry->pageIndex == -1) {
      pEntry->sheet = GetSheetOfEntry(i);
      continue;
    }
    assign(pEntry, s.sheetRotation, i);
  }
}

// Sheets count from 0: with 4 pages per sheet, entry 5 lies on sheet 1. A grid without cells gives
// 0 instead of a division by zero.
int CPDE_PrinterBasePrinter::GetSheetOfEntry(int i) const {
  const int perSheet = settings->GetGridCount(2);
  if (perSheet <= 0)
    return 0;
  const int count = settings->CountEntries();
  return std::min(i / perSheet, (count + perSheet - 1) / perSheet);
}

// Besides counting, this numbers the tiles: in tile mode each page gets the index of its first
// sheet. Pages with grids of 2 by 2 and 3 by 1 start at sheets 0 and 4, for a total of 7.
// GetPlacementRect and GetTilePageRect subtract that index, so call this again after the tile
// grids change.
int CPDE_PrinterBasePrinter::GetSheetCount() {
  CPDE_PrinterSettings& s = *settings;
  if (s.scaleMode == 5) {
    int total = 0;
    for (PrintPageItem* pEntry : s.pages) {
      if (pEntry->pageIndex == -1)
        continue;
      pEntry->firstTileSheet = total;
      total += pEntry->tilesAcross * pEntry->tilesDown;
    }
    return total;
  }
  if (s.pageRangeType == 1 || s.pageRangeType == 2)
    return 1;
  const int perSheet = s.GetGridCount(2);
  // Rounds up so that a partly filled last sheet counts: 5 entries at 2 per sheet take 3 sheets.
  return perSheet > 0 ? (s.CountEntries() + perSheet - 1) / perSheet : 0;
}

// Turns pages whose shape does not match the shape of their cell. It does nothing when a sheet
// rotation was chosen or when tiling. It relies on the sizes from AssignPageSizes and must precede
// the scale computation, since a turned page fits differently.
void CPDE_PrinterBasePrinter::AutoRotatePages() {
  CPDE_PrinterSettings& s = *settings;
  if (!s.autoRotate || s.sheetRotation != 0 || s.scaleMode == 5)
    return;
  const int columns = s.GetGridCount(0);
  const int rows = s.GetGridCount(1);
  if (columns <= 0 || rows <= 0)
    return;
  // The cell's shape decides, not the sheet's: a 6600 by 4800 sheet with two columns has cells of
  // 3300 by 4800, which are portrait. A square cell counts as landscape.
  const bool portraitCell = s.physicalWidth / columns < s.physicalHeight / rows;
  if (s.pageRangeType == 1) {
    PrintPageItem* pEntry = s.GetEntry(0);
    if (!pEntry || pEntry->pageIndex == -1)
      return;
    float w = viewRect.right - viewRect.left;
    float h = viewRect.top - viewRect.bottom;
    // The view rectangle is in the page's own coordinates, so its sides are exchanged when the
    // entry's rotation and the page's built-in rotation add up to an odd number of quarter turns.
    const int pageRotate = processor ? processor->GetPageRotate(pEntry->pageIndex) / 90 : 0;
    if ((pEntry->rotation + pageRotate) % 4 % 2)
      std::swap(w, h);
    if ((portraitCell && w > h) || (!portraitCell && h > w)) {
      // Adds three quarter turns to the present rotation, because the view may already be turned;
      // 2 becomes 1.
      pEntry->rotation = (pEntry->rotation + 3) % 4;
      std::swap(pEntry->width, pEntry->height);
    }
    return;
  }
  for (PrintPageItem* pEntry : s.pages) {
    if (pEntry->pageIndex == -1)
      continue;
    const float w = pEntry->width;
    const float h = pEntry->height;
    // Both comparisons are strict, so a square page is never turned.
    if ((portraitCell && w > h) || (!portraitCell && h > w)) {
      pEntry->height = w;
      pEntry->width = h;
      // Can be set outright rather than added: this point is reached just when sheetRotation is 0,
      // and AssignPageSizes gave these entries that rotation.
      pEntry->rotation = 3;
    }
  }
}

// Finds the cell from the entry's position within its sheet. In a grid of 3 columns and 2 rows,
// entry 3 goes to row 1, column 0 in order 0; row 1, column 2 in order 1; and row 1, column 1 in
// orders 2 and 3. An unknown order or an empty grid gives the first cell.
void CPDE_PrinterBasePrinter::GetCellOfEntry(int i, int* row, int* column) const {
  *row = 0;
  *column = 0;
  const int perSheet = settings->GetGridCount(2);
  const int columns = settings->GetGridCount(0);
  const int rows = settings->GetGridCount(1);
  if (perSheet <= 0 || columns <= 0 || rows <= 0)
    return;
  const int k = std::abs(i) % perSheet;
  switch (settings->pageOrder) {
    case 0:  // across then down, left to right
      *row = k / columns;
      *column = k % columns;
      break;
    case 1:  // across then down, right to left
      *row = k / columns;
      *column = columns - 1 - k % columns;
      break;
    case 2:  // down then across, left to right
      *row = k % rows;
      *column = k / rows;
      break;
    case 3:  // down then across, right to left
      *row = k % rows;
      *column = columns - 1 - k / rows;
      break;
    default:
      break;
  }
}

int CPDE_PrinterBasePrinter::GetRowOfEntry(int i) const {
  int row = 0;
  int column = 0;
  GetCellOfEntry(i, &row, &column);
  return row;
}

int CPDE_PrinterBasePrinter::GetColumnOfEntry(int i) const {
  int row = 0;
  int column = 0;
  GetCellOfEntry(i, &row, &column);
  return column;
}

// The gap is multiplied directly by the resolution, so it is in inches, unlike page sizes, which
// are in points.
void CPDE_PrinterBasePrinter::GetGapSize(int* gx, int* gy) const {
  *gx = static_cast<int>(settings->dpiX * settings->pageGap);
  *gy = static_cast<int>(settings->pageGap * settings->dpiY);
}

// Gaps lie between cells, so there is one fewer than there are columns or rows; a single cell has
// none.
void CPDE_PrinterBasePrinter::GetGapTotal(int* gx, int* gy) const {
  int x = 0;
  int y = 0;
  GetGapSize(&x, &y);
  *gx = x * (settings->GetGridCount(0) - 1);
  *gy = y * (settings->GetGridCount(1) - 1);
}

// Gives the cell size shared by a sheet: the greatest scaled width and the greatest scaled height,
// which may come from different pages. It needs the sheet numbers and scales to be set. Sizes are
// rounded to whole points before conversion: 612 points at scale 0.5 and 600 dpi give 2550 pixels.
void CPDE_PrinterBasePrinter::GetLargestPlacedSize(int sheet, int* cw, int* ch) const {
  double maxW = 0;
  double maxH = 0;
  for (const PrintPageItem* pEntry : settings->pages) {
    if (pEntry->sheet != sheet)
      continue;
    maxW = std::max(maxW, pEntry->width * pEntry->scale);
    maxH = std::max(maxH, pEntry->height * pEntry->scale);
    // Without several pages per sheet, the first match is the sheet's sole page, so the search can
    // stop.
    if (!settings->multiplePagesPerSheet)
      break;
  }
  *cw = PointsToPixels(static_cast<float>(std::floor(maxW + 0.5)), settings->dpiX);
  *ch = PointsToPixels(static_cast<float>(std::floor(maxH + 0.5)), settings->dpiY);
}

// Counts each cell at the largest size, including cells that hold a smaller page or none. Gaps are
// not included; GetCentringOffset subtracts them separately.
void CPDE_PrinterBasePrinter::GetSheetContentSize(int sheet, int* cw, int* ch) const {
  GetLargestPlacedSize(sheet, cw, ch);
  *cw *= settings->GetGridCount(0);
  *ch *= settings->GetGridCount(1);
}

void CPDE_PrinterBasePrinter::ComputeScales() {
  CPDE_PrinterSettings& s = *settings;
  for (PrintPageItem* pEntry : s.pages) {
    // Skipped entries keep the scale they had before.
    if (!pEntry->printIt || pEntry->pageIndex == -1)
      continue;
    switch (s.scaleMode) {
      case 0:
        pEntry->scale = 1.0;
        break;
      case 1:
      case 2:
        // Fit and shrink share this path; the limit to 100 percent for shrink (mode 2) is applied
        // inside FitCellScale and FitRectScale.
        pEntry->scale = s.pageRangeType == 1 ? GetCurrentViewFitScale() : GetFitScale(pEntry);
        break;
      case 6:
        pEntry->scale = GetFitScale(pEntry);
        break;
      case 5:
        pEntry->scale = GetTileScale(pEntry);
        break;
      default:
        pEntry->scale = s.customScale;
    }
  }
}

double CPDE_PrinterBasePrinter::GetTileScale(const PrintPageItem* pEntry) const {
  return pEntry->useCustomScale ? settings->customScale : 1.0;
}

double CPDE_PrinterBasePrinter::GetFitScale(const PrintPageItem* pEntry) const {
  const CPDE_PrinterSettings& s = *settings;
  int gx = 0;
  int gy = 0;
  GetGapTotal(&gx, &gy);
  // Takes away the gaps, both margins and the unprintable strip on both sides. Each margin is
  // truncated before it is doubled, as in GetCentringOffset; keep the two alike, or a fitted page
  // may be off by a pixel.
  const int usedX = gx + static_cast<int>(s.dpiX * s.marginX) * 2 + s.physicalOffsetX * 2;
  const int usedY = gy + static_cast<int>(s.dpiY * s.marginY) * 2 + s.physicalOffsetY * 2;
  return FitCellScale(0, 0, s.physicalWidth, s.physicalHeight, GetEntryDeviceWidth(pEntry),
                      GetEntryDeviceHeight(pEntry), usedX, usedY);
}

// Returns the largest scale at which the given size fits one cell. With 4800 pixels across, 300
// used, 2 columns and a page 2550 wide, the horizontal limit is 4500 / 2 / 2550, about 0.88; the
// smaller of the two axes wins. An empty page or grid gives 0.
double CPDE_PrinterBasePrinter::FitCellScale(int left, int top, int right, int bottom, int width, int height,
                                             int usedX, int usedY) const {
  const int columns = settings->GetGridCount(0);
  const int rows = settings->GetGridCount(1);
  if (width <= 0 || height <= 0 || columns <= 0 || rows <= 0)
    return 0;
  const long double sx = static_cast<long double>(right - left - usedX) / columns / width;
  const long double sy = static_cast<long double>(bottom - top - usedY) / rows / height;
  // Margins and gaps larger than the sheet make the free space negative; the scale then becomes 0
  // instead of mirroring the page.
  double scale = sx < 0 || sy < 0 ? 0 : static_cast<double>(std::min(sx, sy));
  if (settings->scaleMode == 2 && scale > 1)
    scale = 1;
  return scale;
}

double CPDE_PrinterBasePrinter::GetCurrentViewFitScale() {
  const PDE_DeviceRect r = GetCurrentViewDeviceRect();
  return FitRectScale(0, 0, settings->physicalWidth, settings->physicalHeight, r, 0);
}

// Scales an area to a target rectangle without regard to grid or margins. With `swapped` set, the
// area's width is measured against the target's height and the other way round. An empty area,
// such as the one returned when the page cannot be loaded, gives 0.
double CPDE_PrinterBasePrinter::FitRectScale(int left, int top, int right, int bottom, const PDE_DeviceRect& r,
                                             int swapped) const {
  // r holds left, right, bottom, top in its four slots.
  const double width = static_cast<double>(r.top) - r.left;   // right - left
  const double height = static_cast<double>(r.bottom) - r.right;  // top - bottom
  double a = 0;
  double b = 0;
  if (width == 0 || height == 0)
    return 0;
  if (!swapped) {
    a = (right - left) / width;
    b = (bottom - top) / height;
  } else {
    a = (bottom - top) / width;
    b = (right - left) / height;
  }
  // The height can come out negative, depending on the direction of the y axis, so magnitudes are
  // compared.
  double scale = std::min(std::fabs(a), std::fabs(b));
  if (settings->scaleMode == 2 && scale > 1)
    scale = 1;
  return scale;
}

// Halves the space left after gaps, margins and the unprintable strips. With a width of 4800,
// strips of 100, no gaps or margins and content of 4000, the offset is (4800 - 200 - 4000) / 2 =
// 300. Content larger than the free space gives a negative offset, and callers must cope with
// that.
void CPDE_PrinterBasePrinter::GetCentringOffset(int sheet, int* ox, int* oy) {
  *ox = 0;
  *oy = 0;
  CPDE_PrinterSettings& s = *settings;
  if (!s.autoCenter)
    return;
  int cw = 0;
  int ch = 0;
  if (s.pageRangeType == 1) {
    const PrintPageItem* pFirst = s.GetEntry(0);
    const double scale = pFirst && pFirst->pageIndex != -1 ? pFirst->scale : 0;
    const PDE_DeviceRect r = GetCurrentViewDeviceRect();
    // The view's size is measured at scale 1, so the scale has to be applied here. The slot called
    // `top` holds the right edge.
    cw = static_cast<int>((r.top - r.left) * scale);
    ch = static_cast<int>(std::abs(r.bottom - r.right) * scale);
  } else {
    GetSheetContentSize(sheet, &cw, &ch);
  }
  int gx = 0;
  int gy = 0;
  GetGapTotal(&gx, &gy);
  *ox = (s.physicalWidth - 2 * s.physicalOffsetX - gx - 2 * static_cast<int>(s.dpiX * s.marginX) - cw) / 2;
  *oy = (s.physicalHeight - 2 * s.physicalOffsetY - gy - 2 * static_cast<int>(s.dpiY * s.marginY) - ch) / 2;
}

bool CPDE_PrinterBasePrinter::MarksOn() const { return settings->tileLabels || settings->tileCutMarks; }
// Labels or cut marks alone are enough to reserve a band of 0.2 inch along the sheet's edges, 120
// pixels at 600 dpi. With neither, tiles use the full printable area.
int CPDE_PrinterBasePrinter::MarkBandX() const { return MarksOn() ? static_cast<int>(0.2 * settings->dpiX) : 0; }
int CPDE_PrinterBasePrinter::MarkBandY() const { return MarksOn() ? static_cast<int>(0.2 * settings->dpiY) : 0; }

// The overlap is entered in the user's unit and converted to points first, because PointsToPixels
// expects points.
int CPDE_PrinterBasePrinter::OverlapPixelsX() const {
  const float points = ConvertUnit(static_cast<float>(settings->tileOverlap), settings->unitType, 0);
  return PointsToPixels(points, settings->dpiX);
}
int CPDE_PrinterBasePrinter::OverlapPixelsY() const {
  const float points = ConvertUnit(static_cast<float>(settings->tileOverlap), settings->unitType, 0);
  return PointsToPixels(points, settings->dpiY);
}

// The result has two meanings: normally it is the rectangle of the whole page on its sheet, but in
// tile mode it is the clip of one tile, while GetTilePageRect gives the page's position. A missing
// or blank entry gives an empty rectangle. `tileSheet` matters in tile mode only.
PDE_DeviceRect CPDE_PrinterBasePrinter::GetPlacementRect(int i, int tileSheet) {
  PDE_DeviceRect rect;
  CPDE_PrinterSettings& s = *settings;
  const PrintPageItem* pEntry = s.GetEntry(i);
  if (!pEntry || pEntry->pageIndex == -1)
    return rect;
  const double scale = pEntry->scale;
  const int pw = GetEntryDeviceWidth(pEntry);
  const int ph = GetEntryDeviceHeight(pEntry);
  if (s.scaleMode != 5) {
    int ox = 0;
    int oy = 0;
    GetCentringOffset(pEntry->sheet, &ox, &oy);
    if (s.pageRangeType == 1) {
      const PDE_DeviceRect r = GetCurrentViewDeviceRect();
      // Shifts the page so that the view's corner, not the page's, lands on the offset. With an
      // offset of 100, scale 2 and the view starting at 300, the page starts at -500 and the view
      // at 100.
      rect.left = static_cast<int>(ox - scale * r.left);
      rect.top = static_cast<int>(oy - scale * std::min(r.right, r.bottom));
    } else {
      int cw = 0;
      int ch = 0;
      GetLargestPlacedSize(pEntry->sheet, &cw, &ch);
      int gx = 0;
      int gy = 0;
      GetGapSize(&gx, &gy);
      // Centres a smaller page within the cell. The cell size was rounded to whole points and may
      // be slightly less than the page, hence the lower limit of 0 below.
      const int hx = static_cast<int>((cw - pw * scale) * 0.5);
      const int hy = static_cast<int>((ch - ph * scale) * 0.5);
      // Cells are one largest page plus one gap apart: with a margin of 300, no offset, a gap of
      // 60 and cells 2000 wide, column 1 starts at 300 + 2060 = 2360.
      rect.left = static_cast<int>(s.dpiX * s.marginX) + ox + GetColumnOfEntry(i) * (gx + cw) + std::max(hx, 0);
      rect.top = static_cast<int>(s.dpiY * s.marginY) + oy + GetRowOfEntry(i) * (gy + ch) + std::max(hy, 0);
    }
    rect.right = static_cast<int>(pw * scale + rect.left);
    rect.bottom = static_cast<int>(ph * scale + rect.top);
    return rect;
  }
  // Tiling: the clip of tile t.
  rect.right = s.physicalWidth;
  rect.bottom = s.physicalHeight;
  int ox = 0;
  int oy = 0;
  GetTileOrigin(i, &ox, &oy);
  const int across = std::max(1, pEntry->tilesAcross);
  const int down = std::max(1, pEntry->tilesDown);
  // Counts tiles from the page's own first sheet, row by row: sheet 7 of a page that starts at 4
  // and is 3 tiles across is k = 3, so row 1, column 0.
  const int k = tileSheet - pEntry->firstTileSheet;
  const int row = k / across;
  const int column = k % across;
  // The first column and row start where the page starts; later ones continue the page and so
  // begin right at the mark band.
  rect.left = column != 0 ? MarkBandX() : ox;
  rect.top = row != 0 ? MarkBandY() : oy;
  if (s.pageRangeType != 1) {
    // Positions count from the corner of the printable area, so the strips on both sides come off
    // the sheet's size.
    rect.right -= 2 * s.physicalOffsetX;
    rect.bottom -= 2 * s.physicalOffsetY;
  } else {
    rect.left = std::max(rect.left, 0);
    rect.top = std::max(rect.top, 0);
    const PDE_DeviceRect r = GetCurrentViewDeviceRect();
    const double vw = r.top - r.left;
    const double vh = std::abs(r.bottom - r.right);
    rect.right = column == across - 1 ? s.physicalWidth - ox : static_cast<int>(vw * scale + rect.left);
    rect.bottom = row == down - 1 ? s.physicalHeight - oy : static_cast<int>(vh * scale + rect.top);
    if (!s.autoCenter) {
      int gx = 0;
      int gy = 0;
      GetGapTotal(&gx, &gy);
      // The space the whole row of sheets has to spare beyond the scaled view. The overlaps count
      // once per seam, so three sheets have two.
      double dx = across * s.physicalWidth - across * 2 * s.physicalOffsetX -
                  (gx + 2 * static_cast<int>(s.dpiX * s.marginX)) - (vw * scale + OverlapPixelsX() * (across - 1));
      double dy = down * s.physicalHeight - down * 2 * s.physicalOffsetY -
                  (gy + 2 * static_cast<int>(s.dpiY * s.marginY)) - (vh * scale + OverlapPixelsY() * (down - 1));
      if (MarksOn()) {
        dx -= 0.2 * s.dpiX * across;
        dy -= 0.2 * s.dpiY * down;
      }
      rect.right -= static_cast<int>(dx);
      rect.bottom -= static_cast<int>(dy);
    }
  }
  if (MarksOn()) {
    // Keeps the page out of the band at the right and bottom, where marks and labels go.
    rect.right -= static_cast<int>(0.2 * s.dpiX);
    rect.bottom -= static_cast<int>(0.2 * s.dpiY);
  }
  return rect;
}

// Gives the page's corner relative to the first sheet of its grid. Without centring the page
// starts just inside the mark band.
void CPDE_PrinterBasePrinter::GetTileOrigin(int i, int* ox, int* oy) {
  CPDE_PrinterSettings& s = *settings;
  *ox = 0;
  *oy = 0;
  const PrintPageItem* pEntry = s.GetEntry(i);
  if (!s.autoCenter || !pEntry) {
    *ox = MarkBandX();
    *oy = MarkBandY();
    return;
  }
  const double scale = pEntry->scale;
  int cw = 0;
  int ch = 0;
  if (s.pageRangeType == 1) {
    const PDE_DeviceRect r = GetCurrentViewDeviceRect();
    cw = static_cast<int>((r.top - r.left) * scale);
    ch = static_cast<int>(std::abs(r.bottom - r.right) * scale);
  } else {
    cw = PointsToPixels(static_cast<float>(std::floor(std::max(pEntry->width * scale, 0.0) + 0.5)), s.dpiX);
    ch = PointsToPixels(static_cast<float>(std::floor(std::max(pEntry->height * scale, 0.0) + 0.5)), s.dpiY);
  }
  int gx = 0;
  int gy = 0;
  GetGapSize(&gx, &gy);
  gx += 2 * static_cast<int>(s.dpiX * s.marginX);
  gy += 2 * static_cast<int>(s.dpiY * s.marginY);
  const int across = std::max(1, pEntry->tilesAcross);
  const int down = std::max(1, pEntry->tilesDown);
  // Centring spans the joined printable area of the grid, not a single sheet. Two sheets of 4800
  // with strips of 100 give 9200; a page of 7000 plus one overlap of 100, with no gap, margin or
  // marks, starts at (9200 - 7100) / 2 = 1050.
  const int W = across * s.physicalWidth - across * s.physicalOffsetX * 2;
  const int H = down * s.physicalHeight - down * s.physicalOffsetY * 2;
  cw += OverlapPixelsX() * (across - 1);
  ch += OverlapPixelsY() * (down - 1);
  if (MarksOn()) {
    *ox = static_cast<int>((W - gx - cw - 0.2 * s.dpiX * across) * 0.5);
    *oy = static_cast<int>((H - gy - ch - 0.2 * s.dpiY * down) * 0.5);
  } else {
    *ox = (W - gx - cw) / 2;
    *oy = (H - gy - ch) / 2;
  }
}

// Gives the rectangle of the whole scaled page as seen from one tile, so its edges usually lie
// outside the sheet. Each column moves the page left by one step and each row moves it up.
PDE_DeviceRect CPDE_PrinterBasePrinter::GetTilePageRect(int i, int tileSheet) {
  PDE_DeviceRect rect;
  CPDE_PrinterSettings& s = *settings;
  const PrintPageItem* pEntry = s.GetEntry(i);
  if (!pEntry || pEntry->pageIndex == -1)
    return rect;
  const double scale = pEntry->scale;
  int ox = 0;
  int oy = 0;
  GetTileOrigin(i, &ox, &oy);
  if (s.pageRangeType == 1) {
    const PDE_DeviceRect r = GetCurrentViewDeviceRect();
    ox -= static_cast<int>(scale * r.left);
    oy -= static_cast<int>(scale * std::min(r.right, r.bottom));
  }
  const int across = std::max(1, pEntry->tilesAcross);
  const int k = tileSheet - pEntry->firstTileSheet;
  const int row = k / across;
  const int column = k % across;
  // A step is the part of a sheet that shows new content: 4800 - (120 + 100) * 2 - 60 = 4300
  // pixels with a band of 120, a strip of 100 and an overlap of 60. PlanTileGrid uses the same
  // formula; change both together, or the tile count will not match the positions.
  const int stepX = s.physicalWidth - (MarkBandX() + s.physicalOffsetX) * 2 - OverlapPixelsX();
  const int stepY = s.physicalHeight - (MarkBandY() + s.physicalOffsetY) * 2 - OverlapPixelsY();
  rect.left = ox - stepX * column;
  rect.top = oy - stepY * row;
  rect.right = static_cast<int>(GetEntryDeviceWidth(pEntry) * scale + rect.left);
  rect.bottom = static_cast<int>(GetEntryDeviceHeight(pEntry) * scale + rect.top);
  return rect;
}

void CPDE_PrinterBasePrinter::PlanTileGrid(PrintPageItem* pEntry) {
  CPDE_PrinterSettings& s = *settings;
  const double scale = GetTileScale(pEntry);
  const int stepX = s.physicalWidth - (MarkBandX() + s.physicalOffsetX) * 2 - OverlapPixelsX();
  const int stepY = s.physicalHeight - (MarkBandY() + s.physicalOffsetY) * 2 - OverlapPixelsY();
  // One overlap is subtracted because n tiles cover n steps plus one overlap. With a step of 4300
  // and an overlap of 60, a page of 8660 needs exactly 2 tiles; without the subtraction it would
  // take 3.
  const double w = GetEntryDeviceWidth(pEntry) * scale - OverlapPixelsX();
  const double h = GetEntryDeviceHeight(pEntry) * scale - OverlapPixelsY();
  // Bands and overlap that use up the sheet leave no positive step; one tile is then planned
  // instead of dividing by zero or a negative number.
  pEntry->tilesAcross = stepX > 0 ? std::max(1, static_cast<int>(std::ceil(w / stepX))) : 1;
  pEntry->tilesDown = stepY > 0 ? std::max(1, static_cast<int>(std::ceil(h / stepY))) : 1;
}

// Gives the area of the sheet that the scaled view covers. The offsets are limited to 0 because a
// view fitted to the full physical size can exceed the space left after margins and strips, which
// makes the centring offset negative.
PDE_DeviceRect CPDE_PrinterBasePrinter::GetCurrentViewRect() {
  PDE_DeviceRect rect;
  const PrintPageItem* pFirst = settings->GetEntry(0);
  if (!pFirst || pFirst->pageIndex == -1)
    return rect;
  int ox = 0;
  int oy = 0;
  GetCentringOffset(pFirst->sheet, &ox, &oy);
  ox = std::max(ox, 0);
  oy = std::max(oy, 0);
  const PDE_DeviceRect r = GetCurrentViewDeviceRect();
  const double scale = pFirst->scale;
  rect.left = ox;
  rect.top = oy;
  rect.right = static_cast<int>((r.top - r.left) * scale + ox);
  rect.bottom = static_cast<int>(std::abs(r.bottom - r.right) * scale + oy);
  return rect;
}

// Maps the view from page coordinates to pixels at scale 1 for the given resolution. Without an
// entry, document or page the result is all zeros, which FitRectScale turns into a scale of 0.
PDE_DeviceRect CPDE_PrinterBasePrinter::ViewRectOnDevice(int dpiX, int dpiY, int bRotated) {
  // Stored as left, right, bottom, top in the four slots.
  PDE_DeviceRect out;
  const PrintPageItem* pFirst = settings->GetEntry(0);
  CPDF_Document* pDoc = processor ? processor->GetDocument() : nullptr;
  if (!pFirst || !pDoc)
    return out;
  // Held until the method returns, so the page is loaded and its matrix read under the same lock.
  std::lock_guard<CPDF_DocumentMutex> lock(pDoc->GetMutex());
  CPDF_Page* pPage = processor->LoadPage(pFirst->pageIndex);
  if (!pPage)
    return out;
  int w = PointsToPixels(pFirst->width, dpiX);
  int h = PointsToPixels(pFirst->height, dpiY);
  if (!bRotated)
    std::swap(w, h);
  CFX_Matrix matrix;
  pPage->GetDisplayMatrix(matrix, 0, 0, w, h, bRotated ? pFirst->rotation : 0);
  CFX_FloatRect r = viewRect;
  matrix.TransformRect(r);
  out.left = static_cast<int>(r.left);
  out.top = static_cast<int>(r.right);
  out.right = static_cast<int>(r.bottom);
  out.bottom = static_cast<int>(r.top);
  return out;
}

PDE_DeviceRect CPDE_PrinterBasePrinter::GetCurrentViewDeviceRect() {
  return ViewRectOnDevice(settings->dpiX, settings->dpiY, 1);
}

PDE_DeviceRect CPDE_PrinterBasePrinter::GetCurrentViewPreviewRect(int rotated) {
  return ViewRectOnDevice(settings->screenDpiX, settings->screenDpiY, rotated);
}

// For an orientation other than 1 or 2 the entries stay as they are. The binding is returned
// either way, so the result does not tell whether anything was reordered.
int CPDE_PrinterBasePrinter::OrderBookletIfOriented(int orientation) {
  if (orientation != 1 && orientation != 2)
    return settings->bookletBinding;
  return OrderBooklet(settings->CountEntries(), settings->bookletSubset, settings->bookletBinding);
}

int CPDE_PrinterBasePrinter::OrderBooklet(int count, int subset, int binding) {
  (void)count;
  CPDE_PrinterSettings& s = *settings;
  // Has to come before padding, so that the blanks fill up the pages that really remain.
  if (s.pageRangeType == 0 || s.pageRangeType == 3)
    RemoveSubset();
  if (s.CountEntries() == 1) {
    // One page: a blank on the side away from the binding.
    s.InsertBlankEntry(binding == 0 ? 1 : 0);
  } else {
    // A folded sheet carries four pages, so 5 pages are padded with 3 blanks to 8.
    while (s.CountEntries() % 4 != 0)
      s.InsertBlankEntry(s.CountEntries());
    const int n = s.CountEntries();
    if (n == 0)
      return binding;
    if (binding == 0 || binding == 1) {
      // Pairs from both ends inward; the side that comes first alternates
      // (8 pages, binding 1: 8 1, 2 7, 6 3, 4 5).
      const std::vector<PrintPageItem*> copy = s.pages;
      // Binding 0 starts with the front page: 8 pages become 1 8, 7 2, 3 6, 5 4. The copy holds
      // the same pointers, so entries are just moved and none is freed here.
      bool frontFirst = binding == 0;
      for (int at = 0, g = 0, f = n - 1; at + 1 < n; at += 2, ++g, --f) {
        s.pages[static_cast<size_t>(at)] = copy[static_cast<size_t>(frontFirst ? g : f)];
        s.pages[static_cast<size_t>(at + 1)] = copy[static_cast<size_t>(frontFirst ? f : g)];
        frontFirst = !frontFirst;
      }
    }
  }
  // Each pair is one side of a sheet. With four pairs, subset 1 keeps the first and third and
  // subset 2 the second and fourth. Going from the end keeps the positions of earlier pairs valid
  // while erasing.
  if (subset == 1 || subset == 2) {
    const int pairs = s.CountEntries() / 2;
    for (int p = pairs - 1; p >= 0; --p) {
      const int counter = pairs - p;  // the last pair counts 1
      if ((subset == 1 && counter % 2 == 1) || (subset == 2 && counter % 2 == 0)) {
        delete s.pages[static_cast<size_t>(2 * p)];
        delete s.pages[static_cast<size_t>(2 * p + 1)];
        s.pages.erase(s.pages.begin() + 2 * p, s.pages.begin() + 2 * p + 2);
      }
    }
  }
  return binding;
}

// The order of steps matters: the page order must be final before sheets are numbered, sizes must
// be known before pages are turned, and turned sizes must be in place before grids and scales are
// computed.
void CPDE_PrinterBasePrinter::LayOut() {
  CPDE_PrinterSettings& s = *settings;
  if (s.requestedScaleMode == 6) {
    // A booklet side always holds two pages next to each other. The grid is set first because the
    // following steps derive the pages per sheet from it.
    s.multiplePagesPerSheet = 1;
    s.columns = 2;
    s.rows = 1;
    // Ordering a list that is already in booklet order would scramble it, so repeated passes skip
    // this until the flag is cleared.
    if (!bookletCurrent)
      OrderBooklet(s.CountEntries(), s.bookletSubset, s.bookletBinding);
    bookletCurrent = 1;
  }
  ApplySubsetAndReverse();
  AssignPageSizes();
  AutoRotatePages();
  if (s.scaleMode == 5) {
    for (PrintPageItem* pEntry : s.pages) {
      if (pEntry->pageIndex != -1) {
        // PlanTileGrid works out the tile scale on its own; storing it here keeps the entry
        // consistent with its grid.
        pEntry->scale = GetTileScale(pEntry);
        PlanTileGrid(pEntry);
      }
    }
  }
  ComputeScales();
  s.SetSheetCount(s.CountEntries());
}
