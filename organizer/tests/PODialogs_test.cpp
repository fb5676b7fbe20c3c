// The page organizer's dialogs on the ten-page fixture opened in the real
// document object: what OK changes, what it refuses, and the saved result
// as outside tools read it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QComboBox>
#include <QLineEdit>
#include <QDir>
#include <QFileInfo>
#include <QScrollBar>
#include <QTest>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/CPE_DocumentImpl.h"
#include "app/core/app_host.h"
#include "platform/ui/IModalService.h"
#include "app/core/tests/document_test_env.h"
#include "app/core/tests/page_fixture.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Reference.h"
#include "api/IReader_RegistryManager.h"
#include "api/IReader_UIMgr.h"
#include "api/IReader_UIProgress.h"
#include "app/dialogs/common/CPDE_CMDlg_NumberSpinEdit.h"
#include "organizer/CPDE_POExtractDlg.h"
#include "organizer/CPDE_POInsertDlg.h"
#include "organizer/CPDE_POInsertFileDlg.h"
#include "organizer/CPDE_POPromptDlg.h"
#include "organizer/clipboard_pages.h"
#include "organizer/CPDE_POPreviewDlg.h"
#include "organizer/CPDE_POPreviewer.h"
#include "organizer/CPDE_POMgr.h"
#include "organizer/CPDE_PODlg.h"
#include "platform/win_window_types.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/ui/OnNextModal.h"

namespace fvtest {
namespace {

// Page lists handed to the manager are zero-based, while the dialogs show pages from 1: Ints({1})
// appears as "2" in the duplicate dialog's page edit.
CFX_ArrayTemplate<int> Ints(std::initializer_list<int> pages) {
  CFX_ArrayTemplate<int> list;
  for (int p : pages)
    list.Add(p);
  return list;
}

// The page index is zero-based. The four edges come back as one vector, so that a single EXPECT_EQ
// compares the whole box and prints all of it when it differs.
std::vector<float> GetPageBoxOf(CPDF_Document* pPDF, int page) {
  const CFX_FloatRect box = CPDE_PODlg::GetPageBox(pPDF->GetPage(page), "MediaBox");
  return {box.left, box.bottom, box.right, box.top};
}

// The spin edit created over the placeholder static.
CPDE_CMDlg_NumberSpinEdit* SpinAt(QWidget* dialog, UINT placeholder) {
  auto* pDialog = static_cast<CPDE_PODlg*>(dialog);
  const QPoint at = pDialog->GetDlgItem(placeholder)->pos();
  // The spin edits are found by place, since the ids in the tests belong to the placeholders: the
  // match is the spin edit whose top left corner equals the placeholder's. Without a match the
  // result is null, and the callers use it at once, so pass only ids of placeholders that carry a
  // spin edit.
  for (auto* spin : dialog->findChildren<CPDE_CMDlg_NumberSpinEdit*>()) {
    if (spin->pos() == at)
      return spin;
  }
  return nullptr;
}

// Clicks the radio button as the user does.
void Click(QWidget* dialog, UINT id) {
  auto* pDialog = static_cast<CPDE_PODlg*>(dialog);
  const std::vector<UINT> group = pDialog->GetRadioGroup(id);
  // Two steps are needed: the first moves the mark within the radio button's group, the second
  // hands the dialog the click itself, on which it can enable the edits that go with the choice.
  pDialog->CheckRadioButton(group.front(), group.back(), id);
  pDialog->OnCommand(id, BN_CLICKED);
}

// Opens a fresh ten-page doc.pdf as the active document and puts a manager on the app. Tests that
// loop over cases call TearDown and SetUp themselves to get an unchanged document for each case.
// Neither of the two renews app_ or modal_ here, so registry values and recorded messages last
// from one case to the next, and the tests have to allow for that.
class PODialogsTest : public DocumentTest {
 protected:
  void SetUp() override {
    SetAppRegistryNames(u"Corvalis", u"Folivane");
    // The tools are checked first: a failed ASSERT in SetUp keeps gtest from starting the test
    // body, so a machine without them reports the missing tool and not a row of failed page
    // checks.
    ASSERT_TRUE(NeedTool("qpdf"));
    ASSERT_TRUE(NeedTool("pdftotext"));
    WriteFixture(Path("doc.pdf"), "Page");
    source_ = std::make_unique<TestDocSource>();
    ASSERT_EQ(source_->OpenFile(Path("doc.pdf")), 1);
    doc_ = source_->GetDocumentImpl();
    // The manager is given the app and not the document, so the active document is the one its
    // methods work on. Tests that open a second document or clear the active one must set it back
    // to doc_.
    app_->SetActiveDocument(doc_);
    mgr_ = std::make_unique<CPDE_POMgr>(app_.get());
  }
  void TearDown() override {
    // The order is the reverse of SetUp: first the manager that uses the app, then the app's
    // active document, and the source last, so that the app isn't left pointing to a document
    // whose source is gone. doc_ keeps its old value until the next SetUp and must not be used in
    // between.
    mgr_.reset();
    app_->SetActiveDocument(nullptr);
    source_.reset();
  }
  // Types the range into the dialog's page edit and picks the lists' items.
  static void Fill(QWidget* dialog, const char* range, std::vector<std::pair<UINT, int>> combos = {}) {
    auto* pDialog = static_cast<CPDE_PODlg*>(dialog);
    // A null range leaves the page edit as the dialog filled it, whereas an empty string clears
    // it. The range goes in before the lists; a test that needs a list set while the old range
    // still stands calls Fill twice.
    if (range) {
      auto* edit = qobject_cast<QLineEdit*>(reinterpret_cast<QWidget*>(pDialog->GetPageEdit()));
      edit->setText(QString::fromUtf8(range));
    }
    for (const auto& [id, index] : combos)
      qobject_cast<QComboBox*>(pDialog->GetDlgItem(id))->setCurrentIndex(index);
  }
  // The saved document shows the pages in this order and stays whole.
  void ExpectSaved(const std::string& order) { ExpectSavedPages(Order(order)); }
  // Each entry is the text expected on one page, with "" for a page without text. In the short
  // form of ExpectSaved, P3 is page 3 of doc.pdf and O3 page 3 of other.pdf. The check returns its
  // complaints as a list, and comparing that with an empty list prints them all on failure. Saving
  // leaves the open document usable, so a test can go on changing it and check again.
  void ExpectSavedPages(const std::vector<std::string>& order) {
    const std::string out = Path("out.pdf");
    ASSERT_TRUE(SaveDocument(doc_->GetPDFDocument(), out));
    EXPECT_EQ(CheckSaved(out, order), std::vector<std::string>());
  }

