// The shell's small dialogs: Zoom To, Go to Page, blank page settings, the
// reload and restart prompts, the two password dialogs and the masked edit,
// and Save As.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <cmath>
#include <memory>

#include "api/IPDE_PlatformHandler.h"
#include "app/core/app_host.h"
#include "app/core/localisation.h"
#include "app/dialogs/common/CGW_PassWord.h"
#include "app/dialogs/common/CPDE_CMDlg_Module.h"
#include "app/dialogs/common/CPDE_CMDlg_PasswordEdit.h"
#include "app/dialogs/shell/CPDF_DlgFileSaveAs.h"
#include "app/dialogs/shell/CPDF_DlgGoToPage.h"
#include "app/dialogs/shell/CPDF_DlgPassword.h"
#include "app/dialogs/shell/CPDF_DlgZoomToPage.h"
#include "app/dialogs/shell/CPE_BlankPageSettingDlg.h"
#include "app/dialogs/shell/CReLoadPromptDlg.h"
#include "app/dialogs/tests/dialogs_test_support.h"
#include "app/ui/panes/CPE_RestartDlg.h"
#include "engine/doc/CPDF_PageLabel.h"
#include "platform/ui/ScriptedModalService.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/qt_string.h"
#include "testing/ui/CTestHost.h"

namespace {

using fvtest::OnNextModal;

// Gives each test fixed application names, language 0 and a scripted modal service that records
// the message boxes.
class SmallDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    // The second name is the one the tests expect to see, in the title of the reload prompt and in
    // the text of the restart prompt.
    SetAppRegistryNames(u"Corvalis", u"Folivane");
    SetLanguageId(0);
    platform::SetModalService(&modal_);
  }
  void TearDown() override {
    // The language is global, and a test here switches it to 13. Without the reset, later tests
    // would read other texts and number formats.
    SetLanguageId(0);
    platform::SetModalService(nullptr);
  }
  // The texts of the message boxes shown so far.
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    // The encoded text is a temporary. The std::string copies it within the same statement, before
    // it is destroyed.
    for (const auto& call : modal_.MessageBoxCalls()) out.push_back(call.text.UTF8Encode().c_str());
    return out;
  }

  platform::ScriptedModalService modal_;
  fvtest::CTestHost host_;
};

// ---------------------------------------------------------------------------
// Zoom To

struct ZoomResult {
  int result = 0;
  int mode = 0;
  double factor = 0;
  QString shown;
  // A combo box reports -1 when no entry is selected, so -2 can only mean that the callback never
  // ran.
  int selected = -2;
};

// Opens the dialog at `factor`; `choose` acts on the combo box, then OK.
ZoomResult RunZoom(IPDE_App* host, double factor, const std::function<void(QComboBox*)>& choose) {
  ZoomResult out;
  CPDF_DlgZoomToPage dialog(factor, nullptr, host);
  // DoModal() blocks, so the reading, the choice and OK all happen in this callback while the
  // dialog is open.
  OnNextModal run([&](QWidget*) {
    QComboBox* combo = dialog.GetCombo();
    out.shown = combo->currentText();
    out.selected = combo->currentIndex();
    choose(combo);
    dialog.OnOK();
    // A refused input leaves the dialog open, and DoModal() would then never return. Cancelling
    // ends it, so a refusal shows up as IDCANCEL in the result.
    if (dialog.isVisible()) dialog.OnCancel();
  });
  out.result = dialog.DoModal();
  out.mode = dialog.m_nZoomMode;
  out.factor = dialog.m_fZoom;
  return out;
}

