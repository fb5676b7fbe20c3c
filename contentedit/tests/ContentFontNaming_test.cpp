/*
 * Checks the helpers that turn unit and font names into host codes, families, display faces and
 * labels, and those that classify text objects. The tests walk tables of inputs and expected
 * results. Helpers that need real fonts or text objects get them from a small document built in
 * memory.
 */
#include <gtest/gtest.h>

#include <string>

#include "api/IPDE_SysFont.h"
#include "contentedit/paragraphs/content_font_naming.h"
#include "contentedit/tests/ContentWriterSupport.h"

namespace {

using writertest::MakePage;
using writertest::TestPage;

TEST(ContentFontNaming, UnitNamesGiveTheHostCodes) {
  const struct {
    const char16_t* name;
    int expected;
  } cases[] = {{u"pt", 0}, {u"inch", 1}, {u"cm", 2}, {u"pica", 3}, {u"mm", 4}, {u"Inch", 7}, {u"", 7}, {u"px", 7}};
  for (const auto& c : cases) {
    // Starts at 7, the result expected for unknown names, so those cases pass whether the helper
    // writes 7 or leaves the argument alone. "Inch" is one of them: case matters.
    int code = 7;
    UnitCodeFromName(CFX_WideString(c.name), code);
    EXPECT_EQ(code, c.expected);
  }
}

TEST(ContentFontNaming, StandardFamiliesOfBaseNames) {
  const struct {
    const char* base;
    const char* family;  // null: not a standard family
  } cases[] = {{"Courier-Bold", "Courier"},    {"CourierNewPSMT", nullptr},      {"Helvetica-Oblique", "Helvetica"},
               {"Symbol", "Symbol"},           {"TimesNewRomanPSMT", nullptr},   {"Times-Italic", "Times Roman"},
               {"ZapfDingbats", "ZapfDingbats"}, {"ArialMT", nullptr},           {"Courier New,Bold", nullptr}};
  // Sharing a beginning is not enough: CourierNewPSMT is refused, while Courier-Bold is cut to
  // Courier. After a refusal family must still read "unchanged".
  for (const auto& c : cases) {
    CFX_ByteString family = "unchanged";
    EXPECT_EQ(StandardFontFamily(c.base, family), c.family ? 1 : 0) << c.base;
    EXPECT_EQ(family, c.family ? c.family : "unchanged") << c.base;
  }
}

// Looks names up as the system font list does: the name itself.
class EchoFonts : public IPDE_SysFont {
 public:
  // Returning the name unchanged makes the face a test receives equal to the name that was looked
  // up.
  CFX_WideString FindFaceName(const CFX_WideString& name) override {
    asked = name;
    return name;
  }
  CFX_WideString asked;
};

TEST(ContentFontNaming, FaceForDisplayUsesTheFamilyOfStyledNames) {
  const struct {
    const char16_t* name;
    bool bold;
    bool italic;
    const char16_t* face;
  } cases[] = {
      {u"Arial-BoldMT", true, false, u"Arial"},
      {u"Arial,BoldItalic", false, true, u"Arial"},
      {u"Times-Bold", true, false, u"Times Roman"},
      {u"Arial-BoldMT", false, false, u"Arial-BoldMT"},
      {u"ABCDEF+Calibri-Bold(Embedded)", true, false, u"ABCDEF+Calibri-Bold(Embedded)"},
  };
  // Arial-BoldMT is cut to Arial when bold is set and stays whole with neither flag. The name
  // ending in (Embedded) stays whole even with bold set.
  for (const auto& c : cases) {
    EchoFonts fonts;
    CFX_WideString face;
    FontFaceForDisplay(CFX_WideString(c.name), face, &fonts, c.bold, c.italic);
    EXPECT_EQ(face, CFX_WideString(c.face)) << face.UTF8Encode().c_str();
  }
  EXPECT_TRUE(IsNotEmbeddedName(CFX_WideString(u"Arial")));
  EXPECT_FALSE(IsNotEmbeddedName(CFX_WideString(u"X(Embedded)")));
}

TEST(ContentFontNaming, LabelsOfPageFonts) {
  TestPage t = MakePage("", "<< >>",
                        {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                         "<< /Type /Font /Subtype /TrueType /BaseFont /ArialMT >>",
                         "<< /Type /Font /Subtype /Type3 /FontMatrix [0.001 0 0 0.001 0 0] /FontBBox [0 0 1000 1000] "
                         "/CharProcs << >> /Encoding << /Differences [] >> /FirstChar 0 /LastChar 0 /Widths [0] "
                         "/Name /T3 /BaseFont /Stamp >>"});
  const char* expected[] = {"Helvetica", "ArialMT", "Stamp(Embedded)"};
  for (int i = 0; i < 3; ++i) {
    // MakePage uses objects 1 to 4 for the document itself, so the three extra fonts are objects
    // 5, 6 and 7.
    CPDF_Font* font = CPDF_Font::LoadFont(t.doc, t.doc->GetIndirectObject(5 + i)->AsDictionary());
    ASSERT_TRUE(font) << i;
    EXPECT_EQ(FontLabel(font), expected[i]);
  }
  CPDF_Font* helvetica = CPDF_Font::LoadFont(t.doc, t.doc->GetIndirectObject(5)->AsDictionary());
  EXPECT_FALSE(IsFontBold(helvetica));
  EXPECT_FALSE(IsFontItalic(helvetica));
}

TEST(ContentFontNaming, RenderModeAndSpacesOfTextObjects) {
  TestPage t = MakePage("");
  CPDF_Dictionary* font = writertest::NewFont(t.doc);
  const struct {
    int mode;
    float size;
    float width;
    float scale;
    int expected;
  } modes[] = {{2, 35, 1, 1, 11}, {2, 35, 1.1f, 1, 2}, {0, 35, 1, 1, 0}, {2, 70, 1, 2, 11}, {2, 35, 1, 2, 2}};
  // At size 35 and scale 1, width 1 turns mode 2 into 11 and width 1.1 does not. At scale 2, width
  // 1 still gives 11 at size 70 but no longer at size 35.
  for (const auto& c : modes) {
    std::unique_ptr<CPDF_TextObject> text(writertest::NewText(t.doc, font, c.size, 0, 0, "a", c.scale));
    text->m_TextState.GetModify()->m_TextMode = c.mode;
    text->m_GraphState.GetModify()->m_LineWidth = c.width;
    EXPECT_EQ(TextRenderModeOf(text.get()), c.expected) << c.mode << " " << c.width << " " << c.scale;
  }
  const struct {
    const char* text;
    bool spaces;
  } texts[] = {{"  ", true}, {"", true}, {" a", false}};
  for (const auto& c : texts) {
    std::unique_ptr<CPDF_TextObject> text(writertest::NewText(t.doc, font, 10, 0, 0, c.text));
    EXPECT_EQ(TextIsAllSpaces(text.get()), c.spaces) << "[" << c.text << "]";
  }
}

}  // namespace
