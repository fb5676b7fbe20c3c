// Ruler guides on the page view under every view rotation and with a page
// turned by its own /Rotate -90: adding from the rulers, the diagonal hit
// tolerance, the horizontal guide winning, press and release keeping the
// selection, Delete, dragging, dropping off the page, and the wheel held
// still during a drag.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWheelEvent>


#include "api/IPDE_PDViewer.h"
#include "api/IReader_MousePtHandler.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_PageViewImpl.h"
#include "app/core/app_host.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_RulerView.h"
#include "app/shell/CPE_ShowView.h"
#include "app/shell/CPE_View.h"
#include "app/shell/CPE_ViewPage.h"
#include "app/shell/tests/shell_test_env.h"
#include "testing/pdf_bytes.h"

using fvtest::W;

namespace {

// Two Letter pages; the first carries `rotate` as its /Rotate entry.
std::string TwoPages(int rotate) {
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>",
                                      "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
                                      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Rotate " +
                                          std::to_string(rotate) + " >>",
                                      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>"};
  return fvtest::MakePdfBytes(objects, "", "%PDF-1.4");
}

class PageGuides : public fvtest::ShellTest {};

size_t GuideCount(CPE_PageViewImpl* pView) { return pView->GetHorzGuides().size() + pView->GetVertGuides().size(); }

}  // namespace

