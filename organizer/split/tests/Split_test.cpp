// Split Document on code-built files opened in the real document object:
// the parts each mode writes (read back with outside tools), their names,
// the closing messages, cancelling, existing files and folders that take
// no files.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "api/IReader_UIMgr.h"
#include "api/IReader_UIProgress.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/app_host.h"
#include "app/core/localisation.h"
#include "app/core/tests/document_test_env.h"
#include "app/core/tests/page_fixture.h"
#include "engine/pdf/CPDF_Document.h"
#include "organizer/CPDE_POMgr.h"
#include "organizer/split/CPDE_POSplitDlg.h"
#include "organizer/split/CPDE_POSplitOptDlg.h"
#include "organizer/tests/organizer_test_ui.h"
#include "app/dialogs/common/CPDE_CMDlg_NumberSpinEdit.h"
#include "platform/ui/IModalService.h"
#include "platform/win_window_types.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/pdf_bytes.h"
#include "testing/ui/OnNextModal.h"

namespace fvtest {
namespace {

// Builds an indirect reference with generation 0, so 4 gives "4 0 R".
std::string Ref(int n) { return std::to_string(n) + " 0 R"; }

// The dialog as its base shows it (OK, Cancel and commands as the user
// gives them).
CPDE_PODlg* Base(const std::unique_ptr<CPDE_POSplitDlg>& dialog) { return dialog.get(); }

// A bookmark of a code-built file: its title, the page (0-based) it leads
// to (-1: a name no tree defines), and the top-level item it is under (-1:
// top level).
struct Mark {
  std::string title;
  // A bookmark with page -1 gets a destination that cannot be resolved, which is how the tests
  // make one that leads nowhere.
  int page;
  // An index into the same vector of marks, not an object number: {"Inner", 3, 1} hangs under the
  // second mark.
  int parent = -1;
};

// Pages printing "Page N" (one font shared by all), page i padded with
// pad(i) bytes of drawing that shows nothing, and the bookmarks in outline
// order.
std::string WritePages(const std::string& path, int pages, const std::vector<Mark>& marks = {},
                       std::function<int(int)> pad = nullptr, const std::string& catalog = std::string()) {
  // Object numbers are worked out before the objects are written, so they hold only while the
  // push_back calls below keep this order. Catalog, page tree and font take 1 to 3. With 3 pages
  // the pages are 4 to 6, their contents 7 to 9, the outline root is 10 and the bookmarks start at
  // 11.
  const int kPage0 = 4, kContent0 = kPage0 + pages, kOutlines = kContent0 + pages;
  std::vector<std::string> o;
  std::string kids;
  for (int i = 0; i < pages; ++i)
    kids += Ref(kPage0 + i) + " ";
  o.push_back("<< /Type /Catalog /Pages 2 0 R" + std::string(marks.empty() ? "" : " /Outlines " + Ref(kOutlines)) +
              " " + catalog + " >>");
  // MediaBox and the font resource sit on the page tree node and are inherited, so the page
  // objects below need neither.
  o.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) +
              " /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> >>");
  o.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  for (int i = 0; i < pages; ++i)
    o.push_back("<< /Type /Page /Parent 2 0 R /Contents " + Ref(kContent0 + i) + " >>");
  // The fixed seed gives the same bytes on every run, which keeps sizes repeatable for the tests
  // that split by size.
  std::mt19937 random(7);
  for (int i = 0; i < pages; ++i) {
    std::string text = "BT /F1 24 Tf 72 700 Td (Page " + std::to_string(i + 1) + ") Tj ET\n";
    const int extra = pad ? pad(i) : 0;
    // The rectangles end with "n", which drops the path unpainted, so the page text stays just
    // "Page N". Without padding the text of page 1 has 38 bytes, under the 40 asked for, so one
    // rectangle is still added. Random numbers keep large padding from shrinking to almost nothing
    // if the streams are compressed.
    while (static_cast<int>(text.size()) < extra + 40)
      text += std::to_string(random() % 100000) + " " + std::to_string(random() % 100000) + " 1 1 re n\n";
    // Length counts the text with its own final newline but not the extra one before endstream,
    // which is the end-of-line the format allows there.
    o.push_back("<< /Length " + std::to_string(text.size()) + " >>\nstream\n" + text + "\nendstream");
  }
  if (!marks.empty()) {
    const int first = kOutlines + 1;
    auto itemNum = [first](size_t k) { return first + static_cast<int>(k); };
    // Slot k holds the children of mark k, and the extra slot at marks.size() holds the marks
    // whose parent is -1.
    std::vector<std::vector<size_t>> children(marks.size() + 1);  // last: the top level
    for (size_t k = 0; k < marks.size(); ++k)
      children[marks[k].parent < 0 ? marks.size() : static_cast<size_t>(marks[k].parent)].push_back(k);
    // Gives the /First, /Last and /Count keys for a list of children. An empty list gives an empty
    // string, so a bookmark without children carries none of these keys.
    auto links = [&](const std::vector<size_t>& list) {
      return list.empty() ? std::string()
                          : " /First " + Ref(itemNum(list.front())) + " /Last " + Ref(itemNum(list.back())) +
                                " /Count " + std::to_string(list.size());
    };
    o.push_back("<< /Type /Outlines" + links(children[marks.size()]) + " >>");
    for (size_t k = 0; k < marks.size(); ++k) {
      // The list that holds k itself, so the search below always finds it, and the neighbours in
      // the list become /Prev and /Next. The first sibling gets no /Prev and the last no /Next.
      const std::vector<size_t>& sibs = children[marks[k].parent < 0 ? marks.size() : marks[k].parent];
      const size_t at = static_cast<size_t>(std::find(sibs.begin(), sibs.end(), k) - sibs.begin());
      std::string item = "<< /Title (" + marks[k].title + ") /Parent " +
                         Ref(marks[k].parent < 0 ? kOutlines : itemNum(static_cast<size_t>(marks[k].parent)));
      if (at > 0)
        item += " /Prev " + Ref(itemNum(sibs[at - 1]));
      if (at + 1 < sibs.size())
        item += " /Next " + Ref(itemNum(sibs[at + 1]));
      // A string as destination is a name to be looked up. This function writes no name tree of
      // its own, so "nowhere" resolves to no page.
      item += marks[k].page < 0 ? " /Dest (nowhere)" : " /Dest [" + Ref(kPage0 + marks[k].page) + " /Fit]";
      o.push_back(item + links(children[k]) + " >>");
    }
  }
  // The stream is a temporary that is flushed and closed at the end of this statement, so the file
  // is complete on disk when the path is returned.
  std::ofstream(path, std::ios::binary) << MakePdfBytes(o);
  return path;
}

using SplitUIMgr = ModalProgressUIMgr;

