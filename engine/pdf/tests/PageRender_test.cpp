/*
 * Builds small PDFs in memory, draws them and judges the result by a few pixels or by comparing
 * whole bitmaps. The usual path runs from a content string through the parser to a loaded page,
 * whose display matrix and objects go into a render context that draws on a device over a white
 * bitmap. Page coordinates grow upwards and bitmap rows downwards, so on a 200-unit page at one
 * pixel per unit, page y is found in row 200 - y. Later tests hold the different ways of drawing a
 * page against each other: in steps, at once, or through a recording. The parser stays in scope
 * for as long as its document and pages are used.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/graphics/fx_codec_jpeg.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_AnnotDisplayList.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_ContentGenerator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Form.h"
#include "engine/pdf/CPDF_FormObject.h"
#include "engine/pdf/CPDF_ImageObject.h"
#include "engine/pdf/CPDF_ProgressiveRenderer.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/fx_decode_limits.h"
#include "engine/pdf/fx_mupdf_document.h"
#include "engine/pdf/fx_mupdf_render.h"
#include "engine/pdf/pdf_filters.h"
#include "engine/pdf/tests/PageTestSupport.h"
#include "engine/pdf/tests/PdfFixtures.h"
#include "testing/test_paths.h"

namespace {

using pagetest::LoadPage;
using pagetest::OnePage;
using pagetest::Open;

// Masks off the top byte, so an expected colour can be written as plain RGB whatever the bitmap
// keeps there.
FX_ARGB Rgb(const CFX_DIBitmap& b, int x, int y) { return b.GetPixel(x, y) & 0xFFFFFF; }

// Red square at page (20, 20)-(80, 80), green at (120, 120)-(180, 180) on a
// 200 x 200 page.
const char kTwoSquares[] = "1 0 0 rg 20 20 60 60 re f 0 1 0 rg 120 120 60 60 re f";

TEST(PageRender, DrawsContentWithDisplayMatrix) {
  auto parser = Open(OnePage(kTwoSquares));
  ASSERT_TRUE(parser);
  auto page = LoadPage(parser->GetDocument());
  auto bitmap = pagetest::Render(page.get());
  ASSERT_TRUE(bitmap);
  // Pixel (50, 150) is page (50, 50), inside the red square. Pixel (150, 50) is page (150, 150),
  // inside the green one, and pixel (150, 150) is page (150, 50), where there is only paper.
  EXPECT_EQ(Rgb(*bitmap, 50, 150), 0xFF0000u);  // device y down
  EXPECT_EQ(Rgb(*bitmap, 150, 50), 0x00FF00u);
  EXPECT_EQ(Rgb(*bitmap, 150, 150), 0xFFFFFFu);
  // A quarter turn moves the red square from bottom-left to top-left.
  auto turned = pagetest::Render(page.get(), nullptr, 1);
  ASSERT_TRUE(turned);
  EXPECT_EQ(Rgb(*turned, 50, 50), 0xFF0000u);
  // The green square goes from top-right to bottom-right, so the turn is clockwise.
  EXPECT_EQ(Rgb(*turned, 150, 150), 0x00FF00u);
}

TEST(PageRender, HonoursDeviceClip) {
  auto parser = Open(OnePage(kTwoSquares));
  ASSERT_TRUE(parser);
  auto page = LoadPage(parser->GetDocument());
  CFX_FxgeDevice device;
  ASSERT_TRUE(device.Create(200, 200, FXDIB_Rgb32));
  // The bitmap has to be white beforehand, because the page content paints the two squares and no
  // paper.
  device.GetBitmap()->Clear(0xFFFFFFFF);
  // Leaves the left half open. The red square spans columns 20 to 80 and survives; the green one
  // starts at 120 and is cut away whole.
  device.SetClip_Rect(FX_RECT(0, 0, 100, 200));
  CFX_Matrix m;
  page->GetDisplayMatrix(m, 0, 0, 200, 200, 0);
  CPDF_RenderContext context(page.get());
  context.AppendObjectList(page.get(), &m);
  ASSERT_TRUE(context.Render(&device));
  EXPECT_EQ(Rgb(*device.GetBitmap(), 50, 150), 0xFF0000u);
  EXPECT_EQ(Rgb(*device.GetBitmap(), 150, 50), 0xFFFFFFu);  // outside the clip
}

// Blend modes over an orange page, with and without the page being a
// transparency group in RGB: the device bitmap is BGR, and the
// non-separable modes weigh their channels as red, green and blue.
TEST(PageRender, BlendModesGiveTheirColoursWhateverThePageGroup) {
  // The page is (1, 0.5, 0) and the box (0.2, 0.4, 0.9). Normal gives the box colour, 51, 102,
  // 230. Multiply gives (0.2, 0.2, 0), that is 51, 51, 0. Luminosity keeps the page's hue with the
  // box's luminosity, 0.3 * 0.2 + 0.59 * 0.4 + 0.11 * 0.9 = 0.395. Shifting the page colour from
  // 0.595 to that gives (0.8, 0.3, -0.2), and pulling the negative channel back to 0 gives about
  // (0.664, 0.332, 0), or A9 54 00.
  struct Case {
    const char* mode;
    FX_ARGB expected;
  };
  const Case cases[] = {{"Normal", 0x3366E6}, {"Multiply", 0x333300}, {"Luminosity", 0xA95400}};
  for (const char* group : {"", "/Group << /S /Transparency /CS /DeviceRGB >>"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.mode) + (*group ? " in a page group" : ""));
      const std::string resources = std::string("<< /ExtGState << /G << /BM /") + c.mode + " >> >> >>";
      // The orange is filled before gs sets the blend mode, so it is laid down normally and serves
      // as the backdrop for the box.
      auto parser = Open(OnePage("1 0.5 0 rg 0 0 200 200 re f /G gs 0.2 0.4 0.9 rg 50 50 100 100 re f", resources,
                                 group));
      ASSERT_TRUE(parser);
      auto page = LoadPage(parser->GetDocument());
      // 32-bit as the view draws, 24-bit as the thumbnails do.
      for (FXDIB_Format format : {FXDIB_Rgb32, FXDIB_Rgb}) {
        auto drawn = pagetest::Render(page.get(), nullptr, 0, format);
        ASSERT_TRUE(drawn);
        const CFX_DIBitmap& bitmap = *drawn;
        EXPECT_EQ(Rgb(bitmap, 10, 10), 0xFF7F00u);
        const FX_ARGB got = Rgb(bitmap, 100, 100);
        // Channels are taken apart before comparing, since a difference of one step in red would
        // be 65536 in the packed value. The margin of 2 covers rounding in the blend.
        for (int shift : {0, 8, 16})
          EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>((c.expected >> shift) & 0xFF), 2)
              << std::hex << got << " format " << format;
      }
    }
  }
}

TEST(PageRender, GrayAndTwoColourModes) {
  // White paper drawn by the page itself, so that the modes reach it too.
  auto parser = Open(OnePage(std::string("1 g 0 0 200 200 re f ") + kTwoSquares));
  ASSERT_TRUE(parser);
  auto page = LoadPage(parser->GetDocument());
  CPDF_RenderOptions gray;
  gray.m_ColorMode = RENDER_COLOR_GRAY;
  auto g = pagetest::Render(page.get(), &gray);
  ASSERT_TRUE(g);
  FX_ARGB red = Rgb(*g, 50, 150);
  // The expected gray comes from the options' own translation, so this checks that drawing and
  // TranslateColor agree, not a particular gray value.
  EXPECT_EQ(red, gray.TranslateColor(0xFFFF0000) & 0xFFFFFF);
  EXPECT_EQ((red >> 16) & 0xFF, red & 0xFF);  // gray: equal channels
  EXPECT_NE(red, 0xFF0000u);
  EXPECT_EQ(Rgb(*g, 150, 150), 0xFFFFFFu);

  CPDF_RenderOptions two;
  two.m_ColorMode = RENDER_COLOR_TWOCOLOR;
  two.m_BackColor = 0xFF0000FF;  // white paper becomes blue
  two.m_ForeColor = 0xFFFFFF00;  // black ink becomes yellow
  auto t = pagetest::Render(page.get(), &two);
  ASSERT_TRUE(t);
  // Pixel (150, 150) is bare paper, painted white by the page, and white maps to the back colour.
  EXPECT_EQ(Rgb(*t, 150, 150), 0x0000FFu);
  EXPECT_EQ(two.TranslateColor(0xFF000000), 0xFFFFFF00u);
  // A colour lies between the two.
  EXPECT_EQ(Rgb(*t, 50, 150), two.TranslateColor(0xFFFF0000) & 0xFFFFFF);
}

// A pause that lets a fixed number of steps pass, then asks to stop.
class BudgetPause : public IFX_Pause {
 public:
  explicit BudgetPause(int budget) : m_Budget(budget) {}
  // With a budget of 2 the first question gets FALSE and the second TRUE. The answer then stays
  // TRUE until Reset, so a new round needs Reset first or it would be stopped at its first
  // question.
  BOOL NeedToPauseNow() override { return ++m_Asked >= m_Budget; }
  void Reset() { m_Asked = 0; }
  int m_Budget;
  int m_Asked = 0;
};

TEST(ProgressiveRenderer, StopsWhenPausedAndEndsLikeOneGo) {
  auto parser = Open(OnePage(kTwoSquares));
  ASSERT_TRUE(parser);
  auto page = LoadPage(parser->GetDocument());
  CFX_FxgeDevice device;
  ASSERT_TRUE(device.Create(200, 200, FXDIB_Rgb32));
  device.GetBitmap()->Clear(0xFFFFFFFF);
  CFX_Matrix m;
  page->GetDisplayMatrix(m, 0, 0, 200, 200, 0);
  CPDF_RenderContext context(page.get());
  context.AppendObjectList(page.get(), &m);
  // No pause is given here; Start and Continue take it as an argument, so each round can bring its
  // own.
  CPDF_ProgressiveRenderer renderer(&context, &device, nullptr);
  EXPECT_EQ(renderer.GetStatus(), CPDF_ProgressiveRenderer::Ready);
  BudgetPause pause(2);
  renderer.Start(&pause);
  int rounds = 1;
  EXPECT_EQ(pause.m_Asked, 2);  // the budget is used up, then it returns
  while (renderer.GetStatus() == CPDF_ProgressiveRenderer::ToBeContinued) {
    pause.Reset();
    renderer.Continue(&pause);
    // Once told to stop, the renderer must return without asking again, so a round never goes
    // beyond the budget.
    ASSERT_LE(pause.m_Asked, 2);
    // Ends the test if the renderer keeps reporting that there is more to do without ever
    // finishing.
    ASSERT_LT(++rounds, 1000);
  }
  EXPECT_EQ(renderer.GetStatus(), CPDF_ProgressiveRenderer::Done);
  // Start counts as round 1, so at least two calls of Continue were needed. This shows that the
  // drawing was really interrupted and not finished in one go.
  EXPECT_GT(rounds, 2);
  EXPECT_EQ(renderer.EstimateProgress(), 100);
  auto whole = pagetest::Render(page.get());
  ASSERT_TRUE(whole);
  // Stopping and resuming must leave no trace: the picture has to equal the one drawn without
  // pauses.
  EXPECT_EQ(pagetest::DiffRatio(*whole, *device.GetBitmap(), 0), 0.0);
  // Nothing more happens once done.
  renderer.Continue(&pause);
  EXPECT_EQ(renderer.GetStatus(), CPDF_ProgressiveRenderer::Done);
}

TEST(ProgressiveRenderer, FailsWithoutBitmapOrForUnreadablePage) {
  // The context can be made for a page or for a document, so a bare nullptr would not say which;
  // the cast picks the page.
  CPDF_RenderContext empty(static_cast<CPDF_Page*>(nullptr));
  // A plain render device with nothing created or attached, hence without a bitmap to draw on.
  CFX_RenderDevice detached;
  CPDF_ProgressiveRenderer noBitmap(&empty, &detached, nullptr);
  noBitmap.Start(nullptr);
  EXPECT_EQ(noBitmap.GetStatus(), CPDF_ProgressiveRenderer::Failed);

  // A page object that is not in the document's page tree cannot be drawn.
  auto parser = Open(OnePage(kTwoSquares));
  ASSERT_TRUE(parser);
  CPDF_Dictionary stray;
  stray.SetAtName("Type", "Page");
  CPDF_Page page;
  // Loading the stray dictionary works, as Load does not require it to be in the page tree. The
  // failure appears later, when the renderer starts.
  ASSERT_TRUE(page.Load(parser->GetDocument(), &stray));
  CFX_FxgeDevice device;
  ASSERT_TRUE(device.Create(10, 10, FXDIB_Rgb32));
  CPDF_RenderContext context(&page);
  context.AppendObjectList(&page, nullptr);
  CPDF_ProgressiveRenderer renderer(&context, &device, nullptr);
  renderer.Start(nullptr);
  EXPECT_EQ(renderer.GetStatus(), CPDF_ProgressiveRenderer::Failed);
}

TEST(PageRender, FormHolderAndContentFragment) {
  // The arguments of OnePage are the content, the resources, extra entries for the page dictionary
  // and extra objects. The extra objects are numbered from 5 in the order given, which is why /Fm1
  // refers to 5 0 R.
  auto parser = Open(OnePage("/Fm1 Do", "<< /XObject << /Fm1 5 0 R >> >>", "",
                             {pagetest::StreamObject("/Subtype /Form /BBox [0 0 10 10] /Matrix [2 0 0 2 0 0]",
                                                     "0 0 1 rg 0 0 100 100 re f")}));
  ASSERT_TRUE(parser);
  auto page = LoadPage(parser->GetDocument());
  // The cast relies on the content being a single Do of a form, which makes object 0 a form
  // object.
  auto* formObj = static_cast<CPDF_FormObject*>(page->GetObjectByIndex(0));
  CFX_FxgeDevice device;
  ASSERT_TRUE(device.Create(40, 40, FXDIB_Rgb32));
  device.GetBitmap()->Clear(0xFFFFFFFF);
  CPDF_RenderContext context(parser->GetDocument());
  // Turns page y into device y for a 40-pixel bitmap: y' = 40 - y.
  CFX_Matrix flip(1, 0, 0, -1, 0, 40);
  context.AppendObjectList(formObj->m_pForm.get(), &flip);
  ASSERT_TRUE(context.Render(&device));
  // The form's box (0..10, scaled by 2) cuts the fill.
  EXPECT_EQ(Rgb(*device.GetBitmap(), 5, 35), 0x0000FFu);
  // Pixel (25, 15) is page (25, 25). The fill would reach it, as 100 units scaled by 2 go to 200,
  // but the box ends at 20.
  EXPECT_EQ(Rgb(*device.GetBitmap(), 25, 15), 0xFFFFFFu);
}

// Object 5 is the annotation, 6 a red appearance and 7 a blue one, so the caller can refer to 6 0
// R and 7 0 R in its extra entries. Both appearances have a 10-unit box, while the annotation's
// rectangle is 50 units wide and high.
std::string AnnotPage(const std::string& annotExtra) {
  return OnePage("", "<< >>", "/Annots [5 0 R]",
                 {"<< /Type /Annot /Subtype /Square /Rect [100 100 150 150] " + annotExtra + " >>",
                  pagetest::StreamObject("/Subtype /Form /BBox [0 0 10 10]", "1 0 0 rg 0 0 10 10 re f"),
                  pagetest::StreamObject("/Subtype /Form /BBox [0 0 10 10]", "0 0 1 rg 0 0 10 10 re f")});
}

TEST(AnnotDrawing, AppearanceModesScaleToRectAndStatesChoose) {
  // The down appearance is a set of states and /AS picks /On, the blue one; taking /Off by mistake
  // would show red. There is no rollover entry, so that mode is expected to fall back to the
  // normal appearance.
  auto parser = Open(AnnotPage("/AP << /N 6 0 R /D << /On 7 0 R /Off 6 0 R >> >> /AS /On"));
  ASSERT_TRUE(parser);
  auto page = LoadPage(parser->GetDocument());
  CPDF_AnnotDisplayList list(page.get());
  ASSERT_EQ(list.Count(), 1);
  CPDF_Annot* annot = list.GetAt(0);
  CFX_Matrix m;
  page->GetDisplayMatrix(m, 0, 0, 200, 200, 0);
  struct {
    CPDF_Annot::AppearanceMode mode;
    FX_ARGB colour;
  } cases[] = {{CPDF_Annot::Normal, 0xFF0000}, {CPDF_Annot::Down, 0x0000FF}, {CPDF_Annot::Rollover, 0xFF0000}};
  for (const auto& c : cases) {
    CFX_FxgeDevice device;
    ASSERT_TRUE(device.Create(200, 200, FXDIB_Rgb32));
    device.GetBitmap()->Clear(0xFFFFFFFF);
    ASSERT_TRUE(annot->DrawAppearance(page.get(), &device, &m, c.mode, nullptr));
    // The 10-unit box fills the 50-unit rectangle: page (125, 125) is pixel (125, 75).
    EXPECT_EQ(Rgb(*device.GetBitmap(), 125, 75), c.colour);
    // The rectangle starts at x = 100, so column 99 is the last one outside it. Colour there would
    // mean that the scaled box spills over.
    EXPECT_EQ(Rgb(*device.GetBitmap(), 99, 75), 0xFFFFFFu);
  }
}

TEST(AnnotDrawing, ChangedAppearanceShowsAfterCacheIsDropped) {
  auto parser = Open(AnnotPage("/AP << /N 6 0 R >>"));
  ASSERT_TRUE(parser);
  auto page = LoadPage(parser->GetDocument());
  CPDF_AnnotDisplayList list(page.get());
  CPDF_Annot* annot = list.GetAt(0);
  CFX_Matrix m;
  page->GetDisplayMatrix(m, 0, 0, 200, 200, 0);
  // Each call draws on a fresh white bitmap, so nothing of an earlier drawing can be mistaken for
  // the current one. It returns the pixel at the centre of the rectangle's first place.
  auto draw = [&]() {
    CFX_FxgeDevice device;
    device.Create(200, 200, FXDIB_Rgb32);
    device.GetBitmap()->Clear(0xFFFFFFFF);
    annot->DrawAppearance(page.get(), &device, &m, CPDF_Annot::Normal, nullptr);
    return Rgb(*device.GetBitmap(), 125, 75);
  };
  EXPECT_EQ(draw(), 0xFF0000u);
  // Moving the annotation needs no new recording.
  annot->GetAnnotDict()->SetAtRect("Rect", CFX_FloatRect(0, 100, 50, 150));
  // The rectangle now covers x from 0 to 50, so pixel (125, 75) shows paper.
  EXPECT_EQ(draw(), 0xFFFFFFu);
  annot->GetAnnotDict()->SetAtRect("Rect", CFX_FloatRect(100, 100, 150, 150));
  EXPECT_EQ(draw(), 0xFF0000u);
  CPDF_Stream* ap = annot->GetAPStream(CPDF_Annot::Normal);
  const char green[] = "0 1 0 rg 0 0 10 10 re f";
  // The size leaves out the terminating zero of the array, which is not part of the content.
  ap->SetData(reinterpret_cast<const BYTE*>(green), sizeof(green) - 1);
  // The recorded appearance is kept between draws and replayed to the current rectangle. That is
  // why changing Rect needed no such call, while new stream data does.
  annot->ClearCachedAP();
  EXPECT_EQ(draw(), 0x00FF00u);
}

TEST(AnnotDrawing, ListHonoursDisplayFlagsAndDrawsBorders) {
  // The values of /F are sums of flag bits: 2 hides the annotation, 32 keeps it off the view and 4
  // lets it print. So 36 is 32 + 4, drawn on paper though not in the view. Without /F the print
  // bit is missing, which is why the last row expects nothing when printing.
  struct Case {
    const char* extra;
    BOOL printing;
    bool drawn;
  } cases[] = {
      {"/AP << /N 6 0 R >>", FALSE, true},
      {"/AP << /N 6 0 R >> /F 2", FALSE, false},   // hidden
      {"/AP << /N 6 0 R >> /F 32", FALSE, false},  // no view
      {"/AP << /N 6 0 R >> /F 32", TRUE, false},   // no print flag
      {"/AP << /N 6 0 R >> /F 36", TRUE, true},    // print flag
      {"/AP << /N 6 0 R >>", TRUE, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extra);
    auto parser = Open(AnnotPage(c.extra));
    ASSERT_TRUE(parser);
    auto page = LoadPage(parser->GetDocument());
    CPDF_AnnotDisplayList list(page.get());
    CFX_FxgeDevice device;
    ASSERT_TRUE(device.Create(200, 200, FXDIB_Rgb32));
    device.GetBitmap()->Clear(0xFFFFFFFF);
    CFX_Matrix m;
    page->GetDisplayMatrix(m, 0, 0, 200, 200, 0);
    list.DisplayAnnots(page.get(), &device, &m, c.printing, ANNOTLIST_DRAW_ANNOTS, nullptr);
    // Compares two truth values, so the one check serves both for rows that must be drawn and for
    // rows that must stay blank.
    EXPECT_EQ(Rgb(*device.GetBitmap(), 125, 75) == 0xFF0000u, c.drawn);
  }
  // Without appearance: the border in the annotation's colour.
  auto parser = Open(AnnotPage("/C [0 0 1] /BS << /W 4 >>"));
  ASSERT_TRUE(parser);
  auto page = LoadPage(parser->GetDocument());
  CPDF_AnnotDisplayList list(page.get());
  CFX_FxgeDevice device;
  ASSERT_TRUE(device.Create(200, 200, FXDIB_Rgb32));
  device.GetBitmap()->Clear(0xFFFFFFFF);
  CFX_Matrix m;
  page->GetDisplayMatrix(m, 0, 0, 200, 200, 0);
  CPDF_RenderContext context(page.get());
  context.AppendObjectList(page.get(), &m);
  // This overload takes the context and adds the annotations to it; they reach the bitmap with the
  // Render call that follows, on top of the page.
  list.DisplayAnnots(page.get(), &context, FALSE, &m, ANNOTLIST_DRAW_ANNOTS, nullptr);
  ASSERT_TRUE(context.Render(&device));
  // The border is 4 units wide and lies inside the rectangle, which starts at x = 100, so it
  // covers column 102.
  EXPECT_EQ(Rgb(*device.GetBitmap(), 102, 75), 0x0000FFu);   // on the border
  EXPECT_EQ(Rgb(*device.GetBitmap(), 125, 75), 0xFFFFFFu);   // inside

  // One annotation added by itself, in its down appearance.
  auto parser2 = Open(AnnotPage("/AP << /N 6 0 R /D 7 0 R >>"));
  ASSERT_TRUE(parser2);
  auto page2 = LoadPage(parser2->GetDocument());
  CPDF_AnnotDisplayList list2(page2.get());
  CFX_FxgeDevice device2;
  ASSERT_TRUE(device2.Create(200, 200, FXDIB_Rgb32));
  device2.GetBitmap()->Clear(0xFFFFFFFF);
  CPDF_RenderContext context2(page2.get());
  context2.AppendObjectList(page2.get(), &m);
  // The display matrix of the first page is used again, which works because both pages are 200 x
  // 200 and drawn at the same size. The normal appearance would give red, the down one gives blue.
  context2.AppendAnnot(list2.GetAt(0), &m, CPDF_Annot::Down);
  ASSERT_TRUE(context2.Render(&device2));
  EXPECT_EQ(Rgb(*device2.GetBitmap(), 125, 75), 0x0000FFu);
}

TEST(ImageObject, ReplaceByBitmapAndByJpegDrawsTheNewImage) {
  // The image's unit square is placed at (50, 50) with a side of 100, so it covers x and y from 50
  // to 150 on the page.
  auto parser = Open(OnePage("q 100 0 0 100 50 50 cm /Im1 Do Q", "<< /XObject << /Im1 5 0 R >> >>", "",
                             {pagetest::StreamObject("/Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                                                     "/BitsPerComponent 8",
                                                     "\x80")}));
  ASSERT_TRUE(parser);
  CPDF_Document* doc = parser->GetDocument();
  auto page = LoadPage(doc);
  auto* image = static_cast<CPDF_ImageObject*>(page->GetObjectByIndex(0));
  auto original = image->LoadDIBitmap(doc);
  ASSERT_TRUE(original);
  EXPECT_EQ(original->GetPixel(0, 0), 0xFF808080u);

  CFX_DIBitmap bitmap;
  ASSERT_TRUE(bitmap.Create(2, 2, FXDIB_Argb));
  bitmap.Clear(0xFF00FF00);
  // A pixel that is not opaque, so the image can no longer be stored as colour alone: its alpha
  // has to go into the /SMask looked for below.
  bitmap.SetPixel(1, 1, 0x80FF0000);
  ASSERT_TRUE(image->SetImage(&bitmap, doc));
  auto decoded = image->LoadDIBitmap(doc);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->GetPixel(0, 0) & 0xFFFFFF, 0x00FF00u);
  EXPECT_TRUE(image->GetStream()->GetDict()->KeyExist("SMask"));
  CPDF_ContentGenerator(page.get()).GenerateContent();
  auto drawn = pagetest::Render(page.get());
  ASSERT_TRUE(drawn);
  // Pixel (70, 130) is page (70, 70), in the left half of the image. Both pixels of the left
  // column are green, so the half-transparent red one in the right column does not affect it.
  EXPECT_EQ(Rgb(*drawn, 70, 130), 0x00FF00u);

  // JPEG bytes are kept as they are.
  CFX_DIBitmap blue;
  ASSERT_TRUE(blue.Create(8, 8, FXDIB_Rgb32));
  blue.Clear(0xFF0000FF);
  std::vector<uint8_t> encoded;
  ASSERT_TRUE(FXCodec_JpegEncode(&blue, 90, nullptr, &encoded));
  std::string jpeg(encoded.begin(), encoded.end());
  ASSERT_TRUE(image->SetJpegImage(reinterpret_cast<const BYTE*>(jpeg.data()), static_cast<DWORD>(jpeg.size()), doc));
  std::vector<BYTE> raw;
  ASSERT_TRUE(image->GetStream()->GetRawData(&raw));
  // Equal bytes show that the JPEG was stored without being decoded and encoded again, which would
  // lose quality.
  EXPECT_EQ(std::string(raw.begin(), raw.end()), jpeg);
  EXPECT_EQ(image->GetStream()->GetDict()->GetString("Filter"), "DCTDecode");
  auto decodedJpeg = image->LoadDIBitmap(doc);
  ASSERT_TRUE(decodedJpeg);
  EXPECT_EQ(decodedJpeg->GetWidth(), 8);
  // The mask drops blue and leaves red in the upper byte. JPEG is lossy, so small amounts are let
  // through, but swapped channels would give 0xFF0000 and fail.
  EXPECT_LT(decodedJpeg->GetPixel(4, 4) & 0xFFFF00, 0x101000u);  // blue stays blue
  const BYTE notJpeg[] = "GIF89a";
  // Data that is not a JPEG is refused, and the caller learns it from the return value.
  EXPECT_FALSE(image->SetJpegImage(notJpeg, sizeof(notJpeg), doc));
}

}  // namespace

namespace {

TEST(PageRender, ContentFragmentDrawsNestedFormsThatHoldColourSpaces) {
  // A form drawn by a fragment paints a form whose own resources name a
  // colour space (as appearance streams often do).
  auto parser = pagetest::Open(pagetest::OnePage(
      "", "<< /XObject << /Outer 5 0 R >> >>", "",
      {pagetest::StreamObject("/Subtype /Form /BBox [0 0 20 20] /Resources << /XObject << /Inner 6 0 R >> >>",
                              "/Inner Do"),
       pagetest::StreamObject("/Subtype /Form /BBox [0 0 20 20] /Resources << /ColorSpace << /Cs1 /DeviceRGB >> >>",
                              "/Cs1 cs 0 0 1 sc 0 0 10 20 re f")}));
  ASSERT_TRUE(parser);
  // GetPage gives the page's dictionary. A fragment has no resources of its own, so the names used
  // in it are looked up in the dictionary passed along.
  CPDF_Dictionary* resources = parser->GetDocument()->GetPage(0)->GetDict("Resources");
  CFX_FxgeDevice device;
  ASSERT_TRUE(device.Create(20, 20, FXDIB_Rgb32));
  device.GetBitmap()->Clear(0xFFFFFFFF);
  const char fragment[] = "/Outer Do";
  CFX_Matrix flip(1, 0, 0, -1, 0, 20);
  ASSERT_TRUE(CPDF_RenderContext::RenderContentFragment(&device, parser->GetDocument(),
                                                        reinterpret_cast<const BYTE*>(fragment), sizeof(fragment) - 1,
                                                        resources, &flip));
  // The inner form fills x from 0 to 10 of the 20-pixel bitmap: column 5 is blue and column 15
  // stays white. The nested form and its named colour space must both have been resolved for the
  // blue to appear.
  EXPECT_EQ(Rgb(*device.GetBitmap(), 5, 10), 0x0000FFu);
  EXPECT_EQ(Rgb(*device.GetBitmap(), 15, 10), 0xFFFFFFu);
}

TEST(PageRender, ContentFragmentWithResources) {
  auto parser = pagetest::Open(pagetest::OnePage("", "<< /ExtGState << /Half << /ca 0.5 >> >> >>"));
  ASSERT_TRUE(parser);
  CPDF_Dictionary* resources = parser->GetDocument()->GetPage(0)->GetDict("Resources");
  CFX_FxgeDevice device;
  ASSERT_TRUE(device.Create(20, 20, FXDIB_Rgb32));
  device.GetBitmap()->Clear(0xFFFFFFFF);
  const char fragment[] = "/Half gs 0 0 1 rg 0 0 10 20 re f";
  CFX_Matrix flip(1, 0, 0, -1, 0, 20);
  ASSERT_TRUE(CPDF_RenderContext::RenderContentFragment(&device, parser->GetDocument(),
                                                        reinterpret_cast<const BYTE*>(fragment), sizeof(fragment) - 1,
                                                        resources, &flip));
  FX_ARGB half = Rgb(*device.GetBitmap(), 5, 10);
  EXPECT_NEAR(static_cast<int>(half & 0xFF), 255, 2);
  // Half of blue's red channel and half of white's give 0.5 * 0 + 0.5 * 255 = 127.5. The blue
  // channel is 255 in both colours and stays full.
  EXPECT_NEAR(static_cast<int>((half >> 16) & 0xFF), 128, 3);  // half-transparent blue on white
  EXPECT_EQ(Rgb(*device.GetBitmap(), 15, 10), 0xFFFFFFu);
}

TEST(PageRender, ThinLinesFlagWidensHairlinesAndPrintingHidesViewOnlyContent) {
  // A line of 0.05 units and a box shown only when viewing.
  auto parser = Open(OnePage(
      "0.05 w 10 10.5 m 190 10.5 l S /OC /View BDC 0 0 1 rg 100 100 20 20 re f EMC",
      "<< /Properties << /View 5 0 R >> >>", "",
      {"<< /Type /OCG /Name (v) /Usage << /Print << /PrintState /OFF >> /View << /ViewState /ON >> >> >>"}));
  ASSERT_TRUE(parser);
  CPDF_Dictionary* root = parser->GetDocument()->GetRoot();
  // The optional content settings are added to the catalog in memory, before the page is loaded.
  // The usage entries of a group do nothing by themselves: an entry under /AS has to name the
  // event, the category and the group. This one applies the group's /Print usage, whose state is
  // OFF, when the event is printing.
  auto* ocProps = new CPDF_Dictionary;
  auto* ocgs = new CPDF_Array;
  // Refers to object 5, the very group that the page's /View property names, so the marked box and
  // these settings speak of the same group.
  ocgs->AddReference(parser->GetDocument(), 5);
  ocProps->SetAt("OCGs", ocgs);
  auto* d = new CPDF_Dictionary;
  auto* as = new CPDF_Array;
  auto* asPrint = new CPDF_Dictionary;
  asPrint->SetAtName("Event", "Print");
  auto* cats = new CPDF_Array;
  cats->AddName("Print");
  asPrint->SetAt("Category", cats);
  auto* asOcgs = new CPDF_Array;
  asOcgs->AddReference(parser->GetDocument(), 5);
  asPrint->SetAt("OCGs", asOcgs);
  as->Add(asPrint);
  d->SetAt("AS", as);
  ocProps->SetAt("D", d);
  root->SetAt("OCProperties", ocProps);
  auto page = LoadPage(parser->GetDocument());

  auto plain = pagetest::Render(page.get());
  CPDF_RenderOptions thin;
  thin.m_Flags = RENDER_THINLINE;
  auto widened = pagetest::Render(page.get(), &thin);
  ASSERT_TRUE(plain && widened);
  // Adds up how far column 100 is from white in rows 185 to 194. The line at page y 10.5 falls in
  // the middle of row 189, well inside that window. It is black, so the blue channel is enough to
  // measure it.
  auto darkness = [](const CFX_DIBitmap& b) {
    int sum = 0;
    for (int y = 185; y < 195; ++y) sum += 255 - static_cast<int>(b.GetPixel(100, y) & 0xFF);
    return sum;
  };
  // A line of 0.05 units covers about a twentieth of a pixel, which is a darkness near 13 out of
  // 255. The gap of 100 therefore asks for a clearly visible widening and not for a rounding
  // difference.
  EXPECT_GT(darkness(*widened), darkness(*plain) + 100);

  EXPECT_EQ(Rgb(*plain, 110, 90), 0x0000FFu);
  CPDF_RenderOptions print;
  print.m_Flags = RENDER_PRINTING;
  auto printed = pagetest::Render(page.get(), &print);
  ASSERT_TRUE(printed);
  // Pixel (110, 90) is page (110, 110), the middle of the box that was blue in the plain drawing.
  EXPECT_EQ(Rgb(*printed, 110, 90), 0xFFFFFFu);
}

}  // namespace


TEST(ProgressiveRenderer, ContentFailingPartWayEndsDoneWithWhatWasDrawn) {
  // Type 3 glyphs that draw each other through a tiling pattern: drawing
  // fails part-way, after some of the text has been drawn.
  const std::string cyclePath = fvtest::CorpusDir() + "/pdfjs/ContentStreamCycleType3insideType3.pdf";
  const std::string cycle = pdftest::ReadFile(cyclePath);
  if (cycle.empty()) GTEST_SKIP() << "corpus file missing: " << cyclePath;
  struct Case {
    const char* name;
    std::string pdf;
    BOOL hadErrors;
  } cases[] = {{"clean", OnePage(kTwoSquares), FALSE}, {"glyphs drawing each other", cycle, TRUE}};
  // Counts the pixels that are not pure white, which gives one number to compare two drawings by,
  // without expecting particular shapes.
  auto inked = [](const CFX_DIBitmap& b) {
    int n = 0;
    for (int y = 0; y < b.GetHeight(); ++y)
      for (int x = 0; x < b.GetWidth(); ++x) n += Rgb(b, x, y) != 0xFFFFFFu;
    return n;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto parser = Open(c.pdf);
    ASSERT_TRUE(parser);
    auto page = LoadPage(parser->GetDocument());
    ASSERT_TRUE(page);
    CFX_FxgeDevice device;
    ASSERT_TRUE(device.Create(200, 200, FXDIB_Rgb32));
    device.GetBitmap()->Clear(0xFFFFFFFF);
    CFX_Matrix m;
    page->GetDisplayMatrix(m, 0, 0, 200, 200, 0);
    CPDF_RenderContext context(page.get());
    context.AppendObjectList(page.get(), &m);
    CPDF_ProgressiveRenderer renderer(&context, &device, nullptr);
    // Without a pause the renderer runs to its end within this one call.
    renderer.Start(nullptr);
    // Done does not mean complete. A failure inside the content still ends in Done and is reported
    // through HadErrors, while Failed is the outcome when drawing could not begin.
    EXPECT_EQ(renderer.GetStatus(), CPDF_ProgressiveRenderer::Done);
    EXPECT_EQ(renderer.HadErrors(), c.hadErrors);
    const int drawn = inked(*device.GetBitmap());
    EXPECT_GT(drawn, 0);

    // Drawing at once draws the same but reports that a part is missing.
    CFX_FxgeDevice once;
    ASSERT_TRUE(once.Create(200, 200, FXDIB_Rgb32));
    once.GetBitmap()->Clear(0xFFFFFFFF);
    CPDF_RenderContext again(page.get());
    again.AppendObjectList(page.get(), &m);
    // Render folds both answers into one: it returns false when a part is missing, even though the
    // rest has been drawn.
    EXPECT_EQ(again.Render(&once), !c.hadErrors);
    EXPECT_EQ(inked(*once.GetBitmap()), drawn);
  }
}

// A thumbnail of a page of text and paths is drawn at once, not recorded
// first: it must give the recording's pixels exactly, whatever the page's
// box, turn and line options, and leave every other page to the recording.
namespace plainpage {

// Helvetica is one of the standard PDF fonts, so the font dictionary works without an embedded
// font file.
const char kFont[] = "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>";
// Mixes text in two colours, a dashed line, a thin red outline and a filled triangle. The line
// widths of 0.3 and 0.1 units are small enough for the thin line option to matter.
const char kTextAndStrokes[] =
    "BT /F1 18 Tf 12 150 Td (Thumbnails at once) Tj 0 -24 Td 0.2 0.4 0.8 rg (second line) Tj ET "
    "0.3 w [4 2] 0 d 10 10 m 190 60 l 30 90 l S 1 0 0 RG 0.1 w 20 20 150 30 re S "
    "0 0.5 0 rg 100 100 m 180 120 l 140 190 l h f";

// The page drawn through its recording, as the thumbnails of other pages are.
std::unique_ptr<CFX_DIBitmap> Recorded(CPDF_Page* page, const CFX_Matrix& matrix, int w, int h,
                                       const CPDF_RenderOptions* options) {
  auto bitmap = std::make_unique<CFX_DIBitmap>();
  // Uses the same format and the same white ground as DrawnAtOnce, since the two results are
  // compared byte by byte.
  if (!bitmap->CreateFilled(w, h, FXDIB_Rgb, 0xFFFFFFFF)) return nullptr;
  CFX_FxgeDevice device;
  // The device draws into this bitmap while the unique_ptr goes on owning it, so the bitmap can be
  // returned after the device is gone.
  device.Attach(bitmap.get());
  CPDF_RenderContext context(page);
  context.AppendObjectList(page, &matrix);
  if (!context.Render(&device, options)) return nullptr;
  return bitmap;
}

// Loads page 0 of the parsed file and gives its matrix onto a w x h bitmap.
bool LoadFirstPage(CPDF_Parser* parser, CPDF_Page* page, int w, int h, int rotate, CFX_Matrix* matrix) {
  // Copes with a null parser, so the tests can pass on the result of Open unchecked and assert on
  // this one return value.
  if (!parser || !page->Load(parser->GetDocument(), parser->GetDocument()->GetPage(0))) return false;
  page->GetDisplayMatrix(*matrix, 0, 0, w, h, rotate);
  return true;
}

// The page drawn at once onto a white w x h bitmap, as the thumbnails of
// plain pages are.
bool DrawnAtOnce(CPDF_Page* page, const CFX_Matrix& matrix, int w, int h, const CPDF_RenderOptions& options,
                 CFX_DIBitmap* bitmap) {
  // RenderPlainPage has three answers in these tests: 1 when the page was drawn, 0 when it is left
  // to the recording, and -1 when it cannot be drawn with these arguments. Only 1 counts as
  // success here. The fill comes first because drawing adds to what the bitmap holds.
  return bitmap->CreateFilled(w, h, FXDIB_Rgb, 0xFFFFFFFF) &&
         CPDF_RenderContext::RenderPlainPage(bitmap, page, 0, matrix, &options) == 1;
}

// Compares 3 bytes per pixel, which fits the 24-bit FXDIB_Rgb format used for both bitmaps. Any
// padding at the end of a row is left out, as its content means nothing. Both bitmaps must have
// the same size, because width and height are read from the first alone.
bool SameBytes(const CFX_DIBitmap& a, const CFX_DIBitmap& b) {
  for (int y = 0; y < a.GetHeight(); ++y) {
    if (std::memcmp(a.GetScanline(y), b.GetScanline(y), static_cast<size_t>(a.GetWidth()) * 3) != 0) return false;
  }
  return true;
}

TEST(PageRender, APlainPageDrawnAtOnceGivesItsRecordingsPixels) {
  struct Case {
    const char* what;
    std::string pageExtra;
    int w, h, rotate;
    DWORD flags;
  };
  // The sizes follow the shape of the page where that matters. The crop box is 160 x 180; turned
  // by 270 degrees it becomes 180 x 160, and a quarter of that is 45 x 40.
  const Case cases[] = {
      {"thumbnail", "", 40, 40, 0, RENDER_LIMITEDIMAGECACHE},
      {"page size", "", 200, 200, 0, 0},
      {"turned by the view", "", 60, 40, 1, 0},
      {"turned page and crop box", "/Rotate 270 /CropBox [10 20 170 200]", 45, 40, 0, 0},
      {"thin lines", "", 50, 50, 0, RENDER_THINLINE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto parser = Open(OnePage(kTextAndStrokes, kFont, c.pageExtra));
    CPDF_Page page;
    CFX_Matrix matrix;
    ASSERT_TRUE(LoadFirstPage(parser.get(), &page, c.w, c.h, c.rotate, &matrix));
    CPDF_RenderOptions options;
    options.m_Flags = c.flags;
    CFX_DIBitmap direct;
    ASSERT_TRUE(DrawnAtOnce(&page, matrix, c.w, c.h, options, &direct));
    // Page, matrix and options are the same as for the direct drawing, so a differing byte can
    // come only from the way of drawing.
    auto recorded = Recorded(&page, matrix, c.w, c.h, &options);
    ASSERT_TRUE(recorded);
    EXPECT_TRUE(SameBytes(direct, *recorded));
    // Something was drawn: not a white bitmap compared with another.
    CFX_DIBitmap white;
    ASSERT_TRUE(white.CreateFilled(c.w, c.h, FXDIB_Rgb, 0xFFFFFFFF));
    EXPECT_FALSE(SameBytes(direct, white));
  }
}

// Recorded in the thumbnail's pixels for another thread to draw, a plain
// page draws the very bytes its direct drawing draws; pages that are not
// plain, or whose contents are too long to record, are left to the caller.
TEST(PageRender, APlainPageRecordedInItsPixelsDrawsWhatItsDirectDrawingDraws) {
  struct Case {
    const char* what;
    std::string content, pageExtra;
    int w, h, rotate;
    DWORD flags;
  };
  // An image written into the content itself still counts as plain, unlike one drawn by Do from
  // the resources, which a later test expects to be turned away.
  const std::string inlineImage = "q 60 0 0 30 20 20 cm BI /W 2 /H 1 /CS /G /BPC 8 ID \x10\xF0 EI Q";
  const Case cases[] = {
      {"thumbnail", kTextAndStrokes, "", 40, 40, 0, 0},
      {"turned page and crop box", kTextAndStrokes, "/Rotate 270 /CropBox [10 20 170 200]", 45, 40, 1, 0},
      {"thin lines", kTextAndStrokes, "", 50, 50, 0, RENDER_THINLINE},
      {"an inline image", std::string(kTextAndStrokes) + " " + inlineImage, "", 64, 64, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto parser = Open(OnePage(c.content, kFont, c.pageExtra));
    CPDF_Page page;
    CFX_Matrix matrix;
    ASSERT_TRUE(LoadFirstPage(parser.get(), &page, c.w, c.h, c.rotate, &matrix));
    CPDF_RenderOptions options;
    options.m_Flags = c.flags;
    CFX_DIBitmap direct;
    ASSERT_TRUE(DrawnAtOnce(&page, matrix, c.w, c.h, options, &direct));
    engine::detail::PlainPageRecordingPtr recording;
    // The answer 1 goes with a filled recording. The size is given here because the recording is
    // bound to it, as the check with a wider bitmap below shows.
    ASSERT_EQ(CPDF_RenderContext::RecordPlainPage(&page, 0, c.w, c.h, matrix, &options, &recording), 1);
    ASSERT_TRUE(recording);
    CFX_DIBitmap drawn;
    ASSERT_TRUE(drawn.CreateFilled(c.w, c.h, FXDIB_Rgb, 0xFFFFFFFF));
    ASSERT_TRUE(CPDF_RenderContext::DrawPlainRecording(*recording, &drawn));
    // The direct drawing is the reference. Another test already holds it against the ordinary
    // recording, so all three ways have to agree.
    EXPECT_TRUE(SameBytes(direct, drawn));
    // Only into a bitmap of the size it was recorded for.
    CFX_DIBitmap other;
    ASSERT_TRUE(other.CreateFilled(c.w + 1, c.h, FXDIB_Rgb, 0xFFFFFFFF));
    EXPECT_FALSE(CPDF_RenderContext::DrawPlainRecording(*recording, &other));
  }

  // Not plain (a form), and plain with stored contents beyond the limit.
  const std::string form =
      pagetest::StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 50 50]", "0 0 1 rg 0 0 50 50 re f");
  std::string longContent;
  while (longContent.size() <= engine::detail::kMaxPlainRecordingContentBytes) longContent += "% padding line\n";
  // The padding consists of comment lines, which draw nothing, so it is the length of the content
  // that rules the page out and not what it draws. Each line ends in a newline, which keeps the
  // squares from becoming part of the last comment.
  longContent += kTwoSquares;
  const struct {
    const char* what;
    std::string file;
  } others[] = {
      {"a form", OnePage("/Fm1 Do", "<< /XObject << /Fm1 5 0 R >> >>", "", {form})},
      {"long contents", OnePage(longContent)},
  };
  for (const auto& c : others) {
    SCOPED_TRACE(c.what);
    auto parser = Open(c.file);
    CPDF_Page page;
    CFX_Matrix matrix;
    ASSERT_TRUE(LoadFirstPage(parser.get(), &page, 50, 50, 0, &matrix));
    engine::detail::PlainPageRecordingPtr recording;
    // Answer 0 leaves the page to the caller, and the recording pointer must stay empty so that
    // nothing half-made can be drawn.
    EXPECT_EQ(CPDF_RenderContext::RecordPlainPage(&page, 0, 50, 50, matrix, nullptr, &recording), 0);
    EXPECT_FALSE(recording);
  }
}

TEST(PageRender, PagesThatNeedTheirRecordingAreNotDrawnAtOnce) {
  const std::string image = pagetest::StreamObject(
      "/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8", "\x10\xF0");
  const std::string form =
      pagetest::StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 50 50]", "0 0 1 rg 0 0 50 50 re f");
  struct Case {
    const char* what;
    std::string content, resources, pageExtra;
    std::vector<std::string> extra;
  };
  // Each row has one feature that the direct drawing does not take. The last one draws the same
  // two squares as the plain pages, so the group entry alone is what sends it to the recording.
  const Case cases[] = {
      {"an image", "q 100 0 0 50 10 10 cm /Im1 Do Q", "<< /XObject << /Im1 5 0 R >> >>", "", {image}},
      {"a form", "/Fm1 Do", "<< /XObject << /Fm1 5 0 R >> >>", "", {form}},
      {"a shading",
       "/Sh1 sh",
       "<< /Shading << /Sh1 << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 200 0] /Function << "
       "/FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >> >> >>",
       "",
       {}},
      {"a pattern",
       "/Pattern cs /P1 scn 0 0 200 200 re f",
       "<< /Pattern << /P1 << /PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 200 0] "
       "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >> >> >> >>",
       "",
       {}},
      {"a transparency group", kTwoSquares, "<< >>", "/Group << /S /Transparency /CS /DeviceRGB >>", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto parser = Open(OnePage(c.content, c.resources, c.pageExtra, c.extra));
    CPDF_Page page;
    CFX_Matrix matrix;
    ASSERT_TRUE(LoadFirstPage(parser.get(), &page, 50, 50, 0, &matrix));
    CFX_DIBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateFilled(50, 50, FXDIB_Rgb, 0xFFFFFFFF));
    // The refusal has to come before anything is painted, because the caller goes on to draw the
    // recorded page and leftovers would show through.
    EXPECT_EQ(CPDF_RenderContext::RenderPlainPage(&bitmap, &page, 0, matrix, nullptr), 0);
    // Nothing drawn: the page is recorded and drawn instead.
    for (int y = 0; y < 50; y += 7) {
      // Looks at every seventh pixel in both directions, 8 by 8 points, which is enough to notice
      // shapes as large as those above.
      for (int x = 0; x < 50; x += 7) ASSERT_EQ(Rgb(bitmap, x, y), 0xFFFFFFu) << x << "," << y;
    }
  }
  // A plain page in another colour mode is recorded too; a bitmap with
  // alpha or a page without a document cannot be drawn at once.
  auto parser = Open(OnePage(kTwoSquares));
  CPDF_Page page;
  CFX_Matrix matrix;
  ASSERT_TRUE(LoadFirstPage(parser.get(), &page, 50, 50, 0, &matrix));
  CFX_DIBitmap rgb;
  ASSERT_TRUE(rgb.CreateFilled(50, 50, FXDIB_Rgb, 0xFFFFFFFF));
  CPDF_RenderOptions gray;
  gray.m_ColorMode = RENDER_COLOR_GRAY;
  EXPECT_EQ(CPDF_RenderContext::RenderPlainPage(&rgb, &page, 0, matrix, &gray), 0);
  CFX_DIBitmap argb;
  ASSERT_TRUE(argb.Create(50, 50, FXDIB_Argb));
  // Here -1 tells that these arguments cannot be used at all, in contrast to the 0 above, which
  // asks for the recording instead.
  EXPECT_EQ(CPDF_RenderContext::RenderPlainPage(&argb, &page, 0, matrix, nullptr), -1);
  CPDF_Page unloaded;
  EXPECT_EQ(CPDF_RenderContext::RenderPlainPage(&rgb, &unloaded, 0, matrix, nullptr), -1);
  // The same page and bitmap succeed once the options are dropped, so the refusals before came
  // from the colour mode, the bitmap's format and the unloaded page.
  EXPECT_EQ(CPDF_RenderContext::RenderPlainPage(&rgb, &page, 0, matrix, nullptr), 1);
  // The page is drawn at a quarter of its size, so the centre of pixel (12, 37) is 12.5 * 4 = 50
  // across and 200 - 37.5 * 4 = 50 up, inside the red square.
  EXPECT_EQ(Rgb(rgb, 12, 37), 0xFF0000u);
}

}  // namespace plainpage

namespace plainpage {

// A page of more drawing operations than a recording keeps: drawn at once,
// it stops where its recording would, instead of drawing on for as long as
// the content goes (a hostile page would hold the document that long).
TEST(PageRender, APlainPageDrawnAtOnceStopsAtTheRecordingsCapOfOperations) {
  std::string content;
  // One line such as "0 0 10 10 re f" is 14 characters and a newline, hence 15 per operation; the
  // 64 leave room for the last fill.
  content.reserve(static_cast<size_t>(engine::detail::kMaxRecordedOperations) * 15 + 64);
  // Uses up the cap exactly, so the fill added afterwards is the first operation that must not be
  // drawn.
  for (long i = 0; i < engine::detail::kMaxRecordedOperations; ++i) content += "0 0 10 10 re f\n";
  content += "0 g 100 0 100 200 re f";  // one past the cap: the right half black
  std::vector<BYTE> packed;
  // Compression keeps the file small although the content is long and repetitive.
  ASSERT_TRUE(PDF_FlateEncode(reinterpret_cast<const BYTE*>(content.data()), content.size(), &packed));
  std::string stream(packed.begin(), packed.end());
  std::vector<std::string> bodies = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Resources << >> >>",
      pagetest::StreamObject("/Filter /FlateDecode", stream)};
  auto parser = Open(pdftest::BuildPdf(bodies));
  CPDF_Page page;
  CFX_Matrix matrix;
  ASSERT_TRUE(LoadFirstPage(parser.get(), &page, 20, 20, 0, &matrix));
  CFX_DIBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateFilled(20, 20, FXDIB_Rgb, 0xFFFFFFFF));
  // Stopping at the cap still counts as drawn. With 0 the caller would turn to the recording,
  // which ends at the same place.
  ASSERT_EQ(CPDF_RenderContext::RenderPlainPage(&bitmap, &page, 0, matrix, nullptr), 1);
  // Pixel (15, 10) is x from 150 to 160 on the page, within the right half that the fill beyond
  // the cap would have painted black.
  EXPECT_EQ(Rgb(bitmap, 15, 10), 0xFFFFFFu);
  EXPECT_EQ(Rgb(bitmap, 0, 19), 0x000000u);  // the first cells were drawn
}

}  // namespace plainpage

// Every page of a flat page tree is drawn from its own dictionary, the way
// it is drawn (recorded or at once) and whatever count the tree's root
// claims; once drawn, the backend holds the page's dictionary no more than
// before (its cache's hold alone).
TEST(PageRender, EachPageOfAFlatTreeDrawsItselfAndTheBackendKeepsNoExtraHoldOnIt) {
  constexpr int kPages = 5;
  for (const int count : {kPages, 1}) {
    SCOPED_TRACE(count);
    std::string kids;
    std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
    for (int i = 0; i < kPages; ++i) {
      // Objects are numbered from 1 in the order of bodies. Page i is object 3 + 2i and its
      // content 4 + 2i, so page 2 is object 7 with content 8.
      kids += std::to_string(3 + 2 * i) + " 0 R ";
      bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 20 20] /Contents " + std::to_string(4 + 2 * i) +
                       " 0 R >>");
      // Page i is filled with red at a fifth of i.
      bodies.push_back(pagetest::StreamObject("", std::to_string(0.2 * i) + " 0 0 rg 0 0 20 20 re f"));
    }
    // Filled in last, because the list of kids is complete only after the loop. In the second
    // round the count claims a single page while the tree has five.
    bodies[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>";
    auto parser = Open(pdftest::BuildPdf(bodies));
    ASSERT_TRUE(parser);
    CPDF_Document* doc = parser->GetDocument();
    // The number of pages has to come from the kids and not from the claimed count.
    ASSERT_EQ(doc->GetPageCount(), kPages);
    fz_context* ctx = engine::detail::GetMuPDFContext();
    pdf_document* backend = engine::detail::BackendOf(doc);
    // Goes from the last page to the first, so a lookup that simply yields the first page is
    // noticed at once by its missing red.
    for (int i = kPages - 1; i >= 0; --i) {
      SCOPED_TRACE(i);
      // A fifth of 255 is 51, so page 3 should have 153. Neighbouring pages are 51 apart, far more
      // than the margin of 2, and cannot be taken for each other.
      const int expectedRed = 51 * i;
      for (const bool atOnce : {false, true}) {
        SCOPED_TRACE(atOnce ? "at once" : "recorded");
        {
          // The page, its matrix and the bitmap live in a block of their own. They are gone before
          // the references are counted, so a hold that belongs to the loaded page itself cannot
          // enter the count.
          CPDF_Page page;
          ASSERT_TRUE(page.Load(doc, doc->GetPage(i)));
          CFX_Matrix matrix;
          page.GetDisplayMatrix(matrix, 0, 0, 20, 20, 0);
          CPDF_RenderOptions options;
          std::unique_ptr<CFX_DIBitmap> drawn;
          if (atOnce) {
            drawn = std::make_unique<CFX_DIBitmap>();
            ASSERT_TRUE(plainpage::DrawnAtOnce(&page, matrix, 20, 20, options, drawn.get()));
          } else {
            drawn = plainpage::Recorded(&page, matrix, 20, 20, &options);
          }
          ASSERT_TRUE(drawn);
          EXPECT_NEAR(static_cast<int>((Rgb(*drawn, 10, 10) >> 16) & 0xFF), expectedRed, 2);
        }
        // The backend is read directly from here on, past the document's own methods, so the
        // document's mutex is held for as long as the entry is in use.
        std::lock_guard<CPDF_DocumentMutex> lock(doc->GetMutex());
        pdf_xref_entry* entry = pdf_get_xref_entry(ctx, backend, 3 + 2 * i);
        ASSERT_TRUE(entry && entry->obj);
        // The count is taken after each way of drawing, so a reference leaked by either one shows
        // at the page and mode named in the trace.
        EXPECT_EQ(pdf_obj_refs(ctx, entry->obj), 1);
      }
    }
  }
}
