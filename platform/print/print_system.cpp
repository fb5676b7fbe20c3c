#include "platform/print/print_system.h"

#include <cups/cups.h>

#include <QPageSize>
#include <QPrinterInfo>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform {
namespace {

QString ToQ(const CFX_WideString& text) {
  return QString::fromUtf8(text.UTF8Encode().c_str());
}
CFX_WideString FromQ(const QString& text) {
  return CFX_WideString::FromUTF8(text.toUtf8().constData());
}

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
  std::lock_guard<std::mutex> lock(HookMutex());
  return hook;
}

}  // namespace

const char16_t kTestPrinterName[] = u"Folivane Test PDF";

CFX_WideString TestPrinterOutput(const CFX_WideString& printer) {
  const char* path = std::getenv("FOLIVANE_TEST_PRINTER_PDF");
  if (!path || !*path || printer != kTestPrinterName)
    return CFX_WideString();
  return CFX_WideString::FromUTF8(path);
}

std::vector<CFX_WideString> ListPrinterNames() {
  std::vector<CFX_WideString> names;
  for (const QString& name : QPrinterInfo::availablePrinterNames())
    names.push_back(FromQ(name));
  if (!TestPrinterOutput(kTestPrinterName).IsEmpty())
    names.push_back(kTestPrinterName);
  return names;
}

CFX_WideString DefaultPrinterName() {
  const QString name = QPrinterInfo::defaultPrinterName();
  if (name.isEmpty() && !TestPrinterOutput(kTestPrinterName).IsEmpty())
    return kTestPrinterName;
  return FromQ(name);
}

std::vector<PrinterPaper> GetPrinterPapers(const CFX_WideString& printer) {
  if (auto hook = Copy(PapersHook()))
    return hook(printer);
  std::vector<PrinterPaper> papers;
  if (printer.IsEmpty())
    return papers;
  if (printer == u"FILE:") {
    // A PDF file takes any of the common papers.
    static const QPageSize::PageSizeId kFilePapers[] = {
        QPageSize::Letter, QPageSize::Legal, QPageSize::Tabloid, QPageSize::Executive, QPageSize::A3,
        QPageSize::A4,     QPageSize::A5,    QPageSize::B4,      QPageSize::B5};
    for (QPageSize::PageSizeId id : kFilePapers) {
      const QPageSize size(id);
      const QSizeF mm = size.size(QPageSize::Millimeter);
      papers.push_back({static_cast<short>(size.windowsId()), static_cast<int>(mm.width() * 10 + 0.5),
                        static_cast<int>(mm.height() * 10 + 0.5)});
    }
    return papers;
  }
  const QPrinterInfo info = QPrinterInfo::printerInfo(ToQ(printer));
  if (info.isNull())
    return papers;
  for (const QPageSize& size : info.supportedPageSizes()) {
    const int code = size.windowsId();
    if (code <= 0)
      continue;
    const QSizeF mm = size.size(QPageSize::Millimeter);
    papers.push_back({static_cast<short>(code), static_cast<int>(mm.width() * 10 + 0.5),
                      static_cast<int>(mm.height() * 10 + 0.5)});
  }
  return papers;
}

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

void SetPrinterPapersSource(std::function<std::vector<PrinterPaper>(const CFX_WideString&)> source) {
  std::lock_guard<std::mutex> lock(HookMutex());
  PapersHook() = std::move(source);
}

bool PaperSizePoints(short code, float* pWidth, float* pHeight) {
  const QPageSize::PageSizeId id = QPageSize::id(static_cast<int>(code));
  if (code <= 0 || (id == QPageSize::Custom))
    return false;
  const QSizeF pt = QPageSize(id).size(QPageSize::Point);
  *pWidth = static_cast<float>(pt.width());
  *pHeight = static_cast<float>(pt.height());
  return true;
}

