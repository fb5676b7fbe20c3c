// Pages small in the file that asked for gigabytes or for drawing without
// end: saved states nested millions deep, tiling patterns of a tiny step,
// strokes of many crossing lines. Each is drawn within the engine's limits
// and reported damaged; the limits are checked by what the backend is
// asked for (memory under a heap limit, cells given to the device, edges
// stroked), never by a time.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_PathObject.h"
#include "engine/pdf/CPDF_ProgressiveRenderer.h"
#include "engine/pdf/CPDF_RenderContext.h"
#include "engine/pdf/fx_mupdf_context.h"
#include "engine/pdf/fx_mupdf_document.h"
#include "engine/pdf/fx_mupdf_render.h"
#include "engine/pdf/fx_run_limits.h"
#include "engine/pdf/tests/PageTestSupport.h"
#include "testing/heavy_pdf.h"
#include "testing/test_paths.h"

namespace {

using namespace engine::detail;

struct Drawn {
  bool done = false;
  bool damaged = false;
  bool documentDamaged = false;
  std::unique_ptr<CFX_DIBitmap> bitmap;
  FX_ARGB At(int x, int y) const { return bitmap->GetPixel(x, y) & 0xFFFFFF; }
  double Share(FX_ARGB rgb) const {
    long n = 0;
    for (int y = 0; y < bitmap->GetHeight(); ++y)
      for (int x = 0; x < bitmap->GetWidth(); ++x) n += At(x, y) == rgb;
    return static_cast<double>(n) / (static_cast<double>(bitmap->GetWidth()) * bitmap->GetHeight());
  }
};

// Draws page 1 on white as the viewer does (progressively), `scale` pixels
// a point.
Drawn Draw(CPDF_Document* doc, double scale) {
  Drawn result;
  CPDF_Page page;
  if (!page.Load(doc, doc->GetPage(0))) return result;
  const int w = static_cast<int>(page.GetPageWidth() * scale), h = static_cast<int>(page.GetPageHeight() * scale);
  CFX_FxgeDevice device;
  if (!device.Create(w, h, FXDIB_Rgb32)) return result;
  device.GetBitmap()->Clear(0xFFFFFFFF);
  CFX_Matrix matrix;
  page.GetDisplayMatrix(matrix, 0, 0, w, h, 0);
  CPDF_RenderContext context(&page);
  context.AppendObjectList(&page, &matrix);
  CPDF_ProgressiveRenderer renderer(&context, &device, nullptr);
  renderer.Start(nullptr);
  result.done = renderer.GetStatus() == CPDF_ProgressiveRenderer::Done;
  result.damaged = renderer.HadErrors() != FALSE;
  result.documentDamaged = doc->HasDamagedPages() != FALSE;
  result.bitmap = device.TakeBitmap();
  return result;
}

std::string Repeat(const std::string& unit, int count) {
  std::string s;
  s.reserve(unit.size() * count);
  for (int i = 0; i < count; ++i) s += unit;
  return s;
}

constexpr FX_ARGB kBlack = 0x000000, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

// What a device is asked to tile: the arguments of each begin_tile.
struct LoggedTile {
  fz_rect area, view;
  float xstep, ystep;
  fz_matrix ctm;
};
struct TileLogDevice {
  fz_device super;
  std::vector<LoggedTile>* log;
};
int LogTile(fz_context*, fz_device* dev, fz_rect area, fz_rect view, float xstep, float ystep, fz_matrix ctm, int) {
  reinterpret_cast<TileLogDevice*>(dev)->log->push_back(LoggedTile{area, view, xstep, ystep, ctm});
  return 0;  // not cached: the cell is run
}

// The page recorded by the backend as the engine records a page (within
// the page's box), then replayed into a device that logs its tiles.
std::vector<LoggedTile> TilesAsked(CPDF_Document* doc) {
  std::vector<LoggedTile> log;
  fz_context* ctx = GetMuPDFContext();
  std::lock_guard<CPDF_DocumentMutex> lock(doc->GetMutex());
  pdf_document* backend = BackendOf(doc);
  fz_page* page = nullptr;
  fz_display_list* list = nullptr;
  fz_device* recording = nullptr;
  fz_device* logging = nullptr;
  std::optional<ScopedRunBox> box;
  fz_var(page);
  fz_var(list);
  fz_var(recording);
  fz_var(logging);
  fz_try(ctx) {
    page = fz_load_page(ctx, &backend->super, 0);
    list = fz_new_display_list(ctx, fz_infinite_rect);
    recording = fz_new_list_device(ctx, list);
    box.emplace(recording, fz_bound_page(ctx, page));
    // A pattern that fills with itself ends in the backend's error for
    // nesting too deep: what was recorded until then is replayed.
    fz_try(ctx) { fz_run_page(ctx, page, recording, fz_identity, nullptr); }
    fz_catch(ctx) {}
    box.reset();
    fz_close_device(ctx, recording);
    auto* logger = fz_new_derived_device(ctx, TileLogDevice);
    logger->log = &log;
    logger->super.begin_tile = LogTile;
    logging = &logger->super;
    fz_run_display_list(ctx, list, logging, fz_identity, fz_infinite_rect, nullptr);
    fz_close_device(ctx, logging);
  }
  fz_always(ctx) {
    box.reset();
    fz_drop_device(ctx, logging);
    fz_drop_device(ctx, recording);
    fz_drop_display_list(ctx, list);
    fz_drop_page(ctx, page);
  }
  fz_catch(ctx) { ADD_FAILURE() << fz_caught_message(ctx); }
  return log;
}

// Cells of the tile whose box meets its area on the page (of 200 x 200),
// and cells over the middle of that, counted on the lattice of its steps.
double CellsOf(const LoggedTile& t, bool overMiddle) {
  const fz_rect shown = fz_intersect_rect(t.area, fz_make_rect(0, 0, 200, 200));
  const fz_rect a = fz_transform_rect(shown, fz_invert_matrix(t.ctm));
  const double xs = std::fabs(t.xstep), ys = std::fabs(t.ystep);
  const double x0 = overMiddle ? (a.x0 + a.x1) / 2 : a.x0, x1 = overMiddle ? x0 : a.x1;
  const double y0 = overMiddle ? (a.y0 + a.y1) / 2 : a.y0, y1 = overMiddle ? y0 : a.y1;
  const double columns = std::floor((x1 - t.view.x0) / xs) - std::ceil((x0 - t.view.x1) / xs) + 1;
  const double rows = std::floor((y1 - t.view.y0) / ys) - std::ceil((y0 - t.view.y1) / ys) + 1;
  return std::max(0.0, columns) * std::max(0.0, rows);
}

// A page of 200 x 200 filled with a tiling pattern of a 10 x 10 cell that
// holds a blue 5 x 5 square (and, with itself, a fill of the same pattern);
// the fill is the page's, or the rectangle given.
std::string PatternPage(const std::string& step, bool withItself, const std::string& fill = "0 0 200 200") {
  const std::string self = withItself ? "/Pattern << /P0 5 0 R >>" : "";
  const std::string cell = std::string("0 0 1 rg 0 0 5 5 re f") + (withItself ? " /Pattern cs /P0 scn 0 0 10 10 re f" : "");
  return pagetest::OnePage("/Pattern cs /P0 scn " + fill + " re f", "<< /Pattern << /P0 5 0 R >> >>", "",
                           {pagetest::StreamObject("/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 "
                                                   "/BBox [0 0 10 10] /XStep " + step + " /YStep " + step +
                                                       " /Resources << " + self + " >>",
                                                   cell)});
}

// What StrokeInPieces hands the device's stroke: per call, the subpaths'
// first x (the tests number them by it) and the alpha.
struct StrokeCall {
  const fz_path* path;
  std::vector<float> starts;
  float alpha;
};
std::vector<StrokeCall>* g_strokes = nullptr;
void LogMoveTo(fz_context*, void* arg, float x, float) { static_cast<StrokeCall*>(arg)->starts.push_back(x); }
void LogOther(fz_context*, void*, float, float) {}
void LogCurve(fz_context*, void*, float, float, float, float, float, float) {}
void LogClose(fz_context*, void*) {}
void LogStroke(fz_context* ctx, fz_device*, const fz_path* path, const fz_stroke_state*, fz_matrix, fz_colorspace*,
               const float*, float alpha, fz_color_params) {
  StrokeCall call{path, {}, alpha};
  const fz_path_walker walker = {LogMoveTo, LogOther, LogCurve, LogClose, nullptr, nullptr, nullptr, nullptr};
  fz_walk_path(ctx, path, &walker, &call);
  g_strokes->push_back(std::move(call));
}
struct GroupLogDevice {
  fz_device super;
  std::vector<float>* groups;  // alpha of each group begun; -1 for each end
};
void LogBeginGroup(fz_context*, fz_device* dev, fz_rect, fz_colorspace*, int, int, int, float alpha) {
  reinterpret_cast<GroupLogDevice*>(dev)->groups->push_back(alpha);
}
void LogEndGroup(fz_context*, fz_device* dev) { reinterpret_cast<GroupLogDevice*>(dev)->groups->push_back(-1); }

// A page of `lines` vertical lines across its height, stroked as one path,
// then a blue square at 10 10.
std::string VerticalLinesPage(int lines) {
  std::string content = "1 w\n";
  std::mt19937 random(7);
  for (int i = 0; i < lines; ++i) {
    const int x = static_cast<int>(random() % 612);
    content += std::to_string(x) + " 0 m " + std::to_string(x) + " 792 l\n";
  }
  content += "S 0 0 1 rg 10 10 50 50 re f";
  return pdftest::BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>",
                               pagetest::StreamObject("", content)});
}

}  // namespace

