#pragma once

// Whole rows of pixels converted between the layouts pages are drawn in.

#include <cstdint>

// A row of 24-bit pixels (B, G, R) to opaque 32-bit ones (B, G, R, 0xFF).
// Reads exactly width * 3 bytes and writes width * 4.
void FXDIB_CopyRgbRowToRgb32(const uint8_t* src, uint8_t* dst, int width);
