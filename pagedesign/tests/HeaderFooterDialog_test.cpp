// The Add Header and Footer dialog with its format, appearance and Bates
// options and its profiles, driven offscreen over documents opened in the
// real document object; the task-pane commands that run the page-design
// dialogs; and a footer applied through the dialog as outside readers see it.

#include <QContextMenuEvent>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/core/CPE_Preferences.h"
#include "app/core/app_host.h"
#include "pagedesign/dialogs/CPDE_HF_AppOptDlg.h"
#include "pagedesign/dialogs/CPDE_HF_PageNumDataFormatDlg.h"
#include "pagedesign/dialogs/CPDE_PDBatesNumberingOptDlg.h"
#include "pagedesign/dialogs/CPDE_PDGetNameOfSetDlg.h"
#include "pagedesign/dialogs/CPDE_PDHeaderFooterSettingsDlg.h"
#include "pagedesign/dialogs/profile_formats.h"
#include "pagedesign/elements/CPDE_PDHeaderFooterElement.h"
#include "pagedesign/format/PageDesignFormats.h"
#include "pagedesign/format/settings_xml.h"
#include "pagedesign/preview/CPDE_PDPreviewPage.h"
#include "pagedesign/tests/element_host.h"
#include "platform/ui/ScriptedModalService.h"
#include "app/dialogs/common/CPDE_CMDlg_FilterEdit.h"
#include "platform/ui/owner_drawn_controls.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/window_functions.h"
#include "testing/ui/OnNextModal.h"

