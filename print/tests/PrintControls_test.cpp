// The print dialogs' number edit and slider with real key and mouse events,
// and the progress dialog over a print thread.

#include <gtest/gtest.h>

#include <QDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

#include "api/IPDE_App.h"
#include "engine/core/CFX_WideString.h"
#include "platform/ui/CDialog.h"
#include "print/CPDE_PrinterPageRangeEdit.h"
#include "print/CPDE_PrinterProgressCtrl.h"
#include "print/CPDE_PrinterSilderCtrl.h"
#include "print/job/CPDE_PrinterBasePrinter.h"
#include "print/job/CPDE_PrinterSettings.h"

namespace {

std::string U8(const QString& text) { return text.toStdString(); }

// A dialog that counts the messages its controls send.
class Parent : public platform::CDialog {
 public:
  Parent() : platform::CDialog(platform::DialogTemplate{}) {}
  std::vector<std::pair<UINT, WPARAM>> messages;
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    messages.emplace_back(message, wParam);
    return platform::CDialog::OnMessage(message, wParam, lParam);
  }
};

// An interface language that writes decimals with a comma.
class CommaApp : public IPDE_App {
 public:
  void ConvertDecimalSeparator(CFX_WideString& text, int nDirection) override {
    std::u16string chars(text.c_str(), static_cast<size_t>(text.GetLength()));
    for (char16_t& c : chars) {
      if (c == u',')
        c = u'.';
      else if (c == u'.' && nDirection == 0)
        c = u',';
    }
    text = CFX_WideString(chars);
  }
};

class PointApp : public IPDE_App {};

}  // namespace

TEST(PrintControls, NumberEditTypingFocusAndSteps) {
  Parent parent;
  PointApp point;
  struct Case {
    const char* what;
    std::function<void(CPDE_PrinterPageRangeEdit&)> init;
    const char* keys;
    bool leave;  // the focus leaves after typing
    const char* text;
    double value;  // the accepted value (GetInteger in integer mode)
  } cases[] = {
      {"a second point is dropped", [](CPDE_PrinterPageRangeEdit& e) { e.InitDecimal(0, 400, 0, 0); }, "1.5.2",
       true, "1.52", 1.52},
      {"above the maximum: the maximum at once", [](CPDE_PrinterPageRangeEdit& e) { e.InitDecimal(0, 400, 0, 0); },
       "450", false, "400", 400},
      {"below the minimum: kept as typed, refused on leaving",
       [](CPDE_PrinterPageRangeEdit& e) { e.InitDecimal(10, 400, 100, 0); }, "5", true, "5", 100},
      {"within the range: taken on leaving", [](CPDE_PrinterPageRangeEdit& e) { e.InitDecimal(10, 400, 100, 0); },
       "25", true, "25", 25},
      {"integer: zero typed stays (only the maximum holds while typing)",
       [](CPDE_PrinterPageRangeEdit& e) { e.InitInteger(1, 999, 1, 0); }, "0", false, "0", 0},
      {"integer: 1200 becomes 999", [](CPDE_PrinterPageRangeEdit& e) { e.InitInteger(1, 999, 1, 0); }, "1200",
       false, "999", 999},
      {"integer: letters are dropped", [](CPDE_PrinterPageRangeEdit& e) { e.InitInteger(1, 999, 1, 0); }, "4x2",
       false, "42", 42},
  };
  for (const Case& c : cases) {
    CPDE_PrinterPageRangeEdit edit(1674, &parent);
    edit.SetApp(&point);
    c.init(edit);
    edit.selectAll();
    edit.del();
    QTest::keyClicks(&edit, c.keys);
    if (c.leave) {
      QFocusEvent out(QEvent::FocusOut);
      QCoreApplication::sendEvent(&edit, &out);
    }
    EXPECT_EQ(U8(edit.text()), c.text) << c.what;
    if (std::string(c.what).rfind("integer", 0) == 0)
      EXPECT_EQ(edit.GetInteger(), static_cast<int>(c.value)) << c.what;
    else
      EXPECT_DOUBLE_EQ(edit.GetValue(), c.value) << c.what;
  }
}

