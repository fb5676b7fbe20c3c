#include <gtest/gtest.h>

#include <leptonica/allheaders.h>

#include <algorithm>

#include "platform/ocrengine/ocr_image.h"

namespace {

using ocrengine::PixPtr;

// The orientation and skew measures work on a black-and-white copy at about
// half the resolution of a fine page, whatever its depth: a bilevel scan was
// measured at full size, four times the work of a grey page of the same
// size. A one-pixel dot of a bilevel page (a leader dot) survives the
// halving, as does a 2 x 2 one of a grey page.
TEST(MeasureImage, FinePagesOfEveryDepthAreMeasuredAtHalfResolution) {
  struct Case {
    int depth;
    int resolution;
    int measuredResolution;
    int width;  // of the measured copy
  } cases[] = {{1, 300, 150, 1250}, {8, 300, 150, 1250}, {32, 300, 150, 1250},
               {1, 200, 200, 2500}, {8, 150, 150, 2500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.depth) + " bit at " + std::to_string(c.resolution) + " dpi");
    PixPtr page(pixCreate(2500, 3300, c.depth));
    ASSERT_TRUE(page);
    // White, with one black dot.
    if (c.depth == 1) {
      pixRasterop(page.get(), 1001, 2001, 1, 1, PIX_SET, nullptr, 0, 0);
    } else {
      pixSetAllArbitrary(page.get(), c.depth == 8 ? 255 : 0xFFFFFF00);
      pixRasterop(page.get(), 1000, 2000, 2, 2, PIX_CLR, nullptr, 0, 0);
    }
    int resolution = c.resolution;
    PixPtr binary = ocrengine::BinarizeForMeasures(page.get(), &resolution);
    ASSERT_TRUE(binary);
    EXPECT_EQ(pixGetDepth(binary.get()), 1);
    EXPECT_EQ(resolution, c.measuredResolution);
    EXPECT_EQ(pixGetWidth(binary.get()), c.width);
    const l_uint32* data = pixGetData(binary.get());
    const size_t words = static_cast<size_t>(pixGetWpl(binary.get())) * pixGetHeight(binary.get());
    EXPECT_TRUE(std::any_of(data, data + words, [](l_uint32 w) { return w != 0; })) << "the dot is kept";
  }
}

}  // namespace
