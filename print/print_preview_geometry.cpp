/*
 * Works out where and how large things appear in a print preview, as plain arithmetic on the
 * values passed in. PreviewFactor picks a scale by type, and the rectangle functions, which share
 * one centring offset, place sizes on the sheet. Posters take a second path, from a tile count to
 * a grid whose spans, hit test and lines use the same overlap-reduced step. ClampSelectedTile
 * carries state from call to call in its argument, so it needs the current counts at each call.
 * Lengths are truncated to whole pixels at fixed steps, and moving a truncation shifts results
 * that have to match.
 */
#include "print/print_preview_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/core/app_routines.h"
#include "print/job/CPDE_PrinterFormat.h"
#include "print/job/CPDE_PrinterSettings.h"

namespace {

// Tiles along one side: the scaled size over what one sheet takes of it.
// A sheet with no room left gives one tile.
int TilesAlong(int size, int paper, double taken) {
  // With a size of 1000, paper of 800 and 100 taken, the room is 700 and 1000 / 700 rounds up to 2
  // tiles.
  const double room = paper - taken;
  if (room <= 0 || size <= 0)
    return 1;
  return std::max(1, static_cast<int>(std::ceil(size / room)));
}

// Printer units in screen pixels.
int FromPrinter(int value, int dpi, int screen) {
  // The division is done in floating point before the result is truncated: 150 units at 600 dpi on
  // a 96 dpi screen give 24 pixels. An unknown printer resolution gives 0 instead of a division by
  // zero.
  return dpi > 0 ? static_cast<int>(static_cast<double>(value) / dpi * screen) : 0;
}

// One orientation of the paper (paperW by paperH screen pixels).
PDE_PosterTiles TilesOnPaper(float pageWidth, float pageHeight, const CPDE_PrinterSettings& s, int paperW,
                             int paperH) {
  const int sdx = s.screenDpiX > 0 ? s.screenDpiX : 96;
  const int sdy = s.screenDpiY > 0 ? s.screenDpiY : 96;
  // Doubled because the offset is taken from both edges of the paper.
  const int mx = 2 * FromPrinter(s.physicalOffsetX, s.dpiX, sdx);
  const int my = 2 * FromPrinter(s.physicalOffsetY, s.dpiY, sdy);
  const int pw = static_cast<int>(pageWidth * sdx / 72.0);
  const int ph = static_cast<int>(pageHeight * sdy / 72.0);
  int sw = static_cast<int>(s.customScale * pw);
  int sh = static_cast<int>(s.customScale * ph);
  PDE_PosterTiles tiles;
  // The unscaled page is compared with the paper, so a page that fits drops the custom scale
  // altogether. The 0 in fits is the value for which PreviewFactor leaves out the scale factor of
  // a poster.
  if (s.tileOnlyLarge && pw <= paperW && ph <= paperH) {
    sw = pw;
    sh = ph;
    tiles.fits = 0;
  }
  // The overlap is kept in the user's unit.
  const double overlap = ConvertUnit(static_cast<float>(s.tileOverlap), s.unitType, 0);
  const int ox = static_cast<int>(overlap * sdx / 72.0);
  const int oy = static_cast<int>(overlap * sdy / 72.0);
  const int marks = s.tileLabels || s.tileCutMarks ? 1 : 0;
  // The overlap comes off the total once and off the room of each sheet, since neighbouring sheets
  // print the same strip. For 1000 pixels on 600 pixel paper with an overlap of 50, 950 / 550
  // gives 2 tiles, which together cover 1150. Labels or cut marks take another 0.4 inch of the
  // sheet. A size no larger than the overlap on either side is counted without overlap on both.
  if (sw > ox && sh > oy) {
    tiles.across = TilesAlong(sw - ox, paperW, mx + marks * 0.4 * sdx + ox);
    tiles.down = TilesAlong(sh - oy, paperH, my + marks * 0.4 * sdy + oy);
  } else {
    tiles.across = TilesAlong(sw, paperW, mx + marks * 0.4 * sdx);
    tiles.down = TilesAlong(sh, paperH, my + marks * 0.4 * sdy);
  }
  return tiles;
}

}  // namespace

