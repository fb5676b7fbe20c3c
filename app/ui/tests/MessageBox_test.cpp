#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "api/IPDE_ConsentService.h"
#include "app/core/CPE_ConsentService.h"
#include "app/ui/skin/CFXMessageBox.h"
#include "app/ui/tests/ui_test_support.h"
#include "platform/ui/DpiProvider.h"
#include "platform/ui/ScriptedModalService.h"
#include "platform/ui/qt_string.h"

namespace fvtest {
namespace {

class MessageBoxTest : public UITestBase {
 protected:
  void SetUp() override {
    UITestBase::SetUp();
    platform::SetModalService(&script_);
  }
  void TearDown() override {
    // The service is held by pointer, so it is detached while script_ still exists.
    platform::SetModalService(nullptr);
    UITestBase::TearDown();
  }
  platform::ScriptedModalService script_;
};

TEST_F(MessageBoxTest, TheRecordTakesTheDefaultCaptionAndTheReadingDirection) {
  // An empty caption asks for the program's own, which the first record below shows as "Folivane".
  EXPECT_EQ(UIMgr()->ShowMessageBox(u"Saved.", MB_OK, CFX_WideString(), nullptr, 0, nullptr), IDOK);
  // Stays set for the two calls that follow, so both of their records carry MB_RTLREADING although
  // no caller passed it.
  host_->m_bRightToLeft = 1;
  UIMgr()->ShowMessageBox(u"Saved.", MB_YESNO | MB_ICONQUESTION, CFX_WideString(u"Mine"), nullptr, 0,
                          nullptr);
  ASSERT_EQ(script_.MessageBoxCalls().size(), 2u);
  EXPECT_EQ(script_.MessageBoxCalls()[0].caption, u"Folivane");
  EXPECT_EQ(script_.MessageBoxCalls()[0].type, MB_OK);
  EXPECT_EQ(script_.MessageBoxCalls()[0].text, u"Saved.");
  EXPECT_EQ(script_.MessageBoxCalls()[1].caption, u"Mine");
  EXPECT_EQ(script_.MessageBoxCalls()[1].type, MB_YESNO | MB_ICONQUESTION | MB_RTLREADING);
  // The notice runs through the same service and so becomes the third record, index 2.
  EXPECT_EQ(UIMgr()->ShowSearchingNotice(), 1);
  EXPECT_EQ(script_.MessageBoxCalls()[2].text, u"Is Searching Text.");
  EXPECT_EQ(script_.MessageBoxCalls()[2].type, MB_ICONINFORMATION | MB_RTLREADING);
}

TEST_F(MessageBoxTest, TheCheckBoxRecordReportsThePressedButtonOnlyWhenChecked) {
  struct Case {
    int answer;
    BOOL checked;
    // What nCheckState must hold afterwards: the pressed button's id if the box was checked,
    // otherwise 0. Yes without the check still returns IDYES to the caller but leaves 0 here.
    int expected;
  };
  for (const Case& c : {Case{IDYES, TRUE, IDYES}, Case{IDYES, FALSE, 0}, Case{IDNO, TRUE, IDNO}}) {
    script_.QueueMessageBoxAnswer(c.answer, c.checked);
    PDE_MsgBoxCheckInfo check;
    check.bShowCheckBox = 1;
    // The field is an integer that carries either a pointer to the text, as here, or a string id,
    // as further down.
    check.checkBoxText = reinterpret_cast<PDE_Value>(u"Do not show again");
    check.nCheckState = 0;
    EXPECT_EQ(UIMgr()->ShowMessageBox(u"Replace?", MB_YESNO, CFX_WideString(), &check, 0, nullptr), c.answer);
    EXPECT_EQ(check.nCheckState, c.expected);
  }
  EXPECT_EQ(script_.MessageBoxCalls()[0].checkText, u"Do not show again");
  // The text may be a string id of the program's strings.
  PDE_MsgBoxCheckInfo byId;
  byId.bShowCheckBox = 1;
  byId.checkBoxText = 5215;
  UIMgr()->ShowMessageBox(u"x", MB_OK, CFX_WideString(), &byId, 0, nullptr);
  EXPECT_EQ(script_.MessageBoxCalls().back().checkText, u"Menu Bar");
}

// Records the owner each message box gets.
class OwnerRecorder : public platform::IModalService {
 public:
  // Returns at once instead of running a loop, so the timer callback below gets on to closing its
  // menu.
  int MessageBox(QWidget* parent, const CFX_WideString&, const CFX_WideString&, UINT,
                 const CFX_WideString&, BOOL*) override {
    owners.push_back(parent);
    return IDOK;
  }
  std::vector<QWidget*> owners;
};

TEST_F(MessageBoxTest, WhileAPopupMenuIsOpenTheMainWindowOwnsTheBox) {
  OwnerRecorder recorder;
  platform::SetModalService(&recorder);
  frame_->show();
  QMenu popup;
  popup.addAction(QStringLiteral("Item"));
  // Queued before exec() because exec() blocks; the callback then runs in the menu's own loop,
  // while the popup is open.
  QTimer::singleShot(0, [&]() {
    UIMgr()->ShowMessageBox(u"from a menu", MB_OK, CFX_WideString(), nullptr, 0, nullptr);
    // Ends exec(); without it the test would never get past the menu.
    popup.close();
  });
  popup.exec(QPoint(10, 10));
  ASSERT_EQ(recorder.owners.size(), 1u);
  EXPECT_EQ(recorder.owners[0], frame_.get());
  // A given owner wins.
  CTestFrameWnd other(nullptr, PDE_FRAME_OTHER);
  UIMgr()->ShowMessageBox(u"x", MB_OK, CFX_WideString(), nullptr, 0, other.GetSafeHwnd());
  EXPECT_EQ(recorder.owners[1], &other);
  // The recorder is local to this test, so the fixture's script takes over again before it goes
  // away.
  platform::SetModalService(&script_);
}

FXMSGBOXPARAMS Params(const char16_t* text, UINT style) {
  FXMSGBOXPARAMS params;
  params.cbSize = 40;
  params.lpszText = text;
  params.lpszCaption = u"Caption";
  params.dwStyle = style;
  return params;
}

// Lists the ids in the order the box holds its buttons, so a mirrored box gives the reversed list.
std::vector<int> IdsOf(const CFXMessageBox& box) {
  std::vector<int> ids;
  for (size_t i = 0; i < box.GetButtons().size(); ++i) ids.push_back(box.GetButtonId(static_cast<int>(i)));
  return ids;
}

TEST_F(MessageBoxTest, ButtonSetsFollowTheTypeAndReverseWhenMirrored) {
  struct Case {
    UINT type;
    std::vector<int> ids;
    // 0 for the sets that offer neither Cancel nor a lone OK: Abort/Retry/Ignore and Yes/No.
    int cancelAllowed;
  };
  const Case cases[] = {
      {MB_OK, {IDOK}, 1},
      {MB_OKCANCEL, {IDOK, IDCANCEL}, 1},
      {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, 0},
      {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}, 1},
      {MB_YESNO, {IDYES, IDNO}, 0},
      {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, 1},
      {MB_CANCELTRYCONTINUE, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}, 1},
  };
  for (const Case& c : cases) {
    FXMSGBOXPARAMS params = Params(u"Text", c.type);
    CFXMessageBox box(&params);
    EXPECT_EQ(IdsOf(box), c.ids) << c.type;
    EXPECT_EQ(box.IsCancelAllowed(), c.cancelAllowed) << c.type;
    // The reading-order bit alone does not mirror the box; a right-to-left
    // user interface does.
    FXMSGBOXPARAMS mirrored = Params(u"Text", c.type | MB_RTLREADING);
    CFXMessageBox reading(&mirrored);
    EXPECT_EQ(IdsOf(reading), c.ids) << c.type;
    // The direction counts while the box is being built, so the flag is on for the constructor
    // alone. The checks run after it is off again and show that the box keeps its mirrored layout.
    host_->m_bRightToLeft = 1;
    CFXMessageBox rtl(&mirrored);
    host_->m_bRightToLeft = 0;
    // For example Yes, No, Cancel becomes Cancel, No, Yes.
    std::vector<int> reversed(c.ids.rbegin(), c.ids.rend());
    EXPECT_EQ(IdsOf(rtl), reversed) << c.type;
    EXPECT_EQ(rtl.layoutDirection(), Qt::RightToLeft) << c.type;
  }
  FXMSGBOXPARAMS custom = Params(u"Text", MB_OK);
  // Drops the OK button that MB_OK would bring, leaving the two custom slots filled below. The
  // second has an id but no text, so it takes the standard caption of IDNO.
  custom.bNoStandardButtons = 1;
  custom.customIds[0] = 100;
  custom.customTexts[0] = u"&Merge";
  custom.customIds[1] = IDNO;
  CFXMessageBox box(&custom);
  EXPECT_EQ(IdsOf(box), (std::vector<int>{100, IDNO}));
  EXPECT_EQ(box.GetButtons()[0]->text(), QStringLiteral("&Merge"));
  EXPECT_EQ(platform::FromQString(box.GetButtons()[1]->text()), CFXMessageBox::StandardButtonText(IDNO));
}

