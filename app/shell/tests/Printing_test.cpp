// Printing from the shell: the Print command of a document window (with the
// thumbnails' selection), the file checks of a batch, and printing from the
// command line with the saved settings. Print jobs are recorded by a fake
// factory; the real jobs are tested with the printing library.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <QAbstractButton>
#include <QTimer>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "api/IReader_PrintMgr.h"
#include "api/IReader_RegistryManager.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_Preferences.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_ChildFrame.h"
#include "app/shell/CPE_CommandLine.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_PrintSetupDlg.h"
#include "app/core/CPE_DocViewImpl.h"
#include "app/shell/CPE_View.h"
#include "app/shell/tests/shell_test_env.h"
#include "app/ui/panes/CPDE_ThumbView.h"
#include "app/ui/panes/CPE_NavPanelMgr.h"
#include "app/ui/panes/CPagesPanelHandler.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Document.h"
#include "print/CPDE_PrinterDlg.h"
#include "print/job/CPDE_PrinterProcesser.h"
#include "platform/print/print_system.h"
#include "platform/print/printer_api.h"
#include "print/CPDE_PrinterMgrImpl.h"
#include "testing/needs.h"
#include "testing/pdf_bytes.h"
#include "testing/outside_tools.h"

using fvtest::U8;
using fvtest::W;

namespace {

// Every call a job gets, as text, in order.
class RecordingJob : public IReader_PrintMgr {
 public:
  // The job keeps only a pointer to the log, so the log must outlive it.
  explicit RecordingJob(std::vector<std::string>* pLog) : m_pLog(pLog) {}
  // The job owns itself: the caller must not touch it after this call. Logging comes before the
  // delete, and a final "release" entry shows that the shell gave the job back.
  void Release() override {
    Log("release");
    delete this;
  }
  void SetPageList(const CFX_ArrayTemplate<int>& pages) override {
    std::string text = "pages";
    for (int i = 0; i < pages.GetSize(); ++i)
      text += " " + std::to_string(pages[i]);
    Log(text);
  }
  int Print() override {
    Log("print");
    return 1;
  }
  int LoadFiles(const std::vector<CFX_ByteString>& a, const std::vector<CFX_ByteString>& b) override {
    Log("load " + std::to_string(a.size()) + " " + std::to_string(b.size()));
    return 1;
  }
  void SetPageRange(int t, int f, int l) override { Log(Fmt("range", {t, f, l})); }
  void SetPrintAtOnce(int n) override { Log(Fmt("at-once", {n})); }
  void SetQuiet(int n) override { Log(Fmt("quiet", {n})); }
  void SetPrinterName(const CFX_WideString& name) override { Log("printer " + U8(name)); }
  // Three characters of the number are kept: 1.0 prints as "1.000000" and is logged as "1.0", 0.5
  // as "0.5". Factors of 10 or more would lose their decimals here.
  void SetScaling(int m, float f) override { Log(Fmt("scaling", {m}) + " " + std::to_string(f).substr(0, 3)); }
  void SetAutoCenter(int v) override { Log(Fmt("center", {v})); }
  void SetAutoRotate(int v) override { Log(Fmt("rotate", {v})); }
  void SetGray(int v) override { Log(Fmt("gray", {v})); }
  void SetCollate(int v) override { Log(Fmt("collate", {v})); }
  void SetPageOrder(int v) override { Log(Fmt("order", {v})); }
  void SetPrintWhat(int v) override { Log(Fmt("what", {v})); }
  void SetPagesPerSheet(int m, int h, int v) override { Log(Fmt("sheet", {m, h, v})); }
  void SetPaperSizeByPage(int v) override { Log(Fmt("bysize", {v})); }
  void SetReversePages(int v) override { Log(Fmt("reverse", {v})); }
  // The cast cuts off any fraction, so 12.0 and 12.7 are both logged as "margins 12".
  void SetMargins(float v) override { Log("margins " + std::to_string(static_cast<int>(v))); }
  void SetPrintAsImage(int v) override { Log(Fmt("image", {v})); }