TEST_F(PageGuides, HitDragDropAndDeleteUnderEveryRotation) {
  struct Case {
    int viewTurns;
    int pageRotate;
  };
  const Case cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, -90}, {1, -90}};
  Start();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "view " << c.viewTurns << " page " << c.pageRotate);
    ASSERT_TRUE(app_->OpenDocumentFile(W(WriteFile("g" + std::to_string(n++) + ".pdf", TwoPages(c.pageRotate)))));
    CPE_View* pDocView = Frame()->GetActiveView();
    CPE_Preview* pPreview = pDocView->GetPreview();
    CPE_ShowView* pShow = pDocView->GetShowView();
    pPreview->ChangeLayoutMode(0);
    pPreview->ApplyZoom(1, 0.5);
    for (int i = 0; i < c.viewTurns; ++i)
      pPreview->RotateClockwise();
    pPreview->GoToPage(0, 1);
    pPreview->FinishRendering();
    ASSERT_EQ(pPreview->GetCurrentPage(), 0);
    CPE_PageViewImpl* pView = pPreview->GetViewPage(0)->GetPageView();
    ASSERT_NE(pView, nullptr);
    const bool turned = ((c.viewTurns % 2) == 1) != (c.pageRotate % 180 != 0);

    // Nothing is hit or added outside the page; a guide added with guides
    // hidden switches them on.
    const FX_RECT r = pPreview->GetPageDeviceRect(0);
    const int cx = (r.left + r.right) / 2;
    const int cy = (r.top + r.bottom) / 2;
    ASSERT_GT(r.Width(), 150);
    ASSERT_GT(r.Height(), 150);
    EXPECT_FALSE(pShow->GetGuidesShown());
    EXPECT_EQ(pPreview->AddGuideAtX(std::max(r.left, r.right) + 5), -1);
    const int gy = cy - 40;
    const int gx = cx + 50;
    ASSERT_GE(pPreview->AddGuideAtY(gy), 0);
    EXPECT_TRUE(pShow->GetGuidesShown());
    ASSERT_GE(pPreview->AddGuideAtX(gx), 0);
    // A horizontal screen line is a horizontal guide unless the page shows turned.
    EXPECT_EQ(pView->GetHorzGuides().size(), 1u);
    EXPECT_EQ(pView->GetVertGuides().size(), 1u);
    const int acrossKind = turned ? CPE_Preview::kVertGuide : CPE_Preview::kHorzGuide;
    const int alongKind = turned ? CPE_Preview::kHorzGuide : CPE_Preview::kVertGuide;

    // Two pixels off on both axes still hits; four does not; where both
    // lie under the pointer the horizontal guide wins.
    EXPECT_EQ(pPreview->GuideHitTest(cx - 60 + 2, gy + 2), acrossKind);
    EXPECT_EQ(pPreview->GuideHitTest(gx - 2, cy + 60 - 2), alongKind);
    EXPECT_EQ(pPreview->GuideHitTest(cx - 60 + 4, gy + 4), 0);
    EXPECT_EQ(pPreview->GuideHitTest(gx + 1, gy - 1), CPE_Preview::kHorzGuide);

    // Press and release without a move keeps the guide and its selection;
    // Delete removes it. The mouse handler drives the drag.
    IReader_MousePtHandler* pHandler = GetHostApp()->GetMousePtHandler("GuidesLine");
    ASSERT_NE(pHandler, nullptr);
    const PDE_Point onAcross{cx - 60, gy + 1};
    // Without a hit object the guides take no event.
    EXPECT_EQ(pHandler->OnLButtonDown(pView, nullptr, 0, onAcross), 0);
    EXPECT_FALSE(pPreview->IsDraggingGuide());
    EXPECT_EQ(pHandler->OnMouseMove(pView, nullptr, 0, onAcross), 0);
    EXPECT_EQ(pHandler->OnLButtonUp(pView, nullptr, 0, onAcross), 0);
    EXPECT_EQ(pHandler->OnLButtonDown(pView, pView, 0, onAcross), 1);
    EXPECT_EQ(pHandler->OnLButtonUp(pView, pView, 0, onAcross), 1);
    EXPECT_EQ(pPreview->GetGuideSelectionKind(), acrossKind);
    EXPECT_GE(pPreview->GetGuideSelectionIndex(), 0);
    EXPECT_EQ(GuideCount(pView), 2u);
    QTest::keyClick(pPreview, Qt::Key_Delete);
    EXPECT_EQ(GuideCount(pView), 1u);
    EXPECT_EQ(pPreview->GetGuideSelectionKind(), 0);
    EXPECT_EQ(pPreview->GuideHitTest(cx - 60, gy), 0);

    // A drag moves the remaining guide; the wheel does nothing meanwhile.
    EXPECT_EQ(pHandler->OnLButtonDown(pView, pView, 0, PDE_Point{gx, cy + 60}), 1);
    EXPECT_EQ(pHandler->OnMouseMove(pView, pView, 0, PDE_Point{gx - 30, cy + 60}), 1);
    EXPECT_TRUE(pPreview->IsDraggingGuide());
    EXPECT_EQ(GuideCount(pView), 0u);
    const int scrollY = pPreview->GetViewer()->GetScrollY();
    const int scrollX = pPreview->GetViewer()->GetScrollX();
    QWheelEvent wheel(QPointF(gx, cy), pPreview->mapToGlobal(QPointF(gx, cy)), QPoint(), QPoint(0, -360),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(pPreview, &wheel);
    EXPECT_EQ(pPreview->GetViewer()->GetScrollY(), scrollY);
    EXPECT_EQ(pPreview->GetViewer()->GetScrollX(), scrollX);
    EXPECT_EQ(pHandler->OnLButtonUp(pView, pView, 0, PDE_Point{gx - 30, cy + 60}), 1);
    EXPECT_FALSE(pPreview->IsDraggingGuide());
    EXPECT_EQ(GuideCount(pView), 1u);
    EXPECT_EQ(pPreview->GuideHitTest(gx - 30, cy + 60), alongKind);
    EXPECT_EQ(pPreview->GuideHitTest(gx, cy + 60), 0);

    // Dropped beside the page, the guide is gone.
    EXPECT_EQ(pHandler->OnLButtonDown(pView, pView, 0, PDE_Point{gx - 30, cy + 60}), 1);
    pHandler->OnMouseMove(pView, pView, 0, PDE_Point{std::max(r.left, r.right) + 10, cy + 60});
    pHandler->OnLButtonUp(pView, pView, 0, PDE_Point{std::max(r.left, r.right) + 10, cy + 60});
    EXPECT_EQ(GuideCount(pView), 0u);
    EXPECT_EQ(pPreview->GetGuideSelectionIndex(), -1);
    // A press away from every guide is left to the tool.
    EXPECT_EQ(pHandler->OnLButtonDown(pView, pView, 0, PDE_Point{cx, cy}), 0);
  }
}

