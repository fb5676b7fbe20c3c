// Bates numbers over many files: the batch job (numbers carried from file to
// file, output names, the log, kinds of failure, saving in place, removal),
// twenty files in one run checked by outside readers, the Add Files, Output
// Options and Warnings and Errors dialogs offscreen, and the two commands
// from the task pane.

#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/core/CPE_FileStream.h"
#include "app/core/document_writer.h"
#include "engine/pdf/CPDF_Page.h"
#include "pagedesign/batch/CPDE_AddFilesDlg.h"
#include "pagedesign/batch/CPDE_PDBatchJobMgr.h"
#include "pagedesign/batch/CPDE_PDErrorDlg.h"
#include "pagedesign/batch/CPDE_PDOutputDlg.h"
#include "pagedesign/dialogs/CPDE_PDHeaderFooterSettingsDlg.h"
#include "pagedesign/elements/CPDE_PDBatesNumberingElement.h"
#include "pagedesign/format/_tagPDE_PD_HAFSETTINGS.h"
#include "pagedesign/tests/element_host.h"
#include "pagedesign/tests/source_host.h"
#include "platform/ui/DpiProvider.h"
#include "platform/ui/ScriptedModalService.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/window_functions.h"
#include "testing/ScopedEnv.h"
#include "testing/needs.h"

namespace pdtest {
namespace {

namespace fs = std::filesystem;

// Test strings are kept as UTF-8 std::string; these two helpers cross to and from the program's
// wide strings, so W(Utf8(x)) gives x back for valid text.
std::string Utf8(const CFX_WideString& text) { return text.UTF8Encode().c_str(); }
CFX_WideString W(const std::string& text) { return CFX_WideString::FromUTF8(text.c_str()); }

// Reads in binary so that two files can be compared byte for byte. A path that cannot be opened
// gives an empty string, not a test failure.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A Letter document of `pages` pages ("Page 1" ...), with extra catalog
// entries when given.
std::string LetterPdf(int pages, const std::string& catalogExtra = "") {
  // An object's number is its place in this list plus one: the catalog is 1, the page tree 2 (an
  // empty slot for now) and the font 3. The references written into the bodies depend on that
  // order.
  std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R " + catalogExtra + " >>", "",
                                     "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  std::string kids;
  for (int i = 0; i < pages; ++i) {
    // Each page takes two objects, itself and then its content stream. With two pages, the pages
    // are objects 4 and 6 and their contents 5 and 7.
    const int page = 4 + i * 2;
    kids += std::to_string(page) + " 0 R ";
    const auto [dict, content] = TextPage(kLetter, i + 1);
    bodies.push_back("<< /Type /Page /Parent 2 0 R " + dict + " /Contents " + std::to_string(page + 1) + " 0 R >>");
    bodies.push_back(StreamObject("", content));
  }
  // The page tree can be filled in only now, when the kids are known. For two pages it reads /Kids
  // [4 0 R 6 0 R ] /Count 2.
  bodies[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>";
  return fvtest::MakePdfBytes(bodies);
}

std::string WriteLetters(const std::string& path, int pages, const std::string& catalogExtra = "") {
  // The stream is a temporary that is closed at the end of this statement, so the file is complete
  // on disk when its path is returned to the caller.
  std::ofstream(path, std::ios::binary) << LetterPdf(pages, catalogExtra);
  return path;
}

// pdftotext's text of each page (pages end with a form feed).
std::vector<std::string> PageTexts(const std::string& path) {
  // Text after the last form feed is dropped, so output without any form feed gives an empty list.
  // A loop over the result then checks nothing, which is why the tests also compare the page count
  // or the final number.
  const std::string text = fvtest::RunTool({"pdftotext", path, "-"}).output;
  std::vector<std::string> pages;
  size_t from = 0;
  for (size_t ff = text.find('\f'); ff != std::string::npos; ff = text.find('\f', from)) {
    pages.push_back(text.substr(from, ff - from));
    from = ff + 1;
  }
  return pages;
}

// The expected text of a number under UseBatesFooter's settings: Bates(100) is "BN000100". The
// cast makes the argument match %lld on platforms where int64_t is a plain long.
std::string Bates(int64_t n) {
  char text[32];
  std::snprintf(text, sizeof text, "BN%06lld", static_cast<long long>(n));
  return text;
}

// Bates numbers of six digits from 100, in the footer's right corner.
void UseBatesFooter(_tagPDE_PD_HAFSETTINGS& s, int64_t start = 100) {
  // The macro's fields are separated by '#': the digits, the first number, the text put before the
  // number, and a last one left empty. With start 100 the first page reads BN000100.
  s.m_FontName = u"Helvetica";
  s.m_FontSize = 9;
  s.m_FooterRight = W("<<Bates Number#6#" + std::to_string(start) + "#BN#>>");
}

// An open document that saves itself: in place and under another path, both
// written completely beside their targets first.
class SavingDocSource : public fvtest::TestDocSource {
 public:
  // The counter goes up before the outcome is known, so it counts attempts, failed ones included.
  // The modified mark is cleared only after the file has been replaced; a failed save leaves it as
  // it was.
  int SaveWithCallback(PDE_SaveCallback, PDE_Value, void*, PDE_Value) override {
    ++inPlaceSaves;
    if (failSaves || !Write(GetPathString())) return 0;
    GetDocumentImpl()->ClearModified();
    return 1;
  }
  // Saving under another path moves the document there only when bReplace is set. These saves are
  // not counted in inPlaceSaves, so a test can tell the two ways apart.
  int DoSave(const CFX_WideString& path, int bReplace, PDE_Value, PDE_Value, PDE_Value, PDE_Value,
             PDE_Value) override {
    if (failSaves || !Write(path)) return 0;
    if (bReplace) SetPathString(path);
    GetDocumentImpl()->ClearModified();
    return 1;
  }
  // Non-zero makes both ways of saving return 0 before anything is written.
  int failSaves = 0;
  int inPlaceSaves = 0;

 private:
  bool Write(const CFX_WideString& path) {
    // Create, the writing of the document and Finish must all succeed before the target is
    // touched. The checks run left to right, so a null output is never used.
    std::unique_ptr<SiblingFileOutput> out = SiblingFileOutput::Create(Utf8(path));
    CPDF_Creator creator(GetDocumentImpl()->GetPDFDocument());
    if (!out || !creator.Create(out.get(), 0) || !out->Finish()) return false;
    // The document's own hold on its file goes while it is replaced.
    CPE_FileStream* pFile = path == GetPathString() ? GetFileStream() : nullptr;
    if (pFile) pFile->CloseFile();
    const bool committed = out->Commit();
    // Reopened whether or not the commit worked, so that the document has a file again after a
    // failed replacement too. The result of the commit is kept aside for that.
    if (pFile) pFile->ReopenFile(path);
    return committed;
  }
};

// Answers the modal dialogs in the order they open, each once.
class ModalScript {
 public:
  // A modal dialog blocks the code that opened it, but its event loop still runs timers, and that
  // is how the script gets its turn. The object must therefore exist before the call that opens
  // the first dialog, and live until that call returns.
  explicit ModalScript(std::vector<std::function<void(QWidget*)>> actions) : actions_(actions.begin(), actions.end()) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      // A tick does nothing while no visible dialog is up or no answer is left. The "scripted"
      // property marks a dialog as answered; without it, a later tick that still finds the same
      // dialog open would spend the next dialog's answer on it.
      if (!modal || !modal->isVisible() || modal->property("scripted").toBool() || actions_.empty()) return;
      modal->setProperty("scripted", true);
      // The answer is copied, taken off the queue and counted before it runs, so it counts as run
      // even when an ASSERT inside it returns early.
      auto action = actions_.front();
      actions_.pop_front();
      ++ran_;
      action(modal);
    });
    timer_.start();
  }
  // The number of dialogs answered so far. Tests compare it with the number they expect, which
  // shows both a dialog that never came and one that should not have come.
  int Ran() const { return ran_; }

