// The main frame's commands toward the outside: Combine PDF (with
// conversions through the creator library), the default PDF reader, the
// language menu and the service program's requests.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QApplication>
#include <QAction>
#include <QMenuBar>
#include <QMenu>
#include <QDir>
#include <QFont>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/CPE_FileAssociation.h"
#include "app/core/localisation.h"
#include "app/dialogs/controls/CPDE_MergeOutputDlg.h"
#include "app/dialogs/controls/CPDE_MergePasswordDlg.h"
#include "app/core/url_services.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_AddMergeFilesDlg.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_ChildFrame.h"
#include "platform/paths/special_folders.h"
#include "app/shell/CPE_Docweaver.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_InstallOCRDlg.h"
#include "app/shell/CPE_MultiDocTemplate.h"
#include "app/shell/CPE_View.h"
#include "app/shell/mail_composer.h"
#include "app/shell/CPE_RecentFileList.h"
#include "app/shell/shell_routines.h"
#include "app/shell/tests/shell_test_env.h"
#include "platform/ui/ResourceModule.h"
#include "platform/ui/SingleInstance.h"
#include "app/ui/panes/CPE_RestartDlg.h"
#include "app/ui/uimgr/CPE_ProgressCtrl.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Document.h"
#include "organizer/combine/PDFCombinerImpl.h"
#include "testing/ScopedEnv.h"
#include "testing/ScopedTempDir.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/pdf_bytes.h"
#include "testing/test_paths.h"

using fvtest::U8;
using fvtest::W;

namespace {

// Start() is left to each test, because many of them must first write files, plant the creator
// library or set environment variables that the starting program or its commands read. Settings
// held outside the fixture, such as the combiner factory, the program starters and the language,
// outlast a test and have to be put back by hand.
class OutsideCommands : public fvtest::ShellTest {
 protected:
  // Combine PDF gets the combiner the program installs.
  void SetUp() override {
    fvtest::ShellTest::SetUp();
    // The factory is kept outside the fixture, so this setting would carry over into later tests
    // if TearDown did not undo it.
    SetPDFCombinerFactory(&PDFCombinerImpl::Create);
  }
  void TearDown() override {
    fvtest::ShellTest::TearDown();
    // Cleared last, in the reverse order of SetUp, so the combiner is still installed while the
    // base class takes things down.
    SetPDFCombinerFactory(nullptr);
  }

  // The stand-in creator library where the host looks for the real one.
  void PlantCreator() {
    // The tests call this before Start(). copy_file reports an error when its target exists, so it
    // can run once per test.
    const std::string program = dir_.Child("program");
    std::filesystem::create_directories(program + "/Component/Docweaver");
    std::filesystem::copy_file(FAKE_DOCFORGE, program + "/Component/Docweaver/libdocforge.so");
    // Kept in a member, not a local, since the variable must stay set after this method returns,
    // for the whole test.
    programEnv_ = std::make_unique<fvtest::ScopedEnv>("FOLIVANE_PROGRAM_DIR", program);
  }

  // Compares the whole own path. A combined or created document has a bare name such as
  // "Combine1.pdf" there, with no folder, so that name is enough to find it. Gives the first
  // match, or null when there is none.
  CPE_Document* FindDocument(const std::string& name) {
    for (CPE_Document* pDoc : Template()->GetDocuments()) {
      if (U8(pDoc->GetOwnPath()) == name)
        return pDoc;
    }
    return nullptr;
  }

  // Waits for "Combine1.pdf" and writes it to a file; the file's path.
  std::string WaitAndSaveCombined() {
    // EXPECT and not ASSERT, because gtest's ASSERT macros work only in functions that return
    // void. When the wait runs out the lookup below gives null and the caller gets an empty path,
    // which it checks with its own ASSERT.
    EXPECT_TRUE(fvtest::WaitFor([&] { return FindDocument("Combine1.pdf") != nullptr; }, 20000));
    CPE_Document* pDoc = FindDocument("Combine1.pdf");
    if (!pDoc)
      return std::string();
    const std::string out = dir_.Child("combined.pdf");
    // The document exists only in memory, so it is written out here for the outside tools to read.
    CPDF_Creator creator(pDoc->GetDocumentImpl()->GetPDFDocument());
    EXPECT_TRUE(creator.Create(out.c_str()));
    return out;
  }

  // Takes the number from pdfinfo's "Pages:" line: at + 6 steps over the six characters of the
  // label and atoi skips the blanks after it, so "Pages:     8" gives 8. Without the label the
  // result is -1, which no expected count can match.
  int PageCount(const std::string& pdf) {
    const fvtest::ToolResult info = fvtest::PdfInfo(pdf);
    const size_t at = info.output.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.output.c_str() + at + 6);
  }

  // Empty unless a test sets a program folder. The earlier value of the variable comes back when
  // the fixture is destroyed, which is after TearDown.
  std::unique_ptr<fvtest::ScopedEnv> programEnv_;
};

// A one-page PDF written to `path`.
void WritePdf(const std::string& path) {
  // The bodies become objects 1, 2 and 3 in this order, which is what the references "2 0 R" and
  // "3 0 R" count on. The stream is a temporary, so the file is flushed and closed by the end of
  // the statement and can be opened as soon as the function returns.
  std::ofstream(path, std::ios::binary) << fvtest::MakePdfBytes(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"});
}

// Does not check that the files exist. Tests that use it look for sizes.pdf first and skip
// themselves when the corpus is not installed.
std::vector<CFX_WideString> CorpusFiles(const std::vector<std::string>& names) {
  std::vector<CFX_WideString> files;
  for (const std::string& name : names)
    files.push_back(W(fvtest::CorpusDir() + "/pdfjs/" + name));
  return files;
}

}  // namespace

TEST_F(OutsideCommands, CombineThreePdfsOpensCombine1WithEveryPage) {
  if (!std::filesystem::exists(fvtest::CorpusDir() + "/pdfjs/sizes.pdf"))
    GTEST_SKIP() << "no corpus";
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  ASSERT_TRUE(fvtest::NeedTool("pdfinfo"));
  Start();
  const std::vector<CFX_WideString> files =
      CorpusFiles({"issue15367.pdf", "sizes.pdf", "prefilled_f1040.pdf"});
  // With a list, Combine goes straight to work; without an argument, as in the next test, it opens
  // the Add Files dialog. The call can return before the result is open, hence the wait that
  // follows.
  Frame()->OnCombineFiles(&files);
  const std::string out = WaitAndSaveCombined();
  ASSERT_FALSE(out.empty());
  // qpdf gives 0 only when it has neither errors nor warnings. The second call sits in the failure
  // message, so it runs only when the check fails.
  EXPECT_EQ(fvtest::QpdfCheck(out).status, 0) << fvtest::QpdfCheck(out).output;
  // The page counts of the three files in list order.
  EXPECT_EQ(PageCount(out), 3 + 3 + 2);
  // Nobody has edited the result, yet it must count as modified, as it has not been saved
  // anywhere.
  EXPECT_TRUE(FindDocument("Combine1.pdf")->GetDocumentImpl()->IsModified());
  EXPECT_TRUE(Messages().empty());
}

// Cancelling "Add Files" keeps the dialog and its list for the next
// Combine; the combine run then drops it, so the one after starts empty.
TEST_F(OutsideCommands, CancelledAddFilesKeepsItsListForTheNextCombine) {
  ASSERT_TRUE(fvtest::NeedTool("pdfinfo"));
  Start();
  WritePdf(dir_.Child("a.pdf"));
  WritePdf(dir_.Child("b.pdf"));
  // Answers the file chooser that AddFiles() opens further down. It has to be queued before the
  // dialog gets that far.
  modal_.QueueOpenFiles({W(dir_.Child("a.pdf")), W(dir_.Child("b.pdf"))});
  QFont heading;
  // OnCombineFiles() does not return while its modal dialog is open. The zero timer is therefore
  // set up first and fires inside the dialog's own event loop, which is the one place where the
  // test can act on it.
  QTimer::singleShot(0, [&] {
    auto* pDialog = dynamic_cast<CPE_AddMergeFilesDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(pDialog, nullptr);
    if (auto* pLabel = pDialog->findChild<QLabel*>(QStringLiteral("mergeHelpText")))
      heading = pLabel->font();
    pDialog->AddFiles();
    // Ends the modal loop, which lets OnCombineFiles() return to the test.
    pDialog->reject();
  });
  Frame()->OnCombineFiles();
  EXPECT_TRUE(heading.bold());
  EXPECT_EQ(heading.pixelSize(), 16);
  // The filter: every kind in one entry, then one entry per kind.
  ASSERT_FALSE(modal_.FileDialogCalls().empty());
  const std::string filter = U8(modal_.FileDialogCalls().back().filter);
  // rfind with position 0 looks at the start of the string only, so this is a "begins with" test.
  EXPECT_EQ(filter.rfind("All Supported Files|*.pdf;*.txt;", 0), 0u) << filter;
  // Covers the seam between the two parts: the last patterns of the combined entry, then directly
  // the entry for PDF alone.
  EXPECT_NE(filter.find(";*.vsd;*.mpp|PDF Files (*.pdf)|*.pdf|"), std::string::npos) << filter;
  EXPECT_NE(filter.find("|Visio Drawings (*.vsd)|*.vsd|"), std::string::npos) << filter;
  // After Cancel the frame still owns the dialog, and with it the two chosen files, but no combine
  // has run.
  ASSERT_NE(Frame()->GetAddMergeFilesDlg(), nullptr);
  EXPECT_EQ(Frame()->GetAddMergeFilesDlg()->GetFiles().size(), 2u);
  EXPECT_EQ(FindDocument("Combine1.pdf"), nullptr);

  size_t kept = 0;
  QTimer::singleShot(0, [&] {
    auto* pDialog = dynamic_cast<CPE_AddMergeFilesDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(pDialog, nullptr);
    // Read before accept(), because the run that accept() starts drops the dialog and its list.
    kept = pDialog->GetFiles().size();
    pDialog->accept();
  });
  Frame()->OnCombineFiles();
  EXPECT_EQ(kept, 2u);
  const std::string out = WaitAndSaveCombined();
  ASSERT_FALSE(out.empty());
  // One page from each of the two files, which also shows that the kept list was the one combined.
  EXPECT_EQ(PageCount(out), 2);
  EXPECT_EQ(Frame()->GetAddMergeFilesDlg(), nullptr);
}

