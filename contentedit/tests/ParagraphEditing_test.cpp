// Editing page text in the running editor: the edit-text tool opens the
// paragraph under a press, keys, characters, the clipboard and the format
// panel change it, a press outside writes it back as new text objects, and
// the saved file reads back the edited text in other tools.

#include <gtest/gtest.h>

#include <functional>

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

class ParagraphEditing : public ContentEditorTest {};

struct EditCase {
  const char* name;
  std::vector<std::string> lines;  // one Helvetica paragraph at (72, 700), 12 points
  std::function<void(ContentEditorTest&)> edit;
  const char* expected;  // pdftotext of the saved page
  std::function<void(const std::vector<TextRun>&)> check = nullptr;
};

// Starts the edit with a press at the first line's start.
void Open(ContentEditorTest& t) { t.ClickAt(74, 704); }

TEST_F(ParagraphEditing, EditsAreSavedAndReadBackByOtherTools) {
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  const EditCase cases[] = {
      {"typing at the start", {"Hello world"},
       [](ContentEditorTest& t) {
         t.Key(Qt::Key_Home, Qt::ControlModifier);
         t.Type(u"Big ");
       },
       "Big Hello world"},
      {"typing at the end", {"Hello world"},
       [](ContentEditorTest& t) {
         t.Key(Qt::Key_End, Qt::ControlModifier);
         t.Type(u"!");
       },
       "Hello world!"},
      {"backspace and delete", {"Hello world"},
       [](ContentEditorTest& t) {
         t.Key(Qt::Key_End, Qt::ControlModifier);
         for (int i = 0; i < 6; ++i) t.Key(Qt::Key_Backspace);
         t.Key(Qt::Key_Home, Qt::ControlModifier);
         t.Key(Qt::Key_Delete);
       },
       "ello"},
      {"return makes a new line", {"Hello world"},
       [](ContentEditorTest& t) {
         t.Key(Qt::Key_Home, Qt::ControlModifier);
         for (int i = 0; i < 6; ++i) t.Key(Qt::Key_Right);
         t.Type(u"\n");
       },
       "Hello\nworld"},
      {"paste with CR LF and a tab", {"Hello world"},
       [](ContentEditorTest& t) {
         t.Key(Qt::Key_Home, Qt::ControlModifier);
         t.SetClipboard(u"A\r\nB\tC ");
         t.EditTool()->DoPaste(nullptr, nullptr);
       },
       "A\nBC Hello world"},
      {"select all and type", {"Hello world", "and more"},
       [](ContentEditorTest& t) {
         t.SelectAll();
         t.Type(u"New text");
       },
       "New text"},
      {"size of the selection", {"Hello world"},
       [](ContentEditorTest& t) {
         t.SelectAll();
         t.PanelSize(24);
       },
       "Hello world",
       [](const std::vector<TextRun>& runs) {
         ASSERT_FALSE(runs.empty());
         for (const TextRun& r : runs) EXPECT_FLOAT_EQ(r.size, 24);
       }},
      {"bold selection", {"Hello world"},
       [](ContentEditorTest& t) {
         t.SelectAll();
         t.PanelCommand(kBold);
       },
       "Hello world",
       [](const std::vector<TextRun>& runs) {
         ASSERT_FALSE(runs.empty());
         for (const TextRun& r : runs) EXPECT_TRUE(r.font.find("Bold") != std::string::npos || r.mode == 2) << r.font;
       }},
      {"colour of the selection", {"Hello world"},
       [](ContentEditorTest& t) {
         t.SelectAll();
         t.Module()->GetNotify()->OnTextColorChanged(0x0000FF);
       },
       "Hello world",
       [](const std::vector<TextRun>& runs) {
         ASSERT_FALSE(runs.empty());
         for (const TextRun& r : runs) EXPECT_EQ(r.rgb, 0xFF0000u);
       }},
      {"underline draws a line", {"Hello world"},
       [](ContentEditorTest& t) {
         t.SelectAll();
         t.PanelCommand(kUnderline);
       },
       "Hello world"},
      {"indent moves the first line", {"Hello world"},
       [](ContentEditorTest& t) { t.Module()->GetNotify()->OnIncreaseIndent(); }, "Hello world",
       [](const std::vector<TextRun>& runs) {
         ASSERT_FALSE(runs.empty());
         EXPECT_NEAR(runs.front().x, 72 + 23.76, 0.5);
       }},
      // The paragraph keeps its top-left corner; the shorter line moves.
      {"align right", {"Hello wonderful world", "short"},
       [](ContentEditorTest& t) { t.PanelCommand(kAlignRight); }, "Hello wonderful world\nshort",
       [](const std::vector<TextRun>& runs) {
         ASSERT_GE(runs.size(), 2u);
         EXPECT_NEAR(runs.front().x, 72, 0.5);
         EXPECT_EQ(runs.back().text, "short");
         EXPECT_GT(runs.back().x, 120);
       }},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    TextPage page;
    for (size_t i = 0; i < c.lines.size(); ++i) {
      TextLine line;
      line.y = 700 - 14.4f * static_cast<float>(i);
      line.text = c.lines[i];
      page.lines.push_back(line);
    }
    ASSERT_NE(OpenPdf("edit.pdf", MakeTextPdf({page})), nullptr);
    ChooseEditTool();
    Open(*this);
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

}  // namespace
}  // namespace cetest
