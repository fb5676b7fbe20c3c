#include "platform/spool/spool_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/core/fx_file_replace.h"
#include "platform/ddi/last_error.h"
#include "platform/filemap/map_data_format.h"
#include "platform/filemap/user_lock.h"
#include "platform/ddi/printer_spooler.h"
#include "platform/ddi/property_sheet_ui.h"
#include "platform/paths/utf16_conversion.h"
#include "platform/paths/path_names.h"
#include "platform/paths/special_folders.h"
#include "platform/paths/user_names.h"
#include "platform/registry/registry.h"
#include "platform/spool/PrinterDriverLibrary.h"
#include "platform/spool/job_replay.h"

namespace platform {
namespace {

// The job settings file path kept after the public part of a device mode.
constexpr size_t kPublicSize = sizeof(DEVMODEW);

std::string Hex(DWORD value) {
  char text[16];
  std::snprintf(text, sizeof(text), "0x%08X", value);
  return text;
}

std::string Utf8(const WCHAR* text, size_t maxUnits) {
  std::u16string value;
  for (size_t i = 0; i < maxUnits && text[i]; ++i) value.push_back(text[i]);
  return Utf16ToUtf8(value);
}

class OpenedPrinter {
 public:
  explicit OpenedPrinter(const std::u16string& name) {
    spooler::OpenPrinterW(name.c_str(), &handle_);
  }
  ~OpenedPrinter() {
    if (handle_) spooler::ClosePrinter(handle_);
  }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_ = nullptr;
};

// Whether the printer opened; when not, says so on `err`.
bool IsOpen(const OpenedPrinter& printer, const std::u16string& name, std::ostream& err) {
  if (printer.get()) return true;
  err << "Cannot open the printer \"" << Utf16ToUtf8(name) << "\".\n";
  return false;
}

// A printer's name as the NUL-terminated string the library's calls take.
std::vector<WCHAR> NameBuffer(const std::u16string& name) {
  std::vector<WCHAR> buffer(name.begin(), name.end());
  buffer.push_back(0);
  return buffer;
}

void PrintDevMode(const std::vector<BYTE>& bytes, std::ostream& out) {
  if (bytes.size() < kPublicSize) return;
  const auto* dm = reinterpret_cast<const DEVMODEW*>(bytes.data());
  out << "Device name: " << Utf8(dm->dmDeviceName, 32) << "\n";
  out << "Fields: " << Hex(dm->dmFields) << "\n";
  out << "Orientation: " << (dm->dmOrientation == 2 ? "landscape" : "portrait") << " ("
      << dm->dmOrientation << ")\n";
  out << "Paper: " << dm->dmPaperSize << " \"" << Utf8(dm->dmFormName, 32) << "\", "
      << dm->dmPaperWidth << " x " << dm->dmPaperLength << " (tenths of a millimetre)\n";
  out << "Resolution: " << dm->dmPrintQuality << " dpi\n";
  if (dm->dmDriverExtra > 0 && bytes.size() >= kPublicSize + dm->dmDriverExtra) {
    const auto* path = reinterpret_cast<const WCHAR*>(bytes.data() + kPublicSize);
    out << "Job settings file: " << Utf8(path, dm->dmDriverExtra / 2) << "\n";
  }
}

std::string JobFileOf(const std::vector<BYTE>& bytes) {
  if (bytes.size() < kPublicSize) return {};
  const auto* dm = reinterpret_cast<const DEVMODEW*>(bytes.data());
  if (dm->dmDriverExtra == 0 || bytes.size() < kPublicSize + dm->dmDriverExtra) return {};
  return Utf8(reinterpret_cast<const WCHAR*>(bytes.data() + kPublicSize), dm->dmDriverExtra / 2);
}

// Copies through a temporary file beside the target, renamed into place as
// every replacement of a file is (FX_FileReplacement).
bool CopyFileSafely(const std::string& from, const std::string& to, std::string* error) {
  std::ifstream in(from, std::ios::binary);
  if (!in) {
    *error = "cannot read \"" + from + "\"";
    return false;
  }
  FX_ReplaceResult result = FX_ReplaceResult::kCannotCreate;
  std::unique_ptr<FX_FileReplacement> out = FX_FileReplacement::Begin(to, &result);
  char buffer[65536];
  while (out && in) {
    in.read(buffer, sizeof buffer);
    if (in.gcount() > 0 && !out->Write(buffer, static_cast<size_t>(in.gcount()))) result = FX_ReplaceResult::kCannotWrite;
    if (result == FX_ReplaceResult::kCannotWrite) break;
  }
  if (out && result != FX_ReplaceResult::kCannotWrite && !in.bad()) result = out->Commit();
  else if (out) result = FX_ReplaceResult::kCannotWrite;
  if (result != FX_ReplaceResult::kDone) {
    *error = FX_ReplaceResultText(result);
    return false;
  }
  return true;
}

// The library's property pages (its document or device sheets, called
// through `sheets`) in a sheet of `caption`, shown until it is closed:
// IDOK or IDCANCEL in `outcome`. False when there is nothing to show, with
// the reason on `err`.
bool ShowPropertySheet(const std::u16string& caption, LPARAM header,
                       const std::function<LONG(PROPSHEETUI_INFO*)>& sheets, const SheetRunner& run,
                       std::ostream& err, int* outcome) {
  std::unique_ptr<PropertySheetHost> host = MakePropertySheet(caption);
  if (!host) {
    err << "No property sheet can be shown here.\n";
    return false;
  }
  PROPSHEETUI_INFO info = {};
  info.cbSize = sizeof(info);
  info.Version = 0x0100;
  info.Reason = PROPSHEETUI_REASON_INIT;
  info.hComPropSheet = host->GetComPropSheet();
  info.pfnComPropSheet = host->GetComPropSheetCallback();
  info.lParamInit = header;
  if (sheets(&info) <= 0 || host->GetPageCount() == 0) {
    err << "The printer added no property pages.\n";
    return false;
  }
  *outcome = host->Run(run);
  host->DestroyPages();
  info.Reason = PROPSHEETUI_REASON_DESTROY;
  sheets(&info);
  return true;
}

}  // namespace

int PrintCapabilities(PrinterInterfaceLibrary& library, const SpoolOptions& options,
                      std::ostream& out, std::ostream& err) {
  OpenedPrinter printer(options.printer);
  if (!IsOpen(printer, options.printer, err)) return 2;
  std::vector<WCHAR> name = NameBuffer(options.printer);
  for (WORD capability = DC_FIELDS; capability <= DC_NUP; ++capability) {
    const DWORD answer =
        library.DrvDeviceCapabilities(printer.get(), name.data(), capability, nullptr, nullptr);
    out << GetDeviceCapabilityName(capability) << " (" << capability << "): " << answer;
    if (answer > 0xFFFF) out << " (" << Hex(answer) << ")";
    if (capability == DC_BINNAMES && answer == 1) {
      WCHAR bin[24] = {};
      library.DrvDeviceCapabilities(printer.get(), name.data(), capability, bin, nullptr);
      out << " \"" << Utf8(bin, 24) << "\"";
    } else if (capability == DC_ENUMRESOLUTIONS && answer == 1) {
      LONG resolution[2] = {};
      library.DrvDeviceCapabilities(printer.get(), name.data(), capability, resolution, nullptr);
      out << " " << resolution[0] << " x " << resolution[1] << " dpi";
    }
    out << "\n";
  }

  // The printer's default device mode, asked of the driver as the spooler
  // asks it for the printer's defaults: the public part alone, as the
  // conversion reports it (a job's settings file belongs to a job).
  std::vector<BYTE> defaults(kPublicSize, 0);
  LONG size = static_cast<LONG>(defaults.size());
  if (library.DrvConvertDevMode(name.data(), nullptr, reinterpret_cast<DEVMODEW*>(defaults.data()),
                                &size, CDM_DRIVER_DEFAULT)) {
    defaults.resize(std::min<size_t>(defaults.size(), static_cast<size_t>(std::max<LONG>(size, 0))));
    out << "Default device mode:\n";
    PrintDevMode(defaults, out);
  } else {
    out << "Default device mode: none (the printer gave no default)\n";
  }

  const DWORD count =
      library.DrvDeviceCapabilities(printer.get(), name.data(), DC_PAPERS, nullptr, nullptr);
  if (count == 0xFFFFFFFF || count == 0) return 0;
  std::vector<WORD> papers(count);
  std::vector<LONG> sizes(2 * count);
  std::vector<WCHAR> names(static_cast<size_t>(count) * CCHPAPERNAME);
  library.DrvDeviceCapabilities(printer.get(), name.data(), DC_PAPERS, papers.data(), nullptr);
  library.DrvDeviceCapabilities(printer.get(), name.data(), DC_PAPERSIZE, sizes.data(), nullptr);
  library.DrvDeviceCapabilities(printer.get(), name.data(), DC_PAPERNAMES, names.data(), nullptr);
  out << "Forms (paper number, name, width x height in tenths of a millimetre):\n";
  for (DWORD i = 0; i < count; ++i) {
    out << "  " << papers[i] << "  " << Utf8(&names[i * CCHPAPERNAME], CCHPAPERNAME) << "  "
        << sizes[2 * i] << " x " << sizes[2 * i + 1] << "\n";
  }
  return 0;
}

namespace {

// The printer's device mode: sized first, then filled from `input` (when
// given) either directly or through the document property sheet. 0 when
// `devMode` holds it, 1 when the sheet was cancelled, 2 on failure.
int ObtainDevMode(PrinterInterfaceLibrary& library, const SpoolOptions& options, HANDLE printer,
                  const DEVMODEW* input, bool sheet, const SheetRunner& run,
                  std::vector<BYTE>* devMode, std::ostream& out, std::ostream& err) {
  std::vector<WCHAR> name = NameBuffer(options.printer);
  DOCUMENTPROPERTYHEADER header = {};
  header.cbSize = sizeof(header);
  header.hPrinter = printer;
  header.pszPrinterName = name.data();
  const LONG size = library.DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&header));
  if (size < static_cast<LONG>(kPublicSize)) {
    err << "The printer did not report the size of its device mode.\n";
    return 2;
  }
  devMode->assign(static_cast<size_t>(size), 0);
  DEVMODEW in = {};
  if (input) in = *input;
  header.pdmIn = input ? &in : nullptr;
  header.pdmOut = reinterpret_cast<DEVMODEW*>(devMode->data());
  header.cbOut = static_cast<DWORD>(size);
  header.fMode = DM_OUT_BUFFER | (input ? DM_IN_BUFFER : 0);
  if (!sheet) {
    if (library.DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&header)) <= 0) {
      err << "The printer could not make its device mode.\n";
      return 2;
    }
    return 0;
  }
  header.fMode |= DM_IN_PROMPT;
  int outcome = IDCANCEL;
  if (!ShowPropertySheet(options.printer + u" Printing Preferences", reinterpret_cast<LPARAM>(&header),
                         [&](PROPSHEETUI_INFO* info) { return library.DrvDocumentPropertySheets(info, 0); },
                         run, err, &outcome))
    return 2;
  if (outcome != IDOK) {
    out << "Cancelled: nothing was changed.\n";
    return 1;
  }
  return 0;
}

