// Glyph names of the Adobe Glyph List by character.

#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/fx_glyph_names.h"

// Expects the one listed name for each character, or null where there is none. U+1F600 needs more
// than 16 bits; cut to 16 it would be looked up as 0xF600, a different character.
TEST(GlyphNames, NamesOfCharacters) {
  const struct {
    uint32_t unicode;
    const char* name;  // null: none
  } cases[] = {
      {0x0020, "space"},     {0x0041, "A"},          {0x00E9, "eacute"},   {0x00A0, "nbspace"},
      {0x20AC, "Euro"},      {0x2022, "bullet"},     {0x03B1, "alpha"},    {0x0416, "afii10024"},
      {0x05D0, "alef"}, {0x0E01, "kokaithai"},  {0x4E2D, nullptr},    {0x0000, nullptr},
      {0x1F600, nullptr},
  };
  for (const auto& c : cases) {
    const char* name = FX_GetAdobeGlyphName(c.unicode);
    if (!c.name)
      EXPECT_EQ(name, nullptr) << std::hex << c.unicode;
    else
      EXPECT_STREQ(name, c.name) << std::hex << c.unicode;
  }
}
