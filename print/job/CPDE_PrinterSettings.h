#pragma once

// The print settings of one job: what prints (the page list), how pages are
// placed on sheets, the printer metrics the layout uses, and the state the
// Print dialog keeps between its events. Defaults are the print manager's.
//
// The print manager names the fields (in its order) as follows; where the
// print core names one otherwise, the member has the core's name:
//   copies given, collate given, batch      copiesGiven, collateGiven, batchMode
//   copies, collate, page items             copies, collate, pages
//   all files, selected files               allFiles, selectedFiles
//   device monochrome                       deviceMonochrome
//   reverse pages, auto-centre, auto-rotate reversePages, autoCenter, autoRotate
//   print page border, grayscale            printPageBorder, gray
//   paper size by page, reserved            paperSizeByPage, reserved1
//   summarize comments, file source         summarizeComments, fileSource
//   cut marks, labels                       tileCutMarks, tileLabels
//   print as image, image resolution        printAsImage, imageResolution
//   duplex, rotate command, rotation        duplex, rotateCommand, sheetRotation
//   multi-page, subset                      multiplePagesPerSheet, subset
//   scale type, previous zoom mode          scaleMode, previousZoomMode
//   page order, orientation, print what     pageOrder, orientation, printWhat
//   page-range type                         pageRangeType
//   booklet subset, left binding            bookletSubset, bookletBinding
//   paper size, sheet count, current sheet  paperSize, sheetCount, currentSheet
//   page count, preview offset              pageCount, firstShownEntry
//   horizontal count, vertical count        columns, rows
//   pages-per-sheet mode                    pagesPerSheetMode
//   tiles across, tiles down (+ previous)   tilesAcross, tilesDown, previousTiles...
//   tile only large pages                   tileOnlyLarge
//   hovered / selected tile column and row  hoveredTile..., selectedTile...
//   printer offset x, y                     physicalOffsetX, physicalOffsetY
//   progress flag, paper orientation        showProgress, paperOrientation
//   optional-content context                ocContext
//   printer dpi x, y; screen dpi x, y       dpiX, dpiY, screenDpiX, screenDpiY
//   physical height, width                  physicalHeight, physicalWidth
//   margins, sheet margin x, y              pageGap, marginX, marginY
//   tile overlap, preview scale             tileOverlap, previewScale
//   scale factor, two reserved values       customScale, reserved2, reserved3
//   print-what choices, zoom mode           printWhatChoices, requestedScaleMode
//   size choice, page-sizing tab            sizeChoice, pageSizingTab
//   last slider position, reserved          lastSliderPosition, reserved4

#include <map>
#include <memory>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "print/job/BatchFileEntry.h"
#include "print/job/PrintPageItem.h"

class CPDF_OCContext;
class CPDE_PrinterProcesser;

class CPDE_PrinterSettings {
 public:
  CPDE_PrinterSettings();
  ~CPDE_PrinterSettings();
  CPDE_PrinterSettings(const CPDE_PrinterSettings&) = delete;
  CPDE_PrinterSettings& operator=(const CPDE_PrinterSettings&) = delete;

  // 1 for one page per sheet; with several: kind 0 columns, 1 rows,
  // 2 columns x rows (other kinds 0).
  int GetGridCount(int kind) const;
  // Mode 3 (several pages per sheet) is stored as fit with
  // multiplePagesPerSheet; every other mode as given.
  void SetScaleMode(int mode);
  int IsPaperSizeByPageActive() const;
  PrintPageItem* NewEntry(int pageIndex);
  PrintPageItem* InsertBlankEntry(int position);
  int SetSheetCount(int entries);
  void ClearEntries();
  int CountEntries() const { return static_cast<int>(pages.size()); }
  PrintPageItem* GetEntry(int i) const {
    return i >= 0 && i < CountEntries() ? pages[static_cast<size_t>(i)] : nullptr;
  }

  int copiesGiven = 0;
  int collateGiven = 0;
  int batchMode = 0;
  int copies = 1;
  int collate = 1;
  std::vector<PrintPageItem*> pages;  // owned
  // The files of a batch by position (all files, the selected ones).
  std::map<int, std::unique_ptr<BatchFileEntry>> allFiles;
  std::map<int, std::unique_ptr<BatchFileEntry>> selectedFiles;
  int deviceMonochrome = 0;  // the printer's device mode says monochrome
  int reversePages = 0;
  int autoCenter = 1;
  int autoRotate = 1;
  int printPageBorder = 0;
  int gray = 0;
  int paperSizeByPage = 1;
  int reserved1 = 0;
  int printToFile = 0;
  CFX_WideString outputFile;  // the PDF file a print to file writes
  int summarizeComments = 0;  // the user asked for a comment summary
  int fileSource = 0;         // 1: the document came from a file the job opened
  int printAsImage = 0;
  int imageResolution = 300;  // dpi of pages printed as images
  int duplex = 1;             // the device mode's duplex for booklets
  int rotateCommand = 0;      // the last Rotate command
  int sheetRotation = 0;
  int multiplePagesPerSheet = 0;
  int subset = 0;
  int scaleMode = 1;
  int previousZoomMode = 1;   // the zoom mode the dialog applied last
  int pageOrder = 0;
  int orientation = 1;        // dmOrientation: 1 portrait, 2 landscape
  int printWhat = 1;
  int pageRangeType = 0;
  int bookletSubset = 0;
  int bookletBinding = 1;
  int paperSize = 9;          // the device mode's paper
  int sheetCount = 0;
  int currentSheet = 0;       // the sheet the preview shows
  int pageCount = 0;
  int firstShownEntry = 0;
  int columns = 2;
  int rows = 2;
  int pagesPerSheetMode = 5;  // 0 "2", 1 "4", 2 "6", 3 "9", 4 "16", 5 custom
  int tilesAcross = 1;        // poster tiles of the page laid out
  int tilesDown = 1;
  int previousTilesAcross = 0;
  int previousTilesDown = 0;
  int tileOnlyLarge = 0;      // pages that fit the paper print at their size
  int hoveredTileColumn = -1;
  int hoveredTileRow = -1;
  int selectedTileColumn = -1;
  int selectedTileRow = -1;
  int physicalOffsetX = 0;
  int physicalOffsetY = 0;
  int showProgress = 1;       // the dialog prints under its progress dialog
  int paperOrientation = 0;
  std::unique_ptr<CPDF_OCContext> ocContext;
  int dpiX = 300;
  int dpiY = 300;
  int screenDpiX = 96;
  int screenDpiY = 96;
  int physicalHeight = 0;
  int physicalWidth = 0;
  float pageGap = 0.2f;
  float marginX = 0.02f;
  float marginY = 0.02f;
  double tileOverlap = 0.005;
  double previewScale = 1.0;
  double customScale = 1.0;
  double reserved2 = 8.0;
  double reserved3 = 0.0833;
  int printWhatChoices = 1;    // nonzero: the dialog offers every print-what entry
  int requestedScaleMode = 1;  // the zoom mode as set
  int sizeChoice = 1;          // the Size choice: 1 fit, 2 shrink, 4 custom
  int pageSizingTab = -1;
  int lastSliderPosition = -1;
  int reserved4 = -1;
  int tileLabels = 0;
  int tileCutMarks = 0;
  CFX_WideString labelFont = u"Arial";  // face of the tile labels
  int unitType = 1;                      // measurement unit of tileOverlap
};
