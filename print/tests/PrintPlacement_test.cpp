// Where the print core puts pages: sheets, cells, scales, rotation, booklet
// order, tiles and the current view, with fixed printer metrics.

#include <gtest/gtest.h>

#include "api/IReader_PrintProvider.h"
#include "print/job/CPDE_PrinterFormat.h"
#include "print_core_fixtures.h"

using printtest::kLetter;
using printtest::Layout;

namespace {

constexpr std::pair<float, float> kA4Landscape{842, 595};

}  // namespace

TEST(PrintPlacement, PageOrdersFillTheGridAsChosen) {
  // Row and column of the first two entries of a 2 x 2 sheet.
  struct Case {
    int order;
    int row0, col0, row1, col1;
  } cases[] = {
      {0, 0, 0, 0, 1},  // across then down, left to right
      {1, 0, 1, 0, 0},  // across, right to left
      {2, 0, 0, 1, 0},  // down then across
      {3, 0, 1, 1, 1},  // down, right to left: top right, then below it
  };
  for (const Case& c : cases) {
    Layout l({kLetter, kLetter, kLetter, kLetter});
    l.AddAllPages();
    l.settings.SetScaleMode(3);
    l.settings.pageOrder = c.order;
    l.printer.LayOut();
    EXPECT_EQ(l.printer.GetRowOfEntry(0), c.row0) << c.order;
    EXPECT_EQ(l.printer.GetColumnOfEntry(0), c.col0) << c.order;
    EXPECT_EQ(l.printer.GetRowOfEntry(1), c.row1) << c.order;
    EXPECT_EQ(l.printer.GetColumnOfEntry(1), c.col1) << c.order;
    // The placement follows the cell: the first entry's rectangle lies in
    // its quarter of the sheet.
    const PDE_DeviceRect r = l.printer.GetPlacementRect(0, -1);
    EXPECT_EQ(r.left >= 1275, c.col0 == 1) << c.order;
    EXPECT_LT(r.bottom, 1650) << c.order;
    EXPECT_GT(r.right - r.left, 1000) << c.order;
  }
}

TEST(PrintPlacement, ReversedSheetsPadToWholeSheetsAndKeepTheirInnerOrder) {
  Layout l(std::vector<std::pair<float, float>>(9, kLetter));
  l.AddAllPages();
  l.settings.SetScaleMode(3);
  l.settings.reversePages = 1;
  l.printer.reversePending = 1;
  l.printer.LayOut();
  EXPECT_EQ(l.Numbers(), (std::vector<int>{9, 0, 0, 0, 5, 6, 7, 8, 1, 2, 3, 4}));
  EXPECT_EQ(l.printer.GetSheetCount(), 3);
  EXPECT_EQ(l.printer.reversePending, 0);
  // Reversing happens once: another layout pass keeps the order.
  l.printer.ApplySubsetAndReverse();
  EXPECT_EQ(l.Numbers().front(), 9);
}

TEST(PrintPlacement, AutoRotationTurnsPagesToTheCell) {
  struct Case {
    const char* what;
    int autoRotate, sheetRotation;
    int rotation;
    float width, height;
  } cases[] = {
      {"landscape page on a portrait sheet turns", 1, 0, 3, 595, 842},
      {"no automatic turn when switched off", 0, 0, 0, 842, 595},
      {"a sheet rotation wins over the automatic turn", 1, 1, 1, 595, 842},
  };
  for (const Case& c : cases) {
    Layout l({kA4Landscape});
    l.AddAllPages();
    l.settings.autoRotate = c.autoRotate;
    l.settings.sheetRotation = c.sheetRotation;
    l.printer.LayOut();
    const PrintPageItem* pEntry = l.settings.GetEntry(0);
    EXPECT_EQ(pEntry->rotation, c.rotation) << c.what;
    EXPECT_FLOAT_EQ(pEntry->width, c.width) << c.what;
    EXPECT_FLOAT_EQ(pEntry->height, c.height) << c.what;
  }
}

