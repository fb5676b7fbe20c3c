// The shared edits: own context menus, number typing rules, filtered input.
#include <QPlainTextEdit>
#include <QTextCursor>
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QTest>

#include <memory>

#include "app/core/CPDE_SysHandleModule.h"
#include "app/core/app_host.h"
#include "app/core/localisation.h"
#include "app/dialogs/common/CPDE_CMDlg_EditCtrl.h"
#include "app/dialogs/common/CPDE_CMDlg_FilterEdit.h"
#include "app/dialogs/common/CPDE_CMDlg_NumberEdit.h"
#include "app/dialogs/tests/dialogs_test_support.h"
#include "platform/ui/ScriptedModalService.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/qt_string.h"
#include "testing/ui/CTestHost.h"

namespace {

// A host whose "SystemHandle" module gives the edits their clipboard.
class EditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetModalService(&modal_);
    systemModule_.reset(CPDE_SysHandleModule::Create(nullptr, &host_));
    host_.module = systemModule_.get();
  }
  void TearDown() override {
    platform::SetModalService(nullptr);
    host_.module = nullptr;
    systemModule_->Release();
    systemModule_.release();
  }

  template <class Edit>
  std::unique_ptr<Edit> Make() {
    auto edit = std::make_unique<Edit>();
    edit->SetApp(&host_);
    return edit;
  }

  // What an input method hands over when a composition ends.
  static void Commit(QWidget* edit, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(edit, &event);
  }

  static void ContextMenu(QWidget* edit) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), edit->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(edit, &event);
  }

  std::vector<bool> GrayedItems() const {
    std::vector<bool> grayed;
    for (const auto& item : modal_.LastMenu().items) grayed.push_back(item.grayed);
    return grayed;
  }

  platform::ScriptedModalService modal_;
  fvtest::RecordingHost host_;
  std::unique_ptr<IPDE_Module> systemModule_;
};

TEST_F(EditTest, NumberTypingTable) {
  struct Case {
    const char* name;
    BOOL decimal;
    BOOL allowMinus;
    double min, max;
    char suffix;
    const char* typed;
    const char* text;
    int caret;  // -1: not checked
  } cases[] = {
      {"leading zero goes", FALSE, FALSE, 0, -1, 0, "05", "5", 0},
      {"minus allowed first", FALSE, TRUE, 0, -1, 0, "-5", "-5", -1},
      {"second minus refused", FALSE, TRUE, 0, -1, 0, "--", "-", -1},
      {"minus not allowed", FALSE, FALSE, 0, -1, 0, "-", "", -1},
      {"minus only first", FALSE, TRUE, 0, -1, 0, "5-", "5", -1},
      {"decimal point once", TRUE, FALSE, 0, -1, 0, "1.5.", "1.5", -1},
      {"no point in whole mode", FALSE, FALSE, 0, -1, 0, "1.5", "15", -1},
      {"decimal maximum", TRUE, FALSE, 0, 10, 0, "12", "10.00", 5},
      {"whole maximum", FALSE, FALSE, 1, 5, 0, "9", "5", 1},
      {"whole minimum", FALSE, FALSE, 1, 5, 0, "0", "1", 1},
      {"letters refused", FALSE, FALSE, 0, -1, 0, "4a2", "42", -1},
      {"percent capped", FALSE, FALSE, 0, -1, '%', "150", "100%", 3},
      {"percent kept", FALSE, FALSE, 0, -1, '%', "50", "50%", 2},
  };
  for (const Case& c : cases) {
    auto edit = Make<CPDE_CMDlg_NumberEdit>();
    edit->m_bDecimal = c.decimal;
    edit->m_bAllowMinus = c.allowMinus;
    edit->m_cSuffix = c.suffix;
    edit->SetMinValue(c.min);
    edit->SetMaxValue(c.max);
    QTest::keyClicks(edit.get(), QString::fromLatin1(c.typed));
    EXPECT_EQ(edit->text().toStdString(), c.text) << c.name;
    if (c.caret >= 0) { EXPECT_EQ(edit->cursorPosition(), c.caret) << c.name; }
  }
}

