// A print job handed to a real CUPS queue: a private cupsd of this test
// (its own folders, listening only on 127.0.0.1 at a free port) with a raw
// queue whose backend writes the job and its options into files. The job
// finds the queue among the installed printers, hands it the composed PDF
// with its options through libcups, and the file the queue wrote is that
// print-ready PDF.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "platform/ui/ScriptedModalService.h"
#include "print/CPDE_PrinterMgrImpl.h"
#include "testing/ScopedEnv.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/pdf_bytes.h"
#include "testing/private_cups.h"

namespace {

namespace fs = std::filesystem;

constexpr char kQueue[] = "Folivane_File";
using fvtest::SaveFileQueue;

}  // namespace

TEST(PrintQueue, AQuietJobReachesARealQueueThroughLibcups) {
  ASSERT_TRUE(fs::exists("/usr/sbin/cupsd")) << "cupsd is missing: install the package cups (tools/setup.sh)";
  const std::string lpadmin = fvtest::IsToolAvailable("lpadmin") ? "lpadmin" : "/usr/sbin/lpadmin";
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  fvtest::PrivateCups cups;
  SaveFileQueue queue;
  std::string why;
  if (!cups.Start(queue.Setup(), &why))
    GTEST_SKIP() << "no CUPS scheduler can be started here: " << why;
  // The job's print system is this scheduler only.
  fvtest::ScopedEnv server("CUPS_SERVER", cups.Server());
  // libcups reads CUPS_SERVER once per thread: a test before this one may
  // already have fixed the default server (the print system's library is
  // loaded at its first use, so it is looked up here too).
  using SetServer = void (*)(const char*);
  void* pCups = dlopen("libcups.so.2", RTLD_NOW);
  const auto setServer = pCups ? reinterpret_cast<SetServer>(dlsym(pCups, "cupsSetServer")) : nullptr;
  if (setServer)
    setServer(cups.Server().c_str());
  struct DefaultServerAgain {
    SetServer setServer;
    void* pCups;
    ~DefaultServerAgain() {
      if (setServer)
        setServer(nullptr);
      if (pCups)
        dlclose(pCups);
    }
  } defaultServerAgain{setServer, pCups};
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
    if (fs::exists(queue.Output()) && fvtest::RunTool({"lpstat", "-h", cups.Server(), "-o", kQueue}).output.empty())
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(fs::exists(queue.Output())) << cups.ErrorLog();
  // What the queue got: the print-ready PDF of pages 2 and 3, two copies
  // and the job's options.
  EXPECT_EQ(fvtest::QpdfCheck(queue.Output()).status, 0) << fvtest::QpdfCheck(queue.Output()).output;
  const std::string text = fvtest::RunTool({"pdftotext", queue.Output(), "-"}).output;
  EXPECT_NE(text.find("Page 2"), std::string::npos) << text;
  EXPECT_NE(text.find("Page 3"), std::string::npos) << text;
  EXPECT_EQ(text.find("Page 1"), std::string::npos) << text;
  const std::string options = fvtest::PrivateCups::ReadAll(queue.Options());
  EXPECT_EQ(options.substr(0, 2), "2\n") << options;
  for (const char* option : {"media=A4", "sides=one-sided", "orientation-requested=3", "nofit-to-page"})
    EXPECT_NE(options.find(option), std::string::npos) << option << " in " << options;
  const std::string completed = fvtest::RunTool({"lpstat", "-h", cups.Server(), "-W", "completed", "-o", kQueue}).output;
  EXPECT_NE(completed.find(std::string(kQueue) + "-"), std::string::npos) << completed;
  fs::remove(source);
  cups.Stop();
}
