/*
 * Answers number-tree lookups by handing a small visitor to the shared WalkTree, which stops as
 * soon as the visitor returns false. The exact lookup ends at its first hit, while the range
 * lookup and the enumeration go through the whole tree. Nothing is cached, so every call walks
 * again.
 */
#include "engine/doc/CPDF_NumberTree.h"

#include "engine/doc/doc_tree.h"

CPDF_Object* CPDF_NumberTree::LookupValue(int num) const {
  CPDF_Object* pResult = nullptr;
  auto visit = [&](int key, CPDF_Object* pValue) {
    if (key == num) {
      pResult = pValue;
      return false;
    }
    return true;
  };
  engine::detail::WalkTree<int>(m_pRoot, visit);
  return pResult;
}

CPDF_Object* CPDF_NumberTree::LookupValueAtOrBefore(int num, int* pKey) const {
  // Keys are meant to be sorted, but files do not always keep them so: take
  // the greatest key not above num wherever it stands.
  CPDF_Object* pResult = nullptr;
  int best = 0;
  auto visit = [&](int key, CPDF_Object* pValue) {
    // With keys 0, 5 and 9 and num 7, the result moves from 0 to 5, and 9 is passed over. Because
    // of >=, the last of several equal keys wins here, whereas LookupValue keeps the first.
    if (key <= num && (!pResult || key >= best)) {
      best = key;
      pResult = pValue;
    }
    return true;
  };
  engine::detail::WalkTree<int>(m_pRoot, visit);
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
  engine::detail::WalkTree<int>(m_pRoot, visit);
  return all;
}

void CPDF_NumberTree::WriteTree(CPDF_Document* pDoc, CPDF_Dictionary* pRoot,
                                const std::vector<std::pair<int, CPDF_Object*>>& pairs) {
  engine::detail::WriteTree(pDoc, pRoot, pairs);
}
