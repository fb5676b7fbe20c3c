#pragma once

// Window handles for widgets: the handle the system's code passes around
// (HWND) and the Qt widget behind it, with the two window calls that code
// makes on any window: repainting part of it and mapping client points to
// the screen. Handles are never reused; a handle whose widget was destroyed
// finds nothing. UI thread only.

#include "platform/ui/win_ui_types.h"

class QWidget;

namespace platform {

struct WinRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// The widget's handle, made on first call; null for a null widget.
HWND GetWidgetHandle(QWidget* widget);
// Ties an existing handle (a MessageWindow's) to its widget, so that one
// window has one handle.
void AssociateWidget(HWND hwnd, QWidget* widget);
// The widget behind a handle (a message window that is a widget counts);
// null when unknown or destroyed.
QWidget* GetHandleWidget(HWND hwnd);

// Schedules a repaint of a client rectangle (the whole client area for
// null). FALSE when the handle has no widget.
BOOL InvalidateRect(HWND hwnd, const WinRect* rect);
// Client pixels to screen pixels, in place. FALSE when the handle has no
// widget.
BOOL ClientToScreen(HWND hwnd, int32_t* x, int32_t* y);

}  // namespace platform
