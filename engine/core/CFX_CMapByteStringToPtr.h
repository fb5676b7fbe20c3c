#pragma once

// The engine's byte-string-keyed map of pointers, a hash table whose bucket
// count is chosen with InitHashTable (17 by default). Keys compare bytewise.

#include "engine/core/CFX_ByteString.h"
#include "engine/core/fx_hash_table.h"
#include "engine/core/fx_system.h"

class CFX_CMapByteStringToPtr {
 public:
  // nBlockSize is the engine's allocation block hint.
  explicit CFX_CMapByteStringToPtr(int nBlockSize = 10);
  CFX_CMapByteStringToPtr(const CFX_CMapByteStringToPtr&) = delete;
  CFX_CMapByteStringToPtr& operator=(const CFX_CMapByteStringToPtr&) = delete;
  virtual ~CFX_CMapByteStringToPtr();

  int GetCount() const;
  BOOL IsEmpty() const { return GetCount() == 0; }
  BOOL Lookup(const CFX_ByteString& key, void*& rValue) const;
  void* GetValueAt(const CFX_ByteString& key) const;
  void*& operator[](const CFX_ByteString& key);
  // Replaces the value of an existing key; the key is stored once.
  void SetAt(const CFX_ByteString& key, void* value);
  BOOL RemoveKey(const CFX_ByteString& key);
  void RemoveAll();

  FX_POSITION GetStartPosition() const;
  void GetNextAssoc(FX_POSITION& rNextPosition, CFX_ByteString& rKey, void*& rValue) const;

  DWORD GetHashTableSize() const;
  void InitHashTable(DWORD hashSize, BOOL bAllocNow = TRUE);

 private:
  struct ByteStringHash {
    size_t operator()(const CFX_ByteString& key) const;
  };

  engine::detail::HashTable<CFX_ByteString, void*, ByteStringHash> table_;
};
