// What drawing keeps between calls: a page's recorded content, reused until
// it is released or the page changes, and the document synced before drawing
// only after one of its objects changed; drawing straight into the target
// bitmap gives the same pixels for every bitmap format; drawing workers
// read only the backend, synced by the thread that hands them the work;
// the image cache is trimmed to a limit, and MuPDF's large blocks grow
// without a copy at every step; tint transforms are read from sampled
// tables.

#include <gtest/gtest.h>

#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_ContentGenerator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_DocumentMutex.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Number.h"
#include "engine/pdf/CPDF_ProgressiveRenderer.h"
#include "engine/pdf/CPDF_RenderContext.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/fx_engine_memory.h"
#include "engine/pdf/fx_mupdf_context.h"
#include "engine/pdf/fx_mupdf_render.h"
#include "engine/pdf/tests/PageTestSupport.h"
#include "engine/pdf/tint_cache.h"

namespace {

using pagetest::LoadPage;
using pagetest::OnePage;
using pagetest::Open;

FX_ARGB Rgb(const CFX_DIBitmap& b, int x, int y) { return b.GetPixel(x, y) & 0xFFFFFF; }

// A blue square drawn through a form XObject whose matrix places it.
std::string FormPage() {
  return OnePage("/Fm1 Do", "<< /XObject << /Fm1 5 0 R >> >>", "",
                 {pagetest::StreamObject("/Subtype /Form /BBox [0 0 200 200] /Matrix [1 0 0 1 0 0]",
                                         "0 0 1 rg 20 20 40 40 re f")});
}

// A page drawn with an axial shading across it from the function's C0 to
// C1 in `space`, whose tint transform (object 5) is the PostScript program
// `tint` on `domain`, and the tint counts the drawing took.
struct DrawnShading {
  std::unique_ptr<CFX_DIBitmap> bitmap;
  engine::detail::TintCacheCounts counts;
};
DrawnShading DrawAxialShading(const std::string& space, const std::string& c0, const std::string& c1,
                              const std::string& domain, const std::string& tint) {
  DrawnShading drawn;
  auto parser = Open(OnePage("/Sh1 sh",
                             "<< /Shading << /Sh1 << /ShadingType 2 /Coords [0 0 200 0] /ColorSpace " + space +
                                 " /Function << /FunctionType 2 /Domain [0 1] /C0 " + c0 + " /C1 " + c1 +
                                 " /N 1 >> >> >> >>",
                             "",
                             {pagetest::StreamObject("/FunctionType 4 /Domain " + domain + " /Range [0 1 0 1 0 1]",
                                                     tint)}));
  if (!parser) return drawn;
  auto page = LoadPage(parser->GetDocument());
  const engine::detail::TintCacheCounts before = engine::detail::GetTintCacheCounts();
  drawn.bitmap = pagetest::Render(page.get());
  const engine::detail::TintCacheCounts after = engine::detail::GetTintCacheCounts();
  drawn.counts.evaluated = after.evaluated - before.evaluated;
  drawn.counts.remembered = after.remembered - before.remembered;
  drawn.counts.sampled = after.sampled - before.sampled;
  return drawn;
}

// The colours across the middle row of a page drawn with an axial
// shading from left to right, against the expected red, green and blue at
// t (0 at the left edge, 1 at the right), each within three levels.
void ExpectAcrossTheShading(const CFX_DIBitmap& bitmap, double (*red)(double), double (*green)(double),
                            double (*blue)(double)) {
  for (int x : {2, 50, 100, 150, 197}) {
    SCOPED_TRACE(x);
    const FX_ARGB pixel = bitmap.GetPixel(x, 100);
    const double t = (x + 0.5) / 200;
    EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), 255 * red(t), 3.0);
    EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xFF), 255 * green(t), 3.0);
    EXPECT_NEAR(static_cast<int>(pixel & 0xFF), 255 * blue(t), 3.0);
  }
}

}  // namespace

TEST(RenderCache, APageKeepsItsRecordingUntilReleasedOrRegenerated) {
  auto parser = Open(FormPage());
  ASSERT_TRUE(parser);
  auto page = LoadPage(parser->GetDocument());
  auto first = page->GetRecordedContent(FALSE);
  ASSERT_TRUE(first);
  EXPECT_EQ(page->GetRecordedContent(FALSE), first);
  EXPECT_NE(page->GetRecordedContent(TRUE), first);
  page->ClearRenderCache();
  auto second = page->GetRecordedContent(FALSE);
  EXPECT_NE(second, first);
  // Content written by the generator makes the next drawing record anew.
  CPDF_ContentGenerator generator(page.get());
  generator.GenerateContent();
  EXPECT_NE(page->GetRecordedContent(FALSE), second);
}

