#pragma once

// The image encoders of the page export (the engine's PNG, JPEG, TIFF, BMP
// and JPEG 2000 codecs), owned by the conversion module. An encoder can be
// missing (tests take one out): the export then says so for the file it
// could not write.

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "engine/graphics/fx_codec.h"

class CFX_DIBitmap;

// What the encoders take beside the bitmap and its resolution.
struct ExportEncodeOptions {
  int pngInterlace = 0;
  int jpegQuality = 76;
  int jpxTileSize = 256;
  double jpxRate = 1.3;
};

class CExport_CodecManager {
 public:
  using Encoder = std::function<BOOL(const CFX_DIBitmap* pBitmap, const CFX_DIBAttribute* pAttr,
                                     const ExportEncodeOptions& options, std::vector<uint8_t>* pOut)>;
  using PagesEncoder = std::function<BOOL(const CFX_DIBitmap* const* pPages, int count,
                                          const CFX_DIBAttribute* const* pAttrs, std::vector<uint8_t>* pOut)>;

  CExport_CodecManager();

  // Whether the format (ExportImageFormat) has an encoder.
  bool HasEncoder(int format) const;
  BOOL Encode(int format, const CFX_DIBitmap* pBitmap, const CFX_DIBAttribute* pAttr,
              const ExportEncodeOptions& options, std::vector<uint8_t>* pOut) const;
  // The pages of one TIFF file.
  BOOL EncodeTiffPages(const CFX_DIBitmap* const* pPages, int count, const CFX_DIBAttribute* const* pAttrs,
                       std::vector<uint8_t>* pOut) const;
  void SetEncoder(int format, Encoder encoder);

 private:
  std::map<int, Encoder> m_Encoders;
  PagesEncoder m_TiffPages;
};
