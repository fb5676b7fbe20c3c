// The Print dialog's printer: opening it and reading its metrics, what the
// dialog takes from its device mode, changing it, its properties, the
// preparation of each file of a batch, the hand-over to the application,
// and the saved settings of the section "printer".

#include <QApplication>
#include <QComboBox>
#include <QThread>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "api/IPDE_AppPrinterSetup.h"
#include "api/IReader_PrintProvider.h"
#include "api/IReader_RegistryManager.h"
#include "api/PDE_PrintSettingKeys.h"
#include "platform/ddi/last_error.h"
#include "platform/ddi/printer_spooler.h"
#include "platform/print/PrinterDC.h"
#include "platform/print/print_system.h"
#include "platform/print/printer_api.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/win_ui_types.h"
#include "print/CPDE_PrinterDlg.h"
#include "print/CPDE_PrinterBookletDlg.h"
#include "print/CPDE_PrinterMultipleDlg.h"
#include "print/CPDE_PrinterScaleDlg.h"
#include "print/CPDE_PrinterPageRangeEdit.h"
#include "print/CPDE_PrinterPreview.h"
#include "print/CPDE_QuietPrinter.h"
#include "print/job/CPDE_PrinterProcesser.h"
#include "print/job/CPDE_PrinterSettings.h"
#include "print/job/print_messages.h"
#include "print/job/print_registry.h"

namespace {

constexpr UINT kCopiesNotify = 0x0300;

constexpr char16_t kDriverUnavailable[] =
    u"The current printing driver is not available. Please reinstall this printing driver or choose other "
    u"printing drivers!";

// Empty text gives 0 without reaching atoi. Otherwise atoi reads the leading digits and drops the
// rest, so "12abc" gives 12 and text that does not start with a number gives 0.
int ToInt(const CFX_WideString& text) { return text.IsEmpty() ? 0 : std::atoi(text.UTF8Encode().c_str()); }

// from_chars reads a point as the decimal separator whatever the locale is. When the text holds no
// number it leaves value untouched, so empty or unreadable text gives 0.
double ToDouble(const CFX_WideString& text) {
  const CFX_ByteString bytes = text.UTF8Encode();
  double value = 0;
  std::from_chars(bytes.c_str(), bytes.c_str() + bytes.GetLength(), value);
  return value;
}

// The format must take exactly one double. With "%f" a value of 100 becomes "100.000000"; snprintf
// cuts a longer result to the buffer instead of writing past it.
CFX_WideString Text(const char* format, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return CFX_WideString::FromUTF8(buffer);
}

// The trimming makes a setting of nothing but spaces count as empty. LoadSettings depends on this:
// it passes an empty default and takes empty as "not saved", which keeps a saved "0" apart from a
// missing value.
CFX_WideString Read(IReader_RegistryManager* pRegistry, const FX_WCHAR* name, const FX_WCHAR* defValue) {
  CFX_WideString value;
  pRegistry->GetString(value, print_keys::kSection, name, defValue);
  value.Trim();
  return value;
}

void Write(IReader_RegistryManager* pRegistry, const FX_WCHAR* name, const CFX_WideString& value) {
  pRegistry->WriteString(print_keys::kSection, name, value.c_str());
}

}  // namespace

// Asks for the record's device mode to be loaded before returning it, so callers can go straight
// to GetDevMode. That pointer may still be null and is checked by the callers here.
CPDE_PrinterInfo::PrinterEntry* CPDE_PrinterDlg::GetSelectedPrinterRecord() {
  if (IsFilePrinter() || !printers)
    return nullptr;
  CPDE_PrinterInfo::PrinterEntry* pEntry = printers->FindPrinter(SelectedPrinterName());
  if (pEntry)
    printers->LoadDevMode(pEntry);
  return pEntry;
}

// The pointer leads into the dialog's own m_FileMode or into the printer record, not to a copy.
// What callers write through it stays for the next open, and it must be fetched again after the
// record's devMode is replaced.
DEVMODEW* CPDE_PrinterDlg::GetSelectedDevMode() {
  if (IsFilePrinter()) {
    // A dmSize of 0 marks a file mode that was not made yet. Building it once keeps later changes,
    // such as a booklet's orientation, across calls.
    if (!m_FileMode.dmSize)
      m_FileMode = platform::MakeBareDevMode(CFX_WideString());
    return &m_FileMode;
  }
  CPDE_PrinterInfo::PrinterEntry* pEntry = GetSelectedPrinterRecord();
  return pEntry ? pEntry->GetDevMode() : nullptr;
}