  std::unique_ptr<TestDocSource> source_;
  CPE_DocumentImpl* doc_ = nullptr;
  std::unique_ptr<CPDE_POMgr> mgr_;
};

TEST_F(PODialogsTest, TheSavedFileCheckFindsWidgetsAndLinksOffThePages) {
  // Page 2 forgets one widget of the field; page 1's link points to a
  // page dictionary outside the tree.
  CPDF_Document* pPDF = doc_->GetPDFDocument();
  // The annotation leaves the page's list only; the field that owns the widget still names it, and
  // that mismatch is what the check has to report.
  pPDF->GetPage(1)->GetArray("Annots")->RemoveAt(1);
  auto* pStray = new CPDF_Dictionary;
  pStray->SetAtName("Type", "Page");
  // The dictionary must become an indirect object first, because a destination refers to its page
  // by object number. It isn't entered in the page tree, which is what makes the link stray.
  const DWORD stray = pPDF->AddIndirectObject(pStray);
  CPDF_Array* pDest = pPDF->GetPage(0)->GetArray("Annots")->GetDict(0)->GetArray("Dest");
  // Only the first element of the destination, the page, is exchanged; the rest of the array stays
  // as it was.
  pDest->SetAt(0, new CPDF_Reference(pPDF, stray));
  const std::string out = Path("out.pdf");
  ASSERT_TRUE(SaveDocument(pPDF, out));
  const std::vector<std::string> bad = CheckSaved(out, Order("P1 P2 P3 P4 P5 P6 P7 P8 P9 P10"));
  // This has to be an ASSERT, as the next lines index both entries. The page order is still right,
  // so the two planted faults account for the whole list, the link first.
  ASSERT_EQ(bad.size(), 2u) << ::testing::PrintToString(bad);
  EXPECT_EQ(bad[0], "link: destination outside the page tree");
  EXPECT_NE(bad[1].find("field widget"), std::string::npos);
}

TEST_F(PODialogsTest, DeleteDialogDeletesTheRangeButNeverAllPages) {
  // Nothing selected: the dialog offers the current page.
  {
    // The driver must exist before the call that opens the dialog: that call returns only once the
    // dialog has closed, and the lambda plays the user in the meantime. The block ends the
    // driver's life before the next one is made.
    OnNextModal driver([](QWidget* dialog) {
      auto* pDialog = static_cast<CPDE_PODlg*>(dialog);
      EXPECT_EQ(pDialog->GetDlgItemText(1382), CFX_WideString(u"10"));
      EXPECT_EQ(qobject_cast<QLineEdit*>(reinterpret_cast<QWidget*>(pDialog->GetPageEdit()))->text(),
                QString("1"));
      // "1-10" covers the whole document, so the first OK is refused and the dialog stays open for
      // a second try. "1,3-4,7" then names four pages, which leaves 10 - 4 = 6.
      Fill(dialog, "1-10");
      pDialog->OnOK();
      Fill(dialog, "1,3-4,7");
      pDialog->OnOK();
    });
    EXPECT_EQ(mgr_->DeletePages(CFX_ArrayTemplate<int>(), 1), 1);
  }
  // Exactly one message may be there: the refused OK wrote it, the accepted one adds none.
  ASSERT_EQ(Messages(), std::vector<std::string>{"You cannot delete all pages."});
  EXPECT_EQ(doc_->GetPageCount(), 6);
  ExpectSaved("P2 P5 P6 P8 P9 P10");
  // Cancel changes nothing.
  {
    OnNextModal driver([](QWidget* dialog) { static_cast<CPDE_PODlg*>(dialog)->OnCancel(); });
    EXPECT_EQ(mgr_->DeletePages(Ints({0}), 1), 0);
  }
  EXPECT_EQ(doc_->GetPageCount(), 6);
}

TEST_F(PODialogsTest, DeleteDialogClosesWithoutActingForAnotherDocument) {
  OnNextModal driver([this](QWidget* dialog) {
    Fill(dialog, "2");
    // The active document disappears while the dialog is open. It is set back inside the lambda,
    // right after OK, so that the rest of the test and TearDown find the usual state.
    app_->SetActiveDocument(nullptr);
    static_cast<CPDE_PODlg*>(dialog)->OnOK();
    app_->SetActiveDocument(doc_);
  });
  // The result is 1 although nothing was deleted: it tells that the dialog was left by OK. Only
  // the page count shows that the pages were spared.
  EXPECT_EQ(mgr_->DeletePages(Ints({1}), 1), 1);
  EXPECT_EQ(doc_->GetPageCount(), 10);
}

TEST_F(PODialogsTest, RotateDialogFiltersAndTurns) {
  CPDF_Document* pPDF = doc_->GetPDFDocument();
  // Page 4 is landscape by its own box, page 6 square, page 5 turned a
  // quarter, page 3 already at 270; what counts is the page as shown.
  auto setBox = [pPDF](int page, float w, float h) {
    auto* pArray = new CPDF_Array;
    for (float v : {0.f, 0.f, w, h})
      pArray->AddNumber(v);
    pPDF->GetPage(page)->SetAt("MediaBox", pArray);
  };
  setBox(3, 800, 750);
  setBox(5, 750, 750);
  pPDF->GetPage(4)->SetAtInteger("Rotate", 90);
  pPDF->GetPage(2)->SetAtInteger("Rotate", 270);
  struct Case {
    const char* what;
    const char* range;
    int direction, subset, orientation;
    std::vector<int> expected;  // "Rotate" of pages 1..6 afterwards
  };
  // The cases run on the same document, each starting from the angles the last one left; at first
  // they are 0, 0, 270, 0, 90, 0. Clockwise adds 90 modulo 360, so page 3 goes from 270 to 0 and
  // page 5 from 90 to 180. In the last case pages 1 and 2 lie on their side and are turned, page 4
  // is wide by its box but stands upright at 270 and is left alone, and the square page 6 counts
  // as landscape: 270 + 180 gives 90.
  const Case cases[] = {
      {"odd pages of 1-5 clockwise", "1-5", 0, 2, 0, {90, 0, 0, 0, 180, 0}},
      {"even pages counter-clockwise", "1-6", 1, 1, 0, {90, 270, 0, 270, 180, 270}},
      {"landscape pages as shown, half turn", "1-6", 2, 0, 1, {270, 90, 0, 270, 180, 90}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OnNextModal driver([&c](QWidget* dialog) {
      // Direction is 0 clockwise, 1 counter-clockwise, 2 half turn; the subset is 0 all, 1 even, 2
      // odd; orientation 0 takes every page and 1 the landscape ones.
      Fill(dialog, c.range, {{1475, c.direction}, {1467, c.subset}, {1468, c.orientation}});
      static_cast<CPDE_PODlg*>(dialog)->OnOK();
    });
    EXPECT_EQ(mgr_->ShowRotateDialog(CFX_ArrayTemplate<int>()), 1);
    std::vector<int> rotations;
    for (int i = 0; i < 6; ++i)
      rotations.push_back(pPDF->GetPage(i)->GetInteger("Rotate"));
    EXPECT_EQ(rotations, c.expected);
  }
  // Page 3 alone disables the subset list, which keeps "Even pages": OK
  // filters page 3 away, says so and stays; Cancel then turns nothing.
  {
    OnNextModal driver([](QWidget* dialog) {
      // "Even pages" has to be chosen while the list is still enabled, before the range shrinks to
      // one page; hence two calls of Fill, the list first.
      Fill(dialog, nullptr, {{1467, 1}});
      Fill(dialog, "3");
      EXPECT_FALSE(static_cast<CPDE_PODlg*>(dialog)->IsDlgItemEnabled(1467));
      static_cast<CPDE_PODlg*>(dialog)->OnOK();
      EXPECT_TRUE(dialog->isVisible());
      static_cast<CPDE_PODlg*>(dialog)->OnCancel();
    });
    EXPECT_EQ(mgr_->ShowRotateDialog(CFX_ArrayTemplate<int>()), 0);
    // A result of 0 alone would not prove much, as it would also come back if no dialog had
    // opened. Ran() shows that the lambda and its checks took place.
    EXPECT_TRUE(driver.Ran());
  }
  EXPECT_EQ(Messages().back(), "No page is selected. Please select appropriate options.");
  // Page 3 has stood at 0 since the first case, so any other value here means that the refused OK
  // turned it.
  EXPECT_EQ(pPDF->GetPage(2)->GetInteger("Rotate"), 0);
  ExpectSaved("P1 P2 P3 P4 P5 P6 P7 P8 P9 P10");
}

TEST_F(PODialogsTest, InsertFileAtPutsAllPagesOfTheFileAtThePosition) {
  // Written once before the loop: the SetUp calls inside it write only doc.pdf, so other.pdf stays
  // in place for all three positions.
  WriteFixture(Path("other.pdf"), "Other");
  // The position is the zero-based index the first inserted page gets: 2 puts the file between P2
  // and P3, 0 in front of P1, and 10, the page count, behind P10.
  for (int position : {2, 0, 10}) {
    SCOPED_TRACE(position);
    TearDown();
    SetUp();
    ASSERT_EQ(mgr_->InsertFileAt(position, CFX_WideString::FromUTF8(Path("other.pdf"))), 1);
    std::string order;
    for (int i = 1; i <= 10; ++i) {
      // The file's pages come before the old page that stood at the position, so for 2 they are
      // listed just before P3. For 10 there is no such page, which is why the block after the loop
      // appends them.
      if (i == position + 1)
        for (int k = 1; k <= 10; ++k)
          order += " O" + std::to_string(k);
      order += " P" + std::to_string(i);
    }
    if (position == 10)
      for (int k = 1; k <= 10; ++k)
        order += " O" + std::to_string(k);
    ExpectSaved(order);
  }
}

TEST_F(PODialogsTest, InsertFromFileAsksWhereThePagesGo) {
  WriteFixture(Path("other.pdf"), "Other");
  const CFX_WideString other = CFX_WideString::FromUTF8(Path("other.pdf"));
  struct Case {
    UINT anchor;
    const char* number;  // for "Page:"
    int location;        // 0 after, 1 before
    int index;
  };
  // 2796 anchors at the first page, 2797 at the last, 2798 at the number typed into 2799. After
  // page n gives index n and before it n - 1, and the result stays within 0 to 10: before page 9
  // is 8, before page 99 ends at 10, before page 0 at 0.
  const Case cases[] = {
      {2796, nullptr, 0, 1}, {2796, nullptr, 1, 0}, {2797, nullptr, 0, 10}, {2797, nullptr, 1, 9},
      {2798, "9", 1, 8},     {2798, "99", 1, 10},   {2798, "0", 1, 0},      {2798, "4", 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.anchor) + " " + (c.number ? c.number : "") + " " + std::to_string(c.location));
    // The file choice comes up inside the call before the dialog does, so its answer has to be
    // waiting already.
    modal_.QueueOpenFiles({other});
    int index = -1;
    OnNextModal driver([&](QWidget* dialog) {
      auto* pDialog = static_cast<CPDE_POInsertFileDlg*>(dialog);
      EXPECT_EQ(pDialog->GetDlgItemText(2794), CFX_WideString(u"other.pdf"));
      EXPECT_EQ(pDialog->GetDlgItemText(2800), CFX_WideString(u"of 10"));
      // The number edit is off until the "Page:" button is chosen, so the click has to come before
      // the number is typed.
      EXPECT_FALSE(pDialog->IsDlgItemEnabled(2799));
      Click(dialog, c.anchor);
      if (c.number)
        pDialog->SetDlgItemText(2799, CFX_WideString::FromUTF8(c.number));
      qobject_cast<QComboBox*>(pDialog->GetDlgItem(2795))->setCurrentIndex(c.location);
      // The dialog only answers where; cancelling keeps the document.
      static_cast<CPDE_PODlg*>(dialog)->OnOK();
      // The index is read while the dialog object still exists, that is within the lambda, and
      // carried out through the captured variable.
      index = pDialog->GetInsertIndex();
    });
    EXPECT_EQ(mgr_->InsertPagesFromFile(0), 1);
    EXPECT_EQ(index, c.index);
    // Renewing at the end of each round, not at its start, leaves an untouched document for the
    // check of the defaults below.
    TearDown();
    SetUp();
  }
  // Defaults: after the first page.
  modal_.QueueOpenFiles({other});
  OnNextModal driver([](QWidget* dialog) { static_cast<CPDE_PODlg*>(dialog)->OnOK(); });
  // The caller's 5 does not move the place: with the dialog's defaults the pages still go behind
  // P1.
  EXPECT_EQ(mgr_->InsertPagesFromFile(5), 1);
  ExpectSaved("P1 O1 O2 O3 O4 O5 O6 O7 O8 O9 O10 P2 P3 P4 P5 P6 P7 P8 P9 P10");
  // Cancelling the file choice ends the call with 0. The count stays at 20, ten own pages and ten
  // from the insert before.
  modal_.QueueCancel();
  EXPECT_EQ(mgr_->InsertPagesFromFile(1), 0);
  EXPECT_EQ(doc_->GetPageCount(), 20);
}

TEST_F(PODialogsTest, InsertFileAtAsksPasswordsAndRefusesOtherFiles) {
  const std::string locked = WritePdf(Path("locked.pdf"), 2, {}, "secret");
  // Four wrong answers end with the message; the right one inserts.
  for (int i = 0; i < 4; ++i)
    modal_.QueuePassword(u"wrong");
  // All four answers are used up by this one call, and a single message follows the last of them,
  // not one for each wrong password.
  EXPECT_EQ(mgr_->InsertFileAt(1, CFX_WideString::FromUTF8(locked)), 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"The password is invalidate!"});
  modal_.QueuePasswordCancel();
  EXPECT_EQ(mgr_->InsertFileAt(1, CFX_WideString::FromUTF8(locked)), 0);
  modal_.QueuePassword(u"wrong");
  modal_.QueuePassword(u"secret");
  EXPECT_EQ(mgr_->InsertFileAt(1, CFX_WideString::FromUTF8(locked)), 1);
  // Of the four calls on the locked file only the last inserted anything: 10 + 2 pages.
  EXPECT_EQ(doc_->GetPageCount(), 12);
  // Not a PDF: nothing goes in.
  std::ofstream(Path("notes.txt")) << "plain text";
  EXPECT_EQ(mgr_->InsertFileAt(1, CFX_WideString::FromUTF8(Path("notes.txt"))), 0);
  // The message begins with the second name that SetUp hands to SetAppRegistryNames, so changing
  // it there changes the text expected here.
  EXPECT_EQ(Messages().back(), "Folivane can not open this file!");
  EXPECT_EQ(doc_->GetPageCount(), 12);
}

TEST_F(PODialogsTest, InsertBlankPagesWhereTheDialogSays) {
  struct Case {
    const char* what;
    std::vector<float> ownBox;  // of page 3 (index 2), when given
    int width, height;          // "Settings\CreatePDF" in 1/100 pt, 0: unset
    UINT radio;
    int value;                  // of the radio's spin edit
    int index;                  // where the pages go
    std::vector<float> box;
  };
  // Left and bottom come from the page that stands at the insert position, if it has a MediaBox of
  // its own; "before page 3" and "after page 2" both mean index 2 and therefore both read page 3.
  // Right and top are the set size itself, not an offset from the left: 50, 60 with 42000 x 59500
  // gives 50, 60, 420, 595. If the left edge lies beyond that width, as 700 does beyond 420, the
  // page falls back to plain Letter and the set size is dropped too.
  const Case cases[] = {
      {"appended: nothing to take a box from", {}, 0, 0, 1645, 0, 10, {0, 0, 612, 792}},
      {"before page 3: its left and bottom", {100, 100, 700, 900}, 0, 0, 1642, 3, 2, {100, 100, 612, 792}},
      {"after page 2: its left and bottom, the set size", {50, 60, 700, 900}, 42000, 59500, 1643, 2, 2,
       {50, 60, 420, 595}},
      {"left beyond the set width: Letter", {700, 0, 900, 900}, 42000, 59500, 1642, 3, 2, {0, 0, 612, 792}},
      {"beginning, inherited box only", {}, 0, 0, 1644, 0, 0, {0, 0, 612, 792}},
      {"before page 99: clamped to the last page", {}, 0, 0, 1642, 99, 9, {0, 0, 612, 792}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    CPDF_Document* pPDF = doc_->GetPDFDocument();
    if (!c.ownBox.empty()) {
      auto* pArray = new CPDF_Array;
      for (float v : c.ownBox)
        pArray->AddNumber(v);
      pPDF->GetPage(2)->SetAt("MediaBox", pArray);
    }
    // The registry outlives TearDown and SetUp, so a case without a size must delete the section;
    // otherwise the 420 x 595 of the case before it would still apply.
    if (c.width) {
      app_->GetRegistryManager()->WriteInt(u"Settings\\CreatePDF", u"PageWidth", c.width);
      app_->GetRegistryManager()->WriteInt(u"Settings\\CreatePDF", u"PageHeight", c.height);
    } else {
      app_->GetRegistryManager()->DeleteSection(u"Settings\\CreatePDF");
    }
    OnNextModal driver([&c](QWidget* dialog) {
      EXPECT_EQ(static_cast<CPDE_PODlg*>(dialog)->GetWindowText(), CFX_WideString(u"Insert Blank Pages"));
      Click(dialog, c.radio);
      // Each of the two choices has its own page edit, 1651 for "before" and 1654 for "after".
      // Beginning and end take no number, so their value is left unused.
      if (c.radio == 1642 || c.radio == 1643)
        SpinAt(dialog, c.radio == 1642 ? 1651 : 1654)->SetValue(c.value, 0);
      static_cast<CPDE_PODlg*>(dialog)->OnOK();
    });
    EXPECT_EQ(mgr_->InsertBlankPages(0), 1);
    ASSERT_EQ(doc_->GetPageCount(), 11);
    EXPECT_EQ(GetPageBoxOf(pPDF, c.index), c.box);
    // The new page takes over box edges at most: no annotations of a neighbouring page come with
    // it.
    EXPECT_EQ(pPDF->GetPage(c.index)->GetArray("Annots"), nullptr);
  }
  std::vector<std::string> order = Order("P1 P2 P3 P4 P5 P6 P7 P8 P9 P10");
  // The document is still that of the last case, where page 99 was cut back to the last page, so
  // the blank page sits at index 9, between P9 and P10.
  order.insert(order.begin() + 9, "");
  ExpectSavedPages(order);
}

TEST_F(PODialogsTest, InsertBlankPagesUpToAThousandAtOnce) {
  OnNextModal driver([](QWidget* dialog) {
    // 5000 are asked for and 1000 go in, so the count rises from 10 to 1010.
    SpinAt(dialog, 1656)->SetValue(5000, 0);
    static_cast<CPDE_PODlg*>(dialog)->OnOK();
  });
  EXPECT_EQ(mgr_->InsertBlankPages(0), 1);
  EXPECT_EQ(doc_->GetPageCount(), 1010);
  const std::string out = Path("out.pdf");
  ASSERT_TRUE(SaveDocument(doc_->GetPDFDocument(), out));
  EXPECT_EQ(QpdfCheck(out).status, 0);
  // Cancel inserts nothing.
  OnNextModal cancel([](QWidget* dialog) { static_cast<CPDE_PODlg*>(dialog)->OnCancel(); });
  EXPECT_EQ(mgr_->InsertBlankPages(0), 0);
  EXPECT_EQ(doc_->GetPageCount(), 1010);
}

TEST_F(PODialogsTest, InsertFromClipboardMakesOnePageOfTheImageOrText) {
  // Nothing is left in the temporary folder.
  const QDir temp(QDir::tempPath());
  // The names are listed before the first insert and compared at the very end, so a temporary file
  // left by any of the steps between would show up as a new entry.
  const QStringList tempBefore = temp.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  QImage image(192, 96, QImage::Format_ARGB32);
  image.fill(Qt::red);
  QGuiApplication::clipboard()->setImage(image);
  // Opens the dialog, picks "after page" and enters the page. The manager's result is passed on,
  // so the same helper serves the empty clipboard, where 0 is expected.
  auto insertAfter = [this](int page) {
    OnNextModal driver([page](QWidget* dialog) {
      // No count in this mode.
      EXPECT_FALSE(SpinAt(dialog, 1656)->isVisible());
      Click(dialog, 1643);
      SpinAt(dialog, 1654)->SetValue(page, 0);
      static_cast<CPDE_PODlg*>(dialog)->OnOK();
    });
    return mgr_->InsertPagesFromClipboard(0);
  };
  EXPECT_EQ(insertAfter(2), 1);
  CPDF_Document* pPDF = doc_->GetPDFDocument();
  // 192 x 96 pixels at 96 dpi.
  EXPECT_EQ(GetPageBoxOf(pPDF, 2), (std::vector<float>{0, 0, 144, 72}));
  QGuiApplication::clipboard()->setText(QStringLiteral("Clip (one)\nline two"));
  // With the image page the document has 11 pages, so "after 11" is the end and the text page gets
  // index 11.
  EXPECT_EQ(insertAfter(11), 1);
  EXPECT_EQ(GetPageBoxOf(pPDF, 11), (std::vector<float>{0, 0, 612, 792}));
  // An image this wide yields no document at all; at 96 dpi it would come to 19201 * 72 / 96 =
  // 14400.75 points.
  EXPECT_EQ(NewImagePageDocument(QImage(19201, 1, QImage::Format_RGB32)), nullptr);
  QGuiApplication::clipboard()->clear();
  EXPECT_EQ(insertAfter(1), 0);
  EXPECT_EQ(Messages().back(), "The clipboard holds no image or text.");
  const std::string out = Path("out.pdf");
  ASSERT_TRUE(SaveDocument(pPDF, out));
  // The third page is "" because the image page carries no text. The parentheses and the line
  // break have to come through unchanged, though both have a meaning of their own in PDF string
  // syntax.
  EXPECT_EQ(CheckSaved(out, {"Page 1", "Page 2", "", "Page 3", "Page 4", "Page 5", "Page 6", "Page 7", "Page 8",
                             "Page 9", "Page 10", "Clip (one)\nline two"}),
            std::vector<std::string>());
  EXPECT_EQ(temp.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), tempBefore);
  const ToolResult images = RunTool({"pdfimages", "-list", out});
  // The tool lists each image's width and height in pixels. 192 x 96 shows that the picture was
  // stored in its own size and not scaled down to the page's 144 x 72 points. The spaces belong to
  // the tool's column layout.
  EXPECT_NE(images.output.find("  192    96  rgb"), std::string::npos) << images.output;
}

TEST_F(PODialogsTest, InsertFromOpenFilesTakesThePickedDocument) {
  WriteFixture(Path("other.pdf"), "Other");
  TestDocSource other;
  ASSERT_EQ(other.OpenFile(Path("other.pdf")), 1);
  // The insert goes into the active document, so doc_ is made active again whatever opening the
  // second file has done to that.
  app_->SetActiveDocument(doc_);
  auto insert = [this](UINT menuAnswer) {
    // 0 is a menu closed without a choice, after which the call returns 0 and nothing is inserted.
    // 1 picks the other open document.
    modal_.QueueMenuCommand(menuAnswer);
    OnNextModal driver([](QWidget* dialog) {
      Click(dialog, 1642);
      SpinAt(dialog, 1651)->SetValue(10, 0);
      static_cast<CPDE_PODlg*>(dialog)->OnOK();
    });
    return mgr_->InsertPagesFromOpenFiles(0);
  };
  EXPECT_EQ(insert(0), 0);
  EXPECT_EQ(doc_->GetPageCount(), 10);
  EXPECT_EQ(insert(1), 1);
  ExpectSaved("P1 P2 P3 P4 P5 P6 P7 P8 P9 O1 O2 O3 O4 O5 O6 O7 O8 O9 O10 P10");
}

TEST_F(PODialogsTest, SwapDialogWantsTwoDifferentPages) {
  {
    OnNextModal driver([](QWidget* dialog) {
      auto* pDialog = static_cast<CPDE_PODlg*>(dialog);
      // Pages 3 and 3 from the caller: refused, the dialog stays.
      pDialog->OnOK();
      EXPECT_TRUE(dialog->isVisible());
      // The second page goes from 3 to 9 in the dialog that stayed open, so the next OK swaps
      // pages 3 and 9.
      SpinAt(dialog, 1366)->SetValue(9, 0);
      pDialog->OnOK();
    });
    // The first two arguments are zero-based pages. The third decides whether the dialog is shown:
    // 1 here, 0 in the direct swap further down.
    EXPECT_EQ(mgr_->SwapPages(2, 2, 1), 1);
  }
  EXPECT_EQ(Messages(), std::vector<std::string>{"Please select two different pages."});
  ExpectSaved("P1 P2 P9 P4 P5 P6 P7 P8 P3 P10");
  // Cancel keeps the order; a direct swap needs no dialog.
  {
    OnNextModal driver([](QWidget* dialog) { static_cast<CPDE_PODlg*>(dialog)->OnCancel(); });
    EXPECT_EQ(mgr_->SwapPages(0, 1, 1), 0);
  }
  EXPECT_EQ(mgr_->SwapPages(0, 9, 0), 1);
  // The first swap still stands, so P9 and P3 keep their exchanged places while P1 and P10 trade
  // ends.
  ExpectSaved("P10 P2 P9 P4 P5 P6 P7 P8 P3 P1");
}

TEST_F(PODialogsTest, MoveDialogRefusesMovesWithoutEffect) {
  struct Case {
    const char* range;
    UINT radio;
    int value;
    const char* order;  // null: refused with 6451
  };
  // 1431 moves before the given page, 1432 after it, 1433 to the beginning, 1434 to the end. Pages
  // 4-6 put before 4, before 5 or after 6 would stay where they are and are refused. "2,5" before
  // page 3 does have an effect: page 2 stays, but page 5 comes up behind it.
  const Case cases[] = {
      {"4-6", 1431, 5, nullptr},
      {"4-6", 1432, 6, nullptr},
      {"4-6", 1431, 4, nullptr},
      {"4-6", 1432, 7, "P1 P2 P3 P7 P4 P5 P6 P8 P9 P10"},
      {"2,5", 1431, 3, "P1 P2 P5 P3 P4 P6 P7 P8 P9 P10"},
      {"9-10", 1433, 0, "P9 P10 P1 P2 P3 P4 P5 P6 P7 P8"},
      {"1", 1434, 0, "P2 P3 P4 P5 P6 P7 P8 P9 P10 P1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.range) + " " + std::to_string(c.radio) + " " + std::to_string(c.value));
    TearDown();
    SetUp();
    // The message record isn't cleared by SetUp, so the number already there is noted, and only
    // what this case adds is looked at.
    const size_t shown = Messages().size();
    OnNextModal driver([&c](QWidget* dialog) {
      auto* pDialog = static_cast<CPDE_PODlg*>(dialog);
      Fill(dialog, c.range);
      Click(dialog, c.radio);
      if (c.radio == 1431 || c.radio == 1432)
        SpinAt(dialog, c.radio == 1431 ? 1447 : 1454)->SetValue(c.value, 0);
      pDialog->OnOK();
      // A refused move leaves the dialog open. It must be closed here or the modal call would not
      // return; Cancel also makes the result 0, which the check after the call expects.
      if (dialog->isVisible())
        pDialog->OnCancel();
    });
    EXPECT_EQ(mgr_->MovePages(0, CFX_ArrayTemplate<int>(), 1), c.order ? 1 : 0);
    std::vector<std::string> messages = Messages();
    messages.erase(messages.begin(), messages.begin() + static_cast<long>(shown));
    if (c.order) {
      EXPECT_TRUE(messages.empty());
      ExpectSaved(c.order);
    } else {
      EXPECT_EQ(messages, std::vector<std::string>{"This operation has no effect."});
      EXPECT_EQ(doc_->GetPageCount(), 10);
    }
  }
}

TEST_F(PODialogsTest, DuplicateDialogInsertsTheCopiesTogether) {
  {
    OnNextModal driver([](QWidget* dialog) {
      auto* pDialog = static_cast<CPDE_PODlg*>(dialog);
      // The selected page fills the range; the after edit waits its turn.
      EXPECT_EQ(qobject_cast<QLineEdit*>(reinterpret_cast<QWidget*>(pDialog->GetPageEdit()))->text(),
                QString("2"));
      EXPECT_FALSE(SpinAt(dialog, 1414)->IsEnabled());
      Click(dialog, 1388);
      SpinAt(dialog, 1404)->SetValue(2, 0);
      // 1405 is the number of copies and 1404 the page they go to. Three copies and the page
      // itself put P2 into the document four times in a row.
      SpinAt(dialog, 1405)->SetValue(3, 0);
      pDialog->OnOK();
    });
    EXPECT_EQ(mgr_->DuplicatePages(0, Ints({1}), 1), 1);
  }
  ExpectSaved("P1 P2 P2 P2 P2 P3 P4 P5 P6 P7 P8 P9 P10");
  // Without the dialog: one copy of each page at the position.
  EXPECT_EQ(mgr_->DuplicatePages(13, Ints({0, 12}), 0), 1);
  // The document has 13 pages by then, so position 13 is the end, and the indexes 0 and 12 are P1
  // and P10 of the changed order.
  ExpectSaved("P1 P2 P2 P2 P2 P3 P4 P5 P6 P7 P8 P9 P10 P1 P10");
}

// Adds a second ten-page file to the base fixture and a helper that runs the whole replace dialog
// once. SetUp is overridden so that the cases which renew the document by hand get other.pdf again
// as well.
class POReplaceTest : public PODialogsTest {
 protected:
  void SetUp() override {
    PODialogsTest::SetUp();
    WriteFixture(Path("other.pdf"), "Other");
  }
  // Picks other.pdf, sets from, to and the pages, answers the confirmation.
  int Replace(int from, int to, const char* with, int answer = IDYES) {
    modal_.QueueOpenFiles({CFX_WideString::FromUTF8(Path("other.pdf"))});
    // The answer is for the question that follows OK. Pass 0 when OK is expected to be refused
    // before the question is asked, so that no answer is queued for it.
    if (answer)
      modal_.QueueMessageBoxAnswer(answer);
    OnNextModal driver([=](QWidget* dialog) {
      auto* pDialog = static_cast<CPDE_PODlg*>(dialog);
      EXPECT_EQ(pDialog->GetDlgItemText(1494), CFX_WideString(u"10"));
      EXPECT_EQ(pDialog->GetDlgItemText(1484), CFX_WideString(u"other.pdf"));
      EXPECT_EQ(pDialog->GetDlgItemText(1488), CFX_WideString(u"doc.pdf"));
      SpinAt(dialog, 1485)->SetValue(from, 0);
      SpinAt(dialog, 1486)->SetValue(to, 0);
      Fill(dialog, with);
      pDialog->OnOK();
      // After a No or a refused range the dialog is still open, and Cancel is what lets the modal
      // call return, with 0.
      if (dialog->isVisible())
        pDialog->OnCancel();
    });
    return mgr_->ReplacePages(CFX_ArrayTemplate<int>());
  }
};

TEST_F(POReplaceTest, ReplacesOneForOneFromTheLowerPage) {
  struct Case {
    int from, to;
    const char* with;
    const char* order;
  };
  // The number of pages replaced follows from the pages chosen in the other file, starting at the
  // lower of the two page numbers. 2 to 5 with two pages replaces only 2 and 3; 5 to 2 with one
  // page replaces page 2; 1 to 1 with two pages replaces 1 and 2. At the end the surplus is
  // dropped: from page 9 only O1 and O2 find a place and O3 is left out. The document keeps ten
  // pages in each case.
  const Case cases[] = {
      {2, 5, "1-2", "P1 O1 O2 P4 P5 P6 P7 P8 P9 P10"},
      {9, 9, "1-3", "P1 P2 P3 P4 P5 P6 P7 P8 O1 O2"},
      {5, 2, "7", "P1 O7 P3 P4 P5 P6 P7 P8 P9 P10"},
      {1, 1, "2-3", "O2 O3 P3 P4 P5 P6 P7 P8 P9 P10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.with);
    TearDown();
    SetUp();
    EXPECT_EQ(Replace(c.from, c.to, c.with), 1);
    ExpectSaved(c.order);
  }
}

TEST_F(POReplaceTest, NoAndBadRangesKeepTheDialogAndTheDocument) {
  EXPECT_EQ(Replace(2, 2, "1", IDNO), 0);
  // The text is compared to the letter, including the space at its end.
  EXPECT_EQ(Messages(), std::vector<std::string>{"Do you want to permanently replace these pages? "});
  // An empty page box is refused before the confirmation comes up, so no answer is queued for this
  // call.
  EXPECT_EQ(Replace(2, 2, "", 0), 0);
  EXPECT_EQ(Messages().back(), "No page is selected. Please select appropriate options.");
  ExpectSaved("P1 P2 P3 P4 P5 P6 P7 P8 P9 P10");
  // Not a PDF: refused before the dialog.
  std::ofstream(Path("notes.txt")) << "plain text";
  modal_.QueueOpenFiles({CFX_WideString::FromUTF8(Path("notes.txt"))});
  EXPECT_EQ(mgr_->ReplacePages(CFX_ArrayTemplate<int>()), 0);
  EXPECT_EQ(Messages().back(), "\"" + Path("notes.txt") + "\" Invalid file format.");
}

// After a No the dialog stays, and its page box still reads the file it
// shows: a second OK replaces with that box's pages.
TEST_F(POReplaceTest, ASecondOKAfterNoReplacesFromTheSameBox) {
  modal_.QueueOpenFiles({CFX_WideString::FromUTF8(Path("other.pdf"))});
  // The answers are used in the order they are queued: No meets the first OK, Yes the second.
  modal_.QueueMessageBoxAnswer(IDNO);
  modal_.QueueMessageBoxAnswer(IDYES);
  bool stayed = false;
  OnNextModal driver([&](QWidget* dialog) {
    auto* pDialog = static_cast<CPDE_PODlg*>(dialog);
    SpinAt(dialog, 1485)->SetValue(2, 0);
    SpinAt(dialog, 1486)->SetValue(3, 0);
    Fill(dialog, "4-5");
    pDialog->OnOK();
    // Visibility has to be read between the two OKs, as the dialog is closed by the time
    // ReplacePages returns.
    stayed = dialog->isVisible();
    pDialog->OnOK();
    // If the second OK were refused too, the test would hang in the modal call. With this Cancel
    // it fails on the result instead.
    if (dialog->isVisible())
      pDialog->OnCancel();
  });
  EXPECT_EQ(mgr_->ReplacePages(CFX_ArrayTemplate<int>()), 1);
  EXPECT_TRUE(stayed);
  ExpectSaved("P1 O4 O5 P4 P5 P6 P7 P8 P9 P10");
}

TEST_F(POReplaceTest, AOnePageFileStartsWithOneAndAPasswordIsAsked) {
  const std::string one = WritePdf(Path("one.pdf"), 1, {}, "secret");
  modal_.QueueOpenFiles({CFX_WideString::FromUTF8(one)});
  modal_.QueuePassword(u"secret");
  modal_.QueueMessageBoxAnswer(IDYES);
  OnNextModal driver([](QWidget* dialog) {
    auto* pDialog = static_cast<CPDE_PODlg*>(dialog);
    EXPECT_EQ(qobject_cast<QLineEdit*>(reinterpret_cast<QWidget*>(pDialog->GetPageEdit()))->text(), QString("1"));
    pDialog->OnOK();
  });
  // The selection is pages 4 to 6 counted from one, but the file has a single page to give, so
  // only page 4 is replaced and the count stays at 10.
  EXPECT_EQ(mgr_->ReplacePages(Ints({3, 4, 5})), 1);
  EXPECT_EQ(doc_->GetPageCount(), 10);
  const std::string out = Path("out.pdf");
  ASSERT_TRUE(SaveDocument(doc_->GetPDFDocument(), out));
  // Both -f and -l are 4, so just that page is read, and "-" sends its text to the output, where
  // the old "Page 4" must be gone.
  const ToolResult text = RunTool({"pdftotext", "-f", "4", "-l", "4", out, "-"});
  EXPECT_EQ(text.output.find("Page 4"), std::string::npos);
  EXPECT_EQ(QpdfCheck(out).status, 0);
}

// Gives the catalog an embedded-files name tree: a listed file, or only a
// kid.
void AddAttachmentTree(CPDF_Document* pDoc, bool bOnlyKids) {
  auto* pFiles = new CPDF_Dictionary;
  auto* pList = new CPDF_Array;
  if (bOnlyKids) {
    pList->Add(new CPDF_Dictionary);
    pFiles->SetAt("Kids", pList);
  } else {
    // A name tree's Names array holds pairs, the key followed by its value, so the string and the
    // dictionary together make one listed file.
    pList->AddString("a.txt");
    pList->Add(new CPDF_Dictionary);
    pFiles->SetAt("Names", pList);
  }
  // The catalog must already have a Names dictionary, as the fixture's has; it is used without a
  // check.
  CPDF_Dictionary* pNames = pDoc->GetRoot()->GetDict("Names");
  // SetAt replaces an entry of the same key, so calling this a second time exchanges the tree of
  // the first call and does not add to it.
  pNames->SetAt("EmbeddedFiles", pFiles);
}

TEST_F(PODialogsTest, SplitWarnsOfAttachmentsUntilSwitchedOff) {
  CPDF_Document* pPDF = doc_->GetPDFDocument();
  EXPECT_EQ(CPDE_PODlg::HasEmbeddedFiles(pPDF), 0);
  AddAttachmentTree(pPDF, true);
  // A tree that has only Kids counts as no attachment here; just the version with a Names list
  // turns the answer to 1.
  EXPECT_EQ(CPDE_PODlg::HasEmbeddedFiles(pPDF), 0);
  // Without attachments to warn of, the split goes on to its dialog.
  {
    OnNextModal driver([](QWidget* dialog) {
      // A failed cast is the expected outcome: it shows that the dialog which came up is not the
      // prompt.
      EXPECT_EQ(dynamic_cast<CPDE_POPromptDlg*>(dialog), nullptr) << "no prompt expected";
      static_cast<platform::CDialog*>(dialog)->OnCancel();
    });
    EXPECT_EQ(mgr_->SplitDocument(), 0);
    EXPECT_TRUE(driver.Ran());
  }
  AddAttachmentTree(pPDF, false);
  EXPECT_EQ(CPDE_PODlg::HasEmbeddedFiles(pPDF), 1);
  // Asking for the setting does not create it: it is empty until the prompt is shown for the first
  // time.
  EXPECT_EQ(CPDE_PODlg::GetShowWarningSetting(app_.get()), CFX_WideString());
  // First use stores "Yes"; checking the box and cancelling stores "No".
  {
    OnNextModal driver([this](QWidget* dialog) {
      auto* pPrompt = static_cast<CPDE_POPromptDlg*>(dialog);
      EXPECT_EQ(CPDE_PODlg::GetShowWarningSetting(app_.get()), CFX_WideString(u"Yes"));
      // Setting the box and reporting the click are separate steps, and the setting follows the
      // click. On and off again brings back "Yes", so the last click decides, and Cancel
      // afterwards does not undo it.
      pPrompt->CheckDlgButton(1632, platform::BST_CHECKED);
      pPrompt->OnCommand(1632, BN_CLICKED);
      pPrompt->CheckDlgButton(1632, platform::BST_UNCHECKED);
      pPrompt->OnCommand(1632, BN_CLICKED);
      EXPECT_EQ(CPDE_PODlg::GetShowWarningSetting(app_.get()), CFX_WideString(u"Yes"));
      pPrompt->CheckDlgButton(1632, platform::BST_CHECKED);
      pPrompt->OnCommand(1632, BN_CLICKED);
      pPrompt->OnCancel();
    });
    EXPECT_EQ(mgr_->SplitDocument(), 0);
    EXPECT_TRUE(driver.Ran());
  }
  EXPECT_EQ(CPDE_PODlg::GetShowWarningSetting(app_.get()), CFX_WideString(u"No"));
  // Switched off: straight to the split dialog.
  {
    OnNextModal driver([](QWidget* dialog) {
      EXPECT_EQ(dynamic_cast<CPDE_POPromptDlg*>(dialog), nullptr) << "no prompt expected";
      static_cast<platform::CDialog*>(dialog)->OnCancel();
    });
    EXPECT_EQ(mgr_->SplitDocument(), 0);
    EXPECT_TRUE(driver.Ran());
  }
  // The attachment prompt is a dialog of its own and not a message box, so it leaves nothing in
  // the message record.
  EXPECT_TRUE(Messages().empty());
}

TEST_F(PODialogsTest, SplitOfAProtectedDocumentWarnsThatSecurityGoes) {
  const std::string locked = WritePdf(Path("locked.pdf"), 2, {}, "secret");
  TestDocSource source;
  ASSERT_EQ(source.OpenFile(locked, u"secret"), 1);
  app_->SetActiveDocument(source.GetDocumentImpl());
  // Unlike the attachment prompt, this warning is a message box: its answer is queued and no
  // driver is needed. Cancel ends the split before any dialog.
  modal_.QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(mgr_->SplitDocument(), 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Security settings will be removed if the document is split."});
  app_->SetActiveDocument(nullptr);
  // No document: nothing to warn of, the split dialog at once.
  {
    OnNextModal driver([](QWidget* dialog) { static_cast<platform::CDialog*>(dialog)->OnCancel(); });
    EXPECT_EQ(mgr_->SplitDocument(), 0);
    EXPECT_TRUE(driver.Ran());
  }
  // Still the one message from the protected file: the split without a document added none.
  EXPECT_EQ(Messages().size(), 1u);
  app_->SetActiveDocument(doc_);
}

TEST_F(PODialogsTest, PreviewFitsThePageKeepingItsAspect) {
  CPDE_POPreviewer preview(app_.get(), 10, 20, 110, 220);  // 100 x 200
  struct Case {
    float width, height, scale;
    QRect fitted;
  };
  // The scale is the smaller of 100 / width and 200 / height. For 200 x 100 that is 0.5, giving
  // 100 x 50, and the spare 150 is halved, so the top is 20 + 75 = 95. QRect made from two points
  // includes both of them, which is why the right edge of a width of 100 is 109 and not 110.
  const Case cases[] = {
      {200, 100, 0.5f, QRect(QPoint(10, 95), QPoint(109, 144))},  // landscape: full width, centred
      {100, 400, 0.5f, QRect(QPoint(35, 20), QPoint(84, 219))},   // tall: full height, centred
      {50, 100, 2.0f, QRect(QPoint(10, 20), QPoint(109, 219))},   // same aspect: the whole area
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(preview.FitPageRect(c.width, c.height), c.scale);
    EXPECT_EQ(preview.GetFittedRect(), c.fitted);
  }
  // A page is rendered at the fitted size: Letter in 100 x 200.
  preview.SetPage(3);
  ASSERT_NE(preview.GetBitmap(), nullptr);
  EXPECT_EQ(preview.GetRenderedPage(), 3);
  EXPECT_EQ(preview.GetBitmap()->GetWidth(), 100);
  // 612 x 792 is limited by the width: 792 * 100 / 612 is 129.4, cut to 129.
  EXPECT_EQ(preview.GetBitmap()->GetHeight(), 129);
  EXPECT_EQ(preview.GetFile().fileName, CFX_WideString(u"doc.pdf"));
}

TEST_F(PODialogsTest, PreviewShowsTheWholeMediaBoxTurnedByThePage) {
  CPDF_Document* pPDF = doc_->GetPDFDocument();
  // Page 1 is cropped to a square, page 2 is turned a quarter; both are
  // Letter sheets.
  auto* pCrop = new CPDF_Array;
  for (float v : {0.f, 0.f, 300.f, 300.f})
    pCrop->AddNumber(v);
  pPDF->GetPage(0)->SetAt("CropBox", pCrop);
  pPDF->GetPage(1)->SetAtInteger("Rotate", 90);
  CPDE_POPreviewer preview(app_.get(), 0, 0, 100, 200);
  struct Case {
    int page, width, height;
  };
  // The width limits both pages. A square crop would give a height of 100, while the whole sheet
  // gives 129; the turned sheet gives 612 * 100 / 792 = 77.
  const Case cases[] = {
      {1, 100, 129},  // the sheet, not the square crop
      {2, 100, 77},   // 792 x 612 once turned
  };
  for (const Case& c : cases) {
    preview.SetPage(c.page);
    ASSERT_NE(preview.GetBitmap(), nullptr) << c.page;
    // The fitted edges are truncated: a pixel either way.
    EXPECT_NEAR(preview.GetBitmap()->GetWidth(), c.width, 1) << c.page;
    EXPECT_NEAR(preview.GetBitmap()->GetHeight(), c.height, 1) << c.page;
  }
}

TEST_F(PODialogsTest, ABurstOfPageChangesRendersThePreviewOnce) {
  // The preview is a stored setting of each dialog, and it must be on before the dialog opens for
  // the first rendering to take place.
  app_->GetRegistryManager()->WriteInt(u"PageOrganizer", u"MoveFileShowPreview", 1);
  OnNextModal driver([](QWidget* dialog) {
    auto* pDialog = static_cast<CPDE_POPreviewDlg*>(dialog);
    CPDE_POPreviewer* pPreview = pDialog->GetPreviewer();
    ASSERT_NE(pPreview, nullptr);
    EXPECT_TRUE(pDialog->GetDlgItem(1441)->isVisible());
    EXPECT_EQ(pPreview->GetRenderCount(), 1);
    // Five changes come without a pause for the event loop. The preview page follows each one at
    // once, but the rendering is put off by timer 0, so the count stays at 1 until the loop runs.
    for (int page = 2; page <= 6; ++page)
      pDialog->GetPreviewEdit()->SetValue(page, 1);
    EXPECT_EQ(pDialog->GetPreviewPage(), 6);
    EXPECT_EQ(pPreview->GetRenderCount(), 1);
    EXPECT_TRUE(pDialog->IsTimerActive(0));
    // qWait lets the event loop run, which a plain sleep would not do, and so the timer can fire.
    // The wait must stay longer than the timer's delay.
    QTest::qWait(150);
    EXPECT_EQ(pPreview->GetRenderCount(), 2);
    EXPECT_EQ(pPreview->GetRenderedPage(), 6);
    EXPECT_EQ(pDialog->GetScrollBar()->value(), 6);
    // The scroll bar's arrow climbs to the last page and stops there.
    for (int i = 0; i < 8; ++i)
      pDialog->OnVScroll(SB_LINEDOWN, 0);
    // Eight steps from page 6 would lead to 14; the page stops at 10. All eight together cost one
    // more rendering.
    EXPECT_EQ(pDialog->GetPreviewPage(), 10);
    QTest::qWait(150);
    EXPECT_EQ(pPreview->GetRenderCount(), 3);
    EXPECT_EQ(pPreview->GetRenderedPage(), 10);
    // Switching the preview off hides it, narrows the dialog and is kept.
    const int wide = dialog->width();
    pDialog->CheckDlgButton(1451, platform::BST_UNCHECKED);
    pDialog->OnCommand(1451, BN_CLICKED);
    EXPECT_FALSE(pDialog->GetDlgItem(1441)->isVisible());
    EXPECT_LT(dialog->width(), wide);
    pDialog->OnCancel();
  });
  EXPECT_EQ(mgr_->MovePages(0, CFX_ArrayTemplate<int>(), 1), 0);
  EXPECT_TRUE(driver.Ran());
  // The choice is kept although the dialog was cancelled. The default passed here is 1, so a value
  // that had not been written would fail the check.
  EXPECT_EQ(app_->GetRegistryManager()->GetInt(u"PageOrganizer", u"MoveFileShowPreview", 1), 0);
}

TEST_F(PODialogsTest, PreviewPageEditsWidenAndMoveTheThumbAsTheirDialogSays) {
  struct Case {
    const char* what;
    const char16_t* setting;
    UINT neighbourPlace;  // placeholder of an edit widened by 5
    int widenGap;         // its width - the preview edit's width
    bool thumbAtOnce;
    // Each dialog is opened by a different method with different arguments, so the case carries
    // the call itself. Every one of them ends in Cancel and so returns 0.
    std::function<int(CPDE_POMgr*)> open;
  };
  const Case cases[] = {
      {"swap", u"SwapFileShowPreview", 1365, 0, false,
       [](CPDE_POMgr* m) { return m->SwapPages(0, 1, 1); }},
      {"duplicate", u"DupFileShowPreview", 1404, 5, false,
       [](CPDE_POMgr* m) { return m->DuplicatePages(0, CFX_ArrayTemplate<int>(), 1); }},
      {"move", u"MoveFileShowPreview", 1447, 0, true,
       [](CPDE_POMgr* m) { return m->MovePages(0, CFX_ArrayTemplate<int>(), 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app_->GetRegistryManager()->WriteInt(u"PageOrganizer", c.setting, 1);
    OnNextModal driver([&c](QWidget* dialog) {
      auto* pDialog = static_cast<CPDE_POPreviewDlg*>(dialog);
      EXPECT_EQ(SpinAt(dialog, c.neighbourPlace)->width() - pDialog->GetPreviewEdit()->width(), c.widenGap);
      // A typed page: only the move dialog moves the thumb before the
      // render; every dialog has it there once rendered.
      pDialog->GetPreviewEdit()->SetValue(4, 1);
      // The test is for equality with the flag, so it checks both sides: the move dialog's thumb
      // must be at 4 already, and the other two must not have it there yet.
      EXPECT_EQ(pDialog->GetScrollBar()->value() == 4, c.thumbAtOnce);
      QTest::qWait(150);
      EXPECT_EQ(pDialog->GetScrollBar()->value(), 4);
      pDialog->OnCancel();
    });
    EXPECT_EQ(c.open(mgr_.get()), 0);
    EXPECT_TRUE(driver.Ran());
  }
}

TEST_F(PODialogsTest, SwapShowsItsScrollBarWithThePreviewEvenForOnePage) {
  // Leaves a single page, so that there is nothing to scroll through. The preview then starts
  // switched on for the move dialog and off for the swap dialog.
  ASSERT_EQ(doc_->DeletePageRange(1, 9), 1);
  app_->GetRegistryManager()->WriteInt(u"PageOrganizer", u"MoveFileShowPreview", 1);
  app_->GetRegistryManager()->WriteInt(u"PageOrganizer", u"SwapFileShowPreview", 0);
  for (bool swap : {true, false}) {
    SCOPED_TRACE(swap ? "swap" : "move");
    OnNextModal driver([swap](QWidget* dialog) {
      auto* pDialog = static_cast<CPDE_POPreviewDlg*>(dialog);
      QScrollBar* pScroll = pDialog->GetScrollBar();
      if (swap) {
        EXPECT_FALSE(pScroll->isVisible());
        pDialog->CheckDlgButton(1374, platform::BST_CHECKED);
        pDialog->OnCommand(1374, BN_CLICKED);
        EXPECT_TRUE(pScroll->isVisible());
        // With one page the swap dialog shows its scroll bar together with the preview but
        // disables it; the move dialog hides the bar while its preview is visible.
        EXPECT_FALSE(pScroll->isEnabled());
      } else {
        EXPECT_TRUE(pDialog->GetDlgItem(1441)->isVisible());
        EXPECT_FALSE(pScroll->isVisible());
      }
      pDialog->OnCancel();
    });
    EXPECT_EQ(swap ? mgr_->SwapPages(0, 0, 1) : mgr_->MovePages(0, CFX_ArrayTemplate<int>(), 1), 0);
    EXPECT_TRUE(driver.Ran());
  }
}

TEST(POExtractNames, SeparateFilesAreNamedAfterTheDocument) {
  struct Case {
    const char16_t* folder;
    const char16_t* file;
    int page;
    const char16_t* path;
  };
  // The name is cut at its last dot, so "my.report.pdf" keeps "my.report", and a folder that ends
  // in a slash doesn't get a second one. A name without a dot leaves nothing before the page
  // number.
  const Case cases[] = {
      {u"/out", u"report.pdf", 2, u"/out/report 2.pdf"},
      {u"/out/", u"my.report.pdf", 10, u"/out/my.report 10.pdf"},
      {u"/out", u"scan", 3, u"/out/ 3.pdf"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CPDE_POExtractDlg::SeparateFilePath(c.folder, c.file, c.page), CFX_WideString(c.path));
}

// Catches the document that an extraction would open in a window. The hook takes it over, so that
// tests can look at it after the dialog has closed, and openFails_ decides whether the opening
// counts as successful.
class POExtractTest : public PODialogsTest {
 protected:
  void SetUp() override {
    PODialogsTest::SetUp();
    CPE_AppImpl::ShellHooks hooks;
    hooks.openEngine = [this](CPDF_Document* pPDFDoc, const CFX_WideString& title) -> IPDE_PEDocument* {
      // The fixture becomes the owner of the extracted document, also when the opening is reported
      // as failed; the one from an earlier extraction is deleted here.
      opened_.reset(pPDFDoc);
      title_ = title;
      // The caller learns from null or not null whether the document was opened; doc_ merely
      // serves as a pointer that isn't null.
      return openFails_ ? nullptr : doc_;
    };
    app_->SetShellHooks(std::move(hooks));
  }
  // Extracts the range with the two check boxes set as given.
  int Extract(const char* range, bool separate, bool deleteAfter) {
    OnNextModal driver([&](QWidget* dialog) {
      auto* pDialog = static_cast<CPDE_PODlg*>(dialog);
      Fill(dialog, range);
      // Both boxes are set in either direction, so the outcome does not depend on how the dialog
      // starts out.
      pDialog->CheckDlgButton(1423, separate ? platform::BST_CHECKED : platform::BST_UNCHECKED);
      pDialog->CheckDlgButton(1424, deleteAfter ? platform::BST_CHECKED : platform::BST_UNCHECKED);
      pDialog->OnOK();
    });
    return mgr_->ExtractPages(CFX_ArrayTemplate<int>());
  }

  std::unique_ptr<CPDF_Document> opened_;
  CFX_WideString title_;
  bool openFails_ = false;
};

TEST_F(POExtractTest, OneDocumentOpensTitledAndDeletesOnlyOnceOpened) {
  openFails_ = true;
  EXPECT_EQ(Extract("2-3", false, true), 1);
  // Deleting was checked, but the new document could not be opened, so the pages stay. The result
  // is 1 all the same, as it only says that OK was pressed.
  EXPECT_EQ(doc_->GetPageCount(), 10);
  openFails_ = false;
  EXPECT_EQ(Extract("2-3,9", false, true), 1);
  EXPECT_EQ(title_, CFX_WideString(u"Extracted pages from doc.pdf"));
  ASSERT_TRUE(opened_);
  const std::string copy = Path("copy.pdf");
  ASSERT_TRUE(SaveDocument(opened_.get(), copy));
  EXPECT_EQ(CheckSaved(copy, Order("P2 P3 P9")), std::vector<std::string>());
  // Only P2, P3 and P9 of the successful second run are gone; the failed first run took nothing
  // with it.
  ExpectSaved("P1 P4 P5 P6 P7 P8 P10");
}

TEST_F(POExtractTest, SeparateFilesAreWrittenAndCheckedBeforePagesGo) {
  modal_.QueueFolder(CFX_WideString::FromUTF8(env_.root()));
  EXPECT_EQ(Extract("2,5", true, true), 1);
  EXPECT_EQ(CheckSaved(Path("doc 2.pdf"), Order("P2")), std::vector<std::string>());
  EXPECT_EQ(CheckSaved(Path("doc 5.pdf"), Order("P5")), std::vector<std::string>());
  EXPECT_EQ(doc_->GetPageCount(), 8);
  EXPECT_TRUE(Messages().empty());
  // A folder that cannot take files: one message names them, and no page
  // goes.
  const std::string unwritable = Path("doc.pdf") + "/inside";
  // The folder lies beneath doc.pdf, which is a plain file, so no file can be created there
  // whatever rights the user has.
  modal_.QueueFolder(CFX_WideString::FromUTF8(unwritable));
  EXPECT_EQ(Extract("1,3", true, true), 1);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("no page was deleted"), std::string::npos);
  // The files are named by the page numbers of the document as it is now: pages 2 and 5 are
  // already gone, and "1,3" still gives doc 1 and doc 3.
  EXPECT_NE(Messages()[0].find("\"" + unwritable + "/doc 1.pdf\", \"" + unwritable + "/doc 3.pdf\""),
            std::string::npos);
  EXPECT_EQ(doc_->GetPageCount(), 8);
  // Cancelling the folder choice changes nothing.
  modal_.QueueCancel();
  // The folder is asked for after OK, so cancelling it still gives 1; the page count shows that
  // nothing happened.
  EXPECT_EQ(Extract("1", true, true), 1);
  EXPECT_EQ(doc_->GetPageCount(), 8);
}

}  // namespace
}  // namespace fvtest

namespace fvtest {
namespace {

// A progress window that records its steps and is cancelled (as by Esc)
// once the bar reaches the given position.
class RecordingProgress : public IReader_UIProgress {
 public:
  RecordingProgress(std::vector<std::string>* log, int cancelAt) : log_(log), cancelAt_(cancelAt) {}
  void SetText(CFX_WideString text) override { log_->push_back("text " + std::string(text.UTF8Encode().c_str())); }
  void SetRange(int lower, int upper) override {
    log_->push_back("range " + std::to_string(lower) + "-" + std::to_string(upper));
  }
  int SetPos(int pos) override {
    log_->push_back("pos " + std::to_string(pos));
    // Reaching the position only sets a flag. The return value stays 1, so the code being tested
    // has to ask IsCancelled to learn of it, and the flag stays set for the life of the window.
    if (pos == cancelAt_)
      cancelled_ = 1;
    return 1;
  }
  int IsCancelled() override { return cancelled_; }

 private:
  std::vector<std::string>* log_;
  int cancelAt_;
  int cancelled_ = 0;
};

// Replaces the app's user interface manager: progress windows become recording ones, while message
// boxes still go to the modal service, so that queued answers and Messages() work as in the other
// tests.
class ProgressUIMgr : public IReader_UIMgr {
 public:
  ProgressUIMgr(std::vector<std::string>* log, int* cancelAt) : log_(log), cancelAt_(cancelAt) {}
  int ShowMessageBox(const FX_WCHAR* text, UINT nStyle, CFX_WideString caption, void*, PDE_Value, HWND) override {
    return platform::GetModalService()->MessageBox(nullptr, CFX_WideString(text), caption, nStyle);
  }
  IReader_UIProgress* CreateProgress(HWND, int bShowCancel) override {
    log_->push_back("create " + std::to_string(bShowCancel));
    // cancelAt_ is a pointer read at this moment. The manager is built once in SetUp, yet a test
    // can change the position between two extractions. The new window belongs to the caller until
    // it comes back through DestroyProgress.
    return new RecordingProgress(log_, *cancelAt_);
  }
  void DestroyProgress(IReader_UIProgress* pProgress) override {
    log_->push_back("destroy");
    delete pProgress;
  }

 private:
  std::vector<std::string>* log_;
  int* cancelAt_;
};

class POExtractProgressTest : public POExtractTest {
 protected:
  void SetUp() override {
    // The app has to be exchanged before the base SetUp runs, since that builds the manager on it,
    // sets its active document and installs the hooks. The old one goes first, so that two apps
    // don't exist side by side.
    app_.reset();
    app_ = std::make_unique<CPE_AppImpl>(std::make_unique<ProgressUIMgr>(&log_, &cancelAt_));
    SetHostApp(app_.get());
    POExtractTest::SetUp();
  }
  std::vector<std::string> log_;
  // -1 matches none of the positions logged here, so nothing is cancelled unless a test sets
  // another value.
  int cancelAt_ = -1;
};

TEST_F(POExtractProgressTest, OneStepPerFileAndCancelStopsAfterTheCurrentFile) {
  const std::string folder = env_.root();
  modal_.QueueFolder(CFX_WideString::FromUTF8(folder));
  EXPECT_EQ(Extract("2-3", true, false), 1);
  // The range runs from 0 to the number of files. Each file is announced by its path before the
  // bar moves on, and the window is destroyed once at the end.
  EXPECT_EQ(log_, (std::vector<std::string>{"create 1", "range 0-2", "text " + folder + "/doc 2.pdf", "pos 1",
                                            "text " + folder + "/doc 3.pdf", "pos 2", "destroy"}));
  // Esc during the first of three files: that one is written, the others
  // are not, and no page goes.
  log_.clear();
  // Position 1 is reported once the first file is done, so this cancels between the first and the
  // second.
  cancelAt_ = 1;
  modal_.QueueFolder(CFX_WideString::FromUTF8(Path("cut")));
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Path("cut"))));
  EXPECT_EQ(Extract("5-7", true, true), 1);
  // No text for doc 6 appears: the cancel is noticed before the next file is announced, and the
  // window is still destroyed.
  EXPECT_EQ(log_, (std::vector<std::string>{"create 1", "range 0-3", "text " + Path("cut") + "/doc 5.pdf", "pos 1",
                                            "destroy"}));
  EXPECT_EQ(CheckSaved(Path("cut/doc 5.pdf"), Order("P5")), std::vector<std::string>());
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Path("cut/doc 6.pdf"))));
  // Deleting was checked, but a cancelled run deletes nothing, not even page 5, whose file was
  // written in full.
  EXPECT_EQ(doc_->GetPageCount(), 10);
  EXPECT_TRUE(Messages().empty());
}

}  // namespace
}  // namespace fvtest
