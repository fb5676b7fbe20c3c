// Splitting several files in one run: how files enter the list (the file
// picker, dropped files, the open documents) and the checks and questions
// each passes; the Select Files dialog offscreen (rows, sizes, removing,
// moving, drops, Cancel); and a run over the list in the order shown.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "api/IGlobalWnd.h"
#include "api/IReader_UIMgr.h"
#include "api/IReader_UIProgress.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/app_host.h"
#include "app/core/localisation.h"
#include "app/core/tests/document_test_env.h"
#include "app/core/tests/page_fixture.h"
#include "app/dialogs/common/CPDE_CMDlg_NumberSpinEdit.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Parser.h"
#include "organizer/FileInfo.h"
#include "organizer/split/CPDE_POOpenPOFilesDlg.h"
#include "organizer/split/CPDE_POSplitDlg.h"
#include "organizer/split/CPDE_POSplitFilesDlg.h"
#include "organizer/split/split_intake.h"
#include "organizer/tests/organizer_test_ui.h"
#include "platform/ui/qt_string.h"
#include "platform/win_window_types.h"
#include "testing/needs.h"
#include "testing/pdf_bytes.h"
#include "testing/ui/OnNextModal.h"

namespace fvtest {
namespace {

std::string U8(const CFX_WideString& text) { return text.UTF8Encode().c_str(); }
CFX_WideString W(const std::string& text) { return CFX_WideString::FromUTF8(text); }

// What the user was asked and told, in order.
using EventLog = std::vector<std::string>;

// The shared dialogs as the intake uses them, answering through the
// scripted modal service: password prompts take its queued passwords, the
// large-file question (for the files marked large) its queued answer.
class ScriptedDialogs : public IPDE_Module, public IGlobalWnd {
 public:
  // The log belongs to the fixture and is shared with its UI manager, so prompts and messages
  // appear in one sequence.
  explicit ScriptedDialogs(EventLog* log) : log_(log) {}
  // IntakeHost hands out this object under the same name, which is how the intake's password and
  // large-file questions arrive here.
  CFX_ByteString GetName() override { return "CommnCtrls"; }
  int ShowColorPanel(HWND, const FX_RECT&, COLORREF, COLORREF*) override { return 0; }
  int ShowColorPanelWithNone(HWND, const FX_RECT&, int, COLORREF, int*, COLORREF*) override { return 0; }
  CFX_WideString BrowseIconImage(HWND) override { return {}; }
  int SelectFileFormat(HWND, const CFX_Int32Array&, int&) override { return 0; }
  void ShowGotoPageDialog(IPDE_PageView*, uint32_t, PDE_GotoPageEndProc, IGW_GotoPageView_Notify*) override {}
  int BrowseAnyFile(HWND, CFX_WideString&) override { return 0; }
  int EditURL(HWND, CFX_WideString&) override { return 0; }
  int SelectShowHideField(HWND, IPDE_PEDocument*, int&, CPDF_FormField*&) override { return 0; }
  int SelectMenuItem(HWND, CFX_ByteString&) override { return 0; }
  int EditSubmitForm(HWND, IPDE_PEDocument*, int&, int&, CFX_WideString&, int&, PDE_FormFieldArray&, int&,
                     CFX_WideString&, CFX_WideString&) override {
    return 0;
  }
  int EditResetForm(HWND, IPDE_PEDocument*, int&, PDE_FormFieldArray&) override { return 0; }
  int EditJavaScript(HWND, CFX_WideString&) override { return 0; }
  int EditCalculationOrder(HWND, PDE_FormFieldArray&) override { return 0; }
  int BrowseFormDataFile(HWND, int, CFX_WideString&, int) override { return 0; }
  int Reserved14(PDE_Value, PDE_Value) override { return 0; }
  int Reserved15(PDE_Value, PDE_Value) override { return 0; }
  int Reserved16(PDE_Value, PDE_Value, PDE_Value, PDE_Value, PDE_Value) override { return 0; }
  void CloseGotoPageDialogs(IPDE_DocView*) override {}
  int Reserved18(PDE_Value, PDE_Value, PDE_Value, PDE_Value, PDE_Value, PDE_Value, PDE_Value, PDE_Value,
                 PDE_Value) override {
    return 0;
  }
  // A nonzero kind is logged as a permission prompt, matching the 0 and 1 the intake passes. The
  // result of the scripted service is returned as it is, and the intake takes 0 as Cancel.
  int AskDocumentPassword(const CFX_WideString& fileName, int nKind, CFX_WideString& password,
                          const CFX_WideString&) override {
    log_->push_back(std::string(nKind ? "permission password " : "open password ") + U8(fileName));
    return platform::GetModalService()->GetPassword(nullptr, fileName, &password);
  }
  int Reserved20(void*, CFX_WideString, PDE_Value) override { return 0; }
  HCERTSTORE AddDigitalId(HWND, CFX_WideString&, CFX_WideString&) override { return nullptr; }
  int SyncDigitalIds() override { return 0; }
  HCERTSTORE OpenDigitalIdStore() override { return nullptr; }
  int FindDigitalIdFile(PCCERT_CONTEXT, CFX_WideString&, CFX_WideString&) override { return 0; }
  int ConfirmLargeFile(CPDF_Document* pDoc, const CFX_WideString& path, int bAsk, int* pAnswer, int, int*,
                       int nPageLimit, int nSizeLimitMB) override {
    // Recorded before the early return, so the limits can be checked even for a file that raises
    // no question.
    limits = {nPageLimit, nSizeLimitMB};
    // Returning 1 means there is nothing to ask. The intake passes a null document and the full
    // path, so the set must hold full paths, not bare names.
    if (pDoc || !large.count(U8(path)))
      return 1;
    // Only the file name is logged, which keeps the expected texts free of the test folder.
    log_->push_back("large " + QFileInfo(platform::ToQString(path)).fileName().toStdString());
    // The answer goes out through the pointer while the result is 0; CheckSplitFile needs both to
    // see that the user declined.
    if (bAsk && pAnswer)
      *pAnswer = platform::GetModalService()->MessageBox(nullptr, u"large", CFX_WideString(), MB_YESNO);
    return 0;
  }

