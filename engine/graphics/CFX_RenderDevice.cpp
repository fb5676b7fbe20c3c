/*
 * Paints paths, bitmaps and glyph runs into an attached bitmap by software. A path is copied into
 * AGG storage, its curves are flattened, a stroke is turned into an outline, and the rasterizer
 * yields coverage spans that are blended pixel by pixel. Text becomes one path and takes the same
 * route; bitmaps skip the rasterizer and are composited directly. These painting routes read the
 * same clip, a box plus an optional coverage mask, which clip calls can only shrink and which a
 * restore or a new attachment replaces. Attach has to come first, because it sets both the bitmap
 * and a matching clip.
 */
#include "engine/graphics/CFX_RenderDevice.h"

#include <agg_basics.h>
#include <agg_conv_curve.h>
#include <agg_conv_dash.h>
#include <agg_conv_stroke.h>
#include <agg_conv_transform.h>
#include <agg_gamma_functions.h>
#include <agg_path_storage.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_rasterizer_sl_clip.h>
#include <agg_scanline_u.h>
#include <agg_trans_affine.h>

#include <algorithm>
#include <cmath>

#include "engine/graphics/CFX_Font.h"
#include "engine/graphics/fx_dib_pixels.h"

using engine::detail::BlendPixel;
using engine::detail::Div255;
using engine::detail::ReadPixel;

// Box and mask apply together. A non-empty mask covers the whole bitmap, not just the box, so it
// is indexed as y * bitmap width + x. A later rectangle clip shrinks the box alone and may leave
// non-zero mask bytes outside it, so painting code has to test both.
struct CFX_RenderDevice::ClipState {
  FX_RECT box;
  // One coverage byte per device pixel; empty when the clip is the box alone.
  std::vector<uint8_t> mask;
};

