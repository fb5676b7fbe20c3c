#pragma once

// Window styles common to every windowless control (the high 16 bits of the
// create flags; the low 16 bits are each control's own) and the notify codes
// between child and parent controls.

#include <cstdint>

constexpr uint32_t PWL_STYLE_CHILDMATRIX = 0x80000000;
constexpr uint32_t PWL_STYLE_BORDER = 0x40000000;
constexpr uint32_t PWL_STYLE_BACKGROUND = 0x20000000;
constexpr uint32_t PWL_STYLE_VSCROLL = 0x08000000;
constexpr uint32_t PWL_STYLE_VISIBLE = 0x04000000;
constexpr uint32_t PWL_STYLE_READONLY = 0x01000000;
constexpr uint32_t PWL_STYLE_AUTOFONTSIZE = 0x00800000;
constexpr uint32_t PWL_STYLE_PRESSOPAQUE = 0x00400000;
constexpr uint32_t PWL_STYLE_NOCLIP = 0x00200000;
constexpr uint32_t PWL_STYLE_RTL = 0x00020000;
constexpr uint32_t PWL_STYLE_AUTOFONTSIZEALLSTEPS = 0x00010000;

constexpr uint32_t PWL_NOTIFY_ADDCHILD = 0;
constexpr uint32_t PWL_NOTIFY_REMOVECHILD = 1;
// lParam points to a PWL_ScrollInfo.
constexpr uint32_t PWL_NOTIFY_SETSCROLLINFO = 2;
// lParam points to a float content position.
constexpr uint32_t PWL_NOTIFY_SETSCROLLPOS = 3;
// wParam the bar type, lParam points to the float content position.
constexpr uint32_t PWL_NOTIFY_SCROLLPOSCHANGED = 4;
// From a scroll-bar button to its bar; lParam points to the point.
constexpr uint32_t PWL_NOTIFY_LBUTTONDOWN = 5;
constexpr uint32_t PWL_NOTIFY_LBUTTONUP = 6;
constexpr uint32_t PWL_NOTIFY_MOUSEMOVE = 7;
constexpr uint32_t PWL_NOTIFY_REMEASURE = 8;
// lParam points to the caret record: visible flag, head and foot points.
constexpr uint32_t PWL_NOTIFY_SETCARET = 9;
constexpr uint32_t PWL_NOTIFY_CONTENTSCHANGED = 11;

// Width of a control's vertical scroll bar while it is shown.
constexpr float PWL_SCROLLBAR_WIDTH = 12.0f;
