/*
 * Holds at most one drawn bitmap per page, with a running byte total. Find needs the whole key to
 * match, while Put replaces by page number and then evicts. Every insertion and removal must
 * update m_nBytes, since eviction relies on it.
 */
#include "app/core/CPDE_PageBitmapCache.h"

#include <cstdlib>

#include "engine/graphics/CFX_DIBitmap.h"

CPDE_PageBitmapCache::~CPDE_PageBitmapCache() = default;

// On a miss *pFailed is left untouched.
std::shared_ptr<CFX_DIBitmap> CPDE_PageBitmapCache::Find(const PageBitmapKey& key, bool* pFailed) const {
  for (const Entry& entry : m_Entries) {
    if (entry.key == key) {
      if (pFailed)
        *pFailed = entry.failed;
      return entry.bitmap;
    }
  }
  return nullptr;
}

void CPDE_PageBitmapCache::Put(const PageBitmapKey& key, std::shared_ptr<CFX_DIBitmap> bitmap, bool failed,
                               int nearPage, int keepFirst, int keepLast) {
  if (!bitmap)
    return;
  for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it) {
    // Matching the page alone also removes a bitmap drawn at another size or rotation.
    if (it->key.page == key.page) {
      m_nBytes -= it->bytes;
      m_Entries.erase(it);
      break;
    }
  }
  Entry entry;
  entry.key = key;
  // Computed before the bitmap is moved into the entry.
  entry.bytes = static_cast<size_t>(bitmap->GetPitch()) * static_cast<size_t>(bitmap->GetHeight());
  entry.bitmap = std::move(bitmap);
  entry.failed = failed;
  m_nBytes += entry.bytes;
  m_Entries.push_back(std::move(entry));
  while (m_nBytes > m_nBudget) {
    auto farthest = m_Entries.end();
    for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it) {
      if (it->key.page >= keepFirst && it->key.page <= keepLast)
        continue;
      // With nearPage 10 and pages 9 to 11 kept, page 4 (distance 6) goes before page 13 (distance
      // 3). On a tie the earlier list entry goes.
      if (farthest == m_Entries.end() || std::abs(it->key.page - nearPage) > std::abs(farthest->key.page - nearPage))
        farthest = it;
    }
    // Only kept pages remain, so the total may stay over the budget.
    if (farthest == m_Entries.end())
      break;
    m_nBytes -= farthest->bytes;
    m_Entries.erase(farthest);
  }
}

size_t CPDE_PageBitmapCache::GetBytesWithin(int first, int last) const {
  size_t bytes = 0;
  for (const Entry& entry : m_Entries) {
    if (entry.key.page >= first && entry.key.page <= last)
      bytes += entry.bytes;
  }
  return bytes;
}

void CPDE_PageBitmapCache::DropOutside(int first, int last) {
  for (auto it = m_Entries.begin(); it != m_Entries.end();) {
    if (it->key.page >= first && it->key.page <= last) {
      ++it;
      continue;
    }
    m_nBytes -= it->bytes;
    it = m_Entries.erase(it);
  }
}

void CPDE_PageBitmapCache::Clear() {
  m_Entries.clear();
  m_nBytes = 0;
}
