#include "js/binding/CJS_EngineRuntime.h"

#include <chrono>

#include "js/binding/js_binding.h"

CJS_EngineRuntime::CJS_EngineRuntime(size_t heapLimitMB) {
  jsbinding::StartEngine();
  m_pAllocator.reset(v8::ArrayBuffer::Allocator::NewDefaultAllocator());
  v8::Isolate::CreateParams params;
  params.array_buffer_allocator = m_pAllocator.get();
  params.constraints.ConfigureDefaultsFromHeapSize(0, heapLimitMB * 1024 * 1024);
  m_pIsolate = v8::Isolate::New(params);
  // Reaching the cap stops the run instead of ending the process.
  m_pIsolate->AddNearHeapLimitCallback(&CJS_EngineRuntime::NearHeapLimit, this);
  m_pIsolate->AutomaticallyRestoreInitialHeapLimit(0.5);
  // Every script runs on this thread: the isolate stays entered for its life.
  m_pIsolate->Enter();
  {
    v8::HandleScope scope(m_pIsolate);
    m_SecurityToken.Reset(m_pIsolate, v8::String::NewFromUtf8Literal(m_pIsolate, "folivane scripts"));
  }
  m_Watchdog = std::thread([this] { WatchLoop(); });
}

CJS_EngineRuntime::~CJS_EngineRuntime() {
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_bQuit = true;
  }
  m_Wake.notify_all();
  m_Watchdog.join();
  m_SecurityToken.Reset();
  m_pIsolate->Exit();
  m_pIsolate->Dispose();
}

size_t CJS_EngineRuntime::NearHeapLimit(void* data, size_t current, size_t initial) {
  (void)initial;
  auto* pThis = static_cast<CJS_EngineRuntime*>(data);
  {
    std::lock_guard<std::mutex> lock(pThis->m_Mutex);
    if (pThis->m_Stop == kNotStopped)
      pThis->m_Stop = kOutOfMemory;
  }
  pThis->m_pIsolate->TerminateExecution();
  // Room to unwind the stopped run; the initial cap comes back once the
  // heap has shrunk.
  return current * 2;
}

void CJS_EngineRuntime::SetTimeLimit(int seconds) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_nTimeLimit = seconds < 0 ? 0 : seconds;
}

int CJS_EngineRuntime::GetTimeLimit() const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_nTimeLimit;
}

void CJS_EngineRuntime::SetClock(std::function<double()> clock) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Clock = std::move(clock);
}

double CJS_EngineRuntime::Now() const {
  if (m_Clock)
    return m_Clock();
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double CJS_EngineRuntime::ElapsedLocked() const {
  const double now = Now();
  double paused = m_fPaused;
  if (m_nPauseDepth > 0)
    paused += now - m_fPauseStart;
  return now - m_fRunStart - paused;
}

void CJS_EngineRuntime::PauseClock() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  if (m_nPauseDepth++ == 0)
    m_fPauseStart = Now();
}

void CJS_EngineRuntime::ResumeClock() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  if (m_nPauseDepth == 0)
    return;
  if (--m_nPauseDepth == 0)
    m_fPaused += Now() - m_fPauseStart;
}

void CJS_EngineRuntime::BeginRun() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  if (m_nRunDepth++ == 0) {
    m_fRunStart = Now();
    m_fPaused = 0;
    m_nPauseDepth = 0;
    m_Stop = kNotStopped;
  }
}

CJS_EngineRuntime::StopReason CJS_EngineRuntime::EndRun() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  const StopReason reason = m_Stop;
  if (m_nRunDepth > 0 && --m_nRunDepth == 0) {
    m_Stop = kNotStopped;
    // A stop raised as the run ended must not hit the next run.
    m_pIsolate->CancelTerminateExecution();
  }
  return reason;
}

void CJS_EngineRuntime::WatchLoop() {
  std::unique_lock<std::mutex> lock(m_Mutex);
  while (!m_bQuit) {
    m_Wake.wait_for(lock, std::chrono::milliseconds(20));
    if (m_bQuit)
      break;
    if (m_nRunDepth == 0 || m_nTimeLimit == 0 || m_Stop != kNotStopped)
      continue;
    if (ElapsedLocked() > m_nTimeLimit) {
      m_Stop = kTimeLimit;
      m_pIsolate->TerminateExecution();
    }
  }
}