TEST(PrintControls, NumberEditShowsMeasuresPercentsAndCommas) {
  Parent parent;
  PointApp point;
  CommaApp comma;
  struct Case {
    IPDE_App* app;
    int unit;  // -1: a plain number
    double value;
    const char* shown;
  } cases[] = {
      {&point, 1, 2.5, "2.500"},   // inches: three decimals
      {&point, 2, 2.5, "2.50"},    // centimetres: two
      {&point, 3, 2.5, "2.50"},    // picas: two
      {&point, 0, 2.5, "2.5"},     // points: one
      {&point, 4, 2.5, "2.5"},     // millimetres: one
      {&point, -1, 2.5, "2.5"},    // a plain number without trailing zeros
      {&point, -1, 100, "100"},
      {&comma, 1, 2.5, "2,500"},   // a decimal comma where the language writes one
      {&comma, -1, 12.25, "12,25"},
  };
  for (const Case& c : cases) {
    CPDE_PrinterPageRangeEdit edit(1, &parent);
    edit.SetApp(c.app);
    if (c.unit < 0)
      edit.InitDecimal(0, 1000, c.value, 0);
    else
      edit.InitMeasure(0, 1000, c.value, c.unit, 0);
    EXPECT_EQ(U8(edit.text()), c.shown) << c.unit << " " << c.value;
  }
  // A percent sign at the end reads; inside the digits the last value
  // comes back.
  CPDE_PrinterPageRangeEdit percent(1, &parent);
  percent.SetApp(&point);
  percent.InitDecimal(0.1, 800, 100, 0);
  percent.setText("150%");
  emit percent.textEdited(percent.text());
  EXPECT_DOUBLE_EQ(percent.GetWorkingValue(), 150);
  percent.setText("1%50");
  emit percent.textEdited(percent.text());
  EXPECT_EQ(U8(percent.text()), "100");
  EXPECT_DOUBLE_EQ(percent.GetValue(), 100);
  // Steps by the spin buddy and the wheel stay within the range.
  CPDE_PrinterPageRangeEdit steps(1, &parent);
  steps.SetApp(&point);
  steps.InitInteger(1, 3, 2, 0);
  steps.OnSpin(0);
  steps.OnSpin(0);
  EXPECT_EQ(steps.GetInteger(), 3);
  steps.OnSpin(1);
  EXPECT_EQ(steps.GetInteger(), 2);
  // Every change is told to the parent with the id + 0x3000000.
  parent.messages.clear();
  CPDE_PrinterPageRangeEdit told(1674, &parent);
  told.SetApp(&point);
  told.InitInteger(1, 10, 1, 0x0300);
  ASSERT_FALSE(parent.messages.empty());
  EXPECT_EQ(parent.messages.back(), std::make_pair(UINT{0x0300}, WPARAM{1674 + 0x3000000}));
}

// The edit keeps Enter and the paging and line keys to itself: Enter in the
// copies box must not press the dialog's default button.
TEST(PrintControls, NumberEditDropsEnterAndTheNavigationKeys) {
  QDialog dialog;
  PointApp point;
  auto* pButton = new QPushButton(QStringLiteral("Print"), &dialog);
  pButton->setDefault(true);
  int pressed = 0;
  QObject::connect(pButton, &QPushButton::clicked, [&] { ++pressed; });
  auto* pEdit = new CPDE_PrinterPageRangeEdit(1674, &dialog);
  pEdit->SetApp(&point);
  pEdit->InitInteger(1, 999, 12, 0);
  dialog.show();
  pEdit->setFocus();
  pEdit->setCursorPosition(1);
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Home, Qt::Key_End, Qt::Key_Up, Qt::Key_Down}) {
    QTest::keyClick(pEdit, key);
    EXPECT_EQ(pEdit->cursorPosition(), 1) << key;
  }
  EXPECT_EQ(pressed, 0);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(U8(pEdit->text()), "12");
  // Right stops at the end of the line; other keys still edit.
  QTest::keyClick(pEdit, Qt::Key_Right);
  QTest::keyClick(pEdit, Qt::Key_Right);
  EXPECT_EQ(pEdit->cursorPosition(), 2);
  QTest::keyClick(pEdit, Qt::Key_Backspace);
  EXPECT_EQ(U8(pEdit->text()), "1");
}

