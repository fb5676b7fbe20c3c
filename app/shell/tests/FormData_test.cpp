// FDF, XFDF and XDP data files: their target documents, found beside them,
// asked for, or named by address (downloaded only when the user agrees).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/core/CPE_DocumentImpl.h"
#include "app/dialogs/controls/shell_functions.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_MultiDocTemplate.h"
#include "app/shell/shell_routines.h"
#include "app/shell/tests/shell_test_env.h"
#include "testing/CannedHttpServer.h"
#include "testing/test_paths.h"

using fvtest::U8;
using fvtest::W;

namespace {

std::string Fdf(const std::string& fileEntry) {
  return "%FDF-1.2\n1 0 obj\n<< /FDF << " + fileEntry +
         " /Fields [] >> >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n";
}

std::string Xfdf(const std::string& href) {
  std::string f = href.empty() ? "" : "<f href=\"" + href + "\"/>";
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xfdf xmlns=\"http://ns.adobe.com/xfdf/\">" + f +
         "<fields/></xfdf>\n";
}

class FormData : public fvtest::ShellTest {
 protected:
  CPE_Document* OpenThroughFrame(const std::string& path, int* pResult = nullptr) {
    CPE_Document* pDoc = nullptr;
    const int result = Frame()->OpenFileByExtension(W(path), &pDoc, 0, 1, 0, 1);
    if (pResult)
      *pResult = result;
    return pDoc;
  }
  // The document's own road, as a file named on the command line takes it.
  CPE_Document* OpenThroughDocument(const std::string& path) {
    return app_->OpenDocumentFile(W(path));
  }
};

}  // namespace

