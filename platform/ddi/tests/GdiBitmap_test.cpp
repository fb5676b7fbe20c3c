#include <gtest/gtest.h>

#include <cstdint>

#include "engine/graphics/CFX_DIBitmap.h"
#include "platform/ddi/gdi_bitmap.h"

namespace {

TEST(GdiBitmap, HandleNamesTheBitmapUntilDeleted) {
  auto bitmap = std::make_unique<CFX_DIBitmap>();
  ASSERT_TRUE(bitmap->Create(30, 20, FXDIB_Rgb));
  const CFX_DIBitmap* raw = bitmap.get();
  platform::HBITMAP handle = platform::CreateBitmapHandle(std::move(bitmap));
  ASSERT_NE(handle, 0u);
  // The top bit is set, so widening the handle must sign-extend it.
  EXPECT_LT(static_cast<int64_t>(static_cast<int32_t>(handle)), 0);

  std::shared_ptr<CFX_DIBitmap> held = platform::GetBitmapFromHandle(handle);
  EXPECT_EQ(held.get(), raw);
  platform::BITMAP info;
  EXPECT_EQ(platform::GetObject(handle, 0, nullptr), static_cast<int>(sizeof(info)));
  ASSERT_EQ(platform::GetObject(handle, sizeof(info), &info), static_cast<int>(sizeof(info)));
  EXPECT_EQ(info.bmWidth, 30);
  EXPECT_EQ(info.bmHeight, 20);
  EXPECT_EQ(info.bmBitsPixel, 24);
  EXPECT_EQ(info.bmWidthBytes, raw->GetPitch());

  EXPECT_TRUE(platform::DeleteObject(handle));
  EXPECT_FALSE(platform::DeleteObject(handle));
  EXPECT_EQ(platform::GetBitmapFromHandle(handle), nullptr);
  EXPECT_EQ(platform::GetObject(handle, sizeof(info), &info), 0);
  // A user that took the bitmap before the delete keeps it.
  EXPECT_EQ(held->GetWidth(), 30);
}

TEST(GdiBitmap, CreateBitmapCopiesRowsOfEachDepth) {
  // Two rows of 3 pixels; rows padded to 2 bytes.
  const uint8_t mono[] = {0xA0, 0x00, 0x40, 0x00};  // 1 0 1 / 0 1 0
  const uint8_t gray[] = {10, 20, 30, 0, 40, 50, 60, 0};
  struct Row {
    UINT bpp;
    const void* bits;
    FX_ARGB expect00, expect11;
  } rows[] = {
      {1, mono, 0xFFFFFFFF, 0xFFFFFFFF},
      {8, gray, 0xFF0A0A0A, 0xFF323232},
  };
  for (const Row& r : rows) {
    platform::HBITMAP handle = platform::CreateBitmap(3, 2, 1, r.bpp, r.bits);
    ASSERT_NE(handle, 0u) << r.bpp;
    auto bitmap = platform::GetBitmapFromHandle(handle);
    EXPECT_EQ(bitmap->GetPixel(0, 0), r.expect00) << r.bpp;
    EXPECT_EQ(bitmap->GetPixel(1, 1), r.expect11) << r.bpp;
    platform::DeleteObject(handle);
  }
  const uint8_t bgr[] = {1, 2, 3, 4, 5, 6};  // one row of 2 pixels, 6 bytes
  platform::HBITMAP handle = platform::CreateBitmap(2, 1, 1, 24, bgr);
  EXPECT_EQ(platform::GetBitmapFromHandle(handle)->GetPixel(1, 0), 0xFF060504u);
  platform::DeleteObject(handle);

  EXPECT_EQ(platform::CreateBitmap(3, 2, 1, 16, nullptr), 0u);
  EXPECT_EQ(platform::CreateBitmap(3, 2, 2, 8, nullptr), 0u);
  EXPECT_EQ(platform::CreateBitmap(0, 2, 1, 8, nullptr), 0u);
  EXPECT_EQ(platform::CreateBitmapHandle(nullptr), 0u);
  EXPECT_EQ(platform::CountBitmapHandles(), 0);
}

}  // namespace