  std::set<std::string> large;
  std::pair<int, int> limits{0, 0};

 private:
  EventLog* log_;
};

// An application whose only difference is the module it returns for the shared dialogs; other
// names go to the real lookup.
class IntakeHost : public CPE_AppImpl {
 public:
  IntakeHost(std::unique_ptr<IReader_UIMgr> ui, EventLog* log) : CPE_AppImpl(std::move(ui)), dialogs(log) {}
  IPDE_Module* GetModuleByName(CFX_ByteString name) override {
    return name == "CommnCtrls" ? &dialogs : CPE_AppImpl::GetModuleByName(name);
  }
  // Public so that a test can mark files as large and read back the limits.
  ScriptedDialogs dialogs;
};

// An open document that was never saved (the host asks for a name first).
class UnsavedSource : public TestDocSource {
 public:
  int NeedsNewName() const override { return 1; }
};

class SplitFilesTest : public DocumentTest {
 protected:
  void SetUp() override {
    // The host that is already there is destroyed before its replacement is built.
    app_.reset();
    auto host = std::make_unique<IntakeHost>(std::make_unique<ModalProgressUIMgr>(&log_), &log_);
    // A plain pointer taken before ownership moves to app_; it is valid as long as app_ holds this
    // host.
    host_ = host.get();
    app_ = std::move(host);
    SetHostApp(app_.get());
    SetAppRegistryNames(u"Corvalis", u"Folivane");
    // The flag is a global that outlives a test, so a portfolio test run earlier would otherwise
    // silence the message here.
    SetPortfolioWarningShown(0);
    // Files the split opens get documents without windows, with the
    // password the split hands on.
    InstallDocumentOpener(app_.get(), &opened_, &log_);
  }
  void TearDown() override {
    // Puts the language back even when a failed assertion left a test before its own reset.
    SetLanguageId(0);
    // The active document belongs to one of the sources, so the application must let go of it
    // before they are destroyed.
    app_->SetActiveDocument(nullptr);
    sources_.clear();
    opened_.clear();
  }

