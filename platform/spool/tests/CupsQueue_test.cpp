// The printer's CUPS queue against a real CUPS scheduler: a private cupsd
// (its own configuration, spool and state folders, listening only on
// 127.0.0.1 at a free port), the queue made with the lpadmin call of
// folivane-printer-setup from the source tree's backend and PPD, and a
// PDF, a text file and a PostScript file printed through it.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/paths/user_names.h"
#include "platform/paths/utf16_conversion.h"
#include "platform/registry/registry.h"
#include "testing/ScopedTempDir.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/pdf_bytes.h"
#include "testing/private_cups.h"
#include "testing/test_paths.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr char kQueue[] = "Quillon_Printer";

void WriteAll(const std::string& path, const std::string& text) { fvtest::PrivateCups::WriteAll(path, text); }

// The scheduler runs the backend from the source tree, with the spooler named
// through SPOOLIX_SPOOL and the test's registry (where the output
// folder is set).
fvtest::PrivateCups::Setup SpoolixSetup(const std::string& registry) {
  fvtest::PrivateCups::Setup setup;
  setup.extra_files_conf =
      "SetEnv SPOOLIX_SPOOL " FV_SPOOLIX_SPOOL "\nSetEnv FOLIVANE_REGISTRY_DIR " + registry + "\n";
  setup.prepare = [](const std::string& root) {
    const std::string backend = root + "/lib/backend/spoolix";
    std::filesystem::copy_file(fvtest::SourceDir() + "/tools/cups/spoolix", backend);
    chmod(backend.c_str(), 0700);
  };
  return setup;
}

TEST(CupsQueue, PrintsPdfTextAndPostScriptThroughTheQueue) {
  ASSERT_TRUE(fs::exists(fvtest::PrivateCups::kCupsd)) << "cupsd is missing: install the package cups (tools/setup.sh)";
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

  fvtest::PrivateCups cups;
  std::string why;
  if (!cups.Start(SpoolixSetup(registry), &why)) GTEST_SKIP() << "no CUPS scheduler can be started here: " << why;

  // folivane-printer-setup's lpadmin step against this server.
  fvtest::ToolResult r = fvtest::RunTool({lpadmin, "-h", cups.Server(), "-p", kQueue, "-E", "-v",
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
    r = fvtest::RunTool({"lp", "-h", cups.Server(), "-d", kQueue, "-t", job.title, job.file});
    ASSERT_EQ(r.status, 0) << r.output;
  }
  // Each PDF appears under its title once its job is done.
  for (int i = 0; i < 600; ++i) {
    bool all = true;
    for (const Job& job : jobs) all = all && fs::exists(out + "/" + job.title + ".pdf");
    if (all && fvtest::RunTool({"lpstat", "-h", cups.Server(), "-o", kQueue}).output.empty()) break;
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
  r = fvtest::RunTool({"lpstat", "-h", cups.Server(), "-W", "completed", "-o", kQueue});
  EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 3) << r.output;
  cups.Stop();
}

}  // namespace
}  // namespace platform
