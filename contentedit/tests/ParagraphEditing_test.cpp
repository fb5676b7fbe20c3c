// Editing page text in the running editor: the edit-text tool opens the
// paragraph under a press, keys, characters, the clipboard and the format
// panel change it, a press outside writes it back as new text objects, and
// the saved file reads back the edited text in other tools.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>

#include "api/IPDE_PEDocument.h"
#include "app/shell/CPE_App.h"
#include "contentedit/richedit/CPDE_CE_ParaRichEdit.h"
#include "contentedit/tests/content_editor_env.h"
#include "contentedit/tools/CPDE_CE_EditToolHandler.h"
#include "contentedit/tools/CPDE_CE_Module.h"
#include "contentedit/tools/CPDE_CE_Notify.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "text/engine/IFX_EditCombiation.h"

namespace cetest {
namespace {

constexpr int kBold = 3343, kAlignRight = 3347, kUnderline = 3351;

std::string FontsOf(const std::vector<TextRun>& runs) {
  std::string fonts;
  for (const TextRun& r : runs) fonts += r.font + " ";
  return fonts;
}

class ParagraphEditing : public ContentEditorTest {};

struct EditCase {
  const char* name;
  TextPage page;
  std::function<void(ContentEditorTest&)> edit;
  const char* expected;  // pdftotext of the saved page
  std::function<void(const std::vector<TextRun>&)> check = nullptr;
  CFX_PointF open = CFX_PointF(74, 704);  // the press that starts the edit
};

// Two paragraphs side by side.
TextPage TwoColumns() {
  TextPage page = Paragraph({"Left column text", "more on the left"});
  for (const TextLine& line : Paragraph({"Right column", "second right"}, 330).lines) page.lines.push_back(line);
  return page;
}

// Two linked boxes on the page, the second well below the first.
TextPage Chain() {
  TextPage page = Paragraph({"First box words"});
  for (const TextLine& line : Paragraph({"Second box"}, 72, 500).lines) page.lines.push_back(line);
  page.paraInfo = "70,690,240,715;70,490,240,515;";
  page.paraLinks = page.paraInfo;
  return page;
}

// A paragraph in a TrueType face carried by the file.
TextPage EmbeddedFace() {
  TextPage page = Paragraph({"Serif words here"});
  page.lines[0].font = "F5";
  return page;
}

// A paragraph led by a drop cap three lines high.
TextPage DropCap() {
  TextPage page = Paragraph({"rop caps lead", "the paragraph", "on three lines"}, 104);
  TextLine cap;
  cap.size = 40;
  cap.y = 672;
  cap.text = "D";
  page.lines.insert(page.lines.begin(), cap);
  return page;
}

// The right edge of the first frame dragged to the given width.
void NarrowFirstFrame(ContentEditorTest& t, float width) {
  const CFX_FloatRect frame = t.EditTool()->GetTargets().front().frame;
  const float y = (frame.top + frame.bottom) / 2;
  t.Drag(frame.right - 1, y, frame.left + width, y);
}

TEST_F(ParagraphEditing, EditsAreSavedAndReadBackByOtherTools) {
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  const EditCase cases[] = {
      {"typing at the start", Paragraph({"Hello world"}),
       [](ContentEditorTest& t) {
         t.Key(Qt::Key_Home, Qt::ControlModifier);
         t.Type(u"Big ");
       },
       "Big Hello world"},
      {"typing at the end", Paragraph({"Hello world"}),
       [](ContentEditorTest& t) {
         t.Key(Qt::Key_End, Qt::ControlModifier);
         t.Type(u"!");
       },
       "Hello world!"},
      {"backspace and delete", Paragraph({"Hello world"}),
       [](ContentEditorTest& t) {
         t.Key(Qt::Key_End, Qt::ControlModifier);
         for (int i = 0; i < 6; ++i) t.Key(Qt::Key_Backspace);
         t.Key(Qt::Key_Home, Qt::ControlModifier);
         t.Key(Qt::Key_Delete);
       },
       "ello"},
      {"return makes a new line", Paragraph({"Hello world"}),
       [](ContentEditorTest& t) {
         t.Key(Qt::Key_Home, Qt::ControlModifier);
         for (int i = 0; i < 6; ++i) t.Key(Qt::Key_Right);
         t.Type(u"\n");
       },
       "Hello\nworld"},
      {"paste with CR LF and a tab", Paragraph({"Hello world"}),
       [](ContentEditorTest& t) {
         t.Key(Qt::Key_Home, Qt::ControlModifier);
         t.SetClipboard(u"A\r\nB\tC ");
         t.EditTool()->DoPaste(nullptr, nullptr);
       },
       "A\nBC Hello world"},
      {"select all and type", Paragraph({"Hello world", "and more"}),
       [](ContentEditorTest& t) {
         t.SelectAll();
         t.Type(u"New text");
       },
       "New text"},
      {"size of the selection", Paragraph({"Hello world"}),
       [](ContentEditorTest& t) {
         t.SelectAll();
         t.PanelSize(24);
       },
       "Hello world",
       [](const std::vector<TextRun>& runs) {
         ASSERT_FALSE(runs.empty());
         for (const TextRun& r : runs) EXPECT_FLOAT_EQ(r.size, 24);
       }},
      {"bold selection", Paragraph({"Hello world"}),
       [](ContentEditorTest& t) {
         t.SelectAll();
         t.PanelCommand(kBold);
       },
       "Hello world",
       [](const std::vector<TextRun>& runs) {
         ASSERT_FALSE(runs.empty());
         for (const TextRun& r : runs) EXPECT_TRUE(r.font.find("Bold") != std::string::npos || r.mode == 2) << r.font;
       }},
      {"colour of the selection", Paragraph({"Hello world"}),
       [](ContentEditorTest& t) {
         t.SelectAll();
         t.Module()->GetNotify()->OnTextColorChanged(0x0000FF);
       },
       "Hello world",
       [](const std::vector<TextRun>& runs) {
         ASSERT_FALSE(runs.empty());
         for (const TextRun& r : runs) EXPECT_EQ(r.rgb, 0xFF0000u);
       }},
      {"underline draws a line", Paragraph({"Hello world"}),
       [](ContentEditorTest& t) {
         t.SelectAll();
         t.PanelCommand(kUnderline);
       },
       "Hello world"},
      {"indent moves the first line", Paragraph({"Hello world"}),
       [](ContentEditorTest& t) { t.Module()->GetNotify()->OnIncreaseIndent(); }, "Hello world",
       [](const std::vector<TextRun>& runs) {
         ASSERT_FALSE(runs.empty());
         EXPECT_NEAR(runs.front().x, 72 + 23.76, 0.5);
       }},
      // The paragraph keeps its top-left corner; the shorter line moves.
      {"align right", Paragraph({"Hello wonderful world", "short"}),
       [](ContentEditorTest& t) { t.PanelCommand(kAlignRight); }, "Hello wonderful world\nshort",
       [](const std::vector<TextRun>& runs) {
         ASSERT_GE(runs.size(), 2u);
         EXPECT_NEAR(runs.front().x, 72, 0.5);
         EXPECT_EQ(runs.back().text, "short");
         EXPECT_GT(runs.back().x, 120);
       }},
      {"font of the selection", Paragraph({"Hello world"}),
       [](ContentEditorTest& t) {
         t.SelectAll();
         t.Module()->GetNotify()->OnFontChanged(u"Courier", u"Courier");
       },
       "Hello world",
       [](const std::vector<TextRun>& runs) {
         ASSERT_FALSE(runs.empty());
         for (const TextRun& r : runs)
           if (r.text != " ") { EXPECT_NE(r.font.find("Courier"), std::string::npos) << r.font; }
       }},
      {"the right column of two", TwoColumns(),
       [](ContentEditorTest& t) {
         t.Key(Qt::Key_End, Qt::ControlModifier);
         t.Type(u" added");
       },
       // The box keeps its width: the word goes on a line of its own.
       "Left column text\nmore on the left\nRight column\nsecond right\nadded",
       [](const std::vector<TextRun>& runs) {
         ASSERT_GE(runs.size(), 3u);
         EXPECT_EQ(runs.front().text, "Left column text");  // the left column is not rewritten
       },
       CFX_PointF(332, 704)},
      {"typing overflows into the linked box", Chain(),
       [](ContentEditorTest& t) {
         for (int i = 0; i < 15; ++i) t.Key(Qt::Key_Right);
         t.Type(u" and many more words");
       },
       // The first box holds one line of its width; the rest flows on into
       // the second, ahead of its own text.
       "First box words\nand many\nmore words\nSecond box",
       [](const std::vector<TextRun>& runs) {
         for (const TextRun& r : runs)
           if (r.text.find("many") != std::string::npos) { EXPECT_LT(r.y, 515) << r.text; }
       }},
      {"deleting across the linked boxes", Chain(),
       [](ContentEditorTest& t) {
         // From after "First " to after "Second" in the second box.
         t.Drag(98.9f, 704, 113.5f, 504);
         t.Key(Qt::Key_Delete);
       },
       // Each box loses its selected part and keeps the rest.
       "First\nbox"},
      {"a face carried by the file", EmbeddedFace(),
       [](ContentEditorTest& t) {
         t.Key(Qt::Key_End, Qt::ControlModifier);
         t.Type(u" typed");
       },
       "Serif words here typed",
       [](const std::vector<TextRun>& runs) {
         ASSERT_FALSE(runs.empty());
         EXPECT_NE(FontsOf(runs).find("DejaVuSerif"), std::string::npos) << FontsOf(runs);
         EXPECT_EQ(FontsOf(runs).find("Helvetica"), std::string::npos) << FontsOf(runs);
       }},
      {"beside a drop cap", DropCap(),
       [](ContentEditorTest& t) {
         t.Key(Qt::Key_End, Qt::ControlModifier);
         t.Type(u" now");
       },
       "D\nrop caps lead\nthe paragraph\non three lines now",
       [](const std::vector<TextRun>& runs) {
         ASSERT_FALSE(runs.empty());
         EXPECT_EQ(runs.front().text, "D");
         EXPECT_FLOAT_EQ(runs.front().size, 40);
       },
       CFX_PointF(106, 704)},
      {"a narrower frame wraps the lines", Paragraph({"Hello wonderful world"}),
       [](ContentEditorTest& t) { NarrowFirstFrame(t, 70); }, "Hello\nwonderful\nworld"},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(OpenPdf("edit.pdf", MakeTextPdf({c.page})), nullptr);
    ChooseEditTool();
    ClickAt(c.open.x, c.open.y);
    ASSERT_TRUE(EditTool()->IsEditing());
    c.edit(*this);
    ClickOutside();
    EXPECT_FALSE(EditTool()->IsEditing());
    Save();
    EXPECT_EQ(TextOf(SavedPath()), c.expected);
    const fvtest::ToolResult check = fvtest::QpdfCheck(SavedPath());
    EXPECT_EQ(check.status, 0) << check.output;
    if (c.check) c.check(ReadRuns(SavedPath()));
    TearDown();
    SetUp();
  }
}

// A paragraph of thirteen lines in one text object, T* apart: the font
// resource, the size, the leading and the text matrix.
TextPage LedParagraph(const char* font, float size, float leading, const char* matrix) {
  TextPage page;
  char head[160];
  std::snprintf(head, sizeof head, "BT /%s %g Tf %g TL %s Tm ", font, size, leading, matrix);
  page.extra = head;
  for (int i = 0; i < 13; ++i) page.extra += std::string(i ? "T* " : "") + "(Lorem ipsum dolor sit amet consectetur) Tj\n";
  page.extra += "ET\n";
  if (std::string(font) == "F5") {
    TextLine other;  // makes the file carry the embedded face
    other.font = "F5";
    other.y = 100;
    other.text = "x";
    page.lines.push_back(other);
  }
  return page;
}

// The heights of the page's lines of text, top down, to a hundredth.
std::vector<float> Baselines(const std::string& path) {
  std::set<float, std::greater<float>> ys;
  for (const TextRun& r : ReadRuns(path))
    if (r.text.find_first_not_of(' ') != std::string::npos && r.y > 200) ys.insert(std::round(r.y * 100) / 100);
  return std::vector<float>(ys.begin(), ys.end());
}

// A word changed in the first line moves no line: each keeps its baseline,
// whatever the paragraph's font (one whose joining spaces come from
// another face among them), leading and text matrix.
TEST_F(ParagraphEditing, AnEditThatKeepsTheLineBreaksKeepsEveryBaseline) {
  struct Case {
    const char* font;
    float size, leading;
    const char* matrix;
  } cases[] = {
      {"F5", 11, 12.7f, "1 0 0 1 72 700"},
      {"F5", 1, 1.25f, "11 0 0 11 72 700"},
      {"F2", 10.5f, 12.6f, "1 0 0 1 72 700"},
      {"F1", 10, 11.5f, "0.9 0 0 0.9 72 700"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.font) + " " + std::to_string(c.size) + " " + c.matrix);
    const std::string bytes = MakeTextPdf({LedParagraph(c.font, c.size, c.leading, c.matrix)});
    const std::string before = WriteFile("before.pdf", bytes);
    ASSERT_NE(OpenPdf("edit.pdf", bytes), nullptr);
    ChooseEditTool();
    ClickAt(80, 702);
    ASSERT_TRUE(EditTool()->IsEditing());
    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_Right);
    Key(Qt::Key_Delete);
    Type(u"e");
    ClickOutside();
    Save();
    std::string lines;
    for (int i = 0; i < 13; ++i) lines += std::string(i ? "\nLorem" : "Lerem") + " ipsum dolor sit amet consectetur";
    EXPECT_EQ(TextOf(SavedPath()).substr(0, lines.size()), lines);
    const std::vector<float> was = Baselines(before);
    ASSERT_EQ(was.size(), 13u);
    EXPECT_EQ(Baselines(SavedPath()), was);
    TearDown();
    SetUp();
  }
}

