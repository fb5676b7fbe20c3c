// Progressive rendering of the page viewer: what a frame draws after a
// scroll, the pauses, failing pages, page backgrounds, content boxes, and
// complete frames of corpus pages against MuPDF's own renderer.

#include <gtest/gtest.h>

#include "app/core/CPDE_ToRenderPageImpl.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <thread>
#include <vector>

#include "api/IPDE_ToRenderPage.h"
#include "api/IPDE_ViewerContentProvider.h"
#include "api/IPDE_ViewerOwnerDrawer.h"
#include "app/core/CPDE_ViewerImpl.h"
#include "app/core/tests/viewer_test_env.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/fx_codec.h"
#include "engine/pdf/CPDF_ContentGenerator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_ProgressiveRenderer.h"
#include "engine/pdf/CPDF_RenderOptions.h"
#include "engine/pdf/fx_engine_memory.h"
#include "testing/heavy_pdf.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/test_paths.h"

using fvtest::BlankPages;
using fvtest::EventRecorder;
using fvtest::FakeClock;
using fvtest::PageSpec;
using fvtest::ViewerPtr;

namespace {

// A provider that hands out other engine pages than the document's for
// some indexes (null for none).
class SwappingProvider : public IPDE_ViewerContentProvider {
 public:
  explicit SwappingProvider(IPDE_ViewerContentProvider* pInner) : m_pInner(pInner) {}
  CPDF_Document* GetPDFDocument() override { return m_pInner->GetPDFDocument(); }
  CPDF_Page* GetPDFPage(int nPage) override {
    auto it = pages.find(nPage);
    return it != pages.end() ? it->second : m_pInner->GetPDFPage(nPage);
  }
  void ParsePage(int nPage) override { m_pInner->ParsePage(nPage); }
  int IsPageLocked(int nPage) override { return m_pInner->IsPageLocked(nPage); }
  IPDE_ViewerOwnerDrawer* GetOwnerDrawer() override { return drawer; }
  std::map<int, CPDF_Page*> pages;
  IPDE_ViewerOwnerDrawer* drawer = nullptr;

 private:
  IPDE_ViewerContentProvider* m_pInner;
};

// Draws page 1 (only) red over its rectangle in the view bitmap.
class RedDrawer : public IPDE_ViewerOwnerDrawer {
 public:
  int OnOwnerDraw(int nPage, CFX_DIBitmap* pBitmap, int x, int y, int width, int height) override {
    ++calls;
    if (nPage != 1)
      return 0;
    for (int row = y; row < y + height; ++row)
      for (int col = x; col < x + width; ++col)
        pBitmap->SetPixel(col, row, 0xFFFF0000);
    return 1;
  }
  int calls = 0;
};

// How many pixels of the top-left width x height differ between a and b.
long DifferingPixels(const CFX_DIBitmap& a, const CFX_DIBitmap& b, int width, int height) {
  long differ = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      differ += a.GetPixel(x, y) != b.GetPixel(x, y);
  return differ;
}

std::vector<PageSpec> SquarePages(int count, float size) {
  PageSpec page;
  page.width = page.height = size;
  page.content = "0 0 1 rg 20 20 " + std::to_string(size - 40) + " " + std::to_string(size - 40) + " re f";
  return std::vector<PageSpec>(static_cast<size_t>(count), page);
}

class ViewerRenderTest : public fvtest::ViewerTest {
 protected:
  ViewerPtr Make(IPDE_ViewerContentProvider* pProvider, int width, int height,
                 const std::function<void(PDE_ViewerSettings&)>& edit = nullptr) {
    ViewerPtr viewer(CreatePDViewer(pProvider, 0, 0, 0));
    PDE_ViewerSettings settings = *Impl(viewer.get())->GetSettings();
    settings.zoomMode = 2;
    if (edit)
      edit(settings);
    viewer->SetViewSettings(settings);
    viewer->SetViewportSize(width, height);
    Impl(viewer.get())->SetTileObserver([this](int page, const FX_RECT& rect) { tiles.push_back({page, rect}); });
    return viewer;
  }
  static FX_RECT Rect(IPDE_PDViewer* pViewer, int page) {
    FX_RECT rect;
    pViewer->GetPage(page)->GetPageRect(rect, 0);
    return rect;
  }
  std::map<int, int> TilesPerPage() const {
    std::map<int, int> count;
    for (const auto& tile : tiles)
      ++count[tile.first];
    return count;
  }

