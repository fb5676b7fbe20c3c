/*
 * Runs a print job from the bound document to the printer device. Init and BindSource attach the
 * settings, the document source and the provider; Print then takes PrintDocument or, for a batch,
 * PrintFiles. Both offer a document to a claiming handler first, then go through StartDoc,
 * RunSheetLoop and EndDoc, and RunSheetLoop picks the sheet method by page range and scale mode.
 * The settings object is shared by these steps and holds the layout of one document at a time. The
 * cancelled flag is polled between sheets, and error texts wait in m_LastError until
 * ShowLastPrintError passes them on.
 */
#include "print/job/CPDE_PrinterBasePrinter.h"

#include <cmath>
#include <exception>
#include <mutex>

#include "api/IReader_PrintEventHandler.h"
#include "api/IReader_PrintProvider.h"
#include "engine/doc/CPDF_OCContext.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "platform/print/PrinterDC.h"
#include "platform/print/print_system.h"
#include "print/job/CPDE_PrinterProcesser.h"
#include "print/job/CPDE_PrinterProgressEventHandler.h"
#include "print/job/CPDE_PrinterSettings.h"
#include "print/job/CPDE_PrinterInfo.h"

namespace {

// One sink serves every printer object of the process. As a function-local static it is built on
// first use, so SetErrorSink does not depend on the order of static initialization.
std::function<void(const CFX_WideString&)>& ErrorSink() {
  static std::function<void(const CFX_WideString&)> sink;
  return sink;
}

}  // namespace

int PrintThreadProc(CPDE_PrinterBasePrinter* pPrinter) { return pPrinter ? pPrinter->Print() : 0; }

CPDE_PrinterBasePrinter::CPDE_PrinterBasePrinter() = default;

CPDE_PrinterBasePrinter::~CPDE_PrinterBasePrinter() {
  // Must come before Reset, which drops the processor pointer.
  if (processor && (processor->IsDynamicXFA() || processor->IsStaticXFA()))
    processor->DrainXFANotifications();
  Reset();
}

// Lets go of the pointers without deleting what they point to. progress, quiet and m_LastError are
// left alone.
void CPDE_PrinterBasePrinter::Reset() {
  cancelled = 0;
  postScriptDevice = 0;
  settings = nullptr;
  processor = nullptr;
  viewRect = CFX_FloatRect();
  printDC = nullptr;
  printers = nullptr;
  provider = nullptr;
  viewPage = -1;
  reversePending = 0;
  bookletCurrent = 0;
  lastJobStatus = 0;
}

void CPDE_PrinterBasePrinter::SetErrorSink(std::function<void(const CFX_WideString&)> sink) {
  ErrorSink() = std::move(sink);
}

void CPDE_PrinterBasePrinter::Init(CPDE_PrinterSettings* pSettings, CPDE_PrinterProcesser* pProcessor,
                                   CPDE_PrinterInfo* pPrinters, IReader_PrintProvider* pProvider) {
  // Reset clears printDC and reversePending, so what must survive a new binding is put aside
  // first.
  platform::PrinterDC* pDC = printDC;
  CPDE_PrinterProgressEventHandler* pProgress = progress;
  const int keepQuiet = quiet;
  const int keepReverse = reversePending;
  Reset();
  printDC = pDC;
  progress = pProgress;
  quiet = keepQuiet;
  reversePending = keepReverse;
  printers = pPrinters;
  BindSource(pSettings, pProcessor, pProvider);
  if (pSettings && pProcessor && pProcessor->GetDocument()) {
    // Optional content as it prints, with the view's choices merged in.
    auto pContext = std::make_unique<CPDF_OCContext>(pProcessor->GetDocument(), CPDF_OCContext::Print);
    if (pProvider) {
      if (CPDF_OCContext* pView = pProvider->GetViewData())
        pContext->MergeContext(pView);
    }
    pSettings->ocContext = std::move(pContext);
  }
}

