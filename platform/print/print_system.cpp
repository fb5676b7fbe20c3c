/*
 * Finds printers and their papers through Qt and CUPS, converts between DEVMODEW and CUPS options,
 * submits files and reports job states. Replacements are tried first: a printer back end supplies
 * the printer list and the default name, while separate hooks stand in for papers, printing and
 * job status. An environment variable adds a test printer whose jobs are copied to a file. Device
 * modes start from fixed defaults, take what the queue reports and then the user's own CUPS
 * options; BuildCupsOptions turns the result back into options for a job.
 */
#include "platform/print/print_system.h"

#include <QPrinter>

#include <cups/cups.h>

#include <QFile>
#include <QPageSize>
#include <QPrinterInfo>
#include <QString>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/print/printer_api.h"

namespace platform {
namespace {

QString ToQ(const CFX_WideString& text) {
  return QString::fromUtf8(text.UTF8Encode().c_str());
}
CFX_WideString FromQ(const QString& text) {
  return CFX_WideString::FromUTF8(text.toUtf8().constData());
}

// Guards the three hooks below. They are function-local statics, so they are constructed on first
// use and can be set during the start-up of other code.
std::mutex& HookMutex() {
  static std::mutex m;
  return m;
}
std::function<std::vector<PrinterPaper>(const CFX_WideString&)>& PapersHook() {
  static std::function<std::vector<PrinterPaper>(const CFX_WideString&)> fn;
  return fn;
}
CupsPrintFileFn& PrintHook() {
  static CupsPrintFileFn fn;
  return fn;
}
std::function<int(const std::string&, int)>& StatusHook() {
  static std::function<int(const std::string&, int)> fn;
  return fn;
}

// A hook as it is now, called without holding the lock.
template <typename Fn>
Fn Copy(const Fn& hook) {
  // The lock ends with this function, before the caller runs the copy. A hook may therefore
  // install another hook, and a replaced one stays valid until its call ends.
  std::lock_guard<std::mutex> lock(HookMutex());
  return hook;
}

}  // namespace

const char16_t kTestPrinterName[] = u"Folivane Test PDF";

// An empty result means that this is not the test printer or that it is not enabled, so callers
// use it as the test for both. The variable is read at each call.
CFX_WideString TestPrinterOutput(const CFX_WideString& printer) {
  const char* path = std::getenv("FOLIVANE_TEST_PRINTER_PDF");
  if (!path || !*path || printer != kTestPrinterName)
    return CFX_WideString();
  return CFX_WideString::FromUTF8(path);
}

namespace {

std::mutex& BackendMutex() {
  static std::mutex m;
  return m;
}
// Returns a reference so that SetPrinterBackend can assign through it. Null means that the real
// printers are used.
const PrinterBackend*& Backend() {
  static const PrinterBackend* backend = nullptr;
  return backend;
}

// The value of a queue option CUPS keeps for the destination.
std::string DestOption(cups_dest_t* pDest, const char* name) {
  // A missing destination and an option that is not set both give an empty string.
  const char* value = pDest ? cupsGetOption(name, pDest->num_options, pDest->options) : nullptr;
  return value ? value : "";
}

// The printer's own defaults, as Qt reads them from the queue: paper,
// sides and colour.
DEVMODEW QueueDefaults(const QPrinterInfo& info, const CFX_WideString& name) {
  // Starts from a complete mode, so whatever the queue does not tell keeps its fixed default.
  DEVMODEW mode = MakeBareDevMode(name);
  // Not every Qt paper has a Windows code; without one the A4 of the bare mode stays.
  if (info.defaultPageSize().windowsId() > 0)
    mode.dmPaperSize = static_cast<short>(info.defaultPageSize().windowsId());
  switch (info.defaultDuplexMode()) {
    case QPrinter::DuplexLongSide:
      mode.dmDuplex = DMDUP_VERTICAL;
      break;
    case QPrinter::DuplexShortSide:
      mode.dmDuplex = DMDUP_HORIZONTAL;
      break;
    // Any other duplex mode, including automatic, leaves the job one-sided.
    default:
      break;
  }
  mode.dmColor = info.defaultColorMode() == QPrinter::GrayScale ? DMCOLOR_MONOCHROME : DMCOLOR_COLOR;
  return mode;
}

// Merges two sources for each queue: Qt gives the description and the queue defaults, CUPS the
// device URI, the sharing flag and the user's options. If CUPS does not return the destination,
// userDefaults is not filled in.
std::vector<PrinterDescription> CupsPrinters() {
  std::vector<PrinterDescription> printers;
  for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
    PrinterDescription printer;
    printer.name = FromQ(info.printerName());
    printer.driver = FromQ(info.makeAndModel());
    printer.comment = FromQ(info.description());
    printer.location = FromQ(info.location());
    printer.attributes = info.isRemote() ? PRINTER_ATTRIBUTE_NETWORK : PRINTER_ATTRIBUTE_LOCAL;
    if (info.isDefault())
      printer.attributes |= PRINTER_ATTRIBUTE_DEFAULT;
    printer.globalDefaults = QueueDefaults(info, printer.name);
    if (cups_dest_t* pDest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.name.UTF8Encode().c_str(), nullptr)) {
      printer.port = CFX_WideString::FromUTF8(DestOption(pDest, "device-uri"));
      if (DestOption(pDest, "printer-is-shared") == "true")
        printer.attributes |= PRINTER_ATTRIBUTE_SHARED;
      // The user's own defaults (lpoptions) over the queue's.
      std::vector<std::pair<std::string, std::string>> options;
      // The strings belong to pDest, so they are copied before cupsFreeDests releases them.
      for (int i = 0; i < pDest->num_options; ++i)
        options.emplace_back(pDest->options[i].name, pDest->options[i].value);
      cupsFreeDests(1, pDest);
      // The queue's defaults come first, so that an option the user never set keeps the queue's
      // value.
      printer.userDefaults = printer.globalDefaults;
      ApplyCupsOptions(options, printer.userDefaults);
    }
    // The suite's virtual printer takes its jobs raw: its queue says
    // nothing of its driver, its device URI does.
    if (printer.port.Left(8) == u"spoolix:")
      printer.driver = kVirtualPrinterDriver;
    printers.push_back(printer);
  }
  return printers;
}

}  // namespace

