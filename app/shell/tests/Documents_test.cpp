// Opening documents: names of new documents, temporary copies, passwords,
// damaged files and content sources of modules.

#include <gtest/gtest.h>

#include "api/IPDE_RenderOwner.h"

#include <sys/stat.h>
#include <sys/time.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "api/CReader_CaptionBar.h"
#include "api/IInner_ContentProvider.h"
#include "api/IPDE_PEPage.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/document_paths.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_ChildFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_MultiDocTemplate.h"
#include "app/shell/CPE_RecentFileList.h"
#include "app/shell/CPE_View.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/tests/shell_test_env.h"
#include "app/ui/toolbars/CPE_CaptionBarImpl.h"
#include "app/ui/toolbars/CPE_CaptionBarWnd.h"
#include "engine/pdf/CPDF_Document.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/pdf_bytes.h"
#include "testing/test_paths.h"

using fvtest::U8;
using fvtest::W;

namespace {

class Documents : public fvtest::ShellTest {};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A module's content source: documents whose path ends in ".mem" come
// from its bytes.
class MemorySource : public IInner_ContentProvider {
 public:
  explicit MemorySource(std::string bytes) : bytes_(std::move(bytes)) {}
  int Claim(IPDE_PEDocument*, const CFX_WideString& path, PDE_Value) override {
    return path.Right(4) == u".mem";
  }
  int GetSize(IPDE_PEDocument*, FX_FILESIZE* pSize) override {
    *pSize = static_cast<FX_FILESIZE>(bytes_.size());
    return 1;
  }
  int ReadBlock(IPDE_PEDocument*, void* buffer, FX_FILESIZE offset, size_t size) override {
    if (offset < 0 || static_cast<size_t>(offset) + size > bytes_.size())
      return 0;
    std::memcpy(buffer, bytes_.data() + offset, size);
    return 1;
  }
  void OnDocumentClosing(IPDE_PEDocument*) override { ++closings; }
  int closings = 0;

 private:
  std::string bytes_;
};

// A content source that also gives the sizes of its pages.
class SizingSource : public MemorySource, public IPDE_RenderOwner {
 public:
  using MemorySource::MemorySource;
};

}  // namespace

TEST_F(Documents, NewDocumentsTakeTheFirstFreeUntitledName) {
  Start();
  std::vector<CPE_Document*> docs;
  for (int i = 0; i < 3; ++i)
    docs.push_back(Template()->OpenNewDocument(0, 0, 0, 0));
  EXPECT_EQ(TabTitles(),
            std::vector<std::string>({"Untitled.pdf *", "Untitled1.pdf *", "Untitled2.pdf *"}));
  docs[1]->OnCloseDocument();
  CPE_Document* pNew = Template()->OpenNewDocument(0, 595, 0, 842);
  ASSERT_NE(pNew, nullptr);
  EXPECT_EQ(U8(pNew->GetTitle()), "Untitled1.pdf");
  EXPECT_EQ(pNew->GetDocumentImpl()->GetDocumentOption(), 1) << "needs a name when saved";
  EXPECT_NEAR(pNew->GetPageWidth(0), 595, 0.01);
}

