/*
 * Connects thread timers to objects through a map keyed by timer id. SetTimer adds the running
 * timer, KillTimer removes it and the destructor calls KillTimer. A tick arrives with only its id,
 * so TimerCallback finds the object in the map before calling the handler's TimerProc.
 */
#include "text/controls/CPWL_Timer.h"

#include "engine/core/CFX_MapPtrToPtr.h"
#include "platform/ui/thread_timers.h"
#include "platform/ui/win_ui_types.h"
#include "text/controls/CPWL_TimerHandler.h"

namespace {

// Used on the UI thread only.
CFX_MapPtrToPtr& TimerMap() {
  // Allocated once and not deleted, so a timer destroyed during static teardown still finds a live
  // map.
  static auto* map = new CFX_MapPtrToPtr();
  return *map;
}

void* KeyOf(uintptr_t id) {
  return reinterpret_cast<void*>(id);
}

}  // namespace

CPWL_Timer::CPWL_Timer(CPWL_TimerHandler* pAttached, IPDE_PlatformHandler* /*pSystemHandler*/)
    : m_pAttached(pAttached) {}

CPWL_Timer::~CPWL_Timer() {
  KillTimer();
}

uintptr_t CPWL_Timer::SetTimer(uint32_t nElapse) {
  // Overwriting the id of a running timer would leave nothing to stop it by.
  if (m_nTimerID != 0) KillTimer();
  m_nTimerID = platform::SetThreadTimer(
      nElapse, [](UINT_PTR id, DWORD dwTime) { TimerCallback(nullptr, WM_TIMER, id, dwTime); });
  if (m_nTimerID != 0) TimerMap().SetAt(KeyOf(m_nTimerID), this);
  return m_nTimerID;
}

void CPWL_Timer::KillTimer() {
  if (m_nTimerID == 0) return;
  platform::KillThreadTimer(m_nTimerID);
  TimerMap().RemoveKey(KeyOf(m_nTimerID));
  m_nTimerID = 0;
}

void CPWL_Timer::TimerCallback(HWND /*hwnd*/, uint32_t /*uMsg*/, uintptr_t idEvent,
                               uint32_t /*dwTime*/) {
  void* pValue = nullptr;
  if (!TimerMap().Lookup(KeyOf(idEvent), pValue) || !pValue) return;
  CPWL_Timer* pTimer = static_cast<CPWL_Timer*>(pValue);
  if (pTimer->m_pAttached) pTimer->m_pAttached->TimerProc();
}

int32_t CPWL_Timer::CountRunningTimers() {
  return TimerMap().GetCount();
}
