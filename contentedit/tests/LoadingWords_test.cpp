// Paragraphs opened in the edit-text tool as edit words: which text objects
// a run refuses, and how characters, gaps, line joins, sections and styles
// of the page text become the words of the paragraph's edit.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/shell/CPE_App.h"
#include "contentedit/richedit/CPDE_CE_ParaRichEdit.h"
#include "contentedit/tests/content_editor_env.h"
#include "contentedit/tools/CPDE_CE_EditToolHandler.h"
#include "text/engine/CFVT_Word.h"
#include "text/engine/IFX_Edit.h"
#include "text/engine/IFX_Edit_Iterator.h"

namespace cetest {
namespace {

// The words of an edit in order, with the section each stands in.
struct EditWord {
  char16_t ch;
  int section;
  CFVT_WordProps props;
  float width;
};

std::vector<EditWord> WordsOf(IFX_Edit* pEdit) {
  std::vector<EditWord> words;
  IFX_Edit_Iterator* pIt = pEdit ? pEdit->GetIterator() : nullptr;
  if (!pIt) return words;
  pIt->SetAt(pEdit->WordIndexToWordPlace(0));
  for (bool more = true; more; more = pIt->NextWord() != 0) {
    CFVT_Word word;
    if (!pIt->GetWord(word)) continue;
    words.push_back({static_cast<char16_t>(word.Word), word.WordPlace.nSecIndex, word.WordProps, word.fWidth});
  }
  return words;
}

// The words as text: sections joined by LF, U+FFFE as '|', spaces of zero
// or one percent scale (joins and gaps) as '_'.
std::string Shown(const std::vector<EditWord>& words) {
  std::string out;
  int section = words.empty() ? 0 : words.front().section;
  for (const EditWord& w : words) {
    if (w.section != section) out += '\n';
    section = w.section;
    if (w.ch == 0xFFFE)
      out += '|';
    else if (w.ch == ' ' && w.props.fHorzScale <= 1)
      out += '_';
    else if (w.ch < 0x80)
      out += static_cast<char>(w.ch);
    else
      out += '?';
  }
  return out;
}

struct LoadCase {
  const char* name;
  TextPage page;
  CFX_PointF press;
  // Empty: the run is refused; otherwise the words of the first edit.
  const char* shown;
  std::function<void(const std::vector<EditWord>&)> check = nullptr;
  const char* message = nullptr;  // a message box the refusal shows
};

TextPage Content(const std::string& content, const std::string& fonts = std::string()) {
  TextPage page;
  page.extra = content;
  page.fonts = fonts;
  return page;
}

// Two Helvetica lines of a paragraph at 72, 700 and 14.4 below.
TextPage TwoLines(const std::string& first, const std::string& second, const std::string& secondHead = "/F1 12 Tf",
                  float secondX = 72) {
  return Content("BT /F1 12 Tf 72 700 Td (" + first + ") Tj ET\nBT " + secondHead + " " + std::to_string(secondX) +
                 " 685.6 Td (" + second + ") Tj ET\n");
}

class LoadingWords : public ContentEditorTest {};

TEST_F(LoadingWords, TextObjectsBecomeEditWords) {
  const std::string type3 =
      "/F6 << /Type /Font /Subtype /Type3 /FontBBox [0 0 750 750] /FontMatrix [0.001 0 0 0.001 0 0] "
      "/CharProcs << >> /Encoding << /Type /Encoding /Differences [97 /a] >> /FirstChar 97 /LastChar 97 "
      "/Widths [600] /Resources << >> >>";
  const LoadCase cases[] = {
      {"mirrored text is refused", Content("BT /F1 12 Tf 1 0 0 -1 72 700 Tm (Mirrored) Tj ET"), {76, 696}, "", nullptr,
       "Edit Text Tool doesn't support rotated, mirrored, skewed or vertical text."},
      {"rotated text goes to the image tool", Content("BT /F1 12 Tf 0.9 0.44 -0.44 0.9 72 700 Tm (Turned) Tj ET"),
       {76, 704}, ""},
      {"a type 3 font is refused", Content("BT /F6 12 Tf 72 700 Td (aaaa) Tj ET", type3), {76, 704}, "", nullptr,
       "Edit Text Tool doesn't support the type 3 fonts."},
      {"a doubled width loads at 200 percent", Content("BT /F1 12 Tf 2 0 0 1 72 700 Tm (Wide) Tj ET"), {76, 704},
       "Wide",
       [](const std::vector<EditWord>& w) {
         EXPECT_FLOAT_EQ(w.front().props.fHorzScale, 200);
         EXPECT_FLOAT_EQ(w.front().props.fFontSize, 12);
       }},
      // No break falls between the two lines' letters: a join space; the
      // line counts as wrapped ("wrap here" would not have fitted), so no
      // real break, and no marker, as "wrap" alone would not have fitted.
      {"a wrapped line joins by a fake space", TwoLines("This line is rather long", "wrap here"), {74, 704},
       "This line is rather long_wrap here"},
      // A first word that would nearly have fitted ("i", 2.7 wide): the
      // line break is kept by a marker.
      {"a short first word keeps its line break", TwoLines("This line is rather long", "i b"), {74, 704},
       "This line is rather long_|i b"},
      {"a line led by punctuation joins with a space and a break", TwoLines("This line is rather long", "(wrap) here"),
       {74, 704}, "This line is rather long_\n(wrap) here"},
      {"another colour starts a section", TwoLines("This line is rather long", "wrap here", "1 0 0 rg /F1 12 Tf"),
       {74, 704}, "This line is rather long_\nwrap here",
       [](const std::vector<EditWord>& w) { EXPECT_EQ(w.back().props.dwWordColor, 0x0000FFu); }},
      {"another family starts a section", TwoLines("This line is rather long", "wrap here", "/F2 12 Tf"), {74, 704},
       "This line is rather long_\nwrap here"},
      {"half a point larger starts a section", TwoLines("This line is rather long", "wrap here", "/F1 12.5 Tf"),
       {74, 704}, "This line is rather long_\nwrap here"},
      // The indent itself stays as a gap space.
      {"an indent starts a section", TwoLines("This line is rather long", "wrap here", "/F1 12 Tf", 100), {74, 704},
       "This line is rather long_\n_wrap here"},
      {"a gap becomes a zero-scale space of its width",
       Content("BT /F1 12 Tf 72 700 Td (ab) Tj ET BT /F1 12 Tf 120 700 Td (cd) Tj ET"), {74, 704}, "ab_cd",
       [](const std::vector<EditWord>& w) {
         ASSERT_EQ(w.size(), 5u);
         EXPECT_NEAR(w[2].props.fLeadOffset, 120 - 72 - 13.344f, 0.01);  // "ab" is 13.344 wide at 12 points
       }},
      {"fill and stroke at size / 35 is synthetic bold", Content("BT /F1 12 Tf 2 Tr 0.342857 w 72 700 Td (Bold) Tj ET"),
       {74, 704}, "Bold", [](const std::vector<EditWord>& w) { EXPECT_EQ(w.front().props.nRenderStyle, 11); }},
      {"stroke-only text keeps its stroke colour",
       Content("BT /F1 12 Tf 1 Tr 0 0 1 RG 72 700 Td (Outline) Tj ET"), {74, 704}, "Outline",
       [](const std::vector<EditWord>& w) {
         EXPECT_EQ(w.front().props.dwWordColor, 0u);
         EXPECT_EQ(w.front().props.dwStrokeColor, 0xFF0000u);
       }},
      {"glyphs outside the clip are left out",
       Content("q 60 690 40 30 re W n BT /F1 12 Tf 72 700 Td (Clipped text) Tj ET Q"), {74, 704}, "Clippe"},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(OpenPdf("load.pdf", MakeTextPdf({c.page})), nullptr);
    ChooseEditTool();
    ClickAt(c.press.x, c.press.y);
    if (!*c.shown) {
      EXPECT_FALSE(EditTool()->IsEditing());
      if (c.message) {
        const std::vector<std::string> shown = Messages();
        EXPECT_NE(std::find(shown.begin(), shown.end(), c.message), shown.end());
      }
    } else {
      ASSERT_TRUE(EditTool()->IsEditing());
      const std::vector<EditWord> words = WordsOf(EditTool()->GetRichEdit()->GetEdit(0));
      EXPECT_EQ(Shown(words), c.shown);
      if (c.check && !words.empty()) c.check(words);
    }
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace cetest
