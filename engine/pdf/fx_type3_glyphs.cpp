/*
 * Replays a Type 3 glyph's display list through a device that draws nothing, and sets the decoded
 * flag on the pictures it meets. Text is walked span by span to its glyphs, and text shown inside
 * a glyph leads back into the same walk one level deeper. A caller can prepare a text directly, or
 * have a device's text operations replaced so that they prepare first and then forward to the
 * operations saved in g_ops. A bit in the font's t3flags keeps a prepared glyph from being
 * replayed.
 */
#include "engine/pdf/fx_type3_glyphs.h"

#include <atomic>
#include <mutex>

namespace engine::detail {

namespace {

// Set in a glyph's device flags once its pictures are marked. MuPDF's own
// flags end below it; it reads them by their own bits only.
constexpr unsigned short kGlyphPrepared = 0x8000;

// Type 3 glyphs drawing Type 3 text: deeper levels are left as they are.
constexpr int kMaxDepth = 4;

// Declared ahead because the calls form a ring: PrepareText, PrepareGlyph, the replayed list, a
// text hook, and PrepareText again.
void PrepareText(fz_context* ctx, const fz_text* text, int depth);

void MarkPicture(fz_image* image) {
  // Two rounds: the picture, then its mask. Each is judged by itself, so a picture that is skipped
  // still has its mask looked at.
  for (int k = 0; image && k < 2; ++k, image = image->mask) {
    if (image->decoded || image->scalable) continue;
    // Widened before multiplying so that large dimensions cannot overflow an int. A 512 by 512
    // picture is still marked; 513 by 512 is left.
    if (static_cast<long long>(image->w) * image->h > kMaxPreparedGlyphPicturePixels) continue;
    image->decoded = 1;
  }
}

// Runs a glyph's recording and marks the pictures it draws.
struct MarkingDevice {
  // Must stay first: the hooks get an fz_device pointer and DepthOf casts it back to the whole
  // struct.
  fz_device super;
  int depth;
};

int DepthOf(fz_device* dev) { return reinterpret_cast<MarkingDevice*>(dev)->depth; }

void MarkFillImage(fz_context*, fz_device*, fz_image* image, fz_matrix, float, fz_color_params) { MarkPicture(image); }
void MarkFillImageMask(fz_context*, fz_device*, fz_image* image, fz_matrix, fz_colorspace*, const float*, float,
                       fz_color_params) {
  MarkPicture(image);
}
void MarkClipImageMask(fz_context*, fz_device*, fz_image* image, fz_matrix, fz_rect) { MarkPicture(image); }
void MarkFillText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix, fz_colorspace*, const float*, float,
                  fz_color_params) {
  PrepareText(ctx, text, DepthOf(dev) + 1);
}
void MarkStrokeText(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state*, fz_matrix,
                    fz_colorspace*, const float*, float, fz_color_params) {
  PrepareText(ctx, text, DepthOf(dev) + 1);
}
void MarkClipText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix, fz_rect) {
  PrepareText(ctx, text, DepthOf(dev) + 1);
}
void MarkClipStrokeText(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state*, fz_matrix,
                        fz_rect) {
  PrepareText(ctx, text, DepthOf(dev) + 1);
}

void PrepareGlyph(fz_context* ctx, fz_font* font, int gid, int depth) {
  fz_display_list* list = font->t3lists[gid];
  // Without a t3flags array the glyph is replayed each time, which changes nothing more, as marked
  // pictures are skipped.
  if (!list || (font->t3flags && (font->t3flags[gid] & kGlyphPrepared))) return;
  fz_device* dev = nullptr;
  // Assigned inside fz_try, which can be left by longjmp; fz_var keeps the value valid for the
  // drop in fz_always.
  fz_var(dev);
  fz_try(ctx) {
    dev = fz_new_device_of_size(ctx, sizeof(MarkingDevice));
    reinterpret_cast<MarkingDevice*>(dev)->depth = depth;
    dev->fill_image = MarkFillImage;
    dev->fill_image_mask = MarkFillImageMask;
    dev->clip_image_mask = MarkClipImageMask;
    dev->fill_text = MarkFillText;
    dev->stroke_text = MarkStrokeText;
    dev->clip_text = MarkClipText;
    dev->clip_stroke_text = MarkClipStrokeText;
    // The infinite scissor keeps pictures from being culled by where they lie in the glyph.
    fz_run_display_list(ctx, list, dev, fz_identity, fz_infinite_rect, nullptr);
    fz_close_device(ctx, dev);
    // Set after the whole replay, so a glyph whose replay threw is tried again the next time it is
    // shown.
    if (font->t3flags) font->t3flags[gid] |= kGlyphPrepared;
  }
  fz_always(ctx) { fz_drop_device(ctx, dev); }
  // A glyph that cannot be gone through is drawn as MuPDF would.
  fz_catch(ctx) {}
}

