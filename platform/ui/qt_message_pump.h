#pragma once

// Qt's share of the message-pump hook (platform/ocrengine/com/message_pump.h):
// libraries without Qt that report progress from long calls (the OCR
// adapter) let the program's Qt events run through it.

namespace platform {

// Makes PumpThreadMessages process the waiting Qt events when it is called
// on the thread of the running Qt application (elsewhere it does nothing).
// A host that loads such a library calls this once after making its
// application object.
void InstallQtMessagePump();

}  // namespace platform
