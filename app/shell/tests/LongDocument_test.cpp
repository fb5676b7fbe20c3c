// Paging through a long document of heavy pages keeps the window's memory
// flat: the pages that left the view give back their state (parsed
// content, text pages, the comments' note windows) beyond the page-state
// share of the memory budget, oldest first, and make it again when they
// come back. The window runs with the program's modules, so their
// per-page objects count too.

#include <gtest/gtest.h>

#include <unistd.h>

#include <QCoreApplication>

#include <fstream>

#include "api/IPDE_PDViewer.h"
#include "api/IPDE_PEDocument.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/main/program_modules.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_View.h"
#include "app/shell/tests/shell_test_env.h"
#include "engine/pdf/CPDF_Document.h"
#include "testing/heavy_pdf.h"
#include "testing/pdf_bytes.h"

using fvtest::W;
using fvtest::WaitFor;

namespace {

class LongDocument : public fvtest::ShellTest {};

size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t size = 0;
  size_t resident = 0;
  statm >> size >> resident;
  return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace

TEST_F(LongDocument, ResidentMemoryStaysFlatThroughFourHundredHeavyPages) {
  RegisterProgramModules();
  Start();
  const std::string path = WriteFile("heavy.pdf", fvtest::HeavyDocumentPdf(400));
  Frame()->resize(1000, 800);
  ASSERT_TRUE(app_->OpenDocumentFile(W(path)));
  CPE_View* pView = Frame()->GetActiveView();
  ASSERT_NE(pView, nullptr);
  CPE_Preview* pPreview = pView->GetPreview();
  ASSERT_NE(pPreview, nullptr);
  IPDE_PDViewer* pViewer = pPreview->GetViewer();
  ASSERT_NE(pViewer, nullptr);
  QCoreApplication::processEvents();
  pPreview->FinishRendering();
  // Pages have their own sizes once the window measured them.
  pPreview->OnRenderFinished();
  ASSERT_TRUE(WaitFor([pPreview] { return pPreview->IsPageSizeJobFinished(); }, 60000));
  pPreview->ChangeLayoutMode(1);
  // Half size: two pages to a screen, a good part faster to draw; what the
  // pages keep does not depend on the zoom.
  pViewer->SetZoom(1, 0.5, -1, -1, 0);
  pPreview->FinishRendering();
  size_t afterPage50 = 0;
  for (int last = -1; pViewer->GetScrollY() != last;) {
    last = pViewer->GetScrollY();
    pPreview->PageDown();
    pPreview->FinishRendering();
    QCoreApplication::processEvents();
    if (!afterPage50 && pViewer->GetCurrentPage() >= 49)
      afterPage50 = ResidentBytes();
  }
  ASSERT_EQ(pViewer->GetCurrentPage(), 399);
  RecordProperty("resident_after_page_50_mib", static_cast<int>(afterPage50 >> 20));
  RecordProperty("resident_after_page_400_mib", static_cast<int>(ResidentBytes() >> 20));
  ASSERT_GT(afterPage50, 0u);
  // Room for what fills within its own bounds meanwhile (the engine's
  // store of decoded pictures, the kept buffers) and for the heap's slack;
  // the states of the 350 pages after page 50 would take far more.
  constexpr size_t kAllowance = size_t{128} << 20;
  EXPECT_LE(ResidentBytes(), afterPage50 + CPE_DocumentImpl::kPageStateBudget + kAllowance)
      << "after page 50: " << (afterPage50 >> 20) << " MiB";
}

// Measuring a long document's pages reads each page's dictionary; those of
// pages the window never showed go again once measured, so a document of
// thousands of pages does not keep one for every page.
TEST_F(LongDocument, MeasuringThePagesKeepsNoDictionaryOfAPageNotShown) {
  RegisterProgramModules();
  Start();
  const int pages = CPE_Preview::kLargeDocumentPages + 50;
  const std::string path = WriteFile("long.pdf", fvtest::MakeBlankPagesPdfBytes(pages));
  Frame()->resize(1000, 800);
  ASSERT_TRUE(app_->OpenDocumentFile(W(path)));
  CPE_Preview* pPreview = Frame()->GetActiveView() ? Frame()->GetActiveView()->GetPreview() : nullptr;
  ASSERT_NE(pPreview, nullptr);
  QCoreApplication::processEvents();
  pPreview->FinishRendering();
  pPreview->OnRenderFinished();
  ASSERT_TRUE(WaitFor([pPreview] { return pPreview->IsPageSizeJobFinished(); }, 60000));
  CPDF_Document* pDoc = pPreview->GetDocument() ? pPreview->GetDocument()->GetPDFDocument() : nullptr;
  ASSERT_NE(pDoc, nullptr);
  // The first page is shown and stays loaded; far pages were only measured.
  EXPECT_TRUE(pDoc->IsObjectLoaded(pDoc->GetPageObjNum(0)));
  for (int page : {200, pages - 1}) {
    SCOPED_TRACE(page);
    const DWORD objnum = pDoc->GetPageObjNum(page);
    ASSERT_NE(objnum, 0u);
    EXPECT_FALSE(pDoc->IsObjectLoaded(objnum));
  }
  // And the measured sizes are in: the whole column is as tall as its pages.
  IPDE_PDViewer* pViewer = pPreview->GetViewer();
  pPreview->ChangeLayoutMode(1);
  pPreview->FinishRendering();
  EXPECT_GT(pViewer->GetContentHeight(), pages * 792 / 2);
}
