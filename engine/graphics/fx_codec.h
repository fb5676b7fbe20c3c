#pragma once

// Image codecs into and out of CFX_DIBitmap: shared types (format codes, the
// resolution record), format detection and file helpers. The formats live in
// fx_codec_png.h, fx_codec_jpeg.h, fx_codec_tiff.h, fx_codec_bmp.h,
// fx_codec_gif.h and fx_codec_jpx.h.
//
// Decoders give 8-bit gray (FXDIB_8bppRgb), 24-bit colour (FXDIB_Rgb) or, when
// the image has transparency, FXDIB_Argb. Bad or truncated data gives null,
// never a crash.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/fx_system.h"

class CFX_DIBitmap;

enum FXCODEC_IMAGE_TYPE {
  FXCODEC_IMAGE_UNKNOWN = 0,
  FXCODEC_IMAGE_BMP,
  FXCODEC_IMAGE_JPG,
  FXCODEC_IMAGE_PNG,
  FXCODEC_IMAGE_GIF,
  FXCODEC_IMAGE_TIF,
  FXCODEC_IMAGE_JPX,
};

// Units of the resolution in CFX_DIBAttribute.
enum FXCODEC_RESUNIT {
  FXCODEC_RESUNIT_NONE = 0,  // aspect ratio only, or unknown
  FXCODEC_RESUNIT_INCH,
  FXCODEC_RESUNIT_CENTIMETER,
  FXCODEC_RESUNIT_METER,
};

// Resolution of an image, as read from a file or to be written into one.
struct CFX_DIBAttribute {
  int m_nXDPI = 0;  // pixels per unit; 0 when not given
  int m_nYDPI = 0;
  int m_wDPIUnit = FXCODEC_RESUNIT_NONE;
};

// The format of image bytes, from their signature.
FXCODEC_IMAGE_TYPE FXCodec_DetectImageType(const uint8_t* pData, size_t size);

// Decodes image bytes of any supported format, told apart by signature: the
// first page of a TIFF, the first frame of a GIF. pAttr, when given,
// receives the resolution the file records. Null for unknown, bad or
// truncated data.
std::unique_ptr<CFX_DIBitmap> FXCodec_DecodeImage(const uint8_t* pData, size_t size,
                                                  CFX_DIBAttribute* pAttr = nullptr);

// A resolution value converted between units (rounded to the nearest
// integer); 0 when either unit is FXCODEC_RESUNIT_NONE or the value is not
// positive.
int FXCodec_ConvertResolution(int value, int fromUnit, int toUnit);

// Reads a whole file. FALSE when it cannot be read.
BOOL FXCodec_ReadFile(const CFX_ByteString& path, std::vector<uint8_t>* pData);

// Writes bytes to a file through a temporary file in the same folder that is
// renamed over the target, so a failed write leaves no half file behind.
BOOL FXCodec_WriteFile(const CFX_ByteString& path, const std::vector<uint8_t>& data);
