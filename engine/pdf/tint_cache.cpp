#include "engine/pdf/tint_cache.h"

#include "engine/pdf/fx_mupdf_checkpoint.h"
#include "engine/pdf/fx_type3_glyphs.h"

#include <mupdf/pdf.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>
#include <cstdio>

namespace engine::detail {
namespace {

using EvalFn = void (*)(fz_context*, void*, const float*, int, float*, int);
using DropFn = void (*)(fz_context*, void*);

// MuPDF's own evaluation and release of a PDF tint transform, read from a
// colour space it loaded; only spaces with exactly these are marked, so the
// tint is known to be a pdf_function.
struct PdfTintHooks {
  EvalFn eval = nullptr;
  DropFn drop = nullptr;
};

PdfTintHooks LoadPdfTintHooks(fz_context* ctx) {
  PdfTintHooks hooks;
  pdf_document* scratch = nullptr;
  pdf_obj* array = nullptr;
  fz_colorspace* cs = nullptr;
  fz_var(scratch);
  fz_var(array);
  fz_var(cs);
  fz_try(ctx) {
    scratch = pdf_create_document(ctx);
    array = pdf_new_array(ctx, scratch, 4);
    pdf_array_push(ctx, array, PDF_NAME(Separation));
    pdf_array_push_drop(ctx, array, pdf_new_name(ctx, "Tint"));
    pdf_array_push(ctx, array, PDF_NAME(DeviceGray));
    pdf_obj* fn = pdf_array_push_dict(ctx, array, 4);
    pdf_dict_put_int(ctx, fn, PDF_NAME(FunctionType), 2);
    pdf_obj* domain = pdf_dict_put_array(ctx, fn, PDF_NAME(Domain), 2);
    pdf_array_push_real(ctx, domain, 0);
    pdf_array_push_real(ctx, domain, 1);
    pdf_dict_put_real(ctx, fn, PDF_NAME(N), 1);
    cs = pdf_load_colorspace(ctx, array);
    if (cs->type == FZ_COLORSPACE_SEPARATION) {
      hooks.eval = cs->u.separation.eval;
      hooks.drop = cs->u.separation.drop;
    }
  }
  fz_always(ctx) {
    fz_drop_colorspace(ctx, cs);
    pdf_drop_obj(ctx, array);
    pdf_drop_document(ctx, scratch);
  }
  fz_catch(ctx) { hooks = PdfTintHooks(); }
  return hooks;
}

std::once_flag g_hooksOnce;
PdfTintHooks g_hooks;
std::mutex g_markLock;

// One-input tint transforms (Separation spaces) are sampled once into a
// table of 256 points, at the 8-bit values i / 255 that pixel conversions
// pass, and read between the points linearly (as MuPDF samples shading
// functions). Tables live until their colour space is released.
constexpr int kIntervals = 255;
constexpr int kMaxOutputs = FZ_MAX_COLORS;
struct SampledTint {
  int outputs = 0;
  std::vector<float> samples;  // (kIntervals + 1) x outputs
};
// Transforms of several inputs (DeviceN spaces) converting the pixels of a
// shading (8-bit values v / 255, blended between the shading's colours)
// are sampled on a grid with a node at every `step`-th 8-bit value of each
// input, evaluated when a pixel first needs the node, and read between the
// nodes multilinearly, as colour lookup tables are. Two-input transforms
// get a node at every 8-bit value, so their grid is exact and serves the
// pixels of images too; images of more inputs and solid colours are
// converted exactly (see BeginPixelConversion).
struct GridShape {
  int nodes;  // per input
  int step;   // 8-bit units between nodes (nodes - 1 divides 255)
};
constexpr int kMaxGridInputs = 6;
constexpr size_t kMaxGridValues = size_t{1} << 21;
constexpr GridShape kGridShapes[kMaxGridInputs + 1] = {{0, 0},  {0, 0},   {256, 1}, {52, 5},
                                                       {16, 17}, {6, 51}, {6, 51}};
struct SampledGrid {
  int inputs = 0;
  int outputs = 0;
  GridShape shape = {0, 0};
  size_t stride[kMaxGridInputs] = {};
  std::vector<float> values;  // nodes^inputs x outputs
  // Per node: 0 not evaluated, 1 being written by one thread, 2 ready.
  std::unique_ptr<std::atomic<uint8_t>[]> state;
};

std::mutex g_tableLock;
// Never destroyed: a render worker may still convert the pixels of a page
// through them while the process exits.
auto& g_tables = *new std::unordered_map<const void*, std::unique_ptr<SampledTint>>;
auto& g_grids = *new std::unordered_map<const void*, std::unique_ptr<SampledGrid>>;
// Bumped whenever a marked colour space is released: a tint transform at
// the same address later is another function, so per-thread lookups forget
// what they found.
std::atomic<uint64_t> g_generation{1};

// Transforms of several inputs (DeviceN spaces) keep, per thread, the
// results for the 8-bit inputs pixel conversions pass: direct-mapped by the
// transform and its inputs.
constexpr int kMemoSlots = 4096;
constexpr int kMemoInputs = 7;
constexpr int kMemoOutputs = 4;
struct MemoSlot {
  const void* tint = nullptr;
  uint64_t key = 0;
  float out[kMemoOutputs] = {};
};

struct ThreadLookup {
  uint64_t generation = 0;
  const void* tint = nullptr;
  const SampledTint* table = nullptr;
  const void* gridTint = nullptr;
  SampledGrid* grid = nullptr;
  std::unique_ptr<MemoSlot[]> memo;
  TintCacheCounts counts;
  // Pixel conversions under way on this thread, and how many of them are
  // of shadings.
  int pixelConversions = 0;
  int shadingConversions = 0;
};
thread_local ThreadLookup t_lookup;

// Groups with a non-separable blend mode recorded on this thread.
thread_local long t_nonSeparableBlends = 0;

// Forgets what this thread found once a marked colour space was released.
void Refresh() {
  const uint64_t generation = g_generation.load(std::memory_order_acquire);
  if (t_lookup.generation == generation) return;
  t_lookup.generation = generation;
  t_lookup.tint = nullptr;
  t_lookup.table = nullptr;
  t_lookup.gridTint = nullptr;
  t_lookup.grid = nullptr;
  t_lookup.memo.reset();
}

const SampledTint* TableFor(fz_context* ctx, void* tint, int dn) {
  if (t_lookup.tint == tint && t_lookup.table && t_lookup.table->outputs == dn) return t_lookup.table;
  std::lock_guard<std::mutex> lock(g_tableLock);
  std::unique_ptr<SampledTint>& entry = g_tables[tint];
  if (!entry || entry->outputs != dn) {
    auto table = std::make_unique<SampledTint>();
    table->outputs = dn;
    table->samples.resize(static_cast<size_t>(kIntervals + 1) * static_cast<size_t>(dn));
    for (int i = 0; i <= kIntervals; ++i) {
      const float in = static_cast<float>(i) / kIntervals;
      g_hooks.eval(ctx, tint, &in, 1, &table->samples[static_cast<size_t>(i) * dn], dn);
    }
    t_lookup.counts.evaluated += kIntervals + 1;
    entry = std::move(table);
  }
  t_lookup.tint = tint;
  t_lookup.table = entry.get();
  return entry.get();
}

// The grid of a transform of sn inputs and dn outputs (made empty on first
// use), or null when such a grid would be too large.
SampledGrid* GridFor(void* tint, int sn, int dn) {
  if (t_lookup.gridTint == tint && t_lookup.grid && t_lookup.grid->inputs == sn && t_lookup.grid->outputs == dn)
    return t_lookup.grid;
  std::lock_guard<std::mutex> lock(g_tableLock);
  std::unique_ptr<SampledGrid>& entry = g_grids[tint];
  if (!entry || entry->inputs != sn || entry->outputs != dn) {
    const GridShape shape = kGridShapes[sn];
    size_t count = 1;
    for (int i = 0; i < sn; ++i) count *= static_cast<size_t>(shape.nodes);
    if (count * static_cast<size_t>(dn) > kMaxGridValues) return nullptr;
    auto grid = std::make_unique<SampledGrid>();
    grid->inputs = sn;
    grid->outputs = dn;
    grid->shape = shape;
    size_t stride = 1;
    for (int i = sn - 1; i >= 0; --i) {
      grid->stride[i] = stride;
      stride *= static_cast<size_t>(shape.nodes);
    }
    grid->values.resize(count * static_cast<size_t>(dn));
    grid->state.reset(new std::atomic<uint8_t>[count]);
    for (size_t i = 0; i < count; ++i) grid->state[i].store(0, std::memory_order_relaxed);
    entry = std::move(grid);
  }
  t_lookup.gridTint = tint;
  t_lookup.grid = entry.get();
  return entry.get();
}

// The outputs at node `index` (whose 8-bit inputs are `at`), evaluated now
// if no thread has yet. A node another thread is writing is evaluated
// here as well, into `scratch`.
const float* GridNode(fz_context* ctx, void* tint, SampledGrid* grid, size_t index, const int* at, float* scratch) {
  const int dn = grid->outputs;
  float* slot = &grid->values[index * static_cast<size_t>(dn)];
  std::atomic<uint8_t>& state = grid->state[index];
  if (state.load(std::memory_order_acquire) == 2) return slot;
  float in[kMaxGridInputs];
  for (int i = 0; i < grid->inputs; ++i) in[i] = static_cast<float>(at[i]) / 255.0f;
  uint8_t expected = 0;
  const bool mine = state.compare_exchange_strong(expected, 1, std::memory_order_acq_rel);
  float* out = mine ? slot : scratch;
  g_hooks.eval(ctx, tint, in, grid->inputs, out, dn);
  ++t_lookup.counts.evaluated;
  if (mine) state.store(2, std::memory_order_release);
  return out;
}

// A pixel's colour read from the grid: q holds its 8-bit inputs.
void ReadGrid(fz_context* ctx, void* tint, SampledGrid* grid, const int* q, float* d) {
  const int sn = grid->inputs;
  const int dn = grid->outputs;
  const int step = grid->shape.step;
  int low[kMaxGridInputs];
  float frac[kMaxGridInputs];
  size_t base = 0;
  for (int i = 0; i < sn; ++i) {
    const int cell = std::min(q[i] / step, grid->shape.nodes - 2);
    low[i] = cell;
    frac[i] = static_cast<float>(q[i] - cell * step) / static_cast<float>(step);
    base += static_cast<size_t>(cell) * grid->stride[i];
  }
  float sum[kMaxOutputs] = {};
  float scratch[kMaxOutputs];
  // Every corner of the cell with a weight: a corner across an input that
  // sits on a node weighs nothing.
  for (unsigned corner = 0; corner < (1u << sn); ++corner) {
    float weight = 1.0f;
    size_t index = base;
    int at[kMaxGridInputs];
    bool used = true;
    for (int i = 0; i < sn && used; ++i) {
      const bool high = (corner >> i) & 1u;
      if (high && frac[i] == 0.0f) used = false;
      weight *= high ? frac[i] : 1.0f - frac[i];
      index += high ? grid->stride[i] : 0;
      at[i] = (low[i] + (high ? 1 : 0)) * step;
    }
    if (!used || weight == 0.0f) continue;
    const float* node = GridNode(ctx, tint, grid, index, at, scratch);
    for (int k = 0; k < dn; ++k) sum[k] += weight * node[k];
  }
  std::copy(sum, sum + dn, d);
  ++t_lookup.counts.sampled;
}

// The 8-bit value v / 255 that x is, or -1. Pixel conversions pass
// bytes divided by 255 or multiplied by its reciprocal: a value a few units
// in the last place away is that byte too.
int EightBitValue(float x) {
  if (!(x >= 0.0f && x <= 1.0f)) return -1;
  const float scaled = x * 255.0f;
  const int q = static_cast<int>(scaled + 0.5f);
  return std::fabs(scaled - static_cast<float>(q)) <= 1e-3f ? q : -1;
}

// The 8-bit inputs when each is one.
bool EightBitInputs(const float* s, int sn, int* q) {
  for (int i = 0; i < sn; ++i) {
    q[i] = EightBitValue(s[i]);
    if (q[i] < 0) return false;
  }
  return true;
}

// The inputs as one key when each is an 8-bit value v / 255.
bool MemoKey(const float* s, int sn, uint64_t* key) {
  uint64_t k = static_cast<uint64_t>(sn);
  for (int i = 0; i < sn; ++i) {
    const int q = EightBitValue(s[i]);
    if (q < 0) return false;
    k |= static_cast<uint64_t>(q) << (8 + 8 * i);
  }
  *key = k;
  return true;
}

void RememberingEval(fz_context* ctx, void* tint, const float* s, int sn, float* d, int dn) {
  Refresh();
  if (sn == 1 && dn >= 1 && dn <= kMaxOutputs && s[0] == s[0]) {
    const SampledTint* table = TableFor(ctx, tint, dn);
    const float x = std::clamp(s[0], 0.0f, 1.0f) * kIntervals;
    const int i = std::min(kIntervals - 1, static_cast<int>(x));
    const float f = x - static_cast<float>(i);
    const float* a = &table->samples[static_cast<size_t>(i) * dn];
    const float* b = a + dn;
    for (int k = 0; k < dn; ++k) d[k] = f == 0.0f ? a[k] : a[k] + (b[k] - a[k]) * f;
    ++t_lookup.counts.remembered;
    return;
  }
  if (t_lookup.pixelConversions > 0 && sn >= 2 && sn <= kMaxGridInputs && dn >= 1 && dn <= kMaxOutputs &&
      (sn == 2 || t_lookup.shadingConversions > 0)) {
    int q[kMaxGridInputs];
    if (EightBitInputs(s, sn, q)) {
      if (SampledGrid* grid = GridFor(tint, sn, dn)) {
        ReadGrid(ctx, tint, grid, q, d);
        return;
      }
    }
  }
  uint64_t key = 0;
  if (sn < 2 || sn > kMemoInputs || dn < 1 || dn > kMemoOutputs || !MemoKey(s, sn, &key)) {
    g_hooks.eval(ctx, tint, s, sn, d, dn);
    ++t_lookup.counts.evaluated;
    return;
  }
  if (!t_lookup.memo) t_lookup.memo.reset(new MemoSlot[kMemoSlots]);
  const uint64_t mix = (key ^ reinterpret_cast<uintptr_t>(tint)) * 0x9E3779B97F4A7C15ull;
  MemoSlot& slot = t_lookup.memo[mix >> 52];
  if (slot.tint == tint && slot.key == key) {
    std::copy(slot.out, slot.out + dn, d);
    ++t_lookup.counts.remembered;
    return;
  }
  g_hooks.eval(ctx, tint, s, sn, d, dn);
  ++t_lookup.counts.evaluated;
  slot.tint = tint;
  slot.key = key;
  std::copy(d, d + dn, slot.out);
}

void RememberingDrop(fz_context* ctx, void* tint) {
  {
    std::lock_guard<std::mutex> lock(g_tableLock);
    g_tables.erase(tint);
    g_grids.erase(tint);
    g_generation.fetch_add(1, std::memory_order_acq_rel);
  }
  g_hooks.drop(ctx, tint);
}

// Original list-device operations, the same for every list device.
struct ListOps {
  decltype(fz_device::fill_path) fill_path;
  decltype(fz_device::stroke_path) stroke_path;
  decltype(fz_device::fill_text) fill_text;
  decltype(fz_device::stroke_text) stroke_text;
  decltype(fz_device::clip_text) clip_text;
  decltype(fz_device::clip_stroke_text) clip_stroke_text;
  decltype(fz_device::fill_shade) fill_shade;
  decltype(fz_device::fill_image) fill_image;
  decltype(fz_device::fill_image_mask) fill_image_mask;
  decltype(fz_device::begin_mask) begin_mask;
  decltype(fz_device::begin_group) begin_group;
};
ListOps g_list;
std::once_flag g_listOnce;

void FillPath(fz_context* ctx, fz_device* dev, const fz_path* path, int even_odd, fz_matrix ctm, fz_colorspace* cs,
              const float* color, float alpha, fz_color_params cp) {
  RecordingCheckpoint::Poll();
  RememberTintTransforms(ctx, cs);
  g_list.fill_path(ctx, dev, path, even_odd, ctm, cs, color, alpha, cp);
}
void StrokePath(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state* stroke, fz_matrix ctm,
                fz_colorspace* cs, const float* color, float alpha, fz_color_params cp) {
  RecordingCheckpoint::Poll();
  RememberTintTransforms(ctx, cs);
  g_list.stroke_path(ctx, dev, path, stroke, ctm, cs, color, alpha, cp);
}
void FillText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_colorspace* cs,
              const float* color, float alpha, fz_color_params cp) {
  RecordingCheckpoint::Poll();
  RememberTintTransforms(ctx, cs);
  PrepareType3Glyphs(ctx, text);
  g_list.fill_text(ctx, dev, text, ctm, cs, color, alpha, cp);
}
void StrokeText(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state* stroke, fz_matrix ctm,
                fz_colorspace* cs, const float* color, float alpha, fz_color_params cp) {
  RecordingCheckpoint::Poll();
  RememberTintTransforms(ctx, cs);
  PrepareType3Glyphs(ctx, text);
  g_list.stroke_text(ctx, dev, text, stroke, ctm, cs, color, alpha, cp);
}
void ClipText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_rect scissor) {
  PrepareType3Glyphs(ctx, text);
  g_list.clip_text(ctx, dev, text, ctm, scissor);
}
void ClipStrokeText(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state* stroke, fz_matrix ctm,
                    fz_rect scissor) {
  PrepareType3Glyphs(ctx, text);
  g_list.clip_stroke_text(ctx, dev, text, stroke, ctm, scissor);
}
void FillShade(fz_context* ctx, fz_device* dev, fz_shade* shade, fz_matrix ctm, float alpha, fz_color_params cp) {
  RecordingCheckpoint::Poll();
  if (shade) RememberTintTransforms(ctx, shade->colorspace);
  g_list.fill_shade(ctx, dev, shade, ctm, alpha, cp);
}
void FillImage(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, float alpha, fz_color_params cp) {
  RecordingCheckpoint::Poll();
  if (image) RememberTintTransforms(ctx, image->colorspace);
  g_list.fill_image(ctx, dev, image, ctm, alpha, cp);
}
void FillImageMask(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, fz_colorspace* cs,
                   const float* color, float alpha, fz_color_params cp) {
  RecordingCheckpoint::Poll();
  RememberTintTransforms(ctx, cs);
  g_list.fill_image_mask(ctx, dev, image, ctm, cs, color, alpha, cp);
}
void BeginMask(fz_context* ctx, fz_device* dev, fz_rect area, int luminosity, fz_colorspace* cs, const float* bc,
               fz_color_params cp) {
  RecordingCheckpoint::Poll();
  RememberTintTransforms(ctx, cs);
  g_list.begin_mask(ctx, dev, area, luminosity, cs, bc, cp);
}
void BeginGroup(fz_context* ctx, fz_device* dev, fz_rect area, fz_colorspace* cs, int isolated, int knockout,
                int blendmode, float alpha) {
  RecordingCheckpoint::Poll();
  RememberTintTransforms(ctx, cs);
  if ((blendmode & FZ_BLEND_MODEMASK) >= FZ_BLEND_HUE) ++t_nonSeparableBlends;
  g_list.begin_group(ctx, dev, area, cs, isolated, knockout, blendmode, alpha);
}

