#pragma once

// Timing of mouse input as the desktop sets it (GetDoubleClickTime): the
// longest interval between two clicks that still make a double click.

#include "platform/ui/win_ui_types.h"

namespace platform {

// Milliseconds; the desktop's setting through Qt's style hints, 500 without a
// GUI application.
UINT GetDoubleClickTime();
// Fixes the interval (tests); 0 returns to the desktop's setting.
void SetDoubleClickTime(UINT ms);

}  // namespace platform