namespace {

using Rasterizer = agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl>;

// Dash patterns finer than this (in device pixels per period) are stroked
// solid: they would only produce a flood of tiny segments.
constexpr double kMinDashPeriod = 0.1;

agg::trans_affine ToAgg(const CFX_Matrix& m) {
  return agg::trans_affine(m.a, m.b, m.c, m.d, m.e, m.f);
}

// Copies the path into AGG form, mapped by pMatrix when given. FALSE when a
// coordinate is not finite.
bool BuildAggPath(const CFX_PathData& path, const CFX_Matrix* pMatrix, agg::path_storage& out) {
  const FX_PATHPOINT* pts = path.GetPoints();
  int count = path.GetPointCount();
  // Tells whether a figure is open. While it is false the next point becomes a move-to whatever
  // its flag says, so a path that starts with a line-to, or goes on after a closed figure, still
  // begins a new figure at that point.
  bool has_start = false;
  for (int i = 0; i < count; ++i) {
    float x = pts[i].m_PointX;
    float y = pts[i].m_PointY;
    if (pMatrix) pMatrix->TransformPoint(x, y);
    // The test follows the transform because finite input can still overflow in the matrix. On
    // failure, out keeps the points added so far, and the callers drop it.
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    int type = pts[i].m_Flag & FXPT_TYPE;
    if (type == FXPT_MOVETO || !has_start) {
      out.move_to(x, y);
      has_start = true;
    } else if (type == FXPT_BEZIERTO && i + 2 < count &&
               (pts[i + 1].m_Flag & FXPT_TYPE) == FXPT_BEZIERTO &&
               (pts[i + 2].m_Flag & FXPT_TYPE) == FXPT_BEZIERTO) {
      // A curve is taken only when three Bezier points in a row exist; an incomplete group falls
      // through to line-to and never reads past the end of the array.
      float x2 = pts[i + 1].m_PointX, y2 = pts[i + 1].m_PointY;
      float x3 = pts[i + 2].m_PointX, y3 = pts[i + 2].m_PointY;
      if (pMatrix) {
        pMatrix->TransformPoint(x2, y2);
        pMatrix->TransformPoint(x3, y3);
      }
      if (!std::isfinite(x2) || !std::isfinite(y2) || !std::isfinite(x3) || !std::isfinite(y3))
        return false;
      out.curve4(x, y, x2, y2, x3, y3);
      // Moves i to the curve's end point, so the close flag tested below is that of the end point
      // and not of the first control point.
      i += 2;
    } else {
      out.line_to(x, y);
    }
    if (pts[i].m_Flag & FXPT_CLOSEFIGURE) {
      out.close_polygon();
      has_start = false;
    }
  }
  return true;
}

// The larger of the two axis scales, used to flatten curves finely enough and to measure dashes in
// pixels. A null matrix, a zero scale or a non-finite one answers 1, so callers can multiply by it
// without checks.
float MatrixScale(const CFX_Matrix* pMatrix) {
  if (!pMatrix) return 1.0f;
  float s = std::max(pMatrix->GetXUnit(), pMatrix->GetYUnit());
  return s > 0 && std::isfinite(s) ? s : 1.0f;
}

agg::line_cap_e ToAggCap(CFX_GraphStateData::LineCap cap) {
  switch (cap) {
    case CFX_GraphStateData::LineCapRound:
      return agg::round_cap;
    case CFX_GraphStateData::LineCapSquare:
      return agg::square_cap;
    default:
      return agg::butt_cap;
  }
}

agg::line_join_e ToAggJoin(CFX_GraphStateData::LineJoin join) {
  switch (join) {
    case CFX_GraphStateData::LineJoinRound:
      return agg::round_join;
    case CFX_GraphStateData::LineJoinBevel:
      return agg::bevel_join;
    default:
      return agg::miter_join;
  }
}

// The dash entries to use: an odd count repeats once, and patterns with
// negative entries or without length mean a solid line.
std::vector<double> UsableDashes(const CFX_GraphStateData& gs, double scale) {
  // The declared count and the array size may differ; the smaller one bounds the reads.
  int count = std::min<int>(gs.m_DashCount, static_cast<int>(gs.m_DashArray.size()));
  std::vector<double> dashes;
  double total = 0;
  for (int i = 0; i < count; ++i) {
    double v = gs.m_DashArray[i];
    if (!std::isfinite(v) || v < 0) return {};
    dashes.push_back(v);
    total += v;
  }
  // Works on the period in device pixels: entries 0.02 and 0.02 at scale 2 give 0.08, below the
  // limit of 0.1, so the line is solid. An empty result is how the caller learns that no dashing
  // is wanted.
  if (dashes.empty() || total <= 0 || total * scale < kMinDashPeriod) return {};
  // Dashes are consumed as on/off pairs, so the count has to be even. The pattern 3, 1, 2 becomes
  // 3, 1, 2, 3, 1, 2: on 3, off 1, on 2, off 3, on 1, off 2.
  if (dashes.size() % 2) {
    std::vector<double> twice = dashes;
    twice.insert(twice.end(), dashes.begin(), dashes.end());
    dashes.swap(twice);
  }
  return dashes;
}

// Adds the stroke outline of path (object space) to the rasterizer, in
// device space. A zero line width draws the thinnest visible line.
template <class Sink, class Source>
void AddStroke(Sink& ras, Source& src, const CFX_GraphStateData& gs, double width,
               double approx_scale, agg::trans_affine mtx) {
  // The sink is either the AGG rasterizer or PathSink; all it needs is add_path. The AGG
  // converters are lazy and refer to src, stroke and mtx, so the sink has to pull every vertex
  // before this function returns.
  agg::conv_stroke<Source> stroke(src);
  stroke.width(width);
  stroke.line_cap(ToAggCap(gs.m_LineCap));
  stroke.line_join(ToAggJoin(gs.m_LineJoin));
  // Limits below 1, and NaN, which fails the comparison, are replaced by 1.
  stroke.miter_limit(gs.m_MiterLimit >= 1 ? gs.m_MiterLimit : 1.0);
  stroke.approximation_scale(approx_scale);
  // The matrix is applied to the finished outline, not to the centre line, so an uneven matrix
  // also shapes the line width: with x scaled by 2 and y by 1, a vertical line of width 1 becomes
  // 2 pixels wide and a horizontal one stays 1.
  agg::conv_transform<agg::conv_stroke<Source>> transformed(stroke, mtx);
  ras.add_path(transformed);
}

// Chooses between two coordinate spaces. A normal line is stroked in object space and its outline
// mapped to the device; a cosmetic one has its points mapped first and is then stroked under an
// identity matrix. A non-finite coordinate ends the call with nothing added to the sink.
template <class Sink>
void AddStrokedPath(Sink& ras, const CFX_PathData& path, const CFX_Matrix* pMatrix,
                    const CFX_GraphStateData& gs) {
  agg::path_storage ps;
  double width = gs.m_LineWidth;
  CFX_Matrix mtx = pMatrix ? *pMatrix : CFX_Matrix();
  double scale = MatrixScale(pMatrix);
  // Written as !(width > 0) so that NaN counts as cosmetic along with zero and negative widths. A
  // matrix that can't be inverted would flatten the outline to no area, so it takes this route
  // too.
  bool cosmetic = !(width > 0) || !std::isfinite(width) || !mtx.IsInvertible();
  // Dash lengths are in object units.
  double dash_scale = 1.0;
  // A cosmetic line is stroked in device space, one pixel wide.
  if (cosmetic) {
    // The path has to be built with mtx before mtx is reset, and scale saved in dash_scale before
    // it becomes 1. The dashes then grow with the matrix although the width does not: at scale 2
    // an entry of 3 becomes 6 pixels.
    if (!BuildAggPath(path, &mtx, ps)) return;
    mtx.SetIdentity();
    width = 1.0;
    dash_scale = scale;
    scale = 1.0;
  } else if (!BuildAggPath(path, nullptr, ps)) {
    return;
  }
  agg::conv_curve<agg::path_storage> curve(ps);
  curve.approximation_scale(scale);
  agg::trans_affine affine = ToAgg(mtx);
  // In both cases the product is the matrix scale, since one of the two factors is 1; the period
  // is therefore judged in device pixels either way.
  std::vector<double> dashes = UsableDashes(gs, scale * dash_scale);
  for (double& d : dashes) d *= dash_scale;
  if (dashes.empty()) {
    AddStroke(ras, curve, gs, width, scale, affine);
    return;
  }
  agg::conv_dash<agg::conv_curve<agg::path_storage>> dash(curve);
  double total = 0;
  for (size_t i = 0; i + 1 < dashes.size(); i += 2) {
    dash.add_dash(dashes[i], dashes[i + 1]);
    total += dashes[i] + dashes[i + 1];
  }
  // Brings the phase into one period, in the same units as the scaled dashes. With a total of 6, a
  // phase of 14 becomes 2 and a phase of -2 becomes 4. The total is above zero here, because
  // UsableDashes returns nothing for a pattern without length.
  double phase = std::fmod(gs.m_DashPhase * dash_scale, total);
  // An infinite or NaN phase comes out of fmod as NaN and starts the pattern at its beginning.
  if (!std::isfinite(phase)) phase = 0;
  if (phase < 0) phase += total;
  dash.dash_start(phase);
  AddStroke(ras, dash, gs, width, scale, affine);
}

// Takes the vertices a stroke hands the rasterizer as a path of polygons
// (each outline closed).
struct PathSink {
  // Receives the points and is not owned. The add_path below has the name the rasterizer uses,
  // which lets AddStroke feed either one.
  CFX_PathData* pPath;
  template <class Source>
  void add_path(Source& src) {
    src.rewind(0);
    double x = 0, y = 0;
    bool open = false;
    for (unsigned cmd = src.vertex(&x, &y); !agg::is_stop(cmd); cmd = src.vertex(&x, &y)) {
      if (agg::is_move_to(cmd)) {
        // An outline may be followed by a new move-to without an end-of-polygon command; it is
        // closed here so that no figure stays open.
        if (open) pPath->ClosePath();
        pPath->MoveTo(static_cast<float>(x), static_cast<float>(y));
        open = true;
      } else if (agg::is_vertex(cmd)) {
        if (!open) {
          pPath->MoveTo(static_cast<float>(x), static_cast<float>(y));
          open = true;
        } else {
          pPath->LineTo(static_cast<float>(x), static_cast<float>(y));
        }
      } else if (agg::is_end_poly(cmd) && open) {
        pPath->ClosePath();
        open = false;
      }
    }
    if (open) pPath->ClosePath();
  }
};

// Calls fn(y, x, len, covers) for each span of the rasterizer's coverage.
template <class Fn>
void SweepCoverage(Rasterizer& ras, Fn fn) {
  // This call sorts the collected cells and answers false when there are none, in which case min_x
  // and max_x describe nothing worth sweeping.
  if (!ras.rewind_scanlines()) return;
  // The unpacked scanline type holds one cover byte per pixel, so fn may index covers from 0 to
  // len - 1. A packed scanline marks solid runs with a negative length and would not fit the
  // callbacks.
  agg::scanline_u8 sl;
  sl.reset(ras.min_x(), ras.max_x());
  while (ras.sweep_scanline(sl)) {
    int y = sl.y();
    unsigned num = sl.num_spans();
    auto span = sl.begin();
    for (; num; --num, ++span) fn(y, span->x, span->len, span->covers);
  }
}

// The rasterizer's coverage as a width x height mask, one byte a pixel.
std::vector<uint8_t> CoverageMask(Rasterizer& ras, int width, int height) {
  // Pixels that no span touches keep 0, meaning fully clipped out.
  std::vector<uint8_t> mask(static_cast<size_t>(width) * height, 0);
  SweepCoverage(ras, [&](int y, int x, int len, const uint8_t* covers) {
    if (y < 0 || y >= height) return;
    for (int i = 0; i < len; ++i) {
      int px = x + i;
      if (px >= 0 && px < width) mask[static_cast<size_t>(y) * width + px] = covers[i];
    }
  });
  return mask;
}

// Readies a rasterizer for a new shape and may be called again on the same object, as DrawPath
// does. Each call sets the gamma, since reset does not put it back. Without smoothing, coverage is
// cut at one half, so a pixel is painted fully or not at all. Any mode whose low two bits are not
// 1 uses the nonzero rule.
void SetupRasterizer(Rasterizer& ras, const FX_RECT& box, int fill_mode) {
  ras.reset();
  ras.clip_box(box.left, box.top, box.right, box.bottom);
  ras.filling_rule((fill_mode & 3) == FXFILL_ALTERNATE ? agg::fill_even_odd : agg::fill_non_zero);
  if (fill_mode & FXFILL_NOPATHSMOOTH)
    ras.gamma(agg::gamma_threshold(0.5));
  else
    ras.gamma(agg::gamma_none());
}

}  // namespace

