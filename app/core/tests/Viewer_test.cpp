// The embedded page viewer and its document layout: settings, page sizes,
// the layout modes, zooms, history, page flips and destinations.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "api/IPDE_ToRenderPage.h"
#include "app/core/CPDE_ViewerImpl.h"
#include "app/core/CPDE_ViewerPageLayout.h"
#include "app/core/tests/viewer_test_env.h"
#include "engine/doc/CPDF_Dest.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_RenderOptions.h"

using fvtest::BlankPages;
using fvtest::EventRecorder;
using fvtest::PageSpec;
using fvtest::ViewerPtr;

namespace {

class ViewerTest : public fvtest::ViewerTest {
 protected:
  // A viewer of layout kind 0 over blank pages, viewport w x h, with the
  // settings changed by `edit`.
  ViewerPtr Make(const std::vector<PageSpec>& pages, int width, int height,
                 const std::function<void(PDE_ViewerSettings&)>& edit = nullptr) {
    IPDE_ViewerContentProvider* pProvider = OpenPages(pages);
    EXPECT_NE(pProvider, nullptr);
    ViewerPtr viewer(CreatePDViewer(pProvider, 0, 0, 0));
    if (edit) {
      PDE_ViewerSettings settings = *Impl(viewer.get())->GetSettings();
      edit(settings);
      viewer->SetViewSettings(settings);
    }
    viewer->SetViewportSize(width, height);
    return viewer;
  }
  static CPDE_ToRenderPageImpl* Slot(IPDE_PDViewer* pViewer, int page) {
    return static_cast<CPDE_ToRenderPageImpl*>(pViewer->GetPage(page));
  }
  static FX_RECT Rect(IPDE_PDViewer* pViewer, int page) {
    FX_RECT rect;
    pViewer->GetPage(page)->GetPageRect(rect, 1);
    return rect;
  }
  CPDF_Document* Doc(IPDE_PDViewer* pViewer) { return Impl(pViewer)->GetPDFDocument(); }
};

struct ArrayDeleter {
  void operator()(CPDF_Array* p) const { p->Release(); }
};
using ArrayPtr = std::unique_ptr<CPDF_Array, ArrayDeleter>;

}  // namespace

TEST_F(ViewerTest, ANewViewerHasTheDefaultSettings) {
  ViewerPtr viewer = Make(BlankPages(2), 800, 600);
  EXPECT_EQ(viewer->GetZoomMode(), 4);
  EXPECT_EQ(viewer->GetPageLayoutMode(), 1);
  EXPECT_EQ(viewer->GetZoom(), 1.0);
  EXPECT_EQ(viewer->GetRotation(), 0);
  EXPECT_EQ(viewer->GetFacingCount(), 2);
  EXPECT_EQ(viewer->GetReverseView(), 0);
  const CPDF_RenderOptions* pOptions = viewer->GetRenderOptions();
  ASSERT_NE(pOptions, nullptr);
  EXPECT_EQ(pOptions->m_dwLimitCacheSize, 300000000u);
  EXPECT_EQ(pOptions->m_Flags & 0x80000041u, 0x80000041u);
  // The facing flag follows the layout mode, whatever the record held.
  PDE_ViewerSettings settings;
  settings.layoutMode = 3;
  settings.facing = 0;
  viewer->SetViewSettings(settings);
  EXPECT_EQ(Impl(viewer.get())->GetSettings()->facing, 1);
  settings.layoutMode = 1;
  settings.facing = 1;
  viewer->SetViewSettings(settings);
  EXPECT_EQ(Impl(viewer.get())->GetSettings()->facing, 0);
}

