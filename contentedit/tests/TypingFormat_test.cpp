// Typing and format commands in an open paragraph edit, each checked on the
// saved page or on the clipboard: the format typed text takes, sizes that
// only differ below a point, commands that with nothing selected apply to
// whole paragraphs, indent steps and their unit, overwrite, and the
// no-break spaces of copied text; the context menu of the open edit with
// its spelling suggestions and commands.

#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <fstream>
#include <functional>

#include "annot/framework/CBA_SpellCheckMgr.h"
#include "annot/framework/CPDE_AnnotSpellCheck.h"
#include "api/IPDE_App.h"
#include "api/IPDE_PageView.h"
#include "api/IReader_RegistryManager.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/log_file.h"
#include "app/shell/CPE_App.h"
#include "contentedit/tests/content_editor_env.h"
#include "contentedit/tools/CPDE_CE_EditToolHandler.h"
#include "contentedit/tools/CPDE_CE_Module.h"
#include "contentedit/tools/CPDE_CE_Notify.h"
#include "contentedit/richedit/CPDE_CE_ParaRichEdit.h"
#include "app/shell/CPE_Preview.h"
#include "testing/needs.h"

namespace cetest {
namespace {

struct TypingCase {
  const char* name;
  TextPage page;
  CFX_PointF press;
  std::function<void(ContentEditorTest&)> edit;
  const char* expected;  // pdftotext of the saved page
  std::function<void(ContentEditorTest&, const std::vector<TextRun>&)> check = nullptr;
};

// The indent step of the edit tools.
void SetIndentStep(ContentEditorTest& t, const char16_t* unit, const char16_t* step) {
  IReader_RegistryManager* pRegistry = t.Host()->GetRegistryManager();
  pRegistry->WriteString(u"ContentEditor\\Editing", u"EditContentIUnit", unit);
  pRegistry->WriteString(u"ContentEditor\\Editing", u"EditContentINV", step);
}

// The indent from the default step on: first raised by a step in points.
std::function<void(ContentEditorTest&)> IndentDownFrom(const char16_t* points) {
  return [points](ContentEditorTest& t) {
    SetIndentStep(t, u"pt", points);
    t.Module()->GetNotify()->OnIncreaseIndent();
    SetIndentStep(t, u"inch", u"0.33");
    t.Module()->GetNotify()->OnDecreaseIndent();
  };
}

std::function<void(ContentEditorTest&, const std::vector<TextRun>&)> FirstRunAt(float x) {
  return [x](ContentEditorTest&, const std::vector<TextRun>& runs) {
    ASSERT_FALSE(runs.empty());
    EXPECT_NEAR(runs.front().x, x, 0.05);
  };
}

class TypingFormat : public ContentEditorTest {};

// The edit-text tool's trace lines in the log since the last call.
class EditTrace : public ContentEditorTest {
 protected:
  std::vector<std::string> NewLines() {
    std::ifstream in(GetLogFilePath());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const size_t at = line.find("EditTool::OnLButton");
      if (at != std::string::npos) lines.push_back(line.substr(at));
    }
    std::vector<std::string> fresh(lines.begin() + static_cast<long>(std::min(seen_, lines.size())), lines.end());
    seen_ = lines.size();
    return fresh;
  }
  // Every line of the edit tools' own trace family in the log so far.
  std::vector<std::string> FamilyLines() {
    std::ifstream in(GetLogFilePath());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const size_t at = line.find("EditTool::");
      if (at != std::string::npos) lines.push_back(line.substr(at));
    }
    return lines;
  }
  size_t seen_ = 0;
};