 private:
  // Builds one log entry from a name and its numbers, separated by spaces: "range" with 3, 2, 3
  // becomes "range 3 2 3". The tests compare these texts exactly.
  static std::string Fmt(const char* name, std::initializer_list<int> values) {
    std::string text = name;
    for (int v : values)
      text += " " + std::to_string(v);
    return text;
  }
  void Log(const std::string& text) { m_pLog->push_back(text); }
  std::vector<std::string>* m_pLog;
};

// Hands out a new RecordingJob for each request. All jobs write to the factory's one log, so the
// entries of successive jobs follow each other and a test can check the order across several
// documents.
class RecordingFactory : public IReader_PrintMgrFactory {
 public:
  // A null provider changes the text of the entry, so a test that expects "view job" fails on it
  // without a separate check.
  IReader_PrintMgr* CreateForView(IReader_PrintProvider* pProvider, int, const CFX_WideString&) override {
    log.push_back(pProvider ? "view job" : "view job without provider");
    return new RecordingJob(&log);
  }
  IReader_PrintMgr* CreateForDocument(const CFX_WideString& path, CPDF_Document* pDoc, int) override {
    // Only the part after the last slash is logged, which keeps the temporary folder out of the
    // expected texts. Without a slash rfind gives npos, npos + 1 wraps to 0, and the whole name
    // stays.
    const std::string name = U8(path);
    log.push_back("file job " + name.substr(name.rfind('/') + 1) + (pDoc ? "" : " without document"));
    return new RecordingJob(&log);
  }
  IReader_PrintMgr* CreateBatch(const std::vector<CFX_WideString>& sel, const std::vector<CFX_WideString>& all,
                                int) override {
    // The size of `all` is logged before that of `sel`, the reverse of the parameter order.
    log.push_back("batch " + std::to_string(all.size()) + " " + std::to_string(sel.size()));
    return new RecordingJob(&log);
  }
  std::vector<std::string> log;
};

// The settings a command line job gets when nothing is saved, in call order. "print" and "release"
// are left out so that a test can put further settings between these and the printing.
const std::vector<std::string> kDefaults = {"range 0 0 0", "scaling 0 1.0", "center 1", "rotate 1", "gray 0",
                                            "collate 1", "order 0", "what 1", "bysize 0"};

// Takes `a` by value and appends to that copy, so shared lists such as kDefaults stay unchanged.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Puts the recording factory in place for each test. Tests that need real print jobs install their
// own factory afterwards, and each test calls Start() itself once its surroundings are ready.
class Printing : public fvtest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    SetPrintMgrFactory(&factory_);
  }
  void TearDown() override {
    ShellTest::TearDown();
    // The installed factory is a pointer to a member of this fixture. Clearing it keeps the
    // pointer from outliving the object.
    SetPrintMgrFactory(nullptr);
  }
  // A PDF of `pages` empty pages in the private folder.
  std::string PagesFile(const std::string& name, int pages) {
    const std::string path = dir_.path() + "/" + name;
    CPDF_Document doc;
    // EXPECT is used in these helpers because the ASSERT macros return without a value and so do
    // not compile in a function that returns a string.
    EXPECT_TRUE(doc.CreateNewDoc());
    for (int i = 0; i < pages; ++i)
      doc.CreateNewPage(i);
    CPDF_Creator creator(&doc);
    EXPECT_TRUE(creator.Create(path.c_str()));
    return path;
  }
  // qpdf's encryption of a copy of the sample; extra flags restrict it.
  std::string Encrypted(const std::string& name, const std::string& password,
                        const std::vector<std::string>& restrictions = {}) {
    // qpdf reads one file and writes another, so the plain copy gets a name of its own beside the
    // encrypted result.
    const std::string plain = CopySample("plain-" + name);
    const std::string path = dir_.path() + "/" + name;
    // qpdf wants the user password, the owner password and the key length in this order, then the
    // restrictions, and "--" to end the encryption options. For "pw1" the owner password is
    // "owner-pw1"; the two differ, so opening with the user password leaves the restrictions in
    // force.
    std::vector<std::string> argv = {"qpdf", "--encrypt", password, "owner-" + password, "256"};
    argv.insert(argv.end(), restrictions.begin(), restrictions.end());
    argv.insert(argv.end(), {"--", plain, path});
    const fvtest::ToolResult result = fvtest::RunTool(argv);
    EXPECT_EQ(result.status, 0) << result.output;
    return path;
  }
  // Runs a command line inside the test's own application instead of a new process, so the jobs it
  // creates reach the factory installed here.
  void RunCommandLine(const std::vector<std::string>& args) {
    CPE_CommandLine commandLine;
    // The first element stands where the program name is in a real argument list; the test's
    // arguments follow it.
    std::vector<CFX_WideString> argv = {u"folivane"};
    for (const std::string& arg : args)
      argv.push_back(W(arg));
    commandLine.Parse(argv);
    app_->ExecuteCommandLine(commandLine);
  }
  RecordingFactory factory_;
};

}  // namespace

TEST_F(Printing, CommandLinePrintsWithTheSavedSettingsAndCloses) {
  Start();
  const std::string a = CopySample("a.pdf");
  const std::string b = CopySample("b.pdf");
  IReader_RegistryManager* pRegistry = app_->GetHost()->GetRegistryManager();
  // One command line with the settings saved before it and the complete log it must produce. The
  // whole vector is compared, so an extra, missing or misplaced call fails the case. In the rows
  // below a saved PrintAsImage of 150 turns into "image 1", while 200 turns into "image 0".
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::vector<std::pair<const char16_t*, const char16_t*>> saved;
    std::vector<std::string> expected;
  } cases[] = {
      {"p with h: the value of h is the file", {"-p", a, "-h", b}, {},
       Join({"file job b.pdf"}, Join(kDefaults, {"print", "release"}))},
      {"t with only a file: the default printer", {"-t", a}, {},
       Join({"file job a.pdf"}, Join(kDefaults, {"print", "release"}))},
      {"t with a printer", {"-t", a, "Office 2", "ignored"}, {},
       Join({"file job a.pdf", "printer Office 2"}, Join(kDefaults, {"print", "release"}))},
      {"a saved mode sets pages per sheet, a missing count as 0",
       {"-p", a},
       {{u"PagesPerSheetMode", u"1"}, {u"HorzFacingCount", u"2"}, {u"ReversePages", u"1"}},
       {"file job a.pdf", "range 0 0 0", "scaling 0 1.0", "center 1", "rotate 1", "gray 0", "collate 1",
        "order 0", "what 1", "sheet 1 2 0", "bysize 0", "reverse 1", "print", "release"}},
      {"counts without a mode leave pages per sheet alone",
       {"-p", a},
       {{u"HorzFacingCount", u"2"}, {u"VertFacingCount", u"2"}},
       Join({"file job a.pdf"}, Join(kDefaults, {"print", "release"}))},
      {"saved settings in their order",
       {"-p", a},
       {{u"ZoomMode", u"2"}, {u"LayoutScale", u"0.5"}, {u"Gray", u"1"}, {u"PagesPerSheetMode", u"1"},
        {u"HorzFacingCount", u"2"}, {u"VertFacingCount", u"3"}, {u"Margins", u"12"}, {u"PrintAsImage", u"150"},
        {u"ReversePages", u""}},
       {"file job a.pdf", "range 0 0 0", "scaling 2 0.5", "center 1", "rotate 1", "gray 1", "collate 1",
        "order 0", "what 1", "sheet 1 2 3", "bysize 0", "margins 12", "image 1", "print", "release"}},
      {"print as image only at a resolution the dialog saves",
       {"-p", a},
       {{u"PrintAsImage", u"200"}},
       Join({"file job a.pdf"}, Join(kDefaults, {"image 0", "print", "release"}))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [name, value] : c.saved)
      pRegistry->WriteString(u"printer", name, value);
    // The factory is shared by all cases, so the entries of the previous one must go before the
    // next command line runs.
    factory_.log.clear();
    RunCommandLine(c.args);
    EXPECT_EQ(factory_.log, c.expected);
    // The printed document closes itself.
    EXPECT_TRUE(fvtest::WaitFor([&] { return TabTitles().empty(); }));
    // The registry lasts for the whole test. Whatever this case saved is overwritten here, or it
    // would change the settings expected by the next one.
    for (const auto& [name, value] : c.saved)
      pRegistry->WriteString(u"printer", name, u"");
  }
}

