// Split document windows, the page-number box shown after scrolling, and web
// addresses written as plain text on a page.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTest>

#include "api/CCmdUI.h"
#include "api/IPDE_PDViewer.h"
#include "api/IPDE_Tool.h"
#include "api/IReader_UIMgr.h"
#include "app/core/CPE_DocViewImpl.h"
#include "api/IReader_CustomViewer.h"
#include "app/core/CPDF_LinkInfoExt.h"
#include "app/core/CPE_HistoryEx.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/CPE_Preferences.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_ChildFrame.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_PageNumView.h"
#include "app/shell/CPE_PaneReBar.h"
#include "app/shell/CPE_PreViewToolPane.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_RulerView.h"
#include "app/shell/ruler_ticks.h"
#include "app/shell/CPE_ShowView.h"
#include "app/shell/CPE_Splitter.h"
#include "app/shell/CPE_ThumbViewer.h"
#include "app/shell/CPE_View.h"
#include "app/shell/CPE_ViewPage.h"
#include "app/shell/shell_routines.h"
#include "app/shell/tests/shell_test_env.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_handles.h"
#include "testing/pdf_bytes.h"
#include "app/core/text_services_host.h"
#include "print/text/CPDE_TextLinkImpl.h"
#include "print/text/CPDE_TextPageImpl.h"

using fvtest::W;

namespace {

// Letter pages; page i shows `lines[i]` (or "Page n") in Helvetica 12.
std::string MakeTextPdf(int pages, const std::vector<std::string>& lines = {}) {
  std::vector<std::string> bodies;
  bodies.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  std::string kids;
  for (int i = 0; i < pages; ++i)
    kids += std::to_string(4 + 2 * i) + " 0 R ";
  bodies.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
  bodies.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  for (int i = 0; i < pages; ++i) {
    bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> "
                     "/Contents " + std::to_string(5 + 2 * i) + " 0 R >>");
    const std::string text = static_cast<size_t>(i) < lines.size() ? lines[static_cast<size_t>(i)]
                                                                   : "Page " + std::to_string(i + 1);
    const std::string content = "BT /F1 12 Tf 72 700 Td (" + text + ") Tj ET";
    bodies.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  }
  return fvtest::MakePdfBytes(bodies);
}

class StateCmdUI : public CCmdUI {
 public:
  explicit StateCmdUI(UINT nID) { m_nID = nID; }
  void Enable(BOOL bOn) override { enabled = bOn ? 1 : 0; }
  void SetCheck(int nCheck) override { checked = nCheck; }
  void SetText(const CFX_WideString&) override {}
  int enabled = -1;
  int checked = -1;
};

class NamedViewer : public IReader_CustomViewer {
 public:
  CFX_ByteString& GetName(CFX_ByteString& name) override {
    name = "Text View";
    return name;
  }
};

class SplitView : public fvtest::ShellTest {
 protected:
  void SetUp() override {
    fvtest::ShellTest::SetUp();
    saved_ = GetProgramStarter();
    GetProgramStarter() = [this](const std::vector<std::string>& argv) {
      started_.push_back(argv);
      return TRUE;
    };
  }
  void TearDown() override {
    GetProgramStarter() = saved_;
    CPE_Preferences::Get().m_bExtractURL = 1;
    CPE_Preferences::Get().m_bMailWarning = 1;
    fvtest::ShellTest::TearDown();
  }
  CPE_Preview* OpenPdf(const std::string& name, const std::string& bytes) {
    if (!app_)
      Start();
    if (!app_->OpenDocumentFile(W(WriteFile(name, bytes))))
      return nullptr;
    CPE_ChildFrame* pFrame = Frame()->GetActiveChildFrame();
    if (pFrame)
      pFrame->resize(900, 700);
    fvtest::RunEvents(20);
    CPE_View* pView = Frame()->GetActiveView();
    CPE_Preview* pPreview = pView ? pView->GetPreview() : nullptr;
    if (pPreview)
      pPreview->FinishRendering();
    return pPreview;
  }
  CPE_Splitter* Splitter() const {
    CPE_ChildFrame* pFrame = Frame()->GetActiveChildFrame();
    return pFrame ? pFrame->GetSplitter() : nullptr;
  }
  std::vector<CPE_Preview*> Panes() const {
    std::vector<CPE_Preview*> panes;
    CPE_Splitter* pSplitter = Splitter();
    for (int r = 0; pSplitter && r < pSplitter->GetRowCount(); ++r) {
      for (int c = 0; c < pSplitter->GetColumnCount(); ++c)
        panes.push_back(pSplitter->GetPane(r, c)->GetPreview());
    }
    return panes;
  }
  static void Render(const std::vector<CPE_Preview*>& panes) {
    for (CPE_Preview* p : panes)
      p->FinishRendering();
  }
  StateCmdUI Update(UINT nID) {
    StateCmdUI ui(nID);
    Frame()->OnUpdateCommandUI(&ui);
    return ui;
  }

  ProgramStarter saved_;
  std::vector<std::vector<std::string>> started_;
};

}  // namespace

