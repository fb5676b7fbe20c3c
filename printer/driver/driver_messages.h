#pragma once

// The driver's message boxes: the caption is language text 3211, the box is
// shown on a thread of its own and waited for.

#include "engine/core/fx_system.h"
#include "platform/win_window_types.h"

// The button pressed; -1 without the print core or its language object.
int ShowDriverMessage(HWND owner, const FX_WCHAR* text, UINT flags);
// The same with a narrow text (the caption is converted to the ANSI code
// page first).
int ShowDriverMessageA(HWND owner, const char* text, UINT flags);