// A justified abstract, Helvetica 10 on 12, 300 points wide: each line but
// the last is spread to the width by word spacing. Its breaks are not the
// tightest: the first word of most lines would fit at the end of the line
// before it at plain spacing.
const struct {
  const char* text;
  float wordSpacing;
} kAbstract[] = {
    {"This paper presents an important method for the layout of", 5.0478f},
    {"justified text in documents that are edited after they were", 5.48f},
    {"made. Earlier tools broke the lines again on every change,", 4.6778f},
    {"so that a small edit could move many words of a", 8.658f},
    {"paragraph. We show how the breaks of the original can", 6.16f},
    {"be kept, and why that matters to readers who compare", 6.4689f},
    {"two versions of a page. The results hold for every font we", 4.2318f},
    {"tried and for paragraphs of any length, and the method is", 4.819f},
    {"ready for use now.", 0},
};

TextPage JustifiedAbstract() {
  TextPage page;
  page.extra = "BT /F1 10 Tf 12 TL 72 700 Td\n";
  for (const auto& line : kAbstract) {
    char spacing[32];
    std::snprintf(spacing, sizeof spacing, "%g Tw ", line.wordSpacing);
    page.extra += std::string(&line == kAbstract ? "" : "T* ") + spacing + "(" + line.text + ") Tj\n";
  }
  page.extra += "ET\n";
  return page;
}