  std::vector<std::pair<int, FX_RECT>> tiles;
};

uint32_t Rgb(CFX_DIBitmap* pBitmap, int x, int y) { return pBitmap->GetPixel(x, y) & 0xFFFFFF; }

// Waits (up to a minute) for the workers to get there.
bool Eventually(const std::function<bool()>& done) {
  for (int i = 0; i < 12000 && !done(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return done();
}

}  // namespace

TEST_F(ViewerRenderTest, AScrollDrawsOnlyTheNewlyExposedBand) {
  ViewerPtr viewer = Make(OpenPages(SquarePages(5, 200)), 600, 400);
  viewer->GoToPageEx(0, 0);
  viewer->Render(0);
  ASSERT_EQ(TilesPerPage().size(), 2u);
  tiles.clear();
  viewer->ScrollBy(0, 40, 0);
  CFX_DIBitmap* pScrolled = viewer->Render(0);
  // Page 0 lies wholly in the last frame; page 1 reaches the bottom edge
  // and gets the 40 new rows only.
  ASSERT_EQ(tiles.size(), 1u);
  EXPECT_EQ(tiles[0].first, 1);
  const FX_RECT page1 = Rect(viewer.get(), 1);
  EXPECT_EQ(tiles[0].second, FX_RECT(page1.left, 360, page1.right, 400));
  // The frame equals one drawn from scratch.
  std::unique_ptr<CFX_DIBitmap> reused = pScrolled->Clone();
  viewer->Invalidate();
  CFX_DIBitmap* pFresh = viewer->Render(0);
  EXPECT_EQ(DifferingPixels(*reused, *pFresh, 600, 400), 0);
  // After Invalidate every page in view is drawn whole.
  std::map<int, FX_RECT> whole;
  for (const auto& tile : tiles)
    whole[tile.first] = tile.second;
  ASSERT_EQ(whole.size(), 2u);
  for (const auto& [page, rect] : whole) {
    FX_RECT visible = Rect(viewer.get(), page);
    visible.Intersect(FX_RECT(0, 0, 600, 400));
    EXPECT_EQ(rect, visible) << page;
  }
}

// A page drawn whole is kept for its content: edits elsewhere in the
// document (comments' and fields' appearances written as pages load) leave
// it drawn, a change of the page's content draws it again with the change.
TEST_F(ViewerRenderTest, AKeptPageIsDrawnAgainOnlyWhenItsContentChanges) {
  IPDE_ViewerContentProvider* pProvider = OpenPages(SquarePages(2, 300));
  ViewerPtr viewer = Make(pProvider, 600, 400);
  viewer->GoToPageEx(0, 0);
  viewer->Render(0);
  CPDF_Page* pPage = pProvider->GetPDFPage(0);
  ASSERT_NE(pPage, nullptr);
  const CPDE_PageBitmapCache& cache = Impl(viewer.get())->GetPageCache();
  const FX_RECT rect = Rect(viewer.get(), 0);
  auto kept = [&] {
    PageBitmapKey key;
    key.page = 0;
    key.pPage = pPage;
    key.edits = pPage->GetContentGeneration();
    key.width = rect.Width();
    key.height = rect.Height();
    key.background = 0xFFFFFFFF;
    return cache.Find(key);
  };
  const std::shared_ptr<CFX_DIBitmap> first = kept();
  ASSERT_TRUE(first);
  const int cx = rect.left + rect.Width() / 2;
  const int cy = rect.top + rect.Height() / 2;
  ASSERT_EQ(Rgb(viewer->Render(0), cx, cy), 0x0000FFu);

  pPage->GetDocument()->NoteObjectEdit(0);
  viewer->Invalidate();
  viewer->Render(0);
  EXPECT_EQ(kept(), first);

  pProvider->ParsePage(0);
  pPage->ClearObjects();
  CPDF_ContentGenerator(pPage).GenerateContent();
  viewer->Invalidate();
  CFX_DIBitmap* pFrame = viewer->Render(0);
  const std::shared_ptr<CFX_DIBitmap> redrawn = kept();
  ASSERT_TRUE(redrawn);
  EXPECT_NE(redrawn, first);
  EXPECT_EQ(Rgb(pFrame, cx, cy), 0xFFFFFFu);
}

// The first frame drawn in the background draws only what the view shows
// of its pages (as a frame drawn at once shows them); the pages in view are
// drawn whole for the cache right after it.
TEST_F(ViewerRenderTest, TheFirstFrameDrawsWhatItShowsThenThePagesWholeForTheCache) {
  ViewerPtr viewer = Make(OpenPages(SquarePages(2, 500)), 600, 300);
  viewer->GoToPageEx(0, 0);
  viewer->Render(1);
  while (viewer->ContinueRender()) {
  }
  const FX_RECT rect = Rect(viewer.get(), 0);
  ASSERT_GT(rect.Height(), 300);
  const CPDE_PageBitmapCache& cache = Impl(viewer.get())->GetPageCache();
  EXPECT_EQ(cache.GetCount(), 0u);
  auto* pSlot = static_cast<CPDE_ToRenderPageImpl*>(viewer->GetPage(0));
  ASSERT_NE(pSlot, nullptr);
  EXPECT_NE(pSlot->m_pPageJob, nullptr);
  std::unique_ptr<CFX_DIBitmap> first = viewer->Render(1)->Clone();
  ViewerPtr atOnce = Make(OpenPages(SquarePages(2, 500)), 600, 300);
  atOnce->GoToPageEx(0, 0);
  CFX_DIBitmap* pAtOnce = atOnce->Render(0);
  EXPECT_EQ(DifferingPixels(*first, *pAtOnce, 600, 300), 0);
  // The next frame takes the page from the cache.
  viewer->Invalidate();
  viewer->Render(1);
  while (viewer->ContinueRender()) {
  }
  EXPECT_GE(cache.GetCount(), 1u);
  EXPECT_EQ(Rgb(viewer->Render(1), rect.left + rect.Width() / 2, 150), 0x0000FFu);
}

// A window shows its first frame before the pages around it are loaded,
// recorded and drawn whole: that work waits until it is asked for, then
// does what the frame's end would have done; a frame asked for meanwhile
// takes it over at its own end.
TEST_F(ViewerRenderTest, TheFirstFramesWorkAroundTheViewWaitsWhenDeferred) {
  for (const bool bNewFrameFirst : {false, true}) {
    SCOPED_TRACE(bNewFrameFirst ? "a frame asked for first" : "asked for after the frame");
    ViewerPtr viewer = Make(OpenPages(SquarePages(4, 500)), 600, 300);
    CPDE_ViewerImpl* pImpl = Impl(viewer.get());
    pImpl->SetFirstPrefetchDeferred(true);
    viewer->GoToPageEx(0, 0);
    viewer->Render(1);
    while (viewer->ContinueRender()) {
    }
    auto* pFirst = static_cast<CPDE_ToRenderPageImpl*>(viewer->GetPage(0));
    auto* pNext = static_cast<CPDE_ToRenderPageImpl*>(viewer->GetPage(1));
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pNext, nullptr);
    ASSERT_NE(pFirst->PeekPDFPage(), nullptr);
    EXPECT_EQ(pFirst->m_pPageJob, nullptr);
    EXPECT_EQ(pNext->PeekPDFPage(), nullptr);
    std::unique_ptr<CFX_DIBitmap> first = viewer->Render(1)->Clone();
    if (bNewFrameFirst) {
      viewer->Invalidate();
      pImpl->RunDeferredPrefetch();  // the next frame's to do
      EXPECT_EQ(pNext->PeekPDFPage(), nullptr);
      viewer->Render(1);
      while (viewer->ContinueRender()) {
      }
    } else {
      pImpl->RunDeferredPrefetch();
    }
    // The page in view is drawn whole for the cache (by a job, or by the
    // new frame itself), the next one loaded and recorded ahead.
    EXPECT_TRUE(pFirst->m_pPageJob != nullptr || pImpl->GetPageCache().GetCount() > 0);
    ASSERT_NE(pNext->PeekPDFPage(), nullptr);
    EXPECT_TRUE(Eventually([&] { return pNext->PeekPDFPage()->PeekRecordedContent(FALSE) != nullptr; }));
    ViewerPtr atOnce = Make(OpenPages(SquarePages(4, 500)), 600, 300);
    atOnce->GoToPageEx(0, 0);
    EXPECT_EQ(DifferingPixels(*first, *atOnce->Render(0), 600, 300), 0);
  }
}

TEST_F(ViewerRenderTest, ADiagonalScrollGivesEachPageAtMostTwoTiles) {
  ViewerPtr viewer = Make(OpenPages(SquarePages(4, 400)), 600, 400, [](PDE_ViewerSettings& s) {
    s.zoomMode = 1;
    s.zoom = 1.5;
  });
  viewer->GoToPageEx(0, 0);
  viewer->SetScrollX(100);
  viewer->SetScrollY(300, 1, 0);
  viewer->Render(0);
  tiles.clear();
  viewer->ScrollBy(30, 30, 0);
  viewer->Render(0);
  ASSERT_FALSE(tiles.empty());
  int most = 0;
  for (const auto& [page, count] : TilesPerPage())
    most = std::max(most, count);
  EXPECT_EQ(most, 2);
  for (const auto& tile : tiles)
    EXPECT_TRUE(tile.second.Width() == 30 || tile.second.Height() == 30) << tile.first;
}

TEST_F(ViewerRenderTest, EachPassStopsWhenThePageBudgetIsSpent) {
  PageSpec page;
  for (int i = 0; i < 40; ++i)
    page.content += "BT /F1 12 Tf 72 " + std::to_string(700 - i * 15) + " Td (Line of text) Tj ET\n";
  ViewerPtr viewer = Make(OpenPages({page}), 900, 1200);
  // Each reading of the clock is 60 ms later: a page pass stops at the
  // second question. The page is drawn by a render worker: one pass starts
  // it and waits, a later one takes the drawing, then the annotations.
  FakeClock clock;
  clock.step = 60;
  Impl(viewer.get())->SetTickSource([&clock] { return clock.Read(); });
  EventRecorder events;
  viewer->SetEventHandler(&events);
  viewer->GoToPageEx(0, 0);
  viewer->Render(1);
  // The frame's start ran the first pass.
  int passes = 1;
  for (int more = 1; more; ++passes) {
    more = viewer->ContinueRender();
    ASSERT_LT(passes, 100);
  }
  EXPECT_GE(passes, 2);
  EXPECT_EQ(events.Count("finished"), 1);
  EXPECT_EQ(events.Count("before"), passes);
  // Without the fake clock the same page takes a single pass.
  ViewerPtr quick = Make(OpenPages({page}), 900, 1200);
  quick->GoToPageEx(0, 0);
  quick->Render(1);
  EXPECT_EQ(quick->ContinueRender(), 0);
}

TEST_F(ViewerRenderTest, AFailingPageStillEndsTheFrame) {
  SwappingProvider provider(OpenPages(SquarePages(2, 200)));
  // A page that is not in the document's page tree cannot be drawn.
  CPDF_Dictionary stray;
  stray.SetAtName("Type", "Page");
  CPDF_Page strayPage;
  ASSERT_TRUE(strayPage.Load(provider.GetPDFDocument(), &stray));
  provider.pages[1] = &strayPage;
  ViewerPtr viewer = Make(&provider, 600, 800);
  EventRecorder events;
  viewer->SetEventHandler(&events);
  viewer->GoToPageEx(0, 0);
  CFX_DIBitmap* pBitmap = viewer->Render(0);
  EXPECT_EQ(events.Count("finished"), 1);
  EXPECT_EQ(static_cast<CPDE_ToRenderPageImpl*>(viewer->GetPage(1))->m_nStatus, CPDE_ToRenderPageImpl::kFailed);
  // The good page is drawn; the failed one keeps its white page area.
  const FX_RECT good = Rect(viewer.get(), 0);
  const FX_RECT bad = Rect(viewer.get(), 1);
  EXPECT_EQ(Rgb(pBitmap, good.left + good.Width() / 2, good.top + good.Height() / 2), 0x0000FFu);
  EXPECT_EQ(Rgb(pBitmap, bad.left + bad.Width() / 2, bad.top + bad.Height() / 2), 0xFFFFFFu);
}

TEST_F(ViewerRenderTest, PagesWithoutEnginePagesAreWhiteAndFinish) {
  SwappingProvider provider(OpenPages(SquarePages(3, 200)));
  for (int i = 0; i < 3; ++i)
    provider.pages[i] = nullptr;
  ViewerPtr viewer = Make(&provider, 600, 800);
  EventRecorder events;
  viewer->SetEventHandler(&events);
  viewer->GoToPageEx(0, 0);
  CFX_DIBitmap* pBitmap = viewer->Render(0);
  EXPECT_EQ(events.Count("finished"), 1);
  for (int page = 0; page < 3; ++page) {
    const FX_RECT rect = Rect(viewer.get(), page);
    EXPECT_EQ(Rgb(pBitmap, rect.left + rect.Width() / 2, rect.top + rect.Height() / 2), 0xFFFFFFu) << page;
  }
  // An owner drawer draws them; one that declines leaves them white.
  RedDrawer drawer;
  provider.drawer = &drawer;
  viewer->Invalidate();
  pBitmap = viewer->Render(0);
  EXPECT_EQ(drawer.calls, 3);
  EXPECT_EQ(events.Count("finished"), 2);
  const FX_RECT drawn = Rect(viewer.get(), 1);
  const FX_RECT declined = Rect(viewer.get(), 0);
  EXPECT_EQ(Rgb(pBitmap, drawn.left + 5, drawn.top + 5), 0xFF0000u);
  EXPECT_EQ(Rgb(pBitmap, declined.left + 5, declined.top + 5), 0xFFFFFFu);
}

TEST_F(ViewerRenderTest, TheTransparencyGridStartsAtThePageCorner) {
  ViewerPtr viewer = Make(OpenPages(BlankPages(2)), 600, 400, [](PDE_ViewerSettings& s) { s.showTransparencyGrid = 1; });
  viewer->GoToPageEx(0, 0);
  for (int scroll : {0, 3}) {
    SCOPED_TRACE(scroll);
    viewer->SetScrollY(scroll, 1, 0);
    viewer->Invalidate();
    CFX_DIBitmap* pBitmap = viewer->Render(0);
    const FX_RECT page = Rect(viewer.get(), 0);
    // Page row r is at viewport row page.top + r.
    auto at = [&](int dx, int dy) { return Rgb(pBitmap, page.left + dx, page.top + dy); };
    const int r = std::max(0, -page.top);
    const int first = r / 5 % 2;  // which band of squares row r lies in
    const uint32_t light = 0xFCFCFC, dark = 0xCCCCCC;
    EXPECT_EQ(at(0, r), first ? dark : light);
    EXPECT_EQ(at(4, r), first ? dark : light);
    EXPECT_EQ(at(5, r), first ? light : dark);
    EXPECT_EQ(at(10, r), first ? dark : light);
    // Rows 5 apart alternate.
    const int next = r + (5 - r % 5);
    EXPECT_EQ(at(0, next), first ? light : dark);
  }
}

TEST_F(ViewerRenderTest, ContentBoxesFramePageInkAndNeedMoreThanOneRow) {
  PageSpec square;
  // The square 100..200 x 292..392 points.
  square.content = "0 g 100 292 100 100 re f";
  PageSpec line;
  // One pixel row exactly: y 600 .. 600.75 points is row 255.
  line.content = "0 g 100 600 150 0.75 re f";
  ViewerPtr viewer = Make(OpenPages({square, line, PageSpec()}), 600, 400);
  CPDE_ViewerImpl* pImpl = Impl(viewer.get());
  FX_RECT box;
  float left = 0, top = 0;
  ASSERT_TRUE(pImpl->GetContentBox(0, &box, &left, &top));
  // The ink spans columns 133..266 and rows 533..666; the box adds 2 (3 below).
  EXPECT_NEAR(box.left, 133 - 2, 1);
  EXPECT_NEAR(box.top, 533 - 2, 1);
  EXPECT_NEAR(box.right, 266 + 2, 1);
  EXPECT_NEAR(box.bottom, 666 + 3, 1);
  EXPECT_NEAR(left, 100 - 1.5, 1);
  EXPECT_NEAR(top, 392 + 1.5, 1);
  EXPECT_FALSE(pImpl->GetContentBox(1, &box));
  EXPECT_FALSE(pImpl->GetContentBox(2, &box));
  // Fit visible in single page mode fits the box's width.
  PDE_ViewerSettings settings = *pImpl->GetSettings();
  settings.layoutMode = 0;
  viewer->SetViewSettings(settings);
  viewer->GoToPageEx(0, 0);
  viewer->SetZoom(7, 1.0, -1, -1, 1);
  pImpl->GetContentBox(0, &box);
  EXPECT_NEAR(viewer->GetZoom(), 600.0 / (box.Width() + 1), 1e-9);
}

// Complete frames of corpus pages, with and without annotations, agree with
// `mutool draw` at the same resolution up to anti-aliasing.
TEST_F(ViewerRenderTest, CorpusFramesAgreeWithMutoolDraw) {
  ASSERT_TRUE(fvtest::NeedTool("mutool"));
  if (fvtest::CorpusDir().empty())
    GTEST_SKIP() << "no corpus";
  struct Case {
    const char* file;
    int annots;
  } cases[] = {{"cid_cff.pdf", 0},          {"tiling_patterns_variations.pdf", 0}, {"ZapfDingbats.pdf", 0},
               {"arial_unicode_ab_cidfont.pdf", 0}, {"firefox_logo.pdf", 1}, {"annotation-stamp.pdf", 1},
               {"textfields.pdf", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string pdf = fvtest::CorpusDir() + "/pdfjs/" + c.file;
    IPDE_ViewerContentProvider* pProvider = OpenProvider(pdf);
    ASSERT_NE(pProvider, nullptr);
    ViewerPtr viewer(CreatePDViewer(pProvider, 0, 0, 0));
    viewer->SetResolution(72, 72);
    PDE_ViewerSettings settings;
    settings.zoomMode = 2;
    settings.layoutMode = 0;
    settings.hGap = settings.vGap = settings.fitGap = 0;
    settings.drawAnnotations = c.annots;
    viewer->SetViewSettings(settings);
    auto* pSlot = static_cast<CPDE_ToRenderPageImpl*>(viewer->GetPage(0));
    viewer->SetViewportSize(pSlot->m_nPixelWidth, pSlot->m_nPixelHeight);
    viewer->GoToPageEx(0, 0);
    CFX_DIBitmap* ours = viewer->Render(0);
    ASSERT_NE(ours, nullptr);
    const std::string png = Path("theirs.png");
    fvtest::ToolResult r = fvtest::RunTool({"mutool", "draw", "-q", "-r", "72", "-o", png, pdf, "1"});
    ASSERT_EQ(r.status, 0) << r.output;
    std::ifstream in(png, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    auto theirs = FXCodec_DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ASSERT_TRUE(theirs);
    const int width = std::min(ours->GetWidth(), theirs->GetWidth());
    const int height = std::min(ours->GetHeight(), theirs->GetHeight());
    EXPECT_NEAR(ours->GetWidth(), theirs->GetWidth(), 1);
    EXPECT_NEAR(ours->GetHeight(), theirs->GetHeight(), 1);
    double total = 0;
    long far = 0;
    long ink = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const FX_ARGB p = ours->GetPixel(x, y), q = theirs->GetPixel(x, y);
        int worst = 0;
        for (int shift : {0, 8, 16}) {
          const int d = std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF));
          total += d;
          worst = std::max(worst, d);
        }
        far += worst > 64;
        ink += (p & 0xFFFFFF) != 0xFFFFFF;
      }
    }
    const double pixels = static_cast<double>(width) * height;
    EXPECT_GT(ink, 0) << "blank page";
    EXPECT_LT(total / (pixels * 3), 3.0);
    EXPECT_LT(far / pixels, 0.02);
  }
}

