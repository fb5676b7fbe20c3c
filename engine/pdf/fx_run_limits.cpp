#include "engine/pdf/fx_run_limits.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <new>
#include <vector>

#include "engine/pdf/fx_decode_limits.h"

namespace engine::detail {
namespace {

thread_local long t_limitsHit = 0;
std::atomic<long> g_limitsHit{0};
thread_local const ScopedRunBox* t_runBox = nullptr;

// ---------------------------------------------------------------------------
// Saved graphics states

// A run processor made on this thread, and how deep its content has
// saved states (saves past the cap included).
struct RunNesting {
  pdf_processor* proc;
  int depth;
  bool capped;
};
thread_local std::vector<RunNesting> t_runs;

// The run processor's own operations, the same for every run processor.
struct RunOps {
  decltype(pdf_processor::op_q) save;
  decltype(pdf_processor::op_Q) restore;
  decltype(pdf_processor::drop_processor) drop;
};
RunOps g_runOps;
std::once_flag g_runOpsOnce;

RunNesting* FindRun(pdf_processor* proc) {
  for (auto it = t_runs.rbegin(); it != t_runs.rend(); ++it)
    if (it->proc == proc) return &*it;
  return nullptr;
}

void SaveStateNested(fz_context* ctx, pdf_processor* proc) {
  RunNesting* run = FindRun(proc);
  if (run && ++run->depth > kMaxRunStateDepth) {
    if (!run->capped) {
      run->capped = true;
      NoteRunLimitHit();
    }
    return;
  }
  g_runOps.save(ctx, proc);
}

void RestoreStateNested(fz_context* ctx, pdf_processor* proc) {
  RunNesting* run = FindRun(proc);
  if (run && run->depth > 0) {
    // The restore of a save that was ignored is ignored too.
    const bool ignored = run->depth > kMaxRunStateDepth;
    --run->depth;
    if (ignored) return;
  }
  g_runOps.restore(ctx, proc);
}

void DropRunNested(fz_context* ctx, pdf_processor* proc) {
  for (auto it = t_runs.begin(); it != t_runs.end(); ++it) {
    if (it->proc == proc) {
      t_runs.erase(it);
      break;
    }
  }
  if (g_runOps.drop) g_runOps.drop(ctx, proc);
}

// ---------------------------------------------------------------------------
// Tiling patterns

// The begin_tile of a kind of device, taken from one made for the purpose.
using BeginTileFn = decltype(fz_device::begin_tile);
BeginTileFn BeginTileOf(fz_context* ctx, bool drawing) {
  BeginTileFn fn = nullptr;
  fz_display_list* list = nullptr;
  fz_pixmap* pix = nullptr;
  fz_device* probe = nullptr;
  fz_var(fn);
  fz_var(list);
  fz_var(pix);
  fz_var(probe);
  fz_try(ctx) {
    if (drawing) {
      pix = fz_new_pixmap(ctx, fz_device_rgb(ctx), 1, 1, nullptr, 1);
      probe = fz_new_draw_device(ctx, fz_identity, pix);
    } else {
      list = fz_new_display_list(ctx, fz_empty_rect);
      probe = fz_new_list_device(ctx, list);
    }
    fn = probe->begin_tile;
    fz_close_device(ctx, probe);
  }
  fz_always(ctx) {
    fz_drop_device(ctx, probe);
    fz_drop_display_list(ctx, list);
    fz_drop_pixmap(ctx, pix);
  }
  fz_catch(ctx) { fn = nullptr; }
  return fn;
}

// Whether the device draws pixels (it repeats a tile once per cell), or
// records a display list (drawn later, into what it cannot know).
bool IsDrawDevice(fz_context* ctx, const fz_device* dev) {
  static const BeginTileFn drawBeginTile = BeginTileOf(ctx, true);
  return drawBeginTile && dev->begin_tile == drawBeginTile;
}
bool IsListDevice(fz_context* ctx, const fz_device* dev) {
  static const BeginTileFn listBeginTile = BeginTileOf(ctx, false);
  return listBeginTile && dev->begin_tile == listBeginTile;
}

// ---------------------------------------------------------------------------
// Strokes

// Walks a path to measure it (the edge height it strokes, its subpaths)
// or, with `build`, to stroke it in pieces.
struct StrokeWalk {
  fz_context* ctx;
  fz_matrix ctm;
  double width;  // the line's width in device space
  double height = 0;
  int subpaths = 0;
  float startY = 0, lastY = 0;
  // When building pieces:
  bool build = false;
  fz_device* dev = nullptr;
  StrokePathFn strokeFn = nullptr;
  const fz_stroke_state* stroke = nullptr;
  fz_colorspace* cs = nullptr;
  const float* color = nullptr;
  float alpha = 1;
  fz_color_params cp{};
  double* pBudgetLeft = nullptr;
  fz_path* piece = nullptr;
  bool cut = false;  // a piece was left out: the rest are too

