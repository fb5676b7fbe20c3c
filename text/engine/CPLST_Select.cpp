/*
 * Collects changes to a list selection as marked records and applies them in one go. Add and Sub
 * only mark; Done then erases the records marked for deselection and settles the rest, so until
 * Done both old and new items are present.
 */
#include "text/engine/CPLST_Select.h"

#include <algorithm>

// Reuses an existing record, so DeselectAll followed by Add keeps an item that was already
// selected.
void CPLST_Select::Add(int32_t nItemIndex) {
  const int32_t nPos = Find(nItemIndex);
  if (nPos >= 0)
    m_Items[static_cast<size_t>(nPos)].nState = kSelecting;
  else
    m_Items.push_back(Item{nItemIndex, kSelecting});
}

void CPLST_Select::Add(int32_t nBeginIndex, int32_t nEndIndex) {
  const int32_t nFirst = std::min(nBeginIndex, nEndIndex);
  const int32_t nLast = std::max(nBeginIndex, nEndIndex);
  // The 64-bit counter lets the loop end when nLast is the largest int32_t.
  for (int64_t i = nFirst; i <= nLast; ++i) Add(static_cast<int32_t>(i));
}

void CPLST_Select::Sub(int32_t nItemIndex) {
  for (auto it = m_Items.rbegin(); it != m_Items.rend(); ++it) {
    if (it->nItemIndex == nItemIndex) it->nState = kDeselecting;
  }
}

void CPLST_Select::Sub(int32_t nBeginIndex, int32_t nEndIndex) {
  const int32_t nFirst = std::min(nBeginIndex, nEndIndex);
  const int32_t nLast = std::max(nBeginIndex, nEndIndex);
  for (int64_t i = nFirst; i <= nLast; ++i) Sub(static_cast<int32_t>(i));
}

void CPLST_Select::DeselectAll() {
  for (Item& item : m_Items) item.nState = kDeselecting;
}

int32_t CPLST_Select::Find(int32_t nItemIndex) const {
  for (size_t i = 0; i < m_Items.size(); ++i) {
    if (m_Items[i].nItemIndex == nItemIndex) return static_cast<int32_t>(i);
  }
  return -1;
}

void CPLST_Select::Done() {
  // Runs backwards so that erasing does not shift records still to be visited.
  for (size_t i = m_Items.size(); i-- > 0;) {
    if (m_Items[i].nState == kDeselecting)
      m_Items.erase(m_Items.begin() + static_cast<std::ptrdiff_t>(i));
    else
      m_Items[i].nState = kNormal;
  }
}

int32_t CPLST_Select::GetItemIndex(int32_t nIndex) const {
  return nIndex >= 0 && nIndex < GetCount() ? m_Items[static_cast<size_t>(nIndex)].nItemIndex : -1;
}

// An invalid position also gives 0, the same value as kNormal.
int32_t CPLST_Select::GetState(int32_t nIndex) const {
  return nIndex >= 0 && nIndex < GetCount() ? m_Items[static_cast<size_t>(nIndex)].nState : 0;
}