CFX_RenderDevice::CFX_RenderDevice() = default;

CFX_RenderDevice::~CFX_RenderDevice() = default;

// A rejected bitmap leaves the previous attachment, clip and saved states as they were. The caller
// keeps ownership and has to keep the bitmap alive until Detach or another Attach.
BOOL CFX_RenderDevice::Attach(CFX_DIBitmap* pBitmap) {
  if (!pBitmap || !pBitmap->GetBuffer() || pBitmap->GetWidth() <= 0 || pBitmap->GetHeight() <= 0)
    return FALSE;
  // Set before ResetClip, which takes the size of the box from the current bitmap.
  m_pBitmap = pBitmap;
  m_StateStack.clear();
  ResetClip();
  return TRUE;
}

void CFX_RenderDevice::Detach() {
  // Cleared first, so that ResetClip produces a box of zero size. The clip object itself stays
  // allocated.
  m_pBitmap = nullptr;
  m_StateStack.clear();
  ResetClip();
}

int CFX_RenderDevice::GetWidth() const {
  return m_pBitmap ? m_pBitmap->GetWidth() : 0;
}

int CFX_RenderDevice::GetHeight() const {
  return m_pBitmap ? m_pBitmap->GetHeight() : 0;
}

int CFX_RenderDevice::GetBPP() const {
  return m_pBitmap ? m_pBitmap->GetBPP() : 0;
}

