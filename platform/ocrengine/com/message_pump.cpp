/*
 * Keeps one process-wide hook in an atomic, so installing and pumping may happen on different
 * threads.
 */
#include "platform/ocrengine/com/message_pump.h"

#include <atomic>

namespace platform {
namespace {
std::atomic<MessagePumpHook> g_Hook{nullptr};
}

MessagePumpHook SetMessagePumpHook(MessagePumpHook hook) { return g_Hook.exchange(hook); }

void PumpThreadMessages() {
  if (MessagePumpHook hook = g_Hook.load()) hook();
}

}  // namespace platform