// The user's hand-off key (HKEY_CURRENT_USER), where a creator writes
// "FileName" before it prints.
constexpr char16_t kHandOffKey[] = u"Software\\Tessal\\Docweaver";
// This job's own hand-off key: beside the user's, named after the job
// settings file the job's device mode names, which the driver reads too. Two
// jobs never share a settings file, so they never share this key.
constexpr char16_t kJobHandOffFolder[] = u"Software\\Tessal\\Docweaver\\Print Jobs\\";

std::u16string JobHandOffKey(const std::vector<BYTE>& devMode) {
  const std::string jobFile = JobFileOf(devMode);
  if (jobFile.empty()) return {};
  return kJobHandOffFolder + Utf8ToUtf16(GetFileNamePart(jobFile));
}

// What tells one file at a path from the next: device, inode and change
// time (a replacement renamed into place is changed then, even when it
// gets the inode number of the file it replaced).
std::array<uint64_t, 3> FileIdentity(const struct stat& st) {
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
          static_cast<uint64_t>(st.st_ctim.tv_sec) * 1000000000u + static_cast<uint64_t>(st.st_ctim.tv_nsec)};
}

// Writes "FileName" into this job's hand-off key as a creator writes it into
// the user's, so that no other job of the user reads or replaces it.
bool WriteOutputPath(const std::string& path, PreparedJob* prepared, std::string* error) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  if (ec) {
    *error = ec.message();
    return false;
  }
  const std::u16string keyName = JobHandOffKey(prepared->devMode);
  if (keyName.empty()) {
    *error = "the device mode names no job settings file";
    return false;
  }
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, keyName.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                     KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    *error = "the registry key cannot be opened";
    return false;
  }
  prepared->handOffKey = keyName;
  const std::string target = absolute.lexically_normal().string();
  const LONG result = RegSetString(key, u"FileName", REG_SZ, Utf8ToUtf16(target));
  RegCloseKey(key);
  if (result != ERROR_SUCCESS) {
    *error = "the registry value cannot be written";
    return false;
  }
  // What stands at the path now: the job counts as written only when the
  // driver has put a new file there.
  struct stat st;
  prepared->outputBefore = lstat(target.c_str(), &st) == 0 ? FileIdentity(st) : std::array<uint64_t, 3>{0, 0, 0};
  return true;
}

