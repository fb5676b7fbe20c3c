#pragma once

// PNG pictures handed to the printer: the header, palette, transparency and
// colour chunks of the file, its compressed rows, and the rows unpacked.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PngFile {
  int width = 0;
  int height = 0;
  int bitDepth = 0;   // 1, 2, 4, 8 or 16
  int colorType = 0;  // 0 gray, 2 RGB, 3 palette, 4 gray and alpha, 6 RGB and alpha
  bool interlaced = false;
  std::vector<uint8_t> palette;       // R, G, B per entry
  std::vector<uint8_t> transparency;  // the tRNS chunk as it is
  std::string iccProfile;             // inflated iCCP profile
  bool hasChromaticities = false;     // cHRM: white, red, green, blue (x, y)
  double chromaticities[8] = {};
  double fileGamma = 0;  // gAMA (0: none)
  bool srgb = false;     // an sRGB chunk
  std::string deflated;  // the IDAT chunks joined: a zlib stream of filtered rows

  int Samples() const;
  size_t Stride() const;
};

// Reads the chunks of a PNG file (CRCs are not checked). FALSE when it is no
// PNG, its header is malformed or it has no image data.
bool ParsePngFile(const uint8_t* data, size_t size, PngFile* png);

// The rows of a non-interlaced file, inflated and unfiltered: height rows of
// Stride() bytes each. FALSE for an interlaced file or damaged data.
bool InflatePngRows(const PngFile& png, std::vector<uint8_t>* rows);
