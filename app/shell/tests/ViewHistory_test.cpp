// A file opened again comes back at the page, zoom and layout it was left in,
// also when the program was closed and started again in between.

#include <gtest/gtest.h>

#include "api/IPDE_PDViewer.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_HistoryEx.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_ChildFrame.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_View.h"
#include "app/shell/tests/shell_test_env.h"
#include "testing/pdf_bytes.h"

using fvtest::W;

namespace {

class ViewHistory : public fvtest::ShellTest {
 protected:
  CPE_Preview* Open(const std::string& path) {
    if (!app_->OpenDocumentFile(W(path)))
      return nullptr;
    CPE_View* pView = Frame()->GetActiveView();
    CPE_Preview* pPreview = pView ? pView->GetPreview() : nullptr;
    if (pPreview)
      pPreview->FinishRendering();
    return pPreview;
  }
};

}  // namespace

TEST_F(ViewHistory, AFileReopensWhereItWasLeftAlsoAfterARestart) {
  const std::string path = CopySample("left.pdf");
  Start();
  CPE_Preview* pPreview = Open(path);
  ASSERT_NE(pPreview, nullptr);
  EXPECT_EQ(pPreview->GetCurrentPage(), 0);
  pPreview->SetPageLayoutMode(0);
  pPreview->GoToPage(2);
  pPreview->ApplyZoom(1, 1.5);
  pPreview->GoToPage(2);
  pPreview->FinishRendering();
  ASSERT_EQ(pPreview->GetCurrentPage(), 2);
  ASSERT_TRUE(Frame()->OnClose());
  // The closed document's view went into the list, and the list into the store.
  CPE_FileHistory* pHistory = app_->GetHost()->GetFileHistory();
  ASSERT_GE(pHistory->GetCount(), 1);
  EXPECT_EQ(pHistory->GetAt(0)->FileName, CPE_FileHistory::MakeKey(W(path)));
  EXPECT_EQ(pHistory->GetAt(0)->Page, u"2");

  app_.reset();
  fvtest::RunEvents(1);
  Start();
  pPreview = Open(path);
  ASSERT_NE(pPreview, nullptr);
  EXPECT_EQ(pPreview->GetCurrentPage(), 2);
  EXPECT_NEAR(pPreview->GetViewer()->GetZoom(), 1.5, 1e-6);
  EXPECT_EQ(pPreview->GetViewer()->GetPageLayoutMode(), 0);

  // Another file has no entry and opens at its first page.
  pPreview = Open(CopySample("other.pdf"));
  ASSERT_NE(pPreview, nullptr);
  EXPECT_EQ(pPreview->GetCurrentPage(), 0);
}

TEST_F(ViewHistory, EachFileReopensWithItsOwnPanelLayout) {
  // Files without a page mode of their own (the sample opens its bookmarks).
  auto file = [&](const std::string& name) {
    return WriteFile(name, fvtest::MakePdfBytes({"<< /Type /Catalog /Pages 2 0 R >>",
                                                 "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"}));
  };
  const std::string left = file("bookmarks-open.pdf");
  const std::string other = file("panels-collapsed.pdf");
  Start();
  auto panels = [&]() -> CPE_NavPanelMgr* {
    CPE_ChildFrame* pFrame = Frame()->GetActiveChildFrame();
    return pFrame ? pFrame->GetNavPanelMgrImpl() : nullptr;
  };
  auto closeActive = [&]() {
    CPE_Document* pDoc = Frame()->GetActiveView()->GetDocument();
    pDoc->OnCloseDocument();
    fvtest::RunEvents(1);
  };
  // One file left with the bookmarks open, then another left collapsed
  // (the last layout of the user is the collapsed one).
  ASSERT_NE(Open(left), nullptr);
  ASSERT_NE(panels(), nullptr);
  ASSERT_TRUE(Frame()->OnCommand(45402));
  ASSERT_EQ(panels()->IsPanelHidden("Bookmark"), 0);
  closeActive();
  ASSERT_NE(Open(other), nullptr);
  panels()->CollapsePanels();
  ASSERT_TRUE(panels()->GetTabbedBar()->IsCollapsed());
  closeActive();

  ASSERT_NE(Open(left), nullptr);
  EXPECT_EQ(panels()->IsLayoutRestored(), 1);
  EXPECT_EQ(panels()->IsPanelHidden("Bookmark"), 0);
  closeActive();
  ASSERT_NE(Open(other), nullptr);
  EXPECT_TRUE(panels()->GetTabbedBar()->IsCollapsed());
}