TEST_F(Printing, CommandLinePasswordEndsWithTheRequest) {
  Start();
  // A file that is not there: nothing is printed and the password goes.
  app_->GetHost()->SetPendingOpenPassword(u"s3cret");
  RunCommandLine({"-p", dir_.path() + "/missing.pdf"});
  // A password that no document used must not stay behind, because it would still be pending when
  // some later file is opened.
  EXPECT_EQ(app_->GetHost()->HasPendingOpenPassword(), 0);
  EXPECT_TRUE(factory_.log.empty());
  // No file named at all.
  app_->GetHost()->SetPendingOpenPassword(u"s3cret");
  RunCommandLine({"-t"});
  EXPECT_EQ(app_->GetHost()->HasPendingOpenPassword(), 0);
  // An encrypted file printed with it.
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  const std::string locked = Encrypted("locked.pdf", "pw1");
  app_->GetHost()->SetPendingOpenPassword(u"pw1");
  RunCommandLine({"-p", locked});
  EXPECT_EQ(app_->GetHost()->HasPendingOpenPassword(), 0);
  // front() on an empty vector is undefined, so the test ends here if nothing was logged.
  ASSERT_FALSE(factory_.log.empty());
  // The exact text also tells that the job was given a document: a null one would add "without
  // document" to the entry.
  EXPECT_EQ(factory_.log.front(), "file job locked.pdf");
}

TEST_F(Printing, PrintCommandPrintsTheSelectedThumbnails) {
  Start();
  ASSERT_TRUE(app_->OpenDocumentFile(W(PagesFile("five.pdf", 5))));
  CPE_View* pView = Frame()->GetActiveView();
  ASSERT_NE(pView, nullptr);
  // Without a selection: the whole document, with its dialog.
  EXPECT_TRUE(pView->OnCommand(CPE_View::ID_FILE_PRINT));
  // There is no "pages" entry, which is how a job for the whole document differs from one for
  // selected thumbnails.
  EXPECT_EQ(factory_.log, std::vector<std::string>({"view job", "print", "release"}));

  CPE_ChildFrame* pFrame = Frame()->GetActiveChildFrame();
  pFrame->GetNavPanelMgrImpl()->ShowPanel("Pages", 1);
  IPDE_PanelHandler* pHandler = app_->GetHost()->GetPanelHandler("Pages");
  ASSERT_NE(pHandler, nullptr);
  // dynamic_cast yields null when the handler's panel is of another type, and the check after it
  // stops the test before the panel is used.
  auto* pPanel = dynamic_cast<CPDE_PagesPanelWnd*>(
      pHandler->GetActivePanelWnd(pView->GetDocument()->GetEngineDocument()));
  ASSERT_NE(pPanel, nullptr);
  // The thumbnails belong to the panel's view, so the view has to exist before a selection can be
  // set on it.
  pPanel->CreateView();
  ASSERT_NE(pPanel->GetView(), nullptr);
  pPanel->GetView()->GetThumbView()->SetSelection({1, 3, 4}, 1);
  factory_.log.clear();
  EXPECT_TRUE(pView->OnCommand(CPE_View::ID_FILE_PRINT));
  // The selected indexes arrive unchanged and in ascending order, between the creation of the job
  // and its printing.
  EXPECT_EQ(factory_.log, std::vector<std::string>({"view job", "pages 1 3 4", "print", "release"}));
  // A range from the document's display options, asking first.
  factory_.log.clear();
  // The thumbnail selection is still set, so the job first gets "pages 1 3 4" and then the range.
  // The arguments 1 and 2 reach it one higher, as the 2 and 3 at the end of "range 3 2 3".
  pView->Print(1, 2, 1);
  EXPECT_EQ(factory_.log,
            std::vector<std::string>({"view job", "pages 1 3 4", "range 3 2 3", "at-once 1", "print", "release"}));
}

