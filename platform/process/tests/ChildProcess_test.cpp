/*
 * Runs real child processes, mostly small sh scripts, and checks what they leave behind: exit
 * codes, files or a vanished pid. Tests that need files work in their own temporary folder. A
 * typical one writes a script with WriteArgDumper, starts it, waits for its exit and then reads
 * the output through ReadFile and SplitNul. A detached program cannot be waited for, so
 * WaitForFile polls for its output instead. The working folder belongs to the whole test process,
 * so tests that change it restore it before checking the start.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/paths/utf16_conversion.h"
#include "platform/process/ChildProcess.h"
#include "platform/process/command_line.h"
#include "platform/process/document_open.h"
#include "platform/process/process_start.h"
#include "testing/ScopedEnv.h"
#include "testing/ScopedTempDir.h"

namespace platform {
namespace {

using fvtest::ScopedEnv;
using fvtest::ScopedTempDir;
using Result = ChildProcess::WaitResult;

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A script that writes each of its arguments, NUL-terminated, to the file
// named by $ARGS_OUT's first argument.
std::string WriteArgDumper(const std::string& path) {
  // The temporary stream closes at the end of this statement; Linux refuses to execute a file that
  // is still open for writing.
  std::ofstream(path) << "#!/bin/sh\nout=\"$1\"; shift\n"
                         "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$out\"\n";
  chmod(path.c_str(), 0700);
  return path;
}

// NUL ends an argument rather than separating two, so empty arguments survive: "a\0\0" gives "a"
// and "". Bytes after the last NUL are dropped.
std::vector<std::string> SplitNul(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\0') {
      out.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

// Polls for about five seconds. An empty file counts as not ready, because a shell redirection
// creates the file before the command writes to it.
bool WaitForFile(const std::string& path) {
  for (int i = 0; i < 500; ++i) {
    if (access(path.c_str(), F_OK) == 0 && !ReadFile(path).empty()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(ChildProcess, ShellMetacharactersReachTheProgramUnchanged) {
  ScopedTempDir dir;
  const std::string dumper = WriteArgDumper(dir.Child("dump"));
  const std::vector<std::string> args = {
      "$(touch " + dir.Child("pwned") + ")", "; touch " + dir.Child("pwned2"),
      "a b", "\"q\"", "*", "`id`", "x|y&z>w", "", "back\\slash", "$HOME"};
  std::vector<std::string> argv = {dumper, dir.Child("out")};
  argv.insert(argv.end(), args.begin(), args.end());
  ChildProcess child;
  ASSERT_TRUE(child.Start(argv));
  ASSERT_EQ(child.Wait(), Result::Exited);
  EXPECT_EQ(child.GetExitCode(), 0);
  // Comparing whole vectors also catches a lost empty argument or a split "a b".
  EXPECT_EQ(SplitNul(ReadFile(dir.Child("out"))), args);
  // Had a shell expanded the arguments on the way, touch would have created these files.
  EXPECT_NE(access(dir.Child("pwned").c_str(), F_OK), 0);
  EXPECT_NE(access(dir.Child("pwned2").c_str(), F_OK), 0);
}

// Death by a signal also counts as Exited, with 128 plus the signal number as code: SIGTERM is 15,
// so 143. In the script $$ is the shell's own pid, so it signals itself.
TEST(ChildProcess, ReportsExitCodesAndSignals) {
  struct Case {
    const char* script;
    int code;
  } cases[] = {{"exit 0", 0}, {"exit 1", 1}, {"exit 42", 42}, {"exit 255", 255},
               {"kill -TERM $$", 128 + SIGTERM}};
  for (const Case& c : cases) {
    ChildProcess child;
    ASSERT_TRUE(child.Start({"sh", "-c", c.script}));
    EXPECT_EQ(child.Wait(5000), Result::Exited) << c.script;
    EXPECT_EQ(child.GetExitCode(), c.code) << c.script;
    EXPECT_FALSE(child.IsRunning());
  }
}

TEST(ChildProcess, TimeOutLeavesTheChildRunningUntilKilled) {
  ChildProcess child;
  ASSERT_TRUE(child.Start({"sleep", "30"}));
  // A plain time-out must not touch the child, so the next lines still find it running.
  EXPECT_EQ(child.Wait(50), Result::TimedOut);
  EXPECT_TRUE(child.IsRunning());
  EXPECT_EQ(child.GetExitCode(), ChildProcess::kStillActive);
  EXPECT_TRUE(child.Kill());
  EXPECT_EQ(child.Wait(), Result::Exited);
  EXPECT_EQ(child.GetExitCode(), 128 + SIGKILL);
  // The exit has been collected by now, so there is nothing left to kill.
  EXPECT_FALSE(child.Kill());
}

TEST(ChildProcess, KillOnTimeOutAlsoEndsGrandchildren) {
  ScopedTempDir dir;
  const std::string pidFile = dir.Child("pid");
  ChildProcess child;
  // The shell records the pid of its background sleep, then waits, so that both processes are
  // alive when the time limit passes.
  ASSERT_TRUE(child.Start({"sh", "-c", "sleep 30 & echo $! > " + pidFile + "; wait"}));
  ASSERT_TRUE(WaitForFile(pidFile));
  const pid_t grandchild = std::stoi(ReadFile(pidFile));
  // With true as second argument the time-out also kills. The result stays TimedOut, and the exit
  // code, 128 + 9 = 137, shows the kill.
  EXPECT_EQ(child.Wait(50, true), Result::TimedOut);
  EXPECT_FALSE(child.IsRunning());
  EXPECT_EQ(child.GetExitCode(), 128 + SIGKILL);
  bool gone = false;
  for (int i = 0; i < 500 && !gone; ++i) {
    // Signal 0 sends nothing and just tests whether the pid exists. A killed process keeps its pid
    // until its new parent reaps it, hence the polling.
    gone = kill(grandchild, 0) != 0;
    if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(gone);
}

TEST(ChildProcess, FailsCleanlyWithoutAProgram) {
  ScopedTempDir dir;
  // Created without execute permission, and no chmod follows.
  std::ofstream(dir.Child("not-executable")) << "#!/bin/sh\n";
  ChildProcess child;
  EXPECT_FALSE(child.Start({"/nonexistent/program"}));
  EXPECT_FALSE(child.Start({"no-such-program-on-the-path-xyz"}));
  EXPECT_FALSE(child.Start({dir.Child("not-executable")}));
  EXPECT_FALSE(child.Start({}));
  // The program itself is fine here; the missing working folder alone must make the start fail.
  EXPECT_FALSE(child.Start({"true"}, dir.Child("missing-folder")));
  // After failed starts the object must still behave as one that holds no child.
  EXPECT_EQ(child.Wait(10), Result::Failed);
  EXPECT_EQ(child.GetExitCode(), -1);
  EXPECT_FALSE(child.Kill());
  EXPECT_FALSE(StartDetached({"/nonexistent/program"}));
  EXPECT_FALSE(StartCommandLine(u"", child));
}

TEST(ChildProcess, RunsInTheGivenWorkingFolder) {
  ScopedTempDir dir;
  ChildProcess child;
  ASSERT_TRUE(child.Start({"sh", "-c", "pwd -P > here"}, dir.path()));
  ASSERT_EQ(child.Wait(5000), Result::Exited);
  // pwd -P prints the path with symbolic links resolved, so the expected path is resolved too.
  char* real = realpath(dir.path().c_str(), nullptr);
  EXPECT_EQ(ReadFile(dir.Child("here")), std::string(real) + "\n");
  free(real);
}

TEST(ChildProcess, RelativeProgramPathCountsFromOurFolderNotTheChilds) {
  ScopedTempDir dir;
  mkdir(dir.Child("tools").c_str(), 0700);
  mkdir(dir.Child("work").c_str(), 0700);
  WriteArgDumper(dir.Child("tools/dump"));
  char* cwd = getcwd(nullptr, 0);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  ChildProcess child;
  // The program is found as tools/dump below the test's folder, while the argument "out" is opened
  // by the child below work.
  const BOOL started = child.Start({"tools/dump", "out", "x"}, dir.Child("work"));
  // Restored before checking started, since a failed ASSERT returns at once and would leave later
  // tests in a temporary folder.
  ASSERT_EQ(chdir(cwd), 0);
  free(cwd);
  ASSERT_TRUE(started);
  ASSERT_EQ(child.Wait(5000), Result::Exited);
  // The output file name is relative too: the child wrote it in its own folder.
  EXPECT_EQ(SplitNul(ReadFile(dir.Child("work/out"))), std::vector<std::string>{"x"});
}

TEST(ChildProcess, StartTwiceIsRefusedWhileHoldingAChild) {
  ChildProcess child;
  ASSERT_TRUE(child.Start({"true"}));
  // Refused even if the first child has already ended, because its exit has not been collected
  // yet.
  EXPECT_FALSE(child.Start({"true"}));
  EXPECT_EQ(child.Wait(5000), Result::Exited);
}

TEST(ProcessStart, CommandLineStartsTheQuotedProgramWithSplitArguments) {
  ScopedTempDir dir;
  // The space in the name shows that the quotes keep the program path in one word.
  const std::string program = WriteArgDumper(dir.Child("Printer Proxy.exe"));
  const std::string out = dir.Child("out");
  // The companion program's line: "\"%s\" -o %d -c %s".
  const std::u16string line = u"\"" + Utf8ToUtf16(program) + u"\" " + Utf8ToUtf16(out) +
                              u" -o 1 -c " + QuoteArgument(u"/tmp/my file.pdf");
  ChildProcess child;
  ASSERT_TRUE(StartCommandLine(line, child));
  ASSERT_EQ(child.Wait(5000), Result::Exited);
  // The dumper takes the first argument as its output file and shifts it away, so the list begins
  // at -o.
  EXPECT_EQ(SplitNul(ReadFile(out)),
            (std::vector<std::string>{"-o", "1", "-c", "/tmp/my file.pdf"}));
}

TEST(ProcessStart, CommandLineProgramNameTakesWindowsSeparators) {
  EXPECT_EQ(CommandLineToUtf8Argv(u"\"\\opt\\fv\\tool\" a\\b \"c d\""),
            (std::vector<std::string>{"/opt/fv/tool", "a\\b", "c d"}));
}

TEST(ProcessStart, DetachedProgramRunsOnItsOwn) {
  ScopedTempDir dir;
  const std::string marker = dir.Child("marker");
  // The word after the script becomes $0, which passes the path without pasting it into shell
  // text.
  ASSERT_TRUE(StartDetached({"sh", "-c", "echo done > \"$0\"", marker}));
  EXPECT_TRUE(WaitForFile(marker));
}

TEST(DocumentOpen, HandsTheAbsolutePathToXdgOpen) {
  ScopedTempDir dir;
  // A stand-in xdg-open first on PATH records what it is given.
  mkdir(dir.Child("bin").c_str(), 0700);
  const std::string log = dir.Child("opened");
  // The script writes to a .part file and renames it, so WaitForFile never sees a half-written
  // log.
  std::ofstream(dir.Child("bin/xdg-open"))
      << "#!/bin/sh\nprintf '%s\\0' \"$@\" > " << log << ".part && mv " << log << ".part " << log
      << "\n";
  chmod(dir.Child("bin/xdg-open").c_str(), 0700);
  // The system folders stay on PATH because the script needs mv.
  ScopedEnv path("PATH", dir.Child("bin") + ":/usr/bin:/bin");
  // The leading dash would look like an option and the spaces like several words, unless the name
  // arrives absolute and as one argument.
  std::ofstream(dir.Child("-rf my doc.pdf")) << "%PDF";
  char* cwd = getcwd(nullptr, 0);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  const BOOL started = OpenWithDefaultApplication("-rf my doc.pdf");
  ASSERT_EQ(chdir(cwd), 0);
  free(cwd);
  ASSERT_TRUE(started);
  ASSERT_TRUE(WaitForFile(log));
  char* real = realpath(dir.Child("-rf my doc.pdf").c_str(), nullptr);
  EXPECT_EQ(SplitNul(ReadFile(log)), std::vector<std::string>{real});
  free(real);
}

TEST(DocumentOpen, RefusesMissingFiles) {
  ScopedTempDir dir;
  EXPECT_FALSE(OpenWithDefaultApplication(""));
  EXPECT_FALSE(OpenWithDefaultApplication(dir.Child("missing.pdf")));
}

}  // namespace
}  // namespace platform
