/*
 * Answers the spooler's calls into the driver's user interface: capabilities, device mode
 * conversion, property sheets and library attach. Device modes start from the printer's defaults;
 * where the caller's input is used, it is merged over them, and the result goes out whole or as
 * its public part, depending on the buffer. With a sheet, the pages instead work directly in the
 * caller's output buffer, which is registered with the print core. The sheet calls need the core
 * and the print module from FXC_DllMain's attach and answer 0 without them.
 */
#include "printer/ui/spoolix_ui_entry.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/ddi/last_error.h"
#include "platform/ddi/printer_spooler.h"
#include "printer/core/FXC_DEVMODE.h"
#include "printer/core/FXC_PRINTER_CONTEXT.h"
#include "printer/core/IFXC_CoreModule.h"
#include "printer/core/IFXC_DataExchange.h"
#include "printer/core/IFXC_PropertySheet.h"
#include "printer/core/device_mode.h"
#include "printer/core/page_messages.h"
#include "printer/ui/CFXC_PrintModule.h"
#include "printer/ui/CFXC_PropertyPage.h"

namespace {

// The -1 of DeviceCapabilities as a DWORD, used for unsupported queries and failures.
constexpr DWORD kAnswerError = 0xFFFFFFFF;
constexpr LONG kFullSize = sizeof(FXC_DEVMODE);
constexpr LONG kPublicSize = FXC_DEVMODE_PUBLIC_SIZE;
constexpr FX_WCHAR kBinName[] = u"Virtual Bin";

// A caller's device mode, read no further than it says it reaches: older
// and shorter device modes leave the later fields zero.
DEVMODEW ReadCallerDevMode(const DEVMODEW* devMode) {
  DEVMODEW copy;
  // Zeroed first because a short device mode overwrites just its own dmSize bytes. The copy stops
  // at sizeof(DEVMODEW), so private bytes behind the public part are not taken over.
  std::memset(&copy, 0, sizeof(copy));
  std::memcpy(&copy, devMode, std::min<size_t>(devMode->dmSize, sizeof(DEVMODEW)));
  return copy;
}

// Works without a print core too: the fallback gives WriteDevMode a string to write instead of
// null.
const FX_WCHAR* JobFilePath() {
  IFXC_CoreModule* core = GetCoreModule();
  IFXC_DataExchange* job = core ? core->GetDataExchange() : nullptr;
  return job ? job->GetFilePath() : u"";
}

// Writes a built device mode into a caller's buffer of `size` bytes (at
// least 220): the whole device mode with the path when it fits, else the
// public part without private bytes. The size written.
LONG WriteDevMode(FXC_DEVMODE* built, DEVMODEW* out, LONG size) {
  if (size >= kFullSize) {
    WriteSettingsFilePath(built, JobFilePath());
    std::memcpy(out, built, kFullSize);
    return kFullSize;
  }
  // The header must not announce private bytes that are not copied, or a later reader would look
  // for them past the end of the buffer. This changes `built` itself.
  built->dmDriverExtra = 0;
  std::memcpy(out, built, kPublicSize);
  return kPublicSize;
}

// Returns the number of forms with or without a buffer. Callers ask with null first and size the
// buffer by that count, as the call carries no buffer size to check against.
DWORD FormsAnswer(HANDLE hPrinter, WORD capability, void* pOutput) {
  std::vector<platform::spooler::FORM_INFO_1> forms;
  if (!platform::spooler::EnumFormsW(hPrinter, &forms)) return kAnswerError;
  if (pOutput) {
    WORD number = 0;
    for (size_t i = 0; i < forms.size(); ++i) {
      const platform::spooler::FORM_INFO_1& form = forms[i];
      switch (capability) {
        case DC_PAPERS: {
          // Built-in and printer forms are numbered from 1 in list order, and the rest share 256
          // without using up a number: built-in, user, printer gives 1, 256, 2.
          const bool counted = form.Flags == platform::spooler::FORM_BUILTIN ||
                               form.Flags == platform::spooler::FORM_PRINTER;
          static_cast<WORD*>(pOutput)[i] = counted ? ++number : 256;
          break;
        }
        case DC_PAPERSIZE: {
          auto* sizes = static_cast<LONG*>(pOutput);
          // Forms are measured in thousandths of a millimetre and the answer in tenths: a width of
          // 210000 becomes 2100. Each form takes two LONGs, width then height.
          sizes[2 * i] = form.cx / 100;
          sizes[2 * i + 1] = form.cy / 100;
          break;
        }
        default: {
          // Paper names and ready media share this layout of fixed 64-unit slots. Clearing the
          // slot and copying at most 63 units keeps each name terminated.
          FX_WCHAR* slot = static_cast<FX_WCHAR*>(pOutput) + i * CCHPAPERNAME;
          std::fill_n(slot, CCHPAPERNAME, FX_WCHAR(0));
          std::copy_n(form.Name.c_str(), std::min<size_t>(form.Name.size(), CCHPAPERNAME - 1),
                      slot);
          break;
        }
      }
    }
  }
  return static_cast<DWORD>(forms.size());
}

// PROPSHEETPAGEW for a page, as the sheet host gets it.
intptr_t AddPage(IFXC_PropertySheet* sheet, CFXC_PropertyPage* page, DWORD flags) {
  // Returns the host's handle for the added page, or 0 when there is no callback or print module.
  // Without PSP_USETITLE the caption of the dialog template is used.
  FXC_PFNCOMPROPSHEET callback = sheet->GetComPropSheetFunc();
  CFXC_PrintModule* module = FXC_GetPrintModule();
  if (!callback || !module) return 0;
  FX_WCHAR title[64] = {};
  PROPSHEETPAGEW info;
  std::memset(&info, 0, sizeof(info));
  info.dwSize = sizeof(PROPSHEETPAGEW);
  info.dwFlags = flags;
  info.hInstance = module->GetInstance();
  info.pszTemplate = MAKEINTRESOURCEW(page->GetTemplateId());
  if (flags & PSP_USETITLE) {
    page->GetTitle(title, 64);
    info.pszTitle = title;
  }
  // The host gets a plain dialog procedure picked by page kind, and lParam carries no page
  // pointer, so the page kind is what ties the dialog to its page.
  info.pfnDlgProc = GetDialogProc(page->GetPageKind());
  info.lParam = 0;
  return callback(sheet->GetComPropSheet(), CPSFUNC_ADD_PROPSHEETPAGEW,
                  reinterpret_cast<LPARAM>(&info), 0);
}

// Three kinds of answer: the size needed for a mode of 0 or a missing output buffer, -1 with the
// last error set for a buffer too small, and 1 on success. The calling printer is noted in the
// context even for a size query.
LONG DocumentPropertiesWithoutSheet(DOCUMENTPROPERTYHEADER* header) {
  IFXC_CoreModule* core = GetCoreModule();
  if (!core || !core->GetDataExchange() || !core->GetPrinterContext() || !header) return 0;
  core->GetPrinterContext()->hCallPrinter = header->hPrinter;
  if (header->fMode == 0 || !header->pdmOut) {
    header->cbOut = kFullSize;
    return kFullSize;
  }
  if ((header->fMode & DM_OUT_BUFFER) && header->cbOut < static_cast<DWORD>(kFullSize)) {
    platform::SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return -1;
  }
  FXC_DEVMODE built;
  std::memset(&built, 0, sizeof(built));
  // The defaults come first, so whatever the merge does not take from the caller keeps a valid
  // value.
  BuildDefaultDevMode(&built, header->hPrinter);
  if ((header->fMode & DM_IN_BUFFER) && header->pdmIn) {
    const DEVMODEW in = ReadCallerDevMode(header->pdmIn);
    MergeDevMode(&built, &in, header->hPrinter);
  }
  // The size check above has passed by now, so kFullSize is truly available and the whole device
  // mode is written.
  if (header->fMode & DM_OUT_BUFFER) WriteDevMode(&built, header->pdmOut, kFullSize);
  return 1;
}

LONG DocumentPropertiesWithSheet(PROPSHEETUI_INFO* info) {
  IFXC_CoreModule* core = GetCoreModule();
  IFXC_PropertySheet* sheet = core ? core->GetPropertySheet() : nullptr;
  FXC_PRINTER_CONTEXT* context = core ? core->GetPrinterContext() : nullptr;
  if (!core || !core->GetDataExchange() || !context || !sheet || !FXC_GetPrintModule()) return 0;
  // Stored on each call, whatever the reason, and needed before AddPage, which reads both back
  // from the sheet.
  sheet->SetComPropSheet(info->hComPropSheet);
  sheet->SetComPropSheetFunc(info->pfnComPropSheet);
  if (info->Reason != PROPSHEETUI_REASON_INIT)
    return info->Reason == PROPSHEETUI_REASON_DESTROY ? 1 : 0;
  auto* header = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(info->lParamInit);
  if (!header) return 0;

  context->hCallPrinter = header->hPrinter;
  // The 256 units are cleared and at most 255 copied, so a long name is cut but stays terminated;
  // a null name leaves it empty.
  std::fill_n(context->szPrinterName, 256, FX_WCHAR(0));
  for (int i = 0; i < 255 && header->pszPrinterName && header->pszPrinterName[i]; ++i)
    context->szPrinterName[i] = header->pszPrinterName[i];
  // The context outlives a single sheet, so the handle opened for the previous one is closed here
  // before it is replaced.
  if (context->hOwnPrinter) platform::spooler::ClosePrinter(context->hOwnPrinter);
  context->hOwnPrinter = nullptr;
  platform::spooler::OpenPrinterW(context->szPrinterName, &context->hOwnPrinter);

  // The pages edit the output device mode in place; one too small to hold
  // this printer's device mode counts as none.
  FXC_DEVMODE* devMode = header->pdmOut && header->cbOut >= static_cast<DWORD>(kFullSize)
                             ? FXC_FromPublicPart(header->pdmOut)
                             : nullptr;
  // Set even when null, so the core does not keep pointing at the buffer of an earlier sheet. The
  // memory stays the caller's.
  core->SetDevMode(devMode);
  context->bNoOutputDevMode = devMode ? 0 : 1;
  if (devMode) {
    // The path goes in after the defaults, the same order as in WriteDevMode, because the build
    // fills the device mode it is given.
    BuildDefaultDevMode(devMode, header->hPrinter);
    WriteSettingsFilePath(devMode, JobFilePath());
  }

  CFXC_PropertyPage* about = nullptr;
  // GetNextPage moves `position` on and 0 ends the loop, which is why skipping a null page cannot
  // loop forever.
  for (int position = sheet->GetFirstPagePosition(); position;) {
    CFXC_PropertyPage* page = sheet->GetNextPage(position);
    if (!page) continue;
    if (page->GetPageKind() == FXC_PAGE_ABOUT) {
      about = page;
      continue;
    }
    AddPage(sheet, page, PSP_USETITLE);
  }
  // Added after the loop so that this page comes last whatever its place in the list. Its handle
  // is the one that is kept.
  if (about) about->SetPageHandle(AddPage(sheet, about, PSP_USETITLE));
  return 1;
}

}  // namespace

