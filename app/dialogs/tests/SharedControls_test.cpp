// The shared small controls: the file list, the number spin edit, the colour
// button and combo box, the slider and tooltip relay, the bitmap button.
#include <gtest/gtest.h>
#include <QToolTip>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QUrl>

#include <fstream>
#include <memory>
#include <vector>

#include "app/dialogs/common/CPDE_CMDlg_NumberEdit.h"
#include "app/dialogs/common/CPDE_CMDlg_NumberSpinEdit.h"
#include "app/dialogs/controls/CFX_BitMapButton.h"
#include "app/dialogs/controls/CPDE_ColorButton.h"
#include "app/dialogs/controls/CPDE_SliderCtrl.h"
#include "app/dialogs/controls/xlistctrl.h"
#include "app/dialogs/tests/dialogs_test_support.h"
#include "platform/ui/MessageWindow.h"
#include "platform/ui/owner_drawn_controls.h"
#include "platform/ui/qt_string.h"
#include "testing/ScopedTempDir.h"

namespace {

CFX_WideString W(const QString& s) { return platform::FromQString(s); }

// Only the size matters to the tests, since the list shows it. The stream closes on return, so the
// whole file is on disk before a list looks at it.
void WriteFile(const std::string& path, size_t bytes) {
  std::ofstream out(path, std::ios::binary);
  out << std::string(bytes, 'x');
}

// The caller owns the result. Passing UriList(...).get() straight into a call works because the
// temporary lives until the end of that statement.
std::unique_ptr<QMimeData> UriList(const std::vector<std::string>& paths) {
  auto data = std::make_unique<QMimeData>();
  QList<QUrl> urls;
  for (const std::string& p : paths) urls << QUrl::fromLocalFile(QString::fromStdString(p));
  data->setUrls(urls);
  return data;
}

// Reads column 0 in the order the rows currently stand, so it shows the effect of sorting and
// moving.
std::vector<QString> Names(const omg::xlistctrl& list) {
  std::vector<QString> names;
  for (int i = 0; i < list.GetItemCount(); ++i) names.push_back(platform::ToQString(list.GetItemText(i, 0)));
  return names;
}

// A hyphen ends a word but an underscore or a digit does not: "pdf" is found in "*.x-pdf" but not
// in "*.pdf_x" or "*.pdf2". Signs are not read as a pattern, because "(1)" as a pattern would find
// the "1" in "*.pdf;1". An extension that ends or begins with a sign, such as "c++" or "[a", is
// not found even where the list spells it out, and an empty extension or list never matches.
TEST(FileList, ExtensionsAreFoundInTheListAsWholeWordsIgnoringCase) {
  struct Case {
    const char16_t* ext;
    const char16_t* list;
    BOOL in;
  } cases[] = {
      {u"pdf", u"*.pdf", TRUE},         {u"PDF", u"*.pdf", TRUE},         {u"pdf", u"*.PDF", TRUE},
      {u"pd", u"*.pdf", FALSE},         {u"df", u"*.pdf", FALSE},         {u"tif", u"*.tiff;*.tif", TRUE},
      {u"tiff", u"bmp|tiff", TRUE},     {u"xps", u"pdf, xps", TRUE},      {u"pdf", u"pdfa;*.pdf", TRUE},
      {u"pdf", u"*.x-pdf", TRUE},       {u"x-pdf", u"*.x-pdf", TRUE},     {u"pdf", u"*.pdf_x", FALSE},
      {u"pdf", u"*.pdf2", FALSE},       {u"c++", u"*.c++", FALSE},        {u"(1)", u"*.pdf;1", FALSE},
      {u"[a", u"*.pdf;*.[a", FALSE},    {u"pdf", u"", FALSE},             {u"", u"*.pdf", FALSE},
  };
  for (const Case& c : cases) EXPECT_EQ(omg::ExtensionInList(c.ext, c.list), c.in) << QString::fromUtf16(c.ext).toStdString();
  // Only a dot in the last part of the path counts, so the one in "docs.old" gives no extension,
  // and of several dots the last one decides.
  EXPECT_EQ(omg::PathExtension(u"/docs/README"), CFX_WideString());
  EXPECT_EQ(omg::PathExtension(u"/docs.old/README"), CFX_WideString());
  EXPECT_EQ(omg::PathExtension(u"/docs/a.b.pdf"), CFX_WideString(u"pdf"));
}

TEST(FileList, SizeTextsFormatAndParseInByteUnits) {
  EXPECT_EQ(omg::FormatByteSize(900), CFX_WideString(u"900 bytes"));
  // Three digits are shown in all: 1536 / 1024 gives 1.50, while 12800 / 1024 gives 12.5 with one
  // decimal fewer.
  EXPECT_EQ(omg::FormatByteSize(1536), CFX_WideString(u"1.50 KB"));
  EXPECT_EQ(omg::FormatByteSize(12800), CFX_WideString(u"12.5 KB"));
  EXPECT_EQ(omg::FormatByteSize(2 * 1048576), CFX_WideString(u"2.00 MB"));
  // Parsing reverses the formatting with the same factor of 1024 and ignores the case of the unit;
  // an empty text counts as zero.
  EXPECT_DOUBLE_EQ(omg::ParseSizeText(u"1.5 KB"), 1536.0);
  EXPECT_DOUBLE_EQ(omg::ParseSizeText(u"2 mb"), 2097152.0);
  EXPECT_DOUBLE_EQ(omg::ParseSizeText(u"1 GB"), 1073741824.0);
  EXPECT_DOUBLE_EQ(omg::ParseSizeText(u"900 bytes"), 900.0);
  EXPECT_DOUBLE_EQ(omg::ParseSizeText(u""), 0.0);
}

TEST(FileList, DroppedFoldersExpandToTheFilteredFilesAtAnyDepth) {
  fvtest::ScopedTempDir dir;
  QDir(QString::fromStdString(dir.path())).mkpath("sub/deeper");
  // Four of the seven names pass the filter. The brackets, plus sign and space check that names
  // are taken literally, "PDF" checks the case rule, and "pdfx" checks that the extension has to
  // match as a whole.
  for (const char* name : {"a.pdf", "b.txt", "c (1).PDF", "sub/d+e.pdf", "sub/deeper/[f].pdf", "sub/g.pdfx", "README"})
    WriteFile(dir.Child(name), 10);
  omg::xlistctrl list;
  list.SetAllowedExtensions(u"*.pdf");

  // Judging: a folder is acceptable at once; a lone text file is refused.
  EXPECT_TRUE(list.AcceptFiles(UriList({dir.path()}).get(), FALSE));
  // With FALSE as the last argument AcceptFiles only judges the drop, and with TRUE it also adds
  // the files. That is why the list is still empty after these three calls.
  EXPECT_FALSE(list.AcceptFiles(UriList({dir.Child("b.txt")}).get(), FALSE));
  EXPECT_FALSE(list.AcceptFiles(UriList({dir.Child("README")}).get(), FALSE));
  EXPECT_EQ(list.GetItemCount(), 0);

  EXPECT_TRUE(list.AcceptFiles(UriList({dir.path()}).get(), TRUE));
  std::vector<QString> names = Names(list);
  // Sorted because the order of adding is not the point here. By character code "[" comes before
  // the small letters.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<QString>{"[f].pdf", "a.pdf", "c (1).PDF", "d+e.pdf"}));
  // Dropping the same folder again adds nothing; the same file neither.
  EXPECT_TRUE(list.AcceptFiles(UriList({dir.path()}).get(), TRUE));
  // AddFile returns the new row, or -1 when the path is already listed or refused. The repeated
  // drop above still answers TRUE although it adds no row.
  EXPECT_EQ(list.AddFile(W(QString::fromStdString(dir.Child("a.pdf")))), -1);
  EXPECT_EQ(list.GetItemCount(), 4);
  EXPECT_TRUE(list.ContainsPath(W(QString::fromStdString(dir.Child("a.pdf")))));
  // Names differing only by case are different files here.
  EXPECT_FALSE(list.ContainsPath(W(QString::fromStdString(dir.Child("A.PDF")))));
  // A refused item of a drop does not keep the rest out.
  omg::xlistctrl other;
  other.SetAllowedExtensions(u"*.pdf");
  EXPECT_TRUE(other.AcceptFiles(UriList({dir.Child("b.txt"), dir.Child("a.pdf")}).get(), TRUE));
  EXPECT_EQ(Names(other), (std::vector<QString>{"a.pdf"}));
  // Excluded extensions win over allowed ones.
  other.SetExcludedExtensions(u"pdf");
  // An empty allowed list lets every extension in except the excluded ones, so the text file
  // refused earlier is now added.
  other.SetAllowedExtensions(u"");
  EXPECT_EQ(other.AddFile(W(QString::fromStdString(dir.Child("sub/d+e.pdf")))), -1);
  EXPECT_GE(other.AddFile(W(QString::fromStdString(dir.Child("b.txt")))), 0);
}

TEST(FileList, RowsShowFolderSizeAndDateAndSortBySizeAsNumbers) {
  fvtest::ScopedTempDir dir;
  WriteFile(dir.Child("one.pdf"), 900);
  WriteFile(dir.Child("two.pdf"), 1536);
  omg::xlistctrl list;
  ASSERT_EQ(list.AddFile(W(QString::fromStdString(dir.Child("two.pdf")))), 0);
  ASSERT_EQ(list.AddFile(W(QString::fromStdString(dir.Child("one.pdf")))), 1);
  // The columns are name, folder, size and date, counted from 0.
  EXPECT_EQ(list.GetItemText(0, 1), W(QString::fromStdString(dir.path())));
  EXPECT_EQ(list.GetItemText(0, 2), CFX_WideString(u"1.50 KB"));
  EXPECT_EQ(list.GetItemText(1, 2), CFX_WideString(u"900 bytes"));
  EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")
                  .match(platform::ToQString(list.GetItemText(0, 3)))
                  .hasMatch());
  // Files that do not exist still list, without size and date.
  for (const char16_t* path : {u"/nowhere/big.pdf", u"/nowhere/huge.pdf"}) ASSERT_GE(list.AddFile(path), 0);
  // The size texts are set by hand, so that megabytes and gigabytes can be sorted without writing
  // files that large.
  list.topLevelItem(2)->setText(2, "2 MB");
  list.topLevelItem(3)->setText(2, "1 GB");

