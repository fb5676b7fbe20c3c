/*
 * Tests the modal dialogs behind the modal service interface, in a scripted form that answers from
 * queues and in a Qt form that opens real dialogs, along with the parsing of file filters. The
 * scripted service returns at once and records each request for later checks. The Qt service
 * blocks in a nested event loop, so each test first queues a zero-delay timer whose callback finds
 * the active dialog, operates it and closes it. Results are then compared with the Windows-style
 * return codes and output strings.
 */
#include <gtest/gtest.h>

#include "platform/ui/CDialog.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/MessageWindow.h"
#include "platform/ui/QtModalService.h"
#include "platform/ui/ScriptedModalService.h"
#include "platform/ui/file_filters.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/window_fit.h"

#include <QCoreApplication>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace platform {
namespace {

// Bars split the string into pairs of description and patterns, and semicolons split the patterns.
TEST(FileFiltersTest, MfcFiltersParseIntoDescriptionsAndPatterns) {
  const std::vector<FileFilter> filters =
      ParseMfcFilter(CFX_WideString(u"PDF Files(*.pdf)|*.pdf|Images|*.png; *.jpg;;*.tif|All Files (*.*)|*.*||ignored|*.x|"));
  // The empty part after "*.*|" ends the list, so the pair behind it, "ignored" and "*.x", is not
  // read.
  ASSERT_EQ(filters.size(), 3u);
  EXPECT_EQ(filters[0].description, u"PDF Files(*.pdf)");
  ASSERT_EQ(filters[0].patterns.size(), 1u);
  EXPECT_EQ(filters[0].patterns[0], u"*.pdf");
  // "*.png; *.jpg;;*.tif" gives three patterns: the blank before "*.jpg" is trimmed and the empty
  // piece between the two semicolons is dropped.
  ASSERT_EQ(filters[1].patterns.size(), 3u);
  EXPECT_EQ(filters[1].patterns[1], u"*.jpg");
  EXPECT_EQ(filters[1].patterns[2], u"*.tif");
  EXPECT_EQ(filters[2].patterns[0], u"*.*");
}

TEST(FileFiltersTest, QtFiltersCarryThePatternsOnce) {
  // Qt wants the patterns in parentheses after the description. The first two descriptions already
  // end with theirs, which must not appear twice, while "Images" has none and gets "(*.png *.jpg)"
  // with blanks for semicolons.
  const QStringList qt = MfcFilterToQtFilters(
      CFX_WideString(u"PDF Files(*.pdf)|*.pdf|Rich Text Format (*.rtf)|*.rtf|Images|*.png;*.jpg||"));
  EXPECT_EQ(qt, QStringList({QStringLiteral("PDF Files (*.pdf)"),
                             QStringLiteral("Rich Text Format (*.rtf)"),
                             QStringLiteral("Images (*.png *.jpg)")}));
}

TEST(FileFiltersTest, OddAndEmptyFiltersGiveNoEntries) {
  EXPECT_TRUE(ParseMfcFilter(CFX_WideString()).empty());
  EXPECT_TRUE(ParseMfcFilter(CFX_WideString(u"||")).empty());
  // A description whose pattern part is empty makes no entry.
  EXPECT_TRUE(ParseMfcFilter(CFX_WideString(u"Only a description|")).empty());
  // The last pair may lack its closing bar.
  const auto filters = ParseMfcFilter(CFX_WideString(u"Text|*.txt"));
  ASSERT_EQ(filters.size(), 1u);
  EXPECT_EQ(filters[0].patterns[0], u"*.txt");
}

TEST(ScriptedModalServiceTest, AnswersInOrderAndRecordsRequests) {
  ScriptedModalService script;
  // From here on GetModalService and the free function ShowMessageBox reach the local script
  // object.
  SetModalService(&script);
  // Queues both the button and the check box state that the next box reports.
  script.QueueMessageBoxAnswer(IDYES, TRUE);
  BOOL checked = FALSE;
  EXPECT_EQ(GetModalService()->MessageBox(nullptr, CFX_WideString(u"Save changes?"),
                                          CFX_WideString(u"Folivane"), MB_YESNOCANCEL | MB_ICONQUESTION,
                                          CFX_WideString(u"Do not show this message again"), &checked),
            IDYES);
  EXPECT_TRUE(checked);
  // Nothing queued: the box answers Cancel, or OK when that is its only button.
  EXPECT_EQ(ShowMessageBox(nullptr, CFX_WideString(u"a"), CFX_WideString(), MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(ShowMessageBox(nullptr, CFX_WideString(u"b"), CFX_WideString(), MB_OK), IDOK);
  // The boxes shown through ShowMessageBox are recorded along with the direct call, and so are the
  // two that found no queued answer.
  ASSERT_EQ(script.MessageBoxCalls().size(), 3u);
  EXPECT_EQ(script.MessageBoxCalls()[0].text, u"Save changes?");
  EXPECT_EQ(script.MessageBoxCalls()[0].type, MB_YESNOCANCEL | MB_ICONQUESTION);

  FileDialogOptions options;
  options.filter = CFX_WideString(u"PDF Files(*.pdf)|*.pdf||");
  // Two files are queued, but the options do not ask for multiple selection, so only the first is
  // handed out.
  script.QueueOpenFiles({CFX_WideString(u"/a.pdf"), CFX_WideString(u"/b.pdf")});
  std::vector<CFX_WideString> files;
  ASSERT_TRUE(GetModalService()->GetOpenFileName(nullptr, options, &files, nullptr));
  ASSERT_EQ(files.size(), 1u);  // not a multi-select dialog
  EXPECT_EQ(files[0], u"/a.pdf");
  script.QueueCancel();
  CFX_WideString saved;
  EXPECT_FALSE(GetModalService()->GetSaveFileName(nullptr, options, &saved, nullptr));
  // Open and save dialogs share one list of recorded calls, and the cancelled one counts too.
  EXPECT_EQ(script.FileDialogCalls().size(), 2u);

  // A COLORREF keeps red in its low byte, so this value is red 0x99, green 0x66 and blue 0x33.
  script.QueueColor(0x00336699);
  COLORREF color = 0;
  ASSERT_TRUE(GetModalService()->ChooseColor(nullptr, 0, &color));
  EXPECT_EQ(color, 0x00336699u);
  // Takes the script out of use before it goes out of scope, as later tests must not reach a
  // destroyed object.
  SetModalService(nullptr);
}

class CommandWindow : public MessageWindow {
 public:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    // WM_COMMAND carries the command id in the low word of wParam.
    if (message == WM_COMMAND) commands.push_back(LOWORD(wParam));
    return 0;
  }
  std::vector<UINT> commands;
};

TEST(ScriptedModalServiceTest, PopupMenuReturnsOrPostsTheCommand) {
  ScriptedModalService script;
  MenuTemplate menu;
  menu.items.push_back({57601, CFX_WideString(u"&Open"), false, false, false, {}, false});
  CommandWindow owner;
  script.QueueMenuCommand(57601);
  // With TPM_RETURNCMD the choice is the return value and the owner is sent nothing, which the
  // single entry checked at the end confirms.
  EXPECT_EQ(script.TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, owner.GetSafeHwnd(), nullptr), 57601u);
  script.QueueMenuCommand(57601);
  script.TrackPopupMenu(menu, TPM_LEFTALIGN, 0, 0, owner.GetSafeHwnd(), nullptr);
  // The second call posts its WM_COMMAND, so the owner sees it only once events are processed.
  QCoreApplication::processEvents();
  // Only the call without TPM_RETURNCMD reaches the owner.
  EXPECT_EQ(owner.commands, std::vector<UINT>({57601}));
}

TEST(QtModalServiceTest, MessageBoxButtonsGiveTheirResults) {
  // One row per box: the buttons asked for, how the box is closed, and the result expected. Esc
  // gives Cancel where the box has that button, and No for a plain Yes/No box.
  struct Case {
    UINT type;
    QMessageBox::StandardButton click;  // NoButton: close with Esc
    int expected;
  };
  const Case cases[] = {
      {MB_OK, QMessageBox::Ok, IDOK},
      {MB_OKCANCEL | MB_ICONEXCLAMATION, QMessageBox::Cancel, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, QMessageBox::No, IDNO},
      {MB_YESNOCANCEL, QMessageBox::Yes, IDYES},
      {MB_YESNOCANCEL, QMessageBox::NoButton, IDCANCEL},
      {MB_YESNO, QMessageBox::NoButton, IDNO},
  };
  QtModalService service;
  for (const Case& c : cases) {
    // Must be queued before the call below, which does not return until the box is closed. The
    // timer fires inside the box's own event loop, when the box is already the active modal
    // widget.
    QTimer::singleShot(0, [c] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      if (c.click == QMessageBox::NoButton)
        QTest::keyClick(box, Qt::Key_Escape);
      else
        box->button(c.click)->click();
    });
    EXPECT_EQ(service.MessageBox(nullptr, CFX_WideString(u"Text"), CFX_WideString(u"Caption"), c.type,
                                 CFX_WideString(), nullptr),
              c.expected)
        << "type " << c.type;
  }
}