TEST_F(SmallDialogs, ZoomToOpensAtTheFactorAndReturnsModeAndFactor) {
  // With nothing changed before OK, the opening factor comes back in mode 1, the mode of a plain
  // percentage.
  ZoomResult hundred = RunZoom(&host_, 1.0, [](QComboBox*) {});
  EXPECT_EQ(hundred.shown, QStringLiteral("100%"));
  EXPECT_EQ(hundred.selected, 11);
  EXPECT_EQ(hundred.mode, 1);
  EXPECT_DOUBLE_EQ(hundred.factor, 1.0);
  // 110% is no entry: it stands typed in the edit field.
  ZoomResult odd = RunZoom(&host_, 1.1, [](QComboBox*) {});
  EXPECT_EQ(odd.shown, QStringLiteral("110%"));
  EXPECT_EQ(odd.selected, -1);
  EXPECT_NEAR(odd.factor, 1.1, 1e-9);

  // Modes 4 and 7 leave the factor at the opening 1.0. Typed text may name an entry ("Fit Width")
  // or be a percentage, with or without further characters after the number. Values out of range
  // are moved to the nearest limit: "0" gives 0.083, and "10000", which would be a factor of 100,
  // gives 64.
  struct Case {
    std::function<void(QComboBox*)> choose;
    int mode;
    double factor;
  } cases[] = {
      {[](QComboBox* c) { c->setCurrentIndex(4); }, 1, 0.0833},
      {[](QComboBox* c) { c->setCurrentIndex(2); }, 4, 1.0},
      {[](QComboBox* c) { c->setCurrentIndex(3); }, 7, 1.0},
      {[](QComboBox* c) { c->setEditText(QStringLiteral("150")); }, 1, 1.5},
      {[](QComboBox* c) { c->setEditText(QStringLiteral("Fit Width")); }, 4, 1.0},
      {[](QComboBox* c) { c->setEditText(QStringLiteral("0")); }, 1, 0.083},
      {[](QComboBox* c) { c->setEditText(QStringLiteral("10000")); }, 1, 64},
      {[](QComboBox* c) { c->setEditText(QStringLiteral("150abc")); }, 1, 1.5},
  };
  for (const Case& c : cases) {
    const ZoomResult r = RunZoom(&host_, 1.0, c.choose);
    EXPECT_EQ(r.result, IDOK);
    EXPECT_EQ(r.mode, c.mode);
    EXPECT_NEAR(r.factor, c.factor, 1e-9);
  }
  // The clamped values and "150abc" were accepted silently, without a message box.
  EXPECT_TRUE(Messages().empty());
}

TEST_F(SmallDialogs, ZoomToKeepsAnUnknownTextOpenAndReadsADecimalComma) {
  const ZoomResult wrong = RunZoom(&host_, 1.0, [](QComboBox* c) { c->setEditText(QStringLiteral("huge")); });
  // The text is neither an entry nor a number, so OK shows the message and keeps the dialog open
  // until RunZoom() cancels it.
  EXPECT_EQ(wrong.result, IDCANCEL);
  EXPECT_EQ(Messages(), std::vector<std::string>({"Invalid input, please try again!"}));
  // Language 13 writes decimals with a comma, so "12,5" is 12.5 percent, a factor of 0.125.
  // Reading it up to the comma would give 0.12.
  SetLanguageId(13);
  const ZoomResult comma = RunZoom(&host_, 1.0, [](QComboBox* c) { c->setEditText(QStringLiteral("12,5")); });
  EXPECT_EQ(comma.mode, 1);
  EXPECT_NEAR(comma.factor, 0.125, 1e-9);
  // The list shows commas too.
  const ZoomResult shown = RunZoom(&host_, 0.125, [](QComboBox*) {});
  EXPECT_EQ(shown.shown, QStringLiteral("12,5%"));
}

// ---------------------------------------------------------------------------
// Go to Page

class LabelledDocument : public IPDE_PEDocument {
 public:
  // The document owns the opened PDF and so keeps the CPDF_Document it hands out alive for as long
  // as the test uses it.
  explicit LabelledDocument(std::unique_ptr<fvtest::OpenedPdf> pdf) : pdf_(std::move(pdf)) {}
  CPDF_Document* GetPDFDocument() override { return pdf_->doc; }
  int HasPageLabels() override { return labelled; }
  int GetPageCount() override { return pdf_->doc->GetPageCount(); }
  // The label is written into the caller's string, and the same string is returned. The text comes
  // from the PDF's own label tree.
  CFX_WideString& GetPageLabel(CFX_WideString& label, int nPage) override {
    label = CPDF_PageLabel(pdf_->doc).GetLabel(nPage);
    return label;
  }
  // Tests that want plain page numbers set this to 0 before the dialog opens.
  int labelled = 1;

 private:
  std::unique_ptr<fvtest::OpenedPdf> pdf_;
};

struct GoResult {
  int result = 0;
  int page = 0;
  std::string count;
  std::string shown;
};

// Opens the dialog on page `current`, counted from 0, types a text and presses OK. The returned
// page counts from 1: with `current` at 2, the dialog shows "3".
GoResult RunGoTo(IPDE_App* host, IPDE_PEDocument* doc, int current, int count, const QString& typed) {
  GoResult out;
  CPDF_DlgGoToPage dialog(current, count, nullptr, host);
  // The view supplies the labels, so it is set before DoModal() fills the fields.
  dialog.SetActiveView(doc, current);
  OnNextModal run([&](QWidget*) {
    out.count = dialog.GetDlgItemText(1892).UTF8Encode().c_str();
    out.shown = dialog.GetDlgItemText(1890).UTF8Encode().c_str();
    dialog.SetDlgItemText(1890, platform::FromQString(typed));
    dialog.OnOK();
    // A page that is not found keeps the dialog open, so it is cancelled here to let DoModal()
    // return.
    if (dialog.isVisible()) dialog.OnCancel();
  });
  out.result = dialog.DoModal();
  out.page = dialog.m_nPage;
  return out;
}