TEST(CFXMessageBoxTest, EscapeFollowsTheCancelRules) {
  struct Case {
    UINT type;
    int expected;  // 0: the box stays open
  };
  for (const Case& c : {Case{MB_YESNO, 0}, Case{MB_OK, IDOK}, Case{MB_OKCANCEL, IDCANCEL}}) {
    FXMSGBOXPARAMS params = Params(u"Text", c.type);
    CFXMessageBox box(&params);
    int result = -1;
    QTimer::singleShot(0, [&]() {
      QTest::keyClick(&box, Qt::Key_Escape);
      // Reached with the box still visible only if Escape was ignored. The value 99 then ends the
      // loop and marks that case, so Yes/No yields 99 while OK yields IDOK.
      if (box.isVisible()) box.done(99);
    });
    result = box.DoModal();
    EXPECT_EQ(result, c.expected ? c.expected : 99) << c.type;
  }
}

TEST(CFXMessageBoxTest, TheDefaultButtonAndTheCheckResult) {
  FXMSGBOXPARAMS params = Params(u"Keep both?", MB_OKCANCEL | MB_DEFBUTTON2);
  int result = -1;
  params.bHasCheckBox = 1;
  params.checkBoxText = reinterpret_cast<PDE_Value>(u"Always");
  params.pResult = &result;
  {
    CFXMessageBox box(&params);
    // The index counts from 0, so MB_DEFBUTTON2 on OK/Cancel means index 1, Cancel.
    EXPECT_EQ(box.GetDefaultButtonIndex(), 1);
    EXPECT_TRUE(box.GetButtons()[1]->isDefault());
    EXPECT_EQ(box.GetButtonId(1), IDCANCEL);
    box.GetCheckBox()->setChecked(true);
    // Presses OK although Cancel is the default, so the result must come from the button pressed.
    QTimer::singleShot(0, [&]() { box.GetButtons()[0]->click(); });
    EXPECT_EQ(box.DoModal(), IDOK);
    EXPECT_EQ(result, IDOK);
  }
  {
    CFXMessageBox box(&params);
    QTimer::singleShot(0, [&]() { box.GetButtons()[0]->click(); });
    EXPECT_EQ(box.DoModal(), IDOK);
    // The first box left IDOK in result, so 0 here proves that an unchecked box overwrites the old
    // value.
    EXPECT_EQ(result, 0);
  }
}

