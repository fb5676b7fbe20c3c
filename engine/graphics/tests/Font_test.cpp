#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_Font.h"
#include "engine/graphics/CFX_RenderDevice.h"

namespace {

const char kFontDir[] = "/usr/share/fonts/truetype/liberation2/";

CFX_ByteString FontPath(const char* name) {
  return CFX_ByteString((std::string(kFontDir) + name).c_str());
}

std::vector<uint8_t> ReadFile(const CFX_ByteString& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(Font, LoadFile_MetricsInThousandthsOfEm) {
  CFX_Font font;
  ASSERT_TRUE(font.LoadFile(FontPath("LiberationSans-Regular.ttf")));
  EXPECT_EQ(font.GetUnitsPerEm(), 2048);
  EXPECT_EQ(font.GetAscent(), 905);
  EXPECT_EQ(font.GetDescent(), -212);
  FX_RECT bbox;
  ASSERT_TRUE(font.GetBBox(bbox));
  EXPECT_LT(bbox.left, 0);
  EXPECT_GT(bbox.top, 900);
  EXPECT_LT(bbox.bottom, -200);
  EXPECT_EQ(font.GetFamilyName(), "Liberation Sans");
  EXPECT_EQ(font.GetFaceName(), "Liberation Sans");
  EXPECT_EQ(font.GetPsName(), "LiberationSans");
  EXPECT_FALSE(font.IsBold());
  EXPECT_FALSE(font.IsItalic());
  EXPECT_FALSE(font.IsFixedWidth());
  EXPECT_TRUE(font.IsTTFont());
  EXPECT_FALSE(font.IsEmbedded());
  EXPECT_TRUE(font.IsEmbeddable());
}

TEST(Font, GlyphsAndWidths) {
  CFX_Font font;
  ASSERT_TRUE(font.LoadFile(FontPath("LiberationSans-Regular.ttf")));
  struct Case {
    DWORD unicode;
    int width;
  } cases[] = {{'A', 667}, {'H', 722}, {' ', 278}, {'i', 222}, {0x20AC, 556}};
  for (const Case& c : cases) {
    DWORD glyph = font.GetGlyphIndexFromUnicode(c.unicode);
    EXPECT_NE(glyph, 0u) << c.unicode;
    EXPECT_EQ(font.GetGlyphWidth(glyph), c.width) << c.unicode;
  }
  EXPECT_EQ(font.GetGlyphIndexFromUnicode(0x4E00), 0u);  // no CJK in this face
  EXPECT_EQ(font.GetGlyphIndexFromCharCode('A'), font.GetGlyphIndexFromUnicode('A'));
  EXPECT_EQ(font.GetGlyphWidth(1000000), 0);
  EXPECT_EQ(font.LoadGlyphPath(1000000), nullptr);

  CFX_Font mono;
  ASSERT_TRUE(mono.LoadFile(FontPath("LiberationMono-BoldItalic.ttf")));
  EXPECT_TRUE(mono.IsFixedWidth());
  EXPECT_TRUE(mono.IsBold());
  EXPECT_TRUE(mono.IsItalic());
  EXPECT_EQ(mono.GetFaceName(), "Liberation Mono Bold Italic");
  EXPECT_EQ(mono.GetGlyphWidth(mono.GetGlyphIndexFromUnicode('i')), 600);
}

TEST(Font, LoadGlyphPath_OutlineInThousandthsOfEm) {
  CFX_Font font;
  ASSERT_TRUE(font.LoadFile(FontPath("LiberationSans-Regular.ttf")));
  DWORD glyph = font.GetGlyphIndexFromUnicode('H');
  std::unique_ptr<CFX_PathData> path = font.LoadGlyphPath(glyph);
  ASSERT_TRUE(path);
  ASSERT_GT(path->GetPointCount(), 4);
  EXPECT_EQ(path->GetFlag(0) & FXPT_TYPE, FXPT_MOVETO);
  EXPECT_TRUE(path->GetFlag(path->GetPointCount() - 1) & FXPT_CLOSEFIGURE);
  CFX_FloatRect box = path->GetBoundingBox();
  EXPECT_NEAR(box.bottom, 0, 1);
  EXPECT_NEAR(box.top, 688, 3);  // cap height
  EXPECT_GT(box.left, 50);
  EXPECT_LT(box.right, 722);
  FX_RECT gbox;
  ASSERT_TRUE(font.GetGlyphBBox(glyph, gbox));
  EXPECT_NEAR(gbox.left, box.left, 1);
  EXPECT_NEAR(gbox.top, box.top, 1);

  std::unique_ptr<CFX_PathData> space = font.LoadGlyphPath(font.GetGlyphIndexFromUnicode(' '));
  ASSERT_TRUE(space);
  EXPECT_EQ(space->GetPointCount(), 0);
}

TEST(Font, LoadMemory_KeepsItsOwnCopy) {
  std::vector<uint8_t> bytes = ReadFile(FontPath("LiberationSerif-Regular.ttf"));
  ASSERT_FALSE(bytes.empty());
  CFX_Font font;
  ASSERT_TRUE(font.LoadMemory(bytes.data(), static_cast<DWORD>(bytes.size())));
  std::fill(bytes.begin(), bytes.end(), 0);
  bytes.clear();
  bytes.shrink_to_fit();
  EXPECT_EQ(font.GetFamilyName(), "Liberation Serif");
  std::unique_ptr<CFX_PathData> path = font.LoadGlyphPath(font.GetGlyphIndexFromUnicode('g'));
  ASSERT_TRUE(path);
  EXPECT_GT(path->GetPointCount(), 10);
  EXPECT_GT(font.GetFontDataSize(), 1000u);
}

TEST(Font, Load_FailuresLeaveFontUnloaded) {
  CFX_Font font;
  EXPECT_FALSE(font.LoadFile("/nonexistent/font.ttf"));
  const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_FALSE(font.LoadMemory(junk, sizeof(junk)));
  EXPECT_FALSE(font.LoadMemory(nullptr, 0));
  EXPECT_FALSE(font.IsLoaded());
  EXPECT_EQ(font.GetAscent(), 0);
  EXPECT_EQ(font.GetGlyphIndexFromUnicode('A'), 0u);
  EXPECT_EQ(font.GetFamilyName(), "");
}

// Sets the OS/2 fsType of a TrueType file held in memory.
bool SetFsType(std::vector<uint8_t>& ttf, uint16_t fs_type) {
  if (ttf.size() < 12) return false;
  int num_tables = ttf[4] << 8 | ttf[5];
  for (int i = 0; i < num_tables; ++i) {
    size_t rec = 12 + 16 * static_cast<size_t>(i);
    if (rec + 16 > ttf.size()) return false;
    if (std::memcmp(&ttf[rec], "OS/2", 4) != 0) continue;
    size_t offset = static_cast<size_t>(ttf[rec + 8]) << 24 | ttf[rec + 9] << 16 |
                    ttf[rec + 10] << 8 | ttf[rec + 11];
    if (offset + 10 > ttf.size()) return false;
    ttf[offset + 8] = static_cast<uint8_t>(fs_type >> 8);
    ttf[offset + 9] = static_cast<uint8_t>(fs_type & 0xff);
    return true;
  }
  return false;
}

TEST(Font, EmbeddingPermissions_FromFsType) {
  std::vector<uint8_t> ttf = ReadFile(FontPath("LiberationSans-Regular.ttf"));
  struct Case {
    uint16_t fs_type;
    bool embeddable;
  } cases[] = {{0x0000, true}, {0x0002, false}, {0x0004, true}, {0x0008, true}, {0x0200, false}};
  for (const Case& c : cases) {
    ASSERT_TRUE(SetFsType(ttf, c.fs_type));
    CFX_Font font;
    ASSERT_TRUE(font.LoadMemory(ttf.data(), static_cast<DWORD>(ttf.size())));
    EXPECT_EQ(font.GetEmbeddingPermissions(), c.fs_type);
    EXPECT_EQ(static_cast<bool>(font.IsEmbeddable()), c.embeddable) << c.fs_type;
  }
}

TEST(Font, ConcurrentUse_SameResultsAsSingleThread) {
  CFX_Font shared;
  ASSERT_TRUE(shared.LoadFile(FontPath("LiberationSans-Regular.ttf")));
  std::vector<int> widths;
  for (DWORD ch = 0x21; ch < 0x7F; ++ch)
    widths.push_back(shared.GetGlyphWidth(shared.GetGlyphIndexFromUnicode(ch)));

  std::vector<int> failures(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      CFX_Font own;  // fonts are also created and released on other threads
      if (!own.LoadFile(FontPath("LiberationSerif-Bold.ttf"))) ++failures[t];
      for (int round = 0; round < 20; ++round) {
        for (DWORD ch = 0x21; ch < 0x7F; ++ch) {
          DWORD glyph = shared.GetGlyphIndexFromUnicode(ch);
          if (shared.GetGlyphWidth(glyph) != widths[ch - 0x21]) ++failures[t];
          std::unique_ptr<CFX_PathData> path = shared.LoadGlyphPath(glyph);
          if (!path || path->GetPointCount() == 0) ++failures[t];
          if (own.GetGlyphIndexFromCharCode(ch) == 0) ++failures[t];
        }
      }
    });
  }
  for (std::thread& th : threads) th.join();
  for (int f : failures) EXPECT_EQ(f, 0);
}

