#include "js/binding/CJS_EngineRuntime.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>

#include "js/binding/js_binding.h"

// Array buffers come from the C heap, as with the engine's own allocator,
// under a budget that all scripts share: a buffer that would go beyond it is
// refused (the engine raises a RangeError) and the running script is
// stopped. Buffers are freed on the engine's threads too: the count is
// atomic.
class CJS_EngineRuntime::BufferAllocator : public v8::ArrayBuffer::Allocator {
 public:
  BufferAllocator(CJS_EngineRuntime* pOwner, size_t budget) : m_pOwner(pOwner), m_nBudget(budget) {}

  void* Allocate(size_t length) override {
    if (!Reserve(length))
      return nullptr;
    void* data = std::calloc(std::max<size_t>(length, 1), 1);
    if (!data)
      Release(length);
    return data;
  }
  void* AllocateUninitialized(size_t length) override {
    if (!Reserve(length))
      return nullptr;
    void* data = std::malloc(std::max<size_t>(length, 1));
    if (!data)
      Release(length);
    return data;
  }
  void Free(void* data, size_t length) override {
    std::free(data);
    Release(length);
  }
  void* Reallocate(void* data, size_t oldLength, size_t newLength) override {
    if (newLength > oldLength && !Reserve(newLength - oldLength))
      return nullptr;
    void* moved = std::realloc(data, std::max<size_t>(newLength, 1));
    if (!moved) {
      if (newLength > oldLength)
        Release(newLength - oldLength);
      return nullptr;
    }
    if (newLength > oldLength)
      std::fill(static_cast<char*>(moved) + oldLength, static_cast<char*>(moved) + newLength, 0);
    else
      Release(oldLength - newLength);
    return moved;
  }
  size_t GetUsed() const { return m_nUsed.load(std::memory_order_relaxed); }

 private:
  bool Reserve(size_t length) {
    size_t used = m_nUsed.load(std::memory_order_relaxed);
    do {
      if (length > m_nBudget || used > m_nBudget - length) {
        m_pOwner->StopForMemory();
        return false;
      }
    } while (!m_nUsed.compare_exchange_weak(used, used + length, std::memory_order_relaxed));
    return true;
  }
  void Release(size_t length) { m_nUsed.fetch_sub(length, std::memory_order_relaxed); }

  CJS_EngineRuntime* m_pOwner;
  const size_t m_nBudget;
  std::atomic<size_t> m_nUsed{0};
};

CJS_EngineRuntime::CJS_EngineRuntime(size_t heapLimitMB) {
  jsbinding::StartEngine();
  const size_t heapBytes = heapLimitMB * 1024 * 1024;
  m_nBufferBudget = heapBytes;
  // A stopped run gets room to unwind, up to this much heap.
  m_nHeapCeiling = 4 * heapBytes;
  // A plain array of n elements takes 8 n bytes in the heap at the least,
  // and its keys, copies or a sparse form of it several times that.
  m_fWalkBudget = static_cast<double>(heapBytes / 32);
  m_pAllocator = std::make_unique<BufferAllocator>(this, m_nBufferBudget);
  v8::Isolate::CreateParams params;
  params.array_buffer_allocator = m_pAllocator.get();
  params.constraints.ConfigureDefaultsFromHeapSize(0, heapBytes);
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
  pThis->StopForMemory();
  // Room to unwind the stopped run; the initial cap comes back once the
  // heap has shrunk. A run that still grows at the ceiling sits in a
  // built-in that looks at no stop: the heap is not let grow past it.
  return std::max(current, std::min(current * 2, pThis->m_nHeapCeiling));
}

bool CJS_EngineRuntime::StopForMemory() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  if (m_nRunDepth == 0)
    return false;
  if (m_Stop == kNotStopped)
    m_Stop = kOutOfMemory;
  m_pIsolate->TerminateExecution();
  return true;
}

size_t CJS_EngineRuntime::GetBufferBytes() const { return m_pAllocator->GetUsed(); }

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
    // No stop of an earlier run reaches this one.
    m_pIsolate->CancelTerminateExecution();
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