// Replaces the clip with a new state that has no mask. After this has run once m_pClip is not
// null, which is why methods that have checked m_pBitmap use it without a further test.
void CFX_RenderDevice::ResetClip() {
  m_pClip = std::make_unique<ClipState>();
  m_pClip->box = FX_RECT(0, 0, GetWidth(), GetHeight());
}

void CFX_RenderDevice::SaveState() {
  if (!m_pClip) return;
  // Saves a full copy, mask included, so later clipping doesn't reach the saved state. With a mask
  // that is one byte for each pixel of the bitmap.
  m_StateStack.push_back(std::make_unique<ClipState>(*m_pClip));
}

void CFX_RenderDevice::RestoreState(BOOL bKeepSaved) {
  // A restore without a matching save does nothing and keeps the current clip.
  if (m_StateStack.empty()) return;
  if (bKeepSaved) {
    // The state is copied because the stack entry has to survive further clipping; in the other
    // branch it is moved out and its emptied entry popped.
    m_pClip = std::make_unique<ClipState>(*m_StateStack.back());
  } else {
    m_pClip = std::move(m_StateStack.back());
    m_StateStack.pop_back();
  }
}

BOOL CFX_RenderDevice::SetClip_Rect(const FX_RECT& rect) {
  if (!m_pBitmap) return FALSE;
  FX_RECT r = rect;
  // Puts swapped edges in order, so a rectangle given from any two opposite corners clips the same
  // area.
  r.Normalize();
  m_pClip->box.Intersect(r);
  return TRUE;
}

BOOL CFX_RenderDevice::SetClip_Rect(const FX_RECT* pRect) {
  return pRect ? SetClip_Rect(*pRect) : FALSE;
}

// Merges a bitmap-sized coverage mask into the clip: bytes outside the old box become 0, the rest
// are multiplied by the old mask, and the box shrinks to the pixels still covered. Half coverage
// over half coverage, 128 and 128, leaves about 64. Callers have to check m_pBitmap first.
BOOL CFX_RenderDevice::IntersectClipMask(std::vector<uint8_t> mask) {
  int width = GetWidth();
  const FX_RECT old_box = m_pClip->box;
  // Refers to the mask that the last assignment replaces, so it may be read only before that
  // point.
  const std::vector<uint8_t>& old_mask = m_pClip->mask;
  FX_RECT box;
  bool any = false;
  for (int y = 0; y < GetHeight(); ++y) {
    uint8_t* row = mask.data() + static_cast<size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      uint8_t& v = row[x];
      if (!v) continue;
      if (!old_box.Contains(x, y)) {
        v = 0;
        continue;
      }
      if (!old_mask.empty()) v = static_cast<uint8_t>(Div255(v * old_mask[static_cast<size_t>(y) * width + x]));
      // Tested again because the product of two small coverages can drop to 0, and such a pixel
      // must not widen the box.
      if (!v) continue;
      if (!any) {
        box = FX_RECT(x, y, x + 1, y + 1);
        any = true;
      } else {
        box.Union(FX_RECT(x, y, x + 1, y + 1));
      }
    }
  }
  m_pClip->box = box;
  m_pClip->mask = std::move(mask);
  return TRUE;
}

BOOL CFX_RenderDevice::SetClip_PathFill(const CFX_PathData* pPathData,
                                        const CFX_Matrix* pObject2Device, int fill_mode) {
  if (!m_pBitmap || !pPathData) return FALSE;
  CFX_FloatRect rect;
  // A path that maps to a rectangle on whole pixels needs no mask, which keeps later painting
  // cheaper. The edges cross over: the float rectangle's bottom is its smaller y and matches the
  // top of the device box. With x 10 to 20 and y 5 to 15 the box alone does; an edge at 10.5 needs
  // partial coverage and goes on to the rasterizer.
  if (pPathData->IsRect(pObject2Device, &rect)) {
    FX_RECT irect = rect.GetOutterRect();
    if (irect.left == rect.left && irect.right == rect.right && irect.top == rect.bottom &&
        irect.bottom == rect.top) {
      return SetClip_Rect(irect);
    }
  }
  Rasterizer ras;
  // The whole bitmap rather than the current box; the old clip is applied afterwards in
  // IntersectClipMask.
  FX_RECT full(0, 0, GetWidth(), GetHeight());
  SetupRasterizer(ras, full, fill_mode ? fill_mode : FXFILL_WINDING);
  agg::path_storage ps;
  // A non-finite coordinate returns here, before the clip has been touched.
  if (!BuildAggPath(*pPathData, pObject2Device, ps)) return FALSE;
  agg::conv_curve<agg::path_storage> curve(ps);
  ras.add_path(curve);
  return IntersectClipMask(CoverageMask(ras, GetWidth(), GetHeight()));
}