// An installed back end replaces the real queues altogether: without a list function the result is
// empty, not the CUPS printers. The test printer is added in either case.
std::vector<PrinterDescription> ListPrinterDescriptions() {
  std::function<std::vector<PrinterDescription>()> fake;
  bool faked = false;
  {
    std::lock_guard<std::mutex> lock(BackendMutex());
    if (Backend()) {
      faked = true;
      // Only the function is copied under the lock; it runs after the lock is released.
      fake = Backend()->list;
    }
  }
  std::vector<PrinterDescription> printers = faked ? (fake ? fake() : std::vector<PrinterDescription>())
                                                   : CupsPrinters();
  if (!TestPrinterOutput(kTestPrinterName).IsEmpty()) {
    // The test printer writes a PDF file: a queue that needs no CUPS.
    PrinterDescription test;
    test.name = kTestPrinterName;
    test.port = u"file://" + TestPrinterOutput(kTestPrinterName);
    test.driver = kTestPrinterName;
    test.globalDefaults = MakeBareDevMode(test.name);
    printers.push_back(test);
  }
  return printers;
}

// Stores the pointer without taking ownership, so the back end must live until another one or null
// is set.
void SetPrinterBackend(const PrinterBackend* pBackend) {
  std::lock_guard<std::mutex> lock(BackendMutex());
  Backend() = pBackend;
}

