#include "engine/pdf/pdf_page_recovery.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <vector>

namespace engine::detail {
namespace {

constexpr int kMaxDepth = 64;

// A page object of the file and where it stands: its own offset, or the
// offset of its object stream and its place inside.
struct FoundPage {
  int num = 0;
  int64_t offset = 0;
  int index = 0;
  bool operator<(const FoundPage& o) const {
    return offset != o.offset ? offset < o.offset : index != o.index ? index < o.index : num < o.num;
  }
};

// One place in the tree's order: a page, or a kid whose object is gone.
struct Slot {
  int page = 0;
  int lostNode = 0;
};

struct Tree {
  std::set<int> nodes;
  std::set<int> pages;
  std::vector<Slot> order;
  int CountPages() const { return static_cast<int>(pages.size()); }
};

// Object num, or null when it cannot be read; the document's table keeps it.
// A free or absent entry is not read (a table claiming millions of objects
// the file does not hold is passed at the cost of looking, not of failing
// to read each).
pdf_obj* ObjectAt(fz_context* ctx, pdf_document* doc, int num) {
  pdf_obj* obj = nullptr;
  fz_var(obj);
  fz_try(ctx) {
    pdf_xref_entry* entry = pdf_get_xref_entry(ctx, doc, num);
    if (!entry || entry->obj || (entry->type != 0 && entry->type != 'f')) obj = pdf_load_object(ctx, doc, num);
  }
  fz_catch(ctx) { obj = nullptr; }
  pdf_drop_obj(ctx, obj);
  return obj;
}

bool HasType(fz_context* ctx, pdf_obj* obj, pdf_obj* type) {
  return pdf_is_dict(ctx, obj) && pdf_name_eq(ctx, pdf_dict_get(ctx, obj, PDF_NAME(Type)), type);
}

bool IsNode(fz_context* ctx, pdf_obj* dict) {
  return HasType(ctx, dict, PDF_NAME(Pages)) ||
         (!HasType(ctx, dict, PDF_NAME(Page)) && pdf_dict_get(ctx, dict, PDF_NAME(Kids)));
}

void WalkTree(fz_context* ctx, pdf_obj* node, int depth, Tree* tree) {
  if (depth > kMaxDepth) return;
  pdf_obj* kids = pdf_dict_get(ctx, node, PDF_NAME(Kids));
  const int n = pdf_array_len(ctx, kids);
  for (int i = 0; i < n; ++i) {
    pdf_obj* kid = pdf_array_get(ctx, kids, i);
    if (!pdf_is_indirect(ctx, kid)) continue;
    const int num = pdf_to_num(ctx, kid);
    pdf_obj* dict = pdf_resolve_indirect(ctx, kid);
    if (!pdf_is_dict(ctx, dict)) {
      tree->order.push_back({0, num});
      continue;
    }
    if (tree->nodes.count(num) || tree->pages.count(num)) continue;
    if (IsNode(ctx, dict)) {
      tree->nodes.insert(num);
      WalkTree(ctx, dict, depth + 1, tree);
    } else {
      tree->pages.insert(num);
      tree->order.push_back({num, 0});
    }
  }
}

// The catalog's page tree; its root alone as a lost slot when the catalog
// names a node that is gone.
Tree CatalogTree(fz_context* ctx, pdf_obj* catalog, bool* usable) {
  Tree tree;
  *usable = false;
  pdf_obj* ref = pdf_dict_get(ctx, catalog, PDF_NAME(Pages));
  pdf_obj* root = pdf_resolve_indirect(ctx, ref);
  if (pdf_is_dict(ctx, root)) {
    *usable = true;
    if (pdf_is_indirect(ctx, ref)) tree.nodes.insert(pdf_to_num(ctx, ref));
    WalkTree(ctx, root, 0, &tree);
  } else if (pdf_is_indirect(ctx, ref)) {
    tree.order.push_back({0, pdf_to_num(ctx, ref)});
  }
  return tree;
}

// The number of the first missing node above a page that the tree does not
// reach; 0 when every node above it is there (it was left out on purpose, or
// belongs to an old tree).
int MissingAncestor(fz_context* ctx, pdf_obj* page, const Tree& tree) {
  std::set<int> seen;
  pdf_obj* current = page;
  for (int depth = 0; depth < kMaxDepth; ++depth) {
    pdf_obj* parent = pdf_dict_get(ctx, current, PDF_NAME(Parent));
    if (!pdf_is_indirect(ctx, parent)) return 0;
    const int num = pdf_to_num(ctx, parent);
    if (tree.nodes.count(num) || !seen.insert(num).second) return 0;
    pdf_obj* dict = pdf_resolve_indirect(ctx, parent);
    if (!pdf_is_dict(ctx, dict)) return num;
    current = dict;
  }
  return 0;
}

FoundPage PlaceInFile(fz_context* ctx, pdf_document* doc, int num) {
  FoundPage found;
  found.num = num;
  found.offset = std::numeric_limits<int64_t>::max();
  pdf_xref_entry* entry = pdf_get_xref_entry(ctx, doc, num);
  if (entry && entry->type == 'n') {
    found.offset = entry->ofs;
  } else if (entry && entry->type == 'o') {
    pdf_xref_entry* stream = pdf_get_xref_entry(ctx, doc, static_cast<int>(entry->ofs));
    if (stream && stream->type == 'n') found.offset = stream->ofs;
    found.index = entry->gen + 1;
  }
  return found;
}

int Recover(fz_context* ctx, pdf_document* doc) {
  pdf_obj* trailer = pdf_trailer(ctx, doc);
  pdf_obj* catalog = pdf_dict_get(ctx, trailer, PDF_NAME(Root));
  const bool hasCatalog = pdf_is_dict(ctx, pdf_resolve_indirect(ctx, catalog));
  bool usable = false;
  Tree tree = hasCatalog ? CatalogTree(ctx, catalog, &usable) : Tree();
  const int reachedBefore = tree.CountPages();

  // The page objects and the parentless nodes the repaired table holds.
  std::vector<FoundPage> found;
  std::vector<int> topNodes;
  const int len = pdf_xref_len(ctx, doc);
  for (int num = 1; num < len; ++num) {
    pdf_obj* obj = ObjectAt(ctx, doc, num);
    if (HasType(ctx, obj, PDF_NAME(Page)))
      found.push_back(PlaceInFile(ctx, doc, num));
    else if (HasType(ctx, obj, PDF_NAME(Pages)) && !pdf_dict_get(ctx, obj, PDF_NAME(Parent)) &&
             !tree.nodes.count(num))
      topNodes.push_back(num);
  }

  // Without pages from the catalog, a whole tree left without its catalog
  // (the largest one) stands in for it.
  bool adopted = false;
  if (tree.CountPages() == 0) {
    for (int num : topNodes) {
      Tree candidate;
      candidate.nodes.insert(num);
      WalkTree(ctx, ObjectAt(ctx, doc, num), 0, &candidate);
      if (candidate.CountPages() > tree.CountPages()) {
        tree = std::move(candidate);
        adopted = true;
      }
    }
  }

  std::sort(found.begin(), found.end());
  std::map<int, std::vector<int>> lost;  // missing node -> its pages in file order
  std::vector<int> lostOrder;            // the missing nodes as their first pages come
  int lostCount = 0;
  for (const FoundPage& page : found) {
    if (tree.pages.count(page.num)) continue;
    const int node = MissingAncestor(ctx, ObjectAt(ctx, doc, page.num), tree);
    if (!node) continue;
    if (!lost.count(node)) lostOrder.push_back(node);
    lost[node].push_back(page.num);
    ++lostCount;
  }
  if (lostCount == 0 && !adopted && (usable || tree.CountPages() == 0)) return 0;

  // One flat node: the reached pages in order, lost ones at their node's place.
  std::vector<int> pages;
  for (const Slot& slot : tree.order) {
    if (slot.page) {
      pages.push_back(slot.page);
    } else if (auto it = lost.find(slot.lostNode); it != lost.end()) {
      pages.insert(pages.end(), it->second.begin(), it->second.end());
      lost.erase(it);
    }
  }
  for (int node : lostOrder) {
    if (auto it = lost.find(node); it != lost.end()) pages.insert(pages.end(), it->second.begin(), it->second.end());
  }
  if (pages.empty()) return 0;

  // Only MuPDF calls from here on: an error jumps no C++ frame.
  const int* numbers = pages.data();
  const int count = static_cast<int>(pages.size());
  pdf_obj* node = nullptr;
  pdf_obj* kids = nullptr;
  pdf_obj* newCatalog = nullptr;
  bool built = false;
  fz_var(node);
  fz_var(kids);
  fz_var(newCatalog);
  fz_var(built);
  fz_try(ctx) {
    node = pdf_add_new_dict(ctx, doc, 3);
    kids = pdf_new_array(ctx, doc, count);
    for (int i = 0; i < count; ++i) {
      pdf_obj* ref = pdf_new_indirect(ctx, doc, numbers[i], 0);
      pdf_array_push_drop(ctx, kids, ref);
      pdf_obj* page = pdf_resolve_indirect(ctx, ref);
      // What the page took from nodes that are now left behind stays its own.
      pdf_flatten_inheritable_page_items(ctx, page);
      // A content stream cut off with the file leaves a blank page.
      pdf_obj* contents = pdf_dict_get(ctx, page, PDF_NAME(Contents));
      if (pdf_is_indirect(ctx, contents) && !pdf_is_stream(ctx, contents) && !pdf_is_array(ctx, contents))
        pdf_dict_del(ctx, page, PDF_NAME(Contents));
      pdf_dict_put(ctx, page, PDF_NAME(Parent), node);
    }
    pdf_dict_put(ctx, node, PDF_NAME(Type), PDF_NAME(Pages));
    pdf_dict_put(ctx, node, PDF_NAME(Kids), kids);
    pdf_dict_put_int(ctx, node, PDF_NAME(Count), count);
    if (!hasCatalog) {
      newCatalog = pdf_add_new_dict(ctx, doc, 2);
      pdf_dict_put(ctx, newCatalog, PDF_NAME(Type), PDF_NAME(Catalog));
      // New objects may have started a new table section with a trailer of its own.
      pdf_dict_put(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root), newCatalog);
      catalog = newCatalog;
    }
    pdf_dict_put(ctx, pdf_resolve_indirect(ctx, catalog), PDF_NAME(Pages), node);
    built = true;
  }
  fz_always(ctx) {
    pdf_drop_obj(ctx, kids);
    pdf_drop_obj(ctx, node);
    pdf_drop_obj(ctx, newCatalog);
  }
  fz_catch(ctx) { built = false; }
  return built ? count - reachedBefore : 0;
}

}  // namespace

