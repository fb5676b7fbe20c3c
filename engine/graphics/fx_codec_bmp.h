#pragma once

// Windows BMP into and out of CFX_DIBitmap.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/fx_codec.h"

// Decodes a BMP: core and info headers up to V5; 1, 4 and 8 bits with a
// palette (also RLE4 and RLE8), 16, 24 and 32 bits (also with bit fields and
// an alpha mask); bottom-up or top-down. pAttr, when given, receives the
// pixels per metre. Null for bad or truncated data.
std::unique_ptr<CFX_DIBitmap> FXCodec_BmpDecode(const uint8_t* pData, size_t size,
                                                CFX_DIBAttribute* pAttr = nullptr);

// Encodes a bitmap: gray as 8 bits with a gray palette, opaque colour as 24
// bits, ARGB as 32 bits with an alpha mask (V4 header). The pixels per metre
// come from pAttr (inch and centimetre values are converted). FALSE on
// failure.
BOOL FXCodec_BmpEncode(const CFX_DIBitmap* pBitmap, const CFX_DIBAttribute* pAttr,
                       std::vector<uint8_t>* pOut);
