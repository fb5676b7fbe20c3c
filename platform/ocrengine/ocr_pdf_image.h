#pragma once

// Page images as the searchable PDF stores them, in the form they came in:
// JPEG files pass through as they are; bilevel pages stay 1 bit per pixel
// (CCITT G4 or Flate, whichever is smaller); PNG files stay lossless (their
// own compressed data or Flate, whichever is smaller). Other images are
// compressed losslessly when they hold few shades or when that is smaller
// than JPEG, and as JPEG otherwise.

#include <cstddef>
#include <cstdint>
#include <vector>

struct Pix;

namespace ocrengine {

struct PdfImage {
  enum Filter { kDct, kFlate, kCcittG4 };
  Filter filter = kFlate;
  int width = 0;
  int height = 0;
  int bitsPerComponent = 8;
  int colors = 1;                // 1 gray, 3 RGB
  std::vector<uint8_t> palette;  // RGB triples of an indexed image; empty otherwise
  bool pngPredictor = false;     // kFlate: rows carry PNG filter bytes (Predictor 15)
  bool blackIsOne = false;       // gray samples run from black (0) up, or, when set, down
  // kFlate: zlib data; kCcittG4: Group 4 data; kDct: a JPEG file.
  std::vector<uint8_t> data;
};

// The image of a JPEG or PNG file in a form a PDF file holds without
// decoding it: baseline or progressive 8-bit JPEG with 1 or 3 components;
// non-interlaced PNG of gray (1 to 8 bits), 8-bit RGB or a palette, without
// transparency. False for anything else.
bool PdfImageFromFile(const uint8_t* data, size_t size, PdfImage* image);

// The image of a page for the PDF file. `fromSource` is the form of the file
// the page came from (may be null); it is used when it matches `pix` in size
// and no other form is smaller. False when encoding fails.
bool MakePageImage(Pix* pix, const PdfImage* fromSource, PdfImage* image);

}  // namespace ocrengine
