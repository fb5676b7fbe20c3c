/*
 * Gives each window a numeric handle and routes its messages and timers through a registry of
 * those handles. Posted messages become Qt events for one dispatcher object on the UI thread,
 * which looks the handle up again before calling the window. A send is a direct call on the UI
 * thread and a blocking queued call from elsewhere. Queued work carries the handle and not the
 * object's address, so a window may be destroyed while work for it is waiting.
 */
#include "platform/ui/MessageWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace platform {
namespace {

// Guards the map, not the windows in it: LookUp lets go of the lock before its caller uses the
// pointer. Because of that, window procedures can create and destroy windows without a deadlock.
std::mutex g_registry_mutex;
std::unordered_map<uintptr_t, MessageWindow*>& Registry() {
  // Allocated once and not deleted, so a window destroyed during program exit can still take
  // itself out of the map.
  static auto* registry = new std::unordered_map<uintptr_t, MessageWindow*>();
  return *registry;
}
// Counts upward without reusing numbers of destroyed windows, so a stale handle does not reach a
// newer window.
std::atomic<uintptr_t> g_next_handle{0x10000};

MessageWindow* LookUp(HWND hwnd) {
  std::lock_guard<std::mutex> lock(g_registry_mutex);
  auto it = Registry().find(reinterpret_cast<uintptr_t>(hwnd));
  return it == Registry().end() ? nullptr : it->second;
}

const QEvent::Type kPostedMessageEvent =
    static_cast<QEvent::Type>(QEvent::registerEventType());

class PostedMessageEvent : public QEvent {
 public:
  PostedMessageEvent(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
      : QEvent(kPostedMessageEvent), hwnd_(hwnd), message_(message), wparam_(wParam),
        lparam_(lParam) {}
  HWND hwnd_;
  UINT message_;
  WPARAM wparam_;
  LPARAM lparam_;
};

// Lives on the UI thread and delivers posted messages there.
class MessageDispatcher : public QObject {
 public:
  bool event(QEvent* e) override {
    // Queued invokeMethod calls and deferred deletion also arrive as events here. They must reach
    // QObject::event, or timers started from other threads would not run.
    if (e->type() != kPostedMessageEvent) return QObject::event(e);
    auto* posted = static_cast<PostedMessageEvent*>(e);
    // A window destroyed after the post simply misses its message.
    if (MessageWindow* window = LookUp(posted->hwnd_))
      window->CallWindowProcedure(posted->message_, posted->wparam_, posted->lparam_);
    return true;
  }
};

std::mutex g_dispatcher_mutex;
// Turns null by itself when the dispatcher is deleted, which makes Dispatcher() create the next
// one.
QPointer<QObject> g_dispatcher;

QObject* Dispatcher() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return nullptr;
  std::lock_guard<std::mutex> lock(g_dispatcher_mutex);
  if (!g_dispatcher) {
    auto* dispatcher = new MessageDispatcher();
    // The first caller may be on any thread. The move comes before the pointer is published, so
    // events are handled on the application's thread from the start.
    dispatcher->moveToThread(app->thread());
    // The application deletes it when it goes; a new application gets a new one.
    QObject::connect(app, &QObject::destroyed, dispatcher, &QObject::deleteLater,
                     Qt::DirectConnection);
    g_dispatcher = dispatcher;
  }
  return g_dispatcher.data();
}

}  // namespace

bool IsUiThread() {
  QCoreApplication* app = QCoreApplication::instance();
  // False without an application, which sends callers down the queued path, where the missing
  // dispatcher makes them fail.
  return app && QThread::currentThread() == app->thread();
}

MessageWindow::MessageWindow() {
  handle_ = reinterpret_cast<HWND>(g_next_handle.fetch_add(1));
  std::lock_guard<std::mutex> lock(g_registry_mutex);
  Registry()[reinterpret_cast<uintptr_t>(handle_)] = this;
}

MessageWindow::~MessageWindow() {
  // The handle goes first, so that queued messages and timer starts find nothing. The timers are
  // then disconnected because their callbacks hold a plain pointer to this window.
  ReleaseHandle();
  for (auto& [id, timer] : timers_) {
    timer->stop();
    QObject::disconnect(timer, nullptr, nullptr, nullptr);
    timer->deleteLater();
  }
}

MessageWindow* MessageWindow::FromHandle(HWND hwnd) { return LookUp(hwnd); }

void MessageWindow::ReleaseHandle() {
  std::lock_guard<std::mutex> lock(g_registry_mutex);
  auto it = Registry().find(reinterpret_cast<uintptr_t>(handle_));
  // A second call finds no entry and does nothing, so a derived class may release early and the
  // destructor can repeat it. The number in handle_ stays, but no longer leads anywhere.
  if (it != Registry().end() && it->second == this) Registry().erase(it);
}

LRESULT MessageWindow::CallWindowProcedure(UINT message, WPARAM wParam, LPARAM lParam) {
  if (wndproc_) return wndproc_(handle_, message, wParam, lParam);
  return OnMessage(message, wParam, lParam);
}

LONG_PTR MessageWindow::GetWindowLongPtr(int index) const {
  if (index == GWLP_WNDPROC)
    return reinterpret_cast<LONG_PTR>(wndproc_ ? wndproc_ : &BaseWindowProc);
  auto it = longs_.find(index);
  return it == longs_.end() ? 0 : it->second;
}

LONG_PTR MessageWindow::SetWindowLongPtr(int index, LONG_PTR value) {
  const LONG_PTR previous = GetWindowLongPtr(index);
  if (index == GWLP_WNDPROC) {
    if (!value) return 0;  // a window always has a procedure
    auto proc = reinterpret_cast<WNDPROC>(value);
    const bool first = !wndproc_;
    // Putting BaseWindowProc back is stored as null, the unreplaced state. A later replacement
    // therefore counts as first again and repeats OnWindowProcReplaced.
    wndproc_ = proc == &BaseWindowProc ? nullptr : proc;
    if (first && wndproc_) OnWindowProcReplaced();
    return previous;
  }
  longs_[index] = value;
  return previous;
}