  // A PDF of `pages` pages printing "Page N", with extra catalog and
  // trailer entries.
  std::string Pdf(const std::string& name, int pages = 2, const std::string& catalog = "",
                  const std::string& trailer = "") {
    // Body k is object k + 1: the catalog is 1 and the page tree is 2. The tree's body stays empty
    // until the page references are known.
    std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R " + catalog + " >>", ""};
    std::string kids;
    for (int i = 0; i < pages; ++i) {
      // Each page takes two objects, itself and its content stream. Two pages give pages 3 and 5
      // with contents 4 and 6, and the kids "3 0 R 5 0 R".
      const int page = 3 + 2 * i;
      kids += std::to_string(page) + " 0 R ";
      const std::string text = "BT /F 24 Tf 72 700 Td (Page " + std::to_string(i + 1) + ") Tj ET";
      bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " +
                       std::to_string(page + 1) +
                       " 0 R /Resources << /Font << /F << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> "
                       ">> >> >>");
      // The length covers the text alone, not the line feeds around it.
      bodies.push_back("<< /Length " + std::to_string(text.size()) + " >>\nstream\n" + text + "\nendstream");
    }
    bodies[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>";
    const std::string path = Path(name);
    // Names may contain folders, as in "folder/sub/y.pdf", which must exist before the file is
    // written.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << MakePdfBytes(bodies, trailer);
    return path;
  }
  // The same file encrypted with the user and owner passwords.
  std::string Encrypted(const std::string& name, const std::string& user, const std::string& owner) {
    // The unencrypted file exists only as input: the creator works on the parser's document, so it
    // is removed after the encrypted copy has been written. An empty user password gives a file
    // that opens without a prompt but still has an owner password.
    const std::string plain = Pdf(name + ".plain.pdf");
    CPDF_Parser parser;
    EXPECT_EQ(parser.StartParse(plain.c_str()), 0u);
    const std::string path = Path(name);
    CPDF_Creator creator(parser.GetDocument());
    EXPECT_TRUE(creator.SetStandardSecurity(0xFFFFFFFC, CFX_ByteString(user.c_str()), CFX_ByteString(owner.c_str()),
                                            2, 32, TRUE));
    EXPECT_TRUE(creator.Create(path.c_str()));
    std::filesystem::remove(plain);
    return path;
  }
  // The source stays in sources_ until TearDown, so the returned document remains valid for the
  // whole test.
  IPDE_PEDocument* OpenActive(const std::string& path) {
    sources_.push_back(std::make_unique<TestDocSource>());
    EXPECT_EQ(sources_.back()->OpenFile(path), 1);
    app_->SetActiveDocument(sources_.back()->GetDocumentImpl());
    return sources_.back()->GetDocumentImpl();
  }
  // Builds the entry straight from the path, without CheckSplitFile, so no prompt or message is
  // logged for it.
  static std::unique_ptr<FileInfo> Entry(const std::string& path) {
    return std::make_unique<FileInfo>(FileInfo::FromPath(W(path)));
  }
  static std::vector<std::string> Names(const SplitFileList& list) {
    std::vector<std::string> names;
    for (const auto& pEntry : list)
      names.push_back(U8(pEntry->fileName));
    return names;
  }
  static std::vector<std::string> Rows(omg::xlistctrl* pList, int column = 0) {
    std::vector<std::string> rows;
    for (int row = 0; row < pList->GetItemCount(); ++row)
      rows.push_back(U8(pList->GetItemText(row, column)));
    return rows;
  }
  // The returned object must live until the drop has been handled; in the calls below the
  // temporary lasts to the end of the full expression.
  static std::unique_ptr<QMimeData> UriList(const std::vector<std::string>& paths) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const std::string& path : paths)
      urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
    data->setUrls(urls);
    return data;
  }
  // Runs the Select Files dialog on the list; `drive` acts in it before
  // OK (true) or Cancel (false).
  int RunSelectFiles(SplitFileList* pList, const std::function<bool(CPDE_POSplitFilesDlg*)>& drive) {
    CPDE_POSplitFilesDlg dialog(app_.get(), pList);
    // Set up before DoModal, which does not return until the dialog is closed; the driver acts
    // inside it and then closes it.
    OnNextModal driver([&](QWidget* pWidget) {
      auto* pDialog = static_cast<CPDE_POSplitFilesDlg*>(pWidget);
      CPDE_PODlg* pBase = pDialog;
      if (drive(pDialog))
        pBase->OnOK();
      else
        pBase->OnCancel();
    });
    const int result = dialog.DoModal();
    // Without this check a dialog that never came up would let the expectations inside the driver
    // pass unseen.
    EXPECT_TRUE(driver.Ran());
    return result;
  }
  // Swapping empties the log, so each expectation covers just the events since the previous call.
  std::vector<std::string> TakeLog() {
    std::vector<std::string> taken;
    taken.swap(log_);
    return taken;
  }

  EventLog log_;
  IntakeHost* host_ = nullptr;
  std::vector<std::unique_ptr<TestDocSource>> sources_;
  std::vector<std::unique_ptr<TestDocSource>> opened_;
};

// Covers the picker's duplicate handling: by full path, with selection by entry, and one message
// for all duplicates.
TEST_F(SplitFilesTest, ChosenFilesAlreadyListedAreSelectedAndNamedOnce) {
  SplitFileList list;
  omg::xlistctrl rows;
  for (const char* name : {"a.pdf", "b.pdf", "x.pdf"}) {
    list.push_back(Entry(Pdf(name)));
    rows.addTopLevelItem(new QTreeWidgetItem({QString::fromUtf8(name)}));
    SetSplitFileOfRow(&rows, rows.GetItemCount() - 1, list.back().get());
  }
  // Listed rows are found by their entry, wherever the user moved them:
  // the rows show b, x, a.
  rows.SelectRows({0});
  // Moves row 0 behind the others, so list positions and row numbers differ: a.pdf is first in the
  // list but in row 2.
  rows.MoveSelectionTo(-1);
  // Duplicates and new files alternate, which shows that a duplicate does not stop the files after
  // it from being added.
  modal_.QueueOpenFiles({W(Path("a.pdf")), W(Pdf("c.pdf")), W(Path("b.pdf")), W(Pdf("d.pdf")), W(Pdf("e.pdf"))});
  EXPECT_EQ(AddSplitFilesFromDialog(nullptr, app_.get(), &list, &rows), 1);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"a.pdf", "b.pdf", "x.pdf", "c.pdf", "d.pdf", "e.pdf"}));
  // Row 0 is b.pdf and row 2 is a.pdf. Both remain selected because the selection is cleared once,
  // not at each duplicate.
  EXPECT_EQ(rows.GetSelectedRows(), (std::vector<int>{0, 2}));
  // The names follow the order of choice, a before b, not the order of the rows.
  EXPECT_EQ(TakeLog(), std::vector<std::string>{"message \"a.pdf\" ,\"b.pdf\" have been added into the table."});
  // The picker itself sets only the type; the two flags must already be set in the entry that
  // FileInfo::FromPath returns.
  for (size_t i = 3; i < list.size(); ++i)
    EXPECT_TRUE(list[i]->bListed && list[i]->bAccepted && list[i]->nFileTypeId == 6435);
  // The same file twice in one choice is listed once; a name that is not a
  // PDF's is refused by its path.
  modal_.QueueOpenFiles({W(Pdf("f.pdf")), W(Path("f.pdf")), W(Path("notes.txt"))});
  EXPECT_EQ(AddSplitFilesFromDialog(nullptr, app_.get(), &list, &rows), 1);
  EXPECT_EQ(list.back()->fileName, u"f.pdf");
  // Three files at the start, then c, d and e, then f once make seven.
  EXPECT_EQ(list.size(), 7u);
  // The format message comes first although notes.txt was chosen last: it is shown inside the
  // loop, while duplicates are collected and named after it. The text file is never created, so
  // the refusal rests on its name alone.
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"message \"" + Path("notes.txt") + "\" Invalid file format.",
                                                 "message \"f.pdf\" have been added into the table."}));
  // Cancelling the file dialog adds nothing.
  EXPECT_EQ(AddSplitFilesFromDialog(nullptr, app_.get(), &list, &rows), 0);
}

