#pragma once

// The engine's growable array. Indices are ints; every growth that cannot be
// done (negative or oversized count, allocation failure) leaves the array as
// it was and reports FALSE. Out-of-range reads give a default value instead
// of touching memory outside the array.

#include <algorithm>
#include <climits>
#include <cstddef>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "engine/core/fx_system.h"

template <typename T>
class CFX_ArrayTemplate {
 public:
  // Largest element count: the byte size must stay within the int range, as
  // in the engine.
  static constexpr int kMaxSize = static_cast<int>(INT_MAX / (sizeof(T) ? sizeof(T) : 1));

  CFX_ArrayTemplate() = default;
  CFX_ArrayTemplate(const CFX_ArrayTemplate&) = default;
  CFX_ArrayTemplate(CFX_ArrayTemplate&&) noexcept = default;
  CFX_ArrayTemplate& operator=(const CFX_ArrayTemplate&) = default;
  CFX_ArrayTemplate& operator=(CFX_ArrayTemplate&&) noexcept = default;
  virtual ~CFX_ArrayTemplate() = default;

  int GetSize() const { return static_cast<int>(data_.size()); }
  int GetUpperBound() const { return GetSize() - 1; }
  BOOL IsEmpty() const { return data_.empty(); }

  // nGrowBy is the allocation step hint of the engine; growth is amortised here.
  BOOL SetSize(int nNewSize, int nGrowBy = -1) {
    (void)nGrowBy;
    if (nNewSize < 0 || nNewSize > kMaxSize)
      return FALSE;
    try {
      data_.resize(static_cast<size_t>(nNewSize));
    } catch (const std::bad_alloc&) {
      return FALSE;
    } catch (const std::length_error&) {
      return FALSE;
    }
    return TRUE;
  }

  void RemoveAll() {
    data_.clear();
    data_.shrink_to_fit();
  }

  const T& GetAt(int nIndex) const {
    if (!InRange(nIndex))
      return DefaultValue();
    return data_[static_cast<size_t>(nIndex)];
  }

  BOOL SetAt(int nIndex, const T& newElement) {
    if (!InRange(nIndex))
      return FALSE;
    data_[static_cast<size_t>(nIndex)] = newElement;
    return TRUE;
  }

  // A reference into the array. For an index out of range this is a scratch
  // value that is not part of the array (the engine would write out of
  // bounds here).
  T& ElementAt(int nIndex) {
    if (!InRange(nIndex)) {
      static thread_local T scratch;
      scratch = T();
      return scratch;
    }
    return data_[static_cast<size_t>(nIndex)];
  }

  const T* GetData() const { return data_.empty() ? nullptr : data_.data(); }
  T* GetData() { return data_.empty() ? nullptr : data_.data(); }

  // Sets the element, growing the array when the index is past the end.
  BOOL SetAtGrow(int nIndex, const T& newElement) {
    if (nIndex < 0)
      return FALSE;
    if (nIndex >= GetSize() && !SetSize(nIndex + 1))
      return FALSE;
    data_[static_cast<size_t>(nIndex)] = newElement;
    return TRUE;
  }

  BOOL Add(const T& newElement) {
    if (GetSize() >= kMaxSize)
      return FALSE;
    try {
      data_.push_back(newElement);
    } catch (const std::bad_alloc&) {
      return FALSE;
    }
    return TRUE;
  }

  BOOL Append(const CFX_ArrayTemplate& src) {
    if (src.GetSize() > kMaxSize - GetSize())
      return FALSE;
    try {
      std::vector<T> copy(src.data_);  // src may be *this
      data_.insert(data_.end(), copy.begin(), copy.end());
    } catch (const std::bad_alloc&) {
      return FALSE;
    }
    return TRUE;
  }

  BOOL Copy(const CFX_ArrayTemplate& src) {
    if (&src == this)
      return TRUE;
    try {
      data_ = src.data_;
    } catch (const std::bad_alloc&) {
      return FALSE;
    }
    return TRUE;
  }

