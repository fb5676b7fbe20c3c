// What a print job prints from and when it refuses: no printer, printing
// not allowed (through a window and by the document itself), a source that
// did not open; page sizes as the source reads them, passwords of opened
// and batch files.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/IPDE_AppPrinterSetup.h"
#include "api/IReader_PrintProvider.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/ScriptedModalService.h"
#include "print/CPDE_PrinterMgrImpl.h"
#include "platform/print/print_system.h"
#include "print/job/BatchFileEntry.h"
#include "print/job/CPDE_PrinterInfo.h"
#include "print/job/CPDE_PrinterProcesser.h"
#include "print/job/print_registry.h"
#include "print_core_fixtures.h"
#include "app/core/CReader_RegistryManager.h"
#include "app/core/app_host.h"
#include "platform/print/PrinterDC.h"
#include "testing/ScopedEnv.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/pdf_bytes.h"
#include "testing/test_paths.h"

namespace {

// Jobs are given back through Release() and not deleted, so a smart pointer to one needs its own
// deleter. unique_ptr does not call it for a null pointer, which is why the tests can assert on a
// job after wrapping it.
struct JobDeleter {
  void operator()(IReader_PrintMgr* p) const { p->Release(); }
};
using JobPtr = std::unique_ptr<CPDE_PrinterMgrImpl, JobDeleter>;

// These texts are compared whole with what the message box received, so any change of wording in
// the product must be made here too. The two literals join into one string; the space after
// "install" belongs to the message.
constexpr char kNoPrinter[] =
    "Before you can perform print-related tasks such as page setup or printing a document, you need to install "
    "a printer.";
constexpr char kNotAllowed[] = "Sorry, printing this document is not allowed.";
constexpr char kWrongPassword[] = "Invalid password. Enter password again.";

// Message boxes go to a scripted service that records them instead of waiting for a user, and the
// files a test makes live in a directory that goes away with the fixture.
class PrintJobSource : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetModalService(&modal_); }
  // The service is set globally and points at a member of this fixture, so it has to be cleared
  // here, before the member is destroyed.
  void TearDown() override { platform::SetModalService(nullptr); }

  // Returns the full path of the new file. The QFile is local, so its destructor flushes and
  // closes it before the caller hands the path to a parser or a tool.
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = QDir(dir_.path()).filePath(QString::fromStdString(name)).toStdString();
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path;
  }
  // A copy of `plain` encrypted with these qpdf arguments.
  std::string Encrypt(const std::string& plain, const std::string& name, std::vector<std::string> args) {
    const std::string out = QDir(dir_.path()).filePath(QString::fromStdString(name)).toStdString();
    // qpdf reads the encryption arguments in order: user password, owner password, key length,
    // then options. The "--" ends them; without it the input path would be taken for another
    // encryption option.
    std::vector<std::string> argv = {"qpdf", "--encrypt"};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.insert(argv.end(), {"--", plain, out});
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void. After a failed
    // tool run the path is still returned, and the test then fails again where it opens the file.
    EXPECT_EQ(fvtest::RunTool(argv).status, 0);
    return out;
  }
  // Messages shown since the last Mark.
  void Mark() { mark_ = modal_.MessageBoxCalls().size(); }
  // Counts from an index and leaves the service's record alone: with three boxes recorded at Mark
  // and four now, only the fourth is returned. The texts become UTF-8 strings so that they compare
  // directly with the literals above.
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    const auto& calls = modal_.MessageBoxCalls();
    for (size_t i = mark_; i < calls.size(); ++i)
      texts.push_back(calls[i].text.UTF8Encode().ToStdString());
    return texts;
  }

  platform::ScriptedModalService modal_;
  // Zero until the first Mark, so a test that never marks sees the messages from its start.
  size_t mark_ = 0;
  QTemporaryDir dir_;
};

CFX_WideString W(const std::string& path) { return CFX_WideString::FromUTF8(path.c_str()); }

// A document window whose answer to "may this print" is set by the test.
using Window = printtest::DocumentWindow;

}  // namespace