void CPDE_PrinterDlg::ApplyBookletOrientation(DEVMODEW* pMode) {
  if (!pMode)
    return;
  // The length is compared for a user paper alone: 1000 long by 2000 wide gives portrait, 2000 by
  // 1000 or a square gives landscape. A standard paper size gives landscape without a look at the
  // dimensions.
  pMode->dmOrientation = pMode->dmPaperSize == DMPAPER_USER && pMode->dmPaperLength < pMode->dmPaperWidth
                             ? DMORIENT_PORTRAIT
                             : DMORIENT_LANDSCAPE;
}

// printDC only borrows the device context: m_pFileDC owns the one for file output, and the printer
// list hands out the other. The context is built from the current device mode, so callers change
// the orientation first and then open again.
int CPDE_PrinterDlg::OpenSelectedPrinter() {
  platform::PrinterDC* pDC = nullptr;
  if (IsFilePrinter()) {
    DEVMODEW* pMode = GetSelectedDevMode();
    // The assignment destroys the previous file context, which printDC may still point to. Both
    // ways out below set printDC again before returning.
    m_pFileDC = platform::CreateDCW(nullptr, nullptr, platform::PrintToFilePort(), pMode);
    pDC = m_pFileDC.get();
  } else if (printers->CreatePrinterDC(SelectedPrinterName(), -1, platform::DMBIN_AUTO)) {
    pDC = printers->GetDC();
  }
  if (!pDC) {
    printDC = nullptr;
    // Everything goes off first and the printer list comes back after it, so the user can still
    // choose another printer. OnPrinterChanged recognises this state by its disabled controls.
    EnableAll(FALSE);
    EnableDlgItem(kPrinterList, TRUE);
    ShowError(kDriverUnavailable, MB_OK);
    return 0;
  }
  printDC = pDC;
  ReadDeviceCaps(pDC, -1);
  return 1;
}

void CPDE_PrinterDlg::ReadDevMode(int bAfterChange) {
  CPDE_PrinterSettings& s = *settings;
  DEVMODEW* pMode = GetSelectedDevMode();
  if (!pMode)
    return;
  if (bAfterChange) {
    // A device mode member counts only when its bit in dmFields is set. Without DM_COPIES the
    // count is 1, whatever dmCopies holds.
    const int copies = (pMode->dmFields & DM_COPIES) ? pMode->dmCopies : 1;
    s.copies = copies;
    s.copiesGiven = 1;
    if (m_pCopies)
      m_pCopies->InitInteger(1, 10000, copies, kCopiesNotify);
  }
  // The dialog prints uncollated: it has no collate control.
  s.collate = 0;
  s.collateGiven = 1;
  // A printer that does not report DM_COLOR counts as a colour printer; monochrome needs both the
  // bit and the value.
  m_bMonochrome = (pMode->dmFields & DM_COLOR) && pMode->dmColor == DMCOLOR_MONOCHROME ? 1 : 0;
  s.deviceMonochrome = m_bMonochrome;
  if (bAfterChange) {
    if (pMode->dmFields & DM_DUPLEX) {
      if (pMode->dmDuplex != DMDUP_SIMPLEX)
        s.duplex = pMode->dmDuplex;
      // A booklet forces two-sided output. The value is written into the device mode as well as
      // the settings, because the printer is opened from the former and the job reads the latter.
      if (s.scaleMode == 6) {
        pMode->dmDuplex = DMDUP_VERTICAL;
        s.duplex = DMDUP_VERTICAL;
      }
    } else {
      s.duplex = DMDUP_SIMPLEX;
    }
  }
  s.paperSize = pMode->dmPaperSize;
}

