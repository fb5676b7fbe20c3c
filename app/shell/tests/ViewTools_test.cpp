// The hand and zoom tools on the page view window, driven by real mouse and
// key events: panning, clicks, full-screen page turns, marquee zoom.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLineEdit>
#include <QApplication>
#include <QCursor>
#include <QTest>

#include "api/CReader_AnnotHandlerMgr.h"
#include "api/IPDE_PDViewer.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_Tool.h"
#include "api/IReader_MousePtHandler.h"
#include "api/IPDE_PageView.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_AppState.h"
#include "app/core/CReader_HandToolHandler.h"
#include "app/core/CReader_ZoomToolHandler.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_View.h"
#include "app/shell/tests/shell_test_env.h"
#include "engine/pdf/CPDF_Annot.h"
#include "platform/ui/tool_feedback.h"

using fvtest::W;

namespace {

class ViewTools : public fvtest::ShellTest {
 protected:
  CPE_Preview* Open() {
    Start();
    if (!app_->OpenDocumentFile(W(CopySample("tools.pdf"))))
      return nullptr;
    CPE_View* pView = Frame()->GetActiveView();
    CPE_Preview* pPreview = pView ? pView->GetPreview() : nullptr;
    if (pPreview) {
      // The page view keeps the size given here, outside the window's
      // layout: its bars stay, so no new layout gives it another size.
      pPreview->SetOwnerFrame(nullptr);
      pPreview->resize(800, 600);
      pPreview->FinishRendering();
    }
    return pPreview;
  }
  void TearDown() override {
    CPE_AppState::Get().m_bFullScreen = 0;
    ShellTest::TearDown();
  }
  // A drag with the left button from `from` by `by`, in steps the way a hand moves.
  static void Drag(CPE_Preview* p, QPoint from, QPoint by) {
    QTest::mousePress(p, Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent half(QEvent::MouseMove, from + by / 2, p->mapToGlobal(from + by / 2), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(p, &half);
    QMouseEvent end(QEvent::MouseMove, from + by, p->mapToGlobal(from + by), Qt::NoButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(p, &end);
    QTest::mouseRelease(p, Qt::LeftButton, Qt::NoModifier, from + by);
  }
  static UINT Cursor(CPE_Preview* p) { return platform::GetWindowResourceCursor(p->GetSafeHwnd()); }
};

}  // namespace

TEST_F(ViewTools, TheHandPansByTheDragAndShowsTheClosedHandWhileDragging) {
  CPE_Preview* p = Open();
  ASSERT_NE(p, nullptr);
  IPDE_PDViewer* pViewer = p->GetViewer();
  ASSERT_EQ(app_->GetHost()->IsHandToolActive(), 1);
  p->ApplyZoom(1, 3.0);
  p->SetScrollX(300);
  p->SetScrollY(900, 0);
  p->FinishRendering();
  const int x0 = pViewer->GetScrollX();
  const int y0 = pViewer->GetScrollY();

  const QPoint from(400, 300);
  QTest::mousePress(p, Qt::LeftButton, Qt::NoModifier, from);
  EXPECT_EQ(Cursor(p), CReader_HandToolHandler::kClosedHandCursor);
  EXPECT_EQ(platform::GetCapture(), p->GetSafeHwnd());
  QMouseEvent move(QEvent::MouseMove, from + QPoint(10, 30), p->mapToGlobal(from + QPoint(10, 30)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(p, &move);
  QTest::mouseRelease(p, Qt::LeftButton, Qt::NoModifier, from + QPoint(10, 30));
  // The content follows the hand: 10 right and 30 down shows what lay up left.
  EXPECT_EQ(pViewer->GetScrollX(), x0 - 10);
  EXPECT_EQ(pViewer->GetScrollY(), y0 - 30);
  EXPECT_EQ(Cursor(p), CReader_HandToolHandler::kOpenHandCursor);
  EXPECT_EQ(platform::GetCapture(), nullptr);
}

TEST_F(ViewTools, InFullScreenAClickShowsTheNextPageAndARightPressThePrevious) {
  CPE_Preview* p = Open();
  ASSERT_NE(p, nullptr);
  p->GoToPage(1);
  p->FinishRendering();
  ASSERT_EQ(p->GetCurrentPage(), 1);
  // Outside full screen a click turns no page.
  QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
  fvtest::RunEvents(5);
  p->FinishRendering();
  EXPECT_EQ(p->GetCurrentPage(), 1);

  // Full screen as the view enters it, not by setting the flag here.
  CPE_View* pView = Frame()->GetActiveView();
  ASSERT_EQ(pView->EnterFullScreen(), 1);
  p->FinishRendering();
  const QPoint at(p->width() / 2, p->height() / 2);
  const int before = p->GetCurrentPage();
  QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(Cursor(p), CReader_HandToolHandler::kFullScreenHandCursor);
  ASSERT_TRUE(fvtest::WaitFor([&] {
    p->FinishRendering();
    return p->GetCurrentPage() == before + 1;
  }));
  QTest::mousePress(p, Qt::RightButton, Qt::NoModifier, at);
  QTest::mouseRelease(p, Qt::RightButton, Qt::NoModifier, at);
  EXPECT_TRUE(fvtest::WaitFor([&] {
    p->FinishRendering();
    return p->GetCurrentPage() == before;
  }));
  // Once full screen is left, clicks turn no page again.
  Frame()->LeaveFullScreen();
  p->FinishRendering();
  QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, at);
  fvtest::RunEvents(5);
  p->FinishRendering();
  EXPECT_EQ(p->GetCurrentPage(), before);
}

TEST_F(ViewTools, TheZoomToolStepsOnAClickAndFillsTheWindowWithAMarquee) {
  CPE_Preview* p = Open();
  ASSERT_NE(p, nullptr);
  IPDE_PDViewer* pViewer = p->GetViewer();
  CPE_AppImpl* pHost = app_->GetHost();
  // The View menu's Marquee Zoom makes the zoom tool current.
  ASSERT_TRUE(Frame()->OnCommand(CPE_View::ID_TOOL_MARQUEE_ZOOM));
  CFX_ByteString name;
  ASSERT_EQ(pHost->GetCurrentTool()->GetName(name), "Marquee Zoom");
  p->ApplyZoom(1, 1.0);
  p->FinishRendering();

  // 8 x 5 pixels is a click: one preset step in.
  Drag(p, QPoint(300, 200), QPoint(8, 5));
  EXPECT_GT(pViewer->GetZoom(), 1.0);
  EXPECT_LT(pViewer->GetZoom(), 2.0);
  EXPECT_EQ(Cursor(p), CReader_ZoomToolHandler::kZoomInCursor);

  // A 160 x 50 marquee in the 800 x 600 window: width ratio 5 wins over 12.
  p->ApplyZoom(1, 1.0);
  p->FinishRendering();
  const int page = p->PageIndexAtPoint(280, 225);
  ASSERT_GE(page, 0);
  float px = 0;
  float py = 0;
  p->GetPageView(page)->DevicePointToPage(280, 225, px, py);
  Drag(p, QPoint(200, 200), QPoint(160, 50));
  EXPECT_NEAR(pViewer->GetZoom(), 5.0, 1e-6);
  // The marquee's centre comes to the window's centre.
  p->FinishRendering();
  int cx = 0;
  int cy = 0;
  p->GetPageView(page)->PagePointToDevice(px, py, cx, cy);
  EXPECT_NEAR(cx, 400, 3);
  EXPECT_NEAR(cy, 300, 3);
  RECT marquee;
  EXPECT_FALSE(platform::GetWindowMarquee(p->GetSafeHwnd(), &marquee));

  // Ctrl turns the direction and the cursor; a click steps out. Keys count
  // only while the pointer is over the document window.
  QCursor::setPos(Frame()->mapToGlobal(QPoint(-50, -50)));
  QTest::keyPress(p, Qt::Key_Control, Qt::ControlModifier);
  EXPECT_EQ(Cursor(p), CReader_ZoomToolHandler::kZoomInCursor);
  QTest::keyRelease(p, Qt::Key_Control, Qt::NoModifier);
  const double before = pViewer->GetZoom();
  QCursor::setPos(p->mapToGlobal(QPoint(300, 300)));
  QTest::keyPress(p, Qt::Key_Control, Qt::ControlModifier);
  EXPECT_EQ(Cursor(p), CReader_ZoomToolHandler::kZoomOutCursor);
  QTest::mouseClick(p, Qt::LeftButton, Qt::ControlModifier, QPoint(300, 300));
  EXPECT_LT(pViewer->GetZoom(), before);
  QTest::keyRelease(p, Qt::Key_Control, Qt::NoModifier);
  EXPECT_EQ(Cursor(p), CReader_ZoomToolHandler::kZoomInCursor);

  // At the largest zoom the empty magnifier shows and a click does nothing.
  p->ApplyZoom(1, 64.0);
  p->FinishRendering();
  QMouseEvent hover(QEvent::MouseMove, QPoint(300, 300), p->mapToGlobal(QPoint(300, 300)), Qt::NoButton,
                    Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(p, &hover);
  EXPECT_EQ(Cursor(p), CReader_ZoomToolHandler::kLimitCursor);
  QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
  EXPECT_DOUBLE_EQ(pViewer->GetZoom(), 64.0);
}

TEST(ZoomToolMarquee, ZoomOfAMarqueeTable) {
  struct Case {
    double z;
    int w, h, cw, ch, in;
    double expected;
  };
  const Case cases[] = {
      {1.0, 100, 50, 1000, 800, 1, 10.0},    // width ratio 10 beats height ratio 16
      {8.0, 100, 50, 1000, 800, 1, 64.0},    // stops at the largest zoom
      {1.0, 100, 50, 1000, 800, 0, 0.1},     // zooming out divides
      {0.5, 100, 50, 1000, 800, 0, 0.0833},  // and stops at the smallest
      {2.0, 0, 50, 1000, 800, 1, 2.0},       // an empty marquee keeps the zoom
  };
  for (const Case& c : cases)
    EXPECT_NEAR(CReader_ZoomToolHandler::MarqueeZoom(c.z, c.w, c.h, c.cw, c.ch, c.in), c.expected, 1e-9)
        << c.z << " " << c.w << "x" << c.h << " in=" << c.in;
}

TEST_F(ViewTools, AScreenReaderSeesTheDocumentAndItsPages) {
  CPE_Preview* p = Open();
  ASSERT_NE(p, nullptr);
  p->ChangeLayoutMode(1);
  p->ApplyZoom(1, 0.25);
  p->FinishRendering();
  QAccessibleInterface* pDoc = QAccessible::queryAccessibleInterface(p);
  ASSERT_NE(pDoc, nullptr);
  EXPECT_EQ(pDoc->role(), QAccessible::Document);
  EXPECT_TRUE(pDoc->state().readOnly);
  EXPECT_TRUE(pDoc->text(QAccessible::Description).endsWith("tools.pdf,3 Pages")) << pDoc->text(QAccessible::Description).toStdString();
  ASSERT_EQ(pDoc->childCount(), 3);
  QAccessibleInterface* pPage = pDoc->child(2);
  ASSERT_NE(pPage, nullptr);
  EXPECT_EQ(pPage->text(QAccessible::Description), "Page 3");
  EXPECT_EQ(pPage->role(), QAccessible::Client);
  EXPECT_EQ(pPage->parent(), pDoc);
  EXPECT_EQ(pDoc->indexOfChild(pPage), 2);
  EXPECT_FALSE(pPage->state().invisible);
  EXPECT_FALSE(pPage->rect().isEmpty());
  // A hit test in the middle of a page's place on screen finds that page.
  const QPoint centre = pPage->rect().center();
  EXPECT_EQ(pDoc->childAt(centre.x(), centre.y()), pPage);
  // The focus in the viewer is the page's own: no child. With the focus
  // in another window (the page-number box) the page names that window.
  Frame()->show();
  Frame()->activateWindow();
  p->setFocus();
  fvtest::RunEvents(10);
  ASSERT_EQ(QApplication::focusWidget(), p);
  EXPECT_EQ(pPage->focusChild(), nullptr);
  QLineEdit* pBox = Frame()->GetActiveView()->findChild<QLineEdit*>(QStringLiteral("PageNumber"));
  ASSERT_NE(pBox, nullptr);
  pBox->setFocus();
  fvtest::RunEvents(10);
  ASSERT_EQ(QApplication::focusWidget(), pBox);
  QAccessibleInterface* pFocus = pPage->focusChild();
  ASSERT_NE(pFocus, nullptr);
  EXPECT_EQ(pFocus->object(), pBox);
}

namespace {

class PlainAnnot : public CReader_Annot {
 public:
  PlainAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) : m_pPDFAnnot(pPDFAnnot), m_pPage(pPage) {}
  CPDF_Annot* GetPDFAnnot() override { return m_pPDFAnnot; }
  IPDE_PEPage* GetPage() override { return m_pPage; }

 private:
  CPDF_Annot* m_pPDFAnnot;
  IPDE_PEPage* m_pPage;
};

// Makes plain annotation objects whose device box is their "Rect" and which
// accept every hit inside it.
class RectAnnotMgr : public CReader_AnnotHandlerMgr {
 public:
  CReader_Annot* NewAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) override { return new PlainAnnot(pPDFAnnot, pPage); }
  FX_RECT& GetViewBBox(FX_RECT& rect, IPDE_PageView* pPageView, CReader_Annot* pAnnot) override {
    const CFX_FloatRect r = pAnnot->GetPDFAnnot()->GetRect();
    pPageView->PageRectToDevice(r.left, r.right, r.bottom, r.top, rect);
    return rect;
  }
  int HitTest(IPDE_PageView*, CReader_Annot*, const PDE_Point&) override { return 1; }
};

class ObjectHandler : public IReader_MousePtHandler {
 public:
  int OnLButtonDown(IPDE_PageView*, void* pObject, UINT, const PDE_Point&) override {
    auto* pAnnot = static_cast<CReader_Annot*>(pObject);
    hits.push_back(pAnnot->GetPDFAnnot()->GetSubType().c_str());
    return 1;
  }
  std::vector<std::string> hits;
};

class PressTool : public IPDE_Tool {
 public:
  CFX_ByteString& GetName(CFX_ByteString& name) override {
    name = "Press";
    return name;
  }
  int IsEnabled() override { return 1; }
  IReader_MousePtHandler* GetMousePtHandlerMgr() override { return &handler; }
  int OnLButtonDown(IPDE_PageView*, UINT, const PDE_Point&) override {
    ++presses;
    return 1;
  }
  ObjectHandler handler;
  int presses = 0;
};

class PointerObjects : public ViewTools {
 protected:
  RectAnnotMgr mgr_;
  PressTool tool_;
};

}  // namespace

TEST_F(PointerObjects, APressOnALinkGoesToTheToolsPointHandlerAndElsewhereToTheTool) {
  Start();
  CPE_AppImpl* pHost = app_->GetHost();
  pHost->SetAnnotHandlerMgr(&mgr_);
  pHost->RegisterTool(&tool_);
  pHost->SetCurrentTool(&tool_, 0, 0);
  ASSERT_TRUE(app_->OpenDocumentFile(W(CopySample("links.pdf"))));
  CPE_Preview* p = Frame()->GetActiveView()->GetPreview();
  p->SetOwnerFrame(nullptr);  // its own size, as above
  p->resize(800, 600);
  p->FinishRendering();
  // The first page's link spans [70 325.4 338.8 343.4].
  IPDE_PageView* pPageView = p->GetPageView(0);
  ASSERT_NE(pPageView, nullptr);
  ASSERT_NE(pPageView->GetPage()->GetPDFPage(), nullptr);  // makes the page's annotation objects
  int x = 0, y = 0;
  pPageView->PagePointToDevice(200, 334, x, y);
  ASSERT_TRUE(QRect(0, 0, 800, 600).contains(x, y)) << x << "," << y;

  QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
  EXPECT_EQ(tool_.handler.hits, std::vector<std::string>{"Link"});
  EXPECT_EQ(tool_.presses, 0);

  pPageView->PagePointToDevice(200, 380, x, y);
  QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
  EXPECT_EQ(tool_.handler.hits.size(), 1u);
  EXPECT_EQ(tool_.presses, 1);
}
