// The drawing context over a back buffer: GDI-style rectangles and lines,
// translucent regions and engine drawing land in the same bitmap, and a
// handle of a context that is gone finds nothing.

#include <gtest/gtest.h>

#include "engine/graphics/CFX_DIBitmap.h"
#include "platform/ui/DeviceContext.h"

namespace {

std::unique_ptr<CFX_DIBitmap> WhiteBitmap(int width, int height) {
  auto pBitmap = std::make_unique<CFX_DIBitmap>();
  EXPECT_TRUE(pBitmap->Create(width, height, FXDIB_Rgb32));
  pBitmap->Clear(0xFFFFFFFF);
  return pBitmap;
}

}  // namespace

TEST(DeviceContext, RectanglesLinesAndEngineDrawingShareTheBitmap) {
  auto pBitmap = WhiteBitmap(40, 30);
  HDC hDC = nullptr;
  {
    platform::DeviceContext dc(pBitmap.get());
    hDC = dc.GetHandle();
    ASSERT_EQ(platform::DeviceContext::FromHandle(hDC), &dc);
    dc.FillSolidRect(FX_RECT(2, 2, 5, 4), 0x0000FF);  // red as COLORREF
    // A line leaves out its end point, as on the platform it stands in for.
    dc.MoveTo(10, 1);
    dc.LineTo(10, 6, 0);
    CFX_WindowsDevice device(hDC);
    ASSERT_TRUE(device.IsValid());
    device.FillRect(FX_RECT(20, 20, 22, 22), 0xFF00FF00);
    // Clipped drawing stays inside the clip box.
    dc.SetClipRect(FX_RECT(30, 0, 35, 30));
    dc.FillSolidRect(FX_RECT(25, 10, 40, 12), 0);
  }
  EXPECT_EQ(platform::DeviceContext::FromHandle(hDC), nullptr);
  EXPECT_EQ(pBitmap->GetPixel(2, 2), 0xFFFF0000u);
  EXPECT_EQ(pBitmap->GetPixel(4, 3), 0xFFFF0000u);
  EXPECT_EQ(pBitmap->GetPixel(5, 3), 0xFFFFFFFFu);
  EXPECT_EQ(pBitmap->GetPixel(10, 1), 0xFF000000u);
  EXPECT_EQ(pBitmap->GetPixel(10, 5), 0xFF000000u);
  EXPECT_EQ(pBitmap->GetPixel(10, 6), 0xFFFFFFFFu);
  EXPECT_EQ(pBitmap->GetPixel(21, 21), 0xFF00FF00u);
  EXPECT_EQ(pBitmap->GetPixel(29, 10), 0xFFFFFFFFu);
  EXPECT_EQ(pBitmap->GetPixel(30, 10), 0xFF000000u);
  EXPECT_EQ(pBitmap->GetPixel(35, 10), 0xFFFFFFFFu);
}

TEST(DeviceContext, BlendRegionMixesAtTheConstantAlpha) {
  auto pBitmap = WhiteBitmap(10, 10);
  {
    platform::DeviceContext dc(pBitmap.get());
    dc.BlendRegion(QRegion(0, 0, 5, 5), 0xA06400, 0x4F);
  }
  // 79/255 of (0, 0x64, 0xA0) over white.
  const FX_ARGB blended = pBitmap->GetPixel(2, 2);
  auto near = [](int value, double expected) { return std::abs(value - expected) <= 1.5; };
  EXPECT_TRUE(near((blended >> 16) & 0xFF, 255 * (1 - 79.0 / 255))) << std::hex << blended;
  EXPECT_TRUE(near((blended >> 8) & 0xFF, 255 + (0x64 - 255) * 79.0 / 255)) << std::hex << blended;
  EXPECT_TRUE(near(blended & 0xFF, 255 + (0xA0 - 255) * 79.0 / 255)) << std::hex << blended;
  EXPECT_EQ(pBitmap->GetPixel(7, 7), 0xFFFFFFFFu);
}
