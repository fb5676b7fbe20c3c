#pragma once

// Page images inside the engine: Leptonica images made from bitmaps and
// image or PDF files, and the measurements taken on them (skew, orientation
// by text shape, resolution by text size).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ocrengine/com/com_types.h"

struct Pix;
class CFX_DIBitmap;

namespace ocrengine {

struct PixDeleter {
  void operator()(Pix* pix) const;
};
using PixPtr = std::unique_ptr<Pix, PixDeleter>;

// A copy of a bitmap: gray stays 8-bit gray (1-bit when it holds only black
// and white, as a bilevel scan decodes), colour becomes 32-bit RGB with
// transparency flattened onto white. Null for an empty bitmap.
PixPtr PixFromBitmap(const CFX_DIBitmap& bitmap);
// An 8-bit gray image that holds only black and white as 1 bit per pixel;
// other images as they are.
PixPtr ReduceBilevelGray(PixPtr pix);
// The reverse: 8-bit gray or 24-bit colour (1-bit images become gray).
std::unique_ptr<CFX_DIBitmap> BitmapFromPix(Pix* pix);

// Pixels made square at the larger of the two resolutions (so text keeps its
// shape); the image itself when they are equal, when they are more than 16
// times apart (no scanner's) or when the result would pass 2^27 pixels.
// `resolution` receives the larger resolution.
PixPtr ScaleToSquarePixels(PixPtr pix, int xResolution, int yResolution, int* resolution);

// Encoded image bytes shared between a page and its exports.
using ImageBytes = std::shared_ptr<const std::vector<uint8_t>>;

// One page of an image or PDF file.
struct LoadedPage {
  PixPtr pix;
  int xResolution = 0;  // 0 when the file gives none
  int yResolution = 0;
  // The file's bytes, when it is a JPEG or PNG image that a PDF file can
  // hold as it is (see PdfImageFromFile); null otherwise.
  ImageBytes source;
};

// The pages of a PNG, JPEG, TIFF (every page), BMP, GIF or PDF file (drawn at
// 300 dpi; `password` opens a protected one). `indexes`, when given, chooses
// the pages (0-based) in that order. Failures leave error information naming
// the file. The file itself failing has codes of its own (Win32 errors as
// results): missing ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND, not
// readable ERROR_ACCESS_DENIED or ERROR_READ_FAULT, empty or not a readable
// image ERROR_INVALID_DATA.
HRESULT LoadImageFilePages(const std::u16string& path, const std::u16string* password,
                           const std::vector<int>* indexes, std::vector<LoadedPage>* pages);

// The page image of a JPEG or PNG file's bytes, made as LoadImageFilePages
// makes it; null when they cannot be decoded.
PixPtr PixFromImageBytes(const std::vector<uint8_t>& bytes);

// The resolution PDF pages are drawn at.
constexpr int kPdfRenderResolution = 300;

// A black-and-white copy (1 bit per pixel) for the measurements below.
PixPtr Binarize(Pix* pix);
// The same at about half the resolution for pages finer than 200 dpi (the
// measures need no more, and it is four times less work); `resolution`
// becomes the resolution of the result.
PixPtr BinarizeForMeasures(Pix* pix, int* resolution);

// The slope of the text lines (tan of the angle that rotates them level,
// Leptonica's convention: positive when they need a clockwise turn); 0 when
// nothing can be measured. Any depth; 1-bit images are measured as they are.
double MeasureSkewSlope(Pix* pix);

// Orientation by the shape of Latin text (ascenders and descenders) on a
// 1-bit image at `resolution` dpi: the quarter turns (0..3, clockwise) that
// were applied to an upright page, or -1 when the shape gives no clear
// answer.
int DetectOrientationByTextShape(Pix* binary, int resolution);

// A resolution suggested by the size of the text: the median height of the
// marks that look like characters, taken as the height of 11 pt body text.
// 0 when there is too little to measure.
int EstimateResolutionFromText(Pix* pix);

// An image rotated by quarter turns clockwise.
PixPtr RotateQuarterTurns(Pix* pix, int quarterTurns);

}  // namespace ocrengine
