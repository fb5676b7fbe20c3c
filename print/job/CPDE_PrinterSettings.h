#pragma once

// The print settings of one job: what prints (the page list), how pages are
// placed on sheets, and the printer metrics the layout uses. Defaults are
// the print manager's.

#include <map>
#include <memory>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "print/job/PrintPageItem.h"

class CPDF_OCContext;
class CPDE_PrinterProcesser;

// One file of a batch print.
struct PrintFileRecord {
  CFX_WideString path;
  CFX_ByteString password;
  CPDE_PrinterProcesser* processor = nullptr;  // observed; the batch owns it
};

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
  std::map<int, PrintFileRecord> allFiles;
  std::map<int, PrintFileRecord> selectedFiles;
  int reversePages = 0;
  int autoCenter = 1;
  int autoRotate = 1;
  int printPageBorder = 0;
  int gray = 0;
  int paperSizeByPage = 1;
  int printToFile = 0;
  CFX_WideString outputFile;  // the PDF file a print to file writes
  int summarizeComments = 0;  // the user asked for a comment summary
  int fileSource = 0;         // 1: the document came from a file the job opened
  int printAsImage = 0;
  int rotateCommand = 0;      // the last Rotate command
  int sheetRotation = 0;
  int multiplePagesPerSheet = 0;
  int subset = 0;
  int scaleMode = 1;
  int pageOrder = 0;
  int printWhat = 1;
  int pageRangeType = 0;
  int bookletSubset = 0;
  int bookletBinding = 1;
  int sheetCount = 0;
  int currentSheet = 0;       // the sheet the preview shows
  int pageCount = 0;
  int firstShownEntry = 0;
  int columns = 2;
  int rows = 2;
  int physicalOffsetX = 0;
  int physicalOffsetY = 0;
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
  double customScale = 1.0;
  int requestedScaleMode = 1;  // the zoom mode as set
  int printWhatChoices = 1;    // nonzero: the dialog offers every print-what entry
  int tileLabels = 0;
  int tileCutMarks = 0;
  CFX_WideString labelFont = u"Arial";  // face of the tile labels
  int unitType = 1;                      // measurement unit of tileOverlap
};