// Each case makes a job in a different way and has one reason to be refused. The second half shows
// the opposite: a missing printer queue alone does not stop a job that shows the dialog or writes
// to a given file.
TEST_F(PrintJobSource, RefusalsTellTheUserOnceAndReturnMinusOne) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  const std::string plain = Write("plain.pdf", fvtest::MakeTreeLastPdfBytes(2, 0));
  // The empty user password lets the parser open the file without being given one, while the
  // permission bits still forbid printing. The refusal under test is thus about permissions and
  // not about opening.
  const std::string noPrint = Encrypt(plain, "noprint.pdf", {"", "owner", "256", "--print=none"});
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(noPrint.c_str()), static_cast<DWORD>(PDFPARSE_ERROR_SUCCESS));
  // Both parsers are declared before the windows and jobs that use their documents, and so are
  // destroyed after them.
  CPDF_Parser plainParser;
  ASSERT_EQ(plainParser.StartParse(plain.c_str()), static_cast<DWORD>(PDFPARSE_ERROR_SUCCESS));

  struct Case {
    const char* what;
    // Makes the job inside the loop, after Mark, so that messages shown while it is being created
    // are counted as well.
    std::function<IReader_PrintMgr*(Window&)> make;
    std::vector<CFX_WideString> printers;
    int windowAllows;
    std::vector<std::string> messages;  // after creation and Print
  };
  Window plainWindow(plainParser.GetDocument());
  Window lockedWindow(parser.GetDocument());
  const Case cases[] = {
      {"no printer for a quiet job, whatever the source",
       [&](Window&) {
         // Quiet matters here: a job that is not quiet would go to the dialog even without
         // printers, as the end of this test shows.
         auto* pJob = CPDE_PrinterMgrImpl::CreateForFile(u"p.pdf", plainParser.GetDocument());
         pJob->SetQuiet(1);
         return pJob;
       },
       {}, 1, {kNoPrinter}},
      {"the window refuses",
       [&](Window&) { return CPDE_PrinterMgrImpl::CreateForView(&plainWindow, CFX_WideString()); }, {u"Desk"}, 0,
       {kNotAllowed}},
      {"the document refuses, without a window",
       [&](Window&) { return CPDE_PrinterMgrImpl::CreateForFile(u"n.pdf", parser.GetDocument()); }, {u"Desk"}, 1,
       {kNotAllowed}},
      {"a detached window: the document's own bits decide",
       [&](Window&) {
         // The window's own answer is set to yes in this case, so the refusal can only come from
         // the permission bits of the document.
         auto* pJob = CPDE_PrinterMgrImpl::CreateForFile(u"n.pdf", parser.GetDocument());
         pJob->SetPrintProvider(&lockedWindow, 1);
         return pJob;
       },
       {u"Desk"}, 1, {kNotAllowed}},
      {"a file that did not open: its own message, none from Print",
       [&](Window&) { return CPDE_PrinterMgrImpl::CreateForView(&plainWindow, W(plain + ".missing")); }, {u"Desk"},
       1, {"file error: not found or could not be opened."}},
  };
  for (const Case& c : cases) {
    Mark();
    // Both windows get the same answer, although a case uses at most one of them.
    plainWindow.canPrint = lockedWindow.canPrint = c.windowAllows;
    JobPtr job(static_cast<CPDE_PrinterMgrImpl*>(c.make(plainWindow)));
    // A job is expected even when its source could not be opened; the failure shows up as a
    // message and in what Print returns.
    ASSERT_TRUE(job) << c.what;
    printtest::FakePrinters fakejob(c.printers);
    // Without an output file the job depends on a printer. The quiet job further down names a file
    // and prints with no queue at all.
    job->SetOutputFile(CFX_WideString());
    EXPECT_EQ(job->Print(), -1) << c.what;
    // Read before the second Print below, so the message that one shows is not counted against the
    // case.
    EXPECT_EQ(Messages(), c.messages) << c.what;
    // The job stays usable: a second Print refuses the same way.
    EXPECT_EQ(job->Print(), -1) << c.what;
  }

  // Without any printer queue the Print dialog still opens: it offers the
  // file printer. A quiet job that writes a PDF file the caller chose prints.
  int dialogs = 0;
  // The comma expression counts the call and then answers 0, which Print is expected to return.
  // The hook holds a reference to the local counter, so it has to be removed before the test ends.
  CPDE_PrinterMgrImpl::SetPrintDialogHook([&](CPDE_PrinterMgrImpl&) { return ++dialogs, 0; });
  CPDE_PrinterMgrImpl::SetQuietPrinterHook([&](CPDE_PrinterMgrImpl&) { return 1; });
  printtest::FakePrinters none({});
  for (const bool quiet : {false, true}) {
    Mark();
    JobPtr job(static_cast<CPDE_PrinterMgrImpl*>(CPDE_PrinterMgrImpl::CreateForView(&plainWindow, CFX_WideString())));
    plainWindow.canPrint = 1;
    job->SetQuiet(quiet ? 1 : 0);
    job->SetOutputFile(quiet ? W(QDir(dir_.path()).filePath("out.pdf").toStdString()) : CFX_WideString());
    EXPECT_EQ(job->Print(), quiet ? 1 : 0) << quiet;
    EXPECT_TRUE(Messages().empty()) << quiet;
  }
  // Two jobs ran but the dialog was asked for once, so the quiet job did not pass through it.
  EXPECT_EQ(dialogs, 1);
  // The hooks are static and would otherwise stay in force for the tests that run after this one.
  CPDE_PrinterMgrImpl::SetPrintDialogHook(nullptr);
  CPDE_PrinterMgrImpl::SetQuietPrinterHook(nullptr);
}