TEST_F(SplitView, ThePageNumberBoxShowsPageAndCountAfterAScrollForASecond) {
  CPE_Preview* pPreview = OpenPdf("many.pdf", MakeTextPdf(250));
  ASSERT_NE(pPreview, nullptr);
  pPreview->ChangeLayoutMode(1);
  pPreview->GoToPage(11, 1);
  pPreview->FinishRendering();
  CPE_PageNumView* pBox = pPreview->GetPageNumView();
  EXPECT_FALSE(pBox->isVisible());
  // A horizontal scroll shows nothing; a vertical one shows the box.
  pPreview->ScrollBy(0, 20, 0);
  pPreview->FinishRendering();
  ASSERT_TRUE(pBox->isVisible());
  EXPECT_EQ(pBox->GetPageText().toStdString(), "12");
  EXPECT_EQ(pBox->GetCountText().toStdString(), "250");
  int width = 0;
  int height = 0;
  pPreview->MeasurePageNumberBox(&width, &height);
  EXPECT_EQ(pBox->geometry(), QRect(pPreview->width() - width - 10, 30, width, height));
  // Number, grey bar and count side by side on the light grey box.
  const QImage image = pBox->grab().toImage();
  EXPECT_EQ(image.pixelColor(1, 1), QColor(0xD7, 0xD7, 0xD7));
  int bar = 0;
  for (int x = 0; x < image.width(); ++x)
    bar += image.pixelColor(x, image.height() / 2) == QColor(0x64, 0x64, 0x64) ? 1 : 0;
  EXPECT_EQ(bar, 2);
  EXPECT_TRUE(fvtest::WaitFor([&] { return !pBox->isVisible(); }, 3000));
}

// An unsplit window shows a bar only while the content needs it; a bar that
// is needed again at the room it left keeps its place, so that a fitted zoom
// does not make it come and go.
TEST_F(SplitView, AnUnsplitWindowShowsItsBarsOnlyWhenNeeded) {
  CPE_Preview* pPreview = OpenPdf("one.pdf", MakeTextPdf(1));
  ASSERT_NE(pPreview, nullptr);
  CPE_View* pView = pPreview->GetOwnerView();
  QScrollBar* pVert = pView->GetVerticalBar();
  QScrollBar* pHorz = pView->GetHorizontalBar();
  pPreview->SetZoom(3, 1.0, 0);  // fit page
  fvtest::RunEvents(30);
  EXPECT_TRUE(pVert->isHidden());
  EXPECT_TRUE(pHorz->isHidden());
  pPreview->SetZoom(1, 4.0, 0);
  fvtest::RunEvents(30);
  EXPECT_FALSE(pVert->isHidden());
  EXPECT_FALSE(pHorz->isHidden());
  EXPECT_TRUE(pVert->isEnabled());

  // Fitted again the bars go; asked for again at the room they left they
  // come back and stay, disabled, while that room holds.
  pPreview->SetZoom(3, 1.0, 0);
  fvtest::RunEvents(30);
  ASSERT_TRUE(pVert->isHidden());
  pPreview->EnableScrollBar(SB_VERT, ESB_ENABLE_BOTH);
  fvtest::RunEvents(30);
  pPreview->UpdateScrollBars();
  fvtest::RunEvents(30);
  EXPECT_FALSE(pVert->isHidden());
  EXPECT_FALSE(pVert->isEnabled()) << "the fitted page needs no bar";
  // A window of another size gives the bar its own decision again.
  Frame()->GetActiveChildFrame()->resize(800, 600);
  fvtest::RunEvents(30);
  EXPECT_TRUE(pVert->isHidden());
}

TEST_F(SplitView, BarsAModuleHidesStayHiddenUntilItShowsThem) {
  CPE_Preview* pPreview = OpenPdf("ten.pdf", MakeTextPdf(10));
  ASSERT_NE(pPreview, nullptr);
  IReader_UIMgr* pUIMgr = app_->GetHost()->GetUIMgr();
  CPE_ChildFrame* pFrame = Frame()->GetActiveChildFrame();
  CPE_View* pView = pPreview->GetOwnerView();
  CPE_Splitter* pSplitter = Splitter();
  auto barsHidden = [&] {
    if (pSplitter->GetRowCount() == 1)
      return pView->GetVerticalBar()->isHidden() && pView->GetHorizontalBar()->isHidden();
    return pSplitter->GetSharedBar(CPE_Splitter::kFirstVerticalBarId)->isHidden() &&
           pSplitter->GetSharedBar(CPE_Splitter::kFirstHorizontalBarId)->isHidden();
  };
  pPreview->SetZoom(1, 4.0, 0);
  fvtest::RunEvents(30);
  ASSERT_FALSE(barsHidden());

  // Another window's handle changes nothing.
  pUIMgr->ShowViewScrollBars(0, Frame()->GetSafeHwnd());
  fvtest::RunEvents(10);
  EXPECT_FALSE(barsHidden());

  pUIMgr->ShowViewScrollBars(0, pFrame->GetFrameHWnd());
  fvtest::RunEvents(10);
  EXPECT_TRUE(barsHidden());
  // Neither the pane needing them, a split nor full screen brings them back.
  pPreview->SetZoom(1, 6.0, 0);
  pPreview->UpdateScrollBars();
  fvtest::RunEvents(30);
  EXPECT_TRUE(barsHidden()) << "zoomed";
  Frame()->OnCommand(CPE_ChildFrame::ID_WINDOW_SPLIT);
  ASSERT_EQ(pSplitter->GetRowCount(), 2);
  Render(Panes());
  EXPECT_TRUE(barsHidden()) << "split";
  Frame()->OnCommand(CPE_ChildFrame::ID_WINDOW_SPLIT);
  ASSERT_EQ(pSplitter->GetRowCount(), 1);
  ASSERT_EQ(Frame()->EnterFullScreen(), 1);
  Frame()->LeaveFullScreen();
  fvtest::RunEvents(30);
  EXPECT_TRUE(barsHidden()) << "after full screen";

  // Shown again, they follow the pane's needs.
  pUIMgr->ShowViewScrollBars(1, pFrame->GetFrameHWnd());
  pPreview->UpdateScrollBars();
  fvtest::RunEvents(30);
  EXPECT_FALSE(barsHidden());
  EXPECT_EQ(pSplitter->AreScrollBarsHidden(), 0);
}

