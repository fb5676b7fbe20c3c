/*
 * Gives the untyped pointer map typed keys and values by converting them to and from void* around
 * calls to the base class. It adds no data, and its methods hide the base's rather than override
 * them, so calls through a base reference use void*. operator[] is not wrapped and still works
 * with void*.
 */
#pragma once

// Typed view of CFX_MapPtrToPtr for pointer (or pointer-sized integer) keys
// and values.

#include <cstdint>
#include <type_traits>

#include "engine/core/CFX_MapPtrToPtr.h"

template <typename KeyType, typename ValueType>
class CFX_MapPtrTemplate : public CFX_MapPtrToPtr {
 public:
  explicit CFX_MapPtrTemplate(int nBlockSize = 10) : CFX_MapPtrToPtr(nBlockSize) {}

  BOOL Lookup(KeyType key, ValueType& rValue) const {
    // A ValueType cannot bind to the base's void*&, hence the local, copied to rValue on a hit.
    void* value = nullptr;
    if (!CFX_MapPtrToPtr::Lookup(ToPtr(key), value))
      return FALSE;
    rValue = FromPtr<ValueType>(value);
    return TRUE;
  }

  ValueType GetValueAt(KeyType key) const {
    // An absent key gives null, or 0 for an integer type.
    return FromPtr<ValueType>(CFX_MapPtrToPtr::GetValueAt(ToPtr(key)));
  }

  void SetAt(KeyType key, ValueType newValue) {
    CFX_MapPtrToPtr::SetAt(ToPtr(key), ToPtr(newValue));
  }

  BOOL RemoveKey(KeyType key) { return CFX_MapPtrToPtr::RemoveKey(ToPtr(key)); }

  void GetNextAssoc(FX_POSITION& rNextPosition, KeyType& rKey, ValueType& rValue) const {
    void* key = nullptr;
    void* value = nullptr;
    CFX_MapPtrToPtr::GetNextAssoc(rNextPosition, key, value);
    rKey = FromPtr<KeyType>(key);
    rValue = FromPtr<ValueType>(value);
  }

 private:
  template <typename T>
  static void* ToPtr(T v) {
    static_assert(sizeof(T) <= sizeof(void*), "key and value must fit in a pointer");
    // The static_cast accepts object pointers of any const or volatile kind, and const_cast then
    // strips the qualifiers. Integers go through uintptr_t: an int of -1 becomes all one bits, and
    // FromPtr narrows it back to -1.
    if constexpr (std::is_pointer_v<T>)
      return const_cast<void*>(static_cast<const volatile void*>(v)) ;
    else
      return reinterpret_cast<void*>(static_cast<uintptr_t>(v));
  }

  template <typename T>
  static T FromPtr(void* p) {
    if constexpr (std::is_pointer_v<T>)
      return static_cast<T>(p);
    else
      return static_cast<T>(reinterpret_cast<uintptr_t>(p));
  }
};