void CPDE_PrinterBasePrinter::BindSource(CPDE_PrinterSettings* pSettings, CPDE_PrinterProcesser* pProcessor,
                                         IReader_PrintProvider* pProvider) {
  settings = pSettings;
  processor = pProcessor;
  provider = pProvider;
  viewRect = CFX_FloatRect();
  viewPage = -1;
  // The visible area is the default. A snapshot replaces the rectangle and the page together, and
  // only when its rectangle can be read.
  if (pProvider) {
    viewPage = pProvider->GetCurrentPageIndex();
    CFX_FloatRect box;
    pProvider->GetVisiblePageRect(box, viewPage);
    viewRect = box;
    // A selected graphic (the document's snapshot) is the area to print.
    if (pProvider->GetSnapshotPage()) {
      int page = 0;
      if (pProvider->GetSnapshotRect(box, page)) {
        viewRect = box;
        viewPage = page;
      }
    }
  }
  CPDF_Document* pDoc = pProcessor ? pProcessor->GetDocument() : nullptr;
  if (!pDoc || !pSettings)
    return;
  std::lock_guard<CPDF_DocumentMutex> lock(pDoc->GetMutex());
  CPDF_Dictionary* pRoot = pDoc->GetRoot();
  CPDF_Dictionary* pPrefs = pRoot ? pRoot->GetDict("ViewerPreferences") : nullptr;
  if (!pPrefs)
    return;
  // The document's preference overrides the settings: None switches to scale mode 0, and another
  // value leaves the mode as it is.
  CPDF_Object* pScaling = pPrefs->GetElementValue("PrintScaling");
  if (pScaling && pScaling->GetType() == PDFOBJ_NAME && pScaling->GetString() == "None")
    pSettings->SetScaleMode(0);
  CPDF_Object* pCopies = pPrefs->GetElementValue("NumCopies");
  if (pCopies && pCopies->GetType() == PDFOBJ_NUMBER) {
    const float value = pCopies->GetNumber();
    // Only whole numbers from 1 to 5 count: 2.0 sets two copies, while 2.5 and 6 leave the setting
    // unchanged.
    if (value == std::floor(value) && value >= 1 && value <= 5)
      pSettings->copies = static_cast<int>(value);
  }
}

int CPDE_PrinterBasePrinter::Print() {
  // The progress window cleared the cancel request before it started this
  // thread: a cancel that comes before the loop begins is kept.
  m_bKeepCancel = true;
  // Without settings the job goes to PrintDocument, which then reports that there is nothing to
  // print.
  const int result = settings && settings->batchMode ? PrintFiles(printDC, settings->copies, settings->collate)
                                                     : PrintDocument(printDC, settings ? settings->copies : 1,
                                                                     settings ? settings->collate : 1);
  m_bKeepCancel = false;
  // The error is shown by the caller on the UI thread (ShowLastPrintError):
  // this runs on the print thread.
  return result ? 1 : 0;
}

void CPDE_PrinterBasePrinter::ShowLastPrintError() {
  if (m_LastError.IsEmpty())
    return;
  if (ErrorSink())
    ErrorSink()(m_LastError);
}

// Form appearances are refreshed once per source, before its first page is loaded here; formsFresh
// remembers that. Both steps run under one hold of the document lock.
CPDF_Page* CPDE_PrinterBasePrinter::GetPage(int pageIndex) {
  if (!processor || !processor->GetDocument())
    return nullptr;
  CPDF_Document* pDoc = processor->GetDocument();
  std::lock_guard<CPDF_DocumentMutex> lock(pDoc->GetMutex());
  if (!processor->formsFresh) {
    if (provider)
      provider->RefreshFormAppearances(pDoc);
    processor->formsFresh = 1;
  }
  return processor->LoadPage(pageIndex);
}

