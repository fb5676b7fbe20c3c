// Paging through a document merged from many small files: what the window
// looks at for each screen (pages, the objects it reads for their fields
// and comments) is the same at 200 pages and at 2,000. Nothing here is
// timed: the work is counted.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <string>

#include "api/IPDE_PDViewer.h"
#include "api/IPDE_PEDocument.h"
#include "app/core/CPDE_ViewerImpl.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_View.h"
#include "app/shell/tests/shell_test_env.h"
#include "engine/pdf/CPDF_Document.h"
#include "testing/pdf_bytes.h"

using fvtest::W;
using fvtest::WaitFor;

namespace {

class ManyFilesPaging : public fvtest::ShellTest {
 protected:
  // What one screen of Page Down costs, on average over `screens` screens
  // taken after the first ten.
  struct PerScreen {
    double viewerPages = 0;
    double windowPages = 0;
    double objectsRead = 0;
  };

  PerScreen Page(int pages, int screens) {
    PerScreen result;
    const std::string path = WriteFile("merged" + std::to_string(pages) + ".pdf", fvtest::MakeManyFilesPdfBytes(pages));
    CPE_Document* pDoc = app_->OpenDocumentFile(W(path));
    EXPECT_NE(pDoc, nullptr);
    if (!pDoc)
      return result;
    CPE_Preview* pPreview = Frame()->GetActiveView()->GetPreview();
    auto* pViewer = dynamic_cast<CPDE_ViewerImpl*>(pPreview->GetViewer());
    IPDE_PEDocument* pPEDoc = pPreview->GetDocument();
    CPDF_Document* pPDFDoc = pPEDoc ? pPEDoc->GetPDFDocument() : nullptr;
    EXPECT_TRUE(pViewer && pPDFDoc);
    if (!pViewer || !pPDFDoc)
      return result;
    EXPECT_EQ(pViewer->GetPageCount(), pages);
    pPreview->FinishRendering();
    // A long document's pages are measured in the background first (the
    // screens then have the pages' own sizes).
    pPreview->OnRenderFinished();
    if (pages >= CPE_Preview::kLargeDocumentPages)
      EXPECT_TRUE(WaitFor([pPreview] { return pPreview->IsPageSizeJobFinished(); }, 30000));
    fvtest::RunEvents(20);
    pPreview->ChangeLayoutMode(1);
    pPreview->FinishRendering();
    auto screen = [&] {
      pPreview->PageDown();
      pPreview->FinishRendering();
      QCoreApplication::processEvents();
    };
    for (int i = 0; i < 10; ++i)
      screen();
    const uint64_t viewerBefore = pViewer->GetPagesVisited();
    const uint64_t windowBefore = pPreview->GetViewPagesVisited();
    const uint64_t readBefore = pPDFDoc->GetObjectsRead();
    for (int i = 0; i < screens; ++i)
      screen();
    result.viewerPages = static_cast<double>(pViewer->GetPagesVisited() - viewerBefore) / screens;
    result.windowPages = static_cast<double>(pPreview->GetViewPagesVisited() - windowBefore) / screens;
    result.objectsRead = static_cast<double>(pPDFDoc->GetObjectsRead() - readBefore) / screens;
    pDoc->OnCloseDocument();
    return result;
  }
};

}  // namespace

TEST_F(ManyFilesPaging, TheWorkOfAScreenDoesNotGrowWithThePageCount) {
  Start();
  Frame()->resize(1000, 800);
  Frame()->show();
  constexpr int kScreens = 40;
  const PerScreen small = Page(200, kScreens);
  const PerScreen large = Page(2000, kScreens);
  // Something was looked at and read: the pages came into view one by one.
  EXPECT_GT(small.viewerPages, 0);
  EXPECT_GT(small.windowPages, 0);
  EXPECT_GT(small.objectsRead, 0);
  // Ten times the pages, the same work per screen (a pass over every page
  // would look at ten times as many).
  EXPECT_LE(large.viewerPages, small.viewerPages * 1.2 + 1) << small.viewerPages;
  EXPECT_LE(large.windowPages, small.windowPages * 1.2 + 1) << small.windowPages;
  // A long document's pages were measured before (their dictionaries read
  // once and let go): each page shown reads its dictionary once more.
  EXPECT_LE(large.objectsRead, small.objectsRead * 1.2 + 1) << small.objectsRead;
}