TEST_F(Printing, BatchFilesArePrintableOrDropped) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  Start();
  ASSERT_TRUE(app_->OpenDocumentFile(W(CopySample("shown.pdf"))));
  CPE_View* pView = Frame()->GetActiveView();
  ASSERT_NE(pView, nullptr);
  const std::string plain = CopySample("plain.pdf");
  const std::string locked = Encrypted("locked.pdf", "pw1");
  // This file can be opened but forbids printing, so it has to leave the list for its restriction
  // and not for a failed open.
  const std::string noPrint = Encrypted("noprint.pdf", "", {"--print=none"});
  const std::string broken = WriteFile("broken.pdf", "not a pdf at all");
  const std::string missing = dir_.path() + "/missing.pdf";

  // The same encrypted file in both lists asks once; a wrong password is
  // reported and asked again.
  modal_.QueuePassword(u"wrong");
  modal_.QueuePassword(u"pw1");
  // One file for each outcome: printable, printable with a password, damaged, not allowed to
  // print, and not there. The locked file comes again in the second list.
  std::vector<CFX_WideString> a = {W(plain), W(locked), W(broken), W(noPrint), W(missing)};
  std::vector<CFX_WideString> b = {W(locked)};
  std::vector<CFX_ByteString> passwordsA;
  std::vector<CFX_ByteString> passwordsB;
  // The lists are edited in place. Files that cannot be printed are removed, and each password
  // list ends up with one entry per remaining file, at the same index as that file.
  pView->FilterPrintableFiles(a, b, passwordsA, passwordsB);
  EXPECT_EQ(a, std::vector<CFX_WideString>({W(plain), W(locked)}));
  EXPECT_EQ(b, std::vector<CFX_WideString>({W(locked)}));
  // The size is asserted because the next lines index into the vector. Of five files two remain,
  // so two entries are expected, including one for the file that needs no password.
  ASSERT_EQ(passwordsA.size(), 2u);
  EXPECT_EQ(passwordsA[0], CFX_ByteString(""));
  EXPECT_EQ(passwordsA[1], CFX_ByteString("pw1"));
  ASSERT_EQ(passwordsB.size(), 1u);
  EXPECT_EQ(passwordsB[0], CFX_ByteString("pw1"));
  // Both prompts come from the first list, one for the wrong password and one for the right one.
  // The second list reuses the accepted password without a third prompt.
  EXPECT_EQ(modal_.PasswordCalls().size(), 2u);
  const std::vector<std::string> messages = Messages();
  // Counts the messages that contain the text; a message holding it twice still counts once.
  auto count = [&](const char* text) {
    int n = 0;
    for (const std::string& m : messages)
      n += m.find(text) != std::string::npos ? 1 : 0;
    return n;
  };
  EXPECT_EQ(count("Invalid password. Enter password again."), 1);
  EXPECT_EQ(count("Format Error: Not a PDF or corrupted."), 1);
  EXPECT_EQ(count("file error: not found or could not be opened."), 1);

  // Cancelling the prompt drops the file.
  modal_.QueuePasswordCancel();
  std::vector<CFX_WideString> c = {W(locked)};
  std::vector<CFX_WideString> none;
  std::vector<CFX_ByteString> passwordsC;
  // The same file was unlocked in the call before, yet it is asked for again and the cancelled
  // prompt removes it. A password is therefore remembered within one call and not from one call to
  // the next.
  pView->FilterPrintableFiles(c, none, passwordsC, passwordsB);
  EXPECT_TRUE(c.empty());
  EXPECT_TRUE(passwordsC.empty());
}