  // Header clicks: ascending by size, then the same header reverses.
  list.header()->sectionClicked(2);
  std::vector<QString> sizes;
  for (int i = 0; i < 4; ++i) sizes.push_back(platform::ToQString(list.GetItemText(i, 2)));
  // Sorted as text, "1 GB" would come before "900 bytes". The order expected here is that of the
  // byte counts: 900, 1536, 2097152 and 1073741824.
  EXPECT_EQ(sizes, (std::vector<QString>{"900 bytes", "1.50 KB", "2 MB", "1 GB"}));
  EXPECT_EQ(list.header()->sortIndicatorSection(), 2);
  EXPECT_EQ(list.header()->sortIndicatorOrder(), Qt::AscendingOrder);
  list.header()->sectionClicked(2);
  EXPECT_EQ(platform::ToQString(list.GetItemText(0, 2)), "1 GB");
  EXPECT_EQ(list.header()->sortIndicatorOrder(), Qt::DescendingOrder);
}

// A target below the selection puts the block after that row, and a target above puts it before.
// The selected rows close up and keep their own order, even when they were apart as rows 3 and 5
// are.
TEST(FileList, SelectedBlocksMoveTogether) {
  struct Case {
    std::vector<int> selected;  // rows, 1-based as a user counts them
    int target;
    std::vector<int> order;
  } cases[] = {
      // Rows 3 and 5 to row 8: after it, together, in their order.
      {{3, 5}, 8, {1, 2, 4, 6, 7, 8, 3, 5, 9, 10}},
      // Rows 6 and 7 to row 2: before it.
      {{6, 7}, 2, {1, 6, 7, 2, 3, 4, 5, 8, 9, 10}},
      // After the last row.
      {{1, 2}, 0, {3, 4, 5, 6, 7, 8, 9, 10, 1, 2}},
  };
  for (const Case& c : cases) {
    omg::xlistctrl list;
    // AddFile lists paths that do not exist, so the tests of moving need no files on disk.
    for (int i = 1; i <= 10; ++i) list.AddFile(W(QStringLiteral("/f/%1.pdf").arg(i)));
    std::vector<int> rows;
    for (int r : c.selected) rows.push_back(r - 1);
    list.SelectRows(rows);
    // The table counts from 1 and the list from 0. A target of 0 therefore becomes -1, which
    // stands for the place after the last row.
    ASSERT_TRUE(list.MoveSelectionTo(c.target - 1));
    std::vector<int> order;
    // The part of the name before the dot is the row's original number, so "3.pdf" reads as 3.
    for (int i = 0; i < 10; ++i) order.push_back(platform::ToQString(list.GetItemText(i, 0)).section('.', 0, 0).toInt());
    EXPECT_EQ(order, c.order);
    // The moved rows stay selected, which lets a user move the same block again.
    EXPECT_EQ(list.GetSelectedRows().size(), c.selected.size());
  }
  omg::xlistctrl list;
  for (int i = 1; i <= 3; ++i) list.AddFile(W(QStringLiteral("/f/%1.pdf").arg(i)));
  EXPECT_FALSE(list.MoveSelectionUp());  // nothing selected
  list.SelectRows({0});
  // Row 0 is already at the top, so nothing moves and the answer is FALSE.
  EXPECT_FALSE(list.MoveSelectionUp());
  EXPECT_FALSE(list.MoveSelectionTo(0));  // a single row onto itself
  EXPECT_TRUE(list.MoveSelectionDown());
  EXPECT_EQ(platform::ToQString(list.GetItemText(1, 0)), "1.pdf");
  // The selection holds row numbers, so it has to follow the file from row 0 to row 1.
  EXPECT_EQ(list.GetSelectedRows(), std::vector<int>{1});
  // This step brings the row to index 2, the last of three, so the next one is refused.
  EXPECT_TRUE(list.MoveSelectionDown());
  EXPECT_FALSE(list.MoveSelectionDown());
  // Ctrl+A selects every row.
  QTest::keyClick(&list, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(list.GetSelectedRows().size(), 3u);
}

TEST(FileList, InternalDragOutlinesEdgeRowsUnlessTheListCanScroll) {
  omg::xlistctrl list;
  list.resize(300, 200);
  // Forty rows are more than a list 200 pixels high can show, which gives it room to scroll.
  for (int i = 1; i <= 40; ++i) list.AddFile(W(QStringLiteral("/f/%1.pdf").arg(i)));
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  // Row geometry is measured once the window is exposed, because the points below depend on the
  // real layout.
  const int rowHeight = list.visualItemRect(list.topLevelItem(0)).height();
  ASSERT_GT(rowHeight, 0);
  // Both points lie half a row inside the view, close enough to its edges to ask for scrolling
  // when there is something left to scroll to.
  const QPoint top(10, rowHeight / 2);
  const QPoint bottom(10, list.viewport()->height() - rowHeight / 2);
  // Scrolled to the top: the first row is a drop place like any other.
  EXPECT_EQ(list.DragOverInternal(top), omg::xlistctrl::kDragMove);
  EXPECT_TRUE(list.HasDropHighlight());
  EXPECT_EQ(list.GetHighlightRect(), list.visualItemRect(list.topLevelItem(0)));
  // The bottom edge can scroll: no outline while the list moves.
  EXPECT_EQ(list.DragOverInternal(bottom), omg::xlistctrl::kDragScroll);
  EXPECT_FALSE(list.HasDropHighlight());
  // Read after DragOverInternal, so that the growth checked below is the work of AutoScrollAt
  // alone.
  const int before = list.verticalScrollBar()->value();
  EXPECT_TRUE(list.AutoScrollAt(bottom));
  EXPECT_GT(list.verticalScrollBar()->value(), before);
  // Scrolled to the end: the last row is outlined, the top edge scrolls.
  list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
  // At the maximum the bottom edge has nothing left to scroll, so the same point that scrolled
  // before is now a drop place.
  EXPECT_EQ(list.DragOverInternal(bottom), omg::xlistctrl::kDragMove);
  EXPECT_TRUE(list.HasDropHighlight());
  EXPECT_EQ(list.DragOverInternal(top), omg::xlistctrl::kDragScroll);
  EXPECT_FALSE(list.HasDropHighlight());
}

TEST(FileList, FoldersListInNameOrderWithSubFoldersAmongTheFiles) {
  fvtest::ScopedTempDir dir;
  QDir(QString::fromStdString(dir.path())).mkpath("B");
  // The files are created out of order, and "y.txt" is there to be filtered out.
  for (const char* name : {"c.pdf", "B/x.pdf", "a.pdf", "B/y.txt"}) WriteFile(dir.Child(name), 1);
  std::vector<CFX_WideString> files;
  omg::ListFilesInFolder(W(QString::fromStdString(dir.path())), u"*.pdf", &files);
  std::vector<CFX_WideString> expected;
  // Case is ignored in the order: by character code the capital "B" would come before "a". The
  // folder's files appear at the place of the folder's own name.
  for (const char* name : {"a.pdf", "B/x.pdf", "c.pdf"}) expected.push_back(W(QString::fromStdString(dir.Child(name))));
  EXPECT_EQ(files, expected);
}

// Reaches the list's drop handling as a drag inside it would.
class DropList : public omg::xlistctrl {
 public:
  using omg::xlistctrl::OnDropInternal;
};

TEST(FileList, AnInternalDropFocusesTheRowAtTheDropPlaceAndRowsAreRuled) {
  DropList list;
  list.resize(300, 300);
  for (int i = 1; i <= 10; ++i) list.AddFile(W(QStringLiteral("/f/%1.pdf").arg(i)));
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  // Rows 3 and 5 dropped on row 8: they stand after it, and the row that is
  // now the eighth (the last of the moved block) has the focus.
  list.SelectRows({2, 4});
  // Taken before the drop, while index 7 still holds "8.pdf".
  const QRect eighth = list.visualItemRect(list.topLevelItem(7));
  ASSERT_TRUE(list.OnDropInternal(eighth.center()));
  // The order is now 1, 2, 4, 6, 7, 8, 3, 5, 9, 10, so the block stands at indexes 6 and 7.
  EXPECT_EQ(platform::ToQString(list.GetItemText(6, 0)), "3.pdf");
  EXPECT_EQ(list.indexOfTopLevelItem(list.currentItem()), 7);
  EXPECT_EQ(list.currentItem()->text(0), "5.pdf");

  // Grid lines: a rule under each row and at the right edge of each cell.
  list.clearSelection();
  // The selection is cleared first, since its highlight could cover the colours compared below.
  const QImage image = list.viewport()->grab().toImage();
  const QRgb rule = list.palette().color(QPalette::Midlight).rgb();
  const QRect first = list.visualItemRect(list.topLevelItem(0));
  // The middle of column 1 lies away from its vertical rule, so a ruled pixel there can only
  // belong to the line under the row. The right edge of column 0 at half the row's height checks
  // the vertical rule in the same way.
  const int cellMiddle = list.header()->sectionViewportPosition(1) + list.header()->sectionSize(1) / 2;
  const int cellRight = list.header()->sectionViewportPosition(0) + list.header()->sectionSize(0) - 1;
  EXPECT_EQ(image.pixel(cellMiddle, first.bottom()), rule);
  EXPECT_EQ(image.pixel(cellRight, first.center().y()), rule);
  EXPECT_NE(image.pixel(cellMiddle, first.center().y()), rule);
}

// An owning dialog of the bound file list: refuses names with "skip".
struct OwnerDialog {
  BOOL BeforeAdd(const CFX_WideString& path) { return platform::ToQString(path).contains("skip") ? FALSE : TRUE; }
  void AfterAdd(int row, const CFX_WideString&) { rows.push_back(row); }
  // Receives the collected paths by reference before any of them is added; this owner only counts
  // them.
  void BeforeDrop(std::vector<CFX_WideString>& paths) { dropped = paths.size(); }
  void AfterDrop(int added) { addedByDrop = added; }
  std::vector<int> rows;
  size_t dropped = 0;
  // Starts at -1 so that a drop that added nothing can be told from one that never reported.
  int addedByDrop = -1;
};

TEST(FileList, TheBoundListAsksAndTellsItsDialog) {
  fvtest::ScopedTempDir dir;
  for (const char* name : {"a.pdf", "skip.pdf", "c.pdf", "d.txt"}) WriteFile(dir.Child(name), 10);
  OwnerDialog owner;
  // The list keeps calling back into the owner, so the owner is declared first and is destroyed
  // after the list.
  omg::CGW_ListCtrl<OwnerDialog> list(&owner);
  list.SetCallbacks(&OwnerDialog::BeforeAdd, &OwnerDialog::AfterAdd, &OwnerDialog::BeforeDrop,
                    &OwnerDialog::AfterDrop);
  list.SetAllowedExtensions(u"*.pdf");
  // BeforeAdd refuses this name, so AfterAdd is not called for it and owner.rows below holds only
  // the row of "a.pdf".
  EXPECT_EQ(list.AddFile(W(QString::fromStdString(dir.Child("skip.pdf")))), -1);
  EXPECT_EQ(list.AddFile(W(QString::fromStdString(dir.Child("a.pdf")))), 0);
  EXPECT_EQ(owner.rows, std::vector<int>{0});
  // A dropped folder: its PDFs go to before-drop, then each is added.
  EXPECT_TRUE(list.AcceptFiles(UriList({dir.path()}).get(), TRUE));
  // "d.txt" is filtered out before the callback, but "a.pdf" and "skip.pdf" still count because
  // they are refused only when they are added.
  EXPECT_EQ(owner.dropped, 3u);
  EXPECT_EQ(owner.addedByDrop, 1);  // a.pdf is there already, skip.pdf refused
  EXPECT_EQ(Names(list), (std::vector<QString>{"a.pdf", "c.pdf"}));
  // A dropped path without an extension abandons the drop.
  WriteFile(dir.Child("README"), 1);
  // The acceptable "c.pdf" ahead of it does not rescue the drop, and the call with FALSE only
  // judges it.
  EXPECT_FALSE(list.AcceptFiles(UriList({dir.Child("c.pdf"), dir.Child("README")}).get(), FALSE));
}

// A parent window that records message 1529.
class SpinParent : public QWidget, public platform::MessageWindow {
 public:
  // Keeps only the WPARAM of change messages, one entry per report, so the vector's size is the
  // number of changes announced.
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM) override {
    if (message == kNumberSpinEditChanged) changes.push_back(wParam);
    return 0;
  }
  std::vector<WPARAM> changes;
};

