#pragma once

// The order in which pages, page views and the page display visit the
// annotation objects of one page (hit tests, drawing, focus movement): the
// objects from last to first, stably sorted by kind (-1 framework default,
// 2 link, 3 widget, 5 other), widgets among themselves by descending
// position, and the document's current annotation (when it is on the page)
// brought to the front unless asked not to. Built once (each entry's kind
// and position read once, so a page of many annotations is ordered quickly); stepped forwards or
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
  static constexpr int kWidgetKind = 3;
  // An entry with the key it is sorted by (its kind, or its position).
  struct Keyed {
    long long key;
    CReader_Annot* pAnnot;
  };
  // Ascending by key; entries of equal keys keep their order (the order an
  // insertion sort that never swaps equal entries gives).
  static void StableSort(std::vector<Keyed>::iterator first, std::vector<Keyed>::iterator last);

  CReader_Annot* StepForward(int& pos);
  CReader_Annot* StepBackward(int& pos);
  int PositionOf(CReader_Annot* pAnnot) const;

  std::vector<CReader_Annot*> m_List;
  int m_bReverse;
  int m_bNoFront;
  int m_bWrap;
};
