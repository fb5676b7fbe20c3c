// Thumbnails drawn by worker threads: what reaches the cache, the memory
// budget, packed thumbnails and the hot tier, cancellation, the document
// lock, and the thumbnail viewer taking its pages from the cache through the
// owner-drawer.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <mutex>
#include <thread>

#include "app/core/CPDE_ThumbRenderPool.h"
#include "app/core/CPDE_ViewerImpl.h"
#include "app/core/tests/viewer_test_env.h"
#include "api/IPDE_ToRenderPage.h"
#include "engine/doc/CPDF_OCContext.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_DocumentMutex.h"
#include "engine/pdf/fx_content_progress.h"
#include "testing/heavy_pdf.h"
#include "testing/pdf_bytes.h"

namespace fvtest {
namespace {

// Square pages, each with a black square in its middle.
std::vector<PageSpec> SquarePages(int count) {
  std::vector<PageSpec> pages = BlankPages(count, 200, 200);
  for (PageSpec& page : pages)
    page.content = "0 g 50 50 100 100 re f";
  return pages;
}

// Pages like text: rows of thin bars, a different number on each page.
std::vector<PageSpec> TextLikePages(int count) {
  std::vector<PageSpec> pages = BlankPages(count, 200, 260);
  for (int i = 0; i < count; ++i) {
    for (int row = 0; row < 20 + i % 7; ++row)
      pages[i].content += "0 g 20 " + std::to_string(240 - row * 10) + " " + std::to_string(100 + (row * 37 + i) % 60) +
                          " 3 re f\n";
  }
  return pages;
}

// A page of one-point cells in colours drawn from a fixed sequence: at one
// pixel a point its thumbnail is noise that does not pack.
std::vector<PageSpec> NoisePage() {
  std::vector<PageSpec> pages = BlankPages(1, 40, 40);
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % 1000);
  };
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      const int r = next(), g = next(), b = next();
      pages[0].content += "." + std::to_string(r) + " ." + std::to_string(g) + " ." + std::to_string(b) + " rg " +
                          std::to_string(x) + " " + std::to_string(y) + " 1 1 re f\n";
    }
  }
  return pages;
}

// 200 x 200 pages of four kinds in turn: a black square (drawn at once),
// a picture of four colours over the same place (recorded, then drawn), the
// square with a blue square annotation over its lower left, and the picture
// with that annotation.
std::string MixedPagesPdf(int count) {
  std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
  const std::string pixels("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\x00\x00\x00", 12);
  bodies.push_back("<< /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB "
                   "/BitsPerComponent 8 /Length 12 >>\nstream\n" + pixels + "\nendstream");  // 3
  const std::string look = "0 0 1 rg 0 0 60 60 re f";
  bodies.push_back("<< /Type /XObject /Subtype /Form /BBox [0 0 60 60] /Length " + std::to_string(look.size()) +
                   " >>\nstream\n" + look + "\nendstream");  // 4
  bodies.push_back("<< /Type /Annot /Subtype /Square /Rect [20 20 80 80] /AP << /N 4 0 R >> >>");  // 5
  const std::string square = "0 g 50 50 100 100 re f";
  const std::string picture = "q 100 0 0 100 50 50 cm /Im1 Do Q";
  std::string kids;
  for (int i = 0; i < count; ++i) {
    const int num = static_cast<int>(bodies.size()) + 1;
    kids += std::to_string(num) + " 0 R ";
    const bool pictured = i % 2 == 1;
    const std::string& content = pictured ? picture : square;
    bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200]" +
                     std::string(pictured ? " /Resources << /XObject << /Im1 3 0 R >> >>" : "") + " /Contents " +
                     std::to_string(num + 1) + " 0 R" + (i % 4 >= 2 ? " /Annots [5 0 R]" : "") + " >>");
    bodies.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  }
  bodies[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>";
  return MakePdfBytes(bodies);
}