// Keeps a page loaded while a later entry still names it and returns that entry's index; -1 means
// the page was let go. With pages 3, 7, 3 the call after entry 0 returns 2, and the call after
// entry 2 releases page 3. A negative entry skips the search.
int CPDE_PrinterBasePrinter::ReleasePageUnlessReused(int pageIndex, int entry) {
  if (entry >= 0) {
    for (int i = entry + 1; i < settings->CountEntries(); ++i) {
      if (settings->pages[static_cast<size_t>(i)]->pageIndex == pageIndex)
        return i;
    }
  }
  if (processor)
    processor->ReleasePage(pageIndex);
  return -1;
}

// Stores the device values in the settings, then sets the scale of an entry that exists and is to
// be printed. Scale modes other than 0, 1 and 2 keep the scale the entry has.
void CPDE_PrinterBasePrinter::ReadDeviceCaps(platform::PrinterDC* pDC, int entry) {
  if (!pDC)
    return;
  CPDE_PrinterSettings& s = *settings;
  s.dpiY = pDC->GetDeviceCaps(platform::LOGPIXELSY);
  s.dpiX = pDC->GetDeviceCaps(platform::LOGPIXELSX);
  s.physicalWidth = pDC->GetDeviceCaps(platform::PHYSICALWIDTH);
  s.physicalHeight = pDC->GetDeviceCaps(platform::PHYSICALHEIGHT);
  s.physicalOffsetX = pDC->GetDeviceCaps(platform::PHYSICALOFFSETX);
  s.physicalOffsetY = pDC->GetDeviceCaps(platform::PHYSICALOFFSETY);
  PrintPageItem* pEntry = s.GetEntry(entry);
  if (!pEntry || !pEntry->printIt)
    return;
  if (s.scaleMode == 0)
    pEntry->scale = 1.0;
  else if (s.scaleMode == 1 || s.scaleMode == 2)
    pEntry->scale = s.pageRangeType == 1 ? GetCurrentViewFitScale() : GetFitScale(pEntry);
}

// Picks the paper code nearest in size to the page and records it with SetPagePaper. The first
// round takes papers the page fits on, or that match one side exactly while the other is short;
// the second takes papers too small on both sides. -1 means no paper was chosen, and nothing is
// recorded.
int CPDE_PrinterBasePrinter::ChoosePaperForPage(const CFX_WideString& printerName, int pageIndex) {
  if (printerName.IsEmpty() || !processor)
    return -1;
  const int count = platform::DeviceCapabilitiesW(printerName, DC_PAPERS, nullptr);
  if (count <= 0)
    return -1;
  std::vector<WORD> codes(static_cast<size_t>(count));
  std::vector<POINT> sizes(static_cast<size_t>(count));
  // Codes and sizes are paired by index, so a count that differs between the calls gives no
  // choice.
  if (platform::DeviceCapabilitiesW(printerName, DC_PAPERS, codes.data()) != count ||
      platform::DeviceCapabilitiesW(printerName, DC_PAPERSIZE, sizes.data()) != count)
    return -1;
  // Turns points into tenths of a millimetre, rounded to whole millimetres: 595 points are 20.99
  // cm, then 210 mm, then 2100. Paper sizes are rounded to whole millimetres below as well, so a
  // 612-point side and a 2159 paper side both become 2160 and match.
  auto tenths = [](float points) { return std::floor((points / 72.0 * 2.54 + 0.05) * 10) * 10; };
  const double pageW = tenths(processor->GetPageWidth(pageIndex));
  const double pageH = tenths(processor->GetPageHeight(pageIndex));
  const bool pageLandscape = pageW > pageH;
  auto compete = [&](bool tooSmallRound) {
    int best = -1;
    double bestLength = 0;
    for (size_t i = 0; i < codes.size(); ++i) {
      const double pw = std::floor(sizes[i].x / 10.0 + 0.5) * 10;
      const double ph = std::floor(sizes[i].y / 10.0 + 0.5) * 10;
      const bool paperPortrait = pw <= ph;
      double w = pageW;
      double h = pageH;
      // Turns the page to the paper's orientation, so a landscape page can match a portrait paper.
      if (paperPortrait == pageLandscape)
        std::swap(w, h);
      const double d1 = pw - w;
      const double d2 = ph - h;
      const bool tooSmall = d1 < 0 && d2 < 0;
      const bool fits = (d1 >= 0 && d2 >= 0) || (std::fabs(d1) <= 0.00001 && d2 < 0) ||
                        (std::fabs(d2) <= 0.00001 && d1 < 0);
      // For a page of 2100 x 2970, a paper of 2160 x 2790 differs by 60 and -180 and takes part in
      // neither round. A paper of 2970 x 4200 differs by 870 and 1230 and stays in the first.
      if (tooSmallRound ? !tooSmall : !fits)
        continue;
      const double length = std::sqrt(d1 * d1 + d2 * d2);
      // The strict comparison keeps the first listed paper when two are equally near.
      if (best == -1 || length < bestLength) {
        best = codes[i];
        bestLength = length;
        if (length == 0)
          break;
      }
    }
    return best;
  };
  int winner = compete(false);
  if (winner == -1)
    winner = compete(true);
  if (winner != -1)
    processor->SetPagePaper(pageIndex, winner);
  return winner;
}