 private:
  std::deque<std::function<void(QWidget*)>> actions_;
  QTimer timer_;
  int ran_ = 0;
};

// Writes past `bytes` fail (EFBIG) while it lives.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    // Going past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
    // write return with EFBIG, so the code under test sees an ordinary failure.
    previous_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    // Only the soft limit is lowered. The hard limit stays, because an unprivileged process could
    // not raise it again in the destructor. The limit counts for the whole process, so the object
    // should live no longer than the writes meant to fail.
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit old_{};
  sighandler_t previous_ = SIG_DFL;
};

// Fixture for the batch tests: a folder each for sources, outputs and logs, a scripted service
// that answers message boxes, menus and file choosers, and a list of file entries from which the
// jobs are built.
class BatesBatchTest : public ElementTest {
 protected:
  void SetUp() override {
    ElementTest::SetUp();
    // The service is a global pointer, set after the base class is ready and taken back in
    // TearDown before the base class is torn down.
    platform::SetModalService(&modal_);
    for (const char* folder : {"src", "out", "log"}) fs::create_directories(Path(folder));
  }
  void TearDown() override {
    platform::SetModalService(nullptr);
    ElementTest::TearDown();
  }
  std::string Src(const std::string& name) const { return Path("src/" + name); }
  std::string Out(const std::string& name) const { return Path("out/" + name); }
  CFX_WideString T(UINT id) const { return module_->LoadText(id); }
  // Counts message boxes by comparing their text with the loaded string. The calls add up over the
  // whole test, so the expected counts in a test are running totals: 1, then 2, then 3.
  int Asked(UINT id) const {
    int n = 0;
    for (const auto& call : modal_.MessageBoxCalls())
      if (call.text == T(id)) ++n;
    return n;
  }
  // Adds a file to the fixture's list. The non-PDF mark comes from the name alone, without regard
  // to case: "x.PDF" is taken as a PDF, while "letter.docx" and a name without an extension are
  // marked. The file itself is not opened here.
  PDE_PD_FILE_ENTRY* Entry(const std::string& path, IPDE_PEDocument* pDoc = nullptr) {
    entries_.push_back(std::make_unique<PDE_PD_FILE_ENTRY>());
    entries_.back()->path = W(path);
    entries_.back()->pDocument = pDoc;
    entries_.back()->nonPdf = omg::PathExtension(W(path)).CompareNoCase(u"pdf") != 0;
    return entries_.back().get();
  }
  // Plain pointers into entries_, in the order the files were added, which is also the order of
  // numbering. They are valid until entries_ is cleared.
  std::vector<PDE_PD_FILE_ENTRY*> Entries() const {
    std::vector<PDE_PD_FILE_ENTRY*> out;
    for (const auto& e : entries_) out.push_back(e.get());
    return out;
  }
  // An open document of the program that saves itself.
  IPDE_PEDocument* OpenSaving(const std::string& path, SavingDocSource** ppSource = nullptr) {
    auto source = std::make_unique<SavingDocSource>();
    if (source->OpenFile(path) != 1) return nullptr;
    // The pointer is taken before the source moves into sources_. Only ownership moves, so the
    // pointer and the document returned below stay valid as long as sources_ holds the source.
    if (ppSource) *ppSource = source.get();
    IPDE_PEDocument* pDoc = source->GetDocumentImpl();
    sources_.push_back(std::move(source));
    return pDoc;
  }
  using Job = CPF_BatchJobTemplate<CPDE_PDBatesNumberingElement>;

  // Each entry has its own allocation, so a pointer returned by Entry() survives the growth of the
  // vector.
  std::vector<std::unique_ptr<PDE_PD_FILE_ENTRY>> entries_;
};

// ---- The job ---------------------------------------------------------------------------

TEST_F(BatesBatchTest, NumbersGoOnFromFileToFileUnderBothNamingsWithTheirLog) {
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  // The same two files go through both ways of naming. The numbers must not depend on the names,
  // so the two cases share their page and log checks.
  struct Case {
    const char* name;
    int byRange;
    const char16_t* prefix;
    std::vector<std::string> outputs;
  } cases[] = {
      {"range names", 1, u"", {"000100-000104.pdf", "000105-000107.pdf"}},
      {"kept names with a prefix", 0, u"n-", {"n-first.pdf", "n-second.pdf"}},
  };
  // Five pages take 100 to 104 and three take 105 to 107, which gives the range names in the table
  // above.
  const std::string first = WriteLetters(Src("first.pdf"), 5), second = WriteLetters(Src("second.pdf"), 3);
  const std::string before = ReadAll(first);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Outputs of the case before are removed, so a file found later was written by this run. The
    // log folder is not emptied.
    fs::remove_all(Path("out"));
    fs::create_directories(Path("out"));
    entries_.clear();
    Entry(first);
    Entry(second);
    Job job(Mgr());
    job.BuildBatesElements(Entries(), Mgr());
    ASSERT_EQ(job.CountElements(), 2);
    PDE_PD_OUTPUT_OPTIONS options;
    options.targetFolder = W(Path("out"));
    options.logFolder = W(Path("log"));
    options.nameByBatesRange = c.byRange;
    options.prefix = c.prefix;
    _tagPDE_PD_HAFSETTINGS settings;
    UseBatesFooter(settings);
    std::vector<PDE_PD_BATCH_RESULT> errors;
    // The return value is the number of files saved; failures arrive as results in the list
    // instead.
    EXPECT_EQ(job.ApplyToAll(settings, options, &errors), 2);
    EXPECT_TRUE(errors.empty());
    // Page by page the numbers run on across the two files.
    int64_t n = 100;
    for (size_t f = 0; f < 2; ++f) {
      const std::vector<std::string> pages = PageTexts(Out(c.outputs[f]));
      ASSERT_EQ(pages.size(), f == 0 ? 5u : 3u);
      // The number moves on by one per page and is not reset between the files, so the second file
      // has to begin at 105.
      for (const std::string& page : pages) EXPECT_NE(page.find(Bates(n++)), std::string::npos) << page;
    }
    // PageTexts has already shown that both outputs can be read; qpdf checks the structure of the
    // second one as well.
    EXPECT_EQ(fvtest::QpdfCheck(Out(c.outputs[1])).status, 0);
    // The log: FF FE, then per output its name, four blanks, first, tab, last, CR LF.
    const std::string line1 = c.outputs[0] + "    000100\t000104\r\n", line2 = c.outputs[1] + "    000105\t000107\r\n";
    std::string expected = "\xFF\xFE";
    // Each ASCII character becomes two bytes, itself and a zero, which after FF FE is
    // little-endian UTF-16. The braces matter: std::string(ch, '\0') would be a run of ch zero
    // bytes.
    for (char ch : line1 + line2) expected += std::string{ch, '\0'};
    // The log of the first case still lies in the folder when the second case runs. Equality here
    // therefore also shows that a run replaces the old log and does not append to it.
    EXPECT_EQ(ReadAll(Path("log/Bates.log")), expected);
  }
  EXPECT_EQ(ReadAll(first), before);  // the sources stay as they were
}