TEST_F(OutsideCommands, CancelStopsCombineAfterTheFileItCameDuring) {
  ASSERT_TRUE(fvtest::NeedTool("pdfinfo"));
  Start();
  std::vector<CFX_WideString> files;
  for (const char* name : {"a.pdf", "b.pdf", "c.pdf"}) {
    WritePdf(dir_.Child(name));
    files.push_back(W(dir_.Child(name)));
  }
  // Cancel is pressed while the progress window names the second file.
  QTimer canceller;
  // Nothing hands the test a pointer to the progress window, so it is looked for among all widgets
  // at each tick. The text check waits for the second file, and IsCancelled() keeps a later tick
  // from pressing Cancel again.
  QObject::connect(&canceller, &QTimer::timeout, [] {
    for (QWidget* pWidget : QApplication::allWidgets()) {
      auto* pProgress = dynamic_cast<CPE_ProgressCtrl*>(pWidget);
      if (pProgress && !pProgress->IsCancelled() && U8(pProgress->GetText()).find("b.pdf") != std::string::npos)
        pProgress->OnCancel();
    }
  });
  // An interval of 0 fires whenever events are processed, so the short time during which "b.pdf"
  // is shown is not missed. The timer must be running before the combine starts.
  canceller.start(0);
  Frame()->OnCombineFiles(&files);
  const std::string out = WaitAndSaveCombined();
  canceller.stop();
  ASSERT_FALSE(out.empty());
  // Cancel came during b.pdf: that file is still finished, c.pdf is not begun, and what was
  // combined so far opens as a document, giving 1 + 1 pages.
  EXPECT_EQ(PageCount(out), 2);
}

TEST_F(OutsideCommands, CombineConvertsOtherFilesAndNamesTheFilesLeftOut) {
  if (!std::filesystem::exists(fvtest::CorpusDir() + "/pdfjs/sizes.pdf"))
    GTEST_SKIP() << "no corpus";
  ASSERT_TRUE(fvtest::NeedTool("pdfinfo"));
  PlantCreator();
  Start();
  const std::string note = WriteFile("note.txt", "hello");
  // The name says PDF, so the file is not sent for conversion; its content makes it fail when the
  // combine tries to open it.
  const std::string broken = WriteFile("broken.pdf", "not a pdf");
  std::vector<CFX_WideString> files = CorpusFiles({"sizes.pdf"});
  files.push_back(W(note));
  files.push_back(W(broken));
  Frame()->OnCombineFiles(&files);
  // The conversion's output is a private temporary file.
  ASSERT_EQ(Frame()->GetMergeEntries().size(), 3u);
  // Read straight after the call, while the run's entries and temporary files are still there.
  // Index 1 is note.txt, the second file in the list.
  const std::string converted = U8(Frame()->GetMergeEntries()[1].converted);
  ASSERT_FALSE(converted.empty());
  // The entry is named after the source without its extension, not after the temporary file.
  EXPECT_EQ(U8(Frame()->GetMergeEntries()[1].name), "note");
  const std::string out = WaitAndSaveCombined();
  ASSERT_FALSE(out.empty());
  // Three pages from sizes.pdf and one from the converted note; the broken file adds none and does
  // not stop the others.
  EXPECT_EQ(PageCount(out), 3 + 1);
  // The temporary PDF went with the run; the broken file is named.
  EXPECT_FALSE(std::filesystem::exists(converted));
  // One message for the run, and it gives the full path of the file left out.
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find(broken), std::string::npos);
}

TEST_F(OutsideCommands, EachCombinedFilesBookmarkGoesToItsFirstPage) {
  ASSERT_TRUE(fvtest::NeedTool("mutool"));
  Start();
  // Two files with a bookmark each (to their last page), one without.
  auto withOutline = [&](const std::string& name, int pages) {
    // Object numbers follow the order of the bodies: 1 catalog, 2 page tree, 3 outline root, 4 the
    // bookmark, and the pages from 5 on. Adding a body in between would shift each number used
    // below.
    std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R /Outlines 3 0 R >>"};
    std::string kids;
    // With two pages the list becomes "5 0 R 6 0 R ".
    for (int i = 0; i < pages; ++i)
      kids += std::to_string(5 + i) + " 0 R ";
    // The page size stands on the page tree node, and the pages inherit it, which is why the page
    // bodies below have none.
    bodies.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) +
                     " /MediaBox [0 0 300 400] >>");
    bodies.push_back("<< /Type /Outlines /First 4 0 R /Last 4 0 R /Count 1 >>");
    // 4 + pages is the object number of the last page: 6 for two pages, 7 for three. Pointing at
    // the last page keeps this bookmark apart from the one Combine adds for the file's first page.
    bodies.push_back("<< /Title (Inside " + name + ") /Parent 3 0 R /Dest [" + std::to_string(4 + pages) +
                     " 0 R /Fit] >>");
    for (int i = 0; i < pages; ++i)
      bodies.push_back("<< /Type /Page /Parent 2 0 R >>");
    return WriteFile(name, fvtest::MakePdfBytes(bodies));
  };
  const std::string plain = dir_.Child("plain.pdf");
  WritePdf(plain);
  // With 2, 1 and 3 pages the files begin at pages 1, 3 and 4 of the result. The inner bookmarks
  // move with them: the last page of a.pdf stays 2, and that of b.pdf becomes 3 + 3 = 6.
  const std::vector<CFX_WideString> files = {W(withOutline("a.pdf", 2)), W(plain), W(withOutline("b.pdf", 3))};
  Frame()->OnCombineFiles(&files);
  const std::string out = WaitAndSaveCombined();
  ASSERT_FALSE(out.empty());
  // mutool's reading: each line "<marks>\t"<title>"\t#page=<n>&...".
  std::vector<std::string> bookmarks;
  std::istringstream lines(fvtest::RunTool({"mutool", "show", out, "outline"}).output);
  for (std::string line; std::getline(lines, line);) {
    // The title runs from the first quote to the last, so a quote inside a title would not cut it
    // short.
    const size_t open = line.find('"'), close = line.rfind('"'), page = line.find("#page=");
    // Skips lines that hold no quoted title; close == open is the case of a single quote.
    if (open == std::string::npos || close == open)
      continue;
    // page + 6 steps over "#page=", and the length stops before the '&': "#page=3&view" gives "3".
    // Without an '&' the length becomes very large and substr takes the rest of the line.
    const std::string target = page == std::string::npos ? "none" : line.substr(page + 6, line.find('&', page) - page - 6);
    bookmarks.push_back(line.substr(open + 1, close - open - 1) + " -> " + target);
  }
  // The file without bookmarks gets its own bookmark too.
  // The file without bookmarks gets its own bookmark too.
  EXPECT_EQ(bookmarks, std::vector<std::string>({"a.pdf -> 1", "Inside a.pdf -> 2", "plain.pdf -> 3", "b.pdf -> 4",
                                                 "Inside b.pdf -> 6"}));
}

