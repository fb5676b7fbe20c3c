// What the page writers put into a page: path, clip and colour operators,
// image XObjects with their placements, the image queue and its merge, the
// capture areas of GDI punt mode, and gradient shadings.

#include <gtest/gtest.h>

#include <cmath>
#include <jpeglib.h>
#include <zlib.h>

#include <cstring>
#include <functional>
#include <random>
#include <regex>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/fx_codec_jpeg.h"
#include "platform/ddi/engine_objects.h"
#include "platform/ddi/engine_services.h"
#include "printer/core/settings_names.h"
#include "printer/driver/CFXC_JobContext.h"
#include "printer/driver/PDEV.h"
#include "printer/driver/image_writer.h"
#include "printer/driver/path_writer.h"
#include "printer/driver/pdf_encoders.h"
#include "printer/driver/shading_writer.h"
#include "printer/driver/spoolix_drv_entry.h"
#include "printer/driver/srgb_profile.h"
#include "printer/driver/tests/driver_session.h"
#include "printer/driver/tests/text_job.h"
#include "testing/ScopedTempDir.h"

namespace {

using platform::ddi::BrushObject;
using platform::ddi::ClipObject;
using platform::ddi::PathObject;
using platform::ddi::XformObject;
using platform::ddi::XlateObject;

constexpr FLONG kClosedFigure = PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE;

POINTFIX Fix(LONG x, LONG y) { return POINTFIX{x * 16, y * 16}; }

// A job context on its own: a page of the given size at 300 dpi (s = 0.24)
// whose objects go into a file.
class PageJob {
 public:
  explicit PageJob(BOOL punt = FALSE, LONG width = 2480, LONG height = 3300) {
    job_ = std::make_unique<CFXC_JobContext>(nullptr);
    job_->m_nPageWidth = width;
    job_->m_nPageHeight = height;
    job_->m_dFactor = 0.24;
    job_->m_bGDIPunt = punt;
    job_->m_nColorSpaceObjNum = 2;
    job_->m_nObjectCount = 3;
    path_ = dir_.Child("page.pdf");
    EXPECT_TRUE(job_->m_File.Create(path_));
    ResetGraphicsCache(job_.get());
  }
  CFXC_JobContext* operator->() { return job_.get(); }
  CFXC_JobContext* get() { return job_.get(); }
  std::string& Content() { return job_->GetPageContent(); }
  // What was written as objects (the file so far).
  std::string Objects() {
    job_->m_File.Commit();
    return driver_test::ReadFile(path_);
  }