// Returns a status when it changes to one with a bit of the mask, otherwise 0. After 0x10 has been
// stored, 0x12 is returned because it differs and has bit 0x2, and lastJobStatus goes back to 0.
int CPDE_PrinterBasePrinter::CheckJobStatus(int jobId) {
  if (!provider || jobId <= 0)
    return 0;
  CFX_WideString printer;
  provider->GetDefaultPrinterName(printer);
  const int status = platform::GetCupsJobStatus(printer.UTF8Encode().c_str(), jobId);
  if (status < 0)
    return 0;
  const unsigned value = static_cast<unsigned>(status);
  if (lastJobStatus == 0 && value == 0)
    return 0;
  if (value != lastJobStatus && (value & (0x2 | 0x4 | 0x100))) {
    lastJobStatus = 0;
    return static_cast<int>(value);
  }
  lastJobStatus = value;
  return 0;
}

// A result of 0 tells the caller that a handler took the job; any other value, as with no provider
// or no claiming handler, tells it to print the document itself.
int CPDE_PrinterBasePrinter::PrintThroughHandler(platform::PrinterDC* pDC, int copies) {
  if (!provider || !processor)
    return 1;
  IReader_PrintEventHandler* pHandler = processor->FindClaimingHandler();
  if (!pHandler)
    return 1;
  IReader_DocumentWrapper* pWrapper = provider->CreateDocumentWrapper();
  const bool all = settings->pageRangeType == 0 || settings->pageRangeType == 4;
  std::vector<int> numbers;
  // Handlers get page numbers that start at 1, so index 4 is passed as 5. For all pages the list
  // stays empty and a null pointer is passed.
  if (!all) {
    for (const PrintPageItem* pEntry : settings->pages) {
      if (pEntry->printIt && pEntry->pageIndex >= 0)
        numbers.push_back(pEntry->pageIndex + 1);
    }
  }
  const CFX_ByteString printer = pDC ? pDC->GetPrinterName().UTF8Encode() : CFX_ByteString();
  const CFX_ByteString port = settings->printToFile ? CFX_ByteString("FILE:") : printer;
  const int result = pHandler->PrintDocument(pWrapper, copies, all ? 1 : 0, all ? nullptr : numbers.data(),
                                             static_cast<int>(numbers.size()), 0, 0, 0, 0, printer, printer,
                                             CFX_ByteString("CUPS"), 0, port);
  if (pWrapper)
    pWrapper->Release();
  return result;
}