// 200 x 200 pages of a black square, each with two links drawn as red
// boxes (a border and a colour, no appearance), the first page also with a
// link written into its Annots itself. Links of page i are objects
// LinkObjNum(i, 0) and LinkObjNum(i, 1).
constexpr int kLinkPages = 6;
DWORD LinkObjNum(int page, int link) { return static_cast<DWORD>(3 + 4 * page + 2 + link); }
std::string LinkPagesPdf() {
  std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
  const std::string square = "0 g 50 50 100 100 re f";
  std::string kids;
  for (int i = 0; i < kLinkPages; ++i) {
    const int num = static_cast<int>(bodies.size()) + 1;
    kids += std::to_string(num) + " 0 R ";
    const std::string direct =
        i == 0 ? "<< /Type /Annot /Subtype /Link /Rect [150 150 190 190] /Border [0 0 10] /C [0 1 0] >> " : "";
    bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents " + std::to_string(num + 1) +
                     " 0 R /Annots [" + direct + std::to_string(num + 2) + " 0 R " + std::to_string(num + 3) +
                     " 0 R] >>");
    bodies.push_back("<< /Length " + std::to_string(square.size()) + " >>\nstream\n" + square + "\nendstream");
    bodies.push_back("<< /Type /Annot /Subtype /Link /Rect [10 10 60 60] /Border [0 0 10] /C [1 0 0] >>");
    bodies.push_back("<< /Type /Annot /Subtype /Link /Rect [10 140 60 190] /Border [0 0 10] /C [1 0 0] >>");
  }
  bodies[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kLinkPages) + " >>";
  return MakePdfBytes(bodies);
}

CPDF_RenderOptions PoolOptions() {
  CPDF_RenderOptions options;
  options.m_Flags = CPDE_ViewerImpl::kRenderFlags;
  options.m_dwLimitCacheSize = CPDE_ViewerImpl::kImageCacheLimit;
  return options;
}

bool SamePixels(const CFX_DIBitmap& a, const CFX_DIBitmap& b) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || a.GetFormat() != b.GetFormat())
    return false;
  const size_t rowBytes = static_cast<size_t>(a.GetWidth()) * a.GetBPP() / 8;
  for (int y = 0; y < a.GetHeight(); ++y) {
    if (std::memcmp(a.GetScanline(y), b.GetScanline(y), rowBytes) != 0)
      return false;
  }
  return true;
}

size_t RawBytes(int width, int height) {
  return static_cast<size_t>(CFX_DIBitmap::CalculatePitch(width, FXDIB_Rgb)) * static_cast<size_t>(height);
}

class ThumbRenderPoolTest : public ViewerTest {};

