#pragma once

// Timers without a window (SetTimer with no window): the id is chosen here,
// never reused within the process, and the callback gets the id and the tick
// count of the moment it fired. They run on the UI thread's event loop.

#include <functional>

#include "platform/ui/win_ui_types.h"

namespace platform {

using ThreadTimerCallback = std::function<void(UINT_PTR id, DWORD tickTime)>;

// Starts a repeating timer (periods below kMinimumTimerMs are raised to it).
// 0 when it cannot start: no callback, no application, or not called on the
// UI thread.
UINT_PTR SetThreadTimer(UINT elapseMs, ThreadTimerCallback callback);
// FALSE when no timer with this id runs. A timer may kill itself from its
// own callback.
BOOL KillThreadTimer(UINT_PTR id);
// Milliseconds since an arbitrary start, wrapping at 2^32 (GetTickCount).
DWORD GetTickCount();
// Replaces the clock behind GetTickCount (tests step it by hand); null
// restores the monotonic clock.
void SetTickCountSource(DWORD (*source)());

}  // namespace platform