TEST_F(BatesBatchTest, OutputNamesKeepEverythingBeforeTheLastDot) {
  // Only the last dot counts, and a dot in first place does not start an extension:
  // "annual.report.pdf" loses ".pdf", while ".hidden" stays whole.
  struct Name {
    const char16_t* name;
    const char16_t* base;
  } names[] = {{u"annual.report.pdf", u"annual.report"}, {u"notes", u"notes"}, {u".hidden", u".hidden"},
               {u"a.b", u"a"}};
  for (const Name& n : names) EXPECT_EQ(StripExtension(n.name), CFX_WideString(n.base)) << Utf8(n.name);
  // Real files: the name as found on disk, ".pdf" after it.
  WriteLetters(Src("annual.report.pdf"), 1);
  WriteLetters(Src("plain"), 1);
  Entry(Src("annual.report.pdf"));
  // Entry() marks a name without an extension as non-PDF, and such entries get no element in the
  // job. The mark is taken back here so that the file takes part.
  Entry(Src("plain"))->nonPdf = 0;  // a PDF whose name has no extension
  Job job(Mgr());
  job.BuildBatesElements(Entries(), Mgr());
  PDE_PD_OUTPUT_OPTIONS options;
  options.targetFolder = W(Path("out"));
  _tagPDE_PD_HAFSETTINGS settings;
  UseBatesFooter(settings);
  std::vector<PDE_PD_BATCH_RESULT> errors;
  EXPECT_EQ(job.ApplyToAll(settings, options, &errors), 2);
  EXPECT_TRUE(fs::exists(Out("annual.report.pdf")));
  EXPECT_TRUE(fs::exists(Out("plain.pdf")));
  // With no target folder in the options, the output goes to the source's own folder, returned
  // with its closing slash.
  EXPECT_EQ(job.GetOutputFolder(W(Src("x.pdf")), PDE_PD_OUTPUT_OPTIONS()), W(Path("src/")));
}

TEST_F(BatesBatchTest, OutputsThatCannotBeWrittenBecomeResultsAndAreNotCounted) {
  WriteLetters(Src("a.pdf"), 2);
  fs::create_directories(Path("ro"));
  const std::string locked = WriteLetters(Path("ro/locked.pdf"), 2);
  const std::string lockedBytes = ReadAll(locked);
  // One page here against two in the source, so an overwritten output could not have the same
  // bytes as before.
  WriteLetters(Out("a.pdf"), 1);
  const std::string existing = ReadAll(Out("a.pdf"));
  // Five ways for a write to fail, each run as a job of one file. The prefix "../" would put the
  // output one folder up, and a footer of plain text gives range naming no numbers, so only ".pdf"
  // remains as the name.
  struct Case {
    const char* name;
    std::string source;
    std::function<void(PDE_PD_OUTPUT_OPTIONS&)> options;
    const char16_t* footer;  // empty: Bates numbers
    // 1 is an output that exists and may not be overwritten; 2 is an output that could not be
    // written.
    int kind;
    std::string target;  // the output named in the result
  } cases[] = {
      {"an existing output without overwriting", Src("a.pdf"),
       [&](PDE_PD_OUTPUT_OPTIONS& o) { o.targetFolder = W(Path("out")); o.overwrite = 0; }, u"", 1, "a.pdf"},
      {"a missing target folder", Src("a.pdf"), [&](PDE_PD_OUTPUT_OPTIONS& o) { o.targetFolder = W(Path("gone")); },
       u"", 2, Path("gone/a.pdf")},
      {"a pasted prefix with a separator", Src("a.pdf"),
       [&](PDE_PD_OUTPUT_OPTIONS& o) { o.targetFolder = W(Path("out")); o.prefix = u"../"; }, u"", 2,
       Path("out/../a.pdf")},
      {"range names without any number", Src("a.pdf"),
       [&](PDE_PD_OUTPUT_OPTIONS& o) { o.targetFolder = W(Path("out")); o.nameByBatesRange = 1; }, u"Draft", 2,
       Path("out/.pdf")},
      {"in place in a read-only folder", locked, [](PDE_PD_OUTPUT_OPTIONS&) {}, u"", 2, "locked.pdf"},
  };
  // Read-only for everyone. A privileged test run may write there all the
  // same: for it the in-place write also fails half-way, past a file size
  // limit.
  ::chmod(locked.c_str(), 0444);
  ::chmod(Path("ro").c_str(), 0555);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<FileSizeLimit> limit;
    // The limit belongs to the whole process, so it is set for this case alone and ends with the
    // loop's body.
    if (c.source == locked) limit = std::make_unique<FileSizeLimit>(512);
    entries_.clear();
    Entry(c.source);
    Job job(Mgr());
    job.BuildBatesElements(Entries(), Mgr());
    ASSERT_EQ(job.CountElements(), 1);
    PDE_PD_OUTPUT_OPTIONS options;
    c.options(options);
    _tagPDE_PD_HAFSETTINGS settings;
    // The plain text goes in without any Bates macro, which is what leaves the range name empty.
    if (*c.footer) {
      settings.m_FontName = u"Helvetica";
      settings.m_FooterRight = c.footer;
    } else {
      UseBatesFooter(settings);
    }
    std::vector<PDE_PD_BATCH_RESULT> errors;
    // A failed file must show up twice over: it is missing from the count, and it adds exactly one
    // result.
    EXPECT_EQ(job.ApplyToAll(settings, options, &errors), 0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].kind, c.kind);
    EXPECT_EQ(errors[0].saved, 0);
    // The source is reported by its bare file name, whatever folder it came from.
    EXPECT_EQ(Utf8(errors[0].source), fs::path(c.source).filename().string());
    EXPECT_EQ(Utf8(errors[0].target), c.target);
  }
  ::chmod(Path("ro").c_str(), 0755);
  // Neither the refused output nor the read-only source may have changed by a single byte, even
  // though the in-place write was cut short.
  EXPECT_EQ(ReadAll(Out("a.pdf")), existing);
  EXPECT_EQ(ReadAll(locked), lockedBytes);
  EXPECT_FALSE(fs::exists(Path("a.pdf")));  // nothing above the chosen folder
  for (const auto& item : fs::directory_iterator(Path("ro")))
    EXPECT_EQ(item.path().filename(), "locked.pdf");  // no file left beside it
}

TEST_F(BatesBatchTest, InPlaceTheOpenDocumentSavesItselfAndAJobFileIsReplacedWhole) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  SavingDocSource* pSource = nullptr;
  // The document is open in the program while its file is also listed for the job. Such a file
  // must be changed through the open document, or the two would drift apart.
  IPDE_PEDocument* pOpen = OpenSaving(WriteLetters(Src("open.pdf"), 5), &pSource);
  ASSERT_NE(pOpen, nullptr);
  const std::string closed = WriteLetters(Src("closed.pdf"), 3);
  Entry(Src("open.pdf"), pOpen);
  Entry(closed);
  std::ofstream(Src("letter.docx")) << "PK not a PDF";
  Entry(Src("letter.docx"));  // listed, never opened
  Job job(Mgr());
  job.BuildBatesElements(Entries(), Mgr());
  // Three entries but two elements: the Word file stays in the list and gets no element.
  ASSERT_EQ(job.CountElements(), 2);
  PDE_PD_OUTPUT_OPTIONS options;  // same folder, names kept, overwriting
  _tagPDE_PD_HAFSETTINGS settings;
  UseBatesFooter(settings);
  std::vector<PDE_PD_BATCH_RESULT> errors;
  EXPECT_EQ(job.ApplyToAll(settings, options, &errors), 2);
  EXPECT_TRUE(errors.empty());
  // The job went through the document's own save, and did so once for the whole file, not once per
  // page.
  EXPECT_EQ(pSource->inPlaceSaves, 1);
  EXPECT_TRUE(job.SavedInPlace(pOpen));
  // All five pages are numbered as a single undo step.
  EXPECT_EQ(UndoSteps(pOpen).size(), 1u);
  int64_t n = 100;
  for (const std::string& path : {Src("open.pdf"), closed}) {
    EXPECT_EQ(fvtest::QpdfCheck(path).status, 0) << path;
    for (const std::string& page : PageTexts(path)) EXPECT_NE(page.find(Bates(n++)), std::string::npos) << path;
  }
  // Five pages and three pages starting from 100 leave n at 108. Without this check, a file whose
  // text came out empty would slip through the loop above.
  EXPECT_EQ(n, 108);
  for (const auto& item : fs::directory_iterator(Path("src")))
    EXPECT_EQ(item.path().filename().string().find("~$"), std::string::npos);  // no file left beside
  // A failed in-place save of the open document is a result, not a count.
  pSource->failSaves = 1;
  // A second job on the same open document, this time with a save that fails. It is a new object
  // because each job keeps its own record of what it saved.
  Job again(Mgr());
  entries_.clear();
  Entry(Src("open.pdf"), pOpen);
  again.BuildBatesElements(Entries(), Mgr());
  errors.clear();
  EXPECT_EQ(again.ApplyToAll(settings, options, &errors), 0);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].kind, 2);
  // The failed save shows in the job that made it. The first job still answers from its own run,
  // in which the document was saved.
  EXPECT_FALSE(again.SavedInPlace(pOpen));
  EXPECT_TRUE(again.LeftUnsaved(pOpen));  // its changes stay marked
  EXPECT_FALSE(job.LeftUnsaved(pOpen));
}

