#pragma once

// Memory device contexts over the GDI bitmap handles of gdi_bitmap.h: the
// few drawing calls a driver makes on a bitmap compatible with the screen
// (select a bitmap, brush and pen, paint a rectangle, stretch a DIB into it
// and read it back as a DIB). The screen is a 24-bit device, so a compatible
// bitmap is a 24-bit CFX_DIBitmap (bytes B, G, R). Handles carry their GDI
// kind in the top byte like bitmap handles; DeleteObject (gdi_bitmap.h)
// frees brushes and pens too.

#include <cstdint>

#include "engine/core/fx_system.h"
#include "platform/ddi/gdi_bitmap.h"

namespace platform {

using HDC = uint32_t;
using HBRUSH = uint32_t;
using HPEN = uint32_t;
using COLORREF = uint32_t;  // 0x00BBGGRR

struct BITMAPINFOHEADER {
  uint32_t biSize = 40;
  int32_t biWidth = 0;
  int32_t biHeight = 0;  // negative: rows top-down
  uint16_t biPlanes = 1;
  uint16_t biBitCount = 0;
  uint32_t biCompression = 0;  // BI_RGB only
  uint32_t biSizeImage = 0;
  int32_t biXPelsPerMeter = 0;
  int32_t biYPelsPerMeter = 0;
  uint32_t biClrUsed = 0;
  uint32_t biClrImportant = 0;
};

struct RGBQUAD {
  uint8_t rgbBlue, rgbGreen, rgbRed, rgbReserved;
};

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

constexpr uint32_t BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr DWORD SRCCOPY_ROP = 0x00CC0020;
constexpr int PS_SOLID = 0;

// The screen's context (hwnd null); released with ReleaseDC.
HDC GetDC(void* hwnd);
int ReleaseDC(void* hwnd, HDC hdc);
// A memory context; it starts with a 1 x 1 bitmap selected.
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
// A bitmap of the screen's depth (24 bits), zero-filled; 0 for a bad size.
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
// Tagged so its exported name differs from the window layer's brush of the
// same name and signature: a process loading both libraries must not bind
// one's calls to the other's handles.
[[gnu::abi_tag("gdi")]] HBRUSH CreateSolidBrush(COLORREF color);
HPEN CreatePen(int style, int width, COLORREF color);
// Selects a bitmap, brush or pen into a memory context and answers the one
// it replaces (0 on failure).
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
// Fills the rectangle (right and bottom exclusive) with the brush and
// outlines it with the pen.
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
// Copies a 24-bit BI_RGB DIB (rows padded to 4 bytes, top-down for a
// negative height) into the selected bitmap, stretched nearest-pixel from
// the source rectangle to the destination rectangle and cut to the bitmap.
// SRCCOPY only. Answers the number of rows copied (0 on failure).
int StretchDIBits(HDC hdc, int xDest, int yDest, int destWidth, int destHeight, int xSrc,
                  int ySrc, int srcWidth, int srcHeight, const void* bits,
                  const BITMAPINFO* info, UINT usage, DWORD rop);
// Reads rows of a bitmap as a 24-bit DIB. With null bits fills in the
// header (size, planes, depth, image size) and answers the row count.
int GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info,
              UINT usage);

// For DeleteObject: frees a brush or pen handle; FALSE for anything else.
BOOL DeleteDrawingObject(HGDIOBJ handle);

}  // namespace platform