class SpinEditTest : public ::testing::Test {
 protected:
  // The step settings, two decimals and a step of 0.1, go in before Create makes the child
  // controls. Reports sent during creation are then cleared, so a test counts only what it causes.
  // The returned control has to be destroyed before parent_, because a Qt parent deletes the
  // children it still has.
  std::unique_ptr<CPDE_CMDlg_NumberSpinEdit> Make(double min, double max, double value, BOOL decimal) {
    auto spin = std::make_unique<CPDE_CMDlg_NumberSpinEdit>(&host_, &parent_);
    spin->SetStep(2, 0.1);
    EXPECT_TRUE(spin->Create(10, 20, nullptr, min, max, value, decimal));
    parent_.changes.clear();
    return spin;
  }
  QString Text(CPDE_CMDlg_NumberSpinEdit& spin) { return platform::ToQString(spin.GetText()); }

  fvtest::RecordingHost host_;
  SpinParent parent_;
};

TEST_F(SpinEditTest, TheChildDialogHoldsTheEditAndTheUpDownControl) {
  auto spin = Make(0, 10, 1.25, TRUE);
  EXPECT_EQ(spin->pos(), QPoint(10, 20));
  EXPECT_EQ(spin->parentWidget(), &parent_);
  ASSERT_NE(spin->GetEdit(), nullptr);
  ASSERT_NE(spin->GetSpin(), nullptr);
  EXPECT_EQ(spin->GetSpin()->GetBuddy(), spin->GetEdit());
  EXPECT_EQ(Text(*spin), "1.25");
  const int editWidth = spin->GetEdit()->width();
  const int spinX = spin->GetSpin()->x();
  // The edit takes all of the extra width and the up-down control moves along with its right edge.
  spin->ExpandWidth(15);
  EXPECT_EQ(spin->GetEdit()->width(), editWidth + 15);
  EXPECT_EQ(spin->GetSpin()->x(), spinX + 15);
  spin->Enable(FALSE);
  EXPECT_FALSE(spin->GetEdit()->isEnabled());
  EXPECT_FALSE(spin->GetSpin()->isEnabled());
}