TEST_F(BatesBatchTest, RemovalCountsOnlyTheFilesItSaved) {
  const std::string numbered = WriteLetters(Src("numbered.pdf"), 2), plain = WriteLetters(Src("plain.pdf"), 2);
  {
    // Numbers one of the two files in place to set the scene. The block keeps this job and its
    // settings apart from the removal below.
    Entry(numbered);
    Job job(Mgr());
    job.BuildBatesElements(Entries(), Mgr());
    _tagPDE_PD_HAFSETTINGS settings;
    UseBatesFooter(settings);
    std::vector<PDE_PD_BATCH_RESULT> errors;
    ASSERT_EQ(job.ApplyToAll(settings, PDE_PD_OUTPUT_OPTIONS(), &errors), 1);
  }
  const std::string plainBytes = ReadAll(plain);
  entries_.clear();
  Entry(numbered);
  Entry(plain);
  Job job(Mgr());
  job.BuildBatesElements(Entries(), Mgr());
  std::vector<PDE_PD_BATCH_RESULT> errors;
  EXPECT_EQ(job.RemoveFromAll(PDE_PD_OUTPUT_OPTIONS(), &errors), 1);  // the plain file is skipped
  EXPECT_TRUE(errors.empty());
  // The skipped file was not written again: saving it without a change could already have altered
  // its bytes.
  EXPECT_EQ(ReadAll(plain), plainBytes);
  // "BN0001" is the common start of BN000100 and BN000101, so one search covers both pages. The
  // line after it makes sure that the page's own text is still there.
  EXPECT_EQ(fvtest::PdfToText(numbered).output.find("BN0001"), std::string::npos);
  EXPECT_NE(fvtest::PdfToText(numbered).output.find("Page 2"), std::string::npos);
  // The options name no log folder, so no log is written although the fixture has made a folder
  // called "log".
  EXPECT_FALSE(fs::exists(Path("log/Bates.log")));
}

TEST_F(BatesBatchTest, TwentyFilesAreNumberedInOneRunAndCleanedAgain) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  ASSERT_TRUE(fvtest::NeedTool("mutool"));
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  std::vector<int> counts;
  for (int i = 0; i < 20; ++i) {
    // Since 7 and 30 share no factor, the twenty counts all differ: 1, 8, 15, 22, 29, 6 and so on.
    // Together they make 300 pages, numbered BN000001 to BN000300.
    counts.push_back((i * 7) % 30 + 1);  // 1 to 30 pages
    Entry(WriteLetters(Src("file" + std::to_string(i) + ".pdf"), counts.back()));
  }
  Job job(Mgr());
  job.BuildBatesElements(Entries(), Mgr());
  PDE_PD_OUTPUT_OPTIONS options;
  options.targetFolder = W(Path("out"));
  _tagPDE_PD_HAFSETTINGS settings;
  UseBatesFooter(settings, 1);
  std::vector<PDE_PD_BATCH_RESULT> errors;
  ASSERT_EQ(job.ApplyToAll(settings, options, &errors), 20);
  // Carried through all twenty files; a number skipped or used twice in one file would make the
  // check fail there and in the files after it.
  int64_t n = 1;
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    const std::string out = Out("file" + std::to_string(i) + ".pdf");
    EXPECT_EQ(fvtest::QpdfCheck(out).status, 0);
    const std::vector<std::string> pages = PageTexts(out);
    ASSERT_EQ(pages.size(), static_cast<size_t>(counts[static_cast<size_t>(i)]));
    for (const std::string& page : pages) EXPECT_NE(page.find(Bates(n++)), std::string::npos);
  }
  // Sampled pages are drawn by mutool as we draw them.
  for (auto [file, page] : {std::pair{0, 1}, {7, 20}, {17, 30}}) {
    // Each sample is the last page of its file: file 7 has 49 % 30 + 1 = 20 pages and file 17 has
    // 119 % 30 + 1 = 30. A change to the page counts above must keep these pages in range.
    SCOPED_TRACE(file);
    const std::string out = Out("file" + std::to_string(file) + ".pdf"), png = Path("sample.png");
    fvtest::RunTool({"mutool", "draw", "-q", "-r", "72", "-o", png, out, std::to_string(page)});
    CPDF_Parser parser;
    ASSERT_EQ(parser.StartParse(out.c_str()), 0u);
    CPDF_Page pdfPage;
    // mutool counts pages from 1 and GetPage from 0, hence the step down.
    pdfPage.Load(parser.GetDocument(), parser.GetDocument()->GetPage(page - 1));
    auto ours = RenderPageToBitmap(&pdfPage, parser.GetDocument(), -1, -1, nullptr);
    auto theirs = fvtest::LoadImageFile(png);
    ASSERT_TRUE(ours && theirs);
    // The page drawn here is laid on an opaque white ground first. mutool's picture has a white
    // ground by default, so without this step transparent areas would be compared with white ones.
    auto onWhite = std::make_unique<CFX_DIBitmap>();
    onWhite->Create(ours->GetWidth(), ours->GetHeight(), FXDIB_Rgb);
    onWhite->Clear(0xFFFFFFFF);
    onWhite->CompositeBitmap(0, 0, ours->GetWidth(), ours->GetHeight(), ours.get(), 0, 0);
    EXPECT_TRUE(fvtest::ImagesAgree(*theirs, *onWhite));
  }
  // Remove over the outputs, in place.
  entries_.clear();
  // The outputs of the first run are now the sources, and with default options each is replaced in
  // its own folder.
  for (int i = 0; i < 20; ++i) Entry(Out("file" + std::to_string(i) + ".pdf"));
  Job removal(Mgr());
  removal.BuildBatesElements(Entries(), Mgr());
  EXPECT_EQ(removal.RemoveFromAll(PDE_PD_OUTPUT_OPTIONS(), &errors), 20);
  EXPECT_TRUE(errors.empty());
  for (int i = 0; i < 20; ++i) {
    const std::string out = Out("file" + std::to_string(i) + ".pdf");
    // No number goes above 300, so with six digits each one starts with "BN0" and this search
    // would find any that was left.
    EXPECT_EQ(fvtest::PdfToText(out).output.find("BN0"), std::string::npos) << i;
    EXPECT_EQ(fvtest::QpdfCheck(out).status, 0) << i;
  }
}

// ---- Add Files -------------------------------------------------------------------------

class AddFilesTest : public BatesBatchTest {
 protected:
  // Mode 0 is the form for adding numbers and 1 the form for removing them. The title is passed in
  // separately and is the same here for both. The dialog is created but not run modally; the tests
  // call its handlers directly.
  std::unique_ptr<CPDE_AddFilesDlg> Dialog(int mode) {
    auto dialog = std::make_unique<CPDE_AddFilesDlg>(module_, nullptr);
    dialog->Create(u"Add Bates Numbering", mode);
    return dialog;
  }
  static std::vector<UINT> MenuIds(const platform::MenuTemplate& menu) {
    std::vector<UINT> ids;
    for (const auto& item : menu.items) ids.push_back(item.id);
    return ids;
  }
  // Plays a drag from a file manager: enter, then drop, both sent to the viewport, where an item
  // view receives such events. sendEvent returns after the event is handled, so the mime data may
  // live on the stack.
  static void Drop(omg::xlistctrl* pList, const std::vector<std::string>& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& path : paths) urls << QUrl::fromLocalFile(QString::fromStdString(path));
    data.setUrls(urls);
    const QPoint at = pList->viewport()->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pList->viewport(), &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pList->viewport(), &drop);
  }
};

