// The page viewer in a document window: wheel and keys scroll, Ctrl+wheel
// steps the zoom along the ladder, and the View menu's commands change the
// layout, zoom and rotation.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "api/IPDE_PDViewer.h"
#include "api/IPDE_ToRenderPage.h"
#include "app/core/zoom_steps.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_View.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/tests/shell_test_env.h"
#include "app/ui/uimgr/CPE_ActionCmdUI.h"

using fvtest::W;

namespace {

class PageView : public fvtest::ShellTest {
 protected:
  CPE_Preview* Open() {
    Start();
    if (!app_->OpenDocumentFile(W(CopySample("a.pdf"))))
      return nullptr;
    CPE_View* pView = Frame()->GetActiveView();
    CPE_Preview* pHost = pView ? pView->GetPreview() : nullptr;
    if (pHost)
      pHost->FinishRendering();
    return pHost;
  }
  static void Wheel(CPE_Preview* pHost, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QPointF at(100, 100);
    QWheelEvent event(at, pHost->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(pHost, &event);
  }
  static FX_RECT Rect(IPDE_PDViewer* pViewer, int page) {
    FX_RECT rect;
    pViewer->GetPage(page)->GetPageRect(rect, 1);
    return rect;
  }
  // The View menu item of a command, its state brought up to date.
  QAction* ViewMenuItem(UINT nID) {
    for (QAction* pTop : Frame()->menuBar()->actions()) {
      if (!pTop->menu())
        continue;
      QList<QMenu*> menus = {pTop->menu()};
      while (!menus.isEmpty()) {
        QMenu* pMenu = menus.takeFirst();
        for (QAction* pAction : pMenu->actions()) {
          if (pAction->menu())
            menus.push_back(pAction->menu());
          else if (pAction->data().isValid() && pAction->data().toUInt() == nID) {
            CPE_ActionCmdUI cmdUI(pAction);
            Frame()->OnUpdateCommandUI(&cmdUI);
            return pAction;
          }
        }
      }
    }
    return nullptr;
  }
};

}  // namespace

TEST_F(PageView, WheelScrollsAndCtrlWheelStepsTheZoom) {
  CPE_Preview* pHost = Open();
  ASSERT_NE(pHost, nullptr);
  IPDE_PDViewer* pViewer = pHost->GetViewer();
  // The sample asks for single pages; scrolling is shown continuous.
  EXPECT_EQ(pViewer->GetPageLayoutMode(), 0);
  EXPECT_TRUE(Frame()->OnCommand(CPE_Preview::ID_VIEW_CONTINUOUS));
  pHost->FinishRendering();
  ASSERT_EQ(pViewer->GetPageLayoutMode(), 1);
  const int top = pViewer->GetScrollY();
  Wheel(pHost, -120);
  EXPECT_EQ(pViewer->GetScrollY(), top + 120);
  EXPECT_EQ(pHost->GetScrollBarCtrl(SB_VERT)->value(), top + 120);
  Wheel(pHost, 120);
  EXPECT_EQ(pViewer->GetScrollY(), top);
  // The scroll bar moves the view.
  pHost->GetScrollBarCtrl(SB_VERT)->setValue(500);
  EXPECT_EQ(pViewer->GetScrollY(), 500);

  const double before = pViewer->GetZoom();
  const std::vector<double> steps = BuildZoomSteps(pViewer);
  int mode = 0;
  const double next = FindZoomStep(steps, 1, before, pViewer, &mode);
  Wheel(pHost, 120, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(pViewer->GetZoom(), next);
  EXPECT_EQ(pViewer->GetZoomMode(), mode);
  Wheel(pHost, -120, Qt::ControlModifier);
  EXPECT_NEAR(pViewer->GetZoom(), before, 1e-9);
  // The frame's rendering runs from the timer until it ends.
  EXPECT_TRUE(fvtest::WaitFor([pHost] { return !pHost->IsRendering(); }));
}

TEST_F(PageView, LayoutCommandsOfTheViewMenuChangeTheFrame) {
  CPE_Preview* pHost = Open();
  ASSERT_NE(pHost, nullptr);
  IPDE_PDViewer* pViewer = pHost->GetViewer();
  QAction* pFacing = ViewMenuItem(CPE_Preview::ID_VIEW_CONTINUOUS_FACING);
  ASSERT_NE(pFacing, nullptr);
  EXPECT_TRUE(pFacing->isEnabled());
  EXPECT_FALSE(pFacing->isChecked());
  pFacing->trigger();
  EXPECT_EQ(pViewer->GetPageLayoutMode(), 3);
  EXPECT_TRUE(ViewMenuItem(CPE_Preview::ID_VIEW_CONTINUOUS_FACING)->isChecked());
  EXPECT_FALSE(ViewMenuItem(CPE_Preview::ID_VIEW_CONTINUOUS)->isChecked());
  // Fit visible is for the single-column layouts.
  EXPECT_FALSE(ViewMenuItem(CPE_Preview::ID_VIEW_FIT_VISIBLE)->isEnabled());
  // Pages 0 and 1 side by side; with the cover page, 0 alone above 1 and 2.
  pHost->FinishRendering();
  EXPECT_EQ(Rect(pViewer, 0).top, Rect(pViewer, 1).top);
  EXPECT_TRUE(Frame()->OnCommand(CPE_Preview::ID_VIEW_COVER_PAGE));
  EXPECT_TRUE(ViewMenuItem(CPE_Preview::ID_VIEW_COVER_PAGE)->isChecked());
  pHost->FinishRendering();
  EXPECT_LT(Rect(pViewer, 0).bottom, Rect(pViewer, 1).top);
  EXPECT_EQ(Rect(pViewer, 1).top, Rect(pViewer, 2).top);
  EXPECT_EQ(Rect(pViewer, 0).left, Rect(pViewer, 2).left);
  // Rotation turns the pages; the previous view comes back.
  const FX_RECT upright = Rect(pViewer, 0);
  EXPECT_TRUE(Frame()->OnCommand(CPE_Preview::ID_VIEW_ROTATE_RIGHT));
  EXPECT_EQ(pViewer->GetRotation(), 1);
  EXPECT_GT(Rect(pViewer, 0).Width(), Rect(pViewer, 0).Height());
  EXPECT_TRUE(ViewMenuItem(CPE_Preview::ID_VIEW_PREVIOUS)->isEnabled());
  EXPECT_TRUE(Frame()->OnCommand(CPE_Preview::ID_VIEW_PREVIOUS));
  EXPECT_EQ(pViewer->GetRotation(), 0);
  EXPECT_EQ(Rect(pViewer, 0).Width(), upright.Width());
  // Zoom commands of the toolbar's View buttons.
  EXPECT_TRUE(Frame()->OnCommand(CPE_Preview::ID_VIEW_ACTUAL_SIZE));
  EXPECT_EQ(pViewer->GetZoom(), 1.0);
  EXPECT_TRUE(ViewMenuItem(CPE_Preview::ID_VIEW_ACTUAL_SIZE)->isChecked());
}

TEST_F(PageView, KeysScrollAndPageDownTurnsPagesInFitPage) {
  CPE_Preview* pHost = Open();
  ASSERT_NE(pHost, nullptr);
  IPDE_PDViewer* pViewer = pHost->GetViewer();
  const int top = pViewer->GetScrollY();
  QTest::keyClick(pHost, Qt::Key_Down);
  EXPECT_GT(pViewer->GetScrollY(), top);
  QTest::keyClick(pHost, Qt::Key_End);
  pHost->FinishRendering();
  EXPECT_EQ(pViewer->GetCurrentPage(), 2);
  QTest::keyClick(pHost, Qt::Key_Home);
  EXPECT_TRUE(Frame()->OnCommand(CPE_Preview::ID_VIEW_FIT_PAGE));
  pHost->FinishRendering();
  ASSERT_EQ(pViewer->GetCurrentPage(), 0);
  QTest::keyClick(pHost, Qt::Key_PageDown);
  pHost->FinishRendering();
  EXPECT_EQ(pViewer->GetCurrentPage(), 1);
  // Zooming in from the largest zoom does nothing.
  pHost->ApplyZoom(1, 64.0);
  QTest::keyClick(pHost, Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_EQ(pViewer->GetZoom(), 64.0);
}