int RecoverLostPages(fz_context* ctx, pdf_document* doc) {
  return ctx && doc ? Recover(ctx, doc) : 0;
}

namespace {

// The damage of one kid that MendPageTree mends.
enum class KidDamage { kDirectPage, kKidsNotArray, kPageTypedAsNode };

// Calls visit(node, kids, index, damage) for every mendable kid of the page
// tree's nodes (depth-limited, each node once); for kKidsNotArray `kids` is
// the one reference and index -1.
template <typename Visit>
void ForEachMendableKid(fz_context* ctx, pdf_document* doc, Visit visit) {
  pdf_obj* root = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root));
  pdf_obj* top = pdf_dict_get(ctx, root, PDF_NAME(Pages));
  std::set<int> seen;
  std::vector<std::pair<pdf_obj*, int>> nodes;
  if (pdf_is_dict(ctx, top)) nodes.emplace_back(top, 0);
  auto pageTypedAsNode = [&](pdf_obj* dict) {
    return HasType(ctx, dict, PDF_NAME(Pages)) && !pdf_dict_get(ctx, dict, PDF_NAME(Kids)) &&
           pdf_dict_get(ctx, dict, PDF_NAME(Contents));
  };
  while (!nodes.empty()) {
    auto [node, depth] = nodes.back();
    nodes.pop_back();
    if (depth > kMaxDepth || (pdf_is_indirect(ctx, node) && !seen.insert(pdf_to_num(ctx, node)).second)) continue;
    pdf_obj* kids = pdf_dict_get(ctx, node, PDF_NAME(Kids));
    if (pdf_is_indirect(ctx, kids) && pdf_is_dict(ctx, pdf_resolve_indirect(ctx, kids))) {
      visit(node, kids, -1, KidDamage::kKidsNotArray);
      continue;
    }
    const int count = pdf_is_array(ctx, kids) ? pdf_array_len(ctx, kids) : 0;
    for (int i = 0; i < count; ++i) {
      pdf_obj* kid = pdf_array_get(ctx, kids, i);
      if (!pdf_is_indirect(ctx, kid) && pdf_is_dict(ctx, kid)) {
        visit(node, kids, i, KidDamage::kDirectPage);
        continue;
      }
      pdf_obj* dict = pdf_resolve_indirect(ctx, kid);
      if (pageTypedAsNode(dict))
        visit(node, kids, i, KidDamage::kPageTypedAsNode);
      else if (pdf_is_indirect(ctx, kid) && IsNode(ctx, dict))
        nodes.emplace_back(kid, depth + 1);
    }
  }
}

}  // namespace

