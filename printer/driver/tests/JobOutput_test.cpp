// Where a job's PDF goes, what the job refuses, and what happens after the
// file is written.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/paths/path_names.h"
#include "platform/paths/special_folders.h"
#include "platform/paths/utf16_conversion.h"
#include "platform/process/command_line.h"
#include "printer/driver/CFXC_JobContext.h"
#include "printer/driver/PDEV.h"
#include "printer/driver/spoolix_drv_entry.h"
#include "printer/driver/tests/driver_session.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"

namespace {

using driver_test::DriverSession;
namespace fs = std::filesystem;

// The files in a folder (temporary files of the writer included).
std::vector<std::string> FilesIn(const std::string& folder) {
  // The iterator gives entries in no fixed order, so the names are sorted; that lets two listings
  // be compared with ==. Subfolders appear by name and are not entered.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Each case builds a settings path that breaks one condition, puts it into the DEVMODE and expects
// the job to stop before a document starts. Every case gets its own session.
TEST(JobSettingsFile, RefusedUnlessMadeByThePrinter) {
  struct Case {
    const char* what;
    std::function<std::u16string(DriverSession&)> path;
  };
  const std::vector<Case> cases = {
      {"link", [](DriverSession& s) {
         // The link has the folder and the FXCPrivate_ name pattern of a real job file and points
         // at an existing file, so only its being a link can cause the refusal.
         const std::string job = platform::Utf16ToUtf8(s.JobFile());
         const std::string link = platform::GetFolderPart(job) + "/FXCPrivate_abc.ini";
         const std::string target = s.dir.Child("victim.ini");
         std::ofstream(target) << "[General]\n";
         EXPECT_EQ(symlink(target.c_str(), link.c_str()), 0);
         return platform::Utf8ToUtf16(link);
       }},
      {"other folder", [](DriverSession& s) {
         // The name fits the pattern and the file exists; what differs is the folder.
         const std::string path = s.dir.Child("FXCPrivate_abc.ini");
         std::ofstream(path) << "[General]\n";
         return platform::Utf8ToUtf16(path);
       }},
      {"other name", [](DriverSession& s) {
         // Right folder and an existing file, but the name lacks the FXCPrivate_ prefix.
         const std::string job = platform::Utf16ToUtf8(s.JobFile());
         const std::string other = platform::GetFolderPart(job) + "/settings.ini";
         std::ofstream(other) << "[General]\n";
         return platform::Utf8ToUtf16(other);
       }},
      {"missing", [](DriverSession& s) {
         // Folder and name both fit, but this case creates no such file.
         const std::string job = platform::Utf16ToUtf8(s.JobFile());
         return platform::Utf8ToUtf16(platform::GetFolderPart(job) + "/FXCPrivate_fff.ini");
       }},
      {"climbing", [](DriverSession& s) {
         // The text begins with the right folder, yet ".." leads to its parent. Comparing only the
         // start of the path would accept it.
         const std::string job = platform::Utf16ToUtf8(s.JobFile());
         return platform::Utf8ToUtf16(platform::GetFolderPart(job) + "/../FXCPrivate_1.ini");
       }},
      {"none", [](DriverSession& s) { return std::u16string(); }},
  };
  for (const Case& c : cases) {
    DriverSession session;
    const std::string out = session.dir.Child("refused.pdf");
    DriverSession::SetOutputPath(out);
    FXC_DEVMODE dm = session.MakeDevMode();
    const std::u16string path = c.path(session);
    // std::copy writes no terminator, so the whole field is zeroed first. Otherwise a shorter path
    // would keep the tail of the one MakeDevMode put there. For the "none" case the field simply
    // stays empty.
    std::fill(std::begin(dm.dmSettingsFilePath), std::end(dm.dmSettingsFilePath), u'\0');
    std::copy(path.begin(), path.end(), dm.dmSettingsFilePath);
    // Making the device succeeds even with a bad path; the refusal is expected only when the
    // document is printed.
    ASSERT_TRUE(session.Enable(dm)) << c.what;
    // Starts as true so that the check below proves PrintPages reported the failed start itself.
    bool started = true;
    EXPECT_FALSE(session.PrintPages(1, &started)) << c.what;
    EXPECT_FALSE(started) << c.what;
    EXPECT_FALSE(fs::exists(out)) << c.what;
    ASSERT_FALSE(session.sink.messages.empty()) << c.what;
    EXPECT_NE(session.sink.messages.back().find(u"refused"), std::u16string::npos) << c.what;
  }
}

// A job settings file that disappears after the device was made refuses the
// job too.
TEST(JobSettingsFile, RemovedBeforeTheDocumentRefusesIt) {
  DriverSession session;
  const std::string out = session.dir.Child("late.pdf");
  DriverSession::SetOutputPath(out);
  ASSERT_TRUE(session.Enable());
  // The file is removed between Enable and printing, so a check made only while the device is
  // created would miss it.
  ASSERT_EQ(unlink(platform::Utf16ToUtf8(session.JobFile()).c_str()), 0);
  EXPECT_FALSE(session.PrintPages(1));
  EXPECT_FALSE(fs::exists(out));
}

// Each case prepares an output path that cannot be written, then compares the session folder
// before and after the job. The starts field tells early failures, where the document is refused
// at its start, from late ones, where it starts and fails afterwards.
TEST(JobOutput, FailuresLeaveNothingAndHandNothingOver) {
  struct Case {
    const char* what;
    std::function<std::string(DriverSession&)> path;
    bool starts;
  };
  const std::vector<Case> cases = {
      {"missing folder", [](DriverSession& s) { return s.dir.Child("no/such/folder/x.pdf"); },
       false},
      {"a folder at the path", [](DriverSession& s) {
         // A folder occupies the output name. The document can still start, and the job fails only
         // later, so whatever was written until then has to be removed again.
         fs::create_directory(s.dir.Child("taken.pdf"));
         return s.dir.Child("taken.pdf");
       },
       true},
      {"read-only folder", [](DriverSession& s) {
         // Mode 0500 lets the owner list and enter the folder but not create files in it. The
         // superuser is not bound by the mode, so the expected start depends on the user running
         // the test.
         const std::string folder = s.dir.Child("locked");
         fs::create_directory(folder);
         chmod(folder.c_str(), 0500);
         return folder + "/x.pdf";
       },
       geteuid() == 0},  // the superuser writes anywhere
      {"path of 260 characters", [](DriverSession& s) {
         // Pads the name to exactly 260 characters: a base of 20 gives 236 letters, and 20 + 236 +
         // 4 for ".pdf" is 260. The base may have at most 256 characters, or the unsigned
         // subtraction wraps.
         const std::string base = s.dir.path() + "/";
         return base + std::string(260 - base.size() - 4, 'a') + ".pdf";
       },
       false},
  };
  for (const Case& c : cases) {
    DriverSession session;
    const std::string out = c.path(session);
    DriverSession::SetOutputPath(out);
    // Taken after c.path has made its folders and before Enable, so the case's own entries count
    // as present and anything the driver leaves behind shows as a difference.
    const std::vector<std::string> before = FilesIn(session.dir.path());
    ASSERT_TRUE(session.Enable()) << c.what;
    bool started = false;
    const bool written = session.PrintPages(2, &started);
    // As superuser this job succeeds, so the failure checks below do not apply.
    if (std::string(c.what) == "read-only folder" && geteuid() == 0) {
      EXPECT_TRUE(written);
      continue;
    }
    EXPECT_FALSE(written) << c.what;
    EXPECT_EQ(started, c.starts) << c.what;
    // Asks for a regular file rather than mere existence, because in one case a folder stands at
    // this path.
    EXPECT_FALSE(fs::is_regular_file(out)) << c.what;
    EXPECT_EQ(FilesIn(session.dir.path()), before) << c.what;
    // After a failed job FileName still reads as the path that was asked for.
    EXPECT_TRUE(DriverSession::ReadHandOff(u"FileName") == platform::Utf8ToUtf16(out)) << c.what;
    EXPECT_FALSE(session.sink.messages.empty()) << c.what;
  }
}

// A file that would pass 2^31 bytes fails the job instead of ending with a
// broken cross-reference table.
TEST(JobOutput, FilesPastTwoGigabytesFail) {
  DriverSession session;
  const std::string out = session.dir.Child("huge.pdf");
  DriverSession::SetOutputPath(out);
  ASSERT_TRUE(session.Enable());
  WCHAR name[] = u"Test";
  // The entry points are called directly instead of through PrintPages, because the offset has to
  // be changed between the start of the document and its first page.
  ASSERT_TRUE(DrvStartDoc(session.Surface(), name, 1));
  CFXC_JobContext* job = reinterpret_cast<PDEV*>(session.Pdev())->m_pJob;
  // Only the counter is moved, to 100 bytes below the limit, so the page's output crosses it
  // without gigabytes being written.
  job->m_nOffset = FXC_MAX_FILE_SIZE - 100;
  DrvStartPage(session.Surface());
  DrvSendPage(session.Surface());
  // The overflow is expected to surface here, as the result of ending the document.
  EXPECT_FALSE(DrvEndDoc(session.Surface(), 0));
  EXPECT_FALSE(fs::exists(out));
}

TEST(JobOutput, ReplacesAFileButNotWhatALinkPointsAt) {
  DriverSession session;
  const std::string out = session.dir.Child("out.pdf");
  const std::string elsewhere = session.dir.Child("elsewhere.txt");
  std::ofstream(elsewhere) << "keep me";
  // The output name is a link to a file with known text. Opening the path for writing would follow
  // the link and overwrite that text, so the link itself has to be replaced.
  ASSERT_EQ(symlink(elsewhere.c_str(), out.c_str()), 0);
  DriverSession::SetOutputPath(out);
  ASSERT_TRUE(session.Enable());
  ASSERT_TRUE(session.PrintPages(1));
  EXPECT_FALSE(fs::is_symlink(out));
  EXPECT_EQ(driver_test::ReadFile(out).substr(0, 5), "%PDF-");
  EXPECT_EQ(driver_test::ReadFile(elsewhere), "keep me");
  // Printing again replaces the file.
  const auto first = fs::last_write_time(out);
  ASSERT_TRUE(session.PrintPages(1));
  EXPECT_EQ(driver_test::ReadFile(out).substr(0, 5), "%PDF-");
  // Greater or equal, since two quick writes can carry the same time stamp.
  EXPECT_GE(fs::last_write_time(out), first);
  EXPECT_EQ(DriverSession::ReadHandOff(u"FileNameDest"), platform::Utf8ToUtf16(out));
  EXPECT_EQ(DriverSession::ReadHandOff(u"FileName"), platform::Utf8ToUtf16(out));
}

// The shipped default "D:\xxxxx.pdf" and any drive-letter path go to the
// home folder under their own name.
TEST(JobOutput, DriveLetterPathsGoHome) {
  DriverSession session;
  const std::string home = platform::GetHomeDir();
  for (const auto& entry : std::vector<std::pair<std::string, std::string>>{
           {"", "xxxxx.pdf"}, {"C:\\Users\\me\\report.pdf", "report.pdf"}}) {
    // The empty entry sets no path, so the default applies. It has to come first, because the
    // second entry changes the setting.
    if (!entry.first.empty()) DriverSession::SetOutputPath(entry.first);
    ASSERT_TRUE(session.Enable());
    ASSERT_TRUE(session.PrintPages(1));
    const std::string expected = platform::JoinPath(home, entry.second);
    EXPECT_TRUE(fs::is_regular_file(expected)) << expected;
    EXPECT_EQ(DriverSession::ReadHandOff(u"FileNameDest"), platform::Utf8ToUtf16(expected));
    ASSERT_FALSE(session.sink.statuses.empty());
    EXPECT_NE(session.sink.statuses.back().find(platform::Utf8ToUtf16(expected)),
              std::u16string::npos);
  }
}

TEST(JobOutput, EmptyJobHasOnePage) {
  ASSERT_TRUE(fvtest::NeedTool("pdfinfo"));
  DriverSession session;
  const std::string out = session.dir.Child("empty.pdf");
  DriverSession::SetOutputPath(out);
  ASSERT_TRUE(session.Enable());
  // Starts and ends a document without sending a page; the file must still have one.
  ASSERT_TRUE(session.PrintPages(0));
  const fvtest::ToolResult info = fvtest::PdfInfo(out);
  // The run of spaces is pdfinfo's column padding and is part of the match.
  EXPECT_NE(info.output.find("Pages:           1"), std::string::npos) << info.output;
}

TEST(Companion, CommandLineKeepsThePathOneArgument) {
  // Builds the line and splits it again, so quoting and parsing are tested as a pair. The path
  // holds spaces and quotes: unquoted it would split into three pieces and give seven arguments
  // instead of five.
  const std::u16string line =
      FXC_BuildCompanionCommandLine(u"/opt/q/TessalPrinter_Proxy", u"/home/me/My Files/a \"b\".pdf");
  const std::vector<std::u16string> argv = platform::CommandLineToArgv(line);
  ASSERT_EQ(argv.size(), 5u);
  EXPECT_EQ(argv[0], u"/opt/q/TessalPrinter_Proxy");
  EXPECT_EQ(argv[1], u"-o");
  EXPECT_EQ(argv[2], u"1");
  EXPECT_EQ(argv[3], u"-c");
  EXPECT_EQ(argv[4], u"/home/me/My Files/a \"b\".pdf");
}

// The companion beside the driver gets the path as one argument, and the job
// ends only after it has.
TEST(Companion, StartedWithThePathAndWaitedFor) {
  DriverSession session;
  const std::string folder = session.dir.Child("My Files");
  fs::create_directory(folder);
  const std::string out = folder + "/first page.pdf";
  const std::string record = session.dir.Child("companion.txt");
  const std::string companion = session.dir.Child("TessalPrinter_Proxy");
  // The script sleeps first, so a driver that did not wait would find no record yet. It writes to
  // a .part file and renames it, so the record appears only when complete. The stream is a
  // temporary and closes at the end of the statement, before the script is run.
  std::ofstream(companion) << "#!/bin/sh\n"
                              "sleep 0.3\n"
                              "for a in \"$@\"; do echo \"$a\"; done > '"
                           << record << ".part'\n"
                           << "mv '" << record << ".part' '" << record << "'\n";
  // A file made by ofstream has no execute permission.
  chmod(companion.c_str(), 0755);
  DriverSession::SetOutputPath(out);
  ASSERT_TRUE(session.Enable());
  ASSERT_TRUE(session.PrintPages(1));
  // Already there when the job has ended: the driver waited.
  ASSERT_TRUE(fs::exists(record));
  // The script prints one argument per line, so a path with spaces on a single line arrived as one
  // argument.
  EXPECT_EQ(driver_test::ReadFile(record), "-o\n1\n-c\n" + out + "\n");
}

TEST(Companion, NotStartedWhenTheJobFails) {
  DriverSession session;
  const std::string record = session.dir.Child("companion.txt");
  const std::string companion = session.dir.Child("TessalPrinter_Proxy");
  std::ofstream(companion) << "#!/bin/sh\ntouch '" << record << "'\n";
  chmod(companion.c_str(), 0755);
  // A folder at the output path makes the job fail after the document has started, so a companion
  // launched at the start would be caught as well.
  fs::create_directory(session.dir.Child("taken.pdf"));
  DriverSession::SetOutputPath(session.dir.Child("taken.pdf"));
  ASSERT_TRUE(session.Enable());
  EXPECT_FALSE(session.PrintPages(1));
  EXPECT_FALSE(fs::exists(record));
}

}  // namespace
