#pragma once

// Gives an object a repeating timer: BeginTimer starts (or restarts) it,
// every tick calls TimerProc on the UI thread, EndTimer stops it. The timer
// stops when the handler is deleted.

#include <cstdint>

class CPWL_Timer;
class IPDE_PlatformHandler;

class CPWL_TimerHandler {
 public:
  CPWL_TimerHandler();
  virtual ~CPWL_TimerHandler();
  CPWL_TimerHandler(const CPWL_TimerHandler&) = delete;
  CPWL_TimerHandler& operator=(const CPWL_TimerHandler&) = delete;

  virtual void TimerProc() {}
  virtual IPDE_PlatformHandler* GetSystemHandler() const = 0;

  // The timer id; 0 when no timer could be started.
  uintptr_t BeginTimer(int32_t nElapse);
  void EndTimer();
  // The running timer's id, 0 while idle.
  uintptr_t GetTimerID() const;

 private:
  CPWL_Timer* m_pTimer = nullptr;
};
