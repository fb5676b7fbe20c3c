// Rendering speed of the software device: filled and stroked paths, dashed
// lines, clipped fills and glyph runs.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_Font.h"
#include "engine/graphics/CFX_RenderDevice.h"

namespace {

constexpr int kSize = 1024;

// Each point lies 144 degrees on from the last, so the edges cross. The first is the top, (cx, cy
// - r), and the second about (cx + 0.59r, cy + 0.81r). A winding fill also covers the pentagon in
// the middle.
CFX_PathData Star(float cx, float cy, float r) {
  CFX_PathData path;
  for (int i = 0; i < 5; ++i) {
    float angle = static_cast<float>(i * 4 * M_PI / 5);
    float x = cx + r * std::sin(angle);
    float y = cy - r * std::cos(angle);
    if (i == 0)
      path.MoveTo(x, y);
    else
      path.LineTo(x, y);
  }
  path.ClosePath();
  return path;
}

CFX_PathData Circle(float cx, float cy, float r) {
  // Distance of the control points that makes a cubic curve follow a quarter circle closely; for r
  // = 35 it is about 19.3.
  const float k = 0.5522848f * r;
  CFX_PathData path;
  path.MoveTo(cx + r, cy);
  path.BezierTo(cx + r, cy + k, cx + k, cy + r, cx, cy + r);
  path.BezierTo(cx - k, cy + r, cx - r, cy + k, cx - r, cy);
  path.BezierTo(cx - r, cy - k, cx - k, cy - r, cx, cy - r);
  path.BezierTo(cx + k, cy - r, cx + r, cy - k, cx + r, cy);
  path.ClosePath();
  return path;
}

void BM_FillPaths(benchmark::State& state) {
  CFX_DIBitmap bmp;
  bmp.Create(kSize, kSize, static_cast<FXDIB_Format>(state.range(0)));
  CFX_RenderDevice device;
  device.Attach(&bmp);
  std::vector<CFX_PathData> paths;
  // Odd indexes give stars, even ones circles. The remainders keep centres between 50 and 949, so
  // with a radius of at most 40 every shape stays inside the 1024-pixel bitmap and none is cut at
  // the edge.
  for (int i = 0; i < 200; ++i)
    paths.push_back(i % 2 ? Star(50.0f + (i * 37) % 900, 50.0f + (i * 53) % 900, 40)
                          : Circle(50.0f + (i * 41) % 900, 50.0f + (i * 29) % 900, 35));
  for (auto _ : state) {
    // The alpha of 0x80 makes the fill about half opaque. The bitmap is not cleared between
    // iterations, so later rounds draw over earlier ones.
    for (const CFX_PathData& p : paths)
      device.DrawPath(&p, nullptr, nullptr, 0x80336699, 0, FXFILL_WINDING);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(paths.size()));
}
BENCHMARK(BM_FillPaths)->Arg(FXDIB_Argb)->Arg(FXDIB_Rgb)->Arg(FXDIB_8bppMask);

void BM_StrokeDashed(benchmark::State& state) {
  CFX_DIBitmap bmp;
  bmp.Create(kSize, kSize, FXDIB_Argb);
  CFX_RenderDevice device;
  device.Attach(&bmp);
  CFX_GraphStateData gs;
  gs.m_LineWidth = 2;
  // Argument 0 measures solid lines, 1 a dash of 6 and a gap of 3. A circle of radius 45 is about
  // 283 around, which gives some 31 dashes.
  if (state.range(0)) {
    gs.SetDashCount(2);
    gs.m_DashArray[0] = 6;
    gs.m_DashArray[1] = 3;
  }
  std::vector<CFX_PathData> paths;
  for (int i = 0; i < 200; ++i) paths.push_back(Circle(50.0f + (i * 41) % 900, 50.0f + (i * 29) % 900, 45));
  for (auto _ : state) {
    for (const CFX_PathData& p : paths) device.DrawPath(&p, nullptr, &gs, 0, 0xFF000000, 0);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(paths.size()));
}
BENCHMARK(BM_StrokeDashed)->Arg(0)->Arg(1);

void BM_FillThroughPathClip(benchmark::State& state) {
  CFX_DIBitmap bmp;
  bmp.Create(kSize, kSize, FXDIB_Argb);
  CFX_RenderDevice device;
  device.Attach(&bmp);
  CFX_PathData clip = Circle(512, 512, 400);
  // The clip is set once and stays on the device, so the loop times filling through it and not
  // building it.
  device.SetClip_PathFill(&clip, nullptr, FXFILL_WINDING);
  CFX_PathData rect;
  rect.AppendRect(0, 0, kSize, kSize);
  for (auto _ : state) device.DrawPath(&rect, nullptr, nullptr, 0x80FF0000, 0, FXFILL_WINDING);
}
BENCHMARK(BM_FillThroughPathClip);

void BM_GlyphRuns(benchmark::State& state) {
  CFX_Font font;
  if (!font.LoadFile("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf")) {
    state.SkipWithError("Liberation Sans not installed");
    return;
  }
  CFX_DIBitmap bmp;
  bmp.Create(kSize, kSize, FXDIB_Argb);
  CFX_RenderDevice device;
  device.Attach(&bmp);
  const char text[] = "The quick brown fox jumps over the lazy dog 0123456789";
  const float size = static_cast<float>(state.range(0));
  std::vector<FXTEXT_CHARPOS> run;
  float x = 0;
  for (const char* p = text; *p; ++p) {
    FXTEXT_CHARPOS cp;
    cp.m_GlyphIndex = font.GetGlyphIndexFromUnicode(static_cast<unsigned char>(*p));
    cp.m_OriginX = x;
    // Glyph widths are in thousandths of the font size: at size 10 a width of 556 moves the next
    // origin by 5.56.
    x += font.GetGlyphWidth(cp.m_GlyphIndex) * size / 1000;
    run.push_back(cp);
  }
  // The line height is cut to a whole number before dividing: size 10 gives 1024 / 12 = 85 lines,
  // size 24 gives 1024 / 28 = 36.
  const int lines = kSize / static_cast<int>(size * 1.2f);
  for (auto _ : state) {
    for (int line = 0; line < lines; ++line) {
      // The -1 turns the glyphs upright, since font outlines have y going up and the bitmap has it
      // going down. The baseline of the first line at size 10 is at y = 12.
      CFX_Matrix m(1, 0, 0, -1, 4, size * 1.2f * (line + 1));
      device.DrawNormalText(static_cast<int>(run.size()), run.data(), &font, size, &m,
                            0xFF000000);
    }
  }
  // Items are glyphs, spaces included: 54 in a line, so 4590 per iteration at size 10.
  state.SetItemsProcessed(state.iterations() * lines * static_cast<int64_t>(run.size()));
}
BENCHMARK(BM_GlyphRuns)->Arg(10)->Arg(24);

}  // namespace