// Fixture that swaps the base's application for one whose progress windows the tests can read and
// cancel. Documents a test opens itself go to sources_, while those the split opens on its own go
// to opened_ and leave a trace in events_. The base supplies the paths, the recorded messages and
// the queued modal answers.
class SplitTest : public DocumentTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(NeedTool("qpdf"));
    ASSERT_TRUE(NeedTool("pdftotext"));
    ASSERT_TRUE(NeedTool("pdfinfo"));
    auto ui = std::make_unique<SplitUIMgr>();
    // The raw pointer is taken before the unique_ptr is moved into the application, because
    // afterwards the tests have no other way to reach the progress object.
    ui_ = ui.get();
    // Destroys the old application before the new one is built. A plain assignment would construct
    // the new one while the old still existed.
    app_.reset();
    app_ = std::make_unique<CPE_AppImpl>(std::move(ui));
    SetHostApp(app_.get());
    SetAppRegistryNames(u"Corvalis", u"Folivane");
    // Files the split opens get documents without windows.
    InstallDocumentOpener(app_.get(), &opened_, &events_);
  }
  // Clears the active document before the documents are freed, so the application is not left
  // pointing at a dead one. It leaves app_ and ui_ alone, which lets a test call it between cases
  // to start again without open documents.
  void TearDown() override {
    app_->SetActiveDocument(nullptr);
    sources_.clear();
    opened_.clear();
  }
  // Opens the file as the active document.
  void OpenActive(const std::string& path) {
    // Earlier documents stay open and owned here, and the newest becomes active, so
    // sources_.back() is the active document in the tests. The ASSERT below leaves only this
    // helper, not the calling test.
    sources_.push_back(std::make_unique<TestDocSource>());
    ASSERT_EQ(sources_.back()->OpenFile(path), 1);
    app_->SetActiveDocument(sources_.back()->GetDocumentImpl());
  }
  // A Split Document dialog for the active document (not shown).
  std::unique_ptr<CPDE_POSplitDlg> Dialog() { return std::make_unique<CPDE_POSplitDlg>(app_.get()); }
  // The file names in the folder, sorted.
  std::vector<std::string> Files(const std::string& folder) const {
    // Lists one level only, and subfolders count as names too.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so the names are sorted by byte. Capitals come before "_"
    // and "_" before small letters, which is why expected lists read "A_B_ C.pdf", "Same.pdf",
    // "book.pdf".
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string Folder(const std::string& name) {
    const std::string folder = Path(name);
    // Does nothing when the folder is already there, so asking twice for the same name is harmless
    // and keeps its contents.
    std::filesystem::create_directories(folder);
    return folder;
  }

  // Not owned: app_ holds the object, so this is valid only as long as app_ is.
  SplitUIMgr* ui_ = nullptr;
  std::vector<std::unique_ptr<TestDocSource>> sources_;
  // Filled by the opener installed in SetUp, not by the tests.
  std::vector<std::unique_ptr<TestDocSource>> opened_;
  // Opening and closing of files by the split, in order, as "open b.pdf" and "close b.pdf".
  std::vector<std::string> events_;
};

TEST_F(SplitTest, FileNamesFollowTheNamingMode) {
  auto dialog = Dialog();
  struct Case {
    // In the table below mode 2 puts the file's name before label and number, mode 1 puts it after
    // them, and mode 0 uses the bookmark title.
    int mode, label, separator;
    const char* folder;
    const char* base;
    // The part number as it appears in the name, counted from 1.
    int part;
    std::string title;
    // Set to 1 for the pages ahead of the first bookmark, which have no title and become "report
    // Header" in mode 0.
    int header;
    std::string path;
  };
  // Longer than the 200 bytes allowed. The limit covers ".pdf" but not the folder, so 196 of the
  // 300 letters remain.
  const std::string longTitle(300, 'x');
  const Case cases[] = {
      {2, 1, 1, "/docs/", "report", 1, "", 0, "/docs/report_Part1.pdf"},
      {1, 1, 1, "/docs/", "report", 1, "", 0, "/docs/Part1_report.pdf"},
      {2, 0, 1, "/docs/", "report", 1, "", 0, "/docs/report_1.pdf"},
      {2, 0, 0, "/docs/", "report", 1, "", 0, "/docs/report1.pdf"},
      {0, 1, 1, "/docs/", "report", 4, "Chapter 2", 0, "/docs/Chapter 2.pdf"},
      {0, 1, 1, "/docs/", "report", 4, "A/B: C", 0, "/docs/A_B_ C.pdf"},
      {0, 1, 1, "/docs/", "report", 4, "a\\b*c?d\"e<f>g|h\ti", 0, "/docs/a_b_c_d_e_f_g_h_i.pdf"},
      {0, 1, 1, "/docs/", "report", 1, "", 1, "/docs/report Header.pdf"},
      // A title that is nothing after the rule, or no title: by number.
      {0, 1, 1, "/docs/", "report", 3, "", 0, "/docs/report_Part3.pdf"},
      {2, 1, 1, "/docs/", "", 2, "", 0, "/docs/_Part2.pdf"},
      // Names are cut to 200 bytes.
      {0, 1, 1, "/docs/", "report", 1, longTitle, 0, "/docs/" + std::string(196, 'x') + ".pdf"},
      // Without a folder, the folder chosen on OK.
      {2, 1, 1, "", "report", 1, "", 0, "/chosen/report_Part1.pdf"},
  };
  // Set for the whole table, though only the row with an empty folder may show it. The rows with
  // "/docs/" prove that a given folder wins.
  dialog->SetFallbackFolder(u"/chosen/");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Fresh options for each row, so no setting carries over from the row before.
    SplitOptionInfo options;
    options.label = u"Part";
    options.nNamingMode = c.mode;
    options.bUseLabel = c.label;
    options.bUseSeparator = c.separator;
    const CFX_WideString path =
        dialog->BuildSplitFileName(options, CFX_WideString::FromUTF8(c.folder), CFX_WideString::FromUTF8(c.base),
                                   c.part, CFX_WideString::FromUTF8(c.title), c.header);
    EXPECT_EQ(std::string(path.UTF8Encode().c_str()), c.path);
  }
  // A multibyte title is cut at a character.
  SplitOptionInfo options;
  // The limit counts bytes, not characters. This letter takes two bytes in UTF-8, so 98 of them
  // make 196 and ".pdf" brings the name to 200.
  options.nNamingMode = 0;
  const CFX_WideString cut =
      dialog->BuildSplitFileName(options, u"/d/", u"r", 1, CFX_WideString(std::u16string(250, u'\u00e9')), 0);
  EXPECT_EQ(cut, u"/d/" + CFX_WideString(std::u16string(98, u'\u00e9')) + u".pdf");
}