TEST_F(AddFilesTest, ThePopupTheDescriptionAndDuplicates) {
  auto dialog = Dialog(1);
  EXPECT_EQ(Utf8(dialog->GetWindowText()), "Add Bates Numbering");
  EXPECT_EQ(Utf8(dialog->GetDlgItemText(CPDE_AddFilesDlg::kDescription)),
            "Add documents to the list below.\nPress Output Options to set the output preference.\n"
            "Press OK when all the desired documenets have been added.");
  ASSERT_NE(dialog->GetDescriptionFont(), nullptr);
  // family() gives the name the font was asked for, not the font the system found for it, so the
  // comparison holds on machines with different fonts.
  EXPECT_EQ(dialog->GetDescriptionFont()->family(), QStringLiteral("Arrial"));
  EXPECT_EQ(dialog->GetDescriptionFont()->pixelSize(), 16);
  EXPECT_EQ(dialog->FileList()->headerItem()->text(3), QStringLiteral("Modified"));
  EXPECT_FALSE(dialog->IsDlgItemEnabled(IDOK));
  // Removing numbers: no open documents in the pop-up.
  modal_.QueueMenuCommand(0);
  // The queued command 0 chooses nothing from the pop-up, so the test can look at the menu without
  // starting a command.
  dialog->OnCommand(CPDE_AddFilesDlg::kAddFiles, BN_CLICKED);
  EXPECT_EQ(MenuIds(modal_.LastMenu()), (std::vector<UINT>{3147, 3148}));
  // Adding: the item is there, greyed while no document is open.
  auto adding = Dialog(0);
  modal_.QueueMenuCommand(0);
  adding->ShowAddMenu();
  EXPECT_EQ(MenuIds(modal_.LastMenu()), (std::vector<UINT>{3147, 3148, 3149}));
  EXPECT_TRUE(modal_.LastMenu().items[2].grayed);
  // The same file twice through Add Files...: one message, one row; Add
  // Folder... does not look.
  const std::string a = WriteLetters(Src("a.pdf"), 1);
  // Two answers are queued before one call: ShowAddMenu first takes the menu command, which then
  // opens the file chooser that takes the file.
  modal_.QueueMenuCommand(3147);
  modal_.QueueOpenFiles({W(a)});
  dialog->ShowAddMenu();
  modal_.QueueOpenFiles({W(a)});
  dialog->AddFiles();
  EXPECT_EQ(Asked(4438), 1);
  EXPECT_EQ(modal_.MessageBoxCalls().back().caption, T(4007));
  EXPECT_EQ(dialog->FileList()->GetItemCount(), 1);
  EXPECT_TRUE(dialog->IsDlgItemEnabled(IDOK));
  // The folder holds just a.pdf at this point, so the second row is the same file again, this time
  // without a message.
  modal_.QueueFolder(W(Path("src")));
  dialog->AddFolder();
  EXPECT_EQ(dialog->FileList()->GetItemCount(), 2);
}

TEST_F(AddFilesTest, FilesPageDesignMayNotChangeAreRefused) {
  const std::string encrypted = Src("locked.pdf");
  fvtest::WritePdf(encrypted, 1, {}, "secret");
  // Both signed files carry the append-only bit (value 2) in SigFlags; with 3 the bit for existing
  // signatures is set as well. Either way the file is refused with the same message as a password
  // prompt that was cancelled.
  struct Case {
    const char* name;
    std::string path;
    std::vector<std::u16string> passwords;
    bool listed;
    UINT message;  // 0: none
  } cases[] = {
      {"signed, changes forbidden", WriteLetters(Src("sig3.pdf"), 1, "/AcroForm << /Fields [] /SigFlags 3 >>"), {},
       false, 4458},
      {"signed, append only", WriteLetters(Src("sig2.pdf"), 1, "/AcroForm << /Fields [] /SigFlags 2 >>"), {}, false,
       4458},
      {"password prompt cancelled", encrypted, {}, false, 4458},
      {"password typed", encrypted, {u"secret"}, true, 0},
      {"plain", WriteLetters(Src("plain.pdf"), 1), {}, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto dialog = Dialog(0);
    // The service keeps the calls of all cases, so the count is taken before each case and only
    // the difference is judged.
    const size_t before = modal_.MessageBoxCalls().size();
    // The answers must be in place before the file is added, since the prompt comes up during the
    // check. An empty list stands for cancelling, or for a file that asks for nothing.
    PasswordAnswers answers(c.passwords);
    modal_.QueueOpenFiles({W(c.path)});
    dialog->AddFiles();
    EXPECT_EQ(dialog->FileList()->GetItemCount(), c.listed ? 1 : 0);
    if (c.message) {
      ASSERT_EQ(modal_.MessageBoxCalls().size(), before + 1);
      EXPECT_EQ(modal_.MessageBoxCalls().back().text, T(c.message));
    } else {
      EXPECT_EQ(modal_.MessageBoxCalls().size(), before);
    }
    if (c.listed) {
      // OK fills the list of entries. A typed password travels with its entry, so whoever takes
      // the entry has it for opening the file again.
      dialog->OnOK();
      ASSERT_EQ(dialog->GetFileEntries().size(), 1u);
      EXPECT_EQ(std::string(dialog->GetFileEntries()[0]->password.c_str()), c.passwords.empty() ? "" : "secret");
    }
  }
}

TEST_F(AddFilesTest, SelectionMovesRemovalAndDrops) {
  auto dialog = Dialog(0);
  // Rows 0 to 5 hold a.pdf to f.pdf, which the row numbers below rely on.
  for (int i = 0; i < 6; ++i) dialog->FileList()->AddFile(W(WriteLetters(Src(std::string(1, char('a' + i)) + ".pdf"), 1)));
  // Rows 2 and 4 have a gap between them and cannot be moved, only removed. Rows 0 and 1 adjoin
  // but are already at the top, so they can only go down. With nothing selected all three buttons
  // are off.
  struct Case {
    std::vector<int> rows;
    bool up, down, remove;
  } cases[] = {{{2, 4}, false, false, true}, {{0, 1}, false, true, true}, {{}, false, false, false}};
  for (const Case& c : cases) {
    dialog->SelectRows(c.rows);
    EXPECT_EQ(dialog->IsDlgItemEnabled(CPDE_AddFilesDlg::kMoveUp) != FALSE, c.up);
    EXPECT_EQ(dialog->IsDlgItemEnabled(CPDE_AddFilesDlg::kMoveDown) != FALSE, c.down);
    EXPECT_EQ(dialog->IsDlgItemEnabled(CPDE_AddFilesDlg::kRemove) != FALSE, c.remove);
  }
  // The arrow keys move the selected rows before the list moves its own
  // current row.
  dialog->SelectRows({1, 2});
  // b and c move above a, and the selection moves with them from rows 1 and 2 to rows 0 and 1. The
  // key press down then restores the first order.
  QTest::keyClick(dialog->FileList(), Qt::Key_Up);
  EXPECT_EQ(dialog->GetSelectedItems(), (std::vector<int>{0, 1}));
  EXPECT_EQ(Utf8(dialog->RowEntry(0)->path), Src("b.pdf"));
  QTest::keyClick(dialog->FileList(), Qt::Key_Down);
  EXPECT_EQ(dialog->GetSelectedItems(), (std::vector<int>{1, 2}));
  EXPECT_EQ(Utf8(dialog->RowEntry(0)->path), Src("a.pdf"));
  // Removing rows 3 and 5 selects row 2; each row keeps its own entry.
  dialog->SelectRows({3, 5});
  dialog->RemoveSelected();
  EXPECT_EQ(dialog->GetSelectedItems(), (std::vector<int>{2}));
  ASSERT_EQ(dialog->FileList()->GetItemCount(), 4);
  // a, b, c and e are left. The text of a row and the entry behind it are kept apart, so both are
  // compared to show that removal did not shift one against the other.
  for (int row = 0; row < 4; ++row) EXPECT_EQ(Utf8(dialog->RowEntry(row)->path), Utf8(dialog->FileList()->GetPath(row)));
  // A dropped Word document comes in marked, without checks; a dropped file
  // without extension cancels the whole drop.
  std::ofstream(Src("letter.docx")) << "not a pdf";
  std::ofstream(Src("README")) << "x";
  // The Word file would be accepted alone, as the next drop shows; here it is lost together with
  // README.
  Drop(dialog->FileList(), {Src("letter.docx"), Src("README")});
  EXPECT_EQ(dialog->FileList()->GetItemCount(), 4);
  Drop(dialog->FileList(), {Src("letter.docx")});
  ASSERT_EQ(dialog->FileList()->GetItemCount(), 5);
  EXPECT_EQ(dialog->RowEntry(4)->nonPdf, 1);
  // Delete removes the selection.
  dialog->SelectRows({4});
  QTest::keyClick(dialog->FileList(), Qt::Key_Delete);
  EXPECT_EQ(dialog->FileList()->GetItemCount(), 4);
  // OK hands the rows over in order.
  dialog->OnOK();
  // The Word file is gone again, so the four PDF files remain, with a.pdf still first after the
  // moves up and down.
  ASSERT_EQ(dialog->GetFileEntries().size(), 4u);
  EXPECT_EQ(Utf8(dialog->GetFileEntries()[0]->path), Src("a.pdf"));
}

TEST_F(AddFilesTest, AnOpenDocumentIsFoundByItsExactPath) {
  IPDE_PEDocument* pDoc = OpenBytes("src/Open.pdf", LetterPdf(2));
  ASSERT_NE(pDoc, nullptr);
  auto dialog = Dialog(0);
  auto entry = dialog->MakeFileEntry(W(Src("Open.pdf")), TRUE);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->pDocument, pDoc);
  WriteLetters(Src("open.pdf"), 1);  // another file on Linux
  // The two names differ only in case. Matching them loosely would tie this file to the open
  // document and number the wrong one.
  entry = dialog->MakeFileEntry(W(Src("open.pdf")), TRUE);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->pDocument, nullptr);
}

