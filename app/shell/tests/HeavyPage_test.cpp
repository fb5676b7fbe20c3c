// A page that takes long to draw (its content inflates to 3 GB of spaces
// before its one line of text) holds up neither the window nor quitting:
// the page is read and drawn away from the UI thread.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <chrono>

#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_MultiDocTemplate.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_View.h"
#include "app/shell/tests/shell_test_env.h"
#include "engine/pdf/CPDF_Page.h"
#include "testing/heavy_pdf.h"

using fvtest::W;
using fvtest::WaitFor;

namespace {

class HeavyPage : public fvtest::ShellTest {};

}  // namespace

TEST_F(HeavyPage, TheWindowPaintsAndCtrlQQuitsWhileThePageIsDrawn) {
  Start();
  const std::string path = WriteFile("heavy.pdf", fvtest::SpacePaddedPagePdf(3000, "Heavy page end"));
  Frame()->show();
  const auto opening = std::chrono::steady_clock::now();
  ASSERT_TRUE(app_->OpenDocumentFile(W(path)));
  CPE_View* pView = Frame()->GetActiveView();
  ASSERT_NE(pView, nullptr);
  CPE_Preview* pPreview = pView->GetPreview();
  ASSERT_NE(pPreview, nullptr);
  // The page is being drawn while the window goes on painting.
  ASSERT_TRUE(WaitFor([pPreview] { return pPreview->IsRendering(); }));
  for (int i = 0; i < 3; ++i) {
    const auto start = std::chrono::steady_clock::now();
    pPreview->repaint();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  }
  EXPECT_TRUE(pPreview->IsRendering());
  // Ctrl+Q through the frame's accelerators closes the window at once.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier, QStringLiteral("\x11"));
  QApplication::sendEvent(pPreview, &press);
  EXPECT_TRUE(WaitFor([this] { return !Frame()->isVisible(); }, 5000));
  // All of it long before the page could have been read whole (that takes
  // several seconds).
  EXPECT_LT(std::chrono::steady_clock::now() - opening, std::chrono::seconds(3));
}

TEST_F(HeavyPage, ClosingTheDocumentWhileItsPagesAreDrawnStopsTheirDrawingAtOnce) {
  Start();
  // Each page several seconds to read whole: more drawings asked for than
  // the workers do at once.
  const std::string path = WriteFile("heavy.pdf", fvtest::SpacePaddedPagesPdf(5, 2000, "Heavy page"));
  Frame()->show();
  CPE_Document* pDoc = app_->OpenDocumentFile(W(path));
  ASSERT_NE(pDoc, nullptr);
  CPE_Preview* pPreview = Frame()->GetActiveView()->GetPreview();
  ASSERT_NE(pPreview, nullptr);
  ASSERT_TRUE(WaitFor([pPreview] { return pPreview->IsRendering(); }));
  for (int i = 0; i < 4; ++i) {
    pPreview->PageDown();
    fvtest::RunEvents(20);
  }
  EXPECT_TRUE(pPreview->IsRendering());
  const auto closing = std::chrono::steady_clock::now();
  pDoc->OnCloseDocument();
  // Long before one page could have been read whole.
  EXPECT_LT(std::chrono::steady_clock::now() - closing, std::chrono::seconds(2));
  EXPECT_TRUE(Template()->GetDocuments().empty());
  // Nothing of the closed document holds the workers: the next one is
  // drawn.
  ASSERT_NE(app_->OpenDocumentFile(W(CopySample("a.pdf"))), nullptr);
  CPE_Preview* pNext = Frame()->GetActiveView()->GetPreview();
  ASSERT_NE(pNext, nullptr);
  const auto drawing = std::chrono::steady_clock::now();
  pNext->FinishRendering();
  EXPECT_LT(std::chrono::steady_clock::now() - drawing, std::chrono::seconds(2));
}

