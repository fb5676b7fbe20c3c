#include <gtest/gtest.h>

#include <leptonica/allheaders.h>

#include "platform/ocrengine/ocr_image.h"

namespace {

using ocrengine::PixPtr;

// Resolutions from a file: a fax's two axes are scaled square, axes a
// thousand times apart (a 227-byte TIFF asked for gigabytes so) are not.
TEST(SquarePixels, ScalesRealResolutionsAndLeavesAbsurdOnes) {
  struct Case {
    int x, y;
    int width, height;
  } cases[] = {{200, 100, 64, 80}, {100, 100, 64, 40}, {1, 1000, 64, 40}, {30000, 1, 64, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "x" + std::to_string(c.y));
    int resolution = 0;
    PixPtr square = ocrengine::ScaleToSquarePixels(PixPtr(pixCreate(64, 40, 8)), c.x, c.y, &resolution);
    ASSERT_TRUE(square);
    EXPECT_EQ(pixGetWidth(square.get()), c.width);
    EXPECT_EQ(pixGetHeight(square.get()), c.height);
    EXPECT_EQ(resolution, std::max(c.x, c.y));
  }
}

}  // namespace
