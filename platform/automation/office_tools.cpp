#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string_view>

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

// How LibreOffice is started. Its `soffice` is a shell script that starts a
// watchdog (oosplash), which looks for Java and starts soffice.bin, starting
// it again when it asks for a restart (after setting a new profile up). In
// LibreOffice's own program folder soffice.bin is started directly, with
// what the script sets and the restart done here: the script and the
// watchdog cost a conversion some 10 ms and nothing in it needs Java. Any
// other program (another layout, a stand-in) is started as it is.
struct OfficeStart {
  std::string program;
  bool direct = false;
  std::string version;  // of the installation, for the profile; may be empty
};

// The installation's version ("7.4"), read from its main settings file;
// empty when it cannot be read.
std::string InstalledVersion(const std::string& programFolder) {
  const std::string path = JoinPath(programFolder, "../share/registry/main.xcd");
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat st {};
  void* map = MAP_FAILED;
  if (::fstat(fd, &st) == 0 && st.st_size > 0)
    map = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (map == MAP_FAILED) return {};
  const std::string_view text(static_cast<const char*>(map), static_cast<size_t>(st.st_size));
  std::string version;
  const size_t key = text.find("<prop oor:name=\"ooSetupVersion\">");
  const size_t open = key == std::string_view::npos ? key : text.find("<value>", key);
  const size_t close = open == std::string_view::npos ? open : text.find("</value>", open);
  if (close != std::string_view::npos && open - key < 64 && close - open < 40)
    version = std::string(text.substr(open + 7, close - open - 7));
  ::munmap(map, static_cast<size_t>(st.st_size));
  return version;
}

OfficeStart StartOf(const std::string& office) {
  static std::mutex mutex;
  static std::string cachedFor;
  static OfficeStart cached;
  std::lock_guard<std::mutex> lock(mutex);
  if (office == cachedFor) return cached;
  OfficeStart start;
  start.program = office;
  std::error_code ec;
  const fs::path real = fs::canonical(office, ec);
  if (!ec && real.filename() == "soffice") {
    const std::string folder = real.parent_path().string();
    const std::string binary = JoinPath(folder, "soffice.bin");
    if (IsExecutable(binary) && IsExecutable(JoinPath(folder, "oosplash"))) {
      start.program = binary;
      start.direct = true;
      start.version = InstalledVersion(folder);
    }
  }
  cachedFor = office;
  cached = start;
  return start;
}

// soffice.bin's answer that it wants to be started again with the same
// arguments (its first start on a new profile ends so).
constexpr int kOfficeRestart = 81;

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

namespace {

// A PDF that ends as a whole PDF file does ("%%EOF" after the last
// cross-reference). LibreOffice writes its PDF from start to end and never
// appends to it, so a file of its that ends so is whole.
bool EndsAsWholePdf(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  char tail[64];
  ssize_t n = 0;
  if (::fstat(fd, &st) == 0 && st.st_size > 16) {
    const off_t from = st.st_size > static_cast<off_t>(sizeof(tail)) ? st.st_size - sizeof(tail) : 0;
    n = ::pread(fd, tail, static_cast<size_t>(st.st_size - from), from);
  }
  ::close(fd);
  while (n > 0 && (tail[n - 1] == '\n' || tail[n - 1] == '\r' || tail[n - 1] == ' ' ||
                   tail[n - 1] == '\0'))
    --n;
  return n >= 5 && std::memcmp(tail + n - 5, "%%EOF", 5) == 0;
}

enum class OfficeOutcome { PdfWhole, Ended, TimedOut };

// Waits for LibreOffice to end, or for its PDF to be whole before that
// (LibreOffice then takes some 30 ms more to close). `watch` is an
// inotify descriptor on the output folder, -1 to wait for the end alone.
OfficeOutcome WaitForOffice(ChildProcess& child, int watch, const std::string& pdf,
                            std::chrono::steady_clock::time_point deadline) {
  using Clock = std::chrono::steady_clock;
  const std::string name = fs::path(pdf).filename().string();
  int ended = -1;
#ifdef SYS_pidfd_open
  if (watch >= 0) ended = static_cast<int>(syscall(SYS_pidfd_open, child.GetPid(), 0));
#endif
  if (ended < 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return child.Wait(static_cast<DWORD>(std::max<int64_t>(left.count(), 1)), true) ==
                   ChildProcess::WaitResult::Exited
               ? OfficeOutcome::Ended
               : OfficeOutcome::TimedOut;
  }
  OfficeOutcome outcome = OfficeOutcome::TimedOut;
  for (;;) {
    if (!child.IsRunning()) {
      outcome = OfficeOutcome::Ended;
      break;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    struct pollfd fds[2] = {{ended, POLLIN, 0}, {watch, POLLIN, 0}};
    if (::poll(fds, 2, static_cast<int>(left.count()) + 1) < 0 && errno != EINTR) break;
    if (fds[1].revents & POLLIN) {
      alignas(struct inotify_event) char buffer[4096];
      const ssize_t n = ::read(watch, buffer, sizeof(buffer));
      bool written = false;
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
        if (event->len > 0 && name == event->name) written = true;
        at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
      }
      if (written && EndsAsWholePdf(pdf)) {
        outcome = OfficeOutcome::PdfWhole;
        break;
      }
    }
  }
  ::close(ended);
  if (outcome == OfficeOutcome::TimedOut && child.Kill()) child.Wait();
  return outcome;
}

}  // namespace