// A press that opens a paragraph runs to the end and writes its exit line; a
// press inside the open paragraph returns early and writes none.
TEST_F(EditTrace, EarlyReturnsOfAPressWriteNoExitLine) {
  ASSERT_NE(OpenPdf("trace.pdf", MakeTextPdf({Paragraph({"Trace me"})})), nullptr);
  ChooseEditTool();
  NewLines();
  ClickAt(74, 704);
  ASSERT_TRUE(EditTool()->IsEditing());
  EXPECT_EQ(NewLines(), (std::vector<std::string>{"EditTool::OnLButtonDown ", "EditTool::OnLButtonDown  [Exit]",
                                                  "EditTool::OnLButtonUp ", "EditTool::OnLButtonUp  [Exit]"}));
  ClickAt(90, 704);
  EXPECT_EQ(NewLines(), (std::vector<std::string>{"EditTool::OnLButtonDown ", "EditTool::OnLButtonUp ",
                                                  "EditTool::OnLButtonUp  [Exit]"}));
}

// The format commands named EditTool:: trace; strike-out and the indent
// steps are the handler's own operations and write nothing to the log.
TEST_F(EditTrace, StrikeOutAndIndentWriteNoTraceLines) {
  ASSERT_NE(OpenPdf("trace.pdf", MakeTextPdf({Paragraph({"Trace me"})})), nullptr);
  ChooseEditTool();
  ClickAt(74, 704);
  ASSERT_TRUE(EditTool()->IsEditing());
  SelectAll();
  const size_t before = FamilyLines().size();
  CPDE_CE_Notify* pNotify = Module()->GetNotify();
  pNotify->OnUnderlineChanged(1);
  pNotify->OnStrikeoutChanged(1);
  pNotify->OnIncreaseIndent();
  pNotify->OnDecreaseIndent();
  const std::vector<std::string> lines = FamilyLines();
  ASSERT_GE(lines.size(), before);
  const std::vector<std::string> fresh(lines.begin() + static_cast<long>(before), lines.end());
  EXPECT_NE(std::find(fresh.begin(), fresh.end(), "EditTool::UseUnderLine"), fresh.end());
  for (const std::string& line : fresh) {
    EXPECT_EQ(line.find("StrikeOut"), std::string::npos) << line;
    EXPECT_EQ(line.find("Indent"), std::string::npos) << line;
  }
}