TEST_F(OutsideCommands, EmailWithoutAMailProgramSaysSoAndNamesTheFile) {
  Start();
  const std::string path = CopySample("mail/report.pdf");
  ASSERT_NE(app_->OpenDocumentFile(W(path)), nullptr);
  // The ending shared by the failure messages, so that the user can still attach the file by hand.
  const std::string where = "The file to attach is \"report.pdf\" in the folder " + dir_.Child("mail") + ".";
  // A null message means the first program was enough, either finished with 0 or still running; -2
  // then fills the column that must not be reached. In the other rows the second program is tried
  // too, and the text depends on the outcomes: 0 from it means a mail program was opened, -1 from
  // both that neither could be started.
  struct Case {
    int composer;  // xdg-email's outcome
    int program;   // then xdg-open mailto:'s
    const char* message;
  } cases[] = {
      {0, -2, nullptr},
      {kProgramStillRunning, -2, nullptr},
      {3, 0, "Folivane just run the default mail client, please add this file as a attachment manualy!"},
      {-1, -1, "Unable to load mail system support."},
      {4, 3, "Mail failed to send message."},
  };
  // GetWatchedProgramStarter() gives a reference that can be assigned to, so the replacement stays
  // in force until the saved copy is put back.
  const WatchedProgramStarter saved = GetWatchedProgramStarter();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.composer);
    std::vector<std::string> started;
    // Calls done at once instead of later, so the whole chain has run by the time OnCommand
    // returns and no wait is needed. Only the program name and its last argument are kept, which
    // leaves the options in between untested.
    GetWatchedProgramStarter() = [&](const std::vector<std::string>& argv, int, std::function<void(int)> done) {
      started.push_back(argv[0] + " " + argv.back());
      // The start is recorded before done is called, because done may start the second program
      // from inside this call. A size of 1 therefore means the first program, 2 the second.
      done(started.size() == 1 ? c.composer : c.program);
    };
    // Messages pile up over the loop, so each case compares with the count taken just before it.
    const size_t before = Messages().size();
    ASSERT_TRUE(Frame()->OnCommand(CPE_View::ID_FILE_EMAIL));
    EXPECT_EQ(started.front(), "xdg-email " + path);
    if (!c.message) {
      EXPECT_EQ(started.size(), 1u);
      EXPECT_EQ(Messages().size(), before);
      continue;
    }
    EXPECT_EQ(started, std::vector<std::string>({"xdg-email " + path, "xdg-open mailto:"}));
    ASSERT_EQ(Messages().size(), before + 1);
    EXPECT_EQ(Messages().back(), std::string(c.message) + "\n\n" + where);
  }
  // Put back before the second half, which needs the real starter to run real programs.
  GetWatchedProgramStarter() = saved;

  // For real: no mail program on the PATH at all, then ones that fail.
  const std::string bin = dir_.Child("bin");
  std::filesystem::create_directories(bin);
  // Hides any mail tools of the machine. It stays set to the end of the test, and the scripts
  // still run because they name /bin/sh by its full path.
  fvtest::ScopedEnv onlyBin("PATH", bin);
  // The order matters: the null script leaves the folder empty for the first run, and the second
  // run then fills it.
  const std::pair<const char*, const char*> runs[] = {
      {nullptr, "Unable to load mail system support."},
      {"#!/bin/sh\nexit 4\n", "Mail failed to send message."},
  };
  for (const auto& [script, message] : runs) {
    for (const char* name : {"/xdg-email", "/xdg-open"}) {
      if (!script)
        continue;
      std::ofstream(bin + name) << script;
      // The script file is already closed here, its stream having been a temporary. Without the
      // execute permission the script could not be started.
      std::filesystem::permissions(bin + name, std::filesystem::perms::owner_all);
    }
    const size_t before = Messages().size();
    ASSERT_TRUE(Frame()->OnCommand(CPE_View::ID_FILE_EMAIL));
    // A real program ends at its own time, so the message comes after the command has returned.
    ASSERT_TRUE(fvtest::WaitFor([&] { return Messages().size() > before; }));
    EXPECT_EQ(Messages().back(), std::string(message) + "\n\n" + where);
  }
}

TEST_F(OutsideCommands, AConversionWithoutOutputTimesOutAndTheRunGoesOn) {
  if (!std::filesystem::exists(fvtest::CorpusDir() + "/pdfjs/sizes.pdf"))
    GTEST_SKIP() << "no corpus";
  PlantCreator();
  // Set before the program starts, and kept for the whole test, so that the conversion yields no
  // file and only the timeout can end it.
  fvtest::ScopedEnv noOutput("FAKE_DOCFORGE_NO_OUTPUT", "1");
  Start();
  // Goes through the running program's host, so it has to come after Start(), and before the
  // combine that reads it. The small value keeps the test short.
  app_->GetHost()->GetRegistryManager()->WriteInt(u"CmnSettings\\Create", u"ConvertTimeout", 1);
  const std::string note = WriteFile("note.txt", "hello");
  std::vector<CFX_WideString> files = CorpusFiles({"sizes.pdf"});
  files.push_back(W(note));
  Frame()->OnCombineFiles(&files);
  // The document must still appear: the file that timed out is left out and sizes.pdf is combined
  // alone.
  EXPECT_TRUE(fvtest::WaitFor([&] { return FindDocument("Combine1.pdf") != nullptr; }, 10000));
  ASSERT_NE(Frame()->GetDocweaver(), nullptr);
  // sizes.pdf needs no conversion, so the note is job 0 although it is second in the list.
  EXPECT_EQ(Frame()->GetDocweaver()->GetJob(0)->bFailed, 1);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find(note), std::string::npos);
}