TEST_F(SplitTest, ByPagesWritesConsecutivePartsOfAtMostN) {
  // The shared fixture has ten pages, marked P1 to P10 in the page orders.
  WriteFixture(Path("doc.pdf"), "Page");
  const std::string out = Folder("out");
  struct Case {
    int max;
    std::vector<std::string> parts;  // page orders of doc_Part1, 2, ...
    std::string message;
  };
  // Ten pages by three give 3 + 3 + 3 + 1. A maximum equal to the page count is refused as well,
  // since the single part would hold the whole document.
  const Case cases[] = {
      {3, {"P1 P2 P3", "P4 P5 P6", "P7 P8 P9", "P10"}, "\"doc.pdf\" has been split into 4 files successfully."},
      {5, {"P1 P2 P3 P4 P5", "P6 P7 P8 P9 P10"}, "\"doc.pdf\" has been split into 2 files successfully."},
      {10, {}, "\"doc.pdf\" can't be split, because it has less than 10 pages."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.max);
    // Overwriting is off by default, so parts left by the previous case would stop this one, and
    // they would also turn up in the listing below.
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    // Closes the previous case's document. The application stays, and with it the progress texts
    // checked after the loop.
    TearDown();
    OpenActive(Path("doc.pdf"));
    // Messages pile up over the whole test, so the count before the run shows how many this run
    // adds.
    const size_t shown = Messages().size();
    auto dialog = Dialog();
    dialog->GetOptions().bSameFolder = 0;
    // The part name is appended directly to this string, so the folder must end with a slash.
    dialog->GetOptions().outputFolder = CFX_WideString::FromUTF8(out + "/");
    dialog->GetOptions().nModeOrPageCount = c.max;
    dialog->SetSplitMode(CPDE_POSplitDlg::kByPages);
    dialog->RunSplit();
    std::vector<std::string> expected;
    for (size_t k = 0; k < c.parts.size(); ++k) {
      const std::string part = "doc_Part" + std::to_string(k + 1) + ".pdf";
      expected.push_back(part);
      // CheckSaved answers with a list of complaints, so an empty list means the part was saved
      // with the expected pages.
      EXPECT_EQ(CheckSaved(out + "/" + part, Order(c.parts[k])), std::vector<std::string>()) << part;
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Files(out), expected);
    // One closing message and nothing else. The ASSERT also guards the call to back() below.
    ASSERT_EQ(Messages().size(), shown + 1);
    EXPECT_EQ(Messages().back(), c.message);
    // The source stays as it was.
    EXPECT_EQ(sources_.back()->GetDocumentImpl()->GetPageCount(), 10);
  }
  EXPECT_EQ(ui_->texts.front(), "Spliting doc.pdf (1 of 1)");
}

TEST_F(SplitTest, ByPagesEdgeCases) {
  // One page by one; a file name without an extension; six pages by three
  // in the file's own folder.
  const std::string one = WritePages(Path("one.pdf"), 1);
  OpenActive(one);
  auto dialog = Dialog();
  // The file has one page and the maximum is one, so the equal case is refused here too.
  dialog->GetOptions().nModeOrPageCount = 1;
  dialog->RunSplit();
  EXPECT_EQ(Messages().back(), "\"one.pdf\" can't be split, because it has less than 1 pages.");

  const std::string folder = Folder("plain");
  const std::string scan = WritePages(folder + "/scan", 6);
  OpenActive(scan);
  dialog = Dialog();
  dialog->GetOptions().nModeOrPageCount = 3;
  dialog->RunSplit();
  // The base name is what stands before the extension, and for "scan" it comes out empty. The
  // parts are therefore "_Part1.pdf" and "_Part2.pdf", while the closing message still shows the
  // full file name.
  EXPECT_EQ(Files(folder), (std::vector<std::string>{"_Part1.pdf", "_Part2.pdf", "scan"}));
  EXPECT_EQ(CheckSaved(folder + "/_Part2.pdf", Order("P4 P5 P6")), std::vector<std::string>());
  EXPECT_EQ(Messages().back(), "\"scan\" has been split into 2 files successfully.");
}

TEST_F(SplitTest, ByPagesStopsAtAnExistingPartWhenOverwritingIsOff) {
  const std::string folder = Folder("docs");
  WriteFixture(folder + "/report.pdf", "Page");
  // Stands in the way of the second part only. Its text tells later whether the file was touched.
  std::ofstream(folder + "/report_Part2.pdf") << "mine";
  OpenActive(folder + "/report.pdf");
  auto dialog = Dialog();
  // Ten pages by four make parts of 4, 4 and 2 pages, so the run has one part behind it and one
  // ahead when it meets the existing file.
  dialog->GetOptions().nModeOrPageCount = 4;
  dialog->RunSplit();
  // The whole list is compared: the run ends with this message alone, without a count of parts.
  EXPECT_EQ(Messages(), std::vector<std::string>{"\"" + folder +
                                                 "/report_Part2.pdf\" The file name is exist. Please rename the file and "
                                                 "try again."});
  // The first part stays although the run failed, and the third was never started.
  EXPECT_EQ(Files(folder), (std::vector<std::string>{"report.pdf", "report_Part1.pdf", "report_Part2.pdf"}));
  std::ifstream mine(folder + "/report_Part2.pdf");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(mine), {}), "mine");
  // Allowed to overwrite: every part is written.
  dialog = Dialog();
  dialog->GetOptions().nModeOrPageCount = 4;
  // Needed for the first part as well, because the run above left report_Part1.pdf behind.
  dialog->GetOptions().bNoOverwrite = 0;
  dialog->RunSplit();
  EXPECT_EQ(CheckSaved(folder + "/report_Part2.pdf", Order("P5 P6 P7 P8")), std::vector<std::string>());
}

TEST_F(SplitTest, OKMakesEveryMissingFolderOfTheOutputFolder) {
  WriteFixture(Path("doc.pdf"), "Page");
  OpenActive(Path("doc.pdf"));
  // Only the topmost folder exists; the two below it are made on OK.
  const std::string top = Folder("a");
  const std::string out = top + "/b/c";
  auto dialog = Dialog();
  dialog->GetOptions().bSameFolder = 0;
  dialog->GetOptions().outputFolder = CFX_WideString::FromUTF8(out + "/");
  // DoModal blocks until the dialog closes, so the steps inside it must be registered beforehand.
  OnNextModal driver([&dialog](QWidget*) {
    // The value is set in the control and not in the options, so this also covers the way from the
    // control through OK into the split.
    dialog->GetPagesEdit()->SetValue(5, 0);
    Base(dialog)->OnOK();
  });
  dialog->DoModal();
  EXPECT_TRUE(driver.Ran());
  EXPECT_EQ(Messages().back(), "\"doc.pdf\" has been split into 2 files successfully.");
  // Nothing may be written at the upper levels on the way down.
  EXPECT_EQ(Files(top), std::vector<std::string>{"b"});
  EXPECT_EQ(Files(out), (std::vector<std::string>{"doc_Part1.pdf", "doc_Part2.pdf"}));
  EXPECT_EQ(CheckSaved(out + "/doc_Part2.pdf", Order("P6 P7 P8 P9 P10")), std::vector<std::string>());
}

