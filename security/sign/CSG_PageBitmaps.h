#pragma once

// Bitmaps of whole pages for the sign tool's proposals: drawn progressively
// with a pause every 500 ms and given up after 5000 ms (a null bitmap that
// stays cached for the page until the cache is cleared, which happens when
// the document is modified). The clock is the caller's, in milliseconds.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "engine/core/IFX_Pause.h"
#include "engine/graphics/CFX_DIBitmap.h"

class CPDF_Dictionary;
class CPDF_Document;

using SG_MillisecondClock = std::function<int64_t()>;
// The steady clock of the system.
int64_t SG_SteadyMilliseconds();

class CSG_Pause : public IFX_Pause {
 public:
  CSG_Pause(int64_t intervalMs, SG_MillisecondClock clock);
  BOOL NeedToPauseNow() override;

 private:
  int64_t m_Interval;
  SG_MillisecondClock m_Clock;
  int64_t m_Last;
};

class CSG_PageBitmaps {
 public:
  static constexpr int64_t kPauseInterval = 500;
  static constexpr int64_t kTimeLimit = 5000;

  explicit CSG_PageBitmaps(SG_MillisecondClock clock = SG_SteadyMilliseconds) : m_Clock(std::move(clock)) {}
  // The page drawn at one pixel per point on white (24-bit RGB) with its
  // annotations and form fields as on screen (the layers of the view's
  // optional-content context), or null when it took too long; cached
  // either way.
  CFX_DIBitmap* RenderPageBitmap(CPDF_Document* pDoc, CPDF_Dictionary* pPage, void* pOCContext = nullptr);
  void ClearPageBitmaps() { m_Cache.clear(); }
  void SetClock(SG_MillisecondClock clock) { m_Clock = std::move(clock); }
  size_t GetCachedCount() const { return m_Cache.size(); }

 private:
  SG_MillisecondClock m_Clock;
  // By the page dictionary's document and number: a page's dictionary may
  // be let go of and read again elsewhere in memory while the bitmap stays.
  std::map<std::pair<const CPDF_Document*, DWORD>, std::unique_ptr<CFX_DIBitmap>> m_Cache;
};
