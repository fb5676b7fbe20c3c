/*
 * Tests the test support itself: the private environment, the scoped folder and variable guards,
 * the runner for outside programs, the corpus lookup and the checks for installed tools. The
 * guards are exercised in inner blocks, so that leaving the block triggers the cleanup that the
 * next line checks. Several tests start real programs or look for real packages, so their result
 * depends on the machine as well as on the code.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "testing/ScopedEnv.h"
#include "testing/ScopedTempDir.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/test_paths.h"

namespace fs = std::filesystem;

// Nothing here sets these variables; they must already be in place when the test body starts.
TEST(TestSandbox, HomeAndXdgFoldersAreFreshAndPrivate) {
  const char* home = std::getenv("HOME");
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // These have to be fatal: building a std::string from a null pointer below would be undefined.
  ASSERT_NE(home, nullptr);
  ASSERT_NE(config, nullptr);
  EXPECT_NE(std::string(home).find("fvtest."), std::string::npos) << home;
  EXPECT_TRUE(fs::is_empty(config));
  EXPECT_STREQ(std::getenv("TZ"), "UTC");
  EXPECT_STREQ(std::getenv("QT_QPA_PLATFORM"), "offscreen");
}

TEST(ScopedTempDir, RemovesItsFolderWithContents) {
  std::string path;
  {
    fvtest::ScopedTempDir dir;
    path = dir.path();
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before anything looks at it.
    std::ofstream(dir.Child("a.txt")) << "x";
    EXPECT_TRUE(fs::exists(dir.Child("a.txt")));
    // The folder must be open to its owner alone, mode 0700.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_all);
  }
  EXPECT_FALSE(fs::exists(path));
}

TEST(ScopedEnv, RestoresEarlierValueAndAbsence) {
  // Starts from a known absence, so that the last check proves the outer guard removes the
  // variable again instead of leaving it empty.
  unsetenv("FV_TEST_VAR");
  {
    fvtest::ScopedEnv a("FV_TEST_VAR", "one");
    {
      // std::nullopt stands for "not set": the inner guard hides "one" and has to bring it back
      // when it ends.
      fvtest::ScopedEnv b("FV_TEST_VAR", std::nullopt);
      EXPECT_EQ(std::getenv("FV_TEST_VAR"), nullptr);
    }
    EXPECT_STREQ(std::getenv("FV_TEST_VAR"), "one");
  }
  EXPECT_EQ(std::getenv("FV_TEST_VAR"), nullptr);
}

TEST(OutsideTools, RunToolCollectsOutputAndStatusWithoutShell) {
  auto ok = fvtest::RunTool({"sh", "-c", "echo out; echo err >&2; exit 3"});
  EXPECT_EQ(ok.status, 3);
  EXPECT_NE(ok.output.find("out"), std::string::npos);
  // The text was written to standard error, so this shows that both streams end up in the one
  // output string.
  EXPECT_NE(ok.output.find("err"), std::string::npos);
  // Metacharacters in an argument reach the program unchanged.
  auto literal = fvtest::RunTool({"echo", "a;b|c $(x)"});
  EXPECT_EQ(literal.output, "a;b|c $(x)\n");
  auto missing = fvtest::RunTool({"no-such-program-xyz"});
  // A program that cannot be started gives -1, which no normal exit status (0 to 255) can be
  // confused with.
  EXPECT_EQ(missing.status, -1);
}

TEST(Corpus, IsFoundAndListsPdfs) {
  if (fvtest::CorpusDir().empty()) GTEST_SKIP() << "no shared corpus beside the repository";
  auto files = fvtest::ListCorpusPdfs();
  EXPECT_GT(files.size(), 100u);
  for (const auto& f : files) EXPECT_EQ(fs::path(f).extension(), ".pdf");
}

TEST(OutsideTools, QpdfCheckFlagsABrokenFile) {
  // A missing tool fails the test here, whereas the corpus test above skips when its data is
  // absent.
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  fvtest::ScopedTempDir dir;
  std::ofstream(dir.Child("bad.pdf")) << "%PDF-1.4\nnot really a pdf\n";
  auto r = fvtest::QpdfCheck(dir.Child("bad.pdf"));
  EXPECT_NE(r.status, 0);
}

TEST(Needs, MissingToolOrDataFailsNamingThePackage) {
  fvtest::ScopedTempDir empty;
  {
    // With PATH naming an empty folder, pdftotext cannot be found through it even where it is
    // installed. The block ends before the package check, which therefore runs with the real PATH
    // again.
    fvtest::ScopedEnv path("PATH", empty.path());
    ::testing::AssertionResult tool = fvtest::NeedTool("pdftotext");
    EXPECT_FALSE(tool);
    EXPECT_NE(std::string(tool.message()).find("package poppler-utils"), std::string::npos) << tool.message();
    EXPECT_NE(std::string(tool.message()).find("tools/setup.sh"), std::string::npos) << tool.message();
    ::testing::AssertionResult unknown = fvtest::NeedTool("no-such-program-xyz");
    EXPECT_FALSE(unknown);
    EXPECT_NE(std::string(unknown.message()).find("no-such-program-xyz"), std::string::npos);
  }
  ::testing::AssertionResult package = fvtest::NeedPackage("no-such-package");
  EXPECT_FALSE(package);
  EXPECT_NE(std::string(package.message()).find("no-such-package"), std::string::npos);
  EXPECT_FALSE(fvtest::NeedTestLocale("xx_NOWHERE.UTF-8"));
}

// Everything the suite needs is installed by tools/setup.sh; this lists it in
// one place so that a machine where setup has not run says what is missing.
TEST(Needs, SetupInstalledWhatTheTestsUse) {
  // EXPECT rather than ASSERT, so one run reports each missing tool and package instead of
  // stopping at the first.
  for (const char* tool : {"qpdf", "pdftotext", "pdfinfo", "pdffonts", "pdftoppm", "mutool", "xmllint",
                           "openssl", "file", "identify", "python3", "xdg-open"})
    EXPECT_TRUE(fvtest::NeedTool(tool));
  for (const char* package : {"poppler-data", "tzdata", "tesseract-ocr-eng", "fonts-liberation2",
                              "fonts-dejavu-core", "fonts-wqy-microhei", "fonts-freefont-otf"})
    EXPECT_TRUE(fvtest::NeedPackage(package));
  EXPECT_TRUE(fvtest::NeedTestLocale());
}