BOOL CFX_RenderDevice::SetClip_PathStroke(const CFX_PathData* pPathData,
                                          const CFX_Matrix* pObject2Device,
                                          const CFX_GraphStateData* pGraphState) {
  if (!m_pBitmap || !pPathData) return FALSE;
  CFX_GraphStateData gs;
  if (pGraphState) gs = *pGraphState;
  Rasterizer ras;
  // The nonzero rule keeps places where the outline overlaps itself inside the clip; even-odd
  // would cut holes there.
  SetupRasterizer(ras, FX_RECT(0, 0, GetWidth(), GetHeight()), FXFILL_WINDING);
  AddStrokedPath(ras, *pPathData, pObject2Device, gs);
  return IntersectClipMask(CoverageMask(ras, GetWidth(), GetHeight()));
}

FX_RECT CFX_RenderDevice::GetClipBox() const {
  // Until the first Attach or Detach there is no clip state, and a default rectangle is returned.
  return m_pClip ? m_pClip->box : FX_RECT();
}

BOOL CFX_RenderDevice::HasClipMask() const { return m_pClip && !m_pClip->mask.empty(); }

namespace {

// Paints color with per-pixel coverage through the clip.
class CoveragePainter {
 public:
  // Keeps a reference to the mask, not a copy, so a painter may live only as long as the clip it
  // was made from stays unchanged.
  CoveragePainter(CFX_DIBitmap* pBitmap, const FX_RECT& box, const std::vector<uint8_t>& mask,
                  FX_ARGB color)
      : m_pBitmap(pBitmap), m_Box(box), m_Mask(mask), m_Color(color),
        m_Alpha(FXARGB_A(color)) {}

  void operator()(int y, int x, int len, const uint8_t* covers) const {
    if (y < m_Box.top || y >= m_Box.bottom) return;
    uint8_t* scan = m_pBitmap->GetScanline(y);
    FXDIB_Format format = m_pBitmap->GetFormat();
    // Only the loop limits are clipped; covers is still indexed from the span's own start. For a
    // span at x 8 with a box starting at 10, the first byte used is covers[2].
    int start = std::max(x, m_Box.left);
    int end = std::min(x + len, m_Box.right);
    const uint8_t* mask_row =
        m_Mask.empty() ? nullptr : m_Mask.data() + static_cast<size_t>(y) * m_pBitmap->GetWidth();
    for (int px = start; px < end; ++px) {
      int cover = covers[px - x];
      if (mask_row) cover = Div255(cover * mask_row[px]);
      // Coverage, clip mask and colour alpha multiply: coverage 128 with alpha 128 blends at about
      // 64.
      if (cover) BlendPixel(format, scan, px, m_Color, Div255(cover * m_Alpha));
    }
  }

 private:
  CFX_DIBitmap* m_pBitmap;
  FX_RECT m_Box;
  const std::vector<uint8_t>& m_Mask;
  FX_ARGB m_Color;
  int m_Alpha;
};

}  // namespace

BOOL CFX_RenderDevice::DrawPath(const CFX_PathData* pPathData, const CFX_Matrix* pObject2Device,
                                const CFX_GraphStateData* pGraphState, FX_ARGB fill_color,
                                FX_ARGB stroke_color, int fill_mode) {
  if (!m_pBitmap || !pPathData) return FALSE;
  // An empty clip or an empty path leaves nothing to paint and counts as success.
  if (m_pClip->box.IsEmpty() || pPathData->GetPointCount() == 0) return TRUE;
  Rasterizer ras;
  if ((fill_mode & 3) && FXARGB_A(fill_color)) {
    SetupRasterizer(ras, m_pClip->box, fill_mode);
    agg::path_storage ps;
    // A non-finite coordinate stops the call here, before either the fill or the stroke has
    // painted.
    if (!BuildAggPath(*pPathData, pObject2Device, ps)) return FALSE;
    agg::conv_curve<agg::path_storage> curve(ps);
    ras.add_path(curve);
    SweepCoverage(ras, CoveragePainter(m_pBitmap, m_pClip->box, m_pClip->mask, fill_color));
  }
  if (FXARGB_A(stroke_color)) {
    CFX_GraphStateData gs;
    if (pGraphState) gs = *pGraphState;
    // The same rasterizer is set up again, which drops the fill's cells. The fill rule isn't
    // carried over, because a stroke outline that crosses itself would lose the crossing under
    // even-odd; only the smoothing flag is kept.
    SetupRasterizer(ras, m_pClip->box, FXFILL_WINDING | (fill_mode & FXFILL_NOPATHSMOOTH));
    AddStrokedPath(ras, *pPathData, pObject2Device, gs);
    SweepCoverage(ras, CoveragePainter(m_pBitmap, m_pClip->box, m_pClip->mask, stroke_color));
  }
  return TRUE;
}