TEST_F(Printing, PrintAllTabsPrintsThePrintableOnesAndCountsTheOthers) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  Start();
  CPE_Preferences& prefs = CPE_Preferences::Get();
  prefs.m_bShowBatchJobPrompt = 1;
  prefs.m_bShowBatchPrintSettingPrompt = 0;
  ASSERT_TRUE(app_->OpenDocumentFile(W(CopySample("one.pdf"))));
  // The document that forbids printing is opened between two printable ones, so the test also
  // shows that skipping it does not end the run early.
  ASSERT_TRUE(app_->OpenDocumentFile(W(Encrypted("noprint.pdf", "", {"--print=none"}))));
  ASSERT_TRUE(app_->OpenDocumentFile(W(CopySample("three.pdf"))));
  ASSERT_EQ(TabTitles().size(), 3u);

  // No: nothing happens.
  modal_.QueueMessageBoxAnswer(IDNO);
  // The answer is queued before the command because the question is asked while the command runs.
  Frame()->OnCommand(CMainFrame::ID_PRINT_ALL_TABS);
  EXPECT_TRUE(factory_.log.empty());

  // Yes with "Don't show this message again": two quiet prints, then the
  // count of the document that may not be printed.
  modal_.QueueMessageBoxAnswer(IDYES, TRUE);
  Frame()->OnCommand(CMainFrame::ID_PRINT_ALL_TABS);
  // Unlike the command line's settings this list starts with "quiet 1" and has no "range" and no
  // "rotate" entry, which is why kDefaults cannot be used here.
  const std::vector<std::string> quiet = {"view job", "quiet 1", "scaling 0 1.0", "center 1", "gray 0",
                                          "collate 1", "order 0", "what 1", "bysize 0", "print", "release"};
  // Two full sequences, one after the other: each job is released before the next is created, and
  // the restricted document gets no job at all.
  EXPECT_EQ(factory_.log, Join(quiet, quiet));
  // Ticking the box has two effects, checked separately: the preference in memory is cleared, and
  // the choice is written to the registry under a name of its own.
  EXPECT_EQ(prefs.m_bShowBatchJobPrompt, 0);
  CFX_WideString written;
  app_->GetHost()->GetRegistryManager()->GetString(written, u"CmnSettings\\Print", u"bShowBatchPrintMsg", u"");
  EXPECT_EQ(U8(written), "0");
  const std::vector<std::string> messages = Messages();
  ASSERT_FALSE(messages.empty());
  // The count is looked for in the last message because it is shown after the printing, once all
  // documents have been visited.
  EXPECT_NE(messages.back().find("There is 1 document with no printing permissions."), std::string::npos)
      << messages.back();

  // Both counts saved lay the sheet out, with -1 for a mode not saved.
  IReader_RegistryManager* pRegistry = app_->GetHost()->GetRegistryManager();
  pRegistry->WriteString(u"printer", u"HorzFacingCount", u"2");
  pRegistry->WriteString(u"printer", u"VertFacingCount", u"3");
  factory_.log.clear();
  // No answer is queued this time, since the earlier Yes switched the question off.
  Frame()->OnCommand(CMainFrame::ID_PRINT_ALL_TABS);
  // Here two saved counts are enough for a "sheet" entry, with -1 in place of the mode. The
  // command line behaves differently: there, counts without a mode leave the sheet alone.
  const std::vector<std::string> laidOut = {"view job", "quiet 1", "scaling 0 1.0", "center 1", "gray 0", "collate 1",
                                            "order 0", "what 1", "sheet -1 2 3", "bysize 0", "print", "release"};
  EXPECT_EQ(factory_.log, Join(laidOut, laidOut));
  pRegistry->WriteString(u"printer", u"HorzFacingCount", u"");
  pRegistry->WriteString(u"printer", u"VertFacingCount", u"");

  // With the per-document prompt each document runs its own Print command.
  prefs.m_bShowBatchPrintSettingPrompt = 1;
  factory_.log.clear();
  Frame()->OnCommand(CMainFrame::ID_PRINT_ALL_TABS);
  // Each document starts its own job without "quiet" or any saved settings, as with the Print
  // command. The restricted document is still passed over, so there are two jobs and not three.
  EXPECT_EQ(factory_.log, std::vector<std::string>({"view job", "print", "release", "view job", "print", "release"}));
}

TEST_F(Printing, CommandLinePrintsQuietlyIntoTheTestPrinter) {
  ASSERT_TRUE(fvtest::NeedTool("pdfinfo"));
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  CPDE_PrintMgrFactory realJobs;
  // Real jobs replace the recording factory, so this test judges the PDF that comes out and not
  // the calls that led to it.
  SetPrintMgrFactory(&realJobs);
  const std::string out = dir_.path() + "/test-printer.pdf";
  // The test printer takes its output path from the environment. The variable is set before the
  // application starts and removed once the printing is done, as it belongs to the whole process
  // and would reach later tests.
  qputenv("FOLIVANE_TEST_PRINTER_PDF", QByteArray::fromStdString(out));
  Start();
  const std::string three = dir_.path() + "/three.pdf";
  {
    const std::string bytes = fvtest::MakeTreeLastPdfBytes(3, 0);
    // The stream is a temporary and closes at the end of this statement, so the file is completely
    // written before the command line opens it.
    std::ofstream(three, std::ios::binary) << bytes;
  }
  // The saved settings print the pages in reverse; no dialog is shown.
  app_->GetHost()->GetRegistryManager()->WriteString(u"printer", u"ReversePages", u"1");
  // The argument after the file names the printer, so the job goes to the test printer and not to
  // a default one.
  RunCommandLine({"-t", three, "folivane test pdf"});
  app_->GetHost()->GetRegistryManager()->WriteString(u"printer", u"ReversePages", u"");
  qunsetenv("FOLIVANE_TEST_PRINTER_PDF");
  const fvtest::ToolResult info = fvtest::PdfInfo(out);
  // The run of spaces is part of pdfinfo's column layout and has to match exactly.
  EXPECT_NE(info.output.find("Pages:           3"), std::string::npos) << info.output;
  const std::string text = fvtest::PdfToText(out).output;
  // Reversed printing shows in the extracted text: "Page 3" has to come at an earlier position
  // than "Page 1".
  EXPECT_LT(text.find("Page 3"), text.find("Page 1")) << text;
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(fvtest::WaitFor([&] { return TabTitles().empty(); }));
}

