// The page viewer in a document window: wheel and keys scroll, Ctrl+wheel
// steps the zoom along the ladder, and the View menu's commands change the
// layout, zoom and rotation.

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <sys/time.h>

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QTimer>
#include <QApplication>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "api/IPDE_CommentsAnnot.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_PDViewer.h"
#include "api/IPDE_SelectionHandler.h"
#include "api/IPDE_ToRenderPage.h"
#include "app/core/CPDE_ViewerImpl.h"
#include "app/core/zoom_steps.h"
#include "app/shell/CPE_PreViewToolPane.h"
#include "app/dialogs/shell/CPDF_DlgZoomToPage.h"
#include "app/shell/page_commands.h"
#include "api/IReader_PrintProvider.h"
#include "api/IPDE_PEPage.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_View.h"
#include "app/ui/uimgr/CBCGUIInfo.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/tests/shell_test_env.h"
#include "app/core/tests/page_fixture.h"
#include "testing/outside_tools.h"
#include "testing/pdf_bytes.h"
#include "api/CReader_Annot.h"
#include "api/CReader_AnnotHandlerMgr.h"
#include "api/IPDE_SelectionHandler.h"
#include "api/IReader_TextSelectTool.h"
#include "api/IReader_TextPage.h"
#include "app/core/text_services_host.h"
#include "engine/doc/CPDF_OCContext.h"
#include "engine/pdf/CPDF_Annot.h"
#include <QPaintEvent>
#include "api/CReader_ActionHandler.h"
#include "api/IReader_TransHandler.h"
#include "api/IReader_CustomViewer.h"
#include "app/core/CPE_DocumentImpl.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "api/CReader_Toolbar.h"
#include "api/CReader_ToolbarButton.h"
#include "api/IReader_UIMgr.h"
#include "platform/ui/key_codes.h"
#include "app/ui/ui_setup.h"
#include <QStyleFactory>
#include <QLineEdit>
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_HistoryEx.h"
#include "app/ui/toolbars/CPE_ToolbarUpdatePass.h"
#include "app/core/CPE_PageViewImpl.h"
#include "app/shell/CPE_ChildFrame.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_ShowView.h"
#include "app/shell/CPE_ViewPage.h"
#include "app/ui/uimgr/CPE_ActionCmdUI.h"
#include "engine/doc/CPDF_Action.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "platform/ui/DeviceContext.h"
#include "testing/needs.h"
#include "testing/test_paths.h"
#include "testing/outside_tools.h"

#include <QImage>
#include <QProcess>
#include <atomic>
#include <chrono>
#include <thread>
#include <filesystem>

using fvtest::W;

namespace {

// A PDF of US Letter pages with a line of text each; page rotatePage turned
// by 90 degrees; with actions, every page has open and close actions whose
// scripts name the page ("open 1", "close 1").
std::string MakePdf(int pages, int rotatePage = -1, bool actions = false, const std::string& catalogExtra = "",
                    const std::string& info = "", const std::vector<std::string>& pageExtra = {}) {
  std::vector<std::string> objects;
  objects.push_back("<< /Type /Catalog /Pages 2 0 R " + catalogExtra + ">>");
  std::string kids;
  for (int i = 0; i < pages; ++i)
    kids += std::to_string(4 + 2 * i) + " 0 R ";
  objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
  objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  for (int i = 0; i < pages; ++i) {
    std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> "
                       "/Contents " + std::to_string(5 + 2 * i) + " 0 R";
    if (i == rotatePage)
      page += " /Rotate 90";
    if (static_cast<size_t>(i) < pageExtra.size())
      page += " " + pageExtra[static_cast<size_t>(i)];
    if (actions)
      page += " /AA << /O << /S /JavaScript /JS (open " + std::to_string(i) + ") >> /C << /S /JavaScript /JS (close " +
              std::to_string(i) + ") >> >>";
    objects.push_back(page + " >>");
    const std::string content = "BT /F1 48 Tf 72 600 Td (Page " + std::to_string(i + 1) + ") Tj ET";
    objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  }
  if (!info.empty())
    objects.push_back(info);
  return fvtest::MakePdfBytes(objects, info.empty() ? "" : "/Info " + std::to_string(objects.size()) + " 0 R");
}

// Records the page actions the view runs; may ask for another page change
// from inside an action.
class RecordingActions : public CReader_ActionHandler {
 public:
  int DoActionWithTrigger(PDE_Value trigger, const CPDF_Action& action, int nKind, IPDE_PEDocument* pDoc) override {
    (void)trigger;
    (void)nKind;
    (void)pDoc;
    scripts.push_back(action.GetJavaScript().UTF8Encode().c_str());
    if (onAction)
      onAction();
    return 1;
  }
  std::vector<std::string> scripts;
  std::function<void()> onAction;
};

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
  QAction* ViewMenuItem(UINT nID) { return MenuItem(nID); }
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
  // A notch of 120 with three lines a notch scrolls 60 pixels; with page
  // scrolling (-1) a client height.
  CPE_Preview::SetWheelScrollLinesForTesting(3);
  Wheel(pHost, -120);
  EXPECT_EQ(pViewer->GetScrollY(), top + 60);
  EXPECT_EQ(pHost->GetScrollBarCtrl(SB_VERT)->value(), top + 60);
  Wheel(pHost, 120);
  EXPECT_EQ(pViewer->GetScrollY(), top);
  CPE_Preview::SetWheelScrollLinesForTesting(-1);
  Wheel(pHost, -120);
  EXPECT_EQ(pViewer->GetScrollY(), top + pHost->height());
  Wheel(pHost, 120);
  EXPECT_EQ(pViewer->GetScrollY(), top);
  CPE_Preview::SetWheelScrollLinesForTesting(0);
  // The scroll bar moves the view.
  pHost->GetScrollBarCtrl(SB_VERT)->setValue(500);
  EXPECT_EQ(pViewer->GetScrollY(), 500);