TEST_F(ThumbRenderPoolTest, WorkersDrawRequestedPagesIntoTheCacheWithinItsBudget) {
  IPDE_ViewerContentProvider* provider = OpenPages(SquarePages(6));
  ASSERT_NE(provider, nullptr);
  // Thumbnails are opaque 24-bit bitmaps, kept packed: what one of these
  // pages costs packed (a budget of one byte has no hot tier; the newest
  // thumbnail stays).
  const size_t oneThumb = RawBytes(40, 40);
  size_t packedThumb = 0;
  {
    CPDE_ThumbRenderPool probe(provider->GetPDFDocument(), 1, 1);
    probe.Request({0, 40, 40, 0, 0});
    probe.WaitIdle();
    ASSERT_EQ(probe.DeliverResults(), 1);
    EXPECT_EQ(probe.GetHotBytes(), 0u);
    packedThumb = probe.GetCacheBytes();
  }
  ASSERT_GT(packedThumb, 0u);
  EXPECT_LT(packedThumb, oneThumb / 4);
  // Before the pool: a worker may still be calling back while the pool
  // stops at the end.
  std::atomic<int> ready{0};
  CPDE_ThumbRenderPool pool(provider->GetPDFDocument(), 3 * packedThumb, 3);
  pool.SetReadyCallback([&ready] { ++ready; });

  for (int i = 0; i < 6; ++i)
    pool.Request({i, 40, 40, 0, 0});
  pool.Request({0, 40, 40, 0, 0});   // already waiting or drawn: once
  pool.Request({99, 40, 40, 0, 0});  // no such page: no thumbnail
  pool.WaitIdle();
  EXPECT_GT(ready.load(), 0);
  EXPECT_EQ(pool.DeliverResults(), 6);
  // The budget holds three: the first ones delivered went out again.
  EXPECT_EQ(pool.GetCachedCount(), 3u);
  EXPECT_LE(pool.GetCacheBytes(), pool.GetBudget());
  EXPECT_EQ(pool.Find({99, 40, 40, 0, 0}), nullptr);

  int cached = -1;
  for (int i = 0; i < 6 && cached < 0; ++i) {
    if (pool.Find({i, 40, 40, 0, 0}))
      cached = i;
  }
  ASSERT_GE(cached, 0);
  const CFX_DIBitmap* thumb = pool.Find({cached, 40, 40, 0, 0});
  EXPECT_EQ(thumb->GetWidth(), 40);
  EXPECT_EQ(thumb->GetPixel(20, 20) & 0xFFFFFF, 0x000000u);
  EXPECT_EQ(thumb->GetPixel(2, 2) & 0xFFFFFF, 0xFFFFFFu);
  // Another size, rotation or layer state is another thumbnail.
  EXPECT_EQ(pool.Find({cached, 41, 40, 0, 0}), nullptr);
  EXPECT_EQ(pool.Find({cached, 40, 40, 1, 0}), nullptr);
  EXPECT_EQ(pool.Find({cached, 40, 40, 0, 7}), nullptr);

  // An edit of a page counts on the document and, once the thumbnails are
  // marked stale, is drawn: half the media box puts the square in the
  // thumbnail's top right quarter.
  CPDF_Document* doc = provider->GetPDFDocument();
  const uint64_t edits = doc->GetEditCount();
  auto* box = new CPDF_Array;
  for (int v : {0, 0, 100, 100})
    box->AddInteger(v);
  doc->GetPage(cached)->SetAt("MediaBox", box);
  EXPECT_GT(doc->GetEditCount(), edits);
  EXPECT_EQ(pool.Find({cached, 40, 40, 0, 0})->GetPixel(30, 5) & 0xFFFFFF, 0xFFFFFFu);
  pool.MarkAllStale();
  pool.Request({cached, 40, 40, 0, 0});
  pool.WaitIdle();
  EXPECT_EQ(pool.DeliverResults(), 1);
  EXPECT_EQ(pool.Find({cached, 40, 40, 0, 0})->GetPixel(30, 5) & 0xFFFFFF, 0x000000u);

  // A use keeps a thumbnail: the least recently used one leaves first.
  pool.NextFrame();
  pool.Request({0, 20, 20, 0, 0});
  pool.WaitIdle();
  pool.DeliverResults();
  EXPECT_NE(pool.Find({cached, 40, 40, 0, 0}), nullptr);
}

TEST_F(ThumbRenderPoolTest, PackedThumbnailsComeBackAsDrawnAndManyMoreFitTheBudget) {
  constexpr int kPages = 120;
  constexpr int kWidth = 120;
  constexpr int kHeight = 156;
  IPDE_ViewerContentProvider* provider = OpenPages(TextLikePages(kPages));
  ASSERT_NE(provider, nullptr);
  CPDF_Document* doc = provider->GetPDFDocument();
  // Room for twenty bitmaps: all the pages fit packed.
  const size_t raw = RawBytes(kWidth, kHeight);
  CPDE_ThumbRenderPool pool(doc, 20 * raw, 3);
  for (int i = 0; i < kPages; ++i)
    pool.Request({i, kWidth, kHeight, 0, 0});
  pool.WaitIdle();
  EXPECT_EQ(pool.DeliverResults(), kPages);
  EXPECT_EQ(pool.GetCachedCount(), static_cast<size_t>(kPages));
  EXPECT_LE(pool.GetCacheBytes(), pool.GetBudget());
  EXPECT_LE(pool.GetHotBytes(), pool.GetHotBudget());

  // Scrolled through a screen of eight at a time, as a viewer draws: every
  // thumbnail is there with the pixels a direct drawing gives, what a frame
  // found stays valid while it finds more, and the hot tier keeps only a
  // screen beyond its share.
  const CPDF_RenderOptions options = PoolOptions();
  for (int first = 0; first < kPages; first += 8) {
    pool.NextFrame();
    std::vector<const CFX_DIBitmap*> screen;
    for (int i = first; i < first + 8; ++i) {
      screen.push_back(pool.Find({i, kWidth, kHeight, 0, 0}));
      ASSERT_NE(screen.back(), nullptr) << i;
    }
    for (int i = first; i < first + 8; i += 3) {
      auto direct = CPDE_ThumbRenderPool::RenderThumbnail(doc, {i, kWidth, kHeight, 0, 0}, options, true);
      ASSERT_NE(direct, nullptr);
      EXPECT_TRUE(SamePixels(*screen[i - first], *direct)) << i;
    }
    EXPECT_LE(pool.GetHotBytes(), pool.GetHotBudget() + 16 * raw);
  }
  pool.NextFrame();
  EXPECT_EQ(pool.GetCachedCount(), static_cast<size_t>(kPages));
  EXPECT_LE(pool.GetHotBytes(), pool.GetHotBudget() + 8 * raw);
  EXPECT_LE(pool.GetCacheBytes(), pool.GetBudget());

}