TEST(PrintControls, TheSliderTellsOncePerRelease) {
  Parent parent;
  parent.resize(300, 100);
  CPDE_PrinterSilderCtrl slider(&parent);
  slider.setGeometry(10, 10, 200, 30);
  slider.setRange(0, 4);
  parent.show();
  QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(150, 15));
  QTest::keyClick(&slider, Qt::Key_Right);
  QTest::keyClick(&slider, Qt::Key_Left);
  QTest::keyClick(&slider, Qt::Key_A);
  std::vector<UINT> told;
  for (const auto& [message, wParam] : parent.messages) {
    if (message == 1026 || message == 1028)
      told.push_back(message);
  }
  EXPECT_EQ(told, (std::vector<UINT>{1026, 1028, 1028}));
}

namespace {

// A print loop of three sheets that reports as the real one does, run on
// the progress dialog's thread in place of the print loop.
class ThreeSheets : public CPDE_PrinterBasePrinter {
 public:
  std::atomic<bool> inSecond{false};
  std::atomic<bool> finished{false};
  int waitForCancel = 0;
  int Sheets() {
    for (int sheet = 0; sheet < 3; ++sheet) {
      if (cancelled)
        break;
      if (sheet == 1 && waitForCancel) {
        inSecond = true;
        for (int i = 0; i < 1000 && !cancelled; ++i)
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      if (progress)
        progress->OnPageProgress(sheet, 3);
    }
    finished = true;
    if (progress)
      progress->OnFinished();
    return 1;
  }
};

struct FakeLoop {
  FakeLoop() {
    CPDE_PrinterProgressCtrl::SetThreadProc(
        [](CPDE_PrinterBasePrinter* pPrinter) { return static_cast<ThreeSheets*>(pPrinter)->Sheets(); });
  }
  ~FakeLoop() { CPDE_PrinterProgressCtrl::SetThreadProc(nullptr); }
};

}  // namespace

TEST(PrintControls, ProgressShowsEachSheetAndLeavesTheLoopWhenItEnds) {
  FakeLoop loop;
  ThreeSheets printer;
  std::vector<std::string> texts;
  {
    CPDE_PrinterProgressCtrl dialog(&printer);
    EXPECT_EQ(printer.progress, &dialog);
    // Each progress message finds the text of the one before on show.
    CPDE_PrinterProgressCtrl::SetMessageObserver([&](CPDE_PrinterProgressCtrl* pDialog, UINT message, WPARAM,
                                                     LPARAM) {
      if (message == CPDE_PrinterProgressCtrl::kMsgProgress || message == CPDE_PrinterProgressCtrl::kMsgFinished)
        texts.push_back(pDialog->GetDlgItemText(CPDE_PrinterProgressCtrl::kTextId).UTF8Encode().ToStdString());
    });
    EXPECT_EQ(dialog.Run(), 1);
    CPDE_PrinterProgressCtrl::SetMessageObserver(nullptr);
    auto* pBar = qobject_cast<QProgressBar*>(dialog.GetDlgItem(CPDE_PrinterProgressCtrl::kBarId));
    EXPECT_EQ(std::make_pair(pBar->value(), pBar->maximum()), std::make_pair(3, 3));
  }
  // Once the dialog has gone it is no longer the loop's handler.
  EXPECT_EQ(printer.progress, nullptr);
  for (const std::string expected : {"Printing 1 of 3 : 33 %", "Printing 2 of 3 : 66 %", "Printing 3 of 3 : 100 %"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
}

TEST(PrintControls, CancelKeepsTheDialogUntilTheLoopEnds) {
  FakeLoop loop;
  ThreeSheets printer;
  printer.waitForCancel = 1;
  CPDE_PrinterProgressCtrl dialog(&printer);
  bool openAfterCancel = false;
  // Cancel once the loop is in its second sheet: the dialog stays until the
  // loop has stopped and said so.
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (printer.inSecond) {
      dialog.OnCancel();
      QCoreApplication::processEvents();
      openAfterCancel = dialog.isVisible();
      poll.stop();
    }
  });
  poll.start();
  dialog.Run();
  EXPECT_TRUE(openAfterCancel);
  EXPECT_TRUE(printer.finished);
  EXPECT_EQ(printer.cancelled.load(), 1);
}