void PrepareText(fz_context* ctx, const fz_text* text, int depth) {
  // Levels 0 to 4 are walked and level 5 returns. This also ends a glyph that shows itself, whose
  // flag is not yet set during its own replay.
  if (!text || depth > kMaxDepth) return;
  for (const fz_text_span* span = text->head; span; span = span->next) {
    fz_font* font = span->font;
    if (!font || !font->t3lists) continue;
    for (int i = 0; i < span->len; ++i) {
      const int gid = span->items[i].gid;
      // Checked before gid indexes the 256 entries of the Type 3 tables; items that carry no glyph
      // have a negative gid.
      if (gid >= 0 && gid < 256) PrepareGlyph(ctx, font, gid, depth);
    }
  }
}

// The text operations a device had before PrepareType3GlyphsOnTheWay, the
// same for every device of a kind, which its drop function tells apart.
struct TextOps {
  decltype(fz_device::drop_device) kind;
  decltype(fz_device::fill_text) fill_text;
  decltype(fz_device::stroke_text) stroke_text;
  decltype(fz_device::clip_text) clip_text;
  decltype(fz_device::clip_stroke_text) clip_stroke_text;
};
constexpr int kMaxKinds = 4;
// Entries are appended under g_opsLock and not changed afterwards, so OpsOf can read those below
// g_kinds without the lock.
TextOps g_ops[kMaxKinds];
std::atomic<int> g_kinds{0};
std::mutex g_opsLock;

const TextOps& OpsOf(fz_device* dev) {
  // Pairs with the release store in PrepareType3GlyphsOnTheWay: whoever sees the new count also
  // sees the filled entry.
  const int n = g_kinds.load(std::memory_order_acquire);
  for (int k = 0; k < n; ++k)
    if (g_ops[k].kind == dev->drop_device) return g_ops[k];
  // Only devices whose kind was noted get the operations below.
  return g_ops[0];
}

void FillText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_colorspace* cs,
              const float* color, float alpha, fz_color_params cp) {
  PrepareType3Glyphs(ctx, text);
  OpsOf(dev).fill_text(ctx, dev, text, ctm, cs, color, alpha, cp);
}
void StrokeText(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state* stroke, fz_matrix ctm,
                fz_colorspace* cs, const float* color, float alpha, fz_color_params cp) {
  PrepareType3Glyphs(ctx, text);
  OpsOf(dev).stroke_text(ctx, dev, text, stroke, ctm, cs, color, alpha, cp);
}
void ClipText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_rect scissor) {
  PrepareType3Glyphs(ctx, text);
  OpsOf(dev).clip_text(ctx, dev, text, ctm, scissor);
}
void ClipStrokeText(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state* stroke,
                    fz_matrix ctm, fz_rect scissor) {
  PrepareType3Glyphs(ctx, text);
  OpsOf(dev).clip_stroke_text(ctx, dev, text, stroke, ctm, scissor);
}

}  // namespace

void PrepareType3Glyphs(fz_context* ctx, const fz_text* text) { PrepareText(ctx, text, 0); }

void PrepareType3GlyphsOnTheWay(fz_device* dev) {
  // The drop function is the key into g_ops, and the replacements call the four saved operations
  // without a null check.
  if (!dev || !dev->drop_device || !dev->fill_text || !dev->stroke_text || !dev->clip_text || !dev->clip_stroke_text)
    return;
  {
    std::lock_guard<std::mutex> lock(g_opsLock);
    const int n = g_kinds.load(std::memory_order_relaxed);
    int k = 0;
    while (k < n && g_ops[k].kind != dev->drop_device) ++k;
    if (k == n) {
      // With the table full, a further kind of device keeps its own operations, and its text is
      // not prepared.
      if (n == kMaxKinds) return;
      g_ops[n] = TextOps{dev->drop_device, dev->fill_text, dev->stroke_text, dev->clip_text, dev->clip_stroke_text};
      g_kinds.store(n + 1, std::memory_order_release);
    } else if (g_ops[k].fill_text != dev->fill_text) {
      // Another device of the kind with other operations: left as it is.
      return;
    }
  }
  // Replaced once the entry is in the table, since the new operations look it up. A second call on
  // the same device returns earlier, because its fill_text no longer equals the saved one;
  // FillText is thus never saved as its own target.
  dev->fill_text = FillText;
  dev->stroke_text = StrokeText;
  dev->clip_text = ClipText;
  dev->clip_stroke_text = ClipStrokeText;
}

}  // namespace engine::detail