TEST_F(SplitView, ToolPanesOfModulesAreBandsAboveTheView) {
  CPE_Preview* pPreview = OpenPdf("one.pdf", MakeTextPdf(1));
  ASSERT_NE(pPreview, nullptr);
  IReader_UIMgr* pUIMgr = app_->GetHost()->GetUIMgr();
  CPE_ChildFrame* pFrame = Frame()->GetActiveChildFrame();
  EXPECT_EQ(pFrame->GetPaneReBar(), nullptr);
  const int viewTop = pFrame->GetSplitter()->mapTo(pFrame, QPoint(0, 0)).y();

  auto makePane = [](int width, int height) {
    auto* pPane = new QWidget();
    pPane->setFixedSize(width, height);
    return pPane;
  };
  QWidget* pFirst = makePane(120, 24);
  QWidget* pSecond = makePane(80, 30);
  QWidget* pThird = makePane(60, 20);
  QPointer<QWidget> pOther = makePane(50, 20);
  // Not a document window: nothing.
  pUIMgr->AddToolPane(Frame()->GetSafeHwnd(), platform::GetWidgetHandle(pOther), 0);
  EXPECT_EQ(pOther->parentWidget(), nullptr);
  delete pOther;

  pUIMgr->AddToolPane(pFrame->GetFrameHWnd(), platform::GetWidgetHandle(pFirst), 0);
  pUIMgr->AddToolPane(pFrame->GetFrameHWnd(), platform::GetWidgetHandle(pSecond), CPE_PaneReBar::kChildEdge);
  pUIMgr->AddToolPane(pFrame->GetFrameHWnd(), platform::GetWidgetHandle(pThird), CPE_PaneReBar::kBreak);
  fvtest::RunEvents(20);
  CPE_PaneReBar* pBands = pFrame->GetPaneReBar();
  ASSERT_NE(pBands, nullptr);
  EXPECT_EQ(platform::GetDlgCtrlID(platform::WindowFromWidget(pBands)), CPE_PaneReBar::kBarId);
  ASSERT_NE(pBands, nullptr);
  ASSERT_EQ(pBands->GetBandCount(), 3);
  EXPECT_EQ(pFirst->parentWidget(), pBands);
  EXPECT_EQ(pBands->GetRowCount(), 2);

  // First row: the first pane after a gripper, a band border, the second
  // pane 2 px inside its band (the row 34 px high) taking the rest of the row.
  const QRect first = pBands->GetBandRect(0);
  const QRect second = pBands->GetBandRect(1);
  const QRect third = pBands->GetBandRect(2);
  EXPECT_EQ(first, QRect(0, 0, CPE_PaneReBar::kGripperWidth + 120, 34));
  EXPECT_EQ(pFirst->geometry().topLeft(), QPoint(CPE_PaneReBar::kGripperWidth, 0));
  EXPECT_EQ(second.left(), first.right() + 1 + CPE_PaneReBar::kBorder);
  EXPECT_EQ(second.right(), pBands->width() - 1);
  EXPECT_EQ(pSecond->geometry().top(), 2);
  // Second row under a border.
  EXPECT_EQ(third.top(), 34 + CPE_PaneReBar::kBorder);
  EXPECT_EQ(third.height(), 20);
  EXPECT_EQ(pBands->height(), 34 + CPE_PaneReBar::kBorder + 20 + 1);

  // The area sits at the frame's top and the view moved down under it.
  EXPECT_EQ(pBands->mapTo(pFrame, QPoint(0, 0)).y(), viewTop);
  EXPECT_EQ(pFrame->GetSplitter()->mapTo(pFrame, QPoint(0, 0)).y(), viewTop + pBands->height());

  // A pane that goes takes its band along; one pane left has no gripper.
  delete pSecond;
  delete pThird;
  fvtest::RunEvents(10);
  EXPECT_EQ(pBands->GetBandCount(), 1);
  EXPECT_EQ(pBands->HasGripper(0), 0);
  EXPECT_EQ(pBands->height(), 24 + 1);
}