struct OfficeConversion::State {
  OfficeProfile profile;
  std::unique_ptr<ChildProcess> closing;  // LibreOffice, ending after its PDF was whole
  // The temporary folder LibreOffice runs with (its TMPDIR), made for the
  // conversion and removed once LibreOffice has ended: what it leaves
  // there when it ends badly (its own "lu*.tmp" folder among them) goes too.
  std::string temporary;
  void RemoveTemporary() {
    std::error_code ec;
    if (!temporary.empty()) fs::remove_all(temporary, ec);
    temporary.clear();
  }
};

OfficeConversion::OfficeConversion() : state_(std::make_unique<State>()) {}

OfficeConversion::~OfficeConversion() { Finish(); }

void OfficeConversion::Finish() {
  if (!state_) return;
  if (state_->closing) {
    ChildProcess& child = *state_->closing;
    // A LibreOffice that hangs or fails while closing may have left its
    // profile half written: the next conversion sets a new one up.
    if (child.Wait(OfficeTimeoutMs(), true) != ChildProcess::WaitResult::Exited ||
        child.GetExitCode() != 0)
      state_->profile.Discard();
    state_->closing.reset();
  }
  state_->RemoveTemporary();
}

bool OfficeConversion::Run(const std::string& source, const std::string& folder, std::string* pdf,
                           std::string* error, const std::function<void()>& started) {
  Finish();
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
  // The PDF is taken as soon as it is whole, while LibreOffice closes.
  int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (watch >= 0 && ::inotify_add_watch(watch, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
    ::close(watch);
    watch = -1;
  }
  struct WatchCloser {
    int fd;
    ~WatchCloser() {
      if (fd >= 0) ::close(fd);
    }
  } closer{watch};
  // A LibreOffice still closing keeps its temporary folder until Finish;
  // every other end of the run removes it here.
  state_->temporary = CreateTempDir("", "fvlotmp-");
  struct TemporaryRemover {
    State* state;
    ~TemporaryRemover() {
      if (!state->closing) state->RemoveTemporary();
    }
  } remover{state_.get()};
  // The kept profile first; a start that fails on it throws it away and
  // tries once more on a new one. A conversion that overruns its time ends
  // there, its profile thrown away too: the document may be what hangs.
  const OfficeStart start = StartOf(office);
  OfficeProfile& profile = state_->profile;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!profile.Acquire(error)) return false;
    if (!start.version.empty()) profile.RecordVersion(start.version);
    const std::vector<std::string> argv = {
        start.program, "-env:UserInstallation=file://" + profile.Path(), "--headless",
        "--invisible", "--nologo", "--norestore", "--nolockcheck", "--convert-to", "pdf",
        "--outdir", folder, absolute};
    int exitCode = -1;
    // One time budget for the conversion, whatever restarts it takes.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(OfficeTimeoutMs());
    for (int run = 0; run < 3; ++run) {
      auto child = std::make_unique<ChildProcess>();
      child->SetDiscardOutput(true);
      // What LibreOffice's start script sets for it.
      if (start.direct) child->SetEnvironment("SAL_ENABLE_FILE_LOCKING", "1");
      if (!state_->temporary.empty()) child->SetEnvironment("TMPDIR", state_->temporary);
      if (!child->Start(argv, folder)) {
        *error = "LibreOffice cannot be started";
        return false;
      }
      if (started && attempt == 0 && run == 0) started();
      const OfficeOutcome outcome = WaitForOffice(*child, closer.fd, *pdf, deadline);
      if (outcome == OfficeOutcome::TimedOut) {
        profile.Discard();
        *error = "LibreOffice did not finish the conversion in time";
        return false;
      }
      if (outcome == OfficeOutcome::PdfWhole) {
        if (CountPdfPages(*pdf) > 0) {
          state_->closing = std::move(child);
          return true;
        }
        // Whole to look at, yet unreadable: LibreOffice's end tells.
        child->Wait(OfficeTimeoutMs(), true);
      }
      exitCode = child->GetExitCode();
      if (!start.direct || exitCode != kOfficeRestart) break;
    }
    if (exitCode == 0 && CountPdfPages(*pdf) > 0) return true;
    if (exitCode == 0 || !profile.IsKept()) break;
    profile.Discard();
  }
  *error = "LibreOffice could not convert \"" + source + "\"";
  return false;
}

