/*
 * Checks how text is laid out for display: order of mixed directions, Arabic letter forms,
 * mirrored brackets, measuring after a partial change, and the rules for line breaks. Most tests
 * put text into a variable text, lay it out, and compare the results kept for each word with
 * orders or forms written by hand. Words are stored in logical order; the visual index and the
 * display character stand beside them, so the text itself must read back unchanged. Font maps and
 * a provider made for the tests give answers that are known in advance or record what was asked.
 * The last tests call the character classes and the provider directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "text/engine/CFX_Edit_Provider.h"
#include "text/engine/IFX_Edit_FontMap.h"
#include "text/engine/char_classes.h"
#include "text/engine/tests/text_test_support.h"

namespace {

using fvtest::TestText;
using fvtest::TextTestHost;

class TypesettingTest : public ::testing::Test {
 protected:
  TextTestHost host_;
};

// Logical indices of a section's words in display order.
std::vector<int32_t> DisplayOrder(CFX_VariableText* vt, int32_t nSection) {
  const CFVT_WordArray& words = vt->GetSection(nSection)->m_WordArray;
  // A position that no word claims keeps its -1 and so fails the comparison.
  std::vector<int32_t> order(static_cast<size_t>(words.GetSize()), -1);
  // The record leads from logical to visual index, and this loop inverts it. In "abc " followed by
  // three Hebrew letters, the word at logical index 4 has visual index 6, so order[6] becomes 4.
  for (int32_t i = 0; i < words.GetSize(); ++i)
    order[static_cast<size_t>(words.GetBidiRecord(i)->nVisualIndex)] = i;
  return order;
}

// The result is in logical order, not in display order, and covers the first section.
std::vector<FX_WCHAR> DisplayWords(CFX_VariableText* vt) {
  std::vector<FX_WCHAR> shown;
  const CFVT_WordArray& words = vt->GetSection(0)->m_WordArray;
  for (int32_t i = 0; i < words.GetSize(); ++i)
    shown.push_back(words.GetAt(i)->DisplayWord);
  return shown;
}

TEST_F(TypesettingTest, Bidi_LatinThenHebrewAgainstHandWrittenOrders) {
  struct Case {
    int32_t direction;
    const char16_t* text;
    // In the last row the alef is 0, the space 1 and the digits 2 and 3. Read from the left, the
    // line shows the digits, the space and the alef, hence 2, 3, 1, 0.
    std::vector<int32_t> visual;  // logical indices, left to right
  } cases[] = {
      // "abc" then a space and alef bet gimel.
      {0, u"abc \u05D0\u05D1\u05D2", {0, 1, 2, 3, 6, 5, 4}},
      {1, u"abc \u05D0\u05D1\u05D2", {6, 5, 4, 3, 0, 1, 2}},
      {0, u"abc", {0, 1, 2}},
      {1, u"\u05D0 12", {2, 3, 1, 0}},  // numbers keep their order inside RTL text
  };
  for (const Case& c : cases) {
    TestText text(host_);
    // The direction is set before the text, so that the layout made for the text already uses it.
    text.vt->SetDirectionRTL(c.direction);
    text.Set(c.text);
    EXPECT_EQ(DisplayOrder(text.vt, 0), c.visual) << c.direction;
    // A section counts as reordered exactly when its visual order is not the ascending one.
    EXPECT_EQ(text.vt->IsSectionReordered(0) != 0, !std::is_sorted(c.visual.begin(), c.visual.end()));
    // Placement follows the display order from left to right.
    const CFVT_WordArray& words = text.vt->GetSection(0)->m_WordArray;
    // The comparison is strict, so two words at the same x fail as well.
    for (size_t v = 1; v < c.visual.size(); ++v)
      EXPECT_LT(words.GetAt(c.visual[v - 1])->fWordX, words.GetAt(c.visual[v])->fWordX);
    EXPECT_EQ(fvtest::TextOf(text.vt), CFX_WideString(c.text).UTF8Encode().ToStdString());
  }
}

TEST_F(TypesettingTest, Bidi_EachLineIsReorderedOnItsOwn) {
  // Two lines: "ab \u05D0\u05D1 " and "\u05D2\u05D3 cd" in a right-to-left paragraph.
  TestText text(host_, CFX_FloatRect(0, 0, 24, 100));
  text.vt->SetMultiLine(1);
  text.vt->SetAutoReturn(1);
  text.vt->SetDirectionRTL(1);
  text.Set(u"ab \u05D0\u05D1 \u05D2\u05D3 cd");
  const CFX_Section* section = text.vt->GetSection(0);
  ASSERT_GE(section->m_LineArray.GetSize(), 2);
  for (int32_t l = 0; l < section->m_LineArray.GetSize(); ++l) {
    const CFVT_LineInfo& line = section->m_LineArray.GetAt(l)->m_LineInfo;
    // The set drops repeats. If its size equals the number of words and its ends are the line's
    // first and last index, the visual indices are a permutation of the line's own range and none
    // comes from another line.
    std::set<int32_t> visual;
    for (int32_t w = line.nBeginWordIndex; w <= line.nEndWordIndex; ++w)
      visual.insert(section->m_WordArray.GetBidiRecord(w)->nVisualIndex);
    // The end index belongs to the line, hence the + 1.
    EXPECT_EQ(static_cast<int32_t>(visual.size()), line.nEndWordIndex - line.nBeginWordIndex + 1);
    EXPECT_EQ(*visual.begin(), line.nBeginWordIndex);
    EXPECT_EQ(*visual.rbegin(), line.nEndWordIndex);
  }
}

TEST_F(TypesettingTest, Bidi_TrailingSpacesAfterFormattedLatinKeepTheirPlaces) {
  TestText text(host_, CFX_FloatRect(0, 0, 200, 100), true);
  const CFVT_SecProps rtl(0, 0, 0, 1, 1);
  const CFVT_WordProps props(0, 10);
  text.vt->SetDirectionRTL(1);
  text.Set(u"\u05D0 ab  ", &rtl, &props);
  // The logical indices are alef 0, space 1, "a" 2, "b" 3, and 4 and 5 for the trailing spaces.
  // The spaces end up to the right of the alef, although the paragraph runs from right to left.
  const std::vector<int32_t> order = DisplayOrder(text.vt, 0);
  // The two trailing spaces stay at their logical places 4 and 5.
  EXPECT_EQ(order[4], 4);
  EXPECT_EQ(order[5], 5);
  EXPECT_EQ(order[0], 2);  // "ab" left of the space and alef
}

TEST_F(TypesettingTest, Arabic_PresentationFormsLigatureAndReadBack) {
  struct Case {
    const char16_t* text;
    // There is one entry for each stored character, even when two share a glyph. The absorbed alef
    // shows as 0xFFF8, which keeps display and logical indices in step.
    std::vector<FX_WCHAR> shown;
  } cases[] = {
      // kaf teh alef beh: initial, medial, final, and isolated (whose glyph
      // is the letter's own).
      {u"\u0643\u062A\u0627\u0628", {0xFEDB, 0xFE98, 0xFE8E, 0x0628}},
      // lam alef: one ligature, the alef absorbed.
      {u"\u0644\u0627", {0xFEFB, 0xFFF8}},
      // beh lam alef: the ligature joins to the right.
      {u"\u0628\u0644\u0627", {0xFE91, 0xFEFC, 0xFFF8}},
      // Latin is never touched.
      {u"ab", {'a', 'b'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CFX_WideString(c.text).UTF8Encode().c_str());
    TestText text(host_);
    text.Set(c.text);
    // Without a font for the first letter the forms below can't be expected, so the case stops
    // here.
    ASSERT_GE(text.vt->GetSection(0)->m_WordArray.GetAt(0)->nFontIndex, 0);
    EXPECT_EQ(DisplayWords(text.vt), c.shown);
    // The forms live in the display character alone; the stored letters stay as typed, and a
    // ligature still reads back as two.
    EXPECT_EQ(fvtest::TextOf(text.vt), CFX_WideString(c.text).UTF8Encode().ToStdString());
  }
}

TEST_F(TypesettingTest, Arabic_TypingReshapesTheNeighbours) {
  TestText text(host_);
  text.vt->Initialize();
  // InsertWord returns the place after the new letter, and each call passes it on, so the letters
  // follow one another.
  CFVT_WordPlace place = text.vt->GetBeginWordPlace();
  place = text.vt->InsertWord(place, 0x0643);
  EXPECT_EQ(DisplayWords(text.vt), (std::vector<FX_WCHAR>{0x0643}));  // isolated kaf
  place = text.vt->InsertWord(place, 0x062A);
  // The new letter changes the one before it too: the kaf goes from its isolated to its initial
  // form.
  EXPECT_EQ(DisplayWords(text.vt), (std::vector<FX_WCHAR>{0xFEDB, 0xFE96}));  // final teh
  place = text.vt->InsertWord(place, 0x0628);
  // The teh now has a letter on both sides and changes from final 0xFE96 to medial 0xFE98.
  EXPECT_EQ(DisplayWords(text.vt), (std::vector<FX_WCHAR>{0xFEDB, 0xFE98, 0xFE90}));
  // Deleting the middle letter shapes both neighbours again.
  text.vt->RearrangeAll();
  // The place stands on the kaf, and the word after it is the one deleted. That takes out the teh
  // at index 1.
  text.vt->DeleteWord(CFVT_WordPlace(0, 0, 0));
  EXPECT_EQ(DisplayWords(text.vt), (std::vector<FX_WCHAR>{0xFEDB, 0xFE90}));
}

TEST_F(TypesettingTest, Brackets_MirrorInRightToLeftText) {
  TestText text(host_);
  text.vt->SetDirectionRTL(1);
  text.Set(u"(\u0643)");
  const std::vector<FX_WCHAR> shown = DisplayWords(text.vt);
  // The list is in logical order, so its front is the stored opening bracket, shown as its mirror
  // image.
  EXPECT_EQ(shown.front(), ')');
  EXPECT_EQ(shown.back(), '(');
  EXPECT_EQ(fvtest::TextOf(text.vt), "(\u0643)");

  TestText ltr(host_);
  ltr.Set(u"(ab)");
  EXPECT_EQ(DisplayWords(ltr.vt), (std::vector<FX_WCHAR>{'(', 'a', 'b', ')'}));
}

// A font map whose shaper makes two glyphs of the first character.
class SplittingFontMap : public IFX_Edit_FontMap {
 public:
  int32_t GetCharWidth(int32_t, int32_t, int32_t) override { return 500; }
  // Character, code and glyph are the same number in this map, so a glyph returned by the shaper
  // reads back directly as the character to display.
  int32_t CharCodeFromUnicode(int32_t, uint16_t word) override { return word; }
  int32_t GlyphFromCharCode(int32_t, int32_t code) override { return code; }
  int32_t SetShapingFont(int32_t) override { return 1; }
  int32_t CharCodeFromGlyph(int32_t, int32_t glyph) override { return glyph; }
  uint16_t UnicodeFromCharCode(int32_t, int32_t code) override { return static_cast<uint16_t>(code); }
  // Returns all glyphs in one list, with a count for each character that tells how many of them it
  // owns. For two characters the counts are 2 and 1, the glyphs 0xFE8D, 0x0653 and 0xFE8E, and the
  // result 3. The text must have at least one character, since the first count is set without a
  // check.
  int32_t ShapeText(const CFX_WideString& text, int32_t, FXFM_ShapedGlyphs& glyphs) override {
    glyphs.glyphs.clear();
    glyphs.glyphCounts.assign(static_cast<size_t>(text.GetLength()), 1);
    glyphs.glyphCounts[0] = 2;
    glyphs.glyphs = {0xFE8D, 0x0653};
    for (int32_t i = 1; i < text.GetLength(); ++i)
      glyphs.glyphs.push_back(0xFE8E);
    return static_cast<int32_t>(glyphs.glyphs.size());
  }
};

TEST_F(TypesettingTest, SeveralGlyphsForOneCharacter_PutNothingIntoTheText) {
  SplittingFontMap map;
  CFX_Edit_Provider provider(&map);
  IFX_VariableText* vt = IFX_VariableText::NewVariableText();
  vt->SetProvider(&provider);
  vt->SetPlateRect(CFX_FloatRect(0, 0, 100, 100));
  vt->SetFontSize(10);
  vt->Initialize();
  vt->SetText(u"\u0622\u0627");
  vt->RearrangeAll();
  // The helpers that read words and text take the concrete class, not the interface.
  auto* text = static_cast<CFX_VariableText*>(vt);
  EXPECT_EQ(fvtest::TextOf(text), "\u0622\u0627");
  EXPECT_EQ(vt->GetTotalWords(), 2);
  // Two glyphs don't fit into one display character, so the first letter shows as itself. The
  // second gets 0xFE8E, which proves that both glyphs of the first were passed over.
  EXPECT_EQ(DisplayWords(text), (std::vector<FX_WCHAR>{0x0622, 0xFE8E}));
  // Objects from NewVariableText are given back through this call, after the last read through
  // either pointer.
  IFX_VariableText::DelVariableText(vt);
}

// Measures like the edit's provider and records every character measured.
class CountingProvider : public CFX_Edit_Provider {
 public:
  using CFX_Edit_Provider::CFX_Edit_Provider;
  // Passes the question on to the real provider, so the layout is the same as without the
  // recording.
  int32_t GetCharWidth(int32_t nFontIndex, uint16_t word, int32_t nWordStyle,
                       const int32_t* pCharCode) override {
    measured.insert(word);
    ++calls;
    return CFX_Edit_Provider::GetCharWidth(nFontIndex, word, nWordStyle, pCharCode);
  }
  // The set tells which characters were measured, and the counter beside it that measuring took
  // place at all.
  std::set<uint16_t> measured;
  int calls = 0;
};

TEST_F(TypesettingTest, RearrangePart_MeasuresOnlyTheChangedParagraph) {
  TestText text(host_, CFX_FloatRect(0, 0, 60, 500));
  CountingProvider counting(text.map.get());
  text.vt->SetProvider(&counting);
  text.vt->SetMultiLine(1);
  text.vt->SetAutoReturn(1);
  text.Set(u"aaaa aaaa aaaa\nbbbb bbbb bbbb\ncccc cccc cccc");
  // Held as a copy, because the new layout changes the section's own rectangle.
  const CFX_FloatRect before = text.vt->GetSection(2)->m_SecInfo.rcSection;

  // Setting the text has already measured all three paragraphs, so the record must start again
  // from empty.
  counting.measured.clear();
  counting.calls = 0;
  // Typing in the middle paragraph makes it one line longer.
  const CFVT_WordPlace end = text.vt->GetSectionEndPlace(CFVT_WordPlace(1, 0, -1));
  text.vt->InsertText(end, u" bbbb bbbb");
  // The end is asked for again because the paragraph has grown since the first place was taken;
  // the old place still names the right section.
  text.vt->RearrangePart(CFVT_WordRange(CFVT_WordPlace(1, 0, -1), text.vt->GetSectionEndPlace(end)));
  // An "a" or a "c" in the set would mean that a neighbouring paragraph was measured again.
  EXPECT_EQ(counting.measured, (std::set<uint16_t>{'b', ' '}));
  EXPECT_GT(counting.calls, 0);
  // The paragraph after it only moved down.
  const CFX_FloatRect after = text.vt->GetSection(2)->m_SecInfo.rcSection;
  // Section coordinates grow downwards, so a larger top is further down. The equal height shows
  // that the paragraph was moved and not laid out differently.
  EXPECT_GT(after.top, before.top);
  EXPECT_FLOAT_EQ(after.bottom - after.top, before.bottom - before.top);
  EXPECT_EQ(text.Lines(), "aaaa aaaa |aaaa||bbbb bbbb |bbbb bbbb |bbbb||cccc cccc |cccc");
  // The counting provider was declared after the text and is destroyed before it, so the text must
  // let go of it here.
  text.vt->SetProvider(text.provider.get());
}

TEST(CharClasses, BreakRulesAndClasses) {
  // The order of the pair matters: a break is allowed after a space but not before one, so space
  // then "a" is true and "a" then space is false. The mark 0xFFFE allows a break on either side.
  struct Case {
    uint16_t prev;
    uint16_t cur;
    bool can;
  } cases[] = {
      {'a', 'b', false},  {'1', 'a', false},  {' ', 'a', true},    {'a', ' ', false},
      {'a', '.', false},  {' ', '/', true},   {' ', '\'', false},  {'a', '-', false},   {'.', 'a', false},
      {',', 'a', true},   {'$', '1', false},  {'a', '$', true},    {0x4E2D, 0x6587, true},
      {'a', 0x4E2D, true}, {0xFFFE, 'a', true}, {'a', 0xFFFE, true}, {0x05D0, 0x05D1, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CanBreakBetweenChars(c.prev, c.cur), c.can) << c.prev << " " << c.cur;
  EXPECT_TRUE(IsCJKCharacter(0x3005));
  EXPECT_FALSE(IsCJKCharacter(0x3001));
  // This code needs more than 16 bits; a parameter of 16 bits would cut it to 0.
  EXPECT_TRUE(IsCJKCharacter(0x20000));
  EXPECT_FALSE(IsPunctuationChar('/'));
  EXPECT_TRUE(IsOpenPunctuation(0x201C));
  EXPECT_FALSE(IsOpenPunctuation(')'));
  EXPECT_TRUE(IsPrefixChar(0x2116));
  EXPECT_EQ(GetMirrorBracket('<'), '>');
  // Zero means that the character has no mirror image.
  EXPECT_EQ(GetMirrorBracket('a'), 0);
  EXPECT_TRUE(IsNonSpacingMark(0x064E));  // fatha
  // Shaped forms count as right-to-left too, not just the base letters.
  EXPECT_TRUE(IsRTLScriptChar(0xFEFB));
}

}  // namespace

// A font map that answers from its arguments and records what it was asked.
class EchoFontMap : public IFX_Edit_FontMap {
 public:
  CFX_ByteString GetFontName(int32_t nFontIndex) override {
    return nFontIndex == 2 ? CFX_ByteString("Second") : CFX_ByteString("Other");
  }
  // The offset makes the code differ from the character, so a test can see which of the two was
  // used.
  int32_t CharCodeFromUnicode(int32_t, uint16_t word) override { return word + 1000; }
  // Font index and code are packed into one number, so the width shows both: font 3 with code 42
  // gives 30042.
  int32_t GetCharWidth(int32_t nFontIndex, int32_t nCharCode, int32_t) override {
    return nFontIndex * 10000 + nCharCode;
  }
  int32_t GetWordFontIndex(uint16_t word, const CFX_ByteString& fontName, int32_t nFlags,
                           int32_t nCharset, int32_t bEmbed, int32_t bVertical) override {
    ++asked;
    lastName = fontName;
    // The order of this list is the map's own parameter order, which the test compares with the
    // order of the provider's call.
    last = {word, nFlags, nCharset, bEmbed, bVertical};
    // Neither the preferred font 2 nor the default font 5 of the test, so the answer can only have
    // come from the map.
    return 7;
  }
  int32_t IsVerticalFont(int32_t nFontIndex) override { return nFontIndex == 4; }
  int asked = 0;
  CFX_ByteString lastName;
  std::vector<int32_t> last;
};

TEST(EditProvider, AnswersFromTheFontMap) {
  EchoFontMap map;
  CFX_Edit_Provider provider(&map);
  EXPECT_EQ(provider.GetDefaultFontIndex(), 0);
  provider.SetDefaultFontIndex(5);
  EXPECT_EQ(provider.GetFontMap(), &map);

  // The line-break mark always takes the default font; the map is not asked.
  EXPECT_EQ(provider.GetWordFontIndex(0xFFFE, 2, 0x40, 1, 134, 1), 5);
  EXPECT_EQ(map.asked, 0);
  // Others ask the map with the preferred font's name, flags, charset,
  // embed and vertical flags, in the map's order.
  EXPECT_EQ(provider.GetWordFontIndex('a', 2, 0x40, 1, 134, 0), 7);
  EXPECT_EQ(map.asked, 1);
  EXPECT_EQ(map.lastName, "Second");
  // The provider was called with 1 before 134, and the map received 134 before 1.
  EXPECT_EQ(map.last, (std::vector<int32_t>{'a', 0x40, 134, 1, 0}));

  // Widths by the character's code in the font, or by an explicit code.
  const int32_t code = 42;
  // A pointer to -1 counts as no code, just like a null pointer: both give 10000 + 97 + 1000 =
  // 11097 for "a".
  const int32_t none = -1;
  EXPECT_EQ(provider.GetCharWidth(1, 'a', 0, nullptr), 10000 + 'a' + 1000);
  EXPECT_EQ(provider.GetCharWidth(1, 'a', 0, &none), 10000 + 'a' + 1000);
  EXPECT_EQ(provider.GetCharWidth(1, 'a', 0, &code), 10000 + 42);
  EXPECT_EQ(provider.GetCharWidth(3, 'a', 0, &code), 30000 + 42);
  EXPECT_EQ(provider.GetCharExtraWidth(1, 'a'), 0);

  // No engine font behind the index: no ascent, no descent.
  EXPECT_EQ(provider.GetTypeAscent(1), 0);
  EXPECT_EQ(provider.GetTypeDescent(1), 0);
  EXPECT_TRUE(provider.IsVerticalFont(4));
  EXPECT_FALSE(provider.IsVerticalFont(1));
}

TEST(EditProvider, LatinWordsAreLettersApostropheAndHyphen) {
  EchoFontMap map;
  CFX_Edit_Provider provider(&map);
  // The rows stand on both sides of the range borders: 0x00BF is out and 0x00C0 in, 0x02AF is in
  // and 0x02B0 out. Digits and the space don't belong to a Latin word.
  const struct {
    uint16_t ch;
    bool latin;
  } cases[] = {{'\'', true},  {'-', true},    {'A', true},    {'z', true},
               {0x00C0, true}, {0x02AF, true}, {0x02B0, false}, {0x00BF, false},
               {'0', false},   {' ', false},   {'@', false},   {0x0410, false}};
  for (const auto& c : cases)
    EXPECT_EQ(provider.IsLatinWord(c.ch) != 0, c.latin) << std::hex << c.ch;
}
