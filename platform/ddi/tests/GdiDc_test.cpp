// Memory device contexts: a white rectangle, DIBs stretched into the
// selected bitmap and read back in both row orders.

#include <gtest/gtest.h>

#include <vector>

#include "platform/ddi/gdi_dc.h"

namespace platform {
namespace {

BITMAPINFO Info24(int width, int height) {
  BITMAPINFO info = {};
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biBitCount = 24;
  return info;
}

TEST(GdiDc, StretchIntoACompatibleBitmapAndReadBack) {
  const HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, 0u);
  const HDC memory = CreateCompatibleDC(screen);
  // Rows of 3 pixels: 9 bytes, padded to 12 in a DIB.
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, 3, 3);
  const HBRUSH white = CreateSolidBrush(0xFFFFFF);
  const HPEN pen = CreatePen(PS_SOLID, 1, 0xFFFFFF);
  ASSERT_TRUE(memory && bitmap && white && pen);
  const HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
  EXPECT_NE(SelectObject(memory, white), 0u);
  EXPECT_NE(SelectObject(memory, pen), 0u);
  EXPECT_TRUE(Rectangle(memory, 0, 0, 3, 3));

  // A 2 x 1 top-down DIB (bytes go in and come back in the same order),
  // stretched onto the left half of the middle row.
  const std::vector<uint8_t> dib = {1, 2, 3, 4, 5, 6, 0, 0};
  BITMAPINFO in = Info24(2, -1);
  EXPECT_EQ(StretchDIBits(memory, 0, 1, 2, 1, 0, 0, 2, 1, dib.data(), &in, DIB_RGB_COLORS,
                          SRCCOPY_ROP),
            1);
  // Another operation than a copy is refused.
  EXPECT_EQ(StretchDIBits(memory, 0, 0, 2, 1, 0, 0, 2, 1, dib.data(), &in, DIB_RGB_COLORS, 0),
            0);

  BITMAPINFO out = {};
  EXPECT_EQ(GetDIBits(memory, bitmap, 0, 3, nullptr, &out, DIB_RGB_COLORS), 3);
  EXPECT_EQ(out.bmiHeader.biSizeImage, 12u * 3);
  for (int sign : {-1, 1}) {
    out.bmiHeader.biHeight = sign * 3;
    std::vector<uint8_t> rows(out.bmiHeader.biSizeImage);
    ASSERT_EQ(GetDIBits(memory, bitmap, 0, 3, rows.data(), &out, DIB_RGB_COLORS), 3);
    // The middle row is the same both ways; the first row is white.
    const std::vector<uint8_t> middle(rows.begin() + 12, rows.begin() + 24);
    EXPECT_EQ(middle, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 255, 255, 255, 0, 0, 0}));
    EXPECT_EQ(rows[0], 255);
  }

  SelectObject(memory, oldBitmap);
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_TRUE(DeleteObject(white));
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_FALSE(DeleteObject(pen));
  EXPECT_TRUE(DeleteDC(memory));
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
}

}  // namespace
}  // namespace platform