// Script alerts stay up on Enter (pressed on the box or on its focused
// button); Escape still ends them. Other boxes close on Enter as before.
TEST(QtModalServiceTest, KeepOnEnterBoxesIgnoreEnter) {
  struct Case {
    UINT type;
    bool bStaysOnEnter;
    int expected;
  };
  const Case cases[] = {
      {MB_OK | kMessageBoxKeepOnEnter, true, IDOK},
      {MB_YESNO | kMessageBoxKeepOnEnter, true, IDNO},
      {MB_OK, false, IDOK},
  };
  QtModalService service;
  for (const Case& c : cases) {
    // Written by the callback while the box is up and read after the call has returned, so
    // capturing it by reference is sound.
    bool bOpenAfterEnter = false;
    QTimer::singleShot(0, [&bOpenAfterEnter] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      // Key events go straight to the widget named, so the focused button is tried with Return and
      // the box itself with Enter. A box without a focused child gets both.
      QWidget* focus = box->focusWidget() ? box->focusWidget() : box;
      QTest::keyClick(focus, Qt::Key_Return);
      QTest::keyClick(box, Qt::Key_Enter);
      // Box is still a valid pointer even if Enter has closed it, because the service cannot
      // return before this callback does.
      bOpenAfterEnter = box->isVisible();
      // Only a box that ignored Enter still needs closing. In the last row Enter has already ended
      // it with IDOK.
      if (bOpenAfterEnter) QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_EQ(service.MessageBox(nullptr, CFX_WideString(u"Text"), CFX_WideString(u"Caption"), c.type,
                                 CFX_WideString(), nullptr),
              c.expected)
        << "type " << c.type;
    EXPECT_EQ(bOpenAfterEnter, c.bStaysOnEnter) << "type " << c.type;
  }
}

TEST(QtModalServiceTest, MessageBoxCheckBoxStateComesBack) {
  QtModalService service;
  QTimer::singleShot(0, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    // The box has a check box only because the call below passes a text for it.
    box->checkBox()->setChecked(true);
    box->button(QMessageBox::Ok)->click();
  });
  BOOL checked = FALSE;
  EXPECT_EQ(service.MessageBox(nullptr, CFX_WideString(u"Done."), CFX_WideString(), MB_OK,
                               CFX_WideString(u"Don't show this message again"), &checked),
            IDOK);
  EXPECT_TRUE(checked);
}

