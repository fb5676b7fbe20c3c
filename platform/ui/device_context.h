#pragma once

// Device contexts that paint with a QPainter: what WM_DRAWITEM hands an
// owner-drawn button or static, and the few drawing calls the owners make
// with it (fill, frame, draw a bitmap).

#include "engine/core/fx_system.h"
#include "platform/ui/win_ui_types.h"
#include "platform/win_types.h"

class CFX_DIBitmap;
class QPainter;

namespace platform {

// A context over the painter (observed; it must outlive the context).
HDC CreatePainterDC(QPainter* painter);
void DeletePainterDC(HDC hdc);

// FillRect and FrameRect: the rectangle (right and bottom exclusive) filled,
// or outlined one pixel wide, with the brush's colour. 0 without a context,
// rectangle or brush.
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush);

// The bitmap stretched onto the rectangle (StretchDIBits with SRCCOPY).
BOOL DrawDIBitmap(HDC hdc, const RECT& dest, const CFX_DIBitmap* bitmap);
// A bitmap of the module's resources (LoadBitmap and a copy to the
// rectangle). FALSE when the module has no such image.
BOOL DrawResourceBitmap(HDC hdc, HANDLE hInstance, UINT id, const RECT& dest);

}  // namespace platform