// Paging through 200 pages, each a full-page image of 1024 x 1024 pixels
// (1 MB decoded) drawn at 816 x 1056: the pages kept whole stay within
// their share of the render options' cache limit, and what the engine
// holds (the backend's heap with its decoded images, the large buffers it
// keeps) with those pages stays within the whole limit, far below what
// keeping every page or image would take (over 700 MB). The engine's own
// counts, not the process's size: a build with sanitizers adds hundreds of
// MB of its own to that.
TEST_F(ViewerRenderTest, PagingThroughImageHeavyPagesKeepsWithinTheCacheLimit) {
  const std::string image = fvtest::DeflatedSpacesThen(1, "");
  std::vector<PageSpec> pages(200);
  for (PageSpec& page : pages)
    page.content = "q 612 0 0 792 0 0 cm BI /W 1024 /H 1024 /CS /G /BPC 8 /F /Fl ID " + image + " EI Q";
  ViewerPtr viewer = Make(OpenPages(pages), 800, 1000);
  // A small limit: its share for whole pages holds five of them.
  viewer->GetRenderOptions()->m_dwLimitCacheSize = 120000000;
  const CPDE_PageBitmapCache& cache = Impl(viewer.get())->GetPageCache();
  size_t most = 0;
  size_t held = 0;
  for (int i = 0; i < 200; ++i) {
    viewer->GoToPageEx(i, 0);
    viewer->Render(1);
    while (viewer->ContinueRender()) {
    }
    ASSERT_LE(cache.GetBytes(), cache.GetBudget()) << "page " << i;
    most = std::max(most, cache.GetCount());
    const FX_EngineMemory engine = FX_GetEngineMemory();
    held = std::max(held, engine.backendHeap + engine.keptLargeBuffers + cache.GetBytes());
  }
  // Pages are kept (drawn once): the one in view and the one behind it at
  // least, the pages drawn ahead of the view at most.
  EXPECT_GE(most, 2u);
  EXPECT_LE(most, static_cast<size_t>(CPDE_ViewerImpl::kPagesAhead) + 2);
  EXPECT_LE(held, viewer->GetRenderOptions()->m_dwLimitCacheSize);
}

