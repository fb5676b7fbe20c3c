// Comment value classes and shape paths: standard dash patterns both ways,
// default-appearance strings changed operator by operator, the path
// builders' operators to the byte, and the helpers that name types, parse
// font styles and pick resource keys.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "annot/markup/CPDE_MarkupAnnotDashPattern.h"
#include "annot/markup/CPDE_MarkupAnnotDefAppearance.h"
#include "annot/markup/markup_colors.h"
#include "annot/markup/markup_paths.h"
#include "annot/markup/markup_utilities.h"
#include "app/dialogs/controls/CPDE_DateTime.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Font.h"
#include "testing/ScopedEnv.h"

namespace {

// Copies through the string's view, so gtest compares and prints contents instead of
// CFX_ByteString objects.
std::string S(const CFX_ByteString& s) {
  return std::string(s.AsStringView());
}

// Flattens the pattern as dash, gap, dash, gap. The phase is left out, so two patterns with equal
// Pairs can still differ under operator==.
std::vector<int> Pairs(const CPDE_MarkupAnnotDashPattern& p) {
  std::vector<int> v;
  for (uint32_t i = 0; i < p.GetCount(); ++i) {
    v.push_back(p.At(i).dash);
    v.push_back(p.At(i).gap);
  }
  return v;
}

TEST(MarkupDash, StandardStylesRoundTripAndClamp) {
  // Row style - 1 holds the pairs of that style: style 2 is one pair, 3 on and 3 off, and style 6
  // is two pairs, 8 4 and 4 4.
  const std::vector<std::vector<int>> table = {{2, 2}, {3, 3}, {4, 4}, {4, 3, 2, 3}, {4, 3, 16, 3}, {8, 4, 4, 4}};
  for (int style = 1; style <= 6; ++style) {
    SCOPED_TRACE(style);
    const CPDE_MarkupAnnotDashPattern p = MKA_DashPatternFromIndex(style);
    EXPECT_EQ(Pairs(p), table[style - 1]);
    // Style 5 is the one that does not survive the round trip: MKA_DashPatternFromIndex(5) yields
    // 4 3 16 3, which the index lookup answers with 0.
    EXPECT_EQ(MKA_DashPatternToIndex(p), style == 5 ? 0 : style);
    EXPECT_EQ(MKA_GetStandardDashStyle(p), style);
  }
  // An index outside 1 to 6 takes the nearest style instead of failing: 0 gives the row of style
  // 1, 9 the row of style 6.
  EXPECT_EQ(Pairs(MKA_DashPatternFromIndex(0)), table[0]);
  EXPECT_EQ(Pairs(MKA_DashPatternFromIndex(9)), table[5]);

  // The gallery index knows style 5 as 3 3 16 3, the standard styles only as
  // 4 3 16 3; other patterns are no style.
  CPDE_MarkupAnnotDashPattern old;
  old.AddPair(3, 3);
  old.AddPair(16, 3);
  EXPECT_EQ(MKA_DashPatternToIndex(old), 5);
  EXPECT_EQ(MKA_GetStandardDashStyle(old), 0);
  CPDE_MarkupAnnotDashPattern odd;
  odd.AddPair(5, 1);
  EXPECT_EQ(MKA_DashPatternToIndex(odd), 0);
  EXPECT_EQ(MKA_DashPatternToIndex(CPDE_MarkupAnnotDashPattern()), 0);
}

TEST(MarkupDash, CompareCopyAndResize) {
  EXPECT_TRUE(CPDE_MarkupAnnotDashPattern() == CPDE_MarkupAnnotDashPattern());
  CPDE_MarkupAnnotDashPattern a = MKA_DashPatternFromIndex(2);
  CPDE_MarkupAnnotDashPattern b(a);
  EXPECT_TRUE(a == b);
  // The phase takes part in the comparison, so equal pairs alone do not make two patterns equal.
  b.SetPhase(1);
  EXPECT_FALSE(a == b);
  // Setting the count starts over: the old pair 3 3 and the phase 1 are gone, and two zeroed pairs
  // remain, even though the new count is larger.
  b.SetCount(2);
  EXPECT_EQ(Pairs(b), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(b.GetPhase(), 0);
  b = a;
  EXPECT_TRUE(a == b);
  b.SetPhase(3);
  b.Normalize();  // consistent: untouched
  EXPECT_EQ(b.GetPhase(), 3);
}

TEST(MarkupDefAppearance, FontOperatorReadAndReplaced) {
  CPDE_MarkupAnnotDefAppearance da("/Helv 12 Tf 0 g");
  CFX_ByteString name;
  float size = 0;
  da.GetFont(name, size);
  EXPECT_EQ(S(name), "Helv");
  EXPECT_EQ(size, 12);
  da.SetFont("Cour", 10);
  // The new operator goes where the old one stood and brings its own leading blank, even at the
  // start of the string. What follows, here the colour, is kept.
  EXPECT_EQ(S(da.GetDA()), " /Cour 10 Tf 0 g");

  CPDE_MarkupAnnotDefAppearance none("0 g");
  // Both variables still hold "Helv" and 12 from above, so this shows that GetFont overwrites them
  // when there is no Tf. GetColor, in the next test, leaves them alone instead.
  none.GetFont(name, size);
  EXPECT_TRUE(name.IsEmpty());
  EXPECT_EQ(size, 0);
  // With no Tf to replace, the operator is appended at the end.
  none.SetFont("Helv", 9);
  EXPECT_EQ(S(none.GetDA()), "0 g /Helv 9 Tf");
  // An empty font name changes nothing; the earlier font stays in the string.
  none.SetFont("", 9);
  EXPECT_EQ(S(none.GetDA()), "0 g /Helv 9 Tf");

  // With both spellings present the result is 11, the operand of Tl, and not the 14.5 of TL.
  EXPECT_EQ(CPDE_MarkupAnnotDefAppearance("/F1 9 Tf 14.5 TL 11 Tl").GetLineLeading(), 11.0f);
  EXPECT_EQ(CPDE_MarkupAnnotDefAppearance("/F1 9 Tf").GetLineLeading(), 0.0f);
  EXPECT_EQ(S(CPDE_MarkupAnnotDefAppearance("/F1 9 Tf 1 g").GetOperatorString("Tf", 2)), "/F1 9 Tf");
  // An operator counts as present only with its operands: a bare Tf lacks the two that are asked
  // for.
  EXPECT_FALSE(CPDE_MarkupAnnotDefAppearance("Tf").HasOperator("Tf", 2));
}

// A COLORREF keeps red in the lowest byte, so "1 0 0 rg" reads as 0x0000FF and "0 0 1 RG" as
// 0xFF0000. Components are cut, not rounded: 0.5 * 255 = 127.5 becomes 0x7F. For CMYK, black is
// added to each ink and the sum stops at 1: 0.2 + 0.9 gives red 0, while 1 - 0.9 leaves 25 for
// green and blue.
TEST(MarkupDefAppearance, ColoursWrittenAndReadBack) {
  struct Case {
    const char* da;
    bool stroke;
    // The colour type follows the operator: 1 for g, 2 for rg or RG, 3 for k.
    int type;
    COLORREF color;
  } cases[] = {
      {"/Helv 12 Tf 0.5 g", false, 1, 0x7F7F7F},
      {"/Helv 12 Tf 1 0 0 rg", false, 2, 0x0000FF},
      {"0 0 1 RG 0 1 0 rg", true, 2, 0xFF0000},
      {"0 0 1 RG 0 1 0 rg", false, 2, 0x00FF00},
      {"0 0 0 1 k", false, 3, 0x000000},
      {"0.2 0 0 0.9 k", false, 3, MKA_RGB(0, 25, 25)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.da);
    // Start values that no case expects, so an output GetColor failed to write would show up.
    int type = -7;
    COLORREF color = 0x123456;
    CPDE_MarkupAnnotDefAppearance(c.da).GetColor(type, color, c.stroke);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(color, c.color);
  }
  // No colour: the caller's values stay.
  int type = -7;
  COLORREF color = 0x123456;
  CPDE_MarkupAnnotDefAppearance("/Helv 12 Tf").GetColor(type, color, false);
  EXPECT_EQ(type, -7);
  EXPECT_EQ(color, 0x123456u);

  CPDE_MarkupAnnotDefAppearance da("/Helv 12 Tf");
  da.SetColor(0x0000FF, 2, false);
  EXPECT_EQ(S(da.GetDA()), "/Helv 12 Tf 1 0 0 rg");
  da.SetColor(0x0000FF, 1, false);  // replaces the fill colour
  // Pure red turns into its grey weight, 0.3. The two blanks are the one left by the removed
  // operator and the one the new operator brings.
  EXPECT_EQ(S(da.GetDA()), "/Helv 12 Tf  0.3 g");
  EXPECT_EQ(S(da.GetColorString(false)), "0.3 g");
  // Fill and stroke are looked up separately; a fill colour does not answer for a missing stroke
  // colour.
  EXPECT_TRUE(da.GetColorString(true).IsEmpty());
  da.SetColor(0, 2, true);
  EXPECT_TRUE(da.HasColor(true));

  // CMYK round trip: the colour that was set comes back.
  for (COLORREF set : {COLORREF(0x808080), COLORREF(0x3366CC), COLORREF(0xFFFFFF), COLORREF(0)}) {
    SCOPED_TRACE(set);
    CPDE_MarkupAnnotDefAppearance cmyk("/Helv 9 Tf");
    cmyk.SetColor(set, 3, false);
    int t = 0;
    COLORREF back = 0xABCDEF;
    cmyk.GetColor(t, back, false);
    EXPECT_EQ(t, 3);
    // Walks red, green and blue. The colour travels as decimal text and reading cuts fractions, so
    // each channel may be off by one.
    for (int shift : {0, 8, 16})
      EXPECT_NEAR(static_cast<int>((back >> shift) & 0xFF), static_cast<int>((set >> shift) & 0xFF), 1);
  }
}

TEST(MarkupPaths, EllipseRectangleAndArcs) {
  CFX_ByteString text;
  CFX_FloatRect box = MKA_BuildEllipse(text, CFX_FloatRect(0, 0, 100, 50), 0);
  std::istringstream lines(S(text));
  std::string first, second;
  std::getline(lines, first);
  std::getline(lines, second);
  // The outline starts at the middle of the left side and runs over the top, one curve per
  // quarter.
  EXPECT_EQ(first, "0.000 25.000 m");
  // The handles lie 0.5523 of a radius from the end points: 25 + 25 * 0.5523 = 38.807 and 50 - 50
  // * 0.5523 = 22.386.
  EXPECT_EQ(second, "0.000 38.807 22.386 50.000 50.000 50.000 c");
  EXPECT_NE(S(text).find(" 100.000 25.000 c\n"), std::string::npos);
  // The last quarter ends on the starting point, so the path is closed by coordinates, with no
  // closing operator.
  EXPECT_EQ(S(text).substr(S(text).size() - 16), " 0.000 25.000 c\n");
  EXPECT_FLOAT_EQ(box.left, 0);
  EXPECT_FLOAT_EQ(box.right, 100);
  EXPECT_FLOAT_EQ(box.bottom, 0);
  EXPECT_FLOAT_EQ(box.top, 50);

  // The builder replaces what the string held: the ellipse from above must be gone for the
  // whole-string comparison to pass. The corners run from top left downwards and return to the
  // start with a fourth line.
  MKA_BuildRotatedRect(text, CFX_FloatRect(0, 0, 10, 20), 0);
  EXPECT_EQ(S(text),
            "0.000 20.000 m\n0.000 0.000 l\n10.000 0.000 l\n10.000 20.000 l\n0.000 20.000 l\n");

  // Angles are in radians, and each quarter turn begun costs one curve: 4.8 / 1.5708 is just over
  // 3, so 4 curves. An end below the start runs backwards, not round the circle: 1 to 0.5 is half
  // a radian and takes one curve.
  struct Arc {
    float start, end;
    int curves;
  } arcs[] = {{0, 1.5707964f, 1}, {0, 3.1415927f, 2}, {1, 0.5f, 1}, {0.2f, 5.0f, 4}};
  for (const Arc& a : arcs) {
    SCOPED_TRACE(a.end);
    MKA_BuildEllipseArc(text, CFX_FloatRect(-10, -10, 10, 10), a.start, a.end, true);
    const std::string t = S(text);
    size_t curves = 0;
    for (size_t p = t.find(" c\n"); p != std::string::npos; p = t.find(" c\n", p + 1))
      ++curves;
    EXPECT_EQ(curves, static_cast<size_t>(a.curves)) << t;
    // The first line has to be the move: " m" sits directly before the first line break.
    EXPECT_EQ(t.find(" m\n"), t.find('\n') - 2);
  }
  // The quarter arc ends on the circle at (0, 10) with the classic handles.
  MKA_BuildEllipseArc(text, CFX_FloatRect(-10, -10, 10, 10), 0, 1.5707964f, false);
  // With false as last argument no move is written, so the curve can continue an existing path.
  // The angle lies a hair past a quarter turn, so x is a tiny negative number and prints as
  // -0.000.
  EXPECT_EQ(S(text), "10.000 5.523 5.523 10.000 -0.000 10.000 c\n");

  // Degenerate input: no text, empty box.
  for (const CFX_FloatRect& r : {CFX_FloatRect(0, 0, 0, 10), CFX_FloatRect(0, 0, NAN, 10),
                                 CFX_FloatRect(0, 0, INFINITY, 10)}) {
    // Filled beforehand, so an empty string afterwards proves that the builder cleared it.
    text = "x";
    box = MKA_BuildEllipse(text, r, 0);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(box.right - box.left, 0);
  }
  // A sweep of 0.00005 radians is too short to draw and leaves the string empty.
  MKA_BuildEllipseArc(text, CFX_FloatRect(0, 0, 10, 10), 1, 1.00005f, true);
  EXPECT_TRUE(text.IsEmpty());
  MKA_BuildEllipse(text, CFX_FloatRect(0, 0, 10, 10), NAN);
  EXPECT_TRUE(text.IsEmpty());
}

// The table puts each ending at (100, 100) with size 6. Arrow arms are 6 long at 30 degrees, so
// they reach 6 * 0.866 = 5.196 along the line and 3 across. The square and the butt extend 3 from
// the point, and the diamond 3 * 1.414 = 4.243. Codes 4 and 5 open against the direction, 7 and 8
// along it.
TEST(MarkupPaths, TheNineLineEndings) {
  struct Case {
    int code;
    // Only the direction counts, not the length: {0, 5} turns the square by 90 degrees and keeps
    // its size.
    MKA_Vector d;
    const char* text;
  } cases[] = {
      {4, {1, 0}, "94.804 97.000 m\n100.000 100.000 l\n94.804 103.000 l\n"},
      {5, {1, 0}, "94.804 97.000 m\n100.000 100.000 l\n94.804 103.000 l\n94.804 97.000 l\n"},
      {7, {1, 0}, "105.196 103.000 m\n100.000 100.000 l\n105.196 97.000 l\n"},
      {8, {1, 0}, "105.196 103.000 m\n100.000 100.000 l\n105.196 97.000 l\n105.196 103.000 l\n"},
      {6, {1, 0}, "100.000 103.000 m\n100.000 97.000 l\n"},
      {6, {0, 0}, "100.000 103.000 m\n100.000 97.000 l\n"},  // a null direction counts as (1, 0)
      {9, {1, 0}, "101.500 102.598 m\n98.500 97.402 l\n"},
      {1, {1, 0}, "97.000 103.000 m\n97.000 97.000 l\n103.000 97.000 l\n103.000 103.000 l\n97.000 103.000 l\n"},
      {1, {0, 5}, "97.000 97.000 m\n103.000 97.000 l\n103.000 103.000 l\n97.000 103.000 l\n97.000 97.000 l\n"},
      {3, {1, 0}, "95.757 100.000 m\n100.000 95.757 l\n104.243 100.000 l\n100.000 104.243 l\n95.757 100.000 l\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    CFX_ByteString text;
    const CFX_FloatRect box = MKA_BuildLineEnding(c.code, text, 100, 100, c.d, 6);
    EXPECT_EQ(S(text), c.text);
    // Width and height are summed because the butt of code 6 is a vertical line, whose points give
    // no width.
    EXPECT_GT(box.right - box.left + box.top - box.bottom, 0);
  }
  // The circle's radius is s; its box is the circle's square.
  CFX_ByteString text;
  const CFX_FloatRect box = MKA_BuildCircleEnding(text, 100, 100, {1, 0}, 3);
  EXPECT_EQ(S(text).substr(0, 16), "97.000 100.000 m");
  EXPECT_FLOAT_EQ(box.left, 97);
  EXPECT_FLOAT_EQ(box.top, 103);
  // Code 0, unknown codes and non-finite input write nothing.
  EXPECT_TRUE((MKA_BuildLineEnding(0, text, 1, 1, {1, 0}, 6), text.IsEmpty()));
  // The comma operator runs the builder first and then looks at the string; the returned box is
  // dropped.
  EXPECT_TRUE((MKA_BuildLineEnding(10, text, 1, 1, {1, 0}, 6), text.IsEmpty()));
  for (int code = 1; code <= 9; ++code) {
    MKA_BuildLineEnding(code, text, NAN, 1, {1, 0}, 6);
    EXPECT_TRUE(text.IsEmpty()) << code;
    MKA_BuildLineEnding(code, text, 1, 1, {INFINITY, 0}, 6);
    EXPECT_TRUE(text.IsEmpty()) << code;
  }
}

TEST(MarkupPaths, CloudyBorders) {
  CFX_ByteString text;
  int n = 1;
  // The count is passed by reference and can be changed. One point is too few for a cloud: the
  // string stays empty and the box is the plain rectangle.
  CFX_FloatRect box = MKA_BuildCloudyPath(text, CFX_FloatRect(0, 0, 100, 100), n, 0);
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_FLOAT_EQ(box.right, 100);

  n = 7;
  MKA_BuildCloudyPath(text, CFX_FloatRect(0, 0, 100, 100), n, 0);
  // The count actually used comes back to the caller: an odd 7 is lowered to 6, while 8 below
  // stays.
  EXPECT_EQ(n, 6);
  EXPECT_FALSE(text.IsEmpty());

  // Side 100, 8 points 50 apart: bumps of radius 31.25 around each point,
  // one continuous path (a single "m"), the box grown beyond the square.
  n = 8;
  box = MKA_BuildCloudyPath(text, CFX_FloatRect(0, 0, 100, 100), n, 0);
  EXPECT_EQ(n, 8);
  const std::string t = S(text);
  EXPECT_EQ(t.find(" m\n"), t.rfind(" m\n"));
  float x = 0, y = 0;
  ASSERT_EQ(std::sscanf(t.c_str(), "%f %f m", &x, &y), 2);
  // The path begins on the rim of a bump, not at its centre, so the distance from the corner is
  // measured. A radius of 31.25 exceeds half the spacing of 50, which makes neighbouring bumps
  // overlap.
  EXPECT_NEAR(std::hypot(x - 0, y - 0), 31.25, 0.01);  // the first bump is around (0, 0)
  EXPECT_LT(box.left, 0);
  EXPECT_GT(box.top, 100);
  EXPECT_LT(box.left, -20);
  // A failed calculation would be printed into the path as one of these words.
  EXPECT_EQ(t.find("nan"), std::string::npos);
  EXPECT_EQ(t.find("inf"), std::string::npos);

  n = 8;
  MKA_BuildCloudyPath(text, CFX_FloatRect(0, 0, NAN, 100), n, 0);
  EXPECT_TRUE(text.IsEmpty());
}

TEST(MarkupUtilities, NamesStylesAndResourceKeys) {
  // The intent, where there is one, decides over the subtype: a Line with LineArrow is an Arrow. A
  // subtype without a name of its own, such as Widget, comes back unchanged.
  struct TypeCase {
    const char* subtype;
    const char* intent;
    const char16_t* name;
  } types[] = {{"PolyLine", "PolyLineDimension", u"Primeter"}, {"Highlight", nullptr, u"Hilight"},
               {"Line", "LineArrow", u"Arrow"},               {"Polygon", "PolygonCloud", u"Cloudy"},
               {"StrikeOut", nullptr, u"Strikethrough"},      {"Widget", nullptr, u"Widget"}};
  for (const TypeCase& c : types) {
    CPDF_Dictionary dict;
    dict.SetAtName("Subtype", c.subtype);
    if (c.intent)
      dict.SetAtName("IT", c.intent);
    EXPECT_TRUE(MKA_GetAnnotTypeName(nullptr, &dict) == c.name) << c.subtype;
  }

  // The style after a comma or hyphen is split off the family, and Oblique counts as italic. In
  // Times-Roman the second part is no style, so it stays in the family name.
  struct StyleCase {
    const char* face;
    const char* family;
    bool bold, italic;
  } styles[] = {{"Arial,Bold", "Arial", true, false},
                {"Times-Roman", "Times Roman", false, false},
                {"TimesNewRoman-BoldItalic", "TimesNewRoman", true, true},
                {"Helvetica-Oblique", "Helvetica", false, true},
                {"Courier", "Courier", false, false}};
  for (const StyleCase& c : styles) {
    CFX_ByteString family;
    bool bold = false, italic = false;
    MKA_ParseFontStyle(c.face, family, bold, italic);
    EXPECT_EQ(S(family), c.family) << c.face;
    EXPECT_EQ(bold, c.bold) << c.face;
    EXPECT_EQ(italic, c.italic) << c.face;
  }
  CFX_ByteString family;
  EXPECT_EQ(MKA_GetBase14FamilyName("Times-Bold", family), 1);
  EXPECT_EQ(S(family), "Times Roman");
  // Only the standard font names match; a similar family such as Times New Roman gives 0.
  EXPECT_EQ(MKA_GetBase14FamilyName("Times New Roman", family), 0);
  EXPECT_FALSE(MKA_IsBase14FontName("Times New Roman"));
  EXPECT_TRUE(MKA_IsBase14FontName("Helvetica-Bold"));
  EXPECT_TRUE(MKA_IsBoldFontName("Arial-BoldOblique") && MKA_IsItalicFontName("Arial-BoldOblique"));

  CPDF_Dictionary resources;
  // Stored in the resources before it is filled; the keys added through this pointer below are
  // seen by the name helper.
  auto* fonts = new CPDF_Dictionary;
  resources.SetAt("Font", fonts);
  EXPECT_EQ(S(MKA_MakeResourceName(&resources, "Font", 4, "")), "ZiTi");
  fonts->SetAtInteger("ZiTi", 1);
  fonts->SetAtInteger("ZiTi4", 1);
  // Each digit added is the length reached so far: ZiTi is taken, so 4 is appended; ZiTi4 is taken
  // too, so 5 follows.
  EXPECT_EQ(S(MKA_MakeResourceName(&resources, "Font", 4, "")), "ZiTi45");
  // GS is shorter than the 4 characters asked for, so it grows by the same digits even without a
  // clash: GS, GS2, GS23.
  EXPECT_EQ(S(MKA_MakeResourceName(&resources, "ExtGState", 4, "")), "GS23");

  EXPECT_EQ(MKA_StateModelClass("MigrationStatus"), 0);
  EXPECT_EQ(MKA_StateModelClass("Marked"), 1);
  // Another model name gives 2, not 0, since 0 already stands for MigrationStatus.
  EXPECT_EQ(MKA_StateModelClass("Other"), 2);
  EXPECT_EQ(MKA_ReviewStateCode("Completed"), 4);
  EXPECT_EQ(MKA_ReviewStateCode("None"), 0);
}

}  // namespace

namespace {

TEST(MarkupUtilities, CommentDatesInTheUsersPatterns) {
  // With UTC as the local zone, 13:30:05Z keeps its hour and the offset reads +00:00 on every
  // machine.
  fvtest::ScopedEnv tz("TZ", std::string("UTC"));
  // LC_ALL overrides LC_TIME, so it has to be unset for the locale of each case to take effect.
  fvtest::ScopedEnv all("LC_ALL", std::nullopt);
  struct Case {
    const char* locale;
    bool zone;
    bool dateOnly;
    const char* text;
  } cases[] = {
      {"en_US.UTF-8", false, true, "1/2/26"},
      {"en_US.UTF-8", true, false, "1/2/26 1:30:05\u202fPM +00:00"},
      {"de_DE.UTF-8", false, true, "02.01.26"},
      {"de_DE.UTF-8", false, false, "02.01.26 13:30:05"},
  };
  for (const Case& c : cases) {
    fvtest::ScopedEnv time("LC_TIME", std::string(c.locale));
    CPDE_DateTime date;
    date.ParsePDFDate("D:20260102133005Z");
    const std::string got(MKA_FormatCommentDate(nullptr, date, c.zone, c.dateOnly).UTF8Encode().AsStringView());
    // ICU versions differ in the space before AM/PM; compare with plain ones.
    std::string want = c.text;
    auto plain = [](std::string s) {
      // U+202F takes three bytes in UTF-8, hence the 3 in the replacement. The loop runs until
      // none is left.
      for (size_t at; (at = s.find("\u202f")) != std::string::npos;)
        s.replace(at, 3, " ");
      return s;
    };
    EXPECT_EQ(plain(got), plain(want)) << c.locale;
  }
}

TEST(MarkupUtilities, FontsTheProgramAddsAreTagged) {
  CPDF_Document doc;
  ASSERT_TRUE(doc.CreateNewDoc());
  CPDF_Font* pHelv = MKA_CreateStandardFont(&doc, "Helvetica");
  ASSERT_NE(pHelv, nullptr);
  EXPECT_TRUE(MKA_HasFxTag(pHelv));
  CPDF_Font* pSans = MKA_AddSystemFont(&doc, "Arial,Bold", 255);
  ASSERT_NE(pSans, nullptr);
  EXPECT_TRUE(MKA_HasFxTag(pSans));
  // Fixed-pitch faces are not taken.
  EXPECT_EQ(MKA_AddSystemFont(&doc, "Courier New", 0), nullptr);

  // Listed once in a form's resources under a fresh key, found again by
  // its base name with blanks and hyphens ignored.
  CPDF_Dictionary* pForm = new CPDF_Dictionary;
  doc.AddIndirectObject(pForm);
  CFX_ByteString name;
  MKA_AddFontResource(pForm, pHelv, name);
  EXPECT_EQ(S(name), "ZiTi");
  // The second call leaves the variable alone because the font is already listed. A caller that
  // needs the key of a listed font has to look it up, as MKA_FindTaggedFont does below.
  CFX_ByteString again = "x";
  MKA_AddFontResource(pForm, pHelv, again);
  EXPECT_EQ(S(again), "x");
  CPDF_Font* pFound = nullptr;
  CFX_ByteString key;
  ASSERT_TRUE(MKA_FindTaggedFont(&doc, pForm, "Hel-vetica", pFound, key));
  EXPECT_EQ(S(key), "ZiTi");
  EXPECT_EQ(MKA_FindResources(pForm), pForm->GetDict("Resources"));
}

// A face named without its character set takes the system's set only when
// the family offers it, else ANSI, else SYMBOL: a Latin family on a Japanese
// system stays itself instead of turning into a Japanese face.
TEST(MarkupUtilities, AnUnknownCharsetFallsBackToWhatTheFamilyOffers) {
  // The list starts empty and is filled by MKA_FamilyHasCharset, which is why the charsets can be
  // read after the call below.
  MKA_FaceCharsets latin{"DejaVu Sans", {}};
  if (!MKA_FamilyHasCharset(latin, 0))
    GTEST_SKIP() << "DejaVu Sans is not installed";
  // A count of exactly 1 also shows that the list holds no duplicate of this set.
  EXPECT_EQ(std::count(latin.charsets.begin(), latin.charsets.end(), 204), 1);  // Cyrillic
  EXPECT_FALSE(MKA_FamilyHasCharset(latin, 128));
  MKA_FaceCharsets none{"No Such Family Anywhere", {}};
  EXPECT_FALSE(MKA_FamilyHasCharset(none, 0));
  EXPECT_TRUE(none.charsets.empty());

  // Makes the system Japanese from here on: code page 932 belongs to character set 128, which
  // DejaVu Sans was just shown not to offer.
  fvtest::ScopedEnv japanese("FOLIVANE_CODEPAGE", "932");
  CPDF_Document doc;
  ASSERT_TRUE(doc.CreateNewDoc());
  CPDF_Font* pLatin = MKA_AddSystemFont(&doc, "DejaVu Sans,Bold", 255);
  ASSERT_NE(pLatin, nullptr);
  // The base font name tells which face was really taken; a substitute would carry another
  // family's name.
  EXPECT_NE(S(pLatin->GetBaseFont()).find("DejaVu"), std::string::npos) << S(pLatin->GetBaseFont());
  MKA_FaceCharsets cjk{"WenQuanYi Micro Hei", {}};
  // Without this font only the second half is left out, while a missing DejaVu Sans skips the
  // whole test.
  if (MKA_FamilyHasCharset(cjk, 128)) {
    CPDF_Font* pCjk = MKA_AddSystemFont(&doc, "WenQuanYi Micro Hei", 255);
    ASSERT_NE(pCjk, nullptr);
    EXPECT_NE(S(pCjk->GetBaseFont()).find("WenQuanYi"), std::string::npos) << S(pCjk->GetBaseFont());
  }
}

}  // namespace