std::vector<CFX_WideString> ListPrinterNames() {
  std::vector<CFX_WideString> names;
  for (const PrinterDescription& printer : ListPrinterDescriptions())
    names.push_back(printer.name);
  return names;
}

CFX_WideString DefaultPrinterName() {
  CFX_WideString name;
  bool fake = false;
  {
    std::lock_guard<std::mutex> lock(BackendMutex());
    if (Backend()) {
      // With a back end installed Qt is not asked, even if the back end names no default.
      fake = true;
      if (Backend()->defaultPrinter)
        name = Backend()->defaultPrinter();
    }
  }
  if (!fake)
    name = FromQ(QPrinterInfo::defaultPrinterName());
  // The test printer becomes the default only when nothing else has given a name.
  if (name.IsEmpty() && !TestPrinterOutput(kTestPrinterName).IsEmpty())
    return kTestPrinterName;
  return name;
}

// Gives Windows paper codes with sizes in tenths of a millimetre. An empty name or an unknown
// printer gives an empty list.
std::vector<PrinterPaper> GetPrinterPapers(const CFX_WideString& printer) {
  if (auto hook = Copy(PapersHook()))
    return hook(printer);
  std::vector<PrinterPaper> papers;
  if (printer.IsEmpty())
    return papers;
  // The file port has no queue, so it takes the null info and with it the common papers below.
  const QPrinterInfo info = printer == u"FILE:" ? QPrinterInfo() : QPrinterInfo::printerInfo(ToQ(printer));
  if (info.isNull()) {
    // A PDF file (the port "FILE:", the test printer, a printer of the test
    // back end) takes any of the common papers.
    bool known = printer == u"FILE:";
    // Qt doesn't know the test printer or those of a back end, so they are recognised by name in
    // the list.
    for (const PrinterDescription& description : ListPrinterDescriptions())
      known = known || description.name == printer;
    if (!known)
      return papers;
    static const QPageSize::PageSizeId kFilePapers[] = {
        QPageSize::Letter, QPageSize::Legal, QPageSize::Tabloid, QPageSize::Executive, QPageSize::A3,
        QPageSize::A4,     QPageSize::A5,    QPageSize::B4,      QPageSize::B5};
    for (QPageSize::PageSizeId id : kFilePapers) {
      const QPageSize size(id);
      const QSizeF mm = size.size(QPageSize::Millimeter);
      // Adding 0.5 before the cast rounds to the nearest tenth: 215.9 mm gives 2159, even if the
      // product falls just below it.
      papers.push_back({static_cast<short>(size.windowsId()), static_cast<int>(mm.width() * 10 + 0.5),
                        static_cast<int>(mm.height() * 10 + 0.5)});
    }
    return papers;
  }
  for (const QPageSize& size : info.supportedPageSizes()) {
    const int code = size.windowsId();
    // Callers select a paper by its code in dmPaperSize, so a size without one could not be
    // chosen.
    if (code <= 0)
      continue;
    const QSizeF mm = size.size(QPageSize::Millimeter);
    papers.push_back({static_cast<short>(code), static_cast<int>(mm.width() * 10 + 0.5),
                      static_cast<int>(mm.height() * 10 + 0.5)});
  }
  return papers;
}

// Call it with a null pOutput for the count, then with an array of that many entries: WORD for
// DC_PAPERS, POINT for DC_PAPERSIZE. An unsupported capability and a printer without papers both
// give -1.
int DeviceCapabilitiesW(const CFX_WideString& printer, WORD capability, void* pOutput) {
  if (capability != DC_PAPERS && capability != DC_PAPERSIZE)
    return -1;
  const std::vector<PrinterPaper> papers = GetPrinterPapers(printer);
  if (papers.empty())
    return -1;
  if (pOutput) {
    for (size_t i = 0; i < papers.size(); ++i) {
      if (capability == DC_PAPERS) {
        static_cast<WORD*>(pOutput)[i] = static_cast<WORD>(papers[i].code);
      } else {
        static_cast<POINT*>(pOutput)[i].x = papers[i].widthTenthsMm;
        static_cast<POINT*>(pOutput)[i].y = papers[i].heightTenthsMm;
      }
    }
  }
  return static_cast<int>(papers.size());
}