TEST_F(ViewerTest, PageSlotsCarryUserUnitSizesTurnedWithTheView) {
  PageSpec big;
  big.userUnit = 2;
  ViewerPtr viewer = Make({big, PageSpec()}, 800, 600);
  EXPECT_EQ(viewer->GetPage(-1), nullptr);
  EXPECT_EQ(viewer->GetPage(2), nullptr);
  ASSERT_NE(viewer->GetPage(1), nullptr);
  EXPECT_EQ(Slot(viewer.get(), 0)->m_nPixelWidth, 1632);
  EXPECT_EQ(Slot(viewer.get(), 0)->m_nPixelHeight, 2112);
  viewer->SetRotation(1);
  EXPECT_EQ(Slot(viewer.get(), 0)->m_nPixelWidth, 2112);
  EXPECT_EQ(Slot(viewer.get(), 0)->m_nPixelHeight, 1632);
  EXPECT_EQ(Slot(viewer.get(), 1)->m_nPixelWidth, 1056);
}

TEST_F(ViewerTest, UniformPageSizeCopiesPageZeroFromTheThreshold) {
  struct Case {
    int pages;
    float expectedSecondWidth;
  } cases[] = {{2, 400}, {3, 612}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pages);
    std::vector<PageSpec> pages = BlankPages(c.pages);
    for (int i = 1; i < c.pages; ++i)
      pages[static_cast<size_t>(i)].width = pages[static_cast<size_t>(i)].height = 400;
    ViewerPtr viewer(CreatePDViewer(OpenPages(pages), 0, 1, 3));
    EXPECT_EQ(Slot(viewer.get(), 1)->m_fWidth, c.expectedSecondWidth);
    // A full measure sizes every page from its own dictionary.
    viewer->RecalcPageSizes();
    EXPECT_EQ(Slot(viewer.get(), 1)->m_fWidth, 400);
  }
}

TEST_F(ViewerTest, ViewportSizeChangesOnlyWithTwoNewDimensions) {
  ViewerPtr viewer = Make(BlankPages(2), 800, 600);
  EventRecorder events;
  viewer->SetEventHandler(&events);
  viewer->GoToPageEx(0, 0);
  viewer->Render(0);
  ASSERT_EQ(events.Count("finished"), 1);
  viewer->SetViewportSize(0, 500);
  viewer->SetViewportSize(800, 600);
  // Nothing changed: the complete frame stands.
  viewer->Render(0);
  EXPECT_EQ(events.Count("start"), 1);
  EXPECT_EQ(Impl(viewer.get())->GetViewportWidth(), 800);
  viewer->SetViewportSize(700, 600);
  viewer->Render(0);
  EXPECT_EQ(events.Count("start"), 2);
}

