// A file opened again comes back at the page, zoom and layout it was left in,
// also when the program was closed and started again in between.

#include <gtest/gtest.h>

#include "api/IPDE_PDViewer.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_HistoryEx.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_View.h"
#include "app/shell/tests/shell_test_env.h"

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