LRESULT BaseWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  MessageWindow* window = LookUp(hwnd);
  return window ? window->OnMessage(message, wParam, lParam) : 0;
}

BOOL MessageWindow::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return platform::PostMessage(handle_, message, wParam, lParam);
}

LRESULT MessageWindow::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return platform::SendMessage(handle_, message, wParam, lParam);
}

UINT_PTR MessageWindow::SetTimer(UINT_PTR id, UINT elapseMs) {
  QObject* dispatcher = Dispatcher();
  if (!dispatcher) return 0;
  if (IsUiThread()) {
    StartTimerOnUiThread(id, elapseMs);
  } else {
    HWND hwnd = handle_;
    QMetaObject::invokeMethod(
        dispatcher,
        [hwnd, id, elapseMs] {
          if (MessageWindow* window = LookUp(hwnd)) window->StartTimerOnUiThread(id, elapseMs);
        },
        Qt::QueuedConnection);
  }
  return id ? id : 1;
}

BOOL MessageWindow::KillTimer(UINT_PTR id) {
  // Only this direct path can tell whether the timer existed; from another thread TRUE means that
  // the stop was queued.
  if (IsUiThread()) return StopTimerOnUiThread(id);
  QObject* dispatcher = Dispatcher();
  if (!dispatcher) return FALSE;
  HWND hwnd = handle_;
  QMetaObject::invokeMethod(
      dispatcher,
      [hwnd, id] {
        if (MessageWindow* window = LookUp(hwnd)) window->StopTimerOnUiThread(id);
      },
      Qt::QueuedConnection);
  return TRUE;
}

BOOL MessageWindow::IsTimerActive(UINT_PTR id) const {
  // The map has no lock; timers start and stop on the UI thread, so this question belongs there
  // too.
  auto it = timers_.find(id);
  return it != timers_.end() && it->second->isActive();
}

void MessageWindow::StartTimerOnUiThread(UINT_PTR id, UINT elapseMs) {
  // A new id gets a null entry that is filled below. A known id keeps its QTimer, since connecting
  // again would make each tick fire twice.
  QTimer*& timer = timers_[id];
  if (!timer) {
    timer = new QTimer();
    QObject::connect(timer, &QTimer::timeout, [this, id] { OnTimer(id); });
  }
  // The timer repeats until it is stopped. A period of 0 becomes 10 ms; 250 stays 250.
  timer->start(static_cast<int>(std::max(elapseMs, kMinimumTimerMs)));
}

BOOL MessageWindow::StopTimerOnUiThread(UINT_PTR id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return FALSE;
  QTimer* timer = it->second;
  // Leaving the map first lets a handler stop its own timer and start the same id again with a
  // fresh QTimer.
  timers_.erase(it);
  timer->stop();
  QObject::disconnect(timer, nullptr, nullptr, nullptr);
  // The timer may be the one whose signal is running right now.
  timer->deleteLater();
  return TRUE;
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  QObject* dispatcher = Dispatcher();
  if (!dispatcher || !LookUp(hwnd)) return FALSE;
  // Queued even on the UI thread, so the procedure runs after this returns. Qt owns the event from
  // here on.
  QCoreApplication::postEvent(dispatcher, new PostedMessageEvent(hwnd, message, wParam, lParam));
  return TRUE;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (IsUiThread()) {
    MessageWindow* window = LookUp(hwnd);
    return window ? window->CallWindowProcedure(message, wParam, lParam) : 0;
  }
  QObject* dispatcher = Dispatcher();
  if (!dispatcher || !LookUp(hwnd)) return 0;
  LRESULT result = 0;
  // Blocking keeps `result` alive for the reference captured below. A caller holding a lock that
  // the UI thread needs would deadlock here.
  QMetaObject::invokeMethod(
      dispatcher,
      [hwnd, message, wParam, lParam, &result] {
        if (MessageWindow* window = LookUp(hwnd))
          result = window->CallWindowProcedure(message, wParam, lParam);
      },
      Qt::BlockingQueuedConnection);
  return result;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs) {
  if (!IsUiThread()) {
    // The window may only be touched on the UI thread; the queued start there
    // checks again that it still exists.
    QObject* dispatcher = Dispatcher();
    if (!dispatcher || !LookUp(hwnd)) return 0;
    QMetaObject::invokeMethod(
        dispatcher,
        [hwnd, id, elapseMs] {
          if (MessageWindow* window = LookUp(hwnd)) window->SetTimer(id, elapseMs);
        },
        Qt::QueuedConnection);
    // The id comes back before the timer has started; if the window goes first, no timer starts.
    return id ? id : 1;
  }
  MessageWindow* window = LookUp(hwnd);
  return window ? window->SetTimer(id, elapseMs) : 0;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  if (!IsUiThread()) {
    QObject* dispatcher = Dispatcher();
    if (!dispatcher || !LookUp(hwnd)) return FALSE;
    QMetaObject::invokeMethod(
        dispatcher,
        [hwnd, id] {
          if (MessageWindow* window = LookUp(hwnd)) window->KillTimer(id);
        },
        Qt::QueuedConnection);
    return TRUE;
  }
  MessageWindow* window = LookUp(hwnd);
  return window ? window->KillTimer(id) : FALSE;
}

// Away from the UI thread the answer can be outdated as soon as it is returned.
BOOL IsWindow(HWND hwnd) { return LookUp(hwnd) != nullptr; }

}  // namespace platform
