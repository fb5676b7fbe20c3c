/*
 * Drives CDialog through its public calls and through simulated clicks and keys, and checks pixel
 * placement, data exchange, commands, translation and modal results. Many tests share
 * OptionsDialog, whose public members hold the exchanged values and a log of the commands it
 * received. The fixture puts fixed metrics and a scripted modal service in place before each test
 * and takes them away afterwards. Tests that call Create work on the controls directly. Tests that
 * call DoModal first queue a zero-delay timer, because the call blocks and its event loop is what
 * runs the queued input.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "platform/ui/CDialog.h"
#include "platform/ui/ScriptedModalService.h"
#include "platform/ui/control_classes.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/window_fit.h"
#include "platform/ui/window_styles.h"

namespace platform {
namespace {

constexpr UINT kName = 1001;
constexpr UINT kCount = 1002;
constexpr UINT kCheck = 1003;
// The three radio ids run without a gap, 1004 to 1006, so a loop from first to last visits the
// whole group. The tests write the middle button as plain 1005.
constexpr UINT kRadioFirst = 1004;
constexpr UINT kRadioLast = 1006;
constexpr UINT kCombo = 1007;
constexpr UINT kApply = 1008;

// Pins the metrics the layout depends on: 96 DPI and base units 6 x 13 (the
// shell dialog font's at 96 DPI).
class PinnedDpi : public DpiProvider {
 public:
  // Reads the public member at each call, so a test can change the DPI before it creates its
  // dialog. The base units stay at 6 x 13 whatever the DPI says.
  int GetLogicalDpi() const override { return dpi; }
  DialogBaseUnits GetDialogBaseUnits(const QFont&) const override { return {6, 13}; }
  int dpi = 96;
};

// Builds the template in dialog units: a horizontal unit is 6/4 pixel and a vertical one 13/8
// pixel under the pinned metrics. The place of the items in the list matters for the radio
// buttons: WS_GROUP on the first one opens their group, and WS_GROUP on the combo box, the next
// item after them, closes it.
DialogTemplate OptionsTemplate() {
  DialogTemplate t;
  t.id = 300;
  t.caption = CFX_WideString(u"Options");
  t.cx = 186;
  t.cy = 120;
  t.fontName = CFX_WideString(u"MS Shell Dlg");
  auto add = [&t](UINT id, const char16_t* cls, const char16_t* text, int x, int y, int cx, int cy,
                  DWORD style) {
    t.items.push_back({id, CFX_WideString(cls), CFX_WideString(text), x, y, cx, cy, style});
  };
  add(IDC_STATIC, u"Static", u"&Name:", 7, 9, 40, 8, 0);
  add(kName, u"Edit", u"", 50, 7, 70, 14, WS_TABSTOP);
  add(kCount, u"Edit", u"", 50, 25, 30, 14, WS_TABSTOP);
  add(kCheck, u"Button", u"&Bold", 7, 45, 60, 10, BS_AUTOCHECKBOX | WS_TABSTOP);
  add(kRadioFirst, u"Button", u"One", 7, 60, 40, 10, BS_AUTORADIOBUTTON | WS_GROUP);
  add(1005, u"Button", u"Two", 50, 60, 40, 10, BS_AUTORADIOBUTTON);
  add(kRadioLast, u"Button", u"Three", 93, 60, 40, 10, BS_AUTORADIOBUTTON);
  add(kCombo, u"ComboBox", u"", 7, 75, 80, 60, CBS_DROPDOWNLIST | WS_GROUP | WS_TABSTOP);
  // Starts disabled and is neither a tab stop nor the default button, which the layout and
  // WM_COMMAND tests make use of.
  add(kApply, u"Button", u"&Apply", 7, 95, 50, 14, WS_DISABLED);
  add(IDOK, u"Button", u"OK", 129, 7, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP);
  add(IDCANCEL, u"Button", u"Cancel", 129, 24, 50, 14, WS_TABSTOP);
  return t;
}

// The dialog most exchange tests work with. Its member defaults are what the controls show after
// Create, so a test that wants another starting value sets the member first.
class OptionsDialog : public CDialog {
 public:
  OptionsDialog() : CDialog(OptionsTemplate()) {}

  BOOL OnInitDialog() override {
    // The entries go in before the base class runs, because the initial load selects by index:
    // sizeIndex 2 can only show "Large" once three entries exist.
    auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kCombo));
    combo->addItems({QStringLiteral("Small"), QStringLiteral("Medium"), QStringLiteral("Large")});
    return CDialog::OnInitDialog();
  }
  // One function serves both directions: with FALSE the members are written to the controls, with
  // TRUE the controls are read back into the members. The range check stands right after the
  // transfer of count, since it judges the value that transfer has just read.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, kName, name);
    DDX_Text(pDX, kCount, count);
    DDV_MinMaxInt(pDX, count, 1, 99);
    DDX_Check(pDX, kCheck, bold);
    DDX_Radio(pDX, kRadioFirst, radio);
    DDX_CBIndex(pDX, kCombo, sizeIndex);
  }
  BOOL OnCommand(UINT id, UINT code) override {
    // Logged before the base class handles the command, so the entry is there even for commands
    // that end the dialog.
    commands.emplace_back(id, code);
    return CDialog::OnCommand(id, code);
  }

  CFX_WideString name = CFX_WideString(u"start");
  int count = 5;
  int bold = 0;
  int radio = 1;
  int sizeIndex = 2;
  std::vector<std::pair<UINT, UINT>> commands;
};

// Both objects are installed by address and belong to the fixture. TearDown has to reset the
// pointers, or they would outlive the members they point to.
class CDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDpiProvider(&dpi_);
    SetModalService(&script_);
  }
  void TearDown() override {
    SetDpiProvider(nullptr);
    SetModalService(nullptr);
  }
  PinnedDpi dpi_;
  ScriptedModalService script_;
};

TEST_F(CDialogTest, ControlsAreLaidOutFromDialogUnits) {
  OptionsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  // 186 x 6 / 4 = 279 and 120 x 13 / 8 = 195. Fractions are rounded to the nearest pixel: the
  // edit's height of 14 units is 22.75 and becomes 23, and the OK button's left edge at 129 units
  // is 193.5 and becomes 194.
  EXPECT_EQ(dialog.size(), QSize(279, 195));
  EXPECT_EQ(dialog.GetDlgItemRect(kName), QRect(75, 11, 105, 23));
  EXPECT_EQ(dialog.GetDlgItemRect(IDOK), QRect(194, 11, 75, 23));
  EXPECT_EQ(dialog.GetDlgItemRect(IDCANCEL), QRect(194, 39, 75, 23));
  EXPECT_EQ(dialog.GetDlgItemRect(kCheck), QRect(11, 73, 90, 16));
  // A combo box takes its field height, not its drop-down list's.
  EXPECT_LT(dialog.GetDlgItemRect(kCombo).height(), 60);
  EXPECT_EQ(dialog.GetDlgItemRect(kCombo).topLeft(), QPoint(11, 122));

  EXPECT_TRUE(qobject_cast<QPushButton*>(dialog.GetDlgItem(IDOK))->isDefault());
  EXPECT_FALSE(dialog.IsDlgItemEnabled(kApply));
  EXPECT_EQ(dialog.GetDlgItemClass(kCombo), u"ComboBox");
  EXPECT_EQ(dialog.GetDlgItem(4242), nullptr);
  EXPECT_EQ(dialog.GetDlgCtrlID(dialog.GetDlgItem(kCount)), kCount);
  EXPECT_EQ(dialog.GetWindowText(), u"Options");
}

// A group box's frame starts halfway down its title, as the templates place
// their controls for: an edit 11 units below the group's top (as the
// watermark dialog's text box) lies inside the frame, not across its line.
TEST_F(CDialogTest, AGroupBoxFrameStartsHalfwayDownItsTitle) {
  constexpr UINT kGroup = 1100, kText = 1101;
  DialogTemplate t;
  t.id = 301;
  t.cx = 200;
  t.cy = 100;
  t.fontName = CFX_WideString(u"MS Shell Dlg");
  t.items.push_back({kGroup, CFX_WideString(u"Button"), CFX_WideString(u"&Source"), 7, 24, 180, 60, BS_GROUPBOX});
  t.items.push_back({kText, CFX_WideString(u"Edit"), CFX_WideString(u""), 58, 35, 120, 26, WS_TABSTOP});
  CDialog dialog(t);
  ASSERT_TRUE(dialog.Create());
  dialog.show();
  QWidget* group = dialog.GetDlgItem(kGroup);
  ASSERT_NE(group, nullptr);
  const QImage image = group->grab().toImage();
  // The top line of the frame: the darkest row near the top, right of the
  // title.
  const int x = image.width() - 20;
  int line = 0;
  // The comparison is strict, so among equally dark rows the topmost wins and the search does not
  // drift down the frame. Row 0 is the starting candidate, and 30 rows are enough to cover the
  // title's height.
  for (int y = 1; y < std::min(image.height(), 30); ++y)
    if (image.pixelColor(x, y).lightness() < image.pixelColor(x, line).lightness()) line = y;
  const QRect edit = dialog.GetDlgItemRect(kText);
  const QRect box = dialog.GetDlgItemRect(kGroup);
  EXPECT_LE(line, group->fontMetrics().height() / 2 + 1);
  // With tops at 39 and 57 the line may lie at most 15 pixels below the group's top, which keeps
  // two pixels free above the edit.
  EXPECT_LT(box.top() + line + 2, edit.top());
  EXPECT_EQ(dialog.GetDlgItemText(kGroup), u"&Source");
}

TEST_F(CDialogTest, InitLoadsValuesAndSaveReadsThemBack) {
  OptionsDialog dialog;
  // Set before Create, because creating the dialog loads the members into the controls.
  dialog.bold = 1;
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ(dialog.GetDlgItemText(kName), u"start");
  EXPECT_EQ(dialog.GetDlgItemText(kCount), u"5");
  EXPECT_EQ(dialog.IsDlgButtonChecked(kCheck), BST_CHECKED);
  // The radio member counts from the start of the group, so its default of 1 means button 1005.
  EXPECT_EQ(dialog.IsDlgButtonChecked(1005), BST_CHECKED);
  EXPECT_EQ(dialog.GetDlgItemText(kCombo), u"Large");
  BOOL translated = FALSE;
  EXPECT_EQ(dialog.GetDlgItemInt(kCount, &translated), 5);
  EXPECT_TRUE(translated);
  // Text that is no number gives 0, which is also a possible value; only the translated flag tells
  // the two apart.
  EXPECT_EQ(dialog.GetDlgItemInt(kName, &translated), 0);
  EXPECT_FALSE(translated);

  // The last character lies outside the basic plane and takes two UTF-16 units, so the round trip
  // also shows that surrogate pairs survive.
  dialog.SetDlgItemText(kName, CFX_WideString(u"Sm\u00F8rrebr\u00F8d \U0001F600"));
  dialog.CheckDlgButton(kCheck, BST_UNCHECKED);
  dialog.CheckRadioButton(kRadioFirst, kRadioLast, kRadioLast);
  ASSERT_TRUE(dialog.UpdateData(TRUE));
  EXPECT_EQ(dialog.name, u"Sm\u00F8rrebr\u00F8d \U0001F600");
  EXPECT_EQ(dialog.bold, 0);
  EXPECT_EQ(dialog.radio, 2);
  EXPECT_EQ(dialog.IsDlgButtonChecked(1005), BST_UNCHECKED);

  // Radio value -1 clears the whole group.
  dialog.radio = -1;
  dialog.UpdateData(FALSE);
  for (UINT id = kRadioFirst; id <= kRadioLast; ++id) EXPECT_EQ(dialog.IsDlgButtonChecked(id), BST_UNCHECKED);
  ASSERT_TRUE(dialog.UpdateData(TRUE));
  EXPECT_EQ(dialog.radio, -1);
}

TEST_F(CDialogTest, RadioGroupsEndAtTheNextGroupStyle) {
  OptionsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  // Asked for the middle button, the lookup has to walk back to the WS_GROUP item and forward to
  // the item before the next WS_GROUP, which here is the combo box.
  EXPECT_EQ(dialog.GetRadioGroup(1005), std::vector<UINT>({kRadioFirst, 1005, kRadioLast}));
  // Clicking one radio button unchecks its neighbours.
  QTest::mouseClick(dialog.GetDlgItem(kRadioFirst), Qt::LeftButton);
  EXPECT_EQ(dialog.IsDlgButtonChecked(kRadioFirst), BST_CHECKED);
  EXPECT_EQ(dialog.IsDlgButtonChecked(1005), BST_UNCHECKED);
}

TEST_F(CDialogTest, DoModalReturnsOkWithTheTypedText) {
  OptionsDialog dialog;
  // Queued before DoModal, since nothing after that call runs until the dialog closes. The lambda
  // may hold the dialog by reference because the dialog outlives the modal loop.
  QTimer::singleShot(0, [&dialog] {
    auto* edit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(kName));
    // The edit already shows "start" from the initial load; without clearing it the typed text
    // would be mixed with that.
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("Quarterly report"));
    QTest::mouseClick(dialog.GetDlgItem(kCheck), Qt::LeftButton);
    QTest::mouseClick(dialog.GetDlgItem(IDOK), Qt::LeftButton);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.name, u"Quarterly report");
  EXPECT_EQ(dialog.bold, 1);
  // No message box was asked for, so the save on OK passed the number and range checks with the
  // untouched count of 5.
  EXPECT_TRUE(script_.MessageBoxCalls().empty());
  // The clicks reached OnCommand as BN_CLICKED with their ids.
  EXPECT_NE(std::find(dialog.commands.begin(), dialog.commands.end(),
                      std::make_pair(kCheck, BN_CLICKED)),
            dialog.commands.end());
}

// A dialog window opens wide enough for its title and whole on the work
// area of its screen, also when its template is larger than the screen.
TEST_F(CDialogTest, DialogWindowsFitTheirTitleAndTheScreen) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  struct Case {
    const char16_t* caption;
    int cx, cy;
  } cases[] = {{u"Folivane Test PDF Printer Document Properties", 60, 40},
               {u"Options", 4 * area.width(), 4 * area.height()},
               {u"Options", 186, 120}};
  for (const Case& c : cases) {
    DialogTemplate t = OptionsTemplate();
    t.caption = CFX_WideString(c.caption);
    t.cx = c.cx;
    t.cy = c.cy;
    CDialog dialog(t);
    ASSERT_TRUE(dialog.Create());
    // Taken between Create and show, so a width changed by showing the window would differ from
    // it.
    const int templateWidth = dialog.width();
    dialog.show();
    SCOPED_TRACE(c.cx);
    EXPECT_GE(dialog.width(), std::min(TitleFitWidth(&dialog), area.width() - 16));
    EXPECT_TRUE(area.contains(dialog.frameGeometry()));
    if (c.cx == 186) EXPECT_EQ(dialog.width(), templateWidth);  // one that fits keeps its size
    dialog.hide();
  }
}

TEST_F(CDialogTest, EnterInAnEditPressesTheDefaultButton) {
  OptionsDialog dialog;
  QTimer::singleShot(0, [&dialog] {
    auto* edit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(kCount));
    edit->setFocus();
    // Selecting everything makes the typed digits replace the loaded 5; otherwise the field would
    // hold both numbers and fail the 1 to 99 check.
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("42"));
    QTest::keyClick(edit, Qt::Key_Return);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.count, 42);
}

TEST_F(CDialogTest, EnterWithoutADefaultButtonStillMeansOk) {
  // The copy loses BS_DEFPUSHBUTTON on its OK button, so no button in the dialog is the default
  // when Enter arrives. The dialog class exchanges only the name, and its empty start value lets
  // the typed text be compared without clearing the edit.
  DialogTemplate t = OptionsTemplate();
  for (DialogItemTemplate& item : t.items)
    if (item.id == static_cast<UINT>(IDOK)) item.style = WS_TABSTOP;  // plain push button
  class PlainDialog : public CDialog {
   public:
    explicit PlainDialog(const DialogTemplate& t) : CDialog(t) {}
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, kName, name); }
    CFX_WideString name;
  } dialog(t);
  QTimer::singleShot(0, [&dialog] {
    auto* edit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(kName));
    QTest::keyClicks(edit, QStringLiteral("abc"));
    QTest::keyClick(edit, Qt::Key_Return);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.name, u"abc");
}

// Puts the manual styles next to the automatic one. A click on a manual control only sends a
// command, and its check state moves when the dialog calls CheckDlgButton.
TEST_F(CDialogTest, ManualCheckBoxesChangeOnlyWhenTheOwnerSetsThem) {
  DialogTemplate t;
  t.cx = 100;
  t.cy = 60;
  t.items.push_back({20, CFX_WideString(u"Button"), CFX_WideString(u"Manual"), 5, 5, 60, 10, BS_CHECKBOX});
  t.items.push_back({21, CFX_WideString(u"Button"), CFX_WideString(u"Auto"), 5, 20, 60, 10, BS_AUTOCHECKBOX});
  t.items.push_back({22, CFX_WideString(u"Button"), CFX_WideString(u"Radio"), 5, 35, 60, 10,
                     BS_RADIOBUTTON | WS_GROUP});
  class OwnerDialog : public CDialog {
   public:
    explicit OwnerDialog(const DialogTemplate& t) : CDialog(t) {}
    BOOL OnCommand(UINT id, UINT code) override {
      // The owner toggles the manual box itself, as its window procedure would.
      if (id == 20 && code == BN_CLICKED)
        CheckDlgButton(20, IsDlgButtonChecked(20) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
      return CDialog::OnCommand(id, code);
    }
  } dialog(t);
  ASSERT_TRUE(dialog.Create());
  // A control that also toggled itself would be flipped twice by this one click and end up
  // unchecked, so the checked state proves a single change.
  QTest::mouseClick(dialog.GetDlgItem(20), Qt::LeftButton);
  EXPECT_EQ(dialog.IsDlgButtonChecked(20), BST_CHECKED);  // once, by the owner
  QTest::mouseClick(dialog.GetDlgItem(21), Qt::LeftButton);
  EXPECT_EQ(dialog.IsDlgButtonChecked(21), BST_CHECKED);
  QTest::mouseClick(dialog.GetDlgItem(22), Qt::LeftButton);
  EXPECT_EQ(dialog.IsDlgButtonChecked(22), BST_UNCHECKED);  // nobody set it
  dialog.CheckDlgButton(22, BST_CHECKED);
  EXPECT_EQ(dialog.IsDlgButtonChecked(22), BST_CHECKED);
}

TEST_F(CDialogTest, OnlyTabStopsTakeTheFocusByTab) {
  OptionsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  EXPECT_TRUE(dialog.GetDlgItem(kName)->focusPolicy() & Qt::TabFocus);
  EXPECT_FALSE(dialog.GetDlgItem(1005)->focusPolicy() & Qt::TabFocus);  // radio without WS_TABSTOP
  EXPECT_TRUE(dialog.GetDlgItem(1005)->focusPolicy() & Qt::ClickFocus);
}

// The typed text reaches the edit but not the member, because leaving with Cancel does not run the
// saving exchange.
TEST_F(CDialogTest, EscapeCancelsAndLeavesTheValues) {
  OptionsDialog dialog;
  QTimer::singleShot(0, [&dialog] {
    auto* edit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(kName));
    QTest::keyClicks(edit, QStringLiteral("changed"));
    QTest::keyClick(edit, Qt::Key_Escape);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.name, u"start");
}

// Walks through three attempts to press OK: text that is no integer, an integer outside 1 to 99,
// and a good one padded with blanks. What holds between the attempts is stored in locals, since it
// can only be seen while the loop runs and is checked after DoModal returns.
TEST_F(CDialogTest, BadNumberKeepsTheDialogOpenUntilCorrected) {
  OptionsDialog dialog;
  bool stayed_open = false;
  bool focus_on_count = false;
  size_t boxes_after_range = 0;
  QTimer::singleShot(0, [&] {
    auto* edit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(kCount));
    edit->setText(QStringLiteral("12abc"));
    QTest::mouseClick(dialog.GetDlgItem(IDOK), Qt::LeftButton);
    stayed_open = dialog.isVisible();
    focus_on_count = dialog.focusWidget() == edit;
    edit->setText(QStringLiteral("150"));  // a number, but out of range
    QTest::mouseClick(dialog.GetDlgItem(IDOK), Qt::LeftButton);
    // Two refused attempts must have asked for one message each; the count is asserted before the
    // entries are indexed below.
    boxes_after_range = script_.MessageBoxCalls().size();
    edit->setText(QStringLiteral(" 17 "));
    QTest::mouseClick(dialog.GetDlgItem(IDOK), Qt::LeftButton);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(stayed_open);
  EXPECT_TRUE(focus_on_count);
  ASSERT_EQ(boxes_after_range, 2u);
  EXPECT_EQ(script_.MessageBoxCalls()[0].text, u"Please enter an integer.");
  EXPECT_EQ(script_.MessageBoxCalls()[1].text, u"Please enter an integer between 1 and 99.");
  EXPECT_EQ(dialog.count, 17);
}

TEST_F(CDialogTest, FloatFieldsUseTheCLocaleAndRejectJunk) {
  DialogTemplate t;
  t.cx = 100;
  t.cy = 40;
  t.items.push_back({10, CFX_WideString(u"Edit"), CFX_WideString(), 0, 0, 50, 14, 0});
  CDialog dialog(t);
  ASSERT_TRUE(dialog.Create());
  float value = 2.5f;
  // The exchange objects are built by hand here, which runs a single DDX_Text in a chosen
  // direction without a dialog class that overrides DoDataExchange.
  CDataExchange load(&dialog, FALSE);
  DDX_Text(&load, 10, value);
  EXPECT_EQ(dialog.GetDlgItemText(10), u"2.5");
  struct Case {
    const char16_t* text;
    bool ok;
    float value;
  };
  // The refused texts are a decimal comma, a value that is not a number, one too large for a
  // float, and an empty field.
  const Case cases[] = {{u"1.25", true, 1.25f}, {u"-3e2", true, -300.0f}, {u"1,5", false, 0},
                        {u"nan", false, 0},     {u"1e99", false, 0},      {u"", false, 0}};
  for (const Case& c : cases) {
    dialog.SetDlgItemText(10, CFX_WideString(c.text));
    // The 7 marks the variable as untouched: a failed read must leave it alone rather than store 0
    // or a partly parsed number such as 1 from "1,5".
    float out = 7.0f;
    CDataExchange save(&dialog, TRUE);
    DDX_Text(&save, 10, out);
    EXPECT_EQ(!save.HasFailed(), c.ok) << QString::fromUtf16(c.text).toStdString();
    EXPECT_EQ(out, c.ok ? c.value : 7.0f);
  }
}

// Answers for one section and dialog key only. Item 0 stands for the dialog's title, and the four
// numbers are left, top, width and height at 96 DPI, where -1 means that the value is not given.
// FALSE leaves a control as the template made it.
class TableTranslator : public IDialogTranslator {
 public:
  BOOL TranslateItem(const CFX_ByteString& section, const CFX_WideString& dialogKey, UINT itemId,
                     DialogItemTranslation* out) override {
    if (section != "Quillon" || dialogKey != u"300") return FALSE;
    switch (itemId) {
      case 0: *out = {CFX_WideString(u"Optionen"), -1, -1, -1, -1}; return TRUE;
      case IDOK: *out = {CFX_WideString(u"OK"), 10, 20, 75, 23}; return TRUE;
      case IDCANCEL: *out = {CFX_WideString(u"Abbrechen"), 0, 0, 80, 30}; return TRUE;
      case kCheck: *out = {CFX_WideString(u"&Fett"), 5, 5, 40, -1}; return TRUE;
      case IDC_STATIC: *out = {CFX_WideString(u"&Name (de):"), -1, -1, -1, -1}; return TRUE;
      default: return FALSE;
    }
  }
};

TEST_F(CDialogTest, TranslatorReplacesTextsAndScalesPositions) {
  // Must come before Create. At 144 DPI the translator's numbers grow by 144 / 96 = 1.5, while the
  // template layout still follows the pinned base units.
  dpi_.dpi = 144;
  OptionsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  const QRect cancel_before = dialog.GetDlgItemRect(IDCANCEL);
  const QRect check_before = dialog.GetDlgItemRect(kCheck);
  TableTranslator translator;
  dialog.ApplyTranslation(&translator, "Quillon", CFX_WideString(u"300"));

  EXPECT_EQ(dialog.GetWindowText(), u"Optionen");
  // 10, 20, 75 and 23 times 1.5 are 15, 30, 112.5 and 34.5. The halves are cut off here, unlike in
  // the template layout, where they round up.
  EXPECT_EQ(dialog.GetDlgItemRect(IDOK), QRect(15, 30, 112, 34));
  EXPECT_EQ(dialog.GetDlgItemText(IDOK), u"OK");
  // Left and top 0: only sized.
  EXPECT_EQ(dialog.GetDlgItemRect(IDCANCEL), QRect(cancel_before.topLeft(), QSize(120, 45)));
  EXPECT_EQ(dialog.GetDlgItemText(IDCANCEL), u"Abbrechen");
  // Without a height only the text changes.
  EXPECT_EQ(dialog.GetDlgItemRect(kCheck), check_before);
  EXPECT_EQ(dialog.GetDlgItemText(kCheck), u"&Fett");
  EXPECT_EQ(dialog.GetDlgItemText(IDC_STATIC), u"&Name (de):");
  // Untranslated controls keep their texts.
  EXPECT_EQ(dialog.GetDlgItemText(kApply), u"&Apply");
}

// Resetting restores the title, labels and buttons but not the contents of an edit, because those
// are the user's data and no longer the template's text.
TEST_F(CDialogTest, TemplateTextsComeBackAfterATranslation) {
  OptionsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  TableTranslator translator;
  dialog.ApplyTranslation(&translator, "Quillon", CFX_WideString(u"300"));
  dialog.SetDlgItemText(kName, CFX_WideString(u"typed"));
  dialog.ResetTextsFromTemplate();
  EXPECT_EQ(dialog.GetWindowText(), u"Options");
  EXPECT_EQ(dialog.GetDlgItemText(IDCANCEL), u"Cancel");
  EXPECT_EQ(dialog.GetDlgItemText(kCheck), u"&Bold");
  EXPECT_EQ(dialog.GetDlgItemText(IDC_STATIC), u"&Name:");
  EXPECT_EQ(dialog.GetDlgItemText(kName), u"typed");  // the user's text stays
}

TEST_F(CDialogTest, RightToLeftLayoutMirrorsControls) {
  OptionsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  dialog.SetLayoutRtl(TRUE);
  EXPECT_EQ(dialog.layoutDirection(), Qt::RightToLeft);
  // 279 pixels wide: OK at 194..268 moves to 10..84.
  EXPECT_EQ(dialog.GetDlgItemRect(IDOK), QRect(10, 11, 75, 23));
  dialog.SetLayoutRtl(TRUE);  // no second flip
  EXPECT_EQ(dialog.GetDlgItemRect(IDOK), QRect(10, 11, 75, 23));
  dialog.SetLayoutRtl(FALSE);
  EXPECT_EQ(dialog.GetDlgItemRect(IDOK), QRect(194, 11, 75, 23));
}

TEST_F(CDialogTest, WmCommandMessagesReachOnCommand) {
  OptionsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  // MAKEWPARAM packs the control id into the low word and the notification code into the high
  // word. The button is disabled, but the message is sent to the dialog and not through the
  // button, so it still arrives.
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(kApply, BN_CLICKED), 0);
  ASSERT_FALSE(dialog.commands.empty());
  EXPECT_EQ(dialog.commands.back(), std::make_pair(kApply, BN_CLICKED));
}

TEST_F(CDialogTest, TemplatesComeFromTheResourceSection) {
  CDialog dialog(130, "Sample");
  ASSERT_TRUE(dialog.HasTemplate());
  QTimer::singleShot(0, [&dialog] {
    auto* edit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(1001));
    QTest::keyClicks(edit, QStringLiteral("12"));
    QTest::keyClick(edit, Qt::Key_Return);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.GetWindowText(), u"Go To Page");
  EXPECT_EQ(dialog.GetDlgItemText(1001), u"12");
  // The label keeps its mnemonic in its text.
  EXPECT_EQ(dialog.GetDlgItemText(IDC_STATIC), u"&Page:");

  // An id without a template leaves an object that can be asked but not shown: DoModal returns -1
  // at once, and no queued input is needed to end it.
  CDialog missing(131, "Sample");
  EXPECT_FALSE(missing.HasTemplate());
  EXPECT_EQ(missing.DoModal(), -1);
}

// An edit of the dialog's own class standing in for the template's "Edit".
class MaskedEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
};

TEST_F(CDialogTest, ControlFactoryReplacesTheTemplateClassForItsId) {
  OptionsDialog dialog;
  const DialogItemTemplate* seen = nullptr;
  // Set before Create, which is when the controls are made. The factory gets the parent to build
  // under, and the dialog then places, loads and reads the result by id as usual.
  dialog.SetControlFactory(kName, [&seen](QWidget* parent, const DialogItemTemplate& item) {
    seen = &item;
    return new MaskedEdit(parent);
  });
  ASSERT_TRUE(dialog.Create());
  ASSERT_NE(seen, nullptr);
  // MaskedEdit declares no Q_OBJECT, so qobject_cast cannot identify it and the C++ cast is
  // needed.
  auto* edit = dynamic_cast<MaskedEdit*>(dialog.GetDlgItem(kName));
  ASSERT_NE(edit, nullptr);
  // Placed, loaded and read like the control it replaces.
  EXPECT_EQ(dialog.GetDlgItemRect(kName), QRect(75, 11, 105, 23));
  EXPECT_EQ(edit->text(), QStringLiteral("start"));
  edit->setText(QStringLiteral("typed"));
  ASSERT_TRUE(dialog.UpdateData(TRUE));
  EXPECT_EQ(dialog.name, u"typed");
  EXPECT_NE(std::find(dialog.commands.begin(), dialog.commands.end(),
                      std::make_pair(kName, EN_CHANGE)),
            dialog.commands.end());
}

TEST_F(CDialogTest, PageDialogLivesInsideItsParentWindow) {
  // Declared before the page so that the page is destroyed first and leaves its parent's child
  // list. In the other order the host would try to delete a page that lives on the stack.
  QWidget host;
  host.resize(400, 300);
  OptionsDialog page;
  ASSERT_TRUE(page.CreateAsChild(&host));
  EXPECT_FALSE(page.isWindow());
  EXPECT_EQ(page.parentWidget(), &host);
  EXPECT_EQ(page.GetDlgItemText(kName), u"start");
  EXPECT_EQ(page.size(), QSize(279, 195));
}

// No input is queued, so the test would hang if DoModal entered its loop in spite of the result
// set during initialization.
TEST_F(CDialogTest, EndDialogDuringInitSkipsTheModalLoop) {
  class ClosingDialog : public CDialog {
   public:
    ClosingDialog() : CDialog(OptionsTemplate()) {}
    BOOL OnInitDialog() override {
      CDialog::OnInitDialog();
      EndDialog(IDCANCEL);
      return TRUE;
    }
  } dialog;
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}


// Class names are matched without regard to case: the template's "plain preview" finds "Plain
// Preview". Registering with a null factory still gives a control, one that paints all of its own
// area.
TEST_F(CDialogTest, RegisteredControlClassesMakeTheirItems) {
  DialogTemplate t;
  t.cx = 100;
  t.cy = 60;
  t.items.push_back({10, CFX_WideString(u"Sample Class"), CFX_WideString(), 0, 0, 50, 14, 0});
  t.items.push_back({11, CFX_WideString(u"plain preview"), CFX_WideString(), 0, 20, 50, 14, 0});
  ASSERT_TRUE(RegisterControlClass(u"Sample Class", [](QWidget* parent) {
    auto* w = new QLabel(parent);
    w->setObjectName(QStringLiteral("made by the class"));
    return w;
  }));
  ASSERT_TRUE(RegisterControlClass(u"Plain Preview", nullptr));
  // A second registration succeeds and keeps the first factory.
  EXPECT_TRUE(RegisterControlClass(u"sample class", nullptr));
  {
    // The inner scope ends this dialog before the classes are unregistered, so no control made by
    // them is left at that point.
    CDialog dialog(t);
    ASSERT_TRUE(dialog.Create());
    EXPECT_NE(qobject_cast<QLabel*>(dialog.GetDlgItem(10)), nullptr);
    ASSERT_NE(dialog.GetDlgItem(11), nullptr);
    EXPECT_TRUE(dialog.GetDlgItem(11)->testAttribute(Qt::WA_OpaquePaintEvent));
  }
  // The registrations are not tied to a dialog, so they are taken back here. A second removal of
  // the same name reports FALSE.
  EXPECT_TRUE(UnregisterControlClass(u"Sample Class"));
  EXPECT_TRUE(UnregisterControlClass(u"Plain Preview"));
  EXPECT_FALSE(UnregisterControlClass(u"Plain Preview"));
  CDialog dialog(t);
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ(qobject_cast<QLabel*>(dialog.GetDlgItem(10)), nullptr);  // a plain window again
}

}  // namespace
}  // namespace platform