// The steps depend on their order: the printer is opened, its device mode is read, the controls
// are restored, the orientation is corrected, and only then is the preview laid out on a newly
// opened printer.
void CPDE_PrinterDlg::OnPrinterChanged() {
  CPDE_PrinterSettings& s = *settings;
  // 1. The chosen printer; a booklet turns its paper first.
  printers->SetPrinterName(SelectedPrinterName());
  if (s.scaleMode == 6) {
    // The orientation has to be in the device mode before the open, since the device context is
    // created from that mode.
    ApplyBookletOrientation(GetSelectedDevMode());
    OpenSelectedPrinter();
  }
  // Taken before ReadDevMode overwrites s.paperSize; the comparison at the end needs the old value
  // to notice a change of paper.
  const int previousPaper = s.paperSize;
  // 2. Open it; what its device mode says.
  const bool reenable = !IsDlgItemEnabled(kProperties) && !IsDlgItemEnabled(kRangeAll);
  // The state of the controls was read before this call because a failed open disables them
  // itself. Properties alone is also off for the PDF entry, so it takes both controls being off to
  // tell that the previous printer had failed.
  const int opened = OpenSelectedPrinter();
  ReadDevMode(1);
  // 3. A working printer after a failed one: everything back.
  if (opened && reenable) {
    // EnableAll also turns on what a batch job must not offer, so the batch restrictions are
    // applied again after it. In a batch the "All" and "Current View" radios choose files instead
    // of pages, and the page controls stay off.
    EnableAll(TRUE);
    if (s.batchMode) {
      ShowItem(kRangeCurrentView, true);
      ShowItem(kRangeCurrentPage, true);
      SetDlgItemText(kRangeAll, u"All PDF files");
      SetDlgItemText(kRangeCurrentView, u"Selected PDF files");
      EnableDlgItem(kPageText, FALSE);
      EnableDlgItem(kRangeCurrentPage, FALSE);
      CheckDlgButton(kRangePages, platform::BST_UNCHECKED);
      EnableDlgItem(kRangePages, FALSE);
      EnableDlgItem(kSubset, FALSE);
      EnableDlgItem(kRangeCurrentView, !s.selectedFiles.empty());
    }
    RunRangeHandler(true);
  }
  // Comes after EnableAll so that its answer stands: the PDF entry has no printer record whose
  // properties could be shown.
  EnableDlgItem(kProperties, opened && !IsFilePrinter());
  // 4. Every page chooses its paper again.
  if (DEVMODEW* pMode = GetSelectedDevMode())
    s.paperSize = pMode->dmPaperSize;
  if (processor)
    processor->ResetPaperTable();
  // 5. Several pages a sheet start from the printer's own orientation and
  // turn it for the choice again.
  if (s.multiplePagesPerSheet && s.scaleMode != 6) {
    CPDE_PrinterInfo::PrinterEntry* pEntry = GetSelectedPrinterRecord();
    DEVMODEW* pMode = GetSelectedDevMode();
    // An orientation of 0 in the record means there is none to go back to, and the device mode
    // keeps its own. The PDF entry has no record and skips this too.
    if (pEntry && pMode && pEntry->orientation) {
      pMode->dmOrientation = static_cast<short>(pEntry->orientation);
      s.orientation = pEntry->orientation;
    }
    s.paperOrientation = 0;
    if (m_pMultiplePanel && s.requestedScaleMode == 3)
      m_pMultiplePanel->OnPagesPerSheet();
  }
  // 6.
  if (opened) {
    // The device mode may have been turned since the first open, so the metrics are read again
    // before the preview is placed and its sheets are laid out.
    OpenSelectedPrinter();
    PlacePreview();
    // Another paper: the whole preview box is drawn again.
    if (s.paperSize != previousPaper && m_pPreview)
      m_pPreview->update();
    RefreshPreview();
  }
}

