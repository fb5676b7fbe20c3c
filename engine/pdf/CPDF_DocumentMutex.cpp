#include "engine/pdf/CPDF_DocumentMutex.h"

#include <chrono>

namespace {

// How long a yielding holder lets others have the document: until nobody
// took it for kQuiet, but at most kLongest, so the holder's work still
// moves on while the UI keeps touching the document.
constexpr auto kQuiet = std::chrono::microseconds(500);
constexpr auto kLongest = std::chrono::milliseconds(100);
constexpr auto kPoll = std::chrono::microseconds(500);

bool Stopped(const CPDF_DocumentMutex::StopFn& stop) { return stop && stop(); }

thread_local bool t_background = false;
// Inside FinishParkedHolders: the thread takes the lock back whoever else
// waits for it.
thread_local bool t_finishing = false;

// Counts the calling thread as waiting (unless it is a background worker)
// while in scope.
class Waiting {
 public:
  explicit Waiting(std::atomic<int>& waiters) : m_Waiters(t_background ? nullptr : &waiters) {
    if (m_Waiters) m_Waiters->fetch_add(1, std::memory_order_acq_rel);
  }
  ~Waiting() {
    if (m_Waiters) m_Waiters->fetch_sub(1, std::memory_order_acq_rel);
  }
  Waiting(const Waiting&) = delete;
  Waiting& operator=(const Waiting&) = delete;

 private:
  std::atomic<int>* m_Waiters;
};

}  // namespace

void CPDF_DocumentMutex::SetBackgroundThread(bool bBackground) { t_background = bBackground; }

bool CPDF_DocumentMutex::IsBackgroundThread() { return t_background; }

void CPDF_DocumentMutex::TakeOwnership() {
  if (m_Depth++ == 0) {
    m_Owner.store(std::this_thread::get_id(), std::memory_order_release);
    m_Acquisitions.fetch_add(1, std::memory_order_acq_rel);
  }
}

bool CPDF_DocumentMutex::MustDeferToParked() const {
  if (!t_background || IsHeldByThisThread()) return false;
  return m_Parked.load(std::memory_order_acquire) > 0 ||
         (m_FinishParked.load(std::memory_order_acquire) > 0 && !t_finishing);
}

void CPDF_DocumentMutex::WaitForParkedHolders() {
  std::unique_lock<std::mutex> parked(m_ParkMutex);
  m_ParkChanged.wait(parked, [this] { return !MustDeferToParked(); });
}

void CPDF_DocumentMutex::lock() {
  for (;;) {
    WaitForParkedHolders();
    if (!m_Mutex.try_lock()) {
      Waiting waiting(m_Waiters);
      m_Mutex.lock();
    }
    // A holder may have parked between the wait and the lock: the lock is
    // theirs to take back.
    if (m_Depth == 0 && MustDeferToParked()) {
      m_Mutex.unlock();
      continue;
    }
    break;
  }
  TakeOwnership();
}

bool CPDF_DocumentMutex::try_lock() {
  if (MustDeferToParked() || !m_Mutex.try_lock()) return false;
  if (m_Depth == 0 && MustDeferToParked()) {
    m_Mutex.unlock();
    return false;
  }
  TakeOwnership();
  return true;
}

void CPDF_DocumentMutex::unlock() {
  if (!IsHeldByThisThread() || m_Depth <= 0) return;
  if (--m_Depth == 0) m_Owner.store(std::thread::id(), std::memory_order_release);
  m_Mutex.unlock();
}

bool CPDF_DocumentMutex::LockUnlessAborted(const StopFn& stop) {
  if (!stop) {
    lock();
    return true;
  }
  while (!try_lock()) {
    if (Stopped(stop)) return false;
    Waiting waiting(m_Waiters);
    std::this_thread::sleep_for(kPoll);
  }
  return true;
}