  // Inserts nCount copies before nIndex; an index at or past the end appends
  // after growing the array to nIndex.
  BOOL InsertAt(int nIndex, const T& newElement, int nCount = 1) {
    if (nIndex < 0 || nCount < 1)
      return FALSE;
    int base = std::max(nIndex, GetSize());
    if (nCount > kMaxSize - base)
      return FALSE;
    try {
      if constexpr (kInsertsInPlace) {
        // Room first (the only step that can fail); the moves after it
        // cannot, so the array is as it was on failure without a copy of it.
        const T value = newElement;  // newElement may be one of ours
        Reserve(static_cast<size_t>(base) + static_cast<size_t>(nCount));
        if (nIndex > GetSize())
          data_.resize(static_cast<size_t>(nIndex));
        data_.insert(data_.begin() + nIndex, static_cast<size_t>(nCount), value);
      } else {
        std::vector<T> next(data_);
        if (nIndex > GetSize())
          next.resize(static_cast<size_t>(nIndex));
        next.insert(next.begin() + nIndex, static_cast<size_t>(nCount), newElement);
        data_.swap(next);
      }
    } catch (const std::bad_alloc&) {
      return FALSE;
    }
    return TRUE;
  }

  BOOL InsertAt(int nStartIndex, const CFX_ArrayTemplate* pNewArray) {
    if (!pNewArray || nStartIndex < 0 || nStartIndex > GetSize())
      return FALSE;
    if (pNewArray->GetSize() > kMaxSize - GetSize())
      return FALSE;
    try {
      if constexpr (kInsertsInPlace) {
        std::vector<T> items(pNewArray->data_);  // pNewArray may be this
        Reserve(data_.size() + items.size());
        data_.insert(data_.begin() + nStartIndex, items.begin(), items.end());
      } else {
        std::vector<T> next(data_);
        next.insert(next.begin() + nStartIndex, pNewArray->data_.begin(), pNewArray->data_.end());
        data_.swap(next);
      }
    } catch (const std::bad_alloc&) {
      return FALSE;
    }
    return TRUE;
  }

  BOOL RemoveAt(int nIndex, int nCount = 1) {
    if (nIndex < 0 || nCount <= 0 || nIndex >= GetSize() || nCount > GetSize() - nIndex)
      return FALSE;
    data_.erase(data_.begin() + nIndex, data_.begin() + nIndex + nCount);
    return TRUE;
  }

  // Index of the first element equal to data at or after iStart, or -1.
  int Find(const T& data, int iStart = 0) const {
    if (iStart < 0)
      return -1;
    for (int i = iStart; i < GetSize(); ++i) {
      if (data_[static_cast<size_t>(i)] == data)
        return i;
    }
    return -1;
  }

  const T& operator[](int nIndex) const { return GetAt(nIndex); }
  T& operator[](int nIndex) { return ElementAt(nIndex); }

 private:
  // Elements that copy, move and default-construct without throwing are
  // inserted in place once there is room: nothing can fail half-way.
  static constexpr bool kInsertsInPlace =
      std::is_nothrow_copy_constructible_v<T> && std::is_nothrow_move_constructible_v<T> &&
      std::is_nothrow_move_assignable_v<T> && std::is_nothrow_copy_assignable_v<T> &&
      std::is_nothrow_default_constructible_v<T>;

  bool InRange(int nIndex) const { return nIndex >= 0 && nIndex < GetSize(); }

  // Grows the capacity to at least `count`, at least doubling it, so that
  // repeated insertions take amortised constant time.
  void Reserve(size_t count) {
    if (count > data_.capacity())
      data_.reserve(std::max(count, data_.capacity() * 2));
  }

  static const T& DefaultValue() {
    static const T value{};
    return value;
  }

  std::vector<T> data_;
};
