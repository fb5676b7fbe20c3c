// The printer's CUPS queue against a real CUPS scheduler: a private cupsd
// (its own configuration, spool and state folders, listening only on
// 127.0.0.1 at a free port), the queue installed as the README says, and a
// PDF, a text file and a PostScript file printed through it.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/paths/user_names.h"
#include "platform/paths/utf16_conversion.h"
#include "platform/process/ChildProcess.h"
#include "platform/registry/registry.h"
#include "testing/ScopedTempDir.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/pdf_bytes.h"
#include "testing/test_paths.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr char kCupsd[] = "/usr/sbin/cupsd";
constexpr char kQueue[] = "Quillon_Printer";

void WriteAll(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// A port nobody listens on now.
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof(address);
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
    port = ntohs(address.sin_port);
  close(fd);
  return port;
}

// A cupsd of this test alone. Its folder is under /tmp and open for
// reading: as root, CUPS runs its filters as the account "lp", which must
// reach the spool folder.
class PrivateCups {
 public:
  ~PrivateCups() {
    Stop();
    std::error_code ec;
    if (!root_.empty()) fs::remove_all(root_, ec);
  }

  // False with the reason when cupsd cannot be started at all.
  bool Start(const std::string& registry, std::string* why) {
    char folder[] = "/tmp/spoolix-cups.XXXXXX";
    if (!mkdtemp(folder)) {
      *why = "no temporary folder";
      return false;
    }
    root_ = folder;
    chmod(folder, 0755);
    for (const char* sub : {"etc/ppd", "spool/tmp", "cache", "state", "log", "lib/backend"})
      fs::create_directories(root_ + "/" + sub);
    // The system's filters and helpers; the backend installed as the
    // README says (mode 0700, so that a root cupsd runs it as root).
    for (const char* sub : {"filter", "daemon", "cgi-bin", "monitor", "notifier"})
      fs::create_symlink(std::string("/usr/lib/cups/") + sub, root_ + "/lib/" + sub);
    const std::string backend = root_ + "/lib/backend/spoolix";
    fs::copy_file(fvtest::SourceDir() + "/tools/cups/spoolix", backend);
    chmod(backend.c_str(), 0700);
    port_ = FreePort();
    WriteAll(root_ + "/etc/cupsd.conf",
             "Listen 127.0.0.1:" + std::to_string(port_) +
                 "\nLogLevel info\nBrowsing No\nDefaultAuthType None\n"
                 "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                 "DefaultPolicy open\n<Policy open>\n  <Limit All>\n    AuthType None\n"
                 "    Order allow,deny\n    Allow all\n  </Limit>\n</Policy>\n");
    WriteAll(root_ + "/etc/cups-files.conf",
             "ServerRoot " + root_ + "/etc\nServerBin " + root_ + "/lib\nDataDir /usr/share/cups\n"
             "RequestRoot " + root_ + "/spool\nTempDir " + root_ + "/spool/tmp\nCacheDir " +
             root_ + "/cache\nStateDir " + root_ + "/state\nAccessLog " + root_ +
             "/log/access_log\nErrorLog " + root_ + "/log/error_log\nPageLog " + root_ +
             "/log/page_log\nPrintcap " + root_ + "/printcap\n"
             // What /usr/local/bin would give the backend, and the test's
             // registry (where the output folder is set).
             "SetEnv SPOOLIX_SPOOL " FV_SPOOLIX_SPOOL "\nSetEnv FOLIVANE_REGISTRY_DIR " + registry +
             "\n");
    cupsd_.SetDiscardOutput(true);
    if (!cupsd_.Start({kCupsd, "-f", "-c", root_ + "/etc/cupsd.conf", "-s",
                       root_ + "/etc/cups-files.conf"})) {
      *why = "cupsd cannot be run";
      return false;
    }
    for (int i = 0; i < 150; ++i) {
      if (!cupsd_.IsRunning()) break;
      if (Run({"lpstat", "-h", Server(), "-r"}).output.find("scheduler is running") !=
          std::string::npos)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    *why = "cupsd did not start: " + ReadAll(root_ + "/log/error_log");
    return false;
  }

  void Stop() {
    if (!cupsd_.IsRunning()) return;
    kill(cupsd_.GetPid(), SIGTERM);
    if (cupsd_.Wait(10000) != ChildProcess::WaitResult::Exited) cupsd_.Kill();
  }

  std::string Server() const { return "127.0.0.1:" + std::to_string(port_); }
  std::string ErrorLog() const { return ReadAll(root_ + "/log/error_log"); }
  static fvtest::ToolResult Run(const std::vector<std::string>& argv) { return fvtest::RunTool(argv); }

 private:
  std::string root_;
  int port_ = 0;
  ChildProcess cupsd_;
};

TEST(CupsQueue, PrintsPdfTextAndPostScriptThroughTheReadmeQueue) {
  ASSERT_TRUE(fs::exists(kCupsd)) << "cupsd is missing: install the package cups (tools/setup.sh)";
  // lpadmin lives in /usr/sbin, which a user's PATH may lack.
  const std::string lpadmin = fvtest::IsToolAvailable("lpadmin") ? "lpadmin" : "/usr/sbin/lpadmin";
  ASSERT_TRUE(fs::exists("/usr/sbin/lpadmin") || lpadmin == "lpadmin")
      << "lpadmin is missing: install the package cups-client (tools/setup.sh)";
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  fvtest::ScopedTempDir dir;
  // The General page's folder of the job's user (this user: lp sends the
  // jobs as the current user).
  const std::string out = dir.Child("out");
  fs::create_directories(out);
  {
    HKEY key = nullptr;
    const std::u16string path = u"Software\\Tessal\\Docweaver\\" + Utf8ToUtf16(GetUserName());
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                             KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetString(key, u"Folder", REG_SZ, Utf8ToUtf16(out));
    RegCloseKey(key);
  }
  const char* registry = std::getenv("FOLIVANE_REGISTRY_DIR");
  ASSERT_TRUE(registry && *registry) << "the test runs in testing/run-test.sh's sandbox";

  PrivateCups cups;
  std::string why;
  if (!cups.Start(registry, &why)) GTEST_SKIP() << "no CUPS scheduler can be started here: " << why;

  // The README's step against this server.
  fvtest::ToolResult r = PrivateCups::Run({lpadmin, "-h", cups.Server(), "-p", kQueue, "-E", "-v",
                                           "spoolix:/", "-P",
                                           fvtest::SourceDir() + "/tools/cups/spoolix.ppd"});
  ASSERT_EQ(r.status, 0) << r.output;

  const std::string pdf = dir.Child("report.pdf"), text = dir.Child("notes.txt"),
                    ps = dir.Child("drawing.ps");
  const std::string content = "BT /F1 14 Tf 20 200 Td (Kestrel report) Tj ET";
  WriteAll(pdf, fvtest::MakePdfBytes(
                    {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                     "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R "
                     "/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                     ">> >> >> >>",
                     "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                         "\nendstream"}));
  WriteAll(text, "Heron notes from the text queue\nsecond line\n");
  WriteAll(ps, "%!PS-Adobe-3.0\n/Helvetica findfont 18 scalefont setfont\n72 700 moveto "
               "(Cormorant drawing) show\nshowpage\n");
  struct Job {
    std::string file, title, words;
  };
  const Job jobs[] = {{pdf, "Report", "Kestrel report"},
                      {text, "Notes", "Heron notes from the text queue"},
                      {ps, "Drawing", "Cormorant drawing"}};
  for (const Job& job : jobs) {
    r = PrivateCups::Run({"lp", "-h", cups.Server(), "-d", kQueue, "-t", job.title, job.file});
    ASSERT_EQ(r.status, 0) << r.output;
  }
  // Each PDF appears under its title once its job is done.
  for (int i = 0; i < 600; ++i) {
    bool all = true;
    for (const Job& job : jobs) all = all && fs::exists(out + "/" + job.title + ".pdf");
    if (all && PrivateCups::Run({"lpstat", "-h", cups.Server(), "-o", kQueue}).output.empty()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  for (const Job& job : jobs) {
    SCOPED_TRACE(job.title);
    const std::string printed = out + "/" + job.title + ".pdf";
    ASSERT_TRUE(fs::is_regular_file(printed)) << cups.ErrorLog();
    const fvtest::ToolResult check = fvtest::QpdfCheck(printed);
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_NE(fvtest::RunTool({"pdftotext", "-q", printed, "-"}).output.find(job.words),
              std::string::npos);
  }
  r = PrivateCups::Run({"lpstat", "-h", cups.Server(), "-W", "completed", "-o", kQueue});
  EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 3) << r.output;
  cups.Stop();
}

}  // namespace
}  // namespace platform
