// The edit-mode strip's create and convert drop-downs: a blank document
// from the create menu, and the active document's pages written as GIFs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "api/IPDE_PEDocument.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/dialogs/shell/CPE_BlankPageSettingDlg.h"
#include "app/shell/CFileDialog_Docweaver.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Docweaver.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_MultiDocTemplate.h"
#include "app/shell/CPE_View.h"
#include "app/shell/ocr_addon.h"
#include "app/shell/tests/shell_test_env.h"
#include "engine/pdf/CPDF_Document.h"
#include "platform/registry/registry.h"
#include "testing/pdf_bytes.h"

using fvtest::U8;
using fvtest::W;

namespace {

// Drives the frame's create and convert menus, and the calls behind them, against a running shell
// in which modal_ answers menus and dialogs from a queue. A test starts the shell, queues its
// answers in the order the prompts will appear, then issues the command and checks the documents,
// files and messages that result. The answers must be queued first because the prompts are met
// while the command runs. Exported images are judged from their raw bytes, and documents that may
// arrive after the command are waited for.
class CreateConvert : public fvtest::ShellTest {
 protected:
  // Takes the document from the template's list, not from the open call, and gives null if none
  // arrives in time. It returns the first entry, so it is the sample only while no other document
  // was opened before it.
  CPE_Document* OpenSample() {
    app_->OpenDocumentFile(W(CopySample("a.pdf")));
    fvtest::WaitFor([&] { return !Template()->GetDocuments().empty(); });
    return Template()->GetDocuments().empty() ? nullptr : Template()->GetDocuments().front();
  }

  // Keeps the menu's order, with a separator showing up as id 0. It reads the latest menu only, so
  // call it before another one is shown.
  std::vector<UINT> LastMenuCommands() const {
    std::vector<UINT> ids;
    for (const platform::MenuItemTemplate& item : modal_.LastMenu().items)
      ids.push_back(item.id);
    return ids;
  }
};

// The defaults describe a failed read, so a missing or short file fails the checks by itself.
struct GifInfo {
  bool valid = false;
  int width = 0;
  int height = 0;
};

// Reads the signature, the logical screen size and the trailer byte.
GifInfo ReadGif(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  GifInfo info;
  // Six signature bytes, seven of screen descriptor and one trailer byte make 14, so the fixed
  // offsets below stay inside the data. A file that could not be opened reads as empty and leaves
  // here too.
  if (data.size() < 14)
    return info;
  const std::string signature(data.begin(), data.begin() + 6);
  // The trailer must be the very last byte, which catches a file cut short. The image data between
  // is not decoded.
  info.valid = (signature == "GIF89a" || signature == "GIF87a") && data.back() == 0x3B;
  // Sizes are stored low byte first: bytes 0x2C 0x01 give 44 + 256 = 300.
  info.width = data[6] | (data[7] << 8);
  info.height = data[8] | (data[9] << 8);
  return info;
}

}  // namespace

TEST_F(CreateConvert, GifExportWritesOneValidImagePerPageOfTheRange) {
  Start();
  CPE_Document* pDoc = OpenSample();
  ASSERT_NE(pDoc, nullptr);
  CPDF_Document* pPDF = pDoc->GetDocumentImpl()->GetPDFDocument();
  ASSERT_NE(pPDF, nullptr);
  const std::string base = dir_.Child("shot");
  // Page numbers count from 1 and both ends are included, so 2 to 3 writes two files. Each name
  // keeps the document's page number, not its position in the range.
  EXPECT_EQ(CMainFrame::ExportPagesAsGif(pPDF, 2, 3, W(base)), 2);
  EXPECT_FALSE(std::filesystem::exists(base + "_Page1.gif"));
  for (int page : {2, 3}) {
    SCOPED_TRACE(page);
    const GifInfo info = ReadGif(base + "_Page" + std::to_string(page) + ".gif");
    EXPECT_TRUE(info.valid);
    EXPECT_GT(info.width, 100);
    EXPECT_GT(info.height, 100);
  }
  // Past the last page nothing more is written.
  EXPECT_EQ(CMainFrame::ExportPagesAsGif(pPDF, 3, 9, W(dir_.Child("tail"))), 1);
  EXPECT_EQ(CMainFrame::ExportPagesAsGif(nullptr, 1, 1, W(base)), 0);
}

