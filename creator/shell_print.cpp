// Text and rich text printed to the printer: read, laid out and printed as
// a recorded job, waiting for the job to end.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "creator/Creator.h"
#include "creator/text_documents.h"
#include "platform/automation/automation.h"
#include "platform/paths/path_names.h"
#include "platform/paths/special_folders.h"
#include "platform/paths/temp_files.h"
#include "platform/paths/utf16_conversion.h"
#include "platform/process/ChildProcess.h"

namespace {

namespace fs = std::filesystem;

struct TempTree {
  std::string path;
  ~TempTree() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

// Files larger than this are not laid out (a text file of 64 MiB is some
// 30 000 pages).
constexpr std::uintmax_t kMaxTextFile = 64u << 20;

std::string FindSpooler() {
  if (const char* env = std::getenv("FOLIVANE_SPOOLIX_SPOOL"); env && access(env, X_OK) == 0) return env;
  const std::string here = platform::GetComponentDir(reinterpret_cast<const void*>(&FindSpooler));
  for (const std::string& folder : {here, platform::JoinPath(here, "../.."), platform::GetProgramDir()}) {
    const std::string candidate = platform::JoinPath(folder, "spoolix-spool");
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "spoolix-spool";
}

bool RunSpooler(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {FindSpooler(), "--quiet"};
  argv.insert(argv.end(), args.begin(), args.end());
  platform::ChildProcess child;
  if (!child.Start(argv)) return false;
  return child.Wait(platform::automation::OfficeTimeoutMs(), true) ==
             platform::ChildProcess::WaitResult::Exited &&
         child.GetExitCode() == 0;
}

}  // namespace

int ConvertByShellPrint(Creator* creator, int kind) {
  const std::string source = platform::ToPosixPath(platform::Utf16ToUtf8(creator->source));
  std::error_code ec;
  if (!fs::is_regular_file(source, ec) || fs::file_size(source, ec) > kMaxTextFile) return kCreateFailed;
  std::ifstream file(source, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  TextDocument document;
  if (kind == kKindRichText) {
    if (!ReadRichText(bytes, &document)) return kCreateFailed;
  } else {
    document = ReadPlainText(bytes);
  }
  TempTree folder{platform::CreateTempDir("", "fvtextjob-")};
  if (folder.path.empty()) return kCreateFailed;
  std::string jobPath, error;
  if (!WriteTextJob(document, DefaultPaper(), platform::GetFileNamePart(source), folder.path, &jobPath,
                    &error))
    return kCreateFailed;
  const std::u16string printer =
      creator->printer.empty() ? std::u16string(platform::automation::kVirtualPrinterName) : creator->printer;
  // The creator holds the hand-off lock for this job: the spooler takes
  // "FileName" at once instead of watching whether the lock stays held.
  if (printer == platform::automation::kVirtualPrinterName)
    return RunSpooler({"--creator-job", jobPath}) ? kCreateDone : kCreateFailed;
  // Another printer gets the printed PDF as a CUPS job.
  const std::string pdf = platform::JoinPath(folder.path, "job.pdf");
  if (!RunSpooler({"-o", pdf, jobPath})) return kCreateFailed;
  std::string why;
  return platform::automation::PrintPdf(pdf, printer, &why) ? kCreateDone : kCreateFailed;
}