// ---- Output Options --------------------------------------------------------------------

class OutputOptionsTest : public BatesBatchTest {
 protected:
  std::unique_ptr<CPDE_PDOutputDlg> Dialog(int mode, const std::function<void(CPDE_PDOutputDlg&)>& set = {}) {
    auto dialog = std::make_unique<CPDE_PDOutputDlg>(module_, nullptr);
    // The values are set before Create because the start state of the controls is derived from
    // them there.
    if (set) set(*dialog);
    dialog->Create(mode);
    return dialog;
  }
  static bool Checked(platform::CDialog& d, UINT id) { return d.IsDlgButtonChecked(id) == platform::BST_CHECKED; }
  // Acts like a click by the user: the control changes first, then the handler runs. A radio
  // button is set within its whole group, a check box is flipped. The handler may put the state
  // back, as it does when unchecking the overwrite box is refused.
  static void Click(platform::CDialog& d, UINT id) {
    const std::vector<UINT> group = d.GetRadioGroup(id);
    if (!group.empty())
      d.CheckRadioButton(group.front(), group.back(), id);
    else
      d.CheckDlgButton(id, Checked(d, id) ? platform::BST_UNCHECKED : platform::BST_CHECKED);
    d.OnCommand(id, BN_CLICKED);
  }
  using OD = CPDE_PDOutputDlg;
};

TEST_F(OutputOptionsTest, RemovingHidesRangeNamesAndTheLogAndIsShorter) {
  auto adding = Dialog(0), removing = Dialog(1);
  // At 96 dpi the removing form is 105 pixels shorter. The row for range names takes 35 of them,
  // which is how far the overwrite box moves up; the other 70 lie below it, so OK moves up by the
  // full 105.
  EXPECT_EQ(adding->height() - removing->height(), platform::ScaleFrom96(105));
  EXPECT_EQ(adding->GetDlgItemRect(IDOK).top() - removing->GetDlgItemRect(IDOK).top(), platform::ScaleFrom96(105));
  EXPECT_EQ(adding->GetDlgItemRect(OD::kOverwrite).top() - removing->GetDlgItemRect(OD::kOverwrite).top(),
            platform::ScaleFrom96(35));
  EXPECT_EQ(adding->GetDlgItemRect(OD::kNamingGroup).height() - removing->GetDlgItemRect(OD::kNamingGroup).height(),
            platform::ScaleFrom96(35));
  for (UINT id : {OD::kBatesNames, OD::kLogGroup, OD::kCreateLog, OD::kChangeLog, OD::kLogText}) {
    // The dialogs are never shown here, so isVisible() would be false for each control.
    // isVisibleTo() asks whether the control would appear if the dialog were shown.
    EXPECT_TRUE(adding->GetDlgItem(id)->isVisibleTo(adding.get())) << id;
    EXPECT_FALSE(removing->GetDlgItem(id)->isVisibleTo(removing.get())) << id;
  }
  // The start state follows the values given.
  auto given = Dialog(0, [&](OD& d) {
    d.m_TargetFolder = W(Path("out"));
    d.m_Prefix = u"p-";
    d.m_LogFolder = W(Path("log"));
  });
  // Each value that is not empty has switched on its option: a folder, a prefix and a log folder.
  EXPECT_TRUE(Checked(*given, OD::kOtherFolder));
  EXPECT_TRUE(given->IsDlgItemEnabled(OD::kBrowse));
  EXPECT_TRUE(Checked(*given, OD::kAddToNames));
  EXPECT_EQ(Utf8(given->GetDlgItemText(OD::kPrefix)), "p-");
  EXPECT_TRUE(Checked(*given, OD::kCreateLog));
  EXPECT_EQ(Utf8(given->GetDlgItemText(OD::kLogText)), Path("log"));
}

TEST_F(OutputOptionsTest, OverwritingNamesAndTheLogFolder) {
  // Same folder, names kept: the box cannot be unchecked.
  auto dialog = Dialog(0);
  // The click unchecks the box, then the handler gives the message and checks it again, because
  // same folder and same names leave no other outcome than overwriting.
  Click(*dialog, OD::kOverwrite);
  EXPECT_EQ(Asked(4432), 1);
  EXPECT_EQ(Utf8(T(4432)).find("These settings you selected will overwrite existing files.\r\nPlease"), 0u);
  EXPECT_TRUE(Checked(*dialog, OD::kOverwrite));
  // With a prefix added it can.
  Click(*dialog, OD::kAddToNames);
  EXPECT_TRUE(dialog->IsDlgItemEnabled(OD::kPrefix));
  auto* pPrefix = qobject_cast<QLineEdit*>(dialog->GetDlgItem(OD::kPrefix));
  // Typed key by key, so that each character passes the field's own check, as it would at the
  // keyboard.
  QTest::keyClicks(pPrefix, "v2-");
  Click(*dialog, OD::kOverwrite);
  EXPECT_FALSE(Checked(*dialog, OD::kOverwrite));
  // Still 1: unchecking the box with a prefix in place brought no second message.
  EXPECT_EQ(Asked(4432), 1);
  // Typed forbidden characters are refused with 4433.
  for (const char* typed : {"?", "\""}) {
    QTest::keyClicks(pPrefix, typed);
    EXPECT_EQ(pPrefix->text(), QStringLiteral("v2-"));
  }
  EXPECT_EQ(Asked(4433), 2);
  // Pasted ones get as far as OK, which refuses them.
  pPrefix->setText(QStringLiteral("../x"));
  // setText() went round the check on typing, so OK is the last place to stop the separator. It
  // refuses, and m_Prefix stays empty because nothing is handed over.
  dialog->OnOK();
  EXPECT_EQ(Asked(4433), 3);
  EXPECT_TRUE(dialog->m_Prefix.IsEmpty());
  pPrefix->setText(QStringLiteral("x-"));
  dialog->OnOK();
  EXPECT_EQ(Utf8(dialog->m_Prefix), "x-");
  EXPECT_EQ(dialog->m_bOverwrite, 0);
  // Keeping the names after typing a prefix delivers none.
  auto kept = Dialog(0, [](OD& d) { d.m_Prefix = u"p-"; });
  // The dialog was given "p-" and started with the prefix option on. Choosing to keep the names
  // must empty the value, or the outputs would still be renamed.
  Click(*kept, OD::kKeepNames);
  kept->OnOK();
  EXPECT_TRUE(kept->m_Prefix.IsEmpty());
  // The log proposes the desktop folder.
  const std::string config = Path("config");
  fs::create_directories(config);
  fs::create_directories(Path("Desk"));
  std::ofstream(config + "/user-dirs.dirs") << "XDG_DESKTOP_DIR=\"" << Path("Desk") << "\"\n";
  // On Linux the desktop folder is read from user-dirs.dirs in this configuration folder. The
  // variable points at the test's own copy, so the result does not depend on the user's desktop.
  fvtest::ScopedEnv xdg("XDG_CONFIG_HOME", config.c_str());
  auto logging = Dialog(0);
  Click(*logging, OD::kCreateLog);
  EXPECT_EQ(Utf8(logging->GetDlgItemText(OD::kLogText)), Path("Desk"));
  EXPECT_TRUE(logging->IsDlgItemEnabled(OD::kChangeLog));
  // The second click switches the log off again. The proposed folder must go as well, because an
  // empty log folder is what tells the job to write no log.
  Click(*logging, OD::kCreateLog);
  EXPECT_TRUE(logging->GetDlgItemText(OD::kLogText).IsEmpty());
  logging->OnOK();
  EXPECT_TRUE(logging->m_LogFolder.IsEmpty());
}