TEST_F(OutsideCommands, CreateFromFilesNumbersPrivateOutputsAndOpensEach) {
  if (!std::filesystem::exists(fvtest::CorpusDir() + "/pdfjs/sizes.pdf"))
    GTEST_SKIP() << "no corpus";
  PlantCreator();
  Start();
  std::vector<CFX_WideString> files = CorpusFiles({"sizes.pdf"});
  files.push_back(W(WriteFile("note.txt", "hello")));
  files.push_back(W(WriteFile("memo.txt", "again")));
  modal_.QueueOpenFiles(files);
  // The command opens a file chooser, which takes the three files queued above.
  EXPECT_TRUE(Frame()->OnCommand(CMainFrame::ID_CREATE_FROM_FILE));
  ASSERT_FALSE(modal_.FileDialogCalls().empty());
  EXPECT_TRUE(modal_.FileDialogCalls().back().multiSelect);
  CPE_Docweaver* pWeaver = Frame()->GetDocweaver();
  ASSERT_NE(pWeaver, nullptr);
  // Unlike in Combine, the PDF gets a job as well: it is copied to a private output like the
  // converted files.
  ASSERT_EQ(pWeaver->CountJobs(), 3);
  // The first job's folder is the measure for the others, since its name is not known beforehand.
  const std::filesystem::path folder = std::filesystem::path(U8(pWeaver->GetJob(0)->output)).parent_path();
  for (int i = 0; i < 3; ++i) {
    const std::filesystem::path output(U8(pWeaver->GetJob(i)->output));
    // Outputs are numbered from 1 in job order, so two sources of the same name in different
    // folders cannot collide.
    EXPECT_EQ(output.filename().string(), std::to_string(i + 1) + ".pdf");
    EXPECT_EQ(output.parent_path(), folder);
  }
  // The number is only the file's name; the job keeps the source's name for the document.
  EXPECT_EQ(U8(pWeaver->GetJob(1)->name), "note");
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  // The mask drops the file type bits that stat mixes into the mode. What is left must be access
  // for the owner and nobody else.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_TRUE(fvtest::WaitFor([&] { return !pWeaver->IsRunning(); }, 20000));
  // Each output was opened as a document of its own.
  EXPECT_EQ(Template()->GetDocuments().size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(pWeaver->GetJob(i)->bFailed, 0);
    // The copied PDF too: the output never takes the source's mode.
    ASSERT_EQ(::stat(U8(pWeaver->GetJob(i)->output).c_str(), &st), 0);
    // Read and write for the owner only, for the converted files as for the copied PDF.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  // The outputs go with the run: none of them is a recent file.
  for (const CFX_WideString& recent : app_->GetRecentFileList()->GetNames())
    EXPECT_EQ(U8(recent).find(folder.string()), std::string::npos) << U8(recent);
  // A second run gets a folder of its own.
  std::vector<CFX_WideString> again = {files[1]};
  // files[1] is note.txt again. The same creator object takes the new run, so job 0 now belongs to
  // this run and no longer to the first.
  Frame()->OnCreateFromFile(&again);
  EXPECT_NE(std::filesystem::path(U8(pWeaver->GetJob(0)->output)).parent_path(), folder);
  // Waits for the second run as well, so that no conversion is still going when the fixture is
  // taken down.
  ASSERT_TRUE(fvtest::WaitFor([&] { return !pWeaver->IsRunning(); }, 20000));
}

// Files on the command line that are neither PDF nor form data become PDFs
// through Create PDF, all in one run, instead of being refused.
TEST_F(OutsideCommands, StartUpFilesOfOtherTypesAreMadeIntoPdfs) {
  PlantCreator();
  // Both files are written before Start(), because the program takes them from its command line
  // while starting.
  const std::string minutes = WriteFile("minutes.txt", "hello");
  const std::string agenda = WriteFile("agenda.txt", "items");
  Start({minutes, agenda});
  CPE_Docweaver* pWeaver = Frame()->GetDocweaver();
  ASSERT_NE(pWeaver, nullptr);
  // Two jobs in one run, where a run for each file would show a single job.
  ASSERT_EQ(pWeaver->CountJobs(), 2);
  ASSERT_TRUE(fvtest::WaitFor([&] { return !pWeaver->IsRunning(); }, 20000));
  EXPECT_TRUE(FindDocument("minutes.pdf") != nullptr);
  EXPECT_TRUE(FindDocument("agenda.pdf") != nullptr);
  EXPECT_TRUE(Messages().empty());
}

// A document made by Create PDF > From File is a new document named after
// its source: not a recent file, saved with Save As under that name, asked
// for when its window closes; its private output goes with it and the
// run's folder with the program.
TEST_F(OutsideCommands, ACreatedDocumentIsANewDocumentNamedAfterItsSource) {
  PlantCreator();
  Start();
  std::vector<CFX_WideString> files = {W(WriteFile("minutes.txt", "hello"))};
  Frame()->OnCreateFromFile(&files);
  CPE_Docweaver* pWeaver = Frame()->GetDocweaver();
  ASSERT_NE(pWeaver, nullptr);
  ASSERT_TRUE(fvtest::WaitFor([&] { return !pWeaver->IsRunning(); }, 20000));
  // Both paths are copied now, since they are checked after the document and then the program are
  // gone.
  const std::string output = U8(pWeaver->GetJob(0)->output);
  const std::string folder = std::filesystem::path(output).parent_path().string();
  ASSERT_EQ(Template()->GetDocuments().size(), 1u);
  CPE_Document* pDoc = Template()->GetDocuments().front();
  ASSERT_EQ(TabTitles().size(), 1u);
  // Only the beginning is compared, which leaves room for a mark after the name in the tab title.
  EXPECT_EQ(TabTitles()[0].rfind("minutes.pdf", 0), 0u) << TabTitles()[0];
  EXPECT_EQ(U8(pDoc->GetTitle()), "minutes.pdf");
  // The own path is the proposed name without a folder, so the private output does not show
  // through here.
  EXPECT_EQ(U8(pDoc->GetOwnPath()), "minutes.pdf");
  EXPECT_TRUE(pDoc->GetDocumentImpl()->IsModified());
  EXPECT_EQ(pDoc->GetDocumentImpl()->GetDocumentOption(), 1);  // Save is Save As
  for (const CFX_WideString& recent : app_->GetRecentFileList()->GetNames())
    EXPECT_EQ(U8(recent).find(folder), std::string::npos) << U8(recent);
  // Save As proposes the name, not the private folder.
  modal_.QueueCancel();
  // This command opens Save As. The queued Cancel leaves the document unsaved, which the closing
  // step below relies on.
  EXPECT_TRUE(Frame()->OnCommand(3160));
  ASSERT_FALSE(modal_.FileDialogCalls().empty());
  EXPECT_EQ(U8(modal_.FileDialogCalls().back().initialName), "minutes.pdf");
  EXPECT_EQ(U8(modal_.FileDialogCalls().back().initialDir).find(folder), std::string::npos);
  // Closing its window asks; No closes it, and its output is gone.
  const size_t asked = Messages().size();
  // Queued first, because CloseFrame() asks its question before it returns.
  modal_.QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(pDoc->GetFrames().front()->CloseFrame(), 1);
  // Gives work posted during the closing a turn before the results are checked.
  fvtest::RunEvents(1);
  ASSERT_EQ(Messages().size(), asked + 1);
  EXPECT_NE(Messages().back().find("minutes.pdf"), std::string::npos) << Messages().back();
  EXPECT_TRUE(TabTitles().empty());
  // The output goes with its document, while the folder stays until the program itself ends.
  EXPECT_FALSE(std::filesystem::exists(output));
  // Destroys the program inside the test, so that the removal of the run's folder can be seen.
  app_.reset();
  EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST_F(OutsideCommands, SetToDefaultPdfReaderWritesTheDesktopEntryAndDefaults) {
  // The two variables point the desktop's user folders into the test's own, so the settings of
  // whoever runs the test are neither read nor changed.
  fvtest::ScopedEnv data("XDG_DATA_HOME", dir_.Child("data"));
  fvtest::ScopedEnv config("XDG_CONFIG_HOME", dir_.Child("config"));
  std::filesystem::create_directories(dir_.Child("config"));
  // Starts with another program as the PDF default and an unrelated default for text, to tell what
  // is replaced from what must be kept.
  std::ofstream(dir_.Child("config/mimeapps.list"))
      << "[Default Applications]\napplication/pdf=other.desktop;\ntext/plain=edit.desktop;\n";
  Start();
  EXPECT_EQ(IsDefaultPdfViewer(nullptr, nullptr), 0);
  const size_t before = Messages().size();
  EXPECT_TRUE(Frame()->OnCommand(CMainFrame::ID_SET_DEFAULT_READER));
  EXPECT_EQ(IsDefaultPdfViewer(nullptr, nullptr), 1);
  // The user is told, since nothing else on the screen changes.
  ASSERT_EQ(Messages().size(), before + 1);
  EXPECT_NE(Messages().back().find("Folivane is now your default PDF reader"), std::string::npos)
      << Messages().back();
  // The desktop's own tool reads the same choice.
  if (fvtest::IsToolAvailable("xdg-mime")) {
    // An unset desktop name keeps xdg-mime from asking the tools or lists of the desktop the test
    // happens to run on.
    fvtest::ScopedEnv desktop("XDG_CURRENT_DESKTOP", std::nullopt);
    EXPECT_EQ(fvtest::RunTool({"xdg-mime", "query", "default", "application/pdf"}).output,
              "folivane.desktop\n");
  }
  std::ifstream list(dir_.Child("config/mimeapps.list"));
  const std::string text((std::istreambuf_iterator<char>(list)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("application/pdf=folivane.desktop;"), std::string::npos);
  // Form data files are claimed together with PDF.
  EXPECT_NE(text.find("application/vnd.fdf=folivane.desktop;"), std::string::npos);
  // A default for another type must survive the rewriting of the list.
  EXPECT_NE(text.find("text/plain=edit.desktop;"), std::string::npos);
  // The earlier PDF default is replaced, not kept behind the new one.
  EXPECT_EQ(text.find("other.desktop"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(dir_.Child("data/applications/folivane.desktop")));
  // Once it is, the command says so.
  const size_t shown = Messages().size();
  // The second request must answer with its own text instead of claiming a change.
  EXPECT_TRUE(Frame()->OnCommand(CMainFrame::ID_SET_DEFAULT_READER));
  ASSERT_EQ(Messages().size(), shown + 1);
  EXPECT_NE(Messages().back().find("Folivane is already your default PDF reader."), std::string::npos);
}

// Installed, the program has a system desktop entry (Exec names it plainly):
// the command then does what `xdg-mime default folivane.desktop
// application/pdf` does, writing the user's default and no entry of its own;
// and a default set with xdg-mime counts as the program's.
TEST_F(OutsideCommands, SetToDefaultPdfReaderUsesTheInstalledDesktopEntry) {
  fvtest::ScopedEnv data("XDG_DATA_HOME", dir_.Child("data"));
  fvtest::ScopedEnv config("XDG_CONFIG_HOME", dir_.Child("config"));
  // Takes the place of the system's data folders, so an installed copy on the machine plays no
  // part and the entry written below is the one found.
  fvtest::ScopedEnv dirs("XDG_DATA_DIRS", dir_.Child("usr/share"));
  fvtest::ScopedEnv desktop("XDG_CURRENT_DESKTOP", std::nullopt);
  const std::string program = platform::GetProgramPath();
  // Splits the path of the running program at its last slash: "/x/y/prog" gives the folder "/x/y"
  // and the name "prog".
  const std::string folder = program.substr(0, program.rfind('/'));
  const std::string name = program.substr(folder.size() + 1);
  // The entry's Exec holds a bare name, which has to be looked up on the PATH. The program's
  // folder comes first so that the name leads to this program; the system folders stay for
  // xdg-mime and the tools it calls.
  fvtest::ScopedEnv path("PATH", folder + ":/usr/bin:/bin");
  std::filesystem::create_directories(dir_.Child("usr/share/applications"));
  // The entry also has an action section whose Exec starts something else. Only the Exec of the
  // main section may decide whether the entry is the program's.
  std::ofstream(dir_.Child("usr/share/applications/folivane.desktop"))
      << "[Desktop Entry]\nType=Application\nName=Folivane\nExec=" << name
      << " %F\nMimeType=application/pdf;\n\n[Desktop Action Print]\nExec=other -p %f\n";
  Start();
  EXPECT_EQ(IsDefaultPdfViewer(nullptr, nullptr), 0);
  EXPECT_TRUE(Frame()->OnCommand(CMainFrame::ID_SET_DEFAULT_READER));
  EXPECT_EQ(IsDefaultPdfViewer(nullptr, nullptr), 1);
  // The system entry already does the job, so no copy may appear in the user's folder.
  EXPECT_FALSE(std::filesystem::exists(dir_.Child("data/applications/folivane.desktop")));
  if (fvtest::IsToolAvailable("xdg-mime")) {
    EXPECT_EQ(fvtest::RunTool({"xdg-mime", "query", "default", "application/pdf"}).output,
              "folivane.desktop\n");
    // Chosen with the desktop's tool instead: the program sees itself as
    // the default.
    std::filesystem::remove(dir_.Child("config/mimeapps.list"));
    // The entry still lists the PDF type, but that alone does not make the program the default;
    // the user's list has to name it.
    EXPECT_EQ(IsDefaultPdfViewer(nullptr, nullptr), 0);
    ASSERT_EQ(fvtest::RunTool({"xdg-mime", "default", "folivane.desktop", "application/pdf"}).status, 0);
    EXPECT_EQ(IsDefaultPdfViewer(nullptr, nullptr), 1);
  }
  // An entry of that name that starts another program is not the program's.
  std::ofstream(dir_.Child("usr/share/applications/folivane.desktop"))
      << "[Desktop Entry]\nType=Application\nName=Other\nExec=/usr/bin/true %F\n";
  // The user's list still names folivane.desktop, so the answer can only come from the entry's
  // Exec, which now starts another program.
  EXPECT_EQ(IsDefaultPdfViewer(nullptr, nullptr), 0);
}

TEST_F(OutsideCommands, StartupCheckMakesTheProgramTheDefaultReaderOnlyWhenAsked) {
  fvtest::ScopedEnv data("XDG_DATA_HOME", dir_.Child("data"));
  fvtest::ScopedEnv config("XDG_CONFIG_HOME", dir_.Child("config"));
  std::filesystem::create_directories(dir_.Child("config"));
  std::ofstream(dir_.Child("config/mimeapps.list")) << "[Default Applications]\napplication/pdf=other.desktop;\n";
  Start();
  // Counted before the first of the three messages, so the check at the end covers all of them,
  // including the one that really changes the default.
  const size_t shown = Messages().size();
  // The first parameter says whether the program should be made the default: 0 leaves the other
  // reader in place, 1 replaces it.
  Frame()->SendMessage(CMainFrame::kStartupChecksMessage, 0, 0);
  EXPECT_EQ(IsDefaultPdfViewer(nullptr, nullptr), 0);
  Frame()->SendMessage(CMainFrame::kStartupChecksMessage, 1, 0);
  EXPECT_EQ(IsDefaultPdfViewer(nullptr, nullptr), 1);
  // Already the default: asked again, nothing is shown at start-up.
  Frame()->SendMessage(CMainFrame::kStartupChecksMessage, 1, 0);
  EXPECT_EQ(Messages().size(), shown);
}

// View > Language: a language is offered once its language file is there;
// choosing it and "Restart Now" starts the program again (which becomes the
// running program), and the new start shows and ticks the language.
TEST_F(OutsideCommands, LanguagesWithAFileRestartIntoTheChosenLanguage) {
  const std::string program = dir_.Child("program");
  programEnv_ = std::make_unique<fvtest::ScopedEnv>("FOLIVANE_PROGRAM_DIR", program);
  // French translates the View menu of the menu bar (its third popup).
  std::string french =
      "<Lang><Quillon><Menus><m id=\"3249\"><i id=\"|2\" text=\"&amp;Affichage\"/></m></Menus></Quillon></Lang>";
  // Ciphers the text in place, because language files are stored in that form; written as plain
  // text it would not be read correctly.
  CipherLanguageData(french, GetLanguageFileKey());
  std::filesystem::create_directories(program + "/lang/fr_fr");
  std::ofstream(program + "/lang/fr_fr/lang_fr_fr.xml", std::ios::binary) << french;
  std::vector<std::vector<std::string>> started;
  bool released = false;
  ProgramStarter saved = GetProgramStarter();
  // Stands in for starting a process: it records the arguments and reports success. Later it must
  // be put back, as it holds references to locals of this test.
  GetProgramStarter() = [&](const std::vector<std::string>& argv) {
    started.push_back(argv);
    // Nobody answers second starts any more: the new process runs.
    platform::SingleInstance next("Folivane");
    // Only the first holder of the name gets kFirst, so this is true only when the running program
    // has let go of it before starting the next. The local object gives the name up again at the
    // end of the call, which leaves it free for the second Start().
    released = next.Acquire() == platform::SingleInstance::Role::kFirst;
    return TRUE;
  };
  Start();
  // The View > Language menu, as it opens.
  auto languageItems = [this] {
    std::map<UINT, std::pair<bool, bool>> items;  // enabled, checked
    for (QAction* pTop : Frame()->menuBar()->actions()) {
      QMenu* pView = pTop->menu();
      // An entry without a menu gives an empty list, so the loop passes over it without a check of
      // its own.
      for (QAction* pSub : pView ? pView->actions() : QList<QAction*>()) {
        if (!pSub->menu() || !pSub->text().contains(QStringLiteral("Language")))
          continue;
        // The items' states are brought up to date when the menu is about to open. Since it is not
        // really opened here, the signal is sent by hand; otherwise old states could be read.
        emit pSub->menu()->aboutToShow();
        for (QAction* pItem : pSub->menu()->actions())
          items[pItem->data().toUInt()] = {pItem->isEnabled(), pItem->isChecked()};
      }
    }
    return items;
  };
  std::map<UINT, std::pair<bool, bool>> items = languageItems();
  // All languages are listed, with or without a file; a missing file only disables the entry.
  ASSERT_EQ(items.size(), 11u);
  EXPECT_EQ(items[21583], std::make_pair(true, true));    // English
  EXPECT_EQ(items[21584], std::make_pair(true, false));   // Français: its file is there
  EXPECT_EQ(items[21585], std::make_pair(false, false));  // Deutsch: no file
  // A language without its file is not taken, even when asked by number.
  EXPECT_TRUE(Frame()->OnCommand(21585));
  // The command counts as handled, yet the language stays 0, English.
  EXPECT_EQ(GetLanguageId(), 0);

  // Français, then "Restart Now".
  std::function<void()> answer = [&answer] {
    // Tries again every 5 ms until the restart prompt is the active window and visible. The
    // function refers to itself by reference, so it has to stay alive until the prompt has been
    // answered.
    auto* prompt = dynamic_cast<CPE_RestartDlg*>(QApplication::activeModalWidget());
    if (prompt && prompt->isVisible())
      prompt->EndDialog(IDOK);
    else
      QTimer::singleShot(5, answer);
  };
  // Started before the command, because the prompt is modal and the command does not return until
  // it is closed.
  QTimer::singleShot(0, answer);
  EXPECT_TRUE(Frame()->OnCommand(21584));
  ASSERT_EQ(started.size(), 1u);
  // Skips the first argument, the program's own path, which depends on where the test was built.
  EXPECT_EQ(std::vector<std::string>(started[0].begin() + 1, started[0].end()),
            (std::vector<std::string>{"/restart", "/openlastfile"}));
  EXPECT_TRUE(released);
  // Language ids and command numbers are separate: command 21584 selects language 13.
  EXPECT_EQ(GetLanguageId(), 13);

  // The new start: French menus, Français ticked.
  app_.reset();
  // Lets what the old program left in the event queue run out before the new one starts.
  fvtest::RunEvents(1);
  Start({"/restart"});
  items = languageItems();
  // The tick has moved from English to Français, and both stay available.
  EXPECT_EQ(items[21584], std::make_pair(true, true));
  EXPECT_EQ(items[21583], std::make_pair(true, false));
  QStringList titles;
  for (QAction* pTop : Frame()->menuBar()->actions())
    titles << pTop->text();
  EXPECT_TRUE(titles.contains(QStringLiteral("&Affichage"))) << titles.join(u' ').toStdString();
  // The starter and the language outlive the program object. If they were not put back, later
  // tests would run in French and call a function whose locals are gone.
  GetProgramStarter() = saved;
  ReleaseLanguageDocument();
  SetLanguageId(0);
}

TEST_F(OutsideCommands, ServiceRequestsCarryEightBytesOnceTheProgramAnnounced) {
  Start();
  std::vector<std::string> sent;
  CMainFrame::ServiceSender saved = CMainFrame::GetServiceSender();
  // Takes the place of the sender to the other process and keeps a copy of the bytes, as the
  // record is only lent for the call.
  CMainFrame::GetServiceSender() = [&](PDE_Value peer, const COPYDATASTRUCT& record) {
    EXPECT_EQ(peer, static_cast<PDE_Value>(4242));
    EXPECT_EQ(record.dwData, 0u);
    // Built from pointer and length, so a wrong length or a terminating zero sent along would make
    // the comparison at the end fail.
    sent.emplace_back(static_cast<const char*>(record.lpData), record.cbData);
    return TRUE;
  };
  // The command is still handled, but without a known peer nothing is sent and nothing is kept for
  // later, as the final list shows.
  EXPECT_TRUE(Frame()->OnCommand(33352));
  EXPECT_TRUE(sent.empty());  // nobody announced yet
  // The number after the last colon is the peer's window, 4242 here, which the sender above must
  // then be given. The string is not const because the record takes a pointer to writable data.
  std::string announce = "folvane:handle:4242";
  COPYDATASTRUCT record{};
  record.dwData = 0;  // the services program's announcement
  record.cbData = static_cast<DWORD>(announce.size());
  record.lpData = announce.data();
  Frame()->OnCopyData(&record);
  ASSERT_EQ(Frame()->GetServicesWindow(), static_cast<PDE_Value>(4242));
  // The order of the ids matches the list below: 33379 sends "action01", 33378 "action02", 3269
  // "action03" and 33352 "action04".
  for (UINT id : {33379u, 33378u, 3269u, 33352u})
    EXPECT_TRUE(Frame()->OnCommand(id));
  EXPECT_EQ(sent, (std::vector<std::string>{"action01", "action02", "action03", "action04"}));
  CMainFrame::GetServiceSender() = saved;
}

TEST_F(OutsideCommands, OcrDialogIsOneAtATimeAndItsWorkerOnlyPosts) {
  Start();
  // The build folder holds the adapter's files; here they are missing.
  CMainFrame::OCRAdapterCheck savedCheck = CMainFrame::GetOCRAdapterCheck();
  // Reports the adapter as missing, so the command offers the installation whatever the build
  // folder holds.
  CMainFrame::GetOCRAdapterCheck() = [] { return 0; };
  // Atomic, since the worker counts and waits on its own thread while the test reads and sets
  // these.
  std::atomic<int> started{0};
  std::atomic<bool> finish{false};
  CMainFrame::OCRWorker saved = CMainFrame::GetOCRWorker();
  CMainFrame::GetOCRWorker() = [&](CPE_InstallOCRDlg::WorkerLink link, CFX_WideString,
                                   std::shared_ptr<std::atomic<bool>> stop) {
    ++started;
    link.SetProgressRange(0, 10);
    link.SetProgress(4);
    link.SetStatusText(u"40%");
    // Keeps the worker running until the test lets it go. It watches the stop flag as well, so
    // that the frame can end it if the test leaves early.
    while (!finish.load() && !stop->load())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    link.Finish(1);
    // Still posting after the dialog went: the handle finds nothing.
    for (int i = 0; i < 50; ++i)
      link.SetStatusText(u"late");
  };
  EXPECT_TRUE(Frame()->OnCommand(33365));
  CPE_InstallOCRDlg* pDialog = Frame()->GetOCRInstallDialog();
  ASSERT_NE(pDialog, nullptr);
  EXPECT_TRUE(Frame()->OnCommand(33365));  // shown again, not a second one
  EXPECT_EQ(Frame()->GetOCRInstallDialog(), pDialog);
  // The worker does not touch the dialog; its updates are posted and arrive only when events run,
  // hence the wait instead of a direct check.
  ASSERT_TRUE(fvtest::WaitFor([&] { return pDialog->GetStatusText() == CFX_WideString(u"40%"); }));
  // Two requests have been made by now, and still only one worker was started.
  EXPECT_EQ(started.load(), 1);
  // Needs no wait of its own: the progress was posted before the status text that has just
  // arrived.
  EXPECT_EQ(pDialog->GetProgress(), 4);
  EXPECT_NE(U8(pDialog->GetVersionLine()).find("Version:"), std::string::npos);
  // Dialog 6711: the header band in white on 0x907948, the headline dark on
  // the near-white body; "In Background" only hides it.
  ASSERT_NE(pDialog->GetDlgItem(CPE_InstallOCRDlg::kProductName), nullptr);
  // The value in the comment above has red in its lowest byte: 0x907948 is red 0x48, green 0x79
  // and blue 0x90.
  EXPECT_EQ(pDialog->GetDlgItem(CPE_InstallOCRDlg::kProductName)->palette().color(QPalette::Window),
            QColor(0x48, 0x79, 0x90));
  EXPECT_EQ(pDialog->GetDlgItem(CPE_InstallOCRDlg::kHeadline)->palette().color(QPalette::WindowText),
            QColor(0x0A, 0x0A, 0x0A));
  // The header picture shows the add-on image on the band colour.
  auto* pPicture = qobject_cast<QLabel*>(pDialog->GetDlgItem(CPE_InstallOCRDlg::kHeaderPicture));
  ASSERT_NE(pPicture, nullptr);
  EXPECT_FALSE(pPicture->pixmap().isNull());
  EXPECT_EQ(pPicture->palette().color(QPalette::Window), QColor(0x48, 0x79, 0x90));
  auto* pBackground = qobject_cast<QPushButton*>(pDialog->GetDlgItem(CPE_InstallOCRDlg::kBackgroundButton));
  ASSERT_NE(pBackground, nullptr);
  pBackground->click();
  EXPECT_FALSE(pDialog->isVisible());
  // Hidden, but still the same dialog, so the worker's posts go on reaching it.
  EXPECT_EQ(Frame()->GetOCRInstallDialog(), pDialog);
  // The next request shows it again, centred over the main window even after
  // it was moved away.
  pDialog->move(Frame()->frameGeometry().topLeft());
  EXPECT_TRUE(Frame()->OnCommand(33365));
  EXPECT_TRUE(pDialog->isVisible());
  // Allows two pixels in total, since halving odd sizes rounds the centres.
  EXPECT_LE((pDialog->frameGeometry().center() - Frame()->frameGeometry().center()).manhattanLength(), 2);
  // Releases the worker, whose Finish() then takes the dialog away.
  finish = true;
  EXPECT_TRUE(fvtest::WaitFor([&] { return Frame()->GetOCRInstallDialog() == nullptr; }));
  // Delivers the late status texts now that the dialog is gone, which is the case this test is
  // about.
  fvtest::RunEvents(20);
  CMainFrame::GetOCRWorker() = saved;
  CMainFrame::GetOCRAdapterCheck() = savedCheck;
}

TEST_F(OutsideCommands, OcrDialogClosedWhileTheWorkerRunsIsNeverTouched) {
  Start();
  CMainFrame::OCRWorker saved = CMainFrame::GetOCRWorker();
  // Uses nothing but its own parameters, so it does not depend on locals of the test however long
  // it runs.
  CMainFrame::GetOCRWorker() = [](CPE_InstallOCRDlg::WorkerLink link, CFX_WideString,
                                  std::shared_ptr<std::atomic<bool>> stop) {
    while (!stop->load())
      link.SetProgress(1);
    // These come after the stop and so meet a dialog that is closing or gone.
    for (int i = 0; i < 100; ++i)
      link.SetProgress(2);
    link.Finish(0);
  };
  SetLanguageId(1);  // Arabic: the version comes before its label
  Frame()->ShowOCRInstall();
  ASSERT_NE(Frame()->GetOCRInstallDialog(), nullptr);
  // Compares the start of the line only: the label may be there, but not in front.
  EXPECT_FALSE(U8(Frame()->GetOCRInstallDialog()->GetVersionLine()).rfind("Version:", 0) == 0);
  // The language is a setting of the whole process, so it goes back to English at once.
  SetLanguageId(0);
  fvtest::RunEvents(20);
  // Sets the worker's stop flag and drops the dialog without waiting for the worker's Finish(), as
  // the next line checks.
  Frame()->StopOCRDownload();
  EXPECT_EQ(Frame()->GetOCRInstallDialog(), nullptr);
  fvtest::RunEvents(50);  // the late posts find no dialog
  CMainFrame::GetOCRWorker() = saved;
}

// Needs no window, as the rule is a static function of the selected rows and the row count. A move
// needs a block without gaps and room on that side: {0, 1} of 5 can only go down, {3, 4} only up,
// {1, 3} neither way. Any selection can be removed.
TEST(AddMergeFiles, ButtonStatesFollowTheSelection) {
  struct Case {
    std::vector<int> rows;
    int count;
    bool up, down, remove;
  } cases[] = {
      {{}, 5, false, false, false},    {{1, 3}, 5, false, false, true}, {{0, 1}, 5, false, true, true},
      {{3, 4}, 5, true, false, true},  {{2}, 5, true, true, true},      {{0}, 1, false, false, true},
  };
  for (const Case& c : cases) {
    const auto states = CPE_AddMergeFilesDlg::ComputeButtonStates(c.rows, c.count);
    EXPECT_EQ(states.moveUp, c.up);
    EXPECT_EQ(states.moveDown, c.down);
    EXPECT_EQ(states.remove, c.remove);
  }
}

TEST_F(OutsideCommands, AddFilesKeepsOneOfEachAndOrdersThem) {
  Start();
  CPE_AddMergeFilesDlg dialog(Frame());
  EXPECT_FALSE(dialog.OkButton()->isEnabled());
  WritePdf(dir_.Child("a.pdf"));
  WritePdf(dir_.Child("c.pdf"));
  const CFX_WideString a = W(dir_.Child("a.pdf")), c = W(dir_.Child("c.pdf"));
  // The two PDFs are real files, because a PDF is opened when it is added; for the other kinds the
  // name is enough, so those paths need not exist.
  modal_.QueueOpenFiles({a, u"/d/b.docx", c});
  dialog.AddFiles();
  modal_.QueueOpenFiles({u"/d/b.docx", u"/d/e.txt"});
  dialog.AddFiles();
  // The repeated file brings one message and does not keep e.txt from being added. The list is now
  // a, b, c, e.
  EXPECT_EQ(Messages().size(), 1u);  // b.docx was there already
  EXPECT_TRUE(dialog.OkButton()->isEnabled());
  dialog.SelectRows({2, 3});
  EXPECT_TRUE(dialog.MoveUpButton()->isEnabled());
  EXPECT_FALSE(dialog.MoveDownButton()->isEnabled());
  // Moves c and e above b, giving a, c, e, b; the selection goes along to rows 1 and 2.
  dialog.MoveSelected(-1);
  EXPECT_EQ(dialog.GetSelectedRows(), (std::vector<int>{1, 2}));
  dialog.SelectRows({0});
  // Takes a out, which leaves c, e, b, the order checked below.
  dialog.RemoveSelected();
  const std::vector<CFX_WideString> files = dialog.GetFiles();
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0], c);
  EXPECT_EQ(files[1], CFX_WideString(u"/d/e.txt"));
  EXPECT_EQ(files[2], CFX_WideString(u"/d/b.docx"));
}

TEST_F(OutsideCommands, AddFilesLeavesPortfoliosOutAndOutputKeepsItsOptions) {
  Start();
  CPE_AddMergeFilesDlg dialog(Frame());
  WritePdf(dir_.Child("a.pdf"));
  // The /Collection entry in the catalog is what makes this one-page PDF a portfolio.
  const std::string portfolio = fvtest::MakePdfBytes(
      {"<< /Type /Catalog /Pages 2 0 R /Collection << /Type /Collection /View /D >> >>",
       "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"});
  const std::string binder = dir_.Child("binder.pdf");
  std::ofstream(binder, std::ios::binary) << portfolio;
  std::ofstream(dir_.Child("binder2.pdf"), std::ios::binary) << portfolio;
  // The ordinary PDF stands between the two portfolios, so leaving one out must not end the adding
  // of the rest.
  modal_.QueueOpenFiles({W(binder), W(dir_.Child("a.pdf")), W(dir_.Child("binder2.pdf"))});
  dialog.AddFiles();
  ASSERT_EQ(dialog.GetFiles().size(), 1u);
  EXPECT_EQ(dialog.GetFiles()[0], W(dir_.Child("a.pdf")));
  // One message for both portfolios.
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("PDF Portfolio(s) cannot be added"), std::string::npos) << Messages()[0];

  // "Out&put..." is not shown with the list; where it is reached it shows
  // the short Output Options and what OK takes is kept.
  EXPECT_FALSE(dialog.OutputButton()->isVisibleTo(&dialog));
  bool shortMode = false;
  // Set before the click, because the options dialog is modal and the click returns only once it
  // is closed.
  QTimer::singleShot(0, [&] {
    auto* pOptions = dynamic_cast<CPDE_MergeOutputDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(pOptions, nullptr);
    // isVisibleTo asks whether the control itself was hidden within the dialog, and so does not
    // depend on the dialog being on the screen.
    shortMode = !pOptions->GetDlgItem(CPDE_MergeOutputDlg::kBatesNames)->isVisibleTo(pOptions) &&
                !pOptions->GetDlgItem(CPDE_MergeOutputDlg::kLogGroup)->isVisibleTo(pOptions);
    pOptions->CheckRadioButton(CPDE_MergeOutputDlg::kKeepNames, CPDE_MergeOutputDlg::kBatesNames,
                               CPDE_MergeOutputDlg::kAddToNames);
    pOptions->SetDlgItemText(CPDE_MergeOutputDlg::kPrefix, u"new-");
    // Accepts the options, which copies them to the list dialog and ends the modal loop.
    pOptions->OnOK();
  });
  dialog.OutputButton()->click();
  EXPECT_TRUE(shortMode);
  EXPECT_EQ(dialog.GetOutputOptions().prefix, CFX_WideString(u"new-"));
  EXPECT_TRUE(dialog.GetOutputOptions().suffix.IsEmpty());
}

TEST_F(OutsideCommands, AddFilesButtonOffersFilesAndAFolderOfTheKindsCombineTakes) {
  Start();
  // A folder apart from the fixture's own, so that adding it brings in these files and nothing
  // else.
  fvtest::ScopedTempDir dir;
  QDir(QString::fromStdString(dir.path())).mkpath("sub");
  // One kind that Combine converts, one it does not know, and one in a subfolder to show that the
  // search goes down.
  for (const char* name : {"b.docx", "c.xyz", "sub/e.png"})
    std::ofstream(dir.Child(name)) << "x";
  WritePdf(dir.Child("a.pdf"));
  CPE_AddMergeFilesDlg dialog(Frame());
  // The popup under the button: Add Files... and Add Folder..., no open files.
  modal_.QueueMenuCommand(3148);
  // The menu choice and the folder are both queued before the click, since the click runs through
  // menu and chooser before it returns.
  modal_.QueueFolder(W(dir.path()));
  dialog.AddButton()->click();
  ASSERT_EQ(modal_.MenuCalls(), 1);
  std::vector<UINT> ids;
  for (const platform::MenuItemTemplate& item : modal_.LastMenu().items)
    ids.push_back(item.id);
  EXPECT_EQ(ids, (std::vector<UINT>{3147, 3148}));
  EXPECT_EQ(modal_.LastMenu().items[1].text, CFX_WideString(u"Add Folder..."));
  const QPoint corner = dialog.AddButton()->mapToGlobal(dialog.AddButton()->rect().bottomLeft());
  // The popup hangs from the button's lower left corner, compared in screen coordinates.
  EXPECT_EQ(QPoint(modal_.LastMenuX(), modal_.LastMenuY()), corner);
  std::vector<CFX_WideString> files = dialog.GetFiles();
  // The order in which a folder is read is not fixed, so the names are sorted before they are
  // compared.
  std::sort(files.begin(), files.end(), [](const CFX_WideString& x, const CFX_WideString& y) {
    return x.UTF8Encode() < y.UTF8Encode();
  });
  EXPECT_EQ(files, (std::vector<CFX_WideString>{W(dir.Child("a.pdf")), W(dir.Child("b.docx")),
                                                W(dir.Child("sub/e.png"))}));
  EXPECT_TRUE(dialog.OkButton()->isEnabled());
  // Add Files... asks for files; a cancelled folder choice adds nothing.
  modal_.QueueMenuCommand(3147);
  modal_.QueueOpenFiles({u"/d/f.txt"});
  dialog.AddButton()->click();
  EXPECT_EQ(dialog.GetFiles().size(), 4u);
  modal_.QueueMenuCommand(3148);
  modal_.QueueCancel();
  dialog.AddButton()->click();
  // Still the three files from the folder and the one chosen singly.
  EXPECT_EQ(dialog.GetFiles().size(), 4u);
}

TEST_F(OutsideCommands, AddFilesTakesDroppedFoldersOfKindsCombineConverts) {
  Start();
  fvtest::ScopedTempDir dir;
  QDir(QString::fromStdString(dir.path())).mkpath("sub");
  // The blank, the brackets and the plus sign show that names come through the URL of the drop
  // unchanged. The unknown kind and the name without an extension must both be left out.
  for (const char* name : {"b (2).docx", "c.xyz", "notes"})
    std::ofstream(dir.Child(name)) << "x";
  WritePdf(dir.Child("a.pdf"));
  WritePdf(dir.Child("sub/d+e.PDF"));
  CPE_AddMergeFilesDlg dialog(Frame());
  omg::xlistctrl* pList = dialog.FileList();
  ASSERT_NE(pList, nullptr);
  EXPECT_EQ(pList->headerItem()->text(1), QStringLiteral("Location"));
  EXPECT_EQ(pList->headerItem()->text(3), QStringLiteral("Modified"));
  auto* pHelp = dialog.findChild<QLabel*>(QStringLiteral("mergeHelpText"));
  ASSERT_NE(pHelp, nullptr);
  EXPECT_TRUE(pHelp->text().startsWith(QStringLiteral("Add documents to the list below.\nPress Output")));

  // The folder comes in through the list's own drag and drop.
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(dir.path()))});
  const QPoint at = pList->viewport()->rect().center();
  // Sent to the viewport, because that is the widget of a list view that receives drags. The enter
  // event has to be accepted first; Qt gives a drop only to a widget that took the drag.
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(pList->viewport(), &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(pList->viewport(), &drop);
  std::vector<CFX_WideString> files = dialog.GetFiles();
  std::sort(files.begin(), files.end(), [](const CFX_WideString& a, const CFX_WideString& b) {
    return a.UTF8Encode() < b.UTF8Encode();
  });
  const std::vector<CFX_WideString> expected = {CFX_WideString::FromUTF8(dir.Child("a.pdf").c_str()),
                                                CFX_WideString::FromUTF8(dir.Child("b (2).docx").c_str()),
                                                CFX_WideString::FromUTF8(dir.Child("sub/d+e.PDF").c_str())};
  EXPECT_EQ(files, expected);
  EXPECT_TRUE(dialog.OkButton()->isEnabled());
  EXPECT_FALSE(pList->GetItemText(0, omg::xlistctrl::kColSize).IsEmpty());

  // A kind Combine cannot take is left out without the duplicate message.
  modal_.QueueOpenFiles({CFX_WideString::FromUTF8(dir.Child("c.xyz").c_str())});
  // The list stays at three files, and the user hears nothing, as the duplicate message would be
  // wrong here.
  dialog.AddFiles();
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(dialog.GetFiles().size(), 3u);
  modal_.QueueOpenFiles({CFX_WideString::FromUTF8(dir.Child("a.pdf").c_str())});
  dialog.AddFiles();
  EXPECT_EQ(Messages().size(), 1u);

  // Delete in the list removes the selected rows.
  dialog.SelectRows({0, 1});
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(pList, &del);
  EXPECT_EQ(dialog.GetFiles().size(), 1u);
  EXPECT_EQ(dialog.GetSelectedRows(), (std::vector<int>{0}));  // the row left takes the selection
  EXPECT_TRUE(dialog.RemoveButton()->isEnabled());
}

