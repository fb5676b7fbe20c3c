// The console object and the console window: the text, showing and hiding,
// lines typed into it and the completion list.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QWidget>

#include <string>
#include <vector>

#include "js/app/CJS_ConsoleDlg.h"
#include "js/runtime/CJS_Module.h"
#include "js/tests/app_test_support.h"
#include "platform/ui/window_handles.h"

using jstest::AppTest;

namespace {

class ConsoleTest : public AppTest {
 protected:
  ConsoleTest() {
    main_.setGeometry(100, 80, 1000, 800);
    main_.show();
    Host()->m_hMain = platform::GetWidgetHandle(&main_);
  }
  ~ConsoleTest() override { Host()->m_hMain = nullptr; }

  // The completion rows for the input text (caret at its end).
  std::vector<std::string> Complete(const char* typed, std::vector<int>* kinds = nullptr) {
    CJS_ConsoleDlg* pWindow = Module()->GetConsoleWindow();
    pWindow->GetInput()->setText(QString::fromUtf8(typed));
    pWindow->OnCompletionRequest();
    std::vector<std::string> rows;
    QListWidget* pList = pWindow->GetCompletionList();
    if (!pWindow->GetCompletionPopup()->isVisible())
      return rows;
    for (int i = 0; i < pList->count(); ++i) {
      rows.push_back(pList->item(i)->text().toStdString());
      if (kinds)
        kinds->push_back(pList->item(i)->data(Qt::UserRole).toInt());
    }
    return rows;
  }

