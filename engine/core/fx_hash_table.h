/*
 * Keeps associations in singly linked chains, each owned by its bucket's head pointer. Buckets are
 * allocated on the first insertion, so an empty table costs no bucket memory, and lookups,
 * removals and walks must cope with having none. Growth relinks the same nodes instead of copying
 * them, so pointers to values stay good until their key is removed.
 */
#pragma once

// Chained hash table behind the engine's maps (pointer, DWORD and byte-string
// keys). A position is the association that the next walk step returns, so
// removing the key just returned by a walk step is safe.

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/fx_system.h"

namespace engine::detail {

template <typename K, typename V, typename Hasher>
class HashTable {
 public:
  struct Assoc {
    std::unique_ptr<Assoc> next;
    // Index of the chain holding this node, so that a walk can go on to the next bucket without
    // hashing the key; Rehash must keep it current.
    size_t bucket = 0;
    K key;
    V value;
  };

  static constexpr DWORD kDefaultBuckets = 17;

  HashTable() = default;
  HashTable(const HashTable&) = delete;
  HashTable& operator=(const HashTable&) = delete;
  ~HashTable() { RemoveAll(); }

  int GetCount() const { return count_; }
  DWORD GetHashTableSize() const {
    return buckets_.empty() ? bucket_hint_ : static_cast<DWORD>(buckets_.size());
  }

  // Sets the bucket count; existing associations are moved into the new
  // buckets (the engine only allowed this while empty).
  void InitHashTable(DWORD buckets) {
    if (buckets == 0)
      buckets = kDefaultBuckets;
    bucket_hint_ = buckets;
    if (!buckets_.empty())
      Rehash(buckets);
  }

  V* Find(const K& key) const {
    if (buckets_.empty())
      return nullptr;
    for (Assoc* a = buckets_[BucketOf(key)].get(); a; a = a->next.get()) {
      if (a->key == key)
        return &a->value;
    }
    return nullptr;
  }

  V& GetOrInsert(const K& key) {
    if (V* found = Find(key))
      return *found;
    // Growth comes at four associations per bucket: 17 buckets take 68, and the 69th insertion
    // first rehashes to 35. This must precede BucketOf, whose result depends on the bucket count.
    if (buckets_.empty())
      buckets_.resize(bucket_hint_);
    else if (static_cast<size_t>(count_) >= buckets_.size() * 4)
      Rehash(static_cast<DWORD>(buckets_.size() * 2 + 1));
    auto assoc = std::make_unique<Assoc>();
    size_t b = BucketOf(key);
    assoc->bucket = b;
    assoc->key = key;
    assoc->value = V();
    assoc->next = std::move(buckets_[b]);
    buckets_[b] = std::move(assoc);
    ++count_;
    return buckets_[b]->value;
  }

  bool Remove(const K& key) {
    if (buckets_.empty())
      return false;
    std::unique_ptr<Assoc>* link = &buckets_[BucketOf(key)];
    while (*link) {
      if ((*link)->key == key) {
        // The node is detached before its successor is linked in, so the rest of the chain always
        // has an owner.
        std::unique_ptr<Assoc> doomed = std::move(*link);
        *link = std::move(doomed->next);
        --count_;
        return true;
      }
      link = &(*link)->next;
    }
    return false;
  }

  void RemoveAll() {
    // Unlink chains iteratively so long chains do not recurse.
    for (auto& head : buckets_) {
      while (head)
        head = std::move(head->next);
    }
    buckets_.clear();
    count_ = 0;
  }

  FX_POSITION GetStartPosition() const {
    if (count_ == 0)
      return nullptr;
    return FirstFrom(0);
  }

  void GetNextAssoc(FX_POSITION& pos, K& key, V& value) const {
    auto* assoc = static_cast<Assoc*>(pos);
    if (!assoc)
      return;
    key = assoc->key;
    value = assoc->value;
    // The position moves on before the caller acts on the returned key. Removing the association
    // it now names would leave it dangling, and an insertion that rehashes can make the walk skip
    // or repeat keys.
    pos = assoc->next ? assoc->next.get() : FirstFrom(assoc->bucket + 1);
  }

 private:
  // Needs at least one bucket, or the modulo divides by zero; callers check or allocate first.
  size_t BucketOf(const K& key) const { return Hasher()(key) % buckets_.size(); }

  FX_POSITION FirstFrom(size_t bucket) const {
    for (size_t b = bucket; b < buckets_.size(); ++b) {
      if (buckets_[b])
        return buckets_[b].get();
    }
    return nullptr;
  }

  void Rehash(DWORD buckets) {
    std::vector<std::unique_ptr<Assoc>> old;
    old.swap(buckets_);
    buckets_.resize(buckets);
    for (auto& head : old) {
      while (head) {
        std::unique_ptr<Assoc> a = std::move(head);
        // The old chain's remainder is saved before the node's link is overwritten below.
        head = std::move(a->next);
        size_t b = BucketOf(a->key);
        a->bucket = b;
        a->next = std::move(buckets_[b]);
        buckets_[b] = std::move(a);
      }
    }
  }

  std::vector<std::unique_ptr<Assoc>> buckets_;
  DWORD bucket_hint_ = kDefaultBuckets;
  int count_ = 0;
};

}  // namespace engine::detail
