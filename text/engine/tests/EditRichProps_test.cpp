// Rich-text properties of selections, paragraph direction and line-spacing
// records.

#include <gtest/gtest.h>

#include "engine/graphics/CFX_Font.h"
#include "engine/graphics/CFX_FontMapper.h"
#include "text/engine/CFVT_Section.h"
#include "text/engine/CFVT_Word.h"
#include "text/engine/CFX_Edit.h"
#include "text/engine/IFX_Edit_Iterator.h"
#include "text/engine/IFX_VariableText.h"
#include "text/engine/IFX_VariableText_Iterator.h"
#include "text/engine/IFX_VariableText_Provider.h"
#include "text/engine/tests/text_test_support.h"

namespace {

using fvtest::TestEdit;
using fvtest::TextTestHost;

// Copies the properties of each character in text order, so a test can compare them by index with
// the text it set.
std::vector<CFVT_WordProps> WordProps(IFX_Edit* edit) {
  std::vector<CFVT_WordProps> props;
  IFX_Edit_Iterator* it = edit->GetIterator();
  // Index 0 is the place before the first character, so the first NextWord reaches it and none is
  // skipped.
  it->SetAtIndex(0);
  CFVT_Word word;
  while (it->NextWord()) {
    if (it->GetWord(word))
      props.push_back(word.WordProps);
  }
  return props;
}

// Returns a copy for reading; changing it does not change the edit.
CFVT_Section SectionAt(IFX_Edit* edit, int32_t s) {
  IFX_Edit_Iterator* it = edit->GetIterator();
  it->SetAt(CFVT_WordPlace(s, 0, -1));
  CFVT_Section section;
  it->GetSection(section);
  return section;
}

class EditRichPropsTest : public ::testing::Test {
 protected:
  // Sets the text with explicit properties at size 10, which the expected values in the tests
  // build on.
  std::unique_ptr<TestEdit> MakeRich(const CFX_WideString& text, int32_t nFont = 0) {
    TestEdit::Options options;
    options.rich = true;
    options.plate = CFX_FloatRect(0, 0, 300, 100);
    auto e = std::make_unique<TestEdit>(host_, options);
    const CFVT_WordProps props(nFont, 10);
    (*e)->SetText(text, 1, nullptr, &props);
    return e;
  }
  TextTestHost host_;
};

TEST_F(EditRichPropsTest, Bold_DocumentFontsAreSimulatedSystemFontsTakeTheBoldFace) {
  // A font that came embedded in a document has no other faces.
  CFX_Font embedded;
  CFX_FontMapper* mapper = CFX_FontMapper::Get();
  // The system font serves only as a source of font data. The face is checked before its path is
  // used, and SetEmbedded then makes the font count as one from a document.
  const FX_SystemFontFace* face = mapper->GetFace(mapper->FindFamilyFace("Liberation Sans", 0, 1));
  ASSERT_TRUE(face && embedded.LoadFile(CFX_ByteString(face->filePath), face->faceIndex));
  embedded.SetEmbedded(TRUE);
  for (int32_t bSimulate : {1, 0}) {
    SCOPED_TRACE(bSimulate);
    auto e = MakeRich(u"ab");
    const int32_t nDoc = (*e).map->AddFontByFXFont(&embedded, "DocSans", 0, 0);
    ASSERT_GT(nDoc, 0);
    ASSERT_NE((*e).map->GetFontEntryFlags(nDoc), 0);
    (*e)->SelectAll();
    // The characters must use the document font before bold is asked for, since the font they have
    // decides how bold is made.
    ASSERT_TRUE((*e)->SetRichFontIndex(nullptr, nDoc));
    (*e)->SelectAll();
    // Returns true in both passes, but without simulation the characters keep font, style and
    // stroke as they were.
    EXPECT_TRUE((*e)->SetRichTextBold(1, bSimulate));
    for (const CFVT_WordProps& p : WordProps(e->edit)) {
      EXPECT_EQ(p.nFontIndex, nDoc);
      EXPECT_EQ(p.nRenderStyle, bSimulate ? kFXEditRenderSimulatedBold : 0);
      // The stroke grows with the font size: size 10 gives 10 / 35, about 0.29.
      EXPECT_FLOAT_EQ(p.fStrokeWidth, bSimulate ? 10.0f / 35 : 0.0f);
      EXPECT_EQ((p.nWordStyle & PVTWORD_STYLE_BOLD) != 0, bSimulate != 0);
    }
    // Undo puts the regular text back whole.
    (*e)->Undo();
    for (const CFVT_WordProps& p : WordProps(e->edit)) {
      EXPECT_EQ(p.nRenderStyle, 0);
      EXPECT_EQ(p.nWordStyle & PVTWORD_STYLE_BOLD, 0u);
    }
  }
  // A system family has a bold face: the characters move to it.
  auto e = MakeRich(u"ab");
  (*e)->SelectAll();
  // Simulation is off here as well, yet the text turns bold, because the font index can change
  // from 0 to that of another face.
  ASSERT_TRUE((*e)->SetRichTextBold(1, 0));
  for (const CFVT_WordProps& p : WordProps(e->edit)) {
    EXPECT_NE(p.nFontIndex, 0);
    EXPECT_NE(p.nWordStyle & PVTWORD_STYLE_BOLD, 0u);
    // Checked first, as the next line uses the font it returns.
    ASSERT_TRUE((*e).map->GetFXFont(p.nFontIndex));
    EXPECT_TRUE((*e).map->GetFXFont(p.nFontIndex)->IsBold());
  }
}

// Inside the text, at index 1, an empty selection has nothing to change and the call returns
// false. At index 0 the size goes to the section's own properties, and the existing characters
// stay at 10.
TEST_F(EditRichPropsTest, EmptySelection_OnlyASectionHeadTakesWordProps) {
  auto e = MakeRich(u"abc");
  (*e)->SetCaret(1);
  EXPECT_FALSE((*e)->SetRichFontSize(20));
  (*e)->SetCaret(0);
  EXPECT_TRUE((*e)->SetRichFontSize(20));
  EXPECT_EQ(SectionAt(e->edit, 0).WordProps.fFontSize, 20);
  for (const CFVT_WordProps& p : WordProps(e->edit))
    EXPECT_EQ(p.fFontSize, 10);
}

TEST_F(EditRichPropsTest, ANoChangeStillAddsOneEmptyStep) {
  auto e = MakeRich(u"abc");
  (*e)->SelectAll();
  // The text already has colour 0, so the call reports no change, but the edit still gains an undo
  // step and counts as modified.
  EXPECT_FALSE((*e)->SetRichTextColor(0));
  EXPECT_TRUE((*e)->CanUndo());
  EXPECT_TRUE((*e)->IsModified());
}

TEST_F(EditRichPropsTest, Alignment_AlsoTurnsKeepLineBreaksBackOn) {
  auto e = MakeRich(u"abc\r\ndef");
  (*e)->SelectAll();
  // Turned off first, so that the 1 found after the alignment call can only come from that call.
  ASSERT_TRUE((*e)->SetRichTextKeepLineBreaks(0));
  EXPECT_EQ(SectionAt(e->edit, 1).SecProps.bKeepLineBreaks, 0);
  (*e)->SelectAll();
  ASSERT_TRUE((*e)->SetRichTextAlignment(2));
  for (int32_t s : {0, 1}) {
    EXPECT_EQ(SectionAt(e->edit, s).SecProps.nAlignment, 2);
    EXPECT_EQ(SectionAt(e->edit, s).SecProps.bKeepLineBreaks, 1);
  }
}

TEST_F(EditRichPropsTest, KeepLineBreaks_TheSameIndicesStaySelected) {
  // U+FFFE breaks lines only while line breaks are kept.
  TestEdit::Options options;
  options.rich = true;
  TestEdit e(host_, options);
  const CFVT_WordProps props(0, 10);
  e->SetText(u"ab", 1, nullptr, &props);
  e->SetCaret(1);
  e->InsertWord(0xFFFE, 1, &props);
  // The text is now 'a', U+FFFE, 'b', so indices 1 to 3 select the break character and 'b'.
  // Turning line breaks off lays the text out on one line, and places change while indices must
  // not.
  e->SetSelByIndex(1, 3);
  ASSERT_TRUE(e->SetRichTextKeepLineBreaks(0));
  int32_t start = -1;
  int32_t end = -1;
  e->GetSel(start, end);
  EXPECT_EQ(start, 1);
  EXPECT_EQ(end, 3);
  EXPECT_EQ(e->GetLineEndPlace(e->WordIndexToWordPlace(1)).nLineIndex, 0);
}

TEST_F(EditRichPropsTest, UnderlineAndColour_ChangeOnlyTheSelectedCharacters) {
  auto e = MakeRich(u"abcd");
  (*e)->SetSelByIndex(1, 3);
  ASSERT_TRUE((*e)->SetRichTextUnderline(1));
  ASSERT_TRUE((*e)->SetRichTextColor(0x0000FF));
  const auto props = WordProps(e->edit);
  ASSERT_EQ(props.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    // The end index is not part of the selection: 1 to 3 covers 'b' and 'c' only. Both calls act
    // on the same selection, each adding a step, so two undos are needed below.
    const bool selected = i == 1 || i == 2;
    EXPECT_EQ((props[i].nWordStyle & FXFONT_UNDERLINE) != 0, selected);
    EXPECT_EQ(props[i].dwWordColor, selected ? 0x0000FFu : 0u);
  }
  (*e)->Undo();
  (*e)->Undo();
  for (const CFVT_WordProps& p : WordProps(e->edit)) {
    EXPECT_EQ(p.nWordStyle, 0u);
    EXPECT_EQ(p.dwWordColor, 0u);
  }
}

// Metrics that make a line 10 above and 3 below its baseline.
class FixedProvider : public IFX_VariableText_Provider {
 public:
  // Widths and heights are in thousandths of the font size: at size 10, 500 gives a width of 5 and
  // -300 a descent of -3.
  int32_t GetCharWidth(int32_t, uint16_t, int32_t, const int32_t*) override { return 500; }
  int32_t GetTypeAscent(int32_t) override { return 1000; }
  int32_t GetTypeDescent(int32_t) override { return -300; }
  int32_t GetWordFontIndex(uint16_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {
    return 0;
  }
  int32_t GetDefaultFontIndex() override { return 0; }
};

TEST_F(EditRichPropsTest, CaptureLineSpacing_RecordsTheGapBetweenLines) {
  FixedProvider provider;
  // Plain text records nothing: its characters carry no line tags.
  {
    IFX_Edit* plain = IFX_Edit::NewEdit();
    plain->SetVTProvider(&provider);
    plain->SetMultiLine(1, 0);
    plain->SetPlateRect(CFX_FloatRect(0, 0, 200, 100), 0);
    plain->Initialize();
    plain->SetText(u"a\r\nb");
    plain->CaptureLineSpacing();
    // Starts at a value no spacing here takes, so a result that was never written cannot pass for
    // a real one.
    float fSpacing = -1;
    EXPECT_FALSE(plain->GetLineSpacing(CFVT_WordPlace(0, 0, -1), fSpacing));
    IFX_Edit::DelEdit(plain);
  }
  IFX_Edit* edit = IFX_Edit::NewEdit();
  edit->SetVTProvider(&provider);
  edit->SetFontSize(10, 0);
  edit->SetMultiLine(1, 0);
  edit->SetRichText(1, 0);
  edit->SetPlateRect(CFX_FloatRect(0, 0, 200, 100), 0);
  edit->Initialize();
  // The leading of 17 is in force when SetText lays out the lines, and this fixes the gap that is
  // measured later.
  const CFVT_SecProps leading(17, 0, 0, 1, 0);
  const CFVT_WordProps props(0, 10);
  edit->SetText(u"a\r\nb", 1, &leading, &props);
  // The paragraphs lose their leading without a new layout, as lines taken
  // over from a page stand where the page put them.
  IFX_VariableText_Iterator* vt = edit->GetVariableText()->GetIterator();
  for (int32_t s : {0, 1}) {
    vt->SetAt(CFVT_WordPlace(s, 0, -1));
    CFVT_Section section;
    ASSERT_TRUE(vt->GetSection(section));
    // GetSection filled a local copy, so the new leading reaches the text only through SetSection
    // below.
    section.SecProps.fLineLeading = 0;
    ASSERT_TRUE(vt->SetSection(section));
  }
  // The baselines lie 30 apart: 10 + 3 of the lines and 17 of the leading
  // they were laid out with.
  IFX_Edit_Iterator* it = edit->GetIterator();
  CFVT_Line first;
  CFVT_Line second;
  it->SetAt(CFVT_WordPlace(0, 0, -1));
  it->GetLine(first);
  it->SetAt(CFVT_WordPlace(1, 0, -1));
  it->GetLine(second);
  // Confirms that taking the leading away did not move the lines; the spacing expected below rests
  // on this distance.
  ASSERT_NEAR(first.ptLine.y - second.ptLine.y, 30, 0.001);
  EXPECT_EQ(edit->CaptureLineSpacing(), 0);
  float fSpacing = -1;
  ASSERT_TRUE(edit->GetLineSpacing(CFVT_WordPlace(1, 0, -1), fSpacing));
  // The distance of 30 less the first line's descent of 3 and the second line's ascent of 10
  // leaves 17.
  EXPECT_NEAR(fSpacing, 17, 0.001);
  // The first line's entry is the gap above it (the layout puts the leading
  // there too).
  ASSERT_TRUE(edit->GetLineSpacing(CFVT_WordPlace(0, 0, -1), fSpacing));
  EXPECT_NEAR(fSpacing, 17, 0.001);
  // The text has only sections 0 and 1, so there is no entry for section 2 until SetLineSpacing
  // adds one, even though no such line exists.
  EXPECT_FALSE(edit->GetLineSpacing(CFVT_WordPlace(2, 0, -1), fSpacing));
  edit->SetLineSpacing(CFVT_WordPlace(2, 0, -1), 4);
  ASSERT_TRUE(edit->GetLineSpacing(CFVT_WordPlace(2, 0, -1), fSpacing));
  EXPECT_EQ(fSpacing, 4);
  IFX_Edit::DelEdit(edit);
}

}  // namespace
