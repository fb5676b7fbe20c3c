#pragma once

// PNG into and out of CFX_DIBitmap (libpng).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/fx_codec.h"

// Decodes a PNG (any bit depth, palette, interlaced or not). pAttr, when
// given, receives the pHYs resolution (unit metre, or none for an aspect
// ratio). Null for bad or truncated data.
std::unique_ptr<CFX_DIBitmap> FXCodec_PngDecode(const uint8_t* pData, size_t size,
                                                CFX_DIBAttribute* pAttr = nullptr);

// Encodes a bitmap as 8-bit gray, RGB or RGBA PNG, Adam7-interlaced when
// bInterlace is set, with a pHYs chunk when pAttr holds a resolution (inch and
// centimetre values are converted to pixels per metre). FALSE on failure.
BOOL FXCodec_PngEncode(const CFX_DIBitmap* pBitmap, BOOL bInterlace,
                       const CFX_DIBAttribute* pAttr, std::vector<uint8_t>* pOut);