// One job is led through every kind of source: a given document, a path, a window, a path that
// fails and none. The differing page counts, 2 and 3, show which source the settings were last
// read from.
TEST_F(PrintJobSource, SourcesSetAndResetRefreshThePageCount) {
  const std::string three = Write("three.pdf", fvtest::MakeTreeLastPdfBytes(3, 0));
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(Write("two.pdf", fvtest::MakeTreeLastPdfBytes(2, 0)).c_str()),
            static_cast<DWORD>(PDFPARSE_ERROR_SUCCESS));
  JobPtr job(CPDE_PrinterMgrImpl::CreateForFile(u"two.pdf", parser.GetDocument()));
  printtest::FakePrinters fakejob({u"Desk"});
  EXPECT_EQ(job->GetSettings().pageCount, 2);
  // A file path: opened by the job itself, judged by its own permissions.
  EXPECT_EQ(job->SetSource(W(three), nullptr, nullptr), 1);
  // The count moves from 2 to 3 only if the settings are read again when the source changes;
  // fileSource tells that the job opened the file itself.
  EXPECT_EQ(job->GetSettings().pageCount, 3);
  EXPECT_EQ(job->GetSettings().fileSource, 1);
  // A window's document: the window is the provider again.
  Window window(parser.GetDocument());
  // With an empty path and no document, the document has to come from the window, which brings the
  // count back to 2.
  EXPECT_EQ(job->SetSource(CFX_WideString(), nullptr, &window), 1);
  EXPECT_EQ(job->GetSettings().pageCount, 2);
  EXPECT_EQ(job->GetProvider(), &window);
  // A file that does not open: said once, and Print then prints nothing.
  Mark();
  EXPECT_EQ(job->SetSource(W(three + ".gone"), nullptr, nullptr), 0);
  EXPECT_EQ(job->Print(), -1);
  // Mark was set before SetSource, so this one message covers both calls: it came from one of them
  // and the other stayed silent.
  EXPECT_EQ(Messages(), std::vector<std::string>({"file error: not found or could not be opened."}));
  // Reset: no document, nothing to print, nothing said.
  EXPECT_EQ(job->SetSource(u"two.pdf", parser.GetDocument(), nullptr), 1);
  job->ResetSource();
  EXPECT_EQ(job->GetSettings().pageCount, 0);
  // Marked afresh, since a job without a source must return -1 without any message, unlike the
  // file that failed to open.
  Mark();
  EXPECT_EQ(job->Print(), -1);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(PrintJobSource, PageSizesTakeUserUnitAndRotation) {
  // The strings become objects 1, 2, 3 and so on in this order, so the references to 2 0 R and 3 0
  // R to 5 0 R depend on their positions. A new object belongs at the end.
  const std::string path = Write(
      "sizes.pdf",
      fvtest::MakePdfBytes({"<< /Type /Catalog /Pages 2 0 R >>",
                            "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>",
                            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /UserUnit 2 >>",
                            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>",
                            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Rotate 90 >>"}));
  CPDE_PrinterProcesser source;
  ASSERT_EQ(source.OpenFile(W(path), CFX_ByteString()), 1);
  ASSERT_EQ(source.GetPageCount(), 3);
  // Width, height and rotation for each page. UserUnit 2 doubles 612 x 792 to 1224 x 1584; a
  // quarter turn swaps the sides to 792 x 612, so callers get the size of the page as it is seen.
  const float expected[3][3] = {{1224, 1584, 0}, {612, 792, 0}, {792, 612, 90}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(source.GetPageWidth(i), expected[i][0]) << i;
    EXPECT_FLOAT_EQ(source.GetPageHeight(i), expected[i][1]) << i;
    EXPECT_EQ(source.GetPageRotate(i), static_cast<int>(expected[i][2])) << i;
  }
  EXPECT_EQ(source.CanPrint(), 1);
  source.Close();
  EXPECT_EQ(source.GetPageCount(), 0);
  EXPECT_EQ(source.CanPrint(), 1);  // nothing to refuse
}

// Covers a password in three places: opening one file, handing a list to a batch, and the copy
// kept by a single batch entry.
TEST_F(PrintJobSource, PasswordsOfOpenedAndBatchFiles) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  const std::string plain = Write("plain.pdf", fvtest::MakeTreeLastPdfBytes(2, 0));
  // The user and owner passwords differ, so the cases below can show that either of them opens the
  // file.
  const std::string locked = Encrypt(plain, "locked.pdf", {"user-pw", "owner-pw", "256"});
  struct Case {
    const char* what;
    const char* password;
    int opened;
    int wrongMessages;
  } cases[] = {
      {"right password", "user-pw", 1, 0},
      {"owner password", "owner-pw", 1, 0},
      {"wrong password", "nope", 0, 1},
      {"empty password", "", 0, 1},
  };
  for (const Case& c : cases) {
    Mark();
    CPDE_PrinterProcesser source;
    EXPECT_EQ(source.OpenFile(W(locked), c.password), c.opened) << c.what;
    int wrong = 0;
    // The wrong-password texts are counted apart from the total. Both must equal the expected
    // number, so a message with any other text fails the case too.
    for (const std::string& m : Messages())
      wrong += m == kWrongPassword ? 1 : 0;
    EXPECT_EQ(wrong, c.wrongMessages) << c.what;
    EXPECT_EQ(static_cast<int>(Messages().size()), c.wrongMessages) << c.what;
  }

  // A batch of three files with one password: the locked first file opens
  // (in its entry and as the job's source); the others get an empty
  // password and open when the print reaches them (the plain one opens, the
  // locked one does not).
  Mark();
  const std::vector<CFX_WideString> files = {W(locked), W(plain), W(locked)};
  // One password for three files: passwords go to files by position, and entries past the end of
  // the list get an empty one. The third file is the same as the first, yet does not inherit its
  // password.
  std::vector<CFX_ByteString> passwords = {CFX_ByteString("user-pw")};
  {
    // The inner scope releases the job before the caller's password is checked below; the check
    // would prove nothing while the job still lived.
    JobPtr job(CPDE_PrinterMgrImpl::CreateBatch(files, {}));
    ASSERT_TRUE(job);
    EXPECT_EQ(job->LoadFiles({}, passwords), 1);
    // The count is that of the first file alone, 2 pages, and not a sum over the batch.
    EXPECT_EQ(job->GetSettings().pageCount, 2);
    EXPECT_EQ(job->GetSettings().fileSource, 1);
    // No message yet, although the third file cannot be opened with its empty password: loading
    // did not try it.
    EXPECT_TRUE(Messages().empty());
    auto& all = job->GetSettings().allFiles;
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->GetPassword(), CFX_ByteString("user-pw"));
    EXPECT_EQ(all[1]->GetPassword(), CFX_ByteString());
    EXPECT_EQ(all[2]->GetPassword(), CFX_ByteString());
    EXPECT_NE(all[0]->processor->GetDocument(), nullptr);
    // The processor already exists but holds no document until Open is called on the entry.
    EXPECT_EQ(all[1]->processor->GetDocument(), nullptr);
    EXPECT_EQ(all[1]->fileName, CFX_WideString(u"plain.pdf"));
    EXPECT_EQ(all[1]->Open(), 1);
    EXPECT_EQ(all[2]->Open(), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>({kWrongPassword}));
  }
  // The job wiped its own copy of the password, not the caller's.
  EXPECT_EQ(passwords[0], CFX_ByteString("user-pw"));

  // An entry's password is its own buffer, wiped when the entry is freed.
  const CFX_ByteString given("secret");
  auto pEntry = std::make_unique<BatchFileEntry>(W(plain), given);
  EXPECT_EQ(pEntry->GetPassword(), given);
  // Equal text but a different GetID: the entry did not share the string it was given. Wiping a
  // shared buffer would blank the caller's password, which is what the comparison after reset()
  // checks.
  EXPECT_NE(pEntry->GetPassword().GetID(), given.GetID());
  pEntry.reset();
  EXPECT_EQ(given, CFX_ByteString("secret"));

  // A job released unused leaves nothing behind (the sanitizer build checks
  // for leaks).
  IReader_PrintMgr* pUnused = CPDE_PrinterMgrImpl::CreateBatch(files, {});
  pUnused->Release();
}

// Runs a job right through to a real PDF, with a printer that is listed while an environment
// variable names its output file.
TEST_F(PrintJobSource, TheTestPrinterIsListedAndWritesItsFile) {
  ASSERT_TRUE(fvtest::NeedTool("pdfinfo"));
  const std::string plain = Write("plain.pdf", fvtest::MakeTreeLastPdfBytes(3, 0));
  const std::string out = QDir(dir_.path()).filePath("printed.pdf").toStdString();
  // Set before the names are collected, because the test expects the printer in that list. It is
  // removed after printing so that later tests do not see this printer.
  qputenv("FOLIVANE_TEST_PRINTER_PDF", QByteArray::fromStdString(out));
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(plain.c_str()), static_cast<DWORD>(PDFPARSE_ERROR_SUCCESS));
  JobPtr job(CPDE_PrinterMgrImpl::CreateForFile(u"plain.pdf", parser.GetDocument()));
  std::vector<CFX_WideString> names;
  job->GetPrinterNames(names);
  EXPECT_NE(std::find(names.begin(), names.end(), CFX_WideString(u"Folivane Test PDF")), names.end());
  // Without a chosen printer or window, the system's default; a chosen name
  // is matched without regard to case.
  job->SetPrinterName(u"folivane test pdf");
  CFX_WideString name;
  job->GetPrinterName(name);
  // The name comes back in the spelling of the list, not in the lower case it was chosen with.
  EXPECT_EQ(name, CFX_WideString(u"Folivane Test PDF"));
  // Pages 2 to 3 of a three-page file are two pages, which is the count pdfinfo must report for
  // the output.
  job->SetPageRange(3, 2, 3);
  EXPECT_EQ(job->Print(), 1);
  qunsetenv("FOLIVANE_TEST_PRINTER_PDF");
  const fvtest::ToolResult info = fvtest::PdfInfo(out);
  EXPECT_NE(info.output.find("Pages:           2"), std::string::npos) << info.output;
  EXPECT_TRUE(Messages().empty());
}

