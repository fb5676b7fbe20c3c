// The crop tool in a document window of two pages shown one above the
// other: drawing, moving and resizing the rectangle with the mouse, its
// limits (the window, the neighbouring page), confirming it, zooming, the
// page changes that take it away, and the pages panel's Crop Pages.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <string>

#include "api/IPDE_PageView.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocViewImpl.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/module_table.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_ChildFrame.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_View.h"
#include "app/shell/tests/shell_test_env.h"
#include "app/ui/panes/CPDE_ThumbView.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "organizer/CPDE_POMgr.h"
#include "organizer/CPDE_POModule.h"
#include "organizer/crop/CPDE_POCropDlg.h"
#include "organizer/crop/CPDE_POCropToolHandler.h"
#include "organizer/crop/CPDE_POUnitEdit.h"
#include "platform/ui/key_codes.h"
#include "platform/win_window_types.h"
#include "testing/pdf_bytes.h"
#include "testing/ui/OnNextModal.h"

using fvtest::W;

namespace {

class CropTool : public fvtest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    SetModuleFactory("PageOrganizer", &CPDE_POModule::Create);
  }
  void TearDown() override {
    ShellTest::TearDown();
    SetModuleFactory("PageOrganizer", nullptr);
  }
  // Two pages, one above the other, both on screen; the crop command makes
  // the crop tool current.
  CPE_Preview* Open() {
    Start();
    if (!app_->OpenDocumentFile(W(WriteFile("two.pdf", fvtest::MakeBlankPagesPdfBytes(2)))))
      return nullptr;
    CPE_Preview* p = Frame()->GetActiveView()->GetPreview();
    p->resize(800, 600);
    p->SetPageLayoutMode(1);
    p->SetZoom(1, 0.4, 0);
    p->FinishRendering();
    fvtest::RunEvents(20);
    CPE_AppImpl* pHost = app_->GetHost();
    auto* pModule = dynamic_cast<CPDE_POModule*>(pHost->GetModuleByName("PageOrganizer"));
    if (!pModule)
      return nullptr;
    POButtonContext crop{pHost, pModule->GetMgr(), kPOCropPage};
    CPDE_POModule::ExecutePOCommand(reinterpret_cast<PDE_Value>(&crop));
    tool_ = pModule->GetCropTool();
    return pHost->GetCurrentTool() == tool_ ? p : nullptr;
  }
  FX_RECT PageRect(CPE_Preview* p, int page) {
    FX_RECT rect;
    p->GetPageView(page)->GetPageRect(rect);
    return rect;
  }
  static void Drag(CPE_Preview* p, QPoint from, QPoint to) {
    QTest::mousePress(p, Qt::LeftButton, Qt::NoModifier, from);
    for (int i = 1; i <= 4; ++i)
      QTest::mouseMove(p, from + (to - from) * i / 4);
    QTest::mouseRelease(p, Qt::LeftButton, Qt::NoModifier, to);
  }
  static QPoint At(const FX_RECT& r, int dx, int dy) { return QPoint(r.left + dx, r.top + dy); }

  CPDE_POCropToolHandler* tool_ = nullptr;
};

}  // namespace

TEST_F(CropTool, TheMouseDrawsMovesAndResizesTheRectangleWithinItsPage) {
  CPE_Preview* p = Open();
  ASSERT_NE(p, nullptr);
  const FX_RECT page0 = PageRect(p, 0), page1 = PageRect(p, 1);
  ASSERT_GT(page1.top, page0.bottom);
  ASSERT_LT(page1.top, p->height());
  // A new rectangle.
  Drag(p, At(page0, 50, 50), At(page0, 200, 170));
  EXPECT_EQ(tool_->GetPageView(), p->GetPageView(0));
  EXPECT_EQ(tool_->GetDeviceRect(), FX_RECT(page0.left + 50, page0.top + 50, page0.left + 200, page0.top + 170));
  // Pulling the bottom-right handle keeps the top-left corner.
  Drag(p, At(page0, 200, 170), At(page0, 240, 200));
  EXPECT_EQ(tool_->GetDeviceRect(), FX_RECT(page0.left + 50, page0.top + 50, page0.left + 240, page0.top + 200));
  // Moving keeps the size and stays in the window.
  Drag(p, At(page0, 100, 100), QPoint(p->width() + 300, page0.top + 100));
  FX_RECT moved = tool_->GetDeviceRect();
  EXPECT_EQ(moved.Width(), 190);
  EXPECT_EQ(moved.Height(), 150);
  EXPECT_LE(moved.right, p->width());
  // The moving corner stops at the page's bottom rather than reaching the
  // page below.
  Drag(p, QPoint(moved.right, moved.bottom), At(page1, 100, 60));
  EXPECT_EQ(tool_->GetDeviceRect().bottom, page0.bottom);
  EXPECT_EQ(tool_->GetDeviceRect().top, moved.top);
  // After a zoom the rectangle covers the same part of the page.
  const CFX_FloatRect before = tool_->GetPageRect();
  const FX_RECT small = tool_->GetDeviceRect();
  p->SetZoom(1, 1.0, 0);
  p->FinishRendering();
  EXPECT_EQ(tool_->GetPageRect().left, before.left);
  EXPECT_EQ(tool_->GetPageRect().top, before.top);
  EXPECT_NEAR(tool_->GetDeviceRect().Width(), 2.5 * small.Width(), 2);
  // Hovering over a handle shows the diagonal size cursor, inside the
  // rectangle the move cursor.
  const FX_RECT big = tool_->GetDeviceRect();
  QTest::mouseMove(p, QPoint(big.left, big.top));
  EXPECT_EQ(tool_->GetShownCursor(), static_cast<UINT>(CPDE_POCropToolHandler::kSizeNWSE));
  QTest::mouseMove(p, QPoint(big.left + 20, big.top + 20));
  EXPECT_EQ(tool_->GetShownCursor(), CPDE_POCropToolHandler::kMoveCursor);
}

