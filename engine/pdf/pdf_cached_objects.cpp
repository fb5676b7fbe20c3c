#include "engine/pdf/pdf_cached_objects.h"

#include "engine/pdf/pdf_wide_numbers.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace engine::detail {
namespace {

// A page's objects are looked for this deep inside one object, and this
// many at most in one call.
constexpr int kMaxDepth = 32;
constexpr size_t kMaxObjects = 200000;

// The object `num` the table holds parsed, or null. Never loads it.
pdf_obj* ParsedObject(fz_context* ctx, pdf_document* doc, int num, int length) {
  if (num <= 0 || num >= length) return nullptr;
  pdf_xref_entry* entry = pdf_get_xref_entry(ctx, doc, num);
  return entry ? entry->obj : nullptr;
}

// The objects that stay parsed: the page tree, which the backend walks
// down for every page it loads, through every kid before the page (a
// dropped page would be read again for each later page), and the catalog.
bool IsStructural(fz_context* ctx, pdf_obj* obj) {
  if (!pdf_is_dict(ctx, obj)) return false;
  pdf_obj* type = pdf_dict_get(ctx, obj, PDF_NAME(Type));
  if (pdf_is_indirect(ctx, type)) return true;
  if (pdf_name_eq(ctx, type, PDF_NAME(Pages)) || pdf_name_eq(ctx, type, PDF_NAME(Page)) ||
      pdf_name_eq(ctx, type, PDF_NAME(Catalog)))
    return true;
  // A page tree node without its type, or a field with kids: walked from
  // above, kept.
  return pdf_dict_get(ctx, obj, PDF_NAME(Kids)) != nullptr;
}

// Hands `visit` each indirect value of the objects whose values stay parsed:
// the trailer, the catalog (its own entries: page tree root, form, optional
// content, names, outlines), the optional content properties and their
// groups, which the backend keeps its own list of. Reads only what the table
// holds parsed. Stops, answering true, once `visit` does.
template <typename Visit>
bool ForEachKeptValue(fz_context* ctx, pdf_document* doc, int length, Visit visit) {
  auto values = [&](pdf_obj* holder) {
    if (!holder || pdf_is_indirect(ctx, holder)) return false;
    const bool dict = pdf_is_dict(ctx, holder);
    const int n = dict ? pdf_dict_len(ctx, holder) : pdf_array_len(ctx, holder);
    for (int i = 0; i < n; ++i) {
      pdf_obj* value = dict ? pdf_dict_get_val(ctx, holder, i) : pdf_array_get(ctx, holder, i);
      if (pdf_is_indirect(ctx, value) && visit(pdf_to_num(ctx, value))) return true;
    }
    return false;
  };
  auto parsed = [&](pdf_obj* value) -> pdf_obj* {
    return pdf_is_indirect(ctx, value) ? ParsedObject(ctx, doc, pdf_to_num(ctx, value), length) : value;
  };
  pdf_obj* trailer = pdf_trailer(ctx, doc);
  if (values(trailer)) return true;
  pdf_obj* catalog = parsed(pdf_dict_get(ctx, trailer, PDF_NAME(Root)));
  if (!catalog || pdf_is_indirect(ctx, catalog) || !pdf_is_dict(ctx, catalog)) return false;
  if (values(catalog)) return true;
  pdf_obj* oc = parsed(pdf_dict_get(ctx, catalog, PDF_NAME(OCProperties)));
  if (!oc || pdf_is_indirect(ctx, oc) || !pdf_is_dict(ctx, oc)) return false;
  if (values(oc)) return true;
  pdf_obj* ocgs = parsed(pdf_dict_get(ctx, oc, PDF_NAME(OCGs)));
  return ocgs && !pdf_is_indirect(ctx, ocgs) && pdf_is_array(ctx, ocgs) && values(ocgs);
}

// The kept values by number: a few dozen in most documents, so a sorted
// list rather than a mark for every object of the document (which made each
// page's release take longer the longer the document).
class KeptObjects {
 public:
  KeptObjects(fz_context* ctx, pdf_document* doc, int length) : m_length(length) {
    ForEachKeptValue(ctx, doc, length, [this](int num) {
      if (num > 0 && num < m_length) m_Kept.push_back(num);
      return false;
    });
    std::sort(m_Kept.begin(), m_Kept.end());
  }