// Follows one printer list through name lookup, creation of a device context, a new enumeration
// and a separately given device mode. The later steps build on the state the earlier ones left.
TEST(PrinterList, NamesMatchIgnoringCaseButRecordsOnlyExactly) {
  printtest::FakePrinters fake({u"Office Laser", u"Desk", u"Desk"});
  // The two printers named Desk differ only by driver, which is how the test can tell which of
  // them a lookup returned.
  fake.printers[1].driver = u"First Desk Driver";
  fake.printers[2].driver = u"Second Desk Driver";
  CPDE_PrinterInfo printers;
  EXPECT_NE(printers.EnumeratePrinters(), 0);
  struct Case {
    const char16_t* given;
    const char16_t* matched;
    bool record;
  } cases[] = {
      {u"office laser", u"Office Laser", false},
      {u"Office Laser", u"Office Laser", true},
      {u"DESK", u"Desk", false},
      {u"Desk", u"Desk", true},
      {u"Garage", u"Garage", false},
      {u"", u"", false},
  };
  for (const Case& c : cases) {
    // A name that matches nothing comes back unchanged, as Garage does, so the result alone does
    // not prove that a printer exists. FindPrinter does, but it wants the exact spelling: DESK
    // matches Desk and still finds no record.
    EXPECT_EQ(printers.MatchPrinterName(c.given), CFX_WideString(c.matched));
    EXPECT_EQ(printers.FindPrinter(c.given) != nullptr, c.record);
  }
  // Both printers of one name stay listed; the name finds the later one.
  std::vector<CFX_WideString> names;
  printers.CollectPrinterNames(names);
  EXPECT_EQ(names, (std::vector<CFX_WideString>{u"Office Laser", u"Desk", u"Desk"}));
  EXPECT_EQ(CFX_WideString(printers.GetPrinterRecord(u"Desk")->pDriverName), CFX_WideString(u"Second Desk Driver"));
  printers.SetCurrentPrinterName(u"office LASER");
  EXPECT_EQ(printers.GetCurrentPrinterName(), CFX_WideString(u"Office Laser"));
  printers.SetCurrentPrinterName(u"Garage");
  // An unknown current printer becomes an empty name, whereas SetPrinterName below keeps the
  // unknown name it was given.
  EXPECT_EQ(printers.GetCurrentPrinterName(), CFX_WideString());
  // The chosen name keeps its own spelling when nothing matches it.
  printers.SetPrinterName(u"garage");
  EXPECT_EQ(printers.GetPrinterName(), CFX_WideString(u"garage"));
  EXPECT_EQ(printers.GetSystemDefaultPrinter(), CFX_WideString(u"Office Laser"));
  // Written in lower case on purpose: the default, too, is reported in the spelling of the list.
  fake.defaultName = u"office laser";
  EXPECT_EQ(printers.GetSystemDefaultPrinter(), CFX_WideString(u"Office Laser"));

  // A device context with paper 9 and source 7: A4, the source kept.
  fake.printers[0].globalDefaults.dmPaperSize = DMPAPER_LETTER;
  fake.printers[0].globalDefaults.dmDefaultSource = 2;
  ASSERT_EQ(printers.CreatePrinterDC(u"Office Laser", 9, 7), &printers);
  ASSERT_NE(printers.GetDC(), nullptr);
  EXPECT_EQ(printers.GetDC()->GetDevMode().dmPaperSize, DMPAPER_A4);
  EXPECT_EQ(printers.GetDC()->GetDevMode().dmDefaultSource, 2);
  // The paper size also reaches the printer's own record, not just the device context.
  EXPECT_EQ(printers.FindPrinter(u"Office Laser")->GetDevMode()->dmPaperSize, DMPAPER_A4);
  // Unknown and empty names make none (quietly without a window).
  EXPECT_EQ(printers.CreatePrinterDC(u"Garage"), nullptr);
  EXPECT_EQ(printers.CreatePrinterDC(CFX_WideString()), nullptr);
  // A failed creation also drops the context made before, so GetDC() must be checked again after
  // each attempt.
  EXPECT_EQ(printers.GetDC(), nullptr);

  // The user's default device mode comes before the printer's own.
  // A new enumeration drops the device modes loaded before.
  fake.printers[0].userDefaults = fake.printers[0].globalDefaults;
  fake.printers[0].userDefaults.dmCopies = 3;
  fake.printers[0].userDefaults.dmOrientation = DMORIENT_LANDSCAPE;
  printers.EnumeratePrinters();
  // Looked up again after the enumeration, since the records and their device modes are renewed by
  // it.
  CPDE_PrinterInfo::PrinterEntry* pOffice = printers.FindPrinter(u"Office Laser");
  // Enumerating alone loads no device mode; it stays null until LoadDevMode is called for the
  // entry.
  EXPECT_EQ(pOffice->GetDevMode(), nullptr);
  printers.LoadDevMode(pOffice);
  ASSERT_NE(pOffice->GetDevMode(), nullptr);
  EXPECT_EQ(pOffice->GetDevMode()->dmCopies, 3);
  // Letter again, although creating the context had turned this printer's record to A4: that
  // change went with the old enumeration.
  EXPECT_EQ(pOffice->GetDevMode()->dmPaperSize, DMPAPER_LETTER);
  EXPECT_EQ(pOffice->orientation, DMORIENT_LANDSCAPE);
  CPDE_PrinterInfo::PrinterEntry* pDesk = printers.FindPrinter(u"Desk");
  printers.LoadDevMode(pDesk);
  ASSERT_NE(pDesk->GetDevMode(), nullptr);

  // A device mode given for a printer is kept apart; the printer's own
  // stays what it was.
  DEVMODEW given = platform::MakeBareDevMode(u"Desk");
  given.dmPaperSize = DMPAPER_LETTER;
  given.dmCopies = 4;
  printers.SetGivenDevMode(u"Desk", given);
  ASSERT_NE(printers.FindGivenDevMode(u"Desk"), nullptr);
  // The given mode is stored as raw bytes, so it has to be viewed as a DEVMODEW to read a field.
  EXPECT_EQ(reinterpret_cast<const DEVMODEW*>(printers.FindGivenDevMode(u"Desk")->devMode.data())->dmCopies, 4);
  EXPECT_EQ(pDesk->GetDevMode()->dmPaperSize, DMPAPER_A4);
}

