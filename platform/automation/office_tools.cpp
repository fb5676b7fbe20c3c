#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "platform/automation/OfficeProfile.h"
#include "platform/automation/automation.h"
#include "platform/paths/path_names.h"
#include "platform/paths/special_folders.h"
#include "platform/paths/temp_files.h"
#include "platform/paths/utf16_conversion.h"
#include "platform/process/ChildProcess.h"

namespace platform::automation {
namespace {

namespace fs = std::filesystem;

bool IsExecutable(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         access(path.c_str(), X_OK) == 0;
}

// A program on PATH; empty when none.
std::string OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path) return {};
  std::string list = path;
  size_t start = 0;
  while (start <= list.size()) {
    const size_t end = std::min(list.find(':', start), list.size());
    const std::string folder = list.substr(start, end - start);
    if (!folder.empty() && folder[0] == '/') {
      const std::string candidate = folder + "/" + name;
      if (IsExecutable(candidate)) return candidate;
    }
    start = end + 1;
  }
  return {};
}

// spoolix-spool: beside this library's program, two folders up from a
// component folder, else on PATH.
std::string FindSpooler() {
  if (const char* env = std::getenv("FOLIVANE_SPOOLIX_SPOOL"); env && IsExecutable(env)) return env;
  const std::string here = GetComponentDir(reinterpret_cast<const void*>(&FindOffice));
  for (const std::string& folder : {here, JoinPath(here, "../.."), GetProgramDir()}) {
    const std::string candidate = JoinPath(folder, "spoolix-spool");
    if (IsExecutable(candidate)) return fs::weakly_canonical(candidate).string();
  }
  return OnPath("spoolix-spool");
}

}  // namespace

std::string FindOffice() {
  if (const char* env = std::getenv("FOLIVANE_SOFFICE"); env && *env)
    return IsExecutable(env) ? std::string(env) : std::string();
  std::string found = OnPath("soffice");
  if (found.empty()) found = OnPath("libreoffice");
  return found;
}

uint32_t OfficeTimeoutMs() {
  if (const char* env = std::getenv("FOLIVANE_OFFICE_TIMEOUT")) {
    const long seconds = std::strtol(env, nullptr, 10);
    if (seconds > 0 && seconds < 3600) return static_cast<uint32_t>(seconds * 1000);
  }
  return 180000;
}

bool ConvertToPdf(const std::string& source, const std::string& folder, std::string* pdf,
                  std::string* error) {
  const std::string office = FindOffice();
  if (office.empty()) {
    *error = "LibreOffice (soffice) is not installed";
    return false;
  }
  std::error_code ec;
  if (!fs::is_regular_file(source, ec)) {
    *error = "the document \"" + source + "\" cannot be read";
    return false;
  }
  const std::string absolute = fs::absolute(source, ec).string();
  const std::string stem = fs::path(absolute).stem().string();
  *pdf = JoinPath(folder, stem + ".pdf");
  // The kept profile first; a start that fails on it throws it away and
  // tries once more on a new one. A conversion that overruns its time ends
  // there, its profile thrown away too: the document may be what hangs.
  OfficeProfile profile;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!profile.Acquire(error)) return false;
    ChildProcess child;
    child.SetDiscardOutput(true);
    const std::vector<std::string> argv = {
        office, "-env:UserInstallation=file://" + profile.Path(), "--headless", "--invisible",
        "--nologo", "--norestore", "--nolockcheck", "--convert-to", "pdf", "--outdir", folder,
        absolute};
    if (!child.Start(argv, folder)) {
      *error = "LibreOffice cannot be started";
      return false;
    }
    if (child.Wait(OfficeTimeoutMs(), true) != ChildProcess::WaitResult::Exited) {
      profile.Discard();
      *error = "LibreOffice did not finish the conversion in time";
      return false;
    }
    if (child.GetExitCode() == 0 && CountPdfPages(*pdf) > 0) return true;
    if (child.GetExitCode() == 0 || !profile.IsKept()) break;
    profile.Discard();
  }
  *error = "LibreOffice could not convert \"" + source + "\"";
  return false;
}

bool PrintPdf(const std::string& pdf, const std::u16string& printer, std::string* error) {
  std::vector<std::string> argv;
  if (printer == kVirtualPrinterName) {
    const std::string spooler = FindSpooler();
    if (spooler.empty()) {
      *error = "spoolix-spool cannot be found";
      return false;
    }
    // Every job printed here is a creator's, which holds the hand-off lock.
    argv = {spooler, "--quiet", "--creator-job", pdf};
  } else {
    const std::string lp = OnPath("lp");
    if (lp.empty()) {
      *error = "lp (CUPS) is not installed";
      return false;
    }
    argv = {lp, "-d", Utf16ToUtf8(printer), pdf};
  }
  ChildProcess child;
  if (!child.Start(argv)) {
    *error = "the printing program cannot be started";
    return false;
  }
  if (child.Wait(OfficeTimeoutMs(), true) != ChildProcess::WaitResult::Exited ||
      child.GetExitCode() != 0) {
    *error = "the document could not be printed to \"" + Utf16ToUtf8(printer) + "\"";
    return false;
  }
  return true;
}

int CountPdfPages(const std::string& pdf) {
  std::error_code ec;
  if (!fs::is_regular_file(pdf, ec)) return 0;
  CPDF_Parser parser;
  if (parser.StartParse(pdf.c_str()) != PDFPARSE_ERROR_SUCCESS) return 0;
  CPDF_Document* doc = parser.GetDocument();
  return doc ? doc->GetPageCount() : 0;
}

}  // namespace platform::automation
