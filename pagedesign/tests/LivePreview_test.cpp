// The live preview: the page snapshot, the preview control in its fit and
// split views, and the three drawers, probed pixel by pixel over pages
// built in code and opened in the real document object.

#include <QApplication>
#include <QImage>
#include <QPalette>

#include <array>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_PageObject.h"
#include "engine/pdf/CPDF_RenderOptions.h"
#include "pagedesign/format/PDE_WARTEMARK_SETTINS.h"
#include "pagedesign/format/_tagPDE_PD_BGSETTINGS.h"
#include "pagedesign/format/_tagPDE_PD_HAFSETTINGS.h"
#include "pagedesign/preview/CPDE_PDBackgroundView.h"
#include "pagedesign/preview/CPDE_PDHeaderFooterView.h"
#include "pagedesign/preview/CPDE_PDPreviewPage.h"
#include "pagedesign/preview/CPDE_PDWatermarkView.h"
#include "pagedesign/preview/CPDE_PD_DynamicPreview.h"
#include "pagedesign/preview/IPDE_PDShowElementFilter.h"
#include "pagedesign/source/PreviewSource.h"
#include "pagedesign/tests/element_host.h"

namespace pdtest {
namespace {

using Rgb = std::array<int, 3>;

Rgb PixelOf(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return {qRed(p), qGreen(p), qBlue(p)};
}

bool Near(const Rgb& a, const Rgb& b, int tolerance = 12) {
  for (int i = 0; i < 3; ++i)
    if (std::abs(a[i] - b[i]) > tolerance) return false;
  return true;
}

Rgb RgbOf(const QColor& c) { return {c.red(), c.green(), c.blue()}; }

const Rgb kWhite = {255, 255, 255};
const Rgb kBlack = {0, 0, 0};
const Rgb kRed = {255, 0, 0};

// A form appearance filling its box black.
std::string BlackAppearance() { return StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 100 100]", "0 g 0 0 100 100 re f"); }

// The filter of a dialog that edits watermarks: their annotations and the
// page objects left of x = 300 are hidden.
class HideWatermarks : public IPDE_PDShowElementFilter {
 public:
  int ShowElement(CPDF_Annot* pAnnot) override { return pAnnot->GetSubType() == "Watermark" ? 0 : 1; }
  int ShowElementAt(CPDF_PageObject* pObj) override { return pObj->GetRect().left < 300 ? 0 : 1; }
};

class LivePreviewTest : public ElementTest {
 protected:
  // A preview control of the given size over the active document.
  std::unique_ptr<CPDE_PD_DynamicPreview> Preview(IPDE_PEDocument* pDoc, int w, int h, int split = 0) {
    auto preview = std::make_unique<CPDE_PD_DynamicPreview>(pDoc, module_);
    preview->resize(w, h);
    preview->SetSplitView(split);
    preview->PreSubclassWindow();
    return preview;
  }
};

TEST_F(LivePreviewTest, SnapshotFitsTheTurnedPageAndGivesUprightMatrices) {
  IPDE_PEDocument* pDoc = OpenBytes("turned.pdf", PagesPdf({{"/MediaBox [0 0 595 842] /Rotate 90", ""},
                                                            {"/MediaBox [0 0 595 842] /Rotate -180", ""},
                                                            {"/MediaBox [0 0 612 792] /Rotate 90", ""}}));
  ASSERT_NE(pDoc, nullptr);
  struct Case {
    int page;
    int width, height, top, left;
  } cases[] = {
      {0, 200, 141, 29, 0},   // a quarter turn shows the portrait box landscape
      {1, 141, 200, 0, 29},   // a half turn keeps it portrait
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    CPDE_PDPreviewPage snapshot;
    snapshot.LoadFromDocument(c.page, pDoc);
    FX_RECT rect(0, 0, 200, 200);
    CPDF_RenderOptions options;
    EXPECT_EQ(snapshot.Layout(rect, &options, nullptr, 1), 1);
    EXPECT_EQ(rect.Width(), c.width);
    EXPECT_EQ(rect.Height(), c.height);
    EXPECT_EQ(rect.top, c.top);
    EXPECT_EQ(rect.left, c.left);
  }
  // The upright matrix of a turned Letter page fills the rectangle as an
  // unturned landscape page: its top-left corner at the rectangle's.
  CPDE_PDPreviewPage snapshot;
  snapshot.LoadFromDocument(2, pDoc);
  FX_RECT rect(0, 0, 200, 200);
  CPDF_RenderOptions options;
  ASSERT_EQ(snapshot.Layout(rect, &options, nullptr, 1), 1);
  CFX_Matrix upright;
  snapshot.GetDisplayMatrix(upright, 0);
  float x = 0, y = 612;
  upright.TransformPoint(x, y);
  EXPECT_NEAR(x, rect.left, 0.5);
  EXPECT_NEAR(y, rect.top, 0.5);
  x = 792, y = 0;
  upright.TransformPoint(x, y);
  EXPECT_NEAR(x, rect.right, 0.5);
  EXPECT_NEAR(y, rect.bottom, 0.5);
  // As shown, the same corner is where the turn puts it.
  CFX_Matrix shown;
  snapshot.GetDisplayMatrix(shown, 1);
  x = 0, y = 0;
  shown.TransformPoint(x, y);
  EXPECT_NEAR(x, rect.left, 0.5);
  EXPECT_NEAR(y, rect.top, 0.5);
}

TEST_F(LivePreviewTest, FilterHidesTheEditedElementWithoutTouchingTheDocument) {
  // Page objects: a black square left (hidden by the filter) and right.
  // Annotations: a watermark (hidden), a square (shown), a hidden square
  // and watermarks that were Hidden and NoView before.
  const std::string annot = "/Type /Annot /AP << /N 9 0 R >> ";
  IPDE_PEDocument* pDoc = OpenBytes(
      "filtered.pdf",
      PagesPdf({{"/MediaBox [0 0 600 600] /Annots [6 0 R 7 0 R 8 0 R 10 0 R 11 0 R]",
                 "0 g 100 400 100 100 re f 400 400 100 100 re f"}},
               {"<< " + annot + "/Subtype /Watermark /Rect [100 100 200 200] /F 4 >>",
                "<< " + annot + "/Subtype /Square /Rect [400 100 500 200] /F 4 >>",
                "<< " + annot + "/Subtype /Square /Rect [250 250 350 350] /F 6 >>", BlackAppearance(),
                "<< " + annot + "/Subtype /Watermark /Rect [0 0 50 50] /F 6 >>",
                "<< " + annot + "/Subtype /Watermark /Rect [550 550 600 600] /F 36 >>"}));
  ASSERT_NE(pDoc, nullptr);
  CPDF_Page* pPage = PageOf(pDoc, 0);
  const std::string contentBefore = Data(pPage->GetFormDict()->GetStream("Contents"));
  const int objectsBefore = pPage->CountObjects();
  HideWatermarks filter;
  CPDE_PDPreviewPage snapshot;
  snapshot.LoadFromDocument(0, pDoc);
  FX_RECT rect(0, 0, 600, 600);
  CPDF_RenderOptions options;
  ASSERT_EQ(snapshot.Layout(rect, &options, &filter, 1), 1);
  EXPECT_EQ(snapshot.CountDrawnAnnots(), 1);

  CFX_DIBitmap target;
  ASSERT_TRUE(target.Create(600, 600, FXDIB_Argb));
  target.Clear(0xFFFFFFFF);
  CFX_FxgeDevice device;
  ASSERT_TRUE(device.Attach(&target));
  snapshot.DrawContent(&device);
  snapshot.DrawAnnots(&device);
  auto probe = [&](int x, int y) { return target.GetPixel(x, y) & 0xFFFFFF; };
  EXPECT_EQ(probe(150, 150), 0xFFFFFFu) << "the page object left of 300 is hidden";
  EXPECT_EQ(probe(450, 150), 0u) << "the other page object is drawn";
  EXPECT_EQ(probe(150, 450), 0xFFFFFFu) << "the watermark annotation is hidden";
  EXPECT_EQ(probe(450, 450), 0u) << "the square annotation is drawn";
  EXPECT_EQ(probe(300, 300), 0xFFFFFFu) << "a hidden annotation stays hidden";

  // The document is as it was: flags, content and objects.
  CPDF_Array* pAnnots = pPage->GetFormDict()->GetArray("Annots");
  const int flags[] = {4, 4, 6, 6, 36};
  for (DWORD i = 0; i < pAnnots->GetCount(); ++i) EXPECT_EQ(pAnnots->GetDict(i)->GetInteger("F"), flags[i]) << i;
  EXPECT_EQ(Data(pPage->GetFormDict()->GetStream("Contents")), contentBefore);
  EXPECT_EQ(pPage->CountObjects(), objectsBefore);
}

TEST_F(LivePreviewTest, KeptObjectsLookAsOnThePageAndTheirResourcesStayTheDocuments) {
  // A black square left (hidden), a half-transparent red square and a
  // stroked blue frame right, both kept. The square's state comes from two
  // graphics states of a category that is an object of its own, so that
  // writing the kept objects needs a new one.
  IPDE_PEDocument* pDoc = OpenBytes(
      "kept.pdf",
      PagesPdf({{"/MediaBox [0 0 600 600] /Resources << /ExtGState 6 0 R /Font << /F1 3 0 R >> >>",
                 "0 g 100 400 100 100 re f q /Half gs /Line gs 1 0 0 rg 400 400 100 100 re f Q "
                 "q 0 0 1 RG 8 w 350 50 200 100 re S Q"}},
               {"<< /Half << /ca 0.5 >> /Line << /CA 0.5 >> >>"}));
  ASSERT_NE(pDoc, nullptr);
  CPDF_Page* pPage = PageOf(pDoc, 0);
  CPDF_Dictionary* pResources = pPage->GetFormDict()->GetDict("Resources");
  auto keys = [](CPDF_Dictionary* pDict) {
    std::vector<std::string> out;
    FX_POSITION pos = pDict ? pDict->GetStartPos() : nullptr;
    while (pos) {
      CFX_ByteString key;
      pDict->GetNextElement(pos, key);
      out.push_back(key.c_str());
    }
    return out;
  };
  auto render = [&](IPDE_PDShowElementFilter* pFilter) {
    CPDE_PDPreviewPage snapshot;
    snapshot.LoadFromDocument(0, pDoc);
    FX_RECT rect(0, 0, 600, 600);
    CPDF_RenderOptions options;
    EXPECT_EQ(snapshot.Layout(rect, &options, pFilter, 1), 1);
    auto target = std::make_unique<CFX_DIBitmap>();
    target->Create(600, 600, FXDIB_Argb);
    target->Clear(0xFFFFFFFF);
    CFX_FxgeDevice device;
    EXPECT_TRUE(device.Attach(target.get()));
    snapshot.DrawContent(&device);
    return target;
  };
  HideWatermarks filter;
  auto whole = render(nullptr);
  auto kept = render(&filter);
  auto rgb = [](const std::unique_ptr<CFX_DIBitmap>& b, int x, int y) { return b->GetPixel(x, y) & 0xFFFFFF; };
  EXPECT_EQ(rgb(whole, 150, 150), 0u);
  EXPECT_EQ(rgb(kept, 150, 150), 0xFFFFFFu) << "the hidden square";
  const Rgb half = {qRed(rgb(kept, 450, 150)), qGreen(rgb(kept, 450, 150)), qBlue(rgb(kept, 450, 150))};
  EXPECT_TRUE(Near(half, {255, 128, 128})) << half[0] << " " << half[1] << " " << half[2];
  for (const auto& [x, y, what] : {std::tuple{450, 150, "the square's transparency"},
                                   std::tuple{350, 500, "the frame's colour and width"},
                                   std::tuple{353, 500, "the frame's width"}})
    EXPECT_EQ(rgb(kept, x, y), rgb(whole, x, y)) << what;
  EXPECT_EQ(rgb(kept, 350, 500), 0x0000FFu);
  // Writing the kept objects named nothing new in the document's resources.
  EXPECT_EQ(keys(pResources), (std::vector<std::string>{"ExtGState", "Font"}));
  EXPECT_EQ(keys(pResources->GetDict("ExtGState")), (std::vector<std::string>{"Half", "Line"}));
  EXPECT_EQ(keys(pResources->GetDict("Font")), std::vector<std::string>{"F1"});
}

TEST_F(LivePreviewTest, ExtraMatrixDrawsTheImageScaledAboutTheCentre) {
  IPDE_PEDocument* pDoc = OpenBytes("black.pdf", PagesPdf({{"/MediaBox [0 0 400 400]", "0 g 0 0 400 400 re f"}}));
  ASSERT_NE(pDoc, nullptr);
  CPDE_PDPreviewPage snapshot;
  snapshot.LoadFromDocument(0, pDoc);
  FX_RECT rect(0, 0, 200, 200);
  CPDF_RenderOptions options;
  ASSERT_EQ(snapshot.Layout(rect, &options, nullptr, 1), 1);
  const CFX_Matrix half(0.5f, 0, 0, 0.5f, 100, 100);
  snapshot.SetExtraMatrix(&half);
  CFX_DIBitmap target;
  ASSERT_TRUE(target.Create(200, 200, FXDIB_Argb));
  target.Clear(0xFFFFFFFF);
  CFX_FxgeDevice device;
  ASSERT_TRUE(device.Attach(&target));
  snapshot.DrawContent(&device);
  EXPECT_EQ(target.GetPixel(100, 100) & 0xFFFFFF, 0u);
  EXPECT_EQ(target.GetPixel(52, 52) & 0xFFFFFF, 0u);
  EXPECT_EQ(target.GetPixel(147, 147) & 0xFFFFFF, 0u);
  EXPECT_EQ(target.GetPixel(45, 100) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(target.GetPixel(100, 155) & 0xFFFFFF, 0xFFFFFFu);
  snapshot.SetExtraMatrix(nullptr);
  EXPECT_EQ(snapshot.GetExtraMatrix(), nullptr);
}

TEST_F(LivePreviewTest, ControlRendersOncePerPageAndNeverTakesTabFocus) {
  IPDE_PEDocument* pDoc = OpenBytes("three.pdf", ThreePages());
  ASSERT_NE(pDoc, nullptr);
  auto preview = Preview(pDoc, 200, 200);
  CPDE_PDPreviewPage* pFirst = preview->GetPreviewPage();
  ASSERT_NE(pFirst, nullptr);
  EXPECT_EQ(pFirst->GetRenderCount(), 1);
  EXPECT_EQ(preview->SetPage(0), 1);
  EXPECT_EQ(preview->GetPreviewPage(), pFirst) << "the same page is not laid out again";
  EXPECT_EQ(pFirst->GetRenderCount(), 1);
  EXPECT_EQ(preview->SetPage(2), 1);
  EXPECT_EQ(preview->GetPreviewPage()->GetRenderCount(), 1);
  EXPECT_EQ(preview->GetPageCount(), 3);
  EXPECT_FALSE(preview->focusPolicy() & Qt::TabFocus);
  // Without a theme the surround is the palette's button-shadow colour.
  const QImage image = preview->RenderToImage();
  EXPECT_TRUE(Near(PixelOf(image, 2, 100), RgbOf(preview->palette().color(QPalette::Dark)), 1));
  // The frame around the page in the window-frame colour.
  const FX_RECT r = preview->GetPreviewPage()->GetRect();
  EXPECT_TRUE(Near(PixelOf(image, r.left - 1, (r.top + r.bottom) / 2),
                   RgbOf(preview->palette().color(QPalette::WindowText)), 1));
}

TEST_F(LivePreviewTest, SplitViewShowsTopAndBottomWithTornEdges) {
  // A tall page: red at the top, blue at the bottom, white between.
  IPDE_PEDocument* pDoc = OpenBytes(
      "tall.pdf", PagesPdf({{"/MediaBox [0 0 100 1000]", "1 0 0 rg 0 980 100 20 re f 0 0 1 rg 0 0 100 20 re f"}}));
  ASSERT_NE(pDoc, nullptr);
  auto preview = Preview(pDoc, 200, 200, 1);
  ASSERT_TRUE(preview->IsTopClipNeeded());
  ASSERT_TRUE(preview->IsBottomClipNeeded());
  const QImage image = preview->RenderToImage();
  const Rgb frame = RgbOf(preview->palette().color(QPalette::WindowText));
  const Rgb surround = RgbOf(preview->palette().color(QPalette::Dark));
  EXPECT_TRUE(Near(PixelOf(image, 100, 20), kRed)) << "the top of the page above the tear";
  EXPECT_TRUE(Near(PixelOf(image, 100, 190), {0, 0, 255})) << "the bottom of the page below it";
  // half = 200 / 2 - 4 = 96: the strip between shows the surround.
  EXPECT_TRUE(Near(PixelOf(image, 100, 102), surround, 1));
  // The zig-zag runs along the upper region's lower edge, from (0, 96)
  // down to (5 * 1 - 1, 96 + 4) and back up.
  int zigzag = 0;
  for (int y = 95; y <= 101; ++y)
    for (int x = 0; x <= 10; ++x) zigzag += Near(PixelOf(image, x, y), frame, 1);
  EXPECT_GE(zigzag, 4);
  // Triangles hang below the upper edge: their tips show the page.
  EXPECT_TRUE(Near(PixelOf(image, 15, 98), kWhite));
  // The bottom region's notches: semicircles bitten out of its top edge at
  // x = 5 + 10k, so the surround shows there and the page between.
  EXPECT_TRUE(Near(PixelOf(image, 15, 106), surround, 1));
  EXPECT_TRUE(Near(PixelOf(image, 20, 108), kWhite));
  EXPECT_TRUE(Near(PixelOf(image, 15, 112), kWhite));

  // A page shorter than half the control: both copies unclipped.
  IPDE_PEDocument* pWide = OpenBytes("wide.pdf", PagesPdf({{"/MediaBox [0 0 1000 100]", ""}}));
  auto wide = Preview(pWide, 200, 200, 1);
  EXPECT_FALSE(wide->IsTopClipNeeded());
  EXPECT_FALSE(wide->IsBottomClipNeeded());
}

TEST_F(LivePreviewTest, ContentHiddenForViewingStaysHidden) {
  const std::string page = "/Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /Properties << /L 5 0 R >> >> /Contents 4 0 R";
  const std::string content = "0 g 0 0 100 200 re f /OC /L BDC 100 0 100 200 re f EMC";
  IPDE_PEDocument* pDoc = OpenBytes(
      "layers.pdf", fvtest::MakePdfBytes({"<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [5 0 R] /D << /OFF [5 0 R] >> >> >>",
                                          "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", "<< " + page + " >>",
                                          StreamObject("", content), "<< /Type /OCG /Name (Hidden) >>"}));
  ASSERT_NE(pDoc, nullptr);
  auto preview = Preview(pDoc, 202, 202);
  const QImage image = preview->RenderToImage();
  EXPECT_TRUE(Near(PixelOf(image, 50, 100), kBlack));
  EXPECT_TRUE(Near(PixelOf(image, 150, 100), kWhite));
}

class DrawerTest : public LivePreviewTest {
 protected:
  // A square page with a black square in its middle.
  IPDE_PEDocument* OpenSquare() {
    return OpenBytes("square.pdf", PagesPdf({{"/MediaBox [0 0 400 400]", "0 g 150 150 100 100 re f"},
                                             {"/MediaBox [0 0 400 400]", ""}}));
  }
  // A solid red picture file.
  std::string RedPicture() {
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::red);
    const std::string path = Path("red.png");
    image.save(QString::fromStdString(path));
    return path;
  }
};

TEST_F(DrawerTest, WatermarkLandsUnderOrOverThePageContentOnce) {
  IPDE_PEDocument* pDoc = OpenSquare();
  ASSERT_NE(pDoc, nullptr);
  PDE_WARTEMARK_SETTINS settings(module_);
  settings.m_SourceKind = 3;
  settings.m_SourceFile.fileName = CFX_WideString::FromUTF8(RedPicture());
  settings.m_Opacity = 0.5f;
  CPDE_PDWatermarkView view(&settings, app_.get());
  ASSERT_EQ(view.LoadSourceFile(module_), 1);
  EXPECT_EQ(settings.m_SourceFile.fileKind, 1);
  auto preview = Preview(pDoc, 202, 202);
  preview->AddPreDraw(&view);
  preview->AddPostDraw(&view);
  for (int onTop : {0, 1}) {
    SCOPED_TRACE(onTop);
    settings.m_OnTop = onTop;
    const QImage image = preview->RenderToImage();
    // Half-transparent red over black once: 127; beneath the black: black.
    EXPECT_TRUE(Near(PixelOf(image, 101, 101), onTop ? Rgb{128, 0, 0} : kBlack, 20));
    // Beside the square: red over white, half strength.
    EXPECT_TRUE(Near(PixelOf(image, 60, 101), {255, 128, 128}, 20));
  }
  // A zero scale draws nothing.
  const QImage blank = [&] {
    CPDE_PD_DynamicPreview plain(pDoc, module_);
    plain.resize(202, 202);
    plain.PreSubclassWindow();
    return plain.RenderToImage();
  }();
  for (float scale : {0.0f, 0.0005f}) {
    settings.m_Scale = scale;
    EXPECT_EQ(preview->RenderToImage(), blank) << scale;
  }
}

TEST_F(DrawerTest, WatermarkTextIsDrawnInAnyFaceTheFontMapGives) {
  IPDE_PEDocument* pDoc = OpenSquare();
  ASSERT_NE(pDoc, nullptr);
  PDE_WARTEMARK_SETTINS settings(module_);
  settings.m_Text = u"Draft";
  settings.m_Opacity = 1;
  settings.m_Color = 0x0000FF;
  CPDE_PDWatermarkView view(&settings, app_.get());
  auto preview = Preview(pDoc, 202, 202);
  preview->AddPostDraw(&view);
  // A face the system lacks still shows the text (the font map gives a
  // substitute face, as it does for the element itself).
  for (const char16_t* face : {u"Helvetica", u"No Such Face 4711"}) {
    settings.m_FontName = face;
    const QImage image = preview->RenderToImage();
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) red += Near(PixelOf(image, x, y), kRed, 40);
    EXPECT_GT(red, 50) << CFX_WideString(face).UTF8Encode().c_str();
  }
}

TEST_F(DrawerTest, ColourBackgroundFillsTheTurnedPageAsShown) {
  IPDE_PEDocument* pDoc = OpenBytes("letter90.pdf", PagesPdf({{"/MediaBox [0 0 612 792] /Rotate 90", ""}}));
  ASSERT_NE(pDoc, nullptr);
  _tagPDE_PD_BGSETTINGS settings(module_);
  settings.m_Color = 0x0000FF;
  settings.m_Opacity = 1;
  settings.m_Scale = 1;
  CPDE_PDBackgroundView view;
  view.SetSettings(&settings);
  auto preview = Preview(pDoc, 202, 202);
  preview->AddPreDraw(&view);
  const QImage image = preview->RenderToImage();
  const FX_RECT r = preview->GetPreviewPage()->GetRect();
  ASSERT_GT(r.Width(), r.Height());
  for (auto [x, y] : {std::pair{r.left + 1, r.top + 1}, {r.right - 2, r.top + 1}, {r.left + 1, r.bottom - 2},
                      {r.right - 2, r.bottom - 2}, {(r.left + r.right) / 2, (r.top + r.bottom) / 2}})
    EXPECT_TRUE(Near(PixelOf(image, x, y), kRed)) << x << "," << y;
}

TEST_F(DrawerTest, CurrentImageKeepsTheFoundPicture) {
  _tagPDE_PD_BGSETTINGS settings(module_);
  settings.m_SourceKind = 3;
  settings.m_SourceFile.fileName = u"currentimage";
  CPDE_PDBackgroundView view;
  view.SetSettings(&settings);
  auto bitmap = std::make_unique<CFX_DIBitmap>();
  ASSERT_TRUE(bitmap->Create(8, 8, FXDIB_Argb));
  const CFX_DIBitmap* pFound = bitmap.get();
  view.OnSourceFound(std::move(bitmap));
  EXPECT_EQ(view.LoadSourceFile(module_), 0);
  ASSERT_NE(view.GetSource(), nullptr);
  EXPECT_EQ(view.GetSource()->GetBitmap(), pFound);
  EXPECT_TRUE(platform::GetModalService() != nullptr);
}

TEST_F(DrawerTest, NewPdfSourceOpensAtItsFirstPageWhateverPageTheSettingsKeep) {
  // Two pages of different sizes, so the bitmap tells which one is shown.
  const std::string path = Path("two-sizes.pdf");
  std::ofstream(path, std::ios::binary) << PagesPdf({{"/MediaBox [0 0 120 80]", ""}, {"/MediaBox [0 0 60 90]", ""}});
  for (int kept : {0, 1, 5}) {
    SCOPED_TRACE(kept);
    _tagPDE_PD_BGSETTINGS settings(module_);
    settings.m_SourceKind = 3;
    settings.m_SourceFile.fileName = CFX_WideString::FromUTF8(path);
    settings.m_SourceFile.pageIndex = kept;  // left by an earlier source
    CPDE_PDBackgroundView view;
    view.SetSettings(&settings);
    ASSERT_EQ(view.LoadSourceFile(module_), 1);
    EXPECT_EQ(settings.m_SourceFile.fileKind, 2);
    ASSERT_NE(view.GetSource(), nullptr);
    EXPECT_EQ(view.GetSource()->GetBitmapWidth(), 120);
    EXPECT_EQ(view.GetSource()->GetBitmapHeight(), 80);
    // Turning to the second page shows it and keeps its index.
    view.SetSourcePage(1);
    EXPECT_EQ(view.GetSource()->GetBitmapWidth(), 60);
    EXPECT_EQ(settings.m_SourceFile.pageIndex, 1);
  }
}

TEST_F(DrawerTest, HeaderShowsEachPreviewedPagesNumber) {
  IPDE_PEDocument* pDoc = OpenSquare();
  ASSERT_NE(pDoc, nullptr);
  _tagPDE_PD_HAFSETTINGS settings(module_);
  settings.m_FontName = u"Helvetica";
  settings.m_FontSize = 24;
  CPDE_PDHeaderFooterView view(&settings, app_.get());
  auto preview = Preview(pDoc, 202, 202);
  preview->AddPostDraw(&view);
  preview->SetPage(1);
  settings.m_HeaderCenter = u"<<1>>";
  const QImage macro = preview->RenderToImage();
  settings.m_HeaderCenter = u"2";
  EXPECT_EQ(preview->RenderToImage(), macro);
  settings.m_HeaderCenter = u"1";
  EXPECT_NE(preview->RenderToImage(), macro);
}

TEST_F(DrawerTest, MarginGuidesFollowThePagesTurn) {
  // Rows of the table: (q, left edge, right edge, top edge, bottom edge) for
  // the box 0..612 x 0..792 and margins top 10, left 20, bottom 30, right 40.
  struct Row {
    int q;
    PDE_MarginEdges edges;
  } rows[] = {{0, {20, 572, 782, 30}}, {1, {10, 582, 752, 20}}, {2, {40, 592, 762, 10}}, {3, {30, 602, 772, 40}}};
  for (const Row& row : rows) {
    const PDE_MarginEdges e = MarginEdgesFor(row.q, 0, 612, 0, 792, 10, 20, 30, 40);
    EXPECT_EQ(e.left, row.edges.left) << row.q;
    EXPECT_EQ(e.right, row.edges.right) << row.q;
    EXPECT_EQ(e.top, row.edges.top) << row.q;
    EXPECT_EQ(e.bottom, row.edges.bottom) << row.q;
  }
  // On screen: a Letter page turned a quarter, in a control one pixel per
  // point; the guide at page x = left + top margin shows as a horizontal
  // dotted blue line.
  IPDE_PEDocument* pDoc = OpenBytes("guides.pdf", PagesPdf({{"/MediaBox [0 0 612 792] /Rotate 90", ""}}));
  ASSERT_NE(pDoc, nullptr);
  _tagPDE_PD_HAFSETTINGS settings(module_);
  settings.m_TopMargin = 100;
  CPDE_PDHeaderFooterView view(&settings, app_.get());
  auto preview = Preview(pDoc, 794, 794);
  preview->AddPostDraw(&view);
  const QImage image = preview->RenderToImage();
  CFX_Matrix shown;
  preview->GetPreviewPage()->GetDisplayMatrix(shown, 1);
  float x = 100, y = 400;
  shown.TransformPoint(x, y);
  const int row = static_cast<int>(y);
  int blue = 0;
  for (int px = 200; px < 600; ++px) blue += Near(PixelOf(image, px, row), {0, 0, 255}, 1);
  EXPECT_GT(blue, 150) << "a dotted line along row " << row;
}

}  // namespace
}  // namespace pdtest