TEST_F(PageGuides, ClearCommandsKeepASelectionOnAnotherPage) {
  Start();
  ASSERT_TRUE(app_->OpenDocumentFile(W(WriteFile("c.pdf", TwoPages(0)))));
  CPE_View* pDocView = Frame()->GetActiveView();
  CPE_Preview* pPreview = pDocView->GetPreview();
  CPE_ShowView* pShow = pDocView->GetShowView();
  pPreview->ChangeLayoutMode(0);
  pPreview->ApplyZoom(1, 0.5);
  pPreview->GoToPage(0, 1);
  pPreview->FinishRendering();
  const FX_RECT r = pPreview->GetPageDeviceRect(0);
  const int cx = (r.left + r.right) / 2;
  const int cy = (r.top + r.bottom) / 2;
  ASSERT_GE(pPreview->AddGuideAtY(cy), 0);
  ASSERT_GE(pPreview->AddGuideAtX(cx + 40), 0);
  // Guides paint blue; the selected one in the XOR of its pen and blue.
  const QRgb guide = qRgb(0, 0, 0xFA);
  const QRgb selected = qRgb(0x64, 0, 0xFA ^ 0xC8);
  EXPECT_EQ(pPreview->grab().toImage().pixel(cx - 30, cy), guide);
  EXPECT_EQ(pPreview->grab().toImage().pixel(cx + 40, cy + 30), guide);
  ASSERT_EQ(pPreview->BeginGuideDrag(cx, cy), CPE_Preview::kHorzGuide);
  pPreview->FinishGuideDrag(cx, cy);
  EXPECT_EQ(pPreview->grab().toImage().pixel(cx - 30, cy), selected);
  EXPECT_EQ(pPreview->grab().toImage().pixel(cx + 40, cy + 30), guide);
  // With guides hidden nothing is hit or picked.
  pShow->OnCommand(CPE_ShowView::ID_RULER_SHOW_GUIDES);
  EXPECT_EQ(pPreview->GuideHitTest(cx, cy), 0);
  EXPECT_EQ(pPreview->BeginGuideDrag(cx, cy), 0);
  pShow->OnCommand(CPE_ShowView::ID_RULER_SHOW_GUIDES);
  ASSERT_EQ(pPreview->BeginGuideDrag(cx, cy), CPE_Preview::kHorzGuide);
  pPreview->FinishGuideDrag(cx, cy);

  // Clearing the second page leaves the first page's selection alone.
  pPreview->GoToPage(1, 1);
  pPreview->FinishRendering();
  ASSERT_EQ(pPreview->GetCurrentPage(), 1);
  pShow->OnCommand(CPE_ShowView::ID_RULER_CLEAR_PAGE_GUIDES);
  EXPECT_EQ(pPreview->GetGuideSelectionPage(), 0);
  EXPECT_EQ(pPreview->GetGuideSelectionKind(), CPE_Preview::kHorzGuide);
  // The first page's guide cannot be picked from the second page.
  EXPECT_EQ(pPreview->GuideHitTest(cx, cy), 0);
  pShow->OnCommand(CPE_ShowView::ID_RULER_CLEAR_ALL_GUIDES);
  EXPECT_EQ(pPreview->GetGuideSelectionKind(), 0);
  EXPECT_EQ(pPreview->GetGuideSelectionIndex(), -1);
  EXPECT_TRUE(pPreview->GetViewPage(0)->GetPageView()->GetHorzGuides().empty());
}

TEST_F(PageGuides, TheMouseDragsAGuideWithTheDefaultTool) {
  Start();
  ASSERT_TRUE(app_->OpenDocumentFile(W(WriteFile("m.pdf", TwoPages(0)))));
  CPE_Preview* pPreview = Frame()->GetActiveView()->GetPreview();
  pPreview->ChangeLayoutMode(0);
  pPreview->ApplyZoom(1, 0.5);
  pPreview->GoToPage(0, 1);
  pPreview->FinishRendering();
  const FX_RECT r = pPreview->GetPageDeviceRect(0);
  const int cx = (r.left + r.right) / 2;
  const int cy = (r.top + r.bottom) / 2;
  ASSERT_GE(pPreview->AddGuideAtY(cy), 0);
  QTest::mousePress(pPreview, Qt::LeftButton, Qt::NoModifier, QPoint(cx, cy + 1));
  QTest::mouseMove(pPreview, QPoint(cx, cy + 40));
  QTest::mouseRelease(pPreview, Qt::LeftButton, Qt::NoModifier, QPoint(cx, cy + 40));
  EXPECT_EQ(pPreview->GuideHitTest(cx, cy), 0);
  EXPECT_EQ(pPreview->GuideHitTest(cx, cy + 40), CPE_Preview::kHorzGuide);
  EXPECT_EQ(pPreview->GetGuideSelectionKind(), CPE_Preview::kHorzGuide);
  // A click away from the guides drops the selection.
  QTest::mouseClick(pPreview, Qt::LeftButton, Qt::NoModifier, QPoint(cx + 20, cy - 60));
  EXPECT_EQ(pPreview->GetGuideSelectionKind(), 0);
}

