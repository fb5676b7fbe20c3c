/*
 * Each timer is a heap QTimer whose timeout carries only an id, and a shared map turns that id
 * into the callback. Setting and killing refuse calls off the UI thread, so the map needs no lock.
 * The tick passed to callbacks comes from the replaceable clock.
 */
#include "platform/ui/thread_timers.h"

#include <QTimer>

#include <map>
#include <time.h>

#include "platform/ui/MessageWindow.h"

namespace platform {

namespace {

struct ThreadTimer {
  QTimer* timer = nullptr;
  ThreadTimerCallback callback;
};

// Used on the UI thread only.
std::map<UINT_PTR, ThreadTimer>& Timers() {
  static auto* timers = new std::map<UINT_PTR, ThreadTimer>();
  return *timers;
}
UINT_PTR g_next_id = 0x7F00;
DWORD (*g_tick_source)() = nullptr;

void Fire(UINT_PTR id) {
  auto it = Timers().find(id);
  // A timer killed before this call is no longer in the map, so its callback does not run.
  if (it == Timers().end()) return;
  // A copy, so that the callback may kill its own timer.
  ThreadTimerCallback callback = it->second.callback;
  callback(id, GetTickCount());
}

}  // namespace

UINT_PTR SetThreadTimer(UINT elapseMs, ThreadTimerCallback callback) {
  if (!callback || !IsUiThread()) return 0;
  const UINT_PTR id = ++g_next_id;
  auto* timer = new QTimer();
  QObject::connect(timer, &QTimer::timeout, [id] { Fire(id); });
  timer->start(static_cast<int>(std::max(elapseMs, kMinimumTimerMs)));
  Timers()[id] = ThreadTimer{timer, std::move(callback)};
  return id;
}

BOOL KillThreadTimer(UINT_PTR id) {
  if (!IsUiThread()) return FALSE;
  auto it = Timers().find(id);
  if (it == Timers().end()) return FALSE;
  QTimer* timer = it->second.timer;
  Timers().erase(it);
  timer->stop();
  QObject::disconnect(timer, nullptr, nullptr, nullptr);
  // Deletion waits for the event loop because the call may come from inside this timer's own
  // timeout.
  timer->deleteLater();
  return TRUE;
}

void SetTickCountSource(DWORD (*source)()) { g_tick_source = source; }

DWORD GetTickCount() {
  if (g_tick_source) return g_tick_source();
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
  // The cast keeps the low 32 bits: 4294967301 ms becomes 5.
  return static_cast<DWORD>(ms);
}

}  // namespace platform
