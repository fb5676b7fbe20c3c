// The installed folivane-printer-setup against a real CUPS scheduler (a
// private cupsd on 127.0.0.1): it installs the backend with the path of the
// installation's spoolix-spool, asks for the account, creates the queue, a
// PDF printed through the queue is written by the installed programs alone,
// and running it again or removing twice is harmless. The system's account
// database is left alone: useradd is a stand-in that records its call.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/paths/user_names.h"
#include "platform/paths/utf16_conversion.h"
#include "platform/registry/registry.h"
#include "testing/ScopedTempDir.h"
#include "testing/outside_tools.h"
#include "testing/pdf_bytes.h"
#include "testing/private_cups.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr char kQueue[] = "Quillon_Printer";
const std::string kTree = FV_INSTALL_TREE;

std::string ReadAll(const std::string& path) { return fvtest::PrivateCups::ReadAll(path); }

class PrinterSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(kTree + "/sbin/folivane-printer-setup")) << "the install_tree step did not run";
    stubs_ = dir_.Child("stubs");
    fs::create_directories(stubs_);
    const std::string useradd = stubs_ + "/useradd";
    fvtest::PrivateCups::WriteAll(useradd, "#!/bin/sh\necho \"$@\" >> " + dir_.Child("useradd.log") + "\n");
    chmod(useradd.c_str(), 0755);
  }

  // The command as root would type it, against the private scheduler (or
  // another one).
  fvtest::ToolResult Setup(const std::vector<std::string>& args, const fvtest::PrivateCups* cups = nullptr) {
    if (!cups) cups = &cups_;
    std::vector<std::string> argv = {"env", "CUPS_SERVER=" + cups->Server(),
                                     "CUPS_SERVERBIN=" + cups->Root() + "/lib",
                                     "PATH=" + stubs_ + ":/usr/sbin:/usr/bin:/sbin:/bin",
                                     kTree + "/sbin/folivane-printer-setup"};
    argv.insert(argv.end(), args.begin(), args.end());
    return fvtest::RunTool(argv);
  }

  std::string Backend() const { return cups_.Root() + "/lib/backend/spoolix"; }

  bool HasQueue() {
    return fvtest::RunTool({"lpstat", "-h", cups_.Server(), "-p", kQueue}).status == 0;
  }

  fvtest::ScopedTempDir dir_;
  std::string stubs_;
  fvtest::PrivateCups cups_;
};