// Saves past the cap are ignored with the restores that end them, in the
// drawing as in the page objects: nothing grows with the nesting, the
// restores below the cap still undo what was set above it, and the page
// counts as damaged.
TEST(RunLimits, SavedStatesNestedPastTheCapCostNoMemoryAndThePageIsDamaged) {
  const int deep = kMaxRunStateDepth + 88;
  const struct {
    const char* name;
    std::string pdf;  // a 10 x 10 square at the bottom left
    FX_ARGB square;
    bool damaged;
  } cases[] = {
      // Two million saves, Flate-compressed to a few KB.
      {"two million saves, then a square",
       pdftest::BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>",
                             pagetest::StreamObject("/Filter /FlateDecode",
                                                    fvtest::DeflatedRepeatsThen("q ", 4, "0 0 10 10 re f"))}),
       kBlack, true},
      {"a colour set past the cap is undone by the restores below it",
       pagetest::OnePage(Repeat("q ", deep) + "1 0 0 rg " + Repeat("Q ", deep) + "0 0 10 10 re f"), kBlack, true},
      {"a colour set past the cap holds for what it draws there",
       pagetest::OnePage(Repeat("q ", deep) + "0 0 1 rg 0 0 10 10 re f " + Repeat("Q ", deep)), kBlue, true},
      {"saves as deep as the cap",
       pagetest::OnePage(Repeat("q ", kMaxRunStateDepth) + "1 0 0 rg " + Repeat("Q ", kMaxRunStateDepth) +
                         "0 0 10 10 re f"),
       kBlack, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto parser = pagetest::Open(c.pdf);
    ASSERT_TRUE(parser);
    CPDF_Document* doc = parser->GetDocument();

    // Recorded within 64 MiB more of the backend's heap: kept, each save
    // takes some 600 bytes, 1.2 GB for two million.
    const long refusedBefore = GetRefusedAllocations();
    {
      ScopedHeapLimit limit(GetMuPDFHeapBytes() + (size_t{64} << 20));
      auto recorded = RecordedContent::FromPage(doc, doc->GetPage(0), FALSE);
      ASSERT_TRUE(recorded);
      EXPECT_EQ(recorded->HadErrors() != FALSE, c.damaged);
    }
    EXPECT_EQ(GetRefusedAllocations(), refusedBefore);

    const Drawn drawn = Draw(doc, 1);
    ASSERT_TRUE(drawn.bitmap);
    EXPECT_TRUE(drawn.done);
    EXPECT_EQ(drawn.damaged, c.damaged);
    EXPECT_EQ(drawn.documentDamaged, c.damaged);
    EXPECT_EQ(drawn.At(5, 195), c.square);
    EXPECT_EQ(drawn.At(50, 100), kWhite);

    // The page objects agree: the square in its colour, the page cut.
    auto page = pagetest::LoadPage(doc);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->IsContentCut() != FALSE, c.damaged);
    const CPDF_PageObject* last = page->GetObjectAt(page->GetLastObjectPosition());
    ASSERT_TRUE(last && last->GetType() == PDFPAGE_PATH);
    ASSERT_TRUE(last->m_ColorState.GetFillColor());
    EXPECT_EQ(last->m_ColorState.GetFillColor()->GetARGB() & 0xFFFFFF, c.square);
    page.reset();
    CPDF_Font::ReleaseDocumentFonts(doc);
  }
}