TEST(PrintPlacement, ScalesByMode) {
  // Printable 2550 x 3300 less 2 x 6 pixels of margin; 200 pt are 833 pixels.
  struct Case {
    const char* what;
    int mode;
    std::pair<float, float> size;
    double scale;
  } cases[] = {
      {"fit enlarges a small page", 1, {200, 200}, (2550.0 - 12) / 833},
      {"shrink never enlarges", 2, {200, 200}, 1.0},
      {"shrink reduces a large page", 2, {2000, 2000}, (2550.0 - 12) / 8333},
      {"fit reduces it alike", 1, {2000, 2000}, (2550.0 - 12) / 8333},
      {"none keeps the size", 0, {2000, 2000}, 1.0},
      {"custom scale", 4, {200, 200}, 0.5},
  };
  for (const Case& c : cases) {
    Layout l({c.size});
    l.AddAllPages();
    l.settings.SetScaleMode(c.mode);
    l.settings.customScale = 0.5;
    l.printer.LayOut();
    EXPECT_NEAR(l.settings.GetEntry(0)->scale, c.scale, 1e-6) << c.what;
  }
  // A custom scale places the page at that size, centred.
  Layout l({{720, 720}});
  l.AddAllPages();
  l.settings.SetScaleMode(4);
  l.settings.customScale = 0.5;
  l.printer.LayOut();
  const PDE_DeviceRect r = l.printer.GetPlacementRect(0, -1);
  EXPECT_EQ(r.right - r.left, 1500);
  EXPECT_NEAR((r.left + r.right) / 2, 1275, 2);
  EXPECT_NEAR((r.top + r.bottom) / 2, 1650, 2);
}

TEST(PrintPlacement, BookletOrders) {
  struct Case {
    const char* what;
    int pages, binding;
    std::vector<int> numbers;  // 0: blank
  } cases[] = {
      {"8 pages, left binding", 8, 1, {8, 1, 2, 7, 6, 3, 4, 5}},
      {"8 pages, right binding", 8, 0, {1, 8, 7, 2, 3, 6, 5, 4}},
      {"5 pages pad to 8 with blanks as pages 6 to 8", 5, 1, {0, 1, 2, 0, 0, 3, 4, 5}},
      {"one page, left binding: blank first", 1, 1, {0, 1}},
      {"one page, right binding: blank after", 1, 0, {1, 0}},
  };
  for (const Case& c : cases) {
    Layout l(std::vector<std::pair<float, float>>(static_cast<size_t>(c.pages), kLetter));
    l.AddAllPages();
    l.settings.SetScaleMode(6);
    l.settings.bookletBinding = c.binding;
    l.printer.LayOut();
    EXPECT_EQ(l.Numbers(), c.numbers) << c.what;
    EXPECT_EQ(l.printer.GetSheetCount(), static_cast<int>(c.numbers.size()) / 2) << c.what;
    // The order is made once: another layout pass keeps it.
    l.printer.LayOut();
    EXPECT_EQ(l.Numbers(), c.numbers) << c.what;
  }
  // Front sides only keep every other pair, counted from the last.
  Layout l(std::vector<std::pair<float, float>>(8, kLetter));
  l.AddAllPages();
  l.settings.SetScaleMode(6);
  l.settings.bookletSubset = 1;
  l.printer.LayOut();
  EXPECT_EQ(l.Numbers(), (std::vector<int>{8, 1, 6, 3}));
}

