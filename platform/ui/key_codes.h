#pragma once

// Keyboard input in the system's terms: Windows virtual-key codes, WM_CHAR
// character codes and GetKeyState, from Qt key events and modifier state.

#include <functional>

#include "platform/ui/win_ui_types.h"

class QKeyEvent;

namespace platform {

// Virtual-key codes the system uses.
constexpr UINT VK_LBUTTON = 0x01;
constexpr UINT VK_RBUTTON = 0x02;
constexpr UINT VK_MBUTTON = 0x04;
constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_CLEAR = 0x0C;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_MENU = 0x12;
constexpr UINT VK_PAUSE = 0x13;
constexpr UINT VK_CAPITAL = 0x14;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_SNAPSHOT = 0x2C;
constexpr UINT VK_INSERT = 0x2D;
constexpr UINT VK_DELETE = 0x2E;
constexpr UINT VK_HELP = 0x2F;
// '0'..'9' are 0x30..0x39 and 'A'..'Z' are 0x41..0x5A.
constexpr UINT VK_LWIN = 0x5B;
constexpr UINT VK_RWIN = 0x5C;
constexpr UINT VK_APPS = 0x5D;
constexpr UINT VK_NUMPAD0 = 0x60;
constexpr UINT VK_MULTIPLY = 0x6A;
constexpr UINT VK_ADD = 0x6B;
constexpr UINT VK_SEPARATOR = 0x6C;
constexpr UINT VK_SUBTRACT = 0x6D;
constexpr UINT VK_DECIMAL = 0x6E;
constexpr UINT VK_DIVIDE = 0x6F;
constexpr UINT VK_F1 = 0x70;
constexpr UINT VK_F24 = 0x87;
constexpr UINT VK_NUMLOCK = 0x90;
constexpr UINT VK_SCROLL = 0x91;
constexpr UINT VK_OEM_1 = 0xBA;       // ;:
constexpr UINT VK_OEM_PLUS = 0xBB;    // =+
constexpr UINT VK_OEM_COMMA = 0xBC;   // ,<
constexpr UINT VK_OEM_MINUS = 0xBD;   // -_
constexpr UINT VK_OEM_PERIOD = 0xBE;  // .>
constexpr UINT VK_OEM_2 = 0xBF;       // /?
constexpr UINT VK_OEM_3 = 0xC0;       // `~
constexpr UINT VK_OEM_4 = 0xDB;       // [{
constexpr UINT VK_OEM_5 = 0xDC;       // \|
constexpr UINT VK_OEM_6 = 0xDD;       // ]}
constexpr UINT VK_OEM_7 = 0xDE;       // '"

// The virtual-key code of a Qt key (Qt::Key value), 0 when it has none.
// `keypad` picks the numeric-keypad codes for digits and operators.
UINT QtKeyToVirtualKey(int qtKey, bool keypad = false);
// The Qt key of a virtual-key code, 0 when it has none.
int VirtualKeyToQtKey(UINT vk);
UINT VirtualKeyOfEvent(const QKeyEvent& event);

// The WM_CHAR code a key press produces, 0 when it produces none: Ctrl+A..Z
// give 1..26, Backspace 8, Tab 9, Enter 13, Esc 27, otherwise the first
// UTF-16 code unit of the typed text.
FX_WCHAR CharCodeOfEvent(const QKeyEvent& event);
FX_WCHAR CharCodeOf(int qtKey, int qtModifiers, const char16_t* text);

// The flags word of a key message (HIWORD of its lParam, the nFlags of
// OnKeyDown): bits 0-7 the scan code, bit 8 extended key, bit 13 Alt held,
// bit 14 the key was already down (auto-repeat), bit 15 released.
WORD KeyMessageFlags(const QKeyEvent& event);

// GetKeyState: bit 15 (the sign bit) set while the key is down, bit 0 the
// toggle state. Shift, Ctrl and Alt come from the application's current
// modifier state, the mouse buttons from its button state; Insert's toggle
// is the one kept by NoteKeyPress.
SHORT GetKeyState(UINT vk);
// Records a key press; Insert flips the overwrite toggle.
void NoteKeyPress(UINT vk);
// Watches the application's key presses so that the Insert toggle follows
// every press of Insert (repeats excluded). Idempotent; needs a running
// application.
void InstallKeyStateTracker();
BOOL IsInsertToggled();
void SetInsertToggled(BOOL on);
// Lets tests supply the modifier state (a Qt::KeyboardModifiers value);
// an empty function restores the application's.
void SetModifierSource(std::function<int()> source);

}  // namespace platform
