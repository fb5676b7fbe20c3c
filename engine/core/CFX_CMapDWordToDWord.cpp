/*
 * Forwards a DWORD-to-DWORD map to the hash table in table_. Lookups use Find, which gives null
 * for an absent key, while SetAt uses GetOrInsert, so one call both adds and overwrites.
 */
#include "engine/core/CFX_CMapDWordToDWord.h"

int CFX_CMapDWordToDWord::GetCount() const {
  return table_.GetCount();
}

BOOL CFX_CMapDWordToDWord::Lookup(DWORD key, DWORD& value) const {
  DWORD* found = table_.Find(key);
  // Returns before value is written, so a caller's default survives a miss.
  if (!found)
    return FALSE;
  value = *found;
  return TRUE;
}

void CFX_CMapDWordToDWord::SetAt(DWORD key, DWORD value) {
  table_.GetOrInsert(key) = value;
}

BOOL CFX_CMapDWordToDWord::RemoveKey(DWORD key) {
  return table_.Remove(key) ? TRUE : FALSE;
}

void CFX_CMapDWordToDWord::RemoveAll() {
  table_.RemoveAll();
}

void CFX_CMapDWordToDWord::InitHashTable(DWORD hashSize) {
  table_.InitHashTable(hashSize);
}

FX_POSITION CFX_CMapDWordToDWord::GetStartPosition() const {
  return table_.GetStartPosition();
}

void CFX_CMapDWordToDWord::GetNextAssoc(FX_POSITION& pos, DWORD& key, DWORD& value) const {
  // Start with pos from GetStartPosition; the table updates pos as the walk goes on.
  table_.GetNextAssoc(pos, key, value);
}