// The attach result decides whether loading succeeds. Thread notifications need no work and answer
// 1.
BOOL FXC_DllMain(HANDLE hModule, DWORD reason, void* reserved) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      return FXC_AttachPrintModule(hModule);
    case DLL_PROCESS_DETACH:
      FXC_DetachPrintModule();
      return 1;
    default:
      return 1;
  }
}

// For queries that fill a buffer, the return value is the number of entries and a null pOutput
// asks for that number alone.
DWORD FXC_DrvDeviceCapabilities(HANDLE hPrinter, LPWSTR pDeviceName, WORD capability,
                                void* pOutput, DEVMODEW* pDevMode) {
  switch (capability) {
    case DC_FIELDS: return pDevMode ? pDevMode->dmFields : FXC_DEFAULT_FIELDS;
    case DC_PAPERS:
    case DC_PAPERSIZE:
    case DC_PAPERNAMES:
    case DC_MEDIAREADY: return FormsAnswer(hPrinter, capability, pOutput);
    // Width is in the low word and length in the high word, in tenths of a millimetre: from 1 by 1
    // up to 32767 by 32767, about 3.28 metres a side.
    case DC_MINEXTENT: return 0x00010001;
    case DC_MAXEXTENT: return 0x7FFF7FFF;
    case DC_BINS:
      if (pOutput) *static_cast<WORD*>(pOutput) = 7;  // automatic
      return 1;
    case DC_DUPLEX: return 0;
    case DC_SIZE: return kAnswerError;
    case DC_EXTRA: return FXC_DEVMODE_PRIVATE_SIZE;
    case DC_VERSION:
    case DC_DRIVER: return DM_SPECVERSION;
    case DC_BINNAMES:
      // The array size counts the terminator, so 12 units are copied for the 11 letters.
      if (pOutput) std::copy_n(kBinName, sizeof(kBinName) / sizeof(kBinName[0]),
                               static_cast<FX_WCHAR*>(pOutput));
      return 1;
    case DC_ENUMRESOLUTIONS:
      // One resolution, written as a horizontal and vertical pair.
      if (pOutput) {
        static_cast<LONG*>(pOutput)[0] = 300;
        static_cast<LONG*>(pOutput)[1] = 300;
      }
      return 1;
    case DC_FILEDEPENDENCIES: return 0;
    case DC_TRUETYPE: return DCTT_DOWNLOAD;
    // Landscape is portrait turned by 90 degrees.
    case DC_ORIENTATION: return 90;
    case DC_COPIES: return 1;
    case DC_BINADJUST:
    case DC_EMF_COMPLIANT:
    case DC_DATATYPE_PRODUCED:
    case DC_COLLATE:
    case DC_MANUFACTURER: return 0;
    case DC_MODEL: return kAnswerError;
    case DC_PERSONALITY: return 0;
    case DC_PRINTRATE: return 1000;
    case DC_PRINTRATEUNIT: return 1;
    case DC_PRINTERMEM: return 0x10000;
    case DC_STAPLE: return 0;
    case DC_PRINTRATEPPM: return 1000;
    case DC_COLORDEVICE: return 1;
    case DC_NUP: return 0;
    default: return kAnswerError;
  }
}