// Shows which source wins for a device mode: the application's when the window prints on that
// printer, the driver's for the virtual printer, and otherwise the printer's own.
TEST(PrinterList, DeviceModesComeFromTheApplicationTheDriverOrTheRecord) {
  printtest::FakePrinters fake({u"Desk", u"Quillon_Printer"});
  fake.printers[1].port = u"spoolix:/";
  fake.printers[1].driver = platform::kVirtualPrinterDriver;
  // The application's printer setup: Letter, landscape, tray 4, 9 copies.
  struct Setup : IPDE_AppPrinterSetup {
    std::vector<BYTE> mode;
    std::vector<BYTE> LockAppDevMode() override { return mode; }
  } setup;
  DEVMODEW app = platform::MakeBareDevMode(u"Desk");
  // Each value differs from the printer's own (A4, portrait, source 7, one copy), so a mode mixed
  // from both sources would fail at least one comparison.
  app.dmPaperSize = DMPAPER_LETTER;
  app.dmOrientation = DMORIENT_LANDSCAPE;
  app.dmDefaultSource = 4;
  app.dmCopies = 9;
  setup.mode.assign(reinterpret_cast<BYTE*>(&app), reinterpret_cast<BYTE*>(&app) + sizeof(app));
  SetAppPrinterSetup(&setup);
  struct DeskWindow : IReader_PrintProvider {
    CFX_WideString& GetDefaultPrinterName(CFX_WideString& name) override { return name = u"Desk"; }
  } window;
  struct Case {
    IReader_PrintProvider* provider;
    short paper, orientation, source, copies;
  } cases[] = {
      // The window prints on Desk: the application's device mode.
      {&window, DMPAPER_LETTER, DMORIENT_LANDSCAPE, 4, 9},
      // No window: the printer's own.
      {nullptr, DMPAPER_A4, DMORIENT_PORTRAIT, 7, 1},
  };
  for (const Case& c : cases) {
    CPDE_PrinterInfo printers;
    // The provider is set before the device mode is loaded, because its default printer decides
    // whether the application's mode applies.
    printers.SetProvider(c.provider);
    printers.EnumeratePrinters();
    CPDE_PrinterInfo::PrinterEntry* pDesk = printers.FindPrinter(u"Desk");
    printers.LoadDevMode(pDesk);
    ASSERT_NE(pDesk->GetDevMode(), nullptr);
    EXPECT_EQ(pDesk->GetDevMode()->dmPaperSize, c.paper);
    EXPECT_EQ(pDesk->GetDevMode()->dmOrientation, c.orientation);
    EXPECT_EQ(pDesk->GetDevMode()->dmDefaultSource, c.source);
    EXPECT_EQ(pDesk->GetDevMode()->dmCopies, c.copies);
    EXPECT_EQ(pDesk->orientation, c.orientation);
  }
  // The setup is a local object behind a global pointer, so it is taken out before the test
  // returns. The virtual printer below is then also loaded without it.
  SetAppPrinterSetup(nullptr);
  // The virtual printer's device mode is its driver's, private part and all.
  CPDE_PrinterInfo printers;
  printers.EnumeratePrinters();
  std::vector<BYTE> block;
  ASSERT_EQ(printers.GetDriverDevMode(platform::kVirtualPrinterDriver, u"Quillon_Printer", &block), 1);
  CPDE_PrinterInfo::PrinterEntry* pVirtual = printers.FindPrinter(u"Quillon_Printer");
  printers.LoadDevMode(pVirtual);
  ASSERT_NE(pVirtual->GetDevMode(), nullptr);
  EXPECT_GT(pVirtual->GetDevMode()->dmDriverExtra, 0);
  // Comparing the size with the driver's whole block shows that the private bytes behind the
  // public structure were not cut off.
  EXPECT_EQ(pVirtual->devMode.size(), block.size());
}

