#pragma once

// The annotations of one page in keyboard order, following the page's
// "Tabs": "R" rows (top to bottom, left to right within a row), "C" columns
// (left to right, top to bottom within a column), anything else the page's
// structure order (the annotation list from its end, with the form fields
// the structure tree names put in the tree's order).

#include <vector>

#include "api/IPDE_AnnotIterator.h"
#include "engine/core/CFX_ByteString.h"

class CPDE_AnnotIterator : public IPDE_AnnotIterator {
 public:
  // Annotations whose type differs from a non-empty type filter and whose
  // kind name differs from a non-empty kind filter are left out.
  CPDE_AnnotIterator(IPDE_PEPage* pPage, const CFX_ByteString& type, const CFX_ByteString& kind);

  CReader_Annot* GetFirst() override;
  CReader_Annot* GetLast() override;
  CReader_Annot* GetNext(CReader_Annot* pAnnot, int bWrap) override;
  CReader_Annot* GetPrev(CReader_Annot* pAnnot, int bWrap) override;

  // 0 structure, 1 rows, 2 columns.
  int GetOrder() const { return m_nOrder; }
  const std::vector<CReader_Annot*>& GetList() const { return m_List; }

  // A walk of the structure tree visits at most this many elements.
  static constexpr size_t kMaxStructElements = 100000;

 private:
  bool Keeps(CReader_Annot* pAnnot);
  void BuildStructureOrder();
  void BuildRowOrder();
  void BuildColumnOrder();
  void ApplyStructureTree();

  IPDE_PEPage* m_pPage;
  CFX_ByteString m_Type;
  CFX_ByteString m_Kind;
  int m_nOrder = 0;
  std::vector<CReader_Annot*> m_List;
};
