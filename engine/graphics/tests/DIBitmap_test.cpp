/*
 * Checks the bitmap class by filling small bitmaps with known colours, running one operation and
 * comparing single pixels with values worked out by hand. Most tests build their bitmaps through
 * one helper and read them back as ARGB, whatever the stored format, so one table can cover
 * several formats. The last test leaves the class aside and checks a row conversion function on
 * raw bytes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/fx_dib_rows.h"

namespace {

// The fill is given as ARGB for every format, and Clear reduces it to what the format can hold. A
// failed Create is only recorded here, so the test goes on with the bitmap as it is.
std::unique_ptr<CFX_DIBitmap> Make(int w, int h, FXDIB_Format format, FX_ARGB fill) {
  auto bmp = std::make_unique<CFX_DIBitmap>();
  EXPECT_TRUE(bmp->Create(w, h, format));
  bmp->Clear(fill);
  return bmp;
}

TEST(DIBitmap, Create_RejectsBadSizesAndFormats) {
  CFX_DIBitmap bmp;
  EXPECT_FALSE(bmp.Create(0, 10, FXDIB_Argb));
  EXPECT_FALSE(bmp.Create(10, -1, FXDIB_Argb));
  EXPECT_FALSE(bmp.Create(10, 10, static_cast<FXDIB_Format>(0x111)));
  // Four bytes a pixel would make this 40,000,000,000 bytes, more than a 32-bit size can count.
  EXPECT_FALSE(bmp.Create(100000, 100000, FXDIB_Argb));  // beyond the size limit
  std::vector<uint8_t> small(16);
  EXPECT_FALSE(bmp.Create(8, 1, FXDIB_Argb, small.data(), 16));  // pitch below 32 bytes
  // After a run of refused calls the bitmap still holds no buffer, and the same object can then be
  // created normally.
  EXPECT_EQ(bmp.GetBuffer(), nullptr);
  ASSERT_TRUE(bmp.Create(3, 2, FXDIB_Rgb));
  EXPECT_EQ(bmp.GetPitch(), 12);  // 9 bytes rounded up to 4
  EXPECT_EQ(bmp.GetBPP(), 24);
  // Two rows are numbered 0 and 1, so row 2 is the first one outside and gives null.
  EXPECT_EQ(bmp.GetScanline(2), nullptr);
  EXPECT_EQ(bmp.GetPixel(0, 0), 0xFF000000u);  // fresh buffers are zeroed
}

TEST(DIBitmap, Create_SharesOutsideBufferInBgraOrder) {
  // As a QImage would hand it over: its own memory and pitch.
  std::vector<uint8_t> buffer(4 * 40, 0);
  CFX_DIBitmap bmp;
  // Eight ARGB pixels need 32 bytes, so a pitch of 40 leaves 8 spare bytes in each row. A bitmap
  // that worked out its own pitch would put the pixel below in the wrong place.
  ASSERT_TRUE(bmp.Create(8, 4, FXDIB_Argb, buffer.data(), 40));
  EXPECT_FALSE(bmp.IsOwnBuffer());
  EXPECT_EQ(bmp.GetPitch(), 40);
  bmp.SetPixel(1, 2, 0x11223344);
  // Row 2 starts at byte 80 and pixel 1 lies 4 bytes further, at byte 84.
  const uint8_t* p = buffer.data() + 2 * 40 + 4;
  EXPECT_EQ(p[0], 0x44);  // B
  EXPECT_EQ(p[1], 0x33);  // G
  EXPECT_EQ(p[2], 0x22);  // R
  EXPECT_EQ(p[3], 0x11);  // A
  EXPECT_TRUE(bmp.HasAlpha());
  EXPECT_FALSE(bmp.IsAlphaMask());
}

TEST(DIBitmap, ClearAndGetPixel_EveryFormat) {
  // One fill, seen through each format: those without alpha read back opaque, the 8-bit mask keeps
  // just the alpha 0x80, and the 1-bit mask turns that alpha into a set bit, read as 0xFF.
  struct Case {
    FXDIB_Format format;
    FX_ARGB expected;
  } cases[] = {
      {FXDIB_Argb, 0x80102030},     {FXDIB_Rgb32, 0xFF102030},    {FXDIB_Rgb, 0xFF102030},
      {FXDIB_8bppRgb, 0xFF1D1D1D},  // gray (16*299 + 32*587 + 48*114) / 1000 = 29
      {FXDIB_8bppMask, 0x80000000}, {FXDIB_1bppMask, 0xFF000000},
  };
  for (const Case& c : cases) {
    auto bmp = Make(9, 3, c.format, 0x80102030);
    EXPECT_EQ(bmp->GetPixel(8, 2), c.expected) << std::hex << c.format;
    // Column 9 is one past the last. It must read as 0 even where the row has padding bytes at
    // that place.
    EXPECT_EQ(bmp->GetPixel(9, 0), 0u);  // outside
    // Created filled: the same bytes, row padding (9 pixels leave some in
    // most formats) included, even where the memory held other data before.
    { std::vector<uint8_t> stale(static_cast<size_t>(bmp->GetPitch()) * 3, 0xAB); }
    CFX_DIBitmap filled;
    ASSERT_TRUE(filled.CreateFilled(9, 3, c.format, 0x80102030));
    // The comparison below takes pitch * 3 bytes from both buffers, so it needs equal pitches to
    // stay inside them.
    ASSERT_EQ(filled.GetPitch(), bmp->GetPitch());
    EXPECT_EQ(std::vector<uint8_t>(filled.GetBuffer(), filled.GetBuffer() + filled.GetPitch() * 3),
              std::vector<uint8_t>(bmp->GetBuffer(), bmp->GetBuffer() + bmp->GetPitch() * 3))
        << std::hex << c.format;
  }
  CFX_DIBitmap bad;
  EXPECT_FALSE(bad.CreateFilled(0, 3, FXDIB_Rgb, 0xFFFFFFFF));
  EXPECT_EQ(bad.GetBuffer(), nullptr);
}

TEST(DIBitmap, ConvertFormat_Table) {
  struct Case {
    FXDIB_Format from;
    FX_ARGB fill;
    FXDIB_Format to;
    FX_ARGB expected;
  } cases[] = {
      {FXDIB_Argb, 0x80102030, FXDIB_Rgb, 0xFF102030},  // alpha dropped, colour kept
      {FXDIB_Rgb, 0xFF102030, FXDIB_Argb, 0xFF102030},
      {FXDIB_Rgb32, 0xFF102030, FXDIB_Rgb, 0xFF102030},
      {FXDIB_Argb, 0x80102030, FXDIB_8bppMask, 0x80000000},  // mask from alpha
      {FXDIB_Rgb, 0xFF102030, FXDIB_8bppMask, 0x1D000000},   // mask from gray
      {FXDIB_8bppMask, 0x80000000, FXDIB_Argb, 0xFF808080},  // coverage as gray
      {FXDIB_8bppMask, 0x80000000, FXDIB_1bppMask, 0xFF000000},
      {FXDIB_1bppMask, 0xFF000000, FXDIB_8bppMask, 0xFF000000},
      {FXDIB_Argb, 0x80102030, FXDIB_8bppRgb, 0xFF1D1D1D},
  };
  // A mask made from ARGB takes the alpha, 0x80. RGB has no alpha to take, so its mask gets the
  // gray value, 29 or 0x1D. The pixel read is the last one of the 5 by 2 bitmap, so a conversion
  // that stops early shows.
  for (const Case& c : cases) {
    auto bmp = Make(5, 2, c.from, c.fill);
    ASSERT_TRUE(bmp->ConvertFormat(c.to));
    EXPECT_EQ(bmp->GetFormat(), c.to);
    EXPECT_EQ(bmp->GetPixel(4, 1), c.expected) << std::hex << c.from << " -> " << c.to;
  }
  // A refused conversion must leave the bitmap in its old format.
  auto bmp = Make(2, 2, FXDIB_Rgb, 0xFF102030);
  EXPECT_FALSE(bmp->ConvertFormat(FXDIB_Invalid));
  EXPECT_EQ(bmp->GetFormat(), FXDIB_Rgb);
}

TEST(DIBitmap, CompositeBitmap_SourceOverWithAlpha) {
  auto half_red = Make(2, 2, FXDIB_Argb, 0x80FF0000);
  auto opaque_red = Make(2, 2, FXDIB_Rgb, 0xFFFF0000);

  auto white = Make(4, 4, FXDIB_Rgb, 0xFFFFFFFF);
  ASSERT_TRUE(white->CompositeBitmap(1, 1, 2, 2, half_red.get(), 0, 0));
  // Red stays at 255. Green and blue fall to 255 * (255 - 128) / 255 = 127, which is 0x7F.
  EXPECT_EQ(white->GetPixel(1, 1), 0xFFFF7F7Fu);
  EXPECT_EQ(white->GetPixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(white->GetPixel(3, 3), 0xFFFFFFFFu);

  // An extra alpha on an opaque source gives the same result.
  auto white2 = Make(4, 4, FXDIB_Rgb32, 0xFFFFFFFF);
  ASSERT_TRUE(white2->CompositeBitmap(0, 0, 2, 2, opaque_red.get(), 0, 0, 128));
  EXPECT_EQ(white2->GetPixel(1, 1), 0xFFFF7F7Fu);

  // Onto a transparent ARGB target the source is copied.
  auto clear = Make(2, 2, FXDIB_Argb, 0);
  clear->CompositeBitmap(0, 0, 2, 2, half_red.get(), 0, 0);
  EXPECT_EQ(clear->GetPixel(0, 0), 0x80FF0000u);

  // Half blue over half red: alpha 1 - 0.5 * 0.5, colour weighted 2:1.
  auto half_blue = Make(1, 1, FXDIB_Argb, 0x800000FF);
  clear->CompositeBitmap(0, 0, 1, 1, half_blue.get(), 0, 0);
  // Blue brings a weight of 128 and the red below keeps 128 * 127 / 255, about 64. Together they
  // give alpha 192, red 255 * 64 / 192 = 85 and blue 255 * 128 / 192 = 170.
  EXPECT_EQ(clear->GetPixel(0, 0), ArgbEncode(192, 85, 0, 170));

  // Clipped at the target's edges and by a clip rectangle.
  auto target = Make(3, 3, FXDIB_Rgb, 0xFFFFFFFF);
  FX_RECT clip(0, 0, 3, 2);
  // The block covers columns -1 to 2 and rows 1 to 4. The target ends at row 2 and the clip's
  // bottom edge, 2, is itself outside, so just row 1 is painted. The temporary source lives until
  // the end of this statement, long enough for the call.
  target->CompositeBitmap(-1, 1, 4, 4, Make(4, 4, FXDIB_Rgb, 0xFF000000).get(), 0, 0, 255, &clip);
  EXPECT_EQ(target->GetPixel(0, 1), 0xFF000000u);
  EXPECT_EQ(target->GetPixel(2, 1), 0xFF000000u);
  EXPECT_EQ(target->GetPixel(0, 2), 0xFFFFFFFFu);  // below the clip
  EXPECT_EQ(target->GetPixel(0, 0), 0xFFFFFFFFu);
}

TEST(DIBitmap, CompositeMaskAndRect) {
  auto mask = Make(2, 1, FXDIB_8bppMask, 0x80000000);
  auto bmp = Make(2, 1, FXDIB_Rgb, 0xFFFFFFFF);
  // The mask gives the coverage and the colour argument the paint: blue at 128 over white leaves
  // red and green at 127.
  ASSERT_TRUE(bmp->CompositeMask(0, 0, 2, 1, mask.get(), 0xFF0000FF, 0, 0));
  EXPECT_EQ(bmp->GetPixel(1, 0), 0xFF7F7FFFu);
  EXPECT_FALSE(bmp->CompositeBitmap(0, 0, 2, 1, mask.get(), 0, 0));  // masks need a colour

  auto gray = Make(4, 1, FXDIB_8bppRgb, 0xFFFFFFFF);
  // Starts at column 1 and is 2 wide, so columns 0 and 3 must stay white. Black at alpha 128
  // brings 255 down to 127.
  gray->CompositeRect(1, 0, 2, 1, 0x80000000);
  EXPECT_EQ(gray->GetPixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(gray->GetPixel(1, 0), 0xFF7F7F7Fu);
  EXPECT_EQ(gray->GetPixel(3, 0), 0xFFFFFFFFu);

  auto cover = Make(2, 1, FXDIB_8bppMask, 0x80000000);
  cover->CompositeRect(0, 0, 1, 1, 0x80FFFFFF);  // coverage gathers: 128 + 128 * 127/255
  EXPECT_EQ(cover->GetPixel(0, 0), 0xC0000000u);
}

TEST(DIBitmap, StretchTo_BilinearAndFlip) {
  auto bmp = Make(2, 1, FXDIB_8bppRgb, 0xFF000000);
  bmp->SetPixel(1, 0, 0xFFFFFFFF);
  auto wide = bmp->StretchTo(4, 1);
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->GetFormat(), FXDIB_8bppRgb);
  // Target pixel centres fall at -0.25, 0.25, 0.75 and 1.25 in source pixels. The outer two are
  // held to the edge pixels, and the inner two give 0.25 * 255 = 64 and 0.75 * 255 = 191, rounded.
  const uint8_t expected[] = {0, 64, 191, 255};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(wide->GetPixel(x, 0), ArgbEncode(255, expected[x], expected[x], expected[x])) << x;

  // A negative width mirrors the result, whose own width is then the positive 2.
  auto flipped = bmp->StretchTo(-2, 1);
  ASSERT_TRUE(flipped);
  EXPECT_EQ(flipped->GetPixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(flipped->GetPixel(1, 0), 0xFF000000u);

  // The clip is in coordinates of the stretched result: columns 2 and 3 of 4 are kept, so pixel 1
  // of the part is column 3, the white end.
  FX_RECT clip(2, 0, 4, 1);
  auto part = bmp->StretchTo(4, 1, &clip);
  ASSERT_TRUE(part);
  EXPECT_EQ(part->GetWidth(), 2);
  EXPECT_EQ(part->GetPixel(1, 0), 0xFFFFFFFFu);
  EXPECT_EQ(bmp->StretchTo(0, 5), nullptr);

  // Transparent pixels lend no colour to their neighbours.
  auto argb = Make(2, 1, FXDIB_Argb, 0);
  argb->SetPixel(0, 0, 0xFFFF0000);
  auto s = argb->StretchTo(4, 1);
  // This pixel mixes red with a quarter of a fully transparent neighbour whose colour bytes are 0.
  // Averaging the colours without weighting them by alpha would darken the red. The alpha is
  // masked off, as it does change.
  EXPECT_EQ(s->GetPixel(1, 0) & 0x00FFFFFF, 0x00FF0000u);
}

TEST(DIBitmap, TransformTo_ImageMatrixConvention) {
  auto bmp = Make(2, 2, FXDIB_Rgb, 0);
  const FX_ARGB colours[2][2] = {{0xFFFF0000, 0xFF00FF00}, {0xFF0000FF, 0xFFFFFFFF}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) bmp->SetPixel(x, y, colours[y][x]);

  // Upright: the first row on top.
  int left = 0, top = 0;
  // Unit (u, v) goes to (3 + 2u, 7 - 2v), so the image fills x from 3 to 5 and y from 5 to 7. That
  // gives left 3 and top 5, with the first row, at v = 1, uppermost.
  CFX_Matrix upright(2, 0, 0, -2, 3, 7);
  auto out = bmp->TransformTo(&upright, left, top);
  ASSERT_TRUE(out);
  EXPECT_EQ(left, 3);
  EXPECT_EQ(top, 5);
  EXPECT_EQ(out->GetFormat(), FXDIB_Argb);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(out->GetPixel(x, y), colours[y][x]);

  // A quarter turn: unit (u, v) goes to (3 + 2v, 5 + 2u).
  CFX_Matrix turned(0, 2, 2, 0, 3, 5);
  out = bmp->TransformTo(&turned, left, top);
  ASSERT_TRUE(out);
  // The output's top left has low u and low v, which is the left pixel of the source's bottom row.
  // Going right raises v, towards the first row, and going down raises u.
  EXPECT_EQ(out->GetPixel(0, 0), colours[1][0]);
  EXPECT_EQ(out->GetPixel(1, 0), colours[0][0]);
  EXPECT_EQ(out->GetPixel(0, 1), colours[1][1]);
  EXPECT_EQ(out->GetPixel(1, 1), colours[0][1]);

  // A matrix with a zero determinant has no inverse to map target pixels back through, and the
  // result is null.
  CFX_Matrix singular(0, 0, 0, 0, 1, 1);
  EXPECT_EQ(bmp->TransformTo(&singular, left, top), nullptr);
}

TEST(DIBitmap, CloneFlipGrayAlpha) {
  auto bmp = Make(3, 2, FXDIB_Argb, 0x80102030);
  bmp->SetPixel(0, 0, 0xFFFFFFFF);
  FX_RECT clip(0, 0, 1, 1);
  auto part = bmp->Clone(&clip);
  ASSERT_TRUE(part);
  EXPECT_EQ(part->GetWidth(), 1);
  EXPECT_EQ(part->GetPixel(0, 0), 0xFFFFFFFFu);

  ASSERT_TRUE(bmp->FlipImage(TRUE, TRUE));
  // Flipped both ways in a 3 by 2 bitmap, (0, 0) lands on (2, 1).
  EXPECT_EQ(bmp->GetPixel(2, 1), 0xFFFFFFFFu);
  EXPECT_EQ(bmp->GetPixel(0, 0), 0x80102030u);

  ASSERT_TRUE(bmp->ConvertToGray());
  EXPECT_EQ(bmp->GetPixel(0, 0), 0x801D1D1Du);
  EXPECT_EQ(bmp->GetFormat(), FXDIB_Argb);

  auto rgb = Make(1, 1, FXDIB_Rgb, 0xFF102030);
  // RGB has nowhere to keep an alpha, so the bitmap itself turns into ARGB, with its colour
  // unchanged.
  ASSERT_TRUE(rgb->MultiplyAlpha(128));
  EXPECT_EQ(rgb->GetFormat(), FXDIB_Argb);
  EXPECT_EQ(rgb->GetPixel(0, 0), 0x80102030u);

  CFX_DIBitmap copy;
  ASSERT_TRUE(copy.Copy(rgb.get()));
  // Clearing the source shows that the copy has pixels of its own.
  rgb->Clear(0);
  EXPECT_EQ(copy.GetPixel(0, 0), 0x80102030u);
}

}  // namespace

TEST(DIBitmap, RgbRowsBecomeOpaque32BitRowsAtEveryWidth) {
  // Widths around the sixteen pixels converted at once; the source row ends
  // where its last pixel does (nothing past it is read).
  for (int width : {0, 1, 2, 15, 16, 17, 31, 32, 33, 100}) {
    SCOPED_TRACE(width);
    std::vector<uint8_t> src(static_cast<size_t>(width) * 3);
    // Neighbouring bytes differ, so swapped channels or a shifted pixel cannot pass unseen.
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i * 7 + 3);
    // The four extra bytes are a guard after the row. At width 0 they are the whole buffer, and
    // nothing may be written.
    std::vector<uint8_t> dst(static_cast<size_t>(width) * 4 + 4, 0x11);
    FXDIB_CopyRgbRowToRgb32(src.data(), dst.data(), width);
    for (int x = 0; x < width; ++x) {
      ASSERT_EQ(dst[x * 4], src[x * 3]) << x;
      ASSERT_EQ(dst[x * 4 + 1], src[x * 3 + 1]) << x;
      ASSERT_EQ(dst[x * 4 + 2], src[x * 3 + 2]) << x;
      ASSERT_EQ(dst[x * 4 + 3], 0xFF) << x;
    }
    // Nothing written past the row.
    EXPECT_EQ(dst[static_cast<size_t>(width) * 4], 0x11);
  }
}