TEST(Font, SubstFontHolder) {
  CFX_Font font;
  EXPECT_EQ(font.GetSubstFont(), nullptr);
  auto subst = std::make_unique<CFX_SubstFont>();
  subst->m_Family = "Liberation Sans";
  subst->m_Charset = 0;
  subst->m_Weight = 700;
  subst->m_ItalicAngle = -12;
  subst->m_SubstFlags = FXFONT_SUBST_STANDARD;
  font.SetSubstFont(std::move(subst));
  ASSERT_NE(font.GetSubstFont(), nullptr);
  EXPECT_EQ(font.GetSubstFont()->m_Weight, 700);
  EXPECT_TRUE(font.GetSubstFont()->m_SubstFlags & 0x80);
  EXPECT_FALSE(font.GetSubstFont()->m_SubstFlags & 0x100);
}

// Bounds of the pixels that differ from white; empty when none.
FX_RECT InkBox(const CFX_DIBitmap& bmp) {
  FX_RECT box;
  bool any = false;
  for (int y = 0; y < bmp.GetHeight(); ++y) {
    for (int x = 0; x < bmp.GetWidth(); ++x) {
      if (bmp.GetPixel(x, y) == 0xFFFFFFFF) continue;
      FX_RECT px(x, y, x + 1, y + 1);
      if (any) {
        box.Union(px);
      } else {
        box = px;
        any = true;
      }
    }
  }
  return box;
}

