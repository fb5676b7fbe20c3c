#pragma once

// GIF into and out of CFX_DIBitmap (giflib).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/graphics/CFX_DIBitmap.h"

// Decodes the first frame of a GIF onto a canvas of the logical screen size.
// A frame with a transparent colour (or one that does not cover the screen)
// gives ARGB, otherwise RGB. Null for bad or truncated data.
std::unique_ptr<CFX_DIBitmap> FXCodec_GifDecode(const uint8_t* pData, size_t size);

// Encodes a bitmap as a one-frame GIF89a with an 8-bit palette: exact when the
// image has at most 256 colours (gray images always are), otherwise reduced
// by median cut. Pixels less than half opaque become the transparent colour.
// FALSE on failure.
BOOL FXCodec_GifEncode(const CFX_DIBitmap* pBitmap, std::vector<uint8_t>* pOut);
