// The pages panel in a document frame: its thumbnails are made when it
// first opens, its selection is what the document reports as the thumbnail
// selection, the view box follows the document view, and closing the
// document stops the thumbnail workers first.

#include <gtest/gtest.h>

#include <QMenu>
#include <QPointer>
#include <QTest>

#include <map>

#include "api/IPDE_PDViewer.h"
#include "app/core/CPDE_ThumbRenderPool.h"
#include "app/core/CPE_DocViewImpl.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_ChildFrame.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_View.h"
#include "app/shell/tests/shell_test_env.h"
#include "app/ui/panes/CPDE_ThumbView.h"

using fvtest::W;

namespace {

class PagesPanel : public fvtest::ShellTest {
 protected:
  // The sample in a window; with bShowPages its pages panel open.
  CPE_Preview* Open(bool bShowPages = true) {
    Start();
    const std::string path = CopySample("ops.pdf");
    if (!app_->OpenDocumentFile(W(path)))
      return nullptr;
    CPE_View* pView = Frame()->GetActiveView();
    CPE_Preview* pPreview = pView ? pView->GetPreview() : nullptr;
    if (pPreview) {
      pPreview->resize(800, 600);
      pPreview->ChangeLayoutMode(1);
      pPreview->ApplyZoom(1, 1.0);
      pPreview->FinishRendering();
    }
    if (bShowPages)
      Frame()->GetActiveChildFrame()->GetNavPanelMgrImpl()->ShowPanel("Pages", 1);
    return pPreview;
  }
};

// A window opens with the panel's tab in the strip and no thumbnails made;
// opening the tab makes them, for the document at the view's rotation.
TEST_F(PagesPanel, TheThumbnailsAreMadeWhenThePanelFirstOpensAtTheViewsRotation) {
  ASSERT_NE(Open(false), nullptr);
  CPE_ChildFrame* pFrame = Frame()->GetActiveChildFrame();
  ASSERT_NE(pFrame, nullptr);
  CPE_NavPanelMgr* pPanels = pFrame->GetNavPanelMgrImpl();
  ASSERT_NE(pPanels->FindPanel("Pages"), nullptr);
  EXPECT_TRUE(pPanels->GetTabbedBar()->IsTabShown(pPanels->FindPanel("Pages")));
  EXPECT_EQ(pFrame->findChild<CPDE_ThumbView*>(), nullptr);
  CPE_View* pView = Frame()->GetActiveView();
  EXPECT_TRUE(pView->OnCommand(CPE_Preview::ID_VIEW_ROTATE_RIGHT));
  ASSERT_EQ(pView->GetPreview()->GetViewer()->GetRotation(), 1);
  EXPECT_EQ(pFrame->findChild<CPDE_ThumbView*>(), nullptr);

  pPanels->ShowPanel("Pages", 1);
  auto* thumbs = pFrame->findChild<CPDE_ThumbView*>();
  ASSERT_NE(thumbs, nullptr);
  EXPECT_EQ(thumbs->GetDocument(), pView->GetDocViewImpl()->GetDocument());
  ASSERT_NE(thumbs->GetViewer(), nullptr);
  EXPECT_EQ(thumbs->GetViewer()->GetRotation(), 1);
  fvtest::RunEvents(20);
  EXPECT_TRUE(thumbs->isVisible());
}

TEST_F(PagesPanel, TheThumbnailSelectionIsTheDocumentsAndClosingStopsTheWorkers) {
  CPE_Preview* p = Open();
  ASSERT_NE(p, nullptr);
  CPE_ChildFrame* pFrame = Frame()->GetActiveChildFrame();
  ASSERT_NE(pFrame, nullptr);
  QPointer<CPDE_ThumbView> thumbs = pFrame->findChild<CPDE_ThumbView*>();
  ASSERT_NE(thumbs, nullptr);
  IPDE_PEDocument* pDoc = Frame()->GetActiveView()->GetDocViewImpl()->GetDocument();
  ASSERT_EQ(thumbs->GetDocument(), pDoc);
  ASSERT_GE(thumbs->GetPageCount(), 3);

  CFX_ArrayTemplate<int> pages;
  EXPECT_EQ(pDoc->GetThumbnailSelection(pages), 0);  // nothing selected yet
  thumbs->SetSelection({2, 0}, 2);
  ASSERT_EQ(pDoc->GetThumbnailSelection(pages), 1);
  ASSERT_EQ(pages.GetSize(), 2);
  EXPECT_EQ(pages.GetAt(0), 0);
  EXPECT_EQ(pages.GetAt(1), 2);

  // The view box marks the page the document view shows (what the panel
  // asks when it is shown).
  thumbs->resize(250, 600);
  p->GoToPage(1);
  p->FinishRendering();
  EXPECT_EQ(thumbs->LocateCurrentPage(1), 1);
  EXPECT_EQ(thumbs->GetCurrentPage(), 1);
  EXPECT_FALSE(thumbs->GetViewBox().isEmpty());
  EXPECT_TRUE(thumbs->PageRect(1).adjusted(-1, -1, 1, 1).contains(thumbs->GetViewBox()));

  // Thumbnails were asked for; closing the document lets go of it at once.
  thumbs->viewport()->repaint();
  ASSERT_NE(thumbs->GetRenderPool(), nullptr);
  pFrame->CloseFrame();
  // The panel window goes with its frame, or stays without the document
  // until the frame goes (later than the document).
  if (!thumbs.isNull()) {
    EXPECT_EQ(thumbs->GetDocument(), nullptr);
    EXPECT_EQ(thumbs->GetRenderPool(), nullptr);
  }
}

}  // namespace

