#include "engine/doc/CPDF_NumberTree.h"

#include <map>
#include <set>

#include "engine/doc/doc_tree.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Null.h"
#include "engine/pdf/CPDF_Number.h"
#include "engine/pdf/CPDF_Reference.h"

using engine::detail::kMaxTreeDepth;

namespace {

template <typename Visit>
bool Walk(const CPDF_Dictionary* pNode, int depth, std::set<const CPDF_Dictionary*>* visited, Visit& visit) {
  if (!pNode || depth > kMaxTreeDepth || !visited->insert(pNode).second)
    return true;
  if (CPDF_Array* pNums = pNode->GetArray("Nums")) {
    for (DWORD i = 0; i + 1 < pNums->GetCount(); i += 2) {
      CPDF_Object* pKey = pNums->GetElementValue(i);
      if (!pKey || !pKey->IsNumber())
        continue;
      if (!visit(pKey->GetInteger(), pNums->GetElementValue(i + 1)))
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

CPDF_Object* CPDF_NumberTree::LookupValue(int num) const {
  CPDF_Object* pResult = nullptr;
  auto visit = [&](int key, CPDF_Object* pValue) {
    if (key == num) {
      pResult = pValue;
      return false;
    }
    return true;
  };
  std::set<const CPDF_Dictionary*> visited;
  Walk(m_pRoot, 0, &visited, visit);
  return pResult;
}

CPDF_Object* CPDF_NumberTree::LookupValueAtOrBefore(int num, int* pKey) const {
  // Keys are meant to be sorted, but files do not always keep them so: take
  // the greatest key not above num wherever it stands.
  CPDF_Object* pResult = nullptr;
  int best = 0;
  auto visit = [&](int key, CPDF_Object* pValue) {
    if (key <= num && (!pResult || key >= best)) {
      best = key;
      pResult = pValue;
    }
    return true;
  };
  std::set<const CPDF_Dictionary*> visited;
  Walk(m_pRoot, 0, &visited, visit);
  if (pResult && pKey)
    *pKey = best;
  return pResult;
}

std::vector<std::pair<int, CPDF_Object*>> CPDF_NumberTree::GetAll() const {
  std::vector<std::pair<int, CPDF_Object*>> all;
  auto visit = [&](int key, CPDF_Object* pValue) {
    all.emplace_back(key, pValue);
    return true;
  };
  std::set<const CPDF_Dictionary*> visited;
  Walk(m_pRoot, 0, &visited, visit);
  return all;
}

void CPDF_NumberTree::WriteTree(CPDF_Document* pDoc, CPDF_Dictionary* pRoot,
                                const std::vector<std::pair<int, CPDF_Object*>>& pairs) {
  if (!pRoot)
    return;
  std::map<int, CPDF_Object*> sorted;
  for (const auto& [key, pValue] : pairs) {
    CPDF_Object* pCopy = nullptr;
    if (pValue && pValue->GetObjNum() && pValue->GetDocument())
      pCopy = new CPDF_Reference(pValue->GetDocument(), pValue->GetObjNum());
    else
      pCopy = pValue ? pValue->Clone() : new CPDF_Null;
    auto it = sorted.find(key);
    if (it != sorted.end()) {
      it->second->Release();
      it->second = pCopy;
    } else {
      sorted.emplace(key, pCopy);
    }
  }
  std::vector<engine::detail::TreePair> list;
  for (auto& [key, pValue] : sorted)
    list.push_back({new CPDF_Number(key), pValue});
  std::unique_ptr<CPDF_Dictionary, CPDF_ObjectDeleter> pNew(engine::detail::BuildTree(pDoc, std::move(list), "Nums"));
  pRoot->RemoveAt("Nums");
  pRoot->RemoveAt("Kids");
  pRoot->RemoveAt("Limits");
  for (const CFX_ByteString& key : pNew->GetKeys())
    pRoot->SetAt(key.AsStringView(), pNew->GetElement(key.AsStringView())->Clone());
}