namespace pdtest {
namespace {

using HF = CPDE_PDHeaderFooterSettingsDlg;
// Converts to UTF-8 so that a failed comparison prints readable text.
std::string Utf8(const CFX_WideString& text) { return text.UTF8Encode().c_str(); }

// Builds five Letter pages whose numbers run from 1 to 5, so the footer test can match each page's
// own number against the total of 5.
std::string FivePages() {
  std::vector<std::pair<std::string, std::string>> pages;
  for (int i = 1; i <= 5; ++i) pages.push_back(TextPage(kLetter, i));
  return PagesPdf(pages);
}

// Fixture for driving the dialog without a user. Message boxes, menus and unit preferences go
// through process-wide objects, so SetUp puts them in a known state and TearDown takes the
// scripted service out again.
class HeaderFooterTest : public ElementTest {
 protected:
  void SetUp() override {
    ElementTest::SetUp();
    SetAppRegistryNames(u"Corvalis", u"Folivane");
    // The service is handed over as a bare pointer to a member of this fixture. It has to be in
    // place before a test raises a message box or menu.
    platform::SetModalService(&modal_);
    // The preferences are one shared object and some tests below switch the unit to centimetres or
    // picas. Setting inches here keeps such a change from reaching the next test.
    CPE_Preferences::Get().m_nUnitType = 1;  // inches
  }
  void TearDown() override {
    // Unregisters before the fixture is destroyed, because modal_ dies with it and the registered
    // pointer would dangle.
    platform::SetModalService(nullptr);
    ElementTest::TearDown();
  }
  CFX_WideString T(UINT id) const { return module_->LoadText(id); }
  // Compares the whole text of each recorded box with the loaded string. It suits messages shown
  // exactly as stored; a message with numbers filled in has to be compared by its final text, as
  // the Bates test does.
  bool Asked(UINT id) const {
    for (const auto& call : modal_.MessageBoxCalls())
      if (call.text == T(id)) return true;
    return false;
  }
  // Creates the dialog without showing it or entering a modal loop. The caller can therefore send
  // commands directly and read the settings after each one; the dialog goes away with the returned
  // pointer.
  std::unique_ptr<HF> Dialog(IPDE_PEDocument* pDoc, int update = 0) {
    auto dialog = std::make_unique<HF>(pDoc, module_, update, nullptr);
    dialog->Create();
    return dialog;
  }
  // Gives null when the control is missing or is not a plain-text edit.
  QPlainTextEdit* Box(HF& dialog, UINT id) { return qobject_cast<QPlainTextEdit*>(dialog.GetDlgItem(id)); }
  platform::ScriptedModalService modal_;
};

TEST_F(HeaderFooterTest, FreshDialogShowsTheDefaultsInTheUsersUnit) {
  IPDE_PEDocument* pDoc = OpenBytes("three.pdf", ThreePages());
  ASSERT_NE(pDoc, nullptr);
  auto dialog = Dialog(pDoc);
  EXPECT_EQ(Utf8(dialog->GetWindowText()), "Add Headers and Footers");
  // The defaults are stored in points and shown in the preferred unit: 36 / 72 = 0.5 inches at top
  // and bottom, 72 / 72 = 1 inch at the sides.
  EXPECT_EQ(dialog->GetMargin(HF::kTop).text().toStdString(), "0.5");
  EXPECT_EQ(dialog->GetMargin(HF::kBottom).text().toStdString(), "0.5");
  EXPECT_EQ(dialog->GetMargin(HF::kLeft).text().toStdString(), "1");
  EXPECT_EQ(dialog->GetMargin(HF::kRight).text().toStdString(), "1");
  EXPECT_EQ(Utf8(dialog->GetDlgItemText(HF::kMarginGroup)), "Margin (Inches)");
  EXPECT_EQ(Utf8(dialog->GetDlgItemText(HF::kSizeBox)), "9");
  EXPECT_TRUE(dialog->GetSettings().IsEmpty());
  // The dialog is created but not shown, so isVisible() would be false for its children.
  // isVisibleTo() asks whether the button would appear once its dialog does.
  EXPECT_TRUE(dialog->GetDlgItem(HF::kInsertPage)->isVisibleTo(dialog.get()));
  EXPECT_FALSE(dialog->GetDlgItem(HF::kInsertBates)->isVisibleTo(dialog.get()));
  EXPECT_TRUE(dialog->GetPreview().IsSplitView());
  // The smallest page: A4 portrait and a Letter page turned a quarter.
  EXPECT_FLOAT_EQ(dialog->GetMinPageWidth(), 595);
  // Width and height are minimised separately: 595 comes from the A4 page and 612 from the turned
  // Letter page, so the pair belongs to no single page.
  EXPECT_FLOAT_EQ(dialog->GetMinPageHeight(), 612);
  CPE_Preferences::Get().m_nUnitType = 3;
  // The unit is changed before a second dialog is built, and that one must come up in picas: 36
  // points / 12 = 3.
  auto picas = Dialog(pDoc);
  EXPECT_EQ(Utf8(picas->GetDlgItemText(HF::kMarginGroup)), "Margin (pc)");
  EXPECT_EQ(picas->GetMargin(HF::kTop).text().toStdString(), "3");
}

TEST_F(HeaderFooterTest, MarginsHoldToTheSmallestPage) {
  IPDE_PEDocument* pDoc = OpenBytes("three.pdf", ThreePages());
  auto dialog = Dialog(pDoc);
  // A reference to the dialog's live settings, so the checks below see what each margin edit has
  // stored.
  _tagPDE_PD_HAFSETTINGS& s = dialog->GetSettings();
  // Within 0.0001 points: nothing changes.
  dialog->GetMargin(HF::kTop).setText("0.500001");
  // 0.500001 inches is 36.000072 points, 0.000072 away from the old value. EXPECT_FLOAT_EQ is
  // tight enough to fail if that number had been stored in place of 36.
  EXPECT_FLOAT_EQ(s.m_TopMargin, 36);
  // Too large: cut to truncate((H - bottom) * 100 + 5) / 100 with H the
  // smallest height (612 points = 8.5 inches).
  dialog->GetMargin(HF::kTop).setText("20");
  // The bottom margin is 0.5 inches, so (8.5 - 0.5) * 100 + 5 = 805, and 805 / 100 = 8.05. The
  // field itself is rewritten, not just the stored value.
  EXPECT_EQ(dialog->GetMargin(HF::kTop).text().toStdString(), "8.05");
  // The settings stay in points whatever unit is shown: 8.05 * 72 = 579.6.
  EXPECT_NEAR(s.m_TopMargin, 8.05f * 72, 0.01);
  // A spin click in centimetres moves by a tenth of a centimetre.
  CPE_Preferences::Get().m_nUnitType = 2;
  auto cm = Dialog(pDoc);
  auto* pSpin = dynamic_cast<platform::UpDownControl*>(cm->GetDlgItem(HF::kLeftSpin));
  ASSERT_NE(pSpin, nullptr);
  const float before = cm->GetMargin(HF::kLeft).GetValue();
  // One upward click on the arrows. The default left margin of 72 points is 2.54 cm, so the field
  // should go to about 2.64.
  pSpin->Step(true);
  EXPECT_NEAR(cm->GetMargin(HF::kLeft).GetValue(), before + 0.1f, 0.001);
  // 2.64 cm is about 74.8 points. The tolerance of 0.05 points leaves room for the rounding of the
  // displayed number.
  EXPECT_NEAR(cm->GetSettings().m_LeftMargin, (before + 0.1f) * 72 / 2.54f, 0.05);
}

TEST_F(HeaderFooterTest, MacrosGoWhereTheCaretIs) {
  IPDE_PEDocument* pDoc = OpenBytes("three.pdf", ThreePages());
  auto dialog = Dialog(pDoc);
  // Selects the date format whose macro is <<mm/dd/yyyy>>, which the expected strings below spell
  // out.
  dialog->GetSettings().m_DateFormat = 4;
  // No box had the focus: the left header box takes it.
  dialog->OnCommand(HF::kInsertPage, BN_CLICKED);
  // The inserted macro brings a trailing space, which also reaches the settings.
  EXPECT_EQ(Box(*dialog, HF::kHeaderLeft)->toPlainText().toStdString(), "<<1>> ");
  EXPECT_EQ(Utf8(dialog->GetSettings().m_HeaderLeft), "<<1>> ");
  // Between the second and third letter of "Page".
  QPlainTextEdit* pBox = Box(*dialog, HF::kFooterCenter);
  pBox->setPlainText("Page");
  // Sends the focus notification by hand. The dialog uses it to learn which box receives the next
  // macro; the earlier insertion went to the left header box.
  dialog->OnCommand(HF::kFooterCenter, EN_SETFOCUS);
  QTextCursor cursor = pBox->textCursor();
  cursor.setPosition(2);
  pBox->setTextCursor(cursor);
  dialog->OnCommand(HF::kInsertDate, BN_CLICKED);
  EXPECT_EQ(pBox->toPlainText().toStdString(), "Pa<<mm/dd/yyyy>> ge");
  // The caret ends behind the inserted text: 2 letters, 14 characters of macro and 1 space make
  // 17.
  EXPECT_EQ(pBox->textCursor().position(), 17);
  // The last two letters selected: replaced.
  pBox->setPlainText("Page");
  cursor = pBox->textCursor();
  cursor.setPosition(2);
  // KeepAnchor leaves the anchor at 2 while the caret moves to 4, which selects "ge".
  cursor.setPosition(4, QTextCursor::KeepAnchor);
  pBox->setTextCursor(cursor);
  // No new focus notification is sent: the dialog still remembers the footer box from before.
  dialog->OnCommand(HF::kInsertDate, BN_CLICKED);
  EXPECT_EQ(pBox->toPlainText().toStdString(), "Pa<<mm/dd/yyyy>> ");
  EXPECT_EQ(pBox->textCursor().position(), 17);
  EXPECT_EQ(Utf8(dialog->GetSettings().m_FooterCenter), "Pa<<mm/dd/yyyy>> ");
  // The six boxes are filter edits with the edits' own context menu: its
  // Delete takes the selection away, and the settings follow.
  for (UINT id : {2644u, 2645u, 2646u, 2647u, 2648u, 2649u})
    EXPECT_NE(CPDE_CMDlg_MultiLineFilterEdit::Of(Box(*dialog, id)), nullptr) << id;
  cursor = pBox->textCursor();
  cursor.setPosition(0);
  cursor.setPosition(2, QTextCursor::KeepAnchor);
  pBox->setTextCursor(cursor);
  // The answer has to be queued before the event is sent, because the menu opens and returns its
  // choice while the event is being handled.
  modal_.QueueMenuCommand(771);
  QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(2, 2), pBox->mapToGlobal(QPoint(2, 2)));
  // The event goes to the viewport because a QPlainTextEdit is a scroll area and gets its mouse
  // and context-menu events through that child widget.
  QApplication::sendEvent(pBox->viewport(), &menu);
  EXPECT_EQ(modal_.LastMenu().items.size(), 4u);
  // "Pa" was selected, so deleting it leaves the macro and its space. The settings are checked,
  // not the box, to show that a change made through the menu reaches them too.
  EXPECT_EQ(Utf8(dialog->GetSettings().m_FooterCenter), "<<mm/dd/yyyy>> ");
}

TEST_F(HeaderFooterTest, BatesFormatSwapsTheInsertButtons) {
  IPDE_PEDocument* pDoc = OpenBytes("three.pdf", ThreePages());
  // This constructor takes no update argument. The Bates form itself is requested by the 1 given
  // to DoModal below.
  HF dialog(pDoc, module_, nullptr);  // the batch form
  bool ran = false;
  // The callback must be installed before DoModal, which blocks until the dialog closes. It runs
  // inside that modal loop with the dialog on screen.
  fvtest::OnNextModal act([&](QWidget* w) {
    auto* pDialog = dynamic_cast<HF*>(w);
    // An ASSERT inside a lambda leaves the lambda, not the test. That is why ran is set near its
    // end and checked after DoModal returns.
    ASSERT_NE(pDialog, nullptr);
    EXPECT_EQ(pDialog->GetSettings().m_PageNumberFormat, 5);
    // The dialog is really shown here, so plain isVisible() works, unlike in the tests that merely
    // create one.
    EXPECT_FALSE(pDialog->GetDlgItem(HF::kInsertPage)->isVisible());
    EXPECT_TRUE(pDialog->GetDlgItem(HF::kInsertBates)->isVisible());
    // The format dialog offers six formats in the Bates form; choosing
    // "1 of n" brings the page-number button back.
    std::unique_ptr<fvtest::OnNextModal> format = std::make_unique<fvtest::OnNextModal>([&](QWidget* w2) {
      auto* pFormat = dynamic_cast<CPDE_HF_PageNumDataFormatDlg*>(w2);
      ASSERT_NE(pFormat, nullptr);
      auto* pPages = qobject_cast<QComboBox*>(pFormat->GetDlgItem(CPDE_HF_PageNumDataFormatDlg::kPageList));
      EXPECT_EQ(pPages->count(), 6);
      // The Bates number is the sixth entry of the list, index 5, which matches the format value 5
      // seen in the settings.
      EXPECT_EQ(pPages->currentIndex(), 5);
      pPages->setCurrentIndex(1);
      pFormat->OnOK();
    });
    // Opens the format dialog in a second modal loop within the first. It returns after the inner
    // callback has pressed OK, so the next lines already see the chosen format.
    pDialog->OnCommand(HF::kFormatLink, BN_CLICKED);
    EXPECT_EQ(pDialog->GetSettings().m_PageNumberFormat, 1);
    EXPECT_TRUE(pDialog->GetDlgItem(HF::kInsertPage)->isVisible());
    EXPECT_FALSE(pDialog->GetDlgItem(HF::kInsertBates)->isVisible());
    ran = true;
    pDialog->OnCancel();
  });
  EXPECT_EQ(dialog.DoModal(1), IDCANCEL);
  EXPECT_TRUE(ran);
}

TEST_F(HeaderFooterTest, FormatDialogListsAndStartPage) {
  // Runs the same steps in both forms: 0 offers five page formats, 1 adds the Bates format as a
  // sixth.
  for (int bates : {0, 1}) {
    CPDE_HF_PageNumDataFormatDlg dialog(module_, bates, nullptr);
    dialog.SetDateFormat(2);
    dialog.SetPageNumberFormat(5);
    dialog.SetPageNumberOffset(0);
    dialog.Create();
    auto* pPages = qobject_cast<QComboBox*>(dialog.GetDlgItem(CPDE_HF_PageNumDataFormatDlg::kPageList));
    auto* pDates = qobject_cast<QComboBox*>(dialog.GetDlgItem(CPDE_HF_PageNumDataFormatDlg::kDateList));
    EXPECT_EQ(pPages->count(), bates ? 6 : 5);
    EXPECT_EQ(pDates->count(), 21);
    EXPECT_EQ(pDates->currentIndex(), 2);
    // The dialog stores an offset but shows a start page, which is the offset plus one: 0 appears
    // as 1.
    EXPECT_EQ(Utf8(dialog.GetDlgItemText(CPDE_HF_PageNumDataFormatDlg::kStartPage)), "1");
    if (!bates) {
      // Format 5 is not offered: no selection, and OK waits for one.
      EXPECT_EQ(pPages->currentIndex(), -1);
      dialog.OnOK();
      // OK without a selection must not end the dialog, so the result cannot be IDOK yet. Choosing
      // the last of the five formats lets the second OK through.
      EXPECT_NE(dialog.result(), IDOK);
      pPages->setCurrentIndex(4);
    }
    dialog.SetDlgItemText(CPDE_HF_PageNumDataFormatDlg::kStartPage, u"0");
    // The entry is corrected as soon as it is set, before OK: a start page below 1 becomes 1.
    EXPECT_EQ(Utf8(dialog.GetDlgItemText(CPDE_HF_PageNumDataFormatDlg::kStartPage)), "1");
    dialog.SetDlgItemText(CPDE_HF_PageNumDataFormatDlg::kStartPage, u"3");
    dialog.OnOK();
    EXPECT_EQ(dialog.GetPageNumberFormat(), bates ? 5 : 4);
    EXPECT_EQ(dialog.GetDateFormat(), 2);
    // Start page 3 goes back to offset 3 - 1 = 2.
    EXPECT_EQ(dialog.GetPageNumberOffset(), 2);
  }
  // A format outside 0 to 5 (a stored setting of another version) opens on
  // "1", and OK takes it.
  for (int stored : {-1, 6, 99}) {
    CPDE_HF_PageNumDataFormatDlg outside(module_, 0, nullptr);
    outside.SetDateFormat(0);
    outside.SetPageNumberFormat(stored);
    outside.Create();
    auto* pPages = qobject_cast<QComboBox*>(outside.GetDlgItem(CPDE_HF_PageNumDataFormatDlg::kPageList));
    // Differs from format 5 in the plain form, which is a known format that is merely not listed
    // and leaves the selection empty. These values are no format at all and fall back to the first
    // entry.
    EXPECT_EQ(pPages->currentIndex(), 0) << stored;
    outside.OnOK();
    EXPECT_EQ(outside.result(), IDOK) << stored;
    EXPECT_EQ(outside.GetPageNumberFormat(), 0) << stored;
  }
  // The spin at 1 stays at 1.
  CPDE_HF_PageNumDataFormatDlg dialog(module_, 0, nullptr);
  dialog.SetPageNumberOffset(0);
  dialog.Create();
  dynamic_cast<platform::UpDownControl*>(dialog.GetDlgItem(CPDE_HF_PageNumDataFormatDlg::kStartSpin))->Step(false);
  EXPECT_EQ(Utf8(dialog.GetDlgItemText(CPDE_HF_PageNumDataFormatDlg::kStartPage)), "1");
}

TEST_F(HeaderFooterTest, BatesOptionsBuildTheMacro) {
  // One case per row: prefix, suffix and the macro they must give. The fields are separated by #
  // in the order digits, start, prefix, suffix. A suffix without a prefix keeps the empty prefix
  // field, hence the two # in a row. The characters # and > are dropped from the texts because
  // they delimit the macro.
  struct Macro {
    const char16_t* prefix;
    const char16_t* suffix;
    const char* macro;
  } macros[] = {
      {u"", u"", "<<Bates Number#6#1>>"},
      {u"ABC", u"", "<<Bates Number#6#1#ABC>>"},
      {u"", u"X", "<<Bates Number#6#1##X>>"},
      {u"", u"X#>", "<<Bates Number#6#1##X>>"},
      {u"P>", u"", "<<Bates Number#6#1#P>>"},
  };
  for (const Macro& m : macros)
    EXPECT_EQ(Utf8(CPDE_PDBatesNumberingOptDlg::BuildMacro(6, 1, m.prefix, m.suffix)), m.macro);
  CPDE_PDBatesNumberingOptDlg dialog(module_, nullptr);
  dialog.Create();
  // The marker text shows that a refused GetMacroText leaves its argument alone. Before OK there
  // is no macro to hand out.
  CFX_WideString macro = u"untouched";
  EXPECT_FALSE(dialog.GetMacroText(macro));
  EXPECT_EQ(Utf8(macro), "untouched");
  auto* pDigits = dynamic_cast<platform::UpDownControl*>(dialog.GetDlgItem(CPDE_PDBatesNumberingOptDlg::kDigitsSpin));
  auto* pStart = dynamic_cast<platform::UpDownControl*>(dialog.GetDlgItem(CPDE_PDBatesNumberingOptDlg::kStartSpin));
  dialog.SetDlgItemText(CPDE_PDBatesNumberingOptDlg::kDigits, u"15");
  pDigits->Step(true);
  // 15 is the largest number of digits and 3 the smallest, so a step past either end leaves the
  // field as it is.
  EXPECT_EQ(Utf8(dialog.GetDlgItemText(CPDE_PDBatesNumberingOptDlg::kDigits)), "15");
  // The start-number checks below depend on this value: with three digits the largest start number
  // is 999.
  dialog.SetDlgItemText(CPDE_PDBatesNumberingOptDlg::kDigits, u"3");
  pDigits->Step(false);
  EXPECT_EQ(Utf8(dialog.GetDlgItemText(CPDE_PDBatesNumberingOptDlg::kDigits)), "3");
  // 999 with three digits: the up arrow keeps it; at 1 the down arrow too.
  dialog.SetDlgItemText(CPDE_PDBatesNumberingOptDlg::kStart, u"999");
  pStart->Step(true);
  EXPECT_EQ(Utf8(dialog.GetDlgItemText(CPDE_PDBatesNumberingOptDlg::kStart)), "999");
  dialog.SetDlgItemText(CPDE_PDBatesNumberingOptDlg::kStart, u"1");
  pStart->Step(false);
  EXPECT_EQ(Utf8(dialog.GetDlgItemText(CPDE_PDBatesNumberingOptDlg::kStart)), "1");
  // 0 is refused on OK with 4427 and the bounds of six digits.
  dialog.SetDlgItemText(CPDE_PDBatesNumberingOptDlg::kDigits, u"6");
  dialog.SetDlgItemText(CPDE_PDBatesNumberingOptDlg::kStart, u"0");
  dialog.OnOK();
  // Stops the test if no box was shown, since the next line indexes the list.
  ASSERT_EQ(modal_.MessageBoxCalls().size(), 1u);
  EXPECT_EQ(Utf8(modal_.MessageBoxCalls()[0].text), "The value must be between 1 and 999999.");
  // After the refusal the field holds the lowest valid number again, and the dialog has not been
  // accepted.
  EXPECT_EQ(Utf8(dialog.GetDlgItemText(CPDE_PDBatesNumberingOptDlg::kStart)), "1");
  EXPECT_FALSE(dialog.m_bAccepted);
  // Leaving the box towards Cancel checks nothing.
  dialog.show();
  // Qt gives keyboard focus to widgets of the active window, so the window is activated before the
  // focus moves are tried.
  QApplication::setActiveWindow(&dialog);
  dialog.SetDlgItemText(CPDE_PDBatesNumberingOptDlg::kStart, u"0");
  dialog.GetDlgItem(CPDE_PDBatesNumberingOptDlg::kStart)->setFocus();
  dialog.GetDlgItem(IDCANCEL)->setFocus();
  // The count is still the one from the refused OK: moving from the box to Cancel raised no second
  // message, although the box holds 0.
  EXPECT_EQ(modal_.MessageBoxCalls().size(), 1u);
  dialog.SetDlgItemText(CPDE_PDBatesNumberingOptDlg::kStart, u"100");
  dialog.SetDlgItemText(CPDE_PDBatesNumberingOptDlg::kPrefix, u"AB-");
  dialog.OnOK();
  ASSERT_TRUE(dialog.GetMacroText(macro));
  // The start number is written without padding, as 100 beside the six digits. The prefix may
  // contain a hyphen, which here stands directly before the closing >>.
  EXPECT_EQ(Utf8(macro), "<<Bates Number#6#100#AB->>");
}

TEST_F(HeaderFooterTest, AppearanceOptionsAndThePreviewShrink) {
  IPDE_PEDocument* pDoc = OpenBytes("three.pdf", ThreePages());
  {
    CPDE_HF_AppOptDlg dialog(module_, nullptr);
    dialog.SetFlags(1, 1);
    // Disallowing shrink disables the check box but does not clear it.
    dialog.SetShrinkAllowed(0);
    dialog.Create();
    EXPECT_EQ(dialog.IsDlgButtonChecked(CPDE_HF_AppOptDlg::kShrink), platform::BST_CHECKED);
    EXPECT_EQ(dialog.IsDlgButtonChecked(CPDE_HF_AppOptDlg::kFixedPrint), platform::BST_CHECKED);
    EXPECT_FALSE(dialog.IsDlgItemEnabled(CPDE_HF_AppOptDlg::kShrink)) << "a page is shrunk once";
    dialog.CheckDlgButton(CPDE_HF_AppOptDlg::kFixedPrint, platform::BST_UNCHECKED);
    dialog.OnOK();
    EXPECT_EQ(dialog.m_FixedPrint, 0);
    // The disabled box still reports its state, so pressing OK keeps a shrink that was set
    // earlier.
    EXPECT_EQ(dialog.m_Shrink, 1);
  }
  // Adding with shrink: margin changes shrink the preview; updating: not.
  for (int update : {0, 1}) {
    // Adds the update value to failure messages, as both rounds share the same lines.
    SCOPED_TRACE(update);
    auto dialog = Dialog(pDoc, update);
    dialog->GetSettings().m_Shrink = 1;
    // Clears the matrix first, so that one found afterwards must come from the margin change.
    dialog->GetPreview().GetPreviewPage()->SetExtraMatrix(nullptr);
    // The new value has to differ from the default of 0.5, because a margin that does not change
    // triggers nothing.
    dialog->GetMargin(HF::kTop).setText("1");
    EXPECT_EQ(dialog->GetPreview().GetPreviewPage()->GetExtraMatrix() != nullptr, update == 0);
  }
}

// At 144 DPI lengths are 144 / 96 = 1.5 times those at 96 DPI, so the 510 pixels below stand for
// 340 unscaled ones.
TEST_F(HeaderFooterTest, CollapsedPreviewAt144DpiIsShorterAndRemembered) {
  setenv("FOLIVANE_DPI", "144", 1);
  IPDE_PEDocument* pDoc = OpenBytes("three.pdf", ThreePages());
  auto dialog = Dialog(pDoc);
  const int tall = dialog->height();
  const QRect ok = dialog->GetDlgItemRect(IDOK);
  dialog->CheckDlgButton(HF::kShowPreview, platform::BST_UNCHECKED);
  // CheckDlgButton sets the state without sending a click, so the command is sent separately to
  // make the dialog react.
  dialog->OnCommand(HF::kShowPreview, BN_CLICKED);
  EXPECT_EQ(dialog->height(), tall - 510);
  // The buttons below the preview move up by the same amount by which the dialog gets shorter.
  EXPECT_EQ(dialog->GetDlgItemRect(IDOK).top(), ok.top() - 510);
  EXPECT_FALSE(dialog->GetPreview().isVisibleTo(dialog.get()));
  EXPECT_TRUE(module_->IsHeaderFooterPreviewHidden());
  // The hidden state is kept in the module, not in the dialog, so a dialog created later starts
  // collapsed.
  auto again = Dialog(pDoc);
  EXPECT_EQ(again->height(), tall - 510);
  unsetenv("FOLIVANE_DPI");
}

// ---- Profiles -----------------------------------------------------------------

TEST(HeaderFooterProfiles, DefaultBytesAndDefensiveReading) {
  PDE_HeaderFooterProfile p;
  p.fontName = u"Helvetica";
  p.oddEven = u"All pages in range";
  // Compares the exact bytes, so the attribute names, their order and the closing line break are
  // all fixed. With all pages chosen, no nStart or nEnd is written.
  EXPECT_EQ(WriteHeaderFooterProfile(p),
            "<headerFooter FontName=\"Helvetica\" FontSize=\"9\" UnderLine=\"0\" Embed=\"0\" Color=\"0\" Left=\"72\" "
            "Top=\"36\" Right=\"72\" Bottom=\"36\" HeaderLeft=\"\" HeaderCenter=\"\" HeaderRight=\"\" FooterLeft=\"\" "
            "FooterCenter=\"\" FooterRight=\"\" DateFormat=\"0\" PageNumFmt=\"0\" offset=\"0\" shrink=\"0\" "
            "fixedprint=\"0\" AllPages=\"1\" OddEven=\"All pages in range\"/>\r\n");
  // The parsed document is a temporary in the calls below. It lives until the end of the full
  // expression, long enough for the reader to use the pointer from get().
  auto parse = [](const std::string& xml) {
    return PDE_ParseSettingsDocument(reinterpret_cast<const BYTE*>(xml.data()), xml.size(), FALSE);
  };
  // A round trip of a partial range and texts with the escaped characters.
  p.allPages = 0;
  p.start = 1;
  p.end = 3;
  // Index 4 is the centre footer, counting the three headers first. The text holds <, >, & and
  // quotes, so it comes back intact only if writing and reading agree on the escapes.
  p.texts[4] = u"Page <<1 of n>> & \"more\"";
  p.top = 50.5;
  p.pageNumberFormat = 4;
  PDE_HeaderFooterProfile back;
  // The page size passed in, 612 by 792, bounds the margins that are read.
  ASSERT_TRUE(ReadHeaderFooterProfile(parse(WriteHeaderFooterProfile(p)).get(), 612, 792, &back));
  EXPECT_EQ(back.texts[4], p.texts[4]);
  EXPECT_DOUBLE_EQ(back.top, 50.5);
  EXPECT_EQ(back.start, 1);
  EXPECT_EQ(back.end, 3);
  EXPECT_EQ(back.pageNumberFormat, 4);
  // Without OddEven: refused. Hostile values: held.
  EXPECT_FALSE(ReadHeaderFooterProfile(parse("<headerFooter FontName=\"x\"/>").get(), 612, 792, &back));
  ASSERT_TRUE(ReadHeaderFooterProfile(
      parse("<headerFooter FontSize=\"-3\" Top=\"1e30\" Left=\"nan\" DateFormat=\"99\" PageNumFmt=\"-1\" "
            "offset=\"-7\" OddEven=\"x\"/>")
          .get(),
      612, 792, &back));
  // Bad numbers are replaced, not refused: a negative font size becomes 9, a huge top margin is
  // cut to the page height of 792, and a margin that is no number becomes 0. Formats outside their
  // lists and a negative offset become 0.
  EXPECT_DOUBLE_EQ(back.fontSize, 9);
  EXPECT_DOUBLE_EQ(back.top, 792);
  EXPECT_DOUBLE_EQ(back.left, 0);
  EXPECT_EQ(back.dateFormat, 0);
  EXPECT_EQ(back.pageNumberFormat, 0);
  EXPECT_EQ(back.offset, 0);
}

TEST_F(HeaderFooterTest, ProfilesSaveReplaceLoadAndClampTheRange) {
  IPDE_PEDocument* pDoc = OpenBytes("three.pdf", ThreePages());
  auto dialog = Dialog(pDoc);
  // Saves under a name by answering the name dialog. The callback object lives for one call, so it
  // is set up anew for each save and is ready before the command opens the dialog.
  auto save = [&](const char* name) {
    fvtest::OnNextModal act([name](QWidget* w) {
      auto* pName = dynamic_cast<CPDE_PDGetNameOfSetDlg*>(w);
      ASSERT_NE(pName, nullptr);
      pName->SetDlgItemText(CPDE_PDGetNameOfSetDlg::kNameEdit, CFX_WideString::FromUTF8(name));
      pName->OnOK();
    });
    dialog->OnCommand(HF::kSaveProfile, BN_CLICKED);
  };
  Box(*dialog, HF::kFooterCenter)->setPlainText("Page <<1 of n>>");
  save("draft");
  CPDE_PDProfileList& profiles = dialog->GetProfiles();
  // One entry is present without any saved profile, so the new one is at index 1.
  ASSERT_EQ(profiles.GetCombo()->count(), 2);
  const std::string path = Utf8(profiles.GetPath(1));
  // Queued before saving, because the question about replacing comes up while the name dialog
  // handles OK.
  modal_.QueueMessageBoxAnswer(IDNO);
  Box(*dialog, HF::kFooterCenter)->setPlainText("changed");
  // Differs from the saved name just in case, yet counts as the same profile and brings up the
  // question.
  save("Draft");
  EXPECT_TRUE(Asked(4543));
  std::stringstream kept;
  kept << std::ifstream(path).rdbuf();
  // In the file < is written as an entity while > stays as it is. The old text must still be there
  // although the box now says "changed".
  EXPECT_NE(kept.str().find("Page &lt;&lt;1 of n>>"), std::string::npos) << "No leaves the file";
  // A profile with a partial range past the document: clamped on loading.
  std::ofstream(path, std::ios::binary)
      << "<headerFooter FontName=\"Helvetica\" FontSize=\"12\" UnderLine=\"1\" Embed=\"0\" Color=\"255\" Left=\"10\" "
         "Top=\"20\" Right=\"10\" Bottom=\"20\" HeaderLeft=\"L\" HeaderCenter=\"\" HeaderRight=\"\" FooterLeft=\"\" "
         "FooterCenter=\"F\" FooterRight=\"\" DateFormat=\"3\" PageNumFmt=\"1\" offset=\"0\" shrink=\"0\" "
         "fixedprint=\"0\" AllPages=\"0\" nStart=\"1\" nEnd=\"40\" OddEven=\"Even pages only\"/>\r\n";
  profiles.GetCombo()->setCurrentIndex(1);
  // Selecting an entry in code does not tell the dialog, so the notification is sent by hand.
  dialog->OnCommand(HF::kProfiles, platform::CBN_SELCHANGE);
  _tagPDE_PD_HAFSETTINGS& s = dialog->GetSettings();
  EXPECT_EQ(s.m_PageRange.start, 1);
  // Page indexes start at 0, so the end of 40 is cut to 2, the last of the three pages.
  EXPECT_EQ(s.m_PageRange.end, 2);
  EXPECT_EQ(s.m_PageRange.even, 1);
  EXPECT_EQ(s.m_PageRange.odd, 0);
  EXPECT_EQ(dialog->GetOddEven(), 1);
  EXPECT_FLOAT_EQ(s.m_FontSize, 12);
  EXPECT_EQ(Utf8(s.m_HeaderLeft), "L");
  EXPECT_EQ(Box(*dialog, HF::kFooterCenter)->toPlainText().toStdString(), "F");
  // 20 points / 72 = 0.2777 inches, shown with two decimals as 0.28.
  EXPECT_EQ(dialog->GetMargin(HF::kTop).text().toStdString(), "0.28");
  // A file without OddEven is not loaded: the defaults come back.
  std::ofstream(path, std::ios::binary) << "<headerFooter FontName=\"X\" FontSize=\"30\"/>\r\n";
  // The same entry is still selected; the repeated notification makes the dialog read the
  // rewritten file.
  dialog->OnCommand(HF::kProfiles, platform::CBN_SELCHANGE);
  EXPECT_FLOAT_EQ(s.m_FontSize, 9);
  // With no profile loaded there is nothing to delete, so the button is off.
  EXPECT_FALSE(dialog->IsDlgItemEnabled(HF::kDeleteProfile));
}

// ---- Commands through the task pane -----------------------------------------------

class CommandTest : public HeaderFooterTest {
 protected:
  void SetUp() override {
    HeaderFooterTest::SetUp();
    app_->SetMainHWnd(platform::WindowFromWidget(&main_));
    module_->LoadToolPaneButtons();
    // Choose indexes this list, so a wrong count stops the test in SetUp.
    ASSERT_EQ(ui_->buttons.size(), 5u);  // the heading and four buttons
  }
  // Chooses a command from a button's drop-down menu.
  void Choose(int button, UINT command) {
    // The first entry is the heading, so button 0 is found at index 1.
    const PDE_ToolPaneButtonInfo& info = ui_->buttons[static_cast<size_t>(button) + 1];
    // The menu opens inside the callback below, so its answer must already be waiting.
    modal_.QueueMenuCommand(command);
    reinterpret_cast<PDE_DropDownProc>(info.pCallback2)(info.userData, 0, 0, 100, 20);
  }
  QWidget main_;
};

TEST_F(CommandTest, HeaderFooterCommandsAddUpdateAndRemove) {
  IPDE_PEDocument* pDoc = OpenBytes("five.pdf", FivePages());
  // Remove with nothing there: said so, nothing changes.
  Choose(0, CPDE_PD_UIMgr::kRemoveCommand);
  EXPECT_TRUE(Asked(4525));
  EXPECT_TRUE(UndoSteps(pDoc).empty());
  // Add through the dialog's OK: "Page <<1 of n>>" centred in the footer.
  {
    // Kept in its own block so that this callback is gone before the next dialog gets one.
    fvtest::OnNextModal act([](QWidget* w) {
      auto* pDialog = dynamic_cast<HF*>(w);
      ASSERT_NE(pDialog, nullptr);
      EXPECT_EQ(pDialog->GetUpdate(), 0);
      qobject_cast<QPlainTextEdit*>(pDialog->GetDlgItem(HF::kFooterCenter))->setPlainText("Page <<1 of n>>");
      pDialog->GetSettings().m_FontName = u"Helvetica";
      pDialog->OnOK();
    });
    Choose(0, CPDE_PD_UIMgr::kAddCommand);
    EXPECT_TRUE(act.Ran());
  }
  // Adding to five pages is a single step for the user, so one undo would take all of them back.
  ASSERT_EQ(UndoSteps(pDoc).size(), 1u);
  const std::string path = ExpectOutsideReadersAgree(pDoc, "footers.pdf");
  for (int page = 1; page <= 5; ++page) {
    // The tool reads one page at a time. Otherwise a number on another page could satisfy the
    // search.
    const std::string text =
        fvtest::RunTool({"pdftotext", "-f", std::to_string(page), "-l", std::to_string(page), path, "-"}).output;
    EXPECT_NE(text.find("Page " + std::to_string(page) + " of 5"), std::string::npos) << page;
  }
  // Update opens the dialog with the update flag on the found settings.
  {
    fvtest::OnNextModal act([](QWidget* w) {
      auto* pDialog = dynamic_cast<HF*>(w);
      ASSERT_NE(pDialog, nullptr);
      EXPECT_EQ(pDialog->GetUpdate(), 1);
      EXPECT_EQ(Utf8(pDialog->GetWindowText()), "Update Header and Footers");
      EXPECT_EQ(Utf8(pDialog->GetSettings().m_FooterCenter), "Page <<1 of n>>");
      // Cancelling leaves the document alone, which is why removing below makes the second undo
      // step and not the third.
      pDialog->OnCancel();
    });
    Choose(0, CPDE_PD_UIMgr::kUpdateCommand);
    EXPECT_TRUE(act.Ran());
  }
  // Remove asks, removes in one step, and one undo brings them back.
  modal_.QueueMessageBoxAnswer(IDYES);
  Choose(0, CPDE_PD_UIMgr::kRemoveCommand);
  EXPECT_TRUE(Asked(4538));
  ASSERT_EQ(UndoSteps(pDoc).size(), 2u);
  // The page texts themselves do not contain "of 5", so its absence shows that the footers are
  // gone.
  EXPECT_EQ(fvtest::PdfToText(Save(pDoc, "removed.pdf")).output.find("of 5"), std::string::npos);
  Undo()->Undo(pDoc);
  EXPECT_NE(fvtest::PdfToText(Save(pDoc, "restored.pdf")).output.find("Page 3 of 5"), std::string::npos);
}

TEST_F(CommandTest, WatermarkAndBackgroundCommandsOpenTheirDialogs) {
  // The returned document is not needed: the commands find the open document by themselves.
  OpenBytes("five.pdf", FivePages());
  for (int button : {1, 2}) {
    fvtest::OnNextModal act([button](QWidget* w) {
      // Casting to the common base class is enough, since the template number tells the two
      // dialogs apart.
      auto* pDialog = dynamic_cast<platform::CDialog*>(w);
      ASSERT_NE(pDialog, nullptr);
      EXPECT_EQ(pDialog->GetTemplateId(), button == 1 ? 2518u : 2565u);
      pDialog->OnCancel();
    });
    Choose(button, CPDE_PD_UIMgr::kAddCommand);
    EXPECT_TRUE(act.Ran()) << button;
  }
}

}  // namespace
}  // namespace pdtest
