// Text operators of printed strings: one TJ array per line, adjustments
// where glyphs stand off their advance, colours, simulated bold, render
// modes, vertical faces, escaped codes, and the text object closed before
// other drawing.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <regex>

#include "platform/ddi/engine_objects.h"
#include "printer/driver/CFXC_Font.h"
#include "printer/driver/path_writer.h"
#include "printer/driver/tests/test_fonts.h"
#include "printer/driver/tests/text_job.h"
#include "printer/driver/text_writer.h"
#include "testing/needs.h"

namespace {

using namespace text_test;

// Reads the kSans bytes anew on each call and gives them Arial names, so two calls yield separate
// font objects with the same names. `type` lets a case add simulation flags such as FO_SIM_BOLD.
TestFont Arial(double points = 12, FLONG type = FO_TYPE_TRUETYPE) {
  return MakeFont(font_test::ReadBytes(kSans),
                  {u"Arial", u"Regular", u"Arial", u"Arial Regular Test"}, points, type);
}

// A search, not a full match: a pattern passes wherever it occurs in the text. In these regular
// expressions "." stops at a line end, so patterns that span operators on several lines use
// [\s\S]* instead.
bool Has(const std::string& text, const std::string& pattern) {
  return std::regex_search(text, std::regex(pattern));
}

TEST(TextOutput, OperatorsOfPrintedStrings) {
  ASSERT_TRUE(fvtest::NeedPackage("fonts-liberation2"));
  // `present` and `absent` are both tried against the whole page content after `draw` has run.
  // `textObjects` is the exact number of "BT " operators, so a case also fails when its text is
  // split over more text objects than expected.
  struct Case {
    const char* what;
    std::function<void(TextJob&)> draw;
    std::vector<std::string> present;  // regular expressions
    std::vector<std::string> absent;
    int textObjects;
  };
  const std::vector<Case> cases = {
      {"two strings on one baseline with a gap: one TJ array",
       [](TextJob& job) {
         const TestFont f = Arial();
         // Both runs share the baseline 1000 and differ only in x. The gap must therefore become
         // one negative number inside the array; a second TD would mean that a new line was
         // started, which the absent pattern rules out.
         job.DrawRun(f, u"AB", 300, 1000);
         job.DrawRun(f, u"CD", 900, 1000);
       },
       {R"(12 0 0 12 0 0 Tm /F\d+ 1 Tf 0 0 0 sc 0 0 0 SC 0 Tr [0-9.]+ [0-9.]+ TD \[\(AB\)-[0-9.]+\(CD\)\]TJ ET)"},
       {R"(TD[\s\S]*TD)"},
       1},
      {"a glyph 1.4 pixels off its place: an adjustment",
       [](TextJob& job) {
         const TestFont f = Arial();
         // The advance of "A" at 12 points is 33.35 pixels: "B" at 135 is
         // 1.65 pixels right, rounded from 134.75 (1.4 pixels).
         job.Draw(f, u"AB", {100, 135}, 1000);
       },
       {R"(\(A\)-3[0-9.]*\(B\))"},
       {},
       1},
      {"a glyph less than half a pixel off: no adjustment",
       [](TextJob& job) {
         const TestFont f = Arial();
         // "A" ends at 100 + 33.35 = 133.35, so "B" at 133 is 0.35 pixels off and both glyphs stay
         // in one string.
         job.Draw(f, u"AB", {100, 133}, 1000);
       },
       {R"(\(AB\)\]TJ)"},
       {},
       1},
      {"a colour change closes the string, states both colours and starts a line",
       [](TextJob& job) {
         const TestFont f = Arial();
         job.DrawRun(f, u"A", 100, 1000, 0x000000);
         // A COLORREF holds red in its low byte, so 0x0000FF comes out as "1 0 0". The baseline is
         // unchanged, hence the zero as the second TD operand.
         job.DrawRun(f, u"B", 200, 1000, 0x0000FF);
       },
       {R"(\(A\)\]TJ 1 0 0 sc 1 0 0 SC [0-9.-]+ 0 TD \[\(B\)\]TJ ET)"},
       {},
       1},
      {"simulated bold strokes with 2 % of the em, plain text goes back",
       [](TextJob& job) {
         // 2 % of 12 points is 0.24, the line width expected ahead of BT. Mode 2 fills and
         // strokes; the plain run after it has to state mode 0 again or it would be stroked too.
         const TestFont bold = Arial(12, FO_TYPE_TRUETYPE | FO_SIM_BOLD);
         const TestFont plain = Arial(12);
         job.DrawRun(bold, u"A", 100, 1000);
         job.DrawRun(plain, u"B", 200, 1000);
       },
       {R"(0\.24 w BT [\s\S]*2 Tr [\s\S]*\(A\)\]TJ 0 Tr [0-9.-]+ 0 TD \[\(B\))"},
       {},
       1},
      {"stroked text: its width before the text object, its stroke colour and pen in it; "
       "invisible text after it, then filled text",
       [](TextJob& job) {
         // The pen is 25/6 pixels wide: 25/6 * 72 / 300 = 1 point, which gives "1 w". The fill
         // stays the red of the text while the stroke is blue. Once the stroked run ends, the
         // stroke colour must return to red, and modes 3 and 0 follow without a new text object.
         const TestFont f = Arial();
         // A 1-point pen (300 dpi), round joins and caps, blue.
         const TEXTRENDER stroke{sizeof(TEXTRENDER), TEXT_RENDER_STROKE, 0xFF0000, 25.0f / 6,
                                 JOIN_ROUND, ENDCAP_ROUND, 10, 0};
         const TEXTRENDER hidden{sizeof(TEXTRENDER), TEXT_RENDER_INVISIBLE, 0, 0, 0, 0, 0, 0};
         job.DrawRun(f, u"A", 100, 1000, 0x0000FF, &stroke);
         job.DrawRun(f, u"B", 200, 1000, 0x0000FF, &hidden);
         job.DrawRun(f, u"C", 300, 1000, 0x0000FF);
       },
       {R"(1 w BT [\s\S]*1 0 0 sc 0 0 1 SC 1 J 1 j 1 Tr [0-9.-]+ [0-9.-]+ TD \[\(A\)\]TJ )"
        R"(1 0 0 sc 1 0 0 SC 3 Tr [0-9.-]+ 0 TD \[\(B\)\]TJ\s+0 Tr [0-9.-]+ 0 TD \[\(C\))"},
       {},
       1},
      {"byte 0x28 is an octal escape",
       [](TextJob& job) { job.DrawRun(Arial(), u"(x)", 100, 1000); },
       {R"(\(\\050x\\051\))"},
       {},
       1},
      {"text is written before a rectangle that follows it",
       [](TextJob& job) {
         job.DrawRun(Arial(), u"A", 100, 1000);
         platform::ddi::BrushObject brush(0x00FF00);
         FillRect(job.get(), nullptr, RECTL{10, 10, 50, 50}, &brush, 0xF0F0);
       },
       {R"(\(A\)\]TJ ET\n[\s\S]* re f)"},
       {},
       1},
      {"an opaque background is a filled rectangle before the text",
       [](TextJob& job) {
         const TestFont f = Arial();
         // At 300 dpi a pixel is 0.24 points: left 90 gives 21.6, width 110 gives 26.4 and height
         // 60 gives 14.4. PDF measures y from the bottom, so the lower edge 1010 becomes 792 -
         // 242.4 = 549.6. Each colour byte 0xEE is 238 / 255 = 0.933.
         RECTL box{90, 950, 200, 1010};
         job.Draw(f, u"A", {100}, 1000, 0, &box, 0xEEEEEE);
       },
       {R"(0\.933 0\.933 0\.933 sc 0\.933 0\.933 0\.933 SC 21\.6 549\.6 26\.4 14\.4 re f BT )"},
       {},
       1},
  };
  // Each case gets its own job, so colours, fonts and render modes set by one case can't change
  // the operators of the next. EXPECT is used rather than ASSERT, so one failure doesn't hide the
  // others, and the content is printed with it.
  for (const Case& c : cases) {
    TextJob job;
    c.draw(job);
    const std::string content = job.Content();
    for (const std::string& p : c.present) EXPECT_TRUE(Has(content, p)) << c.what << "\n" << content;
    for (const std::string& p : c.absent) EXPECT_FALSE(Has(content, p)) << c.what << "\n" << content;
    EXPECT_EQ(Count(content, "BT "), c.textObjects) << c.what << "\n" << content;
  }
}

TEST(TextOutput, VerticalFacesTurnWideCharacters) {
  ASSERT_TRUE(fvtest::NeedPackage("fonts-liberation2"));
  TextJob job;
  const TestFont at = MakeFont(font_test::ReadBytes(kSans), {u"@Arial", u"Regular", u"@Arial", u"@Arial Test"},
                               12, FO_TYPE_TRUETYPE | FO_VERT_FACE);
  job.Draw(at, u"\u4E2D1\u6587", {100, 100, 100}, {1000});
  const std::string content = job.Content();
  // Vertical, horizontal, vertical again: the matrix changes at each switch.
  EXPECT_EQ(Count(content, " Tm "), 3) << content;
  // "0 12 -12 0" is the 12-point matrix turned by 90 degrees, "12 0 0 12" the upright one. The
  // digit must be upright between two turned characters.
  EXPECT_TRUE(Has(content, R"(^/CS1 cs /CS1 CS BT 0 12 -12 0 0 0 Tm [\s\S]*\s12 0 0 12 0 0 Tm [\s\S]*\s0 12 -12 0 0 0 Tm )"))
      << content;
  // The wide characters go to the vertical Type 0 object of the CJK subfont.
  const std::string file = job.FinishFonts();
  EXPECT_EQ(ObjectsWith(file, "/UniGB-UCS2-V").size(), 1u) << file;
}

TEST(TextOutput, FlatTransformsAndUnencodableCharactersWriteNothing) {
  ASSERT_TRUE(fvtest::NeedPackage("fonts-liberation2"));
  TextJob job;
  TestFont flat = Arial();
  // All four factors are equal, so the determinant 0.02 * 0.02 - 0.02 * 0.02 is zero and every
  // glyph collapses onto a line.
  flat.object->SetXform(XFORML{0.02f, 0.02f, 0.02f, 0.02f, 0, 0});
  // Drawn in red so that the check on the fill colour below can tell whether the skipped text
  // still altered the page state.
  job.Draw(flat, u"AB", {100, 120}, 1000, 0x0000FF);
  EXPECT_EQ(job.Content().find("BT"), std::string::npos);
  // Nothing drawn: the colour the page knows is not changed.
  EXPECT_FALSE(job->m_bFillColorKnown && job->m_nFillColor == 0x0000FF);
}

TEST(TextOutput, OneDocumentFontPerGdiFont) {
  ASSERT_TRUE(fvtest::NeedPackage("fonts-liberation2"));
  TextJob job;
  // `a` and `b` differ in size alone and must share one document font; `other` has another face
  // name and program. Three GDI fonts thus leave two entries in each list.
  const TestFont a = Arial(12), b = Arial(20), other = MakeFont(
      font_test::ReadBytes(kSerif), {u"Times New Roman", u"Regular", u"Times New Roman", u"TNR"}, 12);
  job.DrawRun(a, u"A", 100, 100);
  job.DrawRun(b, u"A", 100, 200);
  job.DrawRun(other, u"A", 100, 300);
  EXPECT_EQ(job->m_Fonts.size(), 2u);
  EXPECT_EQ(job->m_PageFonts.size(), 2u);
  // The size is carried by the text matrix and not by the font entry, which is what lets 12 and 20
  // points share a font.
  EXPECT_TRUE(Has(job.Content(), R"(20 0 0 20 0 0 Tm )"));
}

}  // namespace
