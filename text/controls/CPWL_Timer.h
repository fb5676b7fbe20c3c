#pragma once

// A repeating thread timer of a CPWL_TimerHandler. Running timers are kept
// in one process-wide map from timer id to timer, which the timer callback
// looks the id up in: a tick of an id that is no longer there (a stopped
// timer, a deleted handler) is ignored.

#include <cstdint>

#include "api/pde_types.h"

class CPWL_TimerHandler;
class IPDE_PlatformHandler;

class CPWL_Timer {
 public:
  // The system handler is not kept.
  CPWL_Timer(CPWL_TimerHandler* pAttached, IPDE_PlatformHandler* pSystemHandler);
  virtual ~CPWL_Timer();
  CPWL_Timer(const CPWL_Timer&) = delete;
  CPWL_Timer& operator=(const CPWL_Timer&) = delete;

  // (Re)starts the timer; its id, 0 when it could not start.
  uintptr_t SetTimer(uint32_t nElapse);
  void KillTimer();
  uintptr_t GetTimerID() const { return m_nTimerID; }

  // The thread-timer procedure: calls the handler of the timer with that id.
  static void TimerCallback(HWND hwnd, uint32_t uMsg, uintptr_t idEvent, uint32_t dwTime);
  // Number of running timers (the size of the map).
  static int32_t CountRunningTimers();

 private:
  uintptr_t m_nTimerID = 0;
  CPWL_TimerHandler* m_pAttached;
};