TEST(ScriptedModalServiceTest, PasswordPromptsTakeQueuedAnswersThenCancel) {
  ScriptedModalService script;
  script.QueuePassword(CFX_WideString(u"wrong"));
  script.QueuePasswordCancel();
  // A recognisable starting value shows whether a call wrote to the output string.
  CFX_WideString password(u"untouched");
  EXPECT_TRUE(script.GetPassword(nullptr, CFX_WideString(u"/a/b.pdf"), &password));
  EXPECT_EQ(password, CFX_WideString(u"wrong"));
  password = CFX_WideString(u"untouched");
  // The queued cancel and, on the next line, the empty queue both report FALSE and leave the
  // string as it was.
  EXPECT_FALSE(script.GetPassword(nullptr, CFX_WideString(u"/a/b.pdf"), &password));
  EXPECT_FALSE(script.GetPassword(nullptr, CFX_WideString(), &password));  // nothing queued
  EXPECT_EQ(password, CFX_WideString(u"untouched"));
  // Cancelled and unanswered prompts are recorded as well as the answered one.
  ASSERT_EQ(script.PasswordCalls().size(), 3u);
  EXPECT_EQ(script.PasswordCalls()[0], CFX_WideString(u"/a/b.pdf"));
}

// The printer's properties are titled with the printer's name, whole.
TEST(QtModalServiceTest, PrinterPropertiesAreWideEnoughForTheirTitle) {
  QtModalService service;
  QString title;
  int width = 0, needed = 0;
  // The sizes are taken while the dialog is open, since the pointer is of no use once the call has
  // returned.
  QTimer::singleShot(0, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog) return;
    title = dialog->windowTitle();
    width = dialog->width();
    needed = TitleFitWidth(dialog);
    // Ends the dialog as Cancel would, which is why the call below returns IDCANCEL.
    static_cast<QDialog*>(dialog)->reject();
  });
  DEVMODEW mode = {};
  EXPECT_EQ(service.EditPrinterProperties(nullptr, CFX_WideString(u"Folivane Test PDF Printer"), {{9, u"A4"}}, &mode),
            IDCANCEL);
  EXPECT_EQ(title, QStringLiteral("Folivane Test PDF Printer Properties"));
  // Guards the next check: a needed width of 0 would let any dialog pass as wide enough.
  EXPECT_GT(needed, 150);
  EXPECT_GE(width, needed);
}