TEST(RenderCache, DrawingSeesEditsDeepInsideIndirectObjects) {
  auto parser = Open(FormPage());
  ASSERT_TRUE(parser);
  CPDF_Document* pDoc = parser->GetDocument();
  auto page = LoadPage(pDoc);
  auto before = pagetest::Render(page.get());
  ASSERT_TRUE(before);
  EXPECT_EQ(Rgb(*before, 40, 160), 0x0000FFu);
  // The form's matrix is a direct array in the stream's dictionary: moving
  // the square there changes what the next recording draws.
  CPDF_Stream* pForm = pDoc->GetIndirectObject(5)->AsStream();
  ASSERT_NE(pForm, nullptr);
  pForm->GetDict()->GetArray("Matrix")->SetAt(4, new CPDF_Number(100));
  page->ClearRenderCache();
  auto after = pagetest::Render(page.get());
  ASSERT_TRUE(after);
  EXPECT_EQ(Rgb(*after, 40, 160), 0xFFFFFFu);
  EXPECT_EQ(Rgb(*after, 140, 160), 0x0000FFu);
  // Edits of two objects and a new one between two drawings: the page's
  // resources name a second form (new), and the first form's colour and
  // place change.
  auto* pNew = new CPDF_Stream;
  const std::string red = "1 0 0 rg 0 0 20 20 re f";
  pNew->SetData(reinterpret_cast<const BYTE*>(red.data()), static_cast<DWORD>(red.size()));
  pNew->GetDict()->SetAtName("Subtype", "Form");
  pNew->GetDict()->SetAtRect("BBox", CFX_FloatRect(0, 0, 200, 200));
  const DWORD added = pDoc->AddIndirectObject(pNew);
  page->GetResources()->GetDict("XObject")->SetAtReference("Fm2", pDoc, added);
  const std::string blue = "0 1 0 rg 20 20 40 40 re f /Fm2 Do";
  pForm->SetData(reinterpret_cast<const BYTE*>(blue.data()), static_cast<DWORD>(blue.size()));
  pForm->GetDict()->GetArray("Matrix")->SetAt(4, new CPDF_Number(0));
  page->ClearRenderCache();
  auto third = pagetest::Render(page.get());
  ASSERT_TRUE(third);
  EXPECT_EQ(Rgb(*third, 40, 160), 0x00FF00u);
  EXPECT_EQ(Rgb(*third, 10, 190), 0xFF0000u);
  // An edit of an object outside any document touches no document.
  CPDF_Dictionary loose;
  loose.SetAtInteger("N", 1);
  EXPECT_TRUE(pDoc->SyncToBackendForDrawing());
}

