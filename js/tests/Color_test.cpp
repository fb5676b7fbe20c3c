// The color object: named colours, colour arrays, convert and equal; and
// the colour comparison other objects use.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "js/form/CJS_Color.h"
#include "js/tests/js_test_support.h"

using jstest::JSTest;

namespace {

// Runs expressions on the script's color object, then tests IsColorEqual directly. The expressions
// share one runtime and run in order, so an assigned colour stays changed for later rows, and a
// second document shows that the change stays in its runtime. The two comparisons differ:
// color.equal accepts colours of different types, IsColorEqual does not.
TEST_F(JSTest, Color_NamedColoursConvertAndEqual) {
  fvtest::CTestJSDocument doc(host_.get(), u"/docs/a.pdf");
  IJS_Runtime* pRuntime = doc.GetJSContext();
  // Missing components become 0 and surplus ones are ignored. Gray 0.25 converts to a black of 1 -
  // 0.25 = 0.75. For CMYK 0.5, 0, 0, 0.75, red is 1 - 1.25, held at 0, and green and blue are 1 -
  // 0.75 = 0.25. For equality a difference of 0.00009 passes and 0.0002 does not.
  struct Case {
    const char* expr;
    const char* result;
  } cases[] = {
      {"color.dkGray", R"(["G",0.25])"},
      {"color.transparent", R"(["T"])"},
      {"color.cyan", R"(["CMYK",1,0,0,0])"},
      {"color.red", R"(["RGB",1,0,0])"},
      {"color.white", R"(["G",1])"},
      // Assignments: arrays replace, invalid arrays and lower case leave the
      // colour, other values are refused.
      {"color.red = 'red'", "error color.red: "},
      {"(color.green = [], color.green)", R"(["RGB",0,1,0])"},
      {"(color.green = ['XYZ', 1], color.green)", R"(["RGB",0,1,0])"},
      {"(color.green = ['rgb', 1, 0, 0], color.green)", R"(["RGB",0,1,0])"},
      {"(color.blue = ['RGB', 0.5], color.blue)", R"(["RGB",0.5,0,0])"},
      {"(color.gray = ['G', 2], color.gray)", R"(["G",2])"},
      {"(color.ltGray = ['G', 0.1, 9, 9, 9, 9], color.ltGray)", R"(["G",0.1])"},
      // Arrays handed out are copies.
      {"(color.black[1] = 0.7, color.black)", R"(["G",0])"},
      {"color.convert(['RGB', 1, 0, 0], 'G')", R"(["G",0.3])"},
      {"color.convert(['G', 0.25], 'CMYK')", R"(["CMYK",0,0,0,0.75])"},
      {"color.convert(['CMYK', 0.5, 0, 0, 0.75], 'RGB')", R"(["RGB",0,0.25,0.25])"},
      {"color.convert(['RGB', 1, 0, 0], 'X')", R"(["T"])"},
      // Out-of-range components are only retyped.
      {"color.convert(['RGB', 2, 0, 0], 'G')", R"(["G",2])"},
      {"color.convert(['nothing'], 'RGB')", R"(["RGB",0,0,0])"},
      {"color.convert(['RGB', 1, 0, 0])", "error color.convert: "},
      {"color.convert('RGB', 'G')", "error color.convert: "},
      {"color.equal(['G', 0.5], ['RGB', 0.5, 0.5, 0.5])", "true"},
      {"color.equal(['T'], ['RGB', 0, 0, 0])", "true"},
      {"color.equal(['RGB', 1, 0, 0], ['G', 0.3])", "true"},
      {"color.equal(['G', 0.5], ['G', 0.50009])", "true"},
      {"color.equal(['G', 0.5], ['G', 0.5002])", "false"},
      {"color.equal(['G', 0.5])", "error color.equal: "},
      {"color.equal(['G', 0.5], 'G')", "error color.equal: "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Eval(pRuntime, c.expr), c.result) << c.expr;
  // The colours are this runtime's: another document still has its own.
  fvtest::CTestJSDocument other(host_.get(), u"/docs/b.pdf");
  EXPECT_EQ(Eval(other.GetJSContext(), "color.gray"), R"(["G",0.5])");
  // The 2 was assigned by a row of the table above, while the other document still reads 0.5.
  EXPECT_EQ(Eval(pRuntime, "color.gray"), R"(["G",2])");
}

TEST(IsColorEqual, SameTypeAndAllFourComponentsWithinTolerance) {
  // NaN differs from itself, so two colours holding it are unequal even with the same type.
  const float nan = std::nanf("");
  struct Case {
    // A difference of 0.00005 is within the tolerance; 0.2 against 0.2002 is outside it, and one
    // such component is enough to make the colours unequal.
    PWL_Color a, b;
    bool equal;
  } cases[] = {
      {{COLORTYPE_RGB, 0.5f, 0.2f, 0.1f}, {COLORTYPE_RGB, 0.50005f, 0.2f, 0.1f}, true},
      {{COLORTYPE_RGB, 0.5f, 0.2f, 0.1f}, {COLORTYPE_RGB, 0.5f, 0.2002f, 0.1f}, false},
      {{COLORTYPE_GRAY, 0.5f}, {COLORTYPE_RGB, 0.5f}, false},
      // Components the type does not use count too.
      {{COLORTYPE_TRANSPARENT, 0, 0, 0, 0}, {COLORTYPE_TRANSPARENT, 0, 0, 0, 1}, false},
      {{COLORTYPE_GRAY, 0.5f, 0, 0, 0.3f}, {COLORTYPE_GRAY, 0.5f}, false},
      {{COLORTYPE_CMYK, 0, 0, 0, 1}, {COLORTYPE_CMYK, 0, 0, 0, 1}, true},
      {{COLORTYPE_GRAY, nan}, {COLORTYPE_GRAY, nan}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsColorEqual(c.a, c.b), c.equal) << c.a.nColorType << " " << c.a.fColor1 << " / " << c.b.fColor1;
    // Repeated with the colours swapped, since the result must not depend on their order.
    EXPECT_EQ(IsColorEqual(c.b, c.a), c.equal);
  }
}

}  // namespace