TEST_F(SmallDialogs, GoToPageTakesNumbersWithinTheDocument) {
  LabelledDocument doc(fvtest::OpenPdf(12));
  doc.labelled = 0;
  // Digits at the start are enough, so "7b" is page 7 but "b7" is no number. "99999999999" does
  // not fit into 32 bits and has to be refused, not wrapped to some valid page. A refused text
  // leaves the page at 3, the one the dialog opened on.
  struct Case {
    const char* typed;
    int result;
    int page;
  } cases[] = {{"12", IDOK, 12}, {"1", IDOK, 1}, {"7b", IDOK, 7}, {"13", IDCANCEL, 3},
               {"0", IDCANCEL, 3}, {"b7", IDCANCEL, 3}, {"", IDCANCEL, 3}, {"99999999999", IDCANCEL, 3}};
  for (const Case& c : cases) {
    const GoResult r = RunGoTo(&host_, &doc, 2, 12, QString::fromUtf8(c.typed));
    EXPECT_EQ(r.result, c.result) << c.typed;
    EXPECT_EQ(r.page, c.page) << c.typed;
    EXPECT_EQ(r.count, "12");
    EXPECT_EQ(r.shown, "3");
  }
  const std::vector<std::string> messages = Messages();
  // The service collects messages over the whole loop: one for each of the five refused texts, in
  // the order of the table. Index 3 is therefore the empty text.
  ASSERT_EQ(messages.size(), 5u);
  EXPECT_EQ(messages[0], "The page number '13' you inputted cannot be found in this document.");
  EXPECT_EQ(messages[3], "The page number '' you inputted cannot be found in this document.");
}

