/*
 * Runs a whole print job without a dialog. Run chooses the device, adjusts its mode for booklets,
 * copies and gray, prepares the page list and then enters the base class's print loop. Printing to
 * a file follows the same path, but with m_FileMode and m_pFileDC in place of a printer entry and
 * its context. Steps share their results through the settings record and printDC, so their order
 * matters. printDC has to be replaced whenever OpenDevice makes a new context.
 */
#include "print/CPDE_QuietPrinter.h"

#include "api/IReader_PrintProvider.h"
#include "app/core/app_routines.h"
#include "platform/ddi/last_error.h"
#include "platform/print/PrinterDC.h"
#include "platform/print/print_system.h"
#include "platform/print/printer_api.h"
#include "platform/ui/DpiProvider.h"
#include "platform/ui/win_ui_types.h"
#include "print/job/CPDE_PrinterInfo.h"
#include "print/job/CPDE_PrinterSettings.h"
#include "print/job/PrintPageItem.h"
#include "print/job/print_messages.h"

CPDE_QuietPrinter::CPDE_QuietPrinter() { quiet = 1; }

CPDE_QuietPrinter::~CPDE_QuietPrinter() = default;

PDE_PosterTiles CPDE_QuietPrinter::ComputePosterTiles(const PrintPageItem& item, const CPDE_PrinterSettings& s) {
  return PosterTilesOf(item.width, item.height, s);
}

// Returns the live record, not a copy. With an output file, a change made through the pointer is
// what OpenDevice uses for the next context. Null means that there is no printer list or that the
// name is not in it.
DEVMODEW* CPDE_QuietPrinter::DevModeOf(const CFX_WideString& printer) {
  if (!m_OutputFile.IsEmpty())
    return &m_FileMode;
  CPDE_PrinterInfo::PrinterEntry* pEntry = printers ? printers->FindPrinter(printer) : nullptr;
  if (!pEntry)
    return nullptr;
  printers->LoadDevMode(pEntry);
  return pEntry->GetDevMode();
}

platform::PrinterDC* CPDE_QuietPrinter::OpenDevice(const CFX_WideString& printer) {
  if (!m_OutputFile.IsEmpty()) {
    // Assigning the new context destroys the previous one, so pointers from an earlier call are no
    // longer valid after this line.
    m_pFileDC = platform::CreateDCW(nullptr, nullptr, platform::PrintToFilePort(), &m_FileMode);
    if (m_pFileDC)
      m_pFileDC->SetOutputPath(m_OutputFile);
    return m_pFileDC.get();
  }
  if (!printers || !printers->CreatePrinterDC(printer, -1, platform::DMBIN_AUTO))
    return nullptr;
  return printers->GetDC();
}

void CPDE_QuietPrinter::ComputePosterTiles(PrintPageItem* pItem, const CFX_WideString& printer) {
  if (!pItem || !settings)
    return;
  CPDE_PrinterSettings& s = *settings;
  const PDE_PosterTiles tiles = ComputePosterTiles(*pItem, s);
  if (tiles.turned) {
    if (DEVMODEW* pMode = DevModeOf(printer)) {
      // Swaps portrait and landscape in the live mode, then opens the device again so that the
      // context matches. The metrics are read again because later items are measured against the
      // turned paper.
      pMode->dmOrientation = pMode->dmOrientation == DMORIENT_PORTRAIT ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
      if (platform::PrinterDC* pDC = OpenDevice(printer)) {
        printDC = pDC;
        ReadDeviceCaps(pDC, -1);
      }
    }
  }
  // The record holds one grid only, that of the item computed last; each item keeps its own. At
  // least one tile is kept in both directions, so a result of 0 by 3 becomes 1 by 3.
  s.tilesAcross = std::max(1, tiles.across);
  s.tilesDown = std::max(1, tiles.down);
  pItem->tilesAcross = s.tilesAcross;
  pItem->tilesDown = s.tilesDown;
  pItem->useCustomScale = tiles.fits;
}

void CPDE_QuietPrinter::CopiesFromDevMode(const CFX_WideString& printer) {
  const DEVMODEW* pMode = printer.IsEmpty() && m_OutputFile.IsEmpty() ? nullptr : DevModeOf(printer);
  // dmCopies means something only when its bit in dmFields is set. Without that bit, or without a
  // mode, one copy is printed.
  settings->copies = pMode && (pMode->dmFields & DM_COPIES) ? pMode->dmCopies : 1;
}

void CPDE_QuietPrinter::CollateFromDevMode(const CFX_WideString& printer) {
  const DEVMODEW* pMode = printer.IsEmpty() && m_OutputFile.IsEmpty() ? nullptr : DevModeOf(printer);
  if (!pMode || !(pMode->dmFields & DM_COLLATE)) {
    settings->collate = 0;
    return;
  }
  // A value other than 0 or 1 leaves the setting as it was.
  if (pMode->dmCollate == 1)
    settings->collate = 1;
  else if (pMode->dmCollate == 0)
    settings->collate = 0;
}