TEST_F(CreateConvert, ConvertMenuToGifSavesEveryPageUnderTheChosenName) {
  Start();
  ASSERT_NE(OpenSample(), nullptr);
  // A folder of its own, so the listing below holds nothing but the export's output.
  std::filesystem::create_directories(dir_.Child("out"));
  modal_.QueueMenuCommand(CMainFrame::ID_CONVERT_TO_GIF);
  modal_.QueueSaveFile(W(dir_.Child("out/pages.gif")));
  CMainFrame::ConvertDropDown(reinterpret_cast<PDE_Value>(Frame()), 10, 10, 60, 40);
  const std::vector<UINT> items = LastMenuCommands();
  // The image formats, then (after a separator) text and the conversions.
  EXPECT_EQ(items, std::vector<UINT>({33386, 33387, 33394, 33388, 33389, 33390, 0, 33371, 33365, 33366, 33367, 33369,
                                      33368, 33372, 33373}));
  ASSERT_FALSE(modal_.FileDialogCalls().empty());
  std::vector<std::string> written;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.Child("out")))
    written.push_back(entry.path().filename().string());
  // Directory iteration has no fixed order, so the names are sorted before they are compared.
  std::sort(written.begin(), written.end());
  // The chosen extension is taken off before the page suffix goes on: pages.gif becomes
  // pages_Page1.gif, and no file carries the bare chosen name.
  EXPECT_EQ(written, std::vector<std::string>({"pages_Page1.gif", "pages_Page2.gif", "pages_Page3.gif"}));
  for (const std::string& name : written)
    EXPECT_TRUE(ReadGif(dir_.Child("out/" + name)).valid) << name;
  // A copy, so its size still tells the count before the cancelled run below.
  const std::vector<std::string> messages = Messages();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), "Convert to GIF completed!");

  // A cancelled save writes nothing more and says nothing.
  modal_.QueueMenuCommand(CMainFrame::ID_CONVERT_TO_GIF);
  modal_.QueueCancel();
  CMainFrame::ConvertDropDown(reinterpret_cast<PDE_Value>(Frame()), 10, 10, 60, 40);
  EXPECT_EQ(Messages().size(), messages.size());
}

TEST_F(CreateConvert, RecognisingConversionsOfferTheOcrAddonUntilItIsInstalled) {
  platform::RegDeleteTree(platform::HKEY_CURRENT_USER, kOcrAddonRegKey);
  const CMainFrame::OCRAdapterCheck saved = CMainFrame::GetOCRAdapterCheck();
  int installed = 0;
  // Captures the variable by reference, so setting installed to 1 later changes the answer without
  // replacing the check.
  CMainFrame::GetOCRAdapterCheck() = [&installed] { return installed; };
  Start();
  ASSERT_NE(OpenSample(), nullptr);
  // An image format never asks for the add-on; a recognising one does.
  modal_.QueueMenuCommand(33386);
  CMainFrame::ConvertDropDown(reinterpret_cast<PDE_Value>(Frame()), 10, 10, 60, 40);
  // The dialog does not exist until a command first needs it, hence null here and not merely
  // hidden.
  EXPECT_EQ(Frame()->GetOCRInstallDialog(), nullptr);
  modal_.QueueMenuCommand(33366);
  CMainFrame::ConvertDropDown(reinterpret_cast<PDE_Value>(Frame()), 10, 10, 60, 40);
  ASSERT_NE(Frame()->GetOCRInstallDialog(), nullptr);
  EXPECT_TRUE(Frame()->GetOCRInstallDialog()->isVisible());
  // Hidden by hand, so that finding it visible at the end could only mean it was shown again.
  Frame()->GetOCRInstallDialog()->hide();
  // Installed, the command goes to the conversion module, no dialog again.
  installed = 1;
  modal_.QueueMenuCommand(33372);
  CMainFrame::ConvertDropDown(reinterpret_cast<PDE_Value>(Frame()), 10, 10, 60, 40);
  EXPECT_FALSE(Frame()->GetOCRInstallDialog()->isVisible());
  CMainFrame::GetOCRAdapterCheck() = saved;
}

TEST_F(CreateConvert, CreateMenuBlankDocumentOpensAOnePageDocumentOfTheChosenSize) {
  Start();
  const size_t before = Template()->GetDocuments().size();
  modal_.QueueMenuCommand(CMainFrame::ID_BLANK_DOCUMENT);
  // Looks for the dialog every 5 ms until it is up, then accepts it. The cast gives null both for
  // no modal widget and for a different one, so either just means another try. The function refers
  // to itself and must outlive its timers.
  std::function<void()> answer = [&answer] {
    auto* dialog = dynamic_cast<CPE_BlankPageSettingDlg*>(QApplication::activeModalWidget());
    if (dialog && dialog->isVisible())
      dialog->EndDialog(IDOK);
    else
      QTimer::singleShot(5, answer);
  };
  // Scheduled before the command, because OnCommand does not return while the dialog is open; the
  // timer fires inside the dialog's own event loop.
  QTimer::singleShot(0, answer);
  EXPECT_TRUE(Frame()->OnCommand(CMainFrame::ID_CREATE_DROPDOWN));
  EXPECT_EQ(LastMenuCommands(), std::vector<UINT>({33363, 33364}));
  ASSERT_TRUE(fvtest::WaitFor([&] { return Template()->GetDocuments().size() == before + 1; }));
  CPE_Document* pDoc = Template()->GetDocuments().back();
  CPDF_Document* pPDF = pDoc->GetDocumentImpl()->GetPDFDocument();
  ASSERT_NE(pPDF, nullptr);
  EXPECT_EQ(pPDF->GetPageCount(), 1);

  // Nothing chosen: nothing happens.
  const int calls = modal_.MenuCalls();
  // The queue is empty now, so the menu closes without a choice. The command still counts as
  // handled.
  EXPECT_TRUE(Frame()->OnCommand(CMainFrame::ID_CREATE_DROPDOWN));
  EXPECT_EQ(modal_.MenuCalls(), calls + 1);
  EXPECT_EQ(Template()->GetDocuments().size(), before + 1);
}

