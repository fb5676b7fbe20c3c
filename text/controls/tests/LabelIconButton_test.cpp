// Labels, images and icons; push-button appearances with caption and icon;
// word ranges and the wavy spelling underlines.

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/CFX_ByteTextBuf.h"
#include "engine/doc/CPDF_FormControl.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/graphics/CFX_PathData.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Stream.h"
#include "text/controls/CPWL_Icon.h"
#include "text/controls/CPWL_Label.h"
#include "text/controls/pwl_button_and_spelling.h"
#include "text/controls/tests/field_test_support.h"

namespace {

using fvtest::FieldHost;

// Checks controls and appearance writers mostly through the numbers and the content stream text
// they produce. Small helpers build PDF objects in memory, a control or function turns them into
// operators, and the result is compared whole or picked apart with regular expressions. Where text
// alone can't show the effect, the tests draw on a white bitmap and measure the ink. The controls
// are given plain pointers to streams and dictionaries, so these must outlive their use.
std::string Str(const CFX_ByteString& s) { return std::string(s.AsStringView()); }

// A form XObject of the given box, matrix and name.
std::unique_ptr<CPDF_Stream> FormStream(const CFX_FloatRect& bbox, const char* name = "Icon",
                                        const CFX_Matrix* matrix = nullptr) {
  // The stream is built around this dictionary, so the keys are set first. A null name or matrix
  // leaves its key out altogether, which differs from an empty value: without a name the image has
  // nothing to refer to.
  auto* dict = new CPDF_Dictionary();
  dict->SetAtName("Type", "XObject");
  dict->SetAtName("Subtype", "Form");
  dict->SetAtRect("BBox", bbox);
  if (name) dict->SetAtString("Name", CFX_ByteString(name));
  if (matrix) dict->SetAtMatrix("Matrix", *matrix);
  return std::make_unique<CPDF_Stream>(dict);
}

// An icon-fit dictionary: "SW", "S" and "A" when given.
std::unique_ptr<CPDF_Dictionary> IconFitDict(const char* sw, const char* s,
                                             const std::vector<float>& a) {
  // Arguments that are null or empty leave their keys out, so the cases also exercise what
  // CPDF_IconFit does when a key is absent.
  auto dict = std::make_unique<CPDF_Dictionary>();
  if (sw) dict->SetAtName("SW", sw);
  if (s) dict->SetAtName("S", s);
  if (!a.empty()) {
    auto* array = new CPDF_Array();
    for (float v : a) array->AddNumber(v);
    dict->SetAt("A", array);
  }
  return dict;
}

TEST(IconFit, ScaleAndOffsetTable) {
  struct Case {
    const char* name;
    CFX_FloatRect bbox;
    const char* sw;
    const char* s;
    std::vector<float> a;
    bool noFit;
    // Expected results: the horizontal and vertical scale, then the offset of the scaled icon
    // inside the plate.
    float h, v, x, y;
  };
  // The icon's plate is 100 by 50.
  const Case cases[] = {
      {"no icon fit: always, proportional", {0, 0, 20, 20}, nullptr, nullptr, {}, true, 2.5f, 2.5f, 0, 0},
      {"SW N, S P: never", {0, 0, 20, 20}, "N", "P", {}, false, 1, 1, 0, 0},
      {"SW B, smaller icon", {0, 0, 20, 20}, "B", "P", {}, false, 1, 1, 0, 0},
      {"SW B, bigger icon", {0, 0, 200, 200}, "B", "P", {}, false, 0.25f, 0.25f, 0, 0},
      {"SW S, smaller icon", {0, 0, 20, 20}, "S", "P", {}, false, 2.5f, 2.5f, 0, 0},
      {"SW A, S A: fills", {0, 0, 20, 20}, "A", "A", {}, false, 5, 2.5f, 0, 0},
      {"A [0.5 0.5] centres", {0, 0, 20, 20}, "A", "P", {0.5f, 0.5f}, false, 2.5f, 2.5f, 25, 0},
      {"A [1 0]", {0, 0, 10, 10}, "N", "P", {1, 0}, false, 1, 1, 90, 0},
      {"A [0.5] alone", {0, 0, 10, 10}, "N", "P", {0.5f}, false, 1, 1, 45, 0},
      {"unknown SW is always", {0, 0, 20, 20}, "Q", "A", {}, false, 5, 2.5f, 0, 0},
      {"BBox 0 wide divides by 1", {0, 0, 0, 20}, "A", "A", {}, false, 100, 2.5f, 0, 0},
  };
  // A 20 by 20 icon on the plate gives the ratios 100 / 20 = 5 and 50 / 20 = 2.5. Proportional
  // scaling takes the smaller for both directions, while "A" as S keeps them apart. The offset is
  // a share of the room left over: at 2.5 the icon is 50 wide, so 0.5 of the remaining 50 is 25,
  // and no height remains. An unscaled icon 10 wide leaves 90, which gives 90 for a share of 1 and
  // 45 for 0.5; a missing second share counts as 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CPDF_Stream> stream = FormStream(c.bbox);
    std::unique_ptr<CPDF_Dictionary> fitDict = IconFitDict(c.sw, c.s, c.a);
    CPDF_IconFit fit(fitDict.get());
    CPWL_Icon icon;
    CPWL_CreateParam cp;
    cp.rect = CFX_FloatRect(0, 0, 100, 50);
    cp.flags = PWL_STYLE_VISIBLE;
    icon.Create(cp);
    icon.SetPDFStream(stream.get());
    // The first case skips the call, so it tests an icon that was never given a fit, not a fit
    // with an empty dictionary.
    if (!c.noFit) icon.SetIconFit(&fit);
    float h = 0, v = 0, x = 0, y = 0;
    icon.GetScale(h, v);
    icon.GetImageOffset(x, y);
    EXPECT_FLOAT_EQ(h, c.h);
    EXPECT_FLOAT_EQ(v, c.v);
    EXPECT_FLOAT_EQ(x, c.x);
    EXPECT_FLOAT_EQ(y, c.y);
    icon.Destroy();
  }
}

