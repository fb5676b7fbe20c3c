#pragma once

// An ordered list of registered objects (not owned) as the host keeps them:
// registration appends, unregistration removes the most recent occurrence.
//
// Walks visit the entries that were in the list when the walk started, in
// order, and skip an entry that was removed meanwhile, so a handler that
// unregisters itself or another handler during an event neither makes the
// walk skip a later handler nor calls a removed one. Entries added during a
// walk are not visited by it. Each registration has its own identity, so a
// handler registered twice is visited twice.

#include <cstddef>
#include <cstdint>
#include <vector>

template <typename T>
class HandlerList {
 public:
  void Add(T* p) { m_Entries.push_back({p, ++m_NextId}); }

  // Removes the last entry equal to p; false when there is none.
  bool RemoveLast(T* p) {
    for (size_t i = m_Entries.size(); i-- > 0;) {
      if (m_Entries[i].p == p) {
        m_Entries.erase(m_Entries.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
      }
    }
    return false;
  }

  bool Contains(const T* p) const {
    for (const Entry& e : m_Entries) {
      if (e.p == p)
        return true;
    }
    return false;
  }

  int GetSize() const { return static_cast<int>(m_Entries.size()); }
  // Null for an index outside the list.
  T* GetAt(int index) const {
    if (index < 0 || index >= GetSize())
      return nullptr;
    return m_Entries[static_cast<size_t>(index)].p;
  }
  void RemoveAll() { m_Entries.clear(); }

  // Calls fn on every non-null entry (see the class comment).
  template <typename F>
  void Walk(F fn) const {
    std::vector<Entry> snapshot = m_Entries;
    for (const Entry& e : snapshot) {
      if (e.p && IsLive(e.id))
        fn(e.p);
    }
  }

  // The same walk, ended by the first entry for which fn answers nonzero;
  // 1 when one did, else 0.
  template <typename F>
  int WalkUntil(F fn) const {
    std::vector<Entry> snapshot = m_Entries;
    for (const Entry& e : snapshot) {
      if (e.p && IsLive(e.id) && fn(e.p))
        return 1;
    }
    return 0;
  }

  // Empties the list from its last entry to its first. release is called on
  // each distinct object once, just before its last remaining entry goes, so
  // an object registered twice is not released twice.
  template <typename F>
  void ReleaseAll(F release) {
    while (!m_Entries.empty()) {
      T* p = m_Entries.back().p;
      m_Entries.pop_back();
      if (p && !Contains(p))
        release(p);
    }
  }

  // The first (or last) non-null entry for which pred holds, else null.
  template <typename P>
  T* FindFirst(P pred) const {
    for (const Entry& e : m_Entries) {
      if (e.p && pred(e.p))
        return e.p;
    }
    return nullptr;
  }
  template <typename P>
  T* FindLast(P pred) const {
    for (size_t i = m_Entries.size(); i-- > 0;) {
      if (m_Entries[i].p && pred(m_Entries[i].p))
        return m_Entries[i].p;
    }
    return nullptr;
  }

 private:
  struct Entry {
    T* p;
    uint64_t id;
  };

  bool IsLive(uint64_t id) const {
    for (const Entry& e : m_Entries) {
      if (e.id == id)
        return true;
    }
    return false;
  }

  std::vector<Entry> m_Entries;
  uint64_t m_NextId = 0;
};
