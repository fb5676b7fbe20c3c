// Large pixel buffers are mapped and kept a while for reuse: a reused one
// comes back zeroed when asked, the kept ones stay within their bound, and
// bitmaps and the PDF backend's blocks use them as plain memory.

#include <gtest/gtest.h>

#include <mupdf/fitz.h>

#include <cstring>
#include <vector>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/fx_large_buffers.h"
#include "engine/pdf/fx_mupdf_context.h"

using engine::detail::AllocateLargeBuffer;
using engine::detail::FreeLargeBuffer;
using engine::detail::KeptLargeBufferBytes;
using engine::detail::kKeptLargeBufferBytes;
using engine::detail::kLargeBufferBytes;

TEST(LargeBuffers, SmallOnesComeFromMallocLargeOnesAreReusedZeroedAndTheKeptStayBounded) {
  if (!engine::detail::kMapLargeBuffers) GTEST_SKIP() << "every buffer comes from malloc in this build";
  size_t mapped = 1;
  void* small = AllocateLargeBuffer(1000, true, &mapped);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(mapped, 0u);
  FreeLargeBuffer(small, mapped);

  const size_t size = 3 * kLargeBufferBytes + 5;
  void* first = AllocateLargeBuffer(size, false, &mapped);
  ASSERT_NE(first, nullptr);
  EXPECT_GE(mapped, size);
  std::memset(first, 0xAB, size);
  FreeLargeBuffer(first, mapped);
  // The same size again gets the kept buffer, cleared as asked.
  size_t again = 0;
  auto* second = static_cast<unsigned char*>(AllocateLargeBuffer(size, true, &again));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(static_cast<void*>(second), first);
  EXPECT_EQ(again, mapped);
  EXPECT_EQ(second[0], 0);
  EXPECT_EQ(second[size - 1], 0);
  FreeLargeBuffer(second, again);

  // Far more freed than may be kept: the oldest go back to the system.
  std::vector<std::pair<void*, size_t>> many;
  for (size_t total = 0; total < 3 * kKeptLargeBufferBytes; total += 2 * kLargeBufferBytes) {
    size_t m = 0;
    many.emplace_back(AllocateLargeBuffer(2 * kLargeBufferBytes, false, &m), m);
    ASSERT_NE(many.back().first, nullptr);
  }
  for (auto& [p, m] : many) FreeLargeBuffer(p, m);
  EXPECT_LE(KeptLargeBufferBytes(), kKeptLargeBufferBytes);
  EXPECT_GT(KeptLargeBufferBytes(), 0u);
}

TEST(LargeBuffers, BitmapsAndBackendBlocksKeepTheirBytesWhenTheyGrowShrinkAndGo) {
  // A large bitmap starts white when created filled, and again after a
  // dirty one of its size went back.
  for (int round = 0; round < 2; ++round) {
    CFX_DIBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateFilled(1200, 1000, FXDIB_Argb, 0xFFFFFFFF));
    EXPECT_EQ(bitmap.GetPixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(bitmap.GetPixel(1199, 999), 0xFFFFFFFFu);
    std::memset(bitmap.GetBuffer(), 0x12, static_cast<size_t>(bitmap.GetPitch()) * bitmap.GetHeight());
  }
  CFX_DIBitmap zeroed;
  ASSERT_TRUE(zeroed.Create(1200, 1000, FXDIB_Argb));
  EXPECT_EQ(zeroed.GetPixel(600, 500), 0u);

  fz_context* ctx = engine::detail::GetMuPDFContext();
  ASSERT_NE(ctx, nullptr);
  // Small to large to larger to small again: the bytes written first are
  // there at every step.
  const size_t sizes[] = {1000, 3 * kLargeBufferBytes, 7 * kLargeBufferBytes, 5 * kLargeBufferBytes, 64};
  auto* p = static_cast<unsigned char*>(fz_malloc(ctx, sizes[0]));
  for (size_t i = 0; i < sizes[0]; ++i) p[i] = static_cast<unsigned char>(i * 7);
  for (size_t size : sizes) {
    SCOPED_TRACE(size);
    p = static_cast<unsigned char*>(fz_realloc(ctx, p, size));
    ASSERT_NE(p, nullptr);
    for (size_t i = 0; i < 64; ++i) ASSERT_EQ(p[i], static_cast<unsigned char>(i * 7));
    if (size > 64) {
      std::memset(p + 64, 0x5A, size - 64);
      EXPECT_EQ(p[size - 1], 0x5A);
    }
  }
  fz_free(ctx, p);
  // A pixmap of a page drawn at a high zoom, freed through the backend.
  fz_pixmap* pix = fz_new_pixmap(ctx, fz_device_rgb(ctx), 2000, 1500, nullptr, 1);
  fz_clear_pixmap_with_value(ctx, pix, 0x80);
  EXPECT_EQ(fz_pixmap_samples(ctx, pix)[0], 0x80);
  fz_drop_pixmap(ctx, pix);
}

TEST(LargeBuffers, AGrowingBackendBlockLeavesNothingBehindAmongTheKept) {
  if (!engine::detail::kMapLargeBuffers) GTEST_SKIP() << "every buffer comes from malloc in this build";
  fz_context* ctx = engine::detail::GetMuPDFContext();
  ASSERT_NE(ctx, nullptr);
  // A block grown step by step, as a long page's recording grows: its
  // contents move along, and no smaller step stays behind among the kept.
  size_t size = 2 * kLargeBufferBytes;
  auto* p = static_cast<unsigned char*>(fz_malloc(ctx, size));
  ASSERT_NE(p, nullptr);
  const size_t kept = KeptLargeBufferBytes();
  for (size_t i = 0; i < size; i += 4096) p[i] = static_cast<unsigned char>(i / 4096);
  for (size_t next : {5 * kLargeBufferBytes, 9 * kLargeBufferBytes, 14 * kLargeBufferBytes}) {
    SCOPED_TRACE(next);
    p = static_cast<unsigned char*>(fz_realloc(ctx, p, next));
    ASSERT_NE(p, nullptr);
    for (size_t i = 0; i < size; i += 4096) ASSERT_EQ(p[i], static_cast<unsigned char>(i / 4096));
    for (size_t i = size; i < next; i += 4096) p[i] = static_cast<unsigned char>(i / 4096);
    size = next;
    EXPECT_EQ(KeptLargeBufferBytes(), kept);
  }
  fz_free(ctx, p);
}