// A pattern whose cells would be counted in billions (a step of a
// hundredth of a point over a page, or of a ten-thousandth, or a pattern
// that fills with itself) is tiled with its steps widened to whole
// multiples of its own: the device is asked for a bounded number of cells,
// the page keeps its look and counts as damaged. Patterns within the caps
// are tiled as they are.
TEST(RunLimits, TilingPatternsOfTinyStepsAreTiledWithinTheCaps) {
  const struct {
    const char* name;
    std::string step;
    bool withItself;
    std::string fill;
    bool widened;
    double blue;  // share of the page: squares of 5 repeated at the step
  } cases[] = {
      {"a step of a hundredth of a point", "0.01", false, "0 0 200 200", true, 1},
      {"a step of a ten-thousandth", "0.0001", false, "0 0 200 200", true, 1},
      {"a pattern that fills with itself", "0.01", true, "0 0 200 200", true, 1},
      {"a step as large as its cell", "10", false, "0 0 200 200", false, 0.25},
      {"cells overlapping four deep", "6", false, "0 0 200 200", false, 25.0 / 36},
      // Its cells are counted over the page, and drawn over the band.
      {"a fill far past the page", "2", false, "-100000 -100000 200000 200000", false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto parser = pagetest::Open(PatternPage(c.step, c.withItself, c.fill));
    ASSERT_TRUE(parser);
    CPDF_Document* doc = parser->GetDocument();
    const float step = std::stof(c.step);
    const std::vector<LoggedTile> tiles = TilesAsked(doc);
    ASSERT_FALSE(tiles.empty());
    for (const LoggedTile& t : tiles) {
      // Past the caps the drawing below would not end.
      ASSERT_LE(CellsOf(t, false), kMaxTileCells);
      ASSERT_LE(CellsOf(t, true), kMaxTileOverlap);
      for (const float given : {t.xstep, t.ystep}) {
        const double multiple = given / step;
        if (c.widened) {
          EXPECT_GE(multiple, 2);
          EXPECT_NEAR(multiple, std::round(multiple), 1e-3 * multiple);
        } else {
          EXPECT_EQ(given, step);
        }
      }
    }

    const Drawn drawn = Draw(doc, 1);
    ASSERT_TRUE(drawn.bitmap);
    EXPECT_TRUE(drawn.done);
    EXPECT_EQ(drawn.damaged, c.widened);
    EXPECT_EQ(drawn.documentDamaged, c.widened);
    EXPECT_NEAR(drawn.Share(kBlue), c.blue, 0.03);
    CPDF_Font::ReleaseDocumentFonts(doc);
  }
}

// A stroke of many subpaths goes to the device in pieces of at most
// kStrokePieceSubpaths subpaths, every subpath once and in order; with
// less than full alpha the pieces are drawn opaque in a group of that
// alpha; past the budget the rest is left out and the budget is never
// overdrawn.
TEST(RunLimits, StrokesOfManySubpathsGoInPiecesWithinTheBudget) {
  constexpr double kLine = 2 * (100 + 1);  // edge height of one line: both sides, and its width
  const struct {
    const char* name;
    int subpaths;
    float alpha;
    double budgetLines;  // 0: no budget
    std::vector<int> pieces;
  } cases[] = {
      {"a stroke of few subpaths goes whole", 100, 1, 0, {100}},
      {"a stroke of many goes in pieces", 3000, 1, 0, {1024, 1024, 952}},
      {"pieces with alpha go in a group", 3000, 0.5f, 0, {1024, 1024, 952}},
      {"pieces past the budget are left out", 3000, 1, 1500, {1024}},
      {"a whole stroke past the budget is left out", 100, 1, 50, {}},
  };
  fz_context* ctx = GetMuPDFContext();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<StrokeCall> calls;
    std::vector<float> groups;
    g_strokes = &calls;
    double budget = c.budgetLines * kLine;
    bool whole = false, failed = false;
    fz_path* path = nullptr;
    fz_device* dev = nullptr;
    fz_var(path);
    fz_var(dev);
    fz_var(whole);
    fz_var(failed);
    fz_try(ctx) {
      path = fz_new_path(ctx);
      for (int i = 0; i < c.subpaths; ++i) {
        fz_moveto(ctx, path, static_cast<float>(i), 0);
        fz_lineto(ctx, path, static_cast<float>(i), 100);
      }
      auto* logging = fz_new_derived_device(ctx, GroupLogDevice);
      logging->groups = &groups;
      logging->super.begin_group = LogBeginGroup;
      logging->super.end_group = LogEndGroup;
      dev = &logging->super;
      const float black[1] = {0};
      whole = StrokeInPieces(ctx, dev, LogStroke, path, &fz_default_stroke_state, fz_identity, fz_device_gray(ctx),
                             black, c.alpha, fz_default_color_params, c.budgetLines ? &budget : nullptr);
    }
    fz_always(ctx) { fz_drop_device(ctx, dev); }
    fz_catch(ctx) { failed = true; }
    g_strokes = nullptr;
    ASSERT_FALSE(failed);

    const int drawnLines = [&] {
      int n = 0;
      for (const StrokeCall& call : calls) n += static_cast<int>(call.starts.size());
      return n;
    }();
    EXPECT_EQ(whole, drawnLines == c.subpaths);
    ASSERT_EQ(calls.size(), c.pieces.size());
    float next = 0;
    for (size_t i = 0; i < calls.size(); ++i) {
      EXPECT_EQ(static_cast<int>(calls[i].starts.size()), c.pieces[i]);
      for (float x : calls[i].starts) EXPECT_EQ(x, next++);
    }
    if (c.pieces.size() == 1 && c.pieces[0] == c.subpaths) {
      EXPECT_EQ(calls[0].path, path);
    }
    if (c.alpha < 1) {
      EXPECT_EQ(groups, (std::vector<float>{c.alpha, -1}));
      for (const StrokeCall& call : calls) EXPECT_EQ(call.alpha, 1);
    } else {
      EXPECT_TRUE(groups.empty());
    }
    if (c.budgetLines) {
      EXPECT_NEAR(budget, (c.budgetLines - drawnLines) * kLine, 1e-6 * kLine);
    }
    fz_drop_path(ctx, path);
  }
}