BOOL CFX_RenderDevice::FillRect(const FX_RECT& rect, FX_ARGB color) {
  if (!m_pBitmap) return FALSE;
  FX_RECT r = rect;
  r.Normalize();
  r.Intersect(m_pClip->box);
  if (r.IsEmpty() || !FXARGB_A(color)) return TRUE;
  const FXDIB_Format format = m_pBitmap->GetFormat();
  // Direct writing is right only if blending would give the colour itself: full alpha, no mask to
  // weaken it, and a format with one 32-bit word per pixel. Everything else goes through the
  // painter below.
  if (FXARGB_A(color) == 255 && m_pClip->mask.empty() && (format == FXDIB_Rgb32 || format == FXDIB_Argb)) {
    // Opaque colour through a rectangular clip: the pixels are written.
    const uint32_t pixel = color | 0xFF000000;
    for (int y = r.top; y < r.bottom; ++y)
      std::fill_n(reinterpret_cast<uint32_t*>(m_pBitmap->GetScanline(y)) + r.left, r.Width(), pixel);
    return TRUE;
  }
  // One row of full coverage serves all rows, so the painter adds just the mask and the colour's
  // alpha.
  std::vector<uint8_t> full(static_cast<size_t>(r.Width()), 255);
  CoveragePainter paint(m_pBitmap, m_pClip->box, m_pClip->mask, color);
  for (int y = r.top; y < r.bottom; ++y) paint(y, r.left, r.Width(), full.data());
  return TRUE;
}

BOOL CFX_RenderDevice::FillRect(const FX_RECT* pRect, FX_ARGB color) {
  return pRect ? FillRect(*pRect, color) : FALSE;
}

BOOL CFX_RenderDevice::DrawCosmeticLine(float x1, float y1, float x2, float y2, FX_ARGB color,
                                        int fill_mode) {
  (void)fill_mode;
  if (!m_pBitmap) return FALSE;
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
    return FALSE;
  const FX_RECT& box = m_pClip->box;
  if (box.IsEmpty() || !FXARGB_A(color)) return TRUE;
  // Pixel positions as a pen line on a device context: from the first pixel
  // up to, not including, the last one, without anti-aliasing.
  auto to_pixel = [](float v) {
    // Rounds halves upward: 2.5 gives 3 and -2.5 gives -2. The clamp bounds the differences to
    // 2e9, so the products dx * i in the loop stay near 4e18 at most and fit in 64 bits.
    return static_cast<int64_t>(std::floor(std::clamp(static_cast<double>(v), -1e9, 1e9) + 0.5));
  };
  int64_t ax = to_pixel(x1), ay = to_pixel(y1), bx = to_pixel(x2), by = to_pixel(y2);
  int64_t dx = bx - ax;
  int64_t dy = by - ay;
  // The longer axis advances one pixel per step, which leaves no gaps. Two ends on the same pixel
  // give zero steps and paint nothing, as the last pixel is excluded.
  int64_t steps = std::max(std::llabs(dx), std::llabs(dy));
  if (steps == 0) return TRUE;
  // Only the steps that can land inside the clip box are walked.
  int64_t first = 0;
  int64_t last = steps;  // exclusive
  // Narrows first and last to the steps whose coordinate on one axis lies between lo and hi, with
  // a pixel of margin for rounding. From -100 to 100 in 200 steps against a box of 0 to 50, t0 is
  // 99 and t1 is 151, so steps 99 to 151 are walked instead of 200.
  auto limit = [&](int64_t start, int64_t delta, int lo, int hi) {
    if (delta == 0) {
      // A line parallel to the other axis lies wholly inside or outside this range; outside, the
      // step range is made empty.
      if (start < lo || start >= hi) last = first;
      return;
    }
    double t0 = (static_cast<double>(lo) - 1 - start) * steps / delta;
    double t1 = (static_cast<double>(hi) + 1 - start) * steps / delta;
    if (t0 > t1) std::swap(t0, t1);
    first = std::max<int64_t>(first, static_cast<int64_t>(std::floor(std::max(t0, -1.0))));
    last = std::min<int64_t>(last, static_cast<int64_t>(std::ceil(std::min(t1, static_cast<double>(steps)))) + 1);
  };
  limit(ax, dx, box.left, box.right);
  limit(ay, dy, box.top, box.bottom);
  FXDIB_Format format = m_pBitmap->GetFormat();
  int width = m_pBitmap->GetWidth();
  int alpha = FXARGB_A(color);
  for (int64_t i = std::max<int64_t>(first, 0); i < last; ++i) {
    // Integer division truncates toward zero, so half a step is added with the sign of the
    // direction to round evenly both ways. With dy 3, 10 steps and i 5, (15 + 5) / 10 gives 2;
    // with dy -3 it gives -2.
    int64_t x = ax + (dx * i + (dx >= 0 ? steps / 2 : -(steps / 2))) / steps;
    int64_t y = ay + (dy * i + (dy >= 0 ? steps / 2 : -(steps / 2))) / steps;
    // Still needed, because the range above is deliberately a little too wide.
    if (x < box.left || x >= box.right || y < box.top || y >= box.bottom) continue;
    int a = alpha;
    if (!m_pClip->mask.empty()) a = Div255(a * m_pClip->mask[static_cast<size_t>(y) * width + x]);
    if (a) BlendPixel(format, m_pBitmap->GetScanline(static_cast<int>(y)), static_cast<int>(x), color, a);
  }
  return TRUE;
}