  bool IsKept(int num) const {
    return num <= 0 || num >= m_length || std::binary_search(m_Kept.begin(), m_Kept.end(), num);
  }

 private:
  int m_length;
  std::vector<int> m_Kept;
};

// The parsed objects reachable from the given pages, pages included.
class PageObjectWalk {
 public:
  PageObjectWalk(fz_context* ctx, pdf_document* doc, int length, const KeptObjects& kept)
      : m_ctx(ctx), m_doc(doc), m_length(length), m_Kept(kept) {}

  // The page itself stays (see IsStructural).
  void FromPage(int num) {
    pdf_obj* page = ParsedObject(m_ctx, m_doc, num, m_length);
    if (!page || m_Kept.IsKept(num) || !m_Seen.insert(num).second) return;
    Walk(page, 0);
  }

  std::vector<int> found;

 private:
  void Visit(int num) {
    if (num <= 0 || num >= m_length || found.size() >= kMaxObjects || !m_Seen.insert(num).second) return;
    if (m_Kept.IsKept(num)) return;
    pdf_obj* obj = ParsedObject(m_ctx, m_doc, num, m_length);
    // Not parsed: what it refers to was reached otherwise or stays. Another
    // page (a link's destination), the page tree and fields with kids are
    // not walked into.
    if (!obj || IsStructural(m_ctx, obj)) return;
    found.push_back(num);
    Walk(obj, 0);
  }

  void Walk(pdf_obj* obj, int depth) {
    if (depth > kMaxDepth || !obj) return;
    if (pdf_is_indirect(m_ctx, obj)) {
      Visit(pdf_to_num(m_ctx, obj));
      return;
    }
    if (pdf_is_dict(m_ctx, obj)) {
      const int n = pdf_dict_len(m_ctx, obj);
      for (int i = 0; i < n; ++i) {
        pdf_obj* key = pdf_dict_get_key(m_ctx, obj, i);
        // Up the page tree, to a field's parent, to an annotation's page.
        if (pdf_name_eq(m_ctx, key, PDF_NAME(Parent)) || pdf_name_eq(m_ctx, key, PDF_NAME(P))) continue;
        Walk(pdf_dict_get_val(m_ctx, obj, i), depth + 1);
      }
    } else if (pdf_is_array(m_ctx, obj)) {
      const int n = pdf_array_len(m_ctx, obj);
      for (int i = 0; i < n; ++i) Walk(pdf_array_get(m_ctx, obj, i), depth + 1);
    }
  }

  fz_context* m_ctx;
  pdf_document* m_doc;
  int m_length;
  const KeptObjects& m_Kept;
  // What the walk met: the objects of a few pages, not a mark for every
  // object of the document.
  std::unordered_set<int> m_Seen;
};

// Drops object num (not one of the kept values) when the file gives it
// again and only the table holds it.
bool DropIfUnheld(fz_context* ctx, pdf_document* doc, int num, bool repaired) {
  pdf_xref_entry* entry = pdf_get_xref_entry(ctx, doc, num);
  if (!entry || !entry->obj || entry->stm_buf) return false;
  // Read from the file (an offset there, or an object stream's number):
  // an object made in memory has neither.
  if ((entry->type != 'n' && entry->type != 'o') || entry->ofs <= 0) return false;
  pdf_obj* obj = entry->obj;
  if (pdf_obj_refs(ctx, obj) != 1 || pdf_obj_is_dirty(ctx, obj)) return false;
  // Changed or made in memory: only the table's update section has it
  // (with no such section, the backend counts the file's as one).
  if (doc->num_incremental_sections > 0 && pdf_xref_is_incremental(ctx, doc, num)) return false;
  if (IsStructural(ctx, obj)) return false;
  // The rebuild of a damaged file measured its streams' lengths where it
  // found them: read again, a stream's dictionary would have the file's.
  if (repaired && entry->stm_ofs != 0) return false;
  entry->obj = nullptr;
  pdf_drop_obj(ctx, obj);
  return true;
}

}  // namespace