TEST_F(CropTool, ConfirmingOpensTheDialogForTheRectangleOrSaysWhyNot) {
  CPE_Preview* p = Open();
  ASSERT_NE(p, nullptr);
  const FX_RECT page1 = PageRect(p, 1);
  // Enter without a rectangle does nothing.
  QTest::keyClick(p, Qt::Key_Return);
  EXPECT_TRUE(Messages().empty());
  // A double click without a rectangle proposes the whole page, here the
  // second one.
  {
    fvtest::OnNextModal driver([](QWidget* pWidget) {
      auto* pDialog = static_cast<CPDE_POCropDlg*>(pWidget);
      EXPECT_EQ(pDialog->GetCurrentPage(), 2);
      EXPECT_EQ(pDialog->GetPageList().GetSize(), 1);
      EXPECT_EQ(pDialog->GetPageList()[0], 1);
      for (int side = 0; side < 4; ++side)
        EXPECT_NEAR(pDialog->GetMargins().margins[0][side], 0, 1) << side;
      static_cast<CPDE_PODlg*>(pDialog)->OnCancel();
    });
    QTest::mouseDClick(p, Qt::LeftButton, Qt::NoModifier, At(page1, 60, 60));
    EXPECT_TRUE(driver.Ran());
  }
  EXPECT_TRUE(tool_->IsActive());
  // A rectangle beside the page: the message, no dialog.
  IPDE_PageView* pView = p->GetPageView(1);
  PDE_Point from, to;
  from.x = page1.left - 80, from.y = page1.top + 20;
  to.x = page1.left - 20, to.y = page1.top + 90;
  ASSERT_GE(from.x, 0);
  tool_->OnLButtonDown(pView, 0, from);
  tool_->OnMouseMove(pView, 0, to);
  tool_->OnLButtonUp(pView, 0, to);
  ASSERT_FALSE(tool_->GetPageRect().IsEmpty());
  tool_->OnKeyDown(platform::VK_RETURN, 0);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], "The scope of the page is not effective shear range.");
  EXPECT_EQ(modal_.MessageBoxCalls()[0].caption, u"Folivane");
  // A rectangle on the page, confirmed with Enter: its margins in the
  // dialog; OK crops the page and takes the rectangle away.
  const FX_RECT page0 = PageRect(p, 0);
  Drag(p, At(page0, 40, 40), At(page0, 240, 300));
  const CFX_FloatRect drawn = tool_->GetPageRect();
  {
    fvtest::OnNextModal driver([&](QWidget* pWidget) {
      auto* pDialog = static_cast<CPDE_POCropDlg*>(pWidget);
      EXPECT_NEAR(pDialog->GetMargins().margins[0][2], drawn.left, 0.5);
      EXPECT_TRUE(tool_->IsDialogActive());
      static_cast<CPDE_PODlg*>(pDialog)->OnOK();
    });
    QTest::keyClick(p, Qt::Key_Return);
    EXPECT_TRUE(driver.Ran());
  }
  EXPECT_TRUE(tool_->GetPageRect().IsEmpty());
  EXPECT_FALSE(tool_->IsDialogActive());
  CPDF_Dictionary* pPage = Frame()->GetActiveView()->GetDocViewImpl()->GetDocument()->GetPDFDocument()->GetPage(0);
  EXPECT_NEAR(pPage->GetRect("CropBox").left, drawn.left, 0.5);
  EXPECT_NEAR(pPage->GetRect("CropBox").top, drawn.top, 0.5);
}

