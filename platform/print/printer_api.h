#pragma once

// The Windows printing calls as the print manager makes them, over the print
// system (the CUPS queues, or the test back end): the installed printers as
// PRINTER_INFO records (driver = the queue's make and model, port = its
// device URI, "FILE:" for the test printer), the default printer, a
// printer's default device modes, DocumentPropertiesW (sizes, the device
// mode a printer starts from, and the properties dialog with DM_IN_PROMPT)
// and CreateDCW, which makes the composing printer device context.
// Printer handles are the spooler's (platform/ddi/printer_spooler.h).
// Failures set the thread's last error (platform/ddi/last_error.h).

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/CFX_WideString.h"
#include "platform/ddi/printer_interface.h"
#include "platform/win_types.h"
#include "platform/win_window_types.h"

namespace platform {

class PrinterDC;

constexpr DWORD PRINTER_ENUM_LOCAL = 0x00000002;
constexpr DWORD PRINTER_ENUM_CONNECTIONS = 0x00000004;

// Attributes of PRINTER_INFO_2W.
constexpr DWORD PRINTER_ATTRIBUTE_DEFAULT = 0x00000004;
constexpr DWORD PRINTER_ATTRIBUTE_SHARED = 0x00000008;
constexpr DWORD PRINTER_ATTRIBUTE_NETWORK = 0x00000010;
constexpr DWORD PRINTER_ATTRIBUTE_LOCAL = 0x00000040;

// Paper source that keeps the device mode's (DMBIN_AUTO).
constexpr short DMBIN_AUTO = 7;

constexpr LONG ERROR_CANCELLED = 1223;
constexpr LONG ERROR_UNKNOWN_PRINTER_DRIVER = 1797;

struct PRINTER_INFO_1W {
  DWORD Flags;
  LPWSTR pDescription;
  LPWSTR pName;
  LPWSTR pComment;
};

struct PRINTER_INFO_2W {
  LPWSTR pServerName;
  LPWSTR pPrinterName;
  LPWSTR pShareName;
  LPWSTR pPortName;
  LPWSTR pDriverName;
  LPWSTR pComment;
  LPWSTR pLocation;
  DEVMODEW* pDevMode;
  LPWSTR pSepFile;
  LPWSTR pPrintProcessor;
  LPWSTR pDatatype;
  LPWSTR pParameters;
  void* pSecurityDescriptor;
  DWORD Attributes;
  DWORD Priority;
  DWORD DefaultPriority;
  DWORD StartTime;
  DWORD UntilTime;
  DWORD Status;
  DWORD cJobs;
  DWORD AveragePPM;
};

// Levels 8 (the printer's global default) and 9 (the user's default).
struct PRINTER_INFO_8W {
  DEVMODEW* pDevMode;
};
using PRINTER_INFO_9W = PRINTER_INFO_8W;

// The printers of the print system, in the order it lists them. Levels 1
// and 2; the records and their strings lie in the caller's buffer. With a
// buffer too small (or none), *pcbNeeded gets the size, FALSE and
// ERROR_INSUFFICIENT_BUFFER. Other flags than LOCAL and CONNECTIONS list
// nothing.
BOOL EnumPrintersW(DWORD Flags, LPCWSTR Name, DWORD Level, BYTE* pPrinterEnum, DWORD cbBuf, DWORD* pcbNeeded,
                   DWORD* pcReturned);
// The default printer's name; *pcchBuffer counts characters with the end
// zero. FALSE with ERROR_FILE_NOT_FOUND when there is none.
BOOL GetDefaultPrinterW(LPWSTR pszBuffer, DWORD* pcchBuffer);
// Levels 2, 8 and 9 of an open printer, sized as EnumPrintersW.
BOOL GetPrinterW(HANDLE hPrinter, DWORD Level, BYTE* pPrinter, DWORD cbBuf, DWORD* pcbNeeded);
// fMode 0: the size of the printer's device mode (public part and its
// driver's private part). DM_OUT_BUFFER: the printer's device mode, with
// the fields of pDevModeInput merged in under DM_IN_BUFFER, written to
// pDevModeOutput. DM_IN_PROMPT: the printer's properties shown to the user
// first (paper, orientation, copies, colour, duplex, source). IDOK, IDCANCEL
// or a negative value on failure. The virtual printer's device mode comes
// from its own interface library (libspoolix_ui.so in the program folder).
LONG DocumentPropertiesW(HWND hWnd, HANDLE hPrinter, LPCWSTR pDeviceName, DEVMODEW* pDevModeOutput,
                         const DEVMODEW* pDevModeInput, DWORD fMode);
// A printer device context for the device with that device mode (null: its
// defaults); null for an unknown printer. The port "FILE:" prints into a
// file (PrinterDC::SetOutputPath).
std::unique_ptr<PrinterDC> CreateDCW(LPCWSTR pszDriver, LPCWSTR pszDevice, LPCWSTR pszPort, const DEVMODEW* pdm);

// The system's text of an error code (what FormatMessageW gives).
CFX_WideString FormatSystemMessage(DWORD code);

// The driver name of the suite's own virtual printer, whose queue takes the
// job raw (device URI "spoolix:/").
extern const char16_t kVirtualPrinterDriver[];

// One printer as the print system describes it.
struct PrinterDescription {
  CFX_WideString name;
  CFX_WideString port;    // device URI; "FILE:" for a printer writing a file
  CFX_WideString driver;  // make and model
  CFX_WideString comment;
  CFX_WideString location;
  DWORD attributes = PRINTER_ATTRIBUTE_LOCAL;
  DEVMODEW globalDefaults{};  // level 8
  DEVMODEW userDefaults{};    // level 9; dmSize 0 when the user keeps none
};
// The printers now (the CUPS queues and the test printer).
std::vector<PrinterDescription> ListPrinterDescriptions();

// Replaces the print system (tests): the printers and the default printer's
// name; null restores CUPS.
struct PrinterBackend {
  std::function<std::vector<PrinterDescription>()> list;
  std::function<CFX_WideString()> defaultPrinter;
};
void SetPrinterBackend(const PrinterBackend* pBackend);

// The properties dialog of DM_IN_PROMPT: edits the device mode's public
// fields for the printer; IDOK or IDCANCEL. The UI library installs the
// dialog; tests answer in its place. Without one the prompt is cancelled.
using DevModePrompt = std::function<int(HWND hWnd, const CFX_WideString& printer, DEVMODEW& mode)>;
void SetDevModePrompt(DevModePrompt prompt);

}  // namespace platform
