#pragma once

// Window messages and timers for our windows. A window class mixes this in
// (next to its Qt base) and receives its messages in OnMessage and its timers
// in OnTimer, always on the UI thread. Messages keep the system's numbers.

#include <map>
#include <memory>

#include "platform/ui/win_ui_types.h"

class QTimer;

namespace platform {

class MessageWindow {
 public:
  MessageWindow();
  virtual ~MessageWindow();
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;

  HWND GetSafeHwnd() const { return handle_; }
  // The window behind a handle, or null when it no longer exists. Only
  // meaningful on the UI thread, where windows are created and destroyed.
  static MessageWindow* FromHandle(HWND hwnd);

  // Handles one message sent or posted to this window.
  virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) { return 0; }
  // A timer of this window fired. By default it arrives in OnMessage as
  // WM_TIMER with the id in wParam, as a window procedure would see it.
  virtual void OnTimer(UINT_PTR id) { OnMessage(WM_TIMER, id, 0); }

  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  // Starts the timer with this id, restarting it when it already runs.
  // Returns the id (1 for id 0), or 0 when there is no application.
  UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs);
  // FALSE when no timer with this id runs.
  BOOL KillTimer(UINT_PTR id);
  BOOL IsTimerActive(UINT_PTR id) const;

 private:
  void StartTimerOnUiThread(UINT_PTR id, UINT elapseMs);
  BOOL StopTimerOnUiThread(UINT_PTR id);

  HWND handle_ = nullptr;
  std::map<UINT_PTR, QTimer*> timers_;
};

// The shortest timer period; shorter ones (including 0) are raised to it.
constexpr UINT kMinimumTimerMs = 10;

// Posts a message to the window's queue on the UI thread, from any thread.
// Messages posted from one thread arrive in the order they were posted.
// FALSE when the window does not exist.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Calls the window's handler and returns its result. On the UI thread the
// call is direct; from another thread it waits until the UI thread has run it.
// 0 when the window does not exist.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs);
BOOL KillTimer(HWND hwnd, UINT_PTR id);
BOOL IsWindow(HWND hwnd);
// TRUE on the thread that runs the application's event loop.
bool IsUiThread();

}  // namespace platform