double PreviewPaperFactor(int clientWidth, int clientHeight, int paperWidth, int paperHeight) {
  if (paperWidth <= 0 || paperHeight <= 0)
    return 0;
  // The smaller ratio wins, so the whole paper stays inside the client.
  return std::min(static_cast<double>(clientWidth) / paperWidth, static_cast<double>(clientHeight) / paperHeight);
}

double PreviewFitFactor(int clientWidth, int clientHeight, int pageWidth, int pageHeight, int extraWidth,
                        int extraHeight, int across, int down) {
  if (pageWidth <= 0 || pageHeight <= 0 || across <= 0 || down <= 0)
    return 0;
  // The extra room comes off once, and the cells share the rest: a client of 500 less 100, split
  // over 2 cells for a page of 400, gives 0.5.
  const double sx = static_cast<double>(clientWidth - extraWidth) / across / pageWidth;
  const double sy = static_cast<double>(clientHeight - extraHeight) / down / pageHeight;
  if (sx < 0 || sy < 0)
    return 0;
  return std::min(sx, sy);
}

double PreviewFactor(const PDE_PreviewFactorInput& in) {
  const double paper = PreviewPaperFactor(in.clientWidth, in.clientHeight, in.paperWidth, in.paperHeight);
  auto fitted = [&in] {
    // A current view is fitted as a single cell with no gaps, margins or offsets taken off.
    if (in.currentView)
      return PreviewFitFactor(in.clientWidth, in.clientHeight, in.viewWidth, in.viewHeight, 0, 0, 1, 1);
    return PreviewFitFactor(in.clientWidth, in.clientHeight, in.pageWidth, in.pageHeight, in.extraWidth,
                            in.extraHeight, in.across, in.down);
  };
  switch (in.scaleType) {
    case 0:
      return paper;
    case 1:
    case 6:
      return fitted();
    case 2:
      // Pages that fit keep their size; larger ones are fitted.
      return std::min(fitted(), paper);
    // The item's own scale applies only while fits is not 0; a page marked as fitting is shown at
    // the bare preview scale.
    case 5:
      return in.previewScale * (in.fits ? in.scaleFactor : 1.0);
    // Types 3 and 4 end here, as does a value outside the listed cases.
    default:
      return paper * in.scaleFactor;
  }
}

void PreviewCentringOffset(const PDE_PreviewSheet& sheet, int contentWidth, int contentHeight, int* ox, int* oy) {
  *ox = 0;
  *oy = 0;
  if (!sheet.autoCenter)
    return;
  // Each length is truncated before it is doubled or multiplied by a cell count. PreviewCellRect
  // truncates the same lengths in the same way, which keeps its cells in step with this offset.
  const int offX = static_cast<int>(sheet.offsetX * sheet.zoom);
  const int offY = static_cast<int>(sheet.offsetY * sheet.zoom);
  const int marginX = static_cast<int>(sheet.marginX * sheet.zoom * sheet.dpiX);
  const int marginY = static_cast<int>(sheet.marginY * sheet.zoom * sheet.dpiY);
  // There is one gap fewer than there are cells, and the lower limit of 0 keeps a zero count from
  // adding room. For a client of 400 with an offset of 10, a margin of 20, no gaps and contents of
  // 300, the result is (400 - 20 - 40 - 300) / 2 = 20. Contents larger than the room give a
  // negative offset.
  const int gapX = static_cast<int>(sheet.gap * sheet.zoom * sheet.dpiX) * std::max(0, sheet.across - 1);
  const int gapY = static_cast<int>(sheet.gap * sheet.zoom * sheet.dpiY) * std::max(0, sheet.down - 1);
  *ox = (sheet.clientWidth - 2 * offX - 2 * marginX - gapX - contentWidth) / 2;
  *oy = (sheet.clientHeight - 2 * offY - 2 * marginY - gapY - contentHeight) / 2;
}