  const double before = pViewer->GetZoom();
  const std::vector<double> steps = BuildZoomSteps(pViewer);
  int mode = 0;
  const double next = FindZoomStep(steps, 1, before, pViewer, &mode);
  Wheel(pHost, 120, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(pViewer->GetZoom(), next);
  // The wheel always leaves a custom zoom.
  EXPECT_EQ(pViewer->GetZoomMode(), 1);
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

TEST_F(PageView, FirstAndLastPageAndTheZoomLevelsOfTheViewMenu) {
  CPE_Preview* pHost = Open();
  ASSERT_NE(pHost, nullptr);
  IPDE_PDViewer* pViewer = pHost->GetViewer();
  const int pages = pViewer->GetPageCount();
  ASSERT_GE(pages, 3);
  // Enabled state of the four page commands at the first, a middle and the last page.
  struct PageCase {
    int page;
    bool back;  // First and Previous Page
    bool on;    // Next and Last Page
  } pageCases[] = {{0, false, true}, {1, true, true}, {pages - 1, true, false}};
  for (const PageCase& c : pageCases) {
    pHost->GoToPage(c.page, 1);
    pHost->FinishRendering();
    ASSERT_EQ(pHost->GetCurrentPage(), c.page);
    EXPECT_EQ(ViewMenuItem(CPE_Preview::ID_VIEW_FIRST_PAGE)->isEnabled(), c.back) << c.page;
    EXPECT_EQ(ViewMenuItem(CPE_Preview::ID_VIEW_PREVIOUS_PAGE)->isEnabled(), c.back) << c.page;
    EXPECT_EQ(ViewMenuItem(CPE_Preview::ID_VIEW_NEXT_PAGE)->isEnabled(), c.on) << c.page;
    EXPECT_EQ(ViewMenuItem(CPE_Preview::ID_VIEW_LAST_PAGE)->isEnabled(), c.on) << c.page;
  }
  ViewMenuItem(CPE_Preview::ID_VIEW_FIRST_PAGE)->trigger();
  pHost->FinishRendering();
  EXPECT_EQ(pHost->GetCurrentPage(), 0);
  ViewMenuItem(CPE_Preview::ID_VIEW_LAST_PAGE)->trigger();
  pHost->FinishRendering();
  EXPECT_EQ(pHost->GetCurrentPage(), pages - 1);

  // Every zoom level sets a custom zoom of exactly its factor; the ends of the
  // range turn off zooming further.
  struct ZoomCase {
    UINT nID;
    double scale;
  } zoomCases[] = {{3213, 64.0},  {3214, 32.0},  {3215, 16.0},    {3216, 8.0},   {3208, 6.0},  {3217, 4.0},
                   {3218, 2.0},   {3219, 1.5},   {3220, 1.25},    {3221, 1.0},   {3222, 0.75}, {3223, 0.6667},
                   {3224, 0.5},   {3225, 0.3333}, {3226, 0.25},   {3227, 0.125}, {3228, 0.0833}};
  for (const ZoomCase& c : zoomCases) {
    QAction* pItem = ViewMenuItem(c.nID);
    ASSERT_NE(pItem, nullptr) << c.nID;
    pItem->trigger();
    EXPECT_EQ(pViewer->GetZoom(), c.scale) << c.nID;
    EXPECT_EQ(pViewer->GetZoomMode(), 1) << c.nID;
    EXPECT_EQ(ViewMenuItem(CPE_Preview::ID_VIEW_ZOOM_IN)->isEnabled(), c.scale < 64.0) << c.nID;
    EXPECT_EQ(ViewMenuItem(CPE_Preview::ID_VIEW_ZOOM_OUT)->isEnabled(), c.scale > 0.0833) << c.nID;
  }
  pHost->FinishRendering();
}

TEST_F(PageView, EditAndDisplayCommandsOfTheMenusActOnTheSelectionAndTheView) {
  // A selection whose handler copies but cannot cut. It outlives the
  // application, which releases the selection when the document closes.
  struct CopyOnly : IPDE_SelectionHandler {
    CFX_ByteString& GetType(CFX_ByteString& type) override {
      type = "Words";
      return type;
    }
    int CanCopy(IPDE_PEDocument*, void*) override { return 1; }
    int DoCopy(IPDE_PEDocument*, void*) override { return ++copies; }
    int CanCut(IPDE_PEDocument*, void*) override { return 0; }
    int DoCut(IPDE_PEDocument*, void*) override { return ++cuts; }
    int copies = 0;
    int cuts = 0;
  };
  static CopyOnly selection;
  selection.copies = selection.cuts = 0;
  CPE_Preview* pHost = Open();
  ASSERT_NE(pHost, nullptr);
  constexpr UINT kCopy = 57634, kCut = 57635, kGuides = 3178, kLineWeights = 3301;
  // Without a selection nothing can be copied or cut.
  ASSERT_NE(ViewMenuItem(kCopy), nullptr);
  EXPECT_FALSE(ViewMenuItem(kCopy)->isEnabled());
  EXPECT_FALSE(ViewMenuItem(kCut)->isEnabled());
  app_->GetHost()->RegisterSelectionHandler(&selection);
  CPE_DocumentImpl* pDoc = Frame()->GetActiveView()->GetDocument()->GetDocumentImpl();
  static char words[] = "words";
  ASSERT_EQ(pDoc->SetSelection("Words", words), 1);
  EXPECT_TRUE(ViewMenuItem(kCopy)->isEnabled());
  EXPECT_FALSE(ViewMenuItem(kCut)->isEnabled());
  EXPECT_FALSE(ViewMenuItem(57637)->isEnabled());  // Paste
  ViewMenuItem(kCopy)->trigger();
  EXPECT_TRUE(Frame()->OnCommand(kCut));  // refused by the handler: not cut
  EXPECT_EQ(selection.copies, 1);
  EXPECT_EQ(selection.cuts, 0);

  // Guides and line weights toggle with their check marks.
  struct Toggle {
    UINT nID;
    std::function<int()> state;
  } toggles[] = {
      {kGuides, [&] { return Frame()->GetActiveView()->GetShowView()->GetGuidesShown(); }},
      {kLineWeights, [&] { return pHost->GetShowLineWeights(); }},
  };
  for (const Toggle& t : toggles) {
    const int before = t.state();
    EXPECT_EQ(ViewMenuItem(t.nID)->isChecked(), before != 0) << t.nID;
    ViewMenuItem(t.nID)->trigger();
    EXPECT_EQ(t.state() != 0, before == 0) << t.nID;
    EXPECT_EQ(ViewMenuItem(t.nID)->isChecked(), before == 0) << t.nID;
  }
  app_->GetHost()->UnregisterSelectionHandler(&selection);
}

TEST_F(PageView, KeysScrollAndPageDownTurnsPagesInFitPage) {
  CPE_Preview* pHost = Open();
  ASSERT_NE(pHost, nullptr);
  IPDE_PDViewer* pViewer = pHost->GetViewer();
  // Each check waits for the view to get there: its frame drawn through and
  // what it posted meanwhile delivered, however long a loaded machine takes.
  auto reaches = [pHost](const std::function<bool()>& state) {
    return fvtest::WaitFor([&] {
      pHost->FinishRendering();
      return state();
    });
  };
  const int top = pViewer->GetScrollY();
  QTest::keyClick(pHost, Qt::Key_Down);
  EXPECT_TRUE(reaches([&] { return pViewer->GetScrollY() > top; })) << pViewer->GetScrollY();
  QTest::keyClick(pHost, Qt::Key_End);
  EXPECT_TRUE(reaches([&] { return pViewer->GetCurrentPage() == 2; })) << pViewer->GetCurrentPage();
  QTest::keyClick(pHost, Qt::Key_Home);
  EXPECT_TRUE(Frame()->OnCommand(CPE_Preview::ID_VIEW_FIT_PAGE));
  ASSERT_TRUE(reaches([&] { return pViewer->GetZoomMode() == 3 && pViewer->GetCurrentPage() == 0; }))
      << pViewer->GetZoomMode() << " " << pViewer->GetCurrentPage();
  QTest::keyClick(pHost, Qt::Key_PageDown);
  EXPECT_TRUE(reaches([&] { return pViewer->GetCurrentPage() == 1; })) << pViewer->GetCurrentPage();
  // Zooming in from the largest zoom does nothing.
  pHost->ApplyZoom(1, 64.0);
  QTest::keyClick(pHost, Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_EQ(pViewer->GetZoom(), 64.0);
}

namespace {

class PageViewFiles : public fvtest::ShellTest {
 protected:
  // The toolbar's page-number box.
  QLineEdit* GoToPageEdit() {
    CReader_Toolbar* pBar = app_->GetHost()->GetUIMgr()->GetToolbarByName("Basic", Frame()->GetSafeHwnd(), 0);
    QWidget* pControl = pBar ? pBar->FindButton("GoToPage")->GetControlWnd() : nullptr;
    auto* pEdit = qobject_cast<QLineEdit*>(pControl);
    if (!pEdit && pControl)
      pEdit = pControl->findChild<QLineEdit*>();
    return pEdit;
  }
  // The view's page-number list once its worker has made it.
  std::vector<CFX_WideString> CompletePageList(CPE_View* pView) {
    if (!fvtest::WaitFor([pView] { return pView->IsPageListComplete() == 1; }))
      return {};
    return pView->GetPageLabelList();
  }
  // Opens a generated file; the page view with its first frame rendered.
  CPE_Preview* OpenPdf(const std::string& name, const std::string& bytes) {
    if (!app_)
      Start();
    if (!app_->OpenDocumentFile(W(WriteFile(name, bytes))))
      return nullptr;
    CPE_View* pView = Frame()->GetActiveView();
    CPE_Preview* pPreview = pView ? pView->GetPreview() : nullptr;
    if (pPreview)
      pPreview->FinishRendering();
    return pPreview;
  }
  static std::vector<std::string> Recorded(RecordingActions& actions) {
    std::vector<std::string> pageActions;
    for (const std::string& s : actions.scripts) {
      if (s.rfind("open", 0) == 0 || s.rfind("close", 0) == 0)
        pageActions.push_back(s);
    }
    return pageActions;
  }
};

}  // namespace

TEST_F(PageViewFiles, OutOfRangePagesShowTheFirstAndOnePageIsAlwaysSinglePage) {
  CPE_Preview* pPreview = OpenPdf("three.pdf", MakePdf(3));
  ASSERT_NE(pPreview, nullptr);
  for (int bad : {-1, 3}) {
    pPreview->GoToPage(2, 1);
    pPreview->FinishRendering();
    ASSERT_EQ(pPreview->GetCurrentPage(), 2);
    pPreview->GoToPage(bad, 1);
    pPreview->FinishRendering();
    EXPECT_EQ(pPreview->GetCurrentPage(), 0) << bad;
  }
  // The view's own go-to-page leaves the view alone for a page outside.
  CPE_View* pView = Frame()->GetActiveView();
  pPreview->GoToPage(1, 1);
  EXPECT_EQ(pView->GotoPage(3, nullptr), 3);
  pPreview->FinishRendering();
  EXPECT_EQ(pPreview->GetCurrentPage(), 1);

  CPE_Preview* pSingle = OpenPdf("one.pdf", MakePdf(1));
  ASSERT_NE(pSingle, nullptr);
  EXPECT_EQ(pSingle->GetViewer()->GetPageLayoutMode(), 0);
  pSingle->ChangeLayoutMode(3);
  pSingle->GoToPage(0, 1);
  EXPECT_EQ(pSingle->GetViewer()->GetPageLayoutMode(), 0);
}

TEST_F(PageViewFiles, ScrollBarsFollowTheContentAndMoveTheView) {
  CPE_Preview* pPreview = OpenPdf("three.pdf", MakePdf(3));
  ASSERT_NE(pPreview, nullptr);
  pPreview->ChangeLayoutMode(1);
  pPreview->ApplyZoom(2, 1.0);
  pPreview->FinishRendering();
  IPDE_PDViewer* pViewer = pPreview->GetViewer();
  QScrollBar* pV = pPreview->GetScrollBarCtrl(SB_VERT);
  QScrollBar* pH = pPreview->GetScrollBarCtrl(SB_HORZ);
  ASSERT_NE(pV, nullptr);
  ASSERT_NE(pH, nullptr);
  EXPECT_EQ(pV->maximum(), pViewer->GetContentHeight() - pPreview->height());
  EXPECT_EQ(pV->pageStep(), pPreview->height() + 1);
  EXPECT_TRUE(pV->isEnabled());
  // Content narrower than the window: the horizontal bar cannot scroll.
  pPreview->ApplyZoom(3, 1.0);
  pPreview->FinishRendering();
  EXPECT_FALSE(pH->isEnabled());
  pPreview->ApplyZoom(2, 1.0);
  pV->setValue(1500);
  EXPECT_EQ(pViewer->GetScrollY(), 1500);
  pPreview->FinishRendering();
  EXPECT_EQ(pPreview->GetCurrentPage(), 1);

  // Scrolling keeps the last frame for the next one; a change of the
  // layout renders anew.
  auto* pImpl = dynamic_cast<CPDE_ViewerImpl*>(pViewer);
  ASSERT_NE(pImpl, nullptr);
  ASSERT_TRUE(pImpl->HasReusableFrame());
  pPreview->ScrollBy(0, 40, 0);
  EXPECT_TRUE(pImpl->HasReusableFrame());
  pPreview->OnLayoutChanged(1);
  EXPECT_FALSE(pImpl->HasReusableFrame());
  EXPECT_EQ(pV->value(), pViewer->GetScrollY());
}

TEST_F(PageViewFiles, ALayoutChangeKeepsThePagePointAtTheTopLeft) {
  CPE_Preview* pPreview = OpenPdf("three.pdf", MakePdf(3));
  ASSERT_NE(pPreview, nullptr);
  pPreview->ChangeLayoutMode(1);
  pPreview->ApplyZoom(2, 1.0);
  pPreview->GoToPagePoint(1, 100, 500);
  pPreview->FinishRendering();
  int page = -1;
  float x = 0;
  float y = 0;
  pPreview->GetTopLeftPagePoint(&page, &x, &y);
  ASSERT_EQ(page, 1);
  pPreview->ChangeLayoutMode(0);
  pPreview->FinishRendering();
  int page2 = -1;
  float x2 = 0;
  float y2 = 0;
  pPreview->GetTopLeftPagePoint(&page2, &x2, &y2);
  EXPECT_EQ(page2, page);
  EXPECT_NEAR(x2, x, 1.5);
  EXPECT_NEAR(y2, y, 1.5);
}

TEST_F(PageViewFiles, ACurrentPageChangeClosesBeforeItOpensAndIgnoresChangesFromInside) {
  Start();
  RecordingActions actions;
  app_->GetHost()->SetActionHandler(&actions);
  CPE_Preview* pPreview = OpenPdf("actions.pdf", MakePdf(3, -1, true));
  ASSERT_NE(pPreview, nullptr);
  fvtest::RunEvents(50);
  EXPECT_EQ(Recorded(actions), (std::vector<std::string>{"open 0"}));
  actions.scripts.clear();
  pPreview->ChangeLayoutMode(0);
  pPreview->GoToPage(2, 1);
  pPreview->FinishRendering();
  fvtest::RunEvents(50);
  EXPECT_EQ(Recorded(actions), (std::vector<std::string>{"close 0", "open 2"}));
  // A change asked for from inside an action does not run.
  actions.scripts.clear();
  actions.onAction = [pPreview] { pPreview->SetCurrentPage(1); };
  pPreview->SetCurrentPage(0);
  actions.onAction = nullptr;
  EXPECT_EQ(Recorded(actions), (std::vector<std::string>{"close 2", "open 0"}));
  app_->GetHost()->SetActionHandler(nullptr);
}

// Around the pages the view shows the program style's document background;
// without that style, the system's workspace colour.
TEST_F(PageViewFiles, TheAreaAroundThePagesIsTheStylesDocumentBackground) {
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  CPE_Preview* pPreview = OpenPdf("one.pdf", MakePdf(1));
  ASSERT_NE(pPreview, nullptr);
  CPE_ViewPage* pPage = pPreview->GetViewPage(0);
  ASSERT_NE(pPage, nullptr);
  FX_RECT rect;
  pPage->GetPageRect(rect, 1);
  ASSERT_GT(rect.left, 2) << "no room beside the page";
  // A row that the page crosses within the window.
  const int y = (std::max(rect.top, 0) + std::min(rect.bottom, pPreview->height())) / 2;
  ASSERT_LT(y, pPreview->height());
  const QPoint beside(rect.left / 2, y);
  const QPoint inside((rect.left + rect.right) / 2, y);
  auto shownAt = [pPreview](QPoint point) {
    pPreview->update();
    QApplication::processEvents();
    return pPreview->grab().toImage().pixel(point) & 0xFFFFFFu;
  };
  EXPECT_EQ(shownAt(beside), 0xABABABu);
  InstallProgramStyle(*qApp);
  pPreview->FinishRendering();
  EXPECT_EQ(shownAt(beside), 0x565656u);
  EXPECT_EQ(shownAt(inside), 0xFFFFFFu) << "the page itself stays white";
}

TEST_F(PageViewFiles, HighlightsPaintedTwiceDoNotDarkenAndEraseExactly) {
  CPE_Preview* pPreview = OpenPdf("three.pdf", MakePdf(3));
  ASSERT_NE(pPreview, nullptr);
  CPE_ViewPage* pPage = pPreview->GetViewPage(0);
  ASSERT_NE(pPage, nullptr);
  FX_RECT rect;
  pPage->GetPageRect(rect, 1);
  CFX_DIBitmap bitmap;
  ASSERT_TRUE(bitmap.Create(pPreview->width(), pPreview->height(), FXDIB_Rgb32));
  bitmap.Clear(0xFFFFFFFF);
  platform::DeviceContext dc(&bitmap);
  PDE_FloatRectArray rects;
  rects.Add(CFX_FloatRect(72, 600, 300, 700));
  pPage->DrawHighlightRects(dc.GetHandle(), rects, 1, 0);
  const QRect area = pPage->GetPaintedRegion().boundingRect();
  ASSERT_FALSE(area.isEmpty());
  const FX_ARGB once = bitmap.GetPixel(area.center().x(), area.center().y());
  EXPECT_NE(once, 0xFFFFFFFFu);
  pPage->DrawHighlightRects(dc.GetHandle(), rects, 1, 0);
  EXPECT_EQ(bitmap.GetPixel(area.center().x(), area.center().y()), once);
  // A wider rectangle paints only what was not painted yet.
  PDE_FloatRectArray wider;
  wider.Add(CFX_FloatRect(72, 600, 400, 700));
  pPage->DrawHighlightRects(dc.GetHandle(), wider, 1, 0);
  EXPECT_EQ(bitmap.GetPixel(area.center().x(), area.center().y()), once);
  const QRect grown = pPage->GetPaintedRegion().boundingRect();
  EXPECT_GT(grown.width(), area.width());
  EXPECT_EQ(bitmap.GetPixel(grown.right() - 2, grown.center().y()), once);
  pPage->DrawHighlightRects(dc.GetHandle(), wider, 0, 0);
  EXPECT_TRUE(pPage->GetPaintedRegion().isEmpty());
}

// Highlights a module adds to a page show at once in the window and in
// every later frame (a scroll repaints the page from scratch), and clearing
// them takes them off the screen.
TEST_F(PageViewFiles, PageHighlightsShowInEveryFrameUntilCleared) {
  CPE_Preview* pPreview = OpenPdf("lit.pdf", MakePdf(1));
  ASSERT_NE(pPreview, nullptr);
  CPE_ViewPage* pPage = pPreview->GetViewPage(0);
  ASSERT_NE(pPage, nullptr);
  auto* pDoc = static_cast<CPE_DocumentImpl*>(Frame()->GetActiveView()->GetDocument()->GetDocumentImpl());
  int x = 0;
  int y = 0;
  pPage->GetPageView()->PagePointToDevice(400, 660, x, y);
  const auto pixel = [&] {
    QApplication::processEvents();
    return pPreview->grab().toImage().convertToFormat(QImage::Format_RGB32).pixel(x, y) & 0xFFFFFF;
  };
  ASSERT_EQ(pixel(), 0xFFFFFFu);
  PDE_FloatRectArray rects;
  rects.Add(CFX_FloatRect(350, 620, 450, 700));
  pDoc->AddPageHighlightRects(0, rects, 1);
  const QRgb lit = pixel();
  EXPECT_NE(lit, 0xFFFFFFu);
  pPreview->repaint();
  EXPECT_EQ(pixel(), lit);
  // Clearing asks the window to repaint the area it took away.
  struct Painted : QObject {
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint)
        region += static_cast<QPaintEvent*>(event)->region();
      return false;
    }
    QRegion region;
  } painted;
  pPreview->installEventFilter(&painted);
  pDoc->ClearAllHighlightRects();
  QApplication::processEvents();
  pPreview->removeEventFilter(&painted);
  EXPECT_TRUE(painted.region.contains(QPoint(x, y)));
  EXPECT_EQ(pixel(), 0xFFFFFFu);
}

// A page shown and hidden again before the visibility pass ran, or shown
// twice, is let go once hidden: it does not stay held for good.
TEST_F(PageViewFiles, APageShownAndHiddenBeforeTheVisibilityPassIsLetGo) {
  CPE_Preview* pPreview = OpenPdf("many.pdf", MakePdf(40));
  ASSERT_NE(pPreview, nullptr);
  pPreview->FinishRendering();
  CPE_ViewPage* pPage = pPreview->GetViewPage(30);
  ASSERT_NE(pPage, nullptr);
  ASSERT_NE(pPage->GetPage(), nullptr);
  ASSERT_FALSE(pPage->GetPage()->IsLocked());
  pPage->SetVisible(1);
  EXPECT_TRUE(pPage->GetPage()->IsLocked());
  pPage->SetVisible(0);
  EXPECT_FALSE(pPage->GetPage()->IsLocked());
  pPage->SetVisible(1);
  pPage->SetVisible(1);
  pPage->SetVisible(0);
  EXPECT_FALSE(pPage->GetPage()->IsLocked());
}

TEST_F(PageViewFiles, TheCurrentDestinationOfATurnedPageExchangesItsAxes) {
  CPE_Preview* pPreview = OpenPdf("turned.pdf", MakePdf(2, 1));
  ASSERT_NE(pPreview, nullptr);
  pPreview->ChangeLayoutMode(0);
  pPreview->ApplyZoom(4, 1.0);
  for (int page : {0, 1}) {
    pPreview->GoToPage(page, 1);
    pPreview->FinishRendering();
    CPE_ViewPage* pPage = pPreview->GetViewPage(page);
    ASSERT_NE(pPage, nullptr);
    PDE_DestInfo dest;
    pPage->GetCurrentDest(dest);
    ASSERT_EQ(dest.nFitType, 3) << page;
    ASSERT_EQ(dest.params.GetSize(), 1) << page;
    float x = 0;
    float y = 0;
    FX_RECT rect;
    pPage->GetPageRect(rect, 0);
    pPage->DevicePointToPage(std::max(0, rect.left), std::max(0, rect.top), &x, &y);
    // Upright: the top edge's y; turned a quarter: the page's x there.
    EXPECT_NEAR(dest.params.GetAt(0), page == 0 ? y : x, 0.5) << page;
  }
}

// A page view goes to its page through a destination with the fit asked
// for, so the viewer takes that fit as its zoom mode.
TEST_F(PageViewFiles, GoingToADestinationOfAPageViewTakesItsFit) {
  CPE_Preview* pPreview = OpenPdf("dest.pdf", MakePdf(3));
  ASSERT_NE(pPreview, nullptr);
  pPreview->ChangeLayoutMode(1);
  pPreview->ApplyZoom(1, 1.0);
  IPDE_PDViewer* pViewer = pPreview->GetViewer();
  struct Case {
    int fit;
    std::vector<float> params;
    int zoomMode;
  };
  const Case cases[] = {{2, {}, 3}, {3, {792}, 4}, {4, {0}, 5}, {1, {0, 792, 2.0f}, 1}};
  for (const Case& c : cases) {
    CPE_ViewPage* pPage = pPreview->GetViewPage(2);
    ASSERT_NE(pPage, nullptr);
    CFX_ArrayTemplate<float> params;
    for (float v : c.params)
      params.Add(v);
    EXPECT_EQ(pPage->GetPageView()->GotoDest(c.fit, c.params.empty() ? nullptr : &params), 1) << c.fit;
    pPreview->FinishRendering();
    EXPECT_EQ(pViewer->GetZoomMode(), c.zoomMode) << c.fit;
    EXPECT_EQ(pPreview->GetCurrentPage(), 2) << c.fit;
    pPreview->GoToPage(0, 1);
    pPreview->FinishRendering();
  }
  EXPECT_NEAR(pViewer->GetZoom(), 2.0, 0.01);
}

// The character under a point comes from the page's text page, asked at the
// page point with a fresh caret record.
class CharAtPointTextPage : public IReader_TextPage {
 public:
  int GetCharInfoAtPos(float x, float y, PDE_TextCharInfo& info) override {
    asked.emplace_back(x, y);
    freshRecord = info.charIndex == -1 && info.isBefore == 1;
    if (x < 72 || x > 120 || y < 590 || y > 640)
      return 0;
    info.left = 72;
    info.right = 100;
    info.bottom = 590;
    info.top = 640;
    return 1;
  }
  static inline std::vector<std::pair<float, float>> asked;
  static inline bool freshRecord = false;
};
IReader_TextPage* MakeCharAtPointTextPage(CPDF_Page*, int) { return new CharAtPointTextPage; }

TEST_F(PageViewFiles, TheCharacterRectangleAtAPointComesFromTheTextPage) {
  SetTextServiceFactories(&MakeCharAtPointTextPage, nullptr, nullptr);
  CPE_Preview* pPreview = OpenPdf("chars.pdf", MakePdf(1));
  ASSERT_NE(pPreview, nullptr);
  CPE_ViewPage* pPage = pPreview->GetViewPage(0);
  ASSERT_NE(pPage, nullptr);
  CPE_PageViewImpl* pView = pPage->GetPageView();
  int dx = 0;
  int dy = 0;
  pView->PagePointToDevice(80, 600, dx, dy);
  CharAtPointTextPage::asked.clear();
  CFX_FloatRect rect;
  EXPECT_EQ(pView->GetCharRectAtPoint(dx, dy, rect), 1);
  EXPECT_TRUE(CharAtPointTextPage::freshRecord);
  ASSERT_EQ(CharAtPointTextPage::asked.size(), 1u);
  EXPECT_NEAR(CharAtPointTextPage::asked[0].first, 80, 2);
  EXPECT_NEAR(CharAtPointTextPage::asked[0].second, 600, 2);
  EXPECT_EQ(rect.left, 72);
  EXPECT_EQ(rect.right, 100);
  EXPECT_EQ(rect.bottom, 590);
  EXPECT_EQ(rect.top, 640);
  pView->PagePointToDevice(300, 300, dx, dy);
  CFX_FloatRect untouched(1, 2, 3, 4);
  EXPECT_EQ(pView->GetCharRectAtPoint(dx, dy, untouched), 0);
  EXPECT_EQ(untouched.left, 1);
  SetTextServiceFactories(nullptr, nullptr, nullptr);
}

TEST_F(PageViewFiles, LargeDocumentsMeasureTheirPagesOnAWorkerOnce) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  const std::string one = WriteFile("one.pdf", MakePdf(1));
  auto many = [&](int count) {
    std::string pages = "1";
    for (int i = 1; i < count; ++i)
      pages += ",1";
    const std::string out = dir_.Child("pages" + std::to_string(count) + ".pdf");
    EXPECT_EQ(fvtest::RunTool({"qpdf", "--empty", "--pages", one, pages, "--", out}).status, 0);
    return out;
  };
  Start();
  for (int count : {399, 400}) {
    ASSERT_NE(app_->OpenDocumentFile(W(many(count))), nullptr);
    CPE_Preview* pPreview = Frame()->GetActiveView()->GetPreview();
    pPreview->FinishRendering();
    fvtest::RunEvents(100);
    if (count == 399) {
      EXPECT_FALSE(pPreview->IsPageSizeJobStarted());
      continue;
    }
    ASSERT_TRUE(fvtest::WaitFor([pPreview] { return pPreview->IsPageSizeJobStarted(); }));
    ASSERT_TRUE(fvtest::WaitFor([pPreview] { return !pPreview->IsPageSizeJobRunning(); }));
    fvtest::RunEvents(50);
    EXPECT_EQ(pPreview->GetViewer()->GetPageCount(), 400);
  }
}