// A path is PDF by its last extension in any case of letters. "df" is shorter than the extension
// itself and must be answered without reading before its start.
TEST(AddMergeFiles, PdfKindAndOutputRules) {
  struct Kind {
    const char16_t* path;
    bool pdf;
  } kinds[] = {{u"/d/a.Pdf", true},  {u"/d/a.PDF", true},     {u"/d/a.pdfx", false},
               {u"/d/a.pdf.txt", false}, {u"df", false}};
  for (const Kind& k : kinds)
    EXPECT_EQ(IsCombinePdfPath(k.path), k.pdf) << U8(k.path);

  using namespace CPDE_MergeOutputRules;
  // Overwriting is forced when an output would land on its source: the same folder, chosen or
  // because none was given, and names that do not change. A folder text is ignored while
  // sameFolder is set, as the first row shows.
  struct Output {
    bool bates, sameFolder;
    const char16_t* folder;
    bool add;
    const char16_t *before, *after;
    bool must;
  } outputs[] = {
      {false, true, u"/out", false, u"", u"", true},   // same folder, same names
      {false, false, u"", true, u"", u"", true},       // no folder given, nothing added
      {false, true, u"", true, u"x_", u"", false},     // the names change
      {false, false, u"/out", false, u"", u"", false}, // another folder
      {true, true, u"", false, u"", u"", false},       // Bates names never force it
  };
  for (const Output& o : outputs)
    EXPECT_EQ(MustOverwrite(o.bates, o.sameFolder, o.folder, o.add, o.before, o.after), o.must);

  for (char16_t ch : std::u16string(u"\\/:*?\"<>|"))
    EXPECT_TRUE(IsForbiddenNameChar(ch));
  for (char16_t ch : std::u16string(u"a-_. ()\u00e9"))
    EXPECT_FALSE(IsForbiddenNameChar(ch));
  // Shared by the two calls below on purpose: the second must set it back to false, not merely
  // leave it alone.
  bool refused = false;
  // The refused character is dropped, so a text made only of it becomes empty.
  EXPECT_EQ(FilterNameText(u"\"", &refused), CFX_WideString(u""));
  EXPECT_TRUE(refused);
  EXPECT_EQ(FilterNameText(u"Copy of ", &refused), CFX_WideString(u"Copy of "));
  EXPECT_FALSE(refused);
}

