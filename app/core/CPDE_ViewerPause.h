#pragma once

// The pause of a page viewer's rendering pass: the engine asks it between
// drawing steps, and it asks to stop once more than the budget has passed
// since Start. The tick source (milliseconds) is the monotonic clock unless
// the viewer was given another one.

#include <cstdint>
#include <functional>

#include "engine/core/IFX_Pause.h"

class CPDE_ViewerPause : public IFX_Pause {
 public:
  using TickSource = std::function<uint32_t()>;

  // Milliseconds of the monotonic clock, wrapping at 2^32.
  static uint32_t SystemTicks();

  void SetTickSource(TickSource source) { m_Ticks = std::move(source); }
  void Start(uint32_t budgetMs);
  // (now - start), as unsigned 32-bit, is greater than the budget.
  BOOL NeedToPauseNow() override;

 private:
  uint32_t Now() const { return m_Ticks ? m_Ticks() : SystemTicks(); }

  TickSource m_Ticks;
  uint32_t m_StartTick = 0;
  uint32_t m_Budget = 0;
};