TEST_F(SmallDialogs, GoToPageTypingReplacesTheShownPage) {
  LabelledDocument doc(fvtest::OpenPdf(12));
  doc.labelled = 0;
  CPDF_DlgGoToPage dialog(2, 12, nullptr, &host_);
  dialog.SetActiveView(&doc, 2);
  std::string typed;
  OnNextModal run([&](QWidget*) {
    auto* edit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(1890));
    ASSERT_NE(edit, nullptr);
    // The shown page "3" is selected: typing replaces it, not 312.
    QTest::keyClicks(edit, QStringLiteral("12"));
    typed = edit->text().toStdString();
    // Return is sent to the edit field itself, so this goes the way of a real user and not through
    // a direct call of OnOK().
    QTest::keyClick(edit, Qt::Key_Return);
    if (dialog.isVisible()) dialog.OnCancel();
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(typed, "12");
  EXPECT_EQ(dialog.m_nPage, 12);
}

TEST_F(SmallDialogs, GoToPageTakesLabels) {
  // Pages labelled i, ii, iii, 1, 2.
  LabelledDocument doc(
      fvtest::OpenPdf(5, "/PageLabels << /Nums [0 << /S /r >> 3 << /S /D >>] >>"));
  // A label wins over a page number: "2" is the label of the fifth page and not the second page.
  // Text from "(" onwards is dropped, so the form the dialog may show, "ii (2 / 5)", can be typed
  // back. "(ii)" has nothing before the bracket and is refused, as is "iv", which no page carries.
  struct Case {
    const char* typed;
    int result;
    int page;
  } cases[] = {{"ii", IDOK, 2}, {"ii (2", IDOK, 2}, {"ii (2 / 5)", IDOK, 2}, {"2", IDOK, 5},
               {"iv", IDCANCEL, 2}, {"(ii)", IDCANCEL, 2}};
  for (const Case& c : cases) {
    const GoResult r = RunGoTo(&host_, &doc, 1, 5, QString::fromUtf8(c.typed));
    EXPECT_EQ(r.result, c.result) << c.typed;
    EXPECT_EQ(r.page, c.page) << c.typed;
    // The count field shows the position of the page in brackets, and the edit field shows its
    // label.
    EXPECT_EQ(r.count, "(2 ) 5");
    EXPECT_EQ(r.shown, "ii");
  }
}

TEST_F(SmallDialogs, GoToPageAsksTheViewsLabelLookup) {
  LabelledDocument doc(
      fvtest::OpenPdf(5, "/PageLabels << /Nums [0 << /S /r >> 3 << /S /D >>] >>"));
  std::vector<std::string> asked;
  // Stands in for the view's own search: it records each label it is asked for and knows "ii"
  // alone.
  auto lookup = [&asked](const CFX_WideString& label) {
    asked.push_back(label.UTF8Encode().c_str());
    return label == u"ii" ? 2 : -1;
  };
  for (const char* typed : {" ii (2 / 5)", "iii"}) {
    CPDF_DlgGoToPage dialog(0, 5, nullptr, &host_);
    dialog.SetActiveView(&doc, 0, lookup);
    OnNextModal run([&](QWidget*) {
      dialog.SetDlgItemText(1890, CFX_WideString::FromUTF8(typed));
      dialog.OnOK();
      if (dialog.isVisible()) dialog.OnCancel();
    });
    // The document does have a page labelled "iii". It is refused all the same, because the
    // lookup's answer counts and not the document's labels.
    EXPECT_EQ(dialog.DoModal(), std::string(typed) == "iii" ? IDCANCEL : IDOK) << typed;
  }
  // Only the trimmed part before "(" reaches the view; its -1 is no page.
  EXPECT_EQ(asked, (std::vector<std::string>{"ii", "iii"}));
}

// ---------------------------------------------------------------------------
// Blank page settings

struct BlankResult {
  int result = 0;
  float width = 0;
  float height = 0;
  QString widthText;
  QString heightText;
  // Starts as true, so a false in the result must have been read from the dialog.
  bool unitEnabled = true;
};

BlankResult RunBlank(IPDE_App* host, const std::function<void(CPE_BlankPageSettingDlg&)>& act) {
  BlankResult out;
  CPE_BlankPageSettingDlg dialog(nullptr, host);
  OnNextModal run([&](QWidget*) {
    // The action runs first and the fields are read before OK, so the texts are those the user
    // would see while the dialog is open.
    act(dialog);
    out.widthText = platform::ToQString(dialog.GetDlgItemText(20249));
    out.heightText = platform::ToQString(dialog.GetDlgItemText(20250));
    out.unitEnabled = dialog.IsDlgItemEnabled(2810);
    dialog.OnOK();
    if (dialog.isVisible()) dialog.OnCancel();
  });
  out.result = dialog.DoModal();
  out.width = dialog.m_fWidth;
  out.height = dialog.m_fHeight;
  return out;
}

// Selects an entry and then sends the notification a user's choice would cause, so that the
// dialog's handler runs.
void Choose(CPE_BlankPageSettingDlg& d, UINT id, int index) {
  d.GetCombo(id)->setCurrentIndex(index);
  d.OnCommand(id, platform::CBN_SELCHANGE);
}

// Checking the radio button only changes the marks. The command that follows switches the dialog
// from the fixed sizes (2806) to custom ones (2807).
void Custom(CPE_BlankPageSettingDlg& d) {
  d.CheckRadioButton(2806, 2807, 2807);
  d.OnCommand(2807, BN_CLICKED);
}

TEST_F(SmallDialogs, BlankPageSizes) {
  // A paper takes three lines: name, width and height, in hundredths of a point, so 61200 is 612
  // points. The second record has no height and is dropped, which leaves one paper.
  EXPECT_EQ(CPE_BlankPageSettingDlg::ParsePaperList(u"Letter\n61200\n79200\nA\n1").size(), 1u);
  const BlankResult letter = RunBlank(&host_, [](CPE_BlankPageSettingDlg&) {});
  EXPECT_EQ(letter.result, IDOK);
  EXPECT_FLOAT_EQ(letter.width, 612);
  EXPECT_FLOAT_EQ(letter.height, 792);
  // With a fixed size the unit has no effect on the page, so its box is disabled from the start.
  EXPECT_FALSE(letter.unitEnabled);

  const BlankResult postcard = RunBlank(&host_, [](CPE_BlankPageSettingDlg& d) {
    Choose(d, 2808, 5);
    // Entry 1 of the second box turns the page to landscape, so the larger side, 419.53 points,
    // becomes the width.
    Choose(d, 2809, 1);
  });
  EXPECT_NEAR(postcard.width, 419.53, 1e-3);
  EXPECT_NEAR(postcard.height, 283.46, 1e-3);

  const BlankResult inches = RunBlank(&host_, [](CPE_BlankPageSettingDlg& d) {
    Custom(d);
    // The unit is chosen before the numbers are entered, so 8.5 and 11 are already in inches. At
    // 72 points to the inch they give 612 and 792.
    Choose(d, 2810, 1);
    d.SetDlgItemText(20249, u"8.5");
    d.SetDlgItemText(20250, u"11");
  });
  EXPECT_NEAR(inches.width, 612, 1e-3);
  EXPECT_NEAR(inches.height, 792, 1e-3);

  const BlankResult centimetres = RunBlank(&host_, [](CPE_BlankPageSettingDlg& d) {
    Custom(d);
    // Centimetres are converted by way of inches: 21 / 2.54 * 72 is about 595.28, and 29.7 / 2.54
    // * 72 about 841.89.
    Choose(d, 2810, 2);
    d.SetDlgItemText(20249, u"21");
    d.SetDlgItemText(20250, u"29.7");
  });
  EXPECT_NEAR(centimetres.width, 595.28, 1e-2);
  EXPECT_NEAR(centimetres.height, 841.89, 1e-2);

  // In fixed mode a unit change shows Letter in inches in the disabled edits.
  const BlankResult shown = RunBlank(&host_, [](CPE_BlankPageSettingDlg& d) { Choose(d, 2810, 1); });
  EXPECT_EQ(shown.widthText, QStringLiteral("8.5"));
  EXPECT_EQ(shown.heightText, QStringLiteral("11"));
  // The unit changes only what the edits show. The size handed back stays in points.
  EXPECT_FLOAT_EQ(shown.width, 612);

  // Back from custom to fixed disables the unit and the edits again.
  const BlankResult back = RunBlank(&host_, [](CPE_BlankPageSettingDlg& d) {
    Custom(d);
    // CheckRadioButton() takes the first and last button of the group and then the one to check,
    // so this moves the mark back to the fixed sizes.
    d.CheckRadioButton(2806, 2807, 2806);
    d.OnCommand(2806, BN_CLICKED);
  });
  EXPECT_FALSE(back.unitEnabled);

  // A width that is no number keeps the dialog open.
  const BlankResult bad = RunBlank(&host_, [](CPE_BlankPageSettingDlg& d) {
    Custom(d);
    d.SetDlgItemText(20249, u"wide");
  });
  EXPECT_EQ(bad.result, IDCANCEL);
}

// ---------------------------------------------------------------------------
// Reload and restart prompts

class ChangedDocument : public IPDE_PEDocument {
 public:
  CFX_WideString& GetFilePath(CFX_WideString& path, int, int) override {
    path = u"/docs/report.pdf";
    return path;
  }
  int IsModified() override { return modified; }
  // Decides which of the two questions the reload prompt asks.
  int modified = 0;
};

TEST_F(SmallDialogs, ReloadPromptWritesTheAnswersBack) {
  ChangedDocument doc;
  struct Case {
    int modified;
    bool yes;
    bool remember;
  } cases[] = {{0, false, false}, {0, false, true}, {1, true, true}};
  for (const Case& c : cases) {
    doc.modified = c.modified;
    int remember = 0;
    // 7 is neither of the two answers, so the check for 0 or 1 below proves that the prompt wrote
    // the decision.
    int decision = 7;
    std::string first, second;
    OnNextModal run([&](QWidget* modal) {
      // RunReloadPrompt() creates the dialog itself, so the test can reach it only through the
      // widget passed to the callback.
      auto* dialog = static_cast<CReLoadPromptDlg*>(modal);
      first = dialog->GetDlgItemText(1806).UTF8Encode().c_str();
      second = dialog->GetDlgItemText(1807).UTF8Encode().c_str();
      EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Folivane"));
      EXPECT_FALSE(dialog->IsDlgButtonChecked(1808));
      if (c.remember) dialog->CheckDlgButton(1808, platform::BST_CHECKED);
      if (c.yes) dialog->OnOK(); else dialog->OnCancel();
    });
    EXPECT_EQ(RunReloadPrompt(&doc, &remember, &decision, nullptr, &host_), c.yes ? TRUE : FALSE);
    EXPECT_EQ(first, "The document \"/docs/report.pdf\" has been modified outside of the application.");
    // A document with unsaved changes gets the longer question, which warns that they will be
    // lost.
    EXPECT_EQ(second, c.modified ? "Do you want to reload it and lose the changes made? " : "Do you want to reload it?");
    // The check box is written back on Cancel as well: the second case remembers a "no".
    EXPECT_EQ(remember, c.remember ? 1 : 0);
    EXPECT_EQ(decision, c.yes ? 1 : 0);
    if (c.remember) {
      // A remembered decision is acted on without asking.
      OnNextModal never([](QWidget*) { ADD_FAILURE() << "asked again"; });
      // `remember` and `decision` still hold the values from the first call, so the stored answer
      // must come back at once. If a dialog did open, the callback above would report it.
      EXPECT_EQ(RunReloadPrompt(&doc, &remember, &decision, nullptr, &host_), c.yes ? TRUE : FALSE);
    }
  }
}

TEST_F(SmallDialogs, RestartPromptAnswersRestartNowOrLater) {
  for (int answer : {IDOK, IDCANCEL}) {
    CPE_RestartDlg dialog;
    OnNextModal run([&](QWidget*) {
      // Control 1 is IDOK, so "Restart Now" is the text of the button that ends the dialog with
      // IDOK.
      EXPECT_EQ(dialog.GetDlgItemText(1).UTF8Encode(), CFX_ByteString("Restart Now"));
      EXPECT_EQ(dialog.GetDlgItemText(2870).UTF8Encode(),
                CFX_ByteString("The language have been changed! Please restart Folivane to apply this change."));
      EXPECT_EQ(dialog.GetBackgroundColor(), CPE_RestartDlg::kBackground);
      // EndDialog() sets the value DoModal() returns, which lets one callback play both answers.
      dialog.EndDialog(answer);
    });
    EXPECT_EQ(dialog.DoModal(), answer);
  }
}

// ---------------------------------------------------------------------------
// Passwords

TEST(OpenPassword, ShortNamesStayWholeLongOnesLoseTheirEnd) {
  const CFX_WideString format = u"'%s' is password protected. Please enter a password to open this document.";
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(12);
  // The prompt is wrapped to the width of this area and has to fit its height.
  const QSize room(345, 40);
  const CFX_WideString fitting = CPDF_DlgPassword::FitPrompt(format, u"a.pdf", font, room);
  EXPECT_EQ(fitting, u"'a.pdf' is password protected. Please enter a password to open this document.");
  // A long name: ".pdf" goes first, then three characters at a time.
  CFX_WideString name;
  for (int i = 0; i < 40; ++i) name += u"verylongname";
  // The capitals show that the ending is recognised whatever its case.
  name += u".PDF";
  const CFX_WideString cut = CPDF_DlgPassword::FitPrompt(format, name, font, room);
  const QString text = platform::ToQString(cut);
  EXPECT_TRUE(text.startsWith(QStringLiteral("'verylongnameverylongname")));
  EXPECT_TRUE(text.contains(QStringLiteral("...' is password protected")));
  EXPECT_FALSE(text.contains(QStringLiteral(".PDF")));
  // The search finds the dots after the name. Subtracting 1 for the opening quote leaves the
  // number of characters kept from the name.
  const int kept = text.indexOf(QStringLiteral("...'")) - 1;
  // The name has 40 * 12 = 480 characters before its ending. As the ending goes first and then
  // three at a time, the number cut from those 480 has to be a multiple of three.
  EXPECT_EQ((480 - kept) % 3, 0) << kept;  // whole steps of three after ".PDF"
  const QFontMetrics metrics(font);
  // The rectangle is far taller than the text needs, so the wrapped height is measured in full
  // before it is compared with the room.
  EXPECT_LE(metrics.boundingRect(QRect(0, 0, room.width(), 10000), Qt::TextWordWrap, text).height(),
            room.height());
}

TEST_F(SmallDialogs, OpenPasswordDialogNamesTheFileAndTakesAnEmptyPassword) {
  CFX_WideString password = u"unchanged";
  std::string prompt;
  OnNextModal run([&](QWidget* modal) {
    auto* dialog = static_cast<CPDF_DlgPassword*>(modal);
    prompt = dialog->GetDlgItemText(1857).UTF8Encode().c_str();
    dialog->OnOK();
  });
  EXPECT_TRUE(AskOpenPassword(nullptr, u"/docs/secret.pdf", &password));
  // The prompt names the file without its folder.
  EXPECT_EQ(prompt, "'secret.pdf' is password protected. Please enter a password to open this document.");
  // An empty password is a valid answer to OK: it replaces the old value and the call still
  // returns true.
  EXPECT_TRUE(password.IsEmpty());
  OnNextModal typed([](QWidget* modal) {
    auto* dialog = static_cast<CPDF_DlgPassword*>(modal);
    dialog->SetDlgItemText(2784, u"s3cret");
    dialog->OnOK();
  });
  EXPECT_TRUE(AskOpenPassword(nullptr, u"/docs/secret.pdf", &password));
  EXPECT_EQ(password, u"s3cret");
  OnNextModal cancel([](QWidget* modal) { static_cast<CPDF_DlgPassword*>(modal)->OnCancel(); });
  EXPECT_FALSE(AskOpenPassword(nullptr, u"/docs/secret.pdf", &password));
  // Cancel returns false and leaves the caller's password as it was, so the value from the
  // previous call is still there.
  EXPECT_EQ(password, u"s3cret");
}

TEST(DocumentPassword, LongNamesAreCutAtTheFirstPrefixWiderThan240Pixels) {
  const CFX_WideString format = u"The file \"%s\" is protected. Please enter the Document Open Password.";
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(12);
  const QSize room(343, 24);
  // Short names are shown whole, even when the prompt does not fit.
  EXPECT_EQ(CGW_PassWord::BuildPrompt(format, u"tenletters", font, room),
            u"The file \"tenletters\" is protected. Please enter the Document Open Password.");
  CFX_WideString name;
  for (int i = 0; i < 20; ++i) name += u"abcdefghij";
  // The name has 200 letters and ends in ".doc", yet the shortened prompt ends in "... .pdf": that
  // ending is fixed and not taken from the file.
  const CFX_WideString cut = CGW_PassWord::BuildPrompt(format, name + u".doc", font, room);
  const QString text = platform::ToQString(cut);
  ASSERT_TRUE(text.contains(QStringLiteral("... .pdf\"")));
  // The text before the name, up to and including its opening quote, is 10 characters long. What
  // lies between there and the dots is the part that was kept.
  const QString prefix = text.mid(10, text.indexOf(QStringLiteral("... .pdf")) - 10);
  const QFontMetrics metrics(font);
  EXPECT_LE(metrics.horizontalAdvance(prefix), 240);
  // One more letter would pass 240 pixels, so the part kept is the longest that still fits.
  // Together with the check above, this pins the cut to a single position.
  EXPECT_GT(metrics.horizontalAdvance(platform::ToQString(name).left(prefix.size() + 1)), 240);
}

TEST_F(SmallDialogs, TheServiceAsksForTheDocumentPasswordOfEitherKind) {
  std::unique_ptr<IPDE_Module> module(CPDE_CMDlg_Module::Create(nullptr, &host_));
  // The service interface is reached by a cast across from the module interface, which yields null
  // if the module does not implement it.
  IGlobalWnd* service = dynamic_cast<IGlobalWnd*>(module.get());
  ASSERT_TRUE(service);
  std::string prompt;
  OnNextModal run([&](QWidget* modal) {
    auto* dialog = static_cast<CGW_PassWord*>(modal);
    prompt = dialog->GetDlgItemText(2293).UTF8Encode().c_str();
    dialog->SetDlgItemText(2290, u"owner");
    dialog->OnOK();
  });
  CFX_WideString password = u"before";
  // Kind 1 asks for the Permission Password. With an empty last argument the service builds the
  // prompt from the file name.
  EXPECT_EQ(service->AskDocumentPassword(u"a.pdf", 1, password, CFX_WideString()), 1);
  EXPECT_EQ(password, u"owner");
  EXPECT_EQ(prompt, "The file \"a.pdf\" is protected. Please enter the Permission Password.");
  // A custom prompt replaces the generated one; Cancel leaves the output.
  OnNextModal cancel([&](QWidget* modal) {
    auto* dialog = static_cast<CGW_PassWord*>(modal);
    prompt = dialog->GetDlgItemText(2293).UTF8Encode().c_str();
    dialog->OnCancel();
  });
  EXPECT_EQ(service->AskDocumentPassword(u"a.pdf", 0, password, u"Type it"), 0);
  EXPECT_EQ(password, u"owner");
  EXPECT_EQ(prompt, "Type it");
  // The pointer gives up ownership before the module's own Release() is called, so it does not
  // delete the object a second time.
  module.release()->Release();
}

// A platform handler whose clipboard the test fills.
class ClipboardModule : public IPDE_Module, public IPDE_PlatformHandlerAccess, public IPDE_PlatformHandler {
 public:
  IPDE_PlatformHandler* GetPlatformHandler() override { return this; }
  CFX_WideString GetClipboardText(HWND) override { return clipboard; }
  CFX_WideString clipboard;
};

TEST(PasswordEdit, MaskKnownPasswordAndProtectedText) {
  ClipboardModule platformModule;
  fvtest::RecordingHost host;
  // The edit field asks the host's module for the clipboard text when pasting, so the module has
  // to be in place before SetApp().
  host.module = &platformModule;
  CPDE_CMDlg_PasswordEdit edit;
  edit.SetApp(&host);
  // The mask has a fixed length of six characters, so it does not give away the length of the
  // known password, which has five here.
  EXPECT_EQ(edit.GetMaskText().GetLength(), 6);
  EXPECT_EQ(edit.GetMaskText().GetAt(0), 0xFF);
  // A known password shows the mask and is reported while unchanged.
  edit.SetPassword(u"known");
  EXPECT_EQ(platform::FromQString(edit.text()), edit.GetMaskText());
  EXPECT_EQ(edit.GetPassword(), u"known");
  // Setting the mask text again does not count as a change, so the known password is still
  // reported and not the mask characters.
  edit.setText(platform::ToQString(edit.GetMaskText()));
  EXPECT_EQ(edit.GetPassword(), u"known");
  // Focusing clears the mask; typed text replaces the known password.
  QWidget window;
  edit.setParent(&window);
  window.show();
  edit.setFocus();
  // The focus change may arrive as an event, so pending events are handled before the text is
  // checked.
  QApplication::processEvents();
  EXPECT_TRUE(edit.text().isEmpty());
  QTest::keyClicks(&edit, QStringLiteral("new"));
  EXPECT_EQ(edit.GetPassword(), u"new");
  // Copy and cut take nothing out.
  platform::SetClipboardText(u"outside");
  edit.selectAll();
  QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(platform::GetClipboardText(), u"outside");
  EXPECT_EQ(edit.text(), QStringLiteral("new"));
  // Only plain ASCII is pasted.
  edit.clear();
  // One character outside ASCII refuses the whole paste. Dropping just that character would leave
  // a password the user never copied.
  platformModule.clipboard = u"p\u00e4ss";
  QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_TRUE(edit.text().isEmpty());
  // The text comes from the platform handler, as the system clipboard still holds the marker
  // "outside".
  platformModule.clipboard = u"pass";
  QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit.text(), QStringLiteral("pass"));
  // `window` is declared after `edit` and so is destroyed first, and a QWidget deletes its
  // children. `edit` lives on the stack, so it has to leave its parent before that happens.
  edit.setParent(nullptr);
}