TEST_F(ViewerTest, FacingRowsWithCoverPageAndReverseView) {
  struct Case {
    int reverse;
    // page -> (row, column)
    std::vector<std::pair<int, int>> cells;
  } cases[] = {
      {0, {{0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}},
      {1, {{2, 1}, {2, 0}, {1, 1}, {1, 0}, {0, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reverse);
    ViewerPtr viewer = Make(BlankPages(5), 1000, 800, [&](PDE_ViewerSettings& s) {
      s.layoutMode = 2;
      s.coverPage = 1;
      s.reverseView = c.reverse;
    });
    CPDE_ViewerPageLayout* pLayout = Layout(viewer.get());
    EXPECT_EQ(pLayout->GetRowCount(), 3);
    for (int page = 0; page < 5; ++page) {
      EXPECT_EQ(pLayout->GetPageRow(page), c.cells[static_cast<size_t>(page)].first) << page;
      EXPECT_EQ(pLayout->GetPageColumn(page), c.cells[static_cast<size_t>(page)].second) << page;
    }
  }
}

TEST_F(ViewerTest, FacingCountOneAndOnePageDocumentsFallBackToSinglePages) {
  ViewerPtr viewer = Make(BlankPages(4), 800, 600);
  viewer->SetPageLayoutMode(2, 1);
  EXPECT_EQ(viewer->GetPageLayoutMode(), 0);
  viewer->SetPageLayoutMode(3, 1);
  EXPECT_EQ(viewer->GetPageLayoutMode(), 1);
  EXPECT_EQ(Impl(viewer.get())->GetSettings()->facing, 0);
  viewer->SetPageLayoutMode(3, 2);
  EXPECT_EQ(viewer->GetPageLayoutMode(), 3);
  EXPECT_EQ(Impl(viewer.get())->GetSettings()->facing, 1);

  ViewerPtr single = Make(BlankPages(1), 800, 600);
  single->SetPageLayoutMode(2, 2);
  EXPECT_EQ(single->GetPageLayoutMode(), 0);
  EXPECT_EQ(Impl(single.get())->GetSettings()->facing, 0);
  EXPECT_EQ(single->GetFacingCount(), 2);
}

TEST_F(ViewerTest, ShortContinuousContentIsCentredVertically) {
  // Two 100-point pages at 100 %: 133 pixels each, 8 between them.
  ViewerPtr viewer = Make(BlankPages(2, 100, 100), 800, 600, [](PDE_ViewerSettings& s) { s.zoomMode = 2; });
  viewer->GoToPageEx(0, 0);
  // Border = 600 - (266 + 8), half of it above the first page.
  EXPECT_EQ(Rect(viewer.get(), 0).top, 163);
  EXPECT_EQ(Rect(viewer.get(), 1).top, 163 + 133 + 8);
  EXPECT_EQ(viewer->GetScrollY(), 0);
  // Centred horizontally too.
  EXPECT_EQ(Rect(viewer.get(), 0).left, 334);
}

TEST_F(ViewerTest, ZoomsAreClampedToTheirLimits) {
  ViewerPtr viewer = Make(BlankPages(2), 800, 600);
  viewer->GoToPageEx(0, 0);
  viewer->SetZoom(1, 100.0, -1, -1, 1);
  EXPECT_EQ(viewer->GetZoom(), 64.0);
  viewer->SetZoom(1, 0.001, -1, -1, 1);
  EXPECT_EQ(viewer->GetZoom(), 0.08);
  // A relayout holds any zoom to 0.08 .. 64 whatever the settings allow.
  struct Case {
    double zoom;
    double expected;
  } cases[] = {{100.0, 64.0}, {0.01, 0.08}, {2.5, 2.5}};
  for (const Case& c : cases) {
    PDE_ViewerSettings settings = *Impl(viewer.get())->GetSettings();
    settings.zoomMode = 1;
    settings.zoom = c.zoom;
    settings.maxZoom = 1000;
    settings.minZoom = 0.001;
    viewer->SetViewSettings(settings);
    viewer->GoToPageEx(0, 0);
    EXPECT_DOUBLE_EQ(viewer->GetZoom(), c.expected) << c.zoom;
  }
}

TEST_F(ViewerTest, FitWidthOfTwoFacingPages) {
  ViewerPtr viewer = Make(BlankPages(2), 1000, 800, [](PDE_ViewerSettings& s) {
    s.layoutMode = 2;
    s.zoomMode = 4;
  });
  viewer->GoToPageEx(0, 0);
  EXPECT_NEAR(viewer->GetZoom(), (1000.0 - 16 - 8) / 1632, 1e-9);
  EXPECT_NEAR(viewer->GetFitZoom(4), 0.598, 0.001);
  // Fit page takes the smaller of the width and the height fits.
  EXPECT_NEAR(viewer->GetFitZoom(3), std::min(976.0 / 1632, 784.0 / 1056), 1e-9);
  EXPECT_NEAR(viewer->GetFitZoom(5), 784.0 / 1056, 1e-9);
  EXPECT_EQ(viewer->GetFitZoom(1), 0.0);
  EXPECT_EQ(viewer->GetFitZoom(6), 0.0);
  // Facing pages meet at the spine: the left one ends a gap before the right one.
  EXPECT_NEAR(Rect(viewer.get(), 1).left - Rect(viewer.get(), 0).right, 8, 1);
}

TEST_F(ViewerTest, HistoryKeepsDistinctViewsAndDropsTheForwardOnes) {
  ViewerPtr viewer = Make(BlankPages(3), 800, 600);
  viewer->GoToPageEx(0, 0);
  viewer->PushViewState();
  viewer->PushViewState();
  EXPECT_FALSE(viewer->CanGoBack());
  viewer->SetZoom(1, 2.0, -1, -1, 1);
  viewer->PushViewState();
  viewer->SetZoom(1, 3.0, -1, -1, 1);
  viewer->PushViewState();
  EXPECT_TRUE(viewer->CanGoBack());
  viewer->GoBack();
  EXPECT_DOUBLE_EQ(viewer->GetZoom(), 2.0);
  EXPECT_TRUE(viewer->CanGoForward());
  viewer->SetZoom(1, 0.5, -1, -1, 1);
  viewer->PushViewState();
  EXPECT_FALSE(viewer->CanGoForward());
  viewer->GoBack();
  viewer->GoBack();
  EXPECT_EQ(viewer->GetZoomMode(), 4);
  EXPECT_FALSE(viewer->CanGoBack());
  // Saved states compare by their view.
  PDE_ViewState* a = viewer->SaveViewState();
  PDE_ViewState* b = viewer->SaveViewState();
  EXPECT_TRUE(viewer->IsSameViewState(a, b));
  b->settings.rotation = 1;
  EXPECT_FALSE(viewer->IsSameViewState(a, b));
  EXPECT_FALSE(viewer->IsSameViewState(a, nullptr));
  viewer->FreeViewState(a);
  viewer->FreeViewState(b);
}

TEST_F(ViewerTest, PageFlipShowsTheTopOfTheNextPage) {
  ViewerPtr viewer = Make(BlankPages(3), 800, 600, [](PDE_ViewerSettings& s) {
    s.layoutMode = 0;
    s.zoomMode = 2;
  });
  EventRecorder events;
  viewer->SetEventHandler(&events);
  viewer->GoToPageEx(0, 0);
  viewer->Render(0);
  // The bottom of page 0 reaches the view's bottom first...
  viewer->ScrollBy(0, 500, 0);
  EXPECT_EQ(viewer->GetScrollY(), 1056 + 16 - 600);
  EXPECT_EQ(events.Count("shown 1"), 0);
  // ...then the next step turns the page.
  viewer->ScrollBy(0, 100, 0);
  EXPECT_EQ(events.Count("shown 1"), 1);
  viewer->Render(0);
  EXPECT_EQ(viewer->GetCurrentPage(), 1);
  EXPECT_EQ(Rect(viewer.get(), 1).top, 8);
  // Staying in the row clamps to it instead.
  viewer->SetScrollY(viewer->GetScrollY() + 2000, 0, 1);
  EXPECT_EQ(events.Count("shown 2"), 0);
}

TEST_F(ViewerTest, DestinationsSetTheTargetAndTheZoom) {
  PageSpec turned;
  turned.rotate = 90;
  ViewerPtr viewer = Make({PageSpec(), turned}, 800, 600);
  CPDF_Document* pDoc = Doc(viewer.get());
  viewer->GoToPageEx(0, 0);
  const double fitWidth = viewer->GetZoom();
  CPDE_ViewerPageLayout* pLayout = Layout(viewer.get());

  // XYZ with zoom 0 keeps the zoom mode and zoom.
  ArrayPtr xyz(CPDF_Dest::CreateDestArray(pDoc, 0, PDFZOOM_XYZ, {72, 720, 0}));
  viewer->GoToDestination(xyz.get());
  EXPECT_EQ(viewer->GetZoomMode(), 4);
  EXPECT_DOUBLE_EQ(viewer->GetZoom(), fitWidth);
  EXPECT_NEAR(pLayout->GetPosition().pointY, 96, 0.5);
  ArrayPtr xyz2(CPDF_Dest::CreateDestArray(pDoc, 0, PDFZOOM_XYZ, {0, 792, 2}));
  viewer->GoToDestination(xyz2.get());
  EXPECT_EQ(viewer->GetZoomMode(), 1);
  EXPECT_DOUBLE_EQ(viewer->GetZoom(), 2.0);

  // FitH on a page turned a quarter: the top lies on the horizontal axis.
  ArrayPtr fith(CPDF_Dest::CreateDestArray(pDoc, 1, PDFZOOM_FITHORZ, {700}));
  viewer->GoToDestination(fith.get());
  EXPECT_EQ(viewer->GetZoomMode(), 4);
  EXPECT_EQ(pLayout->GetPosition().page, 1);
  EXPECT_NEAR(pLayout->GetPosition().pointX, (1 - 92.0 / 792) * 1056, 1);
  EXPECT_EQ(pLayout->GetPosition().pointY, 0);

  // FitR fits the rectangle (left, bottom, right, top).
  ArrayPtr fitr(CPDF_Dest::CreateDestArray(pDoc, 0, PDFZOOM_FITRECT, {100, 200, 300, 500}));
  viewer->GoToDestination(fitr.get());
  EXPECT_EQ(viewer->GetZoomMode(), 6);
  EXPECT_NEAR(pLayout->GetPosition().fitWidth, 200 * 96 / 72.0, 0.5);
  EXPECT_NEAR(pLayout->GetPosition().fitHeight, 300 * 96 / 72.0, 0.5);
  EXPECT_NEAR(viewer->GetZoom(), std::min((800.0 - 16) / 266, (600.0 - 16) / 400), 0.01);

  // FitB is not resolved: the page is shown at the zoom it had.
  const double before = viewer->GetZoom();
  ArrayPtr fitb(CPDF_Dest::CreateDestArray(pDoc, 1, PDFZOOM_FITBBOX, {}));
  viewer->GoToDestination(fitb.get());
  EXPECT_EQ(viewer->GetZoomMode(), 6);
  EXPECT_EQ(pLayout->GetPosition().page, 1);
  EXPECT_NEAR(viewer->GetZoom(), before, 0.01);
}

TEST_F(ViewerTest, AllPagePlacesAtOnceAreThePlacesPageByPage) {
  // Pages of mixed sizes, so that rows, columns and centring differ.
  std::vector<PageSpec> pages = BlankPages(7);
  pages[1].width = 842;
  pages[1].height = 595;
  pages[3].width = 300;
  pages[3].height = 400;
  pages[6].width = 1190;
  pages[6].height = 1684;
  struct Mode {
    int layout;
    int cover;
    int reverse;
  } modes[] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {2, 0, 0}, {2, 1, 0}, {2, 1, 1}, {3, 0, 0}, {3, 1, 0}, {3, 1, 1}};
  for (const Mode& m : modes) {
    for (double zoom : {0.37, 1.0, 2.013}) {
      for (int width : {500, 3000}) {
        SCOPED_TRACE(testing::Message() << "layout " << m.layout << " cover " << m.cover << " reverse " << m.reverse
                                        << " zoom " << zoom << " width " << width);
        ViewerPtr viewer = Make(pages, width, 700, [&](PDE_ViewerSettings& s) {
          s.coverPage = m.cover;
          s.reverseView = m.reverse;
        });
        viewer->SetPageLayoutMode(m.layout, 2);
        viewer->SetZoom(1, zoom, -1, -1, 0);
        CPDE_ViewerPageLayout* pLayout = Layout(viewer.get());
        for (int step = 0; step < 4; ++step) {
          viewer->SetScrollX(step * 211);
          viewer->SetScrollY(step * 1733, 0, 0);
          std::vector<FX_RECT> all;
          pLayout->GetVisiblePageRects(&all);
          ASSERT_EQ(all.size(), pages.size());
          for (int page = 0; page < static_cast<int>(pages.size()); ++page) {
            const FX_RECT one = pLayout->GetVisiblePageRect(page);
            const FX_RECT& batch = all[static_cast<size_t>(page)];
            EXPECT_TRUE(batch.left == one.left && batch.top == one.top && batch.right == one.right &&
                        batch.bottom == one.bottom)
                << "page " << page << " step " << step;
          }
        }
      }
    }
  }
}