TEST(RenderCache, WorkersDrawWhatTheHandingThreadSyncedAndReadNoObjects) {
  auto parser = Open(OnePage("1 0 0 rg 0 0 200 200 re f"));
  ASSERT_TRUE(parser);
  CPDF_Document* pDoc = parser->GetDocument();
  auto page = LoadPage(pDoc);
  auto before = pagetest::Render(page.get());
  ASSERT_TRUE(before);
  EXPECT_EQ(Rgb(*before, 100, 100), 0xFF0000u);
  CPDF_Stream* pContent = pDoc->GetIndirectObject(4)->AsStream();
  ASSERT_NE(pContent, nullptr);
  auto setContent = [&](const std::string& content) {
    pContent->SetData(reinterpret_cast<const BYTE*>(content.data()), static_cast<DWORD>(content.size()));
    page->ClearRenderCache();
  };
  CFX_Matrix matrix;
  page->GetDisplayMatrix(matrix, 0, 0, 200, 200, 0);
  auto centre = [&matrix](const engine::detail::RecordedContent& recorded) {
    CFX_FxgeDevice device;
    if (!device.Create(200, 200, FXDIB_Rgb32)) return 0u;
    device.GetBitmap()->Clear(0xFFFFFFFF);
    if (!recorded.Draw(&device, matrix, FX_RECT(0, 0, 200, 200), nullptr)) return 0u;
    return Rgb(*device.GetBitmap(), 100, 100);
  };

  // Edited on this thread (the objects' owner, without the document's
  // lock), then recorded by a worker: the worker's sync reads and writes
  // nothing, and the worker draws what the backend holds.
  setContent("0 1 0 rg 0 0 200 200 re f");
  const uint64_t revision = pDoc->GetBackendRevision();
  std::shared_ptr<engine::detail::RecordedContent> byWorker;
  std::thread worker([&] {
    CPDF_DocumentMutex::SetBackgroundThread(true);
    EXPECT_TRUE(pDoc->SyncToBackendForDrawing());
    byWorker = page->GetRecordedContent(FALSE);
  });
  worker.join();
  EXPECT_EQ(pDoc->GetBackendRevision(), revision);
  ASSERT_TRUE(byWorker);
  EXPECT_EQ(centre(*byWorker), 0xFF0000u);

  // A drawing handed to the render workers syncs first, here.
  page->ClearRenderCache();
  auto target = std::make_shared<CFX_DIBitmap>();
  ASSERT_TRUE(target->CreateFilled(200, 200, FXDIB_Rgb, 0xFFFFFFFF));
  CFX_FxgeDevice device;
  ASSERT_TRUE(device.Attach(target.get()));
  {
    CPDF_RenderContext context(page.get());
    context.AppendObjectList(page.get(), &matrix);
    CPDF_ProgressiveRenderer renderer(&context, &device, nullptr);
    renderer.SetBackground(TRUE);
    renderer.Start(nullptr);
    ASSERT_EQ(renderer.GetStatus(), CPDF_ProgressiveRenderer::Done);
  }
  EXPECT_EQ(Rgb(*target, 100, 100), 0x00FF00u);
  EXPECT_NE(pDoc->GetBackendRevision(), revision);

  // A drawing on the owner's own thread syncs as it always did.
  setContent("0 0 1 rg 0 0 200 200 re f");
  auto recorded = page->GetRecordedContent(FALSE);
  ASSERT_TRUE(recorded);
  EXPECT_EQ(centre(*recorded), 0x0000FFu);
}

TEST(RenderCache, EveryBitmapFormatGetsTheSamePixels) {
  auto parser = Open(OnePage("1 0 0 rg 20 20 60 60 re f 0 0 1 RG 4 w 100 20 m 180 180 l S"));
  ASSERT_TRUE(parser);
  auto page = LoadPage(parser->GetDocument());
  auto recorded = page->GetRecordedContent(FALSE);
  ASSERT_TRUE(recorded);
  CFX_Matrix matrix;
  page->GetDisplayMatrix(matrix, 0, 0, 200, 200, 0);
  std::unique_ptr<CFX_DIBitmap> reference;
  for (FXDIB_Format format : {FXDIB_Rgb32, FXDIB_Rgb, FXDIB_Argb}) {
    SCOPED_TRACE(format);
    CFX_FxgeDevice device;
    ASSERT_TRUE(device.Create(200, 200, format));
    device.GetBitmap()->Clear(0xFFFFFFFF);
    ASSERT_TRUE(recorded->Draw(&device, matrix, FX_RECT(0, 0, 200, 200), nullptr));
    auto opaque = device.GetBitmap()->CloneConvert(FXDIB_Rgb32);
    if (!reference) {
      reference = std::move(opaque);
      EXPECT_EQ(Rgb(*reference, 50, 150), 0xFF0000u);
      continue;
    }
    EXPECT_EQ(pagetest::DiffRatio(*reference, *opaque, 2), 0.0);
  }
  // A transparent ARGB target keeps what is not drawn transparent.
  CFX_FxgeDevice device;
  ASSERT_TRUE(device.Create(200, 200, FXDIB_Argb));
  ASSERT_TRUE(recorded->Draw(&device, matrix, FX_RECT(0, 0, 200, 200), nullptr));
  EXPECT_EQ(device.GetBitmap()->GetPixel(10, 10) >> 24, 0u);
  EXPECT_EQ(device.GetBitmap()->GetPixel(50, 150), 0xFFFF0000u);
}

