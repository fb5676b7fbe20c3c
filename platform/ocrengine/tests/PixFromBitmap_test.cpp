#include <gtest/gtest.h>

#include <leptonica/allheaders.h>

#include "engine/graphics/CFX_DIBitmap.h"
#include "platform/ocrengine/ocr_image.h"

namespace {

// A gray page keeps every sample where it stood, whatever its width: the
// samples go into Leptonica's words four at a time, the last few of a row
// one by one.
TEST(PixFromBitmap, GrayRowsKeepEverySampleInPlace) {
  for (int width : {1, 3, 4, 5, 8, 13}) {
    SCOPED_TRACE("width " + std::to_string(width));
    const int height = 3;
    CFX_DIBitmap bitmap;
    ASSERT_TRUE(bitmap.Create(width, height, FXDIB_8bppRgb));
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) bitmap.GetScanline(y)[x] = static_cast<uint8_t>(1 + 16 * y + x);
    ocrengine::PixPtr pix = ocrengine::PixFromBitmap(bitmap);
    ASSERT_TRUE(pix);
    ASSERT_EQ(pixGetDepth(pix.get()), 8);
    ASSERT_EQ(pixGetWidth(pix.get()), width);
    const l_uint32* data = pixGetData(pix.get());
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        EXPECT_EQ(GET_DATA_BYTE(data + y * pixGetWpl(pix.get()), x), 1 + 16 * y + x) << x << "," << y;
  }
}

}  // namespace