  float DeviceY(float x, float y) const { return fz_transform_point_xy(x, y, ctm).y; }
  void Segment(float y) {
    height += 2 * (std::fabs(static_cast<double>(y) - lastY) + width);
    lastY = y;
  }
};

// Strokes the piece built so far, when the budget has room for it.
void FlushPiece(StrokeWalk* w) {
  if (!w->piece) return;
  fz_path* piece = w->piece;
  w->piece = nullptr;
  const double height = w->height;
  w->height = 0;
  w->subpaths = 0;
  fz_try(w->ctx) {
    if (w->pBudgetLeft && height > *w->pBudgetLeft) {
      w->cut = true;
    } else {
      if (w->pBudgetLeft) *w->pBudgetLeft -= height;
      w->strokeFn(w->ctx, w->dev, piece, w->stroke, w->ctm, w->cs, w->color, w->alpha, w->cp);
    }
  }
  fz_always(w->ctx) { fz_drop_path(w->ctx, piece); }
  fz_catch(w->ctx) { fz_rethrow(w->ctx); }
}

void WalkMoveTo(fz_context* ctx, void* arg, float x, float y) {
  auto* w = static_cast<StrokeWalk*>(arg);
  if (w->cut) return;
  if (w->build && w->subpaths >= kStrokePieceSubpaths) FlushPiece(w);
  if (w->cut) return;
  if (w->build) {
    if (!w->piece) w->piece = fz_new_path(ctx);
    fz_moveto(ctx, w->piece, x, y);
  }
  ++w->subpaths;
  w->startY = w->lastY = w->DeviceY(x, y);
}

void WalkLineTo(fz_context* ctx, void* arg, float x, float y) {
  auto* w = static_cast<StrokeWalk*>(arg);
  if (w->cut) return;
  if (w->build && w->piece) fz_lineto(ctx, w->piece, x, y);
  w->Segment(w->DeviceY(x, y));
}

void WalkCurveTo(fz_context* ctx, void* arg, float x1, float y1, float x2, float y2, float x3, float y3) {
  auto* w = static_cast<StrokeWalk*>(arg);
  if (w->cut) return;
  if (w->build && w->piece) fz_curveto(ctx, w->piece, x1, y1, x2, y2, x3, y3);
  // The control polygon is at least as tall as the curve.
  const double end = w->DeviceY(x3, y3);
  const double a = w->DeviceY(x1, y1), b = w->DeviceY(x2, y2);
  w->height += 2 * (std::fabs(a - w->lastY) + std::fabs(b - a) + std::fabs(end - b) + w->width);
  w->lastY = static_cast<float>(end);
}

void WalkClosePath(fz_context* ctx, void* arg) {
  auto* w = static_cast<StrokeWalk*>(arg);
  if (w->cut) return;
  if (w->build && w->piece) fz_closepath(ctx, w->piece);
  w->Segment(w->startY);
}

const fz_path_walker kStrokeWalker = {WalkMoveTo, WalkLineTo, WalkCurveTo, WalkClosePath,
                                      nullptr,    nullptr,    nullptr,     nullptr};

double DeviceLineWidth(const fz_stroke_state* stroke, fz_matrix ctm) {
  const double width = stroke ? stroke->linewidth * fz_matrix_expansion(ctm) : 1;
  // A line thinner than this is drawn at it (hairlines).
  return std::max(width, 0.01);
}

}  // namespace

long RunLimitsHit() { return t_limitsHit; }
long RunLimitsHitInProcess() { return g_limitsHit.load(std::memory_order_relaxed); }

void NoteRunLimitHit() {
  ++t_limitsHit;
  g_limitsHit.fetch_add(1, std::memory_order_relaxed);
  ScopedPageDecoding::NoteStopped();
}

ScopedRunBox::ScopedRunBox(const fz_device* dev, fz_rect box) : m_pDevice(dev), m_Box(box), m_pOuter(t_runBox) {
  t_runBox = this;
}
ScopedRunBox::~ScopedRunBox() { t_runBox = m_pOuter; }

fz_rect RunBoxOf(const fz_device* dev) {
  for (const ScopedRunBox* scope = t_runBox; scope; scope = scope->m_pOuter)
    if (scope->m_pDevice == dev) return scope->m_Box;
  return fz_infinite_rect;
}

bool WidenTileSteps(fz_rect area, fz_rect view, fz_matrix ctm, float* xstep, float* ystep) {
  const double xs = std::fabs(*xstep), ys = std::fabs(*ystep);
  if (!(xs > 0) || !(ys > 0) || !std::isfinite(xs) || !std::isfinite(ys)) return false;
  if (fz_is_empty_rect(area) || fz_is_infinite_rect(area)) return false;
  if (!(std::fabs(static_cast<double>(ctm.a) * ctm.d - static_cast<double>(ctm.b) * ctm.c) > 0)) return false;
  // The area in pattern space.
  const fz_rect pa = fz_transform_rect(area, fz_invert_matrix(ctm));
  const double w = static_cast<double>(pa.x1) - pa.x0, h = static_cast<double>(pa.y1) - pa.y0;
  const double vw = std::max(0.0, static_cast<double>(view.x1) - view.x0);
  const double vh = std::max(0.0, static_cast<double>(view.y1) - view.y0);
  if (!std::isfinite(w) || !std::isfinite(h) || !std::isfinite(vw) || !std::isfinite(vh)) return false;
  // Cells whose box meets the area along each axis, and cells over one
  // point of it (a cell is drawn only within the area).
  const double cellsX = std::floor((w + vw) / xs) + 1, cellsY = std::floor((h + vh) / ys) + 1;
  const double overX = std::max(1.0, std::min(vw, w) / xs), overY = std::max(1.0, std::min(vh, h) / ys);
  double kx = 1, ky = 1;
  auto cells = [&] { return std::ceil(cellsX / kx) * std::ceil(cellsY / ky); };
  auto overlap = [&] { return std::max(1.0, overX / kx) * std::max(1.0, overY / ky); };
  if (cells() <= kMaxTileCells && overlap() <= kMaxTileOverlap) return false;
  // Each round widens one step by an eighth or more: the axis with more
  // cells while they are too many, else the one with more cells over a point.
  auto widen = [](double& k) { k += std::max(1.0, std::floor(k / 8)); };
  while (cells() > kMaxTileCells) widen(cellsX / kx >= cellsY / ky ? kx : ky);
  while (overlap() > kMaxTileOverlap) widen(overX / kx >= overY / ky ? kx : ky);
  *xstep = static_cast<float>(*xstep * kx);
  *ystep = static_cast<float>(*ystep * ky);
  return true;
}

double StrokeEdgeBudget(fz_matrix ctm) {
  const double scale = std::sqrt(std::fabs(static_cast<double>(ctm.a) * ctm.d - static_cast<double>(ctm.b) * ctm.c));
  return kMaxStrokeEdgeHeight * (std::isfinite(scale) && scale > 0 ? scale : 1.0);
}

double StrokeEdgeHeight(fz_context* ctx, const fz_path* path, const fz_stroke_state* stroke, fz_matrix ctm) {
  StrokeWalk walk{ctx, ctm, DeviceLineWidth(stroke, ctm)};
  fz_walk_path(ctx, path, &kStrokeWalker, &walk);
  return walk.height;
}

bool StrokeInPieces(fz_context* ctx, fz_device* dev, StrokePathFn strokeFn, const fz_path* path,
                    const fz_stroke_state* stroke, fz_matrix ctm, fz_colorspace* cs, const float* color, float alpha,
                    fz_color_params cp, double* pBudgetLeft) {
  StrokeWalk measure{ctx, ctm, DeviceLineWidth(stroke, ctm)};
  fz_walk_path(ctx, path, &kStrokeWalker, &measure);
  if (measure.subpaths <= kStrokePieceSubpaths) {
    if (pBudgetLeft && measure.height > *pBudgetLeft) {
      NoteRunLimitHit();
      return false;
    }
    if (pBudgetLeft) *pBudgetLeft -= measure.height;
    strokeFn(ctx, dev, path, stroke, ctm, cs, color, alpha, cp);
    return true;
  }
  StrokeWalk walk{ctx, ctm, measure.width};
  walk.build = true;
  walk.dev = dev;
  walk.strokeFn = strokeFn;
  walk.stroke = stroke;
  walk.cs = cs;
  walk.color = color;
  walk.alpha = alpha;
  walk.cp = cp;
  walk.pBudgetLeft = pBudgetLeft;
  // Pieces with less than full alpha would darken where they meet: they
  // are drawn opaque into a group of the stroke's alpha.
  const bool grouped = alpha < 1;
  bool groupOpen = false;
  fz_var(groupOpen);
  fz_try(ctx) {
    if (grouped) {
      fz_begin_group(ctx, dev, fz_bound_path(ctx, path, stroke, ctm), nullptr, 1, 0, FZ_BLEND_NORMAL, alpha);
      groupOpen = true;
      walk.alpha = 1;
    }
    fz_walk_path(ctx, path, &kStrokeWalker, &walk);
    FlushPiece(&walk);
    if (groupOpen) {
      groupOpen = false;
      fz_end_group(ctx, dev);
    }
  }
  fz_always(ctx) {
    fz_drop_path(ctx, walk.piece);
    walk.piece = nullptr;
  }
  fz_catch(ctx) {
    if (groupOpen) {
      fz_try(ctx) { fz_end_group(ctx, dev); }
      fz_catch(ctx) {}
    }
    fz_rethrow(ctx);
  }
  if (walk.cut) NoteRunLimitHit();
  return !walk.cut;
}

}  // namespace engine::detail

