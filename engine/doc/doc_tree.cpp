/*
 * Reads and writes name trees and number trees with one set of templates, where TreeKind supplies
 * what differs between the two. Reading is a depth-first walk that hands each pair to a visitor.
 * Writing copies the pairs into a sorted map, has BuildTree lay them out from the leaves upward,
 * and then moves the result into the existing root dictionary, so pointers to that root stay
 * valid.
 */
#include "engine/doc/doc_tree.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/core/CFX_ByteString.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Null.h"
#include "engine/pdf/CPDF_Number.h"
#include "engine/pdf/CPDF_Object.h"
#include "engine/pdf/CPDF_Reference.h"
#include "engine/pdf/CPDF_String.h"

namespace engine::detail {
namespace {

// Describes a finished node while the level above it is built. The key pointers are borrowed from
// the leaf arrays, which must stay unchanged until the tree is complete.
struct Node {
  CPDF_Dictionary* dict;      // the node (indirect when pDoc is given)
  const CPDF_Object* first;   // smallest key below it
  const CPDF_Object* last;    // largest key below it
};

// Clones the keys because the originals belong to a leaf's pair array, and the same key can bound
// nodes on several levels.
void SetLimits(CPDF_Dictionary* pDict, const CPDF_Object* first, const CPDF_Object* last) {
  auto* pLimits = new CPDF_Array;
  pLimits->Add(first->Clone());
  pLimits->Add(last->Clone());
  pDict->SetAt("Limits", pLimits);
}

// Makes pDict indirect in pDoc when there is a document; the returned
// pointer stays valid (the document owns the object from then on).
CPDF_Dictionary* Register(CPDF_Document* pDoc, CPDF_Dictionary* pDict) {
  if (pDoc)
    pDoc->AddIndirectObject(pDict);
  return pDict;
}

// What tells the two tree kinds apart: the array that holds the pairs, how a
// key is read (false when the key is not of the kind), and how one is written.
template <typename Key>
struct TreeKind;

// The primary template has no definition, so using any other key type fails to compile.
template <>
struct TreeKind<CFX_ByteString> {
  static constexpr const char* kLeafKey = "Names";
  static bool Read(const CPDF_Object* pKey, CFX_ByteString* key) {
    if (!pKey || !pKey->IsString())
      return false;
    *key = pKey->GetString();
    return true;
  }
  static CPDF_Object* Make(const CFX_ByteString& key) { return new CPDF_String(key); }
};

template <>
struct TreeKind<int> {
  static constexpr const char* kLeafKey = "Nums";
  static bool Read(const CPDF_Object* pKey, int* key) {
    if (!pKey || !pKey->IsNumber())
      return false;
    *key = pKey->GetInteger();
    return true;
  }
  static CPDF_Object* Make(int key) { return new CPDF_Number(key); }
};

// Returns false only when the visitor asked to stop, and each caller passes that up to end the
// whole walk. Unusable nodes return true, so their siblings are still visited.
template <typename Key>
bool Walk(const CPDF_Dictionary* pNode, int depth, std::set<const CPDF_Dictionary*>* visited,
          const std::function<bool(const Key&, CPDF_Object*)>& visit) {
  // The root has depth 0, so nodes down to depth 32 are read. The visited set covers the whole
  // walk: a node reachable by two paths gives its pairs only once.
  if (!pNode || depth > kMaxTreeDepth || !visited->insert(pNode).second)
    return true;
  if (CPDF_Array* pPairs = pNode->GetArray(TreeKind<Key>::kLeafKey)) {
    // Written as i + 1 < count so that a trailing key without a value is ignored and an empty
    // array does not wrap the unsigned arithmetic.
    for (DWORD i = 0; i + 1 < pPairs->GetCount(); i += 2) {
      Key key{};
      if (!TreeKind<Key>::Read(pPairs->GetElementValue(i), &key))
        continue;
      if (!visit(key, pPairs->GetElementValue(i + 1)))
        return false;
    }
  }
  if (CPDF_Array* pKids = pNode->GetArray("Kids")) {
    for (DWORD i = 0; i < pKids->GetCount(); ++i) {
      if (!Walk(pKids->GetDict(i), depth + 1, visited, visit))
        return false;
    }
  }
  return true;
}

}  // namespace

template <typename Key>
void WalkTree(const CPDF_Dictionary* pRoot, const std::function<bool(const Key&, CPDF_Object*)>& visit) {
  std::set<const CPDF_Dictionary*> visited;
  Walk<Key>(pRoot, 0, &visited, visit);
}

template <typename Key>
void WriteTree(CPDF_Document* pDoc, CPDF_Dictionary* pRoot, const std::vector<std::pair<Key, CPDF_Object*>>& pairs) {
  if (!pRoot)
    return;
  // Copy first: the values may live in the tree being replaced.
  std::map<Key, CPDF_Object*> sorted;
  for (const auto& [key, pValue] : pairs) {
    CPDF_Object* pCopy = nullptr;
    // An indirect value keeps its identity by being referenced; cloning it would leave the tree
    // with a separate copy.
    if (pValue && pValue->GetObjNum() && pValue->GetDocument())
      pCopy = new CPDF_Reference(pValue->GetDocument(), pValue->GetObjNum());
    else
      pCopy = pValue ? pValue->Clone() : new CPDF_Null;
    auto it = sorted.find(key);
    if (it != sorted.end()) {
      // The replaced copy was never handed to a tree, so it has to be released here.
      it->second->Release();
      it->second = pCopy;
    } else {
      sorted.emplace(key, pCopy);
    }
  }
  std::vector<TreePair> list;
  // The map yields unique keys in ascending order, which BuildTree relies on for its Limits.
  // Ownership of the value copies passes on with the list.
  for (auto& [key, pValue] : sorted)
    list.push_back({TreeKind<Key>::Make(key), pValue});
  const char* leafKey = TreeKind<Key>::kLeafKey;
  std::unique_ptr<CPDF_Dictionary, CPDF_ObjectDeleter> pNew(BuildTree(pDoc, std::move(list), leafKey));
  // Clears both layouts, since the new tree may use the other one: a root that had Kids may now
  // hold its pairs directly. Leftover entries would be walked along with the new ones.
  pRoot->RemoveAt(leafKey);
  pRoot->RemoveAt("Kids");
  pRoot->RemoveAt("Limits");
  // pNew still owns its entries and frees them on return, so the root receives clones.
  for (const CFX_ByteString& name : pNew->GetKeys())
    pRoot->SetAt(name.AsStringView(), pNew->GetElement(name.AsStringView())->Clone());
}

// The template bodies are in this source file, so other files can link only against the kinds
// instantiated here.
template void WalkTree<CFX_ByteString>(const CPDF_Dictionary*,
                                       const std::function<bool(const CFX_ByteString&, CPDF_Object*)>&);
template void WalkTree<int>(const CPDF_Dictionary*, const std::function<bool(const int&, CPDF_Object*)>&);
template void WriteTree<CFX_ByteString>(CPDF_Document*, CPDF_Dictionary*,
                                        const std::vector<std::pair<CFX_ByteString, CPDF_Object*>>&);
template void WriteTree<int>(CPDF_Document*, CPDF_Dictionary*, const std::vector<std::pair<int, CPDF_Object*>>&);

CPDF_Dictionary* BuildTree(CPDF_Document* pDoc, std::vector<TreePair> pairs, const char* leafKey) {
  auto* pRoot = new CPDF_Dictionary;
  // An empty list also ends here and gives a root with an empty pair array.
  if (pairs.size() <= static_cast<size_t>(kMaxTreeLeafPairs)) {
    auto* pArray = new CPDF_Array;
    for (TreePair& pair : pairs) {
      pArray->Add(pair.key);
      pArray->Add(pair.value);
    }
    pRoot->SetAt(leafKey, pArray);
    return pRoot;
  }
  std::vector<Node> level;
  // 120 pairs make leaves of 50, 50 and 20. The three leaves then hang directly under the root.
  for (size_t i = 0; i < pairs.size(); i += kMaxTreeLeafPairs) {
    size_t end = std::min(pairs.size(), i + kMaxTreeLeafPairs);
    auto* pLeaf = new CPDF_Dictionary;
    auto* pArray = new CPDF_Array;
    for (size_t j = i; j < end; ++j) {
      pArray->Add(pairs[j].key);
      pArray->Add(pairs[j].value);
    }
    pLeaf->SetAt(leafKey, pArray);
    // The keys now live in the leaf's array; read them back from there.
    const CPDF_Object* first = pArray->GetElement(0);
    // Keys sit at even positions, so the last one is second from the end: index 98 in a full leaf
    // of 100 elements.
    const CPDF_Object* last = pArray->GetElement(pArray->GetCount() - 2);
    SetLimits(pLeaf, first, last);
    level.push_back({Register(pDoc, pLeaf), first, last});
  }
  // Adds levels until one root can hold the rest. 2,501 pairs make 51 leaves, which are grouped
  // under two nodes of 50 and 1.
  while (level.size() > static_cast<size_t>(kMaxTreeLeafPairs)) {
    std::vector<Node> upper;
    for (size_t i = 0; i < level.size(); i += kMaxTreeLeafPairs) {
      size_t end = std::min(level.size(), i + kMaxTreeLeafPairs);
      auto* pNode = new CPDF_Dictionary;
      auto* pKids = new CPDF_Array;
      for (size_t j = i; j < end; ++j) {
        // With a document, kids are linked by object number, which is why nodes are registered
        // before the level above is built. Without one, the parent array holds the node directly.
        if (pDoc)
          pKids->AddReference(pDoc, level[j].dict->GetObjNum());
        else
          pKids->Add(level[j].dict);
      }
      pNode->SetAt("Kids", pKids);
      // The nodes are in key order, so the first kid's smallest key and the last kid's largest key
      // bound the whole group.
      SetLimits(pNode, level[i].first, level[end - 1].last);
      upper.push_back({Register(pDoc, pNode), level[i].first, level[end - 1].last});
    }
    level = std::move(upper);
  }
  auto* pKids = new CPDF_Array;
  for (const Node& node : level) {
    if (pDoc)
      pKids->AddReference(pDoc, node.dict->GetObjNum());
    else
      pKids->Add(node.dict);
  }
  pRoot->SetAt("Kids", pKids);
  return pRoot;
}

}  // namespace engine::detail