TEST_F(FormData, FdfOpensTheDocumentBesideIt) {
  Start();
  CopySample("b.pdf");
  const std::string fdf = WriteFile("a.fdf", Fdf("/F (b.pdf)"));
  const std::string data = WriteFile("data", Fdf("/F (b.pdf)"));  // FDF by content
  CPE_Document* pDoc = OpenThroughFrame(fdf);
  ASSERT_NE(pDoc, nullptr);
  EXPECT_EQ(U8(pDoc->GetTitle()), "b.pdf");
  EXPECT_EQ(U8(pDoc->GetDataFilePath()), fdf);
  pDoc->OnCloseDocument();
  pDoc = OpenThroughDocument(data);
  ASSERT_NE(pDoc, nullptr);
  EXPECT_EQ(U8(pDoc->GetOwnPath()), dir_.Child("b.pdf"));
  EXPECT_EQ(U8(pDoc->GetDataFilePath()), data);
  EXPECT_EQ(pDoc->GetDocumentImpl()->GetStateValue2(), 3);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(FormData, FdfWithoutTargetAsksAndCancelEndsInFileNotFound) {
  Start();
  const std::string fdf = WriteFile("a.fdf", Fdf(""));
  // The frame's road: the dialog proposes a.pdf; cancel opens nothing.
  int result = -1;
  EXPECT_EQ(OpenThroughFrame(fdf, &result), nullptr);
  EXPECT_EQ(result, 0);
  ASSERT_EQ(modal_.FileDialogCalls().size(), 1u);
  EXPECT_EQ(U8(modal_.FileDialogCalls()[0].initialName), "a.pdf");
  EXPECT_TRUE(Messages().empty());
  // The document's road: the same question, then the file-not-found text.
  EXPECT_EQ(OpenThroughDocument(fdf), nullptr);
  ASSERT_EQ(modal_.FileDialogCalls().size(), 2u);
  EXPECT_EQ(U8(modal_.FileDialogCalls()[1].initialName), "a.pdf");
  EXPECT_EQ(Messages(),
            std::vector<std::string>(
                {"\nFile not found.\nCheck if the file was moved, renamed, or deleted."}));
  // Answered with a file, the chosen PDF opens with the data file kept.
  const std::string chosen = CopySample("sub/chosen.pdf");
  modal_.QueueOpenFiles({W(chosen)});
  CPE_Document* pDoc = OpenThroughFrame(fdf);
  ASSERT_NE(pDoc, nullptr);
  EXPECT_EQ(U8(pDoc->GetOwnPath()), chosen);
  EXPECT_EQ(U8(pDoc->GetDataFilePath()), fdf);
}

TEST_F(FormData, XfdfTargetsAreRelativeToTheDataFile) {
  Start();
  CopySample("docs/b.pdf");
  const std::string xfdf = WriteFile("docs/a.xfdf", Xfdf("b.pdf"));
  CPE_Document* pDoc = OpenThroughFrame(xfdf);
  ASSERT_NE(pDoc, nullptr);
  EXPECT_EQ(U8(pDoc->GetOwnPath()), dir_.Child("docs/b.pdf"));
  pDoc->OnCloseDocument();
  pDoc = OpenThroughDocument(xfdf);
  ASSERT_NE(pDoc, nullptr);
  EXPECT_EQ(U8(pDoc->GetOwnPath()), dir_.Child("docs/b.pdf"));
  EXPECT_EQ(pDoc->GetDocumentImpl()->GetStateValue2(), 5);
}

TEST_F(FormData, XdpIsKind4AndLoadsNoPdf) {
  Start();
  const std::string xdp = WriteFile(
      "form.xdp", "<?xml version=\"1.0\"?><xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\">"
                  "<config/></xdp:xdp>");
  CPE_Document* pDoc = OpenThroughFrame(xdp);
  ASSERT_NE(pDoc, nullptr);
  EXPECT_EQ(pDoc->GetDocumentImpl()->GetStateValue2(), 4);
  EXPECT_EQ(pDoc->GetEngineDocument(), nullptr);
  EXPECT_EQ(TabTitles(), std::vector<std::string>({"form.xdp"}));
}

TEST_F(FormData, TargetByAddressIsDownloadedOnlyWhenTheUserAgrees) {
  Start();
  std::string pdf;
  {
    std::ifstream in(fvtest::SourceDir() + "/samples/welcome.pdf", std::ios::binary);
    pdf.assign(std::istreambuf_iterator<char>(in), {});
  }
  fvtest::CannedHttpServer server(fvtest::CannedHttpServer::Ok(pdf));
  const std::string xfdf = WriteFile("remote.xfdf", Xfdf(server.Url("/b.pdf")));

  // No: nothing is downloaded and nothing opens.
  modal_.QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(OpenThroughDocument(xfdf), nullptr);
  EXPECT_EQ(server.RequestCount(), 0);
  ASSERT_EQ(modal_.MessageBoxCalls().size(), 1u);
  const auto& question = modal_.MessageBoxCalls()[0];
  EXPECT_EQ(U8(question.caption), "Security Warning");
  EXPECT_EQ(question.type, MB_YESNO | MB_ICONEXCLAMATION);
  EXPECT_EQ(U8(question.text), "The document is trying to connect to the site:\n\n" +
                                   server.Url("/b.pdf") +
                                   "\n\nIf you trust the site, click \"Yes\", otherwise click "
                                   "\"No\". \n");
  EXPECT_TRUE(TabTitles().empty());

  // Yes: one download into a private file, which opens and goes at close.
  modal_.QueueMessageBoxAnswer(IDYES);
  CPE_Document* pDoc = OpenThroughDocument(xfdf);
  ASSERT_NE(pDoc, nullptr);
  EXPECT_EQ(server.RequestCount(), 1);
  const std::string downloaded = U8(pDoc->GetOwnPath());
  EXPECT_EQ(std::filesystem::status(downloaded).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  pDoc->OnCloseDocument();
  EXPECT_FALSE(std::filesystem::exists(downloaded));

  // The frame's own road asks the same and sends only web addresses to the
  // browser; it opens nothing itself.
  std::vector<std::vector<std::string>> started;
  const ShellLauncher saved = GetShellLauncher();
  GetShellLauncher().startProgram = [&](const std::vector<std::string>& argv) {
    started.push_back(argv);
    return TRUE;
  };
  modal_.QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(OpenThroughFrame(xfdf), nullptr);
  GetShellLauncher() = saved;
  EXPECT_EQ(started, std::vector<std::vector<std::string>>({{"xdg-open", server.Url("/b.pdf")}}));
  EXPECT_EQ(server.RequestCount(), 1);
}

TEST_F(FormData, DataFileThatIsNoFileIsAnErrorOfItsOwn) {
  Start();
  // Folders named like data files, and a device behind such a name: each
  // is reported and nothing else happens (no abort, no question).
  std::filesystem::create_directory(dir_.Child("x.fdf"));
  std::filesystem::create_directory(dir_.Child("y.xfdf"));
  std::filesystem::create_symlink("/dev/zero", dir_.Child("z.fdf"));
  std::vector<std::string> expected;
  for (const char* name : {"x.fdf", "y.xfdf", "z.fdf"}) {
    const std::string path = dir_.Child(name);
    int result = -1;
    EXPECT_EQ(OpenThroughFrame(path, &result), nullptr) << name;
    EXPECT_EQ(result, 0) << name;
    EXPECT_EQ(OpenThroughDocument(path), nullptr) << name;
    expected.push_back(path + "\nFailed to open document.");
    expected.push_back("Failed to open document.");
    EXPECT_EQ(Messages(), expected) << name;
  }
  EXPECT_TRUE(modal_.FileDialogCalls().empty());
  EXPECT_TRUE(TabTitles().empty());
}