// An arrow goes to the next multiple of 0.1 instead of adding 0.1: 1.25 goes up to 1.3 or down to
// 1.2, while 1.3, already on the grid, goes a whole step to 1.4. From 9.95 the next multiple is
// the maximum, 10. At a limit the text stays as it is, so the parent gets no report.
TEST_F(SpinEditTest, DecimalArrowsWalkTheStepGrid) {
  struct Case {
    const char* start;
    bool up;
    double value;
    size_t reports;  // the text changed
  } cases[] = {
      {"1.25", true, 1.3, 1}, {"1.25", false, 1.2, 1}, {"1.3", true, 1.4, 1}, {"1.3", false, 1.2, 1},
      {"10", true, 10.0, 0},  {"0", false, 0.0, 0},    {"9.95", true, 10.0, 1},
  };
  for (const Case& c : cases) {
    auto spin = Make(0, 10, 0, TRUE);
    spin->GetEdit()->setText(c.start);
    // Setting the start text can send a report of its own, which must not count for the step.
    parent_.changes.clear();
    spin->GetSpin()->Step(c.up);
    // Tenths have no exact binary form, so the value is compared with a small tolerance.
    EXPECT_NEAR(spin->GetValue(), c.value, 1e-9) << c.start << (c.up ? " up" : " down");
    EXPECT_EQ(parent_.changes.size(), c.reports) << c.start;
  }
}

