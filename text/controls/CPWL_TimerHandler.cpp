/*
 * Creates its one CPWL_Timer on the first BeginTimer and reuses it for later starts, so EndTimer
 * and GetTimerID have to cope with none existing.
 */
#include "text/controls/CPWL_TimerHandler.h"

#include "text/controls/CPWL_Timer.h"

CPWL_TimerHandler::CPWL_TimerHandler() = default;

CPWL_TimerHandler::~CPWL_TimerHandler() {
  delete m_pTimer;
}

uintptr_t CPWL_TimerHandler::BeginTimer(int32_t nElapse) {
  if (!m_pTimer) m_pTimer = new CPWL_Timer(this, GetSystemHandler());
  // A negative interval becomes 0 instead of wrapping to a huge unsigned one.
  return m_pTimer->SetTimer(nElapse > 0 ? static_cast<uint32_t>(nElapse) : 0);
}

void CPWL_TimerHandler::EndTimer() {
  if (m_pTimer) m_pTimer->KillTimer();
}

uintptr_t CPWL_TimerHandler::GetTimerID() const {
  return m_pTimer ? m_pTimer->GetTimerID() : 0;
}
