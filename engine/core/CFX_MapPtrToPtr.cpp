/*
 * Forwards a map from pointers to pointers to the hash table in table_. Keys are compared as
 * addresses, not by what they point to, and nothing here deletes a key's or value's target.
 */
#include "engine/core/CFX_MapPtrToPtr.h"

CFX_MapPtrToPtr::CFX_MapPtrToPtr(int nBlockSize) {
  (void)nBlockSize;
}

CFX_MapPtrToPtr::~CFX_MapPtrToPtr() = default;

int CFX_MapPtrToPtr::GetCount() const {
  return table_.GetCount();
}

BOOL CFX_MapPtrToPtr::Lookup(void* key, void*& rValue) const {
  void** found = table_.Find(key);
  // On a miss rValue is left as it was.
  if (!found)
    return FALSE;
  rValue = *found;
  return TRUE;
}

void* CFX_MapPtrToPtr::GetValueAt(void* key) const {
  void** found = table_.Find(key);
  // Copies the value out of its slot; a stored null looks the same as an absent key.
  return found ? *found : nullptr;
}

void*& CFX_MapPtrToPtr::operator[](void* key) {
  return table_.GetOrInsert(key);
}

void CFX_MapPtrToPtr::SetAt(void* key, void* newValue) {
  // GetOrInsert returns the slot of an existing or new key, so the assignment covers both cases.
  table_.GetOrInsert(key) = newValue;
}

BOOL CFX_MapPtrToPtr::RemoveKey(void* key) {
  return table_.Remove(key) ? TRUE : FALSE;
}

void CFX_MapPtrToPtr::RemoveAll() {
  table_.RemoveAll();
}

FX_POSITION CFX_MapPtrToPtr::GetStartPosition() const {
  return table_.GetStartPosition();
}

void CFX_MapPtrToPtr::GetNextAssoc(FX_POSITION& rNextPosition, void*& rKey, void*& rValue) const {
  // Takes the position from GetStartPosition and passes it on by reference, so the table can
  // advance it.
  table_.GetNextAssoc(rNextPosition, rKey, rValue);
}

DWORD CFX_MapPtrToPtr::GetHashTableSize() const {
  return table_.GetHashTableSize();
}

void CFX_MapPtrToPtr::InitHashTable(DWORD hashSize, BOOL bAllocNow) {
  (void)bAllocNow;
  table_.InitHashTable(hashSize);
}