TEST_F(OutsideCommands, RemovingRowsSelectsTheRowAboveTheLowest) {
  Start();
  CPE_AddMergeFilesDlg dialog(Frame());
  std::vector<CFX_WideString> names;
  for (int i = 0; i < 8; ++i) {
    CFX_WideString name;
    name.Format(u"/d/f%d.txt", i);
    names.push_back(name);
  }
  modal_.QueueOpenFiles(names);
  dialog.AddFiles();
  ASSERT_EQ(dialog.GetFiles().size(), 8u);
  // A selection with a gap. Removing from the top without minding the shift would take the wrong
  // rows, so the names left are compared one by one.
  dialog.SelectRows({2, 5, 6});
  dialog.RemoveSelected();
  EXPECT_EQ(dialog.GetFiles(), (std::vector<CFX_WideString>{names[0], names[1], names[3], names[4],
                                                            names[7]}));
  // The topmost row removed was 2, so row 1 above it is selected.
  EXPECT_EQ(dialog.GetSelectedRows(), (std::vector<int>{1}));
  dialog.SelectRows({0});
  dialog.RemoveSelected();
  // Nothing lies above row 0, so the row that moved into its place is taken.
  EXPECT_EQ(dialog.GetSelectedRows(), (std::vector<int>{0}));
}

