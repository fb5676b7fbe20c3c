/*
 * Pins the text that the appearance-stream writers produce for borders, circles, fills, a drop
 * button and edit text, together with the rectangle arithmetic. Newlines are turned into slashes,
 * so an expected string reads as one line of drawing operators; where only part of a long text
 * matters, the tests look for a prefix or a fragment. The edit test runs an edit object on fake
 * font metrics and compares two routes to the same text instead of spelling it out.
 */
#include <gtest/gtest.h>

#include <string>

#include "text/appearance/pwl_appearance_stream.h"
#include "text/engine/IFX_Edit_FontMap.h"
#include "text/engine/IFX_VariableText_Provider.h"

namespace {

// Copies by length, so a zero byte inside the text would not cut the comparison short.
std::string S(const CFX_ByteString& s) { return std::string(s.c_str(), s.GetLength()); }

// Joins lines with "/" as the worked examples list them.
std::string Lines(const CFX_ByteString& s) {
  std::string out = S(s);
  for (char& c : out) {
    if (c == '\n')
      c = '/';
  }
  return out;
}

// The border calls take the main colour, then the left-top and the right-bottom bevel colour. The
// three differ, so the colour operator in front of a shape shows which argument painted it.
const PWL_Color kRed(COLORTYPE_RGB, 1, 0, 0);
const PWL_Color kWhite(COLORTYPE_GRAY, 1);
const PWL_Color kGray(COLORTYPE_GRAY, 0.5f);
const PWL_Color kNone;

TEST(AppearanceStream, Borders_TheWorkedExamples) {
  const CFX_FloatRect rect(0, 0, 100, 50);
  // With width 2 the bevel splits into halves: the ring fills the outer unit, between 0 0 100 50
  // and 1 1 98 48, and the two polygons fill the next unit, from inset 1 to inset 2. Even-odd
  // filling (f*) keeps the middle open.
  EXPECT_EQ(Lines(PWL_GetBorderAppStream(rect, 2, kRed, kWhite, kGray, PBS_BEVELED, PWL_Dash())),
            "q/1 g/1 1 m/1 49 l/99 49 l/98 48 l/2 48 l/2 2 l f/0.5 g/99 49 m/99 1 l/1 1 l/2 2 l/"
            "98 2 l/98 48 l f/1 0 0 rg/0 0 100 50 re/1 1 98 48 re f*/Q/");
  // A stroke lies half on each side of its path, so the path runs at inset 1 and the line covers 0
  // to 2. The dash numbers become on length, gap and phase.
  EXPECT_EQ(Lines(PWL_GetBorderAppStream(rect, 2, kRed, kWhite, kGray, PBS_DASH,
                                         PWL_Dash(3, 2, 1))),
            "q/1 0 0 RG/2 w [3 2] 1 d/1 1 m/1 49 l/99 49 l/99 1 l/1 1 l S/Q/");
  // The solid ring is filled, not stroked: its hole is 100 - 2 * 2 = 96 wide and 50 - 2 * 2 = 46
  // high.
  EXPECT_EQ(Lines(PWL_GetBorderAppStream(rect, 2, kRed, kWhite, kGray, PBS_SOLID, PWL_Dash())),
            "q/1 0 0 rg/0 0 100 50 re/2 2 96 46 re/f*/Q/");
  EXPECT_EQ(Lines(PWL_GetBorderAppStream(rect, 2, kRed, kWhite, kGray, PBS_UNDERLINED,
                                         PWL_Dash())),
            "q/1 0 0 RG/2 w/0 1 m/100 1 l S/Q/");
}

TEST(AppearanceStream, Borders_TransparentPartsAndOddStyles) {
  const CFX_FloatRect rect(0, 0, 100, 50);
  // Width 0 or less: nothing, not even the q/Q pair.
  EXPECT_TRUE(PWL_GetBorderAppStream(rect, 0, kRed, kWhite, kGray, PBS_SOLID, PWL_Dash()).IsEmpty());
  EXPECT_TRUE(
      PWL_GetCircleBorderAppStream(rect, -1, kRed, kWhite, kGray, PBS_SOLID, PWL_Dash()).IsEmpty());
  // A transparent main colour still writes the state pair, unlike a width of 0.
  EXPECT_EQ(Lines(PWL_GetBorderAppStream(rect, 2, kNone, kWhite, kGray, PBS_SOLID, PWL_Dash())),
            "q/Q/");
  // A transparent left-top colour leaves out only its polygon.
  const std::string beveled =
      Lines(PWL_GetBorderAppStream(rect, 2, kRed, kNone, kGray, PBS_BEVELED, PWL_Dash()));
  EXPECT_EQ(beveled.find("1 g/"), std::string::npos);
  EXPECT_NE(beveled.find("0.5 g/99 49 m"), std::string::npos);
  EXPECT_NE(beveled.find("re f*"), std::string::npos);
  // Styles outside 0..4 are solid in both writers; a round underline is solid.
  for (int32_t style : {5, 9, -1}) {
    EXPECT_EQ(PWL_GetBorderAppStream(rect, 2, kRed, kWhite, kGray, style, PWL_Dash()),
              PWL_GetBorderAppStream(rect, 2, kRed, kWhite, kGray, PBS_SOLID, PWL_Dash()));
    EXPECT_EQ(PWL_GetCircleBorderAppStream(rect, 2, kRed, kWhite, kGray, style, PWL_Dash()),
              PWL_GetCircleBorderAppStream(rect, 2, kRed, kWhite, kGray, PBS_SOLID, PWL_Dash()));
  }
  EXPECT_EQ(PWL_GetCircleBorderAppStream(rect, 2, kRed, kWhite, kGray, PBS_UNDERLINED, PWL_Dash()),
            PWL_GetCircleBorderAppStream(rect, 2, kRed, kWhite, kGray, PBS_SOLID, PWL_Dash()));
}

TEST(AppearanceStream, CirclesAndHalfEllipses) {
  const CFX_FloatRect square(0, 0, 20, 20);
  // Each quarter is one Bezier curve whose control points lie 0.5522847 of the radius from its
  // ends: 10 + 5.5228 = 15.5228 and 10 - 5.5228 = 4.4772. The path starts at the left and goes
  // over the top.
  EXPECT_EQ(Lines(PWL_GetCirclePathStream(square)),
            "0 10 m/0 15.5228 4.47715 20 10 20 c/15.5228 20 20 15.5228 20 10 c/"
            "20 4.47715 15.5228 0 10 0 c/4.47715 0 0 4.47715 0 10 c/");
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  // Sine and cosine of pi / 4 are both 0.707107, and the matrix moves the origin to the centre,
  // hence the start at -10 0.
  EXPECT_EQ(Lines(PWL_GetHalfEllipsePathStream(square, 0.7853982f)).rfind(
                "0.707107 0.707107 -0.707107 0.707107 10 10 cm/-10 0 m/", 0),
            0u);
  EXPECT_EQ(Lines(PWL_GetCircleFillAppStream(square, kRed)),
            "q/1 0 0 rg/" + Lines(PWL_GetCirclePathStream(square)) + "f/Q/");
  // The stroke stands on a line of its own that begins with a blank.
  const std::string dashed =
      Lines(PWL_GetCircleBorderAppStream(square, 2, kRed, kWhite, kGray, PBS_DASH,
                                         PWL_Dash(3, 2, 1)));
  // Half the width insets the circle, so its left point is at 1 instead of 0.
  EXPECT_EQ(dashed.rfind("q/q/2 w/[3 2] 1 d/1 0 0 RG/1 10 m/", 0), 0u) << dashed;
  EXPECT_NE(dashed.find("1 10 c/ S/Q/Q/"), std::string::npos) << dashed;
  // The bevel strokes at half the width, and its half ellipses are turned by 45 degrees for the
  // left-top colour and 225 for the right-bottom one. The signs in the matrices tell them apart.
  const std::string bevel = Lines(
      PWL_GetCircleBorderAppStream(square, 2, kRed, kWhite, kGray, PBS_BEVELED, PWL_Dash()));
  EXPECT_EQ(bevel.rfind("q/q/1 w/1 0 0 RG/0 10 m/", 0), 0u) << bevel;
  EXPECT_NE(bevel.find("q/1 w/1 G/0.707107 0.707107 -0.707107 0.707107 10 10 cm/"),
            std::string::npos);
  EXPECT_NE(bevel.find("q/1 w/0.5 G/-0.707107 -0.707107 0.707107 -0.707107 10 10 cm/"),
            std::string::npos);
  EXPECT_TRUE(PWL_GetRectFillAppStream(square, kNone).IsEmpty());
  EXPECT_TRUE(PWL_GetCircleFillAppStream(square, kNone).IsEmpty());
  EXPECT_EQ(Lines(PWL_GetRectFillAppStream(CFX_FloatRect(1, 2, 4, 8), kGray)),
            "q/0.5 g/1 2 3 6 re f/Q/");
}

TEST(AppearanceStream, DropButton_ArrowOnlyWhenThereIsRoom) {
  EXPECT_TRUE(PWL_GetDropButtonAppStream(CFX_FloatRect(0, 0, 0, 10)).IsEmpty());
  // A width of exactly 6 gets no arrow, however tall the button is.
  const std::string narrow = Lines(PWL_GetDropButtonAppStream(CFX_FloatRect(0, 0, 6, 20)));
  EXPECT_EQ(narrow.rfind("q/0.862745 0.862745 0.862745 rg/0 0 6 20 re f/Q/q/q/1 g/1 1 m/", 0), 0u)
      << narrow;
  EXPECT_EQ(narrow.find(" 0 g/"), std::string::npos);
  // The arrow is 6 wide and 3 high around the centre 3.25 3.25, so it spans 0.25 to 6.25 across
  // and 1.75 to 4.75 up.
  const std::string small = Lines(PWL_GetDropButtonAppStream(CFX_FloatRect(0, 0, 6.5f, 6.5f)));
  EXPECT_NE(small.find("Q/q/ 0 g/0.25 4.75 m/6.25 4.75 l/3.25 1.75 l/0.25 4.75 l f/Q/"),
            std::string::npos)
      << small;
}

TEST(AppearanceStream, RectangleArithmetic) {
  const CFX_FloatRect rect(0, 0, 10, 4);
  EXPECT_EQ(PWL_OffsetRect(rect, 1, 2), CFX_FloatRect(1, 2, 11, 6));
  EXPECT_EQ(PWL_InflateRect(rect, 1), CFX_FloatRect(-1, -1, 11, 5));
  EXPECT_EQ(PWL_DeflateRect(rect, 1), CFX_FloatRect(1, 1, 9, 3));
  // Deflating past the middle swaps, it does not empty.
  EXPECT_EQ(PWL_DeflateRect(rect, 3), CFX_FloatRect(3, 1, 7, 3));
  // A rectangle without width comes back unchanged, even from inflating.
  const CFX_FloatRect empty(5, 5, 5, 8);
  EXPECT_EQ(PWL_InflateRect(empty, 2), empty);
  EXPECT_EQ(PWL_DeflateRect(empty, 2), empty);
  // Scaling keeps the centre 5 2: the half width 5 becomes 2.5 and the half height 2 becomes 1.
  EXPECT_EQ(PWL_ScaleRect(rect, 0.5f), CFX_FloatRect(2.5f, 1, 7.5f, 3));
  EXPECT_EQ(GetCenterSquareRect(rect), CFX_FloatRect(3, 0, 7, 4));
  EXPECT_TRUE(PWL_ContainsRect(rect, CFX_FloatRect(0, 0, 10, 4)));
  EXPECT_FALSE(PWL_ContainsRect(rect, CFX_FloatRect(-0.1f, 0, 10, 4)));
}

// Metrics and aliases without a document: enough for the writers' choice.
class FakeFontMap : public IFX_Edit_FontMap {
 public:
  // One alias for every font index, so the Tf operators below can differ only in size.
  CFX_ByteString GetPDFFontAlias(int32_t) override { return "F0"; }
};
class FakeProvider : public IFX_VariableText_Provider {
 public:
  int32_t GetCharWidth(int32_t, uint16_t, int32_t, const int32_t*) override { return 500; }
  int32_t GetTypeAscent(int32_t) override { return 800; }
  int32_t GetTypeDescent(int32_t) override { return -200; }
  int32_t GetWordFontIndex(uint16_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {
    return 0;
  }
  int32_t GetDefaultFontIndex() override { return 0; }
  IFX_Edit_FontMap* GetFontMap() override { return &map; }
  FakeFontMap map;
};

TEST(AppearanceStream, EditText_TheWriterOfTheEditsMode) {
  // Declared outside the loop so that it outlives both edits that hold a pointer to it.
  FakeProvider provider;
  for (int32_t rich : {0, 1}) {
    IFX_Edit* edit = IFX_Edit::NewEdit();
    edit->SetVTProvider(&provider);
    edit->SetRichText(rich, 0);
    edit->SetFontSize(10, 0);
    edit->SetPlateRect(CFX_FloatRect(0, 0, 100, 20), 0);
    edit->Initialize();
    // The word size 12 differs from the edit's size 10, so the Tf operator reveals whether the
    // rich or the plain writer ran.
    const CFVT_WordProps props(0, 12);
    edit->SetText(u"ab", 1, nullptr, &props);
    const CFX_PointF origin;
    const CFX_ByteString text = PWL_GetEditAppStream(edit, origin);
    EXPECT_FALSE(text.IsEmpty());
    EXPECT_EQ(text, rich ? IFX_Edit::GetRichEditAppearanceStream(edit, origin)
                         : IFX_Edit::GetEditAppearanceStream(edit, origin));
    EXPECT_NE(S(text).find(rich ? "/F0 12 Tf" : "/F0 10 Tf"), std::string::npos) << S(text);
    edit->SelectAll();
    const CFVT_WordRange range = edit->GetSelectWordRange();
    EXPECT_EQ(PWL_GetEditSelAppStream(edit, origin, &range),
              IFX_Edit::GetSelectAppearanceStream(edit, origin, &range));
    // Pairs with NewEdit; the checks above are EXPECTs, which do not return early, so a failed one
    // still gets here.
    IFX_Edit::DelEdit(edit);
  }
}

}  // namespace