TEST(RenderCache, ASharedTargetMadeWithoutAFillStartsAsTheFillColour) {
  auto parser = Open(OnePage("1 0 0 rg 20 20 60 60 re f"));
  ASSERT_TRUE(parser);
  auto page = LoadPage(parser->GetDocument());
  CFX_Matrix matrix;
  page->GetDisplayMatrix(matrix, 0, 0, 200, 200, 0);
  // Drawn by a worker straight into the target, and here (no background).
  for (const BOOL background : {TRUE, FALSE}) {
    SCOPED_TRACE(background);
    auto target = std::make_shared<CFX_DIBitmap>();
    ASSERT_TRUE(target->CreateUnfilled(200, 200, FXDIB_Rgb));
    // Bytes left over from earlier use of the memory.
    std::memset(target->GetBuffer(), 0x5A, static_cast<size_t>(target->GetPitch()) * 200);
    CFX_FxgeDevice device;
    ASSERT_TRUE(device.Attach(target.get()));
    CPDF_RenderContext context(page.get());
    context.AppendObjectList(page.get(), &matrix);
    CPDF_ProgressiveRenderer renderer(&context, &device, nullptr);
    renderer.SetBackground(background);
    renderer.SetSharedTarget(target);
    renderer.SetSharedTargetFill(0xFF00FF00);
    renderer.Start(nullptr);
    ASSERT_EQ(renderer.GetStatus(), CPDF_ProgressiveRenderer::Done);
    EXPECT_EQ(Rgb(*target, 50, 150), 0xFF0000u);
    EXPECT_EQ(Rgb(*target, 150, 50), 0x00FF00u);
    EXPECT_EQ(Rgb(*target, 0, 0), 0x00FF00u);
    EXPECT_EQ(Rgb(*target, 199, 199), 0x00FF00u);
  }
}

TEST(RenderCache, TheImageCacheIsTrimmedToTheLimitOrShrunkByAShare) {
  // A large image makes the store hold its decoded pixels.
  std::string data(800 * 800 * 3, '\x80');
  auto parser = Open(OnePage("q 200 0 0 200 0 0 cm /Im1 Do Q", "<< /XObject << /Im1 5 0 R >> >>", "",
                             {pagetest::StreamObject("/Subtype /Image /Width 800 /Height 800 /ColorSpace "
                                                     "/DeviceRGB /BitsPerComponent 8",
                                                     data)}));
  ASSERT_TRUE(parser);
  auto page = LoadPage(parser->GetDocument());
  ASSERT_TRUE(pagetest::Render(page.get()));
  page->ClearRenderCache();
  const size_t held = engine::detail::GetMuPDFHeapBytes();
  engine::detail::TrimImageCache(held - 1024 * 1024);
  EXPECT_LT(engine::detail::GetMuPDFHeapBytes(), held - 1024 * 1024);
  // A limit far below what is in use (documents, recordings: here a block
  // of the backend's own) still empties the store: asked for more than it
  // has, the store's own scavenging gave nothing back at all.
  ASSERT_TRUE(pagetest::Render(page.get()));
  page->ClearRenderCache();
  fz_context* ctx = engine::detail::GetMuPDFContext();
  void* inUse = fz_malloc(ctx, size_t{64} << 20);
  const size_t again = engine::detail::GetMuPDFHeapBytes();
  engine::detail::TrimImageCache(0);
  EXPECT_LT(engine::detail::GetMuPDFHeapBytes(), again - data.size());
  fz_free(ctx, inUse);
  // A viewer letting pages go shrinks the store by a share of what it
  // holds: nothing goes at 100 %, the decoded picture at 0 % (kept at a
  // quarter of its pixels at the least).
  ASSERT_TRUE(pagetest::Render(page.get()));
  page->ClearRenderCache();
  const size_t drawn = engine::detail::GetMuPDFHeapBytes();
  FX_ShrinkBackendStore(100);
  EXPECT_EQ(engine::detail::GetMuPDFHeapBytes(), drawn);
  FX_ShrinkBackendStore(0);
  EXPECT_LT(engine::detail::GetMuPDFHeapBytes(), drawn - data.size() / 4);
}