// The dialog's values are written into the record's device mode, which the property sheet takes as
// its input. The sheet answers into a separate buffer, and that replaces the record's mode only on
// IDOK. For the PDF entry there is no record, so nothing happens.
void CPDE_PrinterDlg::OnProperties() {
  CPDE_PrinterSettings& s = *settings;
  CPDE_PrinterInfo::PrinterEntry* pEntry = GetSelectedPrinterRecord();
  DEVMODEW* pMode = pEntry ? pEntry->GetDevMode() : nullptr;
  if (!pEntry || !pMode)
    return;
  // 1. What the dialog holds goes in; a booklet, poster or several pages a
  // sheet show the record's orientation.
  pMode->dmCollate = DMCOLLATE_FALSE;
  if (m_pCopies)
    pMode->dmCopies = static_cast<short>(std::min(std::max(m_pCopies->GetInteger(), 1), platform::kMaxDeviceCopies));
  if (s.paperSize > 0)
    pMode->dmPaperSize = static_cast<short>(s.paperSize);
  const bool turned = s.scaleMode == 6 || s.scaleMode == 5 || s.multiplePagesPerSheet;
  // Read before the line below turns the orientation; it is what goes back when the sheet gives no
  // new mode.
  const short remembered = pMode->dmOrientation;
  if (turned)
    pMode->dmOrientation = static_cast<short>(s.orientation);
  // Without the sheet's answer several pages a sheet and posters go back to
  // the orientation they had; a booklet keeps the record's.
  const bool restore = turned && (s.requestedScaleMode == 3 || s.scaleMode == 5);
  const int previousPaper = s.paperSize;
  // 2. The printer's properties.
  HANDLE hPrinter = nullptr;
  const CFX_WideString name = pEntry->name;
  if (!platform::spooler::OpenPrinterW(name.c_str(), &hPrinter)) {
    if (restore)
      pMode->dmOrientation = remembered;
    return;
  }
  // With no buffers and mode 0 the call shows nothing and returns the bytes needed, including the
  // driver's private data after the public DEVMODEW.
  const LONG size = platform::DocumentPropertiesW(GetSafeHwnd(), hPrinter, name.c_str(), nullptr, nullptr, 0);
  // The buffer holds at least one whole DEVMODEW even when the size call failed. A size of -1
  // still gives sizeof(DEVMODEW) bytes, while the second call is skipped and the answer is -1.
  std::vector<BYTE> out(static_cast<size_t>(std::max<LONG>(size, sizeof(DEVMODEW))), 0);
  // DM_IN_BUFFER starts the sheet from pMode, DM_IN_PROMPT shows it and DM_OUT_BUFFER writes the
  // choice to out.
  const LONG answer =
      size > 0 ? platform::DocumentPropertiesW(GetSafeHwnd(), hPrinter, name.c_str(),
                                               reinterpret_cast<DEVMODEW*>(out.data()), pMode,
                                               DM_IN_PROMPT | DM_IN_BUFFER | DM_OUT_BUFFER)
               : -1;
  platform::spooler::ClosePrinter(hPrinter);
  if (answer < 0) {
    if (const DWORD error = platform::GetLastError())
      ShowError(platform::FormatSystemMessage(error), MB_ICONINFORMATION | MB_OK);
  }
  // Both a cancel and a negative answer end here, before anything from the out buffer is used.
  if (answer != IDOK) {
    // 4. Cancelled: the orientation as it was.
    if (restore)
      pMode->dmOrientation = remembered;
    return;
  }
  // 3. The printer's device mode is the returned one.
  const auto* pOut = reinterpret_cast<const DEVMODEW*>(out.data());
  // Cuts the buffer to the public part plus the driver's own bytes: with dmSize 220 and
  // dmDriverExtra 1000, a buffer of 1500 shrinks to 1220. The minimum keeps it from growing when
  // the two fields add up to more than was received.
  out.resize(std::min<size_t>(out.size(), pOut->dmSize + pOut->dmDriverExtra));
  pEntry->devMode = out;
  // Fetched again because replacing devMode may have moved its storage, which would leave the old
  // pointer dangling.
  pMode = pEntry->GetDevMode();
  if (pMode->dmCopies > 0 && m_pCopies) {
    // The count passes through the edit and is read back from it, so the settings hold the same
    // number as the field shows.
    m_pCopies->InitInteger(1, 10000, pMode->dmCopies, kCopiesNotify);
    s.copies = m_pCopies->GetInteger();
  }
  if (pMode->dmDuplex != DMDUP_SIMPLEX)
    s.duplex = pMode->dmDuplex;
  if (pMode->dmColor == DMCOLOR_MONOCHROME)
    m_bMonochrome = 1;
  else if (pMode->dmColor == DMCOLOR_COLOR)
    m_bMonochrome = 0;
  s.deviceMonochrome = m_bMonochrome;
  s.paperSize = pMode->dmPaperSize;
  // Stored before ApplyBookletOrientation can turn the mode, so the record remembers the
  // orientation the user chose. OnPrinterChanged goes back to this value for several pages a
  // sheet.
  pEntry->orientation = pMode->dmOrientation;
  s.orientation = pMode->dmOrientation == DMORIENT_PORTRAIT ? 1 : 2;
  if (s.scaleMode == 6)
    ApplyBookletOrientation(pMode);
  OpenSelectedPrinter();
  PlacePreview();
  // Another paper: the whole preview box is drawn again.
  if (s.paperSize != previousPaper && m_pPreview)
    m_pPreview->update();
  RefreshPreview();
  if (m_pMultiplePanel && s.requestedScaleMode == 3)
    m_pMultiplePanel->OnPagesPerSheet();
}

