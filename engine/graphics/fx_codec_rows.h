#pragma once

// Pixel rows exchanged between the codecs and CFX_DIBitmap. A packed row has
// 1 (gray), 2 (gray, alpha), 3 (R, G, B) or 4 (R, G, B, A) bytes per pixel.

#include <cstdint>
#include <memory>

#include "engine/graphics/CFX_DIBitmap.h"

namespace engine::detail {

// Largest image the decoders accept: 2^28 pixels, 65535 on a side.
bool CodecSizeOk(int64_t width, int64_t height);

// The packed layout that keeps all of a bitmap: 1 for gray and masks, 3 for
// opaque colour, 4 for ARGB.
int CodecChannelsOf(const CFX_DIBitmap* pBitmap);

// One row of the bitmap as packed bytes with the given channels (1, 3 or 4);
// colour turns gray by its luminance, gray is repeated into R, G and B,
// missing alpha is 255.
void ReadBitmapRow(const CFX_DIBitmap* pBitmap, int y, int channels, uint8_t* pOut);

// A bitmap for decoded rows of the given channels: gray for 1, RGB for 3,
// ARGB for 2 and 4. Null for a bad size or when memory runs out.
std::unique_ptr<CFX_DIBitmap> CreateCodecBitmap(int width, int height, int channels);

// Stores a packed row (1, 2, 3 or 4 channels) in row y of a bitmap made by
// CreateCodecBitmap.
void WriteBitmapRow(CFX_DIBitmap* pBitmap, int y, int channels, const uint8_t* pIn);

}  // namespace engine::detail