bool MayDropCachedObjects(fz_context* ctx, pdf_document* doc) {
  if (!ctx || !doc || !doc->file) return false;
  if (doc->save_in_progress || doc->repair_in_progress || doc->file_reading_linearly) return false;
  // Local objects (appearances made for drawing) in use.
  if (doc->xref_base != 0 || doc->journal || (doc->local_xref && doc->local_xref_nesting > 0)) return false;
  if (doc->num_xref_sections <= doc->num_incremental_sections) return false;
  return !HasWideIntegers(doc);
}

size_t DropCachedObjects(fz_context* ctx, pdf_document* doc, const std::vector<int>& pages, bool all) {
  if (!MayDropCachedObjects(ctx, doc)) return 0;
  const int length = pdf_xref_len(ctx, doc);
  if (length <= 1) return 0;
  const KeptObjects kept(ctx, doc, length);
  std::vector<int> candidates;
  if (all) {
    candidates.reserve(static_cast<size_t>(length));
    for (int num = 1; num < length; ++num) candidates.push_back(num);
  } else {
    PageObjectWalk walk(ctx, doc, length, kept);
    for (int num : pages) walk.FromPage(num);
    candidates = std::move(walk.found);
  }
  const bool repaired = pdf_was_repaired(ctx, doc) != 0;
  size_t dropped = 0;
  fz_var(dropped);
  fz_try(ctx) {
    for (int num : candidates)
      if (!kept.IsKept(num) && DropIfUnheld(ctx, doc, num, repaired)) ++dropped;
  }
  fz_catch(ctx) {}
  return dropped;
}

bool DropFreshlyParsedObject(fz_context* ctx, pdf_document* doc, int num) {
  if (!MayDropCachedObjects(ctx, doc)) return false;
  bool dropped = false;
  fz_var(dropped);
  fz_try(ctx) {
    const int length = pdf_xref_len(ctx, doc);
    // Kept as DropCachedObjects keeps them, looked for one number.
    if (num > 0 && num < length && !ForEachKeptValue(ctx, doc, length, [num](int value) { return value == num; }))
      dropped = DropIfUnheld(ctx, doc, num, pdf_was_repaired(ctx, doc) != 0);
  }
  fz_catch(ctx) { dropped = false; }
  return dropped;
}

size_t DropFreshlyParsedObjects(fz_context* ctx, pdf_document* doc, const std::vector<int>& nums) {
  if (nums.empty() || !MayDropCachedObjects(ctx, doc)) return 0;
  size_t dropped = 0;
  fz_var(dropped);
  fz_try(ctx) {
    const int length = pdf_xref_len(ctx, doc);
    const KeptObjects kept(ctx, doc, length);
    const bool repaired = pdf_was_repaired(ctx, doc) != 0;
    for (int num : nums)
      if (!kept.IsKept(num) && DropIfUnheld(ctx, doc, num, repaired)) ++dropped;
  }
  fz_catch(ctx) {}
  return dropped;
}

size_t DropUnusedType3Fonts(fz_context* ctx, pdf_document* doc) {
  // Not while one is being loaded (its glyphs may load more).
  if (!MayDropCachedObjects(ctx, doc) || doc->type3_lock || !doc->type3_fonts) return 0;
  int kept = 0;
  size_t dropped = 0;
  for (int i = 0; i < doc->num_type3_fonts; ++i) {
    fz_font* font = doc->type3_fonts[i];
    // Held by the document alone: whoever else could reach it (the store
    // through its font description, a drawing, the glyph cache) keeps it.
    if (font && font->refs == 1) {
      fz_drop_font(ctx, font);
      ++dropped;
      continue;
    }
    doc->type3_fonts[kept++] = font;
  }
  for (int i = kept; i < doc->num_type3_fonts; ++i) doc->type3_fonts[i] = nullptr;
  doc->num_type3_fonts = kept;
  return dropped;
}

namespace {

// Whether one of the file's own sections (below the updates made in
// memory) gives object num.
bool FileHasObject(pdf_document* doc, int num) {
  for (int j = doc->num_incremental_sections; j < doc->num_xref_sections; ++j) {
    const pdf_xref& xref = doc->xref_sections[j];
    if (num >= xref.num_objects) continue;
    for (const pdf_xref_subsec* sub = xref.subsec; sub; sub = sub->next) {
      if (num < sub->start || num >= sub->start + sub->len) continue;
      const char type = sub->table[num - sub->start].type;
      if (type) return type == 'n' || type == 'o';
    }
  }
  return false;
}

// Object num as the update made in memory holds it, or null.
pdf_obj* UpdatedObject(fz_context* ctx, pdf_document* doc, int num) {
  if (num <= 0 || num >= pdf_xref_len(ctx, doc) || !pdf_xref_is_incremental(ctx, doc, num)) return nullptr;
  pdf_xref_entry* entry = pdf_get_xref_entry(ctx, doc, num);
  return entry ? entry->obj : nullptr;
}

}  // namespace

