#pragma once

// Comparing two renderings of the same page, as the engine's render tests
// do: the mean difference per channel and the share of pixels far apart.
// Header only: the testing library itself does not link the engine; test
// binaries that use this do.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/fx_codec.h"

namespace fvtest {

struct ImageDifference {
  double meanChannelDiff = 0;  // 0..255 over the common area
  double farShare = 0;         // pixels whose worst channel differs by more than 64
  long ink = 0;                // pixels of the first image that are not white
  int widthDiff = 0;
  int heightDiff = 0;
};

inline ImageDifference CompareImages(const CFX_DIBitmap& a, const CFX_DIBitmap& b) {
  ImageDifference d;
  d.widthDiff = std::abs(a.GetWidth() - b.GetWidth());
  d.heightDiff = std::abs(a.GetHeight() - b.GetHeight());
  const int width = std::min(a.GetWidth(), b.GetWidth());
  const int height = std::min(a.GetHeight(), b.GetHeight());
  double total = 0;
  long far = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const FX_ARGB p = a.GetPixel(x, y);
      const FX_ARGB q = b.GetPixel(x, y);
      int worst = 0;
      for (int shift : {0, 8, 16}) {
        const int diff = std::abs(static_cast<int>((p >> shift) & 0xFF) -
                                  static_cast<int>((q >> shift) & 0xFF));
        total += diff;
        worst = std::max(worst, diff);
      }
      if (worst > 64)
        ++far;
      if ((p & 0xFFFFFF) != 0xFFFFFF)
        ++d.ink;
    }
  }
  const double pixels = static_cast<double>(width) * height;
  if (pixels > 0) {
    d.meanChannelDiff = total / (pixels * 3);
    d.farShare = far / pixels;
  }
  return d;
}

// Equal sizes (one pixel of rounding allowed), ink in the first image, a
// mean channel difference under 3 and under 2 % of pixels far apart.
inline ::testing::AssertionResult ImagesAgree(const CFX_DIBitmap& a, const CFX_DIBitmap& b) {
  const ImageDifference d = CompareImages(a, b);
  if (d.widthDiff > 1 || d.heightDiff > 1 || d.ink == 0 || d.meanChannelDiff >= 3.0 ||
      d.farShare >= 0.02) {
    return ::testing::AssertionFailure()
           << "images differ: size " << a.GetWidth() << "x" << a.GetHeight() << " against "
           << b.GetWidth() << "x" << b.GetHeight() << ", ink " << d.ink << ", mean "
           << d.meanChannelDiff << ", far " << d.farShare;
  }
  return ::testing::AssertionSuccess();
}

// Sparse pages (a few words on white) pass ImagesAgree even against a blank
// page: this also wants both images inked alike, their counts of non-white
// pixels within the given share of the larger one.
inline ::testing::AssertionResult InkAgrees(const CFX_DIBitmap& a, const CFX_DIBitmap& b,
                                            double tolerance = 0.3) {
  const long inkA = CompareImages(a, b).ink;
  const long inkB = CompareImages(b, a).ink;
  const long larger = std::max(inkA, inkB);
  if (larger == 0 || std::abs(inkA - inkB) > tolerance * static_cast<double>(larger)) {
    return ::testing::AssertionFailure() << "ink differs: " << inkA << " against " << inkB;
  }
  return ::testing::AssertionSuccess();
}

// An image file (PNG, JPEG, ...) decoded by the engine's codecs; null when it
// cannot be read.
inline std::unique_ptr<CFX_DIBitmap> LoadImageFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty())
    return nullptr;
  return FXCodec_DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace fvtest
