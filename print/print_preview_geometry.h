#pragma once

// The arithmetic of the Print dialog's sheet preview, in screen pixels:
// the factor that scales each page onto the preview, the rectangle of each
// page (cells, centring, the current view, the enlarged poster tile), the
// poster's tile grid (spans, the tile under a point, grid lines, the kept
// selection), the tile counts of a page, the size and place of the preview
// in the dialog, the sheet arrows and the texts under the preview.
// Lengths follow the print conventions: points × dpi / 72, printer units
// ÷ printer dpi × screen dpi, inches × dpi, each truncated to an integer.

#include <functional>
#include <vector>

#include "engine/core/CFX_WideString.h"
#include "print/job/CPDE_PrinterBasePrinter.h"

class CPDE_PrinterSettings;

// A poster's tile grid.
struct PDE_PosterTiles {
  int across = 1;
  int down = 1;
  int fits = 1;    // 0: the page fits the paper and prints at its own size
  int turned = 0;  // 1: the paper turned a quarter needs fewer sheets
};

// What the factor of one page depends on. Pixel sizes are screen pixels.
struct PDE_PreviewFactorInput {
  int scaleType = 1;                      // the record's scale type (0..6)
  int clientWidth = 0;                    // the preview's drawing area
  int clientHeight = 0;
  int paperWidth = 0;                     // the paper's physical size
  int paperHeight = 0;
  int pageWidth = 0;                      // the page as placed, at 1.0
  int pageHeight = 0;
  int across = 1;                         // cells of the sheet
  int down = 1;
  int extraWidth = 0;                     // gaps, sheet margins and printer
  int extraHeight = 0;                    // offsets at the preview scale
  double scaleFactor = 1.0;               // the record's custom or tile scale
  double previewScale = 1.0;
  int fits = 1;                           // the item's fits flag (posters)
  int currentView = 0;                    // a current-view range
  int viewWidth = 0;                      // the view at 1.0
  int viewHeight = 0;
};

// F: the paper fitted into the client.
double PreviewPaperFactor(int clientWidth, int clientHeight, int paperWidth, int paperHeight);
// The page fitted into the client less the extra room, `across` by `down`
// cells; 0 when the room is negative or the page has no size.
double PreviewFitFactor(int clientWidth, int clientHeight, int pageWidth, int pageHeight, int extraWidth,
                        int extraHeight, int across, int down);
// The factor of one page by scale type: 0 actual size, 1 fit and 6
// booklet, 2 shrink oversized pages, 4 custom, 5 poster.
double PreviewFactor(const PDE_PreviewFactorInput& in);

// The sheet in the preview: sizes in screen pixels of the control.
struct PDE_PreviewSheet {
  int clientLeft = 0;
  int clientTop = 0;
  int clientWidth = 0;
  int clientHeight = 0;
  double zoom = 1.0;      // the preview scale
  int dpiX = 96;          // screen
  int dpiY = 96;
  int offsetX = 0;        // printer offsets converted to screen pixels
  int offsetY = 0;
  double marginX = 0;     // sheet margins, inches
  double marginY = 0;
  double gap = 0;         // space between cells, inches
  int across = 1;
  int down = 1;
  int autoCenter = 1;
};

// What of the sheet's contents is centred: half of what the client leaves
// after the printer offsets, the sheet margins, the gaps and the contents;
// (0, 0) without auto-centre.
void PreviewCentringOffset(const PDE_PreviewSheet& sheet, int contentWidth, int contentHeight, int* ox, int* oy);
// The rectangle of a page in cell (column, row) whose cells are as large
// as the largest page of the sheet; the page is centred in its cell.
PDE_DeviceRect PreviewCellRect(const PDE_PreviewSheet& sheet, int column, int row, int width, int height,
                               int cellWidth, int cellHeight);
// The current view's rectangle: the view (its size at 1.0) times the
// factor, centred as the sheet's contents.
PDE_DeviceRect PreviewCurrentViewRect(const PDE_PreviewSheet& sheet, int viewWidth, int viewHeight, double factor);
// The drawing area of a turned current view: the paper turned a quarter
// within the client, a band of the client's width centred vertically (the
// client has the paper's proportions).
PDE_DeviceRect PreviewTurnedViewArea(int clientWidth, int clientHeight);
// The enlarged poster tile: the page rectangle of the whole poster moved so
// that the selected tile's corner is the client's corner.
PDE_DeviceRect PreviewEnlargedTileRect(const PDE_DeviceRect& pageOnPoster, int clientWidth, int clientHeight,
                                       double zoom, int offsetX, int offsetY, int overlapX, int overlapY,
                                       int column, int row);

// The poster grid over the client (enlarged by one pixel).
struct PDE_PosterGrid {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int overlapX = 0;  // the overlap at the preview scale
  int overlapY = 0;
  int across = 1;
  int down = 1;
};
PDE_DeviceRect PosterTileSpan(const PDE_PosterGrid& grid, int column, int row);
// The tile under a point of the client; tile (0, 0) when the poster is not
// larger than its overlap.
void PosterTileAt(const PDE_PosterGrid& grid, int x, int y, int* column, int* row);
// The inner grid lines: x of each column edge after the first, y of each
// row edge after the first.
std::vector<int> PosterGridLinesX(const PDE_PosterGrid& grid);
std::vector<int> PosterGridLinesY(const PDE_PosterGrid& grid);

// The selected tile kept in range when the grid changes: its number
// (column + row × previous across) is kept, beyond the last tile it is the
// last; the previous counts become the current ones. -1 stays -1.
struct PDE_TileSelection {
  int column = -1;
  int row = -1;
  int previousAcross = 0;
  int previousDown = 0;
};
void ClampSelectedTile(PDE_TileSelection* pSelection, int across, int down);

// The tile grid of a page of that placed size (points) on the settings'
// paper, at the record's scale factor, with the overlap in the settings'
// unit; with auto-rotate the turned paper when it needs fewer sheets. A
// paper that leaves no room gives one tile along that side.
PDE_PosterTiles PosterTilesOf(float pageWidth, float pageHeight, const CPDE_PrinterSettings& s);

// Where the preview goes in the dialog: the sheet (screen pixels) scaled
// into the area with 10 device-independent pixels of margin on each side
// and centred. A sheet or area without size keeps the last scale.
struct PDE_PreviewPlacement {
  double scale = 1.0;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};
PDE_PreviewPlacement PlacePreviewInArea(double sheetWidth, double sheetHeight, int areaLeft, int areaWidth,
                                        int areaTop, int areaHeight, int dpiX, int dpiY, double lastScale);
// The whole poster less its overlaps: `count` papers of `paper` pixels.
double PosterSheetLength(int count, double paper, double overlap);

// The sheet arrows: "<" and ">" and the number of sheets, from the item
// count, the pages a sheet and the preview offset (the sheet's first item).
struct PDE_SheetNavigation {
  int previous = 0;
  int next = 0;
  int sheets = 0;
  int lastOffset = 0;
};
PDE_SheetNavigation SheetNavigationOf(int items, int pagesPerSheet, int offset);

// "50%": the scale × 100 with two decimals, without trailing zeros and
// point.
CFX_WideString FormatPreviewScale(double scale);
// "8.5 x 11.0 in": both sizes (points) in the unit, one decimal each;
// `convert` changes each number's decimal separator when given.
CFX_WideString FormatPreviewSize(double widthPoints, double heightPoints, int unit, const CFX_WideString& unitName,
                                 const std::function<void(CFX_WideString&)>& convert);