TEST_F(EditTest, PercentCaretNeverFollowsTheSuffix) {
  auto edit = Make<CPDE_CMDlg_NumberEdit>();
  edit->m_cSuffix = '%';
  QTest::keyClicks(edit.get(), QStringLiteral("5"));
  EXPECT_EQ(edit->text(), QStringLiteral("5%"));
  edit->end(false);
  QTest::keyClicks(edit.get(), QStringLiteral("0"));
  EXPECT_EQ(edit->text(), QStringLiteral("50%"));
  EXPECT_EQ(edit->GetValue(), 50.0);
  QTest::keyClick(edit.get(), Qt::Key_Backspace);
  EXPECT_EQ(edit->text(), QStringLiteral("5%"));
}

TEST_F(EditTest, NumberPasteTypesEveryCharacter) {
  auto edit = Make<CPDE_CMDlg_NumberEdit>();
  platform::SetClipboardText(u"0042x7");
  QTest::keyClick(edit.get(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit->text(), QStringLiteral("427"));
  EXPECT_EQ(edit->GetIntValue(), 427);

  // Copy goes through the platform handler; other control keys are dropped.
  edit->selectAll();
  platform::SetClipboardText(u"before");
  QTest::keyClick(edit.get(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(platform::GetClipboardText(), u"427");
  QTest::keyClick(edit.get(), Qt::Key_B, Qt::ControlModifier);
  EXPECT_EQ(edit->text(), QStringLiteral("427"));
  QTest::keyClick(edit.get(), Qt::Key_X, Qt::ControlModifier);
  EXPECT_TRUE(edit->text().isEmpty());

  // Shift+Insert pastes through the same rules; drops, which would not, are
  // not taken.
  platform::SetClipboardText(u"9b1");
  QTest::keyClick(edit.get(), Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(edit->text(), QStringLiteral("91"));
  EXPECT_FALSE(edit->acceptDrops());
  // Text an input method commits is typed character by character.
  Commit(edit.get(), QStringLiteral("0x5"));
  EXPECT_EQ(edit->text(), QStringLiteral("9105"));
}

TEST_F(EditTest, FilterEditRefusesExcludedCharacters) {
  auto edit = Make<CPDE_CMDlg_FilterEdit>();
  edit->m_ExcludedChars = u"\\/";
  QTest::keyClicks(edit.get(), QStringLiteral("a\\b/c"));
  EXPECT_EQ(edit->text(), QStringLiteral("abc"));
  // Pasted text goes to the end, without the excluded characters, by menu
  // and by key alike.
  edit->setCursorPosition(0);
  platform::SetClipboardText(u"x\\y");
  modal_.QueueMenuCommand(770);
  ContextMenu(edit.get());
  EXPECT_EQ(edit->text(), QStringLiteral("abcxy"));
  EXPECT_EQ(edit->cursorPosition(), 5);
  edit->setCursorPosition(0);
  QTest::keyClick(edit.get(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit->text(), QStringLiteral("abcxyxy"));
  QTest::keyClick(edit.get(), Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(edit->text(), QStringLiteral("abcxyxyxy"));
  edit->setText(QString());
  Commit(edit.get(), QStringLiteral("d/e"));
  EXPECT_EQ(edit->text(), QStringLiteral("de"));
}

// A multi-line box with the filter edit's rules: its menu pastes at the
// end, Ctrl+V at the caret, both without the excluded characters, and a copy
// keeps the line breaks as line feeds.
TEST_F(EditTest, MultiLineFilterEditKeepsTheRulesInATextBox) {
  QPlainTextEdit box;
  CPDE_CMDlg_MultiLineFilterEdit* filter = CPDE_CMDlg_MultiLineFilterEdit::Attach(&box, &host_);
  ASSERT_NE(filter, nullptr);
  EXPECT_EQ(CPDE_CMDlg_MultiLineFilterEdit::Attach(&box, &host_), filter);
  filter->m_ExcludedChars = u"\\/";
  QTest::keyClicks(&box, QStringLiteral("a\\b/c"));
  QTest::keyClick(&box, Qt::Key_Return);
  QTest::keyClicks(&box, QStringLiteral("d"));
  EXPECT_EQ(box.toPlainText(), QStringLiteral("abc\nd"));

  QTextCursor cursor = box.textCursor();
  cursor.setPosition(0);
  box.setTextCursor(cursor);
  platform::SetClipboardText(u"x\\y");
  modal_.QueueMenuCommand(770);
  ContextMenu(box.viewport());
  EXPECT_EQ(box.toPlainText(), QStringLiteral("abc\ndxy"));
  EXPECT_EQ(box.textCursor().position(), 7);
  EXPECT_EQ(modal_.LastMenu().items.size(), 4u);
  EXPECT_EQ(GrayedItems(), (std::vector<bool>{true, true, true, false}));  // nothing selected

  cursor.setPosition(1);
  box.setTextCursor(cursor);
  QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(box.toPlainText(), QStringLiteral("axybc\ndxy"));

  // A selection across the line break is copied with a line feed, then cut.
  cursor.setPosition(3);
  cursor.setPosition(7, QTextCursor::KeepAnchor);
  box.setTextCursor(cursor);
  modal_.QueueMenuCommand(768);
  ContextMenu(&box);
  EXPECT_EQ(platform::GetClipboardText(), CFX_WideString(u"bc\nd"));
  EXPECT_EQ(box.toPlainText(), QStringLiteral("axyxy"));
  // A typed excluded character still takes the selection away.
  cursor.setPosition(0);
  cursor.setPosition(2, QTextCursor::KeepAnchor);
  box.setTextCursor(cursor);
  QTest::keyClicks(&box, QStringLiteral("/"));
  EXPECT_EQ(box.toPlainText(), QStringLiteral("yxy"));
}

TEST_F(EditTest, OwnContextMenuGraysWhatCannotBeDone) {
  auto edit = Make<CPDE_CMDlg_EditCtrl>();
  // Empty and read-only: everything grayed.
  edit->setReadOnly(true);
  platform::SetClipboardText(u"clip");
  ContextMenu(edit.get());
  ASSERT_EQ(modal_.LastMenu().items.size(), 4u);
  EXPECT_EQ(modal_.LastMenu().items[0].text, u"Copy    Ctrl + C");
  EXPECT_EQ(modal_.LastMenu().items[3].id, 770u);
  EXPECT_EQ(GrayedItems(), (std::vector<bool>{true, true, true, true}));

  edit->setReadOnly(false);
  edit->setText(QStringLiteral("hello"));
  edit->setSelection(0, 4);
  ContextMenu(edit.get());
  EXPECT_EQ(GrayedItems(), (std::vector<bool>{false, false, false, false}));
  modal_.QueueMenuCommand(768);  // cut
  ContextMenu(edit.get());
  EXPECT_EQ(edit->text(), QStringLiteral("o"));
  EXPECT_EQ(platform::GetClipboardText(), u"hell");

  // A password neither copies nor cuts, by menu or by key.
  edit->setEchoMode(QLineEdit::Password);
  edit->setText(QStringLiteral("secret"));
  edit->selectAll();
  ContextMenu(edit.get());
  EXPECT_EQ(GrayedItems(), (std::vector<bool>{true, true, true, false}));
  QTest::keyClick(edit.get(), Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(edit.get(), Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(platform::GetClipboardText(), u"hell");
  EXPECT_EQ(edit->text(), QStringLiteral("secret"));
}

TEST(DecimalSeparator, FollowsTheInterfaceLanguage) {
  SetAppRegistryNames(u"Corvalis", u"Folivane");
  fvtest::CTestHost host;
  struct Case {
    WORD language;
    int direction;
    const char16_t* in;
    const char16_t* out;
  } cases[] = {
      {15, 0, u"1.234,5", u"1,234.5"}, {15, 1, u"1.234,5", u"1.234.5"},
      {13, 1, u"3,5", u"3.5"},         {10, 1, u"3,5", u"3,5"},
      {0, 0, u"3.5", u"3.5"},          {38, 0, u"0.25", u"0,25"},
  };
  for (const Case& c : cases) {
    SetLanguageId(c.language);
    CFX_WideString text(c.in);
    host.ConvertDecimalSeparator(text, c.direction);
    EXPECT_EQ(text, c.out) << c.language;
  }
  // A German interface reads a typed comma as the decimal point.
  SetLanguageId(15);
  CPDE_CMDlg_NumberEdit edit;
  edit.SetApp(&host);
  edit.m_bDecimal = TRUE;
  QTest::keyClicks(&edit, QStringLiteral("2,5"));
  EXPECT_EQ(edit.text(), QStringLiteral("2,5"));
  EXPECT_EQ(edit.GetValue(), 2.5);
}

}  // namespace
