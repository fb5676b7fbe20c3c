#pragma once

// One V8 isolate with the shared security token of all its contexts, a heap
// cap, a budget for array buffers and a watchdog. A run that goes on longer
// than the time limit, that reaches the heap cap, whose array buffers would
// go beyond the budget, or that asks a built-in to walk more elements than
// the cap holds, is stopped with TerminateExecution; the isolate stays
// usable for the next run.

#include <v8.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class CJS_EngineRuntime {
 public:
  enum StopReason { kNotStopped = 0, kTimeLimit, kOutOfMemory };

  // `heapLimitMB`: the cap of the script heap (old generation) in megabytes;
  // the array buffers of all scripts together get as many megabytes again.
  explicit CJS_EngineRuntime(size_t heapLimitMB);
  ~CJS_EngineRuntime();

  v8::Isolate* GetIsolate() const { return m_pIsolate; }
  v8::Local<v8::Value> GetSecurityToken() const { return m_SecurityToken.Get(m_pIsolate); }

  // Seconds one outermost run may take; 0: no limit.
  void SetTimeLimit(int seconds);
  int GetTimeLimit() const;
  // The watchdog's clock in seconds (null: the steady clock). Tests drive it.
  void SetClock(std::function<double()> clock);
  // While a run waits in a modal host call its time does not count; calls
  // nest.
  void PauseClock();
  void ResumeClock();

  // Around every run; nested runs share the outermost one's time. EndRun
  // answers why the run was stopped, and clears the stop for the next run
  // once the outermost run ends.
  void BeginRun();
  StopReason EndRun();

  // Stops the running script for want of memory; false when no script
  // runs (the caller then refuses with an error of its own).
  bool StopForMemory();
  // The most elements one built-in call may walk: an array of more does
  // not fit the heap cap, and the engine's own loops over it look at no
  // stop (they would run on past every limit).
  double GetWalkBudget() const { return m_fWalkBudget; }
  // The bytes the array buffers hold now, and their budget.
  size_t GetBufferBytes() const;
  size_t GetBufferBudget() const { return m_nBufferBudget; }

 private:
  class BufferAllocator;
  static size_t NearHeapLimit(void* data, size_t current, size_t initial);
  double Now() const;
  double ElapsedLocked() const;
  void WatchLoop();

  std::unique_ptr<BufferAllocator> m_pAllocator;
  size_t m_nBufferBudget = 0;
  size_t m_nHeapCeiling = 0;
  double m_fWalkBudget = 0;
  v8::Isolate* m_pIsolate = nullptr;
  v8::Global<v8::Value> m_SecurityToken;

  mutable std::mutex m_Mutex;
  std::condition_variable m_Wake;
  std::function<double()> m_Clock;
  int m_nTimeLimit = 10;
  int m_nRunDepth = 0;
  double m_fRunStart = 0;
  double m_fPaused = 0;
  double m_fPauseStart = 0;
  int m_nPauseDepth = 0;
  StopReason m_Stop = kNotStopped;
  bool m_bQuit = false;
  std::thread m_Watchdog;
};
