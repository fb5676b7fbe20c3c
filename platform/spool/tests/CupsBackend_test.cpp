// The CUPS backend (tools/cups/spoolix) run directly for the current user:
// the device it lists, jobs printed into the user's folder, its exit codes,
// and jobs of root drawn without privileges.

#include "platform/spool/tests/print_document_support.h"

namespace platform {
namespace {

using namespace print_test;

// The CUPS backend run directly, for the current user, whose output folder
// (a printer setting in the test's registry) is a folder of the test: the
// home folder comes from the password database and is never written here.
class CupsBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(out_);
    SetUserText(u"Folder", out_);
  }
  static void ExpectValidPdf(const std::string& pdf) {
    ASSERT_TRUE(fvtest::NeedTool("qpdf"));
    EXPECT_EQ(fvtest::QpdfCheck(pdf).status, 0);
  }
  fvtest::ToolResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"sh", fvtest::SourceDir() + "/tools/cups/spoolix"});
    return fvtest::RunTool(args);
  }
  fvtest::ScopedTempDir dir_;
  const std::string out_ = dir_.Child("out");
  // $HOME names a folder that must stay empty.
  fvtest::ScopedEnv home_{"HOME", dir_.Child("home")};
  fvtest::ScopedEnv spool_{"SPOOLIX_SPOOL", FV_SPOOLIX_SPOOL};
};

TEST_F(CupsBackendTest, ListsTheDeviceAndPrintsJobsIntoTheFolder) {
  fs::create_directories(dir_.Child("home"));
  fvtest::ToolResult r = Run({});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "direct spoolix \"Unknown\" \"Quillon Printer (PDF)\"\n");

  const std::string job = dir_.Child("job.pdf");
  WriteAll(job, MakePdf({{"0 0 300 300", "0 1 0 rg 10 10 100 100 re f"}}));
  const std::string user = GetUserName();
  r = Run({"17", user, "Quarterly report.pdf", "1", "", job});
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string first = out_ + "/Quarterly report.pdf";
  EXPECT_NE(r.output.find("INFO: Printing to " + first), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("INFO: Written " + first), std::string::npos) << r.output;
  ASSERT_TRUE(fs::is_regular_file(first));
  // The same title again keeps the first file; a title with folders is a
  // name in the folder.
  r = Run({"18", user, "Quarterly report.pdf", "1", "", job});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(fs::is_regular_file(out_ + "/Quarterly report (1).pdf"));
  r = Run({"19", user, "../../etc/notes.ps", "1", "", job});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(fs::is_regular_file(out_ + "/notes.pdf"));
  r = Run({"20", user, "(stdin)", "1", "", job});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(fs::is_regular_file(out_ + "/job-20 (stdin).pdf"));
  ExpectValidPdf(first);
  EXPECT_TRUE(fs::is_empty(dir_.Child("home")));
}

// Jobs of one title that CUPS runs at once each take their own name.
TEST_F(CupsBackendTest, JobsOfOneTitleAtOnceKeepEveryFile) {
  const std::string job = dir_.Child("job.pdf");
  WriteAll(job, MakePdf({{"0 0 300 300", "0 1 0 rg 10 10 100 100 re f"}}));
  constexpr int kJobs = 5;
  std::vector<fvtest::ToolResult> results(kJobs);
  std::vector<std::thread> runs;
  for (int k = 0; k < kJobs; ++k)
    runs.emplace_back([&, k] { results[k] = Run({std::to_string(40 + k), GetUserName(), "Same", "1", "", job}); });
  for (std::thread& run : runs) run.join();
  for (const fvtest::ToolResult& r : results) EXPECT_EQ(r.status, 0) << r.output;
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(out_)) {
    names.insert(entry.path().filename());
    EXPECT_GT(fs::file_size(entry.path()), 0u) << entry.path();
  }
  EXPECT_EQ(names, (std::set<std::string>{"Same.pdf", "Same (1).pdf", "Same (2).pdf", "Same (3).pdf",
                                          "Same (4).pdf"}));
}

TEST_F(CupsBackendTest, FailuresUseTheBackendCodes) {
  // Wrong arguments: failed.
  EXPECT_EQ(Run({"1", "2", "3"}).status, 1);
  // A job that is no document: cancelled, with the reason.
  const std::string junk = dir_.Child("junk.bin");
  WriteAll(junk, "GIF89a not a print job");
  fvtest::ToolResult r = Run({"5", GetUserName(), "junk", "1", "", junk});
  EXPECT_EQ(r.status, 5) << r.output;
  EXPECT_NE(r.output.find("ERROR: "), std::string::npos) << r.output;
  EXPECT_FALSE(fs::exists(out_ + "/junk.pdf"));
  // A user the system does not know: cancelled.
  r = Run({"7", "no-such-user-x", "x", "1", "", junk});
  EXPECT_EQ(r.status, 5) << r.output;
  EXPECT_NE(r.output.find("is not known"), std::string::npos) << r.output;
  // No spoolix-spool: the queue stops.
  fvtest::ScopedEnv missing("SPOOLIX_SPOOL", dir_.Child("no-such-program"));
  r = Run({"6", GetUserName(), "x", "1", "", junk});
  EXPECT_EQ(r.status, 4) << r.output;
}

// Root's own jobs are read and drawn by an unprivileged account; root only
// copies the finished PDF into its folder.
TEST_F(CupsBackendTest, RootJobsAreDrawnWithoutPrivileges) {
  if (geteuid() != 0) GTEST_SKIP() << "only root's jobs change accounts; this test runs as another user";
  const fvtest::ToolResult nobody = fvtest::RunTool({"id", "-u", "nobody"});
  ASSERT_EQ(nobody.status, 0) << nobody.output;
  const bool dedicated = fvtest::RunTool({"id", "-u", "spoolix"}).status == 0;
  // A stand-in for spoolix-spool that says who runs it, in a folder every
  // account can read.
  char wrapFolder[] = "/tmp/spoolix-wrap.XXXXXX";
  ASSERT_NE(mkdtemp(wrapFolder), nullptr);
  chmod(wrapFolder, 0755);
  const std::string wrapper = std::string(wrapFolder) + "/spoolix-spool";
  WriteAll(wrapper, std::string("#!/bin/sh\necho \"INFO: drawn by uid $(id -u)\" >&2\nexec ") +
                        FV_SPOOLIX_SPOOL + " \"$@\"\n");
  chmod(wrapper.c_str(), 0755);
  fvtest::ScopedEnv spool("SPOOLIX_SPOOL", wrapper);
  const std::string job = dir_.Child("root.pdf");
  WriteAll(job, MakePdf({{"0 0 300 300", "0 0 1 rg 10 10 100 100 re f"}}));
  const fvtest::ToolResult r = Run({"30", "root", "Root report", "1", "", job});
  fs::remove_all(wrapFolder);
  ASSERT_EQ(r.status, 0) << r.output;
  if (!dedicated) {
    std::string uid = nobody.output;
    uid.erase(uid.find_last_not_of(" \n") + 1);
    EXPECT_NE(r.output.find("INFO: drawn by uid " + uid + "\n"), std::string::npos) << r.output;
  }
  EXPECT_EQ(r.output.find("INFO: drawn by uid 0\n"), std::string::npos) << r.output;
  const std::string pdf = out_ + "/Root report.pdf";
  struct stat st;
  ASSERT_EQ(lstat(pdf.c_str(), &st), 0) << r.output;
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_EQ(st.st_mode & 077, 0u);
  ExpectValidPdf(pdf);
  // Nothing else is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(out_), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace platform