// Answers Combine's password prompts in turn: each answer is typed and
// confirmed; a missing answer cancels. Keeps what each prompt said.
class MergePasswordAnswers {
 public:
  explicit MergePasswordAnswers(std::vector<std::u16string> answers) : answers_(answers.begin(), answers.end()) {
    timer_.setInterval(5);
    // The prompts open inside the call under test, so a timer looks for them from within their
    // event loops. The lambda holds this, so the object must stay where it is while the timer
    // runs.
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* pDialog = dynamic_cast<CPDE_MergePasswordDlg*>(QApplication::activeModalWidget());
      // A tick can come while an answered prompt is still closing, or while a message box lies
      // over it. The property marks that prompt as done, so it cannot use up a second answer.
      if (!pDialog || !pDialog->isVisible() || pDialog->property("answered").toBool())
        return;
      pDialog->setProperty("answered", true);
      prompts_.push_back(U8(pDialog->GetDlgItemText(CPDE_MergePasswordDlg::kPrompt)));
      auto* pEdit = qobject_cast<QLineEdit*>(pDialog->GetDlgItem(CPDE_MergePasswordDlg::kPasswordEdit));
      // Once false it stays false, so a single prompt with readable typing is enough to be
      // noticed.
      hidden_ = hidden_ && pEdit && pEdit->echoMode() == QLineEdit::Password;
      if (answers_.empty() || !pEdit) {
        pDialog->OnCancel();
        return;
      }
      pEdit->setText(QString::fromStdU16String(answers_.front()));
      // Taken off before OnOK(), which may run further events, so the next prompt finds the next
      // answer in front.
      answers_.pop_front();
      pDialog->OnOK();
    });
    timer_.start();
  }
  const std::vector<std::string>& Prompts() const { return prompts_; }
  // Also true when no prompt has come up at all, so it says something only together with
  // Prompts().
  bool AllHidden() const { return hidden_; }

 private:
  std::deque<std::u16string> answers_;
  std::vector<std::string> prompts_;
  bool hidden_ = true;
  // Declared last and so destroyed first: no tick can reach the other members once they are gone.
  QTimer timer_;
};

