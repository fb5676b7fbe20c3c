#include <gtest/gtest.h>

#include <memory>

#include "engine/graphics/CFX_Font.h"
#include "engine/graphics/CFX_FontMapper.h"
#include "engine/graphics/IFXFM_FontEdit.h"

namespace {

struct EditDeleter {
  void operator()(IFXFM_FontEdit* edit) const { edit->Release(); }
};

std::unique_ptr<CFX_Font> LoadFamily(const char* family) {
  CFX_FontMapper* mapper = CFX_FontMapper::Get();
  const FX_SystemFontFace* face = mapper->GetFace(mapper->FindFamilyFace(family, 0, 1));
  auto font = std::make_unique<CFX_Font>();
  if (!face || !font->LoadFile(CFX_ByteString(face->filePath), face->faceIndex))
    return nullptr;
  return font;
}

TEST(FontEdit, GlyphCountsPerCharacterFromClusters) {
  std::unique_ptr<IFXFM_FontEdit, EditDeleter> edit(IFXFM_FontEdit::Create());
  ASSERT_NE(edit, nullptr);
  FXFM_ShapedGlyphs glyphs;
  EXPECT_EQ(edit->ShapeText(u"ab", 0, &glyphs), 0);  // no font yet
  EXPECT_EQ(glyphs.glyphCounts, (std::vector<int>{0, 0}));

  std::unique_ptr<CFX_Font> dejavu = LoadFamily("DejaVu Sans");
  ASSERT_NE(dejavu, nullptr) << "fonts-dejavu-core is needed";
  ASSERT_TRUE(edit->SetFont(dejavu.get()));

  // Latin: one glyph each, the cmap's glyphs, in order.
  EXPECT_EQ(edit->ShapeText(u"xy", 0, &glyphs), 2);
  EXPECT_EQ(glyphs.glyphCounts, (std::vector<int>{1, 1}));
  EXPECT_EQ(glyphs.glyphs[0], dejavu->GetGlyphIndexFromUnicode('x'));
  EXPECT_EQ(glyphs.glyphs[1], dejavu->GetGlyphIndexFromUnicode('y'));

  // Arabic comes back in logical order; lam and alef make one ligature.
  EXPECT_EQ(edit->ShapeText(u"\u0628\u0644\u0627", 0, &glyphs), 2);
  EXPECT_EQ(glyphs.glyphCounts, (std::vector<int>{1, 1, 0}));
  EXPECT_EQ(glyphs.glyphs[0], dejavu->GetGlyphIndexFromUnicode(0xFE91));  // beh initial
  EXPECT_EQ(glyphs.glyphs[1], dejavu->GetGlyphIndexFromUnicode(0xFEFC));  // lam-alef final

  // A combining mark keeps a glyph of its own.
  EXPECT_EQ(edit->ShapeText(u"\u0628\u064E", 0, &glyphs), 2);
  EXPECT_EQ(glyphs.glyphCounts, (std::vector<int>{1, 1}));

  // Deselecting the font stops shaping.
  EXPECT_FALSE(edit->SetFont(nullptr));
  EXPECT_EQ(edit->ShapeText(u"x", 0, &glyphs), 0);
}

}  // namespace