TEST_F(SplitView, SplitAndSpreadsheetSplitMakePanesWithSharedBars) {
  CPE_Preview* pFirst = OpenPdf("ten.pdf", MakeTextPdf(10));
  ASSERT_NE(pFirst, nullptr);
  CPE_Splitter* pSplitter = Splitter();
  ASSERT_NE(pSplitter, nullptr);
  CPE_View* pFirstView = pFirst->GetOwnerView();
  EXPECT_EQ(pSplitter->GetSharedBar(CPE_Splitter::kFirstVerticalBarId), nullptr);
  EXPECT_EQ(pFirst->GetScrollBarCtrl(SB_VERT), pFirstView->GetVerticalBar());
  EXPECT_EQ(Update(CPE_ChildFrame::ID_WINDOW_SPLIT).checked, 0);

  // Split: two rows, each with its own vertical bar; the first row scrolls
  // sideways with bar 59905, the second with the column's bar 59904.
  pFirst->GoToPage(3, 1);
  pFirst->FinishRendering();
  Frame()->OnCommand(CPE_ChildFrame::ID_WINDOW_SPLIT);
  ASSERT_EQ(pSplitter->GetRowCount(), 2);
  ASSERT_EQ(pSplitter->GetColumnCount(), 1);
  std::vector<CPE_Preview*> panes = Panes();
  Render(panes);
  EXPECT_EQ(Update(CPE_ChildFrame::ID_WINDOW_SPLIT).checked, 1);
  EXPECT_EQ(Update(CPE_ChildFrame::ID_WINDOW_SPREADSHEET_SPLIT).checked, 0);
  EXPECT_EQ(panes[1]->GetCurrentPage(), 3);
  EXPECT_EQ(panes[1]->GetViewer()->GetZoom(), pFirst->GetViewer()->GetZoom());
  EXPECT_EQ(pFirst->GetScrollBarCtrl(SB_HORZ), pSplitter->GetSharedBar(CPE_Splitter::kExtraHorizontalBarId));
  EXPECT_EQ(panes[1]->GetScrollBarCtrl(SB_HORZ), pSplitter->GetSharedBar(CPE_Splitter::kFirstHorizontalBarId));
  EXPECT_EQ(panes[1]->GetScrollBarCtrl(SB_VERT), pSplitter->GetSharedBar(CPE_Splitter::kFirstVerticalBarId + 1));
  EXPECT_FALSE(pFirstView->GetVerticalBar()->isVisibleTo(pFirstView));
  // Outside four-pane mode the rows move on their own.
  const int y0 = pFirst->GetViewer()->GetScrollY();
  QScrollBar* pSecondBar = pSplitter->GetSharedBar(CPE_Splitter::kFirstVerticalBarId + 1);
  pSecondBar->setValue(pSecondBar->value() + 40);
  EXPECT_EQ(panes[1]->GetViewer()->GetScrollY(), pSecondBar->value());
  EXPECT_EQ(pFirst->GetViewer()->GetScrollY(), y0);
  EXPECT_EQ(CPE_Splitter::IsSynchronised(pFirstView), 0);
  // A pane's view that goes keeps the first view: it shows the other row.
  panes[1]->GoToPage(7, 1);
  panes[1]->FinishRendering();
  pSplitter->DeleteRow(0);
  ASSERT_EQ(pSplitter->GetRowCount(), 1);
  EXPECT_EQ(pSplitter->GetPane(0, 0), pFirstView);
  fvtest::RunEvents(20);
  pFirst->FinishRendering();
  EXPECT_EQ(pFirst->GetCurrentPage(), 7);
  EXPECT_EQ(pFirst->GetScrollBarCtrl(SB_VERT), pFirstView->GetVerticalBar());

  // Spreadsheet split: four panes in step; Split again leaves it.
  Frame()->OnCommand(CPE_ChildFrame::ID_WINDOW_SPREADSHEET_SPLIT);
  ASSERT_EQ(pSplitter->GetRowCount(), 2);
  ASSERT_EQ(pSplitter->GetColumnCount(), 2);
  EXPECT_EQ(Update(CPE_ChildFrame::ID_WINDOW_SPREADSHEET_SPLIT).checked, 1);
  EXPECT_EQ(CPE_Splitter::IsSynchronised(pFirstView), 1);
  for (CPE_Preview* p : Panes())
    EXPECT_EQ(p->IsSplitSync(), 1);
  EXPECT_EQ(Panes()[3]->GetScrollBarCtrl(SB_VERT), pSplitter->GetSharedBar(CPE_Splitter::kFirstVerticalBarId + 1));
  EXPECT_EQ(Panes()[3]->GetScrollBarCtrl(SB_HORZ), pSplitter->GetSharedBar(CPE_Splitter::kFirstHorizontalBarId + 1));
  Frame()->OnCommand(CPE_ChildFrame::ID_WINDOW_SPLIT);
  EXPECT_EQ(pSplitter->IsFourPaneMode(), 0);
  EXPECT_EQ(pSplitter->GetRowCount(), 2);
  EXPECT_EQ(pSplitter->GetColumnCount(), 1);
  Frame()->OnCommand(CPE_ChildFrame::ID_WINDOW_SPLIT);
  EXPECT_EQ(pSplitter->GetRowCount(), 1);
  EXPECT_EQ(pSplitter->GetPane(0, 0), pFirstView);
  EXPECT_EQ(app_->GetHost()->GetActiveDocument()->GetActiveDocView(),
            static_cast<IPDE_DocView*>(pFirstView->GetDocViewImpl()));
}