TEST_F(ViewHistory, ARememberedPlaceWinsOverTheOpenActionsDestination) {
  // Three pages; the file's open action shows the third.
  const std::string path =
      WriteFile("open-action.pdf",
                fvtest::MakePdfBytes({"<< /Type /Catalog /Pages 2 0 R /OpenAction [5 0 R /Fit] >>",
                                      "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>",
                                      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
                                      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
                                      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"}));
  Start();
  CPE_Preview* pPreview = Open(path);
  ASSERT_NE(pPreview, nullptr);
  fvtest::RunEvents(20);
  EXPECT_EQ(pPreview->GetCurrentPage(), 2) << "a first open follows the open action";
  pPreview->SetPageLayoutMode(0);
  pPreview->GoToPage(1);
  pPreview->FinishRendering();
  ASSERT_EQ(pPreview->GetCurrentPage(), 1);
  Frame()->GetActiveView()->GetDocument()->OnCloseDocument();
  fvtest::RunEvents(20);
  CPE_FileHistory* pHistory = app_->GetHost()->GetFileHistory();
  ASSERT_GE(pHistory->GetCount(), 1);
  EXPECT_EQ(pHistory->GetAt(0)->Page, u"1");

  pPreview = Open(path);
  ASSERT_NE(pPreview, nullptr);
  fvtest::RunEvents(20);
  EXPECT_EQ(pPreview->GetCurrentPage(), 1) << "the remembered page stays";
}

TEST_F(ViewHistory, AShortFileAtFitPageComesBackAtItsPageInEveryLayout) {
  // Few pages at fit page fill less than the window before it takes its size;
  // the page left must still be the page shown once the window is laid out.
  struct Case {
    int pages;
    int layout;
  };
  const Case cases[] = {{4, 1}, {10, 1}, {4, 0}, {10, 0}, {3, 1}, {6, 3}};
  Start();
  for (const Case& c : cases) {
    const std::string path = WriteFile("fit-" + std::to_string(c.pages) + "-" + std::to_string(c.layout) + ".pdf",
                                       fvtest::MakeBlankPagesPdfBytes(c.pages));
    CPE_Preview* pPreview = Open(path);
    ASSERT_NE(pPreview, nullptr);
    pPreview->SetPageLayoutMode(c.layout);
    pPreview->ApplyZoom(3, 1.0);
    pPreview->GoToPage(2);
    pPreview->FinishRendering();
    ASSERT_EQ(pPreview->GetCurrentPage(), 2) << c.pages << " pages, layout " << c.layout;
    Frame()->GetActiveView()->GetDocument()->OnCloseDocument();
    fvtest::RunEvents(20);

    pPreview = Open(path);
    ASSERT_NE(pPreview, nullptr);
    fvtest::RunEvents(20);
    EXPECT_EQ(pPreview->GetCurrentPage(), 2) << c.pages << " pages, layout " << c.layout;
    EXPECT_EQ(pPreview->GetViewer()->GetPageLayoutMode(), c.layout) << c.pages << " pages";
    EXPECT_EQ(pPreview->GetViewer()->GetZoomMode(), 3) << c.pages << " pages, layout " << c.layout;
    Frame()->GetActiveView()->GetDocument()->OnCloseDocument();
    fvtest::RunEvents(20);
  }
}
