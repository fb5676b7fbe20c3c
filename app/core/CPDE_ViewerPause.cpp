/*
 * Measures a rendering pass against the time budget given to Start.
 */
#include "app/core/CPDE_ViewerPause.h"

#include <chrono>

uint32_t CPDE_ViewerPause::SystemTicks() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void CPDE_ViewerPause::Start(uint32_t budgetMs) {
  m_StartTick = Now();
  m_Budget = budgetMs;
}

BOOL CPDE_ViewerPause::NeedToPauseNow() {
  // Unsigned subtraction survives a tick wrap: from 0xFFFFFFF0 to 0x10 gives 32.
  const uint32_t elapsed = Now() - m_StartTick;
  return elapsed > m_Budget ? TRUE : FALSE;
}