TEST(CFXMessageBoxTest, CtrlCCopiesCaptionTextCheckBoxAndButtons) {
  FXMSGBOXPARAMS params = Params(u"The file changed.", MB_YESNO);
  params.bHasCheckBox = 1;
  params.checkBoxText = reinterpret_cast<PDE_Value>(u"&Remember");
  // bNoStandardButtons is not set, so this button is added after Yes and No.
  params.customIds[0] = 100;
  params.customTexts[0] = u"Save && &Close";
  CFXMessageBox box(&params);
  const CFX_WideString yes = CFXMessageBox::StandardButtonText(IDYES);
  const CFX_WideString no = CFXMessageBox::StandardButtonText(IDNO);
  // Takes its argument by value: the mnemonic marks are removed from a copy.
  auto plain = [](CFX_WideString text) {
    text.Remove(u'&');
    return text;
  };
  const CFX_WideString line(u"---------------------------\r\n");
  // Button captions lose their mnemonic mark and a doubled one becomes a single "&", so "Save &&
  // &Close" reads "Save & Close". The check box text keeps its mark. Each button is followed by a
  // space, the last one too.
  CFX_WideString expected = line + u"Caption\r\n" + line + u"The file changed.\r\n" + line +
                            u"&Remember\r\n" + line + plain(yes) + u" " + plain(no) + u" " +
                            u"Save & Close \r\n" + line;
  EXPECT_EQ(box.GetCopyText(), expected);
  QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(platform::FromQString(QApplication::clipboard()->text()), expected);
}

TEST(CFXMessageBoxTest, F1GoesToTheHelpCallbackWithTheContextId) {
  // Static, so the lambda can write to it without a capture.
  static PDE_Value contextId = 0;
  FXMSGBOXPARAMS params = Params(u"Text", MB_OK | MB_HELP);
  params.dwContextHelpId = 4711;
  params.lpfnMsgBoxCallback = [](PDE_HelpInfo* pInfo) { contextId = pInfo->dwContextId; };
  CFXMessageBox box(&params);
  QTest::keyClick(&box, Qt::Key_F1);
  EXPECT_EQ(contextId, 4711u);
}