// A printer is marked when the option is "1" and its driver name, not its printer name, is an item
// of the comma-separated list.
TEST(PrinterList, PclOutputByTheSettingsList) {
  QTemporaryDir dir;
  // Set before the registry object is created, so that it works in the temporary directory. Locals
  // are destroyed in reverse order: the registry first, then the variable is restored, then the
  // directory is removed.
  fvtest::ScopedEnv registryDir("FOLIVANE_REGISTRY_DIR", dir.path().toStdString());
  SetAppRegistryNames(u"Corvalis", u"Folivane");
  CReader_RegistryManager registry;
  SetPrintRegistry(&registry);
  printtest::FakePrinters fake({u"A", u"B", u"C"});
  fake.printers[0].driver = u"HP LaserJet";
  fake.printers[1].driver = u"Kyocera FS";
  fake.printers[2].driver = u"Generic";
  struct Case {
    const char16_t* optimize;
    const char16_t* list;
    std::vector<int> marked;  // PCL flags of A, B, C
  } cases[] = {
      {u"1", u"HP LaserJet,Kyocera FS", {1, 1, 0}},
      {u"1", u"HP LaserJet, Kyocera FS", {1, 0, 0}},  // the space stays part of the name
      {u"1", u"Generic", {0, 0, 1}},
      {u"0", u"HP LaserJet,Kyocera FS,Generic", {0, 0, 0}},
      {u"", u"HP LaserJet", {0, 0, 0}},
      {u"1", u"", {0, 0, 0}},
  };
  for (const Case& c : cases) {
    registry.WriteString(u"printer", u"PCLOptimization", c.optimize);
    registry.WriteString(u"printer", u"PCLlist", c.list);
    // A new list for each case, so a flag set by an earlier one cannot carry over.
    CPDE_PrinterInfo printers;
    printers.EnumeratePrinters();
    std::vector<int> marked;
    for (const char16_t* name : {u"A", u"B", u"C"}) {
      CPDE_PrinterInfo::PrinterEntry* pEntry = printers.FindPrinter(name);
      printers.CheckPCLPrinter(pEntry);
      marked.push_back(pEntry->pclOutput);
    }
    EXPECT_EQ(marked, c.marked) << CFX_WideString(c.list).UTF8Encode().c_str();
  }
  // The global pointer refers to a local object and has to be cleared before that object is
  // destroyed.
  SetPrintRegistry(nullptr);
}