TEST(RenderCache, AFontEvictedUnderTheFreeTypeLockDoesNotWaitForItself) {
  // The backend holds its FreeType lock through a JPEG 2000 decode or a
  // glyph render; an allocation there refused by the heap limit makes it
  // evict from its store, and evicting an embedded font takes that lock.
  std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
  ASSERT_TRUE(in) << "fonts-dejavu-core is installed by tools/setup.sh";
  const std::string font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto parser = Open(OnePage("BT /F1 40 Tf 10 80 Td (Evicted) Tj ET", "<< /Font << /F1 5 0 R >> >>", "",
                             {"<< /Type /Font /Subtype /TrueType /BaseFont /DejaVuSans /FirstChar 32 /LastChar 126 "
                              "/FontDescriptor 6 0 R >>",
                              "<< /Type /FontDescriptor /FontName /DejaVuSans /Flags 32 /FontBBox [-1021 -463 1793 "
                              "1232] /ItalicAngle 0 /Ascent 928 /Descent -236 /CapHeight 729 /StemV 80 /FontFile2 7 "
                              "0 R >>",
                              pagetest::StreamObject("", font)}));
  ASSERT_TRUE(parser);
  {
    auto page = LoadPage(parser->GetDocument());
    ASSERT_TRUE(pagetest::Render(page.get()));
    page->ClearRenderCache();
  }
  // The document's parsed fonts and the glyphs drawn keep the font too.
  CPDF_Font::ReleaseDocumentFonts(parser->GetDocument());
  fz_purge_glyph_cache(engine::detail::GetMuPDFContext());
  // Now only the store holds the font. On a thread of its own, so that a
  // thread waiting for itself fails the test instead of hanging it.
  auto evicted = std::make_shared<std::promise<size_t>>();
  std::future<size_t> result = evicted->get_future();
  std::thread([evicted] {
    fz_context* ctx = engine::detail::GetMuPDFContext();
    const size_t before = engine::detail::GetMuPDFHeapBytes();
    fz_lock(ctx, FZ_LOCK_FREETYPE);
    {
      engine::detail::ScopedHeapLimit limit(1);
      void* block = nullptr;
      fz_try(ctx) { block = fz_malloc(ctx, size_t{1} << 20); }
      fz_catch(ctx) {}
      fz_free(ctx, block);
    }
    fz_unlock(ctx, FZ_LOCK_FREETYPE);
    const size_t after = engine::detail::GetMuPDFHeapBytes();
    evicted->set_value(before > after ? before - after : 0);
  }).detach();
  if (result.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    ADD_FAILURE() << "the thread waits for the FreeType lock it holds";
    std::_Exit(1);  // the lock stays taken: any later drawing would hang
  }
  // The font (its file alone is 700 KB) went while the lock was held.
  EXPECT_GT(result.get(), font.size() / 2);
}

TEST(RenderCache, ALargeBlockGrownALittleAtATimeIsSeldomCopied) {
  // The backend's object table grows by one entry for each new object: a
  // copy of the whole table at every step makes adding objects quadratic.
  fz_context* ctx = engine::detail::GetMuPDFContext();
  ASSERT_NE(ctx, nullptr);
  size_t size = 256u << 10;
  void* block = fz_malloc(ctx, size);
  static_cast<char*>(block)[0] = 'a';
  int moves = 0;
  // From a quarter to one and a half MiB, in steps of 64 bytes.
  for (int step = 0; step < 20480; ++step) {
    size += 64;
    void* grown = fz_realloc(ctx, block, size);
    if (grown != block) ++moves;
    block = grown;
    static_cast<char*>(block)[size - 1] = 'z';
  }
  EXPECT_EQ(static_cast<char*>(block)[0], 'a');
  EXPECT_LE(moves, 6);
  // Shrunk below half, it gives the room back.
  void* shrunk = fz_realloc(ctx, block, 1024);
  ASSERT_NE(shrunk, nullptr);
  EXPECT_EQ(static_cast<char*>(shrunk)[0], 'a');
  EXPECT_LT(malloc_usable_size(shrunk), size_t{64} << 10);
  fz_free(ctx, shrunk);
}

TEST(RenderCache, SeparationShadingsReadTheirTintTransformFromASampledTable) {
  // Tint 0 to tint 1 in a Separation space whose tint transform is a
  // PostScript program: t -> (1 - t, t / 2, 0).
  const DrawnShading drawn = DrawAxialShading("[/Separation /Spot /DeviceRGB 5 0 R]", "[0]", "[1]", "[0 1]",
                                              "{ dup 1 exch sub exch 0.5 mul 0 }");
  ASSERT_TRUE(drawn.bitmap);
  ExpectAcrossTheShading(
      *drawn.bitmap, [](double t) { return 1 - t; }, [](double t) { return t / 2; }, [](double) { return 0.0; });
  // The program ran for the table's 256 points, not once per pixel.
  EXPECT_LE(drawn.counts.evaluated, 256);
  EXPECT_GE(drawn.counts.remembered, 200 * 200);
}

