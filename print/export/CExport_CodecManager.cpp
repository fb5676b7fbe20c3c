/*
 * Maps each image format to a function that encodes a bitmap into a byte vector, hiding the
 * different parameters of the engine's codecs behind one signature. Single images go through
 * Encode, which looks the format up. A TIFF of several pages goes through EncodeTiffPages, and the
 * single-image TIFF entry uses the same page function with a count of one.
 */
#include "print/export/CExport_CodecManager.h"

#include "engine/graphics/fx_codec_bmp.h"
#include "engine/graphics/fx_codec_jpeg.h"
#include "engine/graphics/fx_codec_jpx.h"
#include "engine/graphics/fx_codec_png.h"
#include "engine/graphics/fx_codec_tiff.h"
#include "print/export/export_formats.h"

CExport_CodecManager::CExport_CodecManager() {
  m_Encoders[kExportPng] = [](const CFX_DIBitmap* p, const CFX_DIBAttribute* a, const ExportEncodeOptions& o,
                              std::vector<uint8_t>* out) { return FXCodec_PngEncode(p, o.pngInterlace, a, out); };
  m_Encoders[kExportJpeg] = [](const CFX_DIBitmap* p, const CFX_DIBAttribute* a, const ExportEncodeOptions& o,
                               std::vector<uint8_t>* out) { return FXCodec_JpegEncode(p, o.jpegQuality, a, out); };
  m_Encoders[kExportBmp] = [](const CFX_DIBitmap* p, const CFX_DIBAttribute* a, const ExportEncodeOptions&,
                              std::vector<uint8_t>* out) { return FXCodec_BmpEncode(p, a, out); };
  // This codec call takes no attribute, so what the caller puts in pAttr has no effect on JPEG
  // 2000 output.
  m_Encoders[kExportJpx] = [](const CFX_DIBitmap* p, const CFX_DIBAttribute*, const ExportEncodeOptions& o,
                              std::vector<uint8_t>* out) {
    return FXCodec_JpxEncode(p, o.jpxTileSize, o.jpxRate, out);
  };
  m_TiffPages = [](const CFX_DIBitmap* const* pages, int count, const CFX_DIBAttribute* const* attrs,
                   std::vector<uint8_t>* out) {
    return FXCodec_TiffEncode(pages, count, attrs, FXCODEC_TIFF_LZW, out);
  };
  // The function keeps a pointer to this object, so the manager must stay at its address for as
  // long as the entry is in use.
  m_Encoders[kExportTiff] = [this](const CFX_DIBitmap* p, const CFX_DIBAttribute* a, const ExportEncodeOptions&,
                                   std::vector<uint8_t>* out) {
    const CFX_DIBAttribute* attrs[] = {a};
    return m_TiffPages ? m_TiffPages(&p, 1, attrs, out) : FALSE;
  };
}

bool CExport_CodecManager::HasEncoder(int format) const {
  auto it = m_Encoders.find(format);
  return it != m_Encoders.end() && it->second;
}

BOOL CExport_CodecManager::Encode(int format, const CFX_DIBitmap* pBitmap, const CFX_DIBAttribute* pAttr,
                                  const ExportEncodeOptions& options, std::vector<uint8_t>* pOut) const {
  auto it = m_Encoders.find(format);
  // A format without an encoder gives FALSE and leaves pOut untouched.
  if (it == m_Encoders.end() || !it->second)
    return FALSE;
  return it->second(pBitmap, pAttr, options, pOut);
}

BOOL CExport_CodecManager::EncodeTiffPages(const CFX_DIBitmap* const* pPages, int count,
                                           const CFX_DIBAttribute* const* pAttrs, std::vector<uint8_t>* pOut) const {
  // Taking out the TIFF entry with SetEncoder also turns off the multi-page path, although
  // m_TiffPages itself is still set.
  if (!HasEncoder(kExportTiff) || !m_TiffPages)
    return FALSE;
  return m_TiffPages(pPages, count, pAttrs, pOut);
}

void CExport_CodecManager::SetEncoder(int format, Encoder encoder) {
  // An empty function removes the format, so HasEncoder then answers false for it.
  if (encoder)
    m_Encoders[format] = std::move(encoder);
  else
    m_Encoders.erase(format);
}
