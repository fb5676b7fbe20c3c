// The TrueType, Type 1 and CFF subsetters: which glyphs and tables a subset
// holds, how it is laid out, that FreeType reads it back with the source's
// outlines, and that damaged fonts fail without reading outside them.

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_CID_H

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "printer/driver/CffSubsetter.h"
#include "printer/driver/TrueTypeSubsetter.h"
#include "printer/driver/Type1Subsetter.h"
#include "printer/driver/tests/test_fonts.h"
#include "testing/needs.h"

namespace {

using font_test::Read16;
using font_test::Read32;

constexpr char kSans[] = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
constexpr char kSerif[] = "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf";
constexpr char kMono[] = "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf";

std::vector<uint8_t> Subset(const std::vector<uint8_t>& font, const std::vector<uint32_t>& glyphs,
                            int face = 0, uint32_t flags = 3) {
  TrueTypeSubsetter subsetter;
  const FXC_FontFileReader reader(font.data(), font.size());
  EXPECT_EQ(subsetter.Open(face, reader), 0);
  subsetter.SetTableFlags(flags);
  for (uint32_t g : glyphs) subsetter.AddGlyph(g);
  EXPECT_EQ(subsetter.Build(), 0);
  return subsetter.GetOutput();
}

// The table records of a font in their order.
std::vector<std::string> Tags(const std::vector<uint8_t>& font) {
  std::vector<std::string> tags;
  for (uint16_t i = 0; i < Read16(font, 4); ++i)
    tags.emplace_back(reinterpret_cast<const char*>(&font[12 + 16 * i]), 4);
  return tags;
}

class FreeTypeFace {
 public:
  explicit FreeTypeFace(const std::vector<uint8_t>& bytes, int index = 0) : bytes_(bytes) {
    FT_Init_FreeType(&library_);
    if (FT_New_Memory_Face(library_, bytes_.data(), static_cast<FT_Long>(bytes_.size()), index,
                           &face_) != 0)
      face_ = nullptr;
  }
  ~FreeTypeFace() {
    if (face_) FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }
  FT_Face get() const { return face_; }
  // The unscaled outline of a glyph as its points and contour ends.
  std::vector<long> Outline(FT_UInt glyph) const {
    std::vector<long> out;
    if (!face_ || FT_Load_Glyph(face_, glyph, FT_LOAD_NO_SCALE) != 0) return {-1};
    const FT_Outline& o = face_->glyph->outline;
    for (int i = 0; i < o.n_points; ++i) {
      out.push_back(o.points[i].x);
      out.push_back(o.points[i].y);
    }
    for (int i = 0; i < o.n_contours; ++i) out.push_back(o.contours[i]);
    out.push_back(face_->glyph->metrics.horiAdvance);
    return out;
  }
  // A glyph drawn hinted at `ppem` pixels: its rows of coverage.
  std::vector<uint8_t> Hinted(FT_UInt glyph, int ppem) const {
    std::vector<uint8_t> out;
    if (!face_ || FT_Set_Pixel_Sizes(face_, 0, ppem) != 0 || FT_Load_Glyph(face_, glyph, FT_LOAD_RENDER) != 0)
      return {0xFF};
    const FT_Bitmap& b = face_->glyph->bitmap;
    out.push_back(static_cast<uint8_t>(face_->glyph->bitmap_left));
    out.push_back(static_cast<uint8_t>(face_->glyph->bitmap_top));
    for (unsigned y = 0; y < b.rows; ++y)
      out.insert(out.end(), b.buffer + y * b.pitch, b.buffer + y * b.pitch + b.width);
    return out;
  }