TEST_F(Printing, ThePrinterTheDialogPrintedOnIsWherePrintingStartsNext) {
  CPDE_PrintMgrFactory realJobs;
  SetPrintMgrFactory(&realJobs);
  const std::string out = dir_.path() + "/test-printer.pdf";
  qputenv("FOLIVANE_TEST_PRINTER_PDF", QByteArray::fromStdString(out));
  Start();
  // Before anything has been printed the application holds no device settings. The same call at
  // the end must return some, so the dialog's print is what supplied them.
  EXPECT_EQ(app_->LockDevMode(), nullptr);
  ASSERT_TRUE(app_->OpenDocumentFile(W(PagesFile("two.pdf", 2))));
  // The runner stands in for showing the dialog: it gets the prepared dialog, works its controls
  // and returns the result that the user's choice would give. It is removed after the command
  // because it would otherwise answer later dialogs too.
  CPDE_PrinterDlg::SetRunner([&](CPDE_PrinterDlg& dialog) {
    auto* pList = qobject_cast<QComboBox*>(dialog.GetDlgItem(CPDE_PrinterDlg::kPrinterList));
    pList->setCurrentText("Folivane Test PDF");
    // The selection change is reported to the dialog by hand after the entry is picked, and before
    // OnOK, which prints on the printer the dialog then holds.
    dialog.OnCommand(CPDE_PrinterDlg::kPrinterList, platform::CBN_SELCHANGE);
    dialog.OnOK();
    return IDOK;
  });
  Frame()->OnCommand(CPE_View::ID_FILE_PRINT);
  CPDE_PrinterDlg::SetRunner(nullptr);
  qunsetenv("FOLIVANE_TEST_PRINTER_PDF");
  CFX_WideString printer;
  EXPECT_EQ(U8(app_->GetDefaultPrinterName(printer)), "Folivane Test PDF");
  ASSERT_NE(app_->LockDevMode(), nullptr);
  // dmSize holds the size of the structure itself, so a match shows that the block was filled in
  // as a DEVMODEW and is more than a non-null pointer.
  EXPECT_EQ(static_cast<const DEVMODEW*>(app_->LockDevMode())->dmSize, sizeof(DEVMODEW));
}

TEST_F(Printing, PrintCommandPrintsTheChosenPagesToAPdfFile) {
  ASSERT_TRUE(fvtest::NeedTool("pdfinfo"));
  CPDE_PrintMgrFactory realJobs;
  SetPrintMgrFactory(&realJobs);
  // A printer that writes a file stands in for an installed one.
  qputenv("FOLIVANE_TEST_PRINTER_PDF", QByteArray::fromStdString(dir_.path() + "/test-printer.pdf"));
  Start();
  const std::string five = PagesFile("five.pdf", 5);
  ASSERT_TRUE(app_->OpenDocumentFile(W(five)));
  CPE_View* pView = Frame()->GetActiveView();
  ASSERT_NE(pView, nullptr);
  const std::string out = dir_.path() + "/printed.pdf";
  int asked = 0;
  // Choosing the PDF entry leads to a question for the file name. The answer must be waiting
  // before the Print command, which runs the dialog and the printing.
  modal_.QueueSaveFile(W(out));
  CPDE_PrinterDlg::SetRunner([&](CPDE_PrinterDlg& dialog) {
    ++asked;
    // The dialog has to know all five pages before the range is narrowed; the three pages counted
    // at the end are then due to the range.
    EXPECT_EQ(dialog.processor->GetPageCount(), 5);
    auto* pList = qobject_cast<QComboBox*>(dialog.GetDlgItem(CPDE_PrinterDlg::kPrinterList));
    pList->setCurrentText(QString::fromUtf16(CPDE_PrinterDlg::kSaveAsPdf));
    dialog.OnCommand(CPDE_PrinterDlg::kPrinterList, platform::CBN_SELCHANGE);
    // click() acts on the button as a user would, so its signals are sent as well. The page range
    // mode is chosen before the text is entered, and both before OnOK.
    qobject_cast<QAbstractButton*>(dialog.GetDlgItem(CPDE_PrinterDlg::kRangePages))->click();
    dialog.SetDlgItemText(CPDE_PrinterDlg::kPageText, u"2-4");
    dialog.OnOK();
    return IDOK;
  });
  EXPECT_TRUE(Frame()->OnCommand(CPE_View::ID_FILE_PRINT));
  CPDE_PrinterDlg::SetRunner(nullptr);
  // One command must lead to exactly one dialog. This also proves that the runner was called,
  // without which the checks inside it would not have run.
  EXPECT_EQ(asked, 1);
  // The PDF file is asked for beside the document.
  ASSERT_FALSE(modal_.FileDialogCalls().empty());
  EXPECT_EQ(U8(modal_.FileDialogCalls().back().initialDir), dir_.path());
  const fvtest::ToolResult info = fvtest::PdfInfo(out);
  EXPECT_NE(info.output.find("Pages:"), std::string::npos) << info.output;
  // "Pages:" has six characters, so the number is read just after it; atoi skips the spaces in
  // between. The range 2-4 covers pages 2, 3 and 4, hence 3.
  EXPECT_EQ(std::atoi(info.output.c_str() + info.output.find("Pages:") + 6), 3) << info.output;
  qunsetenv("FOLIVANE_TEST_PRINTER_PDF");
}