// Prints the entries laid out on the sheet, stopping after the first one unless
// multiplePagesPerSheet is set. An entry with a negative page index still starts and ends a page,
// with nothing drawn on it. Returns 0 only when StartPage fails; a cancel returns 1.
int CPDE_PrinterBasePrinter::PrintSingleSheet(platform::PrinterDC* pDC, int sheet, int collate) {
  CPDE_PrinterSettings& s = *settings;
  for (int j = 0; j < s.CountEntries() && !cancelled; ++j) {
    PrintPageItem* pEntry = s.pages[static_cast<size_t>(j)];
    if (pEntry->sheet != sheet || !pEntry->printIt)
      continue;
    // The paper of the page, when the paper follows the pages.
    // A print into a file chooses among the standard papers.
    const CFX_WideString printer = s.printToFile ? CFX_WideString(platform::PrintToFilePort())
                                                 : (printers ? printers->GetCurrentPrinterName() : CFX_WideString());
    if (s.IsPaperSizeByPageActive() && !printer.IsEmpty() && pEntry->pageIndex >= 0) {
      int paper = processor->GetPagePaper(pEntry->pageIndex);
      if (paper == -1)
        paper = ChoosePaperForPage(printer, pEntry->pageIndex);
      if (paper > 0 && pDC->GetDevMode().dmPaperSize != paper) {
        DEVMODEW mode = pDC->GetDevMode();
        mode.dmPaperSize = static_cast<short>(paper);
        mode.dmCollate = static_cast<short>(collate);
        // A device mode can change only between pages, so this comes before StartPage. The device
        // values are read again afterwards because the sheet size and margins may differ.
        pDC->ResetDC(mode);
      }
      ReadDeviceCaps(pDC, j);
    }
    if (pDC->StartPage() < 1) {
      SetError(pDC->GetLastErrorText());
      return 0;
    }
    if (pEntry->pageIndex >= 0) {
      const PDE_DeviceRect rect = GetPlacementRect(j, -1);
      AddPageOverlays(rect, j, pEntry->pageIndex);
      RenderPageInRect(pDC, rect.left, rect.top, rect.right, rect.bottom, pEntry->pageIndex, pEntry->rotation);
      if (cancelled) {
        // A started page has to be ended on a cancel too, before the document is closed.
        pDC->EndPage();
        return 1;
      }
      DrawPageBorder(pDC, rect.left, rect.top, rect.right, rect.bottom);
    }
    pDC->EndPage();
    if (pEntry->pageIndex >= 0)
      ReleasePageUnlessReused(pEntry->pageIndex, j);
    if (!s.multiplePagesPerSheet)
      break;
  }
  return 1;
}