TEST_F(PageViewFiles, ClosingDuringTheSlowedPageSizeJobWaitsForIt) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  const std::string one = WriteFile("one.pdf", MakePdf(1));
  std::string pages = "1";
  for (int i = 1; i < 400; ++i)
    pages += ",1";
  const std::string out = dir_.Child("pages400.pdf");
  ASSERT_EQ(fvtest::RunTool({"qpdf", "--empty", "--pages", one, pages, "--", out}).status, 0);
  Start();
  CPE_Preview::SetPageSizeJobDelayForTesting(30000);
  CPE_Document* pDoc = app_->OpenDocumentFile(W(out));
  ASSERT_NE(pDoc, nullptr);
  CPE_Preview* pPreview = Frame()->GetActiveView()->GetPreview();
  pPreview->FinishRendering();
  ASSERT_TRUE(fvtest::WaitFor([pPreview] { return pPreview->IsPageSizeJobRunning(); }));
  const auto start = std::chrono::steady_clock::now();
  pDoc->OnCloseDocument();
  // The stop flag ends the job at once; the close returned after it.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  CPE_Preview::SetPageSizeJobDelayForTesting(0);
  fvtest::RunEvents(50);
}

// The pages a document window shows match what the engine draws alone
// (pdfprobe render at the same resolution, annotations drawn).
TEST_F(PageViewFiles, CorpusFirstPagesMatchTheEngineDrawing) {
  if (fvtest::CorpusDir().empty())
    GTEST_SKIP() << "no corpus";
  const std::vector<std::string> wanted = {"annotation-text-widget.pdf", "two_pages.pdf", "issue9458.pdf",
                                           "bug1001080.pdf", "issue17808.pdf", "annotation-fileattachment.pdf"};
  std::vector<std::string> files;
  for (const std::string& path : fvtest::ListCorpusPdfs()) {
    if (std::find(wanted.begin(), wanted.end(), std::filesystem::path(path).filename().string()) != wanted.end())
      files.push_back(path);
  }
  ASSERT_FALSE(files.empty());
  const std::string probe =
      (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "pdfprobe").string();
  ASSERT_TRUE(std::filesystem::exists(probe)) << probe;
  Start();
  Frame()->resize(1200, 1000);
  for (const std::string& path : files) {
    const std::string name = std::filesystem::path(path).filename().string();
    CPE_Document* pDoc = app_->OpenDocumentFile(W(path));
    ASSERT_NE(pDoc, nullptr) << name;
    CPE_View* pView = Frame()->GetActiveView();
    CPE_Preview* pPreview = pView->GetPreview();
    pPreview->ChangeLayoutMode(0);
    pPreview->ApplyZoom(2, 1.0);
    pPreview->GoToPage(0, 1);
    pPreview->FinishRendering();
    const QImage shown = pPreview->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const std::string png = dir_.Child(name + ".png");
    const fvtest::ToolResult r = fvtest::RunTool({probe, "render", path, "1", "96", png, "--annots"});
    ASSERT_EQ(r.status, 0) << name << ": " << r.output;
    const QImage engine = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(engine.isNull()) << name;
    const QRect page = pView->GetPageRect(0);
    // The page's frame lines lie on its edge: compare inside them. A pixel
    // matches when the engine's drawing has its colour within one pixel.
    const QRect area = page.adjusted(2, 2, -2, -2).intersected(shown.rect());
    ASSERT_FALSE(area.isEmpty()) << name;
    long differing = 0;
    long total = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) {
        const int ex = x - page.left();
        const int ey = y - page.top();
        if (ex >= engine.width() || ey >= engine.height())
          continue;
        const QRgb a = shown.pixel(x, y);
        ++total;
        bool matched = false;
        for (int dy = -1; dy <= 1 && !matched; ++dy) {
          for (int dx = -1; dx <= 1 && !matched; ++dx) {
            const int bx = std::clamp(ex + dx, 0, engine.width() - 1);
            const int by = std::clamp(ey + dy, 0, engine.height() - 1);
            const QRgb b = engine.pixel(bx, by);
            matched = std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) <= 48;
          }
        }
        if (!matched)
          ++differing;
      }
    }
    ASSERT_GT(total, 0) << name;
    if (getenv("FV_DUMP")) {
      shown.copy(page).save(QString::fromStdString("/tmp/s05/shown_" + name + ".png"));
      engine.save(QString::fromStdString("/tmp/s05/engine_" + name + ".png"));
    }
    EXPECT_LT(static_cast<double>(differing) / total, 0.02) << name << ": " << differing << " of " << total;
    pDoc->OnCloseDocument();
    fvtest::RunEvents(10);
  }
}

