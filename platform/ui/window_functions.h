#pragma once

// Window calls in their Win32 shapes over our window handles: dialogs and
// other MessageWindow widgets have handles of their own, their controls get
// one on demand (ControlWindow). Only for the UI thread.

#include <vector>

#include "engine/core/CFX_WideString.h"
#include "platform/ui/win_ui_types.h"

class QWidget;

namespace platform {

// The handle of a widget (made on first use for a control) and the widget
// behind a handle.
HWND WindowFromWidget(QWidget* widget);
QWidget* WidgetFromWindow(HWND hwnd);

// Procedure chains (see MessageWindow).
LONG_PTR GetWindowLongPtrW(HWND hwnd, int index);
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value);
LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// What a window does with a message nobody handled: WM_CLOSE destroys the
// window; everything else answers 0.
LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Ends the thread's message loops (all nested loops of the UI thread) once
// the messages already queued have run.
void PostQuitMessage(int exitCode);

// Sends WM_DESTROY and WM_NCDESTROY through the window's procedure, takes the
// handle out of use and deletes the widget once control returns to the
// event loop. FALSE when the handle names no window.
BOOL DestroyWindow(HWND hwnd);

// Family.
HWND GetParent(HWND hwnd);
// The control of a dialog by id, null when there is none.
HWND GetDlgItem(HWND dialog, int id);
// The control id of a dialog control (0 for a window that is none).
int GetDlgCtrlID(HWND hwnd);
// Every window below `hwnd` that carries a control id or is a window of its
// own, in creation order (what EnumChildWindows visits).
std::vector<HWND> EnumChildWindows(HWND hwnd);
// The edit field of a combo box with an edit field, null otherwise.
HWND GetComboBoxEdit(HWND comboBox);

// Texts and states.
BOOL SetWindowTextW(HWND hwnd, const FX_WCHAR* text);
CFX_WideString GetWindowTextW(HWND hwnd);
BOOL SetDlgItemTextW(HWND dialog, int id, const FX_WCHAR* text);
CFX_WideString GetDlgItemTextW(HWND dialog, int id);
// BST_CHECKED (1) or BST_UNCHECKED (0) on check boxes and radio buttons.
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// TRUE when the window was disabled before.
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
// Gives the window the keyboard focus (it gets it when its top-level window
// is active); answers the window that had it.
HWND SetFocus(HWND hwnd);
HWND GetFocus();
constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;
// TRUE when the window was visible before.
BOOL ShowWindow(HWND hwnd, int command);
BOOL IsWindowVisible(HWND hwnd);

// Geometry: window rectangles on the screen, client rectangles and moves in
// the parent's client coordinates.
BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL ScreenToClient(HWND hwnd, POINT* point);
BOOL ClientToScreen(HWND hwnd, POINT* point);
BOOL PtInRect(const RECT* rect, POINT point);

// The colour a dialog's background has.
COLORREF GetWindowColor();
// Single-line edits (the windowsx.h helpers): the selection as start in the
// low and end in the high word; setting it (-1 as end: to the end); the
// selection replaced by text, as one step the user can undo; the most
// characters the user may type.
DWORD Edit_GetSel(HWND edit);
void Edit_SetSel(HWND edit, int start, int end);
void Edit_ReplaceSel(HWND edit, const FX_WCHAR* text);
void Edit_LimitText(HWND edit, int limit);

// Brushes of the control-colour messages: a colour in a handle.
HBRUSH CreateSolidBrush(COLORREF color);
// A brush that paints nothing (transparent backgrounds); never deleted.
HBRUSH GetNullBrush();
BOOL DeleteBrush(HBRUSH brush);
COLORREF GetBrushColor(HBRUSH brush);

}  // namespace platform
