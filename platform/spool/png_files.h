#pragma once

// PNG files of printed images: the samples of an image in its own colour
// space (gray, RGB or a palette, with or without alpha) and the colour
// information that goes with them (an ICC profile, or chromaticities and a
// gamma), as an application hands a PNG picture to a printer. PNG keeps the
// samples exactly, so the printer keeps lossless pictures lossless.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct PngImage {
  enum class Kind { Gray, Rgb, Palette, GrayAlpha, RgbAlpha };
  int width = 0;
  int height = 0;
  Kind kind = Kind::Rgb;
  // 1, 2, 4 or 8 for gray and palette pictures; 8 for the others.
  int bitDepth = 8;
  // Rows top first, packed (most significant bits first), no padding:
  // (width x samples x bitDepth + 7) / 8 bytes each.
  std::vector<uint8_t> rows;
  // Palette entries 0x00BBGGRR (at most 256).
  std::vector<uint32_t> palette;
  // An ICC profile the samples are in (its bytes); empty when none.
  std::string iccProfile;
  // Calibrated colour without a profile: chromaticities (x, y) of the white
  // point and the red, green and blue primaries, and the gamma that decodes
  // a sample (sample ^ gamma is linear light).
  bool calibrated = false;
  double white[2] = {0, 0};
  double red[2] = {0, 0};
  double green[2] = {0, 0};
  double blue[2] = {0, 0};
  double gamma = 1;

  int Samples() const;
  size_t Stride() const;
};

// The bytes of a PNG file (zlib-compressed, each row with the filter that
// compresses it best); empty for a picture whose size or rows do not fit its
// description. With `first` (0: none), empty also when the file would reach
// that size, unless `limit`, asked only then, gives a larger size it stays
// under (a file chosen by its size need not be made in full to lose).
// Without limits, colours with alpha are stored uncompressed: the printer
// decodes them again in any case.
std::vector<uint8_t> EncodePng(const PngImage& image, size_t first = 0,
                               const std::function<size_t()>& limit = {});

}  // namespace platform
