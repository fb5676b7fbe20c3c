/*
 * Checks colour conversion between types, packing into device ARGB, the darkness test, the colour
 * operators and the dividing and subtracting of shades. Most cases sit in tables whose rows hold
 * an input and its expected result, chosen around limits such as clamping, rounding, transparent
 * colours and unknown type numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "text/appearance/PWL_Color.h"

namespace {

// Compares all four components, even those the type does not use, so values left over from before
// a conversion are pinned too.
void ExpectColor(const PWL_Color& color, int32_t type, float c1, float c2, float c3, float c4) {
  EXPECT_EQ(color.nColorType, type);
  EXPECT_NEAR(color.fColor1, c1, 1e-5);
  EXPECT_NEAR(color.fColor2, c2, 1e-5);
  EXPECT_NEAR(color.fColor3, c3, 1e-5);
  EXPECT_NEAR(color.fColor4, c4, 1e-5);
}

TEST(Colors, ConvertColorType) {
  // Worked rows: CMYK to gray is 1 - (0.3 * 0.2 + 0.59 * 0.3 + 0.11 * 0.4 + 0.1) = 0.619, with the
  // other components left in place. CMYK to RGB adds black to each ink and stops at 1, so 0.9 +
  // 0.3 gives blue 0. RGB to CMYK takes the smallest ink, 0.1, as black without subtracting it
  // from the others.
  struct Case {
    PWL_Color from;
    int32_t target;
    PWL_Color expected;
  } cases[] = {
      {{COLORTYPE_GRAY, 0.25f}, COLORTYPE_CMYK, {COLORTYPE_CMYK, 0, 0, 0, 0.75f}},
      {{COLORTYPE_GRAY, 0.25f}, COLORTYPE_RGB, {COLORTYPE_RGB, 0.25f, 0.25f, 0.25f}},
      {{COLORTYPE_CMYK, 0.2f, 0.3f, 0.4f, 0.1f}, COLORTYPE_GRAY, {COLORTYPE_GRAY, 0.619f, 0.3f, 0.4f, 0.1f}},
      {{COLORTYPE_CMYK, 0.2f, 0.5f, 0.9f, 0.3f}, COLORTYPE_RGB, {COLORTYPE_RGB, 0.5f, 0.2f, 0, 0.3f}},
      {{COLORTYPE_RGB, 0.2f, 0.5f, 0.9f}, COLORTYPE_CMYK, {COLORTYPE_CMYK, 0.8f, 0.5f, 0.1f, 0.1f}},
      {{COLORTYPE_RGB, 0.2f, 0.5f, 0.9f}, COLORTYPE_GRAY, {COLORTYPE_GRAY, 0.454f, 0.5f, 0.9f}},
      // Out of range: only the type changes.
      {{COLORTYPE_GRAY, 1.2f, 0.7f, 0.6f}, COLORTYPE_RGB, {COLORTYPE_RGB, 1.2f, 0.7f, 0.6f}},
      // Transparent and unknown types keep their components.
      {{COLORTYPE_TRANSPARENT}, COLORTYPE_RGB, {COLORTYPE_RGB, 0, 0, 0}},
      {{7, 0.1f, 0.2f}, COLORTYPE_GRAY, {COLORTYPE_GRAY, 0.1f, 0.2f}},
  };
  for (const Case& c : cases) {
    PWL_Color color = c.from;
    color.ConvertColorType(c.target);
    SCOPED_TRACE(c.from.nColorType);
    ExpectColor(color, c.expected.nColorType, c.expected.fColor1, c.expected.fColor2,
                c.expected.fColor3, c.expected.fColor4);
  }
}

TEST(Colors, DeviceColourDarknessAndOperators) {
  // Components are truncated, not rounded: 0.5 * 255 = 127.5 becomes 7F.
  EXPECT_EQ(PWL_ColorToARGB(PWL_Color(COLORTYPE_RGB, 1, 0.5f, 0), 255), 0xFFFF7F00u);
  EXPECT_EQ(PWL_ColorToARGB(PWL_Color(COLORTYPE_TRANSPARENT, 1, 1, 1), 255), 0u);
  EXPECT_EQ(PWL_ColorToARGB(PWL_Color(COLORTYPE_GRAY, 0.5f), 128), 0x807F7F7Fu);
  // An unknown type packs as black with the given alpha, while a transparent colour gives 0
  // whatever the alpha.
  EXPECT_EQ(PWL_ColorToARGB(PWL_Color(9, 1, 1, 1), 255), 0xFF000000u);

  // The rows straddle the limits: RGB components adding up to 1.5 are light and 1.49 dark; for
  // CMYK a total of 2 is light and 2.1 dark.
  struct Dark {
    PWL_Color color;
    int32_t dark;
  } darks[] = {
      {{COLORTYPE_TRANSPARENT}, 0},         {{COLORTYPE_GRAY, 0.5f}, 0},
      {{COLORTYPE_GRAY, 0.49f}, 1},         {{COLORTYPE_RGB, 0.5f, 0.5f, 0.49f}, 1},
      {{COLORTYPE_RGB, 0.5f, 0.5f, 0.5f}, 0}, {{COLORTYPE_CMYK, 0.5f, 0.5f, 0.5f, 0.6f}, 1},
      {{COLORTYPE_CMYK, 0.5f, 0.5f, 0.5f, 0.5f}, 0}, {{5}, 1},
  };
  for (const Dark& d : darks)
    EXPECT_EQ(PWL_IsDarkColor(d.color), d.dark) << d.color.nColorType << " " << d.color.fColor1;

  // Fill 1 expects the lower-case operators, 0 the upper-case stroke ones. Numbers keep six
  // significant digits, and a tiny value becomes 0 because PDF numbers have no exponent form.
  struct Op {
    PWL_Color color;
    int32_t fill;
    const char* text;
  } ops[] = {
      {{COLORTYPE_GRAY, 0.5f}, 1, "0.5 g\n"},
      {{COLORTYPE_RGB, 1, 0, 0}, 1, "1 0 0 rg\n"},
      {{COLORTYPE_RGB, 0.8627451f, 123.456789f, 0.0000001f}, 0, "0.862745 123.457 0 RG\n"},
      {{COLORTYPE_CMYK, 0, 0, 0, 1}, 0, "0 0 0 1 K\n"},
      {{COLORTYPE_TRANSPARENT}, 1, ""},
      {{COLORTYPE_TRANSPARENT}, 0, ""},
  };
  for (const Op& op : ops)
    EXPECT_EQ(PWL_GetColorAppStream(op.color, op.fill), op.text);
}

TEST(Colors, DivideAndSubtract) {
  // Transparent counts as white RGB here: 1 / 2 = 0.5, and below 1 - 0.25 = 0.75.
  ExpectColor(PWL_ColorDivide(PWL_Color(COLORTYPE_TRANSPARENT), 2), COLORTYPE_RGB, 0.5f, 0.5f, 0.5f, 0);
  ExpectColor(PWL_ColorDivide(PWL_Color(COLORTYPE_CMYK, 0.4f, 0.2f, 0.8f, 1), 2), COLORTYPE_CMYK,
              0.2f, 0.1f, 0.4f, 0.5f);
  // 0.1 - 0.25 would be negative, so the result stops at 0.
  ExpectColor(PWL_ColorSubtract(PWL_Color(COLORTYPE_GRAY, 0.1f), 0.25f), COLORTYPE_GRAY, 0, 0, 0, 0);
  ExpectColor(PWL_ColorSubtract(PWL_Color(COLORTYPE_TRANSPARENT), 0.25f), COLORTYPE_RGB, 0.75f, 0.75f,
              0.75f, 0);
  // A divisor of 0 or one that is not finite leaves the colour as it is.
  const PWL_Color rgb(COLORTYPE_RGB, 0.2f, 0.4f, 0.6f);
  for (float n : {0.0f, std::numeric_limits<float>::infinity(), std::nanf("")}) {
    const PWL_Color result = PWL_ColorDivide(rgb, n);
    ExpectColor(result, COLORTYPE_RGB, 0.2f, 0.4f, 0.6f, 0);
    // The text is checked as well, since a NaN component would not print as a number.
    EXPECT_EQ(PWL_GetColorAppStream(result), "0.2 0.4 0.6 rg\n");
  }
  // A divisor of 0 also skips the change from transparent to white.
  EXPECT_EQ(PWL_ColorDivide(PWL_Color(COLORTYPE_TRANSPARENT), 0).nColorType, COLORTYPE_TRANSPARENT);
}

}  // namespace