TEST_F(SplitFilesTest, FilesTheSplitCannotUseAreRefusedWithTheirMessages) {
  struct Case {
    std::string name;
    std::string catalog, trailer;
    std::vector<std::string> log;
  };
  const std::string garbage = Path("garbage.pdf");
  // The content has no PDF header, so the parse fails on the format and not on a missing file.
  std::ofstream(garbage) << "not a PDF at all";
  const Case cases[] = {
      {"wrapped.pdf", "", "/Wrapper << /Type /MicrosoftIRMServices >>",
       {"message This file is protected by a rights management service. It cannot be used for this command."}},
      {"garbage.pdf", "", "", {"message Format Error: Not a PDF or corrupted."}},
      {"gone.pdf", "", "", {"message \"gone.pdf\" is not found or could not be opened."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the wrapped case needs a generated PDF. The garbage file has been written above, and
    // gone.pdf is left absent on purpose.
    const std::string path = c.name == "wrapped.pdf" ? Pdf(c.name, 1, c.catalog, c.trailer) : Path(c.name);
    FileInfo entry = FileInfo::FromPath(W(path));
    EXPECT_EQ(CheckSplitFile(app_.get(), &entry), 0);
    EXPECT_EQ(TakeLog(), c.log);
  }
  // Portfolios among several files: one message for the batch, all left
  // out; the plain file is listed.
  SplitFileList list;
  const std::string collection = "/Collection << /Type /Collection >>";
  // A plain file stands between the portfolios, so the test shows both that the batch goes on
  // after a refusal and that the second portfolio is silent.
  modal_.QueueOpenFiles({W(Pdf("p1.pdf", 1, collection)), W(Pdf("plain.pdf")), W(Pdf("p2.pdf", 1, collection))});
  // No list control is passed, which the picker accepts; one file was added, so the result is 1.
  EXPECT_EQ(AddSplitFilesFromDialog(nullptr, app_.get(), &list, nullptr), 1);
  EXPECT_EQ(Names(list), std::vector<std::string>{"plain.pdf"});
  EXPECT_EQ(TakeLog(), std::vector<std::string>{
                           "message The files you selected include PDF Portfolio(s), PDF Portfolio(s) cannot be added. "});
  // The next command shows it again once the flag is cleared.
  SetPortfolioWarningShown(0);
  FileInfo portfolio = FileInfo::FromPath(W(Path("p1.pdf")));
  // Checked directly, without the picker, to show that the flag and the message come from
  // CheckSplitFile.
  EXPECT_EQ(CheckSplitFile(app_.get(), &portfolio), 0);
  EXPECT_TRUE(portfolio.bPortfolio);
  EXPECT_EQ(TakeLog().size(), 1u);
}

// Follows the two password loops: the open password through HandleSplitFileOpenError and the
// permission password through AskSplitFilePermissionPassword.
TEST_F(SplitFilesTest, PasswordsAreAskedUntilRightOrCancelledAndKeptForTheSplit) {
  const std::string locked = Encrypted("locked.pdf", "user", "owner");
  // Open password: the first prompt comes alone, later ones after the
  // message; Cancel leaves the file out.
  FileInfo entry = FileInfo::FromPath(W(locked));
  modal_.QueuePassword(u"wrong");
  modal_.QueuePasswordCancel();
  // The first parse has no password and raises the first prompt; "wrong" fails the second parse,
  // so the message and another prompt follow, and Cancel there refuses the file.
  EXPECT_EQ(CheckSplitFile(app_.get(), &entry), 0);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"open password locked.pdf",
                                                 "message Invalid password. Please input again.",
                                                 "open password locked.pdf"}));
  // The user password opens it; the permission password is asked until it
  // is the owner's.
  entry = FileInfo::FromPath(W(locked));
  // Three answers serve two kinds of prompt: "user" opens the file without owner rights, "nope"
  // fails as the permission password, and "owner" ends that loop. A fresh entry is needed because
  // the old one still holds "wrong" as its open password.
  for (const char16_t* typed : {u"user", u"nope", u"owner"})
    modal_.QueuePassword(typed);
  EXPECT_EQ(CheckSplitFile(app_.get(), &entry), 1);
  // No message stands between the first two prompts, since the open password was right at once.
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"open password locked.pdf", "permission password locked.pdf",
                                                 "message Invalid password. Please input again.",
                                                 "permission password locked.pdf"}));
  // Both passwords are kept apart: the owner's does not replace the one that opened the file.
  EXPECT_EQ(std::string(entry.openPassword.c_str()), "user");
  EXPECT_EQ(std::string(entry.permissionPassword.c_str()), "owner");
  // Only a permission password: cancelling its prompt refuses the file.
  const std::string restricted = Encrypted("restricted.pdf", "", "owner");
  // The empty user password lets the first parse succeed, so the only prompt is for permission.
  FileInfo limited = FileInfo::FromPath(W(restricted));
  modal_.QueuePasswordCancel();
  EXPECT_EQ(CheckSplitFile(app_.get(), &limited), 0);
  EXPECT_EQ(TakeLog(), std::vector<std::string>{"permission password restricted.pdf"});
  EXPECT_TRUE(limited.permissionPassword.IsEmpty());
}