// ---- Warnings and Errors ---------------------------------------------------------------

TEST_F(BatesBatchTest, WarningsAndErrorsListBothKinds) {
  std::vector<PDE_PD_BATCH_RESULT> results(2);
  // The two results differ in kind and in how the target is given: a bare name in the first, a
  // whole path in the second. The dialog shows each as it stands.
  results[0] = {1, u"a.pdf", u"a.pdf", 0};
  results[1] = {2, u"b.pdf", u"/gone/b.pdf", 1};
  CPDE_PDErrorDlg dialog(module_, nullptr);
  ASSERT_TRUE(dialog.Create(results));
  EXPECT_EQ(Utf8(dialog.GetWindowText()), "Warnings and Errors");
  auto* pTree = qobject_cast<QTreeWidget*>(dialog.GetDlgItem(CPDE_PDErrorDlg::kTree));
  ASSERT_NE(pTree, nullptr);
  ASSERT_EQ(pTree->topLevelItemCount(), 2);
  // Each result is a heading, chosen by its kind, with three rows below it. When there is no
  // status its row stays as an empty one, so the target is the third child in both.
  const std::vector<std::vector<std::string>> expected = {
      {Utf8(T(4497)), "Source file: a.pdf", "Status: Saving", "Target file: a.pdf"},
      {Utf8(T(4510)), "Source file: b.pdf", "", "Target file: /gone/b.pdf"},
  };
  for (int i = 0; i < 2; ++i) {
    QTreeWidgetItem* pRoot = pTree->topLevelItem(i);
    EXPECT_TRUE(pRoot->isExpanded());
    std::vector<std::string> texts = {pRoot->text(0).toStdString()};
    for (int c = 0; c < pRoot->childCount(); ++c) texts.push_back(pRoot->child(c)->text(0).toStdString());
    EXPECT_EQ(texts, expected[static_cast<size_t>(i)]);
  }
  // Every row is 20 pixels high.
  dialog.show();
  // Rows have a rectangle only after the tree has been laid out, so the dialog is shown and its
  // pending events are handled first.
  QApplication::processEvents();
  for (QTreeWidgetItem* pItem : {pTree->topLevelItem(0), pTree->topLevelItem(1)->child(2)})
    EXPECT_EQ(pTree->visualItemRect(pItem).height(), platform::ScaleFrom96(CPDE_PDErrorDlg::kItemHeight));
}

// ---- The commands ----------------------------------------------------------------------

class BatesCommandTest : public BatesBatchTest {
 protected:
  void SetUp() override {
    BatesBatchTest::SetUp();
    app_->SetMainHWnd(platform::WindowFromWidget(&main_));
    module_->LoadToolPaneButtons();
    // Choose() reads the last of these buttons by index; a failure here stops the test before that
    // happens.
    ASSERT_EQ(ui_->buttons.size(), 5u);
  }
  // Runs a command the way the task pane does: the menu's answer is queued, then the button's
  // drop-down callback is called. The dialogs of the command run inside this call, so a
  // ModalScript has to be set up before it.
  void Choose(UINT command) {
    const PDE_ToolPaneButtonInfo& info = ui_->buttons[4];
    modal_.QueueMenuCommand(command);
    reinterpret_cast<PDE_DropDownProc>(info.pCallback2)(info.userData, 0, 0, 100, 20);
  }
  // An action for the Add Files dialog: lists the paths and confirms.
  static std::function<void(QWidget*)> ListAndConfirm(std::vector<std::string> paths, std::string* pCaption = nullptr) {
    // The paths are copied because the action runs later, when the caller's list may be gone.
    // pCaption is a plain pointer, so its string must outlive the script.
    return [paths, pCaption](QWidget* w) {
      auto* pDialog = dynamic_cast<CPDE_AddFilesDlg*>(w);
      ASSERT_NE(pDialog, nullptr);
      if (pCaption) *pCaption = Utf8(pDialog->GetWindowText());
      for (const std::string& path : paths) pDialog->FileList()->AddFile(W(path));
      pDialog->OnOK();
    };
  }
  QWidget main_;
};

TEST_F(BatesCommandTest, AddNumbersTheListedFilesThroughTheBatesForm) {
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  const std::string first = WriteLetters(Src("first.pdf"), 2), second = WriteLetters(Src("second.pdf"), 3);
  std::string caption;
  // The actions follow the order of the dialogs: first the file list, then the settings form,
  // which must have come up in its Bates form.
  ModalScript script({ListAndConfirm({first, second}, &caption), [](QWidget* w) {
                        auto* pDialog = dynamic_cast<CPDE_PDHeaderFooterSettingsDlg*>(w);
                        ASSERT_NE(pDialog, nullptr);
                        EXPECT_EQ(pDialog->IsBates(), 1);
                        qobject_cast<QPlainTextEdit*>(pDialog->GetDlgItem(CPDE_PDHeaderFooterSettingsDlg::kFooterRight))
                            ->setPlainText("<<Bates Number#6#100#BN#>>");
                        pDialog->GetSettings().m_FontName = u"Helvetica";
                        pDialog->OnOK();
                      }});
  Choose(CPDE_PD_UIMgr::kAddCommand);
  EXPECT_EQ(script.Ran(), 2);
  EXPECT_EQ(caption, "Add Bates Numbering");
  EXPECT_EQ(Utf8(modal_.MessageBoxCalls().back().text), "Bates Number has been successfully applied to 2 of 2 PDF file.");
  int64_t n = 100;
  // No output options were set in the list dialog, so the numbers are looked for in the source
  // files themselves.
  for (const std::string& path : {first, second})
    for (const std::string& page : PageTexts(path)) EXPECT_NE(page.find(Bates(n++)), std::string::npos);
  // Two and three pages from 100 end at 105, which proves that no page was left out of the loop.
  EXPECT_EQ(n, 105);
}

TEST_F(BatesCommandTest, OnlyNonPdfFilesGiveNoJob) {
  std::ofstream(Src("letter.docx")) << "x";
  // A single answer is enough: the run has to stop with a message after the list, before the
  // settings form.
  ModalScript script({ListAndConfirm({Src("letter.docx")})});
  Choose(CPDE_PD_UIMgr::kAddCommand);
  EXPECT_EQ(script.Ran(), 1);  // no settings dialog
  EXPECT_EQ(Asked(4430), 1);
}