int CPDE_QuietPrinter::Run() {
  if (!settings || !processor)
    return 0;
  CPDE_PrinterSettings& s = *settings;
  // Every page when the caller named none.
  if (!s.batchMode && s.CountEntries() == 0) {
    // Entries are zero-based: a document of three pages gets 0, 1 and 2.
    for (int page = 0; page < processor->GetPageCount(); ++page)
      s.NewEntry(page);
  }
  // 1. The screen's resolution.
  s.screenDpiX = s.screenDpiY = platform::GetDpiProvider()->GetLogicalDpi();
  // 2. The printers afresh; a failure is told and the run goes on.
  if (printers && !printers->EnumeratePrinters() && m_OutputFile.IsEmpty()) {
    if (const DWORD error = platform::GetLastError())
      ShowPrintMessage(provider, platform::FormatSystemMessage(error), MB_ICONINFORMATION | MB_OK);
  }
  // 3. The printer: the job's, the window's, the system's.
  CFX_WideString name;
  if (m_OutputFile.IsEmpty() && printers) {
    name = printers->GetPrinterName();
    if (name.IsEmpty() && provider)
      provider->GetDefaultPrinterName(name);
    if (name.IsEmpty())
      name = printers->GetSystemDefaultPrinter();
    printers->SetCurrentPrinterName(name);
  } else {
    // Has to come before OpenDevice, which makes the file's context from this mode. The name stays
    // empty on this branch; DevModeOf and OpenDevice ignore it when there is an output file.
    m_FileMode = platform::MakeBareDevMode(CFX_WideString());
  }
  s.printToFile = m_OutputFile.IsEmpty() ? 0 : 1;
  s.outputFile = m_OutputFile;
  // 4, 5. Its device context and metrics.
  platform::PrinterDC* pDC = OpenDevice(name);
  if (!pDC)
    return 0;
  printDC = pDC;
  ReadDeviceCaps(pDC, -1);
  // 6. PCL output for the printers the settings name.
  CPDE_PrinterInfo::PrinterEntry* pEntry = printers && m_OutputFile.IsEmpty() ? printers->FindPrinter(name) : nullptr;
  if (pEntry)
    printers->CheckPCLPrinter(pEntry);
  // 7. Booklets: landscape sheets of two pages, both sides unless one side
  // is chosen.
  if (s.requestedScaleMode == 6) {
    if (m_OutputFile.IsEmpty() && !pEntry)
      return 0;
    s.pageOrder = 0;
    s.multiplePagesPerSheet = 1;
    // A printer without a device mode keeps its driver's orientation and
    // duplex.
    if (DEVMODEW* pMode = DevModeOf(name)) {
      // A custom sheet may already be wider than it is tall, for example 2970 wide and 2100 long.
      // Portrait keeps it that way, while landscape would turn it upright.
      const bool userPortrait = pMode->dmPaperSize == DMPAPER_USER && pMode->dmPaperLength < pMode->dmPaperWidth;
      pMode->dmOrientation = userPortrait ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
      pMode->dmDuplex = s.bookletSubset != 0 ? DMDUP_SIMPLEX : DMDUP_HORIZONTAL;
      s.duplex = pMode->dmDuplex;
    }
    // The context opened in step 4 was made before the mode changed, so it is replaced and its
    // metrics are read again.
    pDC = OpenDevice(name);
    if (!pDC)
      return 0;
    printDC = pDC;
    ReadDeviceCaps(pDC, -1);
    s.rows = 1;
    s.columns = 2;
    OrderBookletIfOriented(2);
  }
  // 8. Copies and collation the caller left to the printer.
  if (!s.copiesGiven)
    CopiesFromDevMode(name);
  if (!s.collateGiven)
    CollateFromDevMode(name);
  // What the caller gave goes to the printer (which makes the copies), and
  // a gray print is a monochrome one.
  if (s.copiesGiven || s.collateGiven || s.gray) {
    // This is a copy of the context's mode and takes effect only through ResetDC. Copies are held
    // between 1 and the device limit, so 0 becomes 1. The colour bit is set even without gray;
    // dmColor then still has the context's own value.
    DEVMODEW mode = pDC->GetDevMode();
    mode.dmCopies = static_cast<short>(std::min(std::max(s.copies, 1), platform::kMaxDeviceCopies));
    mode.dmCollate = s.collate ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
    if (s.gray)
      mode.dmColor = DMCOLOR_MONOCHROME;
    mode.dmFields |= DM_COPIES | DM_COLLATE | DM_COLOR;
    pDC->ResetDC(mode);
  }
  // 9. The page list: subset, reverse, sizes, rotation.
  if (!s.batchMode) {
    // The list is cut and ordered first, so that sizes, rotation, tiles and scales are worked out
    // only for entries that will print.
    if (!ApplySubsetAndReverse())
      return 0;
    AssignPageSizes();
    AutoRotatePages();
    // 10. Poster tiles.
    if (s.requestedScaleMode == 5) {
      for (PrintPageItem* pItem : s.pages) {
        // An entry with index -1 has no page behind it and gets no grid.
        if (pItem->pageIndex != -1)
          ComputePosterTiles(pItem, name);
      }
    }
    // 11. Scales.
    ComputeScales();
    s.SetSheetCount(s.CountEntries());
  }
  // 12. The loop on this thread.
  return s.batchMode ? PrintFiles(printDC, s.copies, s.collate) : PrintDocument(printDC, s.copies, s.collate);
}
