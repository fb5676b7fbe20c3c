/*
 * Builds a flat list of one page's annotation pointers in visiting order and walks it by index.
 * The caller holds the position, so several walks can share one iterator. The list does not own
 * the annotations and does not follow later changes of the page; Build has to run again for that.
 * The reverse flag leaves the list as it is and only swaps the step that Next and Prev take.
 */
#include "app/core/CReader_AnnotIteratorEx.h"

#include <algorithm>

#include "api/CReader_Annot.h"

void CReader_AnnotIteratorEx::StableSort(std::vector<Keyed>::iterator first, std::vector<Keyed>::iterator last) {
  const auto less = [](const Keyed& a, const Keyed& b) { return a.key < b.key; };
  // Most lists come in order already (the widgets by their positions).
  if (!std::is_sorted(first, last, less))
    std::stable_sort(first, last, less);
}

CReader_AnnotIteratorEx::CReader_AnnotIteratorEx(IPDE_PEPage* pPage, int bReverse, int bNoFront,
                                                 int bWrap, const PDE_AnnotArray* pList)
    : m_bReverse(bReverse), m_bNoFront(bNoFront), m_bWrap(bWrap) {
  Build(pPage, pList);
}

int CReader_AnnotIteratorEx::Build(IPDE_PEPage* pPage, const PDE_AnnotArray* pList) {
  if (!pList && pPage)
    pList = pPage->GetAnnotArray();
  // Cleared before the null test, so a rebuild without a list leaves no old pointers behind.
  m_List.clear();
  if (!pList)
    return 0;
  CReader_Annot* pFront = (!m_bNoFront && pPage) ? pPage->GetCurrentAnnot() : nullptr;
  // Two stable passes: by kind, then widgets by descending position. The
  // first pass puts the widgets side by side, and only they change places
  // in the second, so it sorts their run alone. Each key is read once.
  std::vector<Keyed> keyed;
  keyed.reserve(static_cast<size_t>(pList->GetSize()));
  // Read from the back so that the stable sort keeps later objects first within a kind: kinds 3,
  // 2, 5, 5 at indexes 0 to 3 become index 1, 0, 3, 2.
  for (int i = pList->GetSize(); i-- > 0;) {
    CReader_Annot* pAnnot = pList->GetAt(i);
    keyed.push_back({pAnnot->GetAnnotKind(), pAnnot});
  }
  StableSort(keyed.begin(), keyed.end());
  const auto isWidget = [](const Keyed& k) { return k.key == kWidgetKind; };
  const auto widgets = std::find_if(keyed.begin(), keyed.end(), isWidget);
  const auto widgetsEnd = std::find_if_not(widgets, keyed.end(), isWidget);
  // Widgets at positions 0, 4 and 2 get the keys 0, -4 and -2 and so come out as 4, 2, 0. Without
  // widgets the range is empty.
  for (auto it = widgets; it != widgetsEnd; ++it) {
    // Descending position as an ascending key, without overflow.
    const long long index = it->pAnnot->GetIndex();
    it->key = -index;
  }
  StableSort(widgets, widgetsEnd);
  m_List.reserve(keyed.size());
  for (const Keyed& k : keyed)
    m_List.push_back(k.pAnnot);
  if (pFront) {
    auto it = std::find(m_List.begin(), m_List.end(), pFront);
    // Moves one entry to the front and keeps the order of the rest: A, B, C, D with C current
    // becomes C, A, B, D.
    if (it != m_List.end())
      std::rotate(m_List.begin(), it, it + 1);
  }
  return 1;
}

// A negative position enters at the first entry. Past the last one, without wrap-around, the
// position returns to -1 with a null result, so a further call starts over.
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

// A null or unlisted annotation has position -1, so the walk starts at its beginning: the first
// entry, or the last in reverse.
CReader_Annot* CReader_AnnotIteratorEx::NextAfter(CReader_Annot* pAnnot) {
  int pos = PositionOf(pAnnot);
  return Next(pos);
}

CReader_Annot* CReader_AnnotIteratorEx::PrevBefore(CReader_Annot* pAnnot) {
  int pos = PositionOf(pAnnot);
  return Prev(pos);
}
