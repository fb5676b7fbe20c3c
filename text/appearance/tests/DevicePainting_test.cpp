#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_Matrix.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "text/appearance/pwl_device_painting.h"

namespace {

// A transparent ARGB canvas; control space is y up, the bitmap y down.
struct Canvas {
  explicit Canvas(int w = 40, int h = 40) : height(h), matrix(1, 0, 0, -1, 0, static_cast<float>(h)) {
    EXPECT_TRUE(bitmap.Create(w, h, FXDIB_Argb));
    bitmap.Clear(0);
    EXPECT_TRUE(device.Attach(&bitmap));
  }
  // The pixel at control coordinates (x, y) of the unit square above-right.
  FX_ARGB At(int x, int y) const { return bitmap.GetPixel(x, height - 1 - y); }
  int Alpha(int x, int y) const { return static_cast<int>(At(x, y) >> 24); }
  bool Blank() const {
    for (int y = 0; y < bitmap.GetHeight(); ++y)
      for (int x = 0; x < bitmap.GetWidth(); ++x)
        if (bitmap.GetPixel(x, y) != 0)
          return false;
    return true;
  }

  int height;
  CFX_Matrix matrix;
  CFX_DIBitmap bitmap;
  CFX_RenderDevice device;
};

const PWL_Color kBlack(COLORTYPE_GRAY, 0);
const PWL_Color kRed(COLORTYPE_RGB, 1, 0, 0);
const PWL_Color kBlue(COLORTYPE_RGB, 0, 0, 1);

TEST(DevicePainting, BorderStyles) {
  const CFX_FloatRect rect(10, 10, 30, 30);
  {
    Canvas c;
    PWL_DrawBorder(&c.device, &c.matrix, rect, 2, kBlack, kRed, kBlue, PBS_SOLID, PWL_Dash(), 255);
    EXPECT_EQ(c.At(10, 20), 0xFF000000u);  // on the ring
    EXPECT_EQ(c.At(29, 20), 0xFF000000u);
    EXPECT_EQ(c.Alpha(20, 20), 0);         // inside
    EXPECT_EQ(c.Alpha(5, 20), 0);          // outside
  }
  {
    Canvas c;  // the shadow style: the same ring at half the alpha
    PWL_DrawBorder(&c.device, &c.matrix, rect, 2, kBlack, kRed, kBlue, PBS_SHADOW, PWL_Dash(), 255);
    EXPECT_EQ(c.Alpha(10, 20), 127);
    EXPECT_EQ(c.Alpha(20, 20), 0);
  }
  {
    Canvas c;  // bevelled: light left and top, dark right and bottom, ring in the colour
    PWL_DrawBorder(&c.device, &c.matrix, rect, 4, kBlack, kRed, kBlue, PBS_BEVELED, PWL_Dash(), 255);
    EXPECT_EQ(c.At(10, 20), 0xFF000000u);  // the outer half: the ring
    EXPECT_EQ(c.At(12, 20), 0xFFFF0000u);  // left side
    EXPECT_EQ(c.At(20, 27), 0xFFFF0000u);  // top side
    EXPECT_EQ(c.At(27, 20), 0xFF0000FFu);  // right side
    EXPECT_EQ(c.At(20, 12), 0xFF0000FFu);  // bottom side
    EXPECT_EQ(c.Alpha(20, 20), 0);
  }
  {
    Canvas c;  // underline: the bottom edge only
    PWL_DrawBorder(&c.device, &c.matrix, rect, 2, kBlack, kRed, kBlue, PBS_UNDERLINED, PWL_Dash(), 255);
    EXPECT_EQ(c.At(20, 10), 0xFF000000u);
    EXPECT_EQ(c.Alpha(10, 20), 0);
    EXPECT_EQ(c.Alpha(20, 29), 0);
  }
  // No width, no border; a transparent colour paints nothing either.
  for (float width : {0.0f, -2.0f}) {
    Canvas c;
    PWL_DrawBorder(&c.device, &c.matrix, rect, width, kBlack, kRed, kBlue, PBS_SOLID, PWL_Dash(), 255);
    EXPECT_TRUE(c.Blank()) << width;
  }
  Canvas c;
  PWL_DrawBorder(&c.device, &c.matrix, rect, 2, PWL_Color(), PWL_Color(), PWL_Color(), PBS_SOLID,
                 PWL_Dash(), 255);
  EXPECT_TRUE(c.Blank());
}

TEST(DevicePainting, DashedBorder_IsThreeOnThreeOffWhateverTheDash) {
  std::vector<std::string> patterns;
  for (const PWL_Dash& dash : {PWL_Dash(3, 0, 0), PWL_Dash(10, 1, 5)}) {
    Canvas c(60, 40);
    PWL_DrawBorder(&c.device, &c.matrix, CFX_FloatRect(0, 0, 50, 30), 1, kBlack, kRed, kBlue,
                   PBS_DASH, dash, 255);
    // Along the left side, from the bottom up.
    std::string pattern;
    for (int y = 1; y < 25; ++y)
      pattern += c.Alpha(0, y) > 127 ? '#' : c.Alpha(0, y) == 0 ? '.' : '+';
    patterns.push_back(pattern);
  }
  EXPECT_EQ(patterns[0], patterns[1]);
  // Dashes repeat every 6 units: 3 on, 3 off.
  const std::string& pattern = patterns[0];
  for (size_t i = 0; i + 6 < pattern.size(); ++i)
    EXPECT_EQ(pattern[i], pattern[i + 6]) << pattern;
  EXPECT_NE(pattern.find('#'), std::string::npos);
  EXPECT_NE(pattern.find('.'), std::string::npos);
}

TEST(DevicePainting, FillsLinesAndGradient) {
  Canvas c;
  PWL_DrawFillRectWithColor(&c.device, &c.matrix, CFX_FloatRect(0, 0, 10, 10), kRed, 255);
  EXPECT_EQ(c.At(5, 5), 0xFFFF0000u);
  EXPECT_EQ(c.Alpha(12, 5), 0);
  const CFX_PointF triangle[] = {{20, 0}, {40, 0}, {20, 20}};
  PWL_DrawFillArea(&c.device, &c.matrix, triangle, 3, 0xFF00FF00);
  EXPECT_EQ(c.At(22, 2), 0xFF00FF00u);
  EXPECT_EQ(c.Alpha(38, 18), 0);
  PWL_DrawStrokeLine(&c.device, &c.matrix, CFX_PointF(0, 30.5f), CFX_PointF(40, 30.5f), 0xFF0000FF, 1);
  EXPECT_EQ(c.At(15, 30), 0xFF0000FFu);

  // From 255 to 128 over 10 units: the first line (at bottom + 0.5) has
  // level 255 + trunc(0.5 * -127 / 10) = 249, and levels fall upwards.
  Canvas g(20, 20);
  PWL_DrawGrayGradient(&g.device, &g.matrix, 1, 0, CFX_FloatRect(0, 0, 10, 10), 255, 255, 128);
  EXPECT_NEAR(static_cast<int>(g.At(5, 0) & 0xFF), 249, 4);
  int previous = 256;
  for (int y = 0; y < 10; ++y) {
    const int level = static_cast<int>(g.At(5, y) & 0xFF);
    EXPECT_LT(level, previous) << y;
    EXPECT_EQ(g.Alpha(5, y), 255);
    previous = level;
  }
  EXPECT_NEAR(previous, 255 + (9.5 * -127) / 10, 8);
}

}  // namespace
