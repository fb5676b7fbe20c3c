/*
 * Checks the floating windows of full-screen and read mode: the exit bar, the read-mode bar that
 * appears over the view, and the buttons on it. The bars and buttons are real widgets driven by
 * direct calls or simulated mouse events, and the commands they send are read back from the test
 * frame, which records them in order. Showing and hiding the read-mode bar goes through a holder
 * object that knows both the bar and the view, so both have to be set before ShowBar is called.
 */
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include "app/ui/tests/ui_test_support.h"
#include "app/ui/toolbars/CPE_FullScreenBar.h"
#include "app/ui/toolbars/CPE_FullScreenTBMiniFrm.h"
#include "app/ui/toolbars/CPE_ReadModeBtn.h"
#include "app/ui/toolbars/CPE_ReadModeFloatBar.h"
#include "app/ui/toolbars/CPE_ReadModeToolBar.h"
#include "app/ui/toolbars/CPE_ToolBar.h"

namespace fvtest {
namespace {

using FullScreenBarTest = UITestBase;

TEST_F(FullScreenBarTest, TheExitBarIsATranslucentFramelessWindowWithOneButton) {
  auto* bar = new CPE_FullScreenBar();
  ASSERT_EQ(bar->Create(frame_.get(), CPE_FullScreenBar::kBarStyle, CPE_FullScreenBar::kStandardToolbarId), 1);
  EXPECT_EQ(bar->GetBarStyle() & CBRS_GRIPPER, 0u);
  EXPECT_EQ(bar->GetControlId(), 0xE800);
  bar->AddExitButton(frame_->GetSafeHwnd());
  CPE_FullScreenTBMiniFrm* frame = bar->GetMiniFrame();
  ASSERT_NE(frame, nullptr);
  // The tolerance of 0.005 is a little more than one step of 1/255, so an opacity stored in 8 bits
  // still passes.
  EXPECT_NEAR(frame->windowOpacity(), 180.0 / 255.0, 0.005);
  EXPECT_TRUE(frame->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(frame->GetCaptionRect().isEmpty());
  EXPECT_EQ(frame->GetBorderSize(), 0);
  // Never part of the frame's toolbar area, never saved or restored.
  EXPECT_EQ(frame_->toolBarArea(bar), Qt::NoToolBarArea);
  EXPECT_EQ(bar->SaveState(), 0);
  EXPECT_EQ(bar->LoadState(), 0);
  ASSERT_EQ(bar->actions().size(), 1);
  QAction* exit = bar->actions().front();
  EXPECT_EQ(exit->text(), QStringLiteral("Exit Full Screen"));
  EXPECT_FALSE(exit->icon().isNull());
  ASSERT_NE(bar->widgetForAction(exit), nullptr);
  EXPECT_EQ(bar->widgetForAction(exit)->size(), QSize(30, 30));
  EXPECT_EQ(bar->iconSize(), QSize(24, 24));
  EXPECT_EQ(bar->contentsMargins(), QMargins(1, 1, 1, 1));
  exit->trigger();
  EXPECT_EQ(frame_->ReceivedCommands(), std::vector<int>{3382});
}

// The distances depend on the size of the area. The bar's left edge is 125 pixels from the right
// edge at width 1920 but 70 at width 800, and the top offset is 10 at height 1080 but 6 at height
// 600. Visible tabs push the bar down by 28 pixels.
TEST(FullScreenBarPlacementTest, SitsNearTheTopRightCornerBelowTheTabs) {
  EXPECT_EQ(CPE_FullScreenBar::PlacementIn(QRect(0, 0, 1920, 1080), false), QRect(1795, 10, 40, 40));
  EXPECT_EQ(CPE_FullScreenBar::PlacementIn(QRect(0, 0, 1920, 1080), true), QRect(1795, 38, 40, 40));
  EXPECT_EQ(CPE_FullScreenBar::PlacementIn(QRect(100, 50, 800, 600), false), QRect(100 + 800 - 70, 56, 40, 40));
}

// Puts a 120 by 36 bar over a 600 by 400 view; the positions expected in the tests follow from
// these sizes. The base SetUp has to run first because it provides the frame that the view and the
// bar are attached to.
class ReadModeTest : public UITestBase {
 protected:
  void SetUp() override {
    UITestBase::SetUp();
    view_ = new QWidget(frame_->centralWidget());
    view_->setGeometry(0, 0, 600, 400);
    floatBar_ = new CPE_ReadModeFloatBar(frame_.get());
    auto* button = new CPE_ReadModeBtn();
    button->Create(floatBar_, 4242, 1632, 7);
    floatBar_->AddBarWidget(button);
    floatBar_->resize(120, 36);
    frame_->show();
    holder_.SetBarWindow(floatBar_);
    holder_.SetView(view_);
  }
  QWidget* view_ = nullptr;
  CPE_ReadModeFloatBar* floatBar_ = nullptr;
  CPE_ReadModeToolBar holder_;
};

TEST_F(ReadModeTest, TheBarShowsCentredSeventyPixelsAboveTheViewBottom) {
  EXPECT_EQ(holder_.Initialize(frame_.get()), 1);
  holder_.ShowBar(1);
  EXPECT_TRUE(floatBar_->isVisible());
  EXPECT_TRUE(floatBar_->IsShownFlag());
  // That is 240 pixels from the left and 330 from the top of the view, converted to screen
  // coordinates because the bar is a window of its own.
  EXPECT_EQ(floatBar_->pos(), view_->mapToGlobal(QPoint((600 - 120) / 2, 400 - 70)));
  EXPECT_EQ(floatBar_->GetTimerInterval(), CPE_ReadModeFloatBar::kShowIntervalMs);
  // Leaving the band starts the hide delay.
  holder_.ShowBar(0);
  EXPECT_FALSE(floatBar_->IsShownFlag());
  EXPECT_TRUE(floatBar_->IsTimerActive());
  EXPECT_EQ(floatBar_->GetTimerInterval(), CPE_ReadModeFloatBar::kHideIntervalMs);
  // The pointer is moved to the screen corner so that its earlier position cannot affect the
  // result, and the timer handler is called directly, so the test does not wait for the delay.
  QCursor::setPos(0, 0);
  floatBar_->OnTimer1();
  EXPECT_FALSE(floatBar_->isVisible());
}

TEST_F(ReadModeTest, TheBarStaysHiddenOverANarrowViewOrAnOpenMenuAndHidingAHiddenBarDoesNothing) {
  holder_.ShowBar(0);
  EXPECT_FALSE(floatBar_->IsTimerActive());
  // The view is now narrower than the 120-pixel bar.
  view_->resize(100, 400);
  holder_.ShowBar(1);
  EXPECT_FALSE(floatBar_->isVisible());
  view_->resize(600, 400);
  QMenu menu;
  menu.addAction(QStringLiteral("Item"));
  menu.popup(QPoint(10, 10));
  ASSERT_NE(QApplication::activePopupWidget(), nullptr);
  holder_.ShowBar(1);
  EXPECT_FALSE(floatBar_->isVisible());
  menu.close();
  // With the menu closed and the view wide again, the same call shows the bar, so neither refusal
  // is remembered.
  holder_.ShowBar(1);
  EXPECT_TRUE(floatBar_->isVisible());
}

using ReadModeButtonTest = UITestBase;

TEST_F(ReadModeButtonTest, ImmediateButtonsSendOnPressOthersOnRelease) {
  CPE_ReadModeBtn immediate;
  ASSERT_EQ(immediate.Create(frame_.get(), 4242, 1632, 7), 1);
  EXPECT_EQ(immediate.size(), QSize(28, 28));
  EXPECT_EQ(immediate.GetValue(), 7);
  immediate.SetImmediateCommand(true);
  QTest::mousePress(&immediate, Qt::LeftButton);
  EXPECT_EQ(frame_->ReceivedCommands(), std::vector<int>{4242});
  QTest::mouseRelease(&immediate, Qt::LeftButton);
  EXPECT_EQ(frame_->ReceivedCommands().size(), 1u);

  CPE_ReadModeBtn check;
  check.Create(frame_.get(), 4243, 1632, 0);
  check.SetKind(CPE_ReadModeBtn::kThreeState);
  // The press alone sends nothing: the single recorded command is still the one from the first
  // button.
  QTest::mousePress(&check, Qt::LeftButton);
  EXPECT_EQ(frame_->ReceivedCommands().size(), 1u);
  QTest::mouseRelease(&check, Qt::LeftButton);
  EXPECT_EQ(frame_->ReceivedCommands().back(), 4243);
  EXPECT_EQ(check.GetCheck(), 1);
  // The check state runs 0, 1, 2 and back to 0, one step for each release inside the button.
  QTest::mouseClick(&check, Qt::LeftButton);
  EXPECT_EQ(check.GetCheck(), 2);
  QTest::mouseClick(&check, Qt::LeftButton);
  EXPECT_EQ(check.GetCheck(), 0);
  // A press that ends away from the button still sends, unchanged.
  QTest::mousePress(&check, Qt::LeftButton);
  QTest::mouseRelease(&check, Qt::LeftButton, {}, QPoint(-5, -5));
  EXPECT_EQ(check.GetCheck(), 0);
  // One command came from the immediate button and four from this one: three clicks and the
  // release outside.
  EXPECT_EQ(frame_->ReceivedCommands().size(), 5u);
  EXPECT_EQ(check.SetImage(-1), 0);
  EXPECT_EQ(check.SetImage(1632), 1);
}

}  // namespace
}  // namespace fvtest
