// The "Format" toolbar built by the module named "Toolbar": its controls and
// first values, the installed fonts added on the first enabled update pass,
// how sizes and names are shown, the display guard, the values menu, the
// state code that shows it, the colour icons, the font-name list operations
// and the update pass.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>

#include "api/CReader_ToolbarButton.h"
#include "app/dialogs/format/CPDE_FormatToolColorPanel.h"
#include "app/dialogs/format/CPDE_FormatToolbarHandler.h"
#include "app/dialogs/format/format_controls.h"
#include "app/dialogs/tests/dialogs_test_support.h"
#include "app/dialogs/tests/format_test_support.h"
#include "app/ui/toolbars/CPE_ToolBar.h"
#include "app/ui/toolbars/CPE_ToolBarBtnImpl.h"
#include "app/ui/toolbars/CPE_ToolBarImpl.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "platform/ui/qt_string.h"

namespace fvtest {
namespace {

using Names = std::vector<std::string>;
using Calls = std::vector<std::string>;

const Names kStandardNames = {"Courier", "Helvetica", "Symbol", "Times Roman", "ZapfDingbats", ""};

class FormatToolbarModule : public FormatTestBase {
 protected:
  void SetUp() override {
    FormatTestBase::SetUp();
    BuildToolbar();
    ASSERT_NE(FormatToolbar(), nullptr);
    Tools()->SetNotify(&notify_);
  }
  CPDE_FormatToolbarHandler* Handler() const { return Module()->GetFormatHandler(); }
  CPE_ToolBarBtnImpl* Control(int nCmd) const {
    return static_cast<CPE_ToolBarBtnImpl*>(Module()->FindControl(nCmd));
  }
  QColor IconPixel(int nCmd, int x, int y) const {
    return ControlAction(nCmd)->icon().pixmap(QSize(24, 24)).toImage().pixelColor(x, y);
  }
};

TEST_F(FormatToolbarModule, StartsHiddenShowingHelveticaAndNine) {
  CPE_ToolBarImpl* toolbar = FormatToolbar();
  EXPECT_FALSE(toolbar->IsVisible());
  EXPECT_EQ(toolbar->GetButtonCount(), 20);
  EXPECT_EQ(U8(toolbar->GetTitle()), "Format");
  EXPECT_EQ(ShownName(), "Helvetica");
  EXPECT_EQ(FontNameCombo()->currentIndex(), 1);
  EXPECT_EQ(FontNames(), kStandardNames);
  EXPECT_EQ(FontNameCombo()->itemData(5).toInt(), -1);
  EXPECT_EQ(ShownSize(), "9");
  EXPECT_EQ(FontSizeCombo()->count(), 18);
  EXPECT_EQ(FontSizeCombo()->itemText(FontSizeCombo()->currentIndex()).toStdString(), "9");
  EXPECT_EQ(FontSizeCombo()->itemData(17).toInt(), 72);
  // Texts of the controls the module names, the others' from the resource.
  EXPECT_EQ(U8(Control(format::kFontName)->GetTooltip()), "Change font of selected text");
  EXPECT_EQ(U8(Control(format::kSubscript)->GetTooltip()), "Type very small letters just below the line of text ");
  EXPECT_EQ(U8(Control(format::kStrikeout)->GetTitle()), "Strikethrough");
  EXPECT_EQ(U8(Control(format::kWordSpacing)->GetTitle()), "Word Spacing");
  for (int cmd : format::kToolbarOrder) {
    if (cmd != format::kFontName && cmd != format::kFontSize) {
      EXPECT_FALSE(ControlAction(cmd)->icon().isNull()) << cmd;
    }
  }
  // A second pass over the modules leaves the built toolbar alone.
  Module()->LoadToolPaneButtons();
  EXPECT_EQ(toolbar->GetButtonCount(), 20);
  EXPECT_EQ(FontNames(), kStandardNames);
}

TEST_F(FormatToolbarModule, InstalledFontsJoinOnTheFirstEnabledPassByThePrefixRule) {
  RunUpdatePass();
  EXPECT_FALSE(ControlAction(format::kBold)->isEnabled());
  EXPECT_EQ(FontNames(), kStandardNames);
  Tools()->Enable(1);
  RunUpdatePass();
  // "Times" is left out: "Times Roman" begins with it.
  Names expected = kStandardNames;
  for (const char* name : {"Arial", "Arial Black", "Courier New", "Times New Roman"}) expected.push_back(name);
  EXPECT_EQ(FontNames(), expected);
  EXPECT_EQ(FontNameCombo()->itemData(7).toInt(), 8);
  RunUpdatePass();
  EXPECT_EQ(FontNames(), expected);
}

TEST_F(FormatToolbarModule, SizesShowWithTwoDecimalsOnlyWhenTheyHaveHundredths) {
  struct {
    float size;
    const char* shown;
  } rows[] = {{10.5f, "10.50"}, {12.0f, "12"}, {0.0f, "9"}, {7.25f, "7.25"}, {72.0f, "72"}};
  for (const auto& row : rows) {
    Tools()->SetFontSize(row.size);
    EXPECT_EQ(ShownSize(), row.shown) << row.size;
  }
  // The refresh request of the next update pass selects the entry of the
  // size, or writes the size without one.
  Tools()->Enable(1);
  Tools()->SetFontSize(12.0f);
  Tools()->EnableFontSize(1);
  RunUpdatePass();
  EXPECT_EQ(FontSizeCombo()->currentIndex(), 6);
  EXPECT_EQ(ShownSize(), "12");
  EXPECT_EQ(Tools()->IsFontSizeRefreshRequested(), 0);
  Tools()->SetFontSize(10.5f);
  Tools()->EnableFontSize(1);
  RunUpdatePass();
  EXPECT_EQ(ShownSize(), "10.50");
}

TEST_F(FormatToolbarModule, NamesShowSelectedIgnoringCaseOrWithoutSelection) {
  Tools()->SetFontName(u"");
  EXPECT_EQ(ShownName(), "Embed Font");
  EXPECT_EQ(FontNameCombo()->currentIndex(), -1);
  Tools()->SetFontName(u"courier");
  EXPECT_EQ(FontNameCombo()->currentIndex(), 0);
  Tools()->SetFontName(u"Calibri");
  EXPECT_EQ(FontNameCombo()->currentIndex(), -1);
  EXPECT_EQ(ShownName(), "Calibri");
  // The refresh of the update pass compares with case.
  Tools()->Enable(1);
  Tools()->SetFontName(u"symbol");
  EXPECT_EQ(FontNameCombo()->currentIndex(), 2);
  Tools()->EnableFontName(1);
  RunUpdatePass();
  EXPECT_EQ(FontNameCombo()->currentIndex(), -1);
  EXPECT_EQ(ShownName(), "symbol");
}

TEST_F(FormatToolbarModule, TheDisplayGuardKeepsTheModulesOwnWritesFromTheNotify) {
  // A change callback raised by the module's own write answers 0.
  auto* button = Control(format::kFontName);
  QObject::connect(FontNameCombo(), &QComboBox::currentIndexChanged, [&](int) {
    button->GetTextChangedProc()(button->GetUserData(), platform::FromQString(FontNameCombo()->currentText()));
  });
  Tools()->SetFontName(u"Courier");
  EXPECT_EQ(notify_.calls, Calls());
  EXPECT_EQ(U8(Tools()->GetFontName()), "Courier");
  // The size edit tells its text when the module writes it.
  Tools()->SetFontSize(14.0f);
  EXPECT_EQ(notify_.calls, Calls());
  // The user's changes reach the notify, the name with its PostScript name.
  QObject::disconnect(FontNameCombo(), nullptr, nullptr, nullptr);
  button->GetTextChangedProc()(button->GetUserData(), u"Times New Roman");
  auto* size = Control(format::kFontSize);
  size->GetTextChangedProc()(size->GetUserData(), u"16");
  EXPECT_EQ(notify_.calls, Calls({"font Times New Roman / TimesNewRomanPSMT", "size 16"}));
  EXPECT_FLOAT_EQ(Tools()->GetFontSize(), 16.0f);
}

TEST_F(FormatToolbarModule, ValuesMenuSetsTheScaleAndMoreKeepsIt) {
  modal_.QueueMenuCommand(3127);  // "150%"
  EXPECT_EQ(Handler()->ShowValueMenu(format::kHorzScale), 1);
  EXPECT_EQ(notify_.calls, Calls({"scale 150"}));
  EXPECT_EQ(Tools()->GetHorzScale(), 150);
  // The menu showed the six scales, "More..." and the current one checked.
  const platform::MenuTemplate& menu = modal_.LastMenu();
  ASSERT_EQ(menu.items.size(), 8u);
  EXPECT_EQ(U8(menu.items[1].text), "150%");
  EXPECT_TRUE(menu.items[3].checked);  // 100% was current
  EXPECT_EQ(U8(menu.items[7].text), "More...");
  notify_.calls.clear();
  modal_.QueueMenuCommand(3132);
  Handler()->ShowValueMenu(format::kHorzScale);
  EXPECT_EQ(notify_.calls, Calls({"scale 150"}));
  // Dismissed: nothing.
  notify_.calls.clear();
  Handler()->ShowValueMenu(format::kHorzScale);
  EXPECT_EQ(notify_.calls, Calls());
  Tools()->SetLineLeading(1.5f);
  Handler()->ShowValueMenu(format::kLineLeading);
  EXPECT_EQ(notify_.calls, Calls({"leading 1.5"}));
  EXPECT_EQ(modal_.MenuCalls(), 3);
}

TEST_F(FormatToolbarModule, StateCodeFiveShowsAndEveryOtherCodeHides) {
  CPE_ToolBarImpl* toolbar = FormatToolbar();
  Module()->OnStateChange(nullptr, 4);
  EXPECT_FALSE(toolbar->IsVisible());
  Module()->OnStateChange(nullptr, 5);
  EXPECT_TRUE(toolbar->IsVisible());
  Module()->OnStateChange(nullptr, 5);
  EXPECT_TRUE(toolbar->IsVisible());
  EXPECT_EQ(Tools()->IsFormatBarShown(), 1);
  Module()->OnStateChange(nullptr, 0);
  EXPECT_FALSE(toolbar->IsVisible());
  // The editors' request: kinds 0 and 1 only.
  Tools()->ShowFormatToolbar(1, 2);
  EXPECT_FALSE(toolbar->IsVisible());
  Tools()->ShowFormatToolbar(1, 1);
  EXPECT_TRUE(toolbar->IsVisible());
  Tools()->ShowFormatToolbar(0, 0);
  EXPECT_FALSE(toolbar->IsVisible());
}

TEST_F(FormatToolbarModule, ColourIconsShowTheLastColourInTheirColouredPart) {
  Tools()->SetTextColor(0x000000FF);
  Tools()->SetTextColor(0x0000FF00);
  EXPECT_EQ(IconPixel(format::kTextColor, 12, 20), QColor(0, 255, 0));
  // The letter is not recoloured.
  EXPECT_EQ(IconPixel(format::kTextColor, 12, 8), QColor(48, 48, 48));
  Tools()->SetBorderColor(0x00FF0000, 1);
  EXPECT_EQ(IconPixel(format::kBorderColor, 2, 12), QColor(0, 0, 255));
  Tools()->SetFillColor(0x00808080, 1);
  EXPECT_EQ(IconPixel(format::kFillColor, 12, 20), QColor(128, 128, 128));
  // The application's cached image stays as it was.
  CFX_DIBitmap* base = host_->LoadCachedImage(nullptr, format::kTextColorImage);
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(base->GetPixel(12, 20), 0xFF0099FFu);
}

TEST_F(FormatToolbarModule, DocumentFontsGoOnTopAndTheirRemovalTakesOneMore) {
  struct {
    std::vector<CFX_WideString> names;
    Names afterAdd;
    Names afterRemove;
  } rows[] = {
      {{u"Calibri", u"courier", u"Cambria"},
       {"Calibri", "Courier", "Cambria", "", "Helvetica", "Symbol", "Times Roman", "ZapfDingbats", ""},
       {"Helvetica", "Symbol", "Times Roman", "ZapfDingbats", ""}},
      // All present: nothing inserted and no separator, yet n + 1 go.
      {{u"Courier", u"Symbol"}, kStandardNames, {"Times Roman", "ZapfDingbats", ""}},
  };
  for (const auto& row : rows) {
    QComboBox* combo = FontNameCombo();
    combo->clear();
    for (size_t i = 0; i < kStandardNames.size(); ++i)
      combo->addItem(QString::fromStdString(kStandardNames[i]), i + 1 < kStandardNames.size() ? int(i) + 1 : -1);
    Tools()->SetFontNames(row.names);
    EXPECT_EQ(FontNames(), row.afterAdd);
    Tools()->SetFontItems(row.names);
    EXPECT_EQ(FontNames(), row.afterRemove);
  }
  // Lookups in the list.
  FontNameCombo()->clear();
  for (const std::string& name : kStandardNames) FontNameCombo()->addItem(QString::fromStdString(name));
  EXPECT_EQ(Tools()->SelectFontName(u"Times"), 3);
  EXPECT_EQ(Tools()->SelectFontName(u"HELVETICA"), 1);
  EXPECT_EQ(Tools()->SelectFontName(u"Nope"), -1);
  EXPECT_EQ(Tools()->GetFontCount(), 6);
  EXPECT_EQ(U8(Tools()->GetFontNameAt(4)), "ZapfDingbats");
  EXPECT_EQ(U8(Tools()->GetFontNameAt(6)), "");
  Tools()->SetFontItems({});
  EXPECT_EQ(Tools()->GetFontCount(), 6);
}

TEST_F(FormatToolbarModule, ControlsHideByIndexFromFourOn) {
  Tools()->SetControlState(15, 1);
  EXPECT_FALSE(ControlAction(format::kStrikeout)->isVisible());
  Tools()->SetControlState(15, 0);
  EXPECT_TRUE(ControlAction(format::kStrikeout)->isVisible());
  Tools()->SetControlState(3, 1);
  Tools()->SetControlState(21, 1);
  EXPECT_TRUE(ControlAction(format::kFontSize)->isVisible());
}

TEST_F(FormatToolbarModule, UpdatePassFollowsTheToolsFlagsAndStates) {
  RunUpdatePass();
  for (int cmd : format::kToolbarOrder) EXPECT_FALSE(ControlAction(cmd)->isEnabled()) << cmd;
  Tools()->Enable(1);
  Tools()->EnableControl(4, 0);
  Tools()->EnableControl(19, 0);
  Tools()->SetBold(1, 1);
  Tools()->SetAlign(1);
  Tools()->SetUnderline(1);
  RunUpdatePass();
  for (int cmd : format::kToolbarOrder) {
    const bool off = cmd == format::kBorderColor || cmd == format::kDecreaseIndent;
    EXPECT_EQ(ControlAction(cmd)->isEnabled(), !off) << cmd;
  }
  EXPECT_TRUE(ControlAction(format::kBold)->isChecked());
  EXPECT_TRUE(ControlAction(format::kAlignCenter)->isChecked());
  EXPECT_FALSE(ControlAction(format::kAlignLeft)->isChecked());
  EXPECT_TRUE(ControlAction(format::kUnderline)->isChecked());
  // Turning underline off clears the button too.
  Tools()->SetUnderline(0);
  RunUpdatePass();
  EXPECT_FALSE(ControlAction(format::kUnderline)->isChecked());
  // A mixed bold (not valid) leaves the check as it is.
  RecordingCmdUI mixed(format::kBold);
  Tools()->SetBold(0, 0);
  EXPECT_EQ(Handler()->OnUpdateCommand(format::kBold, &mixed), 1);
  EXPECT_EQ(mixed.checked, -1);
  EXPECT_EQ(mixed.enabled, -1);
  Tools()->EnableControl(6, 0);
  RecordingCmdUI off(format::kBold);
  Handler()->OnUpdateCommand(format::kBold, &off);
  EXPECT_EQ(off.checked, 0);
  EXPECT_EQ(off.enabled, 0);
  RecordingCmdUI other(57601);
  EXPECT_EQ(Handler()->OnUpdateCommand(57601, &other), 0);
}

TEST_F(FormatToolbarModule, ClicksTravelThroughTheFrameToTheNotify) {
  Tools()->Enable(1);
  RunUpdatePass();
  CPE_ToolBar* bar = FormatToolbar()->GetToolBarWnd();
  bar->ButtonOf(ControlAction(format::kBold))->click();
  bar->ButtonOf(ControlAction(format::kAlignRight))->click();
  EXPECT_EQ(notify_.calls, Calls({"bold 1 1", "align 2"}));
}

TEST_F(FormatToolbarModule, TextColourComesFromThePanelAndRecoloursTheIcon) {
  Tools()->Enable(1);
  const COLORREF swatch = CPDE_FormatToolColorPanel::GetSwatchColor(22);
  OnNextModal driver([](QWidget* modal) {
    auto* panel = dynamic_cast<CPDE_FormatToolColorPanel*>(modal);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetHotItem(), 60);  // the first text colour, blue: column 8, row 3
    const QPoint point = panel->GetItemRect(22).center();
    // The click chooses the hot item. The move goes straight to the panel: a
    // move through the window system is dropped while the window is not yet
    // exposed.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(panel));
    QMouseEvent move(QEvent::MouseMove, QPointF(point), QPointF(panel->mapToGlobal(point)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(panel, &move);
    EXPECT_EQ(panel->GetHotItem(), 22);
    QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, point);
  });
  EXPECT_EQ(Handler()->OnCommand(format::kTextColor), 1);
  EXPECT_TRUE(driver.Ran());
  char expected[32];
  std::snprintf(expected, sizeof(expected), "text colour %06X", swatch);
  EXPECT_EQ(notify_.calls, Calls({expected}));
  COLORREF stored = 0;
  Tools()->GetTextColor(stored);
  EXPECT_EQ(stored, swatch);
  EXPECT_EQ(IconPixel(format::kTextColor, 12, 20),
            QColor(swatch & 0xFF, (swatch >> 8) & 0xFF, (swatch >> 16) & 0xFF));
  // Escape leaves everything as it was.
  notify_.calls.clear();
  OnNextModal cancel([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
  Handler()->OnCommand(format::kTextColor);
  EXPECT_EQ(notify_.calls, Calls());
  Tools()->GetTextColor(stored);
  EXPECT_EQ(stored, swatch);
}

}  // namespace
}  // namespace fvtest
