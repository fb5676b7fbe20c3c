// The colour panel, the JavaScript editor, the icon, file-format and
// calculation-order dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QTest>

#include "app/dialogs/common/CPDE_CMDlg_BrowseImagDlg.h"
#include "app/dialogs/common/CPDE_CMDlg_ColorBtn.h"
#include "app/dialogs/common/CPDE_CMDlg_ColorPanel.h"
#include "app/dialogs/common/CPDE_CMDlg_FileFormatDlg.h"
#include "app/dialogs/common/CPDE_CMDlg_FormCtrlOrderDlg.h"
#include "app/dialogs/common/CPDE_CMDlg_JSDlg.h"
#include "app/dialogs/common/CPDE_CMDlg_LineNumberEdit.h"
#include "app/dialogs/common/form_field_list.h"
#include "app/dialogs/tests/dialogs_test_support.h"
#include "engine/doc/CPDF_FormField.h"
#include "platform/ui/ScriptedModalService.h"
#include "platform/ui/qt_string.h"
#include "testing/ScopedTempDir.h"

namespace {

using fvtest::OnNextModal;

// Each test gets its own scripted modal service, which answers the colour picker and file dialogs
// from a queue, and its own host, which is passed to the dialogs.
class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetModalService(&modal_); }
  // The service is registered as a bare pointer to a member of this fixture. Without the reset it
  // would still point there after the fixture is destroyed.
  void TearDown() override { platform::SetModalService(nullptr); }

  platform::ScriptedModalService modal_;
  fvtest::RecordingHost host_;
};

TEST(ColorPanel, PaletteCells) {
  // A COLORREF holds red in its lowest byte, so 0x0000FF is pure red and 0xBFBFFF a light red.
  // Cell 0, "no color", reads as white, just as cell 85 does.
  struct Case {
    int cell;
    COLORREF color;
  } cases[] = {{1, 0xBFBFFF}, {4, 0x0000FF}, {85, 0xFFFFFF}, {88, 0x808080}, {91, 0x000000}, {0, 0xFFFFFF}};
  for (const Case& c : cases) EXPECT_EQ(CPDE_CMDlg_ColorPanel::GetCellColor(c.cell), c.color) << c.cell;
}

