#pragma once

// GDI bitmap handles (HBITMAP) over CFX_DIBitmap: the form in which callers
// hand page images to the OCR engine. A handle is a 32-bit value that names a
// bitmap kept in one table per process (this library is shared, so every
// module sees the same table). The bitmap lives until DeleteObject.
//
// Handle values carry the GDI object kind in their top byte (0x85 for a
// bitmap), so the top bit of every bitmap handle is set: a caller that widens
// a handle to 64 bits must sign-extend it, and the engine takes the low 32
// bits back.

#include <cstdint>
#include <memory>

#include "engine/core/fx_system.h"
#include "engine/graphics/fx_dib.h"

class CFX_DIBitmap;

namespace platform {

using HGDIOBJ = uint32_t;
using HBITMAP = uint32_t;

// What GetObject reports for a bitmap (the Windows BITMAP record).
struct BITMAP {
  LONG bmType = 0;        // always 0
  LONG bmWidth = 0;
  LONG bmHeight = 0;
  LONG bmWidthBytes = 0;  // bytes per row
  WORD bmPlanes = 1;
  WORD bmBitsPixel = 0;   // 8, 24 or 32
  void* bmBits = nullptr; // the pixel rows, top row first
};

// A new handle for `bitmap` (taken over). 0 for an empty or null bitmap.
HBITMAP CreateBitmapHandle(std::unique_ptr<CFX_DIBitmap> bitmap);

// CreateBitmap: a bitmap of the size whose rows (top row first, each padded
// to a multiple of 2 bytes) are copied from `bits` when given, else zero.
// 1 bit per pixel (a set bit is white, as in a monochrome GDI bitmap) becomes
// 8-bit gray; 8 is gray, 24 is B, G, R and 32 is B, G, R, unused. 0 for
// another depth, more than one plane or a bad size.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);

// The bitmap behind a handle, shared with the table so it stays valid even if
// the handle is deleted meanwhile; null for a handle that names no bitmap.
std::shared_ptr<CFX_DIBitmap> GetBitmapFromHandle(HBITMAP handle);

// GetObject: copies the BITMAP record of a bitmap handle into `buffer` (at
// most `size` bytes) and returns the number of bytes copied; with a null
// buffer returns the record's size. 0 for an unknown handle.
int GetObject(HGDIOBJ handle, int size, void* buffer);

// DeleteObject: forgets the handle (the bitmap goes when its last user lets
// go of it). FALSE for a handle that names nothing.
BOOL DeleteObject(HGDIOBJ handle);

// Number of live bitmap handles (for leak checks).
int CountBitmapHandles();

}  // namespace platform