TEST_F(SplitView, FourPanesFollowZoomRotationHistoryAndPagesWithoutLooping) {
  CPE_Preview* pFirst = OpenPdf("ten.pdf", MakeTextPdf(10));
  ASSERT_NE(pFirst, nullptr);
  Frame()->OnCommand(CPE_ChildFrame::ID_WINDOW_SPREADSHEET_SPLIT);
  std::vector<CPE_Preview*> panes = Panes();
  ASSERT_EQ(panes.size(), 4u);
  Render(panes);
  // The synchronised panes show single pages at one zoom: the layouts and
  // fit zooms are off.
  for (const UINT nID : {CPE_Preview::ID_VIEW_CONTINUOUS, CPE_Preview::ID_VIEW_FACING,
                         CPE_Preview::ID_VIEW_CONTINUOUS_FACING, CPE_Preview::ID_VIEW_FIT_PAGE,
                         CPE_Preview::ID_VIEW_FIT_WIDTH, CPE_Preview::ID_VIEW_FIT_VISIBLE})
    EXPECT_EQ(Update(nID).enabled, 0) << nID;
  for (CPE_Preview* p : panes) {
    EXPECT_EQ(p->GetViewer()->GetPageLayoutMode(), 0);
    EXPECT_EQ(p->GetViewer()->GetZoomMode(), 1);
    EXPECT_DOUBLE_EQ(p->GetViewer()->GetZoom(), pFirst->GetViewer()->GetZoom());
  }
  auto expectAll = [&](const char* what, const std::function<void(CPE_Preview*)>& check) {
    Render(panes);
    for (size_t i = 0; i < panes.size(); ++i) {
      SCOPED_TRACE(std::string(what) + ", pane " + std::to_string(i));
      check(panes[i]);
      EXPECT_EQ(panes[i]->IsSplitSync(), 1);
    }
  };
  panes[3]->SetZoom(1, 1.5, 1);
  expectAll("zoom", [](CPE_Preview* p) { EXPECT_DOUBLE_EQ(p->GetViewer()->GetZoom(), 1.5); });
  // One quarter turn each: a pane driven back would turn twice.
  panes[1]->RotateClockwise();
  expectAll("rotation", [](CPE_Preview* p) { EXPECT_EQ(p->GetViewer()->GetRotation(), 1); });
  panes[2]->GoToPage(6, 1);
  expectAll("page", [](CPE_Preview* p) { EXPECT_EQ(p->GetCurrentPage(), 6); });
  // A history step of one pane is taken over by the others.
  panes[3]->GoToPage(2, 1);
  panes[3]->FinishRendering();
  panes[3]->GetViewer()->PushViewState();
  panes[3]->GoToPage(8, 1);
  panes[3]->FinishRendering();
  panes[3]->GetViewer()->PushViewState();
  panes[3]->GoBack();
  panes[3]->FinishRendering();
  const int back = panes[3]->GetCurrentPage();
  EXPECT_EQ(back, 2);
  expectAll("history", [back](CPE_Preview* p) { EXPECT_EQ(p->GetCurrentPage(), back); });
  panes[1]->GoToPagePoint(4, 0, 700);
  expectAll("page point", [](CPE_Preview* p) { EXPECT_EQ(p->GetCurrentPage(), 4); });
  panes[2]->ToggleReverseView();
  expectAll("reverse order", [](CPE_Preview* p) { EXPECT_EQ(p->GetViewer()->GetReverseView(), 1); });
  panes[2]->ToggleReverseView();
  // Scrolling a pane moves the pane sharing its row's bar.
  const int y = panes[0]->GetViewer()->GetScrollY();
  panes[0]->ScrollBy(0, 30, 0);
  EXPECT_EQ(panes[1]->GetViewer()->GetScrollY(), panes[0]->GetViewer()->GetScrollY());
  EXPECT_NE(panes[0]->GetViewer()->GetScrollY(), y);

  // Panes render one after the other: a later pane waits for an earlier one.
  CPE_Splitter* pSplitter = Splitter();
  panes[0]->OnRenderStart();
  EXPECT_EQ(pSplitter->IsOtherPaneRendering(panes[0]), 0);
  EXPECT_EQ(pSplitter->IsOtherPaneRendering(panes[2]), 1);
  panes[0]->OnRenderFinished();
  EXPECT_EQ(pSplitter->IsOtherPaneRendering(panes[2]), 0);

  // Rulers shown in one pane show in every pane.
  panes[3]->GetOwnerView()->OnCommand(CPE_View::ID_VIEW_RULERS);
  for (CPE_Preview* p : panes)
    EXPECT_EQ(p->GetOwnerView()->GetShowView()->GetRulersShown(), 1);
  panes[0]->GetOwnerView()->GetShowView()->OnCommand(kRulerMillimeters);
  for (CPE_Preview* p : panes)
    EXPECT_EQ(p->GetOwnerView()->GetShowView()->GetVerticalRuler()->GetUnit(), kRulerMillimeters);

  // Removing a column and a row leaves one pane outside four-pane mode.
  pSplitter->DeleteColumn(1);
  EXPECT_EQ(pSplitter->IsFourPaneMode(), 1);
  pSplitter->DeleteRow(1);
  EXPECT_EQ(pSplitter->IsFourPaneMode(), 0);
  EXPECT_EQ(pFirst->GetSyncSplitter(), nullptr);
  EXPECT_EQ(Update(CPE_Preview::ID_VIEW_FIT_PAGE).enabled, 1);
}

TEST_F(SplitView, FourPanesSendTheViewHistoryStepsToTheTopLeftPane) {
  CPE_Preview* pFirst = OpenPdf("steps.pdf", MakeTextPdf(10));
  ASSERT_NE(pFirst, nullptr);
  // Making the four panes stops a running auto scroll first.
  pFirst->StartAutoScroll();
  ASSERT_TRUE(pFirst->IsAutoScrolling());
  Frame()->OnCommand(CPE_ChildFrame::ID_WINDOW_SPREADSHEET_SPLIT);
  std::vector<CPE_Preview*> panes = Panes();
  ASSERT_EQ(panes.size(), 4u);
  Render(panes);
  for (CPE_Preview* p : panes)
    EXPECT_FALSE(p->IsAutoScrolling());
  CPE_Splitter* pSplitter = Splitter();
  pSplitter->SetActivePane(pSplitter->GetPane(1, 1));
  ASSERT_EQ(Frame()->GetActiveView(), pSplitter->GetPane(1, 1));
  // Only the active bottom-right pane has a step forward (its own viewer
  // went back, unseen by the others): Next View follows the top-left pane,
  // which has none.
  panes[3]->GetViewer()->GoBack();
  ASSERT_TRUE(panes[3]->GetViewer()->CanGoForward());
  ASSERT_FALSE(panes[0]->GetViewer()->CanGoForward());
  EXPECT_EQ(Update(CPE_Preview::ID_VIEW_NEXT).enabled, 0);
  ASSERT_TRUE(panes[0]->GetViewer()->CanGoBack());
  EXPECT_EQ(Update(CPE_Preview::ID_VIEW_PREVIOUS).enabled, 1);
  Frame()->OnCommand(CPE_Preview::ID_VIEW_PREVIOUS);
  Render(panes);
  EXPECT_TRUE(panes[0]->GetViewer()->CanGoForward());
  EXPECT_EQ(Update(CPE_Preview::ID_VIEW_NEXT).enabled, 1);
  // Other commands still go to the active pane.
  EXPECT_EQ(Frame()->GetActiveChildFrame()->GetCommandPane(CPE_Preview::ID_VIEW_ROTATE_RIGHT),
            pSplitter->GetPane(1, 1));
}

