// Auto-complete in the running editor: values committed into fields of a
// name are offered while typing into a single-line field of that name,
// chosen with the mouse or the keys, removed with Delete, kept in the
// history file (never passwords, the file the user's alone), and the list
// follows its field.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QScreen>
#include <QTest>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/core/CPE_AppImpl.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Preview.h"
#include "forms/CFFL_AutoComplete.h"
#include "forms/CFFL_FormFiller.h"
#include "forms/CFFL_Module.h"
#include "forms/CGW_AutoCompleteDefaultDS.h"
#include "forms/CGW_AutoCompleteWnd.h"
#include "forms/tests/filler_test_support.h"
#include "text/controls/CPWL_Edit.h"

using fvtest::U8;
using fvtest::W;

namespace {

class AutoComplete : public fvtest::FillingTest {
 protected:
  CFFL_AutoComplete* Service() { return GetAutoComplete(app_->GetHost()); }
  CGW_AutoCompleteWnd* List() { return Service()->GetListWindow(); }
  std::vector<std::string> Shown() {
    std::vector<std::string> items;
    CGW_AutoCompleteWnd* pList = List();
    for (int i = 0; pList && pList->isVisible() && i < pList->count(); ++i)
      items.push_back(U8(pList->GetItemText(i)));
    return items;
  }
  // Commits each value into the field in turn.
  void Commit(const char* field, const std::vector<std::string>& values) {
    for (const std::string& value : values) {
      Click(field);
      Key(Qt::Key_A, Qt::ControlModifier);
      fvtest::RunEvents(20);
      Type(value);
      ClickOutside();
    }
  }
  // Starts typing into the empty field.
  void Start(const char* field) {
    Click(field);
    Key(Qt::Key_A, Qt::ControlModifier);
    fvtest::RunEvents(20);
    Key(Qt::Key_Delete);
  }
  CPWL_Edit* Edit(const char* field) {
    return dynamic_cast<CPWL_Edit*>(FieldFiller(field)->GetControl(PageView(), false));
  }
};

TEST_F(AutoComplete, TypedTextIsOfferedTheValuesOfTheSameFieldName) {
  ASSERT_NE(OpenForm(fvtest::EveryKindPdf()), nullptr);
  Commit("name", {"John", "joanna", "Johnson"});
  Start("name");
  Type("jo");
  EXPECT_EQ(Shown(), (std::vector<std::string>{"joanna", "John", "Johnson"}));
  Type("hn");
  EXPECT_EQ(Shown(), std::vector<std::string>{"Johnson"});
  Key(Qt::Key_Escape);
  // Another field name has its own values.
  Start("other");
  Type("jo");
  EXPECT_TRUE(Shown().empty());

  // A click on Johnson after "Jo" completes the text, the added part
  // selected.
  Start("name");
  Type("Jo");
  ASSERT_EQ(Shown().size(), 3u);
  CGW_AutoCompleteWnd* pList = List();
  const QRect row = pList->visualItemRect(pList->item(2));
  QTest::mouseClick(pList->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
  EXPECT_FALSE(pList->isVisible());
  EXPECT_EQ(U8(Edit("name")->GetText()), "Johnson");
  int start = 0, end = 0;
  Edit("name")->GetSel(start, end);
  EXPECT_EQ(start, 2);
  EXPECT_EQ(end, 7);
}

// Down in an empty field opens every value; the arrows move the choice
// and Enter takes it; Delete removes the chosen value from the list and
// the history (the same value with other capitals stays). The entry that
// takes its place is chosen then, else the new last one when the removed
// entry was the third or later, else none. Enter after the list hid
// commits the typed text, not the entry chosen before.
TEST_F(AutoComplete, TheKeysOpenChooseAndRemoveValues) {
  ASSERT_NE(OpenForm(fvtest::EveryKindPdf()), nullptr);
  Commit("name", {"Ann", "ann", "Bea", "Cy"});
  Start("name");
  EXPECT_TRUE(Shown().empty());
  Key(Qt::Key_Down);
  // Equal counts and texts but for case: the later one first.
  EXPECT_EQ(Shown(), (std::vector<std::string>{"ann", "Ann", "Bea", "Cy"}));
  Key(Qt::Key_Down);
  Key(Qt::Key_Down);
  EXPECT_EQ(List()->currentRow(), 1);
  Key(Qt::Key_Delete);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"ann", "Bea", "Cy"}));
  EXPECT_EQ(List()->currentRow(), 1);
  Key(Qt::Key_Down);
  Key(Qt::Key_Delete);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"ann", "Bea"}));
  EXPECT_EQ(List()->currentRow(), 1);
  Key(Qt::Key_Delete);
  EXPECT_EQ(Shown(), std::vector<std::string>{"ann"});
  EXPECT_EQ(List()->currentRow(), -1);
  std::vector<CFX_WideString> values;
  Service()->GetStore()->GetFieldValues(u"name", CFX_WideString(), values);
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(U8(values[0]), "ann");
  Key(Qt::Key_Down);
  Key(Qt::Key_Return);
  EXPECT_EQ(Value("name"), "ann");

  Start("name");
  Type("a");
  Key(Qt::Key_Down);
  ASSERT_EQ(List()->currentRow(), 0);
  Key(Qt::Key_Backspace);
  EXPECT_TRUE(Shown().empty());
  Key(Qt::Key_Return);
  EXPECT_EQ(Value("name"), "");
}