TEST_F(SplitTest, SeveralFilesCancelledDuringTheSecond) {
  const std::string folder = Folder("many");
  WriteFixture(folder + "/a.pdf", "Page");
  WritePages(folder + "/b.pdf", 8);
  WritePages(folder + "/c.pdf", 2);
  // a.pdf is open already (and active), b.pdf is opened for the split, c.pdf
  // is never reached.
  OpenActive(folder + "/a.pdf");
  auto dialog = Dialog();
  for (const char* name : {"b.pdf", "c.pdf"})
    dialog->AddFile(std::make_unique<FileInfo>(FileInfo::FromPath(CFX_WideString::FromUTF8(folder + "/" + name))));
  dialog->GetOptions().nModeOrPageCount = 4;
  // Compared with the progress text, so the cancel comes when the second of the three files is
  // announced.
  ui_->cancelAt = "(2 of 3)";
  dialog->RunSplit();
  // The file opened for the split is closed again even though the run was cancelled. The active
  // a.pdf leaves no event because it was open already.
  EXPECT_EQ(events_, (std::vector<std::string>{"open b.pdf", "close b.pdf"}));
  // When splitting by pages the count still follows the cancel message, and a.pdf counts as done.
  EXPECT_EQ(Messages(), (std::vector<std::string>{"The operation is canceled by user.",
                                                  "1 of 3 files have been split successfully.\n"}));
  // What was written before the cancel stays.
  EXPECT_EQ(Files(folder), (std::vector<std::string>{"a.pdf", "a_Part1.pdf", "a_Part2.pdf", "a_Part3.pdf", "b.pdf",
                                                     "b_Part1.pdf", "c.pdf"}));
  EXPECT_EQ(ui_->texts, (std::vector<std::string>{"Spliting a.pdf (1 of 3)", "Spliting b.pdf (2 of 3)"}));
  // Just a.pdf, which the test opened itself, is still known to the application.
  EXPECT_EQ(app_->CountDocuments(), 1);

  // Without the cancel: the lists of files too short to split, of files with
  // attachments (a tree with only kids is none) and of files that are not
  // there, then the count.
  std::filesystem::remove(folder + "/a_Part1.pdf");
  // The next run splits a.pdf again with overwriting off, so parts left from the first run would
  // stop it.
  std::filesystem::remove(folder + "/a_Part2.pdf");
  std::filesystem::remove(folder + "/a_Part3.pdf");
  std::filesystem::remove(folder + "/b_Part1.pdf");
  // Two pages, so this file ends up in the list of those too short, and its empty /Kids must not
  // put it in the list with attachments.
  WritePages(folder + "/kids.pdf", 2, {}, nullptr, "/Names << /EmbeddedFiles << /Kids [] >> >>");
  // Five pages by four can be split, so this file counts as a success as well as being named for
  // its attachment.
  WritePages(folder + "/att.pdf", 5, {}, nullptr, "/Names << /EmbeddedFiles << /Names [(x.txt) << >>] >> >>");
  ui_->cancelAt.clear();
  const size_t shown = Messages().size();
  dialog = Dialog();
  for (const char* name : {"c.pdf", "kids.pdf", "att.pdf", "gone.pdf"})
    dialog->AddFile(std::make_unique<FileInfo>(FileInfo::FromPath(CFX_WideString::FromUTF8(folder + "/" + name))));
  dialog->GetOptions().nModeOrPageCount = 4;
  dialog->RunSplit();
  std::vector<std::string> messages = Messages();
  // Drops the messages of the cancelled run, so that the comparison below covers the order and the
  // full set of the second run.
  messages.erase(messages.begin(), messages.begin() + static_cast<long>(shown));
  EXPECT_EQ(messages,
            (std::vector<std::string>{
                "\"gone.pdf\" is not found or could not be opened.",
                "\"c.pdf\", \"kids.pdf\" can't be split. 4 ",
                "\"att.pdf\" contains attachments. Attachments will not be copied into the newly created files.",
                "2 of 5 files have been split successfully.\n"}));
}

TEST_F(SplitTest, BySizeMakesPartsWithinTheLimitAndPagesOverItAlone) {
  // Pages 3 and 4 alone are larger than the limit.
  const std::string folder = Folder("size");
  // The index is 0-based, so 2 and 3 are pages 3 and 4.
  WritePages(folder + "/doc.pdf", 10, {}, [](int i) { return i == 2 || i == 3 ? 30000 : 300; });
  // A folder of the user's named "temp" keeps what it holds.
  std::filesystem::create_directories(folder + "/temp");
  std::ofstream(folder + "/temp/keep.txt") << "mine";
  OpenActive(folder + "/doc.pdf");
  IPDE_PEDocument* pDoc = sources_.back()->GetDocumentImpl();
  // Measures what a part with these pages would take, using the document's own page copy and the
  // dialog's own measuring. The limits below are derived from it, so they follow the writer's real
  // output instead of fixed byte counts. The first page is 0-based.
  auto sizeOf = [pDoc](int first, int count) {
    CPDF_Document part;
    part.CreateNewDoc();
    PDE_PageIndexList pages;
    for (int i = 0; i < count; ++i)
      pages.Add(static_cast<WORD>(first + i));
    pDoc->ExtractPage(pages, &part);
    return CPDE_POSplitDlg::MeasureDocument(&part);
  };
  // The limit takes pages 1-2 and 5-10 each in one part, not page 3.
  const size_t limit = std::max(sizeOf(0, 2), sizeOf(4, 6)) + 10;
  // A precondition of the test: if page 3 fitted the limit, the expected parts below would no
  // longer follow.
  ASSERT_GT(sizeOf(2, 1), limit);

  auto dialog = Dialog();
  // The limit is passed in bytes. The size in the options, given in MB, is not set here.
  dialog->SplitByFileSize(static_cast<double>(limit), dialog->GetOptions());
  EXPECT_EQ(Messages().back(), "\"doc.pdf\" has been split into 4 files successfully.");
  const std::vector<std::string> orders = {"P1 P2", "P3", "P4", "P5 P6 P7 P8 P9 P10"};
  for (size_t k = 0; k < orders.size(); ++k) {
    const std::string part = folder + "/doc_Part" + std::to_string(k + 1) + ".pdf";
    EXPECT_EQ(CheckSaved(part, Order(orders[k])), std::vector<std::string>()) << part;
    // Indices 1 and 2 are the parts holding page 3 and page 4 alone. A single page cannot be
    // divided further, so these may exceed the limit.
    if (k != 1 && k != 2) {
      EXPECT_LE(std::filesystem::file_size(part), limit) << part;
    }
  }
  // Nothing else is left in the folder: no work file, no work folder.
  EXPECT_EQ(Files(folder), (std::vector<std::string>{"doc.pdf", "doc_Part1.pdf", "doc_Part2.pdf", "doc_Part3.pdf",
                                                     "doc_Part4.pdf", "temp"}));
  EXPECT_EQ(Files(folder + "/temp"), std::vector<std::string>{"keep.txt"});

  // A smaller limit: more parts, each within it unless one page, every
  // page once and in order.
  const std::string small = Folder("small");
  dialog = Dialog();
  dialog->GetOptions().bSameFolder = 0;
  dialog->GetOptions().outputFolder = CFX_WideString::FromUTF8(small + "/");
  // Room for three light pages but not four. Pages 5 to 10 then need at least two parts, and with
  // pages 1-2, 3 and 4 on their own that makes at least five, hence the check for more than four
  // at the end.
  const size_t tight = sizeOf(4, 3) + 5;
  dialog->SplitByFileSize(static_cast<double>(tight), dialog->GetOptions());
  std::string pages;
  for (const std::string& name : Files(small)) {
    const std::string part = small + "/" + name;
    const std::string count = RunTool({"pdfinfo", part}).output;
    // The newline in the pattern ties it to a count of exactly one, so 10 or more pages do not
    // match.
    const bool single = count.find("Pages:           1\n") != std::string::npos;
    if (!single) {
      EXPECT_LE(std::filesystem::file_size(part), tight) << name;
    }
    EXPECT_EQ(QpdfCheck(part).status, 0) << name;
  }
  // Walks the parts by number and not in the order of Files, where "doc_Part10.pdf" would come
  // before "doc_Part2.pdf".
  for (size_t k = 1; k <= Files(small).size(); ++k)
    pages += RunTool({"pdftotext", small + "/doc_Part" + std::to_string(k) + ".pdf", "-"}).output;
  // pdftotext ends a page with a form feed. Comparing the joined text of all parts catches a page
  // that is missing, doubled or out of place.
  std::string expected;
  for (int i = 1; i <= 10; ++i)
    expected += "Page " + std::to_string(i) + "\n\n\f";
  EXPECT_EQ(pages, expected);
  EXPECT_GT(Files(small).size(), 4u);
}

