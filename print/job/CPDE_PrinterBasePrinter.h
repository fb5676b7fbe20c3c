#pragma once

// The print core: places the pages of a job on sheets (every scale mode:
// none, fit, shrink, custom, several pages per sheet in four orders,
// booklets, tiles with cut marks, overlap marks and labels, the current
// view), draws each sheet on a printer device context and runs the job
// sheet by sheet, with the paper chosen per page. Positions are device
// pixels of the printer with the origin at the printable area's corner.
// Print runs on the print progress window's worker thread: `cancelled` is
// set from the UI thread; pages are loaded and drawn under the engine
// document's lock; progress goes to the progress sink.

#include <atomic>
#include <functional>
#include <vector>

#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "engine/graphics/CFX_Matrix.h"

class CPDE_PrinterProcesser;
class CPDE_PrinterProgressEventHandler;
class CPDF_Dictionary;
class CPDF_Page;
class PrintPageItem;
class IReader_PrintProvider;
class CPDE_PrinterSettings;
class CPDE_PrinterInfo;
class BatchFileEntry;
namespace platform {
class PrinterDC;
}

// A rectangle in device pixels: left, top, right, bottom.
struct PDE_DeviceRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const PDE_DeviceRect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};

class CPDE_PrinterBasePrinter;

// The print progress dialog's thread: the printer's Print (the batch loop or
// the document loop with its printer context, copies and collation); 1 when
// the job printed, 0 when it failed (the caller shows the error on the UI
// thread).
int PrintThreadProc(CPDE_PrinterBasePrinter* pPrinter);

class CPDE_PrinterBasePrinter {
 public:
  CPDE_PrinterBasePrinter();
  virtual ~CPDE_PrinterBasePrinter();
  CPDE_PrinterBasePrinter(const CPDE_PrinterBasePrinter&) = delete;
  CPDE_PrinterBasePrinter& operator=(const CPDE_PrinterBasePrinter&) = delete;

  int quiet = 0;
  int reversePending = 0;
  // The page items are in booklet order already: a layout pass keeps them
  // as they are (cleared when a file's items are made anew).
  int bookletCurrent = 0;
  std::atomic<int> cancelled{0};
  int postScriptDevice = 0;
  CPDE_PrinterSettings* settings = nullptr;
  CPDE_PrinterProcesser* processor = nullptr;
  CFX_FloatRect viewRect;  // left, right, bottom, top
  int viewPage = -1;
  CPDE_PrinterInfo* printers = nullptr;
  IReader_PrintProvider* provider = nullptr;
  CPDE_PrinterProgressEventHandler* progress = nullptr;
  platform::PrinterDC* printDC = nullptr;
  unsigned lastJobStatus = 0;

  // ---- job loop ----
  void Init(CPDE_PrinterSettings* pSettings, CPDE_PrinterProcesser* pProcessor, CPDE_PrinterInfo* pPrinters,
            IReader_PrintProvider* pProvider);
  void BindSource(CPDE_PrinterSettings* pSettings, CPDE_PrinterProcesser* pProcessor, IReader_PrintProvider* pProvider);
  void Reset();
  // 1 when the job printed; 0 after showing (or keeping) its error.
  int Print();
  int PrintDocument(platform::PrinterDC* pDC, int copies, int collate);
  int PrintFiles(platform::PrinterDC* pDC, int copies, int collate);
  int PrintThroughHandler(platform::PrinterDC* pDC, int copies);
  CPDF_Page* GetPage(int pageIndex);
  int ReleasePageUnlessReused(int pageIndex, int entry);
  void ReadDeviceCaps(platform::PrinterDC* pDC, int entry);
  int ChoosePaperForPage(const CFX_WideString& printerName, int pageIndex);
  int CheckJobStatus(int jobId);
  // The text of the last failure (empty when none).
  const CFX_WideString& GetLastError() const { return m_LastError; }
  // Shows the last failure (nothing when there is none).
  void ShowLastPrintError();
  // Replaces the message box of ShowLastPrintError (tests); null restores it.
  static void SetErrorSink(std::function<void(const CFX_WideString&)> sink);