TEST_F(PageViewFiles, ThePageNumberBoxShowsTheActiveViewsPage) {
  CPE_Preview* pPreview = OpenPdf("ten.pdf", MakePdf(10));
  ASSERT_NE(pPreview, nullptr);
  fvtest::RunEvents(50);
  CPE_View* pView = Frame()->GetActiveView();
  QLineEdit* pEdit = ToolbarPageBox();
  ASSERT_NE(pEdit, nullptr);
  EXPECT_EQ(pEdit->text().toStdString(), "1 / 10");
  pPreview->ChangeLayoutMode(0);
  pPreview->GoToPage(6, 1);
  pPreview->FinishRendering();
  fvtest::RunEvents(50);
  EXPECT_EQ(pView->GetCurrentPage(), 6);
  EXPECT_EQ(pEdit->text().toStdString(), "7 / 10");
  // Page-parse notices carry the page view of a page that was shown.
  EXPECT_EQ(pView->HasPageDisplay(), 1);
  EXPECT_EQ(pView->GetPageDisplayValue(6), reinterpret_cast<PDE_Value>(pPreview->GetPageView(6)));
  EXPECT_EQ(pView->GetPageDisplayValue(9), 0u);

  // Enter in the box goes to the typed page; a page the document lacks puts
  // the current page back, and says so unless nothing was typed.
  struct Typed {
    const char* text;
    int page;
    bool told;
  } typed[] = {{"3", 2, false}, {"0", 2, true}, {"11", 2, true}, {"", 2, false}, {" 10 ", 9, false}};
  for (const Typed& t : typed) {
    const size_t asked = modal_.MessageBoxCalls().size();
    pEdit->setText(QString::fromUtf8(t.text));
    emit pEdit->returnPressed();  // Enter in the box
    pPreview->FinishRendering();
    fvtest::RunEvents(20);
    EXPECT_EQ(pView->GetCurrentPage(), t.page) << t.text;
    EXPECT_EQ(pEdit->text().toStdString(), std::to_string(t.page + 1) + " / 10") << t.text;
    ASSERT_EQ(modal_.MessageBoxCalls().size(), asked + (t.told ? 1 : 0)) << t.text;
    if (t.told) {
      EXPECT_EQ(fvtest::U8(modal_.MessageBoxCalls().back().text),
                std::string("The page number '") + t.text + "' you inputted cannot be found in this document.");
    }
  }
}

// The toolbar's box, the document pane's and the floating pane's show the
// page label of a labelled document and take a typed label with Enter.
TEST_F(PageViewFiles, EveryPageBoxShowsTheLabelAndTakesATypedOne) {
  CPE_Preview* pPreview =
      OpenPdf("labels.pdf", MakePdf(11, -1, false, "/PageLabels << /Nums [0 << /S /r >> 3 << /S /D >>] >> "));
  ASSERT_NE(pPreview, nullptr);
  CPE_View* pView = Frame()->GetActiveView();
  ASSERT_TRUE(fvtest::WaitFor([pView] { return pView->IsPageListComplete() == 1; }));
  pPreview->ChangeLayoutMode(0);
  pPreview->CreateFloatingToolPane();
  fvtest::RunEvents(50);
  CReader_Toolbar* pBar = app_->GetHost()->GetUIMgr()->GetToolbarByName("Basic", Frame()->GetSafeHwnd(), 0);
  ASSERT_NE(pBar, nullptr);
  auto* pToolbarBox = qobject_cast<QLineEdit*>(pBar->FindButton("GoToPage")->GetControlWnd());
  ASSERT_NE(pToolbarBox, nullptr);
  auto* pDocPane = pView->findChild<CPE_PreViewToolPane*>(QStringLiteral("DocumentPane"));
  ASSERT_NE(pDocPane, nullptr);
  CPE_PreViewToolPane* pFloating = pPreview->GetFloatingToolPane();
  ASSERT_NE(pFloating, nullptr);
  auto shown = [&] {
    return std::vector<std::string>{pToolbarBox->text().toStdString(), pDocPane->GetPageBox()->text().toStdString(),
                                    pFloating->GetPageBox()->text().toStdString()};
  };
  EXPECT_EQ(shown(), (std::vector<std::string>{"i (1 / 11)", "i", "i"}));
  // The toolbar's box is a working box: enabled, typed into, Enter goes.
  // The idle pass of the active window sets the toolbar states.
  Frame()->GetToolbarUpdatePass()->RunNow();
  EXPECT_TRUE(pToolbarBox->isEnabled());
  pToolbarBox->selectAll();
  QTest::keyClicks(pToolbarBox, QStringLiteral("ii"));
  QTest::keyClick(pToolbarBox, Qt::Key_Return);
  pPreview->FinishRendering();
  fvtest::RunEvents(30);
  EXPECT_EQ(pView->GetCurrentPage(), 1);
  EXPECT_EQ(shown(), (std::vector<std::string>{"ii (2 / 11)", "ii", "ii"}));
  // The document pane's box takes a label too; a label the document lacks
  // leaves the page.
  for (const auto& [typed, page] : std::vector<std::pair<QString, int>>{{"5", 7}, {"xiv", 7}}) {
    QLineEdit* pBox = pDocPane->GetPageBox();
    pBox->setFocus();
    pBox->selectAll();
    QTest::keyClicks(pBox, typed);
    QTest::keyClick(pBox, Qt::Key_Return);
    pBox->clearFocus();
    pPreview->FinishRendering();
    fvtest::RunEvents(30);
    EXPECT_EQ(pView->GetCurrentPage(), page) << typed.toStdString();
  }
  EXPECT_EQ(shown(), (std::vector<std::string>{"5 (8 / 11)", "5", "5"}));
  EXPECT_EQ(pFloating->GetPageBox()->toolTip().toStdString(), "5 (8 / 11)");
}

