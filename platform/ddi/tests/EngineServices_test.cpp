// The engine services a driver calls: surfaces, the objects of drawing calls
// and the engine's own rendering with the system's raster operations.

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/ddi/driver_system.h"
#include "platform/ddi/engine_objects.h"
#include "platform/ddi/engine_services.h"
#include "testing/needs.h"

namespace {

using namespace platform::ddi;

// A white 24-bit bitmap surface (bytes R, G, B) and access to its pixels.
class Canvas {
 public:
  // Passes stride 0 to let the engine choose the row length, and BMF_TOPDOWN so that row 0 comes
  // first in memory. The surface stays locked for the canvas's whole life, which keeps so_ usable
  // between drawing calls. Pixels are filled one by one through Set, so the row padding is left
  // alone.
  Canvas(LONG width, LONG height, ULONG fill = 0xFFFFFF) {
    ::HBITMAP bitmap = EngCreateBitmap(SIZEL{width, height}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr);
    hsurf_ = reinterpret_cast<HSURF>(bitmap);
    so_ = EngLockSurface(hsurf_);
    for (LONG y = 0; y < height; ++y)
      for (LONG x = 0; x < width; ++x) Set(x, y, fill);
  }
  // Unlocks before deleting, in the reverse order of the constructor. Tests that compare
  // CountSurfaces rely on nothing being left over.
  ~Canvas() {
    EngUnlockSurface(so_);
    EngDeleteSurface(hsurf_);
  }
  SURFOBJ* so() const { return so_; }
  // Steps by lDelta and not by width * 3, because rows are padded. The first byte is the lowest,
  // so with bytes R, G, B a red pixel reads as 0x0000FF and a blue one as 0xFF0000; the expected
  // colours in the tests are written this way.
  ULONG At(LONG x, LONG y) const {
    const BYTE* p = static_cast<const BYTE*>(so_->pvScan0) + y * so_->lDelta + x * 3;
    return p[0] | (p[1] << 8) | (p[2] << 16);
  }
  void Set(LONG x, LONG y, ULONG v) {
    BYTE* p = static_cast<BYTE*>(so_->pvScan0) + y * so_->lDelta + x * 3;
    p[0] = v & 0xFF;
    p[1] = (v >> 8) & 0xFF;
    p[2] = (v >> 16) & 0xFF;
  }
  // Counts exact matches over the whole surface. Together with a few At checks this catches stray
  // pixels that single probes would miss.
  int Count(ULONG value) const {
    int n = 0;
    for (LONG y = 0; y < so_->sizlBitmap.cy; ++y)
      for (LONG x = 0; x < so_->sizlBitmap.cx; ++x) n += At(x, y) == value;
    return n;
  }