bool ConvertToPdf(const std::string& source, const std::string& folder, std::string* pdf,
                  std::string* error) {
  OfficeConversion conversion;
  const bool converted = conversion.Run(source, folder, pdf, error);
  conversion.Finish();
  return converted;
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

struct PrintAhead::Job {
  ChildProcess child;
  int input = -1;   // our end of the spooler's standard input
  int errors = -1;  // what it writes on its standard error (an unnamed file)
  ~Job() {
    // Never handed a document, it ends on the empty job at once. It is
    // waited for here: nothing of a conversion outlives it, and no thread
    // of this library is left waiting for it when the host unloads it.
    if (input >= 0) ::close(input);
    if (child.IsRunning()) child.Wait(5000, true);
    if (errors >= 0) ::close(errors);
  }
};

PrintAhead::PrintAhead() = default;
PrintAhead::~PrintAhead() = default;

bool PrintAhead::IsStarted() const { return job_ != nullptr; }

bool PrintAhead::Start() {
  if (job_) return true;
  const std::string spooler = FindSpooler();
  if (spooler.empty()) return false;
  auto job = std::make_unique<Job>();
  // A socket, not a pipe: a spooler that ended early refuses what is sent
  // with an error, where a pipe would raise SIGPIPE in the host.
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
  job->input = ends[0];
  std::string errorPath = CreateTempFile("", "fvspool-", ".log");
  if (!errorPath.empty()) {
    job->errors = ::open(errorPath.c_str(), O_RDWR | O_CLOEXEC);
    ::unlink(errorPath.c_str());
  }
  job->child.SetStandardInput(ends[1]);
  if (job->errors >= 0) job->child.SetStandardError(job->errors);
  const bool started = job->child.Start({spooler, "--quiet", "--creator-job", "-"});
  ::close(ends[1]);
  if (!started) return false;
  ::shutdown(job->input, SHUT_RD);
  job_ = std::move(job);
  return true;
}

bool PrintAhead::Print(const std::string& pdf, std::string* error) {
  if (!job_) {
    *error = "the printer's job was not started";
    return false;
  }
  std::unique_ptr<Job> job = std::move(job_);
  bool sent = false;
  if (const int fd = ::open(pdf.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
    sent = true;
    char buffer[65536];
    ssize_t n;
    while (sent && (n = ::read(fd, buffer, sizeof(buffer))) != 0) {
      if (n < 0) {
        if (errno != EINTR) sent = false;
        continue;
      }
      for (ssize_t done = 0; sent && done < n;) {
        const ssize_t m = ::send(job->input, buffer + done, static_cast<size_t>(n - done), MSG_NOSIGNAL);
        if (m < 0 && errno == EINTR) continue;
        if (m <= 0) sent = false;
        else done += m;
      }
    }
    ::close(fd);
  }
  // The end of the input is the end of the document (or, unsent, an empty
  // job that prints nothing).
  ::close(job->input);
  job->input = -1;
  const bool ended = job->child.Wait(OfficeTimeoutMs(), true) == ChildProcess::WaitResult::Exited;
  const bool printed = sent && ended && job->child.GetExitCode() == 0;
  // What the spooler said of the job reaches the same place as before.
  if (job->errors >= 0 && ::lseek(job->errors, 0, SEEK_SET) == 0) {
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(job->errors, buffer, sizeof(buffer))) > 0)
      if (::write(STDERR_FILENO, buffer, static_cast<size_t>(n)) < 0) break;
  }
  if (!printed) {
    *error = sent ? "the document could not be printed to \"" + Utf16ToUtf8(kVirtualPrinterName) + "\""
                  : "the document \"" + pdf + "\" cannot be handed to the printer";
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