TEST(RenderDeviceText, DrawNormalText_InkWithinGlyphBox) {
  CFX_Font font;
  ASSERT_TRUE(font.LoadFile(FontPath("LiberationSans-Regular.ttf")));
  CFX_DIBitmap bmp;
  ASSERT_TRUE(bmp.Create(60, 40, FXDIB_Argb));
  bmp.Clear(0xFFFFFFFF);
  CFX_RenderDevice device;
  ASSERT_TRUE(device.Attach(&bmp));

  // "HH" at 20 px with the baseline at y = 30 (text space y up, device y down).
  FXTEXT_CHARPOS pos[2];
  pos[0].m_GlyphIndex = font.GetGlyphIndexFromUnicode('H');
  pos[0].m_OriginX = 10;
  pos[1].m_GlyphIndex = pos[0].m_GlyphIndex;
  pos[1].m_OriginX = 10 + 0.722f * 20;
  CFX_Matrix text2device(1, 0, 0, -1, 0, 30);
  ASSERT_TRUE(device.DrawNormalText(2, pos, &font, 20, &text2device, 0xFF000000));

  // The H outline: x from about 0.08 to 0.64 em, cap height 0.688 em.
  std::unique_ptr<CFX_PathData> outline = font.LoadGlyphPath(pos[0].m_GlyphIndex);
  CFX_FloatRect g = outline->GetBoundingBox();
  FX_RECT expected(static_cast<int>(10 + g.left * 0.02f), static_cast<int>(30 - g.top * 0.02f),
                   static_cast<int>(10 + 0.722f * 20 + g.right * 0.02f) + 1, 30);
  FX_RECT ink = InkBox(bmp);
  EXPECT_EQ(ink, expected);
  // Solid ink in the middle of the left stem, none inside the counter.
  int stem_x = static_cast<int>(10 + (g.left + 40) * 0.02f);
  EXPECT_EQ(bmp.GetPixel(stem_x, 25), 0xFF000000u);
  EXPECT_EQ(bmp.GetPixel(17, 25), 0xFFFFFFFFu);
}

TEST(RenderDeviceText, TextAsPath_AppendsOutlines) {
  CFX_Font font;
  ASSERT_TRUE(font.LoadFile(FontPath("LiberationSans-Regular.ttf")));
  FXTEXT_CHARPOS pos;
  pos.m_GlyphIndex = font.GetGlyphIndexFromUnicode('H');
  pos.m_OriginX = 100;
  pos.m_OriginY = 200;
  CFX_PathData clip;
  CFX_RenderDevice device;  // no bitmap: only collects the outlines
  ASSERT_TRUE(device.DrawTextPath(1, &pos, &font, 10, nullptr, nullptr, nullptr, 0, 0, &clip));
  CFX_FloatRect box = clip.GetBoundingBox();
  EXPECT_NEAR(box.bottom, 200, 0.01);
  EXPECT_NEAR(box.top, 206.88, 0.05);
  EXPECT_GT(box.left, 100);
  EXPECT_LT(box.right, 107.22);

  // A glyph adjustment matrix slants the outline.
  pos.m_bGlyphAdjust = TRUE;
  pos.m_AdjustMatrix[2] = 0.5f;  // x += 0.5 y
  CFX_PathData slanted;
  ASSERT_TRUE(CFX_RenderDevice::GetTextPath(1, &pos, &font, 10, nullptr, &slanted));
  EXPECT_NEAR(slanted.GetBoundingBox().right, box.right + 6.88 * 0.5, 0.05);
}

}  // namespace