namespace {

// Composites src at (left, top) through the clip. A mask source paints
// mask_color through its coverage.
void CompositeThroughClip(CFX_DIBitmap* pDest, const FX_RECT& box, const std::vector<uint8_t>& mask,
                          const CFX_DIBitmap& src, int left, int top, int extra_alpha,
                          FX_ARGB mask_color) {
  FX_RECT r(left, top, left + src.GetWidth(), top + src.GetHeight());
  // After this, the subtractions y - top and x - left below stay inside the source, and x and y
  // stay inside the clip box.
  r.Intersect(box);
  if (r.IsEmpty()) return;
  FXDIB_Format dest_format = pDest->GetFormat();
  FXDIB_Format src_format = src.GetFormat();
  bool is_mask = src.IsAlphaMask();
  int width = pDest->GetWidth();
  for (int y = r.top; y < r.bottom; ++y) {
    uint8_t* scan = pDest->GetScanline(y);
    const uint8_t* src_scan = src.GetScanline(y - top);
    const uint8_t* mask_row = mask.empty() ? nullptr : mask.data() + static_cast<size_t>(y) * width;
    for (int x = r.left; x < r.right; ++x) {
      FX_ARGB px = ReadPixel(src_format, src_scan, x - left);
      int alpha = FXARGB_A(px);
      // For a mask source the pixel's alpha is its coverage; it is scaled by the alpha of
      // mask_color, which then supplies the colour. Other sources keep their own colour and ignore
      // mask_color.
      if (is_mask) {
        alpha = Div255(alpha * FXARGB_A(mask_color));
        px = mask_color;
      }
      alpha = Div255(alpha * extra_alpha);
      if (mask_row) alpha = Div255(alpha * mask_row[x]);
      if (alpha) BlendPixel(dest_format, scan, x, px, alpha);
    }
  }
}

}  // namespace

BOOL CFX_RenderDevice::SetDIBits(const CFX_DIBitmap* pBitmap, int left, int top) {
  if (!m_pBitmap || !pBitmap || !pBitmap->GetBuffer()) return FALSE;
  // An alpha mask passed here is painted in opaque black, the colour given as the last argument.
  CompositeThroughClip(m_pBitmap, m_pClip->box, m_pClip->mask, *pBitmap, left, top, 255,
                       0xFF000000);
  return TRUE;
}

// Expresses the target as an image matrix and leaves the work to DrawBitmap. For a height of 20 at
// top 5, f is 25 and d is -20, so the first image row lands at y 5. A target of the bitmap's own
// size meets the test for a direct copy there and is not resampled.
BOOL CFX_RenderDevice::StretchDIBits(const CFX_DIBitmap* pBitmap, int left, int top,
                                     int dest_width, int dest_height) {
  if (!m_pBitmap || !pBitmap || !pBitmap->GetBuffer()) return FALSE;
  if (dest_width == 0 || dest_height == 0) return TRUE;
  // The destination rectangle, as an image matrix with the first row on top.
  CFX_Matrix m(static_cast<float>(dest_width), 0, 0, -static_cast<float>(dest_height),
               static_cast<float>(left), static_cast<float>(top + dest_height));
  return DrawBitmap(pBitmap, &m, 255, 0xFF000000);
}

BOOL CFX_RenderDevice::DrawBitmap(const CFX_DIBitmap* pBitmap, const CFX_Matrix* pImage2Device,
                                  int bitmap_alpha, FX_ARGB argb) {
  if (!m_pBitmap || !pBitmap || !pBitmap->GetBuffer() || !pImage2Device) return FALSE;
  if (m_pClip->box.IsEmpty()) return TRUE;
  // Keeps the later alpha products within the 0 to 255 range.
  bitmap_alpha = std::clamp(bitmap_alpha, 0, 255);
  const CFX_Matrix& m = *pImage2Device;
  // One image pixel per device pixel at integer offsets: copy directly.
  if (m.b == 0 && m.c == 0 && m.a == pBitmap->GetWidth() && m.d == -pBitmap->GetHeight() &&
      m.e == std::floor(m.e) && m.f == std::floor(m.f) && std::fabs(m.e) < 1e9 &&
      std::fabs(m.f) < 1e9) {
    // The top row is f + d, since d is the negative height. The test above bounds both offsets to
    // 1e9, so the casts to int are defined.
    CompositeThroughClip(m_pBitmap, m_pClip->box, m_pClip->mask, *pBitmap,
                         static_cast<int>(m.e), static_cast<int>(m.f + m.d), bitmap_alpha, argb);
    return TRUE;
  }
  int left = 0;
  int top = 0;
  std::unique_ptr<CFX_DIBitmap> pTransformed = pBitmap->TransformTo(pImage2Device, left, top,
                                                                    &m_pClip->box);
  if (!pTransformed) return TRUE;  // nothing visible (or a degenerate matrix)
  // TransformTo has set left and top to the place of the resampled piece, which need not be the
  // corner of the whole image.
  CompositeThroughClip(m_pBitmap, m_pClip->box, m_pClip->mask, *pTransformed, left, top,
                       bitmap_alpha, argb);
  return TRUE;
}

