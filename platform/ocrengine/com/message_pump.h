#pragma once

// Running the calling thread's waiting window messages while a long call
// works (the PeekMessage/DispatchMessage loop of a progress report). The
// libraries that do long work know no toolkit; the program's toolkit layer
// installs the hook that runs its event loop once.

namespace platform {

using MessagePumpHook = void (*)();

// Installs the hook (null removes it) and returns the previous one.
MessagePumpHook SetMessagePumpHook(MessagePumpHook hook);

// Dispatches every waiting message of the calling thread through the hook;
// does nothing without one.
void PumpThreadMessages();

}  // namespace platform