// A word replaced by one of about its width ("important" by "essential")
// moves no word to another line, keeps every baseline and the paragraph's
// frame; a word that makes its line too long reflows the paragraph.
TEST_F(ParagraphEditing, AWordOfTheSameWidthKeepsAJustifiedParagraphsBreaksAndFrame) {
  struct Case {
    const char* word;
    bool keeps;  // the lines as they were, the edited word in the first
  } cases[] = {{"essential", true}, {"exceptionally important", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    const std::string bytes = MakeTextPdf({JustifiedAbstract()});
    const std::string before = WriteFile("abstract.pdf", bytes);
    ASSERT_NE(OpenPdf("edit.pdf", bytes), nullptr);
    ChooseEditTool();
    ClickAt(150, 702);
    ASSERT_TRUE(EditTool()->IsEditing());
    const CFX_FloatRect frame = EditTool()->GetTargets().front().frame;
    // "important" spans x 197 to 239 on the first line.
    DoubleClickAt(218, 703);
    Type(std::u16string(c.word, c.word + std::strlen(c.word)));
    const CFX_FloatRect edited = EditTool()->GetTargets().front().frame;
    ClickOutside();
    Save();
    std::string lines;
    for (const auto& line : kAbstract) lines += std::string(lines.empty() ? "" : "\n") + line.text;
    const std::string important = "important";
    std::string expected = lines;
    expected.replace(expected.find(important), important.size(), c.word);
    const std::string text = TextOf(SavedPath());
    if (c.keeps) {
      EXPECT_EQ(text, expected);
      EXPECT_EQ(Baselines(SavedPath()), Baselines(before));
      EXPECT_NEAR(edited.left, frame.left, 0.5f);
      EXPECT_NEAR(edited.right, frame.right, 0.5f);
      EXPECT_NEAR(edited.top, frame.top, 0.5f);
      EXPECT_NEAR(edited.bottom, frame.bottom, 0.5f);
    } else {
      // The text is all there, broken anew.
      EXPECT_NE(text, expected);
      std::string joined = text, plain = expected;
      for (std::string* t : {&joined, &plain}) std::replace(t->begin(), t->end(), '\n', ' ');
      EXPECT_EQ(joined, plain);
    }
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace cetest