// Every corpus file that opens: the source's page sizes are what pdfinfo
// reports, times the page's UserUnit, width and height swapped for pages
// turned a quarter.
TEST_F(PrintJobSource, CorpusPageSizesAgreeWithPdfinfo) {
  const std::string corpus = fvtest::CorpusDir();
  if (corpus.empty() || !QDir(QString::fromStdString(corpus + "/pdfjs")).exists())
    GTEST_SKIP() << "corpus not present";
  ASSERT_TRUE(fvtest::NeedTool("pdfinfo"));
  const QStringList files = QDir(QString::fromStdString(corpus + "/pdfjs")).entryList({"*.pdf"}, QDir::Files);
  int checked = 0;
  for (const QString& name : files) {
    const std::string path = corpus + "/pdfjs/" + name.toStdString();
    CPDE_PrinterProcesser source;
    if (!source.OpenFile(W(path), CFX_ByteString()))
      continue;
    // Ten pages at most keep the run short on long files. The same limit goes to pdfinfo, so both
    // sides cover the same pages.
    const int pages = std::min(source.GetPageCount(), 10);
    const fvtest::ToolResult info =
        fvtest::RunTool({"pdfinfo", "-f", "1", "-l", std::to_string(pages), path});
    if (info.status != 0)
      continue;
    for (int i = 0; i < pages; ++i) {
      // pdfinfo right-aligns the page number in four columns, so page 1 needs one space more than
      // page 10. With a wrong width the key would not be found and the page would be skipped
      // without an error.
      const std::string key = "Page " + std::string(i + 1 < 10 ? "   " : "  ") + std::to_string(i + 1);
      const size_t sizeAt = info.output.find(key + " size:");
      const size_t rotAt = info.output.find(key + " rot:");
      if (sizeAt == std::string::npos || rotAt == std::string::npos)
        continue;
      double w = 0, h = 0;
      int rot = 0;
      // The offsets step over " size:" (6 characters) and " rot:" (5). A size or rotation that
      // cannot be read skips the page instead of comparing zeros.
      if (std::sscanf(info.output.c_str() + sizeAt + key.size() + 6, "%lf x %lf", &w, &h) != 2 ||
          std::sscanf(info.output.c_str() + rotAt + key.size() + 5, "%d", &rot) != 1)
        continue;
      CPDF_Dictionary* pPage = source.GetDocument()->GetPage(i);
      const double unit = pPage ? pPage->GetNumber("UserUnit", 1.0f) : 1.0;
      // pdfinfo gives the size before rotation, while the source gives the turned page. 90 and 270
      // leave a remainder and swap the sides; 0 and 180 do not.
      if (rot % 180 != 0)
        std::swap(w, h);
      // Half a point plus a thousandth of the size: a 612 point width may differ by about 1.1. The
      // second term lets large pages differ by proportionally more.
      EXPECT_NEAR(source.GetPageWidth(i), w * unit, 0.5 + 0.001 * w * unit) << name.toStdString() << " page " << i + 1;
      EXPECT_NEAR(source.GetPageHeight(i), h * unit, 0.5 + 0.001 * h * unit) << name.toStdString() << " page " << i + 1;
      ++checked;
    }
  }
  // Files and pages are skipped for several reasons above; without this check the test would pass
  // even if nothing had been compared.
  EXPECT_GT(checked, 0);
}