namespace {

// Notes the context-menu requests that reach a widget and keeps them there.
class MenuRequestCatcher : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::ContextMenu)
      return false;
    ++requests;
    return true;
  }
  int requests = 0;
};

}  // namespace

TEST_F(PagesPanel, ARightClickOnAThumbnailOpensThePageMenuNotThePanelBars) {
  ASSERT_NE(Open(), nullptr);
  CPE_ChildFrame* pFrame = Frame()->GetActiveChildFrame();
  CPE_NavPanelMgr* pPanels = pFrame->GetNavPanelMgrImpl();
  pPanels->ShowPanel("Pages", 1);
  fvtest::RunEvents(30);
  auto* thumbs = pFrame->findChild<CPDE_ThumbView*>();
  ASSERT_NE(thumbs, nullptr);
  ASSERT_TRUE(thumbs->isVisible());
  MenuRequestCatcher bar;
  pPanels->GetTabbedBar()->installEventFilter(&bar);
  thumbs->SetSelection({0}, 0);
  // Pressed and released through the window, as the window system delivers
  // it: the toolkit adds its context-menu request with the press.
  thumbs->EnsureVisible(1);
  const QPoint at = thumbs->viewport()->mapTo(Frame(), thumbs->PageRect(1).center());
  QTest::mousePress(Frame()->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
  QTest::mouseRelease(Frame()->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
  fvtest::RunEvents(20);
  EXPECT_EQ(bar.requests, 0);
  EXPECT_EQ(thumbs->GetSelection(), std::vector<int>{1});
  QMenu* pMenu = nullptr;
  for (QMenu* pOpen : thumbs->findChildren<QMenu*>(QStringLiteral("ThumbViewMenu"))) {
    if (pOpen->isVisible())
      pMenu = pOpen;
  }
  ASSERT_NE(pMenu, nullptr);
  // Without the page organizer its commands are there but greyed; the
  // thumbnail size is always offered.
  std::map<UINT, bool> enabled;
  for (QAction* pAction : pMenu->actions()) {
    if (!pAction->isSeparator())
      enabled[pAction->data().toUInt()] = pAction->isEnabled();
  }
  EXPECT_FALSE(enabled.at(CPDE_ThumbView::kCmdDelete));
  EXPECT_FALSE(enabled.at(CPDE_ThumbView::kCmdRotate));
  EXPECT_TRUE(enabled.at(CPDE_ThumbView::kCmdZoomIn));
  pMenu->close();
  pPanels->GetTabbedBar()->removeEventFilter(&bar);
}