// The width of the text's ink in the box as drawn: dark columns away from
// its frame; 0 when none shows.
int ShownTextWidth(QLineEdit* pBox) {
  QImage image(pBox->size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  pBox->render(&image);
  int left = -1, right = -1;
  for (int x = 3; x < image.width() - 3; ++x) {
    for (int y = 2; y < image.height() - 2; ++y) {
      if (qGray(image.pixel(x, y)) < 110) {
        left = left < 0 ? x : left;
        right = x;
        break;
      }
    }
  }
  return left < 0 ? 0 : right - left + 1;
}

// In a document of 2,004 pages the document pane's and the floating pane's
// page-number boxes show every page number whole, the controls after them
// make room, and the floating strip grows to hold them.
TEST_F(PageViewFiles, PageBoxesFitTheLargestPageNumber) {
  CPE_Preview* pPreview = OpenPdf("long.pdf", MakePdf(2004));
  ASSERT_NE(pPreview, nullptr);
  CPE_View* pView = Frame()->GetActiveView();
  pPreview->CreateFloatingToolPane();
  auto* pDocPane = pView->findChild<CPE_PreViewToolPane*>(QStringLiteral("DocumentPane"));
  ASSERT_NE(pDocPane, nullptr);
  CPE_PreViewToolPane* pFloating = pPreview->GetFloatingToolPane();
  ASSERT_NE(pFloating, nullptr);
  for (int page : {912, 2003}) {
    pView->GotoPage(page, nullptr);
    pPreview->FinishRendering();
    fvtest::RunEvents(30);
    for (CPE_PreViewToolPane* pPane : {pDocPane, pFloating}) {
      SCOPED_TRACE(pPane->objectName().toStdString() + " " + std::to_string(page + 1));
      QLineEdit* pBox = pPane->GetPageBox();
      const QString number = QString::number(page + 1);
      ASSERT_EQ(pBox->text(), number);
      EXPECT_GE(ShownTextWidth(pBox), pBox->fontMetrics().horizontalAdvance(number) - 4);
      const QRect box = pBox->geometry();
      const QRect count = pPane->GetCountLabel()->geometry();
      const QRect slider = pPane->GetSlider()->geometry();
      const QRect zoom = pPane->GetZoomBox()->geometry();
      EXPECT_LT(box.right(), count.left());
      EXPECT_LT(count.right(), slider.left());
      EXPECT_LT(slider.right(), zoom.left());
      EXPECT_LE(zoom.right(), pPane->width());
    }
  }
}

// Documents put together from many files label each file's first page and
// give the pages after it ranges without style or prefix, whose labels are
// empty: every box shows those pages' numbers, and typing one goes there.
TEST_F(PageViewFiles, PagesLabelledWithNothingShowAndTakeTheirNumbers) {
  const std::string bytes =
      MakePdf(2004, -1, false, "/PageLabels << /Nums [0 << /S /D /St 1 >> 1 << /St 2 >> 1990 << /S /D /St 1 >>] >> ");
  CPE_Preview* pPreview = OpenPdf("merged.pdf", bytes);
  ASSERT_NE(pPreview, nullptr);
  CPE_View* pView = Frame()->GetActiveView();
  const std::vector<CFX_WideString> list = CompletePageList(pView);
  ASSERT_EQ(list.size(), 2004u);
  EXPECT_EQ(list[0].UTF8Encode().c_str(), std::string("1 (1 / 2004)"));
  EXPECT_EQ(list[912].UTF8Encode().c_str(), std::string("913 / 2004"));
  EXPECT_EQ(list[1990].UTF8Encode().c_str(), std::string("1 (1991 / 2004)"));
  pPreview->CreateFloatingToolPane();
  auto* pDocPane = pView->findChild<CPE_PreViewToolPane*>(QStringLiteral("DocumentPane"));
  ASSERT_NE(pDocPane, nullptr);
  QLineEdit* pEdit = GoToPageEdit();
  ASSERT_NE(pEdit, nullptr);
  pView->GotoPage(912, nullptr);
  pPreview->FinishRendering();
  // The boxes follow the page through posted messages: waited for, not
  // timed (a loaded machine takes longer to deliver them).
  fvtest::WaitFor([&] {
    return pDocPane->GetPageBox()->text() == QStringLiteral("913") &&
           pPreview->GetFloatingToolPane() &&
           pPreview->GetFloatingToolPane()->GetPageBox()->text() == QStringLiteral("913") &&
           pEdit->text() == QStringLiteral("913 / 2004");
  });
  for (CPE_PreViewToolPane* pPane : {pDocPane, pPreview->GetFloatingToolPane()}) {
    ASSERT_NE(pPane, nullptr);
    EXPECT_EQ(pPane->GetPageBox()->text().toStdString(), "913") << pPane->objectName().toStdString();
  }
  EXPECT_EQ(pEdit->text().toStdString(), "913 / 2004");
  // Typed numbers: a page labelled with nothing by its number, a labelled
  // one by its label.
  EXPECT_EQ(pView->ParsePageNumber(u"1500"), 1500);
  EXPECT_EQ(pView->ParsePageNumber(u"1"), 1);
  EXPECT_EQ(pView->ParsePageNumber(u"12"), 2002);
  EXPECT_EQ(pView->ParsePageNumber(u"2005"), 0);
}

// The page-number list is built on the view's worker: a long labelled
// document ends with one display text per page and the box shows the label;
// closing a window while its worker is slowed returns without the rest.
TEST_F(PageViewFiles, PageLabelWorkerBuildsTheListAndStopsWhenTheWindowCloses) {
  const std::string bytes = MakePdf(2000, -1, false, "/PageLabels << /Nums [0 << /S /r >> 2 << /S /D >>] >> ");
  CPE_Preview* pPreview = OpenPdf("labels.pdf", bytes);
  ASSERT_NE(pPreview, nullptr);
  CPE_View* pView = Frame()->GetActiveView();
  const std::vector<CFX_WideString> list = CompletePageList(pView);
  ASSERT_EQ(list.size(), 2000u);
  const std::pair<size_t, const char*> expected[] = {
      {0, "i (1 / 2000)"}, {1, "ii (2 / 2000)"}, {2, "1 (3 / 2000)"}, {1999, "1998 (2000 / 2000)"}};
  for (const auto& [index, text] : expected)
    EXPECT_EQ(list[index].UTF8Encode().c_str(), std::string(text));
  fvtest::RunEvents(50);
  QLineEdit* pEdit = GoToPageEdit();
  ASSERT_NE(pEdit, nullptr);
  EXPECT_EQ(pEdit->text().toStdString(), "i (1 / 2000)");
  // A complete list starts no second worker.
  pView->SendMessage(CPE_View::kStartPageLabelsMessage);
  EXPECT_EQ(pView->IsPageListComplete(), 1);

  std::atomic<int> steps{0};
  CPE_View::SetPageLabelStepHookForTesting([&steps] {
    ++steps;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  });
  CPE_Document* pDoc = app_->OpenDocumentFile(W(WriteFile("slow.pdf", bytes)));
  ASSERT_NE(pDoc, nullptr);
  CPE_View* pSlow = Frame()->GetActiveView();
  ASSERT_NE(pSlow, pView);
  ASSERT_TRUE(fvtest::WaitFor([&steps] { return steps.load() > 20; }));
  EXPECT_EQ(pSlow->IsPageListComplete(), 0);
  const auto start = std::chrono::steady_clock::now();
  pDoc->OnCloseDocument();
  // The worker stopped before its next page; the whole build takes 20 s.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_LT(steps.load(), 1000);
  CPE_View::SetPageLabelStepHookForTesting({});
  fvtest::RunEvents(50);
}

TEST_F(PageViewFiles, TheUILibraryWaitsForTheActiveViewsWorkerAndGetsItsList) {
  std::atomic<int> steps{0};
  CPE_View::SetPageLabelStepHookForTesting([&steps] {
    ++steps;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  Start();
  CPE_Document* pDoc = app_->OpenDocumentFile(W(WriteFile("wait.pdf", MakePdf(600))));
  ASSERT_NE(pDoc, nullptr);
  CPE_View* pView = Frame()->GetActiveView();
  ASSERT_TRUE(fvtest::WaitFor([&steps] { return steps.load() > 5; }));
  ASSERT_EQ(pView->IsPageListComplete(), 0);
  // Busy: the call returns only when the worker ended, with its list taken.
  EXPECT_EQ(CBCGUIInfo::Get()->WaitForViewWorker(), 0);
  EXPECT_EQ(pView->IsPageListComplete(), 1);
  EXPECT_EQ(pView->GetPageLabelList().size(), 600u);
  // The worker's end message finds nothing left to take and starts no other.
  fvtest::RunEvents(50);
  EXPECT_EQ(pView->IsPageListComplete(), 1);
  EXPECT_EQ(CBCGUIInfo::Get()->WaitForViewWorker(), 1);
  CPE_View::SetPageLabelStepHookForTesting({});
  pDoc->OnCloseDocument();
  fvtest::RunEvents(50);
  // Without a view there is nothing to wait for.
  EXPECT_EQ(CBCGUIInfo::Get()->WaitForViewWorker(), 1);
}

TEST_F(PageViewFiles, PageLabelWorkerStartsAgainWhenPagesAreDeletedOrInsertedDuringTheBuild) {
  const std::string bytes = MakePdf(2000, -1, false, "/PageLabels << /Nums [0 << /S /r >> 2 << /S /D >>] >> ");
  std::atomic<int> steps{0};
  std::atomic<bool> slow{true};
  CPE_View::SetPageLabelStepHookForTesting([&steps, &slow] {
    ++steps;
    if (slow)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  });
  Start();
  CPE_Document* pDoc = app_->OpenDocumentFile(W(WriteFile("changing.pdf", bytes)));
  ASSERT_NE(pDoc, nullptr);
  CPE_View* pView = Frame()->GetActiveView();
  CPE_DocumentImpl* pImpl = pDoc->GetDocumentImpl();
  ASSERT_TRUE(fvtest::WaitFor([&steps] { return steps.load() > 20; }, 30000));
  // Each change stops the running build on this thread's side and a new one
  // starts for the changed pages; the label service is changed meanwhile.
  ASSERT_EQ(pImpl->DeletePageRange(0, 3), 1);
  EXPECT_EQ(pView->IsPageListComplete(), 0);
  const int before = steps.load();
  ASSERT_TRUE(fvtest::WaitFor([&steps, before] { return steps.load() > before + 20; }, 30000));
  CFX_ArrayTemplate<int> pages;
  pages.Add(0);
  ASSERT_EQ(pImpl->DuplicatePages(0, pages, pages), 1);
  EXPECT_EQ(pImpl->GetPageLabelService()->GetNumberCacheSize(), 1998);
  slow = false;
  ASSERT_TRUE(fvtest::WaitFor([pView] { return pView->IsPageListComplete() == 1; }, 30000));
  const std::vector<CFX_WideString> list = pView->GetPageLabelList();
  ASSERT_EQ(list.size(), 1998u);
  for (size_t i : {size_t{0}, size_t{1}, size_t{1997}}) {
    CFX_WideString label;
    pImpl->GetPageLabel(label, static_cast<int>(i));
    const std::string expected =
        label.UTF8Encode().c_str() + std::string(" (") + std::to_string(i + 1) + " / 1998)";
    EXPECT_EQ(list[i].UTF8Encode().c_str(), expected);
  }
  EXPECT_EQ(pImpl->GetPageLabelService()->GetNumberCacheSize(), 1998);
  CPE_View::SetPageLabelStepHookForTesting({});
  pDoc->OnCloseDocument();
  fvtest::RunEvents(50);
}

TEST_F(PageViewFiles, TypedPageNumbersAndArrowKeys) {
  CPE_Preview* pPreview = OpenPdf("ten.pdf", MakePdf(10));
  ASSERT_NE(pPreview, nullptr);
  CPE_View* pView = Frame()->GetActiveView();
  struct Case {
    const char* text;
    int page;
  } cases[] = {{"7", 7}, {"3 / 10", 3}, {" 3", -1}, {"", -1}, {"abc", -1}, {"12x", 12}};
  for (const Case& c : cases)
    EXPECT_EQ(pView->ParsePageNumber(W(c.text)), c.page) << c.text;
  // Right arrow without modifiers asks the main window for the next page.
  int modifiers = 0;
  platform::SetModifierSource([&modifiers] { return modifiers; });
  pPreview->ChangeLayoutMode(0);
  pPreview->FinishRendering();
  EXPECT_EQ(pView->ProcessShortcutKey(platform::VK_RIGHT), 1);
  fvtest::RunEvents(50);
  pPreview->FinishRendering();
  fvtest::RunEvents(20);
  EXPECT_EQ(pPreview->GetCurrentPage(), 1);
  modifiers = Qt::ShiftModifier;
  EXPECT_EQ(pView->ProcessShortcutKey(platform::VK_RIGHT), 0);
  platform::SetModifierSource(nullptr);
}

TEST_F(PageViewFiles, NextAndPreviousPageMovePastPagesTheViewAlreadyShows) {
  CPE_Preview* pPreview = OpenPdf("ten.pdf", MakePdf(10));
  ASSERT_NE(pPreview, nullptr);
  // Room for a whole two-page row above the document's page-number pane, so
  // that the page gone to is the current one.
  Frame()->resize(Frame()->width(), Frame()->height() + 200);
  fvtest::RunEvents(20);
  // From a page, in a layout: the page after Next Page and after Previous Page.
  struct Case {
    int layout;
    int from;
    int next;
    int previous;
  } cases[] = {
      {0, 3, 4, 2}, {1, 3, 4, 2},  // one page at a time: one step
      {2, 3, 4, 1}, {2, 4, 6, 3},  // two pages side by side: the spread changes
      {3, 3, 4, 1}, {2, 9, 9, 7},  // the last page goes nowhere forward
      {0, 0, 1, 0},
  };
  for (const Case& c : cases) {
    pPreview->ChangeLayoutMode(c.layout);
    pPreview->GoToPage(c.from, 1);
    pPreview->FinishRendering();
    ASSERT_EQ(pPreview->GetCurrentPage(), c.from);
    EXPECT_TRUE(Frame()->OnCommand(CPE_Preview::ID_VIEW_NEXT_PAGE));
    pPreview->FinishRendering();
    EXPECT_EQ(pPreview->GetCurrentPage(), c.next) << c.layout << " from " << c.from;
    pPreview->GoToPage(c.from, 1);
    pPreview->FinishRendering();
    EXPECT_TRUE(Frame()->OnCommand(CPE_Preview::ID_VIEW_PREVIOUS_PAGE));
    pPreview->FinishRendering();
    EXPECT_EQ(pPreview->GetCurrentPage(), c.previous) << c.layout << " from " << c.from;
  }
  pPreview->FinishRendering();
}

TEST_F(PageViewFiles, ReloadReadsAFileChangedOnDiskIntoOneOpenDocument) {
  CPE_Preview* pPreview = OpenPdf("reload.pdf", MakePdf(2));
  ASSERT_NE(pPreview, nullptr);
  CPE_View* pView = Frame()->GetActiveView();
  const std::string path = fvtest::U8(pView->GetDocument()->GetPathName());
  // An unchanged file: no question, nothing happens.
  const size_t asked = modal_.MessageBoxCalls().size();
  EXPECT_EQ(pView->OnReloadCommand(), 0);
  EXPECT_EQ(modal_.MessageBoxCalls().size(), asked);

  // Written again later with three pages: the user is asked, and after the
  // reload one document is open and shows the file's new content.
  WriteFile("reload.pdf", MakePdf(3));
  struct stat info;
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  struct timeval times[2] = {{info.st_mtime + 10, 0}, {info.st_mtime + 10, 0}};
  ASSERT_EQ(::utimes(path.c_str(), times), 0);
  modal_.QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(pView->OnReloadCommand(), 0);
  ASSERT_EQ(modal_.MessageBoxCalls().size(), asked + 1);
  EXPECT_NE(fvtest::U8(modal_.MessageBoxCalls().back().text).find("Do you want to reload it?"), std::string::npos);
  EXPECT_EQ(pPreview->GetPageCount(), 2);

  modal_.QueueMessageBoxAnswer(IDYES);
  EXPECT_TRUE(Frame()->OnCommand(CPE_View::ID_FILE_RELOAD));
  fvtest::RunEvents(50);
  EXPECT_EQ(app_->GetHost()->CountDocuments(), 1);
  CPE_View* pNew = Frame()->GetActiveView();
  ASSERT_NE(pNew, nullptr);
  ASSERT_NE(pNew->GetPreview(), nullptr);
  EXPECT_EQ(pNew->GetPreview()->GetPageCount(), 3);
}

TEST_F(PageViewFiles, AContainerThatWentAwayClosesTheDocumentAndTheProgramGoesOn) {
  CPE_Preview* pPreview = OpenPdf("three.pdf", MakePdf(3));
  ASSERT_NE(pPreview, nullptr);
  EXPECT_EQ(app_->GetHost()->CountDocuments(), 1);
  Frame()->GetActiveView()->OnContainerGone();
  EXPECT_TRUE(fvtest::WaitFor([this] { return app_->GetHost()->CountDocuments() == 0; }));
  EXPECT_TRUE(Frame()->isVisible() || Frame()->isHidden());
}

TEST_F(PageViewFiles, PageObjectsAreRenumberedWhenPagesMove) {
  CPE_Preview* pPreview = OpenPdf("five.pdf", MakePdf(5));
  ASSERT_NE(pPreview, nullptr);
  std::vector<CPE_ViewPage*> objects;
  for (int i = 0; i < 5; ++i) {
    objects.push_back(pPreview->GetViewPage(i));
    ASSERT_NE(objects.back(), nullptr);
  }
  // Pages 1 and 3 move to the front: taken from the last entry first.
  pPreview->RemoveViewPages(0, {1, 3});
  const std::vector<CPE_ViewPage*> expected = {objects[3], objects[1], objects[0], objects[2], objects[4]};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(pPreview->FindViewPage(i), expected[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(pPreview->FindViewPage(i)->GetPageIndex(), i);
  }
  pPreview->SwapViewPages(0, 4);
  EXPECT_EQ(pPreview->FindViewPage(0), objects[4]);
  EXPECT_EQ(pPreview->FindViewPage(0)->GetPageIndex(), 0);
  EXPECT_EQ(pPreview->FindViewPage(4)->GetPageIndex(), 4);
  // Deleting pages 1 and 2 moves the later objects down.
  pPreview->OnViewPagesDeleted(1, 2, 0);
  EXPECT_EQ(pPreview->FindViewPage(1), objects[2]);
  EXPECT_EQ(pPreview->FindViewPage(1)->GetPageIndex(), 1);
  EXPECT_EQ(pPreview->FindViewPage(2)->GetPageIndex(), 2);
  EXPECT_EQ(pPreview->FindViewPage(3), nullptr);
}

TEST_F(PageViewFiles, TheTabShowsTheDocumentTitleWhenTheDocumentAsksCutAt1024) {
  const std::string title(1500, 'T');
  const std::string catalog = "/ViewerPreferences << /DisplayDocTitle true >> ";
  ASSERT_NE(OpenPdf("titled.pdf", MakePdf(1, -1, false, catalog, "<< /Title (" + title + ") >>")), nullptr);
  CPE_ChildFrame* pFrame = Frame()->GetActiveChildFrame();
  ASSERT_NE(pFrame, nullptr);
  EXPECT_EQ(fvtest::U8(pFrame->GetFrameText()), std::string(1024, 'T'));
  ASSERT_NE(OpenPdf("untitled.pdf", MakePdf(1, -1, false, "", "<< /Title (Ignored) >>")), nullptr);
  EXPECT_EQ(fvtest::U8(Frame()->GetActiveChildFrame()->GetFrameText()), "untitled.pdf");
  // A title kept only in the XMP metadata names the tab as well.
  const std::string xmp =
      "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x='adobe:ns:meta/'>"
      "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
      "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'>"
      "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>Annual Report</rdf:li></rdf:Alt></dc:title>"
      "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end='w'?>";
  const std::string xmpObject = "<< /Type /Metadata /Subtype /XML /Length " + std::to_string(xmp.size()) +
                                " >>\nstream\n" + xmp + "\nendstream";
  const std::string page = "BT /F1 48 Tf 72 600 Td (Page 1) Tj ET";
  ASSERT_NE(OpenPdf("xmp-titled.pdf",
                    fvtest::MakePdfBytes({"<< /Type /Catalog /Pages 2 0 R " + catalog + "/Metadata 5 0 R >>",
                                          "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>",
                                          "<< /Length " + std::to_string(page.size()) + " >>\nstream\n" + page +
                                              "\nendstream",
                                          xmpObject})),
            nullptr);
  EXPECT_EQ(fvtest::U8(Frame()->GetActiveChildFrame()->GetFrameText()), "Annual Report");
}

TEST_F(PageViewFiles, TheOpenActionsDestinationIsLeftAsideWhenTheFileComesBackWhereItWasLeft) {
  // The open action shows the second page; the user leaves the file at the
  // fourth, one page to a screen.
  const std::string path = WriteFile("opens-at-two.pdf", MakePdf(4, -1, false, "/OpenAction [6 0 R /Fit] "));
  Start();
  ASSERT_TRUE(app_->OpenDocumentFile(W(path)));
  CPE_Preview* pPreview = Frame()->GetActiveView()->GetPreview();
  ASSERT_TRUE(fvtest::WaitFor([&] { return pPreview->GetCurrentPage() == 1; })) << pPreview->GetCurrentPage();
  pPreview->SetPageLayoutMode(0);
  pPreview->ApplyZoom(1, 1.0);
  pPreview->GoToPage(3);
  pPreview->FinishRendering();
  ASSERT_EQ(pPreview->GetCurrentPage(), 3);
  ASSERT_TRUE(Frame()->OnClose());
  CPE_FileHistory* pHistory = app_->GetHost()->GetFileHistory();
  ASSERT_GE(pHistory->GetCount(), 1);
  EXPECT_EQ(pHistory->GetAt(0)->Page, u"3");
  app_.reset();
  fvtest::RunEvents(1);

  // Opened again, the view the history kept wins over the open action.
  Start();
  ASSERT_TRUE(app_->OpenDocumentFile(W(path)));
  pPreview = Frame()->GetActiveView()->GetPreview();
  fvtest::RunEvents(50);
  pPreview->FinishRendering();
  EXPECT_EQ(pPreview->GetCurrentPage(), 3);
}

TEST_F(PageViewFiles, ADisplayNameRetitlesTheFrameAndTheMainWindow) {
  ASSERT_NE(OpenPdf("private-output.pdf", MakePdf(1)), nullptr);
  CPE_ChildFrame* pFrame = Frame()->GetActiveChildFrame();
  ASSERT_NE(pFrame, nullptr);
  CPE_DocumentImpl* pDoc = pFrame->GetActiveDocument()->GetDocumentImpl();
  ASSERT_NE(pDoc, nullptr);
  static_cast<IPDE_PEDocument*>(pDoc)->SetDisplayName(u"Report.pdf");
  // The frame, its tab and the main window's caption follow at once.
  EXPECT_EQ(pFrame->windowTitle().toStdString(), "Report.pdf");
  EXPECT_EQ(Frame()->windowTitle().toStdString(), "Report.pdf - Folivane");
}

namespace {

class RecordingTransition : public IReader_TransHandler {
 public:
  CFX_ByteString GetStyleName() override { return "Blinds"; }
  CFX_WideString GetTitle() override { return u"Blinds"; }
  void Run(CPDF_Dictionary* pTrans, HDC hDC, int left, int top, int right, int bottom, CFX_DIBitmap* pTarget,
           int nDuration) override {
    (void)hDC;
    (void)left;
    (void)top;
    (void)pTarget;
    runs.push_back(std::string(pTrans->GetString("S").c_str()) + " " + std::to_string(nDuration));
    EXPECT_GT(right, 0);
    EXPECT_GT(bottom, 0);
  }
  std::vector<std::string> runs;
};

}  // namespace

TEST_F(PageViewFiles, FullScreenPageChangesRunTheirTransitionsAndAdvanceAfterTheirDuration) {
  Start();
  static RecordingTransition transition;
  transition.runs.clear();
  app_->GetHost()->RegisterTransitionHandler(&transition);
  CPE_Preview* pPreview = OpenPdf("show.pdf", MakePdf(3, -1, false, "", "", {"", "/Trans << /S /Blinds >> /Dur 5",
                                                                            "/Trans << /S /R >>"}));
  ASSERT_NE(pPreview, nullptr);
  CPE_View* pView = Frame()->GetActiveView();
  // Outside full screen page changes show no transition.
  pPreview->GoToPage(1, 1);
  EXPECT_TRUE(transition.runs.empty());
  pPreview->GoToPage(0, 1);
  pPreview->FinishRendering();
  fvtest::RunEvents(20);
  pView->ApplyFullScreenLayout();
  pPreview->FinishRendering();
  fvtest::RunEvents(20);
  pPreview->GoToPage(1, 1);
  EXPECT_EQ(transition.runs, (std::vector<std::string>{"Blinds 5"}));
  EXPECT_TRUE(pPreview->IsAutoAdvancePending());
  EXPECT_EQ(pPreview->GetTransitionState(), 3);
  // A replace transition shows nothing and a new page change cancels the advance.
  pPreview->FinishRendering();
  fvtest::RunEvents(20);
  pPreview->GoToPage(2, 1);
  EXPECT_EQ(transition.runs.size(), 1u);
  EXPECT_FALSE(pPreview->IsAutoAdvancePending());
  pView->LeaveFullScreenLayout();
}

TEST_F(PageViewFiles, ADocumentThatAsksForFullScreenAsksTheUserFirst) {
  Start();
  const std::string catalog = "/PageMode /FullScreen ";
  modal_.QueueMessageBoxAnswer(IDNO);
  ASSERT_NE(OpenPdf("show1.pdf", MakePdf(2, -1, false, catalog)), nullptr);
  fvtest::RunEvents(50);
  ASSERT_FALSE(modal_.MessageBoxCalls().empty());
  EXPECT_EQ(fvtest::U8(modal_.MessageBoxCalls().back().caption), "Full Screen");
  EXPECT_FALSE(Frame()->IsFullScreen());
  modal_.QueueMessageBoxAnswer(IDYES);
  ASSERT_NE(OpenPdf("show2.pdf", MakePdf(2, -1, false, catalog)), nullptr);
  fvtest::RunEvents(50);
  EXPECT_TRUE(Frame()->IsFullScreen());
  EXPECT_EQ(Frame()->GetActiveChildFrame()->GetDisplayState(), 1);
  // The command itself switches back without a question.
  const size_t asked = modal_.MessageBoxCalls().size();
  EXPECT_TRUE(Frame()->GetActiveView()->OnCommand(CPE_View::ID_VIEW_FULL_SCREEN));
  EXPECT_FALSE(Frame()->IsFullScreen());
  EXPECT_EQ(Frame()->GetActiveChildFrame()->GetDisplayState(), 0);
  EXPECT_EQ(modal_.MessageBoxCalls().size(), asked);
}

namespace {

// A module's viewer in place of the page view: records what the view hands it.
class RecordingCustomViewer : public IReader_CustomViewer {
 public:
  void GotoPage(IPDE_PEDocument* pDoc, int nPage) override {
    (void)pDoc;
    calls.push_back("goto " + std::to_string(nPage));
  }
  int OnMouseWheel(IPDE_PEDocument* pDoc, UINT nFlags, short zDelta, const PDE_Point& point) override {
    (void)pDoc;
    (void)nFlags;
    (void)point;
    calls.push_back("wheel " + std::to_string(zDelta));
    return 1;
  }
  void OnVScroll(IPDE_PEDocument* pDoc, UINT nCode, UINT nPos) override {
    (void)pDoc;
    calls.push_back("vscroll " + std::to_string(nCode) + " " + std::to_string(nPos));
  }
  int OnCmdMsg(IPDE_PEDocument* pDoc, UINT nId, int nCode) override {
    (void)pDoc;
    (void)nCode;
    calls.push_back("command " + std::to_string(nId));
    return nId == CPE_Preview::ID_VIEW_ZOOM_IN;
  }
  std::vector<std::string> calls;
};

}  // namespace

TEST_F(PageViewFiles, ACustomViewerTakesThePagesScrollingWheelAndCommands) {
  CPE_Preview* pPreview = OpenPdf("three.pdf", MakePdf(3));
  ASSERT_NE(pPreview, nullptr);
  CPE_View* pView = Frame()->GetActiveView();
  RecordingCustomViewer custom;
  CPE_Document* pDoc = pView->GetDocument();
  pDoc->GetDocumentImpl()->SetCustomViewer(&custom);
  EXPECT_EQ(pView->GotoPage(2, nullptr), 2);
  EXPECT_FALSE(pView->GetShowView()->isVisible());
  QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(pView, &wheel);
  {
    const QSignalBlocker quiet(pView->GetVerticalBar());
    pView->GetVerticalBar()->setRange(0, 1000);
    pView->GetVerticalBar()->setValue(0);
  }
  pView->GetVerticalBar()->setValue(300);
  const double zoom = pPreview->GetViewer()->GetZoom();
  EXPECT_TRUE(pView->OnCommand(CPE_Preview::ID_VIEW_ZOOM_IN));
  EXPECT_EQ(pPreview->GetViewer()->GetZoom(), zoom);
  EXPECT_EQ(custom.calls, (std::vector<std::string>{"goto 2", "wheel -120", "vscroll 4 300", "command 3237"}));
  // Previous Page, which the viewer leaves to the view, steps from the
  // viewer's page and shows the page in the viewer.
  custom.calls.clear();
  EXPECT_TRUE(pView->OnCommand(CPE_Preview::ID_VIEW_PREVIOUS_PAGE));
  ASSERT_GE(custom.calls.size(), 2u);
  EXPECT_EQ(custom.calls.front(), "command 3253");
  EXPECT_EQ(custom.calls[1], "goto 1");
  pDoc->GetDocumentImpl()->SetCustomViewer(nullptr);
  EXPECT_EQ(pView->GotoPage(1, nullptr), 1);
  EXPECT_TRUE(pView->GetShowView()->isVisible());
}

TEST_F(PageViewFiles, TheDocumentMenusPageCommandsChangeThePagesTheViewShows) {
  CPE_Preview* pPreview = OpenPdf("pages.pdf", MakePdf(4));
  ASSERT_NE(pPreview, nullptr);
  CPE_View* pView = Frame()->GetActiveView();
  CPE_DocumentImpl* pDoc = pView->GetDocument()->GetDocumentImpl();
  CPDF_Document* pPDFDoc = pDoc->GetPDFDocument();
  CPDF_Dictionary* pFirst = pPDFDoc->GetPage(0);
  EXPECT_TRUE(Frame()->OnCommand(ID_PAGES_DUPLICATE));
  pPreview->FinishRendering();
  EXPECT_EQ(pDoc->GetPageCount(), 5);
  EXPECT_EQ(pPreview->GetPageCount(), 5);
  EXPECT_EQ(pView->GetCurrentPage(), 1);
  EXPECT_EQ(pPDFDoc->GetPage(1)->GetElementValue("Contents"), pFirst->GetElementValue("Contents"));
  EXPECT_TRUE(Frame()->OnCommand(ID_PAGES_ROTATE_RIGHT));
  EXPECT_EQ(pPDFDoc->GetPage(1)->GetInteger("Rotate"), 90);
  EXPECT_TRUE(Frame()->OnCommand(ID_PAGES_ROTATE_LEFT));
  EXPECT_TRUE(Frame()->OnCommand(ID_PAGES_ROTATE_LEFT));
  EXPECT_EQ(pPDFDoc->GetPage(1)->GetInteger("Rotate"), 270);
  EXPECT_TRUE(Frame()->OnCommand(ID_PAGES_MOVE_DOWN));
  pPreview->FinishRendering();
  fvtest::RunEvents(20);
  EXPECT_EQ(pView->GetCurrentPage(), 2);
  EXPECT_EQ(pPDFDoc->GetPage(2)->GetInteger("Rotate"), 270);
  EXPECT_TRUE(Frame()->OnCommand(ID_PAGES_DELETE));
  pPreview->FinishRendering();
  EXPECT_EQ(pDoc->GetPageCount(), 4);
  EXPECT_EQ(pPreview->GetPageCount(), 4);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(pDoc->GetPage(i)->GetPageIndex(), i);
  EXPECT_TRUE(pDoc->IsModified());
  // Deleting stops at the last page.
  for (int i = 0; i < 4; ++i)
    Frame()->OnCommand(ID_PAGES_DELETE);
  EXPECT_EQ(pDoc->GetPageCount(), 1);
}

// Document > Pages > Insert from File, then Delete on the inserted pages and
// Save: the source is closed once its pages are in, so they must bring all
// they refer to (here widgets written inside other objects) and deleting
// them reads only this document.
TEST_F(PageViewFiles, PagesInsertedFromAFileAndDeletedAgainLeaveASoundFile) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  const std::string source = WriteFile("source.pdf", fvtest::MakePdfBytes({
      "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [6 0 R] >> >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 200 200] >>",
      "<< /Type /Page /Parent 2 0 R /Annots [<< /Type /Annot /Subtype /Widget /Rect [10 10 90 30] "
      "/P 3 0 R /Parent 6 0 R >> 5 0 R] >>",
      "<< /Type /Page /Parent 2 0 R /Annots [7 0 R] >>",
      "<< /Type /Annot /Subtype /Text /Rect [0 0 10 10] /P 3 0 R >>",
      "<< /FT /Tx /T (name) >>",
      "<< /Type /Annot /Subtype /Text /Rect [0 0 10 10 << /Type /Annot /Subtype /Widget /P 4 0 R >>] >>",
  }));
  CPE_Preview* pPreview = OpenPdf("pages.pdf", MakePdf(3));
  ASSERT_NE(pPreview, nullptr);
  CPE_View* pView = Frame()->GetActiveView();
  CPE_DocumentImpl* pDoc = pView->GetDocument()->GetDocumentImpl();
  modal_.QueueOpenFiles({W(source)});
  EXPECT_TRUE(Frame()->OnCommand(ID_PAGES_INSERT_FROM_FILE));
  pPreview->FinishRendering();
  ASSERT_EQ(pDoc->GetPageCount(), 5);
  EXPECT_EQ(fvtest::ReferencesIntoOtherDocuments(pDoc->GetPDFDocument()), std::vector<std::string>());
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(pView->GotoPage(1, nullptr), 1);
    EXPECT_TRUE(Frame()->OnCommand(ID_PAGES_DELETE));
    pPreview->FinishRendering();
  }
  ASSERT_EQ(pDoc->GetPageCount(), 3);
  EXPECT_TRUE(Frame()->OnCommand(57603));
  EXPECT_FALSE(pDoc->IsModified());
  const fvtest::ToolResult check = fvtest::QpdfCheck(dir_.Child("pages.pdf"));
  EXPECT_EQ(check.status, 0) << check.output;
}

TEST_F(PageViewFiles, PageCommandsThatChangePagesFollowTheFilesPermissions) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  const std::string plain = WriteFile("plain.pdf", MakePdf(3));
  struct Case {
    const char* name;
    std::vector<std::string> restrictions;  // qpdf's, opened without the owner password
    bool allowed;
  };
  const Case cases[] = {
      {"no changes", {"--modify=none", "--assemble=n"}, false},
      {"assembling only", {"--modify=assembly"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string locked = dir_.Child(std::string(c.name) + ".pdf");
    std::vector<std::string> argv = {"qpdf", "--encrypt", "", "owner-pw", "256"};
    argv.insert(argv.end(), c.restrictions.begin(), c.restrictions.end());
    argv.insert(argv.end(), {"--", plain, locked});
    ASSERT_EQ(fvtest::RunTool(argv).status, 0);
    if (!app_)
      Start();
    ASSERT_NE(app_->OpenDocumentFile(W(locked)), nullptr);
    CPE_View* pView = Frame()->GetActiveView();
    CPE_DocumentImpl* pDoc = pView->GetDocument()->GetDocumentImpl();
    // Document > Pages as the user opens it.
    QMenu* pPages = nullptr;
    for (QAction* pTop : Frame()->menuBar()->actions())
      for (QAction* pItem : pTop->menu() ? pTop->menu()->actions() : QList<QAction*>())
        if (pItem->menu() && pItem->menu()->actions().size() > 0 &&
            pItem->menu()->actions().first()->data().toUInt() == ID_PAGES_INSERT_FROM_FILE)
          pPages = pItem->menu();
    ASSERT_NE(pPages, nullptr);
    emit pPages->aboutToShow();
    std::vector<std::string> enabled;
    for (QAction* pAction : pPages->actions())
      if (!pAction->isSeparator() && pAction->isEnabled())
        enabled.push_back(std::to_string(pAction->data().toUInt()));
    const std::vector<std::string> expected =
        c.allowed ? std::vector<std::string>({"3400", "3401", "3402", "3403", "3404", "3405", "3407"})
                  : std::vector<std::string>({"3401"});
    EXPECT_EQ(enabled, expected);
    // The command itself (a key, a toolbar) changes nothing when refused.
    EXPECT_TRUE(Frame()->OnCommand(ID_PAGES_ROTATE_RIGHT));
    EXPECT_EQ(pDoc->GetPDFDocument()->GetPage(0)->GetInteger("Rotate"), c.allowed ? 90 : 0);
    EXPECT_EQ(pDoc->IsModified() != 0, c.allowed);
  }
}

// Rotate Page keeps Ctrl+Alt+Right and Ctrl+Alt+Left (which many desktops
// take) and is in the page's right-click menu as well.
TEST_F(PageViewFiles, RotatePageIsInThePageMenuAndKeepsItsKeys) {
  CPE_Preview* pPreview = OpenPdf("turn.pdf", MakePdf(3));
  ASSERT_NE(pPreview, nullptr);
  CPDF_Document* pPDFDoc = Frame()->GetActiveView()->GetDocument()->GetDocumentImpl()->GetPDFDocument();
  const QPoint onPage = pPreview->GetPageDeviceRect(0).IsEmpty()
                            ? QPoint(100, 100)
                            : QPoint(pPreview->GetPageDeviceRect(0).left + 40, pPreview->GetPageDeviceRect(0).top + 40);
  modal_.QueueMenuCommand(ID_PAGES_ROTATE_RIGHT);
  QTest::mousePress(pPreview, Qt::RightButton, Qt::NoModifier, onPage);
  QTest::mouseRelease(pPreview, Qt::RightButton, Qt::NoModifier, onPage);
  fvtest::RunEvents(20);
  std::vector<std::pair<UINT, bool>> rotateItems;
  for (const platform::MenuItemTemplate& item : modal_.LastMenu().items) {
    if (item.id == ID_PAGES_ROTATE_RIGHT || item.id == ID_PAGES_ROTATE_LEFT)
      rotateItems.emplace_back(item.id, !item.grayed);
  }
  EXPECT_EQ(rotateItems, (std::vector<std::pair<UINT, bool>>{{ID_PAGES_ROTATE_RIGHT, true},
                                                             {ID_PAGES_ROTATE_LEFT, true}}));
  EXPECT_EQ(pPDFDoc->GetPage(0)->GetInteger("Rotate"), 90);
  // The keys still turn the page.
  QTest::keyClick(pPreview, Qt::Key_Left, Qt::ControlModifier | Qt::AltModifier);
  fvtest::RunEvents(20);
  QTest::keyClick(pPreview, Qt::Key_Left, Qt::ControlModifier | Qt::AltModifier);
  fvtest::RunEvents(20);
  EXPECT_EQ(pPDFDoc->GetPage(0)->GetInteger("Rotate"), 270);
}

// View > Zoom > Zoom To... and Ctrl+M open the Zoom To dialog at the view's
// zoom; what it answers is applied.
TEST_F(PageViewFiles, ZoomToOpensFromTheMenuAndCtrlMAndAppliesItsZoom) {
  CPE_Preview* pPreview = OpenPdf("zoom.pdf", MakePdf(3));
  ASSERT_NE(pPreview, nullptr);
  IPDE_PDViewer* pViewer = pPreview->GetViewer();
  pPreview->SetZoom(1, 1.5, 0);
  // Runs `act` on the dialog's zoom box once the dialog shows, then clicks
  // OK (or Cancel); keeps what the box showed first.
  std::string shown;
  auto onDialog = [&shown](std::function<void(QComboBox*)> act, bool ok) {
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [poll, act, ok, &shown] {
      auto* pDialog = dynamic_cast<CPDF_DlgZoomToPage*>(QApplication::activeModalWidget());
      if (!pDialog || !pDialog->isVisible()) {
        QTimer::singleShot(5, *poll);
        return;
      }
      shown = pDialog->GetCombo()->currentText().toStdString();
      act(pDialog->GetCombo());
      QTest::mouseClick(pDialog->GetDlgItem(ok ? IDOK : IDCANCEL), Qt::LeftButton);
      *poll = nullptr;  // the function held itself: that cycle goes
    };
    QTimer::singleShot(0, *poll);
  };
  // The menu item, under View > Zoom, with its key; opening the menu
  // enables it.
  QAction* pItem = nullptr;
  QMenu* pZoomMenu = nullptr;
  QList<QMenu*> menus;
  for (QAction* pTop : Frame()->menuBar()->actions()) {
    if (pTop->menu() && pTop->text() == QStringLiteral("&View"))
      menus.push_back(pTop->menu());
  }
  while (!menus.isEmpty() && !pItem) {
    QMenu* pMenu = menus.takeFirst();
    for (QAction* pAction : pMenu->actions()) {
      if (pAction->menu())
        menus.push_back(pAction->menu());
      else if (pAction->data().isValid() && pAction->data().toUInt() == CPE_View::ID_VIEW_ZOOM_TO)
        std::tie(pItem, pZoomMenu) = std::make_pair(pAction, pMenu);
    }
  }
  ASSERT_NE(pItem, nullptr);
  EXPECT_EQ(pItem->text().toStdString(), "&Zoom To...\tCtrl+M");
  EXPECT_EQ(pZoomMenu->title().toStdString(), "&Zoom");
  emit pZoomMenu->aboutToShow();
  EXPECT_TRUE(pItem->isEnabled());
  onDialog(
      [](QComboBox* pCombo) {
        pCombo->lineEdit()->selectAll();
        QTest::keyClicks(pCombo->lineEdit(), QStringLiteral("250"));
      },
      true);
  pItem->trigger();
  fvtest::RunEvents(30);
  EXPECT_EQ(shown, "150%");
  EXPECT_EQ(pViewer->GetZoomMode(), 1);
  EXPECT_NEAR(pViewer->GetZoom(), 2.5, 1e-6);
  // Ctrl+M on the page; a fit mode chosen from the list.
  onDialog([](QComboBox* pCombo) { pCombo->setCurrentIndex(pCombo->findText(QStringLiteral("Fit Width"))); }, true);
  QTest::keyClick(pPreview, Qt::Key_M, Qt::ControlModifier);
  fvtest::RunEvents(30);
  EXPECT_EQ(shown, "250%");
  EXPECT_EQ(pViewer->GetZoomMode(), 4);
  // Cancel leaves the zoom.
  onDialog([](QComboBox* pCombo) { pCombo->setCurrentIndex(0); }, false);
  QTest::keyClick(pPreview, Qt::Key_M, Qt::ControlModifier);
  fvtest::RunEvents(30);
  EXPECT_EQ(pViewer->GetZoomMode(), 4);
}

namespace {

// A text selection whose first rectangle is given by the test.
class FixedTextSelection : public IReader_TextSelectTool {
 public:
  int GetFirstSelectionRect(int& nPage, CFX_FloatRect& rect) override {
    nPage = page;
    rect = box;
    return page >= 0;
  }
  int page = -1;
  CFX_FloatRect box;
};
FixedTextSelection* g_pTextSelection = nullptr;
IReader_TextSelectTool* MakeTextSelection(IPDE_PEDocument*, int) { return g_pTextSelection; }

class TextSelectionType : public IPDE_SelectionHandler {
 public:
  CFX_ByteString& GetType(CFX_ByteString& type) override {
    type = "Text";
    return type;
  }
};

// Annotation objects of the engine annotations; each is drawn over its
// rectangle on the page.
class PlainAnnot : public CReader_Annot {
 public:
  PlainAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) : m_pPDFAnnot(pPDFAnnot), m_pPage(pPage) {}
  CPDF_Annot* GetPDFAnnot() override { return m_pPDFAnnot; }
  IPDE_PEPage* GetPage() override { return m_pPage; }
  CFX_ByteString GetType() override { return m_pPDFAnnot->GetSubType(); }

 private:
  CPDF_Annot* m_pPDFAnnot;
  IPDE_PEPage* m_pPage;
};

class PlainAnnotMgr : public CReader_AnnotHandlerMgr {
 public:
  CReader_Annot* NewAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) override {
    return new PlainAnnot(pPDFAnnot, pPage);
  }
  FX_RECT& GetViewBBox(FX_RECT& rect, IPDE_PageView* pPageView, CReader_Annot* pAnnot) override {
    const CFX_FloatRect r = pAnnot->GetPDFAnnot()->GetRect();
    pPageView->PageRectToDevice(r.left, r.right, r.bottom, r.top, rect);
    return rect;
  }
};

// The areas repainted in a widget.
class PaintRecorder : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint)
      painted += static_cast<QPaintEvent*>(event)->region();
    return false;
  }
  QRegion painted;
};

}  // namespace