TEST_F(SplitTest, BySizeMessagesAndTheFileAtTheLimit) {
  const std::string folder = Folder("limit");
  const std::string path = WritePages(folder + "/doc.pdf", 4, {}, [](int) { return 2000; });
  OpenActive(path);
  const double size = static_cast<double>(std::filesystem::file_size(path));
  // Smaller than the limit: told in the user's numbers.
  SetLanguageId(15);
  auto dialog = Dialog();
  // The same limit is given twice: in MB as the user would enter it, and below in bytes.
  dialog->GetOptions().dMaxSizeMB = 2.5;
  dialog->SplitByFileSize(2.5 * 1024 * 1024, dialog->GetOptions());
  // Put back at once, so the messages that follow are not built under the other language setting.
  SetLanguageId(9);
  // Under language id 15 the number is written with a decimal comma.
  EXPECT_EQ(Messages().back(), "\"doc.pdf\" can't be split, because it is smaller than 2,5 MB.");
  EXPECT_EQ(Files(folder), std::vector<std::string>{"doc.pdf"});
  // A file exactly at the limit is split.
  dialog = Dialog();
  // Only a file below the limit is refused. This differs from splitting by pages, where a count
  // equal to the maximum is refused too.
  dialog->SplitByFileSize(size, dialog->GetOptions());
  EXPECT_NE(Messages().back().find("has been split into"), std::string::npos) << Messages().back();
  EXPECT_GT(Files(folder).size(), 1u);
  // With an existing first part and overwriting off, the message names it.
  dialog = Dialog();
  // Half the size makes sure the run gets past the size check and reaches the naming of the first
  // part, which exists from the run above.
  dialog->SplitByFileSize(size / 2, dialog->GetOptions());
  EXPECT_EQ(Messages().back(), "\"" + folder + "/doc_Part1.pdf\" The file name is exist. Please rename the file and "
                                               "try again.");
}

TEST_F(SplitTest, BySizeCancelledDuringTheSecondFileSaysOnlySo) {
  const std::string folder = Folder("sizecancel");
  WritePages(folder + "/a.pdf", 6, {}, [](int) { return 2000; });
  // Page 3 of b.pdf alone is over the limit: its work file is waiting
  // when the cancel comes.
  WritePages(folder + "/b.pdf", 6, {}, [](int i) { return i == 2 ? 30000 : 2000; });
  OpenActive(folder + "/a.pdf");
  auto dialog = Dialog();
  dialog->AddFile(std::make_unique<FileInfo>(FileInfo::FromPath(CFX_WideString::FromUTF8(folder + "/b.pdf"))));
  // Leaves the first two stages of b.pdf alone and cancels at the third, when the parts have been
  // planned.
  ui_->cancelAt = "Spliting b.pdf";
  dialog->SplitByFileSize(static_cast<double>(std::filesystem::file_size(folder + "/a.pdf")) / 2,
                          dialog->GetOptions());
  // Splitting by size goes through three stages for each file before the next one starts.
  EXPECT_EQ(ui_->texts, (std::vector<std::string>{"Analyze a.pdf (1 of 2)", "Arrange a.pdf (1 of 2)",
                                                  "Spliting a.pdf (1 of 2)", "Analyze b.pdf (2 of 2)",
                                                  "Arrange b.pdf (2 of 2)", "Spliting b.pdf (2 of 2)"}));
  // No summary follows the cancel; the file opened for the split is closed
  // and its work folder is gone.
  EXPECT_EQ(Messages(), std::vector<std::string>{"The operation is canceled by user."});
  EXPECT_EQ(events_, (std::vector<std::string>{"open b.pdf", "close b.pdf"}));
  // Whatever is not a source file or a part of a.pdf fails here, be it a work file, a work folder
  // or a part of b.pdf.
  for (const std::string& name : Files(folder)) {
    EXPECT_TRUE(name == "a.pdf" || name == "b.pdf" || name.rfind("a_Part", 0) == 0) << name;
  }
  // The two sources and at least two parts, as a.pdf is twice the limit.
  EXPECT_GT(Files(folder).size(), 3u);
}

TEST_F(SplitTest, AFolderThatTakesNoFilesIsNamedAndKeepsNothing) {
  // A folder the split cannot write to (one of the system's own when the
  // tests run with every right).
  std::string folder = Folder("readonly");
  ::chmod(folder.c_str(), 0555);
  // A process with root rights may write despite mode 0555, so the permission bits alone would not
  // make the write fail. In that case /proc is used, where even root cannot create files.
  if (::access(folder.c_str(), W_OK) == 0)
    folder = "/proc";
  WriteFixture(Path("doc.pdf"), "Page");
  OpenActive(Path("doc.pdf"));
  for (int mode : {CPDE_POSplitDlg::kByPages, CPDE_POSplitDlg::kBySize}) {
    SCOPED_TRACE(mode);
    auto dialog = Dialog();
    dialog->GetOptions().bSameFolder = 0;
    dialog->GetOptions().outputFolder = CFX_WideString::FromUTF8(folder + "/");
    dialog->GetOptions().nModeOrPageCount = 3;
    dialog->SetSplitMode(mode);
    if (mode == CPDE_POSplitDlg::kBySize)
      dialog->SplitByFileSize(2000, dialog->GetOptions());
    else
      dialog->RunSplit();
    // Both modes must name the final part, not a work file or work folder they failed to create.
    EXPECT_EQ(Messages().back(), "\"" + folder + "/doc_Part1.pdf\" Files can not be overwritten. Please try saving "
                                                 "with a different file name.");
  }
  // /proc is never empty, so the check makes sense only for the test's own folder. The mode is
  // then restored by its own path, because the variable may hold /proc by now.
  if (folder != "/proc") {
    EXPECT_TRUE(Files(folder).empty());
  }
  ::chmod(Path("readonly").c_str(), 0755);
}