// An empty function removes the hook, since GetPrinterPapers tests its copy before calling it.
void SetPrinterPapersSource(std::function<std::vector<PrinterPaper>(const CFX_WideString&)> source) {
  std::lock_guard<std::mutex> lock(HookMutex());
  PapersHook() = std::move(source);
}

// On false the outputs are left untouched, so the caller has to supply a size, as PrinterDC does
// with A4.
bool PaperSizePoints(short code, float* pWidth, float* pHeight) {
  const QPageSize::PageSizeId id = QPageSize::id(static_cast<int>(code));
  if (code <= 0 || (id == QPageSize::Custom))
    return false;
  const QSizeF pt = QPageSize(id).size(QPageSize::Point);
  *pWidth = static_cast<float>(pt.width());
  *pHeight = static_cast<float>(pt.height());
  return true;
}

DEVMODEW MakeBareDevMode(const CFX_WideString& printer) {
  DEVMODEW mode;
  // Clears the fields not set below and provides the terminating zero of the name.
  std::memset(&mode, 0, sizeof(mode));
  const char16_t* src = printer.c_str();
  // Copies at most 31 units, so a name of 40 is cut to its first 31.
  for (int i = 0; i < 31 && src && src[i]; ++i)
    mode.dmDeviceName[i] = static_cast<WCHAR>(src[i]);
  mode.dmSpecVersion = DM_SPECVERSION;
  // A nonzero dmSize also marks the mode as filled in, which MakeDefaultDevMode relies on.
  mode.dmSize = sizeof(DEVMODEW);
  mode.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_COLOR | DM_DUPLEX | DM_COLLATE | DM_DEFAULTSOURCE;
  mode.dmOrientation = DMORIENT_PORTRAIT;
  mode.dmPaperSize = DMPAPER_A4;
  mode.dmCopies = 1;
  mode.dmCollate = DMCOLLATE_TRUE;
  mode.dmColor = DMCOLOR_COLOR;
  mode.dmDuplex = DMDUP_SIMPLEX;
  mode.dmDefaultSource = 7;  // automatic
  return mode;
}

// Prefers the user's defaults to those of the queue. An empty or unknown name, or a printer with
// neither, gets the bare mode.
DEVMODEW MakeDefaultDevMode(const CFX_WideString& printer) {
  if (!printer.IsEmpty()) {
    for (const PrinterDescription& description : ListPrinterDescriptions()) {
      if (description.name != printer)
        continue;
      if (description.userDefaults.dmSize)
        return description.userDefaults;
      if (description.globalDefaults.dmSize)
        return description.globalDefaults;
    }
  }
  return MakeBareDevMode(printer);
}