TEST(ColorPanel, ArrowKeys) {
  // The expected cells follow from a grid numbered down its columns, seven cells to a column:
  // Right adds 7 (10 to 17) and Down adds 1 (3 to 4). Past the last column, Right goes on in the
  // next row (85 to 2). Cell 92 is "Other colors" and follows 91. Cell 0, "No color", takes part
  // only when `none` is TRUE: Right from 92 then gives 0, and otherwise 1.
  struct Case {
    int key;
    int from;
    BOOL none;
    int to;
  } cases[] = {
      {Qt::Key_Right, 91, TRUE, 92}, {Qt::Key_Right, 92, TRUE, 0},  {Qt::Key_Right, 92, FALSE, 1},
      {Qt::Key_Right, 85, FALSE, 2}, {Qt::Key_Right, 0, TRUE, 1},   {Qt::Key_Right, 10, FALSE, 17},
      {Qt::Key_Left, 1, TRUE, 0},    {Qt::Key_Left, 1, FALSE, 92},  {Qt::Key_Left, 2, FALSE, 85},
      {Qt::Key_Left, 92, FALSE, 91}, {Qt::Key_Left, 0, TRUE, 92},   {Qt::Key_Left, 20, FALSE, 13},
      {Qt::Key_Up, 8, TRUE, 0},      {Qt::Key_Up, 8, FALSE, 8},     {Qt::Key_Up, 92, FALSE, 91},
      {Qt::Key_Up, 10, FALSE, 9},    {Qt::Key_Down, 7, FALSE, 92},  {Qt::Key_Down, 92, FALSE, 92},
      {Qt::Key_Down, 0, TRUE, 1},    {Qt::Key_Down, 3, FALSE, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CPDE_CMDlg_ColorPanel::NextCell(c.key, c.from, c.none), c.to) << c.key << " from " << c.from;
}

TEST(ColorPanel, PlacementStaysOnTheScreen) {
  // The screen and the panel size are passed in, so the placement is tested without a real
  // display.
  const QRect desk(0, 0, 1024, 768);
  const QSize size(244, 154);
  // Below the button, left-aligned.
  EXPECT_EQ(CPDE_CMDlg_ColorPanel::PlacePanel(FX_RECT(100, 100, 130, 120), size, desk),
            QRect(100, 120, 244, 154));
  // At the bottom right corner: above the button and to its left.
  const QRect corner = CPDE_CMDlg_ColorPanel::PlacePanel(FX_RECT(1000, 740, 1020, 760), size, desk);
  // QRect::bottom() and right() are inclusive, and the checks leave the exact gap to the panel.
  // With a height of 154, the bottom stays at or above 740 when the top is 587 or less.
  EXPECT_LE(corner.bottom(), 740);
  EXPECT_LE(corner.right(), 1000);
  EXPECT_TRUE(desk.contains(corner));
}

TEST_F(DialogTest, ColorPanelChoices) {
  // A palette colour opens with its cell highlighted; keys move and Enter takes.
  {
    CPDE_CMDlg_ColorPanel panel(&host_, nullptr, FX_RECT(10, 10, 40, 30), FALSE);
    panel.m_Color = 0x0000FF;
    // DoModal() does not return until the panel closes, so the driver has to be set up before it.
    // The callback then runs while the panel is open and must end it.
    OnNextModal driver([&panel](QWidget*) {
      EXPECT_EQ(panel.GetHighlightedCell(), 4);
      // Right moves one column on, seven cells further: 4 becomes 11, whose colour is expected
      // below.
      QTest::keyClick(&panel, Qt::Key_Right);
      QTest::keyClick(&panel, Qt::Key_Return);
    });
    ASSERT_EQ(panel.DoModal(), IDOK);
    EXPECT_EQ(panel.m_Color, CPDE_CMDlg_ColorPanel::GetCellColor(11));
  }
  // "No color" by mouse gives the flag and white.
  {
    CPDE_CMDlg_ColorPanel panel(&host_, nullptr, FX_RECT(10, 10, 40, 30), TRUE);
    panel.m_Color = 0x123456;
    OnNextModal driver([&panel](QWidget*) {
      // 0x123456 is in no palette cell, so the panel opens with "Other colors" highlighted.
      EXPECT_EQ(panel.GetHighlightedCell(), 92);
      // The point comes from the panel's own cell rectangle, so the test does not depend on pixel
      // positions in the layout.
      const QPoint point = panel.GetCellRect(0).center();
      QTest::mouseMove(&panel, point);
      QTest::mouseClick(&panel, Qt::LeftButton, Qt::NoModifier, point);
    });
    ASSERT_EQ(panel.DoModal(), IDOK);
    EXPECT_TRUE(panel.m_bNoColor);
    EXPECT_EQ(panel.m_Color, 0xFFFFFFu);
  }
  // "Other colors" asks the colour picker.
  {
    CPDE_CMDlg_ColorPanel panel(&host_, nullptr, FX_RECT(10, 10, 40, 30), TRUE);
    panel.m_bNoColor = TRUE;
    // The picker opens while DoModal() is still running, so its answer has to be queued
    // beforehand.
    modal_.QueueColor(0x010203);
    OnNextModal driver([&panel](QWidget*) {
      EXPECT_EQ(panel.GetHighlightedCell(), 0);
      // With "No color" offered, Left from cell 0 wraps to 92. Space then takes the highlighted
      // cell as Enter does.
      QTest::keyClick(&panel, Qt::Key_Left);
      QTest::keyClick(&panel, Qt::Key_Space);
    });
    ASSERT_EQ(panel.DoModal(), IDOK);
    EXPECT_EQ(panel.m_Color, 0x010203u);
    // The flag was TRUE on entry, so taking a real colour has to clear it. Otherwise the caller
    // would still read "no color".
    EXPECT_FALSE(panel.m_bNoColor);
  }
  // A click outside or Escape ends without a colour.
  for (bool escape : {false, true}) {
    CPDE_CMDlg_ColorPanel panel(&host_, nullptr, FX_RECT(10, 10, 40, 30), FALSE);
    OnNextModal driver([&panel, escape](QWidget*) {
      if (escape)
        QTest::keyClick(&panel, Qt::Key_Escape);
      else
        QTest::mouseClick(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(-20, -20));
    });
    EXPECT_EQ(panel.DoModal(), IDCANCEL);
  }
}

TEST(ColorButton, ShowsItsColourAndClicksOnEnter) {
  CPDE_CMDlg_ColorBtn button;
  button.resize(40, 20);
  button.SetColor(0x0000FF);
  // The COLORREF 0x0000FF has to arrive as QColor(255, 0, 0). Swapped red and blue bytes would
  // show up here as blue. The pixel is the middle of the 40 by 20 button, away from its border.
  EXPECT_EQ(QColor(button.grab().toImage().pixel(20, 10)), QColor(255, 0, 0));
  button.setEnabled(false);
  // A disabled button paints a fixed grey in place of its colour.
  EXPECT_EQ(QColor(button.grab().toImage().pixel(20, 10)), QColor(0x7D, 0x7D, 0x7D));
  button.setEnabled(true);
  int clicks = 0;
  QObject::connect(&button, &QPushButton::clicked, [&clicks] { ++clicks; });
  // The button is a window of its own here, with no dialog around it that could turn Return into a
  // click on a default button. The click counted below comes from the button's own key handling.
  button.show();
  button.setFocus();
  QTest::keyClick(&button, Qt::Key_Return);
  EXPECT_EQ(clicks, 1);
}

TEST_F(DialogTest, JavaScriptEditorGutterAndLayout) {
  CPDE_CMDlg_JSDlg dialog(&host_, nullptr, u"var a = 1;\r\nvar b = 2;\r\napp.alert(a + b);");
  ASSERT_TRUE(dialog.Create());
  dialog.show();
  CPDE_CMDlg_LineNumberEdit* box = dialog.GetCodeBox();
  ASSERT_NE(box, nullptr);
  CPDE_CMDlg_LineNumberLabel* gutter = box->GetGutter();
  // Lines count from 0 and the end is one past the last, so three lines give 0 and 3.
  // FormatNumber() pads the number it is given to five digits and adds nothing to it.
  EXPECT_EQ(gutter->GetFirst(), 0);
  EXPECT_EQ(gutter->GetEnd(), 3);
  EXPECT_EQ(gutter->FormatNumber(2), u"00002");
  // As wide as the largest possible number plus 5, though five digits show.
  EXPECT_EQ(gutter->width(), box->fontMetrics().horizontalAdvance(QStringLiteral("10000000")) + 5);

  // A click beside the second line selects it without its line break.
  const QPoint second(3, gutter->GetTopOffset() + box->GetLineHeight() + 2);
  QTest::mouseClick(gutter, Qt::LeftButton, Qt::NoModifier, second);
  // Qt reports a selected paragraph break as an extra character in selectedText(), so equality
  // also proves that the break was left out.
  EXPECT_EQ(box->textCursor().selectedText(), QStringLiteral("var b = 2;"));

  // The dialog keeps at least its first size; OK and Cancel keep to the
  // bottom right, the box fills the rest.
  const QSize first = dialog.size();
  EXPECT_EQ(dialog.minimumSize(), first);
  // The layout is checked after growing the dialog, so controls that stayed at their first
  // positions would fail.
  dialog.resize(first.width() + 200, first.height() + 100);
  QWidget* ok = dialog.GetDlgItem(IDOK);
  QWidget* cancel = dialog.GetDlgItem(IDCANCEL);
  EXPECT_LT(ok->geometry().right(), cancel->geometry().left());
  // right() is the last pixel inside the button, hence the + 1. The margin to the dialog's edge is
  // half the button's height.
  EXPECT_EQ(cancel->geometry().right() + 1, dialog.width() - cancel->height() / 2);
  EXPECT_EQ(box->geometry().width(), dialog.width());
  EXPECT_LT(box->geometry().bottom(), ok->geometry().top());

  // appendPlainText() starts a new paragraph. The editor separates lines with a single "\n", so
  // the expected script also shows that OnOK() writes every break as "\r\n".
  box->appendPlainText(QStringLiteral("// done"));
  dialog.OnOK();
  EXPECT_EQ(dialog.m_Script, u"var a = 1;\r\nvar b = 2;\r\napp.alert(a + b);\r\n// done");
}

TEST_F(DialogTest, JavaScriptEditorEmptyScript) {
  CPDE_CMDlg_JSDlg dialog(&host_, nullptr, CFX_WideString());
  ASSERT_TRUE(dialog.Create());
  dialog.show();
  CPDE_CMDlg_LineNumberLabel* gutter = dialog.GetCodeBox()->GetGutter();
  // An empty text still counts as one line, so the gutter has the range 0 to 1 and not an empty
  // one.
  EXPECT_EQ(gutter->GetFirst(), 0);
  EXPECT_EQ(gutter->GetEnd(), 1);
  EXPECT_EQ(gutter->FormatNumber(0), u"00000");
  dialog.OnOK();
  EXPECT_TRUE(dialog.m_Script.IsEmpty());
}

TEST_F(DialogTest, JavaScriptEditorRefusesTextBeyondItsLimit) {
  CPDE_CMDlg_JSDlg dialog(&host_, nullptr, CFX_WideString());
  ASSERT_TRUE(dialog.Create());
  dialog.show();
  CPDE_CMDlg_LineNumberEdit* box = dialog.GetCodeBox();
  EXPECT_EQ(box->GetLimitText(), 10000000);
  // A limit of 8 makes the edge easy to reach: the text typed next has nine characters, and its
  // final ";" is refused.
  box->SetLimitText(8);
  box->setFocus();
  QTest::keyClicks(box, QStringLiteral("var a=12;"));
  EXPECT_EQ(box->toPlainText(), QStringLiteral("var a=12"));
  // Typing over a selection makes room again.
  box->moveCursor(QTextCursor::End);
  // The selected "2" does not count against the limit, because the new character replaces it: 8 -
  // 1 + 1 is still 8.
  box->moveCursor(QTextCursor::Left, QTextCursor::KeepAnchor);
  QTest::keyClicks(box, QStringLiteral("3"));
  EXPECT_EQ(box->toPlainText(), QStringLiteral("var a=13"));
  // A paste brings in what fits.
  box->setPlainText(QStringLiteral("x="));
  box->moveCursor(QTextCursor::End);
  QApplication::clipboard()->setText(QStringLiteral("1234567890"));
  // "x=" leaves room for six of the ten characters, so the paste is shortened and not refused as a
  // whole.
  box->paste();
  EXPECT_EQ(box->toPlainText(), QStringLiteral("x=123456"));
  // Text the program sets is not cut.
  box->setPlainText(QStringLiteral("0123456789"));
  EXPECT_EQ(box->toPlainText(), QStringLiteral("0123456789"));
}

TEST_F(DialogTest, IconSampleAndBrowse) {
  // A larger picture shrinks by one factor for both sides: 600 by 300 is halved to 300 by 150 and
  // centred with (200 - 150) / 2 = 25 above it. A smaller one is not enlarged: 50 by 40 keeps its
  // size at (300 - 50) / 2 = 125 and (200 - 40) / 2 = 80. For 100 by 400 the height decides,
  // giving 50 by 200.
  EXPECT_EQ(CPDE_CMDlg_BrowseImagDlg::SampleRect(QSize(600, 300), QSize(300, 200)), QRect(0, 25, 300, 150));
  EXPECT_EQ(CPDE_CMDlg_BrowseImagDlg::SampleRect(QSize(50, 40), QSize(300, 200)), QRect(125, 80, 50, 40));
  EXPECT_EQ(CPDE_CMDlg_BrowseImagDlg::SampleRect(QSize(100, 400), QSize(300, 200)), QRect(125, 0, 50, 200));

  fvtest::ScopedTempDir dir;
  const QString image = QString::fromStdString(dir.path() + "/icon.png");
  QImage picture(40, 20, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  ASSERT_TRUE(picture.save(image));

  CPDE_CMDlg_BrowseImagDlg dialog(&host_, nullptr);
  ASSERT_TRUE(dialog.Create());
  // OK stays disabled until a picture has been chosen.
  EXPECT_FALSE(dialog.IsDlgItemEnabled(IDOK));
  // The filter separates its entries with "|", so no line break may be left in it.
  EXPECT_EQ(dialog.GetImageFilter().Find(u"\n"), -1);
  EXPECT_EQ(dialog.GetImageFilter().Left(16), u"All Image Files|");
  // A cancelled file dialog changes nothing.
  dialog.OnCommand(2171, BN_CLICKED);
  EXPECT_FALSE(dialog.IsDlgItemEnabled(IDOK));
  modal_.QueueOpenFiles({platform::FromQString(image)});
  dialog.OnCommand(2171, BN_CLICKED);
  EXPECT_TRUE(dialog.IsDlgItemEnabled(IDOK));
  EXPECT_EQ(dialog.GetDlgItemText(2170), platform::FromQString(image));
  // The sample shows the picture at its own size, centred.
  dialog.show();
  QWidget* sample = dialog.GetDlgItem(2173);
  const QImage shown = sample->grab().toImage();
  // The expected rectangle is computed from the control's real size, so the check holds whatever
  // size the layout gives the sample.
  const QRect where = CPDE_CMDlg_BrowseImagDlg::SampleRect(QSize(40, 20), sample->size());
  EXPECT_EQ(QColor(shown.pixel(where.center())), QColor(Qt::blue));
  dialog.OnOK();
  EXPECT_EQ(dialog.m_Path, platform::FromQString(image));
}

TEST_F(DialogTest, FileFormatChooser) {
  // Format 7 gets no entry, so the three codes give two rows: row 0 is format 3 and row 1 is
  // format 1. The last argument is a format code and not a row, which is why row 1 is the current
  // one.
  CPDE_CMDlg_FileFormatDlg dialog(&host_, nullptr, {3, 7, 1}, 1);
  ASSERT_TRUE(dialog.Create());
  auto* box = qobject_cast<QComboBox*>(dialog.GetDlgItem(2135));
  ASSERT_EQ(box->count(), 2);
  EXPECT_EQ(box->itemText(0), QStringLiteral("XFDF Files (*.xfdf)"));
  EXPECT_EQ(box->itemText(1), QStringLiteral("XML Files (*.xml)"));
  EXPECT_EQ(box->currentIndex(), 1);
  EXPECT_TRUE(dialog.IsDlgItemEnabled(IDOK));
  box->setCurrentIndex(0);
  dialog.OnCommand(2135, platform::CBN_SELCHANGE);
  // m_nFormat takes the code behind the chosen row, 3, and not the row number 0.
  EXPECT_EQ(dialog.m_nFormat, 3);

  CPDE_CMDlg_FileFormatDlg empty(&host_, nullptr, {}, -1);
  ASSERT_TRUE(empty.Create());
  EXPECT_FALSE(empty.IsDlgItemEnabled(IDOK));
  // Not offered: the first offered one is taken.
  CPDE_CMDlg_FileFormatDlg other(&host_, nullptr, {4, 0}, 2);
  ASSERT_TRUE(other.Create());
  EXPECT_EQ(other.m_nFormat, 4);
}

TEST_F(DialogTest, CalculationOrderEnablesOkOnlyForANewOrder) {
  auto doc = fvtest::MakeFormDocument();
  PDE_FormFieldArray all;
  CollectSortedFormFields(doc.get(), all);
  PDE_FormFieldArray three;
  for (int i = 0; i < 3; ++i) three.Add(all.GetAt(i));  // A, b, B

  CPDE_CMDlg_FormCtrlOrderDlg dialog(&host_, nullptr, three);
  ASSERT_TRUE(dialog.Create());
  auto* list = qobject_cast<QListWidget*>(dialog.GetDlgItem(2212));
  EXPECT_EQ(list->currentRow(), 0);
  EXPECT_FALSE(dialog.IsDlgItemEnabled(IDOK));
  // 2251 moves the selected field up and 2252 moves it down. Each is disabled where the selection
  // has no row to move to: the first row has no up, the last no down.
  EXPECT_FALSE(dialog.IsDlgItemEnabled(2251));
  EXPECT_TRUE(dialog.IsDlgItemEnabled(2252));
  list->setCurrentRow(2);
  EXPECT_FALSE(dialog.IsDlgItemEnabled(2252));
  // The selection travels with the moved field, so repeated clicks go on moving the same one. The
  // order is now A, B, b.
  dialog.OnCommand(2251, BN_CLICKED);
  EXPECT_EQ(list->currentRow(), 1);
  EXPECT_EQ(list->item(1)->text(), QStringLiteral("B"));
  EXPECT_TRUE(dialog.IsDlgItemEnabled(IDOK));
  dialog.OnCommand(2252, BN_CLICKED);
  // Moving the field back disables OK again, so the current order is compared with the first one.
  // A mere "something was moved" flag would leave OK enabled.
  EXPECT_FALSE(dialog.IsDlgItemEnabled(IDOK));
  list->setCurrentRow(2);
  dialog.OnCommand(2251, BN_CLICKED);
  dialog.OnOK();
  ASSERT_EQ(dialog.m_Order.GetSize(), 3);
  EXPECT_EQ(dialog.m_Order.GetAt(0), three.GetAt(0));
  // The result holds the same field objects in their new order, so the second and third have
  // changed places.
  EXPECT_EQ(dialog.m_Order.GetAt(1), three.GetAt(2));
  EXPECT_EQ(dialog.m_Order.GetAt(2), three.GetAt(1));

  // With no field or a single one there is nothing to reorder, so both move buttons and OK stay
  // disabled.
  for (int count : {0, 1}) {
    PDE_FormFieldArray few;
    for (int i = 0; i < count; ++i) few.Add(all.GetAt(i));
    CPDE_CMDlg_FormCtrlOrderDlg small(&host_, nullptr, few);
    ASSERT_TRUE(small.Create());
    EXPECT_FALSE(small.IsDlgItemEnabled(2251)) << count;
    EXPECT_FALSE(small.IsDlgItemEnabled(2252)) << count;
    EXPECT_FALSE(small.IsDlgItemEnabled(IDOK)) << count;
  }
}

}  // namespace