int CPDE_PrinterBasePrinter::RunSheetLoop(platform::PrinterDC* pDC, int collate, int progressBase,
                                          int progressTotal) {
  CPDE_PrinterSettings& s = *settings;
  int result = 1;
  const int sheetCount = GetSheetCount();
  // PrintFiles adds this count to its progress after the loop.
  s.sheetCount = sheetCount;
  const int jobId = pDC->GetJobId();
  // For the current view the clip is worked out once and used for every sheet. Scale mode 5 is
  // left out here and goes to PrintTileSheet, unless requestedScaleMode sends it to
  // PrintMultiPageSheet.
  const bool current = s.pageRangeType == 1 && s.scaleMode != 5;
  PDE_DeviceRect viewClip;
  if (current)
    viewClip = GetCurrentViewRect();
  for (int sheet = 0; sheet < sheetCount; ++sheet) {
    if (cancelled)
      break;
    try {
      int sheetResult = 1;
      if (current) {
        const FX_RECT clip(viewClip.left, viewClip.top, viewClip.right, viewClip.bottom);
        // clip lives in this block only, so the pointer is cleared right after the call. The catch
        // clears it as well, since an exception skips that line.
        m_pTileClip = &clip;
        sheetResult = PrintSingleSheet(pDC, sheet, collate);
        m_pTileClip = nullptr;
      } else if (s.requestedScaleMode == 3 || s.requestedScaleMode == 6) {
        sheetResult = PrintMultiPageSheet(pDC, sheet, s.CountEntries(), sheetCount) > 0 ? 1 : 0;
      } else if (s.scaleMode == 5) {
        sheetResult = PrintTileSheet(pDC, sheet, s.CountEntries(), sheetCount) > 0 ? 1 : 0;
      } else {
        sheetResult = PrintSingleSheet(pDC, sheet, collate);
      }
      // A failed sheet sets the result to 0 without ending the loop. The device's text is used
      // only when the sheet method left none.
      if (!sheetResult) {
        result = 0;
        if (m_LastError.IsEmpty())
          SetError(pDC->GetLastErrorText());
      }
      // A reported job status ends the loop but leaves the result as it is.
      if (CheckJobStatus(jobId))
        break;
      if (progress)
        progress->OnPageProgress(progressBase + sheet, progressTotal);
    } catch (const std::exception&) {
      // The job failed: full progress, and a result of 0 so that the error
      // is shown.
      m_pTileClip = nullptr;
      if (progress)
        progress->OnPageProgress(progressBase + sheetCount - 1, progressTotal);
      SetError(u"An error occurred while printing.");
      result = 0;
      break;
    }
  }
  return result;
}

int CPDE_PrinterBasePrinter::PrintDocument(platform::PrinterDC* pDC, int copies, int collate) {
  // During Print the flag is kept; a direct call starts with it cleared.
  if (!m_bKeepCancel)
    cancelled = 0;
  postScriptDevice = 0;
  m_LastError.Empty();
  if (!pDC || !settings || !processor) {
    SetError(u"Nothing to print.");
    return 0;
  }
  const CFX_WideString docName = GetFileNameForLabel(processor->GetFilePath());
  const CFX_WideString port = settings->printToFile ? CFX_WideString(platform::PrintToFilePort()) : CFX_WideString();
  // Asked before StartDoc, so a job taken by a handler opens no document on the device.
  if (!PrintThroughHandler(pDC, copies)) {
    if (progress)
      progress->OnFinished();
    return 1;
  }
  int result = 1;
  if (pDC->StartDoc(docName, port) < 1) {
    SetError(pDC->GetLastErrorText());
    result = 0;
  } else {
    result = RunSheetLoop(pDC, collate, 0, settings->sheetCount > 0 ? settings->sheetCount : GetSheetCount());
    // Runs after a failed or cancelled loop as well, to close what StartDoc opened.
    if (pDC->EndDoc() < 1) {
      if (m_LastError.IsEmpty())
        SetError(pDC->GetLastErrorText());
      result = 0;
    }
  }
  if (processor)
    processor->ClearPageCache();
  if (progress)
    progress->OnFinished();
  return result;
}

// Loads one batch file into the shared settings and returns its sheet count. The entries of the
// file before are gone afterwards, so PrintFiles calls this again just before printing a file,
// even when the first pass has already laid it out.
int CPDE_PrinterBasePrinter::LayOutBatchFile(BatchFileEntry* pFile, platform::PrinterDC* pDC,
                                             CPDE_PrinterInfo* pPrinters, IReader_PrintProvider* pProvider) {
  CPDE_PrinterSettings* pSettings = settings;
  CPDE_PrinterProcesser* pProcessor = pFile->processor;
  pSettings->ClearEntries();
  bookletCurrent = 0;
  pSettings->pageCount = pProcessor->GetPageCount();
  pSettings->firstShownEntry = 0;
  pSettings->currentSheet = 0;
  // Makes GetPage skip RefreshFormAppearances for the files of a batch.
  pProcessor->formsFresh = 1;
  Init(pSettings, pProcessor, pPrinters, pProvider);
  // One entry per page, with what the dialog kept for the file.
  for (int p = 0; p < pProcessor->GetPageCount(); ++p) {
    PrintPageItem* pEntry = pSettings->NewEntry(p);
    // A kept item is used only when it sits at its own page index; otherwise the page keeps its
    // fresh entry. printIt is set after the copy, so a kept item cannot switch its page off.
    if (static_cast<size_t>(p) < pFile->pages.size() && pFile->pages[static_cast<size_t>(p)].pageIndex == p)
      *pEntry = pFile->pages[static_cast<size_t>(p)];
    pEntry->printIt = 1;
  }
  ReadDeviceCaps(pDC, -1);
  LayOut();
  return GetSheetCount();
}