TEST_F(BatesCommandTest, ACancelledRunKeepsEarlierChangesMarked) {
  SavingDocSource* pSource = nullptr;
  IPDE_PEDocument* pEdited = OpenSaving(WriteLetters(Src("edited.pdf"), 2), &pSource);
  IPDE_PEDocument* pClean = OpenSaving(WriteLetters(Src("clean.pdf"), 2));
  ASSERT_TRUE(pEdited && pClean);
  // One document has changes from before the run and the other has none. Both must come out of a
  // cancelled run as they went in.
  pEdited->SetModified();
  ModalScript script({ListAndConfirm({Src("edited.pdf"), Src("clean.pdf")}), [](QWidget* w) {
                        // Cast to the common base class, since cancelling needs nothing from the
                        // settings form itself.
                        auto* pDialog = dynamic_cast<platform::CDialog*>(w);
                        ASSERT_NE(pDialog, nullptr);
                        pDialog->OnCancel();
                      }});
  Choose(CPDE_PD_UIMgr::kAddCommand);
  EXPECT_EQ(script.Ran(), 2);
  EXPECT_TRUE(pEdited->IsModified());
  EXPECT_FALSE(pClean->IsModified());
  // Cancelling must not save the earlier changes on its own either.
  EXPECT_EQ(pSource->inPlaceSaves, 0);
}

TEST_F(BatesCommandTest, RemoveWorksOnTheActiveDocumentOrOnAList) {
  // With an active document the list never shows.
  IPDE_PEDocument* pDoc = OpenBytes("src/active.pdf", LetterPdf(2));
  ASSERT_NE(pDoc, nullptr);
  {
    // This answer is not expected to run. It is there so that a list opened by mistake would be
    // closed and counted, and would not block the test.
    ModalScript script({[](QWidget* w) { static_cast<QDialog*>(w)->reject(); }});
    Choose(CPDE_PD_UIMgr::kRemoveCommand);
    EXPECT_EQ(script.Ran(), 0);
    EXPECT_EQ(Asked(4506), 1);  // nothing to remove
  }
  // Without one: the list in its removing form.
  app_->SetActiveDocument(nullptr);
  const std::string numbered = WriteLetters(Src("numbered.pdf"), 2);
  {
    Entry(numbered);
    // The file is numbered by a job directly, not through the command, so the script below sees
    // the dialogs of the removal alone.
    Job job(Mgr());
    job.BuildBatesElements(Entries(), Mgr());
    _tagPDE_PD_HAFSETTINGS settings;
    UseBatesFooter(settings);
    std::vector<PDE_PD_BATCH_RESULT> errors;
    ASSERT_EQ(job.ApplyToAll(settings, PDE_PD_OUTPUT_OPTIONS(), &errors), 1);
  }
  std::string caption;
  ModalScript script({ListAndConfirm({numbered}, &caption)});
  Choose(CPDE_PD_UIMgr::kRemoveCommand);
  EXPECT_EQ(caption, "Remove Bates Numbering");
  // The service returns the message as it was shown, and it is compared letter by letter, spelling
  // included.
  EXPECT_EQ(Utf8(modal_.MessageBoxCalls().back().text),
            "Bates Numbering has been successfully removed form 1 of 1 PDF files.");
  EXPECT_EQ(fvtest::PdfToText(numbered).output.find("BN0001"), std::string::npos);
}

// "Create log file" with a log folder that is not there: the files are
// numbered and counted, and the run then says that its log was not written
// and why.
TEST_F(BatesCommandTest, ALogThatCannotBeWrittenIsReported) {
  const std::string first = WriteLetters(Src("first.pdf"), 1);
  const std::string missing = Path("no such folder");
  ModalScript script({[&](QWidget* w) {
                        auto* pDialog = dynamic_cast<CPDE_AddFilesDlg*>(w);
                        ASSERT_NE(pDialog, nullptr);
                        pDialog->FileList()->AddFile(W(first));
                        // The options are written straight into the list dialog before OK, which
                        // spares the test the Output Options dialog.
                        pDialog->GetOutputOptions().targetFolder = W(Path("out"));
                        pDialog->GetOutputOptions().logFolder = W(missing);
                        pDialog->OnOK();
                      },
                      [](QWidget* w) {
                        auto* pDialog = dynamic_cast<CPDE_PDHeaderFooterSettingsDlg*>(w);
                        ASSERT_NE(pDialog, nullptr);
                        qobject_cast<QPlainTextEdit*>(pDialog->GetDlgItem(CPDE_PDHeaderFooterSettingsDlg::kFooterRight))
                            ->setPlainText("<<Bates Number#6#1#BN#>>");
                        pDialog->OnOK();
                      }});
  Choose(CPDE_PD_UIMgr::kAddCommand);
  EXPECT_EQ(script.Ran(), 2);
  const auto& calls = modal_.MessageBoxCalls();
  ASSERT_GE(calls.size(), 2u);
  // The success message comes first and the one about the log after it, so it is looked up second
  // from the end.
  EXPECT_EQ(Utf8(calls[calls.size() - 2].text), "Bates Number has been successfully applied to 1 of 1 PDF file.");
  EXPECT_EQ(Utf8(calls.back().text),
            "The log file could not be written:\n" + missing + "/Bates.log: No such file or directory");
  EXPECT_NE(fvtest::PdfToText(Out("first.pdf")).output.find("BN000001"), std::string::npos);
  // The missing folder is reported and not made on the way.
  EXPECT_FALSE(fs::exists(missing));
}

TEST_F(BatesCommandTest, FailuresAreShownInWarningsAndErrors) {
  const std::string first = WriteLetters(Src("first.pdf"), 1);
  // An output of the same name is already there; together with overwrite = 0 below, this makes the
  // one file fail.
  WriteLetters(Out("first.pdf"), 1);
  std::vector<std::string> shown;
  ModalScript script({[&](QWidget* w) {
                        auto* pDialog = dynamic_cast<CPDE_AddFilesDlg*>(w);
                        ASSERT_NE(pDialog, nullptr);
                        pDialog->FileList()->AddFile(W(first));
                        pDialog->GetOutputOptions().targetFolder = W(Path("out"));
                        pDialog->GetOutputOptions().overwrite = 0;
                        pDialog->OnOK();
                      },
                      [](QWidget* w) {
                        auto* pDialog = dynamic_cast<CPDE_PDHeaderFooterSettingsDlg*>(w);
                        ASSERT_NE(pDialog, nullptr);
                        qobject_cast<QPlainTextEdit*>(pDialog->GetDlgItem(CPDE_PDHeaderFooterSettingsDlg::kFooterRight))
                            ->setPlainText("<<Bates Number#6#1#BN#>>");
                        pDialog->OnOK();
                      },
                      [&](QWidget* w) {
                        auto* pDialog = dynamic_cast<CPDE_PDErrorDlg*>(w);
                        ASSERT_NE(pDialog, nullptr);
                        auto* pTree = qobject_cast<QTreeWidget*>(pDialog->GetDlgItem(CPDE_PDErrorDlg::kTree));
                        // The heading is copied out while the dialog is open, since its tree may
                        // be gone once the command returns.
                        shown.push_back(pTree->topLevelItem(0)->text(0).toStdString());
                        pDialog->OnOK();
                      }});
  Choose(CPDE_PD_UIMgr::kAddCommand);
  EXPECT_EQ(script.Ran(), 3);
  EXPECT_EQ(shown, (std::vector<std::string>{Utf8(T(4497))}));
  // The count is announced even when nothing was saved, and the failed file still counts in the
  // total of 1.
  EXPECT_EQ(Utf8(modal_.MessageBoxCalls().back().text), "Bates Number has been successfully applied to 0 of 1 PDF file.");
}

}  // namespace
}  // namespace pdtest
