#pragma once

// A PDF image as the picture a printing application hands the printer:
// JPEG data passed through as it is (its colour profile carried in the
// JPEG), gray, RGB or CMYK JPEG 2000 data passed through as well, or its
// samples as a PNG picture in the image's own colour space
// (gray, RGB, a palette; an ICC profile or calibration kept), lossless and
// at its own bit depth, so that a 1-bit scan stays 1-bit. Soft masks,
// explicit masks and colour keys become the picture's alpha. What PNG cannot
// hold (CMYK, Lab, separations, JPEG 2000) is drawn by the engine into RGB.

#include <cstdint>
#include <string>
#include <vector>

class CFX_DIBitmap;
class CPDF_Dictionary;
class CPDF_Document;
class CPDF_ImageObject;

namespace platform {

struct PictureOptions {
  // Masks and colour keys as alpha (else the image is painted whole).
  bool withAlpha = false;
  // Samples beyond twice these in both directions are brought down to
  // them (0: kept as they are); pictures of 1-bit samples are kept.
  int maxWidth = 0;
  int maxHeight = 0;
  // The resources an inline image names its colour space in.
  const CPDF_Dictionary* resources = nullptr;
  // The samples came from lossy data (JPEG): with alpha they go as a 32-bit
  // bitmap of premultiplied colours, which the printer compresses as it
  // compresses photographs.
  bool lossySource = false;
  // A drawing of the engine (no picture of the document): when its PNG
  // would take more than a byte a pixel (a photograph, say) it goes as a
  // bitmap the printer compresses as it compresses photographs.
  bool rendered = false;
  // A JPEG image with a soft mask (or a mask image) keeps its JPEG data: the
  // mask goes beside it as PrinterPicture::mask, at its own size.
  bool separateMask = false;
};

struct PrinterPicture {
  enum class Format { None, Png, Jpeg, Bmp, Jpx };
  Format format = Format::None;
  std::vector<uint8_t> bytes;
  int width = 0;
  int height = 0;
  bool alpha = false;  // a PNG picture with alpha
  bool lossless = false;
  int bitsPerSample = 8;
  // With PictureOptions::separateMask: the alpha of a JPEG picture as a
  // gray PNG (0 transparent .. 255 opaque); empty when it is not so.
  std::vector<uint8_t> mask;
  // The colour the JPEG's colours were blended with (the mask's /Matte, 0..1
  // a component); empty: none.
  std::vector<double> maskMatte;
};

// The picture of an image object (not a stencil mask); Format::None when it
// cannot be decoded.
PrinterPicture PictureOfImage(CPDF_Document* doc, const CPDF_ImageObject* image,
                              const PictureOptions& options);

// A drawn bitmap as a picture: a palette picture when it has at most 256
// colours, else gray or RGB; with options.withAlpha the bitmap's alpha (or
// `alpha`, one byte per pixel, when given).
PrinterPicture PictureOfBitmap(const CFX_DIBitmap& bitmap, std::vector<uint8_t> alpha,
                               const PictureOptions& options);

// JPEG bytes with the ICC profile markers they carry replaced by `profile`
// (none when it is empty).
std::vector<uint8_t> JpegWithProfile(const std::vector<uint8_t>& jpeg, const std::string& profile);

}  // namespace platform
