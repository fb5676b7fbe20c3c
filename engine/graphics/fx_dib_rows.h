#pragma once

// Whole rows of pixels converted between the layouts pages are drawn in.

#include <cstdint>
#include <vector>

#include "engine/core/fx_system.h"
#include "engine/graphics/CFX_FloatRect.h"

class CFX_DIBitmap;

// A row of 24-bit pixels (B, G, R) to opaque 32-bit ones (B, G, R, 0xFF).
// Reads exactly width * 3 bytes and writes width * 4.
void FXDIB_CopyRgbRowToRgb32(const uint8_t* src, uint8_t* dst, int width);

// Fills a 32-bit bitmap with `argb` everywhere but inside the rectangles
// (in its pixels), row by row: each row is filled from its left edge to
// the first rectangle it meets, between them and after the last.
void FXDIB_FillAround(CFX_DIBitmap* pBitmap, const std::vector<FX_RECT>& holes, FX_ARGB argb);