TEST_F(Documents, NoLockOpensAPrivateCopyAndShowsTheUsersFile) {
  const std::string a = CopySample("a.pdf");
  Start({"-A", "nolock=1", a});
  ASSERT_EQ(Template()->GetDocuments().size(), 1u);
  CPE_Document* pDoc = Template()->GetDocuments().front();
  EXPECT_EQ(TabTitles(), std::vector<std::string>({"a.pdf"}));
  CFX_WideString path;
  EXPECT_EQ(U8(pDoc->QueryPath(path, 1, 0)), a);
  const std::string copy = U8(pDoc->QueryPath(path, 1, 1));
  EXPECT_NE(copy, a);
  EXPECT_EQ(std::filesystem::path(copy).filename().string().rfind("fvt", 0), 0u) << copy;
  struct stat info{};
  ASSERT_EQ(::stat(copy.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(ReadAll(copy), ReadAll(a));
  // A second open of the user's file finds the document.
  EXPECT_TRUE(CPE_Document::IsPathOpen(W(a)));
  pDoc->OnCloseDocument();
  EXPECT_FALSE(std::filesystem::exists(copy));
}

TEST_F(Documents, FileNewFromTheMenuMakesBlankLetterDocumentsNamedUntitled) {
  Start();
  Frame()->show();
  app_->ResetRecentFiles(1);
  QAction* pNew = MenuItem(CPE_App::ID_FILE_NEW);
  ASSERT_NE(pNew, nullptr);
  EXPECT_TRUE(pNew->isEnabled());
  for (int i = 0; i < 3; ++i)
    pNew->trigger();
  EXPECT_EQ(TabTitles(),
            std::vector<std::string>({"Untitled.pdf *", "Untitled1.pdf *", "Untitled2.pdf *"}));
  CPE_Document* pDoc = Template()->GetDocuments().back();
  EXPECT_EQ(pDoc->GetPageCount(), 1);
  EXPECT_NEAR(pDoc->GetPageWidth(0), 612, 0.01);
  EXPECT_NEAR(pDoc->GetPageHeight(0), 792, 0.01);
  EXPECT_EQ(pDoc->GetDocumentImpl()->GetDocumentOption(), 1) << "Save asks for a name";
  EXPECT_NE(Frame()->GetActiveView()->GetPreview(), nullptr);
  EXPECT_TRUE(app_->GetRecentFileList()->GetNames().empty());
}

TEST_F(Documents, AFileReadThroughACopyIsReadAgainThroughANewCopy) {
  const std::string a = CopySample("a.pdf");
  Start({"-A", "nolock=1", a});
  ASSERT_EQ(Template()->GetDocuments().size(), 1u);
  CFX_WideString path;
  const std::string firstCopy = U8(Template()->GetDocuments().front()->QueryPath(path, 1, 1));
  // The document of a.pdf, read through a copy other than the ones named.
  auto readThroughNewCopy = [&](const std::vector<std::string>& oldCopies) -> CPE_Document* {
    for (CPE_Document* pDoc : Template()->GetDocuments()) {
      CFX_WideString loaded;
      const std::string copy = U8(pDoc->QueryPath(loaded, 1, 1));
      if (pDoc->IsTemporaryCopy() && U8(pDoc->GetUserPath()) == a &&
          std::find(oldCopies.begin(), oldCopies.end(), copy) == oldCopies.end() &&
          pDoc->GetDocumentImpl() && !pDoc->GetDocumentImpl()->IsReloadPending())
        return pDoc;
    }
    return nullptr;
  };

  // A document read from its own file has no copy to read again.
  CPE_Document* pPlain = app_->OpenDocumentFile(W(CopySample("b.pdf")));
  ASSERT_NE(pPlain, nullptr);
  EXPECT_EQ(pPlain->ReloadFromCopy(), 0);
  EXPECT_EQ(pPlain->GetDocumentImpl()->IsReloadPending(), 0);

  CPE_Document* pDoc = Template()->GetDocuments().front();
  ASSERT_EQ(pDoc->ReloadFromCopy(), 1);
  EXPECT_EQ(pDoc->GetDocumentImpl()->IsReloadPending(), 1);
  CPE_Document* pAgain = nullptr;
  ASSERT_TRUE(fvtest::WaitFor([&] { return (pAgain = readThroughNewCopy({firstCopy})) != nullptr; }));
  const std::string secondCopy = U8(pAgain->QueryPath(path, 1, 1));
  EXPECT_FALSE(std::filesystem::exists(firstCopy));
  EXPECT_EQ(ReadAll(secondCopy), ReadAll(a));

  // Another program writes the user's file (the copy never changes): the
  // frame notices, asks, and reads it again through a new copy.
  struct timeval later[2];
  gettimeofday(&later[0], nullptr);
  later[0].tv_sec += 60;
  later[1] = later[0];
  ASSERT_EQ(utimes(a.c_str(), later), 0);
  int prompts = 0;
  QTimer::singleShot(0, [&prompts] {
    if (auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      ++prompts;
      pDialog->accept();
    }
  });
  Frame()->CheckFilesChangedOnDisk();
  EXPECT_EQ(prompts, 1);
  EXPECT_TRUE(fvtest::WaitFor([&] { return readThroughNewCopy({firstCopy, secondCopy}) != nullptr; }));
  EXPECT_EQ(TabTitles().size(), 2u);
}

TEST_F(Documents, NoLockIsReadFromTheOpenParameters) {
  Start();
  CPE_Document doc(nullptr);
  struct Case {
    std::vector<std::string> values;
    int expected;
  } cases[] = {
      {{"nolock=0", "nolock=1"}, 1},
      {{"other=1", "NoLock=1"}, 1},
      {{"other=1"}, 0},
      {{"nolock=1"}, 1},
      {{"=1", "nolock=1"}, 0},       // an empty name ends the walk
      {{"nolock=", "nolock=1"}, 0},  // so does an empty value
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"-A"};
    args.insert(args.end(), c.values.begin(), c.values.end());
    std::vector<CFX_WideString> argv = {u"folivane"};
    for (const std::string& arg : args)
      argv.push_back(W(arg));
    app_->GetCommandLine()->Parse(argv);
    EXPECT_EQ(doc.IsNoLockRequested(), c.expected) << c.values.back();
  }
}

TEST_F(Documents, AnOpenDocumentIsFoundByItsExactPathOnly) {
  Start();
  const std::string first = CopySample("plain.pdf");
  const std::string second = dir_.Child("Plain.pdf");
  std::filesystem::copy_file(first, second);
  CPE_Document* pFirst = app_->OpenDocumentFile(W(first));
  ASSERT_NE(pFirst, nullptr);
  EXPECT_EQ(FindOpenDocumentByPath(W(first)), pFirst->GetDocumentImpl());
  // Another file whose name differs only in case is not that document.
  EXPECT_EQ(FindOpenDocumentByPath(W(second)), nullptr);
  // It opens as a document of its own, not as the open one again.
  CPE_Document* pSecond = app_->OpenDocumentFile(W(second));
  ASSERT_NE(pSecond, nullptr);
  EXPECT_NE(pSecond, pFirst);
  EXPECT_EQ(TabTitles(), std::vector<std::string>({"plain.pdf", "Plain.pdf"}));
  EXPECT_EQ(FindOpenDocumentByPath(W(second)), pSecond->GetDocumentImpl());
  EXPECT_EQ(FindOpenDocumentByPath(W(first)), pFirst->GetDocumentImpl());
  EXPECT_EQ(FindOpenDocumentByPath(W(dir_.Child("missing.pdf"))), nullptr);
}

TEST_F(Documents, PasswordsAreTriedOnceAndWipedWhateverTheOutcome) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  Start();
  const std::string plain = CopySample("plain.pdf");
  const std::string locked = dir_.Child("locked.pdf");
  ASSERT_EQ(fvtest::RunTool({"qpdf", "--encrypt", "user-pw", "owner-pw", "256", "--", plain, locked})
                .status,
            0);
  // A failed open (the file is missing) must not leave the password for
  // the next file.
  app_->GetHost()->SetPendingOpenPassword(u"user-pw");
  EXPECT_EQ(app_->OpenDocumentFile(W(dir_.Child("missing.pdf"))), nullptr);
  EXPECT_EQ(app_->GetHost()->HasPendingOpenPassword(), 0);
  // Without a password and without a prompt the open is given up silently.
  EXPECT_EQ(app_->OpenDocumentFile(W(locked)), nullptr);
  // A wrong password: tried once, then the warning (and the prompt, which
  // here answers nothing).
  app_->GetHost()->SetPendingOpenPassword(u"wrong");
  EXPECT_EQ(app_->OpenDocumentFile(W(locked)), nullptr);
  // The right one opens the file.
  app_->GetHost()->SetPendingOpenPassword(u"user-pw");
  CPE_Document* pDoc = app_->OpenDocumentFile(W(locked));
  ASSERT_NE(pDoc, nullptr);
  EXPECT_EQ(pDoc->GetDocumentImpl()->GetPageCount(), 3);
  EXPECT_EQ(TabTitles(), std::vector<std::string>({"locked.pdf (SECURED)"}));
  // A request that ends without opening (the file is open already) takes its
  // password with it.
  app_->GetHost()->SetPendingOpenPassword(u"user-pw");
  CPE_Document* pOpen = nullptr;
  EXPECT_EQ(Frame()->OpenFileByExtension(W(locked), &pOpen, 0, 1, 0, 1), 2);
  EXPECT_EQ(app_->GetHost()->HasPendingOpenPassword(), 0);
  EXPECT_EQ(Messages(),
            std::vector<std::string>(
                {dir_.Child("missing.pdf") +
                     "\nFile not found.\nCheck if the file was moved, renamed, or deleted.",
                 "Invalid password. Enter password again."}));
}