// ---------------------------------------------------------------------------
// Save As

class ProviderHost : public fvtest::CTestHost {
 public:
  // Item 3 alone has settings, so the state of the settings button can be told apart between the
  // types.
  int ProviderItemHasSettings(int n) override { return n == 3; }
  // Records which item's settings were opened and reports success.
  int QueryProviderItem(int n, HWND) override {
    queried.push_back(n);
    return 1;
  }
  std::vector<int> queried;
};

TEST(SaveAs, TypePatternsOfTheFilter) {
  // Names and patterns alternate and "||" ends the list. Types count from 1, a pattern keeps its
  // case and may hold several endings, and a number past the last type gives an empty text.
  const CFX_WideString filter = u"PDF Files (*.pdf)|*.pdf|Word (*.docx)|*.DOCX|Images|*.png;*.jpg||";
  EXPECT_EQ(CPDF_DlgFileSaveAs::FilterPattern(filter, 1), u"*.pdf");
  EXPECT_EQ(CPDF_DlgFileSaveAs::FilterPattern(filter, 2), u"*.DOCX");
  EXPECT_EQ(CPDF_DlgFileSaveAs::FilterPattern(filter, 3), u"*.png;*.jpg");
  EXPECT_EQ(CPDF_DlgFileSaveAs::FilterPattern(filter, 4), u"");
}

