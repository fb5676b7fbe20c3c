#pragma once

// The pause of progressive rendering while printing: asks to pause once
// more than the interval has passed since Init. The clock is injectable.

#include <cstdint>
#include <functional>

#include "engine/core/IFX_Pause.h"

class CReader_Pause : public IFX_Pause {
 public:
  using Clock = std::function<uint64_t()>;  // milliseconds
  CReader_Pause();
  explicit CReader_Pause(Clock clock);
  void Init(uint32_t ms);
  // The print manager's name for Init.
  void Start(uint32_t ms) { Init(ms); }
  BOOL NeedToPauseNow() override;

 private:
  Clock m_Clock;
  uint64_t m_Start = 0;
  uint32_t m_Interval = 70;
};
