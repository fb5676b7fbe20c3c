#pragma once

// What pointer tools show and hold on a window, by window handle: the cursor
// (from the program's cursor resources), the mouse capture, the pointer
// position and a rubber-band rectangle the window paints at the end of its
// paint event.

#include "platform/ui/win_ui_types.h"

class QPainter;
class QWidget;

namespace platform {

// Shows the program's cursor resource `id` over the window; FALSE when the
// window does not exist. The id is kept even when the resource is missing.
BOOL SetWindowResourceCursor(HWND hwnd, UINT id);
// The id last set on the window, 0 for none.
UINT GetWindowResourceCursor(HWND hwnd);
// Shows a standard cursor shape (a Qt::CursorShape) over the window unless
// it shows it already; FALSE when the window does not exist.
BOOL SetWindowShapeCursor(HWND hwnd, int shape);

// The window that receives the pointer's input until released; the previous
// one is returned.
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();

// The pointer in screen coordinates.
BOOL GetCursorPos(POINT* point);

// The window's marquee: a dotted rectangle XOR-ed in grey 0x7F7F7F (drawn
// twice it is gone). Null clears it.
void SetWindowMarquee(HWND hwnd, const RECT* rect);
// TRUE with the rectangle while the window shows a marquee.
BOOL GetWindowMarquee(HWND hwnd, RECT* rect);
// The window's text caret: a rectangle that blinks by a timer, painted
// inverted with the window. Null hides it.
void SetWindowCaret(HWND hwnd, const RECT* rect);
// TRUE with the rectangle while the window shows a caret.
BOOL GetWindowCaret(HWND hwnd, RECT* rect);
// Draws the window's marquee and caret; the window calls it last in its
// paint event.
void PaintWindowFeedback(QWidget* widget, QPainter& painter);

}  // namespace platform