// Turns a device mode into options and back into a different device mode, so a field lost in
// either direction shows up as a mismatch.
TEST(PrinterList, DeviceModesGoToCupsOptionsAndBack) {
  struct Case {
    const char* what;
    short paper, width, length, orientation, duplex, color, copies, collate;
    const char* media;
  } cases[] = {
      {"A4 portrait, one side, colour", DMPAPER_A4, 0, 0, DMORIENT_PORTRAIT, DMDUP_SIMPLEX, DMCOLOR_COLOR, 1,
       DMCOLLATE_TRUE, "A4"},
      {"Letter landscape, long edge, gray", DMPAPER_LETTER, 0, 0, DMORIENT_LANDSCAPE, DMDUP_VERTICAL,
       DMCOLOR_MONOCHROME, 3, DMCOLLATE_FALSE, "Letter"},
      {"user size, short edge", DMPAPER_USER, 1000, 1500, DMORIENT_PORTRAIT, DMDUP_HORIZONTAL, DMCOLOR_COLOR, 999,
       DMCOLLATE_TRUE, "Custom.100x150mm"},
  };
  for (const Case& c : cases) {
    DEVMODEW mode = platform::MakeDefaultDevMode(CFX_WideString());
    mode.dmPaperSize = c.paper;
    // Width and length are in tenths of a millimetre: 1000 x 1500 becomes Custom.100x150mm.
    mode.dmPaperWidth = c.width;
    mode.dmPaperLength = c.length;
    mode.dmOrientation = c.orientation;
    mode.dmDuplex = c.duplex;
    mode.dmColor = c.color;
    mode.dmCopies = c.copies;
    mode.dmCollate = c.collate;
    const auto options = platform::BuildCupsOptions(mode);
    ASSERT_FALSE(options.empty()) << c.what;
    EXPECT_EQ(options.front(), std::make_pair(std::string("media"), std::string(c.media))) << c.what;
    DEVMODEW back = platform::MakeDefaultDevMode(CFX_WideString());
    // No case uses 7 copies, so the number must be carried by the options, even when it is 1.
    back.dmCopies = 7;
    platform::ApplyCupsOptions(options, back);
    EXPECT_EQ(std::vector<int>({back.dmPaperSize, back.dmOrientation, back.dmDuplex, back.dmColor, back.dmCopies,
                                back.dmCollate}),
              std::vector<int>({c.paper, c.orientation, c.duplex, c.color, c.copies, c.collate}))
        << c.what;
    // Only the user size takes its measurements from these two fields; the named papers set them
    // to 0 and are identified by paper size alone.
    if (c.paper == DMPAPER_USER) {
      EXPECT_EQ(std::vector<int>({back.dmPaperWidth, back.dmPaperLength}), std::vector<int>({c.width, c.length}));
    }
  }
  // Unknown names and values leave the fields as they were.
  DEVMODEW kept = platform::MakeDefaultDevMode(CFX_WideString());
  platform::ApplyCupsOptions({{"media", "NoSuchPaper"}, {"copies", "0"}, {"sides", "three-sided"}, {"x", "y"}},
                             kept);
  // These are the defaults the mode started with: zero copies is refused just like the unknown
  // paper and the unknown side setting.
  EXPECT_EQ(std::vector<int>({kept.dmPaperSize, kept.dmCopies, kept.dmDuplex}),
            std::vector<int>({DMPAPER_A4, 1, DMDUP_SIMPLEX}));
}
