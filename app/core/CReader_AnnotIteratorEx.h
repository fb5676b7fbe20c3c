#pragma once

// The order in which pages, page views and the page display visit the
// annotation objects of one page (hit tests, drawing, focus movement): the
// objects from last to first, stably sorted by kind (-1 framework default,
// 2 link, 3 widget, 5 other), widgets among themselves by descending
// position, and the document's current annotation (when it is on the page)
// brought to the front unless asked not to. Built once; stepped forwards or
// backwards, with or without wrap-around. Positions are indexes; -1 is
// before the first entry.

#include <vector>

#include "api/IPDE_PEPage.h"

class CReader_AnnotIteratorEx {
 public:
  // pList, when given, replaces the page's own annotation objects.
  CReader_AnnotIteratorEx(IPDE_PEPage* pPage, int bReverse, int bNoFront, int bWrap,
                          const PDE_AnnotArray* pList = nullptr);

  CReader_Annot* Next(int& pos);
  CReader_Annot* NextAfter(CReader_Annot* pAnnot);
  CReader_Annot* Prev(int& pos);
  CReader_Annot* PrevBefore(CReader_Annot* pAnnot);
  int GetCount() const { return static_cast<int>(m_List.size()); }
  // Rebuilds the order; 0 when there is no list.
  int Build(IPDE_PEPage* pPage, const PDE_AnnotArray* pList);

 private:
  // Negative when the first goes before the second.
  using Compare = int (*)(CReader_Annot*, CReader_Annot*);
  static void StableSort(std::vector<CReader_Annot*>& list, Compare compare);
  static int CompareKind(CReader_Annot* a, CReader_Annot* b);
  static int CompareWidgetIndex(CReader_Annot* a, CReader_Annot* b);

  CReader_Annot* StepForward(int& pos);
  CReader_Annot* StepBackward(int& pos);
  int PositionOf(CReader_Annot* pAnnot) const;

  std::vector<CReader_Annot*> m_List;
  int m_bReverse;
  int m_bNoFront;
  int m_bWrap;
};