// The document name as a file name: its last path part without control
// characters, a document extension and leading dots, at most 200 bytes
// (cut at a character boundary).
std::string FileNameOf(const std::string& name) {
  const size_t slash = name.find_last_of("/\\");
  std::string clean;
  for (unsigned char c : name.substr(slash == std::string::npos ? 0 : slash + 1))
    if (c >= 0x20 && c != 0x7F) clean.push_back(static_cast<char>(c));
  for (const char* extension : {".pdf", ".ps", ".spxj"}) {
    const size_t n = std::strlen(extension);
    if (clean.size() > n &&
        strcasecmp(clean.c_str() + clean.size() - n, extension) == 0) {
      clean.resize(clean.size() - n);
      break;
    }
  }
  const size_t start = clean.find_first_not_of(". ");
  clean = start == std::string::npos ? std::string() : clean.substr(start);
  while (!clean.empty() && (clean.back() == ' ' || clean.back() == '.')) clean.pop_back();
  if (clean.size() > 200) {
    size_t cut = 200;
    while (cut > 0 && (static_cast<unsigned char>(clean[cut]) & 0xC0) == 0x80) --cut;
    clean.resize(cut);
  }
  return clean.empty() ? "xxxxx" : clean;
}

// Whether a creator's conversion holds the user's hand-off lock: it wrote
// "FileName" for the job it prints now. Another job's probe holds the lock
// for an instant only (two jobs at once each saw the other's and wrote the
// user's "FileName", one job's PDF replacing the other's): only a lock that
// stays held is a creator's, unless the creator that started this job says
// it holds it.
bool CreatorHandOffInProgress(bool creatorJob) {
  for (int attempt = 0; attempt < (creatorJob ? 1 : 25); ++attempt) {
    UserLock probe;
    if (probe.Acquire(kCreatorHandOffLock, false) || !probe.GetError().empty()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace

std::string DefaultOutputFolder() {
  std::string folder = ToPosixPath(ReadGeneralPageFolder());
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  struct stat st;
  if (!folder.empty() && folder[0] == '/' && stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    return folder;
  return GetHomeDir();
}

std::string ReadGeneralPageFolder() {
  HKEY key = nullptr;
  const std::u16string path = u"Software\\Tessal\\Docweaver\\" + Utf8ToUtf16(GetUserName());
  if (RegOpenKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  std::u16string folder = RegGetString(key, u"Folder", REG_MULTI_SZ, u"");
  if (folder.empty()) folder = RegGetString(key, u"Folder", REG_SZ, u"");
  RegCloseKey(key);
  return Utf16ToUtf8(folder);
}

std::string ReserveOutputName(const std::string& folder, const std::string& name,
                              std::string* error, const std::string& from) {
  const std::string stem = FileNameOf(name);
  const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  for (int n = 0; n < 10000; ++n) {
    const std::string candidate =
        base + stem + (n == 0 ? std::string() : " (" + std::to_string(n) + ")") + ".pdf";
    if (!from.empty()) {
      if (link(from.c_str(), candidate.c_str()) == 0) return candidate;
    } else if (const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
               fd >= 0) {
      close(fd);
      return candidate;
    }
    if (errno != EEXIST) {
      *error = "\"" + candidate + "\" cannot be created: " + std::strerror(errno);
      return {};
    }
  }
  *error = "no free file name for \"" + stem + "\" in \"" + folder + "\"";
  return {};
}

std::u16string ReadOutputPath(const std::u16string& handOffKey) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, handOffKey.empty() ? kHandOffKey : handOffKey.c_str(), 0,
                   KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return {};
  std::u16string path = RegGetString(key, u"FileName", REG_SZ, std::u16string());
  RegCloseKey(key);
  return path;
}

int ShowDocumentProperties(PrinterInterfaceLibrary& library, const SpoolOptions& options,
                           std::ostream& out, std::ostream& err, const SheetRunner& run) {
  OpenedPrinter printer(options.printer);
  if (!IsOpen(printer, options.printer, err)) return 2;
  std::vector<BYTE> devMode;
  const int result =
      ObtainDevMode(library, options, printer.get(), nullptr, true, run, &devMode, out, err);
  if (result != 0) return result;
  out << "OK\n";
  PrintDevMode(devMode, out);
  if (!options.saveJobSettings.empty()) {
    const std::string jobFile = JobFileOf(devMode);
    std::string error;
    if (jobFile.empty() || !CopyFileSafely(jobFile, options.saveJobSettings, &error)) {
      err << "Cannot write \"" << options.saveJobSettings << "\": "
          << (error.empty() ? "the device mode names no job settings file" : error) << "\n";
      return 2;
    }
    out << "Job settings saved to " << options.saveJobSettings << "\n";
  }
  return 0;
}

PreparedJob::~PreparedJob() {
  if (printer) spooler::ClosePrinter(printer);
  // The hidden file a job without -o wrote goes (its PDF, when finished,
  // has its own name by then).
  if (!reservedPath.empty()) unlink(reservedPath.c_str());
  if (!handOffKey.empty()) RegDeleteTree(HKEY_CURRENT_USER, handOffKey.c_str());
}

int PrepareJobDevice(PrinterInterfaceLibrary& library, const DEVMODEW* input,
                     const SpoolOptions& options, PreparedJob* prepared, std::ostream& out,
                     std::ostream& err, const SheetRunner& run) {
  std::string error;
  if (!spooler::OpenPrinterW(options.printer.c_str(), &prepared->printer)) {
    err << "ERROR: Cannot open the printer \"" << Utf16ToUtf8(options.printer) << "\".\n";
    return 2;
  }
  const int result = ObtainDevMode(library, options, prepared->printer, input, options.properties,
                                   run, &prepared->devMode, out, err);
  if (result != 0) return result;
  if (!options.jobSettings.empty()) {
    const std::string jobFile = JobFileOf(prepared->devMode);
    if (jobFile.empty() || !CopyFileSafely(options.jobSettings, jobFile, &error)) {
      err << "ERROR: Cannot use the job settings \"" << options.jobSettings << "\": "
          << (error.empty() ? "the device mode names no job settings file" : error) << "\n";
      return 2;
    }
  }
  if (!options.outputPath.empty()) {
    if (!WriteOutputPath(options.outputPath, prepared, &error)) {
      err << "ERROR: Cannot hand over the output path: " << error << "\n";
      return 2;
    }
    return 0;
  }
  // Without -o: a file of this job's own, never one another job writes or
  // wrote, unless a creator handed over the path of the job it runs.
  if (CreatorHandOffInProgress(options.creatorJob)) return 0;
  // The driver writes a hidden file of the folder; the finished PDF then
  // takes the first free name (FinishedJobStatus), so that no empty or
  // half-written file ever stands under it.
  const std::string folder = DefaultOutputFolder();
  std::string hidden = JoinPath(folder, ".spoolix-job-XXXXXX.pdf");
  const int fd = mkstemps(hidden.data(), 4);
  if (fd < 0) {
    err << "ERROR: Cannot choose the output file: \"" << folder << "\": " << std::strerror(errno) << "\n";
    return 2;
  }
  close(fd);
  prepared->reservedPath = hidden;
  prepared->outputFolder = folder;
  prepared->documentName = options.documentName;
  if (!WriteOutputPath(hidden, prepared, &error)) {
    err << "ERROR: Cannot hand over the output path: " << error << "\n";
    return 2;
  }
  return 0;
}

int PrepareRecordedJob(PrinterInterfaceLibrary& library, const std::string& jobPath,
                       const SpoolOptions& options, PreparedJob* prepared, std::ostream& out,
                       std::ostream& err, const SheetRunner& run) {
  std::string error;
  if (!ReadRecordedJob(jobPath, &prepared->job, &error)) {
    err << "ERROR: " << error << "\n";
    return 2;
  }
  // The application's wishes from the job's "devmode" line.
  DEVMODEW input = {};
  input.dmSize = sizeof(DEVMODEW);
  input.dmSpecVersion = DM_SPECVERSION;
  bool hasInput = false;
  for (const RecordedCall& call : prepared->job.calls) {
    if (call.name != "devmode") continue;
    if (!ApplyDevModeFields(call, &input, &error)) {
      err << "ERROR: " << jobPath << ": " << error << "\n";
      return 2;
    }
    hasInput = true;
  }
  return PrepareJobDevice(library, hasInput ? &input : nullptr, options, prepared, out, err, run);
}

int RunPreparedJob(PreparedJob& prepared, const SpoolOptions& options, std::ostream& out,
                   std::ostream& err, const std::string& driverPath) {
  PrinterDriverLibrary driver;
  std::string error;
  if (!driver.Load(driverPath.empty() ? GetPrinterDriverLibraryPath() : driverPath, &error)) {
    err << "ERROR: Cannot load the printer driver: " << error << "\n";
    return 2;
  }
  // A job of the user that hands over map data holds this lock while the
  // data waits for its own job: this job must not take it instead. It
  // holds the lock only while its documents start (where the driver takes
  // map data), never while it draws, so that it keeps no other job waiting.
  // A lock file it cannot use (another user's) refuses the job first.
  {
    UserLock converters;
    if (!converters.Acquire(kMapDataName) && !converters.GetError().empty()) {
      err << "ERROR: the printer's hand-over lock cannot be had: " << converters.GetError() << "\n";
      driver.Unload();
      return 1;
    }
  }
  JobReplayer replayer(driver, prepared.job, err);
  if (replayer.Start(prepared.devMode, prepared.printer, options.printer)) {
    for (const RecordedCall& call : prepared.job.calls) {
      UserLock converters;
      if (call.name == "StartDoc") converters.Acquire(kMapDataName);
      if (!replayer.Play(call)) break;
    }
  }
  const ReplayOutcome outcome = replayer.Finish();
  driver.Unload();
  return FinishedJobStatus(outcome, prepared, options, out, err);
}

int FinishedJobStatus(const ReplayOutcome& outcome, const PreparedJob& prepared,
                      const SpoolOptions& options, std::ostream& out, std::ostream& err) {
  if (outcome.failed || outcome.documents == 0 || outcome.finishedDocuments != outcome.documents) {
    if (outcome.documents == 0 && !outcome.failed)
      err << "ERROR: the job holds no document (StartDoc ... EndDoc)\n";
    return 1;
  }
  const std::u16string written = ReadOutputPath(prepared.handOffKey);
  const std::string fsPath = ToPosixPath(Utf16ToUtf8(written));
  struct stat st;
  // A job with its own output path must have put a new file there (the
  // driver renames a finished file into place); a file that was there
  // before the job proves nothing.
  if (written.empty() || lstat(fsPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
      (!prepared.handOffKey.empty() &&
       FileIdentity(st) == prepared.outputBefore)) {
    err << "ERROR: the driver reported no PDF file\n";
    return 1;
  }
  std::string final = Utf16ToUtf8(written);
  if (!prepared.reservedPath.empty() && fsPath == prepared.reservedPath) {
    std::string error;
    final = ReserveOutputName(prepared.outputFolder, prepared.documentName, &error, fsPath);
    if (final.empty()) {
      err << "ERROR: the PDF cannot be given its name: " << error << "\n";
      return 1;
    }
  }
  if (!options.quiet) out << "Written: " << final << "\n";
  return 0;
}

int PrintRecordedJob(PrinterInterfaceLibrary& library, const std::string& jobPath,
                     const SpoolOptions& options, std::ostream& out, std::ostream& err,
                     const SheetRunner& run, const std::string& driverPath) {
  PreparedJob prepared;
  const int result = PrepareRecordedJob(library, jobPath, options, &prepared, out, err, run);
  if (result != 0) return result == 1 ? 1 : 2;
  return RunPreparedJob(prepared, options, out, err, driverPath);
}

int ShowDeviceProperties(PrinterInterfaceLibrary& library, const SpoolOptions& options,
                         std::ostream& out, std::ostream& err, const SheetRunner& run) {
  OpenedPrinter printer(options.printer);
  if (!IsOpen(printer, options.printer, err)) return 2;
  std::vector<WCHAR> name = NameBuffer(options.printer);
  DEVICEPROPERTYHEADER header = {};
  header.cbSize = sizeof(header);
  header.hPrinter = printer.get();
  header.pszPrinterName = name.data();
  int outcome = IDCANCEL;
  if (!ShowPropertySheet(options.printer + u" Properties", reinterpret_cast<LPARAM>(&header),
                         [&](PROPSHEETUI_INFO* info) { return library.DrvDevicePropertySheets(info, 0); },
                         run, err, &outcome))
    return 2;
  out << (outcome == IDOK ? "OK\n" : "Cancelled\n");
  return outcome == IDOK ? 0 : 1;
}

}  // namespace platform