TEST_F(SplitView, TheFileHistoryKeepsTheFirstPanesView) {
  Start();
  const std::string path = CopySample("history.pdf");
  ASSERT_TRUE(app_->OpenDocumentFile(W(path)));
  CPE_Preview* pFirst = Frame()->GetActiveView()->GetPreview();
  pFirst->FinishRendering();
  Frame()->OnCommand(CPE_ChildFrame::ID_WINDOW_SPLIT);
  ASSERT_EQ(Splitter()->GetRowCount(), 2);
  pFirst->GoToPage(1, 1);
  Panes()[1]->GoToPage(2, 1);
  Render(Panes());
  ASSERT_TRUE(Frame()->OnClose());
  CPE_FileHistory* pHistory = app_->GetHost()->GetFileHistory();
  ASSERT_GE(pHistory->GetCount(), 1);
  EXPECT_EQ(pHistory->GetAt(0)->Page, u"1");
}

TEST_F(SplitView, FullScreenShowsTheActivePaneAlone) {
  CPE_Preview* pFirst = OpenPdf("ten.pdf", MakeTextPdf(10));
  ASSERT_NE(pFirst, nullptr);
  Frame()->OnCommand(CPE_ChildFrame::ID_WINDOW_SPREADSHEET_SPLIT);
  CPE_Splitter* pSplitter = Splitter();
  CPE_Preview* pCorner = Panes()[3];
  pCorner->GoToPage(5, 1);
  Render(Panes());
  pSplitter->SetActivePane(pCorner->GetOwnerView());
  EXPECT_EQ(Frame()->GetActiveView(), pCorner->GetOwnerView());
  ASSERT_EQ(Frame()->EnterFullScreen(), 1);
  EXPECT_EQ(pSplitter->GetRowCount(), 1);
  EXPECT_EQ(pSplitter->GetColumnCount(), 1);
  EXPECT_EQ(pSplitter->IsFourPaneMode(), 0);
  EXPECT_EQ(Update(CPE_ChildFrame::ID_WINDOW_SPLIT).enabled, 0);
  pFirst->FinishRendering();
  EXPECT_EQ(pFirst->GetCurrentPage(), 5);
  Frame()->LeaveFullScreen();
}

