#include "app/core/CReader_AnnotIteratorEx.h"

#include <algorithm>

#include "api/CReader_Annot.h"

// Insertion sort: an entry moves towards the front while its comparison
// with the entry ahead of it is negative; entries that compare equal never
// swap. (The widget pass is no strict weak order, so the library's sorts
// cannot be used.)
void CReader_AnnotIteratorEx::StableSort(std::vector<CReader_Annot*>& list, Compare compare) {
  for (size_t i = 1; i < list.size(); ++i) {
    for (size_t j = i; j > 0 && compare(list[j], list[j - 1]) < 0; --j)
      std::swap(list[j], list[j - 1]);
  }
}

int CReader_AnnotIteratorEx::CompareKind(CReader_Annot* a, CReader_Annot* b) {
  const int kindA = a->GetAnnotKind();
  const int kindB = b->GetAnnotKind();
  return kindA < kindB ? -1 : (kindA > kindB ? 1 : 0);
}

int CReader_AnnotIteratorEx::CompareWidgetIndex(CReader_Annot* a, CReader_Annot* b) {
  // Only two widgets are ordered, by descending position; every other pair
  // compares equal.
  if (a->GetAnnotKind() != 3 || b->GetAnnotKind() != 3)
    return 0;
  const int indexA = a->GetIndex();
  const int indexB = b->GetIndex();
  return indexA > indexB ? -1 : (indexA < indexB ? 1 : 0);
}

CReader_AnnotIteratorEx::CReader_AnnotIteratorEx(IPDE_PEPage* pPage, int bReverse, int bNoFront,
                                                 int bWrap, const PDE_AnnotArray* pList)
    : m_bReverse(bReverse), m_bNoFront(bNoFront), m_bWrap(bWrap) {
  Build(pPage, pList);
}

int CReader_AnnotIteratorEx::Build(IPDE_PEPage* pPage, const PDE_AnnotArray* pList) {
  if (!pList && pPage)
    pList = pPage->GetAnnotArray();
  m_List.clear();
  if (!pList)
    return 0;
  CReader_Annot* pFront = (!m_bNoFront && pPage) ? pPage->GetCurrentAnnot() : nullptr;
  for (int i = pList->GetSize(); i-- > 0;)
    m_List.push_back(pList->GetAt(i));
  // Two stable passes: by kind, then widgets by descending position.
  StableSort(m_List, &CompareKind);
  StableSort(m_List, &CompareWidgetIndex);
  if (pFront) {
    auto it = std::find(m_List.begin(), m_List.end(), pFront);
    if (it != m_List.end())
      std::rotate(m_List.begin(), it, it + 1);
  }
  return 1;
}

CReader_Annot* CReader_AnnotIteratorEx::StepForward(int& pos) {
  const int count = GetCount();
  if (count == 0) {
    pos = -1;
    return nullptr;
  }
  if (pos < 0)
    pos = 0;
  else if (pos < count - 1)
    ++pos;
  else
    pos = m_bWrap ? 0 : -1;
  return pos < 0 ? nullptr : m_List[static_cast<size_t>(pos)];
}

CReader_Annot* CReader_AnnotIteratorEx::StepBackward(int& pos) {
  const int count = GetCount();
  if (count == 0) {
    pos = -1;
    return nullptr;
  }
  if (pos < 0)
    pos = count - 1;
  else if (pos > 0)
    --pos;
  else
    pos = m_bWrap ? count - 1 : -1;
  return pos < 0 ? nullptr : m_List[static_cast<size_t>(pos)];
}

int CReader_AnnotIteratorEx::PositionOf(CReader_Annot* pAnnot) const {
  if (!pAnnot)
    return -1;
  auto it = std::find(m_List.begin(), m_List.end(), pAnnot);
  return it == m_List.end() ? -1 : static_cast<int>(it - m_List.begin());
}

CReader_Annot* CReader_AnnotIteratorEx::Next(int& pos) {
  return m_bReverse ? StepBackward(pos) : StepForward(pos);
}

CReader_Annot* CReader_AnnotIteratorEx::Prev(int& pos) {
  return m_bReverse ? StepForward(pos) : StepBackward(pos);
}

CReader_Annot* CReader_AnnotIteratorEx::NextAfter(CReader_Annot* pAnnot) {
  int pos = PositionOf(pAnnot);
  return Next(pos);
}

CReader_Annot* CReader_AnnotIteratorEx::PrevBefore(CReader_Annot* pAnnot) {
  int pos = PositionOf(pAnnot);
  return Prev(pos);
}
