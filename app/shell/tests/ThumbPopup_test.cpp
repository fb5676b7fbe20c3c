// The page preview popup of a scroll-box drag: its label, placement,
// page changes, renderer key, and the drag in a single-page view.

#include <gtest/gtest.h>

#include <QScrollBar>

#include "api/IPDE_PDViewer.h"
#include "api/IPDE_PEDocument.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_ThumbViewer.h"
#include "app/shell/CPE_View.h"
#include "app/shell/tests/shell_test_env.h"

using fvtest::U8;
using fvtest::W;

namespace {

class LabelledDocument : public IPDE_PEDocument {
 public:
  int HasPageLabels() override { return 1; }
  CFX_WideString& GetPageLabel(CFX_WideString& label, int nPage) override {
    const char16_t* roman[] = {u"i", u"ii", u"iii", u"iv", u"v"};
    label = nPage < 5 ? CFX_WideString(roman[nPage]) : CFX_WideString::FormatInteger(nPage - 4);
    return label;
  }
};

class ThumbPopup : public fvtest::ShellTest {
 protected:
  CPE_Preview* Open() {
    Start();
    if (!app_->OpenDocumentFile(W(CopySample("thumbs.pdf"))))
      return nullptr;
    CPE_View* pView = Frame()->GetActiveView();
    CPE_Preview* pPreview = pView ? pView->GetPreview() : nullptr;
    if (pPreview) {
      pPreview->resize(700, 500);
      pPreview->FinishRendering();
    }
    return pPreview;
  }
};

}  // namespace

TEST(ThumbLabel, NumberOverCountOrThePageLabel) {
  EXPECT_EQ(U8(FormatThumbLabel(nullptr, 4, 10)), "5/10");
  IPDE_PEDocument plain;
  EXPECT_EQ(U8(FormatThumbLabel(&plain, 0, 1)), "1/1");
  LabelledDocument labelled;
  EXPECT_EQ(U8(FormatThumbLabel(&labelled, 3, 10)), "iv");
  EXPECT_EQ(U8(FormatThumbLabel(&labelled, 6, 10)), "2");
}

// The label stands centred under the page, halfway down the gap below it
// plus the 25-pixel band; the halves truncate toward zero.
TEST(ThumbLabel, StandsCentredUnderThePage) {
  struct Case {
    FX_RECT page, cell;
    int textWidth, textHeight;
    FX_RECT expected;
  };
  const Case cases[] = {
      {{10, 20, 110, 170}, {0, 0, 120, 190}, 30, 12, {45, 186, 75, 198}},
      {{10, 20, 110, 170}, {0, 0, 120, 190}, 31, 13, {45, 186, 76, 199}},
      // A cell ending above the page's bottom: (-30 + 25) / 2 is -2.
      {{0, 0, 101, 100}, {0, 0, 101, 70}, 20, 10, {40, 93, 60, 103}},
  };
  for (const Case& c : cases) {
    const FX_RECT r = ThumbLabelRect(c.page, c.cell, c.textWidth, c.textHeight);
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
  }
}

TEST_F(ThumbPopup, DraggingTheScrollBoxInSinglePageShowsThePageItPointsAt) {
  CPE_Preview* p = Open();
  ASSERT_NE(p, nullptr);
  p->ChangeLayoutMode(0);
  p->FinishRendering();
  IPDE_PDViewer* pViewer = p->GetViewer();
  const int scrollY = pViewer->GetScrollY();
  // A track position on the last page: nothing scrolls, the popup shows it.
  const int pos = pViewer->GetContentHeight() - 10;
  p->OnVScroll(SB_THUMBTRACK, pos);
  CPE_ThumbViewerHolder* pHolder = p->GetThumbHolder();
  ASSERT_NE(pHolder, nullptr);
  CPE_ThumbViewer* pPopup = pHolder->GetWindow();
  ASSERT_NE(pPopup, nullptr);
  EXPECT_TRUE(pPopup->isVisible());
  EXPECT_EQ(pViewer->GetScrollY(), scrollY);
  EXPECT_EQ(pPopup->GetCurrentPage(), pViewer->GetPageAtY(pos));
  EXPECT_EQ(U8(pPopup->GetLabel()), std::to_string(pPopup->GetCurrentPage() + 1) + "/3");
  // Beside the right edge, 5 pixels above the middle band's top.
  EXPECT_EQ(pPopup->geometry(), QRect(700 - 153, 250 - 107 - 5, 143, 215));
  EXPECT_TRUE(pPopup->HasRoundRegion());
  // Painting renders the page into the popup.
  EXPECT_FALSE(pPopup->grab().isNull());

  // Releasing the box hides the popup and goes there.
  p->OnVScroll(SB_THUMBPOSITION, pos);
  EXPECT_FALSE(pPopup->isVisible());
  EXPECT_EQ(pPopup->GetCurrentPage(), -1);
  p->FinishRendering();
  EXPECT_NE(pViewer->GetScrollY(), scrollY);
  // Reloading the pages destroys the holder; the next drag makes a new one.
  p->ReloadPages();
  EXPECT_EQ(p->GetThumbHolder(), nullptr);
}

TEST_F(ThumbPopup, PlacingTwiceMovesOnceAndABusyPageViewHoldsTheRendering) {
  CPE_Preview* p = Open();
  ASSERT_NE(p, nullptr);
  CPE_DocumentImpl* pDoc = Frame()->GetActiveView()->GetDocument()->GetDocumentImpl();
  CPE_ThumbViewerHolder holder(pDoc);
  holder.SetParentWindow(p);
  holder.Prepare();
  ASSERT_NE(holder.GetWindow(), nullptr);
  const FX_RECT place(10, 20, 150, 230);
  holder.Show(1);
  holder.Place(place);
  holder.Place(place);
  EXPECT_EQ(holder.GetMoveCount(), 1);
  holder.ShowPage(1);
  EXPECT_EQ(holder.GetWindow()->GetCurrentPage(), 1);
  // Hidden, the same place and page are taken again.
  holder.Show(0);
  holder.Place(place);
  EXPECT_EQ(holder.GetMoveCount(), 2);
  holder.ShowPage(1);
  EXPECT_EQ(holder.GetWindow()->GetCurrentPage(), 1);

  // While the page view's renderer (key 0) is busy, ticks only repaint.
  pDoc->SetPageFlag(0, 1);
  EXPECT_EQ(holder.GetWindow()->OnRenderTick(), 0);
  pDoc->SetPageFlag(0, 0);
  EXPECT_EQ(holder.GetWindow()->OnRenderTick(), 1);
  holder.DestroyThumbViewer();
  EXPECT_EQ(holder.GetWindow(), nullptr);
  EXPECT_EQ(pDoc->IsPageRangeClear(4), 1);
}