TEST_F(SplitFilesTest, LargeFilesAskFirstAndDroppedFilesAreDescribed) {
  const std::string big = Pdf("big.pdf");
  // Marked by its full path, because that is what the intake passes to the question.
  host_->dialogs.large.insert(big);
  // Both answers get a new entry, so a declined mark from the first pass cannot leak into the
  // second.
  for (int answer : {IDNO, IDYES}) {
    FileInfo entry = FileInfo::FromPath(W(big));
    modal_.QueueMessageBoxAnswer(answer);
    EXPECT_EQ(CheckSplitFile(app_.get(), &entry), answer == IDYES ? 1 : 0);
    // A refusal by the user is marked in the entry, which tells it from a file refused for its
    // content.
    EXPECT_EQ(entry.bDeclined, answer == IDNO ? 1 : 0);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"large big.pdf"});
  }
  // The limits arrive in the order pages, then megabytes.
  EXPECT_EQ(host_->dialogs.limits, (std::pair<int, int>{250, 30}));
  // A dropped text file is listed as a file of type 0; a PDF with its pages.
  SplitFileList list;
  int unsupported = 0;
  const std::string notes = Path("notes.txt");
  std::ofstream(notes) << "plain text";
  AddDroppedSplitFile(app_.get(), W(notes), &list, &unsupported);
  AddDroppedSplitFile(app_.get(), W(Pdf("three.pdf", 3)), &list, &unsupported);
  ASSERT_EQ(list.size(), 2u);
  // Still 1 after the PDF that followed: a drop sets the flag for an unsupported file but never
  // clears it, so the caller starts it at 0.
  EXPECT_EQ(unsupported, 1);
  EXPECT_EQ(list[0]->nFileTypeId, 0);
  EXPECT_FALSE(list[0]->bAccepted);
  // The text is the description that Qt's MIME database gives for the file.
  EXPECT_EQ(U8(list[0]->typeName), "plain text document");
  EXPECT_EQ(list[1]->nFileTypeId, 6435);
  EXPECT_EQ(list[1]->nPageCount, 3);
  EXPECT_EQ(list[1]->pages.GetSize(), 3);
  EXPECT_TRUE(list[1]->bPagesFilled);
  // A refused drop leaves no entry.
  AddDroppedSplitFile(app_.get(), W(Path("gone.pdf")), &list, &unsupported);
  // The missing file has a PDF's extension, so it goes through CheckSplitFile and is dropped there
  // instead of being listed as type 0.
  EXPECT_EQ(list.size(), 2u);
  // A dropped locked file is listed with its pages once its passwords are
  // given, and keeps both for the split.
  for (const char16_t* typed : {u"user", u"owner"})
    modal_.QueuePassword(typed);
  AddDroppedSplitFile(app_.get(), W(Encrypted("locked.pdf", "user", "owner")), &list, &unsupported);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[2]->nPageCount, 2);
  EXPECT_EQ(list[2]->pages.GetSize(), 2);
  EXPECT_TRUE(list[2]->bPagesFilled);
  EXPECT_EQ(std::string(list[2]->openPassword.c_str()), "user");
  EXPECT_EQ(std::string(list[2]->permissionPassword.c_str()), "owner");
}

// The selection flags must be given only when the active document is still the one from before the
// dialog.
TEST_F(SplitFilesTest, TheOpenDocumentsChooserGivesNothingWhenAnotherDocumentBecameActive) {
  IPDE_PEDocument* pFirst = OpenActive(Pdf("one.pdf"));
  OpenActive(Pdf("two.pdf"));
  // The second item leaves its document pointer null; the chooser is tested here only for its rows
  // and flags.
  const POOpenFileItem items[2] = {{u"/x/one.pdf", u"one.pdf", u"d1", pFirst}, {u"/x/two.pdf", u"two.pdf", u"d2"}};
  // The first pass is the control without a switch; the second makes the same choice but changes
  // the active document before OK.
  for (bool switched : {false, true}) {
    CPDE_POOpenPOFilesDlg chooser(app_.get(), nullptr);
    chooser.SetItems(items, 2);
    OnNextModal driver([&](QWidget*) {
      QTreeWidget* pList = chooser.GetList();
      ASSERT_EQ(pList->topLevelItemCount(), 2);
      EXPECT_EQ(pList->topLevelItem(1)->text(1), "d2");
      // Ctrl+A picks both rows.
      QTest::keyClick(pList, Qt::Key_A, Qt::ControlModifier);
      EXPECT_EQ(pList->selectedItems().size(), 2);
      // Leaving only the second row selected makes the expected flags 0 and 1, which would show a
      // reversed order.
      pList->topLevelItem(0)->setSelected(false);
      if (switched)
        app_->SetActiveDocument(pFirst);
      static_cast<platform::CDialog&>(chooser).OnOK();
    });
    // The dialog still ends with IDOK after the switch, so a caller has to look at the flags and
    // not only at the result.
    EXPECT_EQ(chooser.DoModal(), IDOK);
    if (switched) {
      EXPECT_EQ(chooser.GetSelectionFlags(), nullptr);
    } else {
      ASSERT_NE(chooser.GetSelectionFlags(), nullptr);
      EXPECT_EQ(chooser.GetSelectionFlags()[0], 0);
      EXPECT_EQ(chooser.GetSelectionFlags()[1], 1);
    }
  }
}