// Paging on and then back, the pages kept whole are only those of the
// window the viewer draws ahead of the view (with the one behind it): pages
// left behind go at once, not when the cache's budget (room for all the
// document's pages here) runs out.
TEST_F(ViewerRenderTest, PagingKeepsOnlyThePagesAroundTheViewWhole) {
  ViewerPtr viewer = Make(OpenPages(SquarePages(16, 300)), 600, 400);
  const CPDE_PageBitmapCache& cache = Impl(viewer.get())->GetPageCache();
  ASSERT_GT(cache.GetBudget(), 16u * 400 * 400 * 4);
  constexpr int kAhead = CPDE_ViewerImpl::kPagesAhead;
  for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 9, 8, 7, 6, 5}) {
    SCOPED_TRACE(i);
    viewer->GoToPageEx(i, 0);
    viewer->Render(1);
    while (viewer->ContinueRender()) {
    }
    const int current = viewer->GetCurrentPage();
    if (i > 0)
      EXPECT_GT(cache.GetBytesWithin(current, current), 0u);
    EXPECT_EQ(cache.GetBytesWithin(current - kAhead - 1, current + kAhead + 2), cache.GetBytes());
  }
}

// Frames asked for at once, one after the other down the document, have
// the pages ahead drawn on the workers while the caller goes on, one page
// at a time in the order the view comes to them; each frame then shows
// what a frame drawn from scratch at that place shows (each page has its
// own colour and band, so a page kept for the wrong place would show).
TEST_F(ViewerRenderTest, FramesAskedForAtOnceHaveThePagesAheadDrawnOnTheWorkers) {
  std::vector<PageSpec> pages(10);
  for (size_t i = 0; i < pages.size(); ++i) {
    pages[i].width = pages[i].height = 300;
    pages[i].content = std::to_string(i % 3 == 0) + " " + std::to_string(i % 3 == 1) + " " +
                       std::to_string(i % 3 == 2) + " rg 20 " + std::to_string(20 + 25 * i) + " 260 20 re f";
  }
  ViewerPtr viewer = Make(OpenPages(pages), 400, 300);
  viewer->GoToPageEx(0, 0);
  viewer->Render(0);
  int last = -1;
  for (int i = 0; i < viewer->GetPageCount(); ++i) {
    if (viewer->GetPage(i)->GetRenderState())
      last = i;
  }
  ASSERT_GE(last, 0);
  auto* pNext = static_cast<CPDE_ToRenderPageImpl*>(viewer->GetPage(last + 1));
  ASSERT_NE(pNext->m_pPageJob, nullptr);
  EXPECT_TRUE(pNext->m_pPageJob->renderer->IsBackground());
  for (int k = 2; k <= CPDE_ViewerImpl::kPagesAhead; ++k)
    EXPECT_EQ(static_cast<CPDE_ToRenderPageImpl*>(viewer->GetPage(last + k))->m_pPageJob, nullptr) << last + k;
  IPDE_ViewerContentProvider* pFresh = OpenPages(pages);
  int frames = 0;
  for (int y = viewer->GetScrollY(); frames < 12; ++frames) {
    SCOPED_TRACE(frames);
    viewer->ScrollBy(0, 300, 0);
    if (viewer->GetScrollY() == y)
      break;
    y = viewer->GetScrollY();
    std::unique_ptr<CFX_DIBitmap> frame = viewer->Render(0)->Clone();
    ViewerPtr scratch = Make(pFresh, 400, 300);
    scratch->SetScrollY(y, 0, 0);
    ASSERT_EQ(scratch->GetScrollY(), y);
    EXPECT_EQ(DifferingPixels(*frame, *scratch->Render(0), 400, 300), 0);
  }
  EXPECT_GE(frames, 8);
}