// The counterpart of ApplyCupsOptions, using the same names and values. With neither a user size
// nor a known paper code no media option is sent, which leaves the paper to the queue.
std::vector<std::pair<std::string, std::string>> BuildCupsOptions(const DEVMODEW& mode) {
  std::vector<std::pair<std::string, std::string>> options;
  const QPageSize::PageSizeId id = QPageSize::id(static_cast<int>(mode.dmPaperSize));
  if (mode.dmPaperSize == DMPAPER_USER && mode.dmPaperWidth > 0 && mode.dmPaperLength > 0) {
    // A paper of the user's size, in millimetres.
    char media[64];
    // The fields are tenths, so 1000 by 1500 becomes "Custom.100x150mm", which ApplyCupsOptions
    // can parse again.
    std::snprintf(media, sizeof media, "Custom.%gx%gmm", mode.dmPaperWidth / 10.0, mode.dmPaperLength / 10.0);
    options.emplace_back("media", media);
  } else if (mode.dmPaperSize > 0 && id != QPageSize::Custom) {
    // CUPS names papers as the PPD keys do ("A4", "Letter").
    options.emplace_back("media", QPageSize::key(id).toStdString());
  }
  // Keeps the count between 1 and kMaxDeviceCopies, so a mode with 0 copies still prints one.
  const int copies = mode.dmCopies < 1 ? 1 : (mode.dmCopies > kMaxDeviceCopies ? kMaxDeviceCopies : mode.dmCopies);
  options.emplace_back("copies", std::to_string(copies));
  options.emplace_back("collate", mode.dmCollate == DMCOLLATE_TRUE ? "true" : "false");
  const char* sides = "one-sided";
  if (mode.dmDuplex == DMDUP_VERTICAL)
    sides = "two-sided-long-edge";
  else if (mode.dmDuplex == DMDUP_HORIZONTAL)
    sides = "two-sided-short-edge";
  options.emplace_back("sides", sides);
  options.emplace_back("print-color-mode", mode.dmColor == DMCOLOR_MONOCHROME ? "monochrome" : "color");
  // The sheets are composed in their own orientation already.
  options.emplace_back("orientation-requested", mode.dmOrientation == DMORIENT_LANDSCAPE ? "4" : "3");
  return options;
}

// Changes only the fields whose options appear, so the mode must be filled in beforehand. If two
// options set the same field, the later one wins.
void ApplyCupsOptions(const std::vector<std::pair<std::string, std::string>>& options, DEVMODEW& mode) {
  for (const auto& [name, value] : options) {
    if (name == "media" || name == "PageSize") {
      double w = 0, h = 0;
      // The size is stored as tenths in a short, whose limit is 32767; a side below 3276 mm stays
      // within it. A side of 210.5 mm is stored as 2105.
      if (std::sscanf(value.c_str(), "Custom.%lfx%lfmm", &w, &h) == 2 && w > 0 && h > 0 && w < 3276 && h < 3276) {
        mode.dmPaperSize = DMPAPER_USER;
        mode.dmPaperWidth = static_cast<short>(w * 10 + 0.5);
        mode.dmPaperLength = static_cast<short>(h * 10 + 0.5);
        continue;
      }
      // The PPD key ("A4", "Letter") of a known paper.
      QPageSize::PageSizeId id = QPageSize::Custom;
      // Compares the value with the key of each Qt paper, ignoring case. A value that matches none
      // leaves the paper as it was.
      for (int i = 0; i <= QPageSize::LastPageSize; ++i) {
        const auto candidate = static_cast<QPageSize::PageSizeId>(i);
        if (QPageSize::key(candidate).compare(QString::fromStdString(value), Qt::CaseInsensitive) == 0) {
          id = candidate;
          break;
        }
      }
      if (id != QPageSize::Custom && QPageSize::windowsId(id) > 0)
        mode.dmPaperSize = static_cast<short>(QPageSize::windowsId(id));
    } else if (name == "copies") {
      // atoi gives 0 for text that is no number, so such a value leaves the copies unchanged.
      const int copies = std::atoi(value.c_str());
      if (copies >= 1)
        mode.dmCopies = static_cast<short>(copies > kMaxDeviceCopies ? kMaxDeviceCopies : copies);
    } else if (name == "collate") {
      mode.dmCollate = value == "true" ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
    } else if (name == "sides") {
      // An unknown value leaves the duplex setting alone, unlike collate and colour mode, where
      // any other value selects the alternative.
      if (value == "one-sided")
        mode.dmDuplex = DMDUP_SIMPLEX;
      else if (value == "two-sided-long-edge")
        mode.dmDuplex = DMDUP_VERTICAL;
      else if (value == "two-sided-short-edge")
        mode.dmDuplex = DMDUP_HORIZONTAL;
    } else if (name == "print-color-mode") {
      mode.dmColor = value == "monochrome" ? DMCOLOR_MONOCHROME : DMCOLOR_COLOR;
    } else if (name == "orientation-requested") {
      // 4 landscape (5 reverse landscape); 3 and 6 portrait.
      mode.dmOrientation = value == "4" || value == "5" ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    }
  }
}

