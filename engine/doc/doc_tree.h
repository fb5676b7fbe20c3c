#pragma once
// Shared pieces of the name-tree and number-tree readers and writers: limits
// that keep hostile trees from running away, the in-order walk, and the
// builder that writes a sorted list of pairs as a balanced tree with Limits.
// Key is CFX_ByteString for name trees ("Names") and int for number trees
// ("Nums"); the templates below exist for those two kinds only.
#include <functional>
#include <memory>
#include <utility>
#include <vector>
#include "engine/core/fx_system.h"

class CPDF_Dictionary;
class CPDF_Document;
class CPDF_Object;

namespace engine::detail {

// Deepest Kids nesting followed while reading a tree.
inline constexpr int kMaxTreeDepth = 32;
// Most pairs a written leaf holds, and most kids a written node holds.
inline constexpr int kMaxTreeLeafPairs = 50;

// One pair to write: the key object (a string or an integer) and the value.
// Both are standalone objects handed to the builder, which takes them.
struct TreePair {
  CPDF_Object* key = nullptr;
  CPDF_Object* value = nullptr;
};

// Builds a tree from pairs sorted by key. leafKey is "Names" or "Nums". With
// at most 50 pairs the root holds them itself; otherwise leaves of at most 50
// pairs, each an indirect object of pDoc with Limits, hang under the root
// through Kids (with intermediate nodes when there are more than 50 leaves).
// The root has no Limits. Returns the new root (standalone; the caller owns it).
CPDF_Dictionary* BuildTree(CPDF_Document* pDoc, std::vector<TreePair> pairs, const char* leafKey);

// Walks the tree below pRoot in order, calling visit(key, value) for every
// pair whose key is of the tree's kind, until visit returns false. Kids
// deeper than kMaxTreeDepth and nodes already seen are skipped.
template <typename Key>
void WalkTree(const CPDF_Dictionary* pRoot, const std::function<bool(const Key&, CPDF_Object*)>& visit);

// Replaces the pairs of the tree at pRoot with pairs, sorted by key (a later
// pair wins over an earlier one with the same key). Values with an object
// number are written as references, others as copies, null as a null object.
// Does nothing when pRoot is null.
template <typename Key>
void WriteTree(CPDF_Document* pDoc, CPDF_Dictionary* pRoot, const std::vector<std::pair<Key, CPDF_Object*>>& pairs);

}  // namespace engine::detail