TEST_F(SpinEditTest, TypingAndLeavingTidyTheText) {
  auto spin = Make(0, 10, 1, TRUE);
  QLineEdit* edit = spin->GetEdit();
  edit->setText("3.");
  EXPECT_TRUE(parent_.changes.empty());  // the user is about to type decimals
  edit->setText("3.456");
  // Surplus decimals are cut off, not rounded: 3.456 becomes 3.45 and not 3.46. The correction
  // changes the text a second time, yet only one report is sent.
  EXPECT_EQ(Text(*spin), "3.45");
  ASSERT_EQ(parent_.changes.size(), 1u);
  // The report carries the control's window handle, by which a parent can tell several spin edits
  // apart.
  EXPECT_EQ(parent_.changes[0], reinterpret_cast<WPARAM>(spin->GetSafeHwnd()));

  // Filling up "3" to "3.00" leaves the value alone and is not reported. An empty text turns into
  // "0" and 12 is pulled back to the maximum of 10, and both are reported. "3.5" stays without a
  // second decimal.
  struct Leave {
    const char* typed;
    const char* shown;
    size_t reports;
  } leaves[] = {{"3", "3.00", 0}, {"3.5", "3.5", 0}, {"", "0", 1}, {"12", "10", 1}};
  for (const Leave& c : leaves) {
    edit->setText(c.typed);
    parent_.changes.clear();
    // The focus notification is passed in directly, so the test does not depend on real focus
    // changes between windows.
    spin->OnCommand(CPDE_CMDlg_NumberSpinEdit::kEditId, EN_KILLFOCUS);
    EXPECT_EQ(Text(*spin), c.shown) << c.typed;
    EXPECT_EQ(parent_.changes.size(), c.reports) << c.typed;
  }
  edit->setText("");
  EXPECT_DOUBLE_EQ(spin->GetValue(), 0.0);
  EXPECT_EQ(spin->GetIntValue(), 0);
}