// Checks how sizes are written, then how a document without a file appears in the chooser's result
// and in the list.
TEST_F(SplitFilesTest, SizeTextsAndTheUnsavedDocumentsRow) {
  struct Case {
    int size;
    int language;
    const char* text;
  };
  // The step to KB comes above 1024, not at it: 1024 stays in bytes and 1025 gives 1.00 KB. The
  // last value is 3 MB plus half a MB, 3670016 bytes, shown with the decimal comma of language 13.
  const Case cases[] = {
      {1024, 0, "1024 Bytes"}, {1025, 0, "1.00 KB"}, {1048577, 0, "1.00 MB"}, {0, 0, "0 Bytes"},
      {1025, 13, "1,00 KB"},   {3 * 1048576 + 524288, 13, "3,50 MB"},
  };
  for (const Case& c : cases) {
    SetLanguageId(static_cast<WORD>(c.language));
    EXPECT_EQ(U8(CPDE_POSplitFilesDlg::FormatSizeText(app_.get(), c.size)), c.text) << c.size;
  }
  SetLanguageId(0);
  // An open document never saved: its row says so and shows no size.
  OpenActive(Pdf("doc.pdf"));
  sources_.push_back(std::make_unique<UnsavedSource>());
  ASSERT_EQ(sources_.back()->OpenNew(0, 612, 0, 792, "Untitled 1"), 1);
  SplitFileList list;
  list.push_back(Entry(Path("doc.pdf")));
  RunSelectFiles(&list, [&](CPDE_POSplitFilesDlg* pDialog) {
    // Queued before the button is pressed, because the menu takes its answer while
    // OnAddFilesButton runs; this command opens the chooser of open documents.
    modal_.QueueMenuCommand(3142);
    // A second driver inside the first one's callback: the chooser opens on top of the Select
    // Files dialog.
    OnNextModal choose([](QWidget* pChooser) {
      auto* pList = static_cast<CPDE_POOpenPOFilesDlg*>(pChooser)->GetList();
      pList->selectAll();
      static_cast<platform::CDialog*>(pChooser)->OnOK();
    });
    pDialog->OnAddFilesButton();
    // Proves that the menu command did reach the chooser.
    EXPECT_TRUE(choose.Ran());
    EXPECT_EQ(modal_.LastMenu().items.size(), 2u);
    return true;
  });
  // doc.pdf is listed already (named once); the unsaved one comes as it is.
  ASSERT_EQ(Names(list).size(), 2u);
  EXPECT_EQ(list[1]->fileName, u"Untitled 1");
  EXPECT_EQ(Messages().back(), "\"doc.pdf\" have been added into the table.");
  // The dialog is opened again only to read its rows, so it ends with Cancel. Column 1 holds the
  // folder and column 2 the size.
  RunSelectFiles(&list, [&](CPDE_POSplitFilesDlg* pDialog) {
    EXPECT_EQ(Rows(pDialog->GetListCtrl(), 1)[1], "Unsaved file");
    EXPECT_EQ(Rows(pDialog->GetListCtrl(), 2)[1], "0 Bytes");
    EXPECT_EQ(Rows(pDialog->GetListCtrl(), 1)[0], Path(""));
    return false;
  });
}

