#include "engine/doc/doc_tree.h"

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Object.h"

namespace engine::detail {
namespace {

struct Node {
  CPDF_Dictionary* dict;      // the node (indirect when pDoc is given)
  const CPDF_Object* first;   // smallest key below it
  const CPDF_Object* last;    // largest key below it
};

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

}  // namespace

CPDF_Dictionary* BuildTree(CPDF_Document* pDoc, std::vector<TreePair> pairs, const char* leafKey) {
  auto* pRoot = new CPDF_Dictionary;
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
    const CPDF_Object* last = pArray->GetElement(pArray->GetCount() - 2);
    SetLimits(pLeaf, first, last);
    level.push_back({Register(pDoc, pLeaf), first, last});
  }
  while (level.size() > static_cast<size_t>(kMaxTreeLeafPairs)) {
    std::vector<Node> upper;
    for (size_t i = 0; i < level.size(); i += kMaxTreeLeafPairs) {
      size_t end = std::min(level.size(), i + kMaxTreeLeafPairs);
      auto* pNode = new CPDF_Dictionary;
      auto* pKids = new CPDF_Array;
      for (size_t j = i; j < end; ++j) {
        if (pDoc)
          pKids->AddReference(pDoc, level[j].dict->GetObjNum());
        else
          pKids->Add(level[j].dict);
      }
      pNode->SetAt("Kids", pKids);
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
