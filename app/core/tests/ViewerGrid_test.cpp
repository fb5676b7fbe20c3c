// The thumbnail-grid layout of the page viewer: cells, columns, thumbnails
// inside their cells and scrolling.

#include <gtest/gtest.h>

#include "api/IPDE_ToRenderPage.h"
#include "app/core/CPDE_ViewerImpl.h"
#include "app/core/CPDE_ViewerPagePanelLayout.h"
#include "app/core/tests/viewer_test_env.h"

using fvtest::BlankPages;
using fvtest::PageSpec;
using fvtest::ViewerPtr;

namespace {

class ViewerGridTest : public fvtest::ViewerTest {
 protected:
  ViewerPtr Make(const std::vector<PageSpec>& pages, int width, int height) {
    ViewerPtr viewer(CreatePDViewer(OpenPages(pages), 1, 0, 0));
    viewer->SetViewportSize(width, height);
    viewer->SetZoom(1, 0.2, -1, -1, 0);
    return viewer;
  }
  static CPDE_ViewerPagePanelLayout* Grid(IPDE_PDViewer* pViewer) {
    return dynamic_cast<CPDE_ViewerPagePanelLayout*>(Impl(pViewer)->GetLayout());
  }
  static FX_RECT Cell(IPDE_PDViewer* pViewer, int page) {
    FX_RECT rect;
    pViewer->GetPage(page)->GetPageBox(rect);
    return rect;
  }
  static FX_RECT Thumb(IPDE_PDViewer* pViewer, int page) {
    FX_RECT rect;
    pViewer->GetPage(page)->GetPageRect(rect, 1);
    return rect;
  }
};

}  // namespace

TEST_F(ViewerGridTest, CellsOfALetterPageAndTheirColumns) {
  struct Case {
    int viewport;
    int columns;
    int left;
  } cases[] = {{400, 2, 17}, {150, 1, 10}, {1000, 5, 42}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.viewport);
    ViewerPtr viewer = Make(BlankPages(6, 300, 300), c.viewport, 600);
    CPDE_ViewerPagePanelLayout* pGrid = Grid(viewer.get());
    // q(612) = 163, q(792) = 211 at zoom 0.2 and 96 dpi, whatever the pages.
    EXPECT_EQ(pGrid->GetCellWidth(), 183);
    EXPECT_EQ(pGrid->GetCellHeight(), 242);
    EXPECT_EQ(pGrid->GetColumnCount(), c.columns);
    const FX_RECT first = Cell(viewer.get(), 0);
    EXPECT_EQ(first, FX_RECT(c.left, 20, c.left + 183, 20 + 242));
    const FX_RECT next = Cell(viewer.get(), c.columns);
    EXPECT_EQ(next.left, c.left);
    EXPECT_EQ(next.top, 20 + 242);
  }
}

TEST_F(ViewerGridTest, ThumbnailsFitTheirCellAboveTheCaptionAndAreCentred) {
  PageSpec landscape;
  landscape.width = 792;
  landscape.height = 612;
  ViewerPtr viewer = Make({PageSpec(), landscape}, 400, 600);
  const FX_RECT cell0 = Cell(viewer.get(), 0);
  const FX_RECT cell1 = Cell(viewer.get(), 1);
  // The portrait page fills the area inside the cell: 163 x 211.
  EXPECT_EQ(Thumb(viewer.get(), 0), FX_RECT(cell0.left + 10, cell0.top + 5, cell0.left + 173, cell0.top + 216));
  // The landscape page is limited by the width and centred vertically.
  const FX_RECT thumb = Thumb(viewer.get(), 1);
  EXPECT_EQ(thumb.Width(), 163);
  EXPECT_EQ(thumb.Height(), 126);
  EXPECT_EQ(thumb.left, cell1.left + 10);
  EXPECT_EQ(thumb.top, cell1.top + 5 + 42);
}

TEST_F(ViewerGridTest, ScrollingStaysInsideTheContentAndOtherZoomModesChangeNothing) {
  ViewerPtr viewer = Make(BlankPages(20), 400, 600);
  viewer->SetScrollX(50);
  EXPECT_EQ(viewer->GetScrollX(), 0);
  viewer->SetScrollY(100000, 0, 0);
  EXPECT_EQ(viewer->GetScrollY(), viewer->GetContentHeight() - 600);
  viewer->ScrollBy(0, -100, 0);
  EXPECT_EQ(viewer->GetScrollY(), viewer->GetContentHeight() - 700);
  viewer->SetScrollY(0, 0, 0);
  viewer->SetZoom(3, 1.0, -1, -1, 1);
  EXPECT_EQ(Grid(viewer.get())->GetCellWidth(), 183);
  EXPECT_EQ(viewer->GetFitZoom(3), 0.0);
  EXPECT_FALSE(viewer->CanGoBack());
  // Every page may be the current one: the first in view is.
  viewer->Render(0);
  EXPECT_EQ(viewer->GetCurrentPage(), 0);
  // Row 2 (pages 4 and 5) shows the lower part of its thumbnails.
  viewer->SetScrollY(242 * 2 + 100, 0, 0);
  viewer->Render(0);
  EXPECT_EQ(viewer->GetCurrentPage(), 4);
}