// Without a record, as for the PDF entry, or with a device mode shorter than a DEVMODEW, nothing
// is handed over and the application keeps the printer it had. Missing driver or port names are
// passed as empty text.
void CPDE_PrinterDlg::SelectAppPrinterNow() {
  CPDE_PrinterInfo::PrinterEntry* pEntry = GetSelectedPrinterRecord();
  if (!pEntry || pEntry->devMode.size() < sizeof(DEVMODEW))
    return;
  const platform::PRINTER_INFO_2W* pInfo = pEntry->pInfo;
  const CFX_WideString driver = pInfo && pInfo->pDriverName ? CFX_WideString(pInfo->pDriverName) : CFX_WideString();
  const CFX_WideString port = pInfo && pInfo->pPortName ? CFX_WideString(pInfo->pPortName) : CFX_WideString();
  SelectAppPrinter(MakeDevNames(driver, pEntry->name, port), pEntry->devMode);
}

void CPDE_PrinterDlg::HandPrinterToApplication() {
  QCoreApplication* pApp = QCoreApplication::instance();
  // Without an application object there is no UI thread to ask, so the hand-over is done directly,
  // as it is on the UI thread itself. SendMessage returns only after the message was handled, so
  // the UI thread must keep processing messages while the print thread runs; if it blocked on that
  // thread, both would wait for ever.
  if (!pApp || QThread::currentThread() == pApp->thread()) {
    SelectAppPrinterNow();
    return;
  }
  // From the print thread: the UI thread hands it over while this one
  // waits; the print thread itself touches no window.
  platform::SendMessage(GetSafeHwnd(), kMsgHandOver, 0, 0);
}

CPDE_PrinterSettings* CPDE_PrinterDlg::PreparePrinterForFile() {
  CPDE_PrinterSettings& s = *settings;
  if (DEVMODEW* pMode = GetSelectedDevMode()) {
    // Takes m_nDeviceCopies, the device's own count, rather than the copies in the settings. The
    // limits keep it from 1 to kMaxDeviceCopies, so 0 becomes 1.
    pMode->dmCopies = static_cast<short>(std::min(std::max(m_nDeviceCopies, 1), platform::kMaxDeviceCopies));
    pMode->dmCollate = DMCOLLATE_FALSE;
    pMode->dmColor = m_bMonochrome ? DMCOLOR_MONOCHROME : DMCOLOR_COLOR;
    // Two-sided printing is asked for only with bookletSubset 0; any other subset prints one side
    // at a time.
    if (s.scaleMode == 6)
      pMode->dmDuplex = s.bookletSubset == 0 ? DMDUP_HORIZONTAL : DMDUP_SIMPLEX;
    // The device context the loop prints on takes the device mode; it is
    // not made again under the loop.
    if (printDC) {
      // Copying the structure takes its public part but not the driver's private bytes stored
      // behind it. dmDriverExtra must therefore be 0 in the copy, or it would announce data that
      // does not follow.
      DEVMODEW mode = *pMode;
      mode.dmDriverExtra = 0;
      printDC->ResetDC(mode);
    }
    HandPrinterToApplication();
  }
  // The tiles depend on the file just laid out, so a batch computes them anew for each file, and
  // the scales after them.
  if (s.scaleMode == 5 && s.batchMode) {
    ComputeTiles();
    ComputeScales();
  }
  return settings;
}

// ---------------------------------------------------------------------------
// Saved settings