int CPDE_PrinterBasePrinter::PrintFiles(platform::PrinterDC* pDC, int copies, int collate) {
  m_LastError.Empty();
  if (!pDC || !settings)
    return 0;
  CPDE_PrinterSettings* pSettings = settings;
  std::map<int, std::unique_ptr<BatchFileEntry>>& files =
      pSettings->pageRangeType == 0 ? pSettings->allFiles : pSettings->selectedFiles;
  if (files.empty()) {
    if (progress)
      progress->OnFinished();
    return 0;
  }
  CPDE_PrinterInfo* pPrinters = printers;
  IReader_PrintProvider* pProvider = provider;
  // First pass: open the files and count the work, in sheets when large
  // pages are tiled (a page then takes several sheets).
  int total = 0;
  for (auto& item : files) {
    BatchFileEntry* pFile = item.second.get();
    if (!pFile)
      continue;
    if (!pFile->processor->GetDocument())
      pFile->Open();
    if (pSettings->scaleMode == 5 && pFile->processor->GetDocument())
      total += LayOutBatchFile(pFile, pDC, pPrinters, pProvider);
    else
      total += pFile->processor->GetPageCount();
  }
  int result = 1;
  int done = 0;
  int index = 0;
  const int count = static_cast<int>(files.size());
  for (auto& item : files) {
    BatchFileEntry* pFile = item.second.get();
    CPDE_PrinterProcesser* pProcessor = pFile ? pFile->processor : nullptr;
    // Counted before the skip below, so index < count still tells whether entries remain in the
    // list.
    ++index;
    if (!pProcessor || !pProcessor->GetDocument())
      continue;
    LayOutBatchFile(pFile, pDC, pPrinters, pProvider);
    pProcessor->ResetPaperTable();
    if (!quiet)
      OnFileLaidOut();
    if (!PrintThroughHandler(pDC, copies)) {
      if (progress)
        progress->OnFinished();
      return 0;
    }
    if (progress)
      progress->OnFileStarted(item.first, count);
    const CFX_WideString port =
        pSettings->printToFile ? CFX_WideString(platform::PrintToFilePort()) : CFX_WideString();
    if (pDC->StartDoc(GetFileNameForLabel(pProcessor->GetFilePath()), port) < 1) {
      SetError(pDC->GetLastErrorText());
      result = 0;
      // A document that cannot be started ends the batch, while a failed sheet loop only marks the
      // result and lets the next file follow.
      break;
    }
    // done is where the file's progress starts: when tiled files of 10 and 6 sheets make a total
    // of 16, the second starts at 10.
    const int fileResult = RunSheetLoop(pDC, collate, done, total);
    if (!fileResult)
      result = 0;
    if (pDC->EndDoc() < 1) {
      if (m_LastError.IsEmpty())
        SetError(pDC->GetLastErrorText());
      result = 0;
    }
    // The file's full sheet count is added after a cancel too, so progress moves on to where the
    // next file starts.
    done += pSettings->sheetCount;
    pProcessor->ClearPageCache();
    if (cancelled && index < count) {
      // A cancel stops the current file only.
      cancelled = 0;
      if (progress)
        progress->OnPageProgress(done, total);
    }
  }
  if (progress)
    progress->OnFinished();
  return result;
}
