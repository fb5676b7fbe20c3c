#pragma once

// TIFF into and out of CFX_DIBitmap (libtiff), one page or many.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/fx_codec.h"

// Compression tag values the encoder accepts.
constexpr int FXCODEC_TIFF_NONE = 1;
constexpr int FXCODEC_TIFF_LZW = 5;
constexpr int FXCODEC_TIFF_JPEG = 7;
constexpr int FXCODEC_TIFF_DEFLATE = 8;
constexpr int FXCODEC_TIFF_PACKBITS = 32773;

// Number of pages (image directories) in TIFF data; 0 when it is not a
// readable TIFF.
int FXCodec_TiffPageCount(const uint8_t* pData, size_t size);

// Decodes every page, in file order. pAttrs, when given, receives each page's
// resolution (inch or centimetre). FALSE, with nothing returned, when the
// data or any page is bad or truncated.
BOOL FXCodec_TiffDecode(const uint8_t* pData, size_t size,
                        std::vector<std::unique_ptr<CFX_DIBitmap>>* pPages,
                        std::vector<CFX_DIBAttribute>* pAttrs = nullptr);

// Encodes the bitmaps as the pages of one TIFF file (8-bit gray, RGB or RGBA
// with unassociated alpha). pAttrs may be null or hold one record per page
// (a null entry writes no resolution). compression is one of the values
// above; JPEG applies to pages without alpha only (others use LZW). FALSE on
// failure or for an empty page list.
BOOL FXCodec_TiffEncode(const CFX_DIBitmap* const* pPages, int count,
                        const CFX_DIBAttribute* const* pAttrs, int compression,
                        std::vector<uint8_t>* pOut);