TEST_F(SplitTest, ByBookmarksCutsAtTheTopLevelBookmarksInPageOrder) {
  const std::string folder = Folder("marks");
  // Out of outline order, two on page 5, a nested one, one leading nowhere.
  WritePages(folder + "/book.pdf", 9,
             {{"Gamma", 6}, {"Alpha", 2}, {"Inner", 3, 1}, {"Beta", 4}, {"Beta2", 4}, {"Lost", -1}});
  OpenActive(folder + "/book.pdf");
  std::vector<BMSplitInfoNode> points;
  CPE_DocumentImpl* pDoc = sources_.back()->GetDocumentImpl();
  CPDE_POSplitDlg::CollectTopLevelBookmarks(pDoc->GetPDFDocument(), &points);
  // Plain strings and numbers, so that the expected list can be written out and a mismatch
  // printed.
  std::vector<std::pair<std::string, int>> got;
  for (const BMSplitInfoNode& p : points)
    got.emplace_back(p.title.UTF8Encode().c_str(), p.nPage);
  // Sorted by page, with bookmarks on the same page kept in outline order. "Inner" is left out for
  // being nested and "Lost" for having no page. The last entry, without a title, carries the page
  // count 9 and marks where the part of "Gamma" ends.
  EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{{"Alpha", 2}, {"Beta", 4}, {"Beta2", 4}, {"Gamma", 6},
                                                             {"", 9}}));

  // Numbered: the header part is part 1.
  const size_t shown = Messages().size();
  auto dialog = Dialog();
  dialog->SetSplitMode(CPDE_POSplitDlg::kByBookmarks);
  dialog->RunSplit();
  // A part runs from its bookmark up to the page before the next one. "Alpha" at index 2 with
  // "Beta" at 4 gives pages 3 and 4. "Beta" and "Beta2" share index 4, and the first still gets
  // page 5 instead of an empty part, so page 5 appears twice.
  const std::vector<std::pair<std::string, std::string>> parts = {{"book_Part1.pdf", "P1 P2"},
                                                                  {"book_Part2.pdf", "P3 P4"},
                                                                  {"book_Part3.pdf", "P5"},
                                                                  {"book_Part4.pdf", "P5 P6"},
                                                                  {"book_Part5.pdf", "P7 P8 P9"}};
  for (const auto& [name, order] : parts)
    EXPECT_EQ(CheckSaved(folder + "/" + name, Order(order)), std::vector<std::string>()) << name;
  EXPECT_EQ(Messages().back(), "\"book.pdf\" has been split into 5 files successfully.");
  EXPECT_EQ(Messages().size(), shown + 1);

  // By titles: the header is named so; equal titles with overwriting off
  // stop at the second.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  // The first bookmark is on the first page, so there are no pages ahead of it and no header part.
  WritePages(folder + "/book.pdf", 6, {{"Same", 0}, {"A/B: C", 2}, {"Same", 4}});
  OpenActive(folder + "/book.pdf");
  dialog = Dialog();
  dialog->SetSplitMode(CPDE_POSplitDlg::kByBookmarks);
  dialog->GetOptions().nNamingMode = 0;
  dialog->RunSplit();
  // The second "Same" stops the run, so pages 5 and 6 are not written and the two earlier parts
  // stay.
  EXPECT_EQ(Files(folder), (std::vector<std::string>{"A_B_ C.pdf", "Same.pdf", "book.pdf"}));
  EXPECT_EQ(CheckSaved(folder + "/Same.pdf", Order("P1 P2")), std::vector<std::string>());
  EXPECT_EQ(Messages().back(), "\"" + folder + "/Same.pdf\" The file name is exist. Please rename the file and try "
                                               "again.");
}

TEST_F(SplitTest, ByBookmarksWithoutBookmarksSaysSo) {
  WriteFixture(Path("doc.pdf"), "Page");
  WritePages(Path("none.pdf"), 3);
  // This file does have an outline, but its only bookmark leads to no page, which must count the
  // same as having none.
  WritePages(Path("lost.pdf"), 3, {{"Lost", -1}});
  OpenActive(Path("none.pdf"));
  auto dialog = Dialog();
  dialog->SetSplitMode(CPDE_POSplitDlg::kByBookmarks);
  dialog->RunSplit();
  EXPECT_EQ(Messages().back(), "\"none.pdf\" cannot be split because no bookmarks exist in this file.");
  // Several files: the list of those without, then the count; the fixture's
  // two bookmarks (pages 1 and 7) make two parts whose links stay sound.
  const size_t shown = Messages().size();
  OpenActive(Path("doc.pdf"));
  dialog = Dialog();
  dialog->AddFile(std::make_unique<FileInfo>(FileInfo::FromPath(CFX_WideString::FromUTF8(Path("none.pdf")))));
  dialog->AddFile(std::make_unique<FileInfo>(FileInfo::FromPath(CFX_WideString::FromUTF8(Path("lost.pdf")))));
  dialog->SetSplitMode(CPDE_POSplitDlg::kByBookmarks);
  dialog->RunSplit();
  std::vector<std::string> messages = Messages();
  messages.erase(messages.begin(), messages.begin() + static_cast<long>(shown));
  // With several files the ones that cannot be split are gathered into one message, unlike the
  // message for a single file above.
  EXPECT_EQ(messages, (std::vector<std::string>{"\"none.pdf\", \"lost.pdf\" can't be split, because they have no "
                                                "bookmark.",
                                                "1 of 3 files have been split successfully.\n"}));
  // The first bookmark is on page 1, so the numbering starts with its part and not with a header
  // part.
  EXPECT_EQ(CheckSaved(Path("doc_Part1.pdf"), Order("P1 P2 P3 P4 P5 P6")), std::vector<std::string>());
  EXPECT_EQ(CheckSaved(Path("doc_Part2.pdf"), Order("P7 P8 P9 P10")), std::vector<std::string>());
}

