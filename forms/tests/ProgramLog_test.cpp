// The program's log on a fresh profile (no log folder yet): a stopped
// document script, a file that does not open and a save that fails each
// leave their line in the file.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "api/IReader_RegistryManager.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/log_file.h"
#include "app/core/module_table.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_MultiDocTemplate.h"
#include "forms/tests/forms_test_support.h"
#include "js/runtime/CJS_Module.h"
#include "testing/ScopedEnv.h"
#include "testing/pdf_bytes.h"

using fvtest::W;

namespace {

class FreshProfileLog : public fvtest::FormsTest {
 protected:
  // The variable has to be in place before the test calls Start(), so that the log path falls
  // under the fresh profile. Only the path is named here; nothing creates the folder.
  void SetUp() override {
    fvtest::FormsTest::SetUp();
    appData_ = std::make_unique<fvtest::ScopedEnv>("FOLIVANE_APPDATA_DIR", dir_.Child("fresh-profile"));
    SetModuleFactory("JavaScript", &CJS_Module::Create);
  }
  // The base teardown runs while the variable and the script module's factory are still in place;
  // both are undone only afterwards.
  void TearDown() override {
    fvtest::FormsTest::TearDown();
    SetModuleFactory("JavaScript", nullptr);
    appData_.reset();
  }
  // Binary mode keeps the "\r\n" endings the test looks for. A log that does not exist yet reads
  // as an empty string, so it can be polled early.
  static std::string Log() {
    std::ifstream in(GetLogFilePath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::unique_ptr<fvtest::ScopedEnv> appData_;
};

TEST_F(FreshProfileLog, StoppedScriptsAndFailedOpensAndSavesAreWritten) {
  ASSERT_FALSE(std::filesystem::exists(dir_.Child("fresh-profile")));
  Start();
  // Set before the document opens, so that its endless script runs under this limit; the 1
  // reappears in the expected line.
  app_->GetHost()->GetRegistryManager()->WriteInt(u"JavaScript", u"ScriptTimeLimit", 1);

  // A document whose opening script never ends.
  const std::string endless = WriteFile(
      "endless.pdf", fvtest::MakePdfBytes({
                         "<< /Type /Catalog /Pages 2 0 R /OpenAction << /S /JavaScript /JS (for \\(;;\\) {}) >> >>",
                         "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
                     }));
  CPE_Document* pDoc = app_->OpenDocumentFile(W(endless));
  ASSERT_NE(pDoc, nullptr);
  EXPECT_TRUE(fvtest::WaitFor(
      [] { return Log().find("JavaScript: Script stopped: it ran longer than 1 seconds\r\n") != std::string::npos; },
      20000))
      << Log();

  const std::string missing = dir_.Child("missing.pdf");
  EXPECT_EQ(app_->OpenDocumentFile(W(missing)), nullptr);
  EXPECT_NE(Log().find("Could not open \"" + missing + "\"\r\n"), std::string::npos) << Log();

  // The parent folder is never made, so the save has nowhere to write and returns 0.
  const std::string nowhere = dir_.Child("no-such-folder/copy.pdf");
  EXPECT_EQ(pDoc->DoSave(W(nowhere), 1, 0, 0, 0, 0, 1), 0);
  EXPECT_NE(Log().find("Could not save \"" + nowhere + "\": The document could not be saved."), std::string::npos)
      << Log();

  struct stat info {};
  // The mask drops the file type bits: a directory mode of 040700 leaves 0700, full access for the
  // owner and none for group or others.
  ASSERT_EQ(stat(std::filesystem::path(GetLogFilePath()).parent_path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

}  // namespace