TEST_F(SpinEditTest, RangesRoundToTheDecimalsAndWholeNumbersStepThemselves) {
  auto spin = Make(0, 10, 1, TRUE);
  // The lower limit is rounded up and the upper one down, 0.123 to 0.13 and 9.987 to 9.98, so the
  // rounded range never reaches outside the one asked for.
  spin->SetRange(0.123, 9.987);
  EXPECT_DOUBLE_EQ(spin->GetMin(), 0.13);
  EXPECT_DOUBLE_EQ(spin->GetMax(), 9.98);

  auto whole = Make(1, 5, 4, FALSE);
  EXPECT_EQ(Text(*whole), "4");
  // For whole numbers the up-down control holds the range itself and stops at its ends, as the
  // second step at 5 shows.
  EXPECT_EQ(whole->GetSpin()->GetRangeLower(), 1);
  EXPECT_EQ(whole->GetSpin()->GetRangeUpper(), 5);
  whole->GetSpin()->Step(true);
  EXPECT_EQ(Text(*whole), "5");
  whole->GetSpin()->Step(true);
  EXPECT_EQ(Text(*whole), "5");
  // The arrow keys in the edit step as the arrows do.
  QTest::keyClick(whole->GetEdit(), Qt::Key_Down);
  EXPECT_EQ(Text(*whole), "4");
  whole->GetEdit()->setText("9");
  parent_.changes.clear();
  whole->OnCommand(CPDE_CMDlg_NumberSpinEdit::kEditId, EN_KILLFOCUS);
  // Leaving the field pulls 9 back to the maximum of 5.
  EXPECT_EQ(Text(*whole), "5");
  EXPECT_EQ(parent_.changes.size(), 1u);
}

