#pragma once

// Where window handles, frames, accelerators and engine bitmaps meet Qt for
// the user-interface objects: a handle names a platform::MessageWindow, and a
// frame is a MessageWindow that also implements IReader_FrameWnd.

#include <QIcon>
#include <QImage>
#include <QKeySequence>

#include "api/IReader_FrameWnd.h"

class QWidget;

// The widget behind a handle, null when the window is gone or no widget.
QWidget* WidgetFromHWnd(HWND hWnd);
// The handle of a widget that is a MessageWindow, else null.
HWND HWndFromWidget(QWidget* pWidget);
// The frame behind a handle, null when the window is no frame.
IReader_FrameWnd* FrameFromHWnd(HWND hWnd);
// The frame whose top-level window holds the widget, null when none.
IReader_FrameWnd* FrameOfWidget(QWidget* pWidget);

// The key combination of an accelerator (FVIRTKEY with a virtual-key code,
// plus Ctrl, Shift and Alt), empty when the key has no Qt key.
QKeySequence AccelToKeySequence(const PDE_Accel& accel);
// The accelerator's text as the platform shows key combinations ("Ctrl+O").
CFX_WideString AccelDisplayText(const PDE_Accel& accel);

// A copy of an engine bitmap as a 32-bit image; null for null.
QImage ImageFromBitmap(const CFX_DIBitmap* pBitmap);
// The menu image list shared by every menu item: the 16-px image and its
// 24-px copy (and 2x pixmaps when the image is given at twice the size)
// under one index. Returns the index, -1 for a null image.
int AddMenuImage(const QImage& image16);
QIcon GetMenuImage(int index);
