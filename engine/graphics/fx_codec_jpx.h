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

// The samples of a JP2 file or a raw J2K codestream as they are coded, up to
// four components (gray, RGB, CMYK or colour with alpha) interleaved, 8 bits
// each (other precisions scaled). False for bad or truncated data.
struct FXCodec_JpxSamples {
  int width = 0;
  int height = 0;
  int components = 0;
  std::vector<uint8_t> samples;
};
bool FXCodec_JpxDecodeSamples(const uint8_t* pData, size_t size, FXCodec_JpxSamples* pOut);

// What the header of a JP2 file or a raw J2K codestream says of its image,
// read without decoding it.
struct FXCodec_JpxInfo {
  int width = 0;
  int height = 0;
  int components = 0;
  int bitsPerComponent = 0;  // 0 when the components differ
  bool sign = false;         // signed samples
  bool codestream = false;   // a raw codestream: no colour information
  bool palette = false;      // a palette box maps the components
  bool channels = false;     // a channel definition box (opacity, order)
  // The colour space box (colr): an enumerated space (16 sRGB, 17 greyscale,
  // 18 sYCC, 12 CMYK, ...), -1 for an ICC profile or another method, 0 for
  // none.
  int colourSpace = 0;
};

// Reads the header; false when the data is not JPEG 2000 or its header is
// damaged or gives no picture.
bool FXCodec_JpxReadHeader(const uint8_t* pData, size_t size, FXCodec_JpxInfo* pInfo);

// Encodes a bitmap as a JP2 file with square tiles of the given edge (0: one
// tile; tiles never exceed the image). rate is the quality value the export
// settings hand over, in bits per pixel: 0 or less gives lossless coding
// (reversible 5/3 wavelet); a positive rate gives irreversible coding
// compressed to about that many bits per pixel. FALSE on failure.
BOOL FXCodec_JpxEncode(const CFX_DIBitmap* pBitmap, int tileSize, double rate,
                       std::vector<uint8_t>* pOut);
