#include "engine/pdf/fx_render_workers.h"

#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_DocumentMutex.h"
#include "engine/pdf/fx_background_work.h"
#include "engine/pdf/fx_mupdf_context.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::detail {
namespace {

// The worker's index on a render worker thread, else -1.
thread_local int t_workerIndex = -1;

struct Job {
  std::function<void()> run;
  std::function<void()> cancel;
  const CPDF_Document* owner = nullptr;
};

// A job stopped before it ran: ended through its cancel and its run, or
// dropped when it has no cancel. On the calling thread, without locks.
void EndStoppedJob(Job& job) {
  if (!job.cancel) return;
  job.cancel();
  try {
    job.run();
  } catch (...) {
  }
}

class Workers {
 public:
  void Submit(Job job) {
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (m_bStopping) {
      // The workers are being stopped: the job ends here and now.
      lock.unlock();
      EndStoppedJob(job);
      return;
    }
    if (m_Threads.empty()) Start();
    m_Jobs.push_back(std::move(job));
    // The worker that went idle last takes it (see Run).
    if (!m_Idle.empty()) {
      Idle& idle = *m_Idle.back();
      m_Idle.pop_back();
      idle.woken = true;
      idle.wake.notify_one();
    }
  }

  void Cancel(CPDF_Document* pOwner) {
    std::vector<Job> stopped;
    std::vector<std::function<void()>> cancels;
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      bool any = false;
      for (const Running& running : m_Running) any = any || (running.busy && running.owner == pOwner);
      for (const Job& job : m_Jobs) any = any || job.owner == pOwner;
      if (!any) return;
      for (auto it = m_Jobs.begin(); it != m_Jobs.end();) {
        if (it->owner == pOwner) {
          stopped.push_back(std::move(*it));
          it = m_Jobs.erase(it);
        } else {
          ++it;
        }
      }
      for (const Running& running : m_Running) {
        if (running.busy && running.owner == pOwner && running.cancel) cancels.push_back(running.cancel);
      }
    }
    for (const auto& cancel : cancels) cancel();
    for (Job& job : stopped) EndStoppedJob(job);
    stopped.clear();
    auto wait = [this, pOwner] {
      std::unique_lock<std::mutex> lock(m_Mutex);
      m_Done.wait(lock, [this, pOwner] { return !IsRunning(pOwner); });
    };
    if (pOwner)
      pOwner->GetMutex().ReleaseWhile(wait);
    else
      wait();
  }

  void Stop() {
    if (t_workerIndex >= 0) return;  // a worker cannot join itself
    std::vector<Job> stopped;
    std::vector<std::function<void()>> cancels;
    {
      std::unique_lock<std::mutex> lock(m_Mutex);
      // Another thread stopping them: wait until it is done.
      m_Done.wait(lock, [this] { return !m_bStopping; });
      if (m_Threads.empty()) return;
      m_bStopping = true;
      stopped.assign(std::make_move_iterator(m_Jobs.begin()), std::make_move_iterator(m_Jobs.end()));
      m_Jobs.clear();
      for (const Running& running : m_Running) {
        if (running.busy && running.cancel) cancels.push_back(running.cancel);
      }
      // Under the lock: a worker woken takes itself off the list.
      for (Idle* idle : m_Idle) idle->wake.notify_one();
      m_Idle.clear();
    }
    for (const auto& cancel : cancels) cancel();
    for (Job& job : stopped) EndStoppedJob(job);
    stopped.clear();
    // Nobody starts or adds threads while m_bStopping is set.
    for (std::thread& thread : m_Threads) thread.join();
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Threads.clear();
    m_Running.clear();
    m_bStopping = false;
    m_Done.notify_all();
  }

 private:
  struct Running {
    bool busy = false;
    const CPDF_Document* owner = nullptr;
    std::function<void()> cancel;
  };

  // Lock held.
  void Start() {
    static std::once_flag s_atExit;
    // Backstop for programs that exit without FX_StopBackgroundWork: runs
    // before the destructors of everything made before the first job.
    std::call_once(s_atExit, [] { std::atexit([] { FX_StopBackgroundWork(); }); });
    const int count = std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 1, 2, 4);
    m_Running.assign(count, Running{});
    for (int i = 0; i < count; ++i) m_Threads.emplace_back([this, i] { Run(i); });
  }

  // Lock held. Whether a job of the owner runs on a thread other than this.
  bool IsRunning(const CPDF_Document* pOwner) const {
    for (size_t i = 0; i < m_Running.size(); ++i) {
      if (static_cast<int>(i) == t_workerIndex) continue;
      if (m_Running[i].busy && m_Running[i].owner == pOwner) return true;
    }
    return false;
  }

  void Run(int index) {
    t_workerIndex = index;
    CPDF_DocumentMutex::SetBackgroundThread(true);
    // Idle workers wait in a stack, and a new job wakes the one on top: the
    // worker that went idle last. While pages are drawn one or two at a
    // time the same few workers draw them all, so the others' heaps (each
    // thread allocates from one of its own) stay small; woken in turn, every
    // worker's heap would hold its share of freed pieces between objects
    // that stay.
    Idle idle;
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;) {
      while (!m_bStopping && m_Jobs.empty()) {
        idle.woken = false;
        m_Idle.push_back(&idle);
        idle.wake.wait(lock, [this, &idle] { return m_bStopping || idle.woken; });
        if (!idle.woken) m_Idle.erase(std::remove(m_Idle.begin(), m_Idle.end(), &idle), m_Idle.end());
      }
      if (m_bStopping) break;
      Job job = std::move(m_Jobs.front());
      m_Jobs.pop_front();
      m_Running[index] = Running{true, job.owner, job.cancel};
      lock.unlock();
      // A job reports its own failures; nothing may end the thread.
      try {
        job.run();
      } catch (...) {
      }
      // What the job held goes before anyone learns it ended.
      job = Job{};
      lock.lock();
      m_Running[index] = Running{};
      m_Done.notify_all();
    }
  }

  struct Idle {
    std::condition_variable wake;
    bool woken = false;
  };

  std::mutex m_Mutex;
  // The idle workers, the last one to go idle at the back.
  std::vector<Idle*> m_Idle;
  std::condition_variable m_Done;
  std::deque<Job> m_Jobs;
  std::vector<Running> m_Running;
  std::vector<std::thread> m_Threads;
  bool m_bStopping = false;
};

// Never destroyed: jobs may be submitted (and end at once) while the
// process exits.
Workers& TheWorkers() {
  static Workers* workers = new Workers;
  return *workers;
}

}  // namespace

void SubmitRenderJob(std::function<void()> job, const CPDF_Document* pOwner, std::function<void()> cancel) {
  TheWorkers().Submit(Job{std::move(job), std::move(cancel), pOwner});
}

void CancelRenderJobs(CPDF_Document* pOwner) { TheWorkers().Cancel(pOwner); }

void StopRenderWorkers() { TheWorkers().Stop(); }

bool IsRenderWorkerThread() { return t_workerIndex >= 0; }

}  // namespace engine::detail

void FX_StopBackgroundWork() {
  engine::detail::StopRenderWorkers();
  engine::detail::StopHeapGiver();
}