TEST_F(SplitView, SplittingIsRefusedUnderTheTextView) {
  CPE_Preview* pFirst = OpenPdf("three.pdf", MakeTextPdf(3));
  ASSERT_NE(pFirst, nullptr);
  NamedViewer textView;
  CPE_DocumentImpl* pDoc = pFirst->GetOwnerView()->GetDocument()->GetDocumentImpl();
  pDoc->SetCustomViewer(&textView);
  EXPECT_EQ(Update(CPE_ChildFrame::ID_WINDOW_SPLIT).enabled, 0);
  Frame()->OnCommand(CPE_ChildFrame::ID_WINDOW_SPLIT);
  Frame()->OnCommand(CPE_ChildFrame::ID_WINDOW_SPREADSHEET_SPLIT);
  EXPECT_EQ(Splitter()->GetRowCount(), 1);
  EXPECT_EQ(Splitter()->GetColumnCount(), 1);
  pDoc->SetCustomViewer(nullptr);
  EXPECT_EQ(Update(CPE_ChildFrame::ID_WINDOW_SPLIT).enabled, 1);
  // Split first: the bar between the rows does not move under the Text View.
  Frame()->OnCommand(CPE_ChildFrame::ID_WINDOW_SPLIT);
  ASSERT_EQ(Splitter()->GetRowCount(), 2);
  auto* pRows = Splitter()->findChild<QSplitter*>();
  ASSERT_NE(pRows, nullptr);
  QSplitterHandle* pHandle = pRows->handle(1);
  ASSERT_NE(pHandle, nullptr);
  pDoc->SetCustomViewer(&textView);
  const QList<int> before = pRows->sizes();
  QTest::mousePress(pHandle, Qt::LeftButton, Qt::NoModifier, QPoint(5, 1));
  QMouseEvent move(QEvent::MouseMove, QPointF(5, 60), pHandle->mapToGlobal(QPointF(5, 60)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(pHandle, &move);
  QTest::mouseRelease(pHandle, Qt::LeftButton, Qt::NoModifier, QPoint(5, 60));
  EXPECT_EQ(pRows->sizes(), before);
  pDoc->SetCustomViewer(nullptr);
}

TEST(TextLinks, MailAddressesAndPermittedAddresses) {
  struct Case {
    const char16_t* text;
    int mail;
    int permitted;
  } cases[] = {
      {u"mailto:info@example.org", 1, 1},
      {u"info@example.org", 1, 0},
      {u"http://user@example.com/", 0, 1},   // the scan stops at the first '/'
      {u"http://example.com/a@b.c", 0, 1},
      {u"name@host", 0, 0},
      {u"a.b@host", 0, 0},                   // the '.' must follow the '@'
      {u"x@y.z?subject=hi", 1, 0},
      {u"https://example.com", 0, 1},
      {u"ftp://files.example.com/x", 0, 1},
      {u"file:///etc/passwd", 0, 0},
      {u"javascript:alert(1)", 0, 0},
      {u"http:", 0, 0},
  };
  for (const Case& c : cases) {
    const CFX_WideString text(c.text);
    EXPECT_EQ(LooksLikeMailAddress(text), c.mail) << text.UTF8Encode().c_str();
    EXPECT_EQ(IsURLPermitted(text), c.permitted) << text.UTF8Encode().c_str();
  }
}

TEST_F(SplitView, TextLinksAreFoundOpenedAndClickedWithTheHandTool) {
  // The page text and its links come from the text services, as in the editor.
  SetTextServiceFactories(&CPDE_TextPageImpl::CreateTextPage, nullptr, nullptr, &CPDE_TextLinkImpl::Create);
  struct Uninstall {
    ~Uninstall() { SetTextServiceFactories(nullptr, nullptr, nullptr, nullptr); }
  } uninstall;
  CPE_Preview* pPreview = OpenPdf(
      "links.pdf", MakeTextPdf(2, {"Read http://example.com/docs now", "Write to info@example.org please"}));
  ASSERT_NE(pPreview, nullptr);
  pPreview->ChangeLayoutMode(1);
  pPreview->SetZoom(1, 1.0, 1);
  pPreview->GoToPage(0, 1);
  pPreview->FinishRendering();
  // The centre of a link in client pixels, and the point on the page.
  auto centreOf = [&](CPDF_LinkInfoExt* pLink) {
    const CFX_FloatRect& r = pLink->m_Rects.front();
    int x = 0;
    int y = 0;
    pPreview->GetViewPage(pLink->m_nPageIndex)->PagePointToDevice((r.left + r.right) / 2, (r.top + r.bottom) / 2, &x, &y);
    return QPoint(x, y);
  };
  pPreview->BuildTextLinks(0);
  int px = 0;
  int py = 0;
  pPreview->GetViewPage(0)->PagePointToDevice(200, 704, &px, &py);
  CPDF_LinkInfoExt* pWeb = pPreview->FindTextLinkAt(px, py);
  ASSERT_NE(pWeb, nullptr);
  EXPECT_EQ(pWeb->GetDataType(), "TextLink");
  EXPECT_EQ(pWeb->m_wsURL.UTF8Encode(), "http://example.com/docs");
  const QPoint web = centreOf(pWeb);
  EXPECT_EQ(pPreview->FindTextLinkAt(web.x(), web.y() + 40), nullptr);
  CPE_Preferences::Get().m_bExtractURL = 0;
  EXPECT_EQ(pPreview->FindTextLinkAt(web.x(), web.y()), nullptr);
  CPE_Preferences::Get().m_bExtractURL = 1;

  // A click with the hand tool opens the address through xdg-open.
  CFX_ByteString tool;
  ASSERT_EQ(app_->GetHost()->GetCurrentTool()->GetName(tool), "Hand");
  QTest::mouseMove(pPreview, web);
  QTest::mouseClick(pPreview, Qt::LeftButton, Qt::NoModifier, web);
  EXPECT_EQ(started_, (std::vector<std::vector<std::string>>{{"xdg-open", "http://example.com/docs"}}));
  started_.clear();

  // A mail address only warns while the mail warning is on.
  pPreview->GoToPage(1, 1);
  pPreview->FinishRendering();
  pPreview->BuildTextLinks(1);
  pPreview->GetViewPage(1)->PagePointToDevice(140, 704, &px, &py);
  CPDF_LinkInfoExt* pMail = pPreview->FindTextLinkAt(px, py);
  ASSERT_NE(pMail, nullptr);
  EXPECT_EQ(pMail->m_wsURL.UTF8Encode(), "mailto:info@example.org");
  EXPECT_EQ(pPreview->OpenTextLink(pMail), 0);
  ASSERT_EQ(modal_.MessageBoxCalls().size(), 1u);
  EXPECT_NE(fvtest::U8(modal_.MessageBoxCalls().back().text).find("info@example.org"), std::string::npos);
  EXPECT_TRUE(started_.empty());
  CPE_Preferences::Get().m_bMailWarning = 0;
  EXPECT_EQ(pPreview->OpenTextLink(pMail), 1);
  EXPECT_EQ(started_, (std::vector<std::vector<std::string>>{{"xdg-open", "mailto:info@example.org"}}));
  // An address the program may not open is taken but not opened.
  started_.clear();
  CPDF_LinkInfoExt local;
  local.m_wsURL = u"file:///etc/passwd";
  EXPECT_EQ(pPreview->OpenTextLink(&local), 1);
  EXPECT_EQ(pPreview->OpenTextLink(nullptr), 0);
  EXPECT_TRUE(started_.empty());
}
// In a maximised window split in two rows, then in four panes: each pane's
// pages use the whole pane, and the window shows one document pane and one
// floating pane, those of the pane the user works in. Full screen shows
// that pane alone without bars and gives the split and the maximised
// window back when it ends.
TEST_F(SplitView, PanesFillTheirPlaceAndOnlyTheActivePaneShowsItsPanes) {
  CPE_Preview* pFirst = OpenPdf("ten.pdf", MakeTextPdf(10));
  ASSERT_NE(pFirst, nullptr);
  Frame()->showMaximized();
  Frame()->activateWindow();
  fvtest::RunEvents(30);
  CPE_Splitter* pSplitter = Splitter();
  auto check = [&](const char* what, size_t expectedPanes) {
    fvtest::RunEvents(30);
    const std::vector<CPE_Preview*> panes = Panes();
    ASSERT_EQ(panes.size(), expectedPanes) << what;
    CPE_View* pActive = pSplitter->GetActivePane();
    int documentPanes = 0;
    for (CPE_Preview* p : panes) {
      p->CreateFloatingToolPane();
      CPE_View* pView = p->GetOwnerView();
      SCOPED_TRACE(std::string(what) + ", pane at " + std::to_string(pView->x()) + "," + std::to_string(pView->y()));
      // The page view takes the whole width of its pane (but for the
      // pane's own bar when it is not split).
      const int bar = pView->GetVerticalBar()->isVisible() ? pView->GetVerticalBar()->width() : 0;
      EXPECT_EQ(p->width() + bar, pView->width());
      const bool active = pView == pActive;
      EXPECT_EQ(pView->GetToolPane()->isVisible(), active);
      if (!active) {
        EXPECT_FALSE(p->GetFloatingToolPane()->isVisible());
      }
      documentPanes += pView->GetToolPane()->isVisible() ? 1 : 0;
    }
    EXPECT_EQ(documentPanes, 1) << what;
  };
  // View > Split.
  Frame()->OnCommand(CPE_ChildFrame::ID_WINDOW_SPLIT);
  check("split", 2);
  // A click in the lower pane makes it the active one.
  CPE_Preview* pLower = Panes()[1];
  QTest::mouseClick(pLower, Qt::LeftButton, Qt::NoModifier, QPoint(pLower->width() / 2, pLower->height() / 2));
  pLower->setFocus();
  fvtest::RunEvents(20);
  ASSERT_EQ(pSplitter->GetActivePane(), pLower->GetOwnerView());
  check("lower pane active", 2);
  // View > Spreadsheet Split.
  Frame()->OnCommand(CPE_ChildFrame::ID_WINDOW_SPREADSHEET_SPLIT);
  check("four panes", 4);
  CPE_Preview* pCorner = Panes()[3];
  pCorner->setFocus();
  fvtest::RunEvents(20);
  check("corner active", 4);

  // Full screen: the corner pane alone, without scroll bars.
  ASSERT_EQ(Frame()->EnterFullScreen(), 1);
  fvtest::RunEvents(20);
  EXPECT_EQ(pSplitter->GetRowCount(), 1);
  EXPECT_FALSE(pFirst->GetOwnerView()->GetVerticalBar()->isVisible());
  Frame()->LeaveFullScreen();
  fvtest::RunEvents(30);
  EXPECT_TRUE(Frame()->isMaximized());
  EXPECT_EQ(pSplitter->IsFourPaneMode(), 1);
  check("after full screen", 4);
  // Back to one pane: its bars and panes come back.
  Frame()->OnCommand(CPE_ChildFrame::ID_WINDOW_SPREADSHEET_SPLIT);
  check("one pane", 1);
  EXPECT_TRUE(pFirst->GetOwnerView()->GetVerticalBar()->isVisible());
}

// Four panes stay single pages, a page flip of one pane turns the others
// to that page, and the scroll-box popup shows in the right column only.
TEST_F(SplitView, FourPanesKeepSinglePagesFollowAFlipAndShowThePopupOnTheRight) {
  CPE_Preview* pFirst = OpenPdf("ten.pdf", MakeTextPdf(10));
  ASSERT_NE(pFirst, nullptr);
  Frame()->OnCommand(CPE_ChildFrame::ID_WINDOW_SPREADSHEET_SPLIT);
  std::vector<CPE_Preview*> panes = Panes();
  ASSERT_EQ(panes.size(), 4u);
  Render(panes);
  const int y = panes[1]->GetViewer()->GetScrollY();
  panes[1]->ChangeLayoutMode(1);
  Render(panes);
  EXPECT_EQ(panes[1]->GetViewer()->GetPageLayoutMode(), 0);
  EXPECT_EQ(panes[1]->GetViewer()->GetScrollY(), y);

  panes[2]->OnPageShown(5);
  Render(panes);
  for (size_t i = 0; i < panes.size(); ++i) {
    if (i != 2)
      EXPECT_EQ(panes[i]->GetCurrentPage(), 5) << i;
    EXPECT_EQ(panes[i]->IsSplitSync(), 1) << i;
  }

  const int pos = panes[0]->GetViewer()->GetContentHeight() - 10;
  for (size_t i = 0; i < panes.size(); ++i) {
    SCOPED_TRACE(i);
    const bool left = i == 0 || i == 2;
    panes[i]->OnVScroll(SB_THUMBTRACK, pos);
    CPE_ThumbViewerHolder* pHolder = panes[i]->GetThumbHolder();
    ASSERT_NE(pHolder, nullptr);
    CPE_ThumbViewer* pPopup = pHolder->GetWindow();
    EXPECT_EQ(pPopup && pPopup->isVisible(), !left);
    panes[i]->OnVScroll(SB_THUMBPOSITION, pos);
    EXPECT_FALSE(pPopup && pPopup->isVisible());
  }
}