// Tries the hook, then the test printer, then CUPS. Returns a job id above 0, or 0 with the reason
// in pError, which may be null.
int CupsPrintFile(const std::string& printer, const std::string& file, const std::string& title,
                  const std::vector<std::pair<std::string, std::string>>& options, std::string* pError) {
  if (auto hook = Copy(PrintHook()))
    return hook(printer, file, title, options, pError);
  const CFX_WideString testOutput = TestPrinterOutput(CFX_WideString::FromUTF8(printer));
  if (!testOutput.IsEmpty()) {
    // The test printer's queue is its file.
    const QString target = QString::fromUtf8(testOutput.UTF8Encode().c_str());
    // QFile::copy does not overwrite an existing file, so the output of the previous job has to go
    // first.
    QFile::remove(target);
    if (!QFile::copy(QString::fromStdString(file), target)) {
      if (pError)
        *pError = "the test printer could not write " + target.toStdString();
      return 0;
    }
    // The test printer numbers its own jobs from 1; the atomic keeps the ids distinct across
    // threads.
    static std::atomic<int> nextJob{1};
    return nextJob++;
  }
  cups_option_t* pOptions = nullptr;
  int count = 0;
  // cupsAddOption may move the array and returns the new count, so both are carried from call to
  // call and end up in cupsFreeOptions.
  for (const auto& option : options)
    count = cupsAddOption(option.first.c_str(), option.second.c_str(), count, &pOptions);
  // The composed file is print-ready: no scaling by the queue.
  count = cupsAddOption("fit-to-page", "false", count, &pOptions);
  const int job = cupsPrintFile(printer.c_str(), file.c_str(), title.c_str(), count, pOptions);
  cupsFreeOptions(count, pOptions);
  if (job <= 0) {
    if (pError)
      *pError = cupsLastErrorString() ? cupsLastErrorString() : "the print system refused the job";
    return 0;
  }
  return job;
}

void SetCupsPrintFile(CupsPrintFileFn fn) {
  std::lock_guard<std::mutex> lock(HookMutex());
  PrintHook() = std::move(fn);
}

// Returns -1 when the job is unknown or the query fails, and 0 for the states without a case of
// their own, such as pending or completed.
int GetCupsJobStatus(const std::string& printer, int jobId) {
  if (auto hook = Copy(StatusHook()))
    return hook(printer, jobId);
  if (jobId <= 0)
    return -1;
  cups_job_t* pJobs = nullptr;
  // Asks for the jobs of all users, finished ones included, so a completed job is still found and
  // gives 0 rather than -1. An empty printer name searches every queue.
  const int n = cupsGetJobs(&pJobs, printer.empty() ? nullptr : printer.c_str(), 0, CUPS_WHICHJOBS_ALL);
  int status = -1;
  // cupsGetJobs returns a negative count on failure; the loop is then skipped and the status stays
  // -1.
  for (int i = 0; i < n; ++i) {
    if (pJobs[i].id != jobId)
      continue;
    switch (pJobs[i].state) {
      case IPP_JSTATE_STOPPED:
        status = 0x2;
        break;
      case IPP_JSTATE_CANCELED:
      case IPP_JSTATE_ABORTED:
        status = 0x100;
        break;
      default:
        status = 0;
    }
  }
  cupsFreeJobs(n, pJobs);
  return status;
}

void SetCupsJobStatus(std::function<int(const std::string&, int)> fn) {
  std::lock_guard<std::mutex> lock(HookMutex());
  StatusHook() = std::move(fn);
}

}  // namespace platform
