// The navigation panels of a document frame as the program makes them: from
// the panel modules, opened by the document's page mode, destroyed with the
// frame.

#include <gtest/gtest.h>

#include "api/IPDE_PanelHandler.h"
#include "app/core/CPE_AppImpl.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_ChildFrame.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_View.h"
#include "app/shell/tests/shell_test_env.h"
#include "testing/pdf_bytes.h"

using fvtest::W;

namespace {

// Fixture that opens small generated PDFs through the running application and looks at the panels
// of whichever document frame is active. Because the lookup follows the active frame, a test has
// to fetch the panel manager after opening its file and keep the pointer if another document is
// about to come forward.
class FramePanels : public fvtest::ShellTest {
 protected:
  // A three-page file with two bookmarks and the given page mode.
  std::string OutlineFile(const std::string& name, const std::string& pageMode) {
    // References go by position in this list, counting from 1: "6 0 R" is the sixth string, the
    // outline root. Inserting an object earlier shifts the later ones, so every reference to them
    // must change too. The bookmarks lead to the first and third pages.
    return WriteFile(name, fvtest::MakePdfBytes(
                               {"<< /Type /Catalog /Pages 2 0 R /Outlines 6 0 R /PageMode /" + pageMode + " >>",
                                "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>",
                                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
                                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
                                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
                                "<< /Type /Outlines /First 7 0 R /Count 2 >>",
                                "<< /Title (One) /Next 8 0 R /Dest [3 0 R /Fit] >>",
                                "<< /Title (Two) /Dest [5 0 R /Fit] >>"}));
  }
  // Null when no document frame is active, so callers assert on the result before using it.
  CPE_NavPanelMgr* Panels() {
    CPE_ChildFrame* pFrame = Frame()->GetActiveChildFrame();
    return pFrame ? pFrame->GetNavPanelMgrImpl() : nullptr;
  }
};

}  // namespace

TEST_F(FramePanels, ThePageModeOpensItsPanelAndClosingTheFrameDestroysThePanelWindows) {
  Start();
  const struct {
    const char* mode;
    int bookmarkShown;
    int pagesShown;
  } cases[] = {{"UseOutlines", 1, 0}, {"UseThumbs", 0, 1}, {"UseNone", 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    ASSERT_TRUE(app_->OpenDocumentFile(W(OutlineFile(std::string(c.mode) + ".pdf", c.mode))));
    CPE_NavPanelMgr* pPanels = Panels();
    ASSERT_NE(pPanels, nullptr);
    // Both panels exist in every case, even with UseNone; the page mode decides only which one is
    // shown.
    ASSERT_EQ(pPanels->CountPanelBars(), 2);
    // The negation turns "hidden" into 1 for shown and 0 for hidden, to match the table: with
    // UseThumbs, Bookmark must give 0 and Pages 1.
    EXPECT_EQ(!pPanels->IsPanelHidden("Bookmark"), c.bookmarkShown);
    EXPECT_EQ(!pPanels->IsPanelHidden("Pages"), c.pagesShown);

    // Each panel handler made this frame's window and remembers it as the
    // document's active one; closing the document drops both.
    CPE_Document* pDoc = Frame()->GetActiveView()->GetDocument();
    // Taken before the close because the checks after it still need the value, then purely as a
    // lookup key.
    CPDF_Document* pPDFDoc = pDoc->GetEngineDocument();
    CPE_AppImpl* pHost = app_->GetHost();
    IPDE_PanelHandler* pBookmarks = pHost->GetPanelHandler("Bookmark");
    IPDE_PanelHandler* pPages = pHost->GetPanelHandler("Pages");
    ASSERT_NE(pBookmarks, nullptr);
    ASSERT_NE(pPages, nullptr);
    EXPECT_NE(pBookmarks->GetActivePanelWnd(pPDFDoc), nullptr);
    EXPECT_NE(pPages->GetActivePanelWnd(pPDFDoc), nullptr);
    // Left collapsed, so the next file starts from the first-open layout.
    pPanels->CollapsePanels();
    pDoc->OnCloseDocument();
    fvtest::RunEvents(1);
    EXPECT_EQ(pBookmarks->GetActivePanelWnd(pPDFDoc), nullptr);
    EXPECT_EQ(pPages->GetActivePanelWnd(pPDFDoc), nullptr);
  }
}

TEST_F(FramePanels, AFloatingPanelBarShowsOnlyWithItsDocument) {
  Start();
  ASSERT_TRUE(app_->OpenDocumentFile(W(OutlineFile("first.pdf", "UseNone"))));
  CPE_ChildFrame* pFirst = Frame()->GetActiveChildFrame();
  CPE_NavPanelMgr* pPanels = Panels();
  ASSERT_NE(pPanels, nullptr);
  pPanels->FloatPanels(QRect(20, 20, 265, 265));
  ASSERT_EQ(pPanels->ArePanelsFloating(), 1);
  // This bar belongs to the first frame's manager, so the same pointer is checked throughout while
  // the active frame changes.
  CPE_TabControlBar* pBar = pPanels->GetTabbedBar();
  EXPECT_FALSE(pBar->isHidden());
  ASSERT_TRUE(app_->OpenDocumentFile(W(OutlineFile("second.pdf", "UseNone"))));
  // Confirms that the second file got a frame of its own; otherwise the hidden bar would not show
  // that switching documents caused it.
  ASSERT_NE(Frame()->GetActiveChildFrame(), pFirst);
  EXPECT_TRUE(pBar->isHidden());
  Frame()->ActivateFrame(pFirst);
  fvtest::RunEvents(1);
  EXPECT_FALSE(pBar->isHidden());
}