TEST_F(ThumbRenderPoolTest, AThumbnailThatDoesNotPackIsKeptAsItsBitmap) {
  IPDE_ViewerContentProvider* provider = OpenPages(NoisePage());
  ASSERT_NE(provider, nullptr);
  CPDF_Document* doc = provider->GetPDFDocument();
  CPDE_ThumbRenderPool pool(doc, CPDE_ThumbRenderPool::kDefaultBudget, 1);
  pool.Request({0, 40, 40, 0, 0});
  pool.WaitIdle();
  ASSERT_EQ(pool.DeliverResults(), 1);
  EXPECT_EQ(pool.GetCacheBytes(), RawBytes(40, 40));
  EXPECT_EQ(pool.GetHotBytes(), 0u);
  // Frames come and go; it is neither dropped from the hot tier nor lost.
  for (int i = 0; i < 3; ++i)
    pool.NextFrame();
  const CFX_DIBitmap* thumb = pool.Find({0, 40, 40, 0, 0});
  ASSERT_NE(thumb, nullptr);
  auto direct = CPDE_ThumbRenderPool::RenderThumbnail(doc, {0, 40, 40, 0, 0}, PoolOptions(), true);
  ASSERT_NE(direct, nullptr);
  EXPECT_TRUE(SamePixels(*thumb, *direct));
  EXPECT_EQ(pool.GetCacheBytes(), RawBytes(40, 40));
}

TEST_F(ThumbRenderPoolTest, WorkersWaitForTheDocumentLockAndClearCancelsAndJoinsThem) {
  IPDE_ViewerContentProvider* provider = OpenPages(SquarePages(40));
  ASSERT_NE(provider, nullptr);
  CPDF_Document* doc = provider->GetPDFDocument();
  CPDE_ThumbRenderPool pool(doc, CPDE_ThumbRenderPool::kDefaultBudget, 2);
  {
    // While another thread holds the document nothing can be drawn.
    std::lock_guard<CPDF_DocumentMutex> lock(doc->GetMutex());
    pool.Request({0, 30, 30, 0, 0});
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(pool.GetPendingCount(), 1u);
    EXPECT_EQ(pool.DeliverResults(), 0);
  }
  pool.WaitIdle();
  EXPECT_EQ(pool.DeliverResults(), 1);

  // The document changed: the old thumbnail is still shown, marked stale,
  // until the new drawing replaces it.
  pool.MarkAllStale();
  bool stale = false;
  ASSERT_NE(pool.Find({0, 30, 30, 0, 0}, &stale), nullptr);
  EXPECT_TRUE(stale);
  pool.Request({0, 30, 30, 0, 0});
  pool.WaitIdle();
  EXPECT_EQ(pool.DeliverResults(), 1);
  ASSERT_NE(pool.Find({0, 30, 30, 0, 0}, &stale), nullptr);
  EXPECT_FALSE(stale);
  EXPECT_EQ(pool.GetCachedCount(), 1u);
  pool.Request({0, 30, 30, 0, 0});  // current: nothing to do
  EXPECT_EQ(pool.GetPendingCount(), 0u);

  // Many waiting pages, then a rebuild: nothing more arrives, nothing stays.
  for (int i = 0; i < 40; ++i)
    pool.Request({i, 150, 150, 0, 0});
  pool.Clear();
  EXPECT_EQ(pool.GetPendingCount(), 0u);
  EXPECT_EQ(pool.DeliverResults(), 0);
  EXPECT_EQ(pool.GetCachedCount(), 0u);
  // The workers start again on the next request.
  pool.Request({3, 30, 30, 0, 0});
  pool.WaitIdle();
  EXPECT_EQ(pool.DeliverResults(), 1);
  EXPECT_NE(pool.Find({3, 30, 30, 0, 0}), nullptr);
}