// A page whose content streams decode as JBIG2 into 100,000 x 100,000
// pixels (123 KB that kept the window busy for minutes) draws what it can,
// the titles say the document is damaged, and a key goes to the document
// it was aimed at: Ctrl+W closes the bomb's tab, not the other one.
TEST_F(HeavyPage, AContentBombDrawsWhatItCanIsToldDamagedAndKeysReachItsTab) {
  Start();
  ASSERT_NE(app_->OpenDocumentFile(W(CopySample("a.pdf"))), nullptr);
  const std::string path = WriteFile("bomb.pdf", fvtest::Jbig2ContentBombPdf("Drawn before the bomb"));
  Frame()->show();
  CPE_Document* pBomb = app_->OpenDocumentFile(W(path));
  ASSERT_NE(pBomb, nullptr);
  CPE_Preview* pPreview = Frame()->GetActiveView()->GetPreview();
  ASSERT_NE(pPreview, nullptr);
  pPreview->FinishRendering();
  const std::string damaged = "bomb.pdf (DAMAGED, REPAIRED) - Folivane";
  EXPECT_TRUE(WaitFor([&] { return Frame()->windowTitle().toStdString() == damaged; }, 10000))
      << Frame()->windowTitle().toStdString();
  ASSERT_EQ(Template()->GetDocuments().size(), 2u);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_W, Qt::ControlModifier, QStringLiteral("\x17"));
  QApplication::sendEvent(pPreview, &press);
  ASSERT_TRUE(WaitFor([this] { return Template()->GetDocuments().size() == 1; }, 5000));
  EXPECT_NE(Template()->GetDocuments().front(), pBomb);
  // The other document's window comes to the front.
  EXPECT_TRUE(WaitFor([this] { return Frame()->windowTitle().toStdString() == "a.pdf - Folivane"; }, 5000))
      << Frame()->windowTitle().toStdString();
}

// While a page draws for seconds, a key pressed on another tab is answered
// there and then: Ctrl+W closes that tab's document, not the one drawing.
TEST_F(HeavyPage, AKeyOnAnotherTabWhileAPageDrawsGoesToThatTab) {
  Start();
  CPE_Document* pOther = app_->OpenDocumentFile(W(CopySample("a.pdf")));
  ASSERT_NE(pOther, nullptr);
  const std::string path = WriteFile("heavy.pdf", fvtest::SpacePaddedPagePdf(3000, "Heavy page end"));
  Frame()->show();
  CPE_Document* pHeavy = app_->OpenDocumentFile(W(path));
  ASSERT_NE(pHeavy, nullptr);
  CPE_Preview* pHeavyPreview = Frame()->GetActiveView()->GetPreview();
  ASSERT_NE(pHeavyPreview, nullptr);
  ASSERT_TRUE(WaitFor([pHeavyPreview] { return pHeavyPreview->IsRendering(); }));
  Frame()->ActivateFrame(Frame()->GetChildFrames()[0]);
  CPE_Preview* pOtherPreview = Frame()->GetActiveView()->GetPreview();
  ASSERT_NE(pOtherPreview, pHeavyPreview);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_W, Qt::ControlModifier, QStringLiteral("\x17"));
  QApplication::sendEvent(pOtherPreview, &press);
  ASSERT_TRUE(WaitFor([this] { return Template()->GetDocuments().size() == 1; }, 5000));
  EXPECT_EQ(Template()->GetDocuments().front(), pHeavy);
}

// The pointer moving over a page whose content takes seconds to read (the
// links under it, the text under the hand, the hover's pause) leaves the
// reading to a worker: the window's thread has read none of it meanwhile,
// and Ctrl+Q still quits at once.
TEST_F(HeavyPage, ThePointerOverAPageLongToReadLeavesItsContentToAWorker) {
  Start();
  const std::string path = WriteFile("heavy.pdf", fvtest::SpacePaddedPagePdf(3000, "Heavy page end"));
  Frame()->show();
  ASSERT_TRUE(app_->OpenDocumentFile(W(path)));
  CPE_Preview* pPreview = Frame()->GetActiveView()->GetPreview();
  ASSERT_NE(pPreview, nullptr);
  ASSERT_TRUE(WaitFor([pPreview] { return pPreview->IsRendering(); }));
  const QPoint middle(pPreview->width() / 2, pPreview->height() / 2);
  for (int i = 0; i < 4; ++i) {
    const QPoint at = middle + QPoint(10 * i, 5 * i);
    QMouseEvent move(QEvent::MouseMove, at, pPreview->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(pPreview, &move);
    fvtest::RunEvents(20);
  }
  IPDE_PEPage* pPage = pPreview->GetDocument() ? pPreview->GetDocument()->GetPage(0) : nullptr;
  ASSERT_TRUE(pPage && pPage->GetPDFPage());
  EXPECT_TRUE(pPage->GetPDFPage()->HasUnreadContent());
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier, QStringLiteral("\x11"));
  QApplication::sendEvent(pPreview, &press);
  EXPECT_TRUE(WaitFor([this] { return !Frame()->isVisible(); }, 5000));
}