 private:
  std::vector<uint8_t> bytes_;
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

TEST(TrueTypeSubsetter, KeepsTheGlyphsUsedAndTheirMetrics) {
  font_test::TrueTypeSpec spec;
  spec.glyphs = 1000;
  spec.longMetrics = 50;
  const std::vector<uint8_t> font = font_test::MakeTrueType(spec);
  TrueTypeSubsetter subsetter;
  const FXC_FontFileReader reader(font.data(), font.size());
  ASSERT_EQ(subsetter.Open(0, reader), 0);
  EXPECT_EQ(subsetter.AddGlyph(36), 1);
  EXPECT_EQ(subsetter.AddGlyph(68), 2);
  EXPECT_EQ(subsetter.AddGlyph(36), 1);
  EXPECT_EQ(subsetter.AddGlyph(0), 0);
  EXPECT_EQ(subsetter.AddGlyph(1000), 0) << "past the glyphs";
  ASSERT_EQ(subsetter.Build(), 0);
  const std::vector<uint8_t>& out = subsetter.GetOutput();
  EXPECT_EQ(Read16(font_test::FindTable(out, "maxp"), 4), 3);
  EXPECT_EQ(Read16(font_test::FindTable(out, "hhea"), 34), 3);
  EXPECT_EQ(font_test::FindTable(out, "loca").size(), 4u * 4);
  // Glyph 68 lies past the long metrics: the last advance and its own bearing.
  const std::vector<uint8_t> hmtx = font_test::FindTable(out, "hmtx");
  ASSERT_EQ(hmtx.size(), 12u);
  EXPECT_EQ(Read16(hmtx, 4), 100 + 10 * 36);
  EXPECT_EQ(Read16(hmtx, 6), 36);
  EXPECT_EQ(Read16(hmtx, 8), 100 + 10 * 49);
  EXPECT_EQ(Read16(hmtx, 10), 68);
  // Only the tables a renderer needs, glyf first and the name table
  // copied: no cmap.
  EXPECT_EQ(Tags(out), (std::vector<std::string>{"glyf", "head", "hhea", "hmtx", "loca", "maxp", "name"}));
  EXPECT_EQ(font_test::FindTable(out, "name"), font_test::FindTable(font, "name"));
}

TEST(TrueTypeSubsetter, CompositesPullTheirComponentsIn) {
  font_test::TrueTypeSpec spec;
  spec.glyphs = 300;
  spec.composites = {{100, 36, 220}};
  const std::vector<uint8_t> font = font_test::MakeTrueType(spec);
  const std::vector<uint8_t> out = Subset(font, {100});
  EXPECT_EQ(Read16(font_test::FindTable(out, "maxp"), 4), 4);
  // New glyph 1 is the composite; its components now read 2 and 3.
  const std::vector<uint8_t> loca = font_test::FindTable(out, "loca");
  const std::vector<uint8_t> glyf = font_test::FindTable(out, "glyf");
  const uint32_t at = Read32(loca, 4);
  EXPECT_EQ(static_cast<int16_t>(Read16(glyf, at)), -1);
  EXPECT_EQ(Read16(glyf, at + 12), 2);
  EXPECT_EQ(Read16(glyf, at + 20), 3);
  // FreeType draws the same outlines from the subset as from the source.
  FreeTypeFace source(font), subset(out);
  ASSERT_TRUE(subset.get());
  EXPECT_EQ(subset.Outline(1), source.Outline(100));
  EXPECT_EQ(subset.Outline(2), source.Outline(36));
  EXPECT_EQ(subset.Outline(3), source.Outline(220));
}

// A composite whose components lead back to it, or out of the font,
// cannot be drawn: it is written empty (its components not pulled in), and
// a composite beside it that resolves keeps its outline.
TEST(TrueTypeSubsetter, CompositesThatCannotBeResolvedAreWrittenEmpty) {
  using C = font_test::TrueTypeSpec::Composite;
  const struct {
    const char* what;
    std::vector<C> composites;
  } cases[] = {
      {"itself", {{5, 1, 5}}},
      {"each other", {{5, 6, 1}, {6, 2, 5}}},
      {"a glyph past the font", {{5, 1, 999}}},
      {"a cycle below it", {{5, 1, 6}, {6, 7, 2}, {7, 6, 3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    font_test::TrueTypeSpec spec;
    spec.glyphs = 12;
    spec.composites = c.composites;
    spec.composites.push_back({9, 2, 3});
    const std::vector<uint8_t> font = font_test::MakeTrueType(spec);
    const std::vector<uint8_t> out = Subset(font, {5, 9});
    // Glyphs 0, 5 (empty) and 9 with its parts 2 and 3.
    EXPECT_EQ(Read16(font_test::FindTable(out, "maxp"), 4), 5);
    const std::vector<uint8_t> loca = font_test::FindTable(out, "loca");
    EXPECT_EQ(Read32(loca, 4), Read32(loca, 8));
    FreeTypeFace source(font), subset(out);
    ASSERT_TRUE(subset.get());
    // FreeType loads it, without a point (only its advance).
    const std::vector<long> empty = subset.Outline(1);
    EXPECT_EQ(empty.size(), 1u);
    EXPECT_GT(empty[0], 0);
    EXPECT_EQ(subset.Outline(2), source.Outline(9));
  }
}

// A source with the short maxp of fonts without TrueType outlines gets the
// whole table, with the limits of the glyphs written: readers of TrueType
// outlines refuse the program otherwise.
TEST(TrueTypeSubsetter, ShortMaxpTablesBecomeWhole) {
  font_test::TrueTypeSpec spec;
  spec.glyphs = 12;
  spec.shortMaxp = true;
  spec.composites = {{5, 1, 2}, {6, 5, 3}};
  const std::vector<uint8_t> out = Subset(font_test::MakeTrueType(spec), {6, 4});
  const std::vector<uint8_t> maxp = font_test::FindTable(out, "maxp");
  ASSERT_EQ(maxp.size(), 32u);
  EXPECT_EQ(Read32(maxp, 0), 0x00010000u);
  // Glyphs 0, 6, 4, 5, 3, 1, 2; squares of four points and one contour;
  // glyph 6 holds three of them, two levels deep; two zones.
  const uint16_t expected[] = {7, 4, 1, 12, 3, 2, 0, 0, 0, 0, 0, 0, 2, 2};
  for (size_t k = 0; k < std::size(expected); ++k) EXPECT_EQ(Read16(maxp, 4 + 2 * k), expected[k]) << k;
  FreeTypeFace subset(out);
  ASSERT_TRUE(subset.get());
  EXPECT_EQ(subset.Outline(1).size(), 3u * (2 * 4 + 1) + 1);
}

TEST(TrueTypeSubsetter, LayoutTableDirectoryAndChecksum) {
  struct Case {
    const char* what;
    font_test::TrueTypeSpec spec;
    uint32_t flags;
    int tables, searchRange, entrySelector, rangeShift;
  };
  font_test::TrueTypeSpec bare;
  bare.metrics = false;
  bare.name = false;
  font_test::TrueTypeSpec full;
  font_test::TrueTypeSpec shortLoca;
  shortLoca.shortLoca = true;
  font_test::TrueTypeSpec hinted;
  hinted.hinting = true;
  font_test::TrueTypeSpec hintedShort = hinted;
  hintedShort.shortLoca = true;
  font_test::TrueTypeSpec hintedBare = hinted;
  hintedBare.metrics = false;
  const Case cases[] = {
      {"four tables", bare, 3, 4, 64, 2, 0},
      {"seven tables", full, 3, 7, 64, 2, 48},
      {"metrics left out by the flags", full, 0, 5, 64, 2, 16},
      {"short loca", shortLoca, 3, 7, 64, 2, 48},
      {"hinting tables", hinted, 3, 10, 128, 3, 32},
      {"hinting tables, short loca", hintedShort, 3, 10, 128, 3, 32},
      {"hinting tables, no metrics", hintedBare, 3, 8, 128, 3, 0},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> font = font_test::MakeTrueType(c.spec);
    const std::vector<uint8_t> out = Subset(font, {3, 7}, 0, c.flags);
    EXPECT_EQ(Read16(out, 4), c.tables) << c.what;
    EXPECT_EQ(Read16(out, 6), c.searchRange) << c.what;
    EXPECT_EQ(Read16(out, 8), c.entrySelector) << c.what;
    EXPECT_EQ(Read16(out, 10), c.rangeShift) << c.what;
    EXPECT_EQ(out.size() % 4, 0u) << c.what;
    uint32_t sum = 0;
    for (size_t i = 0; i < out.size(); i += 4) sum += Read32(out, i);
    EXPECT_EQ(sum, 0xB1B0AFBAu) << c.what;
    // Each record's checksum is its table's.
    for (uint16_t i = 0; i < Read16(out, 4); ++i) {
      const uint32_t offset = Read32(out, 12 + 16 * i + 8), length = Read32(out, 12 + 16 * i + 12);
      if (std::string(reinterpret_cast<const char*>(&out[12 + 16 * i]), 4) == "head") continue;
      uint32_t table = 0;
      for (uint32_t k = 0; k < length; k += 4) {
        uint32_t w = 0;
        for (uint32_t b = 0; b < 4; ++b) w = (w << 8) | (k + b < length ? out[offset + k + b] : 0);
        table += w;
      }
      EXPECT_EQ(Read32(out, 12 + 16 * i + 4), table) << c.what;
    }
    if (c.spec.metrics && c.flags) {
      FreeTypeFace source(font), subset(out);
      ASSERT_TRUE(subset.get()) << c.what;
      EXPECT_EQ(subset.Outline(2), source.Outline(7)) << c.what;
    }
  }
  // The short format keeps half the offsets in 16 bits.
  const std::vector<uint8_t> out = Subset(font_test::MakeTrueType(shortLoca), {3, 7});
  const std::vector<uint8_t> loca = font_test::FindTable(out, "loca");
  ASSERT_EQ(loca.size(), 4u * 2);
  const std::vector<uint8_t> glyf = font_test::FindTable(out, "glyf");
  EXPECT_EQ(Read16(loca, 6) * 2u, glyf.size());
}

// The glyphs of a subset, each as its bytes up to the next one.
std::vector<std::vector<uint8_t>> Glyphs(const std::vector<uint8_t>& font) {
  const std::vector<uint8_t> loca = font_test::FindTable(font, "loca");
  const std::vector<uint8_t> glyf = font_test::FindTable(font, "glyf");
  const bool longFormat = Read16(font_test::FindTable(font, "head"), 50) == 1;
  std::vector<std::vector<uint8_t>> glyphs;
  const size_t entries = loca.size() / (longFormat ? 4 : 2);
  for (size_t g = 0; g + 1 < entries; ++g) {
    const uint32_t from = longFormat ? Read32(loca, 4 * g) : 2u * Read16(loca, 2 * g);
    const uint32_t to = longFormat ? Read32(loca, 4 * g + 4) : 2u * Read16(loca, 2 * g + 2);
    glyphs.emplace_back(glyf.begin() + from, glyf.begin() + to);
  }
  return glyphs;
}

// The instruction length of a simple glyph; for a composite, 1 when a
// component says instructions follow.
int InstructionsOf(const std::vector<uint8_t>& glyph) {
  if (glyph.size() < 10) return 0;
  const int16_t contours = static_cast<int16_t>(Read16(glyph, 0));
  if (contours >= 0) return Read16(glyph, 10 + 2 * static_cast<size_t>(contours));
  int instructed = 0;
  for (size_t c = 10; c + 4 <= glyph.size();) {
    const uint16_t flags = Read16(glyph, c);
    if (flags & 0x0100) instructed = 1;
    c += 4 + ((flags & 1) ? 4 : 2) + ((flags & 8) ? 2 : (flags & 0x40) ? 4 : (flags & 0x80) ? 8 : 0);
    if (!(flags & 0x20)) break;
  }
  return instructed;
}

// cvt, fpgm and prep are copied after name, and every glyph (composites
// too) keeps its instructions, so the subset hints as its source does.
TEST(TrueTypeSubsetter, HintingGoesWithTheGlyphs) {
  for (bool shortLoca : {false, true}) {
    font_test::TrueTypeSpec spec;
    spec.glyphs = 12;
    spec.hinting = true;
    spec.shortLoca = shortLoca;
    spec.composites = {{9, 2, 4}};
    const std::vector<uint8_t> font = font_test::MakeTrueType(spec);
    const std::vector<uint8_t> out = Subset(font, {9, 5});
    EXPECT_EQ(Tags(out), (std::vector<std::string>{"glyf", "head", "hhea", "hmtx", "loca", "maxp", "name",
                                                   "cvt ", "fpgm", "prep"}));
    for (const char* tag : {"cvt ", "fpgm", "prep"})
      EXPECT_EQ(font_test::FindTable(out, tag), font_test::FindTable(font, tag)) << tag;
    const std::vector<std::vector<uint8_t>> glyphs = Glyphs(out);
    ASSERT_EQ(glyphs.size(), 5u) << shortLoca;  // .notdef, 9, 5 and the parts 2 and 4
    for (size_t g = 0; g < glyphs.size(); ++g) {
      EXPECT_NE(InstructionsOf(glyphs[g]), 0) << shortLoca << " glyph " << g;
      EXPECT_EQ(glyphs[g].size() % 2, 0u) << shortLoca << " glyph " << g;
    }
    FreeTypeFace source(font), subset(out);
    ASSERT_TRUE(subset.get());
    const uint32_t order[] = {0, 9, 5, 2, 4};
    for (uint32_t g = 0; g < 5; ++g)
      EXPECT_EQ(subset.Outline(g), source.Outline(order[g])) << shortLoca << " glyph " << g;
  }
}

TEST(TrueTypeSubsetter, ReadsTheRequestedFaceOfACollection) {
  ASSERT_TRUE(fvtest::NeedPackage("fonts-liberation2"));
  const std::vector<uint8_t> mono = font_test::ReadBytes(kMono);
  const std::vector<uint8_t> collection = font_test::MakeCollection(
      {font_test::ReadBytes(kSans), font_test::ReadBytes(kSerif), mono});
  const std::vector<uint32_t> glyphs = {36, 68, 69};
  const std::vector<uint8_t> fromCollection = Subset(collection, glyphs, 2);
  EXPECT_EQ(fromCollection, Subset(mono, glyphs, 0));
  TrueTypeSubsetter subsetter;
  const FXC_FontFileReader reader(collection.data(), collection.size());
  EXPECT_NE(subsetter.Open(3, reader), 0) << "no fourth face";
}

TEST(TrueTypeSubsetter, RealFontOutlinesSurviveSubsetting) {
  ASSERT_TRUE(fvtest::NeedPackage("fonts-liberation2"));
  const std::vector<uint8_t> font = font_test::ReadBytes(kSerif);
  FreeTypeFace source(font);
  ASSERT_TRUE(source.get());
  std::vector<uint32_t> glyphs;
  for (FT_ULong c : {u'Q', u'g', u'\u00E9', u'\u0416', u'\u03A9', u'&', u'\u01FA'})
    glyphs.push_back(FT_Get_Char_Index(source.get(), c));
  TrueTypeSubsetter subsetter;
  const FXC_FontFileReader reader(font.data(), font.size());
  ASSERT_EQ(subsetter.Open(0, reader), 0);
  std::vector<uint16_t> indices;
  for (uint32_t g : glyphs) indices.push_back(subsetter.AddGlyph(g));
  ASSERT_EQ(subsetter.Build(), 0);
  FreeTypeFace subset(subsetter.GetOutput());
  ASSERT_TRUE(subset.get());
  EXPECT_EQ(subset.get()->num_glyphs, static_cast<FT_Long>(subsetter.GetGlyphCount()));
  for (size_t i = 0; i < glyphs.size(); ++i)
    EXPECT_EQ(subset.Outline(indices[i]), source.Outline(glyphs[i])) << i;
  EXPECT_LT(subsetter.GetOutput().size(), font.size() / 10);
  // The layout tables, cmap and post stay behind; name and the hinting
  // tables come along whole, and each glyph rasterises with the font's own
  // instructions exactly as from the source.
  const std::vector<uint8_t>& out = subsetter.GetOutput();
  EXPECT_EQ(Tags(out), (std::vector<std::string>{"glyf", "head", "hhea", "hmtx", "loca", "maxp", "name", "cvt ",
                                                 "fpgm", "prep"}));
  for (const char* tag : {"name", "cvt ", "fpgm", "prep"})
    EXPECT_EQ(font_test::FindTable(out, tag), font_test::FindTable(font, tag)) << tag;
  EXPECT_STREQ(FT_Get_Postscript_Name(subset.get()), "LiberationSerif");
  EXPECT_STREQ(subset.get()->family_name, "Liberation Serif");
  for (size_t i = 0; i < glyphs.size(); ++i) {
    for (int ppem : {9, 13, 22})
      EXPECT_EQ(subset.Hinted(indices[i], ppem), source.Hinted(glyphs[i], ppem)) << i << " at " << ppem;
  }
}

TEST(TrueTypeSubsetter, DamagedFontsFailInsideTheirBytes) {
  font_test::TrueTypeSpec spec;
  spec.composites = {{5, 1, 2}};
  const std::vector<uint8_t> font = font_test::MakeTrueType(spec);
  // Every cut of the font opens and builds or fails; nothing reads past it.
  for (size_t cut = 0; cut < font.size(); cut += 7) {
    std::vector<uint8_t> part(font.begin(), font.begin() + static_cast<ptrdiff_t>(cut));
    TrueTypeSubsetter subsetter;
    const FXC_FontFileReader reader(part.data(), part.size());
    if (subsetter.Open(0, reader) != 0) continue;
    subsetter.AddGlyph(5);
    subsetter.Build();
  }
  // A loca that points past the glyph table gives an empty glyph.
  std::vector<uint8_t> broken = font;
  const uint16_t n = Read16(broken, 4);
  for (uint16_t i = 0; i < n; ++i) {
    if (std::string(reinterpret_cast<const char*>(&broken[12 + 16 * i]), 4) != "loca") continue;
    const uint32_t at = Read32(broken, 12 + 16 * i + 8);
    for (int k = 0; k < 4; ++k) broken[at + 4 * 4 + k] = 0x7F;
  }
  const std::vector<uint8_t> out = Subset(broken, {3});
  EXPECT_FALSE(out.empty());
  // A cut-down font whose maxp counts more glyphs than its loca and hmtx
  // hold still subsets: the glyphs they reach keep their outlines, the
  // others are empty.
  std::vector<uint8_t> cut = font;
  for (uint16_t i = 0; i < n; ++i) {
    if (std::string(reinterpret_cast<const char*>(&cut[12 + 16 * i]), 4) != "maxp") continue;
    const uint32_t at = Read32(cut, 12 + 16 * i + 8);
    const uint16_t more = static_cast<uint16_t>(Read16(cut, at + 4) + 9);
    cut[at + 4] = static_cast<uint8_t>(more >> 8);
    cut[at + 5] = static_cast<uint8_t>(more);
  }
  const std::vector<uint8_t> kept = Subset(cut, {3, static_cast<uint32_t>(spec.glyphs + 6)});
  FreeTypeFace face(kept);
  ASSERT_TRUE(face.get());
  ASSERT_EQ(face.get()->num_glyphs, 3);
  ASSERT_EQ(FT_Load_Glyph(face.get(), 1, FT_LOAD_NO_SCALE), 0);
  EXPECT_EQ(face.get()->glyph->outline.n_points, 4);
  ASSERT_EQ(FT_Load_Glyph(face.get(), 2, FT_LOAD_NO_SCALE), 0);
  EXPECT_EQ(face.get()->glyph->outline.n_points, 0);
  // Cut-down subsets give dropped glyphs the offset 0, so a kept glyph's
  // next entry may lie before it: the glyph still ends where the next one in
  // the table starts, with its outline whole.
  for (bool shortLoca : {false, true}) {
    font_test::TrueTypeSpec dropped;
    dropped.shortLoca = shortLoca;
    std::vector<uint8_t> f = font_test::MakeTrueType(dropped);
    for (uint16_t i = 0; i < Read16(f, 4); ++i) {
      if (std::string(reinterpret_cast<const char*>(&f[12 + 16 * i]), 4) != "loca") continue;
      const uint32_t at = Read32(f, 12 + 16 * i + 8);
      const size_t width = shortLoca ? 2 : 4;
      std::fill(f.begin() + at + 4 * width, f.begin() + at + 5 * width, 0);  // glyph 4 dropped
    }
    const std::vector<uint8_t> sub = Subset(f, {3});
    FreeTypeFace subFace(sub);
    ASSERT_TRUE(subFace.get());
    ASSERT_EQ(FT_Load_Glyph(subFace.get(), 1, FT_LOAD_NO_SCALE), 0);
    EXPECT_EQ(subFace.get()->glyph->outline.n_points, 4) << shortLoca;
  }
  // A table record that reaches past the font (a name table of 4 GB) is no
  // table: nothing is sized from it, and the rest of the font still subsets.
  for (const uint32_t length : {0xFFFFFF00u, static_cast<uint32_t>(font.size())}) {
    std::vector<uint8_t> huge = font;
    for (uint16_t i = 0; i < n; ++i) {
      if (std::string(reinterpret_cast<const char*>(&huge[12 + 16 * i]), 4) != "name") continue;
      for (int k = 0; k < 4; ++k) huge[12 + 16 * i + 12 + k] = static_cast<uint8_t>(length >> (24 - 8 * k));
    }
    const std::vector<uint8_t> subset = Subset(huge, {3});
    EXPECT_TRUE(font_test::FindTable(subset, "name").empty());
    EXPECT_FALSE(font_test::FindTable(subset, "glyf").empty());
  }
  // A font without loca, or whose maxp counts no glyph, has no glyphs to
  // keep: it does not open (glyph 0 is always written).
  for (const char* change : {"loca", "maxp"}) {
    std::vector<uint8_t> damaged = font;
    for (uint16_t i = 0; i < n; ++i) {
      char* tag = reinterpret_cast<char*>(&damaged[12 + 16 * i]);
      if (std::string(tag, 4) != change) continue;
      if (std::string(change) == "loca") {
        tag[2] = '"';
      } else {
        const uint32_t at = Read32(damaged, 12 + 16 * i + 8);
        damaged[at + 4] = damaged[at + 5] = 0;
      }
    }
    TrueTypeSubsetter subsetter;
    EXPECT_NE(subsetter.Open(0, FXC_FontFileReader(damaged.data(), damaged.size())), 0) << change;
  }
  // fsType is read from OS/2; a font without it has none.
  for (int fsType : {-1, 0x0002, 0x0006}) {
    spec.fsType = fsType;
    const std::vector<uint8_t> f = font_test::MakeTrueType(spec);
    TrueTypeSubsetter subsetter;
    const FXC_FontFileReader reader(f.data(), f.size());
    ASSERT_EQ(subsetter.Open(0, reader), 0);
    EXPECT_EQ(subsetter.GetEmbeddingFlags(), fsType < 0 ? 0 : fsType);
  }
}

// ---- Type 1 ------------------------------------------------------------------

Type1Subsetter OpenType1(const std::vector<uint8_t>& font) {
  Type1Subsetter subsetter;
  const FXC_FontFileReader reader(font.data(), font.size());
  EXPECT_EQ(subsetter.Open(reader), 0);
  return subsetter;
}

uint32_t RecordOf(const Type1Subsetter& s, const std::string& name) {
  for (uint32_t i = 0; i < s.GetRecordCount(); ++i) {
    if (s.GetRecordName(i) == name) return i;
  }
  return 0;
}

std::vector<std::string> GlyphNames(const std::vector<uint8_t>& font) {
  FreeTypeFace face(font);
  std::vector<std::string> names;
  if (!face.get()) return names;
  for (FT_Long g = 0; g < face.get()->num_glyphs; ++g) {
    char name[64] = {};
    FT_Get_Glyph_Name(face.get(), static_cast<FT_UInt>(g), name, sizeof(name));
    names.push_back(name);
  }
  return names;
}

TEST(Type1Subsetter, AccentsBringTheirPartsAndNotdefComesFirst) {
  font_test::Type1Spec spec;
  spec.glyphs = font_test::StandardTestGlyphs(4);  // .notdef the fifth entry
  const std::vector<uint8_t> font = font_test::MakeType1(spec);
  Type1Subsetter subsetter;
  const FXC_FontFileReader reader(font.data(), font.size());
  ASSERT_EQ(subsetter.Open(reader), 0);
  EXPECT_EQ(subsetter.GetRecordName(0), ".notdef");
  EXPECT_EQ(subsetter.GetRecordName(4), "A") << "the former first entry takes its place";
  // Record numbers follow FreeType's glyph indices.
  const std::vector<std::string> names = GlyphNames(font);
  for (uint32_t i = 0; i < subsetter.GetRecordCount(); ++i)
    EXPECT_EQ(subsetter.GetRecordName(i), names[i]) << i;

  EXPECT_EQ(subsetter.AddGlyph(RecordOf(subsetter, "eacute")), 3u);
  EXPECT_EQ(subsetter.AddGlyph(0), 0u);
  EXPECT_EQ(subsetter.AddGlyph(99), 0u);
  subsetter.SetOutputForm(Type1Subsetter::kTextForm);
  ASSERT_EQ(subsetter.Build(), 0);
  const std::vector<uint8_t>& out = subsetter.GetOutput();
  const std::string text(out.begin(), out.end());
  EXPECT_NE(text.find("dup 0 /.notdef put\ndup 1 /e put\ndup 2 /acute put\ndup 3 /eacute put\n"
                      "readonly def"),
            std::string::npos);
  EXPECT_EQ(GlyphNames(out), (std::vector<std::string>{".notdef", "e", "acute", "eacute"}));
  FreeTypeFace sourceFace(font), subsetFace(out);
  ASSERT_TRUE(subsetFace.get());
  EXPECT_EQ(subsetFace.Outline(3), sourceFace.Outline(RecordOf(subsetter, "eacute")));
}

TEST(Type1Subsetter, TextFormLayoutAndLengths) {
  font_test::Type1Spec spec;
  spec.glyphs = font_test::StandardTestGlyphs(0);
  const std::vector<uint8_t> font = font_test::MakeType1(spec);
  Type1Subsetter subsetter = OpenType1(font);
  subsetter.AddGlyph(RecordOf(subsetter, "A"));
  subsetter.AddGlyph(RecordOf(subsetter, "B"));
  subsetter.SetOutputForm(Type1Subsetter::kTextForm);
  ASSERT_EQ(subsetter.Build(), 0);
  const std::vector<uint8_t>& out = subsetter.GetOutput();
  const std::string text(out.begin(), out.end());
  const uint32_t l1 = subsetter.GetLength1(), l2 = subsetter.GetLength2(), l3 = subsetter.GetLength3();
  EXPECT_EQ(l1 + l2 + l3, out.size());
  EXPECT_EQ(text.substr(l1 - 18, 18), "currentfile eexec\n");
  // A line feed, then lower-case hexadecimal, then the trailer's line feed.
  EXPECT_EQ(text[l1], '\n');
  for (uint32_t i = l1 + 1; i < l1 + l2; ++i)
    ASSERT_TRUE((text[i] >= '0' && text[i] <= '9') || (text[i] >= 'a' && text[i] <= 'f')) << i;
  std::string trailer = "\n";
  for (int i = 0; i < 8; ++i) trailer += std::string(64, '0') + "\n";
  EXPECT_EQ(text.substr(l1 + l2), trailer + "cleartomark\n");
  // The private part declares the three glyphs and .notdef.
  std::vector<uint8_t> hex;
  for (uint32_t i = l1 + 1; i + 1 < l1 + l2; i += 2)
    hex.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
  std::string plain;
  uint16_t r = 55665;
  for (uint8_t c : hex) {
    plain.push_back(static_cast<char>(c ^ (r >> 8)));
    r = static_cast<uint16_t>((uint32_t{c} + r) * 52845u + 22719u);
  }
  EXPECT_NE(plain.find("/CharStrings 3 dict"), std::string::npos) << plain.substr(0, 400);
  EXPECT_EQ(GlyphNames(out), (std::vector<std::string>{".notdef", "A", "B"}));
}

TEST(Type1Subsetter, SourcesOfEveryKindOpen) {
  struct Case {
    const char* what;
    font_test::Type1Spec spec;
    uint32_t records;
  };
  font_test::Type1Spec hex, binary, segments, noTrailer, overfull, noNotdef;
  hex.glyphs = binary.glyphs = segments.glyphs = noTrailer.glyphs = overfull.glyphs =
      font_test::StandardTestGlyphs(2);
  binary.hexEexec = false;
  segments.binarySegments = true;
  noTrailer.hexEexec = false;
  noTrailer.trailer = false;
  // More entries than the font declares: only the declared ones are kept.
  overfull.declaredCount = 4;
  noNotdef.glyphs = font_test::StandardTestGlyphs(0);
  noNotdef.glyphs.erase(noNotdef.glyphs.begin());
  const Case cases[] = {
      {"hexadecimal text form", hex, 7},
      {"binary private part (as PDF files hold it)", binary, 7},
      {"binary segments", segments, 7},
      {"no trailer", noTrailer, 7},
      {"more entries than declared", overfull, 4},
      {"no .notdef: one is added", noNotdef, 7},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> font = font_test::MakeType1(c.spec);
    Type1Subsetter subsetter;
    const FXC_FontFileReader reader(font.data(), font.size());
    ASSERT_EQ(subsetter.Open(reader), 0) << c.what;
    EXPECT_EQ(subsetter.GetRecordCount(), c.records) << c.what;
    EXPECT_EQ(subsetter.GetRecordName(0), ".notdef") << c.what;
    subsetter.AddGlyph(RecordOf(subsetter, "C") ? RecordOf(subsetter, "C") : 1);
    subsetter.SetOutputForm(Type1Subsetter::kTextForm);
    ASSERT_EQ(subsetter.Build(), 0) << c.what;
    EXPECT_EQ(GlyphNames(subsetter.GetOutput()).size(), 2u) << c.what << "\n"
        << std::string(subsetter.GetOutput().begin(), subsetter.GetOutput().end());
  }
}

// The private part of a subset as text: hexadecimal or binary, eexec
// encrypted or (form 2) not.
std::string PrivatePart(const std::vector<uint8_t>& out, uint32_t from, uint32_t to, int form) {
  std::vector<uint8_t> cipher;
  for (uint32_t i = from; i < to; ++i) {
    if (form != Type1Subsetter::kTextForm) {
      cipher.push_back(out[i]);
    } else if (std::isxdigit(out[i]) && i + 1 < to) {
      cipher.push_back(static_cast<uint8_t>(std::stoi(std::string(out.begin() + i, out.begin() + i + 2), nullptr, 16)));
      ++i;
    }
  }
  if (form == Type1Subsetter::kPlain) return std::string(cipher.begin(), cipher.end());
  std::string plain;
  uint16_t r = 55665;
  for (uint8_t c : cipher) {
    plain.push_back(static_cast<char>(c ^ (r >> 8)));
    r = static_cast<uint16_t>((uint32_t{c} + r) * 52845u + 22719u);
  }
  return plain;
}

// Every output form: the three lengths cover the program (binary segments
// carry them in their headers), the private part keeps the source's Subrs
// array whole, declares the kept glyphs and ends with closefile, and the
// encrypted forms draw the kept glyphs as the source does.
TEST(Type1Subsetter, EveryOutputFormKeepsThePrivatePartWhole) {
  using namespace font_test;
  Type1Spec spec;
  spec.glyphs = StandardTestGlyphs(0);
  const std::vector<int> box = {100, 0, kRMoveTo, 400, 0, kRLineTo, 0, 600, kRLineTo, kClosePath, kReturn};
  spec.subrs = {{3, 0, kCallOtherSubr, kReturn}, {0, 1, kCallOtherSubr, kReturn}, {0, 2, kCallOtherSubr, kReturn},
                {kReturn}, box, {100, 100, kRMoveTo, 800, 0, kRLineTo, 0, 800, kRLineTo, kClosePath, kReturn}};
  spec.glyphs.push_back({"D", {0, 600, kHsbw, 4, kCallSubr, kEndChar}});
  spec.glyphs.push_back({"F", {0, 600, kHsbw, 5, kCallSubr, kEndChar}});
  spec.hexEexec = false;
  const std::vector<uint8_t> font = MakeType1(spec);
  const std::string sourcePlain = [&] {
    const std::string text(font.begin(), font.end());
    const uint32_t from = static_cast<uint32_t>(text.find("eexec") + 6);
    return PrivatePart(font, from, static_cast<uint32_t>(font.size()), Type1Subsetter::kBinarySegments);
  }();
  const std::string sourceSubrs =
      sourcePlain.substr(sourcePlain.find("/Subrs"), sourcePlain.find("/CharStrings") - sourcePlain.find("/Subrs"));
  for (int form : {Type1Subsetter::kBinarySegments, Type1Subsetter::kTextForm, Type1Subsetter::kPlain}) {
    SCOPED_TRACE(form);
    Type1Subsetter subsetter = OpenType1(font);
    const uint32_t d = RecordOf(subsetter, "D");
    EXPECT_EQ(subsetter.AddGlyph(d), 1u);
    subsetter.SetOutputForm(form);
    ASSERT_EQ(subsetter.Build(), 0);
    const std::vector<uint8_t>& out = subsetter.GetOutput();
    const uint32_t l1 = subsetter.GetLength1(), l2 = subsetter.GetLength2(), l3 = subsetter.GetLength3();
    uint32_t privateFrom = l1, privateTo = l1 + l2;
    if (form == Type1Subsetter::kBinarySegments) {
      ASSERT_EQ(l1 + l2 + l3 + 2, out.size());
      auto segment = [&](uint32_t at, uint8_t type, uint32_t length) {
        EXPECT_EQ(out[at], 0x80);
        EXPECT_EQ(out[at + 1], type);
        EXPECT_EQ(out[at + 2] | (out[at + 3] << 8) | (out[at + 4] << 16) | (uint32_t{out[at + 5]} << 24), length - 6);
      };
      segment(0, 1, l1);
      segment(l1, 2, l2);
      segment(l1 + l2, 1, l3);
      EXPECT_EQ(out[out.size() - 2], 0x80);
      EXPECT_EQ(out.back(), 0x03);
      privateFrom += 6;
    } else {
      ASSERT_EQ(l1 + l2 + l3, out.size());
      if (form == Type1Subsetter::kTextForm) EXPECT_EQ(out[l1], '\n');
    }
    const std::string plain = PrivatePart(out, privateFrom, privateTo, form);
    EXPECT_EQ(plain.substr(0, plain.find("/CharStrings")), sourcePlain.substr(0, sourcePlain.find("/CharStrings")));
    EXPECT_NE(plain.find(sourceSubrs), std::string::npos);
    EXPECT_NE(plain.find("/CharStrings 2 "), std::string::npos);
    EXPECT_EQ(plain.find("/F "), std::string::npos);
    EXPECT_EQ(plain.substr(plain.size() - 10), "closefile\n");
    if (form == Type1Subsetter::kPlain) continue;
    FreeTypeFace sourceFace(font), subsetFace(out);
    ASSERT_TRUE(subsetFace.get());
    EXPECT_EQ(GlyphNames(out), (std::vector<std::string>{".notdef", "D"}));
    EXPECT_EQ(subsetFace.Outline(1), sourceFace.Outline(d));
    EXPECT_GT(subsetFace.Outline(1).size(), 6u);
  }
}

// The system's Type 1 fonts, as PFB segments and as text with a binary
// private part, subset in both encrypted forms: FreeType finds the glyphs
// drawn and those accented ones are built from, with the source's outlines.
TEST(Type1Subsetter, SystemFontsOfBothKindsSubset) {
  ASSERT_TRUE(fvtest::NeedPackage("fonts-urw-base35"));
  for (const char* path : {"/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.t1",
                           "/usr/share/fonts/X11/Type1/NimbusRoman-Regular.pfb"}) {
    const std::vector<uint8_t> font = font_test::ReadBytes(path);
    ASSERT_FALSE(font.empty()) << path;
    FreeTypeFace source(font);
    ASSERT_TRUE(source.get()) << path;
    for (int form : {Type1Subsetter::kBinarySegments, Type1Subsetter::kTextForm}) {
      SCOPED_TRACE(std::string(path) + " form " + std::to_string(form));
      Type1Subsetter subsetter = OpenType1(font);
      std::vector<std::string> drawn = {"Q", "g", "Aring", "fi", "zero"};
      for (const std::string& name : drawn) EXPECT_NE(subsetter.AddGlyph(RecordOf(subsetter, name)), 0u) << name;
      subsetter.SetOutputForm(form);
      ASSERT_EQ(subsetter.Build(), 0);
      const std::vector<uint8_t>& out = subsetter.GetOutput();
      EXPECT_LT(out.size(), font.size() / 2);
      FreeTypeFace subset(out);
      ASSERT_TRUE(subset.get());
      const std::vector<std::string> names = GlyphNames(out);
      EXPECT_EQ(names.size(), subsetter.GetKeptCount());
      for (const std::string& name : drawn) EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
      for (size_t g = 0; g < names.size(); ++g) {
        const FT_UInt original = FT_Get_Name_Index(source.get(), const_cast<char*>(names[g].c_str()));
        EXPECT_EQ(subset.Outline(static_cast<FT_UInt>(g)), source.Outline(original)) << names[g];
      }
    }
  }
}

TEST(Type1Subsetter, DamagedFontsFailInsideTheirBytes) {
  font_test::Type1Spec spec;
  spec.glyphs = font_test::StandardTestGlyphs(1);
  spec.hexEexec = false;
  const std::vector<uint8_t> font = font_test::MakeType1(spec);
  for (size_t cut = 0; cut < font.size(); cut += 5) {
    std::vector<uint8_t> part(font.begin(), font.begin() + static_cast<ptrdiff_t>(cut));
    Type1Subsetter subsetter;
    const FXC_FontFileReader reader(part.data(), part.size());
    if (subsetter.Open(reader) != 0) continue;
    subsetter.AddGlyph(3);
    subsetter.Build();
  }
  // Glyphs built by seac from each other (or from themselves) end the walk.
  font_test::Type1Spec loop;
  loop.glyphs = font_test::StandardTestGlyphs(0);
  loop.glyphs.push_back({"B", {0, 600, font_test::kHsbw, 0, 100, 200, 67, 66, font_test::kSeac}});
  loop.glyphs.push_back({"C", {0, 600, font_test::kHsbw, 0, 100, 200, 66, 65, font_test::kSeac}});
  loop.glyphs.erase(loop.glyphs.begin() + 5, loop.glyphs.begin() + 7);  // the plain B and C
  Type1Subsetter looped = OpenType1(font_test::MakeType1(loop));
  EXPECT_NE(looped.AddGlyph(RecordOf(looped, "B")), 0u);
  EXPECT_EQ(looped.GetKeptCount(), 4u) << ".notdef, A, B, C";
  EXPECT_EQ(looped.Build(), 0);
  const std::string notType1 = "%!PS-Adobe-3.0\nnot a font\n";
  Type1Subsetter subsetter;
  const FXC_FontFileReader reader(reinterpret_cast<const uint8_t*>(notType1.data()), notType1.size());
  EXPECT_NE(subsetter.Open(reader), 0);
}

}  // namespace

// ---- CFF ---------------------------------------------------------------------

namespace {

constexpr char kCffSans[] = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";

// Glyph names of a face by index.
std::string GlyphName(FT_Face face, FT_UInt glyph) {
  char name[64] = {};
  return FT_Get_Glyph_Name(face, glyph, name, sizeof(name)) == 0 ? name : "";
}

// The items of the INDEX at `at` of a CFF program; `at` moves past it.
std::vector<std::string> CffIndex(const std::vector<uint8_t>& cff, size_t* at) {
  const uint16_t count = Read16(cff, *at);
  if (count == 0) {
    *at += 2;
    return {};
  }
  const uint8_t offSize = cff[*at + 2];
  auto offset = [&](size_t i) {
    uint32_t v = 0;
    for (uint8_t k = 0; k < offSize; ++k) v = (v << 8) | cff[*at + 3 + i * offSize + k];
    return v;
  };
  const size_t base = *at + 2 + (size_t{count} + 1) * offSize;
  std::vector<std::string> items;
  for (size_t i = 0; i < count; ++i)
    items.emplace_back(reinterpret_cast<const char*>(&cff[base + offset(i)]), offset(i + 1) - offset(i));
  *at = base + offset(count);
  return items;
}

// The String INDEX and the global subroutines of a CFF program.
std::pair<std::vector<std::string>, std::vector<std::string>> CffStringsAndGlobals(
    const std::vector<uint8_t>& cff) {
  size_t at = cff[2];
  CffIndex(cff, &at);  // names
  CffIndex(cff, &at);  // top dicts
  std::vector<std::string> strings = CffIndex(cff, &at);
  return {strings, CffIndex(cff, &at)};
}

}  // namespace

// A name-keyed subset holds .notdef, the glyphs asked for and the parts of
// accented ones, under their names and with their outlines; uncalled
// subroutines are emptied, so the subset is a small part of the program.
TEST(CffSubsetter, NameKeyedSubsetKeepsNamesOutlinesAndAccentParts) {
  ASSERT_TRUE(fvtest::NeedPackage("fonts-urw-base35"));
  const std::vector<uint8_t> cff = CffSubsetter::TableOf(font_test::ReadBytes(kCffSans));
  ASSERT_FALSE(cff.empty());
  FreeTypeFace source(cff);
  ASSERT_TRUE(source.get());
  std::set<uint32_t> glyphs;
  for (const char* name : {"A", "g", "Aring", "fi", "Amacron"})
    glyphs.insert(FT_Get_Name_Index(source.get(), const_cast<char*>(name)));
  CffSubsetter subsetter;
  ASSERT_TRUE(subsetter.Open(cff.data(), cff.size()));
  EXPECT_FALSE(subsetter.IsCIDKeyed());
  std::vector<uint8_t> out;
  ASSERT_TRUE(subsetter.Build(glyphs, false, &out));
  EXPECT_LT(out.size(), cff.size() / 4);
  FreeTypeFace subset(out);
  ASSERT_TRUE(subset.get());
  std::set<std::string> names;
  for (FT_Long g = 0; g < subset.get()->num_glyphs; ++g) {
    const std::string name = GlyphName(subset.get(), static_cast<FT_UInt>(g));
    names.insert(name);
    const FT_UInt original = FT_Get_Name_Index(source.get(), const_cast<char*>(name.c_str()));
    EXPECT_EQ(subset.Outline(static_cast<FT_UInt>(g)), source.Outline(original)) << name;
  }
  // Aring is drawn from its outline or from A and ring: either way every
  // glyph it needs is there.
  EXPECT_TRUE(names.count(".notdef") && names.count("A") && names.count("g") && names.count("Aring") &&
              names.count("fi") && names.count("Amacron"));
  // Of the program's own strings only those the subset names stay: the
  // font's names and notices, and Amacron (the others are standard
  // strings); the font is still named as the source.
  const auto [sourceStrings, sourceGlobals] = CffStringsAndGlobals(cff);
  const auto [strings, globals] = CffStringsAndGlobals(out);
  EXPECT_GT(sourceStrings.size(), 100u);
  EXPECT_LE(strings.size(), 6u);
  EXPECT_EQ(std::count(strings.begin(), strings.end(), "Amacron"), 1);
  EXPECT_EQ(std::count(strings.begin(), strings.end(), "Abreve"), 0);
  EXPECT_STREQ(FT_Get_Postscript_Name(subset.get()), FT_Get_Postscript_Name(source.get()));
  EXPECT_STREQ(subset.get()->family_name, source.get()->family_name);
  // The global subroutines end at the last one called, the uncalled before
  // it reduced to a return.
  ASSERT_FALSE(globals.empty());
  EXPECT_LT(globals.size(), sourceGlobals.size());
  EXPECT_NE(globals.back(), std::string(1, '\x0B'));
}

// A CID-keyed subset gives each glyph the CID it was asked by: a name-keyed
// program's glyph indices, a CID-keyed program's CIDs, whose subset keeps
// them again.
TEST(CffSubsetter, CidKeyedSubsetKeepsTheHandlesAsCids) {
  ASSERT_TRUE(fvtest::NeedPackage("fonts-urw-base35"));
  const std::vector<uint8_t> cff = CffSubsetter::TableOf(font_test::ReadBytes(kCffSans));
  FreeTypeFace source(cff);
  ASSERT_TRUE(source.get());
  const std::set<uint32_t> glyphs = {36, 71, 200};
  CffSubsetter first;
  ASSERT_TRUE(first.Open(cff.data(), cff.size()));
  std::vector<uint8_t> cid;
  ASSERT_TRUE(first.Build(glyphs, true, &cid));
  CffSubsetter second;
  ASSERT_TRUE(second.Open(cid.data(), cid.size()));
  EXPECT_TRUE(second.IsCIDKeyed());
  EXPECT_EQ(second.GlyphOfHandle(71), 2);
  EXPECT_EQ(second.GlyphOfHandle(72), -1);
  std::vector<uint8_t> again;
  ASSERT_TRUE(second.Build({71, 200}, true, &again));
  EXPECT_FALSE(second.Build({71}, false, &again)) << "a CID-keyed program has no names to keep";
  ASSERT_TRUE(second.Build({71, 200}, true, &again));
  FreeTypeFace subset(again);
  ASSERT_TRUE(subset.get());
  FT_Bool cidKeyed = 0;
  ASSERT_EQ(FT_Get_CID_Is_Internally_CID_Keyed(subset.get(), &cidKeyed), 0);
  EXPECT_TRUE(cidKeyed);
  // FreeType indexes a bare CID-keyed program by CID.
  for (uint32_t g : {71u, 200u}) EXPECT_EQ(subset.Outline(g), source.Outline(g)) << g;
}

TEST(CffSubsetter, DamagedProgramsFailInsideTheirBytes) {
  ASSERT_TRUE(fvtest::NeedPackage("fonts-urw-base35"));
  const std::vector<uint8_t> cff = CffSubsetter::TableOf(font_test::ReadBytes(kCffSans));
  ASSERT_FALSE(cff.empty());
  for (size_t cut = 0; cut < cff.size(); cut += cut < 2000 ? 3 : 997) {
    std::vector<uint8_t> part(cff.begin(), cff.begin() + static_cast<ptrdiff_t>(cut));
    CffSubsetter subsetter;
    std::vector<uint8_t> out;
    if (subsetter.Open(part.data(), part.size())) subsetter.Build({36, 71}, cut % 2 == 0, &out);
  }
  // Bytes changed here and there: opened or refused, never read outside.
  for (size_t at = 0; at < 600 && at < cff.size(); ++at) {
    std::vector<uint8_t> changed = cff;
    changed[at] ^= 0xA5;
    CffSubsetter subsetter;
    std::vector<uint8_t> out;
    if (subsetter.Open(changed.data(), changed.size())) subsetter.Build({36, 71}, at % 2 == 0, &out);
  }
  EXPECT_TRUE(CffSubsetter::TableOf({}).empty());
  EXPECT_FALSE(CffSubsetter().Open(nullptr, 0));
}
