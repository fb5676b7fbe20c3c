#pragma once

// JPEG 2000 into and out of CFX_DIBitmap (OpenJPEG).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/graphics/CFX_DIBitmap.h"

// Decodes a JP2 file or a raw J2K codestream: 1 component gives gray, 2 gray
// with alpha, 3 RGB, 4 RGB with alpha; other precisions are scaled to 8
// bits. Null for bad or truncated data.
std::unique_ptr<CFX_DIBitmap> FXCodec_JpxDecode(const uint8_t* pData, size_t size);

// Encodes a bitmap as a JP2 file with square tiles of the given edge (0: one
// tile; tiles never exceed the image). rate is the quality value the export
// settings hand over, in bits per pixel: 0 or less gives lossless coding
// (reversible 5/3 wavelet); a positive rate gives irreversible coding
// compressed to about that many bits per pixel. FALSE on failure.
BOOL FXCodec_JpxEncode(const CFX_DIBitmap* pBitmap, int tileSize, double rate,
                       std::vector<uint8_t>* pOut);