TEST_F(CropTool, PageChangesTakeTheRectangleAway) {
  CPE_Preview* p = Open();
  ASSERT_NE(p, nullptr);
  IPDE_PEDocument* pDoc = Frame()->GetActiveView()->GetDocViewImpl()->GetDocument();
  struct Change {
    const char* what;
    std::function<void()> make;
  };
  const CFX_FloatRect box(0, 0, 612, 792);
  const Change changes[] = {
      {"rotate", [&] { pDoc->RotatePage(1, 1); }},
      {"page box", [&] { pDoc->SetPageBoxes(1, &box, &box); }},
      {"delete", [&] { pDoc->DeletePageRange(1, 1); }},
  };
  for (const Change& c : changes) {
    p->FinishRendering();
    const FX_RECT page0 = PageRect(p, 0);
    Drag(p, At(page0, 40, 40), At(page0, 140, 140));
    ASSERT_FALSE(tool_->GetPageRect().IsEmpty()) << c.what;
    c.make();
    EXPECT_TRUE(tool_->GetPageRect().IsEmpty()) << c.what;
    EXPECT_EQ(tool_->GetPageView(), nullptr) << c.what;
  }
}

TEST_F(CropTool, ThePagesPanelsCropPagesOpensTheDialogOnTheSelection) {
  CPE_Preview* p = Open();
  ASSERT_NE(p, nullptr);
  CPE_ChildFrame* pFrame = Frame()->GetActiveChildFrame();
  pFrame->GetNavPanelMgrImpl()->ShowPanel("Pages", 1);
  fvtest::RunEvents(30);
  auto* pThumbs = pFrame->findChild<CPDE_ThumbView*>();
  ASSERT_NE(pThumbs, nullptr);
  pThumbs->SetSelection({0, 1}, 1);
  fvtest::OnNextModal driver([&](QWidget* pWidget) {
    auto* pDialog = static_cast<CPDE_POCropDlg*>(pWidget);
    EXPECT_EQ(pDialog->GetPageList().GetSize(), 2);
    // The crop tool shows the dialog's box while it is open.
    EXPECT_EQ(app_->GetHost()->GetCurrentTool(), tool_);
    EXPECT_TRUE(tool_->IsDialogActive());
    // In points: 72 moves the box's top down an inch.
    auto* pUnits = qobject_cast<QComboBox*>(pDialog->GetDlgItem(1604));
    pUnits->setCurrentIndex(0);
    static_cast<CPDE_PODlg*>(pDialog)->OnCommand(1604, platform::CBN_SELCHANGE);
    pDialog->GetMarginEdit(0)->SetValue(72, 1);
    // The edit reaches the margins after the dialog's short delay.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pDialog->IsTimerActive(CPDE_POCropDlg::kMarginTimer); }, 5000));
    EXPECT_NEAR(tool_->GetGuideRect().top, PageRect(p, pDialog->GetCurrentPage() - 1).top + 72 * 0.4 * 96 / 72, 2);
    static_cast<CPDE_PODlg*>(pDialog)->OnOK();
  });
  EXPECT_EQ(pThumbs->OnCommand(CPDE_ThumbView::kCmdCrop), 1);
  EXPECT_TRUE(driver.Ran());
  CPDF_Document* pPDF = Frame()->GetActiveView()->GetDocViewImpl()->GetDocument()->GetPDFDocument();
  for (int page = 0; page < 2; ++page)
    EXPECT_EQ(pPDF->GetPage(page)->GetRect("CropBox").top, 792 - 72) << page;
}

TEST_F(CropTool, OKTakesAMarginTypedJustBeforeIt) {
  CPE_Preview* p = Open();
  ASSERT_NE(p, nullptr);
  CPE_ChildFrame* pFrame = Frame()->GetActiveChildFrame();
  pFrame->GetNavPanelMgrImpl()->ShowPanel("Pages", 1);
  fvtest::RunEvents(30);
  auto* pThumbs = pFrame->findChild<CPDE_ThumbView*>();
  ASSERT_NE(pThumbs, nullptr);
  pThumbs->SetSelection({0}, 0);
  fvtest::OnNextModal driver([&](QWidget* pWidget) {
    auto* pDialog = static_cast<CPDE_POCropDlg*>(pWidget);
    auto* pUnits = qobject_cast<QComboBox*>(pDialog->GetDlgItem(1604));
    pUnits->setCurrentIndex(0);
    static_cast<CPDE_PODlg*>(pDialog)->OnCommand(1604, platform::CBN_SELCHANGE);
    // Typed and confirmed before the edit's delay has run out.
    pDialog->GetMarginEdit(0)->SetValue(72, 1);
    ASSERT_TRUE(pDialog->IsTimerActive(CPDE_POCropDlg::kMarginTimer));
    static_cast<CPDE_PODlg*>(pDialog)->OnOK();
  });
  EXPECT_EQ(pThumbs->OnCommand(CPDE_ThumbView::kCmdCrop), 1);
  EXPECT_TRUE(driver.Ran());
  CPDF_Document* pPDF = Frame()->GetActiveView()->GetDocViewImpl()->GetDocument()->GetPDFDocument();
  EXPECT_EQ(pPDF->GetPage(0)->GetRect("CropBox").top, 792 - 72);
}
