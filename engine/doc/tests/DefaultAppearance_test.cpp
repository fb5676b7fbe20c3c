/*
 * Checks that CPDF_DefaultAppearance reads font, colours and leading from an appearance string,
 * and that its setters change only the operators concerned.
 */
#include <gtest/gtest.h>

#include "engine/doc/CPDF_DefaultAppearance.h"

namespace {

TEST(DefaultAppearance, ReadsFontColoursAndLeading) {
  struct Case {
    const char* da;
    const char* font;
    float size;
    int fillType;
    float fill0;
    int strokeType;
    float leading;
  } cases[] = {
      {"/Helv 12 Tf 0 g", "Helv", 12, COLORTYPE_GRAY, 0, COLORTYPE_TRANSPARENT, 0},
      {"0 0.5 1 rg /F#20B 9.5 Tf 14 Tl", "F B", 9.5f, COLORTYPE_RGB, 0, COLORTYPE_TRANSPARENT, 14},
      {"1 0 0 0 k 0 1 0 RG /Cour 0 Tf", "Cour", 0, COLORTYPE_CMYK, 1, COLORTYPE_RGB, 0},
      {"0 g /A 8 Tf 1 g", "A", 8, COLORTYPE_GRAY, 1, COLORTYPE_TRANSPARENT, 0},  // the last one counts
      {"", "", 0, COLORTYPE_TRANSPARENT, 0, COLORTYPE_TRANSPARENT, 0},
      {"12 Tf rg", "", 0, COLORTYPE_TRANSPARENT, 0, COLORTYPE_TRANSPARENT, 0},  // missing operands
  };
  for (const auto& c : cases) {
    CPDF_DefaultAppearance da(c.da);
    CFX_ByteString font;
    // Starts at -1 so that the rows without a font show that GetFont itself sets the size to 0.
    float size = -1;
    da.GetFont(font, size);
    EXPECT_EQ(font, c.font) << c.da;
    EXPECT_FLOAT_EQ(size, c.size) << c.da;
    int type;
    float fc[4];
    // Type and first component must be written even when no colour is found, since neither is
    // initialised here.
    da.GetColor(type, fc, FALSE);
    EXPECT_EQ(type, c.fillType) << c.da;
    EXPECT_FLOAT_EQ(fc[0], c.fill0) << c.da;
    da.GetColor(type, fc, TRUE);
    EXPECT_EQ(type, c.strokeType) << c.da;
    EXPECT_FLOAT_EQ(da.GetTextLeading(), c.leading) << c.da;
  }
}

TEST(DefaultAppearance, WritesInPlaceAndKeepsOtherOperators) {
  CPDF_DefaultAppearance da("/Helv 12 Tf 0 g 2 Tz");
  da.SetFont("Cour", 10.5f);
  // Opaque red takes the place of "0 g" as "1 0 0 rg", and the operators around it stay where they
  // are.
  da.SetColor(0xFFFF0000u, FALSE);
  EXPECT_EQ(da.GetStr(), "/Cour 10.5 Tf 1 0 0 rg 2 Tz");
  float gray[4] = {0.25f, 0, 0, 0};
  // There was no stroke colour or leading to replace, so both are appended at the end.
  da.SetColor(COLORTYPE_GRAY, gray, TRUE);
  da.SetTextLeading(12);
  EXPECT_EQ(da.GetStr(), "/Cour 10.5 Tf 1 0 0 rg 2 Tz 0.25 G 12 Tl");
  FX_ARGB argb = 0;
  int type = 0;
  da.GetColor(argb, type, FALSE);
  EXPECT_EQ(argb, 0xFFFF0000u);
  // Removes the fill colour only; the font and the stroke colour must still be found.
  da.RemoveColor(FALSE);
  EXPECT_FALSE(da.HasColor(FALSE));
  EXPECT_EQ(da.GetFontString(), "/Cour 10.5 Tf");
  EXPECT_EQ(da.GetColorString(TRUE), "0.25 G");

  CPDF_DefaultAppearance empty;
  empty.SetFont("F 1", 9);  // names with spaces are escaped
  EXPECT_EQ(empty.GetStr(), "/F#201 9 Tf");
}

}  // namespace
