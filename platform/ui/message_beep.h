#pragma once

// MessageBeep: the system sound of a message-box kind. On the desktop the
// kinds are events of the freedesktop sound theme, played by the desktop's
// event-sound player (canberra-gtk-play) when it is installed; otherwise,
// and for the simple beep, the display's bell rings.

#include <functional>

#include "platform/win_types.h"

namespace platform {

// 0 (MB_OK) the default sound, MB_ICONHAND, MB_ICONQUESTION,
// MB_ICONEXCLAMATION, MB_ICONASTERISK their sounds; 0xFFFFFFFF (and any
// other value) the simple beep. Returns at once; the sound plays on.
void MessageBeep(UINT type);

// The sound-theme event of a kind ("dialog-warning" ...), or null for the
// simple beep.
const char* MessageBeepSoundName(UINT type);

// Where MessageBeep goes: tests record the kinds instead of sounding them.
// An empty handler restores the sound.
using MessageBeepHandler = std::function<void(UINT type)>;
void SetMessageBeepHandler(MessageBeepHandler handler);

}  // namespace platform