// Original draw-device operations that convert pixels, the same for every
// draw device.
struct DrawOps {
  decltype(fz_device::fill_shade) fill_shade;
  decltype(fz_device::fill_image) fill_image;
  decltype(fz_device::begin_group) begin_group;
};
DrawOps g_draw;
std::once_flag g_drawOnce;

// MuPDF's errors unwind by longjmp, past destructors: the count is taken
// back in fz_always.
void DrawShade(fz_context* ctx, fz_device* dev, fz_shade* shade, fz_matrix ctm, float alpha, fz_color_params cp) {
  BeginPixelConversion(true);
  fz_try(ctx) { g_draw.fill_shade(ctx, dev, shade, ctm, alpha, cp); }
  fz_always(ctx) { EndPixelConversion(true); }
  fz_catch(ctx) { fz_rethrow(ctx); }
}
void DrawImage(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, float alpha, fz_color_params cp) {
  BeginPixelConversion(false);
  fz_try(ctx) { g_draw.fill_image(ctx, dev, image, ctm, alpha, cp); }
  fz_always(ctx) { EndPixelConversion(false); }
  fz_catch(ctx) { fz_rethrow(ctx); }
}

// Into a BGR target a group in DeviceRGB is drawn in BGR: the same colours
// (the two orders share one profile), and its pixels need no conversion
// when it is painted back at its end, which costs as much as drawing a
// page of text when the page itself is such a group. Not for content with
// non-separable blend modes: MuPDF weighs the channels of those as red,
// green and blue in that order, so they need an RGB backdrop.
void DrawGroupInTargetOrder(fz_context* ctx, fz_device* dev, fz_rect area, fz_colorspace* cs, int isolated,
                            int knockout, int blendmode, float alpha) {
  if (cs == fz_device_rgb(ctx)) cs = fz_device_bgr(ctx);
  g_draw.begin_group(ctx, dev, area, cs, isolated, knockout, blendmode, alpha);
}

}  // namespace

