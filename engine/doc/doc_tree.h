#pragma once
// Shared pieces of the name-tree and number-tree readers and writers: limits
// that keep hostile trees from running away, and the builder that writes a
// sorted list of pairs as a balanced tree with Limits.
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

}  // namespace engine::detail