// With no printer queue on the machine File > Print still opens the dialog:
// it offers the file printer, and the virtual printer once its queue is set
// up. Printing into the file writes the PDF; nothing tells the user to
// install a printer, and an empty printer list is no error.
TEST_F(Printing, PrintWithoutAPrinterQueueOffersTheFilePrinter) {
  ASSERT_TRUE(fvtest::NeedTool("pdfinfo"));
  CPDE_PrintMgrFactory realJobs;
  SetPrintMgrFactory(&realJobs);
  Start();
  ASSERT_TRUE(app_->OpenDocumentFile(W(PagesFile("two.pdf", 2))));
  // `queues` is what the faked print system reports and `listed` is what the dialog must then
  // offer, in order. The entry for printing to a file is expected in both cases and comes last.
  struct Case {
    const char* what;
    std::vector<std::pair<const char16_t*, const char16_t*>> queues;  // name, device URI
    std::vector<std::string> listed;
  };
  const std::string file = U8(CFX_WideString(CPDE_PrinterDlg::kSaveAsPdf));
  const Case cases[] = {
      {"no queue", {}, {file}},
      {"the virtual printer's queue", {{u"Spoolix PDF", u"spoolix:/"}}, {"Spoolix PDF", file}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::PrinterBackend printers;
    // The lambda refers to the current case instead of copying it, so this backend may be used
    // only within one pass of the loop.
    printers.list = [&c] {
      std::vector<platform::PrinterDescription> list;
      for (const auto& [name, uri] : c.queues) {
        platform::PrinterDescription printer;
        printer.name = name;
        printer.port = uri;
        printer.globalDefaults = platform::MakeBareDevMode(name);
        list.push_back(printer);
      }
      return list;
    };
    // An empty name means that there is no default printer, so the dialog must manage without one
    // as well.
    printers.defaultPrinter = [] { return CFX_WideString(); };
    platform::SetPrinterBackend(&printers);
    // Each case writes to a file of its own: the first is printed1.pdf, the second printed2.pdf.
    // Output left by the first case therefore cannot make the second one pass.
    const std::string out = dir_.path() + "/printed" + std::to_string(++n) + ".pdf";
    modal_.QueueSaveFile(W(out));
    std::vector<std::string> listed;
    // Messages gathers everything since the start of the test. Remembering the count lets the
    // check below look only at what this case added.
    const size_t messagesBefore = Messages().size();
    CPDE_PrinterDlg::SetRunner([&](CPDE_PrinterDlg& dialog) {
      auto* pList = qobject_cast<QComboBox*>(dialog.GetDlgItem(CPDE_PrinterDlg::kPrinterList));
      for (int i = 0; pList && i < pList->count(); ++i)
        listed.push_back(pList->itemText(i).toStdString());
      pList->setCurrentText(QString::fromUtf16(CPDE_PrinterDlg::kSaveAsPdf));
      dialog.OnCommand(CPDE_PrinterDlg::kPrinterList, platform::CBN_SELCHANGE);
      dialog.OnOK();
      return IDOK;
    });
    EXPECT_TRUE(Frame()->OnCommand(CPE_View::ID_FILE_PRINT));
    CPDE_PrinterDlg::SetRunner(nullptr);
    // The backend is a local variable of this pass, so it has to be unhooked before the pass ends
    // and the object is destroyed.
    platform::SetPrinterBackend(nullptr);
    EXPECT_EQ(listed, c.listed);
    const std::vector<std::string> said = Messages();
    // Nothing is said: the file's name was asked for at Print.
    EXPECT_EQ(std::vector<std::string>(said.begin() + static_cast<long>(std::min(messagesBefore, said.size())), said.end()),
              std::vector<std::string>{});
    const fvtest::ToolResult info = fvtest::PdfInfo(out);
    // The next line calculates from the position found here, so the test stops if pdfinfo printed
    // no page count.
    ASSERT_NE(info.output.find("Pages:"), std::string::npos) << info.output;
    EXPECT_EQ(std::atoi(info.output.c_str() + info.output.find("Pages:") + 6), 2) << info.output;
  }
}

TEST_F(Printing, ASecondStartsPrintRequestPrintsWithItsPasswordOnce) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  Start();
  const std::string locked = Encrypted("locked.pdf", "pw1");
  SendSecondStart({"-pwd", "pw1", "-p", locked});
  // The request is handled while events are processed, so the test waits for the job's last entry.
  // The emptiness test comes first because back() needs an element.
  ASSERT_TRUE(fvtest::WaitFor([&] { return !factory_.log.empty() && factory_.log.back() == "release"; }));
  EXPECT_EQ(factory_.log.front(), "file job locked.pdf");
  // The password came with the request and has to end with it, or it would be left for the next
  // file opened.
  EXPECT_EQ(app_->GetHost()->HasPendingOpenPassword(), 0);
  EXPECT_TRUE(fvtest::WaitFor([&] { return TabTitles().empty(); }));
}

TEST_F(Printing, TheDocumentViewsDisplayOptionsAreThePrintRoutine) {
  Start();
  ASSERT_TRUE(app_->OpenDocumentFile(W(PagesFile("three.pdf", 3))));
  CPE_DocViewImpl* pDocView = Frame()->GetActiveView()->GetDocViewImpl();
  factory_.log.clear();
  // Calling the document view's routine directly must end in a complete print job. Only the first
  // entry, the last one and the presence of "print" are checked, so the settings in between are
  // free to differ.
  pDocView->ApplyDisplayOptions(0, 0, 0);
  ASSERT_FALSE(factory_.log.empty());
  EXPECT_EQ(factory_.log.front(), "view job");
  EXPECT_NE(std::find(factory_.log.begin(), factory_.log.end(), "print"), factory_.log.end());
  EXPECT_EQ(factory_.log.back(), "release");
}

namespace {

// Answers the next Print Setup dialog: `steps` run on it (real key and mouse
// events), then OK or Cancel is clicked. Records the printers it listed.
struct PrintSetupAnswer {
  std::vector<std::string> listed;
  int shown = 0;
  // Must be called before the action that opens the dialog. The modal dialog blocks its caller,
  // but its event loop still runs the timer, and the steps take place there. The timer keeps a
  // pointer to this object, which therefore has to live until the dialog has closed.
  void Arm(std::function<void(CPE_PrintSetupDlg*)> steps, bool ok) {
    QTimer::singleShot(0, [this, steps, ok] {
      // If no Print Setup dialog is open when the timer fires, nothing is clicked and `shown`
      // keeps its value, which the tests then notice.
      auto* pDialog = dynamic_cast<CPE_PrintSetupDlg*>(QApplication::activeModalWidget());
      if (!pDialog)
        return;
      ++shown;
      // The list is rebuilt for each dialog, while `shown` keeps counting, so `listed` describes
      // the latest dialog only.
      listed.clear();
      for (int i = 0; i < pDialog->GetPrinterBox()->count(); ++i)
        listed.push_back(pDialog->GetPrinterBox()->itemText(i).toStdString());
      if (steps)
        steps(pDialog);
      auto* pButtons = pDialog->findChild<QDialogButtonBox*>();
      // The click comes last because it closes the dialog and lets the blocked caller go on.
      QTest::mouseClick(pButtons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel), Qt::LeftButton);
    });
  }
};

}  // namespace