 private:
  HSURF hsurf_ = nullptr;
  SURFOBJ* so_ = nullptr;
};

// A source of raw pixels in any format, with its translation.
struct Source {
  // The stride is the distance in bytes between rows, padding included: two 24-bit pixels take 6
  // bytes, so the tests pass 8 and add two zero bytes.
  Source(LONG width, LONG height, ULONG format, const std::vector<BYTE>& rows, LONG stride) {
    hsurf = CreateSurfaceFromRows(width, height, format, rows.data(), stride);
    so = EngLockSurface(hsurf);
  }
  ~Source() {
    EngUnlockSurface(so);
    EngDeleteSurface(hsurf);
  }
  HSURF hsurf;
  SURFOBJ* so;
};

TEST(EngineSurfaces, BitmapsDevicesAndHandles) {
  // The count is compared again near the end, so a surface leaked by any step in between, the
  // refused creations included, fails the test.
  const int before = CountSurfaces();
  ::HBITMAP bottomUp = EngCreateBitmap(SIZEL{10, 4}, 0, BMF_24BPP, 0, nullptr);
  ASSERT_NE(bottomUp, nullptr);
  SURFOBJ* so = EngLockSurface(reinterpret_cast<HSURF>(bottomUp));
  EXPECT_EQ(so->lDelta, -32);  // rows padded to 4 bytes, last row first in memory
  // The top row is the fourth in memory, so it begins 3 * 32 = 96 bytes in, and adding the
  // negative lDelta moves down the picture.
  EXPECT_EQ(so->pvScan0, static_cast<BYTE*>(so->pvBits) + 3 * 32);
  EXPECT_EQ(so->iType, STYPE_BITMAP);
  EngUnlockSurface(so);
  EXPECT_TRUE(EngDeleteSurface(reinterpret_cast<HSURF>(bottomUp)));
  EXPECT_FALSE(EngDeleteSurface(reinterpret_cast<HSURF>(bottomUp)));  // stale handle
  EXPECT_EQ(EngLockSurface(reinterpret_cast<HSURF>(bottomUp)), nullptr);

  // Creation must refuse an empty size, an unknown format, a stride of 5 where 4 pixels need 12
  // bytes, and a bitmap too large to size in 32 bits: 65536 * 65536 * 4 is 2^34, which would wrap
  // to 0.
  EXPECT_EQ(EngCreateBitmap(SIZEL{0, 4}, 0, BMF_24BPP, 0, nullptr), nullptr);
  EXPECT_EQ(EngCreateBitmap(SIZEL{4, 4}, 0, 77, 0, nullptr), nullptr);
  EXPECT_EQ(EngCreateBitmap(SIZEL{4, 4}, 5, BMF_24BPP, 0, nullptr), nullptr);  // stride too small
  EXPECT_EQ(EngCreateBitmap(SIZEL{65536, 65536}, 0, BMF_32BPP, 0, nullptr), nullptr);

  // A device surface learns its PDEV from its device.
  HDEV hdev = CreateDevice();
  // Just the address of this variable is used, as a recognisable device pointer; its value is
  // never read.
  int pdevMarker;
  DHPDEV dhpdev = reinterpret_cast<DHPDEV>(&pdevMarker);
  // The surface is created with a null device pointer and associated before BindDevice supplies
  // the real one. The lock after that must show the bound pointer, so the order of these calls is
  // what is being tested.
  HSURF device = EngCreateDeviceSurface(nullptr, SIZEL{100, 100}, BMF_24BPP);
  EXPECT_TRUE(EngAssociateSurface(device, hdev, HOOK_BITBLT | HOOK_TEXTOUT));
  BindDevice(hdev, dhpdev, nullptr);
  SURFOBJ* dev = EngLockSurface(device);
  EXPECT_EQ(dev->dhpdev, dhpdev);
  EXPECT_EQ(dev->iType, STYPE_DEVICE);
  EXPECT_EQ(GetSurfaceHooks(device), HOOK_BITBLT | HOOK_TEXTOUT);
  EngUnlockSurface(dev);
  EngDeleteSurface(device);
  DeleteDevice(hdev);
  EXPECT_EQ(CountSurfaces(), before);

  HPALETTE palette = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
  EXPECT_NE(palette, nullptr);
  EXPECT_TRUE(EngDeletePalette(palette));
  // An indexed palette without entries is refused, while the RGB one above needs none.
  EXPECT_EQ(EngCreatePalette(PAL_INDEXED, 0, nullptr, 0, 0, 0), nullptr);
}

// Covers the enumerators, which share one convention: the answer says whether more follows, so the
// final batch arrives together with FALSE and must still be processed. Transforms and colour
// translations follow at the end.
TEST(EngineObjects, PathClipAndStringEnumeration) {
  PathObject path;
  path.AddRecord(PD_BEGINSUBPATH, {{16, 32}, {160, 32}});
  path.AddRecord(PD_BEZIERS | PD_ENDSUBPATH | PD_CLOSEFIGURE, {{170, 40}, {180, 50}, {190, 64}});
  EXPECT_TRUE(path.fl & PO_BEZIERS);
  // Path coordinates are in 1/16 pixel. The point 170 is 10.625 pixels, so the path must not claim
  // whole-pixel coordinates, although its first record has none but whole ones.
  EXPECT_FALSE(path.fl & PO_ALL_INTEGERS);
  RECTFX box;
  PATHOBJ_vGetBounds(&path, &box);
  EXPECT_EQ(box.xLeft, 16);
  // The bounds run over the points of both records: 16 is the smallest x, from the first, and 64
  // the largest y, from the end of the curve.
  EXPECT_EQ(box.yBottom, 64);
  PATHOBJ_vEnumStart(&path);
  PATHDATA data;
  EXPECT_TRUE(PATHOBJ_bEnum(&path, &data));
  EXPECT_EQ(data.count, 2u);
  // The last record comes with FALSE.
  EXPECT_FALSE(PATHOBJ_bEnum(&path, &data));
  EXPECT_EQ(data.count, 3u);
  EXPECT_EQ(data.flags, PD_BEZIERS | PD_ENDSUBPATH | PD_CLOSEFIGURE);
  // Enumerating past the end is allowed and reports zero points.
  EXPECT_FALSE(PATHOBJ_bEnum(&path, &data));
  EXPECT_EQ(data.count, 0u);

  auto clip = ClipObject::MakeRegion({{0, 0, 10, 10}, {20, 0, 30, 10}, {0, 20, 5, 25}}, 7);
  EXPECT_EQ(clip->iDComplexity, DC_COMPLEX);
  // The bounds enclose all three rectangles, so right comes from the second (30) and bottom from
  // the third (25).
  EXPECT_EQ(clip->rclBounds.right, 30);
  EXPECT_EQ(clip->rclBounds.bottom, 25);
  EXPECT_EQ(CLIPOBJ_cEnumStart(clip.get(), TRUE, CT_RECTANGLES, CD_ANY, 0), 3u);
  // A count followed by room for two rectangles. Three rectangles therefore need two calls, which
  // deliver two and then one.
  struct {
    ULONG c;
    RECTL arcl[2];
  } batch;
  EXPECT_TRUE(CLIPOBJ_bEnum(clip.get(), sizeof(batch), reinterpret_cast<ULONG*>(&batch)));
  EXPECT_EQ(batch.c, 2u);
  EXPECT_FALSE(CLIPOBJ_bEnum(clip.get(), sizeof(batch), reinterpret_cast<ULONG*>(&batch)));
  EXPECT_EQ(batch.c, 1u);
  EXPECT_EQ(batch.arcl[0].top, 20);
  PATHOBJ* outline = CLIPOBJ_ppoGetPath(clip.get());
  ASSERT_NE(outline, nullptr);
  PATHOBJ_vEnumStart(outline);
  int records = 0;
  BOOL more;
  // The body runs before the test because the last record comes with FALSE; a plain while loop
  // would miss it. Each clip rectangle gives one closed record, hence three.
  do {
    more = PATHOBJ_bEnum(outline, &data);
    ++records;
    EXPECT_EQ(data.flags & PD_CLOSEFIGURE, PD_CLOSEFIGURE);
  } while (more);
  EXPECT_EQ(records, 3);
  // The outline was made for the caller, who has to delete it.
  EngDeletePath(outline);
  // A clip object without any region has no outline to return.
  ClipObject trivial;
  EXPECT_EQ(CLIPOBJ_ppoGetPath(&trivial), nullptr);
  EXPECT_EQ(ClipObject::MakeRegion({{5, 5, 9, 9}})->iDComplexity, DC_RECT);

  // Each glyph handle equals its index, so the last handle seen shows whether the enumeration kept
  // the order. The size of a batch is left open: just the total of 150 is checked.
  std::vector<GLYPHPOS> glyphs(150);
  for (size_t i = 0; i < glyphs.size(); ++i) glyphs[i].hg = static_cast<HGLYPH>(i);
  StringObject str(glyphs, u"", SO_HORIZONTAL, RECTL{0, 0, 0, 0});
  EXPECT_EQ(str.pwszOrg, nullptr);
  STROBJ_vEnumStart(&str);
  ULONG count = 0, total = 0;
  GLYPHPOS* positions = nullptr;
  while (STROBJ_bEnumPositionsOnly(&str, &count, &positions)) total += count;
  // Adds the final batch, which ended the loop with FALSE. Afterwards count and positions still
  // describe that batch, so its last entry must be glyph 149.
  total += count;
  EXPECT_EQ(total, 150u);
  EXPECT_EQ(positions[count - 1].hg, 149u);

  XformObject xform(XFORML{2, 0, 0, 2, 0, 0});
  XFORML m;
  EXPECT_EQ(XFORMOBJ_iGetXform(&xform, &m), GX_SCALE);
  EXPECT_EQ(m.eM11, 2.0f);
  // A quarter turn has zeros on the diagonal and so cannot be reported as a scale. The matrix
  // argument may be null when just the kind is wanted.
  XformObject rotate(XFORML{0, 1, -1, 0, 0, 0});
  EXPECT_EQ(XFORMOBJ_iGetXform(&rotate, nullptr), GX_GENERAL);
  XformObject identity(XFORML{1, 0, 0, 1, 0, 0});
  EXPECT_EQ(XFORMOBJ_iGetXform(&identity, nullptr), GX_IDENTITY);
  EXPECT_EQ(XFORMOBJ_iGetXform(nullptr, nullptr), DDI_ERROR);

  // No translation object means that the colour passes through unchanged.
  EXPECT_EQ(XLATEOBJ_iXlate(nullptr, 0x123456), 0x123456u);
  XlateObject swap(XlateObject::Kind::SwapRB);
  EXPECT_EQ(XLATEOBJ_iXlate(&swap, 0x00112233), 0x00332211u);
  XlateObject rgb555(XlateObject::Kind::Rgb555);
  // 0x7C00 has the five red bits (10 to 14) set; the full 31 must widen to 0xFF and land in the
  // low byte.
  EXPECT_EQ(XLATEOBJ_iXlate(&rgb555, 0x7C00), 0x0000FFu);  // red
  auto table = XlateObject::MakeTable({0x000000, 0xFFFFFF});
  EXPECT_EQ(XLATEOBJ_iXlate(table.get(), 1), 0xFFFFFFu);
  // Asking for zero entries with no buffer returns the size of the palette.
  EXPECT_EQ(XLATEOBJ_cGetPalette(table.get(), XO_SRCPALETTE, 0, nullptr), 2u);
}

TEST(EngineFonts, MetricsAndGlyphSetFromAFontFile) {
  ASSERT_TRUE(fvtest::NeedPackage("fonts-liberation2"));
  std::ifstream file("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                     std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  auto face = FontFace::FromFile(bytes, 0, {});
  ASSERT_NE(face, nullptr);
  FontObject font(face);
  IFIMETRICS* ifi = FONTOBJ_pifi(&font);
  EXPECT_EQ(ifi->fwdUnitsPerEm, 2048);
  EXPECT_EQ(ifi->jWinCharSet, ANSI_CHARSET);
  EXPECT_EQ(ifi->jWinPitchAndFamily & 0x0F, VARIABLE_PITCH);
  // Names and character sets lie behind the metrics structure and are found by byte offsets from
  // its start, so the pointer has to be cast to bytes before adding.
  const auto* family = reinterpret_cast<const char16_t*>(reinterpret_cast<BYTE*>(ifi) + ifi->dpwszFamilyName);
  EXPECT_EQ(std::u16string(family), u"Liberation Sans");
  const BYTE* charsets = reinterpret_cast<BYTE*>(ifi) + ifi->dpCharSets;
  EXPECT_EQ(charsets[0], ANSI_CHARSET);
  ULONG size = 0;
  // The same pointer is expected, not just equal bytes: the font object hands out the face's own
  // file data.
  EXPECT_EQ(FONTOBJ_pvTrueTypeFontFile(&font, &size), face->GetFileData());
  EXPECT_EQ(size, bytes.size());
  // 'A' maps to the font's glyph through the glyph set.
  FD_GLYPHSET* set = FONTOBJ_pfdg(&font);
  // Starting with HGLYPH_INVALID separates a character found in no run from one mapped to glyph 0,
  // which is the missing-glyph entry of a TrueType font. Both are then ruled out.
  HGLYPH glyphA = HGLYPH_INVALID;
  for (ULONG r = 0; r < set->cRuns; ++r) {
    const WCRUN& run = set->awcrun[r];
    // A run covers wcLow up to but not including wcLow + cGlyphs, and phg is indexed from the
    // start of the run.
    if (u'A' >= run.wcLow && u'A' < run.wcLow + run.cGlyphs) glyphA = run.phg[u'A' - run.wcLow];
  }
  EXPECT_NE(glyphA, HGLYPH_INVALID);
  EXPECT_NE(glyphA, 0u);
  EXPECT_EQ(FONTOBJ_pxoGetXform(&font), nullptr);

  // A face built from metrics alone has no font file. Its characters are given as "ba" and must
  // come out in code order, so the first run starts at 'a'.
  auto device = FontFace::FromMetrics({u"Dev", u"", u"Dev", u"D"}, IFIMETRICS{}, {}, u"ba");
  FontObject deviceFont(device);
  EXPECT_EQ(FONTOBJ_pvTrueTypeFontFile(&deviceFont, &size), nullptr);
  EXPECT_EQ(FONTOBJ_pfdg(&deviceFont)->cGlyphsSupported, 2u);
  EXPECT_EQ(FONTOBJ_pfdg(&deviceFont)->awcrun[0].wcLow, u'a');
  EXPECT_EQ(FONTOBJ_pfdg(&deviceFont)->awcrun[0].phg, nullptr);
}

// Ternary raster operations with pattern, source, destination and mask.
TEST(EngineRendering, BitBltRasterOperations) {
  // A 2 x 1 source: 0x00F0F0F0 and 0x000F0F0F.
  std::vector<BYTE> rows = {0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0, 0};
  Source src(2, 1, BMF_24BPP, rows, 8);
  std::vector<BYTE> maskRows = {0x80, 0, 0, 0};  // first pixel set
  Source mask(2, 1, BMF_1BPP, maskRows, 4);
  // The operation code holds two ternary codes: the low byte applies where the mask is set, the
  // high byte where it is clear. Without a mask both bytes are the same. For 0xAACC, CC copies the
  // source into the first pixel and AA keeps the destination in the second.
  struct Case {
    ROP4 rop;
    bool withMask;
    ULONG dest;
    ULONG first;
    ULONG second;
  };
  // The source pixels are grey, so byte order cannot affect the results. For 0x6666 the first
  // pixel is 0xF0F0F0 xor 0x00FF00 = 0xF00FF0.
  const std::vector<Case> cases = {
      {0xCCCC, false, 0x00FF00, 0xF0F0F0, 0x0F0F0F},  // source copy
      {0x6666, false, 0x00FF00, 0xF00FF0, 0x0FF00F},  // source xor destination
      {0x8888, false, 0x00FF00, 0x00F000, 0x000F00},  // source and destination
      {0xF0F0, false, 0x00FF00, 0x123456, 0x123456},  // pattern
      {0x5555, false, 0x00FF00, 0xFF00FF, 0xFF00FF},  // inverted destination
      {0x0000, false, 0x00FF00, 0x000000, 0x000000},
      {0xFFFF, false, 0x00FF00, 0xFFFFFF, 0xFFFFFF},
      {0xAACC, true, 0x00FF00, 0xF0F0F0, 0x00FF00},   // source where the mask is set
  };
  for (const Case& c : cases) {
    // A fresh canvas for each case, larger than the two-pixel target, so that its neighbours show
    // any drawing outside the rectangle.
    Canvas canvas(4, 2, c.dest);
    BrushObject brush(0x123456);
    RECTL dest{1, 1, 3, 2};
    POINTL origin{0, 0};
    POINTL maskOrigin{0, 0};
    EXPECT_TRUE(EngBitBlt(canvas.so(), src.so, c.withMask ? mask.so : nullptr, nullptr, nullptr,
                          &dest, &origin, c.withMask ? &maskOrigin : nullptr, &brush, nullptr,
                          c.rop));
    EXPECT_EQ(canvas.At(1, 1), c.first) << std::hex << c.rop;
    EXPECT_EQ(canvas.At(2, 1), c.second) << std::hex << c.rop;
    EXPECT_EQ(canvas.At(0, 1), c.dest) << std::hex << c.rop;  // outside the destination
    EXPECT_EQ(canvas.At(1, 0), c.dest) << std::hex << c.rop;
  }
}

TEST(EngineRendering, ClipRegionsAndPaletteSources) {
  // A 1-bit source with a black and white palette, translated to colours.
  std::vector<BYTE> rows(4 * 4, 0);
  // 0xA0 is binary 1010 0000 and the leftmost pixel is the highest bit. Set pixels take palette
  // entry 1 (0x00FF00), clear ones entry 0 (0x0000FF).
  for (int y = 0; y < 4; ++y) rows[y * 4] = 0xA0;  // pixels 0 and 2 set
  Source src(4, 4, BMF_1BPP, rows, 4);
  auto palette = XlateObject::MakeTable({0x0000FF, 0x00FF00});
  Canvas canvas(8, 8);
  // Two strips with a gap at x = 2. Source pixel 2 is set and would be drawn as 0x00FF00 without
  // the clip, so a white pixel there proves the gap.
  auto clip = ClipObject::MakeRegion({{0, 0, 2, 8}, {3, 0, 4, 8}});
  RECTL dest{0, 0, 4, 4};
  POINTL origin{0, 0};
  EXPECT_TRUE(EngCopyBits(canvas.so(), src.so, clip.get(), palette.get(), &dest, &origin));
  EXPECT_EQ(canvas.At(0, 0), 0x00FF00u);
  EXPECT_EQ(canvas.At(1, 0), 0x0000FFu);
  EXPECT_EQ(canvas.At(2, 0), 0xFFFFFFu);  // clipped away
  EXPECT_EQ(canvas.At(3, 0), 0x0000FFu);
  EXPECT_EQ(canvas.At(0, 5), 0xFFFFFFu);  // outside the destination
}

// The blocks share one source and its red and blue swap, and each draws on its own canvas, so a
// failure in one does not disturb the next.
TEST(EngineRendering, StretchAlphaTransparentAndParallelogram) {
  // 2 x 1 source: red, blue (24-bit bytes B, G, R swapped to R, G, B).
  std::vector<BYTE> rows = {0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0, 0};
  Source src(2, 1, BMF_24BPP, rows, 8);
  XlateObject swap(XlateObject::Kind::SwapRB);
  RECTL whole{0, 0, 2, 1};
  {
    Canvas canvas(8, 2);
    RECTL dest{0, 0, 8, 2};
    EXPECT_TRUE(EngStretchBlt(canvas.so(), src.so, nullptr, nullptr, &swap, nullptr, nullptr,
                              &dest, &whole, nullptr, COLORONCOLOR));
    // Each source pixel widens to 4 x 2, so red must cover exactly 8 pixels.
    EXPECT_EQ(canvas.Count(0x0000FF), 8);
    EXPECT_EQ(canvas.At(0, 0), 0x0000FFu);
    EXPECT_EQ(canvas.At(7, 1), 0xFF0000u);
    // A destination given right to left mirrors.
    RECTL mirrored{8, 0, 0, 2};
    EXPECT_TRUE(EngStretchBlt(canvas.so(), src.so, nullptr, nullptr, &swap, nullptr, nullptr,
                              &mirrored, &whole, nullptr, COLORONCOLOR));
    EXPECT_EQ(canvas.At(0, 0), 0xFF0000u);
  }
  {
    // The same picture as a PNG file: decoded, then copied row by row, and
    // through the raster operations for anything but a plain copy.
    static const char kPng[] =
        "\x89\x50\x4E\x47\x0D\x0A\x1A\x0A\x00\x00\x00\x0D\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x01"
        "\x08\x02\x00\x00\x00\x7B\x40\xE8\xDD\x00\x00\x00\x0D\x49\x44\x41\x54\x78\x9C\x63\xF8\xCF\x00\x04"
        "\xFF\x01\x07\x00\x01\xFF\xE2\x23\x9E\x59\x00\x00\x00\x00\x49\x45\x4E\x44\xAE\x42\x60\x82";
    // The size leaves out the zero byte that the string literal adds at the end. The colours below
    // need no swap object, as the decoded picture already has the canvas's byte order.
    HSURF png = CreateCompressedSurface(BMF_PNG, kPng, sizeof(kPng) - 1, 2, 1);
    SURFOBJ* so = EngLockSurface(png);
    Canvas canvas(8, 2);
    RECTL dest{0, 0, 8, 2};
    EXPECT_TRUE(EngStretchBlt(canvas.so(), so, nullptr, nullptr, nullptr, nullptr, nullptr, &dest,
                              &whole, nullptr, COLORONCOLOR));
    EXPECT_EQ(canvas.Count(0x0000FF), 8);
    EXPECT_EQ(canvas.At(3, 1), 0x0000FFu);
    EXPECT_EQ(canvas.At(4, 0), 0xFF0000u);
    RECTL mirrored{8, 0, 0, 2};
    EXPECT_TRUE(EngStretchBlt(canvas.so(), so, nullptr, nullptr, nullptr, nullptr, nullptr, &mirrored,
                              &whole, nullptr, COLORONCOLOR));
    EXPECT_EQ(canvas.At(0, 0), 0xFF0000u);
    EXPECT_EQ(canvas.At(7, 1), 0x0000FFu);
    // NOTSRCCOPY inverts what it copies.
    EXPECT_TRUE(EngStretchBltROP(canvas.so(), so, nullptr, nullptr, nullptr, nullptr, nullptr, &dest,
                                 &whole, nullptr, COLORONCOLOR, nullptr, 0x3333));
    EXPECT_EQ(canvas.At(0, 0), 0xFFFF00u);
    EXPECT_EQ(canvas.At(7, 0), 0x00FFFFu);
    EngUnlockSurface(so);
    EngDeleteSurface(png);
  }
  {
    Canvas canvas(2, 1, 0x000000);
    RECTL dest{0, 0, 2, 1};
    // A constant opacity of 128 out of 255 over black: red becomes 255 * 128 / 255 = 128, which is
    // 0x80.
    BLENDOBJ blend = {{AC_SRC_OVER, 0, 128, 0}};
    EXPECT_TRUE(EngAlphaBlend(canvas.so(), src.so, nullptr, &swap, &dest, &whole, &blend));
    EXPECT_EQ(canvas.At(0, 0), 0x000080u);
  }
  {
    // Per-pixel alpha: a premultiplied half-transparent white over black.
    std::vector<BYTE> argb = {0x80, 0x80, 0x80, 0x80};
    Source alpha(1, 1, BMF_32BPP, argb, 4);
    Canvas canvas(1, 1, 0x0000FF);
    RECTL dest{0, 0, 1, 1}, one{0, 0, 1, 1};
    // With AC_SRC_ALPHA the pixel's own alpha counts and its colour is already multiplied by it.
    // The canvas is red, so the red channel gives 0x80 + 255 * (255 - 128) / 255 = 255, while
    // green and blue stay at 0x80.
    BLENDOBJ blend = {{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA}};
    EXPECT_TRUE(EngAlphaBlend(canvas.so(), alpha.so, nullptr, &swap, &dest, &one, &blend));
    EXPECT_EQ(canvas.At(0, 0), 0x8080FFu);
  }
  {
    Canvas canvas(2, 1, 0x00FF00);
    RECTL dest{0, 0, 2, 1};
    // The source's raw red pixel (0x00FF0000 in bytes B, G, R) is transparent.
    EXPECT_TRUE(EngTransparentBlt(canvas.so(), src.so, nullptr, &swap, &dest, &whole, 0xFF0000, 0));
    EXPECT_EQ(canvas.At(0, 0), 0x00FF00u);
    EXPECT_EQ(canvas.At(1, 0), 0xFF0000u);
  }
  {
    // A quarter turn: the source's top row becomes the left column.
    Canvas canvas(4, 4);
    // The corners receive the source's top left, top right and bottom left, in 1/16 pixel. The
    // source's x axis so runs upwards from (1, 3) to (1, 1): red, the first pixel, lands in row 2
    // and blue in row 1, both over columns 1 and 2.
    POINTFIX corners[3] = {{16 * 1, 16 * 3}, {16 * 1, 16 * 1}, {16 * 3, 16 * 3}};
    RECTL two{0, 0, 2, 1};
    EXPECT_TRUE(EngPlgBlt(canvas.so(), src.so, nullptr, nullptr, &swap, nullptr, nullptr, corners,
                          &two, nullptr, COLORONCOLOR));
    EXPECT_EQ(canvas.At(1, 2), 0x0000FFu);
    EXPECT_EQ(canvas.At(1, 1), 0xFF0000u);
    EXPECT_EQ(canvas.At(3, 1), 0xFFFFFFu);
  }
}

TEST(EngineRendering, GradientsLinesPathsAndText) {
  {
    Canvas canvas(100, 2);
    // Vertex colours have 16 bits per channel, so 0xFF00 stands for 255. Halfway along, at x = 50,
    // about 127 is expected; the tolerance of 3 leaves the rounding open.
    TRIVERTEX v[2] = {{0, 0, 0, 0, 0, 0}, {100, 2, 0xFF00, 0xFF00, 0xFF00, 0}};
    GRADIENT_RECT r = {0, 1};
    RECTL extents{0, 0, 100, 2};
    EXPECT_TRUE(EngGradientFill(canvas.so(), nullptr, nullptr, v, 2, &r, 1, &extents, nullptr,
                                GRADIENT_FILL_RECT_H));
    EXPECT_LT(canvas.At(0, 0) & 0xFF, 5u);
    EXPECT_GT(canvas.At(99, 1) & 0xFF, 250u);
    EXPECT_NEAR(static_cast<int>(canvas.At(50, 0) & 0xFF), 128, 3);
    // A triangle fills only inside, with its corner colours.
    Canvas tri(20, 20);
    // All three corners are red, so the inside must be evenly red. The slanted side is x + y = 20:
    // (2, 2) lies inside and (18, 18) outside.
    TRIVERTEX t[3] = {{0, 0, 0xFF00, 0, 0, 0}, {20, 0, 0xFF00, 0, 0, 0}, {0, 20, 0xFF00, 0, 0, 0}};
    GRADIENT_TRIANGLE mesh = {0, 1, 2};
    RECTL box{0, 0, 20, 20};
    EXPECT_TRUE(EngGradientFill(tri.so(), nullptr, nullptr, t, 3, &mesh, 1, &box, nullptr,
                                GRADIENT_FILL_TRIANGLE));
    EXPECT_EQ(tri.At(2, 2), 0x0000FFu);
    EXPECT_EQ(tri.At(18, 18), 0xFFFFFFu);
  }
  {
    // A line without its last pixel, with an exclusive-or pen.
    Canvas canvas(10, 3);
    BrushObject brush(0xFFFFFF);
    // White xor white is black. The line covers x = 1 to 5, which makes five pixels, and leaves
    // out its end point at 6.
    EXPECT_TRUE(EngLineTo(canvas.so(), nullptr, &brush, 1, 1, 6, 1, nullptr, R2_XORPEN));
    EXPECT_EQ(canvas.Count(0x000000), 5);
    EXPECT_EQ(canvas.At(6, 1), 0xFFFFFFu);
    // Lines reaching far past the surface (across the whole LONG range) are
    // cut to it first: each pixel they cross inside is drawn once, at once.
    Canvas across(10, 10);
    EXPECT_TRUE(EngLineTo(across.so(), nullptr, &brush, -2000000000, 1, 2000000000, 1, nullptr,
                          R2_XORPEN));
    // The difference between these ends is 2^32 - 1, which does not fit a 32-bit signed number, so
    // the line also tests the width of the arithmetic.
    EXPECT_TRUE(EngLineTo(across.so(), nullptr, &brush, INT32_MIN, INT32_MIN, INT32_MAX,
                          INT32_MAX, nullptr, R2_XORPEN));
    EXPECT_TRUE(EngLineTo(across.so(), nullptr, &brush, -5, 100, 2000000000, 100, nullptr,
                          R2_XORPEN));  // below the surface: nothing
    for (LONG x = 0; x < 10; ++x) {
      // The row and the diagonal cross at (1, 1), where the second exclusive-or restores white. A
      // pixel drawn twice by one line would show up as white in the same way.
      EXPECT_EQ(across.At(x, 1), x == 1 ? 0xFFFFFFu : 0x000000u) << x;
      if (x != 1) { EXPECT_EQ(across.At(x, x), 0x000000u) << x; }
    }
    // Ten pixels in the row and ten on the diagonal, less the crossing counted in both: 10 + 10 -
    // 2 = 18.
    EXPECT_EQ(across.Count(0x000000), 18);
  }
  {
    // Two overlapping squares: the overlap is empty with the alternate rule,
    // filled with the winding rule.
    PathObject path;
    path.AddRectangle(RECTL{0, 0, 10, 10});
    path.AddRectangle(RECTL{5, 5, 15, 15});
    BrushObject brush(0x000000);
    Canvas alternate(20, 20), winding(20, 20);
    EXPECT_TRUE(EngFillPath(alternate.so(), &path, nullptr, &brush, nullptr, R2_COPYPEN,
                            FP_ALTERNATEMODE));
    EXPECT_TRUE(EngFillPath(winding.so(), &path, nullptr, &brush, nullptr, R2_COPYPEN,
                            FP_WINDINGMODE));
    EXPECT_EQ(alternate.At(7, 7), 0xFFFFFFu);
    EXPECT_EQ(winding.At(7, 7), 0x000000u);
    EXPECT_EQ(alternate.At(2, 2), 0x000000u);
    // Each square has 100 pixels and they share 25, which the alternate rule takes out of both:
    // 100 + 100 - 2 * 25 = 150.
    EXPECT_EQ(alternate.Count(0x000000), 150);
    // A clipped stroke stays in its clip.
    Canvas stroked(20, 20);
    LINEATTRS attrs = {};
    attrs.fl = LA_GEOMETRIC;
    attrs.elWidth.e = 2;
    auto clip = ClipObject::MakeRect(RECTL{0, 0, 20, 8});
    EXPECT_TRUE(EngStrokePath(stroked.so(), &path, clip.get(), nullptr, &brush, nullptr, &attrs,
                              R2_COPYPEN));
    EXPECT_GT(stroked.Count(0x000000), 20);
    // The second square's sides cross row 12, so without the clip, which ends at row 8, there
    // would be ink here.
    for (LONG x = 0; x < 20; ++x) EXPECT_EQ(stroked.At(x, 12), 0xFFFFFFu);
  }
}

// An upright rectangle is filled from its edges without rasterising: every
// pixel comes out as the rasteriser paints the same rectangle given as a
// general path (a fifth corner on one of its sides), fractional edges,
// corners and slivers thinner than a pixel included.
TEST(EngineRendering, RectanglesFillTheirPixelsAsGeneralPathsDo) {
  BrushObject brush(0x000000);
  uint32_t seed = 12345;
  // A small generator with a fixed start, so that every run tests the same 200 rectangles and a
  // failure can be repeated. Unsigned arithmetic wraps by definition, and the shift drops the low
  // bits, which repeat fastest in this kind of generator.
  auto next = [&](int range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<LONG>((seed >> 8) % static_cast<uint32_t>(range));
  };
  for (int round = 0; round < 200; ++round) {
    // Corners in 1/16 pixel, some beyond the surface, some slivers.
    const LONG x0 = next(24 * 16) - 32, y0 = next(24 * 16) - 32;
    // Every fourth round gives a width of 1 to 24 sixteenths, at most 1.5 pixels; the others go up
    // to 16 pixels. Heights do the same every fifth round, so every twentieth is small both ways.
    // The added 1 rules out empty rectangles.
    const LONG x1 = x0 + (round % 4 == 0 ? next(24) + 1 : next(16 * 16) + 1);
    const LONG y1 = y0 + (round % 5 == 0 ? next(24) + 1 : next(16 * 16) + 1);
    PathObject rectangle, general;
    rectangle.AddRecord(PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE,
                        {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
    // The extra point lies on the top side, so the area is unchanged and just the number of points
    // differs.
    general.AddRecord(PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE,
                      {{x0, y0}, {(x0 + x1) / 2, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
    Canvas fast(24, 24), slow(24, 24);
    EXPECT_TRUE(EngFillPath(fast.so(), &rectangle, nullptr, &brush, nullptr, R2_COPYPEN, FP_WINDINGMODE));
    EXPECT_TRUE(EngFillPath(slow.so(), &general, nullptr, &brush, nullptr, R2_COPYPEN, FP_WINDINGMODE));
    for (LONG y = 0; y < 24; ++y) {
      for (LONG x = 0; x < 24; ++x)
        ASSERT_EQ(fast.At(x, y), slow.At(x, y)) << "pixel " << x << "," << y << " of " << x0 << "," << y0
                                                << " - " << x1 << "," << y1 << " (1/16 pixel)";
    }
  }
}

TEST(EngineRendering, TextOutDrawsGlyphOutlines) {
  ASSERT_TRUE(fvtest::NeedPackage("fonts-liberation2"));
  std::ifstream file("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                     std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  auto face = FontFace::FromFile(bytes, 0, {});
  ASSERT_NE(face, nullptr);
  FontObject font(face);
  // 40 pixels to the em.
  const float scale = 40.0f / 2048;
  // Glyph outlines are in font units, 2048 to the em, and this scale brings them to pixels.
  font.SetXform(XFORML{scale, 0, 0, scale, 0, 0});
  font.flFontType = FO_TYPE_TRUETYPE;
  FD_GLYPHSET* set = FONTOBJ_pfdg(&font);
  HGLYPH glyphH = 0;
  for (ULONG r = 0; r < set->cRuns; ++r) {
    const WCRUN& run = set->awcrun[r];
    if (u'H' >= run.wcLow && u'H' < run.wcLow + run.cGlyphs) glyphH = run.phg[u'H' - run.wcLow];
  }
  Canvas canvas(60, 60);
  // The glyph's origin is at (10, 45), which puts the baseline at y = 45.
  StringObject str({GLYPHPOS{glyphH, nullptr, POINTL{10, 45}}}, u"H", SO_HORIZONTAL,
                   RECTL{10, 10, 40, 45});
  BrushObject black(0x000000);
  EXPECT_TRUE(EngTextOut(canvas.so(), &str, &font, nullptr, nullptr, nullptr, &black, nullptr,
                         nullptr, R2_COPYPEN));
  // The H stands on the baseline: ink above it, none below.
  int above = 0, below = 0;
  // Just fully black pixels count as ink, so partly covered edge pixels, if there are any, do not
  // affect either number.
  for (LONG y = 0; y < 60; ++y)
    for (LONG x = 0; x < 60; ++x)
      if (canvas.At(x, y) == 0) (y < 45 ? above : below)++;
  EXPECT_GT(above, 100);
  EXPECT_EQ(below, 0);
  EXPECT_EQ(canvas.At(10 + 13, 20), 0xFFFFFFu);  // the open space between the stems
}

TEST(DriverSystem, VersionAndIdentifiers) {
  OSVERSIONINFOW info = {};
  info.dwOSVersionInfoSize = sizeof(info);
  ASSERT_TRUE(GetVersionExW(&info));
  // Major and minor are folded into one number: 10.0 gives 1000 and 5.1 gives 501.
  EXPECT_EQ(info.dwMajorVersion * 100 + info.dwMinorVersion, 1000u);
  SetReportedWindowsVersion(5, 1);
  ASSERT_TRUE(GetVersionExW(&info));
  EXPECT_EQ(info.dwMajorVersion * 100 + info.dwMinorVersion, 501u);
  // The reported version outlasts a single call, so it is set back to 10.0, the value the test
  // found at its start.
  SetReportedWindowsVersion(10, 0);
  // A structure size too small to hold the fields must be refused.
  info.dwOSVersionInfoSize = 3;
  EXPECT_FALSE(GetVersionExW(&info));

  UUID a, b;
  ASSERT_EQ(UuidCreate(&a), RPC_S_OK);
  ASSERT_EQ(UuidCreate(&b), RPC_S_OK);
  EXPECT_NE(std::memcmp(&a, &b, sizeof(a)), 0);
  unsigned char* text = nullptr;
  ASSERT_EQ(UuidToStringA(&a, &text), RPC_S_OK);
  // The text is copied first, because RpcStringFreeA releases it and sets the pointer to null.
  const std::string s(reinterpret_cast<char*>(text));
  RpcStringFreeA(&text);
  EXPECT_EQ(text, nullptr);
  // 32 hexadecimal digits and 4 hyphens.
  ASSERT_EQ(s.size(), 36u);
  EXPECT_EQ(s[8], '-');
  EXPECT_EQ(s[14], '4');  // version 4
  // The digit after the third hyphen carries the variant: its top two bits are 10, which leaves 8,
  // 9, a or b.
  EXPECT_NE(std::string("89ab").find(s[19]), std::string::npos);
  for (char c : s)
    EXPECT_TRUE(c == '-' || (std::isxdigit(static_cast<unsigned char>(c)) && !std::isupper(c)));
}

}  // namespace