// ---------------------------------------------------------------------------
// The backend's calls, and the hooks its calls (and the engine's) reach
// instead (the link renames them, see cmake/Dependencies.cmake).

pdf_processor* BackendNewRunProcessor(fz_context* ctx, fz_device* dev, fz_matrix ctm, const char* usage,
                                      pdf_gstate* gstate, fz_default_colorspaces* default_cs, fz_cookie* cookie)
    __asm__("__real_pdf_new_run_processor");
pdf_processor* NewRunProcessorNested(fz_context* ctx, fz_device* dev, fz_matrix ctm, const char* usage,
                                     pdf_gstate* gstate, fz_default_colorspaces* default_cs, fz_cookie* cookie)
    __asm__("__wrap_pdf_new_run_processor");
void BackendProcessContents(fz_context* ctx, pdf_processor* proc, pdf_document* doc, pdf_obj* res, pdf_obj* stm,
                            fz_cookie* cookie) __asm__("__real_pdf_process_contents");
void ProcessContentsNested(fz_context* ctx, pdf_processor* proc, pdf_document* doc, pdf_obj* res, pdf_obj* stm,
                           fz_cookie* cookie) __asm__("__wrap_pdf_process_contents");
int BackendBeginTile(fz_context* ctx, fz_device* dev, fz_rect area, fz_rect view, float xstep, float ystep,
                     fz_matrix ctm, int id) __asm__("__real_fz_begin_tile_id");