TEST_F(SplitTest, TheManagerShowsTheDialogWhichSplitsOnOK) {
  WriteFixture(Path("doc.pdf"), "Page");
  OpenActive(Path("doc.pdf"));
  CPDE_POMgr mgr(app_.get());
  OnNextModal driver([](QWidget* dialog) {
    auto* pDialog = static_cast<CPDE_POSplitDlg*>(dialog);
    // Several files come with the Select Files dialog.
    EXPECT_TRUE(pDialog->IsDlgItemEnabled(1555));
    // The dialog opens in the mode by pages, where the size field is switched off.
    EXPECT_FALSE(pDialog->GetSizeEdit()->IsEnabled());
    // Ten pages by six leave four for the second part.
    pDialog->GetPagesEdit()->SetValue(6, 0);
    static_cast<CPDE_PODlg*>(pDialog)->OnOK();
  });
  // No RunSplit call here: OK in the dialog is enough to start the split from the manager.
  EXPECT_EQ(mgr.SplitDocument(), 1);
  EXPECT_TRUE(driver.Ran());
  EXPECT_EQ(CheckSaved(Path("doc_Part2.pdf"), Order("P7 P8 P9 P10")), std::vector<std::string>());
  // Without a document the dialog has nothing to split.
  app_->SetActiveDocument(nullptr);
  OnNextModal cancel([](QWidget* dialog) {
    EXPECT_TRUE(static_cast<CPDE_POSplitDlg*>(dialog)->GetFiles().empty());
    static_cast<CPDE_POSplitDlg*>(dialog)->OnCancel();
  });
  // The return value tells OK from Cancel, not whether files were written: the next test gets 1
  // although its document cannot be split.
  EXPECT_EQ(mgr.SplitDocument(), 0);
  EXPECT_TRUE(cancel.Ran());
}


TEST_F(SplitTest, SplitDialogChecksBeforeItSplits) {
  // A document without a file: OK asks for a folder first; cancelling it
  // keeps the dialog.
  sources_.push_back(std::make_unique<TestDocSource>());
  // A new one-page document without a path, so there is no folder of its own to write to.
  ASSERT_EQ(sources_.back()->OpenNew(0, 612, 0, 792, ""), 1);
  app_->SetActiveDocument(sources_.back()->GetDocumentImpl());
  const std::string chosen = Folder("chosen");
  // The answers are used up in order: the first OK meets the cancelled folder dialog and leaves
  // the dialog open, the second gets the folder and closes it.
  modal_.QueueCancel();
  modal_.QueueFolder(CFX_WideString::FromUTF8(chosen));
  OnNextModal driver([](QWidget* dialog) {
    auto* pDialog = static_cast<CPDE_POSplitDlg*>(dialog);
    ASSERT_EQ(pDialog->GetFiles().size(), 1u);
    pDialog->GetPagesEdit()->SetValue(1, 0);
    static_cast<CPDE_PODlg*>(pDialog)->OnOK();
    EXPECT_TRUE(dialog->isVisible());
    static_cast<CPDE_PODlg*>(pDialog)->OnOK();
  });
  CPDE_POMgr mgr(app_.get());
  EXPECT_EQ(mgr.SplitDocument(), 1);
  // The name between the quotes is empty because the document has no file.
  EXPECT_EQ(Messages().back(), "\"\" can't be split, because it has less than 1 pages.");
  // Protected files are named before the split: Cancel keeps the dialog.
  WriteFixture(Path("doc.pdf"), "Page");
  OpenActive(Path("doc.pdf"));
  auto dialog = Dialog();
  // The password entry alone marks the file as secured; doc.pdf itself has no protection.
  dialog->GetFiles().front()->openPassword = "secret";
  modal_.QueueMessageBoxAnswer(IDCANCEL);
  OnNextModal secured([&dialog](QWidget*) {
    Base(dialog)->OnOK();
    EXPECT_TRUE(dialog->isVisible());
    // OK did not close the dialog, so it must be cancelled here or DoModal would not return.
    Base(dialog)->OnCancel();
  });
  EXPECT_NE(dialog->DoModal(), IDOK);
  EXPECT_EQ(Messages().back(), "At least one of the documents in this list is secured. The new document \nwill not "
                               "contain these security settings. Select OK to continue.");
  // An empty list asks for files.
  dialog = Dialog();
  // GetFiles gives read-only access, so the cast is needed to empty a list that starts with the
  // active document.
  const_cast<std::vector<std::unique_ptr<FileInfo>>&>(dialog->GetFiles()).clear();
  OnNextModal empty([&dialog](QWidget*) {
    Base(dialog)->OnOK();
    Base(dialog)->OnCancel();
  });
  dialog->DoModal();
  EXPECT_EQ(Messages().back(), "Please select the files to be split.");
  // The size mode takes the size, not the pages; bookmark names do not
  // outlive the bookmark mode.
  dialog = Dialog();
  OnNextModal modes([&dialog](QWidget*) {
    // Checking a radio button from code sends no click, so the dialog learns of the new mode only
    // through the OnCommand call after it.
    dialog->CheckRadioButton(1549, 1551, 1551);
    Base(dialog)->OnCommand(1551, BN_CLICKED);
    dialog->GetOptions().nNamingMode = 0;
    dialog->CheckRadioButton(1549, 1551, 1550);
    Base(dialog)->OnCommand(1550, BN_CLICKED);
    // Titles as names make sense only with bookmarks, so leaving that mode sets the naming back to
    // the file's name first, then label and number.
    EXPECT_EQ(dialog->GetOptions().nNamingMode, 2);
    EXPECT_TRUE(dialog->GetSizeEdit()->IsEnabled());
    EXPECT_FALSE(dialog->GetPagesEdit()->IsEnabled());
    dialog->GetSizeEdit()->SetValue(2.5, 0);
    Base(dialog)->OnOK();
  });
  dialog->DoModal();
  // The dialog object outlives DoModal, so what OK stored can still be read here.
  EXPECT_EQ(dialog->GetSplitMode(), CPDE_POSplitDlg::kBySize);
  EXPECT_DOUBLE_EQ(dialog->GetOptions().dMaxSizeMB, 2.5);
  EXPECT_EQ(Messages().back(), "\"doc.pdf\" can't be split, because it is smaller than 2.5 MB.");
}