// 25 characters still fit. From 26 on the first 20 are kept and "..." is added, so the shortened
// name has 23.
TEST(MergePasswordDlg, ShortensNamesOverTwentyFiveCharacters) {
  const struct {
    const char16_t* name;
    const char16_t* shown;
  } cases[] = {
      {u"", u""},
      {u"short.pdf", u"short.pdf"},
      {u"exactly-twenty-five-c.pdf", u"exactly-twenty-five-c.pdf"},
      {u"twenty-six-characters-.pdf", u"twenty-six-character..."},
      {u"a-thirty-character-file-na.pdf", u"a-thirty-character-f..."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(U8(CPDE_MergePasswordDlg::ShortenFileName(c.name)), U8(c.shown)) << U8(c.name);
}

// An encrypted PDF asks for its password in the "Password" dialog that names
// the file: three wrong ones or Cancel keep it out with the no-permission
// message; the right one lets it in and the combine opens it with that
// password.
TEST_F(OutsideCommands, EncryptedPdfAsksForItsPasswordBeforeItJoins) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  ASSERT_TRUE(fvtest::NeedTool("pdfinfo"));
  Start();
  WritePdf(dir_.Child("plain.pdf"));
  // 30 characters: the prompt shows the first 20 and "...".
  const std::string locked = dir_.Child("a-thirty-character-file-na.pdf");
  // qpdf takes the user password, the owner password and the key length in this order. The file
  // then cannot be opened without one of the two passwords.
  ASSERT_EQ(fvtest::RunTool({"qpdf", "--encrypt", "s3cret", "owner", "256", "--",
                             dir_.Child("plain.pdf"), locked})
                .status,
            0);
  const CFX_WideString path = W(locked);
  const std::string prompt = "'a-thirty-character-f...' is protected. A password is needed to open this file.";
  {
    // The block ends this dialog before the command below opens its own.
    CPE_AddMergeFilesDlg dialog(Frame());
    {
      // In a block of its own, so its timer stops before the next set of answers is made; two of
      // them at once would compete for the same prompt.
      MergePasswordAnswers answers({u"a", u"b", u"c"});
      modal_.QueueOpenFiles({path});
      dialog.AddFiles();
      EXPECT_TRUE(dialog.GetFiles().empty());
      // Each wrong answer brings the same prompt again, and after the third there is no fourth.
      EXPECT_EQ(answers.Prompts(), std::vector<std::string>(3, prompt));
      EXPECT_TRUE(answers.AllHidden());
    }
    const std::vector<std::string> messages = Messages();
    // Three times "Invalid password" and then the refusal.
    ASSERT_EQ(messages.size(), 4u);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(messages[i], "Invalid password. Please input again.") << messages[i];
    EXPECT_NE(messages[3].find("no permissions"), std::string::npos) << messages[3];
    // The program's caption, the error icon after a wrong password.
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(U8(modal_.MessageBoxCalls()[i].caption), "Folivane") << i;
      // The mask keeps the icon part of the message box type: 0x10, the error icon, for the three
      // wrong passwords and 0x40, the information icon, for the refusal.
      EXPECT_EQ(modal_.MessageBoxCalls()[i].type & 0xF0u, i < 3 ? 0x10u : 0x40u) << i;
    }
    // The program's general password prompt must stay out of this; Combine uses its own dialog.
    EXPECT_TRUE(modal_.PasswordCalls().empty());

    {
      // No answers, so the first prompt is cancelled.
      MergePasswordAnswers answers({});
      modal_.QueueOpenFiles({path});
      dialog.AddFiles();
      EXPECT_TRUE(dialog.GetFiles().empty());
      EXPECT_EQ(answers.Prompts().size(), 1u);
    }
    // Only one message more than before: Cancel leads straight to the refusal, without "Invalid
    // password".
    ASSERT_EQ(Messages().size(), 5u);
    EXPECT_NE(Messages()[4].find("no permissions"), std::string::npos);
  }

  // Through the command: the dialog takes the file with the right password
  // and the combined document has its page.
  MergePasswordAnswers answers({u"s3cret"});
  modal_.QueueOpenFiles({path, W(dir_.Child("plain.pdf"))});
  QTimer::singleShot(0, [] {
    auto* pDialog = dynamic_cast<CPE_AddMergeFilesDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(pDialog, nullptr);
    pDialog->AddFiles();
    EXPECT_EQ(pDialog->GetFiles().size(), 2u);
    // The list keeps the password with the file's path, so that the combine can open the file
    // without asking again.
    EXPECT_EQ(pDialog->GetPassword(pDialog->GetFiles()[0]), CFX_ByteString("s3cret"));
    pDialog->accept();
  });
  Frame()->OnCombineFiles();
  const std::string out = WaitAndSaveCombined();
  ASSERT_FALSE(out.empty());
  // One page from the encrypted copy and one from the plain file.
  EXPECT_EQ(PageCount(out), 2);
}

// Help > User Guide without an address opens the guide installed with the
// program on the desktop; a copy without one says where the guide is.
TEST_F(OutsideCommands, TheUserGuideWithoutAnAddressIsTheInstalledOne) {
  Start();
  std::vector<std::vector<std::string>> started;
  const ProgramLauncher saved = GetProgramLauncher();
  // Records what would be opened, so the test starts nothing on the desktop.
  GetProgramLauncher() = [&started](const std::vector<std::string>& argv) {
    started.push_back(argv);
    return TRUE;
  };
  // Installed: <prefix>/bin beside <prefix>/lib/folivane and the shared data.
  const std::string prefix = dir_.Child("prefix");
  // The folders alone are enough, as the command opens the guide's folder and not a file in it.
  for (const char* folder : {"bin", "lib/folivane", "share/folivane", "share/doc/folivane/docs"})
    std::filesystem::create_directories(prefix + "/" + folder);
  {
    // The variable is set only within the block, so the second half can name another program
    // folder.
    fvtest::ScopedEnv program("FOLIVANE_PROGRAM_DIR", prefix + "/bin");
    EXPECT_TRUE(Frame()->OnCommand(CMainFrame::ID_USER_GUIDE));
  }
  // The guide is found from the program's folder: up from <prefix>/bin and down into share/doc.
  EXPECT_EQ(started, (std::vector<std::vector<std::string>>{{"xdg-open", prefix + "/share/doc/folivane/docs"}}));
  EXPECT_TRUE(Messages().empty());
  // Run from its build folder: nothing starts, the message says where.
  {
    // A folder that exists but has no guide in the expected place relative to it.
    fvtest::ScopedEnv program("FOLIVANE_PROGRAM_DIR", dir_.Child("prefix/share"));
    EXPECT_TRUE(Frame()->OnCommand(CMainFrame::ID_USER_GUIDE));
  }
  // Still the one start from the first half.
  EXPECT_EQ(started.size(), 1u);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("share/doc/folivane/docs"), std::string::npos) << Messages()[0];
  // The replacement refers to a local list, so it must not stay in place after the test.
  GetProgramLauncher() = saved;
}