TEST(QtModalServiceTest, PasswordPromptHidesWhatIsTypedAndReturnsIt) {
  QtModalService service;
  bool hidden = false;
  QString label;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    hidden = dialog->textEchoMode() == QLineEdit::Password;
    label = dialog->labelText();
    // The accented letter checks that text beyond ASCII survives the way from Qt's string to
    // CFX_WideString.
    dialog->setTextValue(QStringLiteral("s3cr\u00e9t"));
    dialog->accept();
  });
  CFX_WideString password;
  EXPECT_TRUE(service.GetPassword(nullptr, CFX_WideString(u"/tmp/locked.pdf"), &password));
  EXPECT_TRUE(hidden);
  EXPECT_TRUE(label.contains(QStringLiteral("/tmp/locked.pdf")));
  EXPECT_EQ(password, CFX_WideString(u"s3cr\u00e9t"));

  QTimer::singleShot(0, [] {
    if (auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget()))
      dialog->reject();
  });
  // A rejected prompt must leave the caller's string alone, so it is given a value that can be
  // checked afterwards.
  password = CFX_WideString(u"kept");
  EXPECT_FALSE(service.GetPassword(nullptr, CFX_WideString(u"/tmp/locked.pdf"), &password));
  EXPECT_EQ(password, CFX_WideString(u"kept"));
}

