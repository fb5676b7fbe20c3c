/*
 * Checks that shaping swaps Arabic letters for the presentation forms their neighbours call for,
 * and that unshaping restores the letters.
 */
#include <gtest/gtest.h>

#include "engine/core/fx_arabic.h"

namespace {

TEST(ArabicShaping, LettersTakeTheirPositionalForms) {
  struct Case {
    const char16_t* logical;
    const char16_t* shaped;
  };
  const Case cases[] = {
      {u"\u0628", u"\uFE8F"},                          // beh alone: isolated
      {u"\u0628\u0628", u"\uFE91\uFE90"},              // initial, final
      {u"\u0628\u0628\u0628", u"\uFE91\uFE92\uFE90"},  // initial, medial, final
      {u"\u0627\u0628", u"\uFE8D\uFE8F"},              // alef does not join forwards
      {u"a\u0628 ", u"a\uFE8F "},                      // non-Arabic neighbours
      {u"", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FX_ShapeArabic(CFX_WideString(c.logical)), CFX_WideString(c.shaped));
  }
}

TEST(ArabicShaping, LamAlefLigatureShrinksOrKeepsLength) {
  const CFX_WideString lamAlef(u"\u0644\u0627");
  CFX_WideString shrunk = FX_ShapeArabic(lamAlef);
  EXPECT_EQ(shrunk, CFX_WideString(u"\uFEFB"));
  CFX_WideString kept = FX_ShapeArabic(lamAlef, TRUE);
  ASSERT_EQ(kept.GetLength(), 2);
  // With TRUE, the ligature's second unit is filled with a space to keep the length at 2. Either
  // order of the two is accepted.
  EXPECT_TRUE(kept.Find(u'\uFEFB') >= 0);
  EXPECT_TRUE(kept.Find(u' ') >= 0);

  // One ligature unit expands back to two letters, lam then alef.
  EXPECT_EQ(FX_UnshapeArabic(shrunk), lamAlef);
  EXPECT_EQ(FX_UnshapeArabic(CFX_WideString(u"\uFE91\uFE90")), CFX_WideString(u"\u0628\u0628"));
}

}  // namespace
