#pragma once

// A handle to a shared, reference-counted state record with copy-on-write:
// copies of the handle share one record until one of them asks for a
// modifiable record, which then becomes its own. Handles compare by the
// identity of their record, so "unchanged" is a pointer comparison.

#include <memory>

template <class T>
class CPDF_SharedState {
 public:
  CPDF_SharedState() = default;

  BOOL IsNull() const { return !m_pData; }
  BOOL NotNull() const { return m_pData != nullptr; }
  explicit operator bool() const { return m_pData != nullptr; }
  const T* GetObject() const { return m_pData.get(); }
  const T* operator->() const { return m_pData.get(); }
  // A record this handle alone holds (a fresh default one when null, a copy
  // when the record is shared); changing it leaves other handles alone.
  T* GetModify() {
    if (!m_pData)
      m_pData = std::make_shared<T>();
    else if (m_pData.use_count() > 1)
      m_pData = std::make_shared<T>(*m_pData);
    return m_pData.get();
  }
  // Creates a fresh default record.
  T* New() {
    m_pData = std::make_shared<T>();
    return m_pData.get();
  }
  void SetNull() { m_pData.reset(); }
  long GetRefCount() const { return m_pData.use_count(); }
  bool operator==(const CPDF_SharedState& o) const { return m_pData == o.m_pData; }
  bool operator!=(const CPDF_SharedState& o) const { return m_pData != o.m_pData; }

 protected:
  std::shared_ptr<T> m_pData;
};