// A page keeps its size in pixels wherever it lies: one wholly above the
// view (the page behind, drawn ahead of the view) used to come out a pixel
// taller, so its drawing never matched the one the view needs there.
TEST_F(ViewerRenderTest, APageAboveTheViewKeepsTheSizeItShowsWith) {
  IPDE_ViewerContentProvider* pProvider = OpenPages(SquarePages(3, 300));
  ViewerPtr viewer = Make(pProvider, 400, 300);
  for (double zoom : {1.0, 1.37, 2.013}) {
    SCOPED_TRACE(zoom);
    viewer->SetZoom(1, zoom, -1, -1, 0);
    viewer->GoToPageEx(0, 0);
    viewer->Render(0);
    const FX_RECT shown = Rect(viewer.get(), 0);
    ASSERT_GT(shown.Height(), 0);
    // Page 0 wholly above the view, page 1 in it.
    viewer->GoToPageEx(1, 0);
    viewer->ScrollBy(0, 40, 0);
    viewer->Render(0);
    const FX_RECT above = Rect(viewer.get(), 0);
    ASSERT_LT(above.bottom, 0);
    EXPECT_EQ(above.Height(), shown.Height());
    EXPECT_EQ(above.Width(), shown.Width());
  }
}

// The pages are made in the order the view comes to them: paging on, the
// pages ahead are recorded (not only the few drawn ahead) while those left
// behind give their recordings back; turning back, the pages that were
// ahead give theirs back and the ones ahead the other way are made.
TEST_F(ViewerRenderTest, ThePagesAheadTheWayTheViewGoesAreRecordedAndThoseLeftGiveTheirsBack) {
  IPDE_ViewerContentProvider* pProvider = OpenPages(SquarePages(60, 300));
  ViewerPtr viewer = Make(pProvider, 400, 300);
  constexpr int kAhead = CPDE_ViewerImpl::kPagesRecordedAhead;
  auto show = [&](int page) {
    viewer->GoToPageEx(page, 0);
    viewer->Render(1);
    while (viewer->ContinueRender()) {
    }
  };
  // A frame gives back recordings at the latest when the next one starts.
  auto again = [&] {
    viewer->Invalidate();
    viewer->Render(1);
    while (viewer->ContinueRender()) {
    }
  };
  auto inView = [&](int* pFirst, int* pLast) {
    *pFirst = *pLast = -1;
    for (int i = 0; i < viewer->GetPageCount(); ++i) {
      if (viewer->GetPage(i)->GetRenderState()) {
        *pFirst = *pFirst < 0 ? i : *pFirst;
        *pLast = i;
      }
    }
    ASSERT_GE(*pFirst, 0);
  };
  auto recorded = [&](int page) { return pProvider->GetPDFPage(page)->PeekRecordedContent(FALSE) != nullptr; };
  auto holds = [&](int page) { return pProvider->GetPDFPage(page)->HasRenderCache(); };
  for (int page = 0; page <= 20; ++page)
    show(page);
  again();
  int first = 0;
  int last = 0;
  inView(&first, &last);
  EXPECT_TRUE(Eventually([&] {
    for (int k = 1; k <= kAhead; ++k) {
      if (!recorded(last + k))
        return false;
    }
    return true;
  }));
  EXPECT_FALSE(holds(last + kAhead + 1));
  // Behind the view only the page next to it keeps anything (it is drawn
  // for a step back).
  for (int page = 0; page < first - 1; ++page)
    EXPECT_FALSE(holds(page)) << page;
  // Back by a few pages: the pages that were ahead are given up.
  const int wasLast = last;
  show(first - 4);
  show(first - 5);
  again();
  inView(&first, &last);
  for (int page = last + 2; page <= wasLast + kAhead; ++page)
    EXPECT_FALSE(holds(page)) << page;
  EXPECT_TRUE(Eventually([&] {
    for (int k = 1; k <= kAhead; ++k) {
      if (!recorded(first - k))
        return false;
    }
    return true;
  }));
}
