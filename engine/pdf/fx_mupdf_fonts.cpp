#include "engine/pdf/fx_mupdf_fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H

#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>
#include <unordered_set>
#include <vector>

namespace engine::detail {
namespace {

// How far the fonts of nested forms, patterns and Type 3 glyphs are looked
// for, and how many such objects one walk visits at most.
constexpr int kMaxDepth = 8;
constexpr size_t kMaxVisited = 1024;

// The store tells its items apart by their drop functions; a font's is
// MuPDF's own, taken from a font made for the purpose.
fz_store_drop_fn* FontDropFunction(fz_context* ctx) {
  static fz_store_drop_fn* const drop = [ctx]() -> fz_store_drop_fn* {
    pdf_font_desc* probe = nullptr;
    fz_store_drop_fn* found = nullptr;
    fz_var(probe);
    fz_var(found);
    fz_try(ctx) {
      probe = pdf_new_font_desc(ctx);
      found = probe->storable.drop;
    }
    fz_always(ctx) { pdf_drop_font(ctx, probe); }
    fz_catch(ctx) { found = nullptr; }
    return found;
  }();
  return drop;
}

// What a FreeType face holds beside the program it reads, by the program's
// kind: a Type 1 face keeps a decrypted copy of the program's private part
// and its glyph names; a CFF or TrueType face mostly reads the program in
// place. Measured on the fonts of real documents (the bytes freed when each
// was dropped).
size_t FaceBytes(const fz_font* font, size_t programBytes) {
  const char* format = font->ft_face ? FT_Get_Font_Format(static_cast<FT_Face>(font->ft_face)) : nullptr;
  if (!format) return 0;
  if (std::strcmp(format, "Type 1") == 0) return programBytes / 10 * 7 + (16u << 10);
  if (std::strcmp(format, "CFF") == 0) return programBytes / 4 + (24u << 10);
  return programBytes / 20 * 7 + (8u << 10);
}

// A font's weight in the store: holds nothing, counts what the font's own
// item leaves out. Found by the font (never dereferenced: a font dropped
// meanwhile leaves its weight until the store drops that too) and its
// document.
struct WeightKey {
  std::atomic<int> refs{1};
  const pdf_document* doc = nullptr;
  const pdf_font_desc* font = nullptr;
};

struct Weight {
  fz_storable storable;
};

void DropWeight(fz_context* ctx, fz_storable* weight) { fz_free(ctx, weight); }

int MakeWeightHash(fz_context*, fz_store_hash* hash, void* key) {
  const auto* k = static_cast<const WeightKey*>(key);
  hash->u.pi.ptr = k->font;
  hash->u.pi.i = 0;
  return 1;
}

void* KeepWeightKey(fz_context*, void* key) {
  static_cast<WeightKey*>(key)->refs.fetch_add(1, std::memory_order_relaxed);
  return key;
}

void DropWeightKey(fz_context*, void* key) {
  auto* k = static_cast<WeightKey*>(key);
  if (k->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete k;
}

int CompareWeightKeys(fz_context*, void* a, void* b) {
  const auto* ka = static_cast<const WeightKey*>(a);
  const auto* kb = static_cast<const WeightKey*>(b);
  return ka->font != kb->font || ka->doc != kb->doc;
}

void FormatWeightKey(fz_context*, char* buf, size_t size, void* key) {
  std::snprintf(buf, size, "weight of font %p", static_cast<const void*>(static_cast<const WeightKey*>(key)->font));
}

const fz_store_type kWeightType = {"font weight", MakeWeightHash, KeepWeightKey, DropWeightKey,
                                   CompareWeightKeys, FormatWeightKey, nullptr};

int OfDocument(fz_context*, void* doc, void* key) { return static_cast<const WeightKey*>(key)->doc == doc; }

// The fonts reachable from a resource dictionary, as the keys the store
// holds them by (the indirect references in the Font dictionaries).
class FontWalk {
 public:
  explicit FontWalk(fz_context* ctx) : m_ctx(ctx) {}

  void Resources(pdf_obj* res, int depth) {
    if (depth > kMaxDepth || !pdf_is_dict(m_ctx, res)) return;
    pdf_obj* fonts = pdf_dict_get(m_ctx, res, PDF_NAME(Font));
    const int fontCount = pdf_dict_len(m_ctx, fonts);
    for (int i = 0; i < fontCount; ++i) {
      pdf_obj* font = pdf_dict_get_val(m_ctx, fonts, i);
      if (!First(font)) continue;
      keys.push_back(font);
      if (pdf_name_eq(m_ctx, pdf_dict_get(m_ctx, font, PDF_NAME(Subtype)), PDF_NAME(Type3)))
        Resources(pdf_dict_get(m_ctx, font, PDF_NAME(Resources)), depth + 1);
    }
    pdf_obj* xobjects = pdf_dict_get(m_ctx, res, PDF_NAME(XObject));
    const int xobjectCount = pdf_dict_len(m_ctx, xobjects);
    for (int i = 0; i < xobjectCount; ++i) {
      pdf_obj* xobject = pdf_dict_get_val(m_ctx, xobjects, i);
      if (First(xobject) && pdf_name_eq(m_ctx, pdf_dict_get(m_ctx, xobject, PDF_NAME(Subtype)), PDF_NAME(Form)))
        Resources(pdf_dict_get(m_ctx, xobject, PDF_NAME(Resources)), depth + 1);
    }
    pdf_obj* patterns = pdf_dict_get(m_ctx, res, PDF_NAME(Pattern));
    const int patternCount = pdf_dict_len(m_ctx, patterns);
    for (int i = 0; i < patternCount; ++i) {
      pdf_obj* pattern = pdf_dict_get_val(m_ctx, patterns, i);
      if (First(pattern)) Resources(pdf_dict_get(m_ctx, pattern, PDF_NAME(Resources)), depth + 1);
    }
  }

  std::vector<pdf_obj*> keys;

 private:
  // Whether obj is an indirect object not visited yet.
  bool First(pdf_obj* obj) {
    if (!pdf_is_indirect(m_ctx, obj) || m_Seen.size() >= kMaxVisited) return false;
    return m_Seen.insert(pdf_to_num(m_ctx, obj)).second;
  }

  fz_context* m_ctx;
  std::unordered_set<int> m_Seen;
};

}  // namespace

size_t HeldFontBytes(const pdf_font_desc* desc) {
  // The store's count: the program, the width and encoding tables.
  size_t bytes = desc->size;
  const fz_font* font = desc->font;
  // A font of MuPDF's own (a standard font or a substitute) reads a program
  // built into the library, and the backend keeps it for all documents; a
  // Type 3 font has no program.
  if (!font || !font->buffer || font->buffer->shared || font->t3procs) return bytes;
  const size_t program = font->buffer->len;
  bytes += font->buffer->cap - program;
  bytes += FaceBytes(font, program);
  return bytes;
}

void NoteFontUsed(fz_context* ctx, pdf_document* doc, const pdf_font_desc* desc) {
  if (!ctx || !doc || !desc) return;
  const size_t held = HeldFontBytes(desc);
  if (held <= desc->size) return;
  WeightKey probe;
  probe.doc = doc;
  probe.font = desc;
  Weight* weight = nullptr;
  WeightKey* key = nullptr;
  fz_var(weight);
  fz_var(key);
  fz_try(ctx) {
    // Found: marked used (the store keeps what it found last longest).
    if (void* found = fz_find_item(ctx, DropWeight, &probe, &kWeightType)) {
      fz_drop_storable(ctx, static_cast<fz_storable*>(found));
    } else {
      weight = fz_malloc_struct(ctx, Weight);
      FZ_INIT_STORABLE(weight, 1, DropWeight);
      key = new (std::nothrow) WeightKey;
      if (!key) fz_throw(ctx, FZ_ERROR_MEMORY, "no memory");
      key->doc = doc;
      key->font = desc;
      if (void* existing = fz_store_item(ctx, key, weight, held - desc->size, &kWeightType))
        fz_drop_storable(ctx, static_cast<fz_storable*>(existing));
    }
  }
  fz_always(ctx) {
    if (key) DropWeightKey(ctx, key);
    if (weight) fz_drop_storable(ctx, &weight->storable);
  }
  fz_catch(ctx) {}
}

void NoteFontsUsed(fz_context* ctx, pdf_document* doc, pdf_obj* res) {
  fz_store_drop_fn* drop = ctx ? FontDropFunction(ctx) : nullptr;
  if (!drop || !doc || !res) return;
  FontWalk walk(ctx);
  // A damaged resource keeps the fonts found before it.
  fz_try(ctx) { walk.Resources(res, 0); }
  fz_catch(ctx) {}
  for (pdf_obj* key : walk.keys) {
    // Only fonts the store holds: a font the content did not use (or that
    // failed to load) is not loaded here.
    auto* desc = static_cast<pdf_font_desc*>(pdf_find_item(ctx, drop, key));
    if (!desc) continue;
    NoteFontUsed(ctx, doc, desc);
    pdf_drop_font(ctx, desc);
  }
}

void ForgetFontWeights(fz_context* ctx, pdf_document* doc) {
  if (!ctx || !doc) return;
  fz_try(ctx) { fz_filter_store(ctx, OfDocument, doc, &kWeightType); }
  fz_catch(ctx) {}
}

}  // namespace engine::detail
