#pragma once

// Whole pages drawn for a page viewer, kept so that every later frame
// showing a part of a page copies that part instead of drawing it again
// (a page is drawn once while the view scrolls or pages through it). Pages
// are kept within a byte budget: the ones farthest from the viewer's
// current page go first. The owner's thread only.

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>

#include "engine/core/fx_system.h"
#include "engine/graphics/CFX_DIBitmap.h"

class CPDF_Page;

// What a page bitmap was drawn for: the page object and its content
// generation (CPDF_Page::GetContentGeneration), the pixel size and quarter
// turns, and its background (a colour or the transparency grid).
struct PageBitmapKey {
  int page = -1;
  const CPDF_Page* pPage = nullptr;
  uint64_t edits = 0;
  int width = 0;
  int height = 0;
  int rotation = 0;
  FX_ARGB background = 0;
  bool grid = false;
  bool operator==(const PageBitmapKey& o) const {
    return page == o.page && pPage == o.pPage && edits == o.edits && width == o.width && height == o.height &&
           rotation == o.rotation && background == o.background && grid == o.grid;
  }
};

class CPDE_PageBitmapCache {
 public:
  explicit CPDE_PageBitmapCache(size_t budget) : m_nBudget(budget) {}
  ~CPDE_PageBitmapCache();
  CPDE_PageBitmapCache(const CPDE_PageBitmapCache&) = delete;
  CPDE_PageBitmapCache& operator=(const CPDE_PageBitmapCache&) = delete;

  // The bitmap drawn for the key, or null; *pFailed tells whether its
  // drawing failed part-way (it holds what was drawn).
  std::shared_ptr<CFX_DIBitmap> Find(const PageBitmapKey& key, bool* pFailed = nullptr) const;
  // Keeps the bitmap (replacing one of the same page), then drops pages
  // farthest from nearPage while over the budget; pages within
  // [keepFirst, keepLast] (the ones in view) stay.
  void Put(const PageBitmapKey& key, std::shared_ptr<CFX_DIBitmap> bitmap, bool failed, int nearPage, int keepFirst,
           int keepLast);
  void Clear();
  // Drops the pages outside [first, last] (the viewer's prefetch window).
  void DropOutside(int first, int last);

  size_t GetBytes() const { return m_nBytes; }
  // Bytes of the pages from first to last.
  size_t GetBytesWithin(int first, int last) const;
  size_t GetBudget() const { return m_nBudget; }
  void SetBudget(size_t budget) { m_nBudget = budget; }
  size_t GetCount() const { return m_Entries.size(); }

 private:
  struct Entry {
    PageBitmapKey key;
    std::shared_ptr<CFX_DIBitmap> bitmap;
    bool failed = false;
    size_t bytes = 0;
  };
  std::list<Entry> m_Entries;
  size_t m_nBytes = 0;
  size_t m_nBudget;
};