// `pcbNeeded` brings in the size of the output buffer and takes back the bytes written, or the
// least size needed when the buffer is too small. A buffer between the public and the full size
// succeeds with the public part alone.
BOOL FXC_DrvConvertDevMode(LPWSTR pPrinterName, DEVMODEW* pdmIn, DEVMODEW* pdmOut,
                           LONG* pcbNeeded, DWORD fMode) {
  WORD version = 0;
  switch (fMode) {
    case CDM_CONVERT:
      // A plain conversion goes to the version the caller put into the output buffer, so that
      // field must be set beforehand; a version other than DM_SPECVERSION is refused below.
      version = pdmOut ? pdmOut->dmSpecVersion : 0;
      break;
    case CDM_CONVERT351:
      version = DM_SPECVERSION;
      break;
    // Needs no input device mode and finishes here, so the checks after the switch concern the two
    // converting modes.
    case CDM_DRIVER_DEFAULT: {
      if (!pcbNeeded || !pdmOut) {
        platform::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
      }
      if (*pcbNeeded < kPublicSize) {
        *pcbNeeded = kPublicSize;
        platform::SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
      }
      HANDLE printer = nullptr;
      if (!platform::spooler::OpenPrinterW(pPrinterName, &printer)) {
        platform::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
      }
      FXC_DEVMODE built;
      std::memset(&built, 0, sizeof(built));
      BuildDefaultDevMode(&built, printer);
      platform::spooler::ClosePrinter(printer);
      *pcbNeeded = WriteDevMode(&built, pdmOut, *pcbNeeded);
      return TRUE;
    }
    default:
      return FALSE;
  }
  HANDLE printer = nullptr;
  // The printer is opened as the last condition, so when an earlier one fails there is no handle
  // to close.
  if (!pdmIn || !pdmOut || !pcbNeeded || version != DM_SPECVERSION ||
      !platform::spooler::OpenPrinterW(pPrinterName, &printer)) {
    platform::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (*pcbNeeded < kPublicSize) {
    *pcbNeeded = kPublicSize;
    // From the successful open onwards, each way out has to close the printer.
    platform::spooler::ClosePrinter(printer);
    platform::SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  // The input is copied and the result built aside before anything is written, so pdmIn and pdmOut
  // may be the same buffer.
  const DEVMODEW in = ReadCallerDevMode(pdmIn);
  FXC_DEVMODE built;
  std::memset(&built, 0, sizeof(built));
  BuildDefaultDevMode(&built, printer);
  MergeDevMode(&built, &in, printer);
  platform::spooler::ClosePrinter(printer);
  *pcbNeeded = WriteDevMode(&built, pdmOut, *pcbNeeded);
  return TRUE;
}

// Without sheet information lParam is the document property header itself; with it, the header
// comes from lParamInit.
LONG FXC_DrvDocumentPropertySheets(PROPSHEETUI_INFO* pPSUIInfo, LPARAM lParam) {
  if (!pPSUIInfo)
    return DocumentPropertiesWithoutSheet(reinterpret_cast<DOCUMENTPROPERTYHEADER*>(lParam));
  return DocumentPropertiesWithSheet(pPSUIInfo);
}

// The printer's own properties show just the about page, under its template caption, and touch no
// device mode. Reasons other than INIT add nothing; DESTROY is acknowledged with 1.
LONG FXC_DrvDevicePropertySheets(PROPSHEETUI_INFO* pPSUIInfo, LPARAM lParam) {
  if (!FXC_GetPrintModule() || !pPSUIInfo) return 0;
  if (pPSUIInfo->Reason != PROPSHEETUI_REASON_INIT)
    return pPSUIInfo->Reason == PROPSHEETUI_REASON_DESTROY ? 1 : 0;
  IFXC_CoreModule* core = GetCoreModule();
  IFXC_PropertySheet* sheet = core ? core->GetPropertySheet() : nullptr;
  if (!sheet) return 0;
  sheet->SetComPropSheet(pPSUIInfo->hComPropSheet);
  sheet->SetComPropSheetFunc(pPSUIInfo->pfnComPropSheet);
  for (int position = sheet->GetFirstPagePosition(); position;) {
    CFXC_PropertyPage* page = sheet->GetNextPage(position);
    if (page && page->GetPageKind() == FXC_PAGE_ABOUT) AddPage(sheet, page, PSP_DEFAULT);
  }
  return 1;
}

// Accepts every printer event without acting on it.
BOOL FXC_DrvPrinterEvent(LPWSTR pPrinterName, int event, DWORD flags, LPARAM lParam) {
  return TRUE;
}

IFXC_CoreModule* FXC_ExportedCoreModule() { return GetCoreModule(); }
