/*
 * Tests caption bars through the UI manager that creates them and the test frames that hold them.
 * The fixture adds a document frame to the main frame of its base, since hiding after a delay
 * works only in a document frame. That request is posted, so tests run processEvents before they
 * look at the messages a frame recorded. Button clicks travel the other way, from the bar's window
 * through the frame back to the bar.
 */
#include <QCoreApplication>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

#include "app/ui/tests/ui_test_support.h"
#include "app/ui/toolbars/CPE_CaptionBarImpl.h"
#include "app/ui/toolbars/CPE_CaptionBarWnd.h"
#include "engine/graphics/CFX_DIBitmap.h"

namespace fvtest {
namespace {

// The child frame is built on the base's UI manager, so it is made after the base is set up and
// released before the base is torn down.
class CaptionBarTest : public UITestBase {
 protected:
  void SetUp() override {
    UITestBase::SetUp();
    child_ = std::make_unique<CTestFrameWnd>(UIMgr(), PDE_FRAME_CHILD);
  }
  void TearDown() override {
    child_.reset();
    UITestBase::TearDown();
  }
  CPE_CaptionBarImpl* MakeBar(CTestFrameWnd* frame, int kind = 1, int messageBar = 1) {
    return static_cast<CPE_CaptionBarImpl*>(UIMgr()->CreateCaptionBar(frame->GetSafeHwnd(), kind, messageBar));
  }
  // Counts the hide requests recorded so far; the record is not cleared between calls. With
  // several requests pDelay receives the last delay, and with none it stays unchanged.
  int HideMessages(CTestFrameWnd* frame, LPARAM* pDelay = nullptr) {
    int count = 0;
    for (const auto& [message, lParam] : frame->m_OtherMessages) {
      if (message != CPE_CaptionBarImpl::kHideBarMessage) continue;
      ++count;
      if (pDelay) *pDelay = lParam;
    }
    return count;
  }
  std::unique_ptr<CTestFrameWnd> child_;
};

TEST_F(CaptionBarTest, ARepeatedButtonNameStillTakesACommandId) {
  CPE_CaptionBarImpl* bar = MakeBar(child_.get());
  // The counter is shared by all bars, so the expected id is worked out from its present value
  // rather than from zero.
  const int first = kFirstCaptionButtonId + CPE_CaptionBarImpl::GetButtonCounter();
  bar->AddButton("Open", CFX_WideString(u"Open"), nullptr, 0, 1);
  bar->AddButton("Open", CFX_WideString(u"Again"), nullptr, 0, 1);
  bar->AddButton("Other", CFX_WideString(u"Other"), nullptr, 0, 1);
  EXPECT_EQ(bar->FindButtonData("Open")->nCmdId, first);
  // The repeated "Open" used up first + 1 although lookups still find the first button, which
  // leaves first + 2 for "Other".
  EXPECT_EQ(bar->FindButtonData("Other")->nCmdId, first + 2);
  EXPECT_EQ(bar->GetWindow()->FindButton("Open")->text(), QStringLiteral("Open"));
}

TEST_F(CaptionBarTest, ShowingForSomeSecondsAsksTheDocumentFrameToHideItLater) {
  CPE_CaptionBarImpl* bar = MakeBar(child_.get());
  EXPECT_EQ(bar->Show(1, 0, 5), 1);
  EXPECT_TRUE(bar->IsVisible());
  QCoreApplication::processEvents();
  LPARAM delay = 0;
  // An assertion, because the delay below means something only if exactly one request arrived.
  ASSERT_EQ(HideMessages(child_.get(), &delay), 1);
  // Show takes seconds while the message carries milliseconds: 5 becomes 5000.
  EXPECT_EQ(delay, 5000);
  // The frame handed the delay to the bar.
  bool timing = false;
  for (QTimer* timer : bar->GetWindow()->findChildren<QTimer*>())
    timing = timing || (timer->isActive() && timer->interval() == 5000);
  EXPECT_TRUE(timing);
  bar->Show(0, 0, 5);
  QCoreApplication::processEvents();
  // Still the one request from before: hiding posts none, even with a time given.
  EXPECT_EQ(HideMessages(child_.get()), 1);
  EXPECT_FALSE(bar->IsVisible());
  // The main frame is no document frame: nothing is posted.
  CPE_CaptionBarImpl* mainBar = MakeBar(frame_.get());
  mainBar->Show(1, 0, 5);
  QCoreApplication::processEvents();
  EXPECT_EQ(HideMessages(frame_.get()), 0);
}

TEST_F(CaptionBarTest, AHideRequestForABarThatWentIsIgnored) {
  CPE_CaptionBarImpl* bar = MakeBar(child_.get());
  bar->Show(1, 0, 2);
  // The bar goes while its request is still queued, so the message arrives with the address of a
  // bar that no longer exists.
  UIMgr()->DestroyCaptionBar(bar);
  QCoreApplication::processEvents();
  EXPECT_EQ(HideMessages(child_.get()), 1);
  // The old address serves only as a number here; the manager answers 0 because it has no such bar
  // any more.
  EXPECT_EQ(UIMgr()->OnHideCaptionBarMessage(reinterpret_cast<WPARAM>(bar), 2000), 0);
}

TEST_F(CaptionBarTest, ButtonClicksReachTheirCallbacksThroughTheFrame) {
  // Static, so that the lambdas can write to them without a capture.
  static PDE_Value clicked = 0;
  static int dropLeft = -1;
  CPE_CaptionBarImpl* bar = MakeBar(child_.get());
  bar->AddButton("Yes", CFX_WideString(u"Yes"), nullptr, 0, 1);
  bar->AddButton("More", CFX_WideString(u"More"), nullptr, 1, 1);
  EXPECT_EQ(bar->SetButtonCallback("Yes", [](PDE_Value data) { clicked = data; }), 1);
  EXPECT_EQ(bar->SetButtonData("Yes", 7), 1);
  EXPECT_EQ(bar->SetButtonDropDownProc("More", [](PDE_Value, int left, int, int, int) { dropLeft = left; }), 1);
  bar->GetWindow()->FindButton("Yes")->click();
  // The value set by SetButtonData comes back as the callback's argument.
  EXPECT_EQ(clicked, 7u);
  bar->GetWindow()->FindButton("More")->click();
  EXPECT_EQ(dropLeft, bar->GetWindow()->FindButton("More")->x());
  // An empty list shows that the bar took both commands and none was left over in the frame.
  EXPECT_EQ(child_->UnhandledCommands(), std::vector<int>());
  // Another bar does not know these ids.
  CPE_CaptionBarImpl* other = MakeBar(child_.get());
  EXPECT_EQ(other->OnButtonCommand(bar->FindButtonData("Yes")->nCmdId), 0);
}

TEST_F(CaptionBarTest, SettersForMissingButtonsChangeNothing) {
  CPE_CaptionBarImpl* bar = MakeBar(child_.get(), 1, 1);
  EXPECT_EQ(bar->SetButtonCallback("x", nullptr), 0);
  EXPECT_EQ(bar->SetButtonState("x", 1), 0);
  EXPECT_EQ(bar->SetButtonFlag("x", 1), 0);
  EXPECT_EQ(bar->SetButtonTooltip("x", CFX_WideString(u"t")), 0);
  // A missing button gives 1, the same as a button in state 1 below; only state 0 gives 0. The
  // result therefore does not tell whether a button exists.
  EXPECT_EQ(bar->RefreshButton("x"), 1);
  EXPECT_EQ(bar->GetButtonImage("x"), -1);
  EXPECT_EQ(bar->AddImage(nullptr), -1);
  bar->AddButton("Pin", CFX_WideString(u"Pin"), nullptr, 0, 1);
  EXPECT_EQ(bar->SetButtonState("Pin", 1), 1);
  EXPECT_EQ(bar->RefreshButton("Pin"), 1);
  EXPECT_EQ(bar->SetButtonState("Pin", 0), 1);
  EXPECT_EQ(bar->RefreshButton("Pin"), 0);
  // Icons: kinds 1-3 only.
  CPE_CaptionBarWnd* window = bar->GetWindow();
  ASSERT_TRUE(window->HasIcon());
  // The cache key identifies a pixmap's contents, so an equal key means the icon was left alone
  // and a different one that it was replaced.
  const qint64 info = window->findChild<QLabel*>()->pixmap().cacheKey();
  bar->SetIconType(4);
  EXPECT_EQ(window->findChild<QLabel*>()->pixmap().cacheKey(), info);
  bar->SetIconType(3);
  EXPECT_NE(window->findChild<QLabel*>()->pixmap().cacheKey(), info);
  // The message-bar close button carries the close text; plain bars have none.
  ASSERT_NE(window->GetCloseButton(), nullptr);
  EXPECT_EQ(window->GetCloseButton()->toolTip(), QStringLiteral("Close"));
  EXPECT_EQ(MakeBar(child_.get(), 0, 0)->GetWindow()->GetCloseButton(), nullptr);
}

TEST_F(CaptionBarTest, TheUIManagerListsVisibleBarsAndDestroysOnlyItsOwn) {
  CPE_CaptionBarImpl* shown = MakeBar(child_.get());
  CPE_CaptionBarImpl* hidden = MakeBar(child_.get());
  shown->Show(1, 0, 0);
  hidden->Show(0, 0, 0);
  CFX_ArrayTemplate<CReader_CaptionBar*> bars;
  UIMgr()->GetCaptionBars(bars);
  ASSERT_EQ(bars.GetSize(), 1);
  EXPECT_EQ(bars.GetAt(0), shown);
  // Lives on the stack and was not made by the manager, so an attempt to delete it would be an
  // error; the count must stay at 2.
  CPE_CaptionBarImpl stranger;
  UIMgr()->DestroyCaptionBar(&stranger);
  // The count includes the hidden bar, while GetCaptionBars above returned only the visible one.
  EXPECT_EQ(UIMgr()->CountCaptionBars(), 2);
  QWidget* strip = shown->GetWindow();
  EXPECT_EQ(strip->parentWidget(), child_->GetCaptionArea());
  UIMgr()->DestroyCaptionBar(shown);
  EXPECT_EQ(UIMgr()->CountCaptionBars(), 1);
  // No events are processed in between, so the bar's window must leave the caption area during the
  // call itself.
  EXPECT_TRUE(child_->GetCaptionArea()->findChildren<CPE_CaptionBarWnd*>().size() == 1);
}

}  // namespace
}  // namespace fvtest