bool CPDF_DocumentMutex::YieldToWaiters(const StopFn& stop, const StopFn& resume, bool bStopForChanges) {
  if (!IsHeldByThisThread()) return false;
  // A thread waits to change the document once the holders it was let in
  // by are done: this holder keeps the lock and goes on, or stops (it
  // unwinds with the lock, then lets go).
  if (m_FinishParked.load(std::memory_order_acquire) > 0) return !bStopForChanges;
  m_Parked.fetch_add(1, std::memory_order_acq_rel);
  const int depth = m_Depth;
  m_Depth = 0;
  m_Owner.store(std::thread::id(), std::memory_order_release);
  for (int i = 0; i < depth; ++i) m_Mutex.unlock();
  const auto start = std::chrono::steady_clock::now();
  uint64_t seen = m_Acquisitions.load(std::memory_order_acquire);
  auto quietSince = start;
  bool stopped = false;
  for (;;) {
    const bool finish = m_FinishParked.load(std::memory_order_acquire) > 0;
    if (Stopped(stop) || finish) {
      // Asked to stop: the lock back as soon as it is free, to unwind. Or
      // asked to finish the work: the lock back as soon as it is free, to
      // go on to its end, or to unwind when the work is made again later.
      stopped = !finish || bStopForChanges || Stopped(stop);
      if (!m_Mutex.try_lock()) {
        Waiting waiting(m_Waiters);
        m_Mutex.lock();
      }
      break;
    }
    const auto now = std::chrono::steady_clock::now();
    const uint64_t acquisitions = m_Acquisitions.load(std::memory_order_acquire);
    if (acquisitions != seen || HasWaiters()) {
      seen = acquisitions;
      quietSince = now;
    }
    // Asked to go on, or nobody took the document for a moment.
    const bool mayResume = (resume && resume()) || now - quietSince >= kQuiet || now - start >= kLongest;
    if (mayResume && !HasWaiters() && m_Mutex.try_lock()) break;
    std::this_thread::sleep_for(kPoll);
  }
  for (int i = 1; i < depth; ++i) m_Mutex.lock();
  m_Depth = depth;
  m_Owner.store(std::this_thread::get_id(), std::memory_order_release);
  m_Acquisitions.fetch_add(1, std::memory_order_acq_rel);
  {
    std::lock_guard<std::mutex> parked(m_ParkMutex);
    m_Parked.fetch_sub(1, std::memory_order_acq_rel);
  }
  m_ParkChanged.notify_all();
  return !stopped;
}

void CPDF_DocumentMutex::FinishParkedHolders() {
  if (!IsHeldByThisThread() || m_Parked.load(std::memory_order_acquire) == 0) return;
  m_FinishParked.fetch_add(1, std::memory_order_acq_rel);
  const bool wasFinishing = t_finishing;
  t_finishing = true;
  // Parked holders take the lock back and, no longer yielding, release it
  // at the end of their work, when this thread gets it back. One that
  // parked before it saw the request is waited for in another round.
  while (m_Parked.load(std::memory_order_acquire) > 0) {
    ReleaseWhile([this] {
      std::unique_lock<std::mutex> parked(m_ParkMutex);
      m_ParkChanged.wait(parked, [this] { return m_Parked.load(std::memory_order_acquire) == 0; });
    });
  }
  t_finishing = wasFinishing;
  {
    std::lock_guard<std::mutex> parked(m_ParkMutex);
    m_FinishParked.fetch_sub(1, std::memory_order_acq_rel);
  }
  m_ParkChanged.notify_all();
}

void CPDF_DocumentMutex::ReleaseWhile(const std::function<void()>& wait) {
  if (!IsHeldByThisThread()) {
    wait();
    return;
  }
  const int depth = m_Depth;
  m_Depth = 0;
  m_Owner.store(std::thread::id(), std::memory_order_release);
  for (int i = 0; i < depth; ++i) m_Mutex.unlock();
  wait();
  lock();
  for (int i = 1; i < depth; ++i) m_Mutex.lock();
  m_Depth = depth;
}