// Works through the buttons and keys of the list; every step starts from the rows the previous one
// left, so their order matters.
TEST_F(SplitFilesTest, RemovingMovingAndKeysInTheList) {
  SplitFileList list;
  for (const char* name : {"a.pdf", "b.pdf", "c.pdf", "d.pdf"})
    list.push_back(Entry(Pdf(name)));
  RunSelectFiles(&list, [&](CPDE_POSplitFilesDlg* pDialog) {
    auto* pList = pDialog->GetListCtrl();
    EXPECT_EQ(Rows(pList), (std::vector<std::string>{"a.pdf", "b.pdf", "c.pdf", "d.pdf"}));
    EXPECT_EQ(U8(pDialog->GetDlgItemText(1534)), "Total 4 Files");
    // Which buttons a selection allows: none, the first, the last, middle.
    struct State {
      std::vector<int> rows;
      bool remove, up, down;
    };
    // Removing needs any selection, moving up one without the first row, and moving down one
    // without the last. Rows 1 and 2 of four allow all three.
    const State states[] = {
        {{}, false, false, false}, {{0}, true, false, true}, {{3}, true, true, false}, {{1, 2}, true, true, true}};
    for (const State& s : states) {
      pList->SelectRows(s.rows);
      EXPECT_EQ(pDialog->IsDlgItemEnabled(1582), s.remove);
      EXPECT_EQ(pDialog->IsDlgItemEnabled(1586), s.up);
      EXPECT_EQ(pDialog->IsDlgItemEnabled(1585), s.down);
    }
    // Move Down at the end stops; Remove selects the row at the first
    // removed index, or the last row.
    pList->SelectRows({2});
    // Takes c.pdf from row 2 to row 3, the last one, and the selection goes with it; that is why
    // Move Down is disabled next.
    pDialog->OnMoveDown();
    EXPECT_EQ(Rows(pList), (std::vector<std::string>{"a.pdf", "b.pdf", "d.pdf", "c.pdf"}));
    EXPECT_FALSE(pDialog->IsDlgItemEnabled(1585));
    pList->SelectRows({1, 2});
    // Removes b.pdf and d.pdf, at rows 1 and 2. The first removed index is 1, where c.pdf now
    // stands, so that row is selected.
    pDialog->OnRemove();
    EXPECT_EQ(Rows(pList), (std::vector<std::string>{"a.pdf", "c.pdf"}));
    EXPECT_EQ(pList->GetSelectedRows(), std::vector<int>{1});
    EXPECT_EQ(U8(pDialog->GetDlgItemText(1534)), "Total 2 Files");
    // Deletes c.pdf, still selected at row 1. Only one row is left, so index 1 is past the end and
    // the selection falls back to row 0.
    QTest::keyClick(pList, Qt::Key_Delete);
    EXPECT_EQ(pList->GetSelectedRows(), std::vector<int>{0});
    QTest::keyClick(pList, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(pList->GetSelectedRows(), std::vector<int>{0});
    // A row dragged (as the list moves a dropped selection) and OK: the
    // list takes the order shown.
    modal_.QueueOpenFiles({W(Path("b.pdf")), W(Path("d.pdf"))});
    // Both files were removed earlier in this dialog, so they are accepted as new and not reported
    // as already listed.
    pDialog->OnAddFiles();
    EXPECT_EQ(Rows(pList), (std::vector<std::string>{"a.pdf", "b.pdf", "d.pdf"}));
    pList->SelectRows({2});
    // Takes d.pdf from the last row to the first, turning a, b, d into d, a, b.
    pList->MoveSelectionTo(0);
    return true;
  });
  // The caller's list is read after the dialog has closed: OK carries over the row order and the
  // removals.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"d.pdf", "a.pdf", "b.pdf"}));
}

// Covers what a drop can bring: a folder with sub-folders, a mix with an unusable path, a folder
// without PDFs, and a name already listed.
TEST_F(SplitFilesTest, DropsAddFoldersPdfsAndReportNothingToAdd) {
  const std::string folder = Path("folder");
  Pdf("folder/x.pdf");
  Pdf("folder/sub/y.pdf");
  // A text file beside the PDFs shows that a folder's other files are left out without failing the
  // drop.
  std::ofstream(folder + "/z.txt") << "text";
  const std::string empty = Path("empty");
  std::filesystem::create_directories(empty);
  std::ofstream(empty + "/only.txt") << "text";
  std::ofstream(Path("README")) << "no extension";
  SplitFileList list;
  RunSelectFiles(&list, [&](CPDE_POSplitFilesDlg* pDialog) {
    auto* pList = pDialog->GetListCtrl();
    EXPECT_TRUE(pList->AcceptFiles(UriList({folder}).get(), TRUE));
    // In name order, the sub-folder "sub" before the file "x.pdf".
    EXPECT_EQ(Rows(pList), (std::vector<std::string>{"y.pdf", "x.pdf"}));
    // A path without an extension abandons the whole drop.
    EXPECT_FALSE(pList->AcceptFiles(UriList({Pdf("w.pdf"), Path("README")}).get(), TRUE));
    EXPECT_EQ(pList->GetItemCount(), 2);
    // Counted beforehand so that the next check proves exactly one new message.
    const size_t shown = Messages().size();
    // A folder without PDFs: nothing to add, said so.
    EXPECT_FALSE(pList->AcceptFiles(UriList({empty}).get(), TRUE));
    EXPECT_EQ(Messages().size(), shown + 1);
    EXPECT_EQ(Messages().back(),
              "No files will be added to the list, may be the folder is empty or the files' format is not supported.");
    // A dropped file already listed under its name is refused.
    Pdf("other/x.pdf");
    // The two x.pdf files lie in different folders. A drop compares names, while the file picker
    // compares full paths. The drop itself is still reported as handled.
    EXPECT_TRUE(pList->AcceptFiles(UriList({Path("other/x.pdf")}).get(), TRUE));
    EXPECT_EQ(Messages().back(), "\"x.pdf\" have been added into the table.");
    EXPECT_EQ(pList->GetItemCount(), 2);
    return true;
  });
  EXPECT_EQ(Names(list), (std::vector<std::string>{"y.pdf", "x.pdf"}));
  // The folder text ends with a slash, and y.pdf keeps its own sub-folder, not the dropped one.
  EXPECT_EQ(U8(list[0]->folder), folder + "/sub/");
}

// Changes the list in all three ways, adding, removing and moving, and then cancels.
TEST_F(SplitFilesTest, CancelLeavesTheListAsItWas) {
  SplitFileList list;
  list.push_back(Entry(Pdf("a.pdf")));
  list.push_back(Entry(Pdf("b.pdf")));
  // The addresses are remembered, not the names, so that the test can tell the original entries
  // from equal copies.
  const std::vector<FileInfo*> before = {list[0].get(), list[1].get()};
  RunSelectFiles(&list, [&](CPDE_POSplitFilesDlg* pDialog) {
    modal_.QueueOpenFiles({W(Pdf("c.pdf")), W(Pdf("d.pdf")), W(Pdf("e.pdf"))});
    pDialog->OnAddFiles();
    EXPECT_EQ(pDialog->GetListCtrl()->GetItemCount(), 5);
    pDialog->GetListCtrl()->SelectRows({1});
    // Removes b.pdf, an entry of the caller's list; it must survive, because Cancel gives the list
    // back with it.
    pDialog->OnRemove();
    pDialog->GetListCtrl()->SelectRows({0});
    pDialog->OnMoveDown();
    return false;
  });
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].get(), before[0]);
  EXPECT_EQ(list[1].get(), before[1]);
}