void CPDE_PrinterDlg::LoadSettings() {
  // Without a registry the settings stay as the job gave them. Most values below replace the job's
  // own only when something was saved.
  IReader_RegistryManager* pRegistry = GetPrintRegistry();
  if (!pRegistry)
    return;
  CPDE_PrinterSettings& s = *settings;
  CFX_WideString value = Read(pRegistry, print_keys::kPagesPerSheetMode, u"");
  if (!value.IsEmpty())
    s.pagesPerSheetMode = ToInt(value);
  value = Read(pRegistry, print_keys::kHorzFacingCount, u"");
  // At least one column and one row: a saved "0" or text that is no number becomes 1, so the grid
  // is never empty.
  if (!value.IsEmpty())
    s.columns = std::max(1, ToInt(value));
  value = Read(pRegistry, print_keys::kVertFacingCount, u"");
  if (!value.IsEmpty())
    s.rows = std::max(1, ToInt(value));
  // Without a saved mode the job keeps its own (fit unless the caller chose
  // another).
  const CFX_WideString jobMode = CFX_WideString::FormatInteger(s.requestedScaleMode);
  // The mode as read here also decides further down whether the page order applies and which
  // margin key is read.
  const int zoomMode = ToInt(Read(pRegistry, print_keys::kZoomMode, jobMode.c_str()));
  s.SetScaleMode(zoomMode);
  // A missing percentage loads as 100, and a saved 1200 is brought down to 800.
  m_CustomScale = std::min(ToDouble(Read(pRegistry, print_keys::kCustomScale, u"100")), 800.0);
  value = Read(pRegistry, print_keys::kArrange, u"");
  if (!value.IsEmpty()) {
    s.multiplePagesPerSheet = ToInt(value);
    UpdateArrangeControls();
  }
  value = Read(pRegistry, print_keys::kPageOrder, u"");
  if (!value.IsEmpty()) {
    // The order is remembered in every mode but given to the job only outside booklet mode (6), so
    // the booklet keeps the job's order while the saved one stays at hand.
    m_nPageOrderMemory = ToInt(value);
    if (zoomMode != 6)
      s.pageOrder = m_nPageOrderMemory;
  }
  // The border belongs to several pages a sheet (mode 3): a saved 1 loads as 0 in any other mode.
  // With nothing saved the job's value stays.
  value = Read(pRegistry, print_keys::kPrintBorder, u"");
  if (!value.IsEmpty())
    s.printPageBorder = s.requestedScaleMode == 3 ? ToInt(value) : 0;
  value = Read(pRegistry, print_keys::kAutoCenter, u"");
  if (!value.IsEmpty())
    s.autoCenter = ToInt(value);
  value = Read(pRegistry, print_keys::kAutoRotate, u"");
  if (!value.IsEmpty())
    s.autoRotate = ToInt(value);
  value = Read(pRegistry, print_keys::kPrintWhat, u"");
  if (!value.IsEmpty() && s.printWhatChoices) {
    const int what = ToInt(value);
    // A number outside 0 to 3 becomes 0, so a saved 7 selects the first entry and the list never
    // gets an index beyond the choices.
    s.printWhat = what >= 0 && what <= 3 ? what : 0;
    if (auto* pWhat = qobject_cast<QComboBox*>(GetDlgItem(kPrintWhat)))
      pWhat->setCurrentIndex(s.printWhat);
  }
  value = Read(pRegistry, print_keys::kGray, u"");
  if (!value.IsEmpty())
    s.gray = ToInt(value);
  s.paperSizeByPage = ToInt(Read(pRegistry, print_keys::kPaperSizeByPage, u"0"));
  value = Read(pRegistry, print_keys::kReversePages, u"");
  if (!value.IsEmpty())
    s.reversePages = ToInt(value);
  // Printing as image only at one of its resolutions.
  value = Read(pRegistry, print_keys::kPrintAsImage, u"");
  // The saved number is the resolution itself, and SaveSettings writes 0 when image printing is
  // off. A number that is not in the list turns image printing off and leaves the remembered
  // resolution alone.
  if (!value.IsEmpty()) {
    const int resolution = ToInt(value);
    m_bPrintAsImage = 0;
    for (int allowed : print_keys::kImageResolutions) {
      if (resolution == allowed) {
        m_bPrintAsImage = 1;
        m_nImageResolution = resolution;
      }
    }
    s.printAsImage = m_bPrintAsImage;
    if (m_bPrintAsImage)
      s.imageResolution = m_nImageResolution;
  }
  // Booklets and the other modes keep their margins under separate keys, so changing one does not
  // alter the other. Unlike most settings the gap is set even when nothing was saved, to 0.2.
  value = Read(pRegistry, zoomMode == 6 ? print_keys::kBookletMargins : print_keys::kMargins, u"");
  s.pageGap = value.IsEmpty() ? 0.2f : static_cast<float>(ToDouble(value));
  value = Read(pRegistry, print_keys::kPageScale, u"");
  if (!value.IsEmpty())
    s.sizeChoice = ToInt(value);
  m_PosterScale = std::min(ToDouble(Read(pRegistry, print_keys::kPageZoom, u"100")), 800.0);
  // Any non-zero number becomes 1, as the two flags hold 0 or 1.
  m_bPosterCutMarks = ToInt(Read(pRegistry, print_keys::kPosterCutMarks, u"0")) ? 1 : 0;
  m_bPosterLabels = ToInt(Read(pRegistry, print_keys::kPosterLabels, u"0")) ? 1 : 0;
}