BOOL CFX_RenderDevice::SetBitMask(const CFX_DIBitmap* pMask, int left, int top, FX_ARGB color) {
  if (!m_pBitmap || !pMask || !pMask->GetBuffer() || !pMask->IsAlphaMask()) return FALSE;
  CompositeThroughClip(m_pBitmap, m_pClip->box, m_pClip->mask, *pMask, left, top, 255, color);
  return TRUE;
}

BOOL CFX_RenderDevice::GetTextPath(int nChars, const FXTEXT_CHARPOS* pCharPos, CFX_Font* pFont,
                                   float font_size, const CFX_Matrix* pText2User,
                                   CFX_PathData* pPath) {
  if (!pCharPos || !pFont || !pPath || nChars < 0 || !pFont->IsLoaded()) return FALSE;
  float scale = font_size / 1000.0f;
  for (int i = 0; i < nChars; ++i) {
    const FXTEXT_CHARPOS& cp = pCharPos[i];
    std::unique_ptr<CFX_PathData> pGlyph = pFont->LoadGlyphPath(cp.m_GlyphIndex);
    // A glyph without an outline, such as a space, is skipped and is not an error.
    if (!pGlyph || pGlyph->GetPointCount() == 0) continue;
    // The order matters: the outline is scaled and adjusted before it is moved, so the origin is
    // not multiplied by the font scale. At font size 12 a glyph point at x 500 becomes 6, and with
    // an origin of 100 it ends at 106 before pText2User applies.
    CFX_Matrix m(scale, 0, 0, scale, 0, 0);
    if (cp.m_bGlyphAdjust) {
      m.Concat(CFX_Matrix(cp.m_AdjustMatrix[0], cp.m_AdjustMatrix[1], cp.m_AdjustMatrix[2],
                          cp.m_AdjustMatrix[3], 0, 0));
    }
    m.Translate(cp.m_OriginX, cp.m_OriginY);
    if (pText2User) m.Concat(*pText2User);
    if (!pPath->Append(pGlyph.get(), &m)) return FALSE;
  }
  return TRUE;
}

// The outlines are mapped to device space while the path is built, hence the null matrix for
// DrawPath. The run is filled as one path in one sweep, so a translucent colour blends only once
// where glyphs overlap.
BOOL CFX_RenderDevice::DrawNormalText(int nChars, const FXTEXT_CHARPOS* pCharPos,
                                      CFX_Font* pFont, float font_size,
                                      const CFX_Matrix* pText2Device, FX_ARGB fill_color,
                                      DWORD text_flags) {
  if (!m_pBitmap) return FALSE;
  CFX_PathData path;
  if (!GetTextPath(nChars, pCharPos, pFont, font_size, pText2Device, &path)) return FALSE;
  int fill_mode = FXFILL_WINDING;
  if (text_flags & FXTEXT_NOSMOOTH) fill_mode |= FXFILL_NOPATHSMOOTH;
  return DrawPath(&path, nullptr, nullptr, fill_color, 0, fill_mode);
}

BOOL CFX_RenderDevice::DrawTextPath(int nChars, const FXTEXT_CHARPOS* pCharPos, CFX_Font* pFont,
                                    float font_size, const CFX_Matrix* pText2User,
                                    const CFX_Matrix* pUser2Device,
                                    const CFX_GraphStateData* pGraphState, FX_ARGB fill_color,
                                    FX_ARGB stroke_color, CFX_PathData* pClippingPath,
                                    int nFlag) {
  CFX_PathData path;
  if (!GetTextPath(nChars, pCharPos, pFont, font_size, pText2User, &path)) return FALSE;
  // Done before the colour and bitmap tests, so text with both colours 0 can still add to a
  // clipping path, even with no bitmap attached. The points are in user space, as pUser2Device has
  // not been applied.
  if (pClippingPath && !pClippingPath->Append(&path, nullptr)) return FALSE;
  if (!FXARGB_A(fill_color) && !FXARGB_A(stroke_color)) return TRUE;
  if (!m_pBitmap) return FALSE;
  // Without a fill colour the mode is 0, which makes DrawPath skip the fill and only stroke.
  int fill_mode = FXARGB_A(fill_color) ? FXFILL_WINDING : 0;
  fill_mode |= nFlag & FXFILL_NOPATHSMOOTH;
  return DrawPath(&path, pUser2Device, pGraphState, fill_color, stroke_color, fill_mode);
}

BOOL CFX_RenderDevice::GetStrokeOutline(const CFX_PathData& path, const CFX_Matrix* pMatrix,
                                        const CFX_GraphStateData& graphState, CFX_PathData* pOutline) {
  if (!pOutline) return FALSE;
  // AddStrokedPath reports nothing, so success is judged by whether the point count grew; points
  // already in pOutline are kept and not counted.
  const int before = pOutline->GetPointCount();
  PathSink sink{pOutline};
  AddStrokedPath(sink, path, pMatrix, graphState);
  return pOutline->GetPointCount() > before;
}