PDE_DeviceRect PreviewCellRect(const PDE_PreviewSheet& sheet, int column, int row, int width, int height,
                               int cellWidth, int cellHeight) {
  int ox = 0;
  int oy = 0;
  // The whole block of cells is centred, not the single page, so pages of different sizes keep to
  // a common grid.
  PreviewCentringOffset(sheet, cellWidth * std::max(1, sheet.across), cellHeight * std::max(1, sheet.down), &ox,
                        &oy);
  const int gapX = static_cast<int>(sheet.gap * sheet.zoom * sheet.dpiX);
  const int gapY = static_cast<int>(sheet.gap * sheet.zoom * sheet.dpiY);
  const int marginX = static_cast<int>(sheet.marginX * sheet.zoom * sheet.dpiX);
  const int marginY = static_cast<int>(sheet.marginY * sheet.zoom * sheet.dpiY);
  PDE_DeviceRect rect;
  // A page larger than its cell starts at the cell's edge instead of moving out over the cell
  // before it.
  rect.left = ox + column * (gapX + cellWidth) + marginX + std::max(0, (cellWidth - width) / 2);
  rect.top = oy + row * (gapY + cellHeight) + marginY + std::max(0, (cellHeight - height) / 2);
  // The printable area starts at the printer's offset.
  rect.left += static_cast<int>(sheet.offsetX * sheet.zoom) + sheet.clientLeft;
  rect.top += static_cast<int>(sheet.offsetY * sheet.zoom) + sheet.clientTop;
  rect.right = rect.left + width;
  rect.bottom = rect.top + height;
  return rect;
}

PDE_DeviceRect PreviewCurrentViewRect(const PDE_PreviewSheet& sheet, int viewWidth, int viewHeight, double factor) {
  const int width = static_cast<int>(viewWidth * factor);
  const int height = static_cast<int>(viewHeight * factor);
  // A copy with one cell makes the gap terms of the centring offset 0, whatever grid the sheet
  // has.
  PDE_PreviewSheet single = sheet;
  single.across = single.down = 1;
  int ox = 0;
  int oy = 0;
  PreviewCentringOffset(single, width, height, &ox, &oy);
  PDE_DeviceRect rect;
  rect.left = ox + static_cast<int>(sheet.offsetX * sheet.zoom) + sheet.clientLeft;
  rect.top = oy + static_cast<int>(sheet.offsetY * sheet.zoom) + sheet.clientTop;
  rect.right = rect.left + width;
  rect.bottom = rect.top + height;
  return rect;
}

PDE_DeviceRect PreviewTurnedViewArea(int clientWidth, int clientHeight) {
  PDE_DeviceRect band;
  band.right = clientWidth;
  // A client of 300 by 400 gives a height of 300 x 300 / 400 = 225, so the band runs from 87 to
  // 312.
  const int height = clientHeight > 0 ? static_cast<int>(static_cast<double>(clientWidth) * clientWidth / clientHeight)
                                      : 0;
  band.top = (clientHeight - height) / 2;
  band.bottom = band.top + height;
  return band;
}

PDE_DeviceRect PreviewEnlargedTileRect(const PDE_DeviceRect& pageOnPoster, int clientWidth, int clientHeight,
                                       double zoom, int offsetX, int offsetY, int overlapX, int overlapY,
                                       int column, int row) {
  // Offsets and overlaps come in unscaled and take the zoom here, unlike the overlaps of
  // PDE_PosterGrid. With a client of 500, an offset of 10, an overlap of 20 and zoom 0.5, one tile
  // moves the page by 500 - 10 - 10 = 480.
  const int stepX = static_cast<int>(clientWidth - 2 * offsetX * zoom - zoom * overlapX);
  const int stepY = static_cast<int>(clientHeight - 2 * offsetY * zoom - zoom * overlapY);
  PDE_DeviceRect rect = pageOnPoster;
  // A selection of -1 is shown as the first tile.
  const int dx = stepX * std::max(0, column);
  const int dy = stepY * std::max(0, row);
  rect.left -= dx;
  rect.right -= dx;
  rect.top -= dy;
  rect.bottom -= dy;
  return rect;
}