void BeginPixelConversion(bool bShading) {
  ++t_lookup.pixelConversions;
  if (bShading) ++t_lookup.shadingConversions;
}
void EndPixelConversion(bool bShading) {
  --t_lookup.pixelConversions;
  if (bShading) --t_lookup.shadingConversions;
}

fz_device* NewTintSamplingDrawDevice(fz_context* ctx, fz_matrix transform, fz_pixmap* dest, bool bRgbGroupsAsTarget) {
  fz_device* dev = fz_new_draw_device(ctx, transform, dest);
  std::call_once(g_drawOnce, [dev] { g_draw = DrawOps{dev->fill_shade, dev->fill_image, dev->begin_group}; });
  dev->fill_shade = DrawShade;
  dev->fill_image = DrawImage;
  if (bRgbGroupsAsTarget && dest && dest->colorspace == fz_device_bgr(ctx)) dev->begin_group = DrawGroupInTargetOrder;
  return dev;
}

void RememberTintTransforms(fz_context* ctx, fz_colorspace* cs) {
  std::call_once(g_hooksOnce, [ctx] { g_hooks = LoadPdfTintHooks(ctx); });
  if (!g_hooks.eval || !g_hooks.drop) return;
  for (int depth = 0; cs && depth < 4; ++depth) {
    if (cs->type == FZ_COLORSPACE_INDEXED) {
      cs = cs->u.indexed.base;
      continue;
    }
    if (cs->type != FZ_COLORSPACE_SEPARATION) return;
    {
      std::lock_guard<std::mutex> lock(g_markLock);
      auto& sep = cs->u.separation;
      // Other threads may be converting through this space right now: each
      // hook is one pointer, swapped atomically, and either value of it
      // works with the tint (the drop is only called by the last owner).
      if (sep.eval == g_hooks.eval && sep.drop == g_hooks.drop && sep.tint) {
        __atomic_store_n(&sep.drop, &RememberingDrop, __ATOMIC_RELEASE);
        __atomic_store_n(&sep.eval, &RememberingEval, __ATOMIC_RELEASE);
      }
    }
    cs = cs->u.separation.base;
  }
}

fz_device* NewTintCachingListDevice(fz_context* ctx, fz_display_list* list) {
  fz_device* dev = fz_new_list_device(ctx, list);
  std::call_once(g_listOnce, [dev] {
    g_list = ListOps{dev->fill_path,        dev->stroke_path,      dev->fill_text,  dev->stroke_text,
                     dev->clip_text,        dev->clip_stroke_text, dev->fill_shade, dev->fill_image,
                     dev->fill_image_mask,  dev->begin_mask,       dev->begin_group};
  });
  dev->fill_path = FillPath;
  dev->stroke_path = StrokePath;
  dev->fill_text = FillText;
  dev->stroke_text = StrokeText;
  dev->clip_text = ClipText;
  dev->clip_stroke_text = ClipStrokeText;
  dev->fill_shade = FillShade;
  dev->fill_image = FillImage;
  dev->fill_image_mask = FillImageMask;
  dev->begin_mask = BeginMask;
  dev->begin_group = BeginGroup;
  return dev;
}

TintCacheCounts GetTintCacheCounts() { return t_lookup.counts; }

long NonSeparableBlendsRecorded() { return t_nonSeparableBlends; }

}  // namespace engine::detail
