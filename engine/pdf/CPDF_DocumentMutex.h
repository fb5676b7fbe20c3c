#pragma once

// The lock of a document: recursive like std::recursive_mutex (usable with
// std::lock_guard), and it knows when threads are waiting for it. A thread
// doing long work under the lock (recording a heavy page on a worker) asks
// YieldToWaiters at safe points, so that the UI thread, waiting for the
// document, gets it within moments instead of after the whole page.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class CPDF_DocumentMutex {
 public:
  CPDF_DocumentMutex() = default;
  CPDF_DocumentMutex(const CPDF_DocumentMutex&) = delete;
  CPDF_DocumentMutex& operator=(const CPDF_DocumentMutex&) = delete;

  void lock();
  bool try_lock();
  // Releases one level; a thread that does not hold the lock (it gave it
  // up in an aborted yield) releases nothing.
  void unlock();

  // Threads other than background workers blocked in lock() right now:
  // the ones a long holder lets in (a worker waiting for the document has
  // nobody waiting for it in turn, and letting workers in by turns only
  // makes them all wait).
  bool HasWaiters() const { return m_Waiters.load(std::memory_order_acquire) > 0; }
  // Marks the calling thread as a background worker (render and thumbnail
  // workers), or not.
  static void SetBackgroundThread(bool bBackground);
  // Whether the calling thread was marked as a background worker.
  static bool IsBackgroundThread();
  // Whether the calling thread holds the lock.
  bool IsHeldByThisThread() const { return m_Owner.load(std::memory_order_acquire) == std::this_thread::get_id(); }

  // For the holder: releases every level it holds, lets the waiting threads
  // take the document and finish what they do with it, then takes it back
  // with the same levels: once nobody took the document for a moment, or
  // sooner once `resume` answers true when given (its owner asks for the
  // work to go on). FALSE when `stop` answered true meanwhile: the lock is taken
  // back all the same (as soon as it is free), because the caller's
  // unwinding still touches the document (a MuPDF interpreter drops its
  // page and streams, and may read one more object, on the way out).
  // bStopForChanges: the holder's work can be made again from the start (a
  // page's recording), so it stops, answering FALSE as when stopped, rather
  // than finishes when a thread waits to change the document (see
  // FinishParkedHolders).
  using StopFn = std::function<bool()>;
  bool YieldToWaiters(const StopFn& stop, const StopFn& resume = nullptr, bool bStopForChanges = false);
  // Runs `wait` with every level this thread holds released, then takes
  // them back (just runs it when the thread holds none): for a holder that
  // waits for work of another thread that needs the document to end.
  void ReleaseWhile(const std::function<void()>& wait);
  // For a holder about to change the document's backend (or write it out):
  // a holder parked in YieldToWaiters may be half-way through reading an
  // object, with MuPDF's state of that read pending; a change or a whole
  // read made meanwhile meets that state, and stopping the holder there
  // makes MuPDF take the object for damage and rebuild the file's table
  // (a rebuild the stop cuts short, leaving the document empty). So parked
  // holders are asked to finish instead: they take the lock back, yield no
  // more while asked, and this waits, with every level of the lock let
  // go, until they are done and released it. Holders whose work can be
  // made again (bStopForChanges) stop instead and unwind before this goes
  // on, as when their owner stops them: waiting for a page's recording to
  // end would hold this thread (the UI) for the whole page, and the change
  // makes that recording stale anyway. Returns holding the lock again with
  // nobody parked; does nothing when nobody is parked or the thread does
  // not hold the lock.
  void FinishParkedHolders();
  // Whether a holder is parked in YieldToWaiters now.
  bool HasParkedHolders() const { return m_Parked.load(std::memory_order_acquire) > 0; }
  // Takes the lock unless `stop` answers true first (a worker that must not
  // wait forever for a document its owner is closing).
  bool LockUnlessAborted(const StopFn& stop);

 private:
  void TakeOwnership();
  // A background worker does not take the document while a holder is
  // parked: the parked one is half-way through a backend call (a font, an
  // image, an object stream read), and only the threads it yields to (the
  // UI's) may use the document meanwhile. Another worker's drawing would
  // run the backend into that half-done state (fonts and glyphs dropped
  // twice). Nor while a thread waits in FinishParkedHolders to change the
  // document: a recording begun meanwhile would only be stopped again. True
  // when the calling thread must wait for either reason.
  bool MustDeferToParked() const;
  // Waits, holding nothing, while MustDeferToParked().
  void WaitForParkedHolders();

  std::recursive_mutex m_Mutex;
  std::atomic<std::thread::id> m_Owner{};
  // Levels held by the owner (written by the owner only, under the lock).
  int m_Depth = 0;
  // Waiting threads that are not background workers.
  std::atomic<int> m_Waiters{0};
  // First-level acquisitions so far: a yielding holder waits until this
  // stays still, so a burst of short uses by the UI is not interrupted.
  std::atomic<uint64_t> m_Acquisitions{0};
  // Holders inside YieldToWaiters (counted before they let go), and the
  // threads in FinishParkedHolders, during which nobody yields.
  std::atomic<int> m_Parked{0};
  std::atomic<int> m_FinishParked{0};
  std::mutex m_ParkMutex;
  std::condition_variable m_ParkChanged;
};