PDE_DeviceRect PosterTileSpan(const PDE_PosterGrid& grid, int column, int row) {
  const int across = std::max(1, grid.across);
  const int down = std::max(1, grid.down);
  // A width of 410 with an overlap of 10 and 4 tiles gives a step total of 400: tile 1 spans 100
  // to 210 and tile 2 starts at 200, so they share 10 pixels. The last tile ends at 410, the full
  // width. Multiplying before dividing keeps rounding from adding up across the tiles.
  const int stepW = grid.width - grid.overlapX;
  const int stepH = grid.height - grid.overlapY;
  PDE_DeviceRect rect;
  rect.left = grid.left + column * stepW / across;
  rect.right = grid.left + (column + 1) * stepW / across + grid.overlapX;
  rect.top = grid.top + row * stepH / down;
  rect.bottom = grid.top + (row + 1) * stepH / down + grid.overlapY;
  return rect;
}

void PosterTileAt(const PDE_PosterGrid& grid, int x, int y, int* column, int* row) {
  auto along = [](int position, int size, int overlap, int count) {
    // The overlap is subtracted first, so a shared strip belongs to the earlier tile. In a grid of
    // width 410, overlap 10 and 4 tiles, position 205 gives tile 1 and position 210 gives tile 2.
    if (size <= overlap || count <= 1 || position < overlap)
      return 0;
    const int tile = static_cast<int>(static_cast<double>(position - overlap) / (size - overlap) * count);
    // Points beyond the far edge count as the last tile.
    return std::min(std::max(tile, 0), count - 1);
  };
  *column = along(x - grid.left, grid.width, grid.overlapX, grid.across);
  *row = along(y - grid.top, grid.height, grid.overlapY, grid.down);
}

std::vector<int> PosterGridLinesX(const PDE_PosterGrid& grid) {
  std::vector<int> lines;
  if (grid.width <= grid.overlapX)
    return lines;
  // The lines stand where the spans of the second and later tiles begin. With one tile or none the
  // loop does not run, so there is no division by zero.
  for (int i = 1; i < grid.across; ++i)
    lines.push_back(grid.left + i * (grid.width - grid.overlapX) / grid.across);
  return lines;
}

std::vector<int> PosterGridLinesY(const PDE_PosterGrid& grid) {
  std::vector<int> lines;
  if (grid.height <= grid.overlapY)
    return lines;
  for (int j = 1; j < grid.down; ++j)
    lines.push_back(grid.top + j * (grid.height - grid.overlapY) / grid.down);
  return lines;
}

void ClampSelectedTile(PDE_TileSelection* pSelection, int across, int down) {
  across = std::max(1, across);
  down = std::max(1, down);
  PDE_TileSelection& sel = *pSelection;
  // Column and row change only when the counts do; otherwise the selection is left as it is.
  if (sel.column >= 0 && sel.row >= 0 && (sel.previousAcross != across || sel.previousDown != down)) {
    // On a first call there is no previous count, and the new one is used. Column 1, row 1 of a
    // grid 3 across is number 4; in a grid of 2 by 4 that becomes column 0, row 2, and in one of 2
    // by 2 it is limited to number 3.
    const int previous = sel.previousAcross > 0 ? sel.previousAcross : across;
    const int number = std::min(sel.column + sel.row * previous, across * down - 1);
    sel.column = number % across;
    sel.row = number / across;
  }
  // Stored even without a selection, so that a tile picked later is numbered by the grid it was
  // picked in.
  sel.previousAcross = across;
  sel.previousDown = down;
}