// A page's strokes draw within the budget of its run: a stroke of lines
// across the page past it is left out and the page counts as damaged,
// while what follows it is drawn.
TEST(RunLimits, StrokesPastThePagesBudgetAreLeftOutAndThePageIsDamaged) {
  // Each line draws 2 x (792 + 1) of edges.
  const int within = static_cast<int>(kMaxStrokeEdgeHeight / 1586 * 0.9);
  const int past = static_cast<int>(kMaxStrokeEdgeHeight / 1586 * 1.2);
  for (const int lines : {within, past}) {
    SCOPED_TRACE(lines);
    auto parser = pagetest::Open(VerticalLinesPage(lines));
    ASSERT_TRUE(parser);
    CPDF_Document* doc = parser->GetDocument();
    const Drawn drawn = Draw(doc, 0.1);
    ASSERT_TRUE(drawn.bitmap);
    EXPECT_TRUE(drawn.done);
    EXPECT_EQ(drawn.damaged, lines == past);
    EXPECT_EQ(drawn.documentDamaged, lines == past);
    // The square after the stroke is drawn; the lines are drawn up to the
    // budget (the stroke's first pieces).
    EXPECT_EQ(drawn.At(3, 75), kBlue);
    EXPECT_GT(1 - drawn.Share(kWhite) - drawn.Share(kBlue), 0.1);
    CPDF_Font::ReleaseDocumentFonts(doc);
  }
}

