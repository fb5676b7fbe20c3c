#pragma once

// The engine's pointer-to-pointer hash map. Walk with GetStartPosition and
// GetNextAssoc; the order is the order of the hash buckets.

#include "engine/core/fx_hash_table.h"
#include "engine/core/fx_system.h"

class CFX_MapPtrToPtr {
 public:
  // nBlockSize is the engine's allocation block hint.
  explicit CFX_MapPtrToPtr(int nBlockSize = 10);
  CFX_MapPtrToPtr(const CFX_MapPtrToPtr&) = delete;
  CFX_MapPtrToPtr& operator=(const CFX_MapPtrToPtr&) = delete;
  virtual ~CFX_MapPtrToPtr();

  int GetCount() const;
  BOOL IsEmpty() const { return GetCount() == 0; }

  BOOL Lookup(void* key, void*& rValue) const;
  // The value of key, or null when absent.
  void* GetValueAt(void* key) const;
  // The value slot of key, added with a null value when absent.
  void*& operator[](void* key);
  void SetAt(void* key, void* newValue);
  BOOL RemoveKey(void* key);
  void RemoveAll();

  FX_POSITION GetStartPosition() const;
  void GetNextAssoc(FX_POSITION& rNextPosition, void*& rKey, void*& rValue) const;

  DWORD GetHashTableSize() const;
  void InitHashTable(DWORD hashSize, BOOL bAllocNow = TRUE);

 private:
  struct PtrHash {
    size_t operator()(void* key) const { return reinterpret_cast<size_t>(key) >> 4; }
  };

  engine::detail::HashTable<void*, void*, PtrHash> table_;
};