PDE_PosterTiles PosterTilesOf(float pageWidth, float pageHeight, const CPDE_PrinterSettings& s) {
  const int sdx = s.screenDpiX > 0 ? s.screenDpiX : 96;
  const int sdy = s.screenDpiY > 0 ? s.screenDpiY : 96;
  const int paperW = FromPrinter(s.physicalWidth, s.dpiX, sdx);
  const int paperH = FromPrinter(s.physicalHeight, s.dpiY, sdy);
  PDE_PosterTiles tiles = TilesOnPaper(pageWidth, pageHeight, s, paperW, paperH);
  if (s.autoRotate) {
    // The paper turned a quarter, kept only when it needs fewer sheets.
    PDE_PosterTiles turned = TilesOnPaper(pageWidth, pageHeight, s, paperH, paperW);
    // An equal count keeps the paper unturned.
    if (turned.across * turned.down < tiles.across * tiles.down) {
      turned.turned = 1;
      tiles = turned;
    }
  }
  return tiles;
}

PDE_PreviewPlacement PlacePreviewInArea(double sheetWidth, double sheetHeight, int areaLeft, int areaWidth,
                                        int areaTop, int areaHeight, int dpiX, int dpiY, double lastScale) {
  PDE_PreviewPlacement placement;
  const int marginX = 10 * dpiX / 96;
  const int marginY = 10 * dpiY / 96;
  double scale = lastScale;
  if (sheetWidth > 0 && sheetHeight > 0) {
    // Both margins together, rounded once (20 x dpi / 96).
    const double fit =
        std::min((areaHeight - 20 * dpiY / 96) / sheetHeight, (areaWidth - 20 * dpiX / 96) / sheetWidth);
    // An area no larger than its margins gives no positive fit, and the last scale stays in use.
    if (fit > 0)
      scale = fit;
  }
  placement.scale = scale;
  placement.width = std::max(0, static_cast<int>(sheetWidth * scale));
  placement.height = std::max(0, static_cast<int>(sheetHeight * scale));
  // At 120 dpi one margin is 12 pixels, while the fit above took off 25 for both; the odd pixel
  // goes into this centring.
  placement.left = areaLeft + marginX + (areaWidth - 2 * marginX - placement.width) / 2;
  placement.top = areaTop + marginY + (areaHeight - 2 * marginY - placement.height) / 2;
  return placement;
}

double PosterSheetLength(int count, double paper, double overlap) {
  count = std::max(1, count);
  // Three papers of 100 with an overlap of 10 make 280.
  return count * paper - (count - 1) * overlap;
}

PDE_SheetNavigation SheetNavigationOf(int items, int pagesPerSheet, int offset) {
  const int pps = std::max(1, pagesPerSheet);
  PDE_SheetNavigation nav;
  nav.sheets = (items + pps - 1) / pps;
  // Ten items at 4 a sheet make 3 sheets with the last at offset 8; 8 items make 2 with the last
  // at 4. The separate case for an even division keeps the offset from pointing past the last
  // item.
  nav.lastOffset = pps * (items % pps == 0 ? items / pps - 1 : items / pps);
  nav.previous = items >= 2 && offset > 0 ? 1 : 0;
  nav.next = items >= 2 && offset < nav.lastOffset ? 1 : 0;
  return nav;
}

CFX_WideString FormatPreviewScale(double scale) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%0.2lf", scale * 100);
  CFX_WideString text = CFX_WideString::FromUTF8(buffer);
  if (text.Find(u'.') >= 0) {
    // The loop stops at the point, so only decimals are lost: 12.50 becomes 12.5, and 100.00
    // becomes 100 once the point itself is removed.
    while (!text.IsEmpty() && text[text.GetLength() - 1] == u'0')
      text = text.Left(text.GetLength() - 1);
    if (!text.IsEmpty() && text[text.GetLength() - 1] == u'.')
      text = text.Left(text.GetLength() - 1);
  }
  return text + u"%";
}

CFX_WideString FormatPreviewSize(double widthPoints, double heightPoints, int unit, const CFX_WideString& unitName,
                                 const std::function<void(CFX_WideString&)>& convert) {
  // The separator is converted on the bare number, before the " x " and the unit name are joined
  // to it.
  auto number = [&](double points) {
    CFX_WideString value = CPDE_PrinterFormat::FormatOneDecimal(ConvertUnit(static_cast<float>(points), 0, unit));
    if (convert)
      convert(value);
    return value;
  };
  return number(widthPoints) + u" x " + number(heightPoints) + u" " + unitName;
}