// Runs the whole way from the split dialog through file selection to the written parts, once
// without and once with an open document.
TEST_F(SplitFilesTest, TheSplitRunsOverTheFilesInTheOrderShown) {
  // Ends the test at once when the needed tool is not available.
  ASSERT_TRUE(NeedTool("qpdf"));
  // The files come with the Select Files dialog after the active document;
  // a protected one splits with the password given when it was added.
  const std::string first = Pdf("first.pdf", 2);
  const std::string second = Pdf("second.pdf", 2);
  // With an empty user password the file opens without a prompt, so adding it asks only for the
  // permission password.
  const std::string third = Encrypted("third.pdf", "", "owner");
  // Each pass adds the two files and presses OK; with no document open the
  // dialog closes there without splitting and without a word.
  auto run = [&](CPDE_POSplitDlg& split) {
    // Two drivers are nested: the outer one acts in the split dialog, and the inner one in the
    // Select Files dialog that command 1555 opens from it.
    OnNextModal driver([&](QWidget*) {
      OnNextModal select([&](QWidget* pWidget) {
        auto* pDialog = static_cast<CPDE_POSplitFilesDlg*>(pWidget);
        modal_.QueueMenuCommand(3140);
        modal_.QueueOpenFiles({W(second), W(third)});
        // Answers the permission prompt for third.pdf. second.pdf is not encrypted and asks
        // nothing.
        modal_.QueuePassword(u"owner");
        pDialog->OnAddFilesButton();
        auto* pList = pDialog->GetListCtrl();
        // The two new files are the last rows, so this is 0 without an open document and 1 when
        // first.pdf stands ahead of them.
        const int firstAdded = pList->GetItemCount() - 2;
        pList->SelectRows({firstAdded});
        // Swaps the two new files, so that the order shown differs from the order in which they
        // were chosen.
        pDialog->OnMoveDown();
        static_cast<CPDE_PODlg*>(pDialog)->OnOK();
      });
      static_cast<CPDE_PODlg&>(split).OnCommand(1555, BN_CLICKED);
      EXPECT_TRUE(select.Ran());
      // One page for each part, so every two-page file should give a _Part1 and a _Part2.
      split.GetPagesEdit()->SetValue(1, 0);
      modal_.QueueMessageBoxAnswer(IDOK);  // the notice about secured files
      static_cast<CPDE_PODlg&>(split).OnOK();
    });
    const int result = split.DoModal();
    EXPECT_TRUE(driver.Ran());
    return result;
  };
  {
    // The inner block destroys this dialog before the next run creates its own.
    CPDE_POSplitDlg split(app_.get());
    const size_t shown = Messages().size();
    EXPECT_EQ(run(split), IDOK);
    EXPECT_EQ(Names(split.GetFiles()), (std::vector<std::string>{"third.pdf", "second.pdf"}));
    // No new message means the run without a document neither split anything nor complained.
    EXPECT_EQ(Messages().size(), shown);
    EXPECT_FALSE(std::filesystem::exists(Path("second_Part1.pdf")));
    EXPECT_FALSE(std::filesystem::exists(Path("third_Part1.pdf")));
    // Drops the prompts logged by the first pass, so the lines collected below belong to the
    // second one.
    log_.clear();
  }
  // From here first.pdf is the active document, and the next dialog lists it ahead of the added
  // files.
  OpenActive(first);
  CPDE_POSplitDlg split(app_.get());
  run(split);
  EXPECT_EQ(Names(split.GetFiles()), (std::vector<std::string>{"first.pdf", "third.pdf", "second.pdf"}));
  std::vector<std::string> opened;
  // Prompts for an open password would also begin with "open "; none occur here, because neither
  // added file needs one.
  for (const std::string& line : log_)
    if (line.rfind("open ", 0) == 0)
      opened.push_back(line);
  // The open document is split as it is, so first.pdf does not appear. The other two are opened in
  // the order shown, and the protected one gets the password typed when it was added.
  EXPECT_EQ(opened, (std::vector<std::string>{"open third.pdf with owner", "open second.pdf"}));
  EXPECT_EQ(Messages().back(), "3 of 3 files have been split successfully.\n");
  for (const char* name : {"first", "third", "second"}) {
    // CheckSaved returns a list that must be empty for each part: page 1 is expected in the first
    // part and page 2 in the second.
    EXPECT_EQ(CheckSaved(Path(std::string(name) + "_Part1.pdf"), Order("P1")), std::vector<std::string>()) << name;
    EXPECT_EQ(CheckSaved(Path(std::string(name) + "_Part2.pdf"), Order("P2")), std::vector<std::string>()) << name;
  }
}

}  // namespace
}  // namespace fvtest
