/*
 * Declares a map between DWORD values that wraps the shared hash table and cannot be copied.
 */
#pragma once

// The engine's DWORD-to-DWORD hash map.

#include "engine/core/fx_hash_table.h"
#include "engine/core/fx_system.h"

class CFX_CMapDWordToDWord {
 public:
  CFX_CMapDWordToDWord() = default;
  CFX_CMapDWordToDWord(const CFX_CMapDWordToDWord&) = delete;
  CFX_CMapDWordToDWord& operator=(const CFX_CMapDWordToDWord&) = delete;

  int GetCount() const;
  // The result is the sign of a hit, since 0 is an ordinary stored value; value is written just on
  // TRUE.
  BOOL Lookup(DWORD key, DWORD& value) const;
  void SetAt(DWORD key, DWORD value);
  BOOL RemoveKey(DWORD key);
  void RemoveAll();
  void InitHashTable(DWORD hashSize);
  FX_POSITION GetStartPosition() const;
  void GetNextAssoc(FX_POSITION& pos, DWORD& key, DWORD& value) const;

 private:
  struct DWordHash {
    // The key is its own hash, so 7 hashes to 7 and neighbouring keys get neighbouring hashes.
    size_t operator()(DWORD key) const { return key; }
  };

  engine::detail::HashTable<DWORD, DWORD, DWordHash> table_;
};