TEST(ColorControls, ComboHeadingsSnapBackUnlessAllowed) {
  CPDE_ComboBox combo;
  for (const char16_t* text : {u"Fonts", u"Arial", u"Courier", u"", u"Times"}) combo.AddItem(text);
  // A heading is an ordinary entry marked through its item data. The empty entry at index 3 is
  // marked as one too.
  combo.SetItemData(0, CPDE_ComboBox::kHeading);
  combo.SetItemData(3, CPDE_ComboBox::kHeading);
  combo.setCurrentIndex(2);
  EXPECT_EQ(combo.GetLastValidSel(), 2);
  combo.setCurrentIndex(3);
  // The combo returns to the last valid choice, not to a neighbouring entry. Index 4 is chosen
  // next, so the following attempt returns to 4.
  EXPECT_EQ(combo.currentIndex(), 2);
  combo.setCurrentIndex(4);
  combo.setCurrentIndex(0);
  EXPECT_EQ(combo.currentIndex(), 4);

  CPDE_ComboBox fresh;
  fresh.AddItem(u"Heading");
  fresh.AddItem(u"Entry");
  // A combo box selects its first entry as soon as one is added. Clearing the selection makes the
  // later call a real change, with no valid choice to return to, so the heading stays selected.
  fresh.setCurrentIndex(-1);
  fresh.SetItemData(0, CPDE_ComboBox::kHeading);
  fresh.setCurrentIndex(0);
  EXPECT_EQ(fresh.currentIndex(), 0);
  EXPECT_EQ(fresh.GetLastValidSel(), 0);

  CPDE_ComboBox allowed;
  allowed.AddItem(u"Heading");
  allowed.AddItem(u"Entry");
  allowed.SetItemData(0, CPDE_ComboBox::kHeading);
  // The flag switches the return off: index 1 is a valid choice to go back to, yet the heading
  // stays.
  allowed.SetFlags(CPDE_ComboBox::kAllowHeadings);
  allowed.setCurrentIndex(1);
  allowed.setCurrentIndex(0);
  EXPECT_EQ(allowed.currentIndex(), 0);
}

TEST(ColorControls, ColorButtonShowsItsColourAndHoverFrame) {
  CPDE_ColorButton button;
  button.resize(40, 24);
  // A COLORREF keeps red in its lowest byte, the reverse of Qt's order.
  button.SetColor(0x0000FF);  // red as COLORREF
  QImage plain = button.grab().toImage();
  EXPECT_EQ(QColor(plain.pixel(20, 12)), QColor(255, 0, 0));
  EXPECT_EQ(QColor(plain.pixel(0, 12)), QColor(0, 0, 0));  // the outline
  // The event is sent by hand, so the hot state does not depend on where the real pointer is.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(&button, &enter);
  EXPECT_TRUE(button.GetState() & CPDE_ColorButton::kHot);
  QImage hot = button.grab().toImage();
  EXPECT_EQ(QColor(hot.pixel(20, 2)), QColor(252, 210, 121));       // warm top edge
  // Row 21 mirrors row 2 from the bottom of the 24-pixel button. The differing colours show that
  // the frame is shaded from top to bottom.
  EXPECT_EQ(QColor(hot.pixel(20, 24 - 3)), QColor(229, 151, 0));    // warm bottom edge
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&button, &leave);
  EXPECT_EQ(button.GetState() & CPDE_ColorButton::kHot, 0);
  EXPECT_EQ(QColor(button.grab().toImage().pixel(20, 2)), QColor(255, 0, 0));
  int clicks = 0;
  QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
  button.show();
  button.setFocus();
  // By default a plain QPushButton outside a dialog does not take Return as a click, so the button
  // has to handle this key itself.
  QTest::keyClick(&button, Qt::Key_Return);
  EXPECT_EQ(clicks, 1);
}