TEST_F(PageGuides, RulersAddGuidesByDoubleClickAndByDraggingOntoThePage) {
  Start();
  ASSERT_TRUE(app_->OpenDocumentFile(W(WriteFile("r.pdf", TwoPages(0)))));
  CPE_View* pDocView = Frame()->GetActiveView();
  CPE_Preview* pPreview = pDocView->GetPreview();
  CPE_ShowView* pShow = pDocView->GetShowView();
  pShow->SetRulersShown(1);
  pPreview->ChangeLayoutMode(0);
  pPreview->ApplyZoom(1, 0.5);
  pPreview->GoToPage(0, 1);
  pPreview->FinishRendering();
  CPE_PageViewImpl* pView = pPreview->GetViewPage(0)->GetPageView();
  const FX_RECT r = pPreview->GetPageDeviceRect(0);
  const int cx = (r.left + r.right) / 2;
  const int cy = (r.top + r.bottom) / 2;
  QWidget* pTop = pShow->GetHorizontalRuler();
  QWidget* pLeft = pShow->GetVerticalRuler();
  ASSERT_TRUE(pTop->isVisible());
  // A double-click on the top ruler: a vertical guide at that x.
  const QPoint onTop = pTop->mapFromGlobal(pPreview->mapToGlobal(QPoint(cx, 0)));
  QTest::mouseDClick(pTop, Qt::LeftButton, Qt::NoModifier, QPoint(onTop.x(), 5));
  ASSERT_EQ(pView->GetVertGuides().size(), 1u);
  EXPECT_EQ(pPreview->GuideHitTest(cx, cy), CPE_Preview::kVertGuide);
  // A drag from the left ruler released over the page: another vertical guide.
  // While it moves, a line runs down the page and the rulers mark the pointer.
  const QPoint onPage = pLeft->mapFromGlobal(pPreview->mapToGlobal(QPoint(cx - 50, cy)));
  auto* pLeftRuler = static_cast<CPE_RulerView*>(pLeft);
  QTest::mousePress(pLeft, Qt::LeftButton, Qt::NoModifier, QPoint(5, 50));
  EXPECT_TRUE(pShow->IsDraggingGuide());
  QTest::mouseMove(pLeft, onPage);
  EXPECT_EQ(pLeftRuler->HasDragLine(), 1);
  EXPECT_FALSE(pShow->GetHorizontalRuler()->GetCrossHair().GetShapes().empty());
  QTest::mouseRelease(pLeft, Qt::LeftButton, Qt::NoModifier, onPage);
  EXPECT_FALSE(pShow->IsDraggingGuide());
  EXPECT_EQ(pLeftRuler->HasDragLine(), 0);
  EXPECT_EQ(pView->GetVertGuides().size(), 2u);
  // A press that never moved adds nothing, even released over the page.
  QTest::mousePress(pLeft, Qt::LeftButton, Qt::NoModifier, QPoint(5, 50));
  QTest::mouseRelease(pLeft, Qt::LeftButton, Qt::NoModifier,
                      pLeft->mapFromGlobal(pPreview->mapToGlobal(QPoint(cx + 50, cy))));
  EXPECT_EQ(pView->GetVertGuides().size(), 2u);
  // Released beside the page, nothing is added.
  const QPoint beside = pTop->mapFromGlobal(pPreview->mapToGlobal(QPoint(cx, std::max(r.top, r.bottom) + 20)));
  QTest::mousePress(pTop, Qt::LeftButton, Qt::NoModifier, QPoint(50, 5));
  QTest::mouseMove(pTop, beside);
  QTest::mouseRelease(pTop, Qt::LeftButton, Qt::NoModifier, beside);
  EXPECT_TRUE(pView->GetHorzGuides().empty());
}