// Zooming in (Ctrl++) with text selected on the page brings the selection to
// the middle of the window.
TEST_F(PageViewFiles, ZoomingInCentresTheSelection) {
  FixedTextSelection selection;
  g_pTextSelection = &selection;
  SetTextServiceFactories(nullptr, &MakeTextSelection, nullptr);
  TextSelectionType type;
  Start();
  app_->GetHost()->RegisterSelectionHandler(&type);
  CPE_Preview* pPreview = OpenPdf("select.pdf", MakePdf(3));
  ASSERT_NE(pPreview, nullptr);
  pPreview->ChangeLayoutMode(1);
  pPreview->SetZoom(1, 2.0, 0);
  pPreview->GoToPage(1, 1);
  pPreview->FinishRendering();
  // Words in the lower half of page 2, right of the middle.
  selection.page = 1;
  selection.box = CFX_FloatRect(300, 80, 400, 100);
  IPDE_PEDocument* pDoc = Frame()->GetActiveView()->GetDocument()->GetDocumentImpl();
  ASSERT_EQ(pDoc->SetSelection("Text", pDoc->GetTextSelectTool()), 1);
  QTest::keyClick(pPreview, Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
  fvtest::RunEvents(30);
  pPreview->FinishRendering();
  EXPECT_DOUBLE_EQ(pPreview->GetViewer()->GetZoom(), 3.0);
  int x = 0;
  int y = 0;
  pPreview->GetViewPage(1)->PagePointToDevice(350, 90, &x, &y);
  EXPECT_NEAR(x, pPreview->width() / 2, 2);
  EXPECT_NEAR(y, pPreview->height() / 2, 2);
  // Without a selection on the shown page the view keeps its place.
  selection.page = 0;
  pPreview->ZoomIn(0, 1);
  pPreview->FinishRendering();
  int after = 0;
  int ignored = 0;
  pPreview->GetViewPage(1)->PagePointToDevice(350, 90, &ignored, &after);
  EXPECT_GT(std::abs(after - pPreview->height() / 2), 5);
  // The document lets go of its selection objects before they go.
  app_.reset();
  SetTextServiceFactories(nullptr, nullptr, nullptr);
  g_pTextSelection = nullptr;
}

// A page swap the view is told of keeps the part of the current page it
// showed; when the current page was swapped, its place shows from the top.
TEST_F(PageViewFiles, AVisiblePageStaysInPlaceWhenOtherPagesAreSwapped) {
  CPE_Preview* pPreview = OpenPdf("swap.pdf", MakePdf(6));
  ASSERT_NE(pPreview, nullptr);
  CPE_View* pView = Frame()->GetActiveView();
  pPreview->ChangeLayoutMode(1);
  pPreview->SetZoom(1, 1.5, 0);
  pPreview->GoToPagePoint(4, 100, 500);
  pPreview->FinishRendering();
  ASSERT_EQ(pPreview->GetCurrentPage(), 4);
  int page = 0;
  float x = 0;
  float y = 0;
  pPreview->GetTopLeftPagePoint(&page, &x, &y);
  IPDE_PEPage* pSecond = pPreview->GetViewPage(1)->GetPage();
  pView->SwapViewPages(1, 2);
  pPreview->FinishRendering();
  EXPECT_EQ(pPreview->FindViewPage(2)->GetPage(), pSecond);
  int pageAfter = 0;
  float xAfter = 0;
  float yAfter = 0;
  pPreview->GetTopLeftPagePoint(&pageAfter, &xAfter, &yAfter);
  EXPECT_EQ(pageAfter, 4);
  EXPECT_NEAR(xAfter, x, 1.0);
  EXPECT_NEAR(yAfter, y, 1.0);
  // The current page itself swapped: its index is shown from its top.
  pView->SwapViewPages(4, 5);
  pPreview->FinishRendering();
  pPreview->GetTopLeftPagePoint(&pageAfter, &xAfter, &yAfter);
  EXPECT_EQ(pageAfter, 4);
  EXPECT_NEAR(yAfter, 792, 1.0);
}

// Repainting the annotations of a type repaints their rectangles only.
TEST_F(PageViewFiles, RepaintingAnnotationsOfATypeRepaintsTheirRectanglesOnly) {
  PlainAnnotMgr annots;
  Start();
  app_->GetHost()->SetAnnotHandlerMgr(&annots);
  CPE_Preview* pPreview = OpenPdf(
      "annots.pdf", MakePdf(1, -1, false, "", "",
                            {"/Annots [<< /Type /Annot /Subtype /Square /Rect [100 600 200 700] >> "
                             "<< /Type /Annot /Subtype /Text /Rect [400 100 420 120] >>]"}));
  ASSERT_NE(pPreview, nullptr);
  pPreview->ChangeLayoutMode(0);
  pPreview->SetZoom(3, 1.0, 0);
  pPreview->FinishRendering();
  fvtest::RunEvents(30);
  CPE_ViewPage* pPage = pPreview->GetViewPage(0);
  ASSERT_EQ(pPage->GetPage()->CountAnnots(), 2);
  auto deviceOf = [pPage](float l, float b, float r, float t) {
    FX_RECT rect;
    pPage->GetPageView()->PageRectToDevice(l, r, b, t, rect);
    return QRect(rect.left, rect.top, rect.Width(), rect.Height());
  };
  const QRect square = deviceOf(100, 600, 200, 700);
  const QRect note = deviceOf(400, 100, 420, 120);
  PaintRecorder recorder;
  pPreview->installEventFilter(&recorder);
  // Once the window has nothing else to paint.
  for (int i = 0; i < 40; ++i) {
    recorder.painted = QRegion();
    fvtest::RunEvents(50);
    if (recorder.painted.isEmpty())
      break;
  }
  pPreview->RepaintAnnots("Square");
  fvtest::RunEvents(30);
  EXPECT_TRUE(recorder.painted.boundingRect().contains(square)) << "the square";
  EXPECT_FALSE(recorder.painted.intersects(note)) << "not the note";
  EXPECT_LT(recorder.painted.boundingRect().width(), pPreview->width() / 2);
  recorder.painted = QRegion();
  pPreview->RepaintAnnots(nullptr);
  fvtest::RunEvents(30);
  EXPECT_TRUE(recorder.painted.contains(square) && recorder.painted.intersects(note));
  pPreview->removeEventFilter(&recorder);
  app_.reset();
}

TEST_F(PageViewFiles, ThePrintProviderAnswersFromTheViewAtTheTimeOfTheCall) {
  CPE_Preview* pPreview = OpenPdf("print.pdf", MakePdf(4));
  ASSERT_NE(pPreview, nullptr);
  CPE_View* pView = Frame()->GetActiveView();
  CPE_DocumentImpl* pDoc = pView->GetDocument()->GetDocumentImpl();
  IReader_PrintProvider* pProvider = pView->GetPrintProvider();
  ASSERT_NE(pProvider, nullptr);
  EXPECT_EQ(pView->GetPrintProvider(), pProvider);
  EXPECT_EQ(pProvider->HasView(), 1);
  IReader_DocumentWrapper* pWrapper = pProvider->CreateDocumentWrapper();
  ASSERT_NE(pWrapper, nullptr);
  EXPECT_EQ(pWrapper->GetPDFDocument(), pDoc->GetPDFDocument());
  EXPECT_EQ(pWrapper->GetDocument(), pDoc);
  pWrapper->Release();
  CFX_WideString text;
  EXPECT_NE(std::string(pProvider->GetDocumentTitle(text).UTF8Encode().c_str()).find("print.pdf"), std::string::npos);
  // No snapshot region yet, then the stored one.
  CFX_FloatRect rect(1, 2, 3, 4);
  int value = 7;
  EXPECT_EQ(pProvider->GetSnapshotPage(), 0);
  EXPECT_EQ(pProvider->GetSnapshotRect(rect, value), 1);
  EXPECT_TRUE(rect.left == 0 && rect.right == 0 && rect.bottom == 0 && rect.top == 0 && value == 0);
  pDoc->SetSnapshotRegion(1, 10, 20, 30, 40, 3);
  EXPECT_EQ(pProvider->GetSnapshotPage(), 3);
  pProvider->GetSnapshotRect(rect, value);
  EXPECT_TRUE(rect.left == 10 && rect.right == 20 && rect.bottom == 30 && rect.top == 40 && value == 3);
  // The view's current page and rotation as they are now.
  pPreview->ChangeLayoutMode(0);
  pPreview->GoToPage(2, 1);
  pPreview->FinishRendering();
  fvtest::RunEvents(20);
  EXPECT_EQ(pProvider->GetCurrentPageIndex(), 2);
  EXPECT_EQ(pProvider->GetViewOption(), 0);
  EXPECT_TRUE(Frame()->OnCommand(CPE_Preview::ID_VIEW_ROTATE_RIGHT));
  EXPECT_EQ(pProvider->GetViewOption2(), pPreview->GetViewer()->GetRotation());
  EXPECT_NE(pProvider->GetViewOption2(), 0);
  // Labels of the active document; neutral answers elsewhere.
  EXPECT_EQ(std::string(pProvider->GetPageLabel(text, 1).UTF8Encode().c_str()), "2");
  EXPECT_EQ(pProvider->GetPageIndexFromLabel(CFX_WideString(u"none")), pDoc->GetPageIndexFromLabel(CFX_WideString(u"none")));
  EXPECT_EQ(pProvider->HasPageLabels(), 0);
  EXPECT_EQ(pProvider->CanPrint(), 1);
  EXPECT_EQ(pProvider->CollectPopupRects(0), -1);
  EXPECT_EQ(pProvider->GetPopupRect(0), nullptr);
  EXPECT_EQ(pProvider->GetHostObject(pProvider->CountHostObjects()), nullptr);
  EXPECT_EQ(pProvider->GetHostObject(-1), nullptr);
  EXPECT_EQ(pProvider->PreparePage(3), 0);
  EXPECT_EQ(pProvider->IsDocumentKind1() + pProvider->IsDocumentKind2(), 0);
  EXPECT_EQ(pProvider->Reserved33(1, 2, 3), -1);

  // Layers print as the view draws them: the context a page view set for the
  // viewer, else the document's.
  EXPECT_EQ(pProvider->GetViewData(), pDoc->GetOCProperties());
  CPDF_OCContext own(pDoc->GetPDFDocument(), CPDF_OCContext::View);
  IPDE_PageView* pPageView = pDoc->GetActiveDocView()->GetPageView(2);
  ASSERT_NE(pPageView, nullptr);
  pPageView->SetRenderContext(nullptr, 1.0f, nullptr, &own);
  EXPECT_EQ(pProvider->GetViewData(), &own);
  pPageView->SetRenderContext(nullptr, 1.0f, nullptr, nullptr);

  // Popup notes: the records of one page at a time; a page without notes
  // has none, a page the comments service cannot take answers -1.
  struct Notes : IPDE_CommentsAnnot {
    int GetPopupRectsByIndex(int nPage, PDE_PopupRectArray& records) override {
      if (nPage != 1)
        return 0;
      records.Add(&record);
      return 1;
    }
    int FreePopupRects(PDE_PopupRectArray& records) override {
      freed += records.GetSize();
      records.RemoveAll();
      return 0;
    }
    PDE_PopupRectRecord record;
    int freed = 0;
  } notes;
  app_->GetHost()->SetCommentsAnnot(&notes);
  EXPECT_EQ(pProvider->CollectPopupRects(1), 1);
  EXPECT_EQ(pProvider->GetPopupRect(0), &notes.record);
  EXPECT_EQ(pProvider->CollectPopupRects(3), 0);
  EXPECT_EQ(notes.freed, 1);
  EXPECT_EQ(pProvider->GetPopupRect(0), nullptr);
  EXPECT_EQ(pProvider->CollectPopupRects(9), -1);
  app_->GetHost()->SetCommentsAnnot(nullptr);
}

// The page view's floating pane: made once on the first paint, centred 50
// pixels above the bottom, with its buttons in order; it hides after its
// timer, comes back when the pointer enters its band and follows resizes.
TEST_F(PageView, TheFloatingPaneIsMadeOnceCentredAndShowsAgainInItsBand) {
  CPE_Preview* pHost = Open();
  ASSERT_NE(pHost, nullptr);
  pHost->SendMessage(CPE_Preview::kToolPaneMessage, 0, 0);
  CPE_PreViewToolPane* pPane = pHost->GetFloatingToolPane();
  ASSERT_NE(pPane, nullptr);
  EXPECT_EQ(pHost->SendMessage(CPE_Preview::kToolPaneMessage, 0, 0), 1);
  EXPECT_EQ(pHost->GetFloatingToolPane(), pPane);
  EXPECT_EQ(pHost->findChildren<CPE_PreViewToolPane*>(QStringLiteral("FloatingToolPane")).size(), 1);
  EXPECT_EQ(pPane->property("fvCtrlId").toUInt(), 96560u);

  const auto band = [pHost] {
    return QRect((pHost->width() - 480) / 2, pHost->height() - 50, 480, 40);
  };
  EXPECT_EQ(pPane->geometry(), band());
  std::vector<std::string> names;
  for (int i = 0; i < pPane->CountButtons(); ++i) names.push_back(pPane->GetButton(i)->m_Name.c_str());
  // "Select Text" comes first when a module registered it.
  if (!names.empty() && names.front() == "Select Text") names.erase(names.begin());
  EXPECT_EQ(names, (std::vector<std::string>{"Hand Tool", "Sep", "FitWidth", "FitPage", "Sep"}));
  EXPECT_EQ(pPane->FindButtonByName("FitWidth")->m_nCommand, 3231);
  EXPECT_EQ(pPane->FindButtonByName("FitPage")->m_nCommand, 3230);
  EXPECT_EQ(pPane->FindButtonByName("Hand Tool")->m_nCommand, 3266);
  // Clicking "FitWidth" fits the width; the buttons' checks follow the view.
  QTest::mouseClick(pPane, Qt::LeftButton, Qt::NoModifier, pPane->FindButtonByName("FitWidth")->m_Rect.center());
  pHost->FinishRendering();
  EXPECT_EQ(pHost->IsFitWidth(), 1);
  pPane->OnIdleUpdateCmdUI();
  EXPECT_EQ(pPane->FindButtonByName("FitWidth")->m_nState, CPE_ToolPaneBtn::kChecked);
  EXPECT_EQ(pPane->FindButtonByName("FitPage")->m_nState, CPE_ToolPaneBtn::kNormal);

  EXPECT_TRUE(pPane->isVisibleTo(pHost));
  pHost->OnTimer(CPE_Preview::kToolPaneTimer);
  EXPECT_FALSE(pPane->isVisibleTo(pHost));
  // A move outside the band leaves it hidden, one inside shows it.
  QTest::mouseMove(pHost, QPoint(pHost->width() / 2, 10));
  EXPECT_FALSE(pPane->isVisibleTo(pHost));
  QTest::mouseMove(pHost, band().center());
  EXPECT_TRUE(pPane->isVisibleTo(pHost));

  pHost->resize(pHost->width() + 100, pHost->height() + 60);
  EXPECT_EQ(pPane->geometry(), band());
}


namespace {

class RefreshCounter : public IPDE_SelectionCompanion {
 public:
  void OnViewRefresh() override { ++refreshes; }
  int refreshes = 0;
};

}  // namespace

// A render start tells the host's preview target and marks the document as
// drawn; the window going away tells the target too.
TEST_F(PageViewFiles, ARenderStartTellsThePreviewTargetAndMarksTheDocument) {
  Start();
  RefreshCounter target;
  app_->GetHost()->SetPreviewTarget(&target);
  CPE_Preview* pPreview = OpenPdf("three.pdf", MakePdf(3));
  ASSERT_NE(pPreview, nullptr);
  CPE_Document* pDoc = Frame()->GetActiveView()->GetDocument();
  EXPECT_EQ(pDoc->HasRenderingStarted(), 1);
  const int afterOpen = target.refreshes;
  EXPECT_GE(afterOpen, 1);
  pPreview->GoToPage(2, 1);
  pPreview->FinishRendering();
  EXPECT_GT(target.refreshes, afterOpen);
  const int beforeClose = target.refreshes;
  pDoc->OnCloseDocument();
  fvtest::RunEvents(20);
  EXPECT_GT(target.refreshes, beforeClose);
  app_->GetHost()->SetPreviewTarget(nullptr);
}