// However many workers share the pages (the reader drawing plain pages or
// recording them in their thumbnails' pixels, and recording the others;
// the rest drawing recordings, annotations and packing), each thumbnail is
// the page as drawn alone. Clearing while
// recorded pages wait to be finished lets them go.
TEST_F(ThumbRenderPoolTest, PagesReadByOneWorkerAndFinishedByOthersAreDrawnAsAlone) {
  constexpr int kPages = 24;
  const std::string path = Path("mixed.pdf");
  std::ofstream(path, std::ios::binary) << MixedPagesPdf(kPages);
  IPDE_ViewerContentProvider* provider = OpenProvider(path);
  ASSERT_NE(provider, nullptr);
  CPDF_Document* doc = provider->GetPDFDocument();
  std::vector<std::unique_ptr<CFX_DIBitmap>> alone;
  for (int i = 0; i < kPages; ++i) {
    alone.push_back(CPDE_ThumbRenderPool::RenderThumbnail(doc, {i, 40, 40, 0, 0}, PoolOptions(), true));
    ASSERT_NE(alone.back(), nullptr);
  }
  // What each kind shows: the square's black or the picture's red, and the
  // annotation's blue where it is.
  EXPECT_EQ(alone[0]->GetPixel(20, 20) & 0xFFFFFF, 0x000000u);
  EXPECT_EQ(alone[1]->GetPixel(14, 14) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(alone[1]->GetPixel(6, 34) & 0xFFFFFF, 0xFFFFFFu);
  for (int i : {2, 3})
    EXPECT_EQ(alone[i]->GetPixel(6, 34) & 0xFFFFFF, 0x0000FFu) << i;

  for (int threads : {1, 2, 3}) {
    SCOPED_TRACE(threads);
    CPDE_ThumbRenderPool pool(doc, CPDE_ThumbRenderPool::kDefaultBudget, threads);
    for (int i = 0; i < kPages; ++i)
      pool.Request({i, 40, 40, 0, 0});
    pool.WaitIdle();
    EXPECT_EQ(pool.DeliverResults(), kPages);
    for (int i = 0; i < kPages; ++i) {
      const CFX_DIBitmap* thumb = pool.Find({i, 40, 40, 0, 0});
      ASSERT_NE(thumb, nullptr) << i;
      EXPECT_TRUE(SamePixels(*thumb, *alone[i])) << i;
    }
    for (int i = 0; i < kPages; ++i)
      pool.Request({i, 120, 120, 0, 0});
    pool.Clear();
    EXPECT_EQ(pool.GetPendingCount(), 0u);
    EXPECT_EQ(pool.DeliverResults(), 0);
    pool.Request({3, 40, 40, 0, 0});
    pool.WaitIdle();
    EXPECT_EQ(pool.DeliverResults(), 1);
    ASSERT_NE(pool.Find({3, 40, 40, 0, 0}), nullptr);
    EXPECT_TRUE(SamePixels(*pool.Find({3, 40, 40, 0, 0}), *alone[3]));
  }
}

TEST_F(ThumbRenderPoolTest, TheThumbnailViewerTakesItsPagesFromTheCacheFirst) {
  IPDE_ViewerContentProvider* inner = OpenPages(SquarePages(4));
  ASSERT_NE(inner, nullptr);
  CPDE_ThumbRenderPool pool(inner->GetPDFDocument());
  CPDE_ThumbOwnerDrawer drawer(&pool);
  CPDE_ThumbContentProvider provider(inner, &drawer);
  ViewerPtr viewer(CreatePDViewer(&provider, 1, 0, 0));
  ASSERT_NE(viewer, nullptr);
  viewer->SetViewportSize(300, 600);
  viewer->SetZoom(1, 0.125, -1, -1, 1);
  viewer->Render(0);
  // Pages the engine has are still the drawer's: none cached yet, so they
  // are white and requested.
  EXPECT_GT(drawer.m_nMisses, 0);
  EXPECT_EQ(drawer.m_nHits, 0);
  FX_RECT r;
  viewer->GetPage(0)->GetPageRect(r, 1);
  const int cx = (r.left + r.right) / 2;
  const int cy = (r.top + r.bottom) / 2;
  CFX_DIBitmap* bitmap = viewer->Render(0);
  EXPECT_EQ(bitmap->GetPixel(cx, cy) & 0xFFFFFF, 0xFFFFFFu);

  pool.WaitIdle();
  EXPECT_GT(pool.DeliverResults(), 0);
  viewer->Invalidate();
  bitmap = viewer->Render(0);
  EXPECT_GT(drawer.m_nHits, 0);
  EXPECT_EQ(bitmap->GetPixel(cx, cy) & 0xFFFFFF, 0x000000u);
}

TEST_F(ThumbRenderPoolTest, LinksReadForAThumbnailGoAgainAndDrawTheSameEachTime) {
  const std::string path = Path("links.pdf");
  std::ofstream(path, std::ios::binary) << LinkPagesPdf();
  IPDE_ViewerContentProvider* provider = OpenProvider(path);
  ASSERT_NE(provider, nullptr);
  CPDF_Document* doc = provider->GetPDFDocument();
  auto linksLoaded = [doc](int page) {
    return static_cast<int>(doc->IsObjectLoaded(LinkObjNum(page, 0))) +
           static_cast<int>(doc->IsObjectLoaded(LinkObjNum(page, 1)));
  };
  std::vector<std::unique_ptr<CFX_DIBitmap>> first;
  for (int i = 0; i < kLinkPages; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(linksLoaded(i), 0);
    first.push_back(CPDE_ThumbRenderPool::RenderThumbnail(doc, {i, 40, 40, 0, 0}, PoolOptions(), true));
    ASSERT_NE(first.back(), nullptr);
    // The boxes were drawn from the dictionaries, which went afterwards.
    EXPECT_EQ(first.back()->GetPixel(2, 33) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(first.back()->GetPixel(2, 6) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(linksLoaded(i), 0);
    // Read again from the file, they draw the same pixels.
    auto again = CPDE_ThumbRenderPool::RenderThumbnail(doc, {i, 40, 40, 0, 0}, PoolOptions(), true);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(SamePixels(*again, *first.back()));
    EXPECT_EQ(linksLoaded(i), 0);
  }
  EXPECT_EQ(first[0]->GetPixel(37, 5) & 0xFFFFFF, 0x00FF00u);  // the link held in Annots itself

  // The workers, reading pages and handing them on, let go of them too.
  for (int threads : {1, 2, 3}) {
    SCOPED_TRACE(threads);
    CPDE_ThumbRenderPool pool(doc, CPDE_ThumbRenderPool::kDefaultBudget, threads);
    for (int i = 0; i < kLinkPages; ++i)
      pool.Request({i, 40, 40, 0, 0});
    pool.WaitIdle();
    EXPECT_EQ(pool.DeliverResults(), kLinkPages);
    for (int i = 0; i < kLinkPages; ++i) {
      const CFX_DIBitmap* thumb = pool.Find({i, 40, 40, 0, 0});
      ASSERT_NE(thumb, nullptr) << i;
      EXPECT_TRUE(SamePixels(*thumb, *first[i])) << i;
      EXPECT_EQ(linksLoaded(i), 0) << i;
    }
  }
}

TEST_F(ThumbRenderPoolTest, AnnotationsHeldOrEditedBeforeTheThumbnailKeepTheirDictionaries) {
  const std::string path = Path("links.pdf");
  std::ofstream(path, std::ios::binary) << LinkPagesPdf();
  IPDE_ViewerContentProvider* provider = OpenProvider(path);
  ASSERT_NE(provider, nullptr);
  CPDF_Document* doc = provider->GetPDFDocument();
  // Page 1: its first link held as it was read, its second edited to blue.
  // Page 2: its first link edited and put back as it was (an undo).
  CPDF_Object* pHeld = doc->GetIndirectObject(LinkObjNum(1, 0));
  ASSERT_NE(pHeld, nullptr);
  CPDF_Dictionary* pEdited = doc->GetIndirectObject(LinkObjNum(1, 1))->AsDictionary();
  ASSERT_NE(pEdited, nullptr);
  auto* pBlue = new CPDF_Array;
  for (float c : {0.0f, 0.0f, 1.0f}) pBlue->AddNumber(c);
  pEdited->SetAt("C", pBlue);
  CPDF_Dictionary* pUndone = doc->GetIndirectObject(LinkObjNum(2, 0))->AsDictionary();
  ASSERT_NE(pUndone, nullptr);
  pUndone->SetAtInteger("F", 2);
  pUndone->RemoveAt("F");

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    auto one = CPDE_ThumbRenderPool::RenderThumbnail(doc, {1, 40, 40, 0, 0}, PoolOptions(), true);
    auto two = CPDE_ThumbRenderPool::RenderThumbnail(doc, {2, 40, 40, 0, 0}, PoolOptions(), true);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(one->GetPixel(2, 33) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(one->GetPixel(2, 6) & 0xFFFFFF, 0x0000FFu);  // the edit drawn
    // The same objects, the edit kept; the link nobody held went.
    EXPECT_TRUE(doc->IsObjectLoaded(LinkObjNum(1, 0)));
    EXPECT_TRUE(doc->IsObjectLoaded(LinkObjNum(1, 1)));
    EXPECT_EQ(doc->GetIndirectObject(LinkObjNum(1, 0)), pHeld);
    EXPECT_EQ(doc->GetIndirectObject(LinkObjNum(1, 1)), pEdited);
    EXPECT_EQ(pEdited->GetArray("C")->GetNumber(2), 1.0f);
    EXPECT_TRUE(doc->IsObjectLoaded(LinkObjNum(2, 0)));
    EXPECT_EQ(doc->GetIndirectObject(LinkObjNum(2, 0)), pUndone);
    EXPECT_FALSE(doc->IsObjectLoaded(LinkObjNum(2, 1)));
  }
}

// Clearing the pool stops a page whose content inflates to gigabytes at
// its next check, having read little more of it, and does not wait for a
// worker that waits for the document held elsewhere (a long page's
// recording lets only the UI in): the document may close at once.
TEST_F(ThumbRenderPoolTest, ClearStopsAHeavyPageAtItsNextCheckAndAWorkerWaitingForTheDocument) {
  const std::string path = Path("heavy.pdf");
  std::ofstream(path, std::ios::binary) << DoublyDeflatedPagePdf(" ", 3000, "Heavy page end");
  IPDE_ViewerContentProvider* provider = OpenProvider(path);
  ASSERT_NE(provider, nullptr);
  CPDF_Document* doc = provider->GetPDFDocument();
  CPDE_ThumbRenderPool pool(doc, CPDE_ThumbRenderPool::kDefaultBudget, 2);
  // The engine checks for a stop at least every MiB of content: a MiB more
  // may be read before the check after the clear, and one being read.
  constexpr uint64_t kReadAfterStop = uint64_t{2} << 20;
  const uint64_t start = FX_ContentBytesRead();
  pool.Request({0, 120, 160, 0, 0});
  while (FX_ContentBytesRead() - start < (uint64_t{16} << 20) && pool.GetPendingCount() > 0)
    std::this_thread::yield();
  ASSERT_GT(pool.GetPendingCount(), 0u) << "the page was read whole before the clear";
  const uint64_t atClear = FX_ContentBytesRead();
  pool.Clear();
  EXPECT_LE(FX_ContentBytesRead() - atClear, kReadAfterStop);
  EXPECT_EQ(pool.DeliverResults(), 0);

  // While the document is held elsewhere (as a long page's recording holds
  // it, letting none of the workers in), a clear does not wait for it.
  std::unique_lock<CPDF_DocumentMutex> held(doc->GetMutex());
  pool.Request({0, 120, 160, 0, 0});
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  auto cleared = std::async(std::launch::async, [&pool] { pool.Clear(); });
  const bool returned = cleared.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  held.unlock();
  cleared.wait();
  EXPECT_TRUE(returned) << "the clear waited for the document";
}

// The owner holds each page the workers have a job for, on its own
// thread, from the request until the job is over: delivered (drawn or
// not), or dropped by a clear once the workers stopped.
TEST_F(ThumbRenderPoolTest, APageIsHeldFromItsRequestUntilItsJobIsOver) {
  IPDE_ViewerContentProvider* provider = OpenPages(SquarePages(4));
  ASSERT_NE(provider, nullptr);
  CPDF_Document* doc = provider->GetPDFDocument();
  CPDE_ThumbRenderPool pool(doc, CPDE_ThumbRenderPool::kDefaultBudget, 2);
  std::map<int, int> held;  // page: holds less releases
  bool elsewhere = false;
  const std::thread::id owner = std::this_thread::get_id();
  pool.SetPageHold([&](int page, bool hold) {
    held[page] += hold ? 1 : -1;
    elsewhere = elsewhere || std::this_thread::get_id() != owner;
  });
  {
    std::lock_guard<CPDF_DocumentMutex> lock(doc->GetMutex());
    pool.Request({0, 30, 30, 0, 0});
    pool.Request({0, 40, 40, 0, 0});   // a second job for the page: one hold
    pool.Request({2, 30, 30, 0, 0});
    pool.Request({99, 30, 30, 0, 0});  // cannot be drawn: held all the same
    EXPECT_EQ(held, (std::map<int, int>{{0, 1}, {2, 1}, {99, 1}}));
  }
  pool.WaitIdle();
  EXPECT_EQ(pool.GetHeldPageCount(), 3u);  // drawn, not delivered yet
  EXPECT_EQ(pool.DeliverResults(), 3);
  EXPECT_EQ(pool.GetHeldPageCount(), 0u);
  EXPECT_EQ(held, (std::map<int, int>{{0, 0}, {2, 0}, {99, 0}}));
  pool.Request({2, 30, 30, 0, 0});  // cached: no job, no hold
  EXPECT_EQ(pool.GetHeldPageCount(), 0u);
  {
    std::lock_guard<CPDF_DocumentMutex> lock(doc->GetMutex());
    pool.Request({1, 30, 30, 0, 0});
    pool.Request({3, 30, 30, 0, 0});
    EXPECT_EQ(pool.GetHeldPageCount(), 2u);
    pool.Clear();
  }
  EXPECT_EQ(pool.GetHeldPageCount(), 0u);
  for (const auto& [page, holds] : held)
    EXPECT_EQ(holds, 0) << page;
  EXPECT_FALSE(elsewhere) << "a hold changed on a worker";
}

// The annotations follow the owner's layer context; the page content
// follows the document's configuration.
TEST_F(ThumbRenderPoolTest, AnnotationsOfALayerTheContextHidesAreLeftOut) {
  const std::string path = Path("layers.pdf");
  std::ofstream(path, std::ios::binary) << LayeredPagePdf();
  IPDE_ViewerContentProvider* provider = OpenProvider(path);
  ASSERT_NE(provider, nullptr);
  CPDF_Document* doc = provider->GetPDFDocument();
  CPDF_OCContext hiding(doc, CPDF_OCContext::View);
  hiding.SetOCGState(doc->GetIndirectObject(7)->GetDict(), FALSE);
  CPDF_OCContext shown(doc, CPDF_OCContext::View);
  struct Case {
    const char* name;
    const CPDF_OCContext* context;
    uint32_t annot;
  } cases[] = {{"no context", nullptr, 0x0000FF}, {"as configured", &shown, 0x0000FF}, {"hidden", &hiding, 0xFFFFFF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPDE_ThumbRenderPool pool(doc, CPDE_ThumbRenderPool::kDefaultBudget, 1);
    pool.SetOCContext(c.context);
    pool.Request({0, 100, 100, 0, 0});
    pool.WaitIdle();
    ASSERT_EQ(pool.DeliverResults(), 1);
    const CFX_DIBitmap* thumb = pool.Find({0, 100, 100, 0, 0});
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->GetPixel(75, 75) & 0xFFFFFF, c.annot);
    EXPECT_EQ(thumb->GetPixel(25, 25) & 0xFFFFFF, 0xFFFFFFu);  // the layer the file hides
  }
}

}  // namespace
}  // namespace fvtest