  QWidget main_;
};

TEST_F(ConsoleTest, PrintlnClearHideAndShowOnTheText) {
  fvtest::CTestJSDocument doc(host_.get(), u"/docs/a.pdf");
  IJS_Runtime* pRuntime = doc.GetJSContext();
  // Before any window: hide and clear do nothing and succeed.
  EXPECT_EQ(Eval(pRuntime, "[console.hide(), console.clear()]"), "[true,true]");
  EXPECT_EQ(Module()->GetConsoleWindow(), nullptr);
  EXPECT_EQ(Eval(pRuntime, "console.println('a'), console.println(2)"), "true");
  EXPECT_EQ(Module()->GetConsoleText(), u"a\r\n2");
  // println makes the window, hidden, with the text; it has no modal use.
  CJS_ConsoleDlg* pMade = Module()->GetConsoleWindow();
  ASSERT_NE(pMade, nullptr);
  EXPECT_FALSE(pMade->isVisible());
  EXPECT_EQ(pMade->GetOutput()->toPlainText(), QStringLiteral("a\n2"));
  EXPECT_EQ(pMade->exec(), 0);
  EXPECT_FALSE(pMade->isVisible());
  EXPECT_EQ(Eval(pRuntime, "console.clear(), console.println('b\\nc')"), "true");
  EXPECT_EQ(Module()->GetConsoleText(), u"b\nc");
  EXPECT_EQ(Eval(pRuntime, "console.println()"), "error console.println: ");

  // The first show: 600 by 500, centred on the main window, with the text.
  EXPECT_EQ(Eval(pRuntime, "console.show()"), "true");
  CJS_ConsoleDlg* pWindow = Module()->GetConsoleWindow();
  ASSERT_EQ(pWindow, pMade);
  EXPECT_TRUE(pWindow->isVisible());
  EXPECT_EQ(pWindow->size(), QSize(600, 500));
  EXPECT_LE((pWindow->geometry().center() - main_.frameGeometry().center()).manhattanLength(), 2);
  EXPECT_EQ(pWindow->GetOutput()->toPlainText(), QStringLiteral("b\nc"));
  Eval(pRuntime, "console.println('d'), console.println('e')");
  EXPECT_EQ(pWindow->GetOutput()->toPlainText(), QStringLiteral("b\nc\nd\ne"));
  Eval(pRuntime, "console.clear(), console.println('f')");
  EXPECT_EQ(pWindow->GetOutput()->toPlainText(), QStringLiteral("f"));
  // A visible one stays where the user put it; hidden or closed, it comes
  // back at that size and place, not at the first show's.
  pWindow->setGeometry(30, 40, 500, 300);
  Eval(pRuntime, "console.show()");
  EXPECT_EQ(pWindow->geometry(), QRect(30, 40, 500, 300));
  Eval(pRuntime, "console.hide()");
  EXPECT_FALSE(Module()->IsConsoleShown());
  Eval(pRuntime, "console.show()");
  EXPECT_TRUE(Module()->IsConsoleShown());
  EXPECT_EQ(pWindow->geometry(), QRect(30, 40, 500, 300));
  // Closing only hides it, and the next show puts it back where it was.
  pWindow->setGeometry(50, 60, 420, 310);
  pWindow->close();
  EXPECT_FALSE(pWindow->isVisible());
  EXPECT_EQ(Module()->GetConsoleWindow(), pWindow);
  Eval(pRuntime, "console.show()");
  EXPECT_EQ(pWindow->geometry(), QRect(50, 60, 420, 310));
}

TEST_F(ConsoleTest, TheTextKeepsItsLastMegabyte) {
  const CFX_WideString line = CFX_WideString::FromUTF8(std::string(1000, 'x').c_str());
  Module()->PrintlnConsole(u"first");
  for (int i = 0; i < 1100; ++i)
    Module()->PrintlnConsole(line);
  Module()->PrintlnConsole(u"last");
  const CFX_WideString& text = Module()->GetConsoleText();
  EXPECT_LE(text.GetLength(), CJS_Module::kMaxConsoleText);
  EXPECT_GT(text.GetLength(), CJS_Module::kMaxConsoleText - 1010);
  EXPECT_EQ(text.Find(u"first"), -1);
  // It starts at a line.
  EXPECT_EQ(text.Left(1000), line);
  EXPECT_EQ(text.Right(6), u"\r\nlast");
}

TEST_F(ConsoleTest, TypedLinesRunInTheActiveDocument) {
  fvtest::CTestJSDocument doc(host_.get(), u"/docs/a.pdf");
  Host()->m_pActive = &doc;
  Module()->ShowConsole();
  CJS_ConsoleDlg* pWindow = Module()->GetConsoleWindow();
  ASSERT_NE(pWindow, nullptr);
  const struct {
    const char* typed;
    const char16_t* printed;
  } rows[] = {
      {"1 + 2", u"3"},
      {"var kept = \"q\\\"uote\"; kept", u"q\"uote"},
      {"event.name + ' ' + event.type", u"Exec Console"},
      {"this.path", u"/docs/a.pdf"},
      {"nosuch()", u"[ Line: 00000 { ReferenceError } ] : nosuch is not defined"},
  };
  for (const auto& row : rows) {
    Module()->ClearConsole();
    pWindow->GetInput()->setText(QString::fromUtf8(row.typed));
    pWindow->RunInputLine();
    EXPECT_EQ(Module()->GetConsoleText(), CFX_WideString(row.printed)) << row.typed;
    EXPECT_TRUE(pWindow->GetInput()->text().isEmpty());
  }
  // The variable lives on in the document's scripts.
  EXPECT_EQ(Eval(doc.GetJSContext(), "kept"), "\"q\\\"uote\"");
}

TEST_F(ConsoleTest, CompletionRowsAndKinds) {
  fvtest::CTestJSDocument doc(host_.get(), u"/docs/a.pdf");
  Host()->m_pActive = &doc;
  Module()->ShowConsole();
  std::vector<int> kinds;
  EXPECT_EQ(Complete("ut", &kinds), std::vector<std::string>{"util"});
  EXPECT_EQ(kinds, std::vector<int>{CJS_ConsoleDlg::kObject});
  kinds.clear();
  EXPECT_EQ(Complete("x = util.pr", &kinds), (std::vector<std::string>{"util.printd", "util.printf", "util.printx"}));
  EXPECT_EQ(kinds, std::vector<int>(3, CJS_ConsoleDlg::kMethod));
  EXPECT_EQ(Complete("util.printf"), std::vector<std::string>{"util.printf"});
  kinds.clear();
  const std::vector<std::string> fs = Complete("FullScreen.use", &kinds);
  EXPECT_EQ(fs, (std::vector<std::string>{"FullScreen.usePageTiming", "FullScreen.useTimer"}));
  EXPECT_EQ(kinds, std::vector<int>(2, CJS_ConsoleDlg::kProperty));
  kinds.clear();
  const std::vector<std::string> border = Complete("border.", &kinds);
  EXPECT_FALSE(border.empty());
  EXPECT_EQ(kinds, std::vector<int>(border.size(), CJS_ConsoleDlg::kConstant));
  EXPECT_TRUE(Complete("zzz").empty());
  EXPECT_TRUE(Complete("").empty());

  // The popup sits under the caret; Enter takes the chosen row in place of
  // the word.
  CJS_ConsoleDlg* pWindow = Module()->GetConsoleWindow();
  Complete("var n = util.pr");
  QFrame* pPopup = pWindow->GetCompletionPopup();
  ASSERT_TRUE(pPopup->isVisible());
  EXPECT_EQ(pPopup->width(), 140);
  EXPECT_LE(pPopup->height(), 180);
  pWindow->GetCompletionList()->setCurrentRow(1);
  pWindow->AcceptCompletion();
  EXPECT_EQ(pWindow->GetInput()->text(), QStringLiteral("var n = util.printf"));
  EXPECT_FALSE(pPopup->isVisible());

  // With a selection the word ends where the selection starts, whichever
  // end the cursor is at.
  pWindow->GetInput()->setText(QStringLiteral("util.prABC"));
  pWindow->GetInput()->setSelection(7, 3);
  ASSERT_EQ(pWindow->GetInput()->cursorPosition(), 10);
  pWindow->OnCompletionRequest();
  ASSERT_TRUE(pPopup->isVisible());
  EXPECT_EQ(pWindow->GetCompletionList()->count(), 3);
  pWindow->GetCompletionList()->setCurrentRow(2);
  pWindow->AcceptCompletion();
  EXPECT_EQ(pWindow->GetInput()->text(), QStringLiteral("util.printxABC"));
}

TEST_F(ConsoleTest, ClosingWritesTheTipsSetting) {
  jstest::ScopedSettings settings;
  Module()->ShowConsole();
  CJS_ConsoleDlg* pWindow = Module()->GetConsoleWindow();
  ASSERT_NE(pWindow, nullptr);
  host_->GetRegistryManager()->WriteInt(u"Option\\JSConsole", u"Tips", 7);
  pWindow->close();
  EXPECT_EQ(host_->GetRegistryManager()->GetInt(u"Option\\JSConsole", u"Tips", 0), 1);
}

}  // namespace