DEVMODEW MakeDefaultDevMode(const CFX_WideString& printer) {
  DEVMODEW mode;
  std::memset(&mode, 0, sizeof(mode));
  const char16_t* src = printer.c_str();
  for (int i = 0; i < 31 && src && src[i]; ++i)
    mode.dmDeviceName[i] = static_cast<WCHAR>(src[i]);
  mode.dmSize = sizeof(DEVMODEW);
  mode.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_COLOR | DM_DUPLEX | DM_COLLATE;
  mode.dmOrientation = DMORIENT_PORTRAIT;
  mode.dmPaperSize = DMPAPER_A4;
  mode.dmCopies = 1;
  mode.dmCollate = DMCOLLATE_TRUE;
  mode.dmColor = DMCOLOR_COLOR;
  mode.dmDuplex = DMDUP_SIMPLEX;
  if (!printer.IsEmpty()) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(ToQ(printer));
    if (!info.isNull() && info.defaultPageSize().windowsId() > 0)
      mode.dmPaperSize = static_cast<short>(info.defaultPageSize().windowsId());
    // The queue's own defaults (lpoptions -p NAME -o ...).
    if (!info.isNull()) {
      if (cups_dest_t* pDest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.UTF8Encode().c_str(), nullptr)) {
        std::vector<std::pair<std::string, std::string>> defaults;
        for (int i = 0; i < pDest->num_options; ++i)
          defaults.emplace_back(pDest->options[i].name, pDest->options[i].value);
        cupsFreeDests(1, pDest);
        ApplyCupsOptions(defaults, mode);
      }
    }
  }
  return mode;
}

std::vector<std::pair<std::string, std::string>> BuildCupsOptions(const DEVMODEW& mode) {
  std::vector<std::pair<std::string, std::string>> options;
  const QPageSize::PageSizeId id = QPageSize::id(static_cast<int>(mode.dmPaperSize));
  if (mode.dmPaperSize == DMPAPER_USER && mode.dmPaperWidth > 0 && mode.dmPaperLength > 0) {
    // A paper of the user's size, in millimetres.
    char media[64];
    std::snprintf(media, sizeof media, "Custom.%gx%gmm", mode.dmPaperWidth / 10.0, mode.dmPaperLength / 10.0);
    options.emplace_back("media", media);
  } else if (mode.dmPaperSize > 0 && id != QPageSize::Custom) {
    // CUPS names papers as the PPD keys do ("A4", "Letter").
    options.emplace_back("media", QPageSize::key(id).toStdString());
  }
  const int copies = mode.dmCopies < 1 ? 1 : (mode.dmCopies > 999 ? 999 : mode.dmCopies);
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

void ApplyCupsOptions(const std::vector<std::pair<std::string, std::string>>& options, DEVMODEW& mode) {
  for (const auto& [name, value] : options) {
    if (name == "media" || name == "PageSize") {
      double w = 0, h = 0;
      if (std::sscanf(value.c_str(), "Custom.%lfx%lfmm", &w, &h) == 2 && w > 0 && h > 0 && w < 3276 && h < 3276) {
        mode.dmPaperSize = DMPAPER_USER;
        mode.dmPaperWidth = static_cast<short>(w * 10 + 0.5);
        mode.dmPaperLength = static_cast<short>(h * 10 + 0.5);
        continue;
      }
      // The PPD key ("A4", "Letter") of a known paper.
      QPageSize::PageSizeId id = QPageSize::Custom;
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
      const int copies = std::atoi(value.c_str());
      if (copies >= 1)
        mode.dmCopies = static_cast<short>(copies > 999 ? 999 : copies);
    } else if (name == "collate") {
      mode.dmCollate = value == "true" ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
    } else if (name == "sides") {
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

int CupsPrintFile(const std::string& printer, const std::string& file, const std::string& title,
                  const std::vector<std::pair<std::string, std::string>>& options, std::string* pError) {
  if (auto hook = Copy(PrintHook()))
    return hook(printer, file, title, options, pError);
  cups_option_t* pOptions = nullptr;
  int count = 0;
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

int GetCupsJobStatus(const std::string& printer, int jobId) {
  if (auto hook = Copy(StatusHook()))
    return hook(printer, jobId);
  if (jobId <= 0)
    return -1;
  cups_job_t* pJobs = nullptr;
  const int n = cupsGetJobs(&pJobs, printer.empty() ? nullptr : printer.c_str(), 0, CUPS_WHICHJOBS_ALL);
  int status = -1;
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
