#pragma once

// Device-independent bitmap files (.bmp) as a printed bitmap arrives at a
// driver: the pixel rows in their own format (palette indices below 16 bits
// per pixel) and the colour table, not converted.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct BmpImage {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;        // 1, 4, 8, 16, 24 or 32
  int stride = 0;              // bytes per row
  std::vector<uint8_t> rows;   // top row first
  // Colour table entries as 0x00BBGGRR; empty above 8 bits per pixel.
  std::vector<uint32_t> palette;
  // 16-bit pixels are 5-6-5 rather than 5-5-5.
  bool rgb565 = false;
  // 32-bit pixels of bytes C, M, Y, K (BI_CMYK), as a printer takes them.
  bool cmyk = false;
  // The ICC profile embedded in a version 5 header (empty: none).
  std::string profile;
};

// Reads an uncompressed (or bit-field) bitmap file. False with a reason for
// anything else.
bool ReadBmpFile(const std::string& path, BmpImage* image, std::string* error);
bool ParseBmp(const std::vector<uint8_t>& bytes, BmpImage* image, std::string* error);

// A bitmap (rows top first, each `stride` bytes) as the bytes of a
// bottom-up file, and that file written; `palette` (0x00BBGGRR entries) for
// 1, 4 and 8 bits per pixel.
std::vector<uint8_t> EncodeBmp(int width, int height, int bitsPerPixel,
                               const std::vector<uint8_t>& rows, int stride,
                               const std::vector<uint32_t>& palette);
// CMYK rows (4 bytes C, M, Y, K a pixel, top row first, no padding) as a
// BI_CMYK bitmap file with a version 5 header that embeds `profile` when it
// is not empty.
std::vector<uint8_t> EncodeCmykBmp(int width, int height, const std::vector<uint8_t>& rows,
                                   const std::string& profile);
bool WriteBmpFile(const std::string& path, int width, int height, int bitsPerPixel,
                  const std::vector<uint8_t>& rows, int stride,
                  const std::vector<uint32_t>& palette, std::string* error);

}  // namespace platform