TEST_F(TypingFormat, TypedTextAndFormatCommands) {
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  // A first line ending in a bold word, joined to a plain second line.
  TextPage boldEnd;
  boldEnd.extra =
      "BT /F1 12 Tf 72 700 Td (This line is ) Tj /F4 12 Tf (long) Tj ET\nBT /F1 12 Tf 72 685.6 Td (wrap here) Tj ET\n";
  const TypingCase cases[] = {
      {"typing before the join takes the bold before it", boldEnd, {156.5f, 704},
       [](ContentEditorTest& t) { t.Type(u"X"); }, // The word no longer fits the box and moves down.
       "This line is\nlongX\nwrap here",
       [](ContentEditorTest&, const std::vector<TextRun>& runs) {
         bool found = false;
         for (const TextRun& r : runs)
           if (r.text.find('X') != std::string::npos) {
             found = true;
             EXPECT_EQ(r.font, "Helvetica-Bold");
           }
         EXPECT_TRUE(found);
       }},
      {"10.4 after 10.6 keeps the size", Paragraph({"Hello world"}), {74, 704},
       [](ContentEditorTest& t) {
         t.SelectAll();
         t.PanelSize(10.6f);
         t.PanelSize(10.4f);
       },
       "Hello world",
       [](ContentEditorTest&, const std::vector<TextRun>& runs) {
         ASSERT_FALSE(runs.empty());
         for (const TextRun& r : runs) EXPECT_NEAR(r.size, 10.6, 0.001);
       }},
      {"a scale with nothing selected applies to the paragraph", Paragraph({"Hello world", "second line"}), {74, 704},
       // Wider words, same box: one word a line.
       [](ContentEditorTest& t) { t.Module()->GetNotify()->OnHorzScaleChanged(150); }, "Hello\nworld\nsecond\nline",
       [](ContentEditorTest&, const std::vector<TextRun>& runs) {
         ASSERT_FALSE(runs.empty());
         for (const TextRun& r : runs)
           if (r.text != " ") { EXPECT_NEAR(r.horzScale, 150, 0.01) << r.text; }
       }},
      {"a size with nothing selected changes nothing", Paragraph({"Hello world"}), {74, 704},
       [](ContentEditorTest& t) { t.PanelSize(20); }, "Hello world",
       [](ContentEditorTest&, const std::vector<TextRun>& runs) {
         for (const TextRun& r : runs) EXPECT_FLOAT_EQ(r.size, 12);
       }},
      {"indent down from 10 points is refused", Paragraph({"Hello world"}), {74, 704}, IndentDownFrom(u"10"),
       "Hello world", FirstRunAt(82)},
      {"indent down from 30 points gives 6.24", Paragraph({"Hello world"}), {74, 704}, IndentDownFrom(u"30"),
       "Hello world", FirstRunAt(78.24f)},
      {"an indent step of one centimetre", Paragraph({"Hello world"}), {74, 704},
       [](ContentEditorTest& t) {
         SetIndentStep(t, u"cm", u"1");
         t.Module()->GetNotify()->OnIncreaseIndent();
       },
       "Hello world", FirstRunAt(72 + 72 / 2.54f)},
      {"typing with Insert on overwrites", Paragraph({"Hello world"}), {74, 704},
       [](ContentEditorTest& t) {
         t.Key(Qt::Key_Home, Qt::ControlModifier);
         t.Key(Qt::Key_Insert);
         t.Type(u"J");
         t.Key(Qt::Key_Insert);
         t.Type(u"!");
       },
       "J!ello world"},
      {"deleting all and typing keeps the size", Paragraph({"Hello world"}, 72, 700, 20), {74, 706},
       [](ContentEditorTest& t) {
         t.SelectAll();
         t.Key(Qt::Key_Delete);
         t.Type(u"New");
       },
       "New",
       [](ContentEditorTest&, const std::vector<TextRun>& runs) {
         ASSERT_FALSE(runs.empty());
         EXPECT_FLOAT_EQ(runs.front().size, 20);
       }},
      {"copy turns no-break spaces into spaces, cut keeps them", Paragraph({"Hello"}), {74, 704},
       [](ContentEditorTest& t) {
         t.Key(Qt::Key_End, Qt::ControlModifier);
         t.Type(u"\u00A0world");
         t.SelectAll();
         t.EditTool()->DoCopy(nullptr, nullptr);
         EXPECT_EQ(t.Clipboard(), u"Hello world");
         t.EditTool()->DoCut(nullptr, nullptr);
         EXPECT_EQ(t.Clipboard(), u"Hello\u00A0world");
       },
       ""},
  };
  for (const TypingCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(OpenPdf("typing.pdf", MakeTextPdf({c.page})), nullptr);
    ChooseEditTool();
    ClickAt(c.press.x, c.press.y);
    ASSERT_TRUE(EditTool()->IsEditing());
    c.edit(*this);
    ClickOutside();
    Save();
    EXPECT_EQ(TextOf(SavedPath()), c.expected);
    if (c.check) c.check(*this, ReadRuns(SavedPath()));
    TearDown();
    SetUp();
  }
}

// An emptied box of a chain takes the format of the last character before
// it, also when that character is the only one of its font.
TEST_F(TypingFormat, AnEmptiedLinkedBoxTypesInTheFormatOfTheCharacterBeforeIt) {
  TextPage page;
  page.extra =
      "BT /F1 12 Tf 72 700 Td (First box word) Tj /F4 12 Tf (s) Tj ET\n"
      "BT /F1 12 Tf 72 500 Td (Second box) Tj ET\n";
  page.paraInfo = "70,690,240,715;70,490,240,515;";
  page.paraLinks = page.paraInfo;
  ASSERT_NE(OpenPdf("emptied.pdf", MakeTextPdf({page})), nullptr);
  ChooseEditTool();
  ClickAt(74, 504);
  ASSERT_TRUE(EditTool()->IsEditing());
  ASSERT_EQ(EditTool()->GetTargets().size(), 2u);
  Key(Qt::Key_End);
  for (int i = 0; i < 10; ++i) Key(Qt::Key_Backspace);
  Type(u"X");
  ClickOutside();
  Save();
  bool found = false;
  for (const TextRun& r : ReadRuns(SavedPath())) {
    if (r.text.find('X') == std::string::npos) continue;
    found = true;
    EXPECT_EQ(r.font, "Helvetica-Bold") << r.text;
  }
  EXPECT_TRUE(found);
}