 private:
  fvtest::ScopedTempDir dir_;
  std::unique_ptr<CFXC_JobContext> job_;
  std::string path_;
};

using text_test::Count;
using text_test::FindObject;
using text_test::Inflate;
using text_test::Unfilter;
using text_test::WrittenObject;

// A bitmap surface of the format from rows (top first), or one holding
// compressed PNG or JPEG bytes, locked.
struct Surface {
  Surface(LONG w, LONG h, ULONG format, const std::vector<uint8_t>& rows, LONG stride) {
    hsurf = platform::ddi::CreateSurfaceFromRows(w, h, format, rows.data(), stride);
    so = EngLockSurface(hsurf);
  }
  Surface(ULONG format, const std::string& bytes, LONG w, LONG h) {
    hsurf = platform::ddi::CreateCompressedSurface(format, bytes.data(), static_cast<ULONG>(bytes.size()), w, h);
    so = EngLockSurface(hsurf);
  }
  ~Surface() {
    EngUnlockSurface(so);
    EngDeleteSurface(hsurf);
  }
  HSURF hsurf = nullptr;
  SURFOBJ* so = nullptr;
};

// Brushes given in CMYK are painted in device CMYK inside a bracket of
// their own: the page's RGB colours and the cache stay as they were.
TEST(PathWriter, CmykBrushesPaintInCmyk) {
  PageJob job;
  PathObject square;
  square.AddRecord(kClosedFigure, {Fix(100, 200), Fix(200, 200), Fix(200, 300), Fix(100, 300)});
  BrushObject red(0x0000FF);
  BrushObject cyan(0xFFFF00);
  cyan.SetCmyk(0xFF000000);
  DrawPath(job.get(), nullptr, &square, nullptr, nullptr, &red, nullptr, nullptr, 0x0D0D, FP_ALTERNATEMODE);
  DrawPath(job.get(), nullptr, &square, nullptr, nullptr, &cyan, nullptr, nullptr, 0x0D0D, FP_ALTERNATEMODE);
  DrawPath(job.get(), nullptr, &square, nullptr, nullptr, &red, nullptr, nullptr, 0x0D0D, FP_ALTERNATEMODE);
  const std::string path = "24 744 m 48 744 l 48 720 l 24 720 l h f* ";
  EXPECT_EQ(job.Content(), "0.24 w [] 0 d 1 0 0 sc " + path + "\nq 1 0 0 0 k " + path + "Q \n" + path + "\n");
  // Solid rectangles too; PDF/A-1b files keep the RGB.
  job.Content().clear();
  EXPECT_TRUE(FillRect(job.get(), nullptr, RECTL{0, 0, 10, 10}, &cyan, 0xF0F0));
  EXPECT_EQ(job.Content(), "q 1 0 0 0 k 0 789.6 2.4 2.4 re f Q\n");
  PageJob archive;
  archive->m_bPDFA1B = 1;
  EXPECT_TRUE(FillRect(archive.get(), nullptr, RECTL{0, 0, 10, 10}, &cyan, 0xF0F0));
  EXPECT_EQ(archive.Content(), "0 1 1 sc 0 789.6 2.4 2.4 re f\n");
}

TEST(PathWriter, OperatorsForPathsLinesAndRectangles) {
  struct Case {
    const char* what;
    std::function<void(PageJob&)> draw;
    std::string content;
  };
  const std::vector<Case> cases = {
      {"the filled square",
       [](PageJob& job) {
         PathObject square;
         square.AddRecord(kClosedFigure, {Fix(100, 200), Fix(200, 200), Fix(200, 300), Fix(100, 300)});
         BrushObject red(0x0000FF);
         DrawPath(job.get(), nullptr, &square, nullptr, nullptr, &red, nullptr, nullptr, 0x0D0D,
                  FP_ALTERNATEMODE);
       },
       "0.24 w [] 0 d 1 0 0 sc 24 744 m 48 744 l 48 720 l 24 720 l h f* \n"},
      {"colour 0x000080FF and a repeated brush",
       [](PageJob& job) {
         PathObject line;
         line.AddRecord(PD_BEGINSUBPATH | PD_ENDSUBPATH, {Fix(0, 0), Fix(10, 0)});
         BrushObject orange(0x000080FF);
         for (int i = 0; i < 2; ++i)
           DrawPath(job.get(), nullptr, &line, nullptr, &orange, nullptr, nullptr, nullptr, 0x0D0D, 0);
       },
       "0.24 w [] 0 d 1 0.502 0 SC 0 792 m 2.4 792 l S \n0 792 m 2.4 792 l S \n"},
      {"a geometric pen with a transform, then the colour again",
       [](PageJob& job) {
         PathObject line;
         line.AddRecord(PD_BEGINSUBPATH | PD_ENDSUBPATH, {Fix(100, 200), Fix(200, 200)});
         BrushObject black(0);
         LINEATTRS pen = {};
         pen.fl = LA_GEOMETRIC;
         pen.elWidth.e = 2;
         pen.iEndCap = ENDCAP_ROUND;
         pen.iJoin = JOIN_MITER;
         pen.eMiterLimit = 4;
         XformObject twice(XFORML{2, 0, 0, 2, 0, 0});
         DrawPath(job.get(), nullptr, &line, &twice, &black, nullptr, nullptr, &pen, 0x0D0D, 0);
         DrawPath(job.get(), nullptr, &line, nullptr, &black, nullptr, nullptr, nullptr, 0x0D0D, 0);
       },
       "q 0.24 0 0 -0.24 0 792 cm 4 w 1 J 0 j 4 M [] 0 d 0 0 0 SC 100 200 m 200 200 l S Q \n"
       "0.24 w [] 0 d 0 0 0 SC 24 744 m 48 744 l S \n"},
      {"a cosmetic pen, winding stroke and fill, mixes 1 and 16",
       [](PageJob& job) {
         PathObject square;
         square.AddRecord(kClosedFigure, {Fix(0, 0), Fix(10, 0), Fix(10, 10)});
         BrushObject any(0x123456);
         LINEATTRS pen = {};
         pen.elWidth.l = 3;
         DrawPath(job.get(), nullptr, &square, nullptr, &any, &any, nullptr, &pen, 0x1001,
                  FP_WINDINGMODE);
       },
       "0.72 w 0 J 0 j [] 0 d 0 0 0 SC 1 1 1 sc 0 792 m 2.4 792 l 2.4 789.6 l h B \n"},
      {"an outline of eight points drawn again, moved, stays in the page",
       [](PageJob& job) {
         BrushObject red(0x0000FF);
         for (LONG x : {0, 100}) {
           PathObject outline;
           outline.AddRecord(kClosedFigure, {Fix(x, 0), Fix(x + 10, 0), Fix(x + 20, 0), Fix(x + 30, 0),
                                             Fix(x + 30, 10), Fix(x + 20, 10), Fix(x + 10, 10), Fix(x, 10)});
           DrawPath(job.get(), nullptr, &outline, nullptr, nullptr, &red, nullptr, nullptr, 0x0D0D,
                    FP_ALTERNATEMODE);
         }
       },
       "0.24 w [] 0 d 1 0 0 sc 0 792 m 2.4 792 l 4.8 792 l 7.2 792 l 7.2 789.6 l 4.8 789.6 l 2.4 789.6 l "
       "0 789.6 l h f* \n24 792 m 26.4 792 l 28.8 792 l 31.2 792 l 31.2 789.6 l 28.8 789.6 l 26.4 789.6 l "
       "24 789.6 l h f* \n"},
      {"a line, then one with mix 11 (nothing)",
       [](PageJob& job) {
         BrushObject blue(0xFF0000);
         DrawLine(job.get(), nullptr, 0, 0, 100, 0, &blue, 0x0D0D);
         DrawLine(job.get(), nullptr, 0, 0, 100, 50, &blue, 0x0B0B);
       },
       "0 0 1 SC 0.24 w [] 0 d 0.12 791.88 m 24.12 791.88 l S "},
      {"solid rectangles by ROP",
       [](PageJob& job) {
         BrushObject green(0x00FF00);
         const RECTL r{100, 100, 200, 150};
         for (ROP4 rop : {0x00u, 0x0Fu, 0xF0u, 0xFFu}) FillRect(job.get(), nullptr, r, &green, rop);
       },
       "0 0 0 sc 24 756 24 12 re f\n1 0 1 sc 24 756 24 12 re f\n0 1 0 sc 24 756 24 12 re f\n"
       "1 1 1 sc 24 756 24 12 re f\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PageJob job;
    c.draw(job);
    EXPECT_EQ(job.Content(), c.content);
    EXPECT_TRUE(job->m_DirtyRects.empty());
  }
}

// Mixes without a vector form leave the area to the capture (GDI punt mode)
// or write nothing; pattern brushes and other ROPs are not handled as
// rectangles.
TEST(PathWriter, CallsWithoutVectorFormWriteNothing) {
  for (BOOL punt : {FALSE, TRUE}) {
    SCOPED_TRACE(punt ? "GDI punt mode" : "vectors");
    PageJob job(punt);
    PathObject square;
    square.AddRecord(kClosedFigure, {Fix(10, 10), Fix(20, 10), Fix(20, 20)});
    BrushObject brush(0x00FF00);
    // The stroke's XOR mix decides, whatever the fill's mix; its area is
    // left to the capture only in GDI punt mode.
    DrawPath(job.get(), nullptr, &square, nullptr, &brush, &brush, nullptr, nullptr, 0x0D06, 1);
    EXPECT_EQ(job->m_DirtyRects.size(), punt ? 1u : 0u);
    job->m_DirtyRects.clear();
    DrawLine(job.get(), nullptr, 5, 5, 40, 30, &brush, 0x0606);
    ASSERT_EQ(job->m_DirtyRects.size(), 1u);
    EXPECT_EQ(job->m_DirtyRects[0].bottom, 30);
    job->m_DirtyRects.clear();
    DrawLine(job.get(), nullptr, 5, 5, 40, 5, &brush, 0x0606);  // no area
    EXPECT_TRUE(job->m_DirtyRects.empty());
    auto pattern = BrushObject::MakePattern(
        platform::ddi::CreateSurfaceFromRows(1, 1, BMF_24BPP, std::vector<uint8_t>(4).data(), 4),
        nullptr);
    EXPECT_FALSE(FillRect(job.get(), nullptr, RECTL{0, 0, 5, 5}, pattern.get(), 0xF0));
    EXPECT_FALSE(FillRect(job.get(), nullptr, RECTL{0, 0, 5, 5}, &brush, 0x5A));
    EXPECT_EQ(job.Content(), "");
  }
}

TEST(PathWriter, LineWidthKeepsItsSignInTheCache) {
  PageJob job;
  std::string s;
  SetLineWidth(job.get(), s, -0.5);
  SetLineWidth(job.get(), s, -0.5);
  SetLineWidth(job.get(), s, 0.5);
  EXPECT_EQ(s, "0.5 w 0.5 w ");
  EXPECT_EQ(job->m_dLineWidth, 0.5);
}

TEST(PathWriter, ClipBracketsOpenAndCloseWithTheClip) {
  PageJob job(FALSE, 2550, 3300);
  BrushObject red(0x0000FF);
  PathObject square;
  square.AddRecord(kClosedFigure, {Fix(10, 10), Fix(20, 10), Fix(20, 20)});
  auto fill = [&] {
    DrawPath(job.get(), nullptr, &square, nullptr, nullptr, &red, nullptr, nullptr, 0x0D0D, 1);
  };
  // A region clip on Letter: its bounds, then its rectangles as a path.
  auto region = ClipObject::MakeRegion({RECTL{0, 0, 2550, 1650}, RECTL{0, 1650, 2550, 3300}}, 7);
  const RECTL bounds{10, 10, 20, 20};
  UpdateClip(job.get(), nullptr, region.get(), &bounds);
  EXPECT_EQ(job.Content(),
            "q 0 0 612 792 re W* n 0 792 m 612 792 l 612 396 l 0 396 l h 0 396 m 612 396 l "
            "612 0 l 0 0 l h W* n\n");
  EXPECT_EQ(job->m_nClipId, 7);
  fill();
  // The same clip again writes nothing; the colour stays known.
  UpdateClip(job.get(), nullptr, region.get(), &bounds);
  fill();
  EXPECT_EQ(Count(job.Content(), " sc "), 1);
  // A rectangle that holds the drawing, one pixel short on the right and
  // bottom, needs no clip: the open bracket closes and the colour is
  // written again.
  auto rect = ClipObject::MakeRect(RECTL{5, 5, 19, 19});
  job.Content().clear();
  UpdateClip(job.get(), nullptr, rect.get(), &bounds);
  EXPECT_EQ(job.Content(), "Q ");
  EXPECT_EQ(job->m_nClipId, 0);
  fill();
  EXPECT_EQ(Count(job.Content(), " sc "), 1);
  // Text passes no bounds: any rectangle clip opens a bracket (iUniq 0
  // gives the identifier -1).
  job.Content().clear();
  UpdateClip(job.get(), nullptr, rect.get(), nullptr);
  EXPECT_EQ(job.Content(), "q 1.2 787.44 3.36 3.36 re W* n 1.2 790.8 m 4.56 790.8 l "
                           "4.56 787.44 l 1.2 787.44 l h W* n\n");
  EXPECT_EQ(job->m_nClipId, -1);
}

// An outline clip: its bounds, then its outline point for point in page
// space (no shift of the origin), closed by its own fill rule. A winding
// outline that overlaps itself must not get even-odd holes.
TEST(PathWriter, OutlineClipsKeepTheirPointsAndFillRule) {
  PathObject outline;
  // Two overlapping squares, the second starting a sixteenth of a pixel
  // right of x = 20: 20.0625 pixels are 4.815 points, written as such.
  outline.AddRecord(kClosedFigure, {Fix(10, 10), Fix(30, 10), Fix(30, 30), Fix(10, 30)});
  outline.AddRecord(kClosedFigure, {POINTFIX{20 * 16 + 1, 11 * 16}, Fix(40, 11), Fix(40, 40), Fix(20, 40)});
  const std::string box = "q 2.4 782.4 7.2 7.2 re W* n ";
  const std::string points =
      "2.4 789.6 m 7.2 789.6 l 7.2 784.8 l 2.4 784.8 l h "
      "4.815 789.36 m 9.6 789.36 l 9.6 782.4 l 4.8 782.4 l h ";
  const struct {
    bool evenOdd;
    const char* close;
  } cases[] = {{false, "W n\n"}, {true, "W* n\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.close);
    PageJob job(FALSE, 2550, 3300);
    auto clip = ClipObject::MakeOutline(RECTL{10, 10, 40, 40}, outline, c.evenOdd, 3);
    UpdateClip(job.get(), nullptr, clip.get(), nullptr);
    EXPECT_EQ(job.Content(), box + points + c.close);
    EXPECT_EQ(job->m_nClipId, 3);
    // The same outline again writes nothing; the same outline with the
    // other rule is another clip.
    UpdateClip(job.get(), nullptr, clip.get(), nullptr);
    EXPECT_EQ(job.Content(), box + points + c.close);
    auto other = ClipObject::MakeOutline(RECTL{10, 10, 40, 40}, outline, !c.evenOdd, 3);
    job.Content().clear();
    UpdateClip(job.get(), nullptr, other.get(), nullptr);
    EXPECT_EQ(job.Content(), "Q " + box + points + (c.evenOdd ? "W n\n" : "W* n\n"));
  }
}

// A clip given again is known by its bounds, rule, points and page
// space, not by its identifier: outlines that differ in one point, or the
// same one on a page of another height, are written each as it is.
TEST(PathWriter, ClipsGivenAgainAreComparedPointForPoint) {
  PathObject a, b;
  a.AddRecord(kClosedFigure, {Fix(10, 10), Fix(30, 10), Fix(30, 30), Fix(10, 30)});
  b.AddRecord(kClosedFigure, {Fix(10, 10), Fix(30, 10), Fix(30, 30), Fix(10, 29)});
  auto clipA = ClipObject::MakeOutline(RECTL{10, 10, 30, 30}, a, false, 5);
  auto clipB = ClipObject::MakeOutline(RECTL{10, 10, 30, 30}, b, false, 5);
  const std::string box = "q 2.4 784.8 4.8 4.8 re W* n 2.4 789.6 m 7.2 789.6 l 7.2 784.8 l ";
  const std::string textA = box + "2.4 784.8 l h W n\n", textB = box + "2.4 785.04 l h W n\n";
  PageJob job(FALSE, 2550, 3300);
  const struct {
    ClipObject* clip;
    std::string content;
  } steps[] = {{clipA.get(), textA}, {clipA.get(), ""}, {clipB.get(), "Q " + textB},
               {clipA.get(), "Q " + textA}, {clipA.get(), ""}};
  for (const auto& step : steps) {
    job.Content().clear();
    UpdateClip(job.get(), nullptr, step.clip, nullptr);
    EXPECT_EQ(job.Content(), step.content);
  }
  // The same outline on a taller page lies elsewhere in page space.
  job->m_nPageHeight = 3400;
  job.Content().clear();
  UpdateClip(job.get(), nullptr, clipA.get(), nullptr);
  EXPECT_EQ(job.Content(), "Q q 2.4 808.8 4.8 4.8 re W* n 2.4 813.6 m 7.2 813.6 l 7.2 808.8 l 2.4 808.8 l h W n\n");
}

TEST(StreamNumbers, SixSignificantDigitsWithoutExponent) {
  const std::pair<double, const char*> cases[] = {
      {24, "24"},          {0.24, "0.24"},         {791.88, "791.88"},   {1.0 / 3, "0.333333"},
      {-2.5, "-2.5"},      {0.000015, "0.000015"}, {1234567, "1234570"}, {1e-12, "0.000000000001"},
      {-0.0000123456, "-0.0000123456"},
      // What a reader takes: no integer past 2^31 - 1, no "nan", no
      // hundreds of digits for a value next to 0.
      {1e30, "2147480000"}, {-3e12, "-2147480000"}, {NAN, "0"}, {-INFINITY, "0"},
      {4.9e-324, "0"}, {-1e-300, "0"}, {9.9e-13, "0"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(FormatStreamNumber(value), text) << value;
}

TEST(ImageWriter, PaletteImagesAndTheirColourSpaces) {
  // A 1-bit image with a black-and-white palette, written at once even with
  // JPEG allowed.
  {
    PageJob job;
    job->m_bImageCompress = TRUE;
    const std::vector<uint8_t> rows = {0xAA, 0, 0, 0, 0x55, 0, 0, 0};
    Surface bits(8, 2, BMF_1BPP, rows, 4);
    auto xlate = XlateObject::MakeTable({0x000000, 0xFFFFFF});
    DrawImage(job.get(), bits.so, xlate.get(), RECTL{0, 0, 80, 20}, RECTL{0, 0, 8, 2});
    EXPECT_EQ(job.Content(), "q 19.2 0 0 4.8 0 787.2 cm /Im4 Do Q\n");
    const WrittenObject o = FindObject(job.Objects(), 4);
    EXPECT_NE(o.dict.find("/ColorSpace [/Indexed 2 0 R 1 <000000FFFFFF> ]"), std::string::npos)
        << o.dict;
    EXPECT_NE(o.dict.find("/BitsPerComponent 1"), std::string::npos);
    EXPECT_EQ(o.dict.find("DCTDecode"), std::string::npos);
    EXPECT_TRUE(job->m_ImageQueue.empty());
  }
  // Data Flate cannot shrink is stored as it is.
  {
    PageJob job;
    std::vector<uint8_t> noise(64 * 64);
    std::mt19937 random(7);
    for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
    Surface bits(64, 64, BMF_8BPP, noise, 64);
    std::vector<ULONG> gray(256);
    for (ULONG i = 0; i < 256; ++i) gray[i] = i * 0x010101;
    auto xlate = XlateObject::MakeTable(gray);
    DrawImage(job.get(), bits.so, xlate.get(), RECTL{0, 0, 64, 64}, RECTL{0, 0, 64, 64});
    const WrittenObject o = FindObject(job.Objects(), 4);
    EXPECT_EQ(o.dict.find("/Filter"), std::string::npos) << o.dict;
    EXPECT_TRUE(o.data == std::string(noise.begin(), noise.end()));
  }
}

// Without JPEG compression an RGB picture goes as Flate: a smooth one as PNG
// rows (a gradient, whose filters leave next to nothing), a flat one as its
// samples, whichever is smaller.
TEST(ImageWriter, RgbImagesAreCompressedByTheSmallerForm) {
  std::vector<uint8_t> flat(64 * 64 * 3, 0x80), gradient(64 * 64 * 3);
  for (size_t p = 0; p < 64 * 64; ++p)
    for (size_t k = 0; k < 3; ++k) gradient[p * 3 + k] = static_cast<uint8_t>((p % 64) * (k + 1) + (p / 64) * 3);
  for (BOOL jpeg : {TRUE, FALSE}) {
    for (const std::vector<uint8_t>* rows : {&flat, &gradient}) {
      SCOPED_TRACE(testing::Message() << (jpeg ? "JPEG, " : "") << (rows == &flat ? "flat" : "gradient"));
      PageJob job;
      job->m_bImageCompress = jpeg;
      Surface bits(64, 64, BMF_24BPP, *rows, 192);
      XlateObject swap(XlateObject::Kind::SwapRB);
      DrawImage(job.get(), bits.so, &swap, RECTL{0, 0, 64, 64}, RECTL{0, 0, 64, 64});
      EXPECT_EQ(job->m_ImageQueue.size(), 1u);
      FlushPendingGraphics(job.get(), nullptr);
      const WrittenObject o = FindObject(job.Objects(), 4);
      EXPECT_NE(o.dict.find("/ColorSpace 2 0 R"), std::string::npos) << o.dict;
      if (jpeg) {
        EXPECT_NE(o.dict.find("DCTDecode"), std::string::npos) << o.dict;
        continue;
      }
      EXPECT_NE(o.dict.find("/Filter /FlateDecode"), std::string::npos) << o.dict;
      // The surface's rows are B, G, R: the picture's R, G, B are theirs turned.
      std::string expected;
      for (size_t p = 0; p < rows->size(); p += 3) expected += {char((*rows)[p + 2]), char((*rows)[p + 1]), char((*rows)[p])};
      const bool filtered = rows == &gradient;
      EXPECT_EQ(o.dict.find("/Predictor 15 /Colors 3 /BitsPerComponent 8 /Columns 64") != std::string::npos,
                filtered)
          << o.dict;
      EXPECT_TRUE((filtered ? Unfilter(Inflate(o.data), 192, 3) : Inflate(o.data)) == expected);
    }
  }
}

// RGB images wait in the queue; 500 in a row are merged into one picture of
// their bounds clipped to their union, or placed one by one.
TEST(ImageWriter, QueueMergesFiveHundredImages) {
  struct Case {
    int images;
    BYTE merge;
    int placements;
  };
  for (const Case c : {Case{499, 1, 499}, Case{500, 1, 1}, Case{500, 0, 500}}) {
    SCOPED_TRACE(testing::Message() << c.images << " images, MergeImages " << int(c.merge));
    PageJob job;
    job->m_bImageCompress = FALSE;
    job->m_bMergeImages = c.merge;
    std::vector<uint8_t> rows(4 * 4 * 3, 0x40);
    Surface bits(4, 4, BMF_24BPP, rows, 12);
    XlateObject swap(XlateObject::Kind::SwapRB);
    for (int i = 0; i < c.images; ++i) {
      const LONG x = (i % 25) * 10, y = (i / 25) * 10;
      DrawImage(job.get(), bits.so, &swap, RECTL{x, y, x + 4, y + 4}, RECTL{0, 0, 4, 4});
    }
    // The path that follows brings what waits into the page first.
    PathObject line;
    line.AddRecord(PD_BEGINSUBPATH | PD_ENDSUBPATH, {Fix(0, 0), Fix(10, 0)});
    BrushObject black(0);
    DrawPath(job.get(), nullptr, &line, nullptr, &black, nullptr, nullptr, nullptr, 0x0D0D, 0);
    EXPECT_EQ(Count(job.Content(), " Do Q\n"), c.placements);
    // The squares are one picture: stored once however often it is placed.
    EXPECT_EQ(job->m_PageImages.size(), 1u);
    EXPECT_EQ(Count(job.Objects(), "/Subtype /Image"), 1);
    EXPECT_LT(job.Content().find(" Do Q\n"), job.Content().find(" S \n"));
    if (c.placements == 1) {
      // One box 244 x 194 pixels at (0, 0), clipped to the 500 squares.
      EXPECT_EQ(job.Content().rfind("q\n", 0), 0u);
      EXPECT_NE(job.Content().find("W n\n58.56 0 0 46.56 0 745.44 cm\n/Im4 Do Q\n"),
                std::string::npos);
      const WrittenObject o = FindObject(job.Objects(), 4);
      EXPECT_NE(o.dict.find("/Width 244"), std::string::npos) << o.dict;
      EXPECT_NE(o.dict.find("/Height 194"), std::string::npos) << o.dict;
      const std::string pixels = Inflate(o.data);
      ASSERT_EQ(pixels.size(), 244u * 194 * 3);
      EXPECT_EQ(pixels[0], 0x40);                       // an image
      EXPECT_EQ(static_cast<uint8_t>(pixels[3 * 6]), 0xFF);  // white between them
    }
  }
}

TEST(ImageWriter, JpegDataPassesThrough) {
  for (bool gray : {true, false}) {
    SCOPED_TRACE(gray ? "gray" : "colour");
    PageJob job;
    CFX_DIBitmap picture;
    ASSERT_TRUE(picture.Create(8, 8, gray ? FXDIB_8bppRgb : FXDIB_Rgb));
    picture.Clear(0xFF808080);
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(FXCodec_JpegEncode(&picture, 80, nullptr, &jpeg));
    HSURF hsurf = platform::ddi::CreateCompressedSurface(BMF_JPEG, jpeg.data(),
                                                         static_cast<ULONG>(jpeg.size()), 8, 8);
    SURFOBJ* so = EngLockSurface(hsurf);
    // The whole JPEG is shown; the source rectangle does not apply.
    DrawImage(job.get(), so, nullptr, RECTL{0, 0, 100, 100}, RECTL{2, 2, 4, 4});
    EngUnlockSurface(so);
    EngDeleteSurface(hsurf);
    EXPECT_EQ(job.Content(), "q 24 0 0 24 0 768 cm /Im4 Do Q\n");
    const WrittenObject o = FindObject(job.Objects(), 4);
    EXPECT_TRUE(o.data == std::string(jpeg.begin(), jpeg.end()));
    EXPECT_NE(o.dict.find("/Filter /DCTDecode"), std::string::npos);
    if (gray) {
      EXPECT_NE(o.dict.find("/ColorSpace [/Indexed 2 0 R 255 <000000010101020202"), std::string::npos)
          << o.dict;
      EXPECT_NE(o.dict.find("FDFDFDFEFEFEFFFFFF> ]"), std::string::npos);
    } else {
      EXPECT_NE(o.dict.find("/ColorSpace 2 0 R"), std::string::npos) << o.dict;
    }
  }
  // A JPEG whose header cannot be read is left out, not written.
  PageJob job;
  driver_test::RecordingSink sink;
  platform::ddi::SetDriverUiSink(&sink);
  const uint8_t broken[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F'};
  DrawJpegImage(job.get(), broken, sizeof(broken), RECTL{0, 0, 10, 10});
  platform::ddi::SetDriverUiSink(nullptr);
  EXPECT_EQ(job.Content(), "");
  EXPECT_EQ(job->m_nObjectCount, 3);
  ASSERT_EQ(sink.statuses.size(), 1u);
  EXPECT_NE(sink.statuses[0].find(u"JPEG"), std::u16string::npos);
}

// Source rectangles reaching outside the bitmap are cut to it (the
// destination in proportion); parallelograms without area draw nothing.
TEST(ImageWriter, SourceRectanglesAndParallelogramsStayInBounds) {
  PageJob job;
  job->m_bImageCompress = FALSE;
  std::vector<uint8_t> rows(4 * 4 * 3, 0x11);
  Surface bits(4, 4, BMF_24BPP, rows, 12);
  XlateObject swap(XlateObject::Kind::SwapRB);
  DrawImage(job.get(), bits.so, &swap, RECTL{0, 0, 80, 80}, RECTL{2, 2, 6, 6});
  FlushPendingGraphics(job.get(), nullptr);
  EXPECT_EQ(job.Content(), "q 9.6 0 0 9.6 0 782.4 cm /Im4 Do Q\n");
  // Nothing of the rectangle on the bitmap: no image at all.
  DrawImage(job.get(), bits.so, &swap, RECTL{0, 0, 80, 80}, RECTL{10, 10, 20, 20});
  EXPECT_TRUE(job->m_ImageQueue.empty());
  // Parallelograms without area draw nothing.
  const POINTL flat[3] = {{10, 10}, {50, 10}, {30, 10}};
  const POINTL thin[3] = {{10, 10}, {10, 10}, {10, 50}};
  DrawParallelogramImage(job.get(), bits.so, &swap, flat, RECTL{0, 0, 4, 4});
  DrawParallelogramImage(job.get(), bits.so, &swap, thin, RECTL{0, 0, 4, 4});
  EXPECT_EQ(job->m_nObjectCount, 4);
  // A sheared one gets the two matrices, one turned by a quarter (Y0 = Y2)
  // its single matrix.
  const POINTL sheared[3] = {{10, 0}, {110, 0}, {0, 100}};
  const POINTL turned[3] = {{100, 0}, {100, 100}, {0, 0}};
  job.Content().clear();
  DrawParallelogramImage(job.get(), bits.so, &swap, sheared, RECTL{0, 0, 4, 4});
  DrawParallelogramImage(job.get(), bits.so, &swap, turned, RECTL{0, 0, 4, 4});
  // Both show the whole bitmap: one image object placed twice.
  EXPECT_EQ(job.Content(),
            "q 24 0 0 24 0 768 cm 1 0 0.1 1 0 0 cm /Im5 Do Q\n"
            "q 0 -24 24 0 0 792 cm /Im5 Do Q\n");
  const std::string file = job.Objects();
  EXPECT_NE(FindObject(file, 4).dict.find("/Width 2"), std::string::npos);
  EXPECT_NE(FindObject(file, 5).dict.find("/Width 4"), std::string::npos);
  EXPECT_EQ(job->m_nObjectCount, 5);
}

// A PNG file: its header, the chunks given, and the rows (each led by
// filter type 0) compressed.
std::string PngBytes(int w, int h, int depth, int colorType, const std::string& rows,
                     const std::vector<std::pair<std::string, std::string>>& chunks = {}) {
  auto chunk = [](const std::string& type, const std::string& body) {
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) out += char(body.size() >> shift);
    out += type + body;
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(type.data()), 4);
    const uLong all = crc32(crc, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    for (int shift = 24; shift >= 0; shift -= 8) out += char(all >> shift);
    return out;
  };
  auto be32 = [](uint32_t v) {
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  };
  std::string out = "\x89PNG\r\n\x1A\n";
  out += chunk("IHDR", be32(w) + be32(h) + char(depth) + char(colorType) + std::string(3, '\0'));
  for (const auto& [type, body] : chunks) out += chunk(type, body);
  const size_t stride = rows.size() / h;
  std::string filtered;
  for (int y = 0; y < h; ++y) filtered += '\0' + rows.substr(stride * y, stride);
  uLongf size = compressBound(static_cast<uLong>(filtered.size()));
  std::string z(size, '\0');
  compress(reinterpret_cast<Bytef*>(z.data()), &size, reinterpret_cast<const Bytef*>(filtered.data()),
           static_cast<uLong>(filtered.size()));
  z.resize(size);
  out += chunk("IDAT", z);
  out += chunk("IEND", "");
  return out;
}

// The data of a written stream: inflated when it is Flate compressed (short
// data is stored as it is).
std::string Samples(const WrittenObject& o) {
  return o.dict.find("/FlateDecode") != std::string::npos ? Inflate(o.data) : o.data;
}

// PNG pictures keep their samples (compressed as they came, with PNG
// predictors), bit depth and colour space; their alpha becomes a soft mask
// only where it is blended.
TEST(ImageWriter, PngPicturesKeepTheirSamplesAndColourSpace) {
  auto be32 = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
  std::string chromaticities;
  for (uint32_t v : {31270u, 32900u, 64000u, 33000u, 30000u, 60000u, 15000u, 6000u}) chromaticities += be32(v);
  std::string profile;
  uLongf size = compressBound(static_cast<uLong>(GetSRGBProfile().size()));
  profile.resize(size);
  compress(reinterpret_cast<Bytef*>(profile.data()), &size,
           reinterpret_cast<const Bytef*>(GetSRGBProfile().data()), static_cast<uLong>(GetSRGBProfile().size()));
  profile.resize(size);
  struct Case {
    const char* what;
    std::string png;
    int objnum;  // of the image (a profile is written before it)
    std::vector<const char*> dict;  // in the image's dictionary
  };
  const Case cases[] = {
      {"1-bit gray", PngBytes(8, 2, 1, 0, "\xF0\x0F"), 4,
       {"/ColorSpace /DeviceGray", "/BitsPerComponent 1",
        "/DecodeParms << /Predictor 15 /Colors 1 /BitsPerComponent 1 /Columns 8 >>"}},
      {"palette in a profile",
       PngBytes(4, 1, 2, 3, "\x1B",
                {{"iCCP", std::string("sRGB\0\0", 6) + profile},
                 {"PLTE", std::string("\xFF\0\0\0\xFF\0\0\0\xFF\x10\x20\x30", 12)}}),
       5, {"/ColorSpace [/Indexed [/ICCBased 4 0 R] 3 <FF000000FF000000FF102030> ]", "/BitsPerComponent 2"}},
      {"calibrated RGB", PngBytes(1, 1, 8, 2, "\x80\x40\x20", {{"gAMA", be32(45455)}, {"cHRM", chromaticities}}),
       4,
       {"/ColorSpace [/CalRGB << /WhitePoint [0.95046 1 1.08906] /Gamma [2.19998 2.19998 2.19998] "
        "/Matrix [0.41239 0.21264 0.01933 "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PageJob job;
    job->m_bImageCompress = TRUE;
    Surface picture(BMF_PNG, c.png, 8, 2);
    DrawImage(job.get(), picture.so, nullptr, RECTL{0, 0, 80, 20}, RECTL{0, 0, 8, 2});
    EXPECT_EQ(job.Content(), "q 19.2 0 0 4.8 0 787.2 cm /Im" + std::to_string(c.objnum) + " Do Q\n");
    const std::string file = job.Objects();
    const WrittenObject image = FindObject(file, c.objnum);
    for (const char* entry : c.dict) EXPECT_NE(image.dict.find(entry), std::string::npos) << image.dict;
    EXPECT_EQ(image.dict.find("DCTDecode"), std::string::npos);
    // The file's rows as they were compressed.
    const size_t idat = c.png.find("IDAT");
    const size_t length = (uint8_t(c.png[idat - 4]) << 24) | (uint8_t(c.png[idat - 3]) << 16) |
                          (uint8_t(c.png[idat - 2]) << 8) | uint8_t(c.png[idat - 1]);
    EXPECT_TRUE(image.data == c.png.substr(idat + 4, length));
  }
  // Alpha of a picture drawn as a plain copy is dropped; blended it is the
  // soft mask, times the constant alpha.
  const std::string rgba = PngBytes(2, 1, 8, 6, std::string("\x10\x20\x30\xFF\x40\x50\x60\x80", 8));
  for (BYTE constant : {BYTE(255), BYTE(128)}) {
    PageJob job;
    Surface picture(BMF_PNG, rgba, 2, 1);
    BLENDOBJ blend = {{AC_SRC_OVER, 0, constant, AC_SRC_ALPHA}};
    ASSERT_TRUE(DrawAlphaImage(job.get(), picture.so, nullptr, RECTL{0, 0, 20, 10}, RECTL{0, 0, 2, 1}, &blend));
    const std::string file = job.Objects();
    const WrittenObject image = FindObject(file, 5);
    ASSERT_NE(image.dict.find("/SMask 4 0 R"), std::string::npos) << image.dict;
    EXPECT_EQ(Samples(image), std::string("\x10\x20\x30\x40\x50\x60", 6));
    const std::string alpha = Samples(FindObject(file, 4));
    ASSERT_EQ(alpha.size(), 2u);
    EXPECT_EQ(uint8_t(alpha[0]), constant);
    EXPECT_EQ(uint8_t(alpha[1]), (0x80 * constant + 127) / 255);
  }
}

// A 32-bit source blended with its per-pixel alpha (colours premultiplied)
// becomes an image with a soft mask; files that cannot hold one (PDF/A-1b)
// leave the call to the older drawing.
TEST(ImageWriter, AlphaBlendsBecomeSoftMasks) {
  const std::vector<uint8_t> rows = {0x00, 0x00, 0x40, 0x80, 0x30, 0x20, 0x10, 0xFF};  // B G R A
  Surface bits(2, 1, BMF_32BPP, rows, 8);
  XlateObject swap(XlateObject::Kind::SwapRB);
  BLENDOBJ blend = {{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA}};
  PageJob job;
  job->m_bImageCompress = FALSE;
  ASSERT_TRUE(DrawAlphaImage(job.get(), bits.so, &swap, RECTL{0, 0, 20, 10}, RECTL{0, 0, 2, 1}, &blend));
  const std::string file = job.Objects();
  const WrittenObject image = FindObject(file, 5);
  ASSERT_NE(image.dict.find("/SMask 4 0 R"), std::string::npos) << image.dict;
  // Red 0x40 at half alpha is red 0x80.
  EXPECT_EQ(Samples(image), std::string("\x80\x00\x00\x10\x20\x30", 6));
  EXPECT_EQ(Samples(FindObject(file, 4)), std::string("\x80\xFF", 2));
  PageJob archive;
  archive->m_bPDFA1B = 1;
  EXPECT_FALSE(DrawAlphaImage(archive.get(), bits.so, &swap, RECTL{0, 0, 20, 10}, RECTL{0, 0, 2, 1}, &blend));
  EXPECT_EQ(archive.Content(), "");
}

// CMYK sources stay CMYK: raw pixels in their profile (or device CMYK),
// JPEG data with Adobe's inverted inks; PDF/A-1b files get RGB.
TEST(ImageWriter, CmykPicturesStayCmyk) {
  const std::vector<uint8_t> inks = {0x10, 0x20, 0x30, 0x40, 0xFF, 0x00, 0x00, 0x00};
  Surface bits(2, 1, BMF_32BPP, inks, 8);
  std::string profile(200, '\0');
  profile.replace(16, 4, "CMYK");
  for (const bool withProfile : {false, true}) {
    SCOPED_TRACE(withProfile ? "with a profile" : "device CMYK");
    XlateObject cmyk(XlateObject::Kind::Cmyk);
    if (withProfile) cmyk.SetProfile(profile);
    PageJob job;
    job->m_bImageCompress = TRUE;
    DrawImage(job.get(), bits.so, &cmyk, RECTL{0, 0, 20, 10}, RECTL{0, 0, 2, 1});
    const std::string file = job.Objects();
    const WrittenObject image = FindObject(file, withProfile ? 5 : 4);
    EXPECT_NE(image.dict.find(withProfile ? "/ColorSpace [/ICCBased 4 0 R]" : "/ColorSpace /DeviceCMYK"),
              std::string::npos)
        << image.dict;
    EXPECT_EQ(Samples(image), std::string(inks.begin(), inks.end()));
    if (withProfile) { EXPECT_NE(FindObject(file, 4).dict.find("/N 4"), std::string::npos); }
  }
  PageJob archive;
  archive->m_bPDFA1B = 1;
  archive->m_bImageCompress = FALSE;
  XlateObject cmyk(XlateObject::Kind::Cmyk);
  DrawImage(archive.get(), bits.so, &cmyk, RECTL{0, 0, 20, 10}, RECTL{0, 0, 2, 1});
  const WrittenObject rgb = FindObject(archive.Objects(), 4);
  EXPECT_NE(rgb.dict.find("/ColorSpace 2 0 R"), std::string::npos) << rgb.dict;
  EXPECT_EQ(Samples(rgb).size(), 6u);

  // A CMYK JPEG as libjpeg writes it (with Adobe's marker).
  std::vector<uint8_t> row = {0, 0, 0, 0, 255, 255, 255, 255};
  jpeg_compress_struct cinfo = {};
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long length = 0;
  jpeg_mem_dest(&cinfo, &buffer, &length);
  cinfo.image_width = 2;
  cinfo.image_height = 1;
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  JSAMPROW line = row.data();
  jpeg_write_scanlines(&cinfo, &line, 1);
  jpeg_finish_compress(&cinfo);
  const std::string jpeg(reinterpret_cast<char*>(buffer), length);
  jpeg_destroy_compress(&cinfo);
  free(buffer);
  PageJob job;
  Surface picture(BMF_JPEG, jpeg, 2, 1);
  DrawImage(job.get(), picture.so, nullptr, RECTL{0, 0, 20, 10}, RECTL{0, 0, 2, 1});
  const WrittenObject image = FindObject(job.Objects(), 4);
  EXPECT_TRUE(image.data == jpeg);
  EXPECT_NE(image.dict.find("/ColorSpace /DeviceCMYK"), std::string::npos) << image.dict;
  EXPECT_NE(image.dict.find("/Decode [1 0 1 0 1 0 1 0]"), std::string::npos) << image.dict;
}

// A 1-bit source blitted with a solid brush through 0xB8 (paint where
// black) or 0xE2 (paint where white) is an image mask filled with the
// brush; the palette says which bits are black.
TEST(ImageWriter, StencilsBecomeImageMasks) {
  const std::vector<uint8_t> rows = {0xF0, 0, 0, 0};
  Surface bits(8, 1, BMF_1BPP, rows, 4);
  BrushObject blue(0xFF0000);
  struct Case {
    std::vector<ULONG> palette;
    ROP4 rop;
    bool inverted;  // the mask paints where the bit is 1
  } cases[] = {{{0x000000, 0xFFFFFF}, 0xB8B8, false},
               {{0xFFFFFF, 0x000000}, 0xB8B8, true},
               {{0x000000, 0xFFFFFF}, 0xE2E2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.rop << " " << c.palette[0]);
    PageJob job;
    auto xlate = XlateObject::MakeTable(c.palette);
    ASSERT_TRUE(DrawStencilImage(job.get(), bits.so, xlate.get(), RECTL{0, 0, 80, 10}, RECTL{0, 0, 8, 1},
                                 &blue, c.rop));
    EXPECT_EQ(job.Content(), "0 0 1 sc q 19.2 0 0 2.4 0 789.6 cm /Im4 Do Q\n");
    const WrittenObject mask = FindObject(job.Objects(), 4);
    EXPECT_NE(mask.dict.find("/ImageMask true"), std::string::npos) << mask.dict;
    EXPECT_EQ(mask.dict.find("/Decode [1 0]") != std::string::npos, c.inverted) << mask.dict;
    EXPECT_EQ(mask.dict.find("/ColorSpace"), std::string::npos);
  }
  PageJob job;
  auto xlate = XlateObject::MakeTable({0x000000, 0xFFFFFF});
  EXPECT_FALSE(DrawStencilImage(job.get(), bits.so, xlate.get(), RECTL{0, 0, 80, 10}, RECTL{0, 0, 8, 1},
                                &blue, 0xCCCC));
}

TEST(CaptureAreas, RectanglesAreClampedAndReducedToBands) {
  PageJob job(TRUE, 100, 100);
  AddDirtyRect(job.get(), RECTL{-10, -10, 20, 30});
  AddDirtyRect(job.get(), RECTL{200, 200, 300, 300});  // off the page
  AddDirtyRect(job.get(), RECTL{10, 10, 10, 40});      // empty
  AddDirtyLine(job.get(), 50, 80, 40, 90);
  ASSERT_EQ(job->m_DirtyRects.size(), 2u);
  EXPECT_EQ(job->m_DirtyRects[0].left, 0);
  EXPECT_EQ(job->m_DirtyRects[0].bottom, 30);
  EXPECT_EQ(job->m_DirtyRects[1].left, 40);

  // Two overlapping rectangles become the bands of their union: one band
  // here, two there.
  std::vector<RECTL> side = {RECTL{0, 0, 20, 20}, RECTL{10, 0, 30, 20}};
  NormalizeRectList(side);
  ASSERT_EQ(side.size(), 1u);
  EXPECT_EQ(side[0].right, 30);
  std::vector<RECTL> steps = {RECTL{0, 0, 20, 10}, RECTL{10, 0, 30, 20}, RECTL{15, 15, 25, 20}};
  NormalizeRectList(steps);
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].left, 0);
  EXPECT_EQ(steps[0].bottom, 10);
  EXPECT_EQ(steps[1].left, 10);
  EXPECT_EQ(steps[1].top, 10);
  // Bands that would be more than the rectangles leave the list as it was.
  std::vector<RECTL> cross = {RECTL{0, 0, 20, 20}, RECTL{10, 10, 30, 30}};
  NormalizeRectList(cross);
  EXPECT_EQ(cross.size(), 2u);
  // Above 500 rectangles only their bounding box is taken.
  std::vector<RECTL> many;
  for (int i = 0; i < 501; ++i) many.push_back(RECTL{i, i, i + 2, i + 2});
  NormalizeRectList(many);
  ASSERT_EQ(many.size(), 1u);
  EXPECT_EQ(many[0].right, 502);
}

TEST(CaptureAreas, CapturedAreasBecomeImagesOfTheSurface) {
  PageJob job(TRUE, 8, 8);
  job->m_bImageCompress = FALSE;
  std::vector<uint8_t> pixels(8 * 8 * 3);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i);
  SURFOBJ surface = {};
  surface.sizlBitmap = SIZEL{8, 8};
  surface.pvScan0 = pixels.data();
  surface.lDelta = 24;
  surface.iBitmapFormat = BMF_24BPP;
  AddDirtyRect(job.get(), RECTL{2, 1, 4, 3});
  FlushPendingGraphics(job.get(), &surface);
  EXPECT_TRUE(job->m_DirtyRects.empty());
  EXPECT_EQ(job.Content(), "q 0.48 0 0 0.48 0.48 1.2 cm /Im4 Do Q\n");
  // Twelve bytes Flate cannot shrink: stored as they are.
  const std::string data = FindObject(job.Objects(), 4).data;
  ASSERT_EQ(data.size(), 12u);
  EXPECT_EQ(static_cast<uint8_t>(data[0]), 24 + 6);
  EXPECT_EQ(static_cast<uint8_t>(data[6]), 48 + 6);
}

TRIVERTEX Vertex(LONG x, LONG y, COLOR16 r, COLOR16 g, COLOR16 b) {
  return TRIVERTEX{x, y, r, g, b, 0};
}

TEST(ShadingWriter, MeshBytesDecodeAndPlacement) {
  const RECTL extents{100, 100, 200, 150};
  TRIVERTEX corners[2] = {Vertex(100, 100, 0xFF00, 0, 0), Vertex(200, 150, 0, 0, 0xFF00)};
  GRADIENT_RECT rect{0, 1};
  struct Case {
    ULONG mode;
    std::string colours;  // R of the four vertices: red first, blue second
  };
  for (const Case& c : {Case{GRADIENT_FILL_RECT_H, "rrbb"}, Case{GRADIENT_FILL_RECT_V, "rbrb"}}) {
    PageJob job;
    DrawGradient(job.get(), nullptr, corners, 2, &rect, 1, extents, c.mode);
    EXPECT_EQ(job.Content(), "q 0.24 0 0 -0.24 24 768 cm  BX /Sh4 sh EX Q \n");
    EXPECT_EQ(job->m_PageShadings, std::vector<int>{4});
    const WrittenObject o = FindObject(job.Objects(), 4);
    EXPECT_NE(o.dict.find("/Decode [0 100 0 50 0 1 0 1 0 1]"), std::string::npos) << o.dict;
    EXPECT_NE(o.dict.find("/ShadingType 4"), std::string::npos);
    const std::string mesh = Inflate(o.data);
    ASSERT_EQ(mesh.size(), 24u);
    const unsigned char expected[4][3] = {{0, 0, 0}, {0, 0, 255}, {0, 255, 0}, {1, 255, 255}};
    for (int v = 0; v < 4; ++v) {
      SCOPED_TRACE(v);
      EXPECT_EQ(static_cast<uint8_t>(mesh[v * 6]), expected[v][0]);          // edge flag
      EXPECT_EQ(static_cast<uint8_t>(mesh[v * 6 + 1]), expected[v][1]);      // x
      EXPECT_EQ(static_cast<uint8_t>(mesh[v * 6 + 2]), expected[v][2]);      // y
      const bool red = c.colours[v] == 'r';
      EXPECT_EQ(static_cast<uint8_t>(mesh[v * 6 + 3]), red ? 0xFF : 0);
      EXPECT_EQ(static_cast<uint8_t>(mesh[v * 6 + 5]), red ? 0 : 0xFF);
    }
  }
}

TEST(ShadingWriter, TrianglesClampingAndDegenerateCalls) {
  PageJob job;
  // 0x00FF gives the high byte 0; a vertex outside the extents is clamped.
  TRIVERTEX v[3] = {Vertex(-50, 0, 0x00FF, 0xFF00, 0x8000), Vertex(300, 0, 0, 0, 0),
                    Vertex(0, 100, 0, 0, 0)};
  GRADIENT_TRIANGLE t{0, 1, 2};
  DrawGradient(job.get(), nullptr, v, 3, &t, 1, RECTL{0, 0, 100, 100}, GRADIENT_FILL_TRIANGLE);
  // Extents without width or height, and unknown modes, write nothing and
  // take no object number.
  DrawGradient(job.get(), nullptr, v, 3, &t, 1, RECTL{10, 0, 10, 100}, GRADIENT_FILL_TRIANGLE);
  DrawGradient(job.get(), nullptr, v, 3, &t, 1, RECTL{0, 20, 100, 20}, GRADIENT_FILL_TRIANGLE);
  DrawGradient(job.get(), nullptr, v, 3, &t, 1, RECTL{0, 0, 100, 100}, 7);
  EXPECT_EQ(job->m_nObjectCount, 4);
  EXPECT_EQ(Count(job.Content(), " sh "), 1);
  const std::string mesh = Inflate(FindObject(job.Objects(), 4).data);
  ASSERT_EQ(mesh.size(), 18u);
  const uint8_t expected[18] = {0, 0, 0, 0, 0xFF, 0x80, 0, 255, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0};
  EXPECT_EQ(std::memcmp(mesh.data(), expected, 18), 0);
}

// The hooks without GDI punt mode: a stretch with inverted source copy is an
// image with its colours inverted.
TEST(DrawingHooks, InvertedSourceCopyIsAnInvertedImage) {
  driver_test::DriverSession session;
  driver_test::DriverSession::SetUserDword(FXC_USER_GDI_PUNT, 0);
  driver_test::DriverSession::SetUserDword(FXC_USER_IMAGE_COMPRESS, 0);
  const std::string out = session.dir.Child("out.pdf");
  driver_test::DriverSession::SetOutputPath(out);
  ASSERT_TRUE(session.Enable());
  WCHAR name[] = u"Test";
  ASSERT_TRUE(DrvStartDoc(session.Surface(), name, 1));
  DrvStartPage(session.Surface());
  std::vector<uint8_t> rows(2 * 2 * 3, 0);
  for (size_t i = 0; i < rows.size(); i += 3) rows[i + 2] = 0xFF;  // red (B, G, R)
  Surface red(2, 2, BMF_24BPP, rows, 6);
  XlateObject swap(XlateObject::Kind::SwapRB);
  RECTL dest{0, 0, 20, 20}, src{0, 0, 2, 2};
  for (DWORD rop : {0x3333u, 0xCCCCu}) {
    EXPECT_TRUE(DrvStretchBltROP(session.Surface(), red.so, nullptr, nullptr, &swap, nullptr,
                                 nullptr, &dest, &src, nullptr, COLORONCOLOR, nullptr, rop));
  }
  DrvSendPage(session.Surface());
  ASSERT_TRUE(DrvEndDoc(session.Surface(), 0));
  std::vector<std::string> images;
  for (const std::string& data : driver_test::InflateStreams(driver_test::ReadFile(out)))
    if (data.size() == 12) images.push_back(data);
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0], std::string("\x00\xFF\xFF\x00\xFF\xFF\x00\xFF\xFF\x00\xFF\xFF", 12));
  EXPECT_EQ(images[1], std::string("\xFF\x00\x00\xFF\x00\x00\xFF\x00\x00\xFF\x00\x00", 12));
}

}  // namespace
