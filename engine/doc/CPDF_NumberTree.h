#pragma once
// A number tree (Nums / Kids with Limits): lookup, enumeration and rewriting,
// depth-limited and cycle-guarded like the name tree.
#include <utility>
#include <vector>
#include "engine/core/fx_system.h"

class CPDF_Dictionary;
class CPDF_Document;
class CPDF_Object;

class CPDF_NumberTree {
 public:
  explicit CPDF_NumberTree(CPDF_Dictionary* pRoot) : m_pRoot(pRoot) {}

  CPDF_Dictionary* GetRoot() const { return m_pRoot; }

  // The value under a key (references followed); null when absent.
  CPDF_Object* LookupValue(int num) const;
  // The value of the greatest key not above num (the range num falls in, as
  // page labels use it); its key goes to *pKey. Null when every key is larger.
  CPDF_Object* LookupValueAtOrBefore(int num, int* pKey) const;
  // Every pair in tree order.
  std::vector<std::pair<int, CPDF_Object*>> GetAll() const;
  int GetCount() const { return static_cast<int>(GetAll().size()); }

  // Writes the pairs (values copied) as a new tree into pRoot, sorted by key;
  // a key given twice keeps its last value.
  static void WriteTree(CPDF_Document* pDoc, CPDF_Dictionary* pRoot,
                        const std::vector<std::pair<int, CPDF_Object*>>& pairs);

 private:
  CPDF_Dictionary* m_pRoot = nullptr;
};