TEST(ImageStream, MatrixInvertedAndNameWrittenAsAName) {
  CPWL_Image image;
  CPWL_CreateParam cp;
  cp.rect = CFX_FloatRect(10, 20, 110, 70);
  cp.flags = PWL_STYLE_VISIBLE;
  image.Create(cp);
  // No stream has been set yet, and the result is empty, without even a clip.
  EXPECT_EQ(Str(image.GetImageAppStream()), "");

  // The inverse scales by 0.5 and shifts by -10 / 2 = -5 and -20 / 2 = -10, the numbers expected
  // in the second case.
  const CFX_Matrix scaled(2, 0, 0, 2, 10, 20);
  // All four scale and skew terms are zero, so no inverse exists; the expected stream has the
  // identity in its place.
  const CFX_Matrix singular(0, 0, 0, 0, 5, 5);
  struct Case {
    const char* name;
    const CFX_Matrix* matrix;
    const char* alias;
    const char* expected;
  };
  // Each non-empty stream clips to the window, given as corner and size, moves to that corner,
  // applies the inverted matrix and paints the named object. An alias takes the place of the
  // stream's own name. Blanks, line ends and parentheses are written as # and two hex digits; left
  // as they are, they would end the name, and what follows would be read as further operands or
  // operators. The last case has neither name nor alias and writes nothing.
  const Case cases[] = {
      {"Icon", nullptr, nullptr,
       "q\n10 20 100 50 re W n\n1 0 0 1 10 20 cm\n1 0 0 1 0 0 cm\n0 g 0 G 1 w /Icon Do\nQ\n"},
      {"Icon", &scaled, nullptr,
       "q\n10 20 100 50 re W n\n1 0 0 1 10 20 cm\n0.5 0 0 0.5 -5 -10 cm\n0 g 0 G 1 w /Icon Do\nQ\n"},
      {"Icon", &singular, nullptr,
       "q\n10 20 100 50 re W n\n1 0 0 1 10 20 cm\n1 0 0 1 0 0 cm\n0 g 0 G 1 w /Icon Do\nQ\n"},
      {"a b Do", nullptr, nullptr,
       "q\n10 20 100 50 re W n\n1 0 0 1 10 20 cm\n1 0 0 1 0 0 cm\n0 g 0 G 1 w /a#20b#20Do Do\nQ\n"},
      {"Icon", nullptr, "Q\nBT (x)Tj",
       "q\n10 20 100 50 re W n\n1 0 0 1 10 20 cm\n1 0 0 1 0 0 cm\n0 g 0 G 1 w /Q#0ABT#20#28x#29Tj Do\nQ\n"},
      {nullptr, nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    std::unique_ptr<CPDF_Stream> stream = FormStream(CFX_FloatRect(0, 0, 100, 50), c.name, c.matrix);
    image.SetPDFStream(stream.get());
    // The image is shared by all cases, so a case without an alias must set an empty one, or it
    // would inherit that of the case before.
    image.SetImageAlias(c.alias ? CFX_ByteString(c.alias) : CFX_ByteString());
    EXPECT_EQ(Str(image.GetImageAppStream()), c.expected);
    // The stream is freed at the end of this pass while the image lives on, so the pointer is
    // taken back first.
    image.SetPDFStream(nullptr);
  }
  image.Destroy();
}

TEST(Label, TextOverflowCentredRightToLeftAndAppearance) {
  FieldHost host;
  CPWL_Label label;
  label.Create(host.Param(CFX_FloatRect(0, 0, 40, 20),
                          PWL_STYLE_VISIBLE | PWL_EDIT_CENTER | PWL_STYLE_RTL));
  EXPECT_EQ(label.GetClassName(), "CPWL_Label");
  // A new text repaints the label.
  host.handler->invalidated.clear();
  label.SetText(u"centred");
  // The list was cleared after Create, so this counts the repaint caused by SetText alone.
  ASSERT_EQ(host.handler->invalidated.size(), 1u);
  const fvtest::DeviceRect repainted = host.handler->invalidated.front();
  EXPECT_TRUE(repainted.left <= 0 && repainted.right >= 40 && repainted.top <= 0 &&
              repainted.bottom >= 20);
  const CFX_FloatRect content = label.GetContentRect();
  // Half of the label's width of 40. The right-to-left flag must not pull the centred text to one
  // side.
  EXPECT_NEAR((content.left + content.right) / 2, 20, 0.01);
  EXPECT_EQ(label.GetTotalWords(), 7);
  const std::string stream = Str(label.GetTextAppearanceStream(CFX_PointF()));
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(stream.rfind("BT\n0 g\n", 0), 0u);
  EXPECT_EQ(stream.substr(stream.size() - 3), "ET\n");
  label.Destroy();

  // Text wider than the label: clipped to the client area, or, overflowing,
  // drawn whole.
  auto inkWidth = [&](uint32_t flags) {
    CPWL_Label wide;
    wide.Create(host.Param(CFX_FloatRect(20, 0, 40, 20), PWL_STYLE_VISIBLE | flags));
    wide.SetText(u"a long line of text");
    CFX_FxgeDevice device;
    device.Create(200, 20, FXDIB_Rgb32);
    device.GetBitmap()->Clear(0xFFFFFFFF);
    // Flips y, so that the label's top edge at 20 falls on bitmap row 0.
    const CFX_Matrix mt(1, 0, 0, -1, 0, 20);
    wide.DrawAppearance(&device, &mt);
    wide.Destroy();
    fvtest::ImageInk ink(*device.GetBitmap());
    return ink.maxX - ink.minX;
  };
  // The label is 20 units wide at one pixel per unit; the bound leaves a pixel for the edges.
  EXPECT_LE(inkWidth(0), 21);
  EXPECT_GT(inkWidth(PWL_EDIT_TEXTOVERFLOW), 60);
}

// Push buttons ----------------------------------------------------------------

struct ButtonParts {
  std::string stream;
  std::string iconClip;  // the icon's clip rectangle, empty without icon
  float textY = -1;      // the caption's first baseline, -1 without caption
  float fontSize = 0;    // the caption's font size
};

ButtonParts PushButton(FieldHost& host, const CFX_FloatRect& rect, int32_t position, float fSize,
                       const CFX_WideString& caption, bool bIcon = true) {
  std::unique_ptr<CPDF_Stream> icon = FormStream(CFX_FloatRect(0, 0, 10, 10));
  // Without a dictionary the fit has no keys, so its defaults apply.
  CPDF_IconFit fit(nullptr);
  ButtonParts parts;
  parts.stream = Str(GetPushButtonAppStream(rect, host.map.get(), bIcon ? icon.get() : nullptr,
                                            fit, caption, PWL_Color(COLORTYPE_GRAY, 0), fSize,
                                            position, 0, nullptr, false));
  std::smatch m;
  // The button's outer clip also starts with q and a rectangle. Asking for two cm lines and the
  // colour line after it singles out the icon's block.
  if (std::regex_search(parts.stream, m,
                        std::regex("q\n([-0-9. ]+) re W n\n[^\n]* cm\n[^\n]* cm\n0 g 0 G")))
    parts.iconClip = m[1];
  // No capital T may come between the colour and the match, so this finds the first Td of the
  // caption, ahead of any other text operator. The second number is the baseline's y.
  if (std::regex_search(parts.stream, m, std::regex("BT\n0 g\n[^T]*?([-0-9.]+) ([-0-9.]+) Td")))
    parts.textY = std::stof(m[2]);
  if (std::regex_search(parts.stream, m, std::regex("/FXF\\d+ ([0-9.]+) Tf")))
    parts.fontSize = std::stof(m[1]);
  return parts;
}

TEST(PushButton, CaptionAndIconLayouts) {
  FieldHost host;
  // Below the icon, automatic size: the caption takes the lowest third.
  ButtonParts below = PushButton(host, CFX_FloatRect(0, 0, 60, 30), CaptionBelowIcon, 0, u"OK");
  // A third of the height of 30 goes to the caption, so the icon's clip starts at 10 and is 20
  // high.
  EXPECT_EQ(below.iconClip, "0 10 60 20");
  EXPECT_GT(below.textY, 0);
  EXPECT_LT(below.textY, 10);
  EXPECT_EQ(below.stream.rfind("q\n0 0 60 30 re W n\n", 0), 0u);
  // Above it: the top third.
  ButtonParts above = PushButton(host, CFX_FloatRect(0, 0, 60, 30), CaptionAboveIcon, 0, u"OK");
  EXPECT_EQ(above.iconClip, "0 0 60 20");
  EXPECT_GT(above.textY, 20);
  // A fixed size too high for the button: the caption alone.
  ButtonParts high = PushButton(host, CFX_FloatRect(0, 0, 60, 30), CaptionBelowIcon, 40, u"OK");
  // Size 40 can't fit into a height of 30.
  EXPECT_EQ(high.iconClip, "");
  EXPECT_NE(high.textY, -1);
  // Right of the icon: a narrow caption still gets a third.
  ButtonParts right =
      PushButton(host, CFX_FloatRect(0, 0, 120, 30), CaptionRightOfIcon, 0, u"i");
  // A third of 120 is 40, which leaves 80 for the icon. With the caption on the left, the same 80
  // starts at 40.
  EXPECT_EQ(right.iconClip, "0 0 80 30");
  ButtonParts left = PushButton(host, CFX_FloatRect(0, 0, 120, 30), CaptionLeftOfIcon, 0, u"i");
  EXPECT_EQ(left.iconClip, "40 0 80 30");
  // A caption as wide as the button at the smallest size leaves no room.
  ButtonParts wide = PushButton(host, CFX_FloatRect(0, 0, 20, 30), CaptionRightOfIcon, 0,
                                u"WWWWWWWWWWWWWWWWWWWW");
  EXPECT_EQ(wide.iconClip, "");
  EXPECT_NE(wide.textY, -1);
  // Without an icon every layout shows the caption over the whole button.
  ButtonParts noIcon =
      PushButton(host, CFX_FloatRect(0, 0, 60, 30), CaptionBelowIcon, 0, u"OK", false);
  EXPECT_EQ(noIcon.iconClip, "");
  // The automatic size now has the full height of 30 to fill instead of 10, so it more than
  // doubles.
  EXPECT_GT(noIcon.fontSize, below.fontSize * 2);
  // The icon alone, and overlaid by the caption.
  EXPECT_EQ(PushButton(host, CFX_FloatRect(0, 0, 60, 30), IconOnly, 0, u"OK").iconClip, "0 0 60 30");
  ButtonParts over = PushButton(host, CFX_FloatRect(0, 0, 60, 30), CaptionOverlaysIcon, 0, u"OK");
  EXPECT_EQ(over.iconClip, "0 0 60 30");
  EXPECT_NE(over.textY, -1);
  // Nothing to show: nothing written, not even the clip.
  EXPECT_EQ(PushButton(host, CFX_FloatRect(0, 0, 60, 30), 7, 0, u"OK").stream, "");
  EXPECT_EQ(PushButton(host, CFX_FloatRect(0, 0, 60, 30), CaptionOnly, 0, u"").stream, "");
}

// Word ranges and wavy lines --------------------------------------------------

TEST(WordRanges, IntersectionLetterWordsAndWordsBetweenBlanks) {
  const CFVT_WordRange a(CFVT_WordPlace(0, 0, 1), CFVT_WordPlace(0, 0, 4));
  const CFVT_WordRange touching(CFVT_WordPlace(0, 0, 4), CFVT_WordPlace(0, 0, 8));
  const CFVT_WordRange apart(CFVT_WordPlace(0, 0, 5), CFVT_WordPlace(0, 0, 8));
  // The ranges 1 to 4 and 4 to 8 share just place 4, which gives an empty range at that place.
  // Ranges that don't meet give default places instead, so the two outcomes can be told apart.
  const CFVT_WordRange one = PWL_IntersectWordRange(a, touching);
  EXPECT_EQ(one.BeginPos, CFVT_WordPlace(0, 0, 4));
  EXPECT_EQ(one.EndPos, CFVT_WordPlace(0, 0, 4));
  const CFVT_WordRange none = PWL_IntersectWordRange(a, apart);
  EXPECT_EQ(none.BeginPos, CFVT_WordPlace());
  EXPECT_EQ(none.EndPos, CFVT_WordPlace());

  fvtest::TextTestHost host;
  fvtest::TestEdit edit(host);
  // Places count characters from 0: the blanks are at 2 and 5, "d" of "cd" at 4 and the final "p"
  // at 15. A range begins at the place of the blank before the word, since a place stands behind
  // its character. The \r starts a second paragraph, which the word must not run into.
  edit->SetText(u"ab cd don't-stop\rnext");
  // Inside "cd": from the place of the space to the place of "d".
  CFVT_WordRange r = PWL_GetWordRangeAt(edit.edit, CFVT_WordPlace(0, 0, 3), true, false);
  EXPECT_EQ(r.BeginPos, CFVT_WordPlace(0, 0, 2));
  EXPECT_EQ(r.EndPos, CFVT_WordPlace(0, 0, 4));
  // The last word ends at its paragraph's end.
  r = PWL_GetWordRangeAt(edit.edit, CFVT_WordPlace(0, 0, 8), true, false);
  EXPECT_EQ(r.BeginPos, CFVT_WordPlace(0, 0, 5));
  EXPECT_EQ(r.EndPos, CFVT_WordPlace(0, 0, 15));
  // Letters: apostrophe and hyphen belong to the word.
  r = PWL_GetLetterWordRange(edit.edit, CFVT_WordPlace(0, 0, 7), true, false);
  EXPECT_EQ(r.BeginPos, CFVT_WordPlace(0, 0, 5));
  EXPECT_EQ(r.EndPos, CFVT_WordPlace(0, 0, 15));
  // Index -1 lies before the first character, so no word ends there and the point is zero.
  EXPECT_EQ(PWL_GetWordEndPoint(edit.edit, CFVT_WordPlace(0, 0, -1)), CFX_PointF());
  EXPECT_GT(PWL_GetWordEndPoint(edit.edit, CFVT_WordPlace(0, 0, 1)).x, 0);
}

TEST(WavyLines, StepsAndSpellingUnderlines) {
  // With a step of 0 the line would never advance, so nothing is written.
  EXPECT_EQ(Str(PWL_GetSquigglyAppStream(0, 10, 5, 0)), "");
  // Points lie one step apart from 0, with y switching between 2 and 3. The next x, 4, would pass
  // the right end at 3.5, so the line stops at 3.
  EXPECT_EQ(Str(PWL_GetSquigglyAppStream(0, 3.5f, 2, 1)), "0 w\n0 2 m\n1 3 l\n2 2 l\n3 3 l\nS\n");
  CFX_PathData path;
  PWL_AddSquigglyToPath(path, 0, 3.5f, 2, 1);
  EXPECT_EQ(path.GetPointCount(), 4);
  // A negative step adds no points, and the four already in the path stay.
  PWL_AddSquigglyToPath(path, 0, 3.5f, 2, -1);
  EXPECT_EQ(path.GetPointCount(), 4);

  fvtest::TextTestHost host;
  fvtest::TestEdit edit(host);
  fvtest::WordListSpellCheck checker({"good"}, {});
  // "badd" ends its line: one underline; "good" none.
  edit->SetText(u"good badd\rgood");
  const CFVT_WordRange whole = edit->GetWholeWordRange();
  const std::string stream = Str(PWL_GetSpellCheckAppStream(edit.edit, &checker, CFX_PointF(), &whole));
  size_t strokes = 0;
  // Counts the stroke operators, one for each underline.
  for (size_t at = stream.find("S\n"); at != std::string::npos; at = stream.find("S\n", at + 1))
    ++strokes;
  EXPECT_EQ(strokes, 1u);
  // Words are looked up in text order, and "good" is asked about again when it comes back.
  EXPECT_EQ(checker.checked, (std::vector<std::string>{"good", "badd", "good"}));
  EXPECT_EQ(Str(PWL_GetSpellCheckAppStream(edit.edit, nullptr, CFX_PointF(), &whole)), "");
  EXPECT_EQ(Str(PWL_GetSpellCheckAppStream(edit.edit, &checker, CFX_PointF(), nullptr)), "");

  // Painted: red only where the misspelt word is.
  CFX_FxgeDevice device;
  device.Create(200, 100, FXDIB_Rgb32);
  device.GetBitmap()->Clear(0xFFFFFFFF);
  const CFX_Matrix mt(1, 0, 0, -1, 0, 100);
  // The empty clip rectangle doesn't suppress the drawing, as the ink count below shows.
  PWL_DrawEditSpellCheck(&device, &mt, edit.edit, CFX_FloatRect(), CFX_PointF(), nullptr, &checker);
  fvtest::ImageInk ink(*device.GetBitmap());
  EXPECT_GT(ink.count, 0);
  // The first "good" takes up the left of the line, so ink further left would mean that it was
  // underlined too. The small height shows that a thin line was painted and no letters.
  EXPECT_GT(ink.minX, 15);
  EXPECT_LT(ink.maxY - ink.minY, 5);
}

}  // namespace