int BeginTileWithinCaps(fz_context* ctx, fz_device* dev, fz_rect area, fz_rect view, float xstep, float ystep,
                        fz_matrix ctm, int id) __asm__("__wrap_fz_begin_tile_id");

pdf_processor* NewRunProcessorNested(fz_context* ctx, fz_device* dev, fz_matrix ctm, const char* usage,
                                     pdf_gstate* gstate, fz_default_colorspaces* default_cs, fz_cookie* cookie) {
  using namespace engine::detail;
  pdf_processor* proc = BackendNewRunProcessor(ctx, dev, ctm, usage, gstate, default_cs, cookie);
  std::call_once(g_runOpsOnce, [proc] { g_runOps = RunOps{proc->op_q, proc->op_Q, proc->drop_processor}; });
  if (proc->op_q != g_runOps.save || proc->op_Q != g_runOps.restore || proc->drop_processor != g_runOps.drop)
    return proc;
  // A processor at the address of one dropped on another thread starts afresh.
  if (RunNesting* old = FindRun(proc)) {
    *old = RunNesting{proc, 0, false};
  } else {
    try {
      t_runs.push_back(RunNesting{proc, 0, false});
    } catch (const std::bad_alloc&) {
      return proc;  // left as the backend made it
    }
  }
  proc->op_q = SaveStateNested;
  proc->op_Q = RestoreStateNested;
  proc->drop_processor = DropRunNested;
  return proc;
}

// A content stream run by a processor of ours leaves it as deep as it
// found it, also when it fails part-way (the backend restores its own
// states then, without its restore operation).
void ProcessContentsNested(fz_context* ctx, pdf_processor* proc, pdf_document* doc, pdf_obj* res, pdf_obj* stm,
                           fz_cookie* cookie) {
  using namespace engine::detail;
  const RunNesting* run = FindRun(proc);
  if (!run) {
    BackendProcessContents(ctx, proc, doc, res, stm, cookie);
    return;
  }
  const int depth = run->depth;
  fz_try(ctx) { BackendProcessContents(ctx, proc, doc, res, stm, cookie); }
  fz_always(ctx) {
    if (RunNesting* after = FindRun(proc)) after->depth = depth;
  }
  fz_catch(ctx) { fz_rethrow(ctx); }
}

int BeginTileWithinCaps(fz_context* ctx, fz_device* dev, fz_rect area, fz_rect view, float xstep, float ystep,
                        fz_matrix ctm, int id) {
  using namespace engine::detail;
  const fz_rect box = RunBoxOf(dev);
  // Drawings are judged over what they draw; a recording only when it
  // knows what its page shows, else where it is drawn. Other devices do
  // not repeat cells.
  const bool judged = IsDrawDevice(ctx, dev) || (IsListDevice(ctx, dev) && !fz_is_infinite_rect(box));
  if (judged && WidenTileSteps(fz_intersect_rect(area, box), view, ctm, &xstep, &ystep)) NoteRunLimitHit();
  return BackendBeginTile(ctx, dev, area, view, xstep, ystep, ctm, id);
}