bool GeneratedAppearanceObjects(fz_context* ctx, pdf_document* doc, int widget, std::vector<int>* out) {
  out->clear();
  if (!MayDropCachedObjects(ctx, doc) || doc->num_incremental_sections <= 0) return false;
  bool ok = false;
  fz_var(ok);
  fz_try(ctx) {
    pdf_obj* dict = UpdatedObject(ctx, doc, widget);
    if (dict && pdf_is_dict(ctx, dict) && FileHasObject(doc, widget)) {
      out->push_back(widget);
      // The objects of its AP that were changed or made in memory: the AP
      // dictionary, the appearance streams and the dictionaries of states.
      auto updated = [&](pdf_obj* value) -> pdf_obj* {
        if (!pdf_is_indirect(ctx, value)) return value;
        const int num = pdf_to_num(ctx, value);
        pdf_obj* obj = UpdatedObject(ctx, doc, num);
        if (obj && std::find(out->begin(), out->end(), num) == out->end()) out->push_back(num);
        return obj;
      };
      pdf_obj* ap = updated(pdf_dict_get(ctx, dict, PDF_NAME(AP)));
      const int modes = pdf_is_dict(ctx, ap) ? pdf_dict_len(ctx, ap) : 0;
      for (int i = 0; i < modes; ++i) {
        pdf_obj* mode = updated(pdf_dict_get_val(ctx, ap, i));
        if (!pdf_is_dict(ctx, mode) || pdf_is_stream(ctx, mode)) continue;
        const int states = pdf_dict_len(ctx, mode);
        for (int k = 0; k < states; ++k) updated(pdf_dict_get_val(ctx, mode, k));
      }
      ok = true;
    }
  }
  fz_catch(ctx) { ok = false; }
  return ok;
}

bool RevertToFile(fz_context* ctx, pdf_document* doc, const std::vector<int>& nums) {
  if (!MayDropCachedObjects(ctx, doc) || doc->num_incremental_sections <= 0) return false;
  bool ok = true;
  fz_var(ok);
  fz_try(ctx) {
    for (int num : nums) {
      if (!FileHasObject(doc, num)) {
        // Made in memory: its entry becomes free (the number stays taken).
        pdf_xref_entry* entry = pdf_get_xref_entry(ctx, doc, num);
        if (!entry || entry->type != 'n') continue;
        fz_drop_buffer(ctx, entry->stm_buf);
        pdf_drop_obj(ctx, entry->obj);
        entry->type = 'f';
        entry->ofs = 0;
        entry->stm_ofs = 0;
        entry->stm_buf = nullptr;
        entry->obj = nullptr;
        continue;
      }
      // The updates' entries go: the file's is found again.
      for (int j = 0; j < doc->num_incremental_sections; ++j) {
        pdf_xref& xref = doc->xref_sections[j];
        if (num >= xref.num_objects) continue;
        for (pdf_xref_subsec* sub = xref.subsec; sub; sub = sub->next) {
          if (num < sub->start || num >= sub->start + sub->len) continue;
          pdf_xref_entry* entry = &sub->table[num - sub->start];
          fz_drop_buffer(ctx, entry->stm_buf);
          pdf_drop_obj(ctx, entry->obj);
          *entry = pdf_xref_entry{};
        }
      }
      if (doc->xref_index) doc->xref_index[num] = 0;
    }
  }
  fz_catch(ctx) { ok = false; }
  return ok;
}

size_t CountCachedObjects(fz_context* ctx, pdf_document* doc) {
  if (!ctx || !doc) return 0;
  size_t count = 0;
  const int length = pdf_xref_len(ctx, doc);
  for (int num = 1; num < length; ++num)
    if (ParsedObject(ctx, doc, num, length)) ++count;
  return count;
}

}  // namespace engine::detail