TEST(SliderAndTooltips, SliderLeavesTheParentBackgroundAndToolsKeepOneText) {
  QWidget parent;
  parent.resize(200, 60);
  QPalette pal = parent.palette();
  pal.setColor(QPalette::Window, QColor(10, 200, 30));
  parent.setPalette(pal);
  // Without this the parent would not paint its own window colour, and the pixel compared below
  // would prove nothing.
  parent.setAutoFillBackground(true);
  auto* slider = new CPDE_SliderCtrl(Qt::Horizontal, &parent);
  slider->setGeometry(10, 10, 180, 40);
  const QImage image = parent.grab().toImage();
  // The point is 2 pixels inside the slider's rectangle, clear of groove and handle, so it shows
  // whether the slider fills its background.
  EXPECT_EQ(QColor(image.pixel(12, 12)), QColor(10, 200, 30));  // a corner of the slider

  CPDE_ToolTipCtrl tips;
  ASSERT_TRUE(tips.Create(&parent));
  auto* disabled = new QPushButton("x", &parent);
  disabled->setGeometry(100, 0, 30, 20);
  // A disabled widget does not handle mouse input itself, which is why its tooltip has to come
  // through the relay.
  disabled->setEnabled(false);
  parent.show();
  tips.SetTool(disabled, u"first");
  tips.SetTool(disabled, u"second");
  // Setting a tool again replaces its text and does not register it twice.
  EXPECT_EQ(tips.GetToolCount(), 1);
  EXPECT_EQ(tips.GetToolText(disabled), CFX_WideString(u"second"));
  // Points are in the owner's coordinates: (110, 5) falls in the button's area, which starts at
  // (100, 0) and is 30 by 20.
  EXPECT_EQ(tips.ToolAt(QPoint(110, 5)), disabled);
  EXPECT_EQ(tips.ToolAt(QPoint(5, 5)), nullptr);
  // A mouse move over the owner at the disabled button shows its text.
  QMouseEvent move(QEvent::MouseMove, QPointF(110, 5), parent.mapToGlobal(QPointF(110, 5)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&parent, &move);
  EXPECT_EQ(tips.GetShownText(), "second");
  // A move the window system hands to the disabled button itself, away
  // from the owner's own moves, reaches the relay too.
  QToolTip::hideText();
  // Moving off the button first empties the shown text, so the "second" found at the end cannot be
  // left over from the earlier move.
  QMouseEvent away(QEvent::MouseMove, QPointF(5, 5), parent.mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&parent, &away);
  EXPECT_TRUE(tips.GetShownText().isEmpty());
  // These coordinates are the button's own; (12, 6) is (112, 6) in the owner.
  QMouseEvent over(QEvent::MouseMove, QPointF(12, 6), disabled->mapToGlobal(QPointF(12, 6)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(disabled, &over);
  EXPECT_EQ(tips.GetShownText(), "second");
}

TEST(BitmapButton, FlatAnd3dLooksPressedStatesAndCheckBoxMode) {
  // Each call renders the button afresh, so it shows the current state. Going through QColor makes
  // the pixel opaque, which leaves only the colour to compare.
  auto probe = [](CFX_BitMapButton& b, int x, int y) { return QColor(b.grab().toImage().pixel(x, y)).rgb(); };
  CFX_BitMapButton button;
  button.resize(60, 30);
  // The colours are read from the application's palette, so the checks hold under whichever
  // palette is set.
  const QRgb face = QApplication::palette().color(QPalette::Button).rgb();
  const QRgb shadow = QApplication::palette().color(QPalette::Mid).rgb();
  const QRgb highlight = QApplication::palette().color(QPalette::Light).rgb();
  const QRgb dark = QApplication::palette().color(QPalette::Shadow).rgb();
  // Flat and not pressed: no border at all.
  EXPECT_EQ(probe(button, 0, 0), face);
  // Pressed: the sunken edge.
  button.setDown(true);
  // Dark on the left and light on the right makes the edge look sunken; the raised look further
  // down swaps the sides. Column 59 is the last of the 60.
  EXPECT_EQ(probe(button, 0, 10), shadow);
  EXPECT_EQ(probe(button, 59, 10), highlight);
  button.setDown(false);
  // Not flat: raised double edge; the default button also gets a black frame.
  button.SetFlat(FALSE);
  EXPECT_EQ(probe(button, 0, 10), highlight);
  EXPECT_EQ(probe(button, 59, 10), dark);
  button.ApplyTemplateStyle(0x1);  // BS_DEFPUSHBUTTON
  EXPECT_EQ(probe(button, 0, 10), qRgb(0, 0, 0));
  // The black frame takes column 0, so the raised edge moves one pixel inwards.
  EXPECT_EQ(probe(button, 1, 10), highlight);

  // Check-box mode: each click toggles; checked keeps the pressed look.
  CFX_BitMapButton check;
  check.resize(60, 30);
  check.ApplyTemplateStyle(0x3);  // BS_AUTOCHECKBOX
  ASSERT_TRUE(check.IsCheckBoxMode());
  QTest::mouseClick(&check, Qt::LeftButton);
  EXPECT_TRUE(check.GetCheck());
  // The mouse button is up again by now, so the sunken edge comes from the checked state alone.
  EXPECT_EQ(probe(check, 0, 10), shadow);
  QTest::mouseClick(&check, Qt::LeftButton);
  EXPECT_FALSE(check.GetCheck());

  // A disabled button without a disabled image greys its image.
  QImage red(8, 8, QImage::Format_ARGB32);
  red.fill(QColor(255, 0, 0));
  CFX_BitMapButton image;
  // The button is larger than the 8 by 8 image, and the probe at (20, 10) hits the image in its
  // middle.
  image.resize(40, 20);
  image.SetImages(red, red);
  EXPECT_EQ(probe(image, 20, 10), qRgb(255, 0, 0));
  image.setEnabled(false);
  const QColor grey(probe(image, 20, 10));
  // Pure red has 255 in red and 0 in green, so equal values can only come from greying.
  EXPECT_EQ(grey.red(), grey.green());
  QImage blue(8, 8, QImage::Format_ARGB32);
  blue.fill(QColor(0, 0, 255));
  // The third image is the one for the disabled state. It is shown with its own colour, without
  // greying.
  image.SetImages(red, red, blue);
  EXPECT_EQ(probe(image, 20, 10), qRgb(0, 0, 255));
}

}  // namespace