TEST_F(CreateConvert, TheCreatedDocumentBecomesTheActiveTabWithItsTitleAndPageBox) {
  Start();
  ASSERT_NE(OpenSample(), nullptr);  // three pages
  // A one-page PDF goes through Create PDF > From File as it is.
  const std::string single = WriteFile(
      "single.pdf", fvtest::MakePdfBytes({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"}));
  std::vector<CFX_WideString> files = {W(single)};
  Frame()->OnCreateFromFile(&files);
  ASSERT_TRUE(fvtest::WaitFor([&] { return Template()->GetDocuments().size() == 2 && Frame()->isEnabled(); }));
  fvtest::RunEvents(50);
  CPE_Document* pCreated = Template()->GetDocuments().back();
  ASSERT_NE(Frame()->GetActiveView(), nullptr);
  EXPECT_EQ(Frame()->GetActiveView()->GetDocument(), pCreated);
  // Searching backwards from position 0 tests for a prefix. The added space makes the title match
  // whole: "single" would not pass for "single2".
  EXPECT_EQ(Frame()->windowTitle().toStdString().rfind(U8(pCreated->GetTitle()) + " ", 0), 0u)
      << Frame()->windowTitle().toStdString();
  QLineEdit* pEdit = ToolbarPageBox();
  ASSERT_NE(pEdit, nullptr);
  // The sample opened first has three pages, so a box still showing that document would end in 3.
  EXPECT_EQ(pEdit->text().toStdString(), "1 / 1");
}

namespace {

TEST_F(CreateConvert, FromFileRefusesAPortfolioAndTakesTheNextChoice) {
  Start();
  // Object numbers follow list position: the catalog put in front is 1, so these two are 2 and 3.
  // Both files share them and differ only in the catalog's Collection entry.
  const std::vector<std::string> pages = {"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"};
  std::vector<std::string> portfolioObjects = {"<< /Type /Catalog /Pages 2 0 R /Collection << /Type /Collection >> >>"};
  portfolioObjects.insert(portfolioObjects.end(), pages.begin(), pages.end());
  std::vector<std::string> plainObjects = {"<< /Type /Catalog /Pages 2 0 R >>"};
  plainObjects.insert(plainObjects.end(), pages.begin(), pages.end());
  const std::string portfolio = WriteFile("binder.PDF", fvtest::MakePdfBytes(portfolioObjects));
  const std::string plain = WriteFile("plain.pdf", fvtest::MakePdfBytes(plainObjects));
  EXPECT_EQ(CFileDialog_Docweaver::IsPortfolioFile(W(portfolio), 2), 3);
  EXPECT_EQ(CFileDialog_Docweaver::IsPortfolioFile(W(plain), 2), 0);
  EXPECT_EQ(CFileDialog_Docweaver::IsPortfolioFile(W(portfolio), 0), 0);
  // The portfolio (alone, then with another file) is refused; the dialog
  // stays open and the plain file is taken.
  modal_.QueueOpenFiles({W(portfolio)});
  // The plain file comes first here, so looking at the first name alone would let the portfolio
  // through.
  modal_.QueueOpenFiles({W(plain), W(portfolio)});
  modal_.QueueOpenFiles({W(plain)});
  const size_t before = Template()->GetDocuments().size();
  Frame()->OnCommand(CMainFrame::ID_CREATE_FROM_FILE);
  EXPECT_EQ(modal_.RefusedChoices(), 2);
  ASSERT_TRUE(fvtest::WaitFor([&] { return Template()->GetDocuments().size() == before + 1 && Frame()->isEnabled(); }));
  ASSERT_NE(Frame()->GetDocweaver(), nullptr);
  const CPE_Docweaver::Job* pJob = Frame()->GetDocweaver()->GetJob(0);
  ASSERT_NE(pJob, nullptr);
  EXPECT_EQ(pJob->source, W(plain));
  // One job only: the plain file from the refused second choice was not kept and converted as
  // well.
  EXPECT_EQ(Frame()->GetDocweaver()->GetJob(1), nullptr);
}

}  // namespace
