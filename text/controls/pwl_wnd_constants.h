#pragma once

// Window styles common to every windowless control (the high 16 bits of the
// create flags; the low 16 bits are each control's own) and the notify codes
// between child and parent controls.

#include <cstddef>
#include <cstdint>

#include "engine/graphics/CFX_FloatRect.h"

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

// Styles of the edit controls and labels (their own low 16 bits).
constexpr uint32_t PWL_EDIT_MULTILINE = 0x0001;
constexpr uint32_t PWL_EDIT_PASSWORD = 0x0002;
constexpr uint32_t PWL_EDIT_LEFT = 0x0004;
constexpr uint32_t PWL_EDIT_RIGHT = 0x0008;
constexpr uint32_t PWL_EDIT_CENTER = 0x0010;
constexpr uint32_t PWL_EDIT_TOP = 0x0020;
constexpr uint32_t PWL_EDIT_BOTTOM = 0x0040;
constexpr uint32_t PWL_EDIT_MIDDLE = 0x0080;
constexpr uint32_t PWL_EDIT_COMB = 0x0100;
constexpr uint32_t PWL_EDIT_AUTOSCROLL = 0x0200;
constexpr uint32_t PWL_EDIT_AUTORETURN = 0x0400;
constexpr uint32_t PWL_EDIT_UNDO = 0x0800;
constexpr uint32_t PWL_EDIT_RICH = 0x1000;
constexpr uint32_t PWL_EDIT_SPELLCHECK = 0x2000;
constexpr uint32_t PWL_EDIT_TEXTOVERFLOW = 0x4000;
constexpr uint32_t PWL_EDIT_NOCOPY = 0x8000;

// The record of PWL_NOTIFY_SETCARET.
struct PWL_CaretInfo {
  bool bVisible = false;
  CFX_PointF ptHead;
  CFX_PointF ptFoot;
};

// A point as the argument of PWL_NOTIFY_LBUTTONDOWN/UP between a field
// control and its parent: truncated y in the high 16 bits, x in the low.
inline intptr_t PWL_PackPoint(const CFX_PointF& point) {
  const uint32_t x = static_cast<uint32_t>(static_cast<int32_t>(point.x));
  const uint32_t y = static_cast<uint32_t>(static_cast<int32_t>(point.y));
  return static_cast<intptr_t>(static_cast<int32_t>(y << 16 | (x & 0xFFFF)));
}

// Width of a control's vertical scroll bar while it is shown.
constexpr float PWL_SCROLLBAR_WIDTH = 12.0f;