TEST(SaveAs, TypeChangesSetTheCodeTheExtensionTheNameAndTheButton) {
  platform::ScriptedModalService modal;
  // This test has no fixture, so it installs the service itself and has to remove it before
  // `modal` goes out of scope.
  platform::SetModalService(&modal);
  ProviderHost host;
  const CFX_WideString filter =
      u"PDF Files (*.pdf)|*.pdf|Special (*.pdf)|*.pdf|Word (*.docx)|*.DOCX|Text (*.txt)|*.txt||";
  CPDF_DlgFileSaveAs dialog(FALSE, 0, u"pdf", u"report.pdf", 0x800006, filter, nullptr, &host);
  // Types 1 and 2 share the pattern "*.pdf", so the pattern cannot tell them apart. The dialog has
  // to be told which one is special.
  dialog.SetSpecialTypeIndex(2);
  // Both results are globals, so values left by earlier code are cleared before the dialog sets
  // them.
  SaveAsFileTypeCode = 0;
  SaveAsFileExtension.Empty();
  modal.QueueTypeChangeThenCancel(3);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  ASSERT_EQ(modal.FileDialogCalls().size(), 1u);
  // The recorded options hold the dialog's callbacks, so the test can go on changing types by
  // calling them after DoModal() has returned.
  const platform::FileDialogOptions& options = modal.FileDialogCalls()[0];
  EXPECT_EQ(options.extraButtonText, u"S&etting...");
  EXPECT_TRUE(options.overwritePrompt);
  // Type 3 (Word): code 12, ".docx", the name follows, settings available.
  EXPECT_EQ(modal.LastTypeChangeName(), u"report.docx");
  // The dialog was cancelled, yet the code and the extension are set: they are written when the
  // type changes and not on OK.
  EXPECT_EQ(SaveAsFileTypeCode, 12);
  EXPECT_EQ(SaveAsFileExtension, u".docx");
  EXPECT_TRUE(options.extraButtonEnabled(3));
  options.extraButtonClicked(3, nullptr);
  EXPECT_EQ(host.queried, std::vector<int>({3}));
  // The special type changes the code only.
  EXPECT_EQ(options.typeChanged(2, u"report.docx"), u"");
  EXPECT_EQ(SaveAsFileTypeCode, 11);
  EXPECT_EQ(SaveAsFileExtension, u".docx");
  EXPECT_TRUE(options.extraButtonEnabled(2));
  // A type without settings disables the button; PDF sets the code back.
  EXPECT_EQ(options.typeChanged(4, u"/tmp/report.docx"), u"report.txt");
  EXPECT_FALSE(options.extraButtonEnabled(4));
  EXPECT_EQ(options.typeChanged(1, u"report.txt"), u"report.pdf");
  EXPECT_EQ(SaveAsFileTypeCode, 0);
  EXPECT_FALSE(options.extraButtonEnabled(1));

  // OK gives the path and the type.
  modal.QueueSaveFile(u"/tmp/out.pdf", 1);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.GetSavePath(), u"/tmp/out.pdf");
  EXPECT_EQ(dialog.GetFilterIndex(), 1);
  platform::SetModalService(nullptr);
}

}  // namespace