TEST(QtModalServiceTest, TextPromptOnItsTemplate) {
  QtModalService service;
  // What the callback finds in the open dialog, kept for checks after the dialog is gone.
  struct Seen {
    bool found = false;
    QString title, question, label, initial;
    bool password = false;
    bool rightOfLabel = false;
  } seen;
  // Arms the callback for one prompt, so it has to be called before each PromptText. It types the
  // given text and presses the button with the given id: 2047 accepts, 2048 cancels.
  auto answer = [&seen](UINT button, const QString& typed) {
    QTimer::singleShot(0, [&seen, button, typed] {
      auto* dialog = dynamic_cast<CDialog*>(QApplication::activeModalWidget());
      auto* field = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("answer")) : nullptr;
      if (!field) return;
      // The template id shows that the dialog was built from the resource template. 2049 holds the
      // question and 2046 the label.
      seen.found = dialog->GetTemplateId() == kPromptTextDialogId;
      seen.title = dialog->windowTitle();
      seen.question = ToQString(dialog->GetDlgItemText(2049));
      seen.label = ToQString(dialog->GetDlgItemText(2046));
      seen.initial = field->text();
      seen.password = field->echoMode() == QLineEdit::Password;
      const QRect label = dialog->GetDlgItemRect(2046);
      // The field must start to the right of the label and overlap it vertically. Its rows need
      // not match the label's exactly, as the two may differ in height.
      seen.rightOfLabel = field->geometry().left() > label.right() &&
                          field->geometry().top() < label.bottom() && field->geometry().bottom() > label.top();
      field->setText(typed);
      if (auto* pressed = qobject_cast<QPushButton*>(dialog->GetDlgItem(button))) pressed->click();
    });
  };
  CFX_WideString text(u"untouched");
  // 300 characters are offered so that the length limit takes effect: the returned text has
  // exactly kPromptTextMaxLength.
  answer(2047, QString(300, QLatin1Char('y')));
  EXPECT_TRUE(service.PromptText(nullptr, u"Your name?", u"Asking", u"Name:", u"Ann", TRUE, &text));
  EXPECT_TRUE(seen.found);
  EXPECT_EQ(seen.title, QStringLiteral("Asking"));
  EXPECT_EQ(seen.question, QStringLiteral("Your name?"));
  EXPECT_EQ(seen.label, QStringLiteral("Name:"));
  EXPECT_EQ(seen.initial, QStringLiteral("Ann"));
  EXPECT_TRUE(seen.password);
  EXPECT_TRUE(seen.rightOfLabel);
  EXPECT_EQ(text.GetLength(), kPromptTextMaxLength);

  // Clears the first round's findings. Otherwise found would still be true even if the second
  // dialog never appeared.
  seen = Seen();
  text = u"kept";
  answer(2048, QStringLiteral("ignored"));
  EXPECT_FALSE(service.PromptText(nullptr, u"Q", u"T", CFX_WideString(), CFX_WideString(), FALSE, &text));
  EXPECT_TRUE(seen.found);
  EXPECT_FALSE(seen.password);
  EXPECT_EQ(text, CFX_WideString(u"kept"));
}

TEST(ScriptedModalServiceTest, TextPromptsTakeQueuedAnswersThenCancel) {
  ScriptedModalService script;
  script.QueueText(u"one");
  script.QueueTextCancel();
  int shown = 0;
  // The hook runs once for each prompt, including the last one, for which nothing is queued, hence
  // the count of 3.
  script.SetWhileShown([&shown] { ++shown; });
  CFX_WideString text;
  EXPECT_TRUE(script.PromptText(nullptr, u"Q", u"T", u"L", u"D", TRUE, &text));
  EXPECT_EQ(text, CFX_WideString(u"one"));
  EXPECT_FALSE(script.PromptText(nullptr, u"Q2", u"T", u"L", u"D", FALSE, &text));
  EXPECT_FALSE(script.PromptText(nullptr, u"Q3", u"T", u"L", u"D", FALSE, &text));
  // Still the first answer, because neither of the two cancelled prompts wrote to it.
  EXPECT_EQ(text, CFX_WideString(u"one"));
  EXPECT_EQ(shown, 3);
  ASSERT_EQ(script.PromptTextCalls().size(), 3u);
  EXPECT_EQ(script.PromptTextCalls()[0].label, CFX_WideString(u"L"));
  EXPECT_TRUE(script.PromptTextCalls()[0].password);
}

}  // namespace
}  // namespace platform