namespace {
class RunLimitsCorpus : public ::testing::TestWithParam<std::string> {};

// Corpus files made to meet a limit, by name.
bool MadeToMeetALimit(const std::string& path) {
  // A pattern whose cell draws a Type 3 glyph that fills with the pattern:
  // each level nests smaller cells, until they are counted past the cap.
  return std::filesystem::path(path).filename() == "ContentStreamCycleType3insideType3.pdf";
}
}  // namespace

// Real pages meet none of the limits: the first two pages of each corpus
// file are recorded and drawn (progressively, at 36 dpi) without a save
// ignored, a pattern widened or a stroke left out, on any thread, so they
// draw as they did before the limits. A file made to nest without end
// meets one.
TEST_P(RunLimitsCorpus, RealPagesMeetNoLimit) {
  CPDF_Parser parser;
  if (parser.StartParse(GetParam().c_str()) != PDFPARSE_ERROR_SUCCESS) return;  // opening is tested elsewhere
  CPDF_Document* doc = parser.GetDocument();
  const int pages = std::min(doc->GetPageCount(), 2);
  for (int i = 0; i < pages; ++i) {
    const long before = RunLimitsHitInProcess();
    CPDF_Page page;
    if (!page.Load(doc, doc->GetPage(i))) continue;
    const int w = std::max(1, static_cast<int>(page.GetPageWidth() / 2));
    const int h = std::max(1, static_cast<int>(page.GetPageHeight() / 2));
    if (static_cast<double>(w) * h > 16e6) continue;
    CFX_FxgeDevice device;
    ASSERT_TRUE(device.Create(w, h, FXDIB_Rgb32));
    CFX_Matrix matrix;
    page.GetDisplayMatrix(matrix, 0, 0, w, h, 0);
    CPDF_RenderContext context(&page);
    context.AppendObjectList(&page, &matrix);
    CPDF_ProgressiveRenderer renderer(&context, &device, nullptr);
    renderer.Start(nullptr);
    if (MadeToMeetALimit(GetParam()))
      EXPECT_GT(RunLimitsHitInProcess(), before) << "page " << i + 1;
    else
      EXPECT_EQ(RunLimitsHitInProcess(), before) << "page " << i + 1;
  }
  CPDF_Font::ReleaseDocumentFonts(doc);
}
INSTANTIATE_TEST_SUITE_P(Files, RunLimitsCorpus, ::testing::ValuesIn(fvtest::ListCorpusPdfs()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return fvtest::CorpusTestName(info.param, info.index);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RunLimitsCorpus);