// Rejects "Helo" and offers six words for it.
class OneTypoEngine : public IPDE_SpellEngine {
 public:
  int LoadDictionaries(const CFX_ByteString&) override { return 1; }
  int CheckWord(const CFX_ByteString& word) override { return word != "Helo"; }
  void SuggestWords(const CFX_ByteString&, std::vector<CFX_ByteString>& out) override {
    out = {"Hello", "Help", "Hero", "Halo", "Held", "Helot"};
  }
};

class EditContextMenu : public ContentEditorTest {
 protected:
  // A right click at a page point; the menu answers with the command.
  std::vector<std::string> RightClickAt(float x, float y, UINT command) {
    modal_.QueueMenuCommand(command);
    int dx = 0, dy = 0;
    PageView()->PagePointToDevice(x, y, dx, dy);
    QTest::mouseClick(preview_, Qt::RightButton, Qt::NoModifier, QPoint(dx, dy));
    fvtest::RunEvents(1);
    std::vector<std::string> out;
    for (const platform::MenuItemTemplate& item : modal_.LastMenu().items)
      out.push_back(item.separator || item.id == 0 ? "-"
                                                   : (item.grayed ? "(" : "") + fvtest::U8(item.text) +
                                                         (item.grayed ? ")" : ""));
    return out;
  }
};

TEST_F(EditContextMenu, OffersSuggestionsAndTheEditCommands) {
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  ASSERT_NE(OpenPdf("menu.pdf", MakeTextPdf({Paragraph({"Helo world"})})), nullptr);
  ChooseEditTool();
  ClickAt(74, 704);
  ASSERT_TRUE(EditTool()->IsEditing());
  OneTypoEngine engine;
  auto* pSpell = dynamic_cast<CPDE_AnnotSpellCheck*>(EditTool()->GetRichEdit()->GetSpellCheck());
  ASSERT_NE(pSpell, nullptr);
  pSpell->SetEngine(&engine);

  // Nothing selected, nothing to undo, no text on the clipboard: every
  // suggestion, then Cut, Copy, Paste and Delete disabled.
  SetClipboard(u"");
  EXPECT_EQ(RightClickAt(80, 704, 0),
            (std::vector<std::string>{"Hello", "Help", "Hero", "Halo", "Held", "Helot", "-", "(Cu&t)", "(&Copy)",
                                      "(P&aste)", "(&Delete)", "-", "&Select All"}));
  // A suggestion past the fifth replaces the word too; undo brings it back.
  RightClickAt(80, 704, 32765);
  EXPECT_EQ(RightClickAt(80, 704, 32751).front(), "Undo");
  ASSERT_EQ(RightClickAt(80, 704, 0).front(), "Hello");
  // The second suggestion replaces the word: no suggestions for it then,
  // and Undo is offered.
  EXPECT_EQ(RightClickAt(80, 704, 32761).front(), "Hello");
  EXPECT_EQ(RightClickAt(80, 704, 0).front(), "Undo");
  // Select All and Copy from the menu.
  RightClickAt(100, 704, 32757);
  RightClickAt(100, 704, 32754);
  EXPECT_EQ(Clipboard(), u"Help world");
  // Delete from the menu.
  EXPECT_EQ(RightClickAt(100, 704, 32756),
            (std::vector<std::string>{"Undo", "-", "Cu&t", "&Copy", "P&aste", "&Delete", "-", "&Select All"}));
  Type(u"New");
  ClickOutside();
  Save();
  EXPECT_EQ(TextOf(SavedPath()), "New");
}

}  // namespace
}  // namespace cetest
