#pragma once

// A comment's list of related annotations (group members, replies, review
// states): a doubly linked list of references the list does not own.
// Positions count from 1; 0 and positions past the end give null.

#include <algorithm>
#include <list>

class CReader_Annot;

class MKA_AnnotList {
 public:
  int GetCount() const { return static_cast<int>(m_List.size()); }
  CReader_Annot* GetAt(int nPos) const {
    if (nPos < 1 || nPos > GetCount())
      return nullptr;
    auto it = m_List.begin();
    std::advance(it, nPos - 1);
    return *it;
  }
  CReader_Annot* GetTail() const { return m_List.empty() ? nullptr : m_List.back(); }
  bool Contains(CReader_Annot* pAnnot) const {
    return std::find(m_List.begin(), m_List.end(), pAnnot) != m_List.end();
  }
  void AddTail(CReader_Annot* pAnnot) { m_List.push_back(pAnnot); }
  void AddHead(CReader_Annot* pAnnot) { m_List.push_front(pAnnot); }
  // After the last node holding pAfter (searched from the tail); at the
  // head without one.
  void InsertAfter(CReader_Annot* pAfter, CReader_Annot* pAnnot) {
    auto it = std::find(m_List.rbegin(), m_List.rend(), pAfter);
    if (!pAfter || it == m_List.rend()) {
      m_List.push_front(pAnnot);
      return;
    }
    m_List.insert(it.base(), pAnnot);
  }
  void Remove(CReader_Annot* pAnnot) { m_List.remove(pAnnot); }
  void RemoveAll() { m_List.clear(); }

 private:
  std::list<CReader_Annot*> m_List;
};
