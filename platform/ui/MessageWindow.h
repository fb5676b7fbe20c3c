#pragma once

// Window messages and timers for our windows. A window class mixes this in
// (next to its Qt base) and receives its messages in OnMessage and its timers
// in OnTimer, always on the UI thread. Messages keep the system's numbers.
//
// A window's procedure can be replaced (SetWindowLongPtr with GWLP_WNDPROC):
// messages sent or posted to the window then reach the new procedure, which
// passes what it does not handle on to the previous one with CallWindowProc.
// At the end of the chain stands BaseWindowProc, which calls OnMessage.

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

  // Handles one message sent or posted to this window (the window's own
  // procedure, at the end of the chain).
  virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) { return 0; }
  // Passes a message to the top of the window's procedure chain.
  LRESULT CallWindowProcedure(UINT message, WPARAM wParam, LPARAM lParam);

  // Window values: GWLP_WNDPROC (the top of the chain; BaseWindowProc while
  // nothing replaced it), DWLP_MSGRESULT, GWLP_USERDATA and any other index
  // as a plain stored value. Set returns the previous value.
  LONG_PTR GetWindowLongPtr(int index) const;
  LONG_PTR SetWindowLongPtr(int index, LONG_PTR value);

  // The window this one belongs to (a dialog's owner, a control's dialog);
  // null for a top-level window.
  virtual HWND GetParentWindow() const { return parent_; }
  void SetParentWindow(HWND parent) { parent_ = parent; }

  // Takes the window's handle out of use before the object goes, so that
  // later messages to the handle find nothing.
  void ReleaseHandle();
  // A timer of this window fired. By default it arrives in OnMessage as
  // WM_TIMER with the id in wParam, as a window procedure would see it.
  virtual void OnTimer(UINT_PTR id) { CallWindowProcedure(WM_TIMER, id, 0); }

  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  // Starts the timer with this id, restarting it when it already runs.
  // Returns the id (1 for id 0), or 0 when there is no application.
  UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs);
  // FALSE when no timer with this id runs.
  BOOL KillTimer(UINT_PTR id);
  BOOL IsTimerActive(UINT_PTR id) const;

 protected:
  // The first time the procedure is replaced (controls start filtering
  // their input events then).
  virtual void OnWindowProcReplaced() {}

 private:
  void StartTimerOnUiThread(UINT_PTR id, UINT elapseMs);
  BOOL StopTimerOnUiThread(UINT_PTR id);

  HWND handle_ = nullptr;
  HWND parent_ = nullptr;
  WNDPROC wndproc_ = nullptr;  // null: OnMessage directly
  std::map<int, LONG_PTR> longs_;
  std::map<UINT_PTR, QTimer*> timers_;
};

// The procedure at the end of every window's chain: the window's OnMessage.
LRESULT BaseWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The shortest timer period; shorter ones (including 0) are raised to it.
constexpr UINT kMinimumTimerMs = 10;

// Posts a message to the window's queue on the UI thread, from any thread.
// Messages posted from one thread arrive in the order they were posted.
// FALSE when the window does not exist.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Calls the window's procedure and returns its result. On the UI thread the
// call is direct; from another thread it waits until the UI thread has run it.
// 0 when the window does not exist.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs);
BOOL KillTimer(HWND hwnd, UINT_PTR id);
BOOL IsWindow(HWND hwnd);
// TRUE on the thread that runs the application's event loop.
bool IsUiThread();

}  // namespace platform