TEST(PrintPlacement, TilesOfALargePage) {
  // A 1000 x 1400 pt page at 300 dpi is 4166 x 5833 pixels: 2 x 2 Letter tiles.
  struct Case {
    const char* what;
    int marks, centre;
    int originX, originY;
    PDE_DeviceRect clip0, clip1, clip3;
    PDE_DeviceRect page1, page2;
  } cases[] = {
      // Centred: (2 x 2550 - gap 60 - 2 x margin 6 - 4166) / 2.
      {"centred, no marks", 0, 1, 431, 347,
       {431, 347, 2550, 3300}, {0, 347, 2550, 3300}, {0, 0, 2550, 3300},
       {431 - 2550, 347, 431 - 2550 + 4166, 347 + 5833}, {431, 347 - 3300, 431 + 4166, 347 - 3300 + 5833}},
      // Marks take a band of 60 pixels on each tile.
      {"centred, cut marks", 1, 1, 371, 287,
       {371, 287, 2490, 3240}, {60, 287, 2490, 3240}, {60, 60, 2490, 3240},
       {371 - 2430, 287, 371 - 2430 + 4166, 287 + 5833}, {371, 287 - 3180, 371 + 4166, 287 - 3180 + 5833}},
      {"not centred, no marks", 0, 0, 0, 0,
       {0, 0, 2550, 3300}, {0, 0, 2550, 3300}, {0, 0, 2550, 3300},
       {-2550, 0, -2550 + 4166, 5833}, {0, -3300, 4166, -3300 + 5833}},
      {"not centred, cut marks", 1, 0, 60, 60,
       {60, 60, 2490, 3240}, {60, 60, 2490, 3240}, {60, 60, 2490, 3240},
       {60 - 2430, 60, 60 - 2430 + 4166, 60 + 5833}, {60, 60 - 3180, 60 + 4166, 60 - 3180 + 5833}},
  };
  for (const Case& c : cases) {
    Layout l({{1000, 1400}});
    l.AddAllPages();
    l.settings.SetScaleMode(5);
    l.settings.tileOverlap = 0;
    l.settings.tileCutMarks = c.marks;
    l.settings.autoCenter = c.centre;
    l.printer.LayOut();
    const PrintPageItem* pEntry = l.settings.GetEntry(0);
    EXPECT_EQ(pEntry->tilesAcross, 2) << c.what;
    EXPECT_EQ(pEntry->tilesDown, 2) << c.what;
    EXPECT_EQ(l.printer.GetSheetCount(), 4) << c.what;
    int ox = 0;
    int oy = 0;
    l.printer.GetTileOrigin(0, &ox, &oy);
    EXPECT_EQ(ox, c.originX) << c.what;
    EXPECT_EQ(oy, c.originY) << c.what;
    EXPECT_EQ(l.printer.GetPlacementRect(0, 0), c.clip0) << c.what;
    EXPECT_EQ(l.printer.GetPlacementRect(0, 1), c.clip1) << c.what;
    EXPECT_EQ(l.printer.GetPlacementRect(0, 3), c.clip3) << c.what;
    EXPECT_EQ(l.printer.GetTilePageRect(0, 1), c.page1) << c.what;
    EXPECT_EQ(l.printer.GetTilePageRect(0, 2), c.page2) << c.what;
  }
}

namespace {

// A view showing part of its first page.
class ViewProvider : public IReader_PrintProvider {
 public:
  CFX_FloatRect view;
  CFX_FloatRect& GetVisiblePageRect(CFX_FloatRect& rect, int) override {
    rect = view;
    return rect;
  }
};

}  // namespace

TEST(PrintPlacement, CurrentViewFillsTheSheetWithTheVisibleArea) {
  Layout l({kLetter});
  ViewProvider view;
  // 200 x 200 points left 100, bottom 400 (left, right, bottom, top).
  view.view = CFX_FloatRect(100, 400, 300, 600);
  l.printer.Init(&l.settings, l.processor.get(), nullptr, &view);
  l.settings.dpiX = l.settings.dpiY = 300;
  l.settings.physicalWidth = 2550;
  l.settings.physicalHeight = 3300;
  l.settings.pageRangeType = 1;
  l.AddAllPages();
  l.printer.LayOut();
  // 200 points are 833 pixels; fitted to the sheet's width.
  const PDE_DeviceRect device = l.printer.GetCurrentViewDeviceRect();
  EXPECT_EQ(device.top - device.left, 834);
  const double scale = l.settings.GetEntry(0)->scale;
  EXPECT_NEAR(scale, 2550.0 / 834, 1e-6);
  const PDE_DeviceRect clip = l.printer.GetCurrentViewRect();
  EXPECT_EQ(clip.left, 0);
  EXPECT_NEAR(clip.right, 2550, 1);
  // Centred within the printable area less its margins (6 pixels a side).
  EXPECT_NEAR((clip.top + clip.bottom) / 2, 1650 - 6, 1);
  // The page is moved so that the view's corner lands on the clip's corner.
  const PDE_DeviceRect placed = l.printer.GetPlacementRect(0, -1);
  EXPECT_NEAR(placed.left + scale * device.left, -6, 2);
  EXPECT_EQ(l.printer.GetSheetCount(), 1);
}

TEST(PrintPlacement, NumbersAsTheDialogsShowThem) {
  struct Case {
    double value;
    const char16_t* text;
  } cases[] = {{2.345, u"2.3"}, {1.96, u"2.0"}, {100, u"100.0"}, {0.25, u"0.3"}};
  for (const Case& c : cases)
    EXPECT_EQ(CPDE_PrinterFormat::FormatOneDecimal(c.value), CFX_WideString(c.text)) << c.value;
  EXPECT_EQ(CPDE_PrinterFormat::FormatNumber(1.5), CFX_WideString(u"1.5"));
  EXPECT_EQ(CPDE_PrinterFormat::FormatNumber(3), CFX_WideString(u"3"));
}
