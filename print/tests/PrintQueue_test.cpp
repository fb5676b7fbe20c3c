// A print job handed to a real CUPS queue: a private cupsd of this test
// (its own folders, listening only on 127.0.0.1 at a free port) with a raw
// queue whose backend writes the job and its options into files. The job
// finds the queue among the installed printers, hands it the composed PDF
// with its options through libcups, and the file the queue wrote is that
// print-ready PDF.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "platform/process/ChildProcess.h"
#include "platform/ui/ScriptedModalService.h"
#include "print/CPDE_PrinterMgrImpl.h"
#include "testing/ScopedEnv.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/pdf_bytes.h"

namespace {

namespace fs = std::filesystem;

constexpr char kQueue[] = "Folivane_File";

std::string ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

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

// A scheduler of this test alone that may print into files.
class PrivateScheduler {
 public:
  ~PrivateScheduler() {
    Stop();
    std::error_code ec;
    if (!root_.empty())
      fs::remove_all(root_, ec);
  }
  bool Start(std::string* why) {
    char folder[] = "/tmp/folivane-cups.XXXXXX";
    if (!mkdtemp(folder)) {
      *why = "no temporary folder";
      return false;
    }
    root_ = folder;
    chmod(folder, 0777);
    for (const char* sub : {"etc/ppd", "spool/tmp", "cache", "state", "log", "lib/backend", "out"})
      fs::create_directories(root_ + "/" + sub);
    chmod((root_ + "/out").c_str(), 0777);
    for (const char* sub : {"filter", "daemon", "cgi-bin", "monitor", "notifier"})
      fs::create_symlink(std::string("/usr/lib/cups/") + sub, root_ + "/lib/" + sub);
    // A backend that keeps what it is given (mode 0700: a root cupsd runs
    // it as root, as its own files).
    const std::string backend = root_ + "/lib/backend/savefile";
    std::ofstream(backend) << "#!/bin/sh\nif [ $# -eq 0 ]; then echo 'direct savefile \"Unknown\" \"Save\"'; exit 0; "
                              "fi\nprintf '%s\\n%s\\n' \"$4\" \"$5\" > " << Options() << "\nif [ -n \"$6\" ]; then cat \"$6\"; "
                              "else cat; fi > " << Output() << "\nexit 0\n";
    chmod(backend.c_str(), 0700);
    port_ = FreePort();
    std::ofstream(root_ + "/etc/cupsd.conf")
        << "Listen 127.0.0.1:" << port_
        << "\nLogLevel info\nBrowsing No\nDefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n"
           "</Location>\nDefaultPolicy open\n<Policy open>\n  <Limit All>\n    AuthType None\n    Order "
           "allow,deny\n    Allow all\n  </Limit>\n</Policy>\n";
    std::ofstream(root_ + "/etc/cups-files.conf")
        << "ServerRoot " << root_ << "/etc\nServerBin " << root_ << "/lib\nDataDir /usr/share/cups\nRequestRoot "
        << root_ << "/spool\nTempDir " << root_ << "/spool/tmp\nCacheDir " << root_ << "/cache\nStateDir " << root_
        << "/state\nAccessLog " << root_ << "/log/access_log\nErrorLog " << root_ << "/log/error_log\nPageLog "
        << root_ << "/log/page_log\nFileDevice Yes\n";
    cupsd_.SetDiscardOutput(true);
    if (!cupsd_.Start({"/usr/sbin/cupsd", "-f", "-c", root_ + "/etc/cupsd.conf", "-s",
                       root_ + "/etc/cups-files.conf"})) {
      *why = "cupsd cannot be run";
      return false;
    }
    for (int i = 0; i < 150; ++i) {
      if (!cupsd_.IsRunning())
        break;
      if (fvtest::RunTool({"lpstat", "-h", Server(), "-r"}).output.find("scheduler is running") != std::string::npos)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    *why = "cupsd did not start: " + ReadAll(root_ + "/log/error_log");
    return false;
  }
  void Stop() {
    if (!cupsd_.IsRunning())
      return;
    kill(cupsd_.GetPid(), SIGTERM);
    if (cupsd_.Wait(10000) != platform::ChildProcess::WaitResult::Exited)
      cupsd_.Kill();
  }
  std::string Server() const { return "127.0.0.1:" + std::to_string(port_); }
  std::string Output() const { return root_ + "/out/job.out"; }
  std::string Options() const { return root_ + "/out/options.txt"; }
  std::string ErrorLog() const { return ReadAll(root_ + "/log/error_log"); }

 private:
  std::string root_;
  int port_ = 0;
  platform::ChildProcess cupsd_;
};

}  // namespace

TEST(PrintQueue, AQuietJobReachesARealQueueThroughLibcups) {
  ASSERT_TRUE(fs::exists("/usr/sbin/cupsd")) << "cupsd is missing: install the package cups (tools/setup.sh)";
  const std::string lpadmin = fvtest::IsToolAvailable("lpadmin") ? "lpadmin" : "/usr/sbin/lpadmin";
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  PrivateScheduler cups;
  std::string why;
  if (!cups.Start(&why))
    GTEST_SKIP() << "no CUPS scheduler can be started here: " << why;
  // The job's print system is this scheduler only.
  fvtest::ScopedEnv server("CUPS_SERVER", cups.Server());
  const fvtest::ToolResult added = fvtest::RunTool(
      {lpadmin, "-h", cups.Server(), "-p", kQueue, "-E", "-v", "savefile:/", "-m", "raw"});
  ASSERT_EQ(added.status, 0) << added.output;

  const std::string source = "/tmp/folivane-queue-source.pdf";
  {
    std::ofstream file(source, std::ios::binary);
    file << fvtest::MakeTreeLastPdfBytes(3, 0);
  }
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(source.c_str()), static_cast<DWORD>(PDFPARSE_ERROR_SUCCESS));
  platform::ScriptedModalService modal;
  platform::SetModalService(&modal);
  std::unique_ptr<CPDE_PrinterMgrImpl, void (*)(CPDE_PrinterMgrImpl*)> job(
      CPDE_PrinterMgrImpl::CreateForFile(u"queued.pdf", parser.GetDocument()),
      [](CPDE_PrinterMgrImpl* p) { p->Release(); });
  std::vector<CFX_WideString> names;
  job->GetPrinterNames(names);
  EXPECT_NE(std::find(names.begin(), names.end(), CFX_WideString(u"Folivane_File")), names.end());
  job->SetPrinterName(u"folivane_file");
  job->SetPageRange(3, 2, 3);
  job->SetCopies(2);
  EXPECT_EQ(job->Print(), 1);
  platform::SetModalService(nullptr);
  EXPECT_TRUE(modal.MessageBoxCalls().empty())
      << (modal.MessageBoxCalls().empty() ? "" : modal.MessageBoxCalls()[0].text.UTF8Encode().c_str());
  // The queue wrote the composed file once its job was done.
  for (int i = 0; i < 300; ++i) {
    if (fs::exists(cups.Output()) && fvtest::RunTool({"lpstat", "-h", cups.Server(), "-o", kQueue}).output.empty())
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(fs::exists(cups.Output())) << cups.ErrorLog();
  // What the queue got: the print-ready PDF of pages 2 and 3, two copies
  // and the job's options.
  EXPECT_EQ(fvtest::QpdfCheck(cups.Output()).status, 0) << fvtest::QpdfCheck(cups.Output()).output;
  const std::string text = fvtest::RunTool({"pdftotext", cups.Output(), "-"}).output;
  EXPECT_NE(text.find("Page 2"), std::string::npos) << text;
  EXPECT_NE(text.find("Page 3"), std::string::npos) << text;
  EXPECT_EQ(text.find("Page 1"), std::string::npos) << text;
  const std::string options = ReadAll(cups.Options());
  EXPECT_EQ(options.substr(0, 2), "2\n") << options;
  for (const char* option : {"media=A4", "sides=one-sided", "orientation-requested=3", "nofit-to-page"})
    EXPECT_NE(options.find(option), std::string::npos) << option << " in " << options;
  const std::string completed = fvtest::RunTool({"lpstat", "-h", cups.Server(), "-W", "completed", "-o", kQueue}).output;
  EXPECT_NE(completed.find(std::string(kQueue) + "-"), std::string::npos) << completed;
  fs::remove(source);
  cups.Stop();
}