TEST(RenderCache, DeviceNShadingsReadASampledGridWhileSolidColoursStayExact) {
  // (0, 0, 0) to (1, 0.5, 0.25) in a DeviceN space of three inputs whose
  // tint transform is a PostScript program: (a, b, c) -> (a, b * b, 1 - c).
  const std::string tint = "{ 1 exch sub exch dup mul exch }";
  const std::string space = "[/DeviceN [/A /B /C] /DeviceRGB 5 0 R]";
  const DrawnShading drawn = DrawAxialShading(space, "[0 0 0]", "[1 0.5 0.25]", "[0 1 0 1 0 1]", tint);
  ASSERT_TRUE(drawn.bitmap);
  ExpectAcrossTheShading(
      *drawn.bitmap, [](double t) { return t; }, [](double t) { return t * t / 4; },
      [](double t) { return 1 - t / 4; });
  // Every pixel read the grid; the program ran only for the nodes of the
  // cells the shading passes through.
  EXPECT_GE(drawn.counts.sampled, 200 * 200);
  EXPECT_LE(drawn.counts.evaluated, 2000);
  const std::vector<std::string> function = {
      pagetest::StreamObject("/FunctionType 4 /Domain [0 1 0 1 0 1] /Range [0 1 0 1 0 1]", tint)};

  // A solid colour in the same kind of space is converted exactly, not
  // read from the grid, though its inputs are 8-bit values (153 / 255 and
  // 51 / 255, between the grid's nodes).
  auto solid = Open(OnePage("/CS0 cs 0.6 0.2 0.2 scn 0 0 200 200 re f", "<< /ColorSpace << /CS0 " + space + " >> >>",
                            "", function));
  ASSERT_TRUE(solid);
  auto solidPage = LoadPage(solid->GetDocument());
  const engine::detail::TintCacheCounts solidBefore = engine::detail::GetTintCacheCounts();
  auto filled = pagetest::Render(solidPage.get());
  ASSERT_TRUE(filled);
  EXPECT_EQ(engine::detail::GetTintCacheCounts().sampled, solidBefore.sampled);
  EXPECT_NEAR(static_cast<int>((filled->GetPixel(100, 100) >> 8) & 0xFF), 255 * 0.04, 1.0);
}

TEST(RenderCache, TwoInputImagesAreConvertedExactlyThroughATableKeptForLaterDrawings) {
  // A 64 x 64 image holding the 4,096 pairs (4 i, 4 j) of two inputs, in a
  // DeviceN space whose tint is (a, b) -> (a * b, a, b).
  std::string samples;
  for (int j = 0; j < 64; ++j) {
    for (int i = 0; i < 64; ++i) {
      samples += static_cast<char>(4 * i);
      samples += static_cast<char>(4 * j);
    }
  }
  const std::string tint = "{ 2 copy mul 3 1 roll }";
  auto parser = Open(OnePage(
      "q 192 0 0 192 4 4 cm /Im1 Do Q", "<< /XObject << /Im1 5 0 R >> >>", "",
      {pagetest::StreamObject("/Subtype /Image /Width 64 /Height 64 /BitsPerComponent 8 /ColorSpace "
                              "[/DeviceN [/A /B] /DeviceRGB 6 0 R]",
                              samples),
       pagetest::StreamObject("/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1]", tint)}));
  ASSERT_TRUE(parser);
  auto page = LoadPage(parser->GetDocument());
  const engine::detail::TintCacheCounts first = engine::detail::GetTintCacheCounts();
  auto bitmap = pagetest::Render(page.get());
  ASSERT_TRUE(bitmap);
  // Image pixel (i, j) covers 3 x 3 device pixels from (4, 4), its first
  // row at the top.
  for (int i : {0, 21, 63}) {
    for (int j : {0, 40, 63}) {
      SCOPED_TRACE(testing::Message() << i << ", " << j);
      const FX_ARGB pixel = bitmap->GetPixel(5 + 3 * i, 5 + 3 * j);
      const double a = 4 * i / 255.0, b = 4 * j / 255.0;
      EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), 255 * a * b, 1.0);
      EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xFF), 4 * i, 1.0);
      EXPECT_NEAR(static_cast<int>(pixel & 0xFF), 4 * j, 1.0);
    }
  }
  // Each pair was evaluated once; drawn again, none is (a cache of recent
  // colours would have forgotten some of the 4,096).
  const engine::detail::TintCacheCounts second = engine::detail::GetTintCacheCounts();
  EXPECT_LE(second.evaluated - first.evaluated, 64 * 64 + 8);
  page->ClearRenderCache();
  ASSERT_TRUE(pagetest::Render(page.get()));
  EXPECT_EQ(engine::detail::GetTintCacheCounts().evaluated, second.evaluated);
}
