// The program itself: one running instance per user, and what a second
// start hands over.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "platform/process/ChildProcess.h"
#include "engine/core/CFX_WideString.h"
#include "platform/registry/registry.h"
#include "testing/ScopedEnv.h"
#include "testing/ScopedTempDir.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/private_cups.h"
#include "testing/test_paths.h"

namespace {

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_.Child("appdata/Corvalis/Folivane/log"));
    appData_ = std::make_unique<fvtest::ScopedEnv>("FOLIVANE_APPDATA_DIR", dir_.Child("appdata"));
  }
  void TearDown() override {
    if (first_.IsRunning()) {
      first_.Kill();
      first_.Wait(5000);
    }
  }
  std::string Sample(const std::string& name) {
    const std::string path = dir_.Child(name);
    std::filesystem::copy_file(fvtest::SourceDir() + "/samples/welcome.pdf", path);
    return path;
  }
  std::string Log() const {
    std::ifstream in(dir_.Child("appdata/Corvalis/Folivane/log/Folivane_LogFile.log"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  bool LogShows(const std::string& text, int ms = 20000) const {
    QElapsedTimer timer;
    timer.start();
    while (Log().find(text) == std::string::npos) {
      if (timer.elapsed() > ms)
        return false;
      QThread::msleep(20);
    }
    return true;
  }

  fvtest::ScopedTempDir dir_;
  std::unique_ptr<fvtest::ScopedEnv> appData_;
  platform::ChildProcess first_;
};

}  // namespace

TEST_F(Program, PrintsItsVersion) {
  const fvtest::ToolResult version = fvtest::RunTool({FOLIVANE_PROGRAM, "--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_NE(version.output.find("folivane 0."), std::string::npos) << version.output;
}

TEST_F(Program, SecondStartHandsItsFirstFileToTheRunningOneAndEnds) {
  const std::string a = Sample("a.pdf");
  const std::string b = Sample("b.pdf");
  const std::string c = Sample("c.pdf");
  ASSERT_TRUE(first_.Start({FOLIVANE_PROGRAM, a}));
  ASSERT_TRUE(LogShows("Opened \"" + a + "\""));
  const fvtest::ToolResult second = fvtest::RunTool({FOLIVANE_PROGRAM, b, c});
  EXPECT_EQ(second.status, 0) << second.output;
  ASSERT_TRUE(LogShows("Opened \"" + b + "\""));
  QThread::msleep(500);
  EXPECT_EQ(Log().find(c), std::string::npos) << "only the first file is handed over";
  EXPECT_TRUE(first_.IsRunning());
}

TEST_F(Program, SecondStartHandsWholeNamesResolvedInItsOwnFolder) {
  // The running program works in a folder of its own, which holds decoys
  // under the names a later start gives relative to its folder.
  std::filesystem::create_directories(dir_.Child("running/sub"));
  std::filesystem::create_directories(dir_.Child("caller/sub"));
  Sample("running/sub/rel.pdf");
  Sample("running/-p.pdf");
  const std::string a = Sample("a.pdf");
  ASSERT_TRUE(first_.Start({FOLIVANE_PROGRAM, a}, dir_.Child("running")));
  ASSERT_TRUE(LogShows("Opened \"" + a + "\""));
  struct Case {
    std::string arg;     // as the caller gives it, in its folder
    std::string opened;  // the file the running program opens
  } cases[] = {
      {"sub/rel.pdf", Sample("caller/sub/rel.pdf")},
      {"./-p.pdf", Sample("caller/-p.pdf")},  // a value, never the print switch
      // One argument whatever it holds: no "caller/x" and no print of "y.pdf".
      {dir_.Child("caller/x|-p|y.pdf"), Sample("caller/x|-p|y.pdf")},
  };
  for (const Case& c : cases) {
    platform::ChildProcess second;
    ASSERT_TRUE(second.Start({FOLIVANE_PROGRAM, c.arg}, dir_.Child("caller")));
    ASSERT_EQ(second.Wait(20000, true), platform::ChildProcess::WaitResult::Exited) << c.arg;
    EXPECT_EQ(second.GetExitCode(), 0) << c.arg;
    EXPECT_TRUE(LogShows("Opened \"" + c.opened + "\"")) << c.arg;
  }
  QThread::msleep(300);
  const std::string log = Log();
  EXPECT_EQ(log.find(dir_.Child("running/")), std::string::npos) << log;
  EXPECT_EQ(log.find("\"" + dir_.Child("caller/x") + "\""), std::string::npos) << log;
  EXPECT_EQ(log.find("\"y.pdf\""), std::string::npos) << log;
  EXPECT_TRUE(first_.IsRunning());
}

TEST_F(Program, MissingFileIsReportedAndTheProgramRuns) {
  const std::string missing = dir_.Child("no such file.pdf");
  ASSERT_TRUE(first_.Start({FOLIVANE_PROGRAM, missing}));
  QThread::msleep(1500);
  EXPECT_TRUE(first_.IsRunning());
  // Headless, the message goes to standard error; the running program then
  // takes the next start's file.
  const std::string a = Sample("a.pdf");
  EXPECT_EQ(fvtest::RunTool({FOLIVANE_PROGRAM, a}).status, 0);
  EXPECT_TRUE(LogShows("Opened \"" + a + "\""));
}

// A print start ends once its job is handed over or refused: status 0 when
// it printed (to the default queue of a private scheduler, or to the file
// printer), 1 for a file whose permissions forbid printing or that is not
// there.
TEST_F(Program, PrintStartsEndOnceTheJobIsHandedOverOrRefused) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  ASSERT_TRUE(std::filesystem::exists(fvtest::PrivateCups::kCupsd))
      << "cupsd is missing: install the package cups (tools/setup.sh)";
  const std::string lpadmin = fvtest::IsToolAvailable("lpadmin") ? "lpadmin" : "/usr/sbin/lpadmin";
  fvtest::PrivateCups cups;
  fvtest::SaveFileQueue queue;
  std::string why;
  if (!cups.Start(queue.Setup(), &why))
    GTEST_SKIP() << "no CUPS scheduler can be started here: " << why;
  fvtest::ScopedEnv server("CUPS_SERVER", cups.Server());
  for (const std::vector<std::string>& argv :
       {std::vector<std::string>{lpadmin, "-h", cups.Server(), "-p", "Folivane_Default", "-E", "-v", "savefile:/",
                                 "-m", "raw"},
        std::vector<std::string>{lpadmin, "-h", cups.Server(), "-d", "Folivane_Default"}}) {
    const fvtest::ToolResult added = fvtest::RunTool(argv);
    ASSERT_EQ(added.status, 0) << added.output;
  }
  const std::string printed = dir_.Child("printed.pdf");
  fvtest::ScopedEnv filePrinter("FOLIVANE_TEST_PRINTER_PDF", printed);
  const std::string a = Sample("a.pdf");
  const std::string locked = dir_.Child("no-printing.pdf");
  const fvtest::ToolResult encrypted =
      fvtest::RunTool({"qpdf", "--encrypt", "", "owner", "256", "--print=none", "--", a, locked});
  ASSERT_EQ(encrypted.status, 0) << encrypted.output;

  struct Case {
    std::vector<std::string> args;
    int status;
    std::string output;  // the file the print reaches, empty when none
  } cases[] = {
      {{"-p", a}, 0, queue.Output()},
      {{"-p", locked}, 1, ""},
      {{"-p", dir_.Child("missing.pdf")}, 1, ""},
      {{"-t", a, "Folivane Test PDF"}, 0, printed},
      {{"-t", locked, "Folivane Test PDF"}, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    std::filesystem::remove(queue.Output());
    std::filesystem::remove(printed);
    std::vector<std::string> argv = {FOLIVANE_PROGRAM};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    platform::ChildProcess start;
    ASSERT_TRUE(start.Start(argv));
    ASSERT_EQ(start.Wait(60000, true), platform::ChildProcess::WaitResult::Exited) << "still running";
    EXPECT_EQ(start.GetExitCode(), c.status);
    if (!c.output.empty()) {
      // The queue writes the job once the scheduler has run it.
      for (int i = 0; i < 300 && !std::filesystem::exists(c.output); ++i)
        QThread::msleep(100);
      EXPECT_EQ(fvtest::QpdfCheck(c.output).status, 0) << fvtest::QpdfCheck(c.output).output;
    }
    if (c.output.empty()) {
      EXPECT_FALSE(std::filesystem::exists(queue.Output()));
      EXPECT_FALSE(std::filesystem::exists(printed));
    }
  }
}

// Handed over to the running program, a print start ends with the running
// program's outcome.
TEST_F(Program, PrintStartHandedOverEndsWithTheOutcome) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  const std::string printed = dir_.Child("printed.pdf");
  fvtest::ScopedEnv filePrinter("FOLIVANE_TEST_PRINTER_PDF", printed);
  const std::string a = Sample("a.pdf");
  const std::string b = Sample("b.pdf");
  const std::string locked = dir_.Child("no-printing.pdf");
  ASSERT_EQ(fvtest::RunTool({"qpdf", "--encrypt", "", "owner", "256", "--print=none", "--", b, locked}).status, 0);
  ASSERT_TRUE(first_.Start({FOLIVANE_PROGRAM, a}));
  ASSERT_TRUE(LogShows("Opened \"" + a + "\""));
  EXPECT_EQ(fvtest::RunTool({FOLIVANE_PROGRAM, "-t", locked, "Folivane Test PDF"}).status, 1);
  EXPECT_FALSE(std::filesystem::exists(printed));
  EXPECT_EQ(fvtest::RunTool({FOLIVANE_PROGRAM, "-t", b, "Folivane Test PDF"}).status, 0);
  EXPECT_EQ(fvtest::QpdfCheck(printed).status, 0);
  EXPECT_TRUE(first_.IsRunning());
}

// Five starts at the same moment: one program opens all five files (the
// others hand theirs over) and its recent-files list, as stored, names all
// five (the list is made long enough for them).
TEST_F(Program, FiveStartsAtOnceListEveryFile) {
  fvtest::ScopedEnv registry("FOLIVANE_REGISTRY_DIR", dir_.Child("registry"));
  platform::RegCloseHives();
  {
    platform::HKEY key = nullptr;
    ASSERT_EQ(platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, u"Software\\Corvalis\\Folivane\\Settings\\History\\Options",
                                       0, nullptr, 0, platform::KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    platform::RegSetString(key, u"RecListSize", platform::REG_SZ, u"10");
    platform::RegCloseKey(key);
  }
  std::set<std::string> files;
  for (int i = 1; i <= 5; ++i)
    files.insert(Sample("f" + std::to_string(i) + ".pdf"));
  std::vector<std::unique_ptr<platform::ChildProcess>> starts;
  for (const std::string& file : files) {
    starts.push_back(std::make_unique<platform::ChildProcess>());
    ASSERT_TRUE(starts.back()->Start({FOLIVANE_PROGRAM, file}));
  }
  for (const std::string& file : files)
    EXPECT_TRUE(LogShows("Opened \"" + file + "\"", 60000)) << file;
  auto listed = [] {
    std::set<std::string> names;
    platform::HKEY key = nullptr;
    if (platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, u"Software\\Corvalis\\Folivane\\Recent File List", 0,
                               platform::KEY_READ, &key) != ERROR_SUCCESS)
      return names;
    for (int i = 1; i <= 10; ++i) {
      const std::string name = "File" + std::to_string(i);
      const std::u16string value =
          platform::RegGetString(key, std::u16string(name.begin(), name.end()).c_str(), platform::REG_SZ, u"");
      if (!value.empty())
        names.insert(CFX_WideString(value.c_str()).UTF8Encode().c_str());
    }
    platform::RegCloseKey(key);
    return names;
  };
  QElapsedTimer timer;
  timer.start();
  while (listed() != files && timer.elapsed() < 20000)
    QThread::msleep(50);
  EXPECT_EQ(listed(), files);
  // One program runs on; the other starts ended after handing over.
  auto running = [&] {
    return std::count_if(starts.begin(), starts.end(), [](auto& start) { return start->IsRunning(); });
  };
  timer.restart();
  while (running() > 1 && timer.elapsed() < 30000)
    QThread::msleep(50);
  EXPECT_EQ(running(), 1);
  for (auto& start : starts) {
    if (start->IsRunning()) {
      start->Kill();
      start->Wait(5000);
    } else {
      EXPECT_EQ(start->GetExitCode(), 0);
    }
  }
  platform::RegCloseHives();
}
