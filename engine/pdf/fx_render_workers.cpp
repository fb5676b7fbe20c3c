#include "engine/pdf/fx_render_workers.h"

#include "engine/pdf/CPDF_DocumentMutex.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace engine::detail {
namespace {

// Never destroyed and never joined: a job may still be drawing when the
// process exits, and nothing waits for it then.
struct Workers {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::function<void()>> jobs;

  Workers() {
    const int count = std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 1, 2, 4);
    for (int i = 0; i < count; ++i) std::thread([this] { Run(); }).detach();
  }

  void Run() {
    CPDF_DocumentMutex::SetBackgroundThread(true);
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock<std::mutex> lock(mutex);
        wake.wait(lock, [this] { return !jobs.empty(); });
        job = std::move(jobs.front());
        jobs.pop_front();
      }
      // A job reports its own failures; nothing may end the thread.
      try {
        job();
      } catch (...) {
      }
    }
  }
};

Workers& TheWorkers() {
  static Workers* workers = new Workers;
  return *workers;
}

}  // namespace

void SubmitRenderJob(std::function<void()> job) {
  Workers& workers = TheWorkers();
  {
    std::lock_guard<std::mutex> lock(workers.mutex);
    workers.jobs.push_back(std::move(job));
  }
  workers.wake.notify_one();
}

}  // namespace engine::detail
