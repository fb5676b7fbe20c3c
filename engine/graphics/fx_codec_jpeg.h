#pragma once

// JPEG into and out of CFX_DIBitmap (libjpeg).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/fx_codec.h"

// Decodes a baseline or progressive JPEG (gray, YCbCr, RGB, CMYK or YCCK).
// pAttr, when given, receives the JFIF density (inch, centimetre or none).
// Null for bad or truncated data.
std::unique_ptr<CFX_DIBitmap> FXCodec_JpegDecode(const uint8_t* pData, size_t size,
                                                 CFX_DIBAttribute* pAttr = nullptr);

// Encodes a bitmap with the quality (0 to 100, clamped): gray bitmaps as
// one-component JPEG, colour as YCbCr; transparency is flattened onto white.
// The JFIF density comes from pAttr (metres are written as dots per inch).
// FALSE on failure.
BOOL FXCodec_JpegEncode(const CFX_DIBitmap* pBitmap, int quality,
                        const CFX_DIBAttribute* pAttr, std::vector<uint8_t>* pOut);
