/*
 * Maps byte strings to untyped pointers by forwarding to the hash table in table_, with the hash
 * function defined here. Reads go through Find, which yields a pointer to the value slot or null,
 * and writes go through GetOrInsert. Nothing here deletes what the values point to, so that stays
 * with the caller.
 */
#include "engine/core/CFX_CMapByteStringToPtr.h"

size_t CFX_CMapByteStringToPtr::ByteStringHash::operator()(const CFX_ByteString& key) const {
  size_t hash = 0;
  for (char c : key.AsStringView())
    hash = (hash << 5) + hash + static_cast<unsigned char>(c);
  return hash;
}

CFX_CMapByteStringToPtr::CFX_CMapByteStringToPtr(int nBlockSize) {
  (void)nBlockSize;
}

CFX_CMapByteStringToPtr::~CFX_CMapByteStringToPtr() = default;

int CFX_CMapByteStringToPtr::GetCount() const {
  return table_.GetCount();
}

BOOL CFX_CMapByteStringToPtr::Lookup(const CFX_ByteString& key, void*& rValue) const {
  // When the key is absent, rValue keeps what the caller had in it.
  void** found = table_.Find(key);
  if (!found)
    return FALSE;
  rValue = *found;
  return TRUE;
}

void* CFX_CMapByteStringToPtr::GetValueAt(const CFX_ByteString& key) const {
  void** found = table_.Find(key);
  // A null result can mean an absent key or a stored null; Lookup tells them apart.
  return found ? *found : nullptr;
}

void*& CFX_CMapByteStringToPtr::operator[](const CFX_ByteString& key) {
  // Adds the key when it is absent, so even reading through this operator can grow the map.
  return table_.GetOrInsert(key);
}

void CFX_CMapByteStringToPtr::SetAt(const CFX_ByteString& key, void* value) {
  table_.GetOrInsert(key) = value;
}

BOOL CFX_CMapByteStringToPtr::RemoveKey(const CFX_ByteString& key) {
  return table_.Remove(key) ? TRUE : FALSE;
}

void CFX_CMapByteStringToPtr::RemoveAll() {
  table_.RemoveAll();
}

FX_POSITION CFX_CMapByteStringToPtr::GetStartPosition() const {
  return table_.GetStartPosition();
}

void CFX_CMapByteStringToPtr::GetNextAssoc(FX_POSITION& rNextPosition, CFX_ByteString& rKey,
                                           void*& rValue) const {
  table_.GetNextAssoc(rNextPosition, rKey, rValue);
}

DWORD CFX_CMapByteStringToPtr::GetHashTableSize() const {
  return table_.GetHashTableSize();
}

void CFX_CMapByteStringToPtr::InitHashTable(DWORD hashSize, BOOL bAllocNow) {
  (void)bAllocNow;
  table_.InitHashTable(hashSize);
}
