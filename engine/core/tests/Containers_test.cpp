/*
 * Exercises the array, hash map and linked list containers. Refused calls on the array must leave
 * its contents alone, and failed lookups give false, null, -1 or zero instead of an error. Maps
 * and lists are walked with an FX_POSITION that each step advances and that becomes null after the
 * last entry. Map walks are compared through ordered standard containers, so no test depends on
 * bucket order.
 */
#include <climits>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/CFX_ArrayTemplate.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_CMapByteStringToPtr.h"
#include "engine/core/CFX_CMapDWordToDWord.h"
#include "engine/core/CFX_MapPtrTemplate.h"
#include "engine/core/CFX_MapPtrToPtr.h"
#include "engine/core/CFX_PtrList.h"

namespace {

// Copies the elements out so that a whole array can be compared in one check.
template <typename T>
std::vector<T> Contents(const CFX_ArrayTemplate<T>& a) {
  return std::vector<T>(a.GetData(), a.GetData() + a.GetSize());
}

// Makes a distinct pointer value from a number. The tests only store and compare these pointers
// and never dereference them.
void* P(uintptr_t v) {
  return reinterpret_cast<void*>(v);
}

TEST(CFX_ArrayTemplate, AddInsertRemoveFind) {
  CFX_ArrayTemplate<int> a;
  EXPECT_EQ(a.GetData(), nullptr);
  for (int v : {1, 2, 3})
    EXPECT_TRUE(a.Add(v));
  // Puts two copies of 9 in front of index 1.
  EXPECT_TRUE(a.InsertAt(1, 9, 2));
  EXPECT_EQ(Contents(a), (std::vector<int>{1, 9, 9, 2, 3}));
  // The size is 5, so indices 5 and 6 are filled with zeros before the value lands at 7.
  EXPECT_TRUE(a.InsertAt(7, 5));  // past the end: grows with zeros first
  EXPECT_EQ(Contents(a), (std::vector<int>{1, 9, 9, 2, 3, 0, 0, 5}));
  EXPECT_TRUE(a.RemoveAt(1, 2));
  EXPECT_EQ(Contents(a), (std::vector<int>{1, 2, 3, 0, 0, 5}));
  // Removing two elements from index 5 would run past the size of 6. The call is refused whole and
  // doesn't remove the one element that exists.
  EXPECT_FALSE(a.RemoveAt(5, 2));
  EXPECT_FALSE(a.RemoveAt(-1));
  EXPECT_EQ(a.GetSize(), 6);
  EXPECT_EQ(a.Find(0), 3);
  // The start index is included in the search: zeros sit at 3 and 4.
  EXPECT_EQ(a.Find(0, 4), 4);
  EXPECT_EQ(a.Find(7), -1);
  EXPECT_EQ(a.GetUpperBound(), 5);

  CFX_ArrayTemplate<int> b;
  EXPECT_TRUE(b.Copy(a));
  // Source and target are the same array, so the 6 elements must be read correctly although the
  // append may move the storage.
  EXPECT_TRUE(b.Append(b));
  EXPECT_EQ(b.GetSize(), 12);
  EXPECT_TRUE(b.InsertAt(0, &a));
  EXPECT_EQ(b.GetSize(), 18);
  // Inserting a whole array past the end is refused, while the single value above grew the array.
  EXPECT_FALSE(b.InsertAt(100, &a));
  b.RemoveAll();
  EXPECT_EQ(b.GetSize(), 0);
}

TEST(CFX_ArrayTemplate, AccessOutOfRangeIsHarmless) {
  CFX_ArrayTemplate<int> a;
  a.Add(4);
  EXPECT_EQ(a.GetAt(0), 4);
  EXPECT_EQ(a.GetAt(1), 0);
  EXPECT_EQ(a.GetAt(-1), 0);
  EXPECT_FALSE(a.SetAt(1, 8));
  EXPECT_TRUE(a.SetAt(0, 8));
  a.ElementAt(5) = 99;  // goes to a scratch value
  EXPECT_EQ(a.GetSize(), 1);
  EXPECT_EQ(a[0], 8);
  a[0] = 6;
  EXPECT_EQ(a.GetAt(0), 6);
  // Growing to index 3 makes the size 4, with zeros at 1 and 2.
  EXPECT_TRUE(a.SetAtGrow(3, 1));
  EXPECT_EQ(Contents(a), (std::vector<int>{6, 0, 0, 1}));
  EXPECT_FALSE(a.SetAtGrow(-1, 1));
}

TEST(CFX_ArrayTemplate, FailedGrowthIsNoOp) {
  CFX_ArrayTemplate<double> a;
  a.Add(1.5);
  a.Add(2.5);
  EXPECT_FALSE(a.SetSize(-1));
  // INT_MAX doubles need almost 16 GiB, a byte count that doesn't fit an int. In the insert below,
  // 2 + INT_MAX already overflows the element count.
  EXPECT_FALSE(a.SetSize(INT_MAX));
  EXPECT_FALSE(a.InsertAt(0, 0.0, INT_MAX));
  EXPECT_FALSE(a.InsertAt(-1, 0.0));
  EXPECT_EQ(Contents(a), (std::vector<double>{1.5, 2.5}));
  EXPECT_TRUE(a.SetSize(1));
  EXPECT_EQ(Contents(a), (std::vector<double>{1.5}));
}

TEST(CFX_ArrayTemplate, HoldsStrings) {
  CFX_ArrayTemplate<CFX_ByteString> a;
  a.Add("one");
  a.Add("two");
  a.InsertAt(0, CFX_ByteString("zero"));
  EXPECT_EQ(a.Find(CFX_ByteString("two")), 2);
  // The copy has elements of its own, so assigning to b's first string must not show in a.
  CFX_ArrayTemplate<CFX_ByteString> b(a);
  b.ElementAt(0) = "changed";
  EXPECT_EQ(a[0], "zero");
}

TEST(CFX_MapPtrToPtr, SetLookupRemove) {
  CFX_MapPtrToPtr map;
  EXPECT_TRUE(map.IsEmpty());
  EXPECT_EQ(map.GetStartPosition(), nullptr);
  map.SetAt(P(0x10), P(1));
  map.SetAt(P(0x20), P(2));
  map.SetAt(P(0x10), P(3));  // replaces
  EXPECT_EQ(map.GetCount(), 2);
  void* value = nullptr;
  EXPECT_TRUE(map.Lookup(P(0x10), value));
  EXPECT_EQ(value, P(3));
  EXPECT_FALSE(map.Lookup(P(0x30), value));
  EXPECT_EQ(map.GetValueAt(P(0x30)), nullptr);
  // The index operator adds a missing key, and the assignment fills its value. That makes three
  // entries, and removing 0x20 leaves two.
  map[P(0x30)] = P(4);
  EXPECT_EQ(map.GetValueAt(P(0x30)), P(4));
  EXPECT_TRUE(map.RemoveKey(P(0x20)));
  EXPECT_FALSE(map.RemoveKey(P(0x20)));
  EXPECT_EQ(map.GetCount(), 2);
  map.RemoveAll();
  EXPECT_EQ(map.GetCount(), 0);
  EXPECT_FALSE(map.Lookup(P(0x10), value));
}

TEST(CFX_MapPtrToPtr, WalkVisitsEveryEntryAndAllowsRemovingCurrent) {
  CFX_MapPtrToPtr map;
  // A small table for 200 keys makes them share buckets, so the walk has to follow chains as well
  // as step between buckets.
  map.InitHashTable(7);
  EXPECT_EQ(map.GetHashTableSize(), 7u);
  std::map<uintptr_t, uintptr_t> expected;
  for (uintptr_t i = 1; i <= 200; ++i) {
    map.SetAt(P(i * 16), P(i));
    expected[i * 16] = i;
  }
  std::map<uintptr_t, uintptr_t> seen;
  FX_POSITION pos = map.GetStartPosition();
  while (pos) {
    void* key = nullptr;
    void* value = nullptr;
    map.GetNextAssoc(pos, key, value);
    seen[reinterpret_cast<uintptr_t>(key)] = reinterpret_cast<uintptr_t>(value);
    // Removing the entry just returned is allowed because GetNextAssoc has already moved pos on.
    // The 100 even values go, and seen must still hold all 200 entries, so a removal may neither
    // skip nor repeat one.
    if (reinterpret_cast<uintptr_t>(value) % 2 == 0)
      map.RemoveKey(key);
  }
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(map.GetCount(), 100);
  void* value = nullptr;
  EXPECT_TRUE(map.Lookup(P(16), value));
  EXPECT_FALSE(map.Lookup(P(32), value));
}

TEST(CFX_MapPtrTemplate, TypedKeysAndValues) {
  int a = 0;
  int b = 0;
  CFX_MapPtrTemplate<int*, uintptr_t> map;
  map.SetAt(&a, 7);
  map.SetAt(&b, 9);
  uintptr_t value = 0;
  EXPECT_TRUE(map.Lookup(&a, value));
  EXPECT_EQ(value, 7u);
  EXPECT_EQ(map.GetValueAt(&b), 9u);
  EXPECT_TRUE(map.RemoveKey(&a));
  FX_POSITION pos = map.GetStartPosition();
  int* key = nullptr;
  // Only &b is left, so a single step yields it and sets pos to null.
  map.GetNextAssoc(pos, key, value);
  EXPECT_EQ(key, &b);
  EXPECT_EQ(pos, nullptr);
}

TEST(CFX_CMapByteStringToPtr, KeysCompareByBytes) {
  CFX_CMapByteStringToPtr map;
  map.InitHashTable(100);
  EXPECT_EQ(map.GetHashTableSize(), 100u);
  map.SetAt("Annot", P(1));
  map.SetAt("annot", P(2));
  // The key is three bytes long including the zero, so looking up "a" below must not find it.
  map.SetAt(CFX_ByteString("a\0b", 3), P(3));
  map.SetAt("Annot", P(4));  // a second module with an equal name replaces the first
  EXPECT_EQ(map.GetCount(), 3);
  EXPECT_EQ(map.GetValueAt("Annot"), P(4));
  EXPECT_EQ(map.GetValueAt("annot"), P(2));
  EXPECT_EQ(map.GetValueAt(CFX_ByteString("a\0b", 3)), P(3));
  EXPECT_EQ(map.GetValueAt("a"), nullptr);
  void* value = nullptr;
  EXPECT_FALSE(map.Lookup("missing", value));
  EXPECT_TRUE(map.RemoveKey("annot"));
  std::set<std::string> keys;
  FX_POSITION pos = map.GetStartPosition();
  while (pos) {
    CFX_ByteString key;
    map.GetNextAssoc(pos, key, value);
    keys.insert(key.ToStdString());
  }
  EXPECT_EQ(keys, (std::set<std::string>{"Annot", std::string("a\0b", 3)}));
}

TEST(CFX_CMapByteStringToPtr, RehashKeepsEntries) {
  CFX_CMapByteStringToPtr map;
  // The stored value is i + 1, because P(0) would be null and look the same as a missing key.
  for (int i = 0; i < 500; ++i)
    map.SetAt(CFX_ByteString::FormatInteger(i), P(static_cast<uintptr_t>(i + 1)));
  // Resizing a filled map has to place the entries by the new bucket count, or lookups would
  // search the wrong buckets.
  map.InitHashTable(10000);
  EXPECT_EQ(map.GetCount(), 500);
  for (int i = 0; i < 500; ++i)
    EXPECT_EQ(map.GetValueAt(CFX_ByteString::FormatInteger(i)), P(static_cast<uintptr_t>(i + 1)));
}

TEST(CFX_CMapDWordToDWord, SetLookupWalk) {
  CFX_CMapDWordToDWord map;
  map.InitHashTable(17);
  // The largest and smallest DWORD are ordinary keys; neither is reserved as an empty marker.
  map.SetAt(0xFFFFFFFFu, 1);
  map.SetAt(0, 2);
  map.SetAt(17, 3);  // same bucket as 0
  map.SetAt(0, 4);
  DWORD value = 0;
  EXPECT_TRUE(map.Lookup(0, value));
  EXPECT_EQ(value, 4u);
  EXPECT_TRUE(map.Lookup(17, value));
  EXPECT_EQ(value, 3u);
  // 34 is 2 * 17 and falls in the bucket of 0 and 17, so the lookup must compare the full key.
  EXPECT_FALSE(map.Lookup(34, value));
  EXPECT_EQ(map.GetCount(), 3);
  // Removing 0 must leave its bucket neighbour 17 reachable.
  EXPECT_TRUE(map.RemoveKey(0));
  EXPECT_TRUE(map.Lookup(17, value));
  std::map<DWORD, DWORD> seen;
  FX_POSITION pos = map.GetStartPosition();
  while (pos) {
    DWORD k = 0;
    DWORD v = 0;
    map.GetNextAssoc(pos, k, v);
    seen[k] = v;
  }
  EXPECT_EQ(seen, (std::map<DWORD, DWORD>{{17, 3}, {0xFFFFFFFFu, 1}}));
}

// GetNext returns the value at pos and then advances pos, which turns null after the tail.
std::vector<uintptr_t> Forward(const CFX_PtrList& list) {
  std::vector<uintptr_t> out;
  FX_POSITION pos = list.GetHeadPosition();
  while (pos)
    out.push_back(reinterpret_cast<uintptr_t>(list.GetNext(pos)));
  return out;
}

// Follows the backward links. Compared with Forward, it exposes an insert or removal that repaired
// only one direction.
std::vector<uintptr_t> Backward(const CFX_PtrList& list) {
  std::vector<uintptr_t> out;
  FX_POSITION pos = list.GetTailPosition();
  while (pos)
    out.push_back(reinterpret_cast<uintptr_t>(list.GetPrev(pos)));
  return out;
}

TEST(CFX_PtrList, InsertAndRemoveKeepLinksInBothDirections) {
  CFX_PtrList list;
  EXPECT_EQ(list.GetHead(), nullptr);
  FX_POSITION two = list.AddTail(P(2));
  list.AddHead(P(1));
  FX_POSITION four = list.AddTail(P(4));
  // Positions taken earlier stay usable while other nodes are added, as with two here and four
  // below.
  list.InsertAfter(two, P(3));
  list.InsertBefore(list.GetHeadPosition(), P(0));
  list.InsertAfter(four, P(5));
  list.InsertAfter(nullptr, P(6));   // null: at the tail
  list.InsertBefore(nullptr, P(99)); // null: at the head
  EXPECT_EQ(Forward(list), (std::vector<uintptr_t>{99, 0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Backward(list), (std::vector<uintptr_t>{6, 5, 4, 3, 2, 1, 0, 99}));
  EXPECT_EQ(list.GetCount(), 8);

  // Covers the three removal cases: a middle node, the head 99 and the tail 6.
  list.RemoveAt(two);
  list.RemoveAt(list.GetHeadPosition());
  list.RemoveAt(list.GetTailPosition());
  EXPECT_EQ(Forward(list), (std::vector<uintptr_t>{0, 1, 3, 4, 5}));
  EXPECT_EQ(Backward(list), (std::vector<uintptr_t>{5, 4, 3, 1, 0}));
  EXPECT_EQ(list.RemoveHead(), P(0));
  EXPECT_EQ(list.RemoveTail(), P(5));
  EXPECT_EQ(list.GetHead(), P(1));
  EXPECT_EQ(list.GetTail(), P(4));
  EXPECT_EQ(list.GetCount(), 3);
  list.RemoveAll();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.GetHeadPosition(), nullptr);
  EXPECT_EQ(list.GetTailPosition(), nullptr);
  // Removing from an empty list returns null.
  EXPECT_EQ(list.RemoveHead(), nullptr);
}

TEST(CFX_PtrList, FindAndFindIndex) {
  CFX_PtrList list;
  for (uintptr_t v : {7, 8, 7, 9})
    list.AddTail(P(v));
  FX_POSITION first = list.Find(P(7));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, list.FindIndex(0));
  // The search starts after the given position. If it included that node, it would return first
  // again and a loop over the matches would never end.
  FX_POSITION second = list.Find(P(7), first);
  EXPECT_EQ(second, list.FindIndex(2));
  EXPECT_EQ(list.Find(P(7), second), nullptr);
  EXPECT_EQ(list.Find(P(1)), nullptr);
  EXPECT_EQ(list.GetAt(list.FindIndex(3)), P(9));
  EXPECT_EQ(list.FindIndex(4), nullptr);
  EXPECT_EQ(list.FindIndex(-1), nullptr);
  list.SetAt(second, P(70));
  EXPECT_EQ(Forward(list), (std::vector<uintptr_t>{7, 8, 70, 9}));
  // GetAt returns a reference on a non-const list, so the assignment changes the stored pointer in
  // place.
  list.GetAt(first) = P(1);
  EXPECT_EQ(list.GetHead(), P(1));
}

}  // namespace