// Reads the check boxes into the settings first, so it has to run while the dialog's controls
// still exist.
void CPDE_PrinterDlg::SaveSettings() {
  IReader_RegistryManager* pRegistry = GetPrintRegistry();
  if (!pRegistry)
    return;
  CPDE_PrinterSettings& s = *settings;
  // The members from the controls first.
  s.autoCenter = IsDlgButtonChecked(kAutoCenter) == platform::BST_CHECKED ? 1 : 0;
  s.autoRotate = IsDlgButtonChecked(kAutoRotate) == platform::BST_CHECKED ? 1 : 0;
  s.gray = IsDlgButtonChecked(kGray) == platform::BST_CHECKED ? 1 : 0;
  s.reversePages = IsDlgButtonChecked(kReverse) == platform::BST_CHECKED ? 1 : 0;
  auto integer = [](int value) { return CFX_WideString::FormatInteger(value); };
  Write(pRegistry, print_keys::kZoomMode, integer(s.requestedScaleMode));
  Write(pRegistry, print_keys::kLayoutScale, Text("%f", s.customScale));
  // Writes just the percentage of the mode in use. Saving a poster at 150 leaves an earlier custom
  // scale of 80 in place for the next time that mode is chosen.
  if (s.requestedScaleMode == 4)
    Write(pRegistry, print_keys::kCustomScale, Text("%f", m_CustomScale));
  else if (s.scaleMode == 5)
    Write(pRegistry, print_keys::kPageZoom, Text("%f", m_PosterScale));
  Write(pRegistry, print_keys::kPageOrder, integer(s.pageOrder));
  Write(pRegistry, print_keys::kPagesPerSheetMode, integer(s.pagesPerSheetMode));
  Write(pRegistry, print_keys::kHorzFacingCount, integer(s.columns));
  Write(pRegistry, print_keys::kVertFacingCount, integer(s.rows));
  // What only the panels hold is written once they exist.
  if (m_pMultiplePanel)
    Write(pRegistry, print_keys::kPrintBorder, integer(m_pMultiplePanel->GetBorderCheck()));
  Write(pRegistry, print_keys::kAutoCenter, integer(s.autoCenter));
  Write(pRegistry, print_keys::kAutoRotate, integer(s.autoRotate));
  Write(pRegistry, print_keys::kPrintWhat, integer(s.printWhat));
  Write(pRegistry, print_keys::kPrinterName, SelectedPrinterName());
  Write(pRegistry, print_keys::kGray, integer(s.gray));
  if (m_pScalePanel)
    Write(pRegistry, print_keys::kPaperSizeByPage, integer(s.paperSizeByPage));
  Write(pRegistry, print_keys::kReversePages, integer(s.reversePages));
  // One key carries both the switch and the resolution: 300 means image printing at 300, and 0
  // means off.
  Write(pRegistry, print_keys::kPrintAsImage, integer(m_bPrintAsImage ? m_nImageResolution : 0));
  if (m_pMultiplePanel)
    Write(pRegistry, print_keys::kMargins, Text("%lf", m_pMultiplePanel->GetMargin()));
  Write(pRegistry, print_keys::kPageScale, integer(s.sizeChoice));
  if (m_pBookletPanel)
    Write(pRegistry, print_keys::kBookletMargins, Text("%lf", m_pBookletPanel->GetMargin()));
  // The two flags live in the dialog, but until the poster panel exists the user cannot have
  // changed them there, so the saved values are left as they are.
  if (m_pPosterPanel) {
    Write(pRegistry, print_keys::kPosterCutMarks, integer(m_bPosterCutMarks));
    Write(pRegistry, print_keys::kPosterLabels, integer(m_bPosterLabels));
  }
}
