// The arithmetic of the Print dialog's preview: factors, page rectangles,
// the poster grid, tile counts, the preview's place and the sheet arrows
// and texts.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "print/job/CPDE_PrinterSettings.h"
#include "print/print_preview_geometry.h"

namespace {

std::string U8(const CFX_WideString& text) { return text.UTF8Encode().ToStdString(); }

bool Same(const PDE_DeviceRect& r, int left, int top, int right, int bottom) {
  return r.left == left && r.top == top && r.right == right && r.bottom == bottom;
}

std::string Show(const PDE_DeviceRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

}  // namespace

TEST(PreviewGeometry, FactorsFollowTheScaleType) {
  // A4 paper (793 x 1122 screen pixels) on a 200 x 283 preview; a Letter
  // page (816 x 1056) or a small one (400 x 500).
  const double paper = std::min(200.0 / 793, 283.0 / 1122);
  struct Case {
    const char* what;
    int type;
    int pageW, pageH;
    int across;
    int extra;
    double scaleFactor, previewScale;
    int fits;
    int viewW, viewH;  // 0: not a current view
    double expected;
  } cases[] = {
      {"actual size", 0, 816, 1056, 1, 0, 1.0, 1.0, 1, 0, 0, paper},
      {"fit", 1, 816, 1056, 1, 0, 1.0, 1.0, 1, 0, 0, 200.0 / 816},
      {"fit with margins", 1, 816, 1056, 1, 20, 1.0, 1.0, 1, 0, 0, 180.0 / 816},
      {"booklet, two cells", 6, 816, 1056, 2, 0, 1.0, 1.0, 1, 0, 0, std::min(100.0 / 816, 283.0 / 1056)},
      {"shrink, larger page", 2, 816, 1056, 1, 0, 1.0, 1.0, 1, 0, 0, 200.0 / 816},
      {"shrink, smaller page", 2, 400, 500, 1, 0, 1.0, 1.0, 1, 0, 0, paper},
      {"custom", 4, 816, 1056, 1, 0, 0.5, 1.0, 1, 0, 0, paper * 0.5},
      {"poster", 5, 816, 1056, 1, 0, 2.0, 0.1, 1, 0, 0, 0.2},
      {"poster, page fits", 5, 816, 1056, 1, 0, 2.0, 0.1, 0, 0, 0, 0.1},
      {"no room", 1, 816, 1056, 1, 300, 1.0, 1.0, 1, 0, 0, 0},
      {"current view", 1, 816, 1056, 1, 0, 1.0, 1.0, 1, 400, 300, 0.5},
      {"current view, shrink", 2, 816, 1056, 1, 0, 1.0, 1.0, 1, 100, 100, paper},
  };
  for (const Case& c : cases) {
    PDE_PreviewFactorInput in;
    in.scaleType = c.type;
    in.clientWidth = 200;
    in.clientHeight = 283;
    in.paperWidth = 793;
    in.paperHeight = 1122;
    in.pageWidth = c.pageW;
    in.pageHeight = c.pageH;
    in.across = c.across;
    in.extraWidth = in.extraHeight = c.extra;
    in.scaleFactor = c.scaleFactor;
    in.previewScale = c.previewScale;
    in.fits = c.fits;
    in.currentView = c.viewW > 0;
    in.viewWidth = c.viewW;
    in.viewHeight = c.viewH;
    EXPECT_NEAR(PreviewFactor(in), c.expected, 1e-9) << c.what;
  }
  // A paper without size (no printer metrics) gives no factor.
  EXPECT_EQ(PreviewPaperFactor(200, 283, 0, 0), 0);
}

TEST(PreviewGeometry, PagesSitCentredInTheirCells) {
  // A 400 x 300 preview at half size, 2 x 1 cells of 150 x 200 with a gap
  // of 0.2 inch (9 pixels): the contents are 309 pixels wide.
  struct Case {
    const char* what;
    int autoCenter;
    int offset;
    double margin;
    int column;
    int width;  // of the page; the cell is 150
    PDE_DeviceRect expected;
  } cases[] = {
      {"first cell", 1, 0, 0, 0, 150, {45, 50, 195, 250}},
      {"second cell", 1, 0, 0, 1, 150, {204, 50, 354, 250}},
      {"narrower page in its cell", 1, 0, 0, 1, 100, {229, 50, 329, 250}},
      {"no centring", 0, 0, 0, 1, 150, {159, 0, 309, 200}},
      {"printer offsets", 1, 10, 0, 0, 150, {45, 50, 195, 250}},
      {"sheet margins", 1, 0, 0.1, 0, 150, {45, 50, 195, 250}},
  };
  for (const Case& c : cases) {
    PDE_PreviewSheet sheet;
    sheet.clientWidth = 400;
    sheet.clientHeight = 300;
    sheet.zoom = 0.5;
    sheet.gap = 0.2;
    sheet.across = 2;
    sheet.autoCenter = c.autoCenter;
    sheet.offsetX = sheet.offsetY = c.offset;
    sheet.marginX = sheet.marginY = c.margin;
    const PDE_DeviceRect rect = PreviewCellRect(sheet, c.column, 0, c.width, 200, 150, 200);
    EXPECT_TRUE(rect == c.expected) << c.what << ": " << Show(rect);
  }
}

TEST(PreviewGeometry, CurrentViewsAndEnlargedTiles) {
  PDE_PreviewSheet sheet;
  sheet.clientWidth = 400;
  sheet.clientHeight = 300;
  sheet.zoom = 0.5;
  // The view (200 x 100) at 1.5, centred.
  EXPECT_TRUE(Same(PreviewCurrentViewRect(sheet, 200, 100, 1.5), 50, 75, 350, 225));
  // A turned view shows the paper turned: a band of the client's width.
  EXPECT_TRUE(Same(PreviewTurnedViewArea(200, 283), 0, 71, 200, 212)) << Show(PreviewTurnedViewArea(200, 283));
  EXPECT_TRUE(Same(PreviewTurnedViewArea(200, 0), 0, 0, 200, 0));
  // The enlarged tile (1, 1) of a poster page: moved by one sheet less the
  // overlap (20 pixels at 1.0, 10 at half size) each way.
  const PDE_DeviceRect page{10, 20, 510, 720};
  EXPECT_TRUE(Same(PreviewEnlargedTileRect(page, 250, 350, 0.5, 0, 0, 20, 20, 1, 1), -230, -320, 270, 380));
  EXPECT_TRUE(Same(PreviewEnlargedTileRect(page, 250, 350, 0.5, 0, 0, 20, 20, 0, 0), 10, 20, 510, 720));
}

TEST(PreviewGeometry, PosterGridSpansPointsAndLines) {
  PDE_PosterGrid grid;
  grid.width = 300;
  grid.height = 200;
  grid.across = 3;
  grid.down = 2;
  // Without overlap: thirds and halves.
  EXPECT_TRUE(Same(PosterTileSpan(grid, 1, 0), 100, 0, 200, 100));
  EXPECT_EQ(PosterGridLinesX(grid), (std::vector<int>{100, 200}));
  EXPECT_EQ(PosterGridLinesY(grid), (std::vector<int>{100}));
  // With 30 pixels of overlap: each tile spans its share plus the overlap.
  grid.overlapX = grid.overlapY = 30;
  EXPECT_TRUE(Same(PosterTileSpan(grid, 1, 0), 90, 0, 210, 115)) << Show(PosterTileSpan(grid, 1, 0));
  EXPECT_EQ(PosterGridLinesX(grid), (std::vector<int>{90, 180}));
  struct Point {
    int x, y;
    int column, row;
  } points[] = {{29, 29, 0, 0}, {30, 30, 0, 0}, {119, 114, 0, 0}, {120, 115, 1, 1}, {299, 199, 2, 1}, {300, 200, 2, 1}};
  for (const Point& p : points) {
    int column = -1;
    int row = -1;
    PosterTileAt(grid, p.x, p.y, &column, &row);
    EXPECT_EQ(column, p.column) << p.x;
    EXPECT_EQ(row, p.row) << p.y;
  }
  // One tile: no grid, the mouse finds tile 0.
  PDE_PosterGrid single;
  single.width = 300;
  single.height = 200;
  EXPECT_TRUE(PosterGridLinesX(single).empty());
  EXPECT_TRUE(PosterGridLinesY(single).empty());
  // A poster not larger than its overlap divides by nothing: no lines and
  // tile 0.
  PDE_PosterGrid narrow = grid;
  narrow.width = 20;
  narrow.height = 30;
  int column = -1;
  int row = -1;
  PosterTileAt(narrow, 25, 25, &column, &row);
  EXPECT_EQ(column, 0);
  EXPECT_EQ(row, 0);
  EXPECT_TRUE(PosterGridLinesX(narrow).empty());
  EXPECT_TRUE(PosterGridLinesY(narrow).empty());
}

TEST(PreviewGeometry, TheSelectedTileStaysInRange) {
  struct Case {
    PDE_TileSelection before;
    int across, down;
    int column, row;
  } cases[] = {
      {{2, 1, 3, 2}, 2, 2, 1, 1},    // number 5 is beyond the last tile, 3
      {{1, 0, 3, 2}, 2, 3, 1, 0},    // number 1 stays
      {{0, 1, 2, 2}, 3, 2, 2, 0},    // number 2 of the old grid
      {{1, 1, 2, 2}, 2, 2, 1, 1},    // the same grid: unchanged
      {{-1, -1, 2, 2}, 3, 3, -1, -1},
  };
  for (const Case& c : cases) {
    PDE_TileSelection selection = c.before;
    ClampSelectedTile(&selection, c.across, c.down);
    EXPECT_EQ(selection.column, c.column);
    EXPECT_EQ(selection.row, c.row);
    EXPECT_EQ(selection.previousAcross, c.across);
    EXPECT_EQ(selection.previousDown, c.down);
  }
}

TEST(PreviewGeometry, PosterTilesOfAPage) {
  // Letter paper at 300 dpi (816 x 1056 screen pixels), no offsets.
  auto settings = [](double scale, double overlap, int unit, int autoRotate) {
    auto s = std::make_unique<CPDE_PrinterSettings>();
    s->dpiX = s->dpiY = 300;
    s->physicalWidth = 2550;
    s->physicalHeight = 3300;
    s->customScale = scale;
    s->tileOverlap = overlap;
    s->unitType = unit;
    s->autoRotate = autoRotate;
    return s;
  };
  // A Letter page at 200 %: 2 x 2; turned paper would take 2 x 3.
  PDE_PosterTiles tiles = PosterTilesOf(612, 792, *settings(2.0, 0, 1, 1));
  EXPECT_EQ(tiles.across, 2);
  EXPECT_EQ(tiles.down, 2);
  EXPECT_EQ(tiles.turned, 0);
  // The overlap counts in its unit: 50 mm (188 pixels) makes 3 x 3 of a
  // page at 190 %, where 50 points would make 2 x 2.
  tiles = PosterTilesOf(612, 792, *settings(1.9, 50, 4, 0));
  EXPECT_EQ(tiles.across, 3);
  EXPECT_EQ(tiles.down, 3);
  tiles = PosterTilesOf(612, 792, *settings(1.9, 50, 0, 0));
  EXPECT_EQ(tiles.across, 2);
  EXPECT_EQ(tiles.down, 2);
  // With auto-rotate the turned paper needs 2 x 3 = 6 sheets of 9.
  tiles = PosterTilesOf(612, 792, *settings(1.9, 50, 4, 1));
  EXPECT_EQ(tiles.turned, 1);
  EXPECT_EQ(tiles.across * tiles.down, 6);
  // No printable room (missing metrics, or a paper smaller than its cut
  // marks): one tile.
  auto none = settings(2.0, 0, 1, 0);
  none->dpiX = none->dpiY = 0;
  tiles = PosterTilesOf(612, 792, *none);
  EXPECT_EQ(tiles.across, 1);
  EXPECT_EQ(tiles.down, 1);
  auto tiny = settings(2.0, 0, 1, 0);
  tiny->physicalWidth = tiny->physicalHeight = 30;
  tiny->tileCutMarks = 1;
  tiles = PosterTilesOf(612, 792, *tiny);
  EXPECT_EQ(tiles.across, 1);
  EXPECT_EQ(tiles.down, 1);
}

TEST(PreviewGeometry, ThePreviewIsScaledAndCentredInItsArea) {
  // An 800 x 1000 sheet in a 300 x 420 area from (500, 50).
  PDE_PreviewPlacement at96 = PlacePreviewInArea(800, 1000, 500, 300, 50, 420, 96, 96, 1.0);
  EXPECT_DOUBLE_EQ(at96.scale, 0.35);
  EXPECT_EQ(at96.width, 280);
  EXPECT_EQ(at96.height, 350);
  EXPECT_EQ(at96.left, 510);
  EXPECT_EQ(at96.top, 85);
  // At 150 dpi the margin is 10 x 150 / 96 = 15 pixels.
  PDE_PreviewPlacement at150 = PlacePreviewInArea(800, 1000, 500, 300, 50, 420, 150, 150, 1.0);
  // The two margins are rounded together: 20 x 150 / 96 = 31 pixels.
  EXPECT_DOUBLE_EQ(at150.scale, (300.0 - 31) / 800);
  EXPECT_EQ(at150.left - 500, 15);
  EXPECT_GE(500 + 300 - (at150.left + at150.width), 15);
  EXPECT_LE(500 + 300 - (at150.left + at150.width), 16);
  EXPECT_GE(at150.top - 50, 15);
  // A sheet of size 0 (no printer metrics) keeps the last scale.
  EXPECT_DOUBLE_EQ(PlacePreviewInArea(0, 0, 500, 300, 50, 420, 96, 96, 0.7).scale, 0.7);
  EXPECT_DOUBLE_EQ(PlacePreviewInArea(800, 1000, 500, 10, 50, 10, 96, 96, 0.7).scale, 0.7);
  // The whole poster less its overlaps.
  EXPECT_DOUBLE_EQ(PosterSheetLength(3, 100, 10), 280);
  EXPECT_DOUBLE_EQ(PosterSheetLength(1, 100, 10), 100);
}

TEST(PreviewGeometry, SheetArrowsAndCounts) {
  struct Case {
    int items, pps, offset;
    int previous, next, sheets;
  } cases[] = {
      {5, 4, 0, 0, 1, 2}, {5, 4, 4, 1, 0, 2}, {8, 4, 4, 1, 0, 2}, {0, 4, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 1},
      {3, 1, 1, 1, 1, 3}, {3, 0, 0, 0, 1, 3},
  };
  for (const Case& c : cases) {
    const PDE_SheetNavigation nav = SheetNavigationOf(c.items, c.pps, c.offset);
    EXPECT_EQ(nav.previous, c.previous) << c.items << "/" << c.pps << "@" << c.offset;
    EXPECT_EQ(nav.next, c.next) << c.items << "/" << c.pps << "@" << c.offset;
    EXPECT_EQ(nav.sheets, c.sheets) << c.items << "/" << c.pps;
  }
}

TEST(PreviewGeometry, ScaleAndSizeTexts) {
  EXPECT_EQ(U8(FormatPreviewScale(0.5)), "50%");
  EXPECT_EQ(U8(FormatPreviewScale(0.9675)), "96.75%");
  EXPECT_EQ(U8(FormatPreviewScale(1.0)), "100%");
  EXPECT_EQ(U8(FormatPreviewScale(0.123456)), "12.35%");
  EXPECT_EQ(U8(FormatPreviewSize(612, 792, 1, u"in", nullptr)), "8.5 x 11.0 in");
  EXPECT_EQ(U8(FormatPreviewSize(595, 842, 4, u"mm", [](CFX_WideString& value) { value.Replace(u".", u","); })),
            "209,9 x 297,0 mm");
}
