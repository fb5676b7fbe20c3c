#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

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
    platform::SetModalService(nullptr);
    UITestBase::TearDown();
  }
  platform::ScriptedModalService script_;
};

TEST_F(MessageBoxTest, TheRecordTakesTheDefaultCaptionAndTheReadingDirection) {
  EXPECT_EQ(UIMgr()->ShowMessageBox(u"Saved.", MB_OK, CFX_WideString(), nullptr, 0, nullptr), IDOK);
  host_->m_bRightToLeft = 1;
  UIMgr()->ShowMessageBox(u"Saved.", MB_YESNO | MB_ICONQUESTION, CFX_WideString(u"Mine"), nullptr, 0,
                          nullptr);
  ASSERT_EQ(script_.MessageBoxCalls().size(), 2u);
  EXPECT_EQ(script_.MessageBoxCalls()[0].caption, u"Folivane");
  EXPECT_EQ(script_.MessageBoxCalls()[0].type, MB_OK);
  EXPECT_EQ(script_.MessageBoxCalls()[0].text, u"Saved.");
  EXPECT_EQ(script_.MessageBoxCalls()[1].caption, u"Mine");
  EXPECT_EQ(script_.MessageBoxCalls()[1].type, MB_YESNO | MB_ICONQUESTION | MB_RTLREADING);
  EXPECT_EQ(UIMgr()->ShowSearchingNotice(), 1);
  EXPECT_EQ(script_.MessageBoxCalls()[2].text, u"Is Searching Text.");
  EXPECT_EQ(script_.MessageBoxCalls()[2].type, MB_ICONINFORMATION | MB_RTLREADING);
}

TEST_F(MessageBoxTest, TheCheckBoxRecordReportsThePressedButtonOnlyWhenChecked) {
  struct Case {
    int answer;
    BOOL checked;
    int expected;
  };
  for (const Case& c : {Case{IDYES, TRUE, IDYES}, Case{IDYES, FALSE, 0}, Case{IDNO, TRUE, IDNO}}) {
    script_.QueueMessageBoxAnswer(c.answer, c.checked);
    PDE_MsgBoxCheckInfo check;
    check.bShowCheckBox = 1;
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
  QTimer::singleShot(0, [&]() {
    UIMgr()->ShowMessageBox(u"from a menu", MB_OK, CFX_WideString(), nullptr, 0, nullptr);
    popup.close();
  });
  popup.exec(QPoint(10, 10));
  ASSERT_EQ(recorder.owners.size(), 1u);
  EXPECT_EQ(recorder.owners[0], frame_.get());
  // A given owner wins.
  CTestFrameWnd other(nullptr, PDE_FRAME_OTHER);
  UIMgr()->ShowMessageBox(u"x", MB_OK, CFX_WideString(), nullptr, 0, other.GetSafeHwnd());
  EXPECT_EQ(recorder.owners[1], &other);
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

std::vector<int> IdsOf(const CFXMessageBox& box) {
  std::vector<int> ids;
  for (size_t i = 0; i < box.GetButtons().size(); ++i) ids.push_back(box.GetButtonId(static_cast<int>(i)));
  return ids;
}

TEST(CFXMessageBoxTest, ButtonSetsFollowTheTypeAndReverseWhenMirrored) {
  struct Case {
    UINT type;
    std::vector<int> ids;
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
    FXMSGBOXPARAMS mirrored = Params(u"Text", c.type | MB_RTLREADING);
    CFXMessageBox rtl(&mirrored);
    std::vector<int> reversed(c.ids.rbegin(), c.ids.rend());
    EXPECT_EQ(IdsOf(rtl), reversed) << c.type;
  }
  FXMSGBOXPARAMS custom = Params(u"Text", MB_OK);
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
    EXPECT_EQ(box.GetDefaultButtonIndex(), 1);
    EXPECT_TRUE(box.GetButtons()[1]->isDefault());
    EXPECT_EQ(box.GetButtonId(1), IDCANCEL);
    box.GetCheckBox()->setChecked(true);
    QTimer::singleShot(0, [&]() { box.GetButtons()[0]->click(); });
    EXPECT_EQ(box.DoModal(), IDOK);
    EXPECT_EQ(result, IDOK);
  }
  {
    CFXMessageBox box(&params);
    QTimer::singleShot(0, [&]() { box.GetButtons()[0]->click(); });
    EXPECT_EQ(box.DoModal(), IDOK);
    EXPECT_EQ(result, 0);
  }
}

TEST(CFXMessageBoxTest, CtrlCCopiesCaptionTextCheckBoxAndButtons) {
  FXMSGBOXPARAMS params = Params(u"The file changed.", MB_YESNO);
  params.bHasCheckBox = 1;
  params.checkBoxText = reinterpret_cast<PDE_Value>(u"&Remember");
  params.customIds[0] = 100;
  params.customTexts[0] = u"Save && &Close";
  CFXMessageBox box(&params);
  const CFX_WideString yes = CFXMessageBox::StandardButtonText(IDYES);
  const CFX_WideString no = CFXMessageBox::StandardButtonText(IDNO);
  auto plain = [](CFX_WideString text) {
    text.Remove(u'&');
    return text;
  };
  const CFX_WideString line(u"---------------------------\r\n");
  CFX_WideString expected = line + u"Caption\r\n" + line + u"The file changed.\r\n" + line +
                            u"&Remember\r\n" + line + plain(yes) + u" " + plain(no) + u" " +
                            u"Save & Close \r\n" + line;
  EXPECT_EQ(box.GetCopyText(), expected);
  QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(platform::FromQString(QApplication::clipboard()->text()), expected);
}

TEST(CFXMessageBoxTest, F1GoesToTheHelpCallbackWithTheContextId) {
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
  EXPECT_LE(box.GetTextRect().width(), work.width() / 2 + 80);
  EXPECT_GT(box.GetTextRect().height(), QFontMetrics(box.font()).height() * 2);
  EXPECT_EQ(box.GetButtons()[0]->width(), CFXMessageBox::kMaxButtonWidth);
}

}  // namespace
}  // namespace fvtest