TEST_F(SplitTest, OutputOptionsEditTheSplitsOptions) {
  WriteFixture(Path("doc.pdf"), "Page");
  OpenActive(Path("doc.pdf"));
  struct Case {
    const char* what;
    int splitMode;
    // Runs while the dialog is open, before the OK that is expected to close it.
    std::function<void(CPDE_PODlg*)> act;
    // Runs after that OK but still inside the modal call, so the options must have been stored by
    // OnOK itself.
    std::function<void(CPDE_PODlg*, const SplitOptionInfo&)> check;
  };
  const std::string picked = Folder("picked");
  const Case cases[] = {
      {"not the bookmark mode: no bookmark names", 0, [](CPDE_PODlg*) {},
       [](CPDE_PODlg* d, const SplitOptionInfo&) {
         // 1568 picks bookmark titles and belongs to the bookmark mode. 1565 and 1566 are the
         // folder's text field and its browse button, off while the parts go to the source's
         // folder.
         EXPECT_FALSE(d->IsDlgItemEnabled(1568));
         EXPECT_FALSE(d->IsDlgItemEnabled(1565));
         EXPECT_FALSE(d->IsDlgItemEnabled(1566));
       }},
      {"bookmark names switch the labels off, numbers on again", 2,
       [](CPDE_PODlg* d) {
         d->CheckRadioButton(1568, 1570, 1568);
         d->OnCommand(1568, BN_CLICKED);
         EXPECT_FALSE(d->IsDlgItemEnabled(1571));
         EXPECT_FALSE(d->IsDlgItemEnabled(1574));
         // Unchecked while bookmark titles are chosen. Once numbers are back, its OnCommand call
         // makes the separator field 1574 stay off and the label fields come on.
         d->CheckDlgButton(1573, platform::BST_UNCHECKED);
         d->CheckRadioButton(1568, 1570, 1569);
         d->OnCommand(1569, BN_CLICKED);
         d->OnCommand(1573, BN_CLICKED);
         EXPECT_TRUE(d->IsDlgItemEnabled(1571));
         EXPECT_TRUE(d->IsDlgItemEnabled(1572));
         EXPECT_FALSE(d->IsDlgItemEnabled(1574));
         d->SetDlgItemText(1572, u"Teil ");
       },
       [](CPDE_PODlg*, const SplitOptionInfo& o) {
         EXPECT_EQ(o.nNamingMode, 1);
         // The trailing blank belongs to the label and must not be trimmed.
         EXPECT_EQ(o.label, u"Teil ");
         EXPECT_EQ(o.bUseSeparator, 0);
       }},
      {"another folder needs one", 0,
       [this, picked](CPDE_PODlg* d) {
         d->CheckRadioButton(1563, 1564, 1564);
         d->OnCommand(1564, BN_CLICKED);
         EXPECT_TRUE(d->IsDlgItemEnabled(1566));
         // No folder has been chosen yet, so OK shows a message and keeps the dialog open.
         d->OnOK();
         EXPECT_TRUE(d->isVisible());
         // Queued only after the refused OK, so the answer goes to the browse button.
         modal_.QueueFolder(CFX_WideString::FromUTF8(picked));
         d->OnCommand(1566, BN_CLICKED);
         d->CheckDlgButton(1575, platform::BST_UNCHECKED);
       },
       [picked](CPDE_PODlg*, const SplitOptionInfo& o) {
         EXPECT_EQ(o.bSameFolder, 0);
         // The slash is added by the dialog, since part names are appended to this string
         // directly.
         EXPECT_EQ(o.outputFolder, CFX_WideString::FromUTF8(picked + "/"));
         EXPECT_EQ(o.bNoOverwrite, 0);
       }},
      {"a typed folder is taken once it exists", 0,
       [picked](CPDE_PODlg* d) {
         d->CheckRadioButton(1563, 1564, 1564);
         d->OnCommand(1564, BN_CLICKED);
         QWidget* pEdit = d->GetDlgItem(1565);
         pEdit->setFocus();
         // This folder does not exist, so OK is refused just as with an empty field.
         QTest::keyClicks(pEdit, QString::fromStdString(picked + "-missing"));
         d->OnOK();
         EXPECT_TRUE(d->isVisible());
         // Selects the old text, so that the typing below replaces it instead of adding to it.
         QTest::keyClick(pEdit, Qt::Key_A, Qt::ControlModifier);
         QTest::keyClicks(pEdit, QString::fromStdString(picked));
       },
       [picked](CPDE_PODlg*, const SplitOptionInfo& o) {
         EXPECT_EQ(o.bSameFolder, 0);
         EXPECT_EQ(o.outputFolder, CFX_WideString::FromUTF8(picked + "/"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto split = Dialog();
    split->SetSplitMode(c.splitMode);
    // The options dialog gets only the options, not the split dialog, so the split mode must
    // travel in this field. Elsewhere in the tests the same field carries the page count.
    split->GetOptions().nModeOrPageCount = c.splitMode;
    // Points into the split dialog, which therefore has to live until the options dialog is done.
    SplitOptionInfo* pOptions = &split->GetOptions();
    OnNextModal driver([&](QWidget* dialog) {
      auto* pDialog = static_cast<CPDE_PODlg*>(dialog);
      c.act(pDialog);
      static_cast<CPDE_PODlg*>(pDialog)->OnOK();
      c.check(pDialog, *pOptions);
    });
    CPDE_POSplitOptDlg options(app_.get(), pOptions);
    options.DoModal();
    EXPECT_TRUE(driver.Ran());
  }
  // One message for the empty folder and one for the missing one. The other cases must not add
  // any.
  EXPECT_EQ(Messages(), std::vector<std::string>(2, "Please select the folder for output files."));
}


// A document whose page copies fail, or throw, as an engine in trouble
// would.
class FailingDoc : public IPDE_PEDocument {
 public:
  // The PDF is borrowed and must outlive this object.
  explicit FailingDoc(CPDF_Document* pPDF, bool bThrow) : pPDF_(pPDF), bThrow_(bThrow) {}
  // The real PDF is passed through, so counting pages and reading bookmarks work and the trouble
  // starts only at the copy.
  CPDF_Document* GetPDFDocument() override { return pPDF_; }
  int GetPageCount() override { return pPDF_->GetPageCount(); }
  int ExtractPage(const PDE_PageIndexList&, CPDF_Document*) override {
    if (bThrow_)
      throw std::runtime_error("no memory");
    // 0 reports a failed copy.
    return 0;
  }

 private:
  CPDF_Document* pPDF_;
  bool bThrow_;
};

// A failed copy names the part in hand; an exception ends the run with
// nothing more shown and the progress window gone.
TEST_F(SplitTest, AnEngineFailureNamesThePartInHand) {
  const std::string folder = Folder("fail");
  WriteFixture(folder + "/doc.pdf", "Page");
  OpenActive(folder + "/doc.pdf");
  for (bool bThrow : {false, true}) {
    SCOPED_TRACE(bThrow);
    // Lives outside the loop over the modes, so it outlasts the dialogs that hold a pointer to it.
    FailingDoc failing(sources_.back()->GetDocumentImpl()->GetPDFDocument(), bThrow);
    for (int mode : {CPDE_POSplitDlg::kByPages, CPDE_POSplitDlg::kByBookmarks}) {
      auto dialog = Dialog();
      // Replaces the document the dialog picked up, so the split takes its pages from the failing
      // one while the file name stays real.
      dialog->GetFiles().front()->pOpenDocument = &failing;
      // Ten pages by four, so more than one part is planned and the very first copy fails.
      dialog->GetOptions().nModeOrPageCount = 4;
      dialog->SetSplitMode(mode);
      const size_t shown = Messages().size();
      // A failed copy is reported to the user and still returns 1. Only the exception gives 0, and
      // it must not escape from RunSplit.
      EXPECT_EQ(dialog->RunSplit(), bThrow ? 0 : 1);
      if (bThrow) {
        EXPECT_EQ(Messages().size(), shown);
      } else {
        EXPECT_EQ(Messages().back(), "\"" + folder + "/doc_Part1.pdf\" Files can not be overwritten. Please try "
                                                     "saving with a different file name.");
      }
      // Checked for both kinds of failure, because a window left open would outlive the run that
      // owned it.
      EXPECT_EQ(ui_->OpenProgressCount(), 0);
    }
  }
  // After four failed runs there must be neither a partial part nor a work file beside the source.
  EXPECT_EQ(Files(folder), std::vector<std::string>{"doc.pdf"});
}

}  // namespace
}  // namespace fvtest