TEST_F(PrinterSetup, CreatesTheQueueThatPrintsThroughTheInstalledProgramsAndRemovesIt) {
  if (geteuid() != 0) {
    // Only root may change the machine's printers.
    const fvtest::ToolResult r = fvtest::RunTool({kTree + "/sbin/folivane-printer-setup"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("must be run as root"), std::string::npos) << r.output;
    GTEST_SKIP() << "the rest needs root";
  }
  ASSERT_TRUE(fs::exists(fvtest::PrivateCups::kCupsd)) << "cupsd is missing: install the package cups (tools/setup.sh)";
  // The General page's folder of the job's user (root, who runs lp here).
  const std::string out = dir_.Child("out");
  fs::create_directories(out);
  {
    HKEY key = nullptr;
    const std::u16string path =
        u"Software\\Tessal\\Docweaver\\" + Utf8ToUtf16(GetUserName());
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, nullptr,
                                       REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                       nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetString(key, u"Folder", REG_SZ, Utf8ToUtf16(out));
    RegCloseKey(key);
  }
  const char* registry = std::getenv("FOLIVANE_REGISTRY_DIR");
  ASSERT_TRUE(registry && *registry) << "the test runs in testing/run-test.sh's sandbox";
  fvtest::PrivateCups::Setup setup;
  // Nothing tells the backend where spoolix-spool is but the setup command.
  setup.extra_files_conf = std::string("SetEnv FOLIVANE_REGISTRY_DIR ") + registry + "\n";
  std::string why;
  if (!cups_.Start(setup, &why)) GTEST_SKIP() << "no CUPS scheduler can be started here: " << why;

  fvtest::ToolResult r = Setup({});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output.find("deprecated"), std::string::npos) << r.output;
  struct stat info {};
  ASSERT_EQ(stat(Backend().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_NE(ReadAll(Backend()).find("installed_spool='" + kTree + "/bin/spoolix-spool'\n"), std::string::npos);
  EXPECT_NE(ReadAll(dir_.Child("useradd.log"))
                .find("--system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin spoolix"),
            std::string::npos);
  ASSERT_TRUE(HasQueue());
  r = fvtest::RunTool({"lpstat", "-h", cups_.Server(), "-v", kQueue});
  EXPECT_NE(r.output.find("spoolix:/"), std::string::npos) << r.output;
  r = fvtest::RunTool({"lpoptions", "-h", cups_.Server(), "-p", kQueue});
  EXPECT_NE(r.output.find("printer-is-shared=false"), std::string::npos) << r.output;

  const std::string pdf = dir_.Child("report.pdf");
  const std::string content = "BT /F1 14 Tf 20 200 Td (Marten ledger) Tj ET";
  fvtest::PrivateCups::WriteAll(
      pdf, fvtest::MakePdfBytes(
               {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R "
                "/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>",
                "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream"}));
  r = fvtest::RunTool({"lp", "-h", cups_.Server(), "-d", kQueue, "-t", "Ledger", pdf});
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string printed = out + "/Ledger.pdf";
  for (int i = 0; i < 600 && !fs::exists(printed); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(fs::is_regular_file(printed)) << cups_.ErrorLog();
  EXPECT_EQ(fvtest::QpdfCheck(printed).status, 0);
  EXPECT_NE(fvtest::PdfToText(printed).output.find("Marten ledger"), std::string::npos);

  // Again: nothing changes, one queue.
  r = Setup({});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("is up to date"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("updated the queue"), std::string::npos) << r.output;
  r = fvtest::RunTool({"lpstat", "-h", cups_.Server(), "-v"});
  EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;

  r = Setup({"--remove"});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_FALSE(HasQueue());
  EXPECT_FALSE(fs::exists(Backend()));
  r = Setup({"--remove"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("nothing to remove"), std::string::npos) << r.output;

  // A backend of that name that this command did not install is left alone.
  fvtest::PrivateCups::WriteAll(Backend(), "#!/bin/sh\nexit 0\n");
  r = Setup({});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("was not installed by this script"), std::string::npos) << r.output;
  EXPECT_EQ(ReadAll(Backend()), "#!/bin/sh\nexit 0\n");
  EXPECT_FALSE(HasQueue());
  r = Setup({"--remove"});
  EXPECT_TRUE(fs::exists(Backend()));
  cups_.Stop();
}

// A scheduler that does not answer: lpstat -r says so but exits 0. The
// setup sets up nothing and says how to start CUPS; the removal of a queue
// that was set up says that the queue stays and how to remove it.
TEST_F(PrinterSetup, WithTheSchedulerStoppedSetsUpNothingAndRemovalSaysTheQueueStays) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  ASSERT_TRUE(fs::exists(fvtest::PrivateCups::kCupsd)) << "cupsd is missing: install the package cups (tools/setup.sh)";
  std::string why;
  fvtest::PrivateCups stopped;
  if (!stopped.Start(fvtest::PrivateCups::Setup(), &why)) GTEST_SKIP() << "no CUPS scheduler can be started here: " << why;
  stopped.Stop();
  ASSERT_NE(fvtest::RunTool({"lpstat", "-h", stopped.Server(), "-r"}).output.find("not running"), std::string::npos);

  fvtest::ToolResult r = Setup({}, &stopped);
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("the CUPS scheduler is not running (start it with: systemctl start cups)"),
            std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("lpadmin:"), std::string::npos) << r.output;
  EXPECT_FALSE(fs::exists(stopped.Root() + "/lib/backend/spoolix"));
  EXPECT_FALSE(fs::exists(dir_.Child("useradd.log"))) << "the account was made";

  // Set up while the scheduler runs, then removed while it is stopped.
  if (!cups_.Start(fvtest::PrivateCups::Setup(), &why)) GTEST_SKIP() << why;
  r = Setup({});
  ASSERT_EQ(r.status, 0) << r.output;
  ASSERT_TRUE(HasQueue());
  cups_.Stop();
  r = fvtest::RunTool({"env", "CUPS_SERVER=" + cups_.Server(), "CUPS_SERVERBIN=" + cups_.Root() + "/lib",
                       "CUPS_SERVERROOT=" + cups_.Root() + "/etc",
                       "PATH=" + stubs_ + ":/usr/sbin:/usr/bin:/sbin:/bin",
                       kTree + "/sbin/folivane-printer-setup", "--remove"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("the queue Quillon_Printer stays until it is removed"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("lpadmin -x Quillon_Printer"), std::string::npos) << r.output;
  EXPECT_FALSE(fs::exists(Backend()));
}

}  // namespace
}  // namespace platform