  // ---- placement ----
  static int PointsToPixels(float points, int dpi);
  int GetEntryDeviceWidth(const PrintPageItem* pEntry) const;
  int GetEntryDeviceHeight(const PrintPageItem* pEntry) const;
  int GetEntryPreviewWidth(const PrintPageItem* pEntry) const;
  int GetEntryPreviewHeight(const PrintPageItem* pEntry) const;
  float GetEntryWidthPoints(int i) const;
  float GetEntryHeightPoints(int i) const;
  double GetEntryScale(int i) const;
  int ApplySubsetAndReverse();
  void ReverseSheets();
  void AssignPageSizes();
  int GetSheetOfEntry(int i) const;
  int GetSheetCount();
  void AutoRotatePages();
  int GetRowOfEntry(int i) const;
  int GetColumnOfEntry(int i) const;
  void GetGapSize(int* gx, int* gy) const;
  void GetGapTotal(int* gx, int* gy) const;
  void GetLargestPlacedSize(int sheet, int* cw, int* ch) const;
  void GetSheetContentSize(int sheet, int* cw, int* ch) const;
  void ComputeScales();
  double GetFitScale(const PrintPageItem* pEntry) const;
  double FitCellScale(int left, int top, int right, int bottom, int width, int height, int usedX, int usedY) const;
  double GetCurrentViewFitScale();
  double FitRectScale(int left, int top, int right, int bottom, const PDE_DeviceRect& r, int swapped) const;
  double GetTileScale(const PrintPageItem* pEntry) const;
  void GetCentringOffset(int sheet, int* ox, int* oy);
  PDE_DeviceRect GetPlacementRect(int i, int tileSheet);
  void GetTileOrigin(int i, int* ox, int* oy);
  PDE_DeviceRect GetTilePageRect(int i, int tileSheet);
  PDE_DeviceRect GetCurrentViewRect();
  // Left, right, bottom, top of the view's area in device pixels.
  PDE_DeviceRect GetCurrentViewDeviceRect();
  PDE_DeviceRect GetCurrentViewPreviewRect(int rotated);
  int OrderBookletIfOriented(int orientation);
  int OrderBooklet(int count, int subset, int binding);
  // The tile grid of an entry: how many sheets across and down its placed
  // size takes at its tile scale (one sheet when it fits).
  void PlanTileGrid(PrintPageItem* pEntry);
  // The layout steps in their order, then the sheet count.
  void LayOut();

  // ---- rendering ----
  int RenderPageInRect(platform::PrinterDC* pDC, int left, int top, int right, int bottom, int pageIndex,
                       int rotation);
  int RenderPageBanded(platform::PrinterDC* pDC, int pageIndex, CPDF_Page* pPage, int x, int y, int width,
                       int height, int rotation);
  // Whether an annotation of that subtype prints with `printWhat`.
  int ShouldPrintAnnot(CPDF_Dictionary* pAnnot, int pageIndex, int printWhat);
  // The annotations of the page that print, widgets last.
  std::vector<CPDF_Dictionary*> CollectPrintedAnnots(CPDF_Page* pPage, int pageIndex);
  int PrintMultiPageSheet(platform::PrinterDC* pDC, int sheet, int entryCount, int sheetCount);
  int PrintTileSheet(platform::PrinterDC* pDC, int tileSheet, int entryCount, int sheetCount);
  void AddPageOverlays(const PDE_DeviceRect& rect, int entry, int pageIndex);
  // The overlay items of the page, over it and inside its clip.
  void DrawOverlays(platform::PrinterDC* pDC, int pageIndex, const CFX_Matrix& pageToDevice, const FX_RECT& clip);
  void DrawPageBorder(platform::PrinterDC* pDC, int left, int top, int right, int bottom);
  void DrawRectangle(platform::PrinterDC* pDC, int left, int top, int right, int bottom, int penWidth, DWORD color);
  void DrawTileMarks(platform::PrinterDC* pDC, int entry, int tileSheet);
  void DrawCornerMarks(platform::PrinterDC* pDC);
  void DrawOverlapMarks(platform::PrinterDC* pDC, int entry, int tileSheet);
  void DrawTileLabel(platform::PrinterDC* pDC, int column, int row, int entry, const CFX_WideString& path);
  static CFX_WideString GetFileNameForLabel(const CFX_WideString& path);
  // The primary screen's size (SM_CXSCREEN, SM_CYSCREEN); tests pin it.
  static void SetScreenSizeSource(std::function<void(int*, int*)> source);
  // The local time of tile labels; tests pin it.
  static void SetLabelClock(std::function<void(int* y, int* mo, int* d, int* h, int* mi, int* s)> clock);
  // Band height of bitmap printing.
  static constexpr int kBandRows = 1024;

 protected:
  // The batch loop laid a file's pages out; the Print dialog prepares its
  // printer for the file here (not the quiet printer).
  virtual void OnFileLaidOut() {}
  // The single-page path of one sheet; the job result of the sheet.
  int PrintSingleSheet(platform::PrinterDC* pDC, int sheet, int collate);
  // Builds and lays out the page list of one file of a batch; its sheets.
  int LayOutBatchFile(BatchFileEntry* pFile, platform::PrinterDC* pDC, CPDE_PrinterInfo* pPrinters,
                      IReader_PrintProvider* pProvider);
  // The sheet loop of one document on an open job.
  int RunSheetLoop(platform::PrinterDC* pDC, int collate, int progressBase, int progressTotal);
  // Row and column of an entry's cell by the page order.
  void GetCellOfEntry(int i, int* row, int* column) const;
  // Drops the entries the odd/even subset leaves out.
  void RemoveSubset();
  PDE_DeviceRect ViewRectOnDevice(int dpiX, int dpiY, int bRotated);
  int OverlapPixelsX() const;
  int OverlapPixelsY() const;
  int MarkBandX() const;
  int MarkBandY() const;
  bool MarksOn() const;
  void SetError(const CFX_WideString& text) { m_LastError = text; }

  CFX_WideString m_LastError;
  const FX_RECT* m_pTileClip = nullptr;
  bool m_bKeepCancel = false;
};