TEST_F(Printing, PrintSetupFromTheFileMenuChoosesThePrinterPrintingStartsOn) {
  CPDE_PrintMgrFactory realJobs;
  SetPrintMgrFactory(&realJobs);
  Start();
  Frame()->show();
  // GetPrinterLister returns a reference, so the lister is replaced by assignment. The old one is
  // kept in order to put it back at the end, since the setting is shared with other tests.
  CPE_PrintSetupDlg::PrinterLister saved = CPE_PrintSetupDlg::GetPrinterLister();
  CPE_PrintSetupDlg::GetPrinterLister() = [] {
    return std::vector<CFX_WideString>{u"Alpha", u"Beta", u"Gamma"};
  };
  QAction* pSetup = MenuItem(CPE_App::ID_FILE_PRINT_SETUP);
  ASSERT_NE(pSetup, nullptr);
  EXPECT_TRUE(pSetup->isEnabled());  // also without a document
  PrintSetupAnswer answer;
  answer.Arm([](CPE_PrintSetupDlg* pDialog) {
    // One step down moves from the first printer, Alpha, to Beta, the name expected after OK.
    QTest::keyClick(pDialog->GetPrinterBox(), Qt::Key_Down);
  }, true);
  // The call returns only after the armed answer has closed the dialog, so the results can be
  // checked at once.
  pSetup->trigger();
  EXPECT_EQ(answer.shown, 1);
  EXPECT_EQ(answer.listed, (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
  CFX_WideString chosen;
  EXPECT_EQ(U8(app_->GetDefaultPrinterName(chosen)), "Beta");

  // The print dialog starts on it (a test printer stands in for the
  // installed ones).
  qputenv("FOLIVANE_TEST_PRINTER_PDF", QByteArray::fromStdString(dir_.path() + "/test-printer.pdf"));
  ASSERT_TRUE(app_->OpenDocumentFile(W(PagesFile("two.pdf", 2))));
  std::string preselected;
  platform::PrinterBackend printers;
  printers.list = [] {
    std::vector<platform::PrinterDescription> list;
    for (const char16_t* name : {u"Alpha", u"Beta", u"Gamma"}) {
      platform::PrinterDescription printer;
      printer.name = name;
      printer.globalDefaults = platform::MakeBareDevMode(name);
      list.push_back(printer);
    }
    return list;
  };
  // The system's default is Alpha on purpose. If the print dialog starts on Beta, that can come
  // only from the choice made in Print Setup.
  printers.defaultPrinter = [] { return CFX_WideString(u"Alpha"); };
  platform::SetPrinterBackend(&printers);
  CPDE_PrinterDlg::SetRunner([&](CPDE_PrinterDlg& dialog) {
    auto* pList = qobject_cast<QComboBox*>(dialog.GetDlgItem(CPDE_PrinterDlg::kPrinterList));
    preselected = pList->currentText().toStdString();
    // Only the preselected printer matters here, so the dialog is cancelled after its name has
    // been read.
    dialog.OnCancel();
    return IDCANCEL;
  });
  Frame()->OnCommand(CPE_View::ID_FILE_PRINT);
  CPDE_PrinterDlg::SetRunner(nullptr);
  platform::SetPrinterBackend(nullptr);
  qunsetenv("FOLIVANE_TEST_PRINTER_PDF");
  EXPECT_EQ(preselected, "Beta");

  // The document view's Print Setup opens the same dialog on the choice;
  // Cancel keeps it.
  answer.Arm([](CPE_PrintSetupDlg* pDialog) {
    EXPECT_EQ(pDialog->GetPrinterBox()->currentText(), QString("Beta"));
    // This moves the selection on from Beta to Gamma, so Cancel has a change to discard. The name
    // must still be Beta afterwards.
    QTest::keyClick(pDialog->GetPrinterBox(), Qt::Key_Down);
  }, false);
  Frame()->GetActiveView()->GetDocViewImpl()->ShowPrintSetup();
  // The count rises from 1 to 2, which also shows that the check inside the armed steps was really
  // carried out.
  EXPECT_EQ(answer.shown, 2);
  EXPECT_EQ(U8(app_->GetDefaultPrinterName(chosen)), "Beta");

  // Without printers the user is told so and no dialog opens.
  CPE_PrintSetupDlg::GetPrinterLister() = [] { return std::vector<CFX_WideString>(); };
  pSetup->trigger();
  EXPECT_EQ(answer.shown, 2);
  ASSERT_FALSE(Messages().empty());
  EXPECT_NE(Messages().back().find("No printer is installed"), std::string::npos);
  CPE_PrintSetupDlg::GetPrinterLister() = saved;
  // realJobs is a local and is gone when the test body ends, while TearDown runs after that. The
  // fixture's own factory is therefore installed again first.
  SetPrintMgrFactory(&factory_);
}