// Multi-line and password fields show no list, and a password is never
// kept; the history file is saved with mode 0600 in a 0700 folder.
TEST_F(AutoComplete, PasswordsAreNeverKeptAndTheFileIsTheUsersAlone) {
  ASSERT_NE(OpenForm(fvtest::EveryKindPdf()), nullptr);
  Commit("secret", {"hunter2"});
  Commit("notes", {"long text"});
  Commit("name", {"visible"});
  Start("secret");
  Key(Qt::Key_Down);
  EXPECT_EQ(List(), nullptr);
  Start("notes");
  Key(Qt::Key_Down);
  EXPECT_EQ(List(), nullptr);
  ASSERT_EQ(Service()->SaveHistory(), 1);
  const std::string path = U8(Service()->GetHistoryPath());
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string text;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    text += bytes[i];
  EXPECT_NE(text.find("Begin=name"), std::string::npos) << text;
  EXPECT_EQ(text.find("Begin=secret"), std::string::npos) << text;
  EXPECT_EQ(U8(CGW_AutoCompleteDefaultDS::EncodeValue(u"hunter2")).size(), 28u);
  EXPECT_EQ(text.find(U8(CGW_AutoCompleteDefaultDS::EncodeValue(u"hunter2"))), std::string::npos);
  struct stat info;
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(path.substr(0, path.rfind('/')).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(path.substr(path.size() - std::string("FormFiller/AutoFnsd.qzx").size()), "FormFiller/AutoFnsd.qzx");

  // Clearing empties the history and writes the file with its owner line
  // alone.
  EXPECT_EQ(Service()->IsHistoryEmpty(), 0);
  EXPECT_EQ(Service()->ClearHistory(), 1);
  EXPECT_EQ(Service()->IsHistoryEmpty(), 1);
  std::ifstream cleared(path, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(cleared)), std::istreambuf_iterator<char>()),
            std::string("\xFF\xFEN\0a\0m\0e\0=\0F\0o\0r\0m\0\r\0\n\0", 24));
}

// The list sits under its field, above it near the screen's bottom, within
// the screen's width; it hides when the field leaves the view and when
// another document becomes active.
TEST_F(AutoComplete, TheListFollowsItsField) {
  const QRect screen(0, 0, 1000, 800);
  struct Case {
    QRect field;
    QSize list;
    QPoint at;
  };
  const Case cases[] = {
      {QRect(100, 100, 200, 20), QSize(150, 90), QPoint(100, 120)},
      {QRect(100, 750, 200, 20), QSize(150, 90), QPoint(100, 660)},
      {QRect(900, 100, 100, 20), QSize(150, 90), QPoint(850, 120)},
      {QRect(-50, 100, 100, 20), QSize(150, 90), QPoint(0, 120)},
  };
  for (const Case& test : cases)
    EXPECT_EQ(CFFL_AutoComplete::ListPlacement(test.field, test.list, screen).topLeft(), test.at) << test.at.y();

  ASSERT_NE(OpenForm(fvtest::EveryKindPdf()), nullptr);
  Commit("name", {"Zoe"});
  Start("name");
  Type("z");
  ASSERT_EQ(Shown().size(), 1u);
  const QPoint field = m_pPreview->mapToGlobal(At("name", 0.0f, 0.0f));
  EXPECT_NEAR(List()->geometry().top(), field.y(), 2);
  EXPECT_NEAR(List()->geometry().left(), field.x(), 2);
  // Sized near the screen's right edge, the list ends at that edge.
  const QRect full = List()->geometry();
  QScreen* pScreen = QGuiApplication::screenAt(full.topLeft());
  ASSERT_NE(pScreen, nullptr);
  const int screenRight = pScreen->geometry().x() + pScreen->geometry().width();
  ASSERT_GT(full.width(), 10);
  List()->move(screenRight - 10, full.top());
  List()->AdjustSize();
  EXPECT_EQ(List()->geometry().left() + List()->geometry().width(), screenRight);
  List()->move(full.topLeft());
  List()->AdjustSize();
  EXPECT_EQ(List()->geometry(), full);
  // Scrolled out of the view: hidden.
  m_pPreview->ApplyZoom(1, 4.0);
  m_pPreview->ScrollBy(0, 4000, 0);
  m_pPreview->FinishRendering();
  Service()->PositionList();
  EXPECT_FALSE(List()->isVisible());
  Type("o");
  Service()->OnDocDeactivate(m_pDoc);
  EXPECT_TRUE(Shown().empty());
}

// Text an input method commits updates the list.
TEST_F(AutoComplete, InputMethodTextUpdatesTheList) {
  ASSERT_NE(OpenForm(fvtest::EveryKindPdf()), nullptr);
  Commit("name", {"Zoe"});
  Start("name");
  QInputMethodEvent event;
  event.setCommitString(QStringLiteral("zo"));
  QApplication::sendEvent(m_pPreview, &event);
  fvtest::RunEvents(20);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Zoe"});
}

}  // namespace
