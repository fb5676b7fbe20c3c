#pragma once

// The print system as the print core uses it: the installed printers (the
// CUPS queues, through Qt PrintSupport), the default one, a printer's papers
// in tenths of a millimetre (DeviceCapabilities DC_PAPERS/DC_PAPERSIZE), the
// device mode a printer starts with, and the hand-over of a finished PDF to
// a queue through libcups, with the job's settings as CUPS options.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/CFX_WideString.h"
#include "platform/ddi/printer_interface.h"
#include "platform/win_window_types.h"

// Device-mode values the print core sets (DEVMODEW fields).
constexpr short DMORIENT_PORTRAIT = 1;
constexpr short DMORIENT_LANDSCAPE = 2;
constexpr short DMPAPER_LETTER = 1;
constexpr short DMPAPER_A4 = 9;
constexpr short DMPAPER_USER = 256;  // dmPaperWidth x dmPaperLength
constexpr short DMCOLOR_MONOCHROME = 1;
constexpr short DMCOLOR_COLOR = 2;
constexpr short DMDUP_SIMPLEX = 1;
constexpr short DMDUP_VERTICAL = 2;
constexpr short DMDUP_HORIZONTAL = 3;
constexpr short DMCOLLATE_FALSE = 0;
constexpr short DMCOLLATE_TRUE = 1;

namespace platform {

// The most copies a print job asks the printer for: what the Print
// dialog accepts (the device mode's copies hold it). Each copy goes to the
// printer; none is dropped on the way.
constexpr int kMaxDeviceCopies = 10000;

// The printers of the print system; empty when there are none.
std::vector<CFX_WideString> ListPrinterNames();
// The default printer; empty when none is set.
CFX_WideString DefaultPrinterName();
// With FOLIVANE_TEST_PRINTER_PDF=<path> in the environment the printer
// "Folivane Test PDF" is listed too; what it prints is written to that path.
extern const char16_t kTestPrinterName[];
// The file the named printer writes, when it is the test printer; empty
// otherwise.
CFX_WideString TestPrinterOutput(const CFX_WideString& printer);

// One paper a printer offers: its Windows paper code and its size.
struct PrinterPaper {
  short code = 0;
  int widthTenthsMm = 0;
  int heightTenthsMm = 0;
};
// DC_PAPERS and DC_PAPERSIZE in one list; empty for an unknown printer.
// The printer "FILE:" (a print into a PDF file) offers the common papers.
std::vector<PrinterPaper> GetPrinterPapers(const CFX_WideString& printer);
// DeviceCapabilities for papers: DC_PAPERS fills WORD paper codes,
// DC_PAPERSIZE POINTs (width, height in tenths of a millimetre), both in
// the same order; the count, or -1 for another capability or an unknown
// printer. A null output only counts.
int DeviceCapabilitiesW(const CFX_WideString& printer, WORD capability, void* pOutput);
// Replaces the paper list of every printer (tests); null restores it.
void SetPrinterPapersSource(std::function<std::vector<PrinterPaper>(const CFX_WideString&)> source);

// A device mode with the printer's defaults (the user's, else the queue's),
// or for an unknown printer the plain defaults of MakeBareDevMode.
DEVMODEW MakeDefaultDevMode(const CFX_WideString& printer);
// One collated copy on A4, colour, portrait, one-sided, automatic source.
DEVMODEW MakeBareDevMode(const CFX_WideString& printer);
// Size of a Windows paper code in points (portrait); false for an unknown code.
bool PaperSizePoints(short code, float* pWidth, float* pHeight);

// The device mode as CUPS options: media, copies, collate, sides, colour
// mode and orientation, as name/value pairs in that order.
std::vector<std::pair<std::string, std::string>> BuildCupsOptions(const DEVMODEW& mode);
// The other way: the options a CUPS queue keeps as its defaults written
// into a device mode (unknown names and values leave their fields).
void ApplyCupsOptions(const std::vector<std::pair<std::string, std::string>>& options, DEVMODEW& mode);

// Hands a PDF file to a queue (cupsPrintFile); the job id (> 0), else 0 with
// the print system's message.
using CupsPrintFileFn = std::function<int(const std::string& printer, const std::string& file,
                                          const std::string& title,
                                          const std::vector<std::pair<std::string, std::string>>& options,
                                          std::string* pError)>;
int CupsPrintFile(const std::string& printer, const std::string& file, const std::string& title,
                  const std::vector<std::pair<std::string, std::string>>& options, std::string* pError);
// Replaces the hand-over (tests); null restores libcups.
void SetCupsPrintFile(CupsPrintFileFn fn);

// The state of a queued job as the spooler's status bits: 0 while it waits
// or prints normally, 0x2 error, 0x4 deleting, 0x100 deleted (cancelled or
// aborted); -1 when the job cannot be read.
int GetCupsJobStatus(const std::string& printer, int jobId);
void SetCupsJobStatus(std::function<int(const std::string&, int)> fn);

}  // namespace platform
