// An edit written as appearance-stream text, turned into page objects and
// drawn on a device.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/graphics/CFX_Matrix.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_PathObject.h"
#include "engine/pdf/CPDF_TextObject.h"
#include "testing/needs.h"
#include "text/engine/CFX_Edit.h"
#include "text/engine/tests/text_test_support.h"

namespace {

using fvtest::TestEdit;
using fvtest::TextTestHost;

// Matches may overlap, because the search resumes one character after the start of the last hit:
// "aa" is found twice in "aaa". The callers pass an operator with its leading space and its
// newline, so that only a whole operator at the end of a line counts.
int Count(const std::string& s, const std::string& what) {
  int n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1))
    ++n;
  return n;
}

// The length is passed along so that a zero byte inside a written string is kept; building from
// the pointer alone would end the text there.
std::string Str(const CFX_ByteString& s) { return std::string(s.c_str(), s.GetLength()); }

// The edits of a test are locals built on host_, so they are gone before the host is.
class EditOutputTest : public ::testing::Test {
 protected:
  // One flag drives both multiLine and autoReturn, so passing false turns off paragraphs and
  // wrapping together. The page-object tests combine that with a very wide plate to keep their
  // text on one line.
  std::unique_ptr<TestEdit> Make(bool rich, CFX_FloatRect plate = CFX_FloatRect(0, 0, 300, 100),
                                 bool multiLine = true) {
    TestEdit::Options options;
    options.rich = rich;
    options.plate = plate;
    options.multiLine = multiLine;
    options.autoReturn = multiLine;
    return std::make_unique<TestEdit>(host_, options);
  }
  // An edit whose default font is standard Helvetica.
  std::unique_ptr<TestEdit> MakeHelvetica(bool rich) {
    auto e = Make(rich);
    // The index belongs to the map of this edit alone. Each call overwrites helvetica_, so word
    // properties that use it must be built after the call and go with the edit made last.
    helvetica_ = e->map->FindOrAddFont("Helvetica", 0, 0, 1, 0, 0);
    (*e)->SetFontMap(e->map.get(), helvetica_);
    return e;
  }
  // `rich` must match the way the edit was made, since it picks the drawing function. The bitmap
  // starts out white, which is what Ink and the column searches take as empty.
  std::unique_ptr<CFX_DIBitmap> Draw(IFX_Edit* edit, bool rich, int w = 300, int h = 100,
                                     CFX_PointF offset = CFX_PointF()) {
    CFX_FxgeDevice device;
    EXPECT_TRUE(device.Create(w, h, FXDIB_Rgb32));
    device.GetBitmap()->Clear(0xFFFFFFFF);
    // Edit coordinates grow upwards and bitmap rows downwards, so y becomes h - y: with h = 100 a
    // point at y = 20 lands on row 80. The scale is one pixel per unit, which lets a test expect
    // an offset of 40 as exactly 40 columns.
    const CFX_Matrix matrix(1, 0, 0, -1, 0, static_cast<float>(h));
    if (rich)
      IFX_Edit::DrawRichEdit(&device, &matrix, edit, CFX_FloatRect(), offset, nullptr);
    else
      IFX_Edit::DrawEdit(&device, &matrix, edit, 0xFF000000, CFX_FloatRect(), offset, nullptr);
    // The device is a local, so the bitmap is taken out of it before it goes away.
    return device.TakeBitmap();
  }
  // Counts the pixels that are not pure white, the grey edges of smoothed glyphs included. The
  // mask drops the top byte, which holds no colour in this format.
  static long Ink(const CFX_DIBitmap& bitmap) {
    long ink = 0;
    for (int y = 0; y < bitmap.GetHeight(); ++y)
      for (int x = 0; x < bitmap.GetWidth(); ++x)
        ink += (bitmap.GetPixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return ink;
  }
  // The page has no content of its own when it is parsed, so the objects counted on it later are
  // just those the edit generated. Each call puts its page at index 0, ahead of the pages made
  // before.
  std::unique_ptr<CPDF_Page> NewPage() {
    CPDF_Dictionary* dict = host_.doc()->CreateNewPage(0);
    dict->SetAtRect("MediaBox", CFX_FloatRect(0, 0, 600, 200));
    auto page = std::make_unique<CPDF_Page>();
    EXPECT_TRUE(page->Load(host_.doc(), dict));
    page->ParseContent();
    return page;
  }

  TextTestHost host_;
  // Stays -1 until MakeHelvetica has run; it is a font index in the map of the edit made there.
  int32_t helvetica_ = -1;
};

// At the default scale and spacing neither operator may appear; once both are set, they must open
// the text.
TEST_F(EditOutputTest, Plain_ScaleAndCharacterSpaceComeFirst) {
  auto e = Make(false);
  (*e)->SetText(u"abc");
  const CFX_PointF origin;
  std::string text = Str(IFX_Edit::GetEditAppearanceStream(e->edit, origin));
  EXPECT_EQ(text.find("Tz"), std::string::npos);
  EXPECT_EQ(text.find("Tc"), std::string::npos);
  (*e)->SetHorzScale(90);
  (*e)->SetCharSpace(1.5f);
  text = Str(IFX_Edit::GetEditAppearanceStream(e->edit, origin));
  // rfind with position 0 can match at the very beginning only, so this tests a prefix: an
  // operator written before Tz would make it fail.
  EXPECT_EQ(text.rfind("90 Tz\n1.5 Tc\n", 0), 0u) << text;
  // An edit without text writes nothing.
  (*e)->SetText(u"");
  EXPECT_TRUE(IFX_Edit::GetEditAppearanceStream(e->edit, origin).IsEmpty());
}

// With the continuous flag, a line in one font costs a single Td, Tf and Tj. A paragraph break
// starts a new run with its own move.
TEST_F(EditOutputTest, Plain_OneRunPerLine) {
  auto e = MakeHelvetica(false);
  (*e)->SetText(u"abc");
  std::string text = Str(IFX_Edit::GetEditAppearanceStream(e->edit, CFX_PointF(10, 20)));
  EXPECT_EQ(Count(text, " Td\n"), 1) << text;
  EXPECT_EQ(Count(text, " Tf\n"), 1);
  EXPECT_EQ(Count(text, " Tj\n"), 1);
  EXPECT_NE(text.find("(abc) Tj\n"), std::string::npos) << text;
  (*e)->SetText(u"ab\r\ncd");
  text = Str(IFX_Edit::GetEditAppearanceStream(e->edit, CFX_PointF()));
  EXPECT_EQ(Count(text, " Td\n"), 2);
  EXPECT_EQ(Count(text, " Tj\n"), 2);
  // The second line moves relative to the first: straight down.
  EXPECT_TRUE(std::regex_search(text, std::regex("\n0 -[0-9.]+ Td\n"))) << text;
  // Without the continuous flag each character is placed and shown alone.
  text = Str(IFX_Edit::GetEditAppearanceStream(e->edit, CFX_PointF(), nullptr, 0));
  // Four letters give four strings; the paragraph break between b and c is not shown as a
  // character.
  EXPECT_EQ(Count(text, " Tj\n"), 4);
}

// The substitute is handed to the writers as an argument. SetPasswordChar is not called here, so
// the edit still holds the plain letters and the writer alone has to replace them.
TEST_F(EditOutputTest, Password_EverySubstituteInPlainAndRichWriters) {
  for (bool rich : {false, true}) {
    SCOPED_TRACE(rich);
    auto e = MakeHelvetica(rich);
    // A rich edit takes font and size from the word properties, so Helvetica has to be named here
    // again; the plain edit gets a null pointer and uses its default font.
    const CFVT_WordProps props(helvetica_, 10);
    (*e)->SetText(u"secret", 1, nullptr, rich ? &props : nullptr);
    const std::string text = Str(
        rich ? IFX_Edit::GetRichEditAppearanceStream(e->edit, CFX_PointF(), nullptr, 1, u'*')
             : IFX_Edit::GetEditAppearanceStream(e->edit, CFX_PointF(), nullptr, 1, u'*'));
    // Six letters become six asterisks in one string. Helvetica gives a literal string, so the
    // result can be searched as it stands.
    EXPECT_NE(text.find("(******) Tj"), std::string::npos) << text;
    EXPECT_EQ(text.find("secret"), std::string::npos);
  }
}

// A font without its program is written in a form other readers find by
// name (WinAnsi for ANSI, a CJK collection); the glyph-index form of any
// other charset takes the program along. Embedded fonts get hexadecimal
// strings, the others literal ones. Characters the font has no code for are
// dropped.
TEST_F(EditOutputTest, Strings_FormOfTheDocumentFontAndDroppedWithoutACode) {
  // `written` is a regular expression for the string operand and its Tj; `cid` and `embedded`
  // describe the document font that the writer reports back.
  struct Case {
    const char* name;
    int embed;        // the entry asks for its program
    int charset;      // of the entry the text is written in
    const char16_t* text;
    const char* written;
    bool cid;
    bool embedded;
  };
  // The digits in the patterns follow from two bytes a character. The embedded ANSI case drops
  // U+4E2D and keeps a and b: 2 * 2 bytes = 8 hexadecimal digits. The Cyrillic case keeps all
  // three characters, hence 12. The CJK case writes its two characters as 4 raw bytes in a literal
  // string.
  const Case cases[] = {
      {"ansi without program", 0, 0, u"a\u4E2Db", "\\(ab\\) Tj\n", false, false},
      {"ansi embedded", 1, 0, u"a\u4E2Db", "<[0-9A-F]{8}> Tj\n", true, true},
      {"cyrillic needs its program", 0, 204, u"a\u0416b", "<[0-9A-F]{12}> Tj\n", true, true},
      {"cjk collection without program", 0, 134, u"\u4E2D\u6587", "\\([^)]{4}\\) Tj\n", true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestEdit::Options options;
    options.rich = true;
    options.embed = c.embed;
    TestEdit e(host_, options);
    // With fallback on, another font could supply the character that the chosen one lacks. Nothing
    // would then be dropped, and the check for a single font below would not hold.
    e->DisableFontFallback();
    // The two cases with charset 0 stay with entry 0 of the map, so options.embed decides between
    // them.
    int32_t font = 0;
    if (c.charset == 134) {
      // The one case that needs this package stands last in the table, so the others have already
      // run if the assertion ends the test.
      ASSERT_TRUE(fvtest::NeedPackage("fonts-wqy-microhei"));
      font = e.map->FindOrAddFont("WenQuanYi Micro Hei", c.charset, 0, 1, 0, 0);
    } else if (c.charset != 0) {
      font = e.map->AddFontByFXFont(fvtest::LiberationSans(), "Liberation Sans", c.charset, 0);
    }
    const CFVT_WordProps props(font, 10);
    e->SetText(c.text, 1, nullptr, &props);
    // Filled by the writer with the document fonts that its text names. One entry means that the
    // whole text went into one font, which makes GetAt(0) the font to examine.
    CFX_Edit_FontArray fonts;
    const std::string text =
        Str(IFX_Edit::GetRichEditAppearanceStream(e.edit, CFX_PointF(), nullptr, 1, 0, &fonts));
    EXPECT_TRUE(std::regex_search(text, std::regex(c.written))) << text;
    ASSERT_EQ(fonts.GetSize(), 1);
    EXPECT_EQ(fonts.GetAt(0).pFont->IsCIDFont(), c.cid);
    EXPECT_EQ(fonts.GetAt(0).pFont->IsEmbedded(), c.embedded);
  }
}

// The underline takes the colour of its words, so a change of colour splits the line even where
// the text runs on.
TEST_F(EditOutputTest, Rich_ColoursAndDecorationLines) {
  auto e = MakeHelvetica(true);
  CFVT_WordProps red(helvetica_, 10);
  // Red sits in the low byte, as the output shows: 0x0000FF is written as "1 0 0" and 0xFF0000 as
  // "0 0 1".
  red.dwWordColor = 0x0000FF;
  red.nWordStyle = FXFONT_UNDERLINE;
  // The copy keeps the underline, so the two stretches differ in colour alone.
  CFVT_WordProps blue = red;
  blue.dwWordColor = 0xFF0000;
  (*e)->SetText(u"ab", 1, nullptr, &red);
  (*e)->SetCaret(2);
  (*e)->InsertText(u"cd", 1, nullptr, &blue);
  std::string text = Str(IFX_Edit::GetRichEditAppearanceStream(e->edit, CFX_PointF()));
  // RG sets the stroke colour of a decoration line, and S strokes it: one pair for the red stretch
  // and one for the blue.
  EXPECT_EQ(Count(text, " RG\n"), 2) << text;
  EXPECT_EQ(Count(text, "\nS\n"), 2);
  EXPECT_NE(text.find(" 1 0 0 rg\n"), std::string::npos);
  EXPECT_NE(text.find(" 0 0 1 RG\n"), std::string::npos);
  // One colour: one line for the run; a strike-out adds its own list.
  (*e)->SelectAll();
  (*e)->SetRichTextColor(0x0000FF);
  text = Str(IFX_Edit::GetRichEditAppearanceStream(e->edit, CFX_PointF()));
  EXPECT_EQ(Count(text, "\nS\n"), 1) << text;
  (*e)->SelectAll();
  (*e)->SetRichTextCrossout(1);
  text = Str(IFX_Edit::GetRichEditAppearanceStream(e->edit, CFX_PointF()));
  // The underline from before is still there, and the strike-out adds a second stroke with a
  // colour of its own, although both are red.
  EXPECT_EQ(Count(text, "\nS\n"), 2) << text;
  EXPECT_EQ(Count(text, " RG\n"), 2);
}

// In continuous rich output a run holds words of one rise only: any
// change of rise, however small, shows the text again from a new place.
TEST_F(EditOutputTest, Rich_RunEndsAtAnyChangeOfRise) {
  auto e = MakeHelvetica(true);
  CFVT_WordProps flat(helvetica_, 10);
  CFVT_WordProps raised = flat;
  // Far too small to be seen, so a comparison with a tolerance would join the two runs and fail
  // the counts below.
  raised.fRise = 0.005f;
  (*e)->SetText(u"ab", 1, nullptr, &flat);
  (*e)->SetCaret(2);
  (*e)->InsertText(u"cd", 1, nullptr, &raised);
  const std::string text = Str(IFX_Edit::GetRichEditAppearanceStream(e->edit, CFX_PointF()));
  EXPECT_EQ(Count(text, " Tj\n"), 2) << text;
  EXPECT_EQ(Count(text, " Td\n"), 2) << text;
  (*e)->SetText(u"abcd", 1, nullptr, &flat);
  // The same four letters at one rise make a single run, which shows that the split above comes
  // from the rise and not from inserting the text in two steps.
  EXPECT_EQ(Count(Str(IFX_Edit::GetRichEditAppearanceStream(e->edit, CFX_PointF())), " Tj\n"), 1);
}

// A null range stands for the edit's own selection. There is none here, so nothing is written,
// just as for a range whose ends are equal.
TEST_F(EditOutputTest, Selection_RectanglesWithBothOffsets) {
  auto e = MakeHelvetica(false);
  (*e)->SetText(u"abc");
  EXPECT_TRUE(IFX_Edit::GetSelectAppearanceStream(e->edit, CFX_PointF(), nullptr).IsEmpty());
  const CFVT_WordRange empty((*e)->WordIndexToWordPlace(1), (*e)->WordIndexToWordPlace(1));
  EXPECT_TRUE(IFX_Edit::GetSelectAppearanceStream(e->edit, CFX_PointF(), &empty).IsEmpty());
  // Positions lie between characters, so 0 to 2 covers a and b.
  const CFVT_WordRange range((*e)->WordIndexToWordPlace(0), (*e)->WordIndexToWordPlace(2));
  const std::string at0 = Str(IFX_Edit::GetSelectAppearanceStream(e->edit, CFX_PointF(), &range));
  const std::string moved =
      Str(IFX_Edit::GetSelectAppearanceStream(e->edit, CFX_PointF(100, 50), &range));
  // One filled rectangle for each selected character.
  EXPECT_EQ(Count(at0, " re\nf\n"), 2) << at0;
  std::smatch m0;
  std::smatch m1;
  // Captures the x and y of the first rectangle. Comparing them between the two outputs tests the
  // offset without fixing where the layout puts the text.
  const std::regex first("^([-0-9.]+) ([-0-9.]+) ");
  ASSERT_TRUE(std::regex_search(at0, m0, first));
  ASSERT_TRUE(std::regex_search(moved, m1, first));
  EXPECT_NEAR(std::stof(m1[1]) - std::stof(m0[1]), 100, 0.001);
  EXPECT_NEAR(std::stof(m1[2]) - std::stof(m0[2]), 50, 0.001);
}

// A run is cut after 512 characters and where the text has to be drawn in another way. The 516
// characters here divide into 512, 3 and 1: the first 512 a's; the last a with b and c; and the
// bold d.
TEST_F(EditOutputTest, RichPageObjects_RunsOf512KerningAndSimulatedBold) {
  // The plate is wide enough to keep all 516 characters on one line, so no line break can cut a
  // run.
  auto e = Make(true, CFX_FloatRect(0, 0, 100000, 100), false);
  CFVT_WordProps props(0, 10);
  (*e)->SetText(CFX_WideString(std::u16string(513, u'a')), 1, nullptr, &props);
  // A lead offset on the last but one character, simulated bold on the last.
  CFVT_WordProps lead = props;
  lead.fLeadOffset = 2;
  CFVT_WordProps bold = props;
  bold.nRenderStyle = kFXEditRenderSimulatedBold;
  bold.fStrokeWidth = 10.0f / 35;
  (*e)->SetCaret(513);
  (*e)->InsertWord(u'b', 1, &props);
  (*e)->InsertWord(u'c', 1, &lead);
  (*e)->InsertWord(u'd', 1, &bold);
  auto page = NewPage();
  CFX_ArrayTemplate<CPDF_TextObject*> texts;
  CFX_ArrayTemplate<CPDF_PathObject*> paths;
  FX_POSITION pos = nullptr;
  IFX_Edit::GenerateRichPageObjects(page.get(), e->edit, CFX_PointF(10, 20), nullptr, texts, &pos,
                                    &paths);
  ASSERT_EQ(texts.GetSize(), 3);
  EXPECT_EQ(texts.GetAt(0)->CountChars(), 512);
  // a, b and c: the lead offset does not cut a run, it becomes a kerning.
  EXPECT_EQ(texts.GetAt(1)->CountChars(), 3);
  EXPECT_TRUE(texts.GetAt(1)->HasKerning());
  CPDF_TextObject* pBold = texts.GetAt(2);
  // Bold is simulated by stroking the outline as well as filling it, with the word's stroke width
  // as the line width. That is why d cannot share a run with its neighbours.
  EXPECT_EQ(pBold->m_TextState->m_TextMode, PDFTEXT_FILL_STROKE);
  EXPECT_FLOAT_EQ(pBold->m_GraphState->m_LineWidth, 10.0f / 35);
  // The call puts the objects into the page as well as into the array.
  EXPECT_EQ(page->CountObjects(), 3);
  EXPECT_TRUE(paths.IsEmpty());
}

TEST_F(EditOutputTest, RichPageObjects_LeadOffsetInsideARunIsAKerning) {
  auto e = Make(true, CFX_FloatRect(0, 0, 1000, 100), false);
  CFVT_WordProps props(0, 10);
  props.fLeadOffset = 2;
  (*e)->SetText(u"xyz", 1, nullptr, &props);
  auto page = NewPage();
  CFX_ArrayTemplate<CPDF_TextObject*> texts;
  FX_POSITION pos = nullptr;
  IFX_Edit::GenerateRichPageObjects(page.get(), e->edit, CFX_PointF(), nullptr, texts, &pos);
  ASSERT_EQ(texts.GetSize(), 1);
  CPDF_TextObject* text = texts.GetAt(0);
  EXPECT_EQ(text->CountChars(), 3);
  // Three characters and two kernings, in the order x, kerning, y, kerning, z. The offset of x has
  // no character before it in the run and so yields no item.
  ASSERT_EQ(text->CountItems(), 5);
  EXPECT_EQ(text->GetCharCodes()[1], PDF_TEXT_KERNING);
  // Kernings count in thousandths of the font size and are subtracted from the advance, so a gap
  // of 2 at size 10 is negative.
  EXPECT_FLOAT_EQ(text->GetCharPositions()[1], -200);  // -2 * 1000 / 10
  // A font size of 0 gives no kerning rather than a division by zero.
  auto f = Make(true, CFX_FloatRect(0, 0, 1000, 100), false);
  // The lead offset of 2 is still set, so the kerning formula would be reached with a zero size.
  props.fFontSize = 0;
  (*f)->SetText(u"xyz", 1, nullptr, &props);
  IFX_Edit::GenerateRichPageObjects(page.get(), f->edit, CFX_PointF(), nullptr, texts, &pos);
  // This holds only because the call starts the text array afresh: the object from the first call
  // has kernings and would fail here if it were still listed.
  for (int i = 0; i < texts.GetSize(); ++i)
    EXPECT_FALSE(texts.GetAt(i)->HasKerning());
}

// The line runs on under the spaces between the words, so three words of one colour need a single
// path.
TEST_F(EditOutputTest, RichPageObjects_OneUnderlinePerColour) {
  auto e = Make(true, CFX_FloatRect(0, 0, 1000, 100), false);
  CFVT_WordProps props(0, 10);
  props.nWordStyle = FXFONT_UNDERLINE;
  (*e)->SetText(u"one two six", 1, nullptr, &props);
  auto page = NewPage();
  CFX_ArrayTemplate<CPDF_TextObject*> texts;
  CFX_ArrayTemplate<CPDF_PathObject*> paths;
  FX_POSITION pos = nullptr;
  IFX_Edit::GenerateRichPageObjects(page.get(), e->edit, CFX_PointF(), nullptr, texts, &pos,
                                    &paths);
  EXPECT_EQ(paths.GetSize(), 1);
  (*e)->SetSelByIndex(4, 7);
  (*e)->SetRichTextColor(0x0000FF);
  IFX_Edit::GenerateRichPageObjects(page.get(), e->edit, CFX_PointF(), nullptr, texts, &pos,
                                    &paths);
  // The path array is added to, unlike the text array: one path from the first call, then three
  // for "one ", "two" and " six", because the range 4 to 7 is exactly "two".
  EXPECT_EQ(paths.GetSize(), 4);  // one more call: three stretches
  const CFX_FloatRect rc = paths.GetAt(3)->GetRect();
  // The path must lie below the top of the plate and have some width, so an empty rectangle would
  // not pass.
  EXPECT_LT(rc.top, 100);
  EXPECT_GT(rc.right - rc.left, 0);
}

TEST_F(EditOutputTest, Drawing_ScaleZeroDrawsNothingAndPasswordsShowTheSubstitute) {
  for (bool rich : {false, true}) {
    SCOPED_TRACE(rich);
    auto e = Make(rich);
    CFVT_WordProps props(0, 20);
    // Rich text takes its scale from the word properties and plain text from the edit, so the zero
    // is set in two places.
    props.fHorzScale = 0;
    (*e)->SetText(u"Wide", 1, nullptr, rich ? &props : nullptr);
    if (!rich)
      (*e)->SetHorzScale(0);
    EXPECT_EQ(Ink(*Draw(e->edit, rich)), 0);
    // The password field and a text of asterisks look alike.
    auto secret = Make(rich);
    // This edit gets the password character too, so both edits are drawn in the same way and
    // differ only in the text they hold.
    auto stars = Make(rich);
    props.fHorzScale = 100;
    (*secret)->SetText(u"abc", 1, nullptr, rich ? &props : nullptr);
    (*stars)->SetText(u"***", 1, nullptr, rich ? &props : nullptr);
    (*secret)->SetPasswordChar(u'*');
    (*stars)->SetPasswordChar(u'*');
    auto a = Draw(secret->edit, rich);
    auto b = Draw(stars->edit, rich);
    // Two empty pictures would also be equal, so there must be some ink before the comparison
    // means anything.
    EXPECT_GT(Ink(*a), 0);
    long differ = 0;
    for (int y = 0; y < a->GetHeight(); ++y)
      for (int x = 0; x < a->GetWidth(); ++x)
        differ += a->GetPixel(x, y) != b->GetPixel(x, y);
    EXPECT_EQ(differ, 0);
  }
}

TEST_F(EditOutputTest, Drawing_SelectionBackgroundOnlyForARealSelection) {
  auto e = Make(false);
  (*e)->SetText(u"abc");
  // Counts the pixels that have exactly the selection colour; smoothed glyph edges over the
  // background fall out.
  auto blueish = [](const CFX_DIBitmap& bitmap) {
    long n = 0;
    for (int y = 0; y < bitmap.GetHeight(); ++y)
      for (int x = 0; x < bitmap.GetWidth(); ++x)
        n += (bitmap.GetPixel(x, y) & 0xFFFFFF) == (kFXEditSelectionColor & 0xFFFFFF);
    return n;
  };
  (*e)->SetSelByIndex(1, 1);
  // A selection whose ends are both 1 is just a caret and may leave no background.
  EXPECT_EQ(blueish(*Draw(e->edit, false)), 0);
  (*e)->SetSelByIndex(0, 3);
  EXPECT_GT(blueish(*Draw(e->edit, false)), 50);
}

// Drawn at an offset, the selection background moves with the text it
// marks, in plain and rich drawing alike.
TEST_F(EditOutputTest, Drawing_SelectionMovesWithTheOffset) {
  // Goes through the bitmap column by column, so the first hit is the leftmost one. It gives -1 if
  // nothing matches; the tests assert a result of at least 0 first, as two misses would otherwise
  // subtract to 0.
  auto firstColumn = [](const CFX_DIBitmap& bitmap, bool selection) {
    for (int x = 0; x < bitmap.GetWidth(); ++x) {
      for (int y = 0; y < bitmap.GetHeight(); ++y) {
        const uint32_t rgb = bitmap.GetPixel(x, y) & 0xFFFFFF;
        if (selection ? rgb == (kFXEditSelectionColor & 0xFFFFFF) : rgb != 0xFFFFFF)
          return x;
      }
    }
    return -1;
  };
  for (bool rich : {false, true}) {
    SCOPED_TRACE(rich);
    auto e = Make(rich);
    CFVT_WordProps props(0, 20);
    (*e)->SetText(u"abc", 1, nullptr, rich ? &props : nullptr);
    // The text is measured before anything is selected, because the selection background is not
    // white either and would be taken for text.
    const int text = firstColumn(*Draw(e->edit, rich), false);
    const int textMoved = firstColumn(*Draw(e->edit, rich, 300, 100, CFX_PointF(40, 0)), false);
    ASSERT_GE(text, 0);
    EXPECT_EQ(textMoved - text, 40);
    (*e)->SetSelByIndex(0, 3);
    const int sel = firstColumn(*Draw(e->edit, rich), true);
    const int selMoved = firstColumn(*Draw(e->edit, rich, 300, 100, CFX_PointF(40, 0)), true);
    ASSERT_GE(sel, 0);
    // The background has to move by the same 40 columns as the text did above, or the two would
    // come apart.
    EXPECT_EQ(selMoved - sel, 40);
  }
}

}  // namespace