TEST(CFXMessageBoxTest, LongTextsWrapAndLongCaptionsWidenTheirButton) {
  std::u16string longText;
  for (int i = 0; i < 200; ++i) longText += u"word ";
  FXMSGBOXPARAMS params = Params(longText.c_str(), MB_OK);
  params.bNoStandardButtons = 1;
  params.customIds[0] = 100;
  std::u16string caption(200, u'W');
  params.customTexts[0] = caption.c_str();
  CFXMessageBox box(&params);
  const QRect work = platform::GetDpiProvider()->GetWorkArea();
  // The text may take half the work area plus 80 pixels; on a work area 1920 wide that is 1040.
  EXPECT_LE(box.GetTextRect().width(), work.width() / 2 + 80);
  // More than two line heights: the text holds no line break of its own, so it must have wrapped.
  EXPECT_GT(box.GetTextRect().height(), QFontMetrics(box.font()).height() * 2);
  // 200 wide letters need more room than the limit, so the button stops exactly at it.
  EXPECT_EQ(box.GetButtons()[0]->width(), CFXMessageBox::kMaxButtonWidth);
}

TEST(CFXMessageBoxTest, AShortTextLeavesTheCaptionWhole) {
  // A script's alert: a word of text under a long title. The box is wide
  // enough for the title on its frame; a short title keeps a small box.
  FXMSGBOXPARAMS params = Params(u"Saved.", MB_OK | MB_ICONINFORMATION);
  params.lpszCaption = u"Registration form for the county office";
  CFXMessageBox titled(&params);
  EXPECT_GE(titled.width(), CFXMessageBox::CaptionWidth(u"Registration form for the county office"));
  params.lpszCaption = u"OK";
  CFXMessageBox plain(&params);
  EXPECT_LT(plain.width(), titled.width());
  // Text and button alone stay below the long title's width, so it was the title that widened the
  // first box.
  EXPECT_LT(plain.width(), CFXMessageBox::CaptionWidth(u"Registration form for the county office"));
}

// A small screen (a 640 x 480 work area): the box and everything on it stay
// within it, for a security question about a disguised target and for a
// text of hundreds of lines.
class SmallScreen : public platform::DpiProvider {
 public:
  QRect GetWorkArea() const override { return QRect(0, 0, 640, 480); }
};

TEST(CFXMessageBoxTest, TheBoxAndItsButtonsStayOnTheWorkArea) {
  SmallScreen screen;
  platform::SetDpiProvider(&screen);
  std::u16string filler;
  for (int i = 0; i < 300; ++i) filler += u"%0A";
  // In a URL, what precedes the "@" in the authority is user information, so the filler and the
  // first name are not the server; the host after the "@" is.
  const std::u16string disguised = u"http://www.example.org" + filler + u"@127.0.0.1:8765/submit";
  const CFX_WideString question = CPE_ConsentService::GetQuestion(IPDE_ConsentService::kSubmitData, disguised.c_str());
  std::u16string lines;
  for (int i = 0; i < 300; ++i) lines += u"line\n";
  // The second text has 300 lines of its own, far more than 480 pixels can show, so the box has to
  // limit the text's height.
  for (const CFX_WideString& text : {question, CFX_WideString(lines.c_str())}) {
    FXMSGBOXPARAMS params = Params(text.c_str(), MB_YESNO | MB_ICONEXCLAMATION);
    params.bHasCheckBox = 1;
    params.checkBoxText = reinterpret_cast<PDE_Value>(u"Allow for this document");
    CFXMessageBox box(&params);
    EXPECT_LE(box.width(), 640);
    EXPECT_LE(box.height(), 480);
    // Child geometry is relative to the parent, so the box's own rectangle starts at 0, 0 here.
    const QRect inside(0, 0, box.width(), box.height());
    for (QPushButton* button : box.GetButtons()) EXPECT_TRUE(inside.contains(button->geometry())) << button->geometry().y();
    EXPECT_TRUE(inside.contains(box.GetCheckBox()->geometry()));
    EXPECT_TRUE(inside.contains(box.GetTextRect()));
  }
  // The question's text fits whole: the server is on it.
  FXMSGBOXPARAMS params = Params(question.c_str(), MB_YESNO | MB_ICONEXCLAMATION);
  CFXMessageBox box(&params);
  // Measured without word wrap in an area of ample size, so the height comes from the question's
  // own line breaks. The check below allows 2 pixels less.
  const QRect needed = QFontMetrics(QApplication::font("QMessageBox"))
                           .boundingRect(QRect(0, 0, 2000, 2000), Qt::TextExpandTabs, platform::ToQString(question));
  EXPECT_GE(box.GetTextRect().height(), needed.height() - 2);
  // Find gives -1 when nothing matches. The server must stand on a line of its own, with the path
  // on the next.
  EXPECT_NE(box.GetMessageText().Find(u"\n\nhttp://127.0.0.1:8765\n/submit\n"), -1);
  // Detaches the local screen before it goes out of scope.
  platform::SetDpiProvider(nullptr);
}

}  // namespace
}  // namespace fvtest
