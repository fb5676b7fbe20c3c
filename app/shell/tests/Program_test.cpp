// The program itself: one running instance per user, and what a second
// start hands over.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/process/ChildProcess.h"
#include "testing/ScopedEnv.h"
#include "testing/ScopedTempDir.h"
#include "testing/outside_tools.h"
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