bool HasMendablePageTree(fz_context* ctx, pdf_document* doc) {
  bool found = false;
  fz_var(found);
  fz_try(ctx) { ForEachMendableKid(ctx, doc, [&](pdf_obj*, pdf_obj*, int, KidDamage) { found = true; }); }
  fz_catch(ctx) {}
  return found;
}

int MendPageTree(fz_context* ctx, pdf_document* doc) {
  struct Found {
    pdf_obj* node;
    pdf_obj* kids;
    int index;
    KidDamage damage;
  };
  int made = 0;
  fz_var(made);
  fz_try(ctx) {
    std::vector<Found> found;
    ForEachMendableKid(ctx, doc, [&](pdf_obj* node, pdf_obj* kids, int i, KidDamage damage) {
      found.push_back({node, kids, i, damage});
    });
    for (const Found& f : found) {
      if (f.damage == KidDamage::kKidsNotArray) {
        pdf_obj* array = pdf_new_array(ctx, doc, 1);
        fz_try(ctx) {
          pdf_array_push(ctx, array, f.kids);
          pdf_dict_put(ctx, f.node, PDF_NAME(Kids), array);
        }
        fz_always(ctx) { pdf_drop_obj(ctx, array); }
        fz_catch(ctx) { fz_rethrow(ctx); }
        // The one kid may itself be a page typed as a node.
        pdf_obj* kid = pdf_resolve_indirect(ctx, f.kids);
        if (HasType(ctx, kid, PDF_NAME(Pages)) && !pdf_dict_get(ctx, kid, PDF_NAME(Kids)))
          pdf_dict_put(ctx, kid, PDF_NAME(Type), PDF_NAME(Page));
      } else if (f.damage == KidDamage::kPageTypedAsNode) {
        pdf_dict_put(ctx, pdf_resolve_indirect(ctx, pdf_array_get(ctx, f.kids, f.index)), PDF_NAME(Type),
                     PDF_NAME(Page));
      } else {
        pdf_obj* page = pdf_array_get(ctx, f.kids, f.index);
        pdf_obj* ref = pdf_add_object(ctx, doc, page);
        fz_try(ctx) {
          pdf_dict_put(ctx, pdf_resolve_indirect(ctx, ref), PDF_NAME(Parent), f.node);
          pdf_array_put(ctx, f.kids, f.index, ref);
        }
        fz_always(ctx) { pdf_drop_obj(ctx, ref); }
        fz_catch(ctx) { fz_rethrow(ctx); }
      }
      ++made;
    }
  }
  fz_catch(ctx) {}
  return made;
}

}  // namespace engine::detail