TEST_F(Documents, FilesThatDoNotOpenAreEachReportedByName) {
  const std::string notes = WriteFile("notes.pdf", "just some text, not a PDF at all\n");
  const std::string empty = WriteFile("empty.pdf", "");
  const std::string good = CopySample("a.pdf");
  // Handed over together on the command line: one message per bad file.
  Start({notes, empty, good});
  const std::string format = "\nFormat Error: Not a PDF or corrupted.";
  EXPECT_EQ(Messages(), std::vector<std::string>({notes + format, empty + format}));
  EXPECT_EQ(TabTitles(), std::vector<std::string>({"a.pdf"}));
  EXPECT_EQ(app_->GetHost()->CountDocuments(), 1);
  // A file without pages names its file too.
  const std::string pageless = WriteFile(
      "pageless.pdf", fvtest::MakePdfBytes({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"}));
  EXPECT_EQ(app_->OpenDocumentFile(W(pageless)), nullptr);
  ASSERT_EQ(Messages().size(), 3u);
  EXPECT_EQ(Messages()[2], pageless + "\nThere was an error when opening this file. The file is corrupted and could not be repaired.  ");
}

TEST_F(Documents, TruncatedFileOpensWithItsPagesAndItsTitleSaysItWasRepaired) {
  Start();
  const std::string whole = fvtest::MakeTreeLastPdfBytes(23, 400);
  const std::string cut = WriteFile("cut.pdf", whole.substr(0, whole.size() * 45 / 100));
  CPE_Document* pDoc = app_->OpenDocumentFile(W(cut));
  ASSERT_NE(pDoc, nullptr);
  EXPECT_EQ(pDoc->GetDocumentImpl()->GetPageCount(), 23);
  EXPECT_EQ(Frame()->GetActiveView()->GetPageCount(), 23);
  EXPECT_EQ(TabTitles(), std::vector<std::string>({"cut.pdf (DAMAGED, REPAIRED)"}));
  EXPECT_EQ(Frame()->windowTitle().toStdString(), "cut.pdf (DAMAGED, REPAIRED) - Folivane");
  EXPECT_TRUE(Messages().empty());
  // A sound file says nothing of the kind.
  ASSERT_NE(app_->OpenDocumentFile(W(CopySample("a.pdf"))), nullptr);
  EXPECT_EQ(TabTitles(), std::vector<std::string>({"cut.pdf (DAMAGED, REPAIRED)", "a.pdf"}));
}

// A file whose last page's font holds a word where a key should be opens
// without a word of damage (the font is read when that page is); once the
// page is drawn, with the font read past the word, the titles say the file
// was repaired.
TEST_F(Documents, AFontReadPastAWordWhereAKeyShouldBeHasTheTitlesSayRepaired) {
  Start();
  const int pages = 6;
  std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
  std::string kids;
  for (int i = 0; i < pages; ++i) {
    const int page = 3 + 2 * i;
    kids += std::to_string(page) + " 0 R ";
    const std::string content = "BT /F1 24 Tf 72 700 Td (Page " + std::to_string(i + 1) + ") Tj ET";
    bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " + std::to_string(page + 1) +
                     " 0 R /Resources << /Font << /F1 " + std::to_string(3 + 2 * pages + i) + " 0 R >> >> >>");
    bodies.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  }
  // Each page's font: the last one's with a word after its base font.
  for (int i = 0; i < pages; ++i)
    bodies.push_back(i == pages - 1 ? "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica Bold >>"
                                    : "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  bodies[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>";
  const std::string path = WriteFile("stray.pdf", fvtest::MakePdfBytes(bodies));
  Frame()->show();
  CPE_Document* pDoc = app_->OpenDocumentFile(W(path));
  ASSERT_NE(pDoc, nullptr);
  EXPECT_EQ(Frame()->windowTitle().toStdString(), "stray.pdf - Folivane");
  CPE_View* pView = Frame()->GetActiveView();
  ASSERT_NE(pView, nullptr);
  pView->GotoPage(pages - 1);
  pView->GetPreview()->FinishRendering();
  const std::string repaired = "stray.pdf (DAMAGED, REPAIRED) - Folivane";
  EXPECT_TRUE(fvtest::WaitFor([&] { return Frame()->windowTitle().toStdString() == repaired; }, 10000))
      << Frame()->windowTitle().toStdString();
  EXPECT_EQ(TabTitles(), std::vector<std::string>({"stray.pdf (DAMAGED, REPAIRED)"}));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(Documents, ContentSourceOfAModuleSuppliesTheBytes) {
  Start();
  auto* pSource = new MemorySource(ReadAll(fvtest::SourceDir() + "/samples/welcome.pdf"));
  app_->GetHost()->AddExtensionHandler(pSource);
  // The path names no file of its own: the content source claims it. (The
  // file-existence check still runs on the path, so a placeholder exists.)
  const std::string placeholder = WriteFile("virtual.mem", "");
  CPE_Document* pDoc = app_->OpenDocumentFile(W(placeholder));
  ASSERT_NE(pDoc, nullptr);
  EXPECT_EQ(pDoc->GetDocumentImpl()->GetPageCount(), 3);
  EXPECT_EQ(app_->GetHost()->CountDocuments(), 1);
  // A plain source draws nothing of its own.
  EXPECT_EQ(pDoc->GetDocumentImpl()->GetPageAttrProvider(), nullptr);
  pDoc->OnCloseDocument();
  EXPECT_EQ(pSource->closings, 1);
  EXPECT_EQ(app_->GetHost()->CountDocuments(), 0);

  // A later claimant replaces the earlier one; this one sizes its pages and
  // gets the page attribute provider and the owner renderer of the document.
  auto* pSizing = new SizingSource(ReadAll(fvtest::SourceDir() + "/samples/welcome.pdf"));
  app_->GetHost()->AddExtensionHandler(pSizing);
  CPE_Document* pSized = app_->OpenDocumentFile(W(placeholder));
  ASSERT_NE(pSized, nullptr);
  EXPECT_NE(pSized->GetDocumentImpl()->GetPageAttrProvider(), nullptr);
  EXPECT_NE(pSized->GetDocumentImpl()->GetOwnerRender(), nullptr);
  pSized->OnCloseDocument();
}

TEST_F(Documents, ViewDrawsThePagesOfTheEngineDocument) {
  Start();
  CPE_Document* pDoc = app_->OpenDocumentFile(W(CopySample("a.pdf")));
  ASSERT_NE(pDoc, nullptr);
  CPE_View* pView = Frame()->GetActiveView();
  ASSERT_NE(pView, nullptr);
  EXPECT_EQ(pView->GetPageCount(), 3);
  CPE_Preview* pHost = pView->GetPreview();
  pHost->ApplyZoom(2, 1.0);
  pHost->FinishRendering();
  // US Letter at 96 dots per inch.
  const QRect rect = pView->GetPageRect(0);
  EXPECT_EQ(rect.size(), QSize(816, 1056));
  const QImage shown = pHost->grab().toImage();
  const QRect page = rect.intersected(shown.rect());
  ASSERT_FALSE(page.isEmpty());
  int ink = 0;
  for (int y = page.top(); y <= page.bottom(); y += 4)
    for (int x = page.left(); x <= page.right(); x += 4)
      ink += qRed(shown.pixel(x, y)) < 200;
  EXPECT_GT(ink, 200) << "the page is blank";
}

// A dynamic XFA form (the catalog's "NeedsRendering" true) opens as an
// ordinary document: its PDF page is drawn, and a warning strip in its
// frame says the form is not supported.
TEST_F(Documents, ADynamicXFAFormShowsItsPDFPagesAndSaysTheFormIsNotSupported) {
  Start();
  const std::string content = "0 0 1 rg 72 72 468 648 re f";
  const std::string path = WriteFile(
      "xfa.pdf", fvtest::MakePdfBytes({
                     "<< /Type /Catalog /Pages 2 0 R /NeedsRendering true /AcroForm << /Fields [] /XFA 5 0 R >> >>",
                     "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                     "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>",
                     "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
                     "<< /Length 6 >>\nstream\n<xdp/>\nendstream",
                 }));
  CPE_Document* pDoc = app_->OpenDocumentFile(W(path));
  ASSERT_NE(pDoc, nullptr);
  EXPECT_EQ(pDoc->GetDocumentKind(), 0);
  EXPECT_EQ(pDoc->GetDocumentKindAtOpen(), 1);
  ASSERT_EQ(pDoc->GetDocumentImpl()->GetPageCount(), 1);
  EXPECT_NE(pDoc->GetDocumentImpl()->GetPage(0)->GetPDFPage(), nullptr);
  CPE_View* pView = Frame()->GetActiveView();
  ASSERT_NE(pView, nullptr);
  EXPECT_EQ(pView->GetPageCount(), 1);
  CPE_Preview* pHost = pView->GetPreview();
  pHost->ApplyZoom(2, 1.0);
  pHost->FinishRendering();
  const QImage shown = pHost->grab().toImage();
  const QRect page = pView->GetPageRect(0).intersected(shown.rect());
  ASSERT_FALSE(page.isEmpty());
  int blue = 0;
  for (int y = page.top(); y <= page.bottom(); y += 4)
    for (int x = page.left(); x <= page.right(); x += 4)
      blue += qBlue(shown.pixel(x, y)) > 200 && qRed(shown.pixel(x, y)) < 60;
  EXPECT_GT(blue, 200) << "the page is not drawn";

  CPE_ChildFrame* pFrame = Frame()->GetActiveChildFrame();
  ASSERT_NE(pFrame, nullptr);
  CReader_CaptionBar* pBar = pFrame->GetUnsupportedXFABar();
  ASSERT_NE(pBar, nullptr);
  EXPECT_EQ(pBar->IsVisible(), 1);
  auto* pImpl = static_cast<CPE_CaptionBarImpl*>(pBar);
  ASSERT_NE(pImpl->GetWindow(), nullptr);
  EXPECT_EQ(pImpl->GetWindow()->GetMessageText().toStdString(),
            "This document contains a dynamic XFA form, which is not supported. Its PDF pages are shown instead.");

  // An ordinary document gets no such strip.
  CPE_Document* pPlain = app_->OpenDocumentFile(W(CopySample("a.pdf")));
  ASSERT_NE(pPlain, nullptr);
  ASSERT_NE(Frame()->GetActiveChildFrame(), pFrame);
  EXPECT_EQ(Frame()->GetActiveChildFrame()->GetUnsupportedXFABar(), nullptr);
}
